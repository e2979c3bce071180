#include "BuryingPointService.h"

#include "CoreObserver.h"
#include "inner/AuxClock.h"
#include "inner/BuryingPointLogic.h"
#include "inner/CoreContext.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"

namespace {

const int kTextLimit = 2000;
const u64 kConsumeLongGapMs = 29999;

} // namespace

BuryingPointService::BuryingPointService(std::shared_ptr<CoreContext> context, const std::string& appVersion,
                                         const std::string& deviceId)
    : m_context(context)
    , m_logic(std::make_shared<BuryingPointLogic>(appVersion, deviceId))
{
}

BuryingPointService::~BuryingPointService() = default;

void BuryingPointService::didChangeUser(std::string pin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_userPin != pin)
        m_userPin = std::move(pin);
}

void BuryingPointService::setPublicIP(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_publicIP != address)
        m_publicIP = address;
}

void BuryingPointService::setSessionInfo(const std::string& customerPin, const std::string& customerAppId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionPin = customerPin;
    m_sessionAppId = customerAppId;
}

void BuryingPointService::performance(const std::string& level, const std::string& kind, const std::string& detail,
                                      const std::string& extra)
{
    std::string sender;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sender = m_userPin;
    }
    performancePin(sender, level, kind, detail, extra);
}

void BuryingPointService::performanceError(const std::string& kind, const std::string& detail)
{
    performance("ERROR", kind, detail, std::string());
}

void BuryingPointService::performanceInfo(const std::string& kind, const std::string& detail)
{
    performance("INFO", kind, detail, std::string());
}

void BuryingPointService::performanceOwnPin(const std::string& level, const std::string& kind,
                                            const std::string& detail)
{
    std::string extra;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        extra = "pin: " + m_sessionPin + ", appId: " + m_sessionAppId;
    }
    performance(level, kind, detail, extra);
}

void BuryingPointService::performancePin(const std::string& sender, const std::string& level,
                                         const std::string& kind, const std::string& detail,
                                         const std::string& extra)
{
    if (m_logic)
        m_logic->performance(sender, level, kind, detail, extra, std::string(), std::string());
}

void BuryingPointService::performanceSessionId(const std::string& level, const std::string& kind,
                                               const std::string& detail, const std::string& sessionId,
                                               const std::string& failedType)
{
    std::string sender;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sender = m_userPin;
    }
    if (m_logic)
        m_logic->performance(sender, level, kind, detail, std::string(), sessionId, failedType);
}

void BuryingPointService::sendConsumeTooLongFunction(u64 start, u64 end, u64 threshold, const std::string& name)
{
    const u64 duration = end > start ? end - start : 0;
    if (duration < threshold)
        return;
    LOG_WARN("function consume too long: " << name << ", time is " << duration);
    const u64 now = AuxClock::timestamp();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        u64& last = m_consumeLongTimes[name];
        if (last != 0 && now - last <= kConsumeLongGapMs)
            return;
        last = now;
    }
    performance("WARN", "consume_long", name, std::to_string(duration));
}

void BuryingPointService::quickReplyBuryingPoint(const std::string& sessionId, const std::string& usage, int type,
                                                 const std::string& content, const std::string& group,
                                                 const std::string& code)
{
    auto context = m_context.lock();
    if (!context || content.empty())
        return;
    Json::Value record(Json::objectValue);
    record["venderId"] = context->venderId();
    record["waiter"] = context->currentUser().pin.toStdString();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        record["customer"] = m_sessionPin;
    }
    record["operatingTime"] = TimeCorrector::timeFormatString();
    record["usage"] = usage;
    if (type == 1)
        record["type"] = "团队";
    else if (type == 2)
        record["type"] = "个人";
    record["content"] = content;
    record["group"] = group;
    record["code"] = code;
    record["sessionId"] = sessionId;
    if (m_logic)
        m_logic->quickReplyBuryingPoint(record);
}

void BuryingPointService::centralAssistantBuryingPoint(const std::string& json)
{
    auto context = m_context.lock();
    if (json.empty() || !context || !m_logic)
        return;
    m_logic->centralAssistantBuryingPoint(context->tcpClient(), json);
}

void BuryingPointService::addZpqReportObserver(ZpqReportObserver* observer)
{
    if (!observer)
        return;
    std::shared_ptr<ZpqReportObserver> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_reportObserver.get() == observer)
        return;
    // A report running on another thread keeps the old record until it ends.
    released = std::move(m_reportObserver);
    m_reportObserver.reset(observer);
}

void BuryingPointService::removeZpqReportObserver(ZpqReportObserver* observer)
{
    std::shared_ptr<ZpqReportObserver> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (observer && m_reportObserver.get() == observer)
        released = std::move(m_reportObserver);
}

std::shared_ptr<ZpqReportObserver> BuryingPointService::reportObserver() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reportObserver;
}

void BuryingPointService::sendZpqInterfaceException(int kind, const QString& name, const QString& text,
                                                    const QString& extra)
{
    if (text.size() > kTextLimit)
        return;
    QString formed = name;
    if (kind == 101)
        formed = QStringLiteral("http-") + name;
    else if (kind == 102)
        formed = QStringLiteral("tcp-") + name;
    auto observer = reportObserver();
    if (observer && observer->reportInterfaceException)
        observer->reportInterfaceException(kind, formed, text, extra);
}

void BuryingPointService::sendZpqCefException(int kind, const QString& t1, const QString& t2, const QString& t3,
                                              const QString& t4, const QString& t5)
{
    if (t3.size() > kTextLimit)
        return;
    auto observer = reportObserver();
    if (observer && observer->reportCefException)
        observer->reportCefException(kind, t1, t2, t3, t4, t5);
}
