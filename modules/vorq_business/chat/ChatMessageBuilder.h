#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <string_view>

namespace Json {
class Value;
}

namespace chat {

class CacheDirectory;
struct ChatMessageModel;

// Stateless: turns the agent's input into message models, and reads and writes the
// body of each content type. Callable from any thread.
class VORQ_CORE_EXPORT ChatMessageBuilder
{
public:
    using Message = std::shared_ptr<ChatMessageModel>;
    using Folders = std::shared_ptr<CacheDirectory>;

    // Results of the path and media builders.
    enum Result {
        BuildDone = 1,           // built; the file was copied into the cache
        BuildMissing = 0,        // empty path, no cache folders or no model
        BuildTooLarge = 100,     // above kMaxFileSize
        BuildCopyFailed = -10,
        BuildNoSource = -11,     // source missing or empty; for media, no url
        BuildNotPicture = -100,
    };
    static constexpr u64 kMaxFileSize = 104857600;   // files and videos
    static constexpr u64 kMaxPictureSize = 4194304;  // pictures this size or larger go as files

    // Outgoing messages
    static bool textMessage(const std::string& text, u64 replyRoot, const std::string& replyInfo,
                            const Json::Value& atUsers, const std::string& chatInfo, const Message& model);
    static bool textMessage(const std::string& text, const Message& model);
    static int imageMessage(const std::string& path, const std::string& url, const Folders& folders,
                            const Message& model);
    static int fileMessage(const std::string& path, const Folders& folders, const Message& model);
    static int videoMessage(const std::string& path, const Folders& folders, const Message& model);
    // kind "image" or "video" of a file already on the file service.
    static int mediaMessage(const std::string& kind, const Json::Value& options, const Message& model);
    static bool redPacketMessage(const std::string& venderId, const std::string& packetId, const std::string& title,
                                 const std::string& remark, const Message& model);
    static bool json2MessageModel(const Json::Value& message, const Message& model);

    // Reply objects: fills text with the reply to quoted and returns the chain's root mid.
    static u64 replyJson(const Message& quoted, std::string& text);
    // Writes "mid", "msgId" and "startTimeStamp" of a reply text; the quoted mid or 0.
    static u64 replyReference(const std::string& reply, Json::Value& target);
    // The same of a reply already parsed.
    static u64 parsedReplyReference(const Json::Value& reply, Json::Value& target);

    // Content by type
    // A literal, "" for an unknown type.
    static const char* contentTypeName(int contentType);
    static int contentTypeFromName(std::string_view name);

    // Readers need the model's msgID: cache names are made from it.
    static bool readTextBody(const Json::Value& body, ChatMessageModel& model);
    static bool readImageBody(const Json::Value& body, ChatMessageModel& model);
    static bool readVoiceBody(const Json::Value& body, ChatMessageModel& model);
    static bool readFileBody(const Json::Value& body, ChatMessageModel& model);
    static bool readVideoBody(const Json::Value& body, ChatMessageModel& model);
    static bool readTemplateBody(const Json::Value& body, ChatMessageModel& model);
    static bool readSystemBody(const Json::Value& body, ChatMessageModel& model);

    // With check set, media without url is refused. "type" is never written here.
    static bool writeTextBody(const ChatMessageModel& model, bool check, Json::Value& body);
    static bool writeImageBody(const ChatMessageModel& model, bool check, Json::Value& body);
    static bool writeVoiceBody(const ChatMessageModel& model, bool check, Json::Value& body);
    static bool writeFileBody(const ChatMessageModel& model, bool check, Json::Value& body);
    static bool writeVideoBody(const ChatMessageModel& model, bool check, Json::Value& body);
    static bool writeTemplateBody(const ChatMessageModel& model, Json::Value& body);
    static bool writeSystemBody(const ChatMessageModel& model, Json::Value& body);

    // Marks a text that is a product link: extraVal1 1 and the ids in localData.
    static void detectProductLink(ChatMessageModel& model);
};

} // namespace chat
