/*
 * Drives the to-do card of the chat page through its two modes: a pending task to handle, and a
 * suggested draft that counts down to its creation or its removal. Tasks are built by helpers and
 * handed to refreshTodo, the buttons are clicked as an agent would, and scripted gateway answers
 * show what was sent and how the card reacts to success and refusal. The countdown's pace is a
 * setting shared by the whole process, so the fixture saves and restores it. Further cases cover
 * the usage events, a switch of language on a shown card and the golden pictures.
 */
#include "GatewayCalls.h"
#include "Clicks.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Languages.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/chat/ReceptionChatTodoWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatUserWidget.h"
#include "vorq_ui_base/BubbleNumWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace chatcardstest {

// An upper limit for the waits, not a delay: a wait ends as soon as its condition holds.
const int kWaitMs = 20000;
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

class ChatCardsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
        // Saved before a case can call fastCountdown(), so that TearDown can put the normal pace
        // back for the tests that follow.
        m_timings = UiTimings::current();
    }
    void TearDown() override
    {
        UiTimings::set(m_timings);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                delete widget;
        }
    }
    // A task that refreshTodo accepts as pending. The id is also part of the customer's name, so
    // 501 belongs to "card-buyer-501" and two tasks never share a customer by accident.
    static QTodoTask pendingTask(u64 id, const QString& remark = QString())
    {
        QTodoTask task;
        task.todoID = id;
        task.todoType = QStringLiteral("Return visit");
        task.todoTypeCode = QStringLiteral("T11");
        task.venderId = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
        task.cApp = QStringLiteral("bsc.customer");
        task.cPin = QStringLiteral("card-buyer-%1").arg(id);
        task.todoItemStatus = QStringLiteral("PENDING_PROCESS");
        // The value is in milliseconds and is midnight UTC, so the shop's clock is eight hours
        // ahead. The card's text is compared with that local time.
        task.deadlineTime = 1767225600000ULL; // 2026-01-01 08:00:00 in the shop's time zone
        task.remark = remark;
        return task;
    }
    // A task that does not exist on the server yet: id 0, no status, createdStatus 1. The
    // countdown is in seconds. When it ends, autoCreate decides whether the draft is sent to the
    // server or dropped.
    static QTodoTask draftTask(int countdown, bool autoCreate)
    {
        QTodoTask task = pendingTask(0, QStringLiteral("call back after the delivery"));
        task.todoID = 0;
        task.todoItemStatus.clear();
        task.createdStatus = 1;
        task.createTip = QStringLiteral("The assistant suggests a to-do");
        task.countdown = countdown;
        task.isAutoCreate = autoCreate;
        return task;
    }
    // isVisibleTo() leaves out buttons hidden inside the card, so a text such as "Cancel" finds
    // the button of the mode now shown. It also works while the card's own window is not on
    // screen. Returns null when nothing fits.
    static QPushButton* buttonWithText(QWidget* root, const QString& text)
    {
        for (QPushButton* button : root->findChildren<QPushButton*>())
            if (button->text() == text && button->isVisibleTo(root))
                return button;
        return nullptr;
    }
    // The call itself succeeds with code "0", and the non-zero subCode makes it a refusal. An
    // empty message leads to a toast without the server's line.
    static Json::Value refusal(const std::string& message)
    {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "7";
        answer["msg"] = message;
        return answer;
    }
    // A countdown second lasts 40 ms from here on, so a draft of 2 seconds ends after about 80 ms.
    // Call it before the card gets its draft.
    static void fastCountdown()
    {
        UiTimings timings = UiTimings::current();
        timings.countdownSecond = 40;
        UiTimings::set(timings);
    }
    template <typename T>
    static T* child(QWidget* root, const char* name)
    {
        return root->findChild<T*>(QLatin1String(name));
    }

    UiTimings m_timings;
};

// --- The to-do card ----------------------------------------------------------------------------------

TEST_F(ChatCardsTest, TheTodoCardShowsEachKindOfTaskInItsModeAndHeight)
{
    struct Case
    {
        const char* name;
        QTodoTask task;
        int result;     // refreshTodo's answer
        int height;     // design pixels; 0 when hidden
        QString primary;
        bool fold;
        QString status; // "StatusLbl", empty when hidden
        QString state;  // "EndTimeLbl"'s style state
    };
    auto overdue = [](int status) {
        QTodoTask task = pendingTask(7);
        task.overdueStatus = status;
        return task;
    };
    // The status is compared with its case, so the same word in small letters is refused.
    QTodoTask lowerCase = pendingTask(8);
    lowerCase.todoItemStatus = QStringLiteral("pending_process");
    QTodoTask noType = pendingTask(9);
    noType.todoType.clear();
    // With createdStatus 2 neither the id of 0 nor the status "DONE" keeps the card from showing
    // as a task to handle.
    QTodoTask createdTwo = pendingTask(0);
    createdTwo.createdStatus = 2;
    createdTwo.todoItemStatus = QStringLiteral("DONE");
    const std::vector<Case> cases = {
        {"no task", QTodoTask(), -1, 0, "", false, "", ""},
        {"status in small letters", lowerCase, -1, 0, "", false, "", ""},
        {"no type", noType, -1, 0, "", false, "", ""},
        {"pending without remark", pendingTask(5), 0, 70, "Handle", true, "", "normal"},
        {"pending with remark", pendingTask(6, "bring the invoice"), 0, 80, "Handle", true, "", "normal"},
        {"about to be overdue", overdue(1), 1, 70, "Handle", true, "Due soon", "orange"},
        {"overdue", overdue(2), 2, 70, "Handle", true, "Overdue", "red"},
        {"overdue status 3", overdue(3), 3, 70, "Handle", true, "", "normal"},
        {"created status 2 skips the checks", createdTwo, 0, 70, "Handle", true, "", "normal"},
        {"draft with countdown", draftTask(30, false), 0, 98, "Create", false, "", "normal"},
    };
    for (const Case& c : cases) {
        // A new card for each row, so no fold state, height or countdown is carried over from the
        // row before.
        ReceptionChatTodoWidget card;
        card.resize(DpiTool::scaleDefault(480), card.height());
        card.show();
        EXPECT_EQ(card.refreshTodo(c.task), c.result) << c.name;
        EXPECT_EQ(card.isVisible(), c.height != 0) << c.name;
        // A hidden card has no layout worth comparing, so the remaining checks are left out.
        if (c.height == 0)
            continue;
        EXPECT_EQ(card.height(), DpiTool::scaleDefault(c.height)) << c.name;
        EXPECT_EQ(child<QPushButton>(&card, "borderBtn")->text(), c.primary) << c.name;
        EXPECT_EQ(child<QPushButton>(&card, "FoldBtn")->isVisible(), c.fold) << c.name;
        auto* status = child<QLabel>(&card, "StatusLbl");
        EXPECT_EQ(status->isVisible() ? status->text() : QString(), c.status) << c.name;
        EXPECT_EQ(child<QLabel>(&card, "EndTimeLbl")->property("state").toString(), c.state) << c.name;
        EXPECT_EQ(child<QLabel>(&card, "EndTimeLbl")->text(), "2026-01-01 08:00:00") << c.name;
        auto* countdown = card.findChild<CountdownLabel*>();
        EXPECT_EQ(countdown->isVisible(), c.primary == "Create") << c.name;
        if (c.primary == "Create") {
            EXPECT_EQ(countdown->text(), "30s") << c.name;
        }
    }
}

// The fold state belongs to the card and not to the task: a task folded by the agent leaves the
// next draft folded too, though a draft offers no button to unfold it.
TEST_F(ChatCardsTest, FoldingKeepsTheHeadAndADraftStaysFoldedWithoutItsFoldButton)
{
    ReceptionChatTodoWidget card;
    card.show();
    card.refreshTodo(pendingTask(11, "with a remark"));
    auto* fold = child<QPushButton>(&card, "FoldBtn");
    EXPECT_EQ(fold->text(), "Collapse");
    uitest::click(fold);
    EXPECT_EQ(card.height(), DpiTool::scaleDefault(42));
    EXPECT_EQ(fold->text(), "Expand");
    EXPECT_EQ(fold->property("state").toString(), "down");
    EXPECT_FALSE(child<QPushButton>(&card, "borderBtn")->isVisible());
    card.refreshTodo(draftTask(0, false));
    // The folded draft is 60 design pixels high: the head of 42 and 18 more than a folded task
    // has. Unfolded, the table above gives 98.
    EXPECT_EQ(card.height(), DpiTool::scaleDefault(42 + 18));
    EXPECT_FALSE(fold->isVisible());
    // A draft of countdown 0 shows no countdown and never ends by itself.
    EXPECT_FALSE(card.findChild<CountdownLabel*>()->isVisible());
    card.clearTodo();
    EXPECT_FALSE(card.isVisible());
    EXPECT_FALSE(card.isExpanded());
}

// A card shown across a switch of the language speaks the new one, a task's and a draft's.
TEST_F(ChatCardsTest, TheTodoCardFollowsASwitchOfTheLanguage)
{
    QTodoTask overdue = pendingTask(12, "bring the invoice");
    overdue.overdueStatus = 2;
    for (const QTodoTask& task : {overdue, draftTask(30, false)}) {
        SCOPED_TRACE(task.createdStatus);
        // The task's own texts come from the shop.
        const QStringList given{task.todoType, task.remark, task.createTip};
        ReceptionChatTodoWidget card;
        card.resize(DpiTool::scaleDefault(480), card.height());
        {
            // The other language holds just for this block. When it ends the card is still shown,
            // so what is checked afterwards are texts changed on a living card and not those of a
            // new one.
            testsupport::InChinese chinese;
            card.show();
            card.refreshTodo(task);
            EXPECT_TRUE(testsupport::untranslatedTexts(&card, given).isEmpty())
                << testsupport::untranslatedTexts(&card, given).join(QLatin1Char('|')).toStdString();
        }
        const QStringList wrong = testsupport::languageFaults(&card, given);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    }
}

// The draft may go only after the server accepted it. A refusal must leave it in place with its
// reason shown, and must not start a second attempt by itself.
TEST_F(ChatCardsTest, AnAutomaticCreationDropsTheDraftOnlyOnceTheServerTookIt)
{
    fastCountdown();
    struct Case
    {
        const char* name;
        Json::Value reply;
        bool kept;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"created", gatewayBody(Json::objectValue), false, ""},
        {"refused", refusal("the type is closed"), true,
         "The to-do was not saved. Try again later\u2028Server: the type is closed"},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<GatewayCalls> creates = GatewayCalls::answer(standIn(), "waiterCreateTodo", c.reply);
        ReceptionChatTodoWidget card;
        card.setSid(QStringLiteral("sid-auto"));
        card.show();
        // Nothing is clicked here: after two shortened seconds the card sends the creation by
        // itself.
        card.refreshTodo(draftTask(2, true));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return creates->count() == 1; }, kWaitMs)) << c.name;
        EXPECT_EQ(creates->last()["sid"].asString(), "sid-auto") << c.name;
        if (c.kept) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(&card).isEmpty(); }, kWaitMs)) << c.name;
            // The card's text and the server's reason stand in one toast, parted by the line
            // separator U+2028.
            EXPECT_EQ(toastTexts(&card), QStringList{c.toast}) << c.name;
            EXPECT_TRUE(card.isVisible()) << c.name;
            EXPECT_EQ(card.task().createdStatus, 1) << c.name;
        } else {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !card.isVisible(); }, kWaitMs)) << c.name;
        }
        // 200 ms are five shortened seconds, more than the whole countdown of two, so a second
        // automatic creation would show in the count.
        testsupport::pumpFor(200);
        EXPECT_EQ(creates->count(), 1u) << c.name;
    }
}

TEST_F(ChatCardsTest, ADraftWithoutAutomaticCreationIsDroppedWhenItsCountdownEnds)
{
    fastCountdown();
    const std::shared_ptr<GatewayCalls> creates =
        GatewayCalls::answer(standIn(), "waiterCreateTodo", gatewayBody(Json::objectValue));
    ReceptionChatTodoWidget card;
    card.show();
    card.refreshTodo(draftTask(2, false));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !card.isVisible(); }, kWaitMs));
    // The card is already hidden at this point; the extra time would let a creation sent on the
    // way out reach the gateway.
    testsupport::pumpFor(200);
    EXPECT_EQ(creates->count(), 0u);
}

TEST_F(ChatCardsTest, AManualCreationThatFailsResumesTheCountdownAndSaysWhy)
{
    // The answer is held back for 200 ms, so the paused countdown can be seen between the click
    // and the refusal.
    const std::shared_ptr<GatewayCalls> creates =
        GatewayCalls::answer(standIn(), "waiterCreateTodo", refusal(std::string()), 200);
    ReceptionChatTodoWidget card;
    card.show();
    // Sixty seconds at the normal pace are longer than the 20 seconds of the longest wait here, so
    // the countdown cannot end on its own during the case.
    card.refreshTodo(draftTask(60, false));
    auto* countdown = card.findChild<CountdownLabel*>();
    uitest::click(child<QPushButton>(&card, "borderBtn"));
    EXPECT_FALSE(countdown->isRunning());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(&card).isEmpty(); }, kWaitMs));
    EXPECT_EQ(toastTexts(&card), QStringList{"The to-do was not saved. Try again later"});
    EXPECT_TRUE(countdown->isRunning());
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(creates->count(), 1u);
}

// A second click on "Create" while the first creation is on its way sends nothing more.
TEST_F(ChatCardsTest, ADraftIsCreatedOnceHoweverOftenCreateIsClicked)
{
    // A reply after a full second keeps the first creation under way while the two further clicks
    // arrive.
    const std::shared_ptr<GatewayCalls> creates =
        GatewayCalls::answer(standIn(), "waiterCreateTodo", gatewayBody(Json::objectValue), 1000);
    ReceptionChatTodoWidget card;
    card.show();
    card.refreshTodo(draftTask(60, false));
    auto* create = child<QPushButton>(&card, "borderBtn");
    uitest::click(create);
    EXPECT_FALSE(create->isEnabled());
    uitest::click(create);
    // click() is tried as well as the mouse, since it reaches the button by a call and not by an
    // event; a disabled button ignores both.
    create->click();
    // The button being enabled again shows that the answer has been handled, so the later count is
    // not taken in the middle of the creation.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return creates->count() >= 1u && create->isEnabled(); }, kWaitMs));
    testsupport::pumpFor(300);
    EXPECT_EQ(creates->count(), 1u);
}

TEST_F(ChatCardsTest, ModifyingADraftKeepsItUntilTheEditorCreatedTheTask)
{
    ReceptionChatTodoWidget card;
    card.show();
    card.refreshTodo(draftTask(60, false));
    uitest::click(buttonWithText(&card, "Edit"));
    auto* editor = card.findChild<TodoEditDialog*>();
    ASSERT_NE(editor, nullptr);
    // The editor may be deleted when it closes, so the wait accepts either a null pointer or a
    // hidden dialog.
    QPointer<TodoEditDialog> watched = editor;
    editor->cancelAction();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !watched || !watched->isVisible(); }, kWaitMs));
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.task().createdStatus, 1);
    EXPECT_EQ(card.task().createTip, "The assistant suggests a to-do");
}

TEST_F(ChatCardsTest, TheCancelQuestionCancelsTheTaskShownWhenItOpened)
{
    const std::shared_ptr<GatewayCalls> cancels =
        GatewayCalls::answer(standIn(), "waiterCancelTodo", gatewayBody(Json::objectValue));
    ReceptionChatTodoWidget card;
    card.show();
    card.refreshTodo(pendingTask(501));
    uitest::click(buttonWithText(&card, "Cancel"));
    auto* question = card.findChild<CommonTipDialog*>();
    ASSERT_NE(question, nullptr);
    // The agent switched to another customer while the question stood.
    card.clearTodo();
    card.refreshTodo(pendingTask(502));
    // The question belongs to task 501 although the card now shows 502. Reading the id from the
    // card at this moment would cancel the wrong customer's to-do.
    uitest::click(question->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cancels->count() == 1; }, kWaitMs));
    EXPECT_EQ(cancels->last()["todoItemId"].asUInt64(), 501u);
}

// With the stand-in's analytics collector joined before the login.
class ChatCardEventsTest : public ChatCardsTest
{
protected:
    void SetUp() override
    {
        // Joining comes before the base's set-up, because the login happens in there and the
        // collector has to be known by then.
        ASSERT_TRUE(UsageEvents::join());
        ChatCardsTest::SetUp();
    }
    // The received events' texts that name the event and the customer.
    static int eventsNaming(const std::string& event, const std::string& pin)
    {
        // Each event is searched as JSON text, so it does not matter in which field or how deep
        // the two names stand. Both have to be in the same event. Parts of words match too, so a
        // customer's name should not be contained in another one used here.
        int found = 0;
        for (const Json::Value& item : UsageEvents::events()) {
            const std::string text = JSONUtils::stringFromJSON(item);
            if (text.find(event) != std::string::npos && text.find(pin) != std::string::npos)
                ++found;
        }
        return found;
    }
};

TEST_F(ChatCardEventsTest, TheDraftsEventsCarryTheDraftShownOrDropped)
{
    ReceptionChatTodoWidget card;
    card.show();
    QTodoTask draft = draftTask(60, false);
    // A customer of its own keeps this draft's events apart from those of other cards.
    draft.cPin = QStringLiteral("events-draft-buyer");
    card.refreshTodo(draft);
    // Cancelling a draft drops it at once; the question of the pending task does not come up, as
    // there is nothing on the server to cancel.
    uitest::click(buttonWithText(&card, "Cancel"));
    EXPECT_FALSE(card.isVisible());
    // Cleared before it is told, the drop still names the draft's customer.
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return eventsNaming("auto_todolist_cancel", "events-draft-buyer") == 1; }, kWaitMs))
        << UsageEvents::received();
    EXPECT_EQ(eventsNaming("auto_todolist_expose", "events-draft-buyer"), 1);
}

// The given texts are those that pendingTask and draftTask fill in. A new text in these helpers
// that reaches a golden has to be added here, or the language check takes it for an untranslated
// one.
class ChatCardsGoldenTest : public testsupport::InEachLanguage, public ChatCardsTest
{
    // What a check of the language leaves out: the to-dos the server sends.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Return visit"), QStringLiteral("bring the invoice"),
        QStringLiteral("call back after the delivery"), QStringLiteral("The assistant suggests a to-do")}};
};

TEST_P(ChatCardsGoldenTest, TheTodoCardInBothModesMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    for (const bool draft : {false, true}) {
        const QString name = QStringLiteral("todo_card_%1_%2").arg(draft ? "draft" : "pending").arg(dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [draft]() -> QWidget* {
                auto* card = new ReceptionChatTodoWidget;
                QTodoTask task = draft ? draftTask(45, true) : pendingTask(31, "bring the invoice");
                // The pending picture shows the overdue look, with its red end time, and the draft
                // the plain one.
                task.overdueStatus = draft ? 0 : 2;
                card->refreshTodo(task);
                // Stopped right after the refresh, so the picture shows the same second however
                // long the drawing takes. The pending card has the label too, just hidden.
                card->findChild<CountdownLabel*>()->pause();
                card->setFixedWidth(DpiTool::scaleDefault(420));
                return card;
            });
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ChatCardsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace chatcardstest
