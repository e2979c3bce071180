// The chat panel ties the plug-in panel's history page to the current session: a second
// chat of the session in history mode, opened while the history tab is the visible one.
#include "ReceptionChatPanelWidgetPrivate.h"

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/ResMgrService.h"
#include "vorq_ui_base/DpiTool.h"

namespace vorq {

void ReceptionChatPanelWidget::addHistoryObserver()
{
    if (!d->m_chatService || !d->m_historyResponse)
        return;
    if (!d->m_historyChatId.empty()) {
        d->m_chatService->removeChatListener(d->m_historyChatId);
        d->m_historyChatId.clear();
    }
    VORQBrowser* browsers = VORQBrowser::Instance();
    IBrowserWidget* browser = browsers->GetBrowserFromMap(QStringLiteral("plugin_browser"));
    if (!browser || !browsers->GetCefViewFromMap(chatpanel::kHistoryView)
        || !browser->IsPluginTabActive(BrowserType::PluginPage, chatpanel::kHistoryView))
        return;
    const QSessionInfo session = d->m_currentSession;
    d->m_historyChatId = d->m_chatService->switchSession(d->m_historyChatId, session, true, d->m_historyResponse,
                                                         nullptr);
    updateHistorySession();
    if (!d->m_historyResponse->restoreHistoryContext(session.sessionID.toStdString()))
        d->m_chatService->loadFirstPage(d->m_historyChatId, std::string(), 0, std::string());
}

void ReceptionChatPanelWidget::removeHistoryObserver()
{
    if (d->m_chatService)
        d->m_chatService->removeChatListener(d->m_historyChatId);
}

void ReceptionChatPanelWidget::updateHistorySession()
{
    HistoryResponse* history = d->m_historyResponse;
    if (!history)
        return;
    const QSessionInfo& session = d->m_currentSession;
    const std::string sessionId = session.sessionID.toStdString();
    const std::string pin = session.pin.toStdString();
    const std::string app = session.appID.toStdString();
    history->HistoryFrameCleanMsg();
    history->HistoryFrameUpdateSessionType(session.sessionType);
    if (session.sessionType == 2)
        history->HistoryChangeSession(sessionId, std::string(), app, pin);
    else
        history->HistoryChangeSession(sessionId, pin, app, std::string());
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    const QUserInfo agent = fromCore<&VORQCore::currentUser>();
    history->HistoryFrameUpdateUser("waiter", waiter ? waiter->mallType() : 0, agent.pin.toStdString(),
                                    agent.app.toStdString(), agent.showName.toStdString(), std::string());
    history->HistoryFrameUpdateUser("customer", 0, pin, app, pin, d->m_customerMaskPin.toStdString());
    history->HistoryFrameUpdateCommonParam(ResMgrService::Instance()->emojiDirPath().toStdString(),
                                           DpiAdapterManager::Instance()->getImageSuffix().toStdString(),
                                           DpiTool::scaleDefault(100));
    if (d->m_editBox)
        d->m_editBox->updateFontInfo(QStringLiteral("history"));
}

} // namespace vorq
