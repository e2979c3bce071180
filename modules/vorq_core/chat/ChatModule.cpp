/*
 * Stands between the program and the chat logics, of which it keeps one for each session kind.
 * Public calls become tasks on one queue, where the map of logics is filled and read; quit also
 * reads the map from the caller's thread. A task goes to the logic of one kind, or to all of them
 * for a login, a change of user or a cleaning, and reaches only logics registered by then. In the
 * other direction the receive queue calls the private part, which passes the news on to the logics
 * concerned.
 */
#include "vorq_core/chat/ChatModule.h"

#include "vorq_core/chat/ChatModulePrivate.h"

#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/TCPPacket.h"

#include <json/value.h>

namespace chat {

namespace {

// These numbers are the keys of chatLogics and are also compared with the sessionType of a
// session, so a logic must be registered under the same number to be found.
const int kConsultation = 4;
const int kGroup = 2;

// Compares without regard to case, so pin "Shop_A" matches "shop_a". An empty pin matches nothing;
// otherwise, with no user set, a side without a pin could pass for the user.
bool sameAccount(const TCPPacketSource& side, const std::string& app, const std::string& pin)
{
    return !pin.empty() && TextUtils::tolower(side.app) == TextUtils::tolower(app)
        && TextUtils::tolower(side.pin) == TextUtils::tolower(pin);
}

} // namespace

// --- Private part -----------------------------------------------------------------------

ChatModulePrivate::ChatModulePrivate(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* target,
                                     const ChatNetworkSettings& settings, const std::string& fileServiceUrl)
    : delegate(target)
    , queue(std::make_shared<SerialQueue>("chat module"))
    , serializer(std::make_shared<ChatSerializer>(delegate))
    , network(std::make_shared<ChatNetwork>(queue, std::move(tcpClient), delegate, serializer, settings))
    , cloudStorage(std::make_shared<CloudStorageService>(false))
{
    // An empty address, which the shorter ChatModule constructor passes, leaves the cloud storage
    // with the file service it was created with.
    if (!fileServiceUrl.empty()) {
        CloudStorageConfig files;
        files.useFileService(fileServiceUrl);
        cloudStorage->changeFileService(files);
    }
    // Made last because it is given the queue, the network, the serializer and this object itself,
    // so those members must be in place before it can call back.
    receiveQueue = std::make_shared<ChatReceiveQueue>(queue, network, serializer, this, delegate);
}

ChatModulePrivate::~ChatModulePrivate()
{
    // The receive queue holds this object as its listener: a batch it is handing over
    // finishes first, and nothing queued runs once the members go.
    if (queue)
        queue->quitQueue();
    // The receive queue goes before the network and the queue it was built on. A reset gives up
    // this object's share only: the chat logics were handed the same network.
    receiveQueue.reset();
    network.reset();
    queue.reset();
}

// The quiet lookup, used for incoming news, where a kind without a logic is simply passed over.
// The module's public calls use chatLogic, which logs the missing kind.
std::shared_ptr<ChatLogic> ChatModulePrivate::logicOf(int kind) const
{
    auto it = chatLogics.find(kind);
    return it != chatLogics.end() ? it->second : nullptr;
}

std::shared_ptr<ChatLogic> ChatModulePrivate::chatLogic(int kind) const
{
    std::shared_ptr<ChatLogic> logic = logicOf(kind);
    if (!logic)
        LOG_ERROR("not found chat logic " << kind);
    return logic;
}

// Accepts a chat message outside any group, not a failure, with the current user on exactly one
// side and a complete account on the other. From the agent to a customer, fromMe is true, toMe
// false and the peer is packet.to. A message to oneself has both true and one between strangers
// both false, so the comparison refuses them alike.
bool ChatModulePrivate::isOwnChatPacket(const TCPPacket& packet) const
{
    if (packet.type != "chat_message" || !packet.gid.empty() || packet.isFailure())
        return false;
    const std::string app = serializer->currentAppID();
    const std::string pin = serializer->currentPin();
    const bool fromMe = sameAccount(packet.from, app, pin);
    const bool toMe = sameAccount(packet.to, app, pin);
    const TCPPacketSource& peer = fromMe ? packet.to : packet.from;
    return fromMe != toMe && !peer.app.empty() && !peer.pin.empty();
}

void ChatModulePrivate::receiveMessages(const std::map<int, std::vector<std::shared_ptr<ReceiveCache>>>& caches)
{
    for (const auto& entry : caches) {
        if (entry.second.empty())
            continue;
        // The key is the session kind; messages of a kind that has no logic are dropped here
        // without a log line.
        if (std::shared_ptr<ChatLogic> logic = logicOf(entry.first))
            logic->receiveMessages(entry.second);
    }
}

void ChatModulePrivate::receiveRiskMessages(const std::vector<ChatMessageModel>& messages)
{
    if (messages.empty())
        return;
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveRiskMessages(messages);
}

// The acks are not sorted by kind, so each logic gets the whole map.
void ChatModulePrivate::receiveReadAcks(const std::map<std::string, ReadAckEntry>& acks)
{
    if (acks.empty())
        return;
    for (const auto& entry : chatLogics)
        entry.second->receiveReadAcks(acks);
}

void ChatModulePrivate::receiveTranslateResult(const std::vector<TranslateModel>& translations)
{
    if (translations.empty())
        return;
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveTranslateResult(translations);
}

void ChatModulePrivate::receiveKeyTyping(const std::string& sessionID)
{
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveKeyTyping(sessionID);
}

void ChatModulePrivate::receiveNoticeAssistant(const RecommendModel& recommend)
{
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveNoticeAssistant(recommend);
}

void ChatModulePrivate::receiveAiRecommends(const std::map<std::string, std::vector<AiRecommendModel>>& recommends)
{
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveAiRecommends(recommends);
}

void ChatModulePrivate::receiveTrusteeshipState(const std::string& sessionID, int state, u64 time)
{
    if (std::shared_ptr<ChatLogic> logic = logicOf(kConsultation))
        logic->receiveTrusteeshipState(sessionID, state, time);
}

// The session's own type picks the logic, so a message is saved with the kind it belongs to;
// without a session there is nothing to pick by.
void ChatModulePrivate::saveEnterpriseMessage(const std::shared_ptr<LocalSessionModel>& session,
                                              const ChatMessageModel& message)
{
    if (!session)
        return;
    if (std::shared_ptr<ChatLogic> logic = logicOf(session->sessionType))
        logic->saveEnterpriseMessage(session, message);
}

// --- Module -----------------------------------------------------------------------------

ChatModule::ChatModule(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* delegate)
    : ChatModule(std::move(tcpClient), delegate, ChatNetworkSettings(), std::string())
{
}

ChatModule::ChatModule(std::shared_ptr<TCPClient> tcpClient, IChatDelegate* delegate,
                       const ChatNetworkSettings& settings, const std::string& fileServiceUrl)
    : d(std::make_shared<ChatModulePrivate>(std::move(tcpClient), delegate, settings, fileServiceUrl))
{
}

ChatModule::~ChatModule() = default;

// The tasks use this object, so they are tied to its life by a weak pointer. weak_from_this is
// empty unless a shared_ptr owns the module, which is why the module must be created that way and
// why these calls cannot be made from its constructor.
void ChatModule::runOnQueue(std::function<void()> task)
{
    if (d->queue)
        d->queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

std::shared_ptr<ChatLogic> ChatModule::addChatLogic(int kind)
{
    return addChatLogic(kind, ChatLogicSettings());
}

// Returns the logic at once while its entry in the map waits for its turn on the queue. Kind 0 is
// refused with null. The first logic of a kind stays: if 4 is added twice, the second caller gets
// a logic that is not in the map and to which the module passes nothing.
std::shared_ptr<ChatLogic> ChatModule::addChatLogic(int kind, const ChatLogicSettings& settings)
{
    if (kind == 0)
        return nullptr;
    auto logic = std::make_shared<ChatLogic>(kind, d->network, d->cloudStorage, d->serializer, d->delegate, settings);
    runOnQueue([this, kind, logic] {
        if (d->chatLogics.count(kind)) {
            LOG_ERROR("repeat registration session, " << kind);
            return;
        }
        LOG_DEBUG("registration session, " << kind);
        d->chatLogics.emplace(kind, logic);
    });
    return logic;
}

void ChatModule::authSucceed(const std::string& aid)
{
    // The cloud storage and the logics are told of the login before the network is asked to push
    // the unread messages, so they are prepared when those come in.
    runOnQueue([this, aid] {
        d->cloudStorage->changeAid(aid);
        for (const auto& entry : d->chatLogics)
            entry.second->authSucceed();
        d->network->pushUnread();
        LOG_WARN("push unread message");
    });
}

// An authTime of 0 changes the user without registering for broadcasts. The registration is made
// on the calling thread, ahead of the queued change.
void ChatModule::changeCurrentUser(const std::string& pin, const std::string& app, u64 authTime,
                                   const std::string& userPath, IntCallback done)
{
    // The network replaces its observers on a second registration.
    if (authTime != 0)
        d->network->registerBroadcast();
    runOnQueue([this, pin, app, authTime, userPath, done] {
        // The serializer comes first because its app and pin say who the current user is, as
        // isOwnChatPacket reads them. Mind the order of the arguments: app before pin here, pin
        // before app for the logics; both are strings, so a swap still compiles.
        d->serializer->changeUser(app, pin);
        d->cloudStorage->changeUser(app, pin, userPath);
        // One chat logic answers done; three copies would report every fault three times.
        for (const auto& entry : d->chatLogics)
            entry.second->changeCurrentUser(pin, app, authTime, userPath,
                                            entry.first == kConsultation ? done : IntCallback());
    });
}

void ChatModule::changeRobotAssistanceStatus(int status)
{
    runOnQueue([this, status] {
        d->receiveQueue->setRobotAssistanceStatus(status);
        // The receive queue gets the number itself and the logic only whether it is 2: a status of
        // 1 or 3 reaches the logic as false.
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kConsultation))
            logic->changeRobotAssistanceStatus(status == 2);
    });
}

void ChatModule::changeRemindSetting(int value)
{
    runOnQueue([this, value] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kConsultation))
            logic->changeRemindSetting(value);
    });
}

void ChatModule::checkForDamage(std::function<void(bool)> done)
{
    runOnQueue([this, done] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kConsultation))
            logic->checkForDamage(done);
    });
}

// A time of 0 or neither kind of data chosen means nothing to clean, and done is not called.
// Otherwise each logic cleans its own data and the consultation logic alone is given done.
void ChatModule::cleanCaches(u64 before, bool sessionAndMessage, bool attachment, IntCallback done)
{
    if (before == 0 || (!sessionAndMessage && !attachment))
        return;
    runOnQueue([this, before, sessionAndMessage, attachment, done] {
        for (const auto& entry : d->chatLogics)
            entry.second->cleanCaches(before, sessionAndMessage, attachment,
                                      entry.first == kConsultation ? done : IntCallback());
    });
}

void ChatModule::checkMessageCacheSize(int probe, std::function<void(int, u64, u64)> done)
{
    runOnQueue([this, probe, done] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kConsultation))
            logic->checkMessageCacheSize(probe, done);
    });
}

void ChatModule::closeSession(int kind, const std::vector<LocalSessionModel>& sessions)
{
    runOnQueue([this, kind, sessions] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind))
            logic->closeSession(sessions);
    });
}

void ChatModule::pullLastMessages(int kind, const std::vector<LocalSessionModel>& sessions)
{
    runOnQueue([this, kind, sessions] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind))
            logic->pullLastMessages(sessions);
    });
}

void ChatModule::changeDesignerVenderID(const std::string& venderId)
{
    runOnQueue([this, venderId] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kConsultation))
            logic->changeDesignerVenderID(venderId);
    });
}

void ChatModule::quit()
{
    if (!d->queue)
        return;
    // What is queued still runs; once this returns no job of the module or of its chat
    // logics runs again, and the one that called it here (the delegate's owner ending on
    // one of the queues) reports to nobody for the rest of it.
    const bool ran = d->queue->finish([this] {
        d->cloudStorage->cancelAllReqest();
        // The receive queue knows the private part as its listener; cutting that tie here stops
        // news from reaching the logics that are about to quit.
        d->receiveQueue->letGoOfListener();
    });
    // From the caller's thread, once the module's queue is done with the map: a caller on
    // a chat logic's queue quits that one at once instead of waiting for itself.
    if (ran)
        for (const auto& entry : d->chatLogics)
            entry.second->quit();
    // Comes last, also when finish did not run the job, because queued work could still report to
    // the delegate until the queues had ended.
    d->delegate.letGo();
}

void ChatModule::queryMessages(const std::string& chatId, int kind, const std::string& sessionID, int contentType,
                               u64 timestamp, int pageSize, bool older, JsonCallback done)
{
    if (!done)
        return;
    runOnQueue([this, chatId, kind, sessionID, contentType, timestamp, pageSize, older, done] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind)) {
            logic->queryMessages(chatId, sessionID, contentType, timestamp, pageSize, older, done);
            return;
        }
        // A kind without a logic is answered with an empty array, so the caller gets a reply and
        // need not tell this case from a chat without messages.
        MainQueue::asyncDispatch([done] { done(Json::Value(Json::arrayValue)); });
    });
}

void ChatModule::searchMessage(int kind, const std::string& keyword, int count, SearchCallback done)
{
    runOnQueue([this, kind, keyword, count, done] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind))
            logic->searchMessage(keyword, count, done);
    });
}

// A kind without a logic counts as done with code 0. That answer is given directly on the module's
// queue, while queryMessages posts its empty answer to the main queue.
void ChatModule::removeSession(int kind, const std::string& sessionID, IntCallback done)
{
    runOnQueue([this, kind, sessionID, done] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind)) {
            logic->removeSession(sessionID, done);
            return;
        }
        // Nothing of the session is kept here; the session side goes on.
        if (done)
            done(0);
    });
}

void ChatModule::revokeUpdateMessage(int kind, const std::string& sessionID, const std::string& msgID,
                                     const std::string& revokePin)
{
    runOnQueue([this, kind, sessionID, msgID, revokePin] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kind))
            logic->revokeUpdateMessage(sessionID, msgID, revokePin);
    });
}

void ChatModule::groupTipMessage(const std::string& groupId, const std::string& text)
{
    runOnQueue([this, groupId, text] {
        if (std::shared_ptr<ChatLogic> logic = d->chatLogic(kGroup))
            logic->groupTipMessage(groupId, text);
    });
}

// The check runs as a queue task because it reads the current account from the serializer, which
// changeCurrentUser sets on the same queue; the message is thus judged against the user of that
// moment.
void ChatModule::saveEnterpriseMessage(const std::string& json)
{
    runOnQueue([this, json] {
        Json::Value value;
        if (!JSONUtils::parseJSON(json, value)) {
            LOG_ERROR("parse enterprise message error");
            return;
        }
        auto packet = std::make_shared<TCPPacket>();
        // The parsed value is moved into the packet and must not be read afterwards; JSON that
        // makes no packet is dropped.
        if (!packet->json2Packet(std::move(value)))
            return;
        // Only a chat message between the agent and one other party may be stored as
        // received: a page must not plant messages into other people's sessions.
        if (!d->isOwnChatPacket(*packet)) {
            LOG_ERROR("enterprise message refused, " << LogMask::text(packet->type) << ", "
                                                     << LogMask::text(packet->id));
            return;
        }
        d->receiveQueue->saveEnterpriseMessage(packet);
    });
}

void ChatModule::setGrayFlag(bool value)
{
    runOnQueue([this, value] { d->serializer->setFlag(value); });
}

void ChatModule::setWorkbenchConfigFlag(bool value)
{
    runOnQueue([this, value] { d->receiveQueue->setWorkbenchConfigFlag(value); });
}

// Observers are added and removed in their turn on the queue, where the receive queue is also set
// up. An observer may therefore still be called until the task that removes it has run, so what it
// uses must live that long.
void ChatModule::addAfterSaleOutOfWarrantyObserver(Observer observer)
{
    runOnQueue([this, observer] { d->receiveQueue->addAfterSaleOutOfWarrantyObserver(observer); });
}

void ChatModule::addCustomerMessageObserver(Observer observer)
{
    runOnQueue([this, observer] { d->receiveQueue->addCustomerMessageObserver(observer); });
}

void ChatModule::addRedPacketObserver(Observer observer)
{
    runOnQueue([this, observer] { d->receiveQueue->addRedPacketObserver(observer); });
}

void ChatModule::removeAfterSaleOutOfWarrantyObserver()
{
    runOnQueue([this] { d->receiveQueue->removeAfterSaleOutOfWarrantyObserver(); });
}

void ChatModule::removeCustomerMessageObserver()
{
    runOnQueue([this] { d->receiveQueue->removeCustomerMessageObserver(); });
}

void ChatModule::removeRedPacketObserver()
{
    runOnQueue([this] { d->receiveQueue->removeRedPacketObserver(); });
}

} // namespace chat
