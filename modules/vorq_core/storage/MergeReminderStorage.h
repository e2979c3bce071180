#pragma once

#include "CoreStore.h"
#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

// One merged reminder of an account of this computer (table "MergeReminderModel").
// The table's columns put ownerType before sid; every statement follows the columns.
struct MergeReminderModel
{
    u64 mrID = 0;
    std::string loginApp;
    std::string loginPin;
    std::string venderID;
    int sessionType = 0;
    std::string sessionID;
    std::string appID;
    std::string pin;
    std::string sid;
    int ownerType = 0;
    int unreadCount = 0;
    std::string lastMsg;
    u64 lastTimestamp = 0;
    u64 noReplyTime = 0;
    u64 refreshTime = 0;
    int hideFlag = 0;
};

// "All Users/message.db", the merged reminders of every account of the computer and
// their counters. Its one user, the merged-reminder logic, calls it from one queue
// under the reminders' shared-memory lock. Operations answer false, 0 or null on a
// closed store and, where they name an account, for an empty login pin.
class VORQ_CORE_EXPORT MergeReminderStorage : public CoreStore
{
public:
    bool openDatabaseWithPath(const std::string& folder, const std::string& keySource);
    bool openDatabase(const std::string& folder, const std::string& keyText);
    bool createTables() override;

    // Every account's rows, latest message first.
    bool queryMergeReminders(std::vector<MergeReminderModel>& reminders);
    std::shared_ptr<MergeReminderModel> queryMergeReminder(const std::string& loginPin, const std::string& sessionID);
    std::shared_ptr<MergeReminderModel> queryMergeReminderById(u64 mrID, const std::string& loginPin);
    // An empty login pin is counted too.
    int mergeReminderCount(const std::string& loginPin);
    bool insertMergeReminder(const MergeReminderModel& reminder);
    // unreadCount, lastMsg, lastTimestamp, noReplyTime and hideFlag of the row of its
    // loginPin and sessionID.
    bool updateMergeReminder(const MergeReminderModel& reminder);
    bool updateNoReplyTime(const MergeReminderModel& reminder);
    // Every row of the file.
    bool updateHideFlag(int hideFlag);
    bool deleteMergeReminder(const std::string& loginPin, const std::string& sessionID);
    bool deleteMergeReminders(const std::string& loginPin);
    bool deleteMergeRemindersByType(const std::string& loginPin, int sessionType, int ownerType);
    void deleteAllMergeReminders();
};
