// The input box over 20,000 phrases in the core's store: one keystroke after "/" until the
// quick-reply popup shows its rows, beside a bare QTextEdit whose textChanged filters the
// same phrases into a QListView (goal: within 2x). The box searches 50 ms after the first
// change of a run of keys (its timer is not restarted), so the bare edit waits the same
// delay on the same kind of timer before it filters, and its turn ends once the list
// painted the new rows on screen. The key goes from eleven matching phrases to one; and
// one keystroke without a trigger, beside a bare QTextEdit (goal: within 1.5x). And a key
// into the quick-reply panel's search over the same store (goal: within 2x).
// Run: build/bin/vorq_ui_bench --benchmark_filter='EditBox|BareEdit|QuickReplyPanelSearch|BareLineEditProxy'
#include "agent/AgentChat.h"
#include "common/UiWorkbench.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringListModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// A group holds at most 100 phrases and the agent at most 100 personal groups: the
// personal and the team replies hold half each.
const int kGroups = 200;
const int kPerGroup = 100;
// The input box's delay from a change to its search.
const int kSearchDelayMs = 50;

QString phraseText(int group, int row)
{
    return QStringLiteral("Answer %1-%2 about parcel number %3").arg(group).arg(row).arg(group * kPerGroup + row);
}

// One key as the keyboard gives it: press and release.
void press(QWidget* widget, int key, const QString& text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown, QString(c));
}

void pumpUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The phrases stored once per process, through the import the panel uses.
bool storePhrases()
{
    static bool stored = false;
    if (stored)
        return true;
    auto waiter = VORQCore::shareInstance()->waiterService();
    auto done = std::make_shared<int>(0);
    waiter->imoprtPreprocess(1, true, [done](int) { ++*done; });
    waiter->imoprtPreprocess(2, true, [done](int) { ++*done; });
    pumpUntil([done] { return *done == 2; }, 10000);
    auto refused = std::make_shared<int>(0);
    for (int g = 0; g < kGroups; ++g) {
        const int type = g < kGroups / 2 ? 1 : 2;
        QTeamInfo group;
        group.teamType = type;
        group.teamName = QStringLiteral("Bench group %1").arg(g);
        QVector<QQuickReplyPhrase> phrases;
        for (int r = 0; r < kPerGroup; ++r) {
            QQuickReplyPhrase phrase;
            phrase.qrType = type;
            phrase.content = phraseText(g, r);
            phrases.append(phrase);
        }
        auto imported = std::make_shared<bool>(false);
        waiter->importQuickReply(type, group, phrases, [imported, refused](int code, const std::string&) {
            *refused += code == 1 ? 0 : 1;
            *imported = true;
        });
        pumpUntil([imported] { return *imported; }, 60000);
    }
    auto refreshed = std::make_shared<int>(0);
    for (int type : {1, 2})
        waiter->refreshQR(type, [refreshed](int) { ++*refreshed; });
    pumpUntil([refreshed] { return *refreshed == 2; }, 60000);
    stored = *refused == 0;
    return stored;
}

struct Box
{
    std::unique_ptr<agent::ChatPage> page;
    std::string chatId;
    std::unique_ptr<vorq::ReceptionEditBoxWidget> box;
};

std::unique_ptr<Box> openBox(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return nullptr;
    }
    if (!storePhrases()) {
        state.SkipWithError("the phrases were not all imported");
        return nullptr;
    }
    auto made = std::make_unique<Box>();
    made->page = std::make_unique<agent::ChatPage>();
    const QSessionInfo info = agent::consultationInfo("bench-edit");
    made->chatId = VORQCore::shareInstance()->chatService()->switchSession(std::string(), info, false,
                                                                          made->page.get(), nullptr);
    made->box = std::make_unique<vorq::ReceptionEditBoxWidget>();
    made->box->resize(640, 220);
    made->box->show();
    made->box->switchSession(made->chatId, info);
    pumpUntil([] { return false; }, 200);
    return made;
}

void BM_EditBoxQuickReplyKeystroke(benchmark::State& state)
{
    std::unique_ptr<Box> box = openBox(state);
    if (!box)
        return;
    vorq::TextEdit* edit = box->box->textEdit();
    int shown = 0;
    for (auto _ : state) {
        box->box->slotCloseQRPopup();
        edit->clearText();
        typeText(edit, QStringLiteral("/parcel number 1234"));
        pumpUntil([&] { return box->box->quickReplyPopup() && box->box->quickReplyPopup()->isVisible(); }, 5000);
        QElapsedTimer timer;
        timer.start();
        press(edit, Qt::Key_5, QStringLiteral("5"));
        pumpUntil(
            [&] {
                vorq::QuickReplyPopup* popup = box->box->quickReplyPopup();
                // "12345" is one phrase, "1234" eleven.
                return popup && popup->isVisible() && popup->tree()->nodeCount() == 1;
            },
            5000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (box->box->quickReplyPopup())
            shown = box->box->quickReplyPopup()->tree()->nodeCount();
    }
    state.counters["rows"] = shown;
    box->box->slotCloseQRPopup();
    VORQCore::shareInstance()->chatService()->removeChatListener(box->chatId);
}
BENCHMARK(BM_EditBoxQuickReplyKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareEditFilterKeystroke(benchmark::State& state)
{
    QStringList phrases;
    for (int g = 0; g < kGroups; ++g)
        for (int r = 0; r < kPerGroup; ++r)
            phrases << phraseText(g, r);
    // The input box's search delay: started by the first change, not restarted. Made before
    // the window, so that it outlives the edit whose changes start it.
    QTimer search;
    search.setSingleShot(true);
    search.setInterval(kSearchDelayMs);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QTextEdit(&window);
    auto* list = new QListView(&window);
    auto* model = new QStringListModel(&window);
    list->setModel(model);
    layout->addWidget(edit);
    layout->addWidget(list);
    window.resize(640, 400);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the bare edit was not shown");
        return;
    }
    QObject::connect(edit, &QTextEdit::textChanged, [&search] {
        if (!search.isActive())
            search.start();
    });
    // The list's rows painted after the last filter.
    auto paintedRows = std::make_shared<int>(-1);
    auto filtered = std::make_shared<bool>(false);
    QObject::connect(&search, &QTimer::timeout, [&, filtered] {
        const QString text = edit->toPlainText();
        const int slash = text.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        const QString key = text.mid(slash + 1);
        QStringList found;
        for (const QString& phrase : phrases)
            if (phrase.contains(key, Qt::CaseInsensitive) && found.size() < 100)
                found << phrase;
        model->setStringList(found);
        *filtered = true;
    });
    struct RowsPainted : QObject
    {
        std::shared_ptr<int> rows;
        std::shared_ptr<bool> filtered;
        QStringListModel* model;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && *filtered)
                *rows = model->rowCount();
            return false;
        }
    } painted;
    painted.rows = paintedRows;
    painted.filtered = filtered;
    painted.model = model;
    list->viewport()->installEventFilter(&painted);
    for (auto _ : state) {
        edit->clear();
        typeText(edit, QStringLiteral("/parcel number 1234"));
        pumpUntil([&] { return !search.isActive() && model->rowCount() == 11; }, 5000);
        *filtered = false;
        *paintedRows = -1;
        QElapsedTimer timer;
        timer.start();
        press(edit, Qt::Key_5, QStringLiteral("5"));
        pumpUntil([&] { return *paintedRows == 1; }, 5000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_BareEditFilterKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditBoxPlainKeystroke(benchmark::State& state)
{
    std::unique_ptr<Box> box = openBox(state);
    if (!box)
        return;
    vorq::TextEdit* edit = box->box->textEdit();
    edit->clearText();
    typeText(edit, QStringLiteral("hello there, your parcel"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        press(edit, Qt::Key_A, QStringLiteral("a"));
        edit->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // The search the keystroke started runs outside the measured time.
        pumpUntil([] { return false; }, 60);
    }
    VORQCore::shareInstance()->chatService()->removeChatListener(box->chatId);
}
BENCHMARK(BM_EditBoxPlainKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_BareEditPlainKeystroke(benchmark::State& state)
{
    QTextEdit edit;
    edit.resize(640, 160);
    edit.show();
    typeText(&edit, QStringLiteral("hello there, your parcel"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        press(&edit, Qt::Key_A, QStringLiteral("a"));
        edit.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        pumpUntil([] { return false; }, 60);
    }
}
BENCHMARK(BM_BareEditPlainKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// The quick-reply panel's search box over the same store: one key until the tree shows and
// painted its one match, beside a bare QLineEdit filtering the same phrases of the tab
// (100 groups of 100) through a QSortFilterProxyModel into an open QTreeView. Both search
// at once after a change (the box's delay set to nothing), so what is measured is the work.
void BM_QuickReplyPanelSearchKeystroke(benchmark::State& state)
{
    std::unique_ptr<Box> box = openBox(state);
    if (!box)
        return;
    const vorq::UiTimings kept = vorq::UiTimings::current();
    vorq::UiTimings timings = kept;
    timings.searchDelay = 0;
    vorq::UiTimings::set(timings);
    vorq::QuickReplyPanel panel;
    panel.resize(320, 700);
    panel.show();
    vorq::TreeWidget* tree = panel.tree();
    pumpUntil([&] { return tree->nodeCount() == kGroups / 2; }, 30000);
    auto* field = panel.findChild<vorq::SearchFrame*>("quickSearch")->findChild<QLineEdit*>();
    // Painted while the tree holds one group with one phrase.
    struct OneMatchPainted : QObject
    {
        vorq::TreeWidget* tree = nullptr;
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && tree->nodeCount() == 1 && tree->node(0)->childCount() == 1)
                painted = true;
            return false;
        }
    } watch;
    watch.tree = tree;
    tree->viewport()->installEventFilter(&watch);
    for (auto _ : state) {
        field->clear();
        typeText(field, QStringLiteral("number 123"));
        // "123" and "1230" to "1239".
        pumpUntil([&] { return tree->nodeCount() == 2; }, 10000);
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        press(field, Qt::Key_4, QStringLiteral("4"));
        pumpUntil([&] { return watch.painted; }, 10000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["groups"] = tree->nodeCount();
    tree->viewport()->removeEventFilter(&watch);
    vorq::UiTimings::set(kept);
    VORQCore::shareInstance()->chatService()->removeChatListener(box->chatId);
}
BENCHMARK(BM_QuickReplyPanelSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareLineEditProxySearchKeystroke(benchmark::State& state)
{
    QStandardItemModel source;
    for (int g = 0; g < kGroups / 2; ++g) {
        auto* group = new QStandardItem(QStringLiteral("Bench group %1").arg(g));
        for (int r = 0; r < kPerGroup; ++r)
            group->appendRow(new QStandardItem(phraseText(g, r)));
        source.appendRow(group);
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Searches once the events of the key are done, as the box does with no delay.
    QTimer search;
    search.setSingleShot(true);
    search.setInterval(0);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* view = new QTreeView(&window);
    view->setHeaderHidden(true);
    view->setModel(&proxy);
    layout->addWidget(field);
    layout->addWidget(view);
    window.resize(320, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the bare search was not shown");
        return;
    }
    QObject::connect(field, &QLineEdit::textChanged, [&search] {
        if (!search.isActive())
            search.start();
    });
    QObject::connect(&search, &QTimer::timeout, [&] {
        proxy.setFilterFixedString(field->text().trimmed());
        view->expandAll();
    });
    struct OneMatchPainted : QObject
    {
        QSortFilterProxyModel* proxy = nullptr;
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && proxy->rowCount() == 1 && proxy->rowCount(proxy->index(0, 0)) == 1)
                painted = true;
            return false;
        }
    } watch;
    watch.proxy = &proxy;
    view->viewport()->installEventFilter(&watch);
    for (auto _ : state) {
        field->clear();
        typeText(field, QStringLiteral("number 123"));
        pumpUntil([&] { return !search.isActive() && proxy.rowCount() == 2; }, 10000);
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        press(field, Qt::Key_4, QStringLiteral("4"));
        pumpUntil([&] { return watch.painted; }, 10000);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["groups"] = proxy.rowCount();
    view->viewport()->removeEventFilter(&watch);
}
BENCHMARK(BM_BareLineEditProxySearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
