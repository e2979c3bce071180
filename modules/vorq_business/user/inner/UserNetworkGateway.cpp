// The user module's gateway requests: the business information of the customer
// applications and the verification of a jump into a chat.
#include "UserNetwork.h"
#include "UserSerializer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_base/LogMask.h"

namespace user {

namespace {

// A jump check hands one of these codes to its callback. Of them 1 alone stands for an approval;
// since the failures are non-zero as well, a caller has to compare with 1 and not merely test for
// a non-zero code.
const int kJumpAllowed = 1;
const int kJumpNoVerdict = 0;
const int kJumpNotSent = -1;
const int kJumpUnreadable = -3;
const int kJumpRefused = -4;

// The callback and both values are copied into the task, because the caller's references may be
// gone by the time the main queue runs it. With an empty callback nothing is queued.
void answerOnMain(const UserNetwork::ResultCallback& callback, int code, const std::string& message)
{
    if (callback)
        MainQueue::asyncDispatch([callback, code, message] { callback(code, message); });
}

} // namespace

void UserNetwork::queryVenderBizInfo(const std::string& venderId, AppInfosCallback callback)
{
    Json::Value params;
    // The tests run left to right, so httpGatewayParams is asked only of a client that exists and
    // is authenticated. On failure the callback gets -1 before this method returns, on the calling
    // thread; the jump check below answers through the main queue instead.
    if (!m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params)) {
        if (callback)
            callback(-1, std::string(), std::vector<AppInfoModel>());
        return;
    }
    params["venderId"] = venderId;
    // parseBizInfoResponse looks for its section under this same name in the answer's body, so the
    // two strings have to change together.
    params["configKey"] = "customerAppBizInfo";
    // A pending request must not keep the object alive. If it is gone when the answer comes, the
    // answer is dropped and the callback is not called.
    std::weak_ptr<UserNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "talloGetConfig4B", params,
        [weak, callback = std::move(callback)](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->parseBizInfoResponse(response, callback);
        },
        false);
}

void UserNetwork::parseBizInfoResponse(const std::shared_ptr<HttpResponse>& response,
                                       const AppInfosCallback& callback)
{
    runOnQueue([response, callback] {
        // Stays -1 when there is no response or it cannot be parsed; otherwise parseAppInfos
        // decides, and anything but 1 is logged as a failure. The callback runs inside this queued
        // task and may get an empty list.
        int code = -1;
        std::vector<AppInfoModel> infos;
        Json::Value answer;
        if (response && response->parseZavedResponse(answer)) {
            const Json::Value& body = JSONUtils::optObject("body", answer);
            code = UserSerializer::parseAppInfos(JSONUtils::optObject("customerAppBizInfo", body), infos);
        }
        if (code != 1 && response)
            LOG_ERROR("get biz info failed, " << LogMask::text(response->text));
        if (callback)
            callback(code, std::string(), infos);
    });
}

void UserNetwork::p2pJumpVerification(const std::string& venderId, const std::string& toApp,
                                      const std::string& toPin, const std::string& data, ResultCallback callback)
{
    Json::Value params;
    if (!m_tcpClient || !m_tcpClient->isAuthenticated() || !m_tcpClient->httpGatewayParams(params)) {
        answerOnMain(callback, kJumpNotSent, std::string());
        return;
    }
    Json::Value request;
    // The outcome is judged by the shape of the request below, not by what parseJSON returns.
    JSONUtils::parseJSON(data, request);
    // Without its source the jump cannot be checked, so it does not go ahead.
    if (!JSONUtils::isJSONObject(request) || JSONUtils::optString("source", request).empty()) {
        // The data is the host's proof for the jump: its size only.
        LOG_WARN("p2p jump param invalid, " << data.size() << " bytes");
        answerOnMain(callback, kJumpNotSent, std::string());
        return;
    }
    params["venderId"] = venderId;
    params["toApp"] = toApp;
    params["toPin"] = toPin;
    // The parsed object is nested into the parameters, not the text it came from.
    params["data"] = request;
    std::weak_ptr<UserNetwork> weak = weak_from_this();
    HttpGateway::postTALLOWorkbench(
        "unimessage_checkAuditRejectErpLegality", params,
        [weak, callback = std::move(callback)](std::shared_ptr<HttpResponse> response) {
            if (auto self = weak.lock())
                self->parseP2pJumpVerificationResponse(response, callback);
        },
        false);
}

void UserNetwork::parseP2pJumpVerificationResponse(const std::shared_ptr<HttpResponse>& response,
                                                   const ResultCallback& callback)
{
    runOnQueue([response, callback] {
        // Holds when the answer parses but its "data" is not an object. No response or an
        // unparsable one gives -3, a verdict with success gives 1, and {"success": false, "msg":
        // "closed"} gives -4 with "closed" as the message.
        int code = kJumpNoVerdict;
        std::string message;
        Json::Value answer;
        if (!response || !response->parseZavedResponse(answer)) {
            code = kJumpUnreadable;
        } else {
            const Json::Value& verdict = JSONUtils::optObject("data", answer);
            if (JSONUtils::isJSONObject(verdict)) {
                if (JSONUtils::optBool("success", verdict)) {
                    code = kJumpAllowed;
                } else {
                    code = kJumpRefused;
                    message = JSONUtils::optString("msg", verdict);
                }
            }
        }
        if (code != kJumpAllowed && response)
            LOG_ERROR("p2p jump verification failed, " << LogMask::text(response->text));
        answerOnMain(callback, code, message);
    });
}

} // namespace user
