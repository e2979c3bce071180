#include "NetFixture.h"

#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/inner/CoreNetwork.h"
#include "vorq_core/inner/SearchConverters.h"
#include "vorq_core/inner/SearchLogic.h"
#include "vorq_core/storage/DataStorage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

using coretest::Inbox;

namespace {

class FakeContext : public ISearchContext
{
public:
    FakeContext()
        : queue(std::make_shared<SerialQueue>("core test"))
        , network(std::make_shared<CoreNetwork>(queue, nullptr))
        , storage(std::make_shared<DataStorage>())
    {
    }
    ~FakeContext() override { queue->quitQueue(); }

    void dispatch(std::function<void()> task) override
    {
        ++dispatched;
        queue->dispatch(std::move(task));
    }
    std::string venderId(bool designer) override { return designer ? designerVenderId : storedVenderId; }
    std::shared_ptr<CoreNetwork> coreNetwork() override { return network; }
    std::shared_ptr<DataStorage> dataStorage() override { return storage; }

    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<CoreNetwork> network;
    std::shared_ptr<DataStorage> storage;
    std::string storedVenderId = "v1";
    std::string designerVenderId = "designer";
    std::atomic<int> dispatched{0};
};

// A module's source: answers its entries on its own queue, or not at all while held.
class FakeSource : public ISearchSource
{
public:
    explicit FakeSource(std::vector<QSearchInfo> entries = {})
        : entries(std::move(entries))
        , queue(std::make_shared<SerialQueue>("source"))
    {
    }
    ~FakeSource() override { queue->quitQueue(); }

    void search(const std::string& keyword, int limit, Found found) override
    {
        asked.add(keyword + "/" + std::to_string(limit));
        if (hold) {
            std::lock_guard<std::mutex> lock(mutex);
            held.push_back(std::move(found));
            return;
        }
        auto copy = entries;
        queue->dispatch([found, copy] { found(copy); });
    }
    void release()
    {
        std::vector<Found> waiting;
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting.swap(held);
        }
        for (auto& f : waiting)
            queue->dispatch([f, copy = entries] { f(copy); });
    }

    std::vector<QSearchInfo> entries;
    std::shared_ptr<SerialQueue> queue;
    Inbox<std::string> asked;
    bool hold = false;
    std::mutex mutex;
    std::vector<Found> held;
};

QSearchInfo entry(const char* pin, const char* sessionId = "", u64 timestamp = 0)
{
    QSearchInfo e;
    e.app = "im.customer";
    e.pin = pin;
    e.sessionType = 4;
    e.sessionId = sessionId;
    e.timestamp = timestamp;
    return e;
}

// What reached the members, on which thread.
struct Received
{
    std::map<std::string, std::vector<std::vector<QSearchInfo>>> lists;
    bool offMain = false;
    int calls = 0;
};

QSearchObserver* newObserver(Received& r, bool withCustomers = true)
{
    auto* o = new QSearchObserver;
    const auto member = [&r](const char* name) {
        return [&r, name](const QVector<QSearchInfo*>& list) {
            r.offMain = r.offMain || QThread::currentThread() != QCoreApplication::instance()->thread();
            std::vector<QSearchInfo> copy;
            for (QSearchInfo* e : list) {
                copy.push_back(*e);
                delete e;
            }
            r.lists[name].push_back(copy);
            ++r.calls;
        };
    };
    o->messageResult = member("message");
    if (withCustomers)
        o->customerResult = member("customer");
    o->orderResult = member("order");
    o->groupResult = member("group");
    o->mateResult = member("mate");
    o->preciseResult = member("precise");
    return o;
}

class SearchLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        context = std::make_shared<FakeContext>();
        logic = SearchLogic::create(context);
        for (auto* s : {&customers, &sessions, &groups, &mates, &customerChats, &groupChats})
            *s = std::make_shared<FakeSource>();
        logic->setSource(SearchSource::Customers, customers);
        logic->setSource(SearchSource::CustomerSessions, sessions);
        logic->setSource(SearchSource::Groups, groups);
        logic->setSource(SearchSource::Colleagues, mates);
        logic->setSource(SearchSource::CustomerChats, customerChats);
        logic->setSource(SearchSource::GroupChats, groupChats);
        logic->setSessionIdMaker([](const std::string& venderId, int type, const std::string& app,
                                    const std::string& pin) {
            if (venderId.empty() || app.empty() || pin.empty())
                return std::string();
            return std::to_string(type) + "_" + venderId + "_" + pin;
        });
        logic->addSearchObserver(newObserver(received));
    }

    // Waits for n member calls, then a little more for stray ones.
    bool settle(int n)
    {
        const bool reached = testsupport::pumpUntil([&] { return received.calls >= n; }, 15000);
        testsupport::pumpFor(100);
        return reached;
    }

    std::shared_ptr<FakeContext> context;
    std::shared_ptr<SearchLogic> logic;
    std::shared_ptr<FakeSource> customers, sessions, groups, mates, customerChats, groupChats;
    Received received;
};

} // namespace

TEST_F(SearchLogicTest, EmptyKeywordDoesNothing)
{
    logic->search(1, "");
    logic->preciseSearch("");
    testsupport::pumpFor(100);
    EXPECT_EQ(context->dispatched.load(), 0);
    EXPECT_EQ(received.calls, 0);
    EXPECT_EQ(customers->asked.size(), 0u);
}

TEST_F(SearchLogicTest, KindsChooseTheSourcesAndLimits)
{
    struct Row
    {
        int kind;
        std::vector<std::string> members;
        const char* limit;
    };
    // The server's order matches are asked for on the preview only.
    const Row table[] = {
        {0, {}, ""},
        {1, {"customer", "group", "mate", "message", "order"}, "k/5"},
        {2, {"message"}, "k/500"},
        {3, {"customer"}, "k/500"},
        {4, {"group"}, "k/500"},
        {5, {"mate"}, "k/500"},
        {6, {}, ""},
    };
    for (const auto& row : table) {
        received = Received();
        logic->search(row.kind, "k");
        ASSERT_TRUE(settle(static_cast<int>(row.members.size()))) << row.kind;
        std::vector<std::string> called;
        for (const auto& kv : received.lists) {
            called.push_back(kv.first);
            EXPECT_EQ(kv.second.size(), 1u) << row.kind << " " << kv.first;
        }
        EXPECT_EQ(called, row.members) << row.kind;
        if (row.kind == 1) {
            EXPECT_TRUE(received.lists["order"].at(0).empty()); // no TCP client: an empty list
        }
        EXPECT_FALSE(received.offMain);
    }
    EXPECT_EQ(customers->asked.all(), (std::vector<std::string>{"k/5", "k/500"}));
    EXPECT_EQ(sessions->asked.all(), (std::vector<std::string>{"k/5", "k/500"}));
    EXPECT_EQ(groupChats->asked.all(), (std::vector<std::string>{"k/5", "k/500"}));
    EXPECT_EQ(mates->asked.all(), (std::vector<std::string>{"k/5", "k/500"}));
}

TEST_F(SearchLogicTest, StoredCustomersWithoutSessionsKeepTheStoreOrder)
{
    customers->entries = {entry("zed"), entry("amy"), entry("bob")};
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    const auto& list = received.lists["customer"].at(0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].pin, "zed");
    EXPECT_EQ(list[2].pin, "bob");
    for (const auto& e : list) {
        EXPECT_TRUE(e.venderId.isEmpty());
        EXPECT_TRUE(e.sessionId.isEmpty());
    }
}

TEST_F(SearchLogicTest, CustomersWithSessionsAreListedOnceInSessionIdOrder)
{
    QSearchInfo withSession = entry("amy", "4_v1_amy");
    withSession.venderId = "v1";
    withSession.sessionType = 5;
    sessions->entries = {entry("zed", "4_v1_zed"), withSession, entry("nosession", "")};
    customers->entries = {entry("amy"), entry("bob"), entry("Carl"), entry("")};
    context->designerVenderId = "v1";
    const auto idsOf = [](const std::vector<QSearchInfo>& list) {
        std::vector<std::string> ids;
        for (const auto& e : list)
            ids.push_back(e.sessionId.toStdString());
        return ids;
    };
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    const auto list = received.lists["customer"].at(0);
    // "amy" is listed once, as her session's entry; code units order the ids.
    EXPECT_EQ(idsOf(list), (std::vector<std::string>{"4_v1_Carl", "4_v1_amy", "4_v1_bob", "4_v1_zed"}));
    EXPECT_EQ(list[1].sessionType, 5);
    EXPECT_EQ(list[0].venderId, "v1");
    EXPECT_EQ(list[0].sessionType, 4);

    // Stored customers take the designer-aware vender id.
    context->designerVenderId = "designer";
    received = Received();
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    const auto designed = received.lists["customer"].at(0);
    ASSERT_FALSE(designed.empty());
    EXPECT_EQ(designed[0].sessionId, "4_designer_Carl");
    EXPECT_EQ(designed[0].venderId, "designer");

    // An empty vender id drops every stored customer.
    context->designerVenderId.clear();
    received = Received();
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(idsOf(received.lists["customer"].at(0)), (std::vector<std::string>{"4_v1_amy", "4_v1_zed"}));
}

// A source its module has not joined yet stands for no matches: the customer search
// answers with what the other one found.
TEST_F(SearchLogicTest, CustomerSearchAnswersWithTheSourcesThatAreThere)
{
    sessions->entries = {entry("amy", "4_v1_amy")};
    customers->entries = {entry("bob")};
    context->designerVenderId = "v1";
    logic->setSource(SearchSource::Customers, nullptr);
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(received.lists["customer"].size(), 1u);
    ASSERT_EQ(received.lists["customer"].at(0).size(), 1u);
    EXPECT_EQ(received.lists["customer"].at(0).at(0).pin, "amy");

    logic->setSource(SearchSource::Customers, customers);
    logic->setSource(SearchSource::CustomerSessions, nullptr);
    received = Received();
    logic->search(3, "k");
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(received.lists["customer"].size(), 1u);
    ASSERT_EQ(received.lists["customer"].at(0).size(), 1u);
    EXPECT_EQ(received.lists["customer"].at(0).at(0).pin, "bob");
}

TEST_F(SearchLogicTest, CustomerMergeHonoursTheLimit)
{
    sessions->entries = {entry("s", "4_v1_s")};
    for (const char* pin : {"a", "b", "c", "d", "e", "f"})
        customers->entries.push_back(entry(pin));
    logic->search(1, "k");
    ASSERT_TRUE(settle(5));
    const auto& list = received.lists["customer"].at(0);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].pin, "a");
    EXPECT_EQ(list[4].pin, "e");
}

TEST_F(SearchLogicTest, MessagesOfBothChatKindsNewestFirst)
{
    customerChats->entries = {entry("c1", "", 300), entry("c2", "", 100)};
    groupChats->entries = {entry("g1", "", 200), entry("g2", "", 0xF000000000000000ull)};
    logic->search(2, "k");
    ASSERT_TRUE(settle(1));
    const auto& list = received.lists["message"].at(0);
    std::vector<std::string> pins;
    for (const auto& e : list)
        pins.push_back(e.pin.toStdString());
    EXPECT_EQ(pins, (std::vector<std::string>{"g2", "c1", "g1", "c2"}));

    // Without an answer of the group chats there is no message list at all.
    logic->setSource(SearchSource::GroupChats, nullptr);
    received = Received();
    logic->search(2, "k");
    testsupport::pumpFor(300);
    EXPECT_EQ(received.calls, 0);
    EXPECT_EQ(received.lists.count("message"), 0u);
}

TEST_F(SearchLogicTest, ObserverIsTheOneCurrentAtDelivery)
{
    groups->hold = true;
    groups->entries = {entry("g")};
    logic->search(4, "k");
    ASSERT_TRUE(groups->asked.waitFor(1));
    Received later;
    logic->addSearchObserver(newObserver(later));
    groups->release();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return later.calls == 1; }, 15000));
    EXPECT_EQ(later.lists["group"].size(), 1u);
    EXPECT_EQ(received.lists.count("group"), 0u);
}

TEST_F(SearchLogicTest, EmptyMemberGetsNothingOthersStillDo)
{
    Received partial;
    logic->addSearchObserver(newObserver(partial, false));
    customers->entries = {entry("a")};
    logic->search(1, "k");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return partial.calls >= 4; }, 15000));
    testsupport::pumpFor(100);
    EXPECT_EQ(partial.calls, 4);
    EXPECT_EQ(partial.lists.count("customer"), 0u);
}

TEST_F(SearchLogicTest, ObserverRegistration)
{
    auto tracked = [](std::weak_ptr<int>& alive) {
        auto token = std::make_shared<int>(0);
        alive = token;
        auto* o = new QSearchObserver;
        o->orderResult = [token](const QVector<QSearchInfo*>& l) { qDeleteAll(l); };
        return o;
    };
    std::weak_ptr<int> first, second;
    QSearchObserver* a = tracked(first);
    const int idA = logic->addSearchObserver(a);
    EXPECT_EQ(logic->addSearchObserver(a), idA);
    EXPECT_FALSE(first.expired());
    QSearchObserver* b = tracked(second);
    const int idB = logic->addSearchObserver(b);
    EXPECT_NE(idB, idA);
    EXPECT_TRUE(first.expired());
    // The replaced owner removes its registration late: the current observer stays.
    logic->removeSearchObserver(idA);
    EXPECT_FALSE(second.expired());
    logic->removeSearchObserver(0);
    EXPECT_FALSE(second.expired());
    EXPECT_EQ(logic->addSearchObserver(nullptr), 0);
    EXPECT_TRUE(second.expired());
    std::weak_ptr<int> third;
    const int idC = logic->addSearchObserver(tracked(third));
    logic->removeSearchObserver(idB);
    EXPECT_FALSE(third.expired());
    logic->removeSearchObserver(idC);
    EXPECT_TRUE(third.expired());
    logic->removeSearchObserver(idC);
}

// A slow answer to an older keyword or kind never replaces the newer list; lists the
// newer search did not ask for still arrive.
TEST_F(SearchLogicTest, StaleAnswersAreDropped)
{
    customers->hold = true;
    customers->entries = {entry("old")};
    logic->search(3, "a");
    ASSERT_TRUE(customers->asked.waitFor(1));
    customers->hold = false;
    customers->entries = {entry("new")};
    logic->search(3, "ab");
    ASSERT_TRUE(settle(1));
    customers->entries = {entry("old")};
    customers->release();
    testsupport::pumpFor(300);
    ASSERT_EQ(received.lists["customer"].size(), 1u);
    EXPECT_EQ(received.lists["customer"][0].at(0).pin, "new");

    // The preview's group list is not asked for by a search of customers; its customer
    // list is.
    received = Received();
    customers->hold = true;
    groups->hold = true;
    groups->entries = {entry("g")};
    const std::size_t asked = customers->asked.size();
    logic->search(1, "a");
    ASSERT_TRUE(groups->asked.waitFor(1));
    logic->search(3, "a");
    ASSERT_TRUE(customers->asked.waitFor(asked + 2));
    customers->release();
    groups->release();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return received.lists.count("group") == 1 && received.lists["customer"].size() == 1; }, 15000));
    testsupport::pumpFor(200);
    EXPECT_EQ(received.lists["customer"].size(), 1u);
}

TEST_F(SearchLogicTest, PreciseSearchWithoutClientAnswersBeforeReturning)
{
    logic->preciseSearch("k");
    EXPECT_EQ(received.calls, 1);
    ASSERT_EQ(received.lists["precise"].size(), 1u);
    EXPECT_TRUE(received.lists["precise"][0].empty());
    EXPECT_EQ(context->dispatched.load(), 0);
}

TEST_F(SearchLogicTest, NothingIsDeliveredOnceTheLogicIsGone)
{
    customers->hold = true;
    logic->search(3, "k");
    ASSERT_TRUE(customers->asked.waitFor(1));
    logic.reset();
    customers->release();
    testsupport::pumpFor(200);
    EXPECT_EQ(sessions->asked.size(), 0u);
}

TEST(SearchConverters, Rules)
{
    struct Session
    {
        int sessionType = 4;
        std::string sessionID = "sid", appID = "eim.customer", pin = "abcdef", venderID = "v";
    } session;
    QSearchInfo e;
    ASSERT_FALSE(search::entryOfSession(session, "k", e)); // enterprise-IM customers are never listed
    session.appID = "im.customer";
    ASSERT_TRUE(search::entryOfSession(session, "k", e));
    EXPECT_EQ(e.appPin, "abcdef:im.customer");
    EXPECT_EQ(e.keyword, "k");
    EXPECT_EQ(e.sessionId, "sid");
    session.pin.clear();
    EXPECT_FALSE(search::entryOfSession(session, "k", e));

    struct User
    {
        std::string appPin = "abcdef:im.customer", app = "im.customer", pin = "abcdef", talloId, talloAccount,
                    nickname = "Nick", namecard, avatar = "/no/such/file.png";
        int maskFlag = 1;
    } user;
    QSearchInfo u;
    ASSERT_TRUE(search::entryOfCustomer(user, "k", u));
    EXPECT_EQ(u.sessionType, 4);
    EXPECT_EQ(u.showName, "a***f"); // masked like every customer list, not the bare pin
    EXPECT_TRUE(u.avatar.isEmpty());
    user.maskFlag = 0;
    QSearchInfo plain;
    ASSERT_TRUE(search::entryOfCustomer(user, "k", plain));
    EXPECT_EQ(plain.showName, "abcdef");
    user.namecard = "Card";
    QSearchInfo carded;
    ASSERT_TRUE(search::entryOfCustomer(user, "k", carded));
    EXPECT_EQ(carded.showName, "Card");
    user.app = "eim.customer";
    EXPECT_FALSE(search::entryOfCustomer(user, "k", carded));

    struct Org
    {
        std::string orgPin = "Mate", orgName;
    } org;
    QSearchInfo m;
    search::entryOfColleague(org, "k", m);
    EXPECT_EQ(m.appPin, "mate:vi.ridiru");
    EXPECT_EQ(m.showName, "Mate");

    struct Group
    {
        int groupType = 3;
        std::string pin = "g1", nickname, avatar = "a.png";
        int flag = 3;
    } group;
    QSearchInfo g;
    search::entryOfGroup(group, "k", g);
    EXPECT_EQ(g.sessionType, 2);
    EXPECT_EQ(g.ownerType, 3);
    EXPECT_EQ(g.showName, "g1");
    EXPECT_EQ(g.groupFlag, 3);

    struct LocalSession
    {
        int sessionType = 0, ownerType = 0;
        std::string ownerAppID, ownerPin, venderID, sessionID;
    } unknown;
    struct Message
    {
        int contentType = 1, direction = 1, status = 2, extraVal1 = 0;
        std::string content = "hi", nativeID, extraStr4, msgID = "m1";
        u64 timestamp = 42;
    } message;
    QSearchInfo c;
    search::entryOfMessage(unknown, message, "k", c);
    EXPECT_EQ(c.sessionType, 0);
    EXPECT_TRUE(c.sessionId.isEmpty());
    EXPECT_TRUE(c.showName.isEmpty());
    EXPECT_EQ(c.msgID, "m1");
    EXPECT_EQ(c.timestamp, 42u);
    LocalSession groupChat;
    groupChat.sessionType = 2;
    search::entryOfMessage(groupChat, message, "k", c);
    EXPECT_EQ(c.msgSummary, R"({"atMe":0,"direction":1,"state":2,"texts":[{"content":"hi","type":1}],"type":1})");
}

// The keyword history over a real per-user store.
class SearchHistoryTest : public SearchLogicTest
{
protected:
    void SetUp() override
    {
        SearchLogicTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(context->storage->openDatabaseWithPath(folder.path().toStdString(), "waiter"));
    }

    QVector<QString> keys()
    {
        bool done = false;
        QVector<QString> out;
        logic->allSearchKey([&](const QVector<QString>& k) {
            out = k;
            done = true;
        });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return done; }, 15000));
        return out;
    }
    std::vector<SearchKey> rows()
    {
        std::vector<SearchKey> out;
        context->queue->sync([&] { context->storage->querySearchKeys(out); });
        return out;
    }

    QTemporaryDir folder;
};

TEST_F(SearchHistoryTest, AddingAgainRenewsOneRow)
{
    logic->addSearchKey("first");
    logic->addSearchKey("");
    QThread::msleep(20);
    logic->addSearchKey("second");
    QThread::msleep(20);
    logic->addSearchKey("first");
    EXPECT_EQ(keys(), (QVector<QString>{"first", "second"}));
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(SearchHistoryTest, ReadingKeepsTheHundredNewestAndTrimsOlderRows)
{
    context->queue->sync([&] {
        for (int i = 1; i <= 105; ++i)
            context->storage->insertSearchKey(SearchKey{"key" + std::to_string(i), static_cast<u64>(1000 + i)});
        // Same time as the 101st newest (key5): kept.
        context->storage->insertSearchKey(SearchKey{"twin", 1005});
    });
    const QVector<QString> listed = keys();
    ASSERT_EQ(listed.size(), 100);
    EXPECT_EQ(listed.front(), "key105");
    EXPECT_EQ(listed.back(), "key6");
    std::vector<std::string> left;
    for (const auto& r : rows())
        left.push_back(r.searchText);
    EXPECT_EQ(left.size(), 102u); // 100 listed, the 101st newest and its twin
    EXPECT_EQ(std::count(left.begin(), left.end(), "key4"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), "twin"), 1);
}

TEST_F(SearchHistoryTest, ClearAndClosedStore)
{
    logic->addSearchKey("a");
    logic->clearSearchKey();
    EXPECT_TRUE(keys().isEmpty());
    logic->allSearchKey(nullptr);

    context->queue->sync([&] { context->storage->closeDatabase(); });
    logic->addSearchKey("b");
    EXPECT_TRUE(keys().isEmpty()); // before login: still answered
}
