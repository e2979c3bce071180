#include "common/TestSupport.h"
#include "LogCapture.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_base/TimeCorrector.h"

#include <QSharedMemory>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <thread>

using testsupport::sleepMs;

namespace {

// A segment of its own for each test.
class SharedMemGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::createFreshSegment(segment, 64, QStringLiteral("vorq-guard-test-")))
            << segment.errorString().toStdString();
        key = segment.key();
    }

    QString key;
    QSharedMemory segment;
};

// Reads one line ("<word> <number>\n") from a pipe within the time limit.
bool readNumber(int fd, u64& value, int timeoutMs)
{
    std::string line;
    char c = 0;
    while (line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0 || read(fd, &c, 1) != 1)
            return false;
        line += c;
    }
    value = std::stoull(line.substr(line.find(' ') + 1));
    return true;
}

bool writeNumber(int fd, const char* word, u64 value)
{
    const std::string line = std::string(word) + " " + std::to_string(value) + "\n";
    return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

} // namespace

// Neither a null pointer nor a segment that is not attached is locked or reported:
// such a guard goes through even while the segment is held, and writes no line.
TEST_F(SharedMemGuardTest, NullOrUnattachedDoesNothing)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    {
        SharedMemGuard none(nullptr);
        sleepMs(250);
    }
    std::future<void> other; // outlives the held guard, whatever happens
    SharedMemGuard held(&segment);
    other = std::async(std::launch::async, [this] {
        QSharedMemory unattached(key);
        SharedMemGuard guard(&unattached);
        sleepMs(250);
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(testsupport::countOf(log.text(), "shared memory lock"), 0);
}

TEST_F(SharedMemGuardTest, ThreadsTakeTurns)
{
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    auto worker = [this, &inside, &overlapped] {
        QSharedMemory mine(key);
        if (!mine.attach())
            return;
        for (int i = 0; i < 20; ++i) {
            SharedMemGuard guard(&mine);
            if (++inside != 1)
                overlapped = true;
            sleepMs(2);
            --inside;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_FALSE(overlapped);
}

// A second process that wants the segment while this one holds it gets it only after
// this one let go. (Attaching takes the lock too, so the child attaches first.)
TEST_F(SharedMemGuardTest, ProcessesTakeTurns)
{
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toParent[0]);
        close(toChild[1]);
        QSharedMemory mine(key);
        if (!mine.attach())
            _exit(1);
        if (!writeNumber(toParent[1], "ready", 0))
            _exit(2);
        u64 go = 0;
        if (!readNumber(toChild[0], go, 10000))
            _exit(3);
        {
            SharedMemGuard childGuard(&mine);
            if (!writeNumber(toParent[1], "locked", TimeCorrector::tickCount()))
                _exit(2);
        }
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    u64 released = 0;
    u64 ignored = 0;
    const bool ready = readNumber(toParent[0], ignored, 10000);
    EXPECT_TRUE(ready);
    if (ready) {
        SharedMemGuard guard(&segment);
        EXPECT_TRUE(writeNumber(toChild[1], "go", 0));
        sleepMs(300);
        released = TimeCorrector::tickCount();
    }
    u64 locked = 0;
    EXPECT_TRUE(readNumber(toParent[0], locked, 10000));
    int status = 0;
    waitpid(child, &status, 0);
    close(toParent[0]);
    close(toChild[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(locked, released);
}

// Over 200 ms between locking and unlocking writes one warning with both raw ticks; a
// short hold writes nothing.
TEST_F(SharedMemGuardTest, LongHoldIsReported)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    { SharedMemGuard quick(&segment); }
    EXPECT_EQ(testsupport::countOf(log.text(), "shared memory lock"), 0);

    const u64 before = TimeCorrector::tickCount();
    {
        SharedMemGuard slow(&segment);
        sleepMs(260);
    }
    const std::string text = log.text();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(" WARN .* shared memory lock (\\d+),(\\d+)\\r?\\n")))
        << text;
    const u64 locked = std::stoull(m[1]);
    const u64 unlocked = std::stoull(m[2]);
    EXPECT_GE(locked, before);
    EXPECT_GE(unlocked - locked, 250u);
    EXPECT_EQ(testsupport::countOf(text, "shared memory lock"), 1);
}
