// The waiter pushes: star flags, over-shop transfer answers, call and text-message
// results, and the waiter's "event_message" events, each to one listener slot.
#include "WaiterNetwork.h"

#include "IWaiterNetworkListener.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>

namespace waiter {

namespace {

const char* const kPushTypes[] = {"set_customer_starred_flag",
                                  "get_customer_starred_flag",
                                  "event_message",
                                  "transfer_is_over_shop",
                                  "transfer_over_shop_type",
                                  "call_result",
                                  "sms_result"};

// The event types read here; the chat and session modules read the others.
const char* const kEventTypes[] = {"black_list",
                                   "sys_data",
                                   "avatar",
                                   "mall_isv_robot_config_notify",
                                   "tallo_set_waiter_settings",
                                   "tallo_waiter_todo_notice",
                                   "agent_todo_event",
                                   "ms_platform_tips_to_waiter"};

bool isWaiterEvent(const std::string& type)
{
    return std::any_of(std::begin(kEventTypes), std::end(kEventTypes),
                       [&](const char* known) { return type == known; });
}

bool bodyIs(const std::shared_ptr<TCPPacket>& packet, bool object)
{
    if (!packet)
        return false;
    if (object ? JSONUtils::isJSONObject(packet->body) : JSONUtils::isJSONArray(packet->body))
        return true;
    LOG_WARN("waiter push " << LogMask::text(packet->type) << " dropped, its body is not "
                            << (object ? "an object" : "a list"));
    return false;
}

bool objectBody(const std::shared_ptr<TCPPacket>& packet)
{
    return bodyIs(packet, true);
}

bool arrayBody(const std::shared_ptr<TCPPacket>& packet)
{
    return bodyIs(packet, false);
}

} // namespace

WaiterNetwork::~WaiterNetwork()
{
    if (!m_tcpClient)
        return;
    for (const char* type : kPushTypes)
        m_tcpClient->unobserve(type, this);
}

void WaiterNetwork::observe(const std::string& type, PushReader read)
{
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    m_tcpClient->observe(
        type,
        [weak, read](std::shared_ptr<TCPPacket> packet) {
            // On a network thread: the checks that need no state, then the hand-over.
            auto self = weak.lock();
            if (self && packet && self->addressedToUs(*packet))
                self->post(read, std::move(packet));
        },
        this);
}

void WaiterNetwork::post(PushReader read, std::shared_ptr<TCPPacket> packet)
{
    dispatch([this, read, packet = std::move(packet)] { (this->*read)(packet); });
}

bool WaiterNetwork::addressedToUs(const TCPPacket& packet) const
{
    if (packet.to.pin.empty())
        return true;
    const std::string app = packet.to.app.empty() ? m_tcpClient->appID() : packet.to.app;
    if (m_tcpClient->isLoginPin(app, packet.to.pin))
        return true;
    LOG_WARN("drop waiter push " << LogMask::text(packet.type) << " " << LogMask::text(packet.id) << " addressed to "
                                 << LogMask::text(packet.to.app) << ":" << LogMask::text(packet.to.pin));
    return false;
}

void WaiterNetwork::registerBroadcast()
{
    if (!m_tcpClient)
        return;
    observe("set_customer_starred_flag", &WaiterNetwork::receiveSetStarredFlag);
    observe("get_customer_starred_flag", &WaiterNetwork::receiveGetStarredFlag);
    // Event messages are sorted before they are posted: most belong to other modules.
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    m_tcpClient->observe(
        "event_message",
        [weak](std::shared_ptr<TCPPacket> packet) {
            auto self = weak.lock();
            if (self && packet)
                self->receiveEventMessage(packet);
        },
        this);
    observe("transfer_is_over_shop", &WaiterNetwork::receiveIsOverShop);
    observe("transfer_over_shop_type", &WaiterNetwork::receiveOverShopType);
    observe("call_result", &WaiterNetwork::receiveCallResult);
    observe("sms_result", &WaiterNetwork::receiveSmsResult);
}

// --- Pushed packets, on the queue ---------------------------------------------------------------

void WaiterNetwork::receiveSetStarredFlag(const std::shared_ptr<TCPPacket>& packet)
{
    if (!m_listener || !objectBody(packet))
        return;
    CustomerModel customer;
    const bool parsed = WaiterSerializer::customerStarredFlag(packet->body, customer);
    if (customer.starredTime == 0)
        customer.starredTime = packet->timestamp;
    if (parsed)
        m_listener->recvSetStarredFlag(customer);
}

void WaiterNetwork::receiveGetStarredFlag(const std::shared_ptr<TCPPacket>& packet)
{
    if (!m_listener || !arrayBody(packet))
        return;
    std::vector<CustomerModel> customers;
    starItems(packet->body, customers);
    if (!customers.empty())
        m_listener->recvCustomers(customers);
}

void WaiterNetwork::receiveIsOverShop(const std::shared_ptr<TCPPacket>& packet)
{
    if (m_listener)
        m_listener->recvIsOverShop(JSONUtils::optInt("overShop", packet->body, 0));
}

void WaiterNetwork::receiveOverShopType(const std::shared_ptr<TCPPacket>& packet)
{
    if (!m_listener || !arrayBody(packet))
        return;
    const bool five = std::any_of(packet->body.begin(), packet->body.end(),
                                  [](const Json::Value& item) { return JSONUtils::optInt("type", item, 0) == 5; });
    m_listener->recvOverShopType(five ? 5 : 0);
}

void WaiterNetwork::receiveCallResult(const std::shared_ptr<TCPPacket>& packet)
{
    if (m_listener && objectBody(packet))
        m_listener->recvCallResult(JSONUtils::optInt("statusCode", packet->body, -1),
                                   JSONUtils::optString("statusName", packet->body),
                                   JSONUtils::optString("messageId", packet->body));
}

void WaiterNetwork::receiveSmsResult(const std::shared_ptr<TCPPacket>& packet)
{
    if (m_listener && objectBody(packet))
        m_listener->recvSmsResult(JSONUtils::optInt("statusCode", packet->body, -1),
                                  JSONUtils::optString("statusName", packet->body));
}

// --- Event messages -----------------------------------------------------------------------------

void WaiterNetwork::receiveEventMessage(const std::shared_ptr<TCPPacket>& packet)
{
    // On a network thread.
    if (!objectBody(packet))
        return;
    const std::string type = JSONUtils::optString("type", packet->body);
    if (type.empty() || !isWaiterEvent(type))
        return;
    // A customer's application may relay events; none of the waiter's may come from one.
    if (TextUtils::isCusomerAppID(packet->from.app)) {
        LOG_WARN("drop waiter event " << LogMask::text(type) << " from customer " << LogMask::text(packet->from.app)
                                      << ":" << LogMask::text(packet->from.pin));
        return;
    }
    if (addressedToUs(*packet))
        post(&WaiterNetwork::handleEventMessage, packet);
}

void WaiterNetwork::handleEventMessage(const std::shared_ptr<TCPPacket>& packet)
{
    if (!m_listener)
        return;
    const Json::Value& body = packet->body;
    const std::string type = JSONUtils::optString("type", body);
    const std::string subType = JSONUtils::optString("subType", body);
    const Json::Value& data = JSONUtils::optObject("data", body);
    // The events that read "data" need it as an object.
    const bool dataObject = JSONUtils::isJSONObject(data);
    if (type == "black_list") {
        receiveBlackListEvent(subType, body);
    } else if (type == "sys_data") {
        if (subType == "encourageAdd")
            m_listener->notifyEncourageEvent();
        else if (subType == "notice_banner_slogan" && dataObject)
            m_listener->recvWaiterNoticeBanner(JSONUtils::stringFromJSON(data));
        else if (subType == "cancel_notice_banner")
            m_listener->recvWaiterNoticeBanner(std::string());
    } else if (type == "avatar") {
        VenderModel vender;
        if (WaiterSerializer::venderInfo(data, vender))
            m_listener->recvVenderInfo(vender);
    } else if (type == "mall_isv_robot_config_notify") {
        if (subType == "status_change" && dataObject)
            m_listener->recvRobotActivation(JSONUtils::stringFromJSON(data));
    } else if (type == "tallo_set_waiter_settings") {
        const std::string code = JSONUtils::optString("settingCode", data);
        if (subType == "tallo_set_waiter_settings_result" && !code.empty()) {
            const Json::Value& settings = JSONUtils::optObject("settings", data);
            m_listener->recvSettingsResult(
                code, JSONUtils::isJSONObject(settings) ? JSONUtils::stringFromJSON(settings) : std::string());
        }
    } else if (type == "tallo_waiter_todo_notice") {
        if ((subType == "create_todo" || subType == "todo_to_be_overdue") && dataObject)
            m_listener->recvTodoReminder(1, JSONUtils::optString("title", data), JSONUtils::optString("content", data));
    } else if (type == "agent_todo_event") {
        if (subType == "create_todo")
            receiveAgentTodoEvent(body);
    } else if (type == "ms_platform_tips_to_waiter") {
        const Json::Value& bizData = JSONUtils::optObject("bizData", body);
        if (JSONUtils::optString("bizType", body) == "customer_come_in_alert_msg" && JSONUtils::isJSONObject(bizData))
            m_listener->recvIncoming(JSONUtils::stringFromJSON(bizData));
    }
}

void WaiterNetwork::receiveBlackListEvent(const std::string& subType, const Json::Value& body)
{
    const Json::Value& uid = JSONUtils::optObject("uid", body);
    const std::string app = JSONUtils::optString("app", uid);
    const std::string pin = JSONUtils::optLowerString("pin", uid);
    if (app.empty() || pin.empty())
        return;
    CustomerModel customer;
    customer.appPin = TextUtils::mergeString(pin, app, ":");
    customer.appID = app;
    customer.pin = pin;
    int kind = 0;
    if (subType == "add") {
        kind = 1;
        customer.blacklist = 1;
    } else if (subType == "add_failue") {
        kind = 2;
    } else if (subType == "delete") {
        kind = 3;
    } else if (subType == "delete_failue") {
        kind = 4;
    } else {
        LOG_ERROR("unsupported event sub type " << LogMask::text(subType));
        return;
    }
    m_listener->recvBlackList(kind, customer);
}

void WaiterNetwork::receiveAgentTodoEvent(const Json::Value& body)
{
    TodoTaskModel task;
    if (!WaiterSerializer::todoTask(JSONUtils::optObject("data", body), task))
        return;
    task.createTip = JSONUtils::optString("title", body);
    task.countdown = JSONUtils::optInt("countdown", body, 0);
    if (JSONUtils::optBool("isAutoCreate", body))
        task.isAutoCreate = 1;
    task.createdStatus = 1;
    m_listener->recvAgentCreateTodo(task);
}

} // namespace waiter
