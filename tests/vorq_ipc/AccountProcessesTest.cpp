#include "MultiAccountFixture.h"
#include "common/TestSupport.h"
#include "vorq_ui/tray/linux/ReminderMessenger.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace ipctest;

namespace {

// The group with child account processes.
class AccountProcessesTest : public MultiAccountTest
{
protected:
    // Joins, then starts the child and hands it the window, and waits until it shows it;
    // null when it does not. A child that joined first would have taken the window at its
    // join, and the hand-over would be no switch.
    std::unique_ptr<ChildAccount> showChild(const std::string& pin, const std::string& title)
    {
        if (!join())
            return nullptr;
        auto child = std::make_unique<ChildAccount>(pin, title);
        if (!child->waitLine("joined 1") || !manager->switchToAccount(storedEntry(pin))
            || !child->waitLine("event 1 " + pin))
            return nullptr;
        return child;
    }
};

} // namespace

TEST_F(AccountProcessesTest, ThreeProcessesRaisingTheirCountsLoseNoUpdate)
{
    ASSERT_TRUE(join());
    std::vector<std::unique_ptr<ChildAccount>> children;
    for (const char* pin : {"c1", "c2", "c3"}) {
        children.emplace_back(new ChildAccount(pin, std::string(pin) + "-workbench"));
        ASSERT_TRUE(children.back()->waitLine("joined 1"));
    }
    for (auto& child : children)
        child->command("unread-loop 1000");
    for (auto& child : children)
        ASSERT_TRUE(child->waitLine("done", 1, 60000));
    std::map<std::string, int> unread;
    for (const MAAccountInfo& account : storedAccounts(*block))
        unread[account.pin] = account.unread;
    EXPECT_EQ(unread, (std::map<std::string, int> {{"agent01", 0}, {"c1", 1000}, {"c2", 1000}, {"c3", 1000}}));
    // This window is the shown one: every rise reached it as an alert. On a busy machine
    // they come in slowly; one lost leaves the count standing.
    for (std::size_t seen = events(4); seen < 3000 && waitEvent(4, seen + 1, 10000); seen = events(4)) {
    }
    EXPECT_GE(events(4), 3000u);
}

TEST_F(AccountProcessesTest, AnotherProcessTakesTheWindowOverAndThisOneHides)
{
    const std::unique_ptr<ChildAccount> child = showChild("c1", "c1-workbench");
    ASSERT_TRUE(child);
    ASSERT_TRUE(waitEvent(2));
    EXPECT_EQ(storedSelection(*block).pin, "c1");
    EXPECT_FALSE(storedSelection(*block).hasSwitchRequest());
    EXPECT_FALSE(manager->isSelectedAccount());
    EXPECT_TRUE(manager->checkWindowVisible());

    // The other process switches back by position.
    child->command("switch-index 0");
    ASSERT_TRUE(child->waitLine("switched 1"));
    ASSERT_TRUE(waitEvent(1));
    EXPECT_TRUE(manager->isSelectedAccount());
    EXPECT_TRUE(child->waitLine("event 2 agent01"));
}

// Every workbench window carries the program's title: the processes still reach each other.
TEST_F(AccountProcessesTest, ProcessesWithTheSameWindowTitleHandTheWindowOver)
{
    const std::unique_ptr<ChildAccount> child = showChild("c1", kTitle);
    ASSERT_TRUE(child);
    ASSERT_TRUE(waitEvent(2));
    EXPECT_FALSE(manager->isSelectedAccount());
    child->command("switch-index 0");
    ASSERT_TRUE(child->waitLine("switched 1"));
    ASSERT_TRUE(waitEvent(1));
    EXPECT_TRUE(manager->isSelectedAccount());
}

TEST_F(AccountProcessesTest, AKilledProcessIsPrunedAndItsWindowTakenOver)
{
    const std::unique_ptr<ChildAccount> child = showChild("c1", "c1-workbench");
    ASSERT_TRUE(child);
    child->kill();
    EXPECT_FALSE(manager->checkWindowVisible());
    const std::size_t shown = events(1);
    manager->switchLoginState(1); // its post fails
    ASSERT_TRUE(waitEvent(1, shown + 1));
    EXPECT_EQ(pins(), std::vector<std::string> {kPin});
    EXPECT_EQ(storedSelection(*block).pin, kPin);
    EXPECT_NE(log->text().find("account process gone, c1"), std::string::npos);
}

TEST_F(AccountProcessesTest, TheEndOfTheShownProcessHandsTheWindowBackUnasked)
{
    const std::unique_ptr<ChildAccount> child = showChild("c1", "c1-workbench");
    ASSERT_TRUE(child);
    ASSERT_TRUE(waitEvent(2));
    const std::size_t shown = events(1);
    child->kill();
    ASSERT_TRUE(waitEvent(1, shown + 1));
    EXPECT_EQ(pins(), std::vector<std::string> {kPin});
    EXPECT_EQ(storedSelection(*block).pin, kPin);
}

// A workbench of this account that ended without leaving (killed, or the machine went down)
// left its entry. This process takes the entry over with its own socket and process: the
// next account to join counts it, reaches it and hands it the window.
TEST_F(AccountProcessesTest, AnEntryLeftByAnEndedProcessOfThisAccountIsTakenOverByThisOne)
{
    MAAccountInfo left;
    left.setAccount("vi.ridiru", kPin, "/gone/vorq-ma/socket", kTitle, 0, 0);
    left.pid = goneProcessId();
    storeAccounts(*block, {left});
    ASSERT_TRUE(join());
    EXPECT_EQ(ownEntry().pid, QCoreApplication::applicationPid());

    ChildAccount child("c1", "c1-workbench");
    ASSERT_TRUE(child.waitLine("joined 1"));
    EXPECT_EQ(pins(), (std::vector<std::string> {kPin, "c1"}));
    ASSERT_TRUE(manager->switchToAccount(storedEntry("c1")));
    ASSERT_TRUE(child.waitLine("event 1 c1 2"));
    ASSERT_TRUE(waitEvent(2));
    child.command("switch-index 0");
    ASSERT_TRUE(child.waitLine("switched 1"));
    EXPECT_TRUE(waitEvent(1));
    EXPECT_TRUE(manager->isSelectedAccount());
}

TEST_F(AccountProcessesTest, AllAccountsPresenceReachesTheOthersAndLeavesThisOneToItsWindow)
{
    ASSERT_TRUE(join());
    ChildAccount child("c1", "c1-workbench");
    ASSERT_TRUE(child.waitLine("joined 1"));
    for (int state : {3, 1, 6}) {
        EXPECT_TRUE(manager->switchLoginState(state));
        ASSERT_TRUE(child.waitLine("login " + std::to_string(state))) << state;
    }
    // This account's presence is its window's to switch, once: nothing is posted here.
    testsupport::pumpFor(200);
    for (const std::string& line : *told)
        EXPECT_NE(line.rfind("login ", 0), 0u) << line;
}

// Two shops' accounts whose pins differ only in letters outside ASCII: each process keeps
// the reminder socket of its own account, a wake reaches only the account it names, and a
// second process of an account that still runs takes nothing over from it.
TEST_F(AccountProcessesTest, AccountsWhosePinsDifferOutsideAsciiEachHearTheirOwnReminderWakes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string listen = "reminder " + folder.path().toStdString();
    const std::vector<std::string> pins = {"店铺:张三", "店铺:李四"};
    std::vector<std::unique_ptr<ChildAccount>> children;
    std::vector<QString> names;
    for (const std::string& pin : pins) {
        children.emplace_back(new ChildAccount(pin, "shop-workbench"));
        ASSERT_TRUE(children.back()->waitLine("joined 1")) << pin;
        children.back()->command(listen);
        ASSERT_TRUE(children.back()->waitLine("reminder ")) << pin;
        names.push_back(vorq::ReminderMessenger::socketName(QStringLiteral("vi.ridiru"), QString::fromStdString(pin)));
        ASSERT_EQ(children.back()->last("reminder "), "reminder 1 " + names.back().toStdString()) << pin;
    }
    EXPECT_NE(names[0], names[1]);

    const auto wake = [&](std::size_t account, long long value) {
        int error = 0;
        EXPECT_TRUE(vorq::ReminderMessenger::post(folder.path(), names[account], 2, value, error)) << error;
        return children[account]->waitLine("woken 2 " + std::to_string(value));
    };
    ASSERT_TRUE(wake(0, 70));
    ASSERT_TRUE(wake(1, 71));

    ChildAccount again(pins[0], "shop-workbench-again");
    again.command(listen);
    ASSERT_TRUE(again.waitLine("reminder "));
    EXPECT_EQ(again.last("reminder "), "reminder 0") << "a live account's socket is not taken over";
    ASSERT_TRUE(wake(0, 72));
    again.command("quit");
    ASSERT_TRUE(again.waitLine("quit "));

    EXPECT_EQ(children[0]->lines("woken "), 2u);
    EXPECT_EQ(children[1]->lines("woken "), 1u);
    EXPECT_EQ(again.lines("woken "), 0u);
}

// Two desktop sessions of one OS user may share one runtime folder: an account process on
// another display forms a group of its own there, and neither group lists the other's
// account.
TEST_F(AccountProcessesTest, AnAccountOnAnotherDisplayWithTheSameRuntimeFolderKeepsAGroupOfItsOwn)
{
    ASSERT_TRUE(join());
    ChildAccount here("c1", "c1-workbench");
    ASSERT_TRUE(here.waitLine("joined 1"));

    const QByteArray display = qgetenv("DISPLAY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    const QByteArray other = display.startsWith(":4242") ? ":4243" : ":4242";
    std::vector<std::string> otherGroup;
    qputenv("DISPLAY", other);
    std::unique_ptr<ChildAccount> there(new ChildAccount("c2", "c2-workbench"));
    const bool joined = there->waitLine("joined 1");
    {
        const std::unique_ptr<MABlock> otherBlock = attachBlock();
        for (const MAAccountInfo& account : storedAccounts(*otherBlock))
            otherGroup.push_back(account.pin);
    }
    if (hadDisplay)
        qputenv("DISPLAY", display);
    else
        qunsetenv("DISPLAY");
    ASSERT_TRUE(joined);

    // The screen number is no other display: a process on ":N.1" is in the group of ":N".
    qputenv("DISPLAY", display.isEmpty() ? QByteArray() : display + ".1");
    const std::unique_ptr<MABlock> sameBlock = attachBlock();
    if (hadDisplay)
        qputenv("DISPLAY", display);
    else
        qunsetenv("DISPLAY");
    std::vector<std::string> sameGroup;
    for (const MAAccountInfo& account : storedAccounts(*sameBlock))
        sameGroup.push_back(account.pin);

    EXPECT_EQ(pins(), (std::vector<std::string> {"agent01", "c1"}));
    EXPECT_EQ(sameGroup, (std::vector<std::string> {"agent01", "c1"}));
    EXPECT_EQ(otherGroup, std::vector<std::string> {"c2"});
}
