// Received chat messages: pushes from the stand-in through the chat network and the
// receive queue to the chat module's listener, the time from a push to its batch, the
// parse of one packet, the page object of one message and the frame of a packet of receipts.
#include "common/ChatStubs.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/ModelConverter.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/chat/ChatInfo.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::pumpUntil;

// Session ids for every session; nothing else is asked of it on this road.
using Delegate = testsupport::SessionKeyDelegate;

// Counts the messages of every batch and stamps the last batch.
class Receiver : public testsupport::NullReceiveListener
{
public:
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>& caches) override
    {
        long long n = 0;
        for (const auto& kind : caches)
            for (const auto& cache : kind.second)
                n += static_cast<long long>(cache->messages.size());
        lastBatch.store(Clock::now().time_since_epoch().count());
        messages += n;
        ++batches;
    }

    std::atomic<long long> messages{0};
    std::atomic<long long> batches{0};
    std::atomic<Clock::rep> lastBatch{0};
};

Json::Value customerPush(int customer)
{
    Json::Value push(Json::objectValue);
    push["type"] = "chat_message";
    push["id"] = "push-" + std::to_string(customer);
    push["mid"] = 1000 + customer;
    push["from"]["app"] = "im.customer";
    push["from"]["pin"] = "customer" + std::to_string(customer);
    push["from"]["clientType"] = "comet";
    push["to"]["app"] = "vi.ridiru";
    push["to"]["pin"] = "waiter";
    push["body"]["type"] = "text";
    push["body"]["content"] = "Hello, has my order left the warehouse yet? It was due yesterday.";
    push["body"]["chatinfo"]["venderId"] = "v1";
    push["body"]["chatinfo"]["sid"] = "sid-" + std::to_string(customer);
    push["body"]["chatinfo"]["pid"] = "100012";
    return push;
}

// One stand-in, one authenticated client and the chat module's receive road.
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
        queue = std::make_shared<SerialQueue>("chat module");
        serializer = std::make_shared<chat::ChatSerializer>(&delegate);
        serializer->changeUser("vi.ridiru", "waiter");
        network = std::make_shared<chat::ChatNetwork>(queue, client, &delegate, serializer);
        receiveQueue = std::make_shared<chat::ChatReceiveQueue>(queue, network, serializer, &receiver, &delegate);
        network->registerBroadcast();
        ok = true;
    }

    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    Delegate delegate;
    Receiver receiver;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<chat::ChatSerializer> serializer;
    std::shared_ptr<chat::ChatNetwork> network;
    std::shared_ptr<chat::ChatReceiveQueue> receiveQueue;
    bool ok = false;
};

// args: pushes per round (one customer each 50 pushes)
void BM_PushesToReceiveListener(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int round = static_cast<int>(state.range(0));
    long long pushed = 0;
    for (auto _ : state) {
        const long long before = rig.receiver.messages.load();
        for (int customer = 0; customer < round / 50; ++customer)
            rig.server.pushMany(customerPush(customer), 50);
        pushed += round;
        if (!pumpUntil([&] { return rig.receiver.messages.load() >= before + round; }, 60000)) {
            state.SkipWithError("messages missing");
            break;
        }
    }
    state.SetItemsProcessed(pushed);
    state.counters["pushes_per_s"] = benchmark::Counter(static_cast<double>(pushed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushesToReceiveListener)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// From one push to the batch holding it reaching the listener.
void BM_PushToBatchLatency(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const Json::Value push = customerPush(7);
    for (auto _ : state) {
        const long long before = rig.receiver.batches.load();
        const auto start = Clock::now();
        rig.server.push(push);
        if (!pumpUntil([&] { return rig.receiver.batches.load() > before; }, 10000)) {
            state.SkipWithError("batch missing");
            break;
        }
        const auto delivered = Clock::time_point(Clock::duration(rig.receiver.lastBatch.load()));
        state.SetIterationTime(std::chrono::duration<double>(delivered - start).count());
    }
}
BENCHMARK(BM_PushToBatchLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The parse of one customer text packet on the chat module queue.
void BM_DeserializeChatMessage(benchmark::State& state)
{
    Delegate delegate;
    chat::ChatSerializer serializer(&delegate);
    serializer.changeUser("vi.ridiru", "waiter");
    auto packet = std::make_shared<TCPPacket>();
    packet->json2Packet(customerPush(1));
    for (auto _ : state) {
        chat::ChatMessageModel message;
        chat::ChatInfo info;
        benchmark::DoNotOptimize(serializer.deserializeChatMessage(4, packet, message, info, false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeserializeChatMessage);

// Received customer texts as the chat logic converts them for the page, one customer
// after another.
struct PageObjects
{
    PageObjects(int customers, bool chinese)
    {
        serializer->changeUser("vi.ridiru", "waiter");
        for (int customer = 0; customer < customers; ++customer) {
            const std::string pin = "customer" + std::to_string(customer);
            chat::LocalSessionModel session;
            session.sessionType = 4;
            session.sessionID = "v1|4|im.customer|" + pin;
            session.venderID = "v1";
            session.ownerAppID = "im.customer";
            session.ownerPin = pin;
            chat::ChatMessageModel message;
            message.contentType = chat::ContentText;
            message.senderAppID = "im.customer";
            message.senderPin = pin;
            message.senderClientType = "comet";
            message.msgID = "push-" + std::to_string(customer);
            message.mid = 1000 + static_cast<u64>(customer);
            message.content = chinese ? "您好，我的订单昨天就该发货了，现在到哪里了？请帮我查一下物流"
                                      : "Hello, has my order left the warehouse yet? It was due yesterday.";
            message.direction = chat::DirectionIn;
            message.status = chat::StatusSent;
            message.msgFlag = chat::MsgFlag::ConsultPeer;
            message.timestamp = 1700000000000ull + static_cast<u64>(customer);
            message.sid = "sid-" + std::to_string(customer);
            message.chatInfo = R"({"pid":"100012","sid":")" + message.sid + R"(","venderId":"v1"})";
            sessions.push_back(session);
            messages.push_back(message);
        }
    }

    // The page's array text, emptied now and then as each batch starts a new one.
    void endObject()
    {
        const std::size_t kBatchText = 64 * 1024;
        text += ',';
        if (text.size() > kBatchText)
            text.clear();
    }

    std::shared_ptr<chat::ChatSerializer> serializer = std::make_shared<chat::ChatSerializer>(nullptr);
    chat::ModelConverter converter{serializer, std::make_shared<chat::CacheDirectory>(4)};
    std::vector<chat::LocalSessionModel> sessions;
    std::vector<chat::ChatMessageModel> messages;
    std::string text;
};

// args: customers taking turns, whether the texts are Chinese (else English). The object
// built, written and freed.
void BM_PageObjectByValue(benchmark::State& state)
{
    PageObjects page(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t i = next++ % page.messages.size();
        Json::Value object;
        if (!page.converter.convertMessage(nullptr, true, page.sessions[i], page.messages[i], nullptr, nullptr, -1,
                                           object)) {
            state.SkipWithError("not converted");
            break;
        }
        JSONUtils::appendJSON(page.text, object);
        page.endObject();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageObjectByValue)->ArgNames({"customers", "chinese"})->Args({1, 1})->Args({1000, 1})->Args({1000, 0});

// args: as above. The same text written without a value.
void BM_PageObjectAsText(benchmark::State& state)
{
    PageObjects page(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t i = next++ % page.messages.size();
        if (!page.converter.appendPlainMessageText(true, page.sessions[i], page.messages[i], nullptr, nullptr,
                                                   -1, page.text)) {
            state.SkipWithError("not written");
            break;
        }
        page.endObject();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageObjectAsText)->ArgNames({"customers", "chinese"})->Args({1, 1})->Args({1000, 1})->Args({1000, 0});

// A packet of receipts for `entries` messages of consultations, as the chat network
// sends them, with the header the client gives every packet.
struct ReceiptPacket
{
    explicit ReceiptPacket(int entries)
    {
        session.sessionType = 4;
        session.sessionID = "v1|4|im.customer|customer7";
        session.ownerAppID = "im.customer";
        session.ownerPin = "customer7";
        for (int i = 0; i < entries; ++i) {
            chat::ChatMessageModel message;
            message.msgID = "3f9c2a4e-7d1b-4c8a-9e5f-" + std::to_string(100000000000 + i);
            message.mid = 7000000000ull + static_cast<u64>(i);
            message.sid = "sid-customer7";
            message.msgFlag = i % 2 ? chat::MsgFlag::Offline : 0;
            messages.push_back(message);
        }
        header.type = "msg_receive_ack";
        header.ver = "4.4";
        header.id = "0b7e55d2-4a61-4f3e-8c2d-5a9b1e6f0c37";
        header.aid = "aid-3c1f";
        header.from.app = "vi.ridiru";
        header.from.pin = "waiter";
        header.from.clientType = "pc";
    }

    chat::ChatSerializer serializer{nullptr};
    chat::LocalSessionModel session;
    std::vector<chat::ChatMessageModel> messages;
    TCPPacket header;
};

// args: receipts in the packet (the chat network sends ten at most). Each entry written as text into the body, then the frame.
void BM_ReceiptPacketAsText(benchmark::State& state)
{
    ReceiptPacket receipts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCPPacket packet = receipts.header;
        for (const chat::ChatMessageModel& message : receipts.messages) {
            packet.bodyText += packet.bodyText.empty() ? '[' : ',';
            receipts.serializer.msgReceiveAckBody(receipts.session, message, packet.bodyText);
        }
        packet.bodyText += ']';
        benchmark::DoNotOptimize(packet.packet2Frame());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiptPacketAsText)->ArgName("entries")->Arg(1)->Arg(10);

// args: as above. The same entries as values of the body, then the frame.
void BM_ReceiptPacketByValue(benchmark::State& state)
{
    ReceiptPacket receipts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCPPacket packet = receipts.header;
        packet.body = Json::Value(Json::arrayValue);
        for (const chat::ChatMessageModel& message : receipts.messages) {
            Json::Value& entry = packet.body.append(Json::Value(Json::objectValue));
            JSONUtils::put("app", receipts.session.ownerAppID, entry);
            JSONUtils::put("id", message.msgID, entry);
            JSONUtils::put("mid", message.mid, entry);
            if (message.msgFlag & chat::MsgFlag::Offline)
                JSONUtils::put("offline", 1, entry);
            JSONUtils::put("sender", receipts.session.ownerPin, entry);
            JSONUtils::put("sid", message.sid, entry);
        }
        benchmark::DoNotOptimize(packet.packet2Frame());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceiptPacketByValue)->ArgName("entries")->Arg(1)->Arg(10);

} // namespace
