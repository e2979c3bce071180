// A page of the home domain in the main web page calls the bridge through its injected
// object; every answer is written into its DOM and read back from there.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"

#include <QWebEnginePage>

using namespace uiharness;
using namespace uitest;

TEST_F(WorkbenchTest, TcpRequestsAreAckedFailedOrTimedOut)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    struct Case
    {
        const char* name;
        Json::Value body;
        int code;
        const char* errMsg;
    };
    Json::Value failing = member("failCode", 4711);
    failing["failMsg"] = "refused here";
    const std::vector<Case> cases = {
        {"ack", member("text", "acked"), 1, ""},
        {"failure", failing, 4711, "refused here"},
        {"time-out", member("silent", true), -1002, nullptr},
    };
    int reqId = 0;
    for (const Case& c : cases) {
        Json::Value request = pageMessage(++reqId, "reqId", "echo", c.body);
        request["timeoutSec"] = 1;
        bridgeCall(page, "tcpRequest", request);
        const Json::Value reply = awaitAnswer(page, "onTcpReply", std::size_t(reqId));
        EXPECT_EQ(reply["reqId"], reqId) << c.name;
        EXPECT_EQ(reply["code"], c.code) << c.name;
        if (c.errMsg) {
            EXPECT_EQ(reply["errMsg"], c.errMsg) << c.name;
        } else {
            EXPECT_FALSE(reply["errMsg"].asString().empty()) << c.name;
        }
        if (c.code == 1) {
            EXPECT_EQ(reply["body"]["text"], c.body["text"]) << c.name;
        }
    }
}

TEST_F(WorkbenchTest, APullIsAnsweredByItsPullResult)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    Json::Value body(Json::objectValue);
    body["sessionId"] = "ui-pull-session";
    body["sessionGroup"] = 1;
    body["count"] = 5;
    bridgeCall(page, "tcpRequest", pageMessage(31, "reqId", "pull", body));
    const Json::Value reply = awaitAnswer(page, "onTcpReply");
    EXPECT_EQ(reply["reqId"], 31);
    EXPECT_EQ(reply["code"], 1);
    EXPECT_EQ(reply["msgType"], "pull_result");
    EXPECT_EQ(reply["body"]["sessionId"], "ui-pull-session");
    EXPECT_TRUE(reply["body"]["msgs"].isArray());
}

TEST_F(WorkbenchTest, PushesReachTheSubscribedPageUntilItUnsubscribes)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    auto pushNews = [](int n) {
        Json::Value packet(Json::objectValue);
        packet["type"] = "ui_news";
        packet["id"] = "ui-news-" + std::to_string(n);
        packet["body"]["n"] = n;
        standIn().push(packet);
    };
    bridgeCall(page, "tcpSubscribe", pageMessage(5, "subId", "ui_news"));
    // The subscription is made once the page's call has been handled: an echo after it
    // has come back.
    bridgeCall(page, "tcpRequest", pageMessage(1, "reqId", "echo", member("barrier", 1)));
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 1).isNull());
    pushNews(1);
    const Json::Value push = awaitAnswer(page, "onTcpPush");
    EXPECT_EQ(push["subId"], 5);
    EXPECT_EQ(push["code"], 1);
    EXPECT_EQ(push["msgType"], "ui_news");
    EXPECT_EQ(push["body"]["n"], 1);

    bridgeCall(page, "tcpUnsubscribe", pageMessage(5, "subId", "ui_news"));
    bridgeCall(page, "tcpRequest", pageMessage(2, "reqId", "echo", member("barrier", 2)));
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 2).isNull());
    pushNews(2);
    // The push goes down the same connection before the echo's answer, so once that
    // answer is in the page the push has been handled too.
    bridgeCall(page, "tcpRequest", pageMessage(3, "reqId", "echo", member("barrier", 3)));
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 3).isNull());
    EXPECT_EQ(answers(page, "onTcpPush").size(), 1u);
}

TEST_F(WorkbenchTest, HttpRequestsReachTheGatewayAndTheSoaService)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    standIn().handleFunction("uiGatewayEcho", [](const Json::Value& body, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["data"]["asked"] = body["question"];
        return devserver::HttpAnswer::json(answer);
    });
    Json::Value gateway(Json::objectValue);
    gateway["reqId"] = 41;
    gateway["api"] = "uiGatewayEcho";
    gateway["data"]["question"] = "which shop";
    bridgeCall(page, "httpRequest", gateway);
    const Json::Value first = awaitAnswer(page, "onHttpResponse");
    EXPECT_EQ(first["reqId"], 41);
    EXPECT_EQ(first["code"], 0);
    EXPECT_NE(first["body"].toStyledString().find("which shop"), std::string::npos) << first.toStyledString();

    Json::Value soa(Json::objectValue);
    soa["reqId"] = 42;
    soa["api"] = "talloSoaRequest";
    soa["data"]["ptype"] = "ui-ptype";
    soa["data"]["pid"] = "77";
    bridgeCall(page, "httpRequest", soa);
    const Json::Value second = awaitAnswer(page, "onHttpResponse", 2);
    EXPECT_EQ(second["reqId"], 42);
    EXPECT_EQ(second["code"], 0);
    EXPECT_NE(second["body"].toStyledString().find("ui-ptype"), std::string::npos) << second.toStyledString();
    bool soaCalled = false;
    for (const devserver::HttpExchange& request : standIn().httpRequests())
        soaCalled = soaCalled || (request.path == "/request.do" && request.form.count("ptype")
                                  && request.form.at("ptype") == "ui-ptype");
    EXPECT_TRUE(soaCalled);
}

TEST_F(WorkbenchTest, LocalRequestsAreServedInTheWorkbench)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    Json::Value session(Json::objectValue);
    session["ownerPin"] = "cust1";
    session["ownerApp"] = "im.customer";
    session["venderID"] = "v1";
    session["sessionID"] = "cust1:im.customer:v1";
    bridgeCall(page, "tcpRequest", pageMessage(51, "reqId", "local.session.switch", session));
    const Json::Value switched = awaitAnswer(page, "onTcpReply");
    EXPECT_EQ(switched["reqId"], 51);
    EXPECT_EQ(switched["code"], 1);
    EXPECT_EQ(switched["msgType"], "local.session.switch");

    bridgeCall(page, "tcpSubscribe", pageMessage(52, "subId", "local.waiter_status"));
    const Json::Value status = awaitAnswer(page, "onTcpPush");
    EXPECT_EQ(status["subId"], 52);
    EXPECT_EQ(status["msgType"], "local.waiter_status");
    EXPECT_FALSE(status["body"]["pin"].asString().empty());
    EXPECT_TRUE(status["body"].isMember("ls"));
    EXPECT_TRUE(status["body"].isMember("us"));
    EXPECT_FALSE(status["body"].isMember("aid"));
    // Nor anywhere in the page's text.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.body.textContent.indexOf('aid-')")).toInt(), -1);
    bridgeCall(page, "tcpUnsubscribe", pageMessage(52, "subId", "local.waiter_status"));
}

TEST_F(WorkbenchTest, AnAnswerWhoseViewIsGoneReachesThePageRegisteredUnderItsName)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    Json::Value request = pageMessage(61, "reqId", "echo", member("delayMs", 1500));
    request["page"] = "main_web_frame_webview";
    const std::size_t before = receivedOf("echo").size();
    bridgeCall(page, "tcpRequest", request);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("echo").size() > before; }));

    // The window goes and a new one registers its main web page under the same name.
    window.reset(new uiharness::Window);
    QWebEnginePage* next = loadBridgePage();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(awaitAnswer(next, "onTcpReply")["reqId"], 61);
}
