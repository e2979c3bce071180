/*
 * Turns group operations into packets, sends them through the TCP client and reads answers and
 * pushes back into group records. Both arrive on a network thread, which does no more than hand
 * them to the group queue; there they are parsed and passed to the request's callback or to the
 * listener. For sale groups some requests go to an HTTP gateway instead, in part depending on a
 * switch the caller passes. registerBroadcast has to run before pushes can be received, and
 * queryGroups depends on it too, because its answer comes back as a push.
 */
#include "GroupNetwork.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "GroupSerializer.h"
#include "IGroupNetworkListener.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupResults.h"
#include "vorq_network/FailureBody.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>

namespace group {

namespace {

const char kVersion[] = "4.4";
// With this code the answer carries one more number: createGroup reads it from "max",
// inviteMembers from "remain".
const int kLimitReached = 236000;
const char kOfflineText[] = "账号已离线，请稍候再试";
const char kTimeoutText[] = "请求超时，请稍候再试";
// The team of the ordinary groups that "get_groups" lists.

const char* const kPushTypes[]
    = {"get_groups", "group_get_result", "group_set",       "group_banned_post",   "group_admin_set",
       "group_out",  "group_delete",     "group_member_in", "group_member_delete", "group_user_info_set"};

// Answers on the spot, before the request method returns. A caller must therefore be ready for its
// callback to run during the call and not just later from the queue. The text is empty, so the log
// line is what tells which request it was.
void refuse(const char* type, const ResultCallback& callback)
{
    LOG_WARN("group request " << type << " refused");
    if (callback)
        callback(-1, std::string());
}

} // namespace

// A timeout of 0 or less takes the default, so -3 and 0 give kDefaultTimeoutSec and 20 gives 20.
// The fallback gateway is built from m_queue and m_tcpClient, not from the parameters: those were
// moved from and are empty by then. This needs both members declared ahead of m_saleGroupHttp, as
// members are initialised in the order of their declaration.
GroupNetwork::GroupNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                           IGroupNetworkListener* listener, int requestTimeoutSec,
                           std::shared_ptr<SaleGroupHttp> saleGroupHttp)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
    , m_listener(listener)
    , m_timeoutSec(requestTimeoutSec > 0 ? requestTimeoutSec : kDefaultTimeoutSec)
    , m_saleGroupHttp(saleGroupHttp ? std::move(saleGroupHttp) : std::make_shared<SaleGroupHttp>(m_queue, m_tcpClient))
{
}

// Takes back what registerBroadcast set up, naming this as the same owner. The answer handlers of
// open requests need no such step: they hold a weak pointer and find it expired.
GroupNetwork::~GroupNetwork()
{
    if (!m_tcpClient)
        return;
    for (const char* type : kPushTypes)
        m_tcpClient->unobserve(type, this);
}

// --- Helpers ------------------------------------------------------------------------------

int GroupNetwork::packetGroupType(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet)
        return 0;
    // One end with the customer application is enough: a packet from it to another application, or
    // the reverse, gives 2, and 1 is left when neither end has it. makeGroupPacket marks both ends
    // of what is sent, but the addresses of an answer or a push come from the other side.
    return packet->from.app == kCustomerApp || packet->to.app == kCustomerApp ? kSaleGroup : kOrdinaryGroup;
}

GroupMember GroupNetwork::memberOfSender(const std::shared_ptr<TCPPacket>& packet)
{
    // The nickname stays empty, since a packet's address has none; readPush fills it in for the
    // events whose body brings one. A sender ABC of im.customer gets the pin abc and the key
    // abc:im.customer.
    GroupMember member;
    if (!packet)
        return member;
    member.app = packet->from.app;
    // Member pins are kept in lower case: the actor is compared with stored members.
    member.pin = TextUtils::tolower(packet->from.pin);
    member.memberAppPin = TextUtils::mergeString(member.pin, member.app, ":");
    return member;
}

int GroupNetwork::failureInfo(const std::shared_ptr<TCPPacket>& packet, std::string& text)
{
    if (!packet)
        return -1;
    const FailureBody failure = packet->failureBody();
    // Just the text is chosen here. The code goes back unchanged, so a caller can still tell the
    // two causes apart that share the offline text.
    switch (failure.code) {
    case FailureBody::kClientFailure:
    case FailureBody::kNotAuthenticated:
        text = kOfflineText;
        break;
    case FailureBody::kTimeout:
        text = kTimeoutText;
        break;
    default:
        text = failure.msg;
        break;
    }
    return failure.code;
}

// Reduces an answer to one code, 1 meaning success. absentCode decides what a body without "code"
// means: with 1 an empty object counts as success, with 0 it does not. A body with code 236000 and
// msg "full" returns 236000 and puts "full" in message; a body that is not an object returns -1
// and leaves message alone.
int GroupNetwork::answerCode(const std::shared_ptr<TCPPacket>& packet, int absentCode, std::string& message)
{
    if (!packet || packet->isFailure()) {
        const int code = failureInfo(packet, message);
        LOG_WARN("group request " << LogMask::text((packet ? packet->type : std::string())) << " failed, " << code);
        return code;
    }
    const Json::Value& body = packet->body;
    if (!JSONUtils::isJSONObject(body)) {
        LOG_ERROR("group answer " << LogMask::text(packet->type) << " is not an object");
        return -1;
    }
    if (!JSONUtils::hasKey("code", body))
        return absentCode;
    const int code = JSONUtils::optInt("code", body, -1);
    if (code != 1) {
        message = JSONUtils::optString("msg", body);
        LOG_WARN("group answer " << LogMask::text(packet->type) << " refused, " << code);
    }
    return code;
}

void GroupNetwork::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

std::shared_ptr<TCPPacket> GroupNetwork::makeGroupPacket(int groupType, const std::string& type) const
{
    if (!m_tcpClient)
        return nullptr;
    auto packet = m_tcpClient->makePacket(type, kVersion);
    // Both ends are set, so packetGroupType would give 2 for this packet from either one. Other
    // group types keep the addresses the client wrote.
    if (packet && groupType == kSaleGroup) {
        packet->from.app = kCustomerApp;
        packet->to.app = kCustomerApp;
    }
    return packet;
}

void GroupNetwork::send(const std::shared_ptr<TCPPacket>& packet,
                        std::function<void(const std::shared_ptr<TCPPacket>&)> read)
{
    // Nothing here tests m_tcpClient or packet: the caller must refuse a missing packet first, and
    // one that exists was made by the client.
    std::weak_ptr<GroupNetwork> weak = weak_from_this();
    // Sent with a handler even when nobody waits, so that the answer never reaches the
    // observers of its type as a push.
    m_tcpClient->sendRequest(packet, m_timeoutSec, [weak, read = std::move(read)](std::shared_ptr<TCPPacket> answer) {
        // On a network thread: nothing here but the hand-over.
        auto self = weak.lock();
        // The queued lambda keeps the answer alive by its shared pointer. With an empty read the
        // answer is taken and dropped. If the network has gone meanwhile, the callback is not
        // called at all.
        if (self && read)
            self->runOnQueue([read, answer] { read(answer); });
    });
}

void GroupNetwork::sendForResult(const char* type, const std::shared_ptr<TCPPacket>& packet, bool written,
                                 ResultCallback callback)
{
    if (!packet || !written) {
        refuse(type, callback);
        return;
    }
    std::function<void(const std::shared_ptr<TCPPacket>&)> read;
    if (callback) {
        // The reader captures the callback and not this, as answerCode needs no object. A body
        // without a code counts as success here, which does not suit modifyMemberNickname, so that
        // one sends for itself.
        read = [callback](const std::shared_ptr<TCPPacket>& answer) {
            std::string message;
            const int code = answerCode(answer, 1, message);
            callback(code, message);
        };
    }
    send(packet, std::move(read));
}

// --- Requests -------------------------------------------------------------------------------

void GroupNetwork::changeGroupAdmin(bool saleSwitch, const std::shared_ptr<GroupModel>& group, int action,
                                    const GroupMember& target, const std::string& nickName, ResultCallback callback)
{
    // The gateway is used for a sale group while the switch is on. With the switch off the same
    // group goes by TCP packet like an ordinary one, readdressed by makeGroupPacket.
    if (saleSwitch && group && group->groupType == kSaleGroup) {
        // The gateway knows adding (1) and cancelling (2) the super administrator only.
        const int operation = action == 2 ? 1 : action == 3 ? 2 : 0;
        // Action 2 became operation 1 and action 3 operation 2; another action, such as 1, became
        // 0 and is refused instead of reaching the gateway as something else.
        if (operation == 0 || !m_saleGroupHttp || group->pin.empty() || target.pin.empty()) {
            refuse("setOrCancelChatGroupSuperAdmin", callback);
            return;
        }
        m_saleGroupHttp->setOrCancelChatGroupSuperAdmin(operation, group->pin, target.pin, std::move(callback));
        return;
    }
    if (!group) {
        refuse("group_admin_set", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_admin_set");
    const bool written = GroupSerializer::adminSetBody(*group, target, nickName, action, packet);
    sendForResult("group_admin_set", packet, written, std::move(callback));
}

void GroupNetwork::createGroup(const GroupModel& group, const std::vector<GroupMember>& invitees,
                               const std::string& nickName, GroupSetCallback callback)
{
    const int groupType = group.groupType;
    auto packet = makeGroupPacket(groupType, "group_set");
    // sendForResult does not fit, because the callback wants a whole GroupSet. A refusal hands
    // over a default one, whose code is -1 and whose group has no pin.
    if (!GroupSerializer::createGroupBody(group, invitees, nickName, packet)) {
        LOG_WARN("group request group_set refused");
        if (callback)
            callback(GroupSet());
        return;
    }
    std::function<void(const std::shared_ptr<TCPPacket>&)> read;
    if (callback) {
        read = [groupType, callback](const std::shared_ptr<TCPPacket>& answer) {
            GroupSet set;
            std::string message;
            const int code = answerCode(answer, 1, message);
            if (code != 1) {
                set.code = code;
                set.msg = message;
                // answer can be read without a test: a missing packet has code -1 from failureInfo
                // and so cannot arrive here with the limit code.
                if (code == kLimitReached)
                    set.max = JSONUtils::optInt("max", answer->body);
            } else if (!GroupSerializer::groupSetWithJSON(set, groupType, answer->body) || set.group.pin.empty()) {
                // Logged and nothing more: the callback still runs with what the serializer read,
                // so a caller has to look at the group's pin too and not at the code alone.
                LOG_ERROR("group answer group_set names no group");
            }
            callback(set);
        };
    }
    send(packet, std::move(read));
}

void GroupNetwork::modifyGroup(const std::shared_ptr<GroupModel>& group, const std::string& nickName, int modifyFiled,
                               ResultCallback callback)
{
    // The group is needed even before the body is written, since its type decides how the packet
    // is addressed. deleteGroup, modifyGroupBanned and modifyMemberNickname refuse a null group
    // for the same reason.
    if (!group) {
        refuse("group_set", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_set");
    const bool written = GroupSerializer::modifyGroupBody(group, modifyFiled, nickName, packet);
    sendForResult("group_set", packet, written, std::move(callback));
}

void GroupNetwork::deleteGroup(const std::shared_ptr<GroupModel>& group, const std::string& nickName,
                               ResultCallback callback)
{
    if (!group) {
        refuse("group_delete", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_delete");
    const bool written = GroupSerializer::groupIdBody(group->pin, nickName, packet);
    sendForResult("group_delete", packet, written, std::move(callback));
}

void GroupNetwork::quitGroup(int groupType, const std::string& groupId, const std::string& nickName,
                             ResultCallback callback)
{
    // Type and id come separately, so this works for a group the caller holds no record of; the id
    // is tested where other requests test the group pointer.
    if (groupId.empty()) {
        refuse("group_out", callback);
        return;
    }
    auto packet = makeGroupPacket(groupType, "group_out");
    const bool written = GroupSerializer::groupIdBody(groupId, nickName, packet);
    sendForResult("group_out", packet, written, std::move(callback));
}

void GroupNetwork::inviteMembers(const std::shared_ptr<GroupModel>& group, const std::vector<GroupMember>& invitees,
                                 const std::string& nickName, GroupInviteCallback callback)
{
    auto packet = group ? makeGroupPacket(group->groupType, "group_invite") : nullptr;
    // The order of the test matters: packet is null whenever group is, so *group and packet->body
    // are reached with both present.
    if (!packet || !GroupSerializer::inviteBody(invitees, *group, nickName, packet->body)) {
        LOG_WARN("group request group_invite refused");
        if (callback)
            callback(GroupInvite());
        return;
    }
    std::function<void(const std::shared_ptr<TCPPacket>&)> read;
    if (callback) {
        read = [callback](const std::shared_ptr<TCPPacket>& answer) {
            GroupInvite invite;
            std::string message;
            const int code = answerCode(answer, 1, message);
            if (code != 1) {
                invite.code = code;
                invite.msg = message;
                if (code == kLimitReached)
                    invite.remain = JSONUtils::optInt("remain", answer->body);
            } else {
                // The kind comes from the answer's addresses and not from the group asked about.
                // The serializer's result is not tested; the callback gets the invite as far as it
                // was filled.
                GroupSerializer::groupInviteWithJSON(invite, packetGroupType(answer), answer->body);
            }
            callback(invite);
        };
    }
    send(packet, std::move(read));
}

void GroupNetwork::deleteMember(bool saleSwitch, int actionType, const std::shared_ptr<GroupModel>& group,
                                const std::vector<GroupMember>& members, const std::string& nickName,
                                ResultCallback callback)
{
    if (saleSwitch && group && group->groupType == kSaleGroup) {
        // The gateway removes one member per request: a longer list would lose the rest.
        if (!m_saleGroupHttp || group->pin.empty() || members.size() != 1 || members.front().pin.empty()) {
            // An empty list is refused like one of two or more, and the refusal covers the whole
            // request: no member is removed. While the switch is on, a caller with several members
            // has to send one request for each.
            refuse("deleteChatGroupMember", callback);
            return;
        }
        m_saleGroupHttp->deleteChatGroupMember(actionType, group->pin, members.front().pin, std::move(callback));
        return;
    }
    if (!group) {
        refuse("group_member_delete", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_member_delete");
    const bool written = GroupSerializer::memberDeleteBody(*group, members, nickName, packet);
    sendForResult("group_member_delete", packet, written, std::move(callback));
}

void GroupNetwork::joinInGroup(const std::string& groupId, const std::string& sCode, const std::string& nickName,
                               const std::string& source, GroupInCallback callback)
{
    // Joining is never addressed to the customer application.
    auto packet = m_tcpClient ? m_tcpClient->makePacket("group_in", kVersion) : nullptr;
    if (!packet || !GroupSerializer::groupInBody(groupId, sCode, nickName, source, packet->body)) {
        LOG_WARN("group request group_in refused");
        if (callback)
            callback(GroupIn());
        return;
    }
    std::function<void(const std::shared_ptr<TCPPacket>&)> read;
    if (callback) {
        // Does its own checks where others call answerCode, leaving the code of a readable body to
        // the serializer. A body with code 1 that holds no group is logged as an error; with
        // another code a missing group is no surprise and passes silently. An answer that is not
        // an object leaves the -1 that GroupIn starts with. The callback runs in each case.
        read = [callback](const std::shared_ptr<TCPPacket>& answer) {
            GroupIn in;
            if (!answer || answer->isFailure()) {
                in.code = failureInfo(answer, in.msg);
                LOG_WARN("group request group_in failed, " << in.code);
            } else if (!JSONUtils::isJSONObject(answer->body)) {
                LOG_ERROR("group answer group_in is not an object");
            } else if (!GroupSerializer::groupInWithJSON(in, packetGroupType(answer), answer->body) && in.code == 1) {
                LOG_ERROR("group answer group_in names no group");
            }
            callback(in);
        };
    }
    send(packet, std::move(read));
}

void GroupNetwork::modifyGroupBanned(const std::shared_ptr<GroupModel>& group, int operation,
                                     const std::vector<GroupMember>& members, ResultCallback callback)
{
    if (!group) {
        refuse("group_banned_post", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_banned_post");
    const bool written = GroupSerializer::bannedPostBody(group, operation, members, packet);
    sendForResult("group_banned_post", packet, written, std::move(callback));
}

void GroupNetwork::modifyMemberNickname(const std::shared_ptr<GroupModel>& group, const GroupMember& member,
                                        ResultCallback callback)
{
    if (!group) {
        refuse("group_user_info_set", callback);
        return;
    }
    auto packet = makeGroupPacket(group->groupType, "group_user_info_set");
    if (!packet || !GroupSerializer::memberAliasBody(group, member, packet)) {
        refuse("group_user_info_set", callback);
        return;
    }
    std::function<void(const std::shared_ptr<TCPPacket>&)> read;
    if (callback) {
        read = [callback](const std::shared_ptr<TCPPacket>& answer) {
            std::string message;
            // The server answers this one with its own code: none is no success.
            const int code = answerCode(answer, 0, message);
            callback(code, message);
        };
    }
    send(packet, std::move(read));
}

void GroupNetwork::requestGroupInfo(int groupType, const std::string& groupId, GroupCallback callback)
{
    if (!callback)
        return;
    auto packet = makeGroupPacket(groupType, "group_get");
    Json::Value gids(Json::arrayValue);
    gids.append(groupId);
    if (!GroupSerializer::groupGetBody(5, gids, packet)) {
        LOG_WARN("group request group_get refused");
        // A refusal still names the group asked for by type and pin, while a failed answer further
        // down brings an empty model. A caller that needs the id in both cases has to keep it
        // itself.
        GroupModel group;
        group.groupType = groupType;
        group.pin = groupId;
        callback(-1, group);
        return;
    }
    send(packet, [groupType, callback](const std::shared_ptr<TCPPacket>& answer) {
        std::string message;
        GroupModel group;
        // The server's code and text end here: the callback gets plain -1, whether the cause was a
        // time-out, a refusal or an answer without a group.
        if (answerCode(answer, 1, message) != 1) {
            callback(-1, GroupModel());
            return;
        }
        if (!GroupSerializer::firstGroupWithJSON(groupType, answer, group)) {
            LOG_ERROR("group answer group_get holds no group");
            callback(-1, GroupModel());
            return;
        }
        callback(1, group);
    });
}

void GroupNetwork::queryGroupRoster(const std::shared_ptr<GroupModel>& group, RosterCallback callback)
{
    if (!callback)
        return;
    auto packet = group ? makeGroupPacket(group->groupType, "group_roster_get") : nullptr;
    if (!packet || !GroupSerializer::rosterGetBody(group->pin, group->memberVer, packet)) {
        LOG_WARN("group request group_roster_get refused");
        callback(-1, 0, std::vector<GroupMember>());
        return;
    }
    // Copied before sending, because the record is shared and may change before the answer comes;
    // the comparison below must use the id that was asked for.
    const int groupType = group->groupType;
    const std::string groupId = group->pin;
    send(packet, [groupType, groupId, callback](const std::shared_ptr<TCPPacket>& answer) {
        std::string message;
        std::vector<GroupMember> members;
        if (answerCode(answer, 1, message) != 1) {
            callback(-1, 0, members);
            return;
        }
        const Json::Value& body = answer->body;
        const u64 version = u64(JSONUtils::optInt64("ver", body));
        // A list of another group than the one asked for must not be stored as its.
        const std::string named = JSONUtils::optString("gid", body);
        if (named != groupId) {
            LOG_ERROR("group answer group_roster_get names another group");
            // The version is handed over even with code -1, so a caller must look at the code
            // before keeping it: the stored member list would otherwise pass for up to date.
            callback(-1, version, members);
            return;
        }
        const bool read
            = GroupSerializer::groupRosterWithJSON(groupType, groupId, JSONUtils::optObject("items", body), members);
        if (!read)
            LOG_ERROR("group answer group_roster_get holds no member list");
        callback(read ? 1 : -1, version, members);
    });
}

void GroupNetwork::queryGroupLabels(TeamsCallback callback)
{
    if (!m_tcpClient || !callback)
        return;
    auto packet = makeGroupPacket(kOrdinaryGroup, "get_labels");
    if (!packet) {
        LOG_WARN("group request get_labels refused");
        callback(-1, std::vector<GroupTeam>());
        return;
    }
    packet->putBodyValue("ver", 0);
    packet->putBodyValue("kind", 1);
    send(packet, [callback](const std::shared_ptr<TCPPacket>& answer) {
        std::string message;
        std::vector<GroupTeam> teams;
        if (answerCode(answer, 1, message) != 1) {
            callback(-1, teams);
            return;
        }
        // A missing label list gives -1 and not success with no teams, so that a caller can tell
        // it from an agent who has no teams.
        const bool read = GroupSerializer::groupTeamsWithJSON(JSONUtils::optObject("labels", answer->body), teams);
        if (!read)
            LOG_ERROR("group answer get_labels holds no label list");
        callback(read ? 1 : -1, teams);
    });
}

void GroupNetwork::queryGroups(const std::vector<GroupTeam>& teams)
{
    if (!m_tcpClient)
        return;
    // A request that names no team asks for nothing.
    const bool named = std::any_of(teams.begin(), teams.end(), [](const GroupTeam& t) { return !t.teamID.empty(); });
    auto packet = makeGroupPacket(kOrdinaryGroup, "get_groups");
    if (!named || !GroupSerializer::groupLabelsBody(teams, packet)) {
        LOG_WARN("group request get_groups refused");
        return;
    }
    // Sent without a handler: the answer comes back through the observer of get_groups and goes by
    // readPush to recvGroups. It finds no reader here unless registerBroadcast has run, and the
    // caller learns neither of a refusal nor of a failure.
    m_tcpClient->sendRequest(packet);
}

void GroupNetwork::queryGroupFiles(const std::shared_ptr<GroupModel>& group, int page, int size,
                                   GroupFilesCallback callback)
{
    if (!callback)
        return;
    auto packet = group ? makeGroupPacket(group->groupType, "group_file_get") : nullptr;
    if (!packet || group->pin.empty()) {
        LOG_WARN("group request group_file_get refused");
        callback(-1, page, size, 0, std::vector<GroupFile>());
        return;
    }
    packet->putBodyValue("gid", group->pin);
    packet->putBodyValue("page", page);
    packet->putBodyValue("size", size);
    send(packet, [callback](const std::shared_ptr<TCPPacket>& answer) {
        std::vector<GroupFile> files;
        std::string message;
        if (!answer || answer->isFailure() || !JSONUtils::isJSONObject(answer->body)) {
            answerCode(answer, 1, message); // logs why
            callback(-1, 0, 0, 0, files);
            return;
        }
        const Json::Value& body = answer->body;
        int code = JSONUtils::optInt("code", body);
        // A readable file list counts as success whatever the code says, even when there is none;
        // the server's own code is passed on just when the list cannot be read.
        if (GroupSerializer::groupFilesWithJSON(JSONUtils::optObject("files", body), files))
            code = 1;
        callback(code, JSONUtils::optInt("page", body), JSONUtils::optInt("size", body),
                 JSONUtils::optInt("total", body), files);
    });
}

void GroupNetwork::deleteGroupFile(const std::shared_ptr<GroupModel>& group, u64 fileId, ResultCallback callback)
{
    // Without a group or its id the packet stays null, and sendForResult turns that into the
    // refusal. The two values are put in directly, without the serializer, so having a packet is
    // the same as having written it.
    auto packet = group && !group->pin.empty() ? makeGroupPacket(group->groupType, "group_file_delete") : nullptr;
    if (packet) {
        packet->putBodyValue("gid", group->pin);
        packet->putBodyValue("mid", fileId);
    }
    sendForResult("group_file_delete", packet, packet != nullptr, std::move(callback));
}

// --- Sale groups ------------------------------------------------------------------------------

void GroupNetwork::getChatGroupList(SaleGroupHttp::TeamsCallback callback)
{
    // The three sale group lists go to the gateway without a look at a switch; whether to ask is
    // for the caller to decide.
    if (m_saleGroupHttp)
        m_saleGroupHttp->getChatGroupList(std::move(callback));
}

void GroupNetwork::getWaiterGroups(SaleGroupHttp::TeamGroupsCallback callback)
{
    if (m_saleGroupHttp)
        m_saleGroupHttp->getWaiterGroups(std::move(callback));
}

void GroupNetwork::getSubGroupList(const GroupTeam& team, SaleGroupHttp::GroupsCallback callback)
{
    if (m_saleGroupHttp)
        m_saleGroupHttp->getSubGroupList(team, std::move(callback));
}

bool GroupNetwork::isLoginPin(const std::string& app, const std::string& pin) const
{
    return m_tcpClient && m_tcpClient->isLoginPin(app, pin);
}

// --- Pushes ------------------------------------------------------------------------------------

void GroupNetwork::registerBroadcast()
{
    if (!m_tcpClient)
        return;
    // Must not move into the constructor: weak_from_this is empty until a std::shared_ptr owns the
    // network, and the handlers would then drop each push.
    std::weak_ptr<GroupNetwork> weak = weak_from_this();
    for (const char* type : kPushTypes) {
        const std::string name = type;
        m_tcpClient->observe(
            name,
            [weak, name](std::shared_ptr<TCPPacket> packet) {
                // On a network thread: only the hand-over.
                auto self = weak.lock();
                if (!self)
                    return;
                if (!packet || !JSONUtils::isJSONObject(packet->body)) {
                    LOG_WARN("group push " << name << " dropped, its body is not an object");
                    return;
                }
                // The queued task holds a bare pointer, guarded by the weak one in runOnQueue.
                // With the shared pointer a waiting push would keep the network alive after its
                // owner let it go.
                self->runOnQueue([self = self.get(), name, packet] { self->readPush(name, packet); });
            },
            this);
    }
}

// Runs on the queue and calls the listener at most once per push. The caller has already made sure
// of the packet and of a body that is an object. A branch drops the push with a log line when
// something its event cannot do without is missing; a type that matches no branch passes silently.
void GroupNetwork::readPush(const std::string& type, const std::shared_ptr<TCPPacket>& packet)
{
    if (!m_listener)
        return;
    const Json::Value& body = packet->body;
    const int kind = packetGroupType(packet);
    GroupMember actor = memberOfSender(packet);
    const std::string groupId = JSONUtils::optString("gid", body);
    const auto dropped = [&type](const char* why) { LOG_WARN("group push " << type << " dropped, " << why); };

    if (type == "get_groups") {
        std::vector<GroupModel> groups;
        // Always ordinary groups of the default team. A list that is missing is not an
        // empty one: it must not take every group out of the team.
        if (!GroupSerializer::teamGroupsWithJSON(kOrdinaryGroup, kDefaultTeam, JSONUtils::optObject("groups", body),
                                                 groups)) {
            dropped("without a group list");
            return;
        }
        m_listener->recvGroups(kDefaultTeam, groups, JSONUtils::optUInt64("ver", body));
    } else if (type == "group_get_result") {
        std::vector<GroupModel> groups;
        // The server's flag stays: 1 and 2 name groups the agent is no longer in.
        GroupSerializer::teamGroupsWithJSON(kind, std::string(), JSONUtils::optObject("groups", body), groups, true);
        // The list is tested and not the serializer's result, so an empty list and a missing one
        // are both dropped. For get_groups an empty list does go on, since there it says that the
        // team has no groups.
        if (groups.empty()) {
            dropped("without a group");
            return;
        }
        m_listener->recvGroupInfos(groups);
    } else if (type == "group_set") {
        GroupSet set;
        GroupSerializer::groupSetWithJSON(set, kind, body);
        if (set.group.pin.empty()) {
            dropped("without gid");
            return;
        }
        // modifyFiled is a set of bits, so this one is masked out: a push that has it is a
        // creation, even if other bits are set too.
        if (set.modifyFiled & GroupSerializer::FieldNewGroup) {
            m_listener->recvGroupCreated(set);
            return;
        }
        actor.nickname = set.nickName;
        m_listener->recvGroupModified(set.group, set.modifyFiled, actor);
    } else if (type == "group_banned_post") {
        if (groupId.empty()) {
            dropped("without gid");
            return;
        }
        std::vector<GroupMember> members;
        // The result is not tested: a push without a member list goes on with an empty one, unlike
        // group_member_delete, where the list is required.
        GroupSerializer::groupMembersWithJSON(kind, JSONUtils::optObject("members", body), members);
        m_listener->recvGroupBanned(groupId, JSONUtils::optInt("operation", body), members, actor);
    } else if (type == "group_admin_set") {
        const int action = GroupSerializer::adminActionWithString(JSONUtils::optString("action", body));
        if (groupId.empty() || action == 0) {
            dropped(groupId.empty() ? "without gid" : "with an unknown action");
            return;
        }
        GroupMember target;
        GroupSerializer::groupMemberWithJSON(JSONUtils::optObject("uid", body), target);
        actor.nickname = JSONUtils::optString("nickName", body);
        m_listener->recvGroupAdminChanged(action, groupId, target, actor);
    } else if (type == "group_out") {
        if (groupId.empty()) {
            dropped("without gid");
            return;
        }
        actor.nickname = JSONUtils::optString("nickName", body);
        // The one who left is the sender, so the actor is also the single member of the list. The
        // nickname has to be set before this line, since the list takes a copy.
        m_listener->recvGroupMemberDeleted(groupId, std::vector<GroupMember>{actor}, actor);
    } else if (type == "group_delete") {
        if (groupId.empty()) {
            dropped("without gid");
            return;
        }
        m_listener->recvGroupDeleted(std::vector<std::string>{groupId});
    } else if (type == "group_member_in") {
        GroupModel group;
        if (!GroupSerializer::groupModelWithJSON(kind, JSONUtils::optObject("group", body), group)) {
            dropped("without a group");
            return;
        }
        std::vector<GroupMember> invitees;
        GroupSerializer::groupMembersWithJSON(kind, JSONUtils::optObject("invitees", body), invitees);
        actor.nickname = JSONUtils::optString("nickName", body);
        m_listener->recvGroupMemberIn(group, actor, invitees);
    } else if (type == "group_member_delete") {
        std::vector<GroupMember> members;
        if (groupId.empty()
            || !GroupSerializer::groupMembersWithJSON(kind, JSONUtils::optObject("members", body), members)) {
            dropped(groupId.empty() ? "without gid" : "without a member list");
            return;
        }
        actor.nickname = JSONUtils::optString("nickName", body);
        m_listener->recvGroupMemberDeleted(groupId, members, actor);
    } else if (type == "group_user_info_set") {
        GroupMember member;
        if (groupId.empty() || !GroupSerializer::groupMemberWithJSON(JSONUtils::optObject("uid", body), member)) {
            dropped(groupId.empty() ? "without gid" : "without uid");
            return;
        }
        m_listener->recvGroupMemberInfo(groupId, member);
    }
}

} // namespace group
