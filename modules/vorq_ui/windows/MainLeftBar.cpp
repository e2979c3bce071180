#include "MainLeftBar.h"

#include "MainLeftbarCenter.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/WhileAlive.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui/windows/OnceOnScreen.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QVector>

#include <functional>
#include <utility>

namespace vorq {

namespace {

// The services hold one to-do, one new-feature count and one new-version observer: those
// of the bar that registered last. A bar going after a newer one leaves the newer's alone.
const void* waiterObserversOwner = nullptr;

QString currentTheme()
{
    GlobalSkinManager* skins = GlobalSkinManager::Instance();
    return skins ? skins->getCurrentSkinName() : QString();
}

// The dashes a web page may put into an xid where a plain hyphen belongs.
QString withPlainHyphens(QString xid)
{
    for (QChar& c : xid) {
        const ushort u = c.unicode();
        if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0xFE63 || u == 0xFF0D)
            c = QLatin1Char('-');
    }
    return xid;
}

void switchToCustomer(const std::shared_ptr<SessionService>& sessions, const QString& pin, const QString& appId,
                      int type)
{
    QSessionInfo session;
    session.pin = pin;
    session.appID = appId;
    if (type == 1) {
        session.sessionType = 4;
        sessions->moveToConsulting(session, true);
        sessions->switchSession(session, 1, true);
    } else if (type == 2) {
        session.sessionType = 1;
        sessions->switchSession(session, 6, true);
    }
}

} // namespace

struct MainLeftBar::Private
{
    PushButton* searchButton = nullptr;
    MainLeftbarCenter* center = nullptr;
    PushButton* upgradeButton = nullptr;
    Label* versionLabel = nullptr;
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    int totalUnread = 0;
    int receptionUnread = 0;
    int chatUnread = 0;
    QUnreadCountObserver* unreadObserver = nullptr;
    WaiterTypeObserver* waiterTypeObserver = nullptr;
    QRosterListObserver* rosterObserver = nullptr;
    SearchPopupWidget* searchPopup = nullptr;
    QLeftbarObserver* leftbarObserver = nullptr;
    // Shows the notices the waiter service delivers; set at the first request to show them.
    std::function<void(const QVector<QNewFeatureInfo>&)> newFeaturesCallback;
    // Notices that came while the window was off the screen, shown when it is back.
    QVector<QNewFeatureInfo> noticesWaiting;
    QPointer<QObject> noticesWait;
    QString theme;

    QPoint newFeaturesAnchor() const { return center ? center->popupPoint(200) : QPoint(); }

    // Skins whose left-bar items draw dark show a light bar.
    void applyTone(MainLeftBar* bar)
    {
        const bool dark = theme == QLatin1String("geekblue");
        searchButton->setIcon(QIcon(dark ? QStringLiteral(":/svg/MainLeft/search_dark.svg")
                                         : QStringLiteral(":/svg/MainLeft/search.svg")));
        QList<QWidget*> toned{bar, searchButton, versionLabel, upgradeButton};
        if (QWidget* more = center->findChild<QWidget*>(QStringLiteral("LeftbarMore")))
            toned << more;
        for (QWidget* widget : toned) {
            widget->setProperty("darkText", dark);
            UiUtils::updateStyle(widget);
        }
    }

    // The icon, the style's fixed gap of 4 and the text share the button's fixed width: a text
    // that does not fit ends in "…", the whole text in the tooltip, instead of being cut at both ends.
    void fitSearchText()
    {
        const QString full = MainLeftBar::tr("search");
        const int room = searchButton->width() - searchButton->iconSize().width() - 4;
        const QFontMetrics metrics(searchButton->font());
        const bool fits = metrics.horizontalAdvance(full) <= room;
        searchButton->setText(fits ? full : metrics.elidedText(full, Qt::ElideRight, room));
        searchButton->setToolTip(fits ? QString() : full);
    }

    void retranslate()
    {
        upgradeButton->setText(MainLeftBar::tr("upgrade"));
        versionLabel->setToolTip(MainLeftBar::tr("workbench version"));
        fitSearchText();
    }

    void reportTotal()
    {
        totalUnread = chatUnread + receptionUnread;
        if (std::shared_ptr<MAManager> accounts = MAManager::Instance())
            accounts->changeCurrentUnread(totalUnread);
        if (ParvuChannelManager* host = ParvuChannelManager::sharedInstance())
            host->unreadMsgChanged(totalUnread);
    }
};

MainLeftBar::MainLeftBar(QWeakPointer<IWidgetViewDelegate>, QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
    setFocusPolicy(Qt::ClickFocus);
}

MainLeftBar::~MainLeftBar()
{
    d->alive.reset();
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    std::shared_ptr<SessionService> sessions = core->sessionService();
    if (d->unreadObserver && sessions)
        sessions->removeUnreadCountListener(d->unreadObserver);
    std::shared_ptr<WaiterService> waiter = core->waiterService();
    if (d->waiterTypeObserver && waiter)
        waiter->removeWaiterRealTypeObserver(d->waiterTypeObserver);
    std::shared_ptr<UserService> users = core->userService();
    if (d->rosterObserver && users)
        users->removeRosterObserver(d->rosterObserver);
    std::shared_ptr<PluginService> plugins = core->pluginService();
    if (d->leftbarObserver && plugins)
        plugins->removeLeftbarObserver(d->leftbarObserver);
    if (waiterObserversOwner == this) {
        waiterObserversOwner = nullptr;
        if (waiter) {
            waiter->removeTodoCountObserver();
            waiter->removeNewFeaturesReddotObserver();
        }
        if (std::shared_ptr<UpgradeService> upgrades = core->upgradeService())
            upgrades->removeNewVersionCallback();
    }
}

void MainLeftBar::init()
{
    d->totalUnread = d->receptionUnread = d->chatUnread = 0;

    auto* layout = new QVBoxLayout(this);
    d->searchButton = new PushButton(this);
    d->searchButton->setObjectName(QStringLiteral("LeftBarSearch"));
    d->searchButton->setFont(UiUtils::getDefaultFont(12, 50));
    d->searchButton->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(d->searchButton, 0, Qt::AlignHCenter);
    d->center = new MainLeftbarCenter(this);
    layout->addWidget(d->center, 1);
    d->upgradeButton = new PushButton(this);
    d->upgradeButton->setObjectName(QStringLiteral("LeftBarUpgrade"));
    d->upgradeButton->hide();
    d->versionLabel = new Label(this);
    d->versionLabel->setObjectName(QStringLiteral("LeftBarVersion"));
    d->versionLabel->setText(QStringLiteral("V") + QCoreApplication::applicationVersion());
    d->versionLabel->setAlignment(Qt::AlignCenter);
    d->versionLabel->installEventFilter(this);
    layout->addWidget(d->upgradeButton, 0, Qt::AlignHCenter);
    layout->addWidget(d->versionLabel, 0, Qt::AlignHCenter);
    d->theme = currentTheme();
    adjustForDpi();
    d->applyTone(this);
    d->retranslate();

    connect(d->searchButton, &PushButton::buttonClicked, this, &MainLeftBar::slotSearchBtn);
    if (VORQCefBusiness* bridge = VORQCefBusiness::Instance()) {
        connect(bridge, &VORQCefBusiness::SigDialogFrameUnRead, this, &MainLeftBar::slotDialogFrameChangeUnRead);
        connect(bridge, &VORQCefBusiness::SigPluginFrameSwitchSession, this,
                &MainLeftBar::slotPluginFrameSwitchSession);
    }
    connect(d->upgradeButton, &QPushButton::clicked, this, &MainLeftBar::slotCheckUpdate);
    connect(d->center, &MainLeftbarCenter::sigSwitchNewUI, this, &MainLeftBar::sigSwitchNewUI);
    if (SignalCenter* hub = SignalCenter::instance()) {
        connect(hub, &SignalCenter::sigShowNewFeatures, this, &MainLeftBar::slotShowNewFeatures);
        connect(hub, &SignalCenter::sigMainWindowMoved, this, &MainLeftBar::slotMainWindowMoved);
        connect(hub, &SignalCenter::sigSwitchLeftBar, this, &MainLeftBar::changePanelWidget);
    }

    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core) {
        // Without services the column shows its built-in items.
        d->center->updateLeftbarItems(currentTheme(), {}, {});
        return;
    }
    const std::weak_ptr<WeakFlag> alive = d->alive;
    if (std::shared_ptr<SessionService> sessions = core->sessionService()) {
        d->unreadObserver = new QUnreadCountObserver;
        d->unreadObserver->onUnreadCountChanged = whileAlive(alive, [this](int first, int second, int third) {
            LOG_INFO("vorq::MainLeftBar unread counts enter");
            d->receptionUnread = first + second + third;
            d->reportTotal();
            d->center->setUnreadCount(QStringLiteral("LeftbarReception"), d->receptionUnread);
            LOG_INFO("vorq::MainLeftBar unread counts leave");
        });
        sessions->addUnreadCountListener(d->unreadObserver);
    }
    if (std::shared_ptr<UserService> users = core->userService()) {
        d->rosterObserver = new QRosterListObserver;
        d->rosterObserver->unreadCountChanged = whileAlive(
            alive, [this](int count) { d->center->setUnreadCount(QStringLiteral("LeftbarContacts"), count); });
        users->addRosterObserver(d->rosterObserver);
    }
    std::shared_ptr<WaiterService> waiter = core->waiterService();
    if (!waiter)
        return;
    d->center->changeSupportCenter(core->getRealType());
    d->waiterTypeObserver = new WaiterTypeObserver;
    d->waiterTypeObserver->onRealTypeChanged =
        whileAlive(alive, [this](int realType) { d->center->changeSupportCenter(realType); });
    waiter->addWaiterRealTypeObserver(d->waiterTypeObserver);
    waiterObserversOwner = this;
    waiter->addNewFeaturesReddotObserver(whileAlive(
        alive, [this](int count) { d->center->setUnreadCount(QStringLiteral("LeftbarNewFeatures"), count); }));
    if (std::shared_ptr<UpgradeService> upgrades = core->upgradeService()) {
        upgrades->addNewVersionCallback(whileAlive(alive, [this](bool newer) { d->upgradeButton->setVisible(newer); }));
    }
    waiter->addTodoCountObserver(
        whileAlive(alive, [this](int count) { d->center->setUnreadCount(QStringLiteral("LeftbarTodo"), count); }));
    d->leftbarObserver = new QLeftbarObserver;
    // The items are the receiver's, also when it is gone.
    d->leftbarObserver->leftbarListChanged = whileAlive(
        alive,
        [this](const QString& theme, const QVector<QLeftbarItem*>& nav, const QVector<QLeftbarItem*>& tools) {
            d->center->updateLeftbarItems(theme, nav, tools);
        },
        [](const QString&, const QVector<QLeftbarItem*>& nav, const QVector<QLeftbarItem*>& tools) {
            qDeleteAll(nav);
            qDeleteAll(tools);
        });
    d->leftbarObserver->leftbarItemChanged = whileAlive(
        alive, [this](const QString& theme, const QLeftbarItem& item) { d->center->updateLeftbarItem(theme, item); });
    if (std::shared_ptr<PluginService> plugins = core->pluginService())
        plugins->addLeftbarObserver(d->leftbarObserver, d->theme, ParvuChannelManager::inUse());
}

QWidget* MainLeftBar::centerWidget() const
{
    return d->center;
}

MainLeftbarCenter* MainLeftBar::center() const
{
    return d->center;
}

void MainLeftBar::changePanelWidget(const QString& name)
{
    if (d->center)
        d->center->changePanelWidget(name);
}

void MainLeftBar::onUserStatusChanged(int status)
{
    if (d->center)
        d->center->onUserStatusChanged(status);
}

void MainLeftBar::showHasVersion()
{
    if (d->upgradeButton)
        d->upgradeButton->show();
}

void MainLeftBar::slotNoNavWidgetChecked()
{
    if (d->center)
        d->center->slotNoNavWidgetChecked();
}

void MainLeftBar::slotLeavePageWithoutButton()
{
    if (d->center)
        d->center->slotLeavePageWithoutButton();
}

void MainLeftBar::refreshCurrentTheme()
{
    const QString theme = currentTheme();
    if (theme == d->theme)
        return;
    d->theme = theme;
    d->applyTone(this);
    if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        if (std::shared_ptr<PluginService> plugins = core->pluginService())
            plugins->refreshLeftbar(d->theme, ParvuChannelManager::inUse());
    }
}

void MainLeftBar::adjustForDpi()
{
    if (!d->searchButton)
        return;
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->setSpacing(DpiTool::scaleDefault(10));
        box->setContentsMargins(0, DpiTool::scaleDefault(36), 0, DpiTool::scaleDefault(10));
    }
    setFixedWidth(DpiTool::scaleDefault(64));
    d->searchButton->setFixedSize(DpiTool::scaleDefault(QSize(50, 30)));
    d->searchButton->setIconSize(DpiTool::scaleDefault(QSize(12, 12)));
    d->fitSearchText();
    d->upgradeButton->setFixedSize(DpiTool::scaleDefault(QSize(52, 22)));
    d->versionLabel->setFont(UiUtils::getDefaultFont(10, 50));
    refreshCurrentTheme();
}

void MainLeftBar::slotSearchBtn()
{
    if (d->searchPopup) {
        d->searchPopup->hide();
        d->searchPopup->deleteLater();
        d->searchPopup = nullptr;
    }
    const std::weak_ptr<WeakFlag> alive = d->alive;
    auto* callbacks = new SearchPopupCallbacks;
    callbacks->historyClicked = whileAlive(alive, [this](const QString& keyword) {
        if (d->searchPopup)
            d->searchPopup->setSearchText(keyword);
    });
    // The group is the receiver's: held until the dialog takes a copy, or freed with the
    // timer's job when the bar goes first, or at once when it has gone.
    callbacks->joinGroup = whileAlive(
        alive,
        [this](QGroupInfo* group) {
            std::shared_ptr<QGroupInfo> held(group);
            QTimer::singleShot(100, this, [this, held] {
                GroupInDialog::openDialog(new QGroupInfo(*held), QString(), parentWidget());
            });
        },
        [](QGroupInfo* group) { delete group; });
    callbacks->itemClicked = whileAlive(alive, [this] { slotSearchItemClicked(); });
    d->searchPopup = new SearchPopupWidget(callbacks, true, parentWidget());
    connect(d->searchPopup, &SearchPopupWidget::sigClose, this, &MainLeftBar::slotCloseSearchPopup);
    if (!d->searchPopup->isVisible()) {
        const QPoint at(d->searchButton->x() + d->searchButton->width() + DpiTool::scaleDefault(2),
                        d->searchButton->y() + y() - DpiTool::scaleDefault(8));
        d->searchPopup->move(mapToGlobal(at));
        d->searchPopup->show();
    }
}

void MainLeftBar::slotCloseSearchPopup()
{
    SearchPopupWidget* popup = d->searchPopup;
    if (!popup)
        return;
    // Let go first: the popup hidden tells its close, which comes back here.
    d->searchPopup = nullptr;
    popup->hide();
    popup->deleteLater();
    VORQCore::clickBuryingPoint("Tallo_SearchBox_Close");
}

void MainLeftBar::slotSearchItemClicked()
{
    if (!d->searchPopup)
        return;
    const QString text = d->searchPopup->getSearchText().trimmed();
    if (!text.isEmpty()) {
        if (std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            core->addSearchKey(text.toStdString());
    }
    slotCloseSearchPopup();
}

void MainLeftBar::slotDialogFrameChangeUnRead(int count)
{
    d->center->setUnreadCount(QStringLiteral("LeftbarChat"), count);
    d->chatUnread = count;
    d->reportTotal();
}

void MainLeftBar::slotPluginFrameSwitchSession(const QString& request)
{
    Json::Value object;
    if (!JSONUtils::parseJSON(request.toStdString(), object) || !object.isObject()) {
        LOG_DEBUG("this is not object");
        return;
    }
    const QString pin = QString::fromStdString(JSONUtils::optString("pin", object));
    const QString appId = QString::fromStdString(JSONUtils::optString("appId", object, "im.customer"));
    const int type = JSONUtils::hasKey("type", object) ? JSONUtils::optInt("type", object) : 1;
    bool byXid = false;
    QString xid;
    QString appKey;
    if (JSONUtils::hasKey("isXid", object)) {
        byXid = JSONUtils::optBool("isXid", object);
        if (byXid) {
            xid = withPlainHyphens(QString::fromStdString(JSONUtils::optString("xid", object)));
            appKey = QString::fromStdString(JSONUtils::optString("appKey", object));
        }
    }
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    std::shared_ptr<SessionService> sessions = core ? core->sessionService() : nullptr;
    if (!sessions)
        return;
    if (!byXid) {
        if (!pin.isEmpty())
            switchToCustomer(sessions, pin, appId, type);
        return;
    }
    std::shared_ptr<WaiterService> waiter = core->waiterService();
    if (xid.isEmpty() || !waiter)
        return;
    auto switchToFound = [appId, type](int code, const QString& found) {
        if (code != 1 || found.isEmpty()) {
            LOG_DEBUG("queryPinByXid failed, xid decrypt to pin error, code:" << code);
            return;
        }
        if (std::shared_ptr<SessionService> service = fromCore<&VORQCore::sessionService>())
            switchToCustomer(service, found, appId, type);
    };
    waiter->queryPinByXid(xid.toStdString(), appKey, whileAlive(d->alive, switchToFound));
}

void MainLeftBar::slotShowNewFeatures()
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (d->newFeaturesCallback || !core)
        return;
    d->newFeaturesCallback = whileAlive(d->alive, [this](const QVector<QNewFeatureInfo>& notices) {
        if (!notices.isEmpty())
            showNewFeatures(notices);
    });
    if (std::shared_ptr<WaiterService> waiter = core->waiterService())
        waiter->addNewFeaturesObserver(d->newFeaturesCallback);
}

void MainLeftBar::showNewFeatures(const QVector<QNewFeatureInfo>& notices)
{
    // Notices of a window off the screen wait for it (OnceOnScreen.h).
    QWidget* shown = window();
    if (OnceOnScreen::onScreen(shown)) {
        NewFeaturesDialog::showDialog(this, d->newFeaturesAnchor(), notices);
        return;
    }
    d->noticesWaiting = notices;
    if (!d->noticesWait)
        d->noticesWait = new OnceOnScreen(shown, this, [this] {
            d->noticesWait.clear();
            showNewFeatures(std::exchange(d->noticesWaiting, {}));
        });
}

void MainLeftBar::slotMainWindowMoved()
{
    NewFeaturesDialog::updatePos(d->newFeaturesAnchor());
}

void MainLeftBar::slotCheckUpdate()
{
    VORQCore::clickBuryingPoint("Tallo_LeftBar_Update");
    if (ParvuChannelManager::inUse()) {
        ParvuChannelManager::sharedInstance()->upgradeNewVersion();
        return;
    }
    if (UpgradePopup* popup = UpgradePopup::createDialog(this))
        popup->showCheck();
}

void MainLeftBar::slotVersionLabelClick()
{
    VORQCore::clickBuryingPoint("Tallo_LeftBar_Version");
    AboutDialog::showDialog(this);
}

bool MainLeftBar::eventFilter(QObject* watched, QEvent* event)
{
    if (d->versionLabel && watched == d->versionLabel) {
        if (event->type() == QEvent::Enter)
            d->versionLabel->setCursor(Qt::PointingHandCursor);
        else if (event->type() == QEvent::Leave)
            d->versionLabel->setCursor(Qt::ArrowCursor);
        else if (event->type() == QEvent::MouseButtonRelease)
            slotVersionLabelClick();
    }
    return BaseWidget::eventFilter(watched, event);
}

void MainLeftBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && d->versionLabel) {
        d->retranslate();
        return;
    }
    BaseWidget::changeEvent(event);
}

} // namespace vorq
