#pragma once

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/inner/WindowDrag.h"
#include "vorq_ui_base/platform/linux/FramelessWindowHelper.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVector>
#include <QWidget>
#include <QWindow>

namespace vorq {

// A top-level window without the system frame over any widget class T: it is dragged by
// its title bar widgets, whose double click maximises or restores it, and resized at its
// edges through FramelessWindowHelper. Drags go to the window manager where it takes them
// (inner::WindowDrag, as the dialogs').
// A template cannot carry the meta-object macro: what it adds needs no signals of its own.
template <class T> class FramelessWindow : public T
{
public:
    explicit FramelessWindow(bool translucentBackground = false, QWidget* parent = nullptr, bool frameless = true)
        : T(parent)
        , m_helper(new FramelessWindowHelper(this))
    {
        if (frameless)
            this->setWindowFlags(this->windowFlags() | Qt::FramelessWindowHint | Qt::Window);
        if (translucentBackground)
            this->setAttribute(Qt::WA_TranslucentBackground);
        const int margin = DpiTool::scaleDefault(3);
        m_helper->setMaximizedMargins(margin, margin, margin, margin);
    }

    // The widgets by which the window is dragged and maximised.
    void setTitlebar(const QVector<QWidget*>& titlebar)
    {
        for (QWidget* widget : m_titlebar)
            if (widget)
                widget->removeEventFilter(this);
        m_titlebar = titlebar;
        for (QWidget* widget : m_titlebar)
            if (widget)
                widget->installEventFilter(this);
    }
    void setResizeable(bool resizeable)
    {
        m_resizeable = resizeable;
        attachHelper();
        m_helper->setResizeable(resizeable);
    }
    bool resizeable() const { return m_resizeable; }
    bool windowMaximized() const { return this->isMaximized(); }
    // Whether a double click on the title bar maximises or restores (on at first).
    void setDoubleClickMaximize(bool on) { m_doubleClickMaximize = on; }
    bool doubleClickMaximize() const { return m_doubleClickMaximize; }
    // Cleared, the next paint turns mouse tracking on for every child again.
    void setMouseTrackingDone(bool done) { m_mouseTrackingDone = done; }
    bool mouseTrackingDone() const { return m_mouseTrackingDone; }
    // Mouse moves reach the edge watching also over the window's children.
    void setAllWidgetMouseTracking(QWidget* widget)
    {
        if (!widget)
            return;
        widget->setMouseTracking(true);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->setMouseTracking(true);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (!m_mouseTrackingDone) {
                m_mouseTrackingDone = true;
                setAllWidgetMouseTracking(this);
            }
            break;
        case QEvent::WinIdChange:
            // A new native window: the helper watches that one from now on.
            if (this->windowHandle()) {
                m_helper->setWindow(this->windowHandle());
                m_helper->updateWindowStyle();
            }
            break;
        case QEvent::Show:
            m_helper->updateWindowStyle();
            break;
        default:
            break;
        }
        return T::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isTitlebar(watched))
            return T::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonDblClick:
            mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
        return T::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && underTitlebar(event->globalPos()) && !this->isMaximized())
            m_drag.press(this, event);
        T::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_drag.move(this, event);
        T::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_drag.release(this, event);
        T::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (m_doubleClickMaximize && event->button() == Qt::LeftButton && underTitlebar(event->globalPos())) {
            m_drag.release(this, event);
            if (this->isMaximized())
                this->showNormal();
            else
                this->showMaximized();
            return;
        }
        T::mouseDoubleClickEvent(event);
    }
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override
    {
        // The helper takes X events only; other platforms' messages go straight on.
        if (eventType == "xcb_generic_event_t" && m_helper->nativeEventMsg(message, result))
            return true;
        return T::nativeEvent(eventType, message, result);
    }

private:
    bool isTitlebar(QObject* object) const
    {
        for (QWidget* widget : m_titlebar)
            if (widget == object)
                return true;
        return false;
    }
    bool underTitlebar(const QPoint& global) const
    {
        for (QWidget* widget : m_titlebar)
            if (widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global)))
                return true;
        return false;
    }
    // The native window exists only once the widget is shown or asked for its handle.
    void attachHelper()
    {
        if (!this->windowHandle())
            this->winId();
        m_helper->setWindow(this->windowHandle());
        m_helper->updateWindowStyle();
    }

    FramelessWindowHelper* m_helper;
    QVector<QWidget*> m_titlebar;
    inner::WindowDrag m_drag;
    bool m_resizeable = false;
    bool m_doubleClickMaximize = true;
    bool m_mouseTrackingDone = false;
};

} // namespace vorq
