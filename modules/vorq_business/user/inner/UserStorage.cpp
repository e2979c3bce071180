#include "UserStorage.h"

#include "MergeByAppPin.h"
#include "SearchedUsers.h"

#include "vorq_business/user/UserModel.h"
#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

namespace user {

namespace {

const char kEscape[] = " escape '\\'";

const std::vector<std::string> kAppPinKey = {"appPin"};

const std::vector<std::string> kUserBriefColumns = {
    "contactType", "appPin", "app", "pin", "realPin", "talloId", "talloAccount", "nickname", "namecard",
    "avatar", "userName", "shopName", "encourage", "maskFlag", "teamID", "lastTimestamp", "lastDownTime"};
const std::vector<std::string> kUserBaseColumns = {"realPin", "talloId", "talloAccount", "nickname",
                                                   "nickname_qp", "avatar", "intro", "userName",
                                                   "shopName", "maskFlag", "lastTimestamp"};
const std::vector<std::string> kUserTeamColumns = {"teamID", "namecard", "namecard_qp"};

const std::string kSearchUsers =
    std::string("select appPin,app,pin,nickname,avatar,namecard,teamID from UserModel where app like ?") + kEscape +
    " and (pin like ?" + kEscape + " or  nickname like ?" + kEscape + " or nickname_qp like ?" + kEscape +
    " or namecard like ?" + kEscape + " or namecard_qp like ?" + kEscape + " or userName like ?" + kEscape +
    " or shopName like ?" + kEscape + ") order by lastTimestamp desc ";

// The columns the users in memory hold, and which of them are NULL.
const std::string kSearchedUserColumns =
    "select rowid,appPin,app,pin,nickname,avatar,namecard,teamID,nickname_qp,namecard_qp,userName,shopName,"
    "lastTimestamp,(app is null)+2*(pin is null)+4*(nickname is null)+8*(nickname_qp is null)"
    "+16*(namecard is null)+32*(namecard_qp is null)+64*(userName is null)+128*(shopName is null)"
    "+256*(lastTimestamp is null) from UserModel";

std::string limitText(int limit)
{
    return limit > 0 ? " limit " + std::to_string(limit) : std::string();
}

// The rows of a kSearchedUserColumns query; false when it failed.
bool readSearchedUsers(const std::shared_ptr<ResultSet>& rs, std::vector<user::SearchedUser>& users)
{
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        user::SearchedUser user;
        user.rowid = rs->optInt64(0);
        user.appPin = rs->optString(1);
        user.app = rs->optString(2);
        user.pin = rs->optString(3);
        user.nickname = rs->optString(4);
        user.avatar = rs->optString(5);
        user.namecard = rs->optString(6);
        user.teamID = rs->optString(7);
        user.nicknameQp = rs->optString(8);
        user.namecardQp = rs->optString(9);
        user.userName = rs->optString(10);
        user.shopName = rs->optString(11);
        user.lastTimestamp = rs->optInt64(12);
        user.nulls = rs->optUInt32(13);
        users.push_back(std::move(user));
    }
    return !rs->hasError();
}

} // namespace

// --- Users ------------------------------------------------------------------------------------

std::shared_ptr<UserModel> UserStorage::userModel(const std::string& appPin)
{
    if (appPin.empty())
        return nullptr;
    return db::queryRow<UserModel>(*this, kUserBriefColumns, "appPin=?", appPin);
}

std::shared_ptr<UserModel> UserStorage::fullUserModel(const std::string& appPin)
{
    if (appPin.empty())
        return nullptr;
    return db::queryRow<UserModel>(*this, {}, "appPin=?", appPin);
}

bool UserStorage::fullUserModelsOf(const std::vector<std::string>& appPins, std::map<std::string, UserModel>& users)
{
    std::vector<std::string> keys;
    keys.reserve(appPins.size());
    for (const std::string& appPin : appPins) {
        if (!appPin.empty())
            keys.push_back(appPin);
    }
    std::vector<UserModel> read;
    if (!db::queryRowsSQL(*this, read,
                          "SELECT u.* FROM json_each(?) CROSS JOIN UserModel AS u ON u.appPin = json_each.value",
                          db::listedTexts(keys)))
        return false;
    for (UserModel& user : read)
        users.emplace(user.appPin, std::move(user));
    return true;
}

u64 UserStorage::namedCardTime(const std::string& appPin)
{
    if (appPin.empty())
        return 0;
    auto rs = db::querySQL(*this, "select lastTimestamp from UserModel where appPin=? and ifnull(nickname,'')<>'';",
                           appPin);
    return rs && rs->moveToNext() ? rs->optUInt64(0) : 0;
}

bool UserStorage::hasUserModel(const std::string& appPin)
{
    return !appPin.empty() && db::countRows<UserModel>(*this, "appPin=?", appPin) > 0;
}

bool UserStorage::teamUsers(const std::string& teamID, std::vector<UserModel>& users)
{
    return !teamID.empty() && db::queryRows(*this, users, {}, "teamID=?", std::string(), std::string(),
                                            std::string(), teamID);
}

bool UserStorage::usersOfApp(const std::string& app, int limit, std::vector<UserModel>& users)
{
    static const std::vector<std::string> columns = {"contactType", "appPin", "app",      "pin",
                                                     "realPin",     "nickname", "namecard", "avatar"};
    return db::queryRows(*this, users, columns, std::string("app like ?") + kEscape, std::string(),
                         " order by teamID desc", limitText(limit), db::endsWithPattern(app));
}

bool UserStorage::searchUsers(const std::string& app, const std::string& key, int limit,
                              const std::string& excludePin, std::vector<UserModel>& users)
{
    if (!syncSearchedUsers())
        return searchStoredUsers(app, key, limit, excludePin, users);
    m_searched->search(app, key, limit, excludePin, users);
    return true;
}

bool UserStorage::syncSearchedUsers()
{
    auto version = db::querySQL(*this, "PRAGMA data_version;");
    if (!version || !version->moveToNext())
        return false;
    const i64 seen = version->optInt64(0);
    if (m_searched->isLoaded() && seen == m_searchedVersion) {
        const std::vector<i64> touched = m_searched->takeChanged();
        std::vector<SearchedUser> found;
        for (i64 rowid : touched) {
            if (!readSearchedUsers(db::querySQL(*this, kSearchedUserColumns + " where rowid=?;", rowid), found)) {
                m_searched->forget();
                return false;
            }
        }
        if (!touched.empty())
            m_searched->refresh(touched, std::move(found));
        return true;
    }
    std::vector<SearchedUser> users;
    if (!readSearchedUsers(db::querySQL(*this, kSearchedUserColumns + ";"), users)) {
        m_searched->forget();
        return false;
    }
    m_searched->load(std::move(users));
    m_searchedVersion = seen;
    return true;
}

bool UserStorage::searchStoredUsers(const std::string& app, const std::string& key, int limit,
                                    const std::string& excludePin, std::vector<UserModel>& users)
{
    const std::string contains = db::containsPattern(key);
    auto rs = db::querySQL(*this, kSearchUsers + limitText(limit), db::endsWithPattern(app), contains, contains,
                           contains, contains, contains, contains, contains);
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        UserModel user;
        user.appPin = rs->optString(0);
        user.app = rs->optString(1);
        user.pin = rs->optString(2);
        if (user.pin == excludePin)
            continue;
        user.nickname = rs->optString(3);
        user.avatar = rs->optString(4);
        user.namecard = rs->optString(5);
        user.teamID = rs->optString(6);
        users.push_back(std::move(user));
    }
    return true;
}

bool UserStorage::teamedUsers(std::vector<UserModel>& users)
{
    static const std::vector<std::string> columns = {
        "contactType", "appPin", "app",         "pin",    "realPin", "nickname", "nickname_qp",
        "namecard",    "namecard_qp", "avatar", "intro",  "flag",    "teamID"};
    return db::queryRows(*this, users, columns, "teamID<>?", std::string(), " order by pin", std::string(),
                         std::string());
}

std::unique_ptr<UserStorage::UserMap> UserStorage::userMap()
{
    auto rs = db::querySQL(*this, "select appPin,app,pin,realPin,nickname,avatar,namecard,teamID from UserModel;");
    if (!rs)
        return nullptr;
    auto users = std::make_unique<UserMap>();
    while (rs->moveToNext()) {
        UserModel user;
        user.appPin = rs->optString(0);
        user.nickname = rs->optString(4);
        user.teamID = rs->optString(7);
        if (user.appPin.empty() || (user.nickname.empty() && user.teamID.empty()) || users->count(user.appPin))
            continue;
        user.app = rs->optString(1);
        user.pin = rs->optString(2);
        user.realPin = rs->optString(3);
        user.avatar = rs->optString(5);
        user.namecard = rs->optString(6);
        users->emplace(user.appPin, std::move(user));
    }
    return users;
}

template <class M> bool UserStorage::saveByAppPin(const std::vector<M>& rows)
{
    if (!isOpen() || rows.empty())
        return false;
    for (const M& row : rows) {
        if (row.appPin.empty())
            return false;
    }
    std::vector<M> merged = mergedByAppPin(rows);
    return executeInTransaction([this, &merged](Database& db) {
        // A batch of first-seen customers: one lookup for all, not a count per row.
        std::unordered_set<std::string> stored;
        if (!storedAppPins(merged, stored))
            return false;
        std::vector<M> inserts;
        std::vector<M> updates;
        for (M& row : merged)
            (stored.count(row.appPin) ? updates : inserts).push_back(std::move(row));
        return (updates.empty() || db::updateRows(db, updates, {}, kAppPinKey, false)) &&
               (inserts.empty() || db::insertRows(db, inserts, false));
    });
}

template <class M> bool UserStorage::storedAppPins(const std::vector<M>& rows, std::unordered_set<std::string>& stored)
{
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const M& row : rows)
        keys.push_back(row.appPin);
    // The list drives the walk of the appPin index.
    auto rs = db::querySQL(*this, "SELECT t.appPin FROM json_each(?) CROSS JOIN " + db::detail::tableNameOf<M>() +
                                      " AS t ON t.appPin = json_each.value",
                           db::listedTexts(keys));
    if (!rs)
        return false;
    while (rs->moveToNext())
        stored.insert(rs->optString(0));
    return !rs->hasError();
}

bool UserStorage::saveUserModel(const UserModel& user)
{
    return !user.appPin.empty() && db::insertRow(*this, user);
}

bool UserStorage::saveUserModels(const std::vector<UserModel>& users)
{
    return saveByAppPin(users);
}

bool UserStorage::updateUserModel(const UserModel& user)
{
    return !user.appPin.empty() && db::updateRow(*this, user, {}, kAppPinKey);
}

bool UserStorage::updateUserBase(const UserModel& user)
{
    return !user.appPin.empty() && db::updateRow(*this, user, kUserBaseColumns, kAppPinKey);
}

bool UserStorage::updateUserBases(const std::vector<UserModel>& users)
{
    return !users.empty() && db::updateRows(*this, users, kUserBaseColumns, kAppPinKey, true);
}

bool UserStorage::updateUserTeam(const UserModel& user)
{
    return !user.appPin.empty() && db::updateRow(*this, user, kUserTeamColumns, kAppPinKey);
}

bool UserStorage::updateUserTeams(const std::vector<UserModel>& users)
{
    return !users.empty() && db::updateRows(*this, users, kUserTeamColumns, kAppPinKey, true);
}

bool UserStorage::updateUserTeamID(const UserModel& user)
{
    return !user.appPin.empty() && db::updateRow(*this, user, {"teamID"}, kAppPinKey);
}

bool UserStorage::updateUserTeamIDs(const std::vector<UserModel>& users)
{
    return !users.empty() && db::updateRows(*this, users, {"teamID"}, kAppPinKey, true);
}

bool UserStorage::updateAvatarDownTime(const UserModel& user)
{
    return !user.appPin.empty() && db::updateRow(*this, user, {"lastDownTime"}, kAppPinKey);
}

bool UserStorage::updateLastTimestamps(const std::vector<UserModel>& users)
{
    return !users.empty() && db::updateRows(*this, users, {"lastTimestamp"}, kAppPinKey, true);
}

bool UserStorage::clearTeamUsers(const std::string& teamID)
{
    return !teamID.empty() && db::updateRow(*this, UserModel(), kUserTeamColumns, "teamID=?", teamID);
}

bool UserStorage::clearAllTeamUsers()
{
    return db::updateRow(*this, UserModel(), kUserTeamColumns, "teamID<>?", std::string());
}

bool UserStorage::deleteUsers(u64 time)
{
    return time != 0 && db::deleteRows<UserModel>(*this, "lastTimestamp>? and lastTimestamp<? and teamID=?", u64(0),
                                                  time, std::string());
}

// --- Presence ----------------------------------------------------------------------------------

std::shared_ptr<UserStatus> UserStorage::userStatus(const std::string& appPin)
{
    if (appPin.empty())
        return nullptr;
    return db::queryRow<UserStatus>(*this, {}, "appPin=?", appPin);
}

u64 UserStorage::statusTime(const std::string& appPin)
{
    if (appPin.empty())
        return 0;
    auto rs = db::querySQL(*this, "select lastTimestamp from UserStatus where appPin=?;", appPin);
    return rs && rs->moveToNext() ? rs->optUInt64(0) : 0;
}

bool UserStorage::userStatuses(int consultingStatus, std::vector<UserStatus>& statuses)
{
    return consultingStatus != 0 && db::queryRows(*this, statuses, {}, "consultingStatus=?", std::string(),
                                                  std::string(), std::string(), consultingStatus);
}

bool UserStorage::hasConsultingStatus(int consultingStatus)
{
    return consultingStatus != 0 &&
           db::queryOrderedRow<UserStatus>(*this, {}, "consultingStatus=?", std::string(), consultingStatus);
}

bool UserStorage::userStatusesOf(const std::vector<std::string>& appPins, std::map<std::string, UserStatus>& statuses)
{
    std::vector<std::string> keys;
    for (const std::string& appPin : appPins) {
        if (!appPin.empty())
            keys.push_back(appPin);
    }
    // The list drives the walk of the appPin index, as the single lookups would.
    std::vector<UserStatus> read;
    if (!db::queryRowsSQL(*this, read,
                          "SELECT s.* FROM json_each(?) CROSS JOIN UserStatus AS s ON s.appPin = json_each.value",
                          db::listedTexts(keys)))
        return false;
    for (UserStatus& status : read)
        statuses.emplace(status.appPin, std::move(status));
    return true;
}

bool UserStorage::saveUserStatus(const UserStatus& status)
{
    return !status.appPin.empty() && db::insertRow(*this, status);
}

bool UserStorage::insertUserStatuses(const std::vector<UserStatus>& statuses)
{
    for (const UserStatus& status : statuses) {
        if (status.appPin.empty())
            return false;
    }
    return !statuses.empty() && db::insertRows(*this, statuses, true);
}

bool UserStorage::saveUserStatuses(const std::vector<UserStatus>& statuses)
{
    return saveByAppPin(statuses);
}

bool UserStorage::updateConsultingStatus(const UserStatus& status)
{
    return !status.appPin.empty() && db::updateRow(*this, status, {"consultingStatus", "activeTime"}, kAppPinKey);
}

bool UserStorage::updateConsultingStatuses(const std::vector<UserStatus>& statuses)
{
    return !statuses.empty() &&
           db::updateRows(*this, statuses, {"consultingStatus", "activeTime"}, kAppPinKey, true);
}

bool UserStorage::updateUserStatuses(const std::vector<UserStatus>& statuses)
{
    return !statuses.empty() &&
           db::updateRows(*this, statuses, {"status", "terminal", "lastTimestamp"}, kAppPinKey, true);
}

bool UserStorage::deleteExpiredStatus(u64 time)
{
    return db::deleteRows<UserStatus>(*this, "consultingStatus=? or activeTime < ?", 0, time);
}

// --- Labels ------------------------------------------------------------------------------------

namespace {

const std::vector<std::string> kTeamKey = {"teamType", "teamID"};
const char kTeamCondition[] = "teamType=? and teamID=?";

} // namespace

bool UserStorage::contactsTeams(int teamType, std::vector<ContactsTeam>& teams)
{
    return db::queryRows(*this, teams, {}, "teamType=?", std::string(), "order by teamID asc", std::string(),
                         teamType);
}

bool UserStorage::unversionedTeams(int teamType, std::vector<ContactsTeam>& teams)
{
    return db::queryRows(*this, teams, {}, "teamType=? and teamVer=?", std::string(), std::string(), std::string(),
                         teamType, 0);
}

std::shared_ptr<ContactsTeam> UserStorage::lastContactsTeam(int teamType)
{
    return db::queryOrderedRow<ContactsTeam>(*this, {}, "teamType=?", "order by seq desc", teamType);
}

std::shared_ptr<ContactsTeam> UserStorage::contactsTeam(const std::string& teamID, int teamType)
{
    if (teamID.empty())
        return nullptr;
    return db::queryRow<ContactsTeam>(*this, {}, kTeamCondition, teamType, teamID);
}

bool UserStorage::hasContactsTeam(const std::string& teamID, int teamType)
{
    return !teamID.empty() && db::countRows<ContactsTeam>(*this, kTeamCondition, teamType, teamID) > 0;
}

int UserStorage::maxTeamSeq()
{
    auto team = db::queryOrderedRow<ContactsTeam>(*this, {"seq"}, "seq > ?", "order by seq desc", 0);
    return team ? team->seq : 0;
}

bool UserStorage::saveContactsTeam(const ContactsTeam& team)
{
    if (team.teamID.empty())
        return false;
    if (db::countRows<ContactsTeam>(*this, kTeamCondition, team.teamType, team.teamID) > 0)
        return updateContactsTeam(team);
    return db::insertRow(*this, team);
}

bool UserStorage::saveContactsTeams(const std::vector<ContactsTeam>& teams)
{
    return !teams.empty() && db::insertRows(*this, teams, true);
}

bool UserStorage::updateContactsTeam(const ContactsTeam& team)
{
    return !team.teamID.empty() && db::updateRow(*this, team, {}, kTeamKey);
}

bool UserStorage::updateContactsTeams(const std::vector<ContactsTeam>& teams)
{
    return !teams.empty() && db::updateRows(*this, teams, {}, kTeamKey, true);
}

bool UserStorage::renameContactsTeam(const std::string& teamName, const std::string& teamID, int teamType)
{
    if (teamName.empty() || teamID.empty())
        return false;
    ContactsTeam team;
    team.teamType = teamType;
    team.teamID = teamID;
    team.teamName = teamName;
    return db::updateRow(*this, team, {"teamName"}, kTeamKey);
}

bool UserStorage::updateTeamVer(u64 teamVer, const std::string& teamID, int teamType)
{
    if (teamID.empty())
        return false;
    ContactsTeam team;
    team.teamType = teamType;
    team.teamID = teamID;
    team.teamVer = teamVer;
    return db::updateRow(*this, team, {"teamVer"}, kTeamKey);
}

bool UserStorage::removeContactsTeams(int teamType)
{
    ContactsTeam team;
    team.teamType = teamType;
    team.removed = 1;
    return db::updateRow(*this, team, {"removed"}, {"teamType"});
}

bool UserStorage::deleteContactsTeam(const std::string& teamID, int teamType)
{
    return !teamID.empty() && db::deleteRows<ContactsTeam>(*this, kTeamCondition, teamType, teamID);
}

bool UserStorage::deleteContactsTeams(const std::vector<ContactsTeam>& teams)
{
    return !teams.empty() && db::deleteRows(*this, teams, kTeamKey, true);
}

bool UserStorage::deleteTeamsOfType(int teamType)
{
    return db::deleteRows<ContactsTeam>(*this, "teamType=?", teamType);
}

// --- Organisation ------------------------------------------------------------------------------

namespace {

const int kOrgGroup = 1;
const int kOrgMember = 10;

// A member without a stored presence reads 6 and is ordered with the unknown ones.
const char kOrgMembers[] =
    "select om.parentID, om.orgPin, om.orgName, ifnull(um.status, 6) as memberStatus from OrgModel om"
    " left join UserStatus um on om.appPin = um.appPin where om.orgKind = ? order by memberStatus, om.orgPin;";

const std::string kSearchOrgUsers =
    std::string("select om.orgPin, om.parentID, om.orgName, um.nickname, um.namecard from OrgModel om left join "
                " UserModel um on om.appPin = um.appPin  where om.orgKind = ? and (om.orgPin like ?") +
    kEscape + " or om.orgName like ?" + kEscape + " or um.nickname like ?" + kEscape +
    " or um.nickname_qp like ?" + kEscape + " or um.namecard like ?" + kEscape + " or um.namecard_qp like ?" +
    kEscape + ") group by om.orgPin order by om.orgPin ";

OrgModel memberRecord()
{
    OrgModel member;
    member.orgKind = kOrgMember;
    return member;
}

} // namespace

bool UserStorage::orgGroups(std::vector<OrgModel>& groups)
{
    return db::queryRows(*this, groups, {}, "orgKind=?", std::string(), std::string(), std::string(), kOrgGroup);
}

bool UserStorage::allOrgUsers(const std::string& excludePin, std::vector<OrgModel>& members)
{
    auto rs = db::querySQL(*this, "select DISTINCT orgPin, orgName from OrgModel where orgKind = ? order by orgPin asc;",
                           kOrgMember);
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        OrgModel member = memberRecord();
        member.orgPin = rs->optString(0);
        if (!excludePin.empty() && member.orgPin == excludePin)
            continue;
        member.orgName = rs->optString(1);
        members.push_back(std::move(member));
    }
    return true;
}

bool UserStorage::orgMembers(int statusMode, const std::string& excludePin, std::vector<OrgModel>& orgs)
{
    auto rs = db::querySQL(*this, kOrgMembers, kOrgMember);
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        OrgModel member = memberRecord();
        member.parentID = rs->optString(0);
        member.orgPin = rs->optString(1);
        if (!excludePin.empty() && member.orgPin == excludePin)
            continue;
        member.orgName = rs->optString(2);
        member.status = statusMode == kStatusUnknown ? kStatusUnknown : rs->optInt32(3);
        orgs.push_back(std::move(member));
    }
    return true;
}

bool UserStorage::orgTree(int statusMode, const std::string& excludePin, std::vector<OrgModel>& orgs)
{
    return orgGroups(orgs) && orgMembers(statusMode, excludePin, orgs);
}

bool UserStorage::searchOrgTree(const std::string& key, int limit, int statusMode, const std::string& excludePin,
                                std::vector<OrgModel>& orgs)
{
    return db::queryRows(*this, orgs, {}, std::string("orgKind=? and (orgName like ?") + kEscape + ")",
                         std::string(), std::string(), limitText(limit), kOrgGroup,
                         db::containsPattern(key)) &&
           orgMembers(statusMode, excludePin, orgs);
}

bool UserStorage::searchOrgUsers(const std::string& key, int limit, const std::string& excludePin,
                                 std::vector<OrgModel>& members)
{
    if (key.empty())
        return false;
    const std::string contains = db::containsPattern(key);
    auto rs = db::querySQL(*this, kSearchOrgUsers + limitText(limit), kOrgMember, contains, contains, contains,
                           contains, contains, contains);
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        OrgModel member = memberRecord();
        member.orgPin = rs->optString(0);
        if (member.orgPin == excludePin)
            continue;
        member.parentID = rs->optString(1);
        member.orgName = rs->optString(2);
        const std::string nickname = rs->optString(3);
        const std::string namecard = rs->optString(4);
        if (!namecard.empty())
            member.orgName = namecard;
        else if (!nickname.empty())
            member.orgName = nickname;
        members.push_back(std::move(member));
    }
    return true;
}

bool UserStorage::replaceOrgs(const std::vector<OrgModel>& orgs)
{
    if (!isOpen())
        return false;
    return executeInTransaction([&orgs](Database& db) {
        return db::deleteAllRows<OrgModel>(db) && db::insertRows(db, orgs, false);
    });
}

// --- Friend applications ---------------------------------------------------------------------

bool UserStorage::applyRosters(std::vector<ApplyRosterModel>& applies)
{
    return db::queryRows(*this, applies, {}, std::string(), std::string(), "order by applyID desc", std::string());
}

bool UserStorage::unreadApplyRosters(std::vector<ApplyRosterModel>& applies)
{
    return db::queryRows(*this, applies, {}, "applyType=? and isRead=?", std::string(), "order by applyID desc",
                         std::string(), 2, 0);
}

std::shared_ptr<ApplyRosterModel> UserStorage::applyRoster(u64 applyID)
{
    if (applyID == 0)
        return nullptr;
    return db::queryRow<ApplyRosterModel>(*this, {}, "applyID=?", applyID);
}

bool UserStorage::saveApplyRoster(const ApplyRosterModel& apply)
{
    return !apply.appPin.empty() && db::insertRow(*this, apply);
}

bool UserStorage::saveApplyRosters(const std::vector<ApplyRosterModel>& applies)
{
    return !applies.empty() && db::insertRows(*this, applies, true);
}

bool UserStorage::updateApplyStatus(const ApplyRosterModel& apply)
{
    // By its own id: an applicant's earlier applications keep their status.
    return apply.applyID != 0 && db::updateRow(*this, apply, {"status"}, {"applyID"});
}

bool UserStorage::markApplyRostersRead(u64 applyID)
{
    if (applyID == 0)
        return false;
    ApplyRosterModel read;
    read.isRead = 1;
    return db::updateRow(*this, read, {"isRead"}, " applyID <= ? and isRead=?", applyID, 0);
}

bool UserStorage::deleteApplyRosters()
{
    return db::deleteAllRows<ApplyRosterModel>(*this);
}

// --- Application information ---------------------------------------------------------------------

std::shared_ptr<AppInfoModel> UserStorage::appInfo(int type, const std::string& appID)
{
    if (appID.empty())
        return nullptr;
    return db::queryRow<AppInfoModel>(*this, {}, "type=? and appID=?", type, appID);
}

bool UserStorage::saveAppInfos(const std::vector<AppInfoModel>& infos)
{
    return !infos.empty() && db::insertRows(*this, infos, true);
}

bool UserStorage::deleteAppInfos()
{
    return db::deleteAllRows<AppInfoModel>(*this);
}

bool UserStorage::deleteAppInfo(int type, const std::string& appID)
{
    return !appID.empty() && db::deleteRows<AppInfoModel>(*this, "type=? and appID=?", type, appID);
}

bool UserStorage::updateAppInfoDownTime(const AppInfoModel& info)
{
    return !info.appID.empty() &&
           db::updateRow(*this, info, {"downTimestamp"}, "type=? and appID=?", info.type, info.appID);
}

// --- Key-value entries -----------------------------------------------------------------------------

i64 UserStorage::int64Value(const std::string& key)
{
    return intValue(key, 0);
}

bool UserStorage::setInt64Value(const std::string& key, i64 value)
{
    return setIntValue(key, value);
}

std::string UserStorage::textValue(const std::string& key)
{
    return stringValue(key);
}

} // namespace user
