/*
 * Fills chats with older messages, from the server and from the local store. checkRoaming asks the
 * server by time or by mid, depending on the session type, and answers the request's id, or an
 * empty string when nothing is asked. Server answers are re-posted to the queue and handed to the
 * callback together with their request; nothing is stored here. localMessagesBefore and
 * pullDownMessages read pages from the store and keep the chat's shownMsgIds in step with what
 * they hand out.
 */
#include "vorq_business/chat/inner/ChatRoaming.h"

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/ILogicCallback.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

#include <algorithm>
#include <set>

namespace chat {
namespace {

// The page size asked of the server; gapRequest also stops at this many visible rows when it meets
// a repeated mid.
const int kRoamingCount = 25;
const int kLocalMidCount = 50;
// An unbroken local run with this many rows not removed needs no request to the server.
const int kEnoughVisible = 20;
// Limits the mids listed after a gap; the top of the run is added to them, so a request carries at
// most 26.
const size_t kMaxClientMids = 25;

} // namespace

ChatRoaming::ChatRoaming(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                         std::shared_ptr<ChatStorage> storage, ILogicCallback* callback)
    : m_queue(std::move(queue))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_callback(callback)
{
}

ChatRoaming::~ChatRoaming() = default;

// Tasks capture a bare pointer to this object, so the weak pointer goes along with each of them.
// Without a queue the task is dropped.
void ChatRoaming::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

// A chat opened asks the server for its history in the job that shows its first page: the
// request goes out after that job, so the page is not kept waiting for it. A job the queue's
// own job queues runs at once, inside it; a timer's job comes after it.
void ChatRoaming::sendAfterThisJob(std::function<void()> send)
{
    // Without a queue, or when the timer cannot be started (0), the request is sent at once rather
    // than lost. A timer that fires after this object is gone sends nothing.
    std::weak_ptr<ChatRoaming> weak = weak_from_this();
    if (!m_queue || m_queue->startTimer(0, [weak, send](u64) {
            if (weak.lock())
                send();
        }) == 0)
        send();
}

// Copies the session's identity, so the request stays valid after the session object changes. Each
// request gets a fresh requestId, which ties a later answer to the id checkRoaming gave out.
ChatRoaming::Request ChatRoaming::makeRequest(const LocalSessionModel& session, const std::string& chatId, int count)
{
    auto request = std::make_shared<ChatRoamingRequest>();
    request->sessionType = session.sessionType;
    request->sessionID = session.sessionID;
    request->sessionNumber = session.sessionNumber;
    request->venderID = session.venderID;
    request->ownerAppID = session.ownerAppID;
    request->ownerPin = session.ownerPin;
    request->chatId = chatId;
    request->requestId = TextUtils::UUID_String();
    request->count = count;
    return request;
}

// Type-4 sessions are asked by time, all others by mid. An empty answer means no request was made.
std::string ChatRoaming::checkRoaming(const std::shared_ptr<LocalSessionModel>& session, ChatContext* chat)
{
    if (!session || !chat || !m_network)
        return std::string();
    return session->sessionType == 4 ? roamByTime(*session, *chat) : roamByMids(*session, *chat);
}

// Consultations page through the server by time, one page of 25 every time.
std::string ChatRoaming::roamByTime(const LocalSessionModel& session, const ChatContext& chat)
{
    Request request = makeRequest(session, chat.chatId, kRoamingCount);
    request->startTimeStamp = chat.anchorTimestamp;
    std::weak_ptr<ChatRoaming> weak = weak_from_this();
    sendAfterThisJob([network = m_network, weak, request] {
        // On the chat module queue: only re-posted.
        network->queryHistoryMessages(request, [weak, request](int code, bool ended,
                                                               std::vector<ChatMessageModel>& messages) {
            if (auto self = weak.lock())
                self->runOnQueue([self = self.get(), request, code, ended, messages] {
                    if (self->m_callback)
                        self->m_callback->receivedRoamingMessages(request, code, ended, messages);
                });
        });
    });
    return request->requestId;
}

// Compares the mids stored locally with an unbroken sequence, and asks the server only when
// something seems to be lacking.
std::string ChatRoaming::roamByMids(const LocalSessionModel& session, const ChatContext& chat)
{
    std::vector<ChatMessageModel> pairs;
    const bool read = m_storage && m_storage->localMids(session.sessionNumber, chat.oldestMid, kLocalMidCount, pairs);
    Request request;
    // When the store cannot be read or has no rows there, a plain page from the chat's oldestMid
    // is requested, with no list of local mids.
    if (read && !pairs.empty()) {
        request = gapRequest(session, chat.chatId, pairs);
    } else {
        request = makeRequest(session, chat.chatId, kRoamingCount);
        request->startMid = chat.oldestMid;
    }
    // gapRequest found enough messages stored locally.
    if (!request)
        return std::string();
    std::weak_ptr<ChatRoaming> weak = weak_from_this();
    sendAfterThisJob([network = m_network, weak, request] {
        network->pullMessages(request, [weak, request](int code, bool ended, std::vector<ChatMessageModel>& messages) {
            if (auto self = weak.lock())
                self->runOnQueue([self = self.get(), request, code, ended, messages] {
                    if (self->m_callback)
                        self->m_callback->receivedRoamingMessages(request, code, ended, messages);
                });
        });
    });
    return request->requestId;
}

// Expects the pairs from the highest mid down. For 100, 99, 98, 95, 94 the unbroken run ends at
// 98, so the request starts at 98 and lists 98, 95 and 94 as mids held here. The answer is null
// when there is no gap and at least 20 rows are visible: 50 unbroken rows with 22 visible ask
// nothing, with 12 visible they do.
ChatRoaming::Request ChatRoaming::gapRequest(const LocalSessionModel& session, const std::string& chatId,
                                             const std::vector<ChatMessageModel>& pairs)
{
    u64 previous = 0;
    u64 top = 0; // the lowest mid of the unbroken run from the newest
    int visible = 0;
    bool gap = false;
    std::vector<u64> mids;
    for (const ChatMessageModel& pair : pairs) {
        // Removed rows fill their place in the sequence but give the agent nothing to see, so only
        // the others count as visible.
        if (pair.isRemoved == 0)
            ++visible;
        if (previous == 0 || pair.mid + 1 == previous) {
            previous = top = pair.mid;
            continue;
        }
        if (!gap && pair.mid >= previous) { // the same mid, once removed and once not
            if (visible >= kRoamingCount)
                break;
            continue;
        }
        // previous stays at the end of the run from here on, so every lower mid lands in the list,
        // even where the rows below the gap follow each other closely.
        gap = true;
        mids.push_back(pair.mid);
        if (mids.size() >= kMaxClientMids)
            break;
    }
    if (top != 0)
        mids.insert(mids.begin(), top);
    if (!gap && visible >= kEnoughVisible)
        return nullptr;
    Request request = makeRequest(session, chatId, kRoamingCount);
    request->startMid = top;
    request->clientMids = std::move(mids);
    return request;
}

// Asks for one message only, for sessions other than type 4. Unlike the history requests, a
// failure or an empty answer does not reach the callback.
void ChatRoaming::pullLatest(const LocalSessionModel& session)
{
    if (!m_network || session.sessionType == 4)
        return;
    Request request = makeRequest(session, std::string(), 1);
    std::weak_ptr<ChatRoaming> weak = weak_from_this();
    m_network->pullMessages(request, [weak, request](int code, bool ended, std::vector<ChatMessageModel>& messages) {
        if (code != 1 || messages.empty())
            return;
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), request, code, ended, messages] {
                if (self->m_callback)
                    self->m_callback->receivedRoamingMessages(request, code, ended, messages);
            });
    });
}

// True means that nothing was missing or that the query went out, not that the messages arrived.
// They come later through receivedChatMessages; a code other than 1 brings no callback.
bool ChatRoaming::queryMissingMessages(const LocalSessionModel& session, const Json::Value& quotes)
{
    if (!quotes.isArray() || quotes.empty())
        return true;
    if (!m_network)
        return false;
    Request request = makeRequest(session, std::string(), kRoamingCount);
    std::weak_ptr<ChatRoaming> weak = weak_from_this();
    m_network->queryQuoteMessages(request, quotes, [weak, request](int code, std::vector<ChatMessageModel>& messages) {
        if (code != 1)
            return;
        if (auto self = weak.lock())
            self->runOnQueue([self = self.get(), request, messages] {
                if (self->m_callback)
                    self->m_callback->receivedChatMessages(request, messages);
            });
    });
    return true;
}

// Reads the newest page of the session and makes it the chat's shown page. True means the store
// could be read: with onlyIfNew, out stays untouched when the page is empty or holds nothing new.
bool ChatRoaming::localMessagesBefore(ChatContext* chat, std::vector<ChatMessageModel>& out, bool onlyIfNew, int count)
{
    if (!chat || !m_storage)
        return false;
    const std::set<std::string> shown(chat->shownMsgIds.begin(), chat->shownMsgIds.end());
    // At least as many rows as are shown now, so showing the page again does not shrink it.
    const int limit = std::max(count, static_cast<int>(shown.size()));
    std::vector<ChatMessageModel> page;
    if (!m_storage->messagesBefore(chat->sessionNumber, 0, limit, page))
        return false;
    // Shown again because newer rows were stored meanwhile: the page keeps the rows it
    // showed besides them, or its oldest rows would go from the agent's view.
    const auto fresh = onlyIfNew ? std::count_if(page.begin(), page.end(),
                                                 [&](const ChatMessageModel& m) { return shown.count(m.msgID) == 0; })
                                 : 0;
    // With count 20, 30 rows shown and 4 new ones in the page of 30, 34 rows are needed and the
    // page is read again. With 10 shown and 3 new, 13 fit into the 20 already read.
    const int needed = static_cast<int>(shown.size()) + static_cast<int>(fresh);
    if (static_cast<int>(page.size()) == limit && needed > limit) {
        page.clear();
        if (!m_storage->messagesBefore(chat->sessionNumber, 0, needed, page))
            return false;
    }
    if (onlyIfNew) {
        // With nothing shown yet the page always counts as new.
        const bool allShown = !shown.empty() && std::all_of(page.begin(), page.end(), [&](const ChatMessageModel& m) {
            return shown.count(m.msgID) != 0;
        });
        if (page.empty() || allShown)
            return true;
    }
    // The page replaces the shown ids instead of adding to them. Walking it backwards puts the
    // oldest row first, in both lists.
    chat->shownMsgIds.clear();
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
        chat->shownMsgIds.push_back(it->msgID);
        out.push_back(*it);
    }
    return true;
}

// Adds up to count older rows before the chat's anchorTimestamp, which is read here but not moved.
bool ChatRoaming::pullDownMessages(ChatContext* chat, std::vector<ChatMessageModel>& out, int count)
{
    if (!chat || !m_storage)
        return false;
    std::vector<ChatMessageModel> page;
    // Five rows more than wanted make up for some already shown: with count 20 and 3 of the 25
    // shown, 20 of the other 22 are taken.
    if (!m_storage->messagesBefore(chat->sessionNumber, chat->anchorTimestamp, count + 5, page))
        return false;
    std::set<std::string> shown(chat->shownMsgIds.begin(), chat->shownMsgIds.end());
    std::vector<ChatMessageModel> taken;
    for (const ChatMessageModel& message : page) {
        // Checked before the id is recorded, so a row left out is not marked as shown and can come
        // with a later page.
        if (static_cast<int>(taken.size()) >= count)
            break;
        // Leaves out rows shown earlier as well as an id met twice in this page.
        if (!shown.insert(message.msgID).second)
            continue;
        chat->shownMsgIds.push_back(message.msgID);
        taken.push_back(message);
    }
    out.insert(out.end(), taken.rbegin(), taken.rend());
    return true;
}

} // namespace chat
