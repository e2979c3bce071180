#include "NoticeNetwork.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_base/LogMask.h"

namespace notice {

namespace {

const char kVersion[] = "4.4";
const char kOrderStateSender[] = "~order_state_inform";

NoticeMessage recordOf(const TCPPacket& packet, int pType)
{
    NoticeMessage record;
    record.pType = pType;
    record.msgID = packet.id;
    record.mid = packet.mid;
    record.senderApp = packet.from.app;
    record.sender = packet.from.pin;
    record.timestamp = packet.timestamp;
    return record;
}

// Left unacknowledged: the server keeps it.
void dropped(const TCPPacket& packet)
{
    LOG_WARN("notice push " << LogMask::text(packet.type) << " " << LogMask::text(packet.id)
                            << " dropped, its body is no notice");
}

} // namespace

NoticeNetwork::NoticeNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient,
                             INoticeNetworkListener* listener)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
    , m_listener(listener)
{
}

NoticeNetwork::~NoticeNetwork()
{
    if (!m_tcpClient)
        return;
    for (const char* type : {"single_notice", "unified_notice_message", "msg_manager_syn_msg"})
        m_tcpClient->unobserve(type, this);
}

void NoticeNetwork::runOnQueue(std::function<void()> task)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(task));
}

void NoticeNetwork::observe(const char* type, void (NoticeNetwork::*receive)(const std::shared_ptr<TCPPacket>&))
{
    std::weak_ptr<NoticeNetwork> weak = weak_from_this();
    m_tcpClient->observe(
        type,
        [weak, receive](std::shared_ptr<TCPPacket> packet) {
            if (auto self = weak.lock())
                ((*self).*receive)(packet);
        },
        this);
}

void NoticeNetwork::registerBroadcast()
{
    if (!m_tcpClient)
        return;
    observe("single_notice", &NoticeNetwork::receiveSingleNotice);
    observe("unified_notice_message", &NoticeNetwork::receiveUnifiedNotice);
    // A synchronised notice is a unified one.
    observe("msg_manager_syn_msg", &NoticeNetwork::receiveUnifiedNotice);
}

void NoticeNetwork::receiveSingleNotice(const std::shared_ptr<TCPPacket>& packet)
{
    NoticeNetwork* self = this;
    runOnQueue([self, packet] {
        if (!packet || !self->m_listener)
            return;
        NoticeMessage record = recordOf(*packet, 1);
        if (NoticeMessage::fromSingleNoticeJSON(packet->body, record))
            self->m_listener->recvNotice(record);
        else
            dropped(*packet);
    });
}

void NoticeNetwork::receiveUnifiedNotice(const std::shared_ptr<TCPPacket>& packet)
{
    NoticeNetwork* self = this;
    runOnQueue([self, packet] {
        if (!packet || !self->m_listener)
            return;
        NoticeMessage record = recordOf(*packet, 2);
        if (record.sender == kOrderStateSender) {
            const Json::Value& extend = JSONUtils::optObject("extend", packet->body);
            const std::string text = extend.isObject() || extend.isArray() ? JSONUtils::stringFromJSON(extend) : "";
            if (extend.isObject() && extend.isMember("notYetOrderStatusList")
                && extend.isMember("waitPaymentStatusList") && extend.isMember("alreadyPaymenteStatusList")) {
                self->m_listener->recvOrderStatusNotice(text);
                // Handed on: the server must not replay an old state at the next login.
                self->sendReceiveAck({record});
            } else {
                LOG_WARN("order notice data " << LogMask::text(text));
            }
            return;
        }
        if (NoticeMessage::fromUnifiedNoticeJSON(packet->body, record))
            self->m_listener->recvNotice(record);
        else
            dropped(*packet);
    });
}

void NoticeNetwork::sendReceiveAck(const std::vector<NoticeMessage>& notices)
{
    if (notices.empty() || !m_tcpClient)
        return;
    Json::Value items(Json::arrayValue);
    const auto send = [this, &items] {
        auto packet = m_tcpClient->makePacket("msg_receive_ack", kVersion);
        if (!packet)
            return; // the items wait for the next packet of this call
        packet->body = items;
        m_tcpClient->sendRequest(packet);
        items = Json::Value(Json::arrayValue);
    };
    for (const NoticeMessage& notice : notices) {
        Json::Value item(Json::objectValue);
        if (!NoticeMessage::toAckJSON(notice, item))
            continue;
        items.append(item);
        if (items.size() >= Json::ArrayIndex(kAckItemsPerPacket))
            send();
    }
    if (!items.empty())
        send();
}

void NoticeNetwork::sendReadAck(u64 noticeId)
{
    if (!m_tcpClient)
        return;
    auto packet = m_tcpClient->makePacket("event_message", kVersion);
    if (!packet)
        return;
    packet->putBodyValue("type", "sys_data");
    packet->putBodyValue("subType", "notice_read_ack");
    Json::Value data(Json::objectValue);
    data["noticeId"].append(Json::UInt64(noticeId));
    packet->putBodyValue("data", data);
    m_tcpClient->sendRequest(packet);
}

} // namespace notice
