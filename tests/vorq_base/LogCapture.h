#pragma once

#include "common/TestSupport.h"
#include "vorq_base/Logger.h"

#include <QTemporaryDir>

#include <algorithm>
#include <string>

// Sends the process log to a fresh file in a temporary folder for one test and takes
// the file off again afterwards, so that tests sharing a process never write into
// each other's files (every Logger::initLogger adds an appender).
class LogCapture
{
public:
    // subfolder: a path below the temporary folder ("/a/b"), created by the logger.
    explicit LogCapture(int level = log4cplus::WARN_LOG_LEVEL, const std::string& subfolder = "")
        : m_subfolder(subfolder)
    {
        log4cplus::Logger main = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main"));
        const log4cplus::SharedAppenderPtrList before = main.getAllAppenders();
        m_ready = Logger::initLogger(folder(), "log.log", level);
        for (const auto& appender : main.getAllAppenders()) {
            if (std::find(before.begin(), before.end(), appender) == before.end())
                m_added.push_back(appender);
        }
    }
    ~LogCapture()
    {
        for (const auto& appender : m_added)
            Logger::m_logger.removeAppender(appender);
    }

    bool ready() const { return m_ready; }
    std::string folder() const { return m_dir.path().toStdString() + m_subfolder; }
    std::string path() const { return folder() + "/log.log"; }
    std::string text() const { return testsupport::readFile(path()); }
    // The first line that holds the part, without its line break; empty when none does.
    std::string lineWith(const std::string& part) const
    {
        const std::string all = text();
        const std::size_t at = all.find(part);
        if (at == std::string::npos)
            return std::string();
        const std::size_t start = all.rfind('\n', at);
        const std::size_t begin = start == std::string::npos ? 0 : start + 1;
        return all.substr(begin, all.find('\n', at) - begin);
    }

private:
    QTemporaryDir m_dir;
    std::string m_subfolder;
    bool m_ready = false;
    log4cplus::SharedAppenderPtrList m_added;
};
