#include <benchmark/benchmark.h>

#include <QApplication>

// Pictures and widgets need the application object; each benchmark starts the workbench
// it needs (testsupport::startUiWorkbench), which starts the main queue.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
