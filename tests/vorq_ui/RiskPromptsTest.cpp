#include "WorkbenchTest.h"

#include "common/GoldenMutations.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/KeyboardSweep.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/risk/ExamDialog.h"
#include "vorq_ui/risk/PopupDialog.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui_base/DpiTool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <json/value.h>

#include <memory>

using namespace vorq;

namespace {

const char kPromptGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// The option buttons of the question shown (the options of the one before go later).
QList<QAbstractButton*> optionsOf(QWidget* dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* options = dialog->findChild<QWidget*>("TestWidget");
    return options ? options->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
}

// Clicks the option's indicator, as the agent does.
void clickOption(QAbstractButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(4, option->height() / 2));
}

QPushButton* buttonOf(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Clicks the named button; a missing one fails the test.
void press(QWidget* dialog, const QString& text)
{
    QPushButton* button = buttonOf(dialog, text);
    EXPECT_TRUE(button) << text.toStdString();
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

bool shown(QWidget* dialog, const QString& text)
{
    QPushButton* button = buttonOf(dialog, text);
    return button && button->isVisible();
}

// The label that carries the rule text or a hint's text (the one that takes links).
QLabel* linkLabel(QWidget* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText)
            return label;
    }
    return nullptr;
}

// The anchors of a rich text, in order.
QStringList anchorsOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (it.fragment().charFormat().isAnchor() && !href.isEmpty())
                anchors << href;
        }
    }
    return anchors;
}

QString plainOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Drives the modal dialogs that a blocking call opens: each step gets the active modal
// window, once per window, in the order they appear. Lives on the heap: its timer may
// fire after the test's wait.
struct ModalDriver
{
    std::function<void(QWidget*)> step;
    QList<QPointer<QWidget>> seen;
    QTimer timer;

    static std::shared_ptr<ModalDriver> start(std::function<void(QWidget*)> step)
    {
        auto driver = std::make_shared<ModalDriver>();
        driver->step = std::move(step);
        std::weak_ptr<ModalDriver> weak = driver;
        QObject::connect(&driver->timer, &QTimer::timeout, [weak] {
            auto self = weak.lock();
            QWidget* modal = QApplication::activeModalWidget();
            if (!self || !modal || !modal->isVisible())
                return;
            for (const QPointer<QWidget>& known : self->seen) {
                if (known == modal)
                    return;
            }
            self->seen.append(modal);
            // Out of this timer's slot: a step that runs a nested modal loop must not
            // keep the timer from firing in it.
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0, modal, [weak, target] {
                if (auto again = weak.lock(); again && target)
                    again->step(target);
            });
        });
        driver->timer.start(20);
        return driver;
    }
};

} // namespace

class RiskPromptsTest : public WorkbenchTest
{
};

// Each builder refuses a prompt without the parts it cannot do without.
TEST_F(RiskPromptsTest, BuildersMakeNothingWithoutTheirParts)
{
    struct Case
    {
        const char* msgID;
        const char* content;
        const char* ruleText;
        bool inspection;
        bool negative;
    };
    const Case cases[] = {
        {"m1", "hello", "rule", true, true},
        {"m1", "hello", "", false, true},
        {"", "hello", "rule", false, false},
        {"m1", "", "rule", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.msgID) + "/" + c.content + "/" + c.ruleText);
        std::unique_ptr<PopupDialog> inspection(PopupDialog::createInspectionDialog(
            c.msgID, c.content, "tip", c.ruleText, "", "", "s1", "customer", nullptr));
        EXPECT_EQ(inspection != nullptr, c.inspection);
        std::unique_ptr<PopupDialog> negative(
            PopupDialog::createNegativeServiceDialog(c.msgID, c.content, "tip", "text", "", "", nullptr));
        EXPECT_EQ(negative != nullptr, c.negative);
    }
    // Without content the risk prompt returns at once, having shown nothing.
    auto driver = ModalDriver::start([](QWidget* modal) { modal->close(); });
    PopupDialog::showRiskDialog("tip", "", "https://rules.example/", "", "s1", -17, "customer", nullptr);
    testsupport::pumpFor(100);
    EXPECT_TRUE(driver->seen.isEmpty());
}

// The prompts stay on top as modal tool windows the window manager still handles, unless
// the switch asks to bypass it.
TEST_F(RiskPromptsTest, PromptsAreManagedToolWindowsUnlessSwitched)
{
    for (const bool bypass : {false, true}) {
        SCOPED_TRACE(bypass);
        if (bypass)
            qputenv("VORQ_PROMPT_BYPASS_WM", "1");
        PopupDialog prompt("Platform tips", 5, nullptr);
        ExamDialog exam(nullptr);
        for (QDialog* dialog : {static_cast<QDialog*>(&prompt), static_cast<QDialog*>(&exam)}) {
            const Qt::WindowFlags flags = dialog->windowFlags();
            EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
            EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_EQ(flags.testFlag(Qt::BypassWindowManagerHint), bypass);
            EXPECT_TRUE(dialog->isModal());
        }
    }
    qunsetenv("VORQ_PROMPT_BYPASS_WM");
}

// "Resend" and "Go back and edit" hand the message on as the main window connects them, and
// close the prompt.
TEST_F(RiskPromptsTest, BeforeSendButtonsReachTheSignalHub)
{
    QSignalSpy resend(SignalCenter::instance(), &SignalCenter::sigResend);
    QSignalSpy edit(SignalCenter::instance(), &SignalCenter::sigEdit);
    QSignalSpy negativeResend(SignalCenter::instance(), &SignalCenter::sigNegativeServiceResend);
    QSignalSpy negativeEdit(SignalCenter::instance(), &SignalCenter::sigNegativeServiceEdit);
    for (const bool negative : {false, true}) {
        for (const char* button : {"Resend", "Go back and edit"}) {
            SCOPED_TRACE(std::string(negative ? "negative " : "inspection ") + button);
            std::unique_ptr<PopupDialog> dialog(
                negative ? PopupDialog::createNegativeServiceDialog("m7", "the text", "tip", "text", "", "", nullptr)
                         : PopupDialog::createInspectionDialog("m7", "the text", "tip", "rule", "", "", "s1",
                                                               "customer", nullptr));
            ASSERT_TRUE(dialog);
            PopupDialog* raw = dialog.get();
            if (negative) {
                QObject::connect(raw, &PopupDialog::sigResend, SignalCenter::instance(),
                                 &SignalCenter::sigNegativeServiceResend);
                QObject::connect(raw, &PopupDialog::sigEdit, SignalCenter::instance(),
                                 [raw](QString content) {
                                     emit SignalCenter::instance()->sigNegativeServiceEdit("m7", content);
                                 });
            } else {
                QObject::connect(raw, &PopupDialog::sigResend, SignalCenter::instance(), &SignalCenter::sigResend);
                QObject::connect(raw, &PopupDialog::sigEdit, SignalCenter::instance(), &SignalCenter::sigEdit);
            }
            dialog->show();
            ASSERT_TRUE(shown(raw, "Resend"));
            ASSERT_TRUE(shown(raw, "Go back and edit"));
            EXPECT_FALSE(buttonOf(raw, "Start the exam"));
            press(raw, button);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
    ASSERT_EQ(resend.size(), 1);
    EXPECT_EQ(resend[0][0].toString(), "m7");
    ASSERT_EQ(edit.size(), 1);
    EXPECT_EQ(edit[0][0].toString(), "the text");
    ASSERT_EQ(negativeResend.size(), 1);
    EXPECT_EQ(negativeResend[0][0].toString(), "m7");
    ASSERT_EQ(negativeEdit.size(), 1);
    EXPECT_EQ(negativeEdit[0][1].toString(), "the text");
}

// An inspection that carries exam data still offers "Resend": its layout has no exam.
TEST_F(RiskPromptsTest, InspectionWithExamDataKeepsResend)
{
    std::unique_ptr<PopupDialog> dialog(PopupDialog::createInspectionDialog(
        "m1", "hello", "tip", "rule", "", R"([{"type":"single"}])", "s1", "customer", nullptr));
    ASSERT_TRUE(dialog);
    dialog->show();
    EXPECT_TRUE(shown(dialog.get(), "Resend"));
    EXPECT_FALSE(buttonOf(dialog.get(), "Start the exam"));
}

// The negative-service prompt falls back to its default texts and has no link.
TEST_F(RiskPromptsTest, NegativeServiceShowsTheDefaultsWithoutALink)
{
    std::unique_ptr<PopupDialog> dialog(
        PopupDialog::createNegativeServiceDialog("m1", "hello", "Default tip", "Default text", "", "", nullptr));
    ASSERT_TRUE(dialog);
    dialog->show();
    QLabel* content = linkLabel(dialog.get());
    ASSERT_TRUE(content);
    EXPECT_EQ(plainOf(content->text()), "Default text");
    EXPECT_TRUE(anchorsOf(content->text()).isEmpty());
    bool tipShown = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        tipShown = tipShown || (label->text() == "Default tip" && label->isVisible());
    EXPECT_TRUE(tipShown);
}

// Markup in a long rule text shows as text, cut at 300 characters; the one link is the
// rule address, which opens in the browser, and nothing else opens.
TEST_F(RiskPromptsTest, RuleTextIsPlainCutAndOnlyItsWebLinkOpens)
{
    const QString markup = "<a href='file:///etc/passwd'>open</a><b>";
    const QString rule = markup + QString(50000 - markup.size(), QChar('x'));
    const QString url = "https://rules.example/r?a=1&b=\"2\"";
    std::unique_ptr<PopupDialog> dialog(
        PopupDialog::createInspectionDialog("m1", "hello", "tip", rule, url, "", "s1", "customer", nullptr));
    ASSERT_TRUE(dialog);
    dialog->show();
    QLabel* content = linkLabel(dialog.get());
    ASSERT_TRUE(content);
    EXPECT_EQ(plainOf(content->text()), rule.left(300) + " Rule details");
    const QStringList anchors = anchorsOf(content->text());
    ASSERT_EQ(anchors, QStringList{url});

    UrlCatcher catcher({"https", "file"});
    emit content->linkActivated(anchors[0]);
    emit content->linkActivated("file:///etc/passwd");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl(url));
}

// Without an exam the risk prompt counts down from five on a disabled button, then takes
// the click that closes it.
TEST_F(RiskPromptsTest, RiskPromptCountsDownThenCloses)
{
    struct Seen
    {
        QStringList texts;
        bool enabledWhileCounting = false;
        bool clicked = false;
    };
    auto seen = std::make_shared<Seen>();
    auto driver = ModalDriver::start([seen](QWidget* modal) {
        QPushButton* button = nullptr;
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            if (b->isVisible() && b->text().startsWith("Got it"))
                button = b;
        }
        if (!button) {
            modal->close();
            return;
        }
        // Every text the button paints, as the agent sees it.
        struct Watch : QObject
        {
            std::shared_ptr<Seen> seen;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                auto* b = static_cast<QPushButton*>(watched);
                if (event->type() == QEvent::Paint && (seen->texts.isEmpty() || seen->texts.last() != b->text())) {
                    seen->texts << b->text();
                    if (b->text() != "Got it" && b->isEnabled())
                        seen->enabledWhileCounting = true;
                    if (b->text() == "Got it" && b->isEnabled() && !seen->clicked) {
                        seen->clicked = true;
                        QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
                    }
                }
                return false;
            }
        };
        auto* watch = new Watch;
        watch->setParent(button);
        watch->seen = seen;
        button->installEventFilter(watch);
        button->update();
    });
    PopupDialog::showRiskDialog("tip", "Mind the rules", "", "", "s1", -17, "customer", nullptr);
    EXPECT_EQ(seen->texts,
              (QStringList{"Got it (5 s)", "Got it (4 s)", "Got it (3 s)", "Got it (2 s)", "Got it (1 s)", "Got it"}));
    EXPECT_FALSE(seen->enabledWhileCounting);
    EXPECT_TRUE(seen->clicked);
}

// With exam data only "Start the exam" shows, usable at once; the exam follows when the
// data is JSON, and nothing follows when it is not.
TEST_F(RiskPromptsTest, RiskPromptWithExamDataStartsTheExam)
{
    struct Case
    {
        const char* examData;
        bool exam;
    };
    const Case cases[] = {
        {R"([{"type":"single","answerType":"text","question":"Q","options":[{"optionName":"A","optionValue":"a"}],"rightAnswer":[1]}])",
         true},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.examData);
        auto examSeen = std::make_shared<bool>(false);
        auto usable = std::make_shared<bool>(false);
        auto driver = ModalDriver::start([examSeen, usable](QWidget* modal) {
            if (qobject_cast<ExamDialog*>(modal)) {
                *examSeen = true;
                modal->close();
                return;
            }
            QPushButton* begin = buttonOf(modal, "Start the exam");
            *usable = begin && begin->isVisible() && begin->isEnabled() && !shown(modal, "Got it (5 s)") &&
                      !shown(modal, "OK (5 s)");
            if (begin)
                QTest::mouseClick(begin, Qt::LeftButton);
            else
                modal->close();
        });
        PopupDialog::showRiskDialog("tip", "Mind the rules", "", c.examData, "s1", 0, "customer", nullptr);
        EXPECT_TRUE(*usable);
        EXPECT_EQ(*examSeen, c.exam);
    }
}

namespace {

enum class Verdict
{
    Correct,
    Wrong,
    Closable // cannot be answered: no submit, "Close" offered
};

struct ExamCase
{
    const char* name;
    const char* question;
    std::vector<int> checked; // 0-based option buttons
    Verdict verdict;
};

std::string options(const char* names)
{
    std::string text = "[";
    for (const char* n = names; *n; ++n) {
        if (*n == ',')
            continue;
        std::string name;
        while (*n && *n != ',')
            name += *n++;
        if (text.size() > 1)
            text += ",";
        text += R"({"optionName":")" + name + R"(","optionValue":"value )" + name + "\"}";
        if (!*n)
            break;
    }
    return text + "]";
}

std::string question(const char* type, const char* names, const char* right, const char* answerType = "text")
{
    return std::string(R"({"type":")") + type + R"(","answerType":")" + answerType +
           R"(","question":"Which?","options":)" + options(names) + R"(,"rightAnswer":)" + right + "}";
}

} // namespace

class ExamDialogTest : public WorkbenchTest
{
};

// One question each: what the agent checks, and the verdict of "Submit".
TEST_F(ExamDialogTest, SubmitJudgesThePositionsChecked)
{
    const std::vector<ExamCase> cases = {
        {"single right", "", {1}, Verdict::Correct},
        {"single wrong", "", {0}, Verdict::Wrong},
        {"multi 1 and 3", "", {0, 2}, Verdict::Correct},
        {"multi only 1", "", {0}, Verdict::Wrong},
        {"multi all", "", {0, 1, 2}, Verdict::Wrong},
        {"numeric strings", "", {0, 2}, Verdict::Correct},
        {"A+BC is not AB+C", "", {2, 3}, Verdict::Wrong},
        {"A+BC itself", "", {0, 1}, Verdict::Correct},
        {"empty right answer", "", {}, Verdict::Correct},
        {"right answer not an array", "", {}, Verdict::Closable},
        {"two right positions in single choice", "", {}, Verdict::Closable},
        {"position out of range", "", {}, Verdict::Closable},
        {"unsupported answer type", "", {}, Verdict::Closable},
        {"position beyond the int range", "", {}, Verdict::Closable},
        {"position of ten digits", "", {}, Verdict::Closable},
        {"negative position beyond the int range", "", {}, Verdict::Closable},
    };
    const std::string questions[] = {
        question("single", "A,B,C", "[2]"),
        question("single", "A,B,C", "[2]"),
        question("multi", "A,B,C", "[1,3]"),
        question("multi", "A,B,C", "[1,3]"),
        question("multi", "A,B,C", "[1,3]"),
        question("multi", "A,B,C", R"(["1","3"])"),
        question("multi", "A,BC,AB,C", "[1,2]"),
        question("multi", "A,BC,AB,C", "[1,2]"),
        question("multi", "A,B", "[]"),
        question("single", "A,B", R"("1")"),
        question("single", "A,B,C", "[1,2]"),
        question("multi", "A,B", "[1,4]"),
        question("single", "A,B", "[1]", "image"),
        question("single", "A,B", "[4294967296]"),
        question("multi", "A,B", "[1,1e10]"),
        question("single", "A,B", "[-4294967297]"),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const ExamCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ExamDialog dialog;
        dialog.setData(testsupport::parsed("[" + questions[i] + "]"));
        dialog.show();
        const QList<QAbstractButton*> buttons = optionsOf(&dialog);
        if (c.verdict == Verdict::Closable) {
            EXPECT_FALSE(shown(&dialog, "Submit"));
            ASSERT_TRUE(shown(&dialog, "Close"));
            press(&dialog, "Close");
            EXPECT_FALSE(dialog.isVisible());
            continue;
        }
        for (int index : c.checked) {
            ASSERT_LT(index, buttons.size());
            clickOption(buttons[index]);
        }
        for (int b = 0; b < buttons.size(); ++b)
            ASSERT_EQ(buttons[b]->isChecked(), std::count(c.checked.begin(), c.checked.end(), b) == 1) << b;
        press(&dialog, "Submit");
        const bool correct = c.verdict == Verdict::Correct;
        bool verdictShown = false;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible() &&
                label->text() == (correct ? "Correct" : "Wrong answer. Try again"))
                verdictShown = true;
        }
        EXPECT_TRUE(verdictShown);
        EXPECT_EQ(shown(&dialog, "Submit"), !correct);
        EXPECT_EQ(shown(&dialog, "Close"), correct);
        EXPECT_EQ(dialog.windowTitle(), correct ? "Answered: 1/1" : "Answered: 0/1");
    }
}

// The options' indicators keep their design size at each density: 14 for a single choice's
// radio, 22 for a multiple choice's box.
TEST_F(ExamDialogTest, TheOptionIndicatorsAreScaledWithTheText)
{
    for (const int dpi : {96, 144}) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        const struct
        {
            const char* type;
            QStyle::PixelMetric metric;
            int design;
        } rows[] = {{"single", QStyle::PM_ExclusiveIndicatorWidth, 14}, {"multi", QStyle::PM_IndicatorWidth, 22}};
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.type) + " at " + std::to_string(dpi));
            ExamDialog dialog;
            dialog.setData(testsupport::parsed("[" + question(row.type, "A,B", "[1]") + "]"));
            dialog.show();
            const QList<QAbstractButton*> buttons = optionsOf(&dialog);
            ASSERT_EQ(buttons.size(), 2);
            EXPECT_EQ(buttons[0]->style()->pixelMetric(row.metric, nullptr, buttons[0]),
                      DpiTool::scaleDefault(row.design));
        }
    }
    testsupport::useDpiAndSkin(96, "geekblue");
}

// Questions come in turn; wrong tries count the right answer once, and five wrong tries
// at one question offer "Close".
TEST_F(ExamDialogTest, QuestionsInTurnAndACloseOfferAfterFiveWrongTries)
{
    ExamDialog dialog;
    dialog.setData(testsupport::parsed("[" + question("single", "A,B", "[1]") + "," + question("multi", "A,B", "[2]") + "]"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Answered: 0/2");
    auto optionButton = [&dialog](int index) { return optionsOf(&dialog).value(index); };
    QLabel* questionLabel = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("1. "))
            questionLabel = label;
    }
    ASSERT_TRUE(questionLabel);
    EXPECT_EQ(questionLabel->text(), "1. (Single choice) Which?");
    ASSERT_TRUE(qobject_cast<QRadioButton*>(optionButton(0)));
    clickOption(optionButton(0));
    press(&dialog, "Submit");
    EXPECT_EQ(dialog.windowTitle(), "Answered: 1/2");
    ASSERT_TRUE(shown(&dialog, "Next"));
    EXPECT_FALSE(shown(&dialog, "Close"));
    press(&dialog, "Next");
    EXPECT_EQ(questionLabel->text(), "2. (Multiple choice) Which?");
    ASSERT_TRUE(qobject_cast<QCheckBox*>(optionButton(0)));

    for (int attempt = 1; attempt <= 5; ++attempt) {
        EXPECT_FALSE(shown(&dialog, "Close")) << attempt;
        press(&dialog, "Submit");
    }
    EXPECT_TRUE(shown(&dialog, "Submit"));
    ASSERT_TRUE(shown(&dialog, "Close"));
    EXPECT_EQ(dialog.windowTitle(), "Answered: 1/2");
    clickOption(optionButton(1));
    press(&dialog, "Submit");
    EXPECT_EQ(dialog.windowTitle(), "Answered: 2/2");
    EXPECT_FALSE(shown(&dialog, "Next"));
    ASSERT_TRUE(shown(&dialog, "Close"));
    press(&dialog, "Close");
    EXPECT_FALSE(dialog.isVisible());
}

class TrainingExamTest : public WorkbenchTest
{
protected:
    static bool closedAndDeleted(const QPointer<WaiterTrainingExam>& watched)
    {
        return testsupport::pumpUntil([&watched] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return watched.isNull();
        }, 10000);
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<WaiterTrainingExam*>(widget))
                delete widget;
        }
    }

    static WaiterTrainingExam* open()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<WaiterTrainingExam*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

// What the server's text gives: no dialog, or one with or without the start button.
TEST_F(TrainingExamTest, TheDataDecidesTheDialogAndItsStartButton)
{
    struct Case
    {
        const char* data;
        bool dialog;
        bool start;
    };
    const Case cases[] = {
        {"", false, false},
        {"not json", false, false},
        {"[1,2]", false, false},
        // Nothing to read: an empty body never interrupts the agent.
        {R"({"url":"https://exam.example/start"})", false, false},
        {R"({"url":"https://exam.example/start","hint":"not an array"})", false, false},
        {R"({"url":"https://exam.example/start","hint":["take the exam",{"title":"","content":""}]})", false, false},
        {R"({"hint":[{"operationList":[{"name":"no url"}]}]})", false, false},
        {R"({"url":"https://exam.example/start","hint":[{"title":"T","content":"C"}]})", true, true},
        {R"({"hint":[{"title":"T","content":"C"}]})", true, false},
        {R"({"hint":["take the exam",{"operationList":[{"url":"https://course.example/1"}]}]})", true, false},
        {R"j({"url":"javascript:alert(1)","hint":[{"title":"T","content":"C"}]})j", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        WaiterTrainingExam::showExam(QByteArray(c.data), nullptr);
        WaiterTrainingExam* dialog = open();
        ASSERT_EQ(dialog != nullptr, c.dialog);
        if (!dialog)
            continue;
        EXPECT_TRUE(shown(dialog, "Take it later"));
        EXPECT_EQ(shown(dialog, "Understood: start the exam"), c.start);
        QPointer<WaiterTrainingExam> watched(dialog);
        press(dialog, "Take it later");
        EXPECT_TRUE(closedAndDeleted(watched));
    }
}

// Hint texts keep their text styles, everything else of their markup shows as written,
// with the course links after them; a link opens only as a web address; the start button
// opens the exam and closes the dialog; many hints grow it up to a bound.
TEST_F(TrainingExamTest, HintsLinksAndTheStart)
{
    Json::Value data;
    data["url"] = "https://exam.example/start?x=1";
    Json::Value hint;
    hint["title"] = "";
    hint["content"] = "<b>Read</b> the <img src=\"/dev/zero\" width=9 height=9>rules";
    Json::Value course;
    course["name"] = "";
    course["url"] = "https://course.example/1";
    Json::Value bad;
    bad["name"] = "script";
    bad["url"] = "javascript:alert(1)";
    Json::Value none;
    none["name"] = "no url";
    hint["operationList"].append(course);
    hint["operationList"].append(bad);
    hint["operationList"].append(none);
    data["hint"].append(hint);
    WaiterTrainingExam::showExam(QByteArray::fromStdString(JSONUtils::stringFromJSON(data)), nullptr);
    WaiterTrainingExam* dialog = open();
    ASSERT_TRUE(dialog);
    QLabel* text = linkLabel(dialog);
    ASSERT_TRUE(text);
    EXPECT_EQ(plainOf(text->text()), "Read the <img src=\"/dev/zero\" width=9 height=9>rules Training course script");
    EXPECT_TRUE(text->text().startsWith("<b>Read</b>")) << text->text().toStdString();
    const QStringList anchors = anchorsOf(text->text());
    ASSERT_EQ(anchors, (QStringList{"https://course.example/1", "javascript:alert(1)"}));

    UrlCatcher catcher({"https", "javascript"});
    for (const QString& anchor : anchors)
        emit text->linkActivated(anchor);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl("https://course.example/1"));
    QPointer<WaiterTrainingExam> watched(dialog);
    press(dialog, "Understood: start the exam");
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[1], QUrl("https://exam.example/start?x=1"));
    EXPECT_TRUE(closedAndDeleted(watched));

    Json::Value many;
    for (int i = 0; i < 12; ++i) {
        Json::Value h;
        h["title"] = "Hint " + std::to_string(i);
        h["content"] = std::string(300, 'w');
        many["hint"].append(h);
    }
    WaiterTrainingExam grown(many, nullptr);
    EXPECT_GT(grown.height(), DpiTool::scaleDefault(370));
    for (int i = 0; i < 100; ++i)
        many["hint"].append(many["hint"][0]);
    WaiterTrainingExam bounded(many, nullptr);
    EXPECT_EQ(bounded.height(), DpiTool::scaleDefault(600));
    WaiterTrainingExam base(testsupport::parsed("{}"), nullptr);
    EXPECT_EQ(base.height(), DpiTool::scaleDefault(370));
    const int ownLabels = base.findChildren<QLabel*>().size();
    EXPECT_EQ(grown.findChildren<QLabel*>().size() - ownLabels, 2 * 12);
    EXPECT_EQ(bounded.findChildren<QLabel*>().size() - ownLabels, 2 * 50) << "a title and a text for each of the first 50";
}

// By the keys alone: the keyboard starts on the later button, Tab reaches the start and
// the hints' course links, each stop marked as the keyboard lands on it, and Escape puts
// the exam off.
TEST_F(TrainingExamTest, TheButtonsAndTheHintsAreReachedByKeysWithTheirMarksAndEscapePutsItOff)
{
    Json::Value data;
    data["url"] = "https://exam.example/start";
    for (int i = 1; i <= 3; ++i) {
        Json::Value hint;
        hint["title"] = "Hint " + std::to_string(i);
        hint["content"] = "Read the rules of part " + std::to_string(i);
        Json::Value course;
        course["name"] = "Course " + std::to_string(i);
        course["url"] = "https://course.example/" + std::to_string(i);
        hint["operationList"].append(course);
        data["hint"].append(hint);
    }
    WaiterTrainingExam::showExam(QByteArray::fromStdString(JSONUtils::stringFromJSON(data)), nullptr);
    QPointer<WaiterTrainingExam> dialog = open();
    ASSERT_TRUE(dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* later = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    ASSERT_TRUE(later) << "the keyboard is on no button";
    EXPECT_EQ(later->text().toStdString(), "Take it later");
    const QStringList faults = testsupport::keyboardFaults(dialog, QStringLiteral("training_exam"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    ASSERT_TRUE(dialog);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(closedAndDeleted(dialog));
}

class RiskPromptsGoldenTest : public testsupport::InEachLanguage, public WorkbenchTest
{
    // What a check of the language leaves out: the prompt's and the question's texts the server sends.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("This customer was reported for a risky order"), QStringLiteral("Do not promise refunds"),
        QStringLiteral("value A"), QStringLiteral("value B"), QStringLiteral("value C")}};
};

// A multiple-choice question answered wrongly, as the exam shows it after Submit.
QWidget* answeredWrongly()
{
    auto* dialog = new ExamDialog(nullptr);
    dialog->setFixedSize(DpiTool::scaleDefault(QSize(650, 410)));
    dialog->setData(testsupport::parsed("[" + question("multi", "A,B,C", "[1,3]") + "]"));
    dialog->move(0, 0);
    dialog->show();
    clickOption(optionsOf(dialog).value(0));
    press(dialog, QCoreApplication::translate("vorq::ExamDialog", "Submit"));
    return dialog;
}

// The counting prompt and a multiple-choice question with a wrong answer, at each DPI.
TEST_P(RiskPromptsGoldenTest, TheCountdownPromptAndAQuestionLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    const QString prompt = QString("risk_countdown_%1").arg(dpi);
    testsupport::GoldenResult result = testsupport::matchesGolden(kPromptGoldens, prompt, dpi, "geekblue", []() -> QWidget* {
        // The program's own texts, in its language.
        auto* dialog = new PopupDialog(QCoreApplication::translate("QObject", "Platform Tips"), 5, nullptr);
        dialog->setFixedSize(DpiTool::scaleDefault(QSize(450, 310)));
        dialog->setIconPath(":/svg/dialog/tip_warn.svg");
        dialog->setTipText("This customer was reported for a risky order");
        dialog->setContent("Do not promise refunds outside the platform's rules.", "https://rules.example/",
                           QCoreApplication::translate("vorq::PopupDialog", "Rule Details"));
        dialog->setButtonText(QCoreApplication::translate("vorq::PopupDialog", "I Got It"));
        dialog->move(0, 0);
        return dialog;
    });
    EXPECT_TRUE(result.matched) << prompt.toStdString() << ": " << result.message;

    const QString exam = QString("risk_exam_question_%1").arg(dpi);
    result = testsupport::matchesGolden(kPromptGoldens, exam, dpi, "geekblue", answeredWrongly);
    EXPECT_TRUE(result.matched) << exam.toStdString() << ": " << result.message;
}

TEST_P(RiskPromptsGoldenTest, TheExamsGoldenFailsEachChangeAnAgentWouldSee)
{
    const int dpi = GetParam().dpi;
    testsupport::expectEveryMutationFails(kPromptGoldens, QString("risk_exam_question_%1").arg(dpi), dpi, "geekblue",
                                          answeredWrongly);
}

INSTANTIATE_TEST_SUITE_P(Dpi, RiskPromptsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);
