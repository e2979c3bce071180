// scripts/run, the one command that runs the workbench against the stand-in: with
// --headless, what the agent stored, the status it ends with, and that nothing it
// started is left running, whether the agent ends, a step fails or the script is
// interrupted; without, the windowed program on the display (RunScriptWindows, under a
// virtual X server) and what keeps it from starting.
#include "WorkbenchRun.h"
#include "agent/AgentKit.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <map>
#include <regex>

namespace {

const QString kScript = QStringLiteral(VORQ_RUN_SCRIPT);
const QString kBuilt = QStringLiteral(VORQ_BUILT_DIR);

// The programs of a build folder made for a case: the built one, or missing.
const char* const kBuiltProgram = "";
const char* const kMissingProgram = nullptr;

struct Outcome
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The pid the script printed for one of its children ("stand-in", "agent"); 0 when
// it printed none.
pid_t pidOf(const std::string& out, const std::string& child)
{
    std::smatch match;
    return std::regex_search(out, match, std::regex(child + R"( started \(pid (\d+)\))"))
        ? static_cast<pid_t>(std::stol(match[1]))
        : 0;
}

// True when the process is gone; one still there is killed, so that a failing case
// leaves nothing running either, unless only asked.
bool gone(pid_t pid, bool kill = true)
{
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    if (kill)
        ::kill(pid, SIGKILL);
    return false;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The script's background children ignore SIGINT, the script itself must not: it
// starts with the default actions even where this test was started ignoring them.
class DefaultSignals
{
public:
    DefaultSignals()
    {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(SIGINT, &byDefault, &m_int);
        sigaction(SIGTERM, &byDefault, &m_term);
    }
    ~DefaultSignals()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
    }

private:
    struct sigaction m_int = {};
    struct sigaction m_term = {};
};

// Once the case failed, the run's output and the workbench's log (the path the script
// printed) go where the end-to-end cases keep theirs, as <name>.log and <name>.output.txt.
struct KeptOnFailure
{
    QProcess& process;
    std::string& out;
    std::string& err;
    QString name;
    bool saved = false;
    ~KeptOnFailure() { keep(); }
    void keep()
    {
        if (saved || !::testing::Test::HasFailure())
            return;
        saved = true;
        out += process.readAllStandardOutput().toStdString();
        err += process.readAllStandardError().toStdString();
        std::smatch log;
        const std::string path = std::regex_search(out, log, std::regex("the workbench's log: (\\S+)")) ? log[1].str() : "";
        e2e::saveLog(QString::fromStdString(path), QByteArray::fromStdString(out + "\n--- stderr\n" + err), name);
    }
};

class RunScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tmp = m_dir.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(m_tmp));
    }

    // A build folder of the case's own: each program the built one, missing, or a
    // shell script with the given body.
    QString buildWith(const char* devserver, const char* agent, const char* workbench = kBuiltProgram)
    {
        const QString build = m_dir.filePath(QStringLiteral("build%1").arg(++m_builds));
        const QString bin = build + QStringLiteral("/bin/");
        EXPECT_TRUE(QDir().mkpath(bin));
        const std::pair<const char*, const char*> programs[] = {
            {"vorq_devserver", devserver}, {"vorq_agent_demo", agent}, {"kiv_tallo_workbench", workbench}};
        for (const auto& [name, body] : programs) {
            const QString path = bin + QLatin1String(name);
            if (body == kMissingProgram)
                continue;
            if (*body == '\0') {
                EXPECT_TRUE(QFile::link(kBuilt + QStringLiteral("/bin/") + QLatin1String(name), path));
                continue;
            }
            QFile script(path);
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n") + body + '\n');
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        return build;
    }

    // env: settings "NAME=value"; "NAME=" takes the variable away.
    void start(QProcess& process, const QStringList& args, const QString& build, const QStringList& env = {},
               bool headless = true)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_BUILD_DIR"), build);
        environment.insert(QStringLiteral("TMPDIR"), m_tmp);
        for (const QString& setting : env) {
            const QString name = setting.section(QLatin1Char('='), 0, 0);
            const QString value = setting.section(QLatin1Char('='), 1);
            if (value.isEmpty())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
        DefaultSignals byDefault;
        process.start(kScript, (headless ? QStringList{QStringLiteral("--headless")} : QStringList()) + args);
    }

    static Outcome finish(QProcess& process, std::string outSoFar = {})
    {
        Outcome outcome;
        outcome.finished = process.waitForFinished(60000);
        if (!outcome.finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        outcome.exitStatus = process.exitStatus();
        outcome.exitCode = process.exitCode();
        outcome.out = outSoFar + process.readAllStandardOutput().toStdString();
        outcome.err = process.readAllStandardError().toStdString();
        return outcome;
    }

    Outcome run(const QStringList& args, const QString& build, const QStringList& env = {}, bool headless = true)
    {
        QProcess process;
        start(process, args, build, env, headless);
        return finish(process);
    }

    // Entries of the temporary folder named as the script names its own.
    QStringList inTmp(const QString& pattern) const
    {
        return QDir(m_tmp).entryList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_tmp;
    int m_builds = 0;
};

// The desk the agent is given, after the stand-in's pushes: what the agent stores
// once it ran to its end.
void expectDeskStored(const QString& dataFolder)
{
    QDirIterator found(dataFolder, {QStringLiteral("Session.db")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext()) << "no Session.db under " << dataFolder.toStdString();
    std::vector<agent::StoredSession> rows;
    std::string error;
    ASSERT_TRUE(agent::readStoredSessions(found.next().toStdString(), rows, error)) << error;
    std::map<std::string, agent::StoredSession> byID;
    for (const auto& row : rows)
        byID[row.sessionID] = row;
    // The desk's five and the agent's two chats of the day, with a colleague and the sale's group.
    EXPECT_EQ(7u, rows.size());
    EXPECT_EQ(1u, byID.count("agent01:vi.ridiru:colleague01:vi.ridiru"));
    EXPECT_EQ(1u, byID.count("g7"));
    EXPECT_EQ(1, byID["g1"].isShield);
    EXPECT_TRUE(contains(byID[agent::consultationID("cust1")].tagInfo, "late delivery"));
    EXPECT_EQ(2, byID[agent::consultationID("cust2")].consultingStatus);
}

TEST_F(RunScript, RunsTheAgentAgainstTheStandInAndStopsTheStandInAfterwards)
{
    const QString chosen = m_dir.filePath(QStringLiteral("chosen data"));
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "--data chosen" : "the script's own data folder");
        QStringList args{QStringLiteral("--no-build")};
        if (choose)
            args << QStringLiteral("--data") << chosen;
        const Outcome outcome = run(args, kBuilt);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::NormalExit, outcome.exitStatus);
        EXPECT_EQ(0, outcome.exitCode) << outcome.out << outcome.err;
        EXPECT_TRUE(contains(outcome.out, "> done")) << outcome.out;
        // After the sessions: the customer's message, the quick reply's text and picture
        // acknowledged, the notices and their unread count.
        EXPECT_TRUE(contains(outcome.out, "> cust1: 我的包裹到哪里了？")) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, "> acknowledged: text ")) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, "> acknowledged: image ")) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, "> notice notice-1: 通知1")) << outcome.out;
        EXPECT_TRUE(contains(outcome.out, "> unread notices: 3")) << outcome.out;
        const pid_t standIn = pidOf(outcome.out, "stand-in");
        ASSERT_GT(standIn, 0) << outcome.out;
        EXPECT_TRUE(gone(standIn));
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty()) << "the ports file's folder is left";

        const QStringList own = inTmp(QStringLiteral("vorq-agent.*"));
        if (choose) {
            EXPECT_TRUE(own.isEmpty()) << "a folder made although --data chose one";
            expectDeskStored(chosen);
        } else {
            ASSERT_EQ(1, own.size());
            const QString folder = m_tmp + QLatin1Char('/') + own.front();
            EXPECT_TRUE(contains(outcome.out, "scripts/run --data " + folder.toStdString())) << outcome.out;
            expectDeskStored(folder);
        }
    }
}

TEST_F(RunScript, EndsWithTheAgentsStatusAndStopsTheStandIn)
{
    const QString file = m_dir.filePath(QStringLiteral("a file"));
    QFile taken(file);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    struct Case
    {
        const char* name;
        const char* agent;
        QStringList args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"an option without its value", kBuiltProgram, {QStringLiteral("--pin")}, 2, "usage: vorq_agent_demo"},
        {"a data folder that cannot be made", kBuiltProgram, {QStringLiteral("--data"), file + QStringLiteral("/x")}, 1,
         "cannot make"},
        // The script's own options stay with it; the agent's arrive as they were given.
        {"an agent that fails", "printf '%s\\n' \"$@\" >&2; exit 7",
         {QStringLiteral("--pin"), QStringLiteral("Agent 02"), QStringLiteral("--headless")}, 7,
         "--pin\nAgent 02\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(QStringList{QStringLiteral("--no-build")} + c.args,
                                    *c.agent ? buildWith(kBuiltProgram, c.agent) : kBuilt);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::NormalExit, outcome.exitStatus);
        EXPECT_EQ(c.status, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.err, c.says)) << outcome.err;
        EXPECT_FALSE(contains(outcome.err, "--headless")) << outcome.err;
        const pid_t standIn = pidOf(outcome.out, "stand-in");
        ASSERT_GT(standIn, 0) << outcome.out;
        EXPECT_TRUE(gone(standIn));
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty());
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-agent.*")).isEmpty()) << "an empty data folder is kept";
    }
}

TEST_F(RunScript, AStepThatFailsIsNamedAndLeavesNothingRunning)
{
    const QString ran = m_dir.filePath(QStringLiteral("the agent ran"));
    const QByteArray agent = "touch '" + ran.toUtf8() + "'";
    struct Case
    {
        const char* name;
        const char* devserver;
        QStringList env;
        std::string says;
    };
    const Case cases[] = {
        {"programs not built", kMissingProgram, {}, "bin/vorq_devserver is missing"},
        {"a stand-in that cannot start", "echo 'vorq_devserver: cannot bind 127.0.0.1' >&2; exit 1", {},
         "the stand-in ended (status 1) before writing its ports file"},
        {"a stand-in that never writes its ports", "exec sleep 60", {QStringLiteral("VORQ_RUN_START_SECONDS=1")},
         "the stand-in did not write its ports file within 1 seconds"},
        {"a start time that is no number", kBuiltProgram, {QStringLiteral("VORQ_RUN_START_SECONDS=soon")},
         "VORQ_RUN_START_SECONDS must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run({QStringLiteral("--no-build")}, buildWith(c.devserver, agent.constData()), c.env);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::NormalExit, outcome.exitStatus);
        EXPECT_EQ(1, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.err, "scripts/run: ")) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, c.says)) << outcome.err;
        EXPECT_FALSE(QFile::exists(ran));
        if (const pid_t standIn = pidOf(outcome.out, "stand-in")) {
            EXPECT_TRUE(gone(standIn));
        }
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty());
    }
}

TEST_F(RunScript, AnInterruptStopsTheAgentAndTheStandIn)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        QProcess process;
        start(process, {QStringLiteral("--no-build")}, buildWith(kBuiltProgram, "exec sleep 60"));
        std::string out;
        while (!contains(out, "agent started") && process.waitForReadyRead(20000))
            out += process.readAllStandardOutput().toStdString();
        ASSERT_TRUE(contains(out, "agent started")) << out;
        ::kill(static_cast<pid_t>(process.processId()), signal);
        const Outcome outcome = finish(process, out);
        ASSERT_TRUE(outcome.finished);
        // Ended by the signal itself, as a program interrupted is.
        EXPECT_EQ(QProcess::CrashExit, outcome.exitStatus);
        EXPECT_EQ(signal, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.err, "interrupted")) << outcome.err;
        for (const char* child : {"stand-in", "agent"}) {
            const pid_t pid = pidOf(outcome.out, child);
            ASSERT_GT(pid, 0) << child;
            EXPECT_TRUE(gone(pid)) << child;
        }
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty());
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-agent.*")).isEmpty()) << "an empty data folder is kept";
    }
}

TEST_F(RunScript, AWindowedRunThatCannotStartSaysWhy)
{
    struct Case
    {
        const char* name;
        QStringList args;
        QStringList env;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"no display", {}, {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=")}, 1,
         "no display (DISPLAY is not set)"},
        {"a Wayland desktop without XWayland",
         {},
         {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=wayland-0")},
         1, "no XWayland display"},
        {"an option the windowed run does not take", {QStringLiteral("--fast")}, {QStringLiteral("DISPLAY=:99")}, 2,
         "usage: scripts/run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(QStringList{QStringLiteral("--no-build")} + c.args, kBuilt, c.env, false);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::NormalExit, outcome.exitStatus);
        EXPECT_EQ(c.status, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.err, c.says)) << outcome.err;
        // Nothing was started.
        EXPECT_EQ(0, pidOf(outcome.out, "stand-in")) << outcome.out;
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-*")).isEmpty());
    }
    // The way out that the refusal names.
    const Outcome noDisplay = run({QStringLiteral("--no-build")}, kBuilt, cases[0].env, false);
    EXPECT_TRUE(contains(noDisplay.err, "scripts/run --headless")) << noDisplay.err;
}

TEST_F(RunScript, AWindowedRunEndsWithTheWorkbenchsStatusAndStopsTheStandIn)
{
    struct Case
    {
        const char* name;
        const char* agent;
        const char* workbench;
        int status;
        std::string says;
    };
    // Under a display that is named but absent; the programs in the workbench's place
    // need none.
    const Case cases[] = {
        {"a workbench that fails", kBuiltProgram, "exit 5", 5, "the workbench ended with status 5"},
        {"a run that cannot be prepared", "exit 3", "exit 0", 1, "preparing the run failed (status 3)"},
        {"a workbench not built", kBuiltProgram, kMissingProgram, 1, "bin/kiv_tallo_workbench is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run({QStringLiteral("--no-build")}, buildWith(kBuiltProgram, c.agent, c.workbench),
                                    {QStringLiteral("DISPLAY=:97"), QStringLiteral("WAYLAND_DISPLAY=")}, false);
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::NormalExit, outcome.exitStatus);
        EXPECT_EQ(c.status, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.out + outcome.err, c.says)) << outcome.out << outcome.err;
        if (const pid_t standIn = pidOf(outcome.out, "stand-in")) {
            EXPECT_TRUE(gone(standIn));
        }
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty());
    }
}

// Under a virtual X server (the CTest entry vorq_scripts_windows).
TEST_F(RunScript, RealWindowsTheWorkbenchShowsItsLoginWindowAndAnInterruptStopsEverything)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs under xvfb-run";
    const QStringList engine{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"),
                             QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"),
                             QStringLiteral("QT_QPA_PLATFORM=")};
    // On a Wayland desktop the workbench goes through XWayland, on Qt's X11 platform.
    struct Case
    {
        const char* name;
        QStringList env;
        std::string says;
        bool xcb;
    };
    const Case cases[] = {
        {"an X desktop", {QStringLiteral("WAYLAND_DISPLAY="), QStringLiteral("XDG_SESSION_TYPE=x11")},
         "log in as Agent01 with any password", false},
        {"a Wayland desktop",
         {QStringLiteral("WAYLAND_DISPLAY=vorq-none-0"), QStringLiteral("XDG_SESSION_TYPE=wayland")},
         "QT_QPA_PLATFORM=xcb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        start(process, {QStringLiteral("--no-build")}, kBuilt, engine + c.env, false);
        std::string out;
        std::string err;
        // A failed case keeps the workbench's log and what the run printed beside the
        // end-to-end screenshots, before its temporary folder goes.
        KeptOnFailure logs{process, out, err, QStringLiteral("scripts_windows-%1").arg(c.xcb ? "wayland" : "x")};
        while (!contains(out, "workbench started") && process.waitForReadyRead(60000))
            out += process.readAllStandardOutput().toStdString();
        const pid_t workbench = pidOf(out, "workbench");
        ASSERT_GT(workbench, 0) << out << process.readAllStandardError().toStdString();
        EXPECT_TRUE(contains(out, c.says)) << out;
        EXPECT_TRUE(contains(out, "/logs/log.log")) << out;
        QElapsedTimer clock;
        clock.start();
        const auto loginWindow = [workbench] { return e2e::mappedWindows(workbench, e2e::loginWindowTitle()); };
        while (loginWindow().isEmpty() && !gone(workbench, false) && clock.elapsed() < 60000)
            QThread::msleep(200);
        EXPECT_FALSE(loginWindow().isEmpty()) << "the login window was not mapped";
        ASSERT_FALSE(gone(workbench, false)) << "the workbench ended before its login window was mapped";
        // Read once the program runs: before its exec the child is a copy of the script.
        QFile environ(QStringLiteral("/proc/%1/environ").arg(workbench));
        ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
        const QList<QByteArray> environment = environ.readAll().split('\0');
        EXPECT_EQ(c.xcb, environment.contains("QT_QPA_PLATFORM=xcb"));
        // A runtime folder of the run's own, private: another run's accounts stay apart.
        QString runtime;
        for (const QByteArray& variable : environment)
            if (variable.startsWith("XDG_RUNTIME_DIR="))
                runtime = QString::fromLocal8Bit(variable.mid(int(qstrlen("XDG_RUNTIME_DIR="))));
        EXPECT_TRUE(runtime.startsWith(m_tmp + QStringLiteral("/vorq-run."))) << runtime.toStdString();
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_TRUE(QFileInfo(runtime).isDir() && !(QFileInfo(runtime).permissions() & others))
            << runtime.toStdString();
        // Its helpers (the web engine's) are in its session by now.
        EXPECT_FALSE(e2e::processesOfSession(workbench).empty());

        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        const Outcome outcome = finish(process, out);
        out = outcome.out;
        err = outcome.err;
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(QProcess::CrashExit, outcome.exitStatus);
        EXPECT_EQ(SIGINT, outcome.exitCode);
        EXPECT_TRUE(contains(outcome.err, "interrupted (INT), stopping the workbench and the stand-in")) << outcome.err;
        const pid_t standIn = pidOf(outcome.out, "stand-in");
        ASSERT_GT(standIn, 0);
        EXPECT_TRUE(gone(standIn));
        EXPECT_TRUE(gone(workbench));
        const std::vector<long long> left = e2e::processesOfSession(workbench);
        EXPECT_TRUE(left.empty()) << left.size() << " processes of the workbench left";
        for (long long pid : left)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        EXPECT_TRUE(inTmp(QStringLiteral("vorq-run.*")).isEmpty());
        // The run's files are kept, the override file among them.
        const QStringList kept = inTmp(QStringLiteral("vorq-agent.*"));
        ASSERT_EQ(1, kept.size());
        const QString folder = m_tmp + QLatin1Char('/') + kept.front();
        // As installed: the program's own timings and log level; the call service over TLS.
        const QSettings tester(folder + QStringLiteral("/app/config/vorq_tester.ini"), QSettings::IniFormat);
        EXPECT_EQ(QSettings::NoError, tester.status());
        EXPECT_EQ(0, tester.value(QStringLiteral("LoginTimingCfg/HeartbeatIntervalMs")).toInt());
        EXPECT_EQ(0, tester.value(QStringLiteral("LoginTimingCfg/ReloginShortMs")).toInt());
        EXPECT_EQ(QString(), tester.value(QStringLiteral("LogCfg/LogLevel")).toString());
        EXPECT_TRUE(tester.value(QStringLiteral("TestUrlCfg/callServiceUrl")).toString().startsWith(QStringLiteral("https://127.0.0.1:")))
            << tester.value(QStringLiteral("TestUrlCfg/callServiceUrl")).toString().toStdString();
        logs.keep();
        QDir(folder).removeRecursively();
    }
}

} // namespace
