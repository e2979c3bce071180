#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_notice/NoticeMessage.h"

#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
class TCPPacket;

namespace notice {

// What the notice network hands on, on the notice module's queue.
class INoticeNetworkListener
{
public:
    virtual void recvNotice(const NoticeMessage& notice) = 0;
    // The extension JSON of an order-state notice.
    virtual void recvOrderStatusNotice(const std::string& json) = 0;

protected:
    ~INoticeNetworkListener() = default;
};

// The notice pushes of the connection ("single_notice", "unified_notice_message",
// "msg_manager_syn_msg") into records on the notice queue, and the two
// acknowledgements. An order-state notice is acknowledged here once its lists are
// handed on; one without them is left to the server. Without a TCP client nothing is
// observed or sent.
class VORQ_CORE_EXPORT NoticeNetwork : public std::enable_shared_from_this<NoticeNetwork>
{
public:
    static constexpr int kAckItemsPerPacket = 10;

    NoticeNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                  INoticeNetworkListener* listener);
    ~NoticeNetwork();

    // Observes the three pushes, this network as their owner (a second call replaces).
    void registerBroadcast();
    // "msg_receive_ack" packets of at most ten items; records without msgID or mid are
    // left out.
    void sendReceiveAck(const std::vector<NoticeMessage>& notices);
    // The "notice_read_ack" event carrying the notice id.
    void sendReadAck(u64 noticeId);

    // On the notice queue.
    void receiveSingleNotice(const std::shared_ptr<TCPPacket>& packet);
    void receiveUnifiedNotice(const std::shared_ptr<TCPPacket>& packet);

private:
    void runOnQueue(std::function<void()> task);
    void observe(const char* type, void (NoticeNetwork::*receive)(const std::shared_ptr<TCPPacket>&));

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    INoticeNetworkListener* m_listener;
};

} // namespace notice
