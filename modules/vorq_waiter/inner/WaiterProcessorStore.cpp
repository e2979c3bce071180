#include "WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/ImageUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_waiter/IWaiterDelegate.h"

namespace waiter {

namespace {

const u64 kVenderNameFresh = 14400000;  // four hours
const u64 kVenderNameRetry = 60000;     // no second request within a minute
const int kAvatarEdge = 200;

} // namespace

// --- The designer store ----------------------------------------------------------------------------------

void WaiterProcessor::processStoreVenderInfo(int code, const std::string& storeInfo)
{
    if (code != 1)
        return;
    if (!m_storage->updateValueWithKey(kStoreVenderInfo, storeInfo))
        LOG_ERROR("cache store vender info failed.");
    refreshStoreVenderID(storeInfo);
}

void WaiterProcessor::refreshStoreVenderID(const std::string& storeInfo)
{
    // The store's answer may come before the agent's vender is known: it is judged once that
    // is known (processWaiterInfo checks the stored answer again).
    if (!m_delegate || m_venderId.empty())
        return;
    std::string designerId;
    Json::Value json;
    if (!storeInfo.empty() && JSONUtils::parseJSON(storeInfo, json)) {
        const std::string relMark = JSONUtils::optString("relMark", json);
        const std::string ownForm = "store_" + m_venderId + "_design_";
        if (relMark.empty())
            LOG_WARN("designer store id is empty");
        else if (!m_venderId.empty() && relMark.compare(0, ownForm.size(), ownForm) == 0)
            designerId = relMark;
        else
            LOG_WARN("designer store id " << LogMask::text(relMark) << " is not of vender "
                                          << LogMask::text(m_venderId));
    }
    if (designerId == m_designerVenderID)
        return;
    LOG_DEBUG("designer store id " << LogMask::text(designerId));
    m_designerVenderID = designerId;
    m_delegate->designerVenderIDChanged(designerId);
}

void WaiterProcessor::queryDesignerVenderID(std::function<void(int found, const std::string& venderId)> callback)
{
    if (!callback)
        return;
    if (!m_designerVenderID.empty())
        return deliver(callback, 1, m_designerVenderID);
    m_network->queryStoreVenderInfo(
        guarded([callback](WaiterProcessor& self, int code, const std::string& storeInfo) {
            self.processStoreVenderInfo(code, storeInfo);
            if (self.m_designerVenderID.empty())
                deliver(callback, 0, std::string());
            else
                deliver(callback, 1, self.m_designerVenderID);
        }));
}

// --- Vendor names -------------------------------------------------------------------------------------------

void WaiterProcessor::queryVenderName(const std::string& venderId,
                                      std::function<void(int code, const VenderModel&)> callback)
{
    if (venderId.empty())
        return deliver(callback, -1, VenderModel());
    bool answered = false;
    if (const std::shared_ptr<VenderModel> stored = m_storage->vender(venderId)) {
        if (!stored->venderName.empty()) {
            deliver(callback, 1, *stored);
            answered = true;
            const u64 now = TimeCorrector::currentTimestamp();
            if (stored->timestamp <= now && now - stored->timestamp < kVenderNameFresh)
                return;
            // Fresh again for a minute, so that repeated questions send one request.
            stored->timestamp = now - (kVenderNameFresh - kVenderNameRetry);
            m_storage->updateVender(*stored);
        }
    }
    m_network->queryVenderName(venderId, guarded([answered, callback](WaiterProcessor& self, int, VenderModel& vender) {
        self.saveVenderName(vender, answered, callback);
    }));
}

void WaiterProcessor::saveVenderName(const VenderModel& vender, bool answered,
                                     const std::function<void(int, const VenderModel&)>& callback)
{
    if (vender.venderID.empty() || vender.venderName.empty()) {
        if (!answered)
            deliver(callback, -1, vender);
        return;
    }
    VenderModel row = vender;
    row.timestamp = TimeCorrector::currentTimestamp();
    bool written = false;
    if (const std::shared_ptr<VenderModel> stored = m_storage->vender(row.venderID)) {
        const bool renamed = stored->venderName != row.venderName;
        stored->venderName = row.venderName;
        stored->timestamp = row.timestamp;
        const bool updated = m_storage->updateVender(*stored);
        if (!renamed)
            return;
        row = *stored;
        written = updated;
    } else {
        written = m_storage->insertVender(row);
    }
    if (written)
        deliver(callback, 1, row);
    else if (!answered)
        deliver(callback, -1, row);
}

void WaiterProcessor::recvStoreVenderInfo(const VenderModel& vender)
{
    if (vender.venderID.empty())
        return;
    VenderModel row = vender;
    row.timestamp = TimeCorrector::currentTimestamp();
    const std::shared_ptr<VenderModel> stored = m_storage->vender(row.venderID);
    if (!stored)
        m_storage->insertVender(row);
    else if (stored->venderName != row.venderName || stored->avatar != row.avatar)
        m_storage->updateVender(row);
}

// --- Images ---------------------------------------------------------------------------------------------------

void WaiterProcessor::downloadImage(const std::string& requestId, const std::string& url, const std::string& path,
                                    std::function<void(WaiterProcessor&, bool downloaded)> done)
{
    auto request = CloudStorageRequest::download(requestId, 1, url, path);
    if (m_cloudStorage)
        request->maxBytes = m_cloudStorage->downloadLimits().waiterImage;
    std::weak_ptr<WaiterProcessor> weak = weak_from_this();
    // Runs on the cloud queue: only the result is read there.
    request->stateCallback = [weak, done](std::shared_ptr<CloudStorageRequest> ended, int state) {
        if (!ended || state != 3)
            return;
        const bool downloaded = ended->resultCode == 2;
        if (auto self = weak.lock())
            self->dispatch([done, downloaded](WaiterProcessor& processor) { done(processor, downloaded); });
    };
    if (!m_cloudStorage || url.empty() || path.empty() || !m_cloudStorage->excuteRequest(request))
        done(*this, false);
}

std::string WaiterProcessor::venderAvatarPath(const std::string& url, bool temporary) const
{
    // Stored as PNG whatever the URL's type: the scaled logo keeps its transparency.
    const std::string path = FileUtils::cachePathForUrl(m_venderAvatarPath, url, "png");
    if (path.empty() || !temporary)
        return path;
    return FileUtils::appendComponent(m_venderAvatarPath, "temp_" + FileUtils::fileName(path));
}

void WaiterProcessor::downloadVenderImage(const WaiterInfo& info)
{
    if (!m_cloudStorage || info.venderLogo.empty())
        return;
    const std::string path = venderAvatarPath(info.venderLogo, false);
    if (path.empty() || FileUtils::fileExists(path))
        return;
    const std::string temporary = venderAvatarPath(info.venderLogo, true);
    FileUtils::removeFile(temporary);
    downloadImage(info.venderId, info.venderLogo, temporary, [info, path, temporary](WaiterProcessor& self, bool downloaded) {
        if (!downloaded) {
            LOG_WARN("download vender imag failed");
            return;
        }
        // Scaled by the download of an earlier request for the same logo.
        if (FileUtils::fileExists(path)) {
            FileUtils::removeFile(temporary);
            return;
        }
        const bool scaled = ImageUtils::scaleImage(kAvatarEdge, temporary, path);
        // Gone before the report: whoever it reaches finds the folder as it stays.
        FileUtils::removeFile(temporary);
        if (scaled)
            self.refreshVenderAvatar(info);
        else
            LOG_WARN("scale vender image failed");
    });
}

void WaiterProcessor::addVenderAvatarObserver(
    std::function<void(const std::string& url, const std::string& path)> observer)
{
    m_venderAvatarObserver = std::move(observer);
}

void WaiterProcessor::refreshVenderAvatar(const WaiterInfo& info)
{
    if (!m_delegate)
        return;
    std::string path = venderAvatarPath(info.venderLogo, false);
    if (!FileUtils::fileExists(path))
        path.clear();
    respond(m_venderAvatarObserver, info.venderLogo, path);
    m_delegate->venderAvatarChanged(info.venderLogo, path);
}

} // namespace waiter
