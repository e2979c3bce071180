// The page frames' pushes beside the serialisation they cannot avoid.
#include "vorq_base/JSONUtils.h"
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
        state.PauseTiming();
        page.scripts.clear();
        state.ResumeTiming();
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
