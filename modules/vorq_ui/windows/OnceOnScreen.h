#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace vorq {

// Runs once the window is on the screen again (shown, not minimized), after the event that
// brought it back; nothing runs when its parent goes first. A window is off the screen
// while another account's window stands in its place or while it waits in the tray: what
// comes up for it then comes up alone and takes the keyboard from the window the agent
// works in.
class OnceOnScreen : public QObject
{
public:
    OnceOnScreen(QWidget* window, QObject* parent, std::function<void()> run)
        : QObject(parent)
        , m_run(std::move(run))
    {
        window->installEventFilter(this);
    }

    static bool onScreen(const QWidget* window) { return window->isVisible() && !window->isMinimized(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange)
            && onScreen(static_cast<QWidget*>(watched))) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_run();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

} // namespace vorq
