// The main window's keys: the global show/hide hot key, its own actions, and the keys it
// hands on to the application settings' key table.
#include "MainWindow.h"

#include "vorq_base/Logger.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>

namespace vorq {

namespace {

// A text that does not parse leaves the action without a key.
void setActionKey(QAction* action, const QString& text)
{
    QKeySequence key = QKeySequence::fromString(text, QKeySequence::NativeText);
    for (int i = 0; i < key.count(); ++i)
        if ((key[i] & ~Qt::KeyboardModifierMask) == Qt::Key_unknown)
            key = QKeySequence();
    action->setShortcut(key);
}

} // namespace

void MainWindow::initGlobalHotKey()
{
    connect(AppSetting::instance(), &AppSetting::sigPickMsg, this, &MainWindow::slotSwitchMainWindowState,
            Qt::UniqueConnection);
}

void MainWindow::initShortcuts()
{
    // The actions belong to the window and outlive layout switches.
    if (m_waitLongestAction)
        return;
    AppSetting* settings = AppSetting::instance();
    m_waitLongestAction = new QAction(this);
    m_waitLongestAction->setObjectName(QStringLiteral("waitLongestAction"));
    m_latestUserAction = new QAction(this);
    m_latestUserAction->setObjectName(QStringLiteral("latestUserAction"));
    m_customerMarkAction = new QAction(this);
    m_customerMarkAction->setObjectName(QStringLiteral("customerMarkAction"));
    m_customerMarkAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
    // Shift+Space puts the caret in the input box from any control of the window: as a
    // shortcut it comes before a focused button, which would take Space as its click. A
    // text field keeps it as a space.
    m_inputFocusAction = new QAction(this);
    m_inputFocusAction->setObjectName(QStringLiteral("inputFocusAction"));
    m_inputFocusAction->setShortcut(QKeySequence(Qt::SHIFT + Qt::Key_Space));
    // Ctrl+Shift+T opens the tray icon's menu (presence, reminders, quit) from the window,
    // for an agent without a pointer.
    m_trayMenuAction = new QAction(this);
    m_trayMenuAction->setObjectName(QStringLiteral("trayMenuAction"));
    m_trayMenuAction->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_T));
    addAction(m_trayMenuAction);
    // Queued: the menu runs its own loop, which must not run inside the shortcut's event.
    connect(m_trayMenuAction, &QAction::triggered, this, [this] {
        QTimer::singleShot(0, m_trayIcon, [this] { m_trayIcon->showContextMenu(true); });
    });
    addAction(m_waitLongestAction);
    addAction(m_latestUserAction);
    addAction(m_customerMarkAction);
    addAction(m_inputFocusAction);
    connect(m_waitLongestAction, &QAction::triggered, this, &MainWindow::slotSwitchWaitLongestTime);
    connect(m_latestUserAction, &QAction::triggered, this, &MainWindow::slotSwitchLatestUser);
    connect(settings, &AppSetting::sigClosMainWindow, this, &MainWindow::slotCloseMainWindow);
    connect(settings, &AppSetting::sigSwitchLongestTime, this, &MainWindow::slotModifyLongestTimeHotKey);
    connect(settings, &AppSetting::sigSwitchLatestUserTime, this, &MainWindow::slotModifyLatestUserHotKey);
    connectSettingsToStack();
    connect(m_customerMarkAction, &QAction::triggered, settings, &AppSetting::sigCustomerMarking);
    connect(m_inputFocusAction, &QAction::triggered, settings, &AppSetting::sigTextEditFocus);
}

void MainWindow::slotModifyLongestTimeHotKey(QString hotKey)
{
    LOG_DEBUG("modify longest user hot key " << hotKey.toStdString());
    setActionKey(m_waitLongestAction, hotKey);
}

void MainWindow::slotModifyLatestUserHotKey(QString hotKey)
{
    LOG_DEBUG("modify latest user hot key " << hotKey.toStdString());
    setActionKey(m_latestUserAction, hotKey);
}

void MainWindow::slotSwitchWaitLongestTime()
{
    if (auto sessions = fromCore<&VORQCore::sessionService>())
        sessions->switchLongestWaitSession(true);
}

void MainWindow::slotSwitchLatestUser()
{
    if (auto sessions = fromCore<&VORQCore::sessionService>())
        sessions->switchLatestIncomingSession(true);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    FramelessWindow<QMainWindow>::keyPressEvent(event);
    // A key that a tree, a page or a field left unused reaches the window: Escape and the
    // arrows from there must not end or switch the consultation the agent is looking at.
    if (!AppSetting::isSessionKey(event->key(), int(event->modifiers())))
        AppSetting::instance()->handleShortcutKey(event->key(), int(event->modifiers()));
}

} // namespace vorq
