// The group service's private part over a stand-in processor: the cache of recently
// used groups (its limit, hits, hourly refresh, entries never changed once handed out,
// reports filling it, another user emptying it), the group and list observers and who
// owns them, the member lists each observer gets, and the session of a left group.
#include "FrontTestSupport.h"

#include "GroupTestSupport.h"
#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/session/ISessionDelegate.h"
#include "vorq_business/session/SessionModel.h"
#include "vorq_business/session/SessionModule.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/GroupServicePrivate.h"
#include "vorq_core/inner/SessionServicePrivate.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <set>

namespace {

using grouptest::Calls;
using grouptest::ProcessorScript;
using grouptest::RecordingProcessor;

// Records the sessions the session module is told to forget.
class SessionRecorder : public session::ISessionDelegate {
public:
    explicit SessionRecorder(std::shared_ptr<Calls> removed)
        : m_removed(std::move(removed))
    {
    }
    // Writes one line per removal, session type then id, such as "2 left". The completion callback
    // is unnamed and not called, so a test must not wait for it.
    void removeLocalSession(int sessionType, const std::string& sessionID, std::function<void(int)>) override
    {
        m_removed->add(std::to_string(sessionType) + " " + sessionID);
    }
    void sessionSettingChanged(int, int, int) override { }
    void unreadCountChanged(int, int, int) override { }
    void queryLocalGroup(const std::string&, std::function<void(const std::string&, int)>) override { }
    void sessionChanged(const SessionModel&) override { }
    void currentSessionChanged(const SessionModel&) override { }
    void closeSession(int, const std::vector<SessionModel>&) override { }
    void pullLastMessages(int, const std::vector<SessionModel>&) override { }
    void updateCustomerStatus(const std::vector<SessionModel>&) override { }
    void performanceInfo(const std::string&, const std::string&) override { }
    void chatSessionLogPointer(const std::string&, u64, int, int, const std::string&) override { }
    void reportSlowReply(const std::string&, const std::string&, const std::string&) override { }
    void sessionClosed(const SessionModel&) override { }
    int querySlowReplyTime() override { return 180; }
    std::string querySlowReplyStartTime() override { return "9:00"; }
    std::string querySlowReplyEndTime() override { return "23:00"; }

private:
    // Shared with the fixture's removed, so a test reads there what the session module passed on
    // to this delegate.
    std::shared_ptr<Calls> m_removed;
};

GroupModel named(const std::string& pin, const std::string& nickname)
{
    GroupModel g = grouptest::makeGroup(pin);
    g.nickname = nickname;
    return g;
}

// A token whose expiry shows that the record holding it was freed.
std::weak_ptr<int> watch(std::function<void()>& slot)
{
    // The local pointer dies on return, which leaves the copy inside slot as the only owner.
    // Copies of slot share that token, so the weak pointer expires when the last of them is gone.
    auto token = std::make_shared<int>(0);
    slot = [token] {};
    return token;
}

// Sets up a group service with a scripted processor and a session module that reports to a
// recorder. Tests drive d from outside, let the module finish with settle(), then read calls for
// what was asked and removed for the sessions dropped.
class GroupServicePrivateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        context = std::make_shared<CoreContext>();
        // The module gets a bare pointer to the recorder. The fixture declares sessionRecorder
        // before sessions, so the recorder is destroyed after it.
        sessions = std::make_shared<session::SessionModule>(nullptr, &sessionRecorder);
        context->setSessionModule(sessions);
        d = std::make_shared<GroupServicePrivate>(context);
        // The factory shares calls and script with the processor, so a test can change the answers
        // and read the requests after init().
        d->init(RecordingProcessor::factory(calls, script));
        ASSERT_TRUE(d->module());
    }
    void TearDown() override
    {
        // The fixture's reference to the service goes first, while the session module it reports
        // left groups to has not yet quit. The context both were tied to goes last.
        d.reset();
        sessions->quit();
        context.reset();
    }

    // Sets what the processor answers for one pin. The identity is a single value for the whole
    // script, so the last call decides it for groups scripted earlier too.
    void scriptGroup(const GroupModel& group, int identity = 0)
    {
        // The script is shared with the processor, so every write to it is made under its mutex.
        std::lock_guard<std::mutex> lock(script->mutex);
        script->groups[group.pin] = group;
        script->identity = identity;
    }
    // Runs the given work, if there is one, through the group module and waits for it to drain.
    // Requests are answered later than the call that makes them, so a check of the cache or the
    // log needs this first, and its result must be true.
    bool settle(std::function<void()> work = nullptr) { return grouptest::drain(*d->module(), std::move(work)); }
    // Counts whole lines that match exactly. A request reads "groupInfo", kind, type and pin;
    // groupCacheInfo(1, "g0") is logged with kind 0 as "groupInfo 0 1 g0".
    int asked(const std::string& line) const
    {
        const std::vector<std::string> all = calls->all();
        return int(std::count(all.begin(), all.end(), line));
    }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<ProcessorScript> script = std::make_shared<ProcessorScript>();
    std::shared_ptr<Calls> removed = std::make_shared<Calls>();
    // Must stay below removed: members are initialised in the order of declaration, and this one
    // copies that pointer.
    SessionRecorder sessionRecorder{removed};
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<session::SessionModule> sessions;
    std::shared_ptr<GroupServicePrivate> d;
};

} // namespace

TEST_F(GroupServicePrivateTest, TheCacheKeepsTheFortyNineMostRecentlyUsedGroups)
{
    // The bound is inclusive, which scripts 50 groups, g0 to g49: one more than the cache holds.
    for (int i = 0; i <= 49; ++i)
        scriptGroup(named("g" + std::to_string(i), "Group " + std::to_string(i)));
    // Asks for g0 to g48 only. Each is a miss that answers null and sends a request, and after
    // settle() the cache is exactly full with 49 entries.
    for (int i = 0; i < 49; ++i)
        EXPECT_FALSE(d->groupCacheInfo(1, "g" + std::to_string(i)));
    ASSERT_TRUE(settle());

    // A hit answers the filled entry and moves it to the front: g1 is the oldest now.
    auto first = d->groupCacheInfo(1, "g0");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->info.nickname, QString("Group 0"));
    // The fiftieth group. Its answer pushes one entry out, and that must be g1, because the hit
    // above has just made g0 recent.
    EXPECT_FALSE(d->groupCacheInfo(1, "g49"));
    ASSERT_TRUE(settle());

    // The three expected hits come before g1. Asking for g1 is a miss, and its refill would push
    // yet another entry out.
    EXPECT_TRUE(d->groupCacheInfo(1, "g0"));
    EXPECT_TRUE(d->groupCacheInfo(1, "g49"));
    EXPECT_TRUE(d->groupCacheInfo(1, "g48"));
    EXPECT_FALSE(d->groupCacheInfo(1, "g1")); // dropped: asked for again
    ASSERT_TRUE(settle());
    // Hits send no request, so g0 and g48 stay at the one that filled them, while g1 has its first
    // fill and the one after it was dropped.
    EXPECT_EQ(asked("groupInfo 0 1 g0"), 1);
    EXPECT_EQ(asked("groupInfo 0 1 g1"), 2);
    EXPECT_EQ(asked("groupInfo 0 1 g48"), 1);
}

TEST_F(GroupServicePrivateTest, AnEntryOlderThanAnHourIsRefreshedAndHandedOutEntriesNeverChange)
{
    // A clock that started moments ago, as on a machine just booted.
    auto now = std::make_shared<std::atomic<u64>>(10000);
    // The replaced clock makes ages exact. At tick 10000 an hour, 3600000 ms, is more than the
    // clock has run: an unfilled entry with tick 0 would pass for ten seconds old, and now minus
    // an hour would wrap in unsigned arithmetic.
    d->setTickSource([now] { return now->load(); });
    scriptGroup(named("g1", "Shop"), 2);
    EXPECT_FALSE(d->groupCacheInfo(1, "g1")); // not filled: null, and asked for
    ASSERT_TRUE(settle());
    auto held = d->groupCacheInfo(1, "g1");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->selfIdentity, 2);
    EXPECT_EQ(held->updateTick, 10000u);

    *now += GroupServicePrivate::kRefreshAfterMs; // an hour exactly: still young
    // The tick is 3610000 and the entry's 10000, an age of exactly 3600000, which is not past the
    // limit. The comparison is of pointers: a hit hands out the same object.
    EXPECT_EQ(d->groupCacheInfo(1, "g1"), held);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("groupInfo 0 1 g1"), 1);

    *now += 1;
    // Scripted before the next lookup, since that lookup sends the request which picks up the new
    // name and identity.
    scriptGroup(named("g1", "Shop renamed"), 1);
    // At an age of 3600001 the old entry is still answered at once; the caller doesn't wait for
    // the refresh.
    EXPECT_EQ(d->groupCacheInfo(1, "g1"), held); // old: answered, and refreshed with kind 0
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("groupInfo 0 1 g1"), 2);

    // The refresh came as a new entry; the one held is as it was.
    auto fresh = d->groupCacheInfo(1, "g1");
    ASSERT_TRUE(fresh);
    // While held keeps the old entry alive, a new one cannot take its address, so different
    // pointers do mean different objects.
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->info.nickname, QString("Shop renamed"));
    EXPECT_EQ(fresh->selfIdentity, 1);
    // The new entry carries the tick of its refresh, 3610001, and its hour starts again from
    // there.
    EXPECT_EQ(fresh->updateTick, now->load());
    EXPECT_EQ(held->info.nickname, QString("Shop"));
    EXPECT_EQ(held->updateTick, 10000u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("groupInfo 0 1 g1"), 2) << "the fresh entry is young";
}

TEST_F(GroupServicePrivateTest, ObserversAskUnlessAFilledEntryMayAnswer)
{
    scriptGroup(named("g1", "Shop"), 2);
    auto told = std::make_shared<Calls>();
    // Builds an observer that writes its name, the identity, the pin and the nickname as one line.
    // The callback holds told by value, so the log lives as long as any observer does.
    auto observer = [told](const std::string& name) {
        auto* o = new QGroupObserver;
        o->groupInfoChanged = [told, name](int identity, const QGroupInfo& group) {
            told->add(name + " " + std::to_string(identity) + " " + group.pin.toStdString() + " "
                      + group.nickname.toStdString());
        };
        return o;
    };

    // Without the cache, always asked; the answer reaches the observer.
    EXPECT_FALSE(d->addGroupObserver(2, 1, "g1", observer("first"), false));
    ASSERT_TRUE(told->waitFor(1));
    EXPECT_EQ(told->at(0), "first 2 g1 Shop");
    // Not cached yet: asked, and the entry is filled by the answer.
    EXPECT_FALSE(d->addGroupObserver(3, 1, "g1", observer("second"), true));
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_EQ(told->at(1), "second 2 g1 Shop");
    // Filled and young: the entry answers and nothing is asked.
    auto cached = d->addGroupObserver(1, 1, "g1", observer("third"), true);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->info.nickname, QString("Shop"));
    // With a filled entry but without the cache: asked all the same.
    EXPECT_FALSE(d->addGroupObserver(0, 1, "g1", observer("fourth"), false));
    ASSERT_TRUE(told->waitFor(3));
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"groupInfo 2 1 g1", "groupInfo 3 1 g1", "groupInfo 0 1 g1"}));
    // Four observers are registered on g1 by now, yet there are three lines for three requests: an
    // answer goes to the observer that asked, not to the others of the group.
    EXPECT_EQ(told->size(), 3u);

    // A group nobody knows still answers, with its id only.
    EXPECT_FALSE(d->addGroupObserver(1, 1, "unknown", observer("fifth"), false));
    ASSERT_TRUE(told->waitFor(4));
    // The scripted identity 2 is not used for an unknown group; it is reported as 0. The blank at
    // the end stands before the empty nickname.
    EXPECT_EQ(told->at(3), "fifth 0 unknown ");
}

TEST_F(GroupServicePrivateTest, AnObserverIsRegisteredOnceAndFreedOnlyByItsOwnRemoval)
{
    auto* observer = new QGroupObserver;
    std::function<void()> slot;
    const std::weak_ptr<int> alive = watch(slot);
    // The callback takes a copy of slot. Once the local one is cleared on the next line, the token
    // lives only inside the observer, and its expiry shows that the observer was freed.
    observer->groupInfoChanged = [slot](int, const QGroupInfo&) { slot(); };
    slot = nullptr;

    // Taken though nothing is cached yet: the null answer alone does not tell.
    bool taken = false;
    EXPECT_FALSE(d->addGroupObserver(0, 1, "g1", observer, false, &taken));
    EXPECT_TRUE(taken);
    // A second registration, for any group, is refused: one object must not be freed twice.
    EXPECT_FALSE(d->addGroupObserver(0, 1, "g2", observer, true, &taken));
    EXPECT_FALSE(taken);
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"groupInfo 0 1 g1"}));
    // A removal has to match both the group and the object. With the right object under the wrong
    // group nothing is freed.
    d->removeGroupObserver("g2", observer); // never registered there
    EXPECT_FALSE(alive.expired());

    auto* stranger = new QGroupObserver;
    d->removeGroupObserver("g1", stranger);
    delete stranger; // still the caller's

    // The observer is gone when the call returns; no settle() is needed before the check.
    d->removeGroupObserver("g1", observer);
    EXPECT_TRUE(alive.expired());

    // Refused without a group id or a module: the object stays the caller's.
    auto* refused = new QGroupObserver;
    // Set to true first, here and before the next refusal, so that the check proves the call
    // writes false and doesn't just leave the flag alone.
    taken = true;
    EXPECT_FALSE(d->addGroupObserver(0, 1, "", refused, true, &taken));
    EXPECT_FALSE(taken);
    // Without a context init() leaves module() null, and the calls below must cope with that by
    // answering null.
    auto bare = std::make_shared<GroupServicePrivate>(nullptr);
    bare->init();
    EXPECT_FALSE(bare->module());
    taken = true;
    EXPECT_FALSE(bare->addGroupObserver(0, 1, "g1", refused, true, &taken));
    EXPECT_FALSE(taken);
    EXPECT_FALSE(bare->groupCacheInfo(1, "g1"));
    delete refused;
}

// Every report refreshes the cache, observed or not; observers of the group hear it.
TEST_F(GroupServicePrivateTest, ReportsFillTheCacheWhetherOrNotTheGroupIsObserved)
{
    // An answer for a group the processor doesn't know leaves no entry behind, so the second
    // lookup is null as well.
    EXPECT_FALSE(d->groupCacheInfo(1, "g1")); // the processor knows nothing of it
    ASSERT_TRUE(settle());
    EXPECT_FALSE(d->groupCacheInfo(1, "g1"));

    // No observer is registered for g1 at this point, so the entry found next can only come from
    // the report itself.
    ASSERT_TRUE(settle([&] { d->recvGroupInfo(2, named("g1", "Shop")); }));
    auto entry = d->groupCacheInfo(1, "g1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->info.nickname, QString("Shop"));
    EXPECT_EQ(entry->selfIdentity, 2);

    auto told = std::make_shared<Calls>();
    auto* observer = new QGroupObserver;
    observer->groupInfoChanged = [told](int identity, const QGroupInfo& group) {
        told->add(std::to_string(identity) + " " + group.nickname.toStdString());
    };
    // The entry is filled and young, so nothing is asked and the callback stays silent. The one
    // line in told is then the report that follows.
    d->addGroupObserver(0, 1, "g1", observer, true);
    ASSERT_TRUE(settle([&] { d->recvGroupInfo(1, named("g1", "Shop 2")); }));
    EXPECT_EQ(told->all(), (std::vector<std::string>{"1 Shop 2"}));
    EXPECT_EQ(d->groupCacheInfo(1, "g1")->info.nickname, QString("Shop 2"));
    // The entry taken before the second report keeps its old name: a report puts a new entry in
    // the cache and leaves the one handed out alone.
    EXPECT_EQ(entry->info.nickname, QString("Shop"));
}

TEST_F(GroupServicePrivateTest, OnlyALeftOrdinaryGroupLeavesTheSessionList)
{
    struct Case {
        const char* pin;
        int groupType;
        int flag;
    };
    // The first row is a left ordinary group, with type 1 and flag 1. The next two each change one
    // value, the flag to 3 or the type to 2, and keep their session. Flag 0 counts as left, just
    // as 1 does.
    const Case cases[] = {{"left", 1, 1}, {"member", 1, 3}, {"sale", 2, 1}, {"unknown flag", 1, 0}};
    ASSERT_TRUE(settle([&] {
        for (const Case& c : cases) {
            GroupModel group = grouptest::makeGroup(c.pin, 0, c.flag);
            group.groupType = c.groupType;
            d->recvGroupInfo(0, group);
        }
    }));
    // The leading 2 is the session type handed to the session module, not the group type, which is
    // 1 for both groups listed.
    EXPECT_EQ(removed->all(), (std::vector<std::string>{"2 left", "2 unknown flag"}));
}

TEST_F(GroupServicePrivateTest, EachMemberObserverGetsObjectsOfItsOwn)
{
    // Keeps addresses for comparison only. The callback frees the members before it returns, so
    // these pointers must not be read through later.
    auto seen = std::make_shared<testsupport::Inbox<std::vector<const QGroupMemberInfo*>>>();
    auto told = std::make_shared<Calls>();
    // Two observers on g1 and one on g2; the one on g2 must not hear a report about g1.
    for (const char* gid : {"g1", "g1", "g2"}) {
        auto* observer = new QGroupObserver;
        observer->groupMembersChanged
            = [seen, told](const QString& id, int identity, const QVector<QGroupMemberInfo*>& members) {
                  std::vector<const QGroupMemberInfo*> pointers(members.begin(), members.end());
                  std::string line = id.toStdString() + " " + std::to_string(identity);
                  for (const QGroupMemberInfo* m : members)
                      line += " " + m->pin.toStdString() + "/" + std::to_string(m->identity);
                  told->add(line);
                  seen->add(pointers);
                  // The list handed to a callback belongs to it, so each observer frees its own. A
                  // list shared between two observers would be freed twice here.
                  qDeleteAll(members);
              };
        d->addGroupObserver(0, 1, gid, observer, true);
    }
    // A member with an empty pin is passed on like the others and shows as "/0": no pin, then
    // identity 0.
    GroupMember withoutPin;
    ASSERT_TRUE(settle([&] { d->recvGroupMembers("g1", 2, {grouptest::makeMember("g1", "a", 2), withoutPin}); }));
    EXPECT_EQ(told->all(), (std::vector<std::string>{"g1 2 a/2 /0", "g1 2 a/2 /0"}));
    ASSERT_EQ(seen->size(), 2u);
    std::set<const QGroupMemberInfo*> distinct;
    for (const auto& list : seen->all())
        distinct.insert(list.begin(), list.end());
    // Two observers with two members each make 4 addresses; objects shared between them would make
    // only 2.
    EXPECT_EQ(distinct.size(), 4u);
}

TEST_F(GroupServicePrivateTest, ANewListObserverReplacesTheOldOneAndGetsTheStoredLists)
{
    {
        std::lock_guard<std::mutex> lock(script->mutex);
        // The second sale team has an empty id, and its group is filed under the empty key. Both
        // are there to see how the lists treat a team without an id.
        script->saleTeams = {grouptest::makeTeam(2, "s", 1), grouptest::makeTeam(2, "", 2)};
        script->saleGroups = {{"s", {named("s1", "Sale")}}, {"", {named("s0", "Loose")}}};
        script->normalTeams = {grouptest::makeTeam(1, "0", 1)};
        script->normalGroups = {{"0", {named("g1", "A"), named("g2", "B")}}};
    }
    auto told = std::make_shared<Calls>();
    // Makes an observer that writes the lists it gets as one line. Only the callback still holds
    // the token after this returns, so alive expires when the observer is freed.
    auto listObserver = [told](const std::string& name, std::weak_ptr<int>& alive) {
        auto* o = new QGroupListObserver;
        std::function<void()> slot;
        alive = watch(slot);
        o->groupListChanged = [told, name, slot](const QVector<QTeamInfo*>& saleTeams,
                                                 const QMap<QString, QVector<QGroupInfo*>>& saleGroups,
                                                 const QVector<QTeamInfo*>& normalTeams,
                                                 const QMap<QString, QVector<QGroupInfo*>>& normalGroups) {
            std::string line = name;
            for (const QTeamInfo* t : saleTeams)
                line += " team:" + t->teamID.toStdString() + "/" + t->teamName.toStdString();
            for (auto it = saleGroups.begin(); it != saleGroups.end(); ++it)
                line += " [" + it.key().toStdString() + ":" + std::to_string(it.value().size()) + "]";
            for (const QTeamInfo* t : normalTeams)
                line += " team:" + t->teamID.toStdString();
            for (auto it = normalGroups.begin(); it != normalGroups.end(); ++it)
                for (const QGroupInfo* g : it.value())
                    line += " " + it.key().toStdString() + ":" + g->pin.toStdString();
            told->add(line);
            // Teams and groups alike belong to the callback, which frees them once the line is
            // written.
            qDeleteAll(saleTeams);
            qDeleteAll(normalTeams);
            for (const auto& list : saleGroups)
                qDeleteAll(list);
            for (const auto& list : normalGroups)
                qDeleteAll(list);
        };
        return o;
    };

    std::weak_ptr<int> firstAlive, secondAlive, strangerAlive;
    QGroupListObserver* first = listObserver("first", firstAlive);
    d->addGroupListObserver(first);
    ASSERT_TRUE(told->waitFor(1));
    // The sale team without an id is left out of the teams, but its group still arrives as "[:1]".
    // The map runs in key order, which puts the empty key before "s".
    EXPECT_EQ(told->at(0), "first team:s/team s [:1] [s:1] team:0 0:g1 0:g2");
    // Adding the held observer again sends the lists once more. Freeing the old one as in a
    // replacement would destroy the very object being added.
    d->addGroupListObserver(first); // the one held: nothing freed
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_FALSE(firstAlive.expired());

    QGroupListObserver* second = listObserver("second", secondAlive);
    d->addGroupListObserver(second);
    // Checked before any wait: the replaced observer is freed within the call that adds the new
    // one.
    EXPECT_TRUE(firstAlive.expired());
    ASSERT_TRUE(told->waitFor(3));
    EXPECT_EQ(told->at(2).substr(0, 7), "second ");

    QGroupListObserver* stranger = listObserver("stranger", strangerAlive);
    // Not the observer held, so it stays the caller's to delete, and the second one remains
    // registered.
    d->removeGroupListObserver(stranger);
    EXPECT_FALSE(secondAlive.expired());
    delete stranger;
    d->removeGroupListObserver(second);
    EXPECT_TRUE(secondAlive.expired());
    // With no list observer left, a report of empty lists has nobody to reach, and told stays at
    // the three lines from before.
    ASSERT_TRUE(settle([&] { d->recvGroupTeams({}, {}, {}, {}); }));
    EXPECT_EQ(told->size(), 3u);
}

// The core's switch to another user empties the cache; the same user keeps it.
TEST_F(GroupServicePrivateTest, AnotherUserEmptiesTheCache)
{
    QTemporaryDir folder;
    scriptGroup(named("g1", "Shop"));
    // Sets a first user before anything is cached, so that the later calls are judged against
    // "waiter".
    context->didChangeUser("vi.ridiru", "waiter", false, folder.path().toStdString());
    d->groupCacheInfo(1, "g1");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(d->groupCacheInfo(1, "g1"));

    context->didChangeUser("vi.ridiru", "waiter", false, folder.path().toStdString());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(d->groupCacheInfo(1, "g1"));

    // Only the user name differs from the call before; the first argument and the folder are the
    // same. That alone has to empty the cache.
    context->didChangeUser("vi.ridiru", "colleague", false, folder.path().toStdString());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(d->groupCacheInfo(1, "g1"));
    ASSERT_TRUE(settle());
    // One request filled the cache for the first user, and the lookup after the switch missed and
    // sent the second. The repeated switch to the same user caused none.
    EXPECT_EQ(asked("groupInfo 0 1 g1"), 2);
    EXPECT_EQ(asked("didChangeUser vi.ridiru colleague " + folder.path().toStdString()), 1);
}

// The session service asks the group module of the context for a stored group's type.
TEST_F(GroupServicePrivateTest, TheSessionServiceAsksTheGroupModule)
{
    // Built on the fixture's context and given nothing else, so the group module can only be found
    // through that context.
    auto sessionSide = std::make_shared<SessionServicePrivate>(context);
    auto answered = std::make_shared<Calls>();
    sessionSide->queryLocalGroup("g1", [answered](const std::string& id, int groupType) {
        answered->add(id + " " + std::to_string(groupType));
    });
    ASSERT_TRUE(settle());
    EXPECT_EQ(answered->all(), (std::vector<std::string>{"g1 1"}));
    // The question takes its own path to the processor: no groupInfo request is made along with
    // it.
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"queryLocalGroup g1"}));
}
