// The tray controller's new-message path over 1,000 messages for 200 sessions (the core
// logged in on the stand-in, the popups and tones off: reminder mode 3, tone 99), beside
// keeping the same entries in a bare QList sorted by time and keyed by session id. Goal:
// within 3x per message, and no message above the 200 ms warning (the counter
// "slowest_ms").
// Run: vorq_ui_bench --benchmark_filter='TrayMessages|BareSortedList'

#include "common/UiWorkbench.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/tray/SystemTrayIcon.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QList>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

// A namespace of its own: the sources are compiled in batches.
namespace traycontrollerbench {

const int kMessages = 1000;
const int kSessions = 200;

std::vector<QSessionInfo> messages()
{
    std::vector<QSessionInfo> out;
    for (int i = 0; i < kMessages; ++i) {
        QSessionInfo session;
        session.sessionType = 2;
        session.sessionID = QStringLiteral("bench-group-%1").arg(i % kSessions);
        session.pin = session.sessionID;
        session.unreadCount = 1 + i / kSessions;
        session.lastTimestamp = 1766100000000ULL + static_cast<u64>(i);
        session.lastMsg = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Message %1"}]})").arg(i);
        out.push_back(session);
    }
    return out;
}

void TrayMessages(benchmark::State& state)
{
    if (!testsupport::startUiWorkbench().error.empty()) {
        state.SkipWithError("the workbench did not start");
        return;
    }
    auto settings = VORQCore::shareInstance()->settingService();
    settings->setReminderMode(2, 3, nullptr);
    settings->setReminderRingtone(2, 99, nullptr);
    QCoreApplication::processEvents();
    const std::vector<QSessionInfo> all = messages();
    QWidget mainWindow;
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tray = std::make_unique<vorq::SystemTrayIcon>(&mainWindow, nullptr);
        tray->init(false);
        state.ResumeTiming();
        for (const QSessionInfo& message : all) {
            const u64 t0 = TimeCorrector::tickCount();
            tray->receivedNewMessage(message, std::string());
            slowest = std::max(slowest, double(TimeCorrector::tickCount() - t0));
        }
        benchmark::DoNotOptimize(tray->unreadSessions().size());
        state.PauseTiming();
        tray.reset();
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(TrayMessages)->Unit(benchmark::kMillisecond);

void BareSortedList(benchmark::State& state)
{
    const std::vector<QSessionInfo> all = messages();
    for (auto _ : state) {
        QList<QSessionInfo*> list;
        for (const QSessionInfo& message : all) {
            auto found = std::find_if(list.begin(), list.end(),
                                      [&message](const QSessionInfo* s) { return s->sessionID == message.sessionID; });
            if (found != list.end())
                **found = message;
            else
                list.append(new QSessionInfo(message));
            std::stable_sort(list.begin(), list.end(),
                             [](const QSessionInfo* a, const QSessionInfo* b) { return a->lastTimestamp > b->lastTimestamp; });
        }
        benchmark::DoNotOptimize(list.size());
        qDeleteAll(list);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BareSortedList)->Unit(benchmark::kMillisecond);

} // namespace traycontrollerbench
