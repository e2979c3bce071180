#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/BaseWidget.h"

namespace vorq {

class Label;
class TextButton;

// One call account of the shop as a selectable card: its kind, its minutes, or the
// recharge link of a business account that ran out.
class VORQ_UI_EXPORT AccountWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit AccountWidget(QWidget* parent = nullptr);

    void setAccount(const QAccountBalance& account);
    const QAccountBalance& account() const { return m_account; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Selected exactly when the three match the account.
    void selectIfMatches(int type, int callType, const QString& accountId);

signals:
    void sigChecked(int type, int callType, const QString& itemId);
    void sigRecharge(int callType);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selected = false;
    QAccountBalance m_account;
    Label* m_typeLabel = nullptr;
    Label* m_balanceLabel = nullptr;
    TextButton* m_rechargeButton = nullptr;
};

} // namespace vorq
