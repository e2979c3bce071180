// The page text of plain text messages, written without a JSON value: each case either
// matches the value path's text byte for byte or is refused with the text untouched.
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/ModelConverter.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using chat::ChatMessageModel;
using chat::LocalSessionModel;

namespace {

// Everything one conversion reads.
struct Input
{
    bool withChatInfo = true;
    bool leaveMessageFlag = true;
    std::string userApp = "vi.ridiru";
    std::string userPin = "waiter";
    LocalSessionModel session;
    ChatMessageModel message;
    std::shared_ptr<chat::TranslateModel> translate;
    std::shared_ptr<chat::AiRecommendModel> recommend;
    int progress = -1;
};

// A customer's text as most arrive: consultation, received, with its chat info.
Input customerText()
{
    Input in;
    in.session.sessionType = 4;
    in.session.sessionID = "v1|4|im.customer|c1";
    in.session.venderID = "v1";
    in.session.ownerAppID = "im.customer";
    in.session.ownerPin = "c1";
    in.session.peerReadMid = 100;
    ChatMessageModel& m = in.message;
    m.contentType = chat::ContentText;
    m.senderAppID = "im.customer";
    m.senderPin = "c1";
    m.senderClientType = "comet";
    m.msgID = "push-1";
    m.mid = 1001;
    m.content = "您好，我的订单昨天就该发货了，现在到哪里了？请帮我查一下物流";
    m.direction = chat::DirectionIn;
    m.status = chat::StatusSent;
    m.msgFlag = chat::MsgFlag::ConsultPeer;
    m.timestamp = 1700000000123ull;
    m.sid = "sid-1";
    m.chatInfo = R"({"pid":"100012","sid":"sid-1","venderId":"v1"})";
    return in;
}

enum class Expect { SameText, Refused };

struct Case
{
    const char* name;
    Expect expect;
    std::function<void(Input&)> change;
};

std::vector<Case> cases()
{
    using chat::MsgFlag::Acknowledged;
    using chat::MsgFlag::LeaveMessage;
    const Expect same = Expect::SameText;
    const Expect refused = Expect::Refused;
    return {
        {"customer text", same, [](Input&) {}},
        {"customer text sent", same, [](Input& in) { in.message.direction = chat::DirectionOut; }},
        {"no direction", same, [](Input& in) { in.message.direction = 0; }},
        {"single chat in", same,
         [](Input& in) {
             in.session.sessionType = 1;
             in.session.ownerAppID = "vi.ridiru";
             in.session.ownerPin = "colleague";
         }},
        {"single chat out", same,
         [](Input& in) {
             in.session.sessionType = 1;
             in.session.ownerAppID = "vi.ridiru";
             in.session.ownerPin = "colleague";
             in.message.direction = chat::DirectionOut;
         }},
        {"group in", same,
         [](Input& in) {
             in.session.sessionType = 2;
             in.session.ownerPin = "group-7";
         }},
        {"group out", same,
         [](Input& in) {
             in.session.sessionType = 2;
             in.session.ownerPin = "group-7";
             in.message.direction = chat::DirectionOut;
         }},
        {"group without id", same,
         [](Input& in) {
             in.session.sessionType = 2;
             in.session.ownerPin.clear();
         }},
        {"empty sender", same,
         [](Input& in) {
             in.message.senderAppID.clear();
             in.message.senderPin.clear();
             in.message.senderClientType.clear();
         }},
        {"sender without pin and client", same,
         [](Input& in) {
             in.message.senderPin.clear();
             in.message.senderClientType.clear();
         }},
        {"sender pin only", same,
         [](Input& in) {
             in.message.senderAppID.clear();
             in.message.senderClientType.clear();
         }},
        {"no user", same,
         [](Input& in) {
             in.userApp.clear();
             in.userPin.clear();
         }},
        {"user pin only", same, [](Input& in) { in.userApp.clear(); }},
        {"out to an empty peer", same,
         [](Input& in) {
             in.message.direction = chat::DirectionOut;
             in.session.ownerAppID.clear();
             in.session.ownerPin.clear();
         }},
        {"names to escape", same,
         [](Input& in) {
             in.message.senderPin = "c\"1\\\x01";
             in.message.msgID = "id\t\xe4\xb8\xad";
             in.userPin = "w\xf0\x9f\x98\x80";
             in.userApp = "a\\b";
         }},
        {"group id to escape", same,
         [](Input& in) {
             in.session.sessionType = 2;
             in.session.ownerPin = "g\"\n\xe7\xbe\xa4";
         }},
        {"peer to escape", same,
         [](Input& in) {
             in.message.direction = chat::DirectionOut;
             in.session.ownerAppID = "im.\x02";
             in.session.ownerPin = "c\"1";
         }},
        {"mid 0, no id", same,
         [](Input& in) {
             in.message.mid = 0;
             in.message.msgID.clear();
         }},
        {"largest numbers", same,
         [](Input& in) {
             in.message.mid = std::numeric_limits<u64>::max();
             in.message.timestamp = std::numeric_limits<u64>::max() - 1;
             in.message.msgFlag = std::numeric_limits<u64>::max() & ~LeaveMessage;
             in.message.expireTime = std::numeric_limits<int>::max();
         }},
        {"timestamp 0", same, [](Input& in) { in.message.timestamp = 0; }},
        {"quotes, backslashes and controls", same,
         [](Input& in) {
             in.message.content = std::string("say \"hi\" \\ back\\slash\b\f\n\r\t\x01\x1f\x7f ") + '\0' + "end";
         }},
        {"emoji", same, [](Input& in) { in.message.content = "ok \xf0\x9f\x98\x80\xf0\x9f\x91\x8d 好的"; }},
        {"invalid UTF-8", same,
         [](Input& in) {
             in.message.content = "a\xff b\x80 c\xc0\xaf d\xed\xa0\x80 e\xf8\x88\x80\x80\x80 f\xe4\xb8";
         }},
        {"cut UTF-8 at the end", same, [](Input& in) { in.message.content = "x\xf0\x9f\x98"; }},
        {"point past the last", same, [](Input& in) { in.message.content = "\xf7\xbf\xbf\xbf"; }},
        {"expire", same, [](Input& in) { in.message.expireTime = 30; }},
        {"negative expire", same, [](Input& in) { in.message.expireTime = -5; }},
        {"chat info without sid", same, [](Input& in) { in.message.sid.clear(); }},
        {"sid without chat info", same, [](Input& in) { in.message.chatInfo.clear(); }},
        {"sid to escape", same, [](Input& in) { in.message.sid = "s\"\xe5\x95\x86"; }},
        {"chat info not shown", same, [](Input& in) { in.withChatInfo = false; }},
        {"page keys but not shown", same,
         [](Input& in) {
             in.withChatInfo = false;
             in.message.chatInfo = R"({"robot_code":"r1","sid":"sid-1"})";
         }},
        {"leave message kept", same, [](Input& in) { in.message.msgFlag |= LeaveMessage; }},
        {"leave message cleared", same,
         [](Input& in) {
             in.message.msgFlag |= LeaveMessage;
             in.leaveMessageFlag = false;
         }},
        {"flag off, bit off", same, [](Input& in) { in.leaveMessageFlag = false; }},
        {"peer read", same,
         [](Input& in) {
             in.message.msgFlag |= Acknowledged;
             in.message.mid = 100;
         }},
        {"acknowledged, not read", same,
         [](Input& in) {
             in.message.msgFlag |= Acknowledged;
             in.message.mid = 101;
         }},
        {"read mark without acknowledgement", same, [](Input& in) { in.message.mid = 50; }},
        {"sending", same, [](Input& in) { in.message.status = chat::StatusSending; }},
        {"failed", same, [](Input& in) { in.message.status = chat::StatusFailed; }},
        {"no status", same, [](Input& in) { in.message.status = 0; }},
        {"translation not made", same,
         [](Input& in) {
             in.translate = std::make_shared<chat::TranslateModel>();
             in.translate->content = "hello";
         }},
        {"risk outside consultations", same,
         [](Input& in) {
             in.session.sessionType = 1;
             in.message.riskData = R"({"isRisk":1})";
             in.message.recommendMsg = R"({"a":1})";
         }},
        {"other card kind", same, [](Input& in) { in.message.extraVal1 = 2; }},
        {"unused fields", same,
         [](Input& in) {
             in.message.extraStr1 = R"({"x":1})";
             in.message.extraStr3 = R"({"y":1})";
             in.message.localData = R"({"pid":"1","name":"n"})";
             in.message.revokePin = "someone";
         }},

        {"image", refused, [](Input& in) { in.message.contentType = chat::ContentImage; }},
        {"system", refused, [](Input& in) { in.message.contentType = chat::ContentSystem; }},
        {"template", refused, [](Input& in) { in.message.contentType = chat::ContentTemplate; }},
        {"local recommend", refused,
         [](Input& in) {
             in.message.contentType = chat::ContentLocalRecommend;
             in.message.extraStr1 = R"({"a":1})";
         }},
        {"unknown type", refused, [](Input& in) { in.message.contentType = chat::ContentUnknown; }},
        {"empty content", refused, [](Input& in) { in.message.content.clear(); }},
        {"reply", refused,
         [](Input& in) { in.message.replyInfo = R"({"mid":5,"msgId":"m5","root":5,"timestamp":1})"; }},
        {"red packet", refused, [](Input& in) { in.message.nativeID = "red_packet"; }},
        {"native change", refused,
         [](Input& in) {
             in.message.nativeID = "n1";
             in.message.extraStr3 = R"({"c":1})";
         }},
        {"at users", refused, [](Input& in) { in.message.extraStr0 = R"([{"app":"a","pin":"p"}])"; }},
        {"product card", refused,
         [](Input& in) {
             in.message.extraVal1 = 1;
             in.message.localData = R"({"pid":"1","name":"n","updateTimestamp":1})";
         }},
        {"translated", refused,
         [](Input& in) {
             in.translate = std::make_shared<chat::TranslateModel>();
             in.translate->state = 2;
             in.translate->content = "hello";
         }},
        {"translation failed", refused,
         [](Input& in) {
             in.translate = std::make_shared<chat::TranslateModel>();
             in.translate->state = 3;
         }},
        {"progress 0", refused, [](Input& in) { in.progress = 0; }},
        {"progress", refused, [](Input& in) { in.progress = 40; }},
        {"recommendation", refused,
         [](Input& in) {
             in.recommend = std::make_shared<chat::AiRecommendModel>();
             in.recommend->data = R"({"text":"t"})";
         }},
        {"risk", refused, [](Input& in) { in.message.riskData = R"({"isRisk":1})"; }},
        {"recommended message", refused, [](Input& in) { in.message.recommendMsg = R"({"a":1})"; }},
        {"robot code", refused, [](Input& in) { in.message.chatInfo = R"({"robot_code":"r1","sid":"sid-1"})"; }},
        {"operations", refused,
         [](Input& in) { in.message.chatInfo = R"({"msg_operation":[{"k":1}],"sid":"sid-1"})"; }},
        {"source flag", refused, [](Input& in) { in.message.chatInfo = R"({"msgSourceFlag":1})"; }},
        {"source code", refused, [](Input& in) { in.message.chatInfo = R"({"msgSourceAiCode":"x"})"; }},
        {"escaped key", refused, [](Input& in) { in.message.chatInfo = R"({"robot\u005fcode":"r1"})"; }},
    };
}

class WirePageText : public ::testing::Test
{
protected:
    std::shared_ptr<chat::ChatSerializer> serializer = std::make_shared<chat::ChatSerializer>(nullptr);
    std::shared_ptr<chat::CacheDirectory> folders = std::make_shared<chat::CacheDirectory>(4);
    chat::ModelConverter converter{serializer, folders};
};

TEST_F(WirePageText, EachMessageMatchesTheValuePathOrIsRefused)
{
    const std::string before = R"([{"mid":1},)";
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Input in = customerText();
        c.change(in);
        serializer->changeUser(in.userApp, in.userPin);
        serializer->setFlag(in.leaveMessageFlag);

        std::string text = before;
        const bool written = converter.appendPlainMessageText(in.withChatInfo, in.session, in.message, in.translate,
                                                              in.recommend, in.progress, text);
        if (c.expect == Expect::Refused) {
            EXPECT_FALSE(written);
            EXPECT_EQ(text, before);
            continue;
        }
        Json::Value object;
        ASSERT_TRUE(converter.convertMessage(nullptr, in.withChatInfo, in.session, in.message, in.translate,
                                             in.recommend, in.progress, object));
        ASSERT_TRUE(written);
        EXPECT_EQ(text, before + JSONUtils::stringFromJSON(object));
    }
}

TEST_F(WirePageText, RefusedWithoutSerializerOrFolders)
{
    const Input in = customerText();
    const chat::ModelConverter withoutSerializer(nullptr, folders);
    const chat::ModelConverter withoutFolders(serializer, nullptr);
    for (const chat::ModelConverter* refusing : {&withoutSerializer, &withoutFolders}) {
        std::string text = "[";
        EXPECT_FALSE(refusing->appendPlainMessageText(true, in.session, in.message, nullptr, nullptr, -1, text));
        EXPECT_EQ(text, "[");
    }
}

} // namespace
