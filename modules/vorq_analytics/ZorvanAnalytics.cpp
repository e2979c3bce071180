#include "ZorvanAnalytics.h"

#include "ZorvanAnalyticsConfig.h"
#include "ZorvanCorvelData.h"
#include "inner/ZorvanAnalyticsPrivate.h"
#include "vorq_base/Logger.h"

#include <set>

namespace {

bool isValidConfig(const ZorvanAnalyticsConfig& config)
{
    const std::set<char> distinct(config.alphabet.begin(), config.alphabet.end());
    return config.alphabet.size() == 64 && distinct.size() == 64 && !distinct.count('=') &&
           config.tokenSecret.size() == 16 && config.intervalUnitMs >= 1;
}

} // namespace

std::shared_ptr<ZorvanAnalytics> ZorvanAnalytics::instance()
{
    static const std::shared_ptr<ZorvanAnalytics> object = std::make_shared<ZorvanAnalytics>();
    return object;
}

ZorvanAnalytics::ZorvanAnalytics() : d(std::make_shared<ZorvanAnalyticsPrivate>()) {}
ZorvanAnalytics::ZorvanAnalytics(const ZorvanAnalytics& other) = default;
ZorvanAnalytics& ZorvanAnalytics::operator=(const ZorvanAnalytics& other) = default;
ZorvanAnalytics::~ZorvanAnalytics() = default;

bool ZorvanAnalytics::configure(const ZorvanAnalyticsConfig& config)
{
    if (!d)
        return false;
    if (!isValidConfig(config)) {
        LOG_WARN("analytics: configuration refused (alphabet, secret length or interval unit)");
        return false;
    }
    ZorvanAnalyticsPrivate* p = d.get();
    d->runOnQueue([p, config] { p->configure(config); });
    return true;
}

bool ZorvanAnalytics::Initialize(const std::string& appKey, const std::string& uid, const std::string& appVersion,
                                 const std::string& pin, const std::string& dataFolder, bool debug)
{
    if (!d)
        return false;
    ZorvanAnalyticsPrivate* p = d.get();
    d->runOnQueue([p, appKey, uid, appVersion, pin, dataFolder, debug] {
        p->initialize(appKey, uid, appVersion, pin, dataFolder, debug);
    });
    return true;
}

void ZorvanAnalytics::Release()
{
    d.reset();
}

void ZorvanAnalytics::Send(std::shared_ptr<ZorvanCorvelData> record)
{
    if (!d || !record)
        return;
    ZorvanAnalyticsPrivate* p = d.get();
    d->runOnQueue([p, record = std::move(record)] { p->handleEvent(record); });
}

void ZorvanAnalytics::setProjId(const std::string& projId)
{
    if (!d)
        return;
    ZorvanAnalyticsPrivate* p = d.get();
    d->runOnQueue([p, projId] { p->setProjId(projId); });
}

void ZorvanAnalytics::setSegmentId(const std::string& segmentId)
{
    if (!d)
        return;
    ZorvanAnalyticsPrivate* p = d.get();
    d->runOnQueue([p, segmentId] { p->setSegmentId(segmentId); });
}

void ZorvanAnalytics::pvPoint(const std::string& page, const std::string& pageParams)
{
    auto analytics = instance();
    if (!analytics)
        return;
    auto record = std::make_shared<ZorvanPvData>();
    record->SetCtp(page);
    record->SetPar(pageParams);
    analytics->Send(record);
}

void ZorvanAnalytics::epPoint(const std::string& eventId, const std::string& eventLabel, const std::string& page)
{
    auto analytics = instance();
    if (!analytics)
        return;
    auto record = std::make_shared<ZorvanEpData>();
    record->SetEid(eventId);
    record->SetEla(eventLabel);
    record->SetCtp(page);
    analytics->Send(record);
}

void ZorvanAnalytics::cvPoint(const std::string& clickId, const std::string& clickParams, const std::string& page)
{
    auto analytics = instance();
    if (!analytics)
        return;
    auto record = std::make_shared<ZorvanCvData>();
    record->SetCls(clickId);
    record->SetClp(clickParams);
    record->SetCtp(page);
    analytics->Send(record);
}
