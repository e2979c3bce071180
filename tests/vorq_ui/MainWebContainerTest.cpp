// The web layout's container with the browser engine of the case's process: its main
// page served by the stand-in at the configured main-web address (as the engine's proxy),
// over the core logged in on it. The page notes every call the workbench makes into it.

#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "common/BrowserEngine.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/MainWindow.h"

#include <json/value.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEnginePage>

#include <memory>
#include <string>
#include <vector>

namespace mainwebcontainertest {

using vorq::ICefWebWidget;
using vorq::MainWebContainer;

// An upper limit only: the waits return as soon as their condition holds, so a large value costs
// time just on failure.
const int kPageMs = 60000;
// The name the container's view is registered under, which is also the "page" field of the
// messages sent to it.
const char kMainView[] = "main_web_frame_webview";

// Any value's compact text, a lone string or number too.
std::string js(const Json::Value& value)
{
    // Wrapping in an array gives a bare value a container to be printed in, so results carry
    // brackets: 42 reads "[42]" and an object reads [{"a":1}]. Expected strings in the cases
    // include them.
    Json::Value holder(Json::arrayValue);
    holder.append(value);
    return JSONUtils::stringFromJSON(holder);
}

// The calls of the page function the workbench made in the page, each {type, value}.
std::vector<Json::Value> calls(ICefWebWidget* widget, const char* function)
{
    // A missing page gives an empty list instead of a failure, so polling can begin before the
    // engine has made the page.
    QWebEnginePage* page = uiharness::pageOf(widget);
    return page ? uiharness::answers(page, function) : std::vector<Json::Value>();
}

// The values of the page's "onDremMessage" calls, in order.
std::vector<std::string> dremValues(ICefWebWidget* widget)
{
    std::vector<std::string> values;
    for (const Json::Value& call : calls(widget, "onDremMessage"))
        values.push_back(js(call["value"]));
    return values;
}


// The setting is stored asynchronously and this returns once the callback has come. The assertion
// leaves only this helper, so a caller carries on after a failure.
void storeUIMode(int mode)
{
    // Shared with the callback, which may still arrive after the wait has given up and this
    // function's locals are gone.
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

// The cases hold the container through makeContainer() and follow its loads with awaitReady() and
// awaitLoading(). They judge it from both sides: pendingScripts() shows what it holds back, and
// the calls noted in the page show what was delivered.
class MainWebContainerTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        EngineWorkbenchTest::SetUp();
        // A fatal assertion in the inherited SetUp returns only from that function, so the failure
        // has to be checked here before going on.
        if (HasFatalFailure())
            return;
        owner.resize(1000, 700);
        owner.show();
    }
    void TearDown() override
    {
        // Destroyed while its parent widget and the engine are still there, with time for queued
        // work to finish before the next case.
        container.reset();
        testsupport::pumpFor(50);
    }

    // Loading only starts here: the container returned is usually not ready yet, and cases use
    // that stretch to test held scripts. The pointer is borrowed; the fixture keeps ownership.
    MainWebContainer* makeContainer()
    {
        container = std::make_unique<MainWebContainer>(&owner);
        container->setGeometry(owner.rect());
        container->init();
        container->show();
        return container.get();
    }

    bool awaitReady(int timeoutMs = kPageMs)
    {
        return testsupport::pumpUntil([this] { return container->pageReady(); }, timeoutMs);
    }
    // Needed after LoadUrl() or Reload() on a ready page, where readiness drops only once the load
    // begins. Calling awaitReady() directly could succeed on the page that is about to be left.
    bool awaitLoading()
    {
        return testsupport::pumpUntil([this] { return !container->pageReady(); }, kPageMs);
    }

    // Declared before the container, so the container goes first. In the other order the parent
    // would delete its child and the unique_ptr would delete it again.
    QWidget owner;
    std::unique_ptr<MainWebContainer> container;
};

// The second half checks ownership of the registered name: it follows the newest container, and an
// older one may clear the entry only while it is still its own.
TEST_F(MainWebContainerTest, TheMainPageComesFromTheConfiguredAddressUnderItsName)
{
    MainWebContainer* made = makeContainer();
    ICefWebWidget* web = made->GetCefWebWidget();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kMainView)), web);
    ASSERT_TRUE(awaitReady());
    EXPECT_EQ(web->GetUrl().toString().toStdString(), VORQCore::shareInstance()->getCoreConfig().mainWebUrl);

    // A container that goes after a newer one took the name leaves the newer one's.
    auto newer = std::make_unique<MainWebContainer>(&owner);
    // Registers the newer view under the same name and so replaces the entry of the first
    // container, which is still alive.
    newer->init();
    container.reset();
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kMainView)),
              newer->GetCefWebWidget());
    newer.reset();
    EXPECT_EQ(vorq::VORQBrowser::Instance()->GetCefViewFromMap(QString::fromLatin1(kMainView)), nullptr);
}

// Readiness belongs to the current load, not to the container's life. Each stage sends numbered
// messages, so the page's notes show which were released, in what order, and that none came twice.
TEST_F(MainWebContainerTest, ScriptsWaitForTheNextGoodLoadAndRunOnceInOrder)
{
    MainWebContainer* made = makeContainer();
    ICefWebWidget* web = made->GetCefWebWidget();
    ASSERT_NE(web, nullptr);
    // Before the first load has ended: held, the host's text exactly as sent.
    ASSERT_FALSE(made->pageReady());
    EXPECT_TRUE(made->forwardDremMessage(QStringLiteral(R"({"a":1})")));
    EXPECT_TRUE(made->forwardDremMessage(QStringLiteral(R"({"n":2})")));
    // Nothing has pumped the event loop since the container was made, so the load cannot have
    // ended between the two calls.
    ASSERT_EQ(made->pendingScripts().size(), 2);
    EXPECT_EQ(made->pendingScripts().front(), QStringLiteral(R"(onDremMessage({"a":1});)"));
    ASSERT_TRUE(awaitReady());
    EXPECT_TRUE(made->pendingScripts().isEmpty());
    ASSERT_TRUE(testsupport::pumpUntil([web] { return dremValues(web).size() >= 2; }, kPageMs));
    EXPECT_EQ(dremValues(web), (std::vector<std::string>{R"([{"a":1}])", R"([{"n":2}])"}));

    // A load that fails releases nothing; the next good one releases all held so far.
    const QString mainUrl = web->GetUrl().toString();
    web->LoadUrl(uiharness::pageUrl("www.example.test", QStringLiteral("/web/dropped")), kMainView, false);
    ASSERT_TRUE(awaitLoading());
    made->forwardDremMessage(QStringLiteral(R"({"n":3})"));
    // Waits on IsLoading() and not on pageReady(), since a failed load ends without making the
    // page ready.
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !web->IsLoading(); }, kPageMs));
    // Leaves time for a late load notification, which must neither mark the page ready nor release
    // the held script.
    testsupport::pumpFor(300);
    EXPECT_FALSE(made->pageReady());
    EXPECT_EQ(made->pendingScripts().size(), 1);
    web->LoadUrl(mainUrl, kMainView, false);
    made->forwardDremMessage(QStringLiteral(R"({"n":4})"));
    ASSERT_TRUE(awaitReady());
    ASSERT_TRUE(testsupport::pumpUntil([web] { return dremValues(web).size() >= 2; }, kPageMs));
    testsupport::pumpFor(200);
    // The page's notes start empty with each new document, so messages 1 and 2 are absent. Message
    // 3, held across the failed load, comes before message 4, sent during the good one.
    EXPECT_EQ(dremValues(web), (std::vector<std::string>{R"([{"n":3}])", R"([{"n":4}])"}));

    // A reload holds them again, though the page was ready before.
    web->Reload();
    ASSERT_TRUE(awaitLoading());
    made->forwardDremMessage(QStringLiteral(R"({"n":5})"));
    EXPECT_EQ(made->pendingScripts().size(), 1);
    ASSERT_TRUE(awaitReady());
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !dremValues(web).empty(); }, kPageMs));
    // The wait above ends at the first call; this pause would reveal a second delivery of the same
    // script.
    testsupport::pumpFor(200);
    EXPECT_EQ(dremValues(web), std::vector<std::string>{R"([{"n":5}])"});

    // On a ready page a script runs at once.
    made->forwardDremMessage(QStringLiteral(R"({"n":6})"));
    EXPECT_TRUE(made->pendingScripts().isEmpty());
    // Two entries are expected: message 5, released after the reload, and message 6, which ran
    // without being held.
    ASSERT_TRUE(testsupport::pumpUntil([web] { return dremValues(web).size() == 2; }, kPageMs));
}

TEST_F(MainWebContainerTest, ScriptsForAPageThatNeverLoadsStayWithinTheCapNewestKept)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    MainWebContainer* made = makeContainer();
    ASSERT_FALSE(made->pageReady());
    const int sent = 10000;
    // The loop never returns to the event loop, so the page cannot become ready midway and all the
    // messages go through the queue.
    for (int n = 1; n <= sent; ++n)
        made->forwardDremMessage(QStringLiteral(R"({"n":%1})").arg(n));
    ASSERT_EQ(made->pendingScripts().size(), MainWebContainer::MaxPendingScripts);
    // Numbers run from 1, so the oldest survivor is sent minus cap plus 1. With a cap of 1000, for
    // instance, messages 9001 to 10000 would be kept.
    const int firstKept = sent - MainWebContainer::MaxPendingScripts + 1;
    EXPECT_EQ(made->pendingScripts().front(), QStringLiteral(R"(onDremMessage({"n":%1});)").arg(firstKept));
    EXPECT_EQ(made->pendingScripts().back(), QStringLiteral(R"(onDremMessage({"n":%1});)").arg(sent));
    EXPECT_NE(log.text().find("main web page script dropped"), std::string::npos);

    // The page, once there, hears the kept ones in order.
    ICefWebWidget* web = made->GetCefWebWidget();
    ASSERT_TRUE(awaitReady());
    // Waits for the full number and compares the exact size afterwards, so both missing and
    // surplus scripts are noticed.
    ASSERT_TRUE(testsupport::pumpUntil(
        [web] { return dremValues(web).size() >= std::size_t(MainWebContainer::MaxPendingScripts); }, kPageMs));
    const std::vector<std::string> heard = dremValues(web);
    ASSERT_EQ(heard.size(), std::size_t(MainWebContainer::MaxPendingScripts));
    EXPECT_EQ(heard.front(), "[{\"n\":" + std::to_string(firstKept) + "}]");
    EXPECT_EQ(heard.back(), "[{\"n\":" + std::to_string(sent) + "}]");
}

// The message becomes part of a script, so it must be one complete JSON value. The rows cover
// values that are passed on, text that is refused, and text built to close the call and run
// something after it.
TEST_F(MainWebContainerTest, HostMessagesReachThePageAsTheJsonValueTheyReadAsOrNotAtAll)
{
    MainWebContainer* made = makeContainer();
    ICefWebWidget* web = made->GetCefWebWidget();
    ASSERT_TRUE(awaitReady());

    Json::Value big(Json::objectValue);
    // 1 << 20 is 1048576 characters, checking that a long message is neither cut nor refused.
    big["text"] = std::string(1 << 20, 'x');
    const struct
    {
        const char* what;
        std::string message;
        bool arrives;
        const char* type;
    } cases[] = {
        {"an object", R"({"type":"open","body":{"pin":"c1","n":[1,2]}})", true, "object"},
        {"a string that would end the call", R"("\"); alert(1); (\"")", true, "string"},
        {"a number", "42", true, "number"},
        {"text that is not JSON", "alert(1)", false, ""},
        {"an object with script after it", R"({"a":1}); alert(1); ({)", false, ""},
        {"an empty text", "", false, ""},
        {"1 MB of JSON", js(big), true, "object"},
    };
    // Counts delivered messages over all rows, since the page keeps its earlier calls. Refused
    // rows do not raise it, so the final comparison shows that they never arrived, even late.
    std::size_t expected = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(made->forwardDremMessage(QString::fromStdString(c.message)), c.arrives) << c.what;
        if (!c.arrives)
            continue;
        ++expected;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return calls(web, "onDremMessage").size() >= expected; }, kPageMs))
            << c.what;
        const Json::Value heard = calls(web, "onDremMessage").back();
        EXPECT_EQ(heard["type"].asString(), c.type) << c.what;
        // Both sides are parsed and printed by the same code, so differences in spacing or key
        // order do not matter, only the value.
        Json::Value sent;
        ASSERT_TRUE(JSONUtils::parseJSON(c.message, sent));
        EXPECT_EQ(js(heard["value"]), js(sent)) << c.what;
    }
    testsupport::pumpFor(300);
    EXPECT_EQ(calls(web, "onDremMessage").size(), expected);
    // The page notes calls to alert as well, so an empty list shows that no part of a message got
    // out of its argument.
    EXPECT_TRUE(calls(web, "alert").empty()) << "the host's text ran as script";
}

TEST_F(MainWebContainerTest, APageSwitchGoesToTheMainPageAsOneMasterMessage)
{
    MainWebContainer* made = makeContainer();
    ICefWebWidget* web = made->GetCefWebWidget();
    // Called before the first load has ended, so the switch goes through the same queue as host
    // messages and counts as one held script.
    made->switchMainWebPageWhenReady(QStringLiteral("orders/list"));
    ASSERT_EQ(made->pendingScripts().size(), 1);
    ASSERT_TRUE(awaitReady());
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !calls(web, "onMasterMessage").empty(); }, kPageMs));
    testsupport::pumpFor(200);
    const std::vector<Json::Value> heard = calls(web, "onMasterMessage");
    ASSERT_EQ(heard.size(), 1u);
    const Json::Value& message = heard.front()["value"];
    EXPECT_EQ(message["type"].asString(), "switch_web_page");
    EXPECT_EQ(message["page"].asString(), kMainView);
    EXPECT_EQ(message["body"]["path"].asString(), "orders/list");
    // The id differs from message to message, so only its presence is checked.
    EXPECT_FALSE(message["id"].asString().empty());
}

TEST_F(MainWebContainerTest, TheMainPagesDownloadRequestsOpenTheDownloadManager)
{
    MainWebContainer* made = makeContainer();
    ICefWebWidget* web = made->GetCefWebWidget();
    ASSERT_TRUE(awaitReady());
    // No manager may exist beforehand, otherwise finding one later would not show that the page's
    // request opened it.
    ASSERT_EQ(vorq::AttachmentDownloader::instance(), nullptr);
    // Two requests, so the second one meets a manager that is already open; each must still get
    // its own reply.
    for (int n = 0; n < 2; ++n)
        uiharness::evaluate(uiharness::pageOf(web), QStringLiteral("local('local.download.open_manager', {}); true;"));
    ASSERT_TRUE(testsupport::pumpUntil([web] { return calls(web, "onTcpReply").size() >= 2; }, kPageMs));
    for (const Json::Value& reply : calls(web, "onTcpReply"))
        EXPECT_EQ(reply["value"]["code"].asInt(), 1) << js(reply);
    vorq::AttachmentDownloader* shown = vorq::AttachmentDownloader::instance();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    shown->close();
    // Runs deletions that closing may have put off, so that the next case does not find this
    // manager.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two openings in a row and then the return to the web page: the panel is replaced, not reused,
// and none is left once the page is back. The stacked widget shows what is visible,
// settingsPanel() what the container still holds.
TEST_F(MainWebContainerTest, TheSettingsPageIsBuiltAnewEachTimeAndGivesWayToThePage)
{
    MainWebContainer* made = makeContainer();
    auto* stack = made->findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    made->slotSwitchSettingWidget();
    QPointer<vorq::SettingsPanel> first = made->settingsPanel();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(stack->currentWidget(), first.data());
    made->slotSwitchSettingWidget();
    QPointer<vorq::SettingsPanel> second = made->settingsPanel();
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(stack->currentWidget(), second.data());
    // The replaced panel is released through a deferred deletion, which has to be delivered before
    // the QPointer can be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the first page stays";
    made->switchMainWebFrame();
    EXPECT_EQ(made->settingsPanel(), nullptr);
    EXPECT_EQ(stack->currentWidget(), made->GetCefWebWidget()->GetWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

class MainWebContainerGoldenTest : public testsupport::InEachLanguage, public MainWebContainerTest
{
protected:
    // The cases after it in the process, after a failed one too, open in the classic layout
    // at the suite's usual DPI.
    void TearDown() override
    {
        // The container goes first, so it is not restyled by the density and skin change that
        // follows.
        MainWebContainerTest::TearDown();
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        // The mode is stored in the core's settings and not in the window, so it would otherwise
        // carry over to windows opened later.
        storeUIMode(0);
    }
};

// The image is taken of a whole MainWindow, which builds its own web container; the fixture's
// owner widget plays no part in it.
TEST_P(MainWebContainerGoldenTest, TheWebLayoutWithTheMainPageLooksAsItsGolden)
{
    owner.hide();
    // Stored before the window is constructed, since the window takes its layout from this
    // setting; isNewUI() below confirms that it did.
    storeUIMode(1);
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
    vorq::MainWindow window(false);
    ASSERT_TRUE(window.isNewUI());
    window.show();
    MainWebContainer* web = window.webContainer();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([web] { return web->pageReady(); }, kPageMs));
    // The page's first frame reaches the widget after the load's end.
    const QColor strip(0x2d, 0x6c, 0xdf);
    QImage shown;
    // Each poll grabs the window again, and the last grab stays in shown for the comparison. The
    // page counts as drawn when over 3% of the image has the strip's colour, which is 21000 pixels
    // in an image of 1000 by 700. If that never happens, the golden comparison fails and reports
    // it.
    testsupport::pumpUntil(
        [&] {
            shown = window.grab().toImage();
            return uiharness::colourShare(shown, strip) > 0.03;
        },
        kPageMs);
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(
        VORQ_UI_TESTS_DIR "/goldens", QStringLiteral("main_web_layout_%1").arg(dpi), shown, &window);
    EXPECT_TRUE(result.matched) << result.message;
    // The window buttons stand out from the light bar: each glyph has dark strokes.
    for (const char* name : {"MinBtn", "MaxBtn", "CloseBtn"}) {
        // More than one button can bear the same object name, so the search keeps the visible one;
        // the assertion covers the case where none is shown.
        QPushButton* button = nullptr;
        for (QPushButton* found : window.findChildren<QPushButton*>(QLatin1String(name)))
            button = found->isVisible() ? found : button;
        ASSERT_NE(button, nullptr) << name;
        const QImage glyph = button->grab().toImage();
        // Starts at the lightest grey and keeps the minimum over all pixels. One pixel below 128,
        // the middle of the range, is enough to pass, while a glyph drawn in light tones on the
        // light bar stays above it.
        int darkest = 255;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                darkest = qMin(darkest, qGray(glyph.pixel(x, y)));
        EXPECT_LT(darkest, 128) << name << " is drawn light on the light bar";
    }
}

// Runs the case once for each density and language combination in goldenCases(), with
// goldenCaseName giving the test's suffix.
INSTANTIATE_TEST_SUITE_P(Dpi, MainWebContainerGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace mainwebcontainertest
