// The compact text of JSON values as the receive path and the pages write them, beside
// the library's FastWriter writing the same values (the same bytes). Run by hand:
//   vorq_base_bench --benchmark_filter=CompactText
#include "vorq_base/JSONUtils.h"

#include <json/writer.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A received text message's chat info: two short members.
Json::Value chatInfo()
{
    Json::Value info(Json::objectValue);
    info["venderId"] = "vender-0001";
    info["sid"] = "sid-customer-000123";
    return info;
}

// A page's batch: 20 messages of a dozen members, a quarter of their texts non-ASCII.
Json::Value pageBatch()
{
    Json::Value batch(Json::arrayValue);
    for (int i = 0; i < 20; ++i) {
        Json::Value message(Json::objectValue);
        message["msgId"] = "msg-" + std::to_string(100000 + i);
        message["mid"] = Json::UInt64(7000000000ULL + i);
        message["timestamp"] = Json::UInt64(1767000000000ULL + i * 1000);
        message["type"] = "text";
        message["content"] = i % 4 == 0 ? "\xe4\xbd\xa0\xe5\xa5\xbd, is the order shipped?"
                                        : "Hello, is order " + std::to_string(i) + " shipped yet? \"Soon\" was said.";
        message["sender"]["app"] = "customer.app";
        message["sender"]["pin"] = "customer-000123";
        message["read"] = i % 2 == 0;
        message["state"] = 0;
        message["chatinfo"] = chatInfo();
        batch.append(std::move(message));
    }
    return batch;
}

Json::Value shape(int which)
{
    return which == 0 ? chatInfo() : pageBatch();
}

void BM_CompactText(benchmark::State& state)
{
    const Json::Value value = shape(int(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = JSONUtils::stringFromJSON(value);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_CompactTextLibrary(benchmark::State& state)
{
    const Json::Value value = shape(int(state.range(0)));
    std::size_t bytes = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    for (auto _ : state) {
        Json::FastWriter writer;
        writer.omitEndingLineFeed();
        std::string text = writer.write(value);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
#pragma GCC diagnostic pop
    state.SetBytesProcessed(int64_t(bytes));
}

} // namespace

// 0: a chat info, 1: a page batch of 20 messages.
BENCHMARK(BM_CompactText)->Arg(0)->Arg(1);
BENCHMARK(BM_CompactTextLibrary)->Arg(0)->Arg(1);
