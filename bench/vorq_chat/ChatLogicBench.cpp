// The chat logic hub: a pushed message to the open page, page conversion, refresh of a
// changed message among many shown, and sends acknowledged across many sessions.
#include "common/ChatStubs.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_business/chat/ChatLogicPrivate.h"
#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/ChatReceiveQueue.h"
#include "vorq_business/chat/ChatSerializer.h"
#include "vorq_business/chat/ReceiveCache.h"
#include "vorq_business/chat/inner/ChatProcessor.h"
#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatContext.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatNetwork.h"
#include "vorq_core/chat/IChatListener.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"

#include <benchmark/benchmark.h>
#include <json/value.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::pumpUntil;

// Session ids for every session; counts acknowledgements.
class Delegate : public testsupport::SessionKeyDelegate
{
public:
    void sendMessageAck(const std::string&, int code, int, const std::string&) override
    {
        if (code == 0)
            ++acks;
    }

    std::atomic<long long> acks{0};
};

// The open page: stamps every append.
class Page : public chat::IChatListener
{
public:
    void firstPageMessages(const std::vector<chat::SenderInfo>&, const Json::Value&, const Json::Value&, bool,
                           const std::string&) override {}
    void scrollToMessage(const std::string&, unsigned long long, const std::string&, const std::string&) override {}
    void pullDownMessages(const std::vector<chat::SenderInfo>&, const Json::Value&, bool, const std::string&) override {}
    void appendNewMessages(const std::vector<chat::SenderInfo>&, chat::PageMessages messages, int,
                           const std::string&) override
    {
        lastAppend.store(Clock::now().time_since_epoch().count());
        appended += static_cast<long long>(messages.count);
    }
    void statusChangeWithMessages(const Json::Value&, const std::string&) override {}
    void revokedMessage(const Json::Value&, const std::string&) override {}
    void keytypingMessage(const std::string&) override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&, const std::string&) override {}
    void showRecommendPanel(const Json::Value&, const std::string&) override {}
    void showMessagesByMsgId(const Json::Value&, const std::string&) override {}
    void sendersAvatarPath(const std::string&, const std::vector<chat::SenderInfo>&) override {}

    std::atomic<long long> appended{0};
    std::atomic<Clock::rep> lastAppend{0};
};

// The chat module's hand-over of batches to the hub of kind 4.
class Feed : public testsupport::NullReceiveListener
{
public:
    void receiveMessages(const std::map<int, std::vector<std::shared_ptr<chat::ReceiveCache>>>& caches) override
    {
        auto it = caches.find(4);
        std::shared_ptr<chat::ChatLogicPrivate> logic = hub.lock();
        if (!logic || it == caches.end())
            return;
        std::weak_ptr<chat::ChatLogicPrivate> weak = hub;
        std::vector<std::shared_ptr<chat::ReceiveCache>> list = it->second;
        logic->queue()->dispatch([weak, list] {
            if (auto self = weak.lock())
                self->receiveMessages(list);
        });
    }

    std::weak_ptr<chat::ChatLogicPrivate> hub;
};

// One stand-in, one authenticated client, the chat module's receive road and a chat
// logic of consultations with one open chat of customer "bench".
struct Rig
{
    static Rig& get()
    {
        static Rig rig;
        return rig;
    }

    Rig()
    {
        if (!server.start() || !folder.isValid())
            return;
        client = testsupport::agentClient(server);
        if (!client)
            return;
        queue = std::make_shared<SerialQueue>("chat module");
        serializer = std::make_shared<chat::ChatSerializer>(&delegate);
        serializer->changeUser("vi.ridiru", "waiter");
        network = std::make_shared<chat::ChatNetwork>(queue, client, &delegate, serializer);
        hub = std::make_shared<chat::ChatLogicPrivate>(4, network, nullptr, serializer, &delegate);
        feed.hub = hub;
        const std::string path = folder.path().toStdString();
        hub->queue()->sync([&] { hub->changeCurrentUser("vi.ridiru", "waiter", 0, path, nullptr); });
        chat = new chat::ChatContext();
        chat->owner = &page;
        chat->chatId = "bench-chat";
        chat->venderID = "v1";
        chat->sessionType = 4;
        chat->ownerType = 1;
        chat->ownerAppID = "im.customer";
        chat->ownerPin = "bench";
        hub->queue()->sync([&] { hub->addChatContext(chat); });
        ok = chat->sessionNumber != 0;
    }

    // A receive queue handing its batches over after batchMs.
    void receiveWithin(u64 batchMs)
    {
        receiveQueue.reset();
        chat::ReceiveQueueSettings settings;
        settings.batchMs = batchMs;
        receiveQueue = std::make_shared<chat::ChatReceiveQueue>(queue, network, serializer, &feed, &delegate, settings);
        network->registerBroadcast();
    }

    devserver::DevServer server;
    QTemporaryDir folder;
    std::shared_ptr<TCPClient> client;
    Delegate delegate;
    Page page;
    Feed feed;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<chat::ChatSerializer> serializer;
    std::shared_ptr<chat::ChatNetwork> network;
    std::shared_ptr<chat::ChatReceiveQueue> receiveQueue;
    std::shared_ptr<chat::ChatLogicPrivate> hub;
    chat::ChatContext* chat = nullptr; // owned by the hub
    bool ok = false;
};

Json::Value customerPush(long long n)
{
    Json::Value push(Json::objectValue);
    push["type"] = "chat_message";
    push["id"] = "latency-" + std::to_string(n);
    push["mid"] = Json::UInt64(100000 + n);
    push["from"]["app"] = "im.customer";
    push["from"]["pin"] = "bench";
    push["from"]["clientType"] = "comet";
    push["to"]["app"] = "vi.ridiru";
    push["to"]["pin"] = "waiter";
    push["body"]["type"] = "text";
    push["body"]["content"] = "Hello, has my order left the warehouse yet?";
    push["body"]["chatinfo"]["venderId"] = "v1";
    push["body"]["chatinfo"]["sid"] = "sid-bench";
    return push;
}

// args: the receive queue's batch window (ms). From the push to the page's append.
void BM_PushToPageLatency(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    rig.receiveWithin(static_cast<u64>(state.range(0)));
    static long long pushed = 0;
    for (auto _ : state) {
        const long long before = rig.page.appended.load();
        const auto start = Clock::now();
        rig.server.push(customerPush(++pushed));
        if (!pumpUntil([&] { return rig.page.appended.load() > before; }, 10000)) {
            state.SkipWithError("append missing");
            break;
        }
        const auto shown = Clock::time_point(Clock::duration(rig.page.lastAppend.load()));
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}
BENCHMARK(BM_PushToPageLatency)->Arg(500)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A page's worth of stored messages: texts quoting the one before, pictures with their
// source file, files; every quoted message is stored.
std::vector<chat::ChatMessageModel> storedPage(Rig& rig, int count, const std::string& tag)
{
    const std::string picture = rig.folder.path().toStdString() + "/picture.png";
    QFile file(QString::fromStdString(picture));
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, 'p'));
    std::vector<chat::ChatMessageModel> page;
    const u64 base = 1600000000000ull;
    for (int i = 0; i < count; ++i) {
        chat::ChatMessageModel m;
        m.sessionNumber = rig.chat->sessionNumber;
        m.msgID = tag + std::to_string(i);
        m.mid = 500000 + static_cast<u64>(i);
        m.senderAppID = i % 2 ? "im.customer" : "vi.ridiru";
        m.senderPin = i % 2 ? "bench" : "waiter";
        m.senderClientType = "pc";
        m.direction = i % 2 ? chat::DirectionIn : chat::DirectionOut;
        m.status = chat::StatusSent;
        m.msgFlag = chat::MsgFlag::Acknowledged;
        m.timestamp = base + static_cast<u64>(i) * 1000;
        m.localName = m.msgID;
        m.chatInfo = R"({"robot_code":"r","msgSourceFlag":1,"msgSourceAiCode":"c"})";
        m.sid = "sid-bench";
        switch (i % 4) {
        case 0:
        case 1:
            m.contentType = chat::ContentText;
            m.content = "Line " + std::to_string(i) + " of the conversation about the order";
            if (i > 0)
                m.replyInfo = R"({"mid":)" + std::to_string(m.mid - 1) + R"(,"msgId":")" + tag + std::to_string(i - 1)
                    + R"(","timestamp":1600000000000})";
            break;
        case 2:
            m.contentType = chat::ContentImage;
            m.extraStr0 = "http://files/" + m.msgID + ".png";
            m.extraStr1 = "png";
            m.extraStr4 = picture;
            m.extraVal2 = 640;
            m.extraVal3 = 480;
            m.fileSize = 4096;
            break;
        default:
            m.contentType = chat::ContentFile;
            m.extraStr0 = "http://files/" + m.msgID + ".pdf";
            m.content = "invoice.pdf";
            m.extraStr1 = "pdf";
            m.fileSize = 123456;
            break;
        }
        page.push_back(m);
    }
    rig.hub->queue()->sync([&] { rig.hub->storage()->insertMessages(page); });
    return page;
}

// args: messages converted.
void BM_ConvertMessages(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::vector<chat::ChatMessageModel> page = storedPage(rig, count, "conv" + std::to_string(count) + "-");
    std::size_t converted = 0;
    for (auto _ : state) {
        double seconds = 0;
        rig.hub->queue()->sync([&] {
            Json::Value out(Json::arrayValue);
            const auto start = Clock::now();
            rig.hub->convertMessages(rig.chat, rig.chat->sessionNumber, page, out);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            converted = out.size();
        });
        state.SetIterationTime(seconds);
    }
    if (converted != page.size())
        state.SkipWithError("messages left out");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConvertMessages)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// args: messages refreshed, with 5,000 msgIDs shown by the chat.
void BM_RefreshMessagesStatus(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::vector<chat::ChatMessageModel> changed = storedPage(rig, count, "ref" + std::to_string(count) + "-");
    rig.hub->queue()->sync([&] {
        rig.chat->shownMsgIds.clear();
        for (int i = 0; i < 5000 - count; ++i)
            rig.chat->shownMsgIds.push_back("shown-" + std::to_string(i));
        for (const chat::ChatMessageModel& m : changed) // the changed ones are the newest shown
            rig.chat->shownMsgIds.push_back(m.msgID);
    });
    for (auto _ : state) {
        double seconds = 0;
        rig.hub->queue()->sync([&] {
            const auto start = Clock::now();
            rig.hub->refreshMessagesStatus(changed, rig.chat);
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        });
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RefreshMessagesStatus)->Arg(1)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// args: sessions; two messages each per round, from the store to the acknowledgement.
void BM_SendsAcrossSessions(benchmark::State& state)
{
    Rig& rig = Rig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int sessions = static_cast<int>(state.range(0));
    std::vector<u64> numbers;
    rig.hub->queue()->sync([&] {
        for (int i = 0; i < sessions; ++i) {
            auto session = rig.hub->chatProcessor()->makeLocalSession("v1", 4, std::string(), 1, "im.customer",
                                                                      "buyer" + std::to_string(i));
            if (session)
                numbers.push_back(session->sessionNumber);
        }
    });
    long long sent = 0;
    for (auto _ : state) {
        const long long before = rig.delegate.acks.load();
        const long long round = static_cast<long long>(numbers.size()) * 2;
        for (int pass = 0; pass < 2; ++pass)
            for (u64 number : numbers) {
                std::shared_ptr<chat::ChatLogicPrivate> hub = rig.hub;
                std::shared_ptr<chat::ChatNetwork> network = rig.network;
                hub->queue()->dispatch([hub, network, number] {
                    std::shared_ptr<chat::ChatMessageModel> message = network->createMessageModel(number);
                    if (!message || !chat::ChatMessageBuilder::textMessage("Your parcel left this morning.", message))
                        return;
                    message->chatInfo = R"({"source":"bench"})";
                    hub->sendChatMessage(*message, nullptr);
                });
            }
        if (!pumpUntil([&] { return rig.delegate.acks.load() >= before + round; }, 120000)) {
            state.SkipWithError("acknowledgements missing");
            break;
        }
        sent += round;
    }
    state.SetItemsProcessed(sent);
    state.counters["sends_per_s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendsAcrossSessions)->Arg(1000)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
