/*
 * Keeps the stored new-feature notices in step with the server's list, fetches their pictures into
 * a folder of the user and tells one observer the notices and another a count. A pull ends in
 * processNewFeatures, which merges, saves and starts the downloads; their outcomes come back
 * through updateDownloadState, which may send the list again. The list is held while a valid
 * notice's picture is marked as downloading, so a fetch has to end as downloaded or failed.
 * prepareCache has to set the folder before a pull, or the pictures are marked as failed.
 */
#include "NewFeaturesProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"
#include "WaiterTool.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include <QUrl>

namespace waiter {

namespace {

const u64 kWeekMs = 604800000;
const int kDownloading = 0;
const int kDownloaded = 1;
const int kDownloadFailed = 2;
const int kShown = 1;

bool hasImage(const NewFeaturesModel& feature)
{
    return TextUtils::isUrlString(feature.imgUrl);
}

// Pictures come over HTTPS; plain HTTP only from this machine.
bool fetchable(const std::string& url)
{
    const QUrl parsed(QString::fromStdString(url));
    if (parsed.scheme() == "https")
        return true;
    const QString host = parsed.host();
    // The parsed host is compared whole, so a longer name that merely begins with "localhost" is
    // refused. QUrl::host() gives an IPv6 address without its brackets.
    return parsed.scheme() == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

} // namespace

void NewFeaturesProcessor::prepareCache(const std::string& userDirectory, u64 nowMs)
{
    const std::string path = FileUtils::appendComponent(userDirectory, "waiter/NewFeatures");
    if (path.empty() || !FileUtils::makeDirectory(path)) {
        LOG_ERROR("make user directory failed, " << LogMask::text(path, 260));
        // The last user's folder is not this one's.
        m_cachePath.clear();
        return;
    }
    m_cachePath = path;
    // The values are unsigned: for a time under one week the subtraction would wrap to a huge
    // cutoff and make every file look old. A nowMs of 1000000000 gives the cutoff 395200000.
    if (nowMs > kWeekMs)
        FileUtils::removeFiles(m_cachePath, nowMs - kWeekMs);
}

std::string NewFeaturesProcessor::imageCachePath(const std::string& url) const
{
    return url.empty() || m_cachePath.empty() ? std::string() : FileUtils::cachePathForUrl(m_cachePath, url);
}

void NewFeaturesProcessor::pullNewFeatures(const std::string& venderId)
{
    if (!m_network || venderId.empty())
        return;
    std::weak_ptr<NewFeaturesProcessor> weak = weak_from_this();
    m_network->queryNewFeatures(venderId, [weak](int code, std::vector<NewFeaturesModel>& features) {
        if (auto self = weak.lock())
            self->processNewFeatures(code, features);
    });
}

void NewFeaturesProcessor::processNewFeatures(int code, std::vector<NewFeaturesModel>& features)
{
    // A failed pull leaves the stored notices as they are.
    if (code != 1 || !m_storage)
        return;
    // Has to come before the merge: the loop takes the removed mark back from the listed notices
    // that storage still finds, so those the server no longer lists stay removed.
    m_storage->removeAllNewFeatures();
    std::vector<NewFeaturesModel> kept;
    std::vector<NewFeaturesModel> added;
    // Pictures to fetch: the new notices', and those of kept ones whose file has gone.
    std::vector<NewFeaturesModel> fetches;
    for (NewFeaturesModel& feature : features) {
        if (std::shared_ptr<NewFeaturesModel> stored = m_storage->newFeature(feature.nfID)) {
            stored->removed = 0;
            if (hasImage(*stored) && !FileUtils::fileExists(imageCachePath(stored->imgUrl))) {
                // Holds the list back until the missing picture has been fetched again or has
                // failed.
                stored->dlState = kDownloading;
                fetches.push_back(*stored);
            }
            // The stored copy is kept, not the server's, so a notice that was already shown does
            // not become new again.
            kept.push_back(*stored);
            continue;
        }
        if (hasImage(feature)) {
            // The cache path depends on the URL alone, so a file left from earlier would pass for
            // this notice's picture if the download failed.
            FileUtils::removeFile(imageCachePath(feature.imgUrl));
            fetches.push_back(feature);
        }
        // Moved last, because the picture check and the copy for fetches still need the notice.
        added.push_back(std::move(feature));
    }
    if (!m_storage->saveNewFeatures(kept, added))
        LOG_ERROR("save new features failed, " << added.size() << " new, " << kept.size() << " kept");
    // Stored first, so that a picture that cannot come is marked on its row.
    for (const NewFeaturesModel& feature : fetches) {
        // Written before the fetch starts, so that the outcome is the last state the row receives.
        m_storage->updateNewFeatureDlState(feature);
        if (!downloadImage(feature))
            updateDownloadState(feature.nfID, kDownloadFailed);
    }
    // Without pictures to wait for, the list goes out at once; otherwise notifyNewFeatures sends
    // nothing yet and the end of the last download brings it.
    if (!added.empty()) {
        notifyReddot();
        notifyNewFeatures();
    }
}

// True means only that the service took the request; whether the picture arrived is known later,
// in downloadFinished.
bool NewFeaturesProcessor::downloadImage(const NewFeaturesModel& feature)
{
    const std::string path = imageCachePath(feature.imgUrl);
    if (!m_cloudStorage || path.empty() || !fetchable(feature.imgUrl)) {
        LOG_WARN("new features image not fetched, " << WaiterNetwork::loggedText(feature.imgUrl));
        return false;
    }
    auto request =
        CloudStorageRequest::download("new_features_" + std::to_string(feature.nfID), CloudStorageRequest::KindImage, feature.imgUrl, path);
    // The callback gets just the request, so the notice's id travels in it; downloadFinished casts
    // it back to the same unsigned value.
    request->userData = static_cast<i64>(feature.nfID);
    request->maxBytes = m_cloudStorage->downloadLimits().waiterImage;
    std::weak_ptr<NewFeaturesProcessor> weak = weak_from_this();
    request->stateCallback = [weak](std::shared_ptr<CloudStorageRequest> ended, int state) {
        // On the cloud storage's queue: nothing here but the hand-over.
        auto self = weak.lock();
        if (!self || !ended || state != CloudStorageRequest::StateEnded)
            return;
        // The job captures the bare pointer instead of self, so a job waiting in the queue does
        // not itself keep the processor alive; the weak pointer is handed to runOnQueue beside it.
        NewFeaturesProcessor* processor = self.get();
        tool::runOnQueue(processor->m_queue, weak, [processor, ended] { processor->downloadFinished(ended); });
    };
    return m_cloudStorage->excuteRequest(request);
}

void NewFeaturesProcessor::downloadFinished(const std::shared_ptr<CloudStorageRequest>& request)
{
    int dlState = kDownloaded;
    if (request->resultCode != CloudStorageRequest::ResultSucceeded) {
        LOG_ERROR("download new features image failed " << WaiterNetwork::loggedText(request->url));
        dlState = kDownloadFailed;
    }
    updateDownloadState(static_cast<u64>(request->userData), dlState);
}

void NewFeaturesProcessor::updateDownloadState(u64 nfID, int dlState)
{
    // Read afresh, since the notice may have changed or gone while its picture was loading.
    std::shared_ptr<NewFeaturesModel> stored = m_storage ? m_storage->newFeature(nfID) : nullptr;
    if (!stored)
        return;
    stored->dlState = dlState;
    // A failure also releases the list. With three pictures on their way, the first two ends find
    // another still downloading and send nothing; the third sends all the notices. The end of a
    // picture whose notice was already shown does not bring the list again.
    if (m_storage->updateNewFeatureDlState(*stored) && stored->state < kShown)
        notifyNewFeatures();
}

void NewFeaturesProcessor::addNewFeaturesObserver(FeaturesObserver observer)
{
    m_featuresObserver = std::move(observer);
    notifyNewFeatures();
}

void NewFeaturesProcessor::addNewFeaturesReddotObserver(CountObserver observer)
{
    m_reddotObserver = std::move(observer);
    notifyReddot();
}

void NewFeaturesProcessor::changeNewFeaturesState(int state)
{
    if (!m_storage)
        return;
    m_storage->updateNewFeaturesState(state);
    // Only the count is told; a change of state does not send the list again.
    notifyReddot();
}

void NewFeaturesProcessor::notifyNewFeatures()
{
    if (!m_featuresObserver || !m_storage)
        return;
    std::vector<NewFeaturesModel> features;
    m_storage->validNewFeatures(TimeCorrector::currentTimestamp(), features);
    for (NewFeaturesModel& feature : features) {
        if (!hasImage(feature))
            continue;
        // The list waits for every picture still coming; its end brings it.
        if (feature.dlState == kDownloading)
            return;
        // The file itself decides, not the download state: a picture that failed or was deleted
        // since gets no path here, but its notice is still listed.
        const std::string path = imageCachePath(feature.imgUrl);
        if (!path.empty() && FileUtils::fileExists(path))
            feature.localPath = path;
    }
    deliver(m_featuresObserver, features);
}

void NewFeaturesProcessor::notifyReddot()
{
    if (!m_reddotObserver || !m_storage)
        return;
    // The count is read here, before the hand-over, so the main thread receives a number and does
    // not touch the storage.
    deliver(m_reddotObserver, m_storage->newFeaturesCount(TimeCorrector::currentTimestamp()));
}

} // namespace waiter
