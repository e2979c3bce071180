/*
 * Gives the JSON member names of messages one shared spelling, so that the code writing a member
 * and the code reading it can't drift apart. Each constant holds only a pointer to its literal,
 * which lives as long as the program, and jsoncpp keeps that pointer as the member's name. As
 * inline variables they are one object across all the sources that include them.
 */
#pragma once

#include <json/value.h>

// Members of a message's packet and page object, written for every message shown: as
// static keys, a member costs no copy of its name when written nor a free when dropped.
namespace chat {
namespace keys {

// The quoted text is the contract, not the constant's name: names with underscores stand beside
// camel case ones, so a new key has to copy the exact spelling used in the JSON.
inline const Json::StaticString kAgentRecommendMsg("agent_recommend_msg");
inline const Json::StaticString kApp("app");
inline const Json::StaticString kAtUsers("atUsers");
inline const Json::StaticString kBody("body");
inline const Json::StaticString kChange("change");
inline const Json::StaticString kChatInfo("chatinfo");
inline const Json::StaticString kClientType("clientType");
inline const Json::StaticString kContent("content");
inline const Json::StaticString kData("data");
inline const Json::StaticString kDesc("desc");
inline const Json::StaticString kDuration("duration");
inline const Json::StaticString kExpire("expire");
inline const Json::StaticString kFileType("fileType");
inline const Json::StaticString kFlag("flag");
inline const Json::StaticString kFormat("format");
inline const Json::StaticString kFrom("from");
inline const Json::StaticString kGid("gid");
inline const Json::StaticString kHeight("height");
inline const Json::StaticString kId("id");
inline const Json::StaticString kIsRisk("isRisk");
inline const Json::StaticString kLocalData("localData");
inline const Json::StaticString kLocalPath("localPath");
inline const Json::StaticString kMd5("md5");
inline const Json::StaticString kMid("mid");
// Lookup compares characters, not pointers, so a key also finds a member that was parsed from
// text. Case and underscores count: "msgOperation" would be a different member from this one.
inline const Json::StaticString kMsgOperation("msg_operation");
inline const Json::StaticString kMsgReload("msgReload");
inline const Json::StaticString kMsgSourceAiCode("msgSourceAiCode");
inline const Json::StaticString kMsgSourceFlag("msgSourceFlag");
inline const Json::StaticString kName("name");
inline const Json::StaticString kOriginType("originType");
inline const Json::StaticString kPin("pin");
inline const Json::StaticString kQuoteMsg("quote_msg");
inline const Json::StaticString kReply("reply");
inline const Json::StaticString kRobotCode("robot_code");
inline const Json::StaticString kSid("sid");
inline const Json::StaticString kSize("size");
inline const Json::StaticString kSticker("sticker");
inline const Json::StaticString kSubType("subType");
inline const Json::StaticString kText("text");
inline const Json::StaticString kThumbHeight("thumbHeight");
inline const Json::StaticString kThumbnail("thumbnail");
inline const Json::StaticString kThumbWidth("thumbWidth");
inline const Json::StaticString kTimestamp("timestamp");
inline const Json::StaticString kTo("to");
inline const Json::StaticString kType("type");
inline const Json::StaticString kUrl("url");
inline const Json::StaticString kWidth("width");

} // namespace keys
} // namespace chat
