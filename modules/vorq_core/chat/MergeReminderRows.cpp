// The rows side of the merged reminders: the shared table, the changes of new
// messages, reads and replies, and the merged list handed to the window.
#include "MergeReminderLogic.h"
#include "vorq_core/chat/MergeReminderKeys.h"
#include "vorq_base/QtText.h"

#include "MergeReminderBlock.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/storage/MergeReminderStorage.h"

#include <set>

using vorq::qttext::qs;

namespace {

// Reminders travel to the main thread in this holder: the receiver takes them over
// when it is called; a call that never runs frees them.
struct ReminderBatch
{
    QVector<QMergeReminder*> reminders;
    bool handedOver = false;
    ~ReminderBatch()
    {
        if (!handedOver)
            qDeleteAll(reminders);
    }
};

} // namespace

void MergeReminderLogic::sessionToModel(const QSessionInfo& session, MergeReminderModel& row) const
{
    row.loginApp = m_loginApp;
    row.loginPin = m_loginPin;
    row.sessionType = session.sessionType;
    row.sessionID = session.sessionID.toStdString();
    row.venderID = session.venderID.toStdString();
    row.ownerType = session.ownerType;
    row.appID = session.appID.toStdString();
    row.pin = session.pin.toStdString();
    row.unreadCount = session.unreadCount;
    row.lastMsg = session.lastMsg.toStdString();
    row.lastTimestamp = session.lastTimestamp;
}

void MergeReminderLogic::modelToReminder(const MergeReminderModel& row, QMergeReminder& reminder) const
{
    reminder.mrID = row.mrID;
    reminder.venderID = qs(row.venderID);
    reminder.loginApp = qs(row.loginApp);
    reminder.loginPin = qs(row.loginPin);
    reminder.currentAccount = row.loginPin == m_loginPin && row.loginApp == m_loginApp;
    reminder.sessionType = row.sessionType;
    reminder.sessionID = qs(row.sessionID);
    reminder.ownerType = row.ownerType;
    reminder.appID = qs(row.appID);
    reminder.pin = qs(row.pin);
    reminder.unreadCount = row.unreadCount;
    reminder.lastMsg = qs(row.lastMsg);
    reminder.lastTimestamp = row.lastTimestamp;
    reminder.noReplyTime = row.noReplyTime;
}

int MergeReminderLogic::modelsToReminders(bool multiAccount, const std::vector<MergeReminderModel>& rows,
                                          QVector<QMergeReminder*>& out) const
{
    QVector<QMergeReminder*> others;
    int customers = 0;
    for (const MergeReminderModel& row : rows) {
        auto* reminder = new QMergeReminder();
        modelToReminder(row, *reminder);
        reminder->extraFlag = multiAccount;
        if (row.sessionType == 4) {
            out.append(reminder);
            ++customers;
        } else {
            others.append(reminder);
        }
    }
    out += others;
    return customers;
}

void MergeReminderLogic::receivedNewMessage(const QSessionInfo& session, const std::string& messageText)
{
    runOnQueue([this, session, messageText] {
        if (!ready("unprocessed received new message"))
            return;
        MergeReminderModel incoming;
        sessionToModel(session, incoming);
        const u64 now = TimeCorrector::currentTimestamp();
        if (incoming.lastTimestamp == 0)
            incoming.lastTimestamp = now;
        incoming.refreshTime = now;
        // Kept in order while another process holds the file; told once stored.
        auto row = std::make_shared<MergeReminderModel>(incoming);
        std::weak_ptr<MergeReminderLogic> weak = weak_from_this();
        m_storage->writeInOrder(
            [weak, incoming, messageText, row](Database&) {
                auto self = weak.lock();
                if (!self)
                    return false;
                // No block lock inside the transaction (see writeReminders).
                *row = incoming;
                MergeReminderStorage& storage = *self->m_storage;
                if (auto stored = storage.queryMergeReminder(self->m_loginPin, row->sessionID)) {
                    row->noReplyTime = messageText.empty() ? stored->noReplyTime : 0;
                    row->hideFlag = 0;
                    return storage.updateMergeReminder(*row);
                }
                if (row->sessionID.empty() || self->m_loginPin.empty())
                    return false;
                row->mrID = u64(storage.intValue(kReminderIdKey, 0) + 1);
                return storage.setIntValue(kReminderIdKey, i64(row->mrID)) && storage.insertMergeReminder(*row);
            },
            [weak, row](bool written) {
                auto self = weak.lock();
                if (!self || !written)
                    return;
                if (row->sessionType == 4 && row->noReplyTime == 0)
                    self->querySessionNoReplyTime(*row);
                SharedMemGuard guard(self->m_block->memory());
                self->notifySelectedAccount();
            });
    });
}

void MergeReminderLogic::querySessionNoReplyTime(const MergeReminderModel& row)
{
    if (!m_places.noReplyTime)
        return;
    std::weak_ptr<MergeReminderLogic> weak = weak_from_this();
    const std::string sessionID = row.sessionID;
    m_places.noReplyTime(row.sessionType, row.sessionID, [weak, sessionID](u64 time) {
        auto self = weak.lock();
        if (self && time != 0)
            self->saveNoReplyTime(sessionID, time);
    });
}

void MergeReminderLogic::saveNoReplyTime(const std::string& sessionID, u64 time)
{
    runOnQueue([this, sessionID, time] {
        if (!ready("unprocessed save no-reply time"))
            return;
        writeReminders([sessionID, time](MergeReminderStorage& storage, const std::string& loginPin) {
            MergeReminderModel row;
            row.loginPin = loginPin;
            row.sessionID = sessionID;
            row.noReplyTime = time;
            // Nobody is woken for a write that did not happen.
            return storage.queryMergeReminder(loginPin, sessionID) && storage.updateNoReplyTime(row);
        });
    });
}

void MergeReminderLogic::sessionRead(int sessionType, const std::string& sessionID)
{
    runOnQueue([this, sessionType, sessionID] {
        if (!ready("unprocessed session read"))
            return;
        // A read customer session still waits for an answer; a read chat is done.
        writeReminders([sessionType, sessionID](MergeReminderStorage& storage, const std::string& loginPin) {
            return sessionType == 4 ? clearSessionUnread(storage, loginPin, sessionID)
                                    : removeSessionReminder(storage, loginPin, sessionID);
        });
    });
}

void MergeReminderLogic::sessionReply(int, const std::string& sessionID)
{
    runOnQueue([this, sessionID] {
        if (!ready("unprocessed session reply"))
            return;
        writeReminders([sessionID](MergeReminderStorage& storage, const std::string& loginPin) {
            return removeSessionReminder(storage, loginPin, sessionID);
        });
    });
}

bool MergeReminderLogic::clearSessionUnread(MergeReminderStorage& storage, const std::string& loginPin,
                                            const std::string& sessionID)
{
    auto row = storage.queryMergeReminder(loginPin, sessionID);
    if (!row || row->unreadCount <= 0)
        return false;
    row->unreadCount = 0;
    return storage.updateMergeReminder(*row) && row->hideFlag == 0;
}

bool MergeReminderLogic::removeSessionReminder(MergeReminderStorage& storage, const std::string& loginPin,
                                               const std::string& sessionID)
{
    auto row = storage.queryMergeReminder(loginPin, sessionID);
    return row && storage.deleteMergeReminder(loginPin, sessionID) && row->hideFlag == 0;
}

void MergeReminderLogic::writeReminders(
    std::function<bool(MergeReminderStorage& storage, const std::string& loginPin)> write)
{
    auto notify = std::make_shared<bool>(false);
    std::weak_ptr<MergeReminderLogic> weak = weak_from_this();
    m_storage->writeInOrder(
        [weak, write, notify](Database&) {
            auto self = weak.lock();
            if (!self)
                return false;
            // The transaction already keeps the other processes' writers out. The block's
            // lock is taken only once it has ended: a process holding that lock writes the
            // file too (the refresh), and each would wait for the other's lock until the
            // file's busy time-out ran out.
            *notify = write(*self->m_storage, self->m_loginPin);
            return true;
        },
        [weak, notify](bool written) {
            auto self = weak.lock();
            if (!self || !written || !*notify)
                return;
            SharedMemGuard guard(self->m_block->memory());
            self->notifySelectedAccount();
        });
}

void MergeReminderLogic::deleteMergeReminder(const QMergeReminder& reminder)
{
    const std::string loginPin = reminder.loginPin.toStdString();
    const std::string sessionID = reminder.sessionID.toStdString();
    runOnQueue([this, loginPin, sessionID] {
        if (!ready("unprocessed delete merge reminder"))
            return;
        writeReminders([loginPin, sessionID](MergeReminderStorage& storage, const std::string&) {
            return storage.deleteMergeReminder(loginPin, sessionID);
        });
    });
}

void MergeReminderLogic::removeCurrentAllSession()
{
    runOnQueue([this] {
        if (!ready("unprocessed remove all session"))
            return;
        writeReminders([](MergeReminderStorage& storage, const std::string& loginPin) {
            return storage.deleteMergeReminders(loginPin);
        });
    });
}

void MergeReminderLogic::remindDialogClosed()
{
    runOnQueue([this] {
        if (!ready("unprocessed reminder dialog closed"))
            return;
        MRAccountInfo selected;
        {
            SharedMemGuard guard(m_block->memory());
            if (!m_block->readSelectedAccount(selected) || !isThisAccount(selected))
                return;
        }
        writeReminders([](MergeReminderStorage& storage, const std::string&) {
            storage.updateHideFlag(1);
            return false;
        });
    });
}

void MergeReminderLogic::refreshMergeReminders()
{
    runOnQueue([this] {
        if (!ready("unprocessed refresh merge reminders"))
            return;
        SharedMemGuard guard(m_block->memory());
        refreshReminders();
    });
}

void MergeReminderLogic::queryMergeReminder(u64 mrID, std::function<void(const QMergeReminder&)> callback)
{
    if (!callback)
        return;
    runOnQueue([this, mrID, callback] {
        if (!ready("unprocessed query merge reminder"))
            return;
        std::shared_ptr<MergeReminderModel> row;
        {
            SharedMemGuard guard(m_block->memory());
            row = m_storage->queryMergeReminderById(mrID, m_loginPin);
        }
        if (!row)
            return;
        QMergeReminder reminder;
        modelToReminder(*row, reminder);
        MainQueue::asyncDispatch([callback, reminder] { callback(reminder); });
    });
}

void MergeReminderLogic::refreshReminders()
{
    if (!m_observer || !m_observer->remindersChanged)
        return;
    std::vector<MergeReminderModel> rows;
    if (!m_storage->queryMergeReminders(rows))
        return;
    m_storage->updateHideFlag(0);
    std::list<MRAccountInfo> list;
    m_block->readAllAccount(list);
    const int listed = int(list.size());
    auto batch = std::make_shared<ReminderBatch>();
    const int customers = modelsToReminders(listed > 1, rows, batch->reminders);
    int accounts = 0;
    if (listed > 1 && customers == 0) {
        accounts = listed;
    } else if (listed > 1) {
        std::set<std::string> pins;
        for (const MergeReminderModel& row : rows) {
            if (row.sessionType == 4)
                pins.insert(row.loginPin);
        }
        accounts = int(pins.size());
    }
    const int own = batch->reminders.isEmpty() ? 0 : m_storage->mergeReminderCount(m_loginPin);
    const u64 refreshId = nextRefreshId();
    auto callback = m_observer->remindersChanged;
    MainQueue::asyncDispatch([callback, accounts, customers, own, batch, refreshId] {
        batch->handedOver = true;
        callback(accounts, customers, own, batch->reminders, refreshId);
    });
}
