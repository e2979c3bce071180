// The page frames' pushes beside the serialisation they cannot avoid, and the plug-in
// fan-out on recording widgets and on the engine.
#include "Engine.h"
#include "WebPage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/FrameFixture.h"
#include "vorq_browser/VORQBrowser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// 30 Chinese text messages as the chat module hands them to the page.
Json::Value chineseMessages()
{
    Json::Value messages(Json::arrayValue);
    for (int i = 0; i < 30; ++i) {
        Json::Value message(Json::objectValue);
        message["id"] = "MSG-" + std::to_string(i);
        message["from"] = "客户" + std::to_string(i);
        message["content"] = "您好，请问这件商品什么时候发货？我已经等了三天了，麻烦帮我查一下物流信息，谢谢！";
        message["timestamp"] = Json::UInt64(1700000000000ull + unsigned(i));
        message["type"] = "text";
        message["status"] = 1;
        messages.append(message);
    }
    return messages;
}

void BM_FirstPageMsgToScriptHandOff(benchmark::State& state)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("reception_frame_webview");
    vorq::ReceptResponse response;
    const Json::Value messages = chineseMessages();
    for (auto _ : state) {
        response.FirstPageMsgToRecept(messages, Json::Value(), 1);
        page.scripts.clear();
    }
}
BENCHMARK(BM_FirstPageMsgToScriptHandOff)->Unit(benchmark::kMicrosecond);

void BM_BareStringFromJsonOfTheBody(benchmark::State& state)
{
    Json::Value body(Json::objectValue);
    body["flag"] = 1;
    body["sessionType"] = 0;
    body["atUser"] = Json::Value();
    body["messages"] = chineseMessages();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONUtils::stringFromJSON(body));
}
BENCHMARK(BM_BareStringFromJsonOfTheBody)->Unit(benchmark::kMicrosecond);

// A customer message as the chat service reports it.
std::string customerMessage()
{
    Json::Value message(Json::objectValue);
    message["id"] = "MSG-1";
    message["mid"] = Json::UInt64(1700000000001ull);
    message["clientType"] = "pc";
    message["sessionId"] = "S-1";
    message["userPin"] = "客户甲";
    message["content"] = R"({"eleType":"text","data":"您好，请问什么时候发货？"})";
    message["msgKind"] = "chat";
    return JSONUtils::stringFromJSON(message);
}

// One customer message to 20 plug-ins, each in its own view.
void BM_ChatMessageToTwentyPlugins(benchmark::State& state)
{
    frametest::Pages pages;
    std::vector<frametest::RecordingWidget*> views;
    vorq::PluginResponse response;
    for (int i = 0; i < 20; ++i) {
        const QString id = QStringLiteral("plugin-%1").arg(i);
        views.push_back(&pages.add(id.toStdString()));
        response.PluginRegistNotify(id, QStringLiteral("2000"));
    }
    const std::string message = customerMessage();
    for (auto _ : state) {
        response.CustomerMsgNotify(message);
        for (frametest::RecordingWidget* view : views)
            view->scripts.clear();
    }
}
BENCHMARK(BM_ChatMessageToTwentyPlugins)->Unit(benchmark::kMicrosecond);

void BM_BareTwentyExecuteJavaScript(benchmark::State& state)
{
    frametest::Pages pages;
    std::vector<frametest::RecordingWidget*> views;
    for (int i = 0; i < 20; ++i)
        views.push_back(&pages.add("plugin-" + std::to_string(i)));
    const QString script = QStringLiteral("SetCustomChatMsg(") + QString::fromStdString(customerMessage()) + ");";
    for (auto _ : state) {
        for (frametest::RecordingWidget* view : views)
            view->ExecuteJavaScript(script);
        for (frametest::RecordingWidget* view : views)
            view->scripts.clear();
    }
}
BENCHMARK(BM_BareTwentyExecuteJavaScript)->Unit(benchmark::kMicrosecond);

// The fan-out's fixed part: the message read and written again before it becomes script.
void BM_MessageReadAndWrittenAgain(benchmark::State& state)
{
    const std::string message = customerMessage();
    for (auto _ : state) {
        Json::Value parsed;
        JSONUtils::parseJSON(message, parsed);
        benchmark::DoNotOptimize(QString::fromStdString(JSONUtils::stringFromJSON(parsed)));
    }
}
BENCHMARK(BM_MessageReadAndWrittenAgain)->Unit(benchmark::kMicrosecond);

// --- The same fan-out on the engine ----------------------------------------------------------------

// Twenty plug-in pages, each in a real view registered under its plug-in id, made at the
// first engine measure and closed before the program ends.
struct EnginePlugins
{
    EnginePlugins()
    {
        for (int i = 0; i < 20; ++i) {
            const QString id = QStringLiteral("engine-plugin-%1").arg(i);
            pages.push_back(std::make_unique<cefengine::WebPage>(PluginPage));
            if (!pages.back()->load(cefengine::pageUrl(cefengine::homeHost, QStringLiteral("/web/plugin.html?answer=SetCustomChatMsg")), id))
                qFatal("a plug-in page did not load");
            vorq::VORQBrowser::Instance()->SetCefViewMap(id, pages.back()->widget.get());
            ids.push_back(id);
        }
    }
    ~EnginePlugins()
    {
        for (const QString& id : ids)
            vorq::VORQBrowser::Instance()->SetCefViewMap(id, nullptr);
    }
    std::vector<std::unique_ptr<cefengine::WebPage>> pages;
    std::vector<QString> ids;
};

std::unique_ptr<EnginePlugins> g_enginePlugins;

EnginePlugins& enginePlugins()
{
    if (!g_enginePlugins)
        g_enginePlugins = std::make_unique<EnginePlugins>();
    return *g_enginePlugins;
}

// The renderers run each script after the call has returned: a fixed number of
// iterations bounds what waits for them, and their events are handled between turns.
// The fan-out and the bare calls take turns, each first in every other turn, so that
// the machine's load falls on both alike; the counters are their mean hand-off times.
void BM_EngineFanOutBesideBareInTurns(benchmark::State& state)
{
    EnginePlugins& plugins = enginePlugins();
    vorq::PluginResponse response;
    for (const QString& id : plugins.ids)
        response.PluginRegistNotify(id, QStringLiteral("2000"));
    const std::string message = customerMessage();
    const QString script = QStringLiteral("SetCustomChatMsg(") + QString::fromStdString(message) + ");";
    QElapsedTimer clock;
    clock.start();
    qint64 fanOut = 0;
    qint64 bare = 0;
    bool fanOutFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const qint64 start = clock.nsecsElapsed();
            if ((turn == 0) == fanOutFirst) {
                response.CustomerMsgNotify(message);
                fanOut += clock.nsecsElapsed() - start;
            } else {
                for (const auto& page : plugins.pages)
                    page->widget->ExecuteJavaScript(script);
                bare += clock.nsecsElapsed() - start;
            }
        }
        fanOutFirst = !fanOutFirst;
        QCoreApplication::processEvents();
    }
    const double turns = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["fan_out_us"] = double(fanOut) / turns / 1000.0;
    state.counters["bare_us"] = double(bare) / turns / 1000.0;
    state.counters["ratio"] = double(fanOut) / double(std::max<qint64>(1, bare));
}
BENCHMARK(BM_EngineFanOutBesideBareInTurns)->Iterations(2000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    for (const auto& variable : {std::make_pair("QT_QPA_PLATFORM", "offscreen"),
                                 std::make_pair("QT_QUICK_BACKEND", "software"),
                                 std::make_pair("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"),
                                 std::make_pair("QTWEBENGINE_DISABLE_SANDBOX", "1")}) {
        if (qEnvironmentVariableIsEmpty(variable.first))
            qputenv(variable.first, variable.second);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_enginePlugins.reset();
    benchmark::Shutdown();
    return 0;
}
