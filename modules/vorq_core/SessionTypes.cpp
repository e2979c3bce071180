#include "SessionTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QSessionTag)
VORQ_DEFAULT_VALUE_MEMBERS(QSessionInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QCustomerInfo)

bool QSessionTag::operator==(const QSessionTag& other) const
{
    return type == other.type && name == other.name;
}

bool QSessionInfo::operator==(const QSessionInfo& other) const
{
    return sessionType == other.sessionType && sessionID == other.sessionID && sid == other.sid &&
           venderID == other.venderID && ownerType == other.ownerType && appID == other.appID && pin == other.pin &&
           maskedPin == other.maskedPin && unreadCount == other.unreadCount && mark == other.mark &&
           lastMsg == other.lastMsg && lastTimestamp == other.lastTimestamp && msgSourceFlag == other.msgSourceFlag &&
           riskTips == other.riskTips && consultMask == other.consultMask && consultFlag == other.consultFlag &&
           replyType == other.replyType && noReplyTime == other.noReplyTime && tags == other.tags &&
           extraFlag == other.extraFlag && consultingStatus == other.consultingStatus && robot == other.robot;
}
VORQ_DEFAULT_VALUE_MEMBERS(QIncomingNoAgentInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QAccountBalance)
VORQ_DEFAULT_VALUE_MEMBERS(QApplyRoster)
VORQ_DEFAULT_VALUE_MEMBERS(QAdvisoryGroup)
