#pragma once

#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class AccountLock;
class CoreContext;
class MergeReminderBlock;
class MergeReminderStorage;
class QSessionInfo;
class SerialQueue;
struct MergeReminderModel;

// Where the merged reminders of the computer live. The core takes them from its
// configuration; tests and benchmarks give their own.
struct VORQ_CORE_EXPORT MergeReminderPlaces
{
    std::string blockKey;    // key of the shared block
    std::string tableFolder; // folder of the shared table (message.db)
    QString lockFolder;      // runtime sub-folder of the joined accounts' liveness locks
    // The stored no-reply time of a session, answered on any thread (0 when not known)
    // or never.
    std::function<void(int sessionType, const std::string& sessionID, std::function<void(u64)> answer)> noReplyTime;
};

// Reminders merged across the account processes of this OS user: each process keeps
// its account in the shared account list and its unanswered sessions in the shared
// table; the selected account's process shows them all. Every step that touches the
// block or the table runs on the logic's own queue under the block's lock; observers
// hear on the main thread. A joined account holds a liveness lock, so the entries
// (and rows) of a process that ended without leaving are pruned.
class VORQ_CORE_EXPORT MergeReminderLogic : public std::enable_shared_from_this<MergeReminderLogic>
{
public:
    // Longest class name and title of a joining account, in characters.
    static constexpr int kNameLimit = 64;

    explicit MergeReminderLogic(const std::shared_ptr<CoreContext>& core);
    explicit MergeReminderLogic(MergeReminderPlaces places);
    ~MergeReminderLogic();
    MergeReminderLogic(const MergeReminderLogic&) = delete;
    MergeReminderLogic& operator=(const MergeReminderLogic&) = delete;

    // <application name, or "kiv_tallo_workbench">_MR_MEM_<runtime scope>.
    static std::string defaultBlockKey();

    // The gray switch, read and set on the caller's thread.
    bool isSupported() const;
    void setSupported(bool on);
    // Reminder modes (2: merged); the work runs on the queue while supported.
    void changeSetting(int receptionMode, int chatMode);
    void didChangeUser(const std::string& loginApp, const std::string& loginPin);

    // The one observer, owned from here on; registering it again changes nothing.
    void addObserver(QMergeReminderObserver* observer);
    void removeObserver(QMergeReminderObserver* observer);

    void addCurrentAccount(const std::string& className, const std::string& title);
    void detachCurrentAccount(bool quitting);
    // The end of the program: what is queued still runs (a detach among it), then the
    // queue ends; returns once it has (bounded by the queues' quit wait).
    void quit();
    // The selected account's window could not be found.
    void switchReminderAccount(const MRAccountInfo& target);
    void queryAccuont(const std::string& appID, const std::string& pin,
                      std::function<void(const MRAccountInfo&)> callback);

    void receivedNewMessage(const QSessionInfo& session, const std::string& text);
    void sessionRead(int sessionType, const std::string& sessionID);
    void sessionReply(int sessionType, const std::string& sessionID);
    void deleteMergeReminder(const QMergeReminder& reminder);
    void removeCurrentAllSession();
    void remindDialogClosed();
    void refreshMergeReminders();
    void queryMergeReminder(u64 mrID, std::function<void(const QMergeReminder&)> callback);

private:
    void runOnQueue(std::function<void()> task);
    bool ready(const char* unprocessed) const;
    bool isThisAccount(const MRAccountInfo& account) const;
    void applySetting(int receptionMode, int chatMode);
    void detach(bool quitting);
    bool addAccount(MRAccountInfo& account);
    bool pruneDeadAccounts(std::list<MRAccountInfo>& list);
    // "" when the runtime folder of the locks is missing or not private.
    std::string livenessPath(const std::string& appID, const std::string& pin) const;
    bool livenessKnown() const;
    void notifySelectedAccount();
    void requestSelectedRefresh(const MRAccountInfo& selected);
    u64 nextRefreshId();
    void refreshReminders();
    // A change of the reminder rows under the shared block's lock, kept in order behind
    // the new messages while another process holds the file; write answers whether the
    // selected account is to hear of it, which it does once the change is stored.
    void writeReminders(std::function<bool(MergeReminderStorage& storage, const std::string& loginPin)> write);
    static bool removeSessionReminder(MergeReminderStorage& storage, const std::string& loginPin,
                                      const std::string& sessionID);
    static bool clearSessionUnread(MergeReminderStorage& storage, const std::string& loginPin,
                                   const std::string& sessionID);
    void querySessionNoReplyTime(const MergeReminderModel& row);
    void saveNoReplyTime(const std::string& sessionID, u64 time);
    int modelsToReminders(bool multiAccount, const std::vector<MergeReminderModel>& rows,
                          QVector<QMergeReminder*>& out) const;
    void modelToReminder(const MergeReminderModel& row, QMergeReminder& reminder) const;
    void sessionToModel(const QSessionInfo& session, MergeReminderModel& row) const;

    MergeReminderPlaces m_places;
    std::shared_ptr<SerialQueue> m_queue;
    std::unique_ptr<MergeReminderStorage> m_storage;
    std::unique_ptr<MergeReminderBlock> m_block;
    std::unique_ptr<AccountLock> m_liveness;
    std::atomic<bool> m_supported{false};
    std::atomic<bool> m_joined{false};
    std::atomic<bool> m_mergeActive{false};
    std::atomic<int> m_receptionMode{0};
    std::atomic<int> m_chatMode{0};
    // On the queue only.
    std::string m_loginApp;
    std::string m_loginPin;
    QMergeReminderObserver* m_observer = nullptr;
};
