#include "MultiAccountFixture.h"
#include "common/TestSupport.h"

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
    // This window is the shown one: every rise reached it as an alert.
    EXPECT_TRUE(waitEvent(4, 3000, 30000));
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

