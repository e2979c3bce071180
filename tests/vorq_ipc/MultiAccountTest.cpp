#include "MultiAccountFixture.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SharedMemGuard.h"

#include <QCoreApplication>
#include <QSharedMemory>

#include <climits>
#include <cstring>

using namespace ipctest;

namespace {

bool allZero(const char* data, int size)
{
    for (int i = 0; i < size; ++i)
        if (data[i] != 0)
            return false;
    return true;
}

std::string selectionArea(MABlock& block)
{
    return std::string(static_cast<const char*>(block.memory()->constData()));
}

} // namespace

TEST_F(MultiAccountTest, TheBlockIsPrivateAndItsAreasReadAsWritten)
{
    EXPECT_EQ(block->segmentMode(), 0600);
    MASelectedAccount fresh;
    fresh.mode = 7;
    std::list<MAAccountInfo> none;
    {
        SharedMemGuard guard(block->memory());
        ASSERT_TRUE(block->readSelectedAccount(fresh));
        ASSERT_TRUE(block->readAllAccount(none));
    }
    EXPECT_EQ(fresh.mode, 7); // all zeros: nothing parsed, the record as it was
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(MASelectedAccount().mode, 1);

    MASelectedAccount selected;
    selected.setAccount("vi.ridiru", "a", "/run/a", "A");
    selected.setSwitchRequest("", "", 9);
    storeSelection(*block, selected);
    EXPECT_EQ(selectionArea(*block).find("switchAppID"), std::string::npos);
    EXPECT_EQ(storedSelection(*block).switchSequence, 9);
    EXPECT_EQ(storedSelection(*block).pin, "a");

    // A text over its area is refused and the area kept.
    MASelectedAccount huge = selected;
    huge.title = std::string(MABlock::kSelectedSize, 't');
    {
        SharedMemGuard guard(block->memory());
        EXPECT_FALSE(block->writeSelectedAccount(huge));
    }
    EXPECT_EQ(storedSelection(*block).title, "A");
    std::list<MAAccountInfo> many(300);
    for (MAAccountInfo& account : many)
        account.title = std::string(400, 'x');
    storeAccounts(*block, {MAAccountInfo()});
    {
        SharedMemGuard guard(block->memory());
        EXPECT_FALSE(block->writeAllAccount(many));
    }
    EXPECT_EQ(storedAccounts(*block).size(), 1u);
    EXPECT_NE(log->text().find("shared account list refused"), std::string::npos);

    storeAccounts(*block, {});
    EXPECT_TRUE(allZero(static_cast<const char*>(block->memory()->constData()) + MABlock::kListOffset,
                        MABlock::kListSize));
    // Elements that are no objects read as entries of defaults.
    const char text[] = R"([5,"x",{"pin":"p","idx":2,"unread":3,"pid":77}])";
    std::memcpy(static_cast<char*>(block->memory()->data()) + MABlock::kListOffset, text, sizeof(text));
    const std::list<MAAccountInfo> read = storedAccounts(*block);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.front().pin, "");
    EXPECT_EQ(read.back().pin, "p");
    EXPECT_EQ(read.back().unread, 3);
    EXPECT_EQ(read.back().pid, 77);
}

TEST(MultiAccountRecords, WindowPlacementSwitchRequestsAndOrder)
{
    MASelectedAccount selected;
    selected.setWindowRect(QRect(10, 20, 300, 200), 1);
    selected.setWindowRect(QRect(0, 0, 1920, 1080), 3);
    EXPECT_EQ(selected.windowState, 3);
    EXPECT_EQ(QRect(selected.x, selected.y, selected.w, selected.h), QRect(10, 20, 300, 200));

    selected.setSwitchRequest("vi.ridiru", "b", 4);
    EXPECT_TRUE(selected.matchesSwitchRequest("vi.ridiru", "b", 4));
    EXPECT_FALSE(selected.matchesSwitchRequest("vi.ridiru", "b", 5));
    selected.clearSwitchRequest();
    EXPECT_FALSE(selected.matchesSwitchRequest("vi.ridiru", "b", 4));
    EXPECT_FALSE(selected.matchesSwitchRequest("", "", 4) && selected.hasSwitchRequest());
    EXPECT_EQ(selected.switchSequence, 4);

    std::list<MAAccountInfo> list(4);
    const int idx[] = {2, 1, 2, 1};
    int n = 0;
    for (MAAccountInfo& account : list) {
        account.idx = idx[n];
        account.pin = std::to_string(n++);
    }
    list.sort(MAAccountInfo::compareByIndex);
    std::string order;
    for (const MAAccountInfo& account : list)
        order += account.pin;
    EXPECT_EQ(order, "1302");
}

TEST_F(MultiAccountTest, JoiningKeepsAStoredEntryAndAddsANewOneAfterTheList)
{
    FakeAccount other("other", "other-workbench");
    MAAccountInfo stored;
    stored.setAccount("vi.ridiru", kPin, "stored-class", "old title", 1, 9);
    stored.loginState = 2;
    stored.aid = "aid-1";
    storeAccounts(*block, {other.entry(5), stored});
    storeSelection(*block, selectedOnly(other));
    ASSERT_TRUE(join(3));
    std::list<MAAccountInfo> list = storedAccounts(*block);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().idx, 0);
    const MAAccountInfo own = list.back();
    EXPECT_EQ(own.idx, 1);
    // This process's socket and id, not what the stored entry named.
    EXPECT_NE(own.className.find("/vorq-ma/"), std::string::npos);
    EXPECT_EQ(own.pid, QCoreApplication::applicationPid());
    EXPECT_EQ(own.loginState, 2);
    EXPECT_EQ(own.aid, "aid-1");
    EXPECT_EQ(own.title, kTitle);
    EXPECT_EQ(own.skin, 3);
    EXPECT_EQ(own.unread, 0);
    EXPECT_EQ(storedSelection(*block).pin, "other");
    manager->quitCurrentAccount();

    // A new account: after the list, at its size plus one, reachable at its socket.
    storeAccounts(*block, {other.entry(0)});
    ASSERT_TRUE(join());
    const MAAccountInfo added = ownEntry();
    EXPECT_EQ(added.idx, 2);
    EXPECT_EQ(added.pid, QCoreApplication::applicationPid());
    EXPECT_NE(added.className.find("/vorq-ma/"), std::string::npos);
    EXPECT_EQ(manager->loginAccountCount(), 2);
    Json::Value others;
    manager->loginAccounts(others);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0u]["pin"].asString(), "other");
    EXPECT_EQ(others[0u]["aid"].asString(), "");
    EXPECT_EQ(others[0u]["clientType"].asString(), "pc");
}

TEST_F(MultiAccountTest, TheFirstToJoinIsSelectedWithItsMergeMode)
{
    manager->changeMergeMode(0, false);
    ASSERT_TRUE(join());
    const MASelectedAccount selected = storedSelection(*block);
    EXPECT_EQ(selected.pin, kPin);
    EXPECT_EQ(selected.mode, 0);
    EXPECT_TRUE(manager->isSelectedAccount());
}

TEST_F(MultiAccountTest, AccountsOfGoneProcessesArePrunedAndTheirSelectionTaken)
{
    FakeAccount live("live", "live-workbench");
    MAAccountInfo gone = FakeAccount("gone", "gone-workbench").entry(0);
    gone.pid = goneProcessId();
    storeAccounts(*block, {gone, live.entry(1)});
    MASelectedAccount selected = storedSelection(*block);
    selected.setAccount(gone.appID, gone.pin, gone.className, gone.title);
    storeSelection(*block, selected);
    ASSERT_TRUE(join());
    EXPECT_EQ(pins(), (std::vector<std::string> {"live", kPin}));
    EXPECT_EQ(storedSelection(*block).pin, kPin);
    EXPECT_NE(log->text().find("account process gone, gone"), std::string::npos);
}

TEST_F(MultiAccountTest, AProcessGoneSinceTheJoinIsNoLoggedInAccountAndItsSelectionIsTaken)
{
    ASSERT_TRUE(join());
    FakeAccount live("live", "live-workbench");
    MAAccountInfo gone = FakeAccount("gone", "gone-workbench").entry(1);
    gone.pid = goneProcessId();
    storeAccounts(*block, {ownEntry(), gone, live.entry(2)});
    MASelectedAccount selected = storedSelection(*block);
    selected.setAccount(gone.appID, gone.pin, gone.className, gone.title);
    storeSelection(*block, selected);
    const std::size_t shown = events(1);

    EXPECT_EQ(manager->loginAccountCount(), 2);
    Json::Value others;
    manager->loginAccounts(others);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0u]["pin"].asString(), "live");
    // Its entry leaves the block, and the window it showed is this one's again.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return pins() == std::vector<std::string> {kPin, "live"}; }));
    EXPECT_TRUE(waitEvent(1, shown + 1));
    EXPECT_EQ(storedSelection(*block).pin, kPin);
}

TEST_F(MultiAccountTest, OnlyTheGroupsMessagesAreHandled)
{
    ASSERT_TRUE(join());
    EXPECT_FALSE(manager->handleNativeEvent(0, 5, 1));
    EXPECT_FALSE(manager->handleNativeEvent(0x1234, 5, 1));
    postToSelf(11, 0);
    postToSelf(5, 3);
    postToSelf(9, 2);
    EXPECT_NE(log->text().find("unprocessed cross process messages 11, 0"), std::string::npos);
    EXPECT_EQ(*told, (std::vector<std::string> {"login 3", "setting 9 2"}));
}

TEST_F(MultiAccountTest, BroadcastsCountWhatCouldNotBeSent)
{
    ASSERT_TRUE(join());
    auto results = std::make_shared<std::vector<std::string>>();
    auto record = [results](int result, Json::Value& failed) {
        results->push_back(std::to_string(result) + " " + JSONUtils::stringFromJSON(failed));
    };
    manager->broadcastOtherAccounts(9, 2, record);
    FakeAccount a("a", "a-workbench");
    FakeAccount b("b", "b-workbench");
    MAAccountInfo away = FakeAccount("away", "away-workbench").entry(2);
    storeAccounts(*block, {a.entry(0), ownEntry(), b.entry(1)});
    manager->broadcastOtherAccounts(10, 1, record);
    ASSERT_TRUE(a.waitPosted(1));
    ASSERT_TRUE(b.waitPosted(1));
    EXPECT_EQ(a.posted()[0].code, 10);
    EXPECT_EQ(a.posted()[0].value, 1);
    storeAccounts(*block, {a.entry(0), ownEntry(), away});
    manager->broadcastOtherAccounts(9, 0, record);
    storeAccounts(*block, {ownEntry(), away});
    manager->broadcastOtherAccounts(9, 0, record);
    EXPECT_EQ(*results, (std::vector<std::string> {"1 []", "1 []", "2 [{\"appId\":\"vi.ridiru\",\"pin\":\"away\"}]",
                                                   "3 [{\"appId\":\"vi.ridiru\",\"pin\":\"away\"}]"}));
    EXPECT_NE(log->text().find("not find window, away-workbench"), std::string::npos);
}

TEST_F(MultiAccountTest, ARetryOfAnEarlierMembershipLeavesANewerSwitchAlone)
{
    useFakeTimer();
    ASSERT_TRUE(join());
    {
        // Its process is gone by the time the retry runs.
        FakeAccount earlier("c1", "c1-workbench");
        storeAccounts(*block, {ownEntry(), earlier.entry(1)});
        ASSERT_TRUE(manager->switchToAccount(earlier.entry(1)));
        ASSERT_TRUE(earlier.waitPosted(1));
    }
    const std::function<void()> staleRetry = timer->jobs.back();
    timer->jobs.clear();
    manager->quitCurrentAccount();

    // Joined again in a group that counts its switches from the start.
    ASSERT_TRUE(join());
    FakeAccount later("c1", "c1-workbench");
    storeAccounts(*block, {ownEntry(), later.entry(1)});
    MASelectedAccount fresh = storedSelection(*block);
    fresh.switchSequence = 0;
    fresh.clearSwitchRequest();
    storeSelection(*block, fresh);
    ASSERT_TRUE(manager->switchToAccount(later.entry(1)));
    ASSERT_TRUE(later.waitPosted(1));
    ASSERT_EQ(storedSelection(*block).switchSequence, 1);

    staleRetry();
    testsupport::pumpFor(50);
    EXPECT_TRUE(storedSelection(*block).matchesSwitchRequest("vi.ridiru", "c1", 1));
}

TEST_F(MultiAccountTest, ASwitchIsPostedFourTimesThenDropped)
{
    useFakeTimer();
    ASSERT_TRUE(join());
    FakeAccount target("target", "target-workbench");
    storeAccounts(*block, {ownEntry(), target.entry(1)});
    ASSERT_TRUE(manager->switchToAccount(target.entry(1)));
    ASSERT_TRUE(target.waitPosted(1));
    const int sequence = storedSelection(*block).switchSequence;
    EXPECT_EQ(storedSelection(*block).switchPin, "target");
    for (std::size_t posts = 2; posts <= 4; ++posts) {
        ASSERT_TRUE(timer->runDue());
        ASSERT_TRUE(target.waitPosted(posts));
    }
    ASSERT_TRUE(timer->runDue());
    EXPECT_FALSE(timer->runDue());
    testsupport::pumpFor(50);
    ASSERT_EQ(target.posted().size(), 4u);
    for (const Posted& post : target.posted()) {
        EXPECT_EQ(post.code, 1);
        EXPECT_EQ(post.value, sequence);
    }
    EXPECT_EQ(timer->delays, (std::vector<int> {200, 200, 200, 200}));
    const MASelectedAccount after = storedSelection(*block);
    EXPECT_FALSE(after.hasSwitchRequest());
    EXPECT_EQ(after.pin, kPin);
    EXPECT_NE(log->text().find("switch account timeout, target, sequence " + std::to_string(sequence)),
              std::string::npos);

    // The sequence wraps to 1 after the largest; a switch to the shown account does nothing.
    MASelectedAccount wrapped = after;
    wrapped.switchSequence = INT_MAX;
    storeSelection(*block, wrapped);
    ASSERT_TRUE(manager->switchToAccount(target.entry(1)));
    ASSERT_TRUE(target.waitPosted(5));
    EXPECT_EQ(target.posted()[4].value, 1);
    const std::size_t before = target.posted().size();
    MASelectedAccount shown = selectedOnly(target);
    shown.clearSwitchRequest();
    storeSelection(*block, shown);
    EXPECT_TRUE(manager->switchToAccount(target.entry(1)));
    testsupport::pumpFor(50);
    EXPECT_EQ(target.posted().size(), before);
}

TEST_F(MultiAccountTest, ATakeOverNeedsTheCurrentSequence)
{
    ASSERT_TRUE(join());
    FakeAccount shown("shown", "shown-workbench");
    storeAccounts(*block, {shown.entry(0), ownEntry()});
    MASelectedAccount selected = selectedOnly(shown);
    selected.setSwitchRequest("vi.ridiru", kPin, 5);
    storeSelection(*block, selected);
    postToSelf(1, 4);
    EXPECT_NE(log->text().find("ignore stale switch account, agent01, sequence 4"), std::string::npos);
    EXPECT_EQ(storedSelection(*block).pin, "shown");
    EXPECT_EQ(events(1), 0u);

    postToSelf(1, 5);
    ASSERT_TRUE(waitEvent(1));
    EXPECT_EQ(told->back(), std::string("1 ") + kPin + " 2");
    const MASelectedAccount taken = storedSelection(*block);
    EXPECT_EQ(taken.pin, kPin);
    EXPECT_FALSE(taken.hasSwitchRequest());
    ASSERT_TRUE(shown.waitPosted(1));
    EXPECT_EQ(shown.posted()[0].code, 2); // the shown window hides
}

TEST_F(MultiAccountTest, SwitchingByPositionPicksTheNextAccountThatNeedsAttention)
{
    useFakeTimer();
    ASSERT_TRUE(join());
    FakeAccount p0("p0", "p0-workbench");
    FakeAccount p2("p2", "p2-workbench");
    FakeAccount p3("p3", "p3-workbench");
    struct Case
    {
        const char* name;
        int ownPosition;
        std::vector<int> attention; // positions with unread messages or a mark
        const FakeAccount* target;
    };
    const Case cases[] = {
        {"after this account first", 1, {0, 3}, &p3},
        {"else the first one", 1, {0}, &p0},
        {"else the next", 1, {}, &p2},
        {"wrapping to the first", 3, {}, &p0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MAAccountInfo> entries = {p0.entry(), p2.entry(), p3.entry()};
        MAAccountInfo own = ownEntry();
        entries.insert(entries.begin() + c.ownPosition, own);
        std::list<MAAccountInfo> list;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].idx = int(i);
            const bool flagged = std::find(c.attention.begin(), c.attention.end(), int(i)) != c.attention.end();
            entries[i].unread = flagged && i % 2 == 0 ? 1 : 0;
            entries[i].unreadMark = flagged && i % 2 == 1 ? 1 : 0;
            list.push_front(entries[i]); // stored out of order: the position is idx
        }
        storeAccounts(*block, list);
        MASelectedAccount selected = storedSelection(*block);
        selected.setAccount(own.appID, own.pin, own.className, own.title);
        selected.clearSwitchRequest();
        storeSelection(*block, selected);
        const std::size_t before = c.target->posted().size();
        ASSERT_TRUE(manager->switchToAccountIndex(-1));
        EXPECT_TRUE(c.target->waitPosted(before + 1));
        EXPECT_EQ(storedSelection(*block).switchPin, c.target->pin);
    }
    EXPECT_FALSE(manager->switchToAccountIndex(-2));
    EXPECT_FALSE(manager->switchToAccountIndex(4));
}

TEST_F(MultiAccountTest, QuittingHandsTheShownWindowToANeighbour)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> order; // "self" is this account
        const char* heir;               // who is asked to take over; null: nobody
    };
    FakeAccount a("a", "a-workbench");
    FakeAccount b("b", "b-workbench");
    const Case cases[] = {
        {"the one before", {"a", "self", "b"}, "a"},
        {"the one after when first", {"self", "b"}, "b"},
        {"nobody when alone", {"self"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(join());
        std::list<MAAccountInfo> list;
        for (const char* pin : c.order)
            list.push_back(std::string(pin) == "self" ? ownEntry() : (std::string(pin) == "a" ? a.entry() : b.entry()));
        storeAccounts(*block, list);
        const std::size_t before = a.posted().size() + b.posted().size();
        EXPECT_EQ(manager->quitCurrentAccount(), 1);
        EXPECT_FALSE(manager->isInit());
        testsupport::pumpFor(50);
        if (!c.heir) {
            EXPECT_TRUE(storedAccounts(*block).empty());
            EXPECT_EQ(a.posted().size() + b.posted().size(), before);
            continue;
        }
        const FakeAccount& heir = std::string(c.heir) == "a" ? a : b;
        ASSERT_TRUE(heir.waitPosted(1));
        EXPECT_EQ(heir.posted().back().code, 1);
        EXPECT_EQ(storedSelection(*block).switchPin, c.heir);
        const std::vector<std::string> left = pins();
        EXPECT_EQ(std::find(left.begin(), left.end(), kPin), left.end());
    }
    EXPECT_EQ(manager->quitCurrentAccount(), -1);
}

TEST_F(MultiAccountTest, UnreadCountsAndMarksReachTheShownWindow)
{
    ASSERT_TRUE(join());
    FakeAccount shown("shown", "shown-workbench");
    storeAccounts(*block, {ownEntry(), shown.entry(1)});

    // Shown here: a rising count leaves no mark and only redraws the tabs here.
    manager->changeCurrentUnread(2);
    EXPECT_EQ(ownEntry().unread, 2);
    EXPECT_EQ(ownEntry().unreadMark, 0);
    EXPECT_EQ(*told, std::vector<std::string> {std::string("3 ") + kPin + " 2"});
    manager->changeCurrentUnread(2);
    EXPECT_EQ(told->size(), 1u);

    // Shown there: the count and the mark go to the shown window.
    storeSelection(*block, selectedOnly(shown));
    manager->changeCurrentUnread(5);
    manager->changeCurrentUnreadMark(0);
    manager->changeCurrentUnreadMark(1);
    ASSERT_TRUE(shown.waitPosted(2));
    testsupport::pumpFor(50);
    ASSERT_EQ(shown.posted().size(), 2u);
    EXPECT_EQ(shown.posted()[0].code, 4);
    EXPECT_EQ(shown.posted()[0].value, 1);
    EXPECT_EQ(shown.posted()[1].code, 4);
    EXPECT_EQ(shown.posted()[1].value, 1);
    EXPECT_EQ(ownEntry().unread, 5);
    EXPECT_EQ(ownEntry().unreadMark, 1);
    EXPECT_EQ(told->size(), 1u);
}

TEST_F(MultiAccountTest, ALoginStateWithANewAidIsStored)
{
    ASSERT_TRUE(join());
    manager->changeLoginState(2, "aid-1");
    manager->changeLoginState(2, "aid-2");
    manager->changeLoginState(2, "aid-2");
    EXPECT_EQ(ownEntry().loginState, 2);
    EXPECT_EQ(ownEntry().aid, "aid-2");
    EXPECT_EQ(events(3), 2u);
    manager->changeCurrentSkin(4);
    EXPECT_EQ(ownEntry().skin, 4);
    EXPECT_EQ(events(3), 3u);
}

TEST_F(MultiAccountTest, TheWindowPlacementFollowsTheShownWindow)
{
    ASSERT_TRUE(join());
    QRect maximized(0, 0, 1920, 1040);
    manager->windowStateChanged(3, maximized);
    EXPECT_EQ(storedSelection(*block).windowState, 3);
    EXPECT_EQ(storedSelection(*block).w, 0);
    QRect asLarge(0, 0, 1920, 1040);
    manager->windowStateChanged(1, asLarge);
    EXPECT_EQ(storedSelection(*block).windowState, 1);
    EXPECT_EQ(storedSelection(*block).w, 0);
    QRect normal(100, 50, 800, 600);
    manager->windowStateChanged(1, normal);
    const MASelectedAccount placed = storedSelection(*block);
    EXPECT_EQ(QRect(placed.x, placed.y, placed.w, placed.h), normal);

    // A minimized shown window of another account: popping up takes over here.
    FakeAccount shown("shown", "shown-workbench");
    storeAccounts(*block, {ownEntry(), shown.entry(1)});
    storeSelection(*block, selectedOnly(shown, 2));
    EXPECT_TRUE(manager->checkWindowVisible());
    EXPECT_TRUE(manager->popupMainWindow(true));
    ASSERT_TRUE(waitEvent(1));
    EXPECT_EQ(storedSelection(*block).pin, kPin);
    EXPECT_TRUE(manager->isSelectedAccount());

    storeSelection(*block, selectedOnly(shown, 4));
    EXPECT_FALSE(manager->checkWindowVisible());
    EXPECT_FALSE(manager->isSelectedAccount());
    MAAccountInfo away = FakeAccount("away", "away-workbench").entry();
    MASelectedAccount gone = storedSelection(*block);
    gone.setAccount(away.appID, away.pin, away.className, away.title);
    gone.windowState = 1;
    storeSelection(*block, gone);
    EXPECT_FALSE(manager->checkWindowVisible());
}

TEST_F(MultiAccountTest, MergeModeChangesTellEveryOtherWindow)
{
    ASSERT_TRUE(join());
    FakeAccount other("other", "other-workbench");
    storeAccounts(*block, {ownEntry(), other.entry(1)});
    manager->changeMergeMode(1, true); // the mode the group has: nothing to tell
    testsupport::pumpFor(50);
    EXPECT_TRUE(other.posted().empty());
    EXPECT_EQ(events(1), 0u);

    manager->changeMergeMode(0, true);
    ASSERT_TRUE(other.waitPosted(1));
    EXPECT_EQ(other.posted()[0].code, 1);
    EXPECT_EQ(other.posted()[0].value, 0);
    EXPECT_EQ(storedSelection(*block).mode, 0);
    // Separate windows: each shows only its own account.
    EXPECT_EQ(told->back(), std::string("1 ") + kPin + " 1");

    storeSelection(*block, selectedOnly(other));
    manager->changeMergeMode(1, false);
    ASSERT_TRUE(other.waitPosted(2));
    EXPECT_EQ(other.posted()[1].code, 2);
    EXPECT_EQ(storedSelection(*block).pin, kPin);
}
