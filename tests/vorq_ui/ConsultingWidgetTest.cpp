// The page of current sessions over the core logged in on the stand-in: consultations
// arrive as the stand-in's pushes, and the page shows what the session service delivers.
#include "ConsultingPageTest.h"
#include "PaintedRegion.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QBackingStore>
#include <QMenu>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

using namespace vorq;

namespace consultingwidgettest {

// A customer's message to the agent: it opens the consultation, waiting for a reply.
Json::Value customerMessage(const std::string& pin, u64 timestamp)
{
    static int sent = 0;
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_message";
    packet["id"] = "consult-" + pin + "-" + std::to_string(++sent);
    packet["mid"] = Json::UInt64(timestamp);
    packet["timestamp"] = Json::UInt64(timestamp);
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = pin;
    packet["to"]["app"] = "vi.ridiru";
    packet["to"]["pin"] = "agent01";
    packet["body"]["type"] = "text";
    packet["body"]["content"] = "hello from " + pin;
    packet["body"]["chatinfo"]["venderId"] = "v1";
    packet["body"]["chatinfo"]["sid"] = "sid-" + pin;
    return packet;
}

QString titleText(GroupTitleWidget* title)
{
    auto* label = title->findChild<Label*>(QStringLiteral("GroupTitleName"));
    return label ? label->text() : QString();
}

class ConsultingWidgetTest : public ConsultingPageTest
{
protected:
    void SetUp() override
    {
        ConsultingPageTest::SetUp();
        if (HasFatalFailure())
            return;
        auto service = fromCore<&VORQCore::sessionService>();
        ASSERT_TRUE(service);
        sort = service->sortSetting();
        autoReplyList = service->showAutoReplyListSetting();
    }
    // The next case of the process starts from an empty page in the list's settings of
    // this one's start: every consultation the case opened goes to the history.
    void TearDown() override
    {
        page.reset();
        auto service = fromCore<&VORQCore::sessionService>();
        if (service) {
            if (!keepConsultations)
                endConsultations(*service);
            if (service->sortSetting() != sort)
                service->settingSort(sort);
            if (service->showAutoReplyListSetting() != autoReplyList) {
                auto stored = std::make_shared<int>(0);
                service->settingShowAutoReplyList(autoReplyList, [stored](int result) { *stored = result; });
                EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }));
            }
        }
        ConsultingPageTest::TearDown();
    }
    // Those of customers whose pins start with `kept` stay (none stay when it is empty).
    static void endConsultations(SessionService& service, const QString& kept = QString())
    {
        auto listed = std::make_shared<std::vector<QSessionInfo>>();
        auto told = std::make_shared<int>(0);
        const u64 token = service.addSessionListListener(1, [listed, told](std::vector<QSessionInfo> rows, int, int) {
            *listed = std::move(rows);
            ++*told;
        });
        EXPECT_TRUE(testsupport::pumpUntil([told] { return *told > 0; }));
        const auto toEnd = [&kept](const QSessionInfo& info) { return kept.isEmpty() || !info.pin.startsWith(kept); };
        for (const QSessionInfo& info : *listed)
            if (toEnd(info))
                service.moveConsultToHistory(1, info, [](QSessionInfo) {});
        const auto left = [&] { return std::count_if(listed->begin(), listed->end(), toEnd); };
        EXPECT_TRUE(testsupport::pumpUntil([&] { return left() == 0; }, 10000)) << left() << " consultations left";
        service.removeSessionListListener(1, token);
    }
    // Consultations of the pins, opened a second apart, the first the oldest.
    static std::vector<std::string> openConsultations(const std::string& prefix, int count)
    {
        std::vector<std::string> pins;
        std::vector<Json::Value> packets;
        const u64 now = TimeCorrector::currentTimestamp();
        for (int i = 0; i < count; ++i) {
            pins.push_back(prefix + std::to_string(i));
            packets.push_back(customerMessage(pins.back(), now - u64(count - i) * 1000));
        }
        standIn().pushAll(packets);
        return pins;
    }
    bool waitRows(TreeWidget* tree, int rows)
    {
        return testsupport::pumpUntil([&] { return tree->nodeCount() == rows; }, 10000);
    }
    void clickDelete(TreeWidget* tree, int row)
    {
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        const int d = DpiTool::scaleDefault(14);
        QTest::mouseMove(tree->viewport(), QPoint(rect.right() - d / 2, rect.top() + d / 2));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.right() - d / 2, rect.top() + d / 2));
    }

private:
    int sort = 0;
    int autoReplyList = 0;
};

TEST_F(ConsultingWidgetTest, ConsultationsFillTheOnlineGroupWhichOpensByItself)
{
    EXPECT_EQ(titleText(page->onlineTitle()), QStringLiteral("Current consultations"));
    EXPECT_FALSE(page->onlineTitle()->getExpandState());
    openConsultations("three", 3);
    ASSERT_TRUE(waitRows(page->onlineTree(), 3));
    EXPECT_EQ(titleText(page->onlineTitle()), QStringLiteral("Current consultations [3]"));
    EXPECT_TRUE(page->onlineTitle()->getExpandState());
    EXPECT_TRUE(page->onlineTree()->isVisible());
    EXPECT_EQ(page->expandStates().online, 1) << "the page's own opening counts as expanded";
    EXPECT_FALSE(page->robotRepliedTitle()->isVisible());
    EXPECT_EQ(titleText(page->messageTitle()), QStringLiteral("Messages left"));
    // Customers waiting for a reply keep the one-second redraw of their pills running.
    EXPECT_TRUE(page->noReplyTimerActive());
}

// A scroll step paints the rows it brings into sight, each over its own ground: the view
// sizes one row for all and fills no background beneath them first.
TEST_F(ConsultingWidgetTest, TheRowsShareOneHeightAndPaintTheirOwnGround)
{
    openConsultations("ground", 3);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 3));
    EXPECT_TRUE(tree->uniformRowHeights());
    EXPECT_TRUE(tree->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(ConsultingWidgetTest, TheRedrawRunsOnlyWhileAWaitIsUnderTenMinutes)
{
    const u64 now = TimeCorrector::currentTimestamp();
    standIn().push(customerMessage("tenminutes", now - 600 * 1000));
    ASSERT_TRUE(waitRows(page->onlineTree(), 1));
    EXPECT_FALSE(page->noReplyTimerActive()) << "600 s: only the pill is drawn, no redraw";
    // Just under ten minutes when the list is delivered (the service delivers a change
    // up to a few seconds after it).
    standIn().push(customerMessage("nineminutes", now - 590 * 1000));
    ASSERT_TRUE(waitRows(page->onlineTree(), 2));
    EXPECT_TRUE(page->noReplyTimerActive());
    // The redraw paints the online rows again each second, their pills moving on.
    testsupport::pumpFor(50);
    const int before = SessionBaseCell::bindingsMade();
    testsupport::pumpFor(1200);
    EXPECT_EQ(SessionBaseCell::bindingsMade(), before) << "a redraw binds nothing";
}

// The regions painted on a widget.
class PaintedRegions : public QObject
{
public:
    explicit PaintedRegions(QWidget* widget) { widget->installEventFilter(this); }
    QVector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// The one-second redraw paints only the wait pills whose text moved on: a wait shown in
// seconds, its row's other parts never, a wait shown in minutes not within its minute.
TEST_F(ConsultingWidgetTest, TheRedrawPaintsOnlyThePillsWhoseTextChanged)
{
    const u64 now = TimeCorrector::currentTimestamp();
    // 4 min 10 s shows "4 minutes" for the next 50 s; 20 s a new text every second.
    standIn().pushAll({customerMessage("minutes", now - 250 * 1000), customerMessage("seconds", now - 20 * 1000)});
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 2));
    ASSERT_TRUE(page->noReplyTimerActive());
    tree->viewport()->repaint();
    testsupport::pumpFor(1000);
    QRect minutesRow;
    QRect secondsRow;
    for (int row = 0; row < tree->nodeCount(); ++row) {
        auto* session = static_cast<QSessionInfo*>(tree->node(row)->userData);
        ASSERT_NE(session, nullptr);
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        (session->pin == QLatin1String("minutes") ? minutesRow : secondsRow) = rect;
    }
    ASSERT_FALSE(minutesRow.isEmpty());
    ASSERT_FALSE(secondsRow.isEmpty());

    PaintedRegions painted(tree->viewport());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return painted.regions.size() >= 3; }, 15000))
        << "the seconds moved on three times";
    for (const QRegion& region : painted.regions) {
        const QRect box = region.boundingRect();
        EXPECT_TRUE(secondsRow.contains(box)) << "painted " << box.x() << "," << box.y() << " " << box.width() << "x"
                                              << box.height();
        EXPECT_LT(box.width(), secondsRow.width() / 3) << "the pill, not the row";
        EXPECT_FALSE(region.intersects(minutesRow));
    }
}

TEST_F(ConsultingWidgetTest, AGroupTheAgentClosedStaysClosedWhenRowsArrive)
{
    page->onlineTitle()->click();
    page->onlineTitle()->click();
    EXPECT_EQ(page->expandStates().online, 2);
    openConsultations("closed", 2);
    ASSERT_TRUE(waitRows(page->onlineTree(), 2));
    EXPECT_FALSE(page->onlineTitle()->getExpandState());
    EXPECT_FALSE(page->onlineTree()->isVisible());
    EXPECT_EQ(titleText(page->onlineTitle()), QStringLiteral("Current consultations [2]"));

    // A page made again with the saved states keeps it closed too.
    const ConsultingExpandStates saved = page->expandStates();
    page = std::make_unique<ConsultingWidget>();
    page->init();
    page->expandStates(saved);
    page->show();
    ASSERT_TRUE(waitRows(page->onlineTree(), 2));
    EXPECT_FALSE(page->onlineTitle()->getExpandState());
}

TEST_F(ConsultingWidgetTest, BindingASecondDeliveryRebindsNoRowAlreadyShown)
{
    const int start = SessionBaseCell::bindingsMade();
    const std::vector<std::string> pins = openConsultations("bind", 100);
    ASSERT_TRUE(waitRows(page->onlineTree(), 100));
    // The visible rows bind once painted; the customers' answers settle.
    page->onlineTree()->viewport()->repaint();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return SessionBaseCell::bindingsMade() - start >= 5; }))
        << "the visible rows were painted";
    const int bound = SessionBaseCell::bindingsMade();
    testsupport::pumpFor(1500);
    const std::size_t before = standIn().receivedCount();

    // Another consultation: the whole list is delivered again, one row more.
    openConsultations("late", 1);
    ASSERT_TRUE(waitRows(page->onlineTree(), 101));
    page->onlineTree()->viewport()->repaint();
    testsupport::pumpFor(1500);
    EXPECT_LE(SessionBaseCell::bindingsMade() - bound, 1) << "only the new row may bind";
    const std::vector<Json::Value> all = standIn().received();
    const std::set<std::string> known(pins.begin(), pins.end());
    int asked = 0;
    for (std::size_t i = before; i < all.size(); ++i) {
        const std::string text = all[i].toStyledString();
        for (const std::string& pin : known)
            if (text.find("\"" + pin + "\"") != std::string::npos)
                ++asked;
    }
    EXPECT_EQ(asked, 0) << "no customer of the first delivery was asked for again";
}

TEST_F(ConsultingWidgetTest, AMessageToOneSessionChangesOnlyItsRowAndReadsOnlyItsMessage)
{
    openConsultations("inplace", 5);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 5));
    tree->viewport()->repaint();
    testsupport::pumpFor(300);
    QHash<QString, TreeNode*> nodes;
    for (int row = 0; row < tree->nodeCount(); ++row)
        nodes.insert(tree->node(row)->nodeKey(), tree->node(row));
    auto lastMessageOf = [&](const std::string& pin) {
        for (int row = 0; row < tree->nodeCount(); ++row) {
            auto* session = static_cast<QSessionInfo*>(tree->node(row)->userData);
            if (session && session->pin == QString::fromStdString(pin))
                return session->lastMsg;
        }
        return QString();
    };
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(tree->model(), &QAbstractItemModel::dataChanged);
    const int summaries = SessionBaseCell::summariesMade();
    tree->viewport()->repaint();
    EXPECT_EQ(SessionBaseCell::summariesMade(), summaries) << "a repaint reads no message again";

    Json::Value again = customerMessage("inplace2", TimeCorrector::currentTimestamp());
    again["body"]["content"] = "where is my parcel";
    standIn().push(again);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lastMessageOf("inplace2").contains("where is my parcel"); }, 10000));
    EXPECT_EQ(resets.count(), 0) << "the list is not rebuilt";
    ASSERT_GE(changed.count(), 1);
    for (const QList<QVariant>& change : changed) {
        const QModelIndex first = change.at(0).value<QModelIndex>();
        const QModelIndex last = change.at(1).value<QModelIndex>();
        EXPECT_EQ(first, last);
        ASSERT_TRUE(first.isValid());
        auto* session = static_cast<QSessionInfo*>(tree->node(first.row())->userData);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->pin, QStringLiteral("inplace2")) << "only the row of the new message changes";
    }
    ASSERT_EQ(tree->nodeCount(), 5);
    for (int row = 0; row < tree->nodeCount(); ++row)
        EXPECT_EQ(tree->node(row), nodes.value(tree->node(row)->nodeKey())) << "row " << row << " kept its node";
    tree->viewport()->repaint();
    EXPECT_EQ(SessionBaseCell::summariesMade(), summaries + 1) << "only the new message is read";
}

// A new message to one session paints its row alone: the other rows, waiting past the
// redraw's ten minutes, are never painted again, nor the open session's row (a delivery
// of the list selects it again), the titles or the tool bar.
// Its two parameters share their five customers: the second case meets the rows the first
// left, settled, and opens one of them.
class AMessageToOneSession : public ConsultingWidgetTest, public ::testing::WithParamInterface<bool>
{
protected:
    AMessageToOneSession() { keepConsultations = true; }
    void SetUp() override
    {
        ConsultingWidgetTest::SetUp();
        if (HasFatalFailure())
            return;
        // The consultations a case of another suite left go, and the one it left open in the
        // reception: the list holds these five only, none of them open.
        page.reset();
        endConsultations(*fromCore<&VORQCore::sessionService>(), QStringLiteral("painted"));
        closeOpenConsultation();
        showPage();
    }
};

TEST_P(AMessageToOneSession, PaintsOnlyItsRow)
{
    const bool anotherOpen = GetParam();
    const u64 now = TimeCorrector::currentTimestamp();
    std::vector<Json::Value> packets;
    for (int i = 0; i < 5; ++i)
        packets.push_back(customerMessage("painted" + std::to_string(i), now - u64(900 + i) * 1000));
    standIn().pushAll(packets);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 5));
    tree->viewport()->repaint();
    auto rowOf = [&](const QString& pin) {
        for (int row = 0; row < tree->nodeCount(); ++row) {
            auto* session = static_cast<QSessionInfo*>(tree->node(row)->userData);
            if (session && session->pin == pin)
                return row;
        }
        return -1;
    };
    if (anotherOpen) {
        auto service = fromCore<&VORQCore::sessionService>();
        const int open = rowOf(QStringLiteral("painted4"));
        ASSERT_GE(open, 0);
        const QString key = tree->node(open)->nodeKey();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(tree->model()->index(open, 0)).center());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return service->receptionSessionID() == key; }));
        ASSERT_TRUE(tree->selectionModel()->isSelected(tree->model()->index(open, 0)));
    }
    testsupport::pumpFor(1500);
    const int row = rowOf(QStringLiteral("painted2"));
    ASSERT_GE(row, 0);
    const QRect rect = tree->visualRect(tree->model()->index(row, 0));

    PaintedRegions painted(tree->viewport());
    PaintCount others;
    others.watch(page.get());
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (widget != tree->viewport())
            others.watch(widget);
    Json::Value again = customerMessage("painted2", now - 800 * 1000);
    again["body"]["content"] = "is it on its way";
    standIn().push(again);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !painted.regions.isEmpty(); }, 10000)) << "the row was painted";
    testsupport::pumpFor(1200);
    EXPECT_EQ(rowOf(QStringLiteral("painted2")), row) << "the row stays where it is";
    for (const QRegion& region : painted.regions) {
        const QRect box = region.boundingRect();
        EXPECT_TRUE(rect.contains(box)) << "painted " << box.x() << "," << box.y() << " " << box.width() << "x"
                                        << box.height();
    }
    EXPECT_EQ(others.paints, 0) << "only the list's rows are painted";
}

INSTANTIATE_TEST_SUITE_P(ConsultingWidgetTest, AMessageToOneSession, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BesideTheOpenSession" : "WithNoSessionOpen");
                         });

// A consultation's first message brings its session from the 20th place to the top: the
// rows it passed, each a place further down, are painted again with it, the rows below
// its old place never.
TEST_F(ConsultingWidgetTest, ARowMovedToTheTopPaintsOnlyTheRowsItPassed)
{
    const int rows = 30;
    const int moved = 19;
    // Tall enough for every row; past the redraw's ten minutes, so that nothing else paints.
    page->resize(DpiTool::scaleDefault(300), DpiTool::scaleDefault(2100));
    const u64 now = TimeCorrector::currentTimestamp();
    // Customers of each run's own: run again in the process, the last run's moved customer
    // had written later than this run's first message of it, which the core drops as stale.
    static int run = 0;
    const std::string prefix = "moved" + std::to_string(++run) + "-";
    std::vector<Json::Value> packets;
    for (int i = 0; i < rows; ++i)
        packets.push_back(customerMessage(prefix + std::to_string(i), now - u64(900 + i) * 1000));
    standIn().pushAll(packets);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, rows));
    testsupport::pumpFor(1500);
    tree->viewport()->repaint();
    const QRect last = tree->visualRect(tree->model()->index(rows - 1, 0));
    ASSERT_TRUE(tree->viewport()->rect().contains(last)) << "every row is in sight";
    auto* session = static_cast<QSessionInfo*>(tree->node(moved)->userData);
    ASSERT_NE(session, nullptr);
    const QString pin = session->pin;
    const QString key = tree->node(moved)->nodeKey();
    const QRect passed = tree->visualRect(tree->model()->index(0, 0))
                             .united(tree->visualRect(tree->model()->index(moved, 0)));
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);

    PaintedRegions painted(tree->viewport());
    Json::Value first = customerMessage(pin.toStdString(), now - 800 * 1000);
    first["body"]["chatinfo"]["sid"] = "sid-" + pin.toStdString() + "-again";
    standIn().push(first);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->node(0)->nodeKey() == key; }, 10000))
        << "the session came to the top";
    testsupport::pumpFor(1200);
    EXPECT_EQ(resets.count(), 0) << "the list is not rebuilt";
    ASSERT_FALSE(painted.regions.isEmpty());
    QRegion all;
    for (const QRegion& region : painted.regions)
        all += region;
    const QRect box = all.boundingRect();
    EXPECT_TRUE(passed.contains(box)) << "painted " << box.x() << "," << box.y() << " " << box.width() << "x"
                                      << box.height() << ", rows 1-20 are " << passed.height() << " high";
    EXPECT_TRUE((QRegion(passed) - all).isEmpty()) << "every row it passed is painted";
}

// A returning customer's new consultation comes on the row it had: the row's cell binds to
// the new session, so its tags, tag popup and observers are those of the new consultation,
// not the previous one's.
TEST_F(ConsultingWidgetTest, AReturningCustomersRowBindsToItsNewConsultation)
{
    const u64 now = TimeCorrector::currentTimestamp();
    standIn().push(customerMessage("returning", now - 900 * 1000));
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 1));
    tree->viewport()->repaint();
    const TreeNode* row = tree->node(0);
    ASSERT_FALSE(static_cast<const QSessionInfo*>(row->userData)->sid.isEmpty());
    int bindings = SessionBaseCell::bindingsMade();
    tree->viewport()->repaint();
    EXPECT_EQ(SessionBaseCell::bindingsMade(), bindings) << "painted again, the row stays bound";

    // The new consultation's row is painted as it comes, and bound anew then.
    Json::Value again = customerMessage("returning", now - 800 * 1000);
    again["body"]["chatinfo"]["sid"] = "sid-returning-again";
    standIn().push(again);
    ASSERT_TRUE(testsupport::pumpUntil(
        [tree] { return static_cast<const QSessionInfo*>(tree->node(0)->userData)->sid == "sid-returning-again"; },
        10000));
    EXPECT_EQ(tree->node(0), row) << "the same row, updated in place";
    tree->viewport()->repaint();
    EXPECT_EQ(SessionBaseCell::bindingsMade(), bindings + 1) << "bound once to the new consultation";
    tree->viewport()->repaint();
    EXPECT_EQ(SessionBaseCell::bindingsMade(), bindings + 1) << "painted again, it stays bound";
}

// The rows' names, times and summaries are laid out once: painted again (a hover, the pill
// redraw, a scroll back) they are drawn from the kept lines.
TEST_F(ConsultingWidgetTest, TheRowsTextsAreLaidOutOnceAndDrawnAgainFromTheKeptLines)
{
    const int before = TreeText::layouts();
    const u64 now = TimeCorrector::currentTimestamp();
    std::vector<Json::Value> packets;
    for (int i = 0; i < 4; ++i) {
        Json::Value packet = customerMessage("laid" + std::to_string(i), now - u64(900 + i) * 1000);
        packet["body"]["content"] = "a summary laid out once " + std::to_string(i);
        packets.push_back(packet);
    }
    standIn().pushAll(packets);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 4));
    testsupport::pumpFor(1500);
    tree->viewport()->repaint();
    const int laidOut = TreeText::layouts();
    EXPECT_GT(laidOut, before) << "the rows' lines were laid out where they are kept";
    tree->viewport()->repaint();
    tree->viewport()->repaint();
    EXPECT_EQ(TreeText::layouts(), laidOut) << "painted again, nothing is laid out";
}

TEST_F(ConsultingWidgetTest, TwoClosesWithinTheDebounceRemoveOnlyTheFirst)
{
    openConsultations("close", 3);
    ASSERT_TRUE(waitRows(page->onlineTree(), 3));
    testsupport::pumpFor(100);
    const QString first = page->onlineTree()->node(0)->nodeKey();
    const QString second = page->onlineTree()->node(1)->nodeKey();
    clickDelete(page->onlineTree(), 0);
    clickDelete(page->onlineTree(), 1);
    ASSERT_TRUE(waitRows(page->onlineTree(), 2));
    testsupport::pumpFor(400);
    EXPECT_EQ(page->onlineTree()->nodeCount(), 2);
    EXPECT_EQ(page->onlineTree()->node(QStringList{first}), nullptr);
    EXPECT_NE(page->onlineTree()->node(QStringList{second}), nullptr);
    // Past the debounce the next close goes through.
    clickDelete(page->onlineTree(), 0);
    EXPECT_TRUE(waitRows(page->onlineTree(), 1));
}

} // namespace consultingwidgettest

namespace consultingwidgettest {

TEST_F(ConsultingWidgetTest, APageEndedLateLeavesItsSuccessorsFeed)
{
    // The panel makes the next page before the former one goes (deleteLater).
    auto successor = std::make_unique<ConsultingWidget>();
    successor->init();
    successor->show();
    page.reset();
    openConsultations("successor", 2);
    EXPECT_TRUE(waitRows(successor->onlineTree(), 2));
}

// A click on a row's tag chip, in the row's middle, opens that customer's chat as a click
// elsewhere on the row does, and the tag popup for it.
TEST_F(ConsultingWidgetTest, AClickOnARowsTagChipOpensItsChatAndTheTagPopup)
{
    openConsultations("tagchat", 2);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 2));
    auto service = fromCore<&VORQCore::sessionService>();
    // The other row's chat open first.
    TreeNode* other = tree->node(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tree->model()->index(1, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->receptionSessionID() == other->nodeKey(); }));
    for (const int area : {int(SessionBaseCell::SESSION_BIZ_TAG_ROLE), int(SessionBaseCell::SESSION_ADD_BIZ_TAG_ROLE)}) {
        SCOPED_TRACE(area);
        const int row = service->receptionSessionID() == tree->node(0)->nodeKey() ? 1 : 0;
        TreeNode* clicked = tree->node(row);
        ASSERT_FALSE(static_cast<const QSessionInfo*>(clicked->userData)->sid.isEmpty());
        // The page's own delegate and a cell of it, as the tree hands them to a click.
        SessionDelegate delegate(1, page.get());
        const auto cell = std::dynamic_pointer_cast<SessionCell>(delegate.createCell(clicked));
        ASSERT_NE(cell, nullptr);
        cell->setNode(clicked);
        delegate.leftClicked(cell, clicked, area);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return service->receptionSessionID() == clicked->nodeKey(); }))
            << "the chat behind stayed " << service->receptionSessionID().toStdString();
        testsupport::pumpFor(200);
        BizTagWidget* popup = BizTagWidget::instance();
        EXPECT_TRUE(popup && popup->isVisible()) << "the tag popup closed as the chat opened";
        BizTagWidget::closeWidget();
    }
}

// The tag popup answers for the customer it was opened for: a cell rebound to another
// row meanwhile (a delivery or a scroll) keeps that row's tags.
TEST_F(ConsultingWidgetTest, ATagAnswerNeverReachesTheRowACellHoldsByThen)
{
    openConsultations("tagrow", 2);
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 2));
    TreeNode* first = tree->node(0);
    TreeNode* second = tree->node(1);
    const auto* firstSession = static_cast<const QSessionInfo*>(first->userData);
    ASSERT_FALSE(firstSession->sid.isEmpty());
    // The page's own delegate and a cell of it, as the tree hands them to a click.
    SessionDelegate delegate(1, page.get());
    const auto cell = std::dynamic_pointer_cast<SessionCell>(delegate.createCell(first));
    ASSERT_NE(cell, nullptr);
    cell->setNode(first);
    delegate.leftClicked(cell, first, SessionBaseCell::SESSION_ADD_BIZ_TAG_ROLE);
    BizTagWidget* popup = BizTagWidget::instance();
    ASSERT_NE(popup, nullptr);

    QCustomerBizTag chosen;
    chosen.tagName = QStringLiteral("chosen for the first");
    cell->setNode(second);
    ASSERT_NE(cell->cellInfo(), nullptr);
    const QVector<QCustomerBizTag> secondTags = cell->cellInfo()->bizTags;
    emit popup->sigBizTagChanged(firstSession->sid, {chosen});
    EXPECT_EQ(cell->cellInfo()->bizTags.size(), secondTags.size()) << "the second row keeps its tags";

    // Bound to the first row again, the cell takes the answer for it.
    cell->setNode(first);
    emit popup->sigBizTagChanged(firstSession->sid, {chosen});
    ASSERT_EQ(cell->cellInfo()->bizTags.size(), 1);
    EXPECT_EQ(cell->cellInfo()->bizTags[0].tagName, chosen.tagName);
    BizTagWidget::closeWidget();
}

} // namespace consultingwidgettest

namespace consultingwidgettest {

// The robot's answer to the customer, sent on the agent's side.
Json::Value robotAnswer(const std::string& pin, u64 timestamp)
{
    Json::Value packet = customerMessage(pin, timestamp);
    packet["from"]["app"] = "vi.ridiru";
    packet["from"]["pin"] = "agent01";
    packet["to"]["app"] = "im.customer";
    packet["to"]["pin"] = pin;
    packet["body"]["content"] = "an automatic answer";
    packet["body"]["chatinfo"]["msgSourceFlag"] = 1;
    return packet;
}

TEST_F(ConsultingWidgetTest, RobotRepliedSessionsHaveTheirGroupOnlyWhileTheSettingIsOne)
{
    auto service = fromCore<&VORQCore::sessionService>();
    ASSERT_TRUE(service);
    auto stored = std::make_shared<int>(0);
    service->settingShowAutoReplyList(0, [stored](int result) { *stored = result; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }));
    const u64 now = TimeCorrector::currentTimestamp();
    standIn().pushAll({customerMessage("robot.answered", now - 5000), robotAnswer("robot.answered", now - 3000),
                       customerMessage("still.waiting", now - 2000)});
    ASSERT_TRUE(waitRows(page->onlineTree(), 2));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        TreeNode* node = page->onlineTree()->node(QStringList{QStringLiteral("robot.answered:im.customer:v1")});
        return node && static_cast<QSessionInfo*>(node->userData)->replyType == 7;
    })) << "the robot's answer marks the session";
    EXPECT_FALSE(page->robotRepliedTitle()->isVisible());

    *stored = 0;
    service->settingShowAutoReplyList(1, [stored](int result) { *stored = result; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }));
    // The next delivery splits the list.
    standIn().push(customerMessage("another", TimeCorrector::currentTimestamp()));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return page->robotRepliedTree()->nodeCount() == 1 && page->onlineTree()->nodeCount() == 2; }, 10000));
    EXPECT_EQ(page->robotRepliedTree()->node(0)->nodeKey(), QStringLiteral("robot.answered:im.customer:v1"));
    EXPECT_TRUE(page->robotRepliedTitle()->isVisible());
    EXPECT_EQ(titleText(page->robotRepliedTitle()), QStringLiteral("Answered by the robot [1]"));
    EXPECT_TRUE(page->robotRepliedTree()->isVisible()) << "an untouched group opens by itself";
}

// The program's clock set after the login, as a corrected machine clock is; put back after.
class ConsultingOnAMovedClockTest : public ConsultingWidgetTest
{
protected:
    void TearDown() override
    {
        ConsultingWidgetTest::TearDown();
        TimeCorrector::setSystemTime(0);
    }
};

// The redraw draws a pill alone on its row's background: the window then shows what a
// whole paint of the rows shows, a pill grown wider too.
TEST_F(ConsultingOnAMovedClockTest, ThePillsRedrawnAloneLookAsTheWholeRows)
{
    const u64 now = TimeCorrector::currentTimestamp();
    // "59秒" next turns into "01:00", a wider pill; "20秒" into "21秒"; one waits for minutes.
    standIn().pushAll({customerMessage("widening", now - 59 * 1000), customerMessage("seconds", now - 20 * 1000),
                       customerMessage("minutes", now - 250 * 1000)});
    TreeWidget* tree = page->onlineTree();
    ASSERT_TRUE(waitRows(tree, 3));
    // A tenth of a second into a second of the waits, so that the window is read within it.
    const auto setNow = [](u64 at) {
        TimeCorrector::setSystemTime(TimeCorrector::systemTime() + at - TimeCorrector::currentTimestamp());
    };
    setNow(now + 100);
    tree->viewport()->repaint();
    setNow(now + 1100);
    PaintedRegion painted(tree->viewport());
    tree->refreshStaleAreas();
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    ASSERT_FALSE(painted.region.isEmpty());

    const auto* shown = static_cast<const QImage*>(tree->window()->backingStore()->paintDevice());
    const qreal ratio = shown->devicePixelRatio();
    const QRect area(tree->viewport()->mapTo(tree->window(), QPoint()), tree->viewport()->size());
    const QImage onScreen =
        shown->copy(QRect(area.topLeft() * ratio, area.size() * ratio)).convertToFormat(QImage::Format_RGB32);
    const QImage whole = tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(onScreen.size(), whole.size());
    EXPECT_EQ(onScreen, whole) << "painted " << painted.region.boundingRect().width() << "x"
                               << painted.region.boundingRect().height();
}

TEST_F(ConsultingOnAMovedClockTest, ConsultationsStillArriveAfterTheClockIsSetBackOrForward)
{
    const u64 back = 1704103200000;    // 2024-01-01 10:00 UTC, before the login
    const u64 forward = 2208996000000; // 2040-01-01 10:00 UTC, after it
    TimeCorrector::setSystemTime(back);
    standIn().push(customerMessage("clock.back", TimeCorrector::currentTimestamp()));
    ASSERT_TRUE(waitRows(page->onlineTree(), 1)) << "a message of the day set back is listed";

    TimeCorrector::setSystemTime(forward);
    standIn().push(customerMessage("clock.forward", TimeCorrector::currentTimestamp()));
    ASSERT_TRUE(waitRows(page->onlineTree(), 2)) << "one of the day set forward too, the earlier one kept";
    EXPECT_NE(page->onlineTree()->node(QStringList{QStringLiteral("clock.back:im.customer:v1")}), nullptr);

    // Back again: the consultations of both days stay, a new one joins them.
    TimeCorrector::setSystemTime(back + 3600000);
    standIn().push(customerMessage("clock.again", TimeCorrector::currentTimestamp()));
    EXPECT_TRUE(waitRows(page->onlineTree(), 3));
}

} // namespace consultingwidgettest

namespace consultingwidgettest {

TEST_F(ConsultingWidgetTest, ClosingTheOpenSessionOpensItsNeighbourAndAnotherLeavesItOpen)
{
    auto service = fromCore<&VORQCore::sessionService>();
    openConsultations("neighbour", 3);
    ASSERT_TRUE(waitRows(page->onlineTree(), 3));
    TreeWidget* tree = page->onlineTree();
    const QString opened = tree->node(1)->nodeKey();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tree->model()->index(1, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->receptionSessionID() == opened; }));

    // Another row closed: the open session stays.
    const QString other = tree->node(0)->nodeKey();
    clickDelete(tree, 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->node(QStringList{other}) == nullptr; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(service->receptionSessionID(), opened);

    // The open one closed: the session the service names next is opened.
    ASSERT_TRUE(waitRows(tree, 2));
    const QString remaining = tree->node(0)->nodeKey() == opened ? tree->node(1)->nodeKey() : tree->node(0)->nodeKey();
    const int row = tree->node(0)->nodeKey() == opened ? 0 : 1;
    clickDelete(tree, row);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return service->receptionSessionID() == remaining; }, 10000))
        << service->receptionSessionID().toStdString();
}

} // namespace consultingwidgettest

namespace consultingwidgettest {

TEST_F(ConsultingWidgetTest, TheSortMenuMarksTheCurrentOrderAndStoresTheChosenOne)
{
    auto service = fromCore<&VORQCore::sessionService>();
    auto entries = std::make_shared<QStringList>();
    uitest::whenUp([] { return QApplication::activePopupWidget(); },
                   [entries](QWidget* up) {
                       auto* menu = qobject_cast<QMenu*>(up);
                       if (!menu)
                           return;
                       QAction* byWait = nullptr;
                       for (QAction* action : menu->actions()) {
                           *entries << action->text();
                           if (QMenu* sub = action->menu())
                               for (QAction* inner : sub->actions())
                                   *entries << QStringLiteral("  ") + inner->text();
                           if (action->text() == QStringLiteral("By waiting time"))
                               byWait = action;
                       }
                       menu->close();
                       if (byWait)
                           byWait->trigger();
                   });
    ASSERT_NE(service->sortSetting(), 3) << "the choice must change the order";
    auto* sort = page->findChild<QWidget*>(QStringLiteral("SortBtn"));
    ASSERT_TRUE(sort);
    QTest::mouseClick(sort, Qt::LeftButton, Qt::NoModifier, sort->rect().center());
    EXPECT_TRUE(testsupport::pumpUntil([entries] { return !entries->isEmpty(); }));
    EXPECT_EQ(*entries, QStringList({QStringLiteral("By the customer's last message"),
                                     QStringLiteral("  Newest message first"),
                                     QStringLiteral("  Oldest message first"),
                                     QStringLiteral("By arrival"), QStringLiteral("  New customers at the top"),
                                     QStringLiteral("  New customers at the bottom"),
                                     QStringLiteral("By waiting time")}));
    EXPECT_TRUE(testsupport::pumpUntil([service] { return service->sortSetting() == 3; }));
}

} // namespace consultingwidgettest
