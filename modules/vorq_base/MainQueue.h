#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <functional>
#include <string>

class MainQueuePrivate;
class QString;

// Carries work onto the main (user-interface) thread. On the main thread a job runs at
// once; from any other thread it is posted and the caller goes on. Before startQueue
// every job is dropped.
class VORQ_BASE_EXPORT MainQueue
{
public:
    // On the main thread, once the application object exists.
    static bool startQueue();
    static bool isMainThread();

    static void asyncDispatch(std::function<void()> job);
    static void asyncDispatch(int code, const std::string& message,
                              std::function<void(int, const std::string&)> callback);
    // The message reaches the callback as UTF-8 text up to its first NUL byte.
    static void asyncDispatch(int code, const std::string& message,
                              std::function<void(int, const QString&)> callback);
    // Returns after the main thread has run the job. Never from a thread that the
    // main thread is waiting for.
    static void syncDispatch(std::function<void()> job);

    // Ticks run the callback with the timer id on the main thread. 0 on failure.
    u64 startTimer(int milliseconds, std::function<void(u64)> callback, bool repeat);
    void stopTimer(u64 timerId);

    static MainQueuePrivate* m_private;
};
