#pragma once

#include "DelegateLink.h"

#include "vorq_core_export.h"
#include "vorq_base/Types.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageRequest;
class CloudStorageService;
class SerialQueue;

namespace waiter {

class WaiterNetwork;
class WaiterStorage;

// New-feature notices of the workbench and their pictures, on the "waiter" queue: the
// notices the shop's pull lists are kept in waiter.db, their pictures cached in the
// user's "waiter/NewFeatures". The operations that the module front calls are
// virtual, so that a test stands in a recording processor for them.
class VORQ_CORE_EXPORT NewFeaturesProcessor : public std::enable_shared_from_this<NewFeaturesProcessor>
{
public:
    using FeaturesObserver = std::function<void(const std::vector<NewFeaturesModel>&)>;
    using CountObserver = std::function<void(int count)>;

    NewFeaturesProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                         std::shared_ptr<WaiterNetwork> network, std::shared_ptr<WaiterStorage> storage,
                         DelegateLink delegate)
        : m_queue(std::move(queue))
        , m_cloudStorage(std::move(cloudStorage))
        , m_network(std::move(network))
        , m_storage(std::move(storage))
        , m_delegate(delegate)
    {
    }
    virtual ~NewFeaturesProcessor() = default;

    // The picture folder under the user folder (none when it cannot be made); pictures
    // cached more than seven days before nowMs go.
    virtual void prepareCache(const std::string& userDirectory, u64 nowMs);
    // The shop's notices replace the stored ones; a stored notice keeps what it has.
    virtual void pullNewFeatures(const std::string& venderId);

    // Valid new notices, newest first, on the main thread, once no listed picture is
    // still coming; at once and after each change.
    void addNewFeaturesObserver(FeaturesObserver observer);
    // The count of unexpired notices with state below 2, on the main thread.
    void addNewFeaturesReddotObserver(CountObserver observer);
    // Raises the state of every notice below it; then the count.
    void changeNewFeaturesState(int state);

    // The cached picture of the URL; "" without a picture folder.
    std::string imageCachePath(const std::string& url) const;

protected:
    std::shared_ptr<SerialQueue> m_queue;
    std::shared_ptr<CloudStorageService> m_cloudStorage;
    std::shared_ptr<WaiterNetwork> m_network;
    std::shared_ptr<WaiterStorage> m_storage;
    DelegateLink m_delegate; // not owned

private:
    void processNewFeatures(int code, std::vector<NewFeaturesModel>& features);
    // False when the picture cannot be fetched (no folder, no service, not a URL the
    // workbench fetches from, refused).
    bool downloadImage(const NewFeaturesModel& feature);
    void downloadFinished(const std::shared_ptr<CloudStorageRequest>& request);
    void updateDownloadState(u64 nfID, int dlState);
    void notifyNewFeatures();
    void notifyReddot();

    FeaturesObserver m_featuresObserver;
    CountObserver m_reddotObserver;
    std::string m_cachePath;
};

} // namespace waiter
