/*
 * Drives real browser widgets and their pages from the tests and reads back what they show. The
 * readers of page content go through evaluate, which runs a script and pumps the event loop until
 * the answer or the timeout; lists come back as JSON text and are parsed here. A page reacts some
 * time after a call or click returns, so the await helpers repeat those readers until a condition
 * holds. The server and the agent come from the one workbench() call, while the colour helpers
 * judge painted pixels instead of the document.
 */
#include "UiHarness.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/BrowserEngine.h"
#include "common/UiWorkbench.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_module/CefModulePlugin.h"
#include "vorq_cef_module/QCefWebView.h"
#include "vorq_ui_base/TabContainer.h"
#include "vorq_ui_base/TitleBar.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QNetworkProxy>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

#ifndef VORQ_SCREENSHOT_DIR
#error "VORQ_SCREENSHOT_DIR names the folder of the screenshots"
#endif

namespace uiharness {

const char homeDomain[] = "example.test";
const char homeHost[] = "www.example.test";
const char otherHost[] = "www.other.test";
// Any two of these colours lie at least 150 apart in one channel, so a modest tolerance in
// colourShare cannot take one for another.
const QColor homeColour(0x2e, 0x8b, 0x57);
const QColor otherColour(0xd2, 0x69, 0x1e);
const QColor answerColour(0xff, 0xff, 0x00);

namespace {

std::string startEngine(testsupport::UiWorkbench& made)
{
    return testsupport::startBrowserEngine(made, QString::fromLatin1(homeDomain));
}

// The accessors below all come through here, so whichever runs first also asks for the start.
testsupport::UiWorkbench& workbench()
{
    return testsupport::startUiWorkbench(startEngine);
}

} // namespace

std::string startWorkbench()
{
    return workbench().error;
}

void stopWorkbench()
{
    testsupport::UiWorkbench& made = workbench();
    // With no agent there is nothing to take down. Otherwise the engine stops first, while the
    // workbench it was started for still exists.
    if (!made.agent)
        return;
    testsupport::stopBrowserEngine();
    testsupport::stopUiWorkbench();
}

devserver::DevServer& standIn()
{
    return workbench().server;
}

agent::Agent& workbenchAgent()
{
    // Needs a workbench that has its agent: the pointer is followed unchecked.
    return *workbench().agent;
}

QString pageUrl(const char* host, const QString& path)
{
    // The path brings its own leading slash. Both places are filled in one pass, so a path such as
    // /a%20b keeps its percent sign.
    return QStringLiteral("http://%1%2").arg(QString::fromLatin1(host), path);
}

// Builds a title bar over a row in which the plugin browser and the main page share the width
// equally, both with stretch 1.
Window::Window()
    : m_window(new vorq::BaseWidget(nullptr, Qt::Window | Qt::FramelessWindowHint))
{
    m_window->setObjectName(QStringLiteral("WorkbenchTestWindow"));
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* titleBar = new vorq::WindowTitleBar(m_window.get());
    titleBar->setTitleContent(QStringLiteral("Workbench"));
    m_titleBar = titleBar;
    column->addWidget(m_titleBar);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    vorq::VORQBrowser* browser = vorq::VORQBrowser::Instance();
    m_pluginBrowser = browser->CreateBrowserWidget(m_window.get(), PluginPage, nullptr);
    browser->SetBrowserMap(QStringLiteral("plugin_browser"), m_pluginBrowser);
    row->addWidget(m_pluginBrowser, 1);
    m_mainWeb = browser->CreateBrowserInside(m_window.get(), MainWebPage);
    // loadMain passes this same name to LoadUrl, so the two must change together.
    browser->SetCefViewMap(QStringLiteral("main_web_frame_webview"), m_mainWeb);
    row->addWidget(m_mainWeb->GetWidget(), 1);
    // The slot holds the shared record of loads and not this object; with m_window as its context
    // the connection ends with the window.
    auto loads = m_mainLoads;
    QObject::connect(m_mainWeb->GetCefWebView(), &ICefWebView::SigLoadFinished, m_window.get(),
                     [loads](bool ok) { loads->append(ok); });

    m_window->resize(1000, 640);
    m_window->show();
    testsupport::pumpUntil([this] { return m_window->isVisible(); });
}

Window::~Window() = default;

bool Window::loadMain(const QString& url, int timeoutMs)
{
    // The count is taken before the load is asked for, so loads already recorded do not satisfy
    // the wait: with two on record it waits for a third. The result of the last load is read only
    // after that, and a failed load gives false.
    const int before = mainLoads();
    m_mainWeb->LoadUrl(url, QStringLiteral("main_web_frame_webview"), false);
    return testsupport::pumpUntil([&] { return mainLoads() > before; }, timeoutMs) && lastMainLoadOk();
}

vorq::ICefWebWidget* Window::openPlugin(const QString& url, const QString& pluginId, int timeoutMs)
{
    const vorq::BrowserResult opened = m_pluginBrowser->OpenUrl(url, true, -1, pluginId, PluginPage, nullptr, true);
    vorq::TabContainer* container = opened.GetSuccess() ? m_pluginBrowser->GetWebContainer(opened.GetString()) : nullptr;
    vorq::ICefWebWidget* widget = container ? container->GetWebKernal() : nullptr;
    if (!widget || !widget->GetCefWebView())
        return nullptr;
    // The connection outlives the wait, so the flag is shared and a late signal still finds it
    // alive. The slot drops the signal's own result: a returned widget means that the load ended,
    // not that it succeeded.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(widget->GetCefWebView(), &ICefWebView::SigLoadFinished, widget->GetCefWebView(),
                     [finished](bool) { *finished = true; });
    return testsupport::pumpUntil([finished] { return *finished; }, timeoutMs) ? widget : nullptr;
}

QWebEnginePage* pageOf(vorq::ICefWebWidget* widget)
{
    // A null widget or a view of another class gives a null page, which evaluate accepts, so
    // callers can chain the two unchecked.
    auto* view = widget ? dynamic_cast<QCefWebView*>(widget->GetCefWebView()) : nullptr;
    return view ? view->GetPage() : nullptr;
}

QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    if (!page)
        return QVariant();
    // The answer may come after the wait: it lands in a shared record, never here.
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant& value) {
        result->first = true;
        result->second = value;
    });
    // After a timeout the value is still an invalid QVariant, which callers read as false, 0 or an
    // empty string.
    testsupport::pumpUntil([result] { return result->first; }, timeoutMs);
    return result->second;
}

bool scriptsRan(QWebEnginePage* page)
{
    // Two conditions: the page's own script has set up its object, and the parser is past the
    // loading state.
    return evaluate(page, QStringLiteral("typeof window.Workbench === 'object' && document.readyState !== 'loading'"))
        .toBool();
}

void bridgeCall(QWebEnginePage* page, const char* function, const std::string& text)
{
    // The text reaches the script as the one member of a JSON array literal.
    Json::Value holder(Json::arrayValue);
    holder.append(text);
    // The JSON writer does the escaping: the text {"a":1} arrives as ["{\"a\":1}"][0]. The
    // function name is pasted between quotes as it is, so it must be a plain name. The closing
    // true gives the script a simple value to answer with, whatever the call returns.
    evaluate(page, QStringLiteral("bridgeCall('%1', %2[0]); true;")
                       .arg(QString::fromLatin1(function), QString::fromStdString(JSONUtils::stringFromJSON(holder))));
}

void bridgeCall(QWebEnginePage* page, const char* function, const Json::Value& message)
{
    // The page is handed a string holding JSON, not an object: the message is serialised here and
    // quoted once more by the other overload.
    bridgeCall(page, function, JSONUtils::stringFromJSON(message));
}

std::vector<Json::Value> answers(QWebEnginePage* page, const char* function)
{
    Json::Value texts;
    // Two layers of JSON: the page answers a list whose items are themselves JSON texts, so
    // ["{\"type\":\"notice\"}"] becomes one value with the type notice.
    const QVariant recorded = evaluate(page, QStringLiteral("answers('%1')").arg(QString::fromLatin1(function)));
    std::vector<Json::Value> found;
    if (!JSONUtils::parseJSON(recorded.toString().toStdString(), texts) || !texts.isArray())
        return found;
    for (const Json::Value& text : texts) {
        Json::Value value;
        // The result of the parse is not looked at, so an unreadable item still takes its place
        // and the count stays that of the recorded calls.
        JSONUtils::parseJSON(text.asString(), value);
        found.push_back(value);
    }
    return found;
}

// Counts from 1, so n must be at least 1: n = 2 returns found[1] once two answers are there. A
// timeout gives a null value.
Json::Value awaitAnswer(QWebEnginePage* page, const char* function, std::size_t n, int timeoutMs)
{
    std::vector<Json::Value> found;
    testsupport::pumpUntil(
        [&] {
            found = answers(page, function);
            return found.size() >= n;
        },
        timeoutMs);
    return found.size() >= n ? found[n - 1] : Json::Value();
}

std::vector<Json::Value> receivedOf(const std::string& type)
{
    std::vector<Json::Value> found;
    for (const Json::Value& packet : standIn().received())
        if (packet["type"].asString() == type)
            found.push_back(packet);
    return found;
}

bool loadPackagedPage(vorq::ICefWebWidget* widget, const char* viewName, const std::string& pkgName,
                      const std::string& shippedFolder, const QString& file, int timeoutMs)
{
    // Counts good loads only. The other record has three states: -1 before the answer, 0 for a
    // refusal and 1 for success. Both are shared because the answer may come after this function
    // has returned.
    auto loads = std::make_shared<int>(0);
    auto answered = std::make_shared<int>(-1);
    // Connected before the load is asked for, so that its end cannot be missed.
    QMetaObject::Connection loaded = QObject::connect(widget->GetCefWebView(), &ICefWebView::SigLoadFinished,
                                                      [loads](bool ok) { *loads += ok ? 1 : 0; });
    vorq::ReceptionChat::loadPackagedPage(widget, QString::fromLatin1(viewName), pkgName, shippedFolder, file,
                                          [answered](bool ok) { *answered = ok ? 1 : 0; });
    // A refusal ends the wait at once, but a success alone does not, as the page has still to
    // load. A failed load is not counted, so it leaves the wait running to its timeout.
    testsupport::pumpUntil([=] { return *answered == 0 || *loads > 0; }, timeoutMs);
    QObject::disconnect(loaded);
    return *answered == 1 && *loads > 0 && scriptsRan(pageOf(widget));
}

QWidget* inputOf(vorq::ICefWebWidget* widget)
{
    if (!widget)
        return nullptr;
    // The widget that takes the page's mouse events is an inner child, found by its class name.
    // QByteArray makes this a comparison of the characters and not of two pointers.
    for (QWidget* child : widget->GetWidget()->findChildren<QWidget*>())
        if (child->metaObject()->className() == QByteArray("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget"))
            return child;
    return nullptr;
}

// Turns any text into a script expression: say "hi" becomes ["say \"hi\""][0], so quotes in a
// selector cannot end the string early.
QString jsText(const QString& text)
{
    Json::Value holder(Json::arrayValue);
    holder.append(text.toStdString());
    return QString::fromStdString(JSONUtils::stringFromJSON(holder)) + "[0]";
}

vorq::BaseWidget* showPageWindow(const char* viewName, int width, int height, vorq::ICefWebWidget** web)
{
    // Without a parent the window is left to the caller to delete. A null viewName leaves the web
    // widget unregistered.
    auto* window = new vorq::BaseWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    *web = vorq::VORQBrowser::Instance()->CreateBrowserInside(window, ChatPage);
    if (viewName)
        vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromLatin1(viewName), *web);
    column->addWidget((*web)->GetWidget());
    window->resize(width, height);
    window->show();
    return window;
}

std::vector<ListRow> listRows(QWebEnginePage* page)
{
    // The five places of each inner list follow the order of ListRow's fields, so both sides
    // change together. Missing attributes become empty strings. The content element is preferred
    // to the tip text.
    const QVariant shown = evaluate(page, QStringLiteral(R"(JSON.stringify(Array.from(
        document.querySelectorAll('#list .row')).map(r => {
            const text = r.querySelector('.content') || r.querySelector('.tip-text');
            return [r.dataset.id || '', r.dataset.side || '', r.dataset.kind || '', r.dataset.state || '',
                    text ? text.textContent : ''];
        })))"));
    Json::Value list;
    std::vector<ListRow> found;
    if (!JSONUtils::parseJSON(shown.toString().toStdString(), list) || !list.isArray())
        return found;
    for (const Json::Value& r : list)
        found.push_back({r[0].asString(), r[1].asString(), r[2].asString(), r[3].asString(), r[4].asString()});
    return found;
}

namespace {

// The JSON list of texts the script answers.
QStringList textsOf(const QVariant& answer)
{
    Json::Value list;
    QStringList texts;
    // A page that gives no list yields one text instead of none, so a test that expects an empty
    // list of faults cannot pass on a dead page.
    if (!JSONUtils::parseJSON(answer.toString().toStdString(), list) || !list.isArray())
        return {QStringLiteral("(the page did not answer)")};
    for (const Json::Value& text : list)
        texts << QString::fromStdString(text.asString());
    return texts;
}

} // namespace

QStringList pageTexts(QWebEnginePage* page)
{
    // An element with display none has no client rects, while a hidden one keeps them, hence the
    // two checks. Text nodes are judged by their parent. The title goes in unconditionally and
    // empty texts are dropped at the end.
    return textsOf(evaluate(page, QStringLiteral(R"((() => {
        const shown = (e) => e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
        const texts = [document.title];
        const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = walk.nextNode(); n; n = walk.nextNode())
            if (shown(n.parentElement))
                texts.push(n.textContent.trim());
        for (const e of document.body.querySelectorAll('[alt], [title], [placeholder], [aria-label]'))
            if (shown(e))
                for (const name of ['alt', 'title', 'placeholder', 'aria-label'])
                    texts.push((e.getAttribute(name) || '').trim());
        return JSON.stringify(texts.filter((t) => t)); })())")));
}

QStringList pageFitFaults(QWebEnginePage* page)
{
    // Each element answers only for its own text nodes, so a parent is not blamed for a child's
    // text. One pixel of slack absorbs rounding: in a client width of 100, a scroll width of 101
    // passes and 102 is cut. An ellipsis is excused when the title holds the full text, but not
    // for a box beyond the left or right edge.
    return textsOf(evaluate(page, QStringLiteral(R"((() => {
        const faults = [];
        const width = document.documentElement.clientWidth;
        const hides = (overflow) => overflow === 'hidden' || overflow === 'clip';
        for (const e of document.body.querySelectorAll('*')) {
            const text = Array.from(e.childNodes).filter((c) => c.nodeType === Node.TEXT_NODE)
                .map((c) => c.textContent).join('').trim();
            if (!text || !e.getClientRects().length)
                continue;
            const style = getComputedStyle(e);
            const box = e.getBoundingClientRect();
            const cut = (hides(style.overflowX) && e.scrollWidth > e.clientWidth + 1)
                || (hides(style.overflowY) && e.scrollHeight > e.clientHeight + 1);
            const outside = box.left < -1 || box.right > width + 1;
            if ((cut && !(style.textOverflow === 'ellipsis' && e.title === text)) || outside)
                faults.push(e.tagName.toLowerCase() + '.' + e.className + ': ' + text);
        }
        return JSON.stringify(faults); })())")));
}

ListRow awaitListRow(QWebEnginePage* page, const std::string& id, const std::function<bool(const ListRow&)>& holds,
                     int timeoutMs)
{
    ListRow row;
    testsupport::pumpUntil(
        [&] {
            // Cleared on each poll, so a row that has left the list is not reported from an
            // earlier look. After a timeout the last state seen is returned even if the condition
            // failed, so callers check it again.
            row = ListRow();
            for (const ListRow& shown : listRows(page))
                if (shown.id == id)
                    row = shown;
            return !row.id.empty() && holds(row);
        },
        timeoutMs);
    return row;
}

std::string awaitOwnRow(QWebEnginePage* page, const std::string& text, int timeoutMs)
{
    // The loop has no break, so the last matching row wins. The size check comes first because the
    // subtraction is unsigned: with a row of 10 bytes and a text of 2, the comparison starts at 8.
    std::string id;
    testsupport::pumpUntil(
        [&] {
            // Its bubble ends with the text; a quote may stand before it.
            for (const ListRow& row : listRows(page))
                if (row.side == "right" && row.text.size() >= text.size()
                    && row.text.compare(row.text.size() - text.size(), text.size(), text) == 0)
                    id = row.id;
            return !id.empty();
        },
        timeoutMs);
    return id;
}

bool openConsultation(vorq::ReceptionChat& chat, QWebEnginePage* page, const std::string& pin, int timeoutMs)
{
    // The first pages the page has had, counted from the first call on its document.
    const auto firstPages = [page] {
        // The counter lives in the document and its presence keeps the handler from being wrapped
        // twice; a new document starts again at 0. The page must already have its onMasterMessage,
        // which the wrapper still calls.
        return evaluate(page, QStringLiteral(R"((() => {
            if (!('__firstPages' in window)) {
                window.__firstPages = 0;
                const real = window.onMasterMessage;
                window.onMasterMessage = (e) => { const m = typeof e === 'string' ? JSON.parse(e) : e;
                    if (m && m.type === 'first_page_msg') window.__firstPages++; return real(e); };
            }
            return window.__firstPages; })())"))
            .toInt();
    };
    // This first call also installs the counter, so it must come before the chat opens or the page
    // could receive its messages uncounted. On a page already at 1, the wait needs 2.
    const int before = firstPages();
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    response->ReceptChangeSession(pin, "im.customer", std::string());
    response->ReceptFrameUpdateWaiter("agent01", "vi.ridiru", "Agent One", "", "v1", 0, "");
    response->ReceptFrameUpdateUser("customer", pin, "im.customer", "Alice Chen", pin, "", "Alice Chen");
    // An empty result from open gives false at once, without the wait.
    return !chat.open(agent::consultationInfo(pin)).empty()
           && testsupport::pumpUntil([&] { return firstPages() > before; }, timeoutMs);
}

bool clickElement(vorq::ICefWebWidget* widget, const QString& selector, Qt::MouseButton button)
{
    // Scrolls before measuring, as the scroll moves the box. A box at left 10, top 20, 30 wide and
    // 10 high gives 25,25. A missing node answers an empty text, which splits into one part and
    // fails the size check below.
    const QStringList at = evaluate(pageOf(widget), QStringLiteral(R"((() => {
        const node = document.querySelector(%1);
        if (!node) return '';
        node.scrollIntoView({block: 'nearest'});
        const r = node.getBoundingClientRect();
        return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2);
    })())").arg(jsText(selector)))
                               .toString()
                               .split(',');
    QWidget* input = inputOf(widget);
    if (at.size() != 2 || !input)
        return false;
    const QPoint point(at[0].toInt(), at[1].toInt());
    // The pointer moves there first, so the page sees it over the element before the press. True
    // means that the click was sent, not that the page has reacted.
    QTest::mouseMove(input, point);
    QTest::mouseClick(input, button, Qt::NoModifier, point);
    return true;
}

QImage saveScreenshot(QWidget* widget, const QString& name, const QColor& colour, double share, int timeoutMs)
{
    // A page paints some frames after its load ends: grab until the colour shows.
    QImage image = widget->grab().toImage();
    // An invalid colour means no wait: the first grab is saved.
    if (colour.isValid())
        testsupport::pumpUntil(
            [&] {
                image = widget->grab().toImage();
                return colourShare(image, colour) >= share;
            },
            timeoutMs);
    // The picture is saved even if the colour never came, which leaves something to look at;
    // callers check the share themselves. A null image means that saving failed.
    return saveImage(image, name) ? image : QImage();
}

QImage grabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen. Without a screen the null image counts as a share of 0
    // in colourShare.
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

bool saveImage(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(VORQ_SCREENSHOT_DIR);
    // mkpath also succeeds on a folder that exists, and a picture of the same name is overwritten.
    return !image.isNull() && QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + ".png");
}

double colourShare(const QImage& image, const QColor& colour, int tolerance)
{
    if (image.isNull())
        return 0.0;
    // In this format each pixel is one 32-bit QRgb, which the cast of the scan line below relies
    // on.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qint64 matching = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The tolerance holds per channel and includes its ends: for a red of 46 and a
            // tolerance of 10, values from 36 to 56 match.
            matching += std::abs(qRed(line[x]) - colour.red()) <= tolerance
                                && std::abs(qGreen(line[x]) - colour.green()) <= tolerance
                                && std::abs(qBlue(line[x]) - colour.blue()) <= tolerance
                            ? 1
                            : 0;
        }
    }
    // The product is taken in double, so a large image cannot overflow an int. In a 1000 by 640
    // image, 320000 matches give 0.5.
    return double(matching) / (double(pixels.width()) * pixels.height());
}

} // namespace uiharness
