#include "LogCapture.h"
#include "common/TestSupport.h"
#include "vorq_base/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

TEST(Logger, LevelNames)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    struct Case { const char* name; int level; } cases[] = {
        {"WARN", 30000}, {"Warn", 30000}, {"warn", 30000}, {"DEBUG", 10000},
        {"info", 20000}, {"Error", 40000},
    };
    for (const auto& c : cases) {
        Logger::m_logger.setLogLevel(log4cplus::FATAL_LOG_LEVEL);
        Logger::setLogLevel(c.name);
        EXPECT_EQ(Logger::m_logger.getLogLevel(), c.level) << c.name;
    }
    for (const char* ignored : {"warning", "trace", "fatal", "off", "", " warn"}) {
        Logger::m_logger.setLogLevel(log4cplus::INFO_LOG_LEVEL);
        Logger::setLogLevel(ignored);
        EXPECT_EQ(Logger::m_logger.getLogLevel(), log4cplus::INFO_LOG_LEVEL) << ignored;
    }
}

TEST(Logger, EmptyFolderSetsTheLevelAndWritesNoFile)
{
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    log4cplus::Logger main = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main"));
    const size_t appenders = main.getAllAppenders().size();

    EXPECT_FALSE(Logger::initLogger("", "log.log", log4cplus::ERROR_LOG_LEVEL));
    LOG_ERROR("nowhere");
    EXPECT_FALSE(Logger::initLogger("", "log.log", log4cplus::ERROR_LOG_LEVEL));
    EXPECT_EQ(Logger::m_logger.getLogLevel(), log4cplus::ERROR_LOG_LEVEL);
    // At most the one appender that writes nothing, however often it is called.
    EXPECT_LE(main.getAllAppenders().size(), appenders + 1);
    EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QDir::setCurrent(previous);
}

// A process whose log has no folder prints nothing of log4cplus's own on standard
// error (its "No appenders could be found" complaint); the line is dropped. The
// statement runs in a fresh process, where log4cplus has never complained yet.
TEST(Logger, AnEmptyFolderDropsLinesQuietly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Logger::initLogger("", "log.log", log4cplus::ERROR_LOG_LEVEL);
            LOG_ERROR("nowhere");
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("log4cplus")));
}

// The folder is created; at warning level the line naming the folder and warnings are
// written in the log's pattern, debug and info lines are not.
TEST(Logger, CreatesTheFolderAndWritesFromItsLevel)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL, "/a/b");
    ASSERT_TRUE(log.ready());
    LOG_DEBUG("debug marker");
    LOG_INFO("info marker");
    LOG_WARN("warn marker");
    LOG_ERROR("error marker");

    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(log.path())));
    const std::string text = log.text();
    EXPECT_EQ(testsupport::countOf(text, "debug marker"), 0);
    EXPECT_EQ(testsupport::countOf(text, "info marker"), 0);
    EXPECT_EQ(testsupport::countOf(text, "warn marker"), 1);
    EXPECT_EQ(testsupport::countOf(text, "error marker"), 1);

    const std::string folder =
        std::regex_replace(log.folder(), std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
    const std::regex folderLine("(^|\\n)\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "
                                "\\[\\d+ *\\|[^\\]]+\\] WARN  \\S+Logger\\.cpp:\\d+ "
                                + folder + "\\n");
    EXPECT_TRUE(std::regex_search(text, folderLine)) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("ERROR \\S+LoggerTest\\.cpp:\\d+ error marker\\n")))
        << text;
}
