// The feedback, phone-call and tip-off dialogs opened on their stand-in pages to their
// load's end and closed, each beside a bare QWebEngineView loading the same page, in the
// same rounds, and beside the workbench's own web widget alone on the call page, which
// tells the dialogs' share from the web widget's. Goal: within 1.5x.
// Run: bin/vorq_ui_bench --benchmark_filter='WebDialogs'

#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui/webPage/FeedBackDialog.h"
#include "vorq_ui/webPage/PhoneCallDialog.h"
#include "vorq_ui/webPage/TipOffPageDialog.h"
#include "vorq_ui_base/DialogBase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineView>

#include <functional>
#include <memory>

// A namespace of its own: the sources are compiled in batches.
namespace webdialogsbench {

// Measures the time from opening a page to its load-finished signal in three hosts: a dialog, a
// bare web view and the web widget alone. Each benchmark calls startEngine() before anything else
// and gives up if that fails. An iteration then opens its page, lets the load signal set a flag,
// pumps events until the flag is set or kLoadMs runs out, and tears down with the clock paused.
// The dialog benchmarks share openToLoadEnd() and differ only in the opener they pass.
const int kLoadMs = 60000;

bool startEngine(benchmark::State& state)
{
    const std::string& error = testsupport::startUiWorkbench([](testsupport::UiWorkbench& made) {
                                   return testsupport::startBrowserEngine(made, QStringLiteral("example.test"));
                               }).error;
    // The benchmark is marked as skipped here, so callers only have to return when they get false.
    if (!error.empty())
        state.SkipWithError(error.c_str());
    return error.empty();
}

using Opener = std::function<vorq::OpaqueDialog*(QWidget* parent, vorq::ICefWebWidget** page)>;

// The opener returns the dialog and writes its web widget through the second argument. If that
// stays null, nothing sets the flag, and the iteration ends in the time-out and a skipped
// benchmark.
void openToLoadEnd(benchmark::State& state, const Opener& open)
{
    if (!startEngine(state))
        return;
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    for (auto _ : state) {
        vorq::ICefWebWidget* page = nullptr;
        // A QPointer turns null when the dialog is destroyed, which may happen while events are
        // pumped; the check before close() relies on that.
        QPointer<vorq::OpaqueDialog> dialog = open(&owner, &page);
        // The connection has no receiver to end it, so the signal may fire after this iteration is
        // over. Sharing the flag keeps it alive for the lambda.
        auto loaded = std::make_shared<bool>(false);
        // Connected only after the opener has returned, so a finish signal has to arrive later,
        // during the pumping, to be noticed. Its bool is ignored: any finish ends the wait,
        // successful or not.
        if (page && page->GetCefWebView())
            QObject::connect(page->GetCefWebView(), &ICefWebView::SigLoadFinished, [loaded](bool) { *loaded = true; });
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs)) {
            state.SkipWithError("the dialog's page did not load");
            break;
        }
        // From here on only teardown, which is kept out of the measured time. The time-out path
        // leaves the loop before this point.
        state.PauseTiming();
        if (dialog)
            dialog->close();
        // Runs deferred deletes explicitly, then pumps a little longer so that the closed page's
        // remaining events do not fall into the next iteration's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::pumpFor(20);
        state.ResumeTiming();
    }
}

void bareViewToLoadEnd(benchmark::State& state, const QString& url)
{
    if (!startEngine(state))
        return;
    for (auto _ : state) {
        auto view = std::make_unique<QWebEngineView>();
        view->resize(860, 800);
        auto loaded = std::make_shared<bool>(false);
        // Connected before load(), so the finish cannot be missed. As with the dialogs, the
        // success flag is not looked at.
        QObject::connect(view.get(), &QWebEngineView::loadFinished, [loaded](bool) { *loaded = true; });
        view->show();
        view->load(QUrl(url));
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs)) {
            state.SkipWithError("the bare view's page did not load");
            break;
        }
        state.PauseTiming();
        view.reset();
        testsupport::pumpFor(20);
        state.ResumeTiming();
    }
}

void BM_WebDialogsFeedbackToLoadEnd(benchmark::State& state)
{
    // The lambda returns the concrete dialog type and std::function converts it, so a dialog used
    // here must derive from OpaqueDialog.
    openToLoadEnd(state, [](QWidget* parent, vorq::ICefWebWidget** page) {
        vorq::FeedBackDialog* dialog = vorq::FeedBackDialog::showDialog(parent);
        *page = dialog->webWidget();
        return dialog;
    });
}
// A fixed 20 iterations gives each host the same number of loads. Wall-clock time is used because
// Qt WebEngine loads and renders largely in other processes and threads, whose work this thread's
// CPU time would not show.
BENCHMARK(BM_WebDialogsFeedbackToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WebDialogsPhoneToLoadEnd(benchmark::State& state)
{
    openToLoadEnd(state, [](QWidget* parent, vorq::ICefWebWidget** page) {
        vorq::PhoneCallDialog* dialog = vorq::PhoneCallDialog::showDialog(
            parent, QStringLiteral("2"), QStringLiteral("key"), QStringLiteral("app"), QStringLiteral("pin"), QString());
        *page = dialog->webWidget();
        return dialog;
    });
}
BENCHMARK(BM_WebDialogsPhoneToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WebDialogsTipOffToLoadEnd(benchmark::State& state)
{
    openToLoadEnd(state, [](QWidget* parent, vorq::ICefWebWidget** page) {
        // The same type word stands in the query of the third page of the bare view's list.
        vorq::TipOffPageDialog* dialog = vorq::TipOffPageDialog::showDialog(parent, QStringLiteral("tipoff"));
        *page = dialog->webWidget();
        return dialog;
    });
}
BENCHMARK(BM_WebDialogsTipOffToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same pages in a bare view: the feedback page with its query, the call page and the
// records page.
void BM_WebDialogsBareViewToLoadEnd(benchmark::State& state)
{
    // Three entries from four literals: the first two have no comma between them and join into one
    // address. The order has to match the Arg() values at the registration.
    static const char* const pages[] = {
        "http://feedback.example.test/?dsCode=6A1F0C93E4B27D58A0C3F19E7B4D26A85C0E3F71&loginType=3"
        "&client=kiv_tallo_workbench&clientVersion=",
        "http://phone.example.test/", "http://tipoff.example.test/?type=tipoff"};
    // The argument is used as an index without a range check, so another Arg() needs another entry
    // in pages.
    bareViewToLoadEnd(state, QString::fromLatin1(pages[state.range(0)]));
}
// Each Arg() is reported as a benchmark of its own: 0 for the feedback page, 1 for the call page,
// 2 for the records page.
BENCHMARK(BM_WebDialogsBareViewToLoadEnd)->Arg(0)->Arg(1)->Arg(2)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// The workbench's web widget (its bridge and injected scripts) without a dialog.
void BM_WebDialogsWidgetOnlyToLoadEnd(benchmark::State& state)
{
    if (!startEngine(state))
        return;
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    for (auto _ : state) {
        vorq::ICefWebWidget* page = vorq::VORQBrowser::Instance()->CreateBrowserInside(&owner, PluginPage);
        // Both pointers are checked here because the view is used below without another test.
        if (!page || !page->GetCefWebView()) {
            state.SkipWithError("no web widget");
            break;
        }
        page->GetWidget()->resize(860, 800);
        page->GetWidget()->show();
        auto loaded = std::make_shared<bool>(false);
        // The widget is created without an address and LoadUrl() follows, so the connection is in
        // place before loading starts, unlike in openToLoadEnd().
        QObject::connect(page->GetCefWebView(), &ICefWebView::SigLoadFinished, [loaded](bool) { *loaded = true; });
        page->LoadUrl(QStringLiteral("http://phone.example.test/"), QStringLiteral("bench_view"), false);
        if (!testsupport::pumpUntil([loaded] { return *loaded; }, kLoadMs)) {
            state.SkipWithError("the widget's page did not load");
            break;
        }
        state.PauseTiming();
        // Deletes the widget directly rather than leaving it to owner, which lives until the
        // function ends. page is not used after this.
        delete page->GetWidget();
        testsupport::pumpFor(20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WebDialogsWidgetOnlyToLoadEnd)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace webdialogsbench
