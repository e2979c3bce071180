#include "WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterProcessor.h"

#include "ConsultEntranceNames.h"
#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"

#include <algorithm>

namespace waiter {

namespace {

const char kCurrentWaiterInfo[] = "CURRENT_WAITER_INFO";

} // namespace

WaiterProcessor::WaiterProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloudStorage,
                                 std::shared_ptr<WaiterNetwork> network, std::shared_ptr<WaiterStorage> storage,
                                 DelegateLink delegate)
    : m_queue(std::move(queue))
    , m_cloudStorage(std::move(cloudStorage))
    , m_network(std::move(network))
    , m_storage(std::move(storage))
    , m_delegate(delegate)
{
    ConsultEntranceNames::insertBuiltIn();
}

WaiterProcessor::~WaiterProcessor()
{
    m_network.reset();
    m_storage.reset();
    m_queue.reset();
}

void WaiterProcessor::dispatch(std::function<void(WaiterProcessor&)> work)
{
    if (m_queue)
        m_queue->dispatch(guarded([work](WaiterProcessor& self) { work(self); }));
}

// --- The user --------------------------------------------------------------------------------------

std::string WaiterProcessor::makeCacheFolder(const std::string& userPath, const char* name, const char* failure)
{
    const std::string folder = FileUtils::appendComponent(FileUtils::appendComponent(userPath, "waiter"), name);
    if (userPath.empty() || !FileUtils::makeDirectory(folder)) {
        LOG_ERROR(failure << LogMask::text(folder, 260));
        return std::string();
    }
    return folder;
}

void WaiterProcessor::resetUserState()
{
    m_venderId.clear();
    m_robotSettingsAnswered = false;
    m_mallName.clear();
    if (!m_designerVenderID.empty()) {
        m_designerVenderID.clear();
        if (m_delegate)
            m_delegate->designerVenderIDChanged(m_designerVenderID);
    }
    m_receptionData = WaiterReceptionData();
    m_currentConsultSession.reset();
    if (m_customerBatchTimer && m_queue)
        m_queue->stopTimer(m_customerBatchTimer);
    m_customerBatchTimer = 0;
    m_pendingCustomers.clear();
    m_recentStarSwitches.clear();
    m_listCount10 = 0;
    m_listCount12 = 0;
    m_examPending = true;
    m_productImagePath.clear();
    m_venderAvatarPath.clear();
    m_agentImagePath.clear();
    storeSessionMark(std::string());
    {
        std::lock_guard<std::mutex> lock(m_sessionSkuMutex);
        m_sessionSkuIds.clear();
        m_qtInfoPins.clear();
    }
    std::lock_guard<std::mutex> lock(m_slowReplyMutex);
    m_slowReplyTime = 180;
    m_slowReplyStart = "9:00";
    m_slowReplyEnd = "23:00";
}

std::string WaiterProcessor::didChangeUser(const std::string& userPath)
{
    if (!m_userPath.empty() && userPath != m_userPath)
        resetUserState();
    m_userPath = userPath;
    // A folder that cannot be made keeps the last one of this user.
    const auto make = [&userPath](std::string& member, const char* name, const char* failure) {
        const std::string made = makeCacheFolder(userPath, name, failure);
        if (!made.empty())
            member = made;
    };
    make(m_productImagePath, "products", "make user directory failed, ");
    make(m_venderAvatarPath, "avatars", "make user directory failed, ");
    make(m_agentImagePath, "agent", "make user agent directory failed, ");

    m_storage->resetOrderStatus();
    loadSessionMark();
    if (m_delegate)
        m_delegate->closeInviteEvaluateChanged(std::max(0, storedCloseInviteEvaluate()));
    if (m_venderId.empty()) {
        refreshWaiterConfig();
        WaiterInfo info;
        if (storedWaiterInfo(info)) {
            m_venderId = info.venderId;
            m_mallName = info.mallName;
            notifyMallStatus(info);
            if (m_delegate)
                m_delegate->refreshWaiterInfo(true, info);
            downloadVenderImage(info);
            refreshVenderAvatar(info);
        }
        refreshStoreVenderID(m_storage->textValueWithKey(kStoreVenderInfo));
    }
    m_storage->updateValueWithKey(kUnableReceptionInfo, std::string());
    return m_venderId;
}

std::string WaiterProcessor::waiterCachePath()
{
    return m_productImagePath;
}

// --- The agent ---------------------------------------------------------------------------------------

bool WaiterProcessor::storedWaiterInfo(WaiterInfo& info)
{
    Json::Value json;
    return JSONUtils::parseJSON(m_storage->textValueWithKey(kCurrentWaiterInfo), json)
        && WaiterSerializer::waiterInfo(json, info);
}

void WaiterProcessor::pullWaiterInfo(std::function<void(const WaiterInfo& info)> callback)
{
    m_network->queryWaiterInfo(guarded([callback](WaiterProcessor& self, int code, WaiterInfo& info) {
        self.processWaiterInfo(code, info);
        respond(callback, info);
    }));
    m_network->queryStoreVenderInfo(guarded([](WaiterProcessor& self, int code, const std::string& storeInfo) {
        self.processStoreVenderInfo(code, storeInfo);
    }));
}

void WaiterProcessor::processWaiterInfo(int code, WaiterInfo& info)
{
    if (code == 1) {
        const std::string text = WaiterSerializer::waiterInfoString(info);
        if (!text.empty() && !m_storage->updateValueWithKey(kCurrentWaiterInfo, text))
            LOG_ERROR("cache waiter info failed.");
    } else if (!storedWaiterInfo(info)) {
        LOG_ERROR("parse waiter info failed.");
    }
    if (!info.venderId.empty()) {
        const bool venderChanged = info.venderId != m_venderId;
        m_venderId = info.venderId;
        m_mallName = info.mallName;
        // The own vendor's row keeps the avatar a push gave it; only its name follows.
        const std::shared_ptr<VenderModel> stored = m_storage->vender(m_venderId);
        if (!stored) {
            VenderModel own;
            own.venderID = m_venderId;
            own.venderName = m_mallName;
            own.timestamp = TimeCorrector::currentTimestamp();
            m_storage->insertVender(own);
        } else if (stored->venderName != m_mallName) {
            stored->venderName = m_mallName;
            stored->timestamp = TimeCorrector::currentTimestamp();
            m_storage->updateVender(*stored);
        }
        // The store's answer may have come first, checked against the vendor before.
        if (venderChanged)
            refreshStoreVenderID(m_storage->textValueWithKey(kStoreVenderInfo));
        notifyMallStatus(info);
    }
    if (m_delegate)
        m_delegate->refreshWaiterInfo(false, info);
    downloadVenderImage(info);
    refreshVenderAvatar(info);
}

void WaiterProcessor::addMallStatusObserver(std::function<void(int, const std::string&)> observer)
{
    m_mallStatusObserver = std::move(observer);
    WaiterInfo cached;
    if (m_mallStatusObserver && !m_venderId.empty() && storedWaiterInfo(cached))
        notifyMallStatus(cached);
}

void WaiterProcessor::notifyMallStatus(const WaiterInfo& info)
{
    deliver(m_mallStatusObserver, info.status, info.statusStrate);
}

// --- Slow reply -----------------------------------------------------------------------------------------

int WaiterProcessor::querySlowReplyTime() const
{
    std::lock_guard<std::mutex> lock(m_slowReplyMutex);
    return m_slowReplyTime;
}

std::string WaiterProcessor::querySlowReplyStartTime() const
{
    std::lock_guard<std::mutex> lock(m_slowReplyMutex);
    return m_slowReplyStart;
}

std::string WaiterProcessor::querySlowReplyEndTime() const
{
    std::lock_guard<std::mutex> lock(m_slowReplyMutex);
    return m_slowReplyEnd;
}

} // namespace waiter
