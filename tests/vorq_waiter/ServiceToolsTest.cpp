// The waiter service's risk reports, material space, message feedback, new-feature
// notices, outbound calls and text messages, over the module's own components and the
// stand-in, agent "waiter" of vendor "10001" logged in. Every answer is checked to
// come on the main thread.
#include "NetworkTestSupport.h"
#include "ServiceFixture.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WaiterToolConverters.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_waiter/inner/WaiterModulePrivate.h"
#include "vorq_waiter/inner/WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <atomic>
#include <limits>

using namespace waitertest;

using waitertest::thread;

namespace {

class ToolsTest : public VendorServiceTest
{
protected:
    WaiterService::CodeQTextCallback into(const std::string& label)
    {
        return [texts = texts, label](int code, const QString& text) {
            texts->add(label + " " + std::to_string(code) + " " + text.toStdString() + thread());
        };
    }

    // The stand-in pushes the packet to the agent's connection.
    void push(const std::string& type, const std::string& body)
    {
        Json::Value request(Json::objectValue);
        request["type"] = type;
        request["body"] = json(body);
        postToStandIn(*server, "/waiter/push", request);
    }

    std::shared_ptr<Texts> texts = std::make_shared<Texts>();
};

} // namespace

TEST_F(ToolsTest, RiskReportsAnswerTwoHundredWithTheBodyAndAnyOtherSubCodeFails)
{
    // Before any report the list is empty.
    facade.tipoffPageQuery(1, 100, 1, into("page"));
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0), R"(page 200 {"list":[],"total":0})");
    const Json::Value sent = gatewayBodies("queryRiskReportList").back();
    EXPECT_EQ(sent["page"], 1);
    EXPECT_EQ(sent["pageSize"], 100);
    EXPECT_EQ(sent["venderId"], "10001");

    facade.tipoffMessage(QStringLiteral("customer-1"), {"m-1", "m-2"}, QStringLiteral("HR01"), QStringLiteral("rude"),
                         QString(), 1, QStringLiteral("t-1"), into("report"));
    // Two requests in flight may answer in either order: the detail is asked after the report's answer.
    ASSERT_TRUE(texts->waitFor(2));
    EXPECT_EQ(texts->at(1), R"(report 200 {"traceId":"trace-1"})");
    facade.tipoffDetailQuery(QStringLiteral("trace-1"), into("detail"));
    ASSERT_TRUE(texts->waitFor(3));
    // The report's detail: its customer, type and state, in the server's list form.
    const std::string detail = texts->at(2);
    ASSERT_EQ(0u, detail.find("detail 200 ")) << detail;
    const Json::Value details = json(detail.substr(std::string("detail 200 ").size()));
    EXPECT_EQ("trace-1", details[0]["traceId"].asString());
    const Json::Value& state = details[0]["riskReportDetailInfoList"][0];
    EXPECT_EQ("customer-1", state["reportContent"].asString());
    EXPECT_EQ("HR01", state["businessCode"].asString());
    EXPECT_EQ(1, state["handleStatus"].asInt());
    EXPECT_EQ(gatewayBodies("submitRiskReport").back()["extendMap"]["msgIds"], json(R"(["m-1","m-2"])"));
    // The report filed is listed.
    facade.tipoffPageQuery(1, 100, 1, into("page"));
    ASSERT_TRUE(texts->waitFor(4));
    EXPECT_EQ(texts->at(3), R"(page 200 {"list":["trace-1"],"total":1})");

    Json::Value answers(Json::objectValue);
    answers["queryRiskReportInfo"] = answerOf(json(R"({"code":"0","subCode":"1","msg":"busy"})"));
    scriptWaiterGateway(*server, answers);
    facade.queryBusinessList(into("kinds"));
    ASSERT_TRUE(texts->waitFor(5));
    EXPECT_EQ(texts->at(4).rfind("kinds -1", 0), 0u) << texts->at(4);
}

TEST_F(ToolsTest, TheMaterialSpaceObjectPassesUnchangedAndAMalformedRequestIsRefused)
{
    auto answers = std::make_shared<Inbox<Json::Value>>();
    const auto record = [answers](const Json::Value& answer) {
        Json::Value copy = answer;
        copy["onMain"] = MainQueue::isMainThread();
        answers->add(copy);
    };
    facade.materialSpaceQuery(R"({"category":"audio","type":"list","msgID":"m-9","data":{}})", record);
    facade.materialSpaceQuery(R"({"category":"image","type":"list","msgID":"m-1","data":{"page":1}})", record);
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(0), json(R"({"code":-3,"category":"audio","type":"list","msgID":"m-9","data":{},
                                      "onMain":true})"));
    EXPECT_EQ(answers->at(1)["category"], "image");
    EXPECT_EQ(answers->at(1)["msgID"], "m-1");
    EXPECT_EQ(answers->at(1)["onMain"], true);
    EXPECT_EQ(gatewayBodies("talloGetImageSpaceInfo").back()["venderId"], "10001");
}

TEST_F(ToolsTest, TheFirstFeedbackQueryOfTheProcessRefreshesTheStoredReasons)
{
    // The processor asks for its vendor's reasons: the agent's information names it.
    auto pulled = std::make_shared<std::atomic<bool>>(false);
    module->run([pulled](waiter::WaiterModulePrivate& p) {
        p.storage->updateValueWithKey("FEEDBACK_REASONS_dislike", std::string(R"([{"code":7,"msg":"stored"}])"));
        p.waiterProcessor->pullWaiterInfo([pulled](const waiter::WaiterInfo&) { *pulled = true; });
    });
    ASSERT_TRUE(testsupport::pumpUntil([pulled] { return pulled->load(); }));
    const auto reasons = [this](const std::string& label) {
        return [this, label](int code, const std::vector<QFeedbackReason>& list) {
            std::string text = label + " " + std::to_string(code);
            for (const QFeedbackReason& reason : list)
                text += " " + std::to_string(reason.code) + ":" + reason.msg.toStdString() + "/" +
                        reason.specificReason.toStdString();
            texts->add(text + thread());
        };
    };
    facade.queryFeedbackConfig("dislike", reasons("first"));
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0), "first 1 7:stored/");
    ASSERT_TRUE(settleCalls("getMsgFeedbackConfig", 1));
    // The refresh's answer replaces the stored reasons.
    ASSERT_TRUE(testsupport::pumpUntil([this] {
        std::string stored;
        onWaiterQueue([&] {
            module->run([&stored](waiter::WaiterModulePrivate& p) {
                stored = p.storage->textValueWithKey("FEEDBACK_REASONS_dislike");
            });
        });
        return stored.find("\\u6ca1\\u6709\\u5e2e\\u52a9") != std::string::npos;
    }));
    facade.queryFeedbackConfig("dislike", reasons("second"));
    facade.queryFeedbackConfig("no such kind!", reasons("unknown"));
    ASSERT_TRUE(texts->waitFor(3));
    EXPECT_EQ(texts->at(1), "second 1 1:没有帮助/ 2:回答错误/");
    EXPECT_EQ(texts->at(2), "unknown -1");
    EXPECT_TRUE(settleCalls("getMsgFeedbackConfig", 1));

    QFeedbackReason given;
    given.code = 2;
    given.msg = QStringLiteral("wrong");
    given.specificReason = QStringLiteral("the price was old");
    facade.submitFunFeedback("dislike", R"({"msgId":"m-1"})", {given}, [this](int code, const std::string&) {
        texts->add("submitted " + std::to_string(code) + thread());
    });
    ASSERT_TRUE(texts->waitFor(4));
    EXPECT_EQ(texts->at(3), "submitted 1");
    const Json::Value feedback = gatewayBodies("submitMsgFeedback").back()["feedback"];
    EXPECT_EQ(feedback["msgId"], "m-1");
    EXPECT_EQ(feedback["submit"], json(R"([{"code":2,"msg":"wrong","specificReason":"the price was old"}])"));
}

TEST_F(ToolsTest, NewFeatureStatesOnlyRiseAndTheRedDotCountsTheNoticesBelowTwo)
{
    module->run([](waiter::WaiterModulePrivate& p) {
        const u64 now = TimeCorrector::currentTimestamp();
        std::vector<waiter::NewFeaturesModel> notices;
        for (int i = 0; i < 3; ++i) {
            waiter::NewFeaturesModel notice;
            notice.nfID = u64(i + 1);
            notice.title = "notice " + std::to_string(i + 1);
            notice.timestamp = now - u64(i) * 1000;
            notice.expireTimestamp = now + 3600000;
            notice.state = i == 2 ? 2 : 0;
            notices.push_back(notice);
        }
        p.storage->saveNewFeatures({}, notices);
    });
    facade.addNewFeaturesObserver([this](const QVector<QNewFeatureInfo>& notices) {
        std::string text = "notices";
        for (const QNewFeatureInfo& notice : notices)
            text += " " + notice.title.toStdString();
        texts->add(text + thread());
    });
    facade.addNewFeaturesReddotObserver([this](int count) { texts->add("dot " + std::to_string(count) + thread()); });
    ASSERT_TRUE(texts->waitFor(2));
    facade.changeNewFeaturesState(1);
    ASSERT_TRUE(texts->waitFor(3));
    facade.changeNewFeaturesState(0); // no state goes down
    ASSERT_TRUE(texts->waitFor(4));
    facade.changeNewFeaturesState(2);
    ASSERT_TRUE(texts->waitFor(5));
    EXPECT_EQ(texts->all(), (std::vector<std::string>{"notices notice 1 notice 2", "dot 2", "dot 2", "dot 2",
                                                      "dot 0"}));
}

namespace {

// The call service on a stand-in of its own that speaks HTTPS (the only scheme a form
// with the agent's token goes over), its CA configured; the gateway stays on the plain one.
class CallsTest : public ToolsTest
{
protected:
    void configure() override
    {
        devserver::Options options;
        options.https = true;
        secure = std::make_unique<devserver::DevServer>(options);
        ASSERT_TRUE(secure->start());
        config.callServiceUrl = secure->httpBase() + "/api.do";
        config.customerDataUrl = secure->httpBase();
    }
    void SetUp() override
    {
        ToolsTest::SetUp();
        NetworkConfig network = testsupport::useStandIn(*server);
        network.sslCaCertificates = secure->tlsCertificatePem();
        HttpClient::configNetwork(network);
    }
    void TearDown() override
    {
        if (server)
            testsupport::useStandIn(*server);
        ToolsTest::TearDown();
        secure.reset();
    }

    std::unique_ptr<devserver::DevServer> secure;
};

} // namespace

TEST(AccountBalanceTest, ABalancePastTheIntRangeReadsAsItsLargestValue)
{
    const struct
    {
        u64 balance;
        int shown;
    } cases[] = {{0, 0},
                 {20, 20},
                 {u64(std::numeric_limits<int>::max()), std::numeric_limits<int>::max()},
                 {u64(std::numeric_limits<int>::max()) + 1, std::numeric_limits<int>::max()},
                 {(u64(1) << 32) + 5, std::numeric_limits<int>::max()},
                 {std::numeric_limits<u64>::max(), std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        waiter::OCAccount account;
        account.balance = c.balance;
        EXPECT_EQ(waiterconv::accountBalances({account}).at(0).balance, c.shown) << c.balance;
    }
}

TEST_F(CallsTest, AccountsCallsAndTextsAnswerOnTheMainThread)
{
    facade.queryAccountList(1, [this](int code, const QString& message, const QVector<QAccountBalance>& accounts) {
        std::string text = "accounts " + std::to_string(code) + " " + message.toStdString();
        for (const QAccountBalance& account : accounts)
            text += " " + account.accountId.toStdString() + ":" + std::to_string(account.callType) + ":" +
                    std::to_string(account.balance) + ":" + account.bizKey.toStdString();
        texts->add(text + thread());
    });
    ASSERT_TRUE(texts->waitFor(1));
    EXPECT_EQ(texts->at(0).rfind("accounts ", 0), 0u);
    EXPECT_NE(texts->at(0).find(" A1:1:1280:"), std::string::npos) << texts->at(0);
    EXPECT_NE(texts->at(0).find(" B1:2:20:key-B1"), std::string::npos) << texts->at(0);
    EXPECT_EQ(texts->at(0).find("off-main"), std::string::npos);

    facade.startTelCall(QString(), QStringLiteral("13800000000"), QStringLiteral("A1"), into("call"));
    ASSERT_TRUE(texts->waitFor(2));
    EXPECT_EQ(texts->at(1), "call 226001 M-1");
    facade.cancleTelCall(QStringLiteral("M-1"), QStringLiteral("A1"), into("cancel"));
    facade.querySmsTemplates(into("templates"));
    ASSERT_TRUE(texts->waitFor(4));
    EXPECT_EQ(texts->at(2), "cancel 226001 cancelled");
    // The shop's titled template of the day.
    EXPECT_EQ(json(texts->at(3).substr(std::string("templates 226001 ").size()))[0]["id"], 101) << texts->at(3);
}

TEST_F(CallsTest, ASecondDialObserverReplacesTheFirstAndAResultWithoutACodeGivesMinusOne)
{
    facade.addDialResultObserver([this](int code, std::string name) {
        texts->add("first " + std::to_string(code) + " " + name + thread());
    });
    facade.addDialResultObserver([this](int code, std::string name) {
        texts->add("second " + std::to_string(code) + " " + name + thread());
    });
    facade.addSmsResultObserver([this](int code, std::string name) {
        texts->add("sms " + std::to_string(code) + " " + name + thread());
    });
    onWaiterQueue([] {});
    push("call_result", R"({"callId":"c-1"})");
    ASSERT_TRUE(texts->waitFor(1));
    push("sms_result", R"({"statusCode":2,"statusName":"sent"})");
    ASSERT_TRUE(texts->waitFor(2));
    facade.removeSmsResultObserver();
    facade.removeDialResultObserver();
    onWaiterQueue([] {});
    push("sms_result", R"({"statusCode":3,"statusName":"late"})");
    push("call_result", R"({"statusCode":1,"statusName":"done"})");
    settle();
    onWaiterQueue([] {});
    settle();
    EXPECT_EQ(texts->all(), (std::vector<std::string>{"second -1 ", "sms 2 sent"}));
}
