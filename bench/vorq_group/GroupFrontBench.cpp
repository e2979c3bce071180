// Group pushes from the stand-in to the group service's observers on the main thread: a
// member list of a 2,000-member group to three observers, and a burst of 100 changes of
// a group with three observers; beside each, the same packets reaching a bare observer
// of the client and the main thread. And lookups of the group cache from one and four
// threads beside a bare locked map. The processor stands in for the group processor,
// reporting what the pushes say. Run by hand:
//   vorq_group_front_bench --benchmark_min_time=1
#include "StandInRig.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/group/GroupModel.h"
#include "vorq_business/group/GroupModule.h"
#include "vorq_business/group/IGroupDelegate.h"
#include "vorq_business/group/inner/GroupProcessor.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/GroupServicePrivate.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <mutex>

namespace {

// Measures how fast pushed packets travel from the rig's server through the client to callbacks on
// the main thread, and how fast cached groups are looked up. Each delivery benchmark builds a
// Front or a Bare over the shared rig, reads a counter, sends its packets with deliver and pumps
// the main thread until the counter has grown by the expected amount. The counters are shared
// atomics that the callbacks hold themselves, so they can outlive the object that registered the
// callbacks. The lookup benchmarks use CacheRig instead, which has a context of its own and stays
// until the process ends.
const int kMembers = 2000;
const int kObservers = 3;
const int kBurst = 100;
const int kCachedGroups = 49;

std::string groupPin(int n)
{
    return "1016" + std::to_string(700000 + n);
}

// Reports the pushes as the group processor does once it has stored them.
class ReportingProcessor : public group::GroupProcessor
{
public:
    ReportingProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                       std::shared_ptr<group::GroupNetwork> network, std::shared_ptr<group::GroupStorage> storage,
                       group::DelegateLink delegate)
        : GroupProcessor(std::move(queue), std::move(cloud), std::move(network), std::move(storage), delegate)
        , m_delegate(delegate)
    {
    }

    void recvGroupMemberIn(const GroupModel& group, const GroupMember&,
                           const std::vector<GroupMember>& invitees) override
    {
        m_delegate->recvGroupMembers(group.pin, 0, invitees);
    }
    // Reports each change on its own. The burst benchmark counts on this: merging changes here
    // would leave its counter below the target until the wait times out.
    void recvGroupModified(const GroupModel& group, int, const GroupMember&) override
    {
        m_delegate->recvGroupInfo(2, group);
    }
    // Answers from within the call, with a group made up from the requested type and id, so a
    // request needs neither a server nor stored rows.
    void groupInfo(int, int groupType, const std::string& groupId, group::GroupInfoCallback callback) override
    {
        auto group = std::make_shared<GroupModel>();
        group->groupType = groupType;
        group->pin = groupId;
        group->nickname = "Spring customers " + groupId;
        group->flag = 3;
        if (callback)
            callback(2, group);
    }

private:
    group::DelegateLink m_delegate;
};

Json::Value memberPush()
{
    Json::Value push(Json::objectValue);
    push["type"] = "group_member_in";
    push["id"] = "member-push";
    push["from"]["app"] = "vi.ridiru";
    push["from"]["pin"] = "shop_owner";
    push["body"]["nickName"] = "Owner";
    push["body"]["group"]["gid"] = groupPin(0);
    push["body"]["group"]["name"] = "Spring customers";
    push["body"]["group"]["flag"] = 3;
    Json::Value& invitees = push["body"]["invitees"];
    for (int i = 0; i < kMembers; ++i) {
        Json::Value member(Json::objectValue);
        member["app"] = "im.customer";
        member["pin"] = "buyer_" + std::to_string(100000 + i);
        member["nickName"] = "Buyer " + std::to_string(i);
        invitees.append(member);
    }
    return push;
}

// Id and name carry the number, from change-0 to change-99, so the packets of one burst differ,
// while the group stays the one that Front's observers watch.
Json::Value changePush(int n)
{
    Json::Value push(Json::objectValue);
    push["type"] = "group_set";
    push["id"] = "change-" + std::to_string(n);
    push["from"]["app"] = "vi.ridiru";
    push["from"]["pin"] = "shop_owner";
    push["body"]["gid"] = groupPin(0);
    push["body"]["name"] = "Spring customers " + std::to_string(n);
    push["body"]["notice"] = "Coupons go out every Friday at 10:00";
    push["body"]["modifyFiled"] = 0x90;
    push["body"]["nickName"] = "Owner";
    return push;
}

// The group service's private part over the rig's client, with three observers of
// group 0 counting what they are told; lives for one benchmark.
struct Front
{
    explicit Front(StandInRig& rig)
        : d(std::make_shared<GroupServicePrivate>(rig.context))
    {
        d->init([](std::shared_ptr<SerialQueue> q, std::shared_ptr<CloudStorageService> c,
                   std::shared_ptr<group::GroupNetwork> n, std::shared_ptr<group::GroupStorage> s,
                   group::DelegateLink delegate) {
            return std::make_shared<ReportingProcessor>(std::move(q), std::move(c), std::move(n), std::move(s),
                                                        delegate);
        });
        // The user is set before the observers are added, and the folder is a fresh temporary one,
        // so no rows of an earlier benchmark are found in it.
        d->module()->didChangeUser("vi.ridiru", "waiter", 1, folder.path().toStdString());
        // Copies for the callbacks to capture: they then hold the counters and not this Front,
        // which may be gone when a queued callback runs.
        auto members = this->members;
        auto infos = this->infos;
        for (int i = 0; i < kObservers; ++i) {
            auto* observer = new QGroupObserver;
            // The list holds plain pointers that this callback has to delete, after it has taken
            // the size.
            observer->groupMembersChanged = [members](const QString&, int, const QVector<QGroupMemberInfo*>& list) {
                members->fetch_add(list.size());
                qDeleteAll(list);
            };
            // The first answers raise this counter too, so the constructor waits for three of
            // them; late ones would otherwise count towards the first burst's target.
            observer->groupInfoChanged = [infos](int, const QGroupInfo&) { infos->fetch_add(1); };
            d->addGroupObserver(0, 1, groupPin(0), observer, true);
        }
        // The observers' first answers.
        testsupport::pumpUntil([infos] { return infos->load() >= kObservers; }, 15000);
    }
    // Its module goes with it: the pushes are no longer observed.
    ~Front()
    {
        // The rig's context outlives this Front, so dropping d is not enough: the context's group
        // module is cleared as well. Both happen before the members are destroyed, so the folder
        // is removed only afterwards.
        d.reset();
        StandInRig::get().context->setGroupModule(nullptr);
    }

    QTemporaryDir folder;
    std::shared_ptr<GroupServicePrivate> d;
    std::shared_ptr<std::atomic<long long>> members = std::make_shared<std::atomic<long long>>(0);
    std::shared_ptr<std::atomic<long long>> infos = std::make_shared<std::atomic<long long>>(0);
};

// A bare observer of the client that hands each packet to the main thread.
struct Bare
{
    Bare(StandInRig& rig, const std::string& type)
        : client(rig.client)
        , type(type)
    {
        auto seen = this->seen;
        client->observe(
            type,
            [seen](std::shared_ptr<TCPPacket> packet) {
                // The count is raised on the main thread and not here, so the wait includes the
                // hop between threads. The packet is captured to keep it alive until then.
                MainQueue::asyncDispatch([seen, packet] { seen->fetch_add(1); });
            },
            this);
    }
    ~Bare() { client->unobserve(type, this); }

    std::shared_ptr<TCPClient> client;
    std::string type;
    std::shared_ptr<std::atomic<long long>> seen = std::make_shared<std::atomic<long long>>(0);
};

// Sends all pushes before pumping, so a burst can queue up, then runs the main thread until ready
// holds or 60 seconds have passed. On false the state is already marked as failed and the caller
// has to leave its loop.
template <class Ready> bool deliver(benchmark::State& state, StandInRig& rig, const std::vector<Json::Value>& pushes, Ready ready)
{
    for (const Json::Value& push : pushes)
        rig.server.push(push);
    if (!testsupport::pumpUntil(ready, 60000)) {
        state.SkipWithError("pushes missing");
        return false;
    }
    return true;
}

void BM_MemberPushToThreeObservers(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Front front(rig);
    const std::vector<Json::Value> pushes{memberPush()};
    for (auto _ : state) {
        // Read before the push goes out, so no early report is missed. One push is complete at
        // 2,000 * 3 = 6,000 reported members: from 0 the first target is 6,000, the next 12,000.
        const long long target = front.members->load() + kMembers * kObservers;
        if (!deliver(state, rig, pushes, [&] { return front.members->load() >= target; }))
            break;
    }
    // Counts members pushed, 2,000 an iteration and not the 6,000 reported, so the rate compares
    // directly with the bare observer's.
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberPushToThreeObservers)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MemberPushToBareObserver(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Bare bare(rig, "group_member_in");
    const std::vector<Json::Value> pushes{memberPush()};
    for (auto _ : state) {
        // The bare observer counts packets, so one more is enough, however many members the packet
        // holds.
        const long long target = bare.seen->load() + 1;
        if (!deliver(state, rig, pushes, [&] { return bare.seen->load() >= target; }))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_MemberPushToBareObserver)->UseRealTime()->Unit(benchmark::kMillisecond);

std::vector<Json::Value> burst()
{
    std::vector<Json::Value> pushes;
    for (int n = 0; n < kBurst; ++n)
        pushes.push_back(changePush(n));
    return pushes;
}

void BM_ChangeBurstToThreeObservers(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Front front(rig);
    const std::vector<Json::Value> pushes = burst();
    for (auto _ : state) {
        // With the counter at 3 after the observers' first answers, the first target is 3 + 100 *
        // 3 = 303.
        const long long target = front.infos->load() + kBurst * kObservers;
        if (!deliver(state, rig, pushes, [&] { return front.infos->load() >= target; }))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_ChangeBurstToThreeObservers)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ChangeBurstToBareObserver(benchmark::State& state)
{
    StandInRig& rig = StandInRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Bare bare(rig, "group_set");
    const std::vector<Json::Value> pushes = burst();
    for (auto _ : state) {
        const long long target = bare.seen->load() + kBurst;
        if (!deliver(state, rig, pushes, [&] { return bare.seen->load() >= target; }))
            break;
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_ChangeBurstToBareObserver)->UseRealTime()->Unit(benchmark::kMillisecond);

// 49 filled groups, looked up in turn.
struct CacheRig
{
    static CacheRig& get()
    {
        static CacheRig rig;
        return rig;
    }

    CacheRig()
        : context(std::make_shared<CoreContext>())
        , d(std::make_shared<GroupServicePrivate>(context))
    {
        d->init([](std::shared_ptr<SerialQueue> q, std::shared_ptr<CloudStorageService> c,
                   std::shared_ptr<group::GroupNetwork> n, std::shared_ptr<group::GroupStorage> s,
                   group::DelegateLink delegate) {
            return std::make_shared<ReportingProcessor>(std::move(q), std::move(c), std::move(n), std::move(s),
                                                        delegate);
        });
        for (int i = 0; i < kCachedGroups; ++i) {
            pins.push_back(groupPin(i));
            // The result is dropped: the call is made for the request it sets off, and the poll
            // below repeats the lookup until each pin yields an entry.
            d->groupCacheInfo(1, pins.back());
        }
        // All 49 pins must be present in one pass. If 15 seconds go by first, ok is false and
        // BM_CacheLookup skips itself rather than time misses.
        ok = testsupport::pumpUntil(
            [this] {
                for (const std::string& pin : pins) {
                    if (!d->groupCacheInfo(1, pin))
                        return false;
                }
                return true;
            },
            15000);
        // Filled from the same pins whether or not the cache is ready, so the bare lookup does not
        // depend on ok.
        for (const std::string& pin : pins) {
            auto entry = std::make_shared<QGroupCacheInfo>();
            entry->info.pin = QString::fromStdString(pin);
            entry->info.nickname = "Spring customers";
            bare[entry->info.pin] = entry;
        }
    }

    // Declared before d because members are built in this order and d is made from the context.
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<GroupServicePrivate> d;
    std::vector<std::string> pins;
    bool ok = false;
    std::mutex bareMutex;
    std::map<QString, std::shared_ptr<QGroupCacheInfo>> bare;
};

void BM_CacheLookup(benchmark::State& state)
{
    CacheRig& rig = CacheRig::get();
    if (!rig.ok) {
        state.SkipWithError("cache not filled");
        return;
    }
    // Each thread starts 7 pins after the one before, at 0, 7, 14 and 21 with four threads, and
    // the remainder wraps 49 back to 0, so the threads start on different pins.
    std::size_t i = std::size_t(state.thread_index()) * 7;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.d->groupCacheInfo(1, rig.pins[i++ % rig.pins.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheLookup)->Threads(1)->Threads(4)->UseRealTime();

void BM_BareLockedMapLookup(benchmark::State& state)
{
    CacheRig& rig = CacheRig::get();
    std::size_t i = std::size_t(state.thread_index()) * 7;
    for (auto _ : state) {
        // The conversion is timed but done before the lock is taken, so the threads contend for
        // the search alone.
        const QString pin = QString::fromStdString(rig.pins[i++ % rig.pins.size()]);
        std::lock_guard<std::mutex> lock(rig.bareMutex);
        // The result of find is used without a test for the end, because the map has an entry for
        // every element of pins.
        benchmark::DoNotOptimize(rig.bare.find(pin)->second);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareLockedMapLookup)->Threads(1)->Threads(4)->UseRealTime();

} // namespace
