/*
 * Builds a settings tab of two sections, password and account security, out of widgets made by the
 * shared helper. One override makes the navigation column and the other the scroll area; the
 * buttons' ids 1 and 2 follow the order of the sections. The remember-password box is handed to
 * the page's handle, which loads and stores it, while the two links only ask SettingHandle to open
 * a page of the account site. Each link holds a weak copy of the tab's life token and does nothing
 * once that has expired.
 */
#include "SecuritySettings.h"

#include "SettingHandle.h"
#include "SettingsFunctionApi.h"

#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vorq {

SecuritySettings::SecuritySettings(QWidget* parent)
    : SettingsTab(parent)
{
}

QWidget* SecuritySettings::indexBtnsInit()
{
    SettingsFunctionApi api(this);
    // Unlike the other tabs, its buttons scroll nothing.
    VerticalNavBar* bar = createNavBar();
    bar->addButton(api.createLocationBtn(tr("Password")), 1);
    bar->addButton(api.createLocationBtn(tr("Account security")), 2);
    bar->addVStretch();
    bar->setChecked(1);
    return bar;
}

QWidget* SecuritySettings::settingsAreaInit()
{
    SettingsFunctionApi api(this);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    // Weak on purpose: a strong copy kept in a button's connection would keep the token alive, and
    // the expiry check could not tell that the tab has let go of it.
    std::weak_ptr<WeakFlag> life = m_life;
    // The path is appended as it stands to the configured site address, so it has to begin with a
    // slash, as "/process/center?s=1" does. The font is captured by reference, which works because
    // link is called only while this function runs; the click handler copies what it needs.
    auto link = [&font, life](const QString& text, int width, const QString& path) {
        auto* button = new PushButton(text);
        button->setObjectName(QStringLiteral("UrlLink"));
        button->setFixedSize(DpiTool::scaleDefault(QSize(width, 22)));
        button->setFont(font);
        connect(button, &PushButton::clicked, button, [life, path] {
            if (!life.expired())
                SettingHandle::openAccountSecurityPage(path);
        });
        return button;
    };

    QCheckBox* remember = api.createDefaultCheckBox(tr("Remember password"));
    remember->setObjectName(QStringLiteral("RememberPassword"));
    auto* passwordBody = new QVBoxLayout;
    passwordBody->setSpacing(DpiTool::scaleDefault(12));
    passwordBody->setContentsMargins(DpiTool::scaleDefault(28), 0, 0, 0);
    passwordBody->addWidget(remember, 0, Qt::AlignLeft);
    passwordBody->addWidget(
        api.createStrechTxtLabel(
            tr("Login to the \"remember password\" setting. After remembering, you do not need to enter it again"), font,
            QStringLiteral("ExplainLabel")),
                            0, Qt::AlignLeft);
    passwordBody->addWidget(link(tr("Modify password"), 48, QStringLiteral("/process/editPwd?s=1")), 0, Qt::AlignLeft);
    passwordBody->addWidget(api.createStrechTxtLabel(
                                tr("For your account security, please change your login password regularly"), font,
                                QStringLiteral("ExplainLabel")),
                            0, Qt::AlignLeft);
    auto* password = new QVBoxLayout;
    password->setSpacing(DpiTool::scaleDefault(12));
    password->setContentsMargins(0, 0, 0, 0);
    password->addWidget(api.createSubTitleLabel(tr("Password")), 0, Qt::AlignLeft);
    password->addLayout(passwordBody);
    // Set once the login service answers, then bound: loading the state stores nothing.
    m_handle.initRememberPwd(remember);

    auto* centreRow = new QHBoxLayout;
    centreRow->setSpacing(0);
    centreRow->setContentsMargins(DpiTool::scaleDefault(28), 0, 0, 0);
    centreRow->addWidget(link(tr("Account security center"), 72, QStringLiteral("/process/center?s=1")));
    centreRow->addStretch();
    auto* security = new QVBoxLayout;
    security->setSpacing(DpiTool::scaleDefault(12));
    security->setContentsMargins(0, 0, 0, 0);
    security->addWidget(api.createSubTitleLabel(tr("Account security")), 0, Qt::AlignLeft);
    security->addLayout(centreRow);
    // Takes up the spare height below the last section, so the rows above keep their spacing.
    security->addStretch();

    auto* sections = new QVBoxLayout;
    sections->setSpacing(DpiTool::scaleDefault(12));
    sections->setContentsMargins(0, 0, 0, 0);
    sections->addLayout(password);
    sections->addLayout(security);
    return createScrollArea({sections});
}

} // namespace vorq
