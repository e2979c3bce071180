#include "common/BrowserEngine.h"
#include "common/UiWorkbench.h"
#include "vorq_base/MainQueue.h"

#include <benchmark/benchmark.h>

#include <QApplication>

// The main of the library's benchmarks: widgets need the application object (offscreen
// unless told otherwise), the core's answers the main queue.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The engine of the benchmarks that started one stops first, then the core, and its
    // folder goes.
    testsupport::stopBrowserEngine();
    testsupport::stopUiWorkbench();
    return 0;
}
