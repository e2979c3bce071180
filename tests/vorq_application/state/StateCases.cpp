// The workbench's application object over the core logged in on the stand-in, for the
// case of the application's state (a program of its own: the application object is the
// program's), under an X server, where another client takes the focus away. With a customer's chat open it says on its output, one line each, whether a
// customer message was read at once while a workbench window was active, while none was,
// and once one was active again; "failed: ..." when a step did not come.
#include "Application.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

const char kCustomer[] = "state-customer";

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Whether the client sent an acknowledgement of that type for the message.
bool acknowledged(devserver::DevServer& server, const char* type, const std::string& msgID)
{
    for (const Json::Value& packet : server.received()) {
        if (packet["type"].asString() != type)
            continue;
        for (const Json::Value& entry : packet["body"])
            if (entry["id"].asString() == msgID)
                return true;
    }
    return false;
}

// A text of the customer, pushed by the stand-in; false when it was not kept.
bool pushMessage(devserver::DevServer& server, const std::string& msgID)
{
    Json::Value script(Json::objectValue);
    script["push"] = true;
    script["messages"].append(agent::customerMessage(kCustomer, msgID, "text", "text " + msgID, 0));
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    Json::Value answer;
    return JSONUtils::parseJSON(server.answerAs("/chat/script", exchange).body, answer) && answer["kept"].asInt() == 1;
}

// The message reached the core (it acknowledged its receipt), then the read mark had
// time to follow; whether it did.
bool readOnArrival(devserver::DevServer& server, const std::string& msgID)
{
    if (!pushMessage(server, msgID)
        || !testsupport::pumpUntil([&] { return acknowledged(server, "msg_receive_ack", msgID); }, 15000)) {
        say("failed: " + msgID + " never arrived");
        return false;
    }
    testsupport::pumpUntil([&] { return acknowledged(server, "msg_read_ack", msgID); }, 1500);
    return acknowledged(server, "msg_read_ack", msgID);
}

int checkStates(vorq::Application& application)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        say("failed: " + workbench.error);
        return 1;
    }
    devserver::DevServer& server = workbench.server;
    QWidget window;
    window.resize(300, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        say("failed: the window never showed");
        return 1;
    }
    window.activateWindow();
    if (!testsupport::pumpUntil([&] { return application.applicationState() == Qt::ApplicationActive; }, 5000)) {
        say("failed: never active");
        return 1;
    }

    // The customer writes first; the agent opens the chat.
    if (!pushMessage(server, "state-0")
        || !testsupport::pumpUntil([&] { return acknowledged(server, "msg_receive_ack", "state-0"); }, 15000)) {
        say("failed: the first message never arrived");
        return 1;
    }
    std::shared_ptr<ChatService> chat = VORQCore::shareInstance()->chatService();
    agent::ChatPage page;
    const std::string chatId =
        chat->switchSession(std::string(), agent::consultationInfo(kCustomer), false, &page, nullptr);
    if (chatId.empty()) {
        say("failed: the chat did not open");
        return 1;
    }
    chat->loadFirstPage(chatId, std::string(), 0, std::string());
    if (!testsupport::pumpUntil([&] { return page.count("first") > 0; }, 15000)) {
        say("failed: no first page");
        return 1;
    }
    testsupport::pumpFor(300);

    say(std::string("active, read at once: ") + (readOnArrival(server, "state-1") ? "yes" : "no"));

    // The agent goes to another program.
    if (!x11clients::focusWindow(0)) {
        say("failed: the focus could not be taken");
        return 1;
    }
    if (!testsupport::pumpUntil([&] { return application.applicationState() == Qt::ApplicationInactive; }, 5000)) {
        say("failed: never inactive");
        return 1;
    }
    testsupport::pumpFor(200);
    say(std::string("inactive, read at once: ") + (readOnArrival(server, "state-2") ? "yes" : "no"));

    // And comes back to the workbench's window.
    if (!x11clients::focusWindow(window.winId())) {
        say("failed: the focus could not be given back");
        return 1;
    }
    if (!testsupport::pumpUntil([&] { return application.applicationState() == Qt::ApplicationActive; }, 5000)) {
        say("failed: never active again");
        return 1;
    }
    const bool read = testsupport::pumpUntil([&] { return acknowledged(server, "msg_read_ack", "state-2"); }, 10000);
    say(std::string("active again, read: ") + (read ? "yes" : "no"));

    chat->removeChatListener(chatId);
    testsupport::pumpFor(100);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vorq::Application application(argc, argv);
    const int code = checkStates(application);
    testsupport::stopUiWorkbench();
    return code;
}
