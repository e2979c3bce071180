// The waiter service's customers, lists, vendor names, transfer groups and business
// tags, over the module's own components and the stand-in, agent "waiter" logged in.
#include "ServiceFixture.h"
#include "NetworkTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SessionServicePrivate.h"
#include "vorq_core/inner/WaiterServicePrivate.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/WaiterModulePrivate.h"
#include "vorq_waiter/inner/WaiterSerializer.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>

using namespace waitertest;

using waitertest::json;

namespace {

// The base of the suites here: QuickRepliesTest and ReceptionTest are other names for this class
// and SettingsTest derives from it. The tests call facade as a page would, look into service for
// the private state, and use module to seed storage on the waiter queue. An empty onWaiterQueue
// serves them as a barrier: what was queued before it has run when it returns.
class CustomersTest : public LoggedInServiceTest
{
protected:
    // The vendor in the white list (the stand-in's answer).
    void whiteListed()
    {
        // Shared with the callback instead of captured by reference, so that an answer arriving
        // after a failed wait still writes to live memory.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        facade.fetchBizTagWhiteList("10001", [answered](int, const std::string&, bool) { *answered = true; });
        // An ASSERT in a helper leaves only the helper: after a failure here the calling test goes
        // on and fails at its own checks.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return answered->load(); }));
        ASSERT_TRUE(facade.isVenderInBizTagWhiteList());
    }

    void scriptWaiter(const Json::Value& answers) { scriptWaiterGateway(*server, answers); }

    // A customer observer of tags only, its deliveries as "<venderId> <sid> <tagId>,...".
    QCustomerObserver* tagObserver(const std::string& sid, const std::shared_ptr<Inbox<std::string>>& into)
    {
        // Handed over as a raw pointer, since addCustomerObserver takes charge of an observer it
        // registers. For tags the key is the vendor's id and tagKey the session's.
        auto* observer = new QCustomerObserver;
        observer->key = QStringLiteral("10001");
        observer->tagKey = QString::fromStdString(sid);
        observer->onTagsChanged = [into](const QString& venderId, const QString& session,
                                         const QVector<QCustomerBizTag>& tags) {
            // An empty tag list still gives a line, which ends in the blank after the session, as
            // in "10001 s2 ". This lets a test tell "told that there are none" from "not told".
            std::string text = (venderId + " " + session).toStdString() + " ";
            for (const QCustomerBizTag& tag : tags)
                text += tag.tagId.toStdString() + ",";
            into->add(text);
        };
        return observer;
    }
};

} // namespace

TEST_F(CustomersTest, TheCacheKeepsTheFortyNineLatestCustomersUnderTheirLowerCaseKey)
{
    auto* first = new QCustomerObserver;
    // The first add finds nothing cached and returns null, but it leaves a record behind, which
    // the second add returns although app and pin are spelled otherwise.
    EXPECT_FALSE(facade.addCustomerObserver(QStringLiteral("Im.Customer"), QStringLiteral("Alice"), first, true));
    std::shared_ptr<QCustomerInfo> again =
        facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("ALICE"), first, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->key, QStringLiteral("alice:im.customer"));
    // With the last argument false no record comes back, even though one is cached under this key.
    EXPECT_FALSE(facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("alice"), first, false));
    {
        // customerMutex guards the map of observers. The block ends the lock before the next call
        // to the facade, so the test doesn't enter the service with the service's own mutex held.
        std::lock_guard<std::mutex> lock(service->customerMutex);
        ASSERT_EQ(service->customerObservers.count("alice:im.customer"), 1u);
        // Three adds of one pointer under three spellings count once: the key is brought to lower
        // case and a repeated observer is not added again.
        EXPECT_EQ(service->customerObservers["alice:im.customer"].size(), 1u);
    }

    // With alice these make 51 customers for 49 places, so the two oldest, alice and buyer0, drop
    // out and buyer1 to buyer49 stay. The checks below look at both ends of that range.
    for (int i = 0; i < 50; ++i)
        facade.addCustomerObserver(QStringLiteral("im.customer"), QString("buyer%1").arg(i), new QCustomerObserver,
                                   true);
    EXPECT_EQ(service->customerCache.size(), 49u);
    EXPECT_FALSE(facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("buyer0"),
                                            new QCustomerObserver, true));
    EXPECT_TRUE(facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("buyer49"),
                                           new QCustomerObserver, true));

    // Without an app id or a pin nothing is registered: the observer stays the caller's.
    for (const auto& [app, pin] : {std::make_pair("", "bob"), std::make_pair("im.customer", "")}) {
        // Lives on the stack on purpose: a service that took charge of it would end up deleting
        // memory that was not allocated with new.
        QCustomerObserver kept;
        EXPECT_FALSE(facade.addCustomerObserver(QString::fromUtf8(app), QString::fromUtf8(pin), &kept, true));
    }
    {
        std::lock_guard<std::mutex> lock(service->customerMutex);
        // The keys a careless join would have produced: one with nothing in it, and one with a pin
        // but no app.
        EXPECT_EQ(service->customerObservers.count(""), 0u);
        EXPECT_EQ(service->customerObservers.count("bob:"), 0u);
    }
    // One removal takes the observer from under every key.
    facade.removeCustomerObserver(QString(), QString(), first);
    std::lock_guard<std::mutex> lock(service->customerMutex);
    EXPECT_EQ(service->customerObservers.count("alice:im.customer"), 0u);
}

TEST_F(CustomersTest, ACustomerRecordReachesTheObserverAndTheCachedRecordOnTheMainThread)
{
    // The row is in storage before anyone subscribes, so the first report must come from there and
    // not from a change.
    onWaiterQueue([&] {
        module->run([](waiter::WaiterModulePrivate& p) {
            waiter::CustomerModel row;
            // The stored key is the pin, a colon and the app id, the same form the observers are
            // filed under.
            row.appPin = "carol:im.customer";
            row.appID = "im.customer";
            row.pin = "carol";
            row.starredFlag = 4;
            row.timestamp = TimeCorrector::currentTimestamp();
            p.storage->saveCustomers({row}, {});
        });
    });
    auto told = std::make_shared<Inbox<std::string>>();
    auto* observer = new QCustomerObserver;
    // The text gets a suffix when the callback runs on another thread, so comparing the whole text
    // checks the thread as well. The tests below use the same trick.
    observer->onCustomerChanged = [told](const QCustomerInfo& info) {
        told->add(info.key.toStdString() + " " + std::to_string(info.starredFlag) +
                  (MainQueue::isMainThread() ? "" : " off-main"));
    };
    // Null at first, as nothing is cached yet; the stored row then arrives through the observer.
    // The second add, after that report, returns the record already filled.
    EXPECT_FALSE(facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("carol"), observer, true));
    ASSERT_TRUE(told->waitFor(1));
    EXPECT_EQ(told->at(0), "carol:im.customer 4");
    std::shared_ptr<QCustomerInfo> cached =
        facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("carol"), observer, true);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->starredFlag, 4);

    // A change of the row reaches the same record the caller holds.
    waiter::CustomerModel changed;
    // appPin is left unset: the record is found by pin and app id, as the report
    // "carol:im.customer 8" shows.
    changed.appID = "im.customer";
    changed.pin = "carol";
    changed.starredFlag = 8;
    // Called on the waiter queue while the observer must still hear it on the main thread, so the
    // service has to hop between the two.
    onWaiterQueue([&] { service->customerChanged(changed); });
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_EQ(told->at(1), "carol:im.customer 8");
    // The change is written into the object that the shared pointer refers to. A holder therefore
    // sees 8 without asking again, and must expect the record to change under it.
    EXPECT_EQ(cached->starredFlag, 8);
}

TEST_F(CustomersTest, ALanguageIsFreshForAMinuteAndOnlyEnUsCountsAsEnglish)
{
    const u64 start = TimeCorrector::currentTimestamp();
    // Language and app id are compared exactly, with case: EN_US and en_US2 don't count, and a
    // query for IM.customer misses the entry kept under im.customer. The customer cache differs
    // here, since it brings its keys to lower case.
    const struct
    {
        const char* lang;
        const char* app;
        bool english;
    } languages[] = {{"en_US", "im.customer", true},
                     {"EN_US", "im.customer", false},
                     {"en_US2", "im.customer", false},
                     {"en_US", "IM.customer", false}};
    for (const auto& c : languages) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.app);
        // Stored again for each row, so a row is judged by its own language and not by the entry
        // of the row before.
        service->updateCustomerLang({"im.customer", "dora", c.lang, start});
        EXPECT_EQ(facade.customerUseEnApp(QString::fromUtf8(c.app), QStringLiteral("dora")), c.english);
    }
    EXPECT_FALSE(facade.customerUseEnApp(QStringLiteral("im.customer"), QStringLiteral("nobody")));

    // The clock runs on after the calibration: "still fresh" keeps a second's margin, as a
    // busy machine takes milliseconds before the query reads the time.
    const struct
    {
        // Milliseconds since the entry was stored. At 59000 nothing is asked, at 60000 the entry
        // counts as old and one request goes out.
        u64 after;
        int asked;
    } steps[] = {{59000, 0}, {60000, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        // Stored again with the same start time, so both steps measure the age from one point and
        // the first can't influence the second.
        service->updateCustomerLang({"im.customer", "dora", "en_US", start});
        // Sets the corrected clock instead of waiting, so a minute passes at once.
        TimeCorrector::calibrateTimestamp(start + step.after);
        service->queryCustomerLang("im.customer", "dora");
        EXPECT_TRUE(settleCalls("getLangInfo4B", step.asked));
    }
    // The answer ("en") is stored as the customer's language.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->customerLanguages.front().lang == "en"; }));
    // The stored answer is "en", which is not the exact text en_US, so the customer no longer
    // counts as using the English app.
    EXPECT_FALSE(facade.customerUseEnApp(QStringLiteral("im.customer"), QStringLiteral("dora")));

    // Sixty customers for 49 places: the list is cut as it grows, with the newest entry at the
    // front.
    for (int i = 0; i < 60; ++i)
        service->updateCustomerLang({"im.customer", "c" + std::to_string(i), "en_US", start});
    EXPECT_EQ(service->customerLanguages.size(), 49u);
}

TEST_F(CustomersTest, TagsOfSessionsWithinFiftyMillisecondsGoOutInOneRequestAndWaitingOnesAfterIt)
{
    // The stand-in's day tags s3 with tag 1; it lists only the customers tagged.
    postToStandIn(*server, "/waiter/tags", json(R"({"customers": {"s3": 1}})"));
    // The white list comes first, and the wait after it lets the vendor's own tag list finish
    // loading before the requests for customer tags are counted.
    whiteListed();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->bizTagListLoaded; }));
    auto told = std::make_shared<Inbox<std::string>>();
    facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("e1"), tagObserver("s1", told), false);
    facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("e2"), tagObserver("s2", told), false);
    // Two subscriptions, one timer: the second session joins the batch that is already waiting.
    // The clock is run by the test, so the fifty milliseconds pass when fire is called and not
    // earlier.
    EXPECT_EQ(clock->waiting(), std::vector<u64>{50});
    Json::Value held(Json::objectValue);
    // "hold" keeps the answer back under the name "tags" until the test releases it, which gives
    // time to subscribe while the request is out.
    held["listCustomerTags"]["hold"] = "tags";
    held["listCustomerTags"]["json"] =
        json(R"({"code":"0","subCode":"0","body":[{"sid":"s1","tagId":"7","tagName":"tag 7","tagLevel":"7"}]})");
    scriptWaiter(held);
    // Fires the batch: one request goes out that carries s1 and s2 together.
    ASSERT_TRUE(clock->fire(50));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("listCustomerTags") == 1; }));
    EXPECT_EQ(gatewayBodies("listCustomerTags").at(0)["sids"], json(R"(["s1","s2"])"));

    // Asked while the request is out: no timer, it goes with the answer.
    facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("e3"), tagObserver("s3", told), false);
    EXPECT_TRUE(clock->waiting().empty());
    scriptWaiter(Json::Value(Json::objectValue));
    server->release("tags");
    EXPECT_TRUE(settleCalls("listCustomerTags", 2));
    EXPECT_EQ(gatewayBodies("listCustomerTags").at(1)["sids"][0].asString(), "s3");
    ASSERT_TRUE(told->waitFor(3)) << testing::PrintToString(told->all());
    // Sorted, because the order in which sessions are told is not part of what this test promises.
    std::vector<std::string> all = told->all();
    std::sort(all.begin(), all.end());
    // s2 got no tag from the server: it is kept as an empty list.
    EXPECT_EQ(all, (std::vector<std::string>{"10001 s1 7,", "10001 s2 ", "10001 s3 1,"}));

    // The sessions asked are cached: a new subscriber gets them without a request.
    facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("e2"), tagObserver("s2", told), false);
    // Two observers now watch s2, so the wait is for two deliveries more, from 3 to 5. The count
    // of requests staying at 2 shows that they came from the cache.
    ASSERT_TRUE(told->waitFor(5));
    EXPECT_TRUE(settleCalls("listCustomerTags", 2));
}

TEST_F(CustomersTest, AMarkMadeHereSurvivesALaterListAnswerAndItsSubscribersGetIt)
{
    whiteListed();
    // The mark below sends only the tag's id; its name and level come from this list, so the list
    // must be loaded first.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->bizTagListLoaded; }));
    auto order = std::make_shared<Inbox<std::string>>();
    facade.addMark("10001", "s9", "fay", "2", "", [order](int code, const std::string&) {
        order->add("marked " + std::to_string(code));
    });
    ASSERT_TRUE(order->waitFor(1));
    EXPECT_EQ(order->at(0), "marked 1");

    // The list answer for s9 carries tag 1; the mark (tag 2, "售后跟进", named from the loaded list) stays.
    auto told = std::make_shared<Inbox<std::string>>();
    // Plays an answer from the server that is at odds with the mark made a moment ago. The local
    // mark wins, or the customer's tag would jump back until the next answer.
    module->saveListedCustomerTags("10001", {"s9"}, {{"s9", "1", "tag 1", "1"}});
    facade.addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("fay"), tagObserver("s9", told), false);
    ASSERT_TRUE(told->waitFor(1));
    // Leaves time for a second delivery, which might carry the wrong tag; the loop below then
    // looks at whatever has come.
    settle();
    for (const std::string& delivery : told->all())
        EXPECT_EQ(delivery, "10001 s9 2,");
    std::vector<waiter::CustomerBizTagItem> cached;
    ASSERT_TRUE(module->cachedCustomerTags("10001", "s9", cached));
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].tagName, "售后跟进");
    EXPECT_EQ(cached[0].tagLevel, "2");

    // Cancelling calls back before the observers hear the empty list.
    facade.cancelTagCustomer("10001", "s9", [order, told](int code, const std::string&) {
        // Notes how many deliveries the observer had when the callback ran. Equal to the count
        // taken before pumping, it proves that the callback came first.
        order->add("cancelled " + std::to_string(code) + " after " + std::to_string(told->size()));
    });
    // Read after the call, but before the main queue is pumped again, so nothing the cancellation
    // causes can be counted in it.
    const std::size_t before = told->size();
    ASSERT_TRUE(order->waitFor(2));
    EXPECT_EQ(order->at(1), "cancelled 1 after " + std::to_string(before));
    ASSERT_TRUE(told->waitFor(before + 1));
    // The next delivery after the callback has no tag behind the session, so the cancelled mark is
    // gone for the observer as well.
    EXPECT_EQ(told->at(before), "10001 s9 ");
}

TEST_F(CustomersTest, TheTagListLoadsOnceAndAgainAfterTheWhiteListSaidNo)
{
    // The caller's white-list observer does not replace the service's own handler.
    auto heard = std::make_shared<Inbox<bool>>();
    // Registered before the white list is asked. That the tag list still loads below shows that
    // the service's own reaction to the answer is kept beside this callback.
    facade.addBizTagWhiteListObserver([heard](bool inList) { heard->add(inList); });
    auto lists = std::make_shared<Inbox<int>>();
    facade.addBizTagListObserver([lists](const QVector<QBizTagInfo>& tags) { lists->add(tags.size()); });
    whiteListed();
    ASSERT_TRUE(heard->waitFor(1));
    EXPECT_TRUE(heard->at(0));
    ASSERT_TRUE(lists->waitFor(1));
    EXPECT_EQ(lists->at(0), 2);
    EXPECT_TRUE(service->bizTagListLoaded);

    // The list is loaded, so both calls send nothing and the total stays at the single request of
    // the start.
    facade.refreshBizTagList();
    facade.refreshBizTagList();
    EXPECT_TRUE(settleCalls("listTagsForMark", 1));

    // Told no: the next refresh loads again, once for two calls.
    service->bizTagWhiteListChanged(false);
    EXPECT_FALSE(service->bizTagListLoaded);
    // The first call starts the load and the second finds it under way. settleCalls counts from
    // the start of the test, hence 2 and not 1.
    facade.refreshBizTagList();
    facade.refreshBizTagList();
    EXPECT_TRUE(settleCalls("listTagsForMark", 2));
}

// A page ended after its successor registered: its removal leaves the successor's feed,
// and only the holder's own token ends it.
TEST_F(CustomersTest, TheTagListFeedStaysWithTheNewestRegistration)
{
    auto older = std::make_shared<Inbox<int>>();
    auto newer = std::make_shared<Inbox<int>>();
    // Adding an observer returns a token. Registering the next one replaces this observer, so its
    // token no longer stands for anything.
    const u64 first =
        facade.addBizTagListObserver([older](const QVector<QBizTagInfo>& tags) { older->add(tags.size()); });
    const u64 second =
        facade.addBizTagListObserver([newer](const QVector<QBizTagInfo>& tags) { newer->add(tags.size()); });
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    // Zero means "not registered": a null callback gets it, and removing it below does nothing.
    EXPECT_EQ(facade.addBizTagListObserver(nullptr), 0u);
    // The late removal: the token is compared with the current registration, and as second has
    // taken the place since, the feed goes on.
    facade.removeBizTagListObserver(first);
    facade.removeBizTagListObserver(0);
    whiteListed();
    ASSERT_TRUE(newer->waitFor(1));
    EXPECT_EQ(newer->at(0), 2);
    EXPECT_EQ(older->size(), 0u);

    facade.removeBizTagListObserver(second);
    // Makes the service forget its list, so that the refresh really loads again. Without it
    // nothing would be sent and the check for silence below would prove nothing.
    service->bizTagWhiteListChanged(false);
    facade.refreshBizTagList();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return service->bizTagListLoaded; }));
    // Time for a delivery that should not come; bizTagListLoaded alone doesn't show whether an
    // observer was told afterwards.
    testsupport::pumpFor(50);
    EXPECT_EQ(newer->size(), 1u) << "removed by its own token";
}

// The user (and with it the vendor) changes while the tag list is asked: the late list
// names no tag afterwards, is not told, and does not count as the loaded list.
TEST_F(CustomersTest, TheTagListOfAReplacedVendorIsDropped)
{
    // The module starts with a known vendor, so that the later move to 20002 is a change and not a
    // first value.
    module->run([](waiter::WaiterModulePrivate& p) { p.venderId = "10001"; });
    auto lists = std::make_shared<Inbox<int>>();
    facade.addBizTagListObserver([lists](const QVector<QBizTagInfo>& tags) { lists->add(tags.size()); });
    Json::Value held(Json::objectValue);
    // The answer is held back so that the user can change between request and answer, an order
    // that real timing would hit only by chance.
    held["listTagsForMark"]["hold"] = "list";
    held["listTagsForMark"]["json"] = json(R"({"code":"0","subCode":"0","body":[{"tagId":"1","tagName":"tag 1",)"
                                           R"("tagLevel":"1"},{"tagId":"2","tagName":"tag 2","tagLevel":"2"}]})");
    scriptWaiter(held);
    whiteListed();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->gatewayCalls("listTagsForMark") == 1; }));

    const std::string other = root.path("other-user");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
    // The user changes in the module and the vendor in the context; the barrier and settle after
    // them let both take effect before the old answer is released.
    module->didChangeUser("vi.ridiru", "other", 0, other, nullptr);
    context->setVenderId("20002");
    onWaiterQueue([] {});
    settle();
    server->release("list");
    // Waits until the late answer has been dealt with, as seen by the fetching flag going down.
    // Without this the checks below could pass merely because the answer had not arrived yet.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        onWaiterQueue([] {});
        return !service->bizTagListFetching;
    }));
    settle();
    EXPECT_FALSE(service->bizTagListLoaded);
    EXPECT_EQ(lists->size(), 0u);

    // A mark made now finds no name for the tag.
    scriptWaiter(Json::Value(Json::objectValue));
    auto marked = std::make_shared<Inbox<int>>();
    // Tag 1 was named "tag 1" in the dropped list. An empty name in the cached mark therefore
    // proves that the old vendor's list was not kept.
    facade.addMark("20002", "s9", "fay", "1", "", [marked](int code, const std::string&) { marked->add(code); });
    ASSERT_TRUE(marked->waitFor(1));
    ASSERT_EQ(marked->at(0), 1);
    std::vector<waiter::CustomerBizTagItem> cached;
    ASSERT_TRUE(module->cachedCustomerTags("20002", "s9", cached));
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].tagName, "");
}

TEST_F(CustomersTest, ListObserversGetTheirTypeAndTheTodoSessionsAndAReplacedOneIsDeleted)
{
    // Three customers that fall into different lists: b1 is blocked, s1 and s2 are starred, and
    // each has its own order state. The cases below expect b1 under type 1, s1 and s2 under type
    // 2, and one pin for each of the types 10, 11 and 12.
    const struct
    {
        const char* pin;
        u64 blacklist;
        int starred;
        int order;
    } rows[] = {{"b1", 5, 0, 1}, {"s1", 0, 4, 3}, {"s2", 0, 1, 2}};
    onWaiterQueue([&] {
        module->run([&](waiter::WaiterModulePrivate& p) {
            std::vector<waiter::CustomerModel> added;
            for (const auto& r : rows) {
                waiter::CustomerModel row;
                row.appID = "im.customer";
                row.pin = r.pin;
                row.appPin = std::string(r.pin) + ":im.customer";
                row.blacklist = r.blacklist;
                row.starredFlag = r.starred;
                // The flag doubles as the time, so s1 has the later star, 4 against 1, and stands
                // first in the starred list.
                row.starredTime = r.starred;
                row.orderStatus = r.order;
                row.timestamp = TimeCorrector::currentTimestamp();
                added.push_back(row);
            }
            p.storage->saveCustomers(added, {});
        });
    });
    // The order lists the server answers are whole: they hold the stored states.
    Json::Value orders(Json::objectValue);
    // The scripted lists agree with the seeded states: b1 has 1, s1 has 3 and s2 has 2. Answers
    // that disagreed could move customers while the lists are being compared.
    orders["orderStatusCount"]["status"] = 200;
    orders["orderStatusCount"]["json"] = json(R"({"code":200,"data":{"notYetOrderStatusList":["b1"],
        "alreadyPaymenteStatusList":["s1"],"waitPaymentStatusList":["s2"]}})");
    scriptWaiter(orders);
    auto lists = std::make_shared<Inbox<std::string>>();
    // Builds an observer for one type. The type is captured by value, because the callback goes on
    // running after this lambda has returned.
    const auto observe = [&](int type) {
        auto* observer = new QCustomerListObserver;
        observer->onCustomerListChanged = [lists, type](const QVector<QCustomerInfo*>& customers) {
            std::string text = std::to_string(type) + ":";
            // The receiver owns the records it is handed, so each is deleted once its pin has been
            // read.
            for (QCustomerInfo* customer : customers) {
                text += " " + customer->pin.toStdString();
                delete customer;
            }
            lists->add(text);
        };
        facade.addCustomerListObserver(type, observer);
    };
    const struct
    {
        int type;
        const char* list;
    } cases[] = {{1, "1: b1"}, {2, "2: s1 s2"}, {10, "10: b1"}, {11, "11: s1"}, {12, "12: s2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        lists->clear();
        observe(c.type);
        // Looks for the expected text among the deliveries instead of taking the first, since a
        // list may be told more than once while the data comes in.
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            const auto all = lists->all();
            return std::find(all.begin(), all.end(), c.list) != all.end();
        })) << testing::PrintToString(lists->all());
    }
    // The star filter: bit 4 only.
    lists->clear();
    // s1 carries flag 4 and stays, s2 carries flag 1 and is filtered out. The observer hears this
    // without subscribing again.
    facade.filterCustomerStarred(4);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const auto all = lists->all();
        return std::find(all.begin(), all.end(), "2: s1") != all.end();
    }));
}

TEST_F(CustomersTest, ALateRemovalOfAReplacedListObserverLeavesTheSuccessorsFeed)
{
    // Two starred customers with different flags, so that a filter can change the list and force a
    // new delivery.
    onWaiterQueue([&] {
        module->run([&](waiter::WaiterModulePrivate& p) {
            std::vector<waiter::CustomerModel> added;
            for (const auto& [pin, flag] : {std::pair<const char*, int>{"s1", 4}, {"s2", 1}}) {
                waiter::CustomerModel row;
                row.appID = "im.customer";
                row.pin = pin;
                row.appPin = std::string(pin) + ":im.customer";
                row.starredFlag = flag;
                row.starredTime = flag;
                row.timestamp = TimeCorrector::currentTimestamp();
                added.push_back(row);
            }
            p.storage->saveCustomers(added, {});
        });
    });
    // Each page's observer records what it was told into an inbox the callbacks hold.
    const auto observe = [&](const std::shared_ptr<Inbox<std::string>>& lists) {
        auto* observer = new QCustomerListObserver;
        observer->onCustomerListChanged = [lists](const QVector<QCustomerInfo*>& customers) {
            std::string text;
            for (QCustomerInfo* customer : customers) {
                text += customer->pin.toStdString() + " ";
                delete customer;
            }
            lists->add(text);
        };
        // Returns the token, which the removals below need: type 2 alone doesn't say which of the
        // two observers is meant.
        return facade.addCustomerListObserver(2, observer);
    };
    auto before = std::make_shared<Inbox<std::string>>();
    auto after = std::make_shared<Inbox<std::string>>();
    const u64 first = observe(before);
    ASSERT_NE(0u, first);
    // The first observer must have been live before it is replaced, or its later silence would say
    // nothing.
    ASSERT_TRUE(testsupport::pumpUntil([before] { return before->size() > 0; }));
    const u64 second = observe(after);
    ASSERT_NE(first, second);
    ASSERT_TRUE(testsupport::pumpUntil([after] { return after->size() > 0; }));
    facade.removeCustomerListObserver(2, first); // the first page ended late
    // Emptied after the removal, so that anything in it later was told to an observer that should
    // be gone.
    before->clear();

    facade.filterCustomerStarred(4);
    ASSERT_TRUE(testsupport::pumpUntil([after] {
        const auto all = after->all();
        return std::find(all.begin(), all.end(), "s1 ") != all.end();
    })) << testing::PrintToString(after->all());
    EXPECT_EQ(0u, before->size());

    // Its own removal ends it: a list still on its way goes nowhere.
    facade.filterCustomerStarred(1);
    facade.removeCustomerListObserver(2, second);
    after->clear();
    facade.filterCustomerStarred(0);
    // Covers the whole path of a late list: settle, a pass through the waiter queue, then settle
    // again for what that pass sent back to the main thread.
    settle();
    onWaiterQueue([] {});
    settle();
    EXPECT_EQ(0u, after->size()) << testing::PrintToString(after->all());
}

TEST_F(CustomersTest, VendorNamesAreAskedOnceAndTransferGroupsArriveAsAdvisoryGroups)
{
    auto names = std::make_shared<Inbox<std::string>>();
    auto* observer = new VenderNameObserver;
    observer->onVenderNameChanged = [names](const QString& venderId, const QString& name) {
        names->add((venderId + " " + name).toStdString());
    };
    // An empty name means it isn't known yet; the name then comes through the observer.
    EXPECT_TRUE(facade.addVenderNameObserver("10002", observer).isEmpty());
    // Held once however often it is added.
    facade.addVenderNameObserver("10002", observer);
    EXPECT_EQ(service->venderNameObservers["10002"].size(), 1u);
    ASSERT_TRUE(names->waitFor(1));
    const std::string told = names->at(0);
    EXPECT_EQ(told.rfind("10002 ", 0), 0u) << told;
    // With the name known, adding returns it at once. The text told was the id, a blank and the
    // name, so the six characters of "10002 " are cut off before comparing.
    EXPECT_EQ(facade.addVenderNameObserver("10002", new VenderNameObserver).toStdString(), told.substr(6));
    // An observer that was not registered removes nothing: both held ones stay. It is on the
    // stack, so it must not be deleted either.
    VenderNameObserver stranger;
    facade.removeVenderNameObserver("10002", &stranger);
    EXPECT_EQ(service->venderNameObservers["10002"].size(), 2u);
    facade.removeVenderNameObserver("10002", observer);
    EXPECT_EQ(service->venderNameObservers["10002"].size(), 1u);

    Json::Value state(Json::objectValue);
    // Two shops, the first with two groups and the second with none, so the answer has to show
    // that a shop without groups is still listed.
    state["transferGroups"] = json(R"({"code":1,"msg":"ok","mall":[
        {"appId":"vi.ridiru","venderId":"20001","venderName":"North","groupInfo":[
            {"appId":"vi.ridiru","id":5,"name":"After sales","status":1},
            {"appId":"vi.ridiru","id":6,"name":"Presales","status":1}]},
        {"appId":"vi.ridiru","venderId":"20002","venderName":"South","groupInfo":[]}]})");
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(state);
    ASSERT_EQ(200, server->answerAs("/waiter/script", exchange).status);
    auto groups = std::make_shared<Inbox<std::string>>();
    // The shops come as a list and their groups in a map under the shop's vendor id. Both hand
    // over ownership, which is why the callback deletes the shops one by one and the groups list
    // by list.
    facade.overTransferGroup([groups](int code, const QVector<QAdvisoryGroup*>& shops,
                                      const QMap<QString, QVector<QAdvisoryGroup*>>& byShop) {
        std::string text = std::to_string(code) + (MainQueue::isMainThread() ? "" : " off-main");
        for (QAdvisoryGroup* shop : shops) {
            text += " [" + shop->venderID.toStdString() + " " + shop->orgPin.toStdString() + "]";
            for (QAdvisoryGroup* group : byShop.value(shop->venderID))
                text += " " + group->orgPin.toStdString() + "=" + std::to_string(group->groupID);
            delete shop;
        }
        for (const auto& list : byShop)
            qDeleteAll(list);
        groups->add(text);
    });
    ASSERT_TRUE(groups->waitFor(1));
    // Shops carry no ids; groups their decimal id.
    EXPECT_EQ(groups->at(0), "1 [20001 ] 5=5 6=6 [20002 ]");
    // The search looks for part of a group's name: "sales" finds both After sales and Presales. A
    // shop's name, North, finds nothing, and an empty keyword gives an empty result rather than
    // the full list.
    for (const auto& [keyword, count] : {std::make_pair("", 0), std::make_pair("North", 0),
                                         std::make_pair("sales", 2)}) {
        facade.searchTransferGroup(QString::fromUtf8(keyword), [groups](const QVector<QAdvisoryGroup*>& found) {
            groups->add("found " + std::to_string(found.size()));
            qDeleteAll(found);
        });
        // The size is read before the wait pumps the main queue, so it doesn't count this search's
        // answer yet and one more is the one to wait for.
        ASSERT_TRUE(groups->waitFor(groups->size() + 1));
        EXPECT_EQ(groups->all().back(), "found " + std::to_string(count)) << keyword;
    }
}

TEST_F(CustomersTest, StarsStepThroughTheKindsOnlyForTheSameCustomerWithinTenSeconds)
{
    auto flags = std::make_shared<Inbox<std::string>>();
    // Switches one customer's star and waits for the answer, so that the next switch starts from a
    // settled flag.
    const auto switchStar = [&](const char* pin) {
        const std::size_t before = flags->size();
        facade.switchCustomerStarredFlag(QStringLiteral("im.customer"), QString::fromUtf8(pin),
                                         [flags, pin](int code, int flag) {
                                             flags->add(std::string(pin) + " " + std::to_string(code) + " " +
                                                        std::to_string(flag) +
                                                        (MainQueue::isMainThread() ? "" : " off-main"));
                                         });
        ASSERT_TRUE(flags->waitFor(before + 1));
    };
    const u64 start = TimeCorrector::currentTimestamp();
    // For gus the flags run 1, 2, 4 within the window, and hal's star between the first two
    // doesn't break the row. After fifteen seconds the next switch takes the star off, so the last
    // flag is 0 and not a further kind.
    switchStar("gus");
    switchStar("hal"); // another customer: toggles
    switchStar("gus");
    switchStar("gus");
    TimeCorrector::calibrateTimestamp(start + 15000);
    switchStar("gus"); // past the window: starred, so off
    EXPECT_EQ(flags->all(),
              (std::vector<std::string>{"gus 1 1", "hal 1 1", "gus 1 2", "gus 1 4", "gus 1 0"}));
}

TEST_F(CustomersTest, TheStoredBadgesAnimationIsNotShownAgainButAQueryDeliversIt)
{
    // The two images have different contents, so the check at the end can tell which one was
    // downloaded.
    server->putFile("badge.png", "badge");
    server->putFile("anim.png", "animation");
    const std::string base = server->httpBase() + "/file/download?name=";
    Json::Value config(Json::objectValue);
    config["badgeName"] = "Gold";
    config["badge"] = base + "badge.png";
    config["animation"]["title"] = "New badge";
    config["animation"]["animationUrl"] = base + "anim.png";
    config["animation"]["body"] = "Well done";
    config["animation"]["desc"] = "For speed";
    // The badge the agent was last shown, and wears.
    context->setBadgeName("Gold");
    // The last argument, false, stores the flag as a choice not made by the agent, which asks
    // nothing of the waiter and keeps this set-up quiet.
    context->saveBadgeWearFlag(QStringLiteral("Gold"), 1, false);
    auto told = std::make_shared<Inbox<std::string>>();
    // Makes a callback that puts its kind in front of the five texts. Animation observer and query
    // share it, and the prefix keeps their reports apart.
    const auto into = [told](const char* kind) {
        return [told, kind](const QString& first, const QString& second, const QString& third, const QString& fourth,
                            const QString& fifth) {
            told->add(std::string(kind) + (MainQueue::isMainThread() ? "" : " off-main") + " " +
                      QStringList{first, second, third, fourth, fifth}.join('|').toStdString());
        };
    };
    // Stored as the pull stores it; the info observer has the images downloaded.
    onWaiterQueue([&] {
        module->run([config](waiter::WaiterModulePrivate& p) {
            waiter::BadgeConfig parsed;
            ASSERT_TRUE(waiter::WaiterSerializer::badgeConfig(config, parsed));
            p.storage->updateValueWithKey("BADGE_INFO_CFG", waiter::WaiterSerializer::badgeConfigString(parsed));
        });
    });
    // Registered before the info observer, so that an animation told along with the badge would
    // not be missed.
    facade.addBadgeAnimationObserver(into("animation"));
    facade.addBadgeInfoObserver([told](const std::string& name, const std::string&, const std::string&) {
        told->add("info " + name);
    });
    // The info comes once both images are on disk; the animation of the badge shown is held back.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() > 0 && told->all().back() == "info Gold"; }))
        << testing::PrintToString(told->all());
    // The info has come; this leaves time for an animation report that should stay out.
    settle();
    for (const std::string& report : told->all())
        EXPECT_EQ(report.rfind("info ", 0), 0u) << report;

    const std::size_t before = told->size();
    facade.queryBadgeInfo(into("query"));
    ASSERT_TRUE(told->waitFor(before + 1));
    // The answer holds title, image path, badge name, body and desc, joined by bars. The path
    // isn't known beforehand, so the text is checked in front of it and behind it, and the path is
    // cut out between the two.
    const std::string prefix = "query New badge|";
    const std::string query = told->at(before);
    ASSERT_EQ(query.rfind(prefix, 0), 0u) << query;
    const std::size_t rest = query.find("|Gold|");
    ASSERT_NE(rest, std::string::npos) << query;
    EXPECT_EQ(query.substr(rest), "|Gold|Well done|For speed");
    // The animation's image as downloaded.
    EXPECT_EQ(testsupport::readFile(query.substr(prefix.size(), rest - prefix.size())), "animation");
}

// Saving the agent's own choice has the waiter fetch the badge again: the stand-in sees the
// missing picture asked for once more; a choice made for the agent (quitting) asks nothing.
TEST_F(CustomersTest, AWearChoiceOfTheAgentHasTheWaiterFetchTheBadgeAgain)
{
    server->putFile("worn.png", "worn badge");
    const std::string url = server->httpBase() + "/file/download?name=worn.png";
    Json::Value config(Json::objectValue);
    config["badgeName"] = "Gold";
    config["badge"] = url;
    context->saveBadgeWearFlag(QStringLiteral("Gold"), 1, false); // worn: the observer is shown the picture
    // Puts the configuration into storage under the key the waiter reads, in the form
    // badgeConfigString writes, so no pull from the server is needed.
    onWaiterQueue([&] {
        module->run([config](waiter::WaiterModulePrivate& p) {
            waiter::BadgeConfig parsed;
            ASSERT_TRUE(waiter::WaiterSerializer::badgeConfig(config, parsed));
            p.storage->updateValueWithKey("BADGE_INFO_CFG", waiter::WaiterSerializer::badgeConfigString(parsed));
        });
    });
    auto told = std::make_shared<Inbox<std::string>>();
    facade.addBadgeInfoObserver([told](const std::string& name, const std::string& picture, const std::string&) {
        told->add(name + "|" + picture);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() > 0 && told->all().back().rfind("Gold|", 0) == 0; }))
        << testing::PrintToString(told->all());
    settle();
    // Drops the five characters of "Gold|" and keeps the path of the downloaded picture.
    const std::string picture = told->all().back().substr(5);
    ASSERT_EQ(testsupport::readFile(picture), "worn badge");
    const auto asked = [&] {
        std::size_t count = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            count += exchange.path == "/file/download" && exchange.query.find("name=worn.png") != std::string::npos;
        return count;
    };
    // Taken as the base instead of a fixed number, since only the difference counts from here on.
    const std::size_t fetched = asked();
    ASSERT_GE(fetched, 1u);

    // Not the agent's choice: stored, and the waiter is not asked (a refresh would tell the
    // observer "not worn" at once, the picture being on disk).
    const std::size_t shown = told->size();
    context->saveBadgeWearFlag(QStringLiteral("Gold"), 0, false);
    // Lets the waiter queue run dry, so that a refresh, had one been set off, would be seen by the
    // count of reports below.
    onWaiterQueue([] {});
    settle();
    EXPECT_EQ(context->badgeWearFlag("Gold"), 0);
    EXPECT_EQ(told->size(), shown);

    // The agent wears it, the picture having gone from the cache: fetched again and shown.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(picture)));
    context->saveBadgeWearFlag(QStringLiteral("Gold"), 1, true);
    EXPECT_EQ(context->badgeWearFlag("Gold"), 1);
    // Exactly one download more: zero would mean no refresh, and two that the choice was handled
    // twice.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked() == fetched + 1; })) << asked();
    ASSERT_TRUE(told->waitFor(shown + 1));
    // The picture comes back under the same path, so a page that kept the old path can go on using
    // it.
    EXPECT_EQ(told->at(shown), "Gold|" + picture);
    EXPECT_EQ(testsupport::readFile(picture), "worn badge");
}

TEST_F(CustomersTest, BlacklistAndItsCheckAnswerOnTheMainThread)
{
    auto answers = std::make_shared<Inbox<std::string>>();
    const auto into = [answers](const char* what) {
        return [answers, what](int code, const QString& text) {
            // The message is noted only as present or not, so the test doesn't hang on its
            // wording.
            answers->add(std::string(what) + " " + std::to_string(code) + (MainQueue::isMainThread() ? "" : " off-main") +
                         (text.isEmpty() ? "" : " text"));
        };
    };
    // The agent's vendor, as its information gives it.
    onWaiterQueue([&] { module->run([](waiter::WaiterModulePrivate& p) { p.venderId = "10001"; }); });
    facade.blacklist(QStringLiteral("20002"), QStringLiteral("ivy"), true, into("blacklist"));
    facade.checkBlackAndTipOff(QStringLiteral("ivy"), QStringLiteral("waiter"), 1, into("check"));
    ASSERT_TRUE(answers->waitFor(2));
    // The two requests may be answered in either order. Sorted, the blacklist answer is at 0 and
    // the check's at 1.
    std::vector<std::string> all = answers->all();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.at(0).rfind("blacklist 1", 0), 0u) << all.at(0);
    EXPECT_EQ(all.at(1).find("off-main"), std::string::npos) << all.at(1);
    // One report only: the check for a blocked customer doesn't send one.
    ASSERT_EQ(gatewayBodies("submitRiskReport").size(), 1u);
    EXPECT_EQ(gatewayBodies("submitRiskReport").at(0)["reportHandleWay"].asString(), "dispose_mark_add_4947");
    // The shop it was given, not the agent's own.
    EXPECT_EQ(gatewayBodies("submitRiskReport").at(0)["venderId"].asString(), "20002");
}

TEST_F(CustomersTest, OnlyTheHeldConsultObserverEndsTheConsultation)
{
    auto told = std::make_shared<Inbox<std::string>>();
    // Allocated with new, because the service keeps it and holds it in consultParamObserver until
    // it is removed or replaced.
    auto* held = new ConsultParamObserver;
    held->onVenderInfo = [told](const QString& venderId, const QString&, const QString&) {
        told->add("vender " + venderId.toStdString());
    };
    facade.addConsultObserver(QStringLiteral("10001"), QStringLiteral("im.customer"), QStringLiteral("jo"), held,
                              [told](const std::string& params, const std::string&) {
                                  told->add(params.empty() ? "params" : "params set");
                              });
    ASSERT_TRUE(told->waitFor(1));
    // Subscribing also asks for the customer's language, once; the same count at the end shows
    // that a null observer asks for none.
    EXPECT_TRUE(settleCalls("getLangInfo4B", 1));

    ConsultParamObserver other;
    facade.removeConsultObserver(&other);
    // The removal is carried out on the waiter queue, so its effect, or the lack of one, can be
    // checked only after this barrier.
    onWaiterQueue([] {});
    EXPECT_EQ(service->consultParamObserver.get(), held);
    EXPECT_EQ(module->querySkuIdBySid(""), "");

    facade.removeConsultObserver(held);
    onWaiterQueue([] {});
    EXPECT_FALSE(service->consultParamObserver);

    // A null observer subscribes nothing and drops the callback.
    auto called = std::make_shared<std::atomic<int>>(0);
    facade.addConsultObserver(QStringLiteral("10001"), QStringLiteral("im.customer"), QStringLiteral("kim"), nullptr,
                              [called](const std::string&, const std::string&) { ++*called; });
    settle();
    EXPECT_EQ(called->load(), 0);
    // Still one request, the one made for jo: the null subscription for kim got no further than
    // the call.
    EXPECT_TRUE(settleCalls("getLangInfo4B", 1));
}

namespace {

using QuickRepliesTest = CustomersTest;

// The deliveries of a quick-reply callback as "<reminder 0/1> <teamID>:<phrase ids>,... ".
std::shared_ptr<Inbox<std::string>> quickReplyInbox()
{
    return std::make_shared<Inbox<std::string>>();
}

// Turns a delivery into one line of text and frees what was handed over: the groups as they are
// read, the phrases list by list at the end. Phrases filed under an id without a group are freed
// that way too.
WaiterService::QuickReplies into(const std::shared_ptr<Inbox<std::string>>& inbox, const std::string& label = "")
{
    return [inbox, label](const QVector<QTeamInfo*>& groups, const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                          bool reminder) {
        std::string text = label + std::to_string(int(reminder));
        for (QTeamInfo* group : groups) {
            text += " " + group->teamID.toStdString() + ":";
            for (QQuickReplyPhrase* phrase : phrases.value(group->teamID))
                text += std::to_string(phrase->phraseID) + ",";
            // A group whose number doesn't match its id as text, or that has no type, gets an
            // exclamation mark. The expected texts have none, so each comparison checks these two
            // fields as well.
            if (group->numericID != group->teamID.toULongLong() || group->teamType == 0)
                text += "!";
            delete group;
        }
        for (const auto& list : phrases)
            qDeleteAll(list);
        inbox->add(MainQueue::isMainThread() ? text : text + " off-main");
    };
}

void seedQuickReplies(WaiterServiceFixture& fixture, waiter::WaiterModule& module)
{
    (void)fixture;
    // The seeding is queued and not waited for by run itself; the flag, set as its last step,
    // tells when it is complete.
    auto done = std::make_shared<std::atomic<bool>>(false);
    module.run([done](waiter::WaiterModulePrivate& p) {
        // The first group's id has eleven digits and doesn't fit 32 bits, so an id cut short on
        // its way would show in the results. The other types have one phrase each, and "plain" is
        // the one text without "abc".
        const struct
        {
            int type;
            u64 group;
            u64 order;
            std::vector<std::pair<u64, const char*>> phrases;
        } seeded[] = {{1, 12345678901ULL, 1, {{11, "abc one"}, {12, "plain"}}},
                      {1, 7, 2, {{13, "abc seven"}}},
                      {2, 20, 1, {{21, "team abc"}}},
                      {3, 30, 1, {{31, "card abc"}}}};
        for (const auto& s : seeded) {
            waiter::QRGroup group;
            group.qrType = s.type;
            group.groupID = s.group;
            group.orderID = s.order;
            group.groupName = "g" + std::to_string(s.group);
            p.storage->insertQRGroup(group);
            // Phrases are numbered from 1 within their group, in the order of the table.
            u64 order = 0;
            for (const auto& [id, content] : s.phrases) {
                waiter::QRPhrase phrase;
                phrase.qrType = s.type;
                phrase.groupID = s.group;
                phrase.phraseID = id;
                phrase.groupOrder = s.order;
                phrase.orderID = ++order;
                phrase.content = content;
                p.storage->insertQRPhrase(phrase);
            }
        }
        *done = true;
    });
    EXPECT_TRUE(testsupport::pumpUntil([done] { return done->load(); }));
}

} // namespace

TEST_F(QuickRepliesTest, PhrasesAreKeyedByTheirGroupsDecimalIdAndAnObserverIsToldAtOnce)
{
    seedQuickReplies(*this, *module);
    auto told = quickReplyInbox();
    auto* observer = new QQuickReplyObserver;
    observer->onQuickReplyChanged = into(told);
    facade.addQuickReplyObserver(1, observer);
    // Added twice, it is told twice, once for each call, yet it is held once.
    facade.addQuickReplyObserver(1, observer);
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_EQ(told->at(0), "1 12345678901:11,12, 7:13,");
    onWaiterQueue([] {});
    // Still the same pointer: replacing an observer deletes the old one, and adding the held one
    // again must not do that to it.
    EXPECT_EQ(service->quickReplyObservers[1].get(), observer);

    // Another page's observer removes nothing.
    QQuickReplyObserver stranger;
    facade.removeQuickReplyObserver(1, &stranger);
    onWaiterQueue([] {});
    EXPECT_EQ(service->quickReplyObservers[1].get(), observer);
    facade.removeQuickReplyObserver(1, observer);
    onWaiterQueue([] {});
    EXPECT_EQ(service->quickReplyObservers.count(1), 0u);

    auto teams = std::make_shared<Inbox<std::string>>();
    // The teams come by value here, so there is nothing to delete, unlike in the callbacks that
    // hand over pointers.
    facade.queryQRTeams(1, [teams](const QVector<QTeamInfo>& groups) {
        std::string text;
        for (const QTeamInfo& group : groups)
            text += group.teamID.toStdString() + "/" + group.teamName.toStdString() + " ";
        teams->add(text);
    });
    ASSERT_TRUE(teams->waitFor(1));
    // Id and name of the two groups of type 1, in their stored order; the groups of types 2 and 3
    // are left out.
    EXPECT_EQ(teams->at(0), "12345678901/g12345678901 7/g7 ");
}

TEST_F(QuickRepliesTest, AfterAQuickCardQueryEveryReminderFlagIsFalse)
{
    seedQuickReplies(*this, *module);
    auto told = quickReplyInbox();
    // Reminder flags are 1 until a real quick-card query has been made. The labels name the query,
    // so the list of results reads as the sequence of the calls.
    facade.queryQR(1, into(told, "before "));
    facade.queryQR(3, nullptr); // no query: nothing is marked
    facade.queryQR(1, into(told, "still "));
    // The first query for cards that has a callback. Its own answer already carries 0, and so do
    // the later ones, even for type 1, which had 1 before.
    facade.queryQR(3, into(told, "cards "));
    facade.queryQR(1, into(told, "after "));
    facade.searchQR(2, QStringLiteral("abc"), into(told, "search "));
    // Five answers for six calls, since the one with a null callback gives none.
    ASSERT_TRUE(told->waitFor(5));
    EXPECT_EQ(told->all(), (std::vector<std::string>{"before 1 12345678901:11,12, 7:13,",
                                                     "still 1 12345678901:11,12, 7:13,", "cards 0 30:31,",
                                                     "after 0 12345678901:11,12, 7:13,", "search 0 20:21,"}));
}

TEST_F(QuickRepliesTest, ASearchOfAllTypesGivesTypesOneTwoThreeInOrderWithTheTips)
{
    seedQuickReplies(*this, *module);
    // The two tips are set apart from each other, and the search reports both: 2 comes back as the
    // number 2, while the card state 1 comes back as false.
    facade.updateQRSearchSetTipsState(2);
    facade.updateQRSearchCardTipsState(1);
    auto found = std::make_shared<Inbox<std::string>>();
    facade.searchQR(QStringLiteral("abc"), [found](const QVector<QQuickReplyPhrase*>& phrases, int modeTips,
                                                   bool cardTips) {
        std::string text = std::to_string(modeTips) + " " + std::to_string(int(cardTips));
        for (QQuickReplyPhrase* phrase : phrases) {
            // Type and phrase id. Of type 1, phrases 11 and 13 contain the keyword and 12 doesn't;
            // 21 and 31 follow as the hits of types 2 and 3.
            text += " " + std::to_string(phrase->qrType) + "/" + std::to_string(phrase->phraseID);
            delete phrase;
        }
        found->add(text);
    });
    ASSERT_TRUE(found->waitFor(1));
    EXPECT_EQ(found->at(0), "2 0 1/11 1/13 2/21 3/31");
}

TEST_F(QuickRepliesTest, ARefreshCallsBackBeforeItsObserverHearsTheReloadedType)
{
    auto order = quickReplyInbox();
    auto* observer = new QQuickReplyObserver;
    observer->onQuickReplyChanged = into(order, "observer ");
    facade.addQuickReplyObserver(1, observer);
    ASSERT_TRUE(order->waitFor(1)); // the empty type at once (and its refresh)
    // The entries up to here belong to the subscription, so the search below starts behind them.
    const std::size_t before = order->size();
    facade.refreshQR(1, [order](int code) { order->add("refresh " + std::to_string(code)); });
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const auto all = order->all();
        return std::find(all.begin() + long(before), all.end(), "refresh 1") != all.end();
    }));
    // Gives the observer's report time to arrive after the callback, so that the list copied next
    // holds both.
    settle();
    const auto all = order->all();
    const auto refreshed = std::find(all.begin() + long(before), all.end(), "refresh 1");
    // Something must follow the callback before the entry behind it may be read; that entry then
    // has to be the observer's.
    ASSERT_NE(refreshed + 1, all.end()) << testing::PrintToString(all);
    EXPECT_EQ((refreshed + 1)->rfind("observer ", 0), 0u);
}

namespace {

using ReceptionTest = CustomersTest;

// The role type and the keys in their order, without the values: these tests are about which items
// come and where.
std::string keysOf(int roleType, const std::vector<QReceptionData>& items)
{
    std::string text = std::to_string(roleType);
    for (const QReceptionData& item : items)
        text += " " + item.key.toStdString();
    return MainQueue::isMainThread() ? text : text + " off-main";
}

// An observer whose deliveries go to the inbox; alive says whether the service still holds it.
WaiterReceptionDataObserver* receptionObserver(const std::shared_ptr<Inbox<std::string>>& told,
                                               std::weak_ptr<int>& alive)
{
    // The callback holds the only lasting copy of this token. When the observer is deleted its
    // callback goes too, the token with it, and the weak pointer expires, so a test can see the
    // deletion without touching the freed object.
    auto token = std::make_shared<int>(0);
    alive = token;
    auto* observer = new WaiterReceptionDataObserver;
    observer->onReceptionDataChanged = [told, token](int roleType, const std::vector<QReceptionData>& items, bool) {
        told->add(keysOf(roleType, items));
    };
    return observer;
}

} // namespace

TEST_F(ReceptionTest, TheObserverIsHeldOnceToldAtOnceAndASortedOrderLeadsUntilAnEmptyOne)
{
    auto told = std::make_shared<Inbox<std::string>>();
    std::weak_ptr<int> firstAlive;
    WaiterReceptionDataObserver* first = receptionObserver(told, firstAlive);
    facade.addReceptionDataObserver(first);
    // Added again on purpose: it is told a second time but must not be deleted as its own
    // predecessor, which the check on firstAlive confirms.
    facade.addReceptionDataObserver(first);
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_EQ(told->at(0).rfind("0 consultNum avgResponseTime response30Rate", 0), 0u) << told->at(0);
    EXPECT_FALSE(firstAlive.expired());

    auto codes = std::make_shared<Inbox<std::string>>();
    // The order is a JSON list of keys and names only two. These lead the items, and the blank
    // after the second in the text compared below shows that others follow.
    facade.sortWaiterReceptionData(R"(["orderNum","consultNum"])", [codes](int code) {
        codes->add(std::to_string(code) + (MainQueue::isMainThread() ? "" : " off-main"));
    });
    ASSERT_TRUE(codes->waitFor(1));
    EXPECT_EQ(codes->at(0), "1");
    ASSERT_TRUE(told->waitFor(3));
    EXPECT_EQ(told->at(2).rfind("0 orderNum consultNum ", 0), 0u) << told->at(2);

    auto queried = std::make_shared<Inbox<std::string>>();
    const auto query = [queried](int roleType, const std::vector<QReceptionData>& items) {
        queried->add(keysOf(roleType, items));
    };
    facade.queryWaiterReceptionData(query);
    ASSERT_TRUE(queried->waitFor(1));
    // The query and the observer give the same items in the same order, so the new order is stored
    // and not just passed on once.
    EXPECT_EQ(queried->at(0), told->at(2));

    // A stranger's removal keeps the held one; a second observer replaces (and deletes) it.
    WaiterReceptionDataObserver stranger;
    facade.removeReceptionDataObserver(&stranger);
    // Removal and replacement run on the waiter queue, so a barrier stands before each look at
    // what the service holds.
    onWaiterQueue([] {});
    EXPECT_FALSE(firstAlive.expired());
    std::weak_ptr<int> secondAlive;
    WaiterReceptionDataObserver* second = receptionObserver(told, secondAlive);
    facade.addReceptionDataObserver(second);
    onWaiterQueue([] {});
    EXPECT_TRUE(firstAlive.expired());
    // The first observer is gone and the second is held, so a page need not remove the old
    // observer before adding its own.
    EXPECT_EQ(service->receptionDataObserver.get(), second);

    // An empty order falls back on the default one.
    facade.sortWaiterReceptionData("[]", [codes](int code) { codes->add(std::to_string(code)); });
    ASSERT_TRUE(codes->waitFor(2));
    facade.queryWaiterReceptionData(query);
    ASSERT_TRUE(queried->waitFor(2));
    // consultNum leads again and avgResponseTime follows it, as in the first delivery: the order
    // sent before is forgotten.
    EXPECT_EQ(queried->at(1).rfind("0 consultNum avgResponseTime ", 0), 0u) << queried->at(1);
    facade.removeReceptionDataObserver(second);
    onWaiterQueue([] {});
    EXPECT_TRUE(secondAlive.expired());
}

TEST_F(ReceptionTest, ConfigurationQueriesAnswerOnTheMainThread)
{
    auto answers = std::make_shared<Inbox<std::string>>();
    // The label is copied as a string into the callback, so it lives as long as the answer may
    // take.
    const auto record = [answers](const std::string& what) {
        return [answers, what](int code, const QString& text) {
            answers->add(what + " " + std::to_string(code) + " " + text.toStdString() +
                         (MainQueue::isMainThread() ? "" : " off-main"));
        };
    };
    facade.queryPinByXid("x-1", QStringLiteral("key-1"), record("xid"));
    ASSERT_TRUE(answers->waitFor(1));
    // Without a key the query fails with -1 and an empty text. Waiting after each call keeps the
    // answers in the order of the questions, which the single comparison below relies on.
    facade.queryPinByXid("x-2", QString(), record("no key"));
    ASSERT_TRUE(answers->waitFor(2));
    facade.getCAABConfigUrl([answers](int code, const QString& message, const QString& value) {
        answers->add("ab " + std::to_string(code) + " " + (message + " " + value).toStdString() +
                     (MainQueue::isMainThread() ? "" : " off-main"));
    });
    ASSERT_TRUE(answers->waitFor(3));
    facade.queryDesignerVenderID([answers](int found, std::string venderId) {
        answers->add("designer " + std::to_string(found) + " " + venderId +
                     (MainQueue::isMainThread() ? "" : " off-main"));
    });
    ASSERT_TRUE(answers->waitFor(4));
    // No store of the agent's own vendor (none pulled here) is a designer store.
    EXPECT_EQ(answers->all(), (std::vector<std::string>{"xid 1 buyer-x-1", "no key -1 ",
                                                        "ab 1 ok http://assistant.standin/v2", "designer 0 "}));

    // The text parser needs no service.
    Json::Value parts;
    // Called on the class, without an object. The text is cut into "hi" and the code "#E-a01",
    // which makes two parts.
    EXPECT_TRUE(WaiterService::parseTextConent(QStringLiteral("hi#E-a01"), parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]["content"], "#E-a01");
}

namespace {

class SettingsTest : public CustomersTest
{
protected:
    // Writes a setting straight into the agent's storage. Key and text are copied into the task,
    // and the second, empty pass lets work that the task itself queued finish before the test goes
    // on.
    void store(const std::string& key, const std::string& text)
    {
        onWaiterQueue([&] {
            module->run([key, text](waiter::WaiterModulePrivate& p) { p.storage->updateValueWithKey(key, text); });
        });
        onWaiterQueue([] {});
    }

    // The agent's information from the stand-in, so that the settings go out with its vendor.
    void pullVendor()
    {
        auto pulled = std::make_shared<std::atomic<bool>>(false);
        module->run([pulled](waiter::WaiterModulePrivate& p) {
            // Goes through the processor, which keeps the vendor it learns. Setting the module's
            // venderId, as other tests do, would not tell the processor.
            p.waiterProcessor->pullWaiterInfo([pulled](const waiter::WaiterInfo&) { *pulled = true; });
        });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return pulled->load(); }));
    }
};

// Gives a suffix to append to an answer's text: empty on the main thread, so that expected texts
// stay plain.
std::string onWhichThread()
{
    return MainQueue::isMainThread() ? "" : " off-main";
}

std::string robotSwitchText(int code, const std::string& message, int status, int pluginType,
                            const std::string& pluginId)
{
    // An empty message leaves two blanks in a row, which is how "-1  0 0 " comes about: code, no
    // message, status, plug-in type, no plug-in id.
    return std::to_string(code) + " " + message + " " + std::to_string(status) + " " + std::to_string(pluginType) +
           " " + pluginId + onWhichThread();
}

} // namespace

TEST_F(SettingsTest, ReadersGiveTheDefaultsAndChecksAnswerOnTheMainThread)
{
    // A service without its private part must still answer. The same checks run on it and on the
    // real one, which has nothing stored yet, so both have to give the same defaults.
    const WaiterService absent{std::shared_ptr<WaiterServicePrivate>()};
    const WaiterService* const readers[] = {&absent, &facade};
    for (const WaiterService* reader : readers) {
        EXPECT_EQ(reader->querySlowReplyTime(), 180);
        EXPECT_EQ(reader->querySlowReplyStartTime(), "9:00");
        EXPECT_EQ(reader->querySlowReplyEndTime(), "23:00");
        EXPECT_EQ(reader->getSettingMark(), "");
    }

    auto answers = std::make_shared<Inbox<std::string>>();
    facade.aiAssistanceSettings([answers](int isShow, int isOpen) {
        answers->add("ai " + std::to_string(isShow) + std::to_string(isOpen) + onWhichThread());
    });
    facade.checkWaiterTalloopen("waiter", [answers](int code, bool hasPermission, const std::string& hitCode) {
        answers->add("open " + std::to_string(code) + " " + std::to_string(hasPermission) + " " + hitCode +
                     onWhichThread());
    });
    facade.queryVelmor6OpenStatus("10001", "1", [answers](int code, bool open) {
        answers->add("velmor " + std::to_string(code) + " " + std::to_string(open) + onWhichThread());
    });
    ASSERT_TRUE(answers->waitFor(3));
    // Three requests apart: their answers may come in any order.
    std::vector<std::string> answered = {answers->at(0), answers->at(1), answers->at(2)};
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{
                            "ai 00",       // nothing stored
                            "open 0 1 H1", // a scene answers 0 on success
                            "velmor 0 1"}));

    facade.reportSlowReply("s-1", "10001", "kim");
    ASSERT_TRUE(settleCalls("slowReplyNotify", 1));
    const Json::Value sent = gatewayBodies("slowReplyNotify").back();
    EXPECT_EQ(sent["sid"], "s-1");
    // The customer is sent as a list, although only one is reported.
    EXPECT_EQ(sent["customerPin"], json(R"(["kim"])"));

    // A switch asks for the list again (and is refused here: the processor has
    // no vendor, none was pulled).
    const int lists = server->gatewayCalls("getIntelligentSwitchList");
    facade.agentSwitchSet(1, "smartReply", [answers](int code, const std::string&) {
        answers->add("switch " + std::to_string(code) + onWhichThread());
    });
    ASSERT_TRUE(answers->waitFor(4));
    EXPECT_EQ(answers->at(3), "switch -1");
    // One request more than before the switch: the list is asked for again even though the switch
    // failed.
    EXPECT_TRUE(settleCalls("getIntelligentSwitchList", lists + 1));
}

TEST_F(SettingsTest, TheRobotMenuHoldsItemsWithACodeAndATitleAndOnlyTalloIsTheMessagingItem)
{
    const struct
    {
        const char* stored;
        // Status and messaging mark follow code and title, so "tallo:Messages:2:1" is the
        // messaging item with status 2. "Tallo" gets 0:0, as it has no statusCode and the code is
        // compared with case; the stray string in the list is skipped. With no usable item the
        // answer is -1, not an empty list.
        const char* expected; // "code", then "itemCode:titleName:statusCode:messaging" per item
    } cases[] = {
        {"", "-1"},
        {"not json", "-1"},
        {R"([{"itemCode":"a","titleName":"A"}])", "-1"},
        {R"({"totalStatus":2,"itemSettings":{"itemCode":"a","titleName":"A"}})", "-1"},
        {R"({"itemSettings":[{"itemCode":"a","desc":"no title"},{"titleName":"no code"}]})", "-1"},
        {R"({"totalStatus":2,"itemSettings":[{"itemCode":"tallo","titleName":"Messages","statusCode":2},)"
         R"({"itemCode":"Tallo","titleName":"Other case"},"stray",)"
         R"({"itemCode":"talloX","titleName":"Longer","statusCode":3,"leftbarId":"l-1"}]})",
         "1 tallo:Messages:2:1 Tallo:Other case:0:0 talloX:Longer:3:0"},
    };
    auto answers = std::make_shared<Inbox<std::string>>();
    std::size_t asked = 0;
    for (const auto& c : cases) {
        // Written before each question, so every row starts from its own stored text and not from
        // the one before.
        store("ROBOT_NEW_ASSISTANCE_SETTINGS", c.stored);
        facade.queryRobotMenuItems([answers](int code, const QVector<QRobotMenuItem>& items) {
            std::string text = std::to_string(code);
            for (const QRobotMenuItem& item : items)
                text += " " + (item.itemCode + ":" + item.titleName).toStdString() + ":" +
                        std::to_string(item.statusCode) + ":" + std::to_string(item.isMessagingItem);
            answers->add(text + onWhichThread());
        });
        ASSERT_TRUE(answers->waitFor(++asked)) << c.stored;
        EXPECT_EQ(answers->at(asked - 1), c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, StatusesOneTwoFourAndFiveSwitchTheShopsRobotAndOthersTheMenuItem)
{
    // The settings go out with the agent's vendor, so it has to be known first; without it the
    // switch would be refused before anything is sent.
    pullVendor();
    const struct
    {
        int status;
        // Statuses 1, 2, 4 and 5 are sent as a statusCode. For 0, 3 and 6 the number is not sent
        // at all, only the item's code.
        const char* sent; // the setting and its settings as the server gets them
    } cases[] = {
        {1, R"(manualAssistance {"statusCode":1})"},  {2, R"(manualAssistance {"statusCode":2})"},
        {4, R"(manualAssistance {"statusCode":4})"},  {5, R"(manualAssistance {"statusCode":5})"},
        {0, R"(newManualAssistance {"itemCode":"reply"})"}, {3, R"(newManualAssistance {"itemCode":"reply"})"},
        {6, R"(newManualAssistance {"itemCode":"reply"})"},
    };
    auto answers = std::make_shared<Inbox<std::string>>();
    std::size_t asked = 0;
    for (const auto& c : cases) {
        facade.switchRobotAssistanceStatus(c.status, QStringLiteral("reply"),
                                           [answers](int code, const std::string&, int, int, const std::string&) {
                                               answers->add(std::to_string(code));
                                           });
        ASSERT_TRUE(answers->waitFor(++asked)) << c.status;
        // The last request is the one of this row, because the answer has been waited for. The
        // setting's code and its settings are joined into one text to compare both at once.
        const Json::Value setting = gatewayBodies("talloSetWaiterSettings").back()["settings"][0];
        EXPECT_EQ(setting["settingCode"].asString() + " " + JSONUtils::stringFromJSON(setting["settings"]), c.sent)
            << c.status;
    }
}

TEST_F(SettingsTest, AVelmorCheckWithANullResultAnswersOnceAsAFailure)
{
    // The gateway reports success at its own level, status 200 and code 0, but the result inside
    // is null. That has to count as a failure and give -1 with all three flags off.
    Json::Value answer(Json::objectValue);
    answer["status"] = 200;
    answer["json"] = json(R"({"code":"0","subCode":"0","body":{"result":null}})");
    Json::Value answers(Json::objectValue);
    answers["checkVelmor6Enabled"] = answer;
    scriptWaiter(answers);
    auto told = std::make_shared<Inbox<std::string>>();
    facade.checkVelmor6Enabled("10001", "extra", [told](int code, bool openStatus, bool opened, bool enabled) {
        told->add(std::to_string(code) + " " + std::to_string(openStatus) + std::to_string(opened) +
                  std::to_string(enabled) + onWhichThread());
    });
    ASSERT_TRUE(told->waitFor(1));
    // Time for a second answer: the comparison is with the whole list, so calling back twice would
    // fail it.
    settle();
    EXPECT_EQ(told->all(), (std::vector<std::string>{"-1 000"}));
    scriptWaiter(Json::Value(Json::objectValue));
}

TEST_F(SettingsTest, OfflineSyncAnswersTheCachedStateAtOnceAndAgainOnlyWhenItDiffers)
{
    // Switching this agent's own sync stores it and the service's cache follows.
    auto codes = std::make_shared<Inbox<std::string>>();
    facade.settingOfflineSync(true, Json::Value(Json::arrayValue), [codes](int code, const Json::Value&) {
        codes->add(std::to_string(code) + onWhichThread());
    });
    ASSERT_TRUE(codes->waitFor(1));
    EXPECT_EQ(codes->at(0), "1");
    EXPECT_EQ(gatewayBodies("setWaitersOfflineSync").back()["setting"]["settings"]["isOpen"], true);
    settle();
    // In the cache 1 stands for on and 2 for off, as the stored isOpen false further down gives 2.
    EXPECT_EQ(service->offlineSyncSetting, 1);

    auto states = std::make_shared<Inbox<std::string>>();
    const auto ask = [&](bool refresh) {
        facade.offlineSyncSetting(refresh, [states](int state) { states->add(std::to_string(state) + onWhichThread()); });
    };
    // The number of reads so far; the plain questions below must leave it as it is.
    const int reads = server->gatewayCalls("talloGetWaiterSettings");
    // Stored within four hours: the store's state equals the cached one, so one call.
    ask(false);
    // Checked before anything is pumped: the cached state has to come from within the call itself.
    EXPECT_EQ(states->size(), 1u); // before the call returned
    // The store is read on the waiter queue. After this barrier and settle a second answer would
    // have shown, and equal states must give none.
    onWaiterQueue([] {});
    settle();
    EXPECT_EQ(states->all(), (std::vector<std::string>{"1"}));

    // A stored state that differs is told second.
    store("OFFLINE_SYNC_SETTING", R"({"isOpen":false})");
    ask(false);
    ASSERT_TRUE(states->waitFor(3));
    EXPECT_EQ(states->at(1), "1");
    // The cached 1 came first and the stored 2 after it, which makes three answers in all.
    EXPECT_EQ(states->at(2), "2");
    EXPECT_EQ(server->gatewayCalls("talloGetWaiterSettings"), reads);

    // A refresh always asks the server (which refuses here: no vendor was pulled), and
    // the stored state it falls back on reaches the cache.
    ask(true);
    ASSERT_TRUE(states->waitFor(5));
    // The first answer is 1 once more, so the plain question before told the stored 2 without
    // moving the cache. The refresh does move it, as the check on the service below shows.
    EXPECT_EQ(states->at(3), "1");
    EXPECT_EQ(states->at(4), "2");
    EXPECT_TRUE(settleCalls("talloGetWaiterSettings", reads + 1));
    EXPECT_EQ(service->offlineSyncSetting, 2);
    ask(true);
    EXPECT_TRUE(settleCalls("talloGetWaiterSettings", reads + 2));
    settle();
    // The cache now holds 2 and the refresh falls back on the stored 2. They are equal, so this
    // question adds a single answer, the sixth.
    EXPECT_EQ(states->size(), 6u);
    EXPECT_EQ(states->at(5), "2");
}

TEST_F(SettingsTest, RobotSwitchesMarksAndTheSwitchImageAnswerOnTheMainThread)
{
    pullVendor();
    auto answers = std::make_shared<Inbox<std::string>>();
    // Counted beforehand to show that the refused switch did not reach the server.
    const int writes = server->gatewayCalls("talloSetWaiterSettings");
    // A menu switch without an item code is refused unsent.
    facade.switchRobotAssistanceStatus(3, QString(), [answers](int code, const std::string& message, int status,
                                                               int pluginType, const std::string& pluginId) {
        answers->add(robotSwitchText(code, message, status, pluginType, pluginId));
    });
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), "-1  0 0 ");
    EXPECT_EQ(server->gatewayCalls("talloSetWaiterSettings"), writes);

    // The item code goes out as UTF-8; choosing an item other than closing gives the total status 2.
    store("ROBOT_NEW_ASSISTANCE_SETTINGS", R"({"totalStatus":1,"itemSettings":[{"itemCode":"助手","titleName":"A"},)"
                                           R"({"itemCode":"assistanceClose","titleName":"Close"}]})");
    const auto record = [answers](int code, const std::string&, int status, int pluginType,
                                  const std::string& pluginId) {
        answers->add(robotSwitchText(code, "-", status, pluginType, pluginId));
    };
    facade.switchRobotAssistanceStatus(0, QStringLiteral("助手"), record);
    ASSERT_TRUE(answers->waitFor(2));
    // Code 1, then the total status 2 although 1 was stored and 0 was asked for. The message is
    // replaced by a dash, so its wording doesn't matter.
    EXPECT_EQ(answers->at(1), "1 - 2 0 ");
    EXPECT_EQ(gatewayBodies("talloSetWaiterSettings").back()["settings"][0]["settings"]["itemCode"], "助手");

    // One session's robot: the asked status back, never a plug-in.
    facade.switchSessionRobotStatus("s-1", "kim", 2, record);
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(answers->at(2), "1 - 2 0 ");
    const Json::Value session = gatewayBodies("talloSetWaiterSettings").back();
    EXPECT_EQ(session["settings"][0]["settingCode"], "sessionManualAssistance");
    EXPECT_EQ(session["ext"]["sessionId"], "s-1");

    // A mark that is no object, or before any marks are known, fails on the main thread.
    auto marks = std::make_shared<Inbox<std::string>>();
    const auto rename = [&](const Json::Value& mark) {
        facade.settingMarkSync(mark, [marks](int code, const Json::Value&) {
            marks->add(std::to_string(code) + onWhichThread());
        });
    };
    // Two different reasons for the same -1: the first is a string instead of an object, the
    // second is well formed but no marks are known to rename.
    rename(Json::Value("tag"));
    rename(json(R"({"id":3,"tagName":"vip"})"));
    ASSERT_TRUE(marks->waitFor(2));
    EXPECT_EQ(marks->all(), (std::vector<std::string>{"-1", "-1"}));

    // The switch image: downloaded, then at once from the folder, both on the main thread.
    server->putFile("switch.png", "image bytes");
    const std::string url = server->httpBase() + "/file/download?name=switch.png";
    auto paths = std::make_shared<Inbox<std::string>>();
    // Asks for the same switch and address on each call, so the second can be served from the file
    // the first one left.
    const auto fetch = [&] {
        facade.getAgentSwitchImage("smartReply", url, [paths](const std::string& path) {
            paths->add(path + onWhichThread());
        });
    };
    fetch();
    // Has a longer limit than the other waits, as this one includes a download.
    ASSERT_TRUE(paths->waitFor(1, 20000));
    EXPECT_TRUE(FileUtils::fileExists(paths->at(0))) << paths->at(0);
    fetch();
    ASSERT_TRUE(paths->waitFor(2));
    // The same path for both calls: the second answer names the file that is already there.
    EXPECT_EQ(paths->at(1), paths->at(0));
}

namespace {

// The core's own waiter service, its start-up pull soon after the agent's information.
class SlowReplyWiringTest : public servicetest::ServicesTest
{
protected:
    // The start-up pull comes ten milliseconds after the agent's information, so the test doesn't
    // have to sit out a longer delay.
    void configure() override { config.waiterDelayPullMs = 10; }
};

} // namespace

TEST_F(SlowReplyWiringTest, TheSessionsSlowReplyCheckReadsAndReportsThroughTheWaiterService)
{
    // A session service over a bare context, with nothing started. It has to give the defaults,
    // and the report it makes must simply go nowhere.
    SessionServicePrivate alone(std::make_shared<CoreContext>());
    EXPECT_EQ(alone.querySlowReplyTime(), 180);
    EXPECT_EQ(alone.querySlowReplyStartTime(), "9:00");
    EXPECT_EQ(alone.querySlowReplyEndTime(), "23:00");
    alone.reportSlowReply("s-0", "10001", "kim");

    Json::Value answer(Json::objectValue);
    answer["status"] = 200;
    // The gap, the start and an empty end, so the test sees two values replaced and one kept.
    answer["json"] = json(R"({"code":0,"subCode":0,"data":{"timeGap":240,"startTime":"8:30","endTime":""}})");
    Json::Value answers(Json::objectValue);
    answers["getSlowReplySetting"] = answer;
    // Scripted before the agent connects, so that the start-up pull already meets these values.
    scriptWaiterGateway(*server, answers);
    ASSERT_TRUE(testsupport::connectAgent(*context->tcpClient(), *server));
    context->waiterModule()->authSucceed();

    SessionServicePrivate session(context);
    // The pull runs by itself in the background, so the value is polled until it changes from the
    // default 180 to 240.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return session.querySlowReplyTime() == 240; }, 15000));
    EXPECT_EQ(session.querySlowReplyStartTime(), "8:30");
    EXPECT_EQ(session.querySlowReplyEndTime(), "23:00"); // an empty text keeps the old one

    session.reportSlowReply("s-9", "10001", "kim");
    // One notice in all: it belongs to s-9, and the earlier report for s-0 sent nothing to this
    // server.
    ASSERT_TRUE(settleCalls("slowReplyNotify", 1));
    const Json::Value sent = gatewayBodies("slowReplyNotify").back();
    EXPECT_EQ(sent["sid"], "s-9");
    EXPECT_EQ(sent["venderId"], "10001");
    EXPECT_EQ(sent["customerPin"], json(R"(["kim"])"));
}
