#include "Clicks.h"
#include "ContactsStandIn.h"
#include "PaintedRegion.h"
#include "ScriptedPresences.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/contacts/OrgWidget.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QLabel>
#include <QCursor>
#include <QTest>

#include <memory>

using namespace vorq;
using contactstest::post;
using contactstest::pushUser;

namespace {

// The switches the session service reports, as "kind:pin" lines.
struct Switches
{
    Switches()
    {
        auto* observer = new QSessionSwitchObserver;
        // The observer holds the text weakly: a switch reported after this object is gone finds
        // lock() empty and writes nothing. The text already exists here, since member initialisers
        // run before the constructor's body.
        std::weak_ptr<std::string> weak = seen;
        // Kind 6 for alice appends "6:alice ", with the blank at the end, so expected texts end in
        // a blank too.
        observer->panelSwitched = [weak](int kind, const QSessionInfo& session) {
            if (auto text = weak.lock())
                *text += std::to_string(kind) + ":" + session.pin.toStdString() + " ";
        };
        VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    }
    std::shared_ptr<std::string> seen = std::make_shared<std::string>();
};

// Leaves the store with alice, the agent and bob in the first group, in that order, and an empty
// second group; the row numbers in the cases rest on it.
class ContactsOrgTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        const std::string self = VORQCore::shareInstance()->currentUser().pin.toStdString();
        Json::Value script = testsupport::parsed(R"({
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "vi.ridiru", "pin": "bob", "nickname": "bob"}],
            "statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1},
                         {"uid": "bob", "app": "vi.ridiru", "inf": 0, "ct": 1}],
            "org": {"group": [{"groupid": 11, "groupname": "After-sales",
                               "users": [{"pin": "alice", "nickname": "Alice Wong"},
                                         {"pin": "bob", "nickname": "bob"}]},
                              {"groupid": 12, "groupname": "Night shift", "users": []}]}})");
        Json::Value me(Json::objectValue);
        me["pin"] = self;
        me["nickname"] = "Me";
        // The agent's pin is known only at run time, so this entry is added to the fixed script in
        // code. It goes in last, after bob, yet the store lists it second.
        script["org"]["group"][0]["users"].append(me);
        post(standIn(), "/user/script", script);
        // The presences the core took in an earlier case of the process stay until they age:
        // the stand-in pushes the script's.
        for (const char* presence : {R"({"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1})",
                                     R"({"uid": "bob", "app": "vi.ridiru", "inf": 0, "ct": 1})"})
            pushUser(standIn(), "broadcast", testsupport::parsed(presence));
        // The answer is used for nothing but to be freed, which falls to this callback; the wait
        // below reads the store itself.
        VORQCore::shareInstance()->userService()->queryOrgs(
            true, false, [](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
                qDeleteAll(groups);
                for (const QVector<QUserInfo*>& list : members)
                    qDeleteAll(list);
            });
        // The store orders the colleagues by presence (alice online), then by pin.
        const std::string expected = "After-sales[alice " + self + " bob ]Night shift[]";
        // A fatal failure in set-up keeps GoogleTest from running the case's body, so no case
        // works on a half-filled store.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return presencetest::storedOrganisation(false) == expected; }, 30000))
            << presencetest::storedOrganisation();
    }

    // Bob's name as the script gave it: the core keeps a card a case pushed, and the transfer
    // and agent selector cases of the process list bob by his.
    void TearDown() override
    {
        pushUser(standIn(), "get_card", testsupport::parsed(R"([{"app": "vi.ridiru", "pin": "bob", "nickname": "bob"}])"));
        // EXPECT and not ASSERT: a fatal failure would return here and skip the base class's
        // tear-down below.
        EXPECT_TRUE(testsupport::pumpUntil([] { return presencetest::storedNickname("bob") == "bob"; }, 15000))
            << presencetest::storedNickname("bob");
        WorkbenchTest::TearDown();
    }
};

TEST_F(ContactsOrgTest, ColleaguesChatWithSourceSixAndTheAgentsOwnEntryIsRefused)
{
    Switches switches;
    OrgWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(400, 500)));
    page.show();
    TreeWidget* tree = page.tree();
    // One top-level node for each scripted group; they arrive after show(), so the rows are waited
    // for.
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 2; }, 10000));
    EXPECT_EQ(tree->node(1)->childCount(), 0) << "an empty group is a bare header";
    const QModelIndex group = tree->model()->index(0, 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(group).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->isExpanded(group); }));
    tree->viewport()->repaint();
    ASSERT_EQ(tree->node(0)->childCount(), 3);

    // The rectangle is worked out anew on each call, so it follows any scrolling or new layout
    // between the two double clicks.
    auto rowOf = [&](int row) { return tree->visualRect(tree->model()->index(row, 0, group)); };
    uitest::doubleClick(tree->viewport(), rowOf(1).center());
    // A switch that must not come cannot be polled for, so it gets a fixed time to show up before
    // the text is checked.
    QTest::qWait(200);
    EXPECT_EQ(*switches.seen, "");
    bool toasted = false;
    // The refusal appears in some top-level window that the page does not hand out, so the labels
    // of all of them are searched. Hidden windows do not count, as one may still carry an old
    // text.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QLabel* label : window->findChildren<QLabel*>())
            toasted = toasted || (window->isVisible() && label->text() == "Can't chat with yourself");
    }
    EXPECT_TRUE(toasted);

    uitest::doubleClick(tree->viewport(), rowOf(0).center());
    // The whole text is compared, so this also proves that the refused double click on row 1 added
    // nothing later.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return *switches.seen == "6:alice "; }, 5000)) << *switches.seen;
}

// A colleague's presence or name changing repaints that colleague's row alone, in place:
// the page is not rebuilt.
TEST_F(ContactsOrgTest, APresenceOrNamePushRepaintsOnlyItsRow)
{
    OrgWidget page;
    page.init();
    page.resize(DpiTool::scaleDefault(QSize(400, 500)));
    page.show();
    TreeWidget* tree = page.tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 2; }, 10000));
    const QModelIndex group = tree->model()->index(0, 0);
    tree->expand(group);
    // Takes the pointer off the page: a hovered row could repaint by itself and be counted as
    // painted by the push.
    QCursor::setPos(QPoint(5000, 5000));
    tree->viewport()->repaint();
    // An avatar that arrives late would repaint its row as well, so pictures and leftover paints
    // are let through before measuring starts.
    ASSERT_TRUE(testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000));
    testsupport::pumpFor(300);
    TreeNode* bobNode = tree->node(0)->child(2);
    // Points at the node's own data: the push has to change this very object for the polls below
    // to notice it.
    auto* bob = static_cast<QUserInfo*>(bobNode->userData);
    ASSERT_EQ(bob->pin, "bob");
    const QRect bobRow = tree->visualRect(tree->model()->index(2, 0, group));

    PaintedRegion painted(tree->viewport());
    ASSERT_EQ(standIn().answerAs("/user/push", [] {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = R"({"type": "broadcast", "body": {"uid": "bob", "app": "vi.ridiru", "inf": 1, "ct": 1}})";
        return exchange;
    }()).status, 200);
    // Status 6 is what an "inf" of 0 leaves bob with. Both the data and the paint are awaited, as
    // the one can come before the other.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bob->status != 6 && !painted.region.isEmpty(); }, 15000))
        << bob->status;
    testsupport::pumpFor(200);
    // Bob keeps row 2 although he is now online: an open page does not sort its rows again.
    EXPECT_EQ(tree->node(0)->child(2), bobNode) << "the same node, not a rebuilt page";
    // Uniting a rectangle with the row gives the row back only if it lies inside it. For a row at
    // y 80 of height 40, a paint at 90+20 passes, while one at 60+60 unites to 60+60 and fails.
    EXPECT_EQ(painted.region.boundingRect().united(bobRow), bobRow)
        << "painted " << painted.region.boundingRect().y() << "+" << painted.region.boundingRect().height();

    // A new name on the card.
    painted.region = QRegion();
    // The region was emptied just before, so what is measured now belongs to the name and not to
    // the presence.
    pushUser(standIn(), "get_card", testsupport::parsed(R"([{"app": "vi.ridiru", "pin": "bob", "nickname": "Bob Lee"}])"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bob->showName == "Bob Lee" && !painted.region.isEmpty(); }, 15000))
        << bob->showName.toStdString();
    testsupport::pumpFor(200);
    EXPECT_EQ(tree->node(0)->child(2), bobNode);
    EXPECT_EQ(painted.region.boundingRect().united(bobRow), bobRow)
        << "painted " << painted.region.boundingRect().y() << "+" << painted.region.boundingRect().height();
}

} // namespace

namespace {

// The given texts are a member, so they are in place before SetUp runs and last until after
// TearDown.
class ContactsOrgGoldenTest : public testsupport::InEachLanguage, public ContactsOrgTest
{
    // The colleagues and the groups of the organisation the stand-in holds.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("alice"), QStringLiteral("Alice Wong"),
                                                      QStringLiteral("bob"), QStringLiteral("After-sales"),
                                                      QStringLiteral("Night shift")}};
};

TEST_P(ContactsOrgGoldenTest, TheOrganizationPageLooksAsItsGolden)
{
    // Alice online, bob offline (grey, the offline icon), the agent, an empty group.
    const QString name = QString("contacts_org_%1").arg(GetParam().dpi);
    // The page is built inside the callback, after matchesGolden has been given the dpi and theme.
    // A dpi of 96 would look for "contacts_org_96".
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", name, GetParam().dpi, "geekblue", []() -> QWidget* {
            auto* page = new OrgWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(QSize(360, 300)));
            page->move(0, 0);
            page->show();
            TreeWidget* tree = page->tree();
            // The waits are not asserted here: a page that failed to fill shows up as a picture
            // unlike the golden.
            testsupport::pumpUntil([tree] { return tree->nodeCount() == 2; }, 10000);
            tree->expand(tree->model()->index(0, 0));
            QCursor::setPos(QPoint(5000, 5000));
            tree->viewport()->repaint();
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, ContactsOrgGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
