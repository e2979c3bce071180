/*
 * Derives one up-or-down state from the machine's network interfaces and tells it to listeners. A
 * poll on the network thread measures, marks under the mutex which listeners are out of date, and
 * posts their calls to the delivery thread. The timer, a new listener and a forced state all lead
 * to that same poll. Regular polling needs startMonitor; without it the state is measured only
 * when one of the other two asks.
 */
#include "vorq_network/NetworkMonitor.h"

#include "vorq_network/inner/NetLog.h"
#include "vorq_network/inner/NetworkThread.h"

#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>

#include <map>
#include <mutex>

namespace {
const int kPollMs = 3000;
}

// Shared, so that tasks queued on the network thread can keep it alive after the monitor is gone.
// The mutex guards the members except timer, which is touched on the network thread alone.
class NetworkMonitorPrivate : public std::enable_shared_from_this<NetworkMonitorPrivate>
{
public:
    struct Entry
    {
        NetworkMonitor::Listener listener;
        int told = -1; // the state this listener last heard
    };

    mutable std::mutex mutex;
    std::map<std::string, Entry> listeners;
    int nextId = 1;
    int state = -1;
    int forced = -1;
    QPointer<QTimer> timer; // network thread

    static int probe()
    {
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
            const auto f = i.flags();
            // An interface counts when it is up, running, not loopback and has an address. No
            // server is contacted, so 1 does not mean that one can be reached.
            if ((f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning)
                && !(f & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
                return 1;
        }
        return 0;
    }

    // Network thread: measure, then tell every listener that has not heard this state.
    void poll()
    {
        int forcedNow;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Copied out so that the interfaces are listed without the lock and state() need not
            // wait for it.
            forcedNow = forced;
        }
        const int now = forcedNow >= 0 ? forcedNow : probe();
        std::vector<NetworkMonitor::Listener> tell;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (now != state)
                NET_LOG_INFO("network state " << state << " -> " << now);
            state = now;
            for (auto& kv : listeners) {
                // Compared per listener, not with the previous state: while the state stays 1, a
                // listener just added has told at -1 and hears 1, and the others stay silent.
                // Marking it before delivery keeps the next poll from telling it again.
                if (kv.second.told != now) {
                    kv.second.told = now;
                    tell.push_back(kv.second.listener);
                }
            }
        }
        if (tell.empty())
            return;
        // The copies run without the lock, so a listener may add or remove listeners. One removed
        // after the copying can still be called with this state.
        vorqnet::Delivery::post([tell, now] {
            for (const auto& l : tell)
                l(now);
        });
    }

    void post()
    {
        std::shared_ptr<NetworkMonitorPrivate> self = shared_from_this();
        vorqnet::NetworkThread::post([self] { self->poll(); });
    }
};

std::shared_ptr<NetworkMonitor> NetworkMonitor::shareInstance()
{
    // The pointer is never deleted, so the instance outlives static destruction at exit.
    static std::shared_ptr<NetworkMonitor>* instance = new std::shared_ptr<NetworkMonitor>(
        std::make_shared<NetworkMonitor>());
    return *instance;
}

NetworkMonitor::NetworkMonitor() : d(std::make_shared<NetworkMonitorPrivate>()) {}

NetworkMonitor::~NetworkMonitor() = default;

void NetworkMonitor::startMonitor()
{
    std::shared_ptr<NetworkMonitorPrivate> p = d;
    vorqnet::NetworkThread::post([p] {
        // Checked and created on the network thread, so a repeated start finds the timer and
        // merely polls once more.
        if (!p->timer) {
            p->timer = new QTimer(vorqnet::NetworkThread::hub());
            // A strong reference would let the timer, which belongs to the hub, keep this object
            // alive; with a weak one its ticks do nothing once the object is gone.
            std::weak_ptr<NetworkMonitorPrivate> weak = p;
            QObject::connect(p->timer, &QTimer::timeout, [weak] {
                if (auto self = weak.lock())
                    self->poll();
            });
            p->timer->start(kPollMs);
        }
        p->poll();
    });
}

std::string NetworkMonitor::addListener(Listener listener)
{
    if (!listener)
        return std::string();
    std::string id;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        id = "monitor-" + std::to_string(d->nextId++);
        d->listeners[id] = NetworkMonitorPrivate::Entry{std::move(listener), -1};
    }
    d->post();
    return id;
}

void NetworkMonitor::removeListener(const std::string& id)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->listeners.erase(id);
}

int NetworkMonitor::state() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->state;
}

void NetworkMonitor::forceState(int state)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Every negative value is stored as -1, which makes the poll measure again.
        d->forced = state < 0 ? -1 : state;
    }
    d->post();
}

void NetworkMonitor::clearForcedState()
{
    forceState(-1);
}
