// Consult sessions against the stand-in: the current session and its reports, the
// chat module's sessions merged into waiter.db, entrance names, product cards with
// their images and buttons, and the customer's incoming count.
#include "ProcessorTestSupport.h"
#include "vorq_base/Types.h"

#include "common/Pictures.h"
#include "common/SqlRows.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/CappedTextMap.h"
#include "vorq_waiter/inner/ConsultEntranceNames.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <sqlite3.h>

using waitertest::Texts;
using waitertest::json;

namespace {

const char kAgentVender[] = "10001";

waiter::ConsultSession consultOf(const std::string& pin, const std::string& sid, u64 incomingTime)
{
    waiter::ConsultSession session;
    session.appID = "app.c";
    session.pin = pin;
    session.venderId = kAgentVender;
    session.sid = sid;
    session.incomingTime = incomingTime;
    return session;
}

class ConsultTest : public waitertest::AgentProcessorTest
{
protected:
    // Each consult callback as "<where> <params> <BKivParams>".
    void subscribe(const std::string& venderId, const std::string& pin, bool withIncoming = false,
                   std::shared_ptr<Texts> into = nullptr)
    {
        into = into ? into : consults;
        onQueue([&] {
            processor->subscribeConsult(venderId, "app.c", pin, withIncoming,
                                        [into](const std::string& params, const std::string& bkiv) {
                                            into->add(waitertest::where() + " " + params + " " + bkiv);
                                        });
        });
    }
    void receive(std::vector<waiter::ConsultSession> sessions)
    {
        onQueue([&] { processor->consultEntrances(sessions); });
    }
    std::shared_ptr<waiter::ConsultSession> stored(const std::string& pin)
    {
        std::shared_ptr<waiter::ConsultSession> session;
        onQueue([&] { session = storage->consultSession(kAgentVender, "app.c", pin); });
        return session;
    }
    std::size_t entryRequests(const std::string& entry) const
    {
        std::size_t n = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests()) {
            const auto found = exchange.form.find("entry");
            n += exchange.path == "/entry/getinfo.do" && found != exchange.form.end() && found->second == entry;
        }
        return n;
    }
    std::vector<std::string> topics(const std::string& name) const { return waitertest::callsNamed(*topicCalls, name); }
    // The product answers of the card requests as "<pid> <name> <buttons>".
    std::function<void(const waiter::ProductModel&)> productInto(std::shared_ptr<Texts> into)
    {
        return [into](const waiter::ProductModel& product) {
            into->add(product.pid + " " + product.name + " " + product.buttons);
        };
    }
    std::string fileUrl(const std::string& name) const { return server->httpBase() + "/file/download?name=" + name; }
    std::string querySkuIdBy(const std::string& sid) { return processor->querySkuIdBySid(sid); }

    std::shared_ptr<Texts> consults = std::make_shared<Texts>();
};

} // namespace

TEST(CappedTextMapTest, TheOldestKeyLeavesBeyondTheCap)
{
    waiter::CappedTextMap map(3);
    for (const char* key : {"a", "b", "c"})
        map.put(key, std::string("v") + key);
    map.put("a", "again"); // a change keeps the key's place
    map.put("d", "vd");
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.valueOf("a"), "");
    EXPECT_EQ(map.valueOf("b"), "vb");
    EXPECT_EQ(map.valueOf("d"), "vd");
    map.put("e", "ve");
    EXPECT_EQ(map.valueOf("b"), "");
    EXPECT_EQ(map.size(), 3u);
}

TEST_F(ConsultTest, ACustomerWithoutASessionIsReportedEmptyWithItsVendorAsName)
{
    topicCalls->clear();
    subscribe("30003", "newbuyer");
    ASSERT_TRUE(consults->waitFor(1));
    EXPECT_EQ(consults->at(0), "main " +
                                   std::string(R"({"entry":"","inspectSkuId":"","orderID":"","pid":"","qtInfo":"",)"
                                               R"("sid":"","venderId":"30003"})") +
                                   " ");
    EXPECT_EQ(topicCalls->all(), (std::vector<std::string>{"venderName 30003 30003 ", "entrance  ",
                                                           "product" + std::string(7, ' '), "summary "}));
    EXPECT_EQ(stored("newbuyer"), nullptr);
    // Empty customer: forgotten, nothing reported, the callback never called.
    topicCalls->clear();
    auto calls = consults;
    onQueue([&] {
        processor->subscribeConsult("30003", "", "", true, [calls](const std::string&, const std::string&) {
            calls->add("called");
        });
    });
    receive({consultOf("newbuyer", "s", 1)});
    EXPECT_TRUE(settle());
    EXPECT_EQ(consults->size(), 1u);
    EXPECT_TRUE(topics("venderName").empty());
}

TEST_F(ConsultTest, AQtInfoSessionCallsBackAgainWithItsPinOnlyWhileItsCustomerIsOpen)
{
    waiter::ConsultSession session = consultOf("buyer2", "s2", 1000);
    session.qtInfo = "qt-token-2";
    session.BKivParams = "bk2";
    session.params = R"({"from":"app","pid":"overwritten"})";
    session.pid = "p2";
    receive({session});
    subscribe(kAgentVender, "buyer2");
    ASSERT_TRUE(consults->waitFor(2));
    EXPECT_EQ(consults->at(0).find("qtInfoPin"), std::string::npos) << consults->at(0);
    EXPECT_NE(consults->at(0).find(R"("from":"app")"), std::string::npos) << consults->at(0);
    EXPECT_NE(consults->at(0).find(R"("pid":"p2")"), std::string::npos) << consults->at(0);
    EXPECT_NE(consults->at(1).find(R"("qtInfoPin":"qt-buyer2")"), std::string::npos) << consults->at(1);
    for (const std::string& call : consults->all())
        EXPECT_EQ(call.substr(0, 5) + call.substr(call.size() - 4), "main  bk2") << call;
    // Known now: one call, with the pin, and no second conversion.
    subscribe(kAgentVender, "buyer2");
    ASSERT_TRUE(consults->waitFor(3));
    EXPECT_TRUE(settle());
    EXPECT_EQ(consults->size(), 3u);
    EXPECT_NE(consults->at(2).find(R"("qtInfoPin":"qt-buyer2")"), std::string::npos);
    EXPECT_EQ(gatewayBodies("commonExecute").size(), 1u);

    // Another customer opened before the conversion's answer: the pin is kept but not
    // handed to the first customer's panel.
    waiter::ConsultSession third = consultOf("buyer3", "s3", 1000);
    third.qtInfo = "qt-token-3";
    // The same customer pin at another vendor: the same conversion.
    waiter::ConsultSession probe = consultOf("buyer3", "s6", 1000);
    probe.venderId = "20002";
    probe.qtInfo = "qt-token-3";
    receive({third, probe, consultOf("buyer4", "s4", 1000)});
    auto thirdCalls = std::make_shared<Texts>();
    onQueue([&] {
        processor->subscribeConsult(kAgentVender, "app.c", "buyer3", false,
                                    [thirdCalls](const std::string& params, const std::string&) {
                                        thirdCalls->add(params);
                                    });
        processor->subscribeConsult(kAgentVender, "app.c", "buyer4", false, nullptr);
    });
    // The probe shares the qtInfo: its first call carries the pin once the answer is in.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            auto probeCalls = std::make_shared<Texts>();
            subscribe("20002", "buyer3", false, probeCalls);
            return probeCalls->waitFor(1) && probeCalls->at(0).find(R"("qtInfoPin":"qt-buyer3")") != std::string::npos;
        },
        15000));
    EXPECT_TRUE(settle());
    EXPECT_EQ(thirdCalls->size(), 1u);
}

TEST_F(ConsultTest, TheChatModulesSessionsMergeIntoTheStoredOne)
{
    waiter::ConsultSession first = consultOf("buyer5", "s1", 5000);
    first.BKivParams = "bk-first";
    first.pid = "p1";
    first.orderID = "o1";
    first.pluginSummary = "summary one";
    receive({first});
    onQueue([&] {
        waiter::ConsultSession counted = first;
        counted.incomingCtn = "4";
        counted.incomingCtnTime = 777;
        storage->updateSessionIncomingCtn(counted);
    });
    subscribe(kAgentVender, "buyer5");
    ASSERT_TRUE(consults->waitFor(1));
    EXPECT_EQ(topics("summary").back(), "summary summary one");

    // Older than the stored one: nothing changes, nothing is asked.
    waiter::ConsultSession older = consultOf("buyer5", "s0", 4000);
    older.entry = "old_entry";
    older.pid = "p0";
    receive({older});
    EXPECT_TRUE(settle());
    EXPECT_EQ(stored("buyer5")->sid, "s1");
    EXPECT_EQ(entryRequests("old_entry"), 0u);
    for (const Json::Value& body : gatewayBodies("talloSoaRequest"))
        EXPECT_NE(body["pid"].asString(), "p0");
    EXPECT_EQ(querySkuIdBy("s0"), "");
    EXPECT_EQ(querySkuIdBy("s1"), "p1");

    // Same sid: only the values given are taken.
    waiter::ConsultSession same = consultOf("buyer5", "s1", 5000);
    same.params = R"({"k":1})";
    receive({same});
    auto merged = stored("buyer5");
    EXPECT_EQ(merged->params, R"({"k":1})");
    EXPECT_EQ(merged->pid, "p1");
    EXPECT_EQ(merged->orderID, "o1");
    EXPECT_EQ(merged->incomingCtnTime, 777u);

    // A new sid: a new consultation, its values empty ones included, the BKivParams
    // kept and the count's time cleared; the current session's vendor name is
    // reported with the new sid.
    topicCalls->clear();
    waiter::ConsultSession next = consultOf("buyer5", "s9", 6000);
    next.pid = "p9";
    receive({next});
    merged = stored("buyer5");
    EXPECT_EQ(merged->sid, "s9");
    EXPECT_EQ(merged->pid, "p9");
    EXPECT_EQ(merged->orderID, "");
    EXPECT_EQ(merged->params, "");
    EXPECT_EQ(merged->BKivParams, "bk-first");
    EXPECT_EQ(merged->incomingCtn, "4");
    EXPECT_EQ(merged->incomingCtnTime, 0u);
    EXPECT_EQ(querySkuIdBy("s9"), "p9");
    EXPECT_EQ(topics("venderName"), (std::vector<std::string>{"venderName 10001 示例旗舰店 s9"}));
}

TEST_F(ConsultTest, EntranceNamesComeFromTheServerOrTheBuiltInTable)
{
    ASSERT_TRUE(waiter::ConsultEntranceNames::insertFrom(std::string(WAITER_FIXTURES) + "/consult_entrances.json"));
    Json::Value unnamed = waitertest::answerOf(json(R"({"code":1,"body":{}})"));
    Json::Value answers(Json::objectValue);
    answers["entry:app_item_detail"] = unnamed;
    answers["entry:app_ITEM_detail"] = unnamed;
    answers["entry:unknown_entry"] = waitertest::textAnswer("down", 500);
    scriptGateway(answers);

    waiter::ConsultSession session = consultOf("buyer7", "s7", 1000);
    session.entry = "app_item_detail";
    session.params = R"({"p":1})";
    receive({session});
    subscribe(kAgentVender, "buyer7");
    ASSERT_TRUE(consults->waitFor(1));
    const struct
    {
        const char* entry;
        const char* name;    // stored, or null for no row
    } cases[] = {
        {"server_entry", "Entrance server_entry"}, // the server's name
        {"app_item_detail", "App product page"},   // unnamed by the server: the table's
        {"app_ITEM_detail", nullptr},              // the table's codes are exact
        {"unknown_entry", nullptr},                // failed and unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        waiter::ConsultSession carrier = consultOf(std::string("carrier-") + c.entry, "c", 1000);
        carrier.entry = c.entry;
        receive({carrier});
        ASSERT_TRUE(testsupport::pumpUntil([&] { return entryRequests(c.entry) == 1; }));
        std::shared_ptr<waiter::ConsultEntrance> entrance;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                onQueue([&] { entrance = storage->consultEntrance(c.entry); });
                return c.name ? entrance != nullptr : settle();
            },
            15000));
        if (!c.name) {
            EXPECT_EQ(entrance, nullptr);
        } else {
            EXPECT_EQ(entrance->entryName, c.name);
            EXPECT_NE(entrance->timestamp, 0u);
        }
        // A stored name is not asked again; a missing one is.
        receive({carrier});
        EXPECT_TRUE(settle());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return entryRequests(c.entry) == (c.name ? 1u : 2u); }));
    }
    // The current session's entrance was reported with its name and params.
    EXPECT_EQ(topics("entrance").back(), R"(entrance App product page {"p":1})");
}

TEST_F(ConsultTest, ProductsAreFreshForAnHourWithANameAndAFailedFetchGivesAnEmptyProduct)
{
    const u64 start = TimeCorrector::currentTimestamp();
    auto answers = std::make_shared<Texts>();
    const auto ask = [&](const std::string& pid) {
        onQueue([&] { processor->queryProduct(pid, "", "", kAgentVender, productInto(answers)); });
    };
    ask("p1");
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(answers->at(0), R"(p1 示例商品 [{"name":"recommend"}])");
    const struct
    {
        const char* when;
        u64 after;
        std::size_t fetches; // of the product in all
    } steps[] = {{"59 minutes on", 59 * kMinuteMs, 1}, {"61 minutes on", 61 * kMinuteMs, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        TimeCorrector::calibrateTimestamp(start + step.after);
        const std::size_t before = answers->size();
        ask("p1");
        ASSERT_TRUE(answers->waitFor(before + 1));
        EXPECT_EQ(answers->at(before), R"(p1 示例商品 [{"name":"recommend"}])");
        EXPECT_EQ(gatewayBodies("talloSoaRequest").size(), step.fetches);
    }

    // A product without a name is fetched at every request; a failed fetch answers
    // an empty product and stores nothing.
    Json::Value answersOf(Json::objectValue);
    answersOf["talloSoaRequest"] = waitertest::answerOf(json(R"({"code":0,"result":{"pid":"p2"}})"));
    scriptGateway(answersOf);
    for (int i = 0; i < 2; ++i) {
        ask("p2");
        ASSERT_TRUE(answers->waitFor(4 + i));
    }
    EXPECT_EQ(gatewayBodies("talloSoaRequest").size(), 4u);
    answersOf["talloSoaRequest"] = waitertest::answerOf(json(R"({"code":3,"msg":"refused"})"));
    scriptGateway(answersOf);
    ask("p3");
    ASSERT_TRUE(answers->waitFor(6));
    EXPECT_EQ(answers->at(5), "  ");
    std::shared_ptr<waiter::ProductModel> none;
    onQueue([&] { none = storage->product("p3", "", "", kAgentVender); });
    EXPECT_EQ(none, nullptr);
}

TEST_F(ConsultTest, TheCurrentSessionsCardIsShownThenShownAgainWithItsImage)
{
    server->putFile("kettle.png", testsupport::pngBytes(8, 8));
    Json::Value product = json(R"({"code":0,"result":{"pid":"p8","name":"Kettle","url":"https://shop/p8",
        "price3":"19.90","univerTags":[{"tagType":1,"tags":[{"tagName":"hot"},{"tagName":""},{"tagName":"new"}]}]}})");
    product["result"]["imgurl"] = fileUrl("kettle.png");
    Json::Value answers(Json::objectValue);
    answers["talloSoaRequest"] = waitertest::answerOf(product);
    scriptGateway(answers);

    waiter::ConsultSession session = consultOf("buyer8", "s8", 1000);
    session.pid = "p8";
    session.inspectSkuId = "sku8";
    onQueue([&] { storage->insertSession(session); });
    topicCalls->clear();
    subscribe(kAgentVender, "buyer8");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return topics("product").size() >= 3; }, 15000));
    std::string folder;
    onQueue([&] { folder = processor->waiterCachePath(); });
    const std::string imagePath = FileUtils::cachePathForUrl(folder, fileUrl("kettle.png"));
    EXPECT_EQ(topics("product"),
              (std::vector<std::string>{"product sku8 p8" + std::string(5, ' '),
                                        "product sku8 p8 Kettle https://shop/p8  19.90 hot|new",
                                        "product sku8 p8 Kettle https://shop/p8 " + imagePath + " 19.90 hot|new"}));
    EXPECT_TRUE(FileUtils::fileExists(imagePath));
}

TEST_F(ConsultTest, TheIncomingCountIsAskedEveryTenMinutesAndReportedWhenItChanges)
{
    receive({consultOf("buyer9", "s9", 1000)});
    const u64 start = TimeCorrector::currentTimestamp();
    const auto counts = [&] { return gatewayBodies("queryCustomerImMotStat").size(); };
    const struct
    {
        const char* when;
        i64 after;
        std::size_t requests;
        std::vector<std::string> reports;
    } steps[] = {
        {"never counted", 0, 1, {"incoming 10001 app.c buyer9 3"}},
        {"nine minutes on", 9 * i64(kMinuteMs), 1, {"incoming 10001 app.c buyer9 3"}},
        {"eleven minutes on, unchanged", 11 * i64(kMinuteMs), 2, {"incoming 10001 app.c buyer9 3"}},
        {"clock set back", -i64(kMinuteMs), 3, {"incoming 10001 app.c buyer9 3"}},
        {"half an hour on, changed", 30 * i64(kMinuteMs), 4,
         {"incoming 10001 app.c buyer9 3", "incoming 10001 app.c buyer9 5"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.when);
        TimeCorrector::calibrateTimestamp(u64(i64(start) + step.after));
        if (step.requests == 4) {
            Json::Value answers(Json::objectValue);
            answers["queryCustomerImMotStat"] = waitertest::answerOf(
                waitertest::envelope("body", json(R"({"imConsultNum":4,"imLeaveSessionNum":1})")));
            scriptGateway(answers);
        }
        topicCalls->clear();
        subscribe(kAgentVender, "buyer9", true);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return counts() == step.requests; }));
        EXPECT_TRUE(settle());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return topics("incoming").size() >= step.reports.size(); }));
        EXPECT_TRUE(settle());
        EXPECT_EQ(topics("incoming"), step.reports);
        EXPECT_EQ(stored("buyer9")->incomingCtn, step.reports.back().substr(step.reports.back().size() - 1));
    }
    // Without the flag nothing is asked.
    TimeCorrector::calibrateTimestamp(start + 60 * kMinuteMs);
    subscribe(kAgentVender, "buyer9", false);
    EXPECT_TRUE(settle());
    EXPECT_EQ(counts(), 4u);
}

// One batch, stored in one transaction: each session sees the rows of those before it.
TEST_F(ConsultTest, ABatchMergesItsSessionsInTheirOrder)
{
    waiter::ConsultSession first = consultOf("buyer7", "s1", 5000);
    first.pid = "p1";
    first.orderID = "o1";
    waiter::ConsultSession renewed = consultOf("buyer7", "s2", 6000);
    renewed.pid = "p2";
    waiter::ConsultSession older = consultOf("buyer7", "s0", 4000);
    older.pid = "p0";
    waiter::ConsultSession sameSid = consultOf("buyer7", "s2", 6000);
    sameSid.orderID = "o2";
    waiter::ConsultSession nobody = consultOf("", "s5", 7000);
    nobody.pid = "p5";
    receive({first, renewed, older, sameSid, nobody, consultOf("buyer8", "s8", 1000)});

    const auto merged = stored("buyer7");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->sid, "s2");
    EXPECT_EQ(merged->pid, "p2");
    EXPECT_EQ(merged->orderID, "o2"); // the renewed session cleared o1, the last one gave o2
    EXPECT_EQ(merged->incomingTime, 6000u);
    ASSERT_TRUE(stored("buyer8"));
    EXPECT_EQ(stored("buyer8")->sid, "s8");
    EXPECT_EQ(querySkuIdBy("s1"), "p1");
    EXPECT_EQ(querySkuIdBy("s2"), "p2");
    EXPECT_EQ(querySkuIdBy("s0"), ""); // older than the row stored before it
    EXPECT_EQ(querySkuIdBy("s5"), ""); // no customer
}

TEST_F(ConsultTest, EveryCustomerOfALargeBatchFindsItsStoredRow)
{
    // More customers of one app than are read to a statement, another app, and a
    // customer of the first app at another vendor.
    std::vector<waiter::ConsultSession> first;
    for (int i = 0; i < 70; ++i)
        first.push_back(consultOf("c" + std::to_string(i), "a", 1000));
    for (int i = 0; i < 3; ++i) {
        first.push_back(consultOf("d" + std::to_string(i), "a", 1000));
        first.back().appID = "app.d";
    }
    first.push_back(consultOf("c0", "a", 1000));
    first.back().venderId = "20002";
    receive(first);

    // A new consultation of each: a row missed would be inserted again beside the
    // stored one, which a lookup still finds.
    std::vector<waiter::ConsultSession> next = first;
    for (waiter::ConsultSession& session : next) {
        session.sid = "b-" + session.venderId;
        session.incomingTime = 2000;
    }
    next.push_back(consultOf("c70", "b-new", 2000));
    receive(next);
    for (const waiter::ConsultSession& session : next) {
        std::shared_ptr<waiter::ConsultSession> row;
        onQueue([&] { row = storage->consultSession(session.venderId, session.appID, session.pin); });
        ASSERT_TRUE(row) << session.appID << " " << session.pin;
        EXPECT_EQ(row->sid, session.sid) << session.appID << " " << session.pin << " " << session.venderId;
    }
}

TEST_F(ConsultTest, AGivenValueAsStoredIsTakenWithoutWritingTheRowAgain)
{
    waiter::ConsultSession given = consultOf("buyer9", "s1", 5000);
    given.params = R"({"k":1})";
    given.qtInfo = "qt";
    receive({given});
    subscribe(kAgentVender, "buyer9");
    ASSERT_TRUE(consults->waitFor(1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !topics("product").empty(); }, 15000));

    // The file counts the writes of consult-session rows, whatever else it is told.
    const std::string path = userPath + "/waiter/database/waiter.db";
    onQueue([&] {
        testsupport::sqlExecOnFile(path, "CREATE TABLE SessionWrites(n INTEGER); INSERT INTO SessionWrites VALUES(0);"
                                         "CREATE TRIGGER SessionWritten AFTER UPDATE ON ConsultSession "
                                         "BEGIN UPDATE SessionWrites SET n = n + 1; END;");
    });
    const auto writes = [&] {
        sqlite3* reader = nullptr;
        std::vector<std::string> n;
        if (sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            n = testsupport::sqlColumn(reader, "SELECT n FROM SessionWrites");
        sqlite3_close(reader);
        return n;
    };
    ASSERT_EQ(writes(), std::vector<std::string>{"0"});

    // Taken as given, so the current session is told of it, but the row is not written.
    topicCalls->clear();
    receive({given});
    EXPECT_FALSE(topics("product").empty());
    EXPECT_EQ(writes(), std::vector<std::string>{"0"});

    // A changed value is written.
    waiter::ConsultSession changed = given;
    changed.params = R"({"k":2})";
    receive({changed});
    EXPECT_EQ(writes(), std::vector<std::string>{"1"});
    EXPECT_EQ(stored("buyer9")->params, R"({"k":2})");
}
