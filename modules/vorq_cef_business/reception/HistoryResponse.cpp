#include "HistoryResponse.h"

#include "ReceptBodies.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cef_business/inner/FramePush.h"

#include <algorithm>

namespace vorq {

using frames::kHistoryFrame;

HistoryResponse::HistoryResponse()
    : m_clock(&TimeCorrector::tickCount)
{
}

HistoryResponse::~HistoryResponse() = default;

void HistoryResponse::send(CReceptMsg& msg)
{
    frames::pushToFrame("SendToHistoryFrameMsg", kHistoryFrame, msg.TakeJson());
}

Json::Value HistoryResponse::withSessionType(Json::Value body) const
{
    body["sessionType"] = m_sessionType;
    return body;
}

void HistoryResponse::firstPageMessages(const Json::Value& messages, const Json::Value& atUser, bool flag)
{
    frames::trace("firstPageMessages");
    HistoryFrameCleanMsg();
    FirstPageMsgToRecept(messages, atUser, flag ? 1 : 0);
}

void HistoryResponse::scrollToMessage(const std::string& msgID, unsigned long long timeStamp,
                                      const std::string& searchKey)
{
    frames::trace("scrollToMessage");
    GoToMsgToHistory(msgID, timeStamp, searchKey);
}

void HistoryResponse::pullDownMessages(const Json::Value& messages, bool)
{
    frames::trace("pullDownMessages");
    PutHistoryPullMsg(messages);
}

void HistoryResponse::appendNewMessages(const chat::PageMessages& messages, int flag)
{
    frames::trace("appendNewMessages");
    AddMsgToHistory(messages, flag);
}

void HistoryResponse::statusChangeWithMessages(const Json::Value& messages)
{
    frames::trace("statusChangeWithMessages");
    UpdateMsgInHistory(messages);
}

void HistoryResponse::revokedMessage(const Json::Value& messages)
{
    frames::trace("revokedMessage");
    UpdateMsgInHistory(messages);
}

void HistoryResponse::keytypingMessage()
{
    frames::trace("keytypingMessage");
}

void HistoryResponse::sendersAvatarPath(const Json::Value& paths)
{
    Json::Value body(Json::objectValue);
    body["paths"] = paths;
    CReceptMsg msg = CReceptMsg::NewPush("sender_avatars", kHistoryFrame, withSessionType(std::move(body)));
    send(msg);
}

void HistoryResponse::AddMsgToHistory(const chat::PageMessages& messages, int flag)
{
    Json::Value body(Json::objectValue);
    body["flag"] = flag;
    CReceptMsg msg = CReceptMsg::NewPush("add_msg", kHistoryFrame, withSessionType(std::move(body)));
    frames::pushMessagesToFrame("SendToHistoryFrameMsg", kHistoryFrame, msg.TakeJson(), messages);
}

void HistoryResponse::FirstPageMsgToRecept(const Json::Value& messages, const Json::Value& atUser, int flag)
{
    Json::Value body(Json::objectValue);
    body["flag"] = flag;
    body["atUser"] = atUser;
    body["messages"] = messages;
    CReceptMsg msg = CReceptMsg::NewPush("first_page_msg", kHistoryFrame, withSessionType(std::move(body)));
    send(msg);
}

void HistoryResponse::GoToMsgToHistory(const std::string& msgID, unsigned long long timeStamp,
                                       const std::string& searchKey)
{
    Json::Value body(Json::objectValue);
    body["msgID"] = msgID;
    body["searchKey"] = searchKey;
    body["timeStamp"] = Json::UInt64(timeStamp);
    CReceptMsg msg = CReceptMsg::NewPush("goto_message", kHistoryFrame, std::move(body));
    send(msg);
}

void HistoryResponse::HistoryChangeSession(const std::string& sessionId, const std::string& pin,
                                           const std::string& app, const std::string& gid)
{
    Json::Value body(Json::objectValue);
    body["sessionId"] = sessionId;
    body["pin"] = pin;
    body["app"] = app;
    body["gid"] = gid;
    CReceptMsg msg = CReceptMsg::NewPush("change_session", kHistoryFrame, withSessionType(std::move(body)));
    send(msg);
}

void HistoryResponse::HistoryFrameCleanMsg()
{
    CReceptMsg msg = CReceptMsg::NewPush("clean_msg", kHistoryFrame, Json::Value());
    send(msg);
}

void HistoryResponse::HistoryFrameUpdateCommonParam(const std::string& localEmojiPath, const std::string& imageMulti,
                                                    int dpiValue)
{
    Json::Value common(Json::objectValue);
    common["localEmojiPath"] = localEmojiPath;
    common["imageMulti"] = imageMulti;
    common["dpiValue"] = dpiValue;
    Json::Value body(Json::objectValue);
    body["common"] = std::move(common);
    CReceptMsg msg = CReceptMsg::NewPush("update_user", kHistoryFrame, std::move(body));
    send(msg);
}

void HistoryResponse::HistoryFrameUpdateFontParam(int fontSize, bool fontBold, const std::string& fontZaved,
                                                  const std::string& fontCustomerZaved,
                                                  const std::string& fontWaiterZaved)
{
    CReceptMsg msg = CReceptMsg::NewPush("update_user", kHistoryFrame,
                                         frames::fontBody(fontSize, fontBold, fontZaved, fontCustomerZaved, fontWaiterZaved));
    send(msg);
}

void HistoryResponse::HistoryFrameUpdateUser(const std::string& key, int mallType, const std::string& pin,
                                             const std::string& app, const std::string& name,
                                             const std::string& maskPin)
{
    Json::Value user(Json::objectValue);
    user["pin"] = pin;
    user["app"] = app;
    user["name"] = name;
    user["maskPin"] = maskPin;
    if (key == "waiter")
        user["mallType"] = mallType;
    Json::Value body(Json::objectValue);
    body[key] = std::move(user);
    CReceptMsg msg = CReceptMsg::NewPush("update_user", kHistoryFrame, std::move(body));
    send(msg);
}

void HistoryResponse::PutHistoryPullMsg(const Json::Value& messages)
{
    Json::Value body = withSessionType(frames::pullBody(m_pullMsg, messages));
    body["type"] = m_pullMsg.type;
    CReceptMsg msg = CReceptMsg::NewPush("pull_msg", kHistoryFrame, std::move(body));
    msg.SetId(m_pullMsg.id);
    send(msg);
}

void HistoryResponse::PutHistoryPullMsg(const ReceptPullMsg* pull, const std::vector<std::string>& messages)
{
    if (!pull)
        return;
    Json::Value list(Json::arrayValue);
    for (const std::string& text : messages) {
        Json::Value message;
        JSONUtils::parseJSON(text, message);
        list.append(std::move(message));
    }
    CReceptMsg msg = CReceptMsg::NewPush("pull_msg", kHistoryFrame, withSessionType(frames::pullBody(*pull, list)));
    msg.SetId(pull->id);
    send(msg);
}

void HistoryResponse::SendSearchMsgToHistory(const Json::Value& messages)
{
    Json::Value body(Json::objectValue);
    body["messages"] = messages;
    CReceptMsg msg = CReceptMsg::NewPush("search_msg", kHistoryFrame, withSessionType(std::move(body)));
    send(msg);
}

void HistoryResponse::UpdateMsgInHistory(const Json::Value& messages)
{
    CReceptMsg msg =
        CReceptMsg::NewPush("update_msg", kHistoryFrame, withSessionType(frames::updateBody(messages, m_downloadMsg)));
    send(msg);
}

void HistoryResponse::UpdateMsgInHistory(const std::string& message, const std::string& localUrl,
                                         const std::string& progress)
{
    CReceptMsg msg = CReceptMsg::NewPush("update_msg", kHistoryFrame,
                                         withSessionType(frames::oneMessageBody(message, localUrl, progress)));
    send(msg);
}

void HistoryResponse::SetHistoryPullMsgParam(const ReceptPullMsg* msg)
{
    if (msg)
        m_pullMsg = *msg;
}

void HistoryResponse::historyStoreContext(const std::string& sessionId, const std::string& tab,
                                          const std::string& msgId, uint64_t msgTime)
{
    LOG_WARN("history store " << LogMask::text(sessionId) << "," << LogMask::text(tab) << "," << LogMask::text(msgId)
                              << "," << msgTime);
    if (sessionId.empty())
        return;
    std::shared_ptr<HistoryPageContext> entry;
    auto found = std::find_if(m_contexts.begin(), m_contexts.end(),
                              [&](const std::shared_ptr<HistoryPageContext>& context) { return context->sessionId == sessionId; });
    if (found != m_contexts.end()) {
        entry = *found;
        m_contexts.erase(found);
    }
    if (!tab.empty()) {
        if (!entry)
            entry = std::make_shared<HistoryPageContext>();
        entry->sessionId = sessionId;
        entry->tab = tab;
        entry->msgId = msgId;
        entry->msgTime = msgTime;
        entry->restoreTime = 0;
        m_contexts.push_back(entry);
        if (m_contexts.size() > MaxContexts)
            m_contexts.pop_front();
        return;
    }
    if (!entry)
        return;
    const uint64_t now = m_clock();
    // The page has not yet reached the restored message: what it reports is not where the agent was.
    if (entry->restoreTime != 0 && now - entry->restoreTime < RestoreGraceMs) {
        LOG_INFO("history_frame_webview goto message incomplete " << entry->restoreTime << ", " << now);
        entry->restoreTime = 0;
        LOG_INFO("history_frame_webview store " << LogMask::text(entry->sessionId) << "," << LogMask::text(entry->tab)
                                                << "," << LogMask::text(entry->msgId) << "," << entry->msgTime);
        m_contexts.push_back(entry);
    }
}

void HistoryResponse::requestHistoryContext(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    Json::Value body(Json::objectValue);
    body["sessionId"] = sessionId;
    CReceptMsg msg = CReceptMsg::NewPush("request_history_context", kHistoryFrame, std::move(body));
    send(msg);
}

bool HistoryResponse::restoreHistoryContext(const std::string& sessionId)
{
    auto found = std::find_if(m_contexts.begin(), m_contexts.end(),
                              [&](const std::shared_ptr<HistoryPageContext>& context) { return context->sessionId == sessionId; });
    if (found == m_contexts.end())
        return false;
    HistoryPageContext& entry = **found;
    if (entry.tab.empty()) {
        m_contexts.erase(found);
        return false;
    }
    entry.restoreTime = m_clock();
    Json::Value body(Json::objectValue);
    body["sessionId"] = entry.sessionId;
    body["tab"] = entry.tab;
    body["msgId"] = entry.msgId;
    body["msgTime"] = Json::UInt64(entry.msgTime);
    CReceptMsg msg = CReceptMsg::NewPush("restore_history_context", kHistoryFrame, std::move(body));
    send(msg);
    return true;
}

void HistoryResponse::clearHistoryContext()
{
    if (m_contexts.empty())
        return;
    LOG_INFO("history_frame_webview clearHistoryContext");
    m_contexts.clear();
}

} // namespace vorq
