// Switching the main window's page stack between the data, to-do and tools pages once
// they have loaded, beside a bare QStackedWidget of three QWebEngineViews showing the
// same pages, in the same rounds. Goal: within 1.5x.
// Run: xvfb-run -a bin/vorq_ui_integration_bench --benchmark_filter='PageStack|BareStack'

#include "UiHarness.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/tools/ToolsPanelWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <array>
#include <memory>

// A namespace of its own: the sources are compiled in batches.
namespace pagestackbench {

QString bridgePage()
{
    return uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html"));
}

// One switch: the page comes to the front and the stack has drawn it.
void switchTo(QStackedWidget& stack, int index)
{
    stack.setCurrentIndex(index);
    stack.repaint();
    QCoreApplication::processEvents();
}

void BM_PageStackSwitch(benchmark::State& state)
{
    const std::string error = uiharness::startWorkbench();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    vorq::DataPanelWidget::setMerchantToolsUrl(QString::fromStdString(uiharness::standIn().httpBase()));
    QStackedWidget stack;
    stack.resize(900, 600);
    auto* data = new vorq::DataPanelWidget;
    auto* todo = new vorq::TodoPanelWidget;
    auto* tools = new vorq::ToolsPanelWidget;
    for (QWidget* page : std::array<QWidget*, 3>{data, todo, tools})
        stack.addWidget(page);
    stack.show();
    data->init(false);
    todo->init(false);
    tools->init();
    const bool loaded = testsupport::pumpUntil(
        [] {
            for (const char* name : {vorq::DataPanelWidget::kViewName, vorq::TodoPanelWidget::kViewName}) {
                QWebEnginePage* page =
                    uiharness::pageOf(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(name)));
                if (!page || uiharness::evaluate(page, QStringLiteral("typeof pluginCall")).toString() !=
                                 QLatin1String("function"))
                    return false;
            }
            return true;
        },
        60000);
    if (!loaded) {
        state.SkipWithError("the pages did not load");
        return;
    }
    int next = 0;
    for (auto _ : state)
        switchTo(stack, ++next % 3);
}
BENCHMARK(BM_PageStackSwitch)->Iterations(300)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_BareStackSwitch(benchmark::State& state)
{
    const std::string error = uiharness::startWorkbench();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    QStackedWidget stack;
    stack.resize(900, 600);
    std::array<QWebEngineView*, 3> views{};
    auto loads = std::make_shared<int>(0);
    for (QWebEngineView*& view : views) {
        view = new QWebEngineView;
        QObject::connect(view, &QWebEngineView::loadFinished, [loads](bool) { ++*loads; });
        stack.addWidget(view);
    }
    stack.show();
    for (QWebEngineView* view : views)
        view->load(QUrl(bridgePage()));
    if (!testsupport::pumpUntil([loads] { return *loads >= 3; }, 60000)) {
        state.SkipWithError("the bare views did not load");
        return;
    }
    int next = 0;
    for (auto _ : state)
        switchTo(stack, ++next % 3);
}
BENCHMARK(BM_BareStackSwitch)->Iterations(300)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace pagestackbench
