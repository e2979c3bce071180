// The reception screen built and shown over a populated core (100 consultations in the
// session list, one of them open in the chat, the plug-in list page loaded in the plug-in
// column), beside a bare screen of the same layout: a QSplitter of a QListView of 100
// rows, a QWebEngineView loading the same list page and a QTreeView. Each turn runs from
// construction to the list page's load end with the screen drawn once. Goal: the
// reception screen within 2x of the bare one. The screen's run with argument 0 leaves the
// list page out (its columns filled and drawn only), and the plug-in column's run loads the
// list page in that column alone, to tell the page's part.
// The workbench's web views make their page 100 ms after the last address they are given,
// so that a view set up by several calls in a row makes one page. The bare screen's run
// with argument 100 makes its view's page after the same delay, to compare like with like;
// with argument 0 it loads at once.
// Run alone, as it starts the engine with the workbench:
//   bin/vorq_ui_bench --benchmark_filter=ReceptionScreen
#include "UiHarness.h"
#include "agent/AgentChat.h"
#include "common/BrowserEngine.h"
#include "common/IdleWindow.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_browser/browser/WebContainer.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui/utils/PluginListWebConfig.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QListView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <vector>

// A namespace of its own: the sources are compiled in batches.
namespace receptionscreenbench {

const int kSessions = 100;
const int kLoadMs = 60000;

QString listPage()
{
    return uiharness::pageUrl("www.example.test", QStringLiteral("/ui/pluginpage.html?list=1"));
}

// The workbench with the engine, and the stand-in's consultations delivered once.
bool populated(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench([](testsupport::UiWorkbench& made) {
        return testsupport::startBrowserEngine(made, QStringLiteral("example.test"));
    });
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return false;
    }
    static bool pushed = false;
    if (!pushed) {
        std::vector<Json::Value> messages;
        const u64 now = TimeCorrector::currentTimestamp();
        for (int i = 0; i < kSessions; ++i) {
            const std::string pin = "bench.screen" + std::to_string(i);
            messages.push_back(agent::customerMessage(pin, pin + "-m", "text", "Where is my parcel?",
                                                      now - u64(kSessions - i) * 1000));
        }
        workbench.server.pushAll(messages);
        pushed = true;
    }
    return true;
}

// The list page opened as the column's list tab.
vorq::ICefWebWidget* openList(vorq::ReceptionPluginPanelWidget* column)
{
    vorq::IBrowserWidget* browser = column->browser();
    if (!browser)
        return nullptr;
    const vorq::BrowserResult opened =
        browser->OpenUrl(listPage(), true, -1, QLatin1String(vorq::PluginListWebConfig::kListPluginId), PluginPage,
                         column->toolsProcess()->getToolsHandler(), false);
    vorq::TabContainer* tab = opened.GetSuccess() ? browser->GetWebContainer(opened.GetString()) : nullptr;
    return tab ? tab->GetWebKernal() : nullptr;
}

bool pageLoaded(vorq::ICefWebWidget* page)
{
    if (!page || !page->GetCefWebView())
        return false;
    auto loaded = std::make_shared<bool>(false);
    QObject::connect(page->GetCefWebView(), &ICefWebView::SigLoadFinished, [loaded](bool) { *loaded = true; });
    return testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs);
}

// The screen made, filled and drawn once; null when it did not fill.
using Turn = std::function<std::unique_ptr<QWidget>()>;

void tearDown(std::unique_ptr<QWidget>& made)
{
    made.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::pumpFor(20);
}

// Each case runs one turn before the timed ones: the first of a process pays for what is
// made once (the engine's first renderer, a profile's first page, caches), which the runs
// that come later in the same process no longer pay.
void runTurns(benchmark::State& state, const Turn& turn, const char* failure)
{
    std::unique_ptr<QWidget> first = turn();
    if (!first) {
        state.SkipWithError(failure);
        return;
    }
    tearDown(first);
    for (auto _ : state) {
        std::unique_ptr<QWidget> made = turn();
        if (!made) {
            state.SkipWithError(failure);
            break;
        }
        state.PauseTiming();
        tearDown(made);
        state.ResumeTiming();
    }
}

void BM_ReceptionScreenContainer(benchmark::State& state)
{
    if (!populated(state))
        return;
    auto window = QSharedPointer<testsupport::IdleWindow>::create();
    const QSessionInfo open = agent::consultationInfo("bench.screen0");
    const bool withPage = state.range(0) == 1;
    runTurns(
        state,
        [&]() -> std::unique_ptr<QWidget> {
            auto screen = std::make_unique<vorq::ReceptionContainerWidget>(window.toWeakRef());
            screen->init();
            screen->resize(1280, 720);
            screen->show();
            vorq::TreeWidget* sessions = screen->sessionPanel()->consultingPage()->onlineTree();
            VORQCore::shareInstance()->sessionService()->switchSession(false, open);
            vorq::ICefWebWidget* list = withPage ? openList(screen->pluginPanel()) : nullptr;
            if ((withPage && !pageLoaded(list))
                || !testsupport::pumpUntil(
                    [&] {
                        return sessions->nodeCount() >= kSessions
                               && screen->chatPanel()->currentSession().pin == open.pin;
                    },
                    kLoadMs))
                return nullptr;
            benchmark::DoNotOptimize(screen->grab());
            return screen;
        },
        "the screen did not fill");
}
BENCHMARK(BM_ReceptionScreenContainer)->Arg(1)->Arg(0)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReceptionScreenPluginColumn(benchmark::State& state)
{
    if (!populated(state))
        return;
    runTurns(
        state,
        []() -> std::unique_ptr<QWidget> {
            auto column = std::make_unique<vorq::ReceptionPluginPanelWidget>();
            column->resize(360, 720);
            column->show();
            if (!pageLoaded(openList(column.get())))
                return nullptr;
            benchmark::DoNotOptimize(column->grab());
            return column;
        },
        "the list page did not load");
}
BENCHMARK(BM_ReceptionScreenPluginColumn)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The bare screen: the same columns of plain views, the same page.
void BM_ReceptionScreenBare(benchmark::State& state)
{
    if (!populated(state))
        return;
    const int createDelayMs = int(state.range(0));
    runTurns(
        state,
        [createDelayMs]() -> std::unique_ptr<QWidget> {
            auto screen = std::make_unique<QSplitter>(Qt::Horizontal);
            auto* rows = new QStandardItemModel(screen.get());
            for (int i = 0; i < kSessions; ++i)
                rows->appendRow(new QStandardItem(QStringLiteral("bench.screen%1").arg(i)));
            auto* list = new QListView;
            list->setModel(rows);
            auto* page = new QWebEngineView;
            auto* tree = new QTreeView;
            tree->setModel(rows);
            screen->addWidget(list);
            screen->addWidget(page);
            screen->addWidget(tree);
            screen->setSizes({280, 640, 360});
            auto loaded = std::make_shared<bool>(false);
            QObject::connect(page, &QWebEngineView::loadFinished, [loaded](bool) { *loaded = true; });
            screen->resize(1280, 720);
            screen->show();
            if (createDelayMs > 0)
                QTimer::singleShot(createDelayMs, page, [page] { page->load(QUrl(listPage())); });
            else
                page->load(QUrl(listPage()));
            if (!testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs))
                return nullptr;
            benchmark::DoNotOptimize(screen->grab());
            return screen;
        },
        "the bare page did not load");
}
BENCHMARK(BM_ReceptionScreenBare)->Arg(0)->Arg(100)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace receptionscreenbench
