#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct AppInfoModel;
struct ApplyRosterModel;
struct ContactsTeam;
struct OrgModel;
struct UserModel;
struct UserStatus;

namespace user {

class SearchedUsers;

// contacts.db of one user: cards and contacts, labels, presence, the organisation
// tree, friend applications, application information and key-value entries. Used on
// the "contacts" queue only; takes no lock and writes no log line of its own.
// While closed, and for an empty required key, every operation answers false, 0,
// null or leaves the caller's list alone; lists are appended to. Writes answer whether
// their statements ran; a list is written in one transaction and an empty one answers
// false. A user and a presence are stored once per appPin: a batch merges its
// duplicates (the later one wins) and updates what is stored already. LIKE keys
// match literally.
class VORQ_CORE_EXPORT UserStorage : private CoreStore
{
public:
    using UserMap = std::map<std::string, UserModel>;

    UserStorage();
    ~UserStorage() override;

    // --- Opening -------------------------------------------------------------------------
    // userFolder/"contacts/database"/"contacts.db", keyed by the pin. The open folder
    // again answers true at once. A folder that cannot be had closes the previous
    // user's file, so that nothing of the next user lands in it.
    bool openDatabaseWithPath(const std::string& userFolder, const std::string& pin);
    // Three attempts 100 ms apart; only a damaged file is moved aside and built anew.
    bool openDatabase(const std::string& folder, const std::string& key);
    // Writes kept in order while another process holds the file.
    using Database::setWriteQueue;
    using Database::writeInOrder;
    bool isOpen() const;
    bool close();
    bool createTables() override;
    bool createUserTable();
    bool createTeamTable();
    bool createStatusTable();
    bool createOrgTable();
    bool createApplyRosterTable();
    bool createAppInfoTable();
    // Runs the work in one transaction: its writes stay only when it answers true.
    bool transact(const std::function<bool()>& work);

    // --- Users -----------------------------------------------------------------------------
    // The card's 17 columns of display and bookkeeping.
    std::shared_ptr<UserModel> userModel(const std::string& appPin);
    std::shared_ptr<UserModel> fullUserModel(const std::string& appPin);
    // The stored cards (every column) of the appPins, by appPin, by one statement; false
    // when the read failed.
    bool fullUserModelsOf(const std::vector<std::string>& appPins, std::map<std::string, UserModel>& users);
    // When the card was stored; 0 when there is none or it has no nickname.
    u64 namedCardTime(const std::string& appPin);
    bool hasUserModel(const std::string& appPin);
    bool teamUsers(const std::string& teamID, std::vector<UserModel>& users);
    // Users whose app ends with the text, teamID descending; limit <= 0 for all.
    bool usersOfApp(const std::string& app, int limit, std::vector<UserModel>& users);
    // The users of an app (ending with the text) whose pin, names or customer data
    // contain the key, newest first, without excludePin. Answered from the users held in
    // memory (read whole at the first search and again after another connection wrote
    // the file; the rows this one wrote are read again first); when that read fails,
    // by searchStoredUsers.
    bool searchUsers(const std::string& app, const std::string& key, int limit, const std::string& excludePin,
                     std::vector<UserModel>& users);
    // The same answer from the stored statement.
    bool searchStoredUsers(const std::string& app, const std::string& key, int limit,
                           const std::string& excludePin, std::vector<UserModel>& users);
    // Every contact, by pin.
    bool teamedUsers(std::vector<UserModel>& users);
    // Users with a name or a label by appPin; null when closed or the read fails.
    std::unique_ptr<UserMap> userMap();

    bool saveUserModel(const UserModel& user);
    bool saveUserModels(const std::vector<UserModel>& users);
    bool updateUserModel(const UserModel& user);
    // The card's profile: realPin, talloId, talloAccount, nickname, nickname_qp,
    // avatar, intro, userName, shopName, maskFlag, lastTimestamp.
    bool updateUserBase(const UserModel& user);
    bool updateUserBases(const std::vector<UserModel>& users);
    // teamID, namecard and namecard_qp.
    bool updateUserTeam(const UserModel& user);
    bool updateUserTeams(const std::vector<UserModel>& users);
    bool updateUserTeamID(const UserModel& user);
    bool updateUserTeamIDs(const std::vector<UserModel>& users);
    bool updateAvatarDownTime(const UserModel& user);
    bool updateLastTimestamps(const std::vector<UserModel>& users);
    // The label's users lose teamID, namecard and namecard_qp.
    bool clearTeamUsers(const std::string& teamID);
    bool clearAllTeamUsers();
    // Users without a label stored before the time (0 answers false).
    bool deleteUsers(u64 time);

    // --- Presence ------------------------------------------------------------------------------
    std::shared_ptr<UserStatus> userStatus(const std::string& appPin);
    // When the presence was stored; 0 when there is none.
    u64 statusTime(const std::string& appPin);
    // consultingStatus 0 answers false.
    bool userStatuses(int consultingStatus, std::vector<UserStatus>& statuses);
    bool hasConsultingStatus(int consultingStatus);
    // The stored presences of the appPins, by appPin, read a few dozen to a statement;
    // false when a read failed.
    bool userStatusesOf(const std::vector<std::string>& appPins, std::map<std::string, UserStatus>& statuses);
    bool saveUserStatus(const UserStatus& status);
    // Rows not stored yet, in one transaction: a stored appPin fails the list.
    bool insertUserStatuses(const std::vector<UserStatus>& statuses);
    bool saveUserStatuses(const std::vector<UserStatus>& statuses);
    // consultingStatus and activeTime.
    bool updateConsultingStatus(const UserStatus& status);
    bool updateConsultingStatuses(const std::vector<UserStatus>& statuses);
    // status, terminal and lastTimestamp.
    bool updateUserStatuses(const std::vector<UserStatus>& statuses);
    // Rows not consulting, or active before the time.
    bool deleteExpiredStatus(u64 time);

    // --- Labels, by teamType and teamID --------------------------------------------------------
    bool contactsTeams(int teamType, std::vector<ContactsTeam>& teams);
    // Labels whose roster was never pulled (teamVer 0).
    bool unversionedTeams(int teamType, std::vector<ContactsTeam>& teams);
    // The label of the highest seq.
    std::shared_ptr<ContactsTeam> lastContactsTeam(int teamType);
    std::shared_ptr<ContactsTeam> contactsTeam(const std::string& teamID, int teamType);
    bool hasContactsTeam(const std::string& teamID, int teamType);
    // The highest positive seq of any label, or 0.
    int maxTeamSeq();
    // Updates a stored label, inserts a new one.
    bool saveContactsTeam(const ContactsTeam& team);
    bool saveContactsTeams(const std::vector<ContactsTeam>& teams);
    bool updateContactsTeam(const ContactsTeam& team);
    bool updateContactsTeams(const std::vector<ContactsTeam>& teams);
    bool renameContactsTeam(const std::string& teamName, const std::string& teamID, int teamType);
    bool updateTeamVer(u64 teamVer, const std::string& teamID, int teamType);
    // Marks every label of the type removed.
    bool removeContactsTeams(int teamType);
    bool deleteContactsTeam(const std::string& teamID, int teamType);
    bool deleteContactsTeams(const std::vector<ContactsTeam>& teams);
    bool deleteTeamsOfType(int teamType);

    // --- Organisation ----------------------------------------------------------------------------
    bool orgGroups(std::vector<OrgModel>& groups);
    // Every member once, by pin, without excludePin.
    bool allOrgUsers(const std::string& excludePin, std::vector<OrgModel>& members);
    // The groups, then every member with its presence (6 when statusMode is 6 or none
    // is stored), by presence and pin. May answer false with the groups appended.
    bool orgTree(int statusMode, const std::string& excludePin, std::vector<OrgModel>& orgs);
    // The groups whose name contains the key (at most limit), then every member as orgTree.
    bool searchOrgTree(const std::string& key, int limit, int statusMode, const std::string& excludePin,
                       std::vector<OrgModel>& orgs);
    // Members whose pin or names contain the key, once each, named by the agent's
    // remark name, else the card's nickname.
    bool searchOrgUsers(const std::string& key, int limit, const std::string& excludePin,
                        std::vector<OrgModel>& members);
    // The table afterwards holds exactly the list, or is unchanged when that fails.
    bool replaceOrgs(const std::vector<OrgModel>& orgs);

    // --- Friend applications -------------------------------------------------------------------
    // Newest applyID first.
    bool applyRosters(std::vector<ApplyRosterModel>& applies);
    bool unreadApplyRosters(std::vector<ApplyRosterModel>& applies);
    std::shared_ptr<ApplyRosterModel> applyRoster(u64 applyID);
    bool saveApplyRoster(const ApplyRosterModel& apply);
    bool saveApplyRosters(const std::vector<ApplyRosterModel>& applies);
    // The status of the application of that applyID.
    bool updateApplyStatus(const ApplyRosterModel& apply);
    // Every unread application up to the id is read (0 answers false).
    bool markApplyRostersRead(u64 applyID);
    bool deleteApplyRosters();

    // --- Application information -----------------------------------------------------------------
    std::shared_ptr<AppInfoModel> appInfo(int type, const std::string& appID);
    bool saveAppInfos(const std::vector<AppInfoModel>& infos);
    bool deleteAppInfos();
    bool deleteAppInfo(int type, const std::string& appID);
    bool updateAppInfoDownTime(const AppInfoModel& info);

    // --- Key-value entries ---------------------------------------------------------------------
    i64 int64Value(const std::string& key);
    bool setInt64Value(const std::string& key, i64 value);
    std::string textValue(const std::string& key);

private:
    void declareTables();
    // Stored-once tables of older files: duplicates merged, then the unique index.
    void makeAppPinUnique(const std::string& indexName, const char* const* mergeStatements, size_t count);
    template <class M> bool saveByAppPin(const std::vector<M>& rows);
    // Which of the appPins have a row of M, by one statement; false when the read failed.
    template <class M> bool storedAppPins(const std::vector<M>& rows, std::unordered_set<std::string>& stored);
    // The members of orgTree and searchOrgTree.
    bool orgMembers(int statusMode, const std::string& excludePin, std::vector<OrgModel>& orgs);
    // The users in memory brought in step with the table; false when a read failed.
    bool syncSearchedUsers();
    // Forgotten at each open and close: a new file, or none.
    std::unique_ptr<SearchedUsers> m_searched;
    // PRAGMA data_version when the users in memory were last in step.
    i64 m_searchedVersion = 0;
};

} // namespace user
