#pragma once

#include "vorq_base/Types.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class IWaiterDelegate;
class SerialQueue;

namespace waiter {

class WaiterNetwork;
class WaiterStorage;

// New-feature notices of the workbench and their pictures, on the "waiter" queue. The
// operations that the module front calls are virtual, so that a test stands in a
// recording processor for them.
class NewFeaturesProcessor : public std::enable_shared_from_this<NewFeaturesProcessor>
{
public:
    NewFeaturesProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                         std::shared_ptr<WaiterNetwork> network, std::shared_ptr<WaiterStorage> storage,
                         IWaiterDelegate* delegate)
        : m_queue(std::move(queue))
        , m_cloudStorage(std::move(cloudStorage))
        , m_network(std::move(network))
        , m_storage(std::move(storage))
        , m_delegate(delegate)
    {
    }
    virtual ~NewFeaturesProcessor() = default;

    // The picture folder under the user folder; pictures cached more than seven days
    // before the login go.
    virtual void changeUser(const std::string& userPath, u64 loginTime) = 0;
    virtual void queryNewFeatures(const std::string& venderId) = 0;

    // Valid notices, newest first, on the main thread, once their pictures are here.
    void addNewFeaturesObserver(std::function<void(const std::vector<NewFeaturesModel>&)> observer);
    // The count of unexpired notices with state below 2, on the main thread.
    void addNewFeaturesReddotObserver(std::function<void(int count)> observer);
    void changeNewFeaturesState(int state);

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<WaiterNetwork> m_network;
    std::shared_ptr<WaiterStorage> m_storage;
    IWaiterDelegate* m_delegate; // not owned
};

} // namespace waiter
