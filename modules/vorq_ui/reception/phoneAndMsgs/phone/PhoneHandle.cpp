/*
 * Takes a click on "call" through a chain of service queries to the phone dialog. callCustomer
 * asks for the shop's accounts, the phone accounts are kept, the card check follows, and its state
 * decides between a tip, the offer to send a card, and PhoneDialog. Each step starts from the
 * callback of the one before, so control spans several asynchronous answers. The request id made
 * in callCustomer drops account and card-check answers of a superseded attempt, m_alive drops
 * those arriving after destruction, and m_asked stops the later steps once another chat is open.
 */
#include "PhoneHandle.h"

#include "PhoneDialog.h"
#include "PhoneSmsGuideDialog.h"

#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/TextUtils.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QWidget>

namespace vorq {

namespace {

// The account query counts as successful with exactly this code; the card answers also pass with
// 0, through cardAccepted.
const int kCallAccepted = 226001;
const int kPhoneAccountType = 1;
const int kPhoneToastMs = 2000;

// The card check answers in the call service's family: 226001, or 0.
bool cardAccepted(int code)
{
    return code == 0 || code == kCallAccepted;
}

} // namespace

PhoneHandle::PhoneHandle(QWidget* parent)
    : QObject(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_parent(parent)
{
}

PhoneHandle::~PhoneHandle() = default;

void PhoneHandle::callCustomer(const QString& app, const QString& pin)
{
    // All state of the attempt is replaced before the service is looked up. The new id alone makes
    // pending account and card-check answers of the previous click fail their comparison, even
    // when no service is available now.
    m_phoneAccounts.clear();
    m_requestId = TextUtils::UUID_String();
    m_app = app;
    m_pin = pin;
    m_asked = AskedChat();
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const std::string request = m_requestId;
    waiter->queryAccountList(kPhoneAccountType, [this, alive, request](int code, const QString& message,
                                                                      const QVector<QAccountBalance>& accounts) {
        // The order of the test matters: m_requestId is a member and may be read only once the
        // flag shows that this object still exists.
        if (alive.lock() && request == m_requestId)
            onAccountList(code, message, accounts);
    });
}

void PhoneHandle::onAccountList(int code, const QString& message, const QVector<QAccountBalance>& accounts)
{
    // An accepted answer with an empty list does not enter this branch; it goes on through the
    // refusal branches below.
    if (code == kCallAccepted && !accounts.isEmpty()) {
        keepPhoneAccounts(accounts);
    } else if (code == 1004) {
        showTip(tr("The store has not yet activated the phone function. Please contact the main account to activate "
                   "it"));
    } else if (code == 1005) {
        showTip(tr("Account unauthorized phone function, please contact the main account for authorization"));
    } else if (code == 1003 || isServiceGuideCode(code)) {
        PhoneSmsGuideDialog::showDialog(1, nullptr);
    } else {
        showTip(UiUtils::refusalText(tr("Failed to obtain account information, please try again later!"), message));
    }
}

void PhoneHandle::keepPhoneAccounts(const QVector<QAccountBalance>& accounts)
{
    // Filters again on this side, so accounts of types 1, 2, 1 leave two. Appending does not pile
    // up across attempts because callCustomer cleared the list.
    for (const QAccountBalance& account : accounts)
        if (account.type == kPhoneAccountType)
            m_phoneAccounts.append(account);
    if (m_phoneAccounts.isEmpty())
        showTip(tr("Phone service has not been opened!"));
    else
        checkBeforeDial();
}

void PhoneHandle::checkBeforeDial()
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The same id is carried on rather than renewed, so one click keeps one id across both
    // queries.
    const std::string request = m_requestId;
    waiter->dialTelBeforeCardCheck(m_pin, fromCore<&VORQCore::currentUser>().pin,
                                   [this, alive, request](int code, int cardState, const QString&, const QString&) {
                                       if (alive.lock() && request == m_requestId)
                                           onCardCheck(code, cardState);
                                   });
}

void PhoneHandle::onCardCheck(int code, int cardState)
{
    // What follows is for the customer of the click: a chat opened meanwhile gets none of it.
    if (!m_asked.stillOpen(m_parent, "call"))
        return;
    if (!cardAccepted(code)) {
        showTip(tr("Sorry, the system is abnormal. Please try again later!"));
        return;
    }
    // States 2, 4 and 5 end the attempt here. Any other value, including one not known to this
    // code, goes on to the dialog.
    switch (cardState) {
    case 2:
        askSendCard(tr("The customer has no unfinished orders or service orders in your store. The customer's consent "
                       "must be obtained before calling the customer. Do you want to send the \"call confirmation "
                       "card\" to the customer?"));
        return;
    case 4:
        showTip(tr("The user has refused to receive the call and cannot initiate a Tallo call within 24 hours!"));
        return;
    case 5:
        showTip(tr("The user has not confirmed whether to receive the call. Please wait for the user to confirm!"));
        return;
    default:
        break;
    }
    // The dialog can outlive this handle, so its callback checks the flag before touching any
    // member.
    std::weak_ptr<WeakFlag> alive = m_alive;
    PhoneDialog::showDialog(m_app, m_pin, m_phoneAccounts, m_parent,
                            [this, alive](const QAccountBalance& account, const QString& app, const QString& pin,
                                          const QString& orderId) {
                                if (alive.lock())
                                    onBizCall(account, app, pin, orderId);
                            });
}

void PhoneHandle::askSendCard(const QString& text)
{
    auto* dialog = new CommonTipDialog(ConfirmCancelButtons, m_parent);
    // open() returns at once, so the dialog is on the heap and deletes itself on closing. Nothing
    // here may keep the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(480, 360)));
    dialog->setTipInfo(text, Qt::PlainText);
    dialog->setTitleName(tr("Send card"), 14);
    dialog->setBottomBtnTxt(tr("Cancel"), tr("Send card"));
    connect(dialog, &CommonTipDialog::sigConfirm, this, &PhoneHandle::sendCard);
    dialog->open();
}

// The agent calls again once the customer agreed; a card that did not go out is told.
void PhoneHandle::sendCard()
{
    // The agent may have changed chats while the question was showing, so the check made before
    // asking is repeated.
    if (!m_asked.stillOpen(m_parent, "call confirmation card"))
        return;
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->dialTelSendCard(m_pin, fromCore<&VORQCore::currentUser>().pin, [this, alive](int code, const QString& message) {
        if (!alive.lock() || cardAccepted(code))
            return;
        Toast::show(Toast::Warning,
                    UiUtils::refusalText(tr("Failed to send the call confirmation card, please try again later"),
                                         message),
                    m_parent, false, kPhoneToastMs);
    });
}

void PhoneHandle::showTip(const QString& text)
{
    auto* dialog = new CommonTipDialog(ConfirmButton, m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTipInfo(text, Qt::PlainText);
    dialog->open();
}

void PhoneHandle::onBizCall(const QAccountBalance& account, const QString& app, const QString& pin,
                            const QString& orderId)
{
    // Runs when the phone dialog hands the call on, possibly long after onCardCheck, hence another
    // look at the chat.
    if (!m_asked.stillOpen(m_parent, "call"))
        return;
    // openPhoneCall is an optional hook: when none is set, the request ends here without a
    // message.
    if (const auto& open = CustomerToolPages::instance().openPhoneCall)
        open(m_parent, account.bizType, account.bizKey, app, pin, orderId);
}

} // namespace vorq
