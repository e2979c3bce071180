/*
 * Runs the urging of an order from the first request to the final answer. UrgeOrderDialog submits
 * the request and shows a loading page; the answer brings either a JSON template, which
 * UrgeOrderWidget turns into a form of radio options and date fields, or a result page. Confirm
 * reads the checked option and its date back from the form and sends them, with the loading page
 * up again. UrgeOrderWidget's page state decides what confirm does, and the static m_dialog holds
 * the one open dialog, so the ways out go through closeDialog.
 */
#include "UrgeOrderDialog.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

// A form shows this many options at most; a longer list is the server's fault.
const std::size_t kUrgeMaxOptions = 100;
const int kUrgedToastMs = 3000;

QFont urgePageFont(int size)
{
    return UiUtils::getDefaultFont(size, 50);
}

// The day an answer ships by, set by keys as the mouse sets it: Alt+Down, F4 or Space
// open its calendar as a combo box's list opens; Tab lands on the day, the part a limit of
// a few days leaves to change (the year allows none); End goes to the day, not past the
// format's room after it. No Q_OBJECT: it reads as the field it is.
class UrgeDateField : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    // The base class goes first because it may select a section of its own; the day has to be
    // chosen after that. A mouse click is not among the reasons, so the section the user clicked
    // stays selected.
    void focusInEvent(QFocusEvent* event) override
    {
        QDateTimeEdit::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
            || event->reason() == Qt::OtherFocusReason)
            setSelectedSection(QDateTimeEdit::DaySection);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys of the numeric pad carry KeypadModifier; with it masked out, the pad's Down and End
        // match like the main ones. Other modifiers still count: Ctrl+F4 opens nothing here and
        // goes on to the base class.
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        const int key = event->key();
        const bool opens = (key == Qt::Key_F4 && modifiers == Qt::NoModifier)
                           || (key == Qt::Key_Down && modifiers == Qt::AltModifier)
                           || (key == Qt::Key_Space && modifiers == Qt::NoModifier);
        // Without a calendar popup, or when read-only, the key falls through to the base class as
        // ordinary input.
        if (opens && calendarPopup() && !isReadOnly()) {
            openCalendar();
            event->accept();
            return;
        }
        // With the format yyyy-MM-dd there are three sections, so index 2, the day, is selected.
        // The blanks after the day belong to no section. The count check keeps the index from
        // becoming -1.
        if (key == Qt::Key_End && modifiers == Qt::NoModifier && sectionCount() > 0) {
            setSelectedSection(sectionAt(sectionCount() - 1));
            event->accept();
            return;
        }
        QDateTimeEdit::keyPressEvent(event);
    }

private:
    // The field opens its calendar on a press of its arrow, where Qt places and shows it.
    void openCalendar()
    {
        // The arrow's place depends on the style, so it is asked for as the arrow of an editable
        // combo box of this widget's size. Its centre then serves as the point of the simulated
        // press.
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Calls the handler directly instead of posting the event: the event lives on the stack
        // and must be used up before this method returns.
        QDateTimeEdit::mousePressEvent(&press);
    }
};

} // namespace

UrgeOrderWidget::UrgeOrderWidget(QWidget* parent)
    : BaseWidget(parent)
{
    initUI();
}

void UrgeOrderWidget::initUI()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(20));
    layout->setContentsMargins(DpiTool::scaleDefault(20), 0, DpiTool::scaleDefault(20), DpiTool::scaleDefault(15));
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
}

void UrgeOrderWidget::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
}

// Makes the page current and disposes of the one before it, so the stack holds a single page
// between calls. The stack becomes the page's parent and owner. A null page changes nothing.
void UrgeOrderWidget::switchWidget(QWidget* page)
{
    if (!page)
        return;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    // The old page leaves after the new one is current, so the stack has no empty moment.
    // removeWidget does not delete, hence deleteLater; the old page and its buttons live on until
    // control returns to the event loop.
    if (m_currentPage && m_currentPage != page) {
        m_stack->removeWidget(m_currentPage);
        m_currentPage->deleteLater();
    }
    m_currentPage = page;
    page->raise();
}

void UrgeOrderWidget::showCheckWidget()
{
    m_pageState = LoadingPage;
    switchWidget(createCheckWidget());
}

void UrgeOrderWidget::showResultWidget(const QString& message)
{
    m_pageState = ResultPage;
    switchWidget(createInfoWidget(message));
}

void UrgeOrderWidget::showSendProductWidget(const QString& templateText)
{
    // Null means the template was unusable and the result page is already up. Going on would move
    // the focus to an option of an earlier form.
    QWidget* page = createSendProductWidget(templateText);
    if (!page)
        return;
    switchWidget(page);
    // The form comes while the dialog waits with the keyboard: it goes to the answer ticked.
    if (m_optionGroup && m_optionGroup->checkedButton())
        m_optionGroup->checkedButton()->setFocus(Qt::OtherFocusReason);
    else if (m_optionGroup && !m_optionGroup->buttons().isEmpty())
        m_optionGroup->buttons().front()->setFocus(Qt::OtherFocusReason);
}

QWidget* UrgeOrderWidget::createCheckWidget()
{
    auto* page = new BaseWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(DpiTool::scaleDefault(20));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* loading = new LoadingWidget(page, 50, 12);
    loading->setFixedSize(80, 80);
    loading->setDotZaved(QColor(QStringLiteral("#3768FA")));
    loading->showLoading(100);
    row->addWidget(loading);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* UrgeOrderWidget::createInfoWidget(const QString& message)
{
    auto* page = new BaseWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(page);
    UiUtils::setPlainText(label, UiUtils::refusalText(tr("send request failed, please try again later!"), message));
    label->setFont(urgePageFont(14));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

QRadioButton* UrgeOrderWidget::createDefaultRadio(const QString& text)
{
    auto* button = new RadioButton(text);
    button->setFont(urgePageFont(12));
    button->changeStyleSize(DpiTool::scaleDefault(14), DpiTool::scaleDefault(14));
    return button;
}

// Builds the form from "data": "extra" gives the order id and the cause, "tplData" the tip, title
// and options. It also resets m_options, m_optionGroup and m_datePickers, which getRadioSelect and
// getSelectDate later rely on. The page is returned without a parent; switchWidget hands it to the
// stack.
QWidget* UrgeOrderWidget::createSendProductWidget(const QString& templateText)
{
    Json::Value root;
    // The order of the tests matters: "data" may be looked up only once root is known to be an
    // object, since JsonCpp does not accept a key lookup on an array or a plain value.
    if (!JSONUtils::parseJSON(templateText.toStdString(), root) || !root.isObject() || !root["data"].isObject()) {
        LOG_ERROR("urge order template unusable, " << templateText.size() << " characters");
        showResultWidget(QString());
        return nullptr;
    }
    // A const reference selects JsonCpp's reading lookup: a missing key gives a null value, and
    // nothing is inserted into root.
    const Json::Value& data = root["data"];
    int cause = 0;
    if (data["extra"].isObject()) {
        m_orderId = JSONUtils::optString("orderId", data["extra"]);
        cause = JSONUtils::optInt("reminderCause", data["extra"]);
    }
    // The state set here is what confirmAction later turns back into a cause: reminderCause 2
    // becomes FormForOther and is sent as 2 again. Another cause leaves the state as it was; if
    // that was LoadingPage, confirm closes the dialog without sending.
    if (cause == 1)
        m_pageState = FormForDelay;
    else if (cause == 2)
        m_pageState = FormForOther;

    m_options.clear();
    QString tip;
    QString title;
    const Json::Value& tplData = data["tplData"];
    if (tplData.isObject()) {
        const Json::Value& options = tplData["options"];
        if (options.isArray()) {
            for (const Json::Value& entry : options) {
                // Counts the options kept, not the entries read, so entries that are not objects
                // use up no room. Of 130 valid entries the first 100 are kept, and the warning is
                // logged once because the loop ends here.
                if (m_options.size() == kUrgeMaxOptions) {
                    LOG_WARN("urge order template has " << options.size() << " options, " << kUrgeMaxOptions
                                                        << " shown");
                    break;
                }
                if (!entry.isObject())
                    continue;
                Option option;
                option.code = JSONUtils::optInt("code", entry);
                option.text = JSONUtils::optString("text", entry);
                option.daysLimit = JSONUtils::optInt("daysLimit", entry);
                option.withCalendar = JSONUtils::optBool("withCalendar", entry);
                m_options.push_back(option);
            }
        }
        tip = QString::fromStdString(JSONUtils::optString("tipMsg", tplData));
        title = QString::fromStdString(JSONUtils::optString("title", tplData));
    }
    // Comes after showProductProcess has blanked the title, so the template's title is the one
    // that stays. Without "tplData" it is empty.
    emit sigTitleChanged(title);

    auto* page = new BaseWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(DpiTool::scaleDefault(10));
    layout->setContentsMargins(0, DpiTool::scaleDefault(20), 0, 0);
    auto* tipLabel = new QLabel(page);
    UiUtils::setPlainText(tipLabel, tip);
    tipLabel->setWordWrap(true);
    tipLabel->setFont(urgePageFont(12));
    tipLabel->setStyleSheet(QStringLiteral("color: #FD8513;"));
    layout->addWidget(tipLabel);
    // Past a few options the list scrolls inside the fixed dialog.
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The answers are the stops; the frame around them is none.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The dialog's panel shows through.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("UrgeOptionList"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea {background: transparent; border: none;} QWidget#UrgeOptionList {background: transparent;}"));
    auto* optionsLayout = new QVBoxLayout(list);
    optionsLayout->setSpacing(DpiTool::scaleDefault(10));
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);

    // The group's parent is this widget, not the page, so it would outlive its form. Deleting it
    // does not delete the buttons; they belong to the old page, which goes in switchWidget.
    delete m_optionGroup;
    m_optionGroup = new QButtonGroup(this);
    // The pickers of the earlier form die with its page, so their pointers must not stay findable
    // under a code that the new form may use again.
    m_datePickers.clear();
    // Today is taken from the corrected timestamp in the merchant's calendar, not from the
    // computer's own clock and zone, so the range offered below begins on the merchant's day.
    const QDate today = TextUtils::merchantDateTime(TimeCorrector::currentTimestamp()).date();
    for (const Option& option : m_options) {
        QRadioButton* button = createDefaultRadio(QString::fromStdString(option.text));
        // The option's code is its id: the checked one is sent as it stands.
        m_optionGroup->addButton(button, option.code);
        // Code 1 is the preset answer. If no option has it, nothing is checked:
        // showSendProductWidget then focuses the first button, and getRadioSelect gives 0 until
        // the user picks one.
        if (option.code == 1)
            button->setChecked(true);
        if (!option.withCalendar) {
            optionsLayout->addWidget(button);
            continue;
        }
        // A day of the merchant's calendar: only the date is sent.
        auto* picker = new UrgeDateField(today);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd  "));
        picker->setCalendarPopup(true);
        picker->setFont(urgePageFont(12));
        // Both ends are allowed. With today the 10th and daysLimit 3, the 10th to the 13th can be
        // chosen; with 0 only today is left.
        picker->setMinimumDate(today);
        picker->setMaximumDate(today.addDays(option.daysLimit));
        picker->setFixedHeight(DpiTool::scaleDefault(24));
        Accessibility::nameTranslated(picker, staticMetaObject.className(), QT_TR_NOOP("Date"));
        // The key is the same code that serves as the button's id, which is how getSelectDate gets
        // from the checked button to its picker.
        m_datePickers.insert(option.code, picker);
        auto* row = new QHBoxLayout;
        row->setSpacing(DpiTool::scaleDefault(20));
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(button);
        row->addWidget(picker);
        row->addStretch();
        optionsLayout->addLayout(row);
    }
    optionsLayout->addStretch();
    scroll->setWidget(list);
    return page;
}

int UrgeOrderWidget::getRadioSelect() const
{
    // checkedId() gives -1 when nothing is checked; this test turns that, and the time before the
    // first form, into 0.
    if (!m_optionGroup || !m_optionGroup->checkedButton())
        return 0;
    return m_optionGroup->checkedId();
}

QDateTime UrgeOrderWidget::getSelectDate() const
{
    if (!m_optionGroup || !m_optionGroup->checkedButton())
        return QDateTime();
    // A code without a picker yields a null pointer from value(), which becomes an invalid date.
    // Pickers are reached through a checked button of the same form, so with no button checked the
    // map is not consulted.
    const QDateTimeEdit* picker = m_datePickers.value(m_optionGroup->checkedId());
    return picker ? picker->dateTime() : QDateTime();
}

UrgeOrderDialog* UrgeOrderDialog::m_dialog = nullptr;

// The request starts before open(), so the dialog normally appears with the loading page already
// in place. The pointer returned is valid until the dialog closes, as closing deletes it.
UrgeOrderDialog* UrgeOrderDialog::createDialog(QWidget* parent, const QString& customerAppId,
                                               const QString& customerPin, const QString& actionCode,
                                               const QString& param, const QString& venderId)
{
    closeDialog();
    auto* dialog = new UrgeOrderDialog(parent);
    m_dialog = dialog;
    dialog->sendUrgeOrderRequest(customerAppId, customerPin, actionCode, param, venderId);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// m_dialog is cleared before close(), so a further call made while the dialog is closing finds
// nothing to do. With no dialog open the call has no effect.
void UrgeOrderDialog::closeDialog()
{
    if (!m_dialog)
        return;
    UrgeOrderDialog* dialog = m_dialog;
    m_dialog = nullptr;
    dialog->close();
}

UrgeOrderDialog::UrgeOrderDialog(QWidget* parent)
    : DialogBase(true, true, parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    initUi();
}

UrgeOrderDialog::~UrgeOrderDialog()
{
    // Deletion after a close is deferred, and createDialog may have stored a new dialog by then.
    // The comparison keeps the old dialog from clearing its successor's pointer.
    if (m_dialog == this)
        m_dialog = nullptr;
}

void UrgeOrderDialog::initUi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(420, 260)));
    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    addContentLayout(content);
    addBottomBar(ConfirmCancelButtons, false);
    setBottomBtnTxt(tr("cancel"), tr("confirm"));
    setBottomBtnVisible(true, true);
    auto* container = new BaseWidget(this);
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setSpacing(0);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    content->addWidget(container);
    m_content = new UrgeOrderWidget(this);
    containerLayout->addWidget(m_content);
    connect(m_content, &UrgeOrderWidget::sigTitleChanged, this, &UrgeOrderDialog::slotTitleChanged);
}

void UrgeOrderDialog::sendUrgeOrderRequest(const QString& customerAppId, const QString& customerPin,
                                           const QString& actionCode, const QString& param, const QString& venderId)
{
    m_customerAppId = customerAppId;
    m_customerPin = customerPin;
    m_venderId = venderId;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The callback holds a plain this; the weak flag tells it whether the dialog was destroyed
    // while the request was running.
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->magicianSubmit(customerPin, customerAppId, actionCode, param,
                           [this, alive](int code, const QString& message, const QString& data) {
                               if (alive.expired())
                                   return;
                               if (code == 1) {
                                   showProductProcess(data);
                                   return;
                               }
                               showResult(message);
                               // The record says what failed, never what the server answered.
                               if (const std::shared_ptr<BuryingPointService> points =
                                       fromCore<&VORQCore::buryingPoint>())
                                   points->performance("ERROR", "urge_order",
                                                       "submit failed, code " + std::to_string(code), std::string());
                           });
    // Relies on the answer arriving after this method returns: a page shown from inside
    // magicianSubmit would be replaced by the loading page here.
    showCheck();
}

void UrgeOrderDialog::showCheck()
{
    if (!m_content)
        return;
    setTitleName(tr("check send"), 14);
    m_content->showCheckWidget();
}

void UrgeOrderDialog::showProductProcess(const QString& templateText)
{
    if (!m_content)
        return;
    setTitleName(QString(), 14);
    m_content->showSendProductWidget(templateText);
    m_content->raise();
}

void UrgeOrderDialog::showResult(const QString& message)
{
    if (!m_content)
        return;
    setTitleName(tr("send result"), 14);
    m_content->showResultWidget(message);
}

// Confirm has two roles, told apart by the page state. On a form it sends the choice; on the
// loading page, the result page or before any page it closes the dialog.
void UrgeOrderDialog::confirmAction()
{
    const int page = m_content ? m_content->getCurrentWidget() : UrgeOrderWidget::NoPage;
    if (page != UrgeOrderWidget::FormForDelay && page != UrgeOrderWidget::FormForOther) {
        closeDialog();
        return;
    }
    // The order is the open chat's customer's: after a switch it is urged for none.
    if (!m_asked.stillOpen(parentWidget(), "urge")) {
        closeDialog();
        return;
    }
    // The choice is read before showCheck below replaces the form. The order id needs no such
    // care, since the widget keeps it as a member.
    const int option = m_content->getRadioSelect();
    const QDateTime date = m_content->getSelectDate();
    // An option without a picker gives an invalid date, which is sent as an empty string.
    const QString estimate = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const int cause = page == UrgeOrderWidget::FormForOther ? 2 : 1;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->magicianUrgeOrder(m_customerAppId, m_customerPin, m_venderId, m_content->getOrderId(), cause, option,
                              estimate, [this, alive](int code, const QString& message) {
                                  if (alive.expired())
                                      return;
                                  // After a failure the result page is up, so the next confirm
                                  // closes the dialog instead of sending again.
                                  if (code != 1) {
                                      showResult(message);
                                      return;
                                  }
                                  // The dialog goes: what became of the urge stays beside the chat.
                                  Toast::showAtTop(Toast::Success, tr("The order was urged"), parentWidget(),
                                                   kUrgedToastMs);
                                  closeDialog();
                              });
    // Besides showing progress, this moves the state off the form: a second confirm before the
    // answer closes the dialog and sends no second urge.
    showCheck();
}

void UrgeOrderDialog::cancelAction()
{
    // Goes through closeDialog, not the base class, so that m_dialog is cleared along with the
    // window.
    closeDialog();
}

void UrgeOrderDialog::slotCloseClicked()
{
    closeDialog();
}

void UrgeOrderDialog::slotTitleChanged(const QString& title)
{
    setTitleName(title, 14);
}

void UrgeOrderDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // The frame ends a drag of the window on the release.
    DialogBase::mouseReleaseEvent(event);
    if (m_content) {
        m_content->raise();
        m_content->update();
    }
}

} // namespace vorq
