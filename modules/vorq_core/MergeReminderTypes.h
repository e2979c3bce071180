#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <QString>
#include <QVector>

#include <functional>
#include <string>

// One merged reminder of an account of this computer, as the reminder window shows it.
class VORQ_CORE_EXPORT QMergeReminder
{
public:
    QMergeReminder();
    QMergeReminder(const QMergeReminder& other);
    QMergeReminder(QMergeReminder&& other) noexcept;
    QMergeReminder& operator=(const QMergeReminder& other);
    QMergeReminder& operator=(QMergeReminder&& other) noexcept;
    ~QMergeReminder();

    u64 mrID = 0;
    QString venderID;
    QString loginApp;
    QString loginPin;
    bool currentAccount = false; // the row belongs to this process's account
    int sessionType = 0;
    QString sessionID;
    int ownerType = 0;
    QString appID;
    QString pin;
    QString displayName;         // shown instead of pin when set; not filled by the core
    int unreadCount = 0;
    QString lastMsg;
    u64 lastTimestamp = 0;       // milliseconds
    u64 noReplyTime = 0;         // milliseconds
    bool extraFlag = false;
};

// One account of the computer's account list of merged reminders.
class VORQ_CORE_EXPORT MRAccountInfo
{
public:
    MRAccountInfo();
    MRAccountInfo(const MRAccountInfo& other);
    MRAccountInfo(MRAccountInfo&& other) noexcept;
    MRAccountInfo& operator=(const MRAccountInfo& other);
    MRAccountInfo& operator=(MRAccountInfo&& other) noexcept;
    ~MRAccountInfo();

    std::string appID;
    std::string pin;
    std::string className;
    std::string title;
    int key = 0;
};

// What the merged-reminder logic tells the user interface, on the main thread; empty
// members are skipped. Handed over to the logic, which deletes it when it is replaced
// or removed.
class VORQ_CORE_EXPORT QMergeReminderObserver
{
public:
    QMergeReminderObserver();
    QMergeReminderObserver(const QMergeReminderObserver& other);
    QMergeReminderObserver(QMergeReminderObserver&& other) noexcept;
    QMergeReminderObserver& operator=(const QMergeReminderObserver& other);
    QMergeReminderObserver& operator=(QMergeReminderObserver&& other) noexcept;
    ~QMergeReminderObserver();

    // Merged mode of this process turned on or off.
    std::function<void(bool merged)> settingChanged;
    // This process shows the merged window: the whole table, customer reminders first;
    // the receiver owns the reminders.
    std::function<void(int accounts, int customerReminders, int ownReminders,
                       const QVector<QMergeReminder*>& reminders, u64 refreshId)>
        remindersChanged;
    // Another account shows the window and must be woken with the refresh id.
    std::function<void(int ownReminders, const MRAccountInfo& selected, u64 refreshId)> selectedAccountNotify;
};
