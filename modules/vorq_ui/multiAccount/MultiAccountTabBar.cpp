/*
 * Runs the window's top bar: account tabs, scroll arrows, window buttons, main menu and atmosphere
 * icon. The multi-account manager drives it through an observer, whose event codes renew the tabs
 * and show, hide or flash the window; clicks travel the other way, to the manager, the window or a
 * dialog. Tabs must be laid out by resizeItems before computeStartShow settles the first shown
 * tab, the arrows and their dots, because the latter reads tab positions. The first shown index
 * and the left margin change together. Callbacks that can outlast the bar hold a QPointer to it.
 */
#include "MultiAccountTabBar.h"

#include "MATabItem.h"
#include "NewUIInnerShadowWidget.h"

#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/ChangeSkinWidget.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/FeedBackDialog.h"
#include "vorq_ui/windows/MainWindow.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/ZorvanShortcut.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <json/value.h>

#include <map>

namespace vorq {

namespace {

constexpr int kRightMargin = 172;
// Equals the unscaled width of the arrow button set in initForDpi, so the first shown tab starts
// where the left arrow ends.
constexpr int kArrowLeftRoom = 20;
constexpr int kGap = 10;
// Time between the manager's code 2 and the hiding of this window; a code 1 within it cancels the
// hiding.
constexpr int kHideDelayMs = 300;
constexpr int kDialogDelayMs = 50;
constexpr int kAtmosphereMaxWidth = 320; // the widest icon drawn beside the window buttons

PushButton* makeButton(const char* name, QWidget* parent)
{
    auto* button = new PushButton(parent);
    // The object name is what the style sheets select by, as "#AddAccount" in setNewUIMode, so
    // renaming a button loses its look.
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void click(const char* eventId)
{
    VORQCore::clickBuryingPoint(eventId);
}

} // namespace

MultiAccountTabBar::MultiAccountTabBar(MainWindow* mainWindow)
    : HTabBar(mainWindow)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("MultiAccountTabBar"));
    // The widgets must exist before they are sized and connected, and the observer comes last
    // because its events touch the tabs, the arrows and the window buttons.
    initUi();
    initForDpi();
    initConnectSignals();
    initMultiAccount();
    if (auto waiter = fromCore<&VORQCore::waiterService>()) {
        // The bar may be gone when an icon comes: the job asks the pointer first.
        QPointer<MultiAccountTabBar> bar = this;
        waiter->addAtmosphereIconObserver([bar](const std::string& path) { showAtmosphereIcon(bar, path); });
    }
}

MultiAccountTabBar::~MultiAccountTabBar()
{
    // The manager owns the observer and would call into a dead bar.
    MAManager::Instance()->removeObserver(m_observer);
}

// The buttons' tooltips, which also name them for screen readers, follow the language: the
// agent's choice may arrive after the window is made.
void MultiAccountTabBar::adjustForLanguage()
{
    m_leftArrow->setToolTip(tr("Scroll left"));
    m_rightArrow->setToolTip(tr("Scroll right"));
    m_addAccount->setToolTip(tr("Add account"));
    m_setting->setToolTip(tr("Main menu"));
    m_minButton->setToolTip(tr("Min"));
    m_maxButton->setToolTip(tr("Max"));
    m_restoreButton->setToolTip(tr("Restore"));
    m_closeButton->setToolTip(tr("Close"));
    // Tabs that exist already carry a translated tip too, so they are renewed along with the
    // buttons.
    for (int i = 0; i < itemCount(); ++i) {
        if (MATabItem* item = accountTab(i))
            item->setToolTip(UiUtils::plainToolTip(tabToolTip(item->pin())));
    }
}

void MultiAccountTabBar::changeEvent(QEvent* event)
{
    // The close button is the last one made of those adjustForLanguage touches: once it exists,
    // the others do too. A language change during construction is therefore passed over.
    if (event->type() == QEvent::LanguageChange && m_closeButton)
        adjustForLanguage();
    HTabBar::changeEvent(event);
}

void MultiAccountTabBar::initUi()
{
    m_innerShadow = new NewUIInnerShadowWidget(this);
    m_innerShadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_innerShadow->hide();

    m_buttonLayout = new QHBoxLayout(this);
    m_leftArrow = makeButton("LeftArrow", this);
    m_leftArrow->hide();
    m_leftDot = new InfoAlertDot(this);
    m_leftDot->hide();
    m_rightArrow = makeButton("RightArrow", this);
    m_rightArrow->hide();
    m_rightDot = new InfoAlertDot(this);
    m_rightDot->hide();
    m_addAccount = makeButton("AddAccount", this);
    m_addAccount->hide();

    m_setting = makeButton("Setting", this);
    Accessibility::opensMenu(m_setting);
    m_minButton = makeButton("MinBtn", this);
    m_maxButton = makeButton("MaxBtn", this);
    m_restoreButton = makeButton("RestoreBtn", this);
    m_restoreButton->hide();
    m_closeButton = makeButton("CloseBtn", this);
    m_closeButton->setShortcut(QKeySequence(QStringLiteral("Alt+C")));
    adjustForLanguage();

    m_buttonLayout->addStretch();
    // A hidden widget takes no room in a layout, so the max and restore buttons, shown in turn by
    // showMaxButtons, share one place.
    for (PushButton* button : {m_setting, m_minButton, m_maxButton, m_restoreButton, m_closeButton})
        m_buttonLayout->addWidget(button, 0, Qt::AlignCenter);

    setTabRawMarginRight(kRightMargin);
    setTabRawMarginLeft(0);
    // The window context makes Ctrl+D work wherever the focus is in the window, and without
    // auto-repeat a held key switches once instead of running through the accounts.
    auto* fastSwitch = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    fastSwitch->setContext(Qt::WindowShortcut);
    fastSwitch->setAutoRepeat(false);
    connect(fastSwitch, &QShortcut::activated, this, &MultiAccountTabBar::slotSwitchTab);
    // The pin of the account this process serves. slotSwitchTab finds its own tab by it, whichever
    // tab is checked; without a core it stays as it was.
    if (auto core = VORQCore::shareInstance())
        m_currentPin = core->currentUser().pin;
    // Focus by click lets the bar receive the Ctrl+digit keys handled in keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setItemRawMaxWidth(200);
    setItemRawMinWidth(60);
    setItemRawHeight(32);
    setTabRawMarginTop(4);
    setItemRawSpacingWidth(2);
}

void MultiAccountTabBar::initForDpi()
{
    for (PushButton* button : {m_minButton, m_maxButton, m_restoreButton, m_closeButton, m_setting})
        button->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    const QSize arrow = DpiTool::scaleDefault(QSize(20, 20));
    m_leftArrow->setFixedSize(arrow);
    m_leftArrow->setIconSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_rightArrow->setFixedSize(arrow);
    m_rightArrow->setIconSize(DpiTool::scaleDefault(QSize(7, 14)));
    m_addAccount->setFixedSize(arrow);
    m_addAccount->setIconSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_leftDot->setFixedSize(DpiTool::scaleDefault(QSize(6, 6)));
    m_rightDot->setFixedSize(DpiTool::scaleDefault(QSize(6, 6)));
    m_buttonLayout->setSpacing(DpiTool::scaleDefault(8));
    m_buttonLayout->setContentsMargins(0, 0, DpiTool::scaleDefault(8), 0);
    // The arrows' new sizes move everything placed beside them, so the tabs and arrows are laid
    // out again at the end.
    refreshItemsLayout();
}

void MultiAccountTabBar::adjustForDpi()
{
    initForDpi();
}

void MultiAccountTabBar::initConnectSignals()
{
    connect(m_leftArrow, &QPushButton::clicked, this, &MultiAccountTabBar::slotLeftMove);
    connect(m_rightArrow, &QPushButton::clicked, this, &MultiAccountTabBar::slotRightMove);
    connect(m_addAccount, &QPushButton::clicked, this, &MultiAccountTabBar::slotAddAccountClicked);
    connect(m_setting, &QPushButton::clicked, this, &MultiAccountTabBar::slotSettingClicked);
    connect(m_minButton, &QPushButton::clicked, this, &MultiAccountTabBar::slotMinClicked);
    connect(m_maxButton, &QPushButton::clicked, this, &MultiAccountTabBar::slotMaxClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, [this] {
        if (m_mainWindow)
            m_mainWindow->showNormal();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &MultiAccountTabBar::slotCloseClicked);
    if (AppSetting* settings = AppSetting::instance())
        connect(settings, &AppSetting::sigSwitchMultiBar, this, &MultiAccountTabBar::slotSwitchAccountIndex);
    if (VORQCefBusiness* business = VORQCefBusiness::Instance()) {
        connect(business, &VORQCefBusiness::SigPluginFrameCAFeedback, this, &MultiAccountTabBar::slotFeedBackDialog);
        connect(business, &VORQCefBusiness::SigCommonWebFrameOpen, this,
                &MultiAccountTabBar::slotOpenCommonWebDialog);
        connect(business, &VORQCefBusiness::SigMainReceptionUnreadChanged, this, [this](int count) {
            // The classic layout's left bar reports the counts.
            if (m_newUI)
                MAManager::Instance()->changeCurrentUnread(count);
        });
    }
}

void MultiAccountTabBar::initMultiAccount()
{
    // The manager keeps the callbacks beyond this call, so they hold a guarded pointer and do
    // nothing once the bar is gone. The settings callback needs no bar and goes straight to the
    // service.
    QPointer<MultiAccountTabBar> bar = this;
    auto* observer = new MAObserver;
    observer->accountEventCallback = [bar](int code, MASelectedAccount& selected,
                                           std::list<MAAccountInfo>& accounts) {
        if (bar)
            bar->multiAccountEvent(code, selected, accounts);
    };
    observer->loginStateCallback = [bar](int code) {
        if (bar)
            bar->switchLoginStatus(code);
    };
    observer->settingSyncCallback = [](int code, int value) {
        auto settings = fromCore<&VORQCore::settingService>();
        if (!settings)
            return;
        // Code 9 sets the reminder mode of kind 1 and code 10 that of kind 2; other codes are
        // ignored.
        if (code == 9)
            settings->setReminderMode(1, value, nullptr);
        else if (code == 10)
            settings->setReminderMode(2, value, nullptr);
    };
    // Kept so that the destructor can take the same observer out of the manager.
    m_observer = observer;
    MAManager::Instance()->addObserver(observer);
}

// Passes a presence asked for by the manager on to the login service. Codes 1, 3 and 6 are
// accepted; another value is logged and dropped, leaving the presence as it is.
void MultiAccountTabBar::switchLoginStatus(int code)
{
    if (code != 1 && code != 3 && code != 6) {
        LOG_ERROR("switch login status failed, " << code);
        return;
    }
    if (auto login = fromCore<&VORQCore::loginService>())
        login->switchPresence(code, 0, nullptr);
}

MATabItem* MultiAccountTabBar::accountTab(int index) const
{
    return qobject_cast<MATabItem*>(tabItem(index));
}

// Acts on one event from the manager. Code 1 brings this window up, 2 arms its delayed hiding, 3
// only renews the tabs, 4 and 7 flash the window, 6 raises a window that is not hidden, and 8
// toggles it. Other codes do nothing.
void MultiAccountTabBar::multiAccountEvent(int code, const MASelectedAccount& selected,
                                           const std::list<MAAccountInfo>& accounts)
{
    MainWindow* const window = m_mainWindow;
    switch (code) {
    case 1:
        // A hide still pending from code 2 is cancelled first; otherwise the timer could fire
        // after the window has been brought up.
        if (m_hideTimer) {
            m_hideTimer->stop();
            m_hideTimer->deleteLater();
            m_hideTimer = nullptr;
        }
        replaceMAItems(accounts, selected);
        // With merged windows this one takes over the state and place of the window it replaces;
        // otherwise it comes back in its own state, maximized or normal.
        if (selected.mergeWindow()) {
            maSwitchShow(selected);
        } else if (window) {
            const bool maximized = window->isMaximized();
            if (maximized)
                window->showMaximized();
            else
                window->showNormal();
            changeTitleBarState(maximized ? 3 : 1);
            window->foregroundMainWindow();
        }
        // The visible range follows the width the window has now.
        refreshItemsLayout();
        if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            core->refreshBadge();
        break;
    case 2:
        // A second code 2 while the timer runs does not restart it, so the delay counts from the
        // first.
        if (!m_hideTimer) {
            m_hideTimer = new QTimer(this);
            // A coarse timer may fire early; the other window shows for the whole delay.
            m_hideTimer->setTimerType(Qt::PreciseTimer);
            m_hideTimer->setSingleShot(true);
            connect(m_hideTimer, &QTimer::timeout, this, &MultiAccountTabBar::onHideTimer);
            m_hideTimer->start(kHideDelayMs);
        }
        break;
    case 3:
        replaceMAItems(accounts, selected);
        break;
    case 4:
        // Unlike code 7, this leaves a hidden window hidden.
        if (!m_newUI && window && !window->isHidden())
            UiUtilsBase::FlashWindow(window);
        break;
    case 6:
        // For a hidden window the tabs are not renewed either; code 1 or 8 renews them when it is
        // called up.
        if (window && !window->isHidden()) {
            window->foregroundMainWindow();
            replaceMAItems(accounts, selected);
        }
        break;
    case 7:
        if (m_newUI || !window)
            break;
        // A hidden window is first shown minimized, so that there is something to flash, and the
        // manager is told of state 2.
        if (window->isHidden()) {
            window->showMinimized();
            changeTitleBarState(2);
        }
        UiUtilsBase::FlashWindow(window);
        break;
    case 8:
        // The window's own toggle reports the hide to the manager: a window hidden behind
        // its back would never be called up by the other accounts' messages (code 7).
        replaceMAItems(accounts, selected);
        if (window)
            window->switchWindowShowState();
        refreshItemsLayout();
        break;
    default:
        break;
    }
}

// Hides the window once the delay of code 2 has passed, unless this account has been selected
// again in the meantime. The manager hears of the hide only after it was carried out.
void MultiAccountTabBar::onHideTimer()
{
    // The pointer is cleared before the early return, so that the next code 2 can arm a new timer.
    // deleteLater is needed because this runs inside the timer's own signal.
    if (m_hideTimer) {
        m_hideTimer->stop();
        m_hideTimer->deleteLater();
        m_hideTimer = nullptr;
    }
    auto manager = MAManager::Instance();
    if (manager->isSelectedAccount())
        return;
    if (auto plugins = fromCore<&VORQCore::pluginService>())
        plugins->resetFreeLoginTime();
    if (m_mainWindow)
        m_mainWindow->hide();
    manager->switchedHide();
}

// Brings the tabs in line with the accounts. With equal counts the widgets are reused by position,
// so a new order merely puts other data into the same tabs; three tabs for four accounts are
// deleted and four are made. The list's order is the tabs' order.
void MultiAccountTabBar::replaceMAItems(const std::list<MAAccountInfo>& accounts, const MASelectedAccount& selected)
{
    if (itemCount() != static_cast<int>(accounts.size()))
        deleteAllItems();
    setVisible(true);
    // Zero tabs here means either the first fill or a deletion just above, and both need new tabs.
    if (itemCount() > 0) {
        int i = 0;
        for (const MAAccountInfo& account : accounts)
            updateAccount(accountTab(i++), account, selected);
        resizeItems();
    } else {
        for (const MAAccountInfo& account : accounts)
            addAccount(account, selected);
    }
    // Runs for both branches, as a changed number of tabs or a changed unread mark can alter the
    // arrows and dots.
    computeStartShow();
}

QString MultiAccountTabBar::tabToolTip(const QString& pin) const
{
    return tr("%1, %2 Fast Switching").arg(pin, ShortcutKeyInfo::shortcutKeyString(Qt::Key_D, Qt::ControlModifier));
}

void MultiAccountTabBar::addAccount(const MAAccountInfo& account, const MASelectedAccount& selected)
{
    auto* item = new MATabItem(account, this);
    item->setNewUIMode(m_newUI);
    if (account.pin == selected.pin)
        item->setItemChecked(true);
    // The tab sends this when it was clicked while already checked. The other tabs are unchecked
    // first, then the order on screen is reported to the manager.
    connect(item, &TabItem::sigChangeClicked, this, [this](const QString& pin) {
        slotChangeClicked(pin);
        slotDealWithTabSort();
    });
    item->setToolTip(tabToolTip(QString::fromStdString(account.pin)));
    addTab(item);
}

void MultiAccountTabBar::updateAccount(MATabItem* item, const MAAccountInfo& account,
                                       const MASelectedAccount& selected)
{
    // accountTab gives null for an entry that is not an account tab; such an entry is skipped.
    if (!item)
        return;
    item->setAccountInfo(account, account.pin == selected.pin);
    const QString tip = tabToolTip(QString::fromStdString(account.pin));
    if (item->toolTip() != tip)
        item->setToolTip(UiUtils::plainToolTip(tip));
}

// Shows this window where the selected account's window was. States are 1 normal, 2 minimized, 3
// maximized and 4 hidden, as in windowStateChanged.
void MultiAccountTabBar::maSwitchShow(const MASelectedAccount& selected)
{
    MainWindow* const window = m_mainWindow;
    if (!window)
        return;
    LOG_DEBUG("ma switch show " << LogMask::text(selected.pin) << "," << selected.windowState << "," << selected.x
                                << "," << selected.y << "," << selected.w << "," << selected.h);
    // States 2 and 4 say nothing about how large the other window was, so a window that is
    // maximized stays so. State 2 with this window maximized gives maximized; state 1 gives
    // normal.
    if (selected.windowState == 3
        || (window->isMaximized() && (selected.windowState == 2 || selected.windowState == 4))) {
        LOG_DEBUG("ma switch show max");
        window->showMaximized();
        showMaxButtons(true);
        QRect none;
        MAManager::Instance()->windowStateChanged(3, none);
    } else {
        LOG_DEBUG("ma switch show normal");
        window->showNormal();
        // An empty recorded size, such as a width of 0, leaves the window at its own place. The
        // place is taken after showNormal, so it applies to a normal window and not to a maximized
        // one.
        if (selected.w > 0 && selected.h > 0)
            window->takeRecordedPlace(QRect(selected.x, selected.y, selected.w, selected.h));
        showMaxButtons(false);
        QRect none;
        MAManager::Instance()->windowStateChanged(1, none);
    }
    // The window's own way to the front, which also brings its new-feature notes.
    window->foregroundMainWindow();
}

void MultiAccountTabBar::showMaxButtons(bool maximized)
{
    m_maxButton->setVisible(!maximized);
    m_restoreButton->setVisible(maximized);
}

// Finds the right edge of the last tab that is not hidden, which is where the arrow or the add
// button follows. With no such tab it gives the left margin less one spacing.
int MultiAccountTabBar::visibleItemsRightX() const
{
    for (int i = itemCount() - 1; i >= 0; --i) {
        TabItem* item = tabItem(i);
        if (item && !item->isHidden())
            return item->x() + item->width();
    }
    return tabMarginLeft() - itemSpacing();
}

bool MultiAccountTabBar::hasUnreadItem(bool before) const
{
    for (int i = 0; i < itemCount(); ++i) {
        MATabItem* item = accountTab(i);
        if (!item || !item->hasUnread())
            continue;
        // With ten tabs of which 3 to 7 are shown, the left side means 0 to 2 and the right side 8
        // and 9. The left test needs just the index, while the right one reads the hidden flag and
        // so needs the tabs laid out.
        if (before ? i < m_firstShownIndex : (i >= m_firstShownIndex && item->isHidden()))
            return true;
    }
    return false;
}

// Decides which tabs are scrolled out and places the arrows, the dots and the add button. If
// everything fits, scrolling is reset. Otherwise the left arrow depends on the first shown index,
// and the right arrow on whether tabs remain beyond the visible ones.
void MultiAccountTabBar::computeStartShow()
{
    const int count = itemCount();
    if (count == 0)
        return;
    // The tabs are laid out already: again only when the range or the margin moves.
    const int firstBefore = m_firstShownIndex;
    const int marginBefore = tabMarginLeft();
    // Compares with the values on entry, so a call that ends with the same range and margin costs
    // no new layout.
    const auto relayout = [&] {
        if (m_firstShownIndex != firstBefore || tabMarginLeft() != marginBefore)
            resizeItems();
    };
    const int fit = computeItemWidth(width());
    const int y = (height() - m_leftArrow->height()) / 2;
    if (fit >= count) {
        m_firstShownIndex = 0;
        m_leftArrow->hide();
        m_rightArrow->hide();
        m_leftDot->hide();
        m_rightDot->hide();
        setTabRawMarginLeft(0);
        relayout();
    } else {
        if (m_firstShownIndex > 0) {
            setTabRawMarginLeft(kArrowLeftRoom);
            m_leftArrow->move(0, y);
            m_leftArrow->show();
            m_leftDot->setVisible(hasUnreadItem(true));
            // QRect's right() is the last column inside, hence the 1. An arrow 20 wide at 0 has
            // right() 19; a dot 6 wide goes to 14 and covers 14 to 19, flush with the arrow's
            // edge.
            m_leftDot->move(m_leftArrow->geometry().right() - m_leftDot->width() + 1, y);
        } else {
            setTabRawMarginLeft(0);
            m_leftArrow->hide();
            m_leftDot->hide();
        }
        // Counted again because the margin just set may have changed the room for tabs.
        const int shownFit = computeItemWidth(width());
        if (count - m_firstShownIndex <= shownFit) {
            // Pulls the range back so that no gap is left at the end. With ten tabs, room for
            // seven and a first index of 4, six would be shown; the index becomes 3 and the last
            // seven are.
            m_firstShownIndex = count - shownFit;
            m_rightArrow->hide();
            m_rightDot->hide();
            // Back at the first tab there is nothing to scroll to on the left, so the arrow's room
            // is returned to the tabs.
            if (m_firstShownIndex == 0) {
                setTabRawMarginLeft(0);
                m_leftArrow->hide();
                m_leftDot->hide();
            }
            relayout();
        } else {
            // Must come before the arrow is placed, since visibleItemsRightX reads the tabs'
            // current positions.
            relayout();
            m_rightArrow->move(visibleItemsRightX() + DpiTool::scaleDefault(kGap), y);
            m_rightArrow->show();
            m_rightDot->setVisible(hasUnreadItem(false));
            m_rightDot->move(m_rightArrow->geometry().right() - m_rightDot->width() + 1, y);
        }
    }
    // The add button follows the right arrow if it is shown, otherwise the last visible tab. An
    // arrow 20 wide at 300 has right() 319, so at a scale of 1 the button goes to 320 plus 10,
    // which is 330.
    const int addX = m_rightArrow->isHidden() ? visibleItemsRightX() + DpiTool::scaleDefault(kGap)
                                              : m_rightArrow->geometry().right() + 1 + DpiTool::scaleDefault(kGap);
    m_addAccount->move(addX, (height() - m_addAccount->height()) / 2);
    m_addAccount->show();
    m_leftDot->raise();
    m_rightDot->raise();
    if (m_newUI)
        m_innerShadow->raise();
}

void MultiAccountTabBar::refreshItemsLayout()
{
    resizeItems();
    computeStartShow();
    // The shadow strip lies along the bottom edge and is never taller than the bar: a bar 10 high
    // gets a strip of 10, not 15.
    const int h = std::min(DpiTool::scaleDefault(15), height());
    m_innerShadow->setGeometry(0, height() - h, width(), h);
    m_innerShadow->raise();
}

void MultiAccountTabBar::resetItems()
{
    // The base class arranges the tabs first; the separators are then set from the index of the
    // checked one. If none is checked, index 0 stands in for it.
    HTabBar::resetItems();
    int checked = 0;
    for (int i = 0; i < itemCount(); ++i) {
        if (tabItem(i) && tabItem(i)->itemChecked()) {
            checked = i;
            break;
        }
    }
    const int last = itemCount() - 1;
    for (int i = 0; i < itemCount(); ++i) {
        if (MATabItem* item = accountTab(i))
            item->updateSeparators(checked, i, last);
    }
}

void MultiAccountTabBar::setNewUIMode(bool newUI)
{
    // Set before refreshItemsLayout below, which reads it through computeStartShow. The tabs get
    // the same mode further down, so that the bar and its tabs do not differ in layout.
    m_newUI = newUI;
    setTabRawMarginTop(newUI ? 5 : 4);
    setItemRawHeight(newUI ? 30 : 32);
    m_addAccount->setStyleSheet(
        newUI ? QStringLiteral("#AddAccount {qproperty-icon: url(:/svg/tabBar/plus_black.svg);background: transparent;}"
                               "#AddAccount:hover {qproperty-icon: url(:/svg/tabBar/plus_black.svg);"
                               "background-color: rgba(255, 255, 255, 10%);border-style: none;border-radius: 4px;}")
              : QString());
    m_setting->setStyleSheet(
        newUI ? QStringLiteral("#Setting {border-style: none;image: url(:/svg/workbench/title_setting.svg);}"
                               "#Setting:hover, #Setting:pressed {border-style: none;"
                               "image: url(:/svg/workbench/title_setting_hover.svg);}")
              : QString());
    // The web layout's bar is light: the window buttons take the title bar's dark pictures, not
    // the skin's white ones made for the coloured bar.
    const std::pair<QPushButton*, const char*> windowButtons[] = {
        {m_minButton, "min"}, {m_maxButton, "max"}, {m_restoreButton, "restore"}, {m_closeButton, "close"}};
    for (const auto& [button, picture] : windowButtons) {
        // For the min button this gives a sheet for "#MinBtn" with the picture min.svg. The
        // classic layout gets an empty sheet, which returns the button to the skin.
        QString sheet = QStringLiteral("#%1 {image: url(:/svg/titleBar/%2.svg);}").arg(button->objectName(),
                                                                                       QLatin1String(picture));
        if (button == m_closeButton)
            sheet += QStringLiteral("#CloseBtn:hover {image: url(:/svg/titleBar/close_hover.svg);}");
        button->setStyleSheet(newUI ? sheet : QString());
    }
    for (int i = 0; i < itemCount(); ++i) {
        if (MATabItem* item = accountTab(i))
            item->setNewUIMode(newUI);
    }
    setTabRawMarginLeft(0);
    refreshItemsLayout();
    m_innerShadow->setVisible(newUI);
    m_innerShadow->raise();
    // Lays out once more after the events already pending have been handled, as the bar may only
    // then have its final size. The timer is tied to the bar and does not fire after its end.
    QTimer::singleShot(0, this, &MultiAccountTabBar::refreshItemsLayout);
    update();
}

void MultiAccountTabBar::setSettingVisable(bool visible)
{
    m_setting->setVisible(visible);
}

void MultiAccountTabBar::windowStateChanged(Qt::WindowStates states)
{
    if (!m_mainWindow)
        return;
    int state = 1;
    // The order settles overlaps: a hidden window counts as hidden whatever its flags, and one
    // minimized from maximized, which carries both flags, is reported as 2.
    if (m_mainWindow->isHidden())
        state = 4;
    else if (states.testFlag(Qt::WindowMinimized))
        state = 2;
    else if (states.testFlag(Qt::WindowMaximized))
        state = 3;
    QRect geometry = m_mainWindow->geometry();
    MAManager::Instance()->windowStateChanged(state, geometry);
    // While minimized the buttons stay as they are, so that the window comes back with the right
    // one of max and restore.
    if (!states.testFlag(Qt::WindowMinimized)) {
        showMaxButtons(states.testFlag(Qt::WindowMaximized));
        initForDpi();
    }
}

// Reports a state the bar has just brought about, with an empty rectangle in place of a geometry.
// State 2 leaves the max and restore buttons alone.
void MultiAccountTabBar::changeTitleBarState(int state)
{
    if (state != 2)
        showMaxButtons(state == 3);
    QRect none;
    MAManager::Instance()->windowStateChanged(state, none);
}

void MultiAccountTabBar::switchAccountIndex(int index)
{
    if (MATabItem* item = accountTab(index))
        item->switchToAccount();
}

void MultiAccountTabBar::slotSwitchAccountIndex(int index)
{
    // -1 asks for the next account as Ctrl+D does; another value is the index of a tab.
    if (index == -1)
        slotSwitchTab();
    else
        switchAccountIndex(index);
}

// Chooses the next account to look at: the first unread tab after the own one, else the first
// unread from the start, else the neighbour. With five tabs and own index 1, unread tabs at 0 and
// 3 give 3, unread at 0 alone gives 0, and none gives 2.
void MultiAccountTabBar::slotSwitchTab()
{
    const int count = itemCount();
    if (count == 0)
        return;
    int own = -1;
    int firstUnread = -1;
    int nextUnread = -1;
    for (int i = 0; i < count; ++i) {
        MATabItem* item = accountTab(i);
        if (!item)
            continue;
        if (item->pin() == m_currentPin) {
            own = i;
            continue;
        }
        if (!item->hasUnread())
            continue;
        if (firstUnread < 0)
            firstUnread = i;
        if (own >= 0 && nextUnread < 0)
            nextUnread = i;
    }
    // The remainder wraps round from the last tab: own index 4 of five gives 0. If the own pin is
    // not among the tabs, own is -1 and the result is 0 as well.
    const int target = nextUnread >= 0 ? nextUnread : firstUnread >= 0 ? firstUnread : (own + 1) % count;
    switchAccountIndex(target);
}

void MultiAccountTabBar::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) {
        // Keys count from 1 and tabs from 0, so Ctrl+3 switches to index 2.
        switchAccountIndex(event->key() - Qt::Key_1);
        // Taken here: the window's own key table would switch a second time.
        event->accept();
        return;
    }
    HTabBar::keyPressEvent(event);
}

void MultiAccountTabBar::slotChangeClicked(const QString& pin)
{
    for (int i = 0; i < itemCount(); ++i) {
        if (MATabItem* item = accountTab(i))
            item->setItemChecked(item->pin() == pin);
    }
}

void MultiAccountTabBar::slotDealWithTabSort()
{
    // Maps each pin to its position on screen: tabs "b" and "a" in that order give a as 1 and b as
    // 0.
    std::map<std::string, int> order;
    for (int i = 0; i < itemCount(); ++i) {
        if (MATabItem* item = accountTab(i))
            order[item->pin().toStdString()] = i;
    }
    MAManager::Instance()->sortAllAccount(order);
}

void MultiAccountTabBar::slotLeftMove()
{
    // Stepping left from index 1, or from 0, ends at 0, where the left arrow's room is given up.
    // resizeItems must run before computeStartShow, which compares against the index and margin it
    // finds and would see no change in the new ones.
    --m_firstShownIndex;
    if (m_firstShownIndex < 1) {
        m_firstShownIndex = 0;
        setTabRawMarginLeft(0);
    }
    resizeItems();
    computeStartShow();
}

void MultiAccountTabBar::slotRightMove()
{
    // May step past the last useful position; computeStartShow then pulls the index back.
    ++m_firstShownIndex;
    setTabRawMarginLeft(kArrowLeftRoom);
    resizeItems();
    computeStartShow();
}

void MultiAccountTabBar::slotAddAccountClicked()
{
    // With the channel in use a further login is its task. Otherwise another instance of this
    // program is started, detached so that it does not depend on this process.
    if (ParvuChannelManager::inUse()) {
        ParvuChannelManager::sharedInstance()->loginNewAccount();
        return;
    }
    if (!OSUtils::startDetached(QCoreApplication::applicationFilePath(), QStringList()))
        LOG_WARN("start application failed.");
}

void MultiAccountTabBar::slotSettingClicked()
{
    auto* menu = new Menu(120, 14);
    menu->addAction(tr("Settings"), this, [this] {
        emit sigSettings();
        click("Tallo_Set_Click");
    });
    auto* skins = new Menu(tr("change skin"), 14, menu);
    skins->addWidgetEntry(new ChangeSkinWidget(skins));
    menu->addMenu(skins);
    menu->addAction(tr("Performance Testing"), this, [this] {
        PerformanceTesting::showDialog(this);
        click("Tallo_PerformTest_Click");
    });
    menu->addSeparator();
    menu->addAction(tr("feedback"), this, [this] { slotFeedBackDialog(QString()); });
    QAction* about = menu->addAction(tr("about"), this, &MultiAccountTabBar::slotAboutDialog);
    auto upgrade = fromCore<&VORQCore::upgradeService>();
    if (upgrade && upgrade->hasNewVersion())
        about->setIcon(QIcon(QStringLiteral(":/svg/setting/upgrade.svg")));
    // The exit entry is left out while the channel is in use. The click is reported before the
    // signal that starts quitting.
    if (!ParvuChannelManager::inUse()) {
        menu->addAction(tr("exit current Account"), this, [this] {
            click("Tallo_Logout_Click");
            emit sigQuitApp();
        });
    }
    // exec runs an event loop of its own and returns when the menu has closed, so the lines after
    // it run late. The menu was created without a parent and therefore has to be freed here; the
    // skins submenu is made with it as parent.
    NestedLoop loop(this);
    // By key, under the button rather than wherever the pointer was left.
    menu->exec(Menu::openingPoint(m_setting, QPoint(-menu->sizeHint().width() / 2, m_setting->height())));
    menu->deleteLater();
    click("Tallo_Set_Click");
}

void MultiAccountTabBar::slotMinClicked()
{
    if (m_mainWindow)
        m_mainWindow->showMinimized();
    click("Tallo_WinMInimize_Click");
}

void MultiAccountTabBar::slotMaxClicked()
{
    if (m_mainWindow)
        m_mainWindow->showMaximized();
    click("Tallo_WinMaximize_Click");
}

void MultiAccountTabBar::slotCloseClicked()
{
    emit sigCloseWindow();
    click("Tallo_WinClose_Click");
}

void MultiAccountTabBar::slotFeedBackDialog(const QString& param)
{
    // The delay lets the menu or signal that asked for the dialog finish first. With the bar as
    // context, the dialog is not opened if the bar has gone by then.
    QTimer::singleShot(kDialogDelayMs, this, [this, param] {
        FeedBackDialog::showDialog(this, param);
        click("Tallo_Feedback_Click");
    });
}

void MultiAccountTabBar::slotAboutDialog()
{
    AboutDialog::showDialog(this);
    click("Tallo_AboutTALLO_Click");
}

// Opens a web dialog from a JSON request. The text must be an object with a url that is not empty
// and that CommonWebDialog allows; otherwise nothing opens. Tracking is told before the delay
// starts.
void MultiAccountTabBar::slotOpenCommonWebDialog(const QString& param)
{
    Json::Value options;
    // The object test is needed as well as the parse: a bare array is valid JSON, but looking up a
    // key in it is an error in the JSON library.
    if (!JSONUtils::parseJSON(param.toStdString(), options) || !options.isObject()) {
        LOG_DEBUG("this is not object");
        return;
    }
    const QString url = QString::fromStdString(options.get("url", "").asString());
    if (url.isEmpty())
        return;
    if (!CommonWebDialog::isAllowedUrl(url)) {
        LOG_WARN("common web dialog refused for " << LogMask::url(url).toStdString());
        return;
    }
    // The address's query carries the free-login ticket: tracking gets the address alone.
    const QString tracked = QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    if (auto tracking = fromCore<&VORQCore::buryingPoint>())
        tracking->performance("INFO", "freelogin", "common web dialog param: " + tracked.toStdString(), "");
    // Only the presence of the key counts here; its value goes on to the dialog within the
    // options.
    const bool byVersion = options.isMember("version");
    // The address and the options are captured by value, because this method's locals are gone
    // when the timer fires.
    QTimer::singleShot(kDialogDelayMs, this, [this, url, options, byVersion] {
        if (byVersion)
            CommonWebDialog::openCommonWebDialogByVersion(this, url, options);
        else
            CommonWebDialog::openCommonWebDialog(this, url, options);
    });
}

void MultiAccountTabBar::setAtmospherePath(const QString& path)
{
    // The waiter reports a download's path as it starts and again once it is written: each
    // report is a new file.
    AvatarImageCache::shareCache()->forgetPicture(path);
    m_atmospherePath = path;
    // Dropped at once, so that the old icon is not painted while the new one is being read or if
    // the new file does not exist.
    m_atmosphereIcon = QPixmap();
    requestAtmosphereIcon();
    update();
}

void MultiAccountTabBar::requestAtmosphereIcon()
{
    // A download's path, reported as it starts, is read once it is written and reported again.
    if (m_atmospherePath.isEmpty() || height() <= 0 || !QFileInfo::exists(m_atmospherePath))
        return;
    // Read once at the bar's height, so that a paint draws it as it is.
    const QSize box(DpiTool::scaleDefault(kAtmosphereMaxWidth), height());
    const QString path = m_atmospherePath;
    // Serves both a picture ready now and one delivered later. The path is compared because
    // another icon may have been set while this one was being read: a late result for the earlier
    // path is ignored.
    const auto take = [this, path](const ScaledPicture& picture) {
        if (path != m_atmospherePath)
            return;
        m_atmosphereIcon = picture.pixmap;
        update();
    };
    const ScaledPicture now =
        AvatarImageCache::shareCache()->scaledPicture(path, box, devicePixelRatioF(), this, take);
    if (!now.pixmap.isNull())
        take(now);
}

void MultiAccountTabBar::showAtmosphereIcon(const QPointer<MultiAccountTabBar>& bar, const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // The path is copied into a QString first, since the reference need not outlive the call. The
    // bar is tested inside the job, on the main thread where widgets are destroyed, so it cannot
    // vanish between the test and the call.
    MainQueue::asyncDispatch([bar, file] {
        if (bar)
            bar->setAtmospherePath(file);
    });
}

void MultiAccountTabBar::paintEvent(QPaintEvent* event)
{
    // The base class paints first; in the new layout the gradient then covers the whole bar, and
    // the icon is drawn last on top of it.
    HTabBar::paintEvent(event);
    QPainter painter(this);
    if (m_newUI) {
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0.163, QColor(QStringLiteral("#ece6f1")));
        gradient.setColorAt(0.362, QColor(QStringLiteral("#dedcef")));
        gradient.setColorAt(0.715, QColor(QStringLiteral("#f1e1f1")));
        gradient.setColorAt(0.928, QColor(QStringLiteral("#f0edfc")));
        painter.fillRect(rect(), gradient);
    }
    if (m_atmosphereIcon.width() < 1 || m_atmosphereIcon.height() < 1)
        return;
    // Converts device pixels to widget units: a pixmap of 80 by 60 at a ratio of 2 counts as 40 by
    // 30, and in a bar 40 high it starts 5 from the top.
    QSize size = m_atmosphereIcon.size() / m_atmosphereIcon.devicePixelRatioF();
    int top = 0;
    if (size.height() < height())
        top = (height() - size.height()) / 2;
    else
        size = QSize(size.width() * height() / size.height(), height());
    // The icon ends 110 units, scaled, before the right edge. In a bar 1000 wide at a scale of 1,
    // an icon 50 wide spans 840 to 890.
    const int right = width() - DpiTool::scaleDefault(110);
    painter.drawPixmap(QRect(QPoint(right - size.width(), top), size), m_atmosphereIcon);
}

void MultiAccountTabBar::resizeEvent(QResizeEvent* event)
{
    HTabBar::resizeEvent(event);
    refreshItemsLayout();
    // The icon was read for one bar height, so a change of width alone keeps it. This also catches
    // up on a request refused while the height was still 0.
    if (event->oldSize().height() != height())
        requestAtmosphereIcon();
}

void MultiAccountTabBar::showEvent(QShowEvent* event)
{
    HTabBar::showEvent(event);
    // Deferred until the show has been processed, so that the tabs are measured against the bar's
    // settled size.
    QTimer::singleShot(0, this, &MultiAccountTabBar::refreshItemsLayout);
}

} // namespace vorq
