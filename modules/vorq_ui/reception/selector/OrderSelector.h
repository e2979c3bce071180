#pragma once

#include "vorq_ui_base/AutoHideWidget.h"
#include "SelectorField.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class QOrderInfo;
class WeakFlag;

namespace vorq {

class OrderSelectorDelegate;
class OrderSelector;
class SearchFrame;
class TreeWidget;

// The list under the field: a search by order number over the customer's orders. Made
// for one opening, deleted when closed.
class VORQ_UI_EXPORT OrderSelectorPopup : public AutoHideWidget
{
    Q_OBJECT
public:
    OrderSelectorPopup(const QVector<QString>& selected, const QString& appId, const QString& account,
                       OrderSelector* parent);
    ~OrderSelectorPopup() override;

    QVector<QString> selection() const;

signals:
    void sigSelectChanged();
    void sigClose();

protected:
    void closeSelf() override;

private:
    void query(const QString& text);
    void showOrders(int code, const QVector<QOrderInfo*>& orders);

    std::shared_ptr<WeakFlag> m_alive;
    SearchFrame* m_searchFrame;
    TreeWidget* m_tree;
    OrderSelectorDelegate* m_delegate;
    QString m_appId;
    QString m_account;
    // Only the answer of the last query is shown: an earlier one may come later.
    int m_lastQuery = 0;
};

// The "Related Orders" field of the to-do editor: the ticked order ids joined with ",";
// a click opens the customer's orders to tick, in the order they are ticked.
class VORQ_UI_EXPORT OrderSelector : public SelectorField
{
    Q_OBJECT
public:
    explicit OrderSelector(QWidget* parent = nullptr);

    // ids: joined with ","; empty parts are left out.
    void setData(const QString& ids, const QString& appId, const QString& account);
    QString selectedOrderIds() const;

public slots:
    void slotSelectChanged();
    void slotClosePopup();

protected:
    void open() override;

private:
    void showSelection();

    QPointer<OrderSelectorPopup> m_popup;
    QVector<QString> m_selected;
    QString m_appId;
    QString m_account;
};

} // namespace vorq
