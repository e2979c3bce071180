// The core end to end against the stand-in: consultation pushes taken from the socket
// into Session.db and to the observers with 10 and 1,000 open consultations, the time
// from "connect" to the session lists with 10,000 stored sessions, customer messages
// into chat.db and the open chat pages beside the raw SQLite insert rate of the same
// rows, the memory of the workbench with 100,000 stored messages, and the start-up and
// memory of the workbench over every module's store as a day left it.
#include "../common/Medians.h"
#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const int kPushesPerRound = 2000;

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return done();
        // Sleeps until an event comes, or 2 ms at most: the main thread does not spin
        // beside the threads being measured.
        QTimer::singleShot(2, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::string customerPin(int i)
{
    return "cust" + std::to_string(i);
}

Json::Value consultationLog(int i, u64 now)
{
    Json::Value log = agent::customerOf(customerPin(i));
    log["time"] = static_cast<Json::UInt64>(now - u64(i) - 1);
    log["notResponseFirstMsgTime"] = log["time"];
    return log;
}

Json::Value closePush(int i)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_session_close";
    packet["id"] = "close-" + std::to_string(i);
    packet["body"] = agent::customerOf(customerPin(i));
    return packet;
}

// A stand-in and the folders of one workbench; agents come and go over them.
class Desk
{
public:
    Desk()
    {
        server.start();
        app = m_root.path().toStdString() + "/app";
        data = m_root.path().toStdString() + "/data";
        QDir().mkpath(QString::fromStdString(app));
        QDir().mkpath(QString::fromStdString(data));
        agent::StandInPorts ports;
        ports.im = server.imPort();
        ports.http = server.httpPort();
        agent::writeTesterFile(app, ports, "warn", agent::CoreTimings());
    }

    void script(const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        server.answerAs("/session/script", exchange);
    }

    // A started agent, not logged in yet.
    std::unique_ptr<agent::Agent> newAgent()
    {
        auto a = std::make_unique<agent::Agent>(app, data);
        return a->start() ? std::move(a) : nullptr;
    }

    static bool login(agent::Agent& a)
    {
        auto code = std::make_shared<int>(-10000);
        a.login("Agent01", "secret-1", [code](int c) { *code = c; });
        return pumpUntil([code] { return *code != -10000; }, 20000) && *code == 1;
    }

    devserver::DevServer server;
    std::string app;
    std::string data;

private:
    QTemporaryDir m_root;
};

void quit(std::unique_ptr<agent::Agent>& a)
{
    if (!a)
        return;
    a->quit();
    a.reset();
    QThread::msleep(50);
    QCoreApplication::processEvents();
}

// Close pushes of open consultations, each stored and told to the close observer;
// the consulting list (the reception screen's) follows at its refresh pace.
void BM_ConsultationPushesToStoreAndObserver(benchmark::State& state)
{
    const int open = int(state.range(0));
    Desk desk;
    Json::Value script(Json::objectValue);
    script["pageSize"] = 2000;
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < open; ++i)
        script["logs"].append(consultationLog(i, now));
    desk.script(script);

    auto agent = desk.newAgent();
    if (!agent) {
        state.SkipWithError("the core did not start");
        return;
    }
    auto sessions = agent->core()->sessionService();
    auto closed = std::make_shared<long long>(0);
    auto listed = std::make_shared<std::size_t>(0);
    auto refreshes = std::make_shared<long long>(0);
    auto listedClosed = std::make_shared<int>(0);
    sessions->addSessionCloseObserver([closed](QSessionInfo) { ++*closed; });
    sessions->addSessionListListener(1, [listed, refreshes, listedClosed](std::vector<QSessionInfo> list, int, int) {
        *listed = list.size();
        ++*refreshes;
        *listedClosed = 0;
        for (const QSessionInfo& info : list)
            *listedClosed += info.consultingStatus == 2 ? 1 : 0;
    });
    if (!Desk::login(*agent) || !pumpUntil([&] { return *listed == std::size_t(open); }, 30000)) {
        state.SkipWithError("no consulting list after the login");
        return;
    }

    std::vector<Json::Value> pushes;
    for (int i = 0; i < kPushesPerRound; ++i)
        pushes.push_back(closePush(i % open));
    long long rounds = 0;
    const long long refreshesBefore = *refreshes;
    for (auto _ : state) {
        const long long target = *closed + kPushesPerRound;
        for (const Json::Value& packet : pushes)
            desk.server.push(packet);
        if (!pumpUntil([&] { return *closed >= target; }, 60000)) {
            state.SkipWithError("the pushes did not all reach the observer");
            break;
        }
        ++rounds;
    }
    state.SetItemsProcessed(rounds * kPushesPerRound);
    state.counters["list_refreshes"] = double(*refreshes - refreshesBefore);
    // The consulting list shows every closed consultation within its refresh delay.
    const int expected = std::min(open, kPushesPerRound);
    QElapsedTimer settle;
    settle.start();
    if (!pumpUntil([&] { return *listedClosed == expected; }, 10000))
        state.SkipWithError("the consulting list did not show the closed consultations");
    state.counters["list_settle_ms"] = double(settle.elapsed());

    // Every pushed consultation is stored as closed.
    std::vector<agent::StoredSession> rows;
    std::string error;
    int closedRows = 0;
    if (agent::readStoredSessions(agent->sessionDbPath(), rows, error)) {
        for (const auto& row : rows)
            closedRows += row.consultingStatus == 2 ? 1 : 0;
    }
    if (closedRows != expected)
        state.SkipWithError("Session.db lacks closed consultations");
    quit(agent);
}
BENCHMARK(BM_ConsultationPushesToStoreAndObserver)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A first start of the agent: logged in until the consultation list shows every stored
// consultation, then quit.
bool storeOnFirstStart(std::unique_ptr<agent::Agent> first, std::size_t consultations)
{
    if (!first)
        return false;
    auto listed = std::make_shared<std::size_t>(0);
    first->core()->sessionService()->addSessionListListener(
        3, [listed](std::vector<QSessionInfo> list, int, int) { *listed = list.size(); });
    const bool stored = Desk::login(*first) && pumpUntil([&] { return *listed == consultations; }, 120000);
    quit(first);
    return stored;
}

const int kStoredConsultations = 8000;
const int kStoredGroups = 1000;
const int kStoredChats = 1000;

// The stand-in's session server with 10,000 sessions: 8,000 consultations waiting for
// an answer, 1,000 customer groups and 1,000 chats.
Json::Value storedSessionsScript(u64 now)
{
    Json::Value script(Json::objectValue);
    script["pageSize"] = 1000;
    for (int i = 0; i < kStoredConsultations; ++i)
        script["logs"].append(consultationLog(i, now));
    for (int i = 0; i < kStoredGroups + kStoredChats; ++i) {
        Json::Value entry(Json::objectValue);
        const bool group = i < kStoredGroups;
        entry["sessionType"] = group ? 2 : 1;
        entry["sessionId"] = group ? "g" + std::to_string(i) : "agent01:vi.ridiru:peer" + std::to_string(i) + ":im.waiter";
        entry["gid"] = "g" + std::to_string(i);
        entry["uid"]["pin"] = "peer" + std::to_string(i);
        entry["uid"]["app"] = group ? "im.customer" : "im.waiter";
        entry["timestamp"] = static_cast<Json::UInt64>(now - u64(i) * 1000);
        script["sessions"].append(entry);
    }
    return script;
}

// From the login ("connect") to the lists of 10,000 stored sessions, nothing new on
// the server.
void BM_ConnectToSessionListsReady(benchmark::State& state)
{
    const int consultations = kStoredConsultations;
    const int groups = kStoredGroups;
    Desk desk;
    const Json::Value script = storedSessionsScript(TimeCorrector::currentTimestamp());
    desk.script(script);

    // The first start stores everything.
    if (!storeOnFirstStart(desk.newAgent(), std::size_t(consultations))) {
        state.SkipWithError("the first start did not store the sessions");
        return;
    }

    double loginMs = 0;
    for (auto _ : state) {
        auto agent = desk.newAgent();
        if (!agent) {
            state.SkipWithError("the core did not start");
            break;
        }
        auto sessions = agent->core()->sessionService();
        auto history = std::make_shared<std::size_t>(0);
        auto groupList = std::make_shared<std::size_t>(0);
        sessions->addSessionListListener(3, [history](std::vector<QSessionInfo> list, int, int) {
            *history = list.size();
        });
        sessions->addSessionListListener(4, [groupList](std::vector<QSessionInfo> list, int, int) {
            *groupList = list.size();
        });
        const auto start = std::chrono::steady_clock::now();
        auto code = std::make_shared<int>(-10000);
        auto answered = std::make_shared<std::chrono::steady_clock::time_point>();
        agent->login("Agent01", "secret-1", [code, answered](int c) {
            *code = c;
            *answered = std::chrono::steady_clock::now();
        });
        const bool ready = pumpUntil(
            [&] { return *history == std::size_t(consultations) && *groupList == std::size_t(groups); }, 60000);
        const auto end = std::chrono::steady_clock::now();
        if (!ready || *code != 1) {
            state.SkipWithError("the lists were not ready");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        loginMs += std::chrono::duration<double, std::milli>(*answered - start).count();
        quit(agent);
    }
    if (state.iterations() > 0)
        state.counters["login_answer_ms"] = loginMs / double(state.iterations());
}
BENCHMARK(BM_ConnectToSessionListsReady)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Customer messages into chat.db and the open chat pages -------------------------------

// Large enough that the receive queue's 500 ms batching is not what is measured.
const int kMessagesPerRound = 10000;

// An open chat page that keeps only what the benchmarks look at.
class CountingPage : public IChatUIListener
{
public:
    // total: where every page of a desk counts what it was told, on the main thread.
    CountingPage(bool keepIds, std::size_t* total) : m_keepIds(keepIds), m_total(total) {}
    void firstPageMessages(const Json::Value& messages, const Json::Value&, bool) override
    {
        ++firsts;
        see(messages);
    }
    void scrollToMessage(const std::string&, unsigned long long, const std::string&) override {}
    void pullDownMessages(const Json::Value&, bool) override {}
    void appendNewMessages(const chat::PageMessages& messages, int) override
    {
        appended += messages.count;
        ++deliveries;
        if (m_total)
            *m_total += messages.count;
        // Read once all came, outside what is measured: the page's own work is to hand
        // the text on.
        if (m_keepIds)
            m_appendedTexts.push_back(messages.json);
    }
    void statusChangeWithMessages(const Json::Value&) override {}
    void revokedMessage(const Json::Value&) override {}
    void keytypingMessage() override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value&) override {}
    void sendersAvatarPath(const Json::Value&) override {}

    int firsts = 0;
    std::size_t appended = 0;
    int deliveries = 0; // calls of appendNewMessages
    // The message ids shown in a first page or appended, when kept.
    const std::set<std::string>& seen()
    {
        for (const std::string& text : m_appendedTexts) {
            Json::Value messages;
            JSONUtils::parseJSON(text, messages);
            see(messages);
        }
        m_appendedTexts.clear();
        return m_seen;
    }

private:
    void see(const Json::Value& messages)
    {
        if (!m_keepIds || !messages.isArray())
            return;
        for (const Json::Value& message : messages)
            m_seen.insert(message["id"].asString());
    }
    bool m_keepIds;
    std::set<std::string> m_seen;
    std::vector<std::string> m_appendedTexts;
    std::size_t* m_total;
};

// The stand-in in a process of its own (vorq_devserver beside this program), so that the
// memory and the threads of this process are the workbench's alone.
class RemoteDesk
{
public:
    RemoteDesk()
    {
        const QString portsFile = m_root.path() + "/ports.json";
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + "/vorq_devserver",
                        {QStringLiteral("--ports-file"), portsFile});
        std::string error;
        m_started = m_process.waitForStarted(10000) &&
                    pumpUntil([&] { return agent::readPortsFile(portsFile.toStdString(), ports, error); }, 15000);
        app = m_root.path().toStdString() + "/app";
        data = m_root.path().toStdString() + "/data";
        QDir().mkpath(QString::fromStdString(app));
        QDir().mkpath(QString::fromStdString(data));
        m_started = m_started && agent::writeTesterFile(app, ports, "warn", agent::CoreTimings());
    }
    ~RemoteDesk()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    bool started() const { return m_started; }

    // POST of a script to the stand-in; false unless it answered 2xx with JSON.
    bool post(const std::string& path, const Json::Value& body)
    {
        auto answered = std::make_shared<int>(0);
        agent::postToStandIn(ports.httpBase(), path, body, [answered](bool ok, Json::Value) { *answered = ok ? 1 : -1; });
        return pumpUntil([answered] { return *answered != 0; }, 120000) && *answered == 1;
    }

    // The script of the customers' messages, spread over the consultations; with push,
    // the stand-in sends them in order as it keeps them.
    static Json::Value messagesScript(int first, int count, int sessions, bool push,
                                      std::vector<std::string>* ids = nullptr)
    {
        Json::Value script(Json::objectValue);
        script["push"] = push;
        script["messages"] = Json::Value(Json::arrayValue);
        for (int i = first; i < first + count; ++i) {
            const std::string id = "m-" + std::to_string(i);
            script["messages"].append(agent::customerMessage(customerPin(i % sessions), id, "text",
                                                             "question number " + std::to_string(i), 0));
            if (ids)
                ids->push_back(id);
        }
        return script;
    }
    bool pushMessages(int first, int count, int sessions)
    {
        return post("/chat/script", messagesScript(first, count, sessions, true));
    }

    std::unique_ptr<agent::Agent> newAgent()
    {
        auto a = std::make_unique<agent::Agent>(app, data);
        return a->start() ? std::move(a) : nullptr;
    }

    agent::StandInPorts ports;
    std::string app;
    std::string data;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    bool m_started = false;
};

// A desk of consultations, logged in, with the chats of the first `open` of them open.
struct ChatDesk
{
    // sessions: the consultations of the stand-in and of the list that shows them; a
    // session script replaces them. prepare runs before the agent starts.
    bool start(int sessions, int open, bool keepIds, const Json::Value* sessionScript = nullptr,
               const std::function<bool(RemoteDesk&)>& prepare = nullptr)
    {
        if (!remote.started())
            return false;
        Json::Value script(Json::objectValue);
        script["pageSize"] = 2000;
        const u64 now = TimeCorrector::currentTimestamp();
        for (int i = 0; i < sessions; ++i)
            script["logs"].append(consultationLog(i, now));
        if (!remote.post("/session/script", sessionScript ? *sessionScript : script) ||
            (prepare && !prepare(remote)) || !(agent = remote.newAgent()))
            return false;
        // A scripted desk is ready with its consultation list, the others with the
        // consulting list of their consultations.
        auto listed = std::make_shared<std::size_t>(0);
        agent->core()->sessionService()->addSessionListListener(
            sessionScript ? 3 : 1, [listed](std::vector<QSessionInfo> list, int, int) { *listed = list.size(); });
        if (!Desk::login(*agent) || !pumpUntil([&] { return *listed == std::size_t(sessions); }, 60000))
            return false;
        auto chat = agent->core()->chatService();
        for (int i = 0; i < open; ++i) {
            pages.push_back(std::make_unique<CountingPage>(keepIds, &appendedTotal));
            const std::string chatId = chat->switchSession(std::string(), agent::consultationInfo(customerPin(i)),
                                                           false, pages.back().get(), nullptr);
            if (chatId.empty())
                return false;
            chatIds.push_back(chatId);
            chat->loadFirstPage(chatId, std::string(), 0, std::string());
        }
        return pumpUntil([&] {
            return std::all_of(pages.begin(), pages.end(), [](const auto& page) { return page->firsts > 0; });
        }, 120000);
    }

    void stop()
    {
        if (agent) {
            for (const std::string& chatId : chatIds)
                agent->core()->chatService()->removeChatListener(chatId);
        }
        quit(agent);
    }

    int deliveries() const
    {
        int n = 0;
        for (const auto& page : pages)
            n += page->deliveries;
        return n;
    }

    std::size_t appended() const
    {
        std::size_t n = 0;
        for (const auto& page : pages)
            n += page->appended;
        return n;
    }

    bool allSeen(const std::vector<std::string>& ids) const
    {
        for (const std::string& id : ids) {
            const auto& page = pages[std::size_t(std::stoi(id.substr(2))) % pages.size()];
            if (!page->seen().count(id))
                return false;
        }
        return true;
    }

    std::string chatDb() const { return agent::chatDbPath(agent->userFolder(), 4); }

    RemoteDesk remote;
    std::unique_ptr<agent::Agent> agent;
    std::vector<std::unique_ptr<CountingPage>> pages;
    std::vector<std::string> chatIds;
    std::size_t appendedTotal = 0; // messages appended to every page so far
};

i64 countRows(const std::string& dbPath)
{
    sqlite3* db = nullptr;
    i64 rows = -1;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ChatMessageModel", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

struct RawInsert
{
    double rowsPerSecond = 0;
    // The processor time of the inserting thread, which the machine's load does not stretch.
    double cpuMicrosPerRow = 0;
};

// The processor time of this process (RUSAGE_SELF: every thread of the workbench; the
// stand-in runs in a process of its own) or of the calling thread (RUSAGE_THREAD), in
// microseconds: what the path costs whatever the load of the machine.
double cpuMicros(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e6 + double(usage.ru_utime.tv_usec)
        + double(usage.ru_stime.tv_usec);
}

// Processor time of each of this process's threads by name, in microseconds (the
// scheduler's own count, /proc/self/task/<tid>/schedstat): where a round's time went.
std::map<std::string, double> threadMicros()
{
    std::map<std::string, double> spent;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        const std::string name = comm.readAll().trimmed().toStdString();
        spent[name] += stat.readAll().split(' ').value(0).toDouble() / 1000.0;
    }
    return spent;
}

// The rows of chat.db's message table inserted into a new file of the same schema, with
// the database layer's settings (WAL, synchronous NORMAL), one prepared statement and one
// transaction per round of messages: the rows per second SQLite alone manages.
RawInsert rawInsert(const std::string& chatDb, const std::string& folder)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    RawInsert measured;
    const std::string targetPath = folder + "/raw.db";
    if (sqlite3_open_v2(chatDb.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open(targetPath.c_str(), &target) != SQLITE_OK) {
        sqlite3_close(source);
        sqlite3_close(target);
        return measured;
    }
    sqlite3_exec(target, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // The table and its indexes, as chat.db has them.
    sqlite3_stmt* schema = nullptr;
    sqlite3_prepare_v2(source, "SELECT sql FROM sqlite_master WHERE tbl_name = 'ChatMessageModel' AND sql IS NOT NULL "
                               "ORDER BY type DESC", -1, &schema, nullptr);
    while (sqlite3_step(schema) == SQLITE_ROW)
        sqlite3_exec(target, reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)), nullptr, nullptr, nullptr);
    sqlite3_finalize(schema);

    // The rows, read first: the insert alone is timed.
    struct Cell
    {
        int type = SQLITE_NULL;
        i64 integer = 0;
        double real = 0;
        std::string text;
    };
    std::vector<std::vector<Cell>> rows;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(source, "SELECT * FROM ChatMessageModel", -1, &read, nullptr);
    const int columns = sqlite3_column_count(read);
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::vector<Cell> row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            Cell& cell = row[std::size_t(c)];
            cell.type = sqlite3_column_type(read, c);
            if (cell.type == SQLITE_INTEGER)
                cell.integer = sqlite3_column_int64(read, c);
            else if (cell.type == SQLITE_FLOAT)
                cell.real = sqlite3_column_double(read, c);
            else if (cell.type != SQLITE_NULL)
                cell.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(read, c)),
                                 std::size_t(sqlite3_column_bytes(read, c)));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(read);

    std::string sql = "INSERT INTO ChatMessageModel VALUES (";
    for (int c = 0; c < columns; ++c)
        sql += c ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* insert = nullptr;
    if (!rows.empty() && sqlite3_prepare_v2(target, sql.c_str(), -1, &insert, nullptr) == SQLITE_OK) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = cpuMicros(RUSAGE_THREAD);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i % kMessagesPerRound == 0)
                sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
            for (int c = 0; c < columns; ++c) {
                const Cell& cell = rows[i][std::size_t(c)];
                if (cell.type == SQLITE_INTEGER)
                    sqlite3_bind_int64(insert, c + 1, cell.integer);
                else if (cell.type == SQLITE_FLOAT)
                    sqlite3_bind_double(insert, c + 1, cell.real);
                else if (cell.type == SQLITE_NULL)
                    sqlite3_bind_null(insert, c + 1);
                else
                    sqlite3_bind_text(insert, c + 1, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            if (i % kMessagesPerRound == kMessagesPerRound - 1 || i + 1 == rows.size())
                sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        measured.cpuMicrosPerRow = (cpuMicros(RUSAGE_THREAD) - cpuBefore) / double(rows.size());
        measured.rowsPerSecond = seconds > 0 ? double(rows.size()) / seconds : 0;
    }
    sqlite3_finalize(insert);
    sqlite3_close(source);
    sqlite3_close(target);
    QFile::remove(QString::fromStdString(targetPath));
    return measured;
}

// The resident memory of this process, in MiB (/proc/self/status).
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// One round of customer messages from the stand-in's socket into chat.db and to the open
// pages: the stand-in keeps `count` text messages spread over the open consultations
// (outside the measure: the upload and reading of the script are the stand-in's), then
// pushes them; the round ends when every page was told its messages (a page is told a
// message only once it is stored). The processor time of the workbench per message, in
// microseconds; negative when the messages did not all reach the pages.
double receiveRound(ChatDesk& desk, int& next, int count, benchmark::State* timed = nullptr,
                    std::map<std::string, double>* byThread = nullptr)
{
    const int open = int(desk.pages.size());
    std::vector<std::string> ids;
    const bool kept = desk.remote.post("/chat/script", RemoteDesk::messagesScript(next, count, open, false, &ids));
    const std::size_t target = desk.appendedTotal + ids.size();
    Json::Value push(Json::objectValue);
    push["last"] = count;
    if (timed)
        timed->ResumeTiming();
    const std::map<std::string, double> threadsBefore = byThread ? threadMicros() : std::map<std::string, double>();
    const double cpuBefore = cpuMicros(RUSAGE_SELF);
    // Told to the pages, counted as they are told; checked by id once all came and the
    // time is taken.
    const bool came = kept && desk.remote.post("/chat/push", push) &&
        pumpUntil([&] { return desk.appendedTotal >= target; }, 120000);
    const double spent = cpuMicros(RUSAGE_SELF) - cpuBefore;
    if (byThread) {
        for (const auto& [name, micros] : threadMicros()) {
            const auto before = threadsBefore.find(name);
            (*byThread)[name] += (micros - (before == threadsBefore.end() ? 0 : before->second)) / double(count);
        }
    }
    if (timed)
        timed->PauseTiming();
    const bool told = came && desk.allSeen(ids);
    next += count;
    return told ? spent / double(count) : -1;
}

// Customer messages into chat.db and to the open pages, rounds of 10,000 over the open
// consultations. Beside it, the raw SQLite insert rate of the same rows.
void BM_CustomerMessagesToChatDbAndPages(benchmark::State& state)
{
    const int open = int(state.range(0));
    ChatDesk desk;
    if (!desk.start(open, open, true)) {
        state.SkipWithError("the desk did not start");
        desk.stop();
        return;
    }
    int next = 0;
    double spentMicros = 0;
    for (auto _ : state) {
        // The path starts at the stand-in's socket.
        state.PauseTiming();
        const double perMessage = receiveRound(desk, next, kMessagesPerRound, &state);
        state.ResumeTiming();
        if (perMessage < 0) {
            state.SkipWithError("the messages did not all reach the pages");
            break;
        }
        spentMicros += perMessage * kMessagesPerRound;
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerRound);
    if (next > 0)
        state.counters["workbench_cpu_us_per_message"] = spentMicros / double(next);
    const i64 stored = countRows(desk.chatDb());
    if (stored < next)
        state.SkipWithError("chat.db lacks messages");
    state.counters["stored"] = double(stored);
    const std::string folder = desk.remote.data;
    const std::string chatDb = desk.chatDb();
    desk.stop();
    state.counters["raw_sqlite_rows_per_s"] = rawInsert(chatDb, folder).rowsPerSecond;
}
BENCHMARK(BM_CustomerMessagesToChatDbAndPages)
    ->Arg(10)
    ->Arg(1000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same path in turns, so that both sides meet the same load of the machine: a desk of
// 10 open chats, then one of 1,000, each for rounds of 20,000 messages, for each
// iteration. The medians of the rounds' processor time per message at each side, of the
// turns' ratios between the two, and of the raw insert of the same rows (processor time of
// its thread, as the workbench's side is counted). Goals: 1,000 open within 1.2x of 10,
// and within 4x of the raw insert. A desk's first round is its customers' first sighting
// (their cards, consult and session rows made): run, shown, and left out of the figures.
const int kTurnMessagesPerRound = 20000;
const int kTurnRoundsPerDesk = 3;

void BM_CustomerMessagesInTurns(benchmark::State& state)
{
    const int sides[] = {10, 1000};
    std::vector<double> perMessage[2];
    // The raw insert of each side's rows.
    std::vector<double> raw[2];
    std::vector<double> turnRatios;
    // The received batches that reached each chat in a round: per session, the work of a
    // batch is done once whatever the number of its messages.
    std::vector<double> batches[2];
    // Each side's processor time per message by thread, summed over its rounds.
    std::map<std::string, double> threads[2];
    int roundsOf[2] = {0, 0};
    for (auto _ : state) {
        double turn[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            ChatDesk desk;
            if (!desk.start(sides[side], sides[side], true)) {
                state.SkipWithError("the desk did not start");
                desk.stop();
                return;
            }
            int next = 0;
            std::vector<double> rounds;
            std::fprintf(stderr, "turn of %d open, us a message by round (first left out):", sides[side]);
            for (int round = 0; round <= kTurnRoundsPerDesk; ++round) {
                const bool counted = round > 0;
                const int deliveriesBefore = desk.deliveries();
                const double cost =
                    receiveRound(desk, next, kTurnMessagesPerRound, nullptr, counted ? &threads[side] : nullptr);
                if (cost < 0) {
                    state.SkipWithError("the messages did not all reach the pages");
                    desk.stop();
                    return;
                }
                const double batchesOfAChat = double(desk.deliveries() - deliveriesBefore) / double(sides[side]);
                std::fprintf(stderr, " %.2f (%.2f batches)", cost, batchesOfAChat);
                if (!counted)
                    continue;
                ++roundsOf[side];
                batches[side].push_back(batchesOfAChat);
                rounds.push_back(cost);
                perMessage[side].push_back(cost);
            }
            std::fprintf(stderr, "\n");
            turn[side] = medianOf(rounds);
            const std::string folder = desk.remote.data;
            const std::string chatDb = desk.chatDb();
            desk.stop();
            raw[side].push_back(rawInsert(chatDb, folder).cpuMicrosPerRow);
        }
        turnRatios.push_back(turn[0] > 0 ? turn[1] / turn[0] : 0);
    }
    for (int side = 0; side < 2; ++side) {
        std::fprintf(stderr, "%d open, us a message by thread (mean of %d rounds):", sides[side], roundsOf[side]);
        for (const auto& [name, micros] : threads[side])
            if (micros / roundsOf[side] >= 0.05)
                std::fprintf(stderr, " %s=%.2f", name.c_str(), micros / roundsOf[side]);
        std::fprintf(stderr, "\n");
    }
    // SQLite's own share of the difference: the rows of 1,000 sessions go to more places of
    // the session indexes than those of 10.
    std::fprintf(stderr, "raw insert, us a row: 10 open %.2f, 1000 open %.2f\n", medianOf(raw[0]),
                 medianOf(raw[1]));
    std::vector<double> bothSides = raw[0];
    bothSides.insert(bothSides.end(), raw[1].begin(), raw[1].end());
    const double rawMedian = medianOf(bothSides);
    state.counters["us_per_message_10_open"] = medianOf(perMessage[0]);
    state.counters["us_per_message_1000_open"] = medianOf(perMessage[1]);
    state.counters["ratio_1000_to_10"] = medianOf(turnRatios);
    state.counters["raw_insert_cpu_us_per_row"] = rawMedian;
    state.counters["ratio_1000_to_raw"] = rawMedian > 0 ? medianOf(perMessage[1]) / rawMedian : 0;
    state.counters["ratio_10_to_raw"] = rawMedian > 0 ? medianOf(perMessage[0]) / rawMedian : 0;
    state.counters["batches_per_round_10_open"] = medianOf(batches[0]);
    state.counters["batches_per_round_1000_open"] = medianOf(batches[1]);
}
// Nine turns: a slow phase of the machine moves one turn's ratio by up to a tenth, and
// the median of five still moved with it from run to run.
BENCHMARK(BM_CustomerMessagesInTurns)->Iterations(9)->UseRealTime()->Unit(benchmark::kSecond);

// Customer messages pushed in rounds of 10,000 over the consultations, each round
// awaited in chat.db beside what it held (read back from the side now and then, not on
// every pass of the loop); told the messages stored so far after each round. The error,
// or null.
const char* pushIntoChatDb(ChatDesk& desk, int total, int sessions,
                           const std::function<void(int stored)>& afterRound = nullptr)
{
    const i64 held = countRows(desk.chatDb());
    QElapsedTimer poll;
    for (int next = 0; next < total; next += kMessagesPerRound) {
        if (!desk.remote.pushMessages(next, kMessagesPerRound, sessions))
            return "the stand-in refused the messages";
        poll.start();
        const bool stored = pumpUntil(
            [&] {
                if (poll.elapsed() < 100)
                    return false;
                poll.restart();
                return countRows(desk.chatDb()) >= held + next + kMessagesPerRound;
            },
            120000);
        if (!stored)
            return "chat.db did not get the messages";
        if (afterRound)
            afterRound(next + kMessagesPerRound);
    }
    return nullptr;
}

// The resident memory of the workbench once 100,000 customer messages are stored: 100
// consultations, 10 of them open, the messages pushed in rounds of 10,000.
void BM_MemoryAfterStoredMessages(benchmark::State& state)
{
    const int total = int(state.range(0));
    const int sessions = 100;
    ChatDesk desk;
    if (!desk.start(sessions, 10, false)) {
        state.SkipWithError("the desk did not start");
        desk.stop();
        return;
    }
    double before = 0;
    double half = 0;
    double after = 0;
    for (auto _ : state) {
        before = residentMiB();
        const char* error = pushIntoChatDb(desk, total, sessions, [&](int stored) {
            if (stored == total / 2)
                half = residentMiB();
        });
        if (error)
            state.SkipWithError(error);
        after = residentMiB();
    }
    state.counters["rss_before_mib"] = before;
    state.counters["rss_half_mib"] = half;
    state.counters["rss_after_mib"] = after;
    // What the heap keeps of the bursts once free memory goes back to the system.
    malloc_trim(0);
    state.counters["rss_after_trim_mib"] = residentMiB();
    state.counters["stored"] = double(countRows(desk.chatDb()));
    state.counters["page_appends"] = double(desk.appended());
    desk.stop();
}
BENCHMARK(BM_MemoryAfterStoredMessages)->Arg(100000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// --- Start-up and memory over a day's stores ------------------------------------------------

const int kStoredMessages = 100000;
// Rows of each table of the other stores, as a working day leaves them.
const int kRowsPerTable = 2000;

// Rows written straight into a table from its declared columns: the columns of its
// primary key and unique indexes count up from the row's number (texts carry it), the
// others are 0 or empty. What a day leaves behind, without replaying the day.
bool fillTable(sqlite3* db, const std::string& table, int rows)
{
    std::set<std::string> keyed;
    std::vector<std::pair<std::string, bool>> columns; // name, integer affinity
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const unsigned char* declared = sqlite3_column_text(statement, 2);
        std::string type = declared ? reinterpret_cast<const char*>(declared) : "";
        std::transform(type.begin(), type.end(), type.begin(), ::toupper);
        columns.emplace_back(name, type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos);
        if (sqlite3_column_int(statement, 5) > 0)
            keyed.insert(name);
    }
    sqlite3_finalize(statement);
    std::vector<std::string> uniqueIndexes;
    sqlite3_prepare_v2(db, ("PRAGMA index_list(\"" + table + "\")").c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (sqlite3_column_int(statement, 2))
            uniqueIndexes.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    for (const std::string& index : uniqueIndexes) {
        sqlite3_prepare_v2(db, ("PRAGMA index_info(\"" + index + "\")").c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (const unsigned char* name = sqlite3_column_text(statement, 2))
                keyed.insert(reinterpret_cast<const char*>(name));
        }
        sqlite3_finalize(statement);
    }
    if (columns.empty())
        return false;
    std::string sql = "INSERT OR IGNORE INTO \"" + table + "\" (";
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql += (c ? ",\"" : "\"") + columns[c].first + "\"";
    sql += ") VALUES (";
    for (std::size_t c = 0; c < columns.size(); ++c)
        sql += c ? ",?" : "?";
    sql += ")";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int at = int(c) + 1;
            const bool key = keyed.count(columns[c].first) > 0;
            if (columns[c].second) {
                sqlite3_bind_int64(statement, at, key ? row + 1 : 0);
            } else {
                const std::string text = key ? columns[c].first + "-" + std::to_string(row) : std::string();
                sqlite3_bind_text(statement, at, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool fillStore(const std::string& dbPath, const std::function<int(const std::string& table)>& rowsOf)
{
    sqlite3* db = nullptr;
    bool filled = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (filled && sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'DBKeyValue'",
                                     -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    for (const std::string& table : tables) {
        const int rows = rowsOf(table);
        filled = filled && (rows == 0 || fillTable(db, table, rows));
    }
    sqlite3_close(db);
    return filled && !tables.empty();
}

// Every module's store of the user's folder as an earlier day left it: 100,000 messages
// in the consultations' chat.db, and each table of the waiter's, groups', contacts',
// emoji, plug-in and notice stores 2,000 rows.
bool fillModuleStores(const std::string& userFolder)
{
    bool filled = fillStore(agent::chatDbPath(userFolder, 4), [](const std::string& table) {
        return table == "ChatMessageModel" ? kStoredMessages : 0;
    });
    for (const char* store : {"waiter/database/waiter.db", "group/database/Group.db", "contacts/database/contacts.db",
                              "emojis/database/emojis.db", "plugin/database/plugins.db",
                              "notice/database/message.db"})
        filled = fillStore(userFolder + "/" + store, [](const std::string&) { return kRowsPerTable; }) && filled;
    return filled;
}

bool copyFolder(const std::string& from, const std::string& to)
{
    return QDir().mkpath(QString::fromStdString(to)) &&
           QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QString::fromStdString(from + "/."),
                                                    QString::fromStdString(to)}) == 0;
}

// One stand-in and two data roots of the agent: the 10,000 sessions a first start
// stored (the module stores made and empty), and a copy of them with every module's
// store filled. Made once, for the benchmarks that start over them.
struct StartDesk
{
    static StartDesk& instance()
    {
        static StartDesk desk;
        return desk;
    }

    StartDesk()
    {
        desk.script(storedSessionsScript(TimeCorrector::currentTimestamp()));
        auto first = desk.newAgent();
        const bool stored = storeOnFirstStart(std::move(first), std::size_t(kStoredConsultations));
        filledData = m_filled.path().toStdString();
        sessionDb = desk.data + "/agent01/session/database/Session.db";
        ready = stored && copyFolder(desk.data, filledData) && fillModuleStores(filledData + "/agent01");
        storedMessages = countRows(agent::chatDbPath(filledData + "/agent01", 4));
        ready = ready && storedMessages >= kStoredMessages;
    }

    Desk desk;
    std::string filledData;
    std::string sessionDb;
    i64 storedMessages = 0;
    bool ready = false;

private:
    QTemporaryDir m_filled;
};

// From the core's start over the override file to the first consultation list with
// every stored consultation: over the sessions alone (0) and over every store filled (1).
void BM_StartToFirstSessionList(benchmark::State& state)
{
    StartDesk& start = StartDesk::instance();
    if (!start.ready) {
        state.SkipWithError("the stores were not made");
        return;
    }
    const std::string dataRoot = state.range(0) ? start.filledData : start.desk.data;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto agent = std::make_unique<agent::Agent>(start.desk.app, dataRoot);
        if (!agent->start()) {
            state.SkipWithError("the core did not start");
            break;
        }
        auto listed = std::make_shared<std::size_t>(0);
        agent->core()->sessionService()->addSessionListListener(
            3, [listed](std::vector<QSessionInfo> list, int, int) { *listed = list.size(); });
        const bool ready = Desk::login(*agent) &&
                           pumpUntil([&] { return *listed == std::size_t(kStoredConsultations); }, 60000);
        const auto end = std::chrono::steady_clock::now();
        if (!ready) {
            state.SkipWithError("no consultation list");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        quit(agent);
    }
    state.counters["stored_messages"] = state.range(0) ? double(start.storedMessages) : 0;
}
BENCHMARK(BM_StartToFirstSessionList)
    ->ArgName("filled")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every row of Session.db's session table read through raw SQLite: the floor of the
// start's reading.
void BM_RawReadOfStoredSessions(benchmark::State& state)
{
    StartDesk& start = StartDesk::instance();
    if (!start.ready) {
        state.SkipWithError("the stores were not made");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        rows = 0;
        std::size_t bytes = 0;
        if (sqlite3_open_v2(start.sessionDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT * FROM SessionModel", -1, &statement, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < columns; ++c)
                    bytes += std::size_t(sqlite3_column_bytes(statement, c));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
    if (rows < std::size_t(kStoredConsultations + kStoredGroups + kStoredChats))
        state.SkipWithError("Session.db lacks sessions");
}
BENCHMARK(BM_RawReadOfStoredSessions)->Iterations(10)->Unit(benchmark::kMillisecond);

// Reads of the groups, contacts, emoji and plug-in stores through their services, as the
// day's panels make them; true once all answered.
bool readModuleStores(VORQCore& core)
{
    auto answered = std::make_shared<int>(0);
    core.groupService()->loadAllGroup(1, [answered](const QVector<QTeamInfo*>& teams,
                                                    const QMap<QString, QVector<QGroupInfo*>>& groups) {
        qDeleteAll(teams);
        for (const auto& list : groups)
            qDeleteAll(list);
        ++*answered;
    });
    core.userService()->queryContactsTeams([answered](const QVector<QTeamInfo*>& teams) {
        qDeleteAll(teams);
        ++*answered;
    });
    core.emojiService()->recentEmojis([answered](const QVector<QEmoji*>& emojis) {
        qDeleteAll(emojis);
        ++*answered;
    });
    core.pluginService()->loadAllPlugins([answered](const QVector<QPluginInfo*>& plugins) {
        qDeleteAll(plugins);
        ++*answered;
    });
    return pumpUntil([answered] { return *answered == 4; }, 60000);
}

// The resident memory of one account process (the stand-in runs in a process of its
// own) after its start, after a day's work (10 chats open, 10,000 customer messages,
// the panels' reads) and after malloc_trim: logged in over empty stores (0), beside the
// same over 10,000 stored sessions and every module's store filled (1). Both first store
// their sessions through a start of their own; the empty one then loses its data root.
// Run each alone (--benchmark_filter) for figures of its own process.
void BM_AccountMemoryOverStores(benchmark::State& state)
{
    const bool filled = state.range(0) != 0;
    const int consultations = filled ? kStoredConsultations : 100;
    const Json::Value script = filled ? storedSessionsScript(TimeCorrector::currentTimestamp()) : Json::Value();
    auto prepare = [&](RemoteDesk& remote) {
        if (!storeOnFirstStart(remote.newAgent(), std::size_t(consultations)))
            return false;
        const bool ready = filled ? fillModuleStores(remote.data + "/agent01")
                                  : QDir(QString::fromStdString(remote.data)).removeRecursively() &&
                                        QDir().mkpath(QString::fromStdString(remote.data));
        malloc_trim(0);
        return ready;
    };
    ChatDesk desk;
    if (!desk.start(consultations, 10, false, filled ? &script : nullptr, prepare)) {
        state.SkipWithError("the desk did not start");
        desk.stop();
        return;
    }
    double started = 0;
    double day = 0;
    double trimmed = 0;
    for (auto _ : state) {
        started = residentMiB();
        if (const char* error = pushIntoChatDb(desk, 10000, 100))
            state.SkipWithError(error);
        if (!readModuleStores(*desk.agent->core()))
            state.SkipWithError("a module store did not answer");
        day = residentMiB();
        malloc_trim(0);
        trimmed = residentMiB();
    }
    state.counters["rss_start_mib"] = started;
    state.counters["rss_day_mib"] = day;
    state.counters["rss_trim_mib"] = trimmed;
    desk.stop();
}
BENCHMARK(BM_AccountMemoryOverStores)
    ->ArgName("filled")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
