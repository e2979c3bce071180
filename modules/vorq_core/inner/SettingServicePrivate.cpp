#include "SettingServicePrivate.h"

#include "CoreContext.h"
#include "ModelConverters.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/inner/CoreNetwork.h"
#include "vorq_core/setting/SettingModule.h"
#include "vorq_core/storage/DataStorage.h"
#include "vorq_emoji/EmojiModule.h"
#include "vorq_base/LogMask.h"

#include <QtAlgorithms>

#include <algorithm>
#include <set>

namespace {

const char kWorkbenchConfigKey[] = "WorkbenchConfigKey";

// The key's observers hear the value. A copy of each callback runs, so an observer
// removed (and freed) by the callback itself or an earlier one is never touched after.
template <class Callback, class Value>
void tellObservers(const std::map<std::string, std::vector<QSettingValueObserver*>>& observers,
                   const std::string& key, Callback QSettingValueObserver::*callback, const Value& value)
{
    auto it = observers.find(key);
    if (it == observers.end()) {
        LOG_DEBUG("not find setting key " << key);
        return;
    }
    const std::vector<QSettingValueObserver*> registered = it->second;
    for (QSettingValueObserver* observer : registered) {
        auto current = observers.find(key);
        if (current == observers.end())
            return;
        if (std::find(current->second.begin(), current->second.end(), observer) == current->second.end())
            continue;
        const Callback call = observer->*callback;
        if (call)
            call(value);
    }
}

// The flag of a resource update: 1 "false", 2 "true", otherwise none.
std::string updateFlag(int value)
{
    return value == 1 ? "false" : value == 2 ? "true" : std::string();
}

} // namespace

SettingServicePrivate::SettingServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

SettingServicePrivate::~SettingServicePrivate()
{
    // One observer may be held under several keys: freed once.
    std::set<QSettingValueObserver*> held;
    for (auto& entry : m_observers)
        held.insert(entry.second.begin(), entry.second.end());
    qDeleteAll(held);
}

void SettingServicePrivate::init()
{
    auto context = this->context();
    if (!context)
        return;
    std::weak_ptr<SettingServicePrivate> weak = weak_from_this();
    m_module = std::make_shared<SettingModule>(context, std::weak_ptr<ISettingDelegate>(shared_from_this()));
    context->setSettingsLoader([weak](const std::string&) {
        auto self = weak.lock();
        auto context = self ? self->context() : nullptr;
        if (!context)
            return;
        const std::string pin = context->currentUser().pin.toStdString();
        self->switchUser(pin);
        self->m_module->loadSettings(pin);
    });
}

void SettingServicePrivate::postToMain(std::function<void(SettingServicePrivate&)> task)
{
    std::weak_ptr<SettingServicePrivate> weak = weak_from_this();
    MainQueue::asyncDispatch([weak, task] {
        if (auto self = weak.lock())
            task(*self);
    });
}

SettingCache SettingServicePrivate::cache() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cache;
}

void SettingServicePrivate::setInt(int SettingCache::*field, const std::string& key, int value,
                                   std::function<void(int)> callback)
{
    m_module->updateIntSetting(
        key, value, hold(key, [field, value](SettingCache& cache) { cache.*field = value; }, std::move(callback)));
}

void SettingServicePrivate::setText(std::string SettingCache::*field, const std::string& key,
                                    const std::string& value, std::function<void(int)> callback)
{
    m_module->updateStringSetting(
        key, value, hold(key, [field, value](SettingCache& cache) { cache.*field = value; }, std::move(callback)));
}

std::function<void(int)> SettingServicePrivate::hold(const std::string& key, std::function<void(SettingCache&)> write,
                                                     std::function<void(int)> callback)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        write(m_cache);
        HeldWrite& held = m_held[key];
        ++held.unanswered;
        held.write = std::move(write);
    }
    std::weak_ptr<SettingServicePrivate> weak = weak_from_this();
    return [weak, key, callback](int result) {
        if (auto self = weak.lock()) {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            const auto found = self->m_held.find(key);
            if (found != self->m_held.end() && --found->second.unanswered == 0)
                self->m_held.erase(found);
        }
        if (callback)
            callback(result);
    };
}

void SettingServicePrivate::redeliver()
{
    loaded(cache());
}

void SettingServicePrivate::loaded(const SettingCache& cache)
{
    auto context = this->context();
    if (auto chat = context ? context->chatModule() : nullptr)
        chat->changeRemindSetting(cache.currentSessionReminded);
    postToMain([cache](SettingServicePrivate& self) {
        {
            std::lock_guard<std::mutex> lock(self.m_mutex);
            self.m_cache = cache;
            for (const auto& held : self.m_held)
                held.second.write(self.m_cache);
        }
        self.m_initialized = true;
        std::function<void()> callback = std::move(self.m_initCallback);
        self.m_initCallback = nullptr;
        if (callback)
            callback();
    });
}

void SettingServicePrivate::refreshStringValue(const std::string& key, const std::string& value)
{
    postToMain([key, value](SettingServicePrivate& self) {
        tellObservers(self.m_observers, key, &QSettingValueObserver::stringChanged, value);
    });
}

void SettingServicePrivate::refreshIntValue(const std::string& key, int value)
{
    postToMain([key, value](SettingServicePrivate& self) {
        tellObservers(self.m_observers, key, &QSettingValueObserver::intChanged, value);
    });
}

void SettingServicePrivate::addInitCallback(std::function<void()> callback)
{
    if (!callback)
        return;
    if (m_initialized)
        callback();
    else
        m_initCallback = std::move(callback);
}

bool SettingServicePrivate::holds(const QSettingValueObserver* observer) const
{
    for (const auto& entry : m_observers) {
        if (std::find(entry.second.begin(), entry.second.end(), observer) != entry.second.end())
            return true;
    }
    return false;
}

void SettingServicePrivate::addObserver(const std::string& key, QSettingValueObserver* observer, bool usable)
{
    if (!usable || key.empty()) {
        if (!holds(observer))
            delete observer;
        return;
    }
    std::vector<QSettingValueObserver*>& registered = m_observers[key];
    // A second registration under the key changes nothing.
    if (std::find(registered.begin(), registered.end(), observer) == registered.end())
        registered.push_back(observer);
}

void SettingServicePrivate::removeObserver(const std::string& key, QSettingValueObserver* observer)
{
    auto it = m_observers.find(key);
    if (it == m_observers.end() || !observer)
        return;
    auto found = std::find(it->second.begin(), it->second.end(), observer);
    if (found == it->second.end())
        return;
    it->second.erase(found);
    if (it->second.empty())
        m_observers.erase(it);
    // Freed once no other key holds it.
    if (!holds(observer))
        delete observer;
}

WorkbenchSwitches SettingServicePrivate::switches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

bool SettingServicePrivate::checkRollback(const std::string& item) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_rollbackList.begin(), m_rollbackList.end(), item) != m_rollbackList.end();
}

void SettingServicePrivate::requireWorkbenchConfig(const std::string& reqSrc)
{
    auto context = this->context();
    auto network = context ? context->coreNetwork() : nullptr;
    if (!network)
        return;
    const std::string pin = context->currentUser().pin.toStdString();
    std::weak_ptr<SettingServicePrivate> weak = weak_from_this();
    network->requireWorkbenchConfig(pin, context->venderId(), reqSrc, [weak, pin](int code, const std::string& text) {
        auto self = weak.lock();
        auto context = self ? self->context() : nullptr;
        if (!context)
            return;
        // Handled on the core queue, in order with the user changes.
        context->dispatch([weak, pin, code, text] {
            if (auto self = weak.lock())
                self->handleWorkbenchConfig(pin, code, text);
        });
    });
}

void SettingServicePrivate::switchUser(const std::string& pin)
{
    bool firstUser = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (pin == m_switchesUser)
            return;
        firstUser = m_switchesUser.empty();
        m_switchesUser = pin;
    }
    auto context = this->context();
    const std::string stored = context ? context->dataStorage()->stringValue(kWorkbenchConfigKey) : std::string();
    // Until the server answers, the user's stored switches hold: a restart keeps what
    // they turned on (the small-emoji package among them). Only another user without
    // a stored copy starts from the defaults, whatever the last one was given.
    if (stored.empty() && firstUser)
        return;
    setEimMasking(true);
    applySwitches(stored.empty() ? WorkbenchSwitches() : WorkbenchSwitches::parse(stored), false);
}

void SettingServicePrivate::handleWorkbenchConfig(const std::string& pin, int code, std::string text)
{
    auto context = this->context();
    if (!context)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (pin != m_switchesUser) {
            LOG_WARN("workbench config of another user dropped");
            return;
        }
    }
    DataStorage& store = *context->dataStorage();
    if (code == 1) {
        store.setStringValue(kWorkbenchConfigKey, text);
    } else {
        text = store.stringValue(kWorkbenchConfigKey);
        if (text.empty())
            return;
    }
    LOG_DEBUG("get data from workbenchConfig: " << LogMask::text(text));
    applySwitches(WorkbenchSwitches::parse(text), true);
}

void SettingServicePrivate::applySwitches(const WorkbenchSwitches& switches, bool checkUpdates)
{
    auto context = this->context();
    if (!context)
        return;
    std::vector<std::string> rollback;
    if (!switches.rollbackText.empty())
        rollback = TextUtils::split(switches.rollbackText, ",");
    if (std::find(rollback.begin(), rollback.end(), "EimDesensitize") != rollback.end())
        setEimMasking(false);
    SettingCache cache;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_switches = switches;
        m_rollbackList = rollback;
        cache = m_cache;
    }
    if (auto groups = context->groupService())
        groups->saleGroupSwitch(switches.newConsultGroup);
    if (auto chat = context->chatModule())
        chat->setWorkbenchConfigFlag(switches.useVelMorSummary);
    if (auto emojis = context->emojiModule())
        emojis->syncSmallEmojis(switches.syncSmallEmojis);
    context->setQueryCustomerImMotStat(switches.queryCustomerImMotStat);
    if (!checkUpdates)
        return;
    const std::string appVersion = OSUtils::appVersion();
    if (switches.bkChatJsUpdate > 0)
        OSUtils::runResUpdate("bkchat", cache.dialogVersion, appVersion, updateFlag(switches.bkChatJsUpdate));
    if (switches.receptionJsUpdate > 0)
        OSUtils::runResUpdate("reception", cache.receptionVersion, appVersion,
                              updateFlag(switches.receptionJsUpdate));
}
