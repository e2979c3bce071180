#include "TipOffHttp.h"
#include "vorq_waiter/inner/WaiterTool.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"
#include "WaiterTool.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

#include <json/value.h>

namespace waiter {

namespace {

const int kReportAccepted = 200;
const char kTipOffFailure[] = "tip-off failed, ";
const char kCheckFailure[] = "checkBlackAndTipOff failed, ";

// A report's answer as (200, body's JSON text) or (-1, message).
std::function<void(int, const std::string&, const Json::Value&)> bodyText(TipOffHttp::CodeTextCallback callback)
{
    return [callback](int code, const std::string& message, const Json::Value& body) {
        respond(callback, code, code == kReportAccepted ? JSONUtils::stringFromJSON(body) : message);
    };
}

} // namespace

void TipOffHttp::requestParams(Json::Value& body) const
{
    JSONUtils::put("pin", m_tcpClient->loginPin(), body);
    JSONUtils::put("appid", m_tcpClient->appID(), body);
    JSONUtils::put("clientType", "pc", body);
    JSONUtils::put("aid", m_tcpClient->aid(), body);
}

void TipOffHttp::buildReportBody(const std::string& venderId, const std::string& content,
                                 const std::string& businessCode, Json::Value extendMap, Json::Value& body) const
{
    requestParams(body);
    JSONUtils::put("venderId", venderId, body);
    JSONUtils::put("reportTypeCode", "TALLO", body);
    JSONUtils::put("questionCode", "HR", body);
    JSONUtils::put("businessCode", businessCode, body);
    JSONUtils::put("reportAccount", m_tcpClient->loginPin(), body);
    Json::Value contents(Json::arrayValue);
    contents.append(content);
    body["reportContentList"] = contents;
    if (!extendMap.isObject())
        extendMap = Json::Value(Json::objectValue);
    JSONUtils::put("appId", m_tcpClient->appID(), extendMap);
    JSONUtils::put("venderId", venderId, extendMap);
    JSONUtils::put("clientType", "pc", extendMap);
    JSONUtils::put("extendMap", extendMap, body);
}

bool TipOffHttp::canSend(const CodeTextCallback& callback)
{
    if (m_tcpClient)
        return true;
    LOG_ERROR(kTipOffFailure << "no client");
    tool::runOnQueue(m_queue, weak_from_this(), [callback] { respond(callback, kNoClient, std::string()); });
    return false;
}

void TipOffHttp::postRequest(const std::string& functionId, const Json::Value& body, Handler handler)
{
    TipOffHttp* self = this;
    tool::postGateway(functionId, body, m_queue, weak_from_this(),
                      [self, handler = std::move(handler)](const std::shared_ptr<HttpResponse>& response) {
                          self->processResponse(response, handler);
                      });
}

void TipOffHttp::processResponse(const std::shared_ptr<HttpResponse>& response, const Handler& handler) const
{
    if (!handler)
        return;
    const tool::CodeSubCodeAnswer answer = tool::readCodeSubCode(response, kTipOffFailure);
    if (answer.transportFailed && m_tcpClient)
        m_tcpClient->networkZpqReport(WaiterNetwork::kGatewayReport, "tipoff", replySummary(response),
                                      std::string());
    if (answer.accepted)
        handler(kReportAccepted, std::string(), answer.body);
    else
        handler(-1, answer.msg, Json::Value());
}

void TipOffHttp::checkBlackAndTipOff(const std::string& customer, const std::string& waiter, int type,
                                     CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value body(Json::objectValue);
    JSONUtils::put("customer", customer, body);
    JSONUtils::put("waiter", waiter, body);
    JSONUtils::put("type", type, body);
    tool::postGateway("checkTalloBlackAndAssault", body, m_queue, weak_from_this(),
                      [callback](const std::shared_ptr<HttpResponse>& response) {
        if (!callback)
            return;
        const tool::CodeSubCodeAnswer answer = tool::readCodeSubCode(response, kCheckFailure);
        if (!answer.accepted) {
            // Whatever the gateway's own code, the check did not happen.
            callback(-1, std::string());
            return;
        }
        if (JSONUtils::optBool("can", answer.body)) {
            callback(0, std::string());
            return;
        }
        LOG_WARN("checkBlackAndTipOff reason: " << WaiterNetwork::loggedText(JSONUtils::optString("reasonMsg", answer.body))
                                                << ", reason code is: " << JSONUtils::optInt("reason", answer.body));
        callback(JSONUtils::optBool("forceCan", answer.body) ? 1 : 2, JSONUtils::optString("tip", answer.body));
    });
}

void TipOffHttp::blacklist(const std::string& venderId, const std::string& content, bool add,
                           CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value body(Json::objectValue);
    buildReportBody(venderId, content, "LH", Json::Value(Json::objectValue), body);
    JSONUtils::put("reportHandleWay", add ? "dispose_mark_add_4947" : "dispose_mark_del_4947", body);
    postRequest("submitRiskReport", body, [callback](int code, const std::string& message, const Json::Value&) {
        if (code == kReportAccepted)
            respond(callback, 1, std::string());
        else
            respond(callback, -1, message);
    });
}

void TipOffHttp::tipoffMessage(const std::string& venderId, const std::string& content,
                               const std::vector<std::string>& msgIds, const std::string& businessCode,
                               const std::string& remark, const std::string& tel, int businessType,
                               const std::string& traceId, CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value extendMap(Json::objectValue);
    if (!msgIds.empty())
        JSONUtils::put("msgIds", msgIds, extendMap);
    JSONUtils::put("remark", remark, extendMap);
    JSONUtils::put("tel", tel, extendMap);
    Json::Value body(Json::objectValue);
    buildReportBody(venderId, content, businessCode, extendMap, body);
    JSONUtils::put("businessType", businessType, body);
    JSONUtils::put("traceId", traceId, body);
    postRequest("submitRiskReport", body, bodyText(std::move(callback)));
}

void TipOffHttp::tipoffPageQuery(const std::string& venderId, int page, int pageSize, int businessType,
                                 CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value body(Json::objectValue);
    requestParams(body);
    JSONUtils::put("page", page, body);
    JSONUtils::put("pageSize", pageSize, body);
    JSONUtils::put("venderId", venderId, body);
    JSONUtils::put("businessType", businessType, body);
    Json::Value auth(Json::objectValue);
    JSONUtils::put("pin", m_tcpClient->loginPin(), auth);
    JSONUtils::put("appid", m_tcpClient->appID(), auth);
    JSONUtils::put("client", "pc", auth);
    JSONUtils::put("aid", m_tcpClient->aid(), auth);
    JSONUtils::put("venderId", venderId, auth);
    JSONUtils::put("talloAuthUUid", auth, body);
    postRequest("queryRiskReportList", body, bodyText(std::move(callback)));
}

void TipOffHttp::tipoffDetailQuery(const std::string&, const std::string& traceId, CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value body(Json::objectValue);
    requestParams(body);
    JSONUtils::put("traceId", traceId, body);
    postRequest("queryRiskReportDetail", body, bodyText(std::move(callback)));
}

void TipOffHttp::queryBusinessList(CodeTextCallback callback)
{
    if (!canSend(callback))
        return;
    Json::Value body(Json::objectValue);
    requestParams(body);
    postRequest("queryRiskReportInfo", body, [callback](int code, const std::string&, const Json::Value& answer) {
        respond(callback, code, JSONUtils::stringFromJSON(answer));
    });
}

} // namespace waiter
