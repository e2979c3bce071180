#include "WorkbenchTest.h"

#include "Clicks.h"
#include "ContactsStandIn.h"
#include "PaintedRegion.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/contacts/GroupsDelegate.h"
#include "vorq_ui/contacts/GroupsWidget.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>

#include <map>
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
    EXPECT_EQ(static_cast<QTeamInfo*>(root->userData)->teamName, "Sales groups");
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

namespace {

// The agent's groups on the stand-in when the workbench logs in: the sale team "Team 1"
// with "Sale 1", the ordinary team "My groups" with "Autumn" and the official "Spring sale"
// (the store lists a team's groups by name).
class ContactsGroupsSeededTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        // The groups' labels the core asked once the seed was made.
        auto asked = std::make_shared<std::size_t>(0);
        setUpSeeded([asked](testsupport::UiWorkbench& made) {
            *asked = contactstest::receivedOf(made.server, "get_labels");
            contactstest::post(made.server, "/group/script", testsupport::parsed(R"({"clear": true,
                "labels": [{"labelId": "1", "name": "My groups", "seq": 1}],
                "groups": [{"gid": "g7", "name": "Spring sale", "flag": 3, "labelId": "1",
                            "belong": "SERVICE_GROUP"},
                           {"gid": "g8", "name": "Autumn", "flag": 3, "labelId": "1"}]})"));
            contactstest::post(made.server, "/group/sale/script", testsupport::parsed(R"({"clear": true,
                "chatGroups": [{"groupId": "t1", "groupName": "Team 1", "groupType": 5}],
                "subGroups": {"t1": [{"gid": "s1", "name": "Sale 1", "curUserNum": 4}]}})"));
            return std::string();
        }, [asked] { return contactstest::receivedOf(standIn(), "get_labels") > *asked; });
        // The list a login reads keeps what the store knows of a group beyond its team and
        // versions, and an earlier case of the process may have stored these ids otherwise:
        // each seeded group is asked for as a page asks, whose answer is stored whole.
        auto answers = std::make_shared<int>(0);
        std::weak_ptr<int> weak = answers;
        for (const char* id : {"g7", "g8"})
            VORQCore::shareInstance()->groupService()->groupInfo(1, id, [weak](int, const QGroupInfo&) {
                if (auto count = weak.lock())
                    ++*count;
            });
        ASSERT_TRUE(testsupport::pumpUntil([answers] { return *answers == 2; }, 15000));
        ASSERT_EQ(storedGroups(), "g7 Spring sale SERVICE_GROUP;g8 Autumn ;");
    }

    // The stored ordinary groups as "pin name belong;" by pin; empty without an answer.
    static std::string storedGroups()
    {
        auto names = std::make_shared<std::string>();
        std::weak_ptr<std::string> weak = names;
        auto answered = std::make_shared<bool>(false);
        std::weak_ptr<bool> weakAnswered = answered;
        VORQCore::shareInstance()->groupService()->loadAllGroup(
            1, [weak, weakAnswered](const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QGroupInfo*>>& groups) {
                std::map<std::string, std::string> byPin;
                for (const QVector<QGroupInfo*>& list : groups)
                    for (const QGroupInfo* group : list)
                        byPin[group->pin.toStdString()] = (group->nickname + " " + group->belong).toStdString();
                qDeleteAll(teams);
                for (const QVector<QGroupInfo*>& list : groups)
                    qDeleteAll(list);
                auto text = weak.lock();
                auto done = weakAnswered.lock();
                if (!text || !done)
                    return;
                for (const auto& entry : byPin)
                    *text += entry.first + " " + entry.second + ";";
                *done = true;
            });
        testsupport::pumpUntil([answered] { return *answered; }, 5000);
        return *names;
    }

    // The tree as "team[group group ]" per header, sale teams inside the root's brackets.
    static std::string shape(TreeNode* node)
    {
        if (node->nodeType() == GroupsDelegate::kGroupNode)
            return static_cast<QGroupInfo*>(node->userData)->nickname.toStdString() + " ";
        std::string text = static_cast<QTeamInfo*>(node->userData)->teamName.toStdString() + "[";
        for (int i = 0; i < node->childCount(); ++i)
            text += shape(node->child(i));
        return text + "]";
    }
    static std::string shape(TreeWidget* tree)
    {
        std::string text;
        for (int i = 0; i < tree->nodeCount(); ++i)
            text += shape(tree->node(i));
        return text;
    }

    // The sale header is the program's own, in its language.
    static std::string seededTree()
    {
        return QCoreApplication::translate("vorq::GroupsWidget", "Sales Group").toStdString()
               + "[Team 1[Sale 1 ]]My groups[Autumn Spring sale ]";
    }

    // Waits for the seeded tree and opens every header as the agent does, by a click.
    static void showAll(GroupsWidget& page)
    {
        TreeWidget* tree = page.tree();
        ASSERT_TRUE(testsupport::pumpUntil([tree] { return shape(tree) == seededTree(); }, 20000)) << shape(tree);
        const QModelIndex sales = tree->model()->index(0, 0);
        const QModelIndex indices[] = {sales, tree->model()->index(0, 0, sales), tree->model()->index(1, 0)};
        for (const QModelIndex& header : indices) {
            tree->viewport()->repaint();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(header).center());
            ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->isExpanded(header); }));
        }
        tree->viewport()->repaint();
    }
};

TEST_F(ContactsGroupsSeededTest, SaleGroupsChatWithSourceFourAndAreActivatedOthersWithSourceFive)
{
    auto seen = std::make_shared<std::string>();
    auto* observer = new QSessionSwitchObserver;
    std::weak_ptr<std::string> weak = seen;
    observer->panelSwitched = [weak](int kind, const QSessionInfo& session) {
        if (auto text = weak.lock())
            *text += std::to_string(kind) + ":" + session.pin.toStdString() + " ";
    };
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    sessions->addSwitchObserver(observer);
    auto listed = std::make_shared<std::string>();
    auto rows = std::make_shared<std::vector<QSessionInfo>>();
    std::weak_ptr<std::string> weakListed = listed;
    std::weak_ptr<std::vector<QSessionInfo>> weakRows = rows;
    const u64 groupList = sessions->addSessionListListener(4, [weakListed, weakRows](std::vector<QSessionInfo> list, int, int) {
        if (auto kept = weakRows.lock())
            *kept = list;
        if (auto text = weakListed.lock()) {
            text->clear();
            for (const QSessionInfo& session : list)
                *text += session.pin.toStdString() + " ";
        }
    });

    GroupsWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(400, 500)));
    page.show();
    ASSERT_NO_FATAL_FAILURE(showAll(page));
    TreeWidget* tree = page.tree();
    const QModelIndex sales = tree->model()->index(0, 0);
    const QModelIndex saleGroup = tree->model()->index(0, 0, tree->model()->index(0, 0, sales));
    const QModelIndex official = tree->model()->index(1, 0, tree->model()->index(1, 0));

    EXPECT_EQ(listed->find("s1 "), std::string::npos) << *listed;
    uitest::doubleClick(tree->viewport(), tree->visualRect(saleGroup).center());
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "4:s1 "; }, 5000)) << *seen;
    EXPECT_TRUE(testsupport::pumpUntil([listed] { return listed->find("s1 ") != std::string::npos; }, 5000))
        << "the sale group's session is stored: " << *listed;
    uitest::doubleClick(tree->viewport(), tree->visualRect(official).center());
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "4:s1 5:g7 "; }, 5000)) << *seen;
    // A header chats with nobody.
    uitest::doubleClick(tree->viewport(), tree->visualRect(tree->model()->index(1, 0)).center());
    QTest::qWait(200);
    EXPECT_EQ(*seen, "4:s1 5:g7 ");
    // The sale group's session the chat stored goes again: a later run of the case in the
    // process finds it unstored.
    for (const QSessionInfo& session : std::vector<QSessionInfo>(*rows))
        if (session.pin == "s1")
            sessions->removeSessionModel(session, [](int, QSessionInfo) {});
    EXPECT_TRUE(testsupport::pumpUntil([listed] { return listed->find("s1 ") == std::string::npos; }, 5000)) << *listed;
    sessions->removeSessionListListener(4, groupList);
    sessions->remvoeSwitchObserver(observer);
}

// A group's new name repaints that group's row alone, on the node already there.
TEST_F(ContactsGroupsSeededTest, ANamePushRepaintsOnlyItsRow)
{
    GroupsWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(400, 500)));
    page.show();
    ASSERT_NO_FATAL_FAILURE(showAll(page));
    TreeWidget* tree = page.tree();
    QCursor::setPos(QPoint(5000, 5000));
    tree->viewport()->repaint();
    ASSERT_TRUE(testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000));
    testsupport::pumpFor(300);
    const QModelIndex mine = tree->model()->index(1, 0);
    TreeNode* autumnNode = tree->node(1)->child(0);
    auto* autumn = static_cast<QGroupInfo*>(autumnNode->userData);
    ASSERT_EQ(autumn->pin, "g8");
    const QRect autumnRow = tree->visualRect(tree->model()->index(0, 0, mine));

    PaintedRegion painted(tree->viewport());
    // Another member renamed it (the name field, 0x10).
    contactstest::post(standIn(), "/group/push", testsupport::parsed(R"({"type": "group_set",
        "from": {"app": "vi.ridiru", "pin": "alice"},
        "body": {"gid": "g8", "name": "Autumn leaves", "flag": 3, "labelId": "1", "modifyFiled": 16}})"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return tree->node(1)->child(0) == autumnNode && autumn->nickname == "Autumn leaves" && !painted.region.isEmpty(); },
        15000))
        << (tree->node(1)->child(0) == autumnNode) << " " << autumn->nickname.toStdString();
    testsupport::pumpFor(200);
    EXPECT_EQ(tree->node(1)->child(0), autumnNode) << "the same node, not a rebuilt page";
    EXPECT_EQ(painted.region.boundingRect().united(autumnRow), autumnRow)
        << "painted " << painted.region.boundingRect().y() << "+" << painted.region.boundingRect().height();
    // Renamed back: the core keeps a pushed name over the list a later login reads, and the
    // later cases of the process picture the seeded one.
    contactstest::post(standIn(), "/group/push", testsupport::parsed(R"({"type": "group_set",
        "from": {"app": "vi.ridiru", "pin": "alice"},
        "body": {"gid": "g8", "name": "Autumn", "flag": 3, "labelId": "1", "modifyFiled": 16}})"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return autumn->nickname == "Autumn"; }, 15000)) << autumn->nickname.toStdString();
}

class ContactsGroupsGoldenTest : public testsupport::InEachLanguage, public ContactsGroupsSeededTest
{
    // The agent's teams and groups as the stand-in named them.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Team 1"), QStringLiteral("Sale 1"),
                                                      QStringLiteral("My groups"), QStringLiteral("Autumn"),
                                                      QStringLiteral("Spring sale")}};
};

TEST_P(ContactsGroupsGoldenTest, TheGroupsPageLooksAsItsGolden)
{
    // The sale header with its team and group, the official badge after "Spring sale".
    const QString name = QString("contacts_groups_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", name, GetParam().dpi, "geekblue", []() -> QWidget* {
            auto* page = new GroupsWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(QSize(360, 360)));
            page->move(0, 0);
            page->show();
            showAll(*page);
            QCursor::setPos(QPoint(5000, 5000));
            page->tree()->viewport()->repaint();
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ContactsGroupsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
