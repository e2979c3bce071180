#include "Goldens.h"

#include "common/Fit.h"
#include "common/Readable.h"
#include "common/TestSupport.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

const int kChannelTolerance = 8;
const double kDifferingShare = 0.005;

bool channelsClose(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance
           && std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance
           && std::abs(qAlpha(a) - qAlpha(b)) <= kChannelTolerance;
}

bool updatingGoldens()
{
    return qgetenv("VORQ_UPDATE_GOLDENS") == "1";
}

std::string text(const QString& value)
{
    return value.toStdString();
}

GoldenResult comparedWithGolden(const QString& folder, const QString& name, const QImage& picture)
{
    const QImage actual = picture.convertToFormat(QImage::Format_ARGB32);
    const QString goldenPath = folder + "/" + name + ".png";
    if (updatingGoldens()) {
        GoldenResult written;
        written.matched = actual.save(goldenPath);
        written.message = (written.matched ? "wrote " : "cannot write ") + text(goldenPath);
        return written;
    }
    const QImage expected(goldenPath);
    if (expected.isNull())
        return {false, "no golden " + text(goldenPath) + " (VORQ_UPDATE_GOLDENS=1 writes it)"};
    QImage diff;
    GoldenResult result = compareImages(actual, expected, &diff);
    if (result.matched)
        return result;
    const QString failures = QDir::current().absoluteFilePath("golden-failures");
    QDir().mkpath(failures);
    const QString actualPath = failures + "/" + name + ".actual.png";
    const QString diffPath = failures + "/" + name + ".diff.png";
    actual.save(actualPath);
    diff.save(diffPath);
    result.message += " against " + text(goldenPath) + "; actual " + text(actualPath) + ", diff " + text(diffPath);
    return result;
}

} // namespace

GoldenResult compareImages(const QImage& actualImage, const QImage& expectedImage, QImage* diff)
{
    GoldenResult result;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    if (actual.size() != expected.size()) {
        result.message = "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height())
                         + ", expected " + std::to_string(expected.width()) + "x"
                         + std::to_string(expected.height());
        if (diff)
            *diff = actual;
        return result;
    }
    QImage marked(expected.size(), QImage::Format_ARGB32);
    qint64 differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* m = reinterpret_cast<QRgb*>(marked.scanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const bool same = channelsClose(a[x], e[x]);
            differing += same ? 0 : 1;
            const int faded = 192 + qGray(e[x]) / 4;
            m[x] = same ? qRgb(faded, faded, faded) : qRgb(255, 0, 0);
        }
    }
    const qint64 total = static_cast<qint64>(expected.width()) * expected.height();
    result.matched = differing <= total * kDifferingShare;
    result.message = std::to_string(differing) + " of " + std::to_string(total) + " pixels differ";
    if (diff)
        *diff = marked;
    return result;
}

void useDpiAndSkin(int dpi, const QString& skin)
{
    using vorq::DpiAdapterManager;
    DpiAdapterManager* manager = DpiAdapterManager::Instance();
    manager->setScreenProbe({[] { return QList<int>{3840}; }, [](QWidget*) { return 96; }});
    manager->init(true, static_cast<vorq::DpiType>(dpi / 24 - 3), 1275);
    vorq::GlobalSkinManager::Instance()->init(skin);
    // As the program at start, before any widget shows: Qt keeps the first reading it makes.
    vorq::Accessibility::install();
}

GoldenResult matchesGolden(const QString& folder, const QString& name, int dpi, const QString& skin,
                           const std::function<QWidget*()>& make)
{
    useDpiAndSkin(dpi, skin);
    const std::unique_ptr<QWidget> widget(make());
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->show();
    QApplication::processEvents();
    // The first paint asks for the pictures from outside; they come from the reading queue.
    widget->grab();
    testsupport::pumpUntil([] { return vorq::AvatarImageCache::shareCache()->picturesBeingRead() == 0; }, 20000);
    QApplication::processEvents();
    return matchesGoldenImage(folder, name, widget->grab().toImage(), widget.get());
}

GoldenResult matchesGoldenImage(const QString& folder, const QString& name, const QImage& picture,
                                QWidget* shown)
{
    GoldenResult result = comparedWithGolden(folder, name, picture);
    const QStringList faults = shown ? fitFaults(shown) : QStringList();
    if (!faults.isEmpty()) {
        result.matched = false;
        result.message += "; does not fit: " + text(faults.join(QStringLiteral("; ")));
    }
    const QStringList unnamed = shown ? unnamedRows(shown) : QStringList();
    if (!unnamed.isEmpty()) {
        result.matched = false;
        result.message += "; a reader cannot name: " + text(unnamed.join(QStringLiteral("; ")));
    }
    return result;
}

} // namespace testsupport
