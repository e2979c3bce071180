#pragma once

#include "vorq_business/chat/IChatReceiveListener.h"
#include "vorq_core/chat/IChatDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A chat delegate that answers nothing and records nothing; fakes override what they use.
class NullChatDelegate : public chat::IChatDelegate
{
public:
    std::string makeSessionID(const std::string&, int, const std::string&, const std::string&) override { return {}; }
    bool isVenderMode() override { return false; }
    void receivedConsultMessages(const std::vector<std::shared_ptr<chat::ConsultationParameter>>&) override {}
    void updateReplyType(const chat::LocalSessionModel&, const std::string&) override {}
    void didSendMessage(const chat::LocalSessionModel&) override {}
    void queryProduct(int, const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
    void updateLastMessage(const chat::LocalSessionModel&, const chat::ChatMessageModel&,
                           const chat::LastMessageOption&) override {}
    void noLastMessage(const std::string&, int) override {}
    void querySessionStatus(const chat::LocalSessionModel&, const chat::ChatMessageModel&) override {}
    void showRiskPrompt(const std::string&, const std::string&, const std::string&, const std::string&,
                        const std::string&, int, const std::string&) override {}
    void showInspectionPrompt(const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string&, const std::string&, const std::string&,
                              const std::string&) override {}
    void showNegativeServicePrompt(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&, const std::string&) override {}
    std::string maskCustomerName(const std::string&, const std::string& name) override { return name; }
    void performance(const std::string&, bool, const std::string&) override {}
    void performance(bool, const std::string&) override {}
    void performance(std::string, const std::string&, const std::string&) override {}
    void sendMessagePointer(const std::string&, const std::string&, const std::string&) override {}
    void sendMessageAck(const std::string&, int, int, const std::string&) override {}
    void recvMessagePointer(const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&, bool) override {}
    void roamingMessagePointer(const std::string&, u64, int, int, const std::string&) override {}
    void showMessagePointer(const std::string&, const std::string&, const std::string&) override {}
    void databasePerformance(int) override {}
    bool checkRollback(const std::string&) override { return false; }
    void epPoint(const std::string&, const std::string&) override {}
};

// Session ids "<vender>|<kind>|<app>|<pin>" for every session.
class SessionKeyDelegate : public NullChatDelegate
{
public:
    std::string makeSessionID(const std::string& venderId, int sessionType, const std::string& appId,
                              const std::string& pin) override
    {
        return venderId + "|" + std::to_string(sessionType) + "|" + appId + "|" + pin;
    }
};

// A receiver of the receive queue that drops everything.
class NullReceiveListener : public chat::IChatReceiveListener
{
public:
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>&) override {}
    void receiveRiskMessages(const std::vector<chat::ChatMessageModel>&) override {}
    void receiveReadAcks(const std::map<std::string, chat::ReadAckEntry>&) override {}
    void receiveTranslateResult(const std::vector<chat::TranslateModel>&) override {}
    void receiveKeyTyping(const std::string&) override {}
    void receiveNoticeAssistant(const chat::RecommendModel&) override {}
    void receiveAiRecommends(const std::map<std::string, std::vector<chat::AiRecommendModel>>&) override {}
    void receiveTrusteeshipState(const std::string&, int, u64) override {}
    void saveEnterpriseMessage(const std::shared_ptr<chat::LocalSessionModel>&, const chat::ChatMessageModel&) override
    {
    }
};

} // namespace testsupport
