#include "Engine.h"

#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QApplication>
#include <QWebEnginePage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace cefengine;

namespace {

using Clock = std::chrono::steady_clock;

// Every iteration one round trip; the counters give its median and 99th percentile.
struct Samples
{
    std::vector<double> micros;

    void add(Clock::time_point start)
    {
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    void report(benchmark::State& state)
    {
        if (micros.empty())
            return;
        std::sort(micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
};

// What the handlers see; kept by them, not by a benchmark's stack.
struct Trips
{
    bool done = false;
    bool answering = true;
    int arrivals = 0;
    Clock::time_point lastArrival;
    // The callback id of the last call, which waits for its answer.
    QVariant lastId;
};

struct Bench
{
    ViewUnderTest page{PanelPage};
    std::shared_ptr<Trips> trips = std::make_shared<Trips>();
    qint64 topFrame = -1;

    Bench()
    {
        JavaScriptChannel* channel = CefCommon::Instance()->GetJavaScriptChannel();
        QCefWebView* view = page.view.get();
        auto trips = this->trips;
        auto* topFrame = &this->topFrame;
        // A call with a callback is answered at once: the page's callback calls again.
        channel->RegisterJSExtensionFunc(QStringLiteral("RequestDataByType"),
                                         [view, topFrame, trips](ICefWebView*, qint64 frameId, const QString&,
                                                                 const QVariantList& args, const QString&) {
                                             trips->lastArrival = Clock::now();
                                             ++trips->arrivals;
                                             trips->lastId = args.value(3);
                                             *topFrame = frameId;
                                             if (trips->answering)
                                                 view->SendProcessMessage(frameId,
                                                                          QStringLiteral("process_message_javascript"),
                                                                          {QStringLiteral("ok"), args.value(3)});
                                         });
        channel->RegisterJSExtensionFunc(QStringLiteral("RequestDataByTypeEx"),
                                         [](ICefWebView*, qint64, const QString&, const QVariantList&, const QString&) {});
        channel->RegisterJSExtensionFunc(QStringLiteral("sendToMaster"),
                                         [trips](ICefWebView*, qint64, const QString&, const QVariantList&, const QString&) {
                                             trips->done = true;
                                         });
        if (!page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))))
            qFatal("the bench page did not load");
        page.view->ExecuteJavaScript(QStringLiteral(
            "window.pushes = 0; window.onTcpPush = function (body) {"
            " if (++window.pushes % 1000 === 0) ZorvanOnlineClientApp.sendToMaster('pushed'); };"
            "window.callAgain = function () {"
            " ZorvanOnlineClientApp.RequestDataByType('pin', 'app', 'bench', window.callAgain); };"));
        trips->answering = false;
        page.view->ExecuteJavaScript(QStringLiteral("window.callAgain();"));
        waitFor([trips] { return trips->arrivals > 0; });
    }

    template<typename Done>
    void waitFor(Done done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    void wait()
    {
        waitFor([this] { return trips->done; });
        trips->done = false;
    }
};

Bench& bench()
{
    static Bench* const shared = new Bench;
    return *shared;
}

// A page call, its handler's answer and the page's callback, measured between two calls
// of a page whose callback calls again at once: two hops between the processes.
void BM_PageCallToCallback(benchmark::State& state)
{
    Bench& b = bench();
    Samples samples;
    b.trips->answering = true;
    int seen = b.trips->arrivals;
    Clock::time_point previous;
    bool first = true;
    // The loop starts from the call that waits unanswered since the last run.
    b.page.view->SendProcessMessage(b.topFrame, QStringLiteral("process_message_javascript"),
                                    {QStringLiteral("ok"), b.trips->lastId});
    for (auto _ : state) {
        b.waitFor([&] { return b.trips->arrivals > seen; });
        seen = b.trips->arrivals;
        if (!first)
            samples.micros.push_back(std::chrono::duration<double, std::micro>(b.trips->lastArrival - previous).count());
        first = false;
        previous = b.trips->lastArrival;
    }
    b.trips->answering = false;
    samples.report(state);
}
BENCHMARK(BM_PageCallToCallback)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: an empty script there and its result back, two hops.
void BM_EmptyScriptRoundTrip(benchmark::State& state)
{
    Bench& b = bench();
    Samples samples;
    QWebEnginePage* page = b.page.view->GetPage();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto trips = b.trips;
        page->runJavaScript(QStringLiteral("0"), [trips](const QVariant&) { trips->done = true; });
        b.wait();
        samples.add(start);
    }
    samples.report(state);
}
BENCHMARK(BM_EmptyScriptRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 1,000 answers pushed into the top frame as calls of the page's function, until the
// page tells it has taken all of them.
void BM_ThousandPushes(benchmark::State& state)
{
    Bench& b = bench();
    const QString push = FormatJsMsg::BuildJsMsgForList(QStringLiteral("onTcpPush"),
                                                        {QStringLiteral("{\"subId\":\"s1\",\"code\":0,\"body\":\"x\"}")});
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            b.page.view->ExecuteJavaScriptInFrame(push, b.topFrame);
        b.wait();
    }
}
BENCHMARK(BM_ThousandPushes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same scripts run straight, without the bridge's frame dispatch.
void BM_ThousandScripts(benchmark::State& state)
{
    Bench& b = bench();
    const QString push = FormatJsMsg::BuildJsMsgForList(QStringLiteral("onTcpPush"),
                                                        {QStringLiteral("{\"subId\":\"s1\",\"code\":0,\"body\":\"x\"}")});
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            b.page.view->ExecuteJavaScript(push);
        b.wait();
    }
}
BENCHMARK(BM_ThousandScripts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    for (const auto& variable : {std::make_pair("QT_QPA_PLATFORM", "offscreen"),
                                 std::make_pair("QT_QUICK_BACKEND", "software"),
                                 std::make_pair("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu")}) {
        if (qEnvironmentVariableIsEmpty(variable.first))
            qputenv(variable.first, variable.second);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The pages end before the engine, which ends with the application object.
    CefCore::Instance()->ShutdownCef();
    return 0;
}
