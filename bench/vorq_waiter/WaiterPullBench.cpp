// The start-up pull, from delayPullData to the last of its answers handled by the
// processor, beside the same fifteen requests sent straight through the waiter
// network with callbacks that only count, against the stand-in on loopback in the
// same run. Run by hand:
//   vorq_waiter_pull_bench --benchmark_min_time=1
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/IWaiterNetworkListener.h"
#include "vorq_waiter/inner/WaiterNetwork.h"
#include "vorq_waiter/inner/WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The answers of one pull: starred customers, two order-state counts, reception
// figures, black list, exam, all settings and the new manual assistance, switches,
// icon, badge, slow reply, invitation, robot and payment check.
const int kAnswers = 15;

// Counts answers on the waiter queue; the benchmark waits for its target.
struct Counter
{
    std::mutex mutex;
    std::condition_variable cv;
    // A plain integer is enough because both the increment and the waiter's check happen under the
    // mutex.
    long long count = 0;

    // Locks and notifies at every answer. With 15 answers to a pull there is no need for the
    // target check that a count of thousands would call for.
    void add()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        cv.notify_one();
    }
    // n is the total since the counter was made. The condition is tested before sleeping, so
    // answers that came in before the call still count; false means 60 seconds passed without
    // reaching n.
    bool waitFor(long long n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(60), [&] { return count >= n; });
    }
};

// Fills the listener slot that the network's constructor takes. Nothing is counted here: the
// answers are counted by the processor's overrides in one benchmark and by the request callbacks
// in the other.
class SilentListener : public waiter::IWaiterNetworkListener
{
public:
    void recvVenderInfo(const waiter::VenderModel&) override {}
    void recvSetStarredFlag(const waiter::CustomerModel&) override {}
    void recvCustomers(const std::vector<waiter::CustomerModel>&) override {}
    void recvSettingsResult(const std::string&, const std::string&) override {}
    void recvBlackList(int, const waiter::CustomerModel&) override {}
    void recvIsOverShop(int) override {}
    void recvOverShopType(int) override {}
    void recvCallResult(int, const std::string&, const std::string&) override {}
    void recvSmsResult(int, const std::string&) override {}
    void recvRobotActivation(const std::string&) override {}
    void recvTodoReminder(int, const std::string&, const std::string&) override {}
    void recvAgentCreateTodo(const waiter::TodoTaskModel&) override {}
    void recvIncoming(const std::string&) override {}
    void notifyEncourageEvent() override {}
    void recvWaiterNoticeBanner(const std::string&) override {}
    void performanceReport(const std::string&, const std::string&) override {}
};

// The processor with its topics counting their answers; the settings, switches and
// slow reply are applied by the frame as in the program. The exam stays to be asked,
// so that every pull has all its rows.
class CountingProcessor : public waiter::WaiterProcessor
{
public:
    // The counter is kept by reference and must outlive the processor. Two of the base class's
    // arguments are passed as null.
    CountingProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<waiter::WaiterNetwork> network,
                      std::shared_ptr<waiter::WaiterStorage> storage, Counter& answers)
        : WaiterProcessor(std::move(queue), nullptr, std::move(network), std::move(storage), nullptr)
        , m_answers(answers)
    {
    }
    // The empty overrides do not add to the counter, so whatever reaches them leaves the total of
    // a pull unchanged.
    void refreshBadgeInfo() override {}
    void queryProduct(const std::string&, const std::string&, const std::string&, const std::string&,
                      std::function<void(const waiter::ProductModel&)>) override
    {
    }
    void consultEntrances(std::vector<waiter::ConsultSession>&) override {}
    void recvSetStarredFlag(const waiter::CustomerModel&) override {}
    void recvCustomers(const std::vector<waiter::CustomerModel>&) override {}
    void recvSettingsResult(const std::string&, const std::string&) override {}
    void updateBlackListCustomer(const waiter::CustomerModel&) override {}
    void recvOverShopType(int) override {}
    void recvUnableReception(const std::string&) override {}
    void processRobotActivation(int, const std::string&) override { m_answers.add(); }
    // Counted twice in a pull, once for each of the two order-state requests. Together with the
    // settings handler, also reached twice, the 13 counting overrides make up the 15 answers.
    void saveCustomerOrderStatus(const waiter::OrderStatusLists&) override { m_answers.add(); }
    void refreshWaiterReceptionData() override { m_answers.add(); }

protected:
    // The topics that only count replace the base class's handling, so storing their rows is not
    // part of the measured time.
    void saveStarredCustomers(int, u64, int, const std::vector<waiter::CustomerModel>&) override { m_answers.add(); }
    void saveBlackList(int, const std::vector<waiter::CustomerModel>&) override { m_answers.add(); }
    void applyAtmosphereIcon(int, const std::string&) override { m_answers.add(); }
    void saveBadgeConfig(int, const Json::Value&) override { m_answers.add(); }
    void processInviteMessage(int, const std::string&) override { m_answers.add(); }
    void processCheckPaymentHandle(int, const std::string&) override { m_answers.add(); }
    void notifyRobotAssistance() override {}
    void notifyCloseInviteEvaluate() override {}
    void saveOfflineSync(const std::string&) override {}
    void processWaiterExam(int, const std::string&) override { m_answers.add(); }
    // The base class does its work before the answer is counted; counting first could end the
    // benchmark's wait while the settings were still being applied. It is reached for all settings
    // and again for the new manual assistance.
    void processWaiterSettings(int code, const std::map<std::string, std::string>& settings) override
    {
        WaiterProcessor::processWaiterSettings(code, settings);
        m_answers.add();
    }
    void saveAgentSwitchList(int code, const std::string& list) override
    {
        // Applied before it is counted, for the same reason as the settings.
        WaiterProcessor::saveAgentSwitchList(code, list);
        m_answers.add();
    }
    void processSlowReplySetting(int code, const Json::Value& setting) override
    {
        // Here too the count comes last, so the time includes applying the setting.
        WaiterProcessor::processSlowReplySetting(code, setting);
        m_answers.add();
    }

private:
    // Refers to a local variable of the benchmark function, which releases the processor before it
    // returns.
    Counter& m_answers;
};

// One stand-in, agent client, waiter network and user's waiter.db for the run.
struct PullRig
{
    devserver::DevServer server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("waiter");
    // Declared ahead of the network, which holds a plain pointer to it, so it is destroyed after
    // the rig's reference to the network.
    SilentListener listener;
    std::shared_ptr<waiter::WaiterNetwork> network;
    std::shared_ptr<waiter::WaiterStorage> storage = std::make_shared<waiter::WaiterStorage>();
    QTemporaryDir dir;
    // Set only by the result of opening the database, the last step of the constructor; an early
    // return leaves it false and both benchmarks then report an error.
    bool ok = false;

    PullRig()
    {
        // The temporary directory is checked as well as the server, since the database is going to
        // be opened inside it.
        if (!server.start() || !dir.isValid())
            return;
        client = testsupport::agentClient(server);
        if (!client)
            return;
        network = std::make_shared<waiter::WaiterNetwork>(queue, client, &listener);
        // The database is opened on the waiter queue, where the processor later works with it. The
        // call is synchronous, so ok holds the result before the constructor returns.
        queue->sync([this] { ok = storage->openDatabaseWithPath(dir.path().toStdString(), "waiter", nullptr); });
    }
    static PullRig& get()
    {
        static PullRig rig;
        return rig;
    }
};

void BM_StartUpPullThroughTheProcessor(benchmark::State& state)
{
    PullRig& rig = PullRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in or waiter.db not ready");
        return;
    }
    // New in each call, so the running total below can start from zero.
    Counter answers;
    auto processor = std::make_shared<CountingProcessor>(rig.queue, rig.network, rig.storage, answers);
    // The user is set on the waiter queue and outside the timed loop. Capturing by reference works
    // because sync does not return until the task has run.
    rig.queue->sync([&] { processor->didChangeUser(rig.dir.path().toStdString()); });
    long long total = 0;
    for (auto _ : state) {
        // The task copies the shared pointer, so the processor lives at least until the pull has
        // been started, and the pull starts on the waiter queue as the processor's other work
        // does.
        rig.queue->dispatch([processor] { processor->delayPullData(); });
        // The target moves on by 15 in each iteration: the first pull waits for 15, the second for
        // 30. A new pull starts only when the previous one is fully counted.
        total += kAnswers;
        if (!answers.waitFor(total)) {
            state.SkipWithError("answers missing");
            break;
        }
    }
    // The benchmark's reference is dropped on the waiter queue, behind the tasks already there,
    // and before the counter that the processor refers to goes out of scope.
    rig.queue->sync([&] { processor.reset(); });
    state.SetItemsProcessed(state.iterations() * kAnswers);
}
BENCHMARK(BM_StartUpPullThroughTheProcessor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpRequestsStraightThroughTheNetwork(benchmark::State& state)
{
    PullRig& rig = PullRig::get();
    if (!rig.ok) {
        state.SkipWithError("stand-in or waiter.db not ready");
        return;
    }
    // Shared, not local: each callback holds its own reference, so an answer that arrives after a
    // timed-out wait still finds a live counter.
    auto answers = std::make_shared<Counter>();
    const std::string vender = "10001";
    // The network belongs to the static rig, so the reference captured by send stays valid on the
    // queue.
    waiter::WaiterNetwork& network = *rig.network;
    // The calls have to add up to kAnswers: the starred list, two order counts, reception figures,
    // the black list, the exam, two settings requests, switches, two configurations, slow reply,
    // invitation, robot and payment check make 15. A request added or removed here without
    // changing the constant would break the wait.
    const auto send = [&network, answers, vender] {
        // Serves the five requests whose answer is a code and a text: exam, switches, invitation,
        // robot and payment check.
        const auto text = [answers](int, const std::string&) { answers->add(); };
        const auto settings = [answers](int, const std::map<std::string, std::string>&) { answers->add(); };
        const auto config = [answers](int, const std::string&, const Json::Value&) { answers->add(); };
        network.queryCustomerStarredList(0, [answers](int, int, const std::vector<waiter::CustomerModel>&) {
            answers->add();
        });
        // The same request is sent twice because the pull asks for two order-state counts.
        for (int row = 0; row < 2; ++row)
            network.queryOrderStatusCount([answers](int, const waiter::OrderStatusLists&) { answers->add(); });
        network.queryWaiterReceptionData([answers](int, waiter::WaiterReceptionData&) { answers->add(); });
        network.getBlackList(vender, [answers](int, const std::vector<waiter::CustomerModel>&) { answers->add(); });
        network.queryWaiterExam(text);
        network.queryAllWaiterSettings(vender, settings);
        network.queryWaiterSettings(vender, "newManualAssistance", settings);
        network.queryAgentSwitchList(vender, text);
        network.queryConfig4B(vender, "talloAtmosphereIcon", config);
        network.queryConfig4B(vender, "talloAssessBadgeInfo", config);
        network.querySlowReplySetting(vender, [answers](int, const Json::Value&) { answers->add(); });
        network.getInviteMessage(text);
        network.queryBindRobotInfo(vender, text);
        network.checkPaymentHandle(vender, text);
    };
    long long total = 0;
    for (auto _ : state) {
        // Sent from the waiter queue, as the pull is, so both benchmarks include the same hop from
        // this thread to the queue.
        rig.queue->dispatch(send);
        total += kAnswers;
        if (!answers->waitFor(total)) {
            state.SkipWithError("answers missing");
            break;
        }
    }
    // Returns after the tasks queued ahead of it have run, so the next benchmark starts behind
    // them.
    rig.queue->sync([] {});
    state.SetItemsProcessed(state.iterations() * kAnswers);
}
BENCHMARK(BM_StartUpRequestsStraightThroughTheNetwork)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
