#include "vorq_base/FileUtils.h"
#include "vorq_base/OSUtils.h"

#include "LogCapture.h"
#include "common/TestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace {

// The fake reporter's report: "key=value" lines.
std::map<std::string, std::string> parseReport(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Starts the stand-in reporter from the test's program folder and reads back what
// it was given.
class Launch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.filePath(QStringLiteral("report.txt")).toStdString();
        qputenv("VORQ_FAKE_REPORTER_OUT", QByteArray::fromStdString(m_out));
        OSUtils::setReporterPath(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_fake_reporter"));
        FileUtils::appCachePath(m_dir.path());
    }
    void TearDown() override
    {
        OSUtils::setReporterPath(QString());
        FileUtils::appCachePath(QString());
        qunsetenv("VORQ_FAKE_REPORTER_OUT");
    }

    std::map<std::string, std::string> waitForReport() const
    {
        const std::string out = m_out;
        EXPECT_TRUE(testsupport::pumpUntil([out] { return QFile::exists(QString::fromStdString(out)); }, 30000));
        return parseReport(testsupport::readFile(out));
    }

    QTemporaryDir m_dir;
    std::string m_out;
};

} // namespace

TEST(OSUtils, NamesAndVersions)
{
    EXPECT_EQ(OSUtils::GetOsName(), "Linux");
    EXPECT_EQ(OSUtils::GetOsVersion(), QSysInfo::kernelVersion().toStdString());
    EXPECT_FALSE(OSUtils::GetOsVersion().empty());
    EXPECT_EQ(OSUtils::osVersion(), "Linux " + OSUtils::GetOsVersion());
    const QString arch = QSysInfo::currentCpuArchitecture();
    EXPECT_EQ(OSUtils::IsWow64(), arch != QLatin1String("x86") && arch != QLatin1String("i386"));

    QCoreApplication::setApplicationVersion(QStringLiteral("3.2.1"));
    EXPECT_EQ(OSUtils::appVersion(), "3.2.1");
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(OSUtils::parvuVersion(), QString());
    // The observer hears each change once, after the new value is stored.
    auto heard = std::make_shared<QStringList>();
    OSUtils::setParvuVersionObserver([heard] { heard->append(OSUtils::parvuVersion()); });
    OSUtils::parvuVersion(QStringLiteral("9.9"));
    OSUtils::parvuVersion(QStringLiteral("9.9"));
    EXPECT_EQ(OSUtils::parvuVersion(), QStringLiteral("9.9"));
    OSUtils::parvuVersion(QString());
    OSUtils::setParvuVersionObserver(nullptr);
    OSUtils::parvuVersion(QStringLiteral("8.8"));
    OSUtils::parvuVersion(QString());
    EXPECT_EQ(*heard, (QStringList{QStringLiteral("9.9"), QString()}));
}

TEST(OSUtils, DriveNames)
{
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:/d/x", "C"}, {"/home/x", ""}, {":x", ""}, {"", ""}, {"ab:cd:e", "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OSUtils::driveName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(OSUtils, MachineQueries)
{
    const std::string ip = OSUtils::localIP();
    EXPECT_TRUE(std::regex_match(ip, std::regex("[0-9]{1,3}(\\.[0-9]{1,3}){3}"))) << ip;

    QTemporaryDir dir;
    EXPECT_GT(OSUtils::diskSpaceAvailable(dir.path()), 0.0);
    EXPECT_EQ(OSUtils::diskSpaceAvailable(dir.path() + QStringLiteral("/no/such/folder")), -1.0);
    EXPECT_EQ(OSUtils::diskSpaceAvailable(QString()), -1.0);

    EXPECT_FALSE(OSUtils::flushDnsResolverCache());
    OSUtils::changeWindowMessageFilter(1, 1);
    OSUtils::secureDllSearchPath();
    OSUtils::runResUpdate("a", "b", "c", "d");
}

TEST(OSUtils, SleepTakesTheLow32Bits)
{
    const auto start = std::chrono::steady_clock::now();
    OSUtils::sleep(1ull << 32);
    OSUtils::sleep(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(Launch, SecretsGoThroughAPrivateFileNotTheCommandLine)
{
    Json::Value parameters;
    parameters["pin"] = "pin-secret-123";
    parameters["app"] = "app-secret";
    parameters["aid"] = "aid-secret-456";
    parameters["reportTime"] = Json::UInt64(1700000000000ull);
    parameters["reason"] = "crash";
    OSUtils::runReporter("dump", parameters, "/tmp/dumps/x.dmp");

    auto report = waitForReport();
    EXPECT_EQ(report["argc"], "4");
    EXPECT_EQ(report["arg1"], "dump");
    EXPECT_EQ(report["arg3"], "/tmp/dumps/x.dmp");
    for (const char* key : {"arg1", "arg2", "arg3"}) {
        for (const char* secret : {"pin-secret", "app-secret", "aid-secret"})
            EXPECT_EQ(report[key].find(secret), std::string::npos) << key;
    }
    // The second argument names the parameters file: 0600, in the temporary folder,
    // holding the Base64 of the compact JSON; the reporter removes it.
    const QString file = QString::fromStdString(report["arg2"]);
    EXPECT_TRUE(file.startsWith(FileUtils::appTempPath() + QLatin1Char('/'))) << report["arg2"];
    EXPECT_EQ(report["mode"], "600");
    const QByteArray json = QByteArray::fromBase64(QByteArray::fromStdString(report["content"]));
    EXPECT_EQ(json.toStdString(), "{\"aid\":\"aid-secret-456\",\"app\":\"app-secret\",\"pin\":\"pin-secret-123\","
                                  "\"reason\":\"crash\",\"reportTime\":1700000000000}");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(Launch, NullParametersGiveAnEmptyFile)
{
    Json::Value none;
    OSUtils::runReporter("logs", none, "/tmp/logs");
    auto report = waitForReport();
    EXPECT_EQ(report["arg1"], "logs");
    EXPECT_EQ(report["content"], "");
    EXPECT_EQ(report["arg3"], "/tmp/logs");
}

TEST_F(Launch, MissingProgramLeavesNoParametersFile)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    OSUtils::setReporterPath(m_dir.filePath(QStringLiteral("no-such-reporter")));
    Json::Value parameters;
    parameters["pin"] = "pin-secret-123";
    parameters["aid"] = "aid-secret-456";
    OSUtils::runReporter("dump", parameters, "/tmp/x");
    const QStringList left = QDir(FileUtils::appTempPath()).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    // The failure is logged, the parameters are not.
    const std::string text = log.text();
    EXPECT_NE(text.find("reporter could not be started"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

TEST(OSUtils, DefaultReporterIsTheSiblingProgram)
{
    EXPECT_EQ(OSUtils::reporterPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_reporter"));
}

namespace {

// A program started detached: it writes down how it was started once the test lets it
// go on, so that it is seen running after the start answered.
class DetachedStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile script(program());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "echo $$ > '%1.tmp' && mv '%1.tmp' '%1'\n"
                                    "while [ ! -e '%2' ]; do sleep 0.02; done\n"
                                    "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
                                    "  printf 'mark=%s\\n' \"$VORQ_DETACHED_MARK\"\n"
                                    // Read by the shell itself: while it starts a
                                    // command it blocks every signal.
                                    "  while IFS= read -r line; do\n"
                                    "    case $line in Sig[BI]*) printf '%s\\n' \"$line\";; esac\n"
                                    "  done < /proc/$$/status; } > '%3.tmp'\n"
                                    "mv '%3.tmp' '%3'\n")
                         .arg(path("pid"), path("go"), path("out"))
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString program() const { return path("detached"); }
    std::string read(const char* name) const
    {
        const std::string file = path(name).toStdString();
        if (!testsupport::pumpUntil([&file] { return QFile::exists(QString::fromStdString(file)); }, 30000))
            return "no " + file;
        return testsupport::readFile(file);
    }
    static std::string statField(pid_t pid, int field)
    {
        // The fields after the program's name, which is in parentheses.
        const std::string stat = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string value;
        for (int n = 3; n <= field && rest >> value; ++n) {
        }
        return value;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DetachedStart, TheProgramRunsOnInItsOwnSessionWithItsArgumentsAndDefaultSignals)
{
    qputenv("VORQ_DETACHED_MARK", "inherited");
    // What a caller ignores or blocks is not the program's business.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ::sigaction(SIGUSR1, &ignore, &before);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    std::string error;
    const QStringList arguments{QStringLiteral("plain"), QStringLiteral("two words"), QString(),
                                QStringLiteral("grüße $HOME *")};
    const bool started = OSUtils::startDetached(program(), arguments, &error);
    ::pthread_sigmask(SIG_UNBLOCK, &blocked, nullptr);
    ::sigaction(SIGUSR1, &before, nullptr);
    qunsetenv("VORQ_DETACHED_MARK");
    ASSERT_TRUE(started) << error;

    // Still running after the start answered, a child of no process of the test's, in
    // a session of its own.
    const pid_t pid = std::stoi(read("pid"));
    EXPECT_EQ(0, ::kill(pid, 0));
    EXPECT_NE(std::to_string(::getpid()), statField(pid, 4));
    EXPECT_NE(::getsid(0), ::getsid(pid));
    EXPECT_FALSE(QFile::exists(path("out")));
    QFile go(path("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    EXPECT_EQ("plain\ntwo words\n\ngrüße $HOME *\nmark=inherited\n"
              "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n",
              read("out"));
}

// A watched start answers once the program ran for the watch or ended: an end within it
// other than with exit code 0 is no start, and says how it ended; a program that ends
// with 0 (handing over to one running) or still runs has started. A start that could not
// run still names its reason first.
TEST(OSUtils, AWatchedDetachedStartTellsAProgramThatEndedAtOnce)
{
    QTemporaryDir dir;
    const auto script = [&dir](const char* name, const char* body) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body + '\n');
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    struct Case
    {
        QString program;
        bool started;
        const char* reason;
    } cases[] = {
        {script("no-display", "exit 1"), false, "no-display: ended at once, with exit code 1"},
        {script("killed", "kill -9 $$"), false, "killed: ended at once, by signal 9"},
        {script("handed-over", "exit 0"), true, ""},
        {script("running", "exec >/dev/null 2>&1; sleep 1"), true, ""},
        {dir.filePath(QStringLiteral("missing")), false, "missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(OSUtils::startDetached(c.program, {}, &error, 300), c.started) << c.program.toStdString();
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

// While a starter is set it answers each start in place of one, its refusal a failure with
// the program's name; taken back, the program starts again.
TEST(OSUtils, AStarterSetInPlaceAnswersTheStarts)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString program = QStringLiteral("/bin/sh");
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("echo > \"$0\""), marker};
    auto asked = std::make_shared<std::vector<QStringList>>();
    for (bool answer : {true, false}) {
        OSUtils::setStarter([asked, answer](const QString& started, const QStringList& given) {
            asked->push_back(QStringList{started} + given);
            return answer;
        });
        std::string error;
        EXPECT_EQ(OSUtils::startDetached(program, arguments, &error), answer);
        EXPECT_EQ(error.empty(), answer) << error;
        EXPECT_EQ(error.find("/bin/sh"), answer ? std::string::npos : 0u) << error;
    }
    OSUtils::setStarter({});
    EXPECT_EQ(*asked, (std::vector<QStringList>(2, QStringList{program} + arguments)));
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(OSUtils::startDetached(program, arguments));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(marker); }, 30000));
}

TEST(OSUtils, ADetachedStartThatCannotRunSaysWhy)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("not-executable"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
    qputenv("PATH", dir.path().toLocal8Bit());
    struct Case
    {
        QString program;
        const char* reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing")), "missing: No such file or directory"},
        {plain, "not-executable: Permission denied"},
        {QStringLiteral("missing-on-path"), "no program missing-on-path on PATH"},
        {dir.path(), "Permission denied"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(OSUtils::startDetached(c.program, {QStringLiteral("x")}, &error)) << c.reason;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
    qputenv("PATH", path.toLocal8Bit());
}
