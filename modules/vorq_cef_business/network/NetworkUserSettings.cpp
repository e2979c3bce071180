#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

namespace vorq {

namespace {

using Answer = std::function<void(int code)>;

// One key served by a typed operation of the settings service.
struct TypedSetting
{
    std::function<int(SettingService&)> read;
    std::function<void(SettingService&, int value, Answer answer)> write;
};

// The service's negative code, else 1.
Answer normalised(Answer answer)
{
    return [answer](int code) { answer(code < 0 ? code : 1); };
}

// The settings of the settings page, and the only keys a page may write: every other
// key of the store (the stored workbench configuration among them) is the workbench's own.
const std::map<std::string, TypedSetting>& typedSettings()
{
    using S = SettingService;
    static const std::map<std::string, TypedSetting> table = {
        {"ScaleValueKey", {[](S& s) { return s.getScaleValue(); },
                           [](S& s, int v, Answer a) { s.setScaleValue(v, normalised(a)); }}},
        {"ShowCloseConfirmKey", {[](S& s) { return s.showCloseConfirm(); },
                                 [](S& s, int v, Answer a) { s.setMainClose(v, s.mainCloseAction(), normalised(a)); }}},
        {"MainCloseActionKey", {[](S& s) { return s.mainCloseAction(); },
                                [](S& s, int v, Answer a) { s.setMainClose(s.showCloseConfirm(), v, normalised(a)); }}},
        {"ScreenshotHideMainKey", {[](S& s) { return s.screenshotHideMain(); },
                                   [](S& s, int v, Answer a) { s.setScreenshotHideMain(v, normalised(a)); }}},
        {"SendShortcutKey", {[](S& s) { return s.sendShortcutKey(); },
                             [](S& s, int v, Answer a) { s.setSendShortcutKey(v, normalised(a)); }}},
        {"QRAutoMatchingKey", {[](S& s) { return s.qrAutoMatching(); },
                               [](S& s, int v, Answer a) { s.qrAutoMatching(v, normalised(a)); }}},
        {"CurrentSessionRemindedKey", {[](S& s) { return s.currentSessionReminded(); },
                                       [](S& s, int v, Answer a) { s.setCurrentSessionReminded(v, normalised(a)); }}},
        {"ReminderModeReceptNewKey", {[](S& s) { return s.reminderMode(1); },
                                      [](S& s, int v, Answer a) { s.setReminderMode(1, v, normalised(a)); }}},
        {"ReminderModeChatNewKey", {[](S& s) { return s.reminderMode(2); },
                                    [](S& s, int v, Answer a) { s.setReminderMode(2, v, normalised(a)); }}},
        {"ReminderRingtoneReceptKey", {[](S& s) { return s.reminderRingtone(1); },
                                       [](S& s, int v, Answer a) { s.setReminderRingtone(1, v, normalised(a)); }}},
        {"ReminderRingtoneChatKey", {[](S& s) { return s.reminderRingtone(2); },
                                     [](S& s, int v, Answer a) { s.setReminderRingtone(2, v, normalised(a)); }}},
        {"ReminderTodoKey", {[](S& s) { return s.reminderTodo(); },
                             [](S& s, int v, Answer a) { s.setReminderTodo(v, normalised(a)); }}},
        {"ReminderRingtoneTodoKey", {[](S& s) { return s.reminderRingtone(3); },
                                     [](S& s, int v, Answer a) { s.setReminderRingtone(3, v, normalised(a)); }}},
        {"ReminderIncomingKey", {[](S& s) { return s.reminderIncoming(); },
                                 [](S& s, int v, Answer a) { s.setReminderIncoming(v, normalised(a)); }}},
        {"ReminderRingIncomingKey", {[](S& s) { return s.reminderRingtone(4); },
                                     [](S& s, int v, Answer a) { s.setReminderRingtone(4, v, normalised(a)); }}},
        {"SkinTypeKey", {[](S& s) { return s.getSkinType(); },
                         [](S& s, int v, Answer a) { s.setSkinType(v, normalised(a)); }}},
        {"VideoPlayerKey", {[](S& s) { return s.videoPlayer(); },
                            [](S& s, int v, Answer a) { s.setVideoPlayer(v, normalised(a)); }}},
        {"RepeatMarkSwitchKey", {[](S& s) { return s.getRepeatMarkSwitch(); },
                                 [](S& s, int v, Answer a) { s.setRepeatMarkSwitch(v, normalised(a)); }}},
        {"RememberPosSwitchKey", {[](S& s) { return s.getReceptRememberPosSwitch(); },
                                  [](S& s, int v, Answer a) { s.setReceptRememberPosSwitch(v, normalised(a)); }}},
        {"CABakupUrlEnable", {[](S& s) { return s.getCABakupUrlEnable(); },
                              [](S& s, int v, Answer a) { s.setCABakupUrlEnable(v, normalised(a)); }}},
        {"CAFreeLogin", {[](S& s) { return s.getCAFreeLogin(); },
                         [](S& s, int v, Answer a) { s.setCAFreeLogin(v, normalised(a)); }}},
        {"OutSideUrlFreeKey", {[](S& s) { return s.webviewOpenUrlFree(); },
                               [](S& s, int v, Answer a) { s.setWebviewOpenUrlFree(v, normalised(a)); }}},
        {"FakeImageKey", {[](S& s) { return s.fakeImageCheck(); },
                          [](S& s, int v, Answer a) { s.setFakeImageCheck(v, normalised(a)); }}},
    };
    return table;
}

void sendUserSetting(const bridge::Request& request, int code, const Json::Value& body,
                     const std::string& errMsg = "setting service rejected request")
{
    Json::Value reply(Json::objectValue);
    reply["reqId"] = request.reqId;
    reply["code"] = code;
    reply["msgType"] = request.msgType;
    if (code != 1)
        reply["errMsg"] = errMsg;
    reply["body"] = body;
    NetworkProcess::invokeJsReply(reply, request.target);
}

} // namespace

void NetworkProcess::handleLocalUserSetting(const Request& request)
{
    const Json::Value empty(Json::objectValue);
    const std::string key = JSONUtils::optString("settingCode", request.body);
    if (key.empty()) {
        sendUserSetting(request, -1, empty, "empty settingCode");
        return;
    }
    auto settings = VORQCore::shareInstance()->settingService();
    if (!settings) {
        sendUserSetting(request, -1, empty, "setting service unavailable");
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    auto typed = typedSettings().find(key);
    if (request.msgType == "local.user_setting.get") {
        auto answer = [request, key](int value) {
            Json::Value body(Json::objectValue);
            body["settingCode"] = key;
            body["settingIntValue"] = value;
            sendUserSetting(request, 1, body);
        };
        if (typed != typedSettings().end())
            answer(typed->second.read(*settings));
        else
            settings->querySetting(key, [alive, answer](int value) {
                if (!alive.expired())
                    answer(value);
            });
        return;
    }
    if (typed == typedSettings().end()) {
        LOG_ERROR("NetworkProcess refused a page's write of setting "
                  << LogMask::text(key) << " from " << LogMask::text(request.caller.viewName.toStdString()));
        sendUserSetting(request, -1, request.body, "setting not writable by pages");
        return;
    }
    auto answer = [alive, request](int code) {
        if (!alive.expired())
            sendUserSetting(request, code, request.body);
    };
    if (JSONUtils::hasKey("settingTextValue", request.body)) {
        settings->updateSetting(key, JSONUtils::optString("settingTextValue", request.body),
                                [answer](int code) { answer(code == 0 ? 1 : code); });
        return;
    }
    typed->second.write(*settings, JSONUtils::optInt("settingIntValue", request.body), answer);
}

} // namespace vorq
