// The main window's system-wide show/hide key, typed on the X server under a window manager.
#include "WorkbenchTest.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/windows/MainWindow.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

#include <memory>

using namespace vorq;

namespace mainwindowhotkeytest {

class RealWindowsMainWindowHotKey : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(keyboard.isOpen());
        // The agent has passed the exam: the pull that comes seconds after the login would
        // open it over the window, which then is not the active one the key hides.
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                       return testsupport::scriptExamPassed(made.server) ? std::string()
                                                                                        : std::string("no exam pass");
                                   }).error;
        ASSERT_TRUE(error.empty()) << error;
        WorkbenchTest::SetUp();
        // The default keys: nothing stored.
        auto settings = VORQCore::shareInstance()->settingService();
        auto written = std::make_shared<int>(0);
        settings->setScreenHotKey(std::string(), [written](int) { ++*written; });
        settings->setOpenTALLOHotKey(std::string(), [written](int) { ++*written; });
        ASSERT_TRUE(testsupport::pumpUntil([written] { return *written == 2; }, 15000));
    }

    // Shift+Alt+S until the settings hear it once (a press right after another may find
    // the server still holding the first grab).
    bool press(QSignalSpy& picks)
    {
        const int before = picks.count();
        for (int tries = 0; tries < 30; ++tries) {
            keyboard.press(XK_Shift_L);
            keyboard.press(XK_Alt_L);
            keyboard.press(XK_s);
            keyboard.release(XK_s);
            keyboard.release(XK_Alt_L);
            keyboard.release(XK_Shift_L);
            if (testsupport::pumpUntil([&] { return picks.count() > before; }, 500))
                return picks.count() == before + 1;
        }
        return false;
    }

    x11clients::FakeKeyboard keyboard;
};

TEST_F(RealWindowsMainWindowHotKey, TheKeyHidesTheActiveWindowAndBringsItBack)
{
    MainWindow window(false);
    QSignalSpy picks(AppSetting::instance(), &AppSetting::sigPickMsg);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ASSERT_TRUE(press(picks));
    EXPECT_TRUE(window.isVisible()) << "the switch waits its 200 ms";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isHidden(); }));

    testsupport::pumpFor(300);
    ASSERT_TRUE(press(picks));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window.isVisible(); })) << "the hidden window stays hidden";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window.isActiveWindow(); }))
        << "the window came back behind the others";
}

} // namespace mainwindowhotkeytest
