// The web layout's screenshot request under a window manager: the main window in the web
// layout with the stand-in's main page, the screenshot tool opened and cancelled as the
// agent does, the main window out of the way while the desktop is captured.

#include "WorkbenchTest.h"

#include "UiHarness.h"
#include "common/BrowserEngine.h"
#include "common/TestSupport.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_ui/windows/MainWebContainer.h"
#include "vorq_ui/windows/MainWindow.h"

#include <json/value.h>

#include <QApplication>
#include <QDialog>
#include <QGraphicsView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>
#include <string>

namespace webbridgetpanelscreenshottest {

const int kPageMs = 60000;

void storeUIMode(int mode)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setUIMode(mode, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
}

// The screenshot tool's dialog once it is open on the screen; null before.
QDialog* openShot()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible() && QByteArray(dialog->metaObject()->className()) == "ZorvanScreenShotDialog"
            && dialog->windowHandle() && dialog->windowHandle()->isExposed())
            return dialog;
    }
    return nullptr;
}

// What the drive saw; shared with the timer, which may outlive a wait.
struct Seen
{
    int opened = 0;
    bool minimisedWhenOpen = false;
    int ticksShown = 0;
};

class RealWindowsWebBridgetPanelTest : public EngineWorkbenchTest
{
protected:
    void SetUp() override
    {
        EngineWorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        storeUIMode(1);
        window = std::make_unique<vorq::MainWindow>(false);
        // As the program: the multi-account manager shows the window it restores.
        window->initMAManager(std::string(), std::string());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(window->webContainer(), nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([this] { return window->webContainer()->pageReady(); }, kPageMs));
    }
    void TearDown() override
    {
        if (driver)
            driver->stop();
        delete driver;
        window.reset();
        storeUIMode(0);
    }

    // Watches for the tool and, once it is open and has the focus, notes what it saw and
    // cancels the shot as the agent does with Escape.
    void driveShot()
    {
        driver = new QTimer;
        auto seen = m_seen;
        QPointer<vorq::MainWindow> main = window.get();
        QObject::connect(driver, &QTimer::timeout, [seen, main] {
            QDialog* dialog = openShot();
            if (!dialog) {
                seen->ticksShown = 0;
                return;
            }
            if (seen->ticksShown++ == 0)
                dialog->activateWindow();
            if (seen->ticksShown < 6 || (QApplication::activeWindow() != dialog && seen->ticksShown < 20))
                return;
            ++seen->opened;
            seen->minimisedWhenOpen = main && main->isMinimized();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        driver->start(50);
    }

    int readyMessages()
    {
        int n = 0;
        QWebEnginePage* page = uiharness::pageOf(window->webContainer()->GetCefWebWidget());
        for (const Json::Value& call : uiharness::answers(page, "onMasterMessage"))
            n += call["value"]["type"].asString() == "screenshot_ready" ? 1 : 0;
        return n;
    }

    std::unique_ptr<vorq::MainWindow> window;
    QTimer* driver = nullptr;
    std::shared_ptr<Seen> m_seen = std::make_shared<Seen>();
};

TEST_F(RealWindowsWebBridgetPanelTest, TheToolOpensOnceWithTheWindowOutOfTheWayWhenAskedAndTheWindowComesBack)
{
    const struct
    {
        const char* what;
        bool hide;
    } cases[] = {
        {"the window left alone", false},
        {"the window hidden first", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *m_seen = Seen();
        delete driver;
        driveShot();
        emit vorq::VORQCefBusiness::Instance()->SigOpenScreenShot(c.hide, QString());
        if (c.hide) {
            // The tool opens only once the window has gone; a request meanwhile is dropped.
            EXPECT_FALSE(vorq::ZorvanScreenShot::isCreated());
            emit vorq::VORQCefBusiness::Instance()->SigOpenScreenShot(c.hide, QString());
        }
        ASSERT_TRUE(testsupport::pumpUntil(
            [this] { return m_seen->opened > 0 && !vorq::ZorvanScreenShot::isCreated(); }, 20000));
        EXPECT_EQ(m_seen->minimisedWhenOpen, c.hide);
        EXPECT_TRUE(testsupport::pumpUntil([this] { return !window->isMinimized(); }, 5000)) << "not restored";
        testsupport::pumpFor(800);
        EXPECT_EQ(m_seen->opened, 1);
        EXPECT_FALSE(vorq::ZorvanScreenShot::isCreated());
        // A cancelled shot is no picture for the page.
        EXPECT_EQ(readyMessages(), 0);
    }
}

} // namespace webbridgetpanelscreenshottest
