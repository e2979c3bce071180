#pragma once

#include "UsageEvents.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/risk/PopupDialog.h"

#include <json/value.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

// A case that sends a reply to customer "cust1" which the stand-in may refuse, and counts the
// window's usage events for the prompt it raises. The chat it opens goes with the case.
class RefusedReplyTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        WorkbenchTest::SetUp();
    }
    void TearDown() override
    {
        if (!chatId.empty())
            VORQCore::shareInstance()->chatService()->removeChatListener(chatId);
    }

    // A refusal with every text of the shop rules, as the prompt shows them.
    static Json::Value shopRuleRefusal(int code)
    {
        Json::Value refusal(Json::objectValue);
        refusal["code"] = code;
        refusal["msg"] = "This reply breaks the shop rules";
        refusal["text3"] = "Mind the rules";
        refusal["text4"] = "https://standin/rules";
        refusal["text5"] = "";
        return refusal;
    }

    // The stand-in refuses the next reply with `refusal`; its answer's status.
    static int refuseNextReply(const Json::Value& refusal)
    {
        Json::Value script(Json::objectValue);
        script["refuseSends"].append(refusal);
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        return standIn().answerAs("/chat/script", exchange).status;
    }

    // Opens the chat with "cust1" into `chatId` and `page`; false when it did not open.
    bool openChat()
    {
        chatId = VORQCore::shareInstance()->chatService()->switchSession(
            std::string(), agent::consultationInfo("cust1"), false, &page, nullptr);
        return !chatId.empty();
    }

    void sendReply(const std::string& text)
    {
        Json::Value parts(Json::arrayValue);
        Json::Value part(Json::objectValue);
        part["type"] = "text";
        part["content"] = text;
        parts.append(part);
        VORQCore::shareInstance()->chatService()->sendMessageByJson(chatId, std::string(), parts, std::string(),
                                                                          std::string(), [](int) {});
    }

    // The prompts run modally: a timer outside their loop hands each to `seen` and closes it.
    // The timer runs until it goes.
    static std::shared_ptr<QTimer> closeEachPrompt(std::function<void(vorq::PopupDialog&)> seen, int everyMs)
    {
        auto closer = std::make_shared<QTimer>();
        QObject::connect(closer.get(), &QTimer::timeout, [seen] {
            if (auto* prompt = qobject_cast<vorq::PopupDialog*>(QApplication::activeModalWidget())) {
                seen(*prompt);
                prompt->reject();
            }
        });
        closer->start(everyMs);
        return closer;
    }

    std::string chatId;
    agent::ChatPage page;
};
