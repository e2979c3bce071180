/*
 * Leads a customer through being added to or removed from the shop's blacklist, as a chain of tip
 * dialogs around a widget that starts hidden. Adding begins with a check and a warning, removing
 * with a question; a confirm leads to requestBlacklist. An accepted request puts the popup on a
 * list shared by its instances, and a later push is matched to it by customer. m_openDialogs and
 * m_waiting record what is unfinished, and leaveWhenDone deletes the popup once both are clear.
 */
#include "AddBlacklistWidget.h"

#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/Logger.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace vorq {

namespace {

const int kBlackToastMs = 2000;

// The popups whose request was accepted and whose outcome is due. The service keeps one
// observer; it hands each outcome to the popup of that customer.
std::vector<QPointer<AddBlacklistWidget>>& pendingBlacklistPopups()
{
    static std::vector<QPointer<AddBlacklistWidget>> pending;
    return pending;
}

// A QPointer turns null when its popup is destroyed. Such entries must go before
// dispatchBlacklistOutcome walks the list, because it uses each entry without a null test.
void pruneBlacklistPending()
{
    auto& pending = pendingBlacklistPopups();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](const QPointer<AddBlacklistWidget>& popup) { return popup.isNull(); }),
                  pending.end());
}

void dispatchBlacklistOutcome(int type, const std::string& customer)
{
    pruneBlacklistPending();
    const QString pin = QString::fromStdString(customer);
    for (const QPointer<AddBlacklistWidget>& popup : pendingBlacklistPopups()) {
        // Pins are compared without regard to case, so an outcome for "Shop_A" reaches the popup
        // opened for "shop_a".
        if (popup->customerPin().compare(pin, Qt::CaseInsensitive) == 0) {
            popup->showBlackListChangeResult(type, customer);
            // Leaving at once is required, not just quicker: showing the result takes the popup
            // off this very list, which invalidates the loop's iterators.
            return;
        }
    }
    LOG_INFO("vorq::AddBlacklistWidget: no request waits for the outcome " << type);
}

void dropBlacklistPending(const AddBlacklistWidget* popup)
{
    auto& pending = pendingBlacklistPopups();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [popup](const QPointer<AddBlacklistWidget>& held) {
                                     return held.isNull() || held.data() == popup;
                                 }),
                  pending.end());
    // The observer serves the whole list, so it is withdrawn only when no other popup waits for an
    // outcome.
    if (pending.empty()) {
        if (auto waiter = fromCore<&VORQCore::waiterService>())
            waiter->removeBlackListObserver();
    }
}

} // namespace

AddBlacklistWidget::AddBlacklistWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_dialogParent(parent)
{
    hide();
    init();
}

AddBlacklistWidget::~AddBlacklistWidget()
{
    // dropBlacklistPending withdraws the observer when the list is empty, so it is called only for
    // a popup that is on the list. The stored pointer still compares equal here, as QPointers are
    // cleared later, in the base destructors.
    const bool waiting = std::any_of(pendingBlacklistPopups().begin(), pendingBlacklistPopups().end(),
                                     [this](const QPointer<AddBlacklistWidget>& held) { return held.data() == this; });
    if (waiting)
        dropBlacklistPending(this);
}

void AddBlacklistWidget::init()
{
    LOG_INFO("vorq::AddBlacklistWidget::init enter");
    initConnectSignals();
    LOG_INFO("vorq::AddBlacklistWidget::init leave");
}

void AddBlacklistWidget::initConnectSignals()
{
    connect(this, &AddBlacklistWidget::SigAddBlackListChange, this,
            &AddBlacklistWidget::slotAddBlackListChangeObserver);
    connect(this, &AddBlacklistWidget::SigRemoveBlackListChange, this,
            &AddBlacklistWidget::slotRemoveBlackListChangeObserver);
}

void AddBlacklistWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

void AddBlacklistWidget::setCustomerInfo(const QString& customerPin, const QString& venderId, const QString& sid,
                                         int blackState)
{
    m_customerPin = customerPin;
    m_venderId = venderId;
    m_sid = sid;
    m_blackState = blackState;
}

// Creates the dialog shared by the steps and counts it in m_openDialogs until it is destroyed. Its
// parent is m_dialogParent, not this popup. The caller fills in the texts and opens it.
CommonTipDialog* AddBlacklistWidget::createCommonTipDialog(bool showCancel, bool withRecord)
{
    auto* dialog = new CommonTipDialog(ConfirmCancelButtons, m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ++m_openDialogs;
    // Deletion on close triggers this, so confirm, cancel and the window's own close all lower the
    // count. With this popup as the context, Qt drops the connection if the popup goes first.
    connect(dialog, &QObject::destroyed, this, [this] {
        --m_openDialogs;
        leaveWhenDone();
    });
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(440, 220)));
    dialog->setInfoAlignCenter();
    dialog->setBottomBtnVisible(showCancel, true);
    dialog->setBottomBtnTxt(tr("cancel"), tr("confirm"));
    // The bar is found by its object name. If it is missing or its layout is no box layout, the
    // dialog simply has no record button.
    auto* bar = dialog->findChild<BaseWidget*>(QStringLiteral("DlgBottomBar"));
    auto* barLayout = bar ? qobject_cast<QBoxLayout*>(bar->layout()) : nullptr;
    if (withRecord && barLayout) {
        auto* record = new PushButton(tr("black record"), bar);
        record->setObjectName(QStringLiteral("recordBtn"));
        record->setStyleSheet(QStringLiteral("border:none;color:#3768FA"));
        record->setFont(UiUtils::getDefaultFont(14, 50));
        // The gap takes index 0 and the button index 1, which puts the button ahead of the bar's
        // existing items.
        barLayout->insertSpacing(0, DpiTool::scaleDefault(16));
        barLayout->insertWidget(1, record);
        std::weak_ptr<WeakFlag> alive = m_alive;
        // The context is the dialog, which can outlive the popup; hence the flag is tested before
        // the popup is used.
        connect(record, &QPushButton::clicked, dialog, [this, alive, dialog] {
            dialog->close();
            if (alive.lock())
                slotShowBlackRecord();
        });
    }
    return dialog;
}

void AddBlacklistWidget::showResultDialog(const QString& title, const QString& icon, const QString& text)
{
    CommonTipDialog* dialog = createCommonTipDialog(false, true);
    dialog->setTitleName(title, 14);
    dialog->setIconTips(icon);
    dialog->setTipInfo(text, Qt::PlainText);
    dialog->open();
}

void AddBlacklistWidget::checkAddBlackFunction()
{
    auto core = VORQCore::shareInstance();
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // Holds the popup while no dialog is open; without it a queued leaveWhenDone could delete the
    // popup before the answer.
    m_waiting = true;
    waiter->checkBlackAndTipOff(m_customerPin, core->currentUser().pin, 1,
                                [this, alive](int code, const QString& text) {
                                    if (!alive.lock())
                                        return;
                                    // Cleared before the branches: the wait is over, and from here
                                    // the dialog that is opened keeps the popup. If the chat was
                                    // switched meanwhile, nothing is shown and the popup may go.
                                    m_waiting = false;
                                    if (m_asked && !m_asked->stillOpen(m_dialogParent, "blacklist check"))
                                        leaveWhenDone();
                                    else if (code == 0)
                                        showAddBlackWarn();
                                    else
                                        showAddBlackCheckFailed(text);
                                });
}

void AddBlacklistWidget::showAddBlackCheckFailed(const QString& message)
{
    showResultDialog(tr("add blacklist"), QStringLiteral("error"),
                     UiUtils::refusalText(tr("add blacklist failed, try again later"), message));
}

void AddBlacklistWidget::showAddBlackWarn()
{
    CommonTipDialog* dialog = createCommonTipDialog(true, true);
    dialog->setTitleName(tr("add blacklist"), 14);
    dialog->setIconTips(QStringLiteral("warn"));
    dialog->setTipInfo(tr("your shop only add one customer to blacklist everyday, accord platform rules, maybe cancel "
                          "this function if you malicious pull into blacklist, please do it carefully!"),
                       Qt::PlainText);
    dialog->setBottomBtnTxt(tr("cancel"), tr("add black"));
    dialog->setBottomBtnWidth(DpiTool::scaleDefault(60), DpiTool::scaleDefault(80));
    if (auto* confirm = dialog->findChild<PushButton*>(QStringLiteral("confirmBtn")))
        confirm->setStyleSheet(QStringLiteral("background-color:#F33B50;color:#FFFFFF;border-radius:4px;"));
    // Queued so that it pairs with leaveWhenDone: the slot is posted on confirm, the check for
    // leaving only after the dialog is destroyed. requestBlacklist has therefore set m_waiting by
    // the time that check runs.
    connect(dialog, &CommonTipDialog::sigConfirm, this, &AddBlacklistWidget::slotAddBlacklist, Qt::QueuedConnection);
    // A copy of the sid lets the cancel handler work without the popup.
    const QString sid = m_sid;
    connect(dialog, &CommonTipDialog::sigCancel, dialog,
            [sid] { VORQCore::clickBuryingPoint("Tallo_Black_Cancel_Click", sid); });
    dialog->open();
}

void AddBlacklistWidget::showDelBlackWarn()
{
    CommonTipDialog* dialog = createCommonTipDialog(true, true);
    dialog->setTitleName(tr("del blacklist"), 14);
    dialog->setIconTips(QStringLiteral("warn"));
    dialog->setTipInfo(tr("are you sure to del blacklist?"), Qt::PlainText);
    connect(dialog, &CommonTipDialog::sigConfirm, this, &AddBlacklistWidget::slotDeleteBlacklist,
            Qt::QueuedConnection);
    dialog->open();
}

void AddBlacklistWidget::showAddBlackResult(const QString& kind, const QString& message)
{
    const bool info = kind == QLatin1String("info");
    showResultDialog(tr("add blacklist"), info ? QStringLiteral("info") : QStringLiteral("error"),
                     UiUtils::refusalText(info ? tr("add blacklist succ") : tr("add blacklist failed"), message));
}

void AddBlacklistWidget::showDelBlackResult(const QString& kind, const QString& message)
{
    const bool info = kind == QLatin1String("info");
    showResultDialog(tr("del blacklist"), info ? QStringLiteral("info") : QStringLiteral("error"),
                     UiUtils::refusalText(info ? tr("del blacklist succ") : tr("del blacklist failed"), message));
}

void AddBlacklistWidget::slotAddBlacklist()
{
    VORQCore::clickBuryingPoint("Tallo_Black_AddConfirm_Click", m_sid);
    requestBlacklist(true);
}

void AddBlacklistWidget::slotDeleteBlacklist()
{
    requestBlacklist(false);
}

// Sends the add or the removal. A refusal is shown at once; an acceptance only says that the
// outcome will follow, so the popup stays on with m_waiting set until showBlackListChangeResult.
void AddBlacklistWidget::requestBlacklist(bool add)
{
    if (m_asked && !m_asked->stillOpen(m_dialogParent, "blacklist")) {
        leaveWhenDone();
        return;
    }
    Toast::show(Toast::Success, tr("please wait and result will notice by system msg"), this, true, kBlackToastMs);
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_waiting = true;
    waiter->blacklist(m_venderId, m_customerPin, add, [this, alive, add](int code, const QString& text) {
        if (!alive.lock())
            return;
        // Accepted: the outcome comes later, as a push for this customer.
        if (code == 1)
            emit SigAddBlackListChange();
        else if (add)
            showAddBlackResult(QStringLiteral("error"), text);
        else
            showDelBlackResult(QStringLiteral("error"), text);
        // The error dialog is already counted by now, so this call does not delete the popup;
        // closing that dialog does.
        if (code != 1) {
            m_waiting = false;
            leaveWhenDone();
        }
    });
}

void AddBlacklistWidget::leaveWhenDone()
{
    // Queued: a dialog's confirm, queued before the dialog went, starts the next step first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Both conditions are read when the queued call runs, not when it was posted. One
            // dialog closed while a request is out gives 0 dialogs but m_waiting true, and the
            // popup stays.
            if (m_openDialogs == 0 && !m_waiting)
                deleteLater();
        },
        Qt::QueuedConnection);
}

void AddBlacklistWidget::slotAddBlackListChangeObserver()
{
    pruneBlacklistPending();
    auto& pending = pendingBlacklistPopups();
    // A popup already waiting is not listed twice, so one outcome settles it.
    if (std::none_of(pending.begin(), pending.end(),
                     [this](const QPointer<AddBlacklistWidget>& held) { return held.data() == this; }))
        pending.emplace_back(this);
    if (auto waiter = fromCore<&VORQCore::waiterService>())
        waiter->addBlackListObserver(&dispatchBlacklistOutcome);
}

void AddBlacklistWidget::slotRemoveBlackListChangeObserver()
{
    dropBlacklistPending(this);
}

void AddBlacklistWidget::showBlackListChangeResult(int type, const std::string& customer)
{
    // Takes the popup off the pending list first, so a further push for this customer no longer
    // finds it.
    emit SigRemoveBlackListChange();
    m_waiting = false;
    // The check is queued, so the dialog opened below is counted before it runs and keeps the
    // popup until closed. A type outside 1 to 4 opens none, and the popup can go straight away.
    leaveWhenDone();
    const QString who = QString::fromStdString(customer);
    switch (type) {
    case 1:
        showResultDialog(tr("add blacklist"), QStringLiteral("info"),
                         tr("%1 add blacklist succ, you could check it at reception-history chat-shop blacklist").arg(who));
        break;
    case 2:
        showResultDialog(tr("add blacklist"), QStringLiteral("error"), tr("%1 add blacklist failed").arg(who));
        break;
    case 3:
        showResultDialog(tr("del blacklist"), QStringLiteral("info"), tr("%1 delete blacklist succ").arg(who));
        break;
    case 4:
        showResultDialog(tr("del blacklist"), QStringLiteral("error"), tr("%1 delete blacklist failed").arg(who));
        break;
    default:
        break;
    }
}

void AddBlacklistWidget::slotShowBlackRecord()
{
    VORQCore::clickBuryingPoint("Tallo_Black_Record_Click", m_sid);
    // The page is opened through a hook that may be unset; then the click is recorded and nothing
    // opens.
    if (const auto& open = CustomerToolPages::instance().openTipOffPage)
        open(m_dialogParent, QStringLiteral("blacklist"));
}

} // namespace vorq
