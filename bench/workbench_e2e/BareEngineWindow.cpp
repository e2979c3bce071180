// The baseline of the workbench's start: a bare Qt program that creates a web engine
// profile, maps a window and loads a page in it, printing "loaded <ms>" once the page
// finished loading (the time since the load began).
//   vorq_bare_engine_window <width> <height> <url>
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: vorq_bare_engine_window <width> <height> <url>\n");
        return 2;
    }
    QWebEngineProfile profile(QStringLiteral("bare"));
    QWebEnginePage page(&profile);
    QWebEngineView view;
    view.setPage(&page);
    view.resize(args[1].toInt(), args[2].toInt());
    view.setWindowTitle(QStringLiteral("bare"));
    view.show();
    QElapsedTimer clock;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&clock](bool ok) {
        std::printf("loaded %lld %s\n", static_cast<long long>(clock.elapsed()), ok ? "ok" : "failed");
        std::fflush(stdout);
    });
    clock.start();
    page.load(QUrl(args[3]));
    const int code = app.exec();
    view.setPage(nullptr);
    return code;
}
