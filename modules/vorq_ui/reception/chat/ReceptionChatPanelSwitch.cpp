// The chat panel follows the selected session: the quick-switch rule, the switch's fixed
// order, the observers of the session's data and the reports they bring.
#include "ReceptionChatPanelWidgetPrivate.h"

#include "ReceptionChatAreaHeadWidget.h"
#include "ReceptionChatAreaWidget.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/ResMgrService.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/MaterialSpaceDialog.h"
#include "vorq_ui_base/DpiTool.h"

#include <json/value.h>

#include <QTimer>

namespace vorq {

namespace {

// The session ID is left out on purpose of the comparison: a new consultation from the same pin,
// app and vender counts as the same customer, while the same pin under another vender does not.
bool samePanelCustomer(const QSessionInfo& a, const QSessionInfo& b)
{
    return a.pin == b.pin && a.appID == b.appID && a.venderID == b.venderID;
}

// Both fields must be 2. doSwitchSession turns away type 2 sessions with another owner type, so
// the methods it leads to test sessionType alone.
bool isPanelGroupChat(const QSessionInfo& session)
{
    return session.sessionType == 2 && session.ownerType == 2;
}

} // namespace

// Takes one of two paths. A call soon after the previous one waits on a timer and may be dropped;
// any other switches at once. Both paths set m_currentSession and clear m_sid before calling
// switchSessionDelay, because the helpers there read these fields rather than take them as
// arguments.
void ReceptionChatPanelWidget::doSwitchSession(const QSessionInfo& session, const QString& messageId,
                                               uint64_t timeStamp, const QString& searchKey)
{
    // An unsupported session is refused before any state changes, so the chat on show stays and
    // the call does not count towards a quick run.
    if (session.sessionType != QSessionInfo::TypeConsultation && !isPanelGroupChat(session)) {
        LOG_DEBUG("not support session " << session.sessionType << ", " << session.ownerType);
        return;
    }
    const uint64_t start = d->m_clock();
    LOG_INFO("vorq::ReceptionChatPanelWidget::doSwitchSession" << " enter");
    // Taken before the new session replaces it. Sessions skipped in a quick run do not reach
    // m_currentSession: with A on show and quick calls for B and then C, both capture A, and C's
    // switch gets A as its previous session.
    const QSessionInfo previous = d->m_currentSession;
    d->m_pendingSession = session;
    const uint64_t last = d->m_lastSwitchTick;
    // The tick moves on every supported call, even one that is later dropped. The gap is thus
    // measured between neighbouring calls, and a long steady run stays on the timer path
    // throughout.
    d->m_lastSwitchTick = start;
    // A zero tick means no switch has happened yet, so the first one runs at once. A gap of
    // exactly QuickSwitchMs still counts as quick.
    if (last != 0 && start - last <= QuickSwitchMs) {
        // Only the last of a quick run switches: a timer that finds another session pending
        // was overtaken.
        QTimer::singleShot(QuickSwitchDelayMs, this, [this, session, messageId, timeStamp, searchKey, previous] {
            if (!samePanelCustomer(d->m_pendingSession, session)) {
                LOG_DEBUG("change session quickly now is different");
                return;
            }
            d->m_currentSession = session;
            d->m_sid.clear();
            d->switchSessionDelay(session, messageId, timeStamp, searchKey, previous);
        });
    } else {
        // Emptying the pending session makes a timer still waiting from an earlier run find a
        // different customer and give up, so it cannot replace the session opened here.
        d->m_pendingSession = QSessionInfo();
        d->m_currentSession = session;
        // The old sid belongs to the previous consultation. It must go before the switch, which
        // passes m_sid to the page and to the customer observer; refreshSid fills it again when
        // the vender report arrives.
        d->m_sid.clear();
        d->switchSessionDelay(session, messageId, timeStamp, searchKey, previous);
    }
    LOG_INFO("vorq::ReceptionChatPanelWidget::doSwitchSession" << " leave");
    // On the timer path this measures only the scheduling, since the switch itself runs after the
    // function has returned.
    if (const auto points = fromCore<&VORQCore::buryingPoint>())
        points->sendConsumeTooLongFunction(start, d->m_clock(), SlowSwitchMs,
                                           "ReceptionChatPanelWidget::doSwitchSession");
}

void ReceptionChatPanelWidget::Private::switchSessionDelay(const QSessionInfo& session, const QString& messageId,
                                                           uint64_t timeStamp, const QString& searchKey,
                                                           const QSessionInfo& previous)
{
    // addChatObserver overwrites m_chatId further down, and checkCWDOpen still needs the ID of the
    // chat being left.
    const std::string shownChat = m_chatId;
    PluginSessionItem item;
    item.sessionType = session.sessionType;
    item.customerAppId = session.appID;
    item.customerPin = session.pin;
    item.venderId = session.venderID;
    if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        const QUserInfo agent = core->currentUser();
        item.waiterAppId = agent.app;
        item.waiterPin = agent.pin;
        item.waiterAid = QString::fromStdString(core->getAid());
    }
    // Cleared before updateReceptSession, which fills them only when the user cache has an entry.
    // Without this, a customer missing from the cache would be sent to the page under the previous
    // customer's names.
    m_customerUserName.clear();
    m_customerMaskPin.clear();
    m_botCustomerName.clear();
    // A chat opened again with nothing new since shows the page it showed before anything
    // else of the switch; any other asks for its first page first, whose load runs beside
    // the rest of the switch and is at hand before the widgets changed below are painted. A
    // search's hit is shown where the chat logic places it.
    std::string keptChat;
    std::string keptMark;
    // Only a plain opening gets a key. When a message ID or a time asks for a particular place in
    // the chat, or the pin is empty, both strings stay empty.
    if (!session.pin.isEmpty() && messageId.isEmpty() && timeStamp == 0) {
        // The key includes the agent's pin and app, so two agent accounts looking at the same
        // customer get different keys. The five strings go into one arg call, which replaces their
        // markers in a single pass; a pin that contains "%3" is therefore not expanded by a later
        // argument.
        keptChat = chatpanel::utf8(QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6")
                                       .arg(session.sessionType)
                                       .arg(session.pin, session.appID, session.venderID, item.waiterPin,
                                            item.waiterAppId));
        // The mark changes when the session's last time or last message does. The message text
        // goes in last, so a "%1" typed by a customer is not taken for a marker.
        keptMark = chatpanel::utf8(QStringLiteral("%1\n%2").arg(session.lastTimestamp).arg(session.lastMsg));
    }
    // The answer decides only where updateReceptSession and ShowKeptFirstPage run, before or after
    // addChatObserver. Their own order is the same in both places, because updateReceptSession
    // cleans the message frame and would wipe a page shown before it.
    const bool keptFirst = m_receptResponse->KeepsFirstPage(keptChat, keptMark);
    if (keptFirst) {
        updateReceptSession();
        m_receptResponse->ShowKeptFirstPage(keptChat, keptMark);
    }
    // This sets the new m_chatId. The plugin, edit box, head and area calls below all pass that
    // field on, so they have to stay after it.
    addChatObserver(messageId, timeStamp, searchKey);
    activeLastSelectPlugin(previous);
    checkCWDOpen(session, previous, shownChat);
    m_pluginResponse->UpdateSessionItem(item);
    m_pluginResponse->UpdateChatId(m_chatId);
    if (!keptFirst) {
        updateReceptSession();
        m_receptResponse->ShowKeptFirstPage(keptChat, keptMark);
    }
    q->addHistoryObserver();
    m_editBox->switchSession(m_chatId, session);
    m_head->switchSession(m_chatId, session);
    m_area->switchSession(m_chatId, session);
    // A consultation handed over to a colleague stays theirs however its chat is opened again
    // (the recent contacts, Find) until the customer comes in another one: the session
    // service keeps that one record, and its answer shows the chat as the handover left it,
    // read-only, with nothing more to offer its customer.
    if (session.sessionType == QSessionInfo::TypeConsultation)
        if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
            sessions->queryHandedOver(session.sessionID, [chatKey = QString::fromStdString(m_chatId)](bool handed) {
                if (handed)
                    emit SignalCenter::instance()->sigSessionHandedOver(chatKey, QString());
            });
    addSessionObserver();
    addGroupObserver();
    addUserInfoObserver();
    // addCustomerInfoObserver does not remove an earlier observer, unlike the other add methods
    // here. Without this call its pointer would be overwritten while the service still had it
    // registered.
    removeCustomerInfoObserver();
    addCustomerInfoObserver();
    addConsultParamObserver(session);
}

// Describes m_currentSession to the chat page: clean the frame, name the session, then send the
// agent, the display settings and the other party. It works from the current session, so
// m_currentSession must be set first.
void ReceptionChatPanelWidget::Private::updateReceptSession()
{
    const QSessionInfo& session = m_currentSession;
    if (session.pin.isEmpty()) {
        m_receptResponse->ReceptFrameCleanMsg();
        m_receptResponse->ReceptFrameEmptyPin();
        return;
    }
    m_receptResponse->ReceptFrameCleanMsg();
    m_receptResponse->ReceptFrameUpdateSessionType(session.sessionType);
    // A group's pin goes in the third argument and a customer's in the first, with the unused one
    // left empty. The app ID is in the middle in both cases.
    if (session.sessionType == 2)
        m_receptResponse->ReceptChangeSession(std::string(), chatpanel::utf8(session.appID), chatpanel::utf8(session.pin));
    else if (session.sessionType == QSessionInfo::TypeConsultation)
        m_receptResponse->ReceptChangeSession(chatpanel::utf8(session.pin), chatpanel::utf8(session.appID), std::string());
    updateReceptWaiterInfo();
    if (m_editBox)
        m_editBox->updateFontInfo(QStringLiteral("recept"));
    const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
    // Without a setting service the scroll position is remembered. With one, only the value 1
    // turns this on.
    const bool rememberPosition = !settings || settings->getReceptRememberPosSwitch() == 1;
    m_receptResponse->ReceptFrameUpdateCommonParam(chatpanel::utf8(ResMgrService::Instance()->emojiDirPath()),
                                                   chatpanel::utf8(DpiAdapterManager::Instance()->getImageSuffix()),
                                                   DpiTool::scaleDefault(100), rememberPosition);
    if (session.sessionType == QSessionInfo::TypeConsultation) {
        const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
        // The cache gives the names at once where it can; on a miss the fields stay as
        // switchSessionDelay cleared them, until the user observer reports.
        if (const std::shared_ptr<QUserInfo> cached = users ? users->userCache(session.appID, session.pin) : nullptr) {
            m_customerUserName = cached->userName;
            m_customerMaskPin = cached->maskedPin;
            if (session.appID == chatpanel::kBotApp)
                m_botCustomerName = cached->nickname;
        }
        // During a switch m_sid is still empty here. refreshSid sends the same record again once
        // the sid is known.
        updateCustomerUser(session.appID, session.pin, customerDisplayName(), m_customerMaskPin, m_sid,
                           m_customerUserName);
    } else {
        // A group's pin serves as both its ID and its name on the page. The group's real name
        // reaches the head separately, through refreshGroupInfo.
        m_receptResponse->ReceptFrameUpdateUser("group", chatpanel::utf8(session.pin), chatpanel::utf8(session.appID), chatpanel::utf8(session.pin),
                                                std::string(), std::string(), std::string());
    }
}

// Only a customer of kBotApp is shown under a nickname, and only once one is known. With the
// nickname "Helper" the result is "Helper"; with an empty nickname, or under any other app, it is
// the pin.
QString ReceptionChatPanelWidget::Private::customerDisplayName() const
{
    if (m_currentSession.appID == chatpanel::kBotApp && !m_botCustomerName.isEmpty())
        return m_botCustomerName;
    return m_currentSession.pin;
}

// Sends one reading of the agent's data to both the plugin frame and the chat page, so the two
// agree. Without a core neither is updated; without a waiter service the mall type is sent as 0.
void ReceptionChatPanelWidget::Private::updateReceptWaiterInfo()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    const QUserInfo agent = core->currentUser();
    const QString aid = QString::fromStdString(core->getAid());
    const QString venderId = QString::fromStdString(core->getVenderId());
    const QString mode = core->getVenderMode() == 1 ? QStringLiteral("o2o") : QStringLiteral("normal");
    const std::shared_ptr<WaiterService> waiter = core->waiterService();
    const int mallType = waiter ? waiter->mallType() : 0;
    m_pluginResponse->PluginFrameUpdateWaiter(agent.pin, agent.app, aid, venderId, mallType, mode);
    m_receptResponse->ReceptFrameUpdateWaiter(chatpanel::utf8(agent.pin), chatpanel::utf8(agent.app), chatpanel::utf8(agent.showName), chatpanel::utf8(aid),
                                              chatpanel::utf8(venderId), mallType, core->waiterBadgePath());
}

// The parameters take the app before the pin, but the frame call takes the pin before the app. All
// are strings, so the compiler would not notice a swap.
void ReceptionChatPanelWidget::Private::updateCustomerUser(const QString& app, const QString& pin, const QString& name,
                                                           const QString& maskPin, const QString& sid,
                                                           const QString& userName)
{
    m_receptResponse->ReceptFrameUpdateUser("customer", chatpanel::utf8(pin), chatpanel::utf8(app), chatpanel::utf8(name), chatpanel::utf8(maskPin), chatpanel::utf8(sid),
                                            chatpanel::utf8(userName));
}

// --- Registrations made once ----------------------------------------------------------------

void ReceptionChatPanelWidget::Private::addSessionSwitchObserver()
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    m_switchObserver = new QSessionSwitchObserver;
    m_switchObserver->sessionSwitched = guarded(
        [this](const QSessionInfo& session, const QString& messageId, u64 timeStamp, const QString& searchKey) {
            q->doSwitchSession(session, messageId, timeStamp, searchKey);
        });
    sessions->addSwitchObserver(m_switchObserver);
}

void ReceptionChatPanelWidget::Private::addSessionCloseObserver()
{
    if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
        m_closeObserverToken = sessions->addSessionCloseObserver(guarded([this](QSessionInfo closed) {
            if (isCurrentSession(closed.sessionID) && closed.sessionType == QSessionInfo::TypeConsultation)
                m_head->setSessionExpired(true);
        }));
}

void ReceptionChatPanelWidget::Private::addLoginStateChangeObserver()
{
    const std::shared_ptr<LoginService> login = fromCore<&VORQCore::loginService>();
    if (!login)
        return;
    // The old observer is removed before its pointer is replaced, so calling this method again
    // does not leave two observers reporting the same presence change.
    if (m_loginObserver)
        login->removeLoginObserver(m_loginObserver);
    m_loginObserver = new QLoginObserver;
    m_loginObserver->onLoginStateChanged
        = guarded([this](std::string, int, int presence, std::string) { onPresenceChanged(presence); });
    login->addLoginObserver(m_loginObserver);
}

// Passes the agent's new presence and aid to the plugins, then reopens one plugin tab so that it
// loads with them.
void ReceptionChatPanelWidget::Private::onPresenceChanged(int presence)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    const QString aid = QString::fromStdString(core->getAid());
    // Any presence other than 1, 3 or 6 gives an empty text, which is still handed to
    // UpdateWaiterAid. If that returns false, no tab is activated or reopened.
    const QString text = presence == 1   ? QStringLiteral("chat")
                         : presence == 3 ? QStringLiteral("dnd")
                         : presence == 6 ? QStringLiteral("off")
                                         : QString();
    if (!m_pluginResponse->UpdateWaiterAid(aid, text))
        return;
    IBrowserWidget* browser = VORQBrowser::Instance()->GetBrowserFromMap(chatpanel::kPluginBrowser);
    if (!browser)
        return;
    // The assistant's tab is tried first. The second tab is tried only if the assistant's could
    // not be activated, so at most one of them is reopened.
    if (browser->ActivatePluginTab(BrowserType::PluginPage, kAssistant)) {
        emit VORQCefBusiness::Instance()->SigWaiterAidUpdatePlugin();
        VORQBrowser::Instance()->ReOpenPlugin(kAssistant);
        return;
    }
    const QString helper = QStringLiteral("4ef41628-aa0f-4542-b39d-93aad15bdbcf");
    if (browser->ActivatePluginTab(BrowserType::PluginPage, helper))
        VORQBrowser::Instance()->ReOpenPlugin(helper);
}

// Needs no new registration on a switch: the callbacks read m_chatId and m_currentSession when a
// notice arrives, not when they are set up.
void ReceptionChatPanelWidget::Private::addNoticeAssistantObserver()
{
    if (!m_chatService)
        return;
    m_chatService->addNoticeAssistant(
        guarded([this](std::string chatId, std::string data) {
            // m_chatId may itself be empty before a chat is open, and an empty ID in a notice
            // would then match it. The explicit test rules that out.
            if (!chatId.empty() && chatId == m_chatId)
                m_pluginResponse->SendNoticeAssistant(chatpanel::utf8(m_currentSession.appID), chatpanel::utf8(m_currentSession.pin), data);
        }),
        guarded([this](std::string chatId, std::string data) {
            if (!chatId.empty() && chatId == m_chatId)
                m_pluginResponse->refreshAssistant(chatpanel::utf8(m_currentSession.appID), chatpanel::utf8(m_currentSession.pin), data);
        }));
}

// --- Per-session registrations ----------------------------------------------------------------

void ReceptionChatPanelWidget::Private::activeLastSelectPlugin(const QSessionInfo& previous)
{
    VORQBrowser* browsers = VORQBrowser::Instance();
    IBrowserWidget* browser = browsers->GetBrowserFromMap(chatpanel::kPluginBrowser);
    if (browser && m_historyResponse) {
        // With no history view its context is cleared. With one, a request goes out only if its
        // tab is active; a view that exists behind another tab is left alone.
        if (!browsers->GetCefViewFromMap(chatpanel::kHistoryView))
            m_historyResponse->clearHistoryContext();
        else if (browser->IsPluginTabActive(BrowserType::PluginPage, chatpanel::kHistoryView))
            m_historyResponse->requestHistoryContext(chatpanel::utf8(previous.sessionID));
    }
    const QString last = browsers->GetLastSelectPlugin(m_currentSession.sessionID);
    // If the remembered tab can no longer be activated, the memory is emptied so the next switch
    // to this session does not try it again. With no plugin browser the memory is kept.
    if (!last.isEmpty() && browser && !browser->ActivatePluginTab(BrowserType::PluginPage, last))
        browsers->SetLastSelectPlugin(m_currentSession.sessionID, QString());
}

// Only a consultation affects the dialogs; moving to a group chat leaves them as they are. Another
// customer's consultation closes them, so they do not stay open beside the wrong chat.
void ReceptionChatPanelWidget::Private::checkCWDOpen(const QSessionInfo& session, const QSessionInfo& previous,
                                                     const std::string& shownChat)
{
    if (session.sessionType != QSessionInfo::TypeConsultation)
        return;
    // The same customer keeps the material space, on the chat shown until now.
    if (samePanelCustomer(session, previous)) {
        MaterialSpaceDialog::updateChatId(shownChat);
        return;
    }
    MaterialSpaceDialog::closeDialog();
    CommonWebDialog::closeAllDialogs("invite_order_page");
}

void ReceptionChatPanelWidget::Private::addChatObserver(const QString& messageId, uint64_t timeStamp,
                                                        const QString& searchKey)
{
    if (!m_chatService)
        return;
    const QSessionInfo session = m_currentSession;
    ChatService::AssistStateCallback trusteeship;
    // For a group chat the callback stays empty, and the chat service gets no way to show the
    // trusteeship mode in the head.
    if (session.sessionType == QSessionInfo::TypeConsultation)
        trusteeship = guarded([this](std::string chatId, bool on, int value) {
            m_head->showTrusteeshipMode(chatId, on, value);
        });
    // The call takes the ID of the chat being left and returns that of the new one. An empty
    // result means no chat was opened, and no first page is asked for.
    m_chatId = m_chatService->switchSession(m_chatId, session, false, m_receptResponse, trusteeship);
    if (!m_chatId.empty())
        m_chatService->loadFirstPage(m_chatId, chatpanel::utf8(messageId), timeStamp, chatpanel::utf8(searchKey));
}

void ReceptionChatPanelWidget::Private::addSessionObserver()
{
    const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>();
    if (!sessions)
        return;
    if (m_sessionObserver) {
        // m_currentSession already holds the new session, so removal uses the keys saved when the
        // observer was added.
        sessions->removeSessionObserver(m_sessionObserverKeys.sessionType, m_sessionObserverKeys.sessionID,
                                        m_sessionObserver);
        m_sessionObserver = nullptr;
    }
    const QSessionInfo& session = m_currentSession;
    const QString sessionId = session.sessionID;
    if (session.sessionType == QSessionInfo::TypeConsultation) {
        SessionService::SessionCallback tags;
        if (!session.pin.isEmpty())
            tags = guarded([this, sessionId](QSessionInfo changed) {
                if (changed.sessionID == sessionId)
                    refreshSessionInfo(changed);
            });
        sessions->addSessionTagsObserver(tags);
        sessions->clickConsultSession(session, true);
    } else if (session.sessionType == 2 && !sessionId.isEmpty()) {
        // Only type 2 sessions use a session observer; consultations get their changes through the
        // tags callback above.
        m_sessionObserver = new QSessionObserver;
        m_sessionObserver->onSessionChanged = guarded([this](const QSessionInfo& changed) { refreshSessionInfo(changed); });
        m_sessionObserverKeys = session;
        sessions->addSessionObserver(session.sessionType, sessionId, m_sessionObserver);
    }
}

void ReceptionChatPanelWidget::Private::addGroupObserver()
{
    const std::shared_ptr<GroupService> groups = fromCore<&VORQCore::groupService>();
    if (!groups)
        return;
    // Removal comes before the type test below, so leaving a group for a consultation also ends
    // the group's reports. It uses the saved pin, as the current session has changed by now.
    if (m_groupObserver) {
        groups->removeGroupObserver(m_groupObserverId, m_groupObserver);
        m_groupObserver = nullptr;
    }
    const QSessionInfo& session = m_currentSession;
    if (session.sessionType != 2 || session.pin.isEmpty())
        return;
    m_groupObserver = new QGroupObserver;
    m_groupObserver->groupInfoChanged
        = guarded([this](int identity, const QGroupInfo& group) { refreshGroupInfo(identity, group); });
    m_groupObserverId = session.pin;
    groups->addGroupObserver(2, session.ownerType, session.pin, m_groupObserver, false);
}

// Removes the observer under the customer it was added for. The pointer is cleared even when the
// user service is gone.
void ReceptionChatPanelWidget::Private::removeUserObserver()
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (users && m_userObserver)
        users->removeUserObserver(m_userObserverKeys.appID, m_userObserverKeys.pin, m_userObserver);
    m_userObserver = nullptr;
}

void ReceptionChatPanelWidget::Private::addUserInfoObserver()
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    removeUserObserver();
    const QSessionInfo& session = m_currentSession;
    if (session.sessionType != QSessionInfo::TypeConsultation || session.pin.isEmpty() || session.appID.isEmpty())
        return;
    m_userObserver = new QUserObserver;
    m_userObserver->userInfoChanged = guarded([this](const QUserInfo& user) { refreshUserInfo(user); });
    m_userObserverKeys = session;
    // The returned user only fills the name fields, for later calls such as refreshSid. The head
    // is updated by refreshUserInfo when the observer reports.
    const std::shared_ptr<QUserInfo> cached = users->addUserObserver(session.appID, session.pin, m_userObserver,
                                                                      true, true);
    if (cached) {
        m_customerUserName = cached->userName;
        m_customerMaskPin = cached->maskedPin;
        if (session.appID == chatpanel::kBotApp)
            m_botCustomerName = cached->nickname;
    }
}

void ReceptionChatPanelWidget::Private::removeCustomerInfoObserver()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter || !m_customerObserver)
        return;
    // Under the customer it was registered for, which a switch has already replaced.
    waiter->removeCustomerObserver(m_customerObserverKeys.appID, m_customerObserverKeys.pin, m_customerObserver);
    m_customerObserver = nullptr;
    m_customerObserverKeys = QSessionInfo();
    // Resets the blacklist state in the head, so the previous customer's does not remain until the
    // next one's report. It is skipped when no observer was registered.
    m_head->updateCustomerInfo(0);
}

void ReceptionChatPanelWidget::Private::addCustomerInfoObserver()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    const QSessionInfo& session = m_currentSession;
    if (!waiter || session.sessionType != QSessionInfo::TypeConsultation || session.pin.isEmpty()
        || session.appID.isEmpty())
        return;
    auto* observer = new QCustomerObserver;
    observer->key = session.venderID;
    observer->tagKey = m_sid;
    observer->onCustomerChanged = guarded([this](const QCustomerInfo& info) {
        if (isCurrentCustomer(info.appID, info.pin))
            m_head->updateCustomerInfo(info.blacklist);
    });
    const QString sessionId = session.sessionID;
    observer->onTagsChanged = guarded([this, sessionId](const QString&, const QString&,
                                                        const QVector<QCustomerBizTag>& tags) {
        if (isCurrentSession(sessionId))
            m_head->setCustomerBizTags(tags);
    });
    m_customerObserver = observer;
    m_customerObserverKeys = session;
    // The stored sid is the one the observer was registered with, which can differ from the
    // session's own. refreshSid compares against it to decide whether to register again.
    m_customerObserverKeys.sid = m_sid;
    waiter->addCustomerObserver(session.appID, session.pin, observer, false);
}

// Replaces the previous consultation's observer; a group chat or an empty pin only removes it. The
// reports fan out to the refresh methods below.
void ReceptionChatPanelWidget::Private::addConsultParamObserver(const QSessionInfo& session)
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    if (m_consultObserver) {
        waiter->removeConsultObserver(m_consultObserver);
        m_consultObserver = nullptr;
    }
    if (session.sessionType != QSessionInfo::TypeConsultation || session.pin.isEmpty())
        return;
    // Captured by the callbacks so that a late report for an earlier consultation fails the
    // current-session check. The to-do and count reports carry no such ID and are matched by
    // vender and customer instead.
    const QString id = m_currentSession.sessionID;
    auto* observer = new ConsultParamObserver;
    observer->onConsultEntrance
        = guarded([this, id](const QString& entry, const QString& extra) { refreshEntry(id, entry, extra); });
    observer->onProductInfo = guarded([this, id](const QString& inspectSkuId, const QString& productId,
                                                 const QString& name, const QString& url, const QString& imagePath,
                                                 const QString& price, const std::vector<std::string>& tags) {
        refreshPid(id, inspectSkuId, productId, name, url, imagePath, price, tags);
    });
    observer->onVenderInfo = guarded([this, id](const QString& venderId, const QString& venderText,
                                                const QString& sid) { refreshSid(id, venderId, venderText, sid); });
    observer->onConsultValue = guarded([this, id](const QString& summary) {
        if (isCurrentSession(id))
            m_pluginResponse->UpdateSessionItemSummary(m_chatId, summary);
    });
    observer->onTodoTaskChanged = guarded([this](const QTodoTask& task) { refreshTodo(task); });
    observer->onConsultParams = guarded([this](const QString& venderId, const QString& app, const QString& pin,
                                               const QString& count) { refreshIncomingCtn(venderId, app, pin, count); });
    m_consultObserver = observer;
    waiter->addConsultObserver(session.venderID, session.appID, session.pin, observer,
                               guarded([this, id](const std::string& params, const std::string& value) {
                                   if (isCurrentSession(id))
                                       m_pluginResponse->ChangeSessionItem(m_chatId, params, value);
                               }));
}

// --- Reports ----------------------------------------------------------------------------------

void ReceptionChatPanelWidget::Private::refreshSessionInfo(const QSessionInfo& session)
{
    if (!isCurrentSession(session.sessionID))
        return;
    // The head is told only of a real change, and the new mark is stored so that the next
    // identical report is ignored.
    if (session.mark != m_currentSession.mark) {
        m_currentSession.mark = session.mark;
        m_head->updateSession(session.mark);
    }
    if (session.sessionType == QSessionInfo::TypeConsultation)
        m_head->showSessionTags(session.tags);
}

void ReceptionChatPanelWidget::Private::refreshUserInfo(const QUserInfo& user)
{
    if (!isCurrentCustomer(user.app, user.pin))
        return;
    // The namecard wins over the nickname: an empty namecard with the nickname "Blue" gives
    // "Blue".
    const QString name = user.namecard.isEmpty() ? user.nickname : user.namecard;
    // Must be asked before updateSessionName below gives the head the new name, or there would be
    // no old name left to compare with.
    const bool nameChanged = m_head->sessionNameChanged(name, user.maskedPin);
    // A customer of the designer shop carries no app icon of its own: the shop's stands in.
    const QString icon
        = user.appIcon.isEmpty() ? MessageUtil::designerChatIcon(m_currentSession.venderID) : user.appIcon;
    m_customerUserName = user.userName;
    m_customerMaskPin = user.maskedPin;
    if (user.app == chatpanel::kBotApp)
        m_botCustomerName = name;
    m_head->updateSessionName(user.app, name, user.avatar, user.maskedPin, user.status, user.userName, user.shopName,
                              icon);
    // The page is left alone only when the name is unchanged and the report has no user name. A
    // report with a user name is passed on even if nothing else changed.
    if (!nameChanged && user.userName.isEmpty())
        return;
    // The consultation's sid, as every other record of the customer carries: the page keeps
    // the last one it was given, and its to-do and tags need the sid.
    updateCustomerUser(user.app, user.pin, name, user.maskedPin, m_sid, user.userName);
    if (!m_historyChatId.empty() && !user.maskedPin.isEmpty() && m_historyResponse)
        m_historyResponse->HistoryFrameUpdateUser("customer", 0, chatpanel::utf8(m_currentSession.pin),
                                                  chatpanel::utf8(m_currentSession.appID), chatpanel::utf8(m_currentSession.pin),
                                                  chatpanel::utf8(user.maskedPin));
}

// Reports are matched by pin, so a late one for a group already left is ignored. The identity
// argument is not used.
void ReceptionChatPanelWidget::Private::refreshGroupInfo(int, const QGroupInfo& group)
{
    if (m_currentSession.sessionType != 2 || m_currentSession.pin != group.pin)
        return;
    m_head->updateSessionName(m_currentSession.appID, group.nickname, group.avatar, QString(), 1, QString(), QString(),
                              QString());
    m_area->showGroupNotice(group.flag, group.notice);
}

// Spreads a consultation's sid to everything that keeps a copy of it, then registers the customer
// observer again if it was added under another sid.
void ReceptionChatPanelWidget::Private::refreshSid(const QString& sessionId, const QString& venderId,
                                                   const QString& venderText, const QString& sid)
{
    if (!isCurrentSession(sessionId))
        return;
    m_sid = sid;
    m_currentSession.sid = sid;
    m_editBox->setSid(sid);
    m_area->updateSid(sid);
    m_head->setVenderIdInfo(venderId, venderText, sid);
    m_pluginResponse->UpdateSessionItemSid(m_chatId, venderId, sid);
    updateCustomerUser(m_currentSession.appID, m_currentSession.pin, customerDisplayName(), m_customerMaskPin, sid,
                       m_customerUserName);
    // A switch registers the observer with an empty sid. A first report of "s1" differs, so the
    // observer is replaced; a second "s1" matches the stored sid and stops here. An empty sid does
    // not replace it.
    if (!m_customerObserver || sid.isEmpty() || sid == m_customerObserverKeys.sid)
        return;
    // Has to come before addCustomerInfoObserver, which uses this vender as the observer's key.
    // The removal is not affected, since it works from the saved keys.
    if (!venderId.isEmpty())
        m_currentSession.venderID = venderId;
    removeCustomerInfoObserver();
    addCustomerInfoObserver();
}

void ReceptionChatPanelWidget::Private::refreshEntry(const QString& sessionId, const QString& entry,
                                                     const QString& extra)
{
    if (!isCurrentSession(sessionId))
        return;
    Json::Value parsed;
    QString keyword;
    // Text that does not parse, or is not an object, leaves the keyword empty, and the entry is
    // still shown. For example, {"searchKeyword":"lamp"} gives "lamp", while [] gives an empty
    // keyword.
    if (JSONUtils::parseJSON(chatpanel::utf8(extra), parsed) && parsed.isObject())
        keyword = QString::fromStdString(JSONUtils::optString("searchKeyword", parsed));
    m_head->setEntryInfo(entry, keyword);
}

// The strings called first to fourth arrive as name, URL, image path and price, in the order
// onProductInfo reports them. The inspected SKU goes only to the plugins; the area and the head
// work with productId.
void ReceptionChatPanelWidget::Private::refreshPid(const QString& sessionId, const QString& inspectSkuId,
                                                   const QString& productId, const QString& first,
                                                   const QString& second, const QString& third, const QString& fourth,
                                                   const std::vector<std::string>& tags)
{
    if (!isCurrentSession(sessionId))
        return;
    m_area->SetProductInfo(productId, first, second, third, fourth, tags);
    m_pluginResponse->UpdateSessionItemPid(m_chatId, productId, inspectSkuId);
    m_head->setBizTagSkuId(productId);
}

void ReceptionChatPanelWidget::Private::refreshIncomingCtn(const QString& venderId, const QString& app,
                                                           const QString& pin, const QString& count)
{
    // The vender is checked as well as the customer, because the same customer may also be
    // consulting another vender.
    if (venderId == m_currentSession.venderID && isCurrentCustomer(app, pin))
        m_head->showIncomingCtn(count);
}

void ReceptionChatPanelWidget::Private::refreshTodo(const QTodoTask& task)
{
    if (task.venderId != m_currentSession.venderID || !isCurrentCustomer(task.cApp, task.cPin))
        return;
    // The area takes in the task first, and what it returns sets the status in the head, so the
    // two calls cannot be swapped.
    m_head->changeTodoStatus(m_area->refreshTodo(task));
}

} // namespace vorq
