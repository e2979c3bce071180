// The tray controller's taskbar flash on a real window and its offline entry, over the
// logged-in core and the stand-in.
#include "SoundSinks.h"
#include "TrayMenu.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/Foreground.h"
#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui/tray/TrayMessageDialog.h"
#include "vorq_ui/tray/TrayMessageListDialog.h"
#include "vorq_ui/tray/TrayTimings.h"
#include "vorq_ui/utils/AudioPlayer.h"
#include "vorq_ui_base/platform/linux/UiUtilsBase.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace traywebdialoggapstest {

// The tray over the logged-in core with a main window of the case's own, its tones
// into a recording sink, the chat reminder in a mode that pops nothing up.
class TrayGapsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        AudioPlayer::setSoundSink(std::make_shared<soundsinks::RecordingSink>(m_sounds));
        TrayTimings timings;
        timings.popupHoverTick = 60000;
        TrayTimings::set(timings);
        m_mode = settings()->reminderMode(1);
        m_tone = settings()->reminderRingtone(1);
        setReminder(4, 2);
        m_mainWindow = std::make_unique<QWidget>();
        m_mainWindow->setGeometry(40, 40, 300, 200);
        m_tray = std::make_unique<SystemTrayIcon>(m_mainWindow.get(), nullptr);
        m_tray->init(true);
    }
    void TearDown() override
    {
        m_tray.reset();
        TrayMessageListDialog::closeMessageList();
        TrayMessageDialog::hideDialog();
        testsupport::pumpFor(50);
        // The cases of a shared process find the reminder as it was.
        if (m_mode >= 0)
            setReminder(m_mode, m_tone);
        TrayTimings::set(TrayTimings());
        AudioPlayer::setSoundSink(nullptr);
        WorkbenchTest::TearDown();
    }

    static std::shared_ptr<SettingService> settings() { return VORQCore::shareInstance()->settingService(); }
    static void setReminder(int mode, int tone)
    {
        auto stored = std::make_shared<int>(0);
        settings()->setReminderMode(1, mode, [stored](int) { ++*stored; });
        settings()->setReminderRingtone(1, tone, [stored](int) { ++*stored; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored == 2; }, 10000));
    }
    // A customer's message pushed by the stand-in, listed by the tray.
    void customerWrites(const std::string& pin)
    {
        Json::Value script(Json::objectValue);
        script["push"] = true;
        script["messages"].append(agent::customerMessage(pin, pin + "-hi", "text", "Anyone there?", 0));
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/chat/script", request).status, 200);
        ASSERT_TRUE(testsupport::pumpUntil(
            [this, pin] {
                for (const QSessionInfo* entry : m_tray->unreadSessions())
                    if (entry->pin == QString::fromStdString(pin))
                        return true;
                return false;
            },
            20000));
    }
    void choose(const QString& entry) { chooseTrayEntry(*m_tray, entry); }

    std::shared_ptr<soundsinks::SinkRecord> m_sounds = std::make_shared<soundsinks::SinkRecord>();
    int m_mode = -1;
    int m_tone = 0;
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<SystemTrayIcon> m_tray;
};

class RealWindowsTrayGapsTest : public TrayGapsTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        TrayGapsTest::SetUp();
    }

    static bool exposed(QWidget& widget)
    {
        return testsupport::pumpUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); });
    }
};

// A message for a workbench behind another window asks the taskbar for attention; the
// request goes once the agent comes to the window. A workbench in front asks nothing.
TEST_F(RealWindowsTrayGapsTest, AMessageFlashesTheWorkbenchInTheTaskbarOnlyWhileItIsBehind)
{
    m_mainWindow->show();
    ASSERT_TRUE(exposed(*m_mainWindow));
    QWidget other;
    other.setGeometry(400, 40, 300, 200);
    other.show();
    ASSERT_TRUE(exposed(other));
    ASSERT_TRUE(testsupport::broughtToFront(&other));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return other.isActiveWindow(); }));
    EXPECT_FALSE(x11clients::hasUrgencyHint(m_mainWindow->winId()));

    customerWrites("flash-cust1");
    EXPECT_TRUE(m_tray->isFlashing());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return x11clients::hasUrgencyHint(m_mainWindow->winId()); }, 5000))
        << "the workbench behind another window does not ask for attention";

    ASSERT_TRUE(testsupport::broughtToFront(m_mainWindow.get()));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !x11clients::hasUrgencyHint(m_mainWindow->winId()); }, 5000))
        << "the request stays after the agent came to the window";

    // In front, the next customer's message blinks the tray but leaves the taskbar alone.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return m_mainWindow->isActiveWindow(); }));
    customerWrites("flash-cust2");
    testsupport::pumpFor(300);
    EXPECT_TRUE(m_tray->isFlashing());
    EXPECT_FALSE(x11clients::hasUrgencyHint(m_mainWindow->winId()));
}

// "Offline" from the tray logs out of the login server and tells the application (which
// leaves the workbench) with the answer; the other entries do not.
TEST_F(TrayGapsTest, TheMenusOfflineEntryReportsTheSwitchToTheApplication)
{
    const auto packets = [](const char* type) {
        std::vector<std::string> bodies;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == type)
                bodies.push_back(JSONUtils::stringFromJSON(packet["body"]));
        return bodies;
    };
    const auto switches = [&packets] { return packets("waiter_status_switch"); };
    AppSetting* app = AppSetting::instance();
    QSignalSpy offline(app, &AppSetting::sigSwitchOffline);
    const std::size_t before = switches().size();
    const std::size_t outs = packets("out").size();
    choose(QStringLiteral("Away"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switches().size() == before + 1; }, 10000));
    choose(QStringLiteral("Online"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return switches().size() == before + 2; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(offline.count(), 0) << "only going offline is reported";

    choose(QStringLiteral("Offline"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return offline.count() == 1; }, 10000));
    EXPECT_EQ(switches().size(), before + 2) << "going offline is no presence switch";
    EXPECT_EQ(packets("out").size(), outs + 1);
    EXPECT_EQ(offline.at(0).at(0).toInt(), 1) << "the stand-in accepted the logout";
    testsupport::pumpFor(300);
    EXPECT_EQ(offline.count(), 1);
}

} // namespace traywebdialoggapstest
