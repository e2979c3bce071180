#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
namespace Json {
class Value;
}

namespace chat {

class ChatContext;
class ChatNetwork;
class ChatStorage;
class ILogicCallback;
struct ChatMessageModel;
struct ChatRoamingRequest;
struct LocalSessionModel;

// Fetches the history that the chat database lacks below what an open chat shows, and
// the messages that shown messages quote; reads the local pages of an open chat. Runs
// on the chat logic's "chat logic" queue; answers reach ILogicCallback there.
class VORQ_CORE_EXPORT ChatRoaming : public std::enable_shared_from_this<ChatRoaming>
{
public:
    using Request = std::shared_ptr<ChatRoamingRequest>;

    ChatRoaming(std::shared_ptr<SerialQueue> queue, std::shared_ptr<ChatNetwork> network,
                std::shared_ptr<ChatStorage> storage, ILogicCallback* callback);
    ~ChatRoaming();
    ChatRoaming(const ChatRoaming&) = delete;
    ChatRoaming& operator=(const ChatRoaming&) = delete;

    // The id of the request sent for the chat, or "" when none was needed. The answer
    // reaches ILogicCallback::receivedRoamingMessages.
    std::string checkRoaming(const std::shared_ptr<LocalSessionModel>& session, ChatContext* chat);
    // Asks for the quoted messages the references name (a JSON array); the answer
    // reaches ILogicCallback::receivedChatMessages. True also when nothing was to send.
    bool queryMissingMessages(const LocalSessionModel& session, const Json::Value& quotes);
    // Asks for the session's newest message, for no chat; the answer reaches
    // ILogicCallback::receivedRoamingMessages.
    void pullLatest(const LocalSessionModel& session);

    // The newest page, oldest first; with onlyIfNew nothing when every message is shown.
    bool localMessagesBefore(ChatContext* chat, std::vector<ChatMessageModel>& out, bool onlyIfNew, int count);
    // The next older page of up to count messages not shown yet, oldest first.
    bool pullDownMessages(ChatContext* chat, std::vector<ChatMessageModel>& out, int count);

    // A new request of the session for the chat: reverse set, a new requestId.
    static Request makeRequest(const LocalSessionModel& session, const std::string& chatId, int count);
    // The request that the stored (mid, isRemoved) pairs need, newest mid first; empty
    // when 20 or more visible messages run without a hole.
    static Request gapRequest(const LocalSessionModel& session, const std::string& chatId,
                              const std::vector<ChatMessageModel>& pairs);

private:
    std::string roamByTime(const LocalSessionModel& session, const ChatContext& chat);
    std::string roamByMids(const LocalSessionModel& session, const ChatContext& chat);
    void runOnQueue(std::function<void()> task);
    void sendAfterThisJob(std::function<void()> send);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<ChatNetwork> m_network;
    std::shared_ptr<ChatStorage> m_storage;
    ILogicCallback* m_callback;
};

} // namespace chat
