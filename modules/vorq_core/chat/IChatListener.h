#pragma once

#include "vorq_core/chat/PageMessages.h"

#include <json/value.h>

#include <string>
#include <vector>

// The sender of messages handed to a page (key, app, pin, client type), as the sender
// avatar cache takes it.
struct MessageSender;

namespace chat {

using SenderInfo = ::MessageSender;

// Notifications of one open chat, called on the "chat logic" queue of its kind; each
// names the chat id. The chat service carries them to the page's IChatUIListener.
class IChatListener
{
public:
    virtual void firstPageMessages(const std::vector<SenderInfo>& senders, const Json::Value& messages,
                                   const Json::Value& extra, bool flag, const std::string& chatId) = 0;
    virtual void scrollToMessage(const std::string& locateMsgId, unsigned long long locatePosition,
                                 const std::string& keyword, const std::string& chatId) = 0;
    virtual void pullDownMessages(const std::vector<SenderInfo>& senders, const Json::Value& messages,
                                  bool flag, const std::string& chatId) = 0;
    // The messages are the listener's: it may move them on instead of copying.
    virtual void appendNewMessages(const std::vector<SenderInfo>& senders, PageMessages messages, int flag,
                                   const std::string& chatId) = 0;
    virtual void statusChangeWithMessages(const Json::Value& messages, const std::string& chatId) = 0;
    virtual void revokedMessage(const Json::Value& messages, const std::string& chatId) = 0;
    virtual void keytypingMessage(const std::string& chatId) = 0;
    virtual void showRecommendAnswer(const Json::Value& first, const Json::Value& second,
                                     const Json::Value& third, const std::string& chatId) = 0;
    virtual void showRecommendPanel(const Json::Value& value, const std::string& chatId) = 0;
    virtual void showMessagesByMsgId(const Json::Value& messages, const std::string& chatId) = 0;
    virtual void sendersAvatarPath(const std::string& chatId, const std::vector<SenderInfo>& senders) = 0;

protected:
    ~IChatListener() = default;
};

} // namespace chat
