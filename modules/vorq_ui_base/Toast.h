#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

namespace vorq {

// A short text with a level icon in a small frameless window that closes and deletes
// itself after its time. It never takes the keyboard focus.
class VORQ_UI_BASE_EXPORT Toast : public BaseWidget
{
    Q_OBJECT
public:
    enum Level
    {
        Success = 0,
        Warning = 1,
        Error = 2
    };

    // Belongs to the parent; at the pointer (50 above it) when asked and the pointer opened
    // it, under the parent when a key did; else centred over the
    // parent's window. Nothing for an empty text.
    static void show(int level, const QString& text, QWidget* parent, bool atCursor, int durationMs);
    // Without a parent, its corner at the position less 50 in both directions.
    static void show(int level, const QString& text, const QPoint& position, int durationMs);
    // Belongs to the widget, centred along its top edge: out of the way of the dialogs that
    // open over the middle of the window, so that a click aimed at one never lands on it.
    // Without a widget, as a toast without a parent.
    static void showAtTop(int level, const QString& text, QWidget* over, int durationMs);

protected:
    void showToast(int durationMs);
    void timerEvent(QTimerEvent* event) override;

private:
    Toast(int level, const QString& text, QWidget* parent);
    void closeSelf();

    int m_timerId = 0;
};

} // namespace vorq
