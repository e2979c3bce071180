/*
 * Shows the dialog that sends a customer an SMS from a shop template, and lays that template out
 * as lines of text and input blanks. A template is split at its markers, flowed line by line into
 * bars, and its filled blanks are collected in order into numbered JSON when the agent confirms.
 * Sending has two stages: the service first accepts or refuses the message, then a separate
 * observer reports what became of it, with a timer for the case that no report comes. The confirm
 * button stays off between those stages. Callbacks hold a weak flag of the dialog, because their
 * answers can come after it is gone.
 */
#include "MessageDialog.h"

#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/reception/CustomerToolPages.h"
#include "vorq_ui/reception/phoneAndMsgs/phone/PhoneNumSelWidget.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

#include <json/value.h>

#include <algorithm>

namespace vorq {

namespace {

// The one answer to a send that onSent takes as accepted; every other code is shown as a refusal.
const int kSmsAccepted = 226001;
const int kSmsShortToastMs = 3000;
const int kSmsLongToastMs = 5000;
// Used both as the layout's spacing and in the width sums of SmsTemplateBar, which must agree or
// lines would overrun.
const int kSmsItemSpacing = 6;
// Wanted width of an input blank before scaling; a narrower line gets a smaller one.
const int kSmsBlankWidth = 160;
// The placeholder that marks a blank for the shop's name. addLineEdit compares the whole text with
// it and limits such a blank to 30 characters.
const char kShopNameBlank[] = "店铺名称";

// Holds the dialog now open, or null; returned by reference so that callers can replace it.
MessageDialog*& openSmsDialog()
{
    static MessageDialog* dialog = nullptr;
    return dialog;
}

// The service holds one result observer: the dialog that registered it last.
const MessageDialog*& smsObserverOwner()
{
    static const MessageDialog* owner = nullptr;
    return owner;
}

// Text is measured and drawn with this same font. Using another for either would make the computed
// line breaks wrong.
QFont smsFont()
{
    return UiUtils::getDefaultFont(12, 50);
}

} // namespace

// --- One line ------------------------------------------------------------------------------------

SmsTemplateBar::SmsTemplateBar(int lineWidth, QWidget* parent)
    : BaseWidget(parent)
    , m_lineWidth(std::max(1, lineWidth))
{
    setFixedHeight(DpiTool::scaleDefault(36));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, DpiTool::scaleDefault(2), 0, DpiTool::scaleDefault(2));
    m_layout->setSpacing(DpiTool::scaleDefault(kSmsItemSpacing));
    // The stretch stays last and pushes the items to the left; insertItem puts each new one before
    // it.
    m_layout->addStretch();
}

// Takes off the gap the next item needs. Unscaled, a 440 line holding one label of 100 has used
// 106 and leaves 440 - 106 - 6 = 328. The result can be negative on a full line.
int SmsTemplateBar::spaceLeft() const
{
    return m_lineWidth - m_usedWidth - DpiTool::scaleDefault(kSmsItemSpacing);
}

void SmsTemplateBar::insertItem(QWidget* item, int width)
{
    // The item count is also the index of the stretch, so items keep the order in which they were
    // added.
    m_layout->insertWidget(m_itemCount, item);
    ++m_itemCount;
    m_usedWidth += width + DpiTool::scaleDefault(kSmsItemSpacing);
}

// Puts as much of the text on this line as fits. A result of 0 means nothing is left to place, 1
// that the head was placed and remainder holds the tail, and -1 that nothing was placed and
// remainder is the whole text.
void SmsTemplateBar::addLabel(const QString& text, QString& remainder, int& result)
{
    result = -1;
    remainder.clear();
    const int width = UiUtils::getTextWidth(text, smsFont());
    // Must come before the average is taken, which divides by the length. Text without width
    // counts as done and creates no label.
    if (text.isEmpty() || width < 1) {
        result = 0;
        return;
    }
    // Average character width, rounded up: 10 characters over 121 pixels give 13. Rounding up
    // keeps the count below from being too generous, and keeps it at 1 or more for the comparison
    // with the space.
    const int average = (width + text.size() - 1) / text.size();
    const int space = spaceLeft();
    const bool emptyLine = m_itemCount == 0;
    if (space < average && !emptyLine) {
        remainder = text;
        return;
    }
    auto* label = new QLabel(this);
    label->setFont(smsFont());
    // With 10 characters over 120 pixels the average is 12; in a space of 50 the label takes 50 /
    // 12 = 4 characters, and the other 6 go into remainder.
    if (width > space) {
        // An empty line takes one character at least, so every line makes progress.
        const int count = std::max(1, space / average);
        const int shown = std::max(1, space);
        UiUtils::setPlainText(label, text.left(count));
        label->setFixedWidth(shown);
        remainder = text.mid(count);
        insertItem(label, shown);
        // The remainder is empty here only when a single character was forced into an empty line
        // too narrow for it; that text is then finished.
        result = remainder.isEmpty() ? 0 : 1;
        return;
    }
    UiUtils::setPlainText(label, text);
    label->setFixedWidth(width);
    insertItem(label, width);
    result = 0;
}

// Adds a blank, or returns null with result -1 when the line already has items and no room, so
// that the caller opens another line. An empty line always takes it, shrunk if necessary: with 114
// pixels left the blank is 114 wide instead of 160.
LineEdit* SmsTemplateBar::addLineEdit(const QString& placeholder, int& result)
{
    const int space = spaceLeft();
    const int wanted = DpiTool::scaleDefault(kSmsBlankWidth);
    if (space < wanted && m_itemCount > 0) {
        result = -1;
        return nullptr;
    }
    const int width = std::max(1, std::min(wanted, space));
    auto* edit = new LineEdit(this);
    edit->setFixedSize(width, DpiTool::scaleDefault(32));
    edit->setFont(smsFont());
    edit->setPlaceholderText(placeholder);
    // The template's own word for the blank says what goes in it.
    edit->setAccessibleName(placeholder);
    if (placeholder == QString::fromUtf8(kShopNameBlank))
        edit->setMaxLength(30);
    insertItem(edit, width);
    result = 0;
    return edit;
}

// --- The template view ---------------------------------------------------------------------------

QStringList SmsTemplateWidget::splitTemplate(const QString& text)
{
    // Both characters mark the edge of a blank. With empty parts kept, even positions are always
    // text and odd ones blanks: "Hi #name#, bye" gives "Hi ", "name", ", bye", and "#name#" gives
    // "", "name", "". Dropping the empty parts would swap text and blanks.
    QString unified = text;
    unified.replace(QLatin1Char('&'), QLatin1Char('#'));
    return unified.split(QLatin1Char('#'), Qt::KeepEmptyParts);
}

SmsTemplateWidget::SmsTemplateWidget(QWidget* parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("SmsTemplateWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(DpiTool::scaleDefault(10), DpiTool::scaleDefault(12), DpiTool::scaleDefault(4), 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_contents = new BaseWidget(m_scrollArea);
    m_contents->setObjectName(QStringLiteral("ScrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, DpiTool::scaleDefault(440), DpiTool::scaleDefault(216));
    m_lines = new QVBoxLayout(m_contents);
    m_lines->setSpacing(DpiTool::scaleDefault(8));
    m_lines->setContentsMargins(0, DpiTool::scaleDefault(8), 0, 0);
    m_lines->addStretch();
    m_scrollArea->setWidget(m_contents);
    outer->addWidget(m_scrollArea);
}

// Before the view is laid out its contents have no width of their own yet: the lines use
// the width the dialog gives them.
int SmsTemplateWidget::lineWidth() const
{
    if (!m_scrollArea->isVisible())
        return DpiTool::scaleDefault(440);
    // The viewport is measured, not the scroll area, since a vertical scroll bar takes its width
    // from the latter.
    return std::max(1, m_scrollArea->viewport()->width());
}

int SmsTemplateWidget::lineCount() const
{
    return static_cast<int>(m_contents->findChildren<SmsTemplateBar*>(QString(), Qt::FindDirectChildrenOnly).size());
}

// Places one part, as text for kind 1 and as a blank otherwise. The line is passed by reference:
// it is left on the bar last used, so the next part continues there, and null means that a new bar
// is needed.
void SmsTemplateWidget::addItem(SmsTemplateBar*& line, int kind, const QString& text)
{
    // Each pass places something or opens a line, and an open line always takes
    // something: the loop ends whatever the width.
    QString rest = text;
    while (true) {
        if (!line) {
            line = new SmsTemplateBar(lineWidth(), m_contents);
            // The layout shows it with its parent.
            m_lines->insertWidget(std::min(m_lineCounter, m_lines->count()), line);
            ++m_lineCounter;
        }
        int result = 0;
        if (kind == 1) {
            QString remainder;
            line->addLabel(rest, remainder, result);
            // Nothing was placed, so rest is unchanged and goes to a fresh line.
            if (result == -1) {
                line = nullptr;
                continue;
            }
            // Part of the text is placed and the tail continues below. At 10 pixels a character,
            // 100 characters on lines with 434 free split into 43, 43 and 14.
            if (result == 1) {
                rest = remainder;
                line = nullptr;
                continue;
            }
            return;
        }
        LineEdit* edit = line->addLineEdit(rest, result);
        if (result == -1) {
            line = nullptr;
            continue;
        }
        // Appended in template order, on which the numbering in buildSmsContent depends.
        m_blanks.append(edit);
        return;
    }
}

void SmsTemplateWidget::setTemplate(const QString& text)
{
    // One layout pass for the whole template, not one for every item.
    const bool hidden = m_contents->isHidden();
    m_contents->hide();
    m_lines->setEnabled(false);
    // Removes the old bars, and also the stretch, whose widget() is null. The widgets are deleted
    // at once, so lineCount does not count old bars afterwards.
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The deleted bars owned these edits, so the pointers must go before anything reads them.
    m_blanks.clear();
    m_lineCounter = 0;
    SmsTemplateBar* line = nullptr;
    const QStringList parts = splitTemplate(text);
    for (int i = 0; i < parts.size(); ++i) {
        // An odd part becomes a blank even when it is empty, as in "a##b", where the blank simply
        // has no placeholder.
        if (i % 2 == 1) {
            addItem(line, 2, parts.at(i));
            continue;
        }
        // Empty text before, between or after blanks is skipped here, so that it does not open a
        // line for nothing.
        if (UiUtils::getTextWidth(parts.at(i), smsFont()) < 1)
            continue;
        addItem(line, 1, parts.at(i));
    }
    // The loop above took the stretch along with the bars; without a new one the lines would
    // spread over the height of the view.
    m_lines->addStretch();
    m_lines->setEnabled(true);
    m_lines->activate();
    if (!hidden)
        m_contents->show();
}

// Appends the trimmed text of each blank and returns true if at least one is empty. It does not
// stop at the first empty one, so inputs gets an entry for every blank. A template without blanks
// returns false.
bool SmsTemplateWidget::collectInputs(QStringList& inputs) const
{
    bool empty = false;
    for (const LineEdit* blank : m_blanks) {
        const QString typed = blank->text().trimmed();
        empty = empty || typed.isEmpty();
        inputs.append(typed);
    }
    return empty;
}

// --- The dialog ----------------------------------------------------------------------------------

void MessageDialog::showDialog(const QString& customerApp, const QString& customerPin, const QAccountBalance& account,
                               QWidget* parent)
{
    // Closes the former dialog first, as closeDialog would otherwise close the new one through the
    // shared pointer.
    closeDialog();
    auto* dialog = new MessageDialog(customerApp, customerPin, account, parent);
    openSmsDialog() = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MessageDialog::closeDialog()
{
    MessageDialog* dialog = openSmsDialog();
    // Emptied before close(), so that code run by the close sees no open dialog.
    openSmsDialog() = nullptr;
    if (dialog)
        dialog->close();
}

MessageDialog* MessageDialog::instance()
{
    return openSmsDialog();
}

QString MessageDialog::buildSmsContent(const QStringList& inputs)
{
    QVariantMap content;
    // Keys count from 1 in the order of the blanks: "Ann" and "5" become {"1": "Ann", "2": "5"}.
    // The map sorts its keys as strings, "10" before "2", so an input's position is told by its
    // key, not by its place in the text.
    for (int i = 0; i < inputs.size(); ++i)
        content.insert(QString::number(i + 1), inputs.at(i));
    return QString::fromUtf8(QJsonDocument::fromVariant(content).toJson(QJsonDocument::Indented));
}

MessageDialog::MessageDialog(const QString& customerApp, const QString& customerPin, const QAccountBalance& account,
                             QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_customerApp(customerApp)
    , m_customerPin(customerPin)
    , m_account(account)
{
    setObjectName(QStringLiteral("MessageDialog"));
    // Needs m_alive, which the initialiser list has already made: initUi hands weak copies of it
    // to the service callbacks.
    initUi();
    // 506 high in the first design, whose rows did not fit it: they overlapped.
    setFixedSize(DpiTool::scaleDefault(QSize(486, 540)));
}

MessageDialog::~MessageDialog()
{
    // Goes first, so that a callback arriving from here on finds the flag expired and leaves the
    // dialog alone.
    m_alive.reset();
    // A replaced dialog goes after its successor registered: it leaves that one's observer.
    if (smsObserverOwner() == this) {
        smsObserverOwner() = nullptr;
        if (auto waiter = fromCore<&VORQCore::waiterService>())
            waiter->removeSmsResultObserver();
    }
    // A newer dialog may already be in the slot, and its entry has to stay.
    if (openSmsDialog() == this)
        openSmsDialog() = nullptr;
}

void MessageDialog::initUi()
{
    setTitleName(tr("Send messages"), 14);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(DpiTool::scaleDefault(8));
    layout->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(16), DpiTool::scaleDefault(15),
                               DpiTool::scaleDefault(5));
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    auto* tip = new QLabel(tr("Select number:"), content);
    tip->setObjectName(QStringLiteral("TipInfo"));
    tip->setFont(smsFont());
    tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tip->setFixedHeight(DpiTool::scaleDefault(17));
    m_remainingLabel = new QLabel(m_account.num, content);
    m_remainingLabel->setObjectName(QStringLiteral("RemainingSm"));
    m_remainingLabel->setFont(smsFont());
    m_remainingLabel->setAlignment(Qt::AlignCenter);
    top->addWidget(tip);
    top->addStretch();
    top->addWidget(m_remainingLabel);
    layout->addLayout(top);

    // Made without a parent; adding it to the layout gives it to the content widget, which then
    // owns it.
    m_numberSelector = new PhoneNumSelWidget;
    connect(m_numberSelector, &PhoneNumSelWidget::curInfoChanged, this,
            [] { VORQCore::clickBuryingPoint("Tallo_SMS_SelectNumber_Click"); });
    layout->addWidget(m_numberSelector);

    const QString indicator =
        QStringLiteral("QRadioButton::indicator{width: %1px; height: %2px;}").arg(DpiTool::scaleDefault(14)).arg(
            DpiTool::scaleDefault(14));
    auto* templateButton = new RadioButton(tr("Select SMS template"), content);
    auto* ownButton = new RadioButton(tr("Customize SMS content"), content);
    for (RadioButton* button : {templateButton, ownButton}) {
        button->setStyleSheet(indicator);
        button->setFont(smsFont());
    }
    ownButton->setFixedHeight(DpiTool::scaleDefault(22));
    // Keeps the agent on templates: the button for own text is visible but cannot be chosen, and
    // its editor stays hidden.
    ownButton->setEnabled(false);
    m_templateBox = new ComboBoxWidget(content);
    m_templateBox->setFieldName(tr("Select SMS template"));
    m_templateBox->setFixedHeight(DpiTool::scaleDefault(32));
    m_templateView = new SmsTemplateWidget(content);
    m_templateView->setFixedHeight(DpiTool::scaleDefault(216));
    auto* hint = new QLabel(tr("Only SMS templates can be sent for now"), content);
    hint->setAlignment(Qt::AlignLeft);
    hint->setWordWrap(true);
    hint->setFont(smsFont());
    hint->setStyleSheet(QStringLiteral("color:#595959"));
    m_contentEdit = new CountTextEdit(70, content);
    m_contentEdit->setFixedHeight(DpiTool::scaleDefault(106));
    m_contentEdit->setLimitMaxText(true);
    // Hidden by hand because only the template button is clicked below, and slotButtonToggled
    // changes the visibility of the toggled button's own fields.
    m_contentEdit->hide();
    m_replyHint = new QLabel(tr("Reply R to refused"), content);
    m_replyHint->setFixedHeight(DpiTool::scaleDefault(22));
    m_replyHint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_replyHint->setFont(smsFont());
    m_replyHint->hide();
    m_resultLabel = new QLabel(content);
    m_resultLabel->setObjectName(QStringLiteral("SmsShowResult"));
    m_resultLabel->setAlignment(Qt::AlignVCenter);
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setFont(smsFont());
    m_resultLabel->hide();
    layout->addWidget(templateButton);
    layout->addWidget(m_templateBox);
    layout->addWidget(m_templateView);
    layout->addWidget(ownButton);
    layout->addWidget(hint);
    layout->addWidget(m_contentEdit);
    layout->addWidget(m_replyHint);
    layout->addWidget(m_resultLabel);
    layout->addStretch();

    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    // The ids 1 and 2 become m_mode, which confirmAction reads to choose between template and own
    // text.
    m_modeGroup->addButton(templateButton, 1);
    m_modeGroup->addButton(ownButton, 2);
    // Matched by name at run time: if the slot is renamed or its parameters change, this still
    // compiles but the connection fails.
    connect(m_modeGroup, SIGNAL(buttonToggled(int, bool)), this, SLOT(slotButtonToggled(int, bool)));
    connect(m_templateBox, &ComboBoxWidget::currentIndexChanged, this, [this] {
        const QString title = m_templateBox->getCurText();
        // A title not yet in the map leaves the view alone. That matters while onTemplates fills
        // the box, since it adds each title there before storing the content.
        if (m_templateContents.contains(title))
            m_templateView->setTemplate(m_templateContents.value(title));
    });
    addContentWidget(content);
    addBottomBar(ConfirmCancelButtons, true);
    // Selects template mode through the slot, which sets m_mode and shows the template fields. It
    // must come after the connection and after those widgets are made.
    templateButton->click();
    m_numberSelector->loadNumbers(m_customerApp, m_customerPin);

    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The callbacks capture a raw this, so they test the flag before touching it. They keep only a
    // weak copy; a shared one would hold the flag alive past the dialog.
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->querySmsTemplates([this, alive](int, const QString& text) {
        if (alive.lock())
            onTemplates(text);
    });
    // Ownership is noted together with the registration, so that the destructor of an older dialog
    // sees it is no longer the owner and does not remove this observer.
    smsObserverOwner() = this;
    waiter->addSmsResultObserver([this, alive](int statusCode, std::string statusText) {
        if (alive.lock())
            onResult(statusCode, statusText);
    });
}

// An exclusive group calls this for both buttons on a switch: from 1 to 2 it comes with (1, false)
// and with (2, true). Only the call that turns a button on sets the mode, while each call shows or
// hides the fields of its own button.
void MessageDialog::slotButtonToggled(int btnID, bool bFlag)
{
    if (bFlag)
        m_mode = btnID;
    if (btnID == 1 && m_templateBox && m_templateView) {
        m_templateBox->setVisible(bFlag);
        m_templateView->setVisible(bFlag);
        VORQCore::clickBuryingPoint("Tallo_SMS_SelectTemplate_Click");
    } else if (btnID == 2 && m_contentEdit && m_replyHint) {
        m_contentEdit->setVisible(bFlag);
        m_replyHint->setVisible(bFlag);
        VORQCore::clickBuryingPoint("Tallo_SMS_InputContent_Click");
    }
}

void MessageDialog::onTemplates(const QString& text)
{
    Json::Value list;
    // An unreadable answer or one that is not a list leaves the box empty, and confirmAction then
    // refuses to send in template mode.
    if (!JSONUtils::parseJSON(text.toStdString(), list) || !list.isArray())
        return;
    for (const Json::Value& item : list) {
        const QString content = QString::fromStdString(JSONUtils::optString("content", item, std::string()));
        const QString title = QString::fromStdString(JSONUtils::optString("title", item, std::string()));
        // The box holds only titles; id and content are looked up by title. If a title repeats,
        // the later entry replaces both, so the id and the content still belong together.
        m_templateBox->addItem(title);
        m_templateIds.insert(title, JSONUtils::optInt("id", item, 0));
        m_templateContents.insert(title, content);
    }
    if (list.empty())
        return;
    m_templateBox->setCurrentIndex(0);
    // Called outright and not left to the box's signal, which shows nothing if it came before the
    // content was stored.
    m_templateView->setTemplate(m_templateContents.value(m_templateBox->getCurText()));
}

// Checks the chat and the input, builds the content, then sends and waits. Each early return comes
// before the confirm button is disabled, so the agent can correct the input and try again.
void MessageDialog::confirmAction()
{
    // The message is for the chat the dialog was opened on.
    if (!m_asked.stillOpen(parentWidget(), "text message")) {
        cancelAction();
        return;
    }
    QString content;
    QString templateId;
    if (m_mode == 1) {
        const QString title = m_templateBox->getCurText();
        // Without a template of the shop there is nothing to send.
        if (!m_templateIds.contains(title)) {
            Toast::show(Toast::Error, tr("Please select an SMS template!"), this, false, kSmsShortToastMs);
            return;
        }
        QStringList inputs;
        // True means that at least one blank is empty. Nothing is sent then, and the typed text
        // stays in the view.
        if (m_templateView->collectInputs(inputs)) {
            Toast::show(Toast::Error, tr("have empty content, please check!"), this, false, kSmsShortToastMs);
            return;
        }
        content = buildSmsContent(inputs);
        templateId = QString::number(m_templateIds.value(title));
    } else {
        // Own text travels in the same form as a template with one blank, {"1": text}, under
        // template id "0".
        content = buildSmsContent({m_contentEdit->getContent()});
        templateId = QStringLiteral("0");
    }
    // Removes the outcome of an earlier attempt, so it cannot be taken for that of this one.
    m_resultLabel->hide();
    // The chosen entry is passed on by its order id; no phone number is handed to the service
    // here.
    const QOrderInfo entry = m_numberSelector->curInfo();
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // One message until its report (or its time-out) is in.
    setConfirmEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->sendSmsMessage(m_customerPin, entry.orderId, templateId, content, m_account.accountId,
                           [this, alive](int code, const QString& message) {
                               if (alive.lock())
                                   onSent(code, message);
                           });
    Json::Value params(Json::objectValue);
    JSONUtils::put("accountId", m_account.accountId.toStdString(), params);
    JSONUtils::put("pin", m_customerPin.toStdString(), params);
    if (auto points = fromCore<&VORQCore::buryingPoint>())
        points->performance("INFO", "sendsms", JSONUtils::stringFromJSON(params), std::string());
    VORQCore::clickBuryingPoint("Tallo_SMS_Confirm_Click");
}

// The answer to the send request itself. Acceptance is not delivery: the timer and the loading
// mask then run until onResult or onTimeout ends the wait.
void MessageDialog::onSent(int code, const QString& message)
{
    if (code == kSmsAccepted) {
        startSmsSendTimer();
        showLoading();
        return;
    }
    // No report is expected after a refusal, so the button is given back here, unless isWaiting()
    // says that a wait is still on.
    setConfirmEnabled(!isWaiting());
    const QString text = UiUtils::refusalText(tr("%1,error code: %2").arg(tr("Send failed!"), QString::number(code)), message);
    Toast::show(Toast::Error, text, this, false, kSmsLongToastMs);
    LOG_ERROR("sendSmsMessage error: " << LogMask::text(text.toStdString()));
    showResult(text);
    // The label wraps within the fixed dialog, and the tooltip carries the same text in full.
    m_resultLabel->setToolTip(UiUtils::plainToolTip(text));
}

// Called by the service's observer, possibly more than once for a message: after status 1 the
// dialog stays open and registered, so a later 0 can still report delivery and close it. A status
// other than 0, 1 and 2 shows the server's text as it came.
void MessageDialog::onResult(int statusCode, const std::string& statusText)
{
    hideLoading();
    stopSmsSendTimer();
    setConfirmEnabled(true);
    // A status the program knows is told in its own words (the server names it in the
    // server's language); a failure keeps what the server said as its detail.
    QString text = QString::fromStdString(statusText);
    // Only status 2 changes this to an error.
    int level = Toast::Success;
    if (statusCode == 0) {
        text = tr("SMS successfully delivered!");
        LOG_INFO("sendSmsMessage result: delivered");
    } else if (statusCode == 1) {
        text = tr("SMS sent!");
        LOG_INFO("sendSmsMessage result: sent");
    } else if (statusCode == 2) {
        text = UiUtils::refusalText(tr("SMS sending failed!"), text);
        LOG_ERROR("sendSmsMessage result: " << LogMask::text(statusText));
        level = Toast::Error;
    }
    showResult(text);
    m_resultLabel->setToolTip(UiUtils::plainToolTip(text));
    // Delivered, the dialog goes: the answer stays beside the chat, not in the dialog's toast.
    const bool closes = statusCode == 0 && openSmsDialog() == this;
    if (closes)
        Toast::showAtTop(level, text, parentWidget(), kSmsShortToastMs);
    else
        Toast::show(level, text, this, false, kSmsShortToastMs);
    // Comes last, after everything that uses the dialog. The test above made sure the dialog in
    // the slot is this one, so closeDialog cannot close a successor.
    if (closes)
        closeDialog();
}

// Ends the wait without a report and lets the agent send again. The observer stays registered, so
// a report that comes later still reaches onResult and replaces this message.
void MessageDialog::onTimeout()
{
    if (m_sendTimer) {
        // The timer is the sender of the signal being handled, so it must not be deleted on the
        // spot. Clearing the pointer lets the next send create a new one.
        m_sendTimer->deleteLater();
        m_sendTimer = nullptr;
    }
    hideLoading();
    setConfirmEnabled(true);
    const QString text = tr("Send failed! 30s time out");
    Toast::show(Toast::Error, text, this, false, kSmsLongToastMs);
    LOG_ERROR("sendSmsMessage result: Send failed! 30s time out");
    showResult(text);
}

void MessageDialog::showResult(const QString& text)
{
    UiUtils::setPlainText(m_resultLabel, text);
    m_resultLabel->show();
}

void MessageDialog::cancelAction()
{
    VORQCore::clickBuryingPoint("Tallo_SMS_Cancel_Click");
    // Clears the slot only for its own entry, then closes this dialog directly and not through
    // closeDialog, which would close whichever one is in the slot.
    if (openSmsDialog() == this)
        openSmsDialog() = nullptr;
    close();
}

void MessageDialog::startSmsSendTimer()
{
    // A wait already running keeps its deadline; a second call does not extend it.
    if (m_sendTimer)
        return;
    m_sendTimer = new QTimer(this);
    m_sendTimer->setSingleShot(true);
    connect(m_sendTimer, &QTimer::timeout, this, &MessageDialog::onTimeout);
    m_sendTimer->start(WorkbenchTimings::current().smsResultWait);
}

void MessageDialog::stopSmsSendTimer()
{
    if (!m_sendTimer)
        return;
    // Stopped first because the deletion is deferred, and a timeout in between would report a
    // failure for a message whose result is already in.
    m_sendTimer->stop();
    m_sendTimer->deleteLater();
    m_sendTimer = nullptr;
}

void MessageDialog::showLoading()
{
    // Made on first use and kept for later sends. It takes the dialog's size once, which is enough
    // as the dialog has a fixed size.
    if (!m_loading) {
        m_loading = new LoadingWidget(this, 50, 12);
        m_loading->resize(size());
    }
    m_loading->showMaskWidget(100);
}

void MessageDialog::hideLoading()
{
    // No mask exists before the first accepted message, and a result may come without one.
    if (m_loading)
        m_loading->hideLoading();
}

void MessageDialog::setConfirmEnabled(bool enabled)
{
    // The button belongs to the bar made by addBottomBar and is found by its object name. If no
    // button has that name the call does nothing, and a second message would no longer be held
    // back during a wait.
    if (auto* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setEnabled(enabled);
}

} // namespace vorq
