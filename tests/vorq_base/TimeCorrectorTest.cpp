#include "common/SetClock.h"
#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using testsupport::sleepMs;

namespace {
const u64 kServerTime = 1700000000000ull;
} // namespace

TEST(TimeCorrector, AnswerWithoutTimedRequestIsTakenAsIs)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    TimeCorrector::didServerTime(kServerTime);
    const u64 now = TimeCorrector::currentTimestamp();
    EXPECT_GE(now, kServerTime);
    EXPECT_LT(now, kServerTime + 100);
}

// Half the request-to-answer time is added, once: a second answer without a new
// request is taken as it is.
TEST(TimeCorrector, TimedAnswerAddsHalfTheTrip)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    TimeCorrector::startSyncServerTime();
    sleepMs(300);
    TimeCorrector::didServerTime(kServerTime);
    const u64 corrected = TimeCorrector::currentTimestamp();
    EXPECT_GE(corrected, kServerTime + 150);
    EXPECT_LT(corrected, kServerTime + 1000);

    sleepMs(200);
    const u64 later = TimeCorrector::currentTimestamp();
    EXPECT_GE(later - corrected, 200u);
    EXPECT_LT(later - corrected, 2000u);

    sleepMs(100);
    TimeCorrector::didServerTime(kServerTime + 5000);
    const u64 again = TimeCorrector::currentTimestamp();
    EXPECT_GE(again, kServerTime + 5000);
    EXPECT_LT(again, kServerTime + 5100);
}

TEST(TimeCorrector, ZeroAnswerChangesNothingAndZeroCalibrationTakesLocalTime)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    TimeCorrector::calibrateTimestamp(kServerTime);
    TimeCorrector::didServerTime(0);
    const u64 now = TimeCorrector::currentTimestamp();
    EXPECT_GE(now, kServerTime);
    EXPECT_LT(now, kServerTime + 100);

    TimeCorrector::calibrateTimestamp(0);
    const u64 local = TimeCorrector::localTimestamp();
    const u64 current = TimeCorrector::currentTimestamp();
    EXPECT_LT(current > local ? current - local : local - current, 2000u);
}

// Calibrated to the local clock, the program's clock is the system's to the millisecond: a
// clock set after that reads the set time at once, never up to a second before it.
TEST(TimeCorrector, AClockSetAfterALocalCalibrationReadsTheSetTime)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    const u64 day = 1797670800000ull; // a fixed day, far from the machine's
    for (int i = 0; i < 5; ++i) {
        TimeCorrector::calibrateTimestamp(0);
        TimeCorrector::setSystemTime(day);
        const u64 now = TimeCorrector::currentTimestamp();
        EXPECT_GE(now, day) << "the program's clock lags the set one by " << day - now << " ms";
        EXPECT_LT(now, day + 1000);
        sleepMs(170); // another part of a second each round
    }
    TimeCorrector::setSystemTime(0);
}

TEST(TimeCorrector, ClocksAndText)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TimeCorrector::localTimestamp() % 1000, 0u);
        sleepMs(7);
    }
    const u64 before = TimeCorrector::tickCount();
    sleepMs(100);
    const u64 after = TimeCorrector::tickCount();
    EXPECT_GE(after - before, 100u);
    EXPECT_LT(after - before, 2000u);

    EXPECT_TRUE(std::regex_match(TimeCorrector::timeFormatString(),
                                 std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}")));
}

// A set system clock runs on from where it was set, and the server's time moves with it,
// keeping its offset; 0 puts the system's own clock back.
TEST(TimeCorrector, ASetSystemClockCarriesTheServerTimeWithIt)
{
    const testsupport::LocalServerTime serverTime; // starts and ends on the local clock
    const u64 day = 1797670800000ull; // a fixed day, far from the machine's
    TimeCorrector::calibrateTimestamp(TimeCorrector::localTimestamp() + 60000);
    TimeCorrector::setSystemTime(day);
    const u64 system = TimeCorrector::systemTime();
    EXPECT_GE(system, day);
    EXPECT_LT(system, day + 1000);
    EXPECT_EQ(TimeCorrector::localTimestamp() % 1000, 0u);
    const u64 server = TimeCorrector::currentTimestamp();
    EXPECT_GE(server, day + 59000);
    EXPECT_LT(server, day + 61000);

    sleepMs(200);
    EXPECT_GE(TimeCorrector::systemTime() - system, 200u);

    TimeCorrector::setSystemTime(0);
    using namespace std::chrono;
    const u64 real = u64(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    const u64 back = TimeCorrector::systemTime();
    EXPECT_LT(back > real ? back - real : real - back, 1000u);
    const u64 serverBack = TimeCorrector::currentTimestamp();
    EXPECT_GE(serverBack, real + 59000);
    EXPECT_LT(serverBack, real + 61000);
}
