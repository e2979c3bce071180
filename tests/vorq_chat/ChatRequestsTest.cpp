// The TCP requests against the stand-in on 127.0.0.1.
#include "ChatNetworkTestSupport.h"

#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatMessageResult.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_core/chat/TranslateModel.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <utility>

using chattest::ChatNetworkTest;
using chattest::Inbox;
using Result = std::shared_ptr<chat::ChatMessageResult>;

namespace {

// A pushed packet in the layer's JSON form.
Json::Value push(const std::string& type, const std::string& id, const Json::Value& body)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = type;
    packet["id"] = id;
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = "cust1";
    packet["body"] = body;
    return packet;
}

// A packet only the test observes: once it is seen, every packet sent before it has
// been handed to the network.
Json::Value mark(const std::string& id)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "test_mark";
    packet["id"] = id;
    return packet;
}

// Pushes of every type in turn, one of them dropped for its body; each with what the
// listener records of it (empty when dropped).
std::vector<std::pair<Json::Value, std::string>> mixedPushes(const std::string& prefix, int count)
{
    Json::Value object(Json::objectValue);
    object["k"] = 1;
    std::vector<std::pair<Json::Value, std::string>> pushes;
    for (int i = 0; i < count; ++i) {
        const std::string id = prefix + "." + std::to_string(i);
        switch (i % 8) {
        case 0: pushes.emplace_back(push("chat_message", id, object), "chat:" + id); break;
        case 1: pushes.emplace_back(push("chat_leave_msg", id, object), "leave:" + id); break;
        case 2: pushes.emplace_back(push("revoke_message", id, object), "revoke:" + id); break;
        case 3: pushes.emplace_back(push("msg_read_ack", id, Json::Value(Json::arrayValue)), "read:" + id); break;
        case 4: pushes.emplace_back(push("chat_transfer_in", id, object), "transfer:" + id); break;
        case 5: pushes.emplace_back(push("chat_invite_evaluate", id, object), "invite:" + id); break;
        case 6: pushes.emplace_back(push("revoke_message", id, Json::Value("not an object")), ""); break;
        default: {
            Json::Value event(Json::objectValue);
            event["type"] = id;
            pushes.emplace_back(push("event_message", id, event), "event:" + id);
        }
        }
    }
    return pushes;
}

// Holds the queue's worker until opened (at most 15 s), so that what is handed to the
// queue piles up behind it.
class QueueGate
{
public:
    explicit QueueGate(SerialQueue& queue)
    {
        queue.dispatch([opened = m_opened] { opened.wait_for(std::chrono::seconds(15)); });
    }
    ~QueueGate() { open(); }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        m_gate.set_value();
    }

private:
    std::promise<void> m_gate;
    std::shared_future<void> m_opened = m_gate.get_future().share();
    bool m_open = false;
};

chat::ChatMessageModel redPacketMessage(const std::string& templateText)
{
    chat::ChatMessageModel message;
    message.msgID = "rp-msg";
    message.contentType = chat::ContentTemplate;
    message.nativeID = "red_packet";
    message.extraStr1 = templateText;
    return message;
}

} // namespace

TEST_F(ChatNetworkTest, ChatMessageIsAcknowledgedAndAResendKeepsItsMid)
{
    Inbox<Result> results;
    const chat::ChatMessageModel message = textMessage("m-1", "hello");
    network->sendChatMessage(customerSession(), message, true, results.adder());
    ASSERT_TRUE(results.waitFor(1));
    ASSERT_TRUE(results.at(0));
    EXPECT_EQ(1, results.at(0)->code);
    EXPECT_GT(results.at(0)->mid, 0u);
    EXPECT_GT(results.at(0)->timestamp, 0u);

    network->sendChatMessage(customerSession(), message, true, results.adder());
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_EQ(1, results.at(1)->code);
    EXPECT_EQ(results.at(0)->mid, results.at(1)->mid);

    const std::vector<Json::Value> packets = sent("chat_message");
    ASSERT_EQ(2u, packets.size());
    const Json::Value& packet = packets[0];
    EXPECT_EQ("m-1", packet["id"].asString());
    EXPECT_EQ("4.4", packet["ver"].asString());
    EXPECT_EQ("cust1", packet["to"]["pin"].asString());
    EXPECT_EQ("im.customer", packet["to"]["app"].asString());
    EXPECT_EQ("hello", packet["body"]["content"].asString());
    EXPECT_EQ("o2o", packet["body"]["chatinfo"]["askType"].asString());
    EXPECT_EQ("v1", packet["body"]["chatinfo"]["venderId"].asString());
}

TEST_F(ChatNetworkTest, FailureCodesOfTheServerArePassedOn)
{
    server->fail("chat_message", 5001, "blocked");
    Inbox<Result> results;
    network->sendChatMessage(customerSession(), textMessage("m-2", "hi"), false, results.adder());
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(5001, results.at(0)->code);
    EXPECT_EQ("blocked", results.at(0)->message);
    EXPECT_TRUE(sent("chat_message")[0]["body"]["chatinfo"].isNull());

    Inbox<std::pair<int, std::string>> revokes;
    auto unknown = std::make_shared<chat::ChatMessageModel>(textMessage("never-sent", "x"));
    unknown->mid = 9;
    network->revokeMessage(std::make_shared<chat::LocalSessionModel>(customerSession()), unknown,
                           [revokes = revokes.adder()](int code, std::string text) { revokes({code, text}); });
    ASSERT_TRUE(revokes.waitFor(1));
    EXPECT_EQ(4004, revokes.at(0).first);
    EXPECT_EQ("message not found", revokes.at(0).second);
}

// One wait covers the time-out of every request that awaits an answer.
TEST_F(ChatNetworkTest, SilentServerTimesOutWithMinus1002)
{
    for (const char* type : {"chat_message", "revoke_message", "chat_transfer_group", "chat_transfer_partern",
                             "check_session_read", "chat_invite_evaluate", "pull"})
        server->silence(type);
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    Inbox<Result> acks;
    Inbox<int> codes;
    Inbox<u64> marks;
    Inbox<int> pulls;
    network->sendChatMessage(*session, textMessage("m-3", "anyone?"), false, acks.adder());
    auto sentMessage = std::make_shared<chat::ChatMessageModel>(textMessage("m-3", "anyone?"));
    sentMessage->mid = 5;
    network->revokeMessage(session, sentMessage, [&](int code, std::string text) {
        EXPECT_EQ("", text);
        codes.add(code);
    });
    network->transferGroup(session, "vi.ridiru", "", 77, "busy", "", "", false, [&](int code, std::string text) {
        EXPECT_EQ("", text);
        codes.add(code);
    });
    network->transferPartern(session, "colleague", "busy", "", "", false, [&](int code, std::string text) {
        EXPECT_EQ("", text);
        codes.add(code);
    });
    network->inviteEvaluate(session, "rate us", [codes = codes.adder()](int code, std::string) { codes(code); });
    network->checkSessionRead(*session, [&](const std::string& id, u64 mid) {
        EXPECT_EQ("", id);
        marks.add(mid);
    });
    auto pull = std::make_shared<chat::ChatRoamingRequest>();
    pull->sessionType = 1;
    pull->sessionID = "colleague:vi.ridiru:waiter:vi.ridiru";
    pull->requestId = "pull-1";
    pull->count = 25;
    network->pullMessages(pull, [&](int code, bool end, std::vector<chat::ChatMessageModel>& m) {
        EXPECT_FALSE(end);
        EXPECT_TRUE(m.empty());
        pulls.add(code); // a failed pull is -1 whatever the cause
    });
    ASSERT_TRUE(acks.waitFor(1, 60000));
    ASSERT_TRUE(codes.waitFor(4, 60000));
    ASSERT_TRUE(marks.waitFor(1, 60000));
    ASSERT_TRUE(pulls.waitFor(1, 60000));
    EXPECT_EQ(-1, pulls.at(0));
    EXPECT_EQ(-1002, acks.at(0)->code);
    EXPECT_EQ("", acks.at(0)->message);
    EXPECT_EQ((std::vector<int>{-1002, -1002, -1002, -1002}), codes.all());
    EXPECT_EQ(0u, marks.at(0));
    ASSERT_TRUE(listener.performance.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"transfer:timeout", "transfer:timeout"}), listener.performance.all());
}

// A failure the server answers reaches every caller once, each in the form its callback
// takes: code and text, the code alone, or the request's own failure value.
TEST_F(ChatNetworkTest, ServerFailuresReachEveryCaller)
{
    for (const char* type : {"chat_transfer_group", "chat_transfer_partern", "chat_invite_evaluate",
                             "check_session_read", "pull"})
        server->fail(type, 5003, "server busy");
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    Inbox<std::string> answers;
    auto coded = [&](const char* name) {
        return [&answers, name](int code, std::string text) {
            answers.add(std::string(name) + " " + std::to_string(code) + " " + text);
        };
    };
    network->transferGroup(session, "vi.ridiru", "", 77, "busy", "", "", false, coded("group"));
    network->transferPartern(session, "colleague", "busy", "", "", false, coded("partern"));
    network->inviteEvaluate(session, "rate us", coded("invite"));
    network->checkSessionRead(*session,
        [answers = answers.adder()](const std::string& id, u64 mid) { answers("read " + id + std::to_string(mid)); });
    auto pull = std::make_shared<chat::ChatRoamingRequest>();
    pull->sessionType = 4;
    pull->sessionID = session->sessionID;
    pull->requestId = "pull-3";
    pull->count = 25;
    network->pullMessages(
        pull, [answers = answers.adder()](int code, bool end, std::vector<chat::ChatMessageModel>& m) {
            answers("pull " + std::to_string(code) + (end ? " end" : "") + " " + std::to_string(m.size()));
        });
    ASSERT_TRUE(answers.waitFor(5));
    testsupport::pumpFor(200);
    std::vector<std::string> all = answers.all();
    std::sort(all.begin(), all.end());
    EXPECT_EQ((std::vector<std::string>{"group 5003 server busy", "invite 5003 ", "partern 5003 server busy",
                                        "pull -1 0", "read 0"}),
              all);
    EXPECT_EQ(0u, listener.performance.size()); // only a time-out is a transfer point
}

TEST_F(ChatNetworkTest, RevokeOwnMessage)
{
    Inbox<Result> acks;
    network->sendChatMessage(customerSession(), textMessage("m-4", "oops"), false, acks.adder());
    ASSERT_TRUE(acks.waitFor(1));
    auto message = std::make_shared<chat::ChatMessageModel>(textMessage("m-4", "oops"));
    message->mid = acks.at(0)->mid;
    Inbox<std::pair<int, std::string>> revokes;
    network->revokeMessage(std::make_shared<chat::LocalSessionModel>(customerSession()), message,
                           [revokes = revokes.adder()](int code, std::string text) { revokes({code, text}); });
    ASSERT_TRUE(revokes.waitFor(1));
    EXPECT_EQ(1, revokes.at(0).first);
    EXPECT_EQ("", revokes.at(0).second);
    const Json::Value packet = sent("revoke_message").at(0);
    EXPECT_EQ("m-4", packet["body"]["uuid"].asString());
    EXPECT_EQ(message->mid, packet["body"]["mid"].asUInt64());
}

TEST_F(ChatNetworkTest, TransfersAndInvitation)
{
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    Inbox<std::pair<int, std::string>> answers;
    auto add = [answers = answers.adder()](int code, std::string text) { answers({code, text}); };
    network->transferGroup(session, "vi.ridiru", "", 9007199254740993ULL, "off duty", "sku-1", "", true, add);
    ASSERT_TRUE(answers.waitFor(1));
    network->transferPartern(session, "", "no one", "", "", false, add);
    ASSERT_TRUE(answers.waitFor(2));
    network->inviteEvaluate(session, "please rate", add);
    ASSERT_TRUE(answers.waitFor(3));
    EXPECT_EQ(std::make_pair(1, std::string("success")), answers.at(0));
    EXPECT_EQ(std::make_pair(2, std::string("transfer refused")), answers.at(1));
    EXPECT_EQ(std::make_pair(1, std::string("invited")), answers.at(2));
    EXPECT_EQ((std::vector<std::string>{"transfer:transfer refused"}), listener.performance.all());

    const Json::Value group = sent("chat_transfer_group").at(0)["body"];
    EXPECT_EQ("im.customer", group["cappId"].asString());
    EXPECT_EQ("cust1", group["customer"].asString());
    EXPECT_EQ("vi.ridiru", group["wappId"].asString());
    EXPECT_EQ(9007199254740993ULL, group["groupId"].asUInt64());
    EXPECT_EQ("v1", group["venderId"].asString()); // the session's when none is given
    EXPECT_EQ("sku-1", group["ext"]["pid"].asString());
    EXPECT_EQ("o2o", group["askType"].asString());
    const Json::Value partern = sent("chat_transfer_partern").at(0)["body"];
    EXPECT_EQ("vi.ridiru", partern["wappId"].asString());
    EXPECT_FALSE(partern.isMember("ext"));
    EXPECT_FALSE(partern.isMember("askType"));
    const Json::Value invite = sent("chat_invite_evaluate").at(0)["body"];
    EXPECT_EQ("im.customer", invite["appId"].asString());
    EXPECT_EQ("please rate", invite["msg"].asString());
}

TEST_F(ChatNetworkTest, CheckSessionReadAnswersThePeersReadMark)
{
    Inbox<Result> acks;
    network->sendChatMessage(customerSession(), textMessage("m-5", "one"), false, acks.adder());
    network->sendChatMessage(customerSession(), textMessage("m-6", "two"), false, acks.adder());
    ASSERT_TRUE(acks.waitFor(2));
    Inbox<std::pair<std::string, u64>> marks;
    network->checkSessionRead(customerSession(), [marks = marks.adder()](const std::string& id, u64 mid) {
        marks({id, mid});
    });
    ASSERT_TRUE(marks.waitFor(1));
    EXPECT_EQ("cust1:im.customer:v1", marks.at(0).first);
    EXPECT_EQ(std::max(acks.at(0)->mid, acks.at(1)->mid), marks.at(0).second);
    const Json::Value body = sent("check_session_read").at(0)["body"];
    EXPECT_EQ("cust1", body["uid"]["pin"].asString());
    EXPECT_EQ("im.customer", body["uid"]["app"].asString());
    EXPECT_EQ(1, body["sessionGroup"].asInt());

    chat::LocalSessionModel unnamed = customerSession();
    unnamed.sessionID.clear();
    network->checkSessionRead(unnamed, [marks = marks.adder()](const std::string& id, u64 mid) { marks({id, mid}); });
    ASSERT_EQ(2u, marks.size()); // answered at once
    EXPECT_EQ(std::make_pair(std::string(), u64(0)), marks.at(1));
    EXPECT_EQ(1u, sent("check_session_read").size());
}

TEST_F(ChatNetworkTest, AcknowledgementsGoInPacketsOfAtMostTen)
{
    std::vector<chat::ChatMessageModel> messages;
    for (int i = 1; i <= 23; ++i) {
        chat::ChatMessageModel m = textMessage("in-" + std::to_string(i), "x");
        m.direction = chat::DirectionIn;
        m.mid = 500 + i;
        m.sid = "sid-1";
        messages.push_back(m);
        if (i == 5) {
            chat::ChatMessageModel own = textMessage("own", "y"); // never read-acknowledged
            own.mid = 900;
            messages.push_back(own);
            chat::ChatMessageModel unnumbered = textMessage("no-mid", "z"); // no entry at all
            unnumbered.direction = chat::DirectionIn;
            messages.push_back(unnumbered);
        }
    }
    network->msgReadAck(customerSession(), messages);
    network->msgReceiveAck(customerSession(), std::vector<chat::ChatMessageModel>(messages.begin(), messages.begin() + 12));
    network->msgReadAck(customerSession(), {});
    ASSERT_TRUE(server->waitUntil([&] { return sent("msg_read_ack").size() >= 3 && sent("msg_receive_ack").size() >= 2; }));
    testsupport::pumpFor(200);
    const std::vector<Json::Value> reads = sent("msg_read_ack");
    ASSERT_EQ(3u, reads.size());
    std::vector<u64> mids;
    for (const Json::Value& packet : reads) {
        ASSERT_TRUE(packet["body"].isArray());
        for (const Json::Value& entry : packet["body"])
            mids.push_back(entry["mid"].asUInt64());
    }
    EXPECT_EQ(10u, reads[0]["body"].size());
    EXPECT_EQ(10u, reads[1]["body"].size());
    EXPECT_EQ(3u, reads[2]["body"].size());
    std::vector<u64> want;
    for (int i = 1; i <= 23; ++i)
        want.push_back(500 + i);
    EXPECT_EQ(want, mids);
    const std::vector<Json::Value> receipts = sent("msg_receive_ack");
    ASSERT_EQ(2u, receipts.size());
    EXPECT_EQ(10u, receipts[0]["body"].size()); // both directions count
    EXPECT_EQ(1u, receipts[1]["body"].size());  // 12 given, one without a mid
}

namespace {

// The customer's messages "<prefix>-1".."<prefix>-<count>" of the session, numbered from mid.
std::vector<chat::ChatMessageModel> customerMessages(const chat::LocalSessionModel& session, const std::string& prefix,
                                                     int count, u64 mid)
{
    std::vector<chat::ChatMessageModel> messages;
    for (int i = 1; i <= count; ++i) {
        chat::ChatMessageModel m;
        m.sessionNumber = session.sessionNumber;
        m.contentType = chat::ContentText;
        m.msgID = prefix + "-" + std::to_string(i);
        m.content = "x";
        m.direction = chat::DirectionIn;
        m.senderAppID = session.ownerAppID;
        m.senderPin = session.sessionType == 2 ? "member" : session.ownerPin;
        m.sid = "sid-" + prefix;
        m.mid = mid + u64(i);
        messages.push_back(m);
    }
    return messages;
}

// The wire text of an entry of those messages.
std::string ackEntryText(bool read, const chat::LocalSessionModel& session, const chat::ChatMessageModel& m)
{
    const std::string mid = std::to_string(m.mid);
    if (session.sessionType == 2)
        return R"({"app":"im.customer","gid":")" + session.ownerPin + R"(","id":")" + m.msgID + R"(","mid":)" + mid
            + R"(,"sender":"member")" + (read ? R"(,"sessionId":")" + session.sessionID + "\"" : "") + "}";
    return R"({"app":"im.customer","id":")" + m.msgID + R"(","mid":)" + mid + R"(,"sender":"cust1")"
        + (read ? R"(,"sessionId":")" + session.sessionID + "\"" : "") + R"(,"sid":")" + m.sid + R"("})";
}

chat::LocalSessionModel groupSession()
{
    chat::LocalSessionModel group;
    group.sessionType = 2;
    group.sessionID = "group:g7";
    group.sessionNumber = 9;
    group.ownerAppID = "im.customer";
    group.ownerPin = "g7";
    return group;
}

// The packets the stand-in took of both acknowledgement types, in order, once it took count.
std::vector<Json::Value> receivedAcks(devserver::DevServer& server, std::size_t count)
{
    std::vector<Json::Value> acks;
    server.waitUntil([&] {
        acks.clear();
        for (const Json::Value& packet : server.received()) {
            const std::string type = packet["type"].asString();
            if (type == "msg_receive_ack" || type == "msg_read_ack")
                acks.push_back(packet);
        }
        return acks.size() >= count;
    });
    return acks;
}

} // namespace

// The cases run in turn: each but the first writes its entries into bodies an earlier
// one sent.
TEST_F(ChatNetworkTest, AcknowledgementPacketsCarryTheEntriesTenAPacketInOrder)
{
    struct Case
    {
        bool held; // gathered over two sessions and sent on the queue
        bool read;
        int customerMessages;
        int groupMessages;
        std::vector<std::size_t> packetSizes;
    };
    const Case cases[] = {
        {false, false, 1, 0, {1}},
        {false, true, 1, 0, {1}},
        {false, false, 10, 0, {10}},
        {false, true, 10, 0, {10}},
        {false, false, 11, 0, {10, 1}},
        {false, true, 11, 0, {10, 1}},
        {true, false, 7, 4, {10, 1}},
        {true, true, 3, 7, {10}},
        {true, false, 10, 1, {10, 1}},
    };
    const chat::LocalSessionModel customer = customerSession();
    const chat::LocalSessionModel group = groupSession();
    std::size_t seen = 0;
    std::set<std::string> ids;
    u64 mid = 1000;
    for (const Case& c : cases) {
        const std::string name = std::string(c.held ? "held " : "") + (c.read ? "read marks " : "receipts ")
            + std::to_string(c.customerMessages) + "+" + std::to_string(c.groupMessages);
        const auto fromCustomer = customerMessages(customer, "c" + std::to_string(mid), c.customerMessages, mid);
        const auto fromGroup = customerMessages(group, "g" + std::to_string(mid), c.groupMessages, mid + 100);
        mid += 1000;
        std::vector<std::string> entries;
        for (const auto& m : fromCustomer)
            entries.push_back(ackEntryText(c.read, customer, m));
        for (const auto& m : fromGroup)
            entries.push_back(ackEntryText(c.read, group, m));
        if (c.held) {
            chat::AckEntries gathered;
            network->appendAckEntries(customer, fromCustomer, c.read, gathered);
            network->appendAckEntries(group, fromGroup, c.read, gathered);
            EXPECT_EQ(entries.size(), gathered.size()) << name;
            if (c.read)
                network->sendAckEntriesLater(chat::AckEntries(), std::move(gathered));
            else
                network->sendAckEntriesLater(std::move(gathered), chat::AckEntries());
        } else if (c.read) {
            network->msgReadAck(customer, fromCustomer);
        } else {
            network->msgReceiveAck(customer, fromCustomer);
        }
        const std::vector<Json::Value> acks = receivedAcks(*server, seen + c.packetSizes.size());
        ASSERT_EQ(seen + c.packetSizes.size(), acks.size()) << name;
        std::size_t entry = 0;
        for (std::size_t i = 0; i < c.packetSizes.size(); ++i) {
            const Json::Value& packet = acks[seen + i];
            EXPECT_EQ(c.read ? "msg_read_ack" : "msg_receive_ack", packet["type"].asString()) << name;
            EXPECT_EQ("4.4", packet["ver"].asString()) << name;
            EXPECT_EQ(R"({"app":"vi.ridiru","clientType":"pc","pin":"waiter"})",
                      JSONUtils::stringFromJSON(packet["from"])) << name;
            EXPECT_FALSE(packet["aid"].asString().empty()) << name;
            const std::string id = packet["id"].asString();
            EXPECT_TRUE(ids.insert(id).second) << name << ": " << id;
            std::string body = "[";
            for (std::size_t n = 0; n < c.packetSizes[i] && entry < entries.size(); ++n, ++entry)
                body += (n ? "," : "") + entries[entry];
            body += "]";
            EXPECT_EQ(body, JSONUtils::stringFromJSON(packet["body"])) << name << ", packet " << i;
        }
        EXPECT_EQ(entries.size(), entry) << name;
        seen = acks.size();
    }
    testsupport::pumpFor(200);
    EXPECT_EQ(seen, receivedAcks(*server, 0).size());

    // Receipts go before read marks, each in order.
    chat::AckEntries receipts;
    chat::AckEntries readMarks;
    const auto last = customerMessages(customer, "last", 12, 9000);
    network->appendAckEntries(customer, last, true, readMarks);
    network->appendAckEntries(customer, last, false, receipts);
    network->sendAckEntriesLater(std::move(receipts), std::move(readMarks));
    const std::vector<Json::Value> acks = receivedAcks(*server, seen + 4);
    ASSERT_EQ(seen + 4, acks.size());
    std::vector<std::string> order;
    for (std::size_t i = seen; i < acks.size(); ++i)
        order.push_back(acks[i]["type"].asString() + ":" + std::to_string(acks[i]["body"].size()));
    EXPECT_EQ((std::vector<std::string>{"msg_receive_ack:10", "msg_receive_ack:2", "msg_read_ack:10",
                                        "msg_read_ack:2"}),
              order);
}

TEST_F(ChatNetworkTest, PullBringsOlderMessagesOfASession)
{
    chat::LocalSessionModel pair;
    pair.sessionType = 1;
    pair.sessionID = "colleague:vi.ridiru:waiter:vi.ridiru";
    pair.sessionNumber = 8;
    pair.ownerAppID = "vi.ridiru";
    pair.ownerPin = "colleague";
    Inbox<Result> acks;
    for (int i = 0; i < 3; ++i) {
        chat::ChatMessageModel m = textMessage("pair-" + std::to_string(i), "msg " + std::to_string(i));
        network->sendChatMessage(pair, m, false, acks.adder());
    }
    ASSERT_TRUE(acks.waitFor(3));
    auto request = std::make_shared<chat::ChatRoamingRequest>();
    request->sessionType = 1;
    request->sessionID = pair.sessionID;
    request->sessionNumber = 8;
    request->ownerAppID = "vi.ridiru";
    request->ownerPin = "colleague";
    request->requestId = "pull-2";
    request->count = 25;
    Inbox<int> codes;
    std::vector<std::string> ids;
    bool end = false;
    network->pullMessages(request, [&](int code, bool e, std::vector<chat::ChatMessageModel>& m) {
        end = e;
        for (const auto& message : m) {
            ids.push_back(message.msgID);
            EXPECT_EQ(8u, message.sessionNumber);
        }
        codes.add(code);
    });
    ASSERT_TRUE(codes.waitFor(1));
    EXPECT_EQ(1, codes.at(0));
    EXPECT_TRUE(end);
    EXPECT_EQ((std::vector<std::string>{"pair-0", "pair-1", "pair-2"}), ids);
    EXPECT_EQ("pull-2", sent("pull").at(0)["id"].asString());
}

TEST_F(ChatNetworkTest, BroadcastsRegisteredTwiceDeliverOnce)
{
    network->registerBroadcast();
    network->registerBroadcast();
    Json::Value object(Json::objectValue);
    object["k"] = 1;
    server->push(push("chat_message", "p1", Json::Value("any body")));
    server->push(push("chat_leave_msg", "p2", object));
    server->push(push("revoke_message", "p3", Json::Value("not an object")));
    server->push(push("revoke_message", "p4", object));
    server->push(push("msg_read_ack", "p5", Json::Value(Json::arrayValue)));
    server->push(push("chat_transfer_in", "p6", object));
    server->push(push("chat_invite_evaluate", "p7", Json::Value(3)));
    server->push(push("chat_invite_evaluate", "p8", object));
    Json::Value event(Json::objectValue);
    event["type"] = "trusteeship";
    server->push(push("event_message", "p9", event));
    ASSERT_TRUE(listener.pushes.waitFor(7));
    testsupport::pumpFor(300);
    EXPECT_EQ((std::vector<std::string>{"chat:p1", "leave:p2", "revoke:p4", "read:p5", "transfer:p6", "invite:p8",
                                        "event:trusteeship"}),
              listener.pushes.all());
}

TEST_F(ChatNetworkTest, PushesAfterTheNetworkIsGoneAreDropped)
{
    network->registerBroadcast();
    network.reset();
    server->push(push("chat_message", "late", Json::Value(Json::objectValue)));
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, listener.pushes.size());
}

// Every push reaches the listener once and in order, with each reply's callback and each
// job handed to the queue at its place between them: first with the queue held, so
// that they pile up behind it, then running free.
TEST_F(ChatNetworkTest, PushesKeepTheirPlaceAmongRepliesAndJobs)
{
    const int kPushesEachSide = 40;
    network->registerBroadcast();
    Inbox<std::string> marks;
    client->observe("test_mark", [add = marks.adder()](std::shared_ptr<TCPPacket> p) { add(p->id); }, &marks);
    // Each message is answered amid pushes, and a mark follows.
    const devserver::PacketHandler accept = server->handlerOf("chat_message");
    ASSERT_TRUE(accept);
    server->handle("chat_message", [accept](const Json::Value& request) {
        const std::string id = JSONUtils::optString("id", request);
        devserver::Reply reply = accept(request);
        std::vector<Json::Value> packets;
        for (auto& p : mixedPushes(id + ".before", kPushesEachSide))
            packets.push_back(p.first);
        packets.insert(packets.end(), reply.packets.begin(), reply.packets.end());
        for (auto& p : mixedPushes(id + ".after", kPushesEachSide))
            packets.push_back(p.first);
        packets.push_back(mark(id));
        reply.packets = std::move(packets);
        return reply;
    });

    std::vector<std::string> want;
    auto expect = [&want](const std::string& prefix) {
        for (auto& p : mixedPushes(prefix, kPushesEachSide))
            if (!p.second.empty())
                want.push_back(p.second);
    };
    auto record = listener.pushes.adder();
    QueueGate gate(*queue);
    for (int round = 0; round < 8; ++round) {
        if (round == 4)
            gate.open();
        const std::string id = "m-" + std::to_string(round);
        network->sendChatMessage(customerSession(), textMessage(id, "hello"), false, [record, id](Result r) {
            record("ack:" + id + ":" + std::to_string(r ? r->code : 0));
        });
        ASSERT_TRUE(marks.waitFor(static_cast<std::size_t>(round) + 1));
        // A job of the network's own, or one handed to the queue by another part.
        const std::string job = (round % 2 ? "run:" : "job:") + id;
        if (round % 2)
            network->runOnQueue([record, job] { record(job); });
        else
            queue->dispatch([record, job] { record(job); });
        expect(id + ".before");
        want.push_back("ack:" + id + ":1");
        expect(id + ".after");
        want.push_back(job);
    }
    ASSERT_TRUE(listener.pushes.waitFor(want.size()));
    queue->sync([] {});
    EXPECT_EQ(want, listener.pushes.all());
}

// Pushes still queued when the network goes are dropped undelivered, and so are later ones.
TEST_F(ChatNetworkTest, PushesQueuedWhenTheNetworkGoesAreDropped)
{
    network->registerBroadcast();
    Inbox<std::string> marks;
    client->observe("test_mark", [add = marks.adder()](std::shared_ptr<TCPPacket> p) { add(p->id); }, &marks);
    {
        QueueGate gate(*queue);
        std::vector<Json::Value> packets;
        for (auto& p : mixedPushes("queued", 200))
            packets.push_back(p.first);
        packets.push_back(mark("queued"));
        server->pushAll(packets);
        ASSERT_TRUE(marks.waitFor(1));
        network.reset();
    }
    server->pushAll({push("chat_message", "late", Json::Value(Json::objectValue)), mark("late")});
    ASSERT_TRUE(marks.waitFor(2));
    queue->sync([] {});
    EXPECT_EQ(0u, listener.pushes.size());
}

// Once the queue has quit, a push is let go at once: none piles up in a batch whose task
// never runs.
TEST_F(ChatNetworkTest, PushesAfterTheQueueQuitAreNotKept)
{
    network->registerBroadcast();
    Inbox<std::string> marks;
    client->observe("test_mark", [add = marks.adder()](std::shared_ptr<TCPPacket> p) { add(p->id); }, &marks);
    Inbox<std::weak_ptr<TCPPacket>> seen;
    client->observe("chat_message", [add = seen.adder()](std::shared_ptr<TCPPacket> p) { add(p); }, &seen);
    queue->quitQueue();
    std::vector<Json::Value> pushes;
    for (int i = 0; i < 100; ++i)
        pushes.push_back(push("chat_message", "after-quit." + std::to_string(i), Json::Value(Json::objectValue)));
    pushes.push_back(mark("after-quit"));
    server->pushAll(pushes);
    ASSERT_TRUE(marks.waitFor(1));
    const std::vector<std::weak_ptr<TCPPacket>> packets = seen.all();
    EXPECT_EQ(100, std::count_if(packets.begin(), packets.end(), [](const auto& p) { return p.expired(); }));
    EXPECT_EQ(0u, listener.pushes.size());
}

TEST_F(ChatNetworkTest, TypingNoticeAndUnreadRequest)
{
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    network->sendKeyTyping(session, 1);
    network->sendKeyTyping(session, 2);
    network->pushUnread();
    ASSERT_TRUE(server->waitUntil([&] { return sent("event_message").size() >= 2 && !sent("push_unread").empty(); }));
    const std::vector<Json::Value> typing = sent("event_message");
    EXPECT_EQ("user_interface_event", typing[0]["body"]["type"].asString());
    EXPECT_EQ("key_typing", typing[0]["body"]["subType"].asString());
    EXPECT_EQ("cust1:im.customer:v1", typing[0]["body"]["sessionId"].asString());
    EXPECT_EQ("v1", typing[0]["body"]["venderId"].asString());
    EXPECT_EQ("o2o", typing[0]["body"]["askType"].asString());
    EXPECT_FALSE(typing[1]["body"].isMember("askType"));
    EXPECT_EQ("cust1", typing[0]["to"]["pin"].asString());
    EXPECT_EQ("4.4", sent("push_unread")[0]["ver"].asString());
}

TEST_F(ChatNetworkTest, RedPacketGrabAndQuery)
{
    network->registerBroadcast();
    const std::string good =
        R"({"data":[{"redpacket":{"id":"rp-77","title":"Lucky","sender":{"app":"vi.ridiru","pin":"waiter"}},"state":0}]})";
    std::vector<std::string> order;
    network->grabRedPacket(redPacketMessage(good), [&](int code) {
        order.push_back("grab " + std::to_string(code) + " sent " + std::to_string(sent("event_message").size()));
    });
    network->queryRedPacket(redPacketMessage(good), 2, [&](int code) { order.push_back("query " + std::to_string(code)); });
    network->grabRedPacket(redPacketMessage("not json"), [&](int code) { order.push_back("bad " + std::to_string(code)); });
    network->queryRedPacket(redPacketMessage(R"({"data":[{"redpacket":{"id":""}}]})"), 1,
                            [&](int code) { order.push_back("empty id " + std::to_string(code)); });
    EXPECT_EQ((std::vector<std::string>{"grab 0 sent 0", "query 0", "bad -1", "empty id -3"}), order);
    ASSERT_TRUE(listener.pushes.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"event:redPack_grab", "event:redPack_query"}), listener.pushes.all());
    const std::vector<Json::Value> events = sent("event_message");
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("grab", events[0]["body"]["subType"].asString());
    EXPECT_EQ("rp-77", events[0]["body"]["data"]["packId"].asString());
    EXPECT_EQ("waiter", events[0]["body"]["data"]["packRaiser"]["pin"].asString());
    EXPECT_EQ("query", events[1]["body"]["subType"].asString());
    EXPECT_EQ(2, events[1]["body"]["data"]["page"].asInt());
}

TEST_F(ChatNetworkTest, IdentityAndPackets)
{
    EXPECT_EQ("aid-1", network->aid());
    EXPECT_EQ("vi.ridiru", network->appID());
    EXPECT_EQ("waiter", network->loginPin());
    EXPECT_EQ("waiter", network->getLoginPin());
    EXPECT_TRUE(network->isLoginPin("vi.ridiru", "waiter"));

    const auto message = network->createMessageModel(12);
    ASSERT_TRUE(message);
    EXPECT_EQ(12u, message->sessionNumber);
    EXPECT_EQ("vi.ridiru", message->senderAppID);
    EXPECT_EQ("waiter", message->senderPin);
    EXPECT_EQ("pc", message->senderClientType);
    EXPECT_EQ(36u, message->msgID.size());
    EXPECT_EQ(1, message->direction);
    EXPECT_EQ(1, message->status);
    EXPECT_EQ(1, message->isRead);
    EXPECT_GT(message->timestamp, 0u);
    EXPECT_NE(message->msgID, network->createMessageModel(12)->msgID);

    chat::LocalSessionModel group;
    group.sessionType = 2;
    group.ownerType = 2;
    group.ownerAppID = "vi.ridiru";
    group.ownerPin = "group-5";
    const auto packet = network->makeSessionPacket(group, "chat_message");
    ASSERT_TRUE(packet);
    EXPECT_EQ("group-5", packet->gid);
    EXPECT_EQ("im.customer", packet->from.app);
    EXPECT_TRUE(packet->to.empty());
    const auto single = network->makeSessionPacket(customerSession(), "chat_message");
    EXPECT_EQ("cust1", single->to.pin);
    EXPECT_EQ("im.customer", single->to.app);
    EXPECT_EQ("waiter", single->from.pin);
}

TEST_F(ChatNetworkTest, WithoutTcpClientEveryRequestAnswersAtOnce)
{
    auto bare = networkWithoutClient();
    auto session = std::make_shared<chat::LocalSessionModel>(customerSession());
    EXPECT_EQ("", bare->aid());
    EXPECT_EQ("", bare->loginPin());
    EXPECT_FALSE(bare->isLoginPin("vi.ridiru", "waiter"));
    EXPECT_FALSE(bare->createMessageModel(1));
    EXPECT_FALSE(bare->makeSessionPacket(*session, "chat_message"));
    EXPECT_FALSE(bare->buildChatMessagePacket(textMessage("m", "x"), nullptr));
    EXPECT_FALSE(bare->packChatInfo(*session, nullptr));

    std::vector<std::string> answers;
    bare->sendChatMessage(*session, textMessage("m", "x"), false,
                          [&](Result r) { answers.push_back(r ? "result" : "none"); });
    auto code = [&](const char* name) {
        return [&answers, name](int c, std::string) { answers.push_back(name + std::string(" ") + std::to_string(c)); };
    };
    bare->revokeMessage(session, std::make_shared<chat::ChatMessageModel>(), code("revoke"));
    bare->transferGroup(session, "", "", 1, "", "", "", false, code("group"));
    bare->transferPartern(session, "w", "", "", "", false, code("partern"));
    bare->inviteEvaluate(session, "x", code("invite"));
    bare->checkSessionRead(*session, [&](const std::string& id, u64 mid) {
        answers.push_back("read " + id + std::to_string(mid));
    });
    bare->pullMessages(std::make_shared<chat::ChatRoamingRequest>(),
                       [&](int c, bool, std::vector<chat::ChatMessageModel>&) { answers.push_back("pull " + std::to_string(c)); });
    bare->grabRedPacket(redPacketMessage("not json"), [&](int c) { answers.push_back("grab " + std::to_string(c)); });
    auto request = std::make_shared<chat::ChatRoamingRequest>();
    bare->queryHistoryMessages(request, [&](int c, bool, std::vector<chat::ChatMessageModel>&) {
        answers.push_back("history " + std::to_string(c));
    });
    bare->queryQuoteMessages(request, Json::Value(Json::arrayValue), [&](int c, std::vector<chat::ChatMessageModel>&) {
        answers.push_back("quote " + std::to_string(c));
    });
    auto translation = [&](int c, chat::TranslateModel m) {
        answers.push_back("translation " + std::to_string(c) + " state " + std::to_string(m.state));
    };
    bare->queryTranslateMessage(*session, chat::TranslateModel(), translation);
    bare->translateMessage(*session, textMessage("m", "x"), chat::TranslateModel(), translation);
    bare->queryVenderAssistMode(*session, [&](int c, int, u64) { answers.push_back("mode " + std::to_string(c)); });
    bare->queryVenderAssistInfo([&](int c, bool) { answers.push_back("assist " + std::to_string(c)); });
    Json::Value params(Json::objectValue);
    bare->aiRecommendOperate(*session, params, [&](int c) { answers.push_back("recommend " + std::to_string(c)); });
    bare->requestMagicianChange("k", "im.customer", "cust1", "{}",
                                [&](int c, const std::string&, const std::string&, const std::string&) {
                                    answers.push_back("form " + std::to_string(c));
                                });
    bare->msgReadAck(*session, {textMessage("m", "x")});
    bare->sendKeyTyping(session, 1);
    bare->pushUnread();
    bare->registerBroadcast();
    EXPECT_EQ((std::vector<std::string>{"none", "revoke -1", "group -1", "partern -1", "invite -1", "read 0",
                                        "pull -1", "grab -1", "history -1", "quote -1", "translation -1 state 3",
                                        "translation -1 state 3", "mode -1", "assist -1", "recommend -1",
                                        "form -1"}),
              answers);
}
