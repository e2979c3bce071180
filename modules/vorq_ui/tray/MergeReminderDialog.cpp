/*
 * Shows one list of waiting sessions for several accounts and passes wake messages between their
 * processes. updateReminders takes a fresh list, sizes and places the window, and shows or hides
 * it; clicks on rows come back through the delegate's signals. A wake leaves through
 * postProcessMessage and arrives, by way of the messenger's callback, in handleNativeEvent, which
 * refreshes the list or opens a session. Answers from the core may arrive after the window is
 * gone, so their callbacks test m_alive first.
 */
#include "MergeReminderDialog.h"

#include "MergeReminderDelegate.h"
#include "ReminderPopup.h"
#include "TrayMainWindow.h"
#include "linux/ReminderMessenger.h"
#include "vorq_base/Logger.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"
#include "vorq_base/LogMask.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The name every cooperating build gives its reminder windows' messages.
const char kReminderIdentity[] = "5A17C3E90B4D2F68A1C7E3B95D02";
// The waiting times count in whole seconds, so a slower tick would make them skip values.
const int kRepaintMs = 1000;

using OpenMergeWindow = SingleDialog<MergeReminderDialog>;

} // namespace

// The main window counts only on the call that creates the dialog; later calls return the same
// dialog and ignore the argument.
MergeReminderDialog* MergeReminderDialog::instance(QWidget* mainWindow)
{
    if (!OpenMergeWindow::current())
        OpenMergeWindow::hold(new MergeReminderDialog(mainWindow));
    return OpenMergeWindow::current();
}

MergeReminderDialog* MergeReminderDialog::current()
{
    return OpenMergeWindow::current();
}

void MergeReminderDialog::hideDialog()
{
    // Asks current() and not instance(), so that hiding never creates the window.
    if (OpenMergeWindow::current())
        OpenMergeWindow::current()->hide();
}

void MergeReminderDialog::quitCurrentAccount()
{
    if (auto core = VORQCore::shareInstance())
        core->quitCurrentAccount();
}

std::string MergeReminderDialog::nativeClassName(QWidget* widget)
{
    auto* dialog = qobject_cast<MergeReminderDialog*>(widget);
    // m_messenger is set only once its socket listens. An empty name therefore means that no wake
    // can reach this window, and SystemTrayIcon then keeps the account off the list.
    return dialog && dialog->m_messenger ? dialog->m_messenger->className().toStdString() : std::string();
}

std::string MergeReminderDialog::nativeWindowText(QWidget* widget)
{
    return widget ? widget->windowTitle().toStdString() : std::string();
}

// The window is built hidden and stays so until updateReminders brings rows. The socket is opened
// here too, so nativeClassName has its answer as soon as instance returns.
MergeReminderDialog::MergeReminderDialog(QWidget* mainWindow)
    : PopupWindow(nullptr, false, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_mainWindow(mainWindow)
{
    frameReminderPopup(this);
    m_title = tr("Message Reminder");
    setTitleName(m_title, 14);
    setWindowTitle(m_title);

    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(8));
    content->setContentsMargins(DpiTool::scaleDefault(2), DpiTool::scaleDefault(2), DpiTool::scaleDefault(2),
                                DpiTool::scaleDefault(8));
    m_delegate = new MergeReminderDelegate;
    m_tree = reminderList(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Customers waiting"));
    content->addWidget(m_tree);
    // The stretch takes spare height, which keeps the list at the top.
    content->addStretch();
    addContentLayout(content);
    connect(m_delegate, &MergeReminderDelegate::sigClickSession, this, &MergeReminderDialog::slotClickSession);
    connect(m_delegate, &MergeReminderDelegate::sigDelMergeReminder, this, &MergeReminderDialog::slotDelMergeReminder);

    m_timer = new QTimer(this);
    // The timer runs only while updateReminders finds a customer row; a tick refreshes the view
    // and fetches no reminders.
    connect(m_timer, &QTimer::timeout, m_tree, &TreeWidget::refreshData);
    // Read once: setTitle and slotClickSession take this pin for the process's own account as long
    // as the window lives.
    if (auto core = VORQCore::shareInstance())
        m_currentPin = core->currentUser().pin;
    registerWindowMessage(QString::fromLatin1(kReminderIdentity));
    hide();
}

MergeReminderDialog::~MergeReminderDialog()
{
    m_timer->stop();
    OpenMergeWindow::leave(this);
}

// Returns true at once when already listening. A failed listen leaves m_messenger empty, so a
// later call can try again.
bool MergeReminderDialog::registerWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (m_messenger)
        return true;
    const QUserInfo user = fromCore<&VORQCore::currentUser>();
    // The callback may hold a bare this because the messenger belongs to the window and goes away
    // with it.
    auto messenger = std::make_unique<ReminderMessenger>([this](u64 wParam, i64 lParam) {
        handleNativeEvent(wParam, lParam);
    });
    // One socket per account: a wake reaches the process that owns the reminder. The
    // identity's first digits keep builds that do not cooperate apart.
    if (!messenger->listen(ReminderMessenger::defaultFolder(),
                           name.left(8) + QLatin1Char('-') + ReminderMessenger::socketName(user.app, user.pin))) {
        LOG_ERROR("register message failed");
        return false;
    }
    m_messenger = std::move(messenger);
    return true;
}

// Only className addresses the other window, as the name of its socket; the title serves the log
// alone.
bool MergeReminderDialog::postProcessMessage(const std::string& className, const std::string& title, u64 wParam,
                                             i64 lParam)
{
    LOG_DEBUG("post process message, " << LogMask::text(title) << ", wParam " << wParam << ",lParam " << lParam);
    int error = 0;
    return ReminderMessenger::post(ReminderMessenger::defaultFolder(), QString::fromStdString(className), wParam,
                                   lParam, error);
}

bool MergeReminderDialog::handleNativeEvent(u64 wParam, i64 lParam)
{
    auto core = VORQCore::shareInstance();
    // The number means two things: the refresh id for a wake of 1, the reminder's id for a wake of
    // 2. It travels signed and is cast back here, which keeps every bit.
    const u64 id = static_cast<u64>(lParam);
    if (wParam == 1) {
        // An equal id still refreshes: after list 7, a wake with 6 is dropped, while 7 and 8 go to
        // the core.
        if (m_lastRefreshId > id)
            return true;
        if (core)
            core->refreshMergeReminders();
    } else if (wParam == 2 && core) {
        const std::weak_ptr<WeakFlag> alive = m_alive;
        MergeReminderDialog* self = this;
        core->queryMergeReminder(id, [alive, self](const QMergeReminder& reminder) {
            if (!alive.lock())
                return;
            // Copied because the reference need not outlive this callback, while the timer fires
            // later. With self as its context, the timer is dropped if the window is destroyed
            // first.
            const QMergeReminder copy = reminder;
            QTimer::singleShot(kViewDelayMs, self, [self, copy] { self->viewSession(copy); });
        });
    }
    return true;
}

// Null entries give no row. The heights are set before movePosDisplay, which places the window by
// its own height, and the window is placed before it is shown.
void MergeReminderDialog::updateReminders(int accountCount, int awaitingCount,
                                          const QVector<QMergeReminder*>& reminders, u64 refreshId)
{
    QVector<TreeNode*> nodes;
    bool customers = false;
    for (QMergeReminder* reminder : reminders) {
        if (!reminder)
            continue;
        customers = customers || reminder->sessionType == 4;
        nodes.append(new TreeNode(MergeReminderDelegate::kReminderNode, reminder->sessionID, reminder, nullptr));
    }
    m_delegate->setMultiAccount(accountCount > 1);
    // Before scaling, two rows give a list of 152 and a window of 222; six rows are cut to four, a
    // list of 304 and a window of 374.
    const int shown = std::min(int(nodes.size()), kMaxShownRows);
    m_tree->setFixedHeight(DpiTool::scaleDefault(shown * kRowHeight));
    setFixedHeight(DpiTool::scaleDefault(shown * kRowHeight + kChromeHeight));
    m_tree->replaceNodes(nodes, true);
    setTitle(accountCount, awaitingCount);
    // Stopped first, so that a list without customers does not inherit the tick of the one before.
    m_timer->stop();
    if (!nodes.isEmpty()) {
        if (customers)
            m_timer->start(kRepaintMs);
        movePosDisplay();
        show();
    } else {
        hideDialog();
    }
    // Recorded for empty lists too, since handleNativeEvent measures later wakes against it.
    m_lastRefreshId = refreshId;
}

// With 3 accounts and 5 waiting both numbers show; with 0 and 5 the own pin stands before the
// count; with 0 and 0 the pin stands alone; with 2 and 0 the plain title is used.
void MergeReminderDialog::setTitle(int accountCount, int awaitingCount)
{
    QString title;
    if (awaitingCount >= 1 && accountCount >= 1) {
        title = tr("%1 accounts · %2 customers awaiting response").arg(accountCount).arg(awaitingCount);
    } else if (awaitingCount >= 1) {
        // Both values go into one arg call, so a pin that itself contains a place marker is not
        // filled in again.
        title = m_currentPin.isEmpty() ? tr("%1 customers awaiting response").arg(awaitingCount)
                                       : tr("%1 · %2 customers awaiting response").arg(m_currentPin, QString::number(awaitingCount));
    } else {
        title = accountCount < 1 && !m_currentPin.isEmpty() ? m_currentPin : tr("Message Reminder");
    }
    setTitleName(title, 14);
    // The account list knows the window by this title, whatever the label shows.
    setWindowTitle(tr("Message Reminder"));
    // Found by its object name, spelling included; without such a child the font stays as it is.
    if (auto* label = findChild<QLabel*>(QStringLiteral("TitleLable")))
        label->setFont(UiUtils::getDefaultFont(14, 57));
    m_title = title;
}

QString MergeReminderDialog::titleText() const
{
    return m_title;
}

bool MergeReminderDialog::isTicking() const
{
    return m_timer->isActive();
}

// The wake carries the refresh id, so a window that already has a newer list ignores it. The core
// is asked to switch the account only when the socket cannot be reached.
void MergeReminderDialog::notifyReminderAccount(const MRAccountInfo& account, u64 refreshId)
{
    if (postProcessMessage(account.className, account.title, 1, static_cast<i64>(refreshId)))
        return;
    if (auto core = VORQCore::shareInstance())
        core->switchReminderAccount(account);
}

void MergeReminderDialog::movePosDisplay(bool)
{
    QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = screen->availableGeometry();
    const QPoint p = m_draggedPos;
    // A remembered place outside this screen's area is forgotten, and the window goes to the
    // corner. QRect::right() is the last pixel inside, hence the + 1: with a right edge of 1919
    // and a width of 420, x becomes 1500.
    if (p.isNull() || !g.contains(p)) {
        m_draggedPos = QPoint();
        move(g.right() + 1 - width(), g.bottom() + 1 - height());
        return;
    }
    int x = p.x();
    int y = p.y();
    bool moved = false;
    // More rows can push a dragged window over the edge. It moves only as far as needed: with a
    // bottom of 1079 and a height of 374, y 900 becomes 706. m_draggedPos keeps the agent's own
    // place.
    if (p.y() + height() > g.bottom() + 1) {
        y = g.bottom() + 1 - height();
        moved = true;
    }
    if (p.x() + width() > g.right() + 1) {
        x = g.right() + 1 - width();
        moved = true;
    }
    if (moved) {
        LOG_DEBUG("move pos " << x << ", " << y);
        move(x, y);
    }
}

void MergeReminderDialog::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = pos();
    PopupWindow::mousePressEvent(event);
}

void MergeReminderDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so pos() is final when compared. A click that moves nothing
    // leaves m_draggedPos alone.
    PopupWindow::mouseReleaseEvent(event);
    if (pos() != m_pressPos)
        m_draggedPos = pos();
}

// The main window is shown even without a session service; only the switch to the session is then
// left out.
void MergeReminderDialog::viewSession(const QMergeReminder& reminder)
{
    LOG_DEBUG("mr view session " << LogMask::text(reminder.sessionID.toStdString()));
    showTrayMainWindow(m_mainWindow);
    QSessionInfo session;
    session.sessionType = reminder.sessionType;
    session.sessionID = reminder.sessionID;
    session.venderID = reminder.venderID;
    session.ownerType = reminder.ownerType;
    session.appID = reminder.appID;
    session.pin = reminder.pin;
    if (auto service = fromCore<&VORQCore::sessionService>())
        service->switchSession(true, session);
}

// A reminder of the own account opens here. For another account the core is asked for its window,
// which gets a wake of 2 and looks the reminder up by id in its own process.
void MergeReminderDialog::slotClickSession(QMergeReminder* reminder)
{
    if (!reminder)
        return;
    auto core = VORQCore::shareInstance();
    if (reminder->loginPin == m_currentPin) {
        viewSession(*reminder);
    } else if (core) {
        const std::weak_ptr<WeakFlag> alive = m_alive;
        MergeReminderDialog* self = this;
        // Only the id is kept for the answer, because updateReminders may replace the rows before
        // it comes.
        const u64 id = reminder->mrID;
        core->queryReminderAccount(reminder->loginApp, reminder->loginPin, [alive, self, id](const MRAccountInfo& account) {
            if (!alive.lock())
                return;
            if (!self->postProcessMessage(account.className, account.title, 2, static_cast<i64>(id)))
                LOG_ERROR("notify reminder account failed, " << LogMask::text(account.title));
        });
    }
    VORQCore::clickBuryingPoint("message_window_click");
}

// The row is not removed here; it stays until updateReminders brings the next list.
void MergeReminderDialog::slotDelMergeReminder(QMergeReminder* reminder)
{
    if (!reminder)
        return;
    if (auto core = VORQCore::shareInstance())
        core->deleteMergeReminder(*reminder);
}

// Closing by the agent is reported to the core, whereas hideDialog alone tells nobody.
void MergeReminderDialog::cancelAction()
{
    hideDialog();
    if (auto core = VORQCore::shareInstance())
        core->remindDialogClosed();
    VORQCore::clickBuryingPoint("message_window_close");
}

void MergeReminderDialog::functionAction()
{
    showTrayMainWindow(m_mainWindow);
    emit AppSetting::instance()->sigJumpSetting(3);
}

} // namespace vorq
