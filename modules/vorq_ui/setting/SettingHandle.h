#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFont;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class ShortcutKeyInfo;
class WeakFlag;

namespace Json {
class Value;
}

namespace vorq {

class HotkeyLineEdit;
class Label;
class LineEdit;
class PushButton;
class StateSwitchWidget;
class SwitchButton;
class UserStateSwitchWidget;
class VerticalNavBar;

// The settings page's companion: the uniform row builders, and the bindings that show a
// stored value on a control, then write each change back and report it as a toast over
// the page. Lives by value in the page; results that come after releaseLifeToken are dropped.
class SettingHandle : public QObject
{
    Q_OBJECT
public:
    SettingHandle();
    ~SettingHandle() override;

    void initHandle(QWidget* panel);
    void releaseLifeToken();

    // Builders: each returns a new widget or layout without a parent.
    static VerticalNavBar* createNavBar(QWidget* parent, QHash<int, PushButton*>& buttons);
    static PushButton* createLocationBtn(const QString& text);
    static QLabel* createAreaTitleLabel(const QString& title);
    static QLabel* createSubTitleLabel(const QString& text);
    static QLabel* createAdapterTxtLabel(const QString& text, const QFont& font, const QString& objectName);
    static QHBoxLayout* createTitleExplainLayout(const QString& title, const QString& explain);
    static QCheckBox* createDefaultCheckBox(const QString& text);
    static QRadioButton* createDefaultRadio(const QString& text);
    // "Follow system", then 100 % to 300 % in steps of 25, into the group and the row; a
    // scale above the screen's own is not offered (hidden, kept by owner). The options in
    // order, and in highest the last one offered, as initScale takes them.
    static QList<QAbstractButton*> createScaleOptions(const QString& followSystem, QButtonGroup* group,
                                                      QHBoxLayout* row, QWidget* owner, int& highest);
    static QVBoxLayout* createRadioExplainLayout(QWidget* option, const QString& explain);
    static QHBoxLayout* createRowLayout(QWidget* first, QWidget* second);
    // Null when either is null.
    static QHBoxLayout* createRadioAndBtn(QWidget* option, QWidget* playButton);
    static QVBoxLayout* createSkinItemLayout(const QString& objectName, QWidget* option);
    // Empty and unsized when the picture cannot be read.
    static Label* createImageLabel(int longestEdge, const QString& path);
    static void initCheckBoxState(int value, QCheckBox* box);
    // The field of a hot-key type showing the key in effect; a new combination goes to
    // slotHotKeyChanged.
    HotkeyLineEdit* createHotkeyLineEdit(int type);

    // Start with the desktop session: the autostart entry the web bridge also writes.
    static bool isAutoRun();
    // False when the entry could not be written or does not read back as asked.
    static bool setAutoRun(bool on);

    static bool isInviteEvaluateOpen();
    // A page of the account-security site the core is configured with (path and query).
    static void openAccountSecurityPage(const QString& path);

    std::function<void(int)> saveCallback() const { return m_saveCallback; }
    std::function<void(int)> switchCallback() const { return m_switchCallback; }
    void showSetResult(int code);
    void showAllAccountsResult(int code, const Json::Value& failures);

    void initAutoRun(QCheckBox* box);
    void initAutoLogin(QCheckBox* box);
    void initMergeWindows(QCheckBox* box);
    // The switch shows the stored presence; withChooser, a click opens the handle's own chooser.
    void initLoginState(StateSwitchWidget* widget, bool withChooser = true);
    // The presence chooser below the switch, not yet connected or shown; null without a switch.
    UserStateSwitchWidget* createStatePopup(QWidget* parent) const;
    void initOfflineSync(QRadioButton* sync, QRadioButton* noSync, QButtonGroup* group);
    void applyOfflineSync(QRadioButton* sync, QRadioButton* noSync);
    void applyOfflineSyncToAllAccounts(bool sync);
    void initSkin(QButtonGroup* group);
    // The stored flag means "close without asking": a box that says the reminder is shown
    // (boxShowsReminder) is its opposite, one that says it is not shown is the flag itself.
    void initMainClose(QCheckBox* box, bool boxShowsReminder, QButtonGroup* group, QAbstractButton* exitButton,
                       QAbstractButton* trayButton);
    // The options in order, the highest index this screen offers.
    void initScale(const QList<QAbstractButton*>& options, int highest, QButtonGroup* group, QWidget* preview);
    void initCurrentSessionReminded(QCheckBox* box);
    // Kind 1 binds the box to the repeated-consultation mark; other kinds leave it unbound.
    QHBoxLayout* createCheckBoxLayout(const QString& text, QWidget* trailing, int kind);
    void initConsultationSettings(QCheckBox* joinOnline, QCheckBox* rememberPosition, QAbstractButton* noLoad,
                                  QAbstractButton* loadRecent);
    void initInviteComments(LineEdit* edit, QAbstractButton* button);
    void initCustomerAssistant(QCheckBox* freeLogin, QCheckBox* backupUrl);
    void initQrAutoMatching(QCheckBox* box);
    void initVideoPlayer(QCheckBox* box);
    void initWebviewOpenUrlFree(QCheckBox* box);
    // The box shows the inverse of the stored value; a change also reaches the reception pages.
    void initImageCheck(QCheckBox* box);
    // The field shows the cache folder; the modify button stores a new root for the next
    // start, the open button opens what the field shows.
    void initFileFolder(LineEdit* path, QAbstractButton* modify, QAbstractButton* open);
    void changeFileFolder();
    // Before changeFileFolder: asks for the folder (the system's folder dialog by default).
    void setFolderPicker(std::function<QString(QWidget* parent)> picker) { m_folderPicker = std::move(picker); }
    void initRememberPwd(QCheckBox* box);
    void initSceneSwitch(QCheckBox* box, const QString& code);
    // Registers a system-wide key in use; a refusal is told as a toast. Passes a key off.
    bool checkHotKey(int type, const ShortcutKeyInfo& key);
    // The in-use box of a system-wide key: registers or lets go the key the field holds and
    // stores it; a key that cannot be registered unchecks the box again.
    void hotKeyCheckBoxChanged(HotkeyLineEdit* edit, QCheckBox* box, int state);
    // The rows of the shortcut list: the screenshot and window keys with their in-use boxes,
    // the message-box and the two session-switch keys as editors, the fixed keys as texts
    // (the invitation's only with inviteRow). With the host channel one button (named
    // hostButtonName) opens the host's own setting instead, and the editors are hidden
    // under owner. The boxes show and switch their keys' use.
    QFormLayout* createShortcutForm(QWidget* owner, bool host, QCheckBox* screen, QCheckBox* window,
                                    const QString& hostButtonName, bool inviteRow);
    // The group holds the way options under the ids of the ways they store.
    void initReminderMode(int kind, QButtonGroup* group);
    void initRingtone(int kind, QButtonGroup* playGroup, QButtonGroup* toneGroup);
    void initTodoReminder(SwitchButton* button);
    void initIncomingReminder(SwitchButton* button);
    // Sends the reminder way of the kind to the other accounts of this machine.
    void applyReminderModeToAllAccounts(int kind);

    void slotShowStatePopup();
    void slotUserStateChanged(int state);
    void slotHotKeyChanged();
    void slotInviteCommentsChanged();

private:
    void initReservedHotKeys();
    void toast(int level, const QString& text) const;
    // A callback that runs only while the handle lives.
    std::function<void(int)> guarded(std::function<void(int)> callback) const;

    std::shared_ptr<WeakFlag> m_lifeToken;
    QWidget* m_panel = nullptr;
    StateSwitchWidget* m_stateWidget = nullptr;
    QSet<QString> m_reservedKeys;
    QPointer<LineEdit> m_inviteEdit;
    QPointer<LineEdit> m_folderEdit;
    std::function<QString(QWidget*)> m_folderPicker;
    std::function<void(int)> m_saveCallback;
    std::function<void(int)> m_switchCallback;
};

} // namespace vorq
