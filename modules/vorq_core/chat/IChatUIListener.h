/*
 * Tells one chat page what to show: message pages, new and changed messages, revocations, typing
 * notices, recommendations and avatars. No call names a chat, so an object that served two chats
 * could not tell their calls apart.
 */
#pragma once

#include "vorq_core/chat/PageMessages.h"

#include <json/value.h>

#include <string>

// One open chat page; every call arrives on the main thread. Not owned.
class IChatUIListener
{
public:
    virtual void firstPageMessages(const Json::Value& messages, const Json::Value& extra, bool flag) = 0;
    virtual void scrollToMessage(const std::string& locateMsgId, unsigned long long locatePosition,
                                 const std::string& keyword) = 0;
    virtual void pullDownMessages(const Json::Value& messages, bool flag) = 0;
    // The messages come by const reference, so a page cannot move them out and copies what it
    // keeps.
    virtual void appendNewMessages(const chat::PageMessages& messages, int flag) = 0;
    virtual void statusChangeWithMessages(const Json::Value& messages) = 0;
    virtual void revokedMessage(const Json::Value& messages) = 0;
    virtual void keytypingMessage() = 0;
    virtual void showRecommendAnswer(const Json::Value& first, const Json::Value& second,
                                     const Json::Value& third) = 0;
    virtual void showRecommendPanel(const Json::Value& value) = 0;
    virtual void showMessagesByMsgId(const Json::Value& messages) = 0;
    virtual void sendersAvatarPath(const Json::Value& senders) = 0;

protected:
    // Not virtual and protected, so nobody can delete a page through this interface.
    ~IChatUIListener() = default;
};
