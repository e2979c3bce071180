#include <benchmark/benchmark.h>

#include <QApplication>

// The main of the user-interface library's benchmarks: widgets on the offscreen platform;
// a benchmark that needs the core starts the workbench itself (testsupport::startUiWorkbench).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
