// A page of the home domain in the main web page calls the bridge through its injected
// object; every answer is written into its DOM and read back from there.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

using namespace uiharness;
using namespace uitest;

namespace {

// A "ui_news" push of the stand-in to every connection; its ids are unique per program.
void pushNews(int n)
{
    // Counts for the whole process and not per test: if one test has pushed "ui-news-1" and
    // "ui-news-2", the next one starts at "ui-news-3". The id is independent of n, which is just
    // the payload and repeats between tests.
    static int sent = 0;
    Json::Value packet(Json::objectValue);
    packet["type"] = "ui_news";
    packet["id"] = "ui-news-" + std::to_string(++sent);
    packet["body"]["n"] = n;
    standIn().push(packet);
}

// Pushes go down the connection before the echo's answer: once it is in, they were handled.
bool settle(QWebEnginePage* page, int reqId)
{
    // The reqId must be new to the page. The answers stay in its DOM, so a number used before
    // would find its old reply and return without having waited for anything.
    bridgeCall(page, "tcpRequest", echoRequest(reqId, member("settle", reqId)));
    return !awaitReplyTo(page, reqId).isNull();
}

// Waits until at least n of the page's answers have the value under the key; how many
// have it then.
std::size_t awaitReplies(QWebEnginePage* page, const char* key, const char* value, std::size_t n,
                         int timeoutMs = 10000)
{
    // Lives outside the lambda so that the last count survives a time-out: the caller's comparison
    // then reports how many replies there were and not merely that some were missing.
    std::size_t found = 0;
    testsupport::pumpUntil(
        [&] {
            // Each poll reads the full list of answers again, so the count starts over; otherwise
            // two replies seen in two polls would count as four. A reply without the key yields a
            // null value, which equals no string.
            found = 0;
            for (const Json::Value& reply : answers(page, "onTcpReply"))
                found += reply[key] == value ? 1 : 0;
            return found >= n;
        },
        timeoutMs);
    return found;
}

} // namespace

TEST_F(WorkbenchTest, TcpRequestsAreAckedFailedOrTimedOut)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    struct Case
    {
        // A null errMsg stands for "some text, whichever": the time-out's wording is left open,
        // but it must not be empty.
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
    // Serves as the request's id and as the number of answers to wait for. The cases run one after
    // another with one answer apiece, so request 2 is answered by the second entry.
    int reqId = 0;
    for (const Case& c : cases) {
        Json::Value request = pageMessage(++reqId, "reqId", "echo", c.body);
        // Keeps the silent case to about a second; the other two are answered well before.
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
        // The echoed body is compared for the acknowledged request alone, as the other two cases
        // carry no text to give back.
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
    // The reply bears the type of the result, not the "pull" that was asked; the reqId is what
    // ties the two together.
    EXPECT_EQ(reply["msgType"], "pull_result");
    EXPECT_EQ(reply["body"]["sessionId"], "ui-pull-session");
    EXPECT_TRUE(reply["body"]["msgs"].isArray());
}

TEST_F(WorkbenchTest, PushesReachTheSubscribedPageUntilItUnsubscribes)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    bridgeCall(page, "tcpSubscribe", pageMessage(5, "subId", "ui_news"));
    // The subscription is made once the page's call has been handled: an echo after it
    // has come back.
    bridgeCall(page, "tcpRequest", pageMessage(1, "reqId", "echo", member("barrier", 1)));
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 1).isNull());
    pushNews(1);
    const Json::Value push = awaitAnswer(page, "onTcpPush");
    // A push carries the subId the page chose when subscribing, where a reply carries a reqId. The
    // same number is needed again to unsubscribe.
    EXPECT_EQ(push["subId"], 5);
    EXPECT_EQ(push["code"], 1);
    EXPECT_EQ(push["msgType"], "ui_news");
    EXPECT_EQ(push["body"]["n"], 1);

    bridgeCall(page, "tcpUnsubscribe", pageMessage(5, "subId", "ui_news"));
    bridgeCall(page, "tcpRequest", pageMessage(2, "reqId", "echo", member("barrier", 2)));
    // The unsubscription has to be handled before the next push leaves, or that push would still
    // be delivered rightly and the count at the end would be 2.
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 2).isNull());
    pushNews(2);
    // The push goes down the same connection before the echo's answer, so once that
    // answer is in the page the push has been handled too.
    bridgeCall(page, "tcpRequest", pageMessage(3, "reqId", "echo", member("barrier", 3)));
    ASSERT_FALSE(awaitAnswer(page, "onTcpReply", 3).isNull());
    // Still the one push from before. The echo's answer proves that the second push has been and
    // gone, so its absence is shown without sleeping for a guessed time.
    EXPECT_EQ(answers(page, "onTcpPush").size(), 1u);
}

TEST_F(WorkbenchTest, HttpRequestsReachTheGatewayAndTheSoaService)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    // Puts the question into the answer, so that finding it in the page's reply proves the whole
    // way there and back. The code is the string "0" here, while the reply's code is checked as a
    // number.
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
    // Looks for the text anywhere in the body, so the check doesn't depend on how deeply the
    // answer is nested.
    EXPECT_NE(first["body"].toStyledString().find("which shop"), std::string::npos) << first.toStyledString();

    Json::Value soa(Json::objectValue);
    soa["reqId"] = 42;
    soa["api"] = "talloSoaRequest";
    soa["data"]["ptype"] = "ui-ptype";
    soa["data"]["pid"] = "77";
    bridgeCall(page, "httpRequest", soa);
    // Waits for two answers, because the gateway's is still in the page and would satisfy a wait
    // for one.
    const Json::Value second = awaitAnswer(page, "onHttpResponse", 2);
    EXPECT_EQ(second["reqId"], 42);
    EXPECT_EQ(second["code"], 0);
    EXPECT_NE(second["body"].toStyledString().find("ui-ptype"), std::string::npos) << second.toStyledString();
    bool soaCalled = false;
    // Checks that the field exists before reading it, as at() throws for a missing key. Requests
    // of other kinds are in the list as well, so one match is enough.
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
    // Made of the three values above it, in the order pin, app, vender, joined by colons.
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
    // The page gets the status without this member. The check of the document's text then covers
    // the other answers too, since they are written into the DOM.
    EXPECT_FALSE(status["body"].isMember("aid"));
    // Nor anywhere in the page's text.
    EXPECT_EQ(evaluate(page, QStringLiteral("document.body.textContent.indexOf('aid-')")).toInt(), -1);
    bridgeCall(page, "tcpUnsubscribe", pageMessage(52, "subId", "local.waiter_status"));
}

TEST_F(WorkbenchTest, AnAnswerWhoseViewIsGoneReachesThePageRegisteredUnderItsName)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    Json::Value request = echoRequest(61, member("silent", true), 30);
    request["page"] = "main_web_frame_webview";
    const std::size_t before = receivedOf("echo").size();
    bridgeCall(page, "tcpRequest", request);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("echo").size() > before; }));
    const Json::Value asked = receivedOf("echo").back();

    // The window goes and a new one registers its main web page under the same name;
    // the answer comes once that page has loaded, as a late one would.
    window.reset(new uiharness::Window);
    QWebEnginePage* next = loadBridgePage();
    ASSERT_NE(next, nullptr);
    Json::Value answer(Json::objectValue);
    answer["type"] = "echo";
    // The connection's own id, not the page's reqId, matches the answer to the waiting request.
    // The reply still arrives with reqId 61, in a page that never sent that number.
    answer["id"] = asked["id"];
    answer["body"]["late"] = true;
    standIn().push(answer);
    const Json::Value reply = awaitAnswer(next, "onTcpReply");
    EXPECT_EQ(reply["reqId"], 61) << reply.toStyledString();
    EXPECT_EQ(reply["body"]["late"], true);
}

TEST_F(WorkbenchTest, SubscriptionsEndWithTheirDocumentAndNotWithAFramesLoad)
{
    // The inner address is itself a URL, so it is percent-encoded to pass whole as the value of
    // src.
    const QString framed = pageUrl(homeHost, QStringLiteral("/ui/bridge.html?src=")
                                                 + QString::fromLatin1(QUrl::toPercentEncoding(
                                                     pageUrl(homeHost, QStringLiteral("/ui/bridge.html")))));
    ASSERT_TRUE(window->loadMain(framed));
    QWebEnginePage* page = pageOf(window->mainWeb());
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] { return evaluate(page, QStringLiteral("window.innerLoaded === true")).toBool(); }, 10000));
    bridgeCall(page, "tcpSubscribe", pageMessage(5, "subId", "ui_news"));
    ASSERT_TRUE(settle(page, 1));

    // The frame loads another page: the top document and its subscription stay.
    evaluate(page, QStringLiteral("window.innerLoaded = false; document.getElementById('inner').src = "
                                  "'/ui/bridge.html?again=1'; true;"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [page] { return evaluate(page, QStringLiteral("window.innerLoaded === true")).toBool(); }, 10000));
    pushNews(1);
    ASSERT_TRUE(settle(page, 2));
    EXPECT_EQ(answers(page, "onTcpPush").size(), 1u);

    // A new document of the view ends it: the next one's own subscription alone is told,
    // and nothing is left to drop.
    ASSERT_TRUE(window->loadMain(pageUrl(homeHost, QStringLiteral("/ui/bridge.html"))));
    // Taken anew from the view after the load. The fresh document has an empty list of answers, so
    // the push received by the former one doesn't count below.
    page = pageOf(window->mainWeb());
    bridgeCall(page, "tcpSubscribe", pageMessage(6, "subId", "ui_news"));
    ASSERT_TRUE(settle(page, 3));
    // Starts after the new subscription has settled, so it holds only what is logged from this
    // push on. A subscription left over from the former document would show here as a dropped
    // push.
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    pushNews(2);
    ASSERT_TRUE(settle(page, 4));
    const std::vector<Json::Value> pushes = answers(page, "onTcpPush");
    // Fatal, because the next line reads the first element and the vector must not be empty there.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["subId"], 6);
    EXPECT_EQ(log.text().find("invokeJsPush dropped"), std::string::npos) << log.text();
    bridgeCall(page, "tcpUnsubscribe", pageMessage(6, "subId", "ui_news"));
}

TEST_F(WorkbenchTest, AClosedTabsSubscriptionsEndWithItAndANewTabHearsOnlyItsOwn)
{
    QWebEnginePage* main = loadBridgePage();
    ASSERT_NE(main, nullptr);
    const QString address = pageUrl(homeHost, QStringLiteral("/ui/bridge.html"));
    vorq::ICefWebWidget* tab = window->openPlugin(address, QStringLiteral("ui_plugin"));
    ASSERT_NE(tab, nullptr);
    // A QPointer turns null when its object is destroyed, which makes the real end of the view
    // observable; a plain pointer would tell nothing after the tab has closed.
    QPointer<ICefWebView> closed = tab->GetCefWebView();
    bridgeCall(pageOf(tab), "tcpSubscribe", pageMessage(5, "subId", "ui_news"));
    bridgeCall(pageOf(tab), "tcpSubscribe", pageMessage(7, "subId", "local.waiter_status"));
    ASSERT_TRUE(settle(pageOf(tab), 1));
    // Shows that the local subscription was live before the tab closed. Without it, the silence
    // checked later could come from a subscription that was never made.
    ASSERT_FALSE(awaitAnswer(pageOf(tab), "onTcpPush").isNull()) << "the waiter status's first push";

    window->pluginBrowser()->CloseAllTabs();
    // Closing may finish only in the event loop, so the push waits until the view is really gone.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return closed.isNull(); }, 10000));
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    pushNews(1);
    // The closed tab can no longer answer, so the main page, which subscribed to nothing, does the
    // settling and must have received no push itself.
    ASSERT_TRUE(settle(main, 2));
    EXPECT_TRUE(answers(main, "onTcpPush").empty());
    EXPECT_EQ(log.text().find("invokeJsPush"), std::string::npos) << log.text();

    vorq::ICefWebWidget* next = window->openPlugin(address, QStringLiteral("ui_plugin"));
    ASSERT_NE(next, nullptr);
    bridgeCall(pageOf(next), "tcpSubscribe", pageMessage(6, "subId", "ui_news"));
    ASSERT_TRUE(settle(pageOf(next), 3));
    pushNews(2);
    ASSERT_TRUE(settle(pageOf(next), 4));
    const std::vector<Json::Value> pushes = answers(pageOf(next), "onTcpPush");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["subId"], 6);
    // The capture has been running since the first tab closed, so this covers both pushes. With
    // the new tab's single push it shows that subId 5 didn't come back to life with a tab of the
    // same address and name.
    EXPECT_EQ(log.text().find("invokeJsPush"), std::string::npos) << log.text();
    bridgeCall(pageOf(next), "tcpUnsubscribe", pageMessage(6, "subId", "ui_news"));
}

TEST_F(WorkbenchTest, APagesPullsAreBoundedInTimeAndInNumber)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    // The stand-in answers pulls as group 1: these stay open until their time-out or a
    // result of their session.
    auto pull = [](int reqId, const Json::Value& timeoutSec, const char* session = "ui-open-pull") {
        Json::Value body(Json::objectValue);
        body["sessionId"] = session;
        body["sessionGroup"] = 2;
        Json::Value request = pageMessage(reqId, "reqId", "pull", body);
        request["timeoutSec"] = timeoutSec;
        return request;
    };
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    // The default time-out is short enough to run out in a slowed run: those pulls are of
    // a session of their own, ended by its result before the page's share is counted.
    const char* const defaultSession = "ui-default-pull";
    // What is asked and what must come of it: 2147483648 no longer fits an int and gives the
    // default, 2147483647 still fits and is cut to the longest allowed, -1 gives the default, and
    // 1 is kept as it is.
    const struct
    {
        Json::Value asked;
        int seconds;
        const char* session;
    } timeouts[] = {{Json::Value(Json::Int64(1) << 31), vorq::NetworkProcess::kDefaultPullSec, defaultSession},
                    {Json::Value(2147483647), vorq::NetworkProcess::kLongestPullSec, "ui-open-pull"},
                    {Json::Value(-1), vorq::NetworkProcess::kDefaultPullSec, defaultSession},
                    {Json::Value(1), 1, "ui-open-pull"}};
    int reqId = 100;
    for (const auto& c : timeouts) {
        bridgeCall(page, "tcpRequest", pull(++reqId, c.asked, c.session));
        // The effective time-out is read from the log, as waiting for the long ones to run out is
        // no option. The reqId, 101 to 104, picks out the line of this pull.
        const std::string line = "pull reqId=" + std::to_string(reqId) + " timeoutSec=" + std::to_string(c.seconds);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return log.text().find(line) != std::string::npos; }))
            << c.asked.toStyledString() << log.text();
    }
    // The one-second pull ends on its own.
    const Json::Value ended = awaitReplyTo(page, reqId, 5000);
    EXPECT_EQ(ended["errMsg"], "pull_result timeout");
    auto resultOf = [](const char* session) {
        Json::Value result(Json::objectValue);
        result["type"] = "pull_result";
        result["id"] = std::string(session) + "-result";
        result["body"]["sessionId"] = session;
        result["body"]["sessionGroup"] = 2;
        return result;
    };
    // Ends pulls 101 and 103, the two of the default session. 102 belongs to the other session and
    // stays open, which is the one counted as stillOpen below.
    standIn().push(resultOf(defaultSession));
    const std::size_t endedByResult = 2;
    ASSERT_EQ(awaitReplies(page, "msgType", "pull_result", endedByResult), endedByResult);

    // A thousand more at once: the page keeps at most its share open, the rest are
    // answered at once.
    const std::size_t sent = receivedOf("pull").size();
    // Ten minutes, so that none of them runs out while they are counted. The id 0 is a
    // placeholder: the script gives them 1000 to 1999.
    Json::Value many = pull(0, 600);
    // One script sends them all, so the thousand calls follow one another without a round trip to
    // the test between them.
    evaluate(page, QStringLiteral("var many = %1; for (var i = 0; i < 1000; ++i) { many.reqId = 1000 + i;"
                                  " bridgeCall('tcpRequest', many); } true;")
                       .arg(QString::fromStdString(JSONUtils::stringFromJSON(many))));
    const int stillOpen = 1;
    // Pull 102 already takes one place of the share. Were the limit 100, 99 of the thousand would
    // be accepted and 901 refused.
    const int refusedCount = 1000 - (vorq::NetworkProcess::kMaxOpenPullsPerView - stillOpen);
    EXPECT_EQ(awaitReplies(page, "errMsg", "too many open pulls", std::size_t(refusedCount), 20000),
              std::size_t(refusedCount));
    const std::size_t accepted = std::size_t(vorq::NetworkProcess::kMaxOpenPullsPerView - stillOpen);
    EXPECT_EQ(receivedOf("pull").size(), sent + accepted);

    // One result of their session ends every open pull, so that none outlives the test.
    standIn().push(resultOf("ui-open-pull"));
    // The two ended earlier, the accepted ones and pull 102. The replies stay in the page, so the
    // earlier two have to be included; the timed-out and the refused pulls don't count, as their
    // replies aren't of this type.
    const std::size_t results = endedByResult + accepted + stillOpen;
    EXPECT_EQ(awaitReplies(page, "msgType", "pull_result", results), results);
}
