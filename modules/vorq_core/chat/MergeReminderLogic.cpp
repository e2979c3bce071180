// The account side of the merged reminders: the switches, the shared account list,
// the selected account and the wake-up of the selected account's process.
#include "MergeReminderLogic.h"
#include "vorq_core/chat/MergeReminderKeys.h"

#include "MergeReminderBlock.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/inner/AccountLock.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/storage/MergeReminderStorage.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>

namespace {

// Key of the counter behind nextRefreshId. It lives in the same store as the reminder ids, and
// both return to 0 when a first account joins.
const char kRefreshIdKey[] = "MERGE_REMIND_REFRESH_ID";
const char kStoreName[] = "MergeReminder";

// At most kNameLimit characters, never half of a surrogate pair.
std::string capped(const std::string& text)
{
    QString value = QString::fromStdString(text);
    if (value.size() <= MergeReminderLogic::kNameLimit)
        return text;
    value.truncate(MergeReminderLogic::kNameLimit);
    // The limit counts UTF-16 units, so it can fall between the two halves of an emoji. The first
    // half would then end the text; dropping it makes the result one unit shorter than the limit.
    if (value.at(value.size() - 1).isHighSurrogate())
        value.chop(1);
    return value.toStdString();
}

// Key, class name and title are left out, so an account that joins again with a new title still
// finds its old entry.
bool sameAccount(const MRAccountInfo& a, const MRAccountInfo& b)
{
    return a.appID == b.appID && a.pin == b.pin;
}

MergeReminderPlaces placesOf(const std::shared_ptr<CoreContext>& core)
{
    MergeReminderPlaces places;
    places.blockKey = MergeReminderLogic::defaultBlockKey();
    places.tableFolder = core ? core->coreConfig().allUserPath : std::string();
    places.lockFolder = QStringLiteral("vorq-merge");
    // Held weakly because the function below is stored in the places: it must not keep the core
    // alive. When the core or its session module is gone, answer is not called.
    std::weak_ptr<CoreContext> weak = core;
    places.noReplyTime = [weak](int sessionType, const std::string& sessionID, std::function<void(u64)> answer) {
        auto context = weak.lock();
        auto sessions = context ? context->sessionModule() : nullptr;
        if (sessions)
            sessions->querySessionModel(sessionType, sessionID,
                                        [answer](const SessionModel& model) { answer(model.noReplyTime); });
    };
    return places;
}

} // namespace

MergeReminderLogic::MergeReminderLogic(const std::shared_ptr<CoreContext>& core)
    : MergeReminderLogic(placesOf(core))
{
}

MergeReminderLogic::MergeReminderLogic(MergeReminderPlaces places)
    : m_places(std::move(places))
    , m_queue(std::make_shared<SerialQueue>("core"))
    , m_storage(std::make_unique<MergeReminderStorage>())
    , m_block(std::make_unique<MergeReminderBlock>(m_places.blockKey))
    , m_liveness(std::make_unique<AccountLock>())
{
    // The parameter has been moved from by now, so code added here has to read m_places instead.
    m_storage->setWriteQueue(m_queue);
}

MergeReminderLogic::~MergeReminderLogic()
{
    // The queue ends before the block, the table and the observer that its tasks use. This
    // destructor does not take the account's rows or list entry away; detach does that.
    m_queue->quitQueue();
    m_block->detach();
    m_storage->closeDatabase();
    delete m_observer;
}

// Processes share reminders only when this key is the same, so application name and runtime scope
// must both match. The key also goes into the liveness paths.
std::string MergeReminderLogic::defaultBlockKey()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("kiv_tallo_workbench");
    return name.toStdString() + "_MR_MEM_" + FileUtils::runtimeScope().toStdString();
}

// Tasks capture a bare this, and the weak pointer ties them to the object's life. The object must
// therefore be owned by a shared_ptr, or weak_from_this is empty.
void MergeReminderLogic::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

// An attached block is not enough: applySetting attaches it before the account has joined the
// list.
bool MergeReminderLogic::ready(const char* unprocessed) const
{
    if (m_block->isAttached() && m_joined)
        return true;
    LOG_DEBUG(unprocessed);
    return false;
}

bool MergeReminderLogic::isThisAccount(const MRAccountInfo& account) const
{
    return account.appID == m_loginApp && account.pin == m_loginPin;
}

bool MergeReminderLogic::isSupported() const
{
    return m_supported;
}

void MergeReminderLogic::setSupported(bool on)
{
    // The exchange gives the old value, so a repeated call with the same value queues nothing.
    if (m_supported.exchange(on) == on)
        return;
    if (on) {
        const int reception = m_receptionMode;
        const int chat = m_chatMode;
        // Modes of 0 or less are not applied. The switch is read again because another thread may
        // have turned it off since the exchange.
        if (reception > 0 && chat > 0 && m_supported)
            runOnQueue([this, reception, chat] { applySetting(reception, chat); });
    } else {
        runOnQueue([this] { detach(false); });
    }
}

void MergeReminderLogic::changeSetting(int receptionMode, int chatMode)
{
    // Stored even while the feature is unsupported, so that setSupported can apply them later.
    m_receptionMode = receptionMode;
    m_chatMode = chatMode;
    if (m_supported)
        runOnQueue([this, receptionMode, chatMode] { applySetting(receptionMode, chatMode); });
}

void MergeReminderLogic::applySetting(int receptionMode, int chatMode)
{
    // One mode of 2 is enough. With reception 2 and chat 1 merging is on, and the chat branch
    // below then removes this account's chat rows.
    bool merged = receptionMode == 2 || chatMode == 2;
    if (merged && !m_mergeActive) {
        // Without the liveness locks no account could tell a live one from a gone one,
        // and every other account would be pruned with its rows; without the shared
        // table the window of every account would stay empty. Either way this account
        // keeps its own reminders, and the next setting or login tries again.
        if (!livenessKnown()) {
            LOG_ERROR("merged reminders stay off, no private runtime folder for their liveness locks");
            merged = false;
        } else if (!m_storage->openDatabaseWithPath(m_places.tableFolder, kStoreName)) {
            LOG_ERROR("merged reminders stay off, their table cannot be opened in " << m_places.tableFolder);
            merged = false;
        } else {
            // Opened first: its busy wait never holds the block's lock from the others.
            m_block->attach();
            SharedMemGuard guard(m_block->memory());
            // Clears rows this account left from an earlier run, before new ones are added.
            m_storage->deleteMergeReminders(m_loginPin);
        }
    }
    // The observer hears only of a change, not of each setting that arrives.
    if (m_mergeActive.exchange(merged) != merged) {
        if (m_observer && m_observer->settingChanged) {
            // A copy, because the observer may be deleted on this queue before the main thread
            // runs the job.
            auto callback = m_observer->settingChanged;
            MainQueue::asyncDispatch([callback, merged] { callback(merged); });
        }
    }
    if (!m_block->isAttached() || !m_joined)
        return;
    // The guard taken above has ended with its block, so the lock is not requested twice here.
    SharedMemGuard guard(m_block->memory());
    if (!merged) {
        m_storage->deleteMergeReminders(m_loginPin);
    } else if (receptionMode != 2) {
        // Only chats merged: the reception kinds leave the table.
        m_storage->deleteMergeRemindersByType(m_loginPin, 4, 0);
        // Type 2 is divided between the modes: its rows under 2 leave with reception, those under
        // 1 leave with chat.
        m_storage->deleteMergeRemindersByType(m_loginPin, 2, 2);
    } else if (chatMode != 2) {
        m_storage->deleteMergeRemindersByType(m_loginPin, 1, 0);
        m_storage->deleteMergeRemindersByType(m_loginPin, 2, 1);
    } else {
        // Both kinds stay merged, so no row was removed and the window needs no refresh.
        return;
    }
    notifySelectedAccount();
}

void MergeReminderLogic::didChangeUser(const std::string& loginApp, const std::string& loginPin)
{
    // Changed on the queue, so tasks queued before the login still act for the previous account.
    runOnQueue([this, loginApp, loginPin] {
        if (loginPin == m_loginPin)
            return;
        m_loginApp = loginApp;
        m_loginPin = loginPin;
    });
}

// Takes ownership: the observer is deleted here when it is replaced, removed or outlived, so the
// caller must not delete it.
void MergeReminderLogic::addObserver(QMergeReminderObserver* observer)
{
    if (!observer)
        return;
    runOnQueue([this, observer] {
        // Adding the same observer twice must stop here, or the next line would delete the object
        // that is then stored.
        if (observer == m_observer)
            return;
        delete m_observer;
        m_observer = observer;
        // Merging was switched on before this observer came, so it is told now.
        if (m_observer->settingChanged && m_mergeActive) {
            auto callback = m_observer->settingChanged;
            MainQueue::asyncDispatch([callback] { callback(true); });
        }
    });
}

void MergeReminderLogic::removeObserver(QMergeReminderObserver* observer)
{
    if (!observer)
        return;
    runOnQueue([this, observer] {
        // Only the pointers are compared, so passing an observer that was already replaced and
        // deleted does no harm.
        if (observer != m_observer)
            return;
        delete m_observer;
        m_observer = nullptr;
    });
}

std::string MergeReminderLogic::livenessPath(const std::string& appID, const std::string& pin) const
{
    // The line breaks keep the parts apart: app "ab" with pin "c" and app "a" with pin "bc" would
    // otherwise share one lock.
    const QString key = QString::fromStdString(m_places.blockKey + "\n" + appID + "\n" + pin);
    return AccountLock::path(m_places.lockFolder, QStringLiteral("MR_"), key);
}

bool MergeReminderLogic::livenessKnown() const
{
    return !livenessPath(m_loginApp, m_loginPin).empty();
}

// Joins the shared list. A setting that turns merging on and a login must have been handled on the
// queue before, or the join only logs a failure.
void MergeReminderLogic::addCurrentAccount(const std::string& className, const std::string& title)
{
    runOnQueue([this, className, title] {
        MRAccountInfo account;
        account.appID = m_loginApp;
        account.pin = m_loginPin;
        account.className = capped(className);
        account.title = capped(title);
        const char* failure = nullptr;
        if (!m_mergeActive) {
            failure = " create share memory failed";
        } else if (m_loginPin.empty() || !livenessKnown() || !m_block->attach()) {
            failure = " add current account failed";
        } else {
            m_block->allocateBuffer();
            m_joined = true;
            // Held before the list is read, so this account never counts as gone.
            if (!m_liveness->take(livenessPath(m_loginApp, m_loginPin)))
                LOG_WARN("merged reminder liveness lock is held elsewhere, " << LogMask::text(m_loginPin));
            // Held over the whole reading, changing and writing in addAccount; otherwise two
            // processes joining together could each overwrite the other's entry.
            SharedMemGuard guard(m_block->memory());
            if (!addAccount(account)) {
                m_joined = false;
                m_liveness->release();
                failure = " add current account failed";
            }
        }
        if (!failure)
            LOG_DEBUG("init success, " << LogMask::text(title));
        else
            LOG_ERROR(LogMask::text(m_loginPin) << " " << failure);
    });
}

// Changes only the list in memory and the table. The caller holds the block's lock and writes the
// list back.
bool MergeReminderLogic::pruneDeadAccounts(std::list<MRAccountInfo>& list)
{
    // Without the lock files no account's liveness is known: nobody is pruned.
    if (!livenessKnown()) {
        LOG_ERROR("merged reminder accounts kept, their liveness cannot be checked");
        return false;
    }
    bool pruned = false;
    std::list<MRAccountInfo> gone;
    for (auto it = list.begin(); it != list.end();) {
        // This account gets an empty path and is kept without asking for its lock.
        const std::string path = isThisAccount(*it) ? std::string() : livenessPath(it->appID, it->pin);
        if (path.empty() || AccountLock::isHeld(path)) {
            ++it;
            continue;
        }
        LOG_WARN("merged reminder account gone, " << LogMask::text(it->pin));
        gone.push_back(*it);
        it = list.erase(it);
        pruned = true;
    }
    for (const MRAccountInfo& account : gone) {
        // Rows are deleted by pin alone. If pin p is gone under app A but still listed under app
        // B, its rows must stay.
        bool pinLives = false;
        for (const MRAccountInfo& entry : list)
            pinLives = pinLives || entry.pin == account.pin;
        if (!pinLives)
            m_storage->deleteMergeReminders(account.pin);
    }
    return pruned;
}

bool MergeReminderLogic::addAccount(MRAccountInfo& account)
{
    std::list<MRAccountInfo> list;
    if (!m_block->readAllAccount(list))
        return false;
    // Pruned before the check for an empty list, so entries left by ended processes do not prevent
    // a fresh start.
    pruneDeadAccounts(list);
    if (list.empty()) {
        // Nobody is left from an earlier session: start afresh.
        m_storage->deleteAllMergeReminders();
        // The ids can begin again because the table was just emptied; with rows left, an id could
        // be given out twice.
        m_storage->setIntValue(kReminderIdKey, 0);
        m_storage->setIntValue(kRefreshIdKey, 0);
    }
    bool rejoin = false;
    account.key = 1;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (sameAccount(*it, account)) {
            rejoin = true;
            // The key tells joins of one account apart. An entry with key 1 that joins again gets
            // key 2, and reports still carrying 1 are then ignored by switchReminderAccount.
            account.key = it->key + 1;
            list.erase(it);
            break;
        }
    }
    // Placed last even on a rejoin: it counts as the newest and is the last to be left out when
    // the text is too long.
    list.push_back(account);
    if (!m_block->writeAllAccount(list))
        return false;
    MRAccountInfo selected;
    if (!m_block->readSelectedAccount(selected))
        return false;
    bool selectedListed = false;
    for (const MRAccountInfo& entry : list)
        selectedListed = selectedListed || sameAccount(entry, selected);
    // A selected account that rejoins is written again as well, because the selected area still
    // holds its old key.
    if (selected.pin.empty() || !selectedListed || sameAccount(selected, account)) {
        // Nobody, somebody gone, or this account: this account shows the window.
        if (!m_block->writeSelectedAccount(account))
            return false;
        refreshReminders();
    } else if (rejoin) {
        notifySelectedAccount();
    }
    return true;
}

void MergeReminderLogic::detachCurrentAccount(bool quitting)
{
    runOnQueue([this, quitting] { detach(quitting); });
}

void MergeReminderLogic::quit()
{
    m_queue->finish(nullptr);
}

// Leaves the list, hands the window on if needed and closes everything down. Also runs for an
// account that never joined, which skips the shared part.
void MergeReminderLogic::detach(bool quitting)
{
    if (m_block->isAttached() && m_joined) {
        // This guard has to end with the branch, since the block whose lock it holds is detached
        // further down.
        SharedMemGuard guard(m_block->memory());
        m_storage->deleteMergeReminders(m_loginPin);
        std::list<MRAccountInfo> list;
        m_block->readAllAccount(list);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (isThisAccount(*it)) {
                list.erase(it);
                break;
            }
        }
        // This account no longer counts as live.
        m_liveness->release();
        pruneDeadAccounts(list);
        m_block->writeAllAccount(list);
        if (list.empty()) {
            m_block->writeSelectedAccount(MRAccountInfo());
        } else {
            MRAccountInfo selected;
            if (m_block->readSelectedAccount(selected)) {
                bool listed = false;
                for (const MRAccountInfo& entry : list)
                    listed = listed || sameAccount(entry, selected);
                if (!listed) {
                    // The entry longest in the list takes over. With A, B and C listed and B
                    // leaving as the selected one, A is selected.
                    selected = list.front();
                    m_block->writeSelectedAccount(selected);
                }
            }
            // Asked for even when the selection stays, since this account's rows are gone from the
            // window. It must come before the table is closed, because it counts rows and raises
            // the refresh id there.
            requestSelectedRefresh(selected);
        }
    } else {
        LOG_DEBUG("unprocessed detach current account");
    }
    m_liveness->release();
    m_joined = false;
    // Reset so that the next merged setting opens the table and attaches the block again.
    m_mergeActive = false;
    m_storage->closeDatabase();
    m_block->detach();
    m_block->releaseBuffer();
    if (!quitting && m_observer && m_observer->settingChanged) {
        auto callback = m_observer->settingChanged;
        MainQueue::asyncDispatch([callback] { callback(false); });
    }
}

// The target is the account to move away from, not the one to select.
void MergeReminderLogic::switchReminderAccount(const MRAccountInfo& target)
{
    runOnQueue([this, target] {
        if (!ready("unprocessed switch reminder account"))
            return;
        SharedMemGuard guard(m_block->memory());
        MRAccountInfo selected;
        // Somebody else is selected by now, so the switch has already happened and a refresh is
        // enough.
        if (!m_block->readSelectedAccount(selected) || !sameAccount(selected, target)) {
            notifySelectedAccount();
            return;
        }
        // A report about an earlier join of the selected account changes nothing.
        std::list<MRAccountInfo> list;
        m_block->readAllAccount(list);
        bool found = false;
        // All three keys must agree: with key 2 selected and listed, a report carrying key 1 ends
        // here.
        for (const MRAccountInfo& entry : list)
            found = found || (sameAccount(entry, selected) && entry.key == selected.key && target.key == selected.key);
        if (!found)
            return;
        // Only a gone account leaves the list and the table; a live one just stops
        // showing the window.
        pruneDeadAccounts(list);
        m_block->writeAllAccount(list);
        MRAccountInfo next;
        for (const MRAccountInfo& entry : list) {
            if (!sameAccount(entry, selected)) {
                next = entry;
                break;
            }
        }
        // The selected account is the only one left, so it stays selected. With an empty list the
        // code goes on and clears the selection.
        if (next.pin.empty() && !list.empty())
            return;
        m_block->writeSelectedAccount(next);
        if (!list.empty())
            notifySelectedAccount();
    });
}

// The callback runs on the main thread, and only when the account is listed; otherwise it is never
// called.
void MergeReminderLogic::queryAccuont(const std::string& appID, const std::string& pin,
                                      std::function<void(const MRAccountInfo&)> callback)
{
    if (!callback)
        return;
    runOnQueue([this, appID, pin, callback] {
        if (!ready("unprocessed query accuont"))
            return;
        bool found = false;
        MRAccountInfo account;
        {
            // The lock covers only the search and is given back before the answer is queued.
            SharedMemGuard guard(m_block->memory());
            std::list<MRAccountInfo> list;
            m_block->readAllAccount(list);
            for (const MRAccountInfo& entry : list) {
                if (entry.pin == pin && entry.appID == appID) {
                    account = entry;
                    found = true;
                    break;
                }
            }
        }
        if (found)
            MainQueue::asyncDispatch([callback, account] { callback(account); });
    });
}

// The caller holds the block's lock. If this account is selected it refreshes its own window;
// otherwise the observer gets the request.
void MergeReminderLogic::notifySelectedAccount()
{
    MRAccountInfo selected;
    m_block->readSelectedAccount(selected);
    if (isThisAccount(selected))
        refreshReminders();
    else
        requestSelectedRefresh(selected);
}

void MergeReminderLogic::requestSelectedRefresh(const MRAccountInfo& selected)
{
    if (!m_observer || !m_observer->selectedAccountNotify)
        return;
    // Counts this account's own rows, not those of the selected account.
    const int own = m_storage->mergeReminderCount(m_loginPin);
    const u64 refreshId = nextRefreshId();
    auto callback = m_observer->selectedAccountNotify;
    MainQueue::asyncDispatch([callback, own, selected, refreshId] { callback(own, selected, refreshId); });
}

// Reading and writing are two steps, so the caller must hold the block's lock, or two processes
// could get the same id. A stored 4 gives 5; after a reset the first id is 1.
u64 MergeReminderLogic::nextRefreshId()
{
    const i64 value = m_storage->intValue(kRefreshIdKey, 0) + 1;
    m_storage->setIntValue(kRefreshIdKey, value);
    return u64(value);
}
