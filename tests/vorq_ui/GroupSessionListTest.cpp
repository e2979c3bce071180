// The group session list over the core logged in on the stand-in: three customer groups
// synced at the login, one of them muted, and group messages pushed after it (two
// mention everybody).
#include "WorkbenchTest.h"

#include "ContactsStandIn.h"
#include "Questions.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/session/GroupSessionList.h"
#include "vorq_ui/reception/session/tree/GroupSessionDelegate.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace {

// 2025-01-05, a day that is never today: the rows show the date, the same in every run.
constexpr unsigned long long kMessageTime = 1736071200000ULL;

// A text of a member to the group; with `mention` it names everybody.
Json::Value groupMessage(const std::string& gid, const std::string& id, const std::string& text, bool mention,
                         unsigned long long time)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_message";
    packet["id"] = id;
    packet["gid"] = gid;
    packet["timestamp"] = static_cast<Json::UInt64>(time);
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = "member-" + gid;
    packet["from"]["clientType"] = "android";
    packet["body"]["type"] = "text";
    packet["body"]["content"] = text;
    if (mention) {
        Json::Value everybody(Json::objectValue);
        everybody["app"] = "vi.ridiru";
        everybody["pin"] = "all";
        packet["body"]["atUsers"].append(everybody);
    }
    return packet;
}

class GroupSessionListTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        static bool seeded = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
            contactstest::post(made.server, "/session/script", testsupport::parsed(R"({"clear": true,
                "sessions": [
                  {"sessionId": "g31", "sessionType": 2, "gid": "g31", "uid": {"app": "im.customer"},
                   "timestamp": 1736071000000},
                  {"sessionId": "g32", "sessionType": 2, "gid": "g32", "uid": {"app": "im.customer"},
                   "timestamp": 1736070000000},
                  {"sessionId": "g33", "sessionType": 2, "gid": "g33", "uid": {"app": "im.customer"},
                   "timestamp": 1736060000000}],
                "statuses": [{"sessionId": "g31", "sessionType": 2, "sessionMap": {"shield": 1}}]})"));
            contactstest::post(made.server, "/group/script", testsupport::parsed(R"({"clear": true,
                "labels": [{"labelId": "1", "name": "My groups", "seq": 1}],
                "groups": [{"gid": "g31", "name": "Spring sale buyers", "flag": 3, "labelId": "1"},
                           {"gid": "g32", "name": "Returns desk", "flag": 3, "labelId": "1"},
                           {"gid": "g33", "name": "Evening shift", "flag": 3, "labelId": "1"}]})"));
            seeded = true;
            return std::string();
        }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!seeded)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        static bool pushed = false;
        if (!pushed) {
            pushGroupMessages();
            pushed = true;
        }
    }

    // One message to each of the groups, the oldest first, those to g31 and g32 to
    // everybody; each round under ids of its own.
    static void pushGroupMessages(const std::vector<std::string>& gids = {"g33", "g32", "g31"})
    {
        static int round = 0;
        const std::string suffix = "-m" + std::to_string(++round);
        const struct
        {
            const char* gid;
            const char* text;
            bool mention;
            unsigned long long time;
        } messages[] = {{"g31", "who ships today?", true, kMessageTime},
                        {"g32", "parcel came back", true, kMessageTime - 60000},
                        {"g33", "see you at six", false, kMessageTime - 120000}};
        Json::Value script(Json::objectValue);
        script["push"] = true;
        for (const std::string& gid : gids) {
            for (const auto& m : messages)
                if (gid == m.gid)
                    script["messages"].append(groupMessage(gid, gid + suffix, m.text, m.mention, m.time));
        }
        contactstest::post(standIn(), "/chat/script", script);
    }

    void TearDown() override
    {
        if (m_switches)
            sessions()->remvoeSwitchObserver(m_switches);
    }

    static std::shared_ptr<SessionService> sessions() { return VORQCore::shareInstance()->sessionService(); }

    // Deleted groups come back with their messages, unread, for the cases after this one in
    // the same process.
    static void restoreGroups(const std::vector<std::string>& gids)
    {
        pushGroupMessages(gids);
        shownList();
    }

    static const GroupSessionRow* rowOf(TreeWidget* tree, const QString& id)
    {
        return GroupSessionDelegate::rowOf(tree->node(QStringList{id}));
    }

    static std::string ids(TreeWidget* tree)
    {
        std::string text;
        for (int i = 0; i < tree->nodeCount(); ++i)
            text += tree->node(i)->nodeKey().toStdString() + " ";
        return text;
    }

    // The list shown with every group's name and the pushed messages counted.
    static std::unique_ptr<GroupSessionList> shownList()
    {
        auto list = std::make_unique<GroupSessionList>();
        list->init();
        list->setFixedSize(DpiTool::scaleDefault(QSize(300, 260)));
        list->move(0, 0);
        list->show();
        TreeWidget* tree = list->tree();
        const bool ready = testsupport::pumpUntil(
            [tree] {
                tree->viewport()->repaint();
                for (const char* id : {"g31", "g32", "g33"}) {
                    const GroupSessionRow* row = rowOf(tree, id);
                    if (!row || row->groupName.isEmpty() || row->session.lastTimestamp == 0)
                        return false;
                }
                return rowOf(tree, "g31")->session.unreadCount > 0 && rowOf(tree, "g32")->session.unreadCount > 0;
            },
            20000);
        EXPECT_TRUE(ready) << ids(tree);
        return list;
    }

    static QRect rowRect(TreeWidget* tree, const QString& id)
    {
        const TreeNode* node = tree->node(QStringList{id});
        for (int i = 0; i < tree->nodeCount(); ++i) {
            if (tree->node(i) == node)
                return tree->visualRect(tree->model()->index(i, 0));
        }
        return QRect();
    }

    // The delete button in the row's top right corner, as the agent reaches it.
    static void clickDelete(TreeWidget* tree, const QString& id)
    {
        const QRect row = rowRect(tree, id);
        const QPoint button(row.right() - DpiTool::scaleDefault(7), row.top() + DpiTool::scaleDefault(7));
        QTest::mouseMove(tree->viewport(), button);
        tree->viewport()->repaint();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    }

    // The ids of the sessions the reception screen switched to, from now on.
    std::shared_ptr<std::string> recordSwitches()
    {
        auto seen = std::make_shared<std::string>();
        std::weak_ptr<std::string> weak = seen;
        m_switches = new QSessionSwitchObserver;
        m_switches->sessionSwitched = [weak](const QSessionInfo& info, const QString&, u64, const QString&) {
            if (auto text = weak.lock())
                *text += info.sessionID.toStdString() + " ";
        };
        sessions()->addSwitchObserver(m_switches);
        return seen;
    }

    QSessionSwitchObserver* m_switches = nullptr;
};

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Whether the picture holds a reddish pixel inside the rectangle.
bool redInside(const QImage& picture, const QRect& area)
{
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (reddish(picture.pixel(x, y)))
                return true;
        }
    }
    return false;
}

TEST_F(GroupSessionListTest, TheRowsShowMutedDotsCountsAndMentionsOnlyWhileUnread)
{
    auto list = shownList();
    TreeWidget* tree = list->tree();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(ids(tree), "g31 g32 g33 ") << "the session service's order";
    EXPECT_EQ(rowOf(tree, "g31")->groupName, "Spring sale buyers");
    EXPECT_NE(rowOf(tree, "g31")->session.mark & QSessionInfo::MarkShield, 0u);
    EXPECT_EQ(rowRect(tree, "g32").height(), DpiTool::scaleDefault(60));
    EXPECT_TRUE(tree->model()->flags(tree->model()->index(0, 0)) & Qt::ItemIsSelectable);

    // The delivered g32 (a mention, unread) painted as each state of the table: its own
    // row of the tree, its data changed in place and painted again.
    GroupSessionRow* row = GroupSessionDelegate::rowOf(tree->node(QStringList{"g32"}));
    const QSessionInfo delivered = row->session;
    const QRect rect = rowRect(tree, "g32");
    // Where the red dot, the count and the mention go (the mention after the avatar's text
    // column, on the second line).
    const QRect dot = CustomPainter::dpiRect(18, 14, 6, 6).translated(rect.topLeft());
    const QRect badge = QRect(DpiTool::scaleDefault(30), DpiTool::scaleDefault(7), DpiTool::scaleDefault(14),
                              DpiTool::scaleDefault(14))
                            .translated(rect.topLeft());
    const int textLeft = DpiTool::scaleDefault(44) + DpiTool::scaleDefault(10);
    const QRect mention =
        QRect(textLeft, DpiTool::scaleDefault(31), DpiTool::scaleDefault(30), DpiTool::scaleDefault(16))
            .translated(rect.topLeft());
    const struct
    {
        const char* what;
        bool muted;
        int unread;
        bool dot, badge, mention;
    } cases[] = {
        {"muted with unread: the dot, no count", true, 2, true, false, true},
        {"unread: the count", false, 2, false, true, true},
        {"muted and read: nothing red", true, 0, false, false, false},
        {"read: no mention", false, 0, false, false, false},
    };
    QCursor::setPos(QPoint(5000, 5000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        row->session = delivered;
        row->session.unreadCount = c.unread;
        row->session.mark = c.muted ? QSessionInfo::MarkShield : 0;
        tree->viewport()->repaint();
        const QImage picture = tree->viewport()->grab().toImage();
        EXPECT_EQ(redInside(picture, dot), c.dot);
        EXPECT_EQ(redInside(picture, badge), c.badge);
        EXPECT_EQ(redInside(picture, mention), c.mention);
    }
    row->session = delivered;
}

// A row reads its last message once: paints read nothing, a delivery only the message that
// is new.
TEST_F(GroupSessionListTest, ARowReadsItsLastMessageOnce)
{
    auto list = shownList();
    TreeWidget* tree = list->tree();
    ASSERT_FALSE(HasFailure());
    const int read = GroupSessionRow::summariesMade();
    tree->viewport()->repaint();
    tree->viewport()->repaint();
    EXPECT_EQ(GroupSessionRow::summariesMade(), read) << "a paint reads no message";
    // A newer message to the newest group: the order stays.
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(groupMessage("g31", "g31-newer", "the parcel is here", false, kMessageTime + 1000));
    contactstest::post(standIn(), "/chat/script", script);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const GroupSessionRow* row = rowOf(tree, "g31");
        return row && row->summary == QStringLiteral("the parcel is here");
    }, 10000));
    tree->viewport()->repaint();
    EXPECT_EQ(GroupSessionRow::summariesMade(), read + 1) << "only g31's new message is read";
    EXPECT_EQ(ids(tree), "g31 g32 g33 ");
}

// Whether the picture holds a pixel of that grey (within a few steps) inside the rectangle.
bool greyInside(const QImage& picture, const QRect& area, int grey)
{
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAbs(qRed(pixel) - grey) <= 6 && qAbs(qGreen(pixel) - grey) <= 6 && qAbs(qBlue(pixel) - grey) <= 6)
                return true;
        }
    }
    return false;
}

TEST_F(GroupSessionListTest, TheDeleteButtonShowsUnderTheMouseWithItsTip)
{
    auto list = shownList();
    TreeWidget* tree = list->tree();
    ASSERT_FALSE(HasFailure());
    const QRect row = rowRect(tree, "g32");
    const QRect button(row.right() - DpiTool::scaleDefault(15), row.top(), DpiTool::scaleDefault(15),
                       DpiTool::scaleDefault(15));
    constexpr int kButton = 0xD9;
    constexpr int kButtonUnderMouse = 0x8C;
    const struct
    {
        const char* where;
        QPoint mouse;
        bool shown, underMouse;
    } cases[] = {
        {"on the button", button.center(), true, true},
        {"elsewhere on the row", row.center(), true, false},
        {"on another row", rowRect(tree, "g33").center(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QTest::mouseMove(tree->viewport(), c.mouse);
        tree->viewport()->repaint();
        const QImage picture = tree->viewport()->grab().toImage();
        EXPECT_EQ(greyInside(picture, button, kButtonUnderMouse), c.underMouse);
        EXPECT_EQ(greyInside(picture, button, kButton), c.shown && !c.underMouse);
    }
    QHelpEvent help(QEvent::ToolTip, button.center(), tree->viewport()->mapToGlobal(button.center()));
    QApplication::sendEvent(tree->viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "Remove (Esc)");
}

TEST_F(GroupSessionListTest, DeletingAsksFirstAndTheOpenSessionGivesWayToItsNeighbour)
{
    auto list = shownList();
    TreeWidget* tree = list->tree();
    ASSERT_FALSE(HasFailure());
    auto switched = recordSwitches();

    // Opened by a click; Escape in the list asks, and "cancel" keeps the group.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(tree, "g32").center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == "g32"; }));
    EXPECT_EQ(*switched, "g32 ");
    auto question = uitest::answerNextQuestion(false);
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_EQ(question->toStdString(), "Delete this contact and its chat history?");
    testsupport::pumpFor(300);
    EXPECT_EQ(ids(tree), "g31 g32 g33 ") << "a cancelled question removes nothing";

    // The delete button asks too; "confirm" removes the open group and opens the one after it.
    question = uitest::answerNextQuestion(true);
    clickDelete(tree, "g32");
    EXPECT_EQ(question->toStdString(), "Delete this contact and its chat history?")
        << "the delete button asks first";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ids(tree) == "g31 g33 "; })) << ids(tree);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *switched == "g32 g33 "; })) << *switched;

    // A group that is not open goes without a switch.
    uitest::answerNextQuestion(true);
    clickDelete(tree, "g31");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ids(tree) == "g33 "; })) << ids(tree);
    // The last one, open, has no neighbour: nothing is opened.
    uitest::answerNextQuestion(true);
    clickDelete(tree, "g33");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 0; })) << ids(tree);
    testsupport::pumpFor(300);
    EXPECT_EQ(*switched, "g32 g33 ");

    restoreGroups({"g33", "g32", "g31"});
}

TEST_F(GroupSessionListTest, TheInputBoxEscapeRemovesNothingAndTheSessionKeysMoveAlong)
{
    auto list = shownList();
    TreeWidget* tree = list->tree();
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(tree, "g31").center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == "g31"; }));
    {
        // A question would be cancelled; the catcher goes with this block, so that it
        // answers none of the next case's questions in the same process.
        uitest::TipCatcher questions;
        emit AppSetting::instance()->sigTextEditEscape();
        // Longer than a removal takes to reach the list (it did at once before).
        testsupport::pumpFor(1500);
        EXPECT_TRUE(questions.texts().isEmpty()) << "asked: " << questions.texts().join('|').toStdString();
    }
    EXPECT_EQ(ids(tree), "g31 g32 g33 ");
    // The next-session and previous-session keys move and open the rows, the last wrapping
    // to the first.
    const struct
    {
        bool next;
        const char* opened;
    } keys[] = {{true, "g32"}, {true, "g33"}, {true, "g31"}, {false, "g33"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.opened);
        if (key.next)
            emit AppSetting::instance()->sigSwitchNextSession();
        else
            emit AppSetting::instance()->sigSwitchPrevSession();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == key.opened; }));
    }
}

class GroupSessionListGoldenTest : public testsupport::InEachLanguage, public GroupSessionListTest
{
};

TEST_P(GroupSessionListGoldenTest, TheListWithAMutedGroupLooksAsItsGolden)
{
    const QString name = QString("group_session_list_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", name, GetParam().dpi, "geekblue", []() -> QWidget* {
            std::unique_ptr<GroupSessionList> list = shownList();
            // The agent opened "Returns desk": its row is the selected one.
            TreeWidget* tree = list->tree();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(tree, "g32").center());
            testsupport::pumpUntil([] { return sessions()->receptionSessionID() == "g32"; });
            QCursor::setPos(QPoint(5000, 5000));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            list->tree()->viewport()->repaint();
            testsupport::pumpFor(50);
            return list.release();
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, GroupSessionListGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace

namespace {

// The session column makes a new list each time the group list is chosen and deletes the
// old one later: the old one's end leaves the new one's feed, and the new one selects the
// open session from its first list.
TEST_F(GroupSessionListTest, ALaterListKeepsItsFeedWhenTheEarlierOneGoes)
{
    auto earlier = shownList();
    ASSERT_FALSE(HasFailure());
    TreeWidget* earlierTree = earlier->tree();
    QTest::mouseClick(earlierTree->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect(earlierTree, "g31").center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return sessions()->receptionSessionID() == "g31"; }));

    auto later = shownList();
    ASSERT_FALSE(HasFailure());
    TreeWidget* tree = later->tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] {
        const TreeNode* current = tree->currentNode();
        return current && current->nodeKey() == "g31";
    })) << "the open session's row is selected";
    earlier.reset();

    uitest::answerNextQuestion(true);
    clickDelete(tree, "g33");
    EXPECT_TRUE(testsupport::pumpUntil([tree] { return ids(tree) == "g31 g32 "; })) << ids(tree);
    later.reset();

    restoreGroups({"g33"});
}

} // namespace
