#include "GatewayCalls.h"
#include "KeyWalk.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/KeyboardSweep.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/TextUtils.h"
#include "vorq_ui/reception/tipOff/TipOffDialog.h"
#include "vorq_ui/reception/tipOff/TipOffManageDialog.h"
#include "vorq_ui/reception/tipOff/TipOffResultDialog.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TableView.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <json/json.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace tipoffdialogstest {

// An upper limit, not a delay: a wait ends as soon as its condition holds, so a long limit costs
// time only when a case fails.
const int kTipOffWaitMs = 20000;
const char kTipOffGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// The outer code is "0" and yet the dialogs take the reply as a refusal, because of the subCode.
// The message is what the form shows after "Server: ".
Json::Value gatewayRefusedWith(const std::string& message)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "9";
    answer["msg"] = message;
    return answer;
}

// Builds as many types as asked by going round the eight codes, so 16 types hold each code twice
// and index 8 is "JA" again. Asking for none gives an empty list, not a missing one. The names
// come from the dialog's own table, so the buttons carry the words the result dialog uses.
Json::Value businessList(int types)
{
    Json::Value body(Json::objectValue);
    body["tipInfo"]["tipContent"] = "Reports are checked by the platform within a day.";
    body["businessList"] = Json::Value(Json::arrayValue);
    const char* codes[] = {"JA", "FH", "GDA", "RM", "YCZX", "UA", "CR", "FWZJB"};
    for (int i = 0; i < types; ++i) {
        Json::Value type(Json::objectValue);
        type["code"] = codes[i % 8];
        type["name"] = TipOffResultDialog::businessNames().value(codes[i % 8]).toStdString();
        type["desc"] = std::string("what counts as ") + codes[i % 8];
        body["businessList"].append(type);
    }
    return gatewayBody(body);
}

// One step in a report's history. The time is fixed, in milliseconds, so that a case can work out
// the text it should see. An empty reason leaves the key out altogether instead of sending an
// empty string.
Json::Value detailEntry(int status, const std::string& code, const std::string& reason = std::string(),
                        long long time = 1767225600000LL)
{
    Json::Value entry(Json::objectValue);
    entry["reportContent"] = "bad-buyer";
    entry["businessCode"] = code;
    entry["handleStatus"] = status;
    entry["reportTime"] = Json::Int64(time);
    if (!reason.empty())
        entry["handleReason"] = reason;
    return entry;
}

// Entries keep their order, which matters: the result dialog goes by the last one. With no entries
// the array is still there but empty, and the record list treats that differently from a report
// without the array.
Json::Value report(const std::string& traceId, const std::vector<Json::Value>& entries)
{
    Json::Value item(Json::objectValue);
    item["traceId"] = traceId;
    item["riskReportDetailInfoList"] = Json::Value(Json::arrayValue);
    for (const Json::Value& entry : entries)
        item["riskReportDetailInfoList"].append(entry);
    return item;
}

// The detail query is answered with a list, here of one report. The reply is fixed in advance and
// does not follow the trace id a dialog asks for, so cases check that id in the recorded request.
Json::Value detailAnswer(const std::vector<Json::Value>& entries, const std::string& traceId = "trace-9")
{
    Json::Value list(Json::arrayValue);
    list.append(report(traceId, entries));
    return gatewayBody(list);
}

// Holds the helpers that open the dialogs and read them from outside by object name, button text
// or property. Renaming one of those in a dialog breaks the helpers, even if the window looks the
// same.
class TipOffDialogsTest : public WorkbenchTest
{
protected:
    // A fixed scale and skin keep the positions, widths and icons that the cases compare from
    // depending on the machine or on the case before.
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
    }
    // Closing only asks for deletion, so the deletions are sent at once. Toasts that are windows
    // of their own would outlive the dialogs and are deleted one by one.
    void TearDown() override
    {
        TipOffDialog::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget))
                delete widget;
        }
    }

    // Sets the reply for one gateway function and returns the record of the calls it answers. A
    // later reply for the same function takes over with a record of its own, so its count starts
    // at 0. A delay keeps the request in flight long enough to click again meanwhile.
    static std::shared_ptr<GatewayCalls> answer(const std::string& function, const Json::Value& reply,
                                                int delayMs = 0)
    {
        return GatewayCalls::answer(standIn(), function, reply, delayMs);
    }
    // Deferred deletions are sent on each try, as pumping alone may leave them waiting. The
    // guarded pointer then turns null, which tells a destroyed window from one that is merely
    // hidden.
    static bool gone(const QPointer<QWidget>& widget)
    {
        return testsupport::pumpUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !widget;
            },
            kTipOffWaitMs);
    }
    // The toasts on the widget: text and the level its icon shows.
    static QStringList toasts(QWidget* owner)
    {
        // Gives lines such as "warning: Choose a reason". A toast has no level to ask for, so the
        // level is found by comparing its icon with the three pictures it could be; an unknown
        // picture gives "?".
        QStringList found;
        for (Toast* toast : owner->findChildren<Toast*>()) {
            QString level = "?";
            QString text;
            for (QLabel* label : toast->findChildren<QLabel*>()) {
                if (label->objectName() == "ToastText")
                    text = label->text();
                else if (!label->pixmap(Qt::ReturnByValue).isNull()) {
                    const QImage icon = label->pixmap(Qt::ReturnByValue).toImage();
                    if (icon == QPixmap(":/svg/toast/toast_success_big.svg").toImage())
                        level = "success";
                    else if (icon == QPixmap(":/svg/toast/toast_warn_big.svg").toImage())
                        level = "warning";
                    else if (icon == QPixmap(":/svg/toast/toast_error_big.svg").toImage())
                        level = "error";
                }
            }
            found << level + ": " + text;
        }
        // Equal toasts fold into one line, so a list of one proves what was said, not how many
        // toasts said it. Cases that care about repeats count the requests instead.
        found.removeDuplicates();
        return found;
    }
    // Matches the whole text as shown, so the English words used by the cases find nothing while
    // another language is set. The result is then null, which click() reports.
    static PushButton* buttonNamed(QWidget* dialog, const QString& text)
    {
        for (PushButton* button : dialog->findChildren<PushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
    // A null button fails the test and leaves this helper, but the case that called it goes on to
    // its next line.
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    // Type buttons are known by a property and not by their text, which the server supplies. They
    // come in child order, and the cases use that as the server's order.
    static QList<PushButton*> typeButtons(QWidget* dialog)
    {
        QList<PushButton*> buttons;
        for (PushButton* button : dialog->findChildren<PushButton*>())
            if (button->property(TipOffDialog::kTypeIndexProperty).isValid())
                buttons << button;
        return buttons;
    }
    // The types must be set before the dialog opens, because opening it sends the query. With no
    // types there is nothing to wait for. A failed wait is only recorded, since a function that
    // returns a value cannot use ASSERT.
    static QPointer<TipOffDialog> openForm(int types)
    {
        answer("queryRiskReportInfo", businessList(types));
        QPointer<TipOffDialog> dialog =
            TipOffDialog::showDialog(nullptr, false, "bad-buyer", "im.customer", QString(), "Bad Buyer", "sid-7");
        if (types > 0) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return typeButtons(dialog).size() == types; }, kTipOffWaitMs));
        }
        return dialog;
    }
    // Messages are numbered from 0, a second apart: the third is "spam number 2", sent at
    // 10:00:02. The count may go up to 10 before the time has too many digits.
    static void chooseMessages(TipOffDialog* dialog, int count)
    {
        std::vector<ReportedMsg> records;
        for (int i = 0; i < count; ++i)
            records.push_back({"bad-buyer", "im.customer", "2026-03-01 10:00:0" + QString::number(i),
                               "spam number " + QString::number(i), "msg-" + QString::number(i), "sid-7"});
        // Pointers are taken once the vector is full, as adding a record could move the earlier
        // ones. The records live no longer than this call.
        QList<ReportedMsg*> pointers;
        for (ReportedMsg& record : records)
            pointers << &record;
        dialog->setSelectMsgs(pointers);
    }
    static QString labelNamed(QWidget* dialog, const char* name)
    {
        Label* label = dialog->findChild<Label*>(QLatin1String(name));
        return label ? label->text() : QString("<none>");
    }
    // The value labels of the result dialog, in row order.
    static QStringList resultValues(QWidget* dialog)
    {
        QStringList values;
        for (Label* label : dialog->findChildren<Label*>(QStringLiteral("TipOffFontZaved")))
            values << label->text();
        return values;
    }
    // All three icons exist from the start and are only shown or hidden. An empty answer therefore
    // means that no result has arrived, and cases wait on that. isVisibleTo() leaves aside whether
    // the dialog itself is on screen.
    static QString shownIcon(QWidget* dialog)
    {
        for (const char* name : {"TipOffResSuccessIcon", "TipOffResVerifyIcon", "TipOffResRefuseIcon"})
            if (dialog->findChild<Label*>(QLatin1String(name))->isVisibleTo(dialog))
                return QLatin1String(name);
        return QString();
    }
};

// Walks through the checks in the order the form makes them: messages first, then a type, then a
// single request however often Submit is pressed. After success the form stays open.
TEST_F(TipOffDialogsTest, ASubmitNeedsMessagesAndATypeAndGoesOnceWhileInFlight)
{
    QPointer<TipOffDialog> dialog = openForm(6);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(labelNamed(dialog, "TipOffTipInfo"), "Reports are checked by the platform within a day.");
    // Four types in the first row, two in the second; only the clicked one is marked.
    const QList<PushButton*> types = typeButtons(dialog);
    // Positions are set by the layout, which needs a turn of the event loop.
    testsupport::pumpFor(50);
    EXPECT_EQ(types[3]->y(), types[0]->y());
    EXPECT_GT(types[4]->y(), types[0]->y());
    // The 700 ms delay keeps the first request open while Submit is pressed a second time.
    const std::shared_ptr<GatewayCalls> reports =
        answer("submitRiskReport", gatewayBody([] {
                   Json::Value body(Json::objectValue);
                   body["traceId"] = "trace-42";
                   return body;
               }()),
               700);
    QSignalSpy finished(dialog.data(), &TipOffDialog::SigTipOffFinishShowResult);
    click(buttonNamed(dialog, "Submit"));
    EXPECT_EQ(toasts(dialog), QStringList{"warning: Choose the messages to report"});
    // Deleted at once, so that the next toasts() shows the next warning alone.
    qDeleteAll(dialog->findChildren<Toast*>());
    chooseMessages(dialog, 3);
    EXPECT_EQ(labelNamed(dialog, "TipOffFontCountZaved"), "3 messages chosen");
    EXPECT_EQ(labelNamed(dialog, "TipOffMsgPinTime").endsWith("2026-03-01 10:00:00"), true);
    click(buttonNamed(dialog, "Submit"));
    EXPECT_EQ(toasts(dialog), QStringList{"warning: Choose a reason"});
    qDeleteAll(dialog->findChildren<Toast*>());
    click(types[4]);
    // The choice is carried by the object name, so choosing one type has to rename the one chosen
    // before as well.
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(types[i]->objectName(), i == 4 ? "TipOffTypeSelect" : "TipOffTypeUnselect") << i;
    // The phone box drops what is not a digit: "138ab00x13" arrives as "1380013" in the request.
    QTest::keyClicks(dialog->findChild<LineEdit*>("InputLineEdit"), "138ab00x13");
    click(buttonNamed(dialog, "Submit"));
    click(buttonNamed(dialog, "Submit"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.size() == 1; }, kTipOffWaitMs));
    EXPECT_EQ(finished.at(0).at(0).toString(), "trace-42");
    // The first report has been answered by now; the extra wait gives a second request time to
    // turn up before they are counted.
    testsupport::pumpFor(300);
    ASSERT_EQ(reports->count(), 1u);
    const Json::Value body = reports->last();
    // The button at index 4 stands for the fifth code in the server's list. A businessType of 0
    // marks an ordinary report; a forced one sends 1.
    EXPECT_EQ(body["businessCode"].asString(), "YCZX");
    EXPECT_EQ(body["businessType"].asInt(), 0);
    EXPECT_EQ(body["extendMap"]["tel"].asString(), "1380013");
    EXPECT_EQ(body["extendMap"]["msgIds"].size(), 3u);
    EXPECT_EQ(toasts(dialog), QStringList{"success: Reported"});
    EXPECT_TRUE(dialog->isVisible());
}

// The quit question a form with words in it asks starts on Cancel: a Return meant for the
// form (the agent pressed Escape, or the close box, by mistake) keeps the report and what was
// typed, in either language.
TEST_F(TipOffDialogsTest, ReturnOnTheQuitQuestionKeepsTheFormAndWhatWasTyped)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        // The language holds as long as this object lives, so it is made before the form is built
        // and outlives it within the pass.
        std::unique_ptr<testsupport::InChinese> language;
        if (chinese)
            language = std::make_unique<testsupport::InChinese>();
        QPointer<TipOffDialog> dialog = openForm(2);
        ASSERT_TRUE(dialog);
        // The form opens with the keyboard on its phone box.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog; }, kTipOffWaitMs));
        // Typed to whatever has the keyboard, not to a box looked up by name; the check after the
        // question then shows that it was the phone box.
        QTest::keyClicks(QApplication::focusWidget(), "13800");
        auto* description = dialog->findChild<CountTextEdit*>()->findChild<TextEdit*>();
        ASSERT_NE(description, nullptr);
        QTest::mouseClick(description->viewport(), Qt::LeftButton);
        QTest::keyClicks(description, "sent a number");
        // The question's Return goes where the keyboard is as it opens.
        const auto answered = std::make_shared<QString>(QStringLiteral("no question came"));
        // Set up before Escape is pressed, because the question is answered while that key press
        // is still being handled.
        uitest::whenModal(dialog, [answered](QWidget* question) {
            if (!question)
                return;
            // A question the Return left up is put away, so that the case goes on to fail.
            const QPointer<QDialog> left(qobject_cast<QDialog*>(question));
            // Should Return not close the question, it would hold the case up for good; after two
            // seconds it is rejected. If it is already gone, the guarded pointer is null and
            // nothing happens.
            QTimer::singleShot(2000, qApp, [left] {
                if (left)
                    left->reject();
            });
            const QPointer<QWidget> asked(question);
            testsupport::pumpUntil(
                [asked] { return !asked || (QApplication::focusWidget() && QApplication::focusWidget()->window() == asked); },
                kTipOffWaitMs);
            QWidget* stop = QApplication::focusWidget();
            // Leaves a plain reason in answered, so the comparison with the Cancel text below
            // fails with words that say what went wrong.
            if (!asked || !stop || stop->window() != asked) {
                *answered = QStringLiteral("the keyboard is not in the question");
                return;
            }
            auto* button = qobject_cast<QAbstractButton*>(stop);
            *answered = button ? button->text() : testsupport::controlSelector(stop);
            // Return goes to the control that has the keyboard, not to a Cancel button looked up
            // by name; which button starts with the focus is the very thing under test.
            QTest::keyClick(stop, Qt::Key_Return);
        });
        QTest::keyClick(description, Qt::Key_Escape);
        testsupport::pumpFor(100);
        // The expected word is looked up in the dialog's own translations, so one line serves both
        // languages.
        EXPECT_EQ(answered->toStdString(), QCoreApplication::translate("vorq::TipOffDialog", "cancel").toStdString());
        ASSERT_TRUE(dialog) << "Return on the question discarded the report";
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<LineEdit*>("InputLineEdit")->text(), "13800");
        EXPECT_EQ(description->toPlainText(), "sent a number");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The form has to be gone before the next pass, which builds one in the other language.
        TipOffDialog::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// However many types the server lists, each button is whole inside the dialog: the rows
// after the first four wrap at the column's width, in the server's order.
TEST_F(TipOffDialogsTest, ManyTypesWrapIntoRowsInsideTheDialog)
{
    QPointer<TipOffDialog> dialog = openForm(16);
    ASSERT_TRUE(dialog);
    testsupport::pumpFor(50);
    const QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
    ASSERT_NE(panel, nullptr);
    const QList<PushButton*> types = typeButtons(dialog);
    ASSERT_EQ(types.size(), 16);
    // Maps a widget into the dialog's coordinates, so that it can be compared with the panel's
    // geometry whatever containers lie between them.
    const auto placed = [&](const QWidget* widget) {
        return QRect(widget->mapTo(dialog.data(), QPoint(0, 0)), widget->size());
    };
    // Gathers the distinct heights at which buttons stand: one entry for each row.
    std::set<int> rows;
    for (int i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(panel->geometry().contains(placed(types[i]))) << types[i]->text().toStdString();
        rows.insert(types[i]->y());
        if (i == 0)
            continue;
        const bool sameRow = types[i]->y() == types[i - 1]->y();
        // Reading order: within a row each button is to the right of the one before it, and
        // otherwise it is lower down. Two buttons at the same place would fail either way.
        EXPECT_TRUE(sameRow ? types[i]->x() > types[i - 1]->x() : types[i]->y() > types[i - 1]->y());
    }
    EXPECT_EQ(types[3]->y(), types[0]->y());
    EXPECT_GT(types[4]->y(), types[0]->y()) << "the first row holds four";
    EXPECT_GE(rows.size(), 3u);
    PushButton* submit = buttonNamed(dialog, "Submit");
    ASSERT_NE(submit, nullptr);
    EXPECT_TRUE(panel->geometry().contains(placed(submit)));
}

// In either language the fields start at one column, under one another: the reported
// account's head, the first reason, the description, the contact number and the chosen
// messages' preview, whatever the width of each row's caption.
TEST_F(TipOffDialogsTest, TheFieldsStartAtOneColumnInEitherLanguage)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        QPointer<TipOffDialog> dialog = openForm(3);
        ASSERT_TRUE(dialog);
        testsupport::pumpFor(50);
        // A missing widget gives -1, so it shows up as a wrong column instead of a crash.
        const auto left = [&](const QWidget* widget) { return widget ? widget->mapTo(dialog.data(), QPoint(0, 0)).x() : -1; };
        // The account's head is the reference; the other fields are compared with it and not with
        // a fixed number, which would change with the captions.
        const int head = left(dialog->findChild<UserHeadWidget*>());
        const QList<PushButton*> types = typeButtons(dialog);
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(left(types.first()), head) << "the first reason";
        EXPECT_EQ(left(dialog->findChild<CountTextEdit*>()), head) << "the description";
        EXPECT_EQ(left(dialog->findChild<LineEdit*>(QStringLiteral("InputLineEdit"))), head) << "the contact number";
        EXPECT_EQ(left(dialog->findChild<Label*>(QStringLiteral("TipOffMsg"))), head) << "the chosen messages";
        TipOffDialog::closeDialog();
        // Waits for the form to be destroyed while this pass's language is still set; the next
        // pass then builds its own.
        ASSERT_TRUE(gone(QPointer<QWidget>(dialog.data())));
    }
}

TEST_F(TipOffDialogsTest, ARefusedReportSaysWhyAndKeepsTheForm)
{
    // Two kinds of failure: a refusal with a message, and an empty object with neither code nor
    // message. Both give the form's own words, and the first adds the server's after a line
    // separator: "...Try again later", then "Server: reported already".
    for (const std::string& message : {std::string("reported already"), std::string()}) {
        QPointer<TipOffDialog> dialog = openForm(2);
        chooseMessages(dialog, 1);
        click(typeButtons(dialog)[0]);
        answer("submitRiskReport", message.empty() ? Json::Value(Json::objectValue) : gatewayRefusedWith(message));
        click(buttonNamed(dialog, "Submit"));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toasts(dialog).isEmpty(); }, kTipOffWaitMs));
        // The form's own words, the server's below them.
        EXPECT_EQ(toasts(dialog),
                  QStringList{"error: The report failed. Try again later"
                              + (message.empty() ? QString() : "\u2028Server: " + QString::fromStdString(message))});
        // The chosen message is still there after the failure, so the agent can try again without
        // choosing anew.
        EXPECT_EQ(labelNamed(dialog, "TipOffFontCountZaved"), "1 message chosen");
        // The answer came: another submit goes.
        const std::shared_ptr<GatewayCalls> again = answer("submitRiskReport", gatewayRefusedWith("still no"));
        click(buttonNamed(dialog, "Submit"));
        // A form that still believed its first request to be open would send nothing, and this
        // count would stay at 0.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return again->count() == 1; }, kTipOffWaitMs));
    }
}

TEST_F(TipOffDialogsTest, ALongDescriptionIsCutAndTheContentFitsItsPreview)
{
    QPointer<TipOffDialog> dialog = openForm(1);
    auto* editor = dialog->findChild<CountTextEdit*>()->findChild<TextEdit*>();
    editor->setFocus();
    // Pasted in one go, since a limit that works key by key could miss it. Of the 50000 characters
    // 100 are kept.
    QApplication::clipboard()->setText(QString(50000, QChar('d')));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog->findChild<CountTextEdit*>()->getContent().size(), 100);

    // The 300 characters are far too wide for the preview, so the text must be cut and end in an
    // ellipsis. Its width is measured in the label's own font against the box around it, not
    // against a number of characters.
    std::vector<ReportedMsg> records = {
        {"bad-buyer", "im.customer", "2026-03-01 10:00:00", QString(300, 'w'), "m1", "sid-7"}};
    dialog->setSelectMsgs({&records[0]});
    auto* content = dialog->findChild<Label*>("TipOffMsgContent");
    auto* box = dialog->findChild<Label*>("TipOffMsg");
    EXPECT_TRUE(content->text().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(content->font()).horizontalAdvance(content->text()), box->width());
    // The sender is the customer: the name known to the agent.
    EXPECT_EQ(labelNamed(dialog, "TipOffMsgPinTime"), "Bad Buyer  2026-03-01 10:00:00");
    // An empty choice is valid: it brings back the prompt and a count of 0 and leaves no trace of
    // the message before.
    dialog->setSelectMsgs({});
    EXPECT_EQ(labelNamed(dialog, "TipOffMsg"), "No messages: choose the messages to report");
    EXPECT_EQ(labelNamed(dialog, "TipOffFontCountZaved"), "0 messages chosen");
}

TEST_F(TipOffDialogsTest, AMessageChosenOnTheChatPagePreviewsAsItsWordsOrItsKind)
{
    QPointer<TipOffDialog> dialog = openForm(1);
    // The chat page hands each chosen message's body as its data.
    const struct
    {
        const char* data;
        const char* preview;
    } cases[] = {
        {R"({"type":"text","content":"Where is my parcel?","chatinfo":{"sid":"sid-7"}})", "Where is my parcel?"},
        {R"({"type":"image","url":"http://127.0.0.1/p.png","width":480,"height":320})", "[Picture]"},
        {R"({"type":"template2","template":{"nativeId":"order_card"},"data":{"title":"Order 1"}})", "[Card]"},
        {"spam number 9", "spam number 9"},
    };
    // One form takes the bodies in turn, so each preview also has to replace the last. A text body
    // gives its content and other kinds a word in brackets; a body that is not JSON, such as "spam
    // number 9", is shown as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        std::vector<ReportedMsg> records = {
            {"bad-buyer", "im.customer", "2026-03-01 10:00:00", QString::fromUtf8(c.data), "m1", "sid-7"}};
        dialog->setSelectMsgs({&records[0]});
        EXPECT_EQ(labelNamed(dialog, "TipOffMsgContent"), QString::fromUtf8(c.preview));
    }
}

// Resubmit is offered for status 2 alone, and not even then for the codes "LH" and "B2BSRSJLH".
// Status 4 shows the same icon as a refusal but offers nothing, and an unknown status such as 7
// shows the review icon with an empty result.
TEST_F(TipOffDialogsTest, TheResultShowsEachStatusAndOffersForceOnlyForARefusalOfAnotherType)
{
    struct Case
    {
        const char* name;
        std::vector<Json::Value> entries;
        QString icon;
        QString title;
        QString result;
        bool force;
    };
    const std::vector<Case> cases = {
        {"success", {detailEntry(1, "JA")}, "TipOffResSuccessIcon", "Reported", "Reported", false},
        {"refused", {detailEntry(2, "JA")}, "TipOffResRefuseIcon", "Report rejected", "Report rejected", true},
        {"refused block", {detailEntry(2, "LH")}, "TipOffResRefuseIcon", "Report rejected", "Report rejected", false},
        {"refused harassment", {detailEntry(2, "B2BSRSJLH")}, "TipOffResRefuseIcon", "Report rejected",
         "Report rejected", false},
        {"under review", {detailEntry(3, "RM")}, "TipOffResVerifyIcon", "Awaiting review", "Under review", false},
        {"failed", {detailEntry(4, "RM")}, "TipOffResRefuseIcon", "Report failed", "Report failed", false},
        {"unknown", {detailEntry(7, "RM")}, "TipOffResVerifyIcon", "Report result", "", false},
        {"the last entry counts", {detailEntry(3, "RM"), detailEntry(1, "GDA")}, "TipOffResSuccessIcon",
         "Reported", "Reported", false},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the recorded request below belongs to this dialog and not to
        // the one before.
        const std::shared_ptr<GatewayCalls> details = answer("queryRiskReportDetail", detailAnswer(c.entries));
        QPointer<TipOffResultDialog> dialog = TipOffResultDialog::showDialog(nullptr, "trace-9", true);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !shownIcon(dialog).isEmpty(); }, kTipOffWaitMs)) << c.name;
        EXPECT_EQ(details->last()["traceId"].asString(), "trace-9") << c.name;
        EXPECT_EQ(shownIcon(dialog), c.icon) << c.name;
        EXPECT_EQ(labelNamed(dialog, "TipOffTitleZaved"), c.title) << c.name;
        // The values are known by their row alone: trace id, reported account, type, result and
        // time. A new row in the dialog shifts the ones after it.
        const QStringList values = resultValues(dialog);
        ASSERT_EQ(values.size(), 5) << c.name;
        EXPECT_EQ(values[0], "trace-9") << c.name;
        EXPECT_EQ(values[1], "bad-buyer") << c.name;
        // Goes by the last entry. In the last case that is "GDA" with status 1, not "RM" with
        // status 3.
        EXPECT_EQ(values[2], TipOffResultDialog::businessNames().value(
                                 QString::fromStdString(c.entries.back()["businessCode"].asString())))
            << c.name;
        EXPECT_EQ(values[3], c.result) << c.name;
        // The expected text is made by the function named here and not written out, so the case
        // does not depend on the machine's time zone.
        EXPECT_EQ(values[4], TextUtils::timestampToString(1767225600000ULL, "yyyy-MM-dd hh:mm:ss")) << c.name;
        EXPECT_EQ(buttonNamed(dialog, "Resubmit")->isVisibleTo(dialog), c.force) << c.name;
    }
    // One result dialog at a time.
    int open = 0;
    // showDialog() has run once for each case by now, and yet a single result window may be
    // visible.
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<TipOffResultDialog*>(widget) && widget->isVisible();
    EXPECT_EQ(open, 1);
}

// The records' picture beside their text button is the pointer's: Tab round the form and the
// result stops on the records once, on the text button, in either language.
TEST_F(TipOffDialogsTest, TabStopsOnTheReportRecordsOnceOnTheirTextButton)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        answer("queryRiskReportDetail", detailAnswer({detailEntry(1, "JA")}));
        QPointer<TipOffDialog> form = openForm(2);
        QPointer<TipOffResultDialog> result = TipOffResultDialog::showDialog(nullptr, "trace-7", true);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !shownIcon(result).isEmpty(); }, kTipOffWaitMs));
        for (QWidget* window : std::initializer_list<QWidget*>{form, result}) {
            SCOPED_TRACE(window->metaObject()->className());
            // The key presses below go to the window that has the keyboard, so it has to be this
            // one before the walk begins.
            ASSERT_TRUE(keywalk::holdKeyboard(window));
            // The text button on the picture's row.
            const QWidget* icon = window->findChild<QWidget*>(QStringLiteral("TipOffManagerBtn"));
            ASSERT_NE(icon, nullptr);
            const QWidget* text = nullptr;
            // Several buttons may share this name. The right one has the same parent as the
            // picture, overlaps it in height, stands to its right and is the nearest of those.
            for (QPushButton* button : window->findChildren<QPushButton*>(QStringLiteral("TipOffBlue")))
                if (button->parentWidget() == icon->parentWidget() && button->y() < icon->y() + icon->height()
                    && icon->y() < button->y() + button->height() && button->x() > icon->x()
                    && (!text || button->x() < text->x()))
                    text = button;
            ASSERT_NE(text, nullptr);
            int onIcon = 0;
            int onText = 0;
            QWidget* first = nullptr;
            // Walks one full round: the first stop is remembered, and the loop ends when the focus
            // comes back to it, before it is counted again. The limit of 40 ends the walk if it
            // never returns there.
            for (int i = 0; i < 40; ++i) {
                keywalk::press(Qt::Key_Tab);
                QWidget* on = QApplication::focusWidget();
                if (!on || on == first)
                    break;
                if (!first)
                    first = on;
                onIcon += on == icon;
                onText += on == text;
            }
            EXPECT_EQ(onIcon, 0);
            EXPECT_EQ(onText, 1);
        }
        // Deleted outright, so that the next pass opens both windows in its own language.
        delete result;
        delete form;
    }
}

TEST_F(TipOffDialogsTest, AForcedReportGoesOnceAndItsButtonGoesWhenFiled)
{
    answer("queryRiskReportDetail", detailAnswer({detailEntry(2, "JA")}));
    QPointer<TipOffResultDialog> dialog = TipOffResultDialog::showDialog(nullptr, "trace-9", true);
    // The button is part of the dialog from the start and is merely hidden, so it can be fetched
    // before the reply; what the case waits for is that it is shown.
    PushButton* force = buttonNamed(dialog, "Resubmit");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return force->isVisibleTo(dialog); }, kTipOffWaitMs));
    // Refused first: the button stays, the toast is an error.
    answer("submitRiskReport", gatewayRefusedWith("not allowed"));
    click(force);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toasts(dialog).isEmpty(); }, kTipOffWaitMs));
    EXPECT_EQ(toasts(dialog), QStringList{"error: The report failed. Try again later\u2028Server: not allowed"});
    EXPECT_TRUE(force->isVisibleTo(dialog));
    // The wait after the second try ends on the first toast it finds, so the refusal's toast has
    // to go.
    qDeleteAll(dialog->findChildren<Toast*>());
    // The reply is held back for 600 ms, so the second click falls while the first request is open
    // and must send nothing.
    const std::shared_ptr<GatewayCalls> forced = answer("submitRiskReport", gatewayBody(Json::objectValue), 600);
    click(force);
    click(force);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toasts(dialog).isEmpty(); }, kTipOffWaitMs));
    EXPECT_EQ(toasts(dialog), QStringList{"success: Reported. Wait for the review"});
    EXPECT_EQ(forced->count(), 1u);
    EXPECT_EQ(forced->last()["traceId"].asString(), "trace-9");
    // The value 1 sets a forced report apart from the 0 an ordinary one sends. It goes with the
    // old trace id, so it belongs to the same report.
    EXPECT_EQ(forced->last()["businessType"].asInt(), 1);
    // After a refusal the button stayed for another try; once the report is filed it goes.
    EXPECT_FALSE(force->isVisibleTo(dialog));
}

TEST_F(TipOffDialogsTest, FailedQueriesWarn)
{
    // A query that fails gives a warning, while a report that fails gives an error. The server's
    // word "down" is not shown in either window.
    answer("queryRiskReportDetail", gatewayRefusedWith("down"));
    QPointer<TipOffResultDialog> result = TipOffResultDialog::showDialog(nullptr, "trace-9", true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toasts(result).isEmpty(); }, kTipOffWaitMs));
    EXPECT_EQ(toasts(result), QStringList{"warning: The report result could not be loaded. Try again later"});
    // With no result to show, no icon may suggest one.
    EXPECT_TRUE(shownIcon(result).isEmpty());

    answer("queryRiskReportList", gatewayRefusedWith("down"));
    QPointer<TipOffManageDialog> list = TipOffManageDialog::showDialog(nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toasts(list).isEmpty(); }, kTipOffWaitMs));
    EXPECT_EQ(toasts(list), QStringList{"warning: The reports could not be loaded. Try again later"});
    // The list also says so in its own label, so an empty table is not taken for having no
    // reports.
    EXPECT_EQ(labelNamed(list, "TipOffTipsMsg"), "The reports could not be loaded. Close this window and try again later");
}

// Six reports, some of them incomplete, must give six rows in the server's order: a bad one may
// not end the list or move the others up.
TEST_F(TipOffDialogsTest, TheRecordListShowsOnePageOfReportsWithTheirStatus)
{
    Json::Value data(Json::arrayValue);
    data.append(report("t-1", {detailEntry(1, "JA")}));
    data.append(Json::Value(Json::objectValue)); // no list: a row left empty
    // A code that is not in the table of names leaves the type empty; the status is still shown.
    data.append(report("t-3", {detailEntry(2, "NOSUCH")}));
    data.append(report("t-4", {detailEntry(3, "RM")}));
    data.append(report("t-5", {detailEntry(4, "GDA")}));
    // An entry list that is there but empty still fills its row, with status "Report result" and
    // the time 0, unlike the second row, which gets no cells at all.
    data.append(report("t-6", {}));
    Json::Value page(Json::objectValue);
    page["data"] = data;
    const std::shared_ptr<GatewayCalls> queries = answer("queryRiskReportList", gatewayBody(page));
    QPointer<TipOffManageDialog> list = TipOffManageDialog::showDialog(nullptr);
    // Asked for again while open, the list must not query a second time; the count of 1 below
    // shows that.
    TipOffManageDialog::showDialog(nullptr);
    auto* model = qobject_cast<QStandardItemModel*>(list->findChild<TableView*>()->model());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return model->rowCount() == 6; }, kTipOffWaitMs));
    EXPECT_EQ(queries->count(), 1u);
    EXPECT_EQ(queries->last()["pageSize"].asInt(), 100);
    EXPECT_EQ(labelNamed(list, "ManageCountNumZaved"), "6");
    const auto cell = [model](int row, int column) {
        QStandardItem* item = model->item(row, column);
        return item ? item->text() : QString("<none>");
    };
    EXPECT_EQ(cell(0, 0), "bad-buyer");
    EXPECT_EQ(cell(0, 1), TipOffResultDialog::businessNames().value("JA"));
    EXPECT_EQ(cell(0, 3), "Reported");
    EXPECT_EQ(cell(1, 0), "<none>");
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(2, 3), "Report rejected");
    EXPECT_EQ(cell(3, 3), "Under review");
    EXPECT_EQ(cell(4, 3), "Report failed");
    EXPECT_EQ(cell(5, 3), "Report result");
    EXPECT_EQ(cell(5, 2), TextUtils::timestampToString(0, "yyyy-MM-dd hh:mm:ss"));
    // The last column carries the trace id that a click on the row needs. It is read both by the
    // named role and by the bare number 356, so changing the constant alone fails here.
    EXPECT_EQ(model->item(3, 4)->data(TipOffManageDialog::kTraceIdRole).toString(), "t-4");
    EXPECT_EQ(model->item(3, 4)->data(356).toString(), "t-4");
}

TEST_F(TipOffDialogsTest, UnreadableListsLeaveTheTableEmpty)
{
    struct Case
    {
        const char* name;
        Json::Value body;
        bool tableShown;
    };
    // Here "data" is a word where a list is expected; the other case has no "data" at all. Both
    // count as an empty list and not as a failed query.
    Json::Value notArray(Json::objectValue);
    notArray["data"] = "three";
    const std::vector<Case> cases = {
        {"data not an array", gatewayBody(notArray), true},
        {"no data", gatewayBody(Json::Value(Json::objectValue)), true},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<GatewayCalls> queries = answer("queryRiskReportList", c.body);
        QPointer<TipOffManageDialog> list = TipOffManageDialog::showDialog(nullptr);
        auto* table = list->findChild<TableView*>();
        // The table becoming visible is the sign that the reply was handled; a row count of 0
        // alone would also be true before it came.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return table->isVisibleTo(list); }, kTipOffWaitMs)) << c.name;
        EXPECT_EQ(table->model()->rowCount(), 0) << c.name;
        EXPECT_EQ(labelNamed(list, "ManageCountNumZaved"), "0") << c.name;
        TipOffManageDialog::closeDialog();
        // The list must be destroyed before the next pass, or showDialog() would find the old one
        // and send no query.
        ASSERT_TRUE(gone(list.data())) << c.name;
    }
}

TEST_F(TipOffDialogsTest, ARowOpensItsResultAndTheListAndTheNewResultOutliveTheOldOne)
{
    // Stands in for the window that owns the dialogs. It lives on the stack for the whole case, so
    // it goes after the steps that use it.
    QWidget chatHead;
    chatHead.resize(800, 600);
    chatHead.show();
    answer("queryRiskReportDetail", detailAnswer({detailEntry(1, "JA")}, "first"));
    QPointer<TipOffResultDialog> first = TipOffResultDialog::showDialog(&chatHead, "first", true);
    Json::Value data(Json::arrayValue);
    data.append(report("t-1", {detailEntry(1, "JA")}));
    data.append(report("t-2", {detailEntry(2, "RM")}));
    Json::Value page(Json::objectValue);
    page["data"] = data;
    answer("queryRiskReportList", gatewayBody(page));
    // As the chat head answers the result's record-list button.
    QObject::connect(first.data(), &TipOffResultDialog::SigTipOffManageFromResult,
                     [&first] { TipOffManageDialog::showDialog(first); });
    // The click emits the signal connected above, and the list is opened on the spot with the
    // first result as its parent, which is why instance() finds it on the next line.
    click(buttonNamed(first, "Reports"));
    QPointer<TipOffManageDialog> list = TipOffManageDialog::instance();
    ASSERT_TRUE(list);
    auto* table = list->findChild<TableView*>();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return table->model()->rowCount() == 2; }, kTipOffWaitMs));
    // Set before the row is clicked, because the click opens a result that asks at once. Its own
    // record keeps the first result's query out of the count.
    const std::shared_ptr<GatewayCalls> details = answer("queryRiskReportDetail", detailAnswer({detailEntry(2, "RM")}, "t-2"));
    // Paints the rows now instead of at the next turn of the event loop, so the row is drawn
    // before it is clicked.
    table->viewport()->repaint();
    // Index 1 is the second report, so the new result has to ask for "t-2".
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(1, 0)).center());
    // The first result goes although the list was opened on top of it; the list and the second
    // result must not go down with it.
    ASSERT_TRUE(gone(first.data()));
    QPointer<TipOffResultDialog> second = TipOffResultDialog::instance();
    ASSERT_TRUE(second);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return details->count() == 1; }, kTipOffWaitMs));
    EXPECT_EQ(details->last()["traceId"].asString(), "t-2");
    // Gives any late deletion time to run, so that both pointers below are tested after the first
    // result is fully cleared away.
    testsupport::pumpFor(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list);
    EXPECT_TRUE(second);
    // Opened from the list: without the record-list buttons.
    EXPECT_FALSE(buttonNamed(second, "Reports")->isVisibleTo(second));

    // A new report form closes both.
    answer("queryRiskReportInfo", businessList(1));
    TipOffDialog::showDialog(&chatHead, true, "bad-buyer", "im.customer", QString(), QString(), "sid-8");
    EXPECT_TRUE(gone(list.data()));
    EXPECT_TRUE(gone(second.data()));
    TipOffDialog::closeDialog();
}

// Joins the language and scale parameters to the helpers of the fixture above. The texts given
// here stay the same in each language, so the language check must not take them for untranslated
// words.
class TipOffGoldenTest : public testsupport::InEachLanguage, public TipOffDialogsTest
{
    // What a check of the language leaves out: the report's customer, messages and the server's texts.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Reports are checked by the platform"), QStringLiteral("Bad Buyer"), QStringLiteral("bad-buyer"),
        QStringLiteral("spam number"), QStringLiteral("what counts as"), QStringLiteral("trace-9"),
        QStringLiteral("The messages show no rule broken")}};
};

// Each picture is made by a function that builds the dialog and waits for its data before handing
// it over, so that no half-filled window is compared. The dialogs are constructed directly and not
// through showDialog(), which leaves the single open instance out of it.
TEST_P(TipOffGoldenTest, TheFormTheRefusedResultAndTheListLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    answer("queryRiskReportInfo", businessList(6));
    // The scale is part of the picture's name: at 96 the form is compared with "tipoff_form_96".
    const testsupport::GoldenResult form = testsupport::matchesGolden(
        kTipOffGoldens, QString("tipoff_form_%1").arg(dpi), dpi, "geekblue", [this]() -> QWidget* {
            auto* dialog = new TipOffDialog(nullptr, false, "bad-buyer", "im.customer", QString(), "Bad Buyer", "sid");
            testsupport::pumpUntil([&] { return typeButtons(dialog).size() == 6; }, kTipOffWaitMs);
            chooseMessages(dialog, 2);
            typeButtons(dialog)[1]->click();
            return dialog;
        });
    // Checked without stopping the case, so a form that differs does not keep the other two
    // pictures from being compared.
    EXPECT_TRUE(form.matched) << form.message;

    answer("queryRiskReportDetail", detailAnswer({detailEntry(2, "JA", "The messages show no rule broken")}));
    const testsupport::GoldenResult refused = testsupport::matchesGolden(
        kTipOffGoldens, QString("tipoff_result_refused_%1").arg(dpi), dpi, "geekblue", [this]() -> QWidget* {
            auto* dialog = new TipOffResultDialog(nullptr, "trace-9", true);
            testsupport::pumpUntil([&] { return !shownIcon(dialog).isEmpty(); }, kTipOffWaitMs);
            return dialog;
        });
    EXPECT_TRUE(refused.matched) << refused.message;

    Json::Value data(Json::arrayValue);
    data.append(report("t-1", {detailEntry(1, "JA")}));
    data.append(report("t-2", {detailEntry(2, "RM")}));
    data.append(report("t-3", {detailEntry(3, "GDA")}));
    Json::Value page(Json::objectValue);
    page["data"] = data;
    answer("queryRiskReportList", gatewayBody(page));
    const testsupport::GoldenResult list = testsupport::matchesGolden(
        kTipOffGoldens, QString("tipoff_list_%1").arg(dpi), dpi, "geekblue", []() -> QWidget* {
            auto* dialog = new TipOffManageDialog(nullptr);
            // Three rows in the model are the sign that the reply has been laid out in the table.
            auto* model = dialog->findChild<TableView*>()->model();
            testsupport::pumpUntil([&] { return model->rowCount() == 3; }, kTipOffWaitMs);
            return dialog;
        });
    EXPECT_TRUE(list.matched) << list.message;
}

// The case above runs only for the parameters listed here, once for each, and the last argument
// makes the readable part of its name.
INSTANTIATE_TEST_SUITE_P(Dpi, TipOffGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace tipoffdialogstest
