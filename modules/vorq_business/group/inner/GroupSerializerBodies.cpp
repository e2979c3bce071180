/*
 * Fills the JSON request bodies of the group protocol and edits local group records to match,
 * keeping no state between calls. The writers check what they need, then put the members into a
 * body that may already hold others; after a false result the request is not ready to send. Member
 * lists for creating, removing and muting go through groupMembersToJSON and memberUidToJSON, which
 * drop members without a pin. modifyGroupBody and applyModifiedFields walk the same table of text
 * fields, so a bit selects the same field in the request and in the local record.
 */
#include "GroupSerializer.h"
#include "vorq_business/group/inner/GroupKinds.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_network/TCPPacket.h"

namespace group {

namespace {

// The text fields a change names by its bits, in the order a body writes them; a
// field without a key is kept locally only.
struct TextField
{
    // Tested with & against modifyFiled, so an entry must hold one bit; with two, either of them
    // would select the field.
    int bit;
    // Null makes modifyGroupBody pass the field over, while applyModifiedFields still copies it.
    const char* key;
    // A pointer to member lets one loop reach whichever text the entry names. It fits std::string
    // fields only, which is why canSearch, a number, is handled apart from the table.
    std::string GroupModel::*member;
};
// The name is not listed because it needs more than a copy: an empty one is refused in a request,
// and its pinyin must follow it in the record. Example: modifyFiled 0xC0 is 0x40 + 0x80 and
// selects intro and notice.
const TextField kTextFields[] = {
    {GroupSerializer::FieldIntro, "intro", &GroupModel::intro},
    {GroupSerializer::FieldNotice, "notice", &GroupModel::notice},
    {GroupSerializer::FieldAutoReply, "autoReply", &GroupModel::autoReply},
    {GroupSerializer::FieldSCode, "sCode", &GroupModel::sCode},
    {GroupSerializer::FieldAvatar, "avatar", &GroupModel::avatar},
    {GroupSerializer::FieldApprovalRule, nullptr, &GroupModel::approvalRule},
};

// A body the writers may fill: a new (null) one or an object.
bool writable(const Json::Value& body)
{
    // JsonCpp allows access by member name only on a null or an object value; a body that is
    // already an array or a text has to be refused before the first put.
    return body.isNull() || body.isObject();
}

bool writable(const std::shared_ptr<TCPPacket>& packet)
{
    // The pointer is tested first, so a null packet is refused without being dereferenced.
    return packet && writable(packet->body);
}

// The members with a pin, as groupMembersToJSON writes them; null when there are none.
Json::Value membersArray(const std::vector<GroupMember>& members)
{
    Json::Value array;
    // The result is not needed: for an empty list, or one where nobody has a pin, the array stays
    // null, and JsonCpp's empty() is true for null.
    GroupSerializer::groupMembersToJSON(members, array);
    return array;
}

} // namespace

// A group still to be created has no pin, so its "gid" is left out like other empty texts. The
// body is not checked here: the caller must pass a null or an object, as createGroupBody does.
// autoReply and avatar are not part of this form.
bool GroupSerializer::groupModelToJSON(const GroupModel& group, Json::Value& body)
{
    JSONUtils::put("gid", group.pin, body);
    JSONUtils::put("name", group.nickname, body);
    JSONUtils::put("intro", group.intro, body);
    JSONUtils::put("notice", group.notice, body);
    JSONUtils::put("approvalRule", group.approvalRule, body);
    // The pin decides whether there is an owner at all; an owner app without a pin would name
    // nobody, so it is not sent alone.
    if (!group.ownerPin.empty()) {
        Json::Value owner;
        JSONUtils::put("app", group.ownerApp, owner);
        JSONUtils::put("pin", group.ownerPin, owner);
        JSONUtils::put("owner", owner, body);
    }
    JSONUtils::put("sCode", group.sCode, body);
    JSONUtils::put("canSearch", group.canSearch, body);
    return true;
}

bool GroupSerializer::groupMembersToJSON(const std::vector<GroupMember>& members, Json::Value& array)
{
    // An array that already has entries is accepted and keeps them; the members are appended
    // behind.
    if (members.empty() || !(array.isNull() || array.isArray()))
        return false;
    for (const GroupMember& member : members) {
        Json::Value entry;
        if (memberUidToJSON(member, entry))
            array.append(entry);
    }
    // True does not promise that an entry was added: two members without a pin also end here, with
    // the array still null. Callers that need a named member must test the array, as
    // memberDeleteBody does.
    return true;
}

bool GroupSerializer::memberUidToJSON(const GroupMember& member, Json::Value& uid)
{
    // The pin is what identifies the member, so the entry is refused without it; app and nickname
    // may be empty.
    if (member.pin.empty() || !writable(uid))
        return false;
    JSONUtils::put("app", member.app, uid);
    JSONUtils::put("pin", member.pin, uid);
    JSONUtils::put("nickName", member.nickname, uid);
    return true;
}

bool GroupSerializer::createGroupBody(const GroupModel& group, const std::vector<GroupMember>& invitees,
                                      const std::string& nickName, const std::shared_ptr<TCPPacket>& packet)
{
    if (!writable(packet))
        return false;
    Json::Value& body = packet->body;
    // groupModelToJSON has no refusal of its own, so its result can be ignored once the packet is
    // known to be writable.
    groupModelToJSON(group, body);
    JSONUtils::put("nickName", nickName, body);
    // Only the creation bit is set, although name, intro and the others travel in the same body;
    // the field bits are for changes.
    JSONUtils::put("modifyFiled", int(FieldNewGroup), body);
    JSONUtils::put("invitees", membersArray(invitees), body);
    return true;
}

bool GroupSerializer::modifyGroupBody(const std::shared_ptr<GroupModel>& group, int modifyFiled,
                                      const std::string& nickName, const std::shared_ptr<TCPPacket>& packet)
{
    if (!group || group->pin.empty() || !writable(packet))
        return false;
    Json::Value& body = packet->body;
    JSONUtils::put("gid", group->pin, body);
    JSONUtils::put("nickName", nickName, body);
    JSONUtils::put("modifyFiled", modifyFiled, body);
    if (modifyFiled & FieldName) {
        // This refusal comes after gid, nickName and modifyFiled were written, so the packet is
        // partly filled when false is returned and must not be sent on the strength of its
        // content.
        if (group->nickname.empty())
            return false;
        JSONUtils::put("name", group->nickname, body);
    }
    // A field the change cleared goes as an empty text: left out, the server would
    // keep the old value while the store has none.
    for (const TextField& field : kTextFields) {
        // Example: modifyFiled 0x840 is 0x800 + 0x40; intro is written, while the approval rule is
        // passed over because its key is null.
        if (field.key && (modifyFiled & field.bit))
            body[field.key] = (*group).*field.member;
    }
    if (modifyFiled & FieldCanSearch)
        JSONUtils::put("canSearch", group->canSearch, body);
    return true;
}

bool GroupSerializer::adminSetBody(const GroupModel& group, const GroupMember& member, const std::string& nickName,
                                   int action, const std::shared_ptr<TCPPacket>& packet)
{
    // Codes other than 1, 2 and 3 give an empty text, and the check below uses that to refuse them
    // before the body is touched.
    const std::string actionText = stringWithAdminAction(action);
    if (member.pin.empty() || !writable(packet) || actionText.empty())
        return false;
    Json::Value& body = packet->body;
    JSONUtils::put("nickName", nickName, body);
    JSONUtils::put("gid", group.pin, body);
    JSONUtils::put("action", actionText, body);
    Json::Value uid;
    // This holds whenever it is reached, since the pin was checked above and uid starts as null.
    if (memberUidToJSON(member, uid))
        JSONUtils::put("uid", uid, body);
    return true;
}

bool GroupSerializer::inviteBody(const std::vector<GroupMember>& invitees, const GroupModel& group,
                                 const std::string& nickName, Json::Value& body)
{
    if (group.pin.empty() || invitees.empty() || !writable(body))
        return false;
    JSONUtils::put("gid", group.pin, body);
    JSONUtils::put("nickName", nickName, body);
    Json::Value array(Json::arrayValue);
    for (const GroupMember& invitee : invitees) {
        Json::Value entry;
        // Example: an invitee with app "a" and pin "p" goes into a sale group as kCustomerApp with
        // "originalApp" "a" and pin "p"; into another group as app "a" and pin "p", without
        // "originalApp".
        if (group.groupType == kSaleGroup) {
            JSONUtils::put("app", kCustomerApp, entry);
            JSONUtils::put("originalApp", invitee.app, entry);
        } else {
            JSONUtils::put("app", invitee.app, entry);
        }
        JSONUtils::put("pin", invitee.pin, entry);
        JSONUtils::put("nickName", invitee.nickname, entry);
        array.append(entry);
    }
    JSONUtils::put("invitees", array, body);
    return true;
}

bool GroupSerializer::memberDeleteBody(const GroupModel& group, const std::vector<GroupMember>& members,
                                       const std::string& nickName, const std::shared_ptr<TCPPacket>& packet)
{
    if (group.pin.empty() || !writable(packet))
        return false;
    // A removal that names nobody must not reach the server.
    const Json::Value array = membersArray(members);
    // The array is built and tested before the first put, so a refused removal leaves the packet
    // as it was. A null array counts as empty here.
    if (array.empty())
        return false;
    Json::Value& body = packet->body;
    JSONUtils::put("nickName", nickName, body);
    JSONUtils::put("gid", group.pin, body);
    JSONUtils::put("members", array, body);
    return true;
}

bool GroupSerializer::groupIdBody(const std::string& gid, const std::string& nickName,
                                  const std::shared_ptr<TCPPacket>& packet)
{
    if (gid.empty() || !writable(packet))
        return false;
    JSONUtils::put("nickName", nickName, packet->body);
    JSONUtils::put("gid", gid, packet->body);
    return true;
}

bool GroupSerializer::groupInBody(const std::string& gid, const std::string& sCode, const std::string& nickName,
                                  const std::string& source, Json::Value& body)
{
    // The body is passed directly, not inside a packet, so the JSON overload of writable does the
    // check.
    if (gid.empty() || !writable(body))
        return false;
    JSONUtils::put("gid", gid, body);
    JSONUtils::put("nickName", nickName, body);
    JSONUtils::put("sCode", sCode, body);
    JSONUtils::put("source", source, body);
    return true;
}

bool GroupSerializer::groupGetBody(int type, const Json::Value& gids, const std::shared_ptr<TCPPacket>& packet)
{
    if (!writable(packet))
        return false;
    // The packet is the only thing checked; type and gids go out as the caller built them.
    JSONUtils::put("type", type, packet->body);
    JSONUtils::put("gids", gids, packet->body);
    return true;
}

bool GroupSerializer::rosterGetBody(const std::string& gid, u64 ver, const std::shared_ptr<TCPPacket>& packet)
{
    if (gid.empty() || !writable(packet))
        return false;
    JSONUtils::put("ver", ver, packet->body);
    JSONUtils::put("gid", gid, packet->body);
    return true;
}

bool GroupSerializer::groupLabelsBody(const std::vector<GroupTeam>& teams, const std::shared_ptr<TCPPacket>& packet)
{
    if (teams.empty() || !writable(packet))
        return false;
    Json::Value labels;
    for (const GroupTeam& team : teams) {
        Json::Value label;
        // put tells whether the id was written; a team without one adds no empty object to the
        // list.
        if (JSONUtils::put("labelId", team.teamID, label))
            labels.append(label);
    }
    JSONUtils::put("labels", labels, packet->body);
    return true;
}

bool GroupSerializer::bannedPostBody(const std::shared_ptr<GroupModel>& group, int operation,
                                     const std::vector<GroupMember>& members, const std::shared_ptr<TCPPacket>& packet)
{
    if (!group || group->pin.empty() || operation == 0 || !writable(packet))
        return false;
    const Json::Value array = membersArray(members);
    // Muting or freeing members needs at least one that can be named.
    const bool forMembers = operation == 2 || operation == 4;
    // Example: operation 2 with one member who has no pin gives a null array and is refused;
    // operation 1 with the same list goes on, since it concerns the whole group.
    if (forMembers && array.empty())
        return false;
    Json::Value& body = packet->body;
    JSONUtils::put("gid", group->pin, body);
    JSONUtils::put("operation", operation, body);
    JSONUtils::put("members", array, body);
    return true;
}

bool GroupSerializer::memberAliasBody(const std::shared_ptr<GroupModel>& group, const GroupMember& member,
                                      const std::shared_ptr<TCPPacket>& packet)
{
    Json::Value uid;
    // The uid is built as part of the check, so a member without a pin is refused while the body
    // is still untouched.
    if (!group || !writable(packet) || !memberUidToJSON(member, uid))
        return false;
    Json::Value& body = packet->body;
    JSONUtils::put("gid", group->pin, body);
    JSONUtils::put("modifyFiled", 1, body);
    // A cleared alias goes as an empty text, so that the server clears it too.
    body["alias"] = member.nickname;
    JSONUtils::put("uid", uid, body);
    return true;
}

// --- Edits of a group record ---------------------------------------------------------------

GroupModel GroupSerializer::newGroupModel(int groupType, const std::string& name, const std::string& intro,
                                          const std::string& notice, const std::string& sCode)
{
    GroupModel group;
    group.groupType = groupType;
    group.nickname = name;
    // The pinyin must be derived again wherever the name is set: GroupStorage::searchGroups
    // matches this column as well as the name.
    group.nickname_qp = TextUtils::pinyinWithString(name);
    group.intro = intro;
    group.notice = notice;
    group.sCode = sCode;
    group.canSearch = 1;
    return group;
}

void GroupSerializer::updateGroupModel(const std::shared_ptr<GroupModel>& group, const std::string& name,
                                       const std::string& intro, const std::string& notice,
                                       const std::string& autoReply, const std::string& sCode, int canSearch,
                                       const std::string& approvalRule)
{
    // A null group is ignored without a sign to the caller; applyModifiedFields reports it.
    if (!group)
        return;
    // The texts are overwritten even when empty, so the caller passes the current value for what
    // should stay. The avatar is not among them; applyModifiedFields copies it by its bit.
    group->nickname = name;
    group->nickname_qp = TextUtils::pinyinWithString(name);
    group->intro = intro;
    group->notice = notice;
    group->autoReply = autoReply;
    group->sCode = sCode;
    group->canSearch = canSearch;
    group->approvalRule = approvalRule;
}

// The local half of a change: the modifyFiled used for modifyGroupBody picks the same fields here.
// Bits that belong to no known field change nothing, and the result is still true.
bool GroupSerializer::applyModifiedFields(const std::shared_ptr<GroupModel>& group, const GroupModel& changes,
                                          int modifyFiled)
{
    if (!group)
        return false;
    if (modifyFiled & FieldName) {
        group->nickname = changes.nickname;
        group->nickname_qp = TextUtils::pinyinWithString(changes.nickname);
    }
    for (const TextField& field : kTextFields) {
        // The key plays no part here, so the approval rule is copied although requests leave it
        // out. An empty text in changes clears the field.
        if (modifyFiled & field.bit)
            (*group).*field.member = changes.*field.member;
    }
    if (modifyFiled & FieldCanSearch)
        group->canSearch = changes.canSearch;
    return true;
}

} // namespace group
