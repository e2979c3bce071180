// A common web dialog opened on a stand-in page to its load's end and closed, beside a
// bare QWebEngineView loading the same page, in the same rounds. Goal: within 1.5x.
// Run: xvfb-run -a bin/vorq_ui_integration_bench --benchmark_filter='WebDialog|BareView'

#include "UiHarness.h"
#include "common/TestSupport.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui/webPage/CommonWebDialog.h"

#include <benchmark/benchmark.h>

#include <QPointer>
#include <QWebEngineView>

#include <json/value.h>

#include <memory>

// A namespace of its own: the sources are compiled in batches.
namespace webdialogbench {

QString page()
{
    return uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html"));
}

void BM_WebDialogOpenToLoadEnd(benchmark::State& state)
{
    const std::string error = uiharness::startWorkbench();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Json::Value options(Json::objectValue);
    options["width"] = 600;
    options["height"] = 400;
    for (auto _ : state) {
        QPointer<vorq::CommonWebDialog> dialog = vorq::CommonWebDialog::openCommonWebDialog(nullptr, page(), options);
        auto loaded = std::make_shared<bool>(false);
        QObject::connect(dialog->webWidget()->GetCefWebView(), &ICefWebView::SigLoadFinished,
                         [loaded](bool) { *loaded = true; });
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, 60000)) {
            state.SkipWithError("the dialog's page did not load");
            break;
        }
        state.PauseTiming();
        dialog->close();
        testsupport::pumpUntil([&dialog] { return dialog.isNull(); }, 5000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WebDialogOpenToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareViewLoadToLoadEnd(benchmark::State& state)
{
    const std::string error = uiharness::startWorkbench();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        auto view = std::make_unique<QWebEngineView>();
        view->resize(600, 400);
        auto loaded = std::make_shared<bool>(false);
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [loaded](bool) { *loaded = true; });
        view->show();
        view->load(QUrl(page()));
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, 60000)) {
            state.SkipWithError("the bare view's page did not load");
            break;
        }
        state.PauseTiming();
        view.reset();
        testsupport::pumpFor(20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareViewLoadToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace webdialogbench
