/*
 * Runs the dialog that hands a chat session to another agent, skill group or provider's group.
 * Choosing a tab or typing a search sends a query whose reply fills the tree; the delegate's
 * signals then lead, directly or through the reason popup, to a chat service call. A successful
 * call announces the handover and closes the dialog, while a failed one leaves it open with a
 * toast. Replies come back through callbacks that hold a weak reference to m_alive and test it
 * before they touch the dialog. List replies must also match the current tab and request number,
 * otherwise their records are freed.
 */
#include "TransferDialog.h"

#include "TransferDelegate.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/utils/OrganisationList.h"
#include "vorq_ui/utils/RecordNode.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace vorq {

namespace {

using OpenTransfer = SingleDialog<TransferDialog>;

// For replies that are dropped: the callback owns the records it receives, so a reply that never
// reaches the tree has to delete them. Null entries do no harm to qDeleteAll.
template <typename Record>
void freeTransferRecords(const QVector<Record*>& records)
{
    qDeleteAll(records);
}

// The keyed form, for agents or groups listed under a parent's key.
template <typename Record>
void freeTransferRecords(const QMap<QString, QVector<Record*>>& records)
{
    for (const QVector<Record*>& list : records)
        qDeleteAll(list);
}

} // namespace

void TransferDialog::showDialog(const std::string& sessionKey, const QString& sessionId, const QString&,
                                const QString&, QWidget* parent)
{
    // The previous dialog goes before the new one is held, so a single dialog is registered at a
    // time.
    closeDialog();
    auto* dialog = new TransferDialog(sessionKey, sessionId, parent);
    OpenTransfer::hold(dialog);
    dialog->open();
    // The constructor loads no list. The first tab is checked here, after initUi has connected the
    // bar to slotNavBarSwitch.
    dialog->m_navBar->setChecked(kPersonTab);
}

void TransferDialog::closeDialog()
{
    TransferDialog* dialog = OpenTransfer::take();
    if (dialog) {
        dialog->close();
        // Deletion is deferred, so a slot of the dialog that ends up here, such as
        // onTransferResult, can still return through a living object. WA_DeleteOnClose asks for
        // the same deletion, and Qt destroys the object once.
        dialog->deleteLater();
    }
}

TransferDialog* TransferDialog::openDialog()
{
    return OpenTransfer::current();
}

TransferDialog::TransferDialog(const std::string& sessionKey, const QString& sessionId, QWidget* parent)
    : DialogBase(parent, false, false)
    , m_alive(std::make_shared<WeakFlag>())
    , m_sessionKey(sessionKey)
    , m_sessionId(sessionId)
{
    setAttribute(Qt::WA_DeleteOnClose);
    initUi();
}

TransferDialog::~TransferDialog()
{
    // Expires the weak references first, so a reply that arrives from here on fails its lock() and
    // leaves the dialog's members alone.
    m_alive.reset();
    OpenTransfer::leave(this);
}

void TransferDialog::cancelAction()
{
    closeDialog();
}

QWidget* TransferDialog::loadingMask() const
{
    // Null until the first transfer is sent, because showLoading creates the mask on demand.
    return m_loading;
}

void TransferDialog::initUi()
{
    setTitleName(tr("Please select the transfer object"), 14);
    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setSpacing(DpiTool::scaleDefault(8));
    m_mainLayout->setContentsMargins(DpiTool::scaleDefault(22), 0, DpiTool::scaleDefault(2),
                                     DpiTool::scaleDefault(2));
    addContentLayout(m_mainLayout);

    m_tipWidget = new BaseWidget(this);
    m_tipWidget->setObjectName(QStringLiteral("tipWidget"));
    auto* tipRow = new QHBoxLayout(m_tipWidget);
    tipRow->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    auto* tipIcon = new Label(m_tipWidget);
    tipIcon->setPixmap(QPixmap::fromImage(
        ::ImageUtils::readImage(QStringLiteral(":/svg/toast/toast_warn_big.svg"), DpiTool::scaleDefault(16))));
    tipRow->addWidget(tipIcon);
    auto* tipText = new Label(m_tipWidget);
    tipText->setObjectName(QStringLiteral("tip_text"));
    tipText->setFont(UiUtils::getDefaultFont(12, 50));
    tipText->setText(tr("The inactive skill groups are not visible in the transfer list"));
    tipRow->addWidget(tipText);
    tipRow->addStretch();
    auto* tipClose = new PushButton(m_tipWidget);
    tipClose->setObjectName(QStringLiteral("tip_closed"));
    tipClose->setToolTip(tr("Close the notice"));
    m_tipClose = tipClose;
    tipRow->addWidget(tipClose);
    // The notice is hidden, not deleted, so adjustForDpi can go on using m_tipWidget and
    // m_tipClose.
    connect(tipClose, &QPushButton::clicked, m_tipWidget, &QWidget::hide);
    m_mainLayout->addSpacing(DpiTool::scaleDefault(10));
    m_mainLayout->addWidget(m_tipWidget);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(0, 0, DpiTool::scaleDefault(23), 0);
    m_navBar = new HorizontalNavBar(this);
    m_navBar->setFixedHeight(DpiTool::scaleDefault(40));
    m_navBar->setSpacing(DpiTool::scaleDefault(10));
    m_navBar->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    // The id given here comes back in slotNavBarSwitch. For the width, a design value of 70 and a
    // text 60 wide give max(70, 60 + 24) = 84 at scale 1.
    const auto addTab = [this](const QString& text, int width, int id) {
        auto* button = new PushButton(m_navBar);
        const QFont font = UiUtils::getDefaultFont(14, 50);
        button->setFont(font);
        button->setText(text);
        // Never narrower than its text: the design widths are those of shorter labels.
        button->setFixedWidth(
            qMax(DpiTool::scaleDefault(width), UiUtils::getTextWidth(text, font) + DpiTool::scaleDefault(24)));
        m_navBar->addButton(button, id);
    };
    addTab(tr("Person"), 70, kPersonTab);
    addTab(tr("Select Group"), 90, kGroupTab);
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    // Without the service, or with another shop type, the provider tab is left out and the other
    // two remain.
    if (waiter && waiter->overShopType() == 5)
        addTab(tr("Select Provider"), 70, kProviderTab);
    m_navBar->addHorStretch();
    header->addWidget(m_navBar);
    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("searchFrame"));
    m_search->setFixedHeight(DpiTool::scaleDefault(32));
    header->addWidget(m_search);
    m_mainLayout->addLayout(header);

    m_delegate = new TransferDelegate;
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Colleagues"));
    m_tree->init();
    // The tree gets the key presses, so the dialog has to watch it to catch Return before the tree
    // handles it.
    m_tree->installEventFilter(this);
    m_mainLayout->addWidget(m_tree, 1);
    // The list's two keys, where the agent picks whom to hand the customer to: the pointer
    // shows both choices on the row, the keyboard only here.
    auto* keys = new Label(this);
    keys->setObjectName(QStringLiteral("transferKeys"));
    keys->setFont(UiUtils::getDefaultFont(12, 50));
    keys->setStyleSheet(QStringLiteral("color: #666666;"));
    keys->setText(tr("Enter transfers, Ctrl+Enter transfers with a note"));
    m_mainLayout->addWidget(keys);

    connect(m_navBar, &HorizontalNavBar::sigButtonClicked, this, &TransferDialog::slotNavBarSwitch);
    connect(m_search, &SearchFrame::sigTextChanged, this, &TransferDialog::slotSearchTextChanged);
    connect(m_delegate, &TransferDelegate::sigTransferGroup, this, &TransferDialog::slotTransferGroup);
    connect(m_delegate, &TransferDelegate::sigTransferPartern, this, &TransferDialog::slotTransferPartern);
    connect(m_delegate, &TransferDelegate::sigTransferGroupReason, this, &TransferDialog::slotTransferGroupReason);
    connect(m_delegate, &TransferDelegate::sigTransferParternReason, this,
            &TransferDialog::slotTransferParternReason);
    // Needs m_tipWidget and m_tipClose, so it can run only after both are built.
    adjustForDpi();
    // The list has the keyboard as the dialog opens (Return transfers), not the search field
    // drawn above it: a name to look for is a Shift+Tab away.
    m_tree->setFocus(Qt::OtherFocusReason);
}

bool TransferDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries KeypadModifier; with it masked out, both Enter keys
        // compare equal to NoModifier or ControlModifier.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        TreeNode* node = m_tree->currentNode();
        // On a title row, or with no current row, the key goes on to the base class.
        const bool item = node && node->nodeType() == TransferDelegate::kItemNode;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && item
            && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
            const QRect row = m_tree->visualRect(m_tree->currentIndex());
            // A held key is swallowed after its first press, so it cannot send the same transfer
            // again or reopen the popup.
            if (key->isAutoRepeat())
                return true;
            if (modifiers == Qt::NoModifier)
                m_delegate->transfer(node);
            else if (row.isValid())
                m_delegate->askRemark(node, QPoint(row.right(), row.top()));
            return true;
        }
    }
    return DialogBase::eventFilter(watched, event);
}

void TransferDialog::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(484, 556)));
    m_tipWidget->setFixedSize(DpiTool::scaleDefault(QSize(420, 35)));
    m_tipClose->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
}

void TransferDialog::record(const char* eventId) const
{
    VORQCore::clickBuryingPoint(eventId, m_sessionId);
}

void TransferDialog::slotNavBarSwitch(int tab)
{
    // Text typed for one tab does not carry over to the next.
    m_search->clearSearchText();
    if (tab != kPersonTab && tab != kGroupTab && tab != kProviderTab)
        return;
    static const char* const kTabEvents[] = {"Tallo_TransferWaiter_Click", "Tallo_TransferGroup_Click",
                                             "Tallo_TransferMall_Click"};
    // Tab ids run from 1 to 3 and serve as the delegate's kinds as well, so id 1, the person tab,
    // reads entry 0. The test above keeps the index in range.
    record(kTabEvents[tab - 1]);
    hideEmptyState();
    // Emptied while the delegate still has the old kind, so the old records go as theirs.
    m_tree->removeAll();
    // The delegate must know the new kind before the reply builds nodes, since cells and row
    // heights follow it.
    m_delegate->setMode(tab);
    m_currentTab = tab;
    if (tab == kPersonTab)
        loadPersons();
    else if (tab == kGroupTab)
        loadGroups();
    else
        loadProviders();
}

void TransferDialog::slotSearchTextChanged(const QString& text)
{
    // An emptied field brings back the tab's full list by the same path as choosing the tab, which
    // also removes an empty-result view.
    if (text.isEmpty()) {
        slotNavBarSwitch(m_currentTab);
        return;
    }
    if (m_currentTab == kPersonTab) {
        record("Tallo_TransferWaiter_Search");
        searchPersons(text);
    } else if (m_currentTab == kGroupTab) {
        searchGroups(text);
    } else if (m_currentTab == kProviderTab) {
        record("Tallo_TransferMall_Search");
        searchProviders(text);
    }
}

// Loads and searches share one counter, so the latest query wins whatever order the replies take.
// If a load is request 4 and a search then becomes 5, the late reply to 4 fails the test and its
// records are freed. The tab is compared too, because a switch that finds no service leaves the
// counter as it was.
bool TransferDialog::isCurrent(int tab, unsigned request) const
{
    return m_currentTab == tab && m_request == request;
}

void TransferDialog::loadPersons()
{
    m_search->show();
    m_search->setPlaceholderText(tr("search key"));
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    service->queryOrgs(false, true,
                       [alive, this, request](const QVector<QAdvisoryGroup*>& groups,
                                              const QMap<QString, QVector<QUserInfo*>>& agents) {
                           // The token is tested first: isCurrent reads members, so it may run
                           // only once the dialog is known to be alive.
                           if (!alive.lock() || !isCurrent(kPersonTab, request)) {
                               freeTransferRecords(groups);
                               freeTransferRecords(agents);
                               return;
                           }
                           onPersonsLoaded(groups, agents);
                       });
}

void TransferDialog::loadGroups()
{
    m_search->setPlaceholderText(tr("search group"));
    m_search->show();
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    // The same query serves searchGroups; the false passed on below marks this as the full list,
    // which shows no empty-result view.
    service->queryOrgGroups(QString(), 0, true, [alive, this, request](const QVector<QAdvisoryGroup*>& groups) {
        if (!alive.lock() || !isCurrent(kGroupTab, request)) {
            freeTransferRecords(groups);
            return;
        }
        onGroupsLoaded(groups, false);
    });
}

void TransferDialog::loadProviders()
{
    m_search->setPlaceholderText(tr("search service provider"));
    m_search->show();
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    // The reply's leading number is ignored: the lists alone decide what is shown.
    service->overTransferGroup([alive, this, request](int, const QVector<QAdvisoryGroup*>& providers,
                                                      const QMap<QString, QVector<QAdvisoryGroup*>>& groups) {
        if (!alive.lock() || !isCurrent(kProviderTab, request)) {
            freeTransferRecords(providers);
            freeTransferRecords(groups);
            return;
        }
        onProvidersLoaded(providers, groups);
    });
}

void TransferDialog::searchPersons(const QString& text)
{
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    service->searchOrgUsers(text, 0, true, [alive, this, request](const QVector<QUserInfo*>& agents) {
        // isVisible() is also false when a parent is hidden, so a reply that comes between closing
        // and the deferred deletion is dropped here.
        if (!alive.lock() || !isCurrent(kPersonTab, request) || !m_search->isVisible()) {
            freeTransferRecords(agents);
            return;
        }
        onPersonsFound(agents);
    });
}

void TransferDialog::searchGroups(const QString& text)
{
    const std::shared_ptr<UserService> service = fromCore<&VORQCore::userService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    service->queryOrgGroups(text, 100, true, [alive, this, request](const QVector<QAdvisoryGroup*>& groups) {
        if (!alive.lock() || !isCurrent(kGroupTab, request)) {
            freeTransferRecords(groups);
            return;
        }
        // True marks a search, so a reply without groups swaps the tree for the empty-result view.
        onGroupsLoaded(groups, true);
    });
}

void TransferDialog::searchProviders(const QString& text)
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const unsigned request = ++m_request;
    service->searchTransferGroup(text, [alive, this, request](const QVector<QAdvisoryGroup*>& groups) {
        if (!alive.lock() || !isCurrent(kProviderTab, request) || !m_search->isVisible()) {
            freeTransferRecords(groups);
            return;
        }
        onProvidersFound(groups);
    });
}

void TransferDialog::onPersonsLoaded(const QVector<QAdvisoryGroup*>& groups,
                                     const QMap<QString, QVector<QUserInfo*>>& agents)
{
    // The records pass to the nodes; from here TransferDelegate::releaseNodeData deletes them, as
    // agents or groups according to the mode.
    m_tree->replaceNodes(OrganisationList::nodes(m_delegate, TransferDelegate::kTitleNode,
                                                 TransferDelegate::kItemNode, groups, agents),
                         true);
}

void TransferDialog::onGroupsLoaded(const QVector<QAdvisoryGroup*>& groups, bool search)
{
    QVector<TreeNode*> nodes;
    // Null entries are skipped, because a node without a record would be painted as nothing and
    // could not be chosen.
    for (QAdvisoryGroup* group : groups) {
        if (group)
            nodes.append(RecordNode::make(m_delegate, TransferDelegate::kItemNode, group->orgPin, group));
    }
    m_tree->replaceNodes(nodes, true);
    if (!search)
        return;
    if (nodes.isEmpty())
        showEmptyState();
    else
        hideEmptyState();
}

void TransferDialog::onProvidersLoaded(const QVector<QAdvisoryGroup*>& providers,
                                       const QMap<QString, QVector<QAdvisoryGroup*>>& groups)
{
    // A copy of the map but not of the records: entries are struck off as they are used, and what
    // remains has no provider. With providers A and B and groups under A and C, A becomes a title
    // with its groups, B is deleted, and C's groups are freed at the end.
    QMap<QString, QVector<QAdvisoryGroup*>> left = groups;
    QVector<TreeNode*> nodes;
    for (QAdvisoryGroup* provider : providers) {
        if (!provider)
            continue;
        const auto entry = left.find(provider->venderID);
        // A provider without an entry gets no title, so its record is deleted here. That also
        // covers a second provider with the same venderID, whose entry the first one used up.
        if (entry == left.end()) {
            delete provider;
            continue;
        }
        TreeNode* node = RecordNode::make(m_delegate, TransferDelegate::kTitleNode, provider->venderID, provider);
        for (QAdvisoryGroup* group : *entry) {
            if (group)
                node->appendChild(RecordNode::make(m_delegate, TransferDelegate::kItemNode, group->orgPin, group));
        }
        // Erased only after the loop, which reads the list through this iterator. Left in the map,
        // the groups would be freed below while their nodes still point at them.
        left.erase(entry);
        nodes.append(node);
    }
    // Groups whose provider was not in the reply never reach the tree, so nothing else would
    // delete them.
    freeTransferRecords(left);
    m_tree->replaceNodes(nodes, true);
}

void TransferDialog::onPersonsFound(const QVector<QUserInfo*>& agents)
{
    // Search hits are a flat list of agents, without the organisation titles that the full list
    // has.
    QVector<TreeNode*> nodes;
    for (QUserInfo* agent : agents) {
        if (agent)
            nodes.append(RecordNode::make(m_delegate, TransferDelegate::kItemNode, agent->appPin, agent));
    }
    m_tree->replaceNodes(nodes, true);
    if (agents.isEmpty())
        showEmptyState();
    else
        hideEmptyState();
}

void TransferDialog::onProvidersFound(const QVector<QAdvisoryGroup*>& groups)
{
    // Found groups stand at the top level, without their provider's title row; choosing one works
    // the same, as the record itself carries its venderID.
    QVector<TreeNode*> nodes;
    for (QAdvisoryGroup* group : groups) {
        if (group)
            nodes.append(RecordNode::make(m_delegate, TransferDelegate::kItemNode, group->orgPin, group));
    }
    m_tree->replaceNodes(nodes, true);
    if (nodes.isEmpty())
        showEmptyState();
    else
        hideEmptyState();
}

void TransferDialog::showEmptyState()
{
    // The view takes the tree's place in the layout with the same stretch of 1. Repeated empty
    // searches keep the view that is already there.
    m_tree->hide();
    if (m_emptyView)
        return;
    m_emptyView = OrganisationList::emptyResultView(this);
    m_mainLayout->addWidget(m_emptyView, 1);
}

void TransferDialog::hideEmptyState()
{
    m_tree->show();
    if (!m_emptyView)
        return;
    m_mainLayout->removeWidget(m_emptyView);
    // deleteLater acts when control returns to the event loop, so the view is hidden now to keep
    // it from showing beside the tree. Clearing the pointer lets the next empty search build a new
    // one.
    m_emptyView->hide();
    m_emptyView->deleteLater();
    m_emptyView = nullptr;
}

void TransferDialog::slotTransferPartern(const QString& waiter)
{
    record("Tallo_TransferWaiter_Transfer");
    transferPartern(waiter, QString(), QString(), QString());
}

void TransferDialog::slotTransferGroup(const QString& toApp, const QString& toVenderId, qulonglong groupId)
{
    // If this closes the dialog, its deletion is still deferred, so the members read below remain
    // valid.
    transferGroup(toApp, toVenderId, groupId, QString(), QString(), QString());
    if (m_currentTab == kGroupTab)
        record("Tallo_TransferGroup_Transfer");
    else if (m_currentTab == kProviderTab)
        record("Tallo_TransferMall_Transfer");
}

void TransferDialog::slotTransferParternReason(const QPoint& point, const QString& waiter)
{
    record("Tallo_TransferWaiter_Remark");
    // Only the target is replaced. The reason and the item or order number of the last submitted
    // record stay in m_pending and are handed to the popup again.
    m_pending.waiter = waiter;
    m_pending.kind = m_currentTab;
    showReasonPopup(point);
}

void TransferDialog::slotTransferGroupReason(const QPoint& point, const QString& toApp, const QString& toVenderId,
                                             qulonglong groupId)
{
    if (m_currentTab == kGroupTab)
        record("Tallo_TransferGroup_Remark");
    else if (m_currentTab == kProviderTab)
        record("Tallo_TransferMall_Remark");
    // The kind is kept with the target, because transferWithReason chooses the service call from
    // the record and not from the tab shown by then.
    m_pending.kind = m_currentTab;
    m_pending.toApp = toApp;
    m_pending.toVenderId = toVenderId;
    m_pending.groupId = groupId;
    showReasonPopup(point);
}

void TransferDialog::showReasonPopup(const QPoint& point)
{
    TransferReasonWidget* popup = TransferReasonWidget::showReasonWidget(m_pending, this);
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The popup holds the callback, so it gets the same token test as a service reply.
    popup->setCallback([alive, this](const TransferReason& record) {
        if (alive.lock())
            transferWithReason(record);
    });
    // The point is in the view's coordinates; above the row when the popup would not fit below,
    // and inside the dialog, not over the window beside it.
    const QPoint global = m_tree->viewport()->mapToGlobal(point);
    // Centred on the point and then moved 30 units left. For the height, with a tree 350 high and
    // a popup 200 high at scale 1, a point at y = 200 needs 400 and opens above, while one at y =
    // 100 needs 300 and opens below.
    const int x = global.x() - popup->width() / 2 - DpiTool::scaleDefault(30);
    const int y = m_tree->height() < point.y() + popup->height() ? global.y() - popup->height() - DpiTool::scaleDefault(5)
                                                                 : global.y() + DpiTool::scaleDefault(20);
    Menu::placePopupAt(popup, QPoint(x, y), innerPanel());
    popup->show();
}

QString TransferDialog::remarkOf(const TransferReason& record)
{
    // One reference is appended at most, and the item number wins over the order number. The
    // reason "busy" with skuId 123 gives "busy[商品号：123]"; with neither number the reason stays as
    // it is.
    QString remark = record.reasonText;
    if (!record.skuId.isEmpty())
        remark += QStringLiteral("[商品号：") + record.skuId + QLatin1Char(']');
    else if (!record.orderId.isEmpty())
        remark += QStringLiteral("[订单号：") + record.orderId + QLatin1Char(']');
    return remark;
}

void TransferDialog::transferWithReason(const TransferReason& record)
{
    // Kept so that a popup opened again after a failed transfer starts from what was entered.
    m_pending = record;
    const QString remark = remarkOf(record);
    if (record.kind == kPersonTab)
        transferPartern(record.waiter, remark, record.skuId, record.orderId);
    else if (record.kind == kGroupTab || record.kind == kProviderTab)
        transferGroup(record.toApp, record.toVenderId, record.groupId, remark, record.skuId, record.orderId);
}

void TransferDialog::transferGroup(const QString& toApp, const QString& toVenderId, qulonglong groupId,
                                   const QString& remark, const QString& skuId, const QString& orderId)
{
    const std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    // Tested before the mask appears: when stillAsked refuses, the dialog is already closing and
    // nothing is sent.
    if (!chat || !stillAsked())
        return;
    showLoading();
    std::weak_ptr<WeakFlag> alive = m_alive;
    chat->transferGroup(m_sessionKey, toApp.toStdString(), toVenderId.toStdString(), groupId, remark.toStdString(),
                        skuId.toStdString(), orderId.toStdString(), [alive, this](int code, std::string message) {
                            // The reply may come after the dialog has gone, and by then `this`
                            // must not be used.
                            if (alive.lock())
                                onTransferResult(code, QString::fromStdString(message));
                        });
}

void TransferDialog::transferPartern(const QString& waiter, const QString& remark, const QString& skuId,
                                     const QString& orderId)
{
    const std::shared_ptr<ChatService> chat = fromCore<&VORQCore::chatService>();
    // The same order as in transferGroup: service, question still open, mask, then the call.
    if (!chat || !stillAsked())
        return;
    showLoading();
    std::weak_ptr<WeakFlag> alive = m_alive;
    chat->transferPartern(m_sessionKey, waiter.toStdString(), remark.toStdString(), skuId.toStdString(),
                          orderId.toStdString(), [alive, this](int code, std::string message) {
                              if (alive.lock())
                                  onTransferResult(code, QString::fromStdString(message));
                          });
}

bool TransferDialog::stillAsked()
{
    if (m_asked.stillOpen(parentWidget(), "transfer"))
        return true;
    // closeDialog acts on the registered dialog. If another has taken this one's place, only
    // close() is right, as closeDialog would shut the newer one.
    if (OpenTransfer::current() == this)
        closeDialog();
    else
        close();
    return false;
}

void TransferDialog::showLoading()
{
    if (!m_loading) {
        // Over the panel only: the shadow's margin stays clear.
        m_loading = new LoadingWidget(innerPanel(), 50, 12);
        // Sized once, when created, which is enough because adjustForDpi gives the dialog a fixed
        // size. Later transfers reuse the mask.
        m_loading->setFixedSize(innerPanel()->size());
    }
    m_loading->showMaskWidget(100);
}

void TransferDialog::onTransferResult(int code, const QString& message)
{
    // The mask goes on success and failure alike, so after a refusal the list can be used again.
    if (m_loading)
        m_loading->hideLoading();
    if (code == 1) {
        // Emitted before closing, while the delegate still holds the name of the chosen row.
        emit SignalCenter::instance()->sigSessionHandedOver(QString::fromStdString(m_sessionKey),
                                                            m_delegate->chosen());
        if (OpenTransfer::current() == this)
            closeDialog();
        else
            close();
        return;
    }
    // The dialog stays open after a refusal, with its list and the pending reason kept for another
    // try.
    Toast::show(1, UiUtils::refusalText(tr("Transfer failed"), message), this, false, 2000);
}

} // namespace vorq
