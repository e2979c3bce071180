#pragma once

#include "DelegateLink.h"

#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <memory>
#include <vector>

class SerialQueue;

namespace waiter {

class WaiterNetwork;
class WaiterStorage;

// Clearing the stars of many customers in batches of at most 50, on the "waiter"
// queue. The observer hears (1, 0) when a clearing starts (and when it is added while
// one runs), then (0, 1) all confirmed or nothing to clear, (0, 2) some, (0, 3) none.
class VORQ_CORE_EXPORT CustomerStarredProcessor : public std::enable_shared_from_this<CustomerStarredProcessor>
{
public:
    using Observer = std::function<void(int state, int result)>;

    CustomerStarredProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<WaiterStorage> storage,
                             std::shared_ptr<WaiterNetwork> network, DelegateLink delegate)
        : m_queue(std::move(queue))
        , m_storage(std::move(storage))
        , m_network(std::move(network))
        , m_delegate(delegate)
    {
    }

    // Told on the main thread; replaces the one before.
    void addBatchSetStarredObserver(Observer observer);
    // The customers holding every bit of the flag (every starred one for 0 or less),
    // newest star first. Refused while a clearing runs.
    void clearCustomerStarred(int flag);
    // Another user: a running clearing ends, told as not all confirmed; answers still
    // coming belong to the old user and count for nothing.
    void changeUser();

private:
    // One batch at a time, the next once the last is answered.
    void sendBatches();
    void sendNextBatch();
    void onBatchReply(unsigned clearing, int code, int size);
    void finish();
    void notifyObserver(int result);

    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<WaiterStorage> m_storage;
    std::shared_ptr<WaiterNetwork> m_network;
    DelegateLink m_delegate; // not owned

    Observer m_observer;
    std::vector<CustomerModel> m_pending;
    std::size_t m_nextPending = 0;
    int m_state = 0;
    int m_total = 0;
    int m_cleared = 0;
    bool m_sending = false;
    bool m_awaitingReply = false;
    // Which clearing a batch's answer belongs to.
    unsigned m_clearing = 0;
};

} // namespace waiter
