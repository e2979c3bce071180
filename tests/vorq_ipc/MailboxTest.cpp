#include "common/LocalListener.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_ipc/MultiAccount/MAMailbox.h"
#include "vorq_network/FrameCodec.h"

#include <QFile>

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstring>
#include <unistd.h>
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

// A peer's posts are handed on in the order it sent them, though the mailbox reads each
// connection as its socket wakes: a message whose bytes come after a later one's is still
// handed on first, and a connection that ends without a message holds nothing back.
TEST(AccountMailbox, MessagesAreHandedOnInTheOrderTheirConnectionsWereTaken)
{
    auto received = std::make_shared<std::vector<long>>();
    MAMailbox mailbox([received](long, long value) { received->push_back(value); });
    ASSERT_TRUE(mailbox.listen());
    const QString path = mailbox.path();
    int error = 0;
    const int late = localpeer::connectTo(path, error);
    ASSERT_GE(late, 0) << std::strerror(error);
    ASSERT_TRUE(MAMailbox::post(path, 3, 2, error)) << std::strerror(error);
    const int empty = localpeer::connectTo(path, error);
    ASSERT_GE(empty, 0) << std::strerror(error);
    ASSERT_TRUE(MAMailbox::post(path, 3, 4, error)) << std::strerror(error);
    testsupport::pumpFor(300);
    EXPECT_TRUE(received->empty()) << "handed on before the message posted first: " << received->front();

    ::close(empty);
    Json::Value message(Json::objectValue);
    message["code"] = 3;
    message["value"] = Json::Int64(1);
    ASSERT_TRUE(localpeer::sendAll(late, FrameCodec::encode(JSONUtils::stringFromJSON(message)), error))
        << std::strerror(error);
    ::close(late);
    ASSERT_TRUE(testsupport::pumpUntil([received] { return received->size() == 3; })) << received->size();
    EXPECT_EQ(*received, (std::vector<long>{1, 2, 4}));
}
