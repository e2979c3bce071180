// Account processes of their own on one block: the wake-up across processes, a lock
// holder killed, and the entry a killed process leaves behind.
#include "MergeReminderFixture.h"

#include "vorq_base/FileUtils.h"
#include "vorq_core/storage/MergeReminderStorage.h"

#include <QDir>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace mergetest;

namespace {

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// The account's rows in the shared table; -1 when it does not open.
int storedReminders(const MergeReminderPlaces& places, const std::string& pin)
{
    MergeReminderStorage store;
    return store.openDatabaseWithPath(places.tableFolder, "MergeReminder") ? store.mergeReminderCount(pin) : -1;
}

} // namespace

TEST_F(MergeReminderTest, AMessageInAnotherProcessWakesTheSelectedOne)
{
    std::shared_ptr<Heard> alice;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));

    Peer bob(places, "vi.ridiru", "bob");
    ASSERT_TRUE(bob.join());

    bob.tell("message 4 cust-1 2");
    // Bob asks his window to wake Alice's, which then refreshes.
    const std::vector<std::string> notify = words(bob.waitFor("notify"));
    ASSERT_EQ(notify.size(), 4u);
    EXPECT_EQ(notify[1], "1");
    EXPECT_EQ(notify[2], "alice");
    a->refreshMergeReminders();
    ASSERT_TRUE(alice->refreshes.waitFor(2));
    const Refresh refresh = alice->refreshes.at(1);
    ASSERT_EQ(refresh.reminders.size(), 1u);
    EXPECT_EQ(refresh.reminders[0].loginPin, QStringLiteral("bob"));
    EXPECT_EQ(refresh.reminders[0].sessionID, QStringLiteral("cust-1"));
    EXPECT_EQ(refresh.accounts, 1);
    EXPECT_GT(refresh.refreshId, std::stoull(notify[3]));
}

TEST_F(MergeReminderTest, AKilledLockHolderFreesTheLock)
{
    std::shared_ptr<Heard> alice;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));

    Peer holder(places, "vi.ridiru", "holder");
    holder.tell("hold");
    ASSERT_EQ(holder.waitFor("holding"), "holding");
    a->receivedNewMessage(session(4, "s1"), "x");
    testsupport::pumpFor(300);
    EXPECT_EQ(alice->refreshes.size(), 1u); // waiting for the lock
    holder.kill9();
    ASSERT_TRUE(alice->refreshes.waitFor(2));
    EXPECT_EQ(alice->refreshes.at(1).reminders.size(), 1u);
}

TEST_F(MergeReminderTest, AKilledAccountIsPrunedWithItsRows)
{
    std::shared_ptr<Heard> alice;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));
    {
        Peer bob(places, "vi.ridiru", "bob");
        ASSERT_TRUE(bob.join());
        bob.tell("message 4 cust-b 1");
        ASSERT_NE(bob.waitFor("notify"), "<silent>");
        bob.kill9();
    }
    EXPECT_EQ(viewBlock(places.blockKey).accounts.size(), 2u);

    // Carol joins: Bob's entry and row go; Alice stays selected.
    std::shared_ptr<Heard> carol;
    auto c = account("carol", carol);
    ASSERT_TRUE(listed("carol"));
    const BlockView view = viewBlock(places.blockKey);
    ASSERT_EQ(view.accounts.size(), 2u);
    EXPECT_EQ(view.accounts.front().pin, "alice");
    EXPECT_EQ(view.selected.pin, "alice");
    EXPECT_EQ(storedReminders(places, "bob"), 0);
}

// A lock folder others can write into tells nothing about who is alive: an account
// that would join keeps merged mode off, and the live account's entry and rows stay.
TEST_F(MergeReminderTest, ALockFolderOthersCanWriteMergesNothingAndDeletesNothing)
{
    places.lockFolder = QStringLiteral("vorq-merge-open-%1").arg(::getpid());
    const QString locks = FileUtils::userRuntimeFolder(places.lockFolder);
    ASSERT_FALSE(locks.isEmpty());
    Peer bob(places, "vi.ridiru", "bob");
    ASSERT_TRUE(bob.join());
    bob.tell("message 4 cust-b 1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedReminders(places, "bob") == 1; }));
    ASSERT_EQ(::chmod(locks.toLocal8Bit().constData(), 0777), 0);

    std::shared_ptr<Heard> alice;
    auto a = account("alice", alice);
    a->queryAccuont("vi.ridiru", "alice", [alice](const MRAccountInfo&) { alice->settings.add(true); });
    testsupport::pumpFor(500);
    EXPECT_EQ(alice->settings.size(), 0u) << "merged mode announced";
    const BlockView view = viewBlock(places.blockKey);
    ASSERT_EQ(view.accounts.size(), 1u);
    EXPECT_EQ(view.accounts.front().pin, "bob");
    EXPECT_EQ(view.selected.pin, "bob");
    EXPECT_EQ(storedReminders(places, "bob"), 1);

    ::chmod(locks.toLocal8Bit().constData(), 0700);
    bob.tell("detach");
    QDir(locks).removeRecursively();
}
