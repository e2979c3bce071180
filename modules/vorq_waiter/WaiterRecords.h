#pragma once

#include "vorq_base/Types.h"

#include <map>
#include <string>
#include <vector>

// The waiter module's records that are not rows of waiter.db: what the servers answer
// and what the module reports. Plain values, copied freely.
namespace waiter {

// The signed-in agent's shop context, kept as JSON text under "CURRENT_WAITER_INFO".
struct WaiterInfo
{
    int mallType = 0;      // derived from realType: 33, 44 or 22
    i64 mallId = 0;
    std::string mallName;
    std::string venderId;  // a record without it is not valid
    std::string venderLogo;
    int waiterAuth = 0;
    int realType = 0;      // the agent's account type
    int status = -1;
    std::string statusStrate;
};

// One reception statistic.
struct WaiterDataItem
{
    std::string key;
    std::string value;     // display text
    std::string tip;
    bool isNew = false;
};

// The agent's reception statistics, by key (byte order); the processor decides the
// order in which they are shown.
struct WaiterReceptionData
{
    int roleType = 0;
    std::map<std::string, WaiterDataItem> items;
};

// The agent's badge, kept as JSON text under "BADGE_INFO_CFG".
struct BadgeConfig
{
    std::string badgeName;
    std::string badge;         // badge image address
    std::string avatarFrame;
    std::string title;         // title to desc describe the badge animation
    std::string animationUrl;
    std::string body;
    std::string desc;

    bool operator==(const BadgeConfig& other) const
    {
        return badgeName == other.badgeName && badge == other.badge && avatarFrame == other.avatarFrame
            && title == other.title && animationUrl == other.animationUrl && body == other.body && desc == other.desc;
    }
    bool operator!=(const BadgeConfig& other) const { return !(*this == other); }
};

// The order-state summary of the agent's customers; the three lists hold pins.
struct OrderStatusLists
{
    int todayConsulation = 0;
    u64 facilitateOrder = 0;
    int notYetOrder = 0;
    int alreadyPaymente = 0;
    int waitPayment = 0;
    std::vector<std::string> notYetOrderStatusList;
    std::vector<std::string> waitPaymentStatusList;
    std::vector<std::string> alreadyPaymenteStatusList;
};

// One message-feedback reason.
struct FeedbackReason
{
    int code = 0;
    std::string msg;
    std::string specificReason; // the agent's own words
};

// One account of the outbound-call service.
struct OCAccount
{
    int type = 0;
    std::string accountId;
    std::string name;
    u64 balance = 0;
    std::string num;
    int callType = 0;
    std::string bizType;   // callType 2 only
    std::string bizKey;
};

// One business tag of the merchant; every value as the server sends it.
struct BizTagItem
{
    std::string venderId;
    std::string tagId;
    std::string tagName;
    std::string tagType;
    std::string tagDescription;
    std::string tagLevel;
    std::string keywords;
    std::string status;
    std::string editable;
    std::string createdTime;
    std::string updatedTime;
};

// One business tag set on a customer's session.
struct CustomerBizTagItem
{
    std::string sid;
    std::string tagId;
    std::string tagName;
    std::string tagLevel;
};

// One product line of a customer's order.
struct OrderProductItem
{
    std::string productId;
    std::string imgPath;
    int productNum = 0;
};

// One order of a customer.
struct OrderItem
{
    std::string orderId;
    std::string time;
    double shouldPay = 0;
    std::string status;
    std::vector<OrderProductItem> products;
};

// One session with to-do tasks.
struct TodoSessionModel
{
    std::string customerPin;
    std::string customerAppId;
    std::string cid;           // the conversation, "pin:app"
    std::string sessionVenderId;
    int pendingCount = 0;
    u64 nearestDeadlineTime = 0;
};

} // namespace waiter
