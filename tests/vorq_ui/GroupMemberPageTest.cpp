// The detail window's member page over the workbench's core: rows, search, and the
// member menu with its confirmations, answered by the stand-in's group server.
#include "GroupWindowsTest.h"
#include "Questions.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/GroupRows.h"
#include "vorq_ui/group/MemberCell.h"
#include "vorq_ui/group/MembersDelegate.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

namespace {

const QString kMemberGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const char kMemberGroup[] = "gm-members";
const char kSaleGroup[] = "gm-sale-members";

QGroupInfo groupOf(const char* gid, int banned = 0)
{
    QGroupInfo group;
    group.pin = gid;
    group.banned = banned;
    return group;
}

class GroupMemberPageTest : public GroupWindowsTest
{
protected:
    std::unique_ptr<GroupMemberWidget> shownPage(const QGroupInfo& group, int rows)
    {
        auto page = std::make_unique<GroupMemberWidget>();
        page->resize(DpiTool::scaleDefault(QSize(350, 600)));
        page->show();
        page->setGroupInfo(group);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return page->tree()->nodeCount() == rows; }, 10000))
            << page->tree()->nodeCount();
        page->tree()->viewport()->repaint();
        return page;
    }

    static int rowOf(TreeWidget* tree, const QString& pin)
    {
        for (int row = 0; row < tree->nodeCount(); ++row)
            if (tree->node(row)->nodeKey() == pin)
                return row;
        return -1;
    }

    // Right-clicks the member's row; the menu's items, and when asked the item of that
    // text triggered.
    static QStringList menuOf(TreeWidget* tree, const QString& pin, const QString& trigger = QString())
    {
        auto items = std::make_shared<QStringList>();
        QTimer::singleShot(100, [items, trigger] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                *items << action->text();
                if (action->text() == trigger)
                    chosen = action;
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        const int row = rowOf(tree, pin);
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, rect.center());
        testsupport::pumpFor(150);
        return *items;
    }

    // The members: an administrator, a muted and a speaking ordinary member.
    void loadMembers(const char* agentIdentity, const Json::Value& groupFields = Json::Value())
    {
        Json::Value muted = rosterItem("mute1", "Muted One");
        muted["banned"] = 1;
        loadGroup(kMemberGroup, agentIdentity,
                  {rosterItem("admin1", "Admin One", "sub_administrator"), muted, rosterItem("talk1", "Talker")},
                  groupFields);
    }
};

TEST_F(GroupMemberPageTest, TheTitleCountsTheRowsAndAKeywordListsAtMostAHundred)
{
    std::vector<Json::Value> members;
    for (int i = 0; i < 150; ++i)
        members.push_back(rosterItem(QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')), "Member"));
    loadGroup(kMemberGroup, "", members);
    auto page = shownPage(groupOf(kMemberGroup), 151);
    EXPECT_EQ(page->title(), "Members (151)");

    auto* edit = page->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, " m ");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members (100)"; }, 5000)) << page->title().toStdString();
    edit->clear();
    QTest::keyClicks(edit, "zzz");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members"; }, 5000));
    EXPECT_EQ(page->tree()->nodeCount(), 0);

    // Rebound to a group the core does not know: no rows.
    page->setGroupInfo(groupOf("gm-other"));
    testsupport::pumpFor(200);
    EXPECT_EQ(page->tree()->nodeCount(), 0);
}

// Which items a member's menu has, by the agent's identity, the member's, its mute and
// the group's.
TEST_F(GroupMemberPageTest, TheMenuFollowsBothIdentitiesAndTheMutes)
{
    const struct {
        const char* agent;
        int allMuted;
        const char* pin;
        QStringList items;
    } cases[] = {
        {"administrator", 0, "talk1", {"Remove", "Mute", "Add to blacklist", "Make admin"}},
        {"administrator", 0, "mute1", {"Remove", "Unmute", "Add to blacklist", "Make admin"}},
        {"administrator", 0, "admin1", {"Remove", "Add to blacklist", "Remove as admin"}},
        {"administrator", 1, "talk1", {"Remove", "Add to blacklist", "Make admin"}},
        {"sub_administrator", 0, "talk1", {"Remove", "Mute"}},
        {"sub_administrator", 0, "admin1", {}},
        {"", 0, "talk1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.agent) + " " + c.pin + " " + std::to_string(c.allMuted));
        Json::Value fields(Json::objectValue);
        fields["forbidAll"] = c.allMuted;
        loadMembers(c.agent, fields);
        auto page = shownPage(groupOf(kMemberGroup, c.allMuted), 4);
        EXPECT_EQ(menuOf(page->tree(), c.pin), c.items);
        // The owner's row never has a menu.
        EXPECT_EQ(menuOf(page->tree(), page->tree()->node(0)->nodeKey()), QStringList());
        EXPECT_EQ(MemberCell::showsMuted(*static_cast<QGroupMemberInfo*>(page->tree()->node(rowOf(page->tree(), "talk1"))->userData), c.allMuted),
                  c.allMuted == 1);
    }
}

// Removing asks first: "Cancel" sends nothing, confirming sends the request; the
// speaking and administrator items send theirs at once; a refusal shows the toast.
TEST_F(GroupMemberPageTest, ItemsSendTheirRequestsOnlyAfterTheConfirmation)
{
    loadMembers("administrator");
    auto page = shownPage(groupOf(kMemberGroup), 4);
    auto windows = std::make_shared<QList<bool>>();
    QObject::connect(page.get(), &GroupMemberWidget::sigShowSubWindow, [windows](bool shown) { windows->append(shown); });

    auto question = uitest::answerNextQuestion(false);
    menuOf(page->tree(), "talk1", "Remove");
    EXPECT_EQ(*question, "Remove this member?");
    testsupport::pumpFor(200);
    EXPECT_TRUE(sent("group_member_delete").empty());
    EXPECT_EQ(*windows, (QList<bool>{true, false}));

    question = uitest::answerNextQuestion(true);
    menuOf(page->tree(), "talk1", "Add to blacklist");
    EXPECT_EQ(*question, "Remove this member and blacklist them?");
    ASSERT_TRUE(testsupport::pumpUntil([] { return sent("group_member_delete").size() == 1; }));

    menuOf(page->tree(), "talk1", "Mute");
    ASSERT_TRUE(testsupport::pumpUntil([] { return sent("group_banned_post").size() == 1; }));
    menuOf(page->tree(), "admin1", "Remove as admin");
    ASSERT_TRUE(testsupport::pumpUntil([] { return sent("group_admin_set").size() == 1; }));

    Json::Value failure(Json::objectValue);
    failure["fail"]["group_banned_post"]["code"] = 5;
    failure["fail"]["group_banned_post"]["msg"] = "";
    ASSERT_EQ(postScript("/group/script", failure), 200);
    menuOf(page->tree(), "mute1", "Unmute");
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return toastTexts(page.get()).contains("The operation failed. Try again later"); }, 5000));
}

// A sale group, with the agent's sale-group switch on: removing, blacklisting and the
// administrators go through the marketing gateway, one call per confirmed item and none
// over the group connection; muting stays a group request; a refusal shows its text.
TEST_F(GroupMemberPageTest, ASaleGroupsMembersChangeThroughTheGateway)
{
    // The gateway lists the group in the agent's sale team, so that a list answer coming
    // while the case runs keeps it stored.
    Json::Value sale(Json::objectValue);
    sale["clear"] = true;
    Json::Value listed(Json::objectValue);
    listed["gid"] = kSaleGroup;
    listed["name"] = "Group " + std::string(kSaleGroup);
    Json::Value& chatGroup = sale["chatGroups"].append(Json::Value(Json::objectValue));
    chatGroup["groupId"] = "sale-team";
    chatGroup["groupName"] = "Sale team";
    chatGroup["groupType"] = 1;
    Json::Value& team = sale["waiterGroups"].append(Json::Value(Json::objectValue));
    team["groupId"] = "sale-team";
    team["name"] = "Sale team";
    team["groups"].append(listed);
    sale["subGroups"]["sale-team"].append(listed);
    ASSERT_EQ(postScript("/group/sale/script", sale), 200);
    // The agent's sale-group switch comes with the workbench configuration, asked for
    // again here; a marked script-update switch beside it tells that the answer was taken.
    // Any later answer (a login again) keeps the switch on.
    const int kMarkedJsUpdate = 7;
    auto settings = VORQCore::shareInstance()->settingService();
    const auto configure = [settings](bool saleGroups) {
        Json::Value script(Json::objectValue);
        Json::Value& config = script["config"];
        config["redPacketSwitchToB"] = "true";
        config["enableBlacklistAbility"] = "true";
        config["bkChatJsUpdate"] = saleGroups ? kMarkedJsUpdate : 0;
        config["receptionJsUpdate"] = 0;
        config["vorqRollbackList"] = "";
        config["newConsultGroup"] = saleGroups ? "true" : "false";
        EXPECT_EQ(postScript("/support/script", script), 200);
        settings->requireTALLOWorkbenchConfig("test");
        return testsupport::pumpUntil(
            [&] { return settings->getBKChatJsUpdateSwitch() == (saleGroups ? kMarkedJsUpdate : 0); }, 10000);
    };
    // After the login's own configuration (switch off) was answered.
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().gatewayCalls("talloWorkbenchConfig") > 0; }, 10000));
    testsupport::pumpFor(200);
    ASSERT_TRUE(configure(true));
    struct SwitchOff
    {
        std::function<bool(bool)> configure;
        ~SwitchOff() { configure(false); }
    } switchOff{configure};

    Json::Value muted = rosterItem("mute1", "Muted One");
    muted["banned"] = 1;
    loadGroup(kSaleGroup, "administrator",
              {rosterItem("admin1", "Admin One", "sub_administrator"), muted, rosterItem("talk1", "Talker")},
              Json::Value(), 2);
    QGroupInfo group = groupOf(kSaleGroup);
    group.groupType = 2;
    auto page = shownPage(group, 4);
    // The member operations among the gateway's calls (the sale-group mode lists its
    // groups too, at times of its own).
    const auto memberCalls = [] {
        std::vector<std::string> calls;
        for (const std::string& call : saleCalls({"gid", "member", "actionType", "adminPin", "operation"}))
            if (call.rfind("deleteChatGroupMember", 0) == 0 || call.rfind("setOrCancelChatGroupSuperAdmin", 0) == 0)
                calls.push_back(call);
        return calls;
    };
    // Packets of the cases before this one in the same process do not count.
    const std::size_t deletes = sent("group_member_delete").size();
    const std::size_t admins = sent("group_admin_set").size();
    const std::size_t mutes = sent("group_banned_post").size();

    auto question = uitest::answerNextQuestion(false);
    menuOf(page->tree(), "talk1", "Remove");
    EXPECT_EQ(*question, "Remove this member?");
    testsupport::pumpFor(300);
    EXPECT_TRUE(memberCalls().empty()) << "cancelled";

    uitest::answerNextQuestion(true);
    menuOf(page->tree(), "talk1", "Remove");
    uitest::answerNextQuestion(true);
    menuOf(page->tree(), "mute1", "Add to blacklist");
    menuOf(page->tree(), "talk1", "Make admin");
    menuOf(page->tree(), "admin1", "Remove as admin");
    const std::vector<std::string> expected = {
        "deleteChatGroupMember gid=gm-sale-members member=talk1 actionType=1",
        "deleteChatGroupMember gid=gm-sale-members member=mute1 actionType=2",
        "setOrCancelChatGroupSuperAdmin gid=gm-sale-members adminPin=talk1 operation=1",
        "setOrCancelChatGroupSuperAdmin gid=gm-sale-members adminPin=admin1 operation=2"};
    EXPECT_TRUE(testsupport::pumpUntil([&] { return memberCalls().size() >= expected.size(); }, 10000));
    EXPECT_EQ(memberCalls(), expected);
    EXPECT_EQ(sent("group_member_delete").size(), deletes);
    EXPECT_EQ(sent("group_admin_set").size(), admins);

    menuOf(page->tree(), "talk1", "Mute");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sent("group_banned_post").size() == mutes + 1; }));

    Json::Value refusal(Json::objectValue);
    refusal["fail"]["deleteChatGroupMember"]["code"] = "2";
    refusal["fail"]["deleteChatGroupMember"]["msg"] = "not your customer";
    ASSERT_EQ(postScript("/group/sale/script", refusal), 200);
    uitest::answerNextQuestion(true);
    menuOf(page->tree(), "talk1", "Remove");
    // The program's sentence first, the server's words after it.
    const auto refused = [&] {
        for (const QString& text : toastTexts(page.get()))
            if (text.startsWith("The operation failed. Try again later") && text.endsWith("Server: not your customer"))
                return true;
        return false;
    };
    EXPECT_TRUE(testsupport::pumpUntil(refused, 10000)) << toastTexts(page.get()).join('|').toStdString();
}

// The rows draw their names from lines laid out once: a search listing some of them, the
// search cleared, and a scroll down and up again lay out no name anew.
TEST_F(GroupMemberPageTest, ASearchAndAScrollLayOutNoNameAgain)
{
    std::vector<Json::Value> members;
    for (int i = 0; i < 150; ++i)
        members.push_back(rosterItem(QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')),
                                     QStringLiteral("Named member %1").arg(i).toUtf8().constData()));
    loadGroup(kMemberGroup, "", members);
    auto page = shownPage(groupOf(kMemberGroup), 151);
    TreeWidget* tree = page->tree();
    QScrollBar* bar = tree->verticalScrollBar();
    const auto scrollThrough = [&] {
        for (int value = 0;; value += std::max(1, bar->pageStep())) {
            bar->setValue(std::min(value, bar->maximum()));
            tree->viewport()->repaint();
            if (value >= bar->maximum())
                break;
        }
        bar->setValue(0);
        tree->viewport()->repaint();
    };
    // The scroll bar is shown a turn of the loop after its range, narrowing the rows.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->maximum() > 0 && bar->isVisible(); }));
    scrollThrough();
    const int laidOut = TreeText::layouts();

    auto* edit = page->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "n01");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members (10)"; }, 5000)) << page->title().toStdString();
    tree->viewport()->repaint();
    edit->clear();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members (151)"; }, 5000)) << page->title().toStdString();
    scrollThrough();
    // The title's line of the new count is the only one laid out, and a count shown before
    // lays out nothing.
    EXPECT_EQ(TreeText::layouts(), laidOut + 1);
    QTest::keyClicks(edit, "n01");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members (10)"; }, 5000)) << page->title().toStdString();
    page->repaint();
    EXPECT_EQ(TreeText::layouts(), laidOut + 1);
}

// The title is drawn from its kept line as a label of its text draws it, pixel for pixel.
TEST_F(GroupMemberPageTest, TheTitleLooksAsALabelOfItsText)
{
    loadMembers("administrator");
    auto page = shownPage(groupOf(kMemberGroup), 4);
    auto* title = page->findChild<QLabel*>(QStringLiteral("membersTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return title->width() >= title->sizeHint().width(); }));
    QLabel label(title->text(), title->parentWidget());
    label.setObjectName(title->objectName());
    label.setFont(title->font());
    label.setGeometry(title->geometry().translated(0, title->height() * 2));
    label.show();
    const QImage drawn = title->grab().toImage();
    const QImage expected = label.grab().toImage();
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(drawn, expected) << title->text().toStdString();
}

// A search answer brings the rows to the members it lists in place: the rows of members
// still listed keep their nodes, nothing is reset, and a member whose record changed is the
// only row announced as changed.
TEST_F(GroupMemberPageTest, AnAnswerKeepsTheRowsOfMembersStillListedAndChangesOnlyWhatDiffers)
{
    std::vector<Json::Value> members;
    for (int i = 0; i < 150; ++i)
        members.push_back(rosterItem(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), "Member"));
    loadGroup(kMemberGroup, "", members);
    auto page = shownPage(groupOf(kMemberGroup), 151);
    TreeWidget* tree = page->tree();
    QHash<QString, TreeNode*> before;
    for (int row = 0; row < tree->nodeCount(); ++row)
        before.insert(tree->node(row)->nodeKey(), tree->node(row));
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);

    auto* edit = page->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "k01");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->title() == "Members (10)"; }, 5000)) << page->title().toStdString();
    EXPECT_EQ(resets.count(), 0) << "the list is not rebuilt";
    for (int row = 0; row < tree->nodeCount(); ++row)
        EXPECT_EQ(tree->node(row), before.value(tree->node(row)->nodeKey())) << "row " << row << " kept its node";

    // The same members again, one with a new name card in the group.
    QVector<QGroupMemberInfo*> answer;
    for (int row = 0; row < tree->nodeCount(); ++row)
        answer << new QGroupMemberInfo(*GroupRows::memberOf(tree->node(row)));
    const int changedRow = rowOf(tree, "k012");
    ASSERT_GE(changedRow, 0);
    answer[changedRow]->gnamecard = QStringLiteral("Parcel desk");
    QSignalSpy changed(tree->model(), &QAbstractItemModel::dataChanged);
    page->setMembers(groupOf(kMemberGroup), page->delegate()->identity(), answer);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), changedRow);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), changedRow);
    EXPECT_EQ(GroupRows::memberOf(tree->node(changedRow))->gnamecard, "Parcel desk");
    EXPECT_EQ(tree->node(changedRow), before.value("k012"));
}

class MemberGoldenTest : public testsupport::InEachLanguage, public GroupMemberPageTest
{
    // The members' aliases in the group's roster, the agent's ("Me") among them.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Me"), QStringLiteral("Admin One"),
                                                      QStringLiteral("Muted One"), QStringLiteral("Talker")}};
};

TEST_P(MemberGoldenTest, GroupMembers)
{
    loadMembers("administrator");
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kMemberGoldens, QStringLiteral("group_members_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue", [] {
            auto* page = new GroupMemberWidget;
            page->resize(DpiTool::scaleDefault(QSize(350, 300)));
            page->setGroupInfo(groupOf(kMemberGroup));
            testsupport::pumpUntil([page] { return page->tree()->nodeCount() == 4; });
            return page;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, MemberGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// A member's menu takes its width and font at the design size and scales them once, at
// either density.
TEST_F(GroupMemberPageTest, TheMemberMenuIsScaledOnceAtEitherDensity)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        loadMembers("administrator");
        auto page = shownPage(groupOf(kMemberGroup, 0), 4);
        auto sizes = std::make_shared<std::pair<int, int>>(-1, -1);
        QTimer::singleShot(100, [sizes] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                *sizes = {menu->minimumWidth(), menu->font().pixelSize()};
                menu->close();
            }
        });
        TreeWidget* tree = page->tree();
        const QRect rect = tree->visualRect(tree->model()->index(rowOf(tree, "talk1"), 0));
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, rect.center());
        ASSERT_TRUE(testsupport::pumpUntil([sizes] { return sizes->first >= 0; }));
        EXPECT_EQ(sizes->first, DpiTool::scaleDefault(105));
        EXPECT_EQ(sizes->second, DpiTool::scaleDefault(14));
    }
}

// By keys: Tab from the search reaches the list, Down a member, and the Menu key or
// Shift+F10 opens the member's menu under its row, wherever the pointer is.
TEST_F(GroupMemberPageTest, TheMemberMenuOpensByTheMenuKeyUnderTheRow)
{
    loadMembers("administrator");
    auto page = shownPage(groupOf(kMemberGroup, 0), 4);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    TreeWidget* tree = page->tree();
    auto* edit = page->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->hasFocus(); }))
        << "Tab from the search went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    while (tree->currentNode() && tree->currentNode()->nodeKey() != QLatin1String("talk1") && tree->currentIndex().row() < 3)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentNode() ? tree->currentNode()->nodeKey() : QString(), QStringLiteral("talk1"));
    const QRect row = tree->visualRect(tree->currentIndex());
    const QPoint under = tree->viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1));
    for (const auto& key : {std::make_pair(Qt::Key_Menu, Qt::NoModifier), std::make_pair(Qt::Key_F10, Qt::ShiftModifier)}) {
        SCOPED_TRACE(key.first == Qt::Key_Menu ? "Menu" : "Shift+F10");
        auto seen = std::make_shared<std::pair<QStringList, QPoint>>();
        uitest::whenMenu([seen](QMenu* menu) {
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                seen->first << action->text();
            seen->second = menu->pos();
            menu->close();
        });
        QTest::keyClick(tree, key.first, key.second);
        ASSERT_TRUE(testsupport::pumpUntil([seen] { return !seen->first.isEmpty(); })) << "no menu";
        EXPECT_EQ(seen->first, (QStringList{"Remove", "Mute", "Add to blacklist", "Make admin"}));
        EXPECT_EQ(seen->second, under);
        // The offscreen platform gives the window back no activation after a popup; a
        // window manager does.
        page->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->hasFocus(); }));
    }
}

} // namespace

// A row's name is measured and cut again whenever its text, its font or its room changes,
// as the drawing kit would cut it then.
TEST(GroupRowNameText, FollowsTheTextTheFontAndTheRoom)
{
    const QFont small = UiUtils::getDefaultFont(12, 50);
    const QFont large = UiUtils::getDefaultFont(16, 50);
    const QString longName = QStringLiteral("A member with a rather long name card");
    const auto cut = [](const QString& text, const QFont& font, int room) {
        return CustomPainter::elidedText(font.weight(), font.pixelSize(), font.family(), text, room, Qt::ElideRight);
    };
    const int whole = QFontMetrics(small).horizontalAdvance(longName);
    struct Step
    {
        QString text;
        QFont font;
        int room;
    };
    const std::vector<Step> steps = {
        {longName, small, whole + 10}, {longName, small, whole / 2}, {longName, small, whole + 10},
        {QStringLiteral("Ann"), small, whole / 2}, {longName, large, whole}, {longName, large, whole},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString() + " " + std::to_string(step.font.pixelSize()) + " "
                     + std::to_string(step.room));
        EXPECT_EQ(TreeText::width(step.text, step.font), QFontMetrics(step.font).horizontalAdvance(step.text));
        EXPECT_EQ(TreeText::line(step.text, step.font, step.room).shown, cut(step.text, step.font, step.room));
    }
    EXPECT_NE(TreeText::line(longName, small, whole / 2).shown, longName) << "a narrow room cuts the name";
}
