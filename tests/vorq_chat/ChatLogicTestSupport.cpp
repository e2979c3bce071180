/*
 * Records what the chat logic reports and drives it from tests. LogicDelegate turns callbacks into
 * strings and PageListener turns page pushes into PageEvents, both kept in inboxes that tests poll
 * with pumpUntil. ChatLogicTest puts a hub on top of the base fixture's network and does its work
 * on the hub's queue through onHub. A test calls makeHub first, then openChat, then newText and
 * send, and follows the outcome in the page events, the recorded calls or the stored message.
 */
#include "ChatLogicTestSupport.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"

#include <algorithm>

namespace logictest {

// The pin is lower-cased in both forms, so "Cust1" and "cust1" share a session: vender "v1", type
// 4, app "im.customer" gives "v1|4|im.customer|cust1".
std::string LogicDelegate::makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                                         const std::string& pin)
{
    if (sessionType == 4)
        return venderId + "|4|" + appId + "|" + TextUtils::tolower(pin);
    const std::string peer = TextUtils::tolower(pin) + ":" + appId;
    const std::string me = "waiter:vi.ridiru";
    // Ordering the pair by pin gives one key per pair: "bob" sorts before "waiter" and yields
    // "bob:app:waiter:vi.ridiru", while "zoe" yields "waiter:vi.ridiru:zoe:app". A pin equal to
    // "waiter" is not lower, so the own side comes first.
    return TextUtils::tolower(pin) < "waiter" ? peer + ":" + me : me + ":" + peer;
}

void LogicDelegate::updateReplyType(const chat::LocalSessionModel& session, const std::string& tag)
{
    calls.add("reply:" + session.sessionID + ":" + tag);
}

void LogicDelegate::showNegativeServicePrompt(const std::string& msgID, const std::string&, const std::string&,
                                              const std::string& reason, const std::string&, const std::string&)
{
    calls.add("prompt:" + msgID + ":" + reason);
}

void LogicDelegate::performance(bool, const std::string& message)
{
    calls.add("chat:" + message);
}

void LogicDelegate::databasePerformance(int state)
{
    calls.add("db:" + std::to_string(state));
}

void LogicDelegate::queryProduct(int, const std::string& msgID, const std::string& pid, const std::string&,
                                 const std::string&, const std::string&)
{
    calls.add("product:" + msgID + ":" + pid);
}

void LogicDelegate::sendMessageAck(const std::string& msgID, int failed, int status, const std::string&)
{
    calls.add("ack:" + msgID + ":" + std::to_string(failed) + ":" + std::to_string(status));
    // The ack is recorded before the hook runs, so onAck can already find it with has().
    if (onAck)
        onAck();
}

bool LogicDelegate::checkRollback(const std::string&)
{
    ++rollbackChecks;
    return rollback;
}

// Matches a whole recorded string, not a prefix: "ack:m1:0" does not find "ack:m1:0:2".
bool LogicDelegate::has(const std::string& call) const
{
    const std::vector<std::string> all = calls.all();
    return std::find(all.begin(), all.end(), call) != all.end();
}

namespace {

// Fields a push does not fill keep the defaults of PageEvent, for example flag false and senders
// 0.
PageEvent event(const std::string& slot, const std::string& chatId)
{
    PageEvent e;
    e.slot = slot;
    e.chatId = chatId;
    return e;
}

} // namespace

void PageListener::firstPageMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                                     const Json::Value& extra, bool flag, const std::string& chatId)
{
    PageEvent e = event("first", chatId);
    e.messages = messages;
    e.extra = extra;
    e.flag = flag;
    e.senders = senders.size();
    events.add(e);
}

// The position lands in the event's timestamp field; the keyword is not recorded.
void PageListener::scrollToMessage(const std::string& msgID, unsigned long long position, const std::string&,
                                   const std::string& chatId)
{
    PageEvent e = event("scroll", chatId);
    e.msgID = msgID;
    e.timestamp = position;
    events.add(e);
}

void PageListener::pullDownMessages(const std::vector<chat::SenderInfo>& senders, const Json::Value& messages,
                                    bool flag, const std::string& chatId)
{
    PageEvent e = event("pull", chatId);
    e.messages = messages;
    e.flag = flag;
    e.senders = senders.size();
    events.add(e);
}

// The page gets an append as JSON text plus a count, so both are checked here. A mismatch marks
// the test failed but the event is still recorded, which keeps waitFor from timing out on top of
// it.
void PageListener::appendNewMessages(const std::vector<chat::SenderInfo>& senders, chat::PageMessages messages,
                                     int flag, const std::string& chatId)
{
    PageEvent e = event("append", chatId);
    // The size is compared only once the text has parsed as an array.
    if (!JSONUtils::parseJSON(messages.json, e.messages) || !e.messages.isArray()
        || e.messages.size() != messages.count)
        ADD_FAILURE() << "an append of " << messages.count << " messages reads otherwise: " << messages.json;
    // Moved last, since the parse and the failure text above still read the JSON.
    e.text = std::move(messages.json);
    e.kind = flag;
    e.senders = senders.size();
    events.add(e);
}

void PageListener::statusChangeWithMessages(const Json::Value& messages, const std::string& chatId)
{
    PageEvent e = event("status", chatId);
    e.messages = messages;
    events.add(e);
}

void PageListener::revokedMessage(const Json::Value& messages, const std::string& chatId)
{
    PageEvent e = event("revoked", chatId);
    e.messages = messages;
    events.add(e);
}

void PageListener::showMessagesByMsgId(const Json::Value& messages, const std::string& chatId)
{
    PageEvent e = event("byId", chatId);
    e.messages = messages;
    events.add(e);
}

void PageListener::sendersAvatarPath(const std::string& chatId, const std::vector<chat::SenderInfo>& senders)
{
    PageEvent e = event("avatars", chatId);
    e.senders = senders.size();
    events.add(e);
}

std::vector<PageEvent> PageListener::of(const std::string& slot) const
{
    std::vector<PageEvent> out;
    for (const PageEvent& e : events.all())
        if (e.slot == slot)
            out.push_back(e);
    return out;
}

// The index counts within the slot, so index 2 needs three events of that slot, whatever other
// slots received in between.
PageEvent PageListener::waitFor(const std::string& slot, std::size_t index, int timeoutMs) const
{
    if (!testsupport::pumpUntil([&] { return of(slot).size() > index; }, timeoutMs))
        return PageEvent();
    return of(slot).at(index);
}

// Every poll scans all status events from the start, so a status that was pushed earlier and
// replaced since still satisfies the wait.
bool PageListener::waitForStatus(const std::string& msgID, int pageStatus, int timeoutMs) const
{
    return testsupport::pumpUntil(
        [&] {
            for (const PageEvent& e : of("status"))
                for (const Json::Value& m : e.messages)
                    if (m["id"].asString() == msgID && m["b_status"].asInt() == pageStatus)
                        return true;
            return false;
        },
        timeoutMs);
}

// An object without an "id" contributes an empty string, so the result lines up with the messages
// by position.
std::vector<std::string> idsOf(const Json::Value& messages)
{
    std::vector<std::string> ids;
    for (const Json::Value& m : messages)
        ids.push_back(m["id"].asString());
    return ids;
}

// Passing the number of events seen so far as `from` yields just the ids that came later. Events
// without messages add nothing, and a `from` past the end gives an empty list.
std::vector<std::string> idsOf(const std::vector<PageEvent>& events, std::size_t from)
{
    std::vector<std::string> ids;
    for (std::size_t e = from; e < events.size(); ++e)
        for (const std::string& id : idsOf(events[e].messages))
            ids.push_back(id);
    return ids;
}

// The hub stays null here; makeHub must run before any helper that goes through onHub.
void ChatLogicTest::SetUp()
{
    ChatNetworkTest::SetUp();
    ASSERT_TRUE(userDir.isValid());
}

void ChatLogicTest::TearDown()
{
    if (hub) {
        // Waits for a turn on the hub's queue before the fixture lets go of its reference.
        onHub([] {});
        hub.reset();
    }
    // Pumps for a moment while the network, client and server of the base fixture still exist; the
    // base TearDown then releases them.
    testsupport::pumpFor(20);
    ChatNetworkTest::TearDown();
}

// The hub gets a plain pointer to logicDelegate, which is declared before `hub` and so is
// destroyed after it.
void ChatLogicTest::makeHub(int kind, chat::ChatLogicSettings settings, std::shared_ptr<CloudStorageService> cloud)
{
    hub = std::make_shared<chat::ChatLogicPrivate>(kind, network, std::move(cloud), serializer, &logicDelegate,
                                                   settings);
    const std::string path = userDir.path().toStdString();
    // The same user that the base SetUp gives the serializer and that makeSessionID treats as the
    // own side; the three have to change together.
    onHub([&] { hub->changeCurrentUser("vi.ridiru", "waiter", 0, path, nullptr); });
}

// Blocks until the work is done, which is why callers can capture locals by reference and read
// their results right after.
void ChatLogicTest::onHub(const std::function<void()>& work)
{
    hub->queue()->sync(work);
}

std::string ChatLogicTest::openChat(const std::string& app, const std::string& pin, bool history)
{
    auto* chat = new chat::ChatContext();
    // Pushes for this chat go to the shared page listener; tests with several chats tell them
    // apart by chatId.
    chat->owner = &page;
    chat->isHistoryView = history;
    chat->chatId = TextUtils::UUID_String();
    chat->venderID = "v1";
    chat->sessionType = hub->sessionType();
    chat->ownerType = 1;
    chat->ownerAppID = app;
    chat->ownerPin = pin;
    // The id is copied before the raw pointer goes to the hub, so the context is not touched here
    // afterwards.
    const std::string chatId = chat->chatId;
    onHub([&] { hub->addChatContext(chat); });
    return chatId;
}

chat::ChatContext* ChatLogicTest::context(const std::string& chatId)
{
    return hub->chatContext(chatId);
}

// Does the lookup and the read in one turn on the hub's queue. An unknown chat gives 0.
u64 ChatLogicTest::sessionNumberOf(const std::string& chatId)
{
    u64 number = 0;
    onHub([&] {
        if (chat::ChatContext* chat = context(chatId))
            number = chat->sessionNumber;
    });
    return number;
}

// The result can be null when storage has no such message, so callers check it first.
std::shared_ptr<chat::ChatMessageModel> ChatLogicTest::stored(const std::string& msgID)
{
    std::shared_ptr<chat::ChatMessageModel> message;
    onHub([&] { message = hub->storage()->messageWithMsgID(msgID); });
    return message;
}

chat::ChatMessageModel ChatLogicTest::newText(const std::string& chatId, const std::string& content,
                                              const std::string& chatInfo)
{
    std::shared_ptr<chat::ChatMessageModel> message = network->createMessageModel(sessionNumberOf(chatId));
    EXPECT_TRUE(message);
    // EXPECT_TRUE does not leave the function, so a missing model needs its own return; the caller
    // then gets an empty message in a test already marked failed.
    if (!message)
        return chat::ChatMessageModel();
    chat::ChatMessageBuilder::textMessage(content, message);
    // Set after the builder ran, so the message carries exactly the given text.
    message->content = content;
    message->chatInfo = chatInfo;
    return *message;
}

// Returns once the hub has taken the message, not once it is answered; use waitForStoredStatus or
// the recorded ack for that.
void ChatLogicTest::send(chat::ChatMessageModel message)
{
    onHub([&] { hub->sendChatMessage(message, nullptr); });
}

// A message not stored yet counts as "not there yet" rather than as a failure. The status must be
// equal at the moment of a poll, so a short-lived one can be missed.
bool ChatLogicTest::waitForStoredStatus(const std::string& msgID, int status, int timeoutMs)
{
    return testsupport::pumpUntil(
        [&] {
            std::shared_ptr<chat::ChatMessageModel> message = stored(msgID);
            return message && message->status == status;
        },
        timeoutMs);
}

// Nothing is merged: a message that reached the server twice is listed twice.
std::vector<std::string> ChatLogicTest::sentIds() const
{
    std::vector<std::string> ids;
    for (const Json::Value& packet : sent("chat_message"))
        ids.push_back(packet["id"].asString());
    return ids;
}

} // namespace logictest
