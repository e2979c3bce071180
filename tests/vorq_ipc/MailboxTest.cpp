#include "common/LocalListener.h"
#include "common/TestSupport.h"
#include "vorq_ipc/MultiAccount/MAMailbox.h"
#include "vorq_ipc/inner/LocalPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using testsupport::listenerAt;

// A wake-up of the mailbox whose connection is gone by the time it accepts (taken by
// someone else on the same socket, or given up by its peer) leaves it listening.
TEST(AccountMailbox, AWakeUpThatFindsNoConnectionLeavesItListening)
{
    auto received = std::make_shared<std::vector<std::pair<long, long>>>();
    MAMailbox mailbox([received](long code, long value) { received->emplace_back(code, value); });
    ASSERT_TRUE(mailbox.listen());
    const int listener = listenerAt(mailbox.path());
    ASSERT_GE(listener, 0);

    QObject turn;
    for (int round = 0; round < 20; ++round) {
        int error = 0;
        const int client = localpeer::connectTo(mailbox.path(), error);
        ASSERT_GE(client, 0) << "round " << round << ", error " << std::strerror(error);
        // Posted events run before the socket notifiers of the same turn of the event
        // loop: the connection the mailbox was woken for is taken away before it accepts.
        QMetaObject::invokeMethod(&turn, [listener] {
            const int taken = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (taken >= 0)
                ::close(taken);
        }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        ::close(client);
    }

    EXPECT_TRUE(QFile::exists(mailbox.path()));
    int error = 0;
    ASSERT_TRUE(MAMailbox::post(mailbox.path(), 3, 41, error)) << std::strerror(error);
    ASSERT_TRUE(testsupport::pumpUntil([received] { return !received->empty(); }));
    EXPECT_EQ(received->front(), std::make_pair(3L, 41L));
}
