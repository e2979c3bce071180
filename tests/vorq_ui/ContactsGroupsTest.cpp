#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/contacts/GroupsWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace vorq;

namespace {

class ContactsGroupsTest : public WorkbenchTest
{
protected:
    // The count once the reports on their way (which copy the callback) have run.
    static bool settlesAt(const std::shared_ptr<int>& marker, long count)
    {
        return testsupport::pumpUntil([&marker, count] { return marker.use_count() == count; }, 3000);
    }

    static std::shared_ptr<GroupService> groups() { return VORQCore::shareInstance()->groupService(); }

    // A list observer whose callback holds the marker: the marker's count tells whether
    // the service still holds the observer.
    static QGroupListObserver* observerHolding(const std::shared_ptr<int>& marker)
    {
        auto* observer = new QGroupListObserver;
        observer->groupListChanged =
            [marker](const QVector<QTeamInfo*>& saleTeams, const QMap<QString, QVector<QGroupInfo*>>& saleGroups,
                const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& byTeam) {
                qDeleteAll(saleTeams);
                qDeleteAll(teams);
                for (const QVector<QGroupInfo*>& list : saleGroups)
                    qDeleteAll(list);
                for (const QVector<QGroupInfo*>& list : byTeam)
                    qDeleteAll(list);
            };
        return observer;
    }
};

TEST_F(ContactsGroupsTest, TheSalesGroupHeaderComesFirstAlsoWithoutSaleGroups)
{
    GroupsWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(400, 400)));
    page.show();
    TreeWidget* tree = page.tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() >= 1; }, 10000));
    TreeNode* root = tree->node(0);
    EXPECT_EQ(root->nodeKey(), "C_GROUP_ROOT");
    EXPECT_EQ(static_cast<QTeamInfo*>(root->userData)->teamName, "Sales Group");
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(ContactsGroupsTest, AReplacedRegistrationTakesOnlyItsOwnObserverAway)
{
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    const u64 firstToken = groups()->addGroupListObserver(observerHolding(first));
    const u64 secondToken = groups()->addGroupListObserver(observerHolding(second));
    ASSERT_NE(firstToken, 0u);
    ASSERT_NE(secondToken, firstToken);
    EXPECT_TRUE(settlesAt(first, 1)) << "the replaced observer is freed";
    EXPECT_TRUE(settlesAt(second, 2));
    // The replaced page goes later: its token no longer names the held observer.
    groups()->removeGroupListRegistration(firstToken);
    QTest::qWait(100);
    EXPECT_EQ(second.use_count(), 2);
    groups()->removeGroupListRegistration(secondToken);
    EXPECT_TRUE(settlesAt(second, 1));
}

TEST_F(ContactsGroupsTest, ClickingTheShownGroupsTabTwiceLeavesTheNewPageRegistered)
{
    ContactsPanel panel;
    panel.init();
    panel.resize(DpiTool::scaleDefault(QSize(600, 400)));
    panel.show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(panel.tabButton(ContactsPanel::GroupsTab), Qt::LeftButton);
    auto* page = dynamic_cast<GroupsWidget*>(panel.currentPage());
    ASSERT_NE(page, nullptr);
    // The replaced pages go, each taking back its own registration only.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(testsupport::pumpUntil([page] { return page->tree()->nodeCount() >= 1; }, 10000));
    // The live page's observer is the one held: a registration after it replaces (frees) it,
    // and the page's later removal leaves the newcomer alone.
    auto marker = std::make_shared<int>(0);
    const u64 token = groups()->addGroupListObserver(observerHolding(marker));
    QTest::mouseClick(panel.tabButton(ContactsPanel::FriendsTab), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settlesAt(marker, 2));
    QTest::qWait(100);
    EXPECT_EQ(marker.use_count(), 2);
    groups()->removeGroupListRegistration(token);
}

} // namespace
