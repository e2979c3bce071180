#pragma once

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

// The layer logs to the process's logger "main" without depending on the base library.
// Never log passwords, tokens, the aid or whole packet bodies.
#define VORQ_NET_LOG(level, event)                                                      \
    LOG4CPLUS_##level(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main")), event)

#define NET_LOG_DEBUG(event) VORQ_NET_LOG(DEBUG, event)
#define NET_LOG_INFO(event) VORQ_NET_LOG(INFO, event)
#define NET_LOG_WARN(event) VORQ_NET_LOG(WARN, event)
#define NET_LOG_ERROR(event) VORQ_NET_LOG(ERROR, event)
