#pragma once

#include <json/value.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <memory>
#include <string>
#include <vector>

class QImage;
class QWebEnginePage;
class QWidget;

namespace agent {
class Agent;
}
namespace devserver {
class DevServer;
}
namespace vorq {
class BaseTitleBar;
class BaseWidget;
class IBrowserWidget;
class ICefWebWidget;
class ReceptionChat;
} // namespace vorq

// The workbench's user-interface infrastructure started in this process as the program
// starts it, over the stand-in on 127.0.0.1, and its windows. Main thread only.
namespace uiharness {

// The home domain of the engine settings (over plain http), a host of it, and a host
// outside it; the stand-in serves both as the pages' proxy.
extern const char homeDomain[];
extern const char homeHost[];
extern const char otherHost[];
// What /ui/bridge.html paints on a home host and on any other, and the colour of the
// answers it lists.
extern const QColor homeColour;
extern const QColor otherColour;
extern const QColor answerColour;

// Once per process: the main queue, the core from a test-override file pointing every
// endpoint at the stand-in, the browser engine with the stand-in as its proxy, the web
// bridge, the DPI, skin and language managers, then the agent's login. Empty on
// success, else what failed; later calls answer the first one's result.
std::string startWorkbench();
// As the program ends, while the application object lives: the browser library quits,
// the engine's pages and profiles end, and the core stops. Nothing of the workbench may
// be used after it.
void stopWorkbench();
devserver::DevServer& standIn();
agent::Agent& workbenchAgent();

QString pageUrl(const char* host, const QString& path);

// A shown top-level window of the widget library: a title bar over the plug-in browser
// (registered as "plugin_browser") beside the main web page (registered as
// "main_web_frame_webview").
class Window
{
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Loads the address into the main web page and waits for the load's end; whether it
    // ended well in time. The waits are long, as a busy machine can hold a new page's
    // renderer back for tens of seconds.
    bool loadMain(const QString& url, int timeoutMs = 60000);
    // Opens the address in a plug-in tab of that plug-in code and waits for its load's
    // end; the tab's web widget, null when it did not load in time.
    vorq::ICefWebWidget* openPlugin(const QString& url, const QString& pluginId, int timeoutMs = 60000);

    vorq::BaseWidget* window() const { return m_window.get(); }
    vorq::BaseTitleBar* titleBar() const { return m_titleBar; }
    vorq::IBrowserWidget* pluginBrowser() const { return m_pluginBrowser; }
    vorq::ICefWebWidget* mainWeb() const { return m_mainWeb; }
    // Ends of the main web page's loads so far, and whether each ended well.
    int mainLoads() const { return m_mainLoads->size(); }
    bool lastMainLoadOk() const { return !m_mainLoads->isEmpty() && m_mainLoads->last(); }

private:
    std::unique_ptr<vorq::BaseWidget> m_window;
    vorq::BaseTitleBar* m_titleBar = nullptr;
    vorq::IBrowserWidget* m_pluginBrowser = nullptr;
    vorq::ICefWebWidget* m_mainWeb = nullptr;
    std::shared_ptr<QList<bool>> m_mainLoads = std::make_shared<QList<bool>>();
};

// The engine's page of a web widget; null for none.
QWebEnginePage* pageOf(vorq::ICefWebWidget* widget);
// Runs the script in the page's main frame and waits for its result; an invalid value
// after the time-out.
QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);
// True once every script of the packaged page ran: window.Workbench comes with its first
// script, the bridge's onMasterMessage later, and a case that wraps it before would see
// its wrapper replaced.
bool scriptsRan(QWebEnginePage* page);

// A call of the page's injected object with the text, or with the message as its JSON
// text.
void bridgeCall(QWebEnginePage* page, const char* function, const std::string& text);
void bridgeCall(QWebEnginePage* page, const char* function, const Json::Value& message);
// What the page wrote into its DOM of the calls of its answer function ("onTcpReply",
// "onTcpPush", "onHttpResponse"), in order.
std::vector<Json::Value> answers(QWebEnginePage* page, const char* function);
// Waits until the page holds at least n answers of the function and answers the nth
// (1-based); null when it did not come in time.
Json::Value awaitAnswer(QWebEnginePage* page, const char* function, std::size_t n = 1, int timeoutMs = 10000);
// The packets of the type the stand-in received, in order.
std::vector<Json::Value> receivedOf(const std::string& type);

// Loads the page (a file of the web package) into the widget as the window does, under
// the view's name, and waits for its load's end; whether the package had an intact
// folder and the page loaded with its scripts.
bool loadPackagedPage(vorq::ICefWebWidget* widget, const char* viewName, const std::string& pkgName,
                      const std::string& shippedFolder, const QString& file, int timeoutMs = 90000);
// The engine's widget that takes a view's mouse and keys; null for none.
QWidget* inputOf(vorq::ICefWebWidget* widget);
// Clicks, as the agent does, the middle of the first element the selector finds (scrolled
// into view); false when there is none.
bool clickElement(vorq::ICefWebWidget* widget, const QString& selector, Qt::MouseButton button = Qt::LeftButton);
// The text as a JavaScript expression.
QString jsText(const QString& text);

// A shown frameless window of the size holding one chat-page engine view, registered
// under the view's name when one is given; the window, with the view in *web.
vorq::BaseWidget* showPageWindow(const char* viewName, int width, int height, vorq::ICefWebWidget** web);

// One shown row of a packaged page's message list.
struct ListRow
{
    std::string id, side, kind, state, text;
};
// The rows of the page's list, in order.
std::vector<ListRow> listRows(QWebEnginePage* page);
// What the page shows an agent, as the language check reads it: the text of each shown
// text node, and the names a reader or a hover gives (alt, title, placeholder,
// aria-label) of the shown elements, with the document's title.
QStringList pageTexts(QWebEnginePage* page);
// The page's fit check: each shown element whose own text is cut (it overflows a box that
// hides what overflows, unless shortened with "…" with the whole text as its title) or
// reaches past the page's sides, as "tag.class: text".
QStringList pageFitFaults(QWebEnginePage* page);
// Waits until the row of the id is shown and holds; the row then (empty when it never
// did).
ListRow awaitListRow(QWebEnginePage* page, const std::string& id, const std::function<bool(const ListRow&)>& holds,
                     int timeoutMs = 20000);
// Waits until an agent's row (on the right) ends with the text; its id, "" when none came.
std::string awaitOwnRow(QWebEnginePage* page, const std::string& text, int timeoutMs = 20000);

// A new customer's consultation (of the pin) opened in the chat as the reception screen
// opens one: the reception page in the page told the session, the agent ("Agent One",
// "agent01") and the customer ("Alice Chen"), then the chat opened. Waits until the page
// has had the chat's first page; whether the chat opened and that page came in time.
bool openConsultation(vorq::ReceptionChat& chat, QWebEnginePage* page, const std::string& pin,
                      int timeoutMs = 20000);

// The whole screen, the windows of every process on it.
QImage grabScreen();
// Saves the picture as <build>/screenshots/ui_integration/<name>.png; false when it
// could not be saved.
bool saveImage(const QImage& image, const QString& name);
// Grabs the widget, saves it as <build>/screenshots/ui_integration/<name>.png and
// answers the picture (null when it could not be saved). With a colour, grabs again
// until that share of the picture shows it or the time is up.
QImage saveScreenshot(QWidget* widget, const QString& name, const QColor& colour = QColor(), double share = 0,
                      int timeoutMs = 5000);
// The share (0 to 1) of the picture's pixels within the tolerance of the colour in
// each channel.
double colourShare(const QImage& image, const QColor& colour, int tolerance = 6);

} // namespace uiharness
