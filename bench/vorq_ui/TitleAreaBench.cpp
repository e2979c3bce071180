// The application settings' key handling, the presence popup and the assistance switch's
// model menu, each beside a baseline doing the same bare work in the same run:
//   vorq_ui_bench --benchmark_filter='Shortcut|WebKey|BareKey|Popup|ModelMenu'
// Goal: each within 2x of its baseline (the key handlers at the warn log level): the
// key handlers of the bare handler, a switch emitting the same signals; the hash lookup
// beside them is the floor of a table with no signal at all.
#include "common/Goldens.h"
#include "vorq_base/Logger.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/title/RobotSwitchWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/BaseWidget.h"

#include <benchmark/benchmark.h>
#include <log4cplus/loglevel.h>

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// The combinations of a mixed typing run: table keys, digits with Ctrl, unhandled keys.
const std::vector<std::pair<int, int>>& combinations()
{
    static const std::vector<std::pair<int, int>> keys = {
        {Qt::Key_Escape, 0},       {Qt::Key_Up, 0},
        {Qt::Key_Down, 0},         {Qt::Key_C, Qt::AltModifier},
        {Qt::Key_R, Qt::ControlModifier}, {Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_A, 0},            {Qt::Key_X, Qt::ControlModifier},
    };
    return keys;
}

void warnLevel()
{
    static QTemporaryDir logs;
    static const bool ready = Logger::initLogger(logs.path().toStdString(), "bench.log", log4cplus::WARN_LOG_LEVEL);
    (void)ready;
}

void BM_HandleShortcutKey(benchmark::State& state)
{
    warnLevel();
    vorq::AppSetting* setting = vorq::AppSetting::instance();
    for (auto _ : state)
        for (const auto& key : combinations())
            benchmark::DoNotOptimize(setting->handleShortcutKey(key.first, key.second));
    state.SetItemsProcessed(state.iterations() * combinations().size());
}
BENCHMARK(BM_HandleShortcutKey);

// Virtual-key codes of the same run (Escape, Up, Down, Alt+C, Ctrl+R, Ctrl+Shift+3, A, Ctrl+X).
void BM_HandleWebKeyEvent(benchmark::State& state)
{
    warnLevel();
    static const std::vector<std::pair<unsigned, unsigned>> native = {
        {27, 0}, {38, 0}, {40, 0}, {0x43, 1}, {0x52, 2}, {0x33, 6}, {0x41, 0}, {0x58, 2}};
    vorq::AppSetting* setting = vorq::AppSetting::instance();
    for (auto _ : state)
        for (const auto& key : native)
            setting->handleWebKeyEvent(key.first, key.second);
    state.SetItemsProcessed(state.iterations() * native.size());
}
BENCHMARK(BM_HandleWebKeyEvent);

// A bare key handler: the shortcut table's switch over the same keys, emitting a plain
// object's signals with nothing connected, as the settings' signals are in this program.
class BareKeys : public QObject
{
    Q_OBJECT
public:
    bool handle(int key, int modifiers)
    {
        switch (key | modifiers) {
        case Qt::Key_Escape:
            emit escape();
            return true;
        case Qt::Key_Up:
            emit previous();
            return true;
        case Qt::Key_Down:
            emit next();
            return true;
        case Qt::AltModifier | Qt::Key_C:
            emit close();
            return true;
        case Qt::ControlModifier | Qt::Key_R:
            emit transfer();
            return true;
        default:
            break;
        }
        if (key >= Qt::Key_1 && key <= Qt::Key_9 && (modifiers & Qt::ControlModifier)) {
            emit place(key - Qt::Key_1);
            return true;
        }
        return false;
    }

signals:
    void escape();
    void previous();
    void next();
    void close();
    void transfer();
    void place(int index);
};

void BM_BareKeyHandler(benchmark::State& state)
{
    BareKeys keys;
    for (auto _ : state)
        for (const auto& key : combinations())
            benchmark::DoNotOptimize(keys.handle(key.first, key.second));
    state.SetItemsProcessed(state.iterations() * combinations().size());
}
BENCHMARK(BM_BareKeyHandler);

void BM_BareHashLookup(benchmark::State& state)
{
    // Twelve entries, as the shortcut table.
    QHash<int, int> table;
    for (int i = 0; i < 12; ++i)
        table.insert(Qt::ControlModifier | (Qt::Key_A + i), i);
    for (const auto& key : combinations())
        table.insert(key.first | key.second, 0);
    for (auto _ : state)
        for (const auto& key : combinations())
            benchmark::DoNotOptimize(table.value(key.first | key.second, -1));
    state.SetItemsProcessed(state.iterations() * combinations().size());
}
BENCHMARK(BM_BareHashLookup);

void loadSkin()
{
    static const bool loaded = [] {
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        return true;
    }();
    (void)loaded;
}

void BM_PresencePopup(benchmark::State& state)
{
    loadSkin();
    for (auto _ : state) {
        vorq::UserStateSwitchWidget popup(true, false, nullptr, true);
        popup.setSizeConstraint(true);
        popup.setItemSize(QSize(290, 28));
        popup.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PresencePopup)->Unit(benchmark::kMillisecond);

// The same rows as plain buttons and labels: six main rows (a button, two labels, a
// button), five reasons (two buttons and a label), under the same style sheet; with
// the argument 1 under the same drop shadow as the popup's.
void BM_BarePopup(benchmark::State& state)
{
    loadSkin();
    for (auto _ : state) {
        QWidget popup(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        if (state.range(0) == 1)
            vorq::BorderUtils::setDefaultShandow(&popup, 40, 10, true);
        auto* layout = new QVBoxLayout(&popup);
        for (int i = 0; i < 11; ++i) {
            auto* row = new QWidget(&popup);
            auto* line = new QHBoxLayout(row);
            line->addWidget(new QPushButton(row));
            line->addWidget(new QLabel(QStringLiteral("state"), row));
            if (i < 6) {
                line->addWidget(new QLabel(QStringLiteral("description"), row));
                line->addStretch();
            }
            line->addWidget(new QPushButton(row));
            row->setFixedSize(290, 28);
            layout->addWidget(row);
        }
        layout->setSizeConstraint(QLayout::SetFixedSize);
        popup.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BarePopup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ModelMenu(benchmark::State& state)
{
    loadSkin();
    for (auto _ : state) {
        std::unique_ptr<vorq::RobotSwitchMenu> menu(vorq::RobotSwitchMenu::modelMenu(0, 5, 0, nullptr));
        menu->layout()->setSizeConstraint(QLayout::SetFixedSize);
        menu->show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ModelMenu)->Unit(benchmark::kMillisecond);

// The model menu's widgets as plain ones under the same drop shadow and style sheet: a
// title and a help label, three rows of an icon button and two labels.
void BM_BareModelMenu(benchmark::State& state)
{
    loadSkin();
    for (auto _ : state) {
        QWidget menu(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        menu.setAttribute(Qt::WA_TranslucentBackground);
        vorq::BorderUtils::setDefaultShandow(&menu, 40, 10, false);
        auto* outer = new QVBoxLayout(&menu);
        auto* contents = new QWidget(&menu);
        outer->addWidget(contents);
        auto* layout = new QVBoxLayout(contents);
        auto* title = new QHBoxLayout;
        title->addWidget(new QLabel(QStringLiteral("Please select the model"), contents));
        title->addWidget(new QLabel(contents));
        title->addStretch();
        layout->addLayout(title);
        for (int i = 0; i < 3; ++i) {
            auto* row = new QWidget(contents);
            auto* lines = new QVBoxLayout(row);
            auto* first = new QHBoxLayout;
            first->addWidget(new QPushButton(row));
            first->addWidget(new QLabel(QStringLiteral("mode"), row));
            first->addStretch();
            lines->addLayout(first);
            lines->addWidget(new QLabel(QStringLiteral("description of the mode"), row));
            row->setFixedSize(290, 60);
            layout->addWidget(row);
        }
        outer->setSizeConstraint(QLayout::SetFixedSize);
        menu.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BareModelMenu)->Unit(benchmark::kMillisecond);

} // namespace

#include "TitleAreaBench.moc"
