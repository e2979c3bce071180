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
