// The chat records: chat info parsing, the revoked mid of a notice, the open chat's links.
#include "ChatNetworkTestSupport.h"

#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"

#include "vorq_base/JSONUtils.h"

namespace {

// The parsed record as JSON, under the keys it is read from.
Json::Value asJson(const chat::ChatInfo& i)
{
    Json::Value v(Json::objectValue);
    v["venderId"] = i.venderId;
    v["oGroupId"] = i.oGroupId;
    v["imUid"] = i.imUid;
    v["sid"] = i.sid;
    v["oSid"] = i.oSid;
    v["entry"] = i.entry;
    v["oPid"] = i.oPid;
    v["pid"] = i.pid;
    v["oOrderId"] = i.oOrderId;
    v["orderId"] = i.orderId;
    v["inspectskuid"] = i.inspectskuid;
    v["searchKeyword"] = i.searchKeyword;
    v["class3"] = i.class3;
    v["label"] = i.label;
    v["sessionCode"] = i.sessionCode;
    v["source"] = i.source;
    v["clientType"] = i.clientType;
    v["chatRecordUrl"] = i.chatRecordUrl;
    v["firstMsg"] = i.firstMsg;
    v["smartSummary"] = i.smartSummary;
    v["id"] = i.id;
    v["orrinPin"] = i.orrinPin;
    v["riskCode"] = i.riskCode;
    v["preWaiterPin"] = i.preWaiterPin;
    v["answerFrom"] = i.answerFrom;
    v["robot_code"] = i.robot_code;
    v["msgSourceAiCode"] = i.msgSourceAiCode;
    v["msgSourceFlag"] = i.msgSourceFlag;
    v["msgSourceFlagStyle"] = i.msgSourceFlagStyle;
    v["pureBotMonitorFlag"] = i.pureBotMonitorFlag;
    v["repeatConsult"] = i.repeatConsult;
    v["shuntFromZorvan"] = i.shuntFromZorvan;
    v["isCallWaiter"] = i.isCallWaiter;
    v["BKIVmpin"] = i.BKIVmpin;
    v["BKIVvid"] = i.BKIVvid;
    v["BKIVcustomer"] = i.BKIVcustomer;
    v["BKIVstoreId"] = i.BKIVstoreId;
    v["qtInfo"] = i.qtInfo;
    return v;
}

} // namespace

TEST(ChatRecordsTest, ChatInfoReadsItsKeys)
{
    for (const Json::Value& c : chattest::fixture("chatinfo.json")) {
        SCOPED_TRACE(JSONUtils::optString("name", c));
        chat::ChatInfo info;
        ASSERT_TRUE(info.parse(c["input"]));
        const Json::Value got = asJson(info);
        for (const std::string& key : c["expect"].getMemberNames())
            EXPECT_EQ(JSONUtils::stringFromJSON(Json::Value(Json::arrayValue).append(c["expect"][key])),
                      JSONUtils::stringFromJSON(Json::Value(Json::arrayValue).append(got[key])))
                << key;
    }
    chat::ChatInfo info;
    info.sid = "kept";
    EXPECT_FALSE(info.parse(Json::Value(Json::arrayValue)));
    Json::Value other(Json::objectValue);
    other["pid"] = "p";
    EXPECT_TRUE(info.parse(other));
    EXPECT_EQ("kept", info.sid); // a missing key leaves the member as it was
}

TEST(ChatRecordsTest, RevokeNoticeKeepsAll64BitsOfTheMid)
{
    chat::ChatMessageModel notice;
    const u64 mid = (1ULL << 40) + 5;
    notice.setRevokedMid(mid);
    EXPECT_EQ(5, notice.extraVal2); // stored rows keep the low 32 bits as before
    EXPECT_EQ(mid, notice.revokedMid());
    notice.setRevokedMid(0xffffffffULL);
    EXPECT_EQ(-1, notice.extraVal2);
    EXPECT_EQ(0xffffffffULL, notice.revokedMid());

    chat::ChatMessageModel older; // a row stored before the full mid was kept
    older.extraVal2 = -1;
    EXPECT_EQ(0xffffffffULL, older.revokedMid());
    older.extraStr3 = "{\"change\":1}";
    EXPECT_EQ(0xffffffffULL, older.revokedMid());
}

TEST(ChatRecordsTest, OpenChatQuoteLinksAndReset)
{
    chat::ChatContext chat;
    chat.addMidLink(0, 7);
    chat.addMidLink(7, 0);
    EXPECT_TRUE(chat.quoteLinks.empty());
    chat.addMidLink(7, 9);
    chat.addMidLink(7, 9);
    chat.addMidLink(7, 11);
    EXPECT_EQ((std::vector<u64>{9, 11}), chat.midLinks(7));
    EXPECT_TRUE(chat.midLinks(0).empty());
    EXPECT_TRUE(chat.midLinks(8).empty());

    chat.chatId = "c-1";
    chat.sessionNumber = 4;
    chat.lastKeyTypingTime = 99;
    chat.isApplicationActive = false;
    chat.recommendsShown = true;
    chat.isRoaming = true;
    chat.roamingRequestId = "r";
    chat.anchorTimestamp = 5;
    chat.shownMsgIds = {"a"};
    chat.rangeEnd = 3;
    chat.reset();
    EXPECT_TRUE(chat.quoteLinks.empty());
    EXPECT_FALSE(chat.isRoaming);
    EXPECT_EQ("", chat.roamingRequestId);
    EXPECT_EQ(0u, chat.anchorTimestamp);
    EXPECT_TRUE(chat.shownMsgIds.empty());
    EXPECT_EQ(0u, chat.rangeEnd);
    EXPECT_EQ("c-1", chat.chatId);
    EXPECT_EQ(4u, chat.sessionNumber);
    EXPECT_EQ(99u, chat.lastKeyTypingTime); // a reload does not allow an earlier typing notice
    EXPECT_FALSE(chat.isApplicationActive);
    EXPECT_TRUE(chat.recommendsShown);
}
