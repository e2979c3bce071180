// Round trips, pushes and push latency of the TCP client against the stand-in on
// loopback, beside a bare QTcpSocket exchanging the same frames.
#include "devserver/DevServer.h"
#include "vorq_network/FrameCodec.h"
#include "vorq_network/ITCPClientListener.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Counts events from the delivery thread; wakes the waiter only when its target is
// reached, so the benchmark's own thread does not add a wake-up per event.
struct Signal
{
    std::mutex mutex;
    std::condition_variable cv;
    std::atomic<long long> count{0};
    // Highest total waited for so far. It is 0 until the first waitFor, so events that come before
    // that also take the lock and notify, which costs a little but wakes nobody wrongly.
    std::atomic<long long> target{0};

    void add()
    {
        const long long n = count.fetch_add(1) + 1;
        if (n >= target.load()) {
            // The waiter holds this mutex from its check of the count until it sleeps. Without the
            // lock here, the notify could fall between the two and be lost, and the waiter would
            // sleep out its timeout.
            std::lock_guard<std::mutex> lock(mutex);
            cv.notify_one();
        }
    }
    // n is a running total since the Signal was made, not a number of new events: callers that
    // wait for 1000 a round pass 1000, 2000, 3000. Returns at once if the total is already
    // reached, and false after 30 seconds without it.
    bool waitFor(long long n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        target.store(n);
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return count.load() >= n; });
    }
};

class ConnectedListener : public ITCPClientListener
{
public:
    void onConnected(u64) override { connected.add(); }
    void onFailure(u64, const std::string&) override {}
    Signal connected;
};

// Used for the echo requests of both rigs and for the pushes, so that the client and the bare
// socket carry the same body.
Json::Value echoBody()
{
    Json::Value body(Json::objectValue);
    body["text"] = "the quick brown fox jumps over the lazy dog";
    body["sessionId"] = "vi.ridiru:customer:12345";
    body["mid"] = static_cast<Json::UInt64>(1234567890123ull);
    return body;
}

// One stand-in and one authenticated client for the whole run.
struct LibraryRig
{
    devserver::DevServer server;
    TCPClient client;
    std::shared_ptr<ConnectedListener> listener = std::make_shared<ConnectedListener>();
    bool ok = false;

    // The order matters: the port is known only after the server has started, the listener must be
    // in place before connecting or the connected event could be missed, and the login result is
    // handed over only on a live connection. An early return leaves ok false.
    LibraryRig()
    {
        if (!server.start())
            return;
        NetworkConfig config;
        config.appId = "vi.ridiru";
        config.tcpHost = "127.0.0.1";
        config.tcpPort = server.imPort();
        config.sslEnable = false;
        client.configNetwork(config);
        client.addListener(listener);
        client.startConnectServer("bench", 1, "account");
        if (!listener->connected.waitFor(1))
            return;
        client.didAuthResult("vi.ridiru", "waiter", "aid", "");
        // Polls, as the listener has no event for the login; gives up after 3000 sleeps of a
        // millisecond, so about three seconds or somewhat more.
        for (int i = 0; i < 3000 && !client.isAuthenticated(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ok = client.isAuthenticated();
    }
    // Built by the first benchmark that asks. A rig that failed is not rebuilt, so the later
    // benchmarks that use it skip as well.
    static LibraryRig& get()
    {
        static LibraryRig rig;
        return rig;
    }
};

// A bare socket on a stand-in of its own, used from the benchmark's thread.
struct BareRig
{
    devserver::DevServer server;
    QTcpSocket socket;
    FrameCodec decoder;
    std::string frame;
    bool ok = false;

    BareRig()
    {
        if (!server.start())
            return;
        socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(server.imPort()));
        if (!socket.waitForConnected(5000))
            return;
        // Pushes go to accepted connections only.
        if (!server.waitUntil([this] { return server.connectionCount() == 1; }, 5000))
            return;
        // Turns off Nagle's algorithm; otherwise a small frame could be held back until earlier
        // data is acknowledged, and the baseline would measure that delay.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        TCPPacket packet;
        packet.type = "echo";
        packet.id = "bare-echo-id-0000000000000000000000";
        packet.ver = "4.4";
        packet.aid = "aid";
        packet.from.app = "vi.ridiru";
        packet.from.pin = "waiter";
        packet.from.clientType = "pc";
        packet.body = echoBody();
        // Encoded once, so the timed loop only copies and sends these bytes. Every bare request
        // therefore has the same id, which is harmless here because replies are counted, not
        // matched.
        frame = FrameCodec::encode(packet.packet2JSON());
        ok = true;
    }
    // Reads until n frames have arrived.
    bool readFrames(long long n)
    {
        // Counts from this call on, unlike Signal::waitFor. Bytes beyond the nth frame stay in the
        // decoder for the next call, and the 30 seconds below limit each wait for data, not the
        // whole read.
        std::string payload;
        long long got = 0;
        while (got < n) {
            while (decoder.next(payload) == FrameCodec::Result::Frame) {
                if (++got == n)
                    return true;
            }
            if (!socket.waitForReadyRead(30000))
                return false;
            const QByteArray data = socket.readAll();
            decoder.feed(data.constData(), static_cast<std::size_t>(data.size()));
        }
        return true;
    }
    static BareRig& get()
    {
        static BareRig rig;
        return rig;
    }
};

// Keeps N requests in flight: each reply's callback sends the next request, as a
// caller answering on the delivery thread would.
void BM_TcpClientRoundTrip(benchmark::State& state)
{
    LibraryRig& rig = LibraryRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int inFlight = static_cast<int>(state.range(0));
    const int batch = 2000;
    const Json::Value body = echoBody();
    Signal done;
    long long total = 0;
    for (auto _ : state) {
        // Requests still to be sent by replies. With a window of 64 it starts at 2000 - 64 = 1936:
        // the loop below sends 64, the first 1936 replies send one each, and the last 64 find it
        // at zero or less and send nothing, which makes 2000 in all. Atomic, as it is shared with
        // the delivery thread.
        auto left = std::make_shared<std::atomic<int>>(batch - inFlight);
        // On the heap and shared, because the function must be callable from reply callbacks that
        // it creates itself; each callback holds its own reference.
        auto sendOne = std::make_shared<std::function<void()>>();
        *sendOne = [&rig, &done, &body, left, sendOne] {
            auto packet = rig.client.makePacket("echo");
            packet->body = body;
            rig.client.sendRequest(packet, 15, [&done, left, sendOne](std::shared_ptr<TCPPacket>) {
                // The last reply may wake the benchmark's thread here, which then clears *sendOne
                // while this callback is still running. That is no conflict: left is used up by
                // then, so the callback does not touch *sendOne again.
                done.add();
                if (left->fetch_sub(1) > 0)
                    (*sendOne)();
            });
        };
        for (int i = 0; i < inFlight; ++i)
            (*sendOne)();
        // Never reset between rounds, since done keeps counting across them too.
        total += batch;
        const bool ok = done.waitFor(total);
        *sendOne = nullptr; // breaks the cycle
        if (!ok) {
            state.SkipWithError("replies missing");
            return;
        }
    }
    state.SetItemsProcessed(total);
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
// Wall time, because the benchmark's thread mostly sleeps while others work and its CPU time would
// hide the cost. A window of 1 shows the plain round trip, 64 the throughput.
BENCHMARK(BM_TcpClientRoundTrip)->Arg(1)->Arg(64)->UseRealTime();

// The same window over a bare socket: every reply read lets one more request go.
void BM_BareSocketRoundTrip(benchmark::State& state)
{
    BareRig& rig = BareRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int inFlight = static_cast<int>(state.range(0));
    const int batch = 2000;
    long long total = 0;
    for (auto _ : state) {
        std::string burst;
        for (int i = 0; i < inFlight; ++i)
            burst += rig.frame;
        rig.socket.write(burst.data(), static_cast<qint64>(burst.size()));
        rig.socket.flush();
        // sent counts requests written and got counts replies read. The round ends when both are
        // at batch, so no reply is left over for the next round or for the push benchmark on the
        // same socket.
        int sent = inFlight;
        int got = 0;
        std::string payload;
        while (got < batch) {
            int now = 0;
            while (rig.decoder.next(payload) == FrameCodec::Result::Frame)
                ++now;
            // Waits only when the decoder has no whole frame left; waiting earlier could block on
            // data that has already been read.
            if (now == 0) {
                if (!rig.socket.waitForReadyRead(30000)) {
                    state.SkipWithError("replies missing");
                    return;
                }
                const QByteArray data = rig.socket.readAll();
                rig.decoder.feed(data.constData(), static_cast<std::size_t>(data.size()));
                continue;
            }
            got += now;
            std::string more;
            // Ten replies read together release ten requests in one write, until 2000 are sent;
            // after that the window just drains.
            for (int i = 0; i < now && sent < batch; ++i, ++sent)
                more += rig.frame;
            if (!more.empty()) {
                rig.socket.write(more.data(), static_cast<qint64>(more.size()));
                rig.socket.flush();
            }
        }
        total += batch;
    }
    state.SetItemsProcessed(total);
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSocketRoundTrip)->Arg(1)->Arg(64)->UseRealTime();

Json::Value pushPacket()
{
    Json::Value push(Json::objectValue);
    push["type"] = "chat_message";
    push["id"] = "push-id";
    push["from"]["app"] = "im.customer";
    push["from"]["pin"] = "customer";
    push["body"] = echoBody();
    return push;
}

void BM_TcpClientPushes(benchmark::State& state)
{
    LibraryRig& rig = LibraryRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int batch = 1000;
    Signal seen;
    // Only its address matters: it is the key under which the observer is registered and removed.
    int owner = 0;
    rig.client.observe("chat_message", [&seen](std::shared_ptr<TCPPacket>) { seen.add(); }, &owner);
    const Json::Value push = pushPacket();
    long long expected = 0;
    for (auto _ : state) {
        rig.server.pushMany(push, batch);
        expected += batch;
        if (!seen.waitFor(expected)) {
            state.SkipWithError("pushes missing");
            // Leaves the loop rather than the function, so that unobserve still runs: the rig
            // outlives this call, and the observer refers to the local seen.
            break;
        }
    }
    rig.client.unobserve("chat_message", &owner);
    state.SetItemsProcessed(expected);
    state.counters["pushes_per_s"] = benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TcpClientPushes)->UseRealTime();

void BM_BareSocketPushes(benchmark::State& state)
{
    BareRig& rig = BareRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    const int batch = 1000;
    const Json::Value push = pushPacket();
    long long expected = 0;
    for (auto _ : state) {
        rig.server.pushMany(push, batch);
        expected += batch;
        // Takes the batch and not the running total, as readFrames starts from zero at each call.
        if (!rig.readFrames(batch)) {
            state.SkipWithError("pushes missing");
            return;
        }
    }
    state.SetItemsProcessed(expected);
    state.counters["pushes_per_s"] = benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSocketPushes)->UseRealTime();

// From the stand-in being told to push to the observer running: an upper bound of
// the time from the push arriving to its callback.
void BM_PushToCallbackLatency(benchmark::State& state)
{
    LibraryRig& rig = LibraryRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in not reachable");
        return;
    }
    Signal seen;
    std::mutex m;
    Clock::time_point arrived;
    int owner = 0;
    rig.client.observe("latency_probe", [&](std::shared_ptr<TCPPacket>) {
        {
            // The time is written on the delivery thread and read on the benchmark's. It is stored
            // before seen.add(), so a waiter that wakes finds the time of its own push.
            std::lock_guard<std::mutex> lock(m);
            arrived = Clock::now();
        }
        seen.add();
    }, &owner);
    Json::Value push = pushPacket();
    push["type"] = "latency_probe";
    std::vector<double> micros;
    long long n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        rig.server.push(push);
        // One push at a time, so that start and arrived belong to the same push.
        if (!seen.waitFor(++n)) {
            state.SkipWithError("push missing");
            break;
        }
        std::lock_guard<std::mutex> lock(m);
        const double us = std::chrono::duration<double, std::micro>(arrived - start).count();
        micros.push_back(us);
        // Reported in seconds, so 150 microseconds become 0.00015. The wake-up of this thread
        // after the callback is not part of it.
        state.SetIterationTime(us / 1e6);
    }
    rig.client.unobserve("latency_probe", &owner);
    // Empty if the very first push went missing; the indexes below need at least one sample.
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        // With 2000 sorted samples the median is at index 1000 and the 99th percentile at 1980.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
// The fixed count gives the percentiles the same number of samples in every full run.
BENCHMARK(BM_PushToCallbackLatency)->UseManualTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the benchmarks run: the rigs, with their sockets, are built inside them on
    // first use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
