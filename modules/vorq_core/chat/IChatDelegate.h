#pragma once

#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace chat {

struct ChatMessageModel;
struct LocalSessionModel;
struct ConsultationParameter;
struct LastMessageOption;

// How the chat module and its chat logics reach the session, waiter, settings, analytics
// and performance services and the user interface. Called on the "chat module" and
// "chat logic" queues; never blocks. Not owned.
class IChatDelegate
{
public:
    virtual std::string makeSessionID(const std::string& venderId, int sessionType,
                                      const std::string& appId, const std::string& pin) = 0;
    virtual bool isVenderMode() = 0;
    virtual void receivedConsultMessages(const std::vector<std::shared_ptr<ConsultationParameter>>& parameters) = 0;
    virtual void updateReplyType(const LocalSessionModel& session, const std::string& isCallWaiter) = 0;
    virtual void didSendMessage(const LocalSessionModel& session) = 0;
    virtual void queryProduct(int sessionType, const std::string& msgID, const std::string& pid,
                              const std::string& buId, const std::string& channelTag,
                              const std::string& venderID) = 0;
    virtual void updateLastMessage(const LocalSessionModel& session, const ChatMessageModel& message,
                                   const LastMessageOption& option) = 0;
    // Around the handling of a received batch, on the queue that handles it: the session
    // store takes the batch's last messages as one run, and the main thread what the batch
    // tells it as one job, in the order told. Holds nest.
    virtual void receivingBatch(bool) {}
    virtual void noLastMessage(const std::string& sessionId, int sessionType) = 0;
    virtual void querySessionStatus(const LocalSessionModel& session, const ChatMessageModel& message) = 0;
    virtual void showRiskPrompt(const std::string& text2, const std::string& message, const std::string& text3,
                                const std::string& text4, const std::string& sid, int code,
                                const std::string& customerPin) = 0;
    virtual void showInspectionPrompt(const std::string& msgID, const std::string& content,
                                      const std::string& text2, const std::string& message,
                                      const std::string& text3, const std::string& text4,
                                      const std::string& sid, const std::string& customerPin) = 0;
    virtual void showNegativeServicePrompt(const std::string& msgID, const std::string& content,
                                           const std::string& text, const std::string& reason,
                                           const std::string& title, const std::string& toastContent) = 0;
    virtual std::string maskCustomerName(const std::string& appId, const std::string& name) = 0;
    // A performance point: level "INFO" when info is set, else "ERROR".
    virtual void performance(const std::string& kind, bool info, const std::string& message) = 0;
    // A point of kind "chat".
    virtual void performance(bool info, const std::string& message) = 0;
    virtual void performance(std::string level, const std::string& kind, const std::string& message) = 0;
    virtual void sendMessagePointer(const std::string& msgID, const std::string& pin, const std::string& appId) = 0;
    virtual void sendMessageAck(const std::string& msgID, int code, int value, const std::string& text) = 0;
    virtual void recvMessagePointer(const std::string& text1, const std::string& text2, const std::string& text3,
                                    const std::string& text4, const std::string& text5, bool flag) = 0;
    virtual void roamingMessagePointer(const std::string& customerPin, u64 startTime, int failed, int stage,
                                       const std::string& text) = 0;
    virtual void showMessagePointer(const std::string& msgID, const std::string& ownerAppID,
                                    const std::string& ownerPin) = 0;
    // 0 normal, 1 slow, 2 failed.
    virtual void databasePerformance(int state) = 0;
    virtual bool checkRollback(const std::string& key) = 0;
    virtual void epPoint(const std::string& eventId, const std::string& page) = 0;

    // A literal kind would otherwise bind to the bool of the first form.
    void performance(const std::string& level, const char* kind, const std::string& message)
    {
        performance(level, std::string(kind), message);
    }

protected:
    ~IChatDelegate() = default;
};

} // namespace chat
