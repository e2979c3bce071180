/*
 * Reads and writes a user's setting rows, deletes old sessions, messages and files, and reminds
 * the user when much is still kept. Public calls go through dispatch onto the core queue, where
 * the pin, the pending flag and the reminder state are used without a lock. loadSettings is the
 * exception: it runs in place, so its caller must already be on that queue, and it sets the pin
 * that autoCleanCache needs. A volume check that suggests a clean-up leads through
 * postCleanReminder to checkCleanReminder, which either answers or starts the hourly timer that
 * comes back to it.
 */
#include "SettingModule.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Types.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/MergeReminderLogic.h"
#include "vorq_core/inner/AuxClock.h"
#include "vorq_core/inner/CacheVolume.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_waiter/WaiterModule.h"

#include <QStandardPaths>

#include <algorithm>

namespace {

const char kReminderTimeKey[] = "CACHE_CLEAN_REMINDER_TIME";
const u64 kReminderGateMs = 21600000; // six hours between two reminders
const u64 kRemindTimerMs = 3600000;   // the reminder is looked at again hourly

// The member pointer says which SettingCache field a key fills, so one loop can load the whole
// table. A number setting without a row keeps its initial value.
template <class T> struct Row
{
    const char* key;
    T SettingCache::*field;
    T fallback;
};

const Row<int> kIntRows[] = {
    {"ShowCloseConfirmKey", &SettingCache::showCloseConfirm, 0},
    {"MainCloseActionKey", &SettingCache::mainCloseAction, 0},
    {"ScreenshotHideMainKey", &SettingCache::screenshotHideMain, 0},
    {"SendShortcutKey", &SettingCache::sendShortcutKey, 0},
    {"QRAutoMatchingKey", &SettingCache::qrAutoMatching, 0},
    {"CurrentSessionRemindedKey", &SettingCache::currentSessionReminded, 1},
    {"ReminderModeReceptNewKey", &SettingCache::reminderModeRecept, 0},
    {"ReminderRingtoneReceptKey", &SettingCache::reminderRingtoneRecept, 0},
    {"ReminderModeChatNewKey", &SettingCache::reminderModeChat, 0},
    {"ReminderRingtoneChatKey", &SettingCache::reminderRingtoneChat, 0},
    {"ReminderTodoKey", &SettingCache::reminderTodo, 0},
    {"ReminderRingtoneTodoKey", &SettingCache::reminderRingtoneTodo, 0},
    {"ReminderIncomingKey", &SettingCache::reminderIncoming, 2},
    {"ReminderRingIncomingKey", &SettingCache::reminderRingIncoming, 0},
    {"SkinTypeKey", &SettingCache::skinType, 4},
    {"LanguageKey", &SettingCache::language, 0},
    {"VideoPlayerKey", &SettingCache::videoPlayer, 0},
    {"RepeatMarkSwitchKey", &SettingCache::repeatMarkSwitch, 0},
    {"RememberPosSwitchKey", &SettingCache::rememberPosSwitch, 1},
    {"CABakupUrlEnable", &SettingCache::caBakupUrlEnable, 0},
    {"CAFreeLogin", &SettingCache::caFreeLogin, 1},
    {"OutSideUrlFreeKey", &SettingCache::outSideUrlFree, 0},
    {"FakeImageKey", &SettingCache::fakeImage, 0},
    {"UIModeKey", &SettingCache::uiMode, 0},
};

const std::pair<const char*, std::string SettingCache::*> kTextRows[] = {
    {"PluginOpenInfoKey", &SettingCache::pluginOpenInfo},
    {"FontInfoKey", &SettingCache::fontInfo},
    {"ScreenHotKey", &SettingCache::screenHotKey},
    {"OpenTALLOHotKey", &SettingCache::openTalloHotKey},
    {"OpenMsgBoxKey", &SettingCache::openMsgBoxKey},
    {"SwitchLongestTimeHotKey", &SettingCache::switchLongestTimeHotKey},
    {"SwitchLatestUserHotKey", &SettingCache::switchLatestUserHotKey},
    {"WindowSizeKey", &SettingCache::windowSize},
    {"DialogVersionKey", &SettingCache::dialogVersion},
    {"ReceptionVersionKey", &SettingCache::receptionVersion},
    {"PluginCAABConfigUrl", &SettingCache::pluginCAABConfigUrl},
    {"WORKBENCH_SETTING_CONFIG ", &SettingCache::chatSettingInfo},
};

// A mode read as 0 falls back to the old key, then to merged reminders.
int readMode(DataStorage& store, const char* oldKey, int mode)
{
    // A new key of 1 gives 1 without reading the old key; a new key of 0 with an old key of 3
    // gives 3; both at 0 give 2.
    if (mode != 0)
        return mode;
    const int old = int(store.intValue(oldKey, 0));
    return old != 0 ? old : 2;
}

// The time that many days before now; 0 (nothing is older) before the clock gets there.
u64 daysBefore(int days)
{
    const u64 now = AuxClock::timestamp();
    // Widening days first keeps the product in 64 bits, since 30 days are 2592000000 ms, more than
    // a 32-bit int holds. Both callers pass at least 7, so the conversion never meets a negative
    // count.
    const u64 span = u64(days) * kDayMs;
    return now > span ? now - span : 0;
}

void postAnswer(const SettingModule::IntCallback& callback, int value)
{
    if (callback)
        MainQueue::asyncDispatch([callback, value] { callback(value); });
}

// The application's own temporary folder; none when it falls back to the system's,
// whose files belong to other programs too.
std::string ownTempFolder()
{
    const QString folder = FileUtils::appTempPath();
    if (folder.isEmpty() || folder == QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        return std::string();
    return folder.toStdString();
}

} // namespace

SettingModule::SettingModule(std::shared_ptr<CoreContext> core, std::weak_ptr<ISettingDelegate> delegate)
    : m_core(core)
    , m_delegate(std::move(delegate))
{
}

// Runs task on the core queue and holds the module alive meanwhile. The queued work has only a
// weak reference, so it is skipped once the module is destroyed. If the core is already gone, the
// task is dropped and its callback hears nothing.
void SettingModule::dispatch(std::function<void(SettingModule&)> task)
{
    auto core = m_core.lock();
    if (!core)
        return;
    std::weak_ptr<SettingModule> weak = weak_from_this();
    core->dispatch([weak, task] {
        if (auto self = weak.lock())
            task(*self);
    });
}

void SettingModule::loadSettings(const std::string& userPin)
{
    m_userPin = userPin;
    auto core = m_core.lock();
    auto delegate = m_delegate.lock();
    if (!core || !delegate)
        return;
    DataStorage& store = *core->dataStorage();
    SettingCache cache;
    for (const Row<int>& row : kIntRows)
        cache.*row.field = int(store.intValue(row.key, row.fallback));
    for (const auto& row : kTextRows)
        cache.*row.second = store.stringValue(row.first);
    // Must follow the loop over kIntRows, which has put the raw new-key value in the field. The
    // result goes only into the cache, not back to the store, so queryIntSetting can still answer
    // 0 for the same key.
    cache.reminderModeRecept = readMode(store, "ReminderModeReceptKey", cache.reminderModeRecept);
    cache.reminderModeChat = readMode(store, "ReminderModeChatKey", cache.reminderModeChat);
    if (cache.reminderRingtoneRecept == 0)
        cache.reminderRingtoneRecept = 1;
    if (cache.reminderRingtoneChat == 0)
        cache.reminderRingtoneChat = 4;
    if (cache.reminderRingtoneTodo == 0)
        cache.reminderRingtoneTodo = 3;
    if (cache.reminderRingIncoming == 0)
        cache.reminderRingIncoming = 1;
    delegate->loaded(cache);
    if (auto reminders = core->mergeReminderLogic())
        reminders->changeSetting(cache.reminderModeRecept, cache.reminderModeChat);
}

void SettingModule::queryIntSetting(const std::string& key, IntCallback callback)
{
    dispatch([key, callback](SettingModule& self) {
        auto core = self.m_core.lock();
        postAnswer(callback, core ? int(core->dataStorage()->intValue(key, 0)) : 0);
    });
}

void SettingModule::queryStringSetting(const std::string& key, std::function<void(const std::string&)> callback)
{
    dispatch([key, callback](SettingModule& self) {
        auto core = self.m_core.lock();
        const std::string text = core ? core->dataStorage()->stringValue(key) : std::string();
        if (callback)
            MainQueue::asyncDispatch([callback, text] { callback(text); });
    });
}

void SettingModule::updateIntSetting(const std::string& key, int value, IntCallback callback)
{
    dispatch([key, value, callback](SettingModule& self) {
        auto core = self.m_core.lock();
        const bool stored = core && core->dataStorage()->setIntValue(key, value);
        if (stored) {
            if (auto delegate = self.m_delegate.lock())
                delegate->refreshIntValue(key, value);
        } else {
            LOG_WARN("setting not stored, " << key);
        }
        postAnswer(callback, stored ? 1 : -1);
    });
}

void SettingModule::updateStringSetting(const std::string& key, const std::string& value, IntCallback callback)
{
    dispatch([key, value, callback](SettingModule& self) {
        auto core = self.m_core.lock();
        const bool stored = core && core->dataStorage()->setStringValue(key, value);
        if (stored) {
            if (auto delegate = self.m_delegate.lock())
                delegate->refreshStringValue(key, value);
        } else {
            LOG_WARN("setting not stored, " << LogMask::text(key));
        }
        postAnswer(callback, stored ? 1 : -1);
    });
}

void SettingModule::autoCleanCache(const std::string& key, IntCallback callback)
{
    dispatch([key, callback](SettingModule& self) {
        // Leaving before the flag is cleared lets a call made too early, with no user loaded, be
        // repeated later. Neither refusal calls the callback.
        if (!self.m_autoCleanPending || self.m_userPin.empty())
            return;
        // Kept in a member, since the volume checks and the hourly timer reach the user through it
        // long after this call. The clean-up itself gets nullptr, so its result is not reported,
        // and the checks follow even when it did nothing.
        self.m_reminderCallback = callback;
        self.cleanCache(key, false, nullptr);
        self.m_autoCleanPending = false;
        self.checkCacheSize();
    });
}

void SettingModule::cleanCacheLater(const std::string& key, IntCallback callback)
{
    // dispatch drops a task silently when the core is gone, so this case has to be answered first.
    if (m_core.expired()) {
        postAnswer(callback, -1);
        return;
    }
    dispatch([key, callback](SettingModule& self) { self.cleanCache(key, true, callback); });
}

// Reads the JSON choices stored under key and turns them into one cleanOlder call. A refusal is
// answered only when manual is true, and returning true means that cleaning was requested, not
// that it has finished.
bool SettingModule::cleanCache(const std::string& key, bool manual, IntCallback callback)
{
    auto core = m_core.lock();
    if (!core) {
        if (manual)
            postAnswer(callback, -1);
        return false;
    }
    Json::Value choices;
    if (!JSONUtils::parseJSON(core->dataStorage()->stringValue(key), choices) || !choices.isObject()) {
        if (manual)
            postAnswer(callback, -2);
        return false;
    }
    // A manual run goes ahead with the Automatic switch off; the switch holds back only the
    // unattended one.
    if (!manual && !JSONUtils::optBool("Automatic", choices))
        return false;
    const int days = JSONUtils::optInt("Days", choices, 0);
    if (days < 7) {
        if (manual)
            postAnswer(callback, -3);
        return false;
    }
    const u64 before = daysBefore(days);
    LOG_WARN("clean cache " << before << ", manual " << (manual ? 1 : 0));
    cleanOlder(before, JSONUtils::optBool("SessionAndMessage", choices), JSONUtils::optBool("Attachment", choices),
               JSONUtils::optBool("Temporary", choices), callback);
    return true;
}

void SettingModule::cleanCache(int days, IntCallback callback)
{
    dispatch([days, callback](SettingModule& self) {
        const u64 before = daysBefore(std::max(days, 7));
        LOG_WARN("clean cache " << before);
        self.cleanOlder(before, true, true, true, callback);
    });
}

void SettingModule::cleanOlder(u64 before, bool sessionsAndMessages, bool attachments, bool temporary,
                               IntCallback callback)
{
    auto core = m_core.lock();
    if (!core)
        return;
    if (sessionsAndMessages) {
        if (auto sessions = core->sessionModule())
            sessions->cleanSession(before);
        for (const CoreModuleHooks& hooks : core->moduleHooks()) {
            if (hooks.cleanCache)
                hooks.cleanCache(before);
        }
        if (auto waiter = core->waiterModule())
            waiter->cleanCache(before);
    }
    if (temporary) {
        FileUtils::removeFiles(FileUtils::appendComponent(core->coreConfig().dataRoot, "temps"), before);
        // An empty result means that the folder is unknown or shared with other programs, so old
        // files are then removed only from the temps folder under dataRoot.
        const std::string appTemps = ownTempFolder();
        if (!appTemps.empty())
            FileUtils::removeFiles(appTemps, before);
    }
    // When there is chat work, the chat module takes the callback and gives the answer, so posting
    // one here as well would answer twice. Choices that select nothing at all also end with 1.
    auto chat = core->chatModule();
    if ((sessionsAndMessages || attachments) && chat)
        chat->cleanCaches(before, sessionsAndMessages, attachments, callback);
    else if (!sessionsAndMessages && !attachments)
        postAnswer(callback, 1); // the temporary files alone are done
    // With 0 days, a reminder timer that is still running posts nothing when it fires, so the user
    // is not reminded again soon after cleaning.
    m_remindDays = 0;
}

// Looks at the messages first, and at the sessions only when the messages give no reason for a
// reminder, so one pass leads to at most one reminder. Without a chat module it goes straight to
// the sessions.
void SettingModule::checkCacheSize()
{
    auto core = m_core.lock();
    auto chat = core ? core->chatModule() : nullptr;
    if (!chat) {
        checkSessionCount();
        return;
    }
    std::weak_ptr<SettingModule> weak = weak_from_this();
    chat->checkMessageCacheSize(0, [weak](int, u64 older, u64 recent) {
        auto self = weak.lock();
        if (!self)
            return;
        const u64 total = older + recent;
        const int days = cacheCleanDays(older, recent);
        if (days == 0) {
            LOG_DEBUG("number of consultation message " << total);
            // The work goes back through dispatch because checkSessionCount belongs on the core
            // queue, whichever thread this callback runs on.
            self->dispatch([](SettingModule& module) { module.checkSessionCount(); });
            return;
        }
        LOG_WARN("number of consultation message " << total);
        auto core = self->m_core.lock();
        if (auto tracking = core ? core->buryingPoint() : nullptr)
            tracking->performanceInfo("performance", "cache message volume " + std::to_string(older) + "+"
                                                         + std::to_string(recent));
        self->dispatch([days](SettingModule& module) { module.postCleanReminder(module.m_reminderCallback, days); });
    });
}

void SettingModule::checkSessionCount()
{
    auto core = m_core.lock();
    auto sessions = core ? core->sessionModule() : nullptr;
    if (!sessions)
        return;
    std::weak_ptr<SettingModule> weak = weak_from_this();
    sessions->checkSessionCacheSize([weak](unsigned int count, int days) {
        auto self = weak.lock();
        if (!self)
            return;
        if (days <= 0) {
            LOG_DEBUG("number of consultation session " << count);
            return;
        }
        LOG_WARN("many consultation sessions kept, " << count);
        auto core = self->m_core.lock();
        if (auto tracking = core ? core->buryingPoint() : nullptr)
            tracking->performanceInfo("performance", "cache session volume " + std::to_string(count));
        self->dispatch([days](SettingModule& module) { module.postCleanReminder(module.m_reminderCallback, days); });
    });
}

void SettingModule::postCleanReminder(IntCallback callback, int days)
{
    if (!callback || m_core.expired())
        return;
    dispatch([days, callback](SettingModule& self) { self.checkCleanReminder(days, callback); });
}

void SettingModule::checkCleanReminder(int days, IntCallback callback)
{
    auto core = m_core.lock();
    if (!core)
        return;
    // Stored before the gate is tested, so that the timer started below has the days to repeat.
    m_remindDays = days;
    const u64 last = u64(core->dataStorage()->intValue(kReminderTimeKey, 0));
    const u64 now = AuxClock::timestamp();
    // Two hours after the last reminder, 7200000 is below 21600000 and the hourly timer is
    // started; at exactly six hours the gate opens. With no stored time last is 0, so the first
    // reminder goes out at once.
    if (now - last < kReminderGateMs) {
        startRemindTimer();
        return;
    }
    if (m_remindTimerId != 0) {
        AuxClock::stop(core->coreQueue(), m_remindTimerId);
        m_remindTimerId = 0;
    }
    // Kept in the user's store and not in a member, so the six hours also hold across a restart.
    core->dataStorage()->setIntValue(kReminderTimeKey, i64(now));
    postAnswer(callback, days);
}

// Postpones without touching the stored reminder time, so the six-hour gate still counts from the
// last reminder. If that came at 12:00 and this call at 12:10, the hourly checks from 13:10 to
// 17:10 are refused and the one at 18:10 reminds.
void SettingModule::remindLaterClean(int days)
{
    dispatch([days](SettingModule& self) {
        self.m_remindDays = days;
        self.startRemindTimer();
    });
}

void SettingModule::startRemindTimer()
{
    auto core = m_core.lock();
    if (!core)
        return;
    if (m_remindTimerId != 0)
        AuxClock::stop(core->coreQueue(), m_remindTimerId);
    std::weak_ptr<SettingModule> weak = weak_from_this();
    m_remindTimerId = AuxClock::start(core->coreQueue(), kRemindTimerMs, [weak](u64 timerId) {
        auto self = weak.lock();
        // If a callback from a stopped or replaced timer still arrives, its id differs from the
        // current one and it is ignored.
        if (!self || timerId != self->m_remindTimerId)
            return;
        // 0 stands for no pending timer. checkCleanReminder starts the next one if the gate is
        // still closed.
        self->m_remindTimerId = 0;
        if (self->m_remindDays > 0)
            self->postCleanReminder(self->m_reminderCallback, self->m_remindDays);
    });
}
