// The session lists over the core logged in on the stand-in, where the other cases leave
// off: the consulted page's to-do group fed by the server's list of sessions with pending
// to-do tasks; the current-session page's clear menu, its keyboard switching and the
// one-second redraw at the edge of ten minutes.
#include "ConsultedCounts.h"
#include "ConsultingPageTest.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>

using namespace vorq;

namespace sessionlistgapstest {

QString titleText(GroupTitleWidget* title)
{
    auto* label = title->findChild<Label*>(QStringLiteral("GroupTitleName"));
    return label ? label->text() : QString();
}

// A to-do task the agent makes for the customer, as the to-do editor submits it; the code
// the server answered.
int createTodo(const std::string& sid, const QString& customerPin, u64 deadline)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    QTodoTask task;
    task.todoType = QStringLiteral("Refund");
    task.todoTypeCode = QStringLiteral("T11");
    task.processTemplate = QStringLiteral("template 1.1");
    task.deadlineTime = deadline;
    task.assigneePin = core->currentUser().pin;
    task.assigneeApp = core->currentUser().app;
    task.venderId = QString::fromStdString(core->getVenderId());
    task.cPin = customerPin;
    task.cApp = QStringLiteral("im.customer");
    auto created = std::make_shared<int>(-10000);
    core->waiterService()->submitTodo(sid, task, false, [created](int code, const std::string&) { *created = code; });
    testsupport::pumpUntil([&] { return *created != -10000; }, 20000);
    return *created;
}

class ConsultedTodoTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (!HasFatalFailure())
            cancelEarlierTodos();
    }
    void TearDown() override
    {
        page.reset();
        WorkbenchTest::TearDown();
    }
    void makePage()
    {
        page = std::make_unique<ConsultedWidget>();
        page->init();
        page->resize(DpiTool::scaleDefault(300), DpiTool::scaleDefault(700));
        page->show();
    }
    static void open(GroupTitleWidget* title)
    {
        QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(title->width() / 2, title->height() / 2));
    }
    QStringList todoKeys() const
    {
        QStringList keys;
        TreeWidget* tree = page->tree(ConsultedWidget::Todo);
        for (int i = 0; i < tree->nodeCount(); ++i)
            keys << tree->node(i)->nodeKey();
        return keys;
    }

    std::unique_ptr<ConsultedWidget> page;
};

TEST_F(ConsultedTodoTest, TheTodoGroupListsTheSessionsWithPendingTasksNearestDeadlineFirst)
{
    const u64 now = TimeCorrector::currentTimestamp();
    ASSERT_EQ(createTodo("sid-later", QStringLiteral("todo.later"), now + 2 * 86400000ULL), 1);
    ASSERT_EQ(createTodo("sid-sooner", QStringLiteral("todo.sooner"), now + 86400000ULL), 1);
    makePage();
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return titleText(page->title(ConsultedWidget::Todo)) == QStringLiteral("With to-dos [2]"); }, 10000))
        << titleText(page->title(ConsultedWidget::Todo)).toStdString();
    open(page->title(ConsultedWidget::Todo));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Todo)->nodeCount() == 2; }, 10000));
    EXPECT_EQ(todoKeys(), QStringList({QStringLiteral("todo.sooner:im.customer"), QStringLiteral("todo.later:im.customer")}));
}

// The up and down keys move through the open group's rows, wrapping at both ends; with no
// group open they move nothing.
TEST_F(ConsultedTodoTest, TheUpAndDownKeysMoveThroughTheOpenGroupWrapping)
{
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(createTodo("sid-key-" + std::to_string(i), QStringLiteral("todo.key%1").arg(i),
                             now + u64(i + 1) * 86400000ULL),
                  1);
    makePage();
    AppSetting* setting = AppSetting::instance();
    TreeWidget* tree = page->tree(ConsultedWidget::Todo);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 3; }, 10000)) << "followed from the start";
    EXPECT_TRUE(setting->handleShortcutKey(Qt::Key_Down, 0));
    testsupport::pumpFor(200);
    EXPECT_EQ(tree->currentNode(), nullptr) << "no group open";

    open(page->title(ConsultedWidget::Todo));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 3; }, 10000));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tree->model()->index(0, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->currentNode() && tree->currentNode()->row() == 0; }));
    const struct
    {
        int key;
        int row;
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        EXPECT_TRUE(setting->handleShortcutKey(step.key, 0));
        TreeNode* current = tree->currentNode();
        EXPECT_EQ(current ? current->nodeKey() : QString(), QStringLiteral("todo.key%1:im.customer").arg(step.row));
    }
}

class ConsultedTodoGoldensTest : public testsupport::InEachLanguage, public ConsultedTodoTest
{
protected:
    void SetUp() override
    {
        ConsultedTodoTest::SetUp();
        if (!HasFatalFailure())
            uitest::forgetConsultedCustomers();
    }
    void TearDown() override
    {
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        ConsultedTodoTest::TearDown();
    }

private:
    // The accounts of the customers the to-dos are for.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("todo.refund"), QStringLiteral("todo.exchange")}};
};

// The consulted page as the agent finds it with the to-do group open.
TEST_P(ConsultedTodoGoldensTest, TheConsultedPageWithTheTodoGroupOpen)
{
    const u64 now = TimeCorrector::currentTimestamp();
    ASSERT_EQ(createTodo("sid-golden-1", QStringLiteral("todo.refund"), now + 86400000ULL), 1);
    ASSERT_EQ(createTodo("sid-golden-2", QStringLiteral("todo.exchange"), now + 2 * 86400000ULL), 1);
    const QString name = QStringLiteral("consulted_page_todo_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", name, GetParam().dpi, QStringLiteral("geekblue"), []() -> QWidget* {
            auto* shown = new ConsultedWidget;
            shown->init();
            shown->setFixedSize(DpiTool::scaleDefault(300), DpiTool::scaleDefault(520));
            shown->show();
            uitest::loadTheNoOrderCount(shown);
            GroupTitleWidget* title = shown->title(ConsultedWidget::Todo);
            QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
            testsupport::pumpUntil([&] { return shown->tree(ConsultedWidget::Todo)->nodeCount() == 2; }, 10000);
            QCursor::setPos(QPoint(5000, 5000));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; });
            testsupport::pumpFor(800);
            shown->repaint();
            return shown;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ConsultedTodoGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace sessionlistgapstest

namespace sessionlistgapstest {

// A message of the customer (waiting for the agent) or of the agent (the answer).
Json::Value chatMessage(const std::string& pin, u64 timestamp, bool fromAgent)
{
    static int sent = 0;
    Json::Value customer(Json::objectValue);
    customer["app"] = "im.customer";
    customer["pin"] = pin;
    Json::Value agent(Json::objectValue);
    agent["app"] = "vi.ridiru";
    agent["pin"] = "agent01";
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_message";
    packet["id"] = "gaps-" + pin + "-" + std::to_string(++sent);
    packet["mid"] = Json::UInt64(timestamp);
    packet["timestamp"] = Json::UInt64(timestamp);
    packet["from"] = fromAgent ? agent : customer;
    packet["to"] = fromAgent ? customer : agent;
    packet["body"]["type"] = "text";
    packet["body"]["content"] = fromAgent ? "answered" : "hello from " + pin;
    packet["body"]["chatinfo"]["venderId"] = "v1";
    packet["body"]["chatinfo"]["sid"] = "sid-" + pin;
    return packet;
}

QString sessionOf(const std::string& pin)
{
    return QString::fromStdString(pin) + QStringLiteral(":im.customer:v1");
}

QStringList keysOf(TreeWidget* tree)
{
    QStringList keys;
    for (int i = 0; i < tree->nodeCount(); ++i)
        keys << tree->node(i)->nodeKey();
    return keys;
}

class ConsultingGapsTest : public ConsultingPageTest
{
protected:
    void TearDown() override
    {
        TimeCorrector::calibrateTimestamp(0);
        ConsultingPageTest::TearDown();
    }
    static std::shared_ptr<SessionService> sessions() { return fromCore<&VORQCore::sessionService>(); }
    bool waitRows(int rows) const
    {
        return testsupport::pumpUntil([&] { return page->onlineTree()->nodeCount() == rows; }, 10000);
    }
    // Opens the row's session as the agent does, with a click.
    void openRow(const QString& sessionID)
    {
        TreeWidget* tree = page->onlineTree();
        const int row = keysOf(tree).indexOf(sessionID);
        ASSERT_GE(row, 0) << sessionID.toStdString();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(tree->model()->index(row, 0)).center());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == sessionID; }));
    }
};

// Each entry of the clear menu drops the sessions of its kind from the online group and
// never the open one: "replied" every session the agent answered; "inactive" only those
// that came in and were answered more than half an hour ago, none yet since the login.
TEST_F(ConsultingGapsTest, TheClearMenuDropsRepliedOrInactiveSessionsButNeverTheOpenOne)
{
    const struct
    {
        const char* entry;
        std::vector<std::string> remaining;
    } cases[] = {
        {"Clear the answered customers", {"waiting", "open"}},
        {"Clear the inactive customers", {"waiting", "answered.one", "answered.two", "open"}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Customers of their own each round: the first round's stay where it left them.
        const std::string prefix = "r" + std::to_string(++round) + ".";
        const u64 now = TimeCorrector::currentTimestamp();
        standIn().pushAll({chatMessage(prefix + "waiting", now - 4000, false),
                           chatMessage(prefix + "answered.one", now - 9000, false),
                           chatMessage(prefix + "answered.one", now - 8000, true),
                           chatMessage(prefix + "answered.two", now - 7000, false),
                           chatMessage(prefix + "answered.two", now - 6000, true),
                           chatMessage(prefix + "open", now - 12000, false),
                           chatMessage(prefix + "open", now - 11000, true)});
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return keysOf(page->onlineTree()).filter(QString::fromStdString(prefix)).size() == 4; }, 10000));
        openRow(sessionOf(prefix + "open"));
        ASSERT_FALSE(HasFatalFailure());

        auto entries = std::make_shared<QStringList>();
        const QString chosen = QString::fromLatin1(c.entry);
        uitest::whenMenu([entries, chosen](QMenu* menu) {
            if (!menu)
                return;
            QAction* pick = nullptr;
            for (QAction* action : menu->actions()) {
                *entries << action->text();
                if (action->text() == chosen)
                    pick = action;
            }
            menu->close();
            if (pick)
                pick->trigger();
        });
        auto* clear = page->findChild<QWidget*>(QStringLiteral("ClearBtn"));
        ASSERT_TRUE(clear);
        QTest::mouseClick(clear, Qt::LeftButton, Qt::NoModifier, clear->rect().center());
        ASSERT_TRUE(testsupport::pumpUntil([entries] { return !entries->isEmpty(); }));
        EXPECT_EQ(*entries, QStringList({QStringLiteral("Clear the answered customers"), QStringLiteral("Clear the inactive customers")}));
        QStringList expected;
        for (const std::string& pin : c.remaining)
            expected << sessionOf(prefix + pin);
        expected.sort();
        const auto shown = [&] {
            QStringList keys = keysOf(page->onlineTree()).filter(QString::fromStdString(prefix));
            keys.sort();
            return keys;
        };
        EXPECT_TRUE(testsupport::pumpUntil([&] { return shown() == expected; }, 10000)) << shown().join(' ').toStdString();
        // Long enough for the service's delivery after the clearing.
        testsupport::pumpFor(1500);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(sessions()->receptionSessionID(), sessionOf(prefix + "open"));
    }
}

// The up and down keys of the input box move the open session within its group, wrapping
// at both ends; a group the agent closed is opened on the way.
TEST_F(ConsultingGapsTest, TheUpAndDownKeysMoveTheOpenSessionWithinItsGroupAndWrap)
{
    const u64 now = TimeCorrector::currentTimestamp();
    standIn().pushAll({chatMessage("key.one", now - 3000, false), chatMessage("key.two", now - 2000, false),
                       chatMessage("key.three", now - 1000, false)});
    ASSERT_TRUE(waitRows(3));
    const QStringList rows = keysOf(page->onlineTree());
    openRow(rows.at(0));
    page->onlineTitle()->click();
    ASSERT_FALSE(page->onlineTitle()->getExpandState());

    AppSetting* setting = AppSetting::instance();
    const struct
    {
        int key;
        int opens; // the row then open
    } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 0}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(rows.at(step.opens).toStdString());
        EXPECT_TRUE(setting->handleShortcutKey(step.key, 0));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == rows.at(step.opens); }))
            << sessions()->receptionSessionID().toStdString();
        EXPECT_TRUE(page->onlineTitle()->getExpandState()) << "the group holding the open session is opened";
        TreeNode* current = page->onlineTree()->currentNode();
        EXPECT_EQ(current ? current->nodeKey() : QString(), rows.at(step.opens));
    }
}

// The one-second redraw runs while an unanswered message is under ten minutes old, in
// whole seconds, at the moment of a delivery: 599 s keeps it, 600 s stops it, a message
// ahead of the clock does not start it. The clock is moved for each delivery, which a
// change of the sort order brings at once.
TEST_F(ConsultingGapsTest, TheRedrawRunsAtFiveHundredNinetyNineSecondsAndStopsAtSixHundred)
{
    const u64 sent = (TimeCorrector::currentTimestamp() / 1000 - 10) * 1000;
    standIn().pushAll({chatMessage("answered", sent - 20000, false), chatMessage("answered", sent - 15000, true),
                       chatMessage("waiting", sent, false)});
    ASSERT_TRUE(waitRows(2));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->noReplyTimerActive(); }));

    const struct
    {
        int secondsAfter;
        bool redraws;
    } steps[] = {{599, true}, {600, false}, {-5, false}, {599, true}, {601, false}};
    int sort = sessions()->sortSetting() == 1 ? 2 : 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.secondsAfter);
        // A heartbeat's answer may set the clock back between the move and the delivery:
        // then the delivery is asked again.
        bool delivered = false;
        for (int attempt = 0; attempt < 3 && !delivered; ++attempt) {
            const u64 at = u64(i64(sent) + i64(step.secondsAfter) * 1000);
            TimeCorrector::calibrateTimestamp(at);
            // Ascending puts the older "answered" first, descending the "waiting" one.
            const QString first = sort == 2 ? sessionOf("answered") : sessionOf("waiting");
            sessions()->settingSort(sort);
            sort = sort == 1 ? 2 : 1;
            ASSERT_TRUE(testsupport::pumpUntil([&] { return keysOf(page->onlineTree()).value(0) == first; }, 10000));
            const u64 after = TimeCorrector::currentTimestamp();
            delivered = after >= at && after - at < 1000;
        }
        ASSERT_TRUE(delivered);
        EXPECT_EQ(page->noReplyTimerActive(), step.redraws);
    }
}

} // namespace sessionlistgapstest
