// The waiter's requests about a consultation: the assistant's click log and the
// consult entrance (plain HTTP posts), order urging and order-list cards, the orders'
// states and the product cards.
#include "WaiterNetwork.h"

#include "GatewayReply.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <regex>

namespace waiter {

namespace {

const char kUrgeOrder[] = "processUrgeOrder";
const char kSubmitForm[] = "talloSubmitInfo4B";
const char kOrderListCard[] = "workbenckSendOrderListCard";
const char kNewestStatus[] = "getOrderNewestStatus";
const char kStatusCount[] = "orderStatusCount";
const char kProductMethod[] = "product.getProduct2";

NetworkConfig configOf(const std::shared_ptr<TCPClient>& client)
{
    return client ? client->networkConfig() : NetworkConfig();
}

// "storeId", and "siteId" with "uniformBizInfo" for a card of a business unit.
void putProductPlace(const std::string& venderId, const std::string& buId, const std::string& channelTag,
                     Json::Value& params)
{
    JSONUtils::put("storeId", TextUtils::getStoreID(venderId), params);
    if (buId.empty() || channelTag.empty())
        return;
    params["siteId"] = "66";
    params["uniformBizInfo"]["buId"] = buId;
    params["uniformBizInfo"]["channelTag"] = channelTag;
}

// A failed order answer: its lines, and with a response its report.
void logOrderFailure(const WaiterNetwork& network, const char* what, const char* functionId,
                     const std::shared_ptr<HttpResponse>& r)
{
    LOG_ERROR("query " << what << " failed");
    if (!r)
        return;
    LOG_ERROR(what << " resp: " << replySummary(r));
    network.reportFailure(WaiterNetwork::kGatewayReport, functionId, r);
}

} // namespace

// --- Click log and consult entrance -------------------------------------------------------------

void WaiterNetwork::postVELMORBurypoint(const std::string& venderId, const std::string& clickJson)
{
    Json::Value gateway;
    Json::Value click;
    if (venderId.empty() || clickJson.empty() || !gatewayParams(gateway) || !JSONUtils::parseJSON(clickJson, click)
        || !JSONUtils::isJSONObject(click))
        return;
    const std::string url = m_tcpClient->networkConfig().apiGatewayUrl;
    if (url.empty() || m_tcpClient->networkConfig().clickLogSignKey.empty()) {
        LOG_WARN("click log not sent: no signing key or gateway configured");
        return;
    }
    std::map<std::string, std::string> params = {
        {"sid", JSONUtils::optString("sid", click)},
        {"vender_id", venderId},
        {"event_id", JSONUtils::optString("upid", click)},
        {"waiter_pin", JSONUtils::optString("pin", gateway)},
        {"answer_id", JSONUtils::optString("answer_id", click)},
        {"answer_type", JSONUtils::optString("am_answer_type", click)},
        {"functionId", "qvl_tallowb_click_log"},
        {"appid", "pc_tallo_workbench"},
        {"t", std::to_string(TimeCorrector::currentTimestamp())},
    };
    for (auto it = params.begin(); it != params.end();)
        it = it->second.empty() ? params.erase(it) : std::next(it);
    std::weak_ptr<TCPClient> client = m_tcpClient;
    // The key is read where the request is signed and goes with the signing.
    HttpClient::executePost(
        url, std::string(),
        [client, params](HttpRequest& request) {
            if (auto held = client.lock())
                request.paramsStirng(HttpGateway::sha256Sign(params, held->networkConfig().clickLogSignKey));
        },
        [](std::shared_ptr<HttpResponse>) {});
}

void WaiterNetwork::queryEntryInfo(const std::string& entry, std::function<void(int, ConsultEntrance&)> callback)
{
    if (entry.empty()) {
        ConsultEntrance none;
        respond(callback, -1, none);
        return;
    }
    const HttpClient::Form form = {{"appId", "vi.ridiru"}, {"entry", entry}};
    std::weak_ptr<WaiterNetwork> weak = weak_from_this();
    HttpClient::executePost(
        configOf(m_tcpClient).consultEntryUrl, form,
        [](HttpRequest& request) {
            request.appendHeader("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
        },
        [weak, entry, callback](std::shared_ptr<HttpResponse> response) {
            auto self = weak.lock();
            if (!self)
                return;
            WaiterNetwork* network = self.get();
            network->dispatch([network, response, entry, callback] {
                ConsultEntrance entrance;
                entrance.entryKey = entry;
                int code = -1;
                Json::Value root;
                if (!response || response->code != HttpResponse::Ok) {
                    if (response) {
                        LOG_ERROR("entry failed, " << replySummary(response));
                        network->reportFailure(kGatewayReport, "entry", response);
                    }
                } else if (JSONUtils::parseJSON(response->text, root) && JSONUtils::isJSONObject(root)) {
                    code = JSONUtils::optInt("code", root, 0);
                    if (code == 1)
                        entrance.entryName = JSONUtils::optString("name", JSONUtils::optObject("body", root));
                    else
                        LOG_ERROR("entry failed," << code << " msg: " << loggedText(JSONUtils::optString("msg", root)));
                }
                respond(callback, code, entrance);
            });
        });
}

// --- Order urging and order-list cards -----------------------------------------------------------

void WaiterNetwork::magicianUrgeOrder(const std::string& customerAppId, const std::string& customerPin,
                                      const std::string& venderId, const std::string& orderId, int reminderCause,
                                      int option, const std::string& estimateTime, CodeTextCallback callback)
{
    // The date the agent chose, or none.
    static const std::regex date("[0-9]{4}-[0-9]{2}-[0-9]{2}");
    Json::Value params;
    if (customerAppId.empty() || customerPin.empty() || venderId.empty() || orderId.empty()
        || !(estimateTime.empty() || std::regex_match(estimateTime, date)) || !gatewayParams(params)) {
        respond(callback, -1, std::string());
        return;
    }
    params["customerAppId"] = customerAppId;
    params["customerPin"] = customerPin;
    params["venderId"] = venderId;
    params["requestId"] = TextUtils::UUID_String();
    params["orderId"] = orderId;
    params["reminderCause"] = reminderCause;
    params["option"] = option;
    params["estimateTime"] = estimateTime;
    postGateway(kUrgeOrder, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        Json::Value root;
        const bool parsed = rawAnswer(r, root);
        const std::string message = JSONUtils::optString("msg", root);
        const bool done = parsed && isZero("code", root);
        if (!done && r) {
            LOG_ERROR("magician urge order failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kUrgeOrder, r);
        }
        respond(callback, done ? 1 : -1, message);
    });
}

void WaiterNetwork::deliverUrgeAction(const std::string& cbData, CodeTextCallback callback)
{
    const auto refuse = [&callback] {
        respond(callback, -1, std::string());
    };
    Json::Value action;
    Json::Value identity;
    if (!m_tcpClient || cbData.empty())
        return refuse();
    if (!JSONUtils::parseJSON(cbData, action) || !JSONUtils::isJSONObject(action)) {
        LOG_ERROR("deliverUrgeAction parse cbData error! " << loggedText(cbData));
        return refuse();
    }
    if (!gatewayParams(identity))
        return refuse();
    // The page's members go as they came, but never in place of the agent's identity.
    for (const std::string& name : identity.getMemberNames())
        action[name] = identity[name];
    postGateway("talloCommonGenericInvoke", action, [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        Json::Value root;
        const bool parsed = rawAnswer(r, root);
        const bool done = parsed && isZero("code", root) && isZero("subCode", root);
        if (!done && r)
            LOG_ERROR("deliver urge action failed, " << replySummary(r));
        respond(callback, done ? 1 : -1, JSONUtils::optString("msg", root));
    });
}

void WaiterNetwork::magicianSubmit(const std::string& customerApp, const std::string& customerPin,
                                   const std::string& actionCode, const std::string& param,
                                   CodeTextResultCallback callback)
{
    const auto refuse = [&callback] {
        respond(callback, -1, std::string(), std::string());
    };
    if (!m_tcpClient || customerApp.empty() || customerPin.empty() || actionCode.empty())
        return refuse();
    std::shared_ptr<TCPPacket> packet = makePacket("event_message");
    if (!packet)
        return refuse();
    Json::Value body;
    if (param.empty() || !JSONUtils::parseJSON(param, body) || !JSONUtils::isJSONObject(body)) {
        LOG_ERROR("parse body failed " << loggedText(param));
        return refuse();
    }
    packet->to.app = customerApp;
    packet->to.pin = customerPin;
    packet->body = std::move(body);
    // The form goes on to the customer: it carries neither the session key nor the
    // sender's extras.
    packet->aid.clear();
    packet->from.ext = Json::Value();
    packet->extra.clear();
    Json::Value params(Json::objectValue);
    params["appId"] = m_tcpClient->appID();
    params["pin"] = m_tcpClient->loginPin();
    params["action"] = "sdk_submit_form";
    params["requestId"] = TextUtils::UUID_String();
    params["content"] = packet->packet2JSON();
    params["reqSrc"] = "s_pc";
    postGateway(kSubmitForm, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        Json::Value root;
        const bool parsed = rawAnswer(r, root);
        const Json::Value& body = JSONUtils::optObject("body", root);
        const bool done = parsed && isZero("code", root) && JSONUtils::isJSONObject(body) && !body.empty();
        if (!done && r) {
            LOG_ERROR("magician submit failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kSubmitForm, r);
        }
        respond(callback, done ? 1 : -1, JSONUtils::optString("msg", root),
                     done ? JSONUtils::stringFromJSON(body) : (r ? r->text : std::string()));
    });
}

void WaiterNetwork::sendOrderListCard(const std::string& cAppId, const std::string& customerPin,
                                      const std::string& venderId, const std::string& sid,
                                      CodeTextResultCallback callback)
{
    Json::Value params = identityParams();
    if (m_tcpClient) {
        params["sid"] = sid;
        params["cAppId"] = cAppId;
        params["customerPin"] = customerPin;
        params["venderId"] = venderId;
    }
    postGateway(kOrderListCard, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        Json::Value root;
        const bool done = rawAnswer(r, root) && isZero("code", root);
        if (!done && r) {
            LOG_ERROR("send order list failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kOrderListCard, r);
        }
        respond(callback, done ? 1 : -1, JSONUtils::optString("msg", root), std::string());
    });
}

// --- Orders and products --------------------------------------------------------------------------

void WaiterNetwork::queryOrderNewestStatus(const std::string& venderId, const std::string& customerAppId,
                                           const std::string& pin,
                                           std::function<void(int, const CustomerModel&)> callback)
{
    CustomerModel customer;
    customer.appPin = TextUtils::mergeString(pin, customerAppId, ":");
    customer.appID = customerAppId;
    customer.pin = pin;
    if (!m_tcpClient)
        return respond(callback, -1, customer);
    Json::Value params(Json::objectValue);
    params["pin"] = pin;
    params["customerAppId"] = customerAppId;
    params["venderId"] = venderId;
    params["version"] = m_tcpClient->appVersion();
    params["waiterPin"] = m_tcpClient->loginPin();
    params["appId"] = m_tcpClient->appID();
    params["aid"] = m_tcpClient->aid();
    params["clientType"] = "pc";
    postGateway(kNewestStatus, params,
                [customer, callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
                    CustomerModel answered = customer;
                    Json::Value root;
                    const bool parsed = rawAnswer(r, root);
                    const Json::Value& body = JSONUtils::optObject("body", root);
                    const bool done = parsed && isZero("code", root) && isZero("subCode", root)
                        && JSONUtils::isJSONObject(body);
                    if (done) {
                        answered.orderStatus =
                            WaiterSerializer::customerOrderStatus(JSONUtils::optInt("orderStatus", body, -1));
                    } else {
                        logOrderFailure(self, "order newest status", kNewestStatus, r);
                    }
                    respond(callback, done ? 1 : -1, answered);
                });
}

void WaiterNetwork::queryOrderStatusCount(std::function<void(int, const OrderStatusLists&)> callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, OrderStatusLists());
    postGateway(kStatusCount, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        OrderStatusLists lists;
        Json::Value root;
        const bool parsed = rawAnswer(r, root);
        const Json::Value& data = JSONUtils::optObject("data", root);
        const bool done = parsed && JSONUtils::optInt("code", root, -1) == 200 && JSONUtils::isJSONObject(data);
        if (done) {
            WaiterSerializer::orderStatusCount(data, lists);
        } else {
            logOrderFailure(self, "order status count", kStatusCount, r);
        }
        respond(callback, done ? 1 : -1, lists);
    });
}

void WaiterNetwork::queryProduct(const std::string& pid, const std::string& buId, const std::string& channelTag,
                                 const std::string& venderId, ProductCallback callback)
{
    if (pid.empty() || !m_tcpClient)
        return respond(callback, -1, ProductModel());
    Json::Value params(Json::objectValue);
    params["ptype"] = kProductMethod;
    params["pid"] = pid;
    params["_token_"] = m_tcpClient->aid();
    params["_pin_"] = m_tcpClient->loginPin();
    params["clientType"] = "pc";
    params["appId"] = "vi.ridiru";
    params["pin"] = m_tcpClient->loginPin();
    putProductPlace(venderId, buId, channelTag, params);
    postGateway("talloSoaRequest", params,
                [venderId, callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
                    int code = -1;
                    ProductModel product;
                    Json::Value root;
                    if (r && r->code != HttpResponse::Ok) {
                        LOG_ERROR("query product failed, " << replySummary(r));
                    } else if (rawAnswer(r, root)) {
                        if (JSONUtils::optInt("code", root, 0) != 0) {
                            LOG_ERROR("query product failed, code " << replySummary(r));
                            self.reportFailure(kGatewayReport, kProductMethod, r);
                        } else {
                            product.venderID = venderId;
                            code = WaiterSerializer::product(JSONUtils::optObject("result", root), product);
                        }
                    }
                    respond(callback, code, product);
                });
}

void WaiterNetwork::queryProductCardFunctions(const ProductModel& product, ProductCallback callback)
{
    if (!m_tcpClient || product.pid.empty() || !m_tcpClient->isAuthenticated())
        return respond(callback, -1, product);
    Json::Value params(Json::objectValue);
    params["authType"] = 4;
    params["encryptNew"] = "plaintext";
    Json::Value& auth = params["talloAuthUUid"] = Json::Value(Json::objectValue);
    auth["client"] = "pc";
    JSONUtils::put("appId", m_tcpClient->appID(), auth);
    JSONUtils::put("pin", m_tcpClient->loginPin(), auth);
    JSONUtils::put("aid", m_tcpClient->aid(), auth);
    JSONUtils::put("venderId", product.venderID, auth);
    params["pid"] = product.pid;
    putProductPlace(product.venderID, product.buId, product.channelTag, params);
    postGateway("queryGoodsRecommendConfig", params,
                [product, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    ProductModel answered = product;
                    Json::Value answer;
                    const bool succeeded = gatewaySucceeded(r, answer);
                    const Json::Value& buttons = JSONUtils::optObject("data", answer);
                    const bool done = succeeded && JSONUtils::isJSONArray(buttons);
                    if (done)
                        answered.buttons = JSONUtils::stringFromJSON(buttons);
                    else if (r)
                        LOG_ERROR("query product card functions failed, " << replySummary(r));
                    respond(callback, done ? 1 : -1, answered);
                });
}

} // namespace waiter
