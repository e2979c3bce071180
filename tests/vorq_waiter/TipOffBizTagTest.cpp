// The risk reports and business tags against the stand-in on 127.0.0.1: what each
// request carries, how the answers' own "code" and "subCode" are judged, the check
// before a blacklist or report, the lists, and the requests that cannot start.
#include "NetworkTestSupport.h"

#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/BizTagHttp.h"
#include "vorq_waiter/inner/TipOffHttp.h"

using waiter::BizTagHttp;
using waiter::TipOffHttp;
using waitertest::envelope;
using waitertest::json;
using waitertest::scriptOf;
using waitertest::textAnswer;
using waitertest::Texts;
using waitertest::textInto;
using waitertest::WaiterNetworkTest;

namespace {

using Results = std::shared_ptr<Texts>;

// Shared because the callbacks hold the inbox as well, so it lives until the last of them and the
// test have let go.
Results results()
{
    return std::make_shared<Texts>();
}

// A null argument leaves its member out, which is not the same as an empty or zero one; numbers
// and texts are kept as they are. The message is there in successful answers too, so a test
// notices when it is passed on where none is expected. Codes 0 and "0" without a body give
// {"code":0,"subCode":"0","msg":"refused here"}.
Json::Value withCodes(const Json::Value& code, const Json::Value& subCode, const Json::Value& body)
{
    Json::Value answer(Json::objectValue);
    if (!code.isNull())
        answer["code"] = code;
    if (!subCode.isNull())
        answer["subCode"] = subCode;
    answer["msg"] = "refused here";
    if (!body.isNull())
        answer["body"] = body;
    return answer;
}

// Both tools are built on the queue and client of the base class, so its SetUp has to run first
// and its TearDown last; the tools are released in between.
class ToolsTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        tipOff = std::make_shared<TipOffHttp>(queue, client);
        bizTag = std::make_shared<BizTagHttp>(queue, client);
    }
    void TearDown() override
    {
        tipOff.reset();
        bizTag.reset();
        WaiterNetworkTest::TearDown();
    }

    std::shared_ptr<TipOffHttp> tipOff;
    std::shared_ptr<BizTagHttp> bizTag;
};

} // namespace

// --- Tip-offs and risk reports ---------------------------------------------------------------

TEST_F(ToolsTest, TheCheckBeforeABlacklistOrReportIsAnsweredOnTheQueue)
{
    // expected holds where the callback ran, the result and the tip: 0 for can, 1 for forceCan, 2
    // when neither is given, which includes an answer without a body, and -1 when code or subCode
    // is not 0 or the answer is an array.
    struct Case
    {
        const char* name;
        std::string customer;
        Json::Value scripted; // null: the stand-in's own answer
        std::string expected;
    } cases[] = {
        {"can", "buyer1", Json::Value(), "queue 0 "},
        {"forceCan with its tip", "forced-buyer", Json::Value(), "queue 1 reported recently"},
        {"can nor forceCan", "denied-buyer", Json::Value(), "queue 2 reported recently"},
        {"no body", "buyer1", withCodes("0", "0", Json::Value()), "queue 2 "},
        {"code 7", "buyer1", withCodes(7, "0", json(R"({"can":true})")), "queue -1 "},
        {"subCode 3", "buyer1", withCodes(0, 3, json(R"({"can":true})")), "queue -1 "},
        {"an array", "buyer1", json(R"([{"code":"0","subCode":"0"}])"), "queue -1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptGateway(c.scripted.isNull() ? Json::Value(Json::objectValue)
                                          : scriptOf("checkTalloBlackAndAssault", c.scripted));
        Results answers = results();
        tipOff->checkBlackAndTipOff(c.customer, "waiter", 2, textInto(answers));
        ASSERT_TRUE(answers->waitFor(1));
        EXPECT_EQ(answers->at(0), c.expected);
    }
    const Json::Value sent = gatewayBodies("checkTalloBlackAndAssault").front();
    EXPECT_EQ(sent, json(R"({"customer":"buyer1","waiter":"waiter","type":2})"));
}

TEST_F(ToolsTest, ReportsCarryTheAgentAndTheirMembersOnlyWhenSet)
{
    // One at a time: the stand-in lists the requests as they arrive.
    Results answers = results();
    tipOff->tipoffMessage("10001", "buyer1", {"m1", "m2"}, "HR01", "rude", "", 3, "t-9", textInto(answers));
    ASSERT_TRUE(answers->waitFor(1));
    // The same report without its optional values: no message ids, no remark and no trace id. The
    // checks on the second request below look for the missing members.
    tipOff->tipoffMessage("10001", "buyer1", {}, "HR01", "", "", 3, "", textInto(answers));
    ASSERT_TRUE(answers->waitFor(2));
    tipOff->blacklist("10001", "buyer2", true, textInto(answers));
    ASSERT_TRUE(answers->waitFor(3));
    tipOff->blacklist("10001", "buyer2", false, textInto(answers));
    ASSERT_TRUE(answers->waitFor(4));
    // A report that succeeds gives 200 with the body as text, while a blacklist change gives a
    // bare 1, although both go out as submitRiskReport.
    EXPECT_EQ(answers->at(0), R"(queue 200 {"traceId":"trace-1"})");
    EXPECT_EQ(answers->at(2), "queue 1 ");
    EXPECT_EQ(answers->at(3), "queue 1 ");

    const std::vector<Json::Value> sent = gatewayBodies("submitRiskReport");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0]["reportAccount"], "waiter");
    EXPECT_EQ(sent[0]["appid"], "vi.ridiru");
    EXPECT_EQ(sent[0]["reportContentList"], json(R"(["buyer1"])"));
    EXPECT_EQ(sent[0]["extendMap"],
              json(R"({"msgIds":["m1","m2"],"remark":"rude","appId":"vi.ridiru","venderId":"10001","clientType":"pc"})"));
    EXPECT_EQ(sent[0]["businessType"], 3);
    EXPECT_EQ(sent[0]["traceId"], "t-9");
    // Compared as a whole: msgIds and remark must be absent, not present with empty values.
    EXPECT_EQ(sent[1]["extendMap"], json(R"({"appId":"vi.ridiru","venderId":"10001","clientType":"pc"})"));
    EXPECT_FALSE(sent[1].isMember("traceId"));
    EXPECT_EQ(sent[2]["businessCode"], "LH");
    EXPECT_EQ(sent[2]["reportHandleWay"], "dispose_mark_add_4947");
    EXPECT_EQ(sent[3]["reportHandleWay"], "dispose_mark_del_4947");
}

TEST_F(ToolsTest, ReportAnswersAreJudgedByCodeAndSubCodeAsNumbersOrTexts)
{
    // The same answer goes to three calls, which report it differently: on success 200 with the
    // body, or 1 for the blacklist; on failure all three give -1, but queryBusinessList drops the
    // server's msg. A missing code counts as a failure, not as 0.
    struct Case
    {
        const char* name;
        Json::Value answer;
        std::string message;   // tipoffDetailQuery
        std::string blacklist; // blacklist
        std::string business;  // queryBusinessList
    } cases[] = {
        {"number 0 and text 0", withCodes(0, "0", json(R"({"a":1})")), R"(queue 200 {"a":1})", "queue 1 ",
         R"(queue 200 {"a":1})"},
        {"no body", withCodes("0", "0", Json::Value()), "queue 200 ", "queue 1 ", "queue 200 "},
        {"subCode 1", withCodes("0", "1", Json::Value()), "queue -1 refused here", "queue -1 refused here",
         "queue -1 "},
        {"no code", withCodes(Json::Value(), "0", Json::Value()), "queue -1 refused here", "queue -1 refused here",
         "queue -1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        for (const char* id : {"queryRiskReportDetail", "submitRiskReport", "queryRiskReportInfo"})
            answers[id] = waitertest::answerOf(c.answer);
        scriptGateway(answers);
        // The three requests run side by side, so each has an inbox of its own and no order
        // between them is assumed.
        Results detail = results();
        Results black = results();
        Results business = results();
        tipOff->tipoffDetailQuery("10001", "trace-1", textInto(detail));
        tipOff->blacklist("10001", "buyer1", true, textInto(black));
        tipOff->queryBusinessList(textInto(business));
        ASSERT_TRUE(detail->waitFor(1) && black->waitFor(1) && business->waitFor(1));
        EXPECT_EQ(detail->at(0), c.message);
        EXPECT_EQ(black->at(0), c.blacklist);
        EXPECT_EQ(business->at(0), c.business);
    }
}

TEST_F(ToolsTest, APageQueryCarriesTheAgentTwiceAndATransportFailureIsReportedOnce)
{
    Results answers = results();
    tipOff->tipoffPageQuery("10001", 2, 20, 1, textInto(answers));
    ASSERT_TRUE(answers->waitFor(1));
    // No report filed: page 2 of none is empty.
    EXPECT_EQ(answers->at(0), R"(queue 200 {"list":[],"total":0})");
    const Json::Value sent = gatewayBodies("queryRiskReportList").front();
    EXPECT_EQ(sent["talloAuthUUid"], json(R"({"pin":"waiter","appid":"vi.ridiru","client":"pc","aid":"aid-1",
                                              "venderId":"10001"})"));
    EXPECT_EQ(sent["page"], 2);
    EXPECT_EQ(sent["pageSize"], 20);

    // 503 makes the transport fail rather than the codes inside the answer, and the caller gets -1
    // with no text.
    scriptGateway(waitertest::scriptOf("queryRiskReportList", json("{}"), 503));
    tipOff->tipoffPageQuery("10001", 1, 20, 1, textInto(answers));
    ASSERT_TRUE(answers->waitFor(2));
    EXPECT_EQ(answers->at(1), "queue -1 ");
    // Waited for separately, since the failure report need not have arrived when the callback has.
    // The size check then rules out a second report up to that moment.
    ASSERT_TRUE(reports->reports.waitFor(1));
    EXPECT_EQ(reports->reports.size(), 1u);
    EXPECT_EQ(reports->reports.at(0).rfind("101 tipoff ", 0), 0u) << reports->reports.at(0);
}

TEST_F(ToolsTest, WithoutAClientEveryReportAnswersMinus1001AndNothingIsSent)
{
    // A null client is a handled case: each of the six calls still answers its callback, on the
    // queue, with -1001 and no text, so a caller is not left waiting.
    auto alone = std::make_shared<TipOffHttp>(queue, nullptr);
    Results answers = results();
    alone->checkBlackAndTipOff("buyer1", "waiter", 1, textInto(answers));
    alone->blacklist("10001", "buyer1", true, textInto(answers));
    alone->tipoffMessage("10001", "buyer1", {}, "HR", "", "", 1, "", textInto(answers));
    alone->tipoffPageQuery("10001", 1, 20, 1, textInto(answers));
    alone->tipoffDetailQuery("10001", "t", textInto(answers));
    alone->queryBusinessList(textInto(answers));
    ASSERT_TRUE(answers->waitFor(6));
    for (const std::string& answer : answers->all())
        EXPECT_EQ(answer, "queue -1001 ");
    EXPECT_TRUE(server->httpRequests().empty());
}

TEST_F(ToolsTest, AToolGoneBeforeItsAnswerCallsNobody)
{
    // The server keeps these answers back until release is called with the same word, which lets
    // the test drop the tools while their requests are open.
    Json::Value held(Json::objectValue);
    held["hold"] = "late";
    Json::Value answers(Json::objectValue);
    answers["queryRiskReportInfo"] = held;
    answers["listTagsForMark"] = held;
    scriptGateway(answers);
    Results late = results();
    tipOff->queryBusinessList(textInto(late));
    bizTag->listTagsForMark("10001", [late](int code, const std::string&, std::vector<waiter::BizTagItem>&) {
        late->add(std::to_string(code));
    });
    // Both requests must have reached the server before the tools go. Otherwise a tool could
    // vanish before it had sent anything, and the silence at the end would prove nothing.
    ASSERT_TRUE(server->waitUntil([&] { return server->httpRequests().size() >= 2; }));
    tipOff.reset();
    bizTag.reset();
    server->release("late");
    // A later answer of the same kind arrives, so the held ones have come too.
    auto other = std::make_shared<TipOffHttp>(queue, client);
    // Without arguments the server goes back to its own answers, so this query is not held.
    scriptGateway();
    Results after = results();
    other->queryBusinessList(textInto(after));
    ASSERT_TRUE(after->waitFor(1));
    // Callbacks already put on the queue get to run before the inbox is counted.
    flushQueue();
    EXPECT_EQ(late->size(), 0u);
}

// --- Business tags -----------------------------------------------------------------------------

TEST_F(ToolsTest, BusinessTagRequestsCarryTheAgentAndLeaveEmptyMembersOut)
{
    Results answers = results();
    // The customers' tags of the stand-in's day: the stand-in lists the tagged ones only.
    ASSERT_EQ(200, postTo("/waiter/tags", json(R"({"customers": {"": 1, "s2": 2}})")).status);
    bizTag->addMark("10001", "s1", "buyer1", "7", "", textInto(answers));
    bizTag->cancelTagCustomer("10001", "s1", textInto(answers));
    auto tags = std::make_shared<Texts>();
    // An empty list of sids is left out, but the request still goes out; the refusal and its text
    // are the server's.
    bizTag->listCustomerTags("10001", {}, [tags](int code, const std::string& msg,
                                                 std::vector<waiter::CustomerBizTagItem>& items) {
        tags->add(std::to_string(code) + " " + msg + " " + std::to_string(items.size()));
    });
    // The first answer is awaited before the second request is made, so that front and back of the
    // recorded bodies below name the right ones.
    ASSERT_TRUE(tags->waitFor(1));
    // An empty sid inside the list is an ordinary value that is sent and answered; it is the empty
    // list that is dropped.
    bizTag->listCustomerTags("10001", {"", "s2"}, [tags](int code, const std::string&,
                                                         std::vector<waiter::CustomerBizTagItem>& items) {
        tags->add(std::to_string(code) + " " + std::to_string(items.size()) + " " + items.at(1).sid);
    });
    ASSERT_TRUE(answers->waitFor(2) && tags->waitFor(2));
    EXPECT_EQ(answers->at(0), "queue 1 ");
    EXPECT_EQ(answers->at(1), "queue 1 ");
    EXPECT_EQ(tags->at(0), "-1 venderId or sids missing 0");
    EXPECT_EQ(tags->at(1), "1 2 s2");

    const Json::Value mark = gatewayBodies("addMark").front();
    EXPECT_EQ(mark, json(R"({"pin":"waiter","appid":"vi.ridiru","clientType":"pc","aid":"aid-1","venderId":"10001",
                             "sid":"s1","customerPin":"buyer1","tagId":"7"})"));
    EXPECT_FALSE(gatewayBodies("listCustomerTags").front().isMember("sids"));
    EXPECT_EQ(gatewayBodies("listCustomerTags").back()["sids"], json(R"(["","s2"])"));
}

TEST_F(ToolsTest, BusinessTagAnswersAreJudgedAndReadByTheirBody)
{
    // listCustomerTags takes an object body as a list of one, while listTagsForMark gives 0 items
    // for it. In an array each element counts, so the 7, which is no object, still makes three.
    // The text "00" is not taken for 0, though it is the same number, and a missing subCode fails
    // as well.
    struct Case
    {
        const char* name;
        Json::Value answer;
        std::string customerTags; // "<code> <msg> <items> <first tagName>"
        std::string catalogue;    // "<code> <items>"
    } cases[] = {
        {"number 0, text 0, object body", withCodes(0, "0", json(R"({"sid":"s1","tagName":"vip","tagLevel":2})")),
         "1  1 vip", "1 0"},
        {"array of three", withCodes("0", "0", json(R"([{"tagName":"a"},7,{"tagName":"c"}])")), "1  3 a", "1 3"},
        {"no subCode", withCodes("0", Json::Value(), json("[]")), "-1 refused here 0 ", "-1 0"},
        {"code 00", withCodes("00", "0", json("[]")), "-1 refused here 0 ", "-1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value answers(Json::objectValue);
        answers["listCustomerTags"] = waitertest::answerOf(c.answer);
        answers["listTagsForMark"] = waitertest::answerOf(c.answer);
        scriptGateway(answers);
        // The two requests are answered in either order: each has its own inbox.
        auto tags = std::make_shared<Texts>();
        auto catalogue = std::make_shared<Texts>();
        bizTag->listCustomerTags("10001", {"s1"}, [tags](int code, const std::string& msg,
                                                         std::vector<waiter::CustomerBizTagItem>& items) {
            tags->add(std::to_string(code) + " " + msg + " " + std::to_string(items.size()) + " "
                      + (items.empty() ? std::string() : items[0].tagName));
        });
        bizTag->listTagsForMark("10001", [catalogue](int code, const std::string&,
                                                     std::vector<waiter::BizTagItem>& items) {
            catalogue->add(std::to_string(code) + " " + std::to_string(items.size()));
        });
        ASSERT_TRUE(tags->waitFor(1));
        ASSERT_TRUE(catalogue->waitFor(1));
        EXPECT_EQ(tags->all(), std::vector<std::string>{c.customerTags});
        EXPECT_EQ(catalogue->all(), std::vector<std::string>{c.catalogue});
    }
}

TEST_F(ToolsTest, TheWhiteListIsAFlowEngineSceneWhoseHitIsOne)
{
    // A hit of 2 or no hit is a valid answer with code 1 and "not in the list", whereas a text
    // that is not JSON or a dropped connection gives -1. inList is false in all four, so a caller
    // needs the code to tell them apart.
    struct Case
    {
        const char* name;
        Json::Value answer; // null: the stand-in's own
        std::string expected;
    } cases[] = {
        {"the stand-in's hit 1", Json::Value(), "1 1"},
        {"hit \"1\"", envelope("body", json(R"({"hit":"1"})")), "1 1"},
        {"hit 2", envelope("body", json(R"({"hit":2})")), "1 0"},
        {"no hit", envelope("body", json("{}")), "1 0"},
        {"not JSON", Json::Value("<html>"), "-1 0"},
        {"dropped unanswered", json(R"({"drop":true})"), "-1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three ways to script: an object with drop goes in raw, since it steers the server and is
        // no answer; a string is sent as plain text; the rest is wrapped by scriptOf. isObject is
        // asked first because isMember on a string value is an error in JsonCpp.
        if (c.answer.isObject() && c.answer.isMember("drop")) {
            Json::Value answers(Json::objectValue);
            answers["tallo_opp_mining_component"] = c.answer;
            scriptGateway(answers);
        } else if (c.answer.isString()) {
            Json::Value answers(Json::objectValue);
            answers["tallo_opp_mining_component"] = textAnswer(c.answer.asString());
            scriptGateway(answers);
        } else {
            scriptGateway(c.answer.isNull() ? Json::Value(Json::objectValue)
                                            : scriptOf("tallo_opp_mining_component", c.answer));
        }
        auto got = std::make_shared<Texts>();
        bizTag->fetchBizTagWhiteList("10001", [got](int code, const std::string&, bool inList) {
            got->add(std::to_string(code) + " " + (inList ? "1" : "0"));
        });
        ASSERT_TRUE(got->waitFor(1));
        EXPECT_EQ(got->at(0), c.expected);
    }
    // The request is recorded under the flow engine's name, while the scripts above are keyed by
    // the scene.
    const Json::Value sent = gatewayBodies("talloFlowEngineHttpExecute2").front();
    EXPECT_EQ(sent["sceneId"], "tallo_opp_mining_component");
    EXPECT_EQ(sent["requestId"].asString().size(), 36u);
    EXPECT_EQ(sent["params"], json(R"({"venderId":"10001"})"));
    EXPECT_EQ(sent["aid"], "aid-1");
}

TEST_F(ToolsTest, WithoutTheAgentsCredentialsTagsAnswerFromTheQueueUnsent)
{
    // A null client and a logged-out one end alike: -1 with "auth params empty", delivered on the
    // queue and not from inside the call. TipOffHttp answers -1001 for its null client, so a
    // caller of both tools cannot test for one code.
    auto alone = std::make_shared<BizTagHttp>(queue, nullptr);
    auto got = std::make_shared<Texts>();
    alone->fetchBizTagWhiteList("10001", [got](int code, const std::string& msg, bool inList) {
        got->add(waitertest::where() + " " + std::to_string(code) + " " + msg + " " + (inList ? "1" : "0"));
    });
    alone->addMark("10001", "s1", "buyer1", "7", "", textInto(got));
    // A client that is not logged in has no aid.
    auto loggedOut = std::make_shared<TCPClient>();
    auto unnamed = std::make_shared<BizTagHttp>(queue, loggedOut);
    unnamed->cancelTagCustomer("10001", "s1", textInto(got));
    ASSERT_TRUE(got->waitFor(3));
    // The calls are answered in the order they were made, which these indices rely on. The final 0
    // is inList.
    EXPECT_EQ(got->at(0), "queue -1 auth params empty 0");
    EXPECT_EQ(got->at(1), "queue -1 auth params empty");
    EXPECT_EQ(got->at(2), "queue -1 auth params empty");
    EXPECT_TRUE(server->httpRequests().empty());
}
