// The answers and pushes of the user protocol, read on the "contacts" queue.
#include "IUserNetworkListener.h"
#include "UserNetwork.h"
#include "UserSerializer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace user {

namespace {

bool failed(const std::shared_ptr<TCPPacket>& packet)
{
    return !packet || packet->isFailure();
}

std::string failureText(const std::shared_ptr<TCPPacket>& packet)
{
    return packet ? packet->serverFailuerMsg() : std::string();
}

// A presence answer or push: an array of entries, or one entry.
std::vector<UserStatus> statusesOf(const Json::Value& body)
{
    std::vector<UserStatus> statuses;
    if (JSONUtils::isJSONArray(body)) {
        for (const Json::Value& entry : body)
            UserSerializer::parseUserStatus(entry, statuses);
    } else if (JSONUtils::isJSONObject(body)) {
        UserSerializer::parseUserStatus(body, statuses);
    }
    return statuses;
}

} // namespace

// --- Answers -------------------------------------------------------------------------------

void UserNetwork::processLabelResult(const std::shared_ptr<TCPPacket>& packet, const LabelCallback& callback)
{
    if (!callback)
        return;
    if (failed(packet)) {
        callback(-1, failureText(packet), ContactsTeam());
        return;
    }
    ContactsTeam label;
    if (UserSerializer::parseLabel(packet->body, label))
        callback(1, std::string(), label);
    else
        callback(-1, std::string(), ContactsTeam());
}

void UserNetwork::processRosterResult(const std::shared_ptr<TCPPacket>& packet, const RosterCallback& callback)
{
    if (!callback)
        return;
    if (failed(packet)) {
        callback(-1, failureText(packet), UserModel());
        return;
    }
    UserModel user;
    if (UserSerializer::parseRoster(packet->body, user))
        callback(1, std::string(), user);
    else
        callback(-1, std::string(), UserModel());
}

void UserNetwork::processResult(const std::shared_ptr<TCPPacket>& packet, const ResultCallback& callback)
{
    if (!callback)
        return;
    if (failed(packet))
        callback(-1, failureText(packet));
    else
        callback(1, std::string());
}

void UserNetwork::processConfirmRoster(const std::shared_ptr<TCPPacket>& packet, const ResultCallback& callback)
{
    if (failed(packet)) {
        const std::string message = failureText(packet);
        LOG_WARN("confirm apply roster failed, " << LogMask::text(message));
        if (callback)
            callback(-1, message);
        return;
    }
    // An accepted application is answered with the new contact.
    if (packet->type == "set_roster" && m_listener) {
        UserModel user;
        if (UserSerializer::parseRoster(packet->body, user))
            m_listener->recvRosterChanged(1, user);
    }
    if (callback)
        callback(1, std::string());
}

void UserNetwork::processApplyRosters(const std::shared_ptr<TCPPacket>& packet, const ApplyRostersCallback& callback)
{
    std::vector<ApplyRosterModel> applies;
    if (failed(packet)) {
        LOG_WARN("query apply rosters failed, " << LogMask::text(failureText(packet)));
        if (callback)
            callback(-1, 0, applies);
        return;
    }
    // An answer without a readable list fails whatever its version: taking its
    // version would skip the applications it did not bring.
    if (!UserSerializer::parseApplyRosters(JSONUtils::optObject("rosters", packet->body), applies)) {
        LOG_WARN("parse apply rosters failed");
        if (callback)
            callback(-1, 0, std::vector<ApplyRosterModel>());
        return;
    }
    if (callback)
        callback(1, JSONUtils::optUInt64("ver", packet->body), applies);
}

void UserNetwork::processOrgs(const std::shared_ptr<TCPPacket>& packet, const OrgsCallback& callback)
{
    std::vector<OrgModel> orgs;
    int code = -1;
    if (failed(packet)) {
        // Nothing to add to the failure.
    } else if (!JSONUtils::isJSONObject(packet->body)) {
        LOG_WARN("parse org, invalid body");
    } else if (UserSerializer::parseOrgs(packet->body, std::string(), kOrgMemberApp, orgs)) {
        code = 1;
    } else {
        LOG_WARN("parse org failed");
    }
    if (callback)
        callback(code, orgs);
}

void UserNetwork::processLabels(const std::shared_ptr<TCPPacket>& packet, const LabelsCallback& callback)
{
    std::vector<ContactsTeam> labels;
    const Json::Value& entries = packet ? JSONUtils::optObject("labels", packet->body) : Json::Value::nullSingleton();
    if (failed(packet) || !JSONUtils::isJSONArray(entries)) {
        // Without the list its version would mark labels as known that never came.
        if (packet && !packet->isFailure())
            LOG_WARN("get labels answer without a labels list");
        if (callback)
            callback(-1, 0, labels);
        return;
    }
    for (const Json::Value& entry : entries) {
        ContactsTeam label;
        if (UserSerializer::parseLabel(entry, label))
            labels.push_back(std::move(label));
    }
    if (callback)
        callback(1, JSONUtils::optUInt64("ver", packet->body), labels);
}

void UserNetwork::processUserCard(const std::shared_ptr<TCPPacket>& packet, const UserCallback& callback)
{
    if (!callback)
        return;
    std::vector<UserModel> users;
    UserSerializer::parseUserCards(packet, users);
    if (users.empty())
        callback(-1, UserModel());
    else
        callback(1, users.front());
}

void UserNetwork::processUserInfos(const std::shared_ptr<TCPPacket>& packet, const UsersCallback& callback)
{
    std::vector<UserModel> users;
    const bool parsed = UserSerializer::parseUserCards(packet, users);
    if (callback)
        callback(parsed ? 1 : -1, users);
}

void UserNetwork::processStatusResult(const std::shared_ptr<TCPPacket>& packet, const StatusesCallback& callback)
{
    if (!callback)
        return;
    // A failure answer subscribed nobody.
    if (failed(packet)) {
        callback(-1, std::vector<UserStatus>());
        return;
    }
    callback(1, statusesOf(packet->body));
}

// --- Pushes --------------------------------------------------------------------------------

namespace {

void dropped(const TCPPacket& packet, const char* why)
{
    LOG_WARN("user push " << LogMask::text(packet.type) << " dropped, " << LogMask::text(why));
}

} // namespace

void UserNetwork::processRosters(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    const Json::Value& body = packet->body;
    const std::string labelId = JSONUtils::optString("labelId", body);
    std::vector<UserModel> users;
    const Json::Value& rosters = JSONUtils::optObject("rosters", body);
    // A list of another type is no empty list: it must not take the label's contacts.
    if (!rosters.isNull() && !JSONUtils::isJSONArray(rosters)) {
        dropped(*packet, ("rosters is not a list, label " + labelId).c_str());
        return;
    }
    if (JSONUtils::isJSONArray(rosters)) {
        users.reserve(rosters.size());
        for (const Json::Value& entry : rosters) {
            UserModel user;
            if (!UserSerializer::parseRoster(entry, user))
                continue;
            user.teamID = labelId;
            users.push_back(std::move(user));
        }
    }
    m_listener->recvRosters(labelId, JSONUtils::optUInt64("ver", body), users);
}

void UserNetwork::processUserInfosPush(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    std::vector<UserModel> users;
    UserSerializer::parseUserCards(packet, users);
    if (users.empty())
        dropped(*packet, "without a user card");
    else
        m_listener->recvUserInfos(users);
}

void UserNetwork::processUserStatus(bool subscribed, const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    const std::vector<UserStatus> statuses = statusesOf(packet->body);
    if (statuses.empty())
        dropped(*packet, "without a status");
    else
        m_listener->recvStatusSubscribed(subscribed, statuses);
}

void UserNetwork::processLabelChanged(int kind, const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    ContactsTeam label;
    if (UserSerializer::parseLabel(packet->body, label))
        m_listener->recvLabelChanged(kind, label);
    else
        dropped(*packet, "without a label");
}

void UserNetwork::processRosterChanged(int kind, const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    UserModel user;
    if (UserSerializer::parseRoster(packet->body, user))
        m_listener->recvRosterChanged(kind, user);
    else
        dropped(*packet, "without a contact");
}

void UserNetwork::processApplyRosterPush(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    ApplyRosterModel apply;
    if (UserSerializer::parseApplyRoster(packet->body, apply))
        m_listener->recvApplyRoster(apply);
    else
        dropped(*packet, "without an application");
}

void UserNetwork::processApplyRead(const std::shared_ptr<TCPPacket>& packet)
{
    if (!packet || !m_listener)
        return;
    const u64 applyId = UserSerializer::maxApplyId(JSONUtils::optObject("applys", packet->body));
    if (applyId != 0)
        m_listener->recvApplyRead(applyId);
    else
        dropped(*packet, "without an application id");
}

} // namespace user
