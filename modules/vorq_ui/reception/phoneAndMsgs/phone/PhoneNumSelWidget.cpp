/*
 * Lets the agent choose the order or phone number a call is made to, from a popup list under a
 * clickable card. loadNumbers starts two chained queries, orders first and callable phones second;
 * their JSON answers fill m_entries, and refreshItems turns the entries into popup rows and shows
 * the first. A click on a row travels through sigClicked to slotListItemClicked, which updates
 * m_current and the card, closes the popup and emits curInfoChanged. The entry's type, 1 for an
 * order and 0 for the current customer, decides which text stands for it throughout.
 */
#include "PhoneNumSelWidget.h"

#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kNumberRowHeight = 48;

// Missing fields take defaults, and a missing type becomes 0, so such an entry is shown as the
// current customer. Without withOrder the order id stays empty even if the item has one.
QOrderInfo numberOf(const Json::Value& item, bool withOrder)
{
    QOrderInfo info;
    info.customer = QString::fromStdString(JSONUtils::optString("customer", item, std::string()));
    info.type = JSONUtils::optInt("type", item, 0);
    info.phone = QString::fromStdString(JSONUtils::optString("phone", item, std::string()));
    if (withOrder)
        info.orderId = QString::fromStdString(JSONUtils::optString("orderId", item, std::string()));
    return info;
}

// The objects of a JSON array text; none for anything else.
std::vector<Json::Value> arrayItems(const QString& json)
{
    Json::Value value;
    std::vector<Json::Value> items;
    if (!JSONUtils::parseJSON(json.toStdString(), value) || !value.isArray())
        return items;
    // Items that are not objects are skipped, so numberOf can look up fields by name:
    // [{"phone":"1"}, 5] gives one item.
    for (const Json::Value& item : value)
        if (item.isObject())
            items.push_back(item);
    return items;
}

} // namespace

// --- One row -------------------------------------------------------------------------------------

OrderInfoComboItem::OrderInfoComboItem(QWidget* parent)
    : ClickableCard(parent)
{
    setObjectName(QStringLiteral("OrderInfoComboItem"));
    // m_info is read at the moment of the click, so the row reports whatever setOrderInfo stored
    // last.
    connect(this, &QAbstractButton::clicked, this, [this] { emit sigClicked(m_info); });
    m_typeLabel = new QLabel(this);
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("PhoneNumberTip"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->hide();
    m_receiverLabel = new QLabel(this);
    m_receiverLabel->setObjectName(QStringLiteral("Receiver"));
    m_receiverLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("Number"));
    m_numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_typeLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->addWidget(m_receiverLabel);
    m_layout->addStretch();
    m_layout->addWidget(m_numberLabel);
    adjustForDpi();
}

void OrderInfoComboItem::adjustForDpi()
{
    // refreshItems passes the same scaled constant to the popup as its row height; the two must
    // stay equal for rows to fit.
    setFixedHeight(DpiTool::scaleDefault(kNumberRowHeight));
    m_layout->setContentsMargins(DpiTool::scaleDefault(8), DpiTool::scaleDefault(7), DpiTool::scaleDefault(13),
                                 DpiTool::scaleDefault(7));
    m_layout->setSpacing(DpiTool::scaleDefault(7));
    m_typeLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_typeLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_typeLabel->setIndent(DpiTool::scaleDefault(3));
    m_tipLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_tipLabel->setFixedHeight(DpiTool::scaleDefault(22));
    m_receiverLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_numberLabel->setFont(UiUtils::getDefaultFont(16, 50));
    m_numberLabel->setFixedHeight(DpiTool::scaleDefault(22));
}

// Fills the row by type: an order shows its order number and receiver, the current customer a
// phone number and name. Any other type gets an empty caption and only the customer's name.
void OrderInfoComboItem::setOrderInfo(const QOrderInfo& orderInfo)
{
    m_info = orderInfo;
    if (orderInfo.type == 1) {
        m_typeLabel->setObjectName(QStringLiteral("CustomerOrder"));
        m_typeLabel->setText(tr("Customer order"));
        UiUtils::setPlainText(m_numberLabel, tr("Order number:%1").arg(orderInfo.orderId));
        UiUtils::setPlainText(m_receiverLabel, tr("Receiver:%1").arg(orderInfo.customer));
    } else if (orderInfo.type == 0) {
        m_typeLabel->setObjectName(QStringLiteral("CurrentCustomer"));
        m_typeLabel->setText(tr("Current customer"));
        UiUtils::setPlainText(m_numberLabel, tr("Phone number:%1").arg(orderInfo.phone));
        UiUtils::setPlainText(m_receiverLabel, orderInfo.customer);
    } else {
        m_typeLabel->setObjectName(QString());
        m_typeLabel->setText(QString());
        UiUtils::setPlainText(m_receiverLabel, orderInfo.customer);
    }
    // The object name was changed above, and Qt does not re-evaluate style sheet rules for that by
    // itself, so the label's style is refreshed last.
    UiUtils::updateStyle(m_typeLabel);
}

void OrderInfoComboItem::enterEvent(QEvent* event)
{
    ClickableCard::enterEvent(event);
    // A dynamic property that style rules can select on. Changing it does not restyle a widget
    // already shown, so the refresh has to follow; leaveEvent does the same in reverse.
    setProperty("hovered", true);
    UiUtils::updateStyle(this);
}

void OrderInfoComboItem::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    setProperty("hovered", false);
    UiUtils::updateStyle(this);
}


// --- The selector --------------------------------------------------------------------------------

PhoneNumSelWidget::PhoneNumSelWidget(QWidget* parent)
    : ClickableCard(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    connect(this, &QAbstractButton::clicked, this, &PhoneNumSelWidget::showPopup);
    setObjectName(QStringLiteral("PhoneNumSelWidget"));
    // Registered under the fully qualified name, the spelling slotListItemClicked uses for its
    // parameter, so that the type can also travel through queued connections.
    qRegisterMetaType<vorq::QOrderInfo>("vorq::QOrderInfo");
    initUi();
    // Must come after initUi, since it dereferences the layout, labels and button created there.
    adjustForDpi();
}

PhoneNumSelWidget::~PhoneNumSelWidget() = default;

void PhoneNumSelWidget::initUi()
{
    m_layout = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DpiTool::scaleDefault(2));
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("ReceiverType"));
    m_typeLabel->setAlignment(Qt::AlignLeft);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("ReceiverName"));
    m_nameLabel->setAlignment(Qt::AlignLeft);
    column->addWidget(m_typeLabel);
    column->addWidget(m_nameLabel);
    column->addStretch();
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("PhoneNumber"));
    m_numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_expandButton = new PushButton(this);
    m_expandButton->setObjectName(QStringLiteral("Expand"));
    // Only a picture: the selector is the control.
    m_expandButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps Tab from stopping on the picture as well as on the selector.
    m_expandButton->setFocusPolicy(Qt::NoFocus);
    m_layout->addLayout(column);
    m_layout->addStretch();
    m_layout->addWidget(m_numberLabel);
    m_layout->addWidget(m_expandButton);
    m_popup = new ListPopupWidget(this);
}

void PhoneNumSelWidget::adjustForDpi()
{
    setFixedHeight(DpiTool::scaleDefault(44));
    m_layout->setContentsMargins(DpiTool::scaleDefault(8), DpiTool::scaleDefault(5), DpiTool::scaleDefault(12),
                                 DpiTool::scaleDefault(5));
    m_layout->setSpacing(DpiTool::scaleDefault(8));
    m_numberLabel->setFont(UiUtils::getDefaultFont(20, 50));
    m_numberLabel->setFixedHeight(DpiTool::scaleDefault(22));
    m_typeLabel->setFont(UiUtils::getDefaultFont(10, 50));
    m_typeLabel->setFixedHeight(DpiTool::scaleDefault(14));
    m_nameLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_nameLabel->setFixedHeight(DpiTool::scaleDefault(17));
    m_expandButton->setFixedSize(DpiTool::scaleDefault(QSize(17, 17)));
}

void PhoneNumSelWidget::loadNumbers(const QString& app, const QString& pin)
{
    // The entries go at once, but the popup rows and the number on the card stay until
    // refreshItems runs at the end of both queries.
    m_entries.clear();
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The result code is not looked at: text that is no JSON array simply adds no entries, and the
    // chain goes on to the phone query.
    waiter->queryCustomerOrder(app, pin, [this, alive, app, pin](int, const QString& json) {
        if (alive.lock())
            onCustomerOrders(app, pin, json);
    });
}

void PhoneNumSelWidget::onCustomerOrders(const QString& app, const QString& pin, const QString& json)
{
    for (const Json::Value& item : arrayItems(json))
        m_entries.append(numberOf(item, true));
    // The phone query starts only after the order answer has been stored, which fixes the order in
    // which the two answers reach m_entries.
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryCustomerCallablePhone(app, pin, [this, alive, pin](int, const QString& phones) {
        if (alive.lock())
            onCallablePhone(pin, phones);
    });
}

void PhoneNumSelWidget::onCallablePhone(const QString& pin, const QString& json)
{
    // Phones go in front of the orders, each one before the last: orders A, B and phones P, Q end
    // as Q, P, A, B, so Q becomes the number first shown.
    for (const Json::Value& item : arrayItems(json))
        m_entries.prepend(numberOf(item, false));
    // With neither orders nor phones, the customer's pin stands in as both name and number, so the
    // list has at least one row by the time it is built.
    if (m_entries.isEmpty()) {
        QOrderInfo fallback;
        fallback.customer = pin;
        fallback.phone = pin;
        fallback.type = 0;
        m_entries.append(fallback);
    }
    refreshItems();
}

void PhoneNumSelWidget::refreshItems()
{
    if (!m_popup)
        return;
    QList<QWidget*> rows;
    for (const QOrderInfo& entry : m_entries) {
        // Created without a parent and handed to the popup together below.
        auto* row = new OrderInfoComboItem;
        row->setOrderInfo(entry);
        connect(row, &OrderInfoComboItem::sigClicked, this, &PhoneNumSelWidget::slotListItemClicked);
        rows.append(row);
    }
    m_popup->addComboWidgets(rows, DpiTool::scaleDefault(kNumberRowHeight));
    // Selects the first entry without emitting curInfoChanged; in this class that signal goes out
    // only when a row is clicked.
    if (!m_entries.isEmpty())
        setCurInfo(m_entries.first());
}

// Puts an entry on the card and makes it current. For an order the large text is the order id, not
// the phone number; for the current customer it is the phone. Other types leave caption and value
// empty.
void PhoneNumSelWidget::setCurInfo(const QOrderInfo& orderInfo)
{
    QString caption;
    QString value;
    if (orderInfo.type == 1) {
        caption = tr("Receiver:");
        value = orderInfo.orderId;
    } else if (orderInfo.type == 0) {
        caption = tr("Current customer:");
        value = orderInfo.phone;
    }
    m_typeLabel->setText(caption);
    UiUtils::setPlainText(m_nameLabel, orderInfo.customer);
    UiUtils::setPlainText(m_numberLabel, value);
    // Joins the separate labels into one name for screen readers: an order 123 for Ann reads
    // "Receiver: Ann, 123".
    setAccessibleName(caption + QLatin1Char(' ') + orderInfo.customer + QStringLiteral(", ") + value);
    m_current = orderInfo;
    update();
}

// The entry is taken by value, so it stays valid through the emit even if a listener rebuilds the
// rows.
void PhoneNumSelWidget::slotListItemClicked(vorq::QOrderInfo orderInfo)
{
    if (!m_popup)
        return;
    m_current = orderInfo;
    setCurInfo(orderInfo);
    // Hidden before the signal goes out, so listeners run with the popup already closed.
    m_popup->hide();
    emit curInfoChanged(orderInfo);
    update();
}

void PhoneNumSelWidget::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    ClickableCard::enterEvent(event);
}

void PhoneNumSelWidget::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    update();
}

void PhoneNumSelWidget::showPopup()
{
    // Position and width are worked out on every opening, as the window may have moved or been
    // resized. A card at (300, 100) on screen and 44 high puts the popup at (300, 144).
    m_popup->move(mapToGlobal(QPoint(0, 0)) + QPoint(0, height()));
    m_popup->setFixedWidth(width());
    // The keyboard on the number shown.
    int shown = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QOrderInfo& entry = m_entries.at(i);
        // Compares by value because m_current is a copy, not an index. The customer name is left
        // out; among equal entries the last one wins, and with no match row 0 is used.
        if (entry.type == m_current.type && entry.phone == m_current.phone && entry.orderId == m_current.orderId)
            shown = i;
    }
    m_popup->setCurrentRow(shown);
    m_popup->show();
    // The popup needs to be the active window for the arrow keys to reach the row set above.
    m_popup->activateWindow();
    update();
}

} // namespace vorq
