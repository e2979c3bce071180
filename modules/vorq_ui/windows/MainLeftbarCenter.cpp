#include "MainLeftbarCenter.h"

#include "MainLeftbarMore.h"
#include "VelmorEntryState.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

const char kReceptionItem[] = "LeftbarReception";
const char kVelmorUpgrade[] = "LeftbarVelmor6Upgrade";
const char kDarkTheme[] = "geekblue";

// The page stack's name of each navigation item; every other item opens "CommonPage".
struct PageOfItem
{
    const char* itemId;
    const char* page;
    const char* icon; // the built-in pictures' stem below ":/svg/MainLeft/"
};

const PageOfItem kPages[] = {
    {"LeftbarReception", "Reception", "nav_reception"}, {"LeftbarChat", "Chat", "nav_chat"},
    {"LeftbarContacts", "Contacts", "nav_contacts"},    {"LeftbarApp", "App", "nav_app"},
    {"LeftbarData", "Data", "nav_data"},                {"LeftbarTodo", "Todo", "nav_todo"},
};

const struct
{
    const char* itemId;
    const char* icon;
} kToolIcons[] = {
    {"LeftbarNewFeatures", "new_features"},     {"LeftbarDownloadManager", "download_manage"},
    {"LeftbarShopManager", "shop_manage"},      {"LeftbarWaiterManager", "shop_data"},
    {"LeftbarZorvanWaiter", "support_center"},  {"LeftbarParvuStation", "parvu_station"},
};

QString picture(const QString& stem)
{
    return QStringLiteral(":/svg/MainLeft/") + stem + QStringLiteral(".svg");
}

QString pageOf(const QString& itemId)
{
    for (const PageOfItem& entry : kPages) {
        if (itemId == QLatin1String(entry.itemId))
            return QString::fromLatin1(entry.page);
    }
    return QStringLiteral("CommonPage");
}

QLeftbarItem* newItem(const QString& id, const QString& text, int jumpType, const QString& url = QString(),
                      const QString& eventId = QString())
{
    auto* item = new QLeftbarItem;
    item->itemID = id;
    item->itemName = text;
    item->jumpType = jumpType;
    item->url = url;
    item->clickEventID = eventId;
    return item;
}

bool withoutSupportCenter(int realType)
{
    return realType == 2 || realType == 3 || realType == 22;
}

} // namespace

struct MainLeftbarCenter::Private
{
    MainLeftbarCenter* q;
    int realType = 0;
    QVBoxLayout* layout = nullptr;
    QSpacerItem* spacer = nullptr;
    int spacing = 5;
    std::vector<LeftbarButton*> buttons;
    std::vector<LeftbarButton*> navButtons;
    std::vector<LeftbarButton*> toolButtons;
    QButtonGroup* buttonGroup = nullptr;
    PushButton* moreButton = nullptr;
    QString theme;
    QString checkedItem;
    // The agent is on a page that has no button (settings): a rebuild checks nothing.
    bool onPageWithoutButton = false;
    // The item checked when that page opened, whose page leaving it goes back to.
    QString itemBeforePage;
    QMap<QString, int> unreadCounts;
    // The plug-in service's last lists: every rebuild starts from them.
    QVector<QLeftbarItem> deliveredNav;
    QVector<QLeftbarItem> deliveredTools;

    // The AI assistant's entry and what the waiter service said of the assistant.
    BaseWidget* velmorEntry = nullptr;
    QToolButton* velmorButton = nullptr;
    std::unique_ptr<VelmorEntryState> velmor;

    void rebuild();
    void defaultLists(QVector<QLeftbarItem*>& nav, QVector<QLeftbarItem*>& tools) const;
    bool fill(LeftbarButton* button, const QLeftbarItem& item, bool checkable) const;
    void fit();
    LeftbarButton* buttonOf(const QString& itemId) const;
    void applyBadge(LeftbarButton* button, int count) const;
    void onButtonClicked(LeftbarButton* button);
    void onItemClicked(const QString& itemId, int jumpType, const QString& url, const QString& eventId);
    void onSelectLeftbar(const QString& itemId, const QString& url);
    void showMoreMenu();
    void initForDpi();
    // The texts of the current language; the built-in items' captions come with a rebuild.
    void retranslate();
};

MainLeftbarCenter::MainLeftbarCenter(QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);

    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSizeConstraint(QLayout::SetNoConstraint);
    d->buttonGroup = new QButtonGroup(this);
    d->buttonGroup->setExclusive(true);
    d->spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    d->moreButton = new PushButton(this);
    d->moreButton->setObjectName(QStringLiteral("LeftbarMore"));
    d->moreButton->hide();
    connect(d->moreButton, &QPushButton::clicked, this, [this] { d->showMoreMenu(); });

    d->velmorEntry = new BaseWidget(this);
    d->velmorEntry->setObjectName(QStringLiteral("wrapUpgradeBtn"));
    auto* entryLayout = new QVBoxLayout(d->velmorEntry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    d->velmorButton = new QToolButton(d->velmorEntry);
    d->velmorButton->setObjectName(QStringLiteral("LeftbarVelmor6UpgradeBtn"));
    d->velmorButton->setIcon(QIcon(QStringLiteral(":/svg/tools/upgrade_velmor6.svg")));
    d->velmorButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->velmorButton->setCursor(Qt::PointingHandCursor);
    entryLayout->addWidget(d->velmorButton);
    d->velmorEntry->hide();
    VelmorEntryState::Observer velmorObserver;
    velmorObserver.offerChanged = [this] { d->rebuild(); };
    velmorObserver.entryHidden = [this] { d->velmorEntry->hide(); };
    velmorObserver.switchToWebLayout = [this] { emit sigSwitchNewUI(); };
    d->velmor = std::make_unique<VelmorEntryState>(this, std::move(velmorObserver));
    connect(d->velmorButton, &QToolButton::clicked, this, [this] {
        d->onItemClicked(QLatin1String(kVelmorUpgrade), 1, QString(), QStringLiteral("Tallo_LeftBar_Velmor6Upgrade"));
    });
    d->retranslate();

    if (SignalCenter* hub = SignalCenter::instance()) {
        connect(hub, &SignalCenter::sigSelectLeftbar, this,
                [this](const QString& itemId, const QString& url) { d->onSelectLeftbar(itemId, url); });
    }
}

MainLeftbarCenter::~MainLeftbarCenter()
{
    d->velmor.reset();
    // The spacer is the layout's only while it is in it.
    if (d->layout->indexOf(d->spacer) < 0)
        delete d->spacer;
}

void MainLeftbarCenter::Private::initForDpi()
{
    spacing = DpiTool::scaleDefault(5);
    layout->setSpacing(spacing);
    q->setFixedWidth(DpiTool::scaleDefault(64));
    moreButton->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
    velmorEntry->setFixedSize(DpiTool::scaleDefault(QSize(60, 20)));
    velmorButton->setFixedSize(DpiTool::scaleDefault(QSize(60, 20)));
    velmorButton->setIconSize(DpiTool::scaleDefault(QSize(10, 10)));
    // The text beside the icon is not cut: a longer translation takes a smaller font.
    const int room = DpiTool::scaleDefault(60 - 10 - 4 - 2);
    int size = 10;
    while (size > 8 && UiUtils::getTextWidth(velmorButton->text(), UiUtils::getDefaultFont(size, 50)) > room)
        --size;
    velmorButton->setFont(UiUtils::getDefaultFont(size, 50));
}

void MainLeftbarCenter::Private::retranslate()
{
    moreButton->setToolTip(tr("more tools"));
    velmorButton->setText(tr("Upgrade 6.0"));
    initForDpi();
}

void MainLeftbarCenter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        d->retranslate();
        if (!d->buttons.empty())
            d->rebuild();
        return;
    }
    BaseWidget::changeEvent(event);
}

QSize MainLeftbarCenter::minimumSizeHint() const
{
    return QSize(width(), 0);
}

void MainLeftbarCenter::adjustForDpi()
{
    d->initForDpi();
    for (LeftbarButton* button : d->navButtons)
        button->setFixedSize(DpiTool::scaleDefault(QSize(50, 52)));
    for (LeftbarButton* button : d->toolButtons)
        button->setFixedSize(DpiTool::scaleDefault(QSize(22, 22)));
    d->fit();
}

void MainLeftbarCenter::Private::defaultLists(QVector<QLeftbarItem*>& nav, QVector<QLeftbarItem*>& tools) const
{
    const CoreConfig config = fromCore<&VORQCore::getCoreConfig>();
    nav << newItem(kReceptionItem, tr("reception"), 1) << newItem("LeftbarChat", tr("chat"), 2)
        << newItem("LeftbarContacts", tr("contacts"), 1) << newItem("LeftbarApp", tr("application"), 1)
        << newItem("LeftbarData", tr("data"), 2, DataPanelWidget::pageUrl(config))
        << newItem("LeftbarTodo", tr("todo"), 2, TodoPanelWidget::pageUrl(config));
    tools << newItem("LeftbarNewFeatures", tr("Function Update"), 3,
                     homeHostUrl(config, "help", "/venderportal/index.html#/featureUpdates"),
                     "Tallo_LeftBar_NewFeatures")
          << newItem("LeftbarDownloadManager", tr("Download Manager"), 1, QString(), "Tallo_Download_Click")
          << newItem("LeftbarShopManager", tr("Shop Manager"), 3, homeHostUrl(config, "shop", "/"),
                     "Tallo_LeftBar_Shop")
          << newItem("LeftbarWaiterManager", tr("Waiter Manager"), 3,
                     homeHostUrl(config, "shop", "/drem/kefu/kf-manage-lite/#/DataAnalysis/RealTimeMonitor"),
                     "Tallo_LeftBar_Sorvik");
    if (!withoutSupportCenter(realType)) {
        tools << newItem("LeftbarZorvanWaiter", tr("Zorvan customer service"), 3,
                         homeHostUrl(config, "im", "/static/link.html"), "Tallo_LeftBar_ZorvanWaiter");
    }
    if (ParvuChannelManager::inUse())
        tools << newItem("LeftbarParvuStation", tr("Parvu Station"), 1, QString(), "Tallo_LeftBar_Parvu");
}

bool MainLeftbarCenter::Private::fill(LeftbarButton* button, const QLeftbarItem& item, bool checkable) const
{
    if (item.itemID.isEmpty() || item.itemName.isEmpty())
        return false;
    const bool dark = theme == QLatin1String(kDarkTheme);
    button->setCheckable(checkable);
    MainLeftbarMore::styleButton(*button, item.itemID, dark);
    if (checkable || item.itemID == QLatin1String(kVelmorUpgrade)) {
        button->setText(item.itemName);
        button->setToolTip(QString());
    } else {
        button->setText(QString());
        button->setToolTip(UiUtils::plainToolTip(item.itemName));
        // The name the tip shows, kept for the reader and for the "more" menu's entry.
        button->setAccessibleName(item.itemName);
    }
    QString normal = item.normalIcon;
    QString checked = item.checkedIcon;
    if (normal.isEmpty()) {
        for (const PageOfItem& entry : kPages) {
            if (item.itemID == QLatin1String(entry.itemId)) {
                const QString stem = QLatin1String(entry.icon) + (dark ? QStringLiteral("_black") : QString());
                normal = picture(stem);
                checked = picture(stem + QStringLiteral("_check"));
            }
        }
        // Tool pictures are drawn dark too, or they would vanish on the light bar.
        for (const auto& entry : kToolIcons) {
            if (item.itemID == QLatin1String(entry.itemId))
                normal = picture(QLatin1String(entry.icon) + (dark ? QStringLiteral("_black") : QString()));
        }
        if (item.itemID == QLatin1String(kVelmorUpgrade))
            normal = picture(dark ? QStringLiteral("nav_def_dark") : QStringLiteral("nav_def_light"));
    }
    button->setNormalImage(normal);
    button->setCheckedImage(checked);
    button->setClickEventID(item.clickEventID);
    button->setUrl(item.url);
    button->setJumpType(item.jumpType);
    return true;
}

void MainLeftbarCenter::updateLeftbarItems(const QString& theme, const QVector<QLeftbarItem*>& navItems,
                                           const QVector<QLeftbarItem*>& toolItems)
{
    d->theme = theme;
    d->deliveredNav.clear();
    d->deliveredTools.clear();
    // Without navigation items the built-in lists are shown, whatever the tools are.
    if (!navItems.isEmpty()) {
        for (QLeftbarItem* item : navItems) {
            if (item)
                d->deliveredNav << *item;
        }
        for (QLeftbarItem* item : toolItems) {
            if (item)
                d->deliveredTools << *item;
        }
    }
    qDeleteAll(navItems);
    qDeleteAll(toolItems);
    d->rebuild();
}

void MainLeftbarCenter::Private::rebuild()
{
    QVector<QLeftbarItem*> nav;
    QVector<QLeftbarItem*> tools;
    if (!deliveredNav.isEmpty()) {
        QVector<QLeftbarItem*> defaults;
        defaultLists(nav, defaults);
        qDeleteAll(nav.begin() + 3, nav.end());
        nav.resize(3);
        qDeleteAll(defaults);
        for (const QLeftbarItem& item : deliveredNav)
            nav << new QLeftbarItem(item);
        for (const QLeftbarItem& item : deliveredTools)
            tools << new QLeftbarItem(item);
    } else {
        defaultLists(nav, tools);
    }
    MainLeftbarCenter* const self = q;
    // The bar's buttons hide while it is laid out again, and the keyboard on one of them
    // would fall through the rest to the title bar, each told to a reader: it is nowhere
    // meanwhile, and goes back to its item's button.
    QWidget* focused = QApplication::focusWidget();
    auto* focusedButton = qobject_cast<LeftbarButton*>(focused);
    const QString focusedItem = focusedButton && self->isAncestorOf(focusedButton) ? focusedButton->getItemID() : QString();
    const bool velmorFocused = focused && focused == velmorButton;
    if (!focusedItem.isEmpty() || velmorFocused)
        focused->clearFocus();
    // What the checked button opened, so that an unchanged page is kept rather than reopened.
    QString openedItem;
    QString openedUrl;
    int openedJumpType = -1;
    if (LeftbarButton* opened = buttonOf(checkedItem.isEmpty() ? QString(kReceptionItem) : checkedItem)) {
        if (opened->isChecked()) {
            openedItem = opened->getItemID();
            openedUrl = opened->getUrl();
            openedJumpType = opened->getJumpType();
        }
    }

    // The layout again from the pool: every button, the stretch after the navigation
    // group, the more button last.
    while (QLayoutItem* entry = layout->takeAt(0)) {
        if (QWidget* widget = entry->widget())
            widget->hide();
        if (entry != spacer)
            delete entry;
    }
    moreButton->hide();
    velmorEntry->hide();
    navButtons.clear();
    toolButtons.clear();
    while (buttons.size() < static_cast<size_t>(nav.size() + tools.size())) {
        auto* button = new LeftbarButton(self);
        button->hide();
        QObject::connect(button, &LeftbarButton::sigClicked, self, [this](LeftbarButton* b) { onButtonClicked(b); });
        buttons.push_back(button);
    }
    if (velmor->offered()) {
        layout->addWidget(velmorEntry, 0, Qt::AlignHCenter);
        velmorEntry->show();
        layout->addSpacing(DpiTool::scaleDefault(5));
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        LeftbarButton* button = buttons[i];
        button->clearData();
        buttonGroup->removeButton(button);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        if (i + 1 == static_cast<size_t>(nav.size()))
            layout->addItem(spacer);
    }
    layout->addWidget(moreButton, 0, Qt::AlignHCenter);

    size_t next = 0;
    for (QLeftbarItem* item : nav) {
        if (next >= buttons.size())
            break;
        LeftbarButton* button = buttons[next];
        if (!fill(button, *item, true))
            continue;
        ++next;
        button->show();
        button->setFixedSize(DpiTool::scaleDefault(QSize(50, 52)));
        navButtons.push_back(button);
        buttonGroup->addButton(button);
    }
    for (QLeftbarItem* item : tools) {
        if (next >= buttons.size())
            break;
        LeftbarButton* button = buttons[next];
        if (item->itemID == QLatin1String(kVelmorUpgrade)) {
            ++next;
            button->hide();
            continue;
        }
        if (!fill(button, *item, false))
            continue;
        ++next;
        button->show();
        button->setFixedSize(DpiTool::scaleDefault(QSize(22, 22)));
        toolButtons.push_back(button);
    }
    fit();

    if (!onPageWithoutButton) {
        LeftbarButton* checked = buttonOf(checkedItem.isEmpty() ? QString(kReceptionItem) : checkedItem);
        if (!checked || !checked->isCheckable()) {
            checkedItem.clear();
            checked = buttonOf(QString(kReceptionItem));
        }
        if (checked && checked->isCheckable()) {
            const bool samePage = checked->getItemID() == openedItem && checked->getUrl() == openedUrl
                                  && checked->getJumpType() == openedJumpType;
            // Checking announces the page; the page already open is only marked.
            const QSignalBlocker quiet(samePage ? checked : nullptr);
            checked->setChecked(true);
        }
    }
    for (auto it = unreadCounts.cbegin(); it != unreadCounts.cend(); ++it) {
        if (LeftbarButton* button = buttonOf(it.key()))
            applyBadge(button, it.value());
    }
    qDeleteAll(nav);
    qDeleteAll(tools);
    // The pool's buttons were made as the lists came, some after the window: Tab walks
    // them as they are laid out, top to bottom, where the bar is.
    QVector<QWidget*> stops;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget())
            stops << (widget == velmorEntry ? velmorButton : widget);
    UiUtils::setTabOrderAfter(q, stops);
    QWidget* again = velmorFocused ? static_cast<QWidget*>(velmorButton)
                                   : focusedItem.isEmpty() ? nullptr : buttonOf(focusedItem);
    // Its button gone: the button of the page shown, else the bar's first.
    if ((velmorFocused || !focusedItem.isEmpty()) && !(again && again->isVisible()))
        again = buttonGroup->checkedButton() ? static_cast<QWidget*>(buttonGroup->checkedButton())
                : navButtons.empty() ? nullptr : navButtons.front();
    if (again && again->isVisible())
        again->setFocus(Qt::OtherFocusReason);
}

void MainLeftbarCenter::updateLeftbarItem(const QString& theme, const QLeftbarItem& item)
{
    if (theme != d->theme)
        return;
    if (LeftbarButton* button = d->buttonOf(item.itemID))
        d->fill(button, item, button->isCheckable());
    for (QVector<QLeftbarItem>* list : {&d->deliveredNav, &d->deliveredTools}) {
        for (QLeftbarItem& delivered : *list) {
            if (delivered.itemID == item.itemID)
                delivered = item;
        }
    }
}

void MainLeftbarCenter::Private::fit()
{
    if (buttons.size() < 5)
        return;
    moreButton->hide();
    const int height = q->height();
    if (height < DpiTool::scaleDefault(100))
        return;
    int shown = 0;
    for (LeftbarButton* button : buttons) {
        if (!button->getItemID().isEmpty()) {
            button->show();
            ++shown;
        }
    }
    int navCount = 0;
    for (LeftbarButton* button : navButtons) {
        if (!button->getItemID().isEmpty()) {
            button->show();
            ++navCount;
        }
    }
    int toolCount = 0;
    for (LeftbarButton* button : toolButtons) {
        if (!button->getItemID().isEmpty()) {
            button->show();
            ++toolCount;
        }
    }
    const int navHeight = navButtons.empty() ? 0 : navButtons.front()->height();
    const int toolHeight = toolButtons.empty() ? 0 : toolButtons.front()->height();
    int needed = navCount * navHeight + toolCount * toolHeight + (shown - 1) * spacing;
    // The assistant's entry above the buttons, with its gap and the layout's spacing.
    if (!velmorEntry->isHidden())
        needed += velmorEntry->height() + 2 * spacing;
    if (height >= needed)
        return;
    // Once anything is hidden the more button takes a place of its own below the tools.
    int excess = needed + spacing + moreButton->height() - height;
    int hiddenTools = 0;
    while (excess > 0 && hiddenTools < toolCount) {
        ++hiddenTools;
        excess -= spacing + toolHeight;
    }
    for (int i = 0; i < hiddenTools; ++i)
        toolButtons[toolButtons.size() - 1 - i]->hide();
    int hiddenNav = 0;
    while (excess > 0 && hiddenNav < navCount) {
        ++hiddenNav;
        excess -= spacing + navHeight;
    }
    for (int i = 0; i < hiddenNav; ++i)
        navButtons[navButtons.size() - 1 - i]->hide();
    moreButton->setVisible(hiddenTools + hiddenNav > 0);
}

void MainLeftbarCenter::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    d->fit();
}

LeftbarButton* MainLeftbarCenter::Private::buttonOf(const QString& itemId) const
{
    if (itemId.isEmpty())
        return nullptr;
    for (LeftbarButton* button : buttons) {
        if (button->getItemID() == itemId)
            return button;
    }
    return nullptr;
}

void MainLeftbarCenter::Private::applyBadge(LeftbarButton* button, int count) const
{
    const QString id = button->getItemID();
    const bool counted = id == QLatin1String(kReceptionItem) || id == QLatin1String("LeftbarChat") ||
                         id == QLatin1String("LeftbarContacts");
    button->setUnreadStyle(counted ? 1 : 2);
    button->setUnreadCount(count);
}

void MainLeftbarCenter::setUnreadCount(const QString& itemId, int count)
{
    if (!d->unreadCounts.contains(itemId)) {
        if (count > 0)
            d->unreadCounts.insert(itemId, count);
    } else if (count != 0) {
        d->unreadCounts[itemId] = count;
    } else {
        d->unreadCounts.remove(itemId);
    }
    if (LeftbarButton* button = d->buttonOf(itemId))
        d->applyBadge(button, count);
}

void MainLeftbarCenter::Private::onButtonClicked(LeftbarButton* button)
{
    if (button->isChecked()) {
        checkedItem = button->getItemID();
        onPageWithoutButton = false;
    }
    onItemClicked(button->getItemID(), button->getJumpType(), button->getUrl(), button->getClickEventID());
}

void MainLeftbarCenter::Private::onItemClicked(const QString& itemId, int jumpType, const QString& url,
                                               const QString& eventId)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (itemId == QLatin1String(kVelmorUpgrade)) {
        velmor->click(q->parentWidget());
    } else if (jumpType == 1 || jumpType == 2) {
        if (itemId == QLatin1String("LeftbarDownloadManager")) {
            AttachmentDownloader::showDownloader(4);
        } else if (itemId == QLatin1String("LeftbarParvuStation")) {
            if (ParvuChannelManager* host = ParvuChannelManager::sharedInstance())
                host->activePlatform();
        } else if (SignalCenter* hub = SignalCenter::instance()) {
            emit hub->sigLeftbarOpen(pageOf(itemId), itemId, url);
        }
    } else if (jumpType == 3) {
        if (VORQBrowser* browser = VORQBrowser::Instance())
            browser->OpenOutSideUrl(url, true);
        if (itemId == QLatin1String("LeftbarNewFeatures") && core) {
            if (std::shared_ptr<WaiterService> waiter = core->waiterService())
                waiter->changeNewFeaturesState(2);
        }
    }
    if (!eventId.isEmpty())
        VORQCore::cvPoint(eventId.toStdString(), std::string(), std::string());
}

void MainLeftbarCenter::Private::onSelectLeftbar(const QString& itemId, const QString& url)
{
    if (LeftbarButton* button = buttonOf(itemId)) {
        if (button->isCheckable())
            button->setChecked(true);
        else
            onButtonClicked(button);
        return;
    }
    if (!url.isEmpty()) {
        if (VORQBrowser* browser = VORQBrowser::Instance())
            browser->OpenOutSideUrl(url, true);
    }
}

void MainLeftbarCenter::changePanelWidget(const QString& name)
{
    for (const PageOfItem& entry : kPages) {
        if (name == QLatin1String(entry.page)) {
            if (LeftbarButton* button = d->buttonOf(QLatin1String(entry.itemId)))
                button->setChecked(true);
            return;
        }
    }
    LOG_DEBUG("unknow panel name");
}

void MainLeftbarCenter::slotNoNavWidgetChecked()
{
    if (!d->onPageWithoutButton)
        d->itemBeforePage = d->checkedItem;
    d->onPageWithoutButton = true;
    QAbstractButton* checked = d->buttonGroup->checkedButton();
    if (!checked)
        return;
    d->buttonGroup->setExclusive(false);
    // Unchecking announces nothing: the button reports only when it becomes checked.
    checked->setChecked(false);
    d->buttonGroup->setExclusive(true);
    d->checkedItem.clear();
}

void MainLeftbarCenter::slotLeavePageWithoutButton()
{
    if (!d->onPageWithoutButton)
        return;
    LeftbarButton* button = d->buttonOf(d->itemBeforePage);
    if (!button || !button->isCheckable())
        button = d->buttonOf(QString(kReceptionItem));
    if (button && button->isCheckable())
        button->setChecked(true);
}

void MainLeftbarCenter::changeSupportCenter(int realType)
{
    d->realType = realType;
    if (!withoutSupportCenter(realType))
        return;
    const QString id = QStringLiteral("LeftbarZorvanWaiter");
    bool removed = false;
    for (auto it = d->toolButtons.begin(); it != d->toolButtons.end(); ++it) {
        if ((*it)->getItemID() == id) {
            (*it)->clearData();
            d->toolButtons.erase(it);
            removed = true;
            break;
        }
    }
    if (!removed) {
        for (auto it = d->navButtons.begin(); it != d->navButtons.end(); ++it) {
            if ((*it)->getItemID() == id) {
                d->navButtons.erase(it);
                removed = true;
                break;
            }
        }
    }
    if (removed)
        d->fit();
}

void MainLeftbarCenter::onUserStatusChanged(int state)
{
    d->velmor->onUserStatusChanged(state);
}

void MainLeftbarCenter::setVenderIdReader(std::function<std::string()> reader)
{
    d->velmor->setVenderIdReader(std::move(reader));
}

QPoint MainLeftbarCenter::popupPoint(int height) const
{
    return mapToGlobal(QPoint(width() + DpiTool::scaleDefault(2),
                              this->height() - DpiTool::scaleDefault(height) - DpiTool::scaleDefault(8)));
}

void MainLeftbarCenter::Private::showMoreMenu()
{
    QPointer<MainLeftbarMore> menu = new MainLeftbarMore(q->parentWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu, &MainLeftbarMore::sigClicked, q,
                     [this](const QString& itemId, int jumpType, const QString& url, const QString& eventId) {
                         onItemClicked(itemId, jumpType, url, eventId);
                     });
    auto collect = [](const std::vector<LeftbarButton*>& group) {
        QVector<QLeftbarItem*> items;
        for (LeftbarButton* button : group) {
            if (button->getItemID().isEmpty() || button->isVisible())
                continue;
            auto* item = new QLeftbarItem;
            item->itemID = button->getItemID();
            item->itemName = button->text().isEmpty() ? button->accessibleName() : button->text();
            item->jumpType = button->getJumpType();
            item->url = button->getUrl();
            item->normalIcon = button->normalImagePath();
            item->clickEventID = button->getClickEventID();
            items << item;
        }
        return items;
    };
    const QVector<QLeftbarItem*> nav = collect(navButtons);
    const QVector<QLeftbarItem*> tools = collect(toolButtons);
    menu->setItems(theme, nav, tools);
    qDeleteAll(nav);
    qDeleteAll(tools);
    const QPoint at(moreButton->x() + q->width() - moreButton->width(),
                    moreButton->y() + 2 * moreButton->height() - menu->height());
    menu->move(q->mapToGlobal(at));
    menu->show();
}

} // namespace vorq
