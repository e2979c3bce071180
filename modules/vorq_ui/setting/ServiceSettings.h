#pragma once

#include "vorq_ui_export.h"

#include "SettingsTab.h"

class QVBoxLayout;

namespace vorq {

class BaseWidget;
class PushButton;
class SettingsFunctionApi;

// The older tab of reception and service settings: the workbench hot keys with the fixed
// workbench keys, online consultation, the invitation to evaluate, the customer assistant,
// AI assistance and quick replies. Bound through the settings page's handle: one reserved
// key set, one hot-key registration and swap, the same stores and toasts.
class VORQ_UI_EXPORT ServiceSettings : public SettingsTab
{
    Q_OBJECT
public:
    explicit ServiceSettings(QWidget* parent = nullptr);
    // Only AI assistance (6) and quick replies (7), 200 ms later.
    void scrollToNavID(int id);

private:
    QWidget* indexBtnsInit() override;
    QWidget* settingsAreaInit() override;
    QVBoxLayout* hotKeyArea(SettingsFunctionApi& api);
    QVBoxLayout* initOnlineConsultationSetting(SettingsFunctionApi& api);
    QVBoxLayout* inviteArea(SettingsFunctionApi& api);
    QVBoxLayout* initCustomerAssistantSetting(SettingsFunctionApi& api);
    QWidget* aiAssistanceSettings(SettingsFunctionApi& api);
    QVBoxLayout* initQRAutoMatchingSetting(SettingsFunctionApi& api);

    PushButton* m_aiButton = nullptr;
    BaseWidget* m_aiArea = nullptr;
};

} // namespace vorq
