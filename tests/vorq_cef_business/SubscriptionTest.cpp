// Pushes to pages: packets by type, the agent's status, new customer messages and
// notices; ids belong to the subscribing view.
#include "BridgeFixture.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/NetworkProcess.h"

using namespace bridgetest;

namespace {

Json::Value packet(const std::string& type, int n)
{
    Json::Value value(Json::objectValue);
    value["type"] = type;
    value["id"] = type + "-" + std::to_string(n);
    value["body"] = object({{"n", n}});
    return value;
}

// A new notice of the merchant platform through the stand-in's notice server.
void pushNotice(devserver::DevServer& server, const std::string& id, u64 mid)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(object(
        {{"type", "single_notice"}, {"id", id}, {"mid", Json::UInt64(mid)},
         {"body", object({{"title", "title " + id}, {"summary", "summary " + id}, {"nType", 2}})}}));
    ASSERT_EQ(200, server.answerAs("/notice/push", exchange).status);
}

} // namespace

TEST_F(BridgeTest, PushesReachTheSubscriberUntilItUnsubscribes)
{
    call("tcpSubscribe", page, parse(R"({"subId":"3","msgType":"news"})"));
    call("tcpSubscribe", page, parse(R"({"subId":4,"msgType":"other_news"})"));
    server->push(packet("news", 1));
    const Json::Value push = awaitCall(page, "onTcpPush");
    EXPECT_EQ(push["subId"], 3);
    EXPECT_EQ(push["code"], 1);
    EXPECT_EQ(push["msgType"], "news");
    EXPECT_EQ(push["msgID"], "news-1");
    EXPECT_EQ(push["body"]["n"], 1);
    EXPECT_FALSE(push.isMember("errMsg"));

    // The same id again, with another type: the first subscription is replaced.
    call("tcpSubscribe", page, parse(R"({"subId":3,"msgType":"weather"})"));
    server->push(packet("news", 2));
    server->push(packet("weather", 3));
    EXPECT_EQ(awaitCall(page, "onTcpPush", 2)["msgType"], "weather");

    // Another page's unsubscribe of the same id leaves this one alone.
    PageView stranger;
    call("tcpUnsubscribe", stranger, parse(R"({"subId":3})"));
    call("tcpUnsubscribe", stranger, parse(R"({"subId":0})"));
    server->push(packet("weather", 4));
    EXPECT_EQ(awaitCall(page, "onTcpPush", 3)["body"]["n"], 4);
    call("tcpUnsubscribe", page, parse(R"({"subId":3})"));
    call("tcpUnsubscribe", page, parse(R"({"subId":4})"));
    server->push(packet("weather", 5));
    server->push(packet("other_news", 6));
    testsupport::pumpFor(300);
    EXPECT_EQ(page.calls("onTcpPush").size(), 3u);
    EXPECT_TRUE(page.calls("onTcpReply").empty()); // subscribing is never answered
    EXPECT_NE(log->text().find("handleUnsubscribe invalid subId=0"), std::string::npos);
}

TEST_F(BridgeTest, TwoPagesUnderOneIdKeepTheirOwnSubscriptions)
{
    PageView second;
    call("tcpSubscribe", page, parse(R"({"subId":1,"msgType":"news"})"));
    call("tcpSubscribe", second, parse(R"({"subId":1,"msgType":"news"})"));
    call("tcpSubscribe", page, parse(R"({"subId":0,"msgType":"news"})"));
    call("tcpSubscribe", page, parse(R"({"subId":2,"msgType":""})"));
    server->push(packet("news", 1));
    EXPECT_EQ(awaitCall(page, "onTcpPush")["subId"], 1);
    EXPECT_EQ(awaitCall(second, "onTcpPush")["subId"], 1);
    testsupport::pumpFor(200);
    EXPECT_EQ(page.calls("onTcpPush").size(), 1u);
    EXPECT_NE(log->text().find("invalid params subId=0 msgType=news"), std::string::npos);
}

TEST_F(BridgeTest, WaiterStatusIsPushedAtOnceWithoutTheAid)
{
    call("tcpSubscribe", page, parse(R"({"subId":7,"msgType":"local.waiter_status"})"));
    const Json::Value first = awaitCall(page, "onTcpPush");
    EXPECT_EQ(first["subId"], 7);
    EXPECT_EQ(first["code"], 1);
    EXPECT_EQ(first["msgType"], "local.waiter_status");
    EXPECT_EQ(first["body"]["pin"], "agent01");
    EXPECT_TRUE(first["body"]["ls"].isInt());
    EXPECT_EQ(first["body"]["us"], 1);
    EXPECT_FALSE(first["body"].isMember("aid"));
    EXPECT_FALSE(first.isMember("msgID"));

    // Unknown local types are ignored.
    call("tcpSubscribe", page, parse(R"({"subId":8,"msgType":"local.nothing"})"));
    testsupport::pumpFor(200);
    for (const Json::Value& push : page.calls("onTcpPush"))
        EXPECT_EQ(push["subId"], 7);
}

TEST_F(BridgeTest, SubscriptionsEndWithTheBridge)
{
    // A second bridge takes the four names over; once it is gone its pushes stop.
    auto own = std::make_unique<vorq::NetworkProcess>();
    call("tcpSubscribe", page, parse(R"({"subId":1,"msgType":"news"})"));
    call("tcpSubscribe", page, parse(R"({"subId":2,"msgType":"local.notification"})"));
    own->removeAllLocalNotificationSubscriptions(); // the packet subscription stays
    server->push(packet("news", 1));
    EXPECT_EQ(awaitCall(page, "onTcpPush")["subId"], 1);
    own.reset();
    vorq::VORQCefBusiness::Instance()->GetNetworkProcess()->init();
    server->push(packet("news", 2));
    testsupport::pumpFor(300);
    EXPECT_EQ(page.calls("onTcpPush").size(), 1u);
    // The singleton's bridge serves again.
    call("tcpSubscribe", page, parse(R"({"subId":1,"msgType":"news"})"));
    server->push(packet("news", 3));
    EXPECT_EQ(awaitCall(page, "onTcpPush", 2)["body"]["n"], 3);
}

TEST_F(BridgeTest, NewNoticesReachNotificationSubscribersUntilTheyUnsubscribe)
{
    PageView staying;
    call("tcpSubscribe", page, parse(R"({"subId":5,"msgType":"local.notification"})"));
    call("tcpSubscribe", staying, parse(R"({"subId":6,"msgType":"local.notification"})"));
    // The notice service hands a burst on two seconds after its first notice.
    pushNotice(*server, "n-1", 11);
    const Json::Value push = awaitCall(page, "onTcpPush", 1, 15000);
    EXPECT_EQ(push["subId"], 5);
    EXPECT_EQ(push["code"], 1);
    EXPECT_EQ(push["msgType"], "local.notification");
    EXPECT_EQ(push["body"]["type"], "notice");
    const Json::Value& notice = push["body"]["notice"];
    EXPECT_EQ(notice["msgID"], "n-1");
    EXPECT_EQ(notice["mid"], 11);
    EXPECT_EQ(notice["title"], "title n-1");
    EXPECT_EQ(notice["content"], "summary n-1");
    EXPECT_TRUE(notice["pType"].isInt());
    EXPECT_EQ(awaitCall(staying, "onTcpPush")["subId"], 6);

    call("tcpUnsubscribe", page, parse(R"({"subId":5})"));
    pushNotice(*server, "n-2", 12);
    EXPECT_EQ(awaitCall(staying, "onTcpPush", 2, 15000)["body"]["notice"]["msgID"], "n-2");
    testsupport::pumpFor(100);
    EXPECT_EQ(page.calls("onTcpPush").size(), 1u);
}

TEST_F(BridgeTest, OnlyCustomerConsultationsReachNotificationSubscribersUntilTheyUnsubscribe)
{
    PageView staying;
    call("tcpSubscribe", page, parse(R"({"subId":5,"msgType":"local.notification"})"));
    call("tcpSubscribe", staying, parse(R"({"subId":6,"msgType":"local.notification"})"));
    // Customers no other case of the process consults: their messages are new to the core.
    // A customer's message in a customer group is new to the chat service as well, but
    // belongs to a group session: it is pushed to no page.
    Json::Value grouped = agent::customerMessage("cust32", "GM-31", "text", "大家好", 0);
    grouped["gid"] = "g7";
    server->push(grouped);
    server->push(agent::customerMessage("cust31", "CM-31", "text", "在吗", 0));
    const Json::Value push = awaitCall(page, "onTcpPush", 1, 10000);
    EXPECT_EQ(push["subId"], 5);
    EXPECT_EQ(push["code"], 1);
    EXPECT_EQ(push["msgType"], "local.notification");
    EXPECT_EQ(push["body"]["type"], "customer_message");
    const Json::Value& session = push["body"]["session"];
    EXPECT_EQ(session["sessionType"], 4);
    EXPECT_EQ(session["ownerApp"], "im.customer");
    EXPECT_EQ(session["ownerPin"], "cust31");
    EXPECT_EQ(session["venderID"], agent::kVender);
    EXPECT_EQ(awaitCall(staying, "onTcpPush")["body"]["session"]["ownerPin"], "cust31");

    call("tcpUnsubscribe", page, parse(R"({"subId":5})"));
    server->push(agent::customerMessage("cust33", "CM-32", "text", "还在吗", 0));
    EXPECT_EQ(awaitCall(staying, "onTcpPush", 2, 10000)["body"]["session"]["ownerPin"], "cust33");
    testsupport::pumpFor(300);
    EXPECT_EQ(page.calls("onTcpPush").size(), 1u);
    EXPECT_EQ(staying.calls("onTcpPush").size(), 2u);
}

TEST_F(BridgeTest, BannersReachEveryBannerSubscriberUntilItsOwnUnsubscribe)
{
    PageView second, third;
    // The waiter service reports its banner at once to a new subscription.
    call("tcpSubscribe", page, parse(R"({"subId":3,"msgType":"local.reception_banner"})"));
    const Json::Value first = awaitCall(page, "onTcpPush");
    EXPECT_EQ(first["subId"], 3);
    EXPECT_EQ(first["code"], 1);
    EXPECT_EQ(first["msgType"], "local.reception_banner");
    EXPECT_EQ(first["body"]["isDisplay"], 0);
    EXPECT_TRUE(first["body"]["type"].isInt());
    EXPECT_TRUE(first["body"]["msg"].isString());
    EXPECT_TRUE(first["body"]["url"].isString());

    // Another page under the same id: both hear the banner from now on.
    call("tcpSubscribe", second, parse(R"({"subId":3,"msgType":"local.reception_banner"})"));
    EXPECT_EQ(awaitCall(second, "onTcpPush")["subId"], 3);
    Json::Value banner = packet("event_message", 1);
    banner["body"] = parse(R"({"type":"sys_data","subType":"notice_banner_slogan",
                              "data":{"promotion":"Busy day","url":"https://im.zorvan.com/busy"}})");
    server->push(banner);
    const Json::Value shown = awaitCall(page, "onTcpPush", 3);
    EXPECT_EQ(shown["body"]["type"], 1);
    EXPECT_EQ(shown["body"]["isDisplay"], 1);
    EXPECT_EQ(shown["body"]["msg"], "Busy day");
    EXPECT_EQ(shown["body"]["url"], "https://im.zorvan.com/busy");
    EXPECT_EQ(awaitCall(second, "onTcpPush", 2)["body"]["msg"], "Busy day");

    // One page's unsubscribe ends its own banners only.
    call("tcpUnsubscribe", second, parse(R"({"subId":3})"));
    call("tcpSubscribe", third, parse(R"({"subId":9,"msgType":"local.reception_banner"})"));
    EXPECT_EQ(awaitCall(third, "onTcpPush")["body"]["msg"], "Busy day");
    EXPECT_EQ(awaitCall(page, "onTcpPush", 4)["subId"], 3);
    testsupport::pumpFor(100);
    EXPECT_EQ(second.calls("onTcpPush").size(), 2u);
}
