#pragma once

#include "SaleGroupHttp.h"
#include "vorq_base/Types.h"
#include "vorq_business/group/GroupCallbacks.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;
struct GroupIn;
struct GroupInvite;
struct GroupMember;
struct GroupModel;
struct GroupSet;
struct GroupTeam;

namespace group {

class IGroupNetworkListener;

// The group protocol over the TCP client: sixteen requests, the sale-group routes and
// queries through the gateway, and the ten group pushes. Called on the "group logic"
// queue; every answer and push is read there and answered there, at most once. A
// request that cannot go (no packet, a body the writer refuses) answers its failure at
// once, on the caller's thread, and is logged. Packets of kind 2 (sale groups) are
// addressed to the customer application. Answers are logged when they fail or cannot
// be read, pushes when they are dropped. Must be owned by a std::shared_ptr: answers and
// pushes that arrive after it is gone are dropped.
class VORQ_CORE_EXPORT GroupNetwork : public std::enable_shared_from_this<GroupNetwork> {
public:
    static constexpr int kDefaultTimeoutSec = 15;

    using GroupSetCallback = std::function<void(const GroupSet& result)>;
    using GroupInviteCallback = std::function<void(const GroupInvite& result)>;
    using GroupInCallback = std::function<void(const GroupIn& result)>;
    using GroupCallback = std::function<void(int code, const GroupModel& group)>;
    using RosterCallback = std::function<void(int code, u64 version, const std::vector<GroupMember>& members)>;
    using TeamsCallback = SaleGroupHttp::TeamsCallback;

    // requestTimeoutSec: the time-out of every request (0 or less keeps the default).
    // Without a gateway object one is made on the same queue and client.
    GroupNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                 IGroupNetworkListener* listener, int requestTimeoutSec = kDefaultTimeoutSec,
                 std::shared_ptr<SaleGroupHttp> saleGroupHttp = nullptr);
    ~GroupNetwork();

    GroupNetwork(const GroupNetwork&) = delete;
    GroupNetwork& operator=(const GroupNetwork&) = delete;

    // Observes the ten pushes on the client; registering again replaces the earlier
    // observers, so that each push arrives once.
    void registerBroadcast();

    // --- Requests: their result codes are 1 for success, else the failure's ------------------
    // With the sale switch a sale group's administrator goes through the gateway
    // (actions 2 and 3 only).
    void changeGroupAdmin(bool saleSwitch, const std::shared_ptr<GroupModel>& group, int action,
                          const GroupMember& target, const std::string& nickName, ResultCallback callback);
    void createGroup(const GroupModel& group, const std::vector<GroupMember>& invitees, const std::string& nickName,
                     GroupSetCallback callback);
    void modifyGroup(const std::shared_ptr<GroupModel>& group, const std::string& nickName, int modifyFiled,
                     ResultCallback callback);
    void deleteGroup(const std::shared_ptr<GroupModel>& group, const std::string& nickName, ResultCallback callback);
    void quitGroup(int groupType, const std::string& groupId, const std::string& nickName, ResultCallback callback);
    void inviteMembers(const std::shared_ptr<GroupModel>& group, const std::vector<GroupMember>& invitees,
                       const std::string& nickName, GroupInviteCallback callback);
    // With the sale switch a sale group's member goes through the gateway, one at a time.
    void deleteMember(bool saleSwitch, int actionType, const std::shared_ptr<GroupModel>& group,
                      const std::vector<GroupMember>& members, const std::string& nickName, ResultCallback callback);
    void joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& nickName,
                     const std::string& source, GroupInCallback callback);
    void modifyGroupBanned(const std::shared_ptr<GroupModel>& group, int operation,
                           const std::vector<GroupMember>& members, ResultCallback callback);
    // The member carries the new nickname.
    void modifyMemberNickname(const std::shared_ptr<GroupModel>& group, const GroupMember& member,
                              ResultCallback callback);
    // Code 1 with the first group of the answer, else -1 with a group of that kind and
    // id only. Nothing without a callback.
    void requestGroupInfo(int groupType, const std::string& groupId, GroupCallback callback);
    // Code 1 or -1. Nothing without a callback.
    void queryGroupRoster(const std::shared_ptr<GroupModel>& group, RosterCallback callback);
    // The ordinary teams; code 1 or -1. Nothing without a callback.
    void queryGroupLabels(TeamsCallback callback);
    // The server answers with one "get_groups" push per team.
    void queryGroups(const std::vector<GroupTeam>& teams);
    void queryGroupFiles(const std::shared_ptr<GroupModel>& group, int page, int size, GroupFilesCallback callback);
    void deleteGroupFile(const std::shared_ptr<GroupModel>& group, u64 fileId, ResultCallback callback);

    // --- The sale groups' lists, handed to the gateway ----------------------------------------
    void getChatGroupList(SaleGroupHttp::TeamsCallback callback);
    void getWaiterGroups(SaleGroupHttp::TeamGroupsCallback callback);
    void getSubGroupList(const GroupTeam& team, SaleGroupHttp::GroupsCallback callback);

    bool isLoginPin(const std::string& app, const std::string& pin) const;

    // 2 when the sender's or the receiver's application is the customer application
    // (exactly), else 1; 0 without a packet.
    static int packetGroupType(const std::shared_ptr<TCPPacket>& packet);
    // The sender as a member: app, pin (lower case) and member key.
    static GroupMember memberOfSender(const std::shared_ptr<TCPPacket>& packet);
    // The code of a failed answer (-1 without a packet) and its text: the offline and
    // time-out texts for the client's own codes, else the server's.
    static int failureInfo(const std::shared_ptr<TCPPacket>& packet, std::string& text);

private:
    void runOnQueue(std::function<void()> task);
    // A packet of the type, addressed for the kind; null without a client or before
    // authentication.
    std::shared_ptr<TCPPacket> makeGroupPacket(int groupType, const std::string& type) const;
    // Sends with the time-out; the reader gets the answer on the queue while this object
    // lives.
    void send(const std::shared_ptr<TCPPacket>& packet, std::function<void(const std::shared_ptr<TCPPacket>&)> read);
    // A result request: refused (-1 at once) unless written; the answer read by
    // answerCode.
    void sendForResult(const char* type, const std::shared_ptr<TCPPacket>& packet, bool written,
                       ResultCallback callback);
    // The code of an answer: the failure's, -1 for a body that is not an object, the
    // body's "code" (and "msg" when it is not 1) when it has one, else absentCode.
    static int answerCode(const std::shared_ptr<TCPPacket>& packet, int absentCode, std::string& message);

    void readPush(const std::string& type, const std::shared_ptr<TCPPacket>& packet);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    IGroupNetworkListener* m_listener;
    int m_timeoutSec;
    std::shared_ptr<SaleGroupHttp> m_saleGroupHttp;
};

} // namespace group
