#include "vorq_base/MainQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// The main of the benchmarks that need the main thread's event loop and queue.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    MainQueue::startQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
