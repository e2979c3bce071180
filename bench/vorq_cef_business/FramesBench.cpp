// The page frames' pushes beside the serialisation they cannot avoid.
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/FrameFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
