// The page of past contacts and customer lists over the core logged in on the stand-in:
// the accordion, the subscription of the open group only, the batch state of the marks
// and the open group carried to the next page.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vorq;

namespace consultedwidgettest {

int postToStandIn(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

QString titleText(GroupTitleWidget* title)
{
    auto* label = title->findChild<Label*>(QStringLiteral("GroupTitleName"));
    return label ? label->text() : QString();
}

class ConsultedWidgetTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        page = makePage();
    }
    void TearDown() override
    {
        page.reset();
        WorkbenchTest::TearDown();
    }
    static std::unique_ptr<ConsultedWidget> makePage()
    {
        auto made = std::make_unique<ConsultedWidget>();
        made->init();
        made->resize(DpiTool::scaleDefault(300), DpiTool::scaleDefault(700));
        made->show();
        return made;
    }
    // Clicks a title as the agent does (the title row takes the click).
    static void open(GroupTitleWidget* title)
    {
        QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(title->width() / 2, title->height() / 2));
    }
    static void scriptBlacklist(int count)
    {
        Json::Value script(Json::objectValue);
        for (int i = 0; i < count; ++i) {
            Json::Value item(Json::objectValue);
            item["app1"] = "im.customer";
            item["pin1"] = "black" + std::to_string(i);
            script["blackList"].append(item);
        }
        ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", script), 200);
    }

    std::unique_ptr<ConsultedWidget> page;
};

TEST_F(ConsultedWidgetTest, AFreshPageShowsSixClosedGroupsWithCounts)
{
    const char* const names[] = {"Recently marked",     "Consulted, no order", "Ordered, not paid",
                                 "Recent contacts", "Shop blacklist",   "With to-dos"};
    for (int group = 0; group < ConsultedWidget::GroupCount; ++group) {
        auto which = ConsultedWidget::Group(group);
        EXPECT_EQ(titleText(page->title(which)), QString::fromLatin1(names[group]) + QStringLiteral(" [0]"));
        EXPECT_FALSE(page->title(which)->getExpandState());
        EXPECT_FALSE(page->tree(which)->isVisible());
    }
    EXPECT_TRUE(page->getExpandState().isEmpty());
}

TEST_F(ConsultedWidgetTest, OpeningAGroupClosesTheOpenOneAndDropsItsRows)
{
    scriptBlacklist(3);
    open(page->title(ConsultedWidget::Blacklist));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Blacklist)->nodeCount() == 3; }));
    EXPECT_TRUE(page->tree(ConsultedWidget::Blacklist)->isVisible());
    EXPECT_EQ(page->getExpandState(),
              QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                           QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return titleText(page->title(ConsultedWidget::Blacklist)) == QStringLiteral("Shop blacklist [3]"); }));

    // Each other group in turn: the one before closes, empties and is no longer followed.
    for (ConsultedWidget::Group group : {ConsultedWidget::RecentMark, ConsultedWidget::NoOrder, ConsultedWidget::NoPay,
                                         ConsultedWidget::RecentContacts, ConsultedWidget::Todo}) {
        open(page->title(group));
        EXPECT_TRUE(page->title(group)->getExpandState()) << group;
        EXPECT_TRUE(page->tree(group)->isVisible()) << group;
        int openGroups = 0;
        for (int other = 0; other < ConsultedWidget::GroupCount; ++other)
            openGroups += page->title(ConsultedWidget::Group(other))->getExpandState() ? 1 : 0;
        EXPECT_EQ(openGroups, 1) << group;
        EXPECT_EQ(page->getExpandState().count(QStringLiteral("1")), 1);
    }
    EXPECT_EQ(page->tree(ConsultedWidget::Blacklist)->nodeCount(), 0);
    // The blacklist grows on the server; the closed group asks for nothing and shows nothing.
    scriptBlacklist(1);
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["body"]["type"] = "black_list";
    packet["body"]["subType"] = "add";
    packet["body"]["uid"]["app"] = "im.customer";
    packet["body"]["uid"]["pin"] = "black9";
    standIn().push(packet);
    testsupport::pumpFor(800);
    EXPECT_EQ(page->tree(ConsultedWidget::Blacklist)->nodeCount(), 0);
}

TEST_F(ConsultedWidgetTest, TheBatchClearingDisablesFilterAndClearAndShowsItsTips)
{
    page->batchSetStarredChanged(1);
    EXPECT_FALSE(page->filterButton()->isEnabled());
    EXPECT_FALSE(page->markClearButton()->isEnabled());
    EXPECT_FALSE(page->markTips()->isVisible()) << "the tips show over the open recent-mark rows only";
    open(page->title(ConsultedWidget::RecentMark));
    EXPECT_TRUE(page->markTips()->isVisible());
    page->batchSetStarredChanged(0);
    EXPECT_TRUE(page->filterButton()->isEnabled());
    EXPECT_TRUE(page->markClearButton()->isEnabled());
    EXPECT_FALSE(page->markTips()->isVisible());
}

// The clear button asks "Yes" or "No" on buttons 60 wide, and "No" closes the question.
TEST_F(ConsultedWidgetTest, ClearingTheMarksAsksYesOrNo)
{
    QTest::mouseClick(page->markClearButton(), Qt::LeftButton);
    CommonTipDialog* ask = page->findChild<CommonTipDialog*>();
    ASSERT_TRUE(ask);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ask->isVisible(); }));
    auto* yes = ask->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    auto* no = ask->findChild<QPushButton*>(QStringLiteral("cancleBtn"));
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->text(), QStringLiteral("Yes"));
    EXPECT_EQ(no->text(), QStringLiteral("No"));
    EXPECT_EQ(yes->width(), DpiTool::scaleDefault(60));
    EXPECT_EQ(no->width(), DpiTool::scaleDefault(60));
    QPointer<CommonTipDialog> asked = ask;
    QTest::mouseClick(no, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !asked || !asked->isVisible(); }));
}

TEST_F(ConsultedWidgetTest, TheOpenGroupIsKeptAcrossAPageSwitch)
{
    scriptBlacklist(2);
    open(page->title(ConsultedWidget::Blacklist));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Blacklist)->nodeCount() == 2; }));
    const QStringList saved = page->getExpandState();
    page.reset();
    page = makePage();
    page->setExpandState(saved);
    EXPECT_TRUE(page->title(ConsultedWidget::Blacklist)->getExpandState());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Blacklist)->nodeCount() == 2; }));
    // A list of five entries or fewer opens nothing.
    auto other = makePage();
    other->setExpandState(QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    for (int group = 0; group < ConsultedWidget::GroupCount; ++group)
        EXPECT_FALSE(other->title(ConsultedWidget::Group(group))->getExpandState());
}

// A list delivered again with one customer more keeps the rows of the customers it held.
TEST_F(ConsultedWidgetTest, ADeliveryKeepsTheRowsOfTheCustomersStillListed)
{
    scriptBlacklist(2);
    open(page->title(ConsultedWidget::Blacklist));
    TreeWidget* tree = page->tree(ConsultedWidget::Blacklist);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 2; }));
    QHash<QString, TreeNode*> before;
    for (int row = 0; row < tree->nodeCount(); ++row)
        before.insert(tree->node(row)->nodeKey(), tree->node(row));
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["body"]["type"] = "black_list";
    packet["body"]["subType"] = "add";
    packet["body"]["uid"]["app"] = "im.customer";
    packet["body"]["uid"]["pin"] = "blacknew";
    standIn().push(packet);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 3; }));
    EXPECT_EQ(resets.count(), 0) << "the list is not rebuilt";
    int kept = 0;
    for (int row = 0; row < tree->nodeCount(); ++row)
        kept += tree->node(row) == before.value(tree->node(row)->nodeKey());
    EXPECT_EQ(kept, 2);
}

} // namespace consultedwidgettest

namespace consultedwidgettest {

TEST_F(ConsultedWidgetTest, APageEndedLateLeavesItsSuccessorsLists)
{
    scriptBlacklist(2);
    open(page->title(ConsultedWidget::Blacklist));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::Blacklist)->nodeCount() == 2; }));
    auto successor = makePage();
    successor->setExpandState(page->getExpandState());
    page.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return successor->tree(ConsultedWidget::Blacklist)->nodeCount() == 2; }));
    // The successor still hears the list change.
    Json::Value packet(Json::objectValue);
    packet["type"] = "event_message";
    packet["body"]["type"] = "black_list";
    packet["body"]["subType"] = "add";
    packet["body"]["uid"]["app"] = "im.customer";
    packet["body"]["uid"]["pin"] = "blacknew";
    standIn().push(packet);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return successor->tree(ConsultedWidget::Blacklist)->nodeCount() == 3; }));
}

} // namespace consultedwidgettest

namespace consultedwidgettest {

TEST_F(ConsultedWidgetTest, TheNoOrderGroupListsTheCustomersTheServerCounts)
{
    page->setNoOrderExpandState();
    EXPECT_TRUE(page->title(ConsultedWidget::NoOrder)->getExpandState());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->tree(ConsultedWidget::NoOrder)->nodeCount() == 1; }, 10000));
    EXPECT_TRUE(page->tree(ConsultedWidget::NoOrder)->node(0)->nodeKey().startsWith(QStringLiteral("buyer1")));
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return titleText(page->title(ConsultedWidget::NoOrder)) == QStringLiteral("Consulted, no order [1]"); }));
}

} // namespace consultedwidgettest
