/*
 * Connects the chat page in the embedded browser view to the core's chat, session, user and group
 * services. Requests from the page arrive as signals, go to the chat service for the open
 * conversation, and their answers return through the DialogResponse object. The session list
 * listener feeds the page's chat list, and the login observer drives the tip line above the page.
 * Service callbacks can outlive the panel, so those that touch it hold a weak reference to m_alive
 * and stop once it has expired. init() must run after construction, because the constructor
 * creates neither widgets nor connections.
 */
#include "BKChatPanelWidget.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/Types.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_media/MediaFile.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui/Announcements.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <json/value.h>

#include <algorithm>

namespace vorq {

namespace {

// The view is registered under this name in initUi() and cleared under it in the destructor, so
// both must use the same string.
const char kDialogView[] = "dialog_frame_webview";
const char kChatPackage[] = "chathtml";
// Set as the tip's link and compared whole in slotOpenOutSideUrl(), which then acts inside the
// application instead of opening a page.
const char kGotoOnline[] = "vorq://goto_online";
const int kTipHeight = 38;
const int kTipFontSize = 14;
// The two login states that show the tip; loginStateChanged() hides it for any other value.
const int kLoginLost = 0;
const int kLoginNotConnected = 3;
const int kPresenceOnline = 1;
const int kRefusalToastMs = 3000;
// A search answers at most this many messages.
const int kMaxSearchResults = 100;
// The session list of the agent's own chats.
const int kChatList = 5;

// What the page's type asks of the stored messages: 1 every message, 2 files, any
// other pictures and videos.
int dialogContentType(int pageType)
{
    return pageType == 1 ? 0 : pageType == 2 ? 2 : 1;
}

} // namespace

BKChatPanelWidget::BKChatPanelWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    m_chatService = fromCore<&VORQCore::chatService>();
}

// Takes back what init() and openConversation() registered, so that no service or browser map
// keeps pointing at this panel. Each step checks that there is something to undo, since init() may
// not have run, no chat may have been opened, or the core may already be gone.
BKChatPanelWidget::~BKChatPanelWidget()
{
    VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kDialogView), nullptr);
    if (m_chatService && !m_chatId.empty())
        m_chatService->removeChatListener(m_chatId);
    // Zero means the list listener was never added, as when the core had no session service in
    // addObservers().
    if (m_chatsToken) {
        if (const std::shared_ptr<SessionService> sessions = fromCore<&VORQCore::sessionService>())
            sessions->removeSessionListListener(kChatList, m_chatsToken);
    }
    if (m_loginObserver) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->loginService())
            core->loginService()->removeLoginObserver(m_loginObserver);
        m_loginObserver = nullptr;
    }
    // Expires the weak references held by pending callbacks before the members are destroyed. Left
    // to the automatic destruction, the flag would outlive members declared after it, such as the
    // name maps and the chat list.
    m_alive.reset();
}

// The order matters: initForDpi() uses the tip that initUi() creates, and the observers come last
// because their callbacks write to the tip and the page.
void BKChatPanelWidget::init()
{
    LOG_INFO("vorq::BKChatPanelWidget::init" << " enter");
    initUi();
    initForDpi();
    initConnectSignals();
    addObservers();
    LOG_INFO("vorq::BKChatPanelWidget::init" << " leave");
}

void BKChatPanelWidget::initUi()
{
    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setSpacing(0);
    m_pageLayout->setContentsMargins(DpiTool::scaleDefault(1), 0, DpiTool::scaleDefault(2), DpiTool::scaleDefault(2));

    m_offlineTip = new InfoTipWidget(this);
    m_offlineTip->needDisplay(false);
    m_offlineTip->setCloseVisible(true);
    m_offlineTip->setVisible(false);
    connect(m_offlineTip, &InfoTipWidget::linkActivated, this, &BKChatPanelWidget::slotOpenOutSideUrl);
    m_pageLayout->addWidget(m_offlineTip);

    m_webRow = new QHBoxLayout;
    m_webRow->setContentsMargins(0, 0, 0, 0);
    m_webRow->setSpacing(0);
    m_webWidget = VORQBrowser::Instance()->CreateBrowserInside(this, DialogPage);
    // Without a browser view the panel still works as a bare tip line: the row stays empty and
    // nothing is registered in the view map.
    if (m_webWidget) {
        const QString folder = UiUtils::getResourcesPath() + QStringLiteral("/jsfile/") + QLatin1String(kChatPackage);
        qDebug().noquote() << "bkchat url:" << folder + QStringLiteral("/index.html");
        // Only a package whose files the plug-in service verified loads.
        ReceptionChat::loadPackagedPage(m_webWidget, QLatin1String(kDialogView), kChatPackage, folder.toStdString(),
                                        QStringLiteral("index.html"), nullptr);
        m_webRow->addWidget(m_webWidget->GetWidget());
        VORQBrowser::Instance()->SetCefViewMap(QLatin1String(kDialogView), m_webWidget);
    }
    // The stretch of 1 gives the page the height that the tip leaves, and all of it while the tip
    // is hidden.
    m_pageLayout->addLayout(m_webRow, 1);
}

// Needs the tip from initUi(), so adjustForDpi() may be called only after init().
void BKChatPanelWidget::initForDpi()
{
    m_offlineTip->setFixedHeight(DpiTool::scaleDefault(kTipHeight));
}

void BKChatPanelWidget::adjustForDpi()
{
    initForDpi();
}

// Language changes are swallowed here, so the base class does not see them; other events go on to
// it.
void BKChatPanelWidget::changeEvent(QEvent* event)
{
    // The tip is translated at the next change of the login state.
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

// Connects the page's requests to the chat service. The signals come from a shared object, and
// passing this panel as the context makes Qt drop the connections when it is destroyed. Records
// arrive as a general type and are cast to the one expected, so a record of another type is
// ignored. Requests that need a conversation do nothing while m_chatId is empty.
void BKChatPanelWidget::initConnectSignals()
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    connect(business, &VORQCefBusiness::SigDialogChangeSession, this, [this](FrameRecordPtr record) {
        if (auto session = std::dynamic_pointer_cast<const DialogSessionMsg>(record))
            openConversation(session->gid, session->pin, session->app);
    });
    connect(business, &VORQCefBusiness::SigDialogSendMsg, this, [this](FrameRecordPtr record) {
        auto message = std::dynamic_pointer_cast<const DialogSendMsg>(record);
        if (!message || !m_chatService || m_chatId.empty())
            return;
        // A refusal is told as the input box tells it: the page would show it as sent.
        m_chatService->sendMessageByJson(m_chatId, message->quoteMsgId, message->parts, std::string(), std::string(),
                                         [this, alive = std::weak_ptr<WeakFlag>(m_alive)](int code) {
                                             LOG_WARN("dialog message not sent, " << code);
                                             if (!alive.expired())
                                                 Toast::show(Toast::Warning,
                                                             ReceptionEditBoxWidget::sendFailedText(code), this, false,
                                                             kRefusalToastMs);
                                         });
    });
    connect(business, &VORQCefBusiness::SigDialogPullDownRefresh, this, [this](FrameRecordPtr record) {
        auto pull = std::dynamic_pointer_cast<const DialogPullMsg>(record);
        if (!pull || !m_chatService || m_chatId.empty())
            return;
        // The request is queued for its answer only once the answer is known to belong to
        // the conversation still open: a slow answer for one the page left is dropped
        // whole, and never taken for the next request's.
        const std::weak_ptr<WeakFlag> alive = m_alive;
        // The chat id and the request are copied into the lambda, because m_chatId may change and
        // the signal's record may be gone by the time the answer comes.
        auto answer = [this, alive, asked = m_chatId, request = *pull](const Json::Value& messages) {
            if (alive.expired())
                return;
            if (m_chatId != asked) {
                LOG_INFO("dialog history answer dropped: its conversation is no longer open");
                return;
            }
            DialogResponse* page = VORQCefBusiness::Instance()->GetDialogResponse();
            page->SetHistoryPullMsgParam(&request);
            page->SendSearchMsgToHistory(messages);
            // The newest page started the chat afresh; its first page follows, with what
            // the server holds that this machine has not seen, and the chat is read.
            if (request.keyword.empty() && request.endTime == 0)
                m_chatService->loadFirstPage(asked, std::string(), 0, std::string());
        };
        // A keyword turns the pull into a search over the conversation, and its end time, count
        // and type are then not used. Without one, the end time is multiplied by 1000 for the
        // query, so 1700000000 becomes 1700000000000; the cast comes first so that the product is
        // computed as u64.
        if (!pull->keyword.empty())
            m_chatService->searchMessage(m_chatId, pull->keyword, kMaxSearchResults, answer);
        else
            m_chatService->queryMessages(m_chatId, m_kind, m_sessionId, dialogContentType(pull->type),
                                         u64(pull->endTime) * 1000, pull->count, pull->desc != 0, answer);
    });
    connect(business, &VORQCefBusiness::SigDialogFilePath, this, [this](std::vector<std::string> ids) {
        if (m_chatService && !m_chatId.empty())
            m_chatService->loadMessagesByMsgId(m_chatId, ids);
    });
    connect(business, &VORQCefBusiness::SigDialogRevokeMsg, this,
            [this](std::vector<std::string> ids, std::string revoker) { revoke(ids, revoker); });
    connect(business, &VORQCefBusiness::SigDialogDownloadFile, this, [this](FrameRecordPtr record) {
        auto download = std::dynamic_pointer_cast<const DialogDownloadMsg>(record);
        if (!download || !m_chatService || m_chatId.empty())
            return;
        // An empty path means the agent cancelled the dialog, and nothing is then requested.
        const std::string target = askSavePath(download->name);
        if (!target.empty())
            m_chatService->fileSaveAs(m_chatId, download->id, target);
    });
    connect(business, &VORQCefBusiness::SigDialogOpenAttachFile, this, &BKChatPanelWidget::slotDialogOpenAttachFile);
}

// Makes the given peer or group the open conversation. A group id wins over a pin: gid "g1" with
// pin "p1" opens group "g1" as type 2, while an empty gid opens "p1" as type 1. With both empty,
// or a service absent, the conversation already open stays.
void BKChatPanelWidget::openConversation(const std::string& gid, const std::string& pin, const std::string& app)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !m_chatService || !core->sessionService() || (gid.empty() && pin.empty()))
        return;
    QSessionInfo session;
    session.venderID = QString::fromStdString(core->getVenderId());
    session.pin = QString::fromStdString(gid.empty() ? pin : gid);
    session.appID = QString::fromStdString(app);
    session.sessionType = gid.empty() ? 1 : 2;
    session.sessionID = core->sessionService()->makeSessionIDByInfo(session);
    // Kept beside the chat id because queryMessages() and revokeUpdateMessage() are addressed by
    // session type and session id.
    m_kind = session.sessionType;
    m_sessionId = session.sessionID.toStdString();
    // Must be set before nameOf() and sendConversations() run below: a name that arrives is
    // compared with it, and the list puts it first when it is not stored yet.
    m_openSession = session;
    // The previous chat id goes in and the new one comes out, so the service can move the listener
    // from one conversation to the other. From here on, answers asked for the previous id no
    // longer match m_chatId and are dropped.
    m_chatId = m_chatService->switchSession(m_chatId, session, false, VORQCefBusiness::Instance()->GetDialogResponse(),
                                            nullptr);
    // The name may still be empty here; nameOf() then announces the conversation again once the
    // name arrives, if it is still open.
    Announcements::instance()->conversationOpened(nameOf(session), session.sessionType == 2);
    sendConversations();
}

// Rebuilds the whole list and replaces the page's copy. It runs when a conversation is opened,
// when the stored list changes and when a name arrives, so it must stay cheap to repeat.
void BKChatPanelWidget::sendConversations()
{
    DialogResponse* page = VORQCefBusiness::Instance()->GetDialogResponse();
    if (!page)
        return;
    // Works on a copy, so the open conversation added below never enters m_chats, which
    // tellNewMessages() uses as the earlier state.
    std::vector<QSessionInfo> shown = m_chats;
    const bool openListed = std::any_of(shown.begin(), shown.end(), [this](const QSessionInfo& chat) {
        return chat.sessionID == m_openSession.sessionID;
    });
    if (!m_openSession.sessionID.isEmpty() && !openListed)
        shown.insert(shown.begin(), m_openSession);
    Json::Value rows(Json::arrayValue);
    for (const QSessionInfo& chat : shown) {
        const bool group = chat.sessionType == 2;
        Json::Value row(Json::objectValue);
        // One of gid and pin is filled and the other left empty. openConversation() tells a group
        // from a peer in the same way, so the page can send a row's values back unchanged.
        row["gid"] = group ? chat.pin.toStdString() : std::string();
        row["pin"] = group ? std::string() : chat.pin.toStdString();
        row["app"] = group ? std::string() : chat.appID.toStdString();
        row["sessionId"] = chat.sessionID.toStdString();
        row["name"] = nameOf(chat).toStdString();
        const std::string last = chat.lastMsg.toStdString();
        row["lastMsg"] = (MessageUtil::atMeTag(last) + MessageUtil::messageSummary(last)).toStdString();
        row["time"] = Json::UInt64(chat.lastTimestamp);
        row["unread"] = chat.unreadCount;
        rows.append(row);
    }
    page->SetSessionList(rows);
}

// Compares the incoming list with m_chats, so it has to run before the listener replaces m_chats.
// The open conversation and the shielded ones are passed over.
void BKChatPanelWidget::tellNewMessages(const std::vector<QSessionInfo>& chats)
{
    // The first list is the day as the login finds it: nothing in it has just come.
    const bool first = !m_chatsListed;
    m_chatsListed = true;
    if (first || !m_chatService)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    for (const QSessionInfo& chat : chats) {
        if (chat.sessionID == m_openSession.sessionID || (chat.mark & QSessionInfo::MarkShield))
            continue;
        const auto before = std::find_if(m_chats.begin(), m_chats.end(),
                                         [&](const QSessionInfo& listed) { return listed.sessionID == chat.sessionID; });
        // A chat not listed before counts as having had 0 unread. Going from 2 to 3, or appearing
        // with 1, is announced; staying at 3 or dropping to 0 is not.
        if (chat.unreadCount <= (before == m_chats.end() ? 0 : before->unreadCount))
            continue;
        const QString name = nameOf(chat);
        // Falls back to the pin because the name may not have been answered yet, and the
        // announcement does not wait for it.
        const QString conversation = name.isEmpty() ? chat.pin : name;
        const bool group = chat.sessionType == 2;
        // Its newest stored message, as the page would show it.
        m_chatService->queryMessages(std::string(), chat.sessionType, chat.sessionID.toStdString(), 0, 0, 1, true,
                                     [alive, conversation, group](const Json::Value& page) {
                                         if (!alive.expired() && page.isArray() && !page.empty())
                                             Announcements::instance()->conversationWrote(conversation, group, page[0]);
                                     });
    }
}

// Returns the cached name, or an empty string while the request for it runs. A found name is
// stored under the session id and the list is sent again.
QString BKChatPanelWidget::nameOf(const QSessionInfo& session)
{
    const auto known = m_names.find(session.sessionID);
    if (known != m_names.end())
        return known->second;
    // The insert fails for an id already asked, which ends the call without a second request. This
    // matters because sendConversations() asks for each row's name whenever it runs, and each name
    // that arrives runs it again.
    if (!m_namesAsked.insert(session.sessionID).second)
        return QString();
    const std::weak_ptr<WeakFlag> alive = m_alive;
    auto named = [this, alive, id = session.sessionID](const QString& name) {
        // An empty name is not stored, so the map holds real names only and the chat keeps showing
        // none.
        if (alive.expired() || name.isEmpty())
            return;
        m_names[id] = name;
        // The agent may have moved to another chat since the request, so the announcement is
        // repeated only for the conversation open now.
        if (id == m_openSession.sessionID)
            Announcements::instance()->conversationOpened(name, m_openSession.sessionType == 2);
        sendConversations();
    };
    // Groups are looked up by owner type and id, peers by application and pin. Both answers end in
    // the same lambda, whichever service gave them.
    if (session.sessionType == 2) {
        if (auto groups = fromCore<&VORQCore::groupService>())
            groups->groupInfo(session.ownerType, session.pin.toStdString(),
                              [named](int, const QGroupInfo& group) { named(group.nickname); });
    } else if (auto users = fromCore<&VORQCore::userService>()) {
        users->queryUserBase(session.appID, session.pin, [named](const QUserInfo& user) { named(user.showName); });
    }
    return QString();
}

void BKChatPanelWidget::revoke(const std::vector<std::string>& ids, const std::string& revoker)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !m_chatService || m_chatId.empty())
        return;
    // The agent's own revoke (the page names the agent, or nobody) must reach the server,
    // which marks the message when it agrees. Another account is a revoke made elsewhere
    // that the page reports: the stored message is marked revoked by it, nothing is sent.
    const std::string agent = core->currentUser().pin.toStdString();
    // Compared without regard to case, so a page that names "Agent01" still matches the account
    // "agent01".
    const bool own = revoker.empty() || TextUtils::tolower(revoker) == TextUtils::tolower(agent);
    const std::weak_ptr<WeakFlag> alive = m_alive;
    for (const std::string& id : ids) {
        if (id.empty())
            continue;
        if (!own) {
            m_chatService->revokeUpdateMessage(m_kind, m_sessionId, id, revoker);
            continue;
        }
        m_chatService->revokeMessage(m_chatId, id, [this, alive, id](int code, const std::string& text) {
            // Code 1 is the server's agreement and needs nothing more here; any other code is
            // logged by the length of its text and shown to the agent.
            if (code == 1 || alive.expired())
                return;
            LOG_WARN("dialog revoke of " << LogMask::text(id) << " refused, " << code << " " << text.size()
                                         << " characters");
            showRevokeRefused(text);
        });
    }
}

void BKChatPanelWidget::addObservers()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const std::weak_ptr<WeakFlag> alive = m_alive;
    if (core && core->sessionService()) {
        m_chatsToken = core->sessionService()->addSessionListListener(
            kChatList, [this, alive](std::vector<QSessionInfo> chats, int, int) {
                if (alive.expired())
                    return;
                // The order is essential: once the new list is moved into m_chats, the earlier
                // unread counts are lost and no message would look new.
                tellNewMessages(chats);
                m_chats = std::move(chats);
                sendConversations();
            });
    }
    if (!core || !core->loginService())
        return;
    auto* observer = new QLoginObserver;
    observer->onLoginStateChanged = [this, alive](std::string pin, int state, int, std::string) {
        if (!alive.expired())
            loginStateChanged(pin, state);
    };
    // Kept so that the destructor can remove this same observer from the login service.
    m_loginObserver = observer;
    core->loginService()->addLoginObserver(observer);
}

// Starts from empty texts on each change, so a state other than the two handled clears the
// previous message and its link and hides the tip. The lost state shows a message without a link;
// the not connected state adds one that slotOpenOutSideUrl() turns into a request to go online.
void BKChatPanelWidget::loginStateChanged(const std::string& /*pin*/, int state)
{
    if (!m_offlineTip)
        return;
    QString text;
    QString link;
    QString linkText;
    if (state == kLoginLost) {
        text = tr("The current account is offline. Please check the network.");
    } else if (state == kLoginNotConnected) {
        text = tr("Unable to send and receive messages, May leave a message");
        link = QLatin1String(kGotoOnline);
        linkText = tr("Online");
    }
    m_offlineTip->setTextFontSize(kTipFontSize);
    m_offlineTip->setInfo(text, QStringLiteral("yellow"));
    m_offlineTip->setLinkUrl(link, linkText);
    m_offlineTip->needDisplay(!text.isEmpty());
    m_offlineTip->setVisible(!text.isEmpty());
}

void BKChatPanelWidget::slotOpenOutSideUrl(const QString& url)
{
    // The tip's own link is no web address, so it is handled here and must return before the
    // browser call.
    if (url == QLatin1String(kGotoOnline)) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->loginService())
            core->loginService()->switchPresence(kPresenceOnline, 0, nullptr);
        return;
    }
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

void BKChatPanelWidget::showRevokeRefused(const std::string& serverText)
{
    // The server's reason when it gives one (too old, not the agent's), shown as text.
    const QString text = serverText.empty() ? tr("revoke msg failed ") : QString::fromStdString(serverText);
    Toast::show(Toast::Error, text, this, false, kRefusalToastMs);
}

// The suggestion is reduced to a file name before the dialog sees it, so a name such as
// "a/b/report.txt" is offered as "report.txt" and can't choose the folder.
std::string BKChatPanelWidget::askSavePath(const std::string& suggestedName)
{
    // The page's name is the sender's: its last component only, "." and ".." replaced.
    const std::string name = FileUtils::safeFileName(FileUtils::fileName(suggestedName));
    return UiUtils::saveFilePath(QString::fromStdString(name), this).toStdString();
}

// Builds the list in reverse. For attachments a, b, c with b clicked, the files come out as c, b,
// a and the index is 1.
std::vector<media::MediaFile> BKChatPanelWidget::mediaList(const QVector<QAttachment>& attachments,
                                                           const QString& clickedId, int& clickedIndex)
{
    std::vector<media::MediaFile> files;
    clickedIndex = -1;
    for (auto it = attachments.crbegin(); it != attachments.crend(); ++it) {
        media::MediaFile file;
        file.type = it->contentType;
        file.id = it->msgID;
        file.url = it->extraStr0;
        file.localPath = it->localName;
        // The size is read before the file is added, so it equals the place the file is about to
        // take. The check for a negative index keeps the first match in the reversed order when
        // several attachments share the message id.
        if (clickedIndex < 0 && it->msgID == clickedId)
            clickedIndex = int(files.size());
        files.push_back(std::move(file));
    }
    return files;
}

// Shows the clicked picture among the conversation's other media where it can. Without a message
// id, the address alone is shown and no conversation needs to be open.
void BKChatPanelWidget::slotDialogOpenAttachFile(const QString& messageId, const QString& serverUrl, int /*type*/)
{
    if (messageId.isEmpty()) {
        media::MediaViewer::createViewer()->showViewer(serverUrl.toStdString());
        return;
    }
    if (!m_chatService || m_chatId.empty())
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    m_chatService->mediaMessages(
        m_chatId, messageId.toStdString(), false,
        [alive, messageId, serverUrl](int, QString, QVector<QAttachment> attachments) {
            if (alive.expired())
                return;
            int index = -1;
            const std::vector<media::MediaFile> files = mediaList(attachments, messageId, index);
            // Three cases in order of preference: the clicked message in its list, then the single
            // picture at the page's address, then the list from its first entry, which is the last
            // attachment. With no files and no address, no viewer opens.
            if (index >= 0) {
                media::MediaViewer::createViewer()->showViewer(files, index);
            } else if (!serverUrl.isEmpty()) {
                LOG_WARN("image message not found " << LogMask::text(messageId.toStdString()));
                media::MediaViewer::createViewer()->showViewer(serverUrl.toStdString());
            } else if (!files.empty()) {
                media::MediaViewer::createViewer()->showViewer(files, 0);
            }
        });
}

} // namespace vorq
