/*
 * Turns JSON about users, contact labels, presence, contact requests, organisation trees and
 * applications into the module's models. The parsers keep no state between calls: they append to
 * the caller's vector or fill the caller's model. List parsers report failure only when the
 * container has the wrong shape, while unusable cards and requests are skipped one by one.
 * Contacts are keyed by appPin, built from pin and application, which is what the storage looks
 * them up by.
 */
#include "UserSerializer.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_network/TCPPacket.h"

#include <algorithm>

namespace user {

namespace {

// Far deeper than any real organisation; a tree beyond it is cut, not followed.
const int kMaxOrgDepth = 64;

// The pin goes first and the colon separates: "ann" and "shop" give "ann:shop". Both arguments are
// strings, so swapping them compiles and yields a key that matches nothing.
std::string appPinOf(const std::string& pin, const std::string& app)
{
    return TextUtils::mergeString(pin, app, ":");
}

} // namespace

// An empty array is a success that adds nothing; false means there was no packet or its body was
// not an array.
bool UserSerializer::parseUserCards(const std::shared_ptr<TCPPacket>& packet, std::vector<UserModel>& users)
{
    if (!packet || !JSONUtils::isJSONArray(packet->body))
        return false;
    for (const Json::Value& card : packet->body) {
        if (!JSONUtils::isJSONObject(card))
            continue;
        UserModel user;
        user.app = JSONUtils::optString("app", card);
        // The pin is kept twice: "Ann" stays as written in realPin, while pin and the key use
        // "ann", so spellings that differ in case meet in one contact.
        user.realPin = JSONUtils::optString("pin", card);
        user.pin = JSONUtils::optLowerString("pin", card);
        user.appPin = appPinOf(user.pin, user.app);
        if (user.appPin.empty())
            continue;
        user.talloId = JSONUtils::optString("talloId", card);
        user.talloAccount = JSONUtils::optString("talloAccount", card);
        user.nickname = JSONUtils::optString("nickname", card);
        user.nickname_qp = TextUtils::pinyinWithString(user.nickname);
        user.avatar = JSONUtils::optString("avatar", card);
        user.intro = JSONUtils::optString("signature", card);
        user.plusFlag = JSONUtils::optInt("plus", card);
        user.encourage = static_cast<u64>(JSONUtils::optInt64("encourage", card));
        // The customer block is optional; without it userName and shopName keep the model's
        // defaults.
        const Json::Value& customer = JSONUtils::optObject("bCustomerInfo", card);
        if (JSONUtils::isJSONObject(customer)) {
            user.userName = JSONUtils::optString("pin", customer);
            user.shopName = JSONUtils::optString("shopName", customer);
        }
        if (JSONUtils::optBool("pinNeedDesen", card))
            user.maskFlag = 1;
        users.push_back(std::move(user));
    }
    return true;
}

// Both app and pin are required, but the label id may be empty. The label, app and pin are written
// before the check, so after false the model is partly filled and should be dropped.
bool UserSerializer::parseRoster(const Json::Value& entry, UserModel& user)
{
    user.teamID = JSONUtils::optString("labelId", entry);
    user.app = JSONUtils::optString("app", entry);
    user.pin = JSONUtils::optLowerString("pin", entry);
    if (user.app.empty() || user.pin.empty())
        return false;
    user.appPin = appPinOf(user.pin, user.app);
    user.namecard = JSONUtils::optString("note", entry);
    user.namecard_qp = TextUtils::pinyinWithString(user.namecard);
    return true;
}

bool UserSerializer::parseLabel(const Json::Value& entry, ContactsTeam& label)
{
    // The same value as kLabelTeams, under which the processor looks up labels and their versions.
    label.teamType = 1;
    label.teamID = JSONUtils::optString("labelId", entry);
    if (label.teamID.empty())
        return false;
    label.teamName = JSONUtils::optString("name", entry);
    label.seq = JSONUtils::optInt("seq", entry);
    label.sttr = JSONUtils::optInt("attr", entry);
    label.teamVer = JSONUtils::optUInt64("ver", entry);
    return true;
}

// Here the pin arrives under "uid". An entry without a key is dropped silently, as there is no
// return value.
void UserSerializer::parseUserStatus(const Json::Value& entry, std::vector<UserStatus>& statuses)
{
    UserStatus status;
    status.app = JSONUtils::optString("app", entry);
    status.pin = JSONUtils::optLowerString("uid", entry);
    status.appPin = appPinOf(status.pin, status.app);
    if (status.appPin.empty())
        return;
    status.status = statusFromCode(JSONUtils::optInt("inf", entry));
    status.terminal = terminalFromCode(JSONUtils::optInt("ct", entry));
    statuses.push_back(std::move(status));
}

bool UserSerializer::parseApplyRoster(const Json::Value& entry, ApplyRosterModel& apply)
{
    if (!JSONUtils::isJSONObject(entry))
        return false;
    // Anything other than 1 becomes 2, so the model holds no third type.
    apply.applyType = JSONUtils::optInt("applyType", entry) == 1 ? 1 : 2;
    apply.applyID = JSONUtils::optUInt64("id", entry);
    apply.app = JSONUtils::optString("app", entry);
    apply.pin = JSONUtils::optString("pin", entry);
    apply.appPin = appPinOf(apply.pin, apply.app);
    if (apply.appPin.empty())
        return false;
    apply.intro = JSONUtils::optString("info", entry);
    if (JSONUtils::optInt("flag", entry) == 1)
        apply.isRead = 1;
    const int status = JSONUtils::optInt("status", entry);
    // Shifted up by one: 0 to 3 become 1 to 4. A code outside that range leaves the model's own
    // default in place.
    if (status >= 0 && status <= 3)
        apply.status = status + 1;
    apply.timestamp = JSONUtils::optUInt64("timestamp", entry);
    return true;
}

bool UserSerializer::parseApplyRosters(const Json::Value& entries, std::vector<ApplyRosterModel>& applies)
{
    if (!JSONUtils::isJSONArray(entries))
        return false;
    for (const Json::Value& entry : entries) {
        ApplyRosterModel apply;
        if (parseApplyRoster(entry, apply))
            applies.push_back(std::move(apply));
    }
    return true;
}

// Looks at every entry, including those parseApplyRoster would reject, so a bad entry's id still
// counts. Ids 7, 12 and 9 give 12; an empty list or a value that is not an array gives 0.
u64 UserSerializer::maxApplyId(const Json::Value& entries)
{
    u64 largest = 0;
    if (!JSONUtils::isJSONArray(entries))
        return largest;
    for (const Json::Value& entry : entries)
        largest = std::max(largest, JSONUtils::optUInt64("id", entry));
    return largest;
}

// The body is only a container and yields no entry itself; its top groups hang under parentId.
bool UserSerializer::parseOrgs(const Json::Value& body, const std::string& parentId, const std::string& app,
                               std::vector<OrgModel>& orgs)
{
    const Json::Value& groups = JSONUtils::optObject("group", body);
    if (!JSONUtils::isJSONObject(body) || !JSONUtils::isJSONArray(groups))
        return false;
    for (const Json::Value& group : groups)
        parseOrgGroup(group, parentId, app, orgs);
    return true;
}

// Flattens the tree depth first: a group, then its members, then its subgroups. The hierarchy
// survives only through parentID, and a parent always precedes its children in the list.
void UserSerializer::parseOrgGroup(const Json::Value& node, const std::string& parentId, const std::string& app,
                                   std::vector<OrgModel>& orgs, int depth)
{
    // Checked before anything is added, so a group at depth 64 is left out together with all below
    // it.
    if (depth >= kMaxOrgDepth) {
        LOG_WARN("organisation deeper than " << kMaxOrgDepth << " levels, the rest is left out");
        return;
    }
    // A missing "open" counts as open. A closed group returns before it is added, which also drops
    // its members and subgroups.
    if (JSONUtils::hasKey("open", node) && !JSONUtils::optBool("open", node))
        return;
    OrgModel group;
    group.orgKind = 1;
    group.parentID = parentId;
    group.orgName = JSONUtils::optString("groupname", node);
    group.groupID = static_cast<u64>(JSONUtils::optInt64("groupid", node));
    // The numeric id as text links the tree: group 42 gets orgPin "42", and its members and
    // subgroups carry "42" as parentID.
    group.orgPin = TextUtils::toString(group.groupID);
    // Copied, not moved, because the group's id and orgPin are still needed for its members and
    // children.
    orgs.push_back(group);

    auto addMember = [&](const Json::Value& entry) {
        OrgModel member;
        member.orgKind = 10;
        member.parentID = group.orgPin;
        member.orgPin = JSONUtils::optLowerString("pin", entry);
        member.appID = app;
        member.appPin = appPinOf(member.orgPin, member.appID);
        member.orgName = JSONUtils::optString("nickname", entry);
        member.groupID = group.groupID;
        orgs.push_back(std::move(member));
    };
    const Json::Value& users = JSONUtils::optObject("users", node);
    // Accepts both a list of members and a single bare object; the subgroups below are handled the
    // same way.
    if (JSONUtils::isJSONArray(users)) {
        for (const Json::Value& entry : users)
            addMember(entry);
    } else if (JSONUtils::isJSONObject(users)) {
        addMember(users);
    }

    const Json::Value& children = JSONUtils::optObject("group", node);
    if (JSONUtils::isJSONArray(children)) {
        for (const Json::Value& child : children)
            parseOrgGroup(child, group.orgPin, app, orgs, depth + 1);
    } else if (JSONUtils::isJSONObject(children)) {
        parseOrgGroup(children, group.orgPin, app, orgs, depth + 1);
    }
}

// Returns 1 on success, even for an empty list, and -1 when the answer or its data has the wrong
// shape. Entries are added without checking their fields.
int UserSerializer::parseAppInfos(const Json::Value& answer, std::vector<AppInfoModel>& infos)
{
    const Json::Value& data = JSONUtils::optObject("data", answer);
    if (!JSONUtils::isJSONObject(answer) || !JSONUtils::isJSONArray(data))
        return -1;
    for (const Json::Value& entry : data) {
        AppInfoModel info;
        info.type = 1;
        info.appID = JSONUtils::optString("customerAppId", entry);
        info.bizName = JSONUtils::optString("bizName", entry);
        info.url = JSONUtils::optString("icon", entry);
        infos.push_back(std::move(info));
    }
    return 1;
}

// Several codes share a result: 1 and 2 both give 1. Codes not listed, such as 4 or 5, give
// kStatusUnknown.
int UserSerializer::statusFromCode(int code)
{
    switch (code) {
    case 1:
    case 2:
        return 1;
    case 3:
        return 3;
    case 6:
        return 4;
    default:
        return kStatusUnknown;
    }
}

// The numbers are reassigned, not passed through: 1 becomes 2 and 4 becomes 1. Code 7 is not
// listed and falls to 0 like any unknown code.
int UserSerializer::terminalFromCode(int code)
{
    switch (code) {
    case 1:
        return 2;
    case 2:
    case 3:
        return 3;
    case 4:
        return 1;
    case 5:
        return 4;
    case 6:
    case 8:
        return 6;
    case 9:
        return 7;
    default:
        return 0;
    }
}

} // namespace user
