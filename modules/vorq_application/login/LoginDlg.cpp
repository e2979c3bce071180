#include "LoginDlg.h"

#include "LoginSettingDlg.h"
#include "UserPassWidget.h"

#include "vorq_application/ForceUpgradeWidget.h"
#include "vorq_application/InstallerPackage.h"
#include "vorq_base/Logger.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace vorq {

LoginDlg::LoginDlg(QWidget* parent) : DialogFrame(parent, true)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoginDlg"));
    setFixedSize(DpiTool::scaleDefault(QSize(770, 480)));
    setWindowTitle(QCoreApplication::translate("LoginDlg", "Login"));
    setMouseTracking(true);
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);

    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    const int margin = DpiTool::scaleDefault(5);
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* leftFrame = new QFrame(this);
    leftFrame->setObjectName(QStringLiteral("leftFrame"));
    leftFrame->setFixedWidth(DpiTool::scaleDefault(330));
    auto* rightFrame = new QFrame(this);
    rightFrame->setObjectName(QStringLiteral("rightFrame"));
    outer->addWidget(leftFrame);
    outer->addWidget(rightFrame);
    m_rightLayout = new QVBoxLayout(rightFrame);
    m_rightLayout->setObjectName(QStringLiteral("rightLayout"));
    m_rightLayout->setSpacing(0);
    const QMargins defaults = m_rightLayout->contentsMargins();
    m_rightLayout->setContentsMargins(defaults.left(), defaults.top(), 0, defaults.bottom());

    auto* titleBar = new QHBoxLayout();
    titleBar->setSpacing(DpiTool::scaleDefault(8));
    titleBar->setContentsMargins(0, DpiTool::scaleDefault(10), DpiTool::scaleDefault(20), 0);
    titleBar->addStretch();
    // The title bar's buttons take no keyboard focus: the settings have their key, named in
    // the tool tip and to a reader; minimising is the window manager's, and Escape closes.
    const QKeySequence settingsKey(Qt::CTRL | Qt::Key_P);
    m_settingButton = titleButton("settingButton", QCoreApplication::translate("LoginDlg", "Set (%1)")
                                                       .arg(settingsKey.toString(QKeySequence::NativeText)));
    m_settingButton->setAccessibleName(QCoreApplication::translate("LoginDlg", "Set"));
    QPushButton* minButton = titleButton("minButton", QCoreApplication::translate("LoginDlg", "Minimize"));
    QPushButton* closeButton = titleButton("closeButton", QCoreApplication::translate("LoginDlg", "Close"));
    titleBar->addWidget(m_settingButton);
    titleBar->addWidget(minButton);
    titleBar->addWidget(closeButton);
    m_rightLayout->addLayout(titleBar);

    m_userPassWidget = new UserPassWidget(rightFrame);
    m_userPassWidget->setObjectName(QStringLiteral("userPassWidget"));
    m_rightLayout->addWidget(m_userPassWidget);
    connect(m_userPassWidget, &UserPassWidget::sigLoginSuccess, this, [this] {
        m_done = true;
        emit sigLoginSuccess();
    });
    connect(m_userPassWidget, &UserPassWidget::sigForceUpgrade, this, &LoginDlg::slotForceUpgrade);

    connect(m_settingButton, &QPushButton::clicked, this, [this] {
        LoginSettingDlg dialog(this);
        NestedLoop loop(this);
        dialog.exec();
    });
    auto* settingsShortcut = new QShortcut(settingsKey, this);
    connect(settingsShortcut, &QShortcut::activated, this, [this] {
        if (m_settingButton->isVisible())
            m_settingButton->click();
    });
    connect(minButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(closeButton, &QPushButton::clicked, this, &LoginDlg::leave);
}

LoginDlg::~LoginDlg() = default;

void LoginDlg::reject()
{
    if (!m_done) {
        leave();
        return;
    }
    DialogFrame::reject();
}

void LoginDlg::leave()
{
    if (m_done)
        return;
    m_done = true;
    DialogFrame::reject();
    emit sigQuit();
}

QPushButton* LoginDlg::titleButton(const char* name, const QString& toolTip)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    return button;
}

void LoginDlg::slotForceUpgrade(int updateCode, const QString& updateInfo, const QString& clientVersion,
                                const QString& setupURL, quint64 fileSize)
{
    if (!m_forceUpgradeWidget) {
        m_forceUpgradeWidget = new ForceUpgradeWidget(this);
        connect(m_forceUpgradeWidget, &ForceUpgradeWidget::sigDownloadComplete, this, &LoginDlg::slotInstall);
        m_rightLayout->addWidget(m_forceUpgradeWidget);
    }
    m_settingButton->hide();
    m_userPassWidget->hide();
    m_forceUpgradeWidget->show();
    m_forceUpgradeWidget->setUpgradeInfo(updateCode, updateInfo, clientVersion, setupURL, fileSize);
}

void LoginDlg::slotInstall(const QString& path)
{
    if (path.isEmpty()) {
        leave();
        return;
    }
    // The check hashes the whole package: the window stays live and says so meanwhile.
    if (m_forceUpgradeWidget)
        m_forceUpgradeWidget->showChecking();
    QPointer<LoginDlg> window = this;
    InstallerPackage::startOnWorker(path, [window](const InstallerPackage::Result& result) {
        if (!window)
            return;
        if (!result.ok() && result.code != InstallerPackage::NotStarted) {
            // A package that is not the publisher's never runs, and the agent is told
            // rather than left without a window.
            LOG_ERROR("the upgrade package is refused: " << LogMask::text(result.text.toStdString()));
            if (window->m_forceUpgradeWidget)
                window->m_forceUpgradeWidget->showErrorPage();
            return;
        }
        window->leave();
    });
}

} // namespace vorq
