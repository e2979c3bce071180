/*
 * Carries what the dialog page asks to the chat service, for one conversation at a time. The
 * constructor ties each page signal to a handler. A change of session runs open, which fills
 * m_kind, m_sessionId and m_chatId, and the other handlers do nothing while m_chatId is empty. The
 * chat service is looked up again for each request instead of being kept. Answers that come later
 * and use this object first check m_alive, and a history answer also checks that its conversation
 * is still the open one.
 */
#include "DialogChat.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/Types.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <json/value.h>

#include <memory>

namespace vorq {

namespace {

std::shared_ptr<ChatService> dialogChatService()
{
    // Null both without a core and when the core has no chat service, so callers test one result
    // for both cases.
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    return core ? core->chatService() : nullptr;
}

// What the page's type asks of the stored messages: 1 every message, 2 files, any
// other pictures and videos.
int dialogContentType(int pageType)
{
    // For example 1 becomes 0, 2 stays 2, and 0 or 7 becomes 1.
    return pageType == 1 ? 0 : pageType == 2 ? 2 : 1;
}

} // namespace

// Either callback may be empty: without savePath a download request is ignored, without
// revokeRefused a refusal is only logged.
DialogChat::DialogChat(SavePath savePath, RevokeRefused revokeRefused, QObject* parent)
    : QObject(parent)
    , m_savePath(std::move(savePath))
    , m_revokeRefused(std::move(revokeRefused))
    , m_alive(std::make_shared<bool>(true))
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    // Passing this as the context ends the connection with the object. The cast gives null for a
    // record of another type, and such a record is ignored.
    connect(business, &VORQCefBusiness::SigDialogChangeSession, this, [this](FrameRecordPtr record) {
        if (auto session = std::dynamic_pointer_cast<const DialogSessionMsg>(record))
            open(session->gid, session->pin, session->app);
    });
    connect(business, &VORQCefBusiness::SigDialogSendMsg, this, [this](FrameRecordPtr record) {
        auto message = std::dynamic_pointer_cast<const DialogSendMsg>(record);
        auto chat = dialogChatService();
        if (!message || !chat || m_chatId.empty())
            return;
        // The failure callback captures nothing, so it may run after this object is gone.
        chat->sendMessageByJson(m_chatId, message->quoteMsgId, message->parts, std::string(), std::string(),
                                [](int code) { LOG_WARN("dialog message not sent, " << code); });
    });
    connect(business, &VORQCefBusiness::SigDialogPullDownRefresh, this, [this](FrameRecordPtr record) {
        auto pull = std::dynamic_pointer_cast<const DialogPullMsg>(record);
        auto chat = dialogChatService();
        if (!pull || !chat || m_chatId.empty())
            return;
        // The request is queued for its answer only once the answer is known to belong to
        // the conversation still open: a slow answer for one the page left is dropped
        // whole, and never taken for the next request's.
        std::weak_ptr<bool> alive = m_alive;
        // The request is copied because the answer can arrive after this handler has returned, and
        // asked keeps the chat id of the moment of asking. Only weak copies of m_alive are handed
        // out, so the lock fails once this object is destroyed.
        auto answer = [this, alive, asked = m_chatId, request = *pull](const Json::Value& messages) {
            if (!alive.lock())
                return;
            if (m_chatId != asked) {
                LOG_INFO("dialog history answer dropped: its conversation is no longer open");
                return;
            }
            DialogResponse* page = VORQCefBusiness::Instance()->GetDialogResponse();
            page->SetHistoryPullMsgParam(&request);
            page->SendSearchMsgToHistory(messages);
        };
        // A keyword selects the search, which is bounded by MaxSearchResults and takes no notice
        // of the request's type, end time, count or direction. Otherwise those four steer the
        // query. The end time is widened before it is multiplied: 1700000000 becomes
        // 1700000000000, which 32 bits cannot hold.
        if (!pull->keyword.empty())
            chat->searchMessage(m_chatId, pull->keyword, MaxSearchResults, answer);
        else
            chat->queryMessages(m_chatId, m_kind, m_sessionId, dialogContentType(pull->type), u64(pull->endTime) * 1000,
                                pull->count, pull->desc != 0, answer);
    });
    connect(business, &VORQCefBusiness::SigDialogFilePath, this, [this](std::vector<std::string> ids) {
        if (auto chat = dialogChatService(); chat && !m_chatId.empty())
            chat->loadMessagesByMsgId(m_chatId, ids);
    });
    connect(business, &VORQCefBusiness::SigDialogRevokeMsg, this,
            [this](std::vector<std::string> ids, std::string revoker) { revoke(ids, revoker); });
    connect(business, &VORQCefBusiness::SigDialogDownloadFile, this, [this](FrameRecordPtr record) {
        auto download = std::dynamic_pointer_cast<const DialogDownloadMsg>(record);
        auto chat = dialogChatService();
        if (!download || !chat || m_chatId.empty() || !m_savePath)
            return;
        // The path is asked for after the checks, so nobody has to choose one for a request that
        // is ignored anyway. An empty answer starts no save.
        const std::string target = m_savePath(download->name);
        if (!target.empty())
            chat->fileSaveAs(m_chatId, download->id, target);
    });
}

// The listener is removed under the id of the last opened chat. m_alive is released after this
// body, and callbacks still waiting then find it expired.
DialogChat::~DialogChat()
{
    if (auto chat = dialogChatService(); chat && !m_chatId.empty())
        chat->removeChatListener(m_chatId);
}

void DialogChat::revoke(const std::vector<std::string>& ids, const std::string& revoker)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    auto chat = dialogChatService();
    if (!core || !chat || m_chatId.empty())
        return;
    // The agent's own revoke (the page names the agent, or nobody) must reach the server,
    // which marks the message when it agrees. Another account is a revoke made elsewhere
    // that the page reports: the stored message is marked revoked by it, nothing is sent.
    const std::string agent = core->currentUser().pin.toStdString();
    // Letter case does not count: for the agent "Shop1" both "shop1" and an empty revoker are the
    // agent's own revoke, while "shop2" is another account's.
    const bool own = revoker.empty() || TextUtils::tolower(revoker) == TextUtils::tolower(agent);
    std::weak_ptr<bool> alive = m_alive;
    for (const std::string& id : ids) {
        // An empty id is passed over and the rest of the list still goes through.
        if (id.empty())
            continue;
        if (!own) {
            chat->revokeUpdateMessage(m_kind, m_sessionId, id, revoker);
            continue;
        }
        chat->revokeMessage(m_chatId, id, [this, alive, id](int code, const std::string& text) {
            // Code 1 means the revoke was accepted. The lock is tested before any member is
            // touched, and the log gets the length of the text instead of the text.
            if (code == 1 || !alive.lock())
                return;
            LOG_WARN("dialog revoke of " << id << " refused, " << code << " " << text.size() << " characters");
            if (m_revokeRefused)
                m_revokeRefused(code, text);
        });
    }
}

// With neither a group id nor a pin the call returns early and the conversation already open stays
// as it is.
void DialogChat::open(const std::string& gid, const std::string& pin, const std::string& app)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    auto chat = dialogChatService();
    if (!core || !chat || !core->sessionService() || (gid.empty() && pin.empty()))
        return;
    QSessionInfo session;
    session.venderID = QString::fromStdString(core->getVenderId());
    // The group id wins when both are given: gid "g1" with pin "p1" opens group "g1" as type 2,
    // and only an empty gid opens "p1" as type 1.
    session.pin = QString::fromStdString(gid.empty() ? pin : gid);
    session.appID = QString::fromStdString(app);
    session.sessionType = gid.empty() ? 1 : 2;
    // The id is made from the record, so the fields above must be filled first.
    session.sessionID = core->sessionService()->makeSessionIDByInfo(session);
    m_kind = session.sessionType;
    m_sessionId = session.sessionID.toStdString();
    // The old chat id goes in, empty at the first opening, and the returned one replaces it. From
    // here on a pending history answer asked under a different id is dropped.
    m_chatId = chat->switchSession(m_chatId, session, false, VORQCefBusiness::Instance()->GetDialogResponse(), nullptr);
}

} // namespace vorq
