#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

class QHBoxLayout;
class QLabel;
class WeakFlag;

namespace vorq {

class ListPopupWidget;
class PushButton;

// One number a call or text message may go to. Not the core's order record of the same
// name (the global ::QOrderInfo): this one lives in the user interface only.
struct QOrderInfo
{
    QString customer;
    QString orderId; // empty for the customer's own number
    QString phone;
    int type = -1;   // 0 the customer's own number, 1 an order's receiver
};

// One row of the number popup, a card (ClickableCard) of the popup's rows: a click, Space or
// Return chooses it.
class VORQ_UI_EXPORT OrderInfoComboItem : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit OrderInfoComboItem(QWidget* parent = nullptr);

    void setOrderInfo(const QOrderInfo& orderInfo);
    const QOrderInfo& orderInfo() const { return m_info; }
    void adjustForDpi() override;

signals:
    void sigClicked(vorq::QOrderInfo orderInfo);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QOrderInfo m_info;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_tipLabel = nullptr;
    QLabel* m_receiverLabel = nullptr;
    QLabel* m_numberLabel = nullptr;
    QHBoxLayout* m_layout = nullptr;
};

// The chosen number of a customer, and the popup of all of them: the customer's own
// numbers first, then the receivers of the recent orders; the pin when there is none. A card
// (ClickableCard) named by the number it shows: a click, Space or Return opens the popup with
// the keyboard on the chosen number.
class VORQ_UI_EXPORT PhoneNumSelWidget : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit PhoneNumSelWidget(QWidget* parent = nullptr);
    ~PhoneNumSelWidget() override;

    void loadNumbers(const QString& app, const QString& pin);
    QOrderInfo curInfo() const { return m_current; }
    void setCurInfo(const QOrderInfo& orderInfo);
    const QList<QOrderInfo>& entries() const { return m_entries; }
    ListPopupWidget* popup() const { return m_popup; }
    void adjustForDpi() override;

signals:
    void curInfoChanged(vorq::QOrderInfo orderInfo);

public slots:
    void slotListItemClicked(vorq::QOrderInfo orderInfo);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void initUi();
    void showPopup();
    void onCustomerOrders(const QString& app, const QString& pin, const QString& json);
    void onCallablePhone(const QString& pin, const QString& json);
    void refreshItems();

    std::shared_ptr<WeakFlag> m_alive;
    QOrderInfo m_current;
    QList<QOrderInfo> m_entries;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_numberLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    PushButton* m_expandButton = nullptr;
    ListPopupWidget* m_popup = nullptr;
};

} // namespace vorq

Q_DECLARE_METATYPE(vorq::QOrderInfo)
