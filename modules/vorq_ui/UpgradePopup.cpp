#include "UpgradePopup.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace vorq {

namespace {

// The notes shown at most before they scroll (ten lines), and at least on a short screen.
constexpr int kNotesMaxHeight = 300;
constexpr int kNotesMinHeight = 60;
// The prompt's height beyond its notes: the header and the page's buttons and margins.
constexpr int kPromptFrameHeight = 280;

} // namespace

// --- The page area -------------------------------------------------------------------------------

UpgradeWidget::UpgradeWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_weakFlag(std::make_shared<WeakFlag>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(20));
    layout->setContentsMargins(DpiTool::scaleDefault(20), 0, DpiTool::scaleDefault(20), DpiTool::scaleDefault(15));
    m_pageStack = new QStackedWidget(this);
    layout->addWidget(m_pageStack);
}

UpgradeWidget::~UpgradeWidget()
{
    m_weakFlag.reset();
    cancelRunningDownload();
}

QString UpgradeWidget::notesText(const QString& notes)
{
    QString escaped = notes.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<p style='line-height:%1px; width:100% ; white-space: pre-wrap; '>%2</p>")
        .arg(DpiTool::scaleDefault(30))
        .arg(escaped);
}

QScrollArea* UpgradeWidget::scrollNotes(QLabel* notes, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("upgradeNotesArea"));
    Accessibility::nameTranslated(area, staticMetaObject.className(), QT_TR_NOOP("What is new"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    // A Tab stop, so that long notes scroll by the arrows and the page keys.
    area->setFocusPolicy(Qt::TabFocus);
    area->setStyleSheet(QStringLiteral("QScrollArea{border:none;background:transparent;}"));
    area->viewport()->setAutoFillBackground(false);
    if (QLayout* layout = parent->layout())
        delete layout->replaceWidget(notes, area);
    area->setWidget(notes);
    // The area fills the label's background, which is the page's.
    notes->setAutoFillBackground(false);
    return area;
}

BaseWidget* UpgradeWidget::newPage(int spacing, const QMargins& margins)
{
    auto* page = new BaseWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(DpiTool::scaleDefault(spacing));
    layout->setContentsMargins(DpiTool::scaleDefault(margins.left()), DpiTool::scaleDefault(margins.top()),
                               DpiTool::scaleDefault(margins.right()), DpiTool::scaleDefault(margins.bottom()));
    layout->addStretch();
    return page;
}

QLabel* UpgradeWidget::addLabel(BaseWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setFont(UiUtils::getDefaultFont(18, 50));
    static_cast<QVBoxLayout*>(page->layout())->addWidget(label);
    return label;
}

PushButton* UpgradeWidget::addButton(const QString& text, const QString& name, BaseWidget* page)
{
    auto* button = new PushButton(text, page);
    button->setObjectName(name);
    button->setFixedHeight(DpiTool::scaleDefault(44));
    button->setFont(UiUtils::getDefaultFont(18, 50));
    return button;
}

QLabel* UpgradeWidget::notesLabel(BaseWidget* page, const QString& notes)
{
    QLabel* label = addLabel(page, QString());
    label->setTextFormat(Qt::RichText);
    label->setText(notesText(notes));
    return label;
}

void UpgradeWidget::switchPage(BaseWidget* page)
{
    if (!page)
        return;
    m_pageStack->addWidget(page);
    m_pageStack->setCurrentWidget(page);
    if (BaseWidget* previous = m_currentPage) {
        m_pageStack->removeWidget(previous);
        previous->deleteLater();
    }
    m_currentPage = page;
    update();
}

void UpgradeWidget::cancelRunningDownload()
{
    m_progressBar = nullptr;
    if (m_downloadId.empty())
        return;
    const std::string id = std::move(m_downloadId);
    m_downloadId.clear();
    if (auto upgrade = fromCore<&VORQCore::upgradeService>())
        upgrade->cancelDownload(id);
}

void UpgradeWidget::showCheckWidget()
{
    cancelRunningDownload();
    BaseWidget* page = newPage(20, QMargins());
    auto* loading = new LoadingWidget(page, 50, 12);
    loading->setFixedSize(80, 80);
    loading->setDotZaved(QColor(QStringLiteral("#3768FA")));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    layout->addWidget(loading, 0, Qt::AlignCenter);
    layout->addStretch();
    loading->showLoading(100);
    switchPage(page);

    auto upgrade = fromCore<&VORQCore::upgradeService>();
    if (!upgrade)
        return;
    std::weak_ptr<WeakFlag> life = m_weakFlag;
    upgrade->manualCheckUpgrade([this, life](int code, const QString& notes, const QString& version,
                                             const QString& url, unsigned long long size) {
        if (!life.expired())
            showUpdate(code, version, notes, url, size);
    });
}

void UpgradeWidget::showUpdate(int code, const QString& version, const QString& notes, const QString& url,
                               quint64 size)
{
    const UpgradeRefusal manual = UpgradeService::manualUpgradeRefusal(code);
    if (manual != UpgradeRefusal::None) {
        emit sigCheckResult(true, version);
        showRefusal(manual);
        return;
    }
    m_checkCode = code;
    m_version = version;
    m_notes = notes;
    m_downloadUrl = url;
    m_packageSize = size;
    if (code == 3) {
        emit sigCheckResult(false, version);
        createCheckResult(3);
    } else if (code != -1 && !url.isEmpty()) {
        emit sigCheckResult(true, version);
        createInfoWidget(notes, false);
    } else {
        createCheckResult(-1);
    }
}

void UpgradeWidget::createCheckResult(int code)
{
    BaseWidget* page = newPage(5, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    if (code == 3) {
        QLabel* label = addLabel(page, QString());
        label->setAlignment(Qt::AlignCenter);
        // Nothing to try: the one button closes the answer, and says so.
        PushButton* close = addButton(tr("Close"), QStringLiteral("confirmBtn"), page);
        connect(close, &QPushButton::clicked, this, &UpgradeWidget::sigClose);
        layout->addWidget(close);
    } else {
        addLabel(page, tr("There is an error in the version check. Please try again or visit the official website"));
        auto* row = new QHBoxLayout;
        row->setSpacing(DpiTool::scaleDefault(10));
        PushButton* website = addButton(tr("Visit Website"), QStringLiteral("confirmBtn"), page);
        PushButton* retry = addButton(tr("Retry"), QStringLiteral("cancleBtn"), page);
        connect(website, &QPushButton::clicked, this, &UpgradeWidget::slotWebsiteClicked);
        connect(retry, &QPushButton::clicked, this, &UpgradeWidget::showCheckWidget);
        row->addWidget(website);
        row->addWidget(retry);
        layout->addLayout(row);
    }
    layout->addStretch();
    switchPage(page);
    emit sigSetHeight(DpiTool::scaleDefault(code == 3 ? 110 : 160));
}

void UpgradeWidget::createInfoWidget(const QString& notes, bool notice)
{
    BaseWidget* page = notice ? newPage(20, QMargins(0, 5, 0, 5)) : newPage(20, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QLabel* label = notesLabel(page, notes);
    // Long notes scroll: the prompt, its buttons included, stays within the screen.
    const int notesHeight = label->sizeHint().height();
    QScrollArea* notesArea = scrollNotes(label, page);
    const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() - DpiTool::scaleDefault(kPromptFrameHeight) : 0;
    const int most = qMax(qMin(DpiTool::scaleDefault(kNotesMaxHeight), room), DpiTool::scaleDefault(kNotesMinHeight));
    notesArea->setFixedHeight(qMin(notesHeight, most));
    if (notice) {
        auto* row = new BaseWidget(page);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setSpacing(0);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        PushButton* upgrade = addButton(tr("Upgrade Now"), QStringLiteral("upgradeBtn"), page);
        PushButton* later = addButton(tr("Later Now"), QStringLiteral("laterBtn"), page);
        upgrade->setFixedSize(DpiTool::scaleDefault(QSize(250, 44)));
        later->setFixedSize(DpiTool::scaleDefault(QSize(250, 44)));
        connect(upgrade, &QPushButton::clicked, this, &UpgradeWidget::slotNoitfyParvuUpgrade);
        connect(later, &QPushButton::clicked, this, &UpgradeWidget::sigClose);
        rowLayout->addWidget(upgrade);
        rowLayout->addSpacing(DpiTool::scaleDefault(10));
        rowLayout->addWidget(later);
        layout->addWidget(row);
    } else {
        PushButton* upgrade = addButton(tr("Upgrade Now"), QStringLiteral("confirmBtn"), page);
        connect(upgrade, &QPushButton::clicked, this, &UpgradeWidget::slotDownloadClicked);
        layout->addWidget(upgrade);
    }
    layout->addStretch();
    switchPage(page);
    emit sigSetHeight(notesArea->height() + DpiTool::scaleDefault(100));
}

void UpgradeWidget::showNewPopWidget(const QString& version, const QString& notes, int)
{
    emit sigCheckResult(true, version);
    createInfoWidget(notes, true);
}

void UpgradeWidget::slotNoitfyParvuUpgrade()
{
    if (ParvuChannelManager::inUse())
        ParvuChannelManager::sharedInstance()->upgradeNewVersion();
    emit sigClose();
}

void UpgradeWidget::slotDownloadClicked()
{
    auto upgrade = fromCore<&VORQCore::upgradeService>();
    if (!upgrade)
        return;
    // A download still running would report into the new one's pages.
    cancelRunningDownload();
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    auto* column = new QVBoxLayout;
    column->setSpacing(DpiTool::scaleDefault(10));
    auto* label = new QLabel(tr("Downloading"), page);
    label->setFont(UiUtils::getDefaultFont(18, 50));
    label->setFixedHeight(DpiTool::scaleDefault(44));
    auto* bar = new QProgressBar(page);
    bar->setFixedHeight(DpiTool::scaleDefault(8));
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    column->addWidget(label);
    column->addWidget(bar);
    layout->addLayout(column);
    PushButton* cancel = addButton(tr("Cancel"), QStringLiteral("confirmBtn"), page);
    connect(cancel, &QPushButton::clicked, this, &UpgradeWidget::slotCancelClicked);
    layout->addWidget(cancel);
    layout->addStretch();
    switchPage(page);
    m_progressBar = bar;
    emit sigSetHeight(DpiTool::scaleDefault(140));

    // The service answers through the main queue, so the id is kept before any callback.
    auto id = std::make_shared<std::string>();
    std::weak_ptr<WeakFlag> life = m_weakFlag;
    auto current = [this, life, id] { return !life.expired() && !id->empty() && *id == m_downloadId && m_progressBar; };
    *id = upgrade->downloadPackage(
        m_version.toStdString(), m_downloadUrl.toStdString(), m_packageSize,
        [this, current](int percent) {
            if (current())
                m_progressBar->setValue(percent);
        },
        [this, current](int code, std::string path) {
            if (!current())
                return;
            m_downloadId.clear();
            const QString file = QString::fromStdString(path);
            if (code == 1 && FileUtils::fileExists(file)) {
                m_progressBar->setValue(100);
                emit sigDownloadComplete(file);
                return;
            }
            LOG_ERROR("upgrade download failed, code " << code);
            // An unsigned package is said as such, with nothing to retry.
            if (code == -3)
                showRefusal(UpgradeRefusal::Unsigned);
            else
                createErrorWidget();
        });
    m_downloadId = *id;
}

void UpgradeWidget::slotCancelClicked()
{
    m_progressBar = nullptr;
    const std::string id = std::move(m_downloadId);
    m_downloadId.clear();
    showUpdate(m_checkCode, m_version, m_notes, m_downloadUrl, m_packageSize);
    if (!id.empty())
        if (auto upgrade = fromCore<&VORQCore::upgradeService>())
            upgrade->cancelDownload(id);
}

void UpgradeWidget::createErrorWidget()
{
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    addLabel(page, tr("There is a problem with the upgrade. Please download and install it on the official website "
                      "or try again."));
    auto* row = new QHBoxLayout;
    row->setSpacing(DpiTool::scaleDefault(20));
    PushButton* website = addButton(tr("Visit Website"), QStringLiteral("confirmBtn"), page);
    PushButton* retry = addButton(tr("Retry"), QStringLiteral("cancleBtn"), page);
    connect(website, &QPushButton::clicked, this, &UpgradeWidget::slotWebsiteClicked);
    connect(retry, &QPushButton::clicked, this, &UpgradeWidget::slotDownloadClicked);
    row->addWidget(website);
    row->addWidget(retry);
    layout->addLayout(row);
    layout->addStretch();
    switchPage(page);
    emit sigSetHeight(DpiTool::scaleDefault(140));
}

void UpgradeWidget::showDownloadComplete(const QString& version, const QString& path, quint64 size)
{
    m_packagePath = path;
    m_packageSize = size;
    if (!version.isEmpty()) {
        m_version = version;
        emit sigCheckResult(true, version);
    }
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    addLabel(page, tr("The latest version of the installation package is ready. We recommend that you upgrade it now"));
    PushButton* install = addButton(tr("Install"), QStringLiteral("confirmBtn"), page);
    connect(install, &QPushButton::clicked, this, &UpgradeWidget::slotInstallClicked);
    layout->addWidget(install);
    layout->addStretch();
    switchPage(page);
    emit sigSetHeight(DpiTool::scaleDefault(140));
}

void UpgradeWidget::showInstalling()
{
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    QLabel* label = addLabel(page, tr("Installing the upgrade: the workbench closes and starts again"));
    label->setObjectName(QStringLiteral("upgradeStateLbl"));
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    switchPage(page);
    emit sigSetHeight(DpiTool::scaleDefault(100));
}

void UpgradeWidget::showWaiting(int others, int secondsLeft)
{
    // The page stays; only its text follows the count.
    if (auto* label = m_currentPage ? m_currentPage->findChild<QLabel*>(QStringLiteral("upgradeWaitLbl")) : nullptr) {
        label->setText(tr("Waiting for the other workbenches of this folder to close: %1 open, %2 s left")
                           .arg(others)
                           .arg(secondsLeft));
        return;
    }
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    QLabel* label = addLabel(page, QString());
    label->setObjectName(QStringLiteral("upgradeWaitLbl"));
    label->setText(tr("Waiting for the other workbenches of this folder to close: %1 open, %2 s left")
                       .arg(others)
                       .arg(secondsLeft));
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
    switchPage(page);
    emit sigSetHeight(DpiTool::scaleDefault(120));
}

QString UpgradeWidget::refusalText(UpgradeRefusal why, const QString& programs)
{
    switch (why) {
    case UpgradeRefusal::FolderLocked:
        // The package's name on a line of its own: a line is never broken at its hyphens.
        return tr("This workbench cannot change its own folder: upgrade its package with apt, or ask your "
                  "administrator to. The package:\n%1")
            .arg(QStringLiteral("kiv-tallo-workbench"));
    case UpgradeRefusal::NoPublisherKey:
        return tr("This workbench has no publisher key to check a downloaded upgrade with: install the new version "
                  "the way this one was installed.");
    case UpgradeRefusal::NotSigned:
        return tr("The downloaded upgrade is not signed by the publisher and was removed. The workbench stays at its "
                  "current version.");
    case UpgradeRefusal::Damaged:
        return tr("The downloaded upgrade is damaged and was removed. The workbench stays at its current version.");
    case UpgradeRefusal::Unsigned:
        return tr("The downloaded upgrade is unsigned, so it cannot be installed, and was removed. The workbench "
                  "stays at its current version.");
    case UpgradeRefusal::OthersRunning:
        return tr("The upgrade was not installed: another workbench of this folder is still open. Close it and "
                  "install again.");
    case UpgradeRefusal::ProgramRunning:
        return tr("The upgrade was not installed: a program of this folder is still running (%1). Close it and "
                  "install again.")
            .arg(programs);
    case UpgradeRefusal::NoSpace:
        return tr("The upgrade was not installed: the disk of the workbench's folder is full. Free some space and "
                  "install again. The workbench stays at its current version.");
    case UpgradeRefusal::Interrupted:
        return tr("The upgrade was ended before it was installed. The workbench stays at its current version.");
    case UpgradeRefusal::ReplacedUnder:
        return tr("A new version of the workbench was installed while it ran. This one goes on as it started; "
                  "quit and start the workbench again to use the new version.");
    case UpgradeRefusal::None:
    case UpgradeRefusal::Failed:
        break;
    }
    return tr("The upgrade could not be installed (its log is logs/upgrade.log). The workbench stays at its current "
              "version.");
}

QString UpgradeWidget::refusalTitle(UpgradeRefusal why)
{
    switch (why) {
    case UpgradeRefusal::FolderLocked:
        return tr("Upgrade the package with apt");
    case UpgradeRefusal::NoPublisherKey:
        return tr("Install the new version yourself");
    case UpgradeRefusal::NotSigned:
        return tr("Not the publisher's upgrade");
    case UpgradeRefusal::Damaged:
        return tr("The upgrade is damaged");
    case UpgradeRefusal::Unsigned:
        return tr("The upgrade is unsigned");
    case UpgradeRefusal::OthersRunning:
    case UpgradeRefusal::ProgramRunning:
        return tr("A program is still open");
    case UpgradeRefusal::NoSpace:
        return tr("The disk is full");
    case UpgradeRefusal::Interrupted:
        return tr("The upgrade was ended");
    case UpgradeRefusal::ReplacedUnder:
        return tr("Restart the workbench");
    case UpgradeRefusal::None:
    case UpgradeRefusal::Failed:
        break;
    }
    return tr("The upgrade was not installed");
}

void UpgradeWidget::showRefusal(UpgradeRefusal why, const QString& programs)
{
    BaseWidget* page = newPage(20, QMargins(20, 5, 20, 5));
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    QLabel* label = addLabel(page, refusalText(why, programs));
    label->setObjectName(QStringLiteral("upgradeRefusalLbl"));
    label->setTextFormat(Qt::PlainText);
    PushButton* ok = addButton(tr("OK"), QStringLiteral("confirmBtn"), page);
    connect(ok, &QPushButton::clicked, this, &UpgradeWidget::sigClose);
    layout->addWidget(ok);
    layout->addStretch();
    switchPage(page);
    emit sigSetHeight(label->heightForWidth(DpiTool::scaleDefault(489)) + DpiTool::scaleDefault(90));
}

void UpgradeWidget::slotInstallClicked()
{
    emit sigInstall(m_packagePath);
}

void UpgradeWidget::slotWebsiteClicked()
{
    if (auto core = VORQCore::shareInstance())
        UiUtils::openUrl(QString::fromStdString(core->getCoreConfig().websiteUrl));
}

// --- The window ----------------------------------------------------------------------------------

UpgradePopup* UpgradePopup::m_dialog = nullptr;

UpgradePopup* UpgradePopup::createDialog(QWidget* parent)
{
    if (m_dialog) {
        UiUtils::SetForegroundWidget(m_dialog);
        return nullptr;
    }
    m_dialog = new UpgradePopup;
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->movePos(parent);
    // Transient for the window it opens over, so that a window manager keeps it above that
    // window: openbox stacks a window that comes up without the keyboard and belongs to no
    // other beneath the active one, where a click meant for the prompt lands on the window.
    if (QWidget* over = parent ? parent->window() : nullptr) {
        m_dialog->winId();
        if (over->windowHandle())
            m_dialog->windowHandle()->setTransientParent(over->windowHandle());
    }
    return m_dialog;
}

void UpgradePopup::closeDialog()
{
    if (UpgradePopup* open = m_dialog) {
        m_dialog = nullptr;
        open->close();
    }
}

UpgradePopup::UpgradePopup()
    : DialogFrame(nullptr, true)
{
    setObjectName(QStringLiteral("UpgradePopup"));
    setFixedSize(DpiTool::scaleDefault(QSize(569, 300)));
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // The prompt comes up by itself, over whatever the agent is typing: it leaves the
    // keyboard where it is until the agent turns to it.
    setActivatedOnShow(false);
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(5) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* content = new BaseWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    outer->addWidget(content);
    if (translucent)
        BorderUtils::setDefaultShandow(content, 40, 10, false);

    auto* top = new BaseWidget(content);
    top->setObjectName(QStringLiteral("topWidget"));
    top->setFixedHeight(DpiTool::scaleDefault(161));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(DpiTool::scaleDefault(30), DpiTool::scaleDefault(15), DpiTool::scaleDefault(25),
                                  DpiTool::scaleDefault(5));
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(DpiTool::scaleDefault(10));
    firstRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QPushButton(top);
    icon->setObjectName(QStringLiteral("MirtIcon"));
    // The program's mark, no control: the pointer and the keyboard pass it by.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFixedSize(DpiTool::scaleDefault(QSize(29, 29)));
    // The logo is a picture that answers nothing: no stop of the keyboard's, nor the pointer's.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new QLabel(top);
    title->setObjectName(QStringLiteral("titleLbl"));
    title->setFixedSize(DpiTool::scaleDefault(QSize(78, 13)));
    auto* close = new QPushButton(top);
    close->setObjectName(QStringLiteral("closeBtn"));
    Accessibility::nameTranslated(close, staticMetaObject.className(), QT_TR_NOOP("Close"));
    close->setFixedSize(DpiTool::scaleDefault(QSize(15, 15)));
    connect(close, &QPushButton::clicked, this, &UpgradePopup::slotCloseClicked);
    firstRow->addWidget(icon);
    firstRow->addWidget(title);
    firstRow->addStretch();
    firstRow->addWidget(close);
    topLayout->addLayout(firstRow);
    topLayout->addStretch();
    m_latestVersionLabel = new QLabel(top);
    m_latestVersionLabel->setObjectName(QStringLiteral("latestVersionLbl"));
    m_versionTextLabel = new QLabel(top);
    m_versionTextLabel->setObjectName(QStringLiteral("versionLbl"));
    for (QLabel* label : {m_latestVersionLabel, m_versionTextLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(UiUtils::getDefaultFont(27, 57));
        label->setFixedHeight(DpiTool::scaleDefault(40));
        topLayout->addWidget(label);
    }
    topLayout->addStretch();
    contentLayout->addWidget(top);

    m_upgradeWidget = new UpgradeWidget(content);
    m_upgradeWidget->setObjectName(QStringLiteral("bottomWidget"));
    contentLayout->addWidget(m_upgradeWidget);
    connect(m_upgradeWidget, &UpgradeWidget::sigClose, this, &UpgradePopup::slotCloseClicked);
    connect(m_upgradeWidget, &UpgradeWidget::sigSetHeight, this, &UpgradePopup::slotAddBottomHeight);
    connect(m_upgradeWidget, &UpgradeWidget::sigCheckResult, this, &UpgradePopup::slotCheckResult);
    connect(m_upgradeWidget, &UpgradeWidget::sigDownloadComplete, this, &UpgradePopup::slotDownloadComplete);
    connect(m_upgradeWidget, &UpgradeWidget::sigInstall, this, &UpgradePopup::slotInstall);
}

UpgradePopup::~UpgradePopup()
{
    if (m_dialog == this)
        m_dialog = nullptr;
}

void UpgradePopup::movePos(QWidget* parent)
{
    const QRect area = UiUtils::screenRect(parent);
    move(area.right() - area.width() / 2 - width() / 2, area.bottom() - area.height() / 2 - height() / 2);
}

void UpgradePopup::showCheck()
{
    // The answer to a check the agent asked for takes the keyboard, over the window the
    // check was asked from (an offer that comes by itself does not).
    setActivatedOnShow(true);
    m_upgradeWidget->showCheckWidget();
    show();
    raise();
    activateWindow();
}

void UpgradePopup::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        slotCloseClicked();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

void UpgradePopup::showUpgradeInfo(int code, const QString& notes, const QString& version, const QString& url,
                                   quint64 size)
{
    m_upgradeWidget->showUpdate(code, version, notes, url, size);
    show();
}

void UpgradePopup::showNewPop(const QString& version, const QString& notes, int unused)
{
    m_upgradeWidget->showNewPopWidget(version, notes, unused);
    show();
}

void UpgradePopup::showDownloadComplete(const QString& version, const QString& path, quint64 size)
{
    m_upgradeWidget->showDownloadComplete(version, path, size);
    show();
}

void UpgradePopup::slotCloseClicked()
{
    closeDialog();
}

void UpgradePopup::slotAddBottomHeight(int height)
{
    if (height <= 0)
        return;
    setFixedSize(DpiTool::scaleDefault(569), height + DpiTool::scaleDefault(180));
    // Placed for the height it had: a taller page keeps it within the screen.
    const QRect area = UiUtils::screenRect(this);
    move(x(), qMax(area.top(), qMin(y(), area.bottom() + 1 - this->height())));
}

void UpgradePopup::slotCheckResult(bool hasNewVersion, const QString& version)
{
    m_latestVersionLabel->setText(tr("You are already the latest version!"));
    m_latestVersionLabel->setVisible(!hasNewVersion && !version.isEmpty());
    if (version.isEmpty()) {
        m_versionTextLabel->hide();
        return;
    }
    m_versionTextLabel->setText(hasNewVersion ? tr("The new version V%1 has arrived").arg(version)
                                              : tr("Current version number:V%1").arg(version));
    m_versionTextLabel->show();
}

void UpgradePopup::slotDownloadComplete(const QString& path)
{
    m_upgradeWidget->showDownloadComplete(QString(), path, 0);
}

void UpgradePopup::slotInstall(const QString& path)
{
    // The prompt stays until the workbench ends for the installer, or tells why not.
    m_upgradeWidget->showInstalling();
    if (auto upgrade = fromCore<&VORQCore::upgradeService>())
        upgrade->installUpgrade(path);
}

UpgradePopup* UpgradePopup::current(QWidget* parent)
{
    return m_dialog ? m_dialog : createDialog(parent);
}

void UpgradePopup::showManualUpgrade(const QString& version, UpgradeRefusal why)
{
    slotCheckResult(true, version);
    m_upgradeWidget->showRefusal(why);
    show();
}

void UpgradePopup::showWaiting(int others, int secondsLeft)
{
    m_upgradeWidget->showWaiting(others, secondsLeft);
    show();
}

void UpgradePopup::showRefusal(UpgradeRefusal why, const QString& programs)
{
    // The title band names the version an offer came with; without one, the reason.
    if (m_versionTextLabel->text().isEmpty()) {
        m_latestVersionLabel->hide();
        m_versionTextLabel->setText(UpgradeWidget::refusalTitle(why));
        m_versionTextLabel->show();
    }
    m_upgradeWidget->showRefusal(why, programs);
    show();
}

} // namespace vorq
