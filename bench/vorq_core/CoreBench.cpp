// Pushes from the stand-in through NetworkService to subscribers on the main thread,
// the splitting of message texts into text and emoji items, and the customer search's
// answer of 100 stored users made into the interface's records and freed.
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/inner/ModelConverters.h"
#include "vorq_core/inner/NetworkServicePrivate.h"
#include "vorq_core/inner/UserConverters.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_core/UserTypes.h"
#include "vorq_network/TCPClient.h"

#include <benchmark/benchmark.h>

#include <regex>

namespace {

using testsupport::pumpUntil;

// One stand-in, one authenticated client, one network service for the whole run.
struct Rig
{
    static Rig& get()
    {
        static Rig rig;
        return rig;
    }

    Rig()
    {
        if (!server.start())
            return;
        client = testsupport::agentClient(server);
        if (!client)
            return;
        std::weak_ptr<TCPClient> weak = client;
        service = std::make_unique<NetworkService>(NetworkServicePrivate::create([weak] { return weak.lock(); }));
        ok = true;
    }

    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    std::unique_ptr<NetworkService> service;
    bool ok = false;
};

Json::Value pushPacket(const std::string& type)
{
    Json::Value push(Json::objectValue);
    push["type"] = type;
    push["id"] = "push-id";
    push["from"]["app"] = "im.customer";
    push["from"]["pin"] = "customer";
    push["mid"] = 12345;
    push["body"]["content"] = "a push of a web page's subscription";
    push["body"]["count"] = 3;
    return push;
}

// args: subscribers
void BM_PushesToSubscribers(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int subscribers = static_cast<int>(state.range(0));
    const std::string type = "bench_push_" + std::to_string(subscribers);
    long long calls = 0; // on the main thread
    std::vector<std::string> ids;
    for (int i = 0; i < subscribers; ++i)
        ids.push_back(rig.service->subscribe(type, [&calls](const QNetworkEnvelope&) { ++calls; }));
    const Json::Value push = pushPacket(type);
    const int batch = 1000;
    long long pushes = 0;
    for (auto _ : state) {
        rig.server.pushMany(push, batch);
        pushes += batch;
        const long long expected = pushes * subscribers;
        if (!pumpUntil([&] { return calls >= expected; }, 30000)) {
            state.SkipWithError("pushes missing");
            break;
        }
    }
    for (const auto& id : ids)
        rig.service->unsubscribe(id);
    state.SetItemsProcessed(pushes);
    state.counters["pushes_per_s"] = benchmark::Counter(static_cast<double>(pushes), benchmark::Counter::kIsRate);
    state.counters["callbacks_per_s"] =
        benchmark::Counter(static_cast<double>(pushes * subscribers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushesToSubscribers)->Arg(1)->Arg(10)->UseRealTime();

// About 1 KB: Chinese and Latin text with an emoji code every few words.
std::string textWithEmoji()
{
    const std::string words[] = {"\xe4\xbd\xa0\xe5\xa5\xbd", "order", "\xe5\x8f\x91\xe8\xb4\xa7", "thanks",
                                 "\xe9\x80\x80\xe6\xac\xbe", "please wait"};
    const std::string codes[] = {"#E-a01", "#E-s12", "#E-j07", "#E-b33", "#E-n90"};
    std::string text;
    for (int i = 0; text.size() < 1024; ++i) {
        text += words[i % 6];
        text += ' ';
        if (i % 3 == 2)
            text += codes[i % 5];
    }
    return text;
}

void BM_ParseTextContentToJson(benchmark::State& state)
{
    const std::string text = textWithEmoji();
    std::size_t items = 0;
    for (auto _ : state) {
        Json::Value out(Json::arrayValue);
        parseTextContentToJson(text, 0, out);
        items = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations());
    state.counters["items_per_text"] = static_cast<double>(items);
}
BENCHMARK(BM_ParseTextContentToJson);

// The same split with the ECMAScript regular expression, for comparison.
void BM_ParseTextWithStdRegex(benchmark::State& state)
{
    const std::string text = textWithEmoji();
    const std::regex code("#E-(a|b|j|n|s)[0-9][0-9]");
    for (auto _ : state) {
        Json::Value out(Json::arrayValue);
        std::size_t last = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
            const auto at = static_cast<std::size_t>(it->position());
            if (at > last) {
                Json::Value item(Json::objectValue);
                item["type"] = 1;
                item["content"] = text.substr(last, at - last);
                out.append(item);
            }
            Json::Value item(Json::objectValue);
            item["type"] = 2;
            item["content"] = it->str();
            out.append(item);
            last = at + it->length();
        }
        if (last < text.size()) {
            Json::Value item(Json::objectValue);
            item["type"] = 1;
            item["content"] = text.substr(last);
            out.append(item);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseTextWithStdRegex);

// The columns the customer search fills (no avatar file, no remark name, no label), the
// others left empty as the search leaves them.
void BM_SearchedUsersToInfos(benchmark::State& state)
{
    std::vector<UserModel> users(100);
    for (std::size_t i = 0; i < users.size(); ++i) {
        users[i].pin = "buyer" + std::to_string(1000 + i);
        users[i].app = "im.customer";
        users[i].appPin = users[i].pin + ":" + users[i].app;
        users[i].nickname = "Customer kw" + std::to_string(i);
    }
    for (auto _ : state) {
        QVector<QUserInfo*> infos;
        userModelsToUserInfos(users, infos);
        benchmark::DoNotOptimize(infos.data());
        qDeleteAll(infos);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * users.size()));
}
BENCHMARK(BM_SearchedUsersToInfos);

} // namespace
