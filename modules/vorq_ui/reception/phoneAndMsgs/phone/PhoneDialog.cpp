/*
 * Runs a phone call to a customer from choosing account and number to the end of the call.
 * confirmAction() either hands a business account to the callback or asks the service to dial; the
 * start answer brings the call's id, and the observer brings its results, in either order. m_dial
 * tells answers of the current attempt from older ones, m_messageId tells results of this call
 * from others. m_calling is true while it rings, m_inCall from dialling until the call ends, and
 * setDialState() turns each step into picture, text, buttons and timer.
 */
#include "PhoneDialog.h"

#include "AccountWidget.h"
#include "PhoneNumSelWidget.h"

#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kDialAccepted = 226001;
const int kDialToastMs = 2000;
const int kDialOffline = -1001;

// Returned by reference so that callers can both read and replace the one open dialog. Holds null
// while none is open.
PhoneDialog*& openPhoneDialog()
{
    static PhoneDialog* dialog = nullptr;
    return dialog;
}

// The service holds one result observer: the dialog that registered it last.
const PhoneDialog*& dialObserverOwner()
{
    static const PhoneDialog* owner = nullptr;
    return owner;
}

QLabel* captionLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(UiUtils::getDefaultFont(12, 50));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedSize(DpiTool::scaleDefault(QSize(60, 22)));
    return label;
}

// Without a movie the label gets no player and is told apart by its object name alone. The player
// belongs to the label and goes with it; it is scaled to 79 x 79 even where the label is wider.
QLabel* movieLabel(const char* name, const QString& movie, const QSize& size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    if (!movie.isEmpty()) {
        auto* player = new QMovie(movie, QByteArray(), label);
        player->setScaledSize(DpiTool::scaleDefault(QSize(79, 79)));
        label->setMovie(player);
        player->start();
    }
    return label;
}

} // namespace

void PhoneDialog::showDialog(const QString& app, const QString& pin, const QVector<QAccountBalance>& accounts,
                             QWidget* parent, BizCall onBizCall)
{
    PhoneDialog*& open = openPhoneDialog();
    // A dialog with a call running is kept and raised, and the new arguments go unused; one that
    // is choosing, failed or ended is replaced, so the new customer and accounts apply.
    if (open && !open->m_inCall) {
        PhoneDialog* idle = open;
        // Emptied before close() so that a new dialog is made below. The old one is deleted later
        // by the event loop; its destructor then finds its successor here and leaves the entry
        // alone.
        open = nullptr;
        idle->close();
    }
    if (!open) {
        open = new PhoneDialog(app, pin, accounts, parent, std::move(onBizCall));
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
}

// Null while no dialog is open, so callers must test it.
PhoneDialog* PhoneDialog::instance()
{
    return openPhoneDialog();
}

PhoneDialog::PhoneDialog(const QString& app, const QString& pin, const QVector<QAccountBalance>& accounts,
                         QWidget* parent, BizCall onBizCall)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_onBizCall(std::move(onBizCall))
    , m_app(app)
    , m_pin(pin)
    , m_accounts(accounts)
{
    setObjectName(QStringLiteral("PhoneDialog"));
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(560, 360)));
}

PhoneDialog::~PhoneDialog()
{
    // A replaced dialog goes after its successor registered: it leaves that one's observer.
    if (dialObserverOwner() == this) {
        dialObserverOwner() = nullptr;
        if (auto waiter = fromCore<&VORQCore::waiterService>())
            waiter->removeDialResultObserver();
    }
    // From here on the weak flags held by the service's callbacks no longer lock, so a late answer
    // does not reach a half destroyed dialog.
    m_alive.reset();
    if (openPhoneDialog() == this)
        openPhoneDialog() = nullptr;
}

void PhoneDialog::initUi()
{
    setTitleName(tr("Making Calls"), 14);
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(8));
    content->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(16), DpiTool::scaleDefault(15),
                                DpiTool::scaleDefault(15));
    // Both pages sit in the same layout and one of them is shown at a time: the choice first, the
    // calling page from confirmAction() on.
    m_selectPage = new QWidget(this);
    initSelectPage(m_selectPage);
    m_callingPage = initCallingPage();
    m_callingPage->hide();
    content->addWidget(m_selectPage);
    content->addWidget(m_callingPage);
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons);
    setBottomBtnTxt(tr("Cancel"), tr("Dial"));

    // The service may call back after the dialog is gone: each callback holds the flag weakly and
    // tests it before it touches a member.
    std::weak_ptr<WeakFlag> alive = m_alive;
    if (auto waiter = fromCore<&VORQCore::waiterService>()) {
        // Noted together with the registration, so that the destructor removes the observer just
        // while it is still this dialog's.
        dialObserverOwner() = this;
        waiter->addDialResultObserver([this, alive](int code, std::string name, std::string messageId) {
            if (alive.lock())
                onDialResult(code, name, messageId);
        });
    }
    // Must come after initSelectPage(), which creates the selector.
    m_numberSelector->loadNumbers(m_app, m_pin);
}

// Builds a card for each usable account and preselects one, so that Dial works without a click.
// The preselection prefers an account with a callType other than 2 and falls back to the first
// card.
void PhoneDialog::initSelectPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DpiTool::scaleDefault(12));
    auto* accountRow = new QHBoxLayout;
    accountRow->setContentsMargins(0, 0, 0, 0);
    accountRow->setSpacing(DpiTool::scaleDefault(10));
    accountRow->addWidget(captionLabel("SelectAccountLbl", tr("Account"), page), 0, Qt::AlignLeft | Qt::AlignTop);
    bool selected = false;
    for (const QAccountBalance& account : m_accounts) {
        // An ordinary account without minutes gets no card, while a business account does, as its
        // card carries the recharge link. With callType 1 at 0 minutes and callType 2 at 0
        // minutes, just the second is shown.
        if (account.callType != 2 && account.balance <= 0)
            continue;
        auto* item = new AccountWidget(page);
        item->setAccount(account);
        // The first line of the call service is the one chosen: one card alone shows chosen.
        if (account.callType != 2 && !selected) {
            item->setSelected(true);
            selected = true;
        }
        connect(item, &AccountWidget::sigChecked, this, &PhoneDialog::slotAccountPicked);
        connect(item, &AccountWidget::sigRecharge, this, &PhoneDialog::slotRecharge);
        accountRow->addWidget(item);
        m_accountItems.append(item);
    }
    // Reached when the cards are all business accounts. The first may be out of minutes;
    // checkAccount() then refuses the dial.
    if (!selected && !m_accountItems.isEmpty())
        m_accountItems.first()->setSelected(true);
    accountRow->addStretch();
    auto* numberRow = new QHBoxLayout;
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(DpiTool::scaleDefault(10));
    numberRow->addWidget(captionLabel("SelectNumLbl", tr("Number"), page), 0, Qt::AlignLeft | Qt::AlignTop);
    m_numberSelector = new PhoneNumSelWidget(page);
    numberRow->addWidget(m_numberSelector);
    connect(m_numberSelector, &PhoneNumSelWidget::curInfoChanged, this,
            [] { VORQCore::clickBuryingPoint("Tallo_Call_SelectContact_Click"); });
    layout->addLayout(accountRow);
    layout->addLayout(numberRow);
    layout->addStretch();
}

// Builds the four state pictures side by side in one layout and leaves the calling one visible;
// setDialState() later shows the one that fits. The page starts hidden, which initUi() sees to.
QWidget* PhoneDialog::initCallingPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DpiTool::scaleDefault(12));
    auto* numberLine = new QHBoxLayout;
    numberLine->setContentsMargins(0, 0, 0, 0);
    numberLine->setSpacing(DpiTool::scaleDefault(8));
    m_numberLabel = new QLabel(page);
    m_numberLabel->setObjectName(QStringLiteral("DialNumber"));
    m_numberLabel->setFont(UiUtils::getDefaultFont(20, 50));
    m_numberLabel->setFixedHeight(DpiTool::scaleDefault(22));
    m_numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_numberTypeLabel = new QLabel(page);
    m_numberTypeLabel->setObjectName(QStringLiteral("DialNumberType"));
    m_numberTypeLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_numberTypeLabel->setFixedHeight(DpiTool::scaleDefault(22));
    m_numberTypeLabel->setAlignment(Qt::AlignCenter);
    numberLine->addStretch();
    numberLine->addWidget(m_numberLabel);
    numberLine->addWidget(m_numberTypeLabel);
    numberLine->addStretch();
    layout->addLayout(numberLine);
    layout->addStretch();
    m_callingImage = movieLabel("CallingImg", QStringLiteral(":/gif/dial_calling.gif"),
                                DpiTool::scaleDefault(QSize(106, 80)), page);
    m_successImage = movieLabel("CallSuccessedImg", QStringLiteral(":/gif/dial_call_successed.gif"),
                                DpiTool::scaleDefault(QSize(79, 79)), page);
    m_successImage->hide();
    m_failedImage = movieLabel("CallFailedImg", QString(), DpiTool::scaleDefault(QSize(79, 79)), page);
    m_failedImage->hide();
    m_endedImage = movieLabel("CallEndedImg", QString(), DpiTool::scaleDefault(QSize(79, 79)), page);
    m_endedImage->hide();
    for (QLabel* image : {m_callingImage, m_successImage, m_failedImage, m_endedImage})
        layout->addWidget(image, 0, Qt::AlignHCenter);
    m_stateText = new QLabel(page);
    m_stateText->setObjectName(QStringLiteral("DialStateText"));
    m_stateText->setFont(UiUtils::getDefaultFont(14, 50));
    m_stateText->setFixedHeight(DpiTool::scaleDefault(43));
    m_stateText->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_stateText);
    layout->addStretch();
    return page;
}

// Goes over all the cards, since the clicked card does not change its own state: the old choice is
// cleared and the new one set in the same pass.
void PhoneDialog::slotAccountPicked(int type, int callType, const QString& accountId)
{
    for (AccountWidget* item : m_accountItems)
        item->selectIfMatches(type, callType, accountId);
}

// Asks the service for the address on each click rather than keeping one; the answer goes on to
// onRechargeUrl().
void PhoneDialog::slotRecharge(int callType)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->queryRechargeUrl(callType, [this, alive](int code, const QString& message, const QString& url) {
        if (alive.lock())
            onRechargeUrl(code, message, url);
    });
}

// Only a web address is opened: the server's text decides no other program.
void PhoneDialog::onRechargeUrl(int code, const QString& message, const QString& url)
{
    if (code == 1 && UiUtils::isWebAddress(url)) {
        if (VORQBrowser* browser = VORQBrowser::Instance())
            browser->OpenOutSideUrl(url, true);
        return;
    }
    // Logs the scheme alone, and masked, so the rest of the address stays out of the log.
    if (code == 1 && !url.isEmpty())
        LOG_WARN("vorq::PhoneDialog::onRechargeUrl: not a web address, scheme "
                 << LogMask::text(QUrl(url).scheme().toStdString()));
    QString text;
    if (code == kDialOffline)
        text = tr("Jump recharge failed. Please try again online or after suspension");
    else
        text = UiUtils::refusalText(tr("Jump recharge failed, please try again later"), code != 1 ? message : QString());
    Toast::show(Toast::Warning, text, this, false, kDialToastMs);
}

// Copies the chosen card's account into m_selectedAccount, which the dial and the later cancel
// requests use. The copy is reset first, so a row without cards leaves an empty accountId and is
// told apart from an account without minutes.
bool PhoneDialog::checkAccount()
{
    m_selectedAccount = QAccountBalance();
    for (AccountWidget* item : m_accountItems) {
        if (item->isSelected()) {
            m_selectedAccount = item->account();
            break;
        }
    }
    if (m_selectedAccount.accountId.isEmpty()) {
        Toast::show(Toast::Warning, tr("There are no available accounts, please confirm if they have been activated"),
                    this, false, kDialToastMs);
        return false;
    }
    if (m_selectedAccount.balance > 0)
        return true;
    Toast::show(Toast::Warning, tr("The current balance is insufficient, please recharge"), this, false, kDialToastMs);
    return false;
}

// Serves Dial, Redial and Call again alike, so it sets up the whole state of an attempt anew. The
// checks come first: when one fails, the page and the state stay as they were.
void PhoneDialog::confirmAction()
{
    auto core = VORQCore::shareInstance();
    if (!core || !core->isLogged()) {
        Toast::show(Toast::Warning, tr("You are offline, please call after you are online!"), this, false,
                    kDialToastMs);
        return;
    }
    if (!checkAccount())
        return;
    const QOrderInfo entry = m_numberSelector->curInfo();
    // A business call is not dialled here: the callback takes over with the account, the customer
    // and the order, and the dialog closes. No service request is sent and no result awaited.
    if (m_selectedAccount.callType == 2) {
        if (m_onBizCall)
            m_onBizCall(m_selectedAccount, m_app, m_pin, entry.orderId);
        closeDialog();
        return;
    }
    m_selectPage->hide();
    m_callingPage->show();
    // Number and caption are for display; the request below takes entry.orderId whichever type was
    // chosen. An entry that fits neither branch shows no number and hides the caption.
    QString number;
    QString caption;
    if (entry.type == 1 && !entry.orderId.isEmpty()) {
        number = entry.orderId;
        caption = tr("Order number");
    } else if (entry.type == 0 && !entry.phone.isEmpty()) {
        number = entry.phone;
        caption = tr("Binding number");
    }
    UiUtils::setPlainText(m_numberLabel, number);
    m_numberTypeLabel->setText(caption);
    m_numberTypeLabel->setVisible(!caption.isEmpty());
    // Everything up to the new dial number is set before startTelCall(): onDialResult() drops
    // results while m_inCall is false, and an id left from the last call would make it reject
    // results of the new one.
    setDialState(0, QString(), -1);
    m_messageId.clear();
    m_earlyResults.clear();
    m_inCall = true;
    // The lambda keeps this attempt's number. Dial makes it 1, a cancel raises m_dial to 2, and an
    // answer that still carries 1 is then known to be out of date.
    const int dial = ++m_dial;
    if (auto waiter = core->waiterService()) {
        std::weak_ptr<WeakFlag> alive = m_alive;
        waiter->startTelCall(entry.orderId, m_pin, m_selectedAccount.accountId,
                             [this, alive, dial](int code, const QString& text) {
                                 if (alive.lock())
                                     onStartTelCall(dial, code, text);
                             });
    }
    Json::Value params(Json::objectValue);
    JSONUtils::put("accountId", m_selectedAccount.accountId.toStdString(), params);
    JSONUtils::put("pin", m_pin.toStdString(), params);
    if (auto points = core->buryingPoint())
        points->performance("INFO", "sendcall", JSONUtils::stringFromJSON(params), std::string());
    VORQCore::clickBuryingPoint("Tallo_Call_Confirm_Click");
}

// Takes the answer to the start request. For the current attempt, acceptance delivers the call's
// id in text and the dialog goes on waiting for results; any other code ends the attempt, with
// text as the reason.
void PhoneDialog::onStartTelCall(int dial, int code, const QString& text)
{
    if (dial != m_dial) {
        // The agent cancelled or dialled again before this call's id came: end it now.
        if (code == kDialAccepted && !text.isEmpty())
            sendCancel(text, m_selectedAccount.accountId);
        return;
    }
    // Swapped out first, so that the member is empty and the loop below runs over a list that
    // onDialResult() cannot change.
    std::vector<DialResult> early;
    early.swap(m_earlyResults);
    if (code == kDialAccepted) {
        // Set before the replay: with the id still empty, onDialResult() would put each result
        // back in the list instead of applying it.
        m_messageId = text;
        // Results that came before this answer named their call: those of this call apply now.
        for (const DialResult& result : early)
            if (result.messageId == text.toStdString())
                onDialResult(result.statusCode, result.statusName, result.messageId);
        return;
    }
    // The attempt is over, so Cancel closes the dialog again and Redial can start a new one.
    m_inCall = false;
    setDialState(2, text, code);
}

// Applies a result of the running call: 0 is connected, 2 is the end of a connected call, 1 is
// declined, and other codes are failures. A result without an id is taken as the current call's.
// If a result for id "A" comes first, it is kept; once the start answer names "A", it is replayed
// and the dialog shows "Connected".
void PhoneDialog::onDialResult(int statusCode, const std::string& statusName, const std::string& messageId)
{
    // After a hang-up, a cancel or a timeout, results still on their way must not change what is
    // shown.
    if (!m_inCall)
        return;
    if (!messageId.empty() && m_messageId.isEmpty()) {
        // The result overtook the start answer that names this call's id: kept until it comes.
        if (m_earlyResults.size() >= kEarlyResultsHeld)
            m_earlyResults.erase(m_earlyResults.begin());
        m_earlyResults.push_back({statusCode, statusName, messageId});
        return;
    }
    // A result for another call is not ours.
    if (!messageId.empty() && QString::fromStdString(messageId) != m_messageId)
        return;
    const QString name = QString::fromStdString(statusName);
    // m_inCall stays true here, as the end of the call is still to come and would otherwise be
    // dropped.
    if (statusCode == 0) {
        setDialState(1, QString(), -1);
        return;
    }
    // Every status past this point ends the call. Cleared before the state changes, so that the
    // buttons shown next act on a finished call.
    m_inCall = false;
    // Status 2 is the end of a call that was connected: not a failure.
    if (statusCode == 2) {
        LOG_INFO("call is over");
        setDialState(3, QString(), -1);
        return;
    }
    if (statusCode == 1) {
        LOG_ERROR("call established failed");
        // The status says what happened; the service's name of it is in its own language.
        setDialState(2, tr("The customer declined the call"), statusCode);
        return;
    }
    LOG_ERROR("call error: " << statusCode);
    setDialState(2, name, statusCode);
}

// Shows state 0 ringing, 1 connected, 2 failed or 3 ended. It does not touch m_inCall, which
// callers set themselves. text and code are used in state 2 alone, where code -1 means that no
// code is shown.
void PhoneDialog::setDialState(int state, const QString& text, int code)
{
    if (!m_callingImage || !m_successImage || !m_failedImage || !m_endedImage)
        return;
    // Reset for each state, as just state 3 shows the ended picture and just state 0 counts as
    // ringing.
    m_endedImage->hide();
    m_calling = false;
    // deleteLater() and the null pointer go together: a stopped timer is not used again, and state
    // 0 makes a new one.
    auto stopTimer = [this] {
        if (m_timeoutTimer) {
            m_timeoutTimer->stop();
            m_timeoutTimer->deleteLater();
            m_timeoutTimer = nullptr;
        }
    };
    switch (state) {
    case 0:
        m_calling = true;
        m_callingImage->show();
        m_successImage->hide();
        m_failedImage->hide();
        m_stateText->setText(tr("Calling"));
        setBottomBtnVisible(true, false);
        setBottomBtnTxt(tr("Cancel"), QString());
        // Drops a timer left from before, so that two timeouts never run for one dialog.
        stopTimer();
        m_timeoutTimer = new QTimer(this);
        m_timeoutTimer->setSingleShot(true);
        connect(m_timeoutTimer, &QTimer::timeout, this, &PhoneDialog::onCallTimeout);
        // Limits the ringing: any of the states 1 to 3 stops the timer, otherwise onCallTimeout()
        // ends the attempt.
        m_timeoutTimer->start(WorkbenchTimings::current().dialTimeout);
        break;
    case 1:
        stopTimer();
        m_callingImage->hide();
        m_successImage->show();
        m_failedImage->hide();
        m_stateText->setText(tr("Connected"));
        // The agent hangs up here, by the pointer or by the keys (Escape among them).
        setBottomBtnVisible(true, false);
        setBottomBtnTxt(tr("Hang up"), QString());
        // Found by the object name of the base dialog's button, spelled as it is there; without a
        // match the focus stays where it was.
        if (auto* hangUp = findChild<QPushButton*>(QStringLiteral("cancleBtn")))
            hangUp->setFocus(Qt::OtherFocusReason);
        break;
    case 2: {
        stopTimer();
        m_callingImage->hide();
        m_successImage->hide();
        m_failedImage->show();
        const QString reason = text.isEmpty() ? tr("Call connection failed, please try again later") : text;
        // Declined with status 1 gives "The customer declined the call(1)"; a timeout passes -1
        // and shows "Call timeout" without brackets. An empty text falls back to the general
        // reason.
        const QString shown = code != -1 ? tr("%1(%2)").arg(reason, QString::number(code)) : reason;
        UiUtils::setPlainText(m_stateText, shown);
        setBottomBtnVisible(true, true);
        setBottomBtnTxt(tr("Cancel"), tr("Redial"));
        break;
    }
    case 3:
        stopTimer();
        m_callingImage->hide();
        m_successImage->hide();
        m_failedImage->hide();
        m_endedImage->show();
        m_stateText->setText(tr("Call ended"));
        setBottomBtnVisible(true, true);
        setBottomBtnTxt(tr("Close"), tr("Call again"));
        break;
    default:
        m_callingImage->hide();
        m_successImage->hide();
        m_failedImage->show();
        break;
    }
}

// Ends the attempt as a cancel would, but stays on the calling page and offers Redial.
void PhoneDialog::onCallTimeout()
{
    if (m_timeoutTimer) {
        // This runs inside the timer's own signal, so the timer is deleted later and not at once.
        m_timeoutTimer->deleteLater();
        m_timeoutTimer = nullptr;
    }
    cancelDial();
    m_callingPage->show();
    m_selectPage->hide();
    // Must follow cancelDial(), which labels the buttons for the selection page; this puts Redial
    // in place of Dial.
    setDialState(2, tr("Call timeout"), -1);
}

// One button with three meanings: while ringing it returns to the selection, while connected it
// hangs up, and otherwise it closes the dialog.
void PhoneDialog::cancelAction()
{
    // Tested before m_inCall, which is true while ringing too: the other way round, a cancelled
    // ring would be shown as an ended call.
    if (m_calling) {
        m_selectPage->show();
        m_callingPage->hide();
        cancelDial();
        return;
    }
    if (m_inCall) {
        hangUp();
        return;
    }
    VORQCore::clickBuryingPoint("Tallo_Call_Cancel_Click");
    closeDialog();
}

// Gives up the current attempt and tells the service if the call's id is known. Leaves pages and
// pictures to its callers, which differ in what they show afterwards.
void PhoneDialog::cancelDial()
{
    m_calling = false;
    m_inCall = false;
    if (m_timeoutTimer) {
        m_timeoutTimer->stop();
        m_timeoutTimer->deleteLater();
        m_timeoutTimer = nullptr;
    }
    setBottomBtnVisible(true, true);
    setBottomBtnTxt(tr("Cancel"), tr("Dial"));
    // Without the call's id yet the cancel waits for the start answer (see onStartTelCall).
    ++m_dial;
    // Sent before the id is cleared below. With no id yet, the raised m_dial makes
    // onStartTelCall() send the cancel once the id arrives.
    if (!m_messageId.isEmpty())
        sendCancel(m_messageId, m_selectedAccount.accountId);
    m_messageId.clear();
    m_earlyResults.clear();
}

// Ends a connected call without waiting for the service to confirm: the dialog shows "Call ended"
// at once, and a status 2 that follows is dropped because m_inCall is already false.
void PhoneDialog::hangUp()
{
    LOG_INFO("vorq::PhoneDialog::hangUp");
    m_inCall = false;
    // A connected result without an id can come before the start answer; raising the number lets
    // that late answer still end the call.
    ++m_dial;
    if (!m_messageId.isEmpty())
        sendCancel(m_messageId, m_selectedAccount.accountId);
    m_messageId.clear();
    m_earlyResults.clear();
    setDialState(3, QString(), -1);
}

// Takes the id and the account as arguments, since onStartTelCall() also ends calls whose id was
// never stored in m_messageId.
void PhoneDialog::sendCancel(const QString& messageId, const QString& accountId)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->cancleTelCall(messageId, accountId, [this, alive](int code, const QString& message) {
        LOG_INFO("cancel dial out " << code);
        // The log line above uses nothing of the dialog; the toast does, so it is shown just while
        // the dialog lives. An accepted cancel needs no word to the agent.
        if (!alive.lock() || code == kDialAccepted)
            return;
        Toast::show(Toast::Warning,
                    UiUtils::refusalText(tr("Failed to cancel the call, please try again later"), message), this,
                    false, kDialToastMs);
    });
}

// Gives up the entry before closing, so a showDialog() that follows at once makes a new dialog
// instead of raising this one. Deletion waits for the event loop, so callers may still return
// through this object.
void PhoneDialog::closeDialog()
{
    if (openPhoneDialog() == this)
        openPhoneDialog() = nullptr;
    close();
}

} // namespace vorq
