#include "Logger.h"

#include "FileUtils.h"
#include "TextUtils.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/nullappender.h>

log4cplus::Logger Logger::m_logger;
std::atomic<bool> Logger::s_ready{false};

namespace {
const long kMaxFileSize = 0x500000; // 5 MiB
const int kMaxBackups = 5;
const char* const kPattern = "%D{%y/%m/%d %H:%M:%S.%q} [%-5i|%-5t] %-5p %l %m%n";
} // namespace

bool Logger::initLogger(const std::string& folder, const std::string& fileName, int level)
{
    m_logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main"));
    m_logger.setLogLevel(level);
    s_ready.store(true, std::memory_order_release);
    if (folder.empty()) {
        // Lines are dropped quietly: without any appender log4cplus would complain
        // on standard error that the logger has nowhere to write.
        if (!m_logger.getAppender(LOG4CPLUS_TEXT("append_nothing"))) {
            log4cplus::SharedAppenderPtr nothing(new log4cplus::NullAppender());
            nothing->setName(LOG4CPLUS_TEXT("append_nothing"));
            m_logger.addAppender(nothing);
        }
        return false;
    }

    // File names are UTF-8 here; the appender opens the path as it is.
    const std::string path = FileUtils::appendComponent(folder, fileName);
    log4cplus::SharedAppenderPtr appender(new log4cplus::RollingFileAppender(
        LOG4CPLUS_STRING_TO_TSTRING(path), kMaxFileSize, kMaxBackups, true, true));
    appender->setName(LOG4CPLUS_TEXT("append_file"));
    appender->setLayout(std::unique_ptr<log4cplus::Layout>(
        new log4cplus::PatternLayout(LOG4CPLUS_TEXT(kPattern))));
    m_logger.addAppender(appender);

    LOG_WARN(folder);
    return true;
}

void Logger::setLogLevel(const std::string& name)
{
    if (name.empty())
        return;
    const std::string lower = TextUtils::tolower(name);
    int level = -1;
    if (lower == "debug")
        level = log4cplus::DEBUG_LOG_LEVEL;
    else if (lower == "info")
        level = log4cplus::INFO_LOG_LEVEL;
    else if (lower == "warn")
        level = log4cplus::WARN_LOG_LEVEL;
    else if (lower == "error")
        level = log4cplus::ERROR_LOG_LEVEL;
    if (level < 0 || !isReady())
        return;
    m_logger.setLogLevel(level);
}
