// The service tab's hot-key fields and switches, under a virtual X server.
#include "SettingsPanelFixture.h"

#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/setting/ServiceSettings.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

#include <memory>

using vorq::AppSetting;
using vorq::ServiceSettings;

namespace {

class RealWindowsServiceSettingsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        WorkbenchTest::SetUp();
        vorq::WorkbenchTimings timings;
        timings.delayedSettingsApply = 10;
        vorq::WorkbenchTimings::set(timings);
        settings = VORQCore::shareInstance()->settingService();
        AppSetting* setting = AppSetting::instance();
        QSignalSpy initialized(setting, &AppSetting::sigInitialized);
        setting->init();
        ASSERT_TRUE(initialized.count() == 1 || initialized.wait(15000));
    }
    void TearDown() override
    {
        tab.reset();
        if (settings)
            putBackHotkeys(*settings);
    }

    void openTab()
    {
        tab = std::make_unique<ServiceSettings>();
        tab->setHostChannelProbe([] { return false; });
        tab->init();
        tab->resize(1200, 700);
        tab->show();
        testsupport::pumpFor(50);
    }

    vorq::HotkeyLineEdit* field(int type) const { return hotkeyField(tab.get(), type); }
    QCheckBox* screenBox() const { return screenshotBox(tab.get()); }

    ShortcutKeyInfo stored(int type) const { return storedHotkey(*settings, type); }

    std::vector<std::string> storedKeys() const
    {
        return {settings->getScreenHotKey(), settings->getOpenTALLOHotKey(), settings->getOpenMsgBoxKey(),
                settings->getSwitchLongestTimeHotKey(), settings->getSwitchLatestUserHotKey()};
    }

    void storeScreenKey(bool use, uint key, uint modifiers) { ::storeScreenKey(*settings, use, key, modifiers); }

    std::shared_ptr<SettingService> settings;
    std::unique_ptr<ServiceSettings> tab;
};

TEST_F(RealWindowsServiceSettingsTest, ReservedKeysAreRefusedInEveryFieldAndOthersAreStoredByType)
{
    openTab();
    QList<vorq::HotkeyLineEdit*> fields = tab->findChildren<vorq::HotkeyLineEdit*>();
    ASSERT_EQ(fields.size(), 5);
    const std::vector<std::string> before = storedKeys();
    // The page's reserved set: the fixed workbench keys this tab lists.
    for (const auto& key : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_5, Qt::ControlModifier}, {Qt::Key_D, Qt::ControlModifier}}) {
        for (vorq::HotkeyLineEdit* edit : fields) {
            const QString shown = edit->text();
            dropToasts(tab.get());
            edit->setFocus();
            QTest::keyClick(edit, key.first, key.second);
            EXPECT_EQ(toastTexts(tab.get()), QStringList{"That shortcut is taken: setting failed"}) << edit->getTypeId();
            EXPECT_EQ(edit->text(), shown) << "the key in effect again";
        }
    }
    testsupport::pumpFor(100);
    EXPECT_EQ(storedKeys(), before) << "nothing stored";

    // Type 3 registers nothing: the combination is stored as typed.
    dropToasts(tab.get());
    vorq::HotkeyLineEdit* msgBox = field(3);
    msgBox->setFocus();
    QTest::keyClick(msgBox, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(tab.get()) == QStringList{"Setting saved"}; }));
    ShortcutKeyInfo typed;
    typed.setKey(true, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(stored(3), typed);
}

TEST_F(RealWindowsServiceSettingsTest, TheScreenshotSwitchRegistersOrReleasesTheKeyAndStoresItsUse)
{
    // Off and held by another client: switching it on is refused and stored as off.
    storeScreenKey(false, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    x11clients::Grabber other;
    ASSERT_TRUE(other.isOpen() && other.grabControlAlt(XK_k));
    openTab();
    QCheckBox* box = screenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(toastTexts(tab.get()), QStringList{"That shortcut is taken: setting failed"});
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !stored(1).use() && stored(1).key() == Qt::Key_K; }));
    other.close();

    // Let go by the other client: switching it on again takes the key and stores it in use.
    dropToasts(tab.get());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(toastTexts(tab.get()).isEmpty());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return stored(1).use() && stored(1).key() == Qt::Key_K; }));
    x11clients::Grabber probe;
    ASSERT_TRUE(probe.isOpen());
    EXPECT_FALSE(probe.grabControlAlt(XK_k)) << "the workbench holds the key";
    probe.close();

    // On: unchecking lets the key go and keeps its combination.
    storeScreenKey(true, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
    tab.reset();
    openTab();
    box = screenBox();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        tab.reset();
        openTab();
        box = screenBox();
        return box->isChecked();
    }, 10000)) << "the stored key in use";
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !stored(1).use(); }));
    EXPECT_EQ(stored(1).key(), uint(Qt::Key_A));
    EXPECT_FALSE(AppSetting::instance()->getHotKeyInfo(1).use()) << "let go";
}

} // namespace
