// The workbench's start-up and login hand-over, each beside its baseline in the same run.
// Run by hand: bin/vorq_application_bench (offscreen unless QT_QPA_PLATFORM says otherwise).
//   BM_StartToLoginWindow / BM_BareStartToWindow: process start until the login window is
//     painted (core started, style sheets and translators loaded, engine profile made),
//     against a bare Qt program that makes an engine profile and shows a widget of the
//     same size. Goal: within 1.5x.
//   BM_LoginToMainWindow / BM_BareFramelessMainWindow: a finished login (merchant known)
//     until the main window shows, against an empty frameless QMainWindow; the counter
//     core_login_ms of the first holds the core's own start and login on the stand-in,
//     measured once. Goal: under 1.2x of the baseline plus the core's login.
#include "EventWait.h"

#include "agent/AgentKit.h"
#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_application/VenderWait.h"
#include "vorq_base/MainQueue.h"
#include "vorq_ui/windows/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

namespace {

double g_coreLoginMs = 0;

testsupport::UiWorkbench& workbench()
{
    static testsupport::UiWorkbench& started = [] () -> testsupport::UiWorkbench& {
        QElapsedTimer timer;
        timer.start();
        testsupport::UiWorkbench& made = testsupport::startUiWorkbench();
        g_coreLoginMs = double(timer.elapsed());
        return made;
    }();
    return started;
}

// Starts the program and waits for its line; the time until then is the iteration's.
void startUntilShown(benchmark::State& state, const QString& program, const QProcessEnvironment& environment)
{
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, QStringList());
        QByteArray output;
        while (!output.contains("login window shown") && process.waitForReadyRead(60000))
            output += process.readAllStandardOutput();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!output.contains("login window shown")) {
            state.SkipWithError("the window never showed");
            break;
        }
        process.waitForFinished(60000);
    }
}

void BM_StartToLoginWindow(benchmark::State& state)
{
    const std::string& error = workbench().error;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir folder;
    agent::StandInPorts ports;
    ports.im = workbench().server.imPort();
    ports.http = workbench().server.httpPort();
    agent::writeTesterFile((folder.path() + "/app").toStdString(), ports, "warn", agent::CoreTimings());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORQ_APPLICATION_DIR"), folder.path() + "/app");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path() + "/config");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path() + "/data");
    startUntilShown(state, QStringLiteral(VORQ_STARTUP_CASES_PROGRAM), environment);
}
BENCHMARK(BM_StartToLoginWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareStartToWindow(benchmark::State& state)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.path() + "/data");
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.path() + "/cache");
    startUntilShown(state, QStringLiteral(VORQ_BARE_START_PROGRAM), environment);
}
BENCHMARK(BM_BareStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoginToMainWindow(benchmark::State& state)
{
    const std::string& error = workbench().error;
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const QRect screen(0, 0, 1920, 1080);
    for (auto _ : state) {
        std::unique_ptr<vorq::MainWindow> window;
        vorq::waitVenderReady(qApp, [&window, screen] {
            window = std::make_unique<vorq::MainWindow>(true);
            window->initMAManager(std::string(), std::string());
            window->centerShow(screen);
            window->repaint();
        });
        if (!benchsupport::waitOnEvents([&window] { return window && window->isVisible(); }, 20000)) {
            state.SkipWithError("the main window never showed");
            break;
        }
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["core_login_ms"] = g_coreLoginMs;
}
BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFramelessMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
        window->resize(1564, 820);
        window->show();
        window->repaint();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareFramelessMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    testsupport::stopUiWorkbench();
    return 0;
}
