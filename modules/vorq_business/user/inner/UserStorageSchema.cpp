// Opening contacts.db and its tables.
#include "UserStorage.h"

#include "SearchedUsers.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_database/inner/TableRows.h"

#include <cstring>

namespace user {

namespace {

const int kSchemaVersion = 6;
const char kFileName[] = "contacts.db";
const char kFolder[] = "/contacts/database";

// An index statement: its first part, the table's name, its last part.
struct IndexStatement
{
    const char* first;
    const char* last;
};

const IndexStatement kUserIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_Contact_appPin ON ", " (appPin);"},
    {"CREATE INDEX IF NOT EXISTS IDX_Contact_teamID ON ", " (teamID);"},
};
const IndexStatement kTeamIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_Team_teamID ON ", " (teamID);"},
    {"CREATE INDEX IF NOT EXISTS IDX_Team_teamType ON ", " (teamType);"},
    {"CREATE INDEX IF NOT EXISTS IDX_Team_teamType_teamID ON ", " (teamType,teamID);"},
};
const IndexStatement kStatusIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_Status_appPin ON ", " (appPin);"},
};
const IndexStatement kOrgIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_Org_kind ON ", " (orgKind);"},
    {"CREATE INDEX IF NOT EXISTS IDX_Org_kind_pin ON ", " (orgKind,orgPin);"},
    {"CREATE INDEX IF NOT EXISTS IDX_Org_kind_pid ON ", " (orgKind,parentID);"},
};
const IndexStatement kApplyIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_FR_applyID ON ", " (applyID);"},
    {"CREATE INDEX IF NOT EXISTS IDX_FR_applyType_appPin ON ", " (applyType,appPin);"},
};
const IndexStatement kAppInfoIndexes[] = {
    {"CREATE INDEX IF NOT EXISTS IDX_AppInfo_appID ON ", " (appID);"},
};

// Files of older versions may hold a user or a presence more than once. The row
// written last stays; a user keeps the label and remark name of its latest row that
// had one.
const char* const kMergeUsers[] = {
    "UPDATE UserModel SET (teamID, namecard, namecard_qp, namecard_jp) ="
    " (SELECT d.teamID, d.namecard, d.namecard_qp, d.namecard_jp FROM UserModel d"
    "  WHERE d.appPin = UserModel.appPin AND d.teamID <> '' ORDER BY d.rowid DESC LIMIT 1)"
    " WHERE ifnull(teamID, '') = ''"
    " AND rowid IN (SELECT max(rowid) FROM UserModel GROUP BY appPin HAVING count(*) > 1)"
    " AND EXISTS (SELECT 1 FROM UserModel d WHERE d.appPin = UserModel.appPin AND d.teamID <> '');",
    "DELETE FROM UserModel WHERE rowid NOT IN (SELECT max(rowid) FROM UserModel GROUP BY appPin);",
    "CREATE UNIQUE INDEX IF NOT EXISTS UNQ_Contact_appPin ON UserModel (appPin);",
};
const char* const kMergeStatuses[] = {
    "DELETE FROM UserStatus WHERE rowid NOT IN (SELECT max(rowid) FROM UserStatus GROUP BY appPin);",
    "CREATE UNIQUE INDEX IF NOT EXISTS UNQ_Status_appPin ON UserStatus (appPin);",
};

void runIndexes(SQLite& db, const std::string& table, const IndexStatement* statements, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        db::executeUpdateSQL(db, statements[i].first + table + statements[i].last);
}

} // namespace

UserStorage::UserStorage()
    : m_searched(std::make_unique<SearchedUsers>())
{
    setRowChangeListener([this](const char* table, i64 rowid) {
        if (std::strcmp(table, "UserModel") == 0)
            m_searched->rowChanged(rowid);
    });
}

UserStorage::~UserStorage()
{
    setRowChangeListener(nullptr);
}

// --- Opening -------------------------------------------------------------------------------

bool UserStorage::openDatabaseWithPath(const std::string& userFolder, const std::string& pin)
{
    const std::string folder = userFolder + kFolder;
    const bool folderReady = FileUtils::directoryExists(userFolder) && FileUtils::makeDirectory(folder);
    if (!folderReady) {
        if (!FileUtils::directoryExists(userFolder))
            LOG_ERROR("cache dir not exists, " << LogMask::text(userFolder, 260));
        // The previous user's file must not take the next user's contacts.
        if (isOpen() && this->folder() != folder)
            close();
        return false;
    }
    if (isOpen() && this->folder() == folder)
        return true;
    m_searched->forget();
    return openInFolder(folder, kFileName, TextUtils::hashString(pin), kSchemaVersion, false, kSchemaVersion);
}

bool UserStorage::openDatabase(const std::string& folder, const std::string& key)
{
    m_searched->forget();
    return openFile(folder, kFileName, key, kSchemaVersion, false, kSchemaVersion);
}

bool UserStorage::isOpen() const
{
    return CoreStore::isOpen();
}

bool UserStorage::close()
{
    m_searched->forget();
    return closeDatabase();
}

bool UserStorage::transact(const std::function<bool()>& work)
{
    return work && executeInTransaction([&work](Database&) { return work(); });
}

void UserStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    tableFactory()
        .addTable<UserModel>()
        .addColumn("contactType", &UserModel::contactType)
        .addColumn("appPin", &UserModel::appPin)
        .addColumn("app", &UserModel::app)
        .addColumn("pin", &UserModel::pin)
        .addColumn("realPin", &UserModel::realPin)
        .addColumn("talloId", &UserModel::talloId)
        .addColumn("talloAccount", &UserModel::talloAccount)
        .addColumn("nickname", &UserModel::nickname)
        .addColumn("nickname_qp", &UserModel::nickname_qp)
        .addColumn("nickname_jp", &UserModel::nickname_jp)
        .addColumn("namecard", &UserModel::namecard)
        .addColumn("namecard_qp", &UserModel::namecard_qp)
        .addColumn("namecard_jp", &UserModel::namecard_jp)
        .addColumn("avatar", &UserModel::avatar)
        .addColumn("intro", &UserModel::intro)
        .addColumn("userName", &UserModel::userName)
        .addColumn("shopName", &UserModel::shopName)
        .addColumn("plusFlag", &UserModel::plusFlag)
        .addColumn("encourage", &UserModel::encourage)
        .addColumn("flag", &UserModel::flag)
        .addColumn("maskFlag", &UserModel::maskFlag)
        .addColumn("fields", &UserModel::fields)
        .addColumn("ver", &UserModel::ver)
        .addColumn("teamID", &UserModel::teamID)
        .addColumn("lastTimestamp", &UserModel::lastTimestamp)
        .addColumn("lastDownTime", &UserModel::lastDownTime);
    tableFactory()
        .addTable<ContactsTeam>()
        .addColumn("teamType", &ContactsTeam::teamType)
        .addColumn("teamID", &ContactsTeam::teamID)
        .addColumn("teamName", &ContactsTeam::teamName)
        .addColumn("seq", &ContactsTeam::seq)
        .addColumn("sttr", &ContactsTeam::sttr)
        .addColumn("teamVer", &ContactsTeam::teamVer)
        .addColumn("removed", &ContactsTeam::removed);
    tableFactory()
        .addTable<UserStatus>()
        .addColumn("appPin", &UserStatus::appPin)
        .addColumn("app", &UserStatus::app)
        .addColumn("pin", &UserStatus::pin)
        .addColumn("status", &UserStatus::status)
        .addColumn("terminal", &UserStatus::terminal)
        .addColumn("consultingStatus", &UserStatus::consultingStatus)
        .addColumn("activeTime", &UserStatus::activeTime)
        .addColumn("lastTimestamp", &UserStatus::lastTimestamp);
    tableFactory()
        .addTable<OrgModel>()
        .addColumn("orgKind", &OrgModel::orgKind)
        .addColumn("parentID", &OrgModel::parentID)
        .addColumn("orgPin", &OrgModel::orgPin)
        .addColumn("appID", &OrgModel::appID)
        .addColumn("appPin", &OrgModel::appPin)
        .addColumn("orgName", &OrgModel::orgName)
        .addColumn("groupID", &OrgModel::groupID);
    tableFactory()
        .addTable<ApplyRosterModel>()
        .addColumn("applyType", &ApplyRosterModel::applyType)
        .addColumn("applyID", &ApplyRosterModel::applyID)
        .addColumn("appPin", &ApplyRosterModel::appPin)
        .addColumn("app", &ApplyRosterModel::app)
        .addColumn("pin", &ApplyRosterModel::pin)
        .addColumn("intro", &ApplyRosterModel::intro)
        .addColumn("timestamp", &ApplyRosterModel::timestamp)
        .addColumn("status", &ApplyRosterModel::status)
        .addColumn("isRead", &ApplyRosterModel::isRead)
        .addColumn("flag", &ApplyRosterModel::flag);
    tableFactory()
        .addTable<AppInfoModel>()
        .addColumn("type", &AppInfoModel::type)
        .addColumn("appID", &AppInfoModel::appID)
        .addColumn("bizName", &AppInfoModel::bizName)
        .addColumn("url", &AppInfoModel::url)
        .addColumn("localName", &AppInfoModel::localName)
        .addColumn("extraStr1", &AppInfoModel::extraStr1)
        .addColumn("extraStr2", &AppInfoModel::extraStr2)
        .addColumn("extraVal1", &AppInfoModel::extraVal1)
        .addColumn("extraVal2", &AppInfoModel::extraVal2)
        .addColumn("downTimestamp", &AppInfoModel::downTimestamp);
}

bool UserStorage::createTables()
{
    if (!isOpen() || !createUserTable() || !createTeamTable() || !createStatusTable() || !createOrgTable())
        return false;
    if (!createApplyRosterTable()) {
        LOG_WARN("create apply roster table failed");
        return false;
    }
    if (!createAppInfoTable()) {
        LOG_ERROR("create app info table failed");
        return false;
    }
    return true;
}

void UserStorage::makeAppPinUnique(const std::string& indexName, const char* const* mergeStatements, size_t count)
{
    auto found = db::querySQL(*this, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?;", indexName);
    if (!found || found->moveToNext())
        return;
    for (size_t i = 0; i < count; ++i) {
        if (!db::executeUpdateSQL(*this, mergeStatements[i])) {
            LOG_WARN("merging the rows of " << indexName << " failed");
            return;
        }
    }
}

bool UserStorage::createUserTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<UserModel>(*this)) {
        LOG_ERROR("create contact model table failed.");
        return false;
    }
    // Columns a file of an older schema lacks; its rows read them empty.
    for (const char* column : {"userName", "shopName", "maskFlag"})
        db::addField<UserModel>(*this, column);
    runIndexes(*this, "UserModel", kUserIndexes, std::size(kUserIndexes));
    makeAppPinUnique("UNQ_Contact_appPin", kMergeUsers, std::size(kMergeUsers));
    return true;
}

bool UserStorage::createTeamTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<ContactsTeam>(*this))
        return false;
    runIndexes(*this, "ContactsTeam", kTeamIndexes, std::size(kTeamIndexes));
    return true;
}

bool UserStorage::createStatusTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<UserStatus>(*this)) {
        LOG_ERROR("create status table failed.");
        return false;
    }
    runIndexes(*this, "UserStatus", kStatusIndexes, std::size(kStatusIndexes));
    makeAppPinUnique("UNQ_Status_appPin", kMergeStatuses, std::size(kMergeStatuses));
    return true;
}

bool UserStorage::createOrgTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<OrgModel>(*this))
        return false;
    runIndexes(*this, "OrgModel", kOrgIndexes, std::size(kOrgIndexes));
    return true;
}

bool UserStorage::createApplyRosterTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<ApplyRosterModel>(*this))
        return false;
    runIndexes(*this, "ApplyRosterModel", kApplyIndexes, std::size(kApplyIndexes));
    return true;
}

bool UserStorage::createAppInfoTable()
{
    declareTables();
    if (!isOpen() || !db::createTable<AppInfoModel>(*this))
        return false;
    runIndexes(*this, "AppInfoModel", kAppInfoIndexes, std::size(kAppInfoIndexes));
    return true;
}

} // namespace user
