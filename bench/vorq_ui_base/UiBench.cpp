/*
 * Times the library's cell painter, left bar widgets and application-wide DPI and skin changes
 * beside bare Qt baselines. Each pair shares a fixture that list(), leftbar() or screen() builds
 * on first use, ahead of the timed loop. The fixtures rely on what main sets up first: the
 * application object, the main queue and the DPI and skin managers. The DPI and skin benchmarks
 * change state that belongs to the whole application, so the order in which benchmarks run
 * matters.
 */
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LeftbarButton.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"
#include "vorq_base/MainQueue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace vorq;

namespace {

const int kCells = 100;
const int kCellHeight = 60;
// With 100 cells, each avatar file is shared by four observers: cells 0, 25, 50 and 75 show
// avatar0.jpg.
const int kAvatarFiles = 25;

// A list of cells as a session list paints them: a head image with an application icon
// and an unread badge per cell, and round avatars from the avatar cache.
struct ListFixture
{
    QTemporaryDir dir;
    QString iconPath;
    QPixmap head;
    QPixmap icon;
    // Held by pointer so that an observer keeps its address while the vector grows; the cache is
    // handed the raw pointers.
    std::vector<std::unique_ptr<AvatarImageObserver>> observers;
    std::vector<QPixmap> rounded; // the avatars as the bare painter gets them
    QImage target{300, kCells * kCellHeight, QImage::Format_ARGB32_Premultiplied};

    ListFixture()
    {
        QImage picture(120, 120, QImage::Format_RGB32);
        picture.fill(QColor(70, 130, 200));
        head = QPixmap::fromImage(picture);
        QImage appIcon(72, 28, QImage::Format_ARGB32);
        appIcon.fill(QColor(250, 140, 20));
        iconPath = dir.filePath("app.png");
        appIcon.save(iconPath);
        // The baseline gets the icon already at its drawn size of 36 x 14, while the library's
        // painter is given the path of the 72 x 28 file.
        icon = QPixmap::fromImage(appIcon.scaled(36, 14));
        for (int i = 0; i < kAvatarFiles; ++i)
            picture.save(dir.filePath(QString("avatar%1.jpg").arg(i)));
        auto cache = AvatarImageCache::shareCache();
        for (int i = 0; i < kCells; ++i) {
            auto observer = std::make_unique<AvatarImageObserver>();
            observer->setParam("customer", dir.filePath(QString("avatar%1.jpg").arg(i % kAvatarFiles)), false, false,
                               40, 40);
            // The callback does nothing, because the wait below polls the cache instead.
            observer->callback = [](const QString&) {};
            // This first request is made for its effect on the cache; the pixmap it returns is
            // dropped.
            cache->roundPixmap(observer.get());
            observers.push_back(std::move(observer));
        }
        // Every file read and in memory before the clock runs.
        testsupport::pumpUntil([&] {
            // An avatar counts as loaded once the middle pixel of its 40 x 40 image has the colour
            // the files were filled with. The && stops asking the cache after the first one that
            // is not ready, and the next round starts again from the front.
            bool all = true;
            for (auto& observer : observers)
                all = all && cache->roundPixmap(observer.get()).toImage().pixelColor(20, 20) == QColor(70, 130, 200);
            return all;
        });
        // Copies kept here spare the bare painter the cache lookup that the library's side pays
        // for in each cell.
        for (auto& observer : observers)
            rounded.push_back(cache->roundPixmap(observer.get()));
    }
};

// Made on first use and released by main while the application object lives: widgets
// and pixmaps must not outlive it.
std::unique_ptr<ListFixture> g_list;

// The reference holds until main resets g_list. Benchmarks call this before their loop, so that
// writing and loading the files is not timed.
ListFixture& list()
{
    if (!g_list)
        g_list = std::make_unique<ListFixture>();
    return *g_list;
}

void BM_ListCells_CustomPainter(benchmark::State& state)
{
    ListFixture& f = list();
    auto cache = AvatarImageCache::shareCache();
    for (auto _ : state) {
        QPainter painter(&f.target);
        for (int i = 0; i < kCells; ++i) {
            // The rectangles below are the same for each cell and count from the cell's own
            // corner; the baseline adds the row's top by hand to reach the same places.
            CustomPainter cell(&painter, QRect(0, i * kCellHeight, 300, kCellHeight));
            QRect headRect(8, 10, 40, 40);
            cell.drawHeadImage(headRect, f.head, f.iconPath);
            QRect avatarRect(60, 10, 40, 40);
            cell.drawPixmap(avatarRect, cache->roundPixmap(f.observers[i].get()));
            // Counts spread over 1 to 130 to cover the badge widths: cell 0 gives 1, cell 2 gives
            // 15, cell 15 gives 106, and cell 19 wraps round to 4.
            cell.drawUnreadCount(QRect(0, 0, 292, kCellHeight), 8, 16, i * 7 % 130 + 1);
        }
        painter.end();
        benchmark::DoNotOptimize(f.target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_ListCells_BareQPainter(benchmark::State& state)
{
    ListFixture& f = list();
    // Colour and font are made once outside the loop, so the baseline measures little besides
    // drawing.
    const QColor red("#FA4350");
    QFont font(UiUtils::getDefaultFontName());
    font.setPixelSize(10);
    font.setWeight(75);
    for (auto _ : state) {
        QPainter painter(&f.target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        for (int i = 0; i < kCells; ++i) {
            const int top = i * kCellHeight;
            painter.drawPixmap(QRect(8, top + 10, 40, 40), f.head);
            painter.drawPixmap(QRect(10, top + 36, 36, 14), f.icon);
            painter.drawPixmap(QRect(60, top + 10, 40, 40), f.rounded[i]);
            const int count = i * 7 % 130 + 1;
            // The badge grows to the left from a fixed right edge at 292: a count of 8 is 16 wide
            // and starts at 276, 15 starts at 272, and 106 starts at 267 and reads "99+".
            const int width = count < 10 ? 16 : count < 100 ? 20 : 25;
            const QRect badge(292 - width, top + 8, width, 16);
            painter.setPen(red);
            painter.setBrush(red);
            painter.drawRoundedRect(badge, 8, 8);
            painter.setPen(Qt::white);
            painter.drawText(badge, Qt::AlignCenter, count >= 100 ? QStringLiteral("99+") : QString::number(count));
        }
        painter.end();
        benchmark::DoNotOptimize(f.target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

// The left bar of a crowded workbench: 50 buttons with icons, half with a count badge and
// half with a red dot, and 50 alert dots on other controls.
const int kLeftbarButtons = 50;
const int kButtonSide = 60;
const int kIconSide = 24;
const int kDotSide = 8;
const char* const kIcon = ":/svg/dialog/mascot.svg";
const char* const kDot = ":/svg/base/red_dot.svg";

// A new pixmap has undefined content, hence the transparent fill before drawing. The SVG is parsed
// anew at each call, so the fixture renders each picture once and keeps the result.
QPixmap renderSvg(const char* path, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(QString::fromLatin1(path)).render(&painter, QRectF(0, 0, side, side));
    return pixmap;
}

// The same spread of 1 to 130 as in the list cells, shared by the widgets and their baseline so
// that both show equal numbers.
int badgeCount(int i)
{
    return i * 7 % 130 + 1;
}

// Buttons fill the upper half of a 600 x 600 window, ten to a row, and the alert dots repeat that
// grid in the lower half. Button 23 sits at (180, 120) and its dot at (180, 420). The window owns
// the widgets as their parent; the vectors only point to them.
struct LeftbarFixture
{
    QWidget window;
    std::vector<LeftbarButton*> buttons;
    std::vector<InfoAlertDot*> dots;
    QPixmap icon = renderSvg(kIcon, kIconSide);
    QPixmap dot = renderSvg(kDot, kDotSide);
    // As large as the window, for the baseline.
    QImage target{10 * kButtonSide, 10 * kButtonSide, QImage::Format_ARGB32_Premultiplied};

    LeftbarFixture()
    {
        for (int i = 0; i < kLeftbarButtons; ++i) {
            auto* button = new LeftbarButton(&window);
            button->setGeometry((i % 10) * kButtonSide, (i / 10) * kButtonSide, kButtonSide, kButtonSide);
            button->setItemID(QString("item%1").arg(i));
            button->setImageWidth(kIconSide);
            button->setNormalImage(kIcon);
            // Even buttons get style 1 and odd ones style 2; the baseline matches this with a
            // number on even and a dot on odd positions.
            button->setUnreadStyle(i % 2 ? 2 : 1);
            button->setUnreadCount(badgeCount(i));
            buttons.push_back(button);
            auto* alert = new InfoAlertDot(&window);
            alert->setGeometry((i % 10) * kButtonSide, 5 * kButtonSide + (i / 10) * kButtonSide, kDotSide, kDotSide);
            dots.push_back(alert);
        }
        // Members are initialised before the constructor body runs, so target already has its size
        // here.
        window.resize(target.size());
        window.show();
        QApplication::processEvents();
    }
};

std::unique_ptr<LeftbarFixture> g_leftbar;

LeftbarFixture& leftbar()
{
    if (!g_leftbar)
        g_leftbar = std::make_unique<LeftbarFixture>();
    return *g_leftbar;
}

// The whole bar repainted as on screen, through the window's backing store.
void BM_Leftbar_Widgets(benchmark::State& state)
{
    LeftbarFixture& f = leftbar();
    // repaint() paints before it returns; update() would only queue the work and leave it outside
    // the measured time.
    for (auto _ : state)
        f.window.repaint();
    // 50 buttons and 50 dots make 100 items per iteration, the same figure as in the baseline.
    state.SetItemsProcessed(state.iterations() * 2 * kLeftbarButtons);
}

// The same pictures drawn by a bare painter: the icons, the badges and the dots.
void BM_Leftbar_BareQPainter(benchmark::State& state)
{
    LeftbarFixture& f = leftbar();
    const QColor red("#FA4350");
    QFont font(UiUtils::getDefaultFontName());
    font.setPixelSize(10);
    font.setWeight(75);
    for (auto _ : state) {
        // Cleared each time, since the antialiased edges would otherwise build up over the
        // previous drawing.
        f.target.fill(Qt::transparent);
        QPainter painter(&f.target);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        for (int i = 0; i < kLeftbarButtons; ++i) {
            const int x = (i % 10) * kButtonSide;
            const int y = (i / 10) * kButtonSide;
            // A 24 wide icon in a 60 wide button starts at (60 - 24) / 2 = 18. The red dot then
            // lands at 18 + 24 - 8 - 1 = 33 from the button's left edge.
            const int iconX = x + (kButtonSide - kIconSide) / 2;
            painter.drawPixmap(QRect(iconX, y + (kButtonSide - kIconSide) / 2, kIconSide, kIconSide), f.icon);
            if (i % 2) {
                painter.drawPixmap(QRect(iconX + kIconSide - kDotSide - 1, y + 2, kDotSide, kDotSide), f.dot);
            } else {
                const int count = badgeCount(i);
                // Both width and margin depend on the digits. Button 0 with count 1 has its badge
                // at (39, 7) within the button, button 2 with 15 at (38, 2), and button 16 with
                // 113 at (32, 2), showing "99+".
                const int width = count < 10 ? 14 : count < 100 ? 20 : 26;
                const int margin = count < 10 ? 7 : 2;
                const QRect badge(x + kButtonSide - margin - width, y + margin, width, 14);
                painter.setPen(red);
                painter.setBrush(red);
                painter.drawRoundedRect(badge, 7, 7);
                painter.setPen(Qt::white);
                painter.drawText(badge, Qt::AlignCenter, count >= 100 ? QStringLiteral("99+") : QString::number(count));
            }
            painter.drawPixmap(QRect(x, 5 * kButtonSide + y, kDotSide, kDotSide), f.dot);
        }
        painter.end();
        benchmark::DoNotOptimize(f.target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLeftbarButtons);
}

// 500 live widgets of the library, 200 of them density adapters.
struct ScreenFixture
{
    QWidget window;
    QString dpiSheets[2];
    QString skinSheets[2];

    ScreenFixture()
    {
        auto* grid = new QGridLayout(&window);
        for (int i = 0; i < 500; ++i) {
            QWidget* widget = nullptr;
            switch (i % 5) {
            case 0:
                widget = new PushButton(QString("button %1").arg(i));
                break;
            case 1:
                widget = new LineEdit;
                break;
            case 2:
                widget = new Label;
                break;
            // Remainders 3 and 4 both land here, which makes 200 of the 500 widgets
            // ListComboItems.
            default:
                auto* item = new ListComboItem;
                item->setText(QString("row %1").arg(i));
                widget = item;
            }
            grid->addWidget(widget, i / 10, i % 10);
        }
        window.show();
        QApplication::processEvents();
        // The style sheets the changes below install, for the baselines.
        DpiAdapterManager* dpi = DpiAdapterManager::Instance();
        // Each sheet is recorded by making the change through the manager and reading back what
        // the application then carries, so a baseline can install the same text with setStyleSheet
        // alone.
        dpi->setDpiType(Dpi100);
        dpiSheets[0] = qApp->styleSheet();
        dpi->setDpiType(Dpi200);
        dpiSheets[1] = qApp->styleSheet();
        // Back to Dpi100 first, so that both skin sheets are recorded at the same density.
        dpi->setDpiType(Dpi100);
        GlobalSkinManager::Instance()->changeSkin("blue");
        skinSheets[0] = qApp->styleSheet();
        GlobalSkinManager::Instance()->changeSkin("red");
        skinSheets[1] = qApp->styleSheet();
    }
};

std::unique_ptr<ScreenFixture> g_screen;

ScreenFixture& screen()
{
    if (!g_screen)
        g_screen = std::make_unique<ScreenFixture>();
    return *g_screen;
}

void BM_DpiChange_500Widgets(benchmark::State& state)
{
    screen();
    bool high = false;
    for (auto _ : state) {
        // The flag flips before use, so the first iteration goes from Dpi100 to Dpi200 and each
        // later one is a change too.
        high = !high;
        DpiAdapterManager::Instance()->setDpiType(high ? Dpi200 : Dpi100);
    }
    // After an odd number of iterations the density would stay at Dpi200. Going back gives the
    // skin benchmarks, and another run of this one, the starting point they expect.
    DpiAdapterManager::Instance()->setDpiType(Dpi100);
}

void BM_DpiChange_SetStyleSheetBaseline(benchmark::State& state)
{
    ScreenFixture& f = screen();
    int i = 0;
    // The index is raised before use, so the sheets alternate 1, 0, 1, beginning with the one for
    // Dpi200.
    for (auto _ : state)
        qApp->setStyleSheet(f.dpiSheets[++i % 2]);
}

void BM_SkinChange_500Widgets(benchmark::State& state)
{
    screen();
    bool red = false;
    for (auto _ : state) {
        red = !red;
        GlobalSkinManager::Instance()->changeSkin(red ? "red" : "blue");
    }
}

// Swaps the two recorded skin sheets directly, which leaves out the work the skin manager does
// around the style sheet.
void BM_SkinChange_SetStyleSheetBaseline(benchmark::State& state)
{
    ScreenFixture& f = screen();
    int i = 0;
    for (auto _ : state)
        qApp->setStyleSheet(f.skinSheets[++i % 2]);
}

// Benchmarks run in the order of registration by default. The painting ones come first, before the
// screen fixture adds its 500 widgets and starts switching the application's style sheet.
BENCHMARK(BM_ListCells_BareQPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Leftbar_BareQPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Leftbar_Widgets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListCells_CustomPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DpiChange_SetStyleSheetBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DpiChange_500Widgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinChange_SetStyleSheetBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinChange_500Widgets)->Unit(benchmark::kMillisecond);

} // namespace

// Widgets need the application object; the avatar cache answers through the main queue.
int main(int argc, char** argv)
{
    // Read when the application object is constructed, so it has to be set before that. The
    // offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MainQueue::startQueue();
    // Scaling on at 96 DPI on a wide screen, so that the changes are not capped.
    DpiAdapterManager::Instance()->setScreenProbe({[] { return QList<int>{3840}; }, [](QWidget*) { return 96; }});
    // Both managers are initialised before a benchmark can run, because the screen fixture
    // switches density and skin while it is being built.
    DpiAdapterManager::Instance()->init(true, Dpi100, 1275);
    GlobalSkinManager::Instance()->init(QString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The globals would otherwise be destroyed after main, later than the local application
    // object. A fixture that was not made, for example because a filter left its benchmarks out,
    // is null and the reset does nothing.
    g_list.reset();
    g_leftbar.reset();
    g_screen.reset();
    return 0;
}
