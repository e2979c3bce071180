#include "ScriptedPresences.h"
#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/ParsedJson.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/transfer/TransferCell.h"
#include "vorq_ui/reception/transfer/TransferDelegate.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/reception/transfer/TransferReasonWidget.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>

#include <algorithm>
#include <memory>

using testsupport::toastTexts;
using namespace vorq;
// A namespace of its own: the test sources are compiled in batches.
namespace transfertest {

using testsupport::parsed;

// The path is formed by joining adjacent string literals, so VORQ_UI_TESTS_DIR has to expand to a
// quoted literal and not to a bare path.
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// Hands the request straight to the server object and gives back just the HTTP status. Callers
// compare it with 200, so a script the server refuses stops the case there and not later as a
// puzzling timeout.
int postToStandIn(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    return server.answerAs(path, exchange).status;
}

// Its parameters match the `queryOrgs` callback, so it can be passed as the callback itself when
// the answer isn't needed. Whoever receives an answer owns both the groups and the agents in the
// map's lists, and has to delete both.
void freeOrganisation(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members)
{
    qDeleteAll(groups);
    for (const QVector<QUserInfo*>& list : members)
        qDeleteAll(list);
}

// How many agents the stored organisation holds.
int storedAgents()
{
    // -1 means that no answer has come yet, which keeps an organisation of 0 agents apart from a
    // missing answer. The counter is shared with the callback because an answer may still arrive
    // after the wait below has given up and this function has returned.
    auto count = std::make_shared<int>(-1);
    VORQCore::shareInstance()->userService()->queryOrgs(
        false, false, [count](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
            int n = 0;
            for (const QVector<QUserInfo*>& list : members)
                n += list.size();
            *count = n;
            // Freed after the lists were counted, as the callback is the last holder of these
            // objects.
            freeOrganisation(groups, members);
        });
    // After ten seconds without an answer the result stays -1, which matches no expected number of
    // agents.
    testsupport::pumpUntil([count] { return *count >= 0; }, 10000);
    return *count;
}

// The stand-in's organisation: the server's tree replaces the stored one.
::testing::AssertionResult storeOrganisation(devserver::DevServer& server, const Json::Value& script, int agents)
{
    // The script has to be in place before the organisation is asked for, otherwise the query
    // would fetch the previous tree.
    if (postToStandIn(server, "/user/script", script) != 200)
        return ::testing::AssertionFailure() << "script refused";
    // The answer itself is of no use here and is freed at once. What counts is the stored copy,
    // which the next step polls.
    VORQCore::shareInstance()->userService()->queryOrgs(true, false, freeOrganisation);
    // Polls by reading the store again until the sum of all groups' lists equals `agents`. The
    // fixture's organisation gives 3 + 0 = 3. Each poll itself pumps the event loop while it waits
    // for its answer.
    if (!testsupport::pumpUntil([agents] { return storedAgents() == agents; }, 60000))
        return ::testing::AssertionFailure() << storedAgents() << " agents stored, not " << agents;
    return ::testing::AssertionSuccess();
}

// Relies on `findChildren` listing the buttons in the order in which they were added to the bar.
// `switchTab` counts on the same order, so a button added to the bar for another purpose would
// shift both.
QStringList tabTexts(TransferDialog* dialog)
{
    QStringList texts;
    for (QAbstractButton* button : dialog->navBar()->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

// Base fixture for the dialog and popup cases: a known organisation, presences and partner shops,
// plus an open chat with the customer cust1. Many expectations below rest on the names, ids and
// counts scripted here, so a change to the script has to be followed through the cases.
class TransferDialogTest : public WorkbenchTest
{
protected:
    // The order matters: the server must be scripted before the chat is opened, and the packet
    // mark is taken last. A failed assertion leaves `chatId` empty, which `TearDown` allows for.
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // One group with three agents and one with none give two top rows and three child rows on
        // the first tab. The presences differ on purpose: alice and bob count as online and carol
        // doesn't, so the online count of 2 can be told from the member count of 3.
        ASSERT_TRUE(storeOrganisation(standIn(), parsed(R"({
            "cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"},
                      {"app": "vi.ridiru", "pin": "bob", "nickname": "bob"},
                      {"app": "vi.ridiru", "pin": "carol", "nickname": "Carol"}],
            "statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1},
                         {"uid": "bob", "app": "vi.ridiru", "inf": 3, "ct": 1},
                         {"uid": "carol", "app": "vi.ridiru", "inf": 0, "ct": 1}],
            "org": {"group": [{"groupid": 11, "groupname": "After-sales",
                               "users": [{"pin": "alice", "nickname": "Alice Wong"},
                                         {"pin": "bob", "nickname": "bob"},
                                         {"pin": "carol", "nickname": "Carol"}]},
                              {"groupid": 12, "groupname": "Night shift", "users": []}]}})"),
                                      3));
        ASSERT_TRUE(presencetest::scriptedTreeStored(standIn()));
        // The first provider has two groups and the second has none, so one answer covers both a
        // provider that is listed and one that is left out.
        ASSERT_EQ(postToStandIn(standIn(), "/waiter/script", parsed(R"({"transferGroups": {"code": 1, "msg": "ok",
            "mall": [{"appId": "vi.ridiru", "venderId": "20001", "venderName": "Parcel partner",
                      "groupInfo": [{"appId": "vi.partner", "id": 301, "name": "Returns desk", "status": 1},
                                    {"appId": "vi.partner", "id": 302, "name": "Invoices", "status": 1}]},
                     {"appId": "vi.ridiru", "venderId": "20002", "venderName": "Idle partner"}]}})")),
                  200);
        // The chat gets the address of `page`, a member of this fixture. `TearDown` removes the
        // listener by the id returned here, before the member is destroyed.
        chatId = VORQCore::shareInstance()->chatService()->switchSession(
            std::string(), agent::consultationInfo("cust1"), false, &page, nullptr);
        ASSERT_FALSE(chatId.empty());
        // Taken at the very end, so packets sent while setting up, or by earlier cases in the same
        // process, are not counted by `received`.
        firstPacket = standIn().receivedCount();
    }

    // Runs even when `SetUp` stopped at a failed assertion, so nothing here may assume that a
    // dialog or a chat exists.
    void TearDown() override
    {
        TransferDialog::closeDialog();
        // Widgets given up with `deleteLater` are destroyed now and not at some later turn of the
        // event loop, so they are gone before the chat's listener is removed and the fixture's
        // members die.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!chatId.empty())
            VORQCore::shareInstance()->chatService()->removeChatListener(chatId);
        presencetest::putBackPresences(standIn());
        // A later login's pull finds the shop over none, as the stand-in starts.
        EXPECT_EQ(postToStandIn(standIn(), "/waiter/script", parsed(R"({"overShop": 0, "overShopTypes": []})")), 200);
    }

    // Sets the over-shop type as the server tells it: pushed, and answered so to the start-up
    // pull, which may come after the push on a slow machine.
    void setOverShopFive(bool five)
    {
        // The script is changed before the push, so a pull that happens in between already gets
        // the new value. Done the other way round, a late pull could bring the old type back after
        // the push.
        ASSERT_EQ(postToStandIn(standIn(), "/waiter/script",
                                parsed(five ? R"({"overShop": 1, "overShopTypes": [5]})"
                                            : R"({"overShop": 1, "overShopTypes": []})")),
                  200);
        ASSERT_EQ(postToStandIn(standIn(), "/waiter/push",
                                parsed(five ? R"({"type": "transfer_over_shop_type", "body": [{"type": 5}]})"
                                            : R"({"type": "transfer_over_shop_type", "body": []})")),
                  200);
        // A list holding type 5 shows up as 5 in the service, and an empty list as 0. The wait
        // below compares with that value, since the push is handled asynchronously.
        const int wanted = five ? 5 : 0;
        // A failed assertion here leaves this helper but not the calling case, which goes on and
        // then fails at its own checks of the tabs.
        ASSERT_TRUE(testsupport::pumpUntil(
            [wanted] { return VORQCore::shareInstance()->waiterService()->overShopType() == wanted; }, 15000));
    }

    // Opens the dialog as the chat head does and waits for the organisation.
    TransferDialog* openDialog(const QString& sessionId = QStringLiteral("sid-1"))
    {
        // `showDialog` returns nothing, so the dialog is taken from the static accessor
        // afterwards. Calling this while a dialog is open replaces that one, and pointers to the
        // old dialog or its tree must not be used again.
        TransferDialog::showDialog(chatId, sessionId, QString(), QString(), nullptr);
        TransferDialog* dialog = TransferDialog::openDialog();
        // `nodeCount` counts top rows, here the two groups After-sales and Night shift, whether or
        // not they are expanded. A case with another organisation can't use this helper, because
        // it would wait for 2 in vain and get null. Callers must check for null.
        if (!dialog || !testsupport::pumpUntil([dialog] { return dialog->tree()->nodeCount() == 2; }, 10000))
            return nullptr;
        return dialog;
    }

    // Tabs are numbered from 1 and the buttons from 0: tab 2 clicks the button at index 1. A tab
    // without a button, such as 3 when the providers are not offered, clicks nothing. The list is
    // loaded after the click, so callers wait for `currentTab` and the rows themselves.
    static void switchTab(TransferDialog* dialog, int tab)
    {
        for (QAbstractButton* button : dialog->navBar()->findChildren<QAbstractButton*>()) {
            if (dialog->navBar()->findChildren<QAbstractButton*>().indexOf(button) == tab - 1)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Replaces the text as a user would, by selecting all, deleting and typing, so the box's own
    // change handling runs. An empty `text` types nothing after the Backspace and so just empties
    // the box. The results come later, and the caller waits for them.
    static void typeSearch(TransferDialog* dialog, const QString& text)
    {
        auto* edit = dialog->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The rectangle of the nth visible row.
    static QRect visibleRow(TreeWidget* tree, int n)
    {
        // Walks down with `indexBelow`, which skips the children of collapsed titles, so the same
        // `n` means another row after expanding. On the first tab row 1 is Night shift while
        // After-sales is closed and alice once it is open, with Night shift then at row 4. Past
        // the last row the result is an empty rectangle. The coordinates are those of the
        // viewport.
        QModelIndex index = tree->model()->index(0, 0);
        for (int i = 0; i < n && index.isValid(); ++i)
            index = tree->indexBelow(index);
        return index.isValid() ? tree->visualRect(index) : QRect();
    }

    // The mouse rests over the point and the row is painted hovered, so its buttons exist.
    static void hover(TreeWidget* tree, const QPoint& at)
    {
        // The real cursor is moved as well as the event sent, so code that asks for the cursor
        // position and code that handles the hover event see the same point.
        QCursor::setPos(tree->viewport()->mapToGlobal(at));
        QHoverEvent event(QEvent::HoverMove, at, at);
        QApplication::sendEvent(tree->viewport(), &event);
        // `repaint` paints before it returns, whereas `update` would leave the painting to the
        // event loop and a click that follows at once would come too early.
        tree->viewport()->repaint();
    }

    // The centres of the row's "transfer" and "remarks transfer" buttons.
    static QPoint transferButton(const QRect& row)
    {
        // The position comes from the same layout function that the cell offers, so the cases
        // follow a change of button size or DPI without numbers of their own. Both rectangles are
        // output parameters, and one of them is ignored here.
        QRect transfer;
        QRect remark;
        TransferCell::hoverButtons(row, transfer, remark);
        return transfer.center();
    }
    static QPoint remarkButton(const QRect& row)
    {
        QRect transfer;
        QRect remark;
        TransferCell::hoverButtons(row, transfer, remark);
        return remark.center();
    }

    // Hovers over the middle of the row first and then clicks at `at`, which is a viewport point
    // and need not lie on a button: one case passes a point beside the buttons to show that
    // nothing is sent.
    static void clickButton(TreeWidget* tree, const QRect& row, const QPoint& at)
    {
        hover(tree, row.center());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // Opens the first title and paints its children.
    static bool expandFirst(TreeWidget* tree)
    {
        // Clicks the title in its middle as a user would and doesn't call `expand`, so the tree's
        // own click handling is covered too. Rows 1 and up become the group's children after this.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, visibleRow(tree, 0).center());
        if (!testsupport::pumpUntil([&] { return tree->isExpanded(tree->model()->index(0, 0)); },
                                    testsupport::slowed(5000)))
            return false;
        // Painted at once, so the child rows have been drawn before a caller hovers or clicks
        // them.
        tree->viewport()->repaint();
        return true;
    }

    // What the stand-in received since this case began: a process may run several cases.
    std::size_t received(const std::string& type) const { return receivedPackets(type).size(); }
    // Goes through the server's log from `firstPacket` on and keeps its order, so index 0 is the
    // first packet of this type in the case and index 1 the second. The type has to match exactly.
    std::vector<Json::Value> receivedPackets(const std::string& type) const
    {
        std::vector<Json::Value> packets;
        const std::vector<Json::Value> all = standIn().received();
        for (std::size_t i = firstPacket; i < all.size(); ++i)
            if (all[i]["type"].asString() == type)
                packets.push_back(all[i]);
        return packets;
    }

    // Has to outlive the chat's use of its address, which ends when `TearDown` removes the
    // listener.
    agent::ChatPage page;
    // Empty until the chat was opened. `TearDown` takes that as the sign that there is no listener
    // to remove.
    std::string chatId;
    // Index into the server's log of the first packet that belongs to this case.
    std::size_t firstPacket = 0;
};

// The cast is unchecked, so the caller has to know what the row holds. Titles on the agents' and
// the providers' tabs and the rows of the skill groups hold a group; an agent's row needs
// `agentOf`.
QAdvisoryGroup* groupOf(TreeNode* node)
{
    return static_cast<QAdvisoryGroup*>(node->userData);
}

// For agents' rows: the children on the first tab and the flat rows an agent search gives. The
// pointer is the one held by the tree's node, so it is valid as long as the node is.
QUserInfo* agentOf(TreeNode* node)
{
    return static_cast<QUserInfo*>(node->userData);
}

// The names the rows show: titles, and their children indented.
QStringList rowNames(TreeWidget* tree, bool agents)
{
    // Gives the tree as a flat list that can be compared in one step, for example "After-sales", "
    // alice", "  bob". Children are listed whether or not their title is expanded. `agents` must
    // fit the tab shown, as it decides which type the item rows are cast to.
    QStringList names;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        TreeNode* node = tree->node(i);
        // An item node at the top level is a row without a title, as on the skill groups' tab and
        // in search results. There `agents` decides between the pin and the group's name.
        if (node->nodeType() == TransferDelegate::kItemNode) {
            names << (agents ? agentOf(node)->pin : groupOf(node)->name);
            continue;
        }
        // A title holds a group even on the agents' tab, so its name is read through `groupOf`
        // whatever `agents` says.
        names << groupOf(node)->name;
        for (int c = 0; c < node->childCount(); ++c)
            names << "  " + (agents ? agentOf(node->child(c))->pin : groupOf(node->child(c))->name);
    }
    return names;
}

// Goes through the tabs twice, first without type 5 and then with it. The type is set before each
// opening, as the tabs are checked on a newly opened dialog.
TEST_F(TransferDialogTest, TheThreeTabsListTheStandInsAgentsGroupsAndProviders)
{
    setOverShopFive(false);
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(tabTexts(dialog), QStringList({"Agents", "Skill groups"})) << "no providers without type 5";
    EXPECT_EQ(dialog->currentTab(), 1);
    TreeWidget* tree = dialog->tree();
    // Agents under their groups, the online ones counted; the empty group a bare title.
    EXPECT_EQ(rowNames(tree, true), QStringList({"After-sales", "  alice", "  bob", "  carol", "Night shift"}));
    // Of the three scripted presences those of alice and bob count and that of carol doesn't,
    // hence 2 of 3.
    EXPECT_EQ(groupOf(tree->node(0))->onlineCount, 2);
    EXPECT_EQ(groupOf(tree->node(0))->memberCount, 3);
    EXPECT_EQ(groupOf(tree->node(1))->memberCount, 0);
    // Needed before the heights are read: while the group is closed, row 1 would be the title
    // Night shift, 32 high, and not an agent's row of 60.
    ASSERT_TRUE(expandFirst(tree));
    EXPECT_EQ(visibleRow(tree, 0).height(), DpiTool::scaleDefault(32));
    EXPECT_EQ(visibleRow(tree, 1).height(), DpiTool::scaleDefault(60));

    // The skill groups, each a row of its own, 32 high.
    switchTab(dialog, 2);
    // Both tabs have two top rows, so `nodeCount() == 2` was already true before the click. The
    // tab number tells that the switch took place.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 2 && tree->nodeCount() == 2; }, 10000));
    EXPECT_EQ(rowNames(tree, false), QStringList({"After-sales", "Night shift"}));
    EXPECT_EQ(tree->node(0)->nodeType(), TransferDelegate::kItemNode);
    EXPECT_EQ(visibleRow(tree, 0).height(), DpiTool::scaleDefault(32));
    EXPECT_EQ(dialog->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"))->placeholderText(),
              "Search skill groups");

    // Type 5 at the next opening: the providers' groups under the provider; a provider
    // without groups is left out.
    setOverShopFive(true);
    // The dialog opened first is replaced, so `dialog` and, below, `tree` are both assigned again.
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(tabTexts(dialog), QStringList({"Agents", "Skill groups", "Providers"}));
    tree = dialog->tree();
    switchTab(dialog, 3);
    // One row out of two scripted providers: Parcel partner has groups, Idle partner has none.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 3 && tree->nodeCount() == 1; }, 10000));
    EXPECT_EQ(rowNames(tree, false), QStringList({"Parcel partner", "  Returns desk", "  Invoices"}));
    EXPECT_EQ(groupOf(tree->node(0)->child(0))->groupID, 301);
}

// Follows the search box through a hit, a miss and an emptied box on the agents' tab, then
// searches the providers' tab, where results look different from the unsearched list.
TEST_F(TransferDialogTest, SearchesListWhatTheyFindOrTheEmptyStateAndAnEmptiedBoxReloadsTheTab)
{
    setOverShopFive(true);
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    typeSearch(dialog, "car");
    // The full tab has two top rows, so a count of 1 can come from the search alone. The hit is a
    // flat agent row, 60 high, without its group's title.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 1; }, 10000));
    EXPECT_EQ(rowNames(tree, true), QStringList({"carol"}));
    EXPECT_EQ(tree->node(0)->nodeType(), TransferDelegate::kItemNode);
    EXPECT_EQ(visibleRow(tree, 0).height(), DpiTool::scaleDefault(60));
    typeSearch(dialog, "nobody");
    // The miss swaps the tree for the empty view, so the tree must be hidden as long as that view
    // exists, and shown again once it is gone.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->emptyView() != nullptr; }, 10000));
    EXPECT_TRUE(tree->isHidden());
    // Emptied by hand: the whole tab again, without the empty state.
    typeSearch(dialog, "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 2; }, 10000));
    EXPECT_EQ(dialog->emptyView(), nullptr);
    EXPECT_FALSE(tree->isHidden());
    EXPECT_EQ(tree->node(0)->nodeType(), TransferDelegate::kTitleNode);

    // The providers' groups by name, as rows of their own.
    switchTab(dialog, 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 3 && tree->nodeCount() == 1; }, 10000));
    typeSearch(dialog, "Invoi");
    // The unsearched tab also has one top row, the title Parcel partner. The node type is what
    // shows that the search result has arrived.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return tree->nodeCount() == 1 && tree->node(0)->nodeType() == TransferDelegate::kItemNode;
    }, 10000));
    EXPECT_EQ(rowNames(tree, false), QStringList({"Invoices"}));
    EXPECT_EQ(groupOf(tree->node(0))->groupID, 302);
}

// Shows first what must not send a transfer and then the two pointer gestures that do: a click on
// the hover button and a double click on a row.
TEST_F(TransferDialogTest, TheHoverButtonsTransferDirectlyAndTheDialogClosesOnSuccess)
{
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Turns null by itself when the dialog is destroyed, so it can be asked after the transfer,
    // when `dialog` may already dangle.
    QPointer<TransferDialog> shown = dialog;
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    const QRect alice = visibleRow(tree, 1);
    // Off the buttons, a right click, a click on a title: nothing is sent.
    clickButton(tree, alice, alice.center() - QPoint(alice.width() / 4, 0));
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, transferButton(alice));
    // There is no event to wait for when nothing should happen, so the loop runs a fixed time to
    // give a wrongly sent packet the chance to arrive.
    testsupport::pumpFor(300);
    EXPECT_EQ(received("chat_transfer_partern"), 0u);
    EXPECT_EQ(TransferReasonWidget::openWidget(), nullptr);

    clickButton(tree, alice, transferButton(alice));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_partern") == 1; }, 10000));
    // A transfer without a remark carries an empty reason and no `ext` member at all. A transfer
    // from the remark popup with a number does carry `ext`.
    const Json::Value body = receivedPackets("chat_transfer_partern")[0]["body"];
    EXPECT_EQ(body["waiter"].asString(), "alice");
    EXPECT_EQ(body["customer"].asString(), "cust1");
    EXPECT_EQ(body["reason"].asString(), "");
    EXPECT_FALSE(body.isMember("ext"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown.isNull(); }, 10000)) << "closed on code 1";
    EXPECT_EQ(TransferDialog::openDialog(), nullptr);

    // A double click transfers as well; a skill group goes by its id.
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    tree = dialog->tree();
    switchTab(dialog, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 2 && tree->nodeCount() == 2; }, 10000));
    tree->viewport()->repaint();
    const QRect night = visibleRow(tree, 1);
    // The double click lands on the middle of the row and not on a button. Night shift is row 1 on
    // this tab, since skill groups have no children, and its scripted id 12 must be the one sent.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, night.center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_group") == 1; }, 10000));
    EXPECT_EQ(receivedPackets("chat_transfer_group")[0]["body"]["groupId"].asInt64(), 12);
}

// The dialog hands over the customer of the chat it was opened on: once another chat was
// opened (a push, a hot key), the transfer button hands over no one, the dialog goes, and
// the agent is told.
TEST_F(TransferDialogTest, ATransferChosenAfterAnotherChatOpenedHandsOverNoOne)
{
    // Two sessions are switched on the session service itself, so the current chat changes while
    // the dialog for the first one stays open.
    const std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    // Makes cust1 the current customer before the dialog opens, so that the dialog belongs to that
    // chat and the later switch is a real change.
    sessions->switchSession(agent::consultationInfo("cust1"), 0, false);
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QPointer<TransferDialog> shown = dialog;
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    sessions->switchSession(agent::consultationInfo("transfer-next"), 0, false);
    // Clears toasts left from earlier, so that the message found below can come from this click
    // alone.
    testsupport::dropToasts();
    clickButton(tree, visibleRow(tree, 1), transferButton(visibleRow(tree, 1)));
    // Accepts a dialog that is hidden as well as one already destroyed, because destruction may
    // come a little later than closing.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return shown.isNull() || !shown->isVisible(); }, 10000));
    EXPECT_TRUE(testsupport::pumpUntil(
        [] {
            return testsupport::toastTexts().contains(
                QStringLiteral("Another chat was opened before you answered: nothing was done"));
        },
        10000))
        << testsupport::toastTexts().join('|').toStdString();
    // The toast may be shown before a packet would reach the server, so some more time passes
    // before the count of zero is taken as final.
    testsupport::pumpFor(500);
    EXPECT_EQ(received("chat_transfer_partern"), 0u) << "a customer handed over from a chat no longer open";
}

// The keyboard alone: the list takes the keyboard as it opens, Return on the group opens
// it, Ctrl+Return on an agent asks for the remark in its popup, which has the keyboard, and
// Return on an agent transfers at once. Neither key on the group's own row sends anything.
TEST_F(TransferDialogTest, ReturnTransfersAndCtrlReturnAsksForTheRemarkFromTheKeyboard)
{
    // Each key is sent to the widget that has the focus at that point, and each focus change is
    // waited for first. The order of the steps is part of what is checked: the last Return works
    // on the row that was current before the popup opened.
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    // The list is the dialog's first field: it has the keyboard as the dialog opens.
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }))
        << "the list has the keyboard";
    // Home stands on its first row, the group.
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() > 0; }));
    QTest::keyClick(tree, Qt::Key_Home);
    ASSERT_EQ(tree->currentIndex(), tree->model()->index(0, 0));
    // Ctrl+Return goes first, while the group is still closed, and Return follows. The checks
    // after the expansion then cover both keys: no packet and no popup.
    QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->isExpanded(tree->model()->index(0, 0)); }))
        << "Return opens the group";
    EXPECT_EQ(received("chat_transfer_partern"), 0u);
    EXPECT_EQ(TransferReasonWidget::openWidget(), nullptr);

    // The group is open by now, so one step down from its title is alice, the first child.
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferReasonWidget::openWidget() && TransferReasonWidget::openWidget()->isVisible(); }))
        << "Ctrl+Return asks for the remark";
    // The request is already filled with the agent while the popup is still open, before anything
    // is sent.
    EXPECT_EQ(dialog->pendingRequest().waiter, QStringLiteral("alice"));
    EXPECT_TRUE(testsupport::pumpUntil([] {
        return TransferReasonWidget::openWidget() && TransferReasonWidget::openWidget()->isAncestorOf(QApplication::focusWidget());
    })) << "the remark popup has the keyboard";
    // Sent to the focused widget inside the popup and not to the popup itself, so it takes the way
    // a real key press takes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !TransferReasonWidget::openWidget() || !TransferReasonWidget::openWidget()->isVisible(); }))
        << "Escape closes the remark popup";
    // The keyboard has to come back to the list, otherwise the user couldn't go on with the next
    // Return without the mouse.
    EXPECT_TRUE(testsupport::pumpUntil([tree] { return QApplication::focusWidget() == tree; }))
        << "and the keyboard is back on the list";
    EXPECT_EQ(received("chat_transfer_partern"), 0u);

    // The current row is still alice after the popup was cancelled, so this key sends exactly one
    // packet, and it is for her.
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_partern") == 1; }, 10000));
    EXPECT_EQ(receivedPackets("chat_transfer_partern")[0]["body"]["waiter"].asString(), "alice");
}

// Answers two transfers with codes other than 1, one with a message and one without. After either,
// the dialog must still be usable, which the second round proves by transferring from the same
// dialog.
TEST_F(TransferDialogTest, ARefusalShowsTheServersMessageOrTransferFailedAndKeepsTheDialog)
{
    struct Case
    {
        const char* answer;
        QString toast;
    };
    // With a message the toast has a second line, parted by the line separator U+2028; without one
    // it is the bare text. The list is searched for an equal string, so the first case's longer
    // toast can't satisfy the second case.
    const Case cases[] = {{R"({"code": 2, "msg": "The colleague is busy"})", "Transfer failed\u2028Server: The colleague is busy"},
                          {R"({"code": 5})", "Transfer failed"}};
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QPointer<TransferDialog> shown = dialog;
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    std::size_t sent = 0;
    for (const Case& c : cases) {
        const Json::Value answer = parsed(c.answer);
        // Replaces the server's handler in each round. The answer is captured by value, since the
        // handler is called later, from the event loop.
        standIn().handle("chat_transfer_partern",
                         [answer](const Json::Value&) { return devserver::Reply::body(answer); });
        clickButton(tree, visibleRow(tree, 2), transferButton(visibleRow(tree, 2)));
        ++sent;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(dialog).contains(c.toast); }, 10000))
            << c.answer << ": " << toastTexts(dialog).join('|').toStdString();
        // Counted over both rounds, so 1 and then 2: a refused transfer isn't sent again by
        // itself.
        EXPECT_EQ(received("chat_transfer_partern"), sent);
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(tree->node(0)->childCount(), 3) << "the list stays";
        EXPECT_FALSE(dialog->loadingMask()->isVisible()) << "the mask goes with the answer";
    }
    // The mask darkens the panel and leaves the shadow's margin around it clear.
    const QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
    ASSERT_NE(panel, nullptr);
    // Without a margin the panel would fill the dialog, and the comparison below couldn't tell a
    // mask over the panel from a mask over the whole dialog.
    ASSERT_LT(panel->width(), dialog->width()) << "the dialog has its shadow's margin";
    const QWidget* mask = dialog->loadingMask();
    // The mask's corner is mapped into the dialog's coordinates, so the result doesn't depend on
    // which widget is the mask's parent.
    EXPECT_EQ(QRect(mask->mapTo(dialog, QPoint(0, 0)), mask->size()), panel->geometry());
}

// Covers two lifetimes: a dialog replaced by another, and a dialog closed while its own request is
// still on the way.
TEST_F(TransferDialogTest, ASecondDialogReplacesTheFirstAndLateAnswersChangeNothing)
{
    TransferDialog* first = openDialog();
    ASSERT_NE(first, nullptr);
    QPointer<TransferDialog> firstShown = first;
    TransferDialog* second = openDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Carries out the pending deletion, so that the QPointer can show that the first dialog is
    // really gone and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstShown.isNull());
    EXPECT_EQ(second->currentTab(), 1);

    // A transfer answered after the dialog went: nothing happens.
    const Json::Value ok = parsed(R"({"code": 1, "msg": "success"})");
    // The answer is held back for 600 ms. The dialog is closed as soon as the packet has been
    // received, and the 1000 ms wait after that leaves time for the answer to arrive with no
    // dialog to receive it.
    standIn().handle("chat_transfer_partern",
                     [ok](const Json::Value&) { return devserver::Reply::body(ok).after(600); });
    ASSERT_TRUE(expandFirst(second->tree()));
    clickButton(second->tree(), visibleRow(second->tree(), 1), transferButton(visibleRow(second->tree(), 1)));
    // The request must have left before the dialog is closed, otherwise there would be no late
    // answer to check.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_partern") == 1; }, 10000));
    TransferDialog::closeDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::pumpFor(1000);
    EXPECT_EQ(TransferDialog::openDialog(), nullptr);
}

// Sets a slow provider answer against newer content of the same tab. The tab number alone can't
// tell the old answer from the new, because the user has come back to tab 3 by the time it
// arrives.
TEST_F(TransferDialogTest, AHeldProviderAnswerNeverReplacesANewerList)
{
    setOverShopFive(true);
    // The first provider list of the run is held; the provider tab is left, or searched,
    // before it comes.
    const Json::Value held = parsed(R"({"code": 1, "msg": "ok",
        "mall": [{"appId": "vi.ridiru", "venderId": "20001", "venderName": "Parcel partner",
                  "groupInfo": [{"appId": "vi.partner", "id": 301, "name": "Returns desk", "status": 1}]}]})");
    // Held for 2500 ms, long enough for the tab changes and the search below to be done first. It
    // has one provider, so a list wrongly filled from it would show one row where none is
    // expected.
    standIn().handle("get_over_shop_transfer_group",
                     [held](const Json::Value&) { return devserver::Reply::body(held).after(2500); });
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    // Asks for the provider list, and the tab is left at once without waiting for it.
    switchTab(dialog, 3);
    // Another tab, then the provider tab searched while the held list is on its way.
    switchTab(dialog, 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 2; }, 10000));
    switchTab(dialog, 3);
    typeSearch(dialog, "zzz");
    // The empty view marks that the search is finished, and this is the state that must survive
    // the held answer.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->emptyView() != nullptr; }, 10000));
    // Asked after the dialog's requests: answered after them.
    auto probed = std::make_shared<bool>(false);
    VORQCore::shareInstance()->waiterService()->overTransferGroup(
        [probed](int, const QVector<QAdvisoryGroup*>& providers, const QMap<QString, QVector<QAdvisoryGroup*>>& groups) {
            // The callback owns what it is given, the providers as well as the groups in the map,
            // although the probe is interested just in the time of the answer.
            qDeleteAll(providers);
            for (const auto& list : groups)
                qDeleteAll(list);
            *probed = true;
        });
    ASSERT_TRUE(testsupport::pumpUntil([probed] { return *probed; }, 20000));
    testsupport::pumpFor(200);
    // The held answer would have put the title Parcel partner here, giving a count of 1.
    EXPECT_EQ(tree->nodeCount(), 0) << rowNames(tree, false).join('|').toStdString();
    EXPECT_NE(dialog->emptyView(), nullptr) << "the search's empty state stays";
    EXPECT_EQ(dialog->currentTab(), 3);
}

// Compares two pictures of the list, before and after the push: one pixel of alice's row must
// change and the whole of bob's row must not.
TEST_F(TransferDialogTest, APresencePushRepaintsOnlyTheAgentsRow)
{
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    // The object held by the tree's node is watched directly, so the case also relies on the push
    // changing that object in place and not replacing the node's data.
    QUserInfo* alice = agentOf(tree->node(0)->child(0));
    ASSERT_EQ(alice->status, 1);
    // An avatar that arrives between the two pictures would change pixels for a reason that has
    // nothing to do with the push.
    testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
    tree->viewport()->repaint();
    const QRect aliceRow = visibleRow(tree, 1);
    const QRect bobRow = visibleRow(tree, 2);
    // A point inside the status icon, measured from the row's corner and scaled with the DPI. It
    // has to follow the cell's layout if the icon moves.
    const QPoint icon = aliceRow.topLeft() + QPoint(DpiTool::scaleDefault(59), DpiTool::scaleDefault(41));
    const QImage before = tree->viewport()->grab().toImage();
    ASSERT_EQ(postToStandIn(standIn(), "/user/push",
                            parsed(R"({"type": "broadcast", "body": {"uid": "alice", "app": "vi.ridiru", "inf": 0,
                                       "ct": 1}})")),
              200);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alice->status == 6; }, 15000));
    QImage after;
    // The status changes before the row is painted again, so pictures are taken until the pixel
    // differs. `after` keeps the last one, which the comparison of bob's row then uses.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        after = tree->viewport()->grab().toImage();
        return after.pixelColor(icon) != before.pixelColor(icon);
    }, 10000)) << "the offline icon";
    EXPECT_EQ(after.copy(bobRow), before.copy(bobRow)) << "the other rows as they were";
    // Bob's status is checked as well as his pixels, as a wrong status might not have been painted
    // yet.
    EXPECT_EQ(agentOf(tree->node(0)->child(1))->status, 3);
}

// A large organisation must be loaded completely and stay scrollable to its last row. The counts
// are checked per group and in total, so an agent placed in the wrong group is noticed.
TEST_F(TransferDialogTest, FiveThousandAgentsInTwoHundredGroupsFillThePersonTab)
{
    Json::Value script = parsed(R"({"org": {"group": []}})");
    for (int g = 0; g < 200; ++g) {
        Json::Value group(Json::objectValue);
        group["groupid"] = 1000 + g;
        group["groupname"] = "Group " + std::to_string(g);
        group["users"] = Json::Value(Json::arrayValue);
        for (int a = 0; a < 25; ++a) {
            Json::Value user(Json::objectValue);
            // g * 25 + a numbers the agents without gaps or repeats over all groups: from 0 to 199
            // * 25 + 24 = 4999, the pin expected at the end.
            user["pin"] = "agent" + std::to_string(g * 25 + a);
            user["nickname"] = "Agent " + std::to_string(g * 25 + a);
            group["users"].append(user);
        }
        script["org"]["group"].append(group);
    }
    ASSERT_TRUE(storeOrganisation(standIn(), script, 5000));
    // Opened without the fixture's `openDialog`, which waits for two top rows and would fail with
    // 200 groups.
    TransferDialog::showDialog(chatId, QStringLiteral("sid-1"), QString(), QString(), nullptr);
    TransferDialog* dialog = TransferDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->nodeCount() == 200; }, 30000));
    int agents = 0;
    for (int i = 0; i < tree->nodeCount(); ++i) {
        agents += tree->node(i)->childCount();
        EXPECT_EQ(groupOf(tree->node(i))->memberCount, 25);
    }
    EXPECT_EQ(agents, 5000);
    // Scrolled to the end, the last agent's row is the last one shown.
    tree->expandAllNode(true);
    // The tree gets time to lay out the expanded rows before it is scrolled, as the end of the
    // scroll range depends on them.
    testsupport::pumpFor(50);
    tree->scrollToBottom();
    testsupport::pumpFor(50);
    tree->viewport()->repaint();
    // Group 199 and its child 24 are the last of each, counted from 0. The whole row has to lie
    // inside the viewport, not just a part of it.
    const QModelIndex group = tree->model()->index(199, 0);
    const QRect last = tree->visualRect(tree->model()->index(24, 0, group));
    EXPECT_TRUE(tree->viewport()->rect().contains(last)) << last.y() << " of " << tree->viewport()->height();
    EXPECT_EQ(agentOf(tree->node(199)->child(24))->pin, "agent4999");
}

// Adds the recording of usage events to the fixture. The recording is joined before the base
// set-up runs, and if that fails the rest is not set up at all.
class TransferEventsTest : public TransferDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        TransferDialogTest::SetUp();
    }
};

// Opens the dialog three times, once for each tab, and compares the complete list of recorded
// clicks. The session id given at opening must come back in each entry.
TEST_F(TransferEventsTest, EachTabRemarkAndTransferIsRecordedWithTheSessionId)
{
    TransferDialog* dialog = openDialog(QStringLiteral("sid-9"));
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    const QRect alice = visibleRow(tree, 1);
    clickButton(tree, alice, remarkButton(alice));
    // Closed without an answer: pressing the remark button is recorded even though no remark is
    // given, and the transfer that follows is a plain one.
    TransferReasonWidget::closeReasonWidget();
    clickButton(tree, alice, transferButton(alice));
    // A successful transfer closes the dialog, and the next opening must wait for that so the old
    // dialog isn't taken for the new one.
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferDialog::openDialog() == nullptr; }, 10000));

    dialog = openDialog(QStringLiteral("sid-9"));
    ASSERT_NE(dialog, nullptr);
    tree = dialog->tree();
    switchTab(dialog, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 2 && tree->nodeCount() == 2; }, 10000));
    tree->viewport()->repaint();
    const QRect sales = visibleRow(tree, 0);
    clickButton(tree, sales, remarkButton(sales));
    TransferReasonWidget::closeReasonWidget();
    clickButton(tree, sales, transferButton(sales));
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferDialog::openDialog() == nullptr; }, 10000));

    // The providers' tab, searched, and one of its groups.
    setOverShopFive(true);
    dialog = openDialog(QStringLiteral("sid-9"));
    ASSERT_NE(dialog, nullptr);
    tree = dialog->tree();
    switchTab(dialog, 3);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->currentTab() == 3 && tree->nodeCount() == 1; }, 10000));
    typeSearch(dialog, "Ret");
    // Three letters leave Returns desk as a flat row. As the unsearched tab also has one top row,
    // the node type tells them apart.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return tree->nodeCount() == 1 && tree->node(0)->nodeType() == TransferDelegate::kItemNode;
    }, 10000));
    tree->viewport()->repaint();
    const QRect returns = visibleRow(tree, 0);
    clickButton(tree, returns, remarkButton(returns));
    TransferReasonWidget::closeReasonWidget();
    clickButton(tree, returns, transferButton(returns));
    // Two group transfers have been sent by now: After-sales in the second round is index 0 and
    // Returns desk is index 1.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_group") == 2; }, 10000));
    EXPECT_EQ(receivedPackets("chat_transfer_group")[1]["body"]["groupId"].asInt64(), 301);
    EXPECT_EQ(receivedPackets("chat_transfer_group")[1]["body"]["venderId"].asString(), "20001");
    // The three openings give 3, 4 and 5 entries. Opening the dialog records the first tab's click
    // by itself, so that entry starts each round, also where another tab is chosen next. The
    // search counts once although three letters were typed.
    const QStringList expected = {"Tallo_TransferWaiter_Click sid-9",  "Tallo_TransferWaiter_Remark sid-9",
                                  "Tallo_TransferWaiter_Transfer sid-9", "Tallo_TransferWaiter_Click sid-9",
                                  "Tallo_TransferGroup_Click sid-9",   "Tallo_TransferGroup_Remark sid-9",
                                  "Tallo_TransferGroup_Transfer sid-9", "Tallo_TransferWaiter_Click sid-9",
                                  "Tallo_TransferMall_Click sid-9",    "Tallo_TransferMall_Search sid-9",
                                  "Tallo_TransferMall_Remark sid-9",   "Tallo_TransferMall_Transfer sid-9"};
    // Other recorded clicks are filtered out by the prefix. The lists are compared for equality,
    // so a missing, repeated or misplaced entry makes the wait run out.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return UsageEvents::clicks().filter("Tallo_") == expected; }, 20000))
        << UsageEvents::clicks().join('|').toStdString();
}

// --- The reason popup -------------------------------------------------------------------

QRadioButton* radioOf(QWidget* popup, const QString& text)
{
    // A preset reason's whole label is its tooltip.
    for (QRadioButton* button : popup->findChildren<QRadioButton*>())
        if (button->text() == text || button->toolTip() == text)
            return button;
    return nullptr;
}

// Finds a button by its visible text, so it works while the English texts are shown. A case that
// changes the language looks the button up by its object name instead.
QPushButton* buttonOf(QWidget* popup, const QString& text)
{
    for (QPushButton* button : popup->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Clicks near the left edge at half height, because a radio button reacts on its indicator and
// label and not over its whole width. In a wide button the centre may lie in the dead part.
void choose(QWidget* popup, const QString& text)
{
    QRadioButton* radio = radioOf(popup, text);
    ASSERT_NE(radio, nullptr) << text.toStdString();
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
}

// Gives the first text edit found in the popup, so it depends on the free text being the popup's
// one QTextEdit. It is found even while it is hidden, as it is for a preset reason.
QTextEdit* freeTextOf(QWidget* popup)
{
    return popup->findChild<QTextEdit*>();
}

// Takes the popup's first line edit as the field for the number, whichever kind of number is
// chosen.
QLineEdit* numberOf(QWidget* popup)
{
    return popup->findChild<QLineEdit*>();
}

// Needs no fixture, as the remark is built from a record by a static function without a server or
// a window.
TEST(TransferReasonTest, TheRemarkIsTheReasonThenTheSkuOrElseTheOrder)
{
    struct Case
    {
        QString reason, sku, order, remark;
    };
    // The goods number wins when both numbers are given, as the fourth row shows: order 123
    // doesn't appear in the remark. Without a reason the remark is the bracketed part alone.
    const Case cases[] = {
        {"Call back", "", "", "Call back"},
        {"Call back", "sku-7", "", "Call back[商品号：sku-7]"},
        {"Call back", "", "123", "Call back[订单号：123]"},
        {"Call back", "sku-7", "123", "Call back[商品号：sku-7]"},
        {"", "", "123", "[订单号：123]"},
    };
    for (const Case& c : cases) {
        TransferReason record;
        record.reasonText = c.reason;
        record.skuId = c.sku;
        record.orderId = c.order;
        EXPECT_EQ(TransferDialog::remarkOf(record), c.remark) << c.remark.toStdString();
    }
}

// Adds nothing to the fixture but a suite name of its own, so the popup's cases can be run apart
// from the dialog's.
class TransferReasonPopupTest : public TransferDialogTest
{
};

// Opens the popup three times without a dialog behind it: for the button's state and the size, for
// a number without a reason, and for Cancel.
TEST_F(TransferReasonPopupTest, TransferIsEnabledByAReasonOrANumberAndOtherGrowsThePopup)
{
    QWidget parent;
    TransferReasonWidget* popup = TransferReasonWidget::showReasonWidget(TransferReason(), &parent);
    popup->show();
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(420, 250)));
    QPushButton* transfer = buttonOf(popup, "Transfer");
    ASSERT_NE(transfer, nullptr);
    // An empty record offers nothing to send, and the number field stays locked until a kind of
    // number is chosen.
    EXPECT_FALSE(transfer->isEnabled());
    EXPECT_FALSE(numberOf(popup)->isEnabled());

    choose(popup, "Other");
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(420, 340)));
    ASSERT_TRUE(freeTextOf(popup)->isVisible());
    // Choosing Other is not enough by itself: the button waits for a text, unlike a preset, which
    // enables it at once.
    EXPECT_FALSE(transfer->isEnabled()) << "Other without text";
    // One character more than allowed is typed, so 71 become 70.
    QTest::keyClicks(freeTextOf(popup), QString(71, 'x'));
    EXPECT_EQ(freeTextOf(popup)->toPlainText().size(), 70) << "cut at 70";
    EXPECT_TRUE(transfer->isEnabled());
    // A long paste is cut as well.
    freeTextOf(popup)->selectAll();
    QTest::keyClick(freeTextOf(popup), Qt::Key_Backspace);
    EXPECT_FALSE(transfer->isEnabled());
    // A paste brings its text in one change where typing brings it letter by letter, so the limit
    // has to hold for both: 50000 characters become 70.
    QApplication::clipboard()->setText(QString(50000, 'y'));
    QTest::keyClick(freeTextOf(popup), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(freeTextOf(popup)->toPlainText(), QString(70, 'y'));

    // A preset after Other loses the text and the popup shrinks.
    choose(popup, "Call back");
    EXPECT_EQ(popup->size(), DpiTool::scaleDefault(QSize(420, 250)));
    EXPECT_FALSE(freeTextOf(popup)->isVisible());
    EXPECT_TRUE(transfer->isEnabled());
    // The record must hold the preset's text and nothing of what was pasted under Other.
    EXPECT_EQ(popup->record().reasonText, "Call back");
    TransferReasonWidget::closeReasonWidget();

    // A number alone enables it; the record then carries no reason.
    popup = TransferReasonWidget::showReasonWidget(TransferReason(), &parent);
    popup->show();
    // Shared with the callback, so the record can be read here after the popup has confirmed and
    // closed.
    auto confirmed = std::make_shared<TransferReason>();
    popup->setCallback([confirmed](const TransferReason& record) { *confirmed = record; });
    choose(popup, "Order number");
    ASSERT_TRUE(numberOf(popup)->isEnabled());
    QTest::keyClicks(numberOf(popup), "12345");
    ASSERT_TRUE(buttonOf(popup, "Transfer")->isEnabled());
    QTest::mouseClick(buttonOf(popup, "Transfer"), Qt::LeftButton);
    EXPECT_EQ(confirmed->orderId, "12345");
    // The kind of number is kept beside the number itself: 2 goes with an order number. A reason
    // id of 0 with an empty text means that none was chosen.
    EXPECT_EQ(confirmed->numberType, 2);
    EXPECT_EQ(confirmed->reasonId, 0);
    EXPECT_EQ(confirmed->reasonText, "");
    EXPECT_EQ(TransferReasonWidget::openWidget(), nullptr);

    // Cancel closes without a call.
    *confirmed = TransferReason();
    popup = TransferReasonWidget::showReasonWidget(TransferReason(), &parent);
    popup->setCallback([confirmed](const TransferReason& record) { *confirmed = record; });
    popup->show();
    choose(popup, "Call back");
    QTest::mouseClick(buttonOf(popup, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(TransferReasonWidget::openWidget(), nullptr);
    EXPECT_EQ(confirmed->reasonId, 0);
    // Deletions still queued are carried out here, while `parent` is alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each preset, chosen by the pointer or by the space key, is sent as the whole reason in the
// screen's language, whatever its button shows (cut, or given a tip of its own).
TEST_F(TransferReasonPopupTest, EachPresetIsSentAsItsWholeReasonInEitherLanguage)
{
    // The position in these lists is part of the check: the id sent is the position plus one, so
    // Call back at index 3 has id 4. Both lists must keep the order of the buttons.
    const QStringList english = {"Late shipping", "Complaint", "Missing part", "Call back", "Quick refund"};
    const QStringList chinese = {QStringLiteral("超期未发货"), QStringLiteral("投诉客服"), QStringLiteral("缺少配件"),
                                 QStringLiteral("回电"), QStringLiteral("短期退款")};
    for (bool inChinese : {false, true}) {
        // Chinese is on for as long as this object lives, which is one turn of the outer loop. In
        // the English turn it stays null.
        std::unique_ptr<testsupport::InChinese> language;
        if (inChinese)
            language = std::make_unique<testsupport::InChinese>();
        const QStringList& expected = inChinese ? chinese : english;
        for (int i = 0; i < expected.size(); ++i) {
            QWidget parent;
            TransferReasonWidget* popup = TransferReasonWidget::showReasonWidget(TransferReason(), &parent);
            popup->show();
            auto confirmed = std::make_shared<TransferReason>();
            popup->setCallback([confirmed](const TransferReason& record) { *confirmed = record; });
            // Narrows the search to the reasons' part of the popup, so that the index into the
            // radio buttons matches the index into the expected texts.
            QWidget* reasons = popup->findChild<QWidget*>(QStringLiteral("ReasonWidget"));
            ASSERT_NE(reasons, nullptr);
            const QList<QRadioButton*> presets = reasons->findChildren<QRadioButton*>();
            ASSERT_GT(presets.size(), i);
            QRadioButton* preset = presets.at(i);
            // A tip the button is given for another reason changes nothing of what is sent.
            preset->setToolTip(QStringLiteral("<b>hint</b>"));
            // Presets 1 and 3 are chosen with the space key and 0, 2 and 4 with the mouse, so both
            // ways are covered without doubling the number of rounds.
            if (i % 2) {
                preset->setFocus();
                QTest::keyClick(preset, Qt::Key_Space);
            } else {
                QTest::mouseClick(preset, Qt::LeftButton, {}, QPoint(4, preset->height() / 2));
            }
            QPushButton* transfer = nullptr;
            // Looked up by object name, since the button's text changes with the language.
            for (QPushButton* button : popup->findChildren<QPushButton*>(QStringLiteral("confirmBtn")))
                transfer = button;
            ASSERT_NE(transfer, nullptr);
            ASSERT_TRUE(transfer->isEnabled()) << expected.at(i).toStdString();
            QTest::mouseClick(transfer, Qt::LeftButton);
            EXPECT_EQ(confirmed->reasonId, i + 1);
            EXPECT_EQ(confirmed->reasonText.toStdString(), expected.at(i).toStdString())
                << (inChinese ? "zh " : "en ") << i;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Follows one remark all the way: from the popup into the packet, then, after a refusal, back into
// the next popup for the same agent.
TEST_F(TransferReasonPopupTest, AReasonedTransferSendsTheRemarkAndTheNextPopupShowsItAgain)
{
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    // Refused, so the dialog stays and the popup opens again.
    const Json::Value refused = parsed(R"({"code": 2, "msg": "not now"})");
    standIn().handle("chat_transfer_partern", [refused](const Json::Value&) { return devserver::Reply::body(refused); });
    const QRect bob = visibleRow(tree, 2);
    clickButton(tree, bob, remarkButton(bob));
    TransferReasonWidget* popup = TransferReasonWidget::openWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->record().waiter, "bob");
    EXPECT_EQ(popup->record().kind, 1);
    // A reason and a kind of number can be chosen side by side: the second click must not undo the
    // first, which the checks of the next popup confirm.
    choose(popup, "Call back");
    choose(popup, "Order number");
    QTest::keyClicks(numberOf(popup), "123");
    QTest::mouseClick(buttonOf(popup, "Transfer"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received("chat_transfer_partern") == 1; }, 10000));
    const Json::Value body = receivedPackets("chat_transfer_partern")[0]["body"];
    EXPECT_EQ(body["waiter"].asString(), "bob");
    // The receiver gets the number twice, as readable text inside the reason and as a field of
    // `ext`. The goods number `pid` is there too, but empty.
    EXPECT_EQ(QString::fromStdString(body["reason"].asString()), QStringLiteral("Call back[订单号：123]"));
    EXPECT_EQ(body["ext"]["orderId"].asString(), "123");
    EXPECT_EQ(body["ext"]["pid"].asString(), "");
    // The refusal has to be handled before the row is clicked again, as the loading mask goes with
    // the answer.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(dialog).contains("Transfer failed\u2028Server: not now"); }, 10000));

    clickButton(tree, bob, remarkButton(bob));
    popup = TransferReasonWidget::openWidget();
    ASSERT_NE(popup, nullptr);
    // The next popup starts from the refused request, so the agent can send it again without
    // typing: both choices, the number and an enabled button are back.
    EXPECT_TRUE(radioOf(popup, "Call back")->isChecked());
    EXPECT_TRUE(radioOf(popup, "Order number")->isChecked());
    EXPECT_EQ(numberOf(popup)->text(), "123");
    EXPECT_TRUE(buttonOf(popup, "Transfer")->isEnabled());
}

// Works out the expected place by the same rule for a high and a low row, and makes sure that the
// two rows really fall on different sides of it.
TEST_F(TransferReasonPopupTest, ThePopupOpensBelowARowNearTheTopAndAboveOneNearTheBottom)
{
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    bool sawBelow = false;
    bool sawAbove = false;
    for (int row : {1, 3}) {
        const QRect rect = visibleRow(tree, row);
        clickButton(tree, rect, remarkButton(rect));
        TransferReasonWidget* popup = TransferReasonWidget::openWidget();
        ASSERT_NE(popup, nullptr) << row;
        QRect transfer;
        QRect remark;
        TransferCell::hoverButtons(rect, transfer, remark);
        // `left() + width()` is the point just past the button's right edge, one more than
        // `QRect::right()` gives.
        const QPoint corner(remark.left() + remark.width(), remark.top());
        const QPoint global = tree->viewport()->mapToGlobal(corner);
        // The popup goes above when it wouldn't fit between the button's top and the lower edge of
        // the list.
        const bool above = tree->height() < corner.y() + popup->height();
        (above ? sawAbove : sawBelow) = true;
        // At the remark button, kept inside the dialog's panel.
        QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
        ASSERT_NE(panel, nullptr);
        const int left = panel->mapToGlobal(QPoint(0, 0)).x();
        // Centred on the corner, moved 30 to the left, then kept within the panel. For example,
        // unscaled, a panel at 100 that is 500 wide lets a popup of 420 start between 100 and 180;
        // a corner at 560 asks for 560 - 210 - 30 = 320 and gets 180.
        EXPECT_EQ(popup->x(), std::clamp(global.x() - popup->width() / 2 - DpiTool::scaleDefault(30), left,
                                         left + panel->width() - popup->width()))
            << row;
        // Above, the popup ends 5 before the button's top; below, it starts 20 after it. Both
        // distances are scaled with the DPI.
        EXPECT_EQ(popup->y(), above ? global.y() - popup->height() - DpiTool::scaleDefault(5)
                                    : global.y() + DpiTool::scaleDefault(20))
            << row;
        EXPECT_EQ(popup->record().waiter, row == 1 ? "alice" : "carol");
    }
    // Without these two checks a change of row heights could put both popups on the same side and
    // leave one branch unchecked.
    EXPECT_TRUE(sawBelow);
    EXPECT_TRUE(sawAbove);
}

// The remark popup is drawn inside its dialog's panel, not over what lies beside it: opened by a row's
// remark button near the top and the bottom, and by Ctrl+Return on a row.
TEST_F(TransferReasonPopupTest, ThePopupStaysInsideItsDialog)
{
    TransferDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    TreeWidget* tree = dialog->tree();
    ASSERT_TRUE(expandFirst(tree));
    // Returns a result and not a bool, so a failure tells how the popup was opened and where both
    // rectangles lie.
    const auto inside = [dialog](const char* how) {
        TransferReasonWidget* popup = TransferReasonWidget::openWidget();
        if (!popup || !popup->isVisible())
            return ::testing::AssertionFailure() << how << ": no popup";
        QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
        if (!panel)
            return ::testing::AssertionFailure() << how << ": no panel";
        // A window's `frameGeometry` is in screen coordinates, so the panel has to be mapped to
        // the screen before the two can be compared.
        const QRect frame(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        const QRect drawn = popup->frameGeometry();
        if (!frame.contains(drawn))
            return ::testing::AssertionFailure()
                   << how << ": the popup at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                   << drawn.height() << " outside the dialog at " << frame.x() << "," << frame.y() << " "
                   << frame.width() << "x" << frame.height();
        return ::testing::AssertionSuccess();
    };
    for (int row : {1, 3}) {
        const QRect rect = visibleRow(tree, row);
        clickButton(tree, rect, remarkButton(rect));
        EXPECT_TRUE(inside(row == 1 ? "the remark button near the top" : "the remark button near the bottom"));
        // Closed before the next round, so `openWidget` can't give the popup of the row before.
        TransferReasonWidget::closeReasonWidget();
    }
    tree->setFocus();
    // The row below the first title is alice, as the group is open. Here no mouse position is
    // involved, so the popup has to be placed from the row alone.
    tree->setCurrentIndex(tree->indexBelow(tree->model()->index(0, 0)));
    QTest::keyClick(tree, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferReasonWidget::openWidget() && TransferReasonWidget::openWidget()->isVisible(); }));
    EXPECT_TRUE(inside("Ctrl+Return"));
}

// --- Goldens ------------------------------------------------------------------------------

class TransferGoldenTest : public testsupport::InEachLanguage, public TransferDialogTest
{
    // The colleagues and the groups of the organisation the stand-in holds, and the partner
    // shop with its groups.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("alice"), QStringLiteral("Alice Wong"), QStringLiteral("bob"), QStringLiteral("carol"),
        QStringLiteral("After-sales"), QStringLiteral("Night shift"), QStringLiteral("Parcel partner"),
        QStringLiteral("Returns desk"), QStringLiteral("Invoices")}};
};

// Renders each tab with one row hovered, then the popup with a free reason. The widgets are built
// inside the functions handed to `matchesGolden`, which ties them to the DPI and the theme named
// in the call.
TEST_P(TransferGoldenTest, TheDialogOnEachTabWithAHoveredRowAndTheReasonPopupLookAsTheirGoldens)
{
    setOverShopFive(true);
    for (int tab : {1, 2, 3}) {
        const QString name = QString("transfer_tab%1_%2").arg(tab).arg(GetParam().dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", [this, tab]() -> QWidget* {
                TransferDialog* dialog = openDialog(QString());
                if (!dialog)
                    return nullptr;
                // Detached and put at the origin, so the picture doesn't depend on where the
                // dialog would have been placed.
                dialog->setParent(nullptr);
                dialog->move(0, 0);
                switchTab(dialog, tab);
                // The providers' tab has one title, the other two tabs have two top rows each.
                const int rows = tab == 3 ? 1 : 2;
                testsupport::pumpUntil([&] { return dialog->tree()->nodeCount() == rows; }, 10000);
                dialog->tree()->expandAllNode(true);
                // Waits for outstanding avatars, since a picture taken too early would show rows
                // without them.
                testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; },
                                       10000);
                dialog->tree()->viewport()->repaint();
                // Row 1 differs by tab after expanding: alice, then the skill group Night shift,
                // then the provider's group Returns desk.
                const QRect row = visibleRow(dialog->tree(), 1);
                hover(dialog->tree(), transferButton(row));
                testsupport::pumpFor(50);
                return dialog;
            });
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
    const QString name = QString("transfer_reason_other_%1").arg(GetParam().dpi);
    QWidget parent;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", [&parent]() -> QWidget* {
            TransferReason record;
            // A filled record stands for a popup opened again: Other with its text makes it the
            // tall form, and kind 1 goes with the goods number.
            record.reasonId = TransferReasonWidget::kOtherReason;
            record.reasonText = QStringLiteral("The customer asks for the returns desk");
            record.numberType = 1;
            record.skuId = QStringLiteral("100200300");
            TransferReasonWidget* popup = TransferReasonWidget::showReasonWidget(record, &parent);
            popup->move(0, 0);
            popup->show();
            testsupport::pumpFor(50);
            return popup;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

TEST_P(TransferGoldenTest, TheDialogInChinese)
{
    // The suite runs in both languages, and this case has a picture for Chinese alone, so the
    // English run is skipped and not failed.
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    // Over five shops, as the English tab: the partners' tab shows its Chinese name.
    setOverShopFive(true);
    const QString name = QString("transfer_tab1_zh_%1").arg(GetParam().dpi);
    QStringList untranslated;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", [&]() -> QWidget* {
            TransferDialog* dialog = openDialog(QString());
            if (!dialog)
                return nullptr;
            dialog->setParent(nullptr);
            dialog->move(0, 0);
            testsupport::pumpUntil([&] { return dialog->tree()->nodeCount() == 2; }, 10000);
            dialog->tree()->expandAllNode(true);
            testsupport::pumpUntil([] { return AvatarImageCache::shareCache()->waitingObservers() == 0; }, 10000);
            testsupport::pumpFor(50);
            // Collected while the dialog is built and shown, and checked after the comparison, so
            // a text left in English is reported by name even when the picture matches.
            untranslated = testsupport::untranslatedTexts(dialog, {});
            return dialog;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();
}

// Runs both golden cases once for each entry of `goldenCases`, and `goldenCaseName` makes the
// entry readable in the case's name.
INSTANTIATE_TEST_SUITE_P(Dpi, TransferGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace transfertest
