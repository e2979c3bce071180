#include "Clicks.h"
#include "ContactsStandIn.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/ParsedJson.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/contacts/ContactsDelegate.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui/contacts/ContactsWidget.h"
#include "vorq_ui/contacts/MoveContactseDialog.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/NavWidgets.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QCursor>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QScrollBar>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>

using namespace vorq;
using contactstest::post;
using contactstest::pushUser;
using contactstest::storedLabelIds;

namespace {

const char kContactsGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// One body serves pushes and scripts alike. Removals pass an empty name and 0 where just the id
// matters.
Json::Value labelBody(const char* id, const char* name, int seq)
{
    Json::Value body(Json::objectValue);
    body["labelId"] = id;
    body["name"] = name;
    body["seq"] = seq;
    return body;
}

// Leaves out "note"; a caller that wants a remark, or wants one cleared, sets it on the result.
Json::Value rosterBody(const char* label, const char* app, const char* pin)
{
    Json::Value body(Json::objectValue);
    body["labelId"] = label;
    body["app"] = app;
    body["pin"] = pin;
    return body;
}

// The labels and contacts the user service holds, as "label:name[pin pin=remark]" lines.
std::string storedContacts()
{
    // Captured by value in the callback: if the wait below gives up first, a late answer still
    // writes to live memory.
    auto text = std::make_shared<std::string>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryContacts(
        [text, done](const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts) {
            for (const QTeamInfo* label : labels) {
                *text += label->teamID.toStdString() + ":" + label->teamName.toStdString() + "[";
                // value() gives an empty list for a label without an entry in the map, so such a
                // label reads as "30:Empty[]".
                for (const QUserInfo* contact : contacts.value(label->teamID)) {
                    *text += contact->pin.toStdString();
                    // With the remark "Sellers" buyer1 reads "buyer1=Sellers", without one just
                    // "buyer1".
                    if (!contact->namecard.isEmpty())
                        *text += "=" + contact->namecard.toStdString();
                    *text += " ";
                }
                *text += "]";
            }
            // The labels and contacts handed to the callback are its own to free.
            qDeleteAll(labels);
            for (const QVector<QUserInfo*>& list : contacts)
                qDeleteAll(list);
            *done = true;
        });
    // Runs the event loop itself, so a pumpUntil whose condition calls this function pumps inside
    // its own pumping. With no answer in 10 seconds the text is empty, the same as for a store
    // without labels.
    testsupport::pumpUntil([done] { return *done; }, 10000);
    return *text;
}

// The tree as "label[pin pin]" per top-level row.
std::string shownTree(TreeWidget* tree)
{
    // The casts rest on the tree having two levels, labels on top and contacts below. Ids are left
    // out, so two labels with the same name read alike.
    std::string text;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        TreeNode* label = tree->node(i);
        text += static_cast<QTeamInfo*>(label->userData)->teamName.toStdString() + "[";
        for (int c = 0; c < label->childCount(); ++c)
            text += static_cast<QUserInfo*>(label->child(c)->userData)->pin.toStdString() + " ";
        text += "]";
    }
    return text;
}

// The contact shown in that row now, or null. Every roster change rebuilds the tree with
// new nodes and frees the old ones' data, so a contact is looked up again on each poll.
const QUserInfo* contactAt(TreeWidget* tree, int label, int row)
{
    // The label is checked before its children are counted, so a tree with fewer labels gives null
    // and not a lookup of a missing node.
    if (label >= tree->nodeCount() || row >= tree->node(label)->childCount())
        return nullptr;
    return static_cast<const QUserInfo*>(tree->node(label)->child(row)->userData);
}

// Texts of every label of a widget, joined.
QString textsOf(QWidget* widget)
{
    QStringList texts;
    // findChildren goes down through all levels and also takes hidden labels, so callers look for
    // a sentence inside the result and do not compare the whole.
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts.join('|');
}

using uitest::choose;
using uitest::whenMenu;
using uitest::whenModal;
using uitest::whenUp;

void clickButton(QWidget* dialog, const char* name)
{
    // Callers pass on what whenModal gave them, which is null when no dialog came up. A dialog
    // without a button of that name is left alone too, and the case then fails at its own wait.
    if (!dialog)
        return;
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(button, Qt::LeftButton);
}

class ContactsPageTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // An ASSERT that fails in the base class returns from that function alone, so the failure
        // has to be asked for here before going on.
        if (HasFatalFailure())
            return;
        // These are the packet types whose answers cases replace, with handle(), fail() or
        // silence(). They are kept first, before a case can touch them.
        m_handlers = std::make_unique<KeptHandlers>(
            standIn(), std::vector<std::string>{"set_label", "remove_roster_label", "set_roster", "modify_roster",
                                                "remove_roster", "get_card"});
        // The stand-in's memory and the core's store hold the same labels and rosters, whatever
        // an earlier case of the process added, moved, renamed or removed.
        post(standIn(), "/user/script", testsupport::parsed(R"({"clear": true,
            "labels": [{"labelId": "1", "name": "My friends", "seq": 1},
                       {"labelId": "20", "name": "Buyers", "seq": 2},
                       {"labelId": "30", "name": "Empty", "seq": 3}],
            "rosters": {"1": [{"app": "vi.ridiru", "pin": "alice"}],
                        "20": [{"app": "im.customer", "pin": "buyer1"}, {"app": "im.customer", "pin": "buyer2"}]},
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "im.customer", "pin": "buyer1", "nickname": "Buyer One"},
                      {"app": "im.customer", "pin": "buyer2", "nickname": "Buyer Two"}]})"));
        // Labels go before the contacts that name them.
        pushUser(standIn(), "set_label", labelBody("1", "My friends", 1));
        pushUser(standIn(), "set_label", labelBody("20", "Buyers", 2));
        pushUser(standIn(), "set_label", labelBody("30", "Empty", 3));
        pushUser(standIn(), "set_roster", rosterBody("1", "vi.ridiru", "alice"));
        pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer1"));
        pushUser(standIn(), "set_roster", rosterBody("20", "im.customer", "buyer2"));
        for (const std::string& label : storedLabelIds()) {
            // Removes what another case left, such as a label "40". Just the id counts for a
            // removal, hence the empty name and 0.
            if (label != "1" && label != "20" && label != "30")
                pushUser(standIn(), "remove_roster_label", labelBody(label.c_str(), "", 0));
        }
        // Each label's whole roster, with no remarks: it takes the place of what the store holds.
        const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> rosters[] = {
            {"1", {{"vi.ridiru", "alice"}}},
            {"20", {{"im.customer", "buyer1"}, {"im.customer", "buyer2"}}},
            {"30", {}}};
        for (const auto& [label, contacts] : rosters) {
            Json::Value answer(Json::objectValue);
            answer["labelId"] = label;
            answer["ver"] = 0;
            // Set to an array outright: for label "30" the loop below adds nothing, and the answer
            // must still carry an empty list, which clears that label, and not a missing one.
            answer["rosters"] = Json::Value(Json::arrayValue);
            for (const auto& [app, pin] : contacts) {
                Json::Value contact = rosterBody(label, app, pin);
                // The empty note clears a remark an earlier case may have set.
                contact["note"] = "";
                answer["rosters"].append(contact);
            }
            pushUser(standIn(), "get_rosters", answer);
        }
        // The pushes are handled after pushUser returns, so the store is polled until it holds
        // exactly this. A case that starts earlier could meet a tree still changing.
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return storedContacts() == "1:My friends[alice ]20:Buyers[buyer1 buyer2 ]30:Empty[]"; }, 20000))
            << storedContacts();
        // Alice without a presence, as the cleared stand-in holds her: the core keeps the one an
        // earlier case of the process scripted or pushed for her as a colleague.
        pushUser(standIn(), "broadcast", testsupport::parsed(R"({"uid": "alice", "app": "vi.ridiru", "inf": 0, "ct": 1})"));
        // An "inf" of 0 ends as status 6 in the core, the value waited for here.
        ASSERT_TRUE(testsupport::pumpUntil([] { return heldPresence("alice") == 6; }, 15000)) << heldPresence("alice");
    }

    // The colleague's presence the core holds for the rows that show it; -1 before it is read.
    static int heldPresence(const char* pin)
    {
        // The cache has no entry until the core has read the user; -1 is then unlike the 6 the
        // set-up waits for, so polling simply goes on.
        const std::shared_ptr<QUserInfo> held =
            VORQCore::shareInstance()->userService()->userCache(QStringLiteral("vi.ridiru"), QString::fromLatin1(pin));
        return held ? held->status : -1;
    }

    void TearDown() override
    {
        // The replaced handlers go back before the base class tears down.
        m_handlers.reset();
        WorkbenchTest::TearDown();
    }

    // Puts the label or the contact into the stand-in's memory as well as pushing it: a roster
    // answer of the login's sync still on its way then keeps it rather than dropping it.
    static void pushLabel(const Json::Value& label)
    {
        Json::Value script(Json::objectValue);
        script["labels"].append(label);
        post(standIn(), "/user/script", script);
        pushUser(standIn(), "set_label", label);
    }

    static void pushRoster(const Json::Value& contact)
    {
        Json::Value script(Json::objectValue);
        // The contact is filed under the label id in its own body; indexing creates the missing
        // objects on the way.
        script["rosters"][contact["labelId"].asString()].append(contact);
        post(standIn(), "/user/script", script);
        pushUser(standIn(), "set_roster", contact);
    }

    // The page has no parent and belongs to the case. It is handed back before its contacts have
    // arrived, so callers wait for the tree first.
    std::unique_ptr<ContactsWidget> shownFriends()
    {
        auto page = std::make_unique<ContactsWidget>();
        page->init();
        page->resize(DpiTool::scaleDefault(QSize(400, 500)));
        page->show();
        return page;
    }

    static bool waitForTree(TreeWidget* tree, const std::string& expected)
    {
        // Compares the whole text, so one contact too many fails just as one too few.
        return testsupport::pumpUntil([&] { return shownTree(tree) == expected; }, 10000);
    }

    // The row of the label, opened and painted when asked.
    static QRect labelRow(TreeWidget* tree, int label, bool open)
    {
        const QModelIndex index = tree->model()->index(label, 0);
        // The click toggles the label: on one that is open it would close it, so the state is
        // looked at first. Without "open" the label stays as it is.
        if (open && !tree->isExpanded(index)) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
            testsupport::pumpUntil([&] { return tree->isExpanded(index); });
        }
        // Painted at once and measured afterwards, as opening a label moves the rows below it.
        tree->viewport()->repaint();
        return tree->visualRect(index);
    }

    static QRect contactRow(TreeWidget* tree, int label, int row)
    {
        // The label is opened first, since a row under a closed label has no rectangle to click.
        labelRow(tree, label, true);
        const QModelIndex index = tree->model()->index(row, 0, tree->model()->index(label, 0));
        tree->viewport()->repaint();
        return tree->visualRect(index);
    }

    static void rightClick(TreeWidget* tree, const QRect& row)
    {
        // Callers arm whenMenu before this click, so that a callback is already waiting when the
        // menu comes up.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, row.center());
    }

    // The last packet of the type the stand-in received, null when none.
    static Json::Value lastReceived(const std::string& type)
    {
        Json::Value last;
        // Packets are walked from oldest to newest and each match overwrites the one before, so
        // the newest is left.
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == type)
                last = packet;
        }
        return last;
    }

    static int requests(const std::string& type)
    {
        int count = 0;
        for (const Json::Value& packet : standIn().received()) {
            if (packet["type"].asString() == type)
                ++count;
        }
        return count;
    }

private:
    std::unique_ptr<KeptHandlers> m_handlers;
};

// Hands the page its lists directly, to reach mixes of labels and contacts that the store would
// not report.
TEST_F(ContactsPageTest, LabelsWithoutAnEntryHaveNoRowAndEmptyAndNullLabelsAreHandled)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);

    // A label the map does not name gets no row; a null label is skipped; an empty list
    // is a bare header. The page frees what it shows no row for (the sanitizer run sees it).
    auto* kept = new QTeamInfo;
    kept->teamID = "5";
    kept->teamName = "Kept";
    auto* orphan = new QTeamInfo;
    orphan->teamID = "6";
    orphan->teamName = "No entry";
    auto* bare = new QTeamInfo;
    bare->teamID = "7";
    bare->teamName = "Bare";
    auto* contact = new QUserInfo;
    contact->app = "vi.ridiru";
    contact->pin = "dave";
    contact->appPin = "vi.ridiru_dave";
    auto* stray = new QUserInfo;
    stray->pin = "stray";
    QMap<QString, QVector<QUserInfo*>> contacts;
    // Three different situations: "5" has a contact, "7" has an entry with an empty list, and "99"
    // belongs to no label handed over. Label "6" is absent from the map altogether.
    contacts["5"] = {contact};
    contacts["7"] = {};
    contacts["99"] = {stray};
    // Everything is allocated with new because the page takes it over. Of three labels and a null,
    // two rows remain: "Kept[dave ]Bare[]".
    page->contactsTreeInit({kept, nullptr, orphan, bare}, contacts);
    EXPECT_EQ(shownTree(tree), "Kept[dave ]Bare[]");
}

TEST_F(ContactsPageTest, OpenLabelsAndTheSelectionSurviveARosterPush)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    // Opens "Buyers" and leaves "My friends" closed, so the case has one label in each state to
    // compare after the rebuild.
    const QRect second = contactRow(tree, 1, 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_TRUE(tree->currentNode());
    // The key is made of app and pin, not of the node's address, so the same contact can be found
    // again among new nodes.
    ASSERT_EQ(tree->currentNode()->nodeKey(), static_cast<QUserInfo*>(tree->currentNode()->userData)->appPin);

    // Carol joins the closed label, while the open label and the selection are in another one.
    pushRoster(rosterBody("1", "vi.ridiru", "carol"));
    ASSERT_TRUE(waitForTree(tree, "My friends[alice carol ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(1, 0)));
    EXPECT_FALSE(tree->isExpanded(tree->model()->index(0, 0)));
    ASSERT_TRUE(tree->currentNode());
    // Read from currentNode() again: the node selected before the push has been replaced.
    EXPECT_EQ(static_cast<QUserInfo*>(tree->currentNode()->userData)->pin, "buyer2");
}

TEST_F(ContactsPageTest, ADoubleClickChatsWithAColleagueOrConsultsACustomer)
{
    auto seen = std::make_shared<std::string>();
    auto* observer = new QSessionSwitchObserver;
    // The observer outlives this case's text, so it keeps a weak pointer and drops switches
    // reported later.
    std::weak_ptr<std::string> weak = seen;
    observer->panelSwitched = [weak](int kind, const QSessionInfo& session) {
        if (auto text = weak.lock())
            *text += std::to_string(kind) + ":" + session.pin.toStdString() + " ";
    };
    VORQCore::shareInstance()->sessionService()->addSwitchObserver(observer);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    uitest::doubleClick(tree->viewport(), contactRow(tree, 0, 0).center());
    // Kind 6 is the chat with a colleague, kind 1 the one with a customer. The text grows, so the
    // second check also proves that the first double click opened one chat and no more.
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "6:alice "; }, 5000)) << *seen;
    uitest::doubleClick(tree->viewport(), contactRow(tree, 1, 0).center());
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "6:alice 1:buyer1 "; }, 5000)) << *seen;
}

TEST_F(ContactsPageTest, TheDefaultLabelIsNeverRenamedOrDeleted)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    // A rename would send "set_label" and a deletion "remove_roster_label", so the sum covers both
    // rounds of the loop.
    const int before = requests("set_label") + requests("remove_roster_label");
    const std::pair<const char*, const char*> cases[] = {{"Rename group", "The default group cannot be renamed"},
                                                         {"Delete group", "The default group cannot be deleted"}};
    for (const auto& [action, message] : cases) {
        auto shown = std::make_shared<QString>();
        // Copied to a plain variable because lambdas cannot capture a structured binding before
        // C++20.
        const char* chosen = action;
        whenMenu([chosen, shown](QMenu* menu) {
            // Armed before the entry is chosen: choosing opens the tip, and nothing after choose()
            // might run until it is closed.
            whenModal(nullptr, [shown](QWidget* tip) {
                *shown = tip ? textsOf(tip) : QString("none");
                clickButton(tip, "confirmBtn");
            });
            choose(menu, chosen);
        });
        rightClick(tree, labelRow(tree, 0, false));
        // If no tip comes up the text becomes "none", so the case fails at the check below with a
        // readable text and not at this wait.
        ASSERT_TRUE(testsupport::pumpUntil([shown] { return !shown->isEmpty(); }, 10000));
        EXPECT_TRUE(shown->contains(message)) << shown->toStdString();
    }
    // Time for a packet that must not be sent; without it the count would be compared too early to
    // prove anything.
    QTest::qWait(200);
    EXPECT_EQ(requests("set_label") + requests("remove_roster_label"), before);
}

TEST_F(ContactsPageTest, DeletingALabelAsksFirstAndCancelSendsNothing)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    const int removals = requests("remove_roster_label");
    auto asked = std::make_shared<QString>();
    whenMenu([asked](QMenu* menu) {
        whenModal(nullptr, [asked](QWidget* ask) {
            *asked = ask ? textsOf(ask) : QString("none");
            // The object name is spelled this way in the dialog and has to match it letter for
            // letter.
            clickButton(ask, "cancleBtn");
        });
        choose(menu, "Delete group");
    });
    rightClick(tree, labelRow(tree, 1, false));
    ASSERT_TRUE(testsupport::pumpUntil([asked] { return !asked->isEmpty(); }, 10000));
    // The question names the label in danger, so the agent can see which group is meant.
    EXPECT_TRUE(asked->contains("Buyers")) << asked->toStdString();
    QTest::qWait(300);
    EXPECT_EQ(requests("remove_roster_label"), removals);
    // Cancelling leaves the page as it was, as well as sending nothing.
    EXPECT_EQ(shownTree(tree), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]");
}

// Clears the remark of buyer1 and confirms. The packet then carries "buyer1" as its note and not
// an empty text.
TEST_F(ContactsPageTest, AnEmptyRemarkSendsThePin)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    const int before = requests("modify_roster");
    auto typed = std::make_shared<bool>(false);
    whenMenu([typed](QMenu* menu) {
        whenModal(nullptr, [typed](QWidget* dialog) {
            auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit)
                return;
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            *typed = edit->text().isEmpty();
            clickButton(dialog, "confirmBtn");
        });
        choose(menu, "Set a display name");
    });
    rightClick(tree, contactRow(tree, 1, 0));
    // Waits for a packet beyond those counted before, so a "modify_roster" of an earlier case is
    // not taken for this one.
    ASSERT_TRUE(testsupport::pumpUntil([before] { return requests("modify_roster") > before; }, 10000));
    EXPECT_TRUE(*typed);
    const Json::Value body = lastReceived("modify_roster")["body"];
    EXPECT_EQ(body["pin"].asString(), "buyer1");
    EXPECT_EQ(body["note"].asString(), "buyer1");
}

// The stand-in's designer store is not of the agent's vendor, so the id stays unknown: the
// menu offers "Consultation" to nobody, a colleague or a customer.
TEST_F(ContactsPageTest, WithoutAKnownDesignerVendorNoContactOffersConsultation)
{
    // The id may still be held from another case; it is forgotten first so that the query below
    // decides.
    forgetDesignerStore();
    const std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    auto asked = std::make_shared<bool>(false);
    // The answer's arguments are ignored: the case needs to know that the query has ended, and
    // reads the result from the service.
    waiter->queryDesignerVenderID([asked](int, std::string) { *asked = true; });
    ASSERT_TRUE(testsupport::pumpUntil([asked] { return *asked; }, 10000));
    ASSERT_TRUE(waiter->designerVenderID().empty());
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    auto entriesOf = [tree](const QRect& row) {
        auto texts = std::make_shared<QStringList>();
        whenMenu([texts](QMenu* menu) {
            // The texts are read before choosing, as choosing ends the menu. A null menu gives no
            // texts, and the comparison below then fails.
            for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                *texts << action->text();
            choose(menu, QString());
        });
        rightClick(tree, row);
        testsupport::pumpUntil([texts] { return !texts->isEmpty(); }, 10000);
        return texts->join('|').toStdString();
    };
    EXPECT_EQ(entriesOf(contactRow(tree, 0, 0)), "Set a display name|Move to|Delete") << "a colleague";
    EXPECT_EQ(entriesOf(contactRow(tree, 1, 0)), "Set a display name|Move to|Delete") << "a customer";
}

// The stand-in names a designer store of the agent's own vendor: customers, and only they, are
// offered "Consultation", which takes the customer into consultation and opens the chat.
TEST_F(ContactsPageTest, WithTheOwnVendorsDesignerStoreCustomersOfferConsultation)
{
    forgetDesignerStore();
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    // Built from the agent's own vendor id: an id of 42 would give "store_42_design_7".
    const std::string own = "store_" + core->getVenderId() + "_design_7";
    // With an empty vendor id the name would be "store__design_7" and the match with the agent's
    // vendor would mean nothing.
    ASSERT_NE(own, "store__design_7");
    Json::Value script(Json::objectValue);
    Json::Value mall(Json::objectValue);
    mall["tag"] = 1;
    mall["relMark"] = own;
    mall["venderId"] = core->getVenderId();
    // A reference into the script: what is filled in below lands in the answer of that one gateway
    // call.
    Json::Value& answer = script["answers"]["getMallAndStoreByPin"]["json"];
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["data"]["mallList"].append(mall);
    post(standIn(), "/waiter/gateway", script);
    const std::shared_ptr<WaiterService> waiter = core->waiterService();
    auto asked = std::make_shared<bool>(false);
    waiter->queryDesignerVenderID([asked](int, std::string) { *asked = true; });
    ASSERT_TRUE(testsupport::pumpUntil([asked] { return *asked; }, 10000));
    // The menu depends on this id, so it must be known before the first menu opens.
    ASSERT_EQ(waiter->designerVenderID(), own);

    auto seen = std::make_shared<std::string>();
    auto* observer = new QSessionSwitchObserver;
    std::weak_ptr<std::string> weak = seen;
    observer->panelSwitched = [weak](int kind, const QSessionInfo& session) {
        if (auto text = weak.lock())
            *text += std::to_string(kind) + ":" + session.pin.toStdString() + " ";
    };
    core->sessionService()->addSwitchObserver(observer);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    // Besides listing the entries it picks the one named, so reading the customer's menu and
    // starting the consultation happen in a single opening.
    auto entriesOf = [tree](const QRect& row, const QString& then) {
        auto texts = std::make_shared<QStringList>();
        whenMenu([texts, then](QMenu* menu) {
            for (QAction* action : menu ? menu->actions() : QList<QAction*>())
                *texts << action->text();
            choose(menu, then);
        });
        rightClick(tree, row);
        testsupport::pumpUntil([texts] { return !texts->isEmpty(); }, 10000);
        return texts->join('|').toStdString();
    };
    EXPECT_EQ(entriesOf(contactRow(tree, 0, 0), QString()), "Set a display name|Move to|Delete") << "a colleague";
    EXPECT_EQ(entriesOf(contactRow(tree, 1, 1), "Consultation"), "Set a display name|Move to|Delete|Consultation")
        << "a customer";
    // The consultation opens a customer chat, kind 1, with buyer2, the second row under "Buyers".
    // Looking at alice's menu before it opened none.
    EXPECT_TRUE(testsupport::pumpUntil([seen] { return *seen == "1:buyer2 "; }, 5000)) << *seen;
    post(standIn(), "/waiter/gateway", testsupport::parsed(R"({"clear": true})"));
}

// Names of 50,000 characters in the label, the card and the remark: the rows end at the page's edge
// and the name's tool tip is of a bounded length.
TEST_F(ContactsPageTest, NamesOfFiftyThousandCharactersAreShortenedAndTheirTipBounded)
{
    const std::string longName(50000, 'N');
    const std::string longLabel(50000, 'L');
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "longname";
    card["nickname"] = longName;
    script["cards"].append(card);
    post(standIn(), "/user/script", script);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    // The usual tree is awaited first, so the two long pushes arrive at a page that is already
    // showing.
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);
    pushLabel(labelBody("50", longLabel.c_str(), 5));
    Json::Value roster = rosterBody("50", "im.customer", "longname");
    roster["note"] = longName;
    pushRoster(roster);
    // The new label has the highest "seq" and comes fourth, which is why its contact is looked up
    // as label 3, row 0.
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]" + longLabel + "[longname ]"));
    const QRect row = contactRow(tree, 3, 0);
    auto longShown = [tree] {
        const QUserInfo* contact = contactAt(tree, 3, 0);
        return contact ? contact->showName.size() : 0;
    };
    // The row appears as soon as the roster does, while its name can come later; the length is
    // polled, and counts as 0 while there is no such row.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return longShown() >= 50000; }, 10000)) << longShown();
    tree->viewport()->repaint();
    // A maximum of 0 leaves nothing to scroll sideways, so the name was cut to the page's width.
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0) << "no row is wider than the page";
    // 80 scaled pixels from the left edge lies past the face, so the pointer rests on the name.
    QTest::mouseMove(tree->viewport(), QPoint(row.left() + DpiTool::scaleDefault(80), row.center().y()));
    ASSERT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, 15000));
    // The limit is far below the 50,000 characters of the name; the check after it makes sure that
    // the tip is this name's and not another one.
    EXPECT_LE(QToolTip::text().size(), 257);
    EXPECT_TRUE(QToolTip::text().startsWith("NNNN"));
}

// A card whose avatar does not decode shows the default face, as a card without one.
TEST_F(ContactsPageTest, AnAvatarThatDoesNotDecodeShowsTheDefaultFace)
{
    standIn().putFile("broken-face.png", "these bytes are no picture");
    Json::Value script(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "buyer3";
    // The same nickname as buyer2, so the two rows compared below differ in the avatar they were
    // given and not in the name shown.
    card["nickname"] = "Buyer Two";
    card["avatar"] = standIn().fileUrl("broken-face.png");
    script["cards"].append(card);
    post(standIn(), "/user/script", script);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]")) << shownTree(tree);
    pushRoster(rosterBody("20", "im.customer", "buyer3"));
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 buyer3 ]Empty[]")) << shownTree(tree);
    contactRow(tree, 1, 2);
    // The card comes first, then its picture is fetched; both can take a while on a busy machine.
    auto buyer3Nickname = [tree] {
        const QUserInfo* buyer3 = contactAt(tree, 1, 2);
        return buyer3 ? buyer3->nickname : QString();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buyer3Nickname() == "Buyer Two"; }, 20000))
        << buyer3Nickname().toStdString();
    // Proves that the picture was asked for. Without this, two equal faces could just mean that
    // the fetch had not begun.
    ASSERT_TRUE(testsupport::pumpUntil(
        [this] { return standIn().httpRequestsTo("/files/broken-face.png") > 0; }, 20000));
    // Waits until no row expects a picture any more, then a little longer, so the grab shows the
    // final face.
    testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
    testsupport::pumpFor(200);
    tree->viewport()->repaint();
    const QImage shown = tree->viewport()->grab().toImage();
    const QRect plain = contactRow(tree, 1, 1);
    const QRect broken = contactRow(tree, 1, 2);
    // A strip from 8 to 56 scaled pixels, as high as the row. It covers the face and leaves the
    // pin and name out of the comparison.
    const QRect face(DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(48), plain.height());
    // The strip is laid over each row's top left corner and the two cuts are compared pixel by
    // pixel.
    EXPECT_EQ(shown.copy(face.translated(plain.topLeft())), shown.copy(face.translated(broken.topLeft())))
        << "buyer3's face is buyer2's default one";
}

// 10,000 contacts under one label, from the stand-in: every one gets its row, the last one
// is painted at the end of the scroll and takes a click there, and the next contacts report
// still rebuilds the page. They are in the stand-in's memory too: rows the page were handed
// alone went with the next report of the store (the login sync's roster answer arriving
// late), and a click on the last of them then reached nothing.
TEST_F(ContactsPageTest, TenThousandContactsUnderOneLabelKeepThePageUsable)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    Json::Value script(Json::objectValue);
    Json::Value answer(Json::objectValue);
    answer["labelId"] = "20";
    answer["ver"] = 0;
    answer["rosters"].append(rosterBody("20", "im.customer", "buyer1"));
    answer["rosters"].append(rosterBody("20", "im.customer", "buyer2"));
    for (int n = 0; n < 10000; ++n) {
        const std::string pin = "many" + std::to_string(n);
        Json::Value contact = rosterBody("20", "im.customer", pin.c_str());
        contact["note"] = "";
        script["rosters"]["20"].append(contact);
        answer["rosters"].append(contact);
    }
    post(standIn(), "/user/script", script);
    pushUser(standIn(), "get_rosters", answer);
    // Gives -1 unless the tree has its three labels, so a poll in the middle of a rebuild does not
    // ask for a node that is missing.
    const auto buyers = [tree] { return tree->nodeCount() == 3 ? tree->node(1)->childCount() : -1; };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return buyers() == 10002; }, 30000)) << buyers();
    labelRow(tree, 1, true);
    // Two buyers and 10,000 new contacts make rows 0 to 10001; the last one is "many9999".
    const QModelIndex last = tree->model()->index(10001, 0, tree->model()->index(1, 0));
    tree->scrollTo(last);
    tree->viewport()->repaint();
    // Measured after the scroll, since the rectangle is relative to the viewport.
    const QRect row = tree->visualRect(last);
    EXPECT_TRUE(tree->viewport()->rect().contains(row.center()));
    // After the double-click interval, so that it is not the second half of the label's click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_NE(tree->currentNode(), nullptr);
    EXPECT_EQ(static_cast<QUserInfo*>(tree->currentNode()->userData)->pin, "many9999");
    // The rows still follow the store: the next report rebuilds the page with all of them.
    pushRoster(rosterBody("30", "im.customer", "buyer3"));
    // Checks both sides of the rebuild: the new contact under "Empty" and all 10,002 still under
    // "Buyers".
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return tree->nodeCount() == 3 && tree->node(2)->childCount() == 1 && buyers() == 10002; }, 30000))
        << buyers();
}

// A card that names the roster's pin in another case (a letter beyond ASCII, which the
// reading of a card does not lower): the row takes it, and the card is kept under the pin
// it was asked by, so the rebuilds of the page that follow do not ask for it again.
TEST_F(ContactsPageTest, ACardWhosePinDiffersInCaseIsAskedForOnce)
{
    // The letter is written as its two UTF-8 bytes. The escape ends before "rger" because r is not
    // a hexadecimal digit.
    const std::string roster = "\xC3\xA4rger"; // "ärger"
    const std::string card = "\xC3\x84rger";   // "Ärger"
    auto asks = std::make_shared<std::atomic<int>>(0);
    // Taken before it is replaced below; the new handler calls it for the real answer and then
    // edits that.
    const devserver::PacketHandler cards = standIn().handlerOf("get_card");
    ASSERT_TRUE(cards);
    standIn().handle("get_card", [asks, cards, roster, card](const Json::Value& request) {
        devserver::Reply reply = cards(request);
        // Changes the answered cards in place, by reference. Cards of other users pass through as
        // they are and are not counted.
        for (Json::Value& answered : reply.packets.front()["body"]) {
            if (answered["pin"].asString() == roster) {
                ++*asks;
                answered["pin"] = card;
                answered["nickname"] = "Case Name";
            }
        }
        return reply;
    });
    pushRoster(rosterBody("30", "im.customer", roster.c_str()));
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[" + roster + " ]"));
    const auto shownName = [tree] {
        const QUserInfo* shown = contactAt(tree, 2, 0);
        return shown ? shown->nickname : QString();
    };
    contactRow(tree, 2, 0);
    // The row is painted on each poll, giving it every occasion to ask again while the card is on
    // its way; the count below must still be 1.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            tree->viewport()->repaint();
            return shownName() == "Case Name";
        },
        20000))
        << shownName().toStdString() << ", asked " << asks->load() << " times";
    EXPECT_EQ(asks->load(), 1);

    for (int n = 0; n < 10; ++n) {
        const std::string pin = "rebuild" + std::to_string(n);
        pushRoster(rosterBody("1", "vi.ridiru", pin.c_str()));
        // Alice and the contacts pushed so far: round 0 waits for 2 rows, round 9 for 11.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->node(0) && tree->node(0)->childCount() == n + 2; }, 10000))
            << n;
        // Each rebuild makes new nodes, so the label is opened if need be and the row painted,
        // which is when a second request could come.
        contactRow(tree, 2, 0);
    }
    // A barrier: a card asked for now is answered after any asked before it.
    auto barrier = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryUserBase(
        "im.customer", "barrier-user", true, [barrier](const QUserInfo&) { *barrier = true; });
    ASSERT_TRUE(testsupport::pumpUntil([barrier] { return *barrier; }, 20000));
    EXPECT_EQ(asks->load(), 1) << "each rebuild asked for the card again";
}

// Roster answers whose body is no JSON object (a gateway's error page, a list): the page
// and the store keep the contacts, and the next push still reaches the page.
TEST_F(ContactsPageTest, ARosterAnswerThatIsNotAnObjectChangesNothing)
{
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]"));
    // The first body is a JSON string, the second an array that mixes an object with a number and
    // a null. Neither has the members a roster answer is read by.
    pushUser(standIn(), "get_rosters", Json::Value("<html><body>502 Bad Gateway</body></html>"));
    pushUser(standIn(), "get_rosters", testsupport::parsed(R"([{"labelId": "20"}, 7, null])"));
    QTest::qWait(300);
    EXPECT_EQ(shownTree(tree), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]");
    EXPECT_EQ(storedContacts(), "1:My friends[alice ]20:Buyers[buyer1 buyer2 ]30:Empty[]");
    // An ordinary push after the two bad answers shows that the handling of packets did not stop
    // at them.
    pushRoster(rosterBody("30", "im.customer", "buyer3"));
    EXPECT_TRUE(waitForTree(tree, "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[buyer3 ]")) << shownTree(tree);
}

// The tree as shownTree has it, a contact that took the remark "Sellers" as "pin=Sellers".
std::string contactNames(TreeWidget* tree)
{
    std::string text;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        TreeNode* label = tree->node(i);
        text += static_cast<QTeamInfo*>(label->userData)->teamName.toStdString() + "[";
        for (int c = 0; c < label->childCount(); ++c) {
            const auto* contact = static_cast<QUserInfo*>(label->child(c)->userData);
            // The pin is printed even where a name is shown: alice stays "alice " although her
            // card says "Alice Wong". Just the remark typed in the cases below leaves a mark.
            text += contact->pin.toStdString() + (contact->showName == "Sellers" ? "=Sellers " : " ");
        }
        text += "]";
    }
    return text;
}

const char kContactNames[] = "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]";

// A label or contact operation of the menus: the packet it sends, the tip's text when a
// failure comes without one, and the page once the stand-in carried it out.
struct MenuOperation
{
    // Matched against the table of steps in run(), so a new operation needs a step of the same
    // name there. It also becomes part of the case's name.
    const char* name;
    const char* packet;
    const char* fallback;
    const char* done;
};

// The operations act on "Buyers" or on buyer1, and type "Sellers" where a name is asked. Moving,
// for example, takes buyer1 out of "Buyers" and puts it under "Empty", the other labels staying as
// they were.
const MenuOperation kOperations[] = {
    {"Add", "set_label", "The group could not be added", "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[]Sellers[]"},
    {"Rename", "set_label", "The group could not be renamed", "My friends[alice ]Sellers[buyer1 buyer2 ]Empty[]"},
    {"Delete", "remove_roster_label", "The group could not be deleted", "My friends[alice ]Empty[]"},
    {"Remark", "modify_roster", "The display name could not be set", "My friends[alice ]Buyers[buyer1=Sellers buyer2 ]Empty[]"},
    {"Move", "set_roster", "The contact could not be moved", "My friends[alice ]Buyers[buyer2 ]Empty[buyer1 ]"},
    {"DeleteContact", "remove_roster", "The contact could not be deleted", "My friends[alice ]Buyers[buyer2 ]Empty[]"},
};

// The stand-in's answer: its code and message, or none at all (the request times out).
struct OperationAnswer
{
    const char* name;
    // 1 stands for success and any other value for a failure. With "silent" set no code is sent;
    // its value must then still differ from 1, or the test would expect the operation to succeed.
    int code;
    const char* message;
    bool silent;
};

// Seven answers for each of six operations make 42 cases. The bare ones check the page's own
// sentence alone, the ones with text that the server's words are added to it.
const OperationAnswer kAnswers[] = {
    {"Succeeds", 1, "", false},         {"RefusedWithText", -1, "name taken", false},
    {"RefusedBare", -1, "", false},     {"OtherCodeBare", -7, "", false},
    {"OtherCodeWithText", -7, "busy", false}, {"Silent", 0, "", true},
    // The servers speak Chinese: their words never stand alone in an English window.
    {"RefusedInChinese", -1, "名称已被占用", false},
};

// GoogleTest finds this by the argument's type and prints the name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const MenuOperation& operation, std::ostream* out)
{
    *out << operation.name;
}

void PrintTo(const OperationAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

// A request the stand-in never answers fails at the user module's deadline: the core of the
// suite's process waits kRequestTimeoutSec (15 s as installed), still seconds more than any
// answered request takes on a busy machine.
const int kRequestTimeoutSec = 5;

// Runs each menu operation against each kind of answer on top of the friends fixture, with a core
// whose request deadline has been shortened.
class ContactsFailureTest : public ContactsPageTest,
                            public ::testing::WithParamInterface<std::tuple<MenuOperation, OperationAnswer>>
{
protected:
    // Runs once, before the suite's first SetUp. The timings take effect only if the shared core
    // has not been started yet.
    static void SetUpTestSuite()
    {
        agent::CoreTimings timings;
        timings.userRequestTimeoutSec = kRequestTimeoutSec;
        testsupport::setSharedAgentTimings(timings);
    }
    void SetUp() override
    {
        ContactsPageTest::SetUp();
        if (HasFatalFailure())
            return;
        // Asks the running core which deadline it really has. If another suite started it first,
        // the silent cases would wait for the longer one, so the suite is skipped.
        if (VORQCore::shareInstance()->getCoreConfig().userRequestTimeoutSec != kRequestTimeoutSec)
            GTEST_SKIP() << "the core was started before this suite: run it in a process of its own";
    }

    // Runs the operation from its menu as the agent does, typing "Sellers" where a name is
    // asked and choosing the label "Empty" to move to; the tip shown after it lands in *tip.
    void run(const MenuOperation& operation, TreeWidget* tree, std::shared_ptr<QString> tip, int tipWithinMs)
    {
        const std::string name = operation.name;
        // Arms the wait for the tip, with the dialog about to be confirmed given as the one it
        // comes after, so that dialog is not itself taken for the tip.
        const auto catchTip = [tip, tipWithinMs](QWidget* after) {
            whenModal(
                after,
                [tip](QWidget* shown) {
                    *tip = shown ? textsOf(shown) : QString("none");
                    clickButton(shown, "confirmBtn");
                },
                tipWithinMs);
        };
        const auto typeName = [tip, catchTip](QWidget* dialog) {
            auto* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
            if (!edit) {
                *tip = "no dialog";
                return;
            }
            // A rename opens with the old name in the field; selecting it makes the typing replace
            // it and not add to it.
            edit->selectAll();
            QTest::keyClicks(edit, "Sellers");
            // The tip's callback is armed before the button is clicked, because the answer may
            // come and open the tip before the click returns here.
            catchTip(dialog);
            clickButton(dialog, "confirmBtn");
        };
        const auto confirm = [catchTip](QWidget* ask) {
            catchTip(ask);
            clickButton(ask, "confirmBtn");
        };
        const auto chooseEmpty = [tip, catchTip](QWidget* dialog) {
            // The move dialog is driven through its own methods, so the cast also checks that the
            // menu opened the right one.
            auto* move = qobject_cast<MoveContactseDialog*>(dialog);
            if (!move) {
                *tip = "no dialog";
                return;
            }
            // The dialog gets its labels after it is shown. Choosing before it has settled on "20"
            // could be undone when they arrive.
            testsupport::pumpUntil([move] { return move->getCurGroupId() == "20"; }, 10000);
            QTest::mouseClick(move->chooser(), Qt::LeftButton);
            // The list is a popup of its own and not a child of the chooser, hence the search
            // through the active popup.
            if (QWidget* list = QApplication::activePopupWidget()) {
                for (ListComboItem* item : list->findChildren<ListComboItem*>()) {
                    if (item->text() == "Empty")
                        QTest::mouseClick(item, Qt::LeftButton);
                }
            }
            // Without the choice the confirm button would move the contact to the wrong label.
            // Closing the dialog ends its modal state and lets the case report why.
            if (move->getCurGroupId() != "30") {
                *tip = "Empty not chosen";
                move->close();
                return;
            }
            catchTip(move);
            clickButton(move, "confirmBtn");
        };
        struct Step
        {
            const char* operation;
            const char* action;
            // Decides where the right click goes: on the label's row, or on a contact's row, whose
            // label is opened for it.
            bool onLabel;
            std::function<void(QWidget*)> inDialog;
        };
        // Matches an operation to its menu entry and to what is done in the dialog that follows.
        // Two of them confirm a question, three type a name and one picks a label.
        const Step steps[] = {{"Add", "New group", true, typeName},
                              {"Rename", "Rename group", true, typeName},
                              {"Delete", "Delete group", true, confirm},
                              {"Remark", "Set a display name", false, typeName},
                              {"Move", "Move to", false, chooseEmpty},
                              {"DeleteContact", "Delete", false, confirm}};
        for (const Step& step : steps) {
            if (name != step.operation)
                continue;
            // Copies, since the callback can run after this loop has moved on.
            const QString action = step.action;
            const std::function<void(QWidget*)> inDialog = step.inDialog;
            whenMenu([action, inDialog](QMenu* menu) {
                // The dialog's callback stands ready before the entry is chosen, as choosing opens
                // the dialog.
                whenModal(nullptr, inDialog);
                choose(menu, action);
            });
            rightClick(tree, step.onLabel ? labelRow(tree, 1, false) : contactRow(tree, 1, 0));
        }
    }
};

TEST_P(ContactsFailureTest, EveryCodeButOneShowsItsTextAndThePageStays)
{
    const auto& [operation, answer] = GetParam();
    if (answer.silent)
        standIn().silence(operation.packet);
    else if (answer.code != 1)
        standIn().fail(operation.packet, answer.code, answer.message);
    auto page = shownFriends();
    TreeWidget* tree = page->tree();
    ASSERT_TRUE(waitForTree(tree, kContactNames)) << contactNames(tree);
    const int before = requests(operation.packet);
    auto tip = std::make_shared<QString>();
    // A request the stand-in never answers fails when the user module's deadline passes.
    const int tipWithinMs = answer.silent ? kRequestTimeoutSec * 1000 + 20000 : 20000;
    run(operation, tree, tip, tipWithinMs);
    if (answer.code == 1) {
        ASSERT_TRUE(testsupport::pumpUntil([tree, &operation] { return contactNames(tree) == operation.done; }, 10000))
            << contactNames(tree) << " " << tip->toStdString();
        QTest::qWait(300);
        // On success no tip may come. "none" is what the watcher writes when its time ran out
        // without one.
        EXPECT_TRUE(tip->isEmpty() || *tip == "none") << tip->toStdString();
        return;
    }
    // A second longer than the watcher itself waits, so its "none" arrives before this gives up.
    ASSERT_TRUE(testsupport::pumpUntil([tip] { return !tip->isEmpty(); }, tipWithinMs + 1000));
    // Exactly one packet: a failed operation is not sent again by itself.
    EXPECT_EQ(requests(operation.packet), before + 1);
    // The program's own sentence says what failed; the server's words, if any, come after it.
    EXPECT_TRUE(tip->contains(operation.fallback)) << tip->toStdString();
    // An empty message begins with the terminating zero, so the check for the server's words is
    // left out for the bare answers.
    if (*answer.message) {
        EXPECT_TRUE(tip->contains(QString::fromUtf8(answer.message))) << tip->toStdString();
    }
    // The page changes with the server's consent only; a refused or unanswered operation leaves
    // the labels, contacts and remarks alone.
    EXPECT_EQ(contactNames(tree), kContactNames);
}

// Combines each operation with each answer and names the cases from both, such as "Add_Succeeds".
// GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, ContactsFailureTest, ::testing::Combine(::testing::ValuesIn(kOperations), ::testing::ValuesIn(kAnswers)),
    [](const ::testing::TestParamInfo<std::tuple<MenuOperation, OperationAnswer>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST_F(ContactsPageTest, TheMoveDialogConfirmsTheIdOfTheChosenLabelAndKeepsItAcrossReports)
{
    // A second label of the same name but another id: a dialog that told labels apart by name
    // would confirm "20" in place of "40".
    pushLabel(labelBody("40", "Buyers", 4));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("40:Buyers") != std::string::npos; }, 10000));
    MoveContactseDialog dialog("Move contact");
    dialog.setCurInfo("im.customer", "", "buyer1", "20");
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.getCurGroupId() == "20"; }, 10000));
    EXPECT_EQ(dialog.chooser()->getCurText(), "Buyers");
    auto* confirm = dialog.findChild<QPushButton*>("confirmBtn");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled());

    // The second "Buyers" is its own label; a report that follows keeps the choice.
    emit dialog.chooser()->currentIndexChanged(3);
    // The labels stand in the order 1, 20, 30, 40, so index 3 is the new one.
    EXPECT_EQ(dialog.getCurGroupId(), "40");
    pushLabel(labelBody("50", "Later", 5));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("50:Later") != std::string::npos; }, 10000));
    // The store has the label before the dialog may have heard of it, so the dialog gets some time
    // to refill its list before its choice is read.
    QTest::qWait(200);
    EXPECT_EQ(dialog.getCurGroupId(), "40");
    QString emitted;
    QObject::connect(&dialog, &MoveContactseDialog::sigGroupId, [&emitted](const QString& id) { emitted = id; });
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The signal carries the label's id and not its name or index.
    EXPECT_EQ(emitted, "40");
}

TEST_F(ContactsPageTest, AnUnknownLabelSelectsTheFirstAndAFailedAddSaysSo)
{
    // Set here and not earlier, since set-up pushes its own "set_label" packets.
    standIn().fail("set_label", -1, "");
    MoveContactseDialog dialog("Move contact");
    dialog.setCurInfo("im.customer", "", "buyer1", "no-such-label");
    dialog.show();
    // No label has the id given, so the dialog falls back on the first one instead of staying
    // without a choice.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.getCurGroupId() == "1"; }, 10000));
    auto tip = std::make_shared<QString>();
    whenModal(&dialog, [tip](QWidget* shown) {
        *tip = shown ? textsOf(shown) : QString("none");
        clickButton(shown, "confirmBtn");
    });
    auto* edit = dialog.addField()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Refused");
    QTest::mouseClick(dialog.addField()->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([tip] { return !tip->isEmpty(); }, 20000));
    EXPECT_TRUE(tip->contains("The group could not be added")) << tip->toStdString();
    // The refused label neither joins the choice nor moves it away from the first.
    EXPECT_EQ(dialog.getCurGroupId(), "1");
}

// The add field's failure comes after the agent closed the move dialog: no tip shows for a
// dialog that is gone. The stand-in holds the answer until the dialog is freed, and answers a
// second request of the same kind after it on the same connection.
TEST_F(ContactsPageTest, AFailedAddAnsweredAfterTheMoveDialogClosedShowsNothing)
{
    auto gate = std::make_shared<std::atomic<bool>>(false);
    standIn().handle("set_label", [gate](const Json::Value&) {
        // At most 1000 rounds of 10 ms: if the case ends early the handler still lets go after
        // about ten seconds.
        for (int waited = 0; !*gate && waited < 10000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return devserver::Reply::failure(-1, "");
    });
    // Held by pointer so that the dialog can be freed in the middle of the case, while its request
    // is open.
    auto dialog = std::make_unique<MoveContactseDialog>("Move contact");
    dialog->setCurInfo("im.customer", "", "buyer1", "20");
    dialog->show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->getCurGroupId() == "20"; }, 10000));
    auto* edit = dialog->addField()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Refused");
    const int before = requests("set_label");
    QTest::mouseClick(dialog->addField()->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return requests("set_label") == before + 1; }, 10000));
    dialog.reset();

    auto tips = std::make_shared<int>(0);
    auto watch = std::make_shared<QTimer>();
    // Looks every 5 ms for a modal window. A tip would run its own event loop and hold the case
    // up; the timer fires inside that loop too, counts the tip and closes it.
    QObject::connect(watch.get(), &QTimer::timeout, [tips] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++*tips;
            clickButton(modal, "confirmBtn");
        }
    });
    watch->start(5);
    auto barrier = std::make_shared<bool>(false);
    // Sent while the first request is still held. It is refused like the first, but its callback
    // sets the flag whatever the code, and by then the dialog's own failure has been dealt with.
    VORQCore::shareInstance()->userService()->addLabel("barrier", [barrier](int, const QString&) { *barrier = true; });
    *gate = true;
    ASSERT_TRUE(testsupport::pumpUntil([barrier] { return *barrier; }, 20000));
    // A little more time for a tip that is shown after the callbacks have returned.
    testsupport::pumpFor(20);
    EXPECT_EQ(*tips, 0) << "a failure tip of the closed dialog showed";
}

TEST_F(ContactsPageTest, WithoutLabelsConfirmIsDisabled)
{
    // The stand-in forgets them too, so a labels answer of the login's sync cannot bring them back.
    post(standIn(), "/user/script", testsupport::parsed(R"({"clear": true})"));
    pushUser(standIn(), "remove_roster_label", labelBody("20", "Buyers", 2));
    pushUser(standIn(), "remove_roster_label", labelBody("30", "Empty", 3));
    pushUser(standIn(), "remove_roster_label", labelBody("1", "My friends", 1));
    // With no labels the store reads as an empty text. The dialog is made afterwards, so it does
    // not see one of them for a moment.
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().empty(); }, 10000)) << storedContacts();
    MoveContactseDialog dialog("Move contact");
    dialog.setCurInfo("im.customer", "", "buyer1", "20");
    dialog.show();
    // Nothing arrives that could be waited for, so the dialog gets a fixed time to fill itself if
    // it were going to.
    QTest::qWait(300);
    EXPECT_EQ(dialog.getCurGroupId(), "");
    auto* confirm = dialog.findChild<QPushButton*>("confirmBtn");
    ASSERT_NE(confirm, nullptr);
    // Without a label there is no id to confirm, although the dialog was told that the contact is
    // in "20".
    EXPECT_FALSE(confirm->isEnabled());
}

TEST_F(ContactsPageTest, ThePanelOpensOnFriendsAndAReClickRebuildsThePage)
{
    ContactsPanel panel;
    panel.init();
    panel.resize(DpiTool::scaleDefault(QSize(600, 500)));
    panel.show();
    // A QPointer turns null when its page is destroyed, which is how the case sees the old page
    // go.
    QPointer<QWidget> first = panel.currentPage();
    ASSERT_NE(dynamic_cast<ContactsWidget*>(first.data()), nullptr);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(panel.tabButton(ContactsPanel::FriendsTab), Qt::LeftButton);
    auto* page = dynamic_cast<ContactsWidget*>(panel.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, first.data());
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        // deleteLater() acts only once control is back in a suitable event loop, which pumping
        // from a test does not ensure, so the pending deletions are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));
    // The new page still hears the reports.
    pushRoster(rosterBody("30", "vi.ridiru", "erin"));
    EXPECT_TRUE(waitForTree(page->tree(), "My friends[alice ]Buyers[buyer1 buyer2 ]Empty[erin ]")) << shownTree(page->tree());
}

} // namespace

namespace {

// The names listed are data and not the program's own texts. "staff1" is among them because the
// golden cases add that colleague themselves.
class ContactsGoldenTest : public testsupport::InEachLanguage, public ContactsPageTest
{
    // The agent's labels and contacts as the stand-in holds them.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("My friends"), QStringLiteral("Buyers"),
                                                      QStringLiteral("Empty"), QStringLiteral("Alice Wong"),
                                                      QStringLiteral("staff1")}};
};

TEST_P(ContactsGoldenTest, TheFriendsPageLooksAsItsGolden)
{
    // A company colleague (the badge), one label open with a selected row, the others closed.
    pushRoster(rosterBody("1", "ee", "staff1"));
    // The colleague must be in the store before the page is built, or the picture could be taken
    // with alice alone.
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("staff1") != std::string::npos; }, 10000));
    const QString name = QString("contacts_friends_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kContactsGoldens, name, GetParam().dpi, "geekblue", []() -> QWidget* {
            auto* page = new ContactsWidget;
            page->init();
            page->setFixedSize(DpiTool::scaleDefault(QSize(360, 320)));
            page->move(0, 0);
            page->show();
            TreeWidget* tree = page->tree();
            // The three labels have to be there before the first is opened and its second row
            // chosen.
            testsupport::pumpUntil([tree] { return tree->nodeCount() == 3; }, 10000);
            tree->expand(tree->model()->index(0, 0));
            // Keeps the pointer's hover colour out of the picture.
            QCursor::setPos(QPoint(5000, 5000));
            tree->viewport()->repaint();
            // Row 1 under "My friends" is staff1, after alice, so the selection and the company
            // badge are checked on the same row.
            tree->setCurrentIndex(tree->model()->index(1, 0, tree->model()->index(0, 0)));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            return page;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

TEST_P(ContactsGoldenTest, TheContactsPageInChinese)
{
    // The parameters cover more than one language, and this picture belongs to one of them.
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    pushRoster(rosterBody("1", "ee", "staff1"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return storedContacts().find("staff1") != std::string::npos; }, 10000));
    const QString name = QString("contacts_page_zh_%1").arg(GetParam().dpi);
    // Filled inside the builder, where the panel is at hand and complete, and checked after the
    // picture has been compared.
    QStringList untranslated;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kContactsGoldens, name, GetParam().dpi, "geekblue", [&]() -> QWidget* {
            auto* panel = new ContactsPanel;
            panel->init();
            panel->setFixedSize(DpiTool::scaleDefault(QSize(560, 360)));
            panel->move(0, 0);
            panel->show();
            testsupport::pumpUntil(
                [panel] {
                    // The stack and its page are looked up on each poll, so the wait follows
                    // whichever page is current.
                    auto* stack = panel->findChild<QStackedWidget*>();
                    auto* page = stack ? dynamic_cast<ContactsWidget*>(stack->currentWidget()) : nullptr;
                    return page && page->tree()->nodeCount() == 3;
                },
                10000);
            QCursor::setPos(QPoint(5000, 5000));
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            untranslated = testsupport::untranslatedTexts(panel, {});
            return panel;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();

    // Switched to English at run time, an open page follows.
    ContactsPanel panel;
    panel.init();
    panel.show();
    // The panel was opened in Chinese and is not built again, so each text has to change in place.
    vorq::LanguageManager::Instance()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    testsupport::pumpFor(50);
    // Looks for any Chinese text left in the panel; the tab's caption is then compared to make
    // sure that the texts were translated and not just emptied.
    const QStringList chineseLeft = testsupport::chineseTexts(&panel, {});
    EXPECT_TRUE(chineseLeft.isEmpty()) << chineseLeft.join(" | ").toStdString();
    EXPECT_EQ(panel.tabButton(ContactsPanel::FriendsTab)->text(), QStringLiteral("Friends"));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ContactsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
