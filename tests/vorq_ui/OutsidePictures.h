#pragma once

// Pictures from outside of the sizes a customer or a server can send, the picture reads
// they cause, and how long the main thread waits meanwhile.
#include "common/Pictures.h"
#include "vorq_ui_base/AvatarImageCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace outsidepictures {

// Made once for the program: the large one takes a second or two to write.
struct Files
{
    QTemporaryDir dir;
    QString large = dir.filePath(QStringLiteral("photo-8000x6000.png"));
    QString claimsHuge = dir.filePath(QStringLiteral("claims-60000x60000.png"));
    bool written = testsupport::writeZeroPng(large, 8000, 6000)
                   && testsupport::writeClaimingPng(claimsHuge, 60000, 60000);
};

inline const Files& files()
{
    static const Files made;
    return made;
}

// Counts the shared cache's picture reads by path, and those made on the main thread,
// while it lives; the cache's own reader comes back after it.
class Reads
{
public:
    Reads()
        : m_state(std::make_shared<State>())
    {
        auto state = m_state;
        QThread* main = QCoreApplication::instance()->thread();
        vorq::AvatarImageCache::shareCache()->setPictureReader(
            [state, main](const QString& path, const QSize& box, QSize* own) {
                if (QThread::currentThread() == main)
                    ++state->onMainThread;
                {
                    QMutexLocker lock(&state->mutex);
                    ++state->byPath[path];
                }
                ++state->started;
                QImage image = vorq::AvatarImageCache::readPicture(path, box, own);
                ++state->finished;
                return image;
            });
    }
    ~Reads() { vorq::AvatarImageCache::shareCache()->setPictureReader(nullptr); }
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;

    int of(const QString& path) const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->byPath.value(path);
    }
    int started() const { return m_state->started; }
    int finished() const { return m_state->finished; }
    int onMainThread() const { return m_state->onMainThread; }

private:
    struct State
    {
        QMutex mutex;
        QHash<QString, int> byPath;
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        std::atomic<int> onMainThread{0};
    };
    std::shared_ptr<State> m_state; // the reader may still run on the queue after this
};

// The longest the main thread's event loop has left a 10 ms timer waiting, while it lives.
class MainThreadWatch
{
public:
    MainThreadWatch()
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    qint64 longestGapMs() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace outsidepictures
