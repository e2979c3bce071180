// The core end to end against the stand-in: consultation pushes taken from the socket
// into Session.db and to the observers with 10 and 1,000 open consultations, and the
// time from "connect" to the session lists with 10,000 stored sessions.
#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>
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
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
        agent::writeTesterFile(app, ports, "warn", agent::LoginTimings());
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
    ->Unit(benchmark::kMillisecond);

// From the login ("connect") to the lists of 10,000 stored sessions: 8,000
// consultations, 1,000 customer groups and 1,000 chats, nothing new on the server.
void BM_ConnectToSessionListsReady(benchmark::State& state)
{
    const int consultations = 8000;
    const int groups = 1000;
    const int chats = 1000;
    Desk desk;
    Json::Value script(Json::objectValue);
    script["pageSize"] = 1000;
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < consultations; ++i)
        script["logs"].append(consultationLog(i, now));
    for (int i = 0; i < groups + chats; ++i) {
        Json::Value entry(Json::objectValue);
        const bool group = i < groups;
        entry["sessionType"] = group ? 2 : 1;
        entry["sessionId"] = group ? "g" + std::to_string(i) : "agent01:vi.ridiru:peer" + std::to_string(i) + ":im.waiter";
        entry["gid"] = "g" + std::to_string(i);
        entry["uid"]["pin"] = "peer" + std::to_string(i);
        entry["uid"]["app"] = group ? "im.customer" : "im.waiter";
        entry["timestamp"] = static_cast<Json::UInt64>(now - u64(i) * 1000);
        script["sessions"].append(entry);
    }
    desk.script(script);

    // The first start stores everything.
    auto first = desk.newAgent();
    auto firstCount = std::make_shared<std::size_t>(0);
    if (first) {
        first->core()->sessionService()->addSessionListListener(
            3, [firstCount](std::vector<QSessionInfo> list, int, int) { *firstCount = list.size(); });
    }
    if (!first || !Desk::login(*first) ||
        !pumpUntil([&] { return *firstCount == std::size_t(consultations); }, 120000)) {
        state.SkipWithError("the first start did not store the sessions");
        return;
    }
    quit(first);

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MainQueue::startQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
