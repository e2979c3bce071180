#pragma once

#include "vorq_ui_export.h"

#include "SettingHandle.h"

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class VerticalNavBar;

// The older tab of basic settings: a bar of location buttons beside a scrolling column of
// up to twelve areas (login, skin, main panel, scale, presence, reminders, video, files,
// language, cache, web view). Each control is bound through the settings page's handle,
// so a change is written at once and reported as a toast over the tab.
class VORQ_UI_EXPORT BaseSettings : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit BaseSettings(QWidget* parent = nullptr);
    ~BaseSettings() override;

    void init();
    // Only the file manager (8) is brought into view, 200 ms later.
    void scrollToNavID(int id);
    bool getAutoRun() const;
    // False when the autostart entry could not be written.
    bool setAutoRun(bool on) const;
    void adjustForDpi() override {}

    // Whether the host workbench's channel is in use; ParvuChannelManager by default.
    void setHostChannelProbe(std::function<bool()> probe) { m_hostChannel = std::move(probe); }
    // The folder dialog of the file manager area.
    void setFolderPicker(std::function<QString(QWidget*)> picker) { m_handle.setFolderPicker(std::move(picker)); }
    // The widget that marks the top of an area; null for an area not built.
    QWidget* areaTitle(int id) const { return areaTitles.value(id); }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    VerticalNavBar* navBar() const { return m_navBar; }

public slots:
    void slotChangeScrollBarPos(int typeId);
    void slotOpenClearCache();

protected:
    void changeEvent(QEvent* event) override;

private:
    bool hostChannel() const;
    QWidget* indexBtnsInit();
    QWidget* settingsAreaInit();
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

    std::shared_ptr<WeakFlag> lifeToken;
    SettingHandle m_handle;
    VerticalNavBar* m_navBar = nullptr;
    QHash<int, QWidget*> areaTitles;
    QScrollArea* m_scrollArea = nullptr;
    std::function<bool()> m_hostChannel;
    bool m_built = false;
};

} // namespace vorq
