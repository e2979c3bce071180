/*
 * Turns the mouse events of one window into cursor changes and edge resizes. Nothing is watched
 * until setWindow has stored a window and updateWindowStyle, or a change through setResizeable,
 * has put the event filter on it. A move with no button down and a left press both go through
 * resizeHitTest, whose answer picks the cursor or the edges to drag. m_ownResize is non-empty only
 * while the helper does the resize itself, and followedGeometry then works out the widget's place
 * from what was recorded at the press.
 */
#include "FramelessWindowHelper.h"

#include "vorq_ui_base/DpiTool.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

Qt::Edges edgesOf(int hit)
{
    switch (hit) {
    case FramelessWindowHelper::HitLeft:
        return Qt::LeftEdge;
    case FramelessWindowHelper::HitRight:
        return Qt::RightEdge;
    case FramelessWindowHelper::HitTop:
        return Qt::TopEdge;
    case FramelessWindowHelper::HitBottom:
        return Qt::BottomEdge;
    case FramelessWindowHelper::HitTopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case FramelessWindowHelper::HitTopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case FramelessWindowHelper::HitBottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case FramelessWindowHelper::HitBottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return Qt::Edges();
    }
}

Qt::CursorShape cursorOf(int hit)
{
    switch (hit) {
    case FramelessWindowHelper::HitLeft:
    case FramelessWindowHelper::HitRight:
        return Qt::SizeHorCursor;
    case FramelessWindowHelper::HitTop:
    case FramelessWindowHelper::HitBottom:
        return Qt::SizeVerCursor;
    case FramelessWindowHelper::HitTopLeft:
    case FramelessWindowHelper::HitBottomRight:
        return Qt::SizeFDiagCursor;
    // Top right and bottom left share this diagonal. HitClient never gets here: showResizeCursor
    // returns before it asks for a shape.
    default:
        return Qt::SizeBDiagCursor;
    }
}

} // namespace

FramelessWindowHelper::FramelessWindowHelper(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    Q_CHECK_PTR(widget);
}

// Only stores the window. One watched before keeps the filter until updateWindowStyle moves it,
// and eventFilter ignores its events in the meantime.
void FramelessWindowHelper::setWindow(QWindow* window)
{
    m_window = window;
}

void FramelessWindowHelper::setResizeable(bool resizeable)
{
    if (resizeable == m_resizeable)
        return;
    m_resizeable = resizeable;
    // Without this the resize cursor would stay on the widget until the next move or leave event.
    if (!resizeable)
        showResizeCursor(HitClient);
    if (m_styledWindow)
        m_styledWindow->removeEventFilter(this);
    // With m_styledWindow empty, updateWindowStyle gets past its check for an already watched
    // window and installs the filter again.
    m_styledWindow.clear();
    updateWindowStyle();
}

void FramelessWindowHelper::setMaximizedMargins(int left, int top, int right, int bottom)
{
    m_maximizedMargins = QMargins(left, top, right, bottom);
}

bool FramelessWindowHelper::isMaximized() const
{
    return m_window && m_widget->isMaximized();
}

void FramelessWindowHelper::updateWindowStyle()
{
    if (!m_window || m_window == m_styledWindow)
        return;
    if (m_styledWindow)
        m_styledWindow->removeEventFilter(this);
    m_styledWindow = m_window;
    m_window->installEventFilter(this);
}

bool FramelessWindowHelper::nativeEventMsg(void*, long*)
{
    return false;
}

int FramelessWindowHelper::resizeHitTest(int x, int y) const
{
    if (!m_window || !m_resizeable || isMaximized())
        return HitClient;
    const QRect frame = m_widget->frameGeometry();
    const int border = std::max(1, vorq::DpiTool::scaleDefault(8));
    // Both are one past the last pixel. With x 100, width 400 and a border of 8, the left strip is
    // 100 to 107 and the right one 492 to 499.
    const int right = frame.x() + frame.width();
    const int bottom = frame.y() + frame.height();
    const bool left = frame.x() <= x && x < frame.x() + border;
    const bool rightEdge = right - border <= x && x < right;
    const bool top = frame.y() <= y && y < frame.y() + border;
    const bool bottomEdge = bottom - border <= y && y < bottom;
    // A minimum that reaches the maximum leaves nothing to resize in that direction. Corners need
    // both directions free, so at a corner of a window with fixed width the answer falls through
    // to HitTop or HitBottom.
    const bool fixedWidth = m_widget->minimumWidth() >= m_widget->maximumWidth();
    const bool fixedHeight = m_widget->minimumHeight() >= m_widget->maximumHeight();
    const bool corners = !fixedWidth && !fixedHeight;
    // Corners come before sides, since a corner point lies in two strips. In a window so small
    // that opposite strips overlap, left wins over right and top over bottom.
    if (top && left && corners)
        return HitTopLeft;
    if (top && rightEdge && corners)
        return HitTopRight;
    if (bottomEdge && left && corners)
        return HitBottomLeft;
    if (bottomEdge && rightEdge && corners)
        return HitBottomRight;
    if (left && !fixedWidth)
        return HitLeft;
    if (rightEdge && !fixedWidth)
        return HitRight;
    if (top && !fixedHeight)
        return HitTop;
    if (bottomEdge && !fixedHeight)
        return HitBottom;
    return HitClient;
}

bool FramelessWindowHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_ownResize) {
            // The button went up without a release seen here. The resize ends at the last geometry
            // set, and the move goes on to the window.
            if (!(mouse->buttons() & Qt::LeftButton)) {
                m_ownResize = Qt::Edges();
                break;
            }
            m_widget->setGeometry(followedGeometry(mouse->globalPos()));
            return true;
        }
        // With a button held, the cursor stays as it is, so a drag that crosses an edge does not
        // change it.
        if (mouse->buttons() == Qt::NoButton) {
            QWidget* under = m_widget->childAt(m_widget->mapFromGlobal(mouse->globalPos()));
            showResizeCursor(resizeHitTest(mouse->globalPos().x(), mouse->globalPos().y()),
                             under ? under : m_widget);
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const Qt::Edges edges = edgesOf(resizeHitTest(mouse->globalPos().x(), mouse->globalPos().y()));
        if (!edges)
            break;
        // The start point and geometry are needed only when the window manager declines; otherwise
        // m_ownResize stays empty and later moves are not followed here.
        if (!m_window->startSystemResize(edges)) {
            m_ownResize = edges;
            m_resizeStart = mouse->globalPos();
            m_startGeometry = m_widget->geometry();
        }
        // Taken in both cases, so a widget lying under the edge gets no press.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_ownResize && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // followedGeometry reads m_ownResize, so the last geometry must be set before the
            // edges are cleared.
            m_widget->setGeometry(followedGeometry(static_cast<QMouseEvent*>(event)->globalPos()));
            m_ownResize = Qt::Edges();
            return true;
        }
        break;
    case QEvent::Leave:
        showResizeCursor(HitClient);
        break;
    default:
        break;
    }
    return false;
}

QRect FramelessWindowHelper::followedGeometry(const QPoint& global) const
{
    // Measured from the press, not from the last move, so a pointer that overshoots a size limit
    // and comes back meets the edge again where it held it.
    const QPoint moved = global - m_resizeStart;
    const QSize least = m_widget->minimumSize();
    const QSize most = m_widget->maximumSize();
    QRect rect = m_startGeometry;
    // Moving the left edge keeps the right one in place, so the width limits become limits on x.
    // From x 100, width 400 and a minimum of 200, a move of 250 asks for 350 but stops at 300,
    // which is 499 + 1 - 200.
    if (m_ownResize & Qt::LeftEdge)
        rect.setLeft(std::clamp(rect.left() + moved.x(), rect.right() + 1 - most.width(),
                                rect.right() + 1 - least.width()));
    if (m_ownResize & Qt::RightEdge)
        rect.setWidth(std::clamp(rect.width() + moved.x(), least.width(), most.width()));
    if (m_ownResize & Qt::TopEdge)
        rect.setTop(std::clamp(rect.top() + moved.y(), rect.bottom() + 1 - most.height(),
                               rect.bottom() + 1 - least.height()));
    // Height changes with the top kept in place, so the limits apply to it directly.
    if (m_ownResize & Qt::BottomEdge)
        rect.setHeight(std::clamp(rect.height() + moved.y(), least.height(), most.height()));
    return rect;
}

void FramelessWindowHelper::showResizeCursor(int hit, QWidget* under)
{
    if (hit == HitClient || under != m_cursorWidget) {
        // The widget gets back the cursor it had before the edge.
        if (m_cursorWidget && m_ownCursor)
            m_cursorWidget->setCursor(m_savedCursor);
        else if (m_cursorWidget)
            m_cursorWidget->unsetCursor();
        m_cursorWidget.clear();
    }
    if (hit == HitClient || !under)
        return;
    // Saved only on entering a widget. On a further move over the same one, cursor() would return
    // the resize cursor and the widget's own would be lost.
    if (!m_cursorWidget) {
        m_ownCursor = under->testAttribute(Qt::WA_SetCursor);
        m_savedCursor = under->cursor();
        m_cursorWidget = under;
    }
    under->setCursor(cursorOf(hit));
}
