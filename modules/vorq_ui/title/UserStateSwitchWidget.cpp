/*
 * Runs the presence popup: buildContent creates the state rows and the suspension reasons, and
 * each row's sigSelectState ends in slotStateChange. That slot adjusts check marks where needed,
 * maps the row's value to a main state and a sub state, and leaves through finish, which hides the
 * popup before it reports the pair. The optional tip row shows a neutral text first and the
 * offline sync setting once askOfflineSync is answered. The rows are connected only after the
 * initial clicks in buildContent, so building reports no choice.
 */
#include "UserStateSwitchWidget.h"

#include "UserStateItemWidget.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorq {

namespace {

// A main row's value is also the main state reported to the opener; the kAll values are not
// reported, as slotStateChange maps them back to the first three. kToilet has a name because it is
// the reason reported when the suspend row itself is picked.
enum
{
    kOnline = 1,
    kSuspend = 3,
    kOffline = 6,
    kToilet = 11,
    kAllOnline = 102,
    kAllSuspend = 103,
    kAllOffline = 104
};

} // namespace

UserStateSwitchWidget::UserStateSwitchWidget(bool showAll, bool showOfflineTip, QWidget* parent, bool expand)
    : PopupWidget(parent, true, false, true)
    , m_life(std::make_shared<WeakFlag>())
    , m_showAll(showAll)
    , m_expand(expand)
{
    init(showOfflineTip);
}

UserStateSwitchWidget::~UserStateSwitchWidget()
{
    // Expires the weak pointer held by a pending sync answer, so its callback no longer touches
    // this object.
    m_life.reset();
}

// Content is built once: a later call finds m_online set, keeps the rows and ignores
// showOfflineTip, but applies the margins and asks for the sync setting again.
void UserStateSwitchWidget::init(bool showOfflineTip)
{
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Choose the presence"));
    if (!m_online)
        buildContent(showOfflineTip);
    adjustForDpi();
    askOfflineSync();
}

void UserStateSwitchWidget::buildContent(bool showOfflineTip)
{
    QVBoxLayout* layout = innerLayout();
    if (showOfflineTip) {
        auto* tipRow = new QHBoxLayout;
        tipRow->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(5), DpiTool::scaleDefault(15),
                                   DpiTool::scaleDefault(5));
        m_tipLabel = new Label(innerWidget());
        m_tipLabel->setObjectName(QStringLiteral("Tips"));
        m_tipLabel->setFixedHeight(DpiTool::scaleDefault(20));
        m_tipLabel->setFont(UiUtils::getDefaultFont(12, 50));
        m_linkLabel = new Label(innerWidget());
        m_linkLabel->setObjectName(QStringLiteral("WebUrl"));
        m_linkLabel->setTextFormat(Qt::RichText);
        // With external links on, QLabel would open the address itself and emit no linkActivated,
        // so slotJumpSetting would not run.
        m_linkLabel->setOpenExternalLinks(false);
        m_linkLabel->setAlignment(Qt::AlignCenter);
        m_linkLabel->setFont(UiUtils::getDefaultFont(12, 50));
        m_linkLabel->setFixedHeight(DpiTool::scaleDefault(20));
        tipRow->addWidget(m_tipLabel);
        tipRow->addWidget(m_linkLabel);
        tipRow->addStretch();
        layout->addLayout(tipRow);
        changeOfflineTipText(0);
        connect(m_linkLabel, &QLabel::linkActivated, this, &UserStateSwitchWidget::slotJumpSetting);
    }

    m_online = new UserStateItemWidget(tr("online"), kOnline, QString(), innerWidget());
    m_online->setObjectName(QStringLiteral("UserOnline"));
    m_offline = new UserStateItemWidget(
        tr("offline"), kOffline, tr("Unable to send and receive messages, may result in leaving messages"),
        innerWidget());
    m_offline->setObjectName(QStringLiteral("UserOffline"));
    m_suspend = new UserStateItemWidget(
        tr("suspend"), kSuspend, tr("Can accommodate current customers, unable to accommodate new customers"),
        innerWidget());
    m_suspend->setObjectName(QStringLiteral("UserSuspend"));
    m_suspend->setExpandFlag(true);
    m_suspend->setExpandState(m_expand);
    // Created even when showAll is false and then hidden, so setItemSize and the connections below
    // can use all six rows without null checks.
    m_allOnline = new UserStateItemWidget(tr("All online"), kAllOnline, QString(), innerWidget());
    m_allOnline->setObjectName(QStringLiteral("UserOnline"));
    m_allOffline = new UserStateItemWidget(tr("All offline"), kAllOffline, QString(), innerWidget());
    m_allOffline->setObjectName(QStringLiteral("UserOffline"));
    m_allSuspend = new UserStateItemWidget(tr("All suspend"), kAllSuspend, QString(), innerWidget());
    m_allSuspend->setObjectName(QStringLiteral("UserSuspend"));
    for (UserStateItemWidget* all : {m_allOnline, m_allOffline, m_allSuspend})
        all->setVisible(m_showAll);

    // The rows for all accounts stay out of this group, and slotStateChange leaves the main check
    // mark as it is for them.
    m_mainGroup = new QButtonGroup(this);
    m_mainGroup->setExclusive(true);
    for (UserStateItemWidget* row : {m_online, m_offline, m_suspend})
        m_mainGroup->addButton(row->getSelectBtnPtr());
    // Every new popup starts on offline, whatever the agent's presence.
    m_offline->getSelectBtnPtr()->click();

    // The toilet row has to stay first: picking suspend checks m_reasons.front() and reports
    // kToilet, and the two must agree. The values reach the opener as the sub state.
    const struct
    {
        QString text;
        int value;
        const char* name;
    } reasons[] = {{tr("toilet"), kToilet, "Toilet"},
                   {tr("meal"), 12, "Meal"},
                   {tr("meeting"), 13, "Meeting"},
                   {tr("train"), 17, "Train"},
                   {tr("order supervise"), 14, "OrderSupervise"}};
    m_reasonGroup = new QButtonGroup(this);
    m_reasonGroup->setExclusive(true);
    for (const auto& reason : reasons) {
        auto* row = new SuspendItemWidget(reason.text, reason.value, innerWidget());
        row->setObjectName(QString::fromLatin1(reason.name));
        m_reasonGroup->addButton(row->getSelectBtnPtr());
        m_reasons.append(row);
    }

    layout->addWidget(m_online);
    layout->addWidget(m_suspend);
    for (SuspendItemWidget* row : m_reasons)
        layout->addWidget(row);
    layout->addWidget(m_offline);
    layout->addWidget(m_allOnline);
    layout->addWidget(m_allSuspend);
    layout->addWidget(m_allOffline);
    layout->addStretch();

    if (m_expand)
        m_suspend->getExpandtnPtr()->click();
    else
        slotSuspendExpand(false);

    connect(m_suspend, &UserStateItemWidget::sigExpand, this, &UserStateSwitchWidget::slotSuspendExpand);
    for (UserStateItemWidget* row : {m_online, m_offline, m_suspend, m_allOnline, m_allOffline, m_allSuspend})
        connect(row, &UserStateItemWidget::sigSelectState, this, &UserStateSwitchWidget::slotStateChange);
    for (SuspendItemWidget* row : m_reasons)
        connect(row, &SuspendItemWidget::sigSelectState, this, &UserStateSwitchWidget::slotStateChange);
}

// setChecked emits no clicked signal, unlike click(), and the exclusive group unchecks the
// previous row. For example 3 checks suspend without checking a reason; a value such as 12 matches
// no row and changes nothing.
void UserStateSwitchWidget::showPresence(int presence)
{
    UserStateItemWidget* row = presence == kOnline ? m_online : presence == kSuspend ? m_suspend
                                                   : presence == kOffline ? m_offline : nullptr;
    if (row)
        row->getSelectBtnPtr()->setChecked(true);
}

// The answer may arrive after the popup is gone, so the callback captures a weak pointer and tests
// it before it uses this. Without a tip row there is no text to update and nothing is asked.
void UserStateSwitchWidget::askOfflineSync()
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (!m_tipLabel || !waiter)
        return;
    std::weak_ptr<WeakFlag> life = m_life;
    waiter->offlineSyncSetting(false, [this, life](int state) {
        if (life.lock())
            changeOfflineTipText(state);
    });
}

void UserStateSwitchWidget::setItemSize(const QSize& size)
{
    for (UserStateItemWidget* row : {m_online, m_offline, m_suspend, m_allOnline, m_allOffline, m_allSuspend})
        row->setFixedSize(size);
    for (SuspendItemWidget* row : m_reasons)
        row->setFixedSize(size);
}

// SetFixedSize keeps the popup at its layout's size hint, so it grows and shrinks as the reasons
// fold. Passing false does nothing; it does not undo an earlier true.
void UserStateSwitchWidget::setSizeConstraint(bool fixed)
{
    if (fixed && layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void UserStateSwitchWidget::showOfflineState(bool show)
{
    m_offline->setVisible(show);
}

void UserStateSwitchWidget::showSuspendExpand(bool show)
{
    m_suspend->setExpandFlag(show);
}

void UserStateSwitchWidget::adjustForDpi()
{
    const int margin = DpiTool::scaleDefault(5);
    innerLayout()->setContentsMargins(margin, margin, margin, margin);
}

void UserStateSwitchWidget::slotStateChange(int iStateValue)
{
    switch (iStateValue) {
    case kOnline:
    case kOffline:
        // Online and offline carry no reason. An exclusive QButtonGroup refuses to uncheck its
        // checked button, so exclusivity is lifted for that one call.
        for (SuspendItemWidget* row : m_reasons) {
            if (!row->getSelectBtnPtr()->isChecked())
                continue;
            m_reasonGroup->setExclusive(false);
            row->getSelectBtnPtr()->setChecked(false);
            m_reasonGroup->setExclusive(true);
        }
        VORQCore::clickBuryingPoint(iStateValue == kOnline ? "Tallo_Status_Online" : "Tallo_Status_Offline");
        finish(iStateValue, 0);
        return;
    case kSuspend:
        m_reasons.front()->getSelectBtnPtr()->click();
        VORQCore::clickBuryingPoint("Tallo_Status_Suspend");
        finish(kSuspend, kToilet);
        return;
    case kAllOnline:
    case kAllSuspend:
    case kAllOffline: {
        // For example 103 becomes 3: the manager gets 3 and the opener 3 with sub state 0, not the
        // 11 that the plain suspend row reports.
        const int state = iStateValue == kAllOnline ? kOnline : (iStateValue == kAllSuspend ? kSuspend : kOffline);
        VORQCore::clickBuryingPoint(iStateValue == kAllOnline    ? "Tallo_Status_OnlineAll"
                                    : iStateValue == kAllSuspend ? "Tallo_Status_SuspendAll"
                                                                 : "Tallo_Status_OfflineAll");
        // The other accounts; this one follows the opener, which hears the choice.
        if (const auto manager = MAManager::Instance())
            manager->switchLoginState(state);
        finish(state, 0);
        return;
    }
    default:
        // Any other value counts as a reason: the meal row sends 12, suspend gets checked and the
        // opener receives 3 with 12. A new main state therefore needs a case of its own above.
        m_suspend->getSelectBtnPtr()->click();
        finish(kSuspend, iStateValue);
        return;
    }
}

// Hiding comes first, so a directly connected slot already finds the popup closed; sigHide follows
// the choice.
void UserStateSwitchWidget::finish(int mainState, int subState)
{
    hide();
    emit sigUserStateChange(mainState, subState);
    emit sigHide();
}

// Hiding a reason leaves its check mark alone. m_expand follows, so getSubStateExpandFlag reports
// the current fold and not the constructor's argument.
void UserStateSwitchWidget::slotSuspendExpand(bool bExpand)
{
    for (SuspendItemWidget* row : m_reasons)
        row->setVisible(bExpand);
    m_expand = bExpand;
}

void UserStateSwitchWidget::slotJumpSetting(const QString& url)
{
    Q_UNUSED(url)
    VORQCore::clickBuryingPoint("Tallo_Status_Set");
    emit sigLoginSetting();
    emit sigHide();
}

// State 1 reads as synchronized, 2 as unsynchronized; other values, including the 0 set before the
// answer arrives, give the open-ended text and the "Go To Settings" link.
void UserStateSwitchWidget::changeOfflineTipText(int state)
{
    if (!m_tipLabel || !m_linkLabel)
        return;
    m_tipLabel->setText(state == 1   ? tr("Hanging, reception status synchronized across all ends,Offline synchronized")
                        : state == 2 ? tr("Hanging, reception status synchronized across all ends,Offline unsynchronized")
                                     : tr("Hanging, reception status synchronized across all ends,Offline status "));
    const QString action = (state == 1 || state == 2) ? tr("Change Setting") : tr("Go To Settings");
    m_linkLabel->setText(QStringLiteral("<a style='text-decoration: none; color: rgb(55, 104, 250);' href = ") +
                         QStringLiteral("vorq://jump_setting") + QStringLiteral(">") + action);
}

void UserStateSwitchWidget::changeEvent(QEvent* event)
{
    // The rows retranslate themselves; the popup keeps its texts.
    if (event->type() == QEvent::LanguageChange)
        return;
    PopupWidget::changeEvent(event);
}

} // namespace vorq
