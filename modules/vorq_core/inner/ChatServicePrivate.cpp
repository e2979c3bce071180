// The chat service's private side: the module and chat logics, the registry of open
// chats, the fan-out to the pages, and the observers.
#include "vorq_core/inner/ChatServicePrivate.h"
#include "vorq_base/QtText.h"

#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatUIListener.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"

#include <json/value.h>

#include <algorithm>

using vorq::qttext::qs;

namespace {

const int kDownloaded = 2;
// Replaces kDownloaded in what the pages see when the disk holds no bytes for the file;
// toAttachmentDownload() sets it.
const int kDownloadedFileMissing = -60;

// The senders' cards and avatar downloads from the user module of the moment. The
// shop's avatar joins with the waiter module that keeps it.
class UserSenderDirectory : public ISenderDirectory
{
public:
    explicit UserSenderDirectory(std::weak_ptr<CoreContext> context)
        : m_context(std::move(context))
    {
    }

    void pullUser(const std::string& app, const std::string& pin,
                  std::function<void(const SenderRecord& user)> reply) override
    {
        // Without a user module the reply is never called, so nothing may depend on an answer
        // coming.
        if (auto module = userModule()) {
            module->pullUserInfo(app, pin, [reply = std::move(reply)](const UserModel& user, int, const std::string&) {
                reply(SenderRecord::of(user));
            });
        }
    }

    void addAvatarListener(std::function<void(const SenderRecord& user)> listener) override
    {
        // The listener goes to the module present at this moment. If there is none it is dropped,
        // and it is not added later when one appears.
        if (auto module = userModule()) {
            module->addImageListener(
                [listener = std::move(listener)](const UserModel& user) { listener(SenderRecord::of(user)); });
        }
    }

    void addShopAvatarListener(std::function<void(const std::string&, const std::string&)>) override {}

private:
    std::shared_ptr<user::UserModule> userModule() const
    {
        auto context = m_context.lock();
        return context ? context->userModule() : nullptr;
    }

    // Held weakly, so that the avatar cache, which keeps this directory, does not keep the context
    // alive through it.
    std::weak_ptr<CoreContext> m_context;
};

} // namespace

ChatServicePrivate::ChatServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

ChatServicePrivate::~ChatServicePrivate()
{
    // The module's queues report to this object: nothing queued may reach it any more.
    if (m_chatModule)
        m_chatModule->quit();
    // Observers still registered belong to this object and are freed here. Callers must not delete
    // one they have added; the remove methods do that.
    for (QNewMessageObserver* observer : m_newMessageObservers)
        delete observer;
    for (const auto& entry : m_downloadListObservers)
        delete entry.second;
    for (const auto& entry : m_downloadObservers)
        delete entry.second;
    // Chats and logics are let go only after the module has quit above.
    m_chatContexts.clear();
    m_chatLogics.clear();
}

void ChatServicePrivate::init()
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    // A second call changes nothing once the module exists. This work cannot move into the
    // constructor, because weak_from_this() below needs an object already owned by a shared
    // pointer.
    if (!context || m_chatModule)
        return;
    const CoreConfig& config = context->coreConfig();
    // Only filled configuration values replace the defaults of the settings; an empty address or a
    // timeout of 0 leaves the default standing.
    chat::ChatNetworkSettings settings;
    if (!config.assistantUrl.empty())
        settings.assistantUrl = config.assistantUrl;
    if (!config.summaryUrl.empty())
        settings.summaryUrl = config.summaryUrl;
    if (config.chatMessageTimeoutMs > 0)
        settings.messageTimeoutMs = config.chatMessageTimeoutMs;
    // The list is comma-separated, and each name is trimmed before the test, so a piece of blanks
    // counts as empty and is not inserted.
    for (std::string name : TextUtils::split(config.pluginMessageFunctions, ",")) {
        TextUtils::trim(name);
        if (!name.empty())
            settings.messageFunctions.insert(name);
    }
    chat::ChatLogicSettings logicSettings;
    if (config.chatTimeoutResends > 0)
        logicSettings.send.timeoutResends = config.chatTimeoutResends;
    // The module gets this object as a plain pointer and does not extend its life, which is why
    // the destructor must stop the module before anything else.
    m_chatModule = std::make_shared<chat::ChatModule>(context->tcpClient(), this, settings, config.fileServiceUrl);
    // The kinds are the session types under which chatLogic() finds the logics. A kind for which
    // the module returns nothing gets no entry, and chatLogic() then answers null for it.
    for (int kind : {4, 1, 2}) {
        if (std::shared_ptr<chat::ChatLogic> logic = m_chatModule->addChatLogic(kind, logicSettings))
            m_chatLogics.emplace(kind, logic);
    }
    context->setChatModule(m_chatModule);

    std::weak_ptr<ChatServicePrivate> weakSelf = weak_from_this();
    m_senderAvatarCache = std::make_shared<SenderAvatarCache>(std::make_shared<UserSenderDirectory>(m_context));
    // The cache belongs to this object, so a strong reference in its callback would form a ring
    // that is never freed.
    m_senderAvatarCache->attach([weakSelf](const std::string& chatId, Json::Value entries) {
        std::shared_ptr<ChatServicePrivate> self = weakSelf.lock();
        // The chat may have been closed before the avatar was ready; chatUIListener() then gives
        // null and the entries are dropped.
        if (!self || !JSONUtils::isJSONArray(entries))
            return;
        if (IChatUIListener* listener = self->chatUIListener(chatId))
            listener->sendersAvatarPath(entries);
    });

    // The hooks are handed to the context and hold the module weakly. They neither prolong its
    // life nor fail after it: a late call finds nothing and does nothing.
    std::weak_ptr<chat::ChatModule> weakModule = m_chatModule;
    CoreModuleHooks hooks;
    // The hook names the app first and the pin second, while the module wants the pin first. A
    // change without a login passes 0 as the time. If the module is gone, the callback is not
    // called from here.
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool loggedIn,
                                    const std::string& folder, const CoreModuleHooks::DatabaseCallback& callback) {
        // A login set the corrected clock to the server's time just before.
        if (auto module = weakModule.lock())
            module->changeCurrentUser(pin, appId, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder, callback);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->quit();
    };
    context->attachModule(CoreModule::Chat, std::move(hooks));
    context->onAuthSucceed(CoreModule::Chat, [weakModule](const std::string& aid) {
        if (auto module = weakModule.lock())
            module->authSucceed(aid);
    });
    context->onGraySwitch(GraySwitch::LeaveMessage, [weakModule](bool on) {
        if (auto module = weakModule.lock())
            module->setGrayFlag(on);
    });
}

// --- Open chats -------------------------------------------------------------------------

void ChatServicePrivate::addChatListener(int sessionType, const std::string& chatId, IChatUIListener* listener,
                                         const QString& sessionID)
{
    if (chatId.empty())
        return;
    if (m_senderAvatarCache)
        m_senderAvatarCache->addContext(chatId);
    // emplace() keeps an existing entry, so adding the same chat id again changes neither its
    // listener nor its session type. To swap a listener, remove the chat first. The listener is a
    // plain pointer that this class does not free, so it must stay valid until
    // removeChatListener().
    m_chatContexts.emplace(chatId, OpenChat{sessionType, sessionID, listener});
}

// The id is taken by value, so it stays usable to the end even if the caller's text goes away
// during the removal.
void ChatServicePrivate::removeChatListener(std::string chatId)
{
    if (chatId.empty())
        return;
    if (m_senderAvatarCache)
        m_senderAvatarCache->removeContext(chatId);
    auto it = m_chatContexts.find(chatId);
    if (it == m_chatContexts.end())
        return;
    // The session type in the entry leads to the logic, so the logic has to be told before the
    // entry is erased.
    if (std::shared_ptr<chat::ChatLogic> logic = chatLogic(it->second.sessionType))
        logic->removeChatContext(chatId);
    else
        LOG_WARN("remove chat context error, " << chatId);
    m_chatContexts.erase(it);
}

bool ChatServicePrivate::existChatID(const std::string& chatId) const
{
    return m_chatContexts.count(chatId) != 0;
}

IChatUIListener* ChatServicePrivate::chatUIListener(const std::string& chatId) const
{
    auto it = m_chatContexts.find(chatId);
    // Null is the normal answer for a closed chat, and deliver() relies on it to drop late
    // deliveries.
    return it != m_chatContexts.end() ? it->second.listener : nullptr;
}

std::shared_ptr<chat::ChatLogic> ChatServicePrivate::chatLogic(int sessionType) const
{
    auto it = m_chatLogics.find(sessionType);
    return it != m_chatLogics.end() ? it->second : nullptr;
}

std::shared_ptr<chat::ChatLogic> ChatServicePrivate::chatLogicWithChatID(const std::string& chatId) const
{
    auto it = m_chatContexts.find(chatId);
    // Two lookups, from chat to session type and from type to logic; null when either has no
    // entry.
    return it != m_chatContexts.end() ? chatLogic(it->second.sessionType) : nullptr;
}

QString ChatServicePrivate::sessionIDOfChat(const std::string& chatId) const
{
    auto it = m_chatContexts.find(chatId);
    return it != m_chatContexts.end() ? it->second.sessionID : QString();
}

void ChatServicePrivate::clearChatSenders(const std::string& chatId)
{
    if (m_senderAvatarCache)
        m_senderAvatarCache->clearContext(chatId);
}

void ChatServicePrivate::changeApplicationActive(bool active)
{
    const std::uint8_t value = active ? 1 : 0;
    // Only a real change is passed on, so repeated reports of the same state cost nothing.
    if (value == m_applicationActive)
        return;
    m_applicationActive = value;
    LOG_DEBUG("change application active " << int(value));
    // The walk goes over open chats, not over logics. Three open chats of one type tell their
    // logic three times, and a logic without an open chat hears nothing.
    for (const auto& entry : m_chatContexts) {
        if (std::shared_ptr<chat::ChatLogic> logic = chatLogic(entry.second.sessionType))
            logic->changeApplicationActive(active);
    }
}

// --- Fan-out ----------------------------------------------------------------------------

Json::Value ChatServicePrivate::newSenders(const std::string& chatId,
                                           const std::vector<chat::SenderInfo>& senders) const
{
    // Without the cache this stays a null value, which is why callers test for an array before
    // they tell the page.
    Json::Value entries;
    if (m_senderAvatarCache)
        m_senderAvatarCache->appendMessagesJson(chatId, senders, entries);
    return entries;
}

namespace {

using Deliveries = std::vector<std::function<void(ChatServicePrivate&)>>;

// The deliveries of the received batch this thread handles, held until it ends.
struct HeldDeliveries
{
    // Names the service whose batch is open on this thread. It is only compared, never used to
    // reach the object.
    const ChatServicePrivate* service = nullptr;
    // Counts nested begins; the batch leaves when it is back at 0.
    int depth = 0;
    Deliveries deliveries;
    std::string chatId; // the first chat it tells: its chat logic's queue made the batch
};
// One per thread, so the lists need no lock. In return, a batch must begin and end on the same
// thread.
thread_local HeldDeliveries t_held;

} // namespace

void ChatServicePrivate::postToMain(std::function<void(ChatServicePrivate&)> delivery)
{
    // Inside this service's own batch the delivery joins the list and keeps its place in the
    // order. A delivery posted by another thread meanwhile does not wait for the batch and may
    // reach the main thread before it.
    if (t_held.depth > 0 && t_held.service == this) {
        t_held.deliveries.push_back(std::move(delivery));
        return;
    }
    // A delivery that comes up after the service is gone is dropped, so what it carries must free
    // itself.
    std::weak_ptr<ChatServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, delivery = std::move(delivery)] {
        if (auto self = weak.lock())
            delivery(*self);
    });
}

void ChatServicePrivate::holdDeliveries(bool begins)
{
    // While another service's batch is open on this thread, neither the begin nor the end of this
    // one counts, and its deliveries are posted one by one.
    if (t_held.depth > 0 && t_held.service != this)
        return;
    if (begins) {
        t_held.service = this;
        ++t_held.depth;
        return;
    }
    // Begin, begin, end, end takes the depth through 1, 2, 1, 0, and only the last end goes on. An
    // end without a begin stops at the first test, so the depth cannot fall below 0.
    if (t_held.depth == 0 || --t_held.depth > 0)
        return;
    t_held.service = nullptr;
    // Through the shared pointer the list passes to the main queue and on to the maker without a
    // delivery being copied. Swapping leaves the thread's own list empty for the next batch.
    auto deliveries = std::make_shared<Deliveries>();
    deliveries->swap(t_held.deliveries);
    std::string chatId;
    chatId.swap(t_held.chatId);
    if (deliveries->empty())
        return;
    // One job for the batch: a post per session and kind cost more than what it carries.
    // The batch's deliveries go back to the queue that made them to be freed: what they
    // hold was made there, and that thread frees it cheaper than the main thread.
    std::weak_ptr<ChatServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, deliveries = std::move(deliveries), chatId = std::move(chatId)]() mutable {
        auto self = weak.lock();
        if (!self)
            return;
        // Run in the order they were held, all within one main-thread job.
        for (const auto& delivery : *deliveries)
            delivery(*self);
        // If no delivery named a chat, or that chat was closed meanwhile, there is no maker to ask
        // and the list is freed along with this job.
        if (std::shared_ptr<chat::ChatLogic> maker = self->chatLogicWithChatID(chatId))
            maker->releaseOnQueue(std::move(deliveries));
    });
}

void ChatServicePrivate::deliver(const std::string& chatId, std::function<void(IChatUIListener&)> delivery)
{
    // Only the first chat of a batch is noted. Deliveries that go straight to postToMain(), such
    // as those to the new-message observers, name none.
    if (t_held.depth > 0 && t_held.service == this && t_held.chatId.empty())
        t_held.chatId = chatId;
    postToMain([chatId, delivery = std::move(delivery)](ChatServicePrivate& self) {
        // A chat closed meanwhile has no listener any more.
        if (IChatUIListener* listener = self.chatUIListener(chatId))
            delivery(*listener);
    });
}

void ChatServicePrivate::firstPageMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                                           const Json::Value& extra, bool flag, const std::string& chatId)
{
    if (!JSONUtils::isJSONArray(messages))
        return;
    // The avatar entries are made now, on the calling thread, and travel in the same delivery as
    // the messages. The page thus gets the messages first and their senders' avatars right after,
    // with nothing in between.
    Json::Value entries = newSenders(chatId, senders);
    deliver(chatId, [messages, extra, flag, entries = std::move(entries)](IChatUIListener& page) {
        page.firstPageMessages(messages, extra, flag);
        if (JSONUtils::isJSONArray(entries))
            page.sendersAvatarPath(entries);
    });
}

void ChatServicePrivate::scrollToMessage(const std::string& locateMsgId, unsigned long long locatePosition,
                                         const std::string& keyword, const std::string& chatId)
{
    deliver(chatId, [locateMsgId, locatePosition, keyword](IChatUIListener& page) {
        page.scrollToMessage(locateMsgId, locatePosition, keyword);
    });
}

void ChatServicePrivate::pullDownMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                                          bool flag, const std::string& chatId)
{
    if (!JSONUtils::isJSONArray(messages))
        return;
    Json::Value entries = newSenders(chatId, senders);
    deliver(chatId, [messages, flag, entries = std::move(entries)](IChatUIListener& page) {
        page.pullDownMessages(messages, flag);
        if (JSONUtils::isJSONArray(entries))
            page.sendersAvatarPath(entries);
    });
}

void ChatServicePrivate::appendNewMessages(const std::vector<chat::SenderInfo>& senders, chat::PageMessages messages,
                                           int flag, const std::string& chatId)
{
    // These messages are already JSON text, so the first character stands in for the array test of
    // the other methods. It is a cheap look, not a parse: text with a blank before the bracket is
    // dropped, and broken text after it goes through.
    if (messages.json.empty() || messages.json.front() != '[')
        return;
    Json::Value entries = newSenders(chatId, senders);
    deliver(chatId, [messages = std::move(messages), flag, entries = std::move(entries)](IChatUIListener& page) {
        page.appendNewMessages(messages, flag);
        if (JSONUtils::isJSONArray(entries))
            page.sendersAvatarPath(entries);
    });
}

void ChatServicePrivate::statusChangeWithMessages(const Json::Value& messages, const std::string& chatId)
{
    if (!JSONUtils::isJSONArray(messages))
        return;
    deliver(chatId, [messages](IChatUIListener& page) { page.statusChangeWithMessages(messages); });
}

void ChatServicePrivate::revokedMessage(const Json::Value& messages, const std::string& chatId)
{
    if (!JSONUtils::isJSONArray(messages))
        return;
    deliver(chatId, [messages](IChatUIListener& page) { page.revokedMessage(messages); });
}

void ChatServicePrivate::keytypingMessage(const std::string& chatId)
{
    deliver(chatId, [](IChatUIListener& page) { page.keytypingMessage(); });
}

void ChatServicePrivate::showRecommendAnswer(const Json::Value& first, const Json::Value& second,
                                             const Json::Value& third, const std::string& chatId)
{
    // The three values are passed on as they are, with no array test, so a page has to cope with
    // null ones.
    deliver(chatId,
            [first, second, third](IChatUIListener& page) { page.showRecommendAnswer(first, second, third); });
}

void ChatServicePrivate::showRecommendPanel(const Json::Value& value, const std::string& chatId)
{
    deliver(chatId, [value](IChatUIListener& page) { page.showRecommendPanel(value); });
}

void ChatServicePrivate::showMessagesByMsgId(const Json::Value& messages, const std::string& chatId)
{
    if (!JSONUtils::isJSONArray(messages))
        return;
    deliver(chatId, [messages](IChatUIListener& page) { page.showMessagesByMsgId(messages); });
}

void ChatServicePrivate::sendersAvatarPath(const std::string& chatId, const std::vector<chat::SenderInfo>& senders)
{
    Json::Value entries = newSenders(chatId, senders);
    // Here the avatars are all there is to tell, so an empty array is dropped too; the methods
    // above test only for an array, as their messages go out anyway.
    if (!JSONUtils::isJSONArray(entries) || entries.empty())
        return;
    deliver(chatId, [entries = std::move(entries)](IChatUIListener& page) { page.sendersAvatarPath(entries); });
}

// --- New-message observers --------------------------------------------------------------

bool ChatServicePrivate::addNewMessageObserver(QNewMessageObserver* observer)
{
    // On false the observer stays with the caller. On true it belongs to this object, which frees
    // it on removal or in the destructor.
    if (!m_chatModule || !observer)
        return false;
    // An observer added twice is kept once, so it is called once and also deleted once.
    if (std::find(m_newMessageObservers.begin(), m_newMessageObservers.end(), observer)
        == m_newMessageObservers.end())
        m_newMessageObservers.push_back(observer);
    return true;
}

void ChatServicePrivate::removeNewMessageObserver(QNewMessageObserver* observer)
{
    if (!m_chatModule)
        return;
    auto it = std::find(m_newMessageObservers.begin(), m_newMessageObservers.end(), observer);
    // An observer that is not in the list is not owned here and must not be deleted.
    if (it == m_newMessageObservers.end())
        return;
    m_newMessageObservers.erase(it);
    delete observer;
}

void ChatServicePrivate::notifyNewMessage(const chat::LocalSessionModel& session, int reminderKind)
{
    // Converted to Qt text on the calling thread, so the delivery holds its own copy and no
    // reference to the session.
    QSessionInfo info;
    info.sessionType = session.sessionType;
    info.sessionID = qs(session.sessionID);
    info.venderID = qs(session.venderID);
    info.ownerType = session.ownerType;
    info.appID = qs(session.ownerAppID);
    info.pin = qs(session.ownerPin);
    postToMain([info, reminderKind](ChatServicePrivate& self) {
        // The loop runs over a copy, so that an observer added by a callback cannot invalidate it.
        const std::vector<QNewMessageObserver*> observers = self.m_newMessageObservers;
        for (QNewMessageObserver* observer : observers) {
            if (!observer)
                continue;
            if (observer->readSession)
                observer->readSession(info);
            // Kind 0 calls readSession alone; kind 2 from didSendMessage() calls both, the read
            // before the reply.
            if (reminderKind > 0 && observer->replySession)
                observer->replySession(info);
        }
    });
}

void ChatServicePrivate::notifyReceivedNewMessage(const QSessionInfo& info, const std::string& sid)
{
    postToMain([info, sid](ChatServicePrivate& self) {
        const std::vector<QNewMessageObserver*> observers = self.m_newMessageObservers;
        for (QNewMessageObserver* observer : observers) {
            if (observer && observer->receivedNewMessage)
                observer->receivedNewMessage(info, sid);
        }
    });
}

// --- Download observers -----------------------------------------------------------------

void ChatServicePrivate::addAttachmentDownloadListObserver(int sessionType, QAttachmentDownloadListObserver* observer)
{
    if (!m_chatModule || !observer)
        return;
    // There is one list observer for each session type. A new one replaces and frees the old,
    // while adding the same one again keeps it and only renews the sink below.
    QAttachmentDownloadListObserver*& slot = m_downloadListObservers[sessionType];
    if (slot != observer) {
        delete slot;
        slot = observer;
    }
    std::shared_ptr<chat::ChatLogic> logic = chatLogic(sessionType);
    // Without a logic for this type the observer is still stored and owned, but no reports reach
    // it.
    if (!logic)
        return;
    std::weak_ptr<ChatServicePrivate> weak = weak_from_this();
    auto sink = std::make_shared<chat::DownloadAttachmentObserver>();
    sink->listCallback = [weak, sessionType](const std::vector<chat::AttachmentDownloadModel>& rows) {
        // On the chat logic queue: converted here, shown on the main thread.
        QVector<QAttachmentDownload*> downloads;
        for (const chat::AttachmentDownloadModel& row : rows) {
            // Each row is a heap object whose ownership goes to the observer with
            // onDownloadListChanged(). Any way out that does not reach the observer has to delete
            // the rows.
            auto* download = new QAttachmentDownload();
            toAttachmentDownload(row, *download);
            downloads.append(download);
        }
        // Posted directly and not through postToMain(), which drops a delivery when the service is
        // gone: the job must run even then, or the rows would leak. The observer is looked up
        // afresh, as it may have been replaced since.
        MainQueue::asyncDispatch([weak, sessionType, downloads] {
            std::shared_ptr<ChatServicePrivate> self = weak.lock();
            QAttachmentDownloadListObserver* observer = nullptr;
            if (self) {
                auto it = self->m_downloadListObservers.find(sessionType);
                if (it != self->m_downloadListObservers.end())
                    observer = it->second;
            }
            if (observer && observer->onDownloadListChanged) {
                observer->onDownloadListChanged(downloads);
                return;
            }
            // Nobody took the rows, because the service, the observer or its handler is missing.
            for (QAttachmentDownload* download : downloads)
                delete download;
        });
    };
    sink->changedCallback = [weak](const std::vector<chat::AttachmentDownloadModel>& rows) {
        if (auto self = weak.lock())
            self->itemsChanged(rows);
    };
    logic->setAttachmentDownloadListObserver(sink);
}

void ChatServicePrivate::removeAttachmentDownloadListObserver(int sessionType,
                                                              QAttachmentDownloadListObserver* observer)
{
    if (!observer)
        return;
    auto it = m_downloadListObservers.find(sessionType);
    // Another caller's observer stays, and so do its reports.
    if (it == m_downloadListObservers.end() || it->second != observer)
        return;
    delete it->second;
    m_downloadListObservers.erase(it);
    // Clearing the sink stops new reports. A list already queued for the main thread finds no
    // entry for the type any more and frees its rows.
    if (std::shared_ptr<chat::ChatLogic> logic = chatLogic(sessionType))
        logic->setAttachmentDownloadListObserver(nullptr);
}

void ChatServicePrivate::itemsChanged(const std::vector<chat::AttachmentDownloadModel>& rows)
{
    // Rows are held by value here, unlike in the list report, so a dropped delivery leaves nothing
    // to free.
    QVector<QAttachmentDownload> downloads;
    for (const chat::AttachmentDownloadModel& row : rows) {
        QAttachmentDownload download;
        toAttachmentDownload(row, download);
        downloads.append(download);
    }
    postToMain([downloads](ChatServicePrivate& self) {
        for (const QAttachmentDownload& download : downloads) {
            // The lookup runs on the main thread for each row; a row that nobody watches is
            // skipped.
            auto it = self.m_downloadObservers.find(download.downloadID);
            if (it != self.m_downloadObservers.end() && it->second && it->second->onDownloadChanged)
                it->second->onDownloadChanged(download);
        }
    });
}

void ChatServicePrivate::addAttachmentDownloadObserver(QAttachmentDownload download,
                                                       QAttachmentDownloadObserver* observer)
{
    if (!m_chatModule || !observer)
        return;
    // There is one observer for each download, and the slot owns it. As each slot deletes what it
    // holds, the same observer must not be registered under two ids.
    QAttachmentDownloadObserver*& slot = m_downloadObservers[download.downloadID];
    if (slot != observer) {
        delete slot;
        slot = observer;
    }
    // Only states 0 and 1 are followed by the logic. For a download in state 2, or one shown as
    // kDownloadedFileMissing, the observer is stored and the logic is not asked.
    if (download.state != 0 && download.state != 1)
        return;
    if (std::shared_ptr<chat::ChatLogic> logic = chatLogic(download.sessionType))
        logic->addAttachmentDownloadObserver(download.downloadID, download.state);
}

void ChatServicePrivate::removeAttachmentDownloadObserver(int, u64 downloadID, QAttachmentDownloadObserver* observer)
{
    if (!m_chatModule || !observer)
        return;
    auto it = m_downloadObservers.find(downloadID);
    // A pointer other than the stored one may belong to another caller's registration, so it is
    // left alone.
    if (it == m_downloadObservers.end() || it->second != observer)
        return;
    delete it->second;
    // The logic is not told. Later rows for this id find no observer in itemsChanged() and are
    // passed over.
    m_downloadObservers.erase(it);
}

// --- Conversions ------------------------------------------------------------------------

void ChatServicePrivate::toAttachmentDownload(const chat::AttachmentDownloadModel& row, QAttachmentDownload& out)
{
    out.downloadID = row.downloadID;
    out.sessionType = row.sessionType;
    out.pin = qs(row.pin);
    out.contentType = row.contentType;
    out.msgID = qs(row.msgID);
    out.msgTime = TextUtils::timestampToString(row.msgTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    out.dir = qs(row.dir);
    // The same name serves the display and the look at the disk below, so the size shown is that
    // of the file named.
    const std::string fileName = FileUtils::fileName(row.fileName, row.suffix);
    out.fileName = qs(fileName);
    out.suffix = qs(row.suffix);
    out.thumb = qs(row.thumb);
    out.sourceUrl = qs(row.sourceUrl);
    out.state = row.state;
    out.progress = row.progress;
    // Emptied first, since the caller may hand in a used object; states other than kDownloaded
    // leave it empty.
    out.fileSize.clear();
    if (row.state == kDownloaded) {
        // A size of 0 covers a missing file and an empty one alike. A row in state 2 whose file
        // was deleted is thus shown as -60 with no size, while the row itself keeps its state.
        const u64 size = FileUtils::fileSize(FileUtils::appendComponent(row.dir, fileName));
        if (size > 0)
            out.fileSize = TextUtils::formartFileSize(size);
        else
            out.state = kDownloadedFileMissing;
    }
}

std::vector<chat::AttachmentDownloadModel> ChatServicePrivate::toAttachmentDownloadModels(
    const QVector<QAttachmentDownload>& downloads)
{
    // The way back carries only what names and places a download. Thumb, time, state, progress and
    // size are not copied and keep the row's defaults.
    std::vector<chat::AttachmentDownloadModel> rows;
    rows.reserve(static_cast<std::size_t>(downloads.size()));
    for (const QAttachmentDownload& download : downloads) {
        chat::AttachmentDownloadModel row;
        row.downloadID = download.downloadID;
        row.sessionType = download.sessionType;
        row.pin = download.pin.toStdString();
        row.contentType = download.contentType;
        row.msgID = download.msgID.toStdString();
        row.sourceUrl = download.sourceUrl.toStdString();
        row.dir = download.dir.toStdString();
        row.fileName = download.fileName.toStdString();
        row.suffix = download.suffix.toStdString();
        rows.push_back(std::move(row));
    }
    return rows;
}

void ChatServicePrivate::toAttachments(const std::vector<chat::ChatMessageModel>& messages, QVector<QAttachment>& out)
{
    // Results are appended and out is not cleared, so one list can gather several calls.
    for (const chat::ChatMessageModel& message : messages) {
        QAttachment attachment;
        attachment.contentType = message.contentType;
        attachment.msgID = qs(message.msgID);
        attachment.timestamp = message.timestamp;
        attachment.extraStr0 = qs(message.extraStr0);
        attachment.localName = qs(message.localName);
        out.append(attachment);
    }
}
