// The main window in the web layout over the logged-in core and the browser engine: the
// host workbench's messages and the page switches reach its main web page.
#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/MainWindow.h"

#include <json/value.h>

#include <QStackedWidget>
#include <QWebEnginePage>

#include <memory>
#include <vector>

using namespace vorq;

namespace mainwindowwebtest {

const int kPageMs = 60000;

void storeUIMode(int mode)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

// The calls of the page function the workbench made in the page, each {type, value}.
std::vector<Json::Value> calls(ICefWebWidget* widget, const char* function)
{
    QWebEnginePage* page = widget ? uiharness::pageOf(widget) : nullptr;
    return page ? uiharness::answers(page, function) : std::vector<Json::Value>();
}

class MainWindowWebTest : public EngineWorkbenchTest
{
protected:
    void TearDown() override
    {
        window.reset();
        testsupport::pumpFor(50);
        storeUIMode(0);
    }

    MainWindow* makeWindow(int mode)
    {
        storeUIMode(mode);
        window = std::make_unique<MainWindow>(false);
        window->resize(1200, 800);
        return window.get();
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowWebTest, HostMessagesShowTheWebPageAndReachIt)
{
    MainWindow* made = makeWindow(1);
    MainWebContainer* container = made->webContainer();
    ASSERT_NE(container, nullptr);
    ICefWebWidget* web = container->GetCefWebWidget();
    ASSERT_NE(web, nullptr);
    // The tab bar's settings button opens the settings page over the web page.
    emit made->tabBar()->sigSettings();
    ASSERT_NE(container->settingsPanel(), nullptr);
    made->hide();

    ASSERT_TRUE(made->forwardDremMessageToWeb(R"({"a":1})"));
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(container->settingsPanel(), nullptr);
    auto* stack = container->findChild<QStackedWidget*>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget(), web->GetWidget());
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !calls(web, "onDremMessage").empty(); }, kPageMs));
    EXPECT_EQ(calls(web, "onDremMessage").front()["value"]["a"].asInt(), 1);

    // A text that is no JSON value is refused, so that the channel handles it its own way.
    EXPECT_FALSE(made->forwardDremMessageToWeb("alert(1)"));
}

TEST_F(MainWindowWebTest, TheClassicLayoutLeavesHostMessagesToTheChannel)
{
    MainWindow* made = makeWindow(0);
    made->hide();
    EXPECT_FALSE(made->forwardDremMessageToWeb(R"({"a":1})"));
    EXPECT_FALSE(made->isVisible());
}

TEST_F(MainWindowWebTest, ABridgeSwitchToAWebPageReachesTheNewContainer)
{
    MainWindow* made = makeWindow(0);
    made->show();
    emit VORQCefBusiness::Instance()->SigSwitchMainUI(true, QStringLiteral("orders/list"));
    ASSERT_TRUE(testsupport::pumpUntil([made] { return made->isNewUI(); }));
    ASSERT_NE(made->webContainer(), nullptr);
    ICefWebWidget* web = made->webContainer()->GetCefWebWidget();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([web] { return !calls(web, "onMasterMessage").empty(); }, kPageMs));
    testsupport::pumpFor(200);
    const std::vector<Json::Value> heard = calls(web, "onMasterMessage");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.front()["value"]["type"].asString(), "switch_web_page");
    EXPECT_EQ(heard.front()["value"]["body"]["path"].asString(), "orders/list");

    // In the web layout the page goes straight to the container, held until the page is ready.
    made->switchWebPage("goods");
    ASSERT_TRUE(testsupport::pumpUntil([web] { return calls(web, "onMasterMessage").size() >= 2; }, kPageMs));
    EXPECT_EQ(calls(web, "onMasterMessage").back()["value"]["body"]["path"].asString(), "goods");
}

} // namespace mainwindowwebtest
