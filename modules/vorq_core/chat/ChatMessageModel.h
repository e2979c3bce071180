#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <string>
#include <string_view>

namespace chat {

// Values of ChatMessageModel::contentType.
enum ContentType : int {
    ContentUnknown = 0,
    ContentText = 1,
    ContentImage = 3,
    ContentVoice = 4,
    ContentFile = 5,
    ContentVideo = 6,
    ContentTemplate = 16,
    ContentSystem = 256,
    ContentLocalRecommend = 257 // shown among the messages only, never sent or stored
};

// The tips the program writes into a chat itself are stored by what they mean: a system
// message whose flag (extraVal1) names the tip, with the tip's English words as its content
// for a reader that knows no flag. They are shown in the screen's language.
namespace LocalTip {
constexpr int None = 0;
constexpr int Transferred = 101; // the agent handed the customer over to a colleague
// The name a page reads the tip by ("localTip" of the message's body).
constexpr const char* kTransferredName = "transferred";
constexpr const char* kTransferredText = "You transferred the customer to a colleague";
// The tip a system message is, by its flag, or for a row stored before the tips kept their
// meaning, by the Chinese words it was stored with.
inline int of(int flag, std::string_view content)
{
    if (flag == Transferred || content == "你已将客户成功转给其他同事！")
        return Transferred;
    return None;
}
} // namespace LocalTip

// Values of ChatMessageModel::status.
enum MessageStatus : int { StatusSending = 1, StatusSent = 2, StatusFailed = 3 };

// Values of ChatMessageModel::direction.
enum MessageDirection : int { DirectionOut = 1, DirectionIn = 2 };

// Bits of ChatMessageModel::msgFlag.
namespace MsgFlag {
constexpr u64 ConsultPeer = 0x2;        // unseen customer message, cleared once the page shows it
constexpr u64 Mt60 = 0x4;               // not an agent reply
constexpr u64 Mt3 = 0x8;                // not an agent reply
constexpr u64 Acknowledged = 0x10;
constexpr u64 PeerRead = 0x20;          // page conversion only, never stored
constexpr u64 MentionsMe = 0x40;
constexpr u64 RiskApplied = 0x80;
constexpr u64 AnsweredByMe = 0x100;
constexpr u64 CallWaiter = 0x200;
constexpr u64 FromRecommend = 0x400;
constexpr u64 Offline = 0x800;
constexpr u64 AiSource = 0x1000;
constexpr u64 AiSourceStyle = 0x2000;
constexpr u64 RiskTransparent = 0x4000;
constexpr u64 LeaveMessage = 0x8000;
constexpr u64 IncomingLineOfficial = 0x10000;
} // namespace MsgFlag

// One chat message: built, sent, acknowledged, received, stored and shown. The member
// order is the column order of the "ChatMessageModel" table; botMonitorFlag is not stored.
struct VORQ_CORE_EXPORT ChatMessageModel
{
    // A received revoke notice (contentType 256, extraVal1 1) names the revoked message by
    // msgID (extraStr0) and mid: its low 32 bits in extraVal2, as stored rows have them,
    // and all 64 bits as decimal text in extraStr3, which system notices do not use.
    void setRevokedMid(u64 revokedMid);
    // The full mid when extraStr3 holds it, else the 32 bits of extraVal2.
    u64 revokedMid() const;

    u64 sessionNumber = 0;
    std::string senderAppID;
    std::string senderPin;
    std::string senderClientType;
    int contentType = 0;
    std::string msgID;
    u64 mid = 0;
    std::string content;
    std::string nativeID;
    int direction = 0;
    int status = 0;
    int isRead = 0;
    u64 msgFlag = 0;
    u64 timestamp = 0;
    u64 revokeTimestamp = 0;
    std::string revokePin;
    int expireTime = 0;
    u64 fileSize = 0;
    std::string sid;
    std::string chatInfo;
    std::string riskData;
    std::string recommendMsg;
    std::string extraStr0;
    std::string extraStr1;
    std::string extraStr2;
    std::string extraStr3;
    std::string extraStr4;
    std::string extraStr5;
    int extraVal1 = 0;
    int extraVal2 = 0;
    int extraVal3 = 0;
    int extraVal4 = 0;
    int extraVal5 = 0;
    std::string localName;
    std::string localData;
    u64 replyRoot = 0;
    std::string replyInfo;
    int isRemoved = 0;
    int botMonitorFlag = 0;
};

} // namespace chat
