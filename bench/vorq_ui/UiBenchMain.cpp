#include "vorq_base/MainQueue.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"

#include <benchmark/benchmark.h>

#include <QApplication>

// The user-interface library's benchmarks: widgets need the application object, the main
// queue and the widget library's managers, offscreen at 96 DPI.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    vorq::DpiAdapterManager::Instance()->init(false, vorq::DpiFollowSystem, 0);
    vorq::GlobalSkinManager::Instance()->init(QString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
