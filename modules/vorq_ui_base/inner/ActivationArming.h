#pragma once

#include <QObject>
#include <QTimer>

class QEvent;
class QWidget;

namespace vorq::inner {

// The arming of a window that closes itself when it loses activation. It is armed only
// once it has been activated, a while after it showed (UiTimings::activationDelay), so a
// deactivation while it is still appearing (the click that opened it) is ignored. Owned by
// the window, GUI thread only.
class ActivationArming : public QObject
{
public:
    explicit ActivationArming(QWidget* window);

    // Starts the delay unless it runs already.
    void start();
    // Stops the delay; the next deactivation is ignored.
    void disarm();
    // Stops the delay, activates the window and arms it.
    void activate();
    // Whether a deactivation now closes the window; a closing one disarms.
    bool takeDeactivation();
    bool armed() const { return m_armed; }
    void setArmed(bool armed) { m_armed = armed; }

private:
    QWidget* m_window;
    QTimer m_timer;
    bool m_armed = false;
};

} // namespace vorq::inner
