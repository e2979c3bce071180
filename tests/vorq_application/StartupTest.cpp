#include "vorq_application/VORQApplication.h"
#include "vorq_core/CoreConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The override file of an application folder made for the case, read as the program reads
// it at start.
class OverrideFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("config")));
        version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("10.5.1.0"));
        qputenv("VORQ_APPLICATION_DIR", folder.path().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VORQ_APPLICATION_DIR");
        QCoreApplication::setApplicationVersion(version);
    }
    CoreConfig read(const QByteArray& ini)
    {
        QFile file(folder.path() + "/config/vorq_tester.ini");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        CoreConfig config;
        config.receptionHtmlUrl = "https://kept.example/reception";
        VORQApplication starter;
        starter.readTesterConfig(config);
        return config;
    }

    QTemporaryDir folder;
    QString version;
};

TEST_F(OverrideFileTest, TheFileRewritesTheConfigurationAsItsKeysSay)
{
    const CoreConfig defaults;
    struct Case
    {
        const char* name;
        QByteArray ini;
        std::function<void(const CoreConfig&)> check;
    };
    const Case cases[] = {
        {"a server without a port keeps all five TCP values",
         "[Login]\nTcpServer=im.standin\nTcpPort=0\nSslEnable=0\nTokenKey=t\nTrackerEnable=0\n",
         [&](const CoreConfig& c) {
             EXPECT_EQ(c.tcpServer, defaults.tcpServer);
             EXPECT_EQ(c.tcpPort, defaults.tcpPort);
             EXPECT_EQ(c.sslEnable, defaults.sslEnable);
             EXPECT_EQ(c.tokenKey, defaults.tokenKey);
             EXPECT_EQ(c.trackerEnable, defaults.trackerEnable);
         }},
        {"a port without a server keeps them too", "[Login]\nTcpPort=443\nSslEnable=0\n",
         [&](const CoreConfig& c) {
             EXPECT_EQ(c.tcpPort, defaults.tcpPort);
             EXPECT_EQ(c.sslEnable, defaults.sslEnable);
         }},
        {"server and port set all five",
         "[Login]\nTcpServer=im.standin\nTcpPort=443\nSslEnable=0\nTokenKey=t\nTrackerEnable=0\n",
         [](const CoreConfig& c) {
             EXPECT_EQ(c.tcpServer, "im.standin");
             EXPECT_EQ(c.tcpPort, 443);
             EXPECT_FALSE(c.sslEnable);
             EXPECT_EQ(c.tokenKey, "t");
             EXPECT_FALSE(c.trackerEnable);
         }},
        {"a missing group empties its keys", "[Login]\nVersion=\n",
         [](const CoreConfig& c) {
             EXPECT_EQ(c.receptionHtmlUrl, "");
             EXPECT_EQ(c.historyHtmlUrl, "");
             EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("10.5.1.0")) << "an empty version";
         }},
        {"exact texts only",
         "[Login]\nUseRandomDevice=Random eid\n[TestUrlCfg]\ntestEnvEnable=True\n",
         [](const CoreConfig& c) {
             EXPECT_FALSE(c.useRandomDevice);
             EXPECT_FALSE(c.testEnvEnable);
         }},
        {"the exact texts",
         "[Login]\nUseRandomDevice=random eid\nVersion=11.0.0.1\n[TestUrlCfg]\ntestEnvEnable=true\n"
         "[CefCommonCfg]\ncefLogSeverity=debug\n[Reception]\nReceptionHtmlUrl=https://r.standin/\n",
         [](const CoreConfig& c) {
             EXPECT_TRUE(c.useRandomDevice);
             EXPECT_TRUE(c.testEnvEnable);
             EXPECT_EQ(c.cefLogSeverity, "debug");
             EXPECT_EQ(c.receptionHtmlUrl, "https://r.standin/");
             EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("11.0.0.1"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::setApplicationVersion(QStringLiteral("10.5.1.0"));
        c.check(read(c.ini));
    }
}

TEST(EngineStartTest, TheEngineLogIsKeptUpToTenMebibytes)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("logs")));
    const QString log = root.path() + "/logs/cef_log.log";
    for (const qint64 size : {qint64(10485760), qint64(10485761)}) {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.resize(size);
        file.close();
        EXPECT_EQ(VORQApplication::cefLogFile(root.path()), log);
        EXPECT_EQ(QFile::exists(log), size == 10485760) << size;
    }
}

TEST(EngineStartTest, TheDebuggingPortOpensOnlyWhenTheSwitchAsksForIt)
{
    qunsetenv("VORQ_CEF_REMOTE_DEBUGGING");
#ifdef NDEBUG
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("debug"), -1) << "a release build without the switch";
#endif
    qputenv("VORQ_CEF_REMOTE_DEBUGGING", "1");
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("debug"), 6799);
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("info"), -1);
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("Debug"), -1);
    qunsetenv("VORQ_CEF_REMOTE_DEBUGGING");
}

} // namespace
