#include "ReceptionSessionPanel.h"

#include "ConsultedWidget.h"
#include "ConsultingWidget.h"
#include "GroupSessionList.h"
#include "ReceptionSessionTitle.h"
#include "ReceptionSessionTop.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui_base/BroadcastWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/json.h>

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorq {

namespace {

const QString kConsulting = QStringLiteral("Consulting");
const QString kConsulted = QStringLiteral("Consulted");
const QString kGroupChat = QStringLiteral("GroupChat");

} // namespace

struct ReceptionSessionPanel::Private
{
    QVBoxLayout* layout = nullptr;
    ReceptionSessionTitle* title = nullptr;
    InfoTipWidget* banner = nullptr;
    ReceptionSessionTop* top = nullptr;
    ConsultingExpandStates consultingState;
    QStringList consultedState;
    QStackedWidget* pages = nullptr;
    ConsultingWidget* consulting = nullptr;
    ConsultedWidget* consulted = nullptr;
    GroupSessionList* group = nullptr;
    QWidget* current = nullptr;
    BroadcastWidget* broadcast = nullptr;
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    QSessionSwitchObserver* switchObserver = nullptr;
    int lastBatchState = 0;
};

ReceptionSessionPanel::ReceptionSessionPanel(QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
    init();
}

ReceptionSessionPanel::~ReceptionSessionPanel()
{
    d->alive.reset();
    removeObservers();
}

void ReceptionSessionPanel::init()
{
    if (d->layout)
        return;
    LOG_INFO("vorq::ReceptionSessionPanel::init enter");
    initUi();
    initForDpi();
    initConnectSignals();
    LOG_INFO("vorq::ReceptionSessionPanel::init leave");
}

void ReceptionSessionPanel::initUi()
{
    if (d->layout)
        return;
    d->layout = new QVBoxLayout(this);
    d->layout->setSpacing(0);
    d->layout->setContentsMargins(0, 0, 0, 0);

    d->title = new ReceptionSessionTitle(this);
    d->title->setFixedHeight(DpiTool::scaleDefault(60));
    d->layout->addWidget(d->title);
    d->title->init();

    d->banner = new InfoTipWidget(this);
    d->banner->needDisplay(false);
    d->banner->setIconVisible(false);
    // A server's message of any length keeps the column's width: the banner takes the
    // width it is given.
    d->banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    d->banner->hide();
    d->layout->addWidget(d->banner);

    d->top = new ReceptionSessionTop(this);
    d->layout->addWidget(d->top);

    d->pages = new QStackedWidget(this);
    d->layout->addWidget(d->pages);

    d->broadcast = new BroadcastWidget(this);
    d->broadcast->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    d->layout->addWidget(d->broadcast, 0, Qt::AlignBottom);
    d->broadcast->hide();

    d->consulting = new ConsultingWidget(this);
    d->pages->addWidget(d->consulting);
    d->consulting->init();
    d->consulting->setObjectName(kConsulting);
    d->current = d->consulting;

    addObserbers();
    getBroadcastResources();
}

void ReceptionSessionPanel::initForDpi()
{
    d->banner->setFixedHeight(DpiTool::scaleDefault(28));
    d->banner->setFont(UiUtils::getDefaultFont(12, 50));
    d->top->setFixedHeight(DpiTool::scaleDefault(40));
}

void ReceptionSessionPanel::adjustForDpi()
{
    initForDpi();
}

void ReceptionSessionPanel::initConnectSignals()
{
    connect(d->top, &ReceptionSessionTop::sigCurWidgetChanged, this, &ReceptionSessionPanel::slotSwitchWidget);
    connect(d->banner, &InfoTipWidget::linkActivated, this, &ReceptionSessionPanel::slotOpenOutSideUrl);
    connect(d->broadcast, &BroadcastWidget::sigOpenBroadcastUrl, this, &ReceptionSessionPanel::slotOpenOutSideUrl);
}

void ReceptionSessionPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

void ReceptionSessionPanel::addObserbers()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    removeObservers();
    std::weak_ptr<WeakFlag> alive = d->alive;
    if (const std::shared_ptr<SessionService> sessions = core->sessionService()) {
        d->switchObserver = new QSessionSwitchObserver;
        d->switchObserver->panelSwitched = [alive, this](int type, const QSessionInfo&) {
            if (alive.lock())
                changePanelWidget(type);
        };
        sessions->addSwitchObserver(d->switchObserver);
    }
    if (const std::shared_ptr<WaiterService> waiter = core->waiterService()) {
        waiter->addReceptionBannerObserver(
            [alive, this](int type, int isDisplay, const std::string& msg, const std::string& url) {
                if (alive.lock())
                    showReceptionBanner(type, isDisplay, msg, url);
            });
        waiter->addBatchSetStarredObserver([alive, this](int state, int result) {
            if (alive.lock())
                batchSetStarredChanged(state, result);
        });
    }
}

void ReceptionSessionPanel::removeObservers()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    if (d->switchObserver) {
        if (const std::shared_ptr<SessionService> sessions = core->sessionService())
            sessions->remvoeSwitchObserver(d->switchObserver);
        d->switchObserver = nullptr;
    }
    if (const std::shared_ptr<WaiterService> waiter = core->waiterService())
        waiter->removeReceptionBannerObserver();
}

void ReceptionSessionPanel::slotSwitchWidget(QString strWidgetName)
{
    if (d->current) {
        const QString leaving = d->current->objectName();
        if (leaving == kConsulting && d->consulting) {
            d->consultingState = d->consulting->expandStates();
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_Current");
        } else if (leaving == kConsulted && d->consulted) {
            d->consultedState = d->consulted->getExpandState();
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_History");
        } else if (leaving == kGroupChat) {
            VORQCore::clickBuryingPoint("Tallo_SessionLIst_Group");
        }
        d->consulting = nullptr;
        d->consulted = nullptr;
        d->group = nullptr;
        d->pages->removeWidget(d->current);
        d->current->deleteLater();
        d->current = nullptr;
    }
    if (strWidgetName == kConsulting) {
        d->consulting = new ConsultingWidget(this);
        d->pages->addWidget(d->consulting);
        d->consulting->init();
        d->consulting->expandStates(d->consultingState);
        d->current = d->consulting;
    } else if (strWidgetName == kConsulted) {
        d->consulted = new ConsultedWidget(this);
        d->pages->addWidget(d->consulted);
        d->consulted->init();
        d->consulted->setExpandState(d->consultedState);
        d->consulted->batchSetStarredChanged(d->lastBatchState);
        d->current = d->consulted;
    } else if (strWidgetName == kGroupChat) {
        d->group = new GroupSessionList(this);
        d->pages->addWidget(d->group);
        d->group->init();
        d->current = d->group;
    }
    if (d->current) {
        d->current->setObjectName(strWidgetName);
        // Made after the window: its stops come after the page switches, where it lies.
        UiUtils::setTabOrderOfLateHolder(d->top, d->current);
        d->pages->setCurrentWidget(d->current);
    }
}

void ReceptionSessionPanel::changePanelWidget(int type)
{
    switch (type) {
    case 1:
    case 2:
        d->top->changeCurNavWidget(kConsulting);
        if (d->consulting)
            d->consulting->selectCurrentSession(type, true);
        break;
    case 4:
        d->top->changeCurNavWidget(kGroupChat);
        if (d->group)
            d->group->switchCurSession();
        break;
    case 7:
    case 8: {
        d->top->changeCurNavWidget(kConsulted);
        // The page's title click toggles: a group already open for an earlier request stays open.
        const ConsultedWidget::Group group = type == 7 ? ConsultedWidget::NoOrder : ConsultedWidget::NoPay;
        if (!d->consulted || d->consulted->title(group)->getExpandState())
            break;
        if (type == 7)
            d->consulted->setNoOrderExpandState();
        else
            d->consulted->setNoPayExpandState();
        break;
    }
    default:
        break;
    }
}

void ReceptionSessionPanel::slotOpenOutSideUrl(QString url)
{
    // The outside opener takes web addresses only; any other scheme is dropped there.
    VORQBrowser::Instance()->OpenOutSideUrl(url, true);
    VORQCore::clickBuryingPoint("Tallo_SessionList_Notice");
}

void ReceptionSessionPanel::showReceptionBanner(int type, int isDisplay, std::string msg, std::string url)
{
    if (!d->banner)
        return;
    const QString message = QString::fromStdString(msg);
    QString colour = QStringLiteral("yellow");
    QString linkText;
    bool icon = true;
    if (type == 3) {
        colour = QStringLiteral("blue");
        linkText = tr("Start Now");
        icon = false;
    }
    d->banner->setIconVisible(icon);
    d->banner->setInfo(message, colour);
    d->banner->setLinkUrl(QString::fromStdString(url), linkText);
    d->banner->needDisplay(isDisplay == 1 && !message.isEmpty());
    showTips();
}

void ReceptionSessionPanel::showTips()
{
    d->banner->hide();
    if (d->banner->needDisplay())
        d->banner->show();
}

void ReceptionSessionPanel::getBroadcastResources()
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    const std::string resourceType = ParvuChannelManager::inUse() ? "1" : "3";
    std::weak_ptr<WeakFlag> alive = d->alive;
    waiter->queryResourcesConfigData(resourceType, [alive, this](int code, std::string data) {
        if (alive.lock() && code == 1)
            showBroadcastInfo(data);
    });
}

void ReceptionSessionPanel::showBroadcastInfo(std::string data)
{
    Json::Value root;
    if (!JSONUtils::parseJSON(data, root) || !root.isArray()) {
        LOG_WARN("reception announcements are no list, " << data.size() << " bytes");
        return;
    }
    QVector<BroadcastInfo> infos;
    for (const Json::Value& element : root) {
        if (!element.isObject())
            continue;
        BroadcastInfo info;
        info.url = QString::fromStdString(JSONUtils::optString("jumpUrl", element));
        info.text = QString::fromStdString(JSONUtils::optString("showTxt", element));
        infos.append(info);
    }
    if (infos.isEmpty())
        return;
    d->broadcast->show();
    d->broadcast->setBroadcastInfo(infos);
}

void ReceptionSessionPanel::batchSetStarredChanged(int batchState, int result)
{
    if (batchState != d->lastBatchState) {
        d->lastBatchState = batchState;
        if (d->consulted && d->current == d->consulted && d->consulted->objectName() == kConsulted)
            d->consulted->batchSetStarredChanged(batchState);
    }
    if (batchState != 0)
        return;
    switch (result) {
    case 1:
        Toast::show(0, tr("Mark cleared successfully"), this, false, 2000);
        break;
    case 2:
        Toast::show(2, tr("Failed to clear part of the mark, please try again"), this, false, 2000);
        break;
    case 3:
        Toast::show(2, tr("Mark cleaning failed, please try again"), this, false, 2000);
        break;
    default:
        break;
    }
}

ReceptionSessionTitle* ReceptionSessionPanel::sessionTitle() const { return d->title; }
ReceptionSessionTop* ReceptionSessionPanel::sessionTop() const { return d->top; }
InfoTipWidget* ReceptionSessionPanel::receptionBanner() const { return d->banner; }
BroadcastWidget* ReceptionSessionPanel::broadcastBar() const { return d->broadcast; }
ConsultingWidget* ReceptionSessionPanel::consultingPage() const { return d->consulting; }
ConsultedWidget* ReceptionSessionPanel::consultedPage() const { return d->consulted; }
GroupSessionList* ReceptionSessionPanel::groupPage() const { return d->group; }
QWidget* ReceptionSessionPanel::currentPage() const { return d->current; }

} // namespace vorq
