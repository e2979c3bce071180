#pragma once

#include "vorq_base_export.h"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <atomic>
#include <string>

// The process's one log: log4cplus logger "main" with a rolling file.
class VORQ_BASE_EXPORT Logger
{
public:
    // Binds m_logger to "main", sets the level and, when the folder is not empty,
    // adds the rolling file appender. False when the folder is empty: lines are then
    // dropped quietly (one appender that writes nothing, added once).
    static bool initLogger(const std::string& folder, const std::string& fileName, int level);
    // "debug", "info", "warn" or "error", in any case; other names change nothing.
    static void setLogLevel(const std::string& name);
    // True once initLogger bound the logger; lines logged before are dropped.
    static bool isReady() { return s_ready.load(std::memory_order_acquire); }

    static log4cplus::Logger m_logger;

private:
    static std::atomic<bool> s_ready;
};

// The project's logging statements: file, line and function of the call site; the
// message is built only when its level is enabled.
#define VORQ_LOG_AT(level, event)                                   \
    do {                                                            \
        if (::Logger::isReady()) {                                  \
            LOG4CPLUS_##level(::Logger::m_logger, event);           \
        }                                                           \
    } while (0)

#define LOG_DEBUG(event) VORQ_LOG_AT(DEBUG, event)
#define LOG_INFO(event) VORQ_LOG_AT(INFO, event)
#define LOG_WARN(event) VORQ_LOG_AT(WARN, event)
#define LOG_ERROR(event) VORQ_LOG_AT(ERROR, event)
