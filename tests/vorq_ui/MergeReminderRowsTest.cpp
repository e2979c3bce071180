#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_ui/tray/MergeReminderDelegate.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QSet>
#include <QToolTip>
#include <QTest>

#include <json/json.h>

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
        // Named as the reminder dialog names its list.
        Accessibility::nameTranslated(tree, "vorq::MergeReminderDialog", QT_TR_NOOP("Customers waiting"));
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

// A row of the tree as drawn.
QImage rowImage(TreeWidget* tree, int row)
{
    const int height = DpiTool::scaleDefault(76);
    return tree->viewport()->grab(QRect(0, row * height, tree->viewport()->width(), height)).toImage();
}

// One tree of the given rows, shown.
std::unique_ptr<TreeWidget> treeOf(bool multiAccount, const QVector<TreeNode*>& nodes)
{
    auto* delegate = new MergeReminderDelegate;
    delegate->setMultiAccount(multiAccount);
    auto tree = std::make_unique<TreeWidget>(delegate);
    tree->setFixedSize(DpiTool::scaleDefault(QSize(420, 76 * 2)));
    tree->replaceNodes(nodes, false);
    tree->show();
    testsupport::pumpFor(50);
    return tree;
}

// With one account in the list no row carries its account's tag, whatever it holds.
// (Waits past ten minutes: the badge reads the same at every paint.)
TEST_F(MergeReminderRowsTest, OneAccountGivesNoAccountTag)
{
    const QString account = QStringLiteral("shop-a:agent1");
    const QImage single = rowImage(treeOf(false, {reminderNode(0, account, 700)}).get(), 0);
    const QImage untagged = rowImage(treeOf(true, {reminderNode(0, QString(), 700)}).get(), 0);
    const QImage tagged = rowImage(treeOf(true, {reminderNode(0, account, 700)}).get(), 0);
    EXPECT_EQ(single, untagged);
    EXPECT_NE(single, tagged);
}

// A colleague of this account and a group, named by the stand-in's contacts and group
// servers: each row is drawn as one given that name.
TEST_F(MergeReminderRowsTest, ObserversFillTheNames)
{
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "vi.ridiru";
    card["pin"] = "merge-mate";
    card["nickname"] = "Merge Mate";
    script["cards"].append(card);
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/user/script", request).status, 200);
    request.body = R"({"groups": [{"gid": "merge-night-group", "name": "Night shift team"}]})";
    ASSERT_EQ(standIn().answerAs("/group/script", request).status, 200);

    const auto reminder = [](int type, const QString& app, const QString& pin, const QString& name) {
        auto* made = new QMergeReminder;
        made->mrID = 1;
        made->loginPin = QStringLiteral("shop-a:agent1");
        made->currentAccount = true;
        made->sessionType = type;
        made->sessionID = QStringLiteral("merge-%1-%2").arg(type).arg(pin);
        made->appID = app;
        made->pin = pin;
        made->displayName = name;
        made->unreadCount = 1;
        made->lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "See you at nine"}]})");
        return new TreeNode(MergeReminderDelegate::kReminderNode, made->sessionID, made, nullptr);
    };
    const QString app = QStringLiteral("vi.ridiru");
    // The rows as they look with the names known: no peer to ask, the name given.
    const auto expected = treeOf(false, {reminder(1, app, QString(), QStringLiteral("Merge Mate")),
                                         reminder(2, QString(), QString(), QStringLiteral("Night shift team"))});
    const auto observed = treeOf(false, {reminder(1, app, QStringLiteral("merge-mate"), QString()),
                                         reminder(2, QString(), QStringLiteral("merge-night-group"), QString())});
    for (int row : {0, 1}) {
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return rowImage(observed.get(), row) == rowImage(expected.get(), row); }, 10000))
            << "row " << row;
    }
}

// The name and the shop of a customer answer the pointer on every row, not on the first only.
TEST_F(MergeReminderRowsTest, NameAndShopTipsOnEveryRow)
{
    Json::Value script(Json::objectValue);
    for (int index = 0; index < 3; ++index) {
        Json::Value card(Json::objectValue);
        card["app"] = "im.customer";
        card["pin"] = QStringLiteral("tip-buyer-%1").arg(index).toStdString();
        card["bCustomerInfo"]["pin"] = "Buyer Lee";
        card["bCustomerInfo"]["shopName"] = "Lee Tea House";
        script["cards"].append(card);
    }
    devserver::HttpExchange request;
    request.method = "POST";
    request.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/user/script", request).status, 200);
    QVector<TreeNode*> nodes;
    for (int index = 0; index < 3; ++index) {
        TreeNode* node = reminderNode(index, QString(), 700);
        auto* reminder = static_cast<QMergeReminder*>(node->userData);
        reminder->appID = QStringLiteral("im.customer");
        reminder->pin = QStringLiteral("tip-buyer-%1").arg(index);
        nodes << node;
    }
    auto tree = treeOf(false, nodes);
    tree->setFixedSize(DpiTool::scaleDefault(420), DpiTool::scaleDefault(76 * 3) + 2 * tree->frameWidth());
    QWidget* viewport = tree->viewport();
    const int rowHeight = DpiTool::scaleDefault(76);
    const int nameLine = DpiTool::scaleDefault(25);
    // The tip the row's rest at that point shows. A tip hidden fades out with its text,
    // so a mark stands in its place until the row shows one.
    const auto tipAt = [viewport](const QPoint& point) {
        const QString mark = QStringLiteral("no tip");
        QToolTip::showText(viewport->mapToGlobal(point), mark);
        QHelpEvent rest(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &rest);
        const QString shown = QToolTip::text();
        return shown == mark ? QString() : shown;
    };
    // The tips of a row along its name line.
    const auto tipsOfRow = [&](int row) {
        QSet<QString> tips;
        for (int x = 0; x < viewport->width(); x += 4)
            tips << tipAt(QPoint(x, row * rowHeight + nameLine));
        return tips;
    };
    // Each row, once drawn with the names the stand-in gave, shows both tips along its name.
    const auto bothTips = [&](int row) {
        viewport->repaint();
        const QSet<QString> tips = tipsOfRow(row);
        return tips.contains(QStringLiteral("Buyer Lee")) && tips.contains(QStringLiteral("Lee Tea House"));
    };
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(testsupport::pumpUntil([&] { return bothTips(row); }, 10000)) << "row " << row;
    QToolTip::hideText();
}

class MergeReminderGoldens : public testsupport::InEachLanguage, public MergeReminderRowsTest
{
};

TEST_P(MergeReminderGoldens, HoveredRowWithDeleteAndTwoAccounts)
{
    testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    const QString name = QStringLiteral("merge_reminder_rows_%1").arg(GetParam().dpi);
    // The waits shown (30 seconds and more) are those of when the rows were made.
    testsupport::ClockOfMaking clock;
    const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, name, GetParam().dpi, kSkin,
        [&clock] {
        clock.made();
        Rows rows(true);
        testsupport::pumpFor(400);
        QTest::mouseMove(rows.tree->viewport(), QPoint(DpiTool::scaleDefault(100), DpiTool::scaleDefault(76 + 30)));
        testsupport::pumpFor(100);
        return rows.tree;
    });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MergeReminderGoldens, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace mergereminderrowstest
