/*
 * Keeps the order ids of a field and opens a search list under it to change them. The popup starts
 * from the field's ids and its delegate holds the working copy; on each change the field reads the
 * whole selection back and rewrites its text. Orders are fetched asynchronously from the waiter
 * service, and a life flag and a running query number decide whether an answer may still be used.
 */
#include "OrderSelector.h"

#include "OrderSelectorDelegate.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStringList>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kOrderToastMs = 2000;
// The code of a query the client refused to send (offline or suspended).
const int kOrderQueryOffline = -1001;

QString joinedOrderIds(const QVector<QString>& ids)
{
    return QStringList(ids.toList()).join(QLatin1Char(','));
}

} // namespace

OrderSelector::OrderSelector(QWidget* parent)
    : SelectorField(parent)
{
}

// Replaces the selection: "12,,15" becomes 12 and 15 and is shown as "12,15". A popup already open
// keeps the ids and the customer it was built with.
void OrderSelector::setData(const QString& ids, const QString& appId, const QString& account)
{
    m_selected.clear();
    for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_selected.append(id);
    m_appId = appId;
    m_account = account;
    showSelection();
}

QString OrderSelector::selectedOrderIds() const
{
    return joinedOrderIds(m_selected);
}

// Takes the full list from the popup and not a single change, so the order of ticking carries
// over. Without a popup the selection becomes empty.
void OrderSelector::slotSelectChanged()
{
    m_selected.clear();
    if (m_popup)
        m_selected = m_popup->selection();
    showSelection();
}

void OrderSelector::slotClosePopup()
{
    if (!m_popup)
        return;
    m_popup->close();
    // With WA_DeleteOnClose the popup is deleted only later, so the pointer is cleared by hand;
    // open() could otherwise pick up the closing popup again.
    m_popup = nullptr;
}

void OrderSelector::open()
{
    // While a popup exists it is only placed and shown again. The QPointer turns null by itself if
    // the popup is destroyed in some other way.
    if (!m_popup) {
        m_popup = new OrderSelectorPopup(m_selected, m_appId, m_account, this);
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_popup, &OrderSelectorPopup::sigClose, this, &OrderSelector::slotClosePopup);
        connect(m_popup, &OrderSelectorPopup::sigSelectChanged, this, &OrderSelector::slotSelectChanged);
    }
    showPopupBelow(m_popup, 2);
}

void OrderSelector::showSelection()
{
    setValueText(joinedOrderIds(m_selected));
}

OrderSelectorPopup::OrderSelectorPopup(const QVector<QString>& selected, const QString& appId,
                                       const QString& account, OrderSelector* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
    , m_searchFrame(nullptr)
    , m_tree(nullptr)
    , m_delegate(new OrderSelectorDelegate)
    , m_appId(appId)
    , m_account(account)
{
    setFixedSize(DpiTool::scaleDefault(QSize(624, 400)));
    setMouseTracking(true);
    BaseWidget* inner = BorderUtils::addShadowedPanel(this, QStringLiteral("InnerWidget"));
    auto* innerLayout = new QVBoxLayout(inner);
    const int margin = DpiTool::scaleDefault(4);
    innerLayout->setContentsMargins(margin, margin, margin, margin);
    innerLayout->setSpacing(0);

    auto* searchBox = new QHBoxLayout;
    const int boxMargin = DpiTool::scaleDefault(10);
    searchBox->setContentsMargins(boxMargin, boxMargin, boxMargin, boxMargin);
    m_searchFrame = new SearchFrame(inner);
    m_searchFrame->setObjectName(QStringLiteral("searchFrame"));
    m_searchFrame->setPlaceholderText(tr("Search order number"));
    m_searchFrame->setFixedHeight(DpiTool::scaleDefault(32));
    searchBox->addWidget(m_searchFrame);
    innerLayout->addLayout(searchBox);

    // The ticks are set before the first query, so that its rows already appear with them.
    m_delegate->setSelection(selected);
    m_tree = new TreeWidget(m_delegate, inner);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Orders"));
    m_tree->init();
    innerLayout->addWidget(m_tree, 1);

    connect(m_delegate, &OrderSelectorDelegate::sigSelectChanged, this, &OrderSelectorPopup::sigSelectChanged);
    connect(m_searchFrame, &SearchFrame::sigTextChanged, this, &OrderSelectorPopup::query);
    // The empty text fills the list on opening, before the agent has typed anything.
    query(QString());
}

OrderSelectorPopup::~OrderSelectorPopup()
{
    m_alive.reset();
}

QVector<QString> OrderSelectorPopup::selection() const
{
    return m_delegate->selection();
}

void OrderSelectorPopup::closeSelf()
{
    emit sigClose();
}

void OrderSelectorPopup::query(const QString& text)
{
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // Opening takes number 1, so typing "1" and then "12" asks queries 2 and 3. Once 3 is asked,
    // the answer to 2 is freed unused, whenever it arrives.
    const int queryId = ++m_lastQuery;
    // The callback has to test this before the number, since m_lastQuery is read through a popup
    // that may be gone.
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryOrderInfos(m_appId, m_account, text,
                            [this, alive, queryId](int code, const QVector<QOrderInfo*>& orders) {
                                // The orders are ours on every path.
                                if (alive.expired() || queryId != m_lastQuery) {
                                    qDeleteAll(orders);
                                    return;
                                }
                                showOrders(code, orders);
                            });
}

// Code 1 is success. After a failure the rows are replaced too, so an answer without orders leaves
// an empty list behind the toast.
void OrderSelectorPopup::showOrders(int code, const QVector<QOrderInfo*>& orders)
{
    if (code == kOrderQueryOffline)
        Toast::show(Toast::Error, tr("Order query failed. Please try again online or after suspending"), this, false,
                    kOrderToastMs);
    else if (code != 1)
        Toast::show(Toast::Error, tr("Order query failed. Please try again later"), this, false, kOrderToastMs);
    else if (orders.isEmpty())
        Toast::show(Toast::Warning, tr("No order information found"), this, false, kOrderToastMs);

    QVector<TreeNode*> nodes;
    for (QOrderInfo* order : orders) {
        // The node takes the record itself, which the delegate's releaseNodeData deletes later.
        // The order id serves as the key by which ticks are found.
        if (order)
            nodes.append(new TreeNode(OrderSelectorDelegate::kOrderNode, order->orderId, order, nullptr));
    }
    // The ticks stay as they are: a search shows other rows, it does not untick.
    m_tree->replaceNodes(nodes, false);
}

} // namespace vorq
