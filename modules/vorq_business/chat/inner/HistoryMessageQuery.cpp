/*
 * Pages an open chat forward in time, with the context's anchorTimestamp as the shared cursor:
 * queryHistoryWithRange sets it to the range's start, server requests begin at it, and
 * loadNewerMessages moves it on as it hands out stored messages. A server page is only requested
 * here: the context keeps the request's id, and the messages come through the callback. The range
 * has to be set first, since the later pages read the anchor and the bounds from the context.
 */
#include "vorq_business/chat/inner/HistoryMessageQuery.h"

#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"

#include <set>

namespace chat {
namespace {

const int kServerPage = 20;
// Five more than are shown, so that rows already on screen don't shorten a page: with 25 read and
// 5 of them shown before, 20 new ones still remain.
const int kStoredPage = 25;
const size_t kShownPage = 20;

} // namespace

HistoryMessageQuery::HistoryMessageQuery(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                                         std::shared_ptr<ChatStorage> storage, ILogicCallback* callback)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_callback(callback)
{
}

HistoryMessageQuery::~HistoryMessageQuery() = default;

void HistoryMessageQuery::runOnQueue(std::function<void()> task)
{
    // Without a queue the task is dropped. The object has to be owned by a shared_ptr, or
    // weak_from_this is empty.
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void HistoryMessageQuery::queryHistoryWithRange(ChatContext* chat, u64 start, u64 end)
{
    if (!chat)
        return;
    // Reset comes before the range is written, so that it can't undo the new bounds and anchor.
    chat->reset();
    chat->rangeBegin = start;
    chat->rangeEnd = end;
    chat->anchorTimestamp = start;
    std::shared_ptr<LocalSessionModel> session = m_storage ? m_storage->sessionWithNumber(chat->sessionNumber) : nullptr;
    if (!session) {
        LOG_ERROR("exit loadFirstPage session is null");
        return;
    }
    chat->roamingRequestId = queryServerPage(*session, *chat);
    // Stays set after the return; pullMoreMessage asks for nothing while it is set, so two pages
    // are never requested from the same anchor at once.
    chat->isRoaming = !chat->roamingRequestId.empty();
}

void HistoryMessageQuery::pullMoreMessage(ChatContext* chat)
{
    if (!chat || !m_storage)
        return;
    std::shared_ptr<LocalSessionModel> session = m_storage->sessionWithNumber(chat->sessionNumber);
    if (!session)
        return;
    if (chat->isRoaming) {
        LOG_WARN("pullMoreMessage isRoaming");
        return;
    }
    LOG_DEBUG("roaming message " << LogMask::text(session->ownerPin));
    chat->roamingRequestId = queryServerPage(*session, *chat);
    chat->isRoaming = !chat->roamingRequestId.empty();
}

std::string HistoryMessageQuery::queryServerPage(const LocalSessionModel& session, const ChatContext& chat)
{
    std::shared_ptr<ChatRoamingRequest> request = ChatRoaming::makeRequest(session, chat.chatId, kServerPage);
    request->startTimeStamp = chat.anchorTimestamp;
    request->reverse = false;
    // Holds a bare this, so the network's answer calls it only after locking the weak pointer. The
    // request travels along to let the callback tell which query is answered.
    auto post = [this, request](int code, bool ended, std::vector<ChatMessageModel> messages) {
        runOnQueue([this, request, code, ended, messages] {
            if (m_callback)
                m_callback->receivedHistoryMessages(request, code, ended, messages);
        });
    };
    if (session.sessionType == 4 && m_network) {
        std::weak_ptr<HistoryMessageQuery> weak = weak_from_this();
        // On the chat module queue: only re-posted.
        m_network->queryHistoryMessages(request, [weak, post](int code, bool ended,
                                                              std::vector<ChatMessageModel>& messages) {
            if (auto self = weak.lock())
                post(code, ended, messages);
        });
    } else {
        // Other sessions have no server page, yet the callback still gets an answer: code 1, not
        // ended, no messages.
        post(1, false, {});
    }
    return request->requestId;
}

bool HistoryMessageQuery::loadNewerMessages(ChatContext* chat, std::vector<ChatMessageModel>& out)
{
    if (!chat || !m_storage)
        return false;
    std::vector<ChatMessageModel> page;
    if (!m_storage->messagesAfter(chat->sessionNumber, chat->anchorTimestamp, kStoredPage, page))
        return false;
    std::set<std::string> shown(chat->shownMsgIds.begin(), chat->shownMsgIds.end());
    size_t taken = 0;
    for (const ChatMessageModel& message : page) {
        if (taken >= kShownPage)
            break;
        if (shown.count(message.msgID) || message.timestamp < chat->rangeBegin || message.timestamp > chat->rangeEnd)
            continue;
        // Only messages handed out move the anchor, and never backwards: from 1000, messages at
        // 1005 and 1003 leave it at 1005. Rows beyond the twentieth are neither marked shown nor
        // counted, so they stay for the next call.
        if (message.timestamp > chat->anchorTimestamp)
            chat->anchorTimestamp = message.timestamp;
        shown.insert(message.msgID);
        chat->shownMsgIds.push_back(message.msgID);
        out.push_back(message);
        ++taken;
    }
    // True means that the storage was read, even if nothing was added; out is appended to, not
    // cleared.
    return true;
}

} // namespace chat
