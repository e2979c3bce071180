#pragma once

#include "common/ChatStubs.h"
#include "vorq_business/chat/ConsultationParameter.h"
#include "vorq_business/chat/IChatReceiveListener.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/AiRecommendModel.h"
#include "vorq_business/chat/inner/RecommendModel.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/chat/TranslateModel.h"

#include <json/value.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCPPacket;

namespace wiretest {

// A fixture file of this folder, parsed; null when missing.
Json::Value fixture(const std::string& name);
// The member of a fixture file holding a map of named cases.
Json::Value fixtureCase(const std::string& file, const std::string& name);
std::shared_ptr<TCPPacket> packetOf(const Json::Value& json);
Json::Value parse(const std::string& text);

// Session ids "<vender>|<kind>|<app>|<pin>"; none for a pin holding "nosession".
class FakeDelegate : public testsupport::SessionKeyDelegate
{
public:
    using testsupport::SessionKeyDelegate::performance;
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin) override;
    void receivedConsultMessages(const std::vector<std::shared_ptr<chat::ConsultationParameter>>& parameters) override;
    void performance(const std::string& kind, bool info, const std::string& message) override;
    bool checkRollback(const std::string& key) override;
    void epPoint(const std::string& eventId, const std::string& page) override;

    std::vector<std::shared_ptr<chat::ConsultationParameter>> consultations() const;
    std::vector<std::string> points() const;
    bool rollback = false;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<chat::ConsultationParameter>> m_consultations;
    std::vector<std::string> m_points; // "<kind>:<info>:<text>", "ep:<id>:<json>"
};

// What one flush handed over.
struct Flush
{
    std::map<int, std::vector<chat::ReceiveCache>> caches;
    std::vector<chat::ChatMessageModel> risks;
    std::map<std::string, chat::ReadAckEntry> acks;
    std::vector<chat::TranslateModel> translations;
    std::map<std::string, std::vector<chat::AiRecommendModel>> recommends;
    int calls = 0; // flush slots called for this flush
};
constexpr int kFlushSlots = 5;

// Records every hand-over of the receive queue; safe to read from the test thread.
class RecordingReceiver : public chat::IChatReceiveListener
{
public:
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>& caches) override;
    void receiveRiskMessages(const std::vector<chat::ChatMessageModel>& messages) override;
    void receiveReadAcks(const std::map<std::string, chat::ReadAckEntry>& acks) override;
    void receiveTranslateResult(const std::vector<chat::TranslateModel>& translations) override;
    void receiveKeyTyping(const std::string& sessionID) override;
    void receiveNoticeAssistant(const chat::RecommendModel& recommend) override;
    void receiveAiRecommends(const std::map<std::string, std::vector<chat::AiRecommendModel>>& recommends) override;
    void receiveTrusteeshipState(const std::string& sessionID, int state, u64 time) override;
    void saveEnterpriseMessage(const std::shared_ptr<chat::LocalSessionModel>& session,
                               const chat::ChatMessageModel& message) override;

    // The flushes that have reached all their slots.
    std::vector<Flush> flushes() const;
    std::size_t flushCount() const;
    // "typing:<id>", "notice:<type>:<app>:<pin>", "trusteeship:<id>:<state>:<time>", "enterprise:<id>:<msgID>"
    std::vector<std::string> immediate() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Flush> m_flushes;
    std::vector<std::string> m_immediate;
};

} // namespace wiretest
