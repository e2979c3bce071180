// The workbench's web bridge in real windows under a virtual X server, over the stand-in:
//  - a "tcpRequest" of the echo type from the page to its "onTcpReply" (page, core,
//    stand-in, page), 1 and 100 in flight, beside a bare QWebChannel echo (the page calls
//    a slot of a plain object that answers at once), in turns within one loop; every
//    request is timed in the page, for its p50 and p99. Between them, "inside": a
//    request of a type the bridge refuses at once, its road without the network;
//  - the memory of one bridge page in the workbench window beside about:blank in the
//    same kind of window: the renderer's resident memory and the program's growth.
// Run it as CTest runs the user-interface test: xvfb-run -a bin/vorq_ui_integration_bench
#include "UiHarness.h"
#include "../common/ResidentMemory.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_core/ICefWebView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Kept in the page: each request's time from its send to its answer, in milliseconds.
const char kDriver[] = R"(
window.__bench = (function () {
    var b = {seq: 0, sent: {}, times: [], left: 0, rounds: 0};
    b.arrive = function (id) {
        var t0 = b.sent[id];
        if (t0 === undefined)
            return;
        delete b.sent[id];
        b.times.push(performance.now() - t0);
        // The title tells the workbench at once, where polling would add its own delay.
        if (--b.left === 0)
            document.title = 'round ' + (++b.rounds);
    };
    b.round = function (n) {
        b.left = n;
        for (var i = 0; i < n; ++i) {
            var id = ++b.seq;
            b.sent[id] = performance.now();
            b.send(id);
        }
        return true;
    };
    b.take = function () {
        if (b.left > 0)
            return null;
        var taken = b.times;
        b.times = [];
        return JSON.stringify(taken);
    };
    return b;
})();
true;
)";

const char kBridgeSend[] = R"(
window.onTcpReply = function (message) {
    var reply = typeof message === 'string' ? JSON.parse(message) : message;
    __bench.arrive(reply.reqId);
};
__bench.send = function (id) {
    ZorvanOnlineClientApp.tcpRequest(JSON.stringify({reqId: id, msgType: __bench.type, timeoutSec: 15, body: {v: 1}}));
};
true;
)";

const char kEchoSend[] = R"(
new QWebChannel(qt.webChannelTransport, function (channel) { window.__echo = channel.objects.echo; });
__bench.send = function (id) { __echo.echo(id, function (answer) { __bench.arrive(answer); }); };
true;
)";

// The plain object of the baseline: answers at once.
class Echo : public QObject
{
    Q_OBJECT
public slots:
    int echo(int id) { return id; }
};

// A plain engine page with its own channel to an Echo, showing the same page as the
// bridge's, fetched from the stand-in too.
struct EchoPage
{
    EchoPage()
    {
        QFile source(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        source.open(QIODevice::ReadOnly);
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(QString::fromUtf8(source.readAll()));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        view.page()->scripts().insert(script);
        channel.registerObject(QStringLiteral("echo"), &echo);
        view.page()->setWebChannel(&channel);
        view.resize(500, 600);
        view.show();
        auto loaded = std::make_shared<int>(0);
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [loaded](bool ok) { *loaded = ok ? 1 : -1; });
        view.load(QUrl(uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html"))));
        ok = testsupport::pumpUntil([loaded] { return *loaded != 0; }, 20000) && *loaded == 1;
    }

    Echo echo;
    QWebChannel channel;
    QWebEngineView view;
    bool ok = false;
};

struct Rig
{
    Rig()
    {
        error = uiharness::startWorkbench();
        if (!error.empty())
            return;
        window.reset(new uiharness::Window);
        bridgePage = window->loadMain(uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html")))
                         ? uiharness::pageOf(window->mainWeb())
                         : nullptr;
        echoPage.reset(new EchoPage);
        const auto ready = [](QWebEnginePage* page, const char* send) {
            return page && uiharness::evaluate(page, QString::fromLatin1(kDriver)).toBool()
                && uiharness::evaluate(page, QString::fromLatin1(send)).toBool();
        };
        if (!ready(bridgePage, kBridgeSend))
            error = "the bridge page did not load";
        else if (!echoPage->ok || !ready(echoPage->view.page(), kEchoSend))
            error = "the echo page did not load";
        else if (!testsupport::pumpUntil(
                     [&] { return uiharness::evaluate(echoPage->view.page(), "!!window.__echo").toBool(); }))
            error = "the echo page's channel did not open";
    }

    std::string error;
    std::unique_ptr<uiharness::Window> window;
    QWebEnginePage* bridgePage = nullptr;
    std::unique_ptr<EchoPage> echoPage;
};

// Made by the first benchmark, ended by main while the engine still runs.
std::unique_ptr<Rig>& rigHolder()
{
    static std::unique_ptr<Rig> made;
    return made;
}

Rig& rig()
{
    if (!rigHolder())
        rigHolder().reset(new Rig);
    return *rigHolder();
}

// One round of n requests sent at once by the page; false when they did not all come
// back in time. Their times go to the microseconds. The main thread waits in its event
// loop, as in the workbench, never in a sleep between polls.
bool round(QWebEnginePage* page, int n, std::vector<double>& micros, const char* type = "echo")
{
    QEventLoop loop;
    bool ended = false;
    QObject::connect(page, &QWebEnginePage::titleChanged, &loop, [&ended, &loop](const QString& title) {
        if (title.startsWith(QLatin1String("round "))) {
            ended = true;
            loop.quit();
        }
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    page->runJavaScript(QStringLiteral("__bench.type = '%1'; __bench.round(%2)").arg(QLatin1String(type)).arg(n));
    loop.exec();
    Json::Value times;
    if (!ended || !JSONUtils::parseJSON(uiharness::evaluate(page, QStringLiteral("__bench.take()")).toString().toStdString(), times)
        || !times.isArray())
        return false;
    for (const Json::Value& ms : times)
        micros.push_back(ms.asDouble() * 1000.0);
    return int(times.size()) == n;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

void BM_BridgeRoundTripBesideChannelEcho(benchmark::State& state)
{
    Rig& made = rig();
    if (!made.error.empty()) {
        state.SkipWithError(made.error.c_str());
        return;
    }
    const int inFlight = int(state.range(0));
    std::vector<double> bridge, inside, echo;
    for (auto _ : state) {
        if (!round(made.bridgePage, inFlight, bridge) || !round(made.bridgePage, inFlight, inside, "auth")
            || !round(made.echoPage->view.page(), inFlight, echo)) {
            state.SkipWithError("a round did not come back");
            return;
        }
    }
    state.counters["bridge_p50_us"] = percentile(bridge, 0.50);
    state.counters["bridge_p99_us"] = percentile(bridge, 0.99);
    state.counters["inside_p50_us"] = percentile(inside, 0.50);
    state.counters["inside_p99_us"] = percentile(inside, 0.99);
    state.counters["echo_p50_us"] = percentile(echo, 0.50);
    state.counters["echo_p99_us"] = percentile(echo, 0.99);
    state.counters["ratio_p50"] = percentile(bridge, 0.50) / std::max(1.0, percentile(echo, 0.50));
}
BENCHMARK(BM_BridgeRoundTripBesideChannelEcho)->Arg(1)->Arg(100)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

struct PageMemory
{
    double renderer = 0.0;
    double growth = 0.0;
    qint64 pid = 0;
};

// A shown window of its own holding one web widget of the main web page's kind, loading
// the address; the renderer's memory once it painted, and what this process grew by.
bool measurePage(const QString& url, PageMemory& measured)
{
    const double before = residentMiB(QCoreApplication::applicationPid());
    QWidget window;
    window.resize(500, 600);
    vorq::ICefWebWidget* web = vorq::VORQBrowser::Instance()->CreateBrowserInside(&window, MainWebPage);
    web->GetWidget()->resize(window.size());
    window.show();
    auto loaded = std::make_shared<int>(0);
    QObject::connect(web->GetCefWebView(), &ICefWebView::SigLoadFinished, &window,
                     [loaded](bool ok) { *loaded = ok ? 1 : -1; });
    web->LoadUrl(url, QString(), false);
    if (!testsupport::pumpUntil([loaded] { return *loaded != 0; }, 20000) || *loaded != 1)
        return false;
    // The first frames paint after the load's end.
    testsupport::pumpFor(500);
    QWebEnginePage* page = uiharness::pageOf(web);
    measured.pid = page ? page->renderProcessPid() : 0;
    measured.renderer = residentMiB(measured.pid);
    measured.growth = residentMiB(QCoreApplication::applicationPid()) - before;
    return measured.renderer > 0.0;
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// about:blank and the bridge page in turns, each in a new window; medians of the
// iterations.
void BM_BridgePageMemoryBesideBlank(benchmark::State& state)
{
    Rig& made = rig();
    if (!made.error.empty()) {
        state.SkipWithError(made.error.c_str());
        return;
    }
    const QString bridgeUrl = uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html"));
    std::vector<double> blankRenderer, bridgeRenderer, blankGrowth, bridgeGrowth;
    int sharedRenderers = 0;
    for (auto _ : state) {
        PageMemory blank, bridge;
        if (!measurePage(QStringLiteral("about:blank"), blank) || !measurePage(bridgeUrl, bridge)) {
            state.SkipWithError("a page did not load");
            return;
        }
        sharedRenderers += blank.pid == bridge.pid ? 1 : 0;
        blankRenderer.push_back(blank.renderer);
        bridgeRenderer.push_back(bridge.renderer);
        blankGrowth.push_back(blank.growth);
        bridgeGrowth.push_back(bridge.growth);
    }
    state.counters["blank_renderer_MiB"] = median(blankRenderer);
    state.counters["bridge_renderer_MiB"] = median(bridgeRenderer);
    state.counters["renderer_diff_MiB"] = median(bridgeRenderer) - median(blankRenderer);
    state.counters["blank_growth_MiB"] = median(blankGrowth);
    state.counters["bridge_growth_MiB"] = median(bridgeGrowth);
    state.counters["shared_renderers"] = sharedRenderers;
}
BENCHMARK(BM_BridgePageMemoryBesideBlank)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// The engine's start turns its GPU off and, as root, its sandbox.
int main(int argc, char** argv)
{
    // Its debug lines would go to the terminal by the hundred in every round.
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rigHolder().reset();
    benchmark::Shutdown();
    return 0;
}

#include "UiBridgeBench.moc"
