#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class SettingServicePrivate;

// The agent's settings for the user interface: getters answer at once from a copy of
// every setting, refreshed after each per-user open; setters change the copy at once
// and store on the core queue, answering 1 when stored and -1 when not; observers per
// key hear stored values. Also the switches of the workbench configuration and the
// cache clean-up. Callers use the main thread; answers come on it. Copies share one
// private part; without it getters answer their fallbacks and nothing is called.
class VORQ_CORE_EXPORT SettingService
{
public:
    using ResultCallback = std::function<void(int result)>;

    explicit SettingService(std::shared_ptr<CoreContext> context);
    SettingService(const SettingService& other);
    SettingService& operator=(const SettingService& other);
    ~SettingService();

    int showCloseConfirm() const;
    int mainCloseAction() const;
    int screenshotHideMain() const;
    int sendShortcutKey() const;
    int qrAutoMatching() const;
    int currentSessionReminded() const;
    int reminderTodo() const;
    int reminderIncoming() const;
    int videoPlayer() const;
    int fakeImageCheck() const;
    int getSkinType() const;
    // The interface language the account chose (1 Chinese, 2 English), 0 when none.
    int language() const;
    // The language last chosen by any account on this machine, 0 when none: the one the
    // program starts in, before a login.
    int startLanguage() const;
    int getRepeatMarkSwitch() const;
    int getReceptRememberPosSwitch() const;
    int getCABakupUrlEnable() const;
    int getCAFreeLogin() const;
    int webviewOpenUrlFree() const;
    int getUIMode() const;
    std::string getScreenHotKey() const;
    std::string getOpenTALLOHotKey() const;
    std::string getOpenMsgBoxKey() const;
    std::string getSwitchLongestTimeHotKey() const;
    std::string getSwitchLatestUserHotKey() const;
    std::string getPluginCAABConfigUrl() const;
    std::string getPluginOpenInfo() const;
    std::string getFontInfo() const;
    std::string getDialogVersion() const;
    std::string getReceptionVersion() const;
    std::string getChatSettingInfo() const;
    // Kinds 1 reception, 2 chat (a stored 2, merged, reads 4 while merged reminders
    // are not supported), 4 incoming calls; others 0.
    int reminderMode(int kind) const;
    // Kinds 1 reception, 2 chat, 3 to-do, 4 incoming calls; others 0.
    int reminderRingtone(int kind) const;

    // The two close settings are stored together: 1 once both are, else -1.
    void setMainClose(int showConfirm, int action, ResultCallback callback = nullptr);
    void setScreenshotHideMain(int value, ResultCallback callback = nullptr);
    void setSendShortcutKey(int value, ResultCallback callback = nullptr);
    void qrAutoMatching(int value, ResultCallback callback);
    void setCurrentSessionReminded(int value, ResultCallback callback);
    // A kind these setters do not know answers -1.
    void setReminderMode(int kind, int mode, ResultCallback callback);
    void setReminderRingtone(int kind, int value, ResultCallback callback);
    void setReminderTodo(int value, ResultCallback callback);
    void setReminderIncoming(int value, ResultCallback callback);
    void setVideoPlayer(int value, ResultCallback callback);
    void setFakeImageCheck(int value, ResultCallback callback);
    void setSkinType(int value, ResultCallback callback);
    void setLanguage(int value, ResultCallback callback);
    void setRepeatMarkSwitch(int value, ResultCallback callback);
    void setReceptRememberPosSwitch(int value, ResultCallback callback);
    void setCABakupUrlEnable(int value, ResultCallback callback);
    void setCAFreeLogin(int value, ResultCallback callback);
    void setWebviewOpenUrlFree(int value, ResultCallback callback);
    void setUIMode(int value, ResultCallback callback);
    void setScreenHotKey(const std::string& value, ResultCallback callback);
    void setOpenTALLOHotKey(const std::string& value, ResultCallback callback);
    void setOpenMsgBoxKey(const std::string& value, ResultCallback callback);
    void setSwitchLongestTimeHotKey(const std::string& value, ResultCallback callback);
    void setSwitchLatestUserHotKey(const std::string& value, ResultCallback callback);
    void setPluginCAABConfigUrl(std::string value, ResultCallback callback);
    void setPluginOpenInfo(const std::string& value);
    void setFontInfo(const std::string& value);
    void setDialogVersion(const std::string& value);
    void setReceptionVersion(const std::string& value);
    void setChatSettingInfo(const std::string& value);

    // Any key, from the store (the copy is not touched): 0 or "" when nothing is stored.
    void querySetting(const std::string& key, std::function<void(const std::string&)> callback);
    void querySetting(const std::string& key, std::function<void(int)> callback);
    void updateSetting(const std::string& key, const std::string& value, ResultCallback callback);
    void updateSetting(const std::string& key, int value, ResultCallback callback);

    // found: a stored size was read.
    void getWindowSize(std::function<void(bool found, QWindowSize size)> callback);
    void setWindowSize(const QWindowSize& size);

    int getScaleValue() const;
    void getScaleValue(std::function<void(int)> callback);
    void setScaleValue(int value, ResultCallback callback);

    // Runs once the first settings are in: at once when they are, else the last one
    // added before.
    void addInitCallback(std::function<void()> callback);
    // Observers are taken over; one without the callback of its kind is freed at once
    // (unless another key holds it). A second registration under a key changes nothing;
    // one observer may serve several keys.
    void addIntValueObserver(const std::string& key, QSettingValueObserver* observer);
    void addStringValueObserver(const std::string& key, QSettingValueObserver* observer);
    // Takes the observer off the key; it is freed once no key holds it. Safe from
    // inside a notification.
    void removeSettingValueObserver(const std::string& key, QSettingValueObserver* observer);

    // The clean-up: automatic (once per run, with the volume checks; callback hears the
    // days a reminder suggests), by the stored choices, by days, and a reminder put off.
    void autoCleanCache(ResultCallback callback);
    void cleanCache(ResultCallback callback);
    void cleanCache(int days, ResultCallback callback);
    void remindLaterClean(int days);

    // The workbench configuration's switches, for the current user.
    bool getRedpacketSwitch() const;
    bool getAddBlacklistSwitch() const;
    int getBKChatJsUpdateSwitch() const;
    int getReceptionJsUpdateSwitch() const;
    bool checkRollback(const std::string& item) const;
    // Asks the server (the stored copy when it cannot answer) and hands the switches on.
    void requireTALLOWorkbenchConfig(const std::string& reqSrc);

private:
    std::shared_ptr<SettingServicePrivate> d;
};
