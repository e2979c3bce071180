/*
 * Compares the CPU cost of 100 hovered, animated buttons with that of 100 plain QPushButtons
 * repainted by a timer. Each benchmark builds a ButtonGrid through a factory, starts its own
 * source of repaints and hands the grid to measureSeconds. That lets the event loop settle, then
 * runs it for one second per iteration, while the grid's event filter counts the paints.
 */
#include "vorq_ui_base/InteractiveButtonBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace vorq;

namespace {

const int kButtons = 100;
// At 10 ms a button is asked to repaint up to 100 times a second, so the baseline tops out near
// 10,000 paints per iteration.
const int kTickMs = 10;

// Counts the paints the buttons get, to show both sides repaint at the same rate.
class PaintCounter : public QObject
{
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on to the button; true would swallow the paint and leave nothing
        // to measure.
        return false;
    }
};

// 100 buttons in a shown window.
struct ButtonGrid
{
    QWidget window;
    QList<QPushButton*> buttons;
    PaintCounter counter;

    explicit ButtonGrid(const std::function<QPushButton*(int)>& make)
    {
        auto* grid = new QGridLayout(&window);
        for (int i = 0; i < kButtons; ++i) {
            QPushButton* button = make(i);
            button->setFixedSize(96, 32);
            button->installEventFilter(&counter);
            grid->addWidget(button, i / 10, i % 10);
            buttons.append(button);
        }
        window.show();
        QApplication::processEvents();
    }
};

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One second of animation per iteration; the CPU column is the cost of that second.
void measureSeconds(benchmark::State& state, ButtonGrid& grid)
{
    // The hover fades and the drift towards the pointer are over before the clock runs.
    runEventLoop(400);
    // The snapshot keeps the paints of the settling time out of the rate.
    const long before = grid.counter.paints;
    for (auto _ : state)
        runEventLoop(1000);
    state.counters["paints_per_s"] =
        benchmark::Counter(double(grid.counter.paints - before) / double(state.iterations()));
}

void BM_Animation_100HoveredInteractiveButtons(benchmark::State& state)
{
    ButtonGrid grid([](int i) {
        auto* button = new InteractiveButtonBase(QString("Reply %1").arg(i));
        button->setBgZaved(QColor("#E8F3FF"));
        return button;
    });
    for (QPushButton* button : grid.buttons) {
        const QPoint centre(48, 16);
        // The hover is sent by hand at (48, 16), the middle of a 96 x 32 button, and no leave
        // event is sent after it.
        QEnterEvent enter(centre, centre, button->mapToGlobal(centre));
        QApplication::sendEvent(button, &enter);
    }
    measureSeconds(state, grid);
}

void BM_Animation_100PushButtonsRepaintedBaseline(benchmark::State& state)
{
    ButtonGrid grid([](int i) { return new QPushButton(QString("Reply %1").arg(i)); });
    QTimer timer;
    timer.setInterval(kTickMs);
    QObject::connect(&timer, &QTimer::timeout, [&grid] {
        for (QPushButton* button : grid.buttons)
            button->update();
    });
    timer.start();
    measureSeconds(state, grid);
}

BENCHMARK(BM_Animation_100PushButtonsRepaintedBaseline)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Animation_100HoveredInteractiveButtons)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
