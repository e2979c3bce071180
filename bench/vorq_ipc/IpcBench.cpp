// The account processes of one user, measured with child account processes
// (vorq_ipc_account):
//  - how long a change of the account list keeps the others waiting: ten processes
//    change their unread counts at once, and one alone (its call bounds the lock's
//    hold), beside the bare lock and unlock pairs of the block by as many processes
//    (the children time their calls, and report them);
//  - a switch of the merged window, from the call to the target's local event 1,
//    beside a bare frame to the same process and its answer.
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_network/FrameCodec.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A child account process of the group; its lines are read on demand.
class Account
{
public:
    Account(const QString& group, const QString& pin)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_ipc_account"),
                        {group, pin, QStringLiteral("bench ") + pin});
    }
    ~Account()
    {
        m_process.closeWriteChannel(); // the end of its input ends it
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    void send(const std::string& line) { m_process.write((line + "\n").c_str()); }
    // The rest of the first line starting with the prefix, dropping the lines before it.
    bool waitFor(const std::string& prefix, std::string& rest, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (m_process.canReadLine()) {
                const std::string line = m_process.readLine().trimmed().toStdString();
                if (line.compare(0, prefix.size(), prefix) == 0) {
                    rest = line.substr(prefix.size());
                    return true;
                }
            }
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(left));
        }
    }
    // Drops what it printed, so that it never waits on a full pipe.
    void drain() { m_process.readAll(); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

using Accounts = std::vector<std::unique_ptr<Account>>;

bool startAccounts(Accounts& accounts, const QString& group, int count)
{
    for (int i = 0; i < count; ++i)
        accounts.push_back(std::make_unique<Account>(group, QStringLiteral("bench%1").arg(i)));
    std::string rest;
    for (auto& account : accounts) {
        if (!account->waitFor("joined ", rest) || rest != "1")
            return false;
    }
    return true;
}

QString groupName(const char* use)
{
    return QStringLiteral("vorq-ipc-bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(use));
}

// arg 0: 1 the list change (changeCurrentUnread), 0 the bare lock and unlock pair;
// arg 1: the processes at once (one alone: the call without waiting for the others).
void BM_AccountListChangeLatency(benchmark::State& state)
{
    const bool listChange = state.range(0) == 1;
    const int processes = int(state.range(1));
    constexpr int kCalls = 1000;
    Accounts accounts;
    const std::string use = (listChange ? "list" : "lock") + std::to_string(processes);
    if (!startAccounts(accounts, groupName(use.c_str()), processes)) {
        state.SkipWithError("an account process did not join");
        return;
    }
    std::vector<double> p50, p99, worst;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (auto& account : accounts)
            account->send((listChange ? "bench-unread " : "bench-lock ") + std::to_string(kCalls));
        for (auto& account : accounts) {
            std::string rest;
            if (!account->waitFor("timings ", rest, 120000)) {
                state.SkipWithError("an account process did not report");
                return;
            }
            std::istringstream in(rest);
            double median = 0, high = 0, longest = 0;
            in >> median >> high >> longest;
            p50.push_back(median);
            p99.push_back(high);
            worst.push_back(longest);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    // Over the processes: the median of their medians, the worst of their 99th
    // percentiles and of their longest calls, in microseconds.
    std::sort(p50.begin(), p50.end());
    state.counters["p50_us"] = p50.empty() ? 0 : p50[p50.size() / 2];
    state.counters["p99_us"] = p99.empty() ? 0 : *std::max_element(p99.begin(), p99.end());
    state.counters["max_us"] = worst.empty() ? 0 : *std::max_element(worst.begin(), worst.end());
    state.counters["calls"] = double(processes * kCalls) * double(state.iterations());
}

// The answer frame {code, value} of a child, on the bench's own socket.
bool awaitAnswer(QLocalServer& server, int code)
{
    for (int connections = 0; connections < 8; ++connections) {
        if (!server.hasPendingConnections() && !server.waitForNewConnection(2000))
            return false;
        std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
        FrameCodec codec(128);
        std::string payload;
        for (FrameCodec::Result r; (r = codec.next(payload)) != FrameCodec::Result::Frame;) {
            if (r == FrameCodec::Result::TooLarge)
                return false;
            if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(2000))
                return false;
            const QByteArray bytes = socket->readAll();
            codec.feed(bytes.constData(), std::size_t(bytes.size()));
        }
        Json::Value answer;
        if (JSONUtils::parseJSON(payload, answer) && answer["code"].asInt() == code)
            return true; // another child's event is skipped
    }
    return false;
}

struct SwitchGroup
{
    QTemporaryDir folder;
    QLocalServer answers;
    Accounts accounts;
    std::vector<MAAccountInfo> targets;
};

// This process joins a group of two children that answer on its socket; the
// children's entries are read from the block.
bool startSwitchGroup(SwitchGroup& group)
{
    QCoreApplication::setApplicationName(groupName("switch"));
    auto manager = MAManager::Instance();
    if (!manager->isInit() && !manager->initManager("vi.ridiru", "benchhost", "", "bench host", 0))
        return false;
    const QString path = group.folder.filePath(QStringLiteral("answers"));
    if (!group.answers.listen(path) || !startAccounts(group.accounts, QCoreApplication::applicationName(), 2))
        return false;
    std::string rest;
    for (auto& account : group.accounts) {
        account->send("ack " + path.toStdString());
        if (!account->waitFor("ack set", rest))
            return false;
    }
    MABlock block;
    if (!block.attach(MABlock::blockKey()))
        return false;
    block.allocateBuffer();
    std::list<MAAccountInfo> list;
    {
        SharedMemGuard guard(block.memory());
        if (!block.readAllAccount(list))
            return false;
    }
    for (const MAAccountInfo& entry : list) {
        if (entry.pin != "benchhost")
            group.targets.push_back(entry);
    }
    return group.targets.size() == 2;
}

void BM_SwitchToAccount(benchmark::State& state)
{
    SwitchGroup group;
    if (!startSwitchGroup(group)) {
        state.SkipWithError("the group did not form");
        return;
    }
    auto manager = MAManager::Instance();
    std::size_t next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!manager->switchToAccount(group.targets[next]) || !awaitAnswer(group.answers, 1)) {
            state.SkipWithError("a switch was not answered");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        next = 1 - next;
        QCoreApplication::processEvents(); // this process's own messages and timers
        for (auto& account : group.accounts)
            account->drain();
    }
    manager->quitCurrentAccount();
}

// The baseline: a frame {5, n} straight to a child's socket, its login state callback
// and its answer, with no block involved.
void BM_BareFrameRoundTrip(benchmark::State& state)
{
    QTemporaryDir folder;
    QLocalServer answers;
    Accounts accounts;
    const QString path = folder.filePath(QStringLiteral("answers"));
    std::string rest;
    if (!answers.listen(path) || !startAccounts(accounts, groupName("bare"), 2)) {
        state.SkipWithError("the group did not form");
        return;
    }
    std::vector<QString> sockets;
    for (auto& account : accounts) {
        account->send("ack " + path.toStdString());
        if (!account->waitFor("ack set", rest)) {
            state.SkipWithError("a child did not answer");
            return;
        }
        sockets.push_back(FileUtils::userRuntimeFolder(QStringLiteral("vorq-ma")) + QLatin1Char('/') +
                          QString::number(account->pid()));
    }
    std::size_t next = 0;
    int value = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Json::Value message(Json::objectValue);
        message["code"] = 5;
        message["value"] = ++value;
        const std::string frame = FrameCodec::encode(JSONUtils::stringFromJSON(message));
        QLocalSocket socket;
        socket.connectToServer(sockets[next]);
        bool sent = socket.waitForConnected(2000) && socket.write(frame.data(), qint64(frame.size())) > 0 &&
                    socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
        if (!sent || !awaitAnswer(answers, 5)) {
            state.SkipWithError("a frame was not answered");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        next = 1 - next;
        for (auto& account : accounts)
            account->drain();
    }
}

} // namespace

BENCHMARK(BM_AccountListChangeLatency)
    ->Args({1, 10})->Args({0, 10})->Args({1, 1})->Args({0, 1})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToAccount)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrameRoundTrip)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
