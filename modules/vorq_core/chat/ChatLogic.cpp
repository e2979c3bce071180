// The chat logic front: posting rule, open chats, loading, lifecycle.
#include "vorq_core/chat/ChatLogic.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/inner/AiRecommendProcessor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatRoaming.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_business/chat/inner/HistoryMessageQuery.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <json/value.h>

#include <algorithm>

namespace chat {

namespace {

// In milliseconds. Passing the limit only writes a warning and changes nothing in the work: 200 is
// still silent, 201 is logged.
const u64 kDelayLogMs = 200;

} // namespace

ChatLogic::ChatLogic(int sessionType, std::shared_ptr<ChatNetwork> network, std::shared_ptr<CloudStorageService> cloud,
                     std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate)
    : ChatLogic(sessionType, std::move(network), std::move(cloud), std::move(serializer), std::move(delegate),
                ChatLogicSettings())
{
}

// The private part gets a copy of network, and that copy must be taken before the move into
// m_network empties the parameter, so d has to be declared ahead of m_network.
ChatLogic::ChatLogic(int sessionType, std::shared_ptr<ChatNetwork> network, std::shared_ptr<CloudStorageService> cloud,
                     std::shared_ptr<ChatSerializer> serializer, DelegateLink delegate,
                     const ChatLogicSettings& settings)
    : d(std::make_shared<ChatLogicPrivate>(sessionType, network, std::move(cloud), std::move(serializer), delegate,
                                           settings))
    , m_network(std::move(network))
    , m_delegate(delegate)
{
}

ChatLogic::~ChatLogic() = default;

int ChatLogic::sessionType() const
{
    return d->sessionType();
}

// The way by which the methods below reach the private part. The queued task holds only a weak
// reference, so waiting work does not keep this object alive, and a task whose turn comes after
// the object is gone is dropped. The object must be owned by a shared_ptr: otherwise the weak
// reference is empty and no task runs.
void ChatLogic::runOnQueue(std::function<void()> task)
{
    // Without a queue the task is dropped silently, and a callback inside it is never called.
    if (!d || !d->queue())
        return;
    std::weak_ptr<ChatLogic> weak = weak_from_this();
    d->queue()->dispatch([weak, task = std::move(task)] {
        // self keeps the object alive until the task returns, which is why the tasks may capture a
        // bare this.
        if (auto self = weak.lock())
            task();
    });
}

// The posted task has an empty body: held travels in its capture and is let go when the task
// itself is destroyed.
void ChatLogic::releaseOnQueue(std::shared_ptr<const void> held)
{
    // Without the queue, or once this object is gone, the last reference goes where
    // the task is dropped.
    if (held)
        runOnQueue([held = std::move(held)] {});
}

// Reads m_openChats without posting, while the list is changed inside queued tasks, so this is to
// be called on the queue. Ids come in order of registration, and a session open on two pages is
// listed twice.
std::vector<std::string> ChatLogic::openSessionIDs() const
{
    std::vector<std::string> ids;
    for (const std::string& chatId : m_openChats)
        if (ChatContext* chat = d->chatContext(chatId))
            ids.push_back(chat->sessionID);
    return ids;
}

// --- Open chats -------------------------------------------------------------------------

std::string ChatLogic::addChatContext(ChatContext* context)
{
    // On an empty result nothing was taken over: the context is still the caller's to free.
    if (!context || !context->owner)
        return std::string();
    // The id is copied now because the context may not be read from here once the task is posted.
    // The unique_ptr is wrapped in a shared_ptr because std::function needs a lambda that can be
    // copied.
    const std::string chatId = context->chatId;
    // The task owns the context until the hub takes it; a dropped task frees it.
    auto holder = std::make_shared<std::unique_ptr<ChatContext>>(context);
    // Taken before posting, so the time logged covers the wait in the queue as well as the
    // registration.
    const u64 posted = TimeCorrector::tickCount();
    runOnQueue([this, holder, chatId, posted] {
        d->addChatContext(holder->release());
        // The context may not have been registered, so its id is listed only if it can be found
        // again.
        if (d->chatContext(chatId))
            m_openChats.push_back(chatId);
        const u64 elapsed = TimeCorrector::tickCount() - posted;
        if (elapsed > kDelayLogMs)
            LOG_WARN("add chat context delay " << elapsed);
    });
    // The id can be used at once: the other calls post to the same serial queue and run behind the
    // registration.
    return chatId;
}

void ChatLogic::removeChatContext(const std::string& chatId)
{
    if (chatId.empty()) {
        LOG_ERROR("removeChatContext chat id is empty");
        return;
    }
    runOnQueue([this, chatId] {
        // Takes out each occurrence of the id and does nothing if it is not listed.
        m_openChats.erase(std::remove(m_openChats.begin(), m_openChats.end(), chatId), m_openChats.end());
        d->removeChatContext(chatId);
    });
}

// --- Loading ----------------------------------------------------------------------------

void ChatLogic::loadFirstPage(const std::string& chatId, const std::string& locateMsgId, u64 locatePosition,
                              const std::string& keyword)
{
    runOnQueue([this, chatId, locateMsgId, locatePosition, keyword] {
        LOG_DEBUG("enter loadFirstPage " << chatId);
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            LOG_WARN("exit loadFirstPage context is null");
            return;
        }
        // Must come before the lines below: it clears the locate members and the roaming id that
        // they set.
        chat->reset();
        chat->locateMsgId = locateMsgId;
        chat->locatePosition = locatePosition;
        chat->locateKeyword = keyword;
        std::shared_ptr<LocalSessionModel> session = d->storage()->sessionWithNumber(chat->sessionNumber);
        if (!session) {
            LOG_ERROR("exit loadFirstPage session is null");
            return;
        }
        const u64 start = TimeCorrector::tickCount();
        // An empty id means that no roaming request was started. Otherwise isRoaming is set before
        // the page is loaded, and pullDownRefresh turns refreshes away while it stands.
        chat->roamingRequestId = d->roaming()->checkRoaming(session, chat);
        if (!chat->roamingRequestId.empty())
            chat->isRoaming = true;
        d->loadFirstPage(session, chat);
        d->chatProcessor()->readSession(*session, true);
        // This processor is optional; without it the page loads with no recommendations.
        if (d->aiRecommendProcessor())
            d->aiRecommendProcessor()->showAiRecommends(*session, chat);
        const u64 elapsed = TimeCorrector::tickCount() - start;
        if (elapsed > kDelayLogMs)
            LOG_WARN("load first page delay " << elapsed);
        LOG_DEBUG("exit loadFirstPage " << chatId);
    });
}

void ChatLogic::pullDownRefresh(const std::string& chatId)
{
    runOnQueue([this, chatId] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat)
            return;
        std::shared_ptr<LocalSessionModel> session = d->storage()->sessionWithNumber(chat->sessionNumber);
        // A second request would overwrite roamingRequestId while the first is still pending, so
        // the refresh is refused during roaming and while a display timer is set.
        if (chat->isRoaming || chat->displayTimerId != 0) {
            LOG_WARN("pullDownRefresh isRoaming");
            return;
        }
        if (session)
            LOG_DEBUG("roaming message " << LogMask::text(session->ownerPin));
        chat->roamingRequestId = d->roaming()->checkRoaming(session, chat);
        // With a request under way nothing is shown here: pullDownRoaming records that a pull-down
        // started it, and the task ends. With an empty id the messages are shown straight away and
        // both flags are cleared.
        if (!chat->roamingRequestId.empty()) {
            chat->pullDownRoaming = true;
            chat->isRoaming = true;
            return;
        }
        d->showPullDownMessages(chat);
        chat->pullDownRoaming = false;
        chat->isRoaming = false;
    });
}

void ChatLogic::queryMoreHistory(const std::string& chatId)
{
    runOnQueue([this, chatId] {
        if (ChatContext* chat = d->chatContext(chatId))
            d->historyQuery()->pullMoreMessage(chat);
    });
}

void ChatLogic::queryHistoryWithRange(const std::string& chatId, u64 begin, u64 end)
{
    runOnQueue([this, chatId, begin, end] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            LOG_WARN("exit queryHistoryWithRange context is null");
            return;
        }
        d->historyQuery()->queryHistoryWithRange(chat, begin, end);
    });
}

void ChatLogic::loadMessagesByMsgId(const std::string& chatId, const std::vector<std::string>& msgIDs)
{
    runOnQueue([this, chatId, msgIDs] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            LOG_WARN("exit loadFileMessage context is null");
            return;
        }
        // Comes before the session check, so the page state is cleared even when the session is
        // not found.
        chat->reset();
        if (!d->storage()->sessionWithNumber(chat->sessionNumber)) {
            LOG_ERROR("exit loadFileMessage session is null");
            return;
        }
        d->getMessagesByMsgId(chat, msgIDs);
    });
}

void ChatLogic::mediaMessages(const std::string& chatId, const std::string& msgId, bool imagesAndVideos,
                              MediaCallback callback)
{
    if (!callback)
        return;
    runOnQueue([this, chatId, msgId, imagesAndVideos, callback] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            // An unknown chat is still answered, with an empty session id and no messages. This
            // call is made on the queue, not posted to the main one.
            callback(d->sessionType(), std::string(), std::vector<ChatMessageModel>());
            return;
        }
        d->loadMediaMessages(chat->sessionID, msgId, 0, imagesAndVideos, false, callback);
    });
}

void ChatLogic::searchMessage(const std::string& chatId, const std::string& keyword, int limit,
                              JsonCallback callback)
{
    if (!callback)
        return;
    runOnQueue([this, chatId, keyword, limit, callback] {
        ChatContext* chat = d->chatContext(chatId);
        // For an unknown chat the callback is not called, unlike in mediaMessages.
        if (!chat)
            return;
        // The hits replace what the page showed: after the reset shownMsgIds is empty, and the
        // loop below fills it with just the ids found, in their order.
        chat->reset();
        std::vector<ChatMessageModel> found;
        d->storage()->searchMessages(chat->sessionNumber, keyword, limit, found);
        for (const ChatMessageModel& message : found)
            chat->shownMsgIds.push_back(message.msgID);
        Json::Value array(Json::arrayValue);
        d->convertMessages(chat, chat->sessionNumber, found, array);
        // The array is copied into the task because this one's locals end before it may run. It is
        // posted ahead of the avatar step, so the results do not wait for that.
        MainQueue::asyncDispatch([callback, array] { callback(array); });
        d->sendersAvatarPath(chatId, found);
    });
}

void ChatLogic::searchMessage(const std::string& keyword, int limit, SearchCallback callback)
{
    if (!callback)
        return;
    runOnQueue([this, keyword, limit, callback] {
        std::map<u64, LocalSessionModel> sessions;
        std::vector<ChatMessageModel> found;
        d->storage()->searchSessionMessages(keyword, limit, sessions, found);
        // Called on the queue, whereas the search within one chat answers on the main queue. Both
        // containers are moved out, as they are not used again.
        callback(std::move(sessions), std::move(found));
    });
}

void ChatLogic::queryMessages(const std::string& chatId, const std::string& sessionID, int contentType,
                              u64 timestamp, int pageSize, bool older, JsonCallback callback)
{
    runOnQueue([this, chatId, sessionID, contentType, timestamp, pageSize, older, callback] {
        d->queryMessages(chatId, sessionID, contentType, timestamp, pageSize, older, callback);
    });
}

void ChatLogic::scrollToMessage(const std::string& chatId, const std::string& msgId, u64 target)
{
    runOnQueue([this, chatId, msgId, target] { d->scrollToMessage(chatId, msgId, target); });
}

void ChatLogic::clearScreen(const std::string& chatId)
{
    runOnQueue([this, chatId] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat)
            return;
        d->scrollToMessage(chatId, std::string(), 0); // forgets the session's scroll target
        chat->reset();
    });
}

void ChatLogic::imageFilePath(const std::string& msgId, ImagePathCallback callback)
{
    if (msgId.empty() || !callback)
        return;
    runOnQueue([this, msgId, callback] {
        // These start values are the answer for an unknown message or one that is no image: the
        // callback then gets two empty paths and size 0.
        std::string path;
        std::string thumbnail;
        u64 size = 0;
        std::shared_ptr<ChatMessageModel> message = d->storage()->messageWithMsgID(msgId);
        if (message && message->contentType == ContentImage) {
            path = d->cacheDirectory()->imageFilePath(*message);
            // The size doubles as the check of the file: at 0 the path is cleared, so a path that
            // is not empty comes with a size above 0. The thumbnail is checked on its own and can
            // be given while the image path is empty.
            size = FileUtils::fileSize(path);
            if (size == 0)
                path.clear();
            thumbnail = d->cacheDirectory()->thumbnailFilePath(*message);
            if (!FileUtils::fileExists(thumbnail))
                thumbnail.clear();
        }
        MainQueue::asyncDispatch([callback, path, size, thumbnail] { callback(path, size, thumbnail); });
    });
}

void ChatLogic::showMessagePointer(const std::string& chatId, const std::string& msgId)
{
    runOnQueue([this, chatId, msgId] {
        ChatContext* chat = d->chatContext(chatId);
        if (!chat) {
            LOG_ERROR("invite chat ID");
            return;
        }
        d->showMessagePointer(chat->sessionNumber, msgId);
    });
}

// --- Lifecycle --------------------------------------------------------------------------

void ChatLogic::changeCurrentUser(const std::string& pin, const std::string& app, u64 time,
                                  const std::string& dataPath, IntCallback callback)
{
    // The private method takes app before pin, the reverse of the order here. Both are strings, so
    // the compiler would not notice a swap.
    runOnQueue([this, pin, app, time, dataPath, callback] { d->changeCurrentUser(app, pin, time, dataPath, callback); });
}

void ChatLogic::authSucceed()
{
    runOnQueue([this] { d->authSucceed(); });
}

void ChatLogic::changeApplicationActive(bool active)
{
    runOnQueue([this, active] { d->changeApplicationActive(active); });
}

void ChatLogic::changeRemindSetting(int value)
{
    runOnQueue([this, value] { d->setRemindSetting(value); });
}

// Called directly and not through runOnQueue, which would return without waiting and would drop
// the task if this object went away first.
void ChatLogic::quit()
{
    // Waits for what is queued: a chat logic released after its quit has nothing running
    // that could call into its parts.
    d->quit();
}

} // namespace chat
