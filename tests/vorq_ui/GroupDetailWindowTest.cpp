// The group detail window over the workbench's core and the stand-in's group server.
#include "GroupWindowsTest.h"

#include "common/TestSupport.h"
#include "vorq_ui/group/GroupDetailWidget.h"
#include "vorq_ui/group/GroupInfoWidget.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/GroupTextWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QPointer>

using namespace vorq;

namespace {

const char kDetailGroup[] = "gm-detail";

class GroupDetailWindowTest : public GroupWindowsTest
{
protected:
    void TearDown() override
    {
        if (GroupDetailWidget* detail = GroupDetailWidget::currentDetail())
            detail->slotCloseClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroupWindowsTest::TearDown();
    }
};

// One window at the anchor's left, the caller's height; the information once the group
// is loaded, the member and field pages on demand and back.
TEST_F(GroupDetailWindowTest, OneWindowWithItsPages)
{
    loadGroup(kDetailGroup, "administrator", {rosterItem("p1", "One"), rosterItem("p2", "Two")});
    QPointer<GroupDetailWidget> detail = GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, kDetailGroup,
                                                                       nullptr);
    ASSERT_FALSE(detail.isNull());
    EXPECT_EQ(detail->geometry(), QRect(1000 - DpiTool::scaleDefault(350) + 2, 80, DpiTool::scaleDefault(350), 600));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->currentPage() == detail->infoPage(); }, 10000))
        << detail->stateText().toStdString();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return detail->infoPage()->memberTree()->nodeCount() == 3; }, 10000));

    detail->slotShowMembers();
    ASSERT_NE(detail->memberPage(), nullptr);
    EXPECT_EQ(detail->currentPage(), detail->memberPage());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return detail->memberPage()->title() == "Members(3)"; }));
    detail->slotGoBack();
    EXPECT_EQ(detail->currentPage(), detail->infoPage());
    EXPECT_EQ(detail->memberPage(), nullptr);

    detail->slotModifyField(2, "notice text");
    ASSERT_NE(detail->fieldPage(), nullptr);
    EXPECT_EQ(detail->currentPage(), detail->fieldPage());
    detail->slotGoBack();
    EXPECT_EQ(detail->currentPage(), detail->infoPage());

    // Another group's details close this window.
    GroupDetailWidget* second = GroupDetailWidget::showDetail(QPoint(1000, 80), 0, 600, 1, "gm-unknown", nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail.isNull());
    EXPECT_EQ(GroupDetailWidget::currentDetail(), second);
    EXPECT_FALSE(second->stateText().isEmpty()) << "a group not loaded shows its state";
}

} // namespace
