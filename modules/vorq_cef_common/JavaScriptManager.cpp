/*
 * Passes injected-code providers to the shared list and turns each broadcast into a signal. The
 * instance is created on first use and never deleted, so views can stay connected until exit.
 */
#include "JavaScriptManager.h"

JavaScriptManager* JavaScriptManager::Instance()
{
    static JavaScriptManager* const manager = new JavaScriptManager;
    return manager;
}

void JavaScriptManager::AddInjectCode(ICefInjectCodeDelegate* delegate)
{
    m_injectCodes.Add(delegate);
}

void JavaScriptManager::Broadcast(const QString& eventName, const QString& eventData)
{
    emit SigBroadcastEvent(eventName, eventData);
}

void JavaScriptManager::SetJavaScriptDelegate(ICefJavaScriptDelegate* delegate)
{
    if (delegate)
        m_delegate = delegate;
}
