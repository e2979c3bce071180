// The contacts page by the keyboard, over the main window as the program assembles it:
// opened from the left bar by keys, each of its lists comes after its tab in the Tab
// order; Return or Space opens a contact's, a group's and a colleague's chat, answers a
// friend application, and the Menu key opens a contact's menu under its row. Over the
// core logged in on the stand-in, with contacts, groups, colleagues and applications.
#include "AssembledWindow.h"

#include "ContactsStandIn.h"
#include "Questions.h"
#include "ScriptedPresences.h"
#include "common/ParsedJson.h"
#include "vorq_core/UserService.h"
#include "vorq_ui/contacts/ApplyRosterWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/contacts/ContactsWidget.h"
#include "vorq_ui/contacts/GroupsWidget.h"
#include "vorq_ui/contacts/OrgWidget.h"
#include "vorq_ui/windows/MainLeftbarCenter.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui_base/NavWidgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <memory>
#include <string>

using namespace vorq;

namespace contactskeystest {

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

// The pins the session service was asked to open, "pin " each.
struct Switches
{
    Switches()
    {
        std::weak_ptr<std::string> weak = seen;
        observer = new QSessionSwitchObserver;
        observer->sessionSwitched = [weak](const QSessionInfo& session, const QString&, u64, const QString&) {
            if (auto text = weak.lock())
                *text += session.pin.toStdString() + " ";
        };
        fromCore<&VORQCore::sessionService>()->addSwitchObserver(observer);
    }
    ~Switches() { fromCore<&VORQCore::sessionService>()->remvoeSwitchObserver(observer); }
    std::shared_ptr<std::string> seen = std::make_shared<std::string>();
    QSessionSwitchObserver* observer;
};

class ContactsKeysTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        const auto seed = [](devserver::DevServer& server) {
            contactstest::post(server, "/group/script", testsupport::parsed(R"({"clear": true,
                "labels": [{"labelId": "1", "name": "My groups", "seq": 1}],
                "groups": [{"gid": "g51", "name": "Loyal buyers", "flag": 3, "labelId": "1"}]})"));
        };
        const bool first = !testsupport::startedUiWorkbench();
        const std::string& error = startWorkbench([seed](testsupport::UiWorkbench& made) {
                                       seed(made.server);
                                       return std::string();
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        // After a case of the process that logged in first or seeded other groups, the
        // stand-in holds g51 again and pushes its list of the ordinary groups, which the
        // core takes as a login's.
        if (!first) {
            seed(standIn());
            contactstest::post(standIn(), "/group/push", testsupport::parsed(R"({"type": "get_groups",
                "body": {"ver": 0, "groups": [{"gid": "g51", "name": "Loyal buyers", "flag": 3}]}})"));
        }
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
    }

    void seedFriends()
    {
        contactstest::post(standIn(), "/user/script", testsupport::parsed(R"({"clear": true,
            "labels": [{"labelId": "1", "name": "My friends", "seq": 1}],
            "rosters": {"1": [{"app": "vi.ridiru", "pin": "alice"}, {"app": "vi.ridiru", "pin": "bob"}]},
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "vi.ridiru", "pin": "bob", "nickname": "Bob Li"}]})"));
        Json::Value label(Json::objectValue);
        label["labelId"] = "1";
        label["name"] = "My friends";
        label["seq"] = 1;
        contactstest::pushUser(standIn(), "set_label", label);
        // The label's whole roster takes the place of what the store holds, and the labels an
        // earlier case of the process stored go.
        Json::Value rosters(Json::objectValue);
        rosters["labelId"] = "1";
        rosters["ver"] = 0;
        rosters["rosters"] = Json::Value(Json::arrayValue);
        for (const char* pin : {"alice", "bob"}) {
            Json::Value roster(Json::objectValue);
            roster["labelId"] = "1";
            roster["app"] = "vi.ridiru";
            roster["pin"] = pin;
            contactstest::pushUser(standIn(), "set_roster", roster);
            roster["note"] = "";
            rosters["rosters"].append(roster);
        }
        contactstest::pushUser(standIn(), "get_rosters", rosters);
        for (const std::string& id : contactstest::storedLabelIds()) {
            if (id == "1")
                continue;
            Json::Value gone(Json::objectValue);
            gone["labelId"] = id;
            gone["name"] = "";
            gone["seq"] = 0;
            contactstest::pushUser(standIn(), "remove_roster_label", gone);
        }
    }

    // One key to the control that has the keyboard; where the keyboard is after it.
    static QWidget* press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* before = QApplication::focusWidget();
        if (before)
            QTest::keyClick(before, key, modifiers);
        testsupport::pumpUntil([before] { return QApplication::focusWidget() != before; }, 300);
        return QApplication::focusWidget();
    }

    ContactsPanel* contactsPage() const
    {
        return dynamic_cast<ContactsPanel*>(window->findChild<MainRightStack*>()->currentWidget());
    }

    // From the left bar's search by Tab to the contacts' button, Space; then Right to the
    // list's tab; the keyboard on that tab.
    void openByKeys(int tab)
    {
        QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
        ASSERT_NE(search, nullptr);
        search->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::pumpUntil([search] { return search->hasFocus(); }));
        QWidget* contacts = window->findChild<QWidget*>(QStringLiteral("LeftbarContacts"));
        for (int press = 0; press < 10 && QApplication::focusWidget() != contacts; ++press)
            this->press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), contacts) << nameOf(QApplication::focusWidget()).toStdString();
        QTest::keyClick(contacts, Qt::Key_Space);
        ASSERT_TRUE(testsupport::pumpUntil([this] { return contactsPage() && contactsPage()->isVisible(); }));
        QAbstractButton* first = contactsPage()->tabButton(ContactsPanel::FriendsTab);
        ASSERT_TRUE(testsupport::pumpUntil([first] { return first->hasFocus(); }))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
        for (int right = ContactsPanel::FriendsTab; right < tab; ++right)
            press(Qt::Key_Right);
        QAbstractButton* wanted = contactsPage()->tabButton(tab);
        ASSERT_TRUE(testsupport::pumpUntil([wanted] { return wanted->hasFocus() && wanted->isChecked(); }))
            << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    }

    // From the tab, Tab into its list: the list's tree has the keyboard once the rows came.
    TreeWidget* intoTheList(TreeWidget* tree, int rows)
    {
        EXPECT_TRUE(testsupport::pumpUntil([tree, rows] { return tree->nodeCount() >= rows && tree->isVisible(); }, 20000))
            << tree->nodeCount() << " rows";
        QWidget* now = QApplication::focusWidget();
        for (int press = 0; press < 3 && now != tree; ++press)
            now = this->press(Qt::Key_Tab);
        EXPECT_EQ(now, tree) << "Tab from the tab went to " << nameOf(now).toStdString() << " in "
                             << nameOf(now ? now->parentWidget() : nullptr).toStdString();
        return tree;
    }
};

// Friends: Return opens the label, Down and Return the contact's chat; the Menu key opens
// the contact's menu under the contact's row, and Escape closes it.
TEST_F(ContactsKeysTest, AFriendsChatAndMenuOpenByKeys)
{
    seedFriends();
    openByKeys(ContactsPanel::FriendsTab);
    auto* page = dynamic_cast<ContactsWidget*>(contactsPage()->currentPage());
    ASSERT_NE(page, nullptr);
    TreeWidget* tree = intoTheList(page->tree(), 1);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 1 && tree->node(0)->childCount() == 2; }, 20000));
    ASSERT_EQ(tree->currentIndex().row(), 0);
    press(Qt::Key_Return);
    ASSERT_TRUE(tree->isExpanded(tree->model()->index(0, 0))) << "Return opens the label";
    press(Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex().parent().row(), 0);

    auto menuAt = std::make_shared<QRect>();
    auto actions = std::make_shared<int>(-1);
    uitest::whenMenu([menuAt, actions](QMenu* menu) {
        if (!menu)
            return;
        *menuAt = menu->geometry();
        *actions = menu->actions().size();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    const QRect row(tree->viewport()->mapToGlobal(tree->visualRect(tree->currentIndex()).topLeft()),
                    tree->visualRect(tree->currentIndex()).size());
    QTest::keyClick(tree, Qt::Key_Menu);
    ASSERT_TRUE(testsupport::pumpUntil([actions] { return *actions >= 0; })) << "the Menu key opened no menu";
    EXPECT_GE(*actions, 3) << "remark, move, delete";
    EXPECT_EQ(menuAt->topLeft(), QPoint(row.left(), row.bottom() + 1)) << "the row at " << row.top();
    // The offscreen platform gives the window back no activation after a popup; a window
    // manager does.
    window->activateWindow();
    EXPECT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }))
        << "Escape leaves the keyboard on the row, not on " << nameOf(QApplication::focusWidget()).toStdString();

    Switches switches;
    const std::string pin = static_cast<const QUserInfo*>(tree->currentNode()->userData)->pin.toStdString();
    press(Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return switches.seen->find(pin + " ") != std::string::npos; }, 10000))
        << "opened: " << *switches.seen;
}

// Groups: the list comes after its tab; Space on the group's row opens its chat.
TEST_F(ContactsKeysTest, AGroupsChatOpensBySpace)
{
    openByKeys(ContactsPanel::GroupsTab);
    auto* page = dynamic_cast<GroupsWidget*>(contactsPage()->currentPage());
    ASSERT_NE(page, nullptr);
    TreeWidget* tree = intoTheList(page->tree(), 1);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    // The label of the groups, open, then its first group.
    TreeNode* group = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (int i = 0; i < tree->nodeCount() && !group; ++i)
            for (int c = 0; c < tree->node(i)->childCount() && !group; ++c)
                if (tree->node(i)->child(c)->nodeKey().contains(QLatin1String("g51")))
                    group = tree->node(i)->child(c);
        return group != nullptr;
    }, 20000));
    for (int press = 0; press < 10 && tree->currentNode() != group; ++press)
        this->press(tree->isExpanded(tree->currentIndex()) || !tree->model()->hasChildren(tree->currentIndex()) ? Qt::Key_Down
                                                                                                                : Qt::Key_Return);
    ASSERT_EQ(tree->currentNode(), group);
    Switches switches;
    press(Qt::Key_Space);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return switches.seen->find("g51") != std::string::npos; }, 10000))
        << "opened: " << *switches.seen;
}

// New friends: Return on a pending application opens its choice under the row; the arrows
// reach each choice and Return sends it, which the stand-in hears (1 agrees, 2 refuses).
struct FriendAnswer
{
    const char* name;
    int id;
    const char* choice;
    int status;
};

class FriendApplicationKeysTest : public ContactsKeysTest, public ::testing::WithParamInterface<FriendAnswer>
{
};

TEST_P(FriendApplicationKeysTest, AFriendApplicationIsAnsweredByKeys)
{
    const FriendAnswer row = GetParam();
    const std::string pin = "buyer" + std::to_string(row.id);
    const QString intro = QStringLiteral("hello from %1").arg(row.id);
    Json::Value apply = testsupport::parsed(R"({"applyType": 2, "app": "im.customer", "status": 0})");
    apply["id"] = row.id;
    apply["pin"] = pin;
    apply["info"] = intro.toStdString();
    Json::Value applies(Json::arrayValue);
    applies.append(apply);
    Json::Value script(Json::objectValue);
    script["applies"] = applies;
    script["applyVer"] = 9 + row.id;
    contactstest::post(standIn(), "/user/script", script);
    contactstest::pushUser(standIn(), "apply_roster", applies[0]);
    openByKeys(ContactsPanel::NewFriendsTab);
    auto* page = dynamic_cast<ApplyRosterWidget*>(contactsPage()->currentPage());
    ASSERT_NE(page, nullptr);
    TreeWidget* tree = page->tree();
    // The core pulls the list at most once a while: a push asked for sooner waits its turn.
    // The row of this application (an earlier row's may stand above it).
    const auto listed = [tree, intro] {
        for (int i = 0; i < tree->model()->rowCount(); ++i)
            if (tree->accessibleText(tree->model()->index(i, 0)).contains(intro))
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (listed())
                return true;
            contactstest::pushUser(standIn(), "apply_roster", applies[0]);
            return testsupport::pumpUntil(listed, 1000);
        },
        testsupport::slowed(30000)));
    intoTheList(tree, 1);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    for (int presses = 0; presses < 4 && !tree->accessibleText(tree->currentIndex()).contains(intro); ++presses)
        press(Qt::Key_Down);
    ASSERT_TRUE(tree->accessibleText(tree->currentIndex()).contains(intro)) << "Down never reached the application";

    auto entries = std::make_shared<QStringList>();
    auto chosen = std::make_shared<QString>();
    const QString wanted = QString::fromLatin1(row.choice);
    uitest::whenMenu([entries, chosen, wanted](QMenu* menu) {
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            *entries << action->text();
        // Down until the wanted choice is the active one, as an agent listens for it.
        for (int presses = 0; presses < 4 && !(menu->activeAction() && menu->activeAction()->text() == wanted);
             ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        *chosen = menu->activeAction() ? menu->activeAction()->text() : QString();
        QTest::keyClick(menu, Qt::Key_Return);
    });
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([entries] { return !entries->isEmpty(); })) << "Return opened no choice";
    EXPECT_EQ(entries->join(QLatin1Char('|')).toStdString(), "Accept|Decline");
    ASSERT_EQ(chosen->toStdString(), row.choice) << "the arrows never reached it";
    int status = 0;
    EXPECT_TRUE(standIn().waitUntil(
        [&] {
            for (const Json::Value& packet : standIn().received())
                if (packet["type"].asString() == "confirm_roster" && packet["body"]["pin"].asString() == pin)
                    status = packet["body"]["status"].asInt();
            return status != 0;
        },
        testsupport::slowed(10000)))
        << "no answer reached the stand-in";
    EXPECT_EQ(status, row.status) << row.choice << " sent another answer";
}

INSTANTIATE_TEST_SUITE_P(Choices, FriendApplicationKeysTest,
                         ::testing::Values(FriendAnswer{"Accept", 61, "Accept", 1},
                                           FriendAnswer{"Decline", 62, "Decline", 2}),
                         [](const ::testing::TestParamInfo<FriendAnswer>& info) { return std::string(info.param.name); });

// Organization: Return opens the organisation's group, Down reaches a colleague and
// Return opens the chat with them.
TEST_F(ContactsKeysTest, AColleaguesChatOpensByReturn)
{
    contactstest::post(standIn(), "/user/script", testsupport::parsed(R"({
        "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"}],
        "org": {"group": [{"groupid": 11, "groupname": "After-sales",
                           "users": [{"pin": "alice", "nickname": "Alice Wong"}]}]}})"));
    // The organisation as the stand-in holds it now, not as the login's sync kept it.
    fromCore<&VORQCore::userService>()->queryOrgs(
        true, false, [](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
            qDeleteAll(groups);
            for (const QVector<QUserInfo*>& list : members)
                qDeleteAll(list);
        });
    // The tab shows what the store holds as it opens, and the answer is stored only once the
    // core's queue reaches it: a core still busy with an earlier case's work takes longer.
    ASSERT_TRUE(testsupport::pumpUntil([] { return presencetest::storedOrganisation(false) == "After-sales[alice ]"; },
                                       30000))
        << presencetest::storedOrganisation(false);
    openByKeys(ContactsPanel::OrganizationTab);
    auto* page = dynamic_cast<OrgWidget*>(contactsPage()->currentPage());
    ASSERT_NE(page, nullptr);
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() == 1 && tree->node(0)->childCount() == 1; }, 30000))
        << tree->nodeCount() << " groups";
    intoTheList(tree, 1);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_EQ(tree->currentIndex().row(), 0);
    press(Qt::Key_Return);
    ASSERT_TRUE(tree->isExpanded(tree->model()->index(0, 0))) << "Return opens the group";
    press(Qt::Key_Down);
    Switches switches;
    press(Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return switches.seen->find("alice ") != std::string::npos; }, 10000))
        << "opened: " << *switches.seen;
}

} // namespace contactskeystest
