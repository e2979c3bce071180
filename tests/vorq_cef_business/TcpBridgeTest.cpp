// Raw packets of pages: the request JSON, the reply, pulls answered by their push, and
// the calls the bridge refuses.
#include "BridgeFixture.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

using namespace bridgetest;
using devserver::Reply;

namespace {

// The packets of the type the stand-in took, in order.
std::vector<Json::Value> received(const devserver::DevServer& server, const std::string& type)
{
    std::vector<Json::Value> found;
    for (const Json::Value& packet : server.received())
        if (packet["type"].asString() == type)
            found.push_back(packet);
    return found;
}

} // namespace

TEST_F(BridgeTest, RequestFieldsAreReadAndTheEnvelopeReplied)
{
    server->handle("echo_type", [](const Json::Value& request) {
        return Reply::body(request["body"], "echo_type_result");
    });
    server->fail("refused", 4711, "no such thing");

    tcpRequest(page, parse(R"({"reqId":"42","msgType":"echo_type","timeoutSec":3,"body":{"v":7}})"));
    const Json::Value echoed = awaitReply(page);
    EXPECT_EQ(echoed["reqId"], 42); // from its numeric text
    EXPECT_EQ(echoed["code"], 1);
    EXPECT_EQ(echoed["msgType"], "echo_type_result");
    EXPECT_EQ(echoed["body"]["v"], 7);
    EXPECT_FALSE(echoed["msgID"].asString().empty());
    EXPECT_EQ(echoed["errMsg"], "");

    tcpRequest(page, parse(R"({"msgType":"refused"})"));
    const Json::Value refused = awaitReply(page, 2);
    EXPECT_EQ(refused["reqId"], 0);
    EXPECT_EQ(refused["code"], 4711);
    EXPECT_EQ(refused["errMsg"], "no such thing");
    EXPECT_EQ(refused["msgType"], "refused");

    // Not JSON, or no object: no answer at all.
    for (const char* text : {"not json", "[1,2]"})
        ProcessRequestFromJS::Instance()->ProcessTcpRequest("reception_frame_webview", {QString(text)}, &page);
    testsupport::pumpFor(200);
    EXPECT_EQ(page.calls("onTcpReply").size(), 2u);
}

TEST_F(BridgeTest, OnlyADottedLocalPrefixIsLocalAndOnlyPullIsAPull)
{
    for (const char* type : {"localx", "Pull", "pull "})
        server->handle(type, [type](const Json::Value&) { return Reply::body(object({{"served", type}})); });

    tcpRequest(page, parse(R"({"reqId":1,"msgType":"local."})"));
    const Json::Value local = awaitReply(page);
    EXPECT_EQ(local["code"], -1);
    EXPECT_EQ(local["errMsg"], "unhandled local protocol");
    EXPECT_EQ(local["msgType"], "local.");
    EXPECT_TRUE(local["body"].isObject() && local["body"].empty());
    EXPECT_FALSE(local.isMember("msgID"));

    int n = 1;
    for (const char* type : {"localx", "Pull", "pull "}) {
        tcpRequest(page, object({{"reqId", ++n}, {"msgType", type}}));
        EXPECT_EQ(awaitReply(page, std::size_t(n))["body"]["served"], type) << type;
    }
}

TEST_F(BridgeTest, TimeOutsBelowOneSecondWaitFifteen)
{
    server->silence("slow");
    tcpRequest(page, parse(R"({"reqId":1,"msgType":"slow","timeoutSec":1})"));
    tcpRequest(page, parse(R"({"reqId":2,"msgType":"slow","timeoutSec":0})"));
    tcpRequest(page, parse(R"({"reqId":3,"msgType":"slow","timeoutSec":-4})"));
    const Json::Value first = awaitCall(page, "onTcpReply", 1, 4000);
    EXPECT_EQ(first["reqId"], 1);
    EXPECT_NE(first["code"], 1);
    testsupport::pumpFor(3000);
    EXPECT_EQ(page.calls("onTcpReply").size(), 1u); // the others still wait
    ASSERT_EQ(awaitCall(page, "onTcpReply", 3, 16000).isNull(), false);
    EXPECT_NE(page.calls("onTcpReply")[1]["code"], 1);
}

TEST_F(BridgeTest, PullsEndOnTheirOwnSessionsPushOnce)
{
    // The stand-in answers a pull with a separate push carrying the pull's own id, which
    // a pending request would take for its answer.
    server->handle("pull", [](const Json::Value& request) {
        Reply reply;
        Json::Value other(Json::objectValue);
        other["type"] = "pull_result";
        other["id"] = request["id"];
        other["body"] = object({{"sessionId", "other"}, {"sessionGroup", 0}});
        Json::Value group = other;
        group["body"] = object({{"sessionId", request["body"]["sessionId"]}, {"sessionGroup", 9}});
        Json::Value own = other;
        own["body"] = request["body"];
        own["body"]["rows"] = 3;
        reply.packets = {other, group, own};
        return reply;
    });
    PageView second;
    const std::size_t pullsBefore = received(*server, "pull").size(); // the process's earlier cases'
    tcpRequest(page, parse(R"({"reqId":5,"msgType":"pull","body":{"sessionId":"s1","sessionGroup":0}})"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return received(*server, "pull").size() == pullsBefore + 1; }));
    tcpRequest(second, parse(R"({"reqId":6,"msgType":"pull","body":{"sessionId":"s1"},"timeoutSec":1})"));
    const Json::Value first = awaitReply(page);
    EXPECT_EQ(first["reqId"], 5);
    EXPECT_EQ(first["code"], 1);
    EXPECT_EQ(first["msgType"], "pull_result");
    EXPECT_EQ(first["body"]["rows"], 3);
    EXPECT_FALSE(first.isMember("errMsg"));
    EXPECT_EQ(awaitReply(second)["reqId"], 6);
    testsupport::pumpFor(1500); // the second's time-out passes without a second answer
    EXPECT_EQ(page.calls("onTcpReply").size(), 1u);
    EXPECT_EQ(second.calls("onTcpReply").size(), 1u);
}

TEST_F(BridgeTest, PullsFailWithoutSessionAndTimeOutOnce)
{
    tcpRequest(page, parse(R"({"reqId":1,"msgType":"pull","body":{"sessionGroup":2}})"));
    const Json::Value invalid = awaitReply(page);
    EXPECT_EQ(invalid["code"], -1);
    EXPECT_EQ(invalid["errMsg"], "invalid pull context");
    EXPECT_EQ(invalid["msgType"], "pull");

    server->silence("pull");
    tcpRequest(page, parse(R"({"reqId":2,"msgType":"pull","timeoutSec":1,"body":{"sessionId":"s2"}})"));
    const Json::Value late = awaitCall(page, "onTcpReply", 2, 3000);
    EXPECT_EQ(late["errMsg"], "pull_result timeout");
    // A push after the time-out is dropped.
    Json::Value push(Json::objectValue);
    push["type"] = "pull_result";
    push["id"] = "late-1";
    push["body"] = object({{"sessionId", "s2"}});
    server->push(push);
    testsupport::pumpFor(300);
    EXPECT_EQ(page.calls("onTcpReply").size(), 2u);
}

TEST_F(BridgeTest, RepliesFollowTheCallersOwnRegistrationOnly)
{
    server->silence("slow");
    server->handle("quick", [](const Json::Value&) { return Reply::body(object({{"ok", true}})).after(300); });
    auto caller = std::make_unique<PageView>();
    PageView registered;
    PageView other;
    registerPage("main_web_frame_webview", caller.get());
    registerPage("reception_frame_webview", &other);
    tcpRequest(*caller, parse(R"({"reqId":1,"msgType":"quick"})"));
    // Names another page's registration as its own: its answer may not land there.
    tcpRequest(*caller, parse(R"({"reqId":2,"msgType":"quick","page":"reception_frame_webview"})"));
    registerPage("main_web_frame_webview", &registered);
    caller.reset();
    EXPECT_EQ(awaitReply(registered)["reqId"], 1);
    testsupport::pumpFor(600);
    EXPECT_TRUE(other.calls("onTcpReply").empty());
    EXPECT_NE(log->text().find("no target: srcView=null, page=reception_frame_webview"), std::string::npos);
}

TEST_F(BridgeTest, ForeignPagesAndConnectionPacketsAreRefused)
{
    server->answer("probe", object({{"ok", true}}));
    PageView foreign(QStringLiteral("https://zorvan.com.evil.test/x"));
    PageView plain(QStringLiteral("http://im.zorvan.com/x"));
    for (PageView* view : {&foreign, &plain})
        tcpRequest(*view, parse(R"({"reqId":1,"msgType":"probe"})"));
    testsupport::pumpFor(300);
    EXPECT_TRUE(foreign.calls("onTcpReply").empty());
    EXPECT_TRUE(plain.calls("onTcpReply").empty());
    EXPECT_TRUE(received(*server, "probe").empty());

    int n = 0;
    for (const char* type : {"auth", "out", "client_heartbeat"}) {
        const std::size_t before = received(*server, type).size();
        tcpRequest(page, object({{"reqId", ++n}, {"msgType", type}}));
        const Json::Value reply = awaitReply(page, std::size_t(n));
        EXPECT_EQ(reply["code"], -1) << type;
        EXPECT_EQ(reply["errMsg"], "protocol not allowed");
        testsupport::pumpFor(100);
        if (std::string(type) != "client_heartbeat") { // the core's own beat goes on
            EXPECT_EQ(received(*server, type).size(), before) << type;
        }
    }

    // A page that leaves the home domain gets no further answers.
    server->handle("later", [](const Json::Value&) { return Reply::body(object({})).after(300); });
    tcpRequest(page, parse(R"({"reqId":9,"msgType":"later"})"));
    page.url = QUrl(QStringLiteral("https://elsewhere.test/"));
    testsupport::pumpFor(700);
    EXPECT_EQ(page.calls("onTcpReply").size(), 3u);
}

TEST_F(BridgeTest, TheServersPullResultAnswersThePull)
{
    // The chat's stand-in answers with the pull's own id and group 1.
    tcpRequest(page, parse(R"({"reqId":11,"msgType":"pull","body":{"sessionId":"s9","sessionGroup":1}})"));
    const Json::Value reply = awaitReply(page);
    EXPECT_EQ(reply["reqId"], 11);
    EXPECT_EQ(reply["code"], 1);
    EXPECT_EQ(reply["msgType"], "pull_result");
    EXPECT_EQ(reply["body"]["sessionId"], "s9");
    EXPECT_TRUE(reply["body"]["msgs"].isArray());
}
