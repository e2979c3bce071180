// The baseline of the start-up benchmark: a bare Qt program that makes a web-engine profile
// and shows a plain widget of the login window's size, then says so and ends.
#include <QApplication>
#include <QWebEngineProfile>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    // As the workbench's engine module does: no sandbox for root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QWebEngineProfile profile(QStringLiteral("bench"));
    QWidget window;
    window.resize(770, 480);
    window.show();
    window.repaint();
    std::printf("login window shown\n");
    std::fflush(stdout);
    return 0;
}
