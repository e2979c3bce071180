#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;

namespace chat {

class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct ChatMessageModel;
struct LocalSessionModel;
struct TranslateModel;

// Translations of consultation text messages marked "en_US" or "zh_HK": customer
// messages into "zh_CN" on request, the server's translations of the agent's own
// messages read back or pushed. Runs on the chat logic's "chat logic" queue.
class VORQ_CORE_EXPORT TranslateProcessor : public std::enable_shared_from_this<TranslateProcessor>
{
public:
    using Translation = std::shared_ptr<TranslateModel>;

    static constexpr u64 kPendingMs = 20000; // the wait for a requested translation

    TranslateProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                       std::shared_ptr<ChatStorage> storage, ILogicCallback* callback);
    ~TranslateProcessor();
    TranslateProcessor(const TranslateProcessor&) = delete;
    TranslateProcessor& operator=(const TranslateProcessor&) = delete;

    // The row to show with the message (state above 0 is shown), possibly requesting it.
    Translation checkTranslate(const LocalSessionModel& session, const ChatMessageModel& message);
    Translation retranslateMessage(const LocalSessionModel& session, const ChatMessageModel& message);
    // Pushed results of the agent's messages (state 2); consumed.
    void receiveTranslateResult(std::vector<TranslateModel>& results);

private:
    Translation translateIncoming(const LocalSessionModel& session, const ChatMessageModel& message);
    Translation queryOutgoingTranslation(const LocalSessionModel& session, const ChatMessageModel& message);
    void requestTranslation(const LocalSessionModel& session, const ChatMessageModel& message,
                            const TranslateModel& row);
    void storeTranslateResult(const TranslateModel& answer);
    void refreshMessage(const std::string& msgID);
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    ILogicCallback* m_callback;
};

} // namespace chat
