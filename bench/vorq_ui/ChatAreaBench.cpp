// A chat of 1,000 messages loaded into the message area's reception page (the reception
// frame's first page, through the web bridge), beside the same 1,000 messages pushed by
// runJavaScript into the same page in a bare QWebEngineView, in turns within one run: from
// the push to the last row laid out. Goal: the area within 1.5 times the bare view.
// Beside it, a product report at a session switch against a bare card (see there).
// Run alone, as it starts the engine with the workbench:
//   bin/vorq_ui_bench --benchmark_filter=ChatArea
#include "../common/Medians.h"
#include "UiHarness.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/UiUtils.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kChatMessages = 1000;

// The title tells when the list holds n rows, laid out.
const char kChatWatch[] = R"((() => {
    const list = document.getElementById('list');
    window.__laid = window.__laid || 0;
    if (window.__watch) window.__watch.disconnect();
    window.__watch = new MutationObserver(() => {
        if (list.querySelectorAll('.row').length >= %1 && list.scrollHeight > 0)
            document.title = 'laid ' + (++window.__laid);
    });
    window.__watch.observe(list, {childList: true});
    return true;
})())";

Json::Value chatOfMessages()
{
    Json::Value messages(Json::arrayValue);
    const unsigned long long start = 1772443800000ull;
    for (int i = 0; i < kChatMessages; ++i) {
        Json::Value m(Json::objectValue);
        const bool customer = i % 2 == 0;
        m["id"] = "area-bench-" + std::to_string(i);
        m["mid"] = 1000 + i;
        m["type"] = "chat_message";
        m["timestamp"] = Json::UInt64(start + unsigned(i) * 45000ull);
        m["from"]["pin"] = customer ? "bench-customer" : "agent01";
        m["from"]["app"] = customer ? "im.customer" : "vi.ridiru";
        m["b_status"] = 1;
        Json::Value& body = m["body"];
        if (i % 10 == 3) {
            body["type"] = "file";
            body["name"] = "invoice-" + std::to_string(i) + ".pdf";
            body["size"] = 40960;
        } else {
            body["type"] = "text";
            body["content"] = "Message " + std::to_string(i) + " about the order"
                              + (i % 4 == 0 ? " and a longer sentence that wraps onto a second line" : "");
        }
        messages.append(m);
    }
    return messages;
}

struct ChatAreaRig
{
    std::string error;
    std::unique_ptr<vorq::ReceptionChatAreaWidget> area;
    std::unique_ptr<QWebEngineView> bare;
    std::shared_ptr<QString> areaTitle = std::make_shared<QString>();
    std::shared_ptr<QString> bareTitle = std::make_shared<QString>();
    Json::Value messages;
    // The first-page push as the bare view gets it.
    QString push;
};

ChatAreaRig& chatAreaRig()
{
    static std::unique_ptr<ChatAreaRig> made;
    if (made)
        return *made;
    made.reset(new ChatAreaRig);
    ChatAreaRig& r = *made;
    r.error = uiharness::startWorkbench();
    if (!r.error.empty())
        return r;
    r.messages = chatOfMessages();
    Json::Value envelope(Json::objectValue);
    envelope["type"] = "first_page_msg";
    envelope["id"] = "";
    envelope["body"]["messages"] = r.messages;
    r.push = QStringLiteral("onMasterMessage(%1); true").arg(QString::fromStdString(JSONUtils::stringFromJSON(envelope)));

    r.area.reset(new vorq::ReceptionChatAreaWidget);
    r.area->resize(520, 640);
    r.area->show();
    QWebEnginePage* page = nullptr;
    if (!testsupport::pumpUntil(
            [&] {
                page = uiharness::pageOf(r.area->webWidget());
                return page && uiharness::evaluate(page, "typeof window.Workbench").toString() == "object";
            },
            120000)) {
        r.error = "the reception page did not load";
        return r;
    }
    auto areaTitle = r.areaTitle;
    QObject::connect(page, &QWebEnginePage::titleChanged, r.area.get(),
                     [areaTitle](const QString& text) { *areaTitle = text; });
    uiharness::evaluate(page, QString::fromLatin1(kChatWatch).arg(kChatMessages));

    r.bare.reset(new QWebEngineView);
    r.bare->resize(520, 640);
    r.bare->show();
    auto loaded = std::make_shared<int>(0);
    QObject::connect(r.bare.get(), &QWebEngineView::loadFinished, r.bare.get(),
                     [loaded](bool ok) { *loaded = ok ? 1 : -1; });
    auto bareTitle = r.bareTitle;
    QObject::connect(r.bare.get(), &QWebEngineView::titleChanged, r.bare.get(),
                     [bareTitle](const QString& text) { *bareTitle = text; });
    r.bare->load(QUrl::fromLocalFile(vorq::UiUtils::getReceptionHtmlDir() + QStringLiteral("/index.html")));
    if (!testsupport::pumpUntil([loaded] { return *loaded != 0; }, 60000) || *loaded != 1) {
        r.error = "the bare page did not load";
        return r;
    }
    uiharness::evaluate(r.bare->page(), QString::fromLatin1(kChatWatch).arg(kChatMessages));
    return r;
}

// Each iteration: the chat pushed into the area's page (the reception frame's first page),
// then the same messages into the bare view.
void BM_ChatAreaBesideBareView(benchmark::State& state)
{
    ChatAreaRig& r = chatAreaRig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    QWebEnginePage* page = uiharness::pageOf(r.area->webWidget());
    std::vector<double> area, bare;
    for (auto _ : state) {
        response->ReceptFrameCleanMsg();
        testsupport::pumpUntil(
            [&] { return uiharness::evaluate(page, "document.querySelectorAll('#list .row').length").toInt() == 0; });
        r.areaTitle->clear();
        QElapsedTimer timer;
        timer.start();
        response->FirstPageMsgToRecept(r.messages, Json::Value(Json::arrayValue), 0);
        if (!testsupport::pumpUntil([&] { return r.areaTitle->startsWith("laid "); }, 60000)) {
            state.SkipWithError("the area's list was not laid out");
            return;
        }
        area.push_back(timer.nsecsElapsed() / 1e6);

        r.bare->page()->runJavaScript(QStringLiteral("onMasterMessage({type: 'clean_msg', id: '', body: {}}); true"));
        testsupport::pumpUntil([&] {
            return uiharness::evaluate(r.bare->page(), "document.querySelectorAll('#list .row').length").toInt() == 0;
        });
        r.bareTitle->clear();
        timer.restart();
        r.bare->page()->runJavaScript(r.push);
        if (!testsupport::pumpUntil([&] { return r.bareTitle->startsWith("laid "); }, 60000)) {
            state.SkipWithError("the bare list was not laid out");
            return;
        }
        bare.push_back(timer.nsecsElapsed() / 1e6);
    }
    state.counters["area_ms"] = medianOf(area);
    state.counters["bare_ms"] = medianOf(bare);
    state.counters["area_over_bare"] = medianOf(area) / std::max(0.001, medianOf(bare));
}
BENCHMARK(BM_ChatAreaBesideBareView)->Iterations(8)->Unit(benchmark::kMillisecond);

// Product pictures of two customers, as a switch between their sessions reports them.
struct ProductPictures
{
    QTemporaryDir dir;
    QStringList paths;
    std::vector<QPixmap> decoded; // at the icon's size, for the bare card

    explicit ProductPictures(const QSize& icon)
    {
        for (int i = 0; i < 2; ++i) {
            QImage picture(800, 800, QImage::Format_RGB32);
            picture.fill(i ? QColor(200, 120, 40) : QColor(40, 120, 200));
            paths << dir.filePath(QStringLiteral("product-%1.png").arg(i));
            picture.save(paths.back());
            QImageReader reader(paths.back());
            reader.setScaledSize(icon);
            decoded.push_back(QPixmap::fromImage(reader.read()));
        }
    }
};

// The plain card of the baseline: labels and a button as the area's card has them.
struct BareProductCard
{
    QWidget card;
    QLabel* icon;
    QLabel* name;
    QLabel* price;
    QLabel* tags;

    explicit BareProductCard(const QSize& size, const QSize& iconSize)
    {
        card.resize(size);
        auto* row = new QHBoxLayout(&card);
        icon = new QLabel(&card);
        icon->setFixedSize(iconSize);
        icon->setScaledContents(true);
        name = new QLabel(&card);
        price = new QLabel(&card);
        tags = new QLabel(&card);
        // The card's copy button, as the area's card has one.
        auto* copy = new QPushButton(QStringLiteral("复制链接"), &card);
        for (QWidget* part : std::initializer_list<QWidget*>{icon, name, price, tags, copy})
            row->addWidget(part);
        card.show();
    }

    void report(const QPixmap& picture, int customer)
    {
        icon->setPixmap(picture);
        name->setText(QStringLiteral("Desk lamp %1").arg(customer));
        price->setText(QStringLiteral("99.00"));
        tags->setText(QStringLiteral("New Hot"));
        card.repaint();
    }
};

const std::vector<std::string>& productTags()
{
    static const std::vector<std::string> tags = {"New", "Hot"};
    return tags;
}

// The area's card with both customers' pictures read, as after a first switch; empty
// when a picture was not read.
ProductPictures* productPicturesRead(ChatAreaRig& r)
{
    static ProductPictures pictures(r.area->productIcon()->size());
    for (const QString& path : pictures.paths) {
        r.area->SetProductInfo(QStringLiteral("sku-warm"), QStringLiteral("Desk lamp"),
                               QStringLiteral("https://item.example.test/1.html"), path, QStringLiteral("99.00"),
                               productTags());
        if (!testsupport::pumpUntil([&] { return !r.area->productIcon()->pixmap(Qt::ReturnByValue).isNull(); }, 20000))
            return nullptr;
    }
    return &pictures;
}

void reportProduct(ChatAreaRig& r, const QString& picture, int customer)
{
    r.area->SetProductInfo(QStringLiteral("sku-%1").arg(customer), QStringLiteral("Desk lamp %1").arg(customer),
                           QStringLiteral("https://item.example.test/1.html"), picture, QStringLiteral("99.00"),
                           productTags());
    r.area->productCard()->repaint();
}

// The rig with both customers' product pictures read once, or the case skipped with why.
ProductPictures* productRig(benchmark::State& state, ChatAreaRig& r)
{
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return nullptr;
    }
    ProductPictures* pictures = productPicturesRead(r);
    if (!pictures)
        state.SkipWithError("the product picture was not read");
    return pictures;
}

// A product report at each switch between two customers whose pictures were read at the
// first report: the card filled and painted, beside plain labels given the same pictures
// decoded and the same texts. Goal: within 1.5 times the bare card.
void BM_ChatAreaProductReport(benchmark::State& state)
{
    ChatAreaRig& r = chatAreaRig();
    ProductPictures* pictures = productRig(state, r);
    if (!pictures)
        return;
    // Argument 0: the same reports without pictures, the card's own cost.
    const bool pictured = state.range(0) != 0;
    int report = 0;
    for (auto _ : state) {
        const int customer = report++ % 2;
        reportProduct(r, pictured ? pictures->paths[customer] : QString(), customer);
    }
}
BENCHMARK(BM_ChatAreaProductReport)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ChatAreaBareProductCard(benchmark::State& state)
{
    ChatAreaRig& r = chatAreaRig();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    static ProductPictures pictures(r.area->productIcon()->size());
    BareProductCard bare(r.area->productCard()->size(), r.area->productIcon()->size());
    if (!QTest::qWaitForWindowExposed(&bare.card)) {
        state.SkipWithError("the bare card was not shown");
        return;
    }
    int report = 0;
    for (auto _ : state) {
        const int customer = report++ % 2;
        bare.report(pictures.decoded[size_t(customer)], customer);
    }
}
BENCHMARK(BM_ChatAreaBareProductCard)->Unit(benchmark::kMicrosecond);

// The two above in turns, a hundred reports each per round, so that a busy machine weighs
// on both alike: the medians of the rounds and their ratio.
void BM_ChatAreaProductReportBesideBareCard(benchmark::State& state)
{
    ChatAreaRig& r = chatAreaRig();
    ProductPictures* pictures = productRig(state, r);
    if (!pictures)
        return;
    BareProductCard bare(r.area->productCard()->size(), r.area->productIcon()->size());
    if (!QTest::qWaitForWindowExposed(&bare.card)) {
        state.SkipWithError("the bare card was not shown");
        return;
    }
    const int reports = 100;
    std::vector<double> area, plain;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < reports; ++i)
            reportProduct(r, pictures->paths[i % 2], i % 2);
        area.push_back(timer.nsecsElapsed() / 1e3 / reports);
        timer.restart();
        for (int i = 0; i < reports; ++i)
            bare.report(pictures->decoded[size_t(i % 2)], i % 2);
        plain.push_back(timer.nsecsElapsed() / 1e3 / reports);
    }
    state.counters["area_us"] = medianOf(area);
    state.counters["bare_us"] = medianOf(plain);
    state.counters["area_over_bare"] = medianOf(area) / std::max(0.001, medianOf(plain));
}
BENCHMARK(BM_ChatAreaProductReportBesideBareCard)->Iterations(30)->Unit(benchmark::kMillisecond);

// The views go while the engine lives: before the main's end stops it.
void BM_ChatAreaTearDown(benchmark::State& state)
{
    for (auto _ : state) {
        chatAreaRig().area.reset();
        chatAreaRig().bare.reset();
    }
}
BENCHMARK(BM_ChatAreaTearDown)->Iterations(1);

} // namespace
