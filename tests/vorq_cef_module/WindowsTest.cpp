#include "Engine.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_module/QCefWebView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <memory>

using namespace cefengine;
using testsupport::pumpFor;
using testsupport::pumpUntil;

using cefengine::renderWidget;

namespace {

void dropFile(QWidget* target, const QUrl& file)
{
    QMimeData data;
    data.setUrls({file});
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The settings for one scope, as they were at its end.
struct Settings
{
    CefSetting saved = CefCommon::Instance()->GetCefSetting();
    ~Settings() { CefCommon::Instance()->SetCefSetting(saved); }
};

} // namespace

TEST(WindowsTest, ADroppedFileGoesToTheViewThatKeepsItFromThePage)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/dropped report.txt"));
    for (BrowserType type : {ChatPage, MainWebPage, PanelPage}) {
        ViewUnderTest page(type);
        int dragged = 0;
        QSignalSpy outside(page.view.get(), &ICefWebView::SigOpenOutsideUrl);
        QList<QUrl> draggedUrls;
        QObject::connect(page.view.get(), &ICefWebView::SigDragFile, page.view.get(),
                         [&draggedUrls, &dragged](const QMimeData* data) {
                             draggedUrls = data->urls();
                             ++dragged;
                         });
        ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
        QWidget* render = renderWidget(*page.view);
        ASSERT_NE(render, nullptr);
        dropFile(render, file);
        pumpFor(300);
        EXPECT_EQ(draggedUrls, type == ChatPage ? QList<QUrl>{file} : QList<QUrl>{}) << type;
        EXPECT_EQ(dragged, type == ChatPage ? 1 : 0);
        // Other views leave the drop to the engine, which opens the file as a new window.
        if (type == PanelPage)
            continue;
        EXPECT_EQ(outside.count(), type == MainWebPage ? 1 : 0) << type;
        if (type == MainWebPage) {
            EXPECT_EQ(outside.first().at(0).toString(), file.toString());
        }
        EXPECT_EQ(page.view->GetUrl().path(), QStringLiteral("/web/plain.html"));
    }
}

TEST(WindowsTest, AViewOfAnotherKindGetsNewWindowsAsPopupViews)
{
    ViewUnderTest page(BrowserType(6));
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    const QString target = pageUrl(foreignHost, QStringLiteral("/web/headers"));
    page.view->ExecuteJavaScript(QStringLiteral("window.open('%1');").arg(target));
    ASSERT_TRUE(pumpUntil([&] { return !page.delegate->popups.isEmpty(); }, 10000));
    std::unique_ptr<ICefWebView> popup(page.delegate->popups.first());
    EXPECT_EQ(page.delegate->popupUrls, QStringList{target});
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_EQ(popup->parentWidget(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return popup->GetUrl().toString() == target; }, 10000));

    // A view marked as a popup waits for the page it is given and never makes one.
    QCefWebView marked(QSharedPointer<Delegate>(new Delegate), nullptr, PanelPage);
    marked.SetPopup(true);
    marked.LoadUrl(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html"))), QStringLiteral("p"));
    pumpFor(400);
    EXPECT_EQ(marked.GetBrowserId(), 0);
}

TEST(WindowsTest, DeveloperToolsOpenBesideOrInsideAndClose)
{
    ViewUnderTest inspected(PanelPage);
    ASSERT_TRUE(inspected.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    QWebEnginePage* page = inspected.view->GetPage();
    inspected.view->ShowDevTools(inspected.view.get());
    ASSERT_NE(page->devToolsPage(), nullptr);
    QWidget* window = page->devToolsPage()->view();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DevTools"));
    EXPECT_TRUE(window->isVisible());
    inspected.view->CloseDevTools();
    EXPECT_EQ(page->devToolsPage(), nullptr);
    EXPECT_FALSE(window->isVisible());

    ViewUnderTest host(PanelPage);
    host.view->AttachDevTools(inspected.view.get());
    ASSERT_NE(page->devToolsPage(), nullptr);
    EXPECT_TRUE(host.view->isAncestorOf(page->devToolsPage()->view()));
    EXPECT_EQ(host.view->GetPage(), nullptr) << "the host's own page stays as it was";
}

TEST(WindowsTest, TheInternalIdIsTheFirstDebuggingTargetsAskedOnce)
{
    Settings settings;
    CefSetting setting = settings.saved;
    setting.SetInternalId(true);
    // The stand-in answers for the engine's debugging port.
    setting.SetRemoteDebuggingPort(standIn().httpPort());
    CefCommon::Instance()->SetCefSetting(setting);
    const auto asked = [] {
        int count = 0;
        for (const devserver::HttpExchange& request : standIn().httpRequests())
            count += request.path == "/json" ? 1 : 0;
        return count;
    };
    const int before = asked();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/headers")))));
    ASSERT_TRUE(pumpUntil([&] { return !page.view->GetInternalId().isEmpty(); }, 10000));
    EXPECT_EQ(page.view->GetInternalId(), QStringLiteral("first-target"));
    EXPECT_EQ(asked() - before, 1);
}

TEST(WindowsTest, AnAddressWithoutSchemeIsReadAsHttp)
{
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(QStringLiteral("www.zorvan.test/web/plain.html"))));
    EXPECT_EQ(page.view->GetOriginalUrl(), QUrl(QStringLiteral("http://www.zorvan.test/web/plain.html")));
    EXPECT_EQ(page.view->GetUrl().host(), QStringLiteral("www.zorvan.test"));
}

namespace {

// What the page's script answers; empty when no answer came.
QString pageAnswer(QWebEngineView& browser, const QString& script)
{
    auto answer = std::make_shared<QString>();
    auto came = std::make_shared<bool>(false);
    browser.page()->runJavaScript(script, [answer, came](const QVariant& result) {
        *answer = result.toString();
        *came = true;
    });
    pumpUntil([&] { return *came; }, 5000);
    return *answer;
}

// A panel view alone in a shown window, counting the pages it finished loading.
struct PanelWindow
{
    QSharedPointer<Delegate> delegate = QSharedPointer<Delegate>::create();
    QWidget window;
    QCefWebView* view = new QCefWebView(delegate, &window, PanelPage);
    int loads = 0;

    PanelWindow()
    {
        (new QVBoxLayout(&window))->addWidget(view);
        window.resize(400, 300);
        window.show();
        QObject::connect(view, &ICefWebView::SigLoadFinished, view, [this](bool) { ++loads; });
    }
    // The address loaded, once its page has finished loading.
    bool load(const QString& url)
    {
        const int before = loads;
        view->LoadUrl(url, QStringLiteral("test_view"));
        return pumpUntil([this, before] { return loads > before; }, 20000);
    }
};

} // namespace

// An agent walks a page's bar by Tab and opens the next entry by Return, pressing Tab again
// the moment the entry's page has loaded: each Tab moves along the new page's bar, none
// leaves the page for the window's next control however soon it comes.
TEST(WindowsTest, TheFirstTabAfterANewPageLoadedStaysInThatPage)
{
    standIn();
    auto delegate = QSharedPointer<Delegate>::create();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new QCefWebView(delegate, &window, PanelPage);
    layout->addWidget(view);
    auto* after = new QPushButton(QStringLiteral("after the page"), &window);
    layout->addWidget(after);
    window.resize(400, 340);
    window.show();
    int loads = 0;
    QObject::connect(view, &ICefWebView::SigLoadFinished, view, [&loads](bool) { ++loads; });
    view->LoadUrl(pageUrl(homeHost, QStringLiteral("/web/bar.html?at=1")), QStringLiteral("test_view"));
    ASSERT_TRUE(pumpUntil([&] { return loads == 1; }, 20000));
    auto* browser = view->findChild<QWebEngineView*>();
    ASSERT_NE(browser, nullptr);
    renderWidget(*view)->setFocus();
    ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, QStringLiteral("document.activeElement.id")) == QLatin1String("e1"); }));
    const QString where = QStringLiteral("location.search + ' ' + document.activeElement.id");
    // Tab from entry 1 to 2, opened; on to 3, opened; Shift+Tab back to 2 and to 1, each
    // opened; three times round.
    const struct
    {
        int from;
        int to;
        Qt::Key key;
    } walk[] = {{1, 2, Qt::Key_Tab}, {2, 3, Qt::Key_Tab}, {3, 2, Qt::Key_Backtab}, {2, 1, Qt::Key_Backtab}};
    for (int step = 0; step < 12; ++step) {
        const auto& [from, to, key] = walk[step % 4];
        SCOPED_TRACE("step " + std::to_string(step) + " from entry " + std::to_string(from));
        QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        const QString wanted = QStringLiteral("?at=%1 e%2").arg(from).arg(to);
        ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, where) == wanted; }, 10000))
            << "the page answers " << pageAnswer(*browser, where).toStdString() << "; the keyboard on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        ASSERT_FALSE(after->hasFocus());
        const int before = loads;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return loads > before; }, 20000));
        ASSERT_FALSE(after->hasFocus());
    }
}

// The agent comes back to the window and types at once, while the page is busy: the key
// reaches the page before the view's word that the keyboard came, and lands in the field the
// agent left, not on the node the page's focus rested on while the keyboard was away.
TEST(WindowsTest, ALetterTypedAsTheKeyboardComesBackToABusyPageLandsInTheFieldLeft)
{
    standIn();
    PanelWindow panel;
    QCefWebView* view = panel.view;
    QWidget& window = panel.window;
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    ASSERT_TRUE(panel.load(pageUrl(homeHost, QStringLiteral("/web/bar.html"))));
    auto* browser = view->findChild<QWebEngineView*>();
    ASSERT_NE(browser, nullptr);
    const auto activate = [](QWidget& shown) {
        shown.show();
        shown.activateWindow();
        return pumpUntil([&] { return QApplication::activeWindow() == &shown; });
    };
    ASSERT_TRUE(activate(window));
    renderWidget(*view)->setFocus();
    ASSERT_EQ(pageAnswer(*browser, QStringLiteral("document.body.insertAdjacentHTML('beforeend', '<input id=\"field\">');"
                                                  " document.getElementById('field').focus(); 'made'")),
              QStringLiteral("made"));
    const QString where = QStringLiteral("(document.hasFocus() ? 'with the keyboard on ' : 'without the keyboard on ')"
                                         " + (document.activeElement.id || document.activeElement.tagName)"
                                         " + ', the field holding \"' + document.getElementById('field').value + '\"'");
    ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, where) == QLatin1String("with the keyboard on field, the field holding \"\""); }, 10000))
        << pageAnswer(*browser, where).toStdString();
    const QString parked = QStringLiteral("!document.hasFocus() && document.activeElement.getAttribute('aria-hidden') === 'true'");
    QString typed;
    for (int busyMs : {300, 1000, 2000}) {
        SCOPED_TRACE("busy " + std::to_string(busyMs) + " ms");
        ASSERT_TRUE(activate(elsewhere));
        ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, parked) == QLatin1String("true"); }, 10000))
            << pageAnswer(*browser, where).toStdString();
        ASSERT_EQ(pageAnswer(*browser, QStringLiteral("setTimeout(() => { const end = Date.now() + %1;"
                                                      " while (Date.now() < end) {} }, 0); 'busy'")
                                           .arg(busyMs)),
                  QStringLiteral("busy"));
        pumpFor(20);
        elsewhere.hide();
        ASSERT_TRUE(activate(window));
        ASSERT_EQ(QApplication::focusWidget(), renderWidget(*view));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("z"));
        typed += QLatin1Char('z');
        const QString wanted = QStringLiteral("with the keyboard on field, the field holding \"%1\"").arg(typed);
        ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, where) == wanted; }, 10000))
            << "the page is " << pageAnswer(*browser, where).toStdString();
    }
}

// The view holds the keyboard from before its first page (it is its window's one control),
// which the engine's widget takes as the engine makes the page, and as it loads the next
// pages, of the same site or of another: each page, once loaded, has the keyboard on the
// element it gives it, never on the node its focus rests on while the keyboard is away.
TEST(WindowsTest, APageLoadedWhileTheViewHoldsTheKeyboardHasIt)
{
    standIn();
    PanelWindow panel;
    QCefWebView* view = panel.view;
    panel.window.activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &panel.window; }));
    ASSERT_TRUE(panel.load(pageUrl(homeHost, QStringLiteral("/web/bar.html"))));
    auto* browser = view->findChild<QWebEngineView*>();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return renderWidget(*view) != nullptr; }, 10000));
    renderWidget(*view)->setFocus();
    const QString where = QStringLiteral("(document.hasFocus() ? 'with the keyboard on ' : 'without the keyboard on ')"
                                         " + (document.activeElement.id || document.activeElement.tagName)");
    for (const char* host : {homeHost, foreignHost, homeHost, subHost, foreignHost}) {
        for (int entry = 1; entry <= 3; ++entry) {
            SCOPED_TRACE(std::string(host) + ", entry " + std::to_string(entry));
            ASSERT_TRUE(panel.load(pageUrl(host, QStringLiteral("/web/bar.html?at=%1").arg(entry))));
            const QString wanted = QStringLiteral("with the keyboard on e%1").arg(entry);
            ASSERT_TRUE(pumpUntil([&] { return pageAnswer(*browser, where) == wanted; }, 10000))
                << "the page is " << pageAnswer(*browser, where).toStdString() << "; the keyboard on "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        }
    }
}
