/*
 * Sends one account query and turns its answer into a guide dialog, a tip or a signal. check()
 * remembers the asked type, and onAccounts() reads it again when the answer comes. The matching
 * account is stored before the signal goes out, so a slot can read account() at once.
 */
#include "SmsAccountChecker.h"

#include "vorq_ui/reception/CustomerToolPages.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneSmsGuideDialog.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/UiUtils.h"

namespace vorq {

namespace {

const int kSmsAccountsAccepted = 226001;
const int kSmsAccountType = 2;

} // namespace

SmsAccountChecker::SmsAccountChecker(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    hide();
}

SmsAccountChecker::~SmsAccountChecker() = default;

void SmsAccountChecker::check(int type, bool)
{
    m_type = type;
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The answer may come after this widget is gone: the lambda tests the flag before it touches a
    // member.
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryAccountList(type, [this, alive](int code, const QString& message,
                                                 const QVector<QAccountBalance>& accounts) {
        if (alive.lock())
            onAccounts(code, message, accounts);
    });
}

void SmsAccountChecker::onAccounts(int code, const QString& message, const QVector<QAccountBalance>& accounts)
{
    const QString failed = tr("Failed to obtain account information, please try again later!");
    // Tested before the general refusal, which would show a guide code other than the accepted one
    // as a mere tip.
    if (isServiceGuideCode(code)) {
        PhoneSmsGuideDialog::showDialog(m_type, nullptr);
        return;
    }
    if (code != kSmsAccountsAccepted || accounts.isEmpty()) {
        showTip(UiUtils::refusalText(failed, message));
        return;
    }
    bool found = false;
    for (const QAccountBalance& account : accounts) {
        if (account.type == kSmsAccountType) {
            m_account = account;
            found = true;
        }
    }
    // A query for another type ends here silently: an SMS account in the answer is still stored,
    // but neither signal nor tip follows.
    if (m_type != kSmsAccountType)
        return;
    if (found)
        emit sigShowSmsDialog(kSmsAccountType);
    else
        showTip(tr("SMS service has not been opened yet!"));
}

void SmsAccountChecker::showTip(const QString& text)
{
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto* dialog = new CommonTipDialog(ConfirmButton, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTipInfo(text, Qt::PlainText);
    dialog->open();
}

} // namespace vorq
