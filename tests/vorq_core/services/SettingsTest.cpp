#include "ServicesFixture.h"
#include "vorq_base/Types.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/ModelConverters.h"
#include "vorq_core/setting/WorkbenchSwitches.h"
#include "vorq_core/storage/DataStorage.h"

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using servicetest::Inbox;

namespace {


class SettingsTest : public servicetest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        settings = context->settingService();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(loaded());
    }
    void TearDown() override
    {
        settings.reset();
        ServicesTest::TearDown();
    }

    // The first settings of the service are in.
    bool loaded()
    {
        bool done = false;
        settings->addInitCallback([&done] { done = true; });
        return testsupport::pumpUntil([&] { return done; });
    }
    // The user's store rows, written on the core queue.
    void store(const std::vector<std::pair<std::string, Json::Value>>& rows)
    {
        context->coreQueue()->sync([&] {
            for (const auto& row : rows) {
                if (row.second.isInt())
                    context->dataStorage()->setIntValue(row.first, row.second.asInt());
                else
                    context->dataStorage()->setStringValue(row.first, row.second.asString());
            }
        });
    }
    // Back to the user whose store was written, so it loads again.
    void reload()
    {
        changeUser("someone");
        changeUser("waiter");
        testsupport::pumpFor(50);
    }
    int answerOf(const std::function<void(SettingService::ResultCallback)>& call)
    {
        auto answers = std::make_shared<Inbox<int>>();
        call([answers](int value) { answers->add(value); });
        EXPECT_TRUE(answers->waitFor(1));
        return answers->size() ? answers->at(0) : 0;
    }

    std::shared_ptr<SettingService> settings;
};

} // namespace

TEST_F(SettingsTest, StoredValuesAndTheirFallbacksAreRead)
{
    // Nothing stored: the defaults of each setting.
    EXPECT_EQ(settings->getSkinType(), 4);
    EXPECT_EQ(settings->currentSessionReminded(), 1);
    EXPECT_EQ(settings->getCAFreeLogin(), 1);
    EXPECT_EQ(settings->getReceptRememberPosSwitch(), 1);
    EXPECT_EQ(settings->reminderMode(4), 2);
    EXPECT_EQ(settings->reminderMode(3), 0);
    // Both modes 0 fall back to merged reminders, read as separate ones while merging is
    // not supported; the four ringtones to their own tunes.
    EXPECT_EQ(settings->reminderMode(1), 4);
    EXPECT_EQ(settings->reminderMode(2), 4);
    EXPECT_EQ(settings->reminderRingtone(1), 1);
    EXPECT_EQ(settings->reminderRingtone(2), 4);
    EXPECT_EQ(settings->reminderRingtone(3), 3);
    EXPECT_EQ(settings->reminderRingtone(4), 1);
    EXPECT_EQ(settings->reminderRingtone(5), 0);

    store({{"SkinTypeKey", 2}, {"ReminderModeReceptNewKey", 0}, {"ReminderModeReceptKey", 3},
           {"ReminderModeChatNewKey", 1}, {"ReminderRingtoneChatKey", 7}, {"ScreenHotKey", "Ctrl+Q"},
           {"WORKBENCH_SETTING_CONFIG ", "{\"a\":1}"}, {"CAFreeLogin", 0}});
    reload();
    EXPECT_EQ(settings->getSkinType(), 2);
    EXPECT_EQ(settings->reminderMode(1), 3); // the old key
    EXPECT_EQ(settings->reminderMode(2), 1);
    EXPECT_EQ(settings->reminderRingtone(2), 7);
    EXPECT_EQ(settings->getScreenHotKey(), "Ctrl+Q");
    EXPECT_EQ(settings->getChatSettingInfo(), "{\"a\":1}");
    EXPECT_EQ(settings->getCAFreeLogin(), 0);

    // Any key straight from the store.
    Inbox<std::string> text;
    Inbox<int> number;
    settings->querySetting("ScreenHotKey", [&text](const std::string& v) { text.add(v); });
    settings->querySetting("SkinTypeKey", [&number](int v) { number.add(v); });
    settings->querySetting("NoSuchKey", [&number](int v) { number.add(v); });
    ASSERT_TRUE(text.waitFor(1));
    ASSERT_TRUE(number.waitFor(2));
    EXPECT_EQ(text.at(0), "Ctrl+Q");
    EXPECT_EQ(number.all(), (std::vector<int>{2, 0}));
}

TEST_F(SettingsTest, SettersAnswerTheWriteAndOnlyAStoredValueReachesObservers)
{
    Inbox<std::string> heard;
    auto alive = std::make_shared<int>(0);
    auto* skin = new QSettingValueObserver;
    skin->intChanged = [&heard, alive](int v) { heard.add("skin " + std::to_string(v)); };
    settings->addIntValueObserver("SkinTypeKey", skin);
    auto* hotKey = new QSettingValueObserver;
    hotKey->stringChanged = [&heard](const std::string& v) { heard.add("hot " + v); };
    settings->addStringValueObserver("ScreenHotKey", hotKey);
    auto* unfit = new QSettingValueObserver; // no int callback: freed at once
    unfit->stringChanged = [alive](const std::string&) {};
    EXPECT_EQ(alive.use_count(), 3);
    settings->addIntValueObserver("SkinTypeKey", unfit);
    EXPECT_EQ(alive.use_count(), 2);

    EXPECT_EQ(answerOf([&](SettingService::ResultCallback cb) { settings->setSkinType(3, cb); }), 1);
    EXPECT_EQ(answerOf([&](SettingService::ResultCallback cb) { settings->setScreenHotKey("F2", cb); }), 1);
    ASSERT_TRUE(heard.waitFor(2));
    EXPECT_EQ(heard.all(), (std::vector<std::string>{"skin 3", "hot F2"}));

    // A closed store takes nothing: the setter answers -1, the copy holds the new value
    // and the observer hears nothing.
    context->coreQueue()->sync([this] { context->dataStorage()->closeDatabase(); });
    EXPECT_EQ(answerOf([&](SettingService::ResultCallback cb) { settings->setSkinType(5, cb); }), -1);
    EXPECT_EQ(answerOf([&](SettingService::ResultCallback cb) { settings->updateSetting("ScreenHotKey", "F3", cb); }),
              -1);
    EXPECT_EQ(settings->getSkinType(), 5);
    testsupport::pumpFor(50);
    EXPECT_EQ(heard.size(), 2u);

    settings->removeSettingValueObserver("ScreenHotKey", skin); // registered for another key: kept
    EXPECT_EQ(alive.use_count(), 2);
    settings->removeSettingValueObserver("SkinTypeKey", skin);
    EXPECT_EQ(alive.use_count(), 1);
}

// One observer may serve several keys and is freed only with its last key; a second
// registration under a key changes nothing; observers may remove themselves and others
// while they are told.
TEST_F(SettingsTest, ObserversUnderSeveralKeysAndRemovedWhileTold)
{
    auto heard = std::make_shared<Inbox<std::string>>();
    auto alive = std::make_shared<int>(0);
    auto* both = new QSettingValueObserver;
    both->intChanged = [heard, alive](int v) { heard->add("both " + std::to_string(v)); };
    settings->addIntValueObserver("SkinTypeKey", both);
    settings->addIntValueObserver("SkinTypeKey", both);
    settings->addIntValueObserver("UIModeKey", both);
    settings->addStringValueObserver("UIModeKey", both); // no text callback, but held: kept
    auto* sentinel = new QSettingValueObserver;
    sentinel->intChanged = [heard](int v) { heard->add("sentinel " + std::to_string(v)); };
    settings->addIntValueObserver("SkinTypeKey", sentinel);
    EXPECT_EQ(alive.use_count(), 2);

    const auto change = [&](const char* key, int value, std::size_t told) {
        EXPECT_EQ(answerOf([&](SettingService::ResultCallback cb) { settings->updateSetting(key, value, cb); }), 1);
        ASSERT_TRUE(heard->waitFor(told));
        testsupport::pumpFor(50);
        EXPECT_EQ(heard->size(), told) << key;
    };
    change("SkinTypeKey", 3, 2);
    EXPECT_EQ(heard->all(), (std::vector<std::string>{"both 3", "sentinel 3"}));
    settings->removeSettingValueObserver("UIModeKey", both);
    EXPECT_EQ(alive.use_count(), 2); // still held under the skin
    change("SkinTypeKey", 4, 4);
    EXPECT_EQ(heard->at(2), "both 4");
    settings->removeSettingValueObserver("SkinTypeKey", both);
    EXPECT_EQ(alive.use_count(), 1);
    change("SkinTypeKey", 5, 5);
    EXPECT_EQ(heard->at(4), "sentinel 5");

    // Told, the first takes itself and the next one off; the next is not told, and the
    // one after still is.
    auto* self = new QSettingValueObserver;
    auto* next = new QSettingValueObserver;
    auto* last = new QSettingValueObserver;
    std::shared_ptr<SettingService> service = settings;
    self->intChanged = [heard, service, self, next, alive](int v) {
        service->removeSettingValueObserver("UIModeKey", self);
        service->removeSettingValueObserver("UIModeKey", next);
        heard->add("self " + std::to_string(v) + " " + std::to_string(alive.use_count()));
    };
    next->intChanged = [heard](int v) { heard->add("next " + std::to_string(v)); };
    last->intChanged = [heard](int v) { heard->add("last " + std::to_string(v)); };
    for (QSettingValueObserver* observer : {self, next, last})
        settings->addIntValueObserver("UIModeKey", observer);
    change("UIModeKey", 1, 7);
    EXPECT_EQ(heard->at(5), "self 1 2"); // the copy told still holds its captures
    EXPECT_EQ(heard->at(6), "last 1");
    EXPECT_EQ(alive.use_count(), 1);
    change("UIModeKey", 2, 8);
    EXPECT_EQ(heard->at(7), "last 2");
    settings->removeSettingValueObserver("UIModeKey", last);
    settings->removeSettingValueObserver("SkinTypeKey", sentinel);
}

TEST_F(SettingsTest, CloseAndShortcutSettersAnswerWhenStored)
{
    using Setter = std::function<void(SettingService::ResultCallback)>;
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"close", [this](SettingService::ResultCallback cb) { settings->setMainClose(1, 2, cb); }},
        {"screenshot", [this](SettingService::ResultCallback cb) { settings->setScreenshotHideMain(1, cb); }},
        {"shortcut", [this](SettingService::ResultCallback cb) { settings->setSendShortcutKey(1, cb); }},
    };
    for (const auto& setter : setters)
        EXPECT_EQ(answerOf(setter.second), 1) << setter.first;
    reload();
    EXPECT_EQ(settings->showCloseConfirm(), 1);
    EXPECT_EQ(settings->mainCloseAction(), 2);
    EXPECT_EQ(settings->screenshotHideMain(), 1);
    EXPECT_EQ(settings->sendShortcutKey(), 1);

    // The close pair answers once, for both writes.
    context->coreQueue()->sync([this] { context->dataStorage()->closeDatabase(); });
    auto answers = std::make_shared<Inbox<int>>();
    settings->setMainClose(0, 0, [answers](int result) { answers->add(result); });
    ASSERT_TRUE(answers->waitFor(1));
    testsupport::pumpFor(50);
    EXPECT_EQ(answers->all(), std::vector<int>{-1});
    for (const auto& setter : setters)
        EXPECT_EQ(answerOf(setter.second), -1) << setter.first;
}

// A login's load of the settings reads the store on the core queue and lands on the main
// thread later: a choice made in between (the store written after the load read it) stays
// what the settings tell, as the store holds it.
TEST_F(SettingsTest, AChoiceMadeWhileALoginsLoadIsOnItsWayStaysChosen)
{
    // The core queue held, so that the load reads the store before the choices' writes.
    auto released = std::make_shared<std::atomic<bool>>(false);
    context->dispatch([released] {
        for (int waited = 0; !*released && waited < 10000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    context->didChangeUser("vi.ridiru", "waiter", false, root.path("waiter"));
    auto answers = std::make_shared<Inbox<int>>();
    settings->setReminderMode(1, 3, [answers](int result) { answers->add(result); });
    settings->setReminderRingtone(1, 7, [answers](int result) { answers->add(result); });
    settings->setScreenHotKey("Ctrl+F9", [answers](int result) { answers->add(result); });
    *released = true;
    ASSERT_TRUE(answers->waitFor(3));
    EXPECT_EQ(answers->all(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(settings->reminderMode(1), 3);
    EXPECT_EQ(settings->reminderRingtone(1), 7);
    EXPECT_EQ(settings->getScreenHotKey(), "Ctrl+F9");
    // The next load reads the same from the store.
    reload();
    EXPECT_EQ(settings->reminderMode(1), 3);
    EXPECT_EQ(settings->reminderRingtone(1), 7);
    EXPECT_EQ(settings->getScreenHotKey(), "Ctrl+F9");
}

TEST_F(SettingsTest, InitCallbackAndWindowSize)
{
    int early = 0;
    changeUser("other"); // the service is loaded already: at once
    settings->addInitCallback([&early] { ++early; });
    EXPECT_EQ(early, 1);

    Inbox<std::pair<bool, QWindowSize>> sizes;
    const auto read = [&] {
        const std::size_t before = sizes.size();
        settings->getWindowSize([&sizes](bool found, QWindowSize size) { sizes.add({found, size}); });
        EXPECT_TRUE(sizes.waitFor(before + 1));
        return sizes.at(before);
    };
    EXPECT_FALSE(read().first);
    QWindowSize size;
    size.windowWidth = 1200;
    size.windowHeight = 800;
    size.receptionWindowLayout.session = 1;
    size.receptionWindowLayout.chat = 2;
    size.receptionWindowLayout.quickReplay = 3;
    size.receptionWindowLayout.plugin = 4;
    size.receptionChatLayout.chatTitle = 0; // not every value set: the chat layout is left out
    settings->setWindowSize(size);
    const auto back = read();
    EXPECT_TRUE(back.first);
    EXPECT_EQ(back.second.windowWidth, 1200);
    EXPECT_EQ(back.second.windowHeight, 800);
    EXPECT_EQ(back.second.receptionWindowLayout.quickReplay, 3);
    EXPECT_EQ(back.second.receptionWindowLayout.plugin, 4);
    Inbox<std::string> stored;
    settings->querySetting("WindowSizeKey", [&stored](const std::string& v) { stored.add(v); });
    ASSERT_TRUE(stored.waitFor(1));
    EXPECT_EQ(stored.at(0), R"({"window_height":800,"window_layout":{"reception_window_layout":)"
                            R"({"chat":2,"plugin":4,"quick_replay":3,"session":1}},"window_width":1200})");
}

TEST_F(SettingsTest, CleanUpByStoredChoicesAndByDays)
{
    const auto clean = [&] {
        return answerOf([&](SettingService::ResultCallback cb) { settings->cleanCache(cb); });
    };
    EXPECT_EQ(clean(), -2); // nothing stored
    store({{"CACHE_CLEANUP_SETTINGS", "not json"}});
    EXPECT_EQ(clean(), -2);
    store({{"CACHE_CLEANUP_SETTINGS", R"({"Days":6,"Temporary":true})"}});
    EXPECT_EQ(clean(), -3);

    // The temporary files alone answer 1 at once; only files older than the days go.
    const std::string temps = root.path("temps");
    ::mkdir(temps.c_str(), 0700);
    coretest::writeFile(temps + "/old.tmp", "x");
    store({{"CACHE_CLEANUP_SETTINGS", R"({"Days":7,"Temporary":true})"}});
    EXPECT_EQ(clean(), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(temps + "/old.tmp")));
    const u64 realNow = u64(QDateTime::currentMSecsSinceEpoch());
    clock->advance(realNow + 8 * kDayMs - clock->now());
    EXPECT_EQ(clean(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temps + "/old.tmp")));

    // By days: never fewer than 7, handed to every module that cleans.
    auto before = std::make_shared<Inbox<u64>>();
    CoreModuleHooks hooks = context->moduleHooks()[std::size_t(CoreModule::Plugin)]; // kept, with a clean-up
    hooks.cleanCache = [before](u64 time) { before->add(time); };
    context->attachModule(CoreModule::Plugin, hooks);
    settings->cleanCache(3, nullptr);
    settings->cleanCache(30, nullptr);
    ASSERT_TRUE(before->waitFor(2));
    EXPECT_EQ(before->at(0), clock->now() - 7 * kDayMs);
    EXPECT_EQ(before->at(1), clock->now() - 30 * kDayMs);
}

TEST_F(SettingsTest, CleanReminderWaitsSixHoursAndLooksAgainHourly)
{
    Inbox<int> reminded;
    settings->autoCleanCache([&reminded](int days) { reminded.add(days); });
    drainCore();
    struct Step
    {
        int laterDays;    // remindLaterClean
        u64 advance;      // before the timer fires
        int remindedNow;  // reminders heard after it
        bool rearmed;     // an hourly timer waits again
    };
    const Step steps[] = {
        {15, 0, 1, false},        // never reminded: now
        {30, 0, 1, true},         // within six hours: put off
        {0, 21600000 - 1, 1, true}, // still within
        {0, 1, 2, false},         // six hours since the last reminder
    };
    for (const Step& step : steps) {
        if (step.laterDays > 0)
            settings->remindLaterClean(step.laterDays);
        drainCore();
        ASSERT_EQ(clock->waiting(), (std::vector<u64>{3600000}));
        clock->advance(step.advance);
        ASSERT_TRUE(clock->fire(3600000));
        drainCore();
        testsupport::pumpFor(30);
        EXPECT_EQ(reminded.size(), std::size_t(step.remindedNow));
        EXPECT_EQ(clock->waiting().size(), step.rearmed ? 1u : 0u);
    }
    EXPECT_EQ(reminded.all(), (std::vector<int>{15, 30}));
}

TEST(WorkbenchSwitchesTest, TextsAreComparedExactly)
{
    struct Row
    {
        const char* json;
        bool redPacket, blacklist, consultGroup, motStat;
        int bkChat;
    };
    const Row rows[] = {
        {R"({"redPacketSwitchToB":1,"enableBlacklistAbility":"true","newConsultGroup":true})", true, true, true,
         false, 0},
        {R"({"redPacketSwitchToB":"1","enableBlacklistAbility":"1","newConsultGroup":"1"})", true, true, false,
         false, 0},
        {R"({"redPacketSwitchToB":true,"newConsultGroup":"true","queryCustomerImMotStat":1,"bkChatJsUpdate":2})",
         true, false, true, true, 2},
        {R"({"redPacketSwitchToB":" 1","newConsultGroup":"True","queryCustomerImMotStat":"true"})", false, false,
         false, false, 0},
        // The red packet and the blacklist take "1" and true in either form, nothing else.
        {R"({"redPacketSwitchToB":"true","enableBlacklistAbility":true})", true, true, false, false, 0},
        {R"({"redPacketSwitchToB":"True","enableBlacklistAbility":"yes"})", false, false, false, false, 0},
        {R"({"redPacketSwitchToB":false,"enableBlacklistAbility":"0"})", false, false, false, false, 0},
        {"not json", false, false, false, false, 0},
    };
    for (const Row& row : rows) {
        const WorkbenchSwitches s = WorkbenchSwitches::parse(row.json);
        EXPECT_EQ(s.redPacketSwitchToB, row.redPacket) << row.json;
        EXPECT_EQ(s.enableBlacklistAbility, row.blacklist) << row.json;
        EXPECT_EQ(s.newConsultGroup, row.consultGroup) << row.json;
        EXPECT_EQ(s.queryCustomerImMotStat, row.motStat) << row.json;
        EXPECT_EQ(s.bkChatJsUpdate, row.bkChat) << row.json;
    }
}

TEST_F(SettingsTest, WorkbenchSwitchesAreStoredReappliedAndResetPerUser)
{
    // Before any configuration.
    EXPECT_TRUE(settings->getRedpacketSwitch());
    EXPECT_TRUE(settings->getAddBlacklistSwitch());
    EXPECT_EQ(settings->getBKChatJsUpdateSwitch(), 1);
    EXPECT_EQ(settings->getReceptionJsUpdateSwitch(), 1);
    EXPECT_FALSE(settings->checkRollback("EimDesensitize"));

    const auto ask = [&](int calls) {
        settings->requireTALLOWorkbenchConfig("KIV");
        EXPECT_TRUE(settleCalls("talloWorkbenchConfig", calls));
        drainCore();
    };
    Json::Value config(Json::objectValue);
    config["redPacketSwitchToB"] = "0";
    config["queryCustomerImMotStat"] = "1";
    config["vorqRollbackList"] = "RollbackPassportFreeLogin,EimDesensitize,Other";
    Json::Value scripted(Json::objectValue);
    scripted["config"] = config;
    script(scripted);
    ask(1);
    EXPECT_FALSE(settings->getRedpacketSwitch());
    EXPECT_TRUE(settings->checkRollback("EimDesensitize"));
    EXPECT_TRUE(settings->checkRollback("Other"));
    EXPECT_FALSE(settings->checkRollback("Other "));
    EXPECT_FALSE(eimMasking());
    EXPECT_TRUE(context->queryCustomerImMotStat());
    EXPECT_EQ(context->dataStorage()->stringValue("WorkbenchConfigKey"), JSONUtils::stringFromJSON(config));

    // Failed answers of each kind re-apply the stored copy, the rollback list included.
    for (const char* fault : {R"({"call":"talloWorkbenchConfig","kind":"code","code":"1"})",
                              R"({"call":"talloWorkbenchConfig","kind":"code","code":"00"})",
                              R"({"call":"talloWorkbenchConfig","kind":"notJson"})"}) {
        Json::Value item;
        ASSERT_TRUE(JSONUtils::parseJSON(fault, item));
        Json::Value faults(Json::objectValue);
        faults["faults"].append(item);
        script(faults);
    }
    changeUser("waiter"); // the same user: nothing reset
    for (int calls = 2; calls <= 4; ++calls) {
        ask(calls);
        EXPECT_TRUE(settings->checkRollback("EimDesensitize")) << calls;
        EXPECT_FALSE(settings->getRedpacketSwitch()) << calls;
    }

    // Another user starts from the defaults, the masking on again.
    changeUser("other");
    EXPECT_TRUE(settings->getRedpacketSwitch());
    EXPECT_FALSE(settings->checkRollback("EimDesensitize"));
    EXPECT_TRUE(eimMasking());
    EXPECT_FALSE(context->queryCustomerImMotStat());
}
