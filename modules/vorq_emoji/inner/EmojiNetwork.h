#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;
struct HttpResponse;

namespace emoji {

struct EmojiGroup;
struct EmojiModel;

// The emoji gateway requests: custom emoji and group changes ("updateEmoji",
// "updateEmojiGroup" with their "method"), the group list, a group's emojis and the
// small-emoji package's address. Called on the "emoji" queue; every result callback
// runs there, at most once, and not once the network is gone. A reply is judged by its
// own "code" (success 1, 0 for the package address); the callback gets 1 with an empty
// message, the reply's code and "msg", or -1 for a failed request or an unreadable reply.
class VORQ_CORE_EXPORT EmojiNetwork : public std::enable_shared_from_this<EmojiNetwork>
{
public:
    using EmojiCallback = std::function<void(int code, std::string msg, EmojiModel& emoji)>;
    using EmojiListCallback = std::function<void(int code, std::string msg, std::vector<EmojiModel>& emojis)>;
    using CodeCallback = std::function<void(int code, std::string msg)>;
    using EmojiEchoCallback = std::function<void(int code, const std::string& msg, const EmojiModel& emoji)>;
    using OrderCallback =
        std::function<void(int code, const std::string& msg, const std::vector<EmojiModel>& emojis)>;
    using GroupCallback = std::function<void(int code, std::string msg, EmojiGroup& group)>;
    using GroupEchoCallback = std::function<void(int code, std::string msg, const EmojiGroup& group)>;
    using GroupOrderCallback =
        std::function<void(int code, const std::string& msg, const std::vector<EmojiGroup>& groups)>;
    using GroupListCallback = std::function<void(int code, std::vector<EmojiGroup>& groups)>;
    using DetailCallback = std::function<void(int code, u64 groupID, std::vector<EmojiModel>& emojis)>;
    using AddressCallback = std::function<void(int code, const std::string& url)>;

    // Without a TCP client every request goes out without the agent's parameters.
    EmojiNetwork(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient);
    ~EmojiNetwork();

    void setVenderId(const std::string& venderId);

    // --- Emojis ("updateEmoji") ---------------------------------------------------------
    // The stored emoji as the server made it.
    void addEmoji(const EmojiModel& emoji, EmojiCallback callback);
    // The emojis as the server made them, each with its own "groupId".
    void addEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, EmojiListCallback callback);
    // The emoji given.
    void delEmoji(const EmojiModel& emoji, EmojiCallback callback);
    void delEmojiList(u64 groupID, const std::vector<EmojiModel>& emojis, CodeCallback callback);
    void updateEmojiLenovo(const EmojiModel& emoji, EmojiEchoCallback callback);
    void updateEmojiOrder(u64 groupID, const std::vector<EmojiModel>& emojis, OrderCallback callback);

    // --- Groups ("updateEmojiGroup") -------------------------------------------------------
    // The group as the server made it; code 8 (the name is taken) with the group the
    // server holds under that name.
    void addGroup(const EmojiGroup& group, GroupCallback callback);
    void delGroup(const EmojiGroup& group, GroupEchoCallback callback);
    void updateGroupName(const EmojiGroup& group, GroupEchoCallback callback);
    // The groups in their new order.
    void updateGroupOrder(const std::vector<EmojiGroup>& groups, GroupOrderCallback callback);

    // --- Queries -----------------------------------------------------------------------
    void getEmojiGroupList(GroupListCallback callback);
    // Answers the group asked for, set on every emoji; -1 when the reply names another.
    void getEmojiDetailList(u64 groupID, DetailCallback callback);
    void getLittleEmojis(AddressCallback callback);

private:
    // A reply as judged: code 1 when it carried the success code, data whatever it held.
    struct Reply
    {
        int code = -1;
        bool succeeded = false;
        std::string msg;
        const Json::Value* data = nullptr;
    };
    using ReplyHandler = std::function<void(const Reply& reply)>;

    bool fillCommonParams(Json::Value& params) const;
    static void fillEmojiParams(const EmojiModel& emoji, Json::Value& params);
    // The common parameters and the change's "method"; false (nothing written) without
    // a TCP client.
    bool startChange(const char* method, Json::Value& params) const;
    void postRequest(const std::string& functionId, const Json::Value& params, int successCode,
                     ReplyHandler handler);
    void parseResponseData(const std::shared_ptr<HttpResponse>& response, int successCode, ReplyHandler handler);
    void runOnQueue(std::function<void()> task);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<TCPClient> m_tcpClient;
    std::string m_venderId;
};

} // namespace emoji
