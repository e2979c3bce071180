/*
 * Runs a WaiterNetwork against a server on the same machine and turns what comes out of it into
 * lines of text that tests compare. SetUp() builds from the server upwards to the registered
 * network, and TearDown() starts again from the network. Tests script answers or cause pushes
 * through the server's HTTP paths, and sent() reads back what the client asked. As pushes are
 * handled on other threads, settle() has to come before a check on what the listener was told or
 * was not told.
 */
#include "NetworkTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/WaiterModels.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace waitertest {

namespace {

// Leaves out the application field, so "b1:im.customer/4/9" is the pin text, the flag and the
// time.
std::string starText(const waiter::CustomerModel& c)
{
    return c.appPin + "/" + std::to_string(c.starredFlag) + "/" + std::to_string(c.starredTime);
}

} // namespace

// A malformed text marks the test as failed but does not stop it, since a fatal assertion cannot
// be used in a function that returns a value.
Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

// Null gets a word of its own because as a string it would look like an empty text. Objects and
// lists are serialised, as asString() cannot convert them.
std::string shown(const Json::Value& value)
{
    if (value.isNull())
        return "null";
    return value.isObject() || value.isArray() ? JSONUtils::stringFromJSON(value) : value.asString();
}

// The member is written last, so one named "code" or "subCode" would replace the success value.
Json::Value envelope(const char* member, const Json::Value& value)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer[member] = value;
    return answer;
}

Json::Value answerOf(const Json::Value& json, int status)
{
    Json::Value answer(Json::objectValue);
    answer["status"] = status;
    answer["json"] = json;
    return answer;
}

// The counterpart of answerOf() for a body that is given as plain text and need not be JSON.
Json::Value textAnswer(const std::string& text, int status)
{
    Json::Value answer(Json::objectValue);
    answer["status"] = status;
    answer["text"] = text;
    return answer;
}

// One answer under its id, in the shape scriptGateway() expects; further ids can be added to the
// object returned.
Json::Value scriptOf(const std::string& id, const Json::Value& json, int status)
{
    Json::Value answers(Json::objectValue);
    answers[id] = answerOf(json, status);
    return answers;
}

std::function<void(int, const std::string&)> textInto(const Results& results)
{
    // where() is asked when the callback runs and not when it is made, so the line tells on which
    // thread the answer arrived.
    return [results](int code, const std::string& text) {
        results->add(where() + " " + std::to_string(code) + " " + text);
    };
}

bool isDecimal(const std::string& text)
{
    // The check for empty text is needed because all_of() is true for an empty range. Signs,
    // points and blanks make the text fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any thread other than the application's counts as "queue", so this does not prove that it is the
// waiter's own. The application object must exist.
std::string where()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? "main" : "queue";
}

void RecordingListener::recvVenderInfo(const waiter::VenderModel& vender)
{
    calls.add("vender " + vender.venderID + " " + vender.venderName + " " + vender.avatar);
}

void RecordingListener::recvSetStarredFlag(const waiter::CustomerModel& customer)
{
    calls.add("starred " + customer.appPin + " " + std::to_string(customer.starredFlag) + " " +
              std::to_string(customer.starredTime));
}

void RecordingListener::recvCustomers(const std::vector<waiter::CustomerModel>& customers)
{
    std::string text = "customers ";
    for (const waiter::CustomerModel& customer : customers)
        text += starText(customer) + ",";
    calls.add(text);
}

void RecordingListener::recvSettingsResult(const std::string& settingCode, const std::string& settings)
{
    calls.add("settings " + settingCode + " " + settings);
}

void RecordingListener::recvBlackList(int kind, const waiter::CustomerModel& customer)
{
    calls.add("blacklist " + std::to_string(kind) + " " + customer.appPin + " " + std::to_string(customer.blacklist));
}

void RecordingListener::recvIsOverShop(int overShop)
{
    calls.add("overShop " + std::to_string(overShop));
}

void RecordingListener::recvOverShopType(int overShopType)
{
    calls.add("overShopType " + std::to_string(overShopType));
}

void RecordingListener::recvCallResult(int statusCode, const std::string& statusName, const std::string& messageId)
{
    // The message id is added only when there is one, giving "call 1 done" or "call 2 over M-3".
    calls.add("call " + std::to_string(statusCode) + " " + statusName + (messageId.empty() ? "" : " " + messageId));
}

void RecordingListener::recvSmsResult(int statusCode, const std::string& statusName)
{
    calls.add("sms " + std::to_string(statusCode) + " " + statusName);
}

void RecordingListener::recvRobotActivation(const std::string& json)
{
    calls.add("robot " + json);
}

void RecordingListener::recvTodoReminder(int kind, const std::string& title, const std::string& content)
{
    calls.add("todoReminder " + std::to_string(kind) + " " + title + " " + content);
}

void RecordingListener::recvAgentCreateTodo(const waiter::TodoTaskModel& task)
{
    calls.add("agentTodo " + std::to_string(task.todoID) + " " + task.createTip + " " + std::to_string(task.countdown) +
              " " + std::to_string(task.isAutoCreate) + " " + std::to_string(task.createdStatus));
}

void RecordingListener::recvIncoming(const std::string& bizData)
{
    calls.add("incoming " + bizData);
}

void RecordingListener::notifyEncourageEvent()
{
    calls.add("encourage");
}

void RecordingListener::recvWaiterNoticeBanner(const std::string& json)
{
    calls.add("banner " + json);
}

void RecordingListener::performanceReport(const std::string& kind, const std::string& text)
{
    calls.add("report " + kind + " " + text);
}

// The last argument is left unnamed and out of the line, so no test can check it.
void RecordingReports::interfaceException(int kind, const std::string& name, const std::string& detail,
                                          const std::string&)
{
    reports.add(std::to_string(kind) + " " + name + " " + detail);
}

// A failed assertion here skips the test body, but TearDown() still runs and may find only some of
// the objects made.
void WaiterNetworkTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>(serverOptions);
    ASSERT_TRUE(server->start());
    client = std::make_shared<TCPClient>(reports);
    ASSERT_TRUE(testsupport::connectAgent(*client, *server));
    queue = std::make_shared<SerialQueue>("waiter");
    // The listener is passed as a plain pointer, so it has to outlive the network.
    network = std::make_shared<waiter::WaiterNetwork>(queue, client, listener.get());
    network->registerBroadcast();
}

void WaiterNetworkTest::TearDown()
{
    // Goes first, as it works with the queue, the client and the listener.
    network.reset();
    // Nothing queued reaches the listener once the queue has quit.
    if (queue)
        queue->quitQueue();
    // The client hangs up while the server is still there.
    if (client)
        client->closeConnect();
    client.reset();
    server.reset();
}

void WaiterNetworkTest::script(const Json::Value& state)
{
    // A failure here leaves only this helper; the calling test goes on, marked as failed.
    ASSERT_EQ(200, postTo("/waiter/script", state).status);
}

void WaiterNetworkTest::scriptGateway(const Json::Value& answers, const devserver::DevServer* on)
{
    Json::Value state(Json::objectValue);
    // Each call asks for a clean start, so all the answers a test needs belong in one call.
    state["clear"] = true;
    state["answers"] = answers;
    ASSERT_EQ(200, postTo("/waiter/gateway", state, on).status);
}

devserver::HttpAnswer WaiterNetworkTest::postTo(const std::string& path, const Json::Value& request,
                                                const devserver::DevServer* on) const
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(request);
    // Without another server given, the request goes to the fixture's own.
    return (on ? on : server.get())->answerAs(path, exchange);
}

std::vector<Json::Value> WaiterNetworkTest::gatewayBodies(const std::string& functionId) const
{
    return testsupport::gatewayBodies(*server, functionId);
}

void WaiterNetworkTest::push(const std::string& type, const Json::Value& body, const Json::Value& extra)
{
    // The extra members come first, so a type or body among them is overwritten by the arguments.
    Json::Value request = extra.isObject() ? extra : Json::Value(Json::objectValue);
    request["type"] = type;
    request["body"] = body;
    const devserver::HttpAnswer answer = postTo("/waiter/push", request);
    ASSERT_EQ(200, answer.status) << type << ": " << answer.body;
}

std::vector<Json::Value> WaiterNetworkTest::sent(const std::string& type) const
{
    std::vector<Json::Value> packets;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"].asString() == type)
            packets.push_back(packet);
    }
    return packets;
}

bool WaiterNetworkTest::waitSent(const std::string& type, std::size_t count) const
{
    // Counts everything of the type since the server started, not only what came after this call.
    return server->waitUntil([&] { return sent(type).size() >= count; });
}

bool WaiterNetworkTest::roundTrip(const std::string& type)
{
    auto packet = client->makePacket(type);
    if (!packet)
        return false;
    // Shared with the callback, because an answer may still arrive after the wait has been given
    // up.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    client->sendRequest(packet, 15, [answered](std::shared_ptr<TCPPacket>) { answered->store(true); });
    return testsupport::pumpUntil([answered] { return answered->load(); }, 15000);
}

bool WaiterNetworkTest::settle(const std::string& type)
{
    // The order matters: the answer shows that earlier pushes have come in, and only then does
    // flushing cover the work they put on the queue.
    const bool done = roundTrip(type);
    flushQueue();
    return done;
}

void WaiterNetworkTest::flushQueue()
{
    // An empty task on a serial queue: once it has run, those queued before it have run too.
    queue->sync([] {});
}

} // namespace waitertest
