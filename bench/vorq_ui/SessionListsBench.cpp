// The current-session page's online tree over 100, 500 and 2,000 consultations, each
// beside a bare QListView over a QStandardItemModel of the same rows whose
// QStyledItemDelegate draws an avatar, two texts and a waiting pill (the baseline):
// - delivery: the list handed to the page's online tree as its refresh hands it (every
//   row a new node), until the visible rows are painted;
// - scroll: the view moved to the middle of the list and painted;
// - repaint: one repaint of the viewport, as the one-second redraw of the waiting times;
// - pill tick: the one-second redraw of the waiting times over rows all waiting under a
//   minute (every shown pill's text moves on), the program's clock set a second on, until
//   painted, beside the bare list's update of its shown rows' pills. Goal: within 2x.
// - one message: a new message to one shown session of 10,000, the page's list brought to
//   the delivered list in place until the row is painted, beside the bare model's setData
//   of that row. Goal: within 2x, and only that row painted (rows_painted_per_delivery 1).
// Goal: delivery within 3x of its baseline at 2,000 sessions, a repaint within 2x.
// Counters: rows_painted_per_delivery (rows the paints covered), summaries_per_delivery
// (last messages read for their summaries), cells_bound_per_delivery (rows whose cell registered its observers anew),
// observers_per_delivery (the user and customer observers those registered) and
// requests_per_delivery (packets the stand-in received per delivery, once the customers
// were asked for).
// Run under a window system (offscreen windows are never exposed, so nothing is painted):
// xvfb-run -a env QT_QPA_PLATFORM=xcb build/bin/vorq_ui_bench --benchmark_filter=^BM_SessionList
#include "../common/BareSessionRow.h"
#include "../common/EventWait.h"
#include "common/UiWorkbench.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void pumpEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::vector<QSessionInfo> consultations(int count)
{
    std::vector<QSessionInfo> list;
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < count; ++i) {
        QSessionInfo session;
        session.sessionType = QSessionInfo::TypeConsultation;
        session.venderID = QStringLiteral("v1");
        session.appID = QStringLiteral("im.customer");
        session.pin = QStringLiteral("bench%1").arg(i, 5, 10, QLatin1Char('0'));
        session.sessionID = session.pin + QStringLiteral(":im.customer:v1");
        session.sid = QStringLiteral("sid-") + session.pin;
        session.unreadCount = i % 3;
        session.lastMsg = QStringLiteral(R"({"type":1,"texts":[{"type":1,"content":"Where is my parcel %1?"}]})").arg(i);
        session.lastTimestamp = now - 60000;
        session.noReplyTime = i % 2 ? now - u64(i % 700) * 1000 : 0;
        list.push_back(session);
    }
    return list;
}

void deliver(vorq::TreeWidget* tree, const std::vector<QSessionInfo>& list)
{
    QVector<vorq::TreeNode*> nodes;
    nodes.reserve(int(list.size()));
    for (const QSessionInfo& session : list)
        nodes.append(new vorq::TreeNode(vorq::SessionBaseCell::kRowNode, session.sessionID,
                                        new QSessionInfo(session), nullptr));
    tree->replaceNodes(nodes, false);
}

// The session rows as the page hands a delivery to its tree.
void showSessions(vorq::TreeWidget* tree, const std::vector<QSessionInfo>& list)
{
    QVector<const QSessionInfo*> sessions;
    sessions.reserve(int(list.size()));
    for (const QSessionInfo& session : list)
        sessions.append(&session);
    vorq::SessionBaseDelegate::showSessions(tree, sessions);
}

// A new message to the session in this row.
void newMessage(QSessionInfo& session, int turn)
{
    session.lastMsg = QStringLiteral(R"({"type":1,"texts":[{"type":1,"content":"New message %1"}]})").arg(turn);
    session.lastTimestamp += 1000;
    session.unreadCount += 1;
}

// Counts the rows the paints of a viewport cover.
class PaintedRows : public QObject
{
public:
    PaintedRows(QWidget* viewport, int rowHeight)
        : m_rowHeight(std::max(1, rowHeight))
    {
        viewport->installEventFilter(this);
    }
    int rows = 0;
    int paints = 0;

    // Runs the events until the next paint (a second at most).
    void wait()
    {
        const int before = paints;
        QElapsedTimer timer;
        timer.start();
        while (paints == before && timer.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                rows += (rect.height() + m_rowHeight - 1) / m_rowHeight;
        }
        return false;
    }

private:
    int m_rowHeight;
};

// The baseline's painter: an avatar, the name, the summary and a pill.
class BareDelegate : public QStyledItemDelegate
{
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), vorq::DpiTool::scaleDefault(60));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        paintBareSessionRow(painter, option.rect, QColor("#FDFDFD"), index.data(Qt::DisplayRole).toString(),
                            index.data(Qt::UserRole).toString(), QStringLiteral("3分钟"));
    }
};

struct Bench
{
    std::unique_ptr<vorq::ConsultingWidget> page;
    testsupport::UiWorkbench* workbench = nullptr;
};

// The page, shown at the size of the reception column; null without a workbench.
bool makePage(benchmark::State& state, Bench& bench)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return false;
    }
    bench.workbench = &workbench;
    bench.page = std::make_unique<vorq::ConsultingWidget>();
    bench.page->init();
    bench.page->resize(vorq::DpiTool::scaleDefault(QSize(300, 800)));
    bench.page->show();
    // The online group open, as the page opens it at its first rows.
    bench.page->onlineTitle()->click();
    pumpEvents(100);
    return true;
}

void BM_SessionListDelivery(benchmark::State& state)
{
    Bench bench;
    if (!makePage(state, bench))
        return;
    vorq::TreeWidget* tree = bench.page->onlineTree();
    const std::vector<QSessionInfo> list = consultations(int(state.range(0)));
    deliver(tree, list);
    tree->viewport()->repaint();
    state.counters["visible_rows"] = tree->viewport()->height() / std::max(1, tree->sizeHintForRow(0));
    // The first customers' answers arrive; from then on a delivery asks for nothing.
    pumpEvents(1500);
    const int boundBefore = vorq::SessionBaseCell::bindingsMade();
    const std::size_t requestsBefore = bench.workbench->server.receivedCount();
    int deliveries = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        deliver(tree, list);
        tree->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++deliveries;
    }
    pumpEvents(300);
    const int bound = vorq::SessionBaseCell::bindingsMade() - boundBefore;
    state.counters["cells_bound_per_delivery"] = double(bound) / std::max(1, deliveries);
    state.counters["observers_per_delivery"] = 2.0 * bound / std::max(1, deliveries);
    state.counters["requests_per_delivery"] =
        double(bench.workbench->server.receivedCount() - requestsBefore) / std::max(1, deliveries);
}
BENCHMARK(BM_SessionListDelivery)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SessionListScroll(benchmark::State& state)
{
    Bench bench;
    if (!makePage(state, bench))
        return;
    vorq::TreeWidget* tree = bench.page->onlineTree();
    deliver(tree, consultations(int(state.range(0))));
    tree->viewport()->repaint();
    pumpEvents(300);
    QScrollBar* bar = tree->verticalScrollBar();
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(turn++ % 2 ? 0 : bar->maximum() / 2);
        tree->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListScroll)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SessionListRepaint(benchmark::State& state)
{
    Bench bench;
    if (!makePage(state, bench))
        return;
    vorq::TreeWidget* tree = bench.page->onlineTree();
    deliver(tree, consultations(int(state.range(0))));
    tree->viewport()->repaint();
    pumpEvents(300);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        tree->refreshData();
        tree->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListRepaint)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SessionListOneMessage(benchmark::State& state)
{
    Bench bench;
    if (!makePage(state, bench))
        return;
    vorq::TreeWidget* tree = bench.page->onlineTree();
    std::vector<QSessionInfo> list = consultations(int(state.range(0)));
    showSessions(tree, list);
    tree->viewport()->repaint();
    pumpEvents(1500);
    const int rowHeight = tree->sizeHintForRow(0);
    const int shown = std::max(1, tree->viewport()->height() / std::max(1, rowHeight));
    PaintedRows painted(tree->viewport(), rowHeight);
    const int summariesBefore = vorq::SessionBaseCell::summariesMade();
    int turn = 0;
    for (auto _ : state) {
        newMessage(list[std::size_t(turn % shown)], turn);
        ++turn;
        QElapsedTimer timer;
        timer.start();
        showSessions(tree, list);
        painted.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["rows_painted_per_delivery"] = double(painted.rows) / std::max(1, turn);
    state.counters["paints_per_delivery"] = double(painted.paints) / std::max(1, turn);
    state.counters["summaries_per_delivery"] =
        double(vorq::SessionBaseCell::summariesMade() - summariesBefore) / std::max(1, turn);
}
BENCHMARK(BM_SessionListOneMessage)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// Every session waiting under a minute, so each second changes every pill's text.
std::vector<QSessionInfo> waitingUnderAMinute(int count, u64 now)
{
    std::vector<QSessionInfo> list = consultations(count);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].noReplyTime = now - u64(i % 30) * 1000;
    return list;
}

// Sets the program's clock a second on per turn and sends the updates that asks for.
struct TickClock
{
    u64 start = TimeCorrector::currentTimestamp();
    int turn = 0;
    ~TickClock() { TimeCorrector::setSystemTime(0); }
    void next() { TimeCorrector::setSystemTime(start + u64(++turn) * 1000); }
};

void BM_SessionListPillTick(benchmark::State& state)
{
    Bench bench;
    if (!makePage(state, bench))
        return;
    vorq::TreeWidget* tree = bench.page->onlineTree();
    showSessions(tree, waitingUnderAMinute(int(state.range(0)), TimeCorrector::currentTimestamp()));
    tree->viewport()->repaint();
    pumpEvents(1500);
    // From the clock the pills were last drawn at, by the page's own redraw.
    TickClock clock;
    const int rowHeight = tree->sizeHintForRow(0);
    PaintedRows painted(tree->viewport(), rowHeight);
    for (auto _ : state) {
        clock.next();
        QElapsedTimer timer;
        timer.start();
        tree->refreshStaleAreas();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["visible_rows"] = tree->viewport()->height() / std::max(1, rowHeight);
    state.counters["paints_per_tick"] = double(painted.paints) / std::max(1, clock.turn);
}
BENCHMARK(BM_SessionListPillTick)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

// The baseline: a bare list of the same rows.
struct BareList
{
    QStandardItemModel model;
    QListView view;
    BareDelegate delegate;

    BareList()
    {
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        view.resize(vorq::DpiTool::scaleDefault(QSize(300, 760)));
        view.show();
    }
    void fill(const std::vector<QSessionInfo>& list)
    {
        model.clear();
        for (const QSessionInfo& session : list) {
            auto* item = new QStandardItem(session.pin);
            item->setData(session.lastMsg, Qt::UserRole);
            model.appendRow(item);
        }
        if (!view.model())
            view.setModel(&model);
    }
};

void BM_SessionListBaselineDelivery(benchmark::State& state)
{
    BareList bare;
    const std::vector<QSessionInfo> list = consultations(int(state.range(0)));
    bare.fill(list);
    pumpEvents(300);
    bare.view.viewport()->repaint();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bare.fill(list);
        bare.view.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListBaselineDelivery)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SessionListBaselineScroll(benchmark::State& state)
{
    BareList bare;
    bare.fill(consultations(int(state.range(0))));
    pumpEvents(300);
    bare.view.viewport()->repaint();
    QScrollBar* bar = bare.view.verticalScrollBar();
    int turn = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(turn++ % 2 ? 0 : bar->maximum() / 2);
        bare.view.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListBaselineScroll)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SessionListBaselineRepaint(benchmark::State& state)
{
    BareList bare;
    bare.fill(consultations(int(state.range(0))));
    pumpEvents(300);
    bare.view.viewport()->repaint();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bare.view.viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListBaselineRepaint)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SessionListBaselineOneMessage(benchmark::State& state)
{
    BareList bare;
    std::vector<QSessionInfo> list = consultations(int(state.range(0)));
    bare.fill(list);
    pumpEvents(300);
    bare.view.viewport()->repaint();
    const int rowHeight = bare.view.sizeHintForRow(0);
    const int shown = std::max(1, bare.view.viewport()->height() / std::max(1, rowHeight));
    PaintedRows painted(bare.view.viewport(), rowHeight);
    int turn = 0;
    for (auto _ : state) {
        const int row = turn % shown;
        newMessage(list[std::size_t(row)], turn);
        ++turn;
        QElapsedTimer timer;
        timer.start();
        bare.model.item(row)->setData(list[std::size_t(row)].lastMsg, Qt::UserRole);
        painted.wait();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["rows_painted_per_delivery"] = double(painted.rows) / std::max(1, turn);
    state.counters["paints_per_delivery"] = double(painted.paints) / std::max(1, turn);
}
BENCHMARK(BM_SessionListBaselineOneMessage)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SessionListBaselinePillTick(benchmark::State& state)
{
    BareList bare;
    bare.fill(consultations(int(state.range(0))));
    pumpEvents(300);
    bare.view.viewport()->repaint();
    QWidget* viewport = bare.view.viewport();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (QModelIndex row = bare.view.indexAt(QPoint(0, 0)); row.isValid();
             row = bare.model.index(row.row() + 1, 0)) {
            const QRect rect = bare.view.visualRect(row);
            if (rect.top() >= viewport->height())
                break;
            // Where paintBareSessionRow draws the pill.
            viewport->update(QRect(rect.right() - 56, rect.top() + 11, 44, 16));
        }
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_SessionListBaselinePillTick)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace
