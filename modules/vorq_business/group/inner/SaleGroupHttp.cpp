/*
 * Builds the sale-group requests, posts them to one gateway API and turns the JSON answers into
 * GroupTeam and GroupModel lists. A public call fills its parameters through requestParams, adds
 * its own fields and hands post a reader; the gateway's thread merely passes the response to the
 * queue, where the reader parses it and calls back. The free functions at the top do the parsing
 * and touch no member, so the readers capture just the callback and, for one team's groups, its
 * id. No state is kept between requests, so several may be under way at once.
 */
#include "SaleGroupHttp.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"

namespace group {

namespace {

const char kApi[] = "talloMarketingZavedApi";

// The answer's value at the path of object members; null where one is missing.
const Json::Value& at(const Json::Value& answer, std::initializer_list<const char*> path)
{
    // The result refers into the answer, so the answer must outlive it. With {"data", "data"} the
    // walk takes the outer "data" and then the one inside it.
    const Json::Value* value = &answer;
    for (const char* key : path)
        value = &JSONUtils::optObject(key, *value);
    return *value;
}

// Fills the part that the answers of waiterGroups and subGroups share. The pin may come back
// empty; both callers check it and drop such an entry.
GroupModel saleGroup(const Json::Value& entry, const std::string& teamID)
{
    GroupModel group;
    group.groupType = kSaleGroup;
    group.pin = JSONUtils::optString("gid", entry);
    group.nickname = JSONUtils::optString("name", entry);
    group.nickname_qp = TextUtils::pinyinWithString(group.nickname);
    group.teamID = teamID;
    group.flag = kJoined;
    return group;
}

// Flattens two levels: the elements each hold a "groupData" list of teams, and the teams go into
// one list in answer order. Two elements with two and three usable teams give five. A repeated id
// is kept twice.
std::vector<GroupTeam> chatGroupTeams(const Json::Value& list)
{
    std::vector<GroupTeam> teams;
    for (const Json::Value& element : list) {
        for (const Json::Value& entry : JSONUtils::optObject("groupData", element)) {
            GroupTeam team;
            team.teamType = kSaleGroup;
            team.teamID = JSONUtils::optString("groupId", entry);
            if (team.teamID.empty())
                continue;
            team.teamName = JSONUtils::optString("groupName", entry);
            // getSubGroupList sends this kind back as "groupType" when it asks for the team's
            // groups.
            team.kind = JSONUtils::optInt("groupType", entry);
            teams.push_back(std::move(team));
        }
    }
    return teams;
}

// Appends to both outputs, which the caller passes in empty. A team whose "groups" is an empty
// array gets an empty list in the map, while one without the array gets no key, so the two cases
// can be told apart.
void waiterGroups(const Json::Value& list, std::vector<GroupTeam>& teams,
                  std::map<std::string, std::vector<GroupModel>>& groups)
{
    int position = 0;
    for (const Json::Value& element : list) {
        // Counted before the id check, so a skipped element leaves a gap: when the second of three
        // elements has no id, the teams get seq 1 and 3.
        ++position;
        GroupTeam team;
        team.teamType = kSaleGroup;
        team.teamID = JSONUtils::optString("groupId", element);
        if (team.teamID.empty())
            continue;
        team.teamName = JSONUtils::optString("name", element);
        team.seq = position;
        const Json::Value& entries = JSONUtils::optObject("groups", element);
        // The first team of an id keeps its groups.
        if (JSONUtils::isJSONArray(entries) && !groups.count(team.teamID)) {
            std::vector<GroupModel>& list = groups[team.teamID];
            for (const Json::Value& entry : entries) {
                GroupModel group = saleGroup(entry, team.teamID);
                if (group.pin.empty())
                    continue;
                group.memberCount = JSONUtils::optInt("member", entry);
                list.push_back(std::move(group));
            }
        }
        // Moved last, because the id is needed until here as the map key and for the groups. A
        // repeated id adds a second team here even when its groups were passed over.
        teams.push_back(std::move(team));
    }
}

std::vector<GroupModel> subGroups(const Json::Value& entries, const std::string& teamID)
{
    std::vector<GroupModel> groups;
    for (const Json::Value& entry : entries) {
        GroupModel group = saleGroup(entry, teamID);
        if (group.pin.empty())
            continue;
        group.avatar = JSONUtils::optString("avatar", entry);
        group.identity = JSONUtils::optInt("identity", entry);
        // The same count as in waiterGroups, but this answer has it under "curUserNum" instead of
        // "member".
        group.memberCount = JSONUtils::optInt("curUserNum", entry);
        groups.push_back(std::move(group));
    }
    return groups;
}

// Either action: success or the gateway's failure text.
void answerAction(const std::shared_ptr<HttpResponse>& response, const ResultCallback& callback)
{
    if (!callback)
        return;
    Json::Value answer;
    if (!response) {
        callback(-1, std::string());
    } else if (response->parseZavedResponse(answer)) {
        callback(1, std::string());
    } else {
        // The msg wins and error stands in when msg is empty; if both are empty, so is the text.
        callback(-1, response->msg.empty() ? response->error : response->msg);
    }
}

} // namespace

SaleGroupHttp::SaleGroupHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
{
}

SaleGroupHttp::~SaleGroupHttp() = default;

bool SaleGroupHttp::requestParams(const std::string& uri, Json::Value& params) const
{
    // Checked before anything is written, so params stays untouched on false.
    if (!m_tcpClient)
        return false;
    JSONUtils::put("uri", uri, params);
    JSONUtils::put("client", "pc", params);
    JSONUtils::put("appId", m_tcpClient->appID(), params);
    JSONUtils::put("pin", m_tcpClient->loginPin(), params);
    JSONUtils::put("aid", m_tcpClient->aid(), params);
    JSONUtils::put("clientVersion", m_tcpClient->appVersion(), params);
    return true;
}

void SaleGroupHttp::post(const Json::Value& params, Reader read)
{
    // The gateway's callback holds weak references alone, so a pending request keeps neither this
    // object nor the queue alive. weak_from_this is empty unless a shared_ptr owns the object, and
    // then each answer would be dropped.
    std::weak_ptr<SaleGroupHttp> weak = weak_from_this();
    std::weak_ptr<SerialQueue> queue = m_queue;
    HttpGateway::postTALLOWorkbench(
        kApi, params,
        [weak, queue, read = std::move(read)](std::shared_ptr<HttpResponse> response) {
            // On a network thread: nothing here but the hand-over.
            auto target = queue.lock();
            // Merely an early way out: the object can still go while the task waits in the queue,
            // so the lock inside the task decides.
            if (!target || weak.expired())
                return;
            target->dispatch([weak, read, response] {
                if (auto self = weak.lock())
                    read(response);
            });
        },
        false);
}

void SaleGroupHttp::getChatGroupList(TeamsCallback callback)
{
    Json::Value params;
    if (!callback || !requestParams("getChatGroupList", params))
        return;
    post(params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value answer;
        // Parsing comes first because it fills answer; without a response answer stays null and
        // the list check fails too.
        const bool answered = response && response->parseZavedResponse(answer);
        const Json::Value& list = at(answer, {"data", "data"});
        if (!answered || !JSONUtils::isJSONArray(list)) {
            callback(-1, {});
            return;
        }
        callback(1, chatGroupTeams(list));
    });
}

void SaleGroupHttp::getWaiterGroups(TeamGroupsCallback callback)
{
    Json::Value params;
    if (!callback || !requestParams("getWaiterGroups", params))
        return;
    JSONUtils::put("type", "tallo_marketing", params);
    post(params, [callback](const std::shared_ptr<HttpResponse>& response) {
        Json::Value answer;
        std::vector<GroupTeam> teams;
        std::map<std::string, std::vector<GroupModel>> groups;
        const bool answered = response && response->parseZavedResponse(answer);
        const Json::Value& list = at(answer, {"data"});
        if (!answered || !JSONUtils::isJSONArray(list)) {
            // Both are still empty here, since waiterGroups runs after the check.
            callback(-1, teams, groups);
            return;
        }
        waiterGroups(list, teams, groups);
        callback(1, teams, groups);
    });
}

void SaleGroupHttp::getSubGroupList(const GroupTeam& team, GroupsCallback callback)
{
    Json::Value params;
    if (!callback || !requestParams("getSubGroupList", params))
        return;
    JSONUtils::put("groupType", team.kind, params);
    JSONUtils::put("groupId", team.teamID, params);
    // A copy, because team is the caller's reference and the reader runs later. The groups get
    // this id, not one read from the answer.
    const std::string teamID = team.teamID;
    post(params, [callback, teamID](const std::shared_ptr<HttpResponse>& response) {
        Json::Value answer;
        const bool answered = response && response->parseZavedResponse(answer);
        const Json::Value& entries = at(answer, {"data", "data", "subGroupData"});
        if (!answered || !JSONUtils::isJSONArray(entries)) {
            callback(-1, {});
            return;
        }
        callback(1, subGroups(entries, teamID));
    });
}

void SaleGroupHttp::deleteChatGroupMember(int actionType, const std::string& groupId, const std::string& memberPin,
                                          ResultCallback callback)
{
    Json::Value params;
    // This failure is called back on the caller's thread before the method returns, not on the
    // queue, so the caller must be ready for its callback at that point.
    if (!requestParams("deleteChatGroupMember", params)) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    JSONUtils::put("gid", groupId, params);
    JSONUtils::put("member", memberPin, params);
    JSONUtils::put("actionType", actionType, params);
    post(params, [callback](const std::shared_ptr<HttpResponse>& response) { answerAction(response, callback); });
}

void SaleGroupHttp::setOrCancelChatGroupSuperAdmin(int operation, const std::string& groupId,
                                                   const std::string& adminPin, ResultCallback callback)
{
    Json::Value params;
    if (!requestParams("setOrCancelChatGroupSuperAdmin", params)) {
        if (callback)
            callback(-1, std::string());
        return;
    }
    JSONUtils::put("gid", groupId, params);
    JSONUtils::put("adminPin", adminPin, params);
    JSONUtils::put("operation", operation, params);
    post(params, [callback](const std::shared_ptr<HttpResponse>& response) { answerAction(response, callback); });
}

} // namespace group
