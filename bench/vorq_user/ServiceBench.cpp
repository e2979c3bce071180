// The user service's conversions and answers, each beside its baseline in the same run:
// the contacts' map of 5,000 users made into QUserInfo lists beside a loop copying the
// same texts into QStrings; queryContacts of 50 labels of 200 users and queryOrgs of
// 5,000 colleagues, from the call to the callback on the main thread, beside the same
// rows read raw on the main thread; the report of a user to 200 observers of one key
// while the "contacts" queue keeps writing the cache, beside calling the 200 callbacks.
// The avatar check of the conversion is measured alone too. Run by hand:
//   vorq_user_service_bench --benchmark_min_time=1
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_business/user/inner/UserStorage.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/inner/AvatarFiles.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/UserConverters.h"
#include "vorq_core/inner/UserServicePrivate.h"
#include "RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kLabels = 50;
const int kContactsPerLabel = 200;
// The first 5,000 of the 10,000 customers, which are labels 0 to 24 in full. It indexes the users
// directly, so it must not exceed kLabels * kContactsPerLabel.
const int kConvertedContacts = 5000;
const int kGroups = 50;
const int kColleaguesPerGroup = 100;
const int kObservers = 200;

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Runs the main thread's events until the flag is set.
void waitOnMain(const std::atomic<bool>& done)
{
    // Sleeps until an event arrives, then looks at the flag again. The flag therefore has to be
    // raised by work running in the main thread's events; raised on another thread with no event
    // posted, it could go unnoticed while this sleeps.
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// 50 labels of 200 customers with Chinese names (half of their avatars downloaded), 50 groups of 100 colleagues (half of
// them online), stored in contacts.db; the service over its module, and a raw
// connection to the same file.
class Contacts
{
public:
    Contacts()
    {
        const char* const surnames[] = {"\xe7\x8e\x8b", "\xe6\x9d\x8e", "\xe5\xbc\xa0", "\xe5\x88\x98"};
        const char* const names[] = {"\xe5\xb0\x8f\xe6\x98\x8e", "\xe5\x9b\x9b", "\xe4\xb8\x89\xe4\xb8\xb0",
                                     "\xe8\x80\x81\xe5\xae\xa2\xe6\x88\xb7"};
        const std::string folder = dir.path().toStdString();
        const u64 now = TimeCorrector::currentTimestamp();
        // The folder must exist before the avatar files are made, since opening a QFile for
        // writing creates the file but not its folders.
        QDir().mkpath(QString::fromStdString(folder + "/avatars"));
        for (int l = 0; l < kLabels; ++l) {
            ContactsTeam label;
            label.teamID = std::to_string(100 + l);
            label.teamName = std::string("\xe5\xae\xa2\xe6\x88\xb7") + std::to_string(l);
            // The raw contacts reader selects labels of type 1 only, so a label without it would
            // be missing from the baseline.
            label.teamType = 1;
            label.seq = l;
            labels.push_back(label);
            for (int c = 0; c < kContactsPerLabel; ++c) {
                // Counts through all labels: label 3, place 7 is customer 607. The number names
                // the pin and the avatar file, and its parity decides whether that file exists.
                const int n = l * kContactsPerLabel + c;
                UserModel user;
                user.app = "im.customer";
                user.pin = user.realPin = "buyer" + std::to_string(n);
                user.appPin = user.pin + ":im.customer";
                user.nickname = std::string(surnames[n % 4]) + names[(n / 4) % 4];
                user.namecard = user.nickname + std::to_string(n);
                // A local path, as the stored avatars are; every other one downloaded.
                user.avatar = folder + "/avatars/" + std::to_string(n) + ".png";
                // The temporary QFile closes at the end of the statement and leaves an empty file.
                // Only even numbers get one, so 2,500 of the 5,000 converted contacts have an
                // avatar on disk.
                if (n % 2 == 0)
                    QFile(QString::fromStdString(user.avatar)).open(QIODevice::WriteOnly);
                user.teamID = label.teamID;
                user.lastTimestamp = now;
                users.push_back(std::move(user));
            }
        }
        std::vector<OrgModel> orgs;
        std::vector<UserStatus> statuses;
        for (int g = 0; g < kGroups; ++g) {
            OrgModel group;
            group.orgKind = 1;
            // Groups are numbered from 1, with orgPin and groupID holding the same number. The
            // colleagues point to their group by this text in parentID.
            group.orgPin = std::to_string(g + 1);
            group.groupID = u64(g + 1);
            group.orgName = std::string("\xe5\x94\xae\xe5\x90\x8e") + std::to_string(g);
            orgs.push_back(group);
            for (int m = 0; m < kColleaguesPerGroup; ++m) {
                OrgModel member;
                member.orgKind = 10;
                member.parentID = group.orgPin;
                // Colleagues are numbered across the groups: group index 3, place 7 is mate307,
                // whose parentID is 4.
                member.orgPin = "mate" + std::to_string(g * kColleaguesPerGroup + m);
                member.appID = "vi.ridiru";
                member.appPin = member.orgPin + ":vi.ridiru";
                member.orgName = std::string(surnames[m % 4]) + names[(m / 4) % 4];
                orgs.push_back(member);
                // Even places get a presence row, 50 in a group and 2,500 in all. The others have
                // no row at all, which exercises the raw reader's left join and its fallback
                // status.
                if (m % 2 == 0) {
                    UserStatus status;
                    status.appPin = member.appPin;
                    status.app = member.appID;
                    status.pin = member.orgPin;
                    status.status = 1;
                    status.lastTimestamp = now;
                    statuses.push_back(status);
                }
            }
        }
        // A storage of its own fills the file and is closed again before the service is started on
        // the same folder, so the service finds complete data and no second store is open beside
        // it.
        user::UserStorage storage;
        storage.openDatabaseWithPath(folder, "waiter");
        storage.saveUserModels(users);
        storage.saveContactsTeams(labels);
        storage.replaceOrgs(orgs);
        storage.saveUserStatuses(statuses);
        storage.close();

        d = std::make_shared<UserServicePrivate>(context);
        d->init();
        service = std::make_unique<UserService>(d);
        // Takes the same folder and the same user name as the seeding above; with another of
        // either, the service would not be reading the rows written there.
        d->module()->didChangeUser("vi.ridiru", "waiter", 0, folder);
        // Presences are read while the agent is online.
        d->module()->didSwitchStatus(1);
        sqlite3_open((folder + "/contacts/database/contacts.db").c_str(), &raw);
    }
    // The service goes before the private object it was built over, and both go while the context
    // and the folder, declared earlier, still exist.
    ~Contacts()
    {
        sqlite3_close(raw);
        service.reset();
        d.reset();
    }

    QTemporaryDir dir;
    std::shared_ptr<CoreContext> context = std::make_shared<CoreContext>();
    std::shared_ptr<UserServicePrivate> d;
    std::unique_ptr<UserService> service;
    std::vector<ContactsTeam> labels;
    std::vector<UserModel> users;
    sqlite3* raw = nullptr;
};

Contacts& contacts()
{
    // One store serves all benchmarks of the process. They call this before their loops, so the
    // seeding and the start of the service stay out of the measured time.
    static Contacts store;
    return store;
}

// The first 5,000 contacts by label, as the contacts view hands them over.
std::map<std::string, std::vector<UserModel>> contactsByLabel(const Contacts& c)
{
    // With 200 users a label, the first 5,000 fill 25 entries, teamID 100 to 124. The users are
    // copied, so the shared store is left as it was.
    std::map<std::string, std::vector<UserModel>> byLabel;
    for (int n = 0; n < kConvertedContacts; ++n)
        byLabel[c.users[size_t(n)].teamID].push_back(c.users[size_t(n)]);
    return byLabel;
}

void freeAll(QMap<QString, QVector<QUserInfo*>>& infos)
{
    // The map holds plain pointers, and clearing it frees only the lists, so the users are deleted
    // first.
    for (const QVector<QUserInfo*>& list : infos)
        qDeleteAll(list);
    infos.clear();
}

// --- The contacts' conversion -------------------------------------------------------------------

void BM_TeamUsersToInfoMap(benchmark::State& state)
{
    const auto byLabel = contactsByLabel(contacts());
    for (auto _ : state) {
        QMap<QString, QVector<QUserInfo*>> infos;
        teamUsersToInfoMap(byLabel, infos);
        benchmark::DoNotOptimize(infos);
        // Freeing 5,000 objects is not part of the conversion. The map is emptied inside the
        // pause, which leaves almost nothing for its destructor once timing resumes.
        state.PauseTiming();
        freeAll(infos);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kConvertedContacts);
}

// Makes the same shape of result from the same input but never looks at the disk, so the gap to
// the conversion contains the avatar check and whatever else is done for a user.
void BM_CopyTextsLoop(benchmark::State& state)
{
    const auto byLabel = contactsByLabel(contacts());
    for (auto _ : state) {
        QMap<QString, QVector<QUserInfo*>> infos;
        for (const auto& label : byLabel) {
            QVector<QUserInfo*>& list = infos[text(label.first)];
            for (const UserModel& user : label.second) {
                auto* info = new QUserInfo;
                info->appPin = text(user.appPin);
                info->app = text(user.app);
                info->pin = text(user.pin);
                // Assigning one QString to another shares its data, so rawPin and showName cost no
                // further text copy. Seven texts are really converted for a user, 35,000 in an
                // iteration.
                info->rawPin = info->pin;
                info->avatar = text(user.avatar);
                info->nickname = text(user.nickname);
                info->namecard = text(user.namecard);
                info->teamID = text(user.teamID);
                info->showName = info->namecard;
                list.push_back(info);
            }
        }
        benchmark::DoNotOptimize(infos);
        state.PauseTiming();
        freeAll(infos);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kConvertedContacts);
}

// The avatar check of the conversion alone: one listing of the folder, a lookup a user.
void BM_AvatarFilesOnly(benchmark::State& state)
{
    Contacts& c = contacts();
    // The views point into the strings of the shared store, which outlives the benchmark and whose
    // users are not changed after construction.
    std::vector<std::string_view> paths;
    for (int n = 0; n < kConvertedContacts; ++n)
        paths.push_back(c.users[size_t(n)].avatar);
    for (auto _ : state) {
        // Built again in each iteration, so the listing of the folder is measured together with
        // the 5,000 lookups.
        AvatarFiles files(paths);
        int found = 0;
        for (int n = 0; n < kConvertedContacts; ++n)
            found += files.exists(c.users[size_t(n)].avatar);
        benchmark::DoNotOptimize(found);
    }
}
// --- The contacts and the organisation, call to callback ---------------------------------------------

void BM_QueryContacts(benchmark::State& state)
{
    Contacts& c = contacts();
    int listed = 0;
    for (auto _ : state) {
        // The flag and the counter are locals borrowed by the callback; waiting for the flag
        // before the iteration ends keeps them alive for as long as the callback needs them.
        std::atomic<bool> done{false};
        c.service->queryContacts([&](const QVector<QTeamInfo*>& teams, const QMap<QString, QVector<QUserInfo*>>& users) {
            listed = 0;
            for (const QVector<QUserInfo*>& list : users) {
                // The callback has to delete the users and teams it receives, so their release is
                // part of the measured time, just as the raw loop frees its own containers.
                listed += list.size();
                qDeleteAll(list);
            }
            qDeleteAll(teams);
            // Raised last, after the lists are counted and freed, because it lets the waiting loop
            // go on to the next iteration.
            done = true;
        });
        waitOnMain(done);
    }
    state.counters["contacts"] = listed;
}

void BM_QueryContactsRaw(benchmark::State& state)
{
    // The statements are prepared once, before the loop, so the iterations measure only reading
    // rows and building models.
    RawContacts raw(contacts().raw);
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<ContactsTeam> labels;
        std::map<std::string, std::vector<UserModel>> users;
        listed = raw.read(labels, users);
        benchmark::DoNotOptimize(users);
    }
    state.counters["contacts"] = double(listed);
}

void BM_QueryOrgs(benchmark::State& state)
{
    Contacts& c = contacts();
    int listed = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        // Timed from the call until the callback has run on the main thread, so the hand-over
        // between the threads and the wake-up are included.
        c.service->queryOrgs(false, false,
                             [&](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
                                 listed = 0;
                                 for (const QVector<QUserInfo*>& list : members) {
                                     listed += list.size();
                                     qDeleteAll(list);
                                 }
                                 qDeleteAll(groups);
                                 done = true;
                             });
        waitOnMain(done);
    }
    state.counters["colleagues"] = listed;
}

void BM_QueryOrgsRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    RawOrgTree raw(c.raw);
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<OrgModel> orgs;
        // The tree reader opens no transaction itself, so this one makes the groups and the
        // members come from one state of the file.
        sqlite3_exec(c.raw, "BEGIN;", nullptr, nullptr, nullptr);
        raw.read(std::string(), orgs);
        sqlite3_exec(c.raw, "COMMIT;", nullptr, nullptr, nullptr);
        // The vector holds groups and members together: 5,050 entries less 50 groups leave 5,000
        // colleagues. The empty pin passed above excludes none, as each colleague's pin starts
        // with mate.
        listed = orgs.size() - kGroups;
        benchmark::DoNotOptimize(orgs);
    }
    state.counters["colleagues"] = double(listed);
}

// --- One user to 200 observers -------------------------------------------------------------------

// 200 observers of one customer and 49 cached users of one application; while it
// lives the "contacts" queue keeps replacing the cached users' icons under the lock.
class Observed
{
public:
    explicit Observed(Contacts& c)
        : m_c(c)
    {
        for (int i = 0; i < kObservers; ++i) {
            auto* observer = new QUserObserver;
            // The callback holds the counter by shared pointer and not through this, so a late
            // call cannot touch a destroyed object.
            auto told = m_told;
            observer->userInfoChanged = [told](const QUserInfo&) { told->fetch_add(1, std::memory_order_relaxed); };
            // The same callback is kept for the direct baseline, so both benchmarks do identical
            // work in each call.
            callbacks.push_back(observer->userInfoChanged);
            c.d->addUserObserver("im.customer", "buyer1", observer, false, false);
            observers.push_back(observer);
        }
        // Asks for buyer0, buyer1 and so on through the cache, so that the writer below has cached
        // users to work on. The limit has to stay within the 10,000 stored customers.
        for (int n = 0; n < int(UserServicePrivate::kCacheLimit); ++n)
            c.d->userCache("im.customer", c.users[size_t(n)].pin);
        auto stop = m_stop;
        auto writes = m_writes;
        // Held weakly, so the long-running task does not by itself keep the service alive; it is
        // locked afresh for each write.
        std::weak_ptr<UserServicePrivate> weak = c.d;
        c.d->module()->runOnQueue([weak, stop, writes] {
            int round = 0;
            // This one task occupies the queue until the flag is set, and later tasks on the queue
            // wait behind it. That is why the stop flag comes from outside and is not itself a
            // queued task.
            while (!stop->load()) {
                if (auto d = weak.lock())
                    d->userKeyChanged("im.customer", "/icons/" + std::to_string(round++ % 2) + ".png");
                writes->fetch_add(1, std::memory_order_relaxed);
            }
        });
        // The registrations' first answers, then the writer under way.
        while (m_told->load() < kObservers || m_writes->load() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Reached only after all 200 observers had their first answer and the writer made at least
        // one write, so neither registration nor start-up falls into the measured loop. That wait
        // polls, since a rising write count posts no event to the main thread.
        user.appPin = "buyer1:im.customer";
        user.app = "im.customer";
        user.pin = "buyer1";
        user.nickname = "\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e";
        user.showName = user.nickname;
    }
    ~Observed()
    {
        // Has to be set before the task below is queued, or the loop would go on waiting for a
        // task that the writer never lets run.
        m_stop->store(true);
        std::atomic<bool> drained{false};
        // On a serial queue this runs only after the writer has returned. It raises a local by
        // reference, so the destructor must not go on before it has run.
        m_c.d->module()->runOnQueue([&drained] { drained = true; });
        while (!drained.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Removed under the same app and pin they were registered with, and only once the writer
        // is gone.
        for (QUserObserver* observer : observers)
            m_c.d->removeUserObserver("im.customer", "buyer1", observer);
    }

    long long writes() const { return m_writes->load(); }

    QUserInfo user;
    std::vector<QUserObserver*> observers;
    std::vector<UserServicePrivate::UserCallback> callbacks;

private:
    Contacts& m_c;
    // The three counters and flags are shared with the callbacks and the queued task, which may
    // hold them longer than this object lives.
    std::shared_ptr<std::atomic<long long>> m_told = std::make_shared<std::atomic<long long>>(0);
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<long long>> m_writes = std::make_shared<std::atomic<long long>>(0);
};

void BM_NotifyUserObservers(benchmark::State& state)
{
    Contacts& c = contacts();
    Observed observed(c);
    // Writes made while the observers were being set up are subtracted, so the average covers only
    // those made since the loop was about to start.
    const long long writesBefore = observed.writes();
    for (auto _ : state)
        c.d->notifyUserObservers("buyer1:im.customer", observed.user);
    // Shows how many cache writes ran beside one report; a value near zero would mean that the
    // reports hardly met the writer.
    state.counters["queue writes"] =
        benchmark::Counter(double(observed.writes() - writesBefore), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kObservers);
}

// The writer runs here too, so both benchmarks carry the same background load. What remains is 200
// calls, each adding one to a counter, without looking up the observers by key.
void BM_CallObserversDirectly(benchmark::State& state)
{
    Contacts& c = contacts();
    Observed observed(c);
    for (auto _ : state) {
        for (const UserServicePrivate::UserCallback& callback : observed.callbacks)
            callback(observed.user);
    }
    state.SetItemsProcessed(state.iterations() * kObservers);
}

} // namespace

// Without UseRealTime, CPU time decides the number of iterations. For the queries, work done on
// the queue's thread therefore shows in the wall time column and not in the CPU column.
BENCHMARK(BM_TeamUsersToInfoMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTextsLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvatarFilesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryContacts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryContactsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOrgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOrgsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotifyUserObservers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallObserversDirectly)->Unit(benchmark::kMicrosecond);
