#include "common/LocalListener.h"
#include "common/TestSupport.h"
#include "vorq_ipc/MultiAccount/MAMailbox.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// A wake-up of the mailbox whose connection is gone by the time it accepts (taken by
// someone else on the same socket, or given up by its peer) leaves it listening.
TEST(AccountMailbox, AWakeUpThatFindsNoConnectionLeavesItListening)
{
    auto received = std::make_shared<std::vector<std::pair<long, long>>>();
    MAMailbox mailbox([received](long code, long value) { received->emplace_back(code, value); });
    ASSERT_TRUE(mailbox.listen());
    ASSERT_TRUE(testsupport::wakeWithVanishedConnections(mailbox.path()));

    EXPECT_TRUE(QFile::exists(mailbox.path()));
    int error = 0;
    ASSERT_TRUE(MAMailbox::post(mailbox.path(), 3, 41, error)) << std::strerror(error);
    ASSERT_TRUE(testsupport::pumpUntil([received] { return !received->empty(); }));
    EXPECT_EQ(received->front(), std::make_pair(3L, 41L));
}

// Messages the mailbox took in one burst while its loop was then held busy past the idle
// limit (as on a loaded machine) are all read: the limit is for peers that send nothing.
TEST(AccountMailbox, MessagesTakenBeforeTheLoopWasBusyPastTheIdleLimitAreAllRead)
{
    auto received = std::make_shared<std::vector<long>>();
    MAMailbox mailbox([received](long, long value) {
        received->push_back(value);
        if (received->size() == 1)
            testsupport::sleepMs(MAMailbox::kIdleMs + 500);
    });
    ASSERT_TRUE(mailbox.listen());
    const std::size_t messages = 20;
    for (std::size_t value = 1; value <= messages; ++value) {
        int error = 0;
        ASSERT_TRUE(MAMailbox::post(mailbox.path(), 4, long(value), error)) << std::strerror(error);
    }
    EXPECT_TRUE(testsupport::pumpUntil([&] { return received->size() == messages; }, 15000)) << received->size();
}
