#pragma once

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_export.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QRadioButton;

namespace vorq {

class CountTextEdit;
class LineEdit;
class PushButton;

// One transfer as the agent asks it: the target, the reason and the order or SKU number.
struct TransferReason
{
    // 1 an agent, 2 a skill group, 3 a service provider's group (the tab it came from).
    int kind = 0;
    QString waiter;
    QString toApp;
    QString toVenderId;
    quint64 groupId = 0;
    // 0 none, 1 the SKU id, 2 the order id.
    int numberType = 0;
    QString skuId;
    QString orderId;
    // 0 none, 1 to 6 the preset reasons (6 "Other", whose text the agent types).
    int reasonId = 0;
    QString reasonText;
};

// The reason popup beside a row of the transfer list: six preset reasons or a free one,
// and an order or SKU number. "Transfer" hands the record back and closes the popup; it
// sends nothing itself. One popup at a time.
class VORQ_UI_EXPORT TransferReasonWidget : public AutoHideWidget
{
    Q_OBJECT
public:
    static constexpr int kOtherReason = 6;
    static constexpr int kFreeTextLimit = 70;

    // Closes an open popup first; the caller sets the callback, moves and shows it.
    static TransferReasonWidget* showReasonWidget(const TransferReason& record, QWidget* parent);
    static void closeReasonWidget();
    // The open popup, null when none.
    static TransferReasonWidget* openWidget();

    ~TransferReasonWidget() override;

    void setCallback(std::function<void(const TransferReason&)> callback);
    // The record as it stands (the callback gets it completed).
    const TransferReason& record() const { return m_record; }

protected:
    void closeSelf() override;

private:
    TransferReasonWidget(const TransferReason& record, QWidget* parent);
    void initUi(QWidget* inner);
    QWidget* createTipsWidget(QWidget* inner);
    QLayout* createReasonLayout(QWidget* inner);
    QLayout* createNumberLayout(QWidget* inner);
    void restoreReason();

    void slotCheckReason();
    void slotConfirm();
    void slotButtonToggled(int btnID, bool checked);
    void slotReasonToggled(int btnID, bool checked);

    std::function<void(const TransferReason&)> m_callback;
    CountTextEdit* m_freeText = nullptr;
    TransferReason m_record;
    PushButton* m_confirm = nullptr;
    QButtonGroup* m_reasons = nullptr;
    QRadioButton* m_skuRadio = nullptr;
    QRadioButton* m_orderRadio = nullptr;
    LineEdit* m_number = nullptr;
};

} // namespace vorq
