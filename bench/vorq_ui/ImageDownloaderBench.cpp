// 200 product thumbnails through the image downloader, logged in on the stand-in:
//  - cold: every picture fetched from the stand-in's file service, decoded and handed over;
//  - cached: the same pictures found on disk, decoded and handed over;
//  - baseline: QImageReader decoding the same files at the same size, one after another.
// The downloader decodes on one queue of its own, so the baseline decodes on one thread
// too. main_us_per_callback is the main thread's CPU time of a run over its callbacks
// (pixmap made, callback, event handling). Run: bin/vorq_ui_bench --benchmark_filter=Thumbnail
#include "../common/EventWait.h"
#include "common/UiWorkbench.h"
#include "vorq_ui/utils/ImageDownloader.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kThumbnails = 200;
const int kEdge = 40;
const int kWaitMs = 120000;

// A product photo as shops upload them: 400 x 400 JPEG with gradients and shapes.
std::string productPhoto(int seed)
{
    QImage image(400, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 400, 400);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor::fromHsv(seed * 71 % 360, 255, 255));
    painter.drawEllipse(60 + seed % 80, 80, 220, 180);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes.toStdString();
}

double threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

struct Thumbnails
{
    std::vector<std::string> names;
    // The same photos as plain files, for the baseline.
    QTemporaryDir folder;
    QStringList paths;
    std::string error;
};

const Thumbnails& thumbnails()
{
    static Thumbnails made;
    static const bool ready = [] {
        testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
        made.error = workbench.error;
        for (int i = 0; i < kThumbnails; ++i) {
            const std::string name = "thumb-" + std::to_string(i) + ".jpg";
            const std::string photo = productPhoto(i);
            workbench.server.putFile(name, photo);
            made.names.push_back(name);
            const QString path = made.folder.filePath(QString::fromStdString(name));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(photo.data(), qint64(photo.size())) != qint64(photo.size()))
                made.error = "cannot write " + path.toStdString();
            made.paths << path;
        }
        return true;
    }();
    (void)ready;
    return made;
}

// Asks for every thumbnail under the url suffix and waits for every callback; the main
// thread's CPU time spent meanwhile.
bool downloadAll(const std::string& suffix, double& mainCpuUs)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    auto served = std::make_shared<int>(0);
    std::vector<std::shared_ptr<vorq::ImageDownloaderObserver>> requests;
    const double before = threadCpuUs();
    for (const std::string& name : thumbnails().names) {
        auto request = std::make_shared<vorq::ImageDownloaderObserver>();
        request->key = "bench";
        request->url = QString::fromStdString(workbench.server.fileUrl(name) + suffix);
        request->size = kEdge;
        request->callback = [served](const std::shared_ptr<vorq::ImageDownloaderObserver>&) { ++*served; };
        requests.push_back(request);
        vorq::ImageDownloader::instance()->downloadImage(request);
    }
    const bool all = benchsupport::waitOnEvents([&] { return *served == kThumbnails; }, kWaitMs);
    mainCpuUs += threadCpuUs() - before;
    return all;
}

void reportMain(benchmark::State& state, double mainCpuUs)
{
    state.counters["main_us_per_callback"] = mainCpuUs / double(state.iterations() * kThumbnails);
}

void BM_Thumbnails_Cold(benchmark::State& state)
{
    if (!thumbnails().error.empty()) {
        state.SkipWithError(thumbnails().error.c_str());
        return;
    }
    static int round = 0;
    double mainCpuUs = 0;
    for (auto _ : state) {
        // A new address each round: nothing of it is on disk yet.
        if (!downloadAll("?cold=" + std::to_string(++round), mainCpuUs)) {
            state.SkipWithError("not every thumbnail was served");
            return;
        }
    }
    reportMain(state, mainCpuUs);
}

void BM_Thumbnails_Cached(benchmark::State& state)
{
    double mainCpuUs = 0;
    if (!thumbnails().error.empty() || !downloadAll("?cached", mainCpuUs)) {
        state.SkipWithError("the thumbnails could not be fetched");
        return;
    }
    mainCpuUs = 0;
    for (auto _ : state) {
        if (!downloadAll("?cached", mainCpuUs)) {
            state.SkipWithError("not every thumbnail was served");
            return;
        }
    }
    reportMain(state, mainCpuUs);
}

// The same photos from disk, decoded at the same size on one thread.
void BM_Thumbnails_QImageReaderBaseline(benchmark::State& state)
{
    if (!thumbnails().error.empty()) {
        state.SkipWithError(thumbnails().error.c_str());
        return;
    }
    const QStringList& paths = thumbnails().paths;
    for (auto _ : state) {
        int decoded = 0;
        for (const QString& path : paths) {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize size = reader.size().scaled(kEdge, kEdge, Qt::KeepAspectRatio);
            reader.setScaledSize(size);
            decoded += !reader.read().isNull();
        }
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["files"] = double(paths.size());
}

BENCHMARK(BM_Thumbnails_Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnails_Cached)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnails_QImageReaderBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
