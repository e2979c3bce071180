#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_core/setting/SettingCache.h"
#include "vorq_core/setting/WorkbenchSwitches.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CoreContext;
class SettingModule;

class SettingServicePrivate : public ISettingDelegate, public std::enable_shared_from_this<SettingServicePrivate>
{
public:
    explicit SettingServicePrivate(std::shared_ptr<CoreContext> context);
    ~SettingServicePrivate() override;

    // Makes the module and joins the per-user open; once, by the service.
    void init();

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<SettingModule> module() const { return m_module; }

    SettingCache cache() const;
    // Writes the copy (on the caller's thread) and stores the key's value.
    void setInt(int SettingCache::*field, const std::string& key, int value, std::function<void(int)> callback);
    void setText(std::string SettingCache::*field, const std::string& key, const std::string& value,
                 std::function<void(int)> callback);
    // The copy again, on the main thread, as after a load.
    void redeliver();

    void addInitCallback(std::function<void()> callback);
    // Takes the observer over; one not usable for the key is freed unless another key holds it.
    void addObserver(const std::string& key, QSettingValueObserver* observer, bool usable);
    // Frees the observer once no key holds it any more.
    void removeObserver(const std::string& key, QSettingValueObserver* observer);

    WorkbenchSwitches switches() const;
    bool checkRollback(const std::string& item) const;
    void requireWorkbenchConfig(const std::string& reqSrc);

    // ISettingDelegate, on the core queue.
    void loaded(const SettingCache& cache) override;
    void refreshStringValue(const std::string& key, const std::string& value) override;
    void refreshIntValue(const std::string& key, int value) override;

private:
    void postToMain(std::function<void(SettingServicePrivate&)> task);
    // Writes the copy and holds the write over every load delivered until the store answers
    // it (a load read before the write would bring the old value back); the answer then
    // goes to the callback.
    std::function<void(int)> hold(const std::string& key, std::function<void(SettingCache&)> write,
                                  std::function<void(int)> callback);
    bool holds(const QSettingValueObserver* observer) const;
    // On the core queue, after the user's store opened: the stored switches of a new
    // user apply at once.
    void switchUser(const std::string& pin);
    void handleWorkbenchConfig(const std::string& pin, int code, std::string text);
    // The resource update checks run for a configuration of the server only.
    void applySwitches(const WorkbenchSwitches& switches, bool checkUpdates);

    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<SettingModule> m_module;
    // Main thread.
    bool m_initialized = false;
    std::function<void()> m_initCallback;
    std::map<std::string, std::vector<QSettingValueObserver*>> m_observers;

    mutable std::mutex m_mutex; // guards every member below
    SettingCache m_cache;
    struct HeldWrite
    {
        int unanswered = 0;
        std::function<void(SettingCache&)> write; // the latest of the key
    };
    std::map<std::string, HeldWrite> m_held; // by key
    WorkbenchSwitches m_switches;
    std::vector<std::string> m_rollbackList;
    std::string m_switchesUser; // the pin the switches belong to (core queue)
};
