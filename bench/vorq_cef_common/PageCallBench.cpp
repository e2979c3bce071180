// The road of one page request on the main thread: a network call handed to the
// page-call channel, through the view's hook and the dispatcher to the registered
// handler, beside the same handler called straight; and an answer's call text with its
// elements escaped beside plain quoting. Run by hand:
//   vorq_cef_common_bench --benchmark_min_time=1
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <vector>

namespace {

struct CountingRequest : ICefRequest
{
    long long calls = 0;
    qsizetype bytes = 0;
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override
    {
        ++calls;
        bytes += request.message.size();
    }
};

const QString kRequest = QStringLiteral(
    "{\"reqId\":\"r-1029\",\"api\":\"order.detail.query\",\"profile\":\"prod\",\"data\":{\"orderId\":"
    "\"20261217-0001\",\"fields\":[\"items\",\"payment\",\"logistics\"]},\"page\":\"main_web_frame_webview\"}");

void BM_PageCallThroughTheChannel(benchmark::State& state)
{
    CountingRequest handler;
    ProcessRequestFromJS::Instance()->RegisterCefRequestNetworkFunc("httpRequest", &handler);
    JavaScriptChannel channel;
    const QString viewId = QStringLiteral("main_web_frame_webview");
    const QString name = QStringLiteral("httpRequest");
    const QVariantList args{kRequest};
    for (auto _ : state)
        benchmark::DoNotOptimize(channel.HandleCallback(nullptr, 7, viewId, name, args));
    ProcessRequestFromJS::Instance()->RegisterCefRequestNetworkFunc("httpRequest", nullptr);
    state.SetItemsProcessed(handler.calls);
}
BENCHMARK(BM_PageCallThroughTheChannel);

// Baseline: the record built by hand and the handler called directly.
void BM_PageCallStraightToTheHandler(benchmark::State& state)
{
    CountingRequest handler;
    const QString viewId = QStringLiteral("main_web_frame_webview");
    const QVariantList args{kRequest};
    for (auto _ : state) {
        CEF_REQUEST_INFO request;
        request.method = QStringLiteral("httpRequest");
        request.viewId = viewId;
        request.message = args.value(0).toString();
        handler.CefRequestFunc(request);
    }
    state.SetItemsProcessed(handler.calls);
}
BENCHMARK(BM_PageCallStraightToTheHandler);

std::vector<QString> answerElements()
{
    return {QStringLiteral("r-1029"), QStringLiteral("0"), kRequest, QStringLiteral("line one\nline two")};
}

void BM_AnswerTextEscaped(benchmark::State& state)
{
    const std::vector<QString> elements = answerElements();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatJsMsg::BuildJsMsgForList(QStringLiteral("onHttpResponse"), elements));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerTextEscaped);

// Baseline: each element quoted as it stands, which lets a quote end the literal.
void BM_AnswerTextQuotedOnly(benchmark::State& state)
{
    const std::vector<QString> elements = answerElements();
    for (auto _ : state) {
        QStringList quoted;
        for (const QString& element : elements)
            quoted.append(QLatin1Char('"') + element + QLatin1Char('"'));
        benchmark::DoNotOptimize(QStringLiteral("onHttpResponse(") + quoted.join(QLatin1Char(',')) +
                                 QStringLiteral(");"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerTextQuotedOnly);

} // namespace

BENCHMARK_MAIN();
