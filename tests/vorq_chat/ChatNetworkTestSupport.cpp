/*
 * Supplies the fixture and sample data for chat network tests. SetUp starts a local DevServer,
 * connects an agent client to it and builds a ChatNetwork over both; pushes and performance
 * reports then end up as short strings in the recording listener and delegate. Tests check those
 * strings, or read back what the server received through sent and gatewayBodies. The free
 * functions turn JSON fixtures into the packets and responses that the network code consumes.
 */
#include "ChatNetworkTestSupport.h"

#include "common/StandIn.h"
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatRoamingRequest.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

namespace chattest {

// Both kinds of message share one inbox and differ by prefix: packet "m1" is recorded as
// "leave:m1" or "chat:m1".
void RecordingListener::receivedChatMessage(const std::shared_ptr<TCPPacket>& packet, bool leaveMessage)
{
    pushes.add(std::string(leaveMessage ? "leave:" : "chat:") + packet->id);
}

void RecordingListener::receivedMessageReadAck(const std::shared_ptr<TCPPacket>& packet)
{
    pushes.add("read:" + packet->id);
}

void RecordingListener::receiveRevokeMessage(const std::shared_ptr<TCPPacket>& packet)
{
    pushes.add("revoke:" + packet->id);
}

void RecordingListener::receivedChatTransferIn(const std::shared_ptr<TCPPacket>& packet)
{
    pushes.add("transfer:" + packet->id);
}

void RecordingListener::receivedInviteEvaluate(const std::shared_ptr<TCPPacket>& packet)
{
    pushes.add("invite:" + packet->id);
}

// Records the type from the packet's body, unlike the other pushes, which record the packet id.
void RecordingListener::receivedEventMessage(const std::shared_ptr<TCPPacket>& packet)
{
    pushes.add("event:" + JSONUtils::optString("type", packet->body));
}

// A null session leaves the pin empty: "hello" is recorded as ":hello", and as "cust1:hello" with
// a session owned by cust1.
void RecordingListener::receivedLocalMessage(const std::shared_ptr<chat::LocalSessionModel>& session,
                                             chat::ChatMessageModel& message)
{
    localMessages.add((session ? session->ownerPin : std::string()) + ":" + message.content);
}

void RecordingListener::reportPerformance(bool, const std::string& name, const std::string& text)
{
    performance.add(name + ":" + text);
}

void RecordingDelegate::performance(const std::string& kind, bool info, const std::string& message)
{
    points.add(kind + ":" + (info ? "1" : "0") + ":" + message);
}

// Writes to the same inbox as the overload above, but with a slash: "level/kind:message" here,
// "kind:1:message" or "kind:0:message" there.
void RecordingDelegate::performance(std::string level, const std::string& kind, const std::string& message)
{
    points.add(level + "/" + kind + ":" + message);
}

void RecordingDelegate::roamingMessagePointer(const std::string&, u64, int failed, int stage, const std::string&)
{
    points.add("roaming:" + std::to_string(failed) + ":" + std::to_string(stage));
}

// The order matters: the client needs a started server, and the settings take their addresses from
// it before the network is built. A failed ASSERT leaves the later members null.
void ChatNetworkTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);

    queue = std::make_shared<SerialQueue>("chat module");
    serializer = std::make_shared<chat::ChatSerializer>(&delegate);
    serializer->changeUser("vi.ridiru", "waiter");
    settings.assistantUrl = server->httpBase();
    settings.summaryUrl = server->httpBase();
    settings.messageFunctions = {"pluginSendMessage"};
    network = std::make_shared<chat::ChatNetwork>(queue, client, &delegate, serializer, settings);
    network->setNetworkListener(&listener);
}

// Undoes SetUp from the top down: the network goes before the client it uses, and the server last,
// after the connection is closed. The client is checked because SetUp may have stopped before it
// existed.
void ChatNetworkTest::TearDown()
{
    network.reset();
    if (client)
        client->closeConnect();
    client.reset();
    queue.reset();
    server.reset();
}

// Shares the queue, serializer, settings and recorders with the regular network, so the missing
// client is the one difference and results land in the same inboxes.
std::shared_ptr<chat::ChatNetwork> ChatNetworkTest::networkWithoutClient()
{
    auto bare = std::make_shared<chat::ChatNetwork>(queue, nullptr, &delegate, serializer, settings);
    bare->setNetworkListener(&listener);
    return bare;
}

// Packets keep the order in which the server lists them; an unknown type gives an empty list.
std::vector<Json::Value> ChatNetworkTest::sent(const std::string& type) const
{
    std::vector<Json::Value> out;
    for (const Json::Value& packet : server->received())
        if (JSONUtils::optString("type", packet) == type)
            out.push_back(packet);
    return out;
}

std::vector<Json::Value> ChatNetworkTest::gatewayBodies(const std::string& functionId) const
{
    return testsupport::gatewayBodies(*server, functionId);
}

// The id is pin, app and vender joined by colons, a different form from the one
// LogicDelegate::makeSessionID builds for type 4. Session id, number and owner match
// customerRequest, and textMessage uses the same number 3, so change them together.
chat::LocalSessionModel ChatNetworkTest::customerSession()
{
    chat::LocalSessionModel session;
    session.sessionType = 4;
    session.sessionID = "cust1:im.customer:v1";
    session.sessionNumber = 3;
    session.venderID = "v1";
    session.ownerType = 1;
    session.ownerAppID = "im.customer";
    session.ownerPin = "cust1";
    session.sid = "sid-1";
    return session;
}

std::shared_ptr<chat::ChatRoamingRequest> ChatNetworkTest::customerRequest()
{
    auto request = std::make_shared<chat::ChatRoamingRequest>();
    request->sessionType = 4;
    request->sessionID = "cust1:im.customer:v1";
    request->sessionNumber = 3;
    request->venderID = "v1";
    request->ownerAppID = "im.customer";
    request->ownerPin = "cust1";
    request->requestId = "roam-1";
    request->count = 25;
    return request;
}

// An outgoing message still being sent, from the user that SetUp gives the serializer.
chat::ChatMessageModel ChatNetworkTest::textMessage(const std::string& msgID, const std::string& text)
{
    chat::ChatMessageModel message;
    message.sessionNumber = 3;
    message.senderAppID = "vi.ridiru";
    message.senderPin = "waiter";
    message.senderClientType = "pc";
    message.contentType = chat::ContentText;
    message.msgID = msgID;
    message.content = text;
    message.direction = chat::DirectionOut;
    message.status = chat::StatusSending;
    return message;
}

// A file that does not parse fails the test under its name, but the value is still returned, so
// the caller carries on.
Json::Value fixture(const std::string& name)
{
    Json::Value value;
    const std::string text = testsupport::readFile(std::string(VORQ_CHAT_FIXTURES) + "/" + name);
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << name;
    return value;
}

// JSON null becomes a null pointer, which lets a fixture describe the case of no packet. A
// conversion that fails marks the test failed and still returns the packet.
std::shared_ptr<TCPPacket> packetOf(const Json::Value& json)
{
    if (json.isNull())
        return nullptr;
    auto packet = std::make_shared<TCPPacket>();
    EXPECT_TRUE(packet->json2Packet(json));
    return packet;
}

std::shared_ptr<HttpResponse> responseOf(const Json::Value& json)
{
    if (json.isNull())
        return nullptr;
    auto response = std::make_shared<HttpResponse>();
    response->code = JSONUtils::optInt("code", json);
    // A fixture names a status only when it differs from 200.
    response->status = JSONUtils::optInt("status", json, 200);
    const Json::Value& text = JSONUtils::optObject("text", json);
    // A string is used as the body unchanged; anything else is serialised, so a fixture can write
    // the body as a nested object instead of escaped text.
    response->text = text.isString() ? text.asString() : JSONUtils::stringFromJSON(text);
    return response;
}

} // namespace chattest
