#pragma once

#include "vorq_ui_export.h"

#include "SettingHandle.h"

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QWidget>

#include <memory>

class WeakFlag;

namespace vorq {

// The older security tab: the account's remember-password switch, and the account-security
// site's change-password and security-centre pages.
class VORQ_UI_EXPORT SecuritySettings : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The account-security site; the two pages are below it.
    static constexpr const char* kSecuritySite = "https://passport.zorvan.com";

    explicit SecuritySettings(QWidget* parent = nullptr);
    ~SecuritySettings() override;

    void init();
    void adjustForDpi() override {}

protected:
    void initUi();
    void changeEvent(QEvent* event) override;

private:
    QWidget* indexBtnsInit();
    QWidget* settingsAreaInit();

    std::shared_ptr<WeakFlag> m_life;
    SettingHandle m_handle;
    bool m_built = false;
};

} // namespace vorq
