// The quick-reply answers on the "waiter" queue: the envelope of each type, the ids of
// new items, the lists, and the report of a failed phrase request.
#include "QRHttp.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

namespace waiter {

namespace {

const char kUnreadable[] = "parse response failed";

// The personal envelope: "code" 1 is success, the payload is "data".
void readPersonal(const Json::Value& body, QuickReplyResponse& out)
{
    if (!body.isObject()) {
        out.msg = kUnreadable;
        return;
    }
    out.code = JSONUtils::optInt("code", body);
    out.msg = JSONUtils::optString("msg", body);
    if (out.code != 1) {
        out.errMsg = out.msg;
        LOG_ERROR("Personal QR Failed, " << WaiterNetwork::loggedText(out.msg));
    }
}

// The team envelope: "code" and "subCode" both "0", the payload is "body".
void readTeam(const Json::Value& body, QuickReplyResponse& out)
{
    if (!body.isObject()) {
        out.msg = kUnreadable;
        return;
    }
    const std::string code = JSONUtils::optString("code", body);
    const std::string subCode = JSONUtils::optString("subCode", body);
    out.msg = JSONUtils::optString("msg", body);
    if (code == "0" && subCode == "0") {
        out.code = 1;
        return;
    }
    out.errMsg = out.msg;
    LOG_ERROR("Team QR Failed, " << WaiterNetwork::loggedText(out.msg));
}

u64 idOf(const char* key, const Json::Value& json)
{
    const Json::Value& value = JSONUtils::optObject(key, json);
    return value.isUInt64() ? value.asUInt64() : 0;
}

} // namespace

QuickReplyResponse QRHttp::parseQRResponse(int qrType, const std::shared_ptr<HttpResponse>& response,
                                           Json::Value& body) const
{
    QuickReplyResponse out;
    if (!response || response->code != HttpResponse::Ok) {
        out.msg = response ? response->text : std::string();
        LOG_ERROR("request QR failed, " << replySummary(response));
        return out;
    }
    if (!JSONUtils::parseJSON(response->text, body)) {
        out.msg = kUnreadable;
        LOG_ERROR("QR response failed, " << replySummary(response));
        return out;
    }
    if (qrType == 1) {
        readPersonal(body, out);
    } else if (qrType == 2) {
        readTeam(body, out);
    } else if (qrType == 3) {
        if (response->parseZavedResponse(body))
            out.code = 1;
        else
            LOG_ERROR("quick card failed, " << replySummary(response));
    } else {
        out.msg = "unknown quick reply type";
    }
    return out;
}

void QRHttp::processQRGroups(int qrType, const std::vector<QRGroup>& groups, bool readIds,
                             const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const
{
    Json::Value body;
    QuickReplyResponse out = parseQRResponse(qrType, response, body);
    out.groups = groups;
    if (out.code == 1 && readIds && qrType == 2) {
        // New groups without their ids would be stored under id 0: the addition fails.
        const Json::Value& ids = JSONUtils::optObject("body", body);
        bool complete = ids.isArray() && ids.size() == groups.size();
        for (Json::ArrayIndex i = 0; complete && i < ids.size(); ++i) {
            complete = ids[i].isObject() && idOf("groupId", ids[i]) != 0;
            if (complete) {
                out.groups[i].groupID = idOf("groupId", ids[i]);
                out.groups[i].orderID = idOf("num", ids[i]);
            }
        }
        if (!complete) {
            out.code = -1;
            LOG_ERROR("process QR groups failed, " << replySummary(response));
        }
    }
    respond(callback, out);
}

void QRHttp::processQRPhrases(int qrType, const std::vector<QRPhrase>& phrases, bool readIds,
                              const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const
{
    Json::Value body;
    QuickReplyResponse out = parseQRResponse(qrType, response, body);
    out.phrases = phrases;
    if (out.code != 1) {
        if (m_client)
            m_client->networkZpqReport(101, "QRPhrases", replySummary(response), std::string());
    } else if (readIds && qrType == 2) {
        const Json::Value& ids = JSONUtils::optObject("body", body);
        if (!ids.isArray() || ids.size() != phrases.size()) {
            out.code = -1;
        } else {
            for (Json::ArrayIndex i = 0; i < ids.size(); ++i) {
                if (!ids[i].isObject()) {
                    out.code = -1;
                    break;
                }
                out.phrases[i].phraseID = idOf("id", ids[i]);
                out.phrases[i].orderID = idOf("num", ids[i]);
            }
        }
        if (out.code != 1)
            LOG_ERROR("process QR Phrases failed, " << replySummary(response));
    }
    respond(callback, out);
}

void QRHttp::processQRGroup(int qrType, QRGroup group, bool isNew, const std::shared_ptr<HttpResponse>& response,
                            const GroupCallback& callback) const
{
    Json::Value body;
    const QuickReplyResponse out = parseQRResponse(qrType, response, body);
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (out.code == 1 && isNew && qrType == 1 && data.isObject()) {
        group.groupID = idOf("groupid", data);
        group.orderID = idOf("order", data);
    }
    respond(callback, out.code, out.errMsg, group);
}

void QRHttp::processQRPhrase(int qrType, QRPhrase phrase, bool isNew, const std::shared_ptr<HttpResponse>& response,
                             const PhraseCallback& callback) const
{
    Json::Value body;
    const QuickReplyResponse out = parseQRResponse(qrType, response, body);
    const Json::Value& data = JSONUtils::optObject("data", body);
    if (out.code == 1 && isNew && qrType == 1 && data.isObject()) {
        phrase.phraseID = idOf("phaseid", data);
        phrase.orderID = idOf("order", data);
    }
    respond(callback, out.code, out.errMsg, phrase);
}

void QRHttp::processMoveQRPhrase(const std::shared_ptr<HttpResponse>& response, const MoveCallback& callback) const
{
    Json::Value body;
    QuickReplyResponse out = parseQRResponse(1, response, body);
    QRPhrase moved;
    u64 fromGroupID = 0;
    u64 phraseID = 0;
    if (out.code == 1) {
        const Json::Value& data = JSONUtils::optObject("data", body);
        if (data.isArray() && data.size() == 1) {
            fromGroupID = idOf("srcGrp", data[0]);
            phraseID = idOf("fromPhraseId", data[0]);
            moved.groupID = idOf("groupid", data[0]);
            moved.phraseID = idOf("phraseid", data[0]);
        } else {
            out.code = -1;
        }
    }
    respond(callback, out.code, fromGroupID, phraseID, moved);
}

void QRHttp::processQRList(int qrType, const std::shared_ptr<HttpResponse>& response,
                           const ResponseCallback& callback) const
{
    Json::Value body;
    QuickReplyResponse out = parseQRResponse(qrType, response, body);
    if (out.code == 1) {
        bool read = false;
        if (qrType == 2)
            read = WaiterSerializer::teamQRList(JSONUtils::optObject("body", body), out.groups, out.phrases);
        else if (qrType == 1)
            read = WaiterSerializer::personalQRList(JSONUtils::optObject("data", body), out.groups, out.phrases);
        else if (qrType == 3)
            read = WaiterSerializer::quickCardList(JSONUtils::optObject("body", body), out.groups, out.phrases);
        if (!read) {
            out.code = -1;
            out.groups.clear();
            out.phrases.clear();
        }
    }
    respond(callback, out);
}

void QRHttp::processTeamQRAuth(const std::shared_ptr<HttpResponse>& response, const ResponseCallback& callback) const
{
    Json::Value body;
    QuickReplyResponse out = parseQRResponse(2, response, body);
    if (out.code == 1) {
        const Json::Value& auth = JSONUtils::optObject("body", body);
        if (auth.isObject()) {
            out.hasAuth = JSONUtils::optInt("hasAuth", auth);
        } else {
            out.code = -1;
            LOG_ERROR("query qr auth failed");
        }
    }
    respond(callback, out);
}

} // namespace waiter
