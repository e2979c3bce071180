// The waiter's gateway requests about the customer (pins, language, how often they
// came), the store (the designer store, a vender's name, the payment tip), the agent's
// reception figures and exam, and the workbench's resources, new features and message
// feedback.
#include "WaiterNetwork.h"

#include "GatewayReply.h"
#include "IWaiterNetworkListener.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

namespace waiter {

namespace {

const char kPaymentHandle[] = "talloCheckPaymentHandle";
const char kReceptionData[] = "getWaiterReceptionRealTimeData";
const char kExam[] = "queryWaiterExamInfo";
const char kResources[] = "getResourcesConfigData";

enum class Figure { Count, Amount, Rate, TipOnly };

struct FigureRow
{
    const char* key;
    const char* tipKey;
    Figure figure;
};

const FigureRow kReceptionFigures[] = {
    {"consultNum", "consultNumTip", Figure::Count},
    {"response30Rate", "response30RateTip", Figure::Rate},
    {"orderWareNum", "orderWareNumTip", Figure::Count},
    {"avgResponseTime", "avgResponseTimeTip", Figure::Amount},
    {"orderOutAmount", "orderOutAmountTip", Figure::Amount},
    {"negativeEvaluationRate", "negativeEvaluationRateTip", Figure::Rate},
    {"positiveEvaluationRate", "positiveEvaluationRateTip", Figure::Rate},
    {"responseRate", "responseRateTip", Figure::Rate},
    {"evaluationRate", "evaluationRateTip", Figure::Rate},
    {"orderNum", "orderNumTip", Figure::Count},
    {"phaseNoMore180sResponseRate", "phaseNoMore180sResponseRateTip", Figure::Rate},
    {"consultNoOrder", "notOrderTip", Figure::TipOnly},
    {"orderNoPay", "notPayTip", Figure::TipOnly},
};
// Present only in an answer with "kcSaleNum".
const FigureRow kSaleFigures[] = {
    {"kcSaleNum", "kcSaleNumTip", Figure::Count},
    {"kcTotalMoney", "kcTotalMoneyTip", Figure::Amount},
    {"kcPreCommission", "kcPreCommissionTip", Figure::Amount},
};

WaiterDataItem figureOf(const FigureRow& row, const Json::Value& body)
{
    switch (row.figure) {
    case Figure::Count:
        return WaiterSerializer::receptionCountItem(row.key, row.tipKey, body);
    case Figure::Amount:
        return WaiterSerializer::receptionAmountItem(row.key, row.tipKey, body);
    case Figure::Rate:
        return WaiterSerializer::receptionRateItem(row.key, row.tipKey, body);
    case Figure::TipOnly:
        break;
    }
    WaiterDataItem item;
    item.key = row.key;
    item.tip = JSONUtils::optString(row.tipKey, body);
    return item;
}

// The pin a gateway answer holds under member → "pin"; empty when it has none.
std::string answeredPin(const std::shared_ptr<HttpResponse>& response, const char* member)
{
    Json::Value answer;
    if (!WaiterNetwork::gatewaySucceeded(response, answer))
        return std::string();
    const Json::Value& object = JSONUtils::optObject(member, answer);
    return JSONUtils::isJSONObject(object) ? JSONUtils::optString("pin", object) : std::string();
}

} // namespace

// --- The customer ------------------------------------------------------------------------------

void WaiterNetwork::queryPinByXid(const std::string& xid, const std::string& appKey, CodeTextCallback callback)
{
    Json::Value params;
    // A failure never hands the xid back in place of a pin.
    if (xid.empty() || appKey.empty())
        return respond(callback, -1, std::string());
    if (!gatewayParams(params))
        return respond(callback, -1001, std::string());
    JSONUtils::put("xid", xid, params);
    JSONUtils::put("appKey", appKey, params);
    postGateway("getPinByXid", params, [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        const std::string pin = answeredPin(r, "body");
        if (pin.empty() && r)
            LOG_ERROR("query xid pin failed, " << replySummary(r));
        respond(callback, pin.empty() ? -1 : 1, pin);
    });
}

void WaiterNetwork::queryQtInfoPin(const std::string& venderId, const std::string& customerPin,
                                   const std::string& qtInfo, CodeTextCallback callback)
{
    if (!m_tcpClient || !m_tcpClient->isAuthenticated())
        return respond(callback, -1, customerPin);
    Json::Value params(Json::objectValue);
    Json::Value& auth = params["talloAuthUUid"] = Json::Value(Json::objectValue);
    JSONUtils::put("client", "pc", auth);
    JSONUtils::put("appId", m_tcpClient->appID(), auth);
    JSONUtils::put("pin", m_tcpClient->loginPin(), auth);
    JSONUtils::put("aid", m_tcpClient->aid(), auth);
    JSONUtils::put("venderId", venderId, auth);
    params["customerInfo"]["appId"] = "im.customer";
    JSONUtils::put("authType", 4, params);
    JSONUtils::put("customer", customerPin, params);
    JSONUtils::put("encryptNew", "plaintext", params);
    JSONUtils::put("appName", "pc_tallo_workbench", params);
    JSONUtils::put("apiType", "zq_bbc_pin_conver", params);
    Json::Value apiParam;
    JSONUtils::put("bpin", customerPin, apiParam);
    JSONUtils::put("qt", qtInfo, apiParam);
    JSONUtils::put("apiParam", apiParam, params);
    postGateway("commonExecute", params,
                [customerPin, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    const std::string pin = answeredPin(r, "data");
                    if (pin.empty() && r)
                        LOG_ERROR("query qtInfo pin failed, " << replySummary(r));
                    respond(callback, pin.empty() ? -1 : 1, pin.empty() ? customerPin : pin);
                });
}

void WaiterNetwork::queryCustomerLang(
    const std::string& appID, const std::string& pin,
    std::function<void(int, const std::string&, const std::string&, const std::string&)> callback)
{
    if (!m_tcpClient || !m_tcpClient->isAuthenticated())
        return respond(callback, -1, appID, pin, std::string());
    Json::Value params(Json::objectValue);
    JSONUtils::put("clientType", "pc", params);
    JSONUtils::put("waiterAppId", m_tcpClient->appID(), params);
    JSONUtils::put("waiter", m_tcpClient->loginPin(), params);
    JSONUtils::put("aid", m_tcpClient->aid(), params);
    JSONUtils::put("customerAppId", appID, params);
    JSONUtils::put("customer", pin, params);
    const auto readLang = [appID, pin, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        Json::Value answer;
        const bool succeeded = gatewaySucceeded(r, answer);
        const Json::Value& body = JSONUtils::optObject("body", answer);
        const bool read = succeeded && JSONUtils::isJSONObject(body);
        if (!read && r)
            LOG_ERROR("query customer lang failed, " << replySummary(r));
        respond(callback, read ? 1 : -1, appID, pin, read ? JSONUtils::optString("lang", body) : std::string());
    };
    postGateway("getLangInfo4B", params, readLang);
}

void WaiterNetwork::queryIncomingCtn(ConsultSession session,
                                     std::function<void(int, const ConsultSession&)> callback)
{
    session.incomingCtn.clear();
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, session);
    params["venderId"] = session.venderId;
    params["customer"] = session.pin;
    params["customerApp"] = session.appID;
    postGateway("queryCustomerImMotStat", params,
                [session, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    ConsultSession counted = session;
                    int code = -1;
                    Json::Value answer;
                    if (gatewaySucceeded(r, answer)) {
                        const Json::Value& body = JSONUtils::optObject("body", answer);
                        const long long sum = static_cast<long long>(JSONUtils::optInt("imConsultNum", body, 0))
                            + JSONUtils::optInt("imLeaveSessionNum", body, 0);
                        if (sum >= 2)
                            counted.incomingCtn = std::to_string(sum);
                        code = 1;
                    } else if (r && r->zavedCode == "0" && r->zavedSubCode == "20") {
                        code = 1; // no count kept for the customer
                    } else if (r) {
                        LOG_ERROR("incoming ctn, " << replySummary(r));
                    }
                    respond(callback, code, counted);
                });
}

// --- The store ---------------------------------------------------------------------------------

void WaiterNetwork::queryStoreVenderInfo(CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, std::string());
    postGateway("getMallAndStoreByPin", params, [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        Json::Value answer;
        const bool succeeded = gatewaySucceeded(r, answer);
        const Json::Value& data = JSONUtils::optObject("data", answer);
        const bool read = succeeded && JSONUtils::isJSONObject(data);
        std::string designer;
        const Json::Value& malls = JSONUtils::optObject("mallList", data);
        if (read && JSONUtils::isJSONArray(malls)) {
            for (const Json::Value& mall : malls) {
                if (JSONUtils::optInt("tag", mall, 0) == 1
                    && JSONUtils::optString("relMark", mall).find("_design_") != std::string::npos) {
                    designer = JSONUtils::stringFromJSON(mall);
                    break;
                }
            }
        }
        if (!read && r)
            LOG_ERROR("query store vender id failed, " << replySummary(r));
        respond(callback, read ? 1 : -1, designer);
    });
}

void WaiterNetwork::queryVenderName(const std::string& venderId, std::function<void(int, VenderModel&)> callback)
{
    Json::Value params;
    if (venderId.empty() || !gatewayParams(params)) {
        VenderModel none;
        respond(callback, -1, none);
        return;
    }
    params["venderId"] = venderId;
    postGateway("getMallInfo", params, [venderId, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        VenderModel vender;
        vender.venderID = venderId;
        int code = -1;
        Json::Value answer;
        if (gatewaySucceeded(r, answer)) {
            const Json::Value& outer = JSONUtils::optObject("data", answer);
            const Json::Value& inner = JSONUtils::optObject("data", outer);
            if (JSONUtils::optInt("code", outer, 0) == 1 && JSONUtils::optString("venderId", inner) == venderId) {
                vender.venderName = JSONUtils::optString("venderName", inner);
                code = 1;
            }
        }
        if (code != 1 && r)
            LOG_ERROR("query vender name failed," << replySummary(r));
        respond(callback, code, vender);
    });
}

void WaiterNetwork::checkPaymentHandle(const std::string& venderId, CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1, std::string());
    params["venderId"] = venderId;
    postGateway(kPaymentHandle, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        Json::Value answer;
        const bool succeeded = gatewaySucceeded(r, answer);
        const Json::Value& body = JSONUtils::optObject("body", answer);
        const bool read = succeeded && JSONUtils::isJSONObject(body);
        std::string tip;
        if (read && JSONUtils::optInt("result", body, 0) > 0 && !JSONUtils::optString("tips", body).empty())
            tip = JSONUtils::stringFromJSON(body);
        if (!read && r) {
            LOG_ERROR("check payment failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kPaymentHandle, r);
        }
        respond(callback, read ? 1 : -1, tip);
    });
}

// --- Reception figures and the exam ------------------------------------------------------------

void WaiterNetwork::queryWaiterReceptionData(std::function<void(int, WaiterReceptionData&)> callback)
{
    Json::Value params;
    if (!gatewayParams(params)) {
        WaiterReceptionData none;
        respond(callback, -1, none);
        return;
    }
    params["requireTip"] = 1;
    postGateway(kReceptionData, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        self.readReceptionData(r, callback);
    });
}

void WaiterNetwork::readReceptionData(const std::shared_ptr<HttpResponse>& response,
                                      const std::function<void(int, WaiterReceptionData&)>& callback)
{
    WaiterReceptionData data;
    Json::Value root;
    const bool usable = rawAnswer(response, root);
    const Json::Value& body = JSONUtils::optObject("body", root);
    const bool done = usable && isZero("code", root) && isZero("subCode", root) && JSONUtils::isJSONObject(body);
    if (done) {
        data.roleType = JSONUtils::optInt("roleType", body, 0);
        for (const FigureRow& row : kReceptionFigures)
            data.items[row.key] = figureOf(row, body);
        if (JSONUtils::hasKey("kcSaleNum", body)) {
            const bool isNew = JSONUtils::optBool("kcNewFlag", body);
            for (const FigureRow& row : kSaleFigures) {
                WaiterDataItem item = figureOf(row, body);
                item.isNew = isNew;
                data.items[row.key] = item;
            }
        }
    } else {
        if (usable && m_listener)
            m_listener->performanceReport("waiter_reception_data",
                                          std::string(kReceptionData) + " " + JSONUtils::optString("code", root)
                                              + ", " + JSONUtils::optString("subCode", root));
        LOG_ERROR("query waiter reception data failed");
        if (response)
            LOG_ERROR("waiter reception resp: " << replySummary(response));
    }
    respond(callback, done ? 1 : -1, data);
}

void WaiterNetwork::queryWaiterExam(CodeTextCallback callback)
{
    postGateway(kExam, identityParams(), [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        std::string exam;
        bool failed = r != nullptr;
        Json::Value root;
        if (rawAnswer(r, root)) {
            code = JSONUtils::optInt("code", root, 0);
            const Json::Value& body = JSONUtils::optObject("body", root);
            if (code == 1) {
                failed = false;
            } else if (code == 0 && JSONUtils::isJSONObject(body)) {
                failed = false;
                code = 1;
                if (!JSONUtils::optBool("isPass", body)) {
                    if (JSONUtils::isJSONArray(JSONUtils::optObject("hint", body)))
                        exam = JSONUtils::stringFromJSON(body);
                    else
                        LOG_WARN("query waiter exam " << replySummary(r));
                }
            }
        }
        if (failed) {
            LOG_ERROR("query waiter exam failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kExam, r);
        }
        respond(callback, code, exam);
    });
}

// --- Resources, new features, feedback ---------------------------------------------------------

void WaiterNetwork::queryNewFeatures(const std::string& venderId,
                                     std::function<void(int, std::vector<NewFeaturesModel>&)> callback)
{
    Json::Value params(Json::objectValue);
    JSONUtils::put("venderId", venderId, params);
    params["platform"] = 7;
    params["version"] = "1";
    postGateway(kResources, params, [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
        std::vector<NewFeaturesModel> features;
        Json::Value answer;
        const bool read = gatewaySucceeded(r, answer)
            && WaiterSerializer::newFeatures(JSONUtils::optObject("body", answer), features);
        if (!read && r)
            LOG_ERROR("query new features failed, " << replySummary(r));
        respond(callback, read ? 1 : -1, features);
    });
}

void WaiterNetwork::queryResourcesConfigData(const std::string& venderId, const std::string& platform,
                                             CodeTextCallback callback)
{
    Json::Value params(Json::objectValue);
    JSONUtils::put("venderId", venderId, params);
    JSONUtils::put("platform", platform, params);
    params["version"] = "1";
    postGateway(kResources, params, [callback](WaiterNetwork& self, const std::shared_ptr<HttpResponse>& r) {
        int code = -1;
        std::string text;
        Json::Value root;
        if (r && r->code != HttpResponse::Ok) {
            LOG_ERROR("query resources config data failed, " << replySummary(r));
            self.reportFailure(kGatewayReport, kResources, r);
        } else if (r && !rawAnswer(r, root)) {
            LOG_ERROR("query resources config data, parse response failed, " << replySummary(r));
        } else if (r && JSONUtils::optInt("code", root, 0) != 0) {
            LOG_ERROR("query resources config data failed, " << JSONUtils::optInt("code", root, 0));
        } else if (r) {
            text = JSONUtils::stringFromJSON(JSONUtils::optObject("data", JSONUtils::optObject("body", root)));
            code = 1;
        }
        respond(callback, code, text);
    });
}

void WaiterNetwork::queryFeedbackConfig(const std::string& reasonKey, const std::string& venderId,
                                        CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params))
        return respond(callback, -1001, std::string());
    JSONUtils::put("venderId", venderId, params);
    postGateway("getMsgFeedbackConfig", params,
                [reasonKey, callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
                    Json::Value answer;
                    const bool succeeded = gatewaySucceeded(r, answer);
                    const Json::Value& reasons = JSONUtils::optObject(reasonKey, JSONUtils::optObject("data", answer));
                    const bool read = succeeded && JSONUtils::isJSONArray(reasons);
                    if (!read && r)
                        LOG_ERROR("get feedback config failed, " << replySummary(r));
                    respond(callback, read ? 1 : -1, read ? JSONUtils::stringFromJSON(reasons) : std::string());
                });
}

void WaiterNetwork::submitFunFeedback(const std::string& type, const std::string& venderId,
                                      const std::string& feedback, const std::vector<FeedbackReason>& reasons,
                                      CodeTextCallback callback)
{
    Json::Value params;
    if (!gatewayParams(params)) {
        MainQueue::asyncDispatch(-1001, std::string(), callback);
        return;
    }
    Json::Value form;
    // Only an object can carry the type and the reasons.
    if (!JSONUtils::parseJSON(feedback, form) || !JSONUtils::isJSONObject(form))
        form = Json::Value(Json::objectValue);
    JSONUtils::put("type", type, form);
    Json::Value submit(Json::arrayValue);
    WaiterSerializer::feedbackReasonsJson(reasons, submit);
    form["submit"] = submit;
    JSONUtils::put("venderId", venderId, params);
    params["feedback"] = form;
    postGateway(
        "submitMsgFeedback", params,
        [callback](WaiterNetwork&, const std::shared_ptr<HttpResponse>& r) {
            Json::Value answer;
            const bool done = gatewaySucceeded(r, answer);
            if (!done && r)
                LOG_ERROR("submit feedback failed, " << replySummary(r));
            MainQueue::asyncDispatch(done ? 1 : -1, std::string(), callback);
        },
        AnswerOn::NetworkThread);
}

} // namespace waiter
