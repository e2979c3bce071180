#include "vorq_ui/reception/ReceptionContainerWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/PerformanceMonitor.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/CustomerToolPages.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/RedPacketDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"

#include <QEvent>
#include <QPointer>
#include <QSplitter>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {
const char kGotoOnline[] = "vorq://goto_online";
const char kCheckPerformance[] = "vorq://check_performance";
const char kSuspendRulesPath[] = "/vender/issue/1000-43543.html";
const int kHandleWidth = 2; // not scaled
const int kBannerFontSize = 14;
// Wider than any screen: a stored width beyond it is no width a window had.
const int kMaxOpenWidth = 3840;
// The splitters share their space in the proportions of these sizes.
const int kProportionFactor = 100;

const int kLoginLost = 0;
const int kLoginConnecting = 1;
const int kLoginLive = 2;
const int kLoginNotConnected = 3;
const int kPresenceOnline = 1;
const int kPresenceSuspended = 3;

const int kSlowCache = 1;
const int kCacheWriteFailed = 2;
const int kDiskWriteFailed = 3;
const int kLowDisk = 4;

int clampScaled(int value, int low, int high)
{
    return std::clamp(value, DpiTool::scaleDefault(low), DpiTool::scaleDefault(high));
}

// The mount point of the volume holding the workbench's data: Linux has no drive letters.
QString dataVolume()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return QStringLiteral("/");
    const QStorageInfo volume(QString::fromStdString(core->getCoreConfig().dataRoot));
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}
} // namespace

class ReceptionContainerWidget::Private
{
public:
    QWeakPointer<IWidgetViewDelegate> viewDelegate;
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    QLoginObserver* loginObserver = nullptr;
    InfoTipWidget* offlineBanner = nullptr;
    // The login state and presence the offline banner shows; -1 before the first.
    int loginState = -1;
    int presence = 0;
    InfoTipWidget* performanceBanner = nullptr;
    QSplitter* mainSplitter = nullptr;
    ReceptionSessionPanel* sessionPanel = nullptr;
    QWidget* centerColumn = nullptr;
    ReceptionCenterTop* centerTop = nullptr;
    QSplitter* centerSplitter = nullptr;
    ReceptionChatPanelWidget* chatPanel = nullptr;
    QuickReplyPanel* quickReplyPanel = nullptr;
    ReceptionPluginPanelWidget* pluginPanel = nullptr;
    bool built = false;
    bool started = false;

    // The records the chat panel's children ask the main window through: each call
    // locks the window's delegate and does nothing once the window dropped it. The
    // web-page dialogs open over the screen and do nothing once it went.
    ChatPanelViewDelegate chatDelegate(QWidget* screen) const
    {
        const QPointer<QWidget> owner(screen);
        const QWeakPointer<IWidgetViewDelegate> weak = viewDelegate;
        auto showMainWindow = [weak] {
            if (QSharedPointer<IWidgetViewDelegate> window = weak.toStrongRef())
                window->showMainWindow();
        };
        ChatPanelViewDelegate records;
        records.head.showMainWindow = showMainWindow;
        records.editBox.showMainWindow = showMainWindow;
        records.editBox.minimizeMainWindow = [weak] {
            if (QSharedPointer<IWidgetViewDelegate> window = weak.toStrongRef())
                window->minimizeMainWindow();
        };
        records.head.openRedPacket = [owner](bool sendMode, const QString& messageId, const QString& pin,
                                             const QString& app, const QString& avatar, const QString& name,
                                             const std::string& chatKey) {
            if (owner)
                RedPacketDialog::showDialog(owner, sendMode, messageId, pin, app, avatar, name, chatKey);
        };
        records.head.openTipOffPage = [](QWidget* parent, const QString& type) {
            if (const auto& open = CustomerToolPages::instance().openTipOffPage)
                open(parent, type);
        };
        records.editBox.openWebDialog = [owner](const QString& url, const Json::Value& params) {
            if (owner)
                CommonWebDialog::openCommonWebDialog(owner, url, params);
        };
        return records;
    }
};

ReceptionContainerWidget::ReceptionContainerWidget(QWeakPointer<IWidgetViewDelegate> viewDelegate, QWidget* parent)
    : BaseWidget(parent)
    , d(new Private)
{
    d->viewDelegate = std::move(viewDelegate);
}

ReceptionContainerWidget::~ReceptionContainerWidget()
{
    d->alive.reset();
    if (d->loginObserver) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance(); core && core->loginService())
            core->loginService()->removeLoginObserver(d->loginObserver);
        d->loginObserver = nullptr;
    }
}

void ReceptionContainerWidget::init()
{
    LOG_INFO("vorq::ReceptionContainerWidget::init" << " enter");
    // Once: a second call would register a second login observer.
    if (!d->started) {
        d->started = true;
        initUi();
        initForDpi();
        initReceptionLayout();
        slotChatPanelResize(QSize(), QSize());
        addObservers();
        // A reception built again (back from the web layout) opens the chat that was open,
        // its row, head and side column with it.
        QTimer::singleShot(0, this, [] { CurrentConsultation::instance().reopen(); });
    }
    LOG_INFO("vorq::ReceptionContainerWidget::init" << " leave");
}

void ReceptionContainerWidget::initUi()
{
    if (d->built)
        return;
    d->built = true;
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    for (InfoTipWidget** banner : {&d->offlineBanner, &d->performanceBanner}) {
        *banner = new InfoTipWidget(this);
        (*banner)->needDisplay(false);
        (*banner)->hide();
        (*banner)->setCloseVisible(true);
        connect(*banner, &InfoTipWidget::linkActivated, this, &ReceptionContainerWidget::slotOpenOutSideUrl);
        box->addWidget(*banner);
    }
    d->offlineBanner->setObjectName(QStringLiteral("ReceptionOfflineBanner"));
    d->performanceBanner->setObjectName(QStringLiteral("ReceptionPerformanceBanner"));

    d->mainSplitter = new QSplitter(Qt::Horizontal, this);
    box->addWidget(d->mainSplitter);

    d->sessionPanel = new ReceptionSessionPanel(d->mainSplitter);

    d->centerColumn = new BaseWidget(d->mainSplitter);
    auto* centerBox = new QVBoxLayout(d->centerColumn);
    centerBox->setSpacing(0);
    centerBox->setContentsMargins(0, 0, 0, 0);
    d->centerTop = new ReceptionCenterTop(d->viewDelegate, d->centerColumn);
    d->centerTop->setFixedHeight(DpiTool::scaleDefault(StripHeight));
    centerBox->addWidget(d->centerTop);
    d->centerTop->init();
    d->centerSplitter = new QSplitter(Qt::Horizontal, d->centerColumn);
    centerBox->addWidget(d->centerSplitter);

    d->chatPanel = new ReceptionChatPanelWidget(d->chatDelegate(this));
    connect(d->chatPanel, &ReceptionChatPanelWidget::sigChangeQuickReplyShow, this,
            &ReceptionContainerWidget::slotChangeShowQuickReplyPanel);
    connect(d->chatPanel, &ReceptionChatPanelWidget::sigUpdateReceptionChatLayoutConfig, this,
            &ReceptionContainerWidget::slotUpdateReceptionChatLayoutConfig);
    d->quickReplyPanel = new QuickReplyPanel;
    connect(d->quickReplyPanel, &QuickReplyPanel::sigQuickReplyFold, this,
            &ReceptionContainerWidget::slotQuickReplyFold);
    connect(d->quickReplyPanel, &QuickReplyPanel::sigSelectedQuickReply, this,
            &ReceptionContainerWidget::slotSelectedQuickReply);
    d->centerSplitter->addWidget(d->chatPanel);
    d->centerSplitter->addWidget(d->quickReplyPanel);

    d->pluginPanel = new ReceptionPluginPanelWidget(d->mainSplitter);
    connect(d->chatPanel, &ReceptionChatPanelWidget::sigResize, this, &ReceptionContainerWidget::slotChatPanelResize);
    connect(d->pluginPanel, &ReceptionPluginPanelWidget::SigTabChangeActive, this,
            &ReceptionContainerWidget::slotPluginTabActive);

    d->mainSplitter->addWidget(d->sessionPanel);
    d->mainSplitter->addWidget(d->centerColumn);
    d->mainSplitter->addWidget(d->pluginPanel);
    for (QSplitter* splitter : {d->mainSplitter, d->centerSplitter}) {
        splitter->setHandleWidth(kHandleWidth);
        splitter->setChildrenCollapsible(false);
        connect(splitter, &QSplitter::splitterMoved, this, &ReceptionContainerWidget::slotSplitterMoved);
    }
}

void ReceptionContainerWidget::initForDpi()
{
    if (!d->built)
        return;
    d->offlineBanner->setFixedHeight(DpiTool::scaleDefault(BannerHeight));
    d->performanceBanner->setFixedHeight(DpiTool::scaleDefault(BannerHeight));
    d->sessionPanel->setMinimumWidth(DpiTool::scaleDefault(MinSessionWidth));
    d->sessionPanel->setMaximumWidth(DpiTool::scaleDefault(MaxSessionWidth));
    d->chatPanel->setMinimumWidth(DpiTool::scaleDefault(MinChatWidth));
    d->quickReplyPanel->setMinimumWidth(DpiTool::scaleDefault(MinQuickReplyWidth));
    d->quickReplyPanel->setMaximumWidth(DpiTool::scaleDefault(MaxQuickReplyWidth));
    d->pluginPanel->setMinimumWidth(DpiTool::scaleDefault(MinPluginWidth));
}

void ReceptionContainerWidget::adjustForDpi()
{
    initForDpi();
}

QReceptionWindowLayout ReceptionContainerWidget::columnWidths(bool found, const QReceptionWindowLayout& stored)
{
    QReceptionWindowLayout widths;
    if (!found) {
        widths.session = DpiTool::scaleDefault(DefaultSessionWidth);
        widths.chat = DpiTool::scaleDefault(DefaultChatWidth);
        widths.quickReplay = DpiTool::scaleDefault(DefaultQuickReplyWidth);
        widths.plugin = DpiTool::scaleDefault(DefaultPluginWidth);
        return widths;
    }
    widths.session = clampScaled(stored.session, MinSessionWidth, MaxSessionWidth);
    widths.chat = clampScaled(stored.chat, MinChatWidth, kMaxOpenWidth);
    widths.quickReplay = clampScaled(stored.quickReplay, MinQuickReplyWidth, MaxQuickReplyWidth);
    widths.plugin = clampScaled(stored.plugin, MinPluginWidth, kMaxOpenWidth);
    return widths;
}

void ReceptionContainerWidget::initReceptionLayout()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !core->settingService())
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    core->settingService()->getWindowSize([this, alive](bool found, QWindowSize size) {
        if (!alive.expired())
            changePanelSizes(found, size);
    });
}

void ReceptionContainerWidget::changePanelSizes(bool found, const QWindowSize& size)
{
    const QReceptionWindowLayout widths = columnWidths(found, size.receptionWindowLayout);
    LOG_DEBUG("set container sizes " << widths.session << "," << widths.chat << "," << widths.quickReplay << ","
                                     << widths.plugin);
    d->mainSplitter->setSizes({widths.session * kProportionFactor,
                               (widths.chat + widths.quickReplay) * kProportionFactor,
                               widths.plugin * kProportionFactor});
    d->centerSplitter->setSizes({widths.chat * kProportionFactor, widths.quickReplay * kProportionFactor});
}

void ReceptionContainerWidget::addObservers()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    const std::weak_ptr<WeakFlag> alive = d->alive;
    if (core->loginService()) {
        auto* observer = new QLoginObserver;
        observer->onLoginStateChanged = [this, alive](std::string account, int state, int presence, std::string) {
            if (!alive.expired())
                loginStateChanged(account, state, presence);
        };
        d->loginObserver = observer;
        core->loginService()->addLoginObserver(observer);
    }
    if (std::shared_ptr<PerformanceMonitor> monitor = core->performanceMonitor()) {
        monitor->setCallback([this, alive](int kind, double value) {
            if (!alive.expired())
                showPerformanceBanner(kind, value);
        });
    }
}

void ReceptionContainerWidget::loginStateChanged(const std::string& /*account*/, int loginState, int presence)
{
    if (!d->offlineBanner)
        return;
    d->loginState = loginState;
    d->presence = presence;
    QString message;
    QString linkText;
    QString link;
    if (loginState == kLoginLost) {
        message = tr("The current account is offline. Please check the network.");
    } else if (loginState == kLoginConnecting) {
        message = tr("Connecting...");
    } else if (loginState == kLoginLive && presence == kPresenceSuspended) {
        message = tr("When suspended, no new customers enter the line.");
        linkText = tr("Detailed Rules");
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            link = QString::fromStdString(core->getCoreConfig().helpCenterUrl) + QLatin1String(kSuspendRulesPath);
    } else if (loginState == kLoginNotConnected) {
        message = tr("Unable to send and receive messages, May leave a message");
        linkText = tr("Online");
        link = QLatin1String(kGotoOnline);
    }
    d->offlineBanner->setTextFontSize(kBannerFontSize);
    d->offlineBanner->setInfo(message, QStringLiteral("yellow"));
    d->offlineBanner->setVisible(!message.isEmpty());
    d->offlineBanner->needDisplay(!message.isEmpty());
    d->offlineBanner->setLinkUrl(link, linkText);
    showTips();
}

void ReceptionContainerWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && d->loginState >= 0)
        loginStateChanged(std::string(), d->loginState, d->presence);
    BaseWidget::changeEvent(event);
}

void ReceptionContainerWidget::showPerformanceBanner(int kind, double value)
{
    if (!d->performanceBanner)
        return;
    QString colour = QStringLiteral("blue");
    QString message;
    QString link;
    switch (kind) {
    case kSlowCache:
        message = tr("Slow disk cache reads and writes");
        break;
    case kCacheWriteFailed:
        message = tr("Cache data write failed");
        break;
    case kDiskWriteFailed:
        message = tr("The disk cache write failed.");
        break;
    case kLowDisk:
        message = tr("Disk %1 is only %2G, please clean up disk space")
                      .arg(dataVolume())
                      .arg(value, 0, 'f', 1);
        break;
    default:
        break;
    }
    if (!message.isEmpty()) {
        link = QLatin1String(kCheckPerformance);
        if (kind != kLowDisk || value <= LowDiskGigabytes)
            colour = QStringLiteral("yellow");
    }
    if (kind == kLowDisk && value <= LowDiskGigabytes && MAManager::Instance()->isSelectedAccount()) {
        auto* dialog = new CommonTipDialog(ConfirmButton, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setTipInfo(message, Qt::PlainText);
        dialog->open();
    }
    d->performanceBanner->setTextFontSize(kBannerFontSize);
    d->performanceBanner->setInfo(message, colour);
    d->performanceBanner->setLinkUrl(link, QString());
    d->performanceBanner->needDisplay(!message.isEmpty());
    showTips();
}

void ReceptionContainerWidget::showTips()
{
    if (!d->offlineBanner || !d->performanceBanner)
        return;
    // The login state matters more than the disk: at most one banner, the offline one first.
    d->performanceBanner->hide();
    if (!d->offlineBanner->needDisplay() && d->performanceBanner->needDisplay())
        d->performanceBanner->show();
}

InfoTipWidget* ReceptionContainerWidget::offlineBanner() const { return d->offlineBanner; }
InfoTipWidget* ReceptionContainerWidget::performanceBanner() const { return d->performanceBanner; }
QSplitter* ReceptionContainerWidget::mainSplitter() const { return d->mainSplitter; }
QSplitter* ReceptionContainerWidget::centerSplitter() const { return d->centerSplitter; }
ReceptionSessionPanel* ReceptionContainerWidget::sessionPanel() const { return d->sessionPanel; }
ReceptionCenterTop* ReceptionContainerWidget::centerTop() const { return d->centerTop; }
ReceptionChatPanelWidget* ReceptionContainerWidget::chatPanel() const { return d->chatPanel; }
QuickReplyPanel* ReceptionContainerWidget::quickReplyPanel() const { return d->quickReplyPanel; }
ReceptionPluginPanelWidget* ReceptionContainerWidget::pluginPanel() const { return d->pluginPanel; }

void ReceptionContainerWidget::slotChangeShowQuickReplyPanel()
{
    if (d->quickReplyPanel)
        d->quickReplyPanel->setVisible(d->quickReplyPanel->isHidden());
}

void ReceptionContainerWidget::slotChatPanelResize(const QSize&, const QSize&)
{
    QSharedPointer<IWidgetViewDelegate> window = d->viewDelegate.toStrongRef();
    if (window && d->sessionPanel && d->chatPanel)
        window->panelSplitterDrag(d->sessionPanel->width(), d->chatPanel->width());
}

void ReceptionContainerWidget::slotPluginTabActive(const QString& pluginId)
{
    if (d->chatPanel)
        d->chatPanel->setPluginTabActive(pluginId);
}

void ReceptionContainerWidget::slotQuickReplyFold()
{
    if (d->quickReplyPanel)
        d->quickReplyPanel->hide();
}

void ReceptionContainerWidget::slotSelectedQuickReply(int qrType, uint64_t group, uint64_t phrase,
                                                      const QString& content, const QString& url, const QString& path)
{
    if (!content.isEmpty() && d->chatPanel)
        d->chatPanel->addQuickReply(qrType, group, phrase, content, url, path);
}

void ReceptionContainerWidget::slotCloseHistoryRecordPanel()
{
    if (d->chatPanel)
        d->chatPanel->removeHistoryObserver();
}

void ReceptionContainerWidget::slotSplitterMoved(int, int)
{
    const QList<int> columns = d->mainSplitter->sizes();
    const QList<int> center = d->centerSplitter->sizes();
    if (columns.size() != 3 || center.size() != 2)
        return;
    QReceptionWindowLayout layout;
    layout.session = columns[0];
    layout.chat = center[0];
    layout.quickReplay = center[1];
    layout.plugin = columns[2];
    emit sigUpdateReceptionLayoutConfig(layout);
}

void ReceptionContainerWidget::slotUpdateReceptionChatLayoutConfig(const QReceptionChatLayout& layout)
{
    emit sigUpdateReceptionChatLayoutConfig(layout);
}

void ReceptionContainerWidget::slotOpenOutSideUrl(const QString& url)
{
    if (url == QLatin1String(kGotoOnline)) {
        std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        if (!core || !core->loginService())
            return;
        core->loginService()->switchPresence(kPresenceOnline, 0, nullptr);
        VORQCore::clickBuryingPoint("Tallo_OfflineTip_Online");
        return;
    }
    if (url == QLatin1String(kCheckPerformance)) {
        d->performanceBanner->needDisplay(false);
        d->performanceBanner->hide();
        PerformanceTesting::showDialog(this);
        return;
    }
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
}

} // namespace vorq
