#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_base/SharedMemGuard.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/WorkbenchTimings.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using vorq::AppSetting;

namespace {

std::string keyJson(bool use, uint key, uint modifiers)
{
    ShortcutKeyInfo info;
    info.setKey(use, key, modifiers);
    return info.toJsonString();
}


// The reception page as the page bridge sees it, without an engine: it shows a page of the
// home domain and keeps the messages pushed to it.
class ReceptionPageRecorder : public vorq::ICefWebWidget
{
public:
    QWidget* GetWidget() override { return nullptr; }
    ICefWebView* GetCefWebView() override { return nullptr; }
    void AttachWebView(ICefWebView*) override {}
    void LoadUrl(const QString&, const QString&, bool) override {}
    void LoadHtml(const QString&) override {}
    void GoForward() override {}
    void GoBack() override {}
    void StopLoad() override {}
    void Reload() override {}
    void ReloadIgnoreCache() override {}
    bool ExecuteJavaScript(const QString& code) override
    {
        const QString prefix = QStringLiteral("onMasterMessage(");
        Json::Value message;
        if (code.startsWith(prefix) && code.endsWith(QLatin1String(");"))
            && JSONUtils::parseJSON(code.mid(prefix.size(), code.size() - prefix.size() - 2).toStdString(), message))
            pushes.push_back(message);
        return true;
    }
    bool ExecuteJavaScriptInFrame(const QString& code, qint64) override { return ExecuteJavaScript(code); }
    QUrl GetUrl() override { return url; }
    QString GetPageSource() override { return {}; }
    bool CanGoForward() override { return false; }
    bool CanGoBack() override { return false; }
    bool IsLoading() override { return false; }
    void SetContentEditable(bool) override {}
    void SetMouseGestureEnabled(bool) override {}
    void UpdateMouseGesture() override {}
    void ToggleDevTools() override {}
    void ExitFullscreen() override {}
    void SetBrowserFocus() override {}
    void ZoomOut() override {}
    void ZoomIn() override {}
    void ZoomReset() override {}
    void RequestZoomPercent() override {}
    void CloseBrowser(bool) override {}

    std::vector<Json::Value> pushes;
    QUrl url;
};

// The application settings started over the logged-in core, with the delayed apply cut short.
class AppSettingTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        m_timings = vorq::WorkbenchTimings::current();
        m_program = QCoreApplication::applicationName();
        m_skin = vorq::GlobalSkinManager::Instance()->getCurrentSkinName();
        WorkbenchTest::SetUp();
        vorq::WorkbenchTimings timings;
        timings.delayedSettingsApply = 10;
        vorq::WorkbenchTimings::set(timings);
        settings = VORQCore::shareInstance()->settingService();
        ASSERT_NE(settings, nullptr);
        m_skinType = settings->getSkinType();
        for (const HotKey& key : kHotKeys)
            m_keys.push_back(((*settings).*key.get)());
        for (const Switch& choice : kSwitches)
            m_switches.push_back(((*settings).*choice.get)());
    }
    // The next case of the process meets the timings, the program's name, the skin (stored
    // and shown), the hot keys, the language and the repeat-mark switch this one found: a
    // settings page made later shows them.
    void TearDown() override
    {
        if (settings && settings->getSkinType() != m_skinType) {
            auto stored = std::make_shared<int>(0);
            settings->setSkinType(m_skinType, [stored](int code) { *stored = code; });
            EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000)) << "the skin was not put back";
        }
        const auto putBack = [this](const auto& setting, const auto& was) {
            if (((*settings).*setting.get)() == was)
                return;
            auto stored = std::make_shared<int>(0);
            ((*settings).*setting.set)(was, [stored](int code) { *stored = code; });
            EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000))
                << setting.name << " was not put back";
        };
        for (std::size_t i = 0; settings && i < m_keys.size(); ++i)
            putBack(kHotKeys[i], m_keys[i]);
        for (std::size_t i = 0; settings && i < m_switches.size(); ++i)
            putBack(kSwitches[i], m_switches[i]);
        vorq::GlobalSkinManager::Instance()->changeSkin(m_skin);
        QCoreApplication::setApplicationName(m_program);
        vorq::WorkbenchTimings::set(m_timings);
    }

    // Starts the object once its listeners are connected.
    static AppSetting* start()
    {
        AppSetting* setting = AppSetting::instance();
        QSignalSpy initialized(setting, &AppSetting::sigInitialized);
        setting->init();
        EXPECT_TRUE(initialized.count() == 1 || initialized.wait(15000));
        return setting;
    }

    // Counts the notifications of one setting key.
    std::shared_ptr<int> countChanges(const std::string& key)
    {
        auto count = std::make_shared<int>(0);
        auto* observer = new QSettingValueObserver;
        observer->stringChanged = [count](const std::string&) { ++*count; };
        settings->addStringValueObserver(key, observer);
        return count;
    }

    std::shared_ptr<SettingService> settings;

private:
    struct HotKey
    {
        const char* name;
        std::string (SettingService::*get)() const;
        void (SettingService::*set)(const std::string&, SettingService::ResultCallback);
    };
    static constexpr HotKey kHotKeys[] = {
        {"the screenshot key", &SettingService::getScreenHotKey, &SettingService::setScreenHotKey},
        {"the peek key", &SettingService::getOpenTALLOHotKey, &SettingService::setOpenTALLOHotKey},
        {"the message box key", &SettingService::getOpenMsgBoxKey, &SettingService::setOpenMsgBoxKey},
        {"the longest-waiting key", &SettingService::getSwitchLongestTimeHotKey,
         &SettingService::setSwitchLongestTimeHotKey},
        {"the newest-customer key", &SettingService::getSwitchLatestUserHotKey,
         &SettingService::setSwitchLatestUserHotKey},
    };
    struct Switch
    {
        const char* name;
        int (SettingService::*get)() const;
        void (SettingService::*set)(int, SettingService::ResultCallback);
    };
    static constexpr Switch kSwitches[] = {
        {"the language", &SettingService::language, &SettingService::setLanguage},
        {"the repeat-mark switch", &SettingService::getRepeatMarkSwitch, &SettingService::setRepeatMarkSwitch},
    };

    vorq::WorkbenchTimings m_timings;
    QString m_program;
    QString m_skin;
    int m_skinType = 0;
    std::vector<std::string> m_keys;
    std::vector<int> m_switches;
};

TEST_F(AppSettingTest, TheFixedShortcutTable)
{
    AppSetting* setting = AppSetting::instance();
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    const struct
    {
        int key;
        int modifiers;
        void (AppSetting::*signal)();
        bool handled;
    } cases[] = {
        {Qt::Key_Escape, 0, &AppSetting::sigTextEditEscape, true},
        {Qt::Key_Up, 0, &AppSetting::sigSwitchPrevSession, true},
        {Qt::Key_Down, 0, &AppSetting::sigSwitchNextSession, true},
        {Qt::Key_C, alt, &AppSetting::sigClosMainWindow, true},
        {Qt::Key_R, ctrl, &AppSetting::sigTransferDlgShow, true},
        {Qt::Key_E, ctrl, &AppSetting::sigInvitationEvaluation, true},
        {Qt::Key_Q, ctrl, &AppSetting::sigCustomerMarking, true},
        {Qt::Key_Space, shift, &AppSetting::sigTextEditFocus, true},
        {Qt::Key_Escape, shift, nullptr, false},
        {Qt::Key_Up, ctrl, nullptr, false},
        {Qt::Key_C, ctrl, nullptr, false},
        {Qt::Key_R, ctrl | shift, nullptr, false},
        {Qt::Key_Space, 0, nullptr, false},
        {Qt::Key_F4, 0, nullptr, false},
    };
    const std::vector<void (AppSetting::*)()> all = {
        &AppSetting::sigTextEditEscape,       &AppSetting::sigSwitchPrevSession, &AppSetting::sigSwitchNextSession,
        &AppSetting::sigClosMainWindow,       &AppSetting::sigTransferDlgShow,   &AppSetting::sigInvitationEvaluation,
        &AppSetting::sigCustomerMarking,      &AppSetting::sigTextEditFocus};
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (auto signal : all)
            spies.push_back(std::make_unique<QSignalSpy>(setting, signal));
        QSignalSpy multiBar(setting, &AppSetting::sigSwitchMultiBar);
        EXPECT_EQ(setting->handleShortcutKey(c.key, c.modifiers), c.handled) << std::hex << (c.key | c.modifiers);
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(spies[i]->count(), all[i] == c.signal ? 1 : 0) << std::hex << (c.key | c.modifiers) << " " << i;
        EXPECT_EQ(multiBar.count(), 0);
    }

    const struct
    {
        int key;
        int modifiers;
        int index; // -2: not handled
    } bars[] = {{Qt::Key_1, ctrl, 0},          {Qt::Key_9, ctrl, 8},       {Qt::Key_3, ctrl | shift, 2},
                {Qt::Key_5, ctrl | alt, 4},    {Qt::Key_D, ctrl, -1},      {Qt::Key_D, ctrl | shift, -2},
                {Qt::Key_0, ctrl, -2},         {Qt::Key_3, alt, -2},       {Qt::Key_3, 0, -2}};
    for (const auto& b : bars) {
        QSignalSpy multiBar(setting, &AppSetting::sigSwitchMultiBar);
        EXPECT_EQ(setting->handleShortcutKey(b.key, b.modifiers), b.index != -2) << std::hex << (b.key | b.modifiers);
        ASSERT_EQ(multiBar.count(), b.index == -2 ? 0 : 1) << std::hex << (b.key | b.modifiers);
        if (b.index != -2) {
            EXPECT_EQ(multiBar.at(0).at(0).toInt(), b.index);
        }
    }
    // The page keys are handled also without a reception page to take them.
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3})
        EXPECT_TRUE(setting->handleShortcutKey(key, 0)) << key;
    // Forwarded keys in virtual-key codes: Ctrl (2) with "3" (0x33) runs its shortcut; a
    // page's Escape (27), Up (0x26) and Down (0x28) are the page's own and end or switch
    // no consultation.
    QSignalSpy escapes(setting, &AppSetting::sigTextEditEscape);
    QSignalSpy previous(setting, &AppSetting::sigSwitchPrevSession);
    QSignalSpy next(setting, &AppSetting::sigSwitchNextSession);
    QSignalSpy multiBar(setting, &AppSetting::sigSwitchMultiBar);
    setting->handleWebKeyEvent(27, 0);
    setting->handleWebKeyEvent(0x26, 0);
    setting->handleWebKeyEvent(0x28, 0);
    setting->handleWebKeyEvent(0x33, 2);
    EXPECT_EQ(escapes.count(), 0);
    EXPECT_EQ(previous.count(), 0);
    EXPECT_EQ(next.count(), 0);
    ASSERT_EQ(multiBar.count(), 1);
    EXPECT_EQ(multiBar.at(0).at(0).toInt(), 2);
}

// A fixed key reaches every receiver still connected, whatever connections came and went
// before: one of two disconnected, the other's owner destroyed, all of one receiver's
// connections dropped at once, then a new receiver.
TEST_F(AppSettingTest, FixedKeysReachTheReceiversLeft)
{
    AppSetting* setting = AppSetting::instance();
    const int ctrl = Qt::ControlModifier;
    auto marks = std::make_shared<int>(0);
    auto bars = std::make_shared<std::vector<int>>();
    {
        QObject kept;
        QObject dropped;
        QObject::connect(setting, &AppSetting::sigCustomerMarking, &kept, [marks] { ++*marks; });
        QObject::disconnect(
            QObject::connect(setting, &AppSetting::sigCustomerMarking, &dropped, [marks] { *marks += 100; }));
        QObject::connect(setting, &AppSetting::sigSwitchMultiBar, &kept, [bars](int index) { bars->push_back(index); });
        QObject::disconnect(QObject::connect(setting, &AppSetting::sigSwitchMultiBar, &dropped, [](int) {}));
        EXPECT_TRUE(setting->handleShortcutKey(Qt::Key_Q, ctrl));
        EXPECT_TRUE(setting->handleShortcutKey(Qt::Key_4, ctrl));
        EXPECT_TRUE(setting->handleShortcutKey(Qt::Key_D, ctrl));
    }
    EXPECT_EQ(*marks, 1);
    EXPECT_EQ(*bars, (std::vector<int>{3, -1}));

    QObject every;
    QObject::connect(setting, &AppSetting::sigTextEditEscape, &every, [marks] { *marks += 100; });
    QObject::connect(setting, &AppSetting::sigTextEditFocus, &every, [marks] { *marks += 100; });
    QObject::disconnect(setting, nullptr, &every, nullptr);
    QObject later;
    QObject::connect(setting, &AppSetting::sigTextEditEscape, &later, [marks] { ++*marks; });
    QObject::connect(setting, &AppSetting::sigTextEditFocus, &later, [marks] { ++*marks; });
    EXPECT_TRUE(setting->handleShortcutKey(Qt::Key_Escape, 0));
    setting->handleWebKeyEvent(0x20, 4); // Shift with Space
    EXPECT_EQ(*marks, 3);
}

TEST_F(AppSettingTest, TheFirstStartAnnouncesTheDefaultKeysOfEmptyTexts)
{
    // A new account's store holds no keys.
    for (auto get : {&SettingService::getOpenMsgBoxKey, &SettingService::getSwitchLongestTimeHotKey,
                     &SettingService::getSwitchLatestUserHotKey, &SettingService::getScreenHotKey})
        ASSERT_EQ(((*settings).*get)(), std::string());
    AppSetting* setting = AppSetting::instance();
    QSignalSpy msgBox(setting, &AppSetting::sigOpenMsgBox);
    QSignalSpy longest(setting, &AppSetting::sigSwitchLongestTime);
    QSignalSpy latest(setting, &AppSetting::sigSwitchLatestUserTime);
    QSignalSpy repeat(setting, &AppSetting::sigRepeatMark);
    start();
    ASSERT_TRUE(latest.count() == 1 || latest.wait(15000));
    ASSERT_EQ(msgBox.count(), 1);
    ASSERT_EQ(longest.count(), 1);
    ASSERT_EQ(repeat.count(), 1);
    EXPECT_EQ(msgBox.at(0).at(0).toString(), ShortcutKeyInfo::shortcutKeyString(Qt::Key_X, Qt::ShiftModifier | Qt::AltModifier));
    EXPECT_EQ(longest.at(0).at(0).toString(), ShortcutKeyInfo::shortcutKeyString(Qt::Key_W, Qt::AltModifier));
    EXPECT_EQ(latest.at(0).at(0).toString(), ShortcutKeyInfo::shortcutKeyString(Qt::Key_Q, Qt::AltModifier));
    EXPECT_EQ(repeat.at(0).at(0).toBool(), settings->getRepeatMarkSwitch() == 1);
    // The stored keys are the defaults: type 1 and 2 as well.
    EXPECT_EQ(setting->getHotKeyInfo(1).key(), uint(Qt::Key_A));
    EXPECT_EQ(setting->getHotKeyInfo(2).key(), uint(Qt::Key_S));
    EXPECT_FALSE(setting->getHotKeyInfo(6).use());

    // From then on each change is announced through the settings' observers.
    settings->setSwitchLongestTimeHotKey(keyJson(true, Qt::Key_L, Qt::AltModifier), nullptr);
    ASSERT_TRUE(longest.count() == 2 || longest.wait(15000));
    EXPECT_EQ(longest.at(1).at(0).toString(), ShortcutKeyInfo::shortcutKeyString(Qt::Key_L, Qt::AltModifier));
    settings->setRepeatMarkSwitch(1, nullptr);
    ASSERT_TRUE(repeat.count() == 2 || repeat.wait(15000));
    EXPECT_TRUE(repeat.at(1).at(0).toBool());
}

TEST_F(AppSettingTest, HostKeysByFunctionName)
{
    AppSetting* setting = start();
    auto screenWrites = countChanges("ScreenHotKey");
    const uint ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const struct
    {
        const char* function;
        std::string (SettingService::*get)() const;
    } cases[] = {{"screenShot", &SettingService::getScreenHotKey},
                 {"peekUpMessage", &SettingService::getOpenTALLOHotKey},
                 {"showMessageBox", &SettingService::getOpenMsgBoxKey},
                 {"selectWaitTimeMostUser", &SettingService::getSwitchLongestTimeHotKey},
                 {"selectNewUser", &SettingService::getSwitchLatestUserHotKey}};
    uint key = Qt::Key_F5;
    for (const auto& c : cases) {
        setting->changeShortcutKey(c.function, true, key, ctrlAlt);
        const std::string expected = keyJson(true, key, ctrlAlt);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return ((*settings).*c.get)() == expected; }, 15000)) << c.function;
        ++key;
    }
    // Names it does not take change nothing.
    std::vector<std::string> before;
    for (const auto& c : cases)
        before.push_back(((*settings).*c.get)());
    setting->changeShortcutKey("selectSession", true, Qt::Key_K, ctrlAlt);
    setting->changeShortcutKey("openEverything", true, Qt::Key_K, ctrlAlt);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(((*settings).*cases[i].get)(), before[i]) << cases[i].function;

    // The stored screenshot key again is not stored again.
    setting->changeShortcutKey("screenShot", true, Qt::Key_F5, ctrlAlt);
    setting->changeShortcutKey("screenShot", true, Qt::Key_F9, ctrlAlt);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *screenWrites == 2; }, 15000));
    testsupport::pumpFor(50);
    EXPECT_EQ(*screenWrites, 2);
    EXPECT_EQ(settings->getScreenHotKey(), keyJson(true, Qt::Key_F9, ctrlAlt));
}

TEST_F(AppSettingTest, SkinsAreStoredAndAppliedThroughTheObserver)
{
    AppSetting* setting = start();
    const char* names[] = {"blue", "orange", "green", "red", "geekblue", "purple", "black"};
    for (int skin : {1, 0, 2, 3, 4, 5, 6}) {
        auto code = std::make_shared<int>(0);
        setting->changeSkinType(skin, [code](int result) { *code = result; });
        ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 15000)) << skin;
        EXPECT_EQ(*code, 1) << skin;
        EXPECT_EQ(settings->getSkinType(), skin);
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] { return vorq::GlobalSkinManager::Instance()->getCurrentSkinName() == QLatin1String(names[skin]); },
            15000))
            << skin;
    }
    auto calls = std::make_shared<int>(0);
    for (int skin : {7, -1})
        setting->changeSkinType(skin, [calls](int) { ++*calls; });
    setting->changeSkin(9);
    testsupport::pumpFor(50);
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(settings->getSkinType(), 6);
    setting->changeSkin(2);
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return vorq::GlobalSkinManager::Instance()->getCurrentSkinName() == QLatin1String("green"); }, 15000));
}

// The language the agent chooses is switched to at once and kept in the account's settings,
// which the login applies; until a choice, the language the program started in stays.
TEST_F(AppSettingTest, TheChosenLanguageIsKeptForTheAccountAndFollowedWhenStoredAgain)
{
    using vorq::LanguageManager;
    start();
    EXPECT_EQ(settings->language(), 0);
    EXPECT_EQ(LanguageManager::Instance()->language(), vorq::LANGUAGE_ENGLISH);

    AppSetting::chooseLanguage(vorq::LANGUAGE_CHINESE);
    EXPECT_EQ(LanguageManager::Instance()->language(), vorq::LANGUAGE_CHINESE);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return settings->language() == vorq::LANGUAGE_CHINESE; }, 15000));

    // Stored again, as the account's other process would, the observer follows.
    settings->setLanguage(vorq::LANGUAGE_ENGLISH, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return LanguageManager::Instance()->language() == vorq::LANGUAGE_ENGLISH; }, 15000));
    EXPECT_EQ(settings->language(), vorq::LANGUAGE_ENGLISH);
}

TEST_F(AppSettingTest, ThePresenceForTheNextLoginIsStoredWithTheLoginService)
{
    AppSetting* setting = start();
    const QString pin = VORQCore::shareInstance()->currentUser().pin;
    for (int presence : {3, 6, 1}) {
        auto code = std::make_shared<int>(0);
        setting->changeUserState(presence, [code](int result) { *code = result; });
        ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 15000)) << presence;
        EXPECT_EQ(*code, 1);
        auto stored = std::make_shared<int>(0);
        VORQCore::shareInstance()->loginService()->getPresence(pin, [stored](int value) { *stored = value; });
        ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 15000));
        EXPECT_EQ(*stored, presence);
    }
}

TEST_F(AppSettingTest, PageKeysReachTheReceptionPage)
{
    AppSetting* setting = AppSetting::instance();
    CefSetting cef = CefCommon::Instance()->GetCefSetting();
    if (cef.GetHomeDomain().isEmpty()) {
        cef.SetHomeDomain(QStringLiteral("zorvan.com"));
        CefCommon::Instance()->SetCefSetting(cef);
    }
    ReceptionPageRecorder page;
    page.url = QUrl(QStringLiteral("https://im.") + CefCommon::Instance()->GetCefSetting().GetHomeDomain()
                    + QStringLiteral("/reception.html"));
    const QString frame = QStringLiteral("reception_frame_webview");
    vorq::VORQBrowser::Instance()->SetCefViewMap(frame, &page);
    const struct
    {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_F1, "F1"}, {Qt::Key_F2, "F2"}, {Qt::Key_F3, "F3"}};
    for (const auto& k : keys) {
        const std::size_t before = page.pushes.size();
        EXPECT_TRUE(setting->handleShortcutKey(k.key, 0)) << k.name;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return page.pushes.size() == before + 1; }, 15000)) << k.name;
        const Json::Value& push = page.pushes.back();
        EXPECT_EQ(push["type"].asString(), "key_event") << k.name;
        EXPECT_EQ(push["page"].asString(), frame.toStdString()) << k.name;
        EXPECT_EQ(push["body"]["key"].asString(), k.name);
        EXPECT_EQ(push["body"]["ctrl"].asInt(), 0) << k.name;
        EXPECT_EQ(push["body"]["shift"].asInt(), 0) << k.name;
    }
    // With a modifier they are no page keys.
    EXPECT_FALSE(setting->handleShortcutKey(Qt::Key_F1, Qt::ControlModifier));
    testsupport::pumpFor(50);
    EXPECT_EQ(page.pushes.size(), 3u);
    vorq::VORQBrowser::Instance()->SetCefViewMap(frame, nullptr);
}

TEST_F(AppSettingTest, AForwardedKeyOfBothCustomerKeysSwitchesToTheLatestCustomerOnly)
{
    AppSetting* setting = start();
    const auto sessions = VORQCore::shareInstance()->sessionService();
    ASSERT_NE(sessions, nullptr);
    auto switched = std::make_shared<std::vector<std::string>>();
    auto* observer = new QSessionSwitchObserver;
    observer->sessionSwitched = [switched](const QSessionInfo& info, const QString&, u64, const QString&) {
        switched->push_back(info.sessionID.toStdString());
    };
    sessions->addSwitchObserver(observer);
    // Two customers write, the second a second later: the latest incoming one and the one
    // waiting longest differ.
    const u64 now = TimeCorrector::currentTimestamp();
    for (int i = 0; i < 2; ++i) {
        const std::string pin = "both-keys-" + std::to_string(i);
        standIn().push(agent::customerMessage(pin, pin + "-hello", "text", "hello", now + 1000 * i, std::string()));
    }
    testsupport::pumpFor(2000);
    // Which customer each switch picks: two different ones.
    sessions->switchLatestIncomingSession(true);
    ASSERT_TRUE(testsupport::pumpUntil([switched] { return switched->size() == 1; }, 15000));
    sessions->switchLongestWaitSession(true);
    ASSERT_TRUE(testsupport::pumpUntil([switched] { return switched->size() == 2; }, 15000));
    const std::string latest = switched->at(0);
    ASSERT_NE(latest, switched->at(1)) << "the desk's latest customer is also its longest waiting";

    QSignalSpy latestKey(setting, &AppSetting::sigSwitchLatestUserTime);
    QSignalSpy longestKey(setting, &AppSetting::sigSwitchLongestTime);
    const std::string both = keyJson(true, Qt::Key_F8, Qt::ControlModifier);
    settings->setSwitchLatestUserHotKey(both, nullptr);
    settings->setSwitchLongestTimeHotKey(both, nullptr);
    const QString announced = ShortcutKeyInfo::shortcutKeyString(Qt::Key_F8, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return !latestKey.isEmpty() && latestKey.last().at(0).toString() == announced && !longestKey.isEmpty()
                && longestKey.last().at(0).toString() == announced;
        },
        15000));
    // Ctrl+F8 as the page forwards it: virtual key 0x77, Ctrl 2.
    switched->clear();
    setting->handleWebKeyEvent(0x77, 2);
    ASSERT_TRUE(testsupport::pumpUntil([switched] { return !switched->empty(); }, 15000));
    testsupport::pumpFor(200);
    EXPECT_EQ(*switched, std::vector<std::string> {latest});
    sessions->remvoeSwitchObserver(observer);
}

TEST_F(AppSettingTest, TheSkinReachesThisAccountsMultiAccountRecord)
{
    // A group of this process's own, joined as the logged-in agent.
    QCoreApplication::setApplicationName(QStringLiteral("vorq-ui-skin-") + QString::number(QCoreApplication::applicationPid()));
    const auto manager = MAManager::Instance();
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    ASSERT_TRUE(manager->initManager(user.app.toStdString(), user.pin.toStdString(), "window-class", "workbench",
                                     settings->getSkinType()));
    MABlock block;
    ASSERT_TRUE(block.attach(MABlock::blockKey()));
    block.allocateBuffer();
    const auto storedSkin = [&block, &user] {
        std::list<MAAccountInfo> accounts;
        SharedMemGuard guard(block.memory());
        block.readAllAccount(accounts);
        for (const MAAccountInfo& account : accounts)
            if (QString::fromStdString(account.pin).compare(user.pin, Qt::CaseInsensitive) == 0)
                return account.skin;
        return -1;
    };
    AppSetting* setting = start();
    for (int skin : {3, 5, 0}) {
        auto code = std::make_shared<int>(0);
        setting->changeSkinType(skin, [code](int result) { *code = result; });
        ASSERT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 15000)) << skin;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return storedSkin() == skin; }, 15000)) << skin << " " << storedSkin();
    }
    manager->quitCurrentAccount();
}

} // namespace
