// A headless agent against a running stand-in, printing what the core reports:
//   vorq_agent_demo --ports-file <path> [--data <folder>] [--pin <account>]
// The ports file is the one vorq_devserver writes (--ports-file). The password comes
// from VORQ_AGENT_PASSWORD; the stand-in takes any.
#include "agent/AgentKit.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"

#include <log4cplus/loglevel.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

const int kStepTimeoutMs = 20000;

void say(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Runs next once the condition holds (polled on the event loop); stops the program
// with the reason when it does not within the step time.
void when(std::function<bool()> holds, const std::string& waitingFor, std::function<void()> next)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [holds, waitingFor, next, clock, poll] {
        if (holds()) {
            next();
            *poll = nullptr;
            return;
        }
        if (clock->elapsed() > kStepTimeoutMs) {
            say("! gave up waiting for " + waitingFor);
            QCoreApplication::exit(1);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(50, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    (*poll)();
}

void printStore(const std::string& path)
{
    std::vector<agent::StoredSession> rows;
    std::string error;
    if (!agent::readStoredSessions(path, rows, error)) {
        say("! Session.db unreadable: " + error);
        return;
    }
    say("> Session.db (" + path + ") holds " + std::to_string(rows.size()) + " sessions:");
    for (const auto& row : rows) {
        std::string line = "    " + row.sessionID + "  type " + std::to_string(row.sessionType);
        if (row.sessionType == 4) {
            line += row.consultFlag == 1 ? "  in the current list" : "  in the history";
            if (row.consultingStatus == 2)
                line += ", closed by the server";
        }
        if (row.isShield)
            line += "  shielded";
        if (row.topTimestamp)
            line += "  pinned";
        if (!row.tagInfo.empty())
            line += "  tags " + row.tagInfo;
        say(line);
    }
}

struct Options
{
    std::string portsFile;
    std::string folder;
    std::string pin = "Agent01";
};

bool parse(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--ports-file") && hasValue)
            options.portsFile = args[++i].toStdString();
        else if (args[i] == QLatin1String("--data") && hasValue)
            options.folder = args[++i].toStdString();
        else if (args[i] == QLatin1String("--pin") && hasValue)
            options.pin = args[++i].toStdString();
        else
            return false;
    }
    return !options.portsFile.empty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: vorq_agent_demo --ports-file <path> [--data <folder>] [--pin <account>]\n");
        return 2;
    }
    agent::StandInPorts ports;
    std::string error;
    if (!agent::readPortsFile(options.portsFile, ports, error)) {
        std::fprintf(stderr, "vorq_agent_demo: %s\n", error.c_str());
        return 1;
    }
    if (options.folder.empty())
        options.folder = QDir::temp().filePath(QStringLiteral("vorq_agent_demo")).toStdString();
    // The application folder holds the override file; the data root the user's files.
    const std::string appFolder = options.folder + "/app";
    const std::string dataRoot = options.folder + "/data";
    const std::string logs = dataRoot + "/logs";
    if (!QDir().mkpath(QString::fromStdString(logs))) {
        std::fprintf(stderr, "vorq_agent_demo: cannot make %s\n", logs.c_str());
        return 1;
    }
    MainQueue::startQueue();
    Logger::initLogger(logs, "log.log", log4cplus::WARN_LOG_LEVEL);
    if (!agent::writeTesterFile(appFolder, ports, "info", agent::LoginTimings())) {
        std::fprintf(stderr, "vorq_agent_demo: cannot write the override file under %s\n", appFolder.c_str());
        return 1;
    }
    say("> stand-in: messaging port " + std::to_string(ports.im) + ", " + ports.httpBase());
    say("> override file: " + TesterConfig::filePath(appFolder));
    say("> data root: " + dataRoot + " (log: " + logs + "/log.log)");

    agent::EventLog events;
    events.setPrinter([](const std::string& line) { say("  [core] " + line); });
    agent::Agent agent(appFolder, dataRoot);
    if (!agent.start()) {
        std::fprintf(stderr, "vorq_agent_demo: the override file was not read\n");
        return 1;
    }
    agent.watch(events);
    const std::string cust1 = agent::consultationID("cust1");
    const std::string cust2 = agent::consultationID("cust2");
    agent.watchSession(4, cust1, events);
    agent.watchSession(2, "g1", events);

    const char* secret = std::getenv("VORQ_AGENT_PASSWORD");
    const std::string password = secret && *secret ? secret : "stand-in";
    const std::string http = ports.httpBase();
    auto loginCode = std::make_shared<int>(-10000);
    auto scripted = std::make_shared<bool>(false);

    say("> the stand-in gets its desk: a chat, a pinned customer group, three consultations");
    agent::postToStandIn(http, "/session/script", agent::deskScript(TimeCorrector::currentTimestamp()), [scripted](bool ok, Json::Value) {
        if (!ok)
            say("! the stand-in did not take the script");
        *scripted = ok;
    });
    when([scripted] { return *scripted; }, "the stand-in's script", [&] {
        say("> logging in as " + options.pin);
        agent.login(options.pin, password, [loginCode](int code) {
            *loginCode = code;
            say("> the login answered " + std::to_string(code));
        });
        when([&agent, loginCode] { return *loginCode == 1 && agent.list(3).size() >= 3; },
             "the login and the synced consultations", [&] {
                 printStore(agent.sessionDbPath());
                 say("> the stand-in pushes: tags for cust1, a shield on g1, the end of cust2's consultation");
                 Json::Value tags = agent::customerOf("cust1");
                 tags["type"] = "session_tags";
                 tags["subType"] = "session_tags_change";
                 tags["items"][0]["type"] = 1;
                 tags["items"][0]["name"] = "late delivery";
                 Json::Value shield(Json::objectValue);
                 shield["sessionId"] = "g1";
                 shield["sessionType"] = 2;
                 shield["sessionMap"]["shield"] = 1;
                 const std::pair<const char*, Json::Value> pushes[] = {
                     {"event_message", tags}, {"set_session_status", shield}, {"chat_session_close", agent::customerOf("cust2")}};
                 for (const auto& push : pushes) {
                     Json::Value request(Json::objectValue);
                     request["type"] = push.first;
                     request["body"] = push.second;
                     agent::postToStandIn(http, "/session/push", request, [](bool ok, Json::Value) {
                         if (!ok)
                             say("! the stand-in did not push");
                     });
                 }
                 when([&events, cust2] { return events.count("closed " + cust2) > 0; }, "the closed consultation",
                      [&] {
                          // The lists follow within their refresh delay.
                          QTimer::singleShot(800, [&] {
                              printStore(agent.sessionDbPath());
                              say("> logging out");
                              agent.core()->loginService()->quitLogin([](int) {
                                  say("> done");
                                  QCoreApplication::exit(0);
                              });
                          });
                      });
             });
    });
    const int code = app.exec();
    agent.quit();
    return code;
}
