/*
 * Drives the shared monitor through forced states and checks what listeners hear: the current
 * state once on joining, then changes only, and nothing once removed. The instance is shared, so
 * the forced state is cleared at the end.
 */
#include "NetTestSupport.h"

#include "vorq_network/NetworkMonitor.h"

#include <gtest/gtest.h>

using nettest::Inbox;

TEST(NetworkMonitor, NewListenerHearsTheStateOnceThenOnlyChanges)
{
    auto monitor = NetworkMonitor::shareInstance();
    ASSERT_TRUE(monitor);
    monitor->forceState(1);
    monitor->startMonitor();
    Inbox<int> heard;
    const std::string id = monitor->addListener(heard.adder());
    EXPECT_FALSE(id.empty());
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(heard.at(0), 1);

    monitor->forceState(1); // no change, nothing told
    monitor->forceState(0);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_EQ(heard.at(1), 0);
    // Waits on, so that a wrong extra call has time to arrive.
    testsupport::pumpFor(100);
    EXPECT_EQ(heard.size(), 2u);

    Inbox<int> late;
    monitor->addListener(late.adder());
    ASSERT_TRUE(late.waitFor(1));
    EXPECT_EQ(late.at(0), 0);

    monitor->removeListener(id);
    monitor->forceState(1);
    ASSERT_TRUE(late.waitFor(2));
    testsupport::pumpFor(100);
    EXPECT_EQ(heard.size(), 2u);
    monitor->clearForcedState();
}
