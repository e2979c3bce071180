#pragma once

#include "vorq_ui_export.h"

#include "SettingHandle.h"

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLayout;
class QScrollArea;
class WeakFlag;

namespace vorq {

class VerticalNavBar;

// What the older settings tabs share: a bar of location buttons beside one scrolling column
// of areas, built once on init() and bound through the settings page's handle.
class VORQ_UI_EXPORT SettingsTab : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    ~SettingsTab() override;

    void init();
    void adjustForDpi() override {}

    // Whether the host workbench's channel is in use; ParvuChannelManager by default.
    void setHostChannelProbe(std::function<bool()> probe) { m_hostChannel = std::move(probe); }
    // The widget that marks the top of an area; null for an area not built.
    QWidget* areaTitle(int id) const { return m_areaTitles.value(id); }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    VerticalNavBar* navBar() const { return m_navBar; }

public slots:
    void slotChangeScrollBarPos(int typeId);

protected:
    explicit SettingsTab(QWidget* parent);

    virtual QWidget* indexBtnsInit() = 0;
    virtual QWidget* settingsAreaInit() = 0;
    void changeEvent(QEvent* event) override;

    // The probe when one is set, else the channel's own answer.
    bool hostChannel() const;
    // The tab's bar, empty; finishNavBar() checks its first button and lets it scroll.
    VerticalNavBar* createNavBar();
    VerticalNavBar* finishNavBar();
    // The scrolling column holding the areas in order; a null area is left out.
    QScrollArea* createScrollArea(const std::vector<QLayout*>& areas);
    // Checks the bar's button 200 ms later, unless the tab is gone by then.
    void checkNavButtonLater(int id);

    std::shared_ptr<WeakFlag> m_life;
    SettingHandle m_handle;
    QHash<int, QWidget*> m_areaTitles;

private:
    VerticalNavBar* m_navBar = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    std::function<bool()> m_hostChannel;
    bool m_built = false;
};

} // namespace vorq
