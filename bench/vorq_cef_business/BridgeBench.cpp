// The pages' network bridge, against the stand-in with a logged-in core:
//  - a "tcpRequest" from the page call to its "onTcpReply", 1 and 100 in flight, each
//    request's time kept for its p50 and p99, beside the bare NetworkService::request
//    of the same packets to its callback;
//  - a push of 1 KB, 64 KB and 1 MB to 10 subscribed pages (the bridge's reply script
//    into each view), beside stringFromJSON of the same body for each;
//  - both again with bridge and bare in turns within one loop.
#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"

#include "common/RecordingWebView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Times each script the bridge runs in it.
class TimedView : public testsupport::RecordingWebView
{
public:
    // An engine view hands out the address it holds.
    QUrl GetUrl() override { return url; }
    const QUrl url{QStringLiteral("https://im.zorvan.com/bench.html")};
    bool ExecuteJavaScript(const QString& code) override
    {
        arrivals.push_back(clock->nsecsElapsed());
        bytes += code.size();
        return !code.isEmpty();
    }
    const QElapsedTimer* clock = nullptr;
    std::vector<qint64> arrivals;
    qint64 bytes = 0;
};

struct Rig
{
    Rig()
    {
        ok = server.start();
        const std::string app = root.path().toStdString() + "/app";
        const std::string data = root.path().toStdString() + "/data";
        QDir().mkpath(QString::fromStdString(data));
        agent::StandInPorts ports;
        ports.im = server.imPort();
        ports.http = server.httpPort();
        server.handle("bench_echo", [](const Json::Value& request) { return devserver::Reply::body(request["body"]); });
        ok = ok && agent::writeTesterFile(app, ports, "error", agent::CoreTimings());
        client.reset(new agent::Agent(app, data));
        ok = ok && client->start(true);
        vorq::VORQCefBusiness::Instance();
        int code = 0;
        client->login("Agent01", "secret-1", [&code](int result) { code = result; });
        QElapsedTimer wait;
        wait.start();
        while ((code != 1 || !VORQCore::shareInstance()->networkService()->isAuthenticated()) && wait.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ok = ok && code == 1;
    }
    devserver::DevServer server;
    QTemporaryDir root;
    std::unique_ptr<agent::Agent> client;
    bool ok = false;
};

Rig& rig()
{
    static Rig made;
    return made;
}

void pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer wait;
    wait.start();
    while (!done() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

qint64 percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

void report(benchmark::State& state, std::vector<qint64>& latencies, const std::string& prefix = std::string())
{
    state.counters[prefix + "p50_us"] = double(percentile(latencies, 0.50)) / 1000.0;
    state.counters[prefix + "p99_us"] = double(percentile(latencies, 0.99)) / 1000.0;
}

// One round of requests through the bridge, each to its "onTcpReply": their latencies.
void bridgeRound(TimedView& view, const QElapsedTimer& clock, int inFlight, std::vector<qint64>& latencies)
{
    static const QString text = QString::fromStdString(R"({"reqId":1,"msgType":"bench_echo","body":{"v":1}})");
    view.arrivals.clear();
    std::vector<qint64> sent;
    for (int i = 0; i < inFlight; ++i) {
        sent.push_back(clock.nsecsElapsed());
        ProcessRequestFromJS::Instance()->ProcessTcpRequest("reception_frame_webview", {text}, &view);
    }
    pumpUntil([&] { return int(view.arrivals.size()) >= inFlight; });
    for (std::size_t i = 0; i < view.arrivals.size() && i < sent.size(); ++i)
        latencies.push_back(view.arrivals[i] - sent[i]);
}

// The same round straight through NetworkService::request.
void bareRound(const QElapsedTimer& clock, int inFlight, std::vector<qint64>& latencies)
{
    static const Json::Value body = [] {
        Json::Value value(Json::objectValue);
        value["v"] = 1;
        return value;
    }();
    auto service = VORQCore::shareInstance()->networkService();
    auto arrivals = std::make_shared<std::vector<qint64>>();
    std::vector<qint64> sent;
    for (int i = 0; i < inFlight; ++i) {
        sent.push_back(clock.nsecsElapsed());
        service->request("bench_echo", body, 15,
                         [arrivals, &clock](const QNetworkEnvelope&) { arrivals->push_back(clock.nsecsElapsed()); });
    }
    pumpUntil([&] { return int(arrivals->size()) >= inFlight; });
    for (std::size_t i = 0; i < arrivals->size() && i < sent.size(); ++i)
        latencies.push_back((*arrivals)[i] - sent[i]);
}

void BM_TcpRequestToOnTcpReply(benchmark::State& state)
{
    if (!rig().ok) {
        state.SkipWithError("no stand-in login");
        return;
    }
    TimedView view;
    QElapsedTimer clock;
    clock.start();
    view.clock = &clock;
    std::vector<qint64> latencies;
    for (auto _ : state)
        bridgeRound(view, clock, int(state.range(0)), latencies);
    report(state, latencies);
}
BENCHMARK(BM_TcpRequestToOnTcpReply)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareNetworkServiceRequest(benchmark::State& state)
{
    if (!rig().ok) {
        state.SkipWithError("no stand-in login");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> latencies;
    for (auto _ : state)
        bareRound(clock, int(state.range(0)), latencies);
    report(state, latencies);
}
BENCHMARK(BM_BareNetworkServiceRequest)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Bridge and bare rounds in turns, so that a loaded machine weighs on both alike.
void BM_ReplyBesideBareInTurns(benchmark::State& state)
{
    if (!rig().ok) {
        state.SkipWithError("no stand-in login");
        return;
    }
    const int inFlight = int(state.range(0));
    TimedView view;
    QElapsedTimer clock;
    clock.start();
    view.clock = &clock;
    std::vector<qint64> bridge, bare;
    for (auto _ : state) {
        bridgeRound(view, clock, inFlight, bridge);
        bareRound(clock, inFlight, bare);
    }
    report(state, bridge, "bridge_");
    report(state, bare, "bare_");
    state.counters["ratio_p50"] = double(percentile(bridge, 0.50)) / double(std::max<qint64>(1, percentile(bare, 0.50)));
    state.counters["ratio_p99"] = double(percentile(bridge, 0.99)) / double(std::max<qint64>(1, percentile(bare, 0.99)));
}
BENCHMARK(BM_ReplyBesideBareInTurns)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMicrosecond);

Json::Value pushOf(std::size_t bytes)
{
    Json::Value push(Json::objectValue);
    push["subId"] = 1;
    push["code"] = 1;
    push["msgType"] = "bench_push";
    push["msgID"] = "m-1";
    push["body"]["text"] = std::string(bytes, 'x');
    return push;
}

// Ten subscribed pages, each its own view.
struct TenPages
{
    explicit TenPages(const QElapsedTimer& clock)
    {
        for (auto& view : views) {
            view.reset(new TimedView);
            view->clock = &clock;
            targets.push_back({view.get(), "bench", false});
        }
    }
    void push(const Json::Value& message)
    {
        for (const vorq::ReplyTarget& target : targets)
            vorq::NetworkProcess::invokeJsPush(message, target);
    }
    void clear()
    {
        for (auto& view : views)
            view->arrivals.clear();
    }
    std::unique_ptr<TimedView> views[10];
    std::vector<vorq::ReplyTarget> targets;
};

void BM_PushToTenPages(benchmark::State& state)
{
    const Json::Value push = pushOf(std::size_t(state.range(0)));
    QElapsedTimer clock;
    clock.start();
    TenPages pages(clock);
    for (auto _ : state) {
        pages.push(push);
        pages.clear();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 10 * state.range(0));
}
BENCHMARK(BM_PushToTenPages)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void BM_BareStringFromJsonTenTimes(benchmark::State& state)
{
    const Json::Value push = pushOf(std::size_t(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(JSONUtils::stringFromJSON(push));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 10 * state.range(0));
}
BENCHMARK(BM_BareStringFromJsonTenTimes)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

// Ten pushes and ten bare serialisations of the same body in turns; medians of each.
void BM_PushBesideBareInTurns(benchmark::State& state)
{
    const Json::Value push = pushOf(std::size_t(state.range(0)));
    QElapsedTimer clock;
    clock.start();
    TenPages pages(clock);
    std::vector<qint64> bridge, bare;
    for (auto _ : state) {
        const qint64 start = clock.nsecsElapsed();
        pages.push(push);
        const qint64 pushed = clock.nsecsElapsed();
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(JSONUtils::stringFromJSON(push));
        bare.push_back(clock.nsecsElapsed() - pushed);
        bridge.push_back(pushed - start);
        pages.clear();
    }
    state.counters["bridge_us"] = double(percentile(bridge, 0.50)) / 1000.0;
    state.counters["bare_us"] = double(percentile(bare, 0.50)) / 1000.0;
    state.counters["ratio"] = double(percentile(bridge, 0.50)) / double(std::max<qint64>(1, percentile(bare, 0.50)));
}
BENCHMARK(BM_PushBesideBareInTurns)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    setting.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(setting);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
