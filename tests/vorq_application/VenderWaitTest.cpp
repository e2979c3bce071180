/*
 * Checks when the main window opens and which layout mode ends up stored, by running
 * waitVenderReady against a scripted gateway. One case varies the gateway's answer, the other the
 * moment the merchant id becomes known. Both replace the id source with a lambda that counts its
 * reads, then pump the event loop and compare those counts, the opening callback's runs and the
 * queries the server recorded. The server, its recorded requests and the stored mode outlive a
 * pass, so each pass counts queries from its own starting point.
 */
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_application/VenderWait.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include <QObject>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The reply sits under "json", the key a scripted answer uses for its body. Only the two flags
// differ between callers, so a different outcome can only come from them.
Json::Value statusAnswer(bool velmor6Open, bool velmor6OpenStatus)
{
    Json::Value result(Json::objectValue);
    result["talloOpen"] = true;
    result["serviceCode"] = "S6";
    result["isGray"] = true;
    result["velmor6Open"] = velmor6Open;
    result["velmor6OpenStatus"] = velmor6OpenStatus;
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"]["result"] = result;
    Json::Value scripted(Json::objectValue);
    scripted["json"] = answer;
    return scripted;
}

// The ASSERT leaves this helper only, so a refused script marks the test as failed while the
// caller runs on.
void scriptStatus(const Json::Value& answer)
{
    Json::Value request(Json::objectValue);
    request["answers"]["checkVelmor6OpenStatus"] = answer;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(request);
    ASSERT_EQ(200, testsupport::startUiWorkbench().server.answerAs("/waiter/gateway", exchange).status);
}

// The merchant ids the assistant status queries the stand-in took carried, in order.
std::vector<std::string> statusQueryVenders()
{
    std::vector<std::string> venders;
    for (const Json::Value& body : testsupport::gatewayBodies(testsupport::startUiWorkbench().server,
                                                              "talloFlowEngineHttpExecute2"))
        if (body["sceneId"].asString() == "checkVelmor6OpenStatus")
            venders.push_back(body["params"]["venderId"].asString());
    return venders;
}

void storeUIMode(int mode)
{
    // The flag is shared with the callback because a wait that runs out returns from here while
    // the callback may still be pending.
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }, 5000));
}

TEST(VenderWaitTest, TheAssistantStatusStoresTheClassicLayoutOnlyWhenOpenButSwitchedOff)
{
    const std::string& error = testsupport::startUiWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
    // An empty id means "not known yet" in the lambda below, so the passes need a real one.
    ASSERT_FALSE(VORQCore::shareInstance()->getVenderId().empty());

    Json::Value refused(Json::objectValue);
    refused["json"]["code"] = "1";
    refused["json"]["subCode"] = "7";
    Json::Value silent(Json::objectValue);
    // The answer is held under this name until release is called with the same name at the end of
    // the test.
    silent["hold"] = "status-never";
    struct Case
    {
        const char* name;
        Json::Value answer;
        int mode;
    };
    // Mode 0 is expected only for open = true with status = false; the other rows, refusal and
    // silence included, must end at 1.
    const Case cases[] = {{"open and switched off", statusAnswer(true, false), 0},
                          {"open and switched on", statusAnswer(true, true), 1},
                          {"not open", statusAnswer(false, false), 1},
                          {"refused", refused, 1},
                          {"never answered", silent, 1}};
    const std::string known = VORQCore::shareInstance()->getVenderId();
    for (const Case& c : cases) {
        // The merchant known at the login, or only a tick after the window opened (a first
        // login): an answer that comes late still stores the layout, and says so.
        for (const bool knownLate : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (knownLate ? ", merchant known late" : ""));
            // Every pass starts from 1, so a 0 left by the first row cannot be taken for the next
            // row's result.
            storeUIMode(1);
            scriptStatus(c.answer);
            vorq::VenderWaitOptions options;
            options.statusTimeoutMs = 400;
            options.tickMs = 50;
            auto reads = std::make_shared<int>(0);
            // With knownLate the first read gives an empty id and later ones the real id.
            // Otherwise the && stops early and the id is there from the first read.
            options.venderId = [reads, known, knownLate] {
                return knownLate && (*reads)++ == 0 ? std::string() : known;
            };
            auto late = std::make_shared<int>(0);
            options.classicStoredLate = [late] { ++*late; };
            QObject context;
            auto runs = std::make_shared<int>(0);
            const std::size_t queries = statusQueryVenders().size();
            vorq::waitVenderReady(&context, [runs] { ++*runs; }, options);
            // Checked before the event loop is pumped, so a 1 here means the callback ran inside
            // waitVenderReady itself.
            EXPECT_EQ(*runs, knownLate ? 1 : 0) << "without the merchant the window opens at once";
            ASSERT_TRUE(testsupport::pumpUntil([runs] { return *runs > 0; }, 5000)) << "the main window never opened";
            ASSERT_TRUE(testsupport::pumpUntil([queries] { return statusQueryVenders().size() > queries; }, 5000));
            EXPECT_EQ(statusQueryVenders().back(), known) << "the query carries the merchant";
            // 600 ms outlasts the 400 ms status timeout, so a second opening or a second query
            // caused by the timeout would show up in the counts.
            testsupport::pumpFor(600);
            EXPECT_EQ(*runs, 1) << "the window opens once";
            EXPECT_EQ(statusQueryVenders().size(), queries + 1) << "one query";
            EXPECT_EQ(VORQCore::shareInstance()->settingService()->getUIMode(), c.mode);
            EXPECT_EQ(*late, knownLate && c.mode == 0 ? 1 : 0) << "the open window is told of a late classic layout";
        }
    }
    // The stand-in's own answer again, for the cases after this one.
    scriptStatus(statusAnswer(false, true));
    testsupport::startUiWorkbench().server.release("status-never");
}

TEST(VenderWaitTest, WithoutTheMerchantTheWindowOpensAtOnceAndTheQueryWaitsForItTwentyFiveTicksAtMost)
{
    const std::string& error = testsupport::startUiWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
    const std::string known = VORQCore::shareInstance()->getVenderId();
    struct Case
    {
        const char* name;
        int tickMs;
        int knownAfterMs; // -1: never
        int minReads, maxReads;
        bool carriesMerchant; // the status query carries the merchant id, not an empty one
    };
    // One read at once, then one a tick until the id is there or 25 ticks gave nothing.
    const Case cases[] = {{"known at once", 200, 0, 1, 1, true},
                          {"known after 0.6 s", 200, 600, 4, 5, true},
                          {"never known", 40, -1, 26, 26, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        auto reads = std::make_shared<int>(0);
        vorq::VenderWaitOptions options;
        options.tickMs = c.tickMs;
        options.statusTimeoutMs = 3000;
        // The clock is copied after it was started, and the copy keeps that start time, so
        // elapsed() here and in the test body measure from the same moment.
        options.venderId = [reads, clock, c, known] {
            ++*reads;
            return c.knownAfterMs >= 0 && clock.elapsed() >= c.knownAfterMs ? known : std::string();
        };
        QObject context;
        auto opened = std::make_shared<int>(0);
        const std::size_t queries = statusQueryVenders().size();
        vorq::waitVenderReady(&context, [opened] { ++*opened; }, options);
        if (c.knownAfterMs == 0) {
            EXPECT_EQ(*reads, 1) << "no timer for a known merchant";
        } else {
            EXPECT_EQ(*opened, 1) << "the window waited for the merchant";
        }
        ASSERT_TRUE(testsupport::pumpUntil([queries] { return statusQueryVenders().size() > queries; }, 10000))
            << "no status query";
        // Kept for the check after the query: a timer still running would raise the count during
        // the three further ticks.
        const int readsWhenAsked = *reads;
        EXPECT_GE(readsWhenAsked, c.minReads);
        EXPECT_LE(readsWhenAsked, c.maxReads);
        EXPECT_EQ(statusQueryVenders().back(), c.carriesMerchant ? known : std::string());
        // For the 40 ms row this is 25 * 40 = 1000 ms at least.
        if (c.knownAfterMs < 0) {
            EXPECT_GE(clock.elapsed(), 25 * c.tickMs) << "it gave up early";
        }
        ASSERT_TRUE(testsupport::pumpUntil([opened] { return *opened > 0; }, 10000)) << "no main window";
        testsupport::pumpFor(3 * c.tickMs);
        EXPECT_EQ(*reads, readsWhenAsked) << "the timer went on";
        EXPECT_EQ(*opened, 1);
    }
}

} // namespace
