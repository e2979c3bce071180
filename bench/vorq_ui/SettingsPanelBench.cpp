// The settings page, each beside a baseline doing the same bare work in the same run:
//   vorq_ui_bench --benchmark_filter='Settings'
// Goal: opening (init to first paint) and a navigation click each within 2x of its baseline.
#include "WorkbenchBench.h"
#include "common/Goldens.h"
#include "common/UiWorkbench.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/NavBars.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using workbenchbench::paint;
using workbenchbench::workbenchReady;

namespace {

void BM_SettingsPanelOpens(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    int checks = 0;
    int radios = 0;
    int labels = 0;
    for (auto _ : state) {
        vorq::SettingsPanel panel;
        panel.init();
        paint(panel);
        state.PauseTiming();
        checks = panel.findChildren<QCheckBox*>().size();
        radios = panel.findChildren<QRadioButton*>().size();
        labels = panel.findChildren<QLabel*>().size();
        state.ResumeTiming();
    }
    state.counters["checkBoxes"] = checks;
    state.counters["radios"] = radios;
    state.counters["labels"] = labels;
}
BENCHMARK(BM_SettingsPanelOpens)->Unit(benchmark::kMillisecond);

// The same numbers of rows as the page (counted there), bare, with the same indicator sheets.
void BM_SettingsBareScrollArea(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    int checks = 0;
    int radios = 0;
    int labels = 0;
    {
        vorq::SettingsPanel panel;
        panel.init();
        checks = panel.findChildren<QCheckBox*>().size();
        radios = panel.findChildren<QRadioButton*>().size();
        labels = panel.findChildren<QLabel*>().size();
    }
    for (auto _ : state)
        workbenchbench::paintBareSettingRows(checks, radios, labels, 0);
}
BENCHMARK(BM_SettingsBareScrollArea)->Unit(benchmark::kMillisecond);

// A click on the navigation bar: two areas re-polished and a scroll.
void BM_SettingsNavigationClick(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    vorq::SettingsPanel panel;
    panel.init();
    paint(panel);
    auto* bar = panel.findChild<vorq::VerticalNavBar*>();
    int id = 1;
    for (auto _ : state) {
        id = id % 8 + 1;
        bar->setChecked(id);
    }
}
BENCHMARK(BM_SettingsNavigationClick);

void BM_SettingsBarePolish(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    vorq::SettingsPanel panel;
    panel.init();
    paint(panel);
    const QList<vorq::BaseWidget*> frames = panel.findChildren<vorq::BaseWidget*>(QStringLiteral("AreaWidget"));
    int id = 0;
    for (auto _ : state) {
        vorq::BaseWidget* before = frames[id];
        id = (id + 1) % frames.size();
        vorq::BaseWidget* after = frames[id];
        before->setProperty("state", QStringLiteral("normal"));
        before->style()->polish(before);
        after->setProperty("state", QStringLiteral("select"));
        after->style()->polish(after);
    }
}
BENCHMARK(BM_SettingsBarePolish);

// The getters the page reads while it is built, the slowest of them by itself.
void BM_SettingsGetters(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    const auto settings = VORQCore::shareInstance()->settingService();
    for (auto _ : state) {
        for (int kind = 1; kind <= 4; ++kind) {
            benchmark::DoNotOptimize(settings->reminderMode(kind));
            benchmark::DoNotOptimize(settings->reminderRingtone(kind));
        }
        benchmark::DoNotOptimize(settings->showCloseConfirm());
        benchmark::DoNotOptimize(settings->mainCloseAction());
        benchmark::DoNotOptimize(settings->getSkinType());
        benchmark::DoNotOptimize(settings->currentSessionReminded());
        benchmark::DoNotOptimize(settings->reminderTodo());
        benchmark::DoNotOptimize(settings->reminderIncoming());
        benchmark::DoNotOptimize(settings->getScaleValue());
    }
}
BENCHMARK(BM_SettingsGetters);

} // namespace
