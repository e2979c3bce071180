#include "common/LineProcess.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QImage>
#include <QPainter>
#include <QSocketNotifier>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

// Paints the desktop the screenshot tests grab: each command "show <id> <x> <y> <w> <h>
// <blue>" maps an unmanaged window whose pixel (x, y) is (x % 256, y % 256, blue), and
// answers "shown <id>" once it is on the screen; "repaint" paints every window again ("repainted"), over what a closed window left.
namespace {

class PatternWindow : public QWidget
{
public:
    PatternWindow(const QSize& size, int blue)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
        , m_pattern(size, QImage::Format_RGB32)
    {
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_pattern.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, blue);
        }
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    // Called once after the first paint that reaches the screen.
    void whenPainted(std::function<void()> done) { m_painted = std::move(done); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_pattern);
        if (m_painted && windowHandle() && windowHandle()->isExposed()) {
            // The backing store reaches the server after this paint: answer after it.
            QTimer::singleShot(0, this, std::move(m_painted));
            m_painted = nullptr;
        }
    }

private:
    QImage m_pattern;
    std::function<void()> m_painted;
};

void answer(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::map<std::string, std::unique_ptr<PatternWindow>> windows;
    auto notifier = testsupport::readCommands(
        [&](const std::string& line) {
            const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
            if (words.size() == 7 && words[0] == "show") {
                const std::string id = words[1].toStdString();
                auto window = std::make_unique<PatternWindow>(QSize(words[4].toInt(), words[5].toInt()), words[6].toInt());
                window->setGeometry(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt());
                window->whenPainted([id] {
                    QGuiApplication::sync();
                    answer("shown " + id);
                });
                window->show();
                windows[id] = std::move(window);
            } else if (words.size() == 1 && words[0] == "repaint") {
                for (auto& entry : windows)
                    entry.second->repaint();
                QGuiApplication::sync();
                answer("repainted");
            }
        },
        [] { QCoreApplication::quit(); });
    answer("ready");
    return app.exec();
}
