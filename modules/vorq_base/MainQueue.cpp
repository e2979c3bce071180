#include "MainQueue.h"

#include "MemoryRelease.h"

#include "inner/MainQueuePrivate.h"
#include "linux/TimerQueue.h"

#include <QString>
#include <QThread>

#include <mutex>

MainQueuePrivate* MainQueue::m_private = nullptr;

bool MainQueue::startQueue()
{
    static std::once_flag once;
    std::call_once(once, [] { m_private = new MainQueuePrivate; });
    return m_private != nullptr;
}

bool MainQueue::isMainThread()
{
    return m_private && QThread::currentThread() == m_private->mainThread();
}

void MainQueue::asyncDispatch(std::function<void()> job)
{
    if (!m_private)
        return;
    // What the core hands to the user interface comes this way: a sign of work, after
    // which the heap's freed pages go back.
    MemoryRelease::afterWork();
    m_private->asyncDispatch(std::move(job));
}

void MainQueue::asyncDispatch(int code, const std::string& message,
                              std::function<void(int, const std::string&)> callback)
{
    if (!callback)
        return;
    asyncDispatch([code, message, callback]() { callback(code, message); });
}

void MainQueue::asyncDispatch(int code, const std::string& message,
                              std::function<void(int, const QString&)> callback)
{
    if (!callback)
        return;
    asyncDispatch([code, message, callback]() { callback(code, QString::fromUtf8(message.c_str())); });
}

void MainQueue::syncDispatch(std::function<void()> job)
{
    if (m_private)
        m_private->syncDispatch(std::move(job));
}

u64 MainQueue::startTimer(int milliseconds, std::function<void(u64)> callback, bool repeat)
{
    // On the timer thread: only posts.
    auto tick = [callback = std::move(callback)](u64 timerId) {
        if (callback)
            MainQueue::asyncDispatch([callback, timerId]() { callback(timerId); });
    };
    return startQueueTimer(static_cast<u64>(milliseconds), std::move(tick), repeat);
}

void MainQueue::stopTimer(u64 timerId)
{
    stopQueueTimer(timerId);
}
