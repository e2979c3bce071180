// Pictures in the viewer against what Qt does without it: loadFile to the fitted picture
// on screen beside QImageReader decoding at the same size, one zoom step beside
// QGraphicsView::setTransform on the same pixmap, and a frame of a large animated GIF
// beside QMovie in a plain QLabel.
#include "common/Clips.h"
#include "vorq_base/MainQueue.h"
#include "vorq_media/picture/GraphicsView.h"
#include "vorq_media/picture/ImageLoader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

struct Picture
{
    const char* name;
    int width;
    int height;
    bool noise; // pixels that do not compress: a file of about 3 bytes a pixel
};

// The last one is a PNG of about 50 MB.
const Picture kPictures[] = {
    {"photo.jpg", 4000, 3000, false}, {"strip.png", 20000, 600, false}, {"noise.png", 4100, 4100, true}};
constexpr int kLastPicture = 2;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A picture with detail, so that the encoder and the decoder have work to do.
QString picture(int index)
{
    const Picture& p = kPictures[index];
    const QString path = folder().filePath(QString::fromLatin1(p.name));
    if (!QFile::exists(path)) {
        QImage image(p.width, p.height, QImage::Format_RGB32);
        if (p.noise) {
            QRandomGenerator random(7);
            for (int y = 0; y < p.height; ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < p.width; ++x)
                    line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
            }
            image.save(path);
            return path;
        }
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, p.width, p.height);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        painter.fillRect(image.rect(), gradient);
        for (int x = 0; x < p.width; x += 97)
            painter.drawLine(x, 0, p.width - x, p.height);
        painter.end();
        image.save(path);
    }
    return path;
}

int screenMax()
{
    int edge = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        edge = std::max(edge, std::max(screen->size().width(), screen->size().height()));
    return edge;
}

void pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void peakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoadFileShown(benchmark::State& state)
{
    const QString path = picture(static_cast<int>(state.range(0)));
    state.SetLabel(kPictures[state.range(0)].name);
    media::GraphicsView view;
    view.resize(800, 600);
    view.show();
    for (auto _ : state) {
        view.loadFile(path);
        pumpUntil([&view] { return view.reader().isLoaded(); });
        QCoreApplication::processEvents();
    }
    peakMemory(state);
}
BENCHMARK(BM_LoadFileShown)->DenseRange(0, kLastPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BareScaledRead(benchmark::State& state)
{
    const QString path = picture(static_cast<int>(state.range(0)));
    state.SetLabel(kPictures[state.range(0)].name);
    const int maxSize = screenMax();
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(media::ImageLoader::fitSize(reader.size().width(), reader.size().height(), maxSize));
        const QPixmap pixmap = QPixmap::fromImage(reader.read());
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
    peakMemory(state);
}
BENCHMARK(BM_BareScaledRead)->DenseRange(0, kLastPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A step up and a step down: the zoom stays within its limits however long it runs.
void BM_ZoomStep(benchmark::State& state)
{
    media::GraphicsView view;
    view.resize(800, 600);
    view.show();
    view.loadFile(picture(0));
    pumpUntil([&view] { return view.reader().isLoaded(); });
    for (auto _ : state) {
        view.zoomIn();
        view.zoomOut();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMicrosecond);

void BM_BareSetTransform(benchmark::State& state)
{
    QGraphicsView view;
    view.resize(800, 600);
    view.setScene(new QGraphicsScene(&view));
    QImageReader reader(picture(0));
    reader.setScaledSize(media::ImageLoader::fitSize(reader.size().width(), reader.size().height(), screenMax()));
    auto* item = view.scene()->addPixmap(QPixmap::fromImage(reader.read()));
    item->setTransformationMode(Qt::SmoothTransformation);
    view.show();
    const QTransform base = view.transform();
    double scale = 1.0;
    for (auto _ : state) {
        scale *= 1.25;
        view.setTransform(QTransform(base).scale(scale, scale));
        scale /= 1.25;
        view.setTransform(QTransform(base).scale(scale, scale));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BareSetTransform)->Unit(benchmark::kMicrosecond);

// A large animated GIF, its frames as fast as they can be shown: the engine's speed at
// its most, so that the frame time is the work of a frame, not the file's delays.
QString animation()
{
    const QString path = folder().filePath(QStringLiteral("large.gif"));
    if (!QFile::exists(path))
        testsupport::makeClip(path, QSize(1920, 1080), 25, 20);
    return path;
}

// One frame a round: the picture view's reader steps on and the view redraws it.
void BM_GifFrameInView(benchmark::State& state)
{
    media::GraphicsView view;
    view.resize(800, 600);
    view.show();
    view.loadFile(animation());
    pumpUntil([&view] { return view.reader().isAnimated(); });
    if (!view.reader().isAnimated()) {
        state.SkipWithError("the animation did not load");
        return;
    }
    auto& reader = const_cast<media::ImageReader&>(view.reader());
    reader.setSpeed(1000);
    auto frames = std::make_shared<int>(0);
    QObject::connect(&reader, &media::ImageReader::animatedFrameChanged, [frames](QRect) { ++*frames; });
    for (auto _ : state) {
        const int before = *frames;
        pumpUntil([&] { return *frames > before; });
    }
    peakMemory(state);
}
BENCHMARK(BM_GifFrameInView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void BM_GifFrameInLabel(benchmark::State& state)
{
    QLabel label;
    label.resize(800, 600);
    QMovie movie(animation());
    label.setMovie(&movie);
    label.show();
    movie.setSpeed(1000);
    auto frames = std::make_shared<int>(0);
    QObject::connect(&movie, &QMovie::updated, [frames](const QRect&) { ++*frames; });
    movie.start();
    for (auto _ : state) {
        const int before = *frames;
        pumpUntil([&] { return *frames > before; });
    }
    peakMemory(state);
}
BENCHMARK(BM_GifFrameInLabel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MainQueue::startQueue();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
