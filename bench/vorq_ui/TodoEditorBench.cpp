// The to-do editor opened with its type tree (200 types, 20 groups of 10, answered by the
// stand-in), its related orders and its follower, beside a bare QDialog holding a QComboBox
// of the same 200 types and two QListWidgets of the same orders and agents, in the same run.
// Goal: the editor within 2x of the bare dialog. Run: vorq_ui_bench --benchmark_filter=Todo
#include "common/UiWorkbench.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/TodoEditDialog.h"
#include "vorq_ui/reception/TodoSelector.h"

#include <benchmark/benchmark.h>

#include <json/json.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Both loops build, show and destroy one dialog per iteration, and both take their orders, agents
// and type counts from the constants here, so a change to one constant reaches both sides. The
// editor's loop registers the type tree with the server first, then runs the event loop until the
// selector holds all groups, so its time includes the wait for that answer. The bare loop has its
// names ready beforehand and needs one pass of events.
const int kTodoGroups = 20;
const int kTodoLeaves = 10;
const QStringList kTodoOrders = {"8801", "8802", "8803", "8804", "8805"};
const QStringList kTodoAgents = {"Agent01", "Agent02", "Agent03", "Agent04", "Agent05"};

// Codes carry both indexes, so they stay unique across groups: group 3, leaf 7 becomes "Type 3.7"
// with code "T3_7".
Json::Value typeTree()
{
    Json::Value tree(Json::arrayValue);
    for (int group = 0; group < kTodoGroups; ++group) {
        Json::Value parent(Json::objectValue);
        parent["name"] = "Group " + std::to_string(group);
        parent["code"] = "G" + std::to_string(group);
        parent["children"] = Json::Value(Json::arrayValue);
        for (int leaf = 0; leaf < kTodoLeaves; ++leaf) {
            Json::Value child(Json::objectValue);
            child["name"] = "Type " + std::to_string(group) + "." + std::to_string(leaf);
            child["code"] = "T" + std::to_string(group) + "_" + std::to_string(leaf);
            child["processTemplate"] = "Done, as agreed";
            parent["children"].append(child);
        }
        // append stores a copy, so the parent has to be complete by now; children added to the
        // local value later would not reach the tree.
        tree.append(parent);
    }
    return tree;
}

// The leaf names of typeTree() in the same order, flattened: 20 x 10 gives 200 entries, without
// the group names.
QStringList typeNames()
{
    QStringList names;
    for (int group = 0; group < kTodoGroups; ++group)
        for (int leaf = 0; leaf < kTodoLeaves; ++leaf)
            names << QString("Type %1.%2").arg(group).arg(leaf);
    return names;
}

// Returns when done() holds or after 20 seconds, and does not tell the caller which. done() is
// tested first, so a condition that already holds costs no event pass.
void pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_TodoEditorOpens(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return;
    }
    workbench.server.answerFunction("waiterGetTodoTypeTree", typeTree());
    QTodoTask task;
    task.cApp = "bsc.customer";
    task.cPin = "bench-buyer";
    task.orderIds = kTodoOrders.join(",");
    task.assigneeApp = "bsc.waiter";
    task.assigneePin = kTodoAgents.first();
    for (auto _ : state) {
        auto* dialog = new vorq::TodoEditDialog(task, "Call back", false, nullptr, "sid");
        dialog->show();
        vorq::TodoSelector* selector = dialog->findChild<vorq::TodoSelector*>();
        // The selector's list is compared with the 20 groups, not the 200 leaves: the top level of
        // the tree is what counts here.
        pumpUntil([selector] { return selector->todoTypes().size() == kTodoGroups; });
        dialog->repaint();
        // Deleted directly, not through deleteLater, so the teardown is part of the timed
        // iteration and no dialog lives on into the next one.
        delete dialog;
    }
}
// Wall-clock time, because time spent waiting for the answer need not show up as CPU time of this
// thread.
BENCHMARK(BM_TodoEditorOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTodoDialogOpens(benchmark::State& state)
{
    const QStringList names = typeNames();
    for (auto _ : state) {
        auto* dialog = new QDialog;
        auto* layout = new QVBoxLayout(dialog);
        auto* types = new QComboBox(dialog);
        types->addItems(names);
        layout->addWidget(types);
        auto* orders = new QListWidget(dialog);
        orders->addItems(kTodoOrders);
        layout->addWidget(orders);
        auto* agents = new QListWidget(dialog);
        agents->addItems(kTodoAgents);
        layout->addWidget(agents);
        dialog->resize(568, 460);
        dialog->show();
        // One pass is enough: the rows were added directly and no answer is awaited.
        QApplication::processEvents();
        dialog->repaint();
        delete dialog;
    }
}
BENCHMARK(BM_BareTodoDialogOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
