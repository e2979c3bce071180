#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPointer>

#include <string>

class QTimer;

namespace vorq {

class Label;

// The card that tells the agent a customer's to-do task is about to expire: at the
// top-right of the main window's screen, never taking the keyboard focus, gone after a
// while; a click switches the left bar to the to-do page. One per process, never deleted.
class VORQ_UI_EXPORT TodoReminderDialog : public BaseWidget
{
    Q_OBJECT
public:
    // Made at the first call; moved to the corner at every call.
    static TodoReminderDialog* instance(QWidget* mainWindow);
    static void hideDialog();
    static bool isShowing();

    // Type 1 without the remaining time; texts in UTF-8.
    void showReminder(int type, const std::string& title, const std::string& content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit TodoReminderDialog(QWidget* mainWindow);
    void moveToCorner();
    // The title and the description give way to the remaining time: elided to their width.
    void showElided(Label* label);

    QPointer<QWidget> m_mainWindow;
    Label* m_title = nullptr;
    Label* m_clockIcon = nullptr;
    Label* m_remaining = nullptr;
    Label* m_description = nullptr;
    QTimer* m_hideTimer = nullptr;
    QString m_titleText;
    QString m_descriptionText;
};

} // namespace vorq
