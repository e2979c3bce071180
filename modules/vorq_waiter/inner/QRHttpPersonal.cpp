// The agent's personal quick replies over "shortcut_web_api": zones (groups) and
// shortcuts (phrases), each operation named by its method word "m".
#include "QRHttp.h"

#include "WaiterNetwork.h"
#include "WaiterSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_network/TCPClient.h"

namespace waiter {

namespace {

std::string idText(u64 id)
{
    return std::to_string(id);
}

// The phrase's texts under their wire names.
void putPhraseTexts(const QRPhrase& phrase, std::map<std::string, std::string>& params)
{
    params["remark"] = phrase.quickCode;
    params["imagesURL"] = phrase.url;
    params["content"] = WaiterSerializer::sentContent(phrase);
}

} // namespace

bool QRHttp::personalQRParams(Params& params, const std::string& method) const
{
    if (!m_client)
        return false;
    const std::string pin = m_client->loginPin();
    if (pin.empty())
        return false;
    params["appid"] = m_client->appID();
    params["pin"] = pin;
    params["aid"] = m_client->aid();
    params["clientType"] = "pc";
    params["m"] = method;
    return true;
}

void QRHttp::postPersonalQR(const Params& params, Read read)
{
    Json::Value body(Json::objectValue);
    for (const auto& entry : params)
        body[entry.first] = entry.second;
    post("shortcut_web_api", body, std::move(read));
}

bool QRHttp::queryPersonalQR(ResponseCallback callback)
{
    Params params;
    if (!personalQRParams(params, "LoginInit"))
        return false;
    postPersonalQR(params, [callback](QRHttp& self, const auto& response) { self.processQRList(1, response, callback); });
    return true;
}

void QRHttp::editPersonalQRGroup(const QRGroup& group, bool isNew, GroupCallback callback)
{
    Params params;
    if (!personalQRParams(params, isNew ? "addZone" : "editZone"))
        return respond(callback, -1, std::string(), group);
    params["groupName"] = group.groupName;
    if (!isNew)
        params["groupid"] = idText(group.groupID);
    postPersonalQR(params, [group, isNew, callback](QRHttp& self, const auto& response) {
        self.processQRGroup(1, group, isNew, response, callback);
    });
}

void QRHttp::deletePersonalQRGroup(const QRGroup& group, GroupCallback callback)
{
    Params params;
    if (!personalQRParams(params, "delZone"))
        return respond(callback, -1, std::string(), group);
    params["groupid"] = idText(group.groupID);
    postPersonalQR(params, [group, callback](QRHttp& self, const auto& response) {
        self.processQRGroup(1, group, false, response, callback);
    });
}

void QRHttp::editPersonalQRPhrase(const QRPhrase& phrase, bool isNew, PhraseCallback callback)
{
    Params params;
    if (!personalQRParams(params, isNew ? "addShortCut" : "editShortCut"))
        return respond(callback, -1, std::string(), phrase);
    params["groupid"] = idText(phrase.groupID);
    if (!isNew)
        params["id"] = idText(phrase.phraseID);
    putPhraseTexts(phrase, params);
    postPersonalQR(params, [phrase, isNew, callback](QRHttp& self, const auto& response) {
        self.processQRPhrase(1, phrase, isNew, response, callback);
    });
}

void QRHttp::deletePersonalQRPhrase(const QRPhrase& phrase, PhraseCallback callback)
{
    Params params;
    if (!personalQRParams(params, "delShortCut"))
        return respond(callback, -1, std::string(), phrase);
    params["groupId"] = idText(phrase.groupID);
    params["id"] = idText(phrase.phraseID);
    postPersonalQR(params, [phrase, callback](QRHttp& self, const auto& response) {
        self.processQRPhrase(1, phrase, false, response, callback);
    });
}

void QRHttp::addPersonalQRPhrases(u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    Json::Value list(Json::arrayValue);
    for (const QRPhrase& phrase : phrases) {
        Json::Value element(Json::objectValue);
        element["remark"] = phrase.quickCode;
        element["imagesURL"] = phrase.url;
        element["content"] = WaiterSerializer::sentContent(phrase);
        list.append(element);
    }
    Params params;
    if (!personalQRParams(params, "maddShortCut"))
        return respond(callback, QuickReplyResponse());
    params["groupid"] = idText(groupID);
    params["json"] = JSONUtils::stringFromJSON(list);
    postPersonalQR(params, [phrases, callback](QRHttp& self, const auto& response) {
        self.processQRPhrases(1, phrases, true, response, callback);
    });
}

void QRHttp::sortPersonalQRGroup(const std::vector<QRGroup>& groups, ResponseCallback callback)
{
    const std::string sort = WaiterSerializer::groupIdsString(groups);
    Params params;
    if (sort.empty() || !personalQRParams(params, "moveZoneSort")) {
        QuickReplyResponse response;
        response.groups = groups;
        return respond(callback, response);
    }
    params["sort"] = sort;
    postPersonalQR(params, [groups, callback](QRHttp& self, const auto& response) {
        self.processQRGroups(1, groups, false, response, callback);
    });
}

void QRHttp::sortPersonalQRPhrase(u64 groupID, const std::vector<QRPhrase>& phrases, ResponseCallback callback)
{
    const std::string sort = WaiterSerializer::phraseIdsString(phrases);
    Params params;
    if (sort.empty() || !personalQRParams(params, "moveShortCutInSameZone"))
        return respond(callback, QuickReplyResponse());
    params["groupId"] = idText(groupID);
    params["phrasesort"] = sort;
    postPersonalQR(params, [phrases, callback](QRHttp& self, const auto& response) {
        self.processQRPhrases(1, phrases, false, response, callback);
    });
}

void QRHttp::movePersonalQRPhrase(u64 fromGroupID, u64 phraseID, const std::string& fromOrder, u64 toGroupID,
                                  const std::string& toOrder, MoveCallback callback)
{
    Params params;
    if (!personalQRParams(params, "cutShortCut2DiffZone"))
        return respond(callback, -1, fromGroupID, phraseID, QRPhrase());
    params["phaseList"] = idText(phraseID);
    params["srcGrp"] = idText(fromGroupID);
    params["srcphrasesort"] = fromOrder;
    params["dstGrp"] = idText(toGroupID);
    params["phrasesort"] = toOrder;
    postPersonalQR(params, [callback](QRHttp& self, const auto& response) {
        self.processMoveQRPhrase(response, callback);
    });
}

} // namespace waiter
