#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QHotkey;
class QMimeData;
class QSettingValueObserver;
class SettingService;
class ShortcutKeyInfo;
class WeakFlag;

namespace vorq {

// The configurable keys: 1 screenshot and 2 bring up the workbench (system-wide), 3 open
// the message box, 4 the longest-waiting and 5 the latest customer (in the application).
using HotKeyType = int;

// The process-wide application settings: the two system-wide hot keys, the announced
// in-application keys, the fixed shortcut table, the skin, the agent's presence on behalf
// of the settings, and the requests that widgets send each other through its signals.
// Lives on the main thread until the process ends; other threads post their calls there.
class AppSetting : public QObject
{
    Q_OBJECT
public:
    // Made on the first call, which must come from the main thread.
    static AppSetting* instance();
    // Switches the interface language now (1 Chinese, 2 English) and keeps the choice for
    // the account, so that its next login starts in it.
    static void chooseLanguage(int language);

    void init();
    void settingInitialized();
    void initAllHotKey();
    // The key of type 1 or 2 from now on. The new combination is grabbed before the old
    // one is let go: refused, the old registration stays and the answer is false.
    bool updateHotkey(HotKeyType type, const ShortcutKeyInfo& key);
    ShortcutKeyInfo getHotKeyInfo(HotKeyType type) const;
    // True for the in-application types, which register nothing.
    bool registerHotKey(HotKeyType type, const ShortcutKeyInfo& key);
    // Types 1 and 2, grabbed for the whole desktop: only a key held with Ctrl or Alt.
    static bool isSystemWide(HotKeyType type) { return type == 1 || type == 2; }
    bool unregisterHotKey(HotKeyType type);
    bool unregisterAllHotKey();
    void applyMsgBoxHotKey(const std::string& json);
    void applyLongestTimeHotKey(const std::string& json);
    void applyLatestUserHotKey(const std::string& json);
    // A key the host workbench sends by its function name, in Qt's codes.
    void changeShortcutKey(const std::string& function, bool use, unsigned key, unsigned modifiers);
    // A key a page forwards, as a virtual-key code and hot-key modifier flags.
    void handleWebKeyEvent(unsigned nativeKey, unsigned nativeModifiers);
    bool handleShortcutKey(int key, int modifiers);
    // Escape ("delete the current session"), Up and Down (the previous and next session):
    // the session list and the input box run them themselves, and only there; the main
    // window and the pages pass them by.
    static bool isSessionKey(int key, int modifiers);
    void changeSkin(int skin);
    // The callback is dropped for a skin outside 0 to 6 and before init.
    void changeSkinType(int skin, std::function<void(int)> callback);
    void changeUserState(int presence, std::function<void(int)> callback);

signals:
    void sigInitialized();
    void sigClosMainWindow();
    void sigScreen();
    void sigPickMsg();
    void sigModifyPersonal();
    void sigRepeatMark(bool bDraw);
    void sigOpenMsgBox(QString hotKey);
    void sigSwitchLongestTime(QString hotKey);
    void sigSwitchLatestUserTime(QString hotKey);
    // The input box's send key chosen beside Send: 0 Enter sends, 1 Ctrl+Enter sends.
    void sigSendShortcutKeyChanged(int mode);
    void sigSwitchPrevSession();
    void sigSwitchNextSession();
    void sigTextEditEscape();
    void sigTransferDlgShow();
    void sigSwitchMultiBar(int index);
    void sigInvitationEvaluation();
    void sigCustomerMarking();
    void sigDropFile(const QMimeData* mimeData);
    void sigAiAssistanceSetting();
    void sigOpenClearCacheSetting();
    void sigWaiterSettings(int itemId);
    void sigLoginSetting();
    void sigJumpSetting(int navID);
    void sigTipOffCustomer();
    void sigMainWindowMove();
    void sigTextEditFocus();
    void sigSwitchOffline(int code);

private:
    AppSetting();
    ~AppSetting() override;

    void initSkin();
    // The account's language, at the login and whenever it is chosen again.
    void initLanguage();
    void initSettingObservers();
    void applyDelayedSettings();
    void observe(const std::string& key, bool integer, std::function<void(const std::string&, int)> changed);
    QHotkey*& hotkeyOf(HotKeyType type);

    std::shared_ptr<WeakFlag> m_life;
    std::shared_ptr<SettingService> m_settings;
    // Children: replaced, not changed in place (see updateHotkey).
    QHotkey* m_screenHotkey;
    QHotkey* m_workbenchHotkey;
    std::unique_ptr<ShortcutKeyInfo> m_longestWaitKey;
    std::unique_ptr<ShortcutKeyInfo> m_latestUserKey;
    QHash<QString, QSettingValueObserver*> m_observers;
};

} // namespace vorq
