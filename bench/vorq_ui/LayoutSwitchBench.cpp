// Twenty switches of the main window between the classic and the web layout, each web
// switch to the main page's load end, beside twenty rounds of a bare QWebEngineView
// loading the same page in a QMainWindow, made and destroyed. Each reports the time per
// round and the process's resident memory after the first and the last round. Goals:
// within 1.5x of the bare rounds' time; after 20 switches within 10% of after the first.
// Run: bin/vorq_ui_bench --benchmark_filter='LayoutSwitch'

#include "common/BrowserEngine.h"
#include "../common/ResidentMemory.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QWebEngineView>

#include <memory>

// A namespace of its own: the sources are compiled in batches.
namespace layoutswitchbench {

const int kLoadMs = 60000;
const int kRounds = 20;
const char kMainPage[] = "http://www.example.test/ui/mainweb.html";

bool startEngine(benchmark::State& state)
{
    const std::string& error = testsupport::startUiWorkbench([](testsupport::UiWorkbench& made) {
                                   return testsupport::startBrowserEngine(made, QStringLiteral("example.test"));
                               }).error;
    if (!error.empty())
        state.SkipWithError(error.c_str());
    return error.empty();
}

bool storeUIMode(int mode)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    return testsupport::pumpUntil([stored] { return *stored; });
}

void report(benchmark::State& state, double first, double last)
{
    state.counters["rss_first_MiB"] = first;
    state.counters["rss_last_MiB"] = last;
    state.counters["rss_growth_pct"] = first > 0 ? (last - first) * 100.0 / first : 0.0;
}

// One iteration is one switch: odd ones to the web layout (to the page's load end), even
// ones back to the classic layout (to the old layout's deletion).
void BM_LayoutSwitchClassicAndWeb(benchmark::State& state)
{
    if (!startEngine(state) || !storeUIMode(0))
        return;
    vorq::MainWindow window(false);
    window.show();
    testsupport::pumpFor(200);
    double first = 0;
    double last = 0;
    int round = 0;
    for (auto _ : state) {
        if (!window.isNewUI()) {
            window.switchNewUI();
            const bool ready = testsupport::pumpUntil(
                [&window] { return window.webContainer() && window.webContainer()->pageReady(); }, kLoadMs);
            if (!ready) {
                state.SkipWithError("the main page did not load");
                break;
            }
        } else {
            window.switchOldUI();
            testsupport::pumpUntil([&window] { return !window.isNewUI(); }, kLoadMs);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        state.PauseTiming();
        testsupport::pumpFor(20);
        last = residentMiB(QApplication::applicationPid());
        if (++round == 1)
            first = last;
        state.ResumeTiming();
    }
    report(state, first, last);
    storeUIMode(0);
}
BENCHMARK(BM_LayoutSwitchClassicAndWeb)->Iterations(kRounds)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LayoutSwitchBareViewRounds(benchmark::State& state)
{
    if (!startEngine(state))
        return;
    double first = 0;
    double last = 0;
    int round = 0;
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        window->resize(1280, 800);
        auto* view = new QWebEngineView(window.get());
        window->setCentralWidget(view);
        auto loaded = std::make_shared<bool>(false);
        QObject::connect(view, &QWebEngineView::loadFinished, [loaded](bool) { *loaded = true; });
        window->show();
        view->load(QUrl(QString::fromLatin1(kMainPage)));
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs)) {
            state.SkipWithError("the bare view's page did not load");
            break;
        }
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.PauseTiming();
        testsupport::pumpFor(20);
        last = residentMiB(QApplication::applicationPid());
        if (++round == 1)
            first = last;
        state.ResumeTiming();
    }
    report(state, first, last);
}
BENCHMARK(BM_LayoutSwitchBareViewRounds)->Iterations(kRounds)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace layoutswitchbench
