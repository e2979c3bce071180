#include "common/TestSupport.h"
#include "vorq_application/breakpad/BreakpadHandler.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TimeCorrector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The program's clock in the crashing child after its login.
const u64 kCrashClock = 1700000000000; // 2023-11-14 22:13:20 UTC

// A program of its own (this one, run by the cases below): installs the handler on the
// folder it is told and crashes.
TEST(CrashChild, DISABLED_Crashes)
{
    const QString mode = qEnvironmentVariable("VORQ_CRASH_MODE");
    QCoreApplication::setApplicationVersion(QStringLiteral("10.5.1.0"));
    // Held by pointer so that one mode can destroy the handler before the crash.
    auto handler = std::make_unique<BreakpadHandler>();
    handler->setDumpPath(qEnvironmentVariable("VORQ_CRASH_ROOT"), QStringLiteral("KIV"));
    // The login's data reach the handler before the signal. The clock is set to a fixed time, so
    // the parent can predict the time in the report.
    if (mode == QLatin1String("after-login")) {
        CrashReport report;
        report.app = "vi.ridiru";
        report.pin = "agent-pin-7";
        report.aid = "aid-secret-9";
        report.clientVersion = "10.5.1.0";
        report.clientType = "KIV";
        report.reporterPath = qEnvironmentVariable("VORQ_CRASH_REPORTER").toStdString();
        report.timeOffsetMs = 1000;
        handler->setReport(report);
        TimeCorrector::setSystemTime(kCrashClock);
    }
    if (mode == QLatin1String("after-shutdown"))
        handler.reset();
    if (mode == QLatin1String("versions-later")) {
        // As the program has it: the main queue runs, the versions change after the start.
        MainQueue::startQueue();
        // Both versions change after the handler was installed, and the pump then gives the main
        // queue time to run. A name fixed at installation would still carry 10.5.1.0.
        OSUtils::parvuVersion(QStringLiteral("7.7.7"));
        QCoreApplication::setApplicationVersion(QStringLiteral("10.5.2.0"));
        testsupport::pumpFor(100);
    }
    std::raise(SIGSEGV);
}

// How the child ended, and the names of the dumps in its folder.
struct Crash
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    QStringList dumps;
};

class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // Runs the child to its end and returns its traces. The names are read once the process is
    // gone, so a dump renamed during the crash appears under its final name.
    Crash crash(const QString& mode, const QString& reporter = QString())
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_CRASH_MODE"), mode);
        environment.insert(QStringLiteral("VORQ_CRASH_ROOT"), root.path());
        environment.insert(QStringLiteral("VORQ_CRASH_REPORTER"), reporter);
        testsupport::leaveCrashSignalsToTheSystem(environment);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=CrashChild.DISABLED_Crashes")});
        EXPECT_TRUE(child.waitForFinished(60000));
        Crash result;
        result.status = child.exitStatus();
        result.dumps = QDir(root.path() + "/dumps").entryList({QStringLiteral("*.dmp")}, QDir::Files);
        return result;
    }

    QTemporaryDir root;
};

TEST_F(CrashHandlerTest, ACrashBeforeLoginLeavesANamedDumpWithTheSignalAndAStack)
{
    // No branch of the child knows this mode, so it crashes with nothing but the handler and the
    // dump folder set.
    const Crash crashed = crash(QStringLiteral("before-login"));
    EXPECT_EQ(crashed.status, QProcess::CrashExit) << "the process still ends by its signal";
    ASSERT_EQ(crashed.dumps.size(), 1);
    // Two hexadecimal numbers joined by a dash form the id, followed by the application version.
    // No other version stands in front, as none was set.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]+-[0-9a-f]+_10\\.5\\.1\\.0\\.dmp$"))
                    .match(crashed.dumps.at(0))
                    .hasMatch())
        << crashed.dumps.at(0).toStdString();
    const std::string dump = testsupport::readFile((root.path() + "/dumps/" + crashed.dumps.at(0)).toStdString());
    // Searching backwards from position 0 can match only at the start, so this tests the first
    // line. Signal 11 is SIGSEGV on Linux.
    EXPECT_EQ(dump.rfind("signal 11\n", 0), 0u) << dump;
    // One line break belongs to the signal line, so at least three more lines follow it.
    EXPECT_GE(testsupport::countOf(dump, "\n"), 4) << "a stack of several frames";
    EXPECT_TRUE(QDir(root.path() + "/dumps").entryList({QStringLiteral("*.params")}).isEmpty()) << "no report";
}

// The reporter is a shell script that records the mode of the report file, its content and its own
// arguments. Names and secrets may stand in the file but not among the arguments, which other
// processes can read in the process list.
TEST_F(CrashHandlerTest, AfterLoginTheReporterGetsTheDumpAndAnOwnerOnlyReportWithoutSecretsOnItsCommandLine)
{
    const QString record = root.path() + "/reporter";
    const QString reporter = root.path() + "/fake_reporter";
    {
        // The inner block closes the script before the child runs it; Linux refuses to execute a
        // file that is still open for writing.
        QFile script(reporter);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments are written last, and under a temporary name that is then moved. Once
        // ".args" exists, it is complete and so are the mode and the copied report.
        script.write("#!/bin/sh\n"
                     "stat -c %a \"$2\" > '" + record.toUtf8() + ".mode'\n"
                     "cp \"$2\" '" + record.toUtf8() + ".params'\n"
                     "echo \"$@\" > '" + record.toUtf8() + ".tmp' && mv '" + record.toUtf8() + ".tmp' '" +
                     record.toUtf8() + ".args'\n");
    }
    QFile::setPermissions(reporter, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Crash crashed = crash(QStringLiteral("after-login"), reporter);
    ASSERT_EQ(crashed.dumps.size(), 1);
    // The reporter is a separate process and may still be at work after the crashed one has ended,
    // hence the wait.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(record + ".args"); }, 15000));

    const QString args = QString::fromStdString(testsupport::readFile((record + ".args").toStdString())).trimmed();
    const QStringList parts = args.split(QLatin1Char(' '));
    // The three parts are the word "dump", the report file and the dump. Splitting at blanks holds
    // as long as the folder's path contains none.
    ASSERT_EQ(parts.size(), 3) << args.toStdString();
    EXPECT_EQ(parts.at(0), QStringLiteral("dump"));
    EXPECT_EQ(parts.at(2), root.path() + "/dumps/" + crashed.dumps.at(0)) << "the dump under its new name";
    EXPECT_FALSE(args.contains(QStringLiteral("agent-pin-7")) || args.contains(QStringLiteral("aid-secret-9")));
    // Mode 600 lets the owner alone read and write the report; the line break comes from stat.
    EXPECT_EQ(testsupport::readFile((record + ".mode").toStdString()), "600\n");

    // The report file is JSON encoded as Base64.
    const QByteArray decoded =
        QByteArray::fromBase64(QByteArray::fromStdString(testsupport::readFile((record + ".params").toStdString())));
    const QJsonObject report = QJsonDocument::fromJson(decoded).object();
    ASSERT_FALSE(report.isEmpty()) << decoded.constData();
    EXPECT_EQ(report.value("pin").toString(), QStringLiteral("agent-pin-7"));
    EXPECT_EQ(report.value("aid").toString(), QStringLiteral("aid-secret-9"));
    EXPECT_EQ(report.value("clientType").toString(), QStringLiteral("KIV"));
    EXPECT_EQ(report.value("clientVersion").toString(), QStringLiteral("10.5.1.0"));
    // The report's time is the program's clock with the server's offset.
    const double reportTime = report.value("reportTime").toDouble();
    // The clock was set to 1700000000000 and the offset is 1000, so the earliest time is
    // 1700000001000. It runs on until the crash, for which a minute is allowed.
    EXPECT_GE(reportTime, double(kCrashClock + 1000));
    EXPECT_LT(reportTime, double(kCrashClock + 1000 + 60000));
    // The reason names the dump as it was first written: "<id>.dmp".
    QString firstName = crashed.dumps.at(0);
    // For example, "1a-2b_10.5.1.0.dmp" becomes "1a-2b.dmp".
    firstName.replace(QStringLiteral("_10.5.1.0.dmp"), QStringLiteral(".dmp"));
    EXPECT_EQ(report.value("reason").toString(), root.path() + "/dumps/" + firstName);
}

TEST_F(CrashHandlerTest, TheDumpIsNamedAfterTheVersionsAtTheTimeOfTheCrash)
{
    const Crash crashed = crash(QStringLiteral("versions-later"));
    EXPECT_EQ(crashed.status, QProcess::CrashExit);
    ASSERT_EQ(crashed.dumps.size(), 1);
    // The version set through OSUtils stands in front of the id and the application's version
    // behind it, both with their later values.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^7\\.7\\.7_[0-9a-f]+-[0-9a-f]+_10\\.5\\.2\\.0\\.dmp$"))
                    .match(crashed.dumps.at(0))
                    .hasMatch())
        << crashed.dumps.at(0).toStdString();
}

TEST_F(CrashHandlerTest, ACrashAfterTheHandlerWentLeavesNoDump)
{
    // The handler is destroyed before the signal is raised: the process still dies by it, and the
    // dump folder stays empty.
    const Crash crashed = crash(QStringLiteral("after-shutdown"));
    EXPECT_EQ(crashed.status, QProcess::CrashExit);
    EXPECT_TRUE(crashed.dumps.isEmpty());
}

} // namespace
