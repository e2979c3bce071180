#pragma once

#include "vorq_ui_export.h"

#include "SettingHandle.h"

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class BaseWidget;
class PushButton;
class SettingsFunctionApi;
class VerticalNavBar;

// The older tab of reception and service settings: the workbench hot keys with the fixed
// workbench keys, online consultation, the invitation to evaluate, the customer assistant,
// AI assistance and quick replies. Bound through the settings page's handle: one reserved
// key set, one hot-key registration and swap, the same stores and toasts.
class VORQ_UI_EXPORT ServiceSettings : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ServiceSettings(QWidget* parent = nullptr);
    ~ServiceSettings() override;

    void init();
    // Only AI assistance (6) and quick replies (7), 200 ms later.
    void scrollToNavID(int id);
    void adjustForDpi() override {}

    // Whether the host workbench's channel is in use; ParvuChannelManager by default.
    void setHostChannelProbe(std::function<bool()> probe) { m_hostChannel = std::move(probe); }
    QWidget* areaTitle(int id) const { return m_areas.value(id); }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    VerticalNavBar* navBar() const { return m_navBar; }

public slots:
    void slotChangeScrollBarPos(int typeId);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool hostChannel() const;
    QWidget* indexBtnsInit();
    QWidget* settingsAreaInit();
    QVBoxLayout* hotKeyArea(SettingsFunctionApi& api);
    QVBoxLayout* initOnlineConsultationSetting(SettingsFunctionApi& api);
    QVBoxLayout* inviteArea(SettingsFunctionApi& api);
    QVBoxLayout* initCustomerAssistantSetting(SettingsFunctionApi& api);
    QWidget* aiAssistanceSettings(SettingsFunctionApi& api);
    QVBoxLayout* initQRAutoMatchingSetting(SettingsFunctionApi& api);

    std::shared_ptr<WeakFlag> m_life;
    SettingHandle m_handle;
    VerticalNavBar* m_navBar = nullptr;
    QHash<int, QWidget*> m_areas;
    QScrollArea* m_scrollArea = nullptr;
    PushButton* m_aiButton = nullptr;
    BaseWidget* m_aiArea = nullptr;
    std::function<bool()> m_hostChannel;
    bool m_built = false;
};

} // namespace vorq
