// The main window over the core logged in on the stand-in.
// - From the login's success to the classic window shown with its reception page, beside a
//   bare QMainWindow whose QStackedWidget holds the same reception container. Goal: within
//   1.3x.
// - 500 move events: CPU time and the timers that fired (the counter "timers"), beside a
//   bare QMainWindow moved the same way. Goal: within 1.2x, one timer.
// Run: vorq_ui_bench --benchmark_filter='MainWindow|BareMainWindow'

#include "WorkbenchBench.h"

#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/windows/IWidgetViewDelegate.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui/windows/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMoveEvent>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// A namespace of its own: the sources are compiled in batches.
namespace mainwindowbench {

const int kMoves = 500;

// Counts the timers that fire for the window or its children, and the one-off timers of
// anyone (QTimer::singleShot's, which have no parent).
class TimerCounter : public QObject
{
public:
    explicit TimerCounter(QObject* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~TimerCounter() override { qApp->removeEventFilter(this); }
    int fired = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        if (qstrcmp(watched->metaObject()->className(), "QSingleShotTimer") == 0) {
            ++fired;
            return false;
        }
        for (QObject* object = watched; object; object = object->parent())
            if (object == m_window) {
                ++fired;
                break;
            }
        return false;
    }

private:
    QObject* m_window;
};

bool classicLayoutStored(benchmark::State& state)
{
    if (!workbenchbench::workbenchReady(state))
        return false;
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(0, [stored](int) { *stored = true; });
    if (!testsupport::pumpUntil([stored] { return *stored; })) {
        state.SkipWithError("the layout was not stored");
        return false;
    }
    return true;
}

void showUntilPainted(QWidget& window)
{
    window.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
    benchmark::DoNotOptimize(window.grab());
}

void MainWindowShown(benchmark::State& state)
{
    if (!classicLayoutStored(state))
        return;
    for (auto _ : state) {
        auto window = std::make_unique<vorq::MainWindow>(false);
        window->centerShow(QRect(0, 0, 1920, 1080));
        showUntilPainted(*window);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(MainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void BareMainWindowShown(benchmark::State& state)
{
    if (!classicLayoutStored(state))
        return;
    for (auto _ : state) {
        auto window = std::make_unique<QMainWindow>();
        auto* stack = new QStackedWidget(window.get());
        auto* reception = new vorq::ReceptionContainerWidget(QWeakPointer<IWidgetViewDelegate>(), stack);
        reception->init();
        stack->addWidget(reception);
        window->setCentralWidget(stack);
        window->resize(1564, 820);
        showUntilPainted(*window);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BareMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(10);

template <typename Window>
void moveAndSettle(benchmark::State& state, Window& window)
{
    window.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    int timers = 0;
    for (auto _ : state) {
        TimerCounter counter(&window);
        const QPoint start = window.pos();
        for (int i = 1; i <= kMoves; ++i) {
            QMoveEvent move(start + QPoint(i, i / 2), start + QPoint(i - 1, (i - 1) / 2));
            QApplication::sendEvent(&window, &move);
        }
        // Long enough for a timer started by the last move to fire.
        state.PauseTiming();
        testsupport::pumpFor(120);
        timers = counter.fired;
        state.ResumeTiming();
    }
    state.counters["timers"] = timers;
    state.SetItemsProcessed(state.iterations() * kMoves);
}

void MainWindowMoves(benchmark::State& state)
{
    if (!classicLayoutStored(state))
        return;
    vorq::MainWindow window(false);
    moveAndSettle(state, window);
}
BENCHMARK(MainWindowMoves)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20);

void BareMainWindowMoves(benchmark::State& state)
{
    if (!classicLayoutStored(state))
        return;
    QMainWindow window;
    window.resize(1564, 820);
    moveAndSettle(state, window);
}
BENCHMARK(BareMainWindowMoves)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20);

} // namespace mainwindowbench
