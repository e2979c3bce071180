#pragma once

#include "vorq_ui_export.h"

#include "SettingsTab.h"

#include <QPointer>

class QCheckBox;
class QRadioButton;
class QVBoxLayout;

namespace vorq {

class StateSwitchWidget;
class UserStateSwitchWidget;

// The older tab of basic settings: a bar of location buttons beside a scrolling column of
// up to twelve areas (login, skin, main panel, scale, presence, reminders, video, files,
// language, cache, web view). Each control is bound through the settings page's handle,
// so a change is written at once and reported as a toast over the tab.
class VORQ_UI_EXPORT BaseSettings : public SettingsTab
{
    Q_OBJECT
public:
    explicit BaseSettings(QWidget* parent = nullptr);
    // Only the file manager (8) is brought into view, 200 ms later.
    void scrollToNavID(int id);
    bool getAutoRun() const;
    // False when the autostart entry could not be written.
    bool setAutoRun(bool on) const;
    // The folder dialog of the file manager area.
    void setFolderPicker(std::function<QString(QWidget*)> picker) { m_handle.setFolderPicker(std::move(picker)); }

public slots:
    // The presence chooser below the switch: one at a time, freed when it hides.
    void slotExpandStateSwitchWidget();
    // The switch shows the main state at once and the presence is stored; the sub-state is unused.
    void slotSwitchUserState(int iMainStateValue, int iSubStateValue);
    void slotStateSwitchWidgetHide();
    void slotOpenClearCache();

private:
    QWidget* indexBtnsInit() override;
    QWidget* settingsAreaInit() override;
    QVBoxLayout* createLoginConfig();
    QVBoxLayout* createSkinLayout();
    QVBoxLayout* createSkinConfigItem(const QString& objectName, QRadioButton* radio);
    QVBoxLayout* createMainPanelLayout();
    QVBoxLayout* createScaleLayout();
    QVBoxLayout* waiterStateLayout();
    QVBoxLayout* createMsgRemindWidget(int kind);
    QVBoxLayout* createVideoWidget();
    QVBoxLayout* createFileMgrLayout();
    QVBoxLayout* createLanguageLayout();
    QVBoxLayout* createClearCacheLayout();
    QVBoxLayout* createWebviewLayout();
    QVBoxLayout* checkBoxArea(int id, const QString& title, QCheckBox* box);

    StateSwitchWidget* m_stateSwitch = nullptr;
    QPointer<UserStateSwitchWidget> m_statePopup;
};

} // namespace vorq
