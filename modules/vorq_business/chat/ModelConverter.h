#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace chat {

class CacheDirectory;
class ChatSerializer;
class IChatDelegate;
struct AiRecommendModel;
struct ChatMessageModel;
struct LocalSessionModel;
struct TranslateModel;

// Turns a stored message into the object the chat page shows: the packet-shaped header
// and body plus display keys. Keeps no state between calls; used on the owning chat
// logic's queue.
class VORQ_CORE_EXPORT ModelConverter
{
public:
    ModelConverter(std::shared_ptr<ChatSerializer> serializer, std::shared_ptr<CacheDirectory> folders);
    ~ModelConverter();
    ModelConverter(const ModelConverter&) = delete;
    ModelConverter& operator=(const ModelConverter&) = delete;

    // Whether pages show chat info now: asks the delegate, so once per batch.
    static bool showsChatInfo(IChatDelegate* delegate);
    // delegate: the one to ask during this call (null for quoted copies); withChatInfo:
    // showsChatInfo's answer for the batch. progress: the running download's percentage,
    // -1 for none. reply: the message's replyInfo as the caller parsed it (taken; null
    // when it is no JSON), or null to have it parsed here. False when no object could
    // be built.
    bool convertMessage(IChatDelegate* delegate, bool withChatInfo, const LocalSessionModel& session,
                        const ChatMessageModel& message,
                        const std::shared_ptr<TranslateModel>& translate,
                        const std::shared_ptr<AiRecommendModel>& recommend, int progress, Json::Value& out,
                        Json::Value* reply = nullptr) const;
    // The page object of a plain text message appended to out, byte for byte the text
    // JSONUtils::appendJSON writes of convertMessage's object; false, out left as it was,
    // for any other message, which then takes the value path.
    bool appendPlainMessageText(bool withChatInfo, const LocalSessionModel& session, const ChatMessageModel& message,
                                const std::shared_ptr<TranslateModel>& translate,
                                const std::shared_ptr<AiRecommendModel>& recommend, int progress,
                                std::string& out) const;
    // "quote_msg": the quoted message converted, or {"mid"} when it is not stored (null).
    void convertQuoteMessage(const LocalSessionModel& session, u64 quoteMid, const ChatMessageModel* quoted,
                             Json::Value& out) const;
    // localName of each message becomes its cache path.
    void fillAttachmentPaths(std::vector<ChatMessageModel>& messages) const;

private:
    bool messagePacketJSON(const LocalSessionModel& session, const ChatMessageModel& message, Json::Value& out) const;
    void convertAgentRecommend(const std::shared_ptr<AiRecommendModel>& recommend, Json::Value& out) const;
    void convertChatInfo(const ChatMessageModel& message, Json::Value& out) const;
    void convertProductInfo(IChatDelegate* delegate, const LocalSessionModel& session,
                            const ChatMessageModel& message, Json::Value& out) const;
    void convertImageMessage(const ChatMessageModel& message, Json::Value& out) const;
    void convertVoiceMessage(const ChatMessageModel& message, Json::Value& out) const;
    void convertFileMessage(const ChatMessageModel& message, Json::Value& out) const;
    void convertVideoMessage(const ChatMessageModel& message, Json::Value& out) const;
    void convertSystemMessage(const ChatMessageModel& message, Json::Value& out) const;
    std::string thumbnailPath(const ChatMessageModel& message) const;

    std::shared_ptr<ChatSerializer> m_serializer;
    std::shared_ptr<CacheDirectory> m_folders;
};

} // namespace chat
