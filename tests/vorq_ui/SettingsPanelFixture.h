#pragma once

// The settings page's cases: the page over the logged-in core, its toasts and controls.
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/HotkeyLineEdit.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

using testsupport::dropToasts;
using testsupport::toastTexts;

// The hot-key field of a type on a settings page or tab; null when there is none.
inline vorq::HotkeyLineEdit* hotkeyField(QWidget* page, int type)
{
    for (vorq::HotkeyLineEdit* edit : page->findChildren<vorq::HotkeyLineEdit*>())
        if (edit->getTypeId() == type)
            return edit;
    return nullptr;
}

inline QCheckBox* screenshotBox(QWidget* page)
{
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->text() == "Screenshot")
            return box;
    return nullptr;
}

// The screenshot (1) or message-box (3) key as stored.
inline ShortcutKeyInfo storedHotkey(SettingService& settings, int type)
{
    ShortcutKeyInfo key;
    key.fromJsonString(type == 1 ? settings.getScreenHotKey() : settings.getOpenMsgBoxKey(), 0, 0);
    return key;
}

// Stores the screenshot key and waits for the service's answer.
inline void storeScreenKey(SettingService& settings, bool use, uint key, uint modifiers)
{
    ShortcutKeyInfo info;
    info.setKey(use, key, modifiers);
    auto written = std::make_shared<int>(0);
    settings.setScreenHotKey(info.toJsonString(), [written](int code) { *written = code; });
    ASSERT_TRUE(testsupport::pumpUntil([written] { return *written != 0; }, 15000));
}

// Puts every stored hot key back to its default (stored empty) and waits for the writes, so
// that a key a case typed is neither taken nor already in place for the case after it.
inline void putBackHotkeys(SettingService& settings)
{
    auto written = std::make_shared<int>(0);
    const auto count = [written](int) { ++*written; };
    settings.setScreenHotKey(std::string(), count);
    settings.setOpenTALLOHotKey(std::string(), count);
    settings.setOpenMsgBoxKey(std::string(), count);
    settings.setSwitchLongestTimeHotKey(std::string(), count);
    settings.setSwitchLatestUserHotKey(std::string(), count);
    EXPECT_TRUE(testsupport::pumpUntil([written] { return *written == 5; }, 15000)) << "the keys put back";
}

// Whether the agent's login keeps the password, as stored (1 or 0; -1 with a failure when the
// service did not answer).
inline int storedRememberPassword()
{
    const QString pin = VORQCore::shareInstance()->currentUser().pin;
    auto stored = std::make_shared<int>(-1);
    VORQCore::shareInstance()->loginService()->getRememberPwd(pin, [stored](bool on) { *stored = on ? 1 : 0; });
    EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != -1; }, 5000));
    return *stored;
}

// The security tab's remember-password box once it shows the stored choice; null when it
// has no such box or did not come to show it.
inline QCheckBox* rememberPasswordBox(QWidget& tab, int stored)
{
    auto* box = tab.findChild<QCheckBox*>("RememberPassword");
    if (!box || !testsupport::pumpUntil([&] { return int(box->isChecked()) == stored; }, 5000))
        return nullptr;
    testsupport::pumpFor(100);
    return box;
}

class SettingsPanelTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        m_configBefore = qgetenv("XDG_CONFIG_HOME");
        m_configWasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_programBefore = QCoreApplication::applicationName();
        WorkbenchTest::SetUp();
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settings = VORQCore::shareInstance()->settingService();
        ASSERT_NE(m_settings, nullptr);
        m_stored = {m_settings->language(),           m_settings->getSkinType(),
                    m_settings->getUIMode(),           m_settings->getScaleValue(),
                    m_settings->getRepeatMarkSwitch(), m_settings->qrAutoMatching(),
                    m_settings->fakeImageCheck(),      m_settings->getCAFreeLogin(),
                    m_settings->getCABakupUrlEnable(), m_settings->videoPlayer()};
        // The page reads what the login's pulls stored: the marks and the AI scenes.
        const auto waiter = VORQCore::shareInstance()->waiterService();
        ASSERT_TRUE(testsupport::pumpUntil([waiter] { return !waiter->getSettingMark().empty(); }, 15000));
        auto scenes = std::make_shared<std::string>();
        ASSERT_TRUE(testsupport::pumpUntil(
            [waiter, scenes] {
                waiter->readAgentSwitchSetting([scenes](const std::string& list) { *scenes = list; });
                testsupport::pumpFor(20);
                return !scenes->empty();
            },
            15000));
    }

    // The configuration folder (removed with the case) and the program's name (a case of a
    // group of accounts names it) as they were: the next case reads its own. So are the
    // language, skin, layout, scale and switches the page's controls store (a keyboard sweep
    // presses them too): a main window made later takes them, a later page shows them.
    void TearDown() override
    {
        if (m_settings && m_stored) {
            putBack(m_settings->language(), m_stored->language, &SettingService::setLanguage);
            putBack(m_settings->getSkinType(), m_stored->skin, &SettingService::setSkinType);
            putBack(m_settings->getUIMode(), m_stored->layout, &SettingService::setUIMode);
            putBack(m_settings->getScaleValue(), m_stored->scale, &SettingService::setScaleValue);
            putBack(m_settings->getRepeatMarkSwitch(), m_stored->repeatMark, &SettingService::setRepeatMarkSwitch);
            putBack(m_settings->qrAutoMatching(), m_stored->qrMatching, &SettingService::qrAutoMatching);
            putBack(m_settings->fakeImageCheck(), m_stored->imageCheck, &SettingService::setFakeImageCheck);
            putBack(m_settings->getCAFreeLogin(), m_stored->assistantFreeLogin, &SettingService::setCAFreeLogin);
            putBack(m_settings->getCABakupUrlEnable(), m_stored->assistantBackup, &SettingService::setCABakupUrlEnable);
            putBack(m_settings->videoPlayer(), m_stored->videoPlayer, &SettingService::setVideoPlayer);
        }
        if (m_configWasSet)
            qputenv("XDG_CONFIG_HOME", m_configBefore);
        else
            qunsetenv("XDG_CONFIG_HOME");
        QCoreApplication::setApplicationName(m_programBefore);
    }

    std::unique_ptr<vorq::SettingsPanel> openPanel(std::function<bool()> host = [] { return false; })
    {
        auto panel = std::make_unique<vorq::SettingsPanel>();
        panel->setHostChannelProbe(std::move(host));
        panel->init();
        panel->resize(1200, 700);
        panel->show();
        testsupport::pumpFor(50);
        return panel;
    }

    // Stores through the service and waits for its answer.
    void store(const std::function<void(SettingService::ResultCallback)>& write, int expected = 1)
    {
        auto answer = std::make_shared<int>(0);
        write([answer](int code) { *answer = code; });
        ASSERT_TRUE(testsupport::pumpUntil([answer] { return *answer != 0; }));
        ASSERT_EQ(*answer, expected);
    }

    static QRadioButton* radio(QWidget* panel, const QString& text)
    {
        for (QRadioButton* r : panel->findChildren<QRadioButton*>())
            if (r->text() == text)
                return r;
        return nullptr;
    }

    static QCheckBox* box(QWidget* panel, const QString& text)
    {
        for (QCheckBox* b : panel->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    void putBack(int now, int was, void (SettingService::*set)(int, SettingService::ResultCallback))
    {
        if (now == was)
            return;
        auto answer = std::make_shared<int>(0);
        ((*m_settings).*set)(was, [answer](int code) { *answer = code; });
        EXPECT_TRUE(testsupport::pumpUntil([answer] { return *answer != 0; })) << "a stored setting was not put back";
    }

    struct Stored
    {
        int language;
        int skin;
        int layout;
        int scale;
        int repeatMark;
        int qrMatching;
        int imageCheck;
        int assistantFreeLogin;
        int assistantBackup;
        int videoPlayer;
    };
    std::optional<Stored> m_stored;
    QTemporaryDir m_config;
    QByteArray m_configBefore;
    bool m_configWasSet = false;
    QString m_programBefore;
    std::shared_ptr<SettingService> m_settings;
};
