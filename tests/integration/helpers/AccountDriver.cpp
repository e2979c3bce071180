// A second workbench process for the tests: the whole core of another account on the
// same data root and stand-in, driven by commands on its standard input, one a line:
//   start <application folder> <data root> <application name> <tray folder>
//   login <pin> <password>      join <title>      leave
//   reply <customer pin> <text>   (answers that customer's consultation)
// It prints what its observers are told, one line each (see agent::ReminderTray), and
// "started", "logged in <code>", "sent <message id>", "delivered <message id>", "bad
// command <line>" for anything else; it logs to <data root>/logs/account-<pid>.log. The
// end of standard input ends it.
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "agent/AgentReminders.h"
#include "common/LineProcess.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <log4cplus/loglevel.h>

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

// One process's account: its core, its tray and the chats it answers.
struct Account
{
    agent::EventLog events;
    std::unique_ptr<agent::Agent> agent;
    std::unique_ptr<agent::ReminderTray> tray;
    std::map<std::string, std::unique_ptr<agent::ChatPage>> pages;
    std::map<std::string, std::string> chats;
};

// Says "delivered <id>" once the page shows the server's acknowledgement.
void reportDelivery(const agent::ChatPage& page, const std::string& msgID, int triesLeft)
{
    const Json::Value latest = page.latest(msgID);
    if (latest.isObject() && latest["b_status"].asInt() == 1 && latest["mid"].asUInt64() != 0) {
        say("delivered " + msgID);
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(50, [&page, msgID, triesLeft] { reportDelivery(page, msgID, triesLeft - 1); });
}

void reply(Account& account, const std::string& customer, const std::string& text)
{
    auto chat = account.agent->core()->chatService();
    std::string& chatId = account.chats[customer];
    std::unique_ptr<agent::ChatPage>& page = account.pages[customer];
    if (chatId.empty()) {
        page = std::make_unique<agent::ChatPage>();
        chatId = chat->switchSession(std::string(), agent::consultationInfo(customer), false, page.get(), nullptr);
        chat->loadFirstPage(chatId, std::string(), 0, std::string());
    }
    Json::Value parts(Json::arrayValue);
    parts[0]["type"] = "text";
    parts[0]["content"] = text;
    const std::size_t before = page->messagesOf("append").size();
    chat->sendMessageByJson(chatId, std::string(), parts, std::string(), std::string(), [](int code) {
        say("send failed " + std::to_string(code));
    });
    agent::ChatPage* shown = page.get();
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [shown, before, poll](int triesLeft) {
        const std::vector<Json::Value> appended = shown->messagesOf("append");
        if (appended.size() > before) {
            const std::string id = appended[before]["id"].asString();
            say("sent " + id);
            reportDelivery(*shown, id, 400);
        } else if (triesLeft > 0) {
            QTimer::singleShot(50, [poll, triesLeft] { (*poll)(triesLeft - 1); });
        }
        if (appended.size() > before || triesLeft == 0)
            *poll = nullptr;
    };
    (*poll)(400);
}

void run(Account& account, const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "start") {
        std::string app, data, name, trayFolder;
        in >> app >> data >> name >> trayFolder;
        // The merged reminders are shared by the processes of one application name.
        QCoreApplication::setApplicationName(QString::fromStdString(name));
        const std::string logs = data + "/logs";
        QDir().mkpath(QString::fromStdString(logs));
        Logger::initLogger(logs, "account-" + std::to_string(QCoreApplication::applicationPid()) + ".log",
                           log4cplus::DEBUG_LOG_LEVEL);
        account.agent = std::make_unique<agent::Agent>(app, data);
        if (!account.agent->start()) {
            say("start failed");
            return;
        }
        account.agent->watch(account.events);
        account.tray = std::make_unique<agent::ReminderTray>(account.agent->core(), account.events);
        say(account.tray->listen(trayFolder, "account-" + std::to_string(QCoreApplication::applicationPid()))
                ? "started"
                : "tray failed");
    } else if (command == "login" && account.agent) {
        std::string pin, password;
        in >> pin >> password;
        account.agent->login(pin, password, [](int code) { say("logged in " + std::to_string(code)); });
    } else if (command == "join" && account.tray) {
        std::string title;
        in >> title;
        account.tray->join(title);
    } else if (command == "leave" && account.tray) {
        account.tray->leave();
    } else if (command == "reply" && account.agent) {
        std::string customer;
        in >> customer;
        std::string text;
        std::getline(in >> std::ws, text);
        reply(account, customer, text);
    } else {
        say("bad command " + line);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MainQueue::startQueue();
    Account account;
    account.events.setPrinter(say);
    auto input = testsupport::readCommands([&account](const std::string& line) { run(account, line); },
                                           [] { QCoreApplication::quit(); });
    const int status = app.exec();
    for (auto& chat : account.chats)
        account.agent->core()->chatService()->removeChatListener(chat.second);
    account.tray.reset();
    if (account.agent)
        account.agent->quit();
    return status;
}
