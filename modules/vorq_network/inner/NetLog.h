#pragma once

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <atomic>

// The layer logs to the process's logger "main" without depending on the base library.
// Never log passwords, tokens, the aid or whole packet bodies.
namespace vorq_net_log {

// True once the process set up its logger "main". A line logged before is dropped
// quietly, as the base logger drops it, rather than making log4cplus complain on
// standard error that the logger has nowhere to write.
inline bool ready()
{
    static std::atomic<bool> seen{false};
    if (seen.load(std::memory_order_acquire))
        return true;
    if (!log4cplus::Logger::exists(LOG4CPLUS_TEXT("main")))
        return false;
    seen.store(true, std::memory_order_release);
    return true;
}

} // namespace vorq_net_log

#define VORQ_NET_LOG(level, event)                                                      \
    do {                                                                                \
        if (::vorq_net_log::ready()) {                                                  \
            LOG4CPLUS_##level(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main")), event); \
        }                                                                               \
    } while (0)

#define NET_LOG_DEBUG(event) VORQ_NET_LOG(DEBUG, event)
#define NET_LOG_INFO(event) VORQ_NET_LOG(INFO, event)
#define NET_LOG_WARN(event) VORQ_NET_LOG(WARN, event)
#define NET_LOG_ERROR(event) VORQ_NET_LOG(ERROR, event)
