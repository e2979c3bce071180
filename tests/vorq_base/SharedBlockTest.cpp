#include "LogCapture.h"
#include "vorq_base/SharedBlock.h"

#include <QFile>
#include <QSharedMemory>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

QString freshKey()
{
    return QStringLiteral("vorq-block-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A segment placed under the key with the given mode and size, the way another
// program of the machine could, and taken away at the end.
class PlacedSegment
{
public:
    PlacedSegment(const QString& key, int mode, int size)
    {
        QSharedMemory probe;
        probe.setKey(key);
        m_file = probe.nativeKey();
        QFile file(m_file);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.close();
        const key_t systemKey = ::ftok(QFile::encodeName(m_file).constData(), 'Q');
        if (systemKey != -1)
            m_id = ::shmget(systemKey, std::size_t(size), IPC_CREAT | IPC_EXCL | mode);
        // What the run that made it wrote.
        if (void* at = m_id == -1 ? nullptr : ::shmat(m_id, nullptr, 0); at && at != reinterpret_cast<void*>(-1)) {
            std::memcpy(at, "left", 4);
            ::shmdt(at);
        }
    }
    ~PlacedSegment()
    {
        if (m_id != -1)
            ::shmctl(m_id, IPC_RMID, nullptr);
        QFile::remove(m_file);
    }
    bool placed() const { return m_id != -1; }

private:
    QString m_file;
    int m_id = -1;
};

// A segment of its own under a fresh key. The system's key keeps 16 bits of the key file's
// inode, so a fresh name can meet a segment another program of this user holds: names are
// tried until one meets none, each kept until the case ends (a removed file's inode would be
// given to the next name).
std::vector<std::unique_ptr<PlacedSegment>> placeFresh(int mode, int size, QString& key)
{
    std::vector<std::unique_ptr<PlacedSegment>> tried;
    while (tried.size() < 16 && (tried.empty() || !tried.back()->placed())) {
        key = freshKey();
        tried.push_back(std::make_unique<PlacedSegment>(key, mode, size));
    }
    return tried;
}

// A segment under the key that no process holds (one a killed process left, which may be
// another key's: the system's keys are made of their files' inodes) is made again as this
// user's private one of the block's size; one that a process holds is used only when it is
// such a segment already.
TEST(SharedBlock, OnlyAPrivateSegmentOfTheBlocksSizeIsUsed)
{
    struct Case
    {
        const char* what;
        int mode;
        int size;
        bool held;
        bool used;
    } cases[] = {
        {"this user's private segment", 0600, 256, false, true},
        {"a left segment others may read", 0644, 256, false, true},
        {"a left segment others may write", 0602, 256, false, true},
        {"a left segment smaller than the block", 0600, 255, false, true},
        {"a held segment others may read", 0644, 256, true, false},
        {"a held segment smaller than the block", 0600, 255, true, false},
        {"a held private segment", 0600, 256, true, true},
        {"a held private segment larger than the block", 0600, 512, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString key;
        const auto placed = placeFresh(c.mode, c.size, key);
        ASSERT_TRUE(placed.back()->placed());
        QSharedMemory holder;
        holder.setKey(key);
        if (c.held) {
            ASSERT_TRUE(holder.attach(QSharedMemory::ReadOnly));
        }
        SharedBlock block;
        EXPECT_EQ(block.attach(key, 256), c.used);
        EXPECT_EQ(block.isAttached(), c.used);
        if (c.used) {
            EXPECT_EQ(block.segmentMode(), 0600);
            EXPECT_GE(block.memory()->size(), 256);
            const std::string start(static_cast<const char*>(block.memory()->constData()), 4);
            if (c.held) {
                EXPECT_EQ(start, "left") << "a group's block is used as it is";
            } else {
                EXPECT_EQ(start, std::string(4, '\0')) << "a left block's text is another run's";
            }
            block.allocateBuffer(16);
            EXPECT_EQ(block.readArea(256, 8), nullptr) << "nothing past the block is read";
            EXPECT_FALSE(block.writeArea(256, 8, "x", "area")) << "nothing past the block is written";
        }
        if (c.held) {
            EXPECT_EQ(holder.size(), c.size) << "the holder's segment stays as it was";
        }
    }
}

TEST(SharedBlock, AreasAreCopiedOutAndRewrittenWhole)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    QString key;
    const auto placed = placeFresh(0600, 64, key);
    ASSERT_TRUE(placed.back()->placed());
    SharedBlock block;
    ASSERT_TRUE(block.attach(key, 64));
    EXPECT_EQ(block.segmentMode(), 0600);
    EXPECT_EQ(block.readArea(0, 16), nullptr); // no scratch buffer yet
    block.allocateBuffer(32);
    EXPECT_EQ(block.readArea(60, 8), nullptr); // past the segment
    EXPECT_EQ(block.readArea(0, 33), nullptr); // past the buffer

    ASSERT_TRUE(block.writeArea(16, 16, "0123456789abcdef", "area"));
    ASSERT_TRUE(block.writeArea(16, 16, "short", "area"));
    const char* copy = block.readArea(16, 16);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy, 16), std::string("short") + std::string(11, '\0'));
    EXPECT_EQ(std::string(copy + 16, 16), std::string(16, '\0'));
    EXPECT_NE(copy, static_cast<const char*>(block.memory()->constData()) + 16);

    EXPECT_FALSE(block.writeArea(16, 16, std::string(17, 'x'), "area"));
    EXPECT_EQ(std::string(block.readArea(16, 16), 5), "short");
    EXPECT_NE(log.text().find("shared area refused: 17 bytes over its 16"), std::string::npos);
}

// Offsets and sizes that reach past the block by any amount, or that are negative, are
// refused whole: no sum of the two wraps round into the block.
TEST(SharedBlock, AreasOfAnyReachPastTheBlockAreRefused)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    QString key;
    const auto placed = placeFresh(0600, 64, key);
    ASSERT_TRUE(placed.back()->placed());
    SharedBlock block;
    ASSERT_TRUE(block.attach(key, 64));
    block.allocateBuffer(64);
    const int most = std::numeric_limits<int>::max();
    const std::pair<int, int> areas[] = {{1, most}, {most, 1}, {most, most}, {64, 1}, {-1, 8}, {8, -1}, {-most, most}};
    for (const auto& area : areas) {
        SCOPED_TRACE(std::to_string(area.first) + ", " + std::to_string(area.second));
        EXPECT_EQ(block.readArea(area.first, area.second), nullptr);
        EXPECT_FALSE(block.writeArea(area.first, area.second, "x", "area"));
    }
    ASSERT_TRUE(block.writeArea(48, 16, "end", "area"));
    EXPECT_EQ(std::string(block.readArea(48, 16), 3), "end") << "the last area is whole";

    // A buffer of no size reads nothing and allocates nothing without bound.
    SharedBlock other;
    ASSERT_TRUE(other.attach(key, 64));
    other.allocateBuffer(-1);
    EXPECT_EQ(other.readArea(0, 0), nullptr);
    EXPECT_EQ(other.readArea(0, 8), nullptr);
}

} // namespace
