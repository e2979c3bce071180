// The main window's size, its state changes, and the ways it is shown, hidden and raised.
#include "MainWindow.h"

#include "MainRightStack.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

namespace vorq {

namespace {

// Milliseconds the window must stay unchanged before its state is checked; slotWindowStateChanged
// and stateTimerFired both count against it.
const int kStateCheckDelayMs = 50;

// Does nothing when the core has no chat service to give. True comes from event() on activation,
// false from checkWindowState() once the window is hidden or minimised; merely losing activation
// to another window sends nothing.
void tellChatActive(bool active)
{
    if (auto chat = fromCore<&VORQCore::chatService>())
        chat->changeApplicationActive(active);
}

} // namespace

// In unscaled units: users of this size pass it through DpiTool::scaleDefault before comparing it
// with real widths and heights.
QSize MainWindow::minimumWindowSize()
{
    return QSize(1275, 700);
}

QSize MainWindow::defaultWindowSize()
{
    return QSize(1564, 820);
}

void MainWindow::readWindowSize()
{
    auto settings = fromCore<&VORQCore::settingService>();
    if (!settings)
        return;
    // The count is captured before asking, so the reply can tell whether a place was taken
    // meanwhile. Captured 0, then one takeRecordedPlace makes it 1: 0 != 1, and the geometry is
    // left alone.
    const int places = m_recordedPlaces;
    settings->getWindowSize(whileAlive(m_weakFlag, [this, places](bool found, QWindowSize size) {
        // The stored record is kept even when the place stays, since its layout values are saved
        // again by saveWindowSize.
        if (found)
            m_windowSize = size;
        if (places != m_recordedPlaces) {
            LOG_INFO("stored window size read after a recorded place was taken: the place stays");
            return;
        }
        setDefaultSize();
    }));
}

void MainWindow::takeRecordedPlace(const QRect& place)
{
    // Counted even if the geometry already matches, because the count alone holds back a pending
    // readWindowSize.
    ++m_recordedPlaces;
    if (size() != place.size())
        resize(place.size());
    if (geometry() != place)
        setGeometry(place);
}

void MainWindow::saveWindowSize()
{
    // A maximised or full-screen window keeps the size it had before.
    if (!isFullScreen() && !windowMaximized()) {
        m_windowSize.windowWidth = width();
        m_windowSize.windowHeight = height();
    }
    // The whole record is written, including the layouts that the two layout slots below change
    // only in memory.
    if (auto settings = fromCore<&VORQCore::settingService>())
        settings->setWindowSize(m_windowSize);
}

void MainWindow::setDefaultSize()
{
    const QRect screen = UiUtils::screenRect(this);
    const QSize minimum = DpiTool::scaleDefault(minimumWindowSize());
    const QSize preferred = DpiTool::scaleDefault(defaultWindowSize());
    int w = m_windowSize.windowWidth;
    int h = m_windowSize.windowHeight;
    // One side out of range discards both. At scale 1 on a 1920x1080 screen, a stored 1200x800
    // fails on its width (1200 < 1275) and becomes 1564x820.
    if (w < minimum.width() || w > screen.width() || h < minimum.height() || h > screen.height()) {
        // Each side falls back on its own. At scale 1 a 1366x768 screen is narrower than 1564 and
        // lower than 820, so the window gets 1275x700; a 1920x768 screen gives 1564x700.
        w = screen.width() < preferred.width() ? minimum.width() : preferred.width();
        h = screen.height() < preferred.height() ? minimum.height() : preferred.height();
    }
    // Set before the return below, so a maximised window has its minimum too when it is restored.
    setMinimumSize(minimum);
    if (windowMaximized())
        return;
    // A screen smaller than the minimum still shows the window's top left corner.
    const int x = std::max(screen.x(), screen.x() + (screen.width() - w) / 2);
    // On a screen 600 high starting at 0, a height of 700 would give y = -50; the maximum brings
    // it back to 0.
    const int y = std::max(screen.y(), screen.y() + (screen.height() - h) / 2);
    setGeometry(x, y, w, h);
    LOG_DEBUG("set default size " << x << "," << y << "," << w << ", " << h);
}

// With replace false the size argument is ignored and the window is laid out again from the size
// already held.
void MainWindow::changeWindowSize(bool replace, const QWindowSize& size)
{
    if (replace)
        m_windowSize = size;
    setDefaultSize();
}

void MainWindow::slotUpdateReceptionLayoutConfig(QReceptionWindowLayout layout)
{
    m_windowSize.SetReceptionWindowLayout(layout);
}

void MainWindow::slotUpdateReceptionChatLayoutConfig(QReceptionChatLayout layout)
{
    m_windowSize.SetReceptionChatLayout(layout);
}

void MainWindow::slotWindowStateChanged()
{
    // A drag moves the window hundreds of times: the check runs once it rests. The timer
    // is not restarted by each move (that costs more than the move itself): when it fires
    // early it waits for the rest.
    m_sinceStateChange.start();
    if (!m_stateTimer->isActive())
        m_stateTimer->start(kStateCheckDelayMs);
}

// With the last move at 30 ms and the timer firing at 50, the window has rested 20, so the timer
// runs 30 more and the check comes at 80.
void MainWindow::stateTimerFired()
{
    const qint64 rested = m_sinceStateChange.elapsed();
    if (rested < kStateCheckDelayMs) {
        m_stateTimer->start(int(kStateCheckDelayMs - rested));
        return;
    }
    checkWindowState();
}

void MainWindow::checkWindowState()
{
    const QSize minimum = DpiTool::scaleDefault(minimumWindowSize());
    if (!isMinimized() && !windowMaximized() && !isHidden()
        && (width() < minimum.width() || height() < minimum.height())) {
        LOG_WARN("window size error " << width() << "," << height());
        // Both sides go to the minimum, even if only one was too small. The resize comes back
        // through resizeEvent and asks for another check, which ends there once the size is in
        // range.
        resize(minimum);
    }
    if (m_tabBar)
        m_tabBar->windowStateChanged(windowState());
    if (isHidden() || isMinimized())
        tellChatActive(false);
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !isHidden() && !isMinimized()) {
        tellChatActive(true);
        // After the login and after a window of the program closed over it, the keyboard
        // lands on a control of the page shown, never on a hidden or removed one.
        if (m_rightStack)
            QTimer::singleShot(0, m_rightStack, &MainRightStack::focusCurrentPage);
    }
    return FramelessWindow<QMainWindow>::event(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // WA_Mapped is Qt's mark for a widget mapped on screen; showEvent sets it under the same
        // condition.
        if (!isMinimized())
            setAttribute(Qt::WA_Mapped);
        LOG_DEBUG("change event " << int(windowState()));
        slotWindowStateChanged();
    } else if (event->type() == QEvent::LanguageChange && m_trayIcon) {
        m_trayIcon->retranslate();
    }
    FramelessWindow<QMainWindow>::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    LOG_INFO("vorq::MainWindow::showEvent enter");
    if (!isMinimized())
        setAttribute(Qt::WA_Mapped);
    FramelessWindow<QMainWindow>::showEvent(event);
    LOG_INFO("vorq::MainWindow::showEvent leave");
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    FramelessWindow<QMainWindow>::moveEvent(event);
    slotWindowStateChanged();
    // Unlike the delayed state check, these signals go out on every move, so whatever is connected
    // runs at the pace of a drag.
    emit AppSetting::instance()->sigMainWindowMove();
    emit SignalCenter::instance()->sigMainWindowMoved();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    FramelessWindow<QMainWindow>::resizeEvent(event);
    slotWindowStateChanged();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the format counts here; dropEvent decides by the page shown at the moment of the drop.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Files go to the reception page's input box only while it is shown.
    if (event->mimeData()->hasUrls() && m_rightStack && m_rightStack->isCurrentReceptionWidget()) {
        // The mime data belongs to the drag, so receivers have to read it during the signal and
        // not keep the pointer.
        emit AppSetting::instance()->sigDropFile(event->mimeData());
        return;
    }
    event->ignore();
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, long* result)
{
    return FramelessWindow<QMainWindow>::nativeEvent(eventType, message, result);
}

void MainWindow::showMainWindow()
{
    LOG_INFO("vorq::MainWindow::showMainWindow enter");
    const u64 start = TimeCorrector::tickCount();
    // Outside the machine's account group nobody shows this window for it.
    if (!MAManager::Instance()->isInit() || !MAManager::Instance()->switchToCurrentPin()) {
        showNormal();
        raise();
        activateWindow();
    }
    if (auto burying = fromCore<&VORQCore::buryingPoint>())
        burying->sendConsumeTooLongFunction(start, TimeCorrector::tickCount(), 2000, "MainWindow::showMainWindow");
}

void MainWindow::hideMainWindow(bool)
{
    hide();
}

void MainWindow::minimizeMainWindow()
{
    LOG_INFO("minimizeMainWindow " << int(windowState()));
    // A hidden window is left hidden: showMinimized would make it visible again as a minimised
    // one.
    if (!isHidden() && !isMinimized())
        showMinimized();
}

void MainWindow::showMinimizeWindow()
{
    showMinimized();
}

void MainWindow::popupMainWindow(bool show)
{
    LOG_INFO("vorq::MainWindow::popupMainWindow enter");
    MAManager::Instance()->popupMainWindow(show);
}

void MainWindow::foregroundMainWindow()
{
    LOG_INFO("foreground main window，states " << int(windowState()));
    UiUtilsBase::SetForegroundWindow(this);
    showGuideWidget();
}

void MainWindow::switchWindowShowState()
{
    LOG_INFO("vorq::MainWindow::switchWindowShowState enter");
    const u64 start = TimeCorrector::tickCount();
    // A visible window behind others is brought forward through the tray icon's handler; only the
    // active one is hidden.
    if (isHidden() || !isActiveWindow()) {
        m_trayIcon->slotHotKeyIconActivated();
    } else {
        hide();
        // hide() reaches none of the handlers that request the state check, and that check is what
        // reports the chat inactive.
        slotWindowStateChanged();
    }
    LOG_INFO("vorq::MainWindow::switchWindowShowState leave");
    if (auto burying = fromCore<&VORQCore::buryingPoint>())
        burying->sendConsumeTooLongFunction(start, TimeCorrector::tickCount(), 500,
                                            "MainWindow::switchWindowShowState");
}

void MainWindow::slotSwitchMainWindowState()
{
    LOG_INFO("vorq::MainWindow::slotSwitchMainWindowState enter");
    // Requests arriving while one is pending are dropped, not queued: calls at 0 and 100 ms give a
    // single switch.
    if (m_stateSwitchPending) {
        LOG_WARN("Switch Main Window, Executing");
        return;
    }
    m_stateSwitchPending = true;
    QTimer::singleShot(200, this, [this] {
        // Asked when the timer fires, so an account change within the 200 ms counts. Without an
        // initialised account manager the window switches itself.
        if (MAManager::Instance()->isSelectedAccount() || !MAManager::Instance()->isInit())
            switchWindowShowState();
        else
            MAManager::Instance()->switchShowState();
        // Cleared last, so a request raised during the switch itself is dropped as well.
        m_stateSwitchPending = false;
    });
    LOG_INFO("vorq::MainWindow::slotSwitchMainWindowState leave");
}

void MainWindow::multiAccountBarVisible(bool visible)
{
    LOG_DEBUG("ma title bar visible " << visible);
    if (m_tabBar)
        m_tabBar->setVisible(visible);
}

// The rectangle is ignored; only the flag reaches the tray icon.
void MainWindow::showTrayMessageList(bool show, const QRect&)
{
    m_trayIcon->showTrayMessageList(show);
}

} // namespace vorq
