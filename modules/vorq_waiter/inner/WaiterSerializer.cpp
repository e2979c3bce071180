// The agent record, reception statistics, badge, order states, starred flags, transfer
// groups and vendors.
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"

#include <json/value.h>

#include <iomanip>
#include <locale>
#include <sstream>

namespace waiter {

namespace {

const char* const kReceptionDefaults[][2] = {
    {"consultNum", "0"},           {"response30Rate", "0%"},
    {"orderWareNum", "0"},         {"avgResponseTime", "0"},
    {"orderOutAmount", "0.00"},    {"negativeEvaluationRate", "0%"},
    {"positiveEvaluationRate", "0%"}, {"responseRate", "0%"},
    {"evaluationRate", "0%"},      {"orderNum", "0"},
    {"phaseNoMore180sResponseRate", "0%"}, {"consultNoOrder", "0"},
    {"orderNoPay", "0"},
};

// Numbers shown to the agent read the same under every locale.
std::ostringstream classicStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

WaiterDataItem receptionItem(const std::string& key, const std::string& tipKey, const Json::Value& body,
                             std::string value)
{
    WaiterDataItem item;
    item.key = key;
    item.value = std::move(value);
    item.tip = JSONUtils::optString(tipKey, body, std::string());
    return item;
}

} // namespace

// --- Agent ------------------------------------------------------------------------------------------

bool WaiterSerializer::waiterInfo(const Json::Value& json, WaiterInfo& info)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    info.mallId = JSONUtils::optInt64("mallId", json);
    info.mallName = JSONUtils::optString("mallName", json);
    info.waiterAuth = JSONUtils::optInt("waiterAuth", json, 0);
    info.venderId = JSONUtils::optString("venderId", json);
    info.realType = JSONUtils::optInt("realType", json, 0);
    switch (info.realType) {
    case 1:
        info.mallType = 33;
        break;
    case 2:
    case 3:
    case 55:
    case 77:
        info.mallType = 44;
        break;
    case 22:
    case 88:
        info.mallType = 22;
        break;
    default:
        break; // the record keeps its mall type
    }
    info.status = JSONUtils::optInt("status", json, -1);
    info.statusStrate = JSONUtils::optString("statusStrate", json);
    info.venderLogo = JSONUtils::optString("venderLogo", json);
    return !info.venderId.empty();
}

std::string WaiterSerializer::waiterInfoString(const WaiterInfo& info)
{
    if (info.venderId.empty())
        return std::string();
    Json::Value json(Json::objectValue);
    JSONUtils::put("mallType", info.mallType, json);
    JSONUtils::put("mallId", static_cast<u64>(info.mallId), json);
    JSONUtils::put("mallName", info.mallName, json);
    JSONUtils::put("waiterAuth", info.waiterAuth, json);
    JSONUtils::put("venderId", info.venderId, json);
    JSONUtils::put("realType", info.realType, json);
    return JSONUtils::stringFromJSON(json);
}

// --- Reception statistics ---------------------------------------------------------------------------

bool WaiterSerializer::receptionData(std::map<std::string, WaiterDataItem>& items)
{
    items.clear();
    for (const auto& row : kReceptionDefaults) {
        WaiterDataItem item;
        item.key = row[0];
        item.value = row[1];
        items[item.key] = item;
    }
    return true;
}

WaiterDataItem WaiterSerializer::receptionCountItem(const std::string& key, const std::string& tipKey,
                                                    const Json::Value& body)
{
    return receptionItem(key, tipKey, body, std::to_string(JSONUtils::optInt64(key, body)));
}

WaiterDataItem WaiterSerializer::receptionAmountItem(const std::string& key, const std::string& tipKey,
                                                     const Json::Value& body)
{
    std::ostringstream out = classicStream();
    out << std::fixed << std::setprecision(2) << JSONUtils::optDouble(key, body);
    return receptionItem(key, tipKey, body, out.str());
}

WaiterDataItem WaiterSerializer::receptionRateItem(const std::string& key, const std::string& tipKey,
                                                   const Json::Value& body)
{
    // Six significant digits, the shorter of fixed and exponent notation.
    std::ostringstream out = classicStream();
    out << std::setprecision(6) << JSONUtils::optDouble(key, body) * 100.0 << '%';
    return receptionItem(key, tipKey, body, out.str());
}

// --- Badge ------------------------------------------------------------------------------------------

bool WaiterSerializer::badgeConfig(const Json::Value& json, BadgeConfig& config)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    config.badgeName = JSONUtils::optString("badgeName", json);
    config.badge = JSONUtils::optString("badge", json);
    config.avatarFrame = JSONUtils::optString("avatarFrame", json);
    const Json::Value& animation = JSONUtils::optObject("animation", json);
    config.title = JSONUtils::optString("title", animation);
    config.animationUrl = JSONUtils::optString("animationUrl", animation);
    config.body = JSONUtils::optString("body", animation);
    config.desc = JSONUtils::optString("desc", animation);
    return true;
}

bool WaiterSerializer::parseBadgeConfig(const std::string& stored, BadgeConfig& config)
{
    if (stored.empty())
        return true;
    Json::Value json;
    JSONUtils::parseJSON(stored, json);
    return badgeConfig(json, config);
}

std::string WaiterSerializer::badgeConfigString(const BadgeConfig& config)
{
    if (config.badgeName.empty() && config.badge.empty() && config.avatarFrame.empty())
        return std::string();
    Json::Value json(Json::objectValue);
    JSONUtils::put("badgeName", config.badgeName, json);
    JSONUtils::put("badge", config.badge, json);
    JSONUtils::put("avatarFrame", config.avatarFrame, json);
    Json::Value animation(Json::objectValue);
    JSONUtils::put("title", config.title, animation);
    JSONUtils::put("animationUrl", config.animationUrl, animation);
    JSONUtils::put("body", config.body, animation);
    JSONUtils::put("desc", config.desc, animation);
    if (!animation.empty())
        json["animation"] = animation;
    return JSONUtils::stringFromJSON(json);
}

// --- Order states and customers ---------------------------------------------------------------------

bool WaiterSerializer::orderStatusCount(const Json::Value& json, OrderStatusLists& lists)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    lists.todayConsulation = JSONUtils::optInt("todayConsulation", json, 0);
    lists.notYetOrder = JSONUtils::optInt("notYetOrder", json, 0);
    lists.waitPayment = JSONUtils::optInt("waitPayment", json, 0);
    lists.alreadyPaymente = JSONUtils::optInt("alreadyPaymente", json, 0);
    lists.facilitateOrder = JSONUtils::optUInt64("facilitateOrder", json);
    JSONUtils::optStringArray("notYetOrderStatusList", json, lists.notYetOrderStatusList);
    JSONUtils::optStringArray("waitPaymentStatusList", json, lists.waitPaymentStatusList);
    JSONUtils::optStringArray("alreadyPaymenteStatusList", json, lists.alreadyPaymenteStatusList);
    return true;
}

int WaiterSerializer::customerOrderStatus(int serverState)
{
    switch (serverState) {
    case 0:
        return 2; // waiting for payment
    case 1:
        return 3; // paid
    case 4:
        return 1; // not yet ordered
    default:
        return 0;
    }
}

bool WaiterSerializer::customerStarredFlag(const Json::Value& json, CustomerModel& customer)
{
    customer.appID = JSONUtils::optString("appId", json);
    customer.pin = JSONUtils::optLowerString("pin", json);
    if (customer.appID.empty() || customer.pin.empty()) {
        LOG_ERROR("receive customer starred flag, appId or pin is empty");
        return false;
    }
    customer.appPin = TextUtils::mergeString(customer.pin, customer.appID, ":");
    customer.starredFlag = JSONUtils::optInt("status", json, 0);
    customer.starredTime = JSONUtils::optUInt64("time", json);
    return true;
}

// --- Transfer groups and vendors --------------------------------------------------------------------

int WaiterSerializer::transferGroups(const Json::Value& reply, std::string& message,
                                     std::vector<TransferGroup>& groups)
{
    if (!JSONUtils::isJSONObject(reply))
        return -1;
    const int code = JSONUtils::optInt("code", reply, 0);
    message = JSONUtils::optString("msg", reply);
    const Json::Value& malls = JSONUtils::optObject("mall", reply);
    if (!JSONUtils::isJSONArray(malls))
        return code;
    int n = 0;
    for (const Json::Value& mall : malls) {
        if (!JSONUtils::isJSONObject(mall))
            continue;
        TransferGroup shop;
        shop.type = 1;
        shop.appID = JSONUtils::optString("appId", mall);
        shop.venderID = JSONUtils::optString("venderId", mall);
        shop.name = JSONUtils::optString("venderName", mall);
        shop.name_qp = TextUtils::pinyinWithString(shop.name);
        shop.orderID = ++n;
        groups.push_back(shop);
        const Json::Value& infos = JSONUtils::optObject("groupInfo", mall);
        if (!JSONUtils::isJSONArray(infos))
            continue;
        for (const Json::Value& info : infos) {
            TransferGroup group;
            group.type = 2;
            group.appID = JSONUtils::optString("appId", info);
            group.venderID = shop.venderID;
            group.groupID = JSONUtils::optUInt64("id", info);
            group.name = JSONUtils::optString("name", info);
            group.name_qp = TextUtils::pinyinWithString(group.name);
            group.status = static_cast<int>(JSONUtils::optUInt64("status", info));
            group.orderID = ++n;
            groups.push_back(std::move(group));
        }
    }
    return code;
}

bool WaiterSerializer::venderInfo(const Json::Value& json, VenderModel& vender)
{
    if (!JSONUtils::isJSONObject(json))
        return false;
    vender.venderID = JSONUtils::optString("venderId", json);
    vender.venderName = JSONUtils::optString("venderName", json);
    if (vender.venderName.empty())
        vender.venderName = vender.venderID;
    vender.avatar = JSONUtils::optString("avatar", json);
    return !vender.venderID.empty();
}

} // namespace waiter
