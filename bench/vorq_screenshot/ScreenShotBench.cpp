#include "vorq_screenshot/CustomDrawers.h"
#include "vorq_screenshot/DesktopWindows.h"
#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ZorvanScreenShotDialog.h"
#include "vorq_screenshot/ZorvanScreenShotDrawer.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"
#include "vorq_screenshot/ZorvanScreenShotGrabItem.h"
#include "vorq_screenshot/ZorvanScreenShotMaskItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionGraphicsItem>

#include <random>

// Each measure beside its bare Qt baseline on a 4K desktop.
namespace {

const QSize k4K(3840, 2160);

QPixmap noisyPicture()
{
    QImage image(k4K, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random() | 0xff000000u;
    }
    return QPixmap::fromImage(image);
}

const QPixmap& picture()
{
    static const QPixmap value = noisyPicture();
    return value;
}

void DesktopGrab(benchmark::State& state)
{
    const QRect geometry = QGuiApplication::primaryScreen()->virtualGeometry();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZorvanScreenShotDialog::grabScreens(geometry));
}
BENCHMARK(DesktopGrab)->Unit(benchmark::kMillisecond);

void BareScreenGrab(benchmark::State& state)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(screen->grabWindow(0));
}
BENCHMARK(BareScreenGrab)->Unit(benchmark::kMillisecond);

// A hole moved by a few pixels, as a drag moves it; the view repaints the union.
const QRectF kHoles[2] = {QRectF(1000, 600, 800, 500), QRectF(1006, 604, 800, 500)};

void MaskRepaintPerMove(benchmark::State& state)
{
    ScreenShotContext context;
    ZorvanScreenShotMaskItem mask(&context);
    mask.setFullRect(QRectF(QPointF(0, 0), QSizeF(k4K)));
    QImage canvas(k4K, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionGraphicsItem option;
    int i = 0;
    for (auto _ : state) {
        const QRectF before = mask.hole();
        mask.onGrabRectChanged(kHoles[i++ % 2], QMarginsF());
        QPainter painter(&canvas);
        painter.setClipRect(before.united(mask.hole()));
        mask.paint(&painter, &option, nullptr);
    }
}
BENCHMARK(MaskRepaintPerMove)->Unit(benchmark::kMicrosecond);

void BareFillOfTheSameRegion(benchmark::State& state)
{
    QImage canvas(k4K, QImage::Format_ARGB32_Premultiplied);
    const QRectF area = kHoles[0].united(kHoles[1]);
    for (auto _ : state) {
        QPainter painter(&canvas);
        painter.setClipRect(area);
        painter.fillRect(area, QColor::fromRgbF(0, 0, 0, 0.45));
    }
}
BENCHMARK(BareFillOfTheSameRegion)->Unit(benchmark::kMicrosecond);

void BuildMosaic(benchmark::State& state)
{
    const QPixmap& source = picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(MosaicDrawer::buildMosaic(source, QRectF(QPointF(0, 0), QSizeF(k4K))));
}
BENCHMARK(BuildMosaic)->Unit(benchmark::kMillisecond);

void BareScaleDownAndUp(benchmark::State& state)
{
    const QImage image = picture().toImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(image.scaled(k4K / 6).scaled(k4K));
}
BENCHMARK(BareScaleDownAndUp)->Unit(benchmark::kMillisecond);

QRectF shapeRect(int i)
{
    return QRectF(100 + (i % 5) * 700, 100 + (i / 5) * 500, 400, 300);
}

void RenderWithTwentyAnnotations(benchmark::State& state)
{
    ScreenShotContext context;
    context.generator()->setScreenPixmap(picture());
    QGraphicsScene scene;
    auto* mask = new ZorvanScreenShotMaskItem(&context);
    mask->setFullRect(QRectF(QPointF(0, 0), QSizeF(k4K)));
    scene.addItem(mask);
    ZorvanScreenShotGrabItem* grab = mask->grabItem();
    grab->show();
    grab->selectRect(QRectF(QPointF(0, 0), QSizeF(k4K)), QPointF());
    for (int i = 0; i < 20; ++i) {
        context.toolBox()->setToolType(i % 2 ? ParvuSS::Ellipse : ParvuSS::Rectangle);
        const QRectF r = shapeRect(i);
        grab->setGrabState(ZorvanScreenShotGrabItem::Drawing, r.topLeft());
        grab->drawer()->moveDraw(r.bottomRight());
        grab->setGrabState(ZorvanScreenShotGrabItem::Finished, r.bottomRight());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(context.generator()->render());
}
BENCHMARK(RenderWithTwentyAnnotations)->Unit(benchmark::kMillisecond);

void BarePainterWithTwentyShapes(benchmark::State& state)
{
    for (auto _ : state) {
        QPixmap out(k4K);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.drawPixmap(0, 0, picture());
        painter.setPen(QPen(QBrush(Qt::red), 3));
        for (int i = 0; i < 20; ++i) {
            if (i % 2) {
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.drawEllipse(shapeRect(i));
                painter.setRenderHint(QPainter::Antialiasing, false);
            } else {
                painter.drawRect(shapeRect(i));
            }
        }
        painter.end();
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BarePainterWithTwentyShapes)->Unit(benchmark::kMillisecond);

QVector<QRect> twoHundredWindows()
{
    QVector<QRect> windows;
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i)
        windows.append(QRect(int(random() % 3400), int(random() % 1900), 300 + int(random() % 400), 200 + int(random() % 300)));
    return windows;
}

QPoint hoverPoint(int i)
{
    return QPoint((i * 37) % 3840, (i * 53) % 2160);
}

void DetectionPerHoverMove(benchmark::State& state)
{
    ScreenShotContext context;
    ZorvanScreenShotMaskItem mask(&context);
    mask.setFullRect(QRectF(QPointF(0, 0), QSizeF(k4K)));
    mask.smartItem()->setWindows(DesktopWindows(twoHundredWindows()));
    int i = 0;
    for (auto _ : state)
        mask.smartItem()->detectWindow(QPointF(hoverPoint(i++)));
}
BENCHMARK(DetectionPerHoverMove)->Unit(benchmark::kNanosecond);

void BareContainsLoop(benchmark::State& state)
{
    const QVector<QRect> windows = twoHundredWindows();
    int i = 0;
    for (auto _ : state) {
        const QPoint p = hoverPoint(i++);
        QRect found;
        for (const QRect& w : windows) {
            if (w.contains(p)) {
                found = w;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BareContainsLoop)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
