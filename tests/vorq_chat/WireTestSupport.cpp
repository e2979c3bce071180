#include "WireTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_network/TCPPacket.h"

namespace wiretest {

Json::Value fixture(const std::string& name)
{
    return parse(testsupport::readFile(std::string(VORQ_CHAT_FIXTURES) + "/" + name));
}

Json::Value fixtureCase(const std::string& file, const std::string& name)
{
    return fixture(file)[name];
}

std::shared_ptr<TCPPacket> packetOf(const Json::Value& json)
{
    auto packet = std::make_shared<TCPPacket>();
    packet->json2Packet(json);
    return packet;
}

Json::Value parse(const std::string& text)
{
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

std::string FakeDelegate::makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                                        const std::string& pin)
{
    if (pin.find("nosession") != std::string::npos)
        return std::string();
    return SessionKeyDelegate::makeSessionID(venderId, sessionType, appId, pin);
}

void FakeDelegate::receivedConsultMessages(const std::vector<std::shared_ptr<chat::ConsultationParameter>>& parameters)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_consultations.insert(m_consultations.end(), parameters.begin(), parameters.end());
}

void FakeDelegate::performance(const std::string& kind, bool info, const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_points.push_back(kind + ":" + (info ? "1" : "0") + ":" + message);
}

bool FakeDelegate::checkRollback(const std::string&)
{
    return rollback;
}

void FakeDelegate::epPoint(const std::string& eventId, const std::string& page)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_points.push_back("ep:" + eventId + ":" + page);
}

std::vector<std::shared_ptr<chat::ConsultationParameter>> FakeDelegate::consultations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_consultations;
}

std::vector<std::string> FakeDelegate::points() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_points;
}

void RecordingReceiver::receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>& caches)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Flush flush;
    for (const auto& kind : caches) {
        for (const auto& cache : kind.second)
            flush.caches[kind.first].push_back(*cache);
    }
    flush.calls = 1;
    m_flushes.push_back(std::move(flush));
}

void RecordingReceiver::receiveRiskMessages(const std::vector<chat::ChatMessageModel>& messages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushes.back().risks = messages;
    ++m_flushes.back().calls;
}

void RecordingReceiver::receiveReadAcks(const std::map<std::string, chat::ReadAckEntry>& acks)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushes.back().acks = acks;
    ++m_flushes.back().calls;
}

void RecordingReceiver::receiveTranslateResult(const std::vector<chat::TranslateModel>& translations)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushes.back().translations = translations;
    ++m_flushes.back().calls;
}

void RecordingReceiver::receiveAiRecommends(const std::map<std::string, std::vector<chat::AiRecommendModel>>& recommends)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushes.back().recommends = recommends;
    ++m_flushes.back().calls;
}

void RecordingReceiver::receiveKeyTyping(const std::string& sessionID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_immediate.push_back("typing:" + sessionID);
}

void RecordingReceiver::receiveNoticeAssistant(const chat::RecommendModel& recommend)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_immediate.push_back("notice:" + recommend.answerType + ":" + recommend.senderApp + ":" + recommend.senderPin);
}

void RecordingReceiver::receiveTrusteeshipState(const std::string& sessionID, int state, u64 time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_immediate.push_back("trusteeship:" + sessionID + ":" + std::to_string(state) + ":" + std::to_string(time));
}

void RecordingReceiver::saveEnterpriseMessage(const std::shared_ptr<chat::LocalSessionModel>& session,
                                              const chat::ChatMessageModel& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_immediate.push_back("enterprise:" + session->sessionID + ":" + message.msgID);
}

std::vector<Flush> RecordingReceiver::flushes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Flush> complete;
    for (const Flush& flush : m_flushes) {
        if (flush.calls == kFlushSlots)
            complete.push_back(flush);
    }
    return complete;
}

std::size_t RecordingReceiver::flushCount() const
{
    return flushes().size();
}

std::vector<std::string> RecordingReceiver::immediate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_immediate;
}

} // namespace wiretest
