/*
 * Holds back a window's activation with a single-shot timer, then lets one deactivation count:
 * activate arms the flag and takeDeactivation uses it up.
 */
#include "ActivationArming.h"

#include "vorq_ui_base/UiTimings.h"

#include <QWidget>

namespace vorq::inner {

ActivationArming::ActivationArming(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ActivationArming::activate);
}

void ActivationArming::start()
{
    if (!m_timer.isActive())
        m_timer.start(UiTimings::current().activationDelay);
}

void ActivationArming::disarm()
{
    m_timer.stop();
    m_armed = false;
}

void ActivationArming::activate()
{
    m_timer.stop();
    m_window->activateWindow();
    // Set after the activation request, so a deactivation delivered during that call is still
    // ignored.
    m_armed = true;
}

bool ActivationArming::takeDeactivation()
{
    if (!m_armed)
        return false;
    m_armed = false;
    return true;
}

} // namespace vorq::inner
