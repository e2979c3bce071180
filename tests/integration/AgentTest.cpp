#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"

#include <log4cplus/loglevel.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <vector>

namespace e2e {

namespace {

// The identity of a log file, kept by the renames of the roll-over, and its size.
struct stat statOf(const std::string& path)
{
    // Zeroed first, so a path that cannot be read gives inode 0 and size 0 instead of leftover
    // memory.
    struct stat info = {};
    ::stat(path.c_str(), &info);
    return info;
}

} // namespace

std::string logFile()
{
    // Both statics are set up once, on the first call, and the folder must come first because the
    // logger opens its file inside it. A failed start of the logger is remembered and answered
    // with an empty path, which SetUp refuses.
    static coretest::TempFolder folder;
    static const bool ready = Logger::initLogger(folder.path(), "log.log", log4cplus::DEBUG_LOG_LEVEL);
    return ready ? folder.path("log.log") : std::string();
}

LogMark::LogMark()
{
    const struct stat log = statOf(logFile());
    m_inode = log.st_ino;
    m_offset = std::size_t(log.st_size);
}

std::string LogMark::since() const
{
    // At its size limit the logger renames log.log to log.log.1 (and each log.log.n one
    // up) and starts a new one: a whole run of this program rolls over every minute or
    // so. The marked file is the one of the mark's inode, read from the mark on, then
    // every newer one.
    std::vector<std::string> newestFirst{logFile()};
    // The list's size doubles as the next suffix: with log.log alone in it the size is 1, so
    // log.log.1 is tried next. The search ends at the first missing number.
    while (QFile::exists(QString::fromStdString(logFile() + "." + std::to_string(newestFirst.size()))))
        newestFirst.push_back(logFile() + "." + std::to_string(newestFirst.size()));
    std::string text;
    bool marked = false;
    // Walks from oldest to newest so the text comes out in written order. With a mark at 900 and
    // one roll-over since, log.log.1 gives its bytes from 900 on and log.log is added whole. Files
    // older than the marked one are skipped, and if no file has the mark's inode the text is
    // empty.
    for (auto file = newestFirst.rbegin(); file != newestFirst.rend(); ++file) {
        if (marked) {
            text += testsupport::readFile(*file);
        } else if (statOf(*file).st_ino == m_inode) {
            const std::string content = testsupport::readFile(*file);
            // substr throws when the offset lies past the end, so a file no longer than the mark
            // gives empty text.
            text = content.size() > m_offset ? content.substr(m_offset) : std::string();
            marked = true;
        }
    }
    return text;
}

bool LogMark::waitFor(const std::string& needle, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return since().find(needle) != std::string::npos; }, timeoutMs);
}

void AgentTest::SetUp()
{
    ASSERT_FALSE(logFile().empty());
    app = root.path("app");
    data = root.path("data");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(app)) && QDir().mkpath(QString::fromStdString(data)));
    if (startsInSetUp())
        startDesk();
}

void AgentTest::startDesk()
{
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());

    // The desk is scripted before the agent exists, so its first sync already finds the sessions,
    // and the versions that loginAndSync waits for are set.
    const Json::Value desk = agent::deskScript(TimeCorrector::currentTimestamp());
    ASSERT_EQ(0, script(desk)["code"].asInt());

    agent::StandInPorts ports;
    ports.im = server->imPort();
    ports.http = server->httpPort();
    // Written after the server has started, since it carries the server's ports, and before the
    // agent starts, since the agent takes its settings from it.
    ASSERT_TRUE(agent::writeTesterFile(app, ports, "debug", timings, chatSettings));
    startAgent();
}

void AgentTest::TearDown()
{
    // The agent is null when a test never started it or SetUp stopped early. The pumping lets work
    // queued by the quit run while the agent still exists, and the server goes last so the agent
    // never outlives it.
    if (agent)
        agent->quit();
    testsupport::pumpFor(100);
    agent.reset();
    server.reset();
}

void AgentTest::startAgent()
{
    agent = std::make_unique<agent::Agent>(app, data);
    ASSERT_TRUE(agent->start());
    agent->watch(events);
}

// The server and the recorded events carry over, so counts from before the restart still stand
// afterwards.
void AgentTest::restartAgent()
{
    agent->quit();
    testsupport::pumpFor(200);
    agent.reset();
    startAgent();
}

bool AgentTest::loginAndSync(const std::string& pin)
{
    // Both counts are taken before the login, so that a second login is not satisfied by the first
    // one's traffic: with one sync already received, it waits for a second.
    const std::size_t syncs = received("sync");
    const int lists = agent->listsTold(3);
    // -10000 marks that no answer has come yet, and 1 is the code of a successful login. Resetting
    // it keeps an earlier login's code from ending the wait.
    loginCode = -10000;
    if (loginWithNewDevice)
        agent->eidLogin(pin, "secret-1", [this](int code) { loginCode = code; },
                        [this](const std::string& eid) { deviceEid = eid; });
    else
        agent->login(pin, "secret-1", [this](int code) { loginCode = code; });
    if (!testsupport::pumpUntil([this] { return loginCode != -10000; }, 15000) || loginCode != 1) {
        ADD_FAILURE() << "login answered " << loginCode;
        return false;
    }
    // Must be set before the wait below, because sessionDb() builds its path from it.
    m_userFolder = agent->userFolder();
    // The consultations come from the consultation log, the rest of the desk from the
    // session sync and the statuses from their own sync, each stored on its own: the list
    // is told after the log's answer, and each sync's version is stored with its rows.
    const auto storedUpTo = [this](const char* key, i64 version) {
        // Version 0 means the last script named none, so there is nothing to wait for.
        return version == 0 || agent::storedValue(sessionDb(), key) >= version;
    };
    const bool synced = testsupport::pumpUntil(
        [&] {
            return received("sync") > syncs && agent->listsTold(3) > lists && agent->list(3).size() >= 3
                && storedUpTo("SyncSessionListVersion", m_listVersion)
                && storedUpTo("SessionStatusVersion", m_statusVersion);
        },
        15000);
    if (!synced)
        ADD_FAILURE() << "no consultation list after the sync; last list " << events.last("list 3");
    // The statuses reach the session rows in the task that stored their version: a
    // request through the session module runs after it.
    return synced && coreAnswers();
}

bool AgentTest::waitEvent(const std::string& prefix, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return events.count(prefix) >= n; }, timeoutMs);
}

bool acknowledged(const devserver::DevServer& server, const std::string& id)
{
    for (const Json::Value& packet : server.received()) {
        if (packet["type"] != "msg_receive_ack")
            continue;
        for (const Json::Value& item : packet["body"]) {
            // Items that are not objects are skipped before the lookup, as jsoncpp does not allow
            // a key lookup on a plain value.
            if (item.isObject() && item["id"].asString() == id)
                return true;
        }
    }
    return false;
}

std::vector<Json::Value> AgentTest::receivedPackets(const std::string& type) const
{
    std::vector<Json::Value> found;
    for (const Json::Value& packet : server->received()) {
        if (packet["type"].asString() == type)
            found.push_back(packet);
    }
    return found;
}

std::size_t AgentTest::received(const std::string& type) const
{
    return receivedPackets(type).size();
}

bool AgentTest::waitReceived(const std::string& type, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return received(type) >= n; }, timeoutMs);
}

Json::Value AgentTest::script(const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.path = "/session/script";
    exchange.body = JSONUtils::stringFromJSON(body);
    Json::Value answer;
    JSONUtils::parseJSON(server->answerAs("/session/script", exchange).body, answer);
    // A version absent from the answer reads as 0, which switches off the matching wait in
    // loginAndSync.
    m_listVersion = static_cast<i64>(answer["listVersion"].asUInt64());
    m_statusVersion = static_cast<i64>(answer["statusVersion"].asUInt64());
    return answer;
}

void AgentTest::push(const std::string& type, const Json::Value& body)
{
    Json::Value request(Json::objectValue);
    request["type"] = type;
    request["body"] = body;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.path = "/session/push";
    exchange.body = JSONUtils::stringFromJSON(request);
    EXPECT_EQ(200, server->answerAs("/session/push", exchange).status) << type;
}

std::map<std::string, agent::StoredSession> AgentTest::stored() const
{
    std::vector<agent::StoredSession> rows;
    std::string error;
    // A failed read is recorded without stopping, so callers polling in a loop still get a map,
    // made of whatever rows were read.
    EXPECT_TRUE(agent::readStoredSessions(sessionDb(), rows, error)) << error;
    std::map<std::string, agent::StoredSession> byId;
    for (auto& row : rows)
        byId[row.sessionID] = row;
    return byId;
}

void AgentTest::graySwitchOn(const std::string& name)
{
    // The name is captured by value because the handler runs on later requests, after this call
    // has returned.
    server->handleFunction("getTalloWorkbenchGrayConfig", [name](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["data"][name] = true;
        return devserver::HttpAnswer::json(answer);
    });
}

bool AgentTest::coreAnswers()
{
    // The flag is shared with the callback, so an answer arriving after the 10 seconds still
    // writes to live memory. What the answer holds is ignored: its coming is the proof.
    auto answered = std::make_shared<bool>(false);
    agent->core()->sessionService()->loadConsultationSetting([answered](u64, i64) { *answered = true; });
    return testsupport::pumpUntil([answered] { return *answered; }, 10000);
}

} // namespace e2e
