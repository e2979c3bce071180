#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_ui/tray/MergeReminderDelegate.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace mergereminderrowstest {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

TreeNode* reminderNode(int index, const QString& loginPin, int waitedSecs)
{
    auto* reminder = new QMergeReminder;
    reminder->mrID = static_cast<u64>(index + 1);
    reminder->loginPin = loginPin;
    reminder->sessionType = 4;
    reminder->sessionID = QStringLiteral("mr-%1").arg(index);
    reminder->pin = QStringLiteral("merged-buyer-%1").arg(index);
    reminder->unreadCount = index + 1;
    reminder->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Where is order %1?"}]})").arg(index);
    reminder->noReplyTime = TimeCorrector::currentTimestamp() - static_cast<u64>(waitedSecs) * 1000;
    return new TreeNode(MergeReminderDelegate::kReminderNode, reminder->sessionID, reminder, nullptr);
}

// The rows in a tree as the merged window holds them.
struct Rows
{
    explicit Rows(bool multiAccount)
    {
        delegate = new MergeReminderDelegate;
        delegate->setMultiAccount(multiAccount);
        tree = new TreeWidget(delegate);
        tree->setFixedSize(DpiTool::scaleDefault(QSize(420, 76 * 3)));
        tree->replaceNodes({reminderNode(0, QStringLiteral("shop-a:agent1"), 30),
                            reminderNode(1, QStringLiteral("shop-b:agent2"), 250),
                            reminderNode(2, QStringLiteral("shop-a:agent1"), 700)},
                           false);
        tree->show();
    }
    MergeReminderDelegate* delegate;
    TreeWidget* tree;
};

class MergeReminderRowsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(96, kSkin);
    }
};

TEST_F(MergeReminderRowsTest, DeleteOnlyWhileHoveredAndClicksAnswerTheirReminder)
{
    Rows rows(true);
    std::unique_ptr<TreeWidget> owner(rows.tree);
    testsupport::pumpFor(100);
    auto deleted = std::make_shared<std::vector<u64>>();
    auto opened = std::make_shared<std::vector<u64>>();
    QObject::connect(rows.delegate, &MergeReminderDelegate::sigDelMergeReminder,
                     [deleted](QMergeReminder* info) { deleted->push_back(info->mrID); });
    QObject::connect(rows.delegate, &MergeReminderDelegate::sigClickSession,
                     [opened](QMergeReminder* info) { opened->push_back(info->mrID); });
    const int row = DpiTool::scaleDefault(76);
    const QPoint deleteIcon(rows.tree->viewport()->width() - DpiTool::scaleDefault(12), row + DpiTool::scaleDefault(12));

    // Not hovered yet: the place of the icon opens the session.
    QTest::mouseClick(rows.tree->viewport(), Qt::LeftButton, {}, deleteIcon);
    EXPECT_EQ(*opened, (std::vector<u64>{2}));
    EXPECT_TRUE(deleted->empty());

    QTest::mouseMove(rows.tree->viewport(), deleteIcon);
    rows.tree->viewport()->repaint();
    testsupport::pumpFor(100);
    QTest::mouseClick(rows.tree->viewport(), Qt::LeftButton, {}, deleteIcon);
    EXPECT_EQ(*deleted, (std::vector<u64>{2}));
    EXPECT_EQ(opened->size(), 1u);
}

class MergeReminderGoldens : public MergeReminderRowsTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(MergeReminderGoldens, HoveredRowWithDeleteAndTwoAccounts)
{
    testsupport::useDpiAndSkin(GetParam(), kSkin);
    const QString name = QStringLiteral("merge_reminder_rows_%1").arg(GetParam());
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam(), kSkin, [] {
        Rows rows(true);
        testsupport::pumpFor(400);
        QTest::mouseMove(rows.tree->viewport(), QPoint(DpiTool::scaleDefault(100), DpiTool::scaleDefault(76 + 30)));
        testsupport::pumpFor(100);
        return rows.tree;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MergeReminderGoldens, ::testing::Values(96, 144));

} // namespace mergereminderrowstest
