#include "MainWindow.h"

#include "MainLeftBar.h"
#include "MainRightStack.h"
#include "MainWebContainer.h"
#include "MainWindowPrivate.h"
#include "WidgetViewDelegate.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/MultiAccount/MARecords.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/webPage/FeedBackDialog.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/KeyboardHandOver.h"
#include "vorq_base/LogMask.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace vorq {

MainWindow::MainWindow(bool deleteOnClose, QWidget* parent)
    : FramelessWindow<QMainWindow>(false, parent, true)
    , m_weakFlag(std::make_shared<WeakFlag>())
    , m_private(std::make_unique<MainWindowPrivate>())
    , m_stateTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    m_trayIcon = new SystemTrayIcon(this, this);
    if (deleteOnClose)
        setAttribute(Qt::WA_DeleteOnClose);
    m_stateTimer->setObjectName(QStringLiteral("windowStateTimer"));
    m_stateTimer->setSingleShot(true);
    connect(m_stateTimer, &QTimer::timeout, this, &MainWindow::stateTimerFired);

    // The settings announce themselves from init: both connections come first.
    AppSetting* settings = AppSetting::instance();
    connect(settings, &AppSetting::sigInitialized, this, &MainWindow::slotSettingInitialized);
    connect(settings, &AppSetting::sigSwitchOffline, this, &MainWindow::slotSwitchOffline);
    settings->init();

    init();
    m_trayIcon->init(!ParvuChannelManager::inUse());
    addObserbers();
    addLoginObserver();
    // A guest of the host workbench takes its stored size at once.
    if (m_private->bind(this)) {
        readWindowSize();
        addHostUpgradeObserver();
    }
    setDoubleClickMaximize(true);
    // A picture the viewer offers as a custom emoji opens the adding prompt beside it.
    media::MediaViewer::initCallback([](const QString& imagePath, media::MediaViewer* viewer) {
        ImageAddEmojiWidget::showWidget(imagePath, viewer);
    });
    if (VORQCore::shareInstance() || ParvuChannelManager::inUse()) {
        if (ParvuChannelManager::inUse()) {
            const QRect screen = UiUtils::screenRect(this);
            move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
        } else if (auto login = VORQCore::shareInstance()->loginService()) {
            login->enterMainUI();
        }
    }
}

MainWindow::~MainWindow()
{
    m_weakFlag.reset();
    if (auto login = fromCore<&VORQCore::loginService>())
        login->removeLoginObserver(m_loginObserver);
    if (m_trayIcon)
        m_trayIcon->deleteLater();
}

void MainWindow::init()
{
    LOG_INFO("vorq::MainWindow::init enter");
    auto settings = fromCore<&VORQCore::settingService>();
    const int mode = settings ? settings->getUIMode() : 0;
    if (mode == 1)
        initNewUI();
    else
        initUi();
    // Both layouts resize by their edges and corners, down to the minimum size.
    setResizeable(true);
    initForDpi();
    initGlobalHotKey();
    setAcceptDrops(true);
    connect(SignalCenter::instance(), &SignalCenter::sigShowBadgeAnimation, this, &MainWindow::slotShowBadge);
    initConnectSignals();
    LOG_INFO("vorq::MainWindow::init leave");
}

void MainWindow::beginLayout()
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    QToolTip::setFont(UiUtils::getDefaultFont(12, 50));
    // One delegate for the window's life: the pages' weak pointers stay good across switches.
    if (!m_viewDelegate) {
        auto delegate = QSharedPointer<WidgetViewDelegate>::create();
        delegate->setMainWindow(this);
        m_viewDelegate = delegate;
    }
    setCentralWidget(new QWidget(this));
}

void MainWindow::createTabBar()
{
    if (m_tabBar)
        return;
    m_tabBar = new MultiAccountTabBar(this);
    connect(m_tabBar, &MultiAccountTabBar::sigCloseWindow, this, &MainWindow::slotCloseMainWindow);
    connect(m_tabBar, &MultiAccountTabBar::sigQuitApp, this, &MainWindow::quitApp);
    connect(m_tabBar, &MultiAccountTabBar::sigSwitchOldUI, this, &MainWindow::switchOldUI);
    connect(m_tabBar, &MultiAccountTabBar::sigSwitchNewUI, this, &MainWindow::switchNewUI);
}

void MainWindow::initUi()
{
    beginLayout();
    buildClassicLayout();
    connectClassic();
    initShortcuts();
}

void MainWindow::buildClassicLayout()
{
    auto* row = new QHBoxLayout(centralWidget());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_leftBar = new MainLeftBar(m_viewDelegate.toWeakRef(), this);
    row->addWidget(m_leftBar);
    m_leftBar->init();
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 1);
    row->addLayout(column);
    createTabBar();
    column->addWidget(m_tabBar);
    m_rightStack = new MainRightStack(m_viewDelegate.toWeakRef(), this);
    column->addWidget(m_rightStack);
    m_rightStack->init();
    QVector<QWidget*> titlebar;
    if (QWidget* buttons = m_leftBar->centerWidget())
        titlebar << buttons;
    titlebar << m_leftBar << m_tabBar;
    setTitlebar(titlebar);
}

void MainWindow::connectClassic()
{
    connect(m_tabBar, &MultiAccountTabBar::sigSettings, m_rightStack, &MainRightStack::slotSwitchSettingWidget);
    connect(m_leftBar, &MainLeftBar::sigSwitchNewUI, this, &MainWindow::switchNewUI);
    connect(m_leftBar, &MainLeftBar::sigCurWidgetChanged, m_rightStack, &MainRightStack::slotSwitchCurWidget);
    connect(m_rightStack, &MainRightStack::sigToolsSwitchWidget, this, &MainWindow::slotChangePanel);
    connect(m_rightStack, &MainRightStack::sigUpdateReceptionLayoutConfig, this,
            &MainWindow::slotUpdateReceptionLayoutConfig);
    connect(m_rightStack, &MainRightStack::sigUpdateReceptionChatLayoutConfig, this,
            &MainWindow::slotUpdateReceptionChatLayoutConfig);
    connect(m_rightStack, &MainRightStack::sigNoNavWidgetChecked, m_leftBar, &MainLeftBar::slotNoNavWidgetChecked);
    connect(m_rightStack, &MainRightStack::sigLeavePageWithoutButton, m_leftBar,
            &MainLeftBar::slotLeavePageWithoutButton);
}

void MainWindow::connectSettingsToStack()
{
    if (!m_rightStack)
        return;
    AppSetting* settings = AppSetting::instance();
    connect(settings, &AppSetting::sigAiAssistanceSetting, m_rightStack, &MainRightStack::slotSwitchAiAssistanceSetting);
    connect(settings, &AppSetting::sigOpenClearCacheSetting, m_rightStack, &MainRightStack::slotOpenClearCacheSetting);
    connect(settings, &AppSetting::sigWaiterSettings, m_rightStack, &MainRightStack::slotSwitchWaiterSetting,
            Qt::QueuedConnection);
    connect(settings, &AppSetting::sigLoginSetting, m_rightStack, &MainRightStack::slotLoginSetting,
            Qt::QueuedConnection);
    connect(settings, &AppSetting::sigJumpSetting, m_rightStack, &MainRightStack::slotJumpSetting,
            Qt::QueuedConnection);
}

void MainWindow::disconnectClassic()
{
    // The left bar and the page stack only wait for their deletion from here on.
    if (m_rightStack) {
        disconnect(m_tabBar, nullptr, m_rightStack, nullptr);
        disconnect(AppSetting::instance(), nullptr, m_rightStack, nullptr);
        disconnect(m_rightStack, nullptr, this, nullptr);
        disconnect(m_rightStack, nullptr, m_leftBar, nullptr);
    }
    if (m_leftBar) {
        disconnect(m_leftBar, nullptr, this, nullptr);
        disconnect(m_leftBar, nullptr, m_rightStack, nullptr);
    }
    m_leftBar = nullptr;
    m_rightStack = nullptr;
}

void MainWindow::initNewUI()
{
    beginLayout();
    auto* column = new QVBoxLayout(centralWidget());
    column->setContentsMargins(0, 0, 4, 4);
    column->setSpacing(0);
    createTabBar();
    column->addWidget(m_tabBar);
    m_tabBar->setSettingVisable(false);
    buildWebContainer(column);
    // Its only controls as it first shows are the title bar's: the page takes the keyboard
    // once it has loaded.
    m_webContainer->takeKeyboardOnceLoaded();
    m_newUI = true;
    setDoubleClickMaximize(true);
    setMouseTrackingDone(false);
    m_trayIcon->setNewUIMode(true);
    m_tabBar->setNewUIMode(true);
    initShortcuts();
}

void MainWindow::buildWebContainer(QLayout* layout)
{
    m_webContainer = new MainWebContainer(this);
    layout->addWidget(m_webContainer);
    m_webContainer->init();
    setTitlebar({m_tabBar});
    // Gone with the container on the switch back.
    connect(m_tabBar, &MultiAccountTabBar::sigSettings, m_webContainer, &MainWebContainer::slotSwitchSettingWidget);
    // The tray's "Advisory settings" in this layout as well.
    connect(AppSetting::instance(), &AppSetting::sigWaiterSettings, m_webContainer,
            &MainWebContainer::slotSwitchWaiterSetting, Qt::QueuedConnection);
}

void MainWindow::switchNewUI()
{
    const bool queued = m_layoutRequest >= 0;
    m_layoutRequest = 1;
    if (!queued)
        QMetaObject::invokeMethod(this, &MainWindow::applyLayoutRequest, Qt::QueuedConnection);
}

void MainWindow::switchOldUI()
{
    const bool queued = m_layoutRequest >= 0;
    m_layoutRequest = 0;
    if (!queued)
        QMetaObject::invokeMethod(this, &MainWindow::applyLayoutRequest, Qt::QueuedConnection);
}

void MainWindow::applyLayoutRequest()
{
    const int request = m_layoutRequest;
    m_layoutRequest = -1;
    if (request == 1)
        doSwitchNewUI();
    else if (request == 0)
        doSwitchOldUI();
}

void MainWindow::doSwitchNewUI()
{
    if (m_newUI)
        return;
    LOG_INFO("vorq::MainWindow::switchNewUI enter");
    m_trayIcon->setNewUIMode(true);
    m_tabBar->setSettingVisable(false);
    disconnectClassic();
    // The old layout may be the one that asked: it goes once its event is done.
    QWidget* old = takeCentralWidget();
    setCentralWidget(new QWidget(this));
    auto* column = new QVBoxLayout(centralWidget());
    column->setContentsMargins(0, 0, 4, 4);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    if (auto settings = fromCore<&VORQCore::settingService>())
        settings->setUIMode(1, [](int) {});
    buildWebContainer(column);
    m_newUI = true;
    setDoubleClickMaximize(true);
    setMouseTrackingDone(false);
    m_tabBar->setNewUIMode(true);
    initForDpi();
    // The control that had the keyboard went with the old layout: the new one's first
    // control takes it once it shows (the classic layout's pages place it themselves).
    // A window with no control yet (its page's view comes with the page) gives the
    // keyboard to the page once it has loaded.
    QTimer::singleShot(0, m_webContainer, [this] {
        if (!inner::KeyboardHandOver::place(m_webContainer) && !inner::KeyboardHandOver::place(this))
            m_webContainer->takeKeyboardOnceLoaded();
    });
    LOG_INFO("vorq::MainWindow::switchNewUI leave");
}

void MainWindow::doSwitchOldUI()
{
    if (!m_newUI)
        return;
    LOG_INFO("vorq::MainWindow::switchOldUI enter");
    setDoubleClickMaximize(true);
    setMouseTrackingDone(false);
    if (auto settings = fromCore<&VORQCore::settingService>())
        settings->setUIMode(0, [](int) {});
    m_trayIcon->setNewUIMode(false);
    if (auto* business = VORQCefBusiness::Instance())
        if (auto* plugin = business->GetPluginResponse())
            plugin->ClearConsultObserver();
    // The web views go through the browser library before their widgets do.
    if (m_webContainer) {
        for (QWidget* child : m_webContainer->findChildren<QWidget*>())
            if (auto* web = dynamic_cast<ICefWebWidget*>(child))
                web->CloseBrowser(true);
    }
    m_tabBar->setSettingVisable(true);
    QWidget* old = takeCentralWidget();
    m_webContainer = nullptr;
    beginLayout();
    // The tab bar moves into the new layout before the old one goes.
    buildClassicLayout();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    connectClassic();
    connectSettingsToStack();
    // The side column's wait is the login's; built again after it, the column shows its
    // plug-ins at once instead of standing blank for that wait.
    if (auto* column = m_rightStack->findChild<ReceptionPluginPanelWidget*>())
        column->reopenNow();
    m_newUI = false;
    m_tabBar->setNewUIMode(false);
    initForDpi();
    LOG_INFO("vorq::MainWindow::switchOldUI leave");
}

void MainWindow::switchWebPage(const std::string& page)
{
    if (m_webContainer) {
        m_webContainer->switchMainWebPageWhenReady(QString::fromStdString(page));
        return;
    }
    if (auto* business = VORQCefBusiness::Instance())
        if (auto* recept = business->GetReceptResponse())
            recept->SwitchMainWebPage(page);
}

void MainWindow::initForDpi()
{
    LOG_INFO("vorq::MainWindow::initForDpi enter");
    // A new application font re-polishes every widget: only when it changes.
    const QFont font = UiUtils::getDefaultFont(12, 50);
    if (QApplication::font() != font)
        QApplication::setFont(font);
    setDefaultSize();
    if (m_tabBar)
        m_tabBar->setFixedHeight(DpiTool::scaleDefault(m_newUI ? 40 : 36));
    LOG_INFO("vorq::MainWindow::initForDpi leave");
}

void MainWindow::adjustForDpi()
{
    initForDpi();
}

void MainWindow::initConnectSignals()
{
    auto* business = VORQCefBusiness::Instance();
    if (!business)
        return;
    connect(business, &VORQCefBusiness::SigQuitCurrentAccount, this, &MainWindow::quitApp, Qt::QueuedConnection);
    connect(
        business, &VORQCefBusiness::SigOpenAboutDialog, this,
        [this] {
            AboutDialog::showDialog(this);
            VORQCore::clickBuryingPoint("Tallo_AboutTALLO_Click");
        },
        Qt::QueuedConnection);
    connect(
        business, &VORQCefBusiness::SigOpenFeedbackDialog, this,
        [this] {
            FeedBackDialog::showDialog(this);
            VORQCore::clickBuryingPoint("Tallo_Feedback_Click");
        },
        Qt::QueuedConnection);
    connect(
        business, &VORQCefBusiness::SigOpenPerformanceTestingDialog, this,
        [this] {
            PerformanceTesting::showDialog(this);
            VORQCore::clickBuryingPoint("Tallo_PerformTest_Click");
        },
        Qt::QueuedConnection);
    connect(business, &VORQCefBusiness::SigReceptSelectMore, this, &MainWindow::slotReceptSelectMore);
    connect(business, &VORQCefBusiness::SigSwitchMainUI, this, [this](bool isNew, const QString& page) {
        if (!isNew) {
            switchOldUI();
            return;
        }
        switchNewUI();
        if (!page.isEmpty()) {
            LOG_WARN("Switch New UI, switch to page " << LogMask::text(page.toStdString()));
            // After the queued layout switch, so that the web container takes the page.
            QMetaObject::invokeMethod(
                this, [this, page = page.toStdString()] { switchWebPage(page); }, Qt::QueuedConnection);
        }
    });
    connect(business, &VORQCefBusiness::SigDismissMainWindowForAuthCode, this,
            &MainWindow::dismissMainWindowForAuthCode, Qt::QueuedConnection);
}

QWeakPointer<IWidgetViewDelegate> MainWindow::GetWidgetViewDelegate() const
{
    return m_viewDelegate.toWeakRef();
}

void MainWindow::PanelSplitterDrag(int, int) {}

void MainWindow::setDockIconVisible(bool) {}

void MainWindow::changePanelWidget(const QString& name)
{
    if (m_leftBar)
        m_leftBar->changePanelWidget(name);
}

void MainWindow::slotChangePanel(QString strWidgetName)
{
    changePanelWidget(strWidgetName);
}

void MainWindow::initMAManager(std::string app, std::string pin)
{
    auto core = VORQCore::shareInstance();
    if (!core)
        return;
    const auto settings = core->settingService();
    const int skin = settings ? settings->getSkinType() : 0;
    if (app.empty() || pin.empty()) {
        const QUserInfo user = core->currentUser();
        app = user.app.toStdString();
        pin = user.pin.toStdString();
    }
    // Other account processes find this window by its class name and title.
    MAManager::Instance()->initManager(app, pin, metaObject()->className(), windowTitle().toStdString(), skin);
}

void MainWindow::centerShow(const QRect& screen)
{
    LOG_INFO("vorq::MainWindow::centerShow enter");
    MASelectedAccount selected;
    if (MAManager::Instance()->selectedAccount(selected) && selected.w > 0) {
        LOG_DEBUG("setGeometry " << selected.w << ", h " << selected.h);
        setGeometry(selected.x, selected.y, selected.w, selected.h);
        showNormal();
    } else {
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
        showNormal();
        slotWindowStateChanged();
        readWindowSize();
    }
    MAManager::Instance()->switchToCurrentPin();
    LOG_INFO("vorq::MainWindow::centerShow leave");
}

} // namespace vorq
