// The system-wide keys of the application settings, under a virtual X server.
#include "SettingsPanelFixture.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/X11Clients.h"
#include "vorq_base/LogCapture.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QSignalSpy>

#include <X11/keysym.h>

#include <initializer_list>
#include <memory>

using vorq::AppSetting;

namespace {

const std::initializer_list<unsigned long> kShiftAlt = {XK_Shift_L, XK_Alt_L};
const std::initializer_list<unsigned long> kControlAlt = {XK_Control_L, XK_Alt_L};

class RealWindowsAppSettingTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        ASSERT_TRUE(keyboard.isOpen());
        WorkbenchTest::SetUp();
        vorq::WorkbenchTimings timings;
        timings.delayedSettingsApply = 10;
        vorq::WorkbenchTimings::set(timings);
        settings = VORQCore::shareInstance()->settingService();
        // The first start: nothing stored (written before the observers come).
        auto written = std::make_shared<int>(0);
        settings->setScreenHotKey(std::string(), [written](int) { ++*written; });
        settings->setOpenTALLOHotKey(std::string(), [written](int) { ++*written; });
        ASSERT_TRUE(testsupport::pumpUntil([written] { return *written == 2; }, 15000));
        setting = AppSetting::instance();
        QSignalSpy initialized(setting, &AppSetting::sigInitialized);
        setting->init();
        ASSERT_TRUE(initialized.count() == 1 || initialized.wait(15000));
    }
    void TearDown() override
    {
        // The keys a case typed or switched go back to the defaults for the cases after it.
        if (settings)
            putBackHotkeys(*settings);
    }

    void type(std::initializer_list<unsigned long> modifiers, unsigned long keysym)
    {
        for (unsigned long modifier : modifiers)
            keyboard.press(modifier);
        keyboard.press(keysym);
        keyboard.release(keysym);
        for (unsigned long modifier : modifiers)
            keyboard.release(modifier);
    }

    // Types the combination until the signal comes: a press that closely follows another
    // one may find the server still holding the first grab.
    bool fires(QSignalSpy& spy, std::initializer_list<unsigned long> modifiers, unsigned long keysym)
    {
        const int before = spy.count();
        for (int tries = 0; tries < 30; ++tries) {
            type(modifiers, keysym);
            if (testsupport::pumpUntil([&] { return spy.count() > before; }, 500))
                return true;
        }
        return false;
    }

    // Typed once the server has settled, the combination does not fire.
    bool silent(QSignalSpy& spy, std::initializer_list<unsigned long> modifiers, unsigned long keysym)
    {
        testsupport::pumpFor(600);
        const int before = spy.count();
        type(modifiers, keysym);
        testsupport::pumpFor(400);
        return spy.count() == before;
    }

    x11clients::FakeKeyboard keyboard;
    std::shared_ptr<SettingService> settings;
    AppSetting* setting = nullptr;
};

TEST_F(RealWindowsAppSettingTest, TheDefaultKeysFireAndARefusedChangeKeepsThePreviousKey)
{
    QSignalSpy screens(setting, &AppSetting::sigScreen);
    QSignalSpy picks(setting, &AppSetting::sigPickMsg);
    ASSERT_TRUE(fires(screens, kShiftAlt, XK_a));
    ASSERT_TRUE(fires(picks, kShiftAlt, XK_s));

    // Another client holds Ctrl+Alt+K: the change is refused, and Shift+Alt+A still works.
    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen() && other.grabControlAlt(XK_k));
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    ShortcutKeyInfo held;
    held.setKey(true, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(setting->registerHotKey(1, held));
    EXPECT_NE(log.text().find("register hot key failed, " + held.shortcutString().toStdString()), std::string::npos)
        << log.text();
    setting->changeShortcutKey("screenShot", true, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(fires(screens, kShiftAlt, XK_a));

    // Free again, the key goes through and the old one is let go.
    other.close();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return setting->registerHotKey(1, held); }, 15000));
    EXPECT_TRUE(fires(screens, kControlAlt, XK_k));
    EXPECT_TRUE(silent(screens, kShiftAlt, XK_a));
}

TEST_F(RealWindowsAppSettingTest, AKeyOutOfUseIsReleasedWithTheWarnLine)
{
    QSignalSpy picks(setting, &AppSetting::sigPickMsg);
    ASSERT_TRUE(fires(picks, kShiftAlt, XK_s));
    LogCapture log;
    ShortcutKeyInfo unused;
    unused.setKey(false, Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier);
    settings->setOpenTALLOHotKey(unused.toJsonString(), nullptr);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return log.text().find("unregistered hot key, use 0, " + unused.shortcutString().toStdString()) !=
                   std::string::npos;
        },
        15000))
        << log.text();
    EXPECT_TRUE(silent(picks, kShiftAlt, XK_s));
    // Unregistering answers for the two system-wide types only.
    EXPECT_TRUE(setting->unregisterHotKey(1));
    EXPECT_FALSE(setting->unregisterHotKey(3));
}

// The settings page's hot-key fields and switches over the same keys.
class RealWindowsSettingsHotkeyTest : public RealWindowsAppSettingTest
{
protected:
    void TearDown() override
    {
        panel.reset();
        RealWindowsAppSettingTest::TearDown();
    }

    void openPanel()
    {
        panel = std::make_unique<vorq::SettingsPanel>();
        panel->setHostChannelProbe([] { return false; });
        panel->init();
        panel->resize(1200, 700);
        panel->show();
        testsupport::pumpFor(50);
    }

    vorq::HotkeyLineEdit* field(int type) const { return hotkeyField(panel.get(), type); }
    QCheckBox* screenBox() const { return screenshotBox(panel.get()); }

    QStringList toasts() const { return toastTexts(panel.get()); }
    void dropToasts() const { testsupport::dropToasts(panel.get()); }

    ShortcutKeyInfo stored(int type) const { return storedHotkey(*settings, type); }

    void storeScreenKey(bool use, uint key, uint modifiers) { ::storeScreenKey(*settings, use, key, modifiers); }

    std::unique_ptr<vorq::SettingsPanel> panel;
};

TEST_F(RealWindowsSettingsHotkeyTest, AScreenshotKeyHeldElsewhereIsRefusedAndThePreviousKeyStaysInEffect)
{
    QSignalSpy screens(setting, &AppSetting::sigScreen);
    ASSERT_TRUE(fires(screens, kShiftAlt, XK_a));
    openPanel();
    vorq::HotkeyLineEdit* screen = field(1);
    ASSERT_NE(screen, nullptr);
    const QString previous = screen->text();
    const std::string storedBefore = settings->getScreenHotKey();

    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen() && other.grabControlAlt(XK_k));
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(toasts(), QStringList{"That shortcut is taken: setting failed"});
    EXPECT_EQ(screen->text(), previous) << "the key in effect again";
    testsupport::pumpFor(200);
    EXPECT_EQ(settings->getScreenHotKey(), storedBefore);
    EXPECT_TRUE(fires(screens, kShiftAlt, XK_a));

    // The message-box key registers nothing: the same combination is stored.
    dropToasts();
    vorq::HotkeyLineEdit* msgBox = field(3);
    msgBox->setFocus();
    QTest::keyClick(msgBox, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toasts() == QStringList{"Setting saved"}; }));
    ShortcutKeyInfo typed;
    typed.setKey(true, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(stored(3), typed);

    // A switched-off key passes without asking the system.
    typed.setKey(false, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    dropToasts();
    EXPECT_TRUE(panel->handle().checkHotKey(1, typed));
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(fires(screens, kShiftAlt, XK_a));
}

// A system-wide key needs Ctrl or Alt: a letter alone, Shift with a letter or a function
// key alone is refused in the field with a word, stored and grabbed nowhere, and a stored
// one is not grabbed at the start (the default stands in for it and the log says so).
TEST_F(RealWindowsSettingsHotkeyTest, ASystemWideKeyWithoutControlOrAltIsRefusedAndNeverGrabbed)
{
    QSignalSpy screens(setting, &AppSetting::sigScreen);
    ASSERT_TRUE(fires(screens, kShiftAlt, XK_a));
    openPanel();
    vorq::HotkeyLineEdit* screen = field(1);
    ASSERT_NE(screen, nullptr);
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::initializer_list<unsigned long> typed;
        unsigned long keysym;
        const char* toast; // empty: taken
    } rows[] = {
        {"a letter", Qt::Key_K, Qt::NoModifier, {}, XK_k, "A system-wide shortcut needs Ctrl or Alt with its key"},
        {"Shift and a letter", Qt::Key_K, Qt::ShiftModifier, {XK_Shift_L}, XK_k,
         "A system-wide shortcut needs Ctrl or Alt with its key"},
        {"F5", Qt::Key_F5, Qt::NoModifier, {}, XK_F5, "A system-wide shortcut needs Ctrl or Alt with its key"},
        {"a reserved combination", Qt::Key_E, Qt::ControlModifier, {XK_Control_L}, XK_e,
         "That shortcut is taken: setting failed"},
        {"Ctrl+Alt and a letter", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, kControlAlt, XK_k, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString shown = screen->text();
        const std::string storedBefore = settings->getScreenHotKey();
        dropToasts();
        screen->setFocus();
        QTest::keyClick(screen, row.key, row.modifiers);
        if (*row.toast) {
            EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(row.toast)});
            EXPECT_EQ(screen->text(), shown);
            testsupport::pumpFor(200);
            EXPECT_EQ(settings->getScreenHotKey(), storedBefore) << "nothing stored";
            // Typed on the desktop, away from the field: nothing grabbed it.
            screen->clearFocus();
            EXPECT_TRUE(silent(screens, row.typed, row.keysym));
            EXPECT_TRUE(fires(screens, kShiftAlt, XK_a)) << "the key in effect stays";
            continue;
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toasts() == QStringList{"Setting saved"}; }))
            << toasts().join('|').toStdString();
        screen->clearFocus();
        EXPECT_TRUE(fires(screens, row.typed, row.keysym));
    }

    // The host workbench's change to a letter alone is refused the same way.
    const std::string storedBefore = settings->getScreenHotKey();
    setting->changeShortcutKey("screenShot", true, Qt::Key_J, Qt::NoModifier);
    testsupport::pumpFor(200);
    EXPECT_EQ(settings->getScreenHotKey(), storedBefore);
    EXPECT_TRUE(silent(screens, {}, XK_j));

    // An older setting with a letter alone: at the start it is not grabbed, the default is.
    panel.reset();
    storeScreenKey(true, Qt::Key_K, Qt::NoModifier);
    LogCapture log;
    setting->initAllHotKey();
    EXPECT_NE(log.text().find("stored hot key K has no Ctrl or Alt, the default"), std::string::npos) << log.text();
    EXPECT_TRUE(silent(screens, {}, XK_k));
    EXPECT_TRUE(fires(screens, kShiftAlt, XK_a));
    openPanel();
    EXPECT_EQ(field(1)->keyInfo().key(), uint(Qt::Key_A));
    EXPECT_EQ(field(1)->keyInfo().keyboardModifiers(), Qt::ShiftModifier | Qt::AltModifier);
    storeScreenKey(true, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
}

TEST_F(RealWindowsSettingsHotkeyTest, TheScreenshotSwitchRegistersOrReleasesTheKeyAndStoresItsUse)
{
    // Off and held by another client: switching it on is refused and stored as off.
    storeScreenKey(false, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen() && other.grabControlAlt(XK_k));
    openPanel();
    QCheckBox* box = screenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(toasts(), QStringList{"That shortcut is taken: setting failed"});
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !stored(1).use() && stored(1).key() == Qt::Key_K; }));
    other.close();

    // On: unchecking lets the key go and keeps its combination.
    storeScreenKey(true, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
    QSignalSpy screens(setting, &AppSetting::sigScreen);
    ASSERT_TRUE(fires(screens, kShiftAlt, XK_a));
    panel.reset();
    openPanel();
    box = screenBox();
    ASSERT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !stored(1).use(); }));
    EXPECT_EQ(stored(1).key(), uint(Qt::Key_A));
    EXPECT_EQ(stored(1).keyboardModifiers(), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(silent(screens, kShiftAlt, XK_a));
}

} // namespace
