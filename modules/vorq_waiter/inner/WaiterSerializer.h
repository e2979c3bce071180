#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/WaiterRecords.h"

#include <map>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace waiter {

// The servers' JSON to the waiter records and back. Stateless; called on the
// "waiter" queue. Members are read leniently: a member of the wrong kind reads as its
// default, and nothing here throws or logs (but a starred flag without customer). A
// parser that fails may have written some fields already. List parsers append to
// their vectors. Numbers are written without regard to the locale.
class VORQ_CORE_EXPORT WaiterSerializer
{
public:
    // --- Agent, reception, badge, order states, customers, transfer groups, vendors ---
    // True for an object with a venderId; mallType follows realType.
    static bool waiterInfo(const Json::Value& json, WaiterInfo& info);
    // Empty without venderId; status, statusStrate and venderLogo are not written.
    static std::string waiterInfoString(const WaiterInfo& info);
    // The 13 default statistics, replacing what the map held.
    static bool receptionData(std::map<std::string, WaiterDataItem>& items);
    // The statistic as an integer count, an amount with two decimals, or a percentage.
    static WaiterDataItem receptionCountItem(const std::string& key, const std::string& tipKey,
                                             const Json::Value& body);
    static WaiterDataItem receptionAmountItem(const std::string& key, const std::string& tipKey,
                                              const Json::Value& body);
    static WaiterDataItem receptionRateItem(const std::string& key, const std::string& tipKey,
                                            const Json::Value& body);
    static bool badgeConfig(const Json::Value& json, BadgeConfig& config);
    // Empty text leaves the record as it was and answers true.
    static bool parseBadgeConfig(const std::string& text, BadgeConfig& config);
    // Empty when the badge has no name, image or frame.
    static std::string badgeConfigString(const BadgeConfig& config);
    static bool orderStatusCount(const Json::Value& json, OrderStatusLists& lists);
    // The server's order state to the local one: 0 → 2, 1 → 3, 4 → 1, else 0.
    static int customerOrderStatus(int serverState);
    static bool customerStarredFlag(const Json::Value& json, CustomerModel& customer);
    // The reply's code (-1 when it is not an object); shops and their groups, orderID
    // numbering all rows in reply order.
    static int transferGroups(const Json::Value& reply, std::string& message, std::vector<TransferGroup>& groups);
    static bool venderInfo(const Json::Value& json, VenderModel& vender);

    // --- To-do tasks, products, notices, feedback ---
    static bool todoTask(const Json::Value& json, TodoTaskModel& task);
    // -1 when json is not an object, else 1.
    static int product(const Json::Value& json, ProductModel& product);
    static bool newFeatures(const Json::Value& body, std::vector<NewFeaturesModel>& features);
    static bool parseFeedbackReasons(const std::string& text, std::vector<FeedbackReason>& reasons);
    static bool feedbackReasonsJson(const std::vector<FeedbackReason>& reasons, Json::Value& array);

    // --- Quick replies: personal (1), quick cards (3), team (2) ---
    static bool personalQRList(const Json::Value& data, std::vector<QRGroup>& groups,
                               std::vector<QRPhrase>& phrases);
    static bool personalQRGroup(const Json::Value& group, const std::vector<u64>& groupOrder, QRGroup& out,
                                std::vector<QRPhrase>& phrases);
    static bool personalQRPhrase(u64 groupID, u64 groupOrder, const Json::Value& phrase,
                                 const std::vector<u64>& phraseOrder, QRPhrase& out);
    static bool quickCardList(const Json::Value& body, std::vector<QRGroup>& groups, std::vector<QRPhrase>& phrases);
    static bool quickCardGroup(const Json::Value& group, QRGroup& out, std::vector<QRPhrase>& phrases);
    static bool quickCard(u64 groupID, u64 groupOrder, const Json::Value& card, QRPhrase& out);
    // The content as sent: a phrase with an image carries the picture marker after it.
    static std::string sentContent(const QRPhrase& phrase);
    static bool teamQRList(const Json::Value& body, std::vector<QRGroup>& groups, std::vector<QRPhrase>& phrases);
    static bool teamQRPhrases(u64 groupID, u64 groupOrder, const Json::Value& replyList,
                              std::vector<QRPhrase>& phrases);
    static bool teamQRPhrase(u64 groupID, u64 groupOrder, u64 index, const Json::Value& phrase, QRPhrase& out);

    // --- Id lists: "12,,a1,7" gives 12 and 7 ---
    static void idList(const std::string& text, std::vector<u64>& out);
    // The 1-based position of the id's first occurrence, or the id itself.
    static u64 orderIndex(u64 id, const std::vector<u64>& list);
    static std::string groupIdsString(const std::vector<QRGroup>& groups);
    static std::string phraseIdsString(const std::vector<QRPhrase>& phrases);
};

} // namespace waiter
