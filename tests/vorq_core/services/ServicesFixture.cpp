#include "ServicesFixture.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_network/NetworkConfig.h"

#include <sys/stat.h>

namespace servicetest {

std::shared_ptr<ManualClock> ManualClock::install()
{
    auto clock = std::make_shared<ManualClock>();
    AuxClock aux;
    aux.now = [clock] { return clock->now(); };
    aux.localNow = [clock] { return clock->now(); };
    aux.startTimer = [clock](const std::shared_ptr<SerialQueue>& queue, u64 ms, AuxClock::TimerCallback callback) {
        std::lock_guard<std::mutex> lock(clock->m_mutex);
        const u64 id = clock->m_nextId++;
        clock->m_timers.push_back(Timer{id, ms, queue, std::move(callback)});
        return id;
    };
    aux.stopTimer = [clock](const std::shared_ptr<SerialQueue>&, u64 timerId) {
        std::lock_guard<std::mutex> lock(clock->m_mutex);
        auto& timers = clock->m_timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [timerId](const Timer& t) { return t.id == timerId; }),
                     timers.end());
    };
    AuxClock::set(aux);
    return clock;
}

void ManualClock::uninstall()
{
    AuxClock::set(AuxClock::standard());
}

std::vector<u64> ManualClock::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<u64> delays;
    for (const Timer& timer : m_timers)
        delays.push_back(timer.ms);
    return delays;
}

bool ManualClock::fire(u64 ms)
{
    Timer timer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_timers.begin(), m_timers.end(), [ms](const Timer& t) { return t.ms == ms; });
        if (it == m_timers.end())
            return false;
        timer = *it;
        m_timers.erase(it);
    }
    auto queue = timer.queue.lock();
    if (!queue)
        return false;
    const u64 id = timer.id;
    auto callback = timer.callback;
    queue->sync([callback, id] { callback(id); });
    return true;
}

void ServicesTest::SetUp()
{
    MainQueue::startQueue();
    clock = ManualClock::install();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    coretest::useLoopbackEndpoints(config);
    config.dataRoot = root.path();
    config.appVersion = "2.0.0";
    config.upgradeUrl = server->httpBase();
    context = std::make_shared<CoreContext>();
    context->initContext(config);
    testsupport::useStandIn(*server); // the process's gateway
    changeUser("waiter");
}

void ServicesTest::TearDown()
{
    if (context)
        context->quitApp();
    context.reset();
    testsupport::pumpFor(50);
    server.reset();
    ManualClock::uninstall();
}

void ServicesTest::changeUser(const std::string& pin)
{
    const std::string folder = root.path(pin);
    ::mkdir(folder.c_str(), 0700);
    context->didChangeUser("vi.ridiru", pin, false, folder);
    drainCore();
}

void ServicesTest::drainCore()
{
    context->coreQueue()->sync([] {});
}

void ServicesTest::script(const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(200, server->answerAs("/support/script", exchange).status);
}

std::vector<Json::Value> ServicesTest::gatewayBodies(const std::string& functionId) const
{
    return testsupport::gatewayBodies(*server, functionId);
}

bool ServicesTest::settleCalls(const std::string& functionId, int calls)
{
    if (!testsupport::pumpUntil([&] { return server->gatewayCalls(functionId) >= calls; }, 15000))
        return false;
    testsupport::pumpFor(150);
    return server->gatewayCalls(functionId) == calls;
}

} // namespace servicetest
