#include "ForceUpgradeWidget.h"

#include "InstallerPackage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorq {

class ForceUpgradeWidget::Private
{
public:
    std::shared_ptr<WeakFlag> life = std::make_shared<WeakFlag>();
    QStackedWidget* pages = nullptr;
    // Both go with the page they belong to; a callback may outlive it.
    QPointer<QProgressBar> progressBar;
    QPointer<QWidget> currentPage;
    int updateCode = 0;
    QString updateInfo;
    QString clientVersion;
    QString setupURL;
    quint64 fileSize = 0;
    // The download whose callbacks still count; empty when none runs.
    std::string downloadId;
};

namespace {

QLabel* pageLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    return label;
}

PushButton* pageButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new PushButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(DpiTool::scaleDefault(32));
    return button;
}

// A page whose content lies between two stretches.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(DpiTool::scaleDefault(30));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    return layout;
}

} // namespace

ForceUpgradeWidget::ForceUpgradeWidget(QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(DpiTool::scaleDefault(60), 0, DpiTool::scaleDefault(60), 0);
    layout->addStretch();
    auto* title = new QLabel(tr("Version Upgraded"), this);
    title->setObjectName(QStringLiteral("versionUpgraded"));
    title->setFont(UiUtils::getDefaultFont(48, 50));
    title->setAlignment(Qt::AlignCenter);
    // The font's line is taller than the design's 60 px; descenders would be cut.
    title->setFixedHeight(qMax(DpiTool::scaleDefault(60), title->fontMetrics().height()));
    layout->addWidget(title);
    d->pages = new QStackedWidget(this);
    layout->addWidget(d->pages);
    layout->addStretch();
}

ForceUpgradeWidget::~ForceUpgradeWidget()
{
    d->life.reset();
    cancelRunningDownload();
}

void ForceUpgradeWidget::setUpgradeInfo(int updateCode, const QString& updateInfo, const QString& clientVersion,
                                        const QString& setupURL, quint64 fileSize)
{
    d->updateCode = updateCode;
    d->updateInfo = updateInfo;
    d->clientVersion = clientVersion;
    d->setupURL = setupURL;
    d->fileSize = fileSize;
    cancelRunningDownload();

    auto* page = new BaseWidget(d->pages);
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(pageLabel(tr("The version you are using is too old.In order not to affect your use experience, "
                                   "please upgrade to the latest version."),
                                page));
    QLabel* info = pageLabel(updateInfo, page);
    info->setTextFormat(Qt::PlainText);
    layout->addWidget(info);
    // Long notes scroll in what the login window leaves them; short ones take their size,
    // not the scroll bar's.
    QScrollArea* notes = UpgradeWidget::scrollNotes(info, page);
    notes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    notes->setMinimumHeight(1);
    // A folder that can take no downloaded upgrade is told how to upgrade, and nothing
    // is downloaded.
    const InstallerPackage::Code installable = InstallerPackage::installable();
    if (installable != InstallerPackage::Ok) {
        QLabel* how = pageLabel(UpgradeWidget::refusalText(installable == InstallerPackage::FolderLocked
                                                               ? UpgradeRefusal::FolderLocked
                                                               : UpgradeRefusal::NoPublisherKey),
                                page);
        how->setObjectName(QStringLiteral("upgradeRefusalLbl"));
        how->setTextFormat(Qt::PlainText);
        layout->addWidget(how);
    } else {
        PushButton* upgrade = pageButton(tr("Upgrade"), QStringLiteral("confirmBtn"), page);
        connect(upgrade, &QPushButton::clicked, this, &ForceUpgradeWidget::slotDownloadClicked);
        layout->addWidget(upgrade);
    }
    layout->addStretch();
    showPage(page);
}

void ForceUpgradeWidget::slotDownloadClicked()
{
    auto upgrade = fromCore<&VORQCore::upgradeService>();
    if (!upgrade)
        return;
    cancelRunningDownload();

    auto* page = new BaseWidget(d->pages);
    QVBoxLayout* layout = pageLayout(page);
    auto* column = new QVBoxLayout;
    column->setSpacing(DpiTool::scaleDefault(10));
    QLabel* downloading = pageLabel(tr("Downloading"), page);
    downloading->setFixedHeight(DpiTool::scaleDefault(32));
    column->addWidget(downloading);
    auto* bar = new QProgressBar(page);
    bar->setFixedHeight(DpiTool::scaleDefault(6));
    bar->setTextVisible(false);
    bar->setFont(UiUtils::getDefaultFont(12, 50));
    bar->setRange(0, 100);
    bar->setValue(0);
    column->addWidget(bar);
    layout->addLayout(column);
    layout->addStretch();
    showPage(page);
    d->progressBar = bar;

    // The id is known only once the call returns; a callback of this download may not
    // run before, since the service delivers through the main queue.
    auto id = std::make_shared<std::string>();
    std::weak_ptr<WeakFlag> life = d->life;
    auto current = [this, life, id] { return !life.expired() && !id->empty() && *id == d->downloadId; };
    *id = upgrade->downloadPackage(
        d->clientVersion.toStdString(), d->setupURL.toStdString(), d->fileSize,
        [this, current](int percent) {
            if (current() && d->progressBar)
                d->progressBar->setValue(percent);
        },
        [this, current](int code, std::string path) {
            if (!current())
                return;
            d->downloadId.clear();
            const QString file = QString::fromStdString(path);
            if (code == 1 && FileUtils::fileExists(file)) {
                if (d->progressBar)
                    d->progressBar->setValue(100);
                emit sigDownloadComplete(file);
                return;
            }
            LOG_ERROR("forced upgrade download failed, code " << code);
            showErrorPage(code == -3);
        });
    d->downloadId = *id;
}

void ForceUpgradeWidget::slotWebsiteClicked()
{
    if (auto core = VORQCore::shareInstance())
        UiUtils::openUrl(QString::fromStdString(core->getCoreConfig().websiteUrl));
}

void ForceUpgradeWidget::showErrorPage(bool unsignedPackage)
{
    auto* page = new BaseWidget(d->pages);
    QVBoxLayout* layout = pageLayout(page);
    if (unsignedPackage) {
        QLabel* why = pageLabel(UpgradeWidget::refusalText(UpgradeRefusal::Unsigned), page);
        why->setObjectName(QStringLiteral("upgradeRefusalLbl"));
        why->setTextFormat(Qt::PlainText);
        layout->addWidget(why);
    } else {
        layout->addWidget(pageLabel(tr("Upgrade encountered a problem. Please visit the official website to download "
                                       "or try again."),
                                    page));
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(20));
    PushButton* website = pageButton(tr("Visit Website"), QStringLiteral("confirmBtn"), page);
    connect(website, &QPushButton::clicked, this, &ForceUpgradeWidget::slotWebsiteClicked);
    row->addWidget(website);
    // A retry downloads the same unsigned package again.
    if (!unsignedPackage) {
        PushButton* retry = pageButton(tr("Retry"), QStringLiteral("cancleBtn"), page);
        connect(retry, &QPushButton::clicked, this, &ForceUpgradeWidget::slotDownloadClicked);
        row->addWidget(retry);
    }
    layout->addLayout(row);
    layout->addStretch();
    showPage(page);
}

void ForceUpgradeWidget::showChecking()
{
    auto* page = new BaseWidget(d->pages);
    QVBoxLayout* layout = pageLayout(page);
    layout->addWidget(pageLabel(tr("Checking the installation package"), page));
    layout->addStretch();
    showPage(page);
}

void ForceUpgradeWidget::showPage(QWidget* page)
{
    d->pages->addWidget(page);
    d->pages->setCurrentWidget(page);
    if (QWidget* previous = d->currentPage) {
        d->pages->removeWidget(previous);
        previous->deleteLater();
    }
    d->currentPage = page;
    d->progressBar = nullptr;
}

void ForceUpgradeWidget::cancelRunningDownload()
{
    if (d->downloadId.empty())
        return;
    const std::string id = std::move(d->downloadId);
    d->downloadId.clear();
    d->progressBar = nullptr;
    if (auto upgrade = fromCore<&VORQCore::upgradeService>())
        upgrade->cancelDownload(id);
}

} // namespace vorq
