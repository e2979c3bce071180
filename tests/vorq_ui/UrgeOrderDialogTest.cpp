#include "GatewayCalls.h"
#include "KeyWalk.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/UrgeOrderDialog.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace urgeorderdialogtest {

// The upper limit of a wait, not a pause: the waits end as soon as their condition holds, so a
// generous value costs time only when a case fails.
const int kUrgeWaitMs = 20000;
// The directory macro has to expand to a string literal, since it is joined to the suffix by
// literal concatenation.
const char kUrgeGoldens[] = VORQ_UI_TESTS_DIR "/goldens";
// Two separate requests are told apart by function name: this one goes out when confirm is clicked
// on a form, the one below when the dialog opens.
const char kUrgeFunction[] = "processUrgeOrder";
const char kSubmitFunction[] = "talloSubmitInfo4B";

// One answer of the form. An entry with withCalendar gets a date picker of its own that ends
// daysLimit days after today, so option(7, "Ships later", true, 7) opened on 1 December allows
// dates up to 8 December.
Json::Value option(int code, const std::string& text, bool withCalendar = false, int daysLimit = 0)
{
    Json::Value entry(Json::objectValue);
    entry["code"] = code;
    entry["text"] = text;
    entry["withCalendar"] = withCalendar;
    entry["daysLimit"] = daysLimit;
    return entry;
}

// The form the server answers a submit with: its "data" with the cause and options.
Json::Value form(int cause, const std::vector<Json::Value>& options)
{
    // The order id and the cause stand under "extra" and come back unchanged in the urge's body,
    // which is how the cases tell that the urge was built from this form.
    Json::Value data(Json::objectValue);
    data["extra"]["orderId"] = "order-77";
    // The cause picks the page: 1 shows FormForDelay, 2 shows FormForOther, and 3 has no form and
    // ends on the result page.
    data["extra"]["reminderCause"] = cause;
    data["tplData"]["tipMsg"] = "The customer asks when the parcel ships";
    data["tplData"]["title"] = "Urge the order";
    // Set as an array up front so that a form without options still carries an empty list instead
    // of lacking the key.
    data["tplData"]["options"] = Json::Value(Json::arrayValue);
    for (const Json::Value& entry : options)
        data["tplData"]["options"].append(entry);
    // openForm hands this object to the widget as text, while accepted() nests it under "body" for
    // a reply that travels through the gateway.
    Json::Value body(Json::objectValue);
    body["data"] = data;
    return body;
}

// A gateway reply that counts as success: the code is the string "0", not a number. For a submit
// the body is a form; for an urge an empty object is enough.
Json::Value accepted(const Json::Value& body)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["msg"] = "ok";
    answer["body"] = body;
    return answer;
}

// A gateway reply that counts as failure, with no body. A message is shown below the dialog's own
// sentence on the result page; an empty one leaves that sentence alone there.
Json::Value refusedWith(const std::string& message)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "1";
    answer["msg"] = message;
    return answer;
}

// Holds the helpers that open the dialog and look inside it. They are static and keep no state
// between calls, so each case owns the dialog it gets back and either deletes it or waits for it
// to close.
class UrgeOrderDialogTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Scale and skin are set for each case, so none depends on what an earlier one in the same
        // process selected.
        testsupport::useDpiAndSkin(96, "geekblue");
    }
    void TearDown() override
    {
        UrgeOrderDialog::closeDialog();
        // Toasts and dialogs a case left behind are deleted at once, because later cases search
        // the top-level widgets and would find them. topLevelWidgets() returns its own list, so
        // deleting does not alter the one being walked.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                delete widget;
        }
    }

    // Registers the reply for one gateway function and returns the recorder of its requests. It
    // has to be called before the step that sends the request. A delay holds the reply back, which
    // lets a case act while the dialog is still waiting.
    static std::shared_ptr<GatewayCalls> answer(const std::string& function, const Json::Value& reply,
                                                int delayMs = 0)
    {
        return GatewayCalls::answer(standIn(), function, reply, delayMs);
    }
    // The dialog as the chat panel opens it, for a customer who is not consulting the
    // agent: the submit is refused in the core and the result page shows. The form the
    // server would have answered is then put on the widget, and confirm urges from it.
    static QPointer<UrgeOrderDialog> openRefused()
    {
        QPointer<UrgeOrderDialog> dialog =
            UrgeOrderDialog::createDialog(nullptr, "im.customer", "urge-buyer", "urge_order", "{}", "v1");
        // Read before any event is pumped, so this sees the page the dialog opens with and not the
        // one the refusal brings.
        EXPECT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::LoadingPage);
        // The pointer is tested inside the condition because events run between two checks and
        // could delete the dialog.
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return dialog && widgetOf(dialog)->getCurrentWidget() == UrgeOrderWidget::ResultPage; },
            kUrgeWaitMs));
        return dialog;
    }
    // Goes by way of the refused submit, so the form appears without a consultation and without a
    // submit reaching the server. The result is null if the dialog vanished on the way, which
    // callers assert first.
    static QPointer<UrgeOrderDialog> openForm(const Json::Value& templateBody)
    {
        QPointer<UrgeOrderDialog> dialog = openRefused();
        if (dialog)
            widgetOf(dialog)->showSendProductWidget(QString::fromStdString(JSONUtils::stringFromJSON(templateBody)));
        return dialog;
    }
    // A dialog closed from the test's own stack is deleted once the deferred deletions run.
    static bool gone(const QPointer<UrgeOrderDialog>& dialog)
    {
        return testsupport::pumpUntil(
            [&] {
                // Qt holds a deleteLater() back until control returns to the event loop level it
                // was called from. A test body never returns there while it waits, so the deferred
                // deletions are sent explicitly.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !dialog;
            },
            kUrgeWaitMs);
    }
    // Accepts null and then returns null, so it can be called with a QPointer that may have been
    // cleared; the result still has to be checked before use in that case.
    static UrgeOrderWidget* widgetOf(UrgeOrderDialog* dialog)
    {
        return dialog ? dialog->findChild<UrgeOrderWidget*>() : nullptr;
    }
    static QPushButton* button(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    // Finds an answer by its exact text and returns the first match, or null when the form has
    // none. Texts within one form therefore have to differ.
    static QRadioButton* radio(QWidget* dialog, const QString& text)
    {
        for (QRadioButton* candidate : dialog->findChildren<QRadioButton*>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }
    // Joins the texts of the labels on the page in view. A result page with one visible label
    // gives exactly its message, while a second visible label would add a "|" and fail the
    // comparison. The argument has to be an UrgeOrderDialog, as it is cast without a check.
    static QString resultText(QWidget* dialog)
    {
        QStringList texts;
        // isVisibleTo() asks whether a label would show along with the dialog, which leaves out
        // labels on the hidden pages without depending on the dialog being on screen itself.
        for (QLabel* label : widgetOf(static_cast<UrgeOrderDialog*>(dialog))->findChildren<QLabel*>())
            if (label->isVisibleTo(dialog))
                texts << label->text();
        return texts.join("|");
    }
};

// The codes are deliberately not positions: "Out of stock" is third of four but carries 42, so
// sending an index instead of the code would be noticed. The two calendar options have different
// limits and dates, so mixing up their pickers would be noticed too.
TEST_F(UrgeOrderDialogTest, TheCheckedOptionGoesByItsCodeAndTheDateOnlyWithItsOwnPicker)
{
    const std::vector<Json::Value> options = {option(1, "Ships today"), option(7, "Ships later", true, 7),
                                              option(42, "Out of stock"), option(9, "Ships next week", true, 14)};
    struct Case
    {
        const char* name;
        const char* choose;
        int sent;
        int dateOffset; // days from today, -1 for none
    };
    // The first case clicks nothing and relies on the option that is ticked when the form opens.
    // Dates are expected only from the two options with a calendar, each from its own picker.
    const std::vector<Case> cases = {
        {"preset", nullptr, 1, -1},
        {"calendar", "Ships later", 7, 3},
        {"beyond the count", "Out of stock", 42, -1},
        {"the other calendar", "Ships next week", 9, 10},
    };
    for (const Case& c : cases) {
        // A refusal is chosen because an accepted urge closes the dialog; refused, it stays until
        // the end of the round and is deleted there.
        const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, refusedWith("later"));
        QPointer<UrgeOrderDialog> dialog = openForm(form(2, options));
        ASSERT_TRUE(dialog) << c.name;
        ASSERT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::FormForOther) << c.name;
        EXPECT_TRUE(radio(dialog, "Ships today")->isChecked()) << c.name;
        const QList<QDateTimeEdit*> pickers = dialog->findChildren<QDateTimeEdit*>();
        ASSERT_EQ(pickers.size(), 2) << c.name;
        // Today is worked out from the corrected clock in the merchant's time. The machine's local
        // date could be a day off near midnight and would not match the picker's minimum.
        const QDate today = TextUtils::merchantDateTime(TimeCorrector::currentTimestamp()).date();
        EXPECT_EQ(pickers[0]->minimumDate(), today);
        EXPECT_EQ(pickers[0]->maximumDate(), today.addDays(7));
        EXPECT_EQ(pickers[1]->maximumDate(), today.addDays(14));
        // Each picker holds its own date: the one of the checked option is sent.
        pickers[0]->setDate(today.addDays(3));
        // Ten days ahead lies beyond the first picker's limit of 7 but within this one's 14, so
        // this date can only come from the second picker.
        pickers[1]->setDate(today.addDays(10));
        // The click goes near the left edge because QTest aims at the centre by default, and the
        // centre of a radio button stretched wider than its text can lie outside the part that
        // reacts.
        if (c.choose)
            QTest::mouseClick(radio(dialog, c.choose), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        // The page changes within the click itself, before any reply can arrive, so no wait is
        // needed here.
        EXPECT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::LoadingPage) << c.name;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return urges->count() == 1; }, kUrgeWaitMs)) << c.name;
        const Json::Value body = urges->last();
        EXPECT_EQ(body["option"].asInt(), c.sent) << c.name;
        EXPECT_EQ(body["reminderCause"].asInt(), 2) << c.name;
        EXPECT_EQ(body["orderId"].asString(), "order-77") << c.name;
        EXPECT_EQ(body["customerPin"].asString(), "urge-buyer") << c.name;
        // The field is an empty string when the checked option has no calendar. With today at
        // 2030-12-01, "Ships later" sends 2030-12-04 and "Ships next week" sends 2030-12-11.
        EXPECT_EQ(body["estimateTime"].asString(),
                  c.dateOffset < 0 ? std::string() : today.addDays(c.dateOffset).toString("yyyy-MM-dd").toStdString())
            << c.name;
        delete dialog;
    }
}

// The date's calendar speaks the program's language: December is "十二月" in the Chinese
// program, "December" in the English one.
TEST_F(UrgeOrderDialogTest, TheDatesCalendarSpeaksTheProgramsLanguage)
{
    // The LL suffix is needed: 31 days are 2,678,400,000 ms, which is more than a 32-bit int
    // holds.
    testsupport::SetClock clock(1924999200000 - 31LL * 24 * 3600 * 1000); // 2030-12-01
    const std::vector<Json::Value> options = {option(1, "Ships today"), option(7, "Ships later", true, 7)};
    for (bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // The language has to be in place before the dialog is built. The object lives until the
        // end of the round, so the dialog is deleted before the language is given up.
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        QPointer<UrgeOrderDialog> dialog = openForm(form(2, options));
        ASSERT_TRUE(dialog);
        const QList<QDateTimeEdit*> pickers = dialog->findChildren<QDateTimeEdit*>();
        ASSERT_EQ(pickers.size(), 1);
        QCalendarWidget* calendar = pickers[0]->calendarWidget();
        ASSERT_NE(calendar, nullptr);
        // This is the object name Qt itself gives the month button inside QCalendarWidget; there
        // is no public accessor for it.
        auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->text().toStdString(), chinese ? "十二月" : "December");
        delete dialog;
    }
}

// The day set by keys alone: Down chooses the answer with a date, Tab reaches its day (the
// year, which a limit of days leaves nothing to change, is not where the keyboard lands),
// Up moves the day, End goes back to the day after Home, and Alt+Down, F4 and Space each
// open the calendar, where the arrows and Return choose a day and close it.
TEST_F(UrgeOrderDialogTest, TheDateIsSetByKeysAndItsCalendarOpensAsAComboBoxsList)
{
    // From 1 December with a limit of three days, each date the case reaches lies in the same
    // month, so stepping the day never has to carry into another month.
    testsupport::SetClock clock(1924999200000 - 31LL * 24 * 3600 * 1000); // 2030-12-01
    const std::vector<Json::Value> options = {option(1, "Ships today"), option(7, "Ships later", true, 3)};
    QPointer<UrgeOrderDialog> dialog = openForm(form(2, options));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(keywalk::holdKeyboard(dialog));
    ASSERT_EQ(QApplication::focusWidget(), radio(dialog, "Ships today"));
    keywalk::press(Qt::Key_Down);
    ASSERT_TRUE(radio(dialog, "Ships later")->isChecked()) << "Down chose no other answer";
    auto* picker = dialog->findChild<QDateTimeEdit*>();
    ASSERT_NE(picker, nullptr);
    // A negative result means the picker was not reached; the number of Tabs it took does not
    // matter.
    ASSERT_GE(keywalk::tabTo(picker, 4), 0) << "Tab never reaches the date";
    const QDate today = TextUtils::merchantDateTime(TimeCorrector::currentTimestamp()).date();
    EXPECT_EQ(picker->currentSection(), QDateTimeEdit::DaySection) << "the keyboard lands on " << picker->sectionText(picker->currentSection()).toStdString();
    keywalk::press(Qt::Key_Up);
    EXPECT_EQ(picker->date(), today.addDays(1)) << "Up on the date moved it nowhere";
    keywalk::press(Qt::Key_Home);
    keywalk::press(Qt::Key_End);
    EXPECT_EQ(picker->currentSection(), QDateTimeEdit::DaySection) << "End left the day";
    keywalk::press(Qt::Key_Up);
    // Reaching today + 2 also confirms that End came back to the day: Up on the month or the year
    // would not have moved the date by one day.
    EXPECT_EQ(picker->date(), today.addDays(2));

    QCalendarWidget* calendar = picker->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // Space has to stay last. Its round picks a new day, while the other two close the calendar
    // with Escape and expect the date to be still today + 2.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> openers[] = {
        {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}};
    for (const auto& [key, modifiers] : openers) {
        SCOPED_TRACE(QKeySequence(int(key) | int(modifiers)).toString().toStdString());
        ASSERT_EQ(QApplication::focusWidget(), picker);
        keywalk::press(key, modifiers);
        ASSERT_TRUE(testsupport::pumpUntil([calendar] { return calendar->isVisible(); }, 3000)) << "the calendar did not open";
        // Qt sends key presses to the active popup first, so being that popup is what lets the
        // arrows and Return reach the calendar.
        EXPECT_EQ(QApplication::activePopupWidget(), calendar->window()) << "the calendar does not have the keyboard";
        if (key != Qt::Key_Space) {
            keywalk::press(Qt::Key_Escape);
            EXPECT_TRUE(testsupport::pumpUntil([calendar] { return !calendar->isVisible(); }, 3000));
            EXPECT_EQ(picker->date(), today.addDays(2)) << "Escape changed the date";
            // The outcome is not checked here, because the next round starts by asserting that the
            // picker has the focus.
            testsupport::pumpUntil([picker] { return QApplication::focusWidget() == picker; }, 3000);
            continue;
        }
        // Right goes from today + 2 to today + 3, the last day the limit of three allows, and
        // Return takes it.
        keywalk::press(Qt::Key_Right);
        keywalk::press(Qt::Key_Return);
        EXPECT_TRUE(testsupport::pumpUntil([calendar] { return !calendar->isVisible(); }, 3000)) << "Return left the calendar open";
        EXPECT_EQ(picker->date(), today.addDays(3)) << "the day chosen in the calendar";
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return QApplication::focusWidget() == picker; }, 3000))
            << "the keyboard is not back on the date";
    }
    // From the day Tab leaves the field: the confirm is the next stop.
    keywalk::press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(dialog, "confirmBtn"));
    delete dialog;
}

// In all four cases the dialog closes on confirm, so closing alone does not tell the pages apart.
// What differs is whether an urge was counted: one for causes 1 and 2, none for cause 3 and the
// refused submit.
TEST_F(UrgeOrderDialogTest, ConfirmUrgesOnlyFromAFormAndClosesOnTheOtherPages)
{
    struct Case
    {
        const char* name;
        Json::Value templateBody; // null: the result page of the refused submit
        int page;
        bool urged;
    };
    const std::vector<Case> cases = {
        {"cause 1", form(1, {option(1, "Ships today")}), UrgeOrderWidget::FormForDelay, true},
        {"cause 2", form(2, {option(1, "Ships today")}), UrgeOrderWidget::FormForOther, true},
        {"cause 3", form(3, {option(1, "Ships today")}), UrgeOrderWidget::ResultPage, false},
        {"result page", Json::Value(), UrgeOrderWidget::ResultPage, false},
    };
    for (const Case& c : cases) {
        // Json::objectValue converts to an empty object here, which makes this a success without
        // data. An accepted urge closes the dialog, which the wait below needs for the two forms.
        const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, accepted(Json::objectValue));
        QPointer<UrgeOrderDialog> dialog = c.templateBody.isNull() ? openRefused() : openForm(c.templateBody);
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(widgetOf(dialog)->getCurrentWidget(), c.page) << c.name;
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        ASSERT_TRUE(gone(dialog)) << c.name;
        // Time for a request that should not have been sent to show up; checking at once could
        // miss it.
        testsupport::pumpFor(200);
        EXPECT_EQ(urges->count(), c.urged ? 1u : 0u) << c.name;
    }
}

// Three ways to the same page: a submit the core refuses, a template that cannot be used, and an
// urge that fails. The dialog's own sentence is expected in each, followed by the server's words
// only when there are some.
TEST_F(UrgeOrderDialogTest, UnusableTemplatesAndFailuresShowTheResultPage)
{
    const QString fallback = "The request was not sent. Try again later";
    // Refused in the core: the customer is not consulting the agent, so nothing goes out.
    const std::shared_ptr<GatewayCalls> submits =
        answer(kSubmitFunction, accepted(form(1, {option(1, "Ships today")})));
    QPointer<UrgeOrderDialog> refused = openRefused();
    ASSERT_TRUE(refused);
    EXPECT_EQ(resultText(refused), fallback);
    delete refused;
    // The submit would have been answered with a valid form, so if it had gone out, this wait
    // would let the counter show it.
    testsupport::pumpFor(200);
    EXPECT_EQ(submits->count(), 0u);

    // In turn: an array instead of an object, an object without "data", "data" that is not an
    // object, and text that does not parse.
    for (const char* text : {"[1, 2]", "{\"other\": 1}", "{\"data\": \"text\"}", "not json"}) {
        QPointer<UrgeOrderDialog> dialog = openRefused();
        // The refused submit has already put the fallback sentence on the page. Overwriting it
        // first makes sure the sentence read below was written by the template call.
        widgetOf(dialog)->showResultWidget("placeholder");
        widgetOf(dialog)->showSendProductWidget(text);
        testsupport::pumpFor(20);
        EXPECT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::ResultPage) << text;
        EXPECT_EQ(resultText(dialog), fallback) << text;
        delete dialog;
    }

    struct Urge
    {
        const char* name;
        std::string message; // the server's refusal
        bool offline;        // the client goes offline once the form shows
    };
    // Last: the client stays offline until the case ends.
    const Urge urgeCases[] = {
        {"with a message", "already urged", false}, {"without a message", "", false}, {"offline", "", true}};
    for (const Urge& c : urgeCases) {
        // Registered for the offline case as well, so that its expected count of zero is measured
        // and not assumed.
        const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, refusedWith(c.message));
        QPointer<UrgeOrderDialog> dialog = openForm(form(1, {option(1, "Ships today")}));
        ASSERT_TRUE(dialog) << c.name;
        std::unique_ptr<OfflineClient> offline;
        if (c.offline) {
            offline = std::make_unique<OfflineClient>(standIn());
            ASSERT_TRUE(offline->offline());
        }
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return widgetOf(dialog)->getCurrentWidget() == UrgeOrderWidget::ResultPage; }, kUrgeWaitMs))
            << c.name;
        testsupport::pumpFor(20);
        // "already urged" gives the sentence, a line break and "Server: already urged"; an empty
        // message gives the sentence with no server line.
        EXPECT_EQ(resultText(dialog),
                  c.message.empty() ? fallback : fallback + "\nServer: " + QString::fromStdString(c.message))
            << c.name;
        // Offline the urge never leaves the client.
        EXPECT_EQ(urges->count(), c.offline ? 0u : 1u) << c.name;
        // Confirm on the result page closes.
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        EXPECT_TRUE(gone(dialog)) << c.name;
    }
}

// The customer is waiting for this agent's answer: the stand-in's consultation log holds
// it, and the core reads that log again once it has logged in again.
void startConsultation(devserver::DevServer& server, const std::string& pin)
{
    Json::Value log(Json::objectValue);
    log["venderId"] = VORQCore::shareInstance()->getVenderId();
    log["appId"] = "im.customer";
    log["pin"] = pin;
    log["time"] = static_cast<Json::UInt64>(TimeCorrector::currentTimestamp());
    // Equal to the log's own time, so the customer counts as waiting from the moment the
    // consultation is scripted.
    log["notResponseFirstMsgTime"] = log["time"];
    Json::Value script(Json::objectValue);
    script["logs"].append(log);
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.path = "/session/script";
    exchange.body = JSONUtils::stringFromJSON(script);
    // On failure the assertion leaves this function only, before the connections are dropped; the
    // caller carries on with the failure recorded.
    ASSERT_EQ(server.answerAs("/session/script", exchange).status, 200);
    // The script has to be in place before this. Dropping the connections is what makes the core
    // log in again, and a login that came earlier would read the log without the new entry.
    server.dropConnections();
}

// Follows the whole exchange: the submit carries the order from createDialog's JSON argument, the
// reply decides between form and result page, and the form's confirm sends an urge built from
// both.
TEST_F(UrgeOrderDialogTest, ForAConsultingCustomerTheSubmitGoesOutAndItsFormUrgesTheOrder)
{
    struct Case
    {
        const char* name;
        Json::Value submitReply;
        QString result; // empty: the form shows and urges
    };
    const std::vector<Case> cases = {
        {"the form", accepted(form(2, {option(1, "Ships today"), option(7, "Ships later", true, 7)})), QString()},
        {"refused with a message", refusedWith("no urge for this order"),
         "The request was not sent. Try again later\nServer: no urge for this order"},
        {"refused", refusedWith(""), "The request was not sent. Try again later"},
    };
    // Not the customer openRefused() uses. That one must stay without a consultation, or the cases
    // that count on the core's refusal would no longer get it.
    const std::string pin = "urge-consulting";
    startConsultation(standIn(), pin);
    for (const Case& c : cases) {
        const std::shared_ptr<GatewayCalls> submits = answer(kSubmitFunction, c.submitReply);
        const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, accepted(Json::objectValue));
        // The consultation reaches the core once it has logged in again: until then the
        // core refuses the submit itself and nothing goes out.
        QPointer<UrgeOrderDialog> dialog;
        // An attempt the core refuses ends on the result page with no submit counted, so the
        // dialog is thrown away and opened again after 100 ms. The loop stops at the first submit
        // that goes out; normally only the first case needs several attempts, as the consultation
        // remains for the later ones.
        for (int attempt = 0; attempt < 50 && submits->count() == 0; ++attempt) {
            // In the first round the pointer is null, and deleting null does nothing.
            delete dialog;
            dialog = UrgeOrderDialog::createDialog(nullptr, "im.customer", QString::fromStdString(pin), "urge_order",
                                                   "{\"orderId\":\"order-77\"}", "v1");
            testsupport::pumpUntil(
                [&] { return dialog && widgetOf(dialog)->getCurrentWidget() != UrgeOrderWidget::LoadingPage; },
                kUrgeWaitMs);
            if (submits->count() == 0)
                testsupport::pumpFor(100);
        }
        // Exactly one: refused attempts leave no trace at the server, and the loop opens no
        // further dialog after the first that does.
        ASSERT_EQ(submits->count(), 1u) << c.name;
        ASSERT_TRUE(dialog) << c.name;
        const Json::Value body = submits->last();
        EXPECT_EQ(body["action"].asString(), "sdk_submit_form") << c.name;
        EXPECT_EQ(body["reqSrc"].asString(), "s_pc") << c.name;
        EXPECT_EQ(body["pin"].asString(), VORQCore::shareInstance()->currentUser().pin.toStdString()) << c.name;
        Json::Value packet;
        // The chat packet travels as JSON text inside the "content" string, so it has to be parsed
        // a second time before its fields can be read.
        ASSERT_TRUE(JSONUtils::parseJSON(body["content"].asString(), packet)) << c.name;
        EXPECT_EQ(packet["to"]["pin"].asString(), pin) << c.name;
        EXPECT_EQ(packet["body"]["orderId"].asString(), "order-77") << c.name;
        if (!c.result.isEmpty()) {
            EXPECT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::ResultPage) << c.name;
            EXPECT_EQ(resultText(dialog), c.result) << c.name;
            delete dialog;
            continue;
        }
        ASSERT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::FormForOther) << c.name;
        QTest::mouseClick(radio(dialog, "Ships later"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        ASSERT_TRUE(gone(dialog)) << c.name;
        ASSERT_EQ(urges->count(), 1u) << c.name;
        const Json::Value urge = urges->last();
        EXPECT_EQ(urge["option"].asInt(), 7) << c.name;
        EXPECT_EQ(urge["reminderCause"].asInt(), 2) << c.name;
        EXPECT_EQ(urge["orderId"].asString(), "order-77") << c.name;
        EXPECT_EQ(urge["customerPin"].asString(), pin) << c.name;
        // The value is createDialog's last argument, carried through to the urge; it is not the
        // vender id the consultation log was written with.
        EXPECT_EQ(urge["venderId"].asString(), "v1") << c.name;
    }
}

// The agent's confirm always answers: an urged order is told over the chat the dialog
// leaves (in the program's language), a refused one on the result page in the dialog's own
// words, with the server's below them.
TEST_F(UrgeOrderDialogTest, AConfirmedUrgeSaysOverTheChatOrOnTheResultPageHowItWent)
{
    struct Case
    {
        const char* name;
        Json::Value urgeReply;
        bool chinese;
        QString told;     // over the chat once the dialog is gone
        QString result;   // on the result page of a refusal
    };
    // Each case fills either "told" or "result". A non-empty "told" means the dialog closes and a
    // toast over the chat is expected; otherwise the dialog stays and its result page is read.
    const std::vector<Case> cases = {
        {"urged", accepted(Json::objectValue), false, "Order reminder sent", QString()},
        {"urged in Chinese", accepted(Json::objectValue), true, QStringLiteral("已催单"), QString()},
        {"refused with the server's words", refusedWith("the order has shipped"), false, QString(),
         "The request was not sent. Try again later\nServer: the order has shipped"},
        {"refused with the server's Chinese words", refusedWith("订单已发货"), false, QString(),
         QString::fromUtf8("The request was not sent. Try again later\nServer: 订单已发货")},
        {"refused", refusedWith(""), false, QString(), "The request was not sent. Try again later"},
        {"another chat opened meanwhile", accepted(Json::objectValue), false,
         "Another chat was opened before you answered: nothing was done", QString()},
    };
    const std::string pin = "urge-answers";
    startConsultation(standIn(), pin);
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    // Declared outside the loop so that it outlives the dialogs opened over it; the toasts are
    // looked for on this widget once a dialog is gone.
    QWidget chat;
    chat.resize(400, 600);
    chat.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testsupport::InChinese> inChinese(c.chinese ? new testsupport::InChinese : nullptr);
        // The case is recognised by its name, so renaming it in the table means changing it here
        // too.
        const bool switches = std::string(c.name) == "another chat opened meanwhile";
        // The urge is asked in the customer's chat, open as the program opens it.
        sessions->switchSession(agent::consultationInfo(pin), 0, false);
        const std::shared_ptr<GatewayCalls> submits =
            answer(kSubmitFunction, accepted(form(2, {option(1, "Ships today"), option(7, "Ships later")})));
        const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, c.urgeReply);
        // As the chat panel opens it over itself; the core takes the submit once it has the
        // consultation.
        QPointer<UrgeOrderDialog> dialog;
        // The same retry as for the consulting customer: dialogs are opened until one submit
        // passes the core, which happens once it has logged in again and read the consultation.
        for (int attempt = 0; attempt < 50 && submits->count() == 0; ++attempt) {
            delete dialog;
            dialog = UrgeOrderDialog::createDialog(&chat, "im.customer", QString::fromStdString(pin), "urge_order",
                                                   "{\"orderId\":\"order-77\"}", "v1");
            testsupport::pumpUntil(
                [&] { return dialog && widgetOf(dialog)->getCurrentWidget() != UrgeOrderWidget::LoadingPage; },
                kUrgeWaitMs);
            if (submits->count() == 0)
                testsupport::pumpFor(100);
        }
        ASSERT_TRUE(dialog);
        ASSERT_EQ(widgetOf(dialog)->getCurrentWidget(), UrgeOrderWidget::FormForOther);
        // Clears toasts left by the previous round; an old "Order reminder sent" would otherwise
        // satisfy the check of this one.
        testsupport::dropToasts(&chat);
        QTest::mouseClick(radio(dialog, "Ships later"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // A push opens another customer's chat while the form is up.
        if (switches)
            sessions->switchSession(agent::consultationInfo("urge-someone-else"), 0, false);
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        // With another chat open, confirm closes the dialog without urging although the gateway
        // would have accepted it. This branch must come before the wait for one urge, which would
        // run into its limit here.
        if (switches) {
            ASSERT_TRUE(gone(dialog));
            EXPECT_TRUE(testsupport::pumpUntil([&] { return testsupport::toastTexts(&chat).contains(c.told); },
                                               kUrgeWaitMs))
                << testsupport::toastTexts(&chat).join('|').toStdString();
            // The toast alone does not prove that nothing was sent, so a late request gets half a
            // second to be counted.
            testsupport::pumpFor(500);
            EXPECT_EQ(urges->count(), 0u) << "an order urged for a chat no longer open";
            continue;
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return urges->count() == 1; }, kUrgeWaitMs));
        if (!c.told.isEmpty()) {
            ASSERT_TRUE(gone(dialog));
            EXPECT_TRUE(testsupport::pumpUntil([&] { return testsupport::toastTexts(&chat).contains(c.told); },
                                               kUrgeWaitMs))
                << testsupport::toastTexts(&chat).join('|').toStdString();
            continue;
        }
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return dialog && widgetOf(dialog)->getCurrentWidget() == UrgeOrderWidget::ResultPage; },
            kUrgeWaitMs));
        EXPECT_EQ(resultText(dialog), c.result);
        QTest::mouseClick(button(dialog, "confirmBtn"), Qt::LeftButton);
        ASSERT_TRUE(gone(dialog));
    }
}

// The form comes while the dialog waits with the keyboard: it lands on the answer ticked
// (or the first when none is), and Tab goes from it only through the form's controls, never
// through the frame that scrolls the answers.
TEST_F(UrgeOrderDialogTest, TheFormTakesTheKeyboardOnItsAnswerAndEachStopIsAControl)
{
    // Code 1 is placed second on purpose: the focus is expected on it and not on the first entry.
    // The other list has no code 1, so its first entry is expected instead.
    const std::vector<Json::Value> ticked = {option(3, "Out of stock"), option(1, "Ships today"),
                                             option(7, "Ships later", true, 7)};
    const std::vector<Json::Value> none = {option(3, "Out of stock"), option(8, "Ships later", true, 7)};
    for (const auto& c : {std::make_pair(ticked, "Ships today"), std::make_pair(none, "Out of stock")}) {
        SCOPED_TRACE(c.second);
        QPointer<UrgeOrderDialog> dialog = openForm(form(1, c.first));
        ASSERT_TRUE(dialog);
        QWidget* answer = radio(dialog, QString::fromLatin1(c.second));
        ASSERT_NE(answer, nullptr);
        // Asks the dialog for its own focus child, which does not depend on the dialog being the
        // active window, as QApplication::focusWidget() would.
        EXPECT_EQ(dialog->focusWidget(), answer);
        QStringList stops;
        // The focus chain is a ring through the window's widgets, including those Tab skips. The
        // walk ends when it is back at the answer, and the filter keeps only what Tab would really
        // stop at.
        for (QWidget* at = answer->nextInFocusChain(); at && at != answer; at = at->nextInFocusChain())
            // The day's own field is a part of its picker.
            if (at->window() == dialog && at->isVisibleTo(dialog) && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus)
                && !qobject_cast<QDateTimeEdit*>(at->parentWidget()))
                stops << QString::fromLatin1(at->metaObject()->className());
        // Class names are matched by part, so subclasses whose names contain these words pass as
        // well as Qt's own classes.
        for (const QString& stop : stops)
            EXPECT_TRUE(stop.contains(QLatin1String("RadioButton")) || stop.contains(QLatin1String("DateTimeEdit"))
                        || stop.contains(QLatin1String("PushButton")))
                << "a stop that is no control: " << stop.toStdString() << " in " << stops.join(' ').toStdString();
        delete dialog;
    }
}

// The options carry codes 1 to 5000 in order. Only 100 buttons may be built, and the preset
// answer, code 1, is among them, so the selection still works on the shortened list.
TEST_F(UrgeOrderDialogTest, AFormOfFiveThousandOptionsShowsTheFirstHundred)
{
    Json::Value many = form(1, {});
    for (int i = 0; i < 5000; ++i)
        many["data"]["tplData"]["options"].append(option(i + 1, "option " + std::to_string(i + 1)));
    QPointer<UrgeOrderDialog> dialog = openForm(many);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChildren<QRadioButton*>().size(), 100);
    EXPECT_EQ(widgetOf(dialog)->getRadioSelect(), 1);
}

// Creating the second dialog must close the first, even with its form open. The second is then
// cancelled while its urge is unanswered, and the refusal that follows must neither bring back a
// dialog nor touch the deleted one.
TEST_F(UrgeOrderDialogTest, OneDialogAtATimeAndAnAnswerAfterItClosedChangesNothing)
{
    QPointer<UrgeOrderDialog> first = openForm(form(1, {option(1, "Ships today")}));
    QPointer<UrgeOrderDialog> second =
        UrgeOrderDialog::createDialog(nullptr, "im.customer", "urge-buyer", "urge_order", "{}", "v1");
    ASSERT_TRUE(gone(first));
    ASSERT_TRUE(second);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return widgetOf(second)->getCurrentWidget() == UrgeOrderWidget::ResultPage; }, kUrgeWaitMs));
    widgetOf(second)->showSendProductWidget(
        QString::fromStdString(JSONUtils::stringFromJSON(form(1, {option(1, "Ships today")}))));
    // The urge answers after the dialog is gone.
    const std::shared_ptr<GatewayCalls> urges = answer(kUrgeFunction, refusedWith("late"), 800);
    QTest::mouseClick(button(second, "confirmBtn"), Qt::LeftButton);
    // Waits for the request to arrive, so the cancel falls between the request and its reply,
    // which is held back for 800 ms.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return urges->count() == 1; }, kUrgeWaitMs));
    QTest::mouseClick(button(second, "cancleBtn"), Qt::LeftButton);
    ASSERT_TRUE(gone(second));
    // Longer than the 800 ms delay, so the late reply has come in before the windows are searched.
    testsupport::pumpFor(1500);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<UrgeOrderDialog*>(widget), nullptr);
}

// One base brings the test parameter and the language, the other the workbench and the helpers.
// Bases are constructed in the order listed, so the language part exists before the workbench
// fixture and is destroyed after it.
class UrgeOrderGoldenTest : public testsupport::InEachLanguage, public UrgeOrderDialogTest
{
    // What a check of the language leaves out: the urge form as the server sends it.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Urge the order"), QStringLiteral("The customer asks when the parcel ships"),
        QStringLiteral("Ships today"), QStringLiteral("Ships later"), QStringLiteral("Out of stock")}};
};

TEST_P(UrgeOrderGoldenTest, TheFormWithADateLooksAsItsGolden)
{
    // The name carries the scale alone, so a case at 96 dpi is compared with "urge_order_form_96".
    const QString name = QString("urge_order_form_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kUrgeGoldens, name, GetParam().dpi, "geekblue", []() -> QWidget* {
            // Built directly and not through createDialog, so no submit is made and the form is
            // the only content the picture depends on.
            auto* dialog = new UrgeOrderDialog;
            UrgeOrderWidget* widget = dialog->findChild<UrgeOrderWidget*>();
            widget->showSendProductWidget(QString::fromStdString(JSONUtils::stringFromJSON(
                form(1, {option(1, "Ships today"), option(2, "Ships later", true, 7), option(3, "Out of stock")}))));
            // A fixed date, not today's.
            dialog->findChild<QDateTimeEdit*>()->setMinimumDate(QDate(2026, 3, 1));
            // The minimum is lowered first because the form sets it to today, and a QDateTimeEdit
            // does not take a date outside its range: on any later day, 12 March 2026 would not be
            // accepted.
            dialog->findChild<QDateTimeEdit*>()->setDate(QDate(2026, 3, 12));
            testsupport::pumpFor(100);
            return dialog;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, UrgeOrderGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace urgeorderdialogtest
