#include "ProcessorTestSupport.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <QDir>

namespace proctest {

u64 now()
{
    return TimeCorrector::currentTimestamp();
}

std::vector<std::string> ids(const std::vector<chat::ChatMessageModel>& messages)
{
    std::vector<std::string> out;
    for (const chat::ChatMessageModel& m : messages)
        out.push_back(m.msgID);
    return out;
}

std::string RecordingLogic::makeSessionID(const std::string& venderID, int sessionType, const std::string& ownerAppID,
                                          const std::string& ownerPin)
{
    return ownerPin + ":" + ownerAppID + ":" + venderID + ":" + std::to_string(sessionType);
}

void RecordingLogic::updateLastMessage(const chat::LocalSessionModel& session, const chat::ChatMessageModel& message,
                                       const chat::LastMessageOption& option)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastMessages.push_back({session, message, option});
    }
    calls.add("updateLastMessage:" + message.msgID);
}

void RecordingLogic::refreshRecentSession(u64 sessionNumber)
{
    calls.add("refreshRecentSession:" + std::to_string(sessionNumber));
}

void RecordingLogic::refreshPeerReadMessages(const chat::LocalSessionModel&, u64 previous)
{
    calls.add("refreshPeerReadMessages:" + std::to_string(previous));
}

namespace {

std::string idsOf(const std::vector<chat::ChatMessageModel>& messages)
{
    std::string ids;
    for (const chat::ChatMessageModel& m : messages)
        ids += (ids.empty() ? "" : ",") + m.msgID;
    return ids;
}

} // namespace

void RecordingLogic::refreshSessionMessages(u64, const std::vector<chat::ChatMessageModel>& messages)
{
    calls.add("refreshSessionMessages:" + idsOf(messages));
}

void RecordingLogic::refreshChangedMessage(const chat::ChatMessageModel& message)
{
    calls.add("refreshChangedMessage:" + message.msgID);
}

void RecordingLogic::messageChanged(const chat::ChatMessageModel& message)
{
    calls.add("messageChanged:" + message.msgID);
}

void RecordingLogic::revokedMessages(u64, const std::vector<chat::ChatMessageModel>& messages)
{
    calls.add("revokedMessages:" + idsOf(messages));
}

void RecordingLogic::querySessionStatus(const chat::LocalSessionModel&, const chat::ChatMessageModel& message)
{
    calls.add("querySessionStatus:" + message.msgID);
}

void RecordingLogic::appendMessages(chat::ChatContext*, const std::vector<chat::ChatMessageModel>& messages, int kind)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_appended.push_back(messages);
    }
    calls.add("appendMessages:" + std::to_string(kind) + ":" + idsOf(messages));
}

void RecordingLogic::refreshQuotingMessages(u64, const std::vector<chat::ChatMessageModel>& messages)
{
    calls.add("refreshQuotingMessages:" + idsOf(messages));
}

void RecordingLogic::insertLocalTextMessage(const chat::LocalSessionModel&, const std::string& text)
{
    calls.add("insertLocalTextMessage:" + text);
}

void RecordingLogic::insertTipMessage(const chat::LocalSessionModel&, const std::string& text, const std::string&,
                                      bool)
{
    calls.add("insertTipMessage:" + text);
}

void RecordingLogic::insertLocalTip(const chat::LocalSessionModel&, int tip)
{
    calls.add("insertLocalTip:" + std::to_string(tip));
}

void RecordingLogic::receivedRoamingMessages(std::shared_ptr<chat::ChatRoamingRequest> request, int code, bool end,
                                             std::vector<chat::ChatMessageModel> messages)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({"roaming", request, code, end, messages});
    }
    calls.add("receivedRoamingMessages:" + std::to_string(code));
}

void RecordingLogic::receivedChatMessages(std::shared_ptr<chat::ChatRoamingRequest> request,
                                          std::vector<chat::ChatMessageModel> messages)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({"missing", request, 1, false, messages});
    }
    calls.add("receivedChatMessages:" + idsOf(messages));
}

void RecordingLogic::receivedHistoryMessages(std::shared_ptr<chat::ChatRoamingRequest> request, int code, bool more,
                                             std::vector<chat::ChatMessageModel> messages)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.push_back({"history", request, code, more, messages});
    }
    calls.add("receivedHistoryMessages:" + std::to_string(code));
}

chat::ChatContext* RecordingLogic::chatContextWithSessionID(const std::string& sessionID)
{
    for (chat::ChatContext* chat : chats)
        if (chat->sessionID == sessionID)
            return chat;
    return nullptr;
}

chat::ChatContext* RecordingLogic::chatContext(const std::string& chatId)
{
    for (chat::ChatContext* chat : chats)
        if (chat->chatId == chatId)
            return chat;
    return nullptr;
}

std::vector<std::string> RecordingLogic::callsOf(const std::string& slot) const
{
    std::vector<std::string> found;
    const std::string prefix = slot + ":";
    for (const std::string& call : calls.all())
        if (call.compare(0, prefix.size(), prefix) == 0)
            found.push_back(call.substr(prefix.size()));
    return found;
}

std::vector<RecordingLogic::LastMessage> RecordingLogic::lastMessages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastMessages;
}

std::vector<RecordingLogic::Answer> RecordingLogic::answers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

std::vector<std::vector<chat::ChatMessageModel>> RecordingLogic::appended() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_appended;
}

void RecordingChatListener::showRecommendAnswer(const Json::Value& answers, const Json::Value& lists,
                                                const Json::Value& products, const std::string&)
{
    Json::Value call(Json::arrayValue);
    call.append(answers);
    call.append(lists);
    call.append(products);
    shown.add(call);
}

void ProcessorTest::SetUp()
{
    ChatNetworkTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_root.isValid());
    m_folder = m_root.path().toStdString() + "/user/chat/chat_4";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder)));
    storage = std::make_shared<chat::ChatStorage>();
    ASSERT_TRUE(storage->openDatabaseWithPath(m_folder, "agent", false, {}));
    logicQueue = std::make_shared<SerialQueue>("chat logic");
}

void ProcessorTest::TearDown()
{
    drainQueue();
    if (logicQueue)
        logicQueue->quitQueue();
    logicQueue.reset();
    if (storage)
        storage->closeDatabase();
    ChatNetworkTest::TearDown();
}

void ProcessorTest::onQueue(const std::function<void()>& call)
{
    logicQueue->sync(call);
}

void ProcessorTest::drainQueue()
{
    if (logicQueue)
        logicQueue->sync([] {});
}

std::shared_ptr<chat::LocalSessionModel> ProcessorTest::storeSession(int sessionType, u64 number)
{
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    session->sessionType = sessionType;
    session->sessionNumber = number;
    session->sessionID = "cust1:im.customer:v1:" + std::to_string(number);
    onQueue([&] { EXPECT_TRUE(storage->insertLocalSession(*session)); });
    return session;
}

chat::ChatMessageModel ProcessorTest::incoming(const std::string& msgID, u64 mid, u64 timestamp) const
{
    chat::ChatMessageModel message = textMessage(msgID, "hello " + msgID);
    message.senderAppID = "im.customer";
    message.senderPin = "cust1";
    message.direction = chat::DirectionIn;
    message.status = chat::StatusSent;
    message.mid = mid;
    message.timestamp = timestamp;
    return message;
}

chat::ChatMessageModel ProcessorTest::outgoing(const std::string& msgID, u64 mid, u64 timestamp) const
{
    chat::ChatMessageModel message = textMessage(msgID, "answer " + msgID);
    message.status = chat::StatusSent;
    message.mid = mid;
    message.timestamp = timestamp;
    return message;
}

// The storage belongs to the chat logic queue: tests reach it there too.
void ProcessorTest::store(const std::vector<chat::ChatMessageModel>& messages)
{
    bool stored = false;
    onQueue([&] { stored = storage->insertMessages(messages); });
    ASSERT_TRUE(stored);
}

std::shared_ptr<chat::ChatMessageModel> ProcessorTest::stored(const std::string& msgID)
{
    std::shared_ptr<chat::ChatMessageModel> message;
    onQueue([&] { message = storage->messageWithMsgID(msgID); });
    return message;
}

std::shared_ptr<chat::LocalSessionModel> ProcessorTest::storedSession(u64 number)
{
    std::shared_ptr<chat::LocalSessionModel> session;
    onQueue([&] { session = storage->sessionWithNumber(number); });
    return session;
}

chat::ChatContext& ProcessorTest::openChat(const chat::LocalSessionModel& session, const std::string& chatId)
{
    auto chat = std::make_unique<chat::ChatContext>();
    chat->owner = &chatListener;
    chat->chatId = chatId;
    chat->venderID = session.venderID;
    chat->sessionType = session.sessionType;
    chat->sessionID = session.sessionID;
    chat->sessionNumber = session.sessionNumber;
    chat->ownerType = session.ownerType;
    chat->ownerAppID = session.ownerAppID;
    chat->ownerPin = session.ownerPin;
    logic.chats.push_back(chat.get());
    openChats.push_back(std::move(chat));
    return *openChats.back();
}

} // namespace proctest
