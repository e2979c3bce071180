/*
 * Shows an accordion of six contact groups and fills each group's tree from the core services.
 * Opening a title runs slotGroupTitleChanged, which shows the tree and subscribes to its list; a
 * delivery then goes through waiterTreeInit or sessionTreeInit into the tree, and closing the
 * title empties the tree and ends the subscription. Separate count callbacks write m_counts, from
 * which updateGroupTitle redraws the titles. The constant tables, m_titles, m_trees, m_counts and
 * m_listTokens share the Group index, so they must keep the enum's order. init() has to run before
 * the page is used, and service callbacks test a weak copy of m_alive before they touch it.
 */
#include "ConsultedWidget.h"

#include "vorq_ui/reception/CurrentConsultation.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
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
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vorq {

namespace {

// The customer list of each group; 0 for the past sessions.
const int kListTypes[ConsultedWidget::GroupCount] = {2, 10, 12, 0, 1, 20};
// In milliseconds. sessionTreeInit passes it on with its start and end ticks, so the comparison is
// not made here.
const u64 kSlowHistoryMs = 500;

// Indexed by Group like kListTypes. The nullptr of the to-do group makes slotGroupTitleClicked
// report nothing for it.
const char* const kTitleEvents[ConsultedWidget::GroupCount] = {
    "Tallo_SessionList_MarkLIst", "Tallo_SessionList_NoOrdLIst", "Tallo_SessionList_NoPayLIst",
    "Tallo_SessionList_HisCusLIst", "Tallo_SessionList_BlackLIst", nullptr};

// Whether a delivery of the list keeps the open rows and the current row.
bool keepsRows(int listType)
{
    // Type 2, the marked customers, gets new nodes with each delivery. The other types go through
    // showCustomers, which matches rows by key.
    return listType != 2;
}

} // namespace

// Only the life flag exists after construction. Titles, trees and buttons come with init(), and
// methods that index m_titles or m_trees rely on them.
ConsultedWidget::ConsultedWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ConsultedWidget::~ConsultedWidget()
{
    // Dropped before the unregistering below. The callbacks hold weak copies, so one that still
    // runs meanwhile finds the flag gone and leaves the members alone.
    m_alive.reset();
    changeSessionListListener(false);
    customerCountObserver(false);
    todoSessionCountObserver(false);
    auto waiter = fromCore<&VORQCore::waiterService>();
    // A mark filter chosen on this page is set back to 0, the value m_markFilterState starts with,
    // so it does not stay on in the service after the page.
    if (m_markFilterState != 0 && waiter)
        waiter->filterCustomerStarred(0);
    // The customer types of kListTypes; the past sessions were ended by changeSessionListListener
    // above. A type that is not subscribed has token 0 and is skipped.
    for (int type : {2, 10, 12, 1, 20})
        removeCustomerListObserver(type);
}

// Runs once per page: initUi appends to m_titles, so a second call would add six more titles. The
// steps after initUi use the widgets and the layout it creates.
void ConsultedWidget::init()
{
    LOG_INFO("vorq::ConsultedWidget::init enter");
    initUi();
    initForDpi();
    adjustForLanguage();
    initConnectSignals();
    m_todoFollowed = true;
    addCustomerListObserver(20);
    LOG_INFO("vorq::ConsultedWidget::init leave");
}

void ConsultedWidget::initUi()
{
    for (int i = 0; i < GroupCount; ++i)
        m_titles.append(new GroupTitleWidget(this));
    // Sized up front with null pointers, so makeTree can store each tree at its group's index in
    // whatever order the trees are made.
    m_trees.resize(GroupCount);
    // Makes one tree and files it under its group. Trees start hidden because the groups start
    // closed; slotGroupTitleChanged shows them.
    auto makeTree = [this](Group group, ITreeDelegate* delegate) {
        auto* tree = new TreeWidget(delegate, this);
        // A click on a row opens its chat, whose input box takes the keyboard: the list takes
        // it by Tab and by a right click, and the box keeps its caret through the click.
        tree->setFocusPolicy(Qt::TabFocus);
        // QT_TR_NOOP only marks the text for translation; the class name goes along as its
        // translation context. The six trees share this one name.
        Accessibility::nameTranslated(tree, staticMetaObject.className(), QT_TR_NOOP("Consulted"));
        tree->init();
        tree->setIndentation(0);
        tree->hide();
        m_trees[group] = tree;
    };
    makeTree(Todo, new CustomerDelegate(this));

    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(10);
    toolRow->setContentsMargins(0, 0, 10, 0);
    m_filterButton = new PushButton(this);
    m_filterButton->setObjectName(QStringLiteral("FilterBtn"));
    m_markClearButton = new PushButton(this);
    m_markClearButton->setObjectName(QStringLiteral("MarkClearBtn"));
    connect(m_filterButton, &PushButton::clicked, this, &ConsultedWidget::slotFilterBtn);
    connect(m_markClearButton, &PushButton::clicked, this, &ConsultedWidget::slotMarkClearBtn);
    // The mark group's title shares its row with the two mark buttons, so it is placed here and
    // left out of the loop that lays out the other groups.
    toolRow->addWidget(m_titles[RecentMark]);
    toolRow->addWidget(m_filterButton);
    toolRow->addWidget(m_markClearButton);
    m_markTips = initMarkTips();

    makeTree(RecentMark, new CustomerDelegate(this));
    makeTree(NoOrder, new CustomerDelegate(this));
    makeTree(NoPay, new CustomerDelegate(this));
    // The past sessions are session records and not customers, so they get another delegate. Kind
    // 3 is the one changeSessionListListener registers for, and this is the one group here whose
    // delegate is connected to a delete slot.
    auto* contacts = new SessionDelegate(3, this);
    connect(contacts, &SessionDelegate::sigDeleteNode, this, &ConsultedWidget::slotDeleteSession);
    makeTree(RecentContacts, contacts);
    m_rowFollower = new CurrentRowFollower({m_trees[RecentContacts]}, this);
    makeTree(Blacklist, new CustomerDelegate(this));

    m_titleButtons = new QButtonGroup(this);
    // An exclusive button group keeps at most one button checked. This ties the six titles
    // together as an accordion.
    m_titleButtons->setExclusive(true);
    for (GroupTitleWidget* title : m_titles) {
        m_titleButtons->addButton(title->getIconBtnPtr());
        title->setBtnGroupPtr(m_titleButtons);
    }

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addLayout(toolRow);
    m_layout->addWidget(m_markTips);
    m_layout->addWidget(m_trees[RecentMark]);
    for (Group group : {NoOrder, NoPay, RecentContacts, Blacklist, Todo}) {
        m_layout->addWidget(m_titles[group]);
        m_layout->addWidget(m_trees[group]);
    }
    // Takes the free height while the groups are closed, so the titles stay at the top.
    // slotGroupTitleChanged shrinks it when a tree needs the room.
    m_spacer = new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_layout->addItem(m_spacer);
    // Registered at the end because the count callbacks call updateGroupTitle, which goes through
    // all six entries of m_titles.
    customerCountObserver(true);
    todoSessionCountObserver(true);
}

// Builds the bar hidden. batchSetStarredChanged and slotGroupTitleChanged show it, and only while
// the mark group is open and the clearing state is 1.
BaseWidget* ConsultedWidget::initMarkTips()
{
    auto* bar = new BaseWidget(this);
    bar->setObjectName(QStringLiteral("MarkTipsBG"));
    bar->setFixedHeight(DpiTool::scaleDefault(30));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    row->setSpacing(DpiTool::scaleDefault(8));
    auto* icon = new Label(bar);
    // Set before the picture is loaded, because the image is read at the label's height.
    icon->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    icon->setPixmap(QPixmap::fromImage(ImageUtils::readImage(QStringLiteral(":/png/base/processing.png"),
                                                             icon->height())));
    auto* text = new Label(bar);
    text->setObjectName(QStringLiteral("TipsDesc"));
    text->setFont(UiUtils::getDefaultFont(12, 50));
    text->setText(tr("Marking is being cleared"));
    // Together with the stretch at the end of the row, this centres the icon and the text.
    row->addStretch();
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch();
    bar->hide();
    return bar;
}

void ConsultedWidget::initForDpi()
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(1), 0, DpiTool::scaleDefault(1), 0);
    m_filterButton->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_markClearButton->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
}

void ConsultedWidget::adjustForDpi()
{
    // init() applies the same sizes at the start, so initForDpi may hold only settings that can be
    // repeated; anything that creates widgets or connections belongs elsewhere.
    initForDpi();
}

void ConsultedWidget::initConnectSignals()
{
    for (GroupTitleWidget* title : m_titles) {
        // One slot serves all the titles and learns the group from sender(). It therefore has to
        // be reached by a title's signal; without a sender groupOf gives -1 and the slot returns.
        connect(title, &GroupTitleWidget::sigToggleChanged, this, &ConsultedWidget::slotGroupTitleChanged);
        connect(title, &GroupTitleWidget::sigClicked, this, &ConsultedWidget::slotGroupTitleClicked);
    }
    // ConsultingWidget connects to the same three signals of this shared object, so a key press
    // reaches whichever of the two pages exist.
    AppSetting* setting = AppSetting::instance();
    connect(setting, &AppSetting::sigSwitchPrevSession, this, &ConsultedWidget::slotSwitchPrevSession);
    connect(setting, &AppSetting::sigSwitchNextSession, this, &ConsultedWidget::slotSwitchNextSession);
    connect(setting, &AppSetting::sigTextEditEscape, this, &ConsultedWidget::slotEscapeKeyEvent);
}

// Runs in init() and again on each language change. The titles are rebuilt from the last known
// m_counts, so no new delivery is needed.
void ConsultedWidget::adjustForLanguage()
{
    m_filterButton->setToolTip(tr("filter"));
    m_markClearButton->setToolTip(tr("Clear filtered tags"));
    updateGroupTitle();
}

void ConsultedWidget::changeEvent(QEvent* event)
{
    if (event && event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    QWidget::changeEvent(event);
}

void ConsultedWidget::updateGroupTitle()
{
    // Translated anew at each call and listed in Group order. The number is shown even when it is
    // 0: a count of 3 gives "order no pay [3]", and none gives "order no pay [0]".
    const QString names[GroupCount] = {tr("recent mark"),     tr("consult no order"), tr("order no pay"),
                                       tr("recent contacts"), tr("shop blacklist"),   tr("to do session")};
    for (int i = 0; i < GroupCount; ++i)
        m_titles[i]->setTitleName(names[i] + QStringLiteral(" [%1]").arg(m_counts[i]));
}

// --- Expand states -----------------------------------------------------------------------------

void ConsultedWidget::setExpandState(const QStringList& states)
{
    // A full list has six entries. A shorter one, such as the empty list getExpandState returns
    // before the first toggle, is ignored as a whole.
    if (states.size() <= 5)
        return;
    // "0","0","0","1","0","0" clicks only the past sessions' title. The click takes the same way
    // as the user's, so the group is also subscribed.
    for (int i = 0; i < GroupCount; ++i)
        if (states.value(i) == QLatin1String("1"))
            m_titles[i]->click();
}

void ConsultedWidget::setNoOrderExpandState()
{
    m_titles[NoOrder]->click();
}

void ConsultedWidget::setNoPayExpandState()
{
    m_titles[NoPay]->click();
}

void ConsultedWidget::batchSetStarredChanged(int state)
{
    // Kept so that slotGroupTitleChanged can show the tip when the mark group is opened during a
    // clearing that already runs.
    m_batchClearState = state;
    // Any state but 0 locks both mark buttons, while the tip below needs exactly 1.
    m_filterButton->setEnabled(state == 0);
    m_markClearButton->setEnabled(state == 0);
    // isVisibleTo asks whether the tree is shown within this page, which holds even while the page
    // itself is hidden; isVisible would be false then.
    m_markTips->setVisible(m_trees[RecentMark]->isVisibleTo(this) && state == 1);
}

int ConsultedWidget::groupOf(const QObject* title) const
{
    // Compares addresses only, so a null or foreign sender is harmlessly reported as -1.
    for (int i = 0; i < GroupCount; ++i)
        if (m_titles[i] == title)
            return i;
    return -1;
}

void ConsultedWidget::slotGroupTitleChanged(bool checked)
{
    const int group = groupOf(sender());
    if (group < 0)
        return;
    // The first toggle fills the list with "0" up to six entries. From then on it passes the size
    // checks in setExpandState and getExpandTree.
    while (m_expandStates.size() < GroupCount)
        m_expandStates.append(QStringLiteral("0"));
    if (checked) {
        m_spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        // One title may close just as another opens, so the spacer grows back only when none of
        // the six reports itself open.
        bool anyOpen = false;
        for (GroupTitleWidget* title : m_titles)
            anyOpen = anyOpen || title->getExpandState();
        if (!anyOpen)
            m_spacer->changeSize(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    // A layout does not notice QSpacerItem::changeSize by itself; without this the old spacer size
    // would stay in effect.
    m_layout->invalidate();
    TreeWidget* tree = m_trees[group];
    tree->setVisible(checked);
    // A closed group holds no rows: at most one large list is kept.
    if (!tree->isVisibleTo(this))
        tree->removeAll();
    // The past sessions come from the session service and the other groups from the waiter
    // service, hence two ways to subscribe.
    if (group == RecentContacts) {
        changeSessionListListener(checked);
    } else {
        if (group == Todo && !checked)
            m_todoFollowed = false;
        changeCustomerListObserver(kListTypes[group], checked);
    }
    if (group == RecentMark)
        m_markTips->setVisible(checked && m_batchClearState == 1);
    // setExpandState and getExpandTree compare with the text "1", so the two writings must stay
    // the same in all three places.
    m_expandStates[group] = checked ? QStringLiteral("1") : QStringLiteral("0");
}

void ConsultedWidget::slotGroupTitleClicked()
{
    const int group = groupOf(sender());
    if (group >= 0 && kTitleEvents[group])
        VORQCore::clickBuryingPoint(kTitleEvents[group]);
}

// --- Subscriptions -----------------------------------------------------------------------------

void ConsultedWidget::changeCustomerListObserver(int listType, bool on)
{
    if (on)
        addCustomerListObserver(listType);
    else
        removeCustomerListObserver(listType);
}

// Registers one observer for the type and keeps its token under the group that shows it; type 12,
// for example, is kept in m_listTokens[NoPay].
void ConsultedWidget::addCustomerListObserver(int listType)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // Prevents double deliveries. The to-do list is registered by init(), and opening its group
    // comes here a second time; the first registration is dropped before the new one is made.
    removeCustomerListObserver(listType);
    auto* observer = new QCustomerListObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    observer->onCustomerListChanged = [this, alive, listType](const QVector<QCustomerInfo*>& customers) {
        if (alive.lock()) {
            waiterTreeInit(listType, customers);
            return;
        }
        // The receiver owns the delivered records. With the page gone waiterTreeInit cannot take
        // them, so they are freed here.
        qDeleteAll(customers);
    };
    for (int i = 0; i < GroupCount; ++i)
        if (kListTypes[i] == listType)
            m_listTokens[i] = waiter->addCustomerListObserver(listType, observer);
}

// Token 0 means not registered, which makes repeated calls harmless. The token is cleared even
// when the service is already gone.
void ConsultedWidget::removeCustomerListObserver(int listType)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    for (int i = 0; i < GroupCount; ++i) {
        if (kListTypes[i] != listType || m_listTokens[i] == 0)
            continue;
        // Only the page's own: a successor may hold the type already.
        if (waiter)
            waiter->removeCustomerListObserver(listType, m_listTokens[i]);
        m_listTokens[i] = 0;
    }
}

void ConsultedWidget::changeSessionListListener(bool on)
{
    auto service = fromCore<&VORQCore::sessionService>();
    if (!service)
        return;
    // The old listener goes first whether the call turns the list on or off, so repeated calls
    // with true leave a single registration.
    if (m_historyToken != 0)
        service->removeSessionListListener(3, m_historyToken);
    m_historyToken = 0;
    if (!on)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_historyToken = service->addSessionListListener(3, [this, alive](std::vector<QSessionInfo> sessions, int, int) {
        if (alive.lock())
            sessionTreeInit(3, sessions);
    });
}

// The two services are handled apart, so the absence of one does not keep the other's counts from
// arriving. An empty function takes the callback back.
void ConsultedWidget::customerCountObserver(bool on)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    auto service = fromCore<&VORQCore::sessionService>();
    std::weak_ptr<WeakFlag> alive = m_alive;
    if (waiter) {
        if (on)
            waiter->customerCountCallback([this, alive](unsigned starred, unsigned blacklisted, unsigned noOrder,
                                                        unsigned noPay) {
                if (!alive.lock())
                    return;
                // The arguments do not come in group order: blacklisted is the second argument but
                // belongs to index 4. Assigning by name of the group keeps the titles right.
                m_counts[RecentMark] = starred;
                m_counts[NoOrder] = noOrder;
                m_counts[NoPay] = noPay;
                m_counts[Blacklist] = blacklisted;
                updateGroupTitle();
            });
        else
            waiter->customerCountCallback({});
    }
    if (service) {
        if (on)
            service->historyCountCallback([this, alive](unsigned count) {
                if (!alive.lock())
                    return;
                m_counts[RecentContacts] = count;
                updateGroupTitle();
            });
        else
            service->historyCountCallback({});
    }
}

void ConsultedWidget::todoSessionCountObserver(bool on)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    if (!on) {
        waiter->setTodoSessionCountCallback({});
        return;
    }
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->setTodoSessionCountCallback([this, alive](unsigned count) {
        if (!alive.lock())
            return;
        // This count has a second source, the length of the to-do list in waiterTreeInit.
        // Whichever arrives last is shown.
        m_counts[Todo] = count;
        updateGroupTitle();
    });
}

// --- Deliveries --------------------------------------------------------------------------------

void ConsultedWidget::waiterTreeInit(int listType, const QVector<QCustomerInfo*>& customers)
{
    // Stays -1 for a type no group shows. Then the loop below frees every record and nothing is
    // drawn.
    int group = -1;
    for (int i = 0; i < GroupCount; ++i)
        if (kListTypes[i] == listType)
            group = i;
    // The records are the page's: they become node data or go here.
    QVector<QCustomerInfo*> delivered;
    for (QCustomerInfo* customer : customers) {
        if (customer && group >= 0)
            delivered.append(customer);
        else
            delete customer;
    }
    if (group < 0)
        return;
    if (keepsRows(listType)) {
        showCustomers(m_trees[group], delivered);
    } else {
        // Each node takes its record as user data, so the records must not be freed here
        // afterwards.
        QVector<TreeNode*> nodes;
        nodes.reserve(delivered.size());
        for (QCustomerInfo* customer : qAsConst(delivered))
            nodes.append(new TreeNode(SessionBaseCell::kRowNode, customer->key, customer, nullptr));
        m_trees[group]->replaceNodes(nodes, false);
    }
    // Only the to-do title takes its number from the list itself. Null entries were dropped above,
    // so four entries with one null count as 3.
    if (listType == 20) {
        m_counts[Todo] = unsigned(delivered.size());
        updateGroupTitle();
    }
}

void ConsultedWidget::showCustomers(TreeWidget* tree, QVector<QCustomerInfo*>& customers)
{
    // Copied out first and parallel to customers: the callbacks below empty places in customers
    // while syncNodes is still working with the keys.
    QStringList keys;
    keys.reserve(customers.size());
    for (const QCustomerInfo* customer : qAsConst(customers))
        keys.append(customer->key);
    // Kept customers keep their rows and cells: only what differs is drawn again.
    TreeWidget::NodeSync sync;
    // Called for a customer without a row. The record moves into the new node, and the null left
    // behind keeps qDeleteAll from freeing it again.
    sync.make = [&](int at) {
        auto* node = new TreeNode(SessionBaseCell::kRowNode, keys.at(at), customers.at(at), nullptr);
        customers[at] = nullptr;
        return node;
    };
    // Called for a customer whose row stays. The result tells whether the row has to be redrawn; a
    // node of another type holds no customer record and is left alone.
    sync.refresh = [&](TreeNode* node, int at) {
        auto* shown = node->nodeType() == SessionBaseCell::kRowNode ? static_cast<QCustomerInfo*>(node->userData)
                                                                      : nullptr;
        const QCustomerInfo* customer = customers.at(at);
        // Only these five fields are compared. A further field that the cell draws must be added
        // here, or its change alone would not reach the shown record.
        const bool changed = shown
                             && (shown->appID != customer->appID || shown->pin != customer->pin
                                 || shown->blacklist != customer->blacklist
                                 || shown->starredFlag != customer->starredFlag
                                 || shown->orderStatus != customer->orderStatus);
        // Copied into the existing record because the node keeps pointing to it. The delivered
        // record is then no longer needed and is freed.
        if (changed)
            *shown = *customer;
        delete customers.at(at);
        customers[at] = nullptr;
        return changed;
    };
    tree->syncNodes(keys, sync);
    // Frees records that neither callback took. The places already set to null are skipped by
    // delete.
    qDeleteAll(customers);
}

void ConsultedWidget::sessionTreeInit(int kind, const std::vector<QSessionInfo>& sessions)
{
    LOG_INFO("vorq::ConsultedWidget::sessionTreeInit enter");
    const u64 start = TimeCorrector::tickCount();
    if (kind == 3) {
        // These pointers lead into sessions and hold only as long as that vector, so the list must
        // not be kept beyond this call.
        QVector<const QSessionInfo*> shown;
        shown.reserve(int(sessions.size()));
        for (const QSessionInfo& session : sessions)
            shown.append(&session);
        SessionBaseDelegate::showSessions(m_trees[RecentContacts], shown);
        // Runs after the fill, because the open session's row may have come or gone with it.
        m_rowFollower->follow();
    }
    if (auto burying = fromCore<&VORQCore::buryingPoint>())
        burying->sendConsumeTooLongFunction(start, TimeCorrector::tickCount(), kSlowHistoryMs,
                                            "ConsultedWidget::sessionTreeInit");
    LOG_INFO("vorq::ConsultedWidget::sessionTreeInit leave");
}

// --- Actions -----------------------------------------------------------------------------------

void ConsultedWidget::slotDeleteSession(QSessionInfo sessionInfo)
{
    CommonTipDialog ask(ConfirmCancelButtons);
    ask.setTipInfo(tr("Confirm to delete the current contact and its chat history?"), Qt::PlainText);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // exec() below runs a nested event loop in which the page may be destroyed. The handler
    // therefore captures the flag and a copy of the session, and not the page.
    connect(&ask, &CommonTipDialog::sigConfirm, this, [alive, sessionInfo] {
        auto service = fromCore<&VORQCore::sessionService>();
        if (!service)
            return;
        const QString removed = sessionInfo.sessionID;
        service->removeSessionModel(sessionInfo, [alive, removed](int code, QSessionInfo next) {
            auto service = fromCore<&VORQCore::sessionService>();
            // The chat moves on only if the removal succeeded with code 1 and the removed session
            // is the one on screen. The service is fetched again because the answer may come
            // later.
            if (!alive.lock() || code != 1 || !service || !CurrentConsultation::instance().isOpen(removed))
                return;
            // The neighbour the service names; nothing when the list has none.
            if (!next.sessionID.isEmpty() && next.sessionID != removed)
                service->switchSession(next, 0, true);
        });
    });
    NestedLoop loop(this);
    ask.exec();
}

void ConsultedWidget::slotFilterBtn()
{
    VORQCore::clickBuryingPoint("Tallo_SessionList_Filter");
    MarkFilterWidget* popup = MarkFilterWidget::showFilterWidget(m_markFilterState);
    if (!popup)
        return;
    // Places the popup 20 scaled pixels below the button's top left corner, in screen coordinates.
    popup->move(m_filterButton->mapToGlobal(QPoint(0, 0)) + DpiTool::scaleDefault(QPoint(0, 20)));
    connect(popup, &MarkFilterWidget::sigFilterState, this, [this](int iMarkState) {
        // Remembered beyond the popup: it is preset at the next opening, chooses the question and
        // scope in slotMarkClearBtn and decides about the reset in the destructor.
        m_markFilterState = iMarkState;
        UiUtils::updateState(m_filterButton, iMarkState >= 1 ? QStringLiteral("normal") : QString());
    });
}

void ConsultedWidget::slotMarkClearBtn()
{
    // Not a blocking dialog like the one in slotDeleteSession: show() returns at once, so it must
    // live on the heap, and it deletes itself on closing.
    auto* ask = new CommonTipDialog(ConfirmCancelButtons, this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowModality(Qt::WindowModal);
    ask->setTipInfo(m_markFilterState == 0 ? tr("Do you want to clear all tags on all sessions?")
                                           : tr("Do you want to clear the tags on all filtered sessions?"),
                    Qt::PlainText);
    ask->setBottomBtnTxt(tr("No"), tr("Yes"));
    ask->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(60));
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(ask, &CommonTipDialog::sigConfirm, this, [this, alive] {
        auto waiter = fromCore<&VORQCore::waiterService>();
        // The filter state is read when the user confirms, not when the dialog opens.
        if (alive.lock() && waiter)
            waiter->clearCustomerStarred(m_markFilterState);
    });
    VORQCore::cvPoint("cancel_mark_batch", std::string(), std::string());
    ask->show();
}

TreeWidget* ConsultedWidget::getExpandTree() const
{
    // Before the first toggle the state list is empty, and the past sessions serve as the default.
    // Once there are six entries, the first open group counts, and with all closed the result is
    // null.
    if (m_expandStates.size() <= 5)
        return m_trees[RecentContacts];
    for (int i = 0; i < GroupCount; ++i)
        if (m_expandStates.value(i) == QLatin1String("1"))
            return m_trees[i];
    return nullptr;
}

void ConsultedWidget::slotSwitchPrevSession()
{
    if (TreeWidget* tree = getExpandTree())
        tree->switchPrevNode();
}

void ConsultedWidget::slotSwitchNextSession()
{
    if (TreeWidget* tree = getExpandTree())
        tree->switchNextNode();
}

void ConsultedWidget::slotEscapeKeyEvent()
{
    // The input box's Escape never deletes a past session with its history: only the
    // list's own Escape or its delete entries do, and those ask first.
    if (TreeWidget* tree = getExpandTree(); tree && tree != m_trees[RecentContacts])
        tree->escapeKeyEvent();
}

} // namespace vorq
