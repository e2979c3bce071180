// The quick-reply requests: the dispatch by type, the team functions and the quick
// cards, and the hand-over of every answer to the "waiter" queue.
#include "QRHttp.h"
#include "vorq_waiter/inner/WaiterTool.h"

#include "GatewayReply.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

namespace waiter {

namespace {

void unknownType(int qrType)
{
    LOG_ERROR("unknown quick reply type, " << qrType);
}

Json::Value groupList(const std::vector<QRGroup>& groups, bool index, bool id, bool name, bool num)
{
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Json::Value element(Json::objectValue);
        if (index)
            element["index"] = int(i + 1);
        if (id)
            element["id"] = Json::UInt64(groups[i].groupID);
        if (name)
            JSONUtils::put("groupName", groups[i].groupName, element);
        if (num)
            element["num"] = Json::UInt64(groups[i].orderID);
        list.append(element);
    }
    return list;
}

enum PhraseMembers { kIndex = 1, kId = 2, kTexts = 4, kNum = 8 };

Json::Value replyList(const std::vector<QRPhrase>& phrases, int members)
{
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const QRPhrase& phrase = phrases[i];
        Json::Value element(Json::objectValue);
        element["groupId"] = Json::UInt64(phrase.groupID);
        if (members & kIndex)
            element["index"] = int(i + 1);
        if (members & kId)
            element["id"] = Json::UInt64(phrase.phraseID);
        if (members & kTexts) {
            element["quickCode"] = phrase.quickCode;
            element["imagesURL"] = phrase.url;
            JSONUtils::put("content", WaiterSerializer::sentContent(phrase), element);
        }
        if (members & kNum)
            element["num"] = Json::UInt64(phrase.orderID);
        list.append(element);
    }
    return list;
}

QRHttp::ResponseCallback groupAnswer(QRHttp::GroupCallback callback, QRGroup group)
{
    return [callback, group](const QuickReplyResponse& response) {
        QRGroup answered = group;
        if (response.code == 1 && !response.groups.empty()) {
            answered.groupID = response.groups.front().groupID;
            answered.orderID = response.groups.front().orderID;
        }
        respond(callback, response.code, response.errMsg, answered);
    };
}

QRHttp::ResponseCallback phraseAnswer(QRHttp::PhraseCallback callback, QRPhrase phrase, bool takeAnswered)
{
    return [callback, phrase, takeAnswered](const QuickReplyResponse& response) {
        const bool answered = takeAnswered && response.code == 1 && !response.phrases.empty();
        respond(callback, response.code, response.errMsg, answered ? response.phrases.front() : phrase);
    };
}

} // namespace

bool QRHttp::isAuthenticated() const
{
    return m_client && m_client->isAuthenticated();
}

void QRHttp::post(const std::string& functionId, const Json::Value& params, Read read)
{
    // The reader runs only while this object lives.
    postGatewayOnQueue(weak_from_this(), m_queue, functionId, params,
                       [this, read = std::move(read)](const std::shared_ptr<HttpResponse>& response) {
                           read(*this, response);
                       });
}

// --- By type ---------------------------------------------------------------------------------------

void QRHttp::deleteQRGroup(const QRGroup& group, GroupCallback callback)
{
    if (callback && !isAuthenticated())
        return callback(kNotConnected, std::string(), group);
    if (group.qrType == 1)
        return deletePersonalQRGroup(group, std::move(callback));
    if (group.qrType == 2)
        return deleteVenderQRGroup({group}, groupAnswer(std::move(callback), group));
    unknownType(group.qrType);
    respond(callback, -1, std::string(), group);
}

void QRHttp::deleteQRPhrase(const QRPhrase& phrase, PhraseCallback callback)
{
    if (callback && !isAuthenticated())
        return callback(kNotConnected, std::string(), phrase);
    if (phrase.qrType == 1)
        return deletePersonalQRPhrase(phrase, std::move(callback));
    if (phrase.qrType == 2)
        return deleteVenderQR({phrase}, phraseAnswer(std::move(callback), phrase, false));
    unknownType(phrase.qrType);
    respond(callback, -1, std::string(), phrase);
}

void QRHttp::editQRGroup(const QRGroup& group, bool isNew, GroupCallback callback)
{
    if (callback && !isAuthenticated())
        return callback(kNotConnected, std::string(), group);
    if (group.qrType == 1)
        return editPersonalQRGroup(group, isNew, std::move(callback));
    if (group.qrType == 2)
        return editVenderQRGroup({group}, isNew, groupAnswer(std::move(callback), group));
    unknownType(group.qrType);
    respond(callback, -1, std::string(), group);
}

void QRHttp::editQRPhrase(const QRPhrase& phrase, bool isNew, PhraseCallback callback)
{
    if (callback && !isAuthenticated())
        return callback(kNotConnected, std::string(), phrase);
    if (phrase.qrType == 1)
        return editPersonalQRPhrase(phrase, isNew, std::move(callback));
    if (phrase.qrType == 2)
        return editVenderQR({phrase}, isNew, phraseAnswer(std::move(callback), phrase, true));
    unknownType(phrase.qrType);
    respond(callback, -1, std::string(), phrase);
}

void QRHttp::sortQRGroup(int qrType, const std::vector<QRGroup>& groups, ResponseCallback callback)
{
    if (qrType == 1)
        return sortPersonalQRGroup(groups, std::move(callback));
    if (qrType == 2)
        return updateVenderQRGroupOrder(groups, std::move(callback));
    unknownType(qrType);
    QuickReplyResponse response;
    response.groups = groups;
    respond(callback, response);
}

void QRHttp::sortQRPhrase(int qrType, u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    if (qrType == 1)
        return sortPersonalQRPhrase(groupID, phrases, std::move(callback));
    if (qrType == 2)
        return updateVenderQROrder(phrases, std::move(callback));
    unknownType(qrType);
    QuickReplyResponse response;
    response.msg = "unknown quick reply type";
    respond(callback, response);
}

void QRHttp::queryQR(int qrType, ResponseCallback callback)
{
    if (!callback)
        return;
    const bool sent = qrType == 2 ? queryVenderQR(callback)
        : qrType == 1             ? queryPersonalQR(callback)
        : qrType == 3             ? selectVenderQCForPC(callback)
                                  : false;
    if (!sent)
        callback(QuickReplyResponse());
}

// --- Team ------------------------------------------------------------------------------------------

bool QRHttp::venderQRParams(Json::Value& params) const
{
    if (m_venderId.empty() || !m_client)
        return false;
    const std::string pin = m_client->loginPin();
    if (pin.empty())
        return false;
    params["venderId"] = m_venderId;
    params["pin"] = pin;
    return true;
}

bool QRHttp::postVender(const std::string& functionId, const char* listMember, const Json::Value& list, Read read)
{
    Json::Value params(Json::objectValue);
    if (!venderQRParams(params))
        return false;
    if (listMember && !list.empty())
        params[listMember] = list;
    post(functionId, params, std::move(read));
    return true;
}

bool QRHttp::queryVenderQR(ResponseCallback callback)
{
    return postVender("queryVenderQR", nullptr, Json::Value(), [callback](QRHttp& self, const auto& response) {
        self.processQRList(2, response, callback);
    });
}

void QRHttp::editVenderQRGroup(const std::vector<QRGroup>& groups, bool isNew, ResponseCallback callback)
{
    const Json::Value list = groupList(groups, isNew, !isNew, true, false);
    const bool sent = postVender(isNew ? "addVenderQRGroup" : "renameVenderQRGroup", "groupList", list,
                                 [groups, isNew, callback](QRHttp& self, const auto& response) {
                                     self.processQRGroups(2, groups, isNew, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::deleteVenderQRGroup(const std::vector<QRGroup>& groups, ResponseCallback callback)
{
    const bool sent = postVender("deleteVenderQRGroup", "groupList", groupList(groups, false, true, false, false),
                                 [groups, callback](QRHttp& self, const auto& response) {
                                     self.processQRGroups(2, groups, false, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::updateVenderQRGroupOrder(const std::vector<QRGroup>& groups, ResponseCallback callback)
{
    const bool sent = postVender("updateVenderQRGroupOrder", "groupList", groupList(groups, false, true, false, true),
                                 [groups, callback](QRHttp& self, const auto& response) {
                                     self.processQRGroups(2, groups, false, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::editVenderQR(const std::vector<QRPhrase>& phrases, bool isNew, ResponseCallback callback)
{
    const Json::Value list = replyList(phrases, kTexts | (isNew ? kIndex : kId));
    const bool sent = postVender(isNew ? "addVenderQR" : "modifyVenderQR", "replyList", list,
                                 [phrases, isNew, callback](QRHttp& self, const auto& response) {
                                     self.processQRPhrases(2, phrases, isNew, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::deleteVenderQR(const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    const bool sent = postVender("deleteVenderQR", "replyList", replyList(phrases, kId),
                                 [phrases, callback](QRHttp& self, const auto& response) {
                                     self.processQRPhrases(2, phrases, false, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::moveVenderQR(const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    const bool sent = postVender("moveVenderQR", "replyList", replyList(phrases, kId),
                                 [phrases, callback](QRHttp& self, const auto& response) {
                                     self.processQRPhrases(2, phrases, false, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::updateVenderQROrder(const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    const bool sent = postVender("updateVenderQROrder", "replyList", replyList(phrases, kId | kNum),
                                 [phrases, callback](QRHttp& self, const auto& response) {
                                     self.processQRPhrases(2, phrases, true, response, callback);
                                 });
    if (!sent)
        respond(callback, QuickReplyResponse());
}

void QRHttp::hasAuthQR(ResponseCallback callback)
{
    if (!callback)
        return;
    const bool sent = postVender("hasAuthQR", nullptr, Json::Value(), [callback](QRHttp& self, const auto& response) {
        self.processTeamQRAuth(response, callback);
    });
    if (!sent)
        callback(QuickReplyResponse());
}

// --- Quick cards -----------------------------------------------------------------------------------

bool QRHttp::selectVenderQCForPC(ResponseCallback callback)
{
    if (m_venderId.empty() || !m_client)
        return false;
    Json::Value params(Json::objectValue);
    if (!m_client->httpGatewayParams(params))
        return false;
    params["venderId"] = m_venderId;
    JSONUtils::put("clientVersion", m_client->appVersion(), params);
    post("selectVenderQCForPC", params, [callback](QRHttp& self, const auto& response) {
        self.processQRList(3, response, callback);
    });
    return true;
}

void QRHttp::sendQCForPC(const std::string& toVenderId, const std::string& toAppId, const std::string& toPin,
                         std::shared_ptr<QRPhrase> card, CodeTextCallback callback)
{
    if (!isAuthenticated() || m_venderId.empty())
        return respond(callback, kNotConnected, std::string());
    if (!card)
        return respond(callback, -1, std::string());
    Json::Value params(Json::objectValue);
    if (!m_client->httpGatewayParams(params))
        return respond(callback, kNotConnected, std::string());
    params["venderId"] = m_venderId;
    JSONUtils::put("toVenderId", toVenderId, params);
    JSONUtils::put("toAppId", toAppId, params);
    JSONUtils::put("toPin", toPin, params);
    Json::Value quickCard(Json::objectValue);
    quickCard["groupId"] = Json::UInt64(card->groupID);
    quickCard["id"] = Json::UInt64(card->phraseID);
    JSONUtils::put("cardName", card->name, quickCard);
    JSONUtils::put("content", card->content, quickCard);
    params["quickCard"] = quickCard;
    post("sendQCForPC", params, [callback](QRHttp&, const std::shared_ptr<HttpResponse>& response) {
        if (!callback || !response)
            return;
        Json::Value reply;
        int code = -1;
        std::string message;
        const bool ok = response->parseZavedResponse(reply);
        const Json::Value& body = JSONUtils::optObject("body", reply);
        if (ok && body.isObject()) {
            code = JSONUtils::optString("code", body) == "1" ? 1 : -1;
            message = JSONUtils::optString("msg", body);
        }
        if (code != 1)
            LOG_ERROR("send quick card failed, " << replySummary(response));
        callback(code, message);
    });
}

} // namespace waiter
