#pragma once

#include "SettingCache.h"

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class CoreContext;

// The storage side of the settings: the per-user key-value rows, read and written on
// the core queue, the whole cache after each per-user open, and the cache clean-up
// with its volume checks and its reminder (six-hour gate, hourly re-check). Answers
// reach the main thread.
class VORQ_CORE_EXPORT SettingModule : public std::enable_shared_from_this<SettingModule>
{
public:
    using IntCallback = std::function<void(int)>;

    SettingModule(std::shared_ptr<CoreContext> core, std::weak_ptr<ISettingDelegate> delegate);

    // On the core queue, after the user's store opened.
    void loadSettings(const std::string& userPin);
    void queryIntSetting(const std::string& key, IntCallback callback);
    void queryStringSetting(const std::string& key, std::function<void(const std::string&)> callback);
    // Answer 1 when stored, -1 when not; only a stored value reaches the observers.
    void updateIntSetting(const std::string& key, int value, IntCallback callback);
    void updateStringSetting(const std::string& key, const std::string& value, IntCallback callback);

    // Once per run, after a user was loaded: the stored automatic clean-up, then the
    // volume checks; callback hears the days a clean-up reminder suggests keeping.
    void autoCleanCache(const std::string& key, IntCallback callback);
    // The stored choices, asked by the user: -1 no context, -2 no readable choices,
    // -3 fewer than 7 days, 1 temporary files only; else the chat clean-up's answer.
    void cleanCacheLater(const std::string& key, IntCallback callback);
    // Everything older than max(days, 7) days.
    void cleanCache(int days, IntCallback callback);
    void remindLaterClean(int days);

private:
    void dispatch(std::function<void(SettingModule&)> task);
    bool cleanCache(const std::string& key, bool manual, IntCallback callback);
    void cleanOlder(u64 before, bool sessionsAndMessages, bool attachments, bool temporary, IntCallback callback);
    void checkCacheSize();
    void checkSessionCount();
    void postCleanReminder(IntCallback callback, int days);
    void checkCleanReminder(int days, IntCallback callback);
    void startRemindTimer();

    std::weak_ptr<CoreContext> m_core;
    std::weak_ptr<ISettingDelegate> m_delegate;
    // On the core queue.
    std::string m_userPin;
    bool m_autoCleanPending = true;
    IntCallback m_reminderCallback;
    int m_remindDays = 0;
    u64 m_remindTimerId = 0;
};
