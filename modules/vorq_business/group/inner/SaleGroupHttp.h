#pragma once

#include "vorq_business/group/GroupCallbacks.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}
class SerialQueue;
class TCPClient;
struct GroupModel;
struct HttpResponse;
struct GroupTeam;

namespace group {

// The store's sale groups on the gateway ("talloMarketingZavedApi", the operation named
// by "uri"): their teams, the agent's teams with their groups, one team's groups, and
// the removal of a member and the super administrator of a sale group. The account
// parameters come from the TCP client. Answers are read and called back on the given
// queue, at most once per request, with code 1 or -1; one that arrives after the object
// is gone is dropped. A list is a success only when its answer holds the list (so that
// a malformed answer never empties the stored sale groups); entries without an id are
// skipped. Without a client the lists answer nothing and the actions (-1, "") at once.
// Must be owned by a std::shared_ptr. The entries are virtual so that a test can stand
// in for the gateway.
class VORQ_CORE_EXPORT SaleGroupHttp : public std::enable_shared_from_this<SaleGroupHttp>
{
public:
    using TeamsCallback = std::function<void(int code, const std::vector<GroupTeam>& teams)>;
    using TeamGroupsCallback = std::function<void(int code, const std::vector<GroupTeam>& teams,
                                                  const std::map<std::string, std::vector<GroupModel>>& groups)>;
    using GroupsCallback = std::function<void(int code, const std::vector<GroupModel>& groups)>;

    SaleGroupHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient);
    virtual ~SaleGroupHttp();

    SaleGroupHttp(const SaleGroupHttp&) = delete;
    SaleGroupHttp& operator=(const SaleGroupHttp&) = delete;

    // "getChatGroupList": the sale-group teams.
    virtual void getChatGroupList(TeamsCallback callback);
    // "getWaiterGroups": the agent's teams, each with its groups.
    virtual void getWaiterGroups(TeamGroupsCallback callback);
    // "getSubGroupList": the groups of one team.
    virtual void getSubGroupList(const GroupTeam& team, GroupsCallback callback);
    // "deleteChatGroupMember": the action type goes unchanged.
    virtual void deleteChatGroupMember(int actionType, const std::string& groupId, const std::string& memberPin,
                                       ResultCallback callback);
    // "setOrCancelChatGroupSuperAdmin": operation 1 sets, 2 cancels.
    virtual void setOrCancelChatGroupSuperAdmin(int operation, const std::string& groupId,
                                                const std::string& adminPin, ResultCallback callback);

private:
    using Reader = std::function<void(const std::shared_ptr<HttpResponse>& response)>;

    // The account parameters and "uri"; false without a client.
    bool requestParams(const std::string& uri, Json::Value& params) const;
    // Posts the call; the reader runs on the queue while this object lives.
    void post(const Json::Value& params, Reader read);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
};

} // namespace group
