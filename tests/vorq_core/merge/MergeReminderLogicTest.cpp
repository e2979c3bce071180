#include "MergeReminderFixture.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/MergeReminderBlock.h"
#include "vorq_core/storage/MergeReminderStorage.h"

#include <QDir>
#include <QFile>
#include <QSharedMemory>

using namespace mergetest;

namespace {

// The shared table as another process reads it.
std::vector<MergeReminderModel> tableRows(const MergeReminderPlaces& places)
{
    MergeReminderStorage store;
    std::vector<MergeReminderModel> rows;
    if (store.openDatabaseWithPath(places.tableFolder, "MergeReminder"))
        store.queryMergeReminders(rows);
    return rows;
}

std::vector<std::string> sessionsOf(const Refresh& refresh)
{
    std::vector<std::string> ids;
    for (const QMergeReminder& r : refresh.reminders)
        ids.push_back(r.sessionID.toStdString());
    return ids;
}

MergeReminderModel row(const std::string& loginPin, const std::string& sessionID, int type, int owner)
{
    MergeReminderModel r;
    r.loginApp = "vi.ridiru";
    r.loginPin = loginPin;
    r.sessionID = sessionID;
    r.sessionType = type;
    r.ownerType = owner;
    r.mrID = 90;
    return r;
}

} // namespace

TEST_F(MergeReminderTest, TheFirstJoinStartsAfreshAndShowsTheWindow)
{
    {
        // Rows and ids left by an earlier session.
        MergeReminderStorage store;
        ASSERT_TRUE(store.openDatabaseWithPath(places.tableFolder, "MergeReminder"));
        store.insertMergeReminder(row("old", "s-old", 4, 0));
        store.setIntValue("MERGE_REMINDER_ID", 90);
        store.setIntValue("MERGE_REMIND_REFRESH_ID", 40);
    }
    std::shared_ptr<Heard> heard;
    auto a = account("alice", heard);
    ASSERT_TRUE(heard->refreshes.waitFor(1));
    EXPECT_TRUE(heard->settings.at(0));
    const Refresh first = heard->refreshes.at(0);
    EXPECT_EQ(first.refreshId, 1u);
    EXPECT_TRUE(first.reminders.empty());
    EXPECT_EQ(first.accounts, 0);
    const BlockView view = viewBlock(places.blockKey);
    EXPECT_EQ(view.selected.pin, "alice");
    EXPECT_EQ(view.selected.key, 1);
    ASSERT_EQ(view.accounts.size(), 1u);
    EXPECT_EQ(view.accounts.front().title, "MR alice");

    a->receivedNewMessage(session(4, "s1"), "hello");
    ASSERT_TRUE(heard->refreshes.waitFor(2));
    const Refresh second = heard->refreshes.at(1);
    ASSERT_EQ(second.reminders.size(), 1u);
    EXPECT_EQ(second.reminders[0].mrID, 1u);
    EXPECT_TRUE(second.reminders[0].currentAccount);
    EXPECT_FALSE(second.reminders[0].extraFlag);
    EXPECT_EQ(second.refreshId, 2u);
    EXPECT_EQ(second.own, 1);
}

TEST_F(MergeReminderTest, JoiningAgainLeavingAndSwitchingMoveTheSelection)
{
    std::shared_ptr<Heard> alice, bob;
    auto a = account("alice", alice);
    ASSERT_TRUE(listed("alice"));
    auto b = account("bob", bob);
    ASSERT_TRUE(listed("bob"));
    // Bob joined while Alice shows the window: he is told nothing.
    EXPECT_EQ(bob->refreshes.size() + bob->wakes.size(), 0u);

    // Bob again (a new process): moved to the end with the next key; Alice is woken.
    b->addCurrentAccount("MRWindow", "MR bob");
    ASSERT_TRUE(listed("bob", 2));
    ASSERT_TRUE(bob->wakes.waitFor(1));
    EXPECT_EQ(bob->wakes.at(0).selected.pin, "alice");
    EXPECT_EQ(viewBlock(places.blockKey).accounts.back().pin, "bob");

    // A report with a stale key changes nothing; another account's report only
    // wakes the selected one again.
    MRAccountInfo stale = viewBlock(places.blockKey).selected;
    stale.key += 5;
    b->switchReminderAccount(stale);
    MRAccountInfo other;
    other.appID = "vi.ridiru";
    other.pin = "carol";
    b->switchReminderAccount(other);
    ASSERT_TRUE(bob->wakes.waitFor(2));
    EXPECT_EQ(viewBlock(places.blockKey).selected.pin, "alice");
    EXPECT_EQ(viewBlock(places.blockKey).accounts.size(), 2u);

    // Alice's window is missing while she lives: Bob shows the window, Alice keeps
    // her entry and her rows.
    a->receivedNewMessage(session(4, "a1"), "hi");
    ASSERT_TRUE(alice->refreshes.waitFor(2));
    b->switchReminderAccount(viewBlock(places.blockKey).selected);
    ASSERT_TRUE(bob->refreshes.waitFor(1));
    EXPECT_EQ(viewBlock(places.blockKey).selected.pin, "bob");
    EXPECT_EQ(viewBlock(places.blockKey).accounts.size(), 2u);
    EXPECT_EQ(sessionsOf(bob->refreshes.at(0)), std::vector<std::string>{"a1"});

    // Bob leaves while selected: Alice is selected and woken by him.
    b->detachCurrentAccount(false);
    ASSERT_TRUE(bob->settings.waitFor(2));
    EXPECT_FALSE(bob->settings.at(1));
    ASSERT_TRUE(bob->wakes.waitFor(3));
    EXPECT_EQ(bob->wakes.at(2).selected.pin, "alice");
    EXPECT_EQ(viewBlock(places.blockKey).selected.pin, "alice");
    ASSERT_EQ(viewBlock(places.blockKey).accounts.size(), 1u);

    // The last one leaving clears the selection.
    a->detachCurrentAccount(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return viewBlock(places.blockKey).accounts.empty(); }, 15000));
    EXPECT_TRUE(viewBlock(places.blockKey).selected.pin.empty() || !viewBlock(places.blockKey).attached);
    EXPECT_EQ(alice->settings.size(), 1u); // quitting: not told
}

TEST_F(MergeReminderTest, AccountsLeftBehindArePrunedAndTheirSelectionTakenOver)
{
    // A block naming an account whose process is gone, with its rows.
    MRAccountInfo ghost;
    ghost.appID = "vi.ridiru";
    ghost.pin = "ghost";
    ghost.key = 3;
    ASSERT_TRUE(pokeBlock(places.blockKey, 0, MergeReminderBlock::accountToJson(ghost)));
    ASSERT_TRUE(pokeBlock(places.blockKey, MergeReminderBlock::kListOffset,
                          MergeReminderBlock::accountListToJson({ghost})));
    {
        MergeReminderStorage store;
        ASSERT_TRUE(store.openDatabaseWithPath(places.tableFolder, "MergeReminder"));
        store.insertMergeReminder(row("ghost", "g1", 4, 0));
    }
    std::shared_ptr<Heard> heard;
    auto a = account("alice", heard);
    // The ghost names no live entry: Alice takes the window over.
    ASSERT_TRUE(heard->refreshes.waitFor(1));
    const BlockView view = viewBlock(places.blockKey);
    EXPECT_EQ(view.selected.pin, "alice");
    ASSERT_EQ(view.accounts.size(), 1u);
    EXPECT_TRUE(tableRows(places).empty());
}

TEST_F(MergeReminderTest, ModesDeleteTheKindsTheyNoLongerMerge)
{
    struct Case
    {
        int reception;
        int chat;
        std::vector<std::string> kept; // newest first
    };
    // Sessions: r4 (4,0), r2 (2,2) are reception kinds; c1 (1,0), c2 (2,1) chat kinds.
    const Case cases[] = {
        {1, 2, {"c2", "c1"}},
        {2, 1, {"r2", "r4"}},
        {2, 2, {"c2", "c1", "r2", "r4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reception) + "," + std::to_string(c.chat));
        places = placesFor(folder);
        std::shared_ptr<Heard> heard;
        auto a = account("alice", heard);
        ASSERT_TRUE(heard->refreshes.waitFor(1));
        int lastTimestamp = 1000;
        for (auto s : {std::make_pair("r4", std::make_pair(4, 0)), std::make_pair("r2", std::make_pair(2, 2)),
                       std::make_pair("c1", std::make_pair(1, 0)), std::make_pair("c2", std::make_pair(2, 1))}) {
            QSessionInfo info = session(s.second.first, s.first, s.second.second);
            info.lastTimestamp = u64(lastTimestamp++);
            a->receivedNewMessage(info, std::string());
        }
        ASSERT_TRUE(heard->refreshes.waitFor(5));
        a->changeSetting(c.reception, c.chat);
        a->refreshMergeReminders();
        ASSERT_TRUE(heard->refreshes.waitFor(c.reception == 2 && c.chat == 2 ? 6 : 7));
        std::vector<std::string> kept;
        for (const MergeReminderModel& r : tableRows(places))
            kept.push_back(r.sessionID);
        EXPECT_EQ(kept, c.kept);
        // The leave deletes this pin's rows: it must be over before the next case adds its own.
        a->detachCurrentAccount(true);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return viewBlock(places.blockKey).accounts.empty(); }, 15000));
    }
}

TEST_F(MergeReminderTest, TheRefreshCountsAccountsAndPutsCustomersFirst)
{
    std::shared_ptr<Heard> alice, bob;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));
    // One account listed: no account count, no multi-account flag.
    a->receivedNewMessage(session(1, "chat-a"), "x");
    ASSERT_TRUE(alice->refreshes.waitFor(2));
    EXPECT_EQ(alice->refreshes.at(1).accounts, 0);
    EXPECT_FALSE(alice->refreshes.at(1).reminders[0].extraFlag);

    auto b = account("bob", bob);
    ASSERT_TRUE(listed("bob"));
    // Two accounts, no customer rows: both counted.
    a->refreshMergeReminders();
    ASSERT_TRUE(alice->refreshes.waitFor(3));
    EXPECT_EQ(alice->refreshes.at(2).accounts, 2);
    EXPECT_TRUE(alice->refreshes.at(2).reminders[0].extraFlag);

    // Customer rows of Bob only: one account; customers before chats. Bob wakes Alice.
    QSessionInfo later = session(4, "cust-b");
    later.lastTimestamp = 1; // older than the chat, still first
    b->receivedNewMessage(later, "x");
    ASSERT_TRUE(bob->wakes.waitFor(1));
    EXPECT_EQ(bob->wakes.at(0).own, 1);
    a->refreshMergeReminders();
    ASSERT_TRUE(alice->refreshes.waitFor(4));
    const Refresh r = alice->refreshes.at(3);
    EXPECT_EQ(r.accounts, 1);
    EXPECT_EQ(r.customers, 1);
    EXPECT_EQ(r.own, 1);
    EXPECT_EQ(sessionsOf(r), (std::vector<std::string>{"cust-b", "chat-a"}));
    EXPECT_FALSE(r.reminders[0].currentAccount);
    EXPECT_GT(r.refreshId, bob->wakes.at(0).refreshId);
}

TEST_F(MergeReminderTest, ReadsRepliesAndHiddenRows)
{
    std::shared_ptr<Heard> alice, bob;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));
    auto b = account("bob", bob);
    ASSERT_TRUE(listed("bob"));
    b->receivedNewMessage(session(4, "c1", 0, 3), "x");
    b->receivedNewMessage(session(4, "c1", 0, 5), "");
    b->receivedNewMessage(session(1, "chat"), "x");
    ASSERT_TRUE(bob->wakes.waitFor(3));
    std::vector<MergeReminderModel> rows = tableRows(places);
    ASSERT_EQ(rows.size(), 2u); // one row per session
    for (const MergeReminderModel& r : rows) {
        if (r.sessionID == "c1") {
            EXPECT_EQ(r.unreadCount, 5);
            EXPECT_EQ(r.mrID, 1u);
        }
    }

    // A customer session read keeps its row; a chat read goes; a read with nothing
    // unread wakes nobody.
    b->sessionRead(4, "c1");
    b->sessionRead(1, "chat");
    ASSERT_TRUE(bob->wakes.waitFor(5));
    b->sessionRead(4, "c1");
    rows = tableRows(places);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].unreadCount, 0);

    // After the selected window closed, answering a hidden row wakes nobody; a new
    // message shows its row again and wakes the selected account.
    a->remindDialogClosed();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tableRows(places).at(0).hideFlag == 1; }, 15000));
    b->receivedNewMessage(session(4, "c2"), "x");
    ASSERT_TRUE(bob->wakes.waitFor(6));
    b->sessionReply(4, "c1");
    b->removeCurrentAllSession();
    ASSERT_TRUE(bob->wakes.waitFor(7));
    testsupport::pumpFor(200);
    EXPECT_TRUE(tableRows(places).empty());
    EXPECT_EQ(bob->wakes.size(), 7u); // the reply of the hidden row woke nobody

    // Lookups find only this account's rows.
    b->receivedNewMessage(session(4, "c3"), "x");
    ASSERT_TRUE(bob->wakes.waitFor(8));
    const u64 id = tableRows(places).at(0).mrID;
    auto found = std::make_shared<Inbox<QMergeReminder>>();
    b->queryMergeReminder(id, [found](const QMergeReminder& r) { found->add(r); });
    a->queryMergeReminder(id, [found](const QMergeReminder& r) { found->add(r); });
    ASSERT_TRUE(found->waitFor(1));
    testsupport::pumpFor(200);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->at(0).sessionID, QStringLiteral("c3"));
    EXPECT_TRUE(found->at(0).currentAccount);
}

// Another process holds the block's lock and writes the table (as a refresh does) while
// this account stores a message: the message's write never waits for the block inside
// its transaction, so neither waits out the other.
TEST_F(MergeReminderTest, AMessageIsStoredWhileAnotherProcessHoldsTheBlockAndWritesTheTable)
{
    std::shared_ptr<Heard> alice, bob;
    auto a = account("alice", alice);
    ASSERT_TRUE(alice->refreshes.waitFor(1));
    auto b = account("bob", bob);
    ASSERT_TRUE(listed("bob"));

    QSharedMemory block(QString::fromStdString(places.blockKey));
    ASSERT_TRUE(block.attach() && block.lock());
    b->receivedNewMessage(session(4, "c1"), "x");
    testsupport::pumpFor(300);
    MergeReminderStorage other;
    ASSERT_TRUE(other.openDatabaseWithPath(places.tableFolder, "MergeReminder"));
    other.setBusyTimeout(2000);
    const bool written = other.setIntValue("OTHER_PROCESS_MARK", 1);
    block.unlock();
    EXPECT_TRUE(written) << "the table stayed locked by a write waiting for the block";
    ASSERT_TRUE(bob->wakes.waitFor(1));
    EXPECT_EQ(tableRows(places).size(), 1u);
}

TEST_F(MergeReminderTest, NoReplyTimesComeFromTheSessionStore)
{
    auto answers = std::make_shared<Inbox<std::string>>();
    // The session store knows s1 only.
    places.noReplyTime = [answers](int, const std::string& id, std::function<void(u64)> answer) {
        answers->add(id);
        answer(id == "s1" ? 777 : 0);
    };
    std::shared_ptr<Heard> heard;
    auto a = account("alice", heard);
    ASSERT_TRUE(heard->refreshes.waitFor(1));
    a->receivedNewMessage(session(4, "s1"), "x");
    // The message, then the no-reply time written and shown.
    ASSERT_TRUE(heard->refreshes.waitFor(3));
    EXPECT_EQ(heard->refreshes.at(2).reminders.at(0).noReplyTime, 777u);
    a->receivedNewMessage(session(4, "s2"), "x");
    ASSERT_TRUE(heard->refreshes.waitFor(4));
    ASSERT_TRUE(answers->waitFor(2));
    testsupport::pumpFor(200);
    EXPECT_EQ(heard->refreshes.size(), 4u); // unknown to the store: nothing more
    // A message without text keeps the stored time and asks nobody.
    a->receivedNewMessage(session(4, "s1"), "");
    ASSERT_TRUE(heard->refreshes.waitFor(5));
    EXPECT_EQ(answers->size(), 2u);
}

// An account whose shared table cannot be opened keeps its own reminders: merged mode
// announced then would hand it an empty merged window. The next setting tries again.
TEST_F(MergeReminderTest, ATableThatCannotBeOpenedKeepsMergedModeOffUntilItOpens)
{
    // A file where the table's folder belongs (a folder nobody may write would not stop root).
    const QString table = QString::fromStdString(folder.path() + "/table");
    QFile blocker(table);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    places.tableFolder = table.toStdString();
    std::shared_ptr<Heard> heard;
    auto a = account("alice", heard);
    EXPECT_FALSE(heard->settings.waitFor(1, 1000));
    EXPECT_FALSE(listed("alice", 1)) << "joined without a table";
    EXPECT_EQ(heard->refreshes.size(), 0u);

    ASSERT_TRUE(QFile::remove(table));
    ASSERT_TRUE(QDir().mkpath(table));
    a->changeSetting(2, 2);
    ASSERT_TRUE(heard->settings.waitFor(1));
    EXPECT_TRUE(heard->settings.at(0));
    a->addCurrentAccount("MRWindow", "MR alice");
    EXPECT_TRUE(listed("alice", 1));
    EXPECT_TRUE(heard->refreshes.waitFor(1));
}

TEST_F(MergeReminderTest, ObserversAndSwitches)
{
    std::shared_ptr<Heard> heard;
    auto a = account("alice", heard, false);
    ASSERT_TRUE(heard->settings.waitFor(1));
    // The same observer twice stays registered; another replaces it.
    auto second = std::make_shared<Heard>();
    QMergeReminderObserver* observer = recorder(second);
    a->addObserver(observer);
    a->addObserver(observer);
    ASSERT_TRUE(second->settings.waitFor(1));
    a->addCurrentAccount("MRWindow", "MR alice");
    ASSERT_TRUE(second->refreshes.waitFor(1));
    EXPECT_EQ(heard->refreshes.size(), 0u);
    // Removing another pointer leaves it; removing it ends the calls.
    auto* stranger = new QMergeReminderObserver();
    a->removeObserver(stranger);
    delete stranger;
    a->refreshMergeReminders();
    ASSERT_TRUE(second->refreshes.waitFor(2));
    a->removeObserver(observer);
    a->refreshMergeReminders();
    testsupport::pumpFor(200);
    EXPECT_EQ(second->refreshes.size(), 2u);

    // The gray switch off leaves, telling merged mode off.
    a->addObserver(recorder(heard));
    a->setSupported(false);
    EXPECT_FALSE(a->isSupported());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return viewBlock(places.blockKey).accounts.empty(); }, 15000));
    ASSERT_TRUE(heard->settings.waitFor(3));
    EXPECT_FALSE(heard->settings.all().back());
}
