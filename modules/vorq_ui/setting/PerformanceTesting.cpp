/*
 * Runs a two-stage check, first the disk and then the cache database, and shows one result row for
 * each. startTesting() resets the result page and asks the monitor for the disk; diskResult()
 * fills the first row and asks for the cache; cacheResult() fills the second row and ends the run.
 * The stages share m_found, which counts the problems for the closing status line. A row remembers
 * its state and path, and these decide what its button does. Replies are dropped once the dialog
 * is gone.
 */
#include "PerformanceTesting.h"

#include "AppSetting.h"

#include "vorq_base/OSUtils.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Free space below 5 GiB counts as a problem, and below 1 GiB the wording becomes urgent. Both
// comparisons are strict, so exactly 5 is normal and exactly 1 gets the milder text.
const double kTestLowSpaceGiB = 5;
const double kTestVeryLowSpaceGiB = 1;
const u64 kTestManyMessages = 200000;
const char kTestingIcon[] = ":/svg/setting/performance_testing.svg";

// The pixmap is stretched to the label's scaled size, so the label decides how large the picture
// appears.
QLabel* testingPicture(const QString& path, int size)
{
    auto* label = new QLabel;
    label->setFixedSize(DpiTool::scaleDefault(QSize(size, size)));
    label->setScaledContents(true);
    label->setPixmap(QPixmap(path));
    return label;
}

PushButton* testingButton(const QString& text, const QSize& size, int fontSize)
{
    auto* button = new PushButton(text);
    button->setObjectName(QStringLiteral("confirmBtn"));
    button->setFont(UiUtils::getDefaultFont(fontSize, 50));
    button->setFixedSize(DpiTool::scaleDefault(size));
    return button;
}

// The disk's name for the agent: the drive where there are drives, else the mount point.
QString testedDisk(const QString& path)
{
    // The same fallback is repeated in PTResultWidget::slotAction(), so the disk named in the
    // message is the one that gets opened.
    const QString drive = OSUtils::driveName(path);
    return drive.isEmpty() ? QStorageInfo(path).rootPath() : drive;
}

} // namespace

// The row starts without message or button text; setResult() supplies both.
PTResultWidget::PTResultWidget(const QString& title, QWidget* parent)
    : BaseWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    first->setSpacing(DpiTool::scaleDefault(10));
    first->setContentsMargins(0, 0, 0, 0);
    first->addWidget(testingPicture(QStringLiteral(":/svg/setting/performance_testing_info.svg"), 14));
    auto* titleLabel = new QLabel(title);
    titleLabel->setFont(UiUtils::getDefaultFont(14, 50));
    titleLabel->setFixedHeight(DpiTool::scaleDefault(22));
    first->addWidget(titleLabel);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->setSpacing(DpiTool::scaleDefault(20));
    second->setContentsMargins(DpiTool::scaleDefault(24), 0, 0, 0);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("ResultMessage"));
    m_message->setFont(UiUtils::getDefaultFont(12, 50));
    m_message->setFixedHeight(DpiTool::scaleDefault(36));
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setWordWrap(true);
    m_action = testingButton(QString(), QSize(64, 24), 12);
    second->addWidget(m_message, 1);
    second->addWidget(m_action);
    layout->addLayout(first);
    layout->addLayout(second);
    connect(m_action, &PushButton::clicked, this, &PTResultWidget::slotAction);
}

// Also makes the row visible, so a caller that merely wants to clear it has to hide it afterwards,
// as startTesting() does.
void PTResultWidget::setResult(const QString& message, int state)
{
    m_state = state;
    UiUtils::setPlainText(m_message, message);
    if (state == LowDiskSpace || state == NotWritable)
        m_action->setText(tr("Open"));
    else if (state == CleanCache)
        m_action->setText(tr("Clear"));
    // Normal and InUse offer nothing to press. Their button may keep a text from an earlier run,
    // which does not show while it is hidden.
    m_action->setVisible(state != Normal && state != InUse);
    show();
}

// What the click does depends on the last state set: open the disk's root, open the cache path
// itself, or ask for the cache settings. The first two need a path and do nothing without one.
void PTResultWidget::slotAction()
{
    if (m_state == LowDiskSpace && !m_path.isEmpty()) {
        const QString drive = OSUtils::driveName(m_path);
        // The drive name comes without its colon, so a name of D opens D:/. Where there are no
        // drives, the root of the volume that holds the path is opened.
        UiUtils::openLocalFile(drive.isEmpty() ? QStorageInfo(m_path).rootPath() : drive + QStringLiteral(":/"));
    } else if (m_state == NotWritable && !m_path.isEmpty()) {
        UiUtils::openLocalFile(m_path);
    } else if (m_state == CleanCache) {
        // The row does not open the clean-up itself; it raises the request on the shared settings
        // object for whoever listens there.
        emit AppSetting::instance()->sigOpenClearCacheSetting();
    }
}

// Returns nothing to the caller; the dialog deletes itself when it is closed.
void PerformanceTesting::showDialog(QWidget* parent)
{
    auto* dialog = new PerformanceTesting(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

// Builds both pages at once and switches between them by visibility, so a retest reuses the same
// widgets.
PerformanceTesting::PerformanceTesting(QWidget* parent)
    : DialogBase(false, parent, true)
    , m_life(std::make_shared<WeakFlag>())
{
    setTitleName(tr("Performance Testing"), 14);
    setFocusPolicy(Qt::ClickFocus);

    m_startPage = new BaseWidget;
    auto* start = new QHBoxLayout(m_startPage);
    start->setSpacing(DpiTool::scaleDefault(15));
    start->setContentsMargins(DpiTool::scaleDefault(100), DpiTool::scaleDefault(60), DpiTool::scaleDefault(100),
                              DpiTool::scaleDefault(10));
    start->addWidget(testingPicture(QLatin1String(kTestingIcon), 156));
    auto* startText = new QVBoxLayout;
    startText->setSpacing(DpiTool::scaleDefault(5));
    startText->setContentsMargins(0, DpiTool::scaleDefault(20), 0, DpiTool::scaleDefault(20));
    auto* intro = new QLabel(tr("Intelligent detection system issues to assist you in improving reception performance"));
    intro->setFont(UiUtils::getDefaultFont(18, 50));
    intro->setFixedSize(DpiTool::scaleDefault(QSize(380, 60)));
    intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    intro->setWordWrap(true);
    PushButton* begin = testingButton(tr("Start Detection"), QSize(116, 38), 14);
    startText->addWidget(intro);
    startText->addWidget(begin, 0, Qt::AlignLeft);
    start->addLayout(startText);

    m_resultPage = new BaseWidget;
    m_resultPage->hide();
    auto* result = new QVBoxLayout(m_resultPage);
    result->setSpacing(0);
    result->setContentsMargins(0, 0, 0, 0);
    auto* top = new BaseWidget;
    top->setObjectName(QStringLiteral("TopWidget"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setSpacing(DpiTool::scaleDefault(15));
    topLayout->setContentsMargins(DpiTool::scaleDefault(30), DpiTool::scaleDefault(10), DpiTool::scaleDefault(30),
                                  DpiTool::scaleDefault(10));
    m_resultIcon = testingPicture(QLatin1String(kTestingIcon), 120);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusText"));
    m_status->setFont(UiUtils::getDefaultFont(18, 50));
    m_status->setFixedSize(DpiTool::scaleDefault(QSize(360, 60)));
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_status->setWordWrap(true);
    // A fixed width of 150 holds either the 116 wide button or the 32 wide spinner, so the status
    // text beside it does not shift when they swap.
    auto* actions = new QWidget;
    actions->setFixedWidth(DpiTool::scaleDefault(150));
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setSpacing(0);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    m_retest = testingButton(tr("Retest"), QSize(116, 38), 14);
    m_retest->hide();
    m_loading = new LoadingWidget(nullptr, DpiTool::scaleDefault(32), 10);
    m_loading->setFixedSize(DpiTool::scaleDefault(QSize(32, 32)));
    m_loading->hide();
    actionsLayout->addStretch();
    actionsLayout->addWidget(m_retest);
    actionsLayout->addWidget(m_loading);
    actionsLayout->addStretch();
    topLayout->addWidget(m_resultIcon);
    topLayout->addWidget(m_status);
    topLayout->addWidget(actions);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(DpiTool::scaleDefault(10));
    rows->setContentsMargins(DpiTool::scaleDefault(20), DpiTool::scaleDefault(20), DpiTool::scaleDefault(20), 0);
    m_diskRow = new PTResultWidget(tr("Disk Detection"));
    m_cacheRow = new PTResultWidget(tr("Application cache detection"));
    // Both rows stay hidden until their own stage reports, so an empty row is not seen during the
    // test.
    m_diskRow->hide();
    m_cacheRow->hide();
    rows->addWidget(m_diskRow);
    rows->addWidget(m_cacheRow);
    result->addWidget(top);
    result->addLayout(rows);

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    // The two pages share one column. The hidden one takes no space, and the stretch below keeps
    // the other at the top.
    content->addWidget(m_startPage);
    content->addWidget(m_resultPage);
    content->addStretch();
    addContentLayout(content);
    setFixedSize(DpiTool::scaleDefault(QSize(716, 360)));
    // The first start and a retest go through the same slot, so it must put back everything a
    // finished run has changed.
    connect(begin, &PushButton::clicked, this, &PerformanceTesting::startTesting);
    connect(m_retest, &PushButton::clicked, this, &PerformanceTesting::startTesting);
}

// A test may still be running when the dialog closes. Its callbacks see the expired flag and
// return before they touch the dialog.
PerformanceTesting::~PerformanceTesting()
{
    m_life.reset();
}

void PerformanceTesting::startTesting()
{
    // The keyboard that pressed the button it hides waits on the dialog, not on its close
    // box, for the result's "Check again".
    const bool keyboardHere = inner::KeyboardHandOver::inArea(this);
    // Must follow the keyboard test above: hiding the button that has the focus makes Qt move the
    // focus elsewhere.
    m_startPage->hide();
    m_resultPage->show();
    m_retest->hide();
    if (keyboardHere)
        setFocus(Qt::OtherFocusReason);
    m_resultIcon->setPixmap(QPixmap(QLatin1String(kTestingIcon)));
    m_loading->showLoading(100);
    m_status->setText(tr("Intelligent detection in progress"));
    for (PTResultWidget* row : {m_diskRow, m_cacheRow}) {
        // Drops the message and state of the previous run. setResult() shows the row, so the hide
        // has to come after it.
        row->setResult(QString(), PTResultWidget::Normal);
        row->hide();
    }
    // Without this reset a retest would add its findings to those of the last run.
    m_found = 0;
    const auto monitor = fromCore<&VORQCore::performanceMonitor>();
    if (!monitor)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<PerformanceTesting> guard(this);
    // The monitor's third value is left unnamed because the verdict uses free space and
    // writability alone.
    monitor->testingDiskPerformance([life, guard](const QString& path, bool writable, u64, double freeGiB) {
        if (!life.expired() && guard)
            guard->diskResult(path, writable, freeGiB);
    });
}

// Low space is tested first and hides a write failure: a disk with 0.5 GiB free that cannot be
// written is reported as low space and counted once. Writability matters only from 5 GiB up.
void PerformanceTesting::diskResult(const QString& path, bool writable, double freeGiB)
{
    QString message;
    int state = PTResultWidget::Normal;
    if (freeGiB < kTestLowSpaceGiB) {
        const QString disk = testedDisk(path);
        const QString space = QString::number(freeGiB, 'f', 1);
        const bool veryLow = freeGiB < kTestVeryLowSpaceGiB;
        // A disk without a name gets the text that leaves it out. Where there is a name, both
        // values go in through one arg() call, so a percent sign and digit inside a mount path is
        // not taken for a place marker.
        if (disk.isEmpty())
            message = veryLow ? tr("Disk is only %1G, May affect reception, Please clean up disk space immediately").arg(space)
                              : tr("Disk is only %1G, May affect reception, Suggest cleaning up disk space").arg(space);
        else
            message = veryLow
                          ? tr("Disk %1 is only %2G, May affect reception, Please clean up disk space immediately").arg(disk, space)
                          : tr("Disk %1 is only %2G, May affect reception, Suggest cleaning up disk space").arg(disk, space);
        state = PTResultWidget::LowDiskSpace;
        ++m_found;
    } else if (writable) {
        message = tr("disk detection is normal");
    } else {
        message = tr("Cache directory write failed. It is recommended to exit and delete the cache directory");
        state = PTResultWidget::NotWritable;
        ++m_found;
    }
    // The path is kept in every case, but slotAction() uses it just for the low space and not
    // writable states.
    m_diskRow->setPath(path);
    m_diskRow->setResult(message, state);
    const auto monitor = fromCore<&VORQCore::performanceMonitor>();
    if (!monitor)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    QPointer<PerformanceTesting> guard(this);
    // The cache check starts from the disk's reply, so the stages never overlap and m_found
    // already holds the disk's share when the cache reports.
    monitor->checkCacheDB([life, guard](int kind, u64 count, int days) {
        if (!life.expired() && guard)
            guard->cacheResult(kind, count, days);
    });
}

// Ends the run: the button replaces the spinner, the picture changes to the completed one and the
// status line gives the total.
void PerformanceTesting::cacheResult(int state, u64 messages, int days)
{
    // Shown before the focus is moved, since a hidden button cannot take it.
    m_retest->show();
    // The focus goes to the button only if it is still where startTesting() parked it, on the
    // dialog or nowhere. An agent who has moved to another control meanwhile is not pulled away.
    if (inner::KeyboardHandOver::inArea(this) && (!focusWidget() || focusWidget() == this))
        m_retest->setFocus(Qt::OtherFocusReason);
    m_loading->hideLoading();
    m_loading->hide();
    m_resultIcon->setPixmap(QPixmap(QStringLiteral(":/svg/setting/performance_testing_completed.svg")));
    // A database held by another program could not be judged. It still counts as a finding, so the
    // total here is at least 1 and the text for no findings is not needed.
    if (state == 3) {
        ++m_found;
        m_cacheRow->setResult(tr("The chat history is in use by another program, try again in a moment"),
                              PTResultWidget::InUse);
        m_status->setText(tr("The detection is completed and %1 optimization item was found").arg(m_found));
        return;
    }
    QString message;
    // The first match wins: slow writes, failed writes, an age to clean from, then the message
    // count. With no write trouble, 30 days and 250000 messages give the advice about 30 days.
    // With 0 days, 200000 messages are still normal and 200001 bring the general suggestion.
    if (state == 1)
        message = tr("Application cache writes are slow, it is recommended to clean the cache or replace the cache disk");
    else if (state == 2)
        message = tr("Application cache write failed. It is recommended to clean the cache or replace the cache disk");
    else if (days > 0)
        message = tr("Please clean the application cache. It is recommended to clean the cache %1 days ago").arg(days);
    else if (messages > kTestManyMessages)
        message = tr("Suggest cleaning cache");
    // An empty message stands for no finding; each text chosen above leads to the row with the
    // clean-up button.
    if (message.isEmpty()) {
        m_cacheRow->setResult(tr("Application cache is normal"), PTResultWidget::Normal);
    } else {
        ++m_found;
        m_cacheRow->setResult(message, PTResultWidget::CleanCache);
    }
    // The disk and the cache add at most one each, so the total runs from 0 to 2.
    m_status->setText(m_found > 0 ? tr("The detection is completed and %1 optimization item was found").arg(m_found)
                                  : tr("Detection completed, no optimization items found"));
}

} // namespace vorq
