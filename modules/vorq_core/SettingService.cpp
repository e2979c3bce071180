#include "SettingService.h"

#include "inner/CoreContext.h"
#include "inner/ServiceHandle.h"
#include "inner/SettingServicePrivate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/MergeReminderLogic.h"
#include "vorq_core/setting/SettingModule.h"

namespace {

const char kCleanupKey[] = "CACHE_CLEANUP_SETTINGS";

void putLayout(const char* name, const std::vector<std::pair<const char*, int>>& values, Json::Value& layout)
{
    Json::Value object(Json::objectValue);
    for (const auto& value : values) {
        if (value.second <= 0)
            return; // written only when every value is set
        object[value.first] = value.second;
    }
    layout[name] = object;
}

} // namespace

SettingService::SettingService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<SettingServicePrivate>(std::move(context)))
{
    d->init();
    if (!d->module())
        d.reset();
}

VORQ_SERVICE_HANDLE_MEMBERS(SettingService)

#define CACHED(name, field, fallback)                                                                                \
    decltype(SettingCache::field) SettingService::name() const                                                       \
    {                                                                                                                \
        return d ? d->cache().field : fallback;                                                                     \
    }

CACHED(showCloseConfirm, showCloseConfirm, 0)
CACHED(mainCloseAction, mainCloseAction, 0)
CACHED(screenshotHideMain, screenshotHideMain, 0)
CACHED(sendShortcutKey, sendShortcutKey, 0)
CACHED(qrAutoMatching, qrAutoMatching, 0)
CACHED(currentSessionReminded, currentSessionReminded, 0)
CACHED(reminderTodo, reminderTodo, 0)
CACHED(reminderIncoming, reminderIncoming, 0)
CACHED(videoPlayer, videoPlayer, 0)
CACHED(fakeImageCheck, fakeImage, 0)
CACHED(getSkinType, skinType, 0)
CACHED(language, language, 0)
CACHED(getRepeatMarkSwitch, repeatMarkSwitch, 0)
CACHED(getReceptRememberPosSwitch, rememberPosSwitch, 1)
CACHED(getCABakupUrlEnable, caBakupUrlEnable, 0)
CACHED(getCAFreeLogin, caFreeLogin, 0)
CACHED(webviewOpenUrlFree, outSideUrlFree, 0)
CACHED(getUIMode, uiMode, 0)
CACHED(getScreenHotKey, screenHotKey, std::string())
CACHED(getOpenTALLOHotKey, openTalloHotKey, std::string())
CACHED(getOpenMsgBoxKey, openMsgBoxKey, std::string())
CACHED(getSwitchLongestTimeHotKey, switchLongestTimeHotKey, std::string())
CACHED(getSwitchLatestUserHotKey, switchLatestUserHotKey, std::string())
CACHED(getPluginCAABConfigUrl, pluginCAABConfigUrl, std::string())
CACHED(getPluginOpenInfo, pluginOpenInfo, std::string())
CACHED(getFontInfo, fontInfo, std::string())
CACHED(getDialogVersion, dialogVersion, std::string())
CACHED(getReceptionVersion, receptionVersion, std::string())
CACHED(getChatSettingInfo, chatSettingInfo, std::string())

#undef CACHED

int SettingService::reminderMode(int kind) const
{
    if (!d)
        return 0;
    const SettingCache cache = d->cache();
    if (kind == 4)
        return cache.reminderIncoming;
    if (kind != 1 && kind != 2)
        return 0;
    const int mode = kind == 1 ? cache.reminderModeRecept : cache.reminderModeChat;
    auto context = d->context();
    auto reminders = context ? context->mergeReminderLogic() : nullptr;
    return mode == 2 && !(reminders && reminders->isSupported()) ? 4 : mode;
}

int SettingService::reminderRingtone(int kind) const
{
    if (!d)
        return 0;
    const SettingCache cache = d->cache();
    switch (kind) {
    case 1: return cache.reminderRingtoneRecept;
    case 2: return cache.reminderRingtoneChat;
    case 3: return cache.reminderRingtoneTodo;
    case 4: return cache.reminderRingIncoming;
    default: return 0;
    }
}

void SettingService::setMainClose(int showConfirm, int action, ResultCallback callback)
{
    if (!d)
        return;
    ResultCallback both;
    if (callback) {
        // Both answers come on the main thread; the later one reports the pair.
        auto pending = std::make_shared<std::pair<int, bool>>(0, true);
        both = [pending, callback](int result) {
            pending->second = pending->second && result == 1;
            if (++pending->first == 2)
                callback(pending->second ? 1 : -1);
        };
    }
    d->setInt(&SettingCache::showCloseConfirm, "ShowCloseConfirmKey", showConfirm, both);
    d->setInt(&SettingCache::mainCloseAction, "MainCloseActionKey", action, std::move(both));
}

void SettingService::setScreenshotHideMain(int value, ResultCallback callback)
{
    if (d)
        d->setInt(&SettingCache::screenshotHideMain, "ScreenshotHideMainKey", value, std::move(callback));
}

void SettingService::setSendShortcutKey(int value, ResultCallback callback)
{
    if (d)
        d->setInt(&SettingCache::sendShortcutKey, "SendShortcutKey", value, std::move(callback));
}

void SettingService::qrAutoMatching(int value, ResultCallback callback)
{
    if (d)
        d->setInt(&SettingCache::qrAutoMatching, "QRAutoMatchingKey", value, std::move(callback));
}

void SettingService::setCurrentSessionReminded(int value, ResultCallback callback)
{
    if (!d)
        return;
    d->setInt(&SettingCache::currentSessionReminded, "CurrentSessionRemindedKey", value, std::move(callback));
    auto context = d->context();
    if (auto chat = context ? context->chatModule() : nullptr)
        chat->changeRemindSetting(value);
}

void SettingService::setReminderMode(int kind, int mode, ResultCallback callback)
{
    if (!d)
        return;
    if (kind == 1)
        d->setInt(&SettingCache::reminderModeRecept, "ReminderModeReceptNewKey", mode, std::move(callback));
    else if (kind == 2)
        d->setInt(&SettingCache::reminderModeChat, "ReminderModeChatNewKey", mode, std::move(callback));
    else if (kind == 4)
        d->setInt(&SettingCache::reminderIncoming, "ReminderIncomingKey", mode, std::move(callback));
    else if (callback)
        callback(-1);
    auto context = d->context();
    if (auto reminders = context ? context->mergeReminderLogic() : nullptr) {
        const SettingCache cache = d->cache();
        reminders->changeSetting(cache.reminderModeRecept, cache.reminderModeChat);
    }
}

void SettingService::setReminderRingtone(int kind, int value, ResultCallback callback)
{
    if (!d)
        return;
    static const std::pair<int SettingCache::*, const char*> rows[] = {
        {&SettingCache::reminderRingtoneRecept, "ReminderRingtoneReceptKey"},
        {&SettingCache::reminderRingtoneChat, "ReminderRingtoneChatKey"},
        {&SettingCache::reminderRingtoneTodo, "ReminderRingtoneTodoKey"},
        {&SettingCache::reminderRingIncoming, "ReminderRingIncomingKey"},
    };
    if (kind >= 1 && kind <= 4)
        d->setInt(rows[kind - 1].first, rows[kind - 1].second, value, std::move(callback));
    else if (callback)
        callback(-1);
}

void SettingService::setReminderTodo(int value, ResultCallback callback)
{
    if (d)
        d->setInt(&SettingCache::reminderTodo, "ReminderTodoKey", value, std::move(callback));
}

void SettingService::setReminderIncoming(int value, ResultCallback callback)
{
    if (d)
        d->setInt(&SettingCache::reminderIncoming, "ReminderIncomingKey", value, std::move(callback));
}

#define INT_SETTER(name, field, key, heardAgain) \
    void SettingService::name(int value, ResultCallback callback)                                                    \
    {                                                                                                                \
        if (!d)                                                                                                      \
            return;                                                                                                  \
        d->setInt(&SettingCache::field, key, value, std::move(callback));                                           \
        if (heardAgain)                                                                                              \
            d->redeliver();                                                                                          \
    }

INT_SETTER(setVideoPlayer, videoPlayer, "VideoPlayerKey", false)
INT_SETTER(setFakeImageCheck, fakeImage, "FakeImageKey", false)
INT_SETTER(setSkinType, skinType, "SkinTypeKey", false)
INT_SETTER(setRepeatMarkSwitch, repeatMarkSwitch, "RepeatMarkSwitchKey", true)
INT_SETTER(setReceptRememberPosSwitch, rememberPosSwitch, "RememberPosSwitchKey", true)
INT_SETTER(setCABakupUrlEnable, caBakupUrlEnable, "CABakupUrlEnable", false)
INT_SETTER(setCAFreeLogin, caFreeLogin, "CAFreeLogin", false)
INT_SETTER(setWebviewOpenUrlFree, outSideUrlFree, "OutSideUrlFreeKey", false)
INT_SETTER(setUIMode, uiMode, "UIModeKey", true)

#undef INT_SETTER

#define TEXT_SETTER(name, field, key, heardAgain) \
    void SettingService::name(const std::string& value, ResultCallback callback)                                     \
    {                                                                                                                \
        if (!d)                                                                                                      \
            return;                                                                                                  \
        d->setText(&SettingCache::field, key, value, std::move(callback));                                          \
        if (heardAgain)                                                                                              \
            d->redeliver();                                                                                          \
    }

TEXT_SETTER(setScreenHotKey, screenHotKey, "ScreenHotKey", false)
TEXT_SETTER(setOpenTALLOHotKey, openTalloHotKey, "OpenTALLOHotKey", false)
TEXT_SETTER(setOpenMsgBoxKey, openMsgBoxKey, "OpenMsgBoxKey", false)
TEXT_SETTER(setSwitchLongestTimeHotKey, switchLongestTimeHotKey, "SwitchLongestTimeHotKey", true)
TEXT_SETTER(setSwitchLatestUserHotKey, switchLatestUserHotKey, "SwitchLatestUserHotKey", true)

#undef TEXT_SETTER

void SettingService::setPluginCAABConfigUrl(std::string value, ResultCallback callback)
{
    if (d)
        d->setText(&SettingCache::pluginCAABConfigUrl, "PluginCAABConfigUrl", value, std::move(callback));
}

void SettingService::setPluginOpenInfo(const std::string& value)
{
    if (d)
        d->setText(&SettingCache::pluginOpenInfo, "PluginOpenInfoKey", value, nullptr);
}

void SettingService::setFontInfo(const std::string& value)
{
    if (d)
        d->setText(&SettingCache::fontInfo, "FontInfoKey", value, nullptr);
}

void SettingService::setDialogVersion(const std::string& value)
{
    if (d)
        d->setText(&SettingCache::dialogVersion, "DialogVersionKey", value, nullptr);
}

void SettingService::setReceptionVersion(const std::string& value)
{
    if (d)
        d->setText(&SettingCache::receptionVersion, "ReceptionVersionKey", value, nullptr);
}

void SettingService::setChatSettingInfo(const std::string& value)
{
    if (d)
        d->setText(&SettingCache::chatSettingInfo, "WORKBENCH_SETTING_CONFIG ", value, nullptr);
}

void SettingService::querySetting(const std::string& key, std::function<void(const std::string&)> callback)
{
    if (d)
        d->module()->queryStringSetting(key, std::move(callback));
}

void SettingService::querySetting(const std::string& key, std::function<void(int)> callback)
{
    if (d)
        d->module()->queryIntSetting(key, std::move(callback));
}

void SettingService::updateSetting(const std::string& key, const std::string& value, ResultCallback callback)
{
    if (d)
        d->module()->updateStringSetting(key, value, std::move(callback));
}

void SettingService::updateSetting(const std::string& key, int value, ResultCallback callback)
{
    if (d)
        d->module()->updateIntSetting(key, value, std::move(callback));
}

void SettingService::getWindowSize(std::function<void(bool, QWindowSize)> callback)
{
    if (!d || !callback)
        return;
    d->module()->queryStringSetting("WindowSizeKey", [callback](const std::string& text) {
        Json::Value value;
        const bool found = JSONUtils::parseJSON(text, value) && value.isObject();
        QWindowSize size;
        if (found) {
            size.windowWidth = JSONUtils::optInt("window_width", value, 0);
            size.windowHeight = JSONUtils::optInt("window_height", value, 0);
            const Json::Value& layout = JSONUtils::optObject("window_layout", value);
            const Json::Value& reception = JSONUtils::optObject("reception_window_layout", layout);
            if (reception.isObject()) {
                size.receptionWindowLayout.session = JSONUtils::optInt("session", reception, 0);
                size.receptionWindowLayout.chat = JSONUtils::optInt("chat", reception, 0);
                size.receptionWindowLayout.quickReplay = JSONUtils::optInt("quick_replay", reception, 0);
                size.receptionWindowLayout.plugin = JSONUtils::optInt("plugin", reception, 0);
            }
            const Json::Value& chat = JSONUtils::optObject("reception_chat_layout", layout);
            if (chat.isObject()) {
                size.receptionChatLayout.chatTitle = JSONUtils::optInt("chat_title", chat, 0);
                size.receptionChatLayout.chatMsg = JSONUtils::optInt("chat_msg", chat, 0);
                size.receptionChatLayout.chatInput = JSONUtils::optInt("chat_input", chat, 0);
            }
        }
        MainQueue::asyncDispatch([callback, found, size] { callback(found, size); });
    });
}

void SettingService::setWindowSize(const QWindowSize& size)
{
    if (!d)
        return;
    Json::Value value(Json::objectValue);
    value["window_width"] = size.windowWidth;
    value["window_height"] = size.windowHeight;
    Json::Value layout(Json::objectValue);
    const QReceptionWindowLayout& reception = size.receptionWindowLayout;
    putLayout("reception_window_layout",
              {{"session", reception.session}, {"chat", reception.chat}, {"quick_replay", reception.quickReplay},
               {"plugin", reception.plugin}},
              layout);
    const QReceptionChatLayout& chat = size.receptionChatLayout;
    putLayout("reception_chat_layout",
              {{"chat_title", chat.chatTitle}, {"chat_msg", chat.chatMsg}, {"chat_input", chat.chatInput}}, layout);
    if (!layout.empty())
        value["window_layout"] = layout;
    d->setText(&SettingCache::windowSize, "WindowSizeKey", JSONUtils::stringFromJSON(value), nullptr);
}

void SettingService::setLanguage(int value, ResultCallback callback)
{
    if (!d)
        return;
    d->setInt(&SettingCache::language, "LanguageKey", value, std::move(callback));
    if (auto context = d->context())
        context->setStartLanguage(value);
}

int SettingService::startLanguage() const
{
    auto context = d ? d->context() : nullptr;
    return context ? context->startLanguage() : 0;
}

int SettingService::getScaleValue() const
{
    auto context = d ? d->context() : nullptr;
    return context ? context->scaleValue() : 0;
}

void SettingService::getScaleValue(std::function<void(int)> callback)
{
    if (auto context = d ? d->context() : nullptr)
        context->getScaleValue(std::move(callback));
}

void SettingService::setScaleValue(int value, ResultCallback callback)
{
    if (auto context = d ? d->context() : nullptr)
        context->setScaleValue(value, std::move(callback));
}

void SettingService::addInitCallback(std::function<void()> callback)
{
    if (d)
        d->addInitCallback(std::move(callback));
}

void SettingService::addIntValueObserver(const std::string& key, QSettingValueObserver* observer)
{
    if (!observer)
        return;
    if (!d) {
        delete observer;
        return;
    }
    d->addObserver(key, observer, observer->intChanged != nullptr);
}

void SettingService::addStringValueObserver(const std::string& key, QSettingValueObserver* observer)
{
    if (!observer)
        return;
    if (!d) {
        delete observer;
        return;
    }
    d->addObserver(key, observer, observer->stringChanged != nullptr);
}

void SettingService::removeSettingValueObserver(const std::string& key, QSettingValueObserver* observer)
{
    if (d)
        d->removeObserver(key, observer);
}

void SettingService::autoCleanCache(ResultCallback callback)
{
    if (d)
        d->module()->autoCleanCache(kCleanupKey, std::move(callback));
}

void SettingService::cleanCache(ResultCallback callback)
{
    if (d)
        d->module()->cleanCacheLater(kCleanupKey, std::move(callback));
}

void SettingService::cleanCache(int days, ResultCallback callback)
{
    if (d)
        d->module()->cleanCache(days, std::move(callback));
}

void SettingService::remindLaterClean(int days)
{
    if (d)
        d->module()->remindLaterClean(days);
}

bool SettingService::getRedpacketSwitch() const
{
    return d ? d->switches().redPacketSwitchToB : true;
}

bool SettingService::getAddBlacklistSwitch() const
{
    return d ? d->switches().enableBlacklistAbility : true;
}

int SettingService::getBKChatJsUpdateSwitch() const
{
    return d ? d->switches().bkChatJsUpdate : 1;
}

int SettingService::getReceptionJsUpdateSwitch() const
{
    return d ? d->switches().receptionJsUpdate : 1;
}

bool SettingService::checkRollback(const std::string& item) const
{
    return d && d->checkRollback(item);
}

void SettingService::requireTALLOWorkbenchConfig(const std::string& reqSrc)
{
    if (d)
        d->requireWorkbenchConfig(reqSrc);
}
