#pragma once

#include "vorq_network/NetTestSupport.h"

#include "common/ChatStubs.h"
#include "devserver/DevServer.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatNetworkListener.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;
struct HttpResponse;

namespace chat {
class ChatSerializer;
struct ChatRoamingRequest;
}

namespace chattest {

using nettest::Inbox;

// Packets and points the chat network hands on, as short texts.
class RecordingListener : public chat::IChatNetworkListener
{
public:
    void receivedChatMessage(const std::shared_ptr<TCPPacket>& packet, bool leaveMessage) override;
    void receivedMessageReadAck(const std::shared_ptr<TCPPacket>& packet) override;
    void receiveRevokeMessage(const std::shared_ptr<TCPPacket>& packet) override;
    void receivedChatTransferIn(const std::shared_ptr<TCPPacket>& packet) override;
    void receivedInviteEvaluate(const std::shared_ptr<TCPPacket>& packet) override;
    void receivedEventMessage(const std::shared_ptr<TCPPacket>& packet) override;
    void receivedLocalMessage(const std::shared_ptr<chat::LocalSessionModel>& session,
                              chat::ChatMessageModel& message) override;
    void reportPerformance(bool info, const std::string& name, const std::string& text) override;

    Inbox<std::string> pushes;      // "<slot>:<packet id>"
    Inbox<std::string> performance; // "<name>:<text>"
    Inbox<std::string> localMessages; // "<session owner>:<content>"
};

// The delegate's analytics and performance points; everything else does nothing.
class RecordingDelegate : public testsupport::NullChatDelegate
{
public:
    using testsupport::NullChatDelegate::performance;
    void performance(const std::string& kind, bool info, const std::string& message) override;
    void performance(std::string level, const std::string& kind, const std::string& message) override;
    void roamingMessagePointer(const std::string& customerPin, u64 startTime, int failed, int stage,
                               const std::string& text) override;

    Inbox<std::string> points; // "<kind or level/kind>:<info>:<text>", "roaming:<failed>:<stage>"
};

// The stand-in on 127.0.0.1 with one TCP client logged in as agent "waiter" of
// "vi.ridiru", and a chat network over it with its own "chat module" queue.
class ChatNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A network without a TCP client, on the same queue.
    std::shared_ptr<chat::ChatNetwork> networkWithoutClient();
    // The packets of a type the stand-in received, in order.
    std::vector<Json::Value> sent(const std::string& type) const;
    // The decoded "body" of every gateway call of a function, in order.
    std::vector<Json::Value> gatewayBodies(const std::string& functionId) const;

    // A customer consultation of customer "cust1" of "im.customer" at vender "v1".
    static chat::LocalSessionModel customerSession();
    // A history request of that consultation, 25 messages a page.
    static std::shared_ptr<chat::ChatRoamingRequest> customerRequest();
    static chat::ChatMessageModel textMessage(const std::string& msgID, const std::string& text);

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<chat::ChatSerializer> serializer;
    RecordingDelegate delegate;
    RecordingListener listener;
    chat::ChatNetworkSettings settings;
    std::shared_ptr<chat::ChatNetwork> network;
};

// Fixture files of this folder.
Json::Value fixture(const std::string& name);
// A packet in the layer's JSON form; null for a JSON null.
std::shared_ptr<TCPPacket> packetOf(const Json::Value& json);
// {"code", "status", "text"}: text as it stands, or the compact form of a JSON value;
// null for a JSON null.
std::shared_ptr<HttpResponse> responseOf(const Json::Value& json);

} // namespace chattest
