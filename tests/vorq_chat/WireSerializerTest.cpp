// The serializer: outgoing bodies, chat packets, other pushes, summaries.
#include "WireTestSupport.h"

#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatRoamingRequest.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using chat::ChatMessageModel;
using chat::LocalSessionModel;
using wiretest::packetOf;
using wiretest::parse;

namespace {

// The model fields the fixtures name.
Json::Value modelJson(const ChatMessageModel& m)
{
    Json::Value j;
    j["contentType"] = m.contentType;
    j["content"] = m.content;
    j["direction"] = m.direction;
    j["isRead"] = m.isRead;
    j["msgFlag"] = static_cast<Json::Int64>(m.msgFlag);
    j["sid"] = m.sid;
    j["chatInfo"] = m.chatInfo;
    j["riskData"] = m.riskData;
    j["recommendMsg"] = m.recommendMsg;
    j["revokePin"] = m.revokePin;
    j["extraStr0"] = m.extraStr0;
    j["extraStr1"] = m.extraStr1;
    j["extraStr3"] = m.extraStr3;
    j["extraStr4"] = m.extraStr4;
    j["extraVal1"] = m.extraVal1;
    j["extraVal2"] = m.extraVal2;
    j["botMonitorFlag"] = m.botMonitorFlag;
    return j;
}

class WireSerializer : public ::testing::Test
{
protected:
    void SetUp() override { serializer.changeUser("vi.ridiru", "waiter"); }

    static Json::Value body(const std::shared_ptr<TCPPacket>& packet) { return packet->body; }

    wiretest::FakeDelegate delegate;
    chat::ChatSerializer serializer{&delegate};
};

LocalSessionModel session(int kind)
{
    LocalSessionModel s;
    s.sessionType = kind;
    s.sessionID = "sid-" + std::to_string(kind);
    s.venderID = "v1";
    s.ownerAppID = kind == 4 ? "im.customer" : "vi.ridiru";
    s.ownerPin = kind == 2 ? "g1" : "peer";
    return s;
}

} // namespace

TEST_F(WireSerializer, ChatMessageBodies)
{
    ChatMessageModel text;
    text.contentType = 1;
    Json::Value b;
    EXPECT_FALSE(serializer.chatMessageBody(text, false, b));

    text.content = "hi";
    text.expireTime = 30;
    text.chatInfo = R"({"sid":"s1"})";
    text.replyInfo = R"({"uid":{"app":"a","pin":"p"},"mid":7,"msgId":"q","timestamp":1,"root":7})";
    text.extraStr0 = R"([{"pin":"x"}])";
    b = Json::Value();
    ASSERT_TRUE(serializer.chatMessageBody(text, true, b));
    EXPECT_EQ(b["type"].asString(), "text");
    EXPECT_EQ(b["expire"].asInt(), 30);
    EXPECT_EQ(b["chatinfo"]["sid"].asString(), "s1");
    EXPECT_EQ(b["reply"]["root"].asUInt64(), 7u);
    EXPECT_EQ(b["atUsers"][0]["pin"].asString(), "x");

    b = Json::Value();
    ASSERT_TRUE(serializer.chatMessageBody(text, false, b));
    EXPECT_FALSE(b.isMember("chatinfo"));
    EXPECT_FALSE(b.isMember("reply"));

    text.expireTime = -1;
    text.chatInfo = "not json";
    text.replyInfo = "[1,2]";
    b = Json::Value();
    ASSERT_TRUE(serializer.chatMessageBody(text, true, b));
    EXPECT_FALSE(b.isMember("expire"));
    EXPECT_FALSE(b.isMember("chatinfo"));
    EXPECT_FALSE(b.isMember("reply"));

    for (int type : {3, 4, 5, 6}) {
        ChatMessageModel media;
        media.contentType = type;
        Json::Value mb;
        EXPECT_FALSE(serializer.chatMessageBody(media, true, mb)) << type;
        EXPECT_TRUE(serializer.chatMessageBody(media, false, mb)) << type;
    }
    ChatMessageModel system;
    system.contentType = 256;
    system.extraVal1 = 5;
    b = Json::Value();
    EXPECT_TRUE(serializer.chatMessageBody(system, true, b));
    EXPECT_EQ(b["type"].asString(), "sys");
    ChatMessageModel other;
    other.contentType = 2;
    b = parse(R"({"keep":1})");
    EXPECT_FALSE(serializer.chatMessageBody(other, true, b));
    EXPECT_EQ(JSONUtils::stringFromJSON(b), R"({"keep":1})");
}

// An acknowledgement entry as a JSON value, member by member: the reference its written
// text must equal byte for byte on the wire.
Json::Value ackEntryValue(bool read, const LocalSessionModel& session, const ChatMessageModel& message)
{
    Json::Value item;
    const bool group = session.sessionType == 2;
    if (group)
        JSONUtils::put("gid", session.ownerPin, item);
    else if (session.sessionType == 4)
        JSONUtils::put("sid", message.sid, item);
    if (read) {
        JSONUtils::put("sessionId", session.sessionID, item);
        JSONUtils::put("app", message.senderAppID, item);
        JSONUtils::put("sender", message.senderPin, item);
    } else {
        JSONUtils::put("app", group ? message.senderAppID : session.ownerAppID, item);
        JSONUtils::put("sender", group ? message.senderPin : session.ownerPin, item);
        if (message.msgFlag & chat::MsgFlag::Offline)
            JSONUtils::put("offline", 1, item);
    }
    JSONUtils::put("id", message.msgID, item);
    JSONUtils::put("mid", message.mid, item);
    return item;
}

TEST_F(WireSerializer, AcknowledgementEntriesAreTheWireTextOfTheirValues)
{
    struct Case
    {
        const char* name;
        int sessionType;
        std::string msgID;
        std::string senderPin;
        std::string sid;
        u64 mid;
        bool offline;
    };
    const Case cases[] = {
        {"customer", 4, "m1", "c1", "s1", 5000000000ull, false},
        {"customer offline", 4, "m1", "c1", "s1", 7, true},
        {"customer without sid", 4, "m1", "c1", "", 7, false},
        {"group", 2, "m2", "c2", "s1", 8, true},
        {"pair", 1, "m3", "colleague", "s1", 9, false},
        {"quotes and backslashes", 4, "a\"b\\c\"", "p\\", "s\"", 10, false},
        {"control bytes", 4, std::string("t\tn\nr\rb\bf\f\x01\x1f") + std::string(1, '\0'), "c", "s", 11, false},
        {"slash, delete and UTF-8", 4, "a/b\x7f\xc3\xa9\xe4\xb8\xad", "\xf0\x9f\x98\x80", "s", 12, false},
        {"no id nor sender", 4, "", "", "", 13, false},
        {"largest mid", 2, "m", "c", "s", UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        for (const bool read : {false, true}) {
            LocalSessionModel s = session(c.sessionType);
            ChatMessageModel message;
            message.msgID = c.msgID;
            message.senderAppID = "im.customer";
            message.senderPin = c.senderPin;
            message.sid = c.sid;
            message.mid = c.mid;
            message.msgFlag = c.offline ? chat::MsgFlag::Offline : 0;
            std::string text = "[";
            ASSERT_TRUE(read ? serializer.msgReadAckBody(s, message, text)
                             : serializer.msgReceiveAckBody(s, message, text))
                << c.name;
            text += ']';
            TCPPacket written;
            written.type = "msg_receive_ack";
            written.id = "p";
            written.bodyText = text;
            TCPPacket reference = written;
            reference.bodyText.clear();
            reference.body.append(ackEntryValue(read, s, message));
            EXPECT_EQ(reference.packet2JSON(), written.packet2JSON()) << c.name << (read ? " read" : " receipt");
        }
    }

    ChatMessageModel message;
    message.msgID = "m1";
    message.senderAppID = "im.customer";
    message.senderPin = "c1";
    message.sid = "s1";
    std::string text;
    EXPECT_FALSE(serializer.msgReadAckBody(session(4), message, text)); // no mid
    EXPECT_FALSE(serializer.msgReceiveAckBody(session(4), message, text));
    EXPECT_EQ("", text);

    message.mid = 5000000000ull;
    message.msgFlag = 0x800;
    ASSERT_TRUE(serializer.msgReadAckBody(session(4), message, text));
    EXPECT_EQ(R"({"app":"im.customer","id":"m1","mid":5000000000,"sender":"c1","sessionId":"sid-4","sid":"s1"})", text);
    text.clear();
    ASSERT_TRUE(serializer.msgReceiveAckBody(session(4), message, text));
    EXPECT_EQ(R"({"app":"im.customer","id":"m1","mid":5000000000,"offline":1,"sender":"peer","sid":"s1"})", text);
    text.clear();
    ASSERT_TRUE(serializer.msgReceiveAckBody(session(2), message, text));
    EXPECT_EQ(R"({"app":"im.customer","gid":"g1","id":"m1","mid":5000000000,"offline":1,"sender":"c1"})", text);
    text.clear();
    ASSERT_TRUE(serializer.msgReadAckBody(session(1), message, text));
    EXPECT_EQ(R"({"app":"im.customer","id":"m1","mid":5000000000,"sender":"c1","sessionId":"sid-1"})", text);
}

TEST_F(WireSerializer, PullRevokeAndRedPacket)
{
    chat::ChatRoamingRequest request;
    request.requestId = "req1";
    request.sessionID = "s";
    request.count = 20;
    auto packet = std::make_shared<TCPPacket>();
    EXPECT_FALSE(serializer.pullBody(request, nullptr));
    ASSERT_TRUE(serializer.pullBody(request, packet));
    EXPECT_EQ(packet->id, "req1");
    EXPECT_EQ(JSONUtils::stringFromJSON(packet->body), R"({"clientMids":[],"count":20,"sessionGroup":1,"sessionId":"s"})");
    request.startMid = 9;
    request.clientMids = {1, 5000000000ull};
    packet = std::make_shared<TCPPacket>();
    serializer.pullBody(request, packet);
    EXPECT_EQ(packet->body["startMid"].asUInt64(), 9u);
    EXPECT_EQ(packet->body["clientMids"][1].asUInt64(), 5000000000ull);

    ChatMessageModel message;
    message.msgID = "m1";
    message.mid = 3;
    packet = std::make_shared<TCPPacket>();
    ASSERT_TRUE(serializer.revokeMessageBody("dev", session(4), message, packet));
    EXPECT_EQ(packet->to.pin, "peer");
    EXPECT_EQ(packet->body["venderId"].asString(), "v1");
    EXPECT_EQ(packet->body["sessionType"].asInt(), 4);
    packet = std::make_shared<TCPPacket>();
    packet->to.pin = "as made";
    ASSERT_TRUE(serializer.revokeMessageBody("dev", session(2), message, packet));
    EXPECT_EQ(packet->gid, "g1");
    EXPECT_EQ(packet->to.pin, "as made");
    EXPECT_FALSE(packet->body.isMember("venderId"));
    EXPECT_FALSE(serializer.revokeMessageBody("dev", session(2), message, nullptr));

    const std::vector<std::pair<std::string, int>> templates = {
        {"nope", -1},
        {R"({"data":[]})", -2},
        {R"({"data":{"redpacket":{"id":"x"}}})", -2},
        {R"({"data":[{"redpacket":{"title":"t"}}]})", -3},
        {R"({"data":[{"redpacket":{"id":"rp1","sender":{"app":"a","pin":"p"}}}]})", 0},
    };
    for (const auto& row : templates) {
        ChatMessageModel red;
        red.extraStr1 = row.first;
        Json::Value data;
        EXPECT_EQ(serializer.redPacketData(red, data), row.second) << row.first;
        if (row.second == 0) {
            EXPECT_EQ(JSONUtils::stringFromJSON(data), R"({"packId":"rp1","packRaiser":{"app":"a","pin":"p"}})");
        }
    }
}

TEST_F(WireSerializer, SessionOfAPacket)
{
    struct Row
    {
        const char* packet;
        int kind;
        const char* app;
        const char* pin;
    };
    const Row rows[] = {
        {R"({"from":{"app":"shop.customer","pin":"c1"},"to":{"app":"vi.ridiru","pin":"waiter"}})", 4, "shop.customer", "c1"},
        {R"({"from":{"app":"vi.ridiru","pin":"waiter"},"to":{"app":"im.wx","pin":"w1"}})", 4, "im.wx", "w1"},
        {R"({"from":{"app":"vi.ridiru","pin":"waiter"},"to":{"app":"vi.ridiru","pin":"a2"}})", 1, "vi.ridiru", "a2"},
        {R"({"from":{"app":"vi.ridiru","pin":"a2"},"to":{"app":"vi.ridiru","pin":"waiter"}})", 1, "vi.ridiru", "a2"},
        {R"({"from":{"app":"vi.ridiru"},"to":{"app":"vi.ridiru","pin":"waiter"}})", 1, "keep", "keep"},
    };
    for (const Row& row : rows) {
        LocalSessionModel s;
        s.ownerAppID = "keep";
        s.ownerPin = "keep";
        EXPECT_TRUE(serializer.packetSource(packetOf(parse(row.packet)), s));
        EXPECT_EQ(s.sessionType, row.kind) << row.packet;
        EXPECT_EQ(s.ownerAppID, row.app) << row.packet;
        EXPECT_EQ(s.ownerPin, row.pin) << row.packet;
    }
}

TEST_F(WireSerializer, PageHeaders)
{
    ChatMessageModel message;
    message.msgID = "m1";
    message.senderAppID = "im.customer";
    message.senderPin = "c1";
    message.direction = 2;
    Json::Value header;
    ASSERT_TRUE(serializer.messagePacketHeader(session(4), message, header));
    EXPECT_EQ(header["to"]["pin"].asString(), "waiter");
    EXPECT_EQ(header["type"].asString(), "chat_message");

    message.contentType = 256;
    message.extraVal1 = 1;
    message.extraVal2 = 1;
    message.content = "was text";
    message.revokePin = "waiter";
    const u64 now = TimeCorrector::currentTimestamp();
    message.revokeTimestamp = now - 60000;
    header = Json::Value();
    serializer.messagePacketHeader(session(2), message, header);
    EXPECT_EQ(header["gid"].asString(), "g1");
    EXPECT_EQ(header["revokeFlag"].asInt(), 1);
    EXPECT_EQ(header["revokeTimestamp"].asInt(), 1);
    message.revokeTimestamp = now - 120000;
    header = Json::Value();
    serializer.messagePacketHeader(session(2), message, header);
    EXPECT_FALSE(header.isMember("revokeTimestamp"));

    ChatMessageModel recommend;
    recommend.extraStr1 = R"({"cards":[1]})";
    header = Json::Value();
    ASSERT_TRUE(serializer.localRecommendPacket(session(4), recommend, header));
    EXPECT_EQ(header["body"]["type"].asString(), "local_recommend_event");
    EXPECT_EQ(header["from"]["pin"].asString(), "waiter");
    recommend.extraStr1 = "[1]";
    header = Json::Value();
    EXPECT_FALSE(serializer.localRecommendPacket(session(4), recommend, header));
    EXPECT_TRUE(header.isMember("to"));
}

TEST_F(WireSerializer, ChatPacketTable)
{
    const Json::Value cases = wiretest::fixture("wire_chat_packets.json")["cases"];
    ASSERT_TRUE(cases.isArray());
    for (const Json::Value& row : cases) {
        const std::string name = row["case"].asString();
        serializer.setFlag(row.get("leaveFlag", true).asBool());
        ChatMessageModel message;
        message.msgFlag = row.get("flagBefore", 0).asUInt64();
        chat::ChatInfo info;
        const size_t pointsBefore = delegate.points().size();
        const bool ok = serializer.deserializeChatMessage(row["kind"].asInt(), packetOf(row["packet"]), message, info,
                                                          row.get("leave", false).asBool());
        EXPECT_EQ(ok, !row.get("reject", false).asBool()) << name;
        if (!ok)
            continue;
        const Json::Value actual = modelJson(message);
        const Json::Value& expect = row["expect"];
        for (const std::string& key : expect.getMemberNames())
            EXPECT_EQ(actual[key], expect[key]) << name << ": " << key;
        const std::vector<std::string> points = delegate.points();
        if (row.isMember("point")) {
            EXPECT_EQ(points.back(), row["point"].asString()) << name;
        }
        else
            EXPECT_EQ(points.size(), pointsBefore) << name;
    }
    EXPECT_FALSE(serializer.deserializeChatMessage(4, nullptr, *std::make_shared<ChatMessageModel>(),
                                                   *std::make_shared<chat::ChatInfo>(), false));
}

TEST_F(WireSerializer, SummaryWithoutErrorCorrectionUnderRollback)
{
    delegate.rollback = true;
    ChatMessageModel message;
    chat::ChatInfo info;
    ASSERT_TRUE(serializer.deserializeChatMessage(
        4, packetOf(parse(R"({"id":"x","from":{"app":"vi.ridiru","pin":"waiter"},
            "body":{"type":"text","content":"c","chatinfo":{"robot_code":"r","msgSourceFlag":1}}})")),
        message, info, false));
    EXPECT_EQ(message.chatInfo, R"({"msgSourceAiCode":"","msgSourceFlag":1})");
}

TEST_F(WireSerializer, TransfersAndInvitations)
{
    const Json::Value transfer = parse(R"({"id":"t1","mid":4,"timestamp":99,"from":{"app":"im.customer","pin":"c1"},
        "body":{"content":"moved","osid":"os-body","fromType":"mac",
                "ext":{"venderId":"v9","oSid":"os-ext","pid":"null","orderId":"o1","sid":"s1","oWaiter":"w0","customType":"h5"}}})");
    auto session = serializer.deserializeTransferIn(packetOf(transfer));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->venderID, "v9");
    EXPECT_EQ(session->sessionType, 4);

    ChatMessageModel notice;
    chat::ChatInfo info;
    ASSERT_TRUE(serializer.deserializeTransferIn(packetOf(transfer), notice, info));
    EXPECT_EQ(info.oSid, "os-body");
    EXPECT_EQ(info.pid, "");
    EXPECT_EQ(info.orderId, "o1");
    EXPECT_EQ(info.preWaiterPin, "w0");
    EXPECT_EQ(info.preWaiterClientType, "mac");
    EXPECT_EQ(info.clientType, "h5");
    EXPECT_EQ(notice.contentType, 256);
    EXPECT_EQ(notice.extraVal1, 4);
    EXPECT_EQ(notice.direction, 2);
    EXPECT_EQ(notice.timestamp, 99u);

    Json::Value suffixPin = transfer;
    suffixPin["from"]["pin"] = chat::ChatSerializer::kImDomainSuffix;
    EXPECT_FALSE(serializer.deserializeTransferIn(packetOf(suffixPin)));
    EXPECT_FALSE(serializer.deserializeTransferIn(packetOf(parse(R"({"from":{"app":"a","pin":"p"},"body":"x"})"))));

    auto invited = serializer.deserializeInviteEvaluate(
        packetOf(parse(R"({"body":{"appId":"im.customer","customer":"CuSt","venderId":"VeN"}})")));
    ASSERT_TRUE(invited);
    EXPECT_EQ(invited->ownerPin, "cust");
    EXPECT_EQ(invited->venderID, "ven");
    ChatMessageModel tip;
    ASSERT_TRUE(serializer.deserializeInviteEvaluateMessage(
        packetOf(parse(R"({"id":"i1","body":{"msg":"#E-yaopingrate us #E-yaoping please#E-yaoping"}})")), tip));
    EXPECT_EQ(tip.content, "rate us  please");
    EXPECT_EQ(tip.extraVal1, 2);
    EXPECT_EQ(tip.direction, 1);
}

TEST_F(WireSerializer, ReadAcknowledgements)
{
    const auto read = [&](const char* json) { return serializer.deserializeMessageReadAck(packetOf(parse(json))); };

    auto acks = read(R"({"from":{"app":"vi.ridiru","pin":"a2"},"body":{"sessionId":"s1","app":"vi.ridiru","sender":"a2","id":"m1","mid":42}})");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].session->peerReadMid, 42u);
    EXPECT_EQ(acks[0].session->readMid, 0u);
    EXPECT_EQ(acks[0].msgIDs, std::vector<std::string>{"m1"});

    acks = read(R"({"from":{"app":"vi.ridiru","pin":"waiter"},"body":{"sessionId":"s1","app":"vi.ridiru","sender":"a2","id":"m1","mid":42}})");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].session->readMid, 42u);
    EXPECT_TRUE(acks[0].msgIDs.empty());

    acks = read(R"({"from":{"app":"im.customer","pin":"waiter"},"body":{"gid":"g1","mid":7}})");
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].session->sessionType, 2);
    EXPECT_EQ(acks[0].session->sessionID, "g1");
    EXPECT_EQ(acks[0].session->readMid, 7u);
    EXPECT_TRUE(read(R"({"from":{"app":"vi.ridiru","pin":"a2"},"body":{"gid":"g1","mid":7}})").empty());
    EXPECT_TRUE(read(R"({"from":{"app":"vi.ridiru","pin":"a2"},"body":{"mid":7}})").empty());
    EXPECT_TRUE(serializer.deserializeMessageReadAck(nullptr).empty());

    // The array form: one entry per session, each with its own highest mid.
    acks = read(R"({"from":{"app":"im.customer","pin":"c1"},"body":[
        {"sessionId":"s1","app":"im.customer","sender":"c1","id":"a","mid":10},
        {"sessionId":"s2","app":"im.customer","sender":"c1","id":"b","mid":30},
        {"sessionId":"s1","app":"im.customer","sender":"c1","id":"c","mid":12},
        {"sessionId":"s1","app":"im.customer","sender":"c1","id":"d","mid":11},
        {"nothing":1}, 5]})");
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(acks[0].session->sessionID, "s1");
    EXPECT_EQ(acks[0].session->peerReadMid, 12u);
    EXPECT_EQ(acks[0].msgIDs, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(acks[1].session->sessionID, "s2");
    EXPECT_EQ(acks[1].session->peerReadMid, 30u);
}

TEST_F(WireSerializer, RevokesTranslationsAndTemplateUpdates)
{
    ChatMessageModel revoke;
    ASSERT_TRUE(serializer.deserializeRevokeMessage(
        packetOf(parse(R"({"id":"r1","from":{"app":"vi.ridiru","pin":"a2"},"body":{"uuid":"m9","mid":8589934593,"revokeContentToB":"gone"}})")),
        revoke));
    EXPECT_EQ(revoke.extraStr0, "m9");
    EXPECT_EQ(revoke.extraVal2, 1);
    EXPECT_EQ(revoke.revokedMid(), 8589934593ull);
    EXPECT_EQ(revoke.revokePin, "a2");
    EXPECT_EQ(revoke.extraVal1, 1);

    chat::TranslateModel translation;
    const char* callback = R"({"id":"t","from":{"app":"im.customer","pin":"c1"},"body":{"venderId":"v1",
        "data":{"messageId":"m1","targetLang":"%s","targetText":"hello","translateSysName":"sys"}}})";
    char text[400];
    snprintf(text, sizeof text, callback, "zh_CN");
    EXPECT_FALSE(serializer.deserializeTranslateCallback(packetOf(parse(text)), translation));
    snprintf(text, sizeof text, callback, "en_US");
    auto session = serializer.deserializeTranslateCallback(packetOf(parse(text)), translation);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->ownerPin, "c1");
    EXPECT_EQ(session->venderID, "v1");
    EXPECT_EQ(translation.state, 2);
    EXPECT_EQ(translation.content, "hello");

    chat::TranslateModel result;
    EXPECT_FALSE(serializer.deserializeTranslateResult(parse(R"({"translateSysName":"s"})"), result));
    EXPECT_EQ(result.state, 3);
    EXPECT_TRUE(serializer.deserializeTranslateResult(parse(R"({"targetText":"t"})"), result));

    for (const char* code : {"x_update_magician_y", "update_magician_"}) {
        ChatMessageModel update;
        Json::Value packet = parse(R"({"from":{"app":"im.customer","pin":"c1"},"body":{"chatinfo":{"venderId":"v1"},
            "data":{"tplData":{"change":{"msgId":"m5","k":2}}}}})");
        packet["body"]["action"]["code"] = code;
        ASSERT_TRUE(serializer.deserializeUpdateMagician(packetOf(packet), update)) << code;
        EXPECT_EQ(update.msgID, "m5");
        EXPECT_EQ(update.extraStr3, R"({"k":2,"msgId":"m5"})");
    }
    ChatMessageModel update;
    EXPECT_FALSE(serializer.deserializeUpdateMagician(
        packetOf(parse(R"({"body":{"action":{"code":"other"},"chatinfo":{"venderId":"v1"}}})")), update));
}

TEST_F(WireSerializer, RecommendationsAndAssistantStates)
{
    chat::AiRecommendModel fromCustomer;
    ASSERT_TRUE(serializer.deserializeAiRecommend(
        packetOf(parse(R"({"id":"ag1","timestamp":5,"from":{"app":"im.customer","pin":"c1"},"to":{"app":"vi.ridiru","pin":"waiter"},
            "body":{"venderId":"v1","sid":"s1","msgPacketId":"m1","countdown":30}})")),
        fromCustomer));
    chat::AiRecommendModel toCustomer;
    ASSERT_TRUE(serializer.deserializeAiRecommend(
        packetOf(parse(R"({"id":"ag2","from":{"app":"vi.ridiru","pin":"waiter"},"to":{"app":"im.customer","pin":"c1"},
            "body":{"venderId":"v1","chatinfo":{"msgSourceFlag":3}}})")),
        toCustomer));
    EXPECT_EQ(fromCustomer.cPin, "c1");
    EXPECT_EQ(toCustomer.cPin, "c1");
    EXPECT_EQ(fromCustomer.sessionID, "v1|4|im.customer|c1");
    EXPECT_EQ(fromCustomer.msgSourceFlag, 0);
    EXPECT_EQ(toCustomer.msgSourceFlag, 3);
    EXPECT_EQ(fromCustomer.agentID, "ag1");
    EXPECT_EQ(fromCustomer.countdown, 30);
    EXPECT_EQ(parse(fromCustomer.data)["msgPacketId"].asString(), "m1");

    const char* betweenAgents = R"({"from":{"app":"vi.ridiru","pin":"a"},"to":{"app":"vi.ridiru","pin":"b"},
        "body":{"venderId":"v1","data":{}}})";
    chat::AiRecommendModel refused;
    EXPECT_FALSE(serializer.deserializeAiRecommend(packetOf(parse(betweenAgents)), refused));
    chat::RecommendModel notice;
    EXPECT_FALSE(serializer.deserializeNoticeAssistant(packetOf(parse(betweenAgents)), notice));
    LocalSessionModel trusteeship;
    EXPECT_FALSE(serializer.deserializeTrusteeshipState(packetOf(parse(betweenAgents)), trusteeship));

    chat::RecommendModel wx;
    EXPECT_TRUE(serializer.deserializeNoticeAssistant(
        packetOf(parse(R"({"from":{"app":"im.wx","pin":"w1"},"body":{"venderId":"v1","data":{"n":1}}})")), wx));
    EXPECT_EQ(wx.senderPin, "w1");
    EXPECT_EQ(wx.answerType, "notice_assistant");
    chat::RecommendModel noData;
    EXPECT_FALSE(serializer.deserializeNoticeAssistant(
        packetOf(parse(R"({"from":{"app":"im.customer","pin":"c1"},"body":{"venderId":"v1"}})")), noData));
    EXPECT_EQ(noData.answerType, "notice_assistant");
    EXPECT_EQ(noData.senderPin, "c1");

    Json::Value viaBody = parse(R"({"from":{"app":"x"},"body":{"type":"recommend_answer","from":{"app":"im.customer","pin":"c2"},"data":{"a":1}}})");
    viaBody["from"]["pin"] = chat::ChatSerializer::kImDomainSuffix;
    chat::RecommendModel first;
    chat::RecommendModel second;
    ASSERT_TRUE(serializer.deserializeRecommend(packetOf(viaBody), first));
    ASSERT_TRUE(serializer.deserializeRecommend(packetOf(viaBody), second));
    EXPECT_EQ(first.senderPin, "c2");
    EXPECT_EQ(first.answerType, "recommend_answer");
    EXPECT_NE(first.answerID, second.answerID);
    viaBody["body"]["from"].removeMember("pin");
    chat::RecommendModel noPin;
    EXPECT_FALSE(serializer.deserializeRecommend(packetOf(viaBody), noPin));
    chat::RecommendModel mine;
    ASSERT_TRUE(serializer.deserializeRecommend(
        packetOf(parse(R"({"from":{"app":"vi.ridiru","pin":"waiter"},"to":{"app":"im.customer","pin":"c3"},"body":{"data":{}}})")),
        mine));
    EXPECT_EQ(mine.senderPin, "c3");

    const char* assist = R"({"from":{"app":"im.customer","pin":"c1"},"body":{"venderId":"v1","data":{"assistMode":2,"timestamp":12345678901}}})";
    LocalSessionModel state;
    ASSERT_TRUE(serializer.deserializeTrusteeshipState(packetOf(parse(assist)), state));
    EXPECT_EQ(state.trusteeshipState, 2);
    EXPECT_EQ(state.trusteeshipTime, 12345678901ull);
    chat::ChatSerializer withoutDelegate(nullptr);
    LocalSessionModel noId;
    EXPECT_FALSE(withoutDelegate.deserializeTrusteeshipState(packetOf(parse(assist)), noId));
    EXPECT_EQ(noId.trusteeshipState, 2);
    EXPECT_EQ(noId.ownerPin, "c1");
}

TEST_F(WireSerializer, SummaryRequestsAndCards)
{
    chat::ChatInfo info;
    info.venderId = "v1";
    info.sid = "s1";
    info.oSid = "os1";
    info.orderId = "o1";
    info.oOrderId = "oo1";
    info.pid = "p1";
    info.oPid = "op1";
    info.preWaiterPin = "w0";
    info.orrinPin = "bot";

    struct Row
    {
        int kind;
        bool repeat;
        const char* source;
        const char* pin;
    };
    chat::ChatInfo noWaiter = info;
    noWaiter.preWaiterPin.clear();
    const Row rows[] = {{2, true, "velmor-to-waiter", "orrin"}, {4, false, "waiter-to-waiter", ""},
                        {0, true, "repeat", ""},                 {3, false, "orrin-to-kiv", "orrin"}};
    for (const Row& row : rows) {
        std::map<std::string, std::string> params;
        serializer.aiSummaryParam(noWaiter, row.kind, row.repeat, params);
        EXPECT_EQ(params["source"], row.source) << row.kind;
        EXPECT_EQ(params["transferWaiterPin"], row.pin) << row.kind;
        EXPECT_EQ(params["summarySid"], "os1");
        EXPECT_EQ(params["orderId"], "o1");
    }
    std::map<std::string, std::string> first;
    std::map<std::string, std::string> second;
    serializer.aiSummaryParam(info, 4, false, first);
    serializer.aiSummaryParam(info, 4, false, second);
    EXPECT_NE(first["id"], second["id"]);
    chat::ChatInfo bare;
    std::map<std::string, std::string> withoutOrder;
    serializer.aiSummaryParam(bare, 4, false, withoutOrder);
    EXPECT_EQ(withoutOrder.count("orderId"), 0u);
    EXPECT_EQ(withoutOrder.count("pid"), 0u);

    Json::Value transfer;
    serializer.talloSummaryParam(info, true, "waiter-to-waiter", transfer);
    EXPECT_EQ(transfer["orderId"].asString(), "o1");
    EXPECT_EQ(transfer["sku"].asString(), "p1");
    Json::Value fresh;
    serializer.talloSummaryParam(info, false, "smart", fresh);
    EXPECT_EQ(fresh["orderId"].asString(), "oo1");
    EXPECT_EQ(fresh["sku"].asString(), "op1");
    EXPECT_EQ(fresh["source"].asString(), "smart");

    Json::Value context;
    serializer.summaryContextJson(info, "waiter", "aid1", 3, "im.customer", "c1", context);
    EXPECT_EQ(context["summaryType"].asString(), "repeat");
    EXPECT_EQ(context["preWaiterPin"].asString(), "w0");
    EXPECT_EQ(context["appId"].asString(), "vi.ridiru");
    EXPECT_TRUE(context.isMember("PreWaiterClientType"));
    context = Json::Value();
    serializer.summaryContextJson(info, "waiter", "aid1", 2, "im.customer", "c1", context);
    EXPECT_EQ(context["preWaiterPin"].asString(), "bot");

    ChatMessageModel card;
    EXPECT_FALSE(serializer.aiSummaryMessage(card, parse("{}")));
    EXPECT_FALSE(serializer.talloSummaryMessage(card, parse("[1]")));
    ASSERT_TRUE(serializer.talloSummaryMessage(card, parse(R"({"summary":"s"})")));
    EXPECT_EQ(card.extraVal1, 8);
    EXPECT_EQ(card.extraStr1, R"({"summary":"s"})");
    EXPECT_EQ(card.content, "智能摘要");
    EXPECT_EQ(card.senderPin, "waiter");
    EXPECT_FALSE(card.msgID.empty());
    ASSERT_TRUE(serializer.aiSummaryMessage(card, parse(R"({"a":1})")));
    EXPECT_EQ(card.extraVal1, 3);

    auto source = std::make_shared<LocalSessionModel>(session(4));
    source->sessionNumber = 9;
    source->readMid = 77;
    auto copy = serializer.createLocalSession(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sessionNumber, 9u);
    EXPECT_EQ(copy->readMid, 0u);
    EXPECT_FALSE(serializer.createLocalSession(nullptr));
}

// Readers on other queues never see the application id of one user with the pin of another.
TEST_F(WireSerializer, CurrentUserIsOneSnapshot)
{
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
        readers.emplace_back([&] {
            const auto packet = packetOf(parse(R"({"from":{"app":"app-a","pin":"pin-b"},"to":{"app":"x","pin":"peer"}})"));
            while (!stop.load()) {
                if (serializer.isCurrentUser("app-a", "pin-b") || serializer.isCurrentUser("app-b", "pin-a"))
                    ++torn;
                LocalSessionModel s;
                serializer.packetSource(packet, s);
                if (s.ownerPin == "peer")
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 20000; ++i) {
        serializer.changeUser("app-a", "pin-a");
        serializer.changeUser("app-b", "pin-b");
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
}

namespace {

// Every member of a chatinfo, "name=value" joined by ";".
std::string membersOf(const chat::ChatInfo& info)
{
    std::string out;
    auto text = [&](const char* name, const std::string& value) { out += std::string(name) + "=" + value + ";"; };
    auto number = [&](const char* name, long long value) { text(name, std::to_string(value)); };
    text("venderId", info.venderId);
    text("oGroupId", info.oGroupId);
    text("imUid", info.imUid);
    text("sid", info.sid);
    text("oSid", info.oSid);
    text("entry", info.entry);
    text("oPid", info.oPid);
    text("pid", info.pid);
    text("oOrderId", info.oOrderId);
    text("orderId", info.orderId);
    text("inspectskuid", info.inspectskuid);
    text("searchKeyword", info.searchKeyword);
    text("class3", info.class3);
    number("label", info.label);
    number("sessionCode", info.sessionCode);
    text("source", info.source);
    text("clientType", info.clientType);
    text("chatRecordUrl", info.chatRecordUrl);
    number("firstMsg", info.firstMsg);
    text("smartSummary", info.smartSummary);
    text("id", info.id);
    text("orrinPin", info.orrinPin);
    number("riskCode", info.riskCode);
    text("preWaiterPin", info.preWaiterPin);
    number("answerFrom", info.answerFrom);
    text("robot_code", info.robot_code);
    text("msgSourceAiCode", info.msgSourceAiCode);
    number("msgSourceFlag", info.msgSourceFlag);
    number("msgSourceFlagStyle", info.msgSourceFlagStyle);
    number("pureBotMonitorFlag", info.pureBotMonitorFlag);
    number("repeatConsult", info.repeatConsult);
    number("shuntFromZorvan", info.shuntFromZorvan);
    text("isCallWaiter", info.isCallWaiter);
    text("BKIVmpin", info.BKIVmpin);
    text("BKIVvid", info.BKIVvid);
    text("BKIVcustomer", info.BKIVcustomer);
    text("BKIVstoreId", info.BKIVstoreId);
    text("qtInfo", info.qtInfo);
    return out;
}

} // namespace

// Each key a packet's chatinfo carries lands in its member, read as the packet's text
// has it; a key that is missing or of no usable type leaves the member as it was.
TEST(ChatInfoParse, EveryKeyLandsInItsMemberAndTheRestStayAsTheyWere)
{
    struct Row
    {
        const char* name;
        const char* object;
        const char* members;
    };
    const Row rows[] = {
        {"every key",
         R"({"venderId":"v1","oGroupId":"g1","imUid":"u1","sid":"s1","oSid":"os1","entry":"e1","oPid":"op1",
             "pid":"p1","oOrderId":"oo1","orderId":"o1","ypskuid":"p1","inspectskuid":"sku1","searchKeyword":"kw",
             "class3":"c3","label":7,"sessionCode":"12","source":"app","clientType":"android",
             "chatRecordUrl":"https://r.example/1","firstMsg":true,"smartSummary":"sum","id":"i1","orrinPin":"bot",
             "riskCode":3,"answerFrom":2,"robot_code":"r1","msgSourceAiCode":"ai","msgSourceFlag":1,
             "msgSourceFlagStyle":"1","pureBotMonitorFlag":1,"repeatConsult":4,"shuntFromZorvan":"true",
             "isCallWaiter":"false","BKIVmpin":"bm","BKIVvid":"bv","BKIVcustomer":"bc","BKIVstoreId":"bs",
             "extParam":{"qtInfo":"qt"},"unknown":"x"})",
         "venderId=v1;oGroupId=g1;imUid=u1;sid=s1;oSid=os1;entry=e1;oPid=op1;pid=p1;oOrderId=oo1;"
         "orderId=o1;inspectskuid=sku1;searchKeyword=kw;class3=c3;label=7;sessionCode=12;source=app;"
         "clientType=android;chatRecordUrl=https://r.example/1;firstMsg=1;smartSummary=sum;id=i1;"
         "orrinPin=bot;riskCode=3;preWaiterPin=;answerFrom=2;robot_code=r1;msgSourceAiCode=ai;"
         "msgSourceFlag=1;msgSourceFlagStyle=1;pureBotMonitorFlag=1;repeatConsult=4;shuntFromZorvan=1;"
         "isCallWaiter=false;BKIVmpin=bm;BKIVvid=bv;BKIVcustomer=bc;BKIVstoreId=bs;qtInfo=qt;"},
        {"numbers and flags as other types",
         R"({"venderId":12,"sid":true,"label":"x9","sessionCode":2.5,"riskCode":null,"firstMsg":"TRUE",
             "shuntFromZorvan":0,"msgSourceFlag":"3","answerFrom":4294967296,"isCallWaiter":1.5})",
         "venderId=12;oGroupId=;imUid=;sid=true;oSid=;entry=;oPid=;pid=before;oOrderId=;orderId=;"
         "inspectskuid=before;searchKeyword=;class3=;label=-1;sessionCode=0;source=;clientType=;"
         "chatRecordUrl=;firstMsg=1;smartSummary=;id=;orrinPin=;riskCode=0;preWaiterPin=;answerFrom=0;"
         "robot_code=before;msgSourceAiCode=;msgSourceFlag=3;msgSourceFlagStyle=0;pureBotMonitorFlag=0;"
         "repeatConsult=0;shuntFromZorvan=0;isCallWaiter=1.5;BKIVmpin=;BKIVvid=;BKIVcustomer=;"
         "BKIVstoreId=;qtInfo=before;"},
        {"values of no usable type",
         R"({"venderId":null,"sid":{"a":1},"pid":["p"],"label":{},"firstMsg":[],"extParam":"qt","robot_code":[]})",
         "venderId=before;oGroupId=;imUid=;sid=before;oSid=;entry=;oPid=;pid=before;oOrderId=;orderId=;"
         "inspectskuid=before;searchKeyword=;class3=;label=-1;sessionCode=0;source=;clientType=;"
         "chatRecordUrl=;firstMsg=0;smartSummary=;id=;orrinPin=;riskCode=0;preWaiterPin=;answerFrom=0;"
         "robot_code=before;msgSourceAiCode=;msgSourceFlag=0;msgSourceFlagStyle=0;pureBotMonitorFlag=0;"
         "repeatConsult=0;shuntFromZorvan=0;isCallWaiter=;BKIVmpin=;BKIVvid=;BKIVcustomer=;BKIVstoreId=;"
         "qtInfo=before;"},
        {"a sku of another product", R"({"pid":"p1","ypskuid":"p2","inspectskuid":"sku1"})",
         "venderId=before;oGroupId=;imUid=;sid=before;oSid=;entry=;oPid=;pid=p1;oOrderId=;orderId=;"
         "inspectskuid=before;searchKeyword=;class3=;label=-1;sessionCode=0;source=;clientType=;"
         "chatRecordUrl=;firstMsg=1;smartSummary=;id=;orrinPin=;riskCode=0;preWaiterPin=;answerFrom=0;"
         "robot_code=before;msgSourceAiCode=;msgSourceFlag=0;msgSourceFlagStyle=0;pureBotMonitorFlag=0;"
         "repeatConsult=0;shuntFromZorvan=0;isCallWaiter=;BKIVmpin=;BKIVvid=;BKIVcustomer=;BKIVstoreId=;"
         "qtInfo=before;"},
        {"a sku without a product", R"({"pid":"","ypskuid":"","inspectskuid":"sku1"})",
         "venderId=before;oGroupId=;imUid=;sid=before;oSid=;entry=;oPid=;pid=;oOrderId=;orderId=;"
         "inspectskuid=before;searchKeyword=;class3=;label=-1;sessionCode=0;source=;clientType=;"
         "chatRecordUrl=;firstMsg=1;smartSummary=;id=;orrinPin=;riskCode=0;preWaiterPin=;answerFrom=0;"
         "robot_code=before;msgSourceAiCode=;msgSourceFlag=0;msgSourceFlagStyle=0;pureBotMonitorFlag=0;"
         "repeatConsult=0;shuntFromZorvan=0;isCallWaiter=;BKIVmpin=;BKIVvid=;BKIVcustomer=;BKIVstoreId=;"
         "qtInfo=before;"},
    };
    for (const Row& row : rows) {
        chat::ChatInfo info;
        info.venderId = "before";
        info.sid = "before";
        info.pid = "before";
        info.inspectskuid = "before";
        info.label = -1;
        info.firstMsg = true;
        info.qtInfo = "before";
        info.robot_code = "before";
        Json::Value object;
        ASSERT_TRUE(JSONUtils::parseJSON(row.object, object)) << row.name;
        EXPECT_TRUE(info.parse(object)) << row.name;
        EXPECT_EQ(row.members, membersOf(info)) << row.name;
    }
    chat::ChatInfo untouched;
    untouched.sid = "kept";
    EXPECT_FALSE(untouched.parse(Json::Value(Json::arrayValue)));
    EXPECT_FALSE(untouched.parse(Json::Value("text")));
    EXPECT_EQ("kept", untouched.sid);
}
