#include "ZorvanAnalyticsPrivate.h"

#include "ZorvanAnEncoder.h"
#include "ZorvanAnNetwork.h"
#include "ZorvanAnPolicy.h"
#include "ZorvanAnStorage.h"
#include "ZorvanCoreData.h"
#include "vorq_analytics/ZorvanCorvelData.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"

#include <algorithm>
#include <climits>

namespace {

// The store derives its database key from this name; it never changes.
const char* const kStoreName = "zorvan_analytics_store";
const char* const kVisitKey = "vts_key";
const int kRowCap = 10000;
const size_t kPendingCap = 257;
const int kFallbackIntervalUnits = 10;

} // namespace

ZorvanAnalyticsPrivate::ZorvanAnalyticsPrivate()
    : m_queue(std::make_shared<SerialQueue>("zorvan analytics"))
    , m_network(std::make_shared<ZorvanAnNetwork>(m_queue))
    , m_store(std::make_shared<ZorvanAnStorage>())
    , m_policy(std::make_shared<ZorvanAnPolicy>(m_network, m_store))
{
    m_network->setPolicyUrl(m_config.policyUrl);
    m_policy->configure(m_config);
}

ZorvanAnalyticsPrivate::~ZorvanAnalyticsPrivate()
{
    if (m_queue && m_uploadTimerId != 0)
        m_queue->stopTimer(m_uploadTimerId);
    m_queue.reset();
}

void ZorvanAnalyticsPrivate::runOnQueue(std::function<void()> job)
{
    if (m_queue)
        m_queue->dispatchWhileAlive(weak_from_this(), std::move(job));
}

void ZorvanAnalyticsPrivate::configure(const ZorvanAnalyticsConfig& config)
{
    m_config = config;
    m_network->setPolicyUrl(config.policyUrl);
    m_policy->configure(config);
}

void ZorvanAnalyticsPrivate::initialize(const std::string& appKey, const std::string& uid,
                                        const std::string& appVersion, const std::string& pin,
                                        const std::string& dataFolder, bool debug)
{
    if (m_initialized && dataFolder == m_dataFolder && pin == m_pin)
        return;
    if (m_initialized) {
        LOG_INFO("analytics: change of user, store moves to " << LogMask::text(dataFolder, 260));
        m_store->close();
    }
    ++m_generation;
    m_uid = uid;
    m_appVersion = appVersion;
    m_pin = pin;
    m_dataFolder = dataFolder;

    const std::string folder = FileUtils::appendComponent(dataFolder, "analytics");
    if (FileUtils::makeDirectory(folder))
        m_store->openDatabaseWithPath(folder, kStoreName);
    countVisit();

    m_policy->setAppKey(appKey.empty() ? m_config.appKey : appKey);
    if (debug) {
        m_policy->useDebugPolicy();
    } else {
        m_policy->loadPolicy();
        m_policy->requestPolicy();
    }
    m_initialized = true;
}

void ZorvanAnalyticsPrivate::countVisit()
{
    const bool open = m_store->isOpen();
    const i64 stored = open ? m_store->int64ValueWithKey(kVisitKey, 0) : 0;
    m_visitCount = u64(stored) + 1;
    if (open)
        m_store->updateValueWithKey(kVisitKey, i64(m_visitCount), std::string());
}

void ZorvanAnalyticsPrivate::handleEvent(const std::shared_ptr<ZorvanCorvelData>& record)
{
    if (!m_initialized || !record)
        return;
    if (!m_policy->current().ret)
        return;
    record->SetApv(m_appVersion);
    record->SetPin(m_pin);
    storeEvent(record);
    if (m_uploadTimerId == 0)
        scheduleUpload();
}

bool ZorvanAnalyticsPrivate::storeEvent(const std::shared_ptr<ZorvanCorvelData>& record)
{
    if (!record)
        return false;
    const bool open = m_store->isOpen();
    if (open && m_store->dataCount() >= kRowCap)
        return false;
    const u64 timestamp = TimeCorrector::currentTimestamp();
    ++m_eventSequence;
    DataModel row;
    row.timestamp = timestamp;
    row.jsonObj = record->toJsonString(timestamp, std::to_string(m_visitCount), std::to_string(m_eventSequence),
                                       m_segmentId);
    if (row.jsonObj.empty())
        return false;
    if (open && m_store->insertData(row))
        return true;
    if (m_pendingCount >= kPendingCap)
        return false;
    m_pending.push_back(std::move(row));
    ++m_pendingCount;
    return true;
}

bool ZorvanAnalyticsPrivate::takePendingEvents(std::vector<DataModel>& rows)
{
    rows.insert(rows.end(), std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
    m_pending.clear();
    m_pendingCount = 0;
    return !rows.empty();
}

void ZorvanAnalyticsPrivate::keepPending(std::vector<DataModel> rows)
{
    // Older than anything kept since; beyond the cap the newest go.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    while (m_pending.size() > kPendingCap)
        m_pending.pop_back();
    m_pendingCount = m_pending.size();
}

void ZorvanAnalyticsPrivate::scheduleUpload()
{
    const i64 unit = std::max(1, m_config.intervalUnitMs);
    i64 interval = i64(m_policy->current().eachInt) * unit;
    if (interval <= 0 || interval > INT_MAX)
        interval = kFallbackIntervalUnits * unit;
    std::weak_ptr<ZorvanAnalyticsPrivate> weak = weak_from_this();
    m_uploadTimerId = m_queue->startTimer(u64(interval), [weak](u64 timerId) {
        if (auto self = weak.lock())
            self->onUploadTimer(timerId);
    });
}

void ZorvanAnalyticsPrivate::onUploadTimer(u64 timerId)
{
    if (timerId != 0 && timerId == m_uploadTimerId)
        uploadBatch();
}

u64 ZorvanAnalyticsPrivate::nextMark()
{
    // Unique within the run even when the clock stands still or steps back.
    m_lastMark = std::max(TimeCorrector::currentTimestamp(), m_lastMark + 1);
    return m_lastMark;
}

void ZorvanAnalyticsPrivate::uploadBatch()
{
    m_uploadTimerId = 0;
    const PolicyModel& set = m_policy->current();
    if (set.eachSize < 1)
        return;

    std::vector<DataModel> rows;
    m_store->selectDatas(set.eachSize, rows);
    u64 mark = 0;
    std::vector<DataModel> pendingSent;
    if (rows.empty()) {
        if (!takePendingEvents(rows))
            return;
        pendingSent = rows;
    } else {
        mark = nextMark();
        for (DataModel& row : rows)
            row.uploadSeq = mark;
        if (!m_store->updateUploadSeq(rows)) {
            LOG_WARN("analytics: batch not marked, left for the next pass");
            return;
        }
    }

    ZorvanCoreData core(m_config.tokenSecret);
    core.std = m_policy->appKey();
    core.uid = m_uid;
    core.proj_id = m_projId;
    core.debugId = m_policy->isDebug() ? m_policy->debugId() : std::string();
    const std::string body = core.buildBody(rows);

    std::vector<char> encoded;
    ZorvanAnEncoder encoder(m_config.alphabet);
    const bool fits = !body.empty() && body.size() <= size_t(INT_MAX / 4);
    if (fits) {
        encoded.resize(body.size() * 4);
        if (encoder.encode(reinterpret_cast<const unsigned char*>(body.data()), int(body.size()), encoded.data(),
                           int(encoded.size())) != 0) {
            LOG_WARN("analytics: batch of " << rows.size() << " events not encoded: " << encoder.error());
            encoded.clear();
        }
    }
    if (encoded.empty()) {
        onUploadResult(-1, mark, m_generation, std::move(pendingSent));
        return;
    }

    std::weak_ptr<ZorvanAnalyticsPrivate> weak = weak_from_this();
    const u64 generation = m_generation;
    m_network->upload(m_policy->appKey(), m_policy->collectorUrl(), std::string(encoded.data()),
                      [weak, mark, generation, pendingSent = std::move(pendingSent)](int code, const std::string&) {
                          if (auto self = weak.lock())
                              self->onUploadResult(code, mark, generation, pendingSent);
                      });
}

void ZorvanAnalyticsPrivate::onUploadResult(int code, u64 mark, u64 generation, std::vector<DataModel> pendingSent)
{
    if (code != 1) {
        LOG_WARN("analytics: upload failed, its events are kept for a later pass");
        keepPending(std::move(pendingSent));
    }
    // Marks belong to the store that was open when the pass began.
    if (mark == 0 || generation != m_generation)
        return;
    if (code == 1)
        m_store->deleteUploaded(mark);
    else
        m_store->resetUploadSeq(mark);
}
