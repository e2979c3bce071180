// The transfer dialog's "Person" tab over 5,000 agents in 200 groups (the stand-in's
// organisation, read through the user service): filled, opened and scrolled from top to
// bottom a page at a time, beside a bare QTreeView over a QStandardItemModel with the same
// rows and a plain QStyledItemDelegate, alone and in the same dialog frame. Goal: within 2x
// of the bare tree, and no frame of the scroll over 16 ms (counter max_frame_ms).
// Run: vorq_ui_bench --benchmark_filter='Transfer|BareTree'

#include "../common/EventWait.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <string>

// A namespace of its own: the sources are compiled in batches.
namespace transferbench {

// Three benchmarks fill a tree with the same number of groups and agents and page through it: one
// in the transfer dialog, two with a bare tree. organisation() prepares the dialog's data before
// its timed loop, while the bare tree builds its own rows. Each loop adds up its fill time and
// hands the tree to scrollTopToBottom(), which gathers the frames of all iterations in one Scroll;
// report() turns both into counters at the end. Waits run on the event loop up to kWaitMs, and a
// loop whose wait runs out is skipped without a report.
const int kGroups = 200;
const int kAgentsPerGroup = 25;
const int kWaitMs = 60000;

QString agentPin(int n)
{
    return QStringLiteral("agent%1").arg(n);
}

int storedAgents()
{
    // -1 means no answer yet, so an empty organisation (0) still ends the wait. The counter is
    // shared with the callback because an answer may come after the wait has given up and this
    // function has returned; the caller then gets -1, which never equals the expected count.
    auto count = std::make_shared<int>(-1);
    VORQCore::shareInstance()->userService()->queryOrgs(
        false, false, [count](const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members) {
            int n = 0;
            for (const QVector<QUserInfo*>& list : members) {
                n += list.size();
                // The callback frees the agents and groups it is handed, as the one in
                // organisation() does; only the number is kept.
                qDeleteAll(list);
            }
            qDeleteAll(groups);
            *count = n;
        });
    benchsupport::waitOnEvents([count] { return *count >= 0; }, kWaitMs);
    return *count;
}

// The stand-in's organisation, stored once; empty on success.
const std::string& organisation()
{
    // The lambda runs on the first call only, and its result is kept for the whole process. That
    // holds for a failure too: later calls return the same error without trying again.
    static std::string error = [] {
        testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
        if (!workbench.error.empty())
            return workbench.error;
        Json::Value script(Json::objectValue);
        // A reference into script, so what is appended to groups lands in the document that is
        // posted below. Indexing creates the missing "org" and "group" members on the way.
        Json::Value& groups = script["org"]["group"];
        groups = Json::Value(Json::arrayValue);
        for (int g = 0; g < kGroups; ++g) {
            Json::Value group(Json::objectValue);
            group["groupid"] = 1000 + g;
            group["groupname"] = "Group " + std::to_string(g);
            group["users"] = Json::Value(Json::arrayValue);
            for (int a = 0; a < kAgentsPerGroup; ++a) {
                Json::Value user(Json::objectValue);
                // Agents are numbered across the whole organisation, which keeps the pins unique:
                // group 3, agent 4 gives 3 * 25 + 4 = 79, so "agent79".
                user["pin"] = agentPin(g * kAgentsPerGroup + a).toStdString();
                user["nickname"] = "Agent " + std::to_string(g * kAgentsPerGroup + a);
                group["users"].append(user);
            }
            groups.append(group);
        }
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        // The message is wrapped in std::string because all returns of a lambda without a declared
        // return type must agree on one type.
        if (workbench.server.answerAs("/user/script", exchange).status != 200)
            return std::string("the organisation script was refused");
        // Asked with true as first argument, where storedAgents() passes false. The objects that
        // arrive are only freed; whether the agents are there is judged by the count below.
        VORQCore::shareInstance()->userService()->queryOrgs(
            true, false, [](const QVector<QAdvisoryGroup*>& g, const QMap<QString, QVector<QUserInfo*>>& m) {
                qDeleteAll(g);
                for (const QVector<QUserInfo*>& list : m)
                    qDeleteAll(list);
            });
        // Each test of this condition starts a query and waits for it inside storedAgents(), so
        // event waits are nested here and the whole can take longer than kWaitMs. The condition
        // wants 200 * 25 = 5000 agents.
        if (!benchsupport::waitOnEvents([] { return storedAgents() == kGroups * kAgentsPerGroup; }, kWaitMs))
            return std::string("the organisation was not stored");
        return std::string();
    }();
    return error;
}

// Gathered over all iterations of a benchmark, not per scroll; report() does the dividing.
struct Scroll
{
    double longestMs = 0;
    double totalMs = 0;
    int frames = 0;
};

// Opens every group, then pages from top to bottom, painting each page.
void scrollTopToBottom(QTreeView* tree, Scroll& scroll)
{
    tree->expandAll();
    // Lays out and paints the expanded tree before the first frame is timed, so the cost of
    // expanding does not count as a frame.
    tree->viewport()->repaint();
    QScrollBar* bar = tree->verticalScrollBar();
    // With a maximum of 250 and a page step of 100 the bar stops at 0, 100, 200 and 250: the last
    // value, 300, is clamped, painted and then ends the loop. The step is at least 1, since a page
    // step of 0 would never reach the end. A tree that fits its viewport gives one frame.
    for (int value = 0;; value += std::max(1, bar->pageStep())) {
        QElapsedTimer frame;
        frame.start();
        bar->setValue(std::min(value, bar->maximum()));
        // repaint() paints at once, where update() would only queue the painting and leave it out
        // of the measured time.
        tree->viewport()->repaint();
        const double ms = frame.nsecsElapsed() / 1e6;
        scroll.longestMs = std::max(scroll.longestMs, ms);
        scroll.totalMs += ms;
        ++scroll.frames;
        if (value >= bar->maximum())
            break;
    }
}

void report(benchmark::State& state, const Scroll& scroll, double fillMs)
{
    state.counters["max_frame_ms"] = scroll.longestMs;
    state.counters["mean_frame_ms"] = scroll.frames ? scroll.totalMs / scroll.frames : 0;
    // Frames and fill time are averages per iteration: 3 iterations of 60 frames report 60. The
    // longest frame stays the worst of the whole run.
    state.counters["frames"] = double(scroll.frames) / double(state.iterations());
    state.counters["fill_ms"] = fillMs / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kGroups * kAgentsPerGroup);
}

void BM_TransferPersonTab_FillAndScroll(benchmark::State& state)
{
    if (!organisation().empty()) {
        state.SkipWithError(organisation().c_str());
        return;
    }
    Scroll scroll;
    double fillMs = 0;
    for (auto _ : state) {
        QElapsedTimer fill;
        fill.start();
        // No open chat: the dialog only lists.
        vorq::TransferDialog::showDialog(std::string(), QString(), QString(), QString(), nullptr);
        vorq::TransferDialog* dialog = vorq::TransferDialog::openDialog();
        vorq::TreeWidget* tree = dialog->tree();
        // The top level is counted, so 200 groups end the wait. This wait also closes the fill
        // time, which begins before the dialog is asked for.
        if (!benchsupport::waitOnEvents([tree] { return tree->nodeCount() == kGroups; }, kWaitMs)) {
            state.SkipWithError("the agents did not come");
            return;
        }
        fillMs += fill.nsecsElapsed() / 1e6;
        scrollTopToBottom(tree, scroll);
        vorq::TransferDialog::closeDialog();
        // Carries out deferred deletes now: inside this loop control does not return to the
        // application's event loop, so a dialog released that way could otherwise outlive its
        // iteration.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, scroll, fillMs);
}
BENCHMARK(BM_TransferPersonTab_FillAndScroll)->Unit(benchmark::kMillisecond);

// The bare tree, alone as a window or (inFrame) in the dialog frame the transfer dialog
// has, with its drop shadow: what the frame adds to each repaint of what it holds.
void bareTreeFillAndScroll(benchmark::State& state, bool inFrame)
{
    Scroll scroll;
    double fillMs = 0;
    const QSize groupRow(1, vorq::DpiTool::scaleDefault(32));
    const QSize agentRow(1, vorq::DpiTool::scaleDefault(60));
    for (auto _ : state) {
        QElapsedTimer fill;
        fill.start();
        // Just one of the two is filled, and tree points at the view in either case. Whichever
        // owner is set destroys the view at the end of the iteration.
        std::unique_ptr<vorq::DialogBase> frame;
        std::unique_ptr<QTreeView> alone;
        QTreeView* tree = nullptr;
        if (inFrame) {
            frame = std::make_unique<vorq::DialogBase>(nullptr, false, false);
            frame->setFixedSize(vorq::DpiTool::scaleDefault(QSize(484, 556)));
            auto* column = new QVBoxLayout;
            tree = new QTreeView(frame.get());
            column->addWidget(tree);
            frame->addContentLayout(column);
        } else {
            alone = std::make_unique<QTreeView>();
            alone->setFixedSize(vorq::DpiTool::scaleDefault(QSize(460, 400)));
            tree = alone.get();
        }
        tree->setHeaderHidden(true);
        // Neither setItemDelegate() nor setModel() takes ownership, so the delegate and the model
        // are made children of the tree and go with it.
        tree->setItemDelegate(new QStyledItemDelegate(tree));
        auto* model = new QStandardItemModel(tree);
        // The rows as high as the dialog's.
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new QStandardItem(QStringLiteral("Group %1 (0/%2)").arg(g).arg(kAgentsPerGroup));
            group->setSizeHint(groupRow);
            for (int a = 0; a < kAgentsPerGroup; ++a) {
                const int n = g * kAgentsPerGroup + a;
                auto* agent = new QStandardItem(agentPin(n) + QStringLiteral("(Agent %1)").arg(n));
                agent->setSizeHint(agentRow);
                group->appendRow(agent);
            }
            model->appendRow(group);
        }
        // Attached only once it is full, so the view does not have to handle the insertion of the
        // rows.
        tree->setModel(model);
        // The dialog frame when inFrame is set, otherwise the tree itself, so one wait serves both
        // cases.
        QWidget* window = tree->window();
        window->show();
        // The window handle is null until the native window exists, hence the test before
        // isExposed(). The fill time therefore includes the window coming up, not just the
        // building of the rows.
        if (!benchsupport::waitOnEvents(
                [window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, kWaitMs)) {
            state.SkipWithError("the window was not exposed");
            return;
        }
        fillMs += fill.nsecsElapsed() / 1e6;
        scrollTopToBottom(tree, scroll);
    }
    report(state, scroll, fillMs);
}

// Does not call organisation(), so it also runs when the organisation could not be stored.
void BM_BareTree_FillAndScroll(benchmark::State& state)
{
    bareTreeFillAndScroll(state, false);
}
BENCHMARK(BM_BareTree_FillAndScroll)->Unit(benchmark::kMillisecond);

void BM_BareTreeInDialogFrame_FillAndScroll(benchmark::State& state)
{
    bareTreeFillAndScroll(state, true);
}
BENCHMARK(BM_BareTreeInDialogFrame_FillAndScroll)->Unit(benchmark::kMillisecond);

} // namespace transferbench
