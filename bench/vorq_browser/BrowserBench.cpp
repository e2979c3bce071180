#include "Engine.h"

#include "common/TestSupport.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/browser/BrowserWidget.h"
#include "vorq_browser/browser/GalleryWidget.h"
#include "vorq_ui_base/TabContainer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QWebEngineView>

#include <memory>
#include <vector>

using namespace vorq;

namespace {

const int kTabs = 100;
const int kCycles = 5;
const int kTiles = 200;
const int kResizes = 50;

// Resident memory of the process in MiB.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// What each cycle after the first keeps: the first one also fills the engine's and the
// allocator's caches, which later cycles reuse.
class KeptPerCycle
{
public:
    void cycleEnded() { m_after.push_back(residentMiB()); }
    void report(benchmark::State& state) const
    {
        if (m_after.size() > 1)
            state.counters["MiB_per_cycle"] = (m_after.back() - m_after.front()) / double(m_after.size() - 1);
    }

private:
    std::vector<double> m_after;
};

void BM_OpenAndClose100Tabs(benchmark::State& state)
{
    cefengine::standIn();
    std::unique_ptr<IBrowserWidget> window(VORQBrowser::Instance()->CreateBrowserWidget(nullptr, PluginPage, nullptr));
    window->resize(800, 600);
    window->show();
    KeptPerCycle kept;
    for (auto _ : state) {
        QStringList ids;
        for (int i = 0; i < kTabs; ++i)
            ids.append(window->OpenUrl(QStringLiteral("about:blank"), false, -1, QString::number(i), PluginPage,
                                       nullptr, false)
                           .GetString());
        testsupport::pumpUntil(
            [&] {
                for (const QString& id : ids) {
                    TabContainer* container = window->GetWebContainer(id);
                    if (!container || container->GetIsLoading())
                        return false;
                }
                return true;
            },
            60000);
        window->CloseAllTabs();
        // The last tab's removal leaves the window its new-tab page.
        testsupport::pumpUntil([&] { return window->GetTabCount().GetInt() == 1; }, 60000);
        kept.cycleEnded();
    }
    kept.report(state);
}
BENCHMARK(BM_OpenAndClose100Tabs)->Unit(benchmark::kMillisecond)->Iterations(kCycles);

// Baseline: the same number of bare engine views, made, loaded and deleted.
void BM_Bare100WebEngineViews(benchmark::State& state)
{
    cefengine::standIn();
    KeptPerCycle kept;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QWebEngineView>> views;
        int loaded = 0;
        for (int i = 0; i < kTabs; ++i) {
            views.emplace_back(new QWebEngineView);
            QObject::connect(views.back().get(), &QWebEngineView::loadFinished, [&loaded] { ++loaded; });
            views.back()->resize(800, 540);
            views.back()->show();
            views.back()->setUrl(QUrl(QStringLiteral("about:blank")));
        }
        testsupport::pumpUntil([&] { return loaded >= kTabs; }, 60000);
        views.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kept.cycleEnded();
    }
    kept.report(state);
}
BENCHMARK(BM_Bare100WebEngineViews)->Unit(benchmark::kMillisecond)->Iterations(kCycles);

QList<GalleryPhotoData> tiles()
{
    QList<GalleryPhotoData> list;
    for (int i = 0; i < kTiles; ++i) {
        GalleryPhotoData data;
        data.name = QStringLiteral("tool %1").arg(i);
        list.append(data);
    }
    return list;
}

void BM_Relayout200TilesIn50Resizes(benchmark::State& state)
{
    GalleryWidget gallery(nullptr, QStringLiteral("PluginTools"));
    gallery.resize(600, 400);
    gallery.show();
    gallery.SetPhotos(tiles());
    for (auto _ : state) {
        for (int i = 0; i < kResizes; ++i)
            gallery.resize(300 + 10 * i, 400);
    }
}
BENCHMARK(BM_Relayout200TilesIn50Resizes)->Unit(benchmark::kMillisecond);

// Baseline: 200 plain widgets moved to the same grid 50 times.
void BM_Move200PlainWidgetsIn50Resizes(benchmark::State& state)
{
    QWidget content;
    content.resize(620, 4000);
    content.show();
    std::vector<QWidget*> widgets;
    for (int i = 0; i < kTiles; ++i) {
        widgets.push_back(new QWidget(&content));
        widgets.back()->setFixedSize(70, 115);
    }
    for (auto _ : state) {
        for (int i = 0; i < kResizes; ++i) {
            const GalleryWidget::Grid grid = GalleryWidget::LayOut(300 + 10 * i + 20, 0, kTiles, false);
            content.resize(300 + 10 * i + 20, grid.height);
            for (int k = 0; k < kTiles; ++k)
                widgets[size_t(k)]->move(grid.positions[k]);
        }
    }
}
BENCHMARK(BM_Move200PlainWidgetsIn50Resizes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (const auto& variable : {std::make_pair("QT_QPA_PLATFORM", "offscreen"),
                                 std::make_pair("QT_QUICK_BACKEND", "software"),
                                 std::make_pair("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu")}) {
        if (qEnvironmentVariableIsEmpty(variable.first))
            qputenv(variable.first, variable.second);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
