#include "AboutDialog.h"

#include "BuildInfo.h"

#include "vorq_ui/UpgradePopup.h"

#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const char kHomePage[] = "https://www.zorvan.com";
const char kAgreementPage[] = "https://www.zorvan.com/tallo/agreement.html";
const char kIntroductionPage[] = "https://www.zorvan.com/tallo/introduce.html";

QString anchor(const QString& address, const QString& text)
{
    return QStringLiteral("<a style='text-decoration: none' href = ") + address + QStringLiteral(">") + text;
}

Label* centredLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(UiUtils::getDefaultFont(16, 50));
    return label;
}

using OpenAbout = SingleDialog<AboutDialog>;

} // namespace

void AboutDialog::showDialog(QWidget* parent)
{
    if (AboutDialog* open = OpenAbout::take())
        open->close();
    auto* dialog = new AboutDialog(parent);
    OpenAbout::hold(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

QString AboutDialog::buildText()
{
    return tr("(build %1 of %2)").arg(QLatin1String(VORQ_BUILD_COMMIT), QLatin1String(VORQ_BUILD_DATE));
}

QString AboutDialog::versionText()
{
    QString text = tr("tallo workbench") + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    const auto settings = fromCore<&VORQCore::settingService>();
    if (settings) {
        for (const std::string& version : {settings->getReceptionVersion(), settings->getDialogVersion()}) {
            if (!version.empty())
                text += QLatin1Char('_') + QString::fromStdString(version);
        }
    }
    return text + QStringLiteral("_x64");
}

AboutDialog::AboutDialog(QWidget* parent)
    : DialogFrame(parent, true)
{
    setFixedSize(DpiTool::scaleDefault(QSize(600, 510)));
    // Without a compositor the margin the shadow falls in would come out black: the panel
    // fills the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int edge = translucent ? DpiTool::scaleDefault(5) : 0;
    outer->setContentsMargins(edge, edge, edge, edge);
    auto* content = new BaseWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    if (translucent)
        BorderUtils::setDefaultShandow(content, 40, 10, false);
    outer->addWidget(content);
    contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    auto* titleBar = new QHBoxLayout;
    titleBar->setSpacing(DpiTool::scaleDefault(10));
    titleBar->setContentsMargins(DpiTool::scaleDefault(30), DpiTool::scaleDefault(15), DpiTool::scaleDefault(25),
                                 DpiTool::scaleDefault(5));
    auto* title = new QLabel(tr("About Tallo"), content);
    title->setObjectName(QStringLiteral("titleLbl"));
    title->setFont(UiUtils::getDefaultFont(16, 57));
    auto* closeButton = new QPushButton(content);
    closeButton->setObjectName(QStringLiteral("closeBtn"));
    Accessibility::nameTranslated(closeButton, staticMetaObject.className(), QT_TR_NOOP("Close"));
    closeButton->setFixedSize(DpiTool::scaleDefault(QSize(15, 15)));
    connect(closeButton, &QPushButton::clicked, this, &AboutDialog::slotCloseClicked);
    titleBar->addWidget(title);
    titleBar->addStretch();
    titleBar->addWidget(closeButton);
    contentLayout->addLayout(titleBar);

    bodyWidget = new BaseWidget(content);
    auto* body = new QVBoxLayout(bodyWidget);
    body->setSpacing(DpiTool::scaleDefault(8));
    body->setContentsMargins(0, 0, 0, 0);
    body->addStretch();
    auto* product = new QVBoxLayout;
    product->setSpacing(DpiTool::scaleDefault(10));
    product->setContentsMargins(0, 0, 0, 0);
    // The program's icon, which its windows and its menu entry carry.
    auto* icon = new QPushButton(bodyWidget);
    icon->setObjectName(QStringLiteral("MirtIcon"));
    // A picture, no control: the pointer and the keyboard pass it by.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(74, 74)));
    icon->setIcon(QIcon(QStringLiteral(":/icon/app/workbench.svg")));
    icon->setIconSize(icon->size());
    auto* name = new QLabel(tr("Tallo Redivadev"), bodyWidget);
    name->setObjectName(QStringLiteral("aboutName"));
    name->setFont(UiUtils::getDefaultFont(24, 57));
    product->addWidget(icon, 0, Qt::AlignHCenter);
    product->addWidget(name, 0, Qt::AlignHCenter);
    body->addLayout(product);
    body->addStretch();

    Label* version = centredLabel(QStringLiteral("aboutVersion"), bodyWidget);
    version->setText(versionText());
    Label* build = centredLabel(QStringLiteral("aboutBuild"), bodyWidget);
    build->setText(buildText());
    Label* rights = centredLabel(QStringLiteral("aboutCopyRight"), bodyWidget);
    rights->setText(tr("Copyright (c) ZorVan. All rights reserved."));
    Label* home = centredLabel(QStringLiteral("aboutWebUrl"), bodyWidget);
    home->setOpenExternalLinks(false);
    home->setText(anchor(QLatin1String(kHomePage), QLatin1String(kHomePage)));
    Label* agreement = centredLabel(QStringLiteral("aboutProtocolUrl"), bodyWidget);
    agreement->setText(anchor(QLatin1String(kAgreementPage), tr("check user protocol")));
    // Through the workbench's URL handler, which opens web addresses only.
    for (Label* link : {home, agreement}) {
        link->setTextFormat(Qt::RichText);
        link->setOpenExternalLinks(false);
        // Tab reaches the link and Return opens it, as the pointer does.
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this, [](const QString& address) { UiUtils::openUrl(address); });
    }
    for (Label* label : {version, build, rights, home, agreement})
        body->addWidget(label);

    const auto upgrade = fromCore<&VORQCore::upgradeService>();
    const bool newVersion = upgrade && upgrade->hasNewVersion();
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, DpiTool::scaleDefault(25), 0, 0);
    buttons->addSpacing(DpiTool::scaleDefault(12));
    buttons->addStretch();
    auto* update = new PushButton(newVersion ? tr("Upgrade") : tr("check update"), bodyWidget);
    update->setObjectName(QStringLiteral("CheckUpdateZaved"));
    auto* introduce = new PushButton(tr("What's new"), bodyWidget);
    introduce->setObjectName(QStringLiteral("FuncIntroZaved"));
    for (PushButton* button : {update, introduce}) {
        UiUtils::sizeTextButton(button, 140, 40, 16);
        buttons->addWidget(button);
    }
    update->setVisible(!ParvuChannelManager::inUse() || newVersion);
    connect(update, &PushButton::clicked, this, &AboutDialog::slotCheckUpdate);
    connect(introduce, &PushButton::clicked, this, &AboutDialog::slotFuncIntroduce);
    buttons->addStretch();
    body->addLayout(buttons);
    body->addStretch();
    contentLayout->addWidget(bodyWidget);
}

AboutDialog::~AboutDialog()
{
    OpenAbout::leave(this);
}

AboutDialog* AboutDialog::openDialog()
{
    return OpenAbout::current();
}

void AboutDialog::slotCloseClicked()
{
    if (AboutDialog* open = OpenAbout::take())
        open->close();
}

void AboutDialog::slotCheckUpdate()
{
    if (ParvuChannelManager::inUse()) {
        ParvuChannelManager::sharedInstance()->upgradeNewVersion();
        return;
    }
    if (UpgradePopup* popup = UpgradePopup::createDialog(this))
        popup->showCheck();
}

void AboutDialog::slotCancelCheckUpdate()
{
    bodyWidget->setVisible(true);
}

void AboutDialog::slotFuncIntroduce()
{
    UiUtils::openUrl(QLatin1String(kIntroductionPage));
}

} // namespace vorq
