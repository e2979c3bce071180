// The settings page with its AI scenes (pictures cached), opened to first paint, beside a
// bare scroll area of the same rows and pictures in the same run:
//   vorq_ui_bench --benchmark_filter='SettingsScenes'
// Goal: the page within 2x of the bare area at 0, 10 and 50 scenes.
#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/BaseWidget.h"

#include <benchmark/benchmark.h>

#include <json/json.h>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace {

// Both benchmarks start by calling useScenes, which puts a scene list of the requested length on
// the workbench's server, has the waiter service store it, and opens one panel to load the
// pictures. They share that workbench and service, so each run replaces the list before its timed
// loop starts. The page benchmark then times real panels. The bare one counts the widgets of one
// untimed panel and times a plain scroll area with as many.
const int kPictureWidth = 520;
const int kPictureHeight = 90;

// The workbench holds a list of that many shown scenes, each picture downloaded once.
std::string useScenes(int count)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty())
        return workbench.error;
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < count; ++i) {
        const std::string path = "/bench/scenes/" + std::to_string(i) + ".png";
        const std::string bytes = testsupport::pngBytes(kPictureWidth, kPictureHeight);
        // The handler answers later, when a picture is requested, so it holds its own copy of the
        // bytes; the local is gone after this pass of the loop.
        workbench.server.route("GET", path, [bytes](const devserver::HttpExchange&) {
            return devserver::HttpAnswer::text(bytes, 200, "image/png");
        });
        Json::Value scene(Json::objectValue);
        scene["settingCode"] = "scene" + std::to_string(i);
        scene["settingName"] = "Scene " + std::to_string(i);
        scene["settingImageUrl"] = workbench.server.httpBase() + path;
        scene["settings"]["isShow"] = true;
        // Even scenes are open and odd ones closed, so a list of 10 has 5 of each.
        scene["settings"]["isOpen"] = i % 2 == 0;
        list.append(scene);
    }
    Json::Value script(Json::objectValue);
    script["clear"] = true;
    script["answers"]["getIntelligentSwitchList"]["json"]["code"] = "0";
    script["answers"]["getIntelligentSwitchList"]["json"]["body"] = list;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    if (workbench.server.answerAs("/waiter/gateway", exchange).status != 200)
        return "the stand-in refused the scene list";
    const auto waiter = VORQCore::shareInstance()->waiterService();
    // The callbacks share ownership of their results, so one that arrives after the wait has timed
    // out still writes to live memory.
    auto answered = std::make_shared<bool>(false);
    waiter->agentSwitchSet(1, "bench", [answered](int, const std::string&) { *answered = true; });
    const std::string expected = JSONUtils::stringFromJSON(list);
    auto stored = std::make_shared<std::string>();
    // Each try asks for the stored text again and pumps events so the answer can arrive. Matching
    // text alone would not do: a repeated run with the same count may find an equal list from the
    // run before, so the new request must have been answered too.
    const bool ready = testsupport::pumpUntil(
        [&] {
            waiter->readAgentSwitchSetting([stored](const std::string& text) { *stored = text; });
            testsupport::pumpFor(10);
            return *answered && *stored == expected;
        },
        15000);
    if (!ready)
        return "the scene list was not stored";
    // Every picture once, so that the measured openings find them cached.
    vorq::SettingsPanel panel;
    panel.init();
    testsupport::pumpUntil(
        [&] {
            int loaded = 0;
            // A null pixmap has width 0, so a label counts as loaded only once it holds a picture
            // of the full served width.
            for (QLabel* picture : panel.findChildren<QLabel*>(QStringLiteral("ScencePicture")))
                loaded += picture->pixmap(Qt::ReturnByValue).width() == kPictureWidth ? 1 : 0;
            return loaded == count;
        },
        15000);
    // Set on each successful setup, so both benchmarks measure at the same DPI and skin.
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    return std::string();
}

// The time covers building the panel, waiting for its scene rows, painting and destroying it,
// since the panel lives inside the loop body.
void BM_SettingsScenesPageOpens(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string error = useScenes(count);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        vorq::SettingsPanel panel;
        panel.init();
        panel.resize(1280, 720);
        // The rows and their cached pictures arrive from the waiter's queue.
        testsupport::pumpUntil([&] {
            return panel.findChildren<vorq::BaseWidget*>(QStringLiteral("ScenceSwitchList")).size() == count;
        });
        // Grabbing renders the panel into a pixmap without showing a window, which stands for the
        // first paint.
        benchmark::DoNotOptimize(panel.grab());
    }
}
BENCHMARK(BM_SettingsScenesPageOpens)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// As many boxes and labels as the page has with its scenes (counted there), bare, the
// scenes' pictures on as many of the labels.
void BM_SettingsScenesBareArea(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string error = useScenes(count);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    int checks = 0;
    int radios = 0;
    int labels = 0;
    {
        vorq::SettingsPanel panel;
        panel.init();
        testsupport::pumpUntil([&] {
            return panel.findChildren<vorq::BaseWidget*>(QStringLiteral("ScenceSwitchList")).size() == count;
        });
        checks = panel.findChildren<QCheckBox*>().size();
        radios = panel.findChildren<QRadioButton*>().size();
        labels = panel.findChildren<QLabel*>().size();
    }
    // Decoded once outside the loop, because the page it is compared with finds its pictures
    // cached.
    const QPixmap picture = QPixmap::fromImage(
        QImage::fromData(QByteArray::fromStdString(testsupport::pngBytes(kPictureWidth, kPictureHeight))));
    for (auto _ : state) {
        QScrollArea area;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        for (int i = 0; i < checks; ++i)
            layout->addWidget(vorq::SettingHandle::createDefaultCheckBox(QStringLiteral("check %1").arg(i)));
        for (int i = 0; i < radios; ++i)
            layout->addWidget(vorq::SettingHandle::createDefaultRadio(QStringLiteral("radio %1").arg(i)));
        for (int i = 0; i < labels; ++i) {
            auto* label = new QLabel(QStringLiteral("label %1").arg(i));
            // The first labels carry the pictures: with count 10, labels 0 to 9 do and the rest
            // keep their text.
            if (i < count) {
                label->setFixedSize(kPictureWidth, kPictureHeight);
                label->setScaledContents(true);
                label->setPixmap(picture);
            }
            layout->addWidget(label);
        }
        // The area takes ownership of the content here, so each pass frees all the widgets when
        // the area goes out of scope.
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(1280, 720);
        benchmark::DoNotOptimize(area.grab());
    }
}
// The same arguments as the page benchmark, so each scene count has its own baseline.
BENCHMARK(BM_SettingsScenesBareArea)->Arg(0)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
