// The workbench program as an agent meets it, beside a bare Qt program in the same run:
// from the exec to the login window mapped, beside the bare program's window with the
// web engine mapped; from the Enter of the login to the main window mapped (and, as a
// counter, to its reception page loaded), beside the bare program's page load and the
// core's own login; and its idle minute after the login (CPU, log, memory).
#include "BenchLogin.h"
#include "ProcessUsage.h"
#include "WorkbenchRun.h"

#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

const int kTimeoutMs = 60000;

// The login window's size on this screen, as the program's first start mapped it.
QSize& loginSize()
{
    static QSize size(770, 480);
    return size;
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_WorkbenchExecToLoginWindow(benchmark::State& state)
{
    for (auto _ : state) {
        devserver::DevServer standIn;
        if (!standIn.start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        e2e::WorkbenchRun run(standIn);
        QElapsedTimer clock;
        clock.start();
        QString window;
        const auto loginMapped = [&] {
            window = e2e::mappedWindows(run.pid(), e2e::loginWindowTitle());
            return !window.isEmpty();
        };
        const bool mapped = run.launch() && testsupport::pumpUntil(loginMapped, kTimeoutMs);
        state.SetIterationTime(seconds(clock));
        if (!mapped) {
            state.SkipWithError("no login window");
            break;
        }
        loginSize() = e2e::xGeometry(window.section(QLatin1Char('\n'), 0, 0).toULong()).size();
    }
}
BENCHMARK(BM_WorkbenchExecToLoginWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bare program: a profile, a window of the login window's size, the reception page.
void BM_BareEngineWindow(benchmark::State& state)
{
    std::vector<double> loads;
    for (auto _ : state) {
        QTemporaryDir data;
        QProcess bare;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        // The engine as the workbench's run starts it.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        bare.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        bare.start(QStringLiteral(VORQ_BARE_ENGINE_WINDOW),
                   {QString::number(loginSize().width()), QString::number(loginSize().height()),
                    QUrl::fromLocalFile(QStringLiteral(VORQ_RECEPTION_PAGE)).toString()});
        const auto windowMapped = [&] {
            return !e2e::mappedWindows(bare.processId(), QStringLiteral("^bare")).isEmpty();
        };
        const bool mapped = bare.waitForStarted(10000) && testsupport::pumpUntil(windowMapped, kTimeoutMs);
        state.SetIterationTime(seconds(clock));
        QByteArray out;
        const auto pageLoaded = [&] {
            out += bare.readAllStandardOutput();
            return out.contains('\n');
        };
        const bool loaded = mapped && testsupport::pumpUntil(pageLoaded, kTimeoutMs);
        bare.kill();
        bare.waitForFinished(5000);
        if (!loaded || !out.startsWith("loaded ") || !out.contains(" ok")) {
            state.SkipWithError("the bare program did not map its window and load the page");
            break;
        }
        loads.push_back(out.split(' ').value(1).toDouble());
    }
    std::sort(loads.begin(), loads.end());
    state.counters["page_load_ms"] = loads.empty() ? 0 : loads[loads.size() / 2];
}
BENCHMARK(BM_BareEngineWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WorkbenchLoginToMainWindow(benchmark::State& state)
{
    std::vector<double> loads;
    for (auto _ : state) {
        devserver::DevServer standIn;
        if (!standIn.start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        e2e::WorkbenchRun run(standIn);
        if (!e2e::typedBenchLogin(run, kTimeoutMs)) {
            state.SkipWithError("the login window took no login");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        e2e::pressKey(QStringLiteral("Return"));
        const auto mainMapped = [&] {
            const QJsonObject main = run.probe().window(QStringLiteral("MainWindow"));
            const QString id = main.value(QStringLiteral("winId")).toString();
            return !id.isEmpty() && e2e::mappedWindows(run.pid(), QStringLiteral(".*")).contains(id);
        };
        const bool mapped = testsupport::pumpUntil(mainMapped, kTimeoutMs);
        state.SetIterationTime(seconds(clock));
        if (!mapped) {
            state.SkipWithError("no main window");
            break;
        }
        // Then the reception screen's chat page, loaded in the program's own view (the
        // probe's question is answered by the page's renderer, so the figure is an upper
        // bound).
        const QJsonObject readyState{{QStringLiteral("op"), QStringLiteral("js")},
                                     {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                     {QStringLiteral("url"), QStringLiteral("/receptionHtml/index.html")},
                                     {QStringLiteral("script"), QStringLiteral("document.readyState")}};
        const auto pageLoaded = [&] {
            return run.probe().ask(readyState).value(QStringLiteral("result")).toString() == QLatin1String("complete");
        };
        if (!testsupport::pumpUntil(pageLoaded, kTimeoutMs)) {
            state.SkipWithError("the reception page never loaded");
            break;
        }
        loads.push_back(double(clock.elapsed()));
    }
    std::sort(loads.begin(), loads.end());
    state.counters["page_loaded_ms"] = loads.empty() ? 0 : loads[loads.size() / 2];
}
BENCHMARK(BM_WorkbenchLoginToMainWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program idle for a minute after the login, the day's three customers waiting, on the
// program's own timings (its heartbeat every 30 s): the CPU of the workbench and of its web
// engine processes (utime + stime of /proc/<pid>/stat, as a share of one core), the log it
// writes at its default level, and the proportional set size of each
// (/proc/<pid>/smaps_rollup) after the login and after the minute.
// Goals: under 1% of a core, under 5 KB of log a minute, under 350 MB PSS together.
struct Usage
{
    long long workbenchTicks = 0;
    long long engineTicks = 0;
    long long workbenchPssKb = 0;
    long long enginePssKb = 0;
};

Usage usageOf(const e2e::WorkbenchRun& run)
{
    Usage usage;
    for (long long pid : run.leftovers()) {
        const bool workbench = pid == run.pid();
        (workbench ? usage.workbenchTicks : usage.engineTicks) += e2e::cpuTicks(pid);
        (workbench ? usage.workbenchPssKb : usage.enginePssKb) += e2e::pssKb(pid);
    }
    return usage;
}

void BM_WorkbenchIdleMinute(benchmark::State& state)
{
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        devserver::DevServer standIn;
        if (!standIn.start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        // At the program's own log level and timings: the tests' heartbeat of 300 ms would
        // wake four threads a hundred times more often than the program's of 30 s.
        e2e::WorkbenchRun run(standIn, QString(), std::string(), true);
        if (!e2e::typedBenchLogin(run, kTimeoutMs)) {
            state.SkipWithError("the login window took no login");
            break;
        }
        e2e::pressKey(QStringLiteral("Return"));
        const auto waiting = [&] {
            for (int i = 1; i <= 3; ++i) {
                const QJsonObject row =
                    run.probe().row(QString::fromStdString(agent::consultationID("cust" + std::to_string(i))));
                if (!row.value(QStringLiteral("visible")).toBool())
                    return false;
            }
            return true;
        };
        if (!testsupport::pumpUntil(waiting, kTimeoutMs)) {
            state.SkipWithError("the day's customers were not listed");
            break;
        }
        // The login's own work settles first.
        testsupport::pumpFor(5000);
        const Usage before = usageOf(run);
        const qint64 logBefore = QFileInfo(run.logPath()).size();
        QElapsedTimer clock;
        clock.start();
        testsupport::pumpFor(60000);
        const double elapsed = seconds(clock);
        const Usage after = usageOf(run);
        const qint64 logAfter = QFileInfo(run.logPath()).size();
        state.SetIterationTime(elapsed);
        state.counters["workbench_cpu_pct"] = 100.0 * (after.workbenchTicks - before.workbenchTicks) / ticksPerSecond / elapsed;
        state.counters["engine_cpu_pct"] = 100.0 * (after.engineTicks - before.engineTicks) / ticksPerSecond / elapsed;
        state.counters["log_bytes_per_min"] = double(logAfter - logBefore) * 60.0 / elapsed;
        state.counters["workbench_pss_mb_login"] = before.workbenchPssKb / 1024.0;
        state.counters["engine_pss_mb_login"] = before.enginePssKb / 1024.0;
        state.counters["pss_mb_login"] = (before.workbenchPssKb + before.enginePssKb) / 1024.0;
        state.counters["pss_mb_idle"] = (after.workbenchPssKb + after.enginePssKb) / 1024.0;
        e2e::saveLog(run, QStringLiteral("idle-minute"));
    }
}
BENCHMARK(BM_WorkbenchIdleMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The core's login alone, as the headless agent does it against the same stand-in.
void BM_CoreLogin(benchmark::State& state)
{
    for (auto _ : state) {
        devserver::DevServer standIn;
        QTemporaryDir root;
        agent::StandInPorts ports;
        ports.im = standIn.start() ? standIn.imPort() : 0;
        ports.http = standIn.httpPort();
        const std::string app = (root.path() + QStringLiteral("/app")).toStdString();
        const std::string data = (root.path() + QStringLiteral("/data")).toStdString();
        QDir().mkpath(QString::fromStdString(data));
        agent::Agent agent(app, data);
        if (!agent::writeTesterFile(app, ports, "warn", agent::CoreTimings()) || !agent.start()) {
            state.SkipWithError("the core did not start");
            break;
        }
        auto code = std::make_shared<int>(0);
        QElapsedTimer clock;
        clock.start();
        agent.login("Agent01", "bench", [code](int result) { *code = result; });
        const bool loggedIn = testsupport::pumpUntil([code] { return *code != 0; }, kTimeoutMs) && *code == 1;
        state.SetIterationTime(seconds(clock));
        agent.quit();
        if (!loggedIn) {
            state.SkipWithError("the core did not log in");
            break;
        }
    }
}
BENCHMARK(BM_CoreLogin)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Under xvfb-run with a window manager of the benchmark's own, as the test runs.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    auto windowManager = std::make_unique<e2e::WindowManager>();
    if (!windowManager->running()) {
        std::fprintf(stderr, "vorq_workbench_e2e_bench: openbox did not take the screen\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
