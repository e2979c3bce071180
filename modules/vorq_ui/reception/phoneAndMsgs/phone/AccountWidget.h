#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/ClickableCard.h"

namespace vorq {

class Label;
class TextButton;

// One call account of the shop as a selectable card: its kind, its minutes, or the
// recharge link of a business account that ran out. Chosen by a click, Space or Return
// (ClickableCard); a reader hears it checked while it is the line the call takes.
class VORQ_UI_EXPORT AccountWidget : public ClickableCard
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
    // The dialog decides which line is chosen (setSelected), not the click.
    void nextCheckState() override {}

private:
    bool m_selected = false;
    QAccountBalance m_account;
    Label* m_typeLabel = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_balanceLabel = nullptr;
    TextButton* m_rechargeButton = nullptr;
};

} // namespace vorq
