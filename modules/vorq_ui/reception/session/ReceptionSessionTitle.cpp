/*
 * Builds and drives a title strip with the agent's avatar, account name, shop status badge,
 * presence chooser, robot switch, and encouragement and message buttons. init() builds the widgets
 * once, sizes them, then connects clicks and service observers; from there each observer callback
 * pushes its news into one widget, and each click opens a dialog or popup or asks a service for a
 * change. What later clicks need, such as the avatar path or the shop's status text, is kept in
 * Private by the callbacks. The callbacks hold a weak reference to a flag owned by the title and
 * do nothing once the destructor has reset it. The encouragement animation and the unread dot lie
 * outside the layouts and are placed by hand.
 */
#include "ReceptionSessionTitle.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui/title/RobotSwitchWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui/webPage/MsgCenterDialog.h"
#include "vorq_ui/webPage/VobDialog.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMovie>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Presence codes, used both in the requests sent to the login service and in the states it reports
// back.
constexpr int kOnline = 1;
constexpr int kSuspended = 3;
constexpr int kOffline = 6;
// An answer code of switchPresence(), not a presence: it is compared with the callback's code and
// never requested.
constexpr int kHeldOffline = -48;

// One row per shop status that gets a visible badge; a status without a row hides the button.
struct MallBadge
{
    int status;
    // Marked for translation here and translated by tr() at each use, so a language change needs
    // no new table. The context in the macro has to match the class name or the lookup finds
    // nothing.
    const char* text;
    // Value of the button's "state" property. slotShowMallStatusTips() also compares it with
    // "WaiterViolate", so renaming it means changing both places.
    const char* state;
    // Width before DPI scaling; the height is 18 in every case.
    int width;
};

const MallBadge kMallBadges[] = {
    {0, QT_TRANSLATE_NOOP("vorq::ReceptionSessionTitle", "Deactivated"), "Stop", 70},
    {2, QT_TRANSLATE_NOOP("vorq::ReceptionSessionTitle", "Suspending"), "WaitStop", 70},
    {3, QT_TRANSLATE_NOOP("vorq::ReceptionSessionTitle", "Rule violation"), "WaiterViolate", 90},
};

// Returns a pointer into the static table, which the caller must not free, or null for a status
// without a badge. Status 2 gives the "Suspending" row; status 1 and the initial -1 give null.
const MallBadge* mallBadgeOf(int status)
{
    for (const MallBadge& badge : kMallBadges) {
        if (badge.status == status)
            return &badge;
    }
    return nullptr;
}

} // namespace

// The widget pointers are null until initUi() has run, so methods that use them unchecked need
// init() first. Qt's parent ownership deletes the widgets, not this struct.
struct ReceptionSessionTitle::Private
{
    // The only strong reference. Callbacks keep a weak_ptr to it, and a failed lock() tells them
    // that the title is being or has been destroyed.
    std::shared_ptr<WeakFlag> alive = std::make_shared<WeakFlag>();
    // Doubles as the mark that init() has run.
    BaseWidget* background = nullptr;
    // The style state applied last, empty before the first one, so that the first call of
    // changeBackgroundStyle() always takes effect.
    QString backgroundState;
    UserHeadWidget* avatar = nullptr;
    PushButton* mallStatus = nullptr;
    Label* account = nullptr;
    PushButton* badge = nullptr;
    StateSwitchWidget* presence = nullptr;
    // Guarded pointer: it turns null by itself if the popup is deleted, so presencePopup() never
    // hands out a dangling one.
    QPointer<UserStateSwitchWidget> popup;
    RobotSwitchWidget* robot = nullptr;
    PushButton* encourage = nullptr;
    QMovie* encourageMovie = nullptr;
    QString badgeIconPath; // the badge icon asked for last
    Label* encourageLabel = nullptr;
    PushButton* msgBox = nullptr;
    InfoAlertDot* dot = nullptr;
    // Carries the popup's expanded sub-state list from one popup to the next, since each opening
    // creates a new widget.
    bool subStateExpanded = false;
    QString appId;
    // First choice in refreshParvuAvatar(); when it is empty, the shop's avatar is used instead.
    QString channelAvatarUrl;
    QString avatarPath;
    // The agent's encouragement count as the user record stores it.
    quint16 encourageCount = 0;
    QLoginObserver* loginObserver = nullptr;
    // Starts at a value that no badge row has, so initForDpi() falls back to the default width.
    int mallStatusValue = -1;
    QString mallStatusText;
};

ReceptionSessionTitle::ReceptionSessionTitle(QWidget* parent)
    : BaseWidget(parent)
    , d(std::make_unique<Private>())
{
}

ReceptionSessionTitle::~ReceptionSessionTitle()
{
    // Goes first, so that a callback arriving during the rest of the teardown already fails its
    // lock(). Apart from the unread observer, which is removed below, the flag is what keeps
    // registered callbacks from touching the destroyed title.
    d->alive.reset();
    if (const std::shared_ptr<NoticeService> notices = fromCore<&VORQCore::noticeService>())
        notices->removeUnreadObserver();
}

void ReceptionSessionTitle::init()
{
    // A second call would add a second layout and register every observer twice.
    if (d->background)
        return;
    LOG_INFO("vorq::ReceptionSessionTitle::init enter");
    const u64 start = TimeCorrector::tickCount();
    // The order matters: sizing, tooltips and connections all dereference widgets made by
    // initUi(). Observers come last, so that their callbacks find finished widgets.
    initUi();
    initForDpi();
    adjustForLanguage();
    initConnectSignals();
    initObservers();
    LOG_INFO("vorq::ReceptionSessionTitle::init leave");
    const u64 end = TimeCorrector::tickCount();
    if (const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>())
        points->sendConsumeTooLongFunction(start, end, 1500, "ReceptionSessionTitle::init");
}

void ReceptionSessionTitle::initUi()
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setObjectName(QStringLiteral("ReceptionSessionTitle"));
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    d->background = new BaseWidget(this);
    d->background->setObjectName(QStringLiteral("BackgroundWidget"));
    // Makes Qt paint the style sheet background on this plain widget; the look chosen by
    // changeBackgroundStyle() depends on that.
    d->background->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(d->background);

    auto* strip = new QHBoxLayout(d->background);
    strip->setSpacing(0);
    d->avatar = new UserHeadWidget(d->background);
    d->avatar->init();
    d->avatar->showStatus(false);
    d->avatar->setHeadSize(32, 42);
    d->avatar->setCursor(Qt::PointingHandCursor);
    strip->addWidget(d->avatar);

    auto* rows = new QVBoxLayout;
    // initForDpi() finds this layout by its name to rescale its margins; without the name they
    // would silently stay unset.
    rows->setObjectName(QStringLiteral("TitleRows"));
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    for (QHBoxLayout* row : {first, second})
        row->setContentsMargins(0, 0, 0, 0);

    d->mallStatus = new PushButton(d->background);
    d->mallStatus->setObjectName(QStringLiteral("MallStatus"));
    d->mallStatus->setFont(UiUtils::getDefaultFont(12, 50));
    d->mallStatus->hide();
    connect(d->mallStatus, &QPushButton::clicked, this, &ReceptionSessionTitle::slotShowMallStatusTips);
    d->account = new Label(d->background);
    d->account->setObjectName(QStringLiteral("UserPin"));
    // Clicks on the account name pass through to the widget beneath it.
    d->account->setAttribute(Qt::WA_TransparentForMouseEvents);
    d->account->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The pin is shown literally, even if it contains characters that look like markup.
    d->account->setTextFormat(Qt::PlainText);
    d->badge = new PushButton(d->background);
    d->badge->setObjectName(QStringLiteral("BadgeBtn"));
    d->badge->hide();
    connect(d->badge, &QPushButton::clicked, this, &ReceptionSessionTitle::slotShowBadge);
    first->addWidget(d->mallStatus);
    first->addWidget(d->account);
    first->addWidget(d->badge);
    first->addStretch();

    d->presence = new StateSwitchWidget(true, d->background);
    auto* line = new QFrame(d->background);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color:#D9D9D9;"));
    line->setContentsMargins(0, 5, 0, 5);
    d->robot = new RobotSwitchWidget(0, d->background);
    d->encourage = new PushButton(d->background);
    d->encourage->setObjectName(QStringLiteral("TagCntBtn"));
    d->msgBox = new PushButton(d->background);
    d->msgBox->setObjectName(QStringLiteral("MsgBoxBtn"));
    // The dot is in no layout, so it has to be moved along whenever the message button moves.
    connect(d->msgBox, &PushButton::sigMove, this, &ReceptionSessionTitle::moveNoticeUnreadCount);
    second->addWidget(d->presence);
    second->addWidget(line);
    second->addWidget(d->robot);
    second->addWidget(d->encourage, 0, Qt::AlignVCenter);
    second->addWidget(d->msgBox, 0, Qt::AlignVCenter);
    second->addStretch();

    rows->addLayout(first);
    rows->addLayout(second);
    strip->addLayout(rows);

    // Children of the title itself and in no layout, so that they can overlap the strip. Their
    // positions come from move(), in the title's coordinates.
    d->encourageLabel = new Label(this);
    d->encourageLabel->setObjectName(QStringLiteral("EncourageGif"));
    d->encourageMovie = new QMovie(QStringLiteral(":/gif/encourage.gif"), QByteArray(), this);
    d->encourageLabel->setMovie(d->encourageMovie);
    d->encourageLabel->setScaledContents(true);
    d->encourageLabel->hide();
    d->dot = new InfoAlertDot(this);
    d->dot->raise();
    d->dot->hide();
    d->encourage->show();

    // Registered only after all widgets exist, because updateUserPin() writes to the label and the
    // avatar without checking them.
    std::weak_ptr<WeakFlag> alive = d->alive;
    if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>()) {
        users->addCurrentUserListener([alive, this](const QUserInfo& user, const QString& avatarUrl) {
            if (alive.lock())
                updateUserPin(user, avatarUrl);
        });
    }
    if (const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>()) {
        waiter->addVenderAvatarObserver([alive, this](const std::string& url, const std::string& path) {
            if (!alive.lock())
                return;
            AvatarImageCache::shareCache()->venderAvatar(url, path);
            // The shop's avatar is the second choice for the host's picture, so a new one may
            // change what the host has to show.
            refreshParvuAvatar();
        });
    }
    d->robot->scheduleTrustedDefault();
}

void ReceptionSessionTitle::initForDpi()
{
    // Relies on initUi() having given the background a QHBoxLayout; another layout type there
    // would make this cast invalid.
    auto* strip = static_cast<QHBoxLayout*>(d->background->layout());
    strip->setContentsMargins(DpiTool::scaleDefault(4), DpiTool::scaleDefault(6), DpiTool::scaleDefault(12),
                              DpiTool::scaleDefault(6));
    if (auto* rows = strip->findChild<QVBoxLayout*>(QStringLiteral("TitleRows"))) {
        rows->setContentsMargins(DpiTool::scaleDefault(4), DpiTool::scaleDefault(2), 0, DpiTool::scaleDefault(2));
        rows->setSpacing(DpiTool::scaleDefault(4));
        for (int i = 0; i < rows->count(); ++i)
            if (QLayout* row = rows->itemAt(i)->layout())
                row->setSpacing(DpiTool::scaleDefault(5));
    }
    QFont font = UiUtils::getDefaultFont(14, 50);
    font.setWeight(57);
    d->account->setFont(font);
    d->account->setFixedHeight(DpiTool::scaleDefault(20));
    // The width follows the status now shown, so a DPI change keeps a rule violation badge (status
    // 3) at 90 units instead of shrinking it to 70.
    int mallWidth = 70;
    for (const MallBadge& badge : kMallBadges)
        if (badge.status == d->mallStatusValue)
            mallWidth = badge.width;
    d->mallStatus->setFixedSize(DpiTool::scaleDefault(QSize(mallWidth, 18)));
    d->badge->setIconSize(DpiTool::scaleDefault(QSize(20, 20)));
    d->presence->setFixedSize(DpiTool::scaleDefault(QSize(65, 16)));
    d->robot->setFixedSize(DpiTool::scaleDefault(QSize(100, 18)));
    d->encourage->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    d->msgBox->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    d->encourageMovie->setScaledSize(DpiTool::scaleDefault(QSize(26, 30)));
    d->encourageLabel->setFixedSize(DpiTool::scaleDefault(QSize(26, 30)));
    d->dot->setFixedSize(DpiTool::scaleDefault(QSize(6, 6)));
}

void ReceptionSessionTitle::adjustForDpi()
{
    initForDpi();
    // The dot's offset is scaled too, so it must be placed again after the sizes change.
    moveNoticeUnreadCount();
}

void ReceptionSessionTitle::adjustForLanguage()
{
    d->encourage->setToolTip(tr("Click to see how many times customers have encouraged you"));
    d->msgBox->setToolTip(tr("message manager"));
}

void ReceptionSessionTitle::changeEvent(QEvent* event)
{
    BaseWidget::changeEvent(event);
    // A language change can arrive before init() has built the buttons; adjustForLanguage() would
    // then dereference null.
    if (event->type() == QEvent::LanguageChange && d->encourage)
        adjustForLanguage();
}

void ReceptionSessionTitle::initConnectSignals()
{
    connect(d->presence, &StateSwitchWidget::clicked, this, &ReceptionSessionTitle::slotExpandStateSwitchWidget);
    connect(d->avatar, &UserHeadWidget::sigHeadClicked, this, &ReceptionSessionTitle::slotModifyPersonalData);
    connect(d->encourage, &QPushButton::clicked, this, &ReceptionSessionTitle::slotTagCnt);
    connect(d->msgBox, &QPushButton::clicked, this, &ReceptionSessionTitle::slotOpenMsgBox);
    if (AppSetting* settings = AppSetting::instance()) {
        connect(settings, &AppSetting::sigOpenMsgBox, this, &ReceptionSessionTitle::slotModifyMsgBoxHotKey);
        connect(settings, &AppSetting::sigModifyPersonal, this, &ReceptionSessionTitle::slotModifyPersonalData);
    }
    SignalCenter* hub = SignalCenter::instance();
    // Signal to signal: the robot switch's news goes straight to the hub without passing through a
    // slot here.
    connect(d->robot, &RobotSwitchWidget::sigGlobalRobotStatus, hub, &SignalCenter::sigGlobalRobotStatus);
    connect(d->robot, &RobotSwitchWidget::sigOffline, hub, &SignalCenter::sigOffline);
}

void ReceptionSessionTitle::initObservers()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    std::weak_ptr<WeakFlag> alive = d->alive;
    if (const std::shared_ptr<LoginService> login = core->loginService()) {
        d->loginObserver = new QLoginObserver;
        d->loginObserver->onLoginStateChanged = [alive, this](std::string pin, int state, int presence, std::string) {
            if (alive.lock())
                loginStateChanged(QString::fromStdString(pin), state, presence);
        };
        d->loginObserver->onPresenceChanged = [alive, this](int presence, int mobile) {
            if (alive.lock())
                mobileStateChanged(presence, mobile);
        };
        login->addLoginObserver(d->loginObserver);
    }
    if (const std::shared_ptr<WaiterService> waiter = core->waiterService()) {
        waiter->addEncourageObserver([alive, this](int count) {
            if (alive.lock())
                showEncourageGifLabel(count);
        });
        waiter->addMallStatusObserver([alive, this](int status, const std::string& text) {
            if (alive.lock())
                changeMallStatus(status, QString::fromStdString(text));
        });
        waiter->addBadgeInfoObserver(
            [alive, this](const std::string& tip, const std::string& icon, const std::string& badge) {
                if (alive.lock())
                    updateBadgeInfo(QString::fromStdString(tip), QString::fromStdString(icon),
                                    QString::fromStdString(badge));
            });
    }
    if (const std::shared_ptr<NoticeService> notices = core->noticeService()) {
        notices->addUnreadObserver([alive, this](int count) {
            if (alive.lock())
                ShowNoticeUnreadCount(count);
        });
    }
    // Gives the background its first "state" value, so the "normal" style applies from the start.
    changeBackgroundStyle(false, 0);
}

void ReceptionSessionTitle::changeBackgroundStyle(bool radius, int count)
{
    // Both conditions are needed: a true radius with a count of 0 still gives "normal". Setting
    // the property alone does not restyle the widget, hence updateStyle(); an unchanged state
    // skips that work.
    const QString state = radius && count > 0 ? QStringLiteral("radius") : QStringLiteral("normal");
    if (state == d->backgroundState)
        return;
    d->backgroundState = state;
    d->background->setProperty("state", state);
    UiUtils::updateStyle(d->background);
}

// Other presence values leave the chooser as it was, but the avatar's gray is set on every call:
// only offline turns it on, and anything else clears it.
void ReceptionSessionTitle::loginStateChanged(const QString&, int, int presence)
{
    // Stored too: a new chooser ticks it.
    if (presence == kOnline || presence == kSuspended || presence == kOffline)
        d->presence->changeState(presence);
    d->avatar->setGray(presence == kOffline);
}

void ReceptionSessionTitle::mobileStateChanged(int flag, int presence)
{
    if (!d->avatar)
        return;
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const bool gray = core && core->offlineSyncGray();
    QString text;
    if (presence == kOnline)
        text = tr("Mobile online");
    else if (presence == kSuspended)
        text = tr("Mobile end suspended");
    else if (presence == kOffline)
        text = tr("Mobile offline");
    // The tooltip text follows the presence in either case, but the code is passed on only when
    // offlineSyncGray() is set. Presence 3 gives "Mobile end suspended" with code 3, or with code
    // 0 when the setting is off.
    d->avatar->showMobileStatus(flag, gray ? presence : 0, text);
}

void ReceptionSessionTitle::slotExpandStateSwitchWidget()
{
    // pos() is relative to the background, which fills the title without margins, so the title can
    // map it. At 100% scale the popup opens 7 + 16 = 23 pixels below the top of the presence
    // switch.
    QPoint position = mapToGlobal(d->presence->pos()) + DpiTool::scaleDefault(QPoint(0, 7));
    position.ry() += d->presence->height();
    const std::shared_ptr<MAManager> accounts = MAManager::Instance();
    // Without an account manager, one account is assumed, so the popup is built with false for the
    // count test.
    const int count = accounts ? accounts->loginAccountCount() : 1;
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const bool gray = core && core->offlineSyncGray();
    auto* popup = new UserStateSwitchWidget(count > 1, gray, this, d->subStateExpanded);
    // Ticks the state that loginStateChanged() stored last, not one that was requested and is
    // still unanswered.
    popup->showPresence(d->presence->getState());
    d->popup = popup;
    connect(popup, &UserStateSwitchWidget::sigUserStateChange, this, &ReceptionSessionTitle::slotSwitchUserState);
    connect(popup, &UserStateSwitchWidget::sigLoginSetting, this, &ReceptionSessionTitle::slotLoginSetting);
    // Queued, so the slot runs after the popup has finished hiding and not in the middle of its
    // own signal.
    connect(popup, &PopupWidget::sigHide, this, &ReceptionSessionTitle::slotStateSwitchWidgetHide,
            Qt::QueuedConnection);
    popup->setSizeConstraint(true);
    popup->setItemSize(DpiTool::scaleDefault(QSize(290, 28)));
    popup->move(position);
    popup->showWidget();
    VORQCore::clickBuryingPoint("Tallo_Status_Click");
}

void ReceptionSessionTitle::slotStateSwitchWidgetHide()
{
    // Only the popup that hid: a newer one may already be open.
    auto* hidden = qobject_cast<UserStateSwitchWidget*>(sender());
    if (!hidden)
        return;
    // Read before the popup is deleted; the next popup starts with this value.
    d->subStateExpanded = hidden->getSubStateExpandFlag();
    if (hidden == d->popup)
        d->popup = nullptr;
    // Every popup that hid is released here, even when a newer one has already replaced it in
    // d->popup.
    hidden->deleteLater();
}

void ReceptionSessionTitle::slotSwitchUserState(int iMainStateValue, int iSubStateValue)
{
    const std::shared_ptr<LoginService> login = fromCore<&VORQCore::loginService>();
    if (!login)
        return;
    std::weak_ptr<WeakFlag> alive = d->alive;
    const int requested = iMainStateValue;
    // Each answer is judged against its own captured request, so two switches in quick succession
    // do not mix up their results.
    login->switchPresence(requested, iSubStateValue, [alive, this, requested](int code) {
        if (!alive.lock())
            return;
        // Listeners of the settings hear every answer to an offline request, failures included. A
        // code of -5 is emitted, then stops at the check below without touching the robot switch.
        if (requested == kOffline) {
            if (AppSetting* settings = AppSetting::instance())
                emit settings->sigSwitchOffline(code);
        }
        // The login service answers a logout with 1, or with kHeldOffline when the server keeps
        // the agent offline; a switch to online or suspended with 0 once the server took it and
        // 1 when it waits for the next login (or was refused while connected, so not offline).
        // Anything else failed: the assistance switch and the store's offer stay as they are.
        if (requested == kOffline) {
            if (code != 1 && code != kHeldOffline)
                return;
            d->robot->setOfflineState(true);
            VobDialog::showDialog(this, QString::fromLatin1(VobDialog::kReceptionEntry));
        } else if ((requested == kOnline || requested == kSuspended) && code >= 0) {
            // Both 0 and 1 get here; a negative code leaves the robot switch unchanged.
            d->robot->setOfflineState(false);
        }
    });
}

void ReceptionSessionTitle::slotLoginSetting()
{
    if (AppSetting* settings = AppSetting::instance())
        emit settings->sigLoginSetting();
}

void ReceptionSessionTitle::slotModifyMsgBoxHotKey(QString hotKey)
{
    // Pressing the key clicks the button, so it ends in slotOpenMsgBox() just as the mouse does.
    d->msgBox->setShortcut(QKeySequence(hotKey));
}

void ReceptionSessionTitle::slotOpenMsgBox()
{
    MsgCenterDialog::showDialog(this);
    VORQCore::clickBuryingPoint("Tallo_MessageCenter_Click");
}

void ReceptionSessionTitle::moveNoticeUnreadCount()
{
    // The button sits in the background's layout while the dot is the title's child, hence the
    // mapping. At 100% scale the 6-pixel dot covers the upper right quarter of the 12-pixel
    // button.
    const QPoint at = d->msgBox->mapTo(this, QPoint(0, 0));
    d->dot->move(at + QPoint(DpiTool::scaleDefault(6), 0));
}

void ReceptionSessionTitle::ShowNoticeUnreadCount(int count)
{
    if (count > 0) {
        moveNoticeUnreadCount();
        d->dot->raise();
        d->dot->show();
    } else {
        d->dot->hide();
    }
}

void ReceptionSessionTitle::changeMallStatus(int status, const QString& text)
{
    // Stored even when no badge is shown: initForDpi() takes the width from the status, and the
    // tips dialog takes its title and text from both.
    d->mallStatusValue = status;
    d->mallStatusText = text;
    const MallBadge* badge = mallBadgeOf(status);
    if (!badge) {
        d->mallStatus->hide();
        return;
    }
    // The badge keeps its fixed size: a text wider than it ends in "…", the whole text in the tooltip.
    const QSize size = DpiTool::scaleDefault(QSize(badge->width, 18));
    const QString full = tr(badge->text);
    const QFontMetrics metrics(d->mallStatus->font());
    // Leaves 2 units free on each side: at 100% scale a 70-wide badge has 66 pixels for its text,
    // a 90-wide one 86.
    const int room = size.width() - 2 * DpiTool::scaleDefault(2);
    const bool fits = metrics.horizontalAdvance(full) <= room;
    d->mallStatus->setText(fits ? full : metrics.elidedText(full, Qt::ElideRight, room));
    d->mallStatus->setToolTip(fits ? QString() : full);
    d->mallStatus->setProperty("state", QLatin1String(badge->state));
    d->mallStatus->setFixedSize(size);
    UiUtils::updateStyle(d->mallStatus);
    d->mallStatus->show();
}

void ReceptionSessionTitle::slotShowMallStatusTips()
{
    if (d->mallStatusText.isEmpty()) {
        LOG_WARN("mall status tips is empty");
        return;
    }
    auto* dialog = new CommonTipDialog(ConfirmButton, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (d->mallStatus->property("state").toString() == QLatin1String("WaiterViolate"))
        dialog->setIconTips(QStringLiteral("warn"), QString());
    if (const MallBadge* badge = mallBadgeOf(d->mallStatusValue))
        dialog->setTitle(tr(badge->text));
    // The shop's explanation comes from the server: never markup.
    dialog->setTipInfo(d->mallStatusText, Qt::PlainText);
    // Returns at once, so the dialog outlives this function; WA_DeleteOnClose then frees it.
    dialog->open();
}

void ReceptionSessionTitle::updateBadgeInfo(const QString& tip, const QString& iconPath, const QString& badgePath)
{
    std::weak_ptr<WeakFlag> alive = d->alive;
    // The work runs later on the main queue, so the strings are captured by copy and the flag is
    // checked again.
    MainQueue::asyncDispatch([alive, this, tip, iconPath, badgePath] {
        if (!alive.lock())
            return;
        if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance())
            core->setWaiterBadge(badgePath.toStdString());
        d->avatar->showBadge(badgePath);
        d->badge->setToolTip(UiUtils::plainToolTip(tip));
        d->badgeIconPath = iconPath;
        // From the server: read off the main thread at the size it shows, shown once read.
        const auto take = [this, iconPath](const ScaledPicture& picture) {
            // Drops an answer for an icon that is no longer wanted: if B was asked for after A, a
            // late A is ignored. A null picture that was not refused is not ready yet, so the
            // button stays as it is until the callback.
            if (iconPath != d->badgeIconPath || (picture.pixmap.isNull() && !picture.refused))
                return;
            if (!picture.refused) {
                d->badge->setIcon(QIcon(picture.pixmap));
                // Set again here because the scale may have changed while the picture was being
                // read.
                d->badge->setIconSize(DpiTool::scaleDefault(QSize(20, 20)));
            }
            d->badge->setVisible(!picture.refused);
        };
        // The same lambda handles the immediate result and, as the callback, the later one.
        take(AvatarImageCache::shareCache()->scaledPicture(iconPath, DpiTool::scaleDefault(QSize(20, 20)),
                                                            devicePixelRatioF(), this, take));
    });
}

void ReceptionSessionTitle::slotShowBadge()
{
    // Passes on the tooltip as updateBadgeInfo() set it, that is, after plainToolTip() and not the
    // raw tip.
    emit SignalCenter::instance()->sigShowBadgeAnimation(d->badge->toolTip());
}

void ReceptionSessionTitle::updateUserPin(const QUserInfo& user, const QString& avatarUrl)
{
    // Kept for openPersonalData(), which reads the pin back from the account label; shortening the
    // label's text would therefore also change what the dialog receives.
    d->appId = user.app;
    d->channelAvatarUrl = avatarUrl;
    d->avatarPath = user.avatar;
    d->encourageCount = quint16(user.encourage);
    d->account->setText(user.pin);
    d->avatar->updateLogo(d->avatarPath, d->appId);
    refreshParvuAvatar();
}

void ReceptionSessionTitle::refreshParvuAvatar()
{
    ParvuChannelManager* host = ParvuChannelManager::sharedInstance();
    if (!host)
        return;
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    // Picks the first address that is not empty: the channel's avatar, then the shop's, then the
    // configured default. Without a core only the first is available, and the host may be given an
    // empty string.
    std::string url = d->channelAvatarUrl.toStdString();
    if (url.empty()) {
        if (const std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr)
            url = waiter->venderAvatarUrl();
    }
    if (url.empty() && core)
        url = core->getCoreConfig().defaultVenderAvatarUrl;
    host->baseInfoChanged(url);
}

void ReceptionSessionTitle::showEncourageGifLabel(int)
{
    // An encouragement that arrives during the animation neither restarts nor prolongs it.
    if (d->encourageLabel->isVisible())
        return;
    const QPoint button = d->encourage->mapTo(this, QPoint(0, 0));
    // Centres the picture over the button: at 100% scale the 26-wide label starts 7 pixels to the
    // left, so its middle falls at 13 - 7 = 6, the middle of the 12-wide button.
    d->encourageLabel->move(button.x() - DpiTool::scaleDefault(7), button.y() - DpiTool::scaleDefault(15));
    d->encourageLabel->raise();
    d->encourageLabel->show();
    d->encourageMovie->start();
    std::weak_ptr<WeakFlag> alive = d->alive;
    QTimer::singleShot(WorkbenchTimings::current().encourageAnimation, this, [alive, this] {
        if (!alive.lock())
            return;
        d->encourageMovie->stop();
        d->encourageLabel->hide();
        d->encourage->show();
    });
}

// Shared by the avatar and the encouragement button; only the recorded click id differs. The
// dialog gets the values from the last updateUserPin(), or the empty defaults before that.
void ReceptionSessionTitle::openPersonalData(const char* clickId)
{
    auto* dialog = new PersonalDataDialog(d->appId, d->account->text(), d->avatarPath, d->encourageCount, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    VORQCore::clickBuryingPoint(clickId);
}

void ReceptionSessionTitle::slotModifyPersonalData()
{
    openPersonalData("Tallo_Avactar_Set_Click");
}

void ReceptionSessionTitle::slotTagCnt()
{
    openPersonalData("Tallo_EncourageCard_Click");
}

UserHeadWidget* ReceptionSessionTitle::avatar() const { return d->avatar; }
PushButton* ReceptionSessionTitle::mallStatusButton() const { return d->mallStatus; }
Label* ReceptionSessionTitle::accountLabel() const { return d->account; }
StateSwitchWidget* ReceptionSessionTitle::presenceIndicator() const { return d->presence; }
UserStateSwitchWidget* ReceptionSessionTitle::presencePopup() const { return d->popup; }
RobotSwitchWidget* ReceptionSessionTitle::robotSwitch() const { return d->robot; }
PushButton* ReceptionSessionTitle::encourageButton() const { return d->encourage; }
Label* ReceptionSessionTitle::encourageLabel() const { return d->encourageLabel; }
PushButton* ReceptionSessionTitle::messageCentreButton() const { return d->msgBox; }
InfoAlertDot* ReceptionSessionTitle::unreadDot() const { return d->dot; }

} // namespace vorq
