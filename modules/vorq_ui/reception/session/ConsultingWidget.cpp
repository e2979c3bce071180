/*
 * Shows the running consultations in three groups, online, answered by robot and left messages,
 * and keeps titles, rows and the open chat in step. The session service delivers lists of kind 1
 * and 2 to sessionTreeInit, which splits kind 1 between the online and robot trees, refills them,
 * updates the titles and then follows the open session. m_expandStates remembers for each group
 * whether it was opened or closed, so new rows open a group only while nothing is decided. Keys,
 * menus and delete actions go back to the service, and its callbacks check m_alive before acting
 * for the page. init() must come first, after any setVendorIdReader.
 */
#include "ConsultingWidget.h"

#include "vorq_ui/Announcements.h"
#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui/setting/AppSetting.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/ToolButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vorq {

namespace {

// How often the online list is refreshed while slotRefreshNoReply is needed.
const int kNoReplyRefreshMs = 1000;
// In seconds, unlike the other times here: ten minutes.
const u64 kRecentNoReplySecs = 600;
const u64 kMoveDebounceMs = 200;
const u64 kSlowRefreshMs = 5000;
// With kTagRetryMs between them, five retries cover about three seconds.
const int kTagRetries = 5;
const int kTagRetryMs = 600;

// Shared by every page of the process: the vender whose tags were loaded, and the retries
// of an empty vender id.
QString& loadedTagVender()
{
    // Created at the first call and kept until the process ends. It stays empty until a tag
    // request has succeeded.
    static QString vender;
    return vender;
}

int& tagRetries()
{
    static int retries = 0;
    return retries;
}

QString titledWithRows(const QString& name, int rows)
{
    // Three rows give "message [3]"; an empty group shows the bare name without "[0]".
    return rows > 0 ? name + QStringLiteral(" [%1]").arg(rows) : name;
}

} // namespace

// Creates only the life flag. The trees and titles that the other methods use without a null check
// are made by init().
ConsultingWidget::ConsultingWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ConsultingWidget::~ConsultingWidget()
{
    // Goes first, so that a callback still running while the observers are removed finds its weak
    // copy expired.
    m_alive.reset();
    removeObserver(1);
    removeObserver(2);
    removeUnreadCountObserver();
    if (auto waiter = fromCore<&VORQCore::waiterService>())
        waiter->removeBizTagListObserver(m_bizTagListToken);
}

// Replaces the core as the source of the id in loadBizTags. It has to be set before init(), which
// may load the tags at once; an empty reader falls back to the core.
void ConsultingWidget::setVendorIdReader(VendorIdReader reader)
{
    m_vendorIdReader = std::move(reader);
}

void ConsultingWidget::init()
{
    LOG_INFO("vorq::ConsultingWidget::init enter");
    // First, since the sizes, texts and signals that follow need the widgets. It also registers
    // for the lists.
    initUi();
    initForDpi();
    // The tool bar's texts and the three titles.
    adjustForLanguage();
    AppSetting* setting = AppSetting::instance();
    connect(setting, &AppSetting::sigSwitchPrevSession, this, &ConsultingWidget::slotSwitchPrevSession);
    connect(setting, &AppSetting::sigSwitchNextSession, this, &ConsultingWidget::slotSwitchNextSession);
    connect(setting, &AppSetting::sigTextEditEscape, this, &ConsultingWidget::slotEscapeKeyEvent);
    if (auto waiter = fromCore<&VORQCore::waiterService>()) {
        std::weak_ptr<WeakFlag> alive = m_alive;
        // Captures the flag but not the page: the tags go into the static store of BizTagWidget.
        m_bizTagListToken = waiter->addBizTagListObserver([alive](const QVector<QBizTagInfo>& tags) {
            if (alive.lock())
                BizTagWidget::setBizTagInfos(std::vector<QBizTagInfo>(tags.begin(), tags.end()));
        });
        // The observer above is registered for every vender, but the page asks for the tags itself
        // only when the vender is on the white list.
        if (waiter->isVenderInBizTagWhiteList())
            loadBizTags();
    }
    LOG_INFO("vorq::ConsultingWidget::init leave");
}

ToolButton* ConsultingWidget::makeToolButton(const char* objectName)
{
    auto* button = new ToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

void ConsultingWidget::initUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_sortButton = makeToolButton("SortBtn");
    m_clearButton = makeToolButton("ClearBtn");
    m_routineButton = makeToolButton("LayoutRoutineBtn");
    m_tightButton = makeToolButton("LayoutTightBtn");
    connect(m_sortButton, &ToolButton::clicked, this, &ConsultingWidget::slotSortBtn);
    connect(m_clearButton, &ToolButton::clicked, this, &ConsultingWidget::slotClearBtn);
    Accessibility::opensMenu(m_sortButton);
    Accessibility::opensMenu(m_clearButton);
    // Both buttons share one slot, because changeSessionCellLayout shows just one of them at a
    // time and the slot reads the current mode itself.
    connect(m_routineButton, &ToolButton::clicked, this, &ConsultingWidget::slotChangeLayoutMode);
    connect(m_tightButton, &ToolButton::clicked, this, &ConsultingWidget::slotChangeLayoutMode);
    m_toolLayout = new QHBoxLayout;
    m_toolLayout->addWidget(m_sortButton);
    m_toolLayout->addWidget(m_clearButton);
    m_toolLayout->addStretch();
    m_toolLayout->addWidget(m_routineButton);
    m_toolLayout->addWidget(m_tightButton);
    m_layout->addLayout(m_toolLayout);

    // Takes the member pointers by reference and fills them, so each group's title, delegate and
    // tree are made as a set. Titles start closed and trees hidden.
    auto makeGroup = [this](GroupTitleWidget*& title, SessionDelegate*& delegate, TreeWidget*& tree, int kind) {
        title = new GroupTitleWidget(this);
        delegate = new SessionDelegate(kind, this);
        tree = new TreeWidget(delegate, this);
        // A click on a row opens its chat, whose input box takes the keyboard: the list takes
        // it by Tab and by a right click, and the box keeps its caret through the click.
        tree->setFocusPolicy(Qt::TabFocus);
        tree->init();
        tree->setIndentation(0);
        tree->hide();
        connect(title, &GroupTitleWidget::sigToggleChanged, this, &ConsultingWidget::slotGroupTitleChanged);
    };
    makeGroup(m_onlineTitle, m_onlineDelegate, m_onlineTree, 1);
    m_onlineTitle->setSingleBtnMode(true);
    m_layout->addWidget(m_onlineTitle);
    m_layout->addWidget(m_onlineTree);
    // Kind 1 as for the online group: both are fed from the same delivery, which sessionTreeInit
    // divides.
    makeGroup(m_robotTitle, m_robotDelegate, m_robotTree, 1);
    m_robotTitle->setSingleBtnMode(true);
    m_layout->addWidget(m_robotTitle);
    m_layout->addWidget(m_robotTree);
    makeGroup(m_messageTitle, m_messageDelegate, m_messageTree, 2);
    // Only the message title is put in a button group. The three titles are not exclusive to each
    // other, so several groups can be open together, unlike in ConsultedWidget.
    m_messageButtonGroup = new QButtonGroup(this);
    m_messageButtonGroup->setExclusive(true);
    m_messageButtonGroup->addButton(m_messageTitle->getIconBtnPtr());
    m_messageTitle->setBtnGroupPtr(m_messageButtonGroup);
    m_layout->addWidget(m_messageTitle);
    m_layout->addWidget(m_messageTree);
    // A second slot on the same signal, for the click statistics only. The robot title is not
    // connected to it.
    connect(m_onlineTitle, &GroupTitleWidget::sigToggleChanged, this, &ConsultingWidget::slotGroupTitleClicked);
    connect(m_messageTitle, &GroupTitleWidget::sigToggleChanged, this, &ConsultingWidget::slotGroupTitleClicked);
    // Online and robot rows are removed as kind 1 and message rows as kind 2, so two slots cover
    // the three delegates.
    connect(m_onlineDelegate, &SessionDelegate::sigDeleteNode, this, &ConsultingWidget::slotDeleteConsulting);
    connect(m_robotDelegate, &SessionDelegate::sigDeleteNode, this, &ConsultingWidget::slotDeleteConsulting);
    connect(m_messageDelegate, &SessionDelegate::sigDeleteNode, this, &ConsultingWidget::slotDeleteLeave);
    m_spacer = new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
    m_rowFollower = new CurrentRowFollower({m_onlineTree, m_robotTree, m_messageTree}, this);

    // The subscriptions come after all widgets are built, since a delivery fills the trees,
    // renames the titles and uses m_rowFollower.
    sessionListObserverInit(1);
    sessionListObserverInit(2);
    unreadCountObserverInit();
    changeSessionCellLayout();
}

// Holds only what can be set again, because both init() and adjustForDpi call it. Widgets and
// connections belong in initUi.
void ConsultingWidget::initForDpi()
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    for (ToolButton* button : {m_sortButton, m_clearButton, m_routineButton, m_tightButton}) {
        button->setBtnFont(font);
        button->setIconSize(DpiTool::scaleDefault(QSize(14, 14)));
    }
    fitToolButtons();
    m_toolLayout->setSpacing(DpiTool::scaleDefault(21));
    m_toolLayout->setContentsMargins(DpiTool::scaleDefault(16), DpiTool::scaleDefault(6), 0, DpiTool::scaleDefault(5));
    // Keeps an open list usable when several groups share the height of the page.
    for (TreeWidget* tree : {m_onlineTree, m_robotTree, m_messageTree})
        tree->setMinimumHeight(DpiTool::scaleDefault(100));
    m_layout->setContentsMargins(DpiTool::scaleDefault(1), 0, DpiTool::scaleDefault(1), 0);
}

void ConsultingWidget::fitToolButtons()
{
    // The design's text widths, or the texts' own where a language needs more; the button
    // holds the icon, its gap of 4 and the text.
    const QFontMetrics metrics(UiUtils::getDefaultFont(12, 50));
    const int height = DpiTool::scaleDefault(17);
    // The part of a button beside its text: icon and gap, 14 + 4 = 18 at scale 1.
    const int beside = DpiTool::scaleDefault(14) + DpiTool::scaleDefault(4);
    const std::pair<ToolButton*, QString> buttons[] = {
        {m_sortButton, tr("sort")}, {m_clearButton, tr("clear")}, {m_routineButton, tr("routine")},
        {m_tightButton, tr("tight")}};
    for (const auto& [button, text] : buttons) {
        const bool wide = button == m_routineButton || button == m_tightButton;
        // At scale 1 a short "sort" gets the designed 28, so the button is 18 + 28 = 46 wide. A
        // translation measuring 40 gets 41, and the button grows to 59.
        const int textWidth = std::max(DpiTool::scaleDefault(wide ? 60 : 28), metrics.horizontalAdvance(text) + 1);
        button->setText(text);
        button->setTextSize(QSize(textWidth, height));
        button->setFixedSize(beside + textWidth, height);
    }
}

void ConsultingWidget::adjustForLanguage()
{
    // A reader names the list it enters by its group.
    Accessibility::nameTranslated(m_onlineTree, staticMetaObject.className(), QT_TR_NOOP("online consult"));
    Accessibility::nameTranslated(m_robotTree, staticMetaObject.className(), QT_TR_NOOP("robot replied"));
    Accessibility::nameTranslated(m_messageTree, staticMetaObject.className(), QT_TR_NOOP("message"));
    // Also sets the buttons' texts, because their widths depend on the language.
    fitToolButtons();
    // The title functions read the row counts from the trees, so the numbers survive a change of
    // language. They can also open a group that has rows and no decided state.
    showOnlineConsultTitle();
    showRobotRepliedTitle();
    showLeaveTitle();
}

void ConsultingWidget::adjustForDpi()
{
    initForDpi();
}

void ConsultingWidget::changeEvent(QEvent* event)
{
    if (event && event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    QWidget::changeEvent(event);
}

bool ConsultingWidget::noReplyTimerActive() const
{
    // The timer exists only while someone waits, so a null pointer simply means inactive.
    return m_noReplyTimer && m_noReplyTimer->isActive();
}

void ConsultingWidget::expandStates(const ConsultingExpandStates& states)
{
    // Stored before the clicks. A state of 1 opens the group now, 2 keeps it closed when rows
    // arrive, and 0 lets the first rows open it. The titles are taken as closed, since click()
    // toggles.
    m_expandStates = states;
    if (states.online == 1)
        m_onlineTitle->click();
    if (states.robotReplied == 1)
        m_robotTitle->click();
    if (states.message == 1)
        m_messageTitle->click();
}

// --- Lists -------------------------------------------------------------------------------------

void ConsultingWidget::sessionListObserverInit(int kind)
{
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The tokens are filed from 0 while the kinds start at 1: kind 1 is kept at index 0 and kind 2
    // at index 1. removeObserver uses the same shift.
    m_listTokens[kind - 1] = service->addSessionListListener(
        kind, [this, alive, kind](std::vector<QSessionInfo> list, int layoutMode, int showAutoReply) {
            if (alive.lock())
                sessionTreeInit(kind, list, layoutMode, showAutoReply);
        });
}

void ConsultingWidget::removeObserver(int kind)
{
    // Only the page's own: a successor may hold the kind already.
    if (auto service = fromCore<&VORQCore::sessionService>())
        service->removeSessionListListener(kind, m_listTokens[kind - 1]);
    // Cleared even when the service is gone, so no stale token is left.
    m_listTokens[kind - 1] = 0;
}

void ConsultingWidget::unreadCountObserverInit()
{
    // Drops an earlier observer first, so the page has at most one and m_unreadObserver always
    // refers to the latest.
    removeUnreadCountObserver();
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    m_unreadObserver = new QUnreadCountObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_unreadObserver->onUnreadCountChanged = [this, alive](int online, int message, int) {
        if (!alive.lock())
            return;
        // Only zero or not zero matters for the dots. The third count is not used, and the robot
        // group gets no dot.
        m_onlineTitle->drawInfoAlertDot(online != 0);
        m_messageTitle->drawInfoAlertDot(message != 0);
    };
    service->addUnreadCountListener(m_unreadObserver);
}

void ConsultingWidget::removeUnreadCountObserver()
{
    if (!m_unreadObserver)
        return;
    if (auto service = fromCore<&VORQCore::sessionService>())
        service->removeUnreadCountListener(m_unreadObserver);
    // Forgotten in any case, so that a second call returns at the top.
    m_unreadObserver = nullptr;
}

void ConsultingWidget::sessionTreeInit(int kind, const std::vector<QSessionInfo>& list, int layoutMode,
                                       int showAutoReply)
{
    LOG_INFO("vorq::ConsultingWidget::sessionTreeInit enter");
    // Must precede the filling: a new layout mode empties the trees, which would otherwise throw
    // away the rows just shown.
    changeTreeLayoutMode(kind, layoutMode);
    const u64 now = TimeCorrector::currentTimestamp();
    // Both lists hold pointers into list and are valid only during this call.
    QVector<const QSessionInfo*> main;
    QVector<const QSessionInfo*> robot;
    main.reserve(int(list.size()));
    // Set when at least one session has waited less than 600 whole seconds: 599 counts, 600 does
    // not, and a noReplyTime of 0 is no wait. The times are in milliseconds, hence the division by
    // 1000. The order check comes first because the unsigned difference would wrap around for a
    // time in the future.
    bool recentNoReply = false;
    for (const QSessionInfo& session : list) {
        // Reply type 7 goes to the robot group only in kind 1 and only if the service asks for the
        // split. Otherwise the session stays in the main list, and an empty robot list hides that
        // group.
        if (showAutoReply == 1 && kind == 1 && session.replyType == 7)
            robot.append(&session);
        else
            main.append(&session);
        // A time ahead of the clock is no recent wait.
        if (session.noReplyTime != 0 && now / 1000 >= session.noReplyTime / 1000 &&
            now / 1000 - session.noReplyTime / 1000 < kRecentNoReplySecs)
            recentNoReply = true;
    }
    // Taken after the split, so the measured time covers the announcement, the trees, the titles
    // and the selection.
    const u64 start = TimeCorrector::tickCount();
    if (kind == 1) {
        Announcements::instance()->consultationsListed(list);
        if (recentNoReply) {
            // Created on demand and reused. start() on a running timer begins its second anew, so
            // each delivery with a recent wait restarts the period.
            if (!m_noReplyTimer) {
                m_noReplyTimer = new QTimer(this);
                connect(m_noReplyTimer, &QTimer::timeout, this, &ConsultingWidget::slotRefreshNoReply);
            }
            m_noReplyTimer->start(kNoReplyRefreshMs);
        } else if (m_noReplyTimer) {
            // No recent wait is left. The pointer is cleared at once, so noReplyTimerActive is
            // right immediately, while the object itself goes with the event loop.
            m_noReplyTimer->stop();
            m_noReplyTimer->deleteLater();
            m_noReplyTimer = nullptr;
        }
        // Both trees are synchronised even if one list is empty, so a session that changed groups
        // also disappears from its former tree.
        SessionBaseDelegate::showSessions(m_onlineTree, main);
        SessionBaseDelegate::showSessions(m_robotTree, robot);
        // The titles count the trees' nodes, so they must follow the filling.
        showOnlineConsultTitle();
        showRobotRepliedTitle();
        // Passes false so that a mere refresh opens no group. A wish to expand remembered in
        // m_pendingExpand is still carried out here.
        selectCurrentSession(1, false);
    } else if (kind == 2) {
        SessionBaseDelegate::showSessions(m_messageTree, main);
        showLeaveTitle();
        selectCurrentSession(2, false);
    }
    const u64 elapsed = TimeCorrector::tickCount() - start;
    // Only a refresh of five seconds or more is reported.
    if (elapsed >= kSlowRefreshMs) {
        if (auto burying = fromCore<&VORQCore::buryingPoint>())
            burying->performanceError("cnsulting_refresh",
                                      "Consulting list refresh took " + std::to_string(elapsed) + " ms");
    }
    // Last, because the robot group counts as filled only if its tree has rows.
    changeSpacerItem();
    LOG_INFO("vorq::ConsultingWidget::sessionTreeInit leave");
}

// --- Layout mode -------------------------------------------------------------------------------

void ConsultingWidget::changeSessionCellLayout()
{
    auto service = fromCore<&VORQCore::sessionService>();
    // Without the service the mode is taken as 0. Exactly one of the two layout buttons is shown
    // for any mode.
    const int mode = service ? service->layoutModeSetting() : 0;
    m_routineButton->setVisible(mode != 0);
    m_tightButton->setVisible(mode == 0);
}

void ConsultingWidget::changeTreeLayoutMode(int kind, int layoutMode)
{
    changeSessionCellLayout();
    auto apply = [layoutMode](SessionDelegate* delegate, TreeWidget* tree) {
        // An unchanged mode keeps the rows, which spares a full rebuild on ordinary deliveries.
        if (delegate->layoutMode() == layoutMode)
            return;
        // The rows go before the delegate changes, so none drawn for the old mode remains under
        // the new one. sessionTreeInit refills the tree straight afterwards.
        tree->removeAll();
        delegate->layoutMode(layoutMode);
    };
    if (kind == 1) {
        apply(m_onlineDelegate, m_onlineTree);
        apply(m_robotDelegate, m_robotTree);
    } else if (kind == 2) {
        apply(m_messageDelegate, m_messageTree);
    }
}

void ConsultingWidget::slotChangeLayoutMode()
{
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    const int mode = service->layoutModeSetting();
    VORQCore::clickBuryingPoint(mode != 0 ? "Tallo_SessionList_Compact" : "Tallo_SessionList_General");
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Switches between two modes: any mode but 0 becomes 0, and 0 becomes 1. The answer only swaps
    // the buttons; the rows change with a delivery that carries the new mode.
    service->settingLayoutMode(mode != 0 ? 0 : 1, [this, alive](int) {
        if (alive.lock())
            changeSessionCellLayout();
    });
}

// --- Titles and groups -------------------------------------------------------------------------

void ConsultingWidget::showOnlineConsultTitle()
{
    const int rows = m_onlineTree->nodeCount();
    m_onlineTitle->setTitleName(titledWithRows(tr("online consult"), rows));
    // The font follows the delegate's mode, so it changes together with the rows: 14 for mode 0
    // and 13 otherwise.
    m_onlineTitle->setTitleFont(m_onlineDelegate->layoutMode() != 0 ? 13 : 14);
    // Opens the group by itself when rows arrive, but only while its state is 0. The toggle then
    // writes 1, or 2 when the agent closes it, and later deliveries leave that choice alone.
    if (rows > 0 && m_expandStates.online == 0 && !m_onlineTitle->getExpandState())
        m_onlineTitle->click();
}

void ConsultingWidget::showRobotRepliedTitle()
{
    const int rows = m_robotTree->nodeCount();
    m_robotTitle->setTitleName(titledWithRows(tr("robot replied"), rows));
    m_robotTitle->setTitleFont(m_robotDelegate->layoutMode() != 0 ? 13 : 14);
    // Unlike the other two groups, an empty robot group hides its title as well.
    if (rows == 0) {
        m_robotTitle->hide();
        m_robotTree->hide();
        return;
    }
    m_robotTitle->show();
    // Brings the tree back as the title left it, since hiding the empty group did not change the
    // title's own state.
    m_robotTree->setVisible(m_robotTitle->getExpandState());
    if (m_expandStates.robotReplied == 0 && !m_robotTitle->getExpandState())
        m_robotTitle->click();
}

void ConsultingWidget::showLeaveTitle()
{
    const int rows = m_messageTree->nodeCount();
    m_messageTitle->setTitleName(titledWithRows(tr("message"), rows));
    m_messageTitle->setTitleFont(m_messageDelegate->layoutMode() != 0 ? 13 : 14);
    // The same rule as for the online group: rows open it once, and a group the agent closed stays
    // closed.
    if (rows > 0 && m_expandStates.message == 0 && !m_messageTitle->getExpandState())
        m_messageTitle->click();
}

void ConsultingWidget::slotGroupTitleChanged(bool checked)
{
    if (checked)
        m_spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QObject* title = sender();
    // Writes 1 or 2 but never 0, so the first toggle ends the automatic opening of this group.
    const int state = checked ? 1 : 2;
    if (title == m_onlineTitle) {
        m_onlineTree->setVisible(checked);
        m_expandStates.online = state;
    } else if (title == m_robotTitle) {
        m_robotTree->setVisible(checked);
        m_expandStates.robotReplied = state;
    } else if (title == m_messageTitle) {
        m_messageTree->setVisible(checked);
        m_expandStates.message = state;
    }
    changeSpacerItem();
}

void ConsultingWidget::changeSpacerItem()
{
    // An open robot title without rows does not count, because its tree is hidden then and nothing
    // would fill the height.
    const bool filled = m_onlineTitle->getExpandState() || m_messageTitle->getExpandState() ||
                        (m_robotTitle->getExpandState() && m_robotTree->nodeCount() > 0);
    if (filled)
        m_spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        m_spacer->changeSize(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The layout keeps its cached sizes after changeSize until it is invalidated.
    m_layout->invalidate();
}

// Runs on toggles of the online and message titles, for opening as well as closing, and tells them
// apart by sender().
void ConsultingWidget::slotGroupTitleClicked()
{
    if (sender() == m_onlineTitle)
        VORQCore::clickBuryingPoint("Tallo_SessionList_OnlineChat");
    else if (sender() == m_messageTitle)
        VORQCore::clickBuryingPoint("Tallo_SessionList_OfflineChat");
}

void ConsultingWidget::expandConsultingList(bool expand)
{
    // Opens only; false does not close the group. The check is needed because click() on an open
    // title would close it.
    if (expand && !m_onlineTitle->getExpandState())
        m_onlineTitle->click();
}

void ConsultingWidget::expandRobotRepliedList(bool expand)
{
    if (!expand)
        return;
    // The title can be open while its tree is hidden, as after the group was empty. In that case
    // the tree only has to be shown.
    if (!m_robotTitle->getExpandState())
        m_robotTitle->click();
    else
        m_robotTree->show();
}

void ConsultingWidget::expandLeaveList(bool expand)
{
    if (expand && !m_messageTitle->getExpandState())
        m_messageTitle->click();
}

// --- The open session --------------------------------------------------------------------------

TreeWidget* ConsultingWidget::findHolder(const QString& sessionID) const
{
    // With no chat open there is no holder, and the callers then do nothing.
    if (sessionID.isEmpty())
        return nullptr;
    // The rows are at the top level, so the path has just the session's key. If several trees had
    // it, the first in page order would win.
    const QStringList path{sessionID};
    for (TreeWidget* tree : {m_onlineTree, m_robotTree, m_messageTree})
        if (tree->node(path))
            return tree;
    return nullptr;
}

// A null holder matches no tree and is ignored, which lets holderTree pass on the result of a
// failed search.
void ConsultingWidget::expandHolder(TreeWidget* holder, bool expand)
{
    if (holder == m_onlineTree)
        expandConsultingList(expand);
    else if (holder == m_robotTree)
        expandRobotRepliedList(expand);
    else if (holder == m_messageTree)
        expandLeaveList(expand);
}

// Finds the tree and opens its group at once. Use findHolder where the groups must stay as they
// are.
TreeWidget* ConsultingWidget::holderTree(const QString& sessionID)
{
    TreeWidget* holder = findHolder(sessionID);
    expandHolder(holder, true);
    return holder;
}

void ConsultingWidget::selectCurrentSession(int, bool expand)
{
    const QString open = CurrentConsultation::instance().sessionID();
    // A request made before the session is listed is remembered. If a chat opens with true and its
    // row comes with the next delivery, that call passes false but still expands the group and
    // then clears the request.
    if (expand)
        m_pendingExpand = true;
    // Not listed yet: a later delivery that brings it expands its group.
    if (TreeWidget* holder = findHolder(open)) {
        expandHolder(holder, m_pendingExpand);
        m_pendingExpand = false;
    }
    // Called even when no tree holds the session, so the highlight can also follow a chat that has
    // left the lists.
    m_rowFollower->follow();
}

TreeWidget* ConsultingWidget::openHolder()
{
    const QString open = CurrentConsultation::instance().sessionID();
    TreeWidget* holder = holderTree(open);
    // The keys step from the open row, whatever the list's own highlight did meanwhile.
    if (holder)
        holder->setCurrentNode(QStringList{open});
    return holder;
}

void ConsultingWidget::slotSwitchPrevSession()
{
    // Without a listed open session there is no row to step from, and the key has no effect.
    if (TreeWidget* tree = openHolder())
        tree->switchPrevNode();
}

void ConsultingWidget::slotSwitchNextSession()
{
    if (TreeWidget* tree = openHolder())
        tree->switchNextNode();
}

void ConsultingWidget::slotEscapeKeyEvent()
{
    // The open consultation ends, never another row the list happens to hold current.
    const QString open = CurrentConsultation::instance().sessionID();
    // Searches without opening the group, unlike the two switch keys.
    TreeWidget* holder = findHolder(open);
    // The delegate must belong to the tree that holds the row, as each keeps its own kind. The
    // last branch also applies to a null holder, so the action waits for the check below.
    SessionDelegate* delegate = holder == m_onlineTree  ? m_onlineDelegate
                                : holder == m_robotTree ? m_robotDelegate
                                                        : m_messageDelegate;
    if (holder)
        delegate->escEventAction(holder->node(QStringList{open}));
}

void ConsultingWidget::slotRefreshNoReply()
{
    // Called each second by m_noReplyTimer and limited to the online tree.
    m_onlineTree->refreshStaleAreas();
}

// --- Removing sessions -------------------------------------------------------------------------

void ConsultingWidget::slotDeleteConsulting(QSessionInfo sessionInfo)
{
    // Serves the online and the robot rows, which both belong to list kind 1.
    moveConsultToHistory(1, sessionInfo);
}

void ConsultingWidget::slotDeleteLeave(QSessionInfo sessionInfo)
{
    moveConsultToHistory(2, sessionInfo);
}

void ConsultingWidget::moveConsultToHistory(int kind, const QSessionInfo& session)
{
    const u64 now = TimeCorrector::tickCount();
    // Drops a second removal that follows too soon. After a move at tick 5000 one at 5150 is
    // ignored and one at 5200 goes through. A tick of 0 means there was no move yet.
    if (m_lastMoveTick != 0 && now - m_lastMoveTick < kMoveDebounceMs)
        return;
    // Dropped calls do not reach this line, so a held key cannot extend the pause.
    m_lastMoveTick = now;
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const QString removed = session.sessionID;
    // The handler takes copies of the session and its id, because the reference passed in may no
    // longer be valid when the answer arrives.
    service->moveConsultToHistory(kind, session, [alive, removed, kind, session](QSessionInfo next) {
        auto service = fromCore<&VORQCore::sessionService>();
        if (!alive.lock() || !service)
            return;
        // Only consultations are announced as ended, not left messages. It happens before the
        // check for the open chat, so it also covers sessions in the background.
        if (kind == 1)
            Announcements::instance()->consultationEnded(session);
        // Removing a session other than the open one must not move the agent away from the current
        // chat.
        if (!CurrentConsultation::instance().isOpen(removed))
            return;
        // Nothing follows the last session of the list: the chat stays as it is.
        if (!next.sessionID.isEmpty() && next.sessionID != removed)
            service->switchSession(next, kind, true);
    });
}

// --- Menus -------------------------------------------------------------------------------------

void ConsultingWidget::slotSortBtn()
{
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    // Read once before the menu opens, so all the ticks in it agree with each other.
    const int current = service->sortSetting();
    std::weak_ptr<WeakFlag> alive = m_alive;
    auto icon = [current](int value) {
        return value == current ? QStringLiteral(":/svg/workbench/chat_menu_select.svg")
                                : QStringLiteral(":/svg/workbench/chat_menu_unselect.svg");
    };
    // Builds the handler for one order. It may run while exec() is still active, so it checks the
    // flag and fetches the service again.
    auto choose = [alive](int value) {
        return [alive, value](bool) {
            if (!alive.lock())
                return;
            if (auto service = fromCore<&VORQCore::sessionService>())
                service->settingSort(value);
        };
    };
    // The list's order is ticked, and its group at the top level.
    auto* menu = new Menu(200, 12);
    auto* byMessage = new Menu(tr("Sort by customer message"), 12, menu);
    byMessage->setChoice(icon(1), tr("Customer message descending order"), current == 1, choose(1));
    byMessage->setChoice(icon(2), tr("Customer message ascending order"), current == 2, choose(2));
    // With order 2 the second entry of this submenu and the submenu itself are ticked, and the
    // access submenu is not. With 5 it is the other way round.
    const bool messageOrder = current == 1 || current == 2;
    menu->addChoiceMenu(byMessage, icon(messageOrder ? current : 0), messageOrder);
    auto* byAccess = new Menu(tr("Sort by access time"), 12, menu);
    byAccess->setChoice(icon(4), tr("New users enter from above"), current == 4, choose(4));
    byAccess->setChoice(icon(5), tr("New users enter from below"), current == 5, choose(5));
    const bool accessOrder = current == 4 || current == 5;
    menu->addChoiceMenu(byAccess, icon(accessOrder ? current : 0), accessOrder);
    // Order 3 has no submenu and stands beside the two groups.
    menu->setChoice(icon(3), tr("Sort by wait time"), current == 3, choose(3));
    NestedLoop loop(this);
    menu->exec(Menu::openingPoint(m_sortButton));
    VORQCore::clickBuryingPoint("Tallo_SessionList_Sort");
    // The menu was made without a parent, so nothing else would free it.
    menu->deleteLater();
}

void ConsultingWidget::slotClearBtn()
{
    auto* menu = new Menu(110, 12);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Returns the handler for one way of clearing. The open session's id is read when the entry is
    // chosen and handed to the service along with it.
    auto clear = [alive](int kind) {
        return [alive, kind](bool) {
            auto service = fromCore<&VORQCore::sessionService>();
            if (alive.lock() && service)
                service->clearAllConsulting(kind, CurrentConsultation::instance().sessionID());
        };
    };
    // The values do not follow the menu's order: the first entry passes 2, the second 1.
    menu->setAction(tr("Clear replied users"), clear(2));
    menu->setAction(tr("Clean up inactive users"), clear(1));
    NestedLoop loop(this);
    menu->exec(Menu::openingPoint(m_clearButton));
    VORQCore::clickBuryingPoint("Tallo_SessionList_Clear");
    menu->deleteLater();
}

// --- Business tags -----------------------------------------------------------------------------

void ConsultingWidget::loadBizTags()
{
    auto core = VORQCore::shareInstance();
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!core || !waiter)
        return;
    const QString vender = QString::fromStdString(m_vendorIdReader ? m_vendorIdReader() : core->getVenderId());
    // The tags are shared by the process, so another page with the same vender does not ask again.
    // An empty id must not count as loaded, although it equals the initial value.
    if (vender == loadedTagVender() && !vender.isEmpty())
        return;
    if (vender.isEmpty()) {
        // The id may not be known yet. Calls one to five each plan another try after 600 ms; the
        // sixth finds the count at 6 and gives up.
        if (++tagRetries() <= kTagRetries) {
            std::weak_ptr<WeakFlag> alive = m_alive;
            // Qt drops the call if the page, its context object, is destroyed first.
            QTimer::singleShot(kTagRetryMs, this, [this, alive] {
                if (alive.lock())
                    loadBizTags();
            });
        } else {
            // Reset on giving up, so a later loadBizTags has its full number of tries again.
            tagRetries() = 0;
        }
        return;
    }
    tagRetries() = 0;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->listTagsForMark(vender.toStdString(), [alive, vender](int code, const std::string&,
                                                                  QVector<QBizTagInfo>& tags) {
        // A failed request leaves loadedTagVender as it was, so the next call asks again.
        if (code != 1 || !alive.lock())
            return;
        BizTagWidget::setBizTagInfos(std::vector<QBizTagInfo>(tags.begin(), tags.end()));
        // Noted only after the tags are stored, since this entry is what stops further requests
        // for the vender.
        loadedTagVender() = vender;
    });
}

} // namespace vorq
