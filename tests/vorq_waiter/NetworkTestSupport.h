#pragma once

#include "common/Inbox.h"
#include "devserver/DevServer.h"
#include "vorq_network/INetworkBuryingPoint.h"
#include "vorq_waiter/inner/IWaiterNetworkListener.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace waiter {
class WaiterNetwork;
}

namespace waitertest {

using testsupport::Inbox;
using Texts = Inbox<std::string>;
using Results = std::shared_ptr<Texts>;

// The JSON value of a text that must parse.
Json::Value json(const std::string& text);
// A value as a callback's text: "null", the compact text of an object or array, or
// the scalar's text.
std::string shown(const Json::Value& value);
// A gateway answer in the common envelope, the value under the member.
Json::Value envelope(const char* member, const Json::Value& value);
// A scripted answer of the stand-in's waiter gateway: a JSON value or a text.
Json::Value answerOf(const Json::Value& json, int status = 200);
Json::Value textAnswer(const std::string& text, int status = 200);
// Scripted answers of one function or scene id.
Json::Value scriptOf(const std::string& id, const Json::Value& json, int status = 200);
bool isDecimal(const std::string& text);
// Where a callback ran: on the test's thread ("main"), or elsewhere (the queue).
std::string where();
// Each answer as "<where> <code> <text>".
std::function<void(int code, const std::string& text)> textInto(const Results& results);

// The listener's calls as short texts, in order:
//   "vender <venderID> <venderName> <avatar>", "starred <appPin> <flag> <time>",
//   "customers <appPin>/<flag>/<time>,...", "settings <code> <settings>",
//   "blacklist <kind> <appPin> <blacklist>", "overShop <n>", "overShopType <n>",
//   "call <code> <name>", "sms <code> <name>", "robot <json>",
//   "todoReminder <kind> <title> <content>",
//   "agentTodo <todoID> <createTip> <countdown> <isAutoCreate> <createdStatus>",
//   "incoming <json>", "encourage", "banner <json>", "report <kind> <text>"
class RecordingListener : public waiter::IWaiterNetworkListener
{
public:
    void recvVenderInfo(const waiter::VenderModel& vender) override;
    void recvSetStarredFlag(const waiter::CustomerModel& customer) override;
    void recvCustomers(const std::vector<waiter::CustomerModel>& customers) override;
    void recvSettingsResult(const std::string& settingCode, const std::string& settings) override;
    void recvBlackList(int kind, const waiter::CustomerModel& customer) override;
    void recvIsOverShop(int overShop) override;
    void recvOverShopType(int overShopType) override;
    void recvCallResult(int statusCode, const std::string& statusName, const std::string& messageId) override;
    void recvSmsResult(int statusCode, const std::string& statusName) override;
    void recvRobotActivation(const std::string& json) override;
    void recvTodoReminder(int kind, const std::string& title, const std::string& content) override;
    void recvAgentCreateTodo(const waiter::TodoTaskModel& task) override;
    void recvIncoming(const std::string& bizData) override;
    void notifyEncourageEvent() override;
    void recvWaiterNoticeBanner(const std::string& json) override;
    void performanceReport(const std::string& kind, const std::string& text) override;

    Texts calls;
};

// The failure reports of the client, as "<kind> <name> <detail>".
class RecordingReports : public INetworkBuryingPoint
{
public:
    void performanceLog(int, const std::string&, const std::string&) override { }
    void tcpConnectPoint(const std::string&, u64, int, int, u64, u64, const std::string&) override { }
    void interfaceException(int kind, const std::string& name, const std::string& detail, const std::string&) override;

    Texts reports;
};

// The stand-in on 127.0.0.1 with a TCP client logged in as agent "waiter" of
// "vi.ridiru", and a waiter network over it on its own "waiter" queue, pushes
// observed.
class WaiterNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs on the stand-in's waiter script route.
    void script(const Json::Value& state);
    // Scripts the waiter's gateway on the stand-in (or on another), after clearing what
    // was scripted and stored: answers by function or scene id, each
    // {"status": n, "json": value} or {"status": n, "text": "..."}.
    void scriptGateway(const Json::Value& answers = Json::Value(Json::objectValue),
                       const devserver::DevServer* on = nullptr);
    // The decoded bodies of the gateway calls of the function, in order.
    std::vector<Json::Value> gatewayBodies(const std::string& functionId) const;
    // Sends one waiter push to every connection; extra may carry "from", "to" and
    // "timestamp".
    void push(const std::string& type, const Json::Value& body, const Json::Value& extra = Json::Value());
    // The packets of a type the stand-in received, in order.
    std::vector<Json::Value> sent(const std::string& type) const;
    bool waitSent(const std::string& type, std::size_t count) const;
    // A request of the type that the stand-in answers after everything sent before:
    // true once its answer is in, when every earlier answer and push has been posted.
    bool roundTrip(const std::string& type = "invite_message_get");
    // The round trip, then everything posted has run.
    bool settle(const std::string& type = "invite_message_get");
    // Returns once everything queued on the "waiter" queue before it has run.
    void flushQueue();
    // The stand-in's (or another's) answer to a POST of the JSON to one of its routes.
    devserver::HttpAnswer postTo(const std::string& path, const Json::Value& request,
                                 const devserver::DevServer* on = nullptr) const;

    // The stand-in's options, set before SetUp.
    devserver::Options serverOptions;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<RecordingReports> reports = std::make_shared<RecordingReports>();
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::shared_ptr<waiter::WaiterNetwork> network;
};

} // namespace waitertest
