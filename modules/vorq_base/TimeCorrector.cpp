#include "TimeCorrector.h"

#include "TextUtils.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

struct Reference
{
    std::mutex mutex;
    u64 tick = 0;        // tickCount() when the reference time was valid
    u64 time = 0;        // server time at that tick; 0 until set
    u64 requestTick = 0; // tickCount() when the last server-time request went out
};

Reference& reference()
{
    static Reference r;
    return r;
}

// What a set clock adds to the system's; 0 while the system's own clock runs.
std::atomic<i64> g_systemOffset{0};

i64 realSystemTime()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

u64 TimeCorrector::tickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u64>(ts.tv_sec) * 1000u + static_cast<u64>(ts.tv_nsec) / 1000000u;
}

u64 TimeCorrector::localTimestamp()
{
    return systemTime() / 1000u * 1000u;
}

u64 TimeCorrector::systemTime()
{
    return static_cast<u64>(realSystemTime() + g_systemOffset.load());
}

void TimeCorrector::setSystemTime(u64 milliseconds)
{
    Reference& r = reference();
    std::lock_guard<std::mutex> lock(r.mutex);
    const i64 before = static_cast<i64>(systemTime());
    g_systemOffset.store(milliseconds ? static_cast<i64>(milliseconds) - realSystemTime() : 0);
    if (r.time != 0)
        r.time = static_cast<u64>(static_cast<i64>(r.time) + static_cast<i64>(systemTime()) - before);
}

u64 TimeCorrector::currentTimestamp()
{
    Reference& r = reference();
    std::lock_guard<std::mutex> lock(r.mutex);
    const u64 now = tickCount();
    // The system's clock to the millisecond: the local clock's whole seconds would put the
    // program up to a second behind it, and a set clock would carry that lag along.
    if (r.time == 0) {
        r.time = systemTime();
        r.tick = now;
    }
    return r.time - r.tick + now;
}

void TimeCorrector::calibrateTimestamp(u64 serverTime)
{
    const u64 t = serverTime ? serverTime : systemTime();
    Reference& r = reference();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.tick = tickCount();
    r.time = t;
}

void TimeCorrector::startSyncServerTime()
{
    Reference& r = reference();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.requestTick = tickCount();
}

void TimeCorrector::didServerTime(u64 serverTime)
{
    if (serverTime == 0)
        return;
    Reference& r = reference();
    std::lock_guard<std::mutex> lock(r.mutex);
    const u64 now = tickCount();
    // Half the round trip, when a request was timed at all. A timing serves one answer:
    // a later answer without a new request must not take the whole time since as its trip.
    const u64 halfTrip = (r.requestTick != 0 && now >= r.requestTick) ? (now - r.requestTick) / 2 : 0;
    r.requestTick = 0;
    r.tick = now;
    r.time = serverTime + halfTrip;
}

std::string TimeCorrector::timeFormatString()
{
    return TextUtils::timestampToString(currentTimestamp(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8()
        .toStdString();
}
