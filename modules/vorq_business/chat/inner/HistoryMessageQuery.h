#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;

namespace chat {

class ChatContext;
class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct ChatMessageModel;
struct LocalSessionModel;

// The history view's range [start, end] of an open chat, page by page towards the
// present: one server page (consultations only), then the stored messages of the range.
// Runs on the chat logic's "chat logic" queue; each page's answer reaches
// ILogicCallback::receivedHistoryMessages there.
class VORQ_CORE_EXPORT HistoryMessageQuery : public std::enable_shared_from_this<HistoryMessageQuery>
{
public:
    HistoryMessageQuery(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                        std::shared_ptr<ChatStorage> storage, ILogicCallback* callback);
    ~HistoryMessageQuery();
    HistoryMessageQuery(const HistoryMessageQuery&) = delete;
    HistoryMessageQuery& operator=(const HistoryMessageQuery&) = delete;

    void queryHistoryWithRange(ChatContext* chat, u64 start, u64 end);
    void pullMoreMessage(ChatContext* chat);
    // The stored range page that follows what the chat shows (at most 20), oldest first.
    bool loadNewerMessages(ChatContext* chat, std::vector<ChatMessageModel>& out);

private:
    std::string queryServerPage(const LocalSessionModel& session, const ChatContext& chat);
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    ILogicCallback* m_callback;
};

} // namespace chat
