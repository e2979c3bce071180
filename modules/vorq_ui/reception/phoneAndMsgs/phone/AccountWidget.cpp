/*
 * Draws one call account as a checkable card and reports clicks on it without choosing itself.
 * setAccount() fills the texts and picks between the balance and the recharge link; a click emits
 * the account's three keys. The owner answers by calling selectIfMatches() on its cards, which
 * ends in setSelected(), where the selected flag, the checked state and the style state change
 * together.
 */
#include "AccountWidget.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace vorq {

AccountWidget::AccountWidget(QWidget* parent)
    : ClickableCard(parent)
{
    setObjectName(QStringLiteral("AccountWidget"));
    setCheckable(true);
    // The lambda reads m_account at the click, so it reports the account set last. setChecked()
    // emits toggled and not clicked, so a selection made by the owner does not come back as
    // sigChecked.
    connect(this, &QAbstractButton::clicked, this,
            [this] { emit sigChecked(m_account.type, m_account.callType, m_account.accountId); });
    auto* layout = new QVBoxLayout(this);
    const int margin = DpiTool::scaleDefault(8);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(DpiTool::scaleDefault(5));
    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(DpiTool::scaleDefault(5));
    auto* name = new Label(this);
    m_nameLabel = name;
    name->setObjectName(QStringLiteral("NameLbl"));
    name->setFixedHeight(DpiTool::scaleDefault(20));
    name->setFont(UiUtils::getDefaultFont(14, 50));
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name->setText(tr("TalLo Phone"));
    m_typeLabel = new Label(this);
    m_typeLabel->setObjectName(QStringLiteral("TypeLbl"));
    m_typeLabel->setFont(UiUtils::getDefaultFont(12, 57));
    m_typeLabel->setFixedSize(DpiTool::scaleDefault(QSize(36, 20)));
    m_typeLabel->setAlignment(Qt::AlignCenter);
    first->addWidget(name);
    first->addWidget(m_typeLabel);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(0);
    m_balanceLabel = new Label(this);
    m_balanceLabel->setObjectName(QStringLiteral("BalanceLbl"));
    m_balanceLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_rechargeButton = new TextButton(tr("recharge"), this);
    m_rechargeButton->setObjectName(QStringLiteral("RechargeBtn"));
    m_rechargeButton->setFont(UiUtils::getDefaultFont(12, 50));
    // Stays hidden until setAccount() meets a business account without minutes.
    m_rechargeButton->hide();
    second->addWidget(m_balanceLabel);
    second->addWidget(m_rechargeButton);
    second->addStretch();
    layout->addLayout(first);
    layout->addLayout(second);
    connect(m_rechargeButton, &QPushButton::clicked, this, [this] { emit sigRecharge(m_account.callType); });
    setFixedSize(DpiTool::scaleDefault(QSize(170, 56)));
    UiUtils::updateState(this, QStringLiteral("normal"));
}

// Balance 120 shows "Balance: 120 minutes"; balance 0 shows the recharge link with callType 2 and
// hides the card with any other callType. Can be called again with a newer balance, as both
// visible branches set the text, the style state and the link.
void AccountWidget::setAccount(const QAccountBalance& account)
{
    m_account = account;
    const bool business = account.callType == 2;
    m_typeLabel->setText(business ? tr("new") : tr("old"));
    UiUtils::updateState(m_typeLabel, business ? QStringLiteral("new") : QStringLiteral("old"));
    if (account.balance > 0) {
        // The core reads a balance past the int range as the int's largest value: no balance
        // to show as it is, but one larger than it.
        m_balanceLabel->setText(account.balance == std::numeric_limits<int>::max()
                                    ? tr("Balance: over 2bn min")
                                    : tr("Balance: %1 minutes").arg(account.balance));
        UiUtils::updateState(m_balanceLabel, QStringLiteral("balance"));
        // The card may have shown the link for an earlier balance.
        m_rechargeButton->hide();
    } else if (business) {
        m_balanceLabel->setText(tr("The current balance is insufficient, please"));
        UiUtils::updateState(m_balanceLabel, QStringLiteral("recharge"));
        m_rechargeButton->show();
    } else {
        // PhoneDialog makes no card for such an account, so there this branch is not reached.
        hide();
    }
    // What the card shows, as a reader says it: the line, its kind and its minutes.
    setAccessibleName(m_nameLabel->text() + QLatin1Char(' ') + m_typeLabel->text() + QStringLiteral(", ")
                      + m_balanceLabel->text());
}

// The one place that changes the selection. Calling setChecked() or writing m_selected elsewhere
// would let what a reader hears, what the card shows and what isSelected() answers drift apart.
void AccountWidget::setSelected(bool selected)
{
    m_selected = selected;
    setChecked(selected);
    UiUtils::updateState(this, selected ? QStringLiteral("select") : QStringLiteral("normal"));
}

// Also deselects: called on a whole row of cards with the same keys, it leaves selected just those
// that match all three, as in a radio group.
void AccountWidget::selectIfMatches(int type, int callType, const QString& accountId)
{
    setSelected(type == m_account.type && callType == m_account.callType && accountId == m_account.accountId);
}

void AccountWidget::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    ClickableCard::enterEvent(event);
}

void AccountWidget::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    update();
}

} // namespace vorq
