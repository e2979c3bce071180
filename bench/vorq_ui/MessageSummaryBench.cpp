// Summaries of 10,000 stored message bodies of mixed kinds, beside parsing the same bodies
// with JsonCpp and concatenating their texts. Goal: within 1.5x of the bare parse.
// Run: build/bin/vorq_ui_bench --benchmark_filter=Summary

#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_ui/MessageUtil.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <QString>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const int kBodies = 10000;

Json::Value part(int type, const std::string& content)
{
    Json::Value item(Json::objectValue);
    item["type"] = type;
    item["content"] = content;
    return item;
}

// Mostly text messages of one to four parts (some emojis, some past 100 characters),
// then photos, voices, documents, videos, cards and system messages.
const std::vector<std::string>& storedBodies()
{
    static const std::vector<std::string> bodies = [] {
        std::mt19937 random(20261218);
        std::vector<std::string> made;
        made.reserve(kBodies);
        for (int i = 0; i < kBodies; ++i) {
            Json::Value body(Json::objectValue);
            body["msgId"] = "m" + std::to_string(i);
            body["from"] = "customer" + std::to_string(i % 97);
            const int kind = int(random() % 100);
            if (kind < 60) {
                body["type"] = 1;
                body["atMe"] = kind % 7 == 0 ? 1 : 0;
                Json::Value texts(Json::arrayValue);
                const int parts = 1 + int(random() % 4);
                for (int p = 0; p < parts; ++p) {
                    if (random() % 4 == 0)
                        texts.append(part(2, "#E-s" + std::to_string(10 + random() % 60)));
                    else
                        texts.append(part(1, std::string(5 + random() % 70, char('a' + p)) + " \xe5\xa5\xbd"));
                }
                body["texts"] = texts;
            } else if (kind < 70) {
                body["type"] = 3;
                body["url"] = "https://img.example.test/" + std::to_string(i) + ".jpg";
            } else if (kind < 78) {
                body["type"] = 4;
                body["duration"] = int(random() % 60);
            } else if (kind < 83) {
                body["type"] = 5;
            } else if (kind < 88) {
                body["type"] = 6;
            } else if (kind < 94) {
                body["type"] = 16;
                body["nativeId"] = kind % 2 ? "red_packet" : "goods";
                body["content"] = "Card " + std::to_string(i);
            } else {
                body["type"] = 256;
                body["flag"] = kind % 2;
                body["content"] = "Session transferred to agent " + std::to_string(i % 13);
            }
            made.push_back(JSONUtils::stringFromJSON(body));
        }
        return made;
    }();
    return bodies;
}

// The summaries as the session lists make them, with the workbench's core logged in
// (emoji parts ask its emoji module first).
void BM_MessageSummary(benchmark::State& state)
{
    const std::string& error = testsupport::startUiWorkbench().error;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string>& bodies = storedBodies();
    for (auto _ : state) {
        for (const std::string& body : bodies)
            benchmark::DoNotOptimize(vorq::MessageUtil::messageSummary(body));
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_MessageSummary)->Unit(benchmark::kMillisecond);

// The floor: one JsonCpp reader parses each body and the texts are joined as they stand.
void BM_BareParseAndConcatenate(benchmark::State& state)
{
    const std::vector<std::string>& bodies = storedBodies();
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    for (auto _ : state) {
        for (const std::string& body : bodies) {
            Json::Value json;
            std::string errors;
            if (!reader->parse(body.data(), body.data() + body.size(), &json, &errors))
                continue;
            QString text;
            const Json::Value& texts = json["texts"];
            if (texts.isArray()) {
                for (const Json::Value& item : texts)
                    text += QString::fromStdString(item["content"].asString());
            } else {
                text = QString::fromStdString(json["content"].asString());
            }
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_BareParseAndConcatenate)->Unit(benchmark::kMillisecond);

} // namespace
