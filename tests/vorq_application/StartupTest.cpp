/*
 * Checks how the workbench starts and ends, on two levels. OverrideFileTest and the
 * EngineStartTest cases call VORQApplication inside the test process, while ProgramStartTest
 * starts a separate program and judges it by its exit code, its printed lines and its log file.
 * The separate program is steered by environment variables alone: some point it at folders of the
 * case, others make it store a setting, crash, hold an account or install a package. Runs within
 * one case share these folders, so what one run stores is there for the next. Variables and the
 * application version belong to the whole process, so the cases that set them here also clear
 * them.
 */
#include "PackageSigning.h"
#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_application/VORQApplication.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQUnique.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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
        // Taken before the next line overwrites it, because the application version belongs to the
        // whole process and TearDown has to put it back.
        version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("10.5.1.0"));
        // The reader finds the file through this variable, so it has to name the same folder into
        // which read() writes config/vorq_tester.ini.
        qputenv("VORQ_APPLICATION_DIR", folder.path().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VORQ_APPLICATION_DIR");
        QCoreApplication::setApplicationVersion(version);
    }
    // Writes the text as the override file and lets a fresh VORQApplication apply it to a fresh
    // CoreConfig. The returned config shows one half of the effect; the application version,
    // changed as a side effect of the reading, is the other half.
    CoreConfig read(const QByteArray& ini)
    {
        QFile file(folder.path() + "/config/vorq_tester.ini");
        // The old content is dropped, so keys of an earlier row cannot leak into this one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        // Closed before the reading, since QFile may hold the bytes in its buffer until then.
        file.close();
        CoreConfig config;
        // Filled beforehand so that a check can tell "emptied by the file" from "was empty
        // anyway".
        config.receptionHtmlUrl = "https://kept.example/reception";
        VORQApplication starter;
        starter.readTesterConfig(config);
        return config;
    }

    // One folder for each TEST_F, removed with the fixture; the rows of a table inside one case
    // share it.
    QTemporaryDir folder;
    QString version;
};

TEST_F(OverrideFileTest, TheFileRewritesTheConfigurationAsItsKeysSay)
{
    // An untouched config to compare with, so that the rows hold good when the built-in values
    // change.
    const CoreConfig defaults;
    struct Case
    {
        // Shown by SCOPED_TRACE beside a failure, as the rows share the same check lines.
        const char* name;
        QByteArray ini;
        std::function<void(const CoreConfig&)> check;
    };
    const Case cases[] = {
        {"a server without a port keeps all five TCP values",
         "[Login]\nTcpServer=im.standin\nTcpPort=0\nSslEnable=0\nTokenKey=t\nTrackerEnable=0\n",
         [&](const CoreConfig& c) {
             // The server is named, but port 0 makes the pair incomplete, so TokenKey=t and the
             // two zeros are ignored along with it. The five values are taken together or not at
             // all.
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
             // With both server and port 443 given, the same zeros now count: SslEnable=0 and
             // TrackerEnable=0 become false.
             EXPECT_EQ(c.tcpServer, "im.standin");
             EXPECT_EQ(c.tcpPort, 443);
             EXPECT_FALSE(c.sslEnable);
             EXPECT_EQ(c.tokenKey, "t");
             EXPECT_FALSE(c.trackerEnable);
         }},
        {"a missing group empties its keys", "[Login]\nVersion=\n",
         [](const CoreConfig& c) {
             // There is no [Reception] group in this row, yet the address set in read() is gone: a
             // missing key writes an empty text here, while the TCP values above keep theirs.
             EXPECT_EQ(c.receptionHtmlUrl, "");
             EXPECT_EQ(c.historyHtmlUrl, "");
             // An empty Version is treated differently again: the version set before the reading
             // stays.
             EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("10.5.1.0")) << "an empty version";
         }},
        {"exact texts only",
         "[Login]\nUseRandomDevice=Random eid\n[TestUrlCfg]\ntestEnvEnable=True\n",
         [](const CoreConfig& c) {
             // "Random eid" and "True" differ from the accepted texts by one capital letter, which
             // is enough to leave both switches off.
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

// Tries both sides of the limit, 10 * 1024 * 1024 = 10485760 bytes: a log of just that size stays,
// one byte more and it is deleted. The returned path is the same either way.
TEST(EngineStartTest, TheEngineLogIsKeptUpToTenMebibytes)
{
    QTemporaryDir root;
    // Opening a file creates no folders, so the log's folder has to be there first.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("logs")));
    const QString log = root.path() + "/logs/cef_log.log";
    for (const qint64 size : {qint64(10485760), qint64(10485761)}) {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length directly, so ten mebibytes need not be written out.
        file.resize(size);
        file.close();
        EXPECT_EQ(VORQApplication::cefLogFile(root.path()), log);
        // The comparison doubles as the expected value: true for 10485760, false for 10485761.
        EXPECT_EQ(QFile::exists(log), size == 10485760) << size;
    }
}

TEST(EngineStartTest, TheDebuggingPortOpensOnlyWhenTheSwitchAsksForIt)
{
    // Cleared first, since the environment the tests were started in may already hold it.
    qunsetenv("VORQ_CEF_REMOTE_DEBUGGING");
#ifdef NDEBUG
    // Checked in release builds alone; a debug build's answer without the switch is left open
    // here.
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("debug"), -1) << "a release build without the switch";
#endif
    qputenv("VORQ_CEF_REMOTE_DEBUGGING", "1");
    // The switch is needed but not sufficient: with it set, the exact text "debug" gives the port,
    // while "info" and the capitalised "Debug" still give -1.
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("debug"), 6799);
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("info"), -1);
    EXPECT_EQ(VORQApplication::remoteDebuggingPort("Debug"), -1);
    // Programs started by later cases copy this process's environment, so a switch left on would
    // reach them as well.
    qunsetenv("VORQ_CEF_REMOTE_DEBUGGING");
}

// The program started as the agent starts it, over the stand-in, in folders of the case.
class ProgramStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Looked at first, because the ports written below are of use only with the server
        // running.
        const std::string& error = testsupport::startUiWorkbench().error;
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_TRUE(folder.isValid());
        const devserver::DevServer& server = testsupport::startUiWorkbench().server;
        agent::StandInPorts ports;
        ports.im = server.imPort();
        ports.http = server.httpPort();
        // This file is what leads the started program to the server above. It lies under the same
        // app folder that environment() passes as VORQ_APPLICATION_DIR.
        ASSERT_TRUE(agent::writeTesterFile((folder.path() + "/app").toStdString(), ports, "warn",
                                           agent::CoreTimings()));
        QDir().mkpath(folder.path() + "/config");
        QDir().mkpath(folder.path() + "/data");
    }
    // The program's environment: the folders of the case, offscreen.
    QProcessEnvironment environment(const QString& dataHome) const
    {
        // Starts from the environment of the tests, so library paths and the like stay; the
        // inserts below replace values of the same name.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_APPLICATION_DIR"), folder.path() + "/app");
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + "/config");
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (keepSandbox) {
            // Removing the variable is not enough by itself: flags inherited in
            // QTWEBENGINE_CHROMIUM_FLAGS could turn the sandbox off too, so they are replaced as a
            // whole.
            environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
            environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        }
        return environment;
    }
    // Exit code and output of the program, or -1 when it did not end.
    int run(const QString& dataHome, QString& output, bool crashAfterTeardown = false,
            const QString& storeScale = QString(), const QString& installPackage = QString(),
            const QString& leaveLogin = QString(), const QString& storeLanguage = QString())
    {
        // Starts the program once, waits for its end and returns its exit code. An end by a signal
        // gives -2 and a timeout -1; neither can be mistaken for an exit code, which is 0 to 255
        // on Unix. The optional texts become variables that steer the program, and an empty one
        // adds nothing.
        QProcess program;
        // The local variable hides the method of the same name, hence "this->".
        QProcessEnvironment environment = this->environment(dataHome);
        if (!leaveLogin.isEmpty())
            environment.insert(QStringLiteral("VORQ_LEAVE_LOGIN"), leaveLogin);
        if (!installPackage.isEmpty())
            environment.insert(QStringLiteral("VORQ_INSTALL_PACKAGE"), installPackage);
        if (crashAfterTeardown) {
            environment.insert(QStringLiteral("VORQ_CRASH_AFTER_TEARDOWN"), QStringLiteral("1"));
            testsupport::leaveCrashSignalsToTheSystem(environment);
        }
        if (!storeScale.isEmpty())
            environment.insert(QStringLiteral("VORQ_STORE_SCALE"), storeScale);
        if (!storeLanguage.isEmpty())
            environment.insert(QStringLiteral("VORQ_STORE_LANGUAGE"), storeLanguage);
        // The environment is copied here, so changes have to be made before this line.
        program.setProcessEnvironment(environment);
        // Error output joins the standard output, so callers can also find what was written to the
        // terminal.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VORQ_STARTUP_CASES_PROGRAM), QStringList());
        // QProcess goes on reading the program's output while it waits, so a long output does not
        // block the program on a full pipe.
        const bool ended = program.waitForFinished(90000);
        output = QString::fromUtf8(program.readAll());
        if (!ended) {
            program.kill();
            // Waits for the killed program, so that the QProcess is not destroyed while its
            // process still runs.
            program.waitForFinished(5000);
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }

    // Holds app, config and data for the runs of one case. It outlives a run, which is what lets a
    // case store a setting in one start and look for it in the next.
    QTemporaryDir folder;
    // The engine's sandbox left as the program has it, not turned off as for the tests.
    bool keepSandbox = false;
};

TEST_F(ProgramStartTest, TheLibrariesComeUpInOrderUnderTheRememberedDataRoot)
{
    QString output;
    // The data home handed over is the plain data folder; the program adds
    // ZorVan/kiv_tallo_workbench below it, where the log is then read.
    ASSERT_EQ(run(folder.path() + "/data", output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();

    const QString root = folder.path() + "/data/ZorVan/kiv_tallo_workbench";
    const std::string log = testsupport::readFile((root + "/logs/log.log").toStdString());
    const char* const steps[] = {"app init " , "starting the application 10.5.1.0", "app init dpi, scale 0 reference 1275",
                                 "app init skin", "app init language", "app init cef", "cef init success",
                                 "app init completed"};
    std::size_t at = 0;
    for (const char* step : steps) {
        // The search goes on from the last step found, which is how the order is checked. A
        // missing step leaves the position alone, so the steps after it are still looked for and
        // reported on their own.
        const std::size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "step \"" << step << "\" in order, log:\n" << log;
        if (found != std::string::npos)
            at = found;
    }
    // The fallback data root is remembered, under a configuration folder that does not
    // change from build to build.
    const QSettings user(folder.path() + "/config/ZorVan/kiv_tallo_workbench/user.ini",
                         QSettings::IniFormat);
    // The remembered value is the data home itself, without the two folders added below it.
    EXPECT_EQ(user.value(QStringLiteral("Cache/RootPath")).toString(), folder.path() + "/data");
}

TEST_F(ProgramStartTest, TheOverrideFilesWebSettingsReachTheBrowserEngine)
{
    // The engine judges by them which pages may call the bridge and hear its answers.
    const struct
    {
        // Appended to the tester file before the run. The first row adds nothing and so shows the
        // built-in settings.
        const char* webGroup;
        // Compared with the line the program prints. "Zorvan.Test" is expected back as
        // "zorvan.test", and "api.zorvan.test, api-test.zorvan.test" as two hosts joined by "|"
        // with the blank gone.
        const char* held;
    } cases[] = {
        {"", "home zorvan.com, plain http 0, gateway hosts , origin , cookie host , login cookies "},
        {"[WebCfg]\nHomeDomain=Zorvan.Test\nHomeDomainPlainHttp=true\n"
         "GatewayHosts=api.zorvan.test, api-test.zorvan.test\nGatewayOrigin=https://chat.zorvan.test\n"
         "TargetCookieHost=www.zorvan.test\nLoginCookieNames=LOGINFIRST,LOGINSECOND\n",
         "home zorvan.test, plain http 1, gateway hosts api.zorvan.test|api-test.zorvan.test, "
         "origin https://chat.zorvan.test, cookie host www.zorvan.test, login cookies LOGINFIRST|LOGINSECOND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.webGroup);
        QFile file(QString::fromStdString(TesterConfig::filePath((folder.path() + "/app").toStdString())));
        // Append keeps what SetUp wrote; without those ports the program would not find the
        // server.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(c.webGroup);
        file.close();
        QString output;
        ASSERT_EQ(run(folder.path() + "/data", output), 0) << output.toStdString();
        // The line break ends the match, so anything printed after the last expected value makes
        // the check fail.
        EXPECT_TRUE(output.contains(QStringLiteral("engine web settings: ") + QLatin1String(c.held) + '\n'))
            << output.toStdString();
    }
}

TEST_F(ProgramStartTest, TheStoredScaleReachesTheDpiManagerOnlyFromZeroToOneHundred)
{
    const std::string log =
        (folder.path() + "/data/ZorVan/kiv_tallo_workbench/logs/log.log").toStdString();
    const struct
    {
        // What the first run of the pair stores through VORQ_STORE_SCALE.
        const char* stored;
        // What the second run must hand on: 0 and 100 are the accepted ends and pass as they are,
        // while 125 lies outside and becomes 0.
        const char* passed;
    } cases[] = {{"0", "0"}, {"100", "100"}, {"125", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QString output;
        ASSERT_EQ(run(folder.path() + "/data", output, false, QString::fromLatin1(c.stored)), 0) << output.toStdString();
        // A second start, with nothing to store, shows what is read back from the settings.
        ASSERT_EQ(run(folder.path() + "/data", output), 0) << output.toStdString();
        const std::string text = testsupport::readFile(log);
        // The last match is taken, because the log can hold the lines of earlier starts too.
        const std::size_t last = text.rfind("app init dpi, scale ");
        ASSERT_NE(last, std::string::npos);
        // Cut at the line break and compared whole, so that a scale of 10 could not pass for 100.
        EXPECT_EQ(text.substr(last, text.find('\n', last) - last),
                  std::string("app init dpi, scale ") + c.passed + " reference 1275");
    }
}

// The login window speaks Chinese until a language is chosen; after English was chosen it
// speaks English at the next start, and Chinese again once that is chosen.
TEST_F(ProgramStartTest, TheLoginWindowSpeaksTheLanguageLastChosen)
{
    // Gives the printed line from "login window buttons: " to its end, or an empty text when there
    // is none. Looking in this line alone keeps words printed elsewhere from deciding the
    // language.
    const auto buttons = [](const QString& output) {
        const int at = output.indexOf(QStringLiteral("login window buttons: "));
        return at < 0 ? QString() : output.mid(at).section(QLatin1Char('\n'), 0, 0);
    };
    const QString data = folder.path() + "/data";
    QString output;
    // A choice shows one start later. This run stores "2" but still speaks Chinese; the next
    // speaks English while it stores "1"; the third, storing nothing, is Chinese again.
    ASSERT_EQ(run(data, output, false, QString(), QString(), QString(), QStringLiteral("2")), 0) << output.toStdString();
    EXPECT_TRUE(buttons(output).contains(QString::fromUtf8("登录"))) << output.toStdString();
    ASSERT_EQ(run(data, output, false, QString(), QString(), QString(), QStringLiteral("1")), 0) << output.toStdString();
    EXPECT_TRUE(buttons(output).contains(QStringLiteral("Log in"))) << buttons(output).toStdString();
    // One Han character left would mean a button without its English text. An empty line would
    // pass here, but not the check for "Log in" just above.
    EXPECT_FALSE(buttons(output).contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << buttons(output).toStdString();
    ASSERT_EQ(run(data, output), 0) << output.toStdString();
    EXPECT_TRUE(buttons(output).contains(QString::fromUtf8("登录"))) << buttons(output).toStdString();
}

TEST_F(ProgramStartTest, TheTeardownTakesTheCrashHandlerAway)
{
    QString output;
    // The program crashes on purpose once its teardown is done, and -2 is how run() reports an end
    // by a signal.
    EXPECT_EQ(run(folder.path() + "/data", output, true), -2) << "the crash ends the program";
    EXPECT_TRUE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();
    const QDir dumps(folder.path() + "/data/ZorVan/kiv_tallo_workbench/dumps");
    // Without this, an empty listing could also mean that no crash handler had been set up in the
    // first place.
    EXPECT_TRUE(dumps.exists()) << "the handler was installed";
    EXPECT_TRUE(dumps.entryList(QDir::Files).isEmpty()) << "a dump after the teardown";
}

TEST_F(ProgramStartTest, TheTeardownReleasesTheSingleLoginLock)
{
    // Named after this process, so that copies of the case running side by side differ.
    const QString account = QStringLiteral("TearDown%1").arg(QCoreApplication::applicationPid());
    // run() waits for the end of the program, but this case has to act while it is alive. The two
    // sides take turns: the program prints a line and waits, and a line break sent to it lets it
    // go on.
    QProcess program;
    QProcessEnvironment environment = this->environment(folder.path() + "/data");
    environment.insert(QStringLiteral("VORQ_HOLD_ACCOUNT"), account);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VORQ_STARTUP_CASES_PROGRAM), QStringList());
    QString output;
    // Reads the output until the line shows; false when the program ends or takes too long first.
    const auto waitFor = [&](const QString& line) {
        QElapsedTimer clock;
        clock.start();
        // The line break is part of the search, so half a line read so far does not count. The
        // output is kept between calls, so a line that arrived along with an earlier one is still
        // found.
        while (!output.contains(line + '\n')) {
            if (clock.hasExpired(90000) || program.state() == QProcess::NotRunning)
                return false;
            // A short wait, so that the time limit and the program's state are looked at again
            // even when nothing is printed.
            program.waitForReadyRead(200);
            output += QString::fromUtf8(program.readAll());
        }
        return true;
    };
    ASSERT_TRUE(waitFor(QStringLiteral("account held"))) << output.toStdString();
    // Asked from this process about an account held by another one, which is the situation the
    // lock exists for.
    EXPECT_TRUE(VORQUnique::Instance()->IsUserAlreadyLogin(account)) << "held by the program before its teardown";
    program.write("\n");
    ASSERT_TRUE(waitFor(QStringLiteral("torn down"))) << output.toStdString();
    // The program still runs: only its teardown can have let the account go.
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_FALSE(VORQUnique::Instance()->IsUserAlreadyLogin(account)) << "still held after the teardown";
    // The second line break lets the program end by itself, so its exit code can be checked.
    program.write("\n");
    program.closeWriteChannel();
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
}

// The upgrade service hands an installer over while the agent is at the login window: a
// package the publisher signed starts, the login window closes and the workbench ends with
// its event loop's code; an unsigned one starts nothing and the login window stays.
TEST_F(ProgramStartTest, AnInstallerHandedOverAtTheLoginWindowClosesItAndEndsTheWorkbench)
{
    // The signing key stays in this process; the program gets the public half alone, in its config
    // folder.
    const signing::Key publisher = signing::newKey();
    ASSERT_TRUE(publisher);
    const QString keyPath = folder.path() + "/app/config/publisher.pem";
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/app/config"));
    {
        // The block closes the file, so the key is complete on disk before its permissions change
        // and the program reads it.
        QFile key(keyPath);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write(signing::publicPem(publisher.get()));
    }
    QFile::setPermissions(keyPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (const bool signed_ : {true, false}) {
        SCOPED_TRACE(signed_ ? "signed" : "unsigned");
        // Marker and package carry the kind in their names, so the marker of the signed pass
        // cannot be taken for a start in the unsigned one.
        const QString marker = folder.path() + (signed_ ? "/started-signed" : "/started-unsigned");
        const QString package = folder.path() + (signed_ ? "/installer-signed" : "/installer-unsigned");
        // The installer is a small script whose one effect is the marker file: if the marker
        // exists, the script ran.
        const QByteArray script = "#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n";
        {
            QFile file(package);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script);
        }
        if (signed_) {
            // The signature is looked for beside the package, under the same name with ".sig"
            // added.
            QFile signature(package + ".sig");
            ASSERT_TRUE(signature.open(QIODevice::WriteOnly));
            signature.write(signing::sign(publisher.get(), script));
        }
        QString output;
        EXPECT_EQ(run(folder.path() + "/data", output, false, QString(), package), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();
        if (signed_) {
            EXPECT_TRUE(output.contains(QStringLiteral("event loop ends, login window closed")))
                << output.toStdString();
            EXPECT_FALSE(output.contains(QStringLiteral("still running"))) << output.toStdString();
            // The installer runs as a process of its own and may finish after the workbench, so
            // its marker is waited for.
            EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(marker); }, 10000)) << "the installer ran";
        } else {
            EXPECT_TRUE(output.contains(QStringLiteral("still running, login window open"))) << output.toStdString();
            EXPECT_FALSE(QFile::exists(marker)) << "the installer ran";
        }
    }
}

// Escape or the window manager's close on the login window ends the workbench: there is
// no other window left to reach it by.
TEST_F(ProgramStartTest, LeavingTheLoginWindowEndsTheWorkbench)
{
    // Passed on as VORQ_LEAVE_LOGIN, which tells the program how to leave its login window.
    for (const char* how : {"escape", "close"}) {
        SCOPED_TRACE(how);
        QString output;
        EXPECT_EQ(run(folder.path() + "/data", output, false, QString(), QString(), QString::fromLatin1(how)), 0)
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("still running"))) << output.toStdString();
    }
}

TEST_F(ProgramStartTest, WithoutADataRootOrEngineCacheTheStartFailsWithTheErrorBoxAndExitCodeOne)
{
    // No data folder at all; then a data root whose engine cache is a file.
    const QString notAFolder = folder.path() + "/data-file";
    // An ordinary file used as the data home: no folder can be created below it.
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString root = folder.path() + "/data/ZorVan/kiv_tallo_workbench";
    ASSERT_TRUE(QDir().mkpath(root));
    // In the second pass the data root can be used, but a file occupies the name of the cache
    // folder, so creating that folder fails.
    QFile cache(root + "/cef");
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.close();
    for (const QString& dataHome : {notAFolder, folder.path() + "/data"}) {
        SCOPED_TRACE(dataHome.toStdString());
        QString output;
        EXPECT_EQ(run(dataHome, output), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("error box: Tallo启动失败，请重新安装后再使用！")))
            << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("login window shown")));
    }
    // An empty data root joined with "/cef" would give just this path, at the top of the file
    // system.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/cef"))) << "nothing at the root of the file system";
    // Only the second pass has a data root to log to. The line shows that it failed over the cache
    // and not over the root.
    EXPECT_NE(testsupport::readFile((root + "/logs/log.log").toStdString()).find("create cef cache path failed"),
              std::string::npos);
}

// Run by root, the program keeps the web engine's sandbox, which the engine refuses to
// root: unless whoever starts it turns the sandbox off, the start stops before the engine,
// the error box and the terminal saying why and how to start it (in the login window's
// language); turned off, the login window shows.
TEST_F(ProgramStartTest, AsRootTheStartStopsUnlessTheEnginesSandboxIsTurnedOff)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a case of root's";
    // Written in Chinese because the folders are new and no language has been chosen in them.
    const QString told = QStringLiteral("工作台不以 root 身份启动：其网页引擎在 root 下无法保持沙箱。请以其用户身份启动，或设置 "
                                        "QTWEBENGINE_DISABLE_SANDBOX=1 以不带沙箱运行。");
    keepSandbox = true;
    QString output;
    EXPECT_EQ(run(folder.path() + "/data", output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("error box: ") + told)) << output.toStdString();
    // The box and the terminal both arrive in the merged output, so the same sentence has to
    // appear twice; one alone would mean that one of the two stayed silent.
    EXPECT_EQ(output.count(told), 2) << "the box and the terminal: " << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();
    const std::string log =
        testsupport::readFile((folder.path() + "/data/ZorVan/kiv_tallo_workbench/logs/log.log").toStdString());
    EXPECT_NE(log.find("run as root with the web engine's sandbox on"), std::string::npos) << log;
    // Together with the line above: the refusal was logged, and the engine did not come up.
    EXPECT_EQ(log.find("cef init success"), std::string::npos) << log;

    // environment() now leaves the inherited sandbox variable in place. The folders are the same,
    // so the sandbox setting is the difference between the two runs.
    keepSandbox = false;
    EXPECT_EQ(run(folder.path() + "/data", output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("login window shown"))) << output.toStdString();
}

} // namespace
