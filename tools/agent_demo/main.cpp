// A headless agent against a running stand-in, printing what the core reports:
//   vorq_agent_demo --ports-file <path> [--data <folder>] [--pin <account>]
//   vorq_agent_demo --ports-file <path> --prepare <application folder> [--short-timings]
//                   [--log-level <level>]
// The ports file is the one vorq_devserver writes (--ports-file). The password comes
// from VORQ_AGENT_PASSWORD; the stand-in takes any. --prepare only writes the override
// file into the application folder and gives the stand-in its day (at a later start over
// the folder, its first start's), for the workbench program to run against it: with the
// program's own timings and log level, unless --short-timings (the tests' quick
// heartbeat and relogins) or --log-level ask otherwise.
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"

#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_network/HttpClient.h"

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
#include <utility>

namespace {

// The limit of one wait in when, counted anew for each wait; prepare uses it once for all the
// day's steps together.
const int kStepTimeoutMs = 20000;

void say(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    // Flushed line by line, so that a reader of a pipe or file sees progress while the program
    // still runs.
    std::fflush(stdout);
}

// Runs next once the condition holds (polled on the event loop); stops the program
// with the reason when it does not within the step time.
void when(std::function<bool()> holds, const std::string& waitingFor, std::function<void()> next)
{
    // Shared by the polls of this one wait, so the limit counts from the call of when and not from
    // the last poll.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The function holds a pointer to itself so that the timer can run it again. That is a cycle,
    // which setting it to null at both ends of the wait breaks.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [holds, waitingFor, next, clock, poll] {
        // Checked at once on the first call: when the condition already holds, next runs before
        // when returns.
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
        // Polling through a timer instead of a loop lets the event loop deliver the answers that
        // make the condition true.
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
        // Type 4 is a consultation, the only type whose flags place it in the current list or the
        // history. With consultFlag 0 and consultingStatus 2 the line ends "type 4  in the
        // history, closed by the server".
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

// The team's quick reply with a picture, once the picture is in the cache: (text, file).
void pictureReply(agent::Agent& agent, std::shared_ptr<std::pair<std::string, std::string>> found)
{
    // Returns without a result: found is filled when the answer comes, and stays as it was when no
    // phrase has a local file. Being shared, it is still there for an answer that arrives after
    // the caller has returned.
    agent.core()->waiterService()->queryQR(2, [found](const QVector<QTeamInfo*>& groups,
                                                      const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool) {
        for (const auto& list : phrases) {
            for (const QQuickReplyPhrase* phrase : list) {
                // localName is empty while the picture is not in the cache. The loops run on after
                // a match, so the last phrase with a file is the one kept.
                if (!phrase->localName.isEmpty())
                    *found = {phrase->content.toStdString(), phrase->localName.toStdString()};
            }
            // The phrases and, below, the groups are handed over to this callback, which copies
            // the two strings it needs before freeing them.
            qDeleteAll(list);
        }
        qDeleteAll(groups);
    });
}

// The page's newest object of the message, once the server acknowledged it.
bool acknowledged(const agent::ChatPage& page, const std::string& msgID)
{
    const Json::Value latest = page.latest(msgID);
    // isObject comes first, for a message the page does not know yet. Status 1 alone is not
    // enough: the server's message id must be there too.
    return latest.isObject() && latest["b_status"].asInt() == 1 && latest["mid"].asUInt64() != 0;
}

// An empty string means the option was not given; prepare set selects the mode that only prepares
// a folder.
struct Options
{
    std::string portsFile;
    std::string folder;
    std::string pin = "Agent01";
    std::string prepare;
    bool shortTimings = false;
    std::string logLevel;
};

bool parse(const QStringList& args, Options& options)
{
    for (int i = 1; i < args.size(); ++i) {
        // An option that needs a value but stands last matches no branch and ends in the usage
        // text.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--ports-file") && hasValue)
            options.portsFile = args[++i].toStdString();
        else if (args[i] == QLatin1String("--data") && hasValue)
            options.folder = args[++i].toStdString();
        else if (args[i] == QLatin1String("--pin") && hasValue)
            options.pin = args[++i].toStdString();
        else if (args[i] == QLatin1String("--prepare") && hasValue)
            options.prepare = args[++i].toStdString();
        else if (args[i] == QLatin1String("--short-timings"))
            options.shortTimings = true;
        else if (args[i] == QLatin1String("--log-level") && hasValue)
            options.logLevel = args[++i].toStdString();
        else
            return false;
    }
    const bool preparing = !options.prepare.empty();
    // The ports file is needed in both modes. --data and --prepare exclude each other, and
    // --short-timings and --log-level are accepted only with --prepare, since the demo run sets
    // its own.
    return !options.portsFile.empty() && !(preparing && options.folder.size()) &&
           (preparing || (!options.shortTimings && options.logLevel.empty()));
}

// Posts the day's steps one after the other, each once the one before was taken; done
// gets whether all were.
void giveDay(const std::string& http, std::shared_ptr<const Json::Value> day, Json::ArrayIndex next,
             std::function<void(bool)> done)
{
    // The end of the chain: with three steps, the calls get next 0, 1 and 2, and the call with 3
    // reports success.
    if (next >= day->size()) {
        done(true);
        return;
    }
    const Json::Value& step = (*day)[next];
    // The callback keeps its own share of the day, because the call that made the post has
    // returned by the time the answer is handled.
    agent::postToStandIn(http, step["path"].asString(), step["body"], [http, day, next, done](bool ok, Json::Value) {
        if (!ok) {
            say("! the stand-in did not take " + (*day)[next]["path"].asString());
            done(false);
            return;
        }
        // Called from the answer, so a step is posted only after the one before it was accepted; a
        // refusal ends the chain with false.
        giveDay(http, day, next + 1, done);
    });
}

// The override file in the application folder and the stand-in's day, for the workbench
// program; the exit code.
int prepare(QCoreApplication& app, const Options& options, const agent::StandInPorts& ports)
{
    // Started ahead of the posts, whose answers are handed over on the main thread.
    MainQueue::startQueue();
    const std::string& appFolder = options.prepare;
    // programs() holds zeros, which keep the core's own values; CoreTimings() has the quick ones,
    // such as a first heartbeat after 100 ms and relogins after 50, 100 and 200 ms.
    const agent::CoreTimings timings = options.shortTimings ? agent::CoreTimings() : agent::CoreTimings::programs();
    // The last argument asks for the day pages, which the windowed program can reach without a
    // proxy; the demo run in main leaves it off.
    if (!agent::writeTesterFile(appFolder, ports, options.logLevel, timings, agent::ChatSettings(), true)) {
        std::fprintf(stderr, "vorq_agent_demo: cannot write the override file under %s\n", appFolder.c_str());
        return 1;
    }
    // The file just written is read back: this shows that it can be read, and fills the
    // configuration that the day is built from.
    CoreConfig config;
    std::string version = "1.0.0";
    if (!TesterConfig::apply(appFolder, config, version)) {
        std::fprintf(stderr, "vorq_agent_demo: the override file under %s was not read\n", appFolder.c_str());
        return 1;
    }
    say("> override file: " + TesterConfig::filePath(appFolder));
    // curl wants its global setup before its first use, and this mode starts no core before it
    // posts.
    HttpClient::curlGlobalInit();
    const u64 dayTime = agent::folderDayTime(appFolder, TimeCorrector::currentTimestamp());
    // For whichever agent logs in: the stand-in makes it again for another at its login.
    auto day = std::make_shared<const Json::Value>(agent::anyAgentsDay(dayTime, config));
    giveDay(ports.httpBase(), day, 0, [](bool ok) {
        if (ok)
            say("> the stand-in has its day, for whichever agent logs in: cust1, cust2 and cust3 waiting, each having "
                "written (a text, a picture, a product or an order card), their cards with tags and orders in the side column, the "
                "team's quick replies (one with a picture) and the agent's own, colleagues and a partner's skill groups to transfer to, "
                "a chat, a group chat and the customer group, the call service, the red packet, the exam, notices, the "
                "assistant 6.0 switched on with the web layout's page, and the data, to-do, applications and feedback "
                "pages");
        QCoreApplication::exit(ok ? 0 : 1);
    });
    // One limit for the whole chain. When the day is taken earlier, the loop has ended and this
    // timer has no more effect.
    QTimer::singleShot(kStepTimeoutMs, [] {
        say("! gave up waiting for the stand-in to take its day");
        QCoreApplication::exit(1);
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Made first, since the argument list, the timers and the event loop all rely on it.
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(app.arguments(), options)) {
        std::fprintf(stderr, "usage: vorq_agent_demo --ports-file <path> [--data <folder>] [--pin <account>]\n"
                             "       vorq_agent_demo --ports-file <path> --prepare <application folder> "
                             "[--short-timings] [--log-level <level>]\n");
        // 2 stands for a wrong command line, 1 for a run that failed.
        return 2;
    }
    agent::StandInPorts ports;
    std::string error;
    if (!agent::readPortsFile(options.portsFile, ports, error)) {
        std::fprintf(stderr, "vorq_agent_demo: %s\n", error.c_str());
        return 1;
    }
    if (!options.prepare.empty())
        return prepare(app, options, ports);
    // The same folder at every run without --data, and nothing here empties it, so files of an
    // earlier run may still be in it.
    if (options.folder.empty())
        options.folder = QDir::temp().filePath(QStringLiteral("vorq_agent_demo")).toStdString();
    // The application folder holds the override file; the data root the user's files.
    const std::string appFolder = options.folder + "/app";
    const std::string dataRoot = options.folder + "/data";
    const std::string logs = dataRoot + "/logs";
    // Makes the data root along with the log folder, before the logger opens its file there.
    if (!QDir().mkpath(QString::fromStdString(logs))) {
        std::fprintf(stderr, "vorq_agent_demo: cannot make %s\n", logs.c_str());
        return 1;
    }
    MainQueue::startQueue();
    // Holds until agent.start, which applies the level of the override file, "info" here.
    Logger::initLogger(logs, "log.log", log4cplus::WARN_LOG_LEVEL);
    if (!agent::writeTesterFile(appFolder, ports, "info", agent::CoreTimings())) {
        std::fprintf(stderr, "vorq_agent_demo: cannot write the override file under %s\n", appFolder.c_str());
        return 1;
    }
    say("> stand-in: messaging port " + std::to_string(ports.im) + ", " + ports.httpBase());
    say("> override file: " + TesterConfig::filePath(appFolder));
    say("> data root: " + dataRoot + " (log: " + logs + "/log.log)");

    // Declared before the agent so that it is destroyed after it: the observers report to it for
    // as long as the core runs.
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
    // Watched before the login, so that the first changes of both sessions are reported too; the
    // pushes further down change exactly these two and close cust2's.
    agent.watchSession(4, cust1, events);
    agent.watchSession(2, "g1", events);

    const char* secret = std::getenv("VORQ_AGENT_PASSWORD");
    // An unset variable gives a null pointer and is tested before the text is looked at; unset and
    // empty both take the fallback.
    const std::string password = secret && *secret ? secret : "stand-in";
    const std::string http = ports.httpBase();
    // Starts at a value other than 1, the code of a successful login, so the wait below cannot
    // pass before the answer.
    auto loginCode = std::make_shared<int>(-10000);
    auto scripted = std::make_shared<bool>(false);

    // After the sessions: cust1's chat, the customer's message, a quick reply with its
    // picture and their acknowledgements, the notices and the unread count.
    agent::ChatPage page;
    // Empty until openChat sets it; declared out here because the steps below refer to it by
    // reference.
    std::string chatId;
    // -1 until the first count is told; the wait for the notices needs a count above 0.
    auto unread = std::make_shared<int>(-1);
    auto reply = std::make_shared<std::pair<std::string, std::string>>();
    auto sent = std::make_shared<std::vector<std::string>>();
    // The steps are defined in reverse, as each calls the one above it: openChat, answer,
    // showNotices, logOut. They capture main's locals by reference, which holds because the event
    // loop runs inside main.
    const auto logOut = [&] {
        // The page is detached from the chat before the logout starts.
        agent.core()->chatService()->removeChatListener(chatId);
        say("> logging out");
        // The program ends with 0 only from this answer; when it does not come, the loop keeps
        // running.
        agent.core()->loginService()->quitLogin([](int) {
            say("> done");
            QCoreApplication::exit(0);
        });
    };
    const auto showNotices = [&] {
        auto noticeService = agent.core()->noticeService();
        noticeService->addUnreadObserver([unread](int count) { *unread = count; });
        // The notices of the day came with the login; they are stored in one batch.
        when([unread] { return *unread > 0; }, "the notices", [&, noticeService] {
            auto listed = std::make_shared<bool>(false);
            // The listener is added first because the first page is delivered to it, not returned
            // by loadFirstPage.
            const std::string listener = noticeService->addListener(
                [listed](const Json::Value& notices, const std::string&) {
                    for (const Json::Value& notice : notices)
                        say("> notice " + notice["id"].asString() + ": " + notice["title"].asString());
                    *listed = true;
                },
                nullptr, nullptr, nullptr);
            noticeService->loadFirstPage(listener);
            // noticeService and listener are copied into the continuation: they are locals of this
            // step and are gone when a later poll runs it.
            when([listed] { return *listed; }, "the first page of notices", [&, noticeService, listener] {
                say("> unread notices: " + std::to_string(*unread));
                noticeService->removeListener(listener);
                noticeService->removeUnreadObserver();
                logOut();
            });
        });
    };
    const auto answer = [&] {
        pictureReply(agent, reply);
        when(
            [&agent, reply] {
                // The condition itself asks again: while no file is known, each poll sends another
                // query, and the file shows up in a later poll once the picture is cached.
                if (reply->second.empty())
                    pictureReply(agent, reply);
                return !reply->second.empty();
            },
            "the quick reply's picture", [&] {
                say("> answering with the quick reply \"" + reply->first + "\" and its picture");
                Json::Value parts(Json::arrayValue);
                parts[0]["type"] = "text";
                parts[0]["content"] = reply->first;
                parts[1]["type"] = "image";
                parts[1]["path"] = reply->second;
                // Counted before the send, to tell its messages from those already there. With 3
                // appended before, the loop below starts at index 3 and finds the text at 3 and
                // the picture at 4.
                const std::size_t before = page.messagesOf("append").size();
                agent.core()->chatService()->sendMessageByJson(chatId, std::string(), parts, std::string(),
                                                               std::string(), [](int code) {
                                                                   // A failed send is only printed; the wait below then
                                                                   // runs into its limit and ends the program with 1.
                                                                   say("! the send failed, " + std::to_string(code));
                                                               });
                when(
                    [&page, sent, before] {
                        // Collected anew at each poll, or the same ids would be added again every
                        // 50 ms.
                        sent->clear();
                        const std::vector<Json::Value> appended = page.messagesOf("append");
                        for (std::size_t i = before; i < appended.size(); ++i)
                            sent->push_back(appended[i]["id"].asString());
                        // The size is tested first, as it guards the two indexes; the text and the
                        // picture must both be acknowledged.
                        return sent->size() >= 2 && acknowledged(page, (*sent)[0]) && acknowledged(page, (*sent)[1]);
                    },
                    "the acknowledgements", [&] {
                        for (const std::string& id : *sent) {
                            const Json::Value message = page.latest(id);
                            say("> acknowledged: " + message["body"]["type"].asString() + " " + id + " mid " +
                                std::to_string(message["mid"].asUInt64()));
                        }
                        showNotices();
                    });
            });
    };
    const auto openChat = [&] {
        say("> opening cust1's chat; cust1 writes");
        // Gives the id that the page load, the send and the removal of the listener need, and
        // registers the page for what the chat reports.
        chatId = agent.core()->chatService()->switchSession(std::string(), agent::consultationInfo("cust1"), false,
                                                            &page, nullptr);
        agent.core()->chatService()->loadFirstPage(chatId, std::string(), 0, std::string());
        Json::Value script(Json::objectValue);
        script["push"] = true;
        // The id given here, cust1-parcel, is the one the wait below looks for in the page.
        script["messages"].append(agent::customerMessage("cust1", "cust1-parcel", "text", "我的包裹到哪里了？", 0));
        agent::postToStandIn(http, "/chat/script", script, [](bool ok, Json::Value) {
            if (!ok)
                say("! the stand-in did not take the customer's message");
        });
        when([&page] { return page.latest("cust1-parcel").isObject(); }, "the customer's message", [&] {
            say("> cust1: " + page.latest("cust1-parcel")["body"]["content"].asString());
            answer();
        });
    };

    say("> the stand-in gets its day: a chat, a pinned customer group, three consultations, quick replies, "
        "notices ...");
    auto steps = std::make_shared<int>(0);
    const Json::Value day = agent::dayScript(TimeCorrector::currentTimestamp(), agent.config());
    for (const Json::Value& step : day) {
        // The steps are posted without waiting for each other, so their answers are counted. A
        // refused step is not counted: with one of three refused the count ends at 2, scripted
        // stays false and the wait gives up.
        agent::postToStandIn(http, step["path"].asString(), step["body"], [scripted, steps, day](bool ok, Json::Value) {
            if (!ok)
                say("! the stand-in did not take the script");
            *scripted = ok && ++*steps == int(day.size());
        });
    }
    // The login waits for the script because the consultations it syncs are the ones the script
    // puts on the desk.
    when([scripted] { return *scripted; }, "the stand-in's script", [&] {
        say("> logging in as " + options.pin);
        agent.login(options.pin, password, [loginCode](int code) {
            *loginCode = code;
            say("> the login answered " + std::to_string(code));
        });
        // The login's answer alone is not enough: the lists are told separately, and the store is
        // worth printing once all three consultations are there.
        when([&agent, loginCode] { return *loginCode == 1 && agent.list(3).size() >= 3; },
             "the login and the synced consultations", [&] {
                 // Printed here and again after the pushes, so that the two listings can be
                 // compared.
                 printStore(agent.sessionDbPath());
                 say("> the stand-in pushes: tags for cust1, a shield on g1, the end of cust2's consultation");
                 Json::Value tags = agent::customerOf("cust1");
                 tags["type"] = "session_tags";
                 tags["subType"] = "session_tags_change";
                 // Indexing the empty value with 0 makes items an array of one tag, and the next
                 // line fills in that same tag.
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
                 // Only the close is waited for by its reported line; the tags and the shield have
                 // no wait of their own and show in the second listing.
                 when([&events, cust2] { return events.count("closed " + cust2) > 0; }, "the closed consultation",
                      [&] {
                          // The lists follow within their refresh delay.
                          QTimer::singleShot(800, [&] {
                              printStore(agent.sessionDbPath());
                              openChat();
                          });
                      });
             });
    });
    // Gives the code passed to exit: 0 after the logout, 1 when a wait gave up.
    const int code = app.exec();
    // Called here and not left to the destructor: the page is declared after the agent and would
    // be destroyed before it, while a run that gave up may still have it registered with the chat.
    agent.quit();
    return code;
}
