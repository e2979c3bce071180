#pragma once

#include "SettingHandle.h"
#include "vorq_ui_export.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QHash>

#include <functional>
#include <memory>

class QCheckBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPixmap;
class QScrollArea;
class QVBoxLayout;
class WeakFlag;

namespace Json {
class Value;
}

namespace vorq {

class HotkeyLineEdit;
class PushButton;
class VerticalNavBar;

// The settings page of the main window: a navigation bar of the eight areas beside one
// scroll area that stacks them. Built anew at each opening and at a change of language;
// it reads every value while it is built and follows no later change.
class VORQ_UI_EXPORT SettingsPanel : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget* parent = nullptr);
    ~SettingsPanel() override;

    // Before init: answers whether the host workbench drives this one (its channel by default).
    void setHostChannelProbe(std::function<bool()> probe) { m_hostChannel = std::move(probe); }
    void init();
    // The service area, which the tray's "Advisory settings" opens.
    static constexpr int kWaiterNavID = 4;
    // Opens the page at the area 200 ms later, as a click on its button would.
    void scrollToNavID(int id);
    void showAiAssistanceArea(bool show);

    SettingHandle& handle() { return m_settingHandle; }

signals:
    // The agent leaves the page by Escape, as by another page of the left bar.
    void sigLeave();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void adjustForDpi() override {}

private:
    void initUi();
    // The navigation and the frame follow the area the keyboard goes to.
    void followKeyboard(QWidget* to);
    // The page built again in the current language, at the same area and scroll position.
    void retranslate();
    QScrollArea* createScrollArea();
    QVBoxLayout* createSettingArea(int id, const QString& title);
    void changeAreaState(int id, bool selected);
    void slotNavButtonClicked(int id);
    // The navigation marks the area the scroll has brought to the top.
    void followScroll(int position);
    bool hostChannel() const;

    void createLoginArea();
    QVBoxLayout* createLoginLayout();
    QVBoxLayout* loginStateLayout(bool offlineGray);
    QHBoxLayout* offlineSyncLayout();
    void createThemeArea();
    QVBoxLayout* createSkinLayout();
    QVBoxLayout* createMainPanelLayout();
    QVBoxLayout* createScaleLayout();
    void createMsgRemindArea();
    QVBoxLayout* createMsgRemindWidget(int kind);
    QHBoxLayout* createRemindModeLayout(int kind);
    QHBoxLayout* createVoiceSettingLayout(int kind);
    QHBoxLayout* remindSettingSyncLayout(int kind);
    QVBoxLayout* createTodoRemindWidget();
    QVBoxLayout* createIncomingRemindWidget();
    void createReceptionSettingArea();
    QVBoxLayout* createOnlineConsultationLayout();
    QVBoxLayout* createInviteEvaluationLayout();
    QVBoxLayout* createCustomerAssistantLayout();
    QVBoxLayout* createQRAutoMatchingLayout();
    QVBoxLayout* createMarkSettingLayout();
    void slotMarkTextChanged();
    void createGeneralSettingArea();
    QVBoxLayout* createVideoLayout();
    QVBoxLayout* createImageCheckLayout();
    QVBoxLayout* createFileMgrLayout();
    QVBoxLayout* createClearCacheLayout();
    QVBoxLayout* createWebSettingLayout();
    QVBoxLayout* createLanguageLayout();
    void slotOpenClearCache();
    void createShortcutArea();
    QVBoxLayout* createShortcutLayout();
    void createAiAssistanceArea();
    QVBoxLayout* createAiAssistanceLayout();
    // placeholder: shown until the scene's own picture is read.
    BaseWidget* createSceneSwitchItem(const Json::Value& scene, bool isOpen, const QPixmap& placeholder);
    void createSecurityArea();
    QVBoxLayout* createSecurityLayout();
    // The "Apply" row that copies a setting to the other accounts, or null with one account.
    QHBoxLayout* applyRow(const QString& explain, std::function<void()> apply);

    std::shared_ptr<WeakFlag> m_lifeToken;
    SettingHandle m_settingHandle;
    std::function<bool()> m_hostChannel;
    VerticalNavBar* m_navBar = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QHash<int, PushButton*> m_navButtons;
    QHash<int, QLabel*> m_areaTitles;
    QHash<int, BaseWidget*> m_areaWidgets;
    int m_currentNavID = 0;
    bool m_retranslatePending = false;
    // Set while the navigation and the scroll move each other: once, not back again.
    bool m_followingScroll = false;
    // The area the keyboard has just gone to, until the scroll that brings it into view
    // has run: that scroll leaves it marked.
    int m_keyboardArea = 0;
};

} // namespace vorq
