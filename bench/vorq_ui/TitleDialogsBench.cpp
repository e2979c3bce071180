// The avatar import and the basic settings tab, each beside a baseline doing the same bare
// work in the same run:
//   vorq_ui_bench --benchmark_filter='Avatar|BaseSettings'
// Goals: import and crop within 1.3x of a bare decode, copy and save (peak memory of both
// reported as peakMiB, the process's high-water mark over its resident size before the
// run); opening the tab within 2x of a bare scroll area of the same rows.
#include "WorkbenchBench.h"
#include "common/Goldens.h"
#include "common/UiWorkbench.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/BaseSettings.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui_base/ImgCroppingWidget.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <fstream>
#include <memory>
#include <string>

using workbenchbench::paint;
using workbenchbench::workbenchReady;

namespace {

// kB of a line of /proc/self/status ("VmHWM:", "VmRSS:").
long statusKiB(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(std::string(name).size()));
    }
    return 0;
}

// The high-water mark starts again from the resident size now.
long resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS:");
}

// A noisy picture of close to 4 MiB as PNG (noise does not compress).
const QString& bigPng()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage image(1180, 1180, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0xFF000000u;
        }
        const QString file = folder.path() + "/avatar.png";
        image.save(file, "PNG");
        return file;
    }();
    return path;
}

void BM_AvatarImportAndCrop(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    const QString path = bigPng();
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    vorq::ModifyHeadDialog dialog(user);
    auto* cropper = dialog.findChild<vorq::ImgCroppingWidget*>();
    const long before = resetPeak();
    for (auto _ : state) {
        // The header check, the decode at the cropper's size, one crop saved as JPEG (the
        // crop before it removed).
        dialog.slotUpdatePhoto(path);
        cropper->slotCutImg();
    }
    QFile::remove(dialog.cropPath());
    state.counters["fileMiB"] = double(QFile(path).size()) / (1 << 20);
    state.counters["peakMiB"] = double(statusKiB("VmHWM:") - before) / 1024;
}
BENCHMARK(BM_AvatarImportAndCrop)->Unit(benchmark::kMillisecond);

void BM_AvatarBareReadCopySave(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    const QString path = bigPng();
    QTemporaryDir out;
    const long before = resetPeak();
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage picture = reader.read();
        const QImage crop = picture.copy(0, 0, 90, 90);
        benchmark::DoNotOptimize(crop.save(out.path() + "/crop.jpg", "JPG"));
    }
    state.counters["peakMiB"] = double(statusKiB("VmHWM:") - before) / 1024;
}
BENCHMARK(BM_AvatarBareReadCopySave)->Unit(benchmark::kMillisecond);

void BM_BaseSettingsOpens(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    for (auto _ : state) {
        vorq::BaseSettings tab;
        tab.setHostChannelProbe([] { return false; });
        tab.init();
        paint(tab);
    }
}
BENCHMARK(BM_BaseSettingsOpens)->Unit(benchmark::kMillisecond);

// The same numbers of rows as the tab (counted there), bare, with the same row builders.
void BM_BaseSettingsBareScrollArea(benchmark::State& state)
{
    if (!workbenchReady(state))
        return;
    int checks = 0;
    int radios = 0;
    int labels = 0;
    int buttons = 0;
    {
        vorq::BaseSettings tab;
        tab.setHostChannelProbe([] { return false; });
        tab.init();
        checks = tab.findChildren<QCheckBox*>().size();
        radios = tab.findChildren<QRadioButton*>().size();
        labels = tab.findChildren<QLabel*>().size();
        buttons = tab.findChildren<QPushButton*>().size();
    }
    for (auto _ : state)
        workbenchbench::paintBareSettingRows(checks, radios, labels, buttons);
    state.counters["checkBoxes"] = checks;
    state.counters["radios"] = radios;
    state.counters["labels"] = labels;
}
BENCHMARK(BM_BaseSettingsBareScrollArea)->Unit(benchmark::kMillisecond);

} // namespace
