/*
 * Stores merged reminders of several accounts in one file, where a row is addressed by its login
 * pin together with its session ID. Opening runs through CoreStore and back into createTables,
 * which sets up the table and its indexes. After that each method checks its input and runs a
 * single statement. Because the accounts share the table, the conditions name the login pin,
 * except in the methods meant for the whole file.
 */
#include "MergeReminderStorage.h"

#include "vorq_base/TextUtils.h"
#include "vorq_database/inner/TableRows.h"

namespace {
const char kReminderFileName[] = "message.db";
const int kReminderSchemaVersion = 1;
} // namespace

bool MergeReminderStorage::openDatabaseWithPath(const std::string& folder, const std::string& keySource)
{
    // The file is opened as shared, unlike the user's own store. A second call for the folder that
    // is already open returns true at once, whatever keySource holds.
    return openInFolder(folder, kReminderFileName, TextUtils::hashString(keySource), 1, true, kReminderSchemaVersion);
}

bool MergeReminderStorage::openDatabase(const std::string& folder, const std::string& keyText)
{
    return openFile(folder, kReminderFileName, keyText, 1, true, kReminderSchemaVersion);
}

bool MergeReminderStorage::createTables()
{
    if (!isOpen())
        return false;
    // The flag belongs to this object, not to the file: a reopen skips the declaration but still
    // creates the table and the indexes where they are missing.
    if (!m_tablesDeclared) {
        tableFactory()
            .addTable<MergeReminderModel>()
            .addColumn("mrID", &MergeReminderModel::mrID)
            .addColumn("loginApp", &MergeReminderModel::loginApp)
            .addColumn("loginPin", &MergeReminderModel::loginPin)
            .addColumn("venderID", &MergeReminderModel::venderID)
            .addColumn("sessionType", &MergeReminderModel::sessionType)
            .addColumn("sessionID", &MergeReminderModel::sessionID)
            .addColumn("appID", &MergeReminderModel::appID)
            .addColumn("pin", &MergeReminderModel::pin)
            .addColumn("ownerType", &MergeReminderModel::ownerType)
            .addColumn("sid", &MergeReminderModel::sid)
            .addColumn("unreadCount", &MergeReminderModel::unreadCount)
            .addColumn("lastMsg", &MergeReminderModel::lastMsg)
            .addColumn("lastTimestamp", &MergeReminderModel::lastTimestamp)
            .addColumn("noReplyTime", &MergeReminderModel::noReplyTime)
            .addColumn("refreshTime", &MergeReminderModel::refreshTime)
            .addColumn("hideFlag", &MergeReminderModel::hideFlag);
        m_tablesDeclared = true;
    }
    if (!db::createTable<MergeReminderModel>(*this))
        return false;
    // The answers of both index statements are left unchecked, as an index changes only the speed
    // of a query and not its rows. IF NOT EXISTS lets them run again at every open.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_MR_loginPin ON MergeReminderModel (loginPin);");
    // Serves the lookups, updates and deletes that name both the login pin and the session.
    db::executeUpdateSQL(*this, "CREATE INDEX IF NOT EXISTS IDX_MR_loginPin_sessionID ON MergeReminderModel "
                                "(loginPin,sessionID);");
    return true;
}

bool MergeReminderStorage::queryMergeReminders(std::vector<MergeReminderModel>& reminders)
{
    if (!isOpen())
        return false;
    return db::queryRows(*this, reminders, {}, "", "", " order by lastTimestamp desc", "");
}

std::shared_ptr<MergeReminderModel> MergeReminderStorage::queryMergeReminder(const std::string& loginPin,
                                                                             const std::string& sessionID)
{
    // An empty sessionID is let through, but insertMergeReminder stores no such row, so the lookup
    // then normally ends in null.
    if (!isOpen() || loginPin.empty())
        return nullptr;
    return db::queryRow<MergeReminderModel>(*this, {}, "loginPin=? and sessionID  == ?", loginPin, sessionID);
}

std::shared_ptr<MergeReminderModel> MergeReminderStorage::queryMergeReminderById(u64 mrID,
                                                                                 const std::string& loginPin)
{
    if (!isOpen() || loginPin.empty())
        return nullptr;
    // The login pin is part of the condition, so an mrID found only under another account gives
    // null.
    return db::queryRow<MergeReminderModel>(*this, {}, "mrID == ? and loginPin == ?", mrID, loginPin);
}

int MergeReminderStorage::mergeReminderCount(const std::string& loginPin)
{
    // A closed store and an account without reminders both give 0; a caller that must tell them
    // apart has to ask isOpen().
    if (!isOpen())
        return 0;
    return db::countRows<MergeReminderModel>(*this, "loginPin=?", loginPin);
}

bool MergeReminderStorage::insertMergeReminder(const MergeReminderModel& reminder)
{
    // Both halves of the row's address are required, since the updates and the single delete find
    // the row by them.
    if (!isOpen() || reminder.loginPin.empty() || reminder.sessionID.empty())
        return false;
    return db::insertRow(*this, reminder);
}

bool MergeReminderStorage::updateMergeReminder(const MergeReminderModel& reminder)
{
    if (!isOpen() || reminder.loginPin.empty())
        return false;
    // The first list names the columns to write, the second those that pick the row. Other members
    // of reminder, refreshTime among them, are ignored and keep their stored values.
    return db::updateRow(*this, reminder, {"unreadCount", "lastMsg", "lastTimestamp", "noReplyTime", "hideFlag"},
                         {"loginPin", "sessionID"});
}

bool MergeReminderStorage::updateNoReplyTime(const MergeReminderModel& reminder)
{
    if (!isOpen() || reminder.loginPin.empty())
        return false;
    // Only loginPin, sessionID and noReplyTime of the reminder matter here, so stale counters in
    // it cannot overwrite the stored ones.
    return db::updateRow(*this, reminder, {"noReplyTime"}, {"loginPin", "sessionID"});
}

bool MergeReminderStorage::updateHideFlag(int hideFlag)
{
    if (!isOpen())
        return false;
    // A blank row is enough to carry the value, because hideFlag is the only column written. The
    // empty second list leaves the update without a condition.
    MergeReminderModel row;
    row.hideFlag = hideFlag;
    return db::updateRow(*this, row, {"hideFlag"}, {});
}

bool MergeReminderStorage::deleteMergeReminder(const std::string& loginPin, const std::string& sessionID)
{
    if (!isOpen() || loginPin.empty())
        return false;
    return db::deleteRows<MergeReminderModel>(*this, "loginPin == ? and sessionID  == ?", loginPin, sessionID);
}

bool MergeReminderStorage::deleteMergeReminders(const std::string& loginPin)
{
    // The check keeps an unset login pin from being used as the name of an account.
    if (!isOpen() || loginPin.empty())
        return false;
    return db::deleteRows<MergeReminderModel>(*this, "loginPin == ?", loginPin);
}

bool MergeReminderStorage::deleteMergeRemindersByType(const std::string& loginPin, int sessionType, int ownerType)
{
    if (!isOpen() || loginPin.empty())
        return false;
    // All three values must match, and 0 is no wildcard: sessionType 0 removes only the rows whose
    // type is 0.
    return db::deleteRows<MergeReminderModel>(*this, "loginPin == ? and sessionType  == ? and ownerType  == ?",
                                              loginPin, sessionType, ownerType);
}

void MergeReminderStorage::deleteAllMergeReminders()
{
    // Clears the reminders of all accounts, not just the current one. On a closed store nothing
    // happens, and the caller is not told.
    if (isOpen())
        db::deleteAllRows<MergeReminderModel>(*this);
}
