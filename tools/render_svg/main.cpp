#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Draws the workbench's pictures from their SVG sources: vorq_render_svg <scale>
// <source.svg> <target> [<source.svg> <target> ...]. Each target is the picture at scale
// times the SVG's own size, in the format of its suffix (".jpg" without transparency).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool scaleOk = false;
    const int scale = args.size() > 1 ? args.at(1).toInt(&scaleOk) : 0;
    if (!scaleOk || scale <= 0 || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: vorq_render_svg <scale> <source.svg> <target> ...\n");
        return 2;
    }
    for (int i = 2; i + 1 < args.size(); i += 2) {
        QSvgRenderer renderer(args.at(i));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "vorq_render_svg: cannot read %s\n", qPrintable(args.at(i)));
            return 1;
        }
        const QString target = args.at(i + 1);
        const bool jpeg = target.endsWith(".jpg");
        QImage image(renderer.defaultSize() * scale, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        image.fill(jpeg ? Qt::white : Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        painter.end();
        QDir().mkpath(QFileInfo(target).path());
        if (!image.save(target, nullptr, jpeg ? 95 : -1)) {
            std::fprintf(stderr, "vorq_render_svg: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
