#pragma once

#include <functional>
#include <memory>

class IWaiterDelegate;
class SerialQueue;

namespace waiter {

class WaiterNetwork;
class WaiterStorage;

// Clearing the stars of many customers in batches, on the "waiter" queue.
class CustomerStarredProcessor : public std::enable_shared_from_this<CustomerStarredProcessor>
{
public:
    CustomerStarredProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<WaiterStorage> storage,
                             std::shared_ptr<WaiterNetwork> network, IWaiterDelegate* delegate)
        : m_queue(std::move(queue))
        , m_storage(std::move(storage))
        , m_network(std::move(network))
        , m_delegate(delegate)
    {
    }

    // (clearing state, step) on the main thread.
    void addBatchSetStarredObserver(std::function<void(int state, int step)> observer);
    // Batches of at most 50 through "batch_set_customer_starred_flags".
    void clearCustomerStarred(int starKind);

private:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<WaiterStorage> m_storage;
    std::shared_ptr<WaiterNetwork> m_network;
    IWaiterDelegate* m_delegate; // not owned
};

} // namespace waiter
