// The chat logic hub of one chat kind: components, open chats, user changes.
#include "vorq_business/chat/ChatLogicPrivate.h"

#include "vorq_business/chat/ModelConverter.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/HistoryMessageQuery.h"
#include "vorq_business/chat/inner/TranslateProcessor.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatDelegate.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <algorithm>

namespace chat {

namespace {

// Builds and tears down the working parts of one chat kind, keeps the registry of its open chats
// and moves everything to another user's database at login. The parts share one queue, one storage
// and one network object, and most of them call back into the hub through a raw pointer. Open
// chats sit in a flat list and in an index by session number, which are changed together and keep
// the same order. A login reaches changeCurrentUser, which opens the store and then runs the tasks
// whenStoreOpen has parked. Both quit and the destructor finish the queue before they touch the
// chats.
const u64 kImageFileLifetimeMs = 28800000; // 8 hours
const u64 kCacheLifetimeMs = 604800000;    // 7 days
// Sends held for a user store that has not opened yet: what an agent or a plug-in can
// start in the moment between a login and its switch of stores.
const std::size_t kMaxWaitingForStore = 256;

} // namespace

// The parts are built in order of need: queue, network and storage first, then the converter and
// processors that receive them. They get the raw this, because no shared pointer owns the hub
// until the constructor has returned and shared_from_this cannot work here.
ChatLogicPrivate::ChatLogicPrivate(int sessionType, std::shared_ptr<ChatNetwork> network,
                                   std::shared_ptr<CloudStorageService> cloud,
                                   std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate,
                                   ChatLogicSettings settings)
    : m_sessionType(sessionType)
    , m_delegate(delegate)
    , m_settings(settings)
{
    m_queue = std::make_shared<SerialQueue>("chat logic");
    // The parameter is empty after this move, so every part below must be given m_network.
    m_network = std::move(network);
    m_storage = std::make_shared<ChatStorage>();
    // Gives the storage the same queue the processors run on, before any of them can use it.
    m_storage->setWriteQueue(m_queue);
    m_cacheDirectory = std::make_shared<CacheDirectory>(sessionType);
    m_modelConverter = std::make_shared<ModelConverter>(serializer, m_cacheDirectory);
    m_chatProcessor = std::make_shared<ChatProcessor>(sessionType, m_queue, m_network, m_storage, delegate, this);
    m_attachmentProcessor = std::make_shared<AttachmentProcessor>(m_queue, m_network, m_storage, std::move(cloud),
                                                                  m_cacheDirectory, delegate, this,
                                                                  settings.videoCoverProgram);
    m_sendQueue = std::make_shared<ChatSendQueue>(m_queue, m_network, m_storage, delegate, this, serializer,
                                                  settings.send);
    m_roaming = std::make_shared<ChatRoaming>(m_queue, m_network, m_storage, this);
    m_historyQuery = std::make_shared<HistoryMessageQuery>(m_queue, m_network, m_storage, this);
    m_translateProcessor = std::make_shared<TranslateProcessor>(m_queue, m_network, m_storage, this);
    m_aiRecommendProcessor = std::make_shared<AiRecommendProcessor>(m_queue, m_network, m_storage, delegate, this);
}

ChatLogicPrivate::~ChatLogicPrivate()
{
    // A job of the queue (a send's answer, a page) may be running with this hub: its end
    // and the jobs queued before it run on a whole hub, nothing after. From a job of the
    // queue itself this waits for nothing.
    if (m_queue)
        m_queue->finish(nullptr);
    // The chats are owned through raw pointers, so they are deleted by hand, and only once the
    // queue has finished and no job can still be using one.
    for (ChatContext* context : m_chatContexts) {
        if (context->displayTimerId != 0)
            m_queue->stopTimer(context->displayTimerId); // a repeating timer would outlive us
        delete context;
    }
    m_chatContexts.clear();
    m_chatsBySessionNumber.clear();
    m_userPath.clear();
    m_scrollTargets.clear();
    // Released in the reverse order of construction: the users of storage and network go first,
    // those two last. The parts hold a raw pointer to this hub, so they are let go while its other
    // members still exist.
    m_aiRecommendProcessor.reset();
    m_translateProcessor.reset();
    m_historyQuery.reset();
    m_roaming.reset();
    m_sendQueue.reset();
    m_attachmentProcessor.reset();
    m_chatProcessor.reset();
    m_modelConverter.reset();
    m_cacheDirectory.reset();
    m_storage.reset();
    m_network.reset();
}

void ChatLogicPrivate::addChatContext(ChatContext* context)
{
    if (!context)
        return;
    LOG_DEBUG("addChatContext " << LogMask::text(context->chatId));
    // The context arrives with the ids its opener knew. The session made from them supplies the
    // number and the sessionID under which the chat is registered.
    Session session = m_chatProcessor->makeLocalSession(context->venderID, context->sessionType, context->sessionID,
                                                        context->ownerType, context->ownerAppID, context->ownerPin);
    if (!session) {
        LOG_ERROR("addChatContext failed, " << LogMask::text(context->sessionID) << ", "
                                            << LogMask::text(context->ownerAppID) << ", "
                                            << LogMask::text(context->ownerPin));
        delete context;
        return;
    }
    m_chatProcessor->removeDuplicates(session->sessionID, session->sessionNumber);
    // Both ids are overwritten before the chat is indexed: removeChatContext later finds the index
    // entry through context->sessionNumber, so that number must not change while the chat is
    // registered.
    context->sessionNumber = session->sessionNumber;
    context->sessionID = session->sessionID;
    std::vector<ChatContext*>& sameSession = m_chatsBySessionNumber[context->sessionNumber];
    // History views go to the back and other chats to the front, in both lists alike. With
    // reception chat A open, adding history view H and then reception chat B gives B, A, H, so a
    // lookup that takes the first match prefers the newest reception chat.
    if (context->isHistoryView) {
        m_chatContexts.push_back(context);
        sameSession.push_back(context);
    } else {
        m_chatContexts.insert(m_chatContexts.begin(), context);
        sameSession.insert(sameSession.begin(), context);
    }
    if (m_aiRecommendProcessor && m_sessionType == 4)
        m_aiRecommendProcessor->queryTrusteeshipMode(*session, context);
}

// An unknown chatId changes nothing. Otherwise the context leaves both the list and the index
// before it is deleted, so that no lookup can return a dangling pointer.
void ChatLogicPrivate::removeChatContext(const std::string& chatId)
{
    LOG_DEBUG("removeChatContext " << chatId);
    auto it = std::find_if(m_chatContexts.begin(), m_chatContexts.end(),
                           [&](const ChatContext* c) { return c->chatId == chatId; });
    if (it == m_chatContexts.end())
        return;
    ChatContext* context = *it;
    m_chatContexts.erase(it);
    auto sameSession = m_chatsBySessionNumber.find(context->sessionNumber);
    if (sameSession != m_chatsBySessionNumber.end()) {
        std::vector<ChatContext*>& chats = sameSession->second;
        chats.erase(std::remove(chats.begin(), chats.end(), context), chats.end());
        // The last chat of a session takes its index entry along, so the map does not grow with
        // every session ever opened.
        if (chats.empty())
            m_chatsBySessionNumber.erase(sameSession);
    }
    delete context;
}

ChatContext* ChatLogicPrivate::chatContext(const std::string& chatId)
{
    if (chatId.empty())
        return nullptr;
    for (ChatContext* context : m_chatContexts)
        if (context->chatId == chatId)
            return context;
    return nullptr;
}

// Several chats may show the same session; the first in list order is returned, a reception chat
// before a history view.
ChatContext* ChatLogicPrivate::chatContextWithSessionID(const std::string& sessionID)
{
    if (sessionID.empty())
        return nullptr;
    for (ChatContext* context : m_chatContexts)
        if (context->sessionID == sessionID)
            return context;
    return nullptr;
}

// Returns a copy of the list, so a caller may open or close chats while walking it. The contexts
// stay owned by the hub, and a pointer is dead once removeChatContext has run for it.
std::vector<ChatContext*> ChatLogicPrivate::chatContextsWithSessionNumber(u64 sessionNumber) const
{
    auto found = m_chatsBySessionNumber.find(sessionNumber);
    return found == m_chatsBySessionNumber.end() ? std::vector<ChatContext*>() : found->second;
}

ChatContext* ChatLogicPrivate::firstChatOfSession(u64 sessionNumber) const
{
    // Uses find rather than the index operator, which would add an empty entry for each session
    // asked about.
    auto found = m_chatsBySessionNumber.find(sessionNumber);
    return found == m_chatsBySessionNumber.end() || found->second.empty() ? nullptr : found->second.front();
}

// Has the send queue resend after a successful login. The trusteeship flag is asked for in kind 4
// only.
void ChatLogicPrivate::authSucceed()
{
    if (m_sendQueue)
        m_sendQueue->resendMessageWithAuthSucceed();
    if (m_aiRecommendProcessor && m_sessionType == 4)
        m_aiRecommendProcessor->queryTrusteeshipFlag();
}

void ChatLogicPrivate::changeApplicationActive(bool active)
{
    for (ChatContext* context : m_chatContexts) {
        // Skips type 1 chats, and type 2 chats unless their ownerType is 2: these keep their
        // active flag and are not marked read here.
        if (context->sessionType == 1 || (context->sessionType == 2 && context->ownerType != 2))
            continue;
        // Set before the session is looked up, so the flag follows the application even when no
        // session is stored for the chat.
        context->isApplicationActive = active;
        Session session = m_storage->sessionWithNumber(context->sessionNumber);
        if (!session)
            continue;
        // Coming to the front reads the session only when something is unread; going to the back
        // never does.
        if (active && session->unreadCount > 0)
            m_chatProcessor->readSession(*session, true);
        else
            LOG_DEBUG("application active " << (active ? 1 : 0) << ", " << session->unreadCount);
    }
}

void ChatLogicPrivate::changeCurrentUser(const std::string&, const std::string& pin, u64 loginTime,
                                         const std::string& userPath, std::function<void(int)> callback)
{
    LOG_INFO("chat::ChatLogicPrivate::changeCurrentUser" << " enter");
    const u64 start = TimeCorrector::tickCount();
    // Compared before m_userPath is overwritten below. The answer is needed again later, for
    // cleanExpired.
    const bool changed = userPath != m_userPath;
    // Every login of the connection comes here. A login again of the same user finds
    // chat.db open and is no change of user: what is on its way goes on (held back,
    // being checked, uploading, in the send queue, which the login sends again), and
    // the clean-ups wait for a real change.
    if (!changed && m_storage->isOpen()) {
        LOG_INFO("chat::ChatLogicPrivate::changeCurrentUser same user again, kind " << m_sessionType);
        return;
    }
    m_userPath = userPath;
    const std::string cachePath = m_cacheDirectory->changeUserPath(userPath);
    // An empty cache path means there is no folder to open a database in, so the open is not tried
    // and the failure branch runs.
    const bool opened = !cachePath.empty()
        && m_storage->openDatabaseWithPath(cachePath, pin, m_sessionType != 4, callback);
    if (opened) {
        m_chatProcessor->cacheMaxSessionNumber();
        // Has to come before the waiting tasks: it fails the stored messages left sending, and a
        // send those tasks start now must not be among them.
        loadDeliveringMessage();
        // The comparison also guards the unsigned subtraction: a loginTime of 0, given when there
        // is no server time, would wrap to a huge cutoff that covers every file. With
        // 1700000000000 the cutoff is 1699971200000, eight hours earlier. The cache clean-up below
        // is guarded in the same way.
        if (loginTime > kImageFileLifetimeMs)
            m_storage->writeCall(&ChatStorage::deleteImageFilesBefore, loginTime - kImageFileLifetimeMs);
        if (m_aiRecommendProcessor && m_sessionType == 4)
            m_aiRecommendProcessor->cleanExpired(changed, loginTime);
        if (loginTime > kCacheLifetimeMs)
            m_cacheDirectory->cleanCache(loginTime - kCacheLifetimeMs);
        m_attachmentProcessor->resetDownloadStates();
        std::vector<DoneCallback> waiting;
        // Swapped out first, so the loop walks a list that nothing a task does to
        // m_waitingForStore can disturb. The tasks run in the order they came, with the store
        // open.
        waiting.swap(m_waitingForStore);
        for (const DoneCallback& task : waiting)
            task();
    } else {
        LOG_ERROR("chat database not opened, kind " << m_sessionType << ", " << m_waitingForStore.size()
                                                    << " task(s) waiting for it dropped");
        // The parked tasks were meant for this user's store. Kept, they would run against
        // whichever store opens next, perhaps another user's.
        m_waitingForStore.clear();
    }
    const u64 elapsed = TimeCorrector::tickCount() - start;
    // The time covers the open, the clean-up calls and the waiting tasks. A change of 250 ms is
    // only logged; one of 60000 ms or more is also reported to the delegate.
    if (elapsed > 200) {
        LOG_WARN("change current user delay " << elapsed);
        if (m_delegate && elapsed >= 60000)
            m_delegate->databasePerformance(1);
    }
    LOG_INFO("chat::ChatLogicPrivate::changeCurrentUser" << " leave");
}

// The task runs before this returns when the store is open. Otherwise it runs inside a later
// changeCurrentUser, or not at all if that open fails or 256 tasks are already waiting, and the
// caller is not told which. What it captures must therefore outlive this call.
void ChatLogicPrivate::whenStoreOpen(DoneCallback task)
{
    if (m_storage->isOpen()) {
        task();
        return;
    }
    if (m_waitingForStore.size() >= kMaxWaitingForStore) {
        LOG_WARN("chat database not open yet, kind " << m_sessionType << ": task dropped, "
                                                     << m_waitingForStore.size() << " waiting");
        return;
    }
    m_waitingForStore.push_back(std::move(task));
}

void ChatLogicPrivate::quit()
{
    if (!m_queue)
        return;
    // Closed on the queue after what is queued has stored: never under a running job but
    // the one that quits. The open chats' pages go to the service, which may be ending in
    // that job: the rest of it shows them nothing.
    m_queue->finish([this] {
        // The contexts stay registered and owned here until the destructor or removeChatContext
        // deletes them; only their link to the page is cut.
        for (ChatContext* context : m_chatContexts)
            context->owner = nullptr;
        if (m_storage)
            m_storage->closeDatabase();
    });
}

// --- ILogicCallback: forwards --------------------------------------------------------

std::string ChatLogicPrivate::makeSessionID(const std::string& venderID, int sessionType,
                                            const std::string& ownerAppID, const std::string& ownerPin)
{
    // Without a delegate the id is empty, which callers have to expect.
    return m_delegate ? m_delegate->makeSessionID(venderID, sessionType, ownerAppID, ownerPin) : std::string();
}

// Answers the value last given to setRemindSetting, 1 until then.
int ChatLogicPrivate::logicState()
{
    return m_currentSessionReminded;
}

void ChatLogicPrivate::updateLastMessage(const LocalSessionModel& session, const ChatMessageModel& message,
                                         const LastMessageOption& option)
{
    if (m_delegate)
        m_delegate->updateLastMessage(session, message, option);
}

void ChatLogicPrivate::clearLastMessage(const std::string& sessionID, int sessionType)
{
    if (m_delegate)
        m_delegate->noLastMessage(sessionID, sessionType);
}

void ChatLogicPrivate::querySessionStatus(const LocalSessionModel& session, const ChatMessageModel& message)
{
    if (m_delegate)
        m_delegate->querySessionStatus(session, message);
}

void ChatLogicPrivate::refreshRecentSession(u64 sessionNumber)
{
    // The pointer is null while the processor is being constructed or released, and a call back
    // from a part at that moment does nothing.
    if (m_chatProcessor)
        m_chatProcessor->refreshRecentSession(sessionNumber, std::string(), true);
}

} // namespace chat
