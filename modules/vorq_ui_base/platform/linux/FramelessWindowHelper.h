#pragma once

#include "vorq_ui_base_export.h"

#include <QCursor>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

// What a frameless top-level window needs of the desktop: its edges resize it. The
// helper watches the window's mouse events; at an edge it shows the resize cursor, and a
// left press there hands the resize to the window manager; where none takes it (a bare X
// server) the helper follows the held pointer itself, within the widget's minimum and
// maximum sizes. The widget owns the helper.
class VORQ_UI_BASE_EXPORT FramelessWindowHelper : public QObject
{
    Q_OBJECT
public:
    // The answers of resizeHitTest, numbered as the desktop's hit-test codes.
    enum ResizeHit
    {
        HitClient = 1,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17
    };

    explicit FramelessWindowHelper(QWidget* widget);

    void setWindow(QWindow* window);
    void setResizeable(bool resizeable);
    void setMaximizedMargins(int left, int top, int right, int bottom);
    QMargins maximizedMargins() const { return m_maximizedMargins; }
    bool isMaximized() const;
    // Starts watching the window given last; a window is watched once.
    void updateWindowStyle();
    // The window manager draws and handles the frame: no native message is taken here.
    bool nativeEventMsg(void* message, long* result);
    // Which edge or corner a point in screen pixels lies on: the outer 8 (scaled) pixels
    // of the frame geometry, without the sides whose size is fixed. Always HitClient while
    // the window is not resizeable or is maximised.
    int resizeHitTest(int x, int y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // On the widget under the pointer (a child of its own cursor would hide one set on
    // the window); null or HitClient gives the widget back its own cursor.
    void showResizeCursor(int hit, QWidget* under = nullptr);
    // The geometry of the resize the helper follows itself, with the pointer at `global`.
    QRect followedGeometry(const QPoint& global) const;

    QWidget* m_widget;
    QPointer<QWindow> m_window;
    QPointer<QWindow> m_styledWindow;
    bool m_resizeable = false;
    QMargins m_maximizedMargins;
    QPointer<QWidget> m_cursorWidget; // showing the resize cursor
    bool m_ownCursor = false;
    QCursor m_savedCursor;
    Qt::Edges m_ownResize;   // the edges of a resize no window manager took
    QPoint m_resizeStart;    // where its press was
    QRect m_startGeometry;   // the widget's geometry then
};
