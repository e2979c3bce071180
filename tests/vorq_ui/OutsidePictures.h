#pragma once

// Pictures from outside of the sizes a customer or a server can send, the picture reads
// they cause, and whether the main thread runs meanwhile.
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/AvatarImageCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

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
// while it lives; the cache's own reader comes back after it. While held, a read on the
// cache's queue waits for release: a test sees the main thread at work during the decode
// whatever the machine's load. A read on the main thread never waits, it is counted.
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
                const bool onMain = QThread::currentThread() == main;
                {
                    QMutexLocker lock(&state->mutex);
                    ++state->byPath[path];
                    state->onMainThread += onMain ? 1 : 0;
                    ++state->started;
                    // Bounded, so that a test that forgets to release ends; the bound is kept on
                    // the stopwatch and waited for in slices, as a faked calendar (faketime) can
                    // end a timed wait at once.
                    QElapsedTimer waited;
                    waited.start();
                    while (state->held && !onMain && waited.elapsed() < 60000)
                        state->released.wait(&state->mutex, 20);
                }
                QImage image = vorq::AvatarImageCache::readPicture(path, box, own);
                QMutexLocker lock(&state->mutex);
                ++state->finished;
                return image;
            });
    }
    ~Reads()
    {
        release();
        vorq::AvatarImageCache::shareCache()->setPictureReader(nullptr);
    }
    Reads(const Reads&) = delete;
    Reads& operator=(const Reads&) = delete;

    void hold()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held = true;
    }
    void release()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held = false;
        m_state->released.wakeAll();
    }
    int of(const QString& path) const { return read([&](const State& s) { return s.byPath.value(path); }); }
    int started() const { return read([](const State& s) { return s.started; }); }
    int finished() const { return read([](const State& s) { return s.finished; }); }
    int onMainThread() const { return read([](const State& s) { return s.onMainThread; }); }

private:
    struct State
    {
        QMutex mutex;
        QWaitCondition released;
        bool held = false;
        QHash<QString, int> byPath;
        int started = 0;
        int finished = 0;
        int onMainThread = 0;
    };
    template <typename Get>
    int read(Get get) const
    {
        QMutexLocker lock(&m_state->mutex);
        return get(*m_state);
    }
    std::shared_ptr<State> m_state; // the reader may still run on the queue after this
};

// Ticks of a 10 ms timer on the main thread while it lives: they go on only while the
// main thread is free.
class MainThreadTicks
{
public:
    MainThreadTicks()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
        m_timer.start();
    }
    int count() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

// Every picture asked for has been read and handed over.
inline bool allPicturesIn(int timeoutMs = 60000)
{
    return testsupport::pumpUntil([] { return vorq::AvatarImageCache::shareCache()->picturesBeingRead() == 0; },
                                  timeoutMs);
}

// The main thread turns its event loop while the first read after finishedBefore is held
// on the cache's queue (the queue reads one picture at a time); then all are let go, n
// reads finish and are handed over.
inline bool answersWhileHeld(Reads& reads, int finishedBefore, int n, int timeoutMs = 60000)
{
    const bool held = testsupport::pumpUntil([&] { return reads.started() > finishedBefore; }, timeoutMs);
    MainThreadTicks ticks;
    const bool answered =
        held && testsupport::pumpUntil([&] { return ticks.count() >= 5; }) && reads.finished() == finishedBefore;
    reads.release();
    return answered && testsupport::pumpUntil([&] { return reads.finished() >= finishedBefore + n; }, timeoutMs)
           && allPicturesIn(timeoutMs);
}

} // namespace outsidepictures
