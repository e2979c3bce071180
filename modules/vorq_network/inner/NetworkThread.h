#pragma once

#include <functional>

class QObject;

namespace vorqnet {

// The thread "vorq_network": owns every socket, the access manager and the timers.
class NetworkThread
{
public:
    // Runs the task on the network thread, later, in posting order. False when the
    // layer has shut down (the task is dropped).
    static bool post(std::function<void()> task);
    // Parent of the layer's objects; on the network thread only.
    static QObject* hub();
    static bool isCurrent();
    // On the network thread: waits up to the time for a posted task and runs what came.
    // Used right after replies went out, when callers often answer with a request at once.
    static void awaitPosts(int micros);
};

// The one serial delivery thread of callbacks: in posting order, never under a lock
// of the layer, never inside the call that started the work.
class Delivery
{
public:
    static void post(std::function<void()> task);

    // While one lives on a thread, that thread's posts are gathered and handed over at
    // once when it ends, in order: one wake-up for a burst of packets.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool m_outer;
    };
};

} // namespace vorqnet
