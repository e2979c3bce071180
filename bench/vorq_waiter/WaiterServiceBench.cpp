// The waiter service against the stand-in, each beside its baseline in the same run:
// the business tags of 200 sessions subscribed at once (one batched request after the
// 50 ms batch timer, the last tags callback on the main thread) beside one bare gateway
// round trip of the same request; the starred list of 10,000 customers and the transfer groups of 500 shops of
// 20 groups, each to its callback on the main thread (waited for on the main thread's
// events, as the program's event loop does), beside raw sqlite3 reading the same rows
// from the store's file in the same statements. Run by hand:
//   vorq_waiter_service_bench --benchmark_min_time=1
#include "../../tests/vorq_core/CoreTestSupport.h"
#include "RawCustomers.h"
#include "EventWait.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/WaiterServicePrivate.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_waiter/inner/QRProcessor.h"
#include "vorq_waiter/inner/WaiterModulePrivate.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kSessions = 200;
const int kStarred = 10000;
const int kShops = 500;
const int kGroupsPerShop = 20;
// Set on the context and sent with the tag requests, so the rig and the benchmarks speak of the
// same vender.
const char kVender[] = "10001";

// A core context on the stand-in, its client logged in as the agent, and the waiter
// service over the module's own components with the agent's waiter.db open.
struct Rig
{
    // The first member, so the directory would be removed only after the members that keep files
    // in it.
    QTemporaryDir dir;
    devserver::DevServer server;
    std::shared_ptr<CoreContext> context = std::make_shared<CoreContext>();
    std::shared_ptr<WaiterServicePrivate> service;
    std::shared_ptr<waiter::WaiterModule> module;
    // Becomes true only when every step of the constructor has succeeded; each benchmark checks it
    // first.
    bool ok = false;

    Rig()
    {
        if (!dir.isValid() || !server.start())
            return;
        CoreConfig config;
        // The endpoints and the data root are settled before initContext receives the
        // configuration.
        coretest::useLoopbackEndpoints(config);
        config.dataRoot = dir.path().toStdString();
        context->initContext(config);
        testsupport::useStandIn(server);
        if (!testsupport::connectAgent(*context->tcpClient(), server))
            return;
        service = std::make_shared<WaiterServicePrivate>(context);
        service->init();
        module = service->module();
        // The user's directory is created before the module is told to use it.
        QDir().mkpath(QString::fromStdString(userPath()));
        module->didChangeUser("vi.ridiru", "waiter", TimeCorrector::currentTimestamp(), userPath(), nullptr);
        context->setVenderId(kVender);
        // Shared with the callback, which may still come after the 15-second wait has been given
        // up.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        module->fetchBizTagWhiteList(kVender, [answered](int, const std::string&, bool) { *answered = true; });
        // Two conditions are awaited: the answer to the request made here and the service's own
        // flag that its tag list is loaded. The tag benchmarks would otherwise include this
        // start-up work.
        ok = testsupport::pumpUntil([&] { return answered->load() && service->bizTagListLoaded; }, 15000);
    }
    ~Rig()
    {
        service.reset();
        module.reset();
        context->quitApp();
        testsupport::pumpFor(50);
    }

    std::string userPath() const { return dir.path().toStdString() + "/waiter"; }
    // For a data root R this is R/waiter/waiter/database/waiter.db: the first "waiter" is the
    // user's directory, the second lies within it. The raw benchmarks open this path themselves,
    // so it must be the file the module writes.
    std::string file() const { return userPath() + "/waiter/database/waiter.db"; }

    // Runs the work on the waiter queue with the module's state and waits for it.
    void onQueue(std::function<void(waiter::WaiterModulePrivate&)> work)
    {
        // The flag is shared because the task may outlast the wait; for the same reason the work
        // should hold its data by value, as the seeding functions do.
        auto done = std::make_shared<std::atomic<bool>>(false);
        module->run([work = std::move(work), done](waiter::WaiterModulePrivate& p) {
            work(p);
            *done = true;
        });
        testsupport::pumpUntil([done] { return done->load(); }, 60000);
    }
};

Rig& rig()
{
    // Built at the first call, inside the first benchmark that runs, and then reused, so
    // connecting and the white-list request are paid for once and outside the timed loops.
    static Rig* shared = new Rig; // lives to the end of the process, as the core does
    return *shared;
}

// --- Tags of 200 sessions -----------------------------------------------------------------------------

void BM_TagsOf200SessionsSubscribed(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    WaiterService facade(r.service);
    static int round = 0; // new sessions each round, also across the runs of this function
    for (auto _ : state) {
        ++round;
        // Owned jointly by the observers' callbacks, so it remains valid for a callback that
        // arrives late.
        auto told = std::make_shared<std::atomic<int>>(0);
        std::vector<QCustomerObserver*> observers;
        for (int i = 0; i < kSessions; ++i) {
            auto* observer = new QCustomerObserver;
            observer->key = QString::fromLatin1(kVender);
            // Round and index make the key unique: session 7 of round 3 is "r3s7", and its
            // customer is "r3c7". Repeated keys could be answered from tags already fetched and
            // leave no request to measure.
            observer->tagKey = QString("r%1s%2").arg(round).arg(i);
            // Counts callbacks; the wait below ends at the 200th.
            observer->onTagsChanged = [told](const QString&, const QString&, const QVector<QCustomerBizTag>&) {
                ++*told;
            };
            observers.push_back(observer);
            facade.addCustomerObserver(QStringLiteral("im.customer"), QString("r%1c%2").arg(round).arg(i), observer,
                                       false);
        }
        // The callbacks arrive on this thread, so it must keep handling events while it waits; a
        // blocking wait would hold them up until the time ran out.
        if (!testsupport::pumpUntil([&] { return told->load() >= kSessions; }, 60000))
            return state.SkipWithError("tags not told");
        // Taking the observers off is necessary before the next round but is no part of what is
        // measured, so the clock is stopped for it.
        state.PauseTiming();
        for (QCustomerObserver* observer : observers)
            facade.removeCustomerObserver(QString(), QString(), observer);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TagsOf200SessionsSubscribed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTagRequestOf200Sessions(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    // Built once before the loop. The names differ from the "r...s..." keys of the subscription
    // benchmark, so the two do not ask about the same sessions.
    std::vector<std::string> sids;
    for (int i = 0; i < kSessions; ++i)
        sids.push_back("bare" + std::to_string(i));
    for (auto _ : state) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        // Goes straight to the module, past the service's observers and batch timer, leaving the
        // round trip of one request for all 200 sessions.
        r.module->listCustomerTags(kVender, sids, [done](int, const std::string&,
                                                         const std::vector<waiter::CustomerBizTagItem>&) {
            *done = true;
        });
        if (!testsupport::pumpUntil([done] { return done->load(); }, 60000))
            return state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_BareTagRequestOf200Sessions)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Stored rows: the starred list and the transfer groups ----------------------------------------

void seedRows(Rig& r)
{
    // Four benchmarks need these rows and any of them may be selected to run alone, so each calls
    // this function and only the first call writes.
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    r.onQueue([](waiter::WaiterModulePrivate& p) {
        std::vector<waiter::CustomerModel> customers;
        for (int i = 0; i < kStarred; ++i) {
            waiter::CustomerModel customer;
            customer.pin = "buyer" + std::to_string(i);
            customer.appID = "im.customer";
            customer.appPin = customer.pin + ":im.customer";
            // Cycles through the flags 1, 2, 4 and 8, so each is carried by 2,500 of the 10,000
            // customers.
            customer.starredFlag = 1 << (i % 4);
            // Each customer gets a different time, 1,000,000 to 1,009,999, so an ordering by it
            // has no ties.
            customer.starredTime = 1000000 + u64(i);
            customers.push_back(customer);
        }
        p.storage->saveCustomers(customers, {});
        std::vector<waiter::TransferGroup> groups;
        // One numbering runs through shops and groups alike: shop 0 gets 1, its groups 2 to 21,
        // shop 1 gets 22, and the last group ends at 10,500. Sorting by it keeps each shop's
        // groups in order.
        int order = 0;
        for (int s = 0; s < kShops; ++s) {
            waiter::TransferGroup shop;
            shop.type = 1;
            shop.appID = "vi.ridiru";
            // Gives "210000" to "210499", all of the same length, so their order as text equals
            // their order as numbers.
            shop.venderID = "2" + std::to_string(10000 + s);
            shop.name = "shop " + std::to_string(s);
            shop.orderID = ++order;
            groups.push_back(shop);
            for (int g = 0; g < kGroupsPerShop; ++g) {
                // Copied from the shop so that the group carries the same appID and venderID; the
                // venderID is what ties it to its shop. Type, name, id and order are then
                // replaced.
                waiter::TransferGroup group = shop;
                group.type = 2;
                group.name = "group " + std::to_string(g);
                // Unique over all shops: s = 2, g = 3 gives 2 * 20 + 3 + 1 = 44, and the ids run
                // from 1 to 10,000.
                group.groupID = u64(s * kGroupsPerShop + g + 1);
                group.orderID = ++order;
                groups.push_back(group);
            }
        }
        p.storage->saveTransferGroups(groups);
        // Fresh: the groups come from the store, not from the server.
        p.storage->updateValueWithKey("TRANSFER_GRROUP_SYNC_TIME", i64(TimeCorrector::currentTimestamp()));
    });
}

void BM_StarredListOf10000(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    // Seeding comes before the loop, so no run times the writing of the rows.
    seedRows(r);
    WaiterService facade(r.service);
    for (auto _ : state) {
        // Starts at -1 so that "not told yet" differs from an empty list.
        auto size = std::make_shared<std::atomic<int>>(-1);
        auto* observer = new QCustomerListObserver;
        observer->onCustomerListChanged = [size](const QVector<QCustomerInfo*>& customers) {
            *size = customers.size();
            // The receiver owns the customer objects and frees them here, after their number has
            // been noted. This takes place inside the measured time.
            qDeleteAll(customers);
        };
        facade.addCustomerListObserver(2, observer);
        // Waits for exactly 10,000 customers; a shorter list does not end the wait, so an
        // incomplete answer shows up as an error and not as a good time.
        if (!benchsupport::waitOnEvents([size] { return size->load() == kStarred; }, 60000))
            return state.SkipWithError("list not told");
    }
}
BENCHMARK(BM_StarredListOf10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A separate connection to the store's file for the raw baselines. The connection is closed with
// the object, so it must be declared before and outlive the statements prepared on it.
struct Bare
{
    sqlite3* db = nullptr;
    explicit Bare(const std::string& file)
    {
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
            return;
        // Journal mode, synchronous level and temporary storage are set before any query, so the
        // reads run under known settings.
        for (const char* sql : {"PRAGMA journal_mode=WAL;", "PRAGMA synchronous=NORMAL;", "PRAGMA temp_store=MEMORY;"})
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }
    ~Bare() { sqlite3_close(db); }
};

void BM_RawStarredRowsOf10000(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    seedRows(r);
    // The module keeps its own connection to this file open. WAL lets a second connection read
    // beside it.
    Bare bare(r.file());
    sqlite3_stmt* statement = nullptr;
    // Prepared once for all iterations, so the loop measures binding, stepping and copying the
    // rows out.
    sqlite3_prepare_v2(bare.db, kStarredCustomersQuery, -1, &statement, nullptr);
    for (auto _ : state) {
        std::vector<waiter::CustomerModel> rows;
        sqlite3_bind_int(statement, 1, 0);
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.push_back(customerRow(statement));
        // Ends the finished read, so the statement can be bound and run again in the next
        // iteration.
        sqlite3_reset(statement);
        // Guards the comparison: a baseline that read fewer rows than the service delivers would
        // look fast for the wrong reason.
        if (rows.size() != std::size_t(kStarred))
            return state.SkipWithError("rows missing");
    }
    // Finalised before bare closes the connection at the end of the function, because
    // sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(statement);
}
BENCHMARK(BM_RawStarredRowsOf10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TransferGroupsOf500Shops(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    seedRows(r);
    WaiterService facade(r.service);
    for (auto _ : state) {
        // Set only when the whole answer has been counted and freed, so the wait does not end in
        // the middle of the callback's work.
        auto groups = std::make_shared<std::atomic<int>>(-1);
        facade.overTransferGroup([groups](int, const QVector<QAdvisoryGroup*>& shops,
                                          const QMap<QString, QVector<QAdvisoryGroup*>>& byShop) {
            int count = 0;
            // Only the groups under their shops are counted, 500 * 20 = 10,000; the shops
            // themselves come in a list of their own and are merely freed.
            for (const auto& list : byShop) {
                count += list.size();
                qDeleteAll(list);
            }
            qDeleteAll(shops);
            *groups = count;
        });
        // Exactly 10,000 groups are required, so an answer with groups left out ends in the error
        // below.
        if (!benchsupport::waitOnEvents([groups] { return groups->load() == kShops * kGroupsPerShop; }, 60000))
            return state.SkipWithError("groups not told");
    }
}
BENCHMARK(BM_TransferGroupsOf500Shops)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawTransferGroupRowsOf500Shops(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    seedRows(r);
    Bare bare(r.file());
    // The order of the columns is a contract with the read lambda, which fetches them by the
    // indexes 0 to 7; a change here needs the same change there.
    const char columns[] = "SELECT type, appID, venderID, name, name_qp, groupID, status, orderID FROM TransferGroup ";
    sqlite3_stmt* shopsQuery = nullptr;
    sqlite3_stmt* groupsQuery = nullptr;
    // The joined text is a temporary that lives until the call ends. That is long enough, as
    // SQLite does not need the caller's text after preparing.
    sqlite3_prepare_v2(bare.db, (std::string(columns) + "WHERE type=1 ORDER BY orderID").c_str(), -1, &shopsQuery,
                       nullptr);
    // The groups of every shop in one statement, as the store reads them.
    sqlite3_prepare_v2(bare.db,
                       (std::string(columns) + "WHERE type=2 AND venderID<>'' ORDER BY venderID, orderID").c_str(),
                       -1, &groupsQuery, nullptr);
    // Serves both statements, since they select the same columns. It leaves the statement reset,
    // ready for the next iteration.
    const auto read = [](sqlite3_stmt* statement, std::vector<waiter::TransferGroup>& out) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            waiter::TransferGroup row;
            row.type = sqlite3_column_int(statement, 0);
            row.appID = textAt(statement, 1);
            row.venderID = textAt(statement, 2);
            row.name = textAt(statement, 3);
            row.name_qp = textAt(statement, 4);
            row.groupID = u64(sqlite3_column_int64(statement, 5));
            row.status = sqlite3_column_int(statement, 6);
            row.orderID = sqlite3_column_int(statement, 7);
            // Moved, so the strings are not copied a second time after being read from SQLite.
            out.push_back(std::move(row));
        }
        sqlite3_reset(statement);
    };
    for (auto _ : state) {
        std::vector<waiter::TransferGroup> shops;
        read(shopsQuery, shops);
        std::vector<waiter::TransferGroup> groups;
        read(groupsQuery, groups);
        // Both counts are checked, 500 shops and 10,000 groups, so the baseline cannot pass with
        // only one of its two reads complete.
        if (shops.size() != std::size_t(kShops) || groups.size() != std::size_t(kShops * kGroupsPerShop))
            return state.SkipWithError("rows missing");
    }
    sqlite3_finalize(shopsQuery);
    sqlite3_finalize(groupsQuery);
}
BENCHMARK(BM_RawTransferGroupRowsOf500Shops)->Unit(benchmark::kMillisecond)->UseRealTime();


// One QRPhrase row read in the table's column order.
waiter::QRPhrase phraseRow(sqlite3_stmt* statement)
{
    // Reads columns 0 to 9, so a SELECT used with this function must list them in just this order;
    // the two phrase queries below both do.
    waiter::QRPhrase phrase;
    phrase.qrType = sqlite3_column_int(statement, 0);
    phrase.groupID = u64(sqlite3_column_int64(statement, 1));
    phrase.groupOrder = u64(sqlite3_column_int64(statement, 2));
    phrase.phraseID = u64(sqlite3_column_int64(statement, 3));
    phrase.name = textAt(statement, 4);
    phrase.content = textAt(statement, 5);
    phrase.quickCode = textAt(statement, 6);
    phrase.orderID = u64(sqlite3_column_int64(statement, 7));
    phrase.url = textAt(statement, 8);
    phrase.localName = textAt(statement, 9);
    return phrase;
}

// --- Quick replies: a type's query and reload, the all-types search ------------------------------

// Stores phrases in groups of 100 for each of the types, each type's numbered from 0.
void seedQuickReplies(Rig& r, int phrasesPerType, std::initializer_list<int> types)
{
    static std::string seeded;
    // Made of the size and the number of types, for instance "1000/1" or "3333/3". It
    // distinguishes the calls made here because a single type is always type 2 and three types are
    // 1, 2 and 3; another choice of one type would need the type in the key.
    const std::string key = std::to_string(phrasesPerType) + "/" + std::to_string(types.size());
    if (seeded == key)
        return;
    seeded = key;
    // Copied into a vector because the array behind an initializer_list does not belong to the
    // list, while the task on the queue needs the values for itself.
    const std::vector<int> kinds(types);
    r.onQueue([phrasesPerType, kinds](waiter::WaiterModulePrivate& p) {
        // All three types are saved each time. One that was not asked for gets empty lists, which
        // clears what an earlier benchmark stored, so a run for type 2 alone finds no rows of the
        // others.
        for (int qrType : {1, 2, 3}) {
            std::vector<waiter::QRGroup> groups;
            std::vector<waiter::QRPhrase> phrases;
            const bool filled = std::find(kinds.begin(), kinds.end(), qrType) != kinds.end();
            for (int i = 0; filled && i < phrasesPerType; ++i) {
                // Every hundredth phrase opens a group: i = 250 falls in the group opened at i =
                // 200, with groupID 3 and orderID 2, and becomes position 50 in it.
                if (i % 100 == 0) {
                    waiter::QRGroup group;
                    group.qrType = qrType;
                    group.groupID = u64(i / 100 + 1);
                    group.orderID = u64(i / 100);
                    group.groupName = "group " + std::to_string(i / 100);
                    groups.push_back(group);
                }
                waiter::QRPhrase phrase;
                phrase.qrType = qrType;
                // There is always a last group here, because i = 0 opens the first one.
                phrase.groupID = groups.back().groupID;
                phrase.groupOrder = groups.back().orderID;
                phrase.phraseID = u64(i + 1);
                phrase.orderID = u64(i % 100);
                // The running number in the text is what the search benchmarks look for; it makes
                // the number of matches follow from the number of phrases.
                phrase.content = "Thank you for waiting, your parcel " + std::to_string(i) + " is on its way";
                phrase.quickCode = "c" + std::to_string(i % 100);
                phrases.push_back(phrase);
            }
            p.storage->saveQuickReply(qrType, groups, phrases);
        }
    });
}

// Runs the main thread's events until the work's finished() was called there, or a
// minute passed: the measure ends at the call, not at the next poll.
bool runUntilFinished(const std::function<void(std::function<void()> finished)>& work)
{
    // The loop and the flag are shared with the finished callback, so a call that comes after the
    // minute has passed still finds both alive.
    auto loop = std::make_shared<QEventLoop>();
    auto called = std::make_shared<bool>(false);
    // The loop is also the timer's context object, so the timer goes away with it. When the timer
    // ends the loop, the flag is still false and the caller sees a failure.
    QTimer::singleShot(60000, loop.get(), &QEventLoop::quit);
    // The callback has to be called on the main thread: the flag is a plain bool and is read here
    // without a lock.
    work([loop, called] {
        *called = true;
        loop->quit();
    });
    // The work may have called finished already. A quit before exec has no effect, so entering the
    // loop then would wait out the whole minute.
    if (!*called)
        loop->exec();
    return *called;
}

// Counts and frees what a quick-reply callback receives.
int takeReplies(const QVector<QTeamInfo*>& groups, const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases)
{
    // Counts phrases only, not groups, so the result can be compared with the number seeded for
    // the type. The pointers are invalid for the caller afterwards.
    int count = 0;
    for (const auto& list : phrases) {
        count += list.size();
        qDeleteAll(list);
    }
    qDeleteAll(groups);
    return count;
}

void BM_QueryQR(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    const int phrases = int(state.range(0));
    // Seeds type 2 alone, before the loop. Repeated runs of the same size find the rows in place
    // and skip the writing.
    seedQuickReplies(r, phrases, {2});
    WaiterService facade(r.service);
    for (auto _ : state) {
        // Starts at -1, so a callback that never came cannot be mistaken for an empty answer.
        auto told = std::make_shared<int>(-1);
        const bool finished = runUntilFinished([&facade, told](std::function<void()> finished) {
            facade.queryQR(2, [told, finished](const QVector<QTeamInfo*>& groups,
                                               const QMap<QString, QVector<QQuickReplyPhrase*>>& list, bool) {
                *told = takeReplies(groups, list);
                // Called last, after the count is stored and the objects are freed, because it
                // ends the wait; freeing thus belongs to the measured time.
                finished();
            });
        });
        // Both are needed: the callback came in time, and it brought every phrase that was seeded.
        if (!finished || *told != phrases)
            return state.SkipWithError("replies not told");
    }
}
// Three sizes show how the time grows with the number of phrases; the reload and the raw rows use
// the same three.
BENCHMARK(BM_QueryQR)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickReplyObserverReload(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    const int phrases = int(state.range(0));
    seedQuickReplies(r, phrases, {2});
    WaiterService facade(r.service);
    // The observer ends the wait of the delivery under way.
    auto finishing = std::make_shared<std::function<void()>>();
    // One observer serves all iterations. What changes is the function behind the shared pointer,
    // which each wait replaces with its own.
    auto* observer = new QQuickReplyObserver;
    observer->onQuickReplyChanged = [finishing, phrases](const QVector<QTeamInfo*>& groups,
                                                         const QMap<QString, QVector<QQuickReplyPhrase*>>& list, bool) {
        // takeReplies runs first and frees the objects in every case. A delivery of another size,
        // or one that comes when nobody is waiting, does not end a wait.
        if (takeReplies(groups, list) == phrases && *finishing)
            (*finishing)();
    };
    // The delivery that follows the adding of the observer is awaited here, outside the timed
    // loop, so the first iteration does not take it for its reload.
    if (!runUntilFinished([&](std::function<void()> finished) {
            *finishing = finished;
            facade.addQuickReplyObserver(2, observer);
        }))
        return state.SkipWithError("observer not told");
    for (auto _ : state) {
        const bool finished = runUntilFinished([&](std::function<void()> done) {
            *finishing = done;
            // The reload is started on the module's queue with its state; the time runs from here
            // until the observer has received all phrases on the main thread.
            r.module->run([](waiter::WaiterModulePrivate& p) { p.qrProcessor->refreshQRList(2); });
        });
        if (!finished)
            return state.SkipWithError("reload not told");
    }
    *finishing = nullptr;
    // The function was emptied just before, so a delivery still on its way frees its objects and
    // ends nothing.
    facade.removeQuickReplyObserver(2, observer);
}
BENCHMARK(BM_QuickReplyObserverReload)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of a type as the store reads them: its groups, then its phrases, every column.
void BM_RawQuickReplyRows(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    const int phrases = int(state.range(0));
    seedQuickReplies(r, phrases, {2});
    Bare bare(r.file());
    sqlite3_stmt* groupsQuery = nullptr;
    sqlite3_stmt* phrasesQuery = nullptr;
    sqlite3_prepare_v2(bare.db, "SELECT qrType, groupID, groupName, orderID FROM QRGroup WHERE qrType=? ORDER BY orderID",
                       -1, &groupsQuery, nullptr);
    sqlite3_prepare_v2(bare.db,
                       "SELECT qrType, groupID, groupOrder, phraseID, name, content, quickCode, orderID, url, localName "
                       "FROM QRPhrase WHERE qrType=? ORDER BY orderID",
                       -1, &phrasesQuery, nullptr);
    for (auto _ : state) {
        std::vector<waiter::QRGroup> groups;
        // Parameter 1 is the type, 2 here, the only one seeded for this benchmark.
        sqlite3_bind_int(groupsQuery, 1, 2);
        while (sqlite3_step(groupsQuery) == SQLITE_ROW) {
            waiter::QRGroup group;
            group.qrType = sqlite3_column_int(groupsQuery, 0);
            group.groupID = u64(sqlite3_column_int64(groupsQuery, 1));
            group.groupName = textAt(groupsQuery, 2);
            group.orderID = u64(sqlite3_column_int64(groupsQuery, 3));
            groups.push_back(std::move(group));
        }
        sqlite3_reset(groupsQuery);
        std::vector<waiter::QRPhrase> rows;
        sqlite3_bind_int(phrasesQuery, 1, 2);
        while (sqlite3_step(phrasesQuery) == SQLITE_ROW)
            rows.push_back(phraseRow(phrasesQuery));
        // Reset here and bound again in the next iteration; the binding would survive the reset,
        // but it is repeated as part of running the query.
        sqlite3_reset(phrasesQuery);
        // Only a complete read counts, so a run against a file without the seeded rows ends with
        // an error.
        if (rows.size() != std::size_t(phrases))
            return state.SkipWithError("rows missing");
    }
    sqlite3_finalize(groupsQuery);
    sqlite3_finalize(phrasesQuery);
}
BENCHMARK(BM_RawQuickReplyRows)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keystroke's search over every type, the phrases stored spread over the three.
void BM_SearchQRAllTypes(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    // Whole-number division spreads the rows: 10,000 becomes 3,333 for each type, 9,999 in all,
    // and 50,000 becomes 16,666 for each, 49,998 in all.
    seedQuickReplies(r, int(state.range(0)) / 3, {1, 2, 3});
    WaiterService facade(r.service);
    for (auto _ : state) {
        auto found = std::make_shared<int>(-1);
        const bool finished = runUntilFinished([&facade, found](std::function<void()> finished) {
            // Matches the numbers that begin with 19. With 3,333 or 16,666 phrases to a type these
            // are 19, 190 to 199 and 1900 to 1999, so 111 in each type at both sizes; what grows
            // is the number of rows searched.
            facade.searchQR(QStringLiteral("parcel 19"),
                            [found, finished](const QVector<QQuickReplyPhrase*>& phrases, int, bool) {
                                *found = phrases.size();
                                qDeleteAll(phrases);
                                finished();
                            });
        });
        // Any match will do, since only an empty or absent answer would make the time meaningless.
        if (!finished || *found <= 0)
            return state.SkipWithError("nothing found");
    }
}
BENCHMARK(BM_SearchQRAllTypes)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The store's three LIKE queries of the same search, every column of every match read.
void BM_RawSearchQRAllTypes(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ok)
        return state.SkipWithError("no rig");
    seedQuickReplies(r, int(state.range(0)) / 3, {1, 2, 3});
    Bare bare(r.file());
    sqlite3_stmt* search = nullptr;
    // The pattern begins with a wildcard, so an ordinary index cannot narrow the LIKE and the
    // phrases of the type have to be examined. LIMIT 100 cuts the 111 matches of each type to 100,
    // which makes 300 rows over the three.
    sqlite3_prepare_v2(bare.db,
                       "SELECT qrType, groupID, groupOrder, phraseID, name, content, quickCode, orderID, url, localName "
                       "FROM QRPhrase WHERE qrType=? AND (quickCode LIKE ? ESCAPE '\\' OR content LIKE ? ESCAPE '\\') "
                       "ORDER BY groupOrder, orderID LIMIT 100",
                       -1, &search, nullptr);
    const std::string pattern = "%parcel 19%";
    for (auto _ : state) {
        std::vector<waiter::QRPhrase> rows;
        for (int qrType : {1, 2, 3}) {
            sqlite3_bind_int(search, 1, qrType);
            // The same pattern is bound twice, for the quick code and for the content. The seeded
            // codes, c0 to c99, do not contain it, so the matches come from the content.
            bindText(search, 2, pattern);
            bindText(search, 3, pattern);
            while (sqlite3_step(search) == SQLITE_ROW)
                rows.push_back(phraseRow(search));
            // Needed before the next type can be bound to the same statement.
            sqlite3_reset(search);
        }
        if (rows.empty())
            return state.SkipWithError("nothing found");
    }
    // Released while bare still holds the connection open, since the connection closes when the
    // function ends.
    sqlite3_finalize(search);
}
BENCHMARK(BM_RawSearchQRAllTypes)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
