#pragma once

#include "vorq_ui_export.h"

#include "SettingsTab.h"

namespace vorq {

// The older security tab: the account's remember-password switch, and the account-security
// site's change-password and security-centre pages.
class VORQ_UI_EXPORT SecuritySettings : public SettingsTab
{
    Q_OBJECT
public:
    explicit SecuritySettings(QWidget* parent = nullptr);

private:
    QWidget* indexBtnsInit() override;
    QWidget* settingsAreaInit() override;
};

} // namespace vorq
