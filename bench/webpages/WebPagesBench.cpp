// The reception page with a consultation of 1,000 mixed messages, beside a static page of
// the same 1,000 bubbles in the same engine, in turns within one run:
//  - "push": from the reception frame's first-page push to the last bubble laid out, and
//    for the static page from its load to its last bubble laid out;
//  - "scroll": the list scrolled from its top to its bottom, a step a frame;
//  - the page's JavaScript heap after a full collection, its element count and its
//    renderer's resident memory, once laid out; and the reception page's heap with its
//    list emptied before each push, which shows what the engine keeps of earlier pushes.
// Run it as CTest runs the user-interface test: xvfb-run -a bin/vorq_webpages_bench
#include "UiHarness.h"
#include "../common/ResidentMemory.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_base/UiUtils.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kMessages = 1000;
const char kReception[] = "reception_frame_webview";

// Tells the workbench through the title when the list holds n rows, laid out.
const char kWatch[] = R"((() => {
    const list = document.getElementById('list');
    const check = () => {
        if (list.querySelectorAll('.row').length >= %1 && list.scrollHeight > 0)
            document.title = 'laid ' + (++window.__laid);
    };
    window.__laid = window.__laid || 0;
    if (window.__watch) window.__watch.disconnect();
    window.__watch = new MutationObserver(check);
    window.__watch.observe(list, {childList: true});
    return true;
})())";

// Scrolls the list from its top to its bottom, 400 pixels a frame; its time in the title.
const char kScroll[] = R"((() => {
    const list = document.getElementById('list');
    list.scrollTop = 0;
    const start = performance.now();
    const step = () => {
        list.scrollTop += 400;
        if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1)
            document.title = 'scrolled ' + (performance.now() - start);
        else
            requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
    return true;
})())";

// After a full collection: what the page keeps, not what it has yet to collect.
const char kMemory[] = R"((() => { if (window.gc) gc(); return JSON.stringify([performance.memory ?
    performance.memory.usedJSHeapSize : 0, document.getElementsByTagName('*').length]); })())";

// The mixed consultation as the chat service gives it to the page.
Json::Value consultation(const std::string& files)
{
    Json::Value messages(Json::arrayValue);
    const unsigned long long start = 1772443800000ull;
    for (int i = 0; i < kMessages; ++i) {
        Json::Value m(Json::objectValue);
        const bool customer = i % 2 == 0;
        m["id"] = "bench-" + std::to_string(i);
        m["mid"] = 1000 + i;
        m["type"] = "chat_message";
        m["timestamp"] = Json::UInt64(start + unsigned(i) * 45000ull);
        m["from"]["pin"] = customer ? "bench-customer" : "agent01";
        m["from"]["app"] = customer ? "im.customer" : "vi.ridiru";
        m["b_status"] = 1;
        m["b_flag"] = i % 3 == 0 ? 0x30 : 0x10;
        Json::Value& body = m["body"];
        switch (i % 10) {
        case 1: body["type"] = "image"; body["url"] = files + "bench/photo.png"; body["width"] = 160; body["height"] = 120; break;
        case 3: body["type"] = "file"; body["name"] = "invoice-" + std::to_string(i) + ".pdf"; body["size"] = 40960; break;
        case 5: body["type"] = "voice"; body["duration"] = 6; break;
        case 7: body["type"] = "template2"; body["data"]["title"] = "Order " + std::to_string(i); body["data"]["content"] = "2 items"; break;
        default:
            body["type"] = "text";
            body["content"] = "Message " + std::to_string(i) + " about the order #E-s01 see https://shop.example.test/o/"
                              + std::to_string(i) + (i % 4 == 0 ? " and a longer sentence that wraps onto a second line of the bubble" : "");
        }
        messages.append(m);
    }
    return messages;
}

struct View
{
    std::unique_ptr<QWidget> window;
    vorq::ICefWebWidget* web = nullptr;
    std::shared_ptr<QString> title = std::make_shared<QString>();
    bool titleFollowed = false;
    QWebEnginePage* page() const { return uiharness::pageOf(web); }
};

struct Rig
{
    std::string error;
    View reception;
    View fixed;
    QTemporaryDir folder;
    QString staticPage;
    Json::Value messages;
};

bool makeView(View& view, BrowserType type, const char* name)
{
    view.window.reset(new QWidget);
    view.window->resize(520, 640);
    view.web = vorq::VORQBrowser::Instance()->CreateBrowserInside(view.window.get(), type);
    view.web->GetWidget()->resize(view.window->size());
    if (name)
        vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromLatin1(name), view.web);
    view.window->show();
    return view.web->GetCefWebView() != nullptr;
}

// The engine's page exists once the view has loaded.
void followTitle(View& view)
{
    if (view.titleFollowed || !view.page())
        return;
    auto title = view.title;
    QObject::connect(view.page(), &QWebEnginePage::titleChanged, view.window.get(),
                     [title](const QString& text) { *title = text; });
    view.titleFollowed = true;
}

bool waitLoad(View& view, const std::function<void()>& start)
{
    auto loaded = std::make_shared<int>(0);
    QMetaObject::Connection c = QObject::connect(view.web->GetCefWebView(), &ICefWebView::SigLoadFinished,
                                                 view.window.get(), [loaded](bool ok) { *loaded = ok ? 1 : -1; });
    start();
    const bool ok = testsupport::pumpUntil([loaded] { return *loaded != 0; }, 120000) && *loaded == 1;
    QObject::disconnect(c);
    followTitle(view);
    return ok;
}

bool waitTitle(View& view, const QString& prefix, int timeoutMs = 60000)
{
    return testsupport::pumpUntil([&] { return view.title->startsWith(prefix); }, timeoutMs);
}

std::unique_ptr<Rig>& rigHolder()
{
    static std::unique_ptr<Rig> rig;
    return rig;
}

Rig& rig()
{
    std::unique_ptr<Rig>& made = rigHolder();
    if (made)
        return *made;
    made.reset(new Rig);
    Rig& r = *made;
    r.error = uiharness::startWorkbench();
    if (!r.error.empty())
        return r;
    const std::string files = uiharness::standIn().httpBase() + "/files/";
    uiharness::standIn().putFile("bench/photo.png", devserver::pixelPng(0x3a7bd5));
    r.messages = consultation(files);
    if (!makeView(r.reception, ChatPage, kReception) || !makeView(r.fixed, MainWebPage, nullptr)) {
        r.error = "no views";
        return r;
    }
    const bool loaded = uiharness::loadPackagedPage(r.reception.web, kReception, "receptionHtml",
                                                    vorq::UiUtils::getReceptionHtmlDir().toStdString(),
                                                    QStringLiteral("index.html"), 120000);
    followTitle(r.reception);
    if (!loaded) {
        r.error = "the reception page did not load";
        return r;
    }
    // The static page: the bubbles the reception page made of the consultation, as they stand.
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    response->ReceptFrameUpdateWaiter("agent01", "vi.ridiru", "Agent One", "", "v1", 0, "");
    response->ReceptFrameUpdateUser("customer", "bench-customer", "im.customer", "Alice Chen", "", "", "");
    uiharness::evaluate(r.reception.page(), QString::fromLatin1(kWatch).arg(kMessages));
    response->FirstPageMsgToRecept(r.messages, Json::Value(Json::arrayValue), 0);
    if (!waitTitle(r.reception, "laid ")) {
        r.error = "the reception page showed no list";
        return r;
    }
    const QString list = uiharness::evaluate(r.reception.page(), "document.getElementById('list').outerHTML").toString();
    const QString package = vorq::UiUtils::getReceptionHtmlDir();
    QFile::copy(package + "/common/chat.css", r.folder.path() + "/chat.css");
    QDir().mkpath(r.folder.path() + "/face");
    QFile::copy(package + "/face/s01.svg", r.folder.path() + "/face/s01.svg");
    QFile page(r.folder.path() + "/static.html");
    if (!page.open(QIODevice::WriteOnly)
        || page.write((QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" "
                                      "href=\"chat.css\"></head><body>")
                       + list
                       + QStringLiteral("<script>document.getElementById('list').scrollHeight; "
                                        "document.title = 'laid static';</script></body></html>"))
                          .toUtf8())
               <= 0) {
        r.error = "no static page";
        return r;
    }
    page.close();
    r.staticPage = QUrl::fromLocalFile(page.fileName()).toString();
    return r;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double scrollMs(View& view)
{
    view.title->clear();
    uiharness::evaluate(view.page(), QString::fromLatin1(kScroll));
    if (!waitTitle(view, "scrolled "))
        return -1;
    return view.title->mid(9).toDouble();
}

struct Memory
{
    double heap = 0;     // MiB
    double elements = 0;
    double renderer = 0; // MiB resident
};

Memory memoryOf(View& view)
{
    Json::Value values;
    JSONUtils::parseJSON(uiharness::evaluate(view.page(), QString::fromLatin1(kMemory)).toString().toStdString(), values);
    return {values[0].asDouble() / 1048576.0, values[1].asDouble(), residentMiB(view.page()->renderProcessPid())};
}

// Each iteration: the consultation pushed into the reception page, then the static page
// loaded; each list scrolled from top to bottom.
void BM_ReceptionBesideStaticPage(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    std::vector<double> push, load, pushScroll, staticScroll, pushHeap, staticHeap, pushNodes, staticNodes,
        pushResident, staticResident, emptyHeap;
    int sharedRenderers = 0;
    for (auto _ : state) {
        response->ReceptFrameCleanMsg();
        testsupport::pumpUntil([&] {
            return uiharness::evaluate(r.reception.page(), "document.querySelectorAll('#list .row').length").toInt() == 0;
        });
        // The emptied page's heap: what stays of the earlier pushes.
        emptyHeap.push_back(memoryOf(r.reception).heap);
        r.reception.title->clear();
        QElapsedTimer timer;
        timer.start();
        response->FirstPageMsgToRecept(r.messages, Json::Value(Json::arrayValue), 0);
        if (!waitTitle(r.reception, "laid ")) {
            state.SkipWithError("the pushed list was not laid out");
            return;
        }
        push.push_back(timer.nsecsElapsed() / 1e6);

        r.fixed.title->clear();
        timer.restart();
        // Its last script has run, and laid the list out, by the load's end.
        if (!waitLoad(r.fixed, [&] { r.fixed.web->LoadUrl(r.staticPage, QString(), false); })
            || r.fixed.page()->title() != QLatin1String("laid static")) {
            state.SkipWithError("the static page did not load");
            return;
        }
        load.push_back(timer.nsecsElapsed() / 1e6);

        pushScroll.push_back(scrollMs(r.reception));
        staticScroll.push_back(scrollMs(r.fixed));
        const Memory a = memoryOf(r.reception);
        const Memory b = memoryOf(r.fixed);
        pushHeap.push_back(a.heap);
        pushNodes.push_back(a.elements);
        pushResident.push_back(a.renderer);
        staticHeap.push_back(b.heap);
        staticNodes.push_back(b.elements);
        staticResident.push_back(b.renderer);
        sharedRenderers += r.reception.page()->renderProcessPid() == r.fixed.page()->renderProcessPid() ? 1 : 0;
    }
    state.counters["push_ms"] = median(push);
    state.counters["static_load_ms"] = median(load);
    state.counters["push_over_static"] = median(push) / std::max(0.001, median(load));
    state.counters["scroll_ms"] = median(pushScroll);
    state.counters["static_scroll_ms"] = median(staticScroll);
    state.counters["scroll_over_static"] = median(pushScroll) / std::max(0.001, median(staticScroll));
    state.counters["heap_MiB"] = median(pushHeap);
    state.counters["static_heap_MiB"] = median(staticHeap);
    state.counters["heap_over_static"] = median(pushHeap) / std::max(0.001, median(staticHeap));
    state.counters["emptied_heap_MiB"] = median(emptyHeap);
    state.counters["renderer_MiB"] = median(pushResident);
    state.counters["static_renderer_MiB"] = median(staticResident);
    state.counters["renderer_over_static"] = median(pushResident) / std::max(0.001, median(staticResident));
    state.counters["shared_renderers"] = sharedRenderers;
    state.counters["elements"] = median(pushNodes);
    state.counters["static_elements"] = median(staticNodes);
}
BENCHMARK(BM_ReceptionBesideStaticPage)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    // The heap figures need the engine's precise memory numbers.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --enable-precise-memory-info --js-flags=--expose-gc");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rigHolder().reset();
    uiharness::stopWorkbench();
    benchmark::Shutdown();
    return 0;
}
