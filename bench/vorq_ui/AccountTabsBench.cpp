// The account tab bar under a stream of unread counts: three tabs, each told a new count
// 100 times a second for 10 s, as the multi-account manager hands the list on; beside a
// bare QTabBar whose three texts change at the same rate. Each update's main-thread time
// is the handling and the paint it causes.
//   vorq_ui_bench --benchmark_filter='AccountTabs|BareTabBar'
// Goal: the bar's mean and 99th percentile within 2x of the bare tab bar's.
#include "WorkbenchBench.h"

#include "vorq_ipc/MultiAccount/MARecords.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/windows/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QThread>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int kTabs = 3;
constexpr int kPerTabPerSecond = 100;
constexpr int kSeconds = 10;

// Paces the updates at the rate (one slot per update, all tabs in turn) and returns each
// update's time, with the events it posted (the repaint) handled, in microseconds.
std::vector<double> pacedUpdates(const std::function<void(int update)>& apply)
{
    const int total = kTabs * kPerTabPerSecond * kSeconds;
    const double slotNs = 1e9 / (kTabs * kPerTabPerSecond);
    std::vector<double> latencies;
    latencies.reserve(total);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < total; ++i) {
        while (clock.nsecsElapsed() < qint64(i * slotNs)) {
            QApplication::processEvents();
            QThread::usleep(200);
        }
        const qint64 start = clock.nsecsElapsed();
        apply(i);
        QApplication::processEvents();
        latencies.push_back(double(clock.nsecsElapsed() - start) / 1000.0);
    }
    return latencies;
}

void report(benchmark::State& state, std::vector<double> latencies)
{
    std::sort(latencies.begin(), latencies.end());
    const double mean = std::accumulate(latencies.begin(), latencies.end(), 0.0) / double(latencies.size());
    state.SetIterationTime(mean / 1e6);
    state.counters["meanUs"] = mean;
    state.counters["p50Us"] = latencies[latencies.size() / 2];
    state.counters["p99Us"] = latencies[latencies.size() * 99 / 100];
    state.counters["maxUs"] = latencies.back();
    state.counters["updates"] = double(latencies.size());
}

std::list<MAAccountInfo> accounts(int update)
{
    std::list<MAAccountInfo> list;
    for (int tab = 0; tab < kTabs; ++tab) {
        MAAccountInfo account;
        account.appID = "vi.ridiru";
        account.pin = "agent0" + std::to_string(tab + 1);
        account.loginState = 1;
        // The updated tab's count moves on; the others keep theirs.
        account.unread = update / kTabs + (tab < update % kTabs + 1 ? 1 : 0);
        account.unreadMark = tab == 0 ? 0 : 1;
        list.push_back(account);
    }
    return list;
}

void BM_AccountTabsUnread(benchmark::State& state)
{
    if (!workbenchbench::workbenchReady(state))
        return;
    vorq::MainWindow window(true);
    auto* bar = new vorq::MultiAccountTabBar(&window);
    window.setMenuWidget(bar);
    window.setCentralWidget(new QWidget(&window));
    window.resize(1280, 120);
    bar->setFixedHeight(40);
    window.show();
    MASelectedAccount selected;
    selected.appID = "vi.ridiru";
    selected.pin = "agent01";
    bar->multiAccountEvent(3, selected, accounts(0));
    QApplication::processEvents();
    for (auto _ : state)
        report(state, pacedUpdates([&](int update) { bar->multiAccountEvent(3, selected, accounts(update)); }));
}
BENCHMARK(BM_AccountTabsUnread)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareTabBarTexts(benchmark::State& state)
{
    if (!workbenchbench::workbenchReady(state))
        return;
    QWidget window;
    auto* bar = new QTabBar(&window);
    for (int tab = 0; tab < kTabs; ++tab)
        bar->addTab(QStringLiteral("agent0%1").arg(tab + 1));
    window.resize(1280, 120);
    bar->setGeometry(0, 0, 1280, 40);
    window.show();
    QApplication::processEvents();
    for (auto _ : state)
        report(state, pacedUpdates([&](int update) {
            const int tab = update % kTabs;
            bar->setTabText(tab, QStringLiteral("agent0%1 %2").arg(tab + 1).arg(update / kTabs + 1));
        }));
}
BENCHMARK(BM_BareTabBarTexts)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
