/*
 * Builds one account's tab and keeps its look in step with the account's data, the checked flag,
 * the pointer and the layout mode. New data enters through setAccountInfo, which fills the dot,
 * pin and bubble and then works out the state name. State changes end in setItemState, which
 * restyles the widgets and skips a look already applied. A click goes through requestSwitch to the
 * manager, and the tab signals it to the bar only if it was already checked. The widgets made in
 * initUi must exist before the other methods run.
 */
#include "MATabItem.h"

#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vorq {

namespace {

const char* const kPressed = "press";

} // namespace

MATabItem::MATabItem(const MAAccountInfo& account, QWidget* parent)
    : TabItem(parent)
    , m_account(account)
{
    // The order matters: adjustForDpi dereferences the labels, arcs and layout that initUi
    // creates.
    initUi();
    adjustForDpi();
    // The pointer's click inside, Space or Return.
    connect(this, &QAbstractButton::clicked, this, [this] { requestSwitch(); });
}

MATabItem::~MATabItem() = default;

void MATabItem::initUi()
{
    setObjectName(QStringLiteral("MATabItem"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    // Arcs and paddings start hidden, because which of them show depends on the tab's index, which
    // updateSeparators gets from the bar.
    m_leftArc = new BaseWidget(this);
    m_leftArc->setObjectName(QStringLiteral("LeftArc"));
    m_leftArc->setFixedSize(8, DpiTool::scaleDefault(32));
    m_leftArc->hide();
    m_leftPadding = new BaseWidget(this);
    m_leftPadding->setObjectName(QStringLiteral("LeftPadding"));
    m_leftPadding->setFixedWidth(2);
    m_leftPadding->hide();
    m_rightArc = new BaseWidget(this);
    m_rightArc->setObjectName(QStringLiteral("RightArc"));
    m_rightArc->setFixedSize(8, DpiTool::scaleDefault(32));
    m_rightArc->hide();
    m_rightPadding = new BaseWidget(this);
    m_rightPadding->setObjectName(QStringLiteral("RightPadding"));
    m_rightPadding->setFixedSize(4, 15);
    m_rightPadding->hide();

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_content = new BaseWidget(this);
    m_content->setObjectName(QStringLiteral("MATabItemContent"));
    m_bottom = new BaseWidget(this);
    m_bottom->setObjectName(QStringLiteral("MATabItemBottom"));
    column->addWidget(m_content, 1);
    column->addWidget(m_bottom);

    row->addWidget(m_leftArc, 0, Qt::AlignBottom);
    row->addWidget(m_leftPadding);
    row->addLayout(column, 1);
    row->addWidget(m_rightArc, 0, Qt::AlignBottom);
    row->addWidget(m_rightPadding, 0, Qt::AlignVCenter);

    m_contentLayout = new QHBoxLayout(m_content);
    m_userState = new QLabel(m_content);
    m_userState->setObjectName(QStringLiteral("UserState"));
    m_pinLabel = new Label(m_content);
    m_pinLabel->setObjectName(QStringLiteral("Pin"));
    m_pinLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pinLabel->setMinimumWidth(5);
    // A pin wider than the tab is cut at the label's edge, never elided or wrapped.
    m_pinLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_bubble = new BubbleNumWidget(m_content);
    m_bubble->setBgZaved(QColor(QStringLiteral("#E91B1B")));
    m_bubble->setCurNum(0);
    m_contentLayout->addWidget(m_userState, 0, Qt::AlignVCenter);
    m_contentLayout->addWidget(m_pinLabel, 1, Qt::AlignVCenter);
    m_contentLayout->addWidget(m_bubble, 0, Qt::AlignVCenter);

    // A child made for a parent that is already visible stays hidden until it is shown explicitly.
    show();
    setUserState(QString::fromStdString(m_account.pin), m_account.loginState, m_account.unread);
    refreshState();
}

void MATabItem::adjustForDpi()
{
    m_userState->setFixedSize(8, 8);
    m_pinLabel->setFixedHeight(DpiTool::scaleDefault(24));
    m_pinLabel->setFont(UiUtils::getDefaultFont(14, QFont::Normal));
    m_contentLayout->setSpacing(DpiTool::scaleDefault(m_newUI ? 8 : 2));
    m_contentLayout->setContentsMargins(DpiTool::scaleDefault(m_newUI ? 12 : 4), 0, DpiTool::scaleDefault(4), 0);
    const int arcHeight = DpiTool::scaleDefault(m_newUI ? 8 : 32);
    m_leftArc->setFixedSize(8, arcHeight);
    m_rightArc->setFixedSize(8, arcHeight);
    m_leftPadding->setFixedWidth(DpiTool::scaleDefault(2));
    m_bottom->setFixedHeight(DpiTool::scaleDefault(3));
}

void MATabItem::setNewUIMode(bool newUI)
{
    // The flag is set first since adjustForDpi and setItemState both read it. A checked tab keeps
    // the state "press" across the change, yet it is styled again because setItemState also
    // compares the layout of the last styling.
    m_newUI = newUI;
    adjustForDpi();
    if (newUI) {
        m_leftArc->hide();
        m_rightArc->hide();
        m_bottom->hide();
        m_pinLabel->setStyleSheet(QStringLiteral("color: #333333;"));
    } else {
        m_bottom->show();
        m_pinLabel->setStyleSheet(QString());
    }
    refreshState();
    update();
}

void MATabItem::setItemChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // An unchecked tab gets the plain look here; "remind" and the skin's own look are chosen by
    // refreshState.
    setItemState(checked ? QString::fromLatin1(kPressed) : QStringLiteral("normal"));
}

void MATabItem::setAccountInfo(const MAAccountInfo& account, bool checked)
{
    // Stored before refreshState runs, which reads the unread mark from m_account.
    m_account = account;
    setUserState(QString::fromStdString(account.pin), account.loginState, account.unread);
    setItemChecked(checked);
    refreshState();
    update();
}

QString MATabItem::userStateIcon(int loginState)
{
    if (loginState == 1)
        return QStringLiteral(":/svg/userState/online_dot.svg");
    if (loginState == 3)
        return QStringLiteral(":/svg/userState/suspend_dot.svg");
    // Values other than 1 and 3, for instance 0 or 6, show the offline dot.
    return QStringLiteral(":/svg/userState/offline_dot.svg");
}

void MATabItem::setUserState(const QString& pin, int loginState, int unread)
{
    // The counts change many times a second; a style sheet is parsed again on each set.
    const QString dot = QStringLiteral("border-style:none;image:url(%1);").arg(userStateIcon(loginState));
    if (m_userState->styleSheet() != dot) {
        m_userState->setStyleSheet(dot);
        m_userState->update();
    }
    if (m_pinLabel->text() != pin)
        m_pinLabel->setText(pin);
    m_bubble->setCurNum(unread);
}

QString MATabItem::pin() const
{
    return m_pinLabel->text();
}

bool MATabItem::hasUnread() const
{
    // Either sign is enough: a count above zero, or a mark of 1 with a count of 0.
    return m_account.unread > 0 || m_account.unreadMark == 1;
}

QString MATabItem::itemState() const
{
    return m_state;
}

// Picks the look by rank: checked, then marked, then the skin's variant. The count alone does not
// change it: 5 unread with a mark of 0 stays "normal", although hasUnread is true.
void MATabItem::refreshState()
{
    if (m_checked)
        setItemState(QString::fromLatin1(kPressed));
    else if (m_account.unreadMark == 1)
        setItemState(QStringLiteral("remind"));
    else if (GlobalSkinManager::Instance()->getCurrentSkinName() == QLatin1String("geekblue"))
        setItemState(QStringLiteral("black-normal"));
    else
        setItemState(QStringLiteral("normal"));
}

void MATabItem::setItemState(const QString& state)
{
    // Polishing again is the costly part of a refresh: only a new look is applied.
    if (state == m_state && m_newUI == m_stateInNewUI)
        return;
    m_state = state;
    m_stateInNewUI = m_newUI;
    const bool pressed = state == QLatin1String(kPressed);
    if (m_newUI && pressed) {
        m_content->setStyleSheet(QStringLiteral("background-color: #f1f2f5;border-radius:4px;"));
        m_bottom->setStyleSheet(QStringLiteral("background-color: #f1f2f5;border-style: none;"));
    } else {
        // Empty sheets drop the fixed grey, so that the skin's rules for the "state" property
        // decide the colours again.
        m_content->setStyleSheet(QString());
        m_bottom->setStyleSheet(QString());
    }
    // Qt does not evaluate style sheet selectors again when a dynamic property changes, so each
    // property set here is followed by an updateStyle of its widget.
    m_content->setProperty("state", state);
    UiUtils::updateStyle(m_content);
    // The bottom strip knows two looks: "remind", "enter" and "black-normal" all become "normal"
    // for it.
    m_bottom->setProperty("state", pressed ? QString::fromLatin1(kPressed) : QStringLiteral("normal"));
    UiUtils::updateStyle(m_bottom);
    m_pinLabel->setProperty("state", state);
    UiUtils::updateStyle(m_pinLabel);
    if (m_newUI)
        update();
}

bool MATabItem::requestSwitch()
{
    // Read before the manager is asked, so the branch below depends on the tab as it was clicked,
    // whatever the call changes.
    const bool wasChecked = m_checked;
    if (!MAManager::Instance()->switchToAccount(m_account)) {
        refreshState();
        return false;
    }
    // A switch to another account checks this tab once it has completed (the bar's
    // tabs are replaced then); the checked tab's click only confirms the order.
    if (wasChecked) {
        m_checked = true;
        setItemState(QString::fromLatin1(kPressed));
        emit sigChangeClicked(m_pinLabel->text());
    }
    return true;
}

void MATabItem::switchToAccount()
{
    requestSwitch();
}

// Keeps separators away from the checked tab's two edges. With five tabs and index 2 checked, the
// left padding shows on 1 and 4 and the right padding on 0, 3 and 4, so nothing stands between 1
// and 2 or between 2 and 3.
void MATabItem::updateSeparators(int checkedIndex, int index, int lastIndex)
{
    Q_UNUSED(lastIndex)
    if (!m_newUI) {
        // The first tab has no left arc. In the new layout the arcs are left alone, as
        // setNewUIMode has hidden them.
        m_leftArc->setVisible(index == checkedIndex && index > 0);
        m_rightArc->setVisible(index == checkedIndex);
    }
    m_leftPadding->setVisible(index != 0 && index != checkedIndex && index != checkedIndex + 1);
    m_rightPadding->setVisible(index != checkedIndex && index != checkedIndex - 1);
}

bool MATabItem::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        // A checked tab keeps "press" under the pointer. Leave works the look out afresh from the
        // flags, so a mark that arrived during the hover is shown.
        if (!m_checked)
            setItemState(QStringLiteral("enter"));
        break;
    case QEvent::Leave:
        refreshState();
        break;
    default:
        break;
    }
    // Adding children in initUi already sends events to this method, before the label exists.
    if (m_pinLabel)
        m_pinLabel->setFont(UiUtils::getDefaultFont(14, QFont::Normal));
    return TabItem::event(event);
}

} // namespace vorq
