#include "NetworkProcess.h"

#include "inner/BridgeRequests.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace vorq {

namespace {

const char kSettingAction[] = "local.setting.action";
const qint64 kMinimumFreeBytes = 104857600; // 100 MiB, exclusive
// "Load the consultations of the last 8 hours" at a start, as the native settings page
// stores it: the session list counts its restore time in ms.
const u64 kRecentConsultationMs = 8ull * 3600 * 1000;

// A "set" answer: the request body as received.
struct SettingRequestReply
{
    int reqId = 0;
    Json::Value body;
    ReplyTarget target;

    void send(int code, const std::string& errMsg = std::string()) const
    {
        Json::Value reply(Json::objectValue);
        reply["reqId"] = reqId;
        reply["msgType"] = kSettingAction;
        reply["code"] = code;
        if (!errMsg.empty())
            reply["errMsg"] = errMsg;
        reply["body"] = body;
        NetworkProcess::invokeJsReply(reply, target);
    }
};

// A "get" answer: the action and its result.
struct SettingResultReply
{
    int reqId = 0;
    std::string action;
    ReplyTarget target;

    void send(int code, const Json::Value& result, const std::string& errMsg = std::string()) const
    {
        Json::Value reply(Json::objectValue);
        reply["reqId"] = reqId;
        reply["msgType"] = kSettingAction;
        reply["code"] = code;
        reply["action"] = action;
        if (!errMsg.empty())
            reply["errMsg"] = errMsg;
        reply["body"] = result;
        NetworkProcess::invokeJsReply(reply, target);
    }
};

// The service's negative code, else 1.
int normalised(int code)
{
    return code < 0 ? code : 1;
}

Json::Value switchResult(bool enabled)
{
    Json::Value result(Json::objectValue);
    result["enabled"] = enabled;
    return result;
}

Json::Value valueResult(const Json::Value& value)
{
    Json::Value result(Json::objectValue);
    result["value"] = value;
    return result;
}

// The hot-key text of a setting code; false for a code that is none.
bool hotKeyOf(const std::string& code, SettingService& settings, std::string& value)
{
    if (code == "ScreenHotKey")
        value = settings.getScreenHotKey();
    else if (code == "OpenTALLOHotKey")
        value = settings.getOpenTALLOHotKey();
    else if (code == "OpenMsgBoxKey")
        value = settings.getOpenMsgBoxKey();
    else if (code == "SwitchLongestTimeHotKey")
        value = settings.getSwitchLongestTimeHotKey();
    else if (code == "SwitchLatestUserHotKey")
        value = settings.getSwitchLatestUserHotKey();
    else
        return false;
    return true;
}

bool setHotKey(const std::string& code, SettingService& settings, const std::string& value,
               SettingService::ResultCallback done)
{
    if (code == "ScreenHotKey")
        settings.setScreenHotKey(value, done);
    else if (code == "OpenTALLOHotKey")
        settings.setOpenTALLOHotKey(value, done);
    else if (code == "OpenMsgBoxKey")
        settings.setOpenMsgBoxKey(value, done);
    else if (code == "SwitchLongestTimeHotKey")
        settings.setSwitchLongestTimeHotKey(value, done);
    else if (code == "SwitchLatestUserHotKey")
        settings.setSwitchLatestUserHotKey(value, done);
    else
        return false;
    return true;
}

// The chosen folder becomes the cache root once it can hold the cache.
void applyChosenFolder(const QString& path, const SettingRequestReply& reply)
{
    if (path.isEmpty()) {
        reply.send(1);
        return;
    }
    const QFileInfo info(path);
    if (!QDir(path).exists() || !info.isReadable() || !info.isWritable()) {
        reply.send(-1, "selected path is not readable and writable");
        return;
    }
    QStorageInfo storage(path);
    storage.refresh();
    if (storage.bytesAvailable() <= kMinimumFreeBytes) {
        reply.send(-1, "selected path has insufficient space");
        return;
    }
    QString extended = path;
    if (!FileUtils::appendAppCacheDir(extended)) {
        reply.send(-1, "failed to update cache directory");
        return;
    }
    if (!FileUtils::storeCacheRoot(path)) {
        reply.send(-1, "failed to update cache directory");
        return;
    }
    reply.send(1);
}

// The shown scenes of the stored agent-switch list; false when the text is no list.
bool aiScenes(const std::string& switchList, Json::Value& scenes)
{
    Json::Value list;
    if (!JSONUtils::parseJSON(switchList, list) || !list.isArray())
        return false;
    scenes = Json::Value(Json::arrayValue);
    for (const Json::Value& entry : list) {
        if (!entry.isObject())
            continue;
        const Json::Value& settings = JSONUtils::optObject("settings", entry);
        if (!JSONUtils::optBool("isShow", settings))
            continue;
        Json::Value scene(Json::objectValue);
        scene["settingCode"] = JSONUtils::optString("settingCode", entry);
        scene["settingName"] = JSONUtils::optString("settingName", entry);
        scene["settingImageUrl"] = JSONUtils::optString("settingImageUrl", entry);
        scene["settingImageWidth"] = JSONUtils::optInt("settingImageWidth", entry, 520);
        scene["settingImageHeight"] = JSONUtils::optInt("settingImageHeight", entry, 90);
        scene["isOpen"] = JSONUtils::optBool("isOpen", settings);
        scenes.append(scene);
    }
    return true;
}

// The offline-sync read calls back with the cached state at once and may call again
// with a fresh one: only the first call acts.
std::function<void(int)> firstStateOnly(std::function<void(int)> act)
{
    auto done = std::make_shared<bool>(false);
    return [done, act = std::move(act)](int state) {
        if (*done)
            return;
        *done = true;
        act(state);
    };
}

bool isWaiterAction(const std::string& action)
{
    static const std::set<std::string> actions = {"offline_sync", "invite_message", "mark_settings",
                                                  "ai_assistance", "ai_scene_list", "ai_scene_switch"};
    return actions.count(action) > 0;
}

// Offline sync for this account ("value" 1 is on), or with "applyAll" for the other
// logged-in accounts, where a body with neither "enabled" nor "value" applies this
// account's setting again.
void applyOfflineSync(const std::shared_ptr<WaiterService>& waiter, const Json::Value& body,
                      const SettingRequestReply& reply, const std::weak_ptr<char>& alive)
{
    const bool applyAll = JSONUtils::optBool("applyAll", body);
    const std::shared_ptr<MAManager> manager = applyAll ? MAManager::Instance() : nullptr;
    if (applyAll && !manager) {
        reply.send(-1, "multi-account manager unavailable");
        return;
    }
    const char* const noOtherAccounts = "同步失败，未检查到其他登录账号";
    if (applyAll && manager->loginAccountCount() < 2) {
        reply.send(-1, noOtherAccounts);
        return;
    }
    // For all accounts the page hears the service's code unchanged.
    auto apply = [manager, applyAll, reply, alive, noOtherAccounts](WaiterService& service, bool isOpen) {
        auto answer = [applyAll, reply, alive](int code, const Json::Value&) {
            if (!alive.expired())
                reply.send(applyAll ? code : normalised(code));
        };
        if (!applyAll)
            service.settingOfflineSync(isOpen, Json::Value(Json::arrayValue), answer);
        else if (!manager->applyOfflineSyncToOthers(service, isOpen, answer))
            reply.send(-1, noOtherAccounts);
    };
    if (!applyAll || JSONUtils::hasKey("enabled", body) || JSONUtils::hasKey("value", body)) {
        apply(*waiter, JSONUtils::optInt("value", body, 0) == 1);
        return;
    }
    std::weak_ptr<WaiterService> weakWaiter = waiter;
    waiter->offlineSyncSetting(true, firstStateOnly([weakWaiter, apply](int state) {
        if (auto service = weakWaiter.lock())
            apply(*service, state == 1);
    }));
}

} // namespace

void NetworkProcess::handleLocalSettingAction(const Request& request)
{
    const Json::Value& body = request.body;
    const std::string action = JSONUtils::optString("action", body);
    const std::string operation =
        JSONUtils::hasKey("operation", body) ? JSONUtils::optString("operation", body) : std::string("set");
    SettingRequestReply setReply{request.reqId, body, request.target};
    if (action.empty()) {
        SettingRequestReply{request.reqId, Json::Value(Json::objectValue), request.target}.send(-1,
                                                                                             "empty setting action");
        return;
    }
    if (operation != "get" && operation != "set") {
        setReply.send(-1, "unsupported setting operation");
        return;
    }
    auto core = VORQCore::shareInstance();
    if (!core) {
        setReply.send(-1, "core unavailable");
        return;
    }
    std::weak_ptr<char> alive = m_alive;
    const QString pin = core->currentUser().pin;
    auto waiter = core->waiterService();
    auto login = core->loginService();
    auto sessions = core->sessionService();
    auto settings = core->settingService();
    const Json::Value empty(Json::objectValue);
    const std::string unsupported = "unsupported setting action: " + action;

    if (operation == "get") {
        const SettingResultReply reply{request.reqId, action, request.target};
        auto later = [alive, reply](int code, const Json::Value& result) {
            if (!alive.expired())
                reply.send(code, result);
        };
        if (action == "auto_run") {
            reply.send(1, switchResult(isAutorunEnabled()));
        } else if (action == "auto_login" && login) {
            login->getAutoLogin(pin, [later](bool on) { later(1, switchResult(on)); });
        } else if (action == "remember_password" && login) {
            login->getRememberPwd(pin, [later](bool on) { later(1, switchResult(on)); });
        } else if (action == "multi_account_merge" && login) {
            login->multiAccountMerge([later](int value) { later(1, switchResult(value == 1)); });
        } else if (action == "login_presence" && login) {
            login->getPresence(pin, [later](int presence) { later(1, switchResult(presence == 1)); });
        } else if ((action == "multi_end_message" || action == "consultation_load") && sessions) {
            const bool joinOnline = action == "multi_end_message";
            sessions->loadConsultationSetting([later, joinOnline](u64 duration, i64 join) {
                later(1, valueResult(joinOnline ? (join == 1 ? 1 : 0) : (duration != 0 ? 1 : 0)));
            });
        } else if (action == "file_directory") {
            reply.send(1, valueResult(bridge::cacheRoot(core->getCoreConfig()).toStdString()));
        } else if (action == "reminder_capability") {
            Json::Value result(Json::objectValue);
            result["fixedFloat"] = core->supportMergeReminder();
            result["hasOtherAccounts"] = MAManager::Instance()->loginAccountCount() > 1;
            reply.send(1, result);
        } else if (action == "clear_cache_settings" && settings) {
            settings->querySetting("CACHE_CLEANUP_SETTINGS",
                                   [later](const std::string& text) { later(1, valueResult(text)); });
        } else if (action == "shortcut_key" && settings) {
            std::string value;
            if (!hotKeyOf(JSONUtils::optString("settingCode", body), *settings, value)) {
                reply.send(-1, empty, "unsupported shortcut setting");
                return;
            }
            Json::Value result = valueResult(value);
            Json::Value parsed;
            if (JSONUtils::parseJSON(value, parsed) && parsed.isObject())
                result["enabled"] = JSONUtils::optBool("use", parsed) ? 1 : 0;
            reply.send(1, result);
        } else if (action == "invite_message" && waiter) {
            Json::Value result(Json::objectValue);
            result["settingTextValue"] = waiter->inviteMessage().toStdString();
            reply.send(1, result);
        } else if (action == "mark_settings" && waiter) {
            Json::Value result(Json::objectValue);
            result["settingTextValue"] = waiter->getSettingMark();
            reply.send(1, result);
        } else if (action == "offline_sync" && waiter) {
            waiter->offlineSyncSetting(true, firstStateOnly([later](int state) {
                later(1, valueResult(state == 1 ? 1 : 0));
            }));
        } else if (action == "ai_assistance" && waiter) {
            waiter->aiAssistanceSettings([later](int isShow, int isOpen) {
                Json::Value result(Json::objectValue);
                result["usable"] = isShow == 1;
                result["enabled"] = isOpen == 1;
                later(1, result);
            });
        } else if (action == "ai_scene_list" && waiter) {
            waiter->readAgentSwitchSetting([alive, reply](const std::string& switchList) {
                if (alive.expired())
                    return;
                Json::Value result(Json::objectValue);
                if (!aiScenes(switchList, result["scenes"]))
                    reply.send(-1, Json::Value(Json::objectValue), "invalid AI scene response");
                else
                    reply.send(1, result);
            });
        } else if (isWaiterAction(action)) {
            reply.send(-1, empty, "waiter service unavailable");
        } else {
            reply.send(-1, empty, unsupported);
        }
        return;
    }

    const bool enabled = JSONUtils::optBool("enabled", body);
    auto answer = [alive, setReply](int code) {
        if (!alive.expired())
            setReply.send(normalised(code));
    };
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    if (action == "open_about" || action == "open_feedback" || action == "open_performance_testing"
        || action == "quit_current_account") {
        setReply.send(1);
        if (action == "open_about")
            emit business->SigOpenAboutDialog();
        else if (action == "open_feedback")
            emit business->SigOpenFeedbackDialog();
        else if (action == "open_performance_testing")
            emit business->SigOpenPerformanceTestingDialog();
        else {
            VORQCore::clickBuryingPoint("Tallo_Logout_Click");
            emit business->SigQuitCurrentAccount();
        }
    } else if (action == "multi_account_switch") {
        const bool switched = MAManager::Instance()->switchToAccountIndex(JSONUtils::optInt("index", body, -2));
        setReply.send(switched ? 1 : -1, switched ? std::string() : std::string("multi-account switch failed"));
    } else if (action == "auto_run") {
        const bool written = setAutorunEnabled(enabled);
        setReply.send(written ? 1 : -1, written ? std::string() : std::string("auto run setting failed"));
    } else if (action == "auto_login" && login) {
        login->setAutoLogin(pin, enabled, answer);
    } else if (action == "multi_account_merge" && login) {
        login->multiAccountMerge(enabled ? 1 : 0, answer);
    } else if (action == "login_presence" && login) {
        login->switchPresence(enabled ? 1 : 6, 0, answer);
    } else if (action == "remember_password" && login) {
        login->setRememberPwd(pin, enabled, answer);
    } else if (action == "multi_end_message" && sessions) {
        sessions->mutilEndMsgJoinOnline(enabled ? 1 : 0, answer);
    } else if (action == "consultation_load" && sessions) {
        sessions->restoreRecentConsultationDuration(JSONUtils::optInt("value", body) == 1 ? kRecentConsultationMs : 0,
                                                    answer);
    } else if (action == "choose_file_directory") {
        emit business->SigChooseSettingDirectory([alive, setReply](QString path) {
            if (!alive.expired())
                applyChosenFolder(path, setReply);
        });
    } else if (action == "play_ringtone") {
        const int ringtone = JSONUtils::optInt("value", body, 99);
        if ((ringtone < 1 || ringtone > 5) && ringtone != 99) {
            setReply.send(-1, "unsupported ringtone");
            return;
        }
        emit business->SigPlaySettingRingtone(ringtone);
        setReply.send(1);
    } else if (action == "reminder_sync" && settings) {
        const std::string type = JSONUtils::hasKey("type", body) ? JSONUtils::optString("type", body) : "reception";
        const int kind = type == "chat" ? 2 : 1;
        MAManager::Instance()->broadcastOtherAccounts(8 + kind, settings->reminderMode(kind),
                                                      [alive, setReply](int code, Json::Value&) {
                                                          if (!alive.expired())
                                                              setReply.send(code);
                                                      });
    } else if (action == "shortcut_key" && settings) {
        if (!setHotKey(JSONUtils::optString("settingCode", body), *settings, JSONUtils::optString("value", body),
                       answer))
            setReply.send(-1, "unsupported shortcut setting");
    } else if (action == "open_file_directory") {
        FileUtils::openFileDirectory(bridge::cacheRoot(core->getCoreConfig()));
        setReply.send(1);
    } else if (action == "clear_cache" && settings) {
        Json::Value choice(Json::objectValue);
        choice["Automatic"] = JSONUtils::optBool("automatic", body);
        choice["SessionAndMessage"] = JSONUtils::optBool("sessionAndMessage", body);
        choice["Attachment"] = JSONUtils::optBool("attachment", body);
        choice["Temporary"] = JSONUtils::optBool("temporary", body);
        choice["Days"] = JSONUtils::optInt("days", body, 90);
        std::weak_ptr<SettingService> weakSettings = settings;
        settings->updateSetting("CACHE_CLEANUP_SETTINGS", JSONUtils::stringFromJSON(choice),
                                [alive, setReply, weakSettings, answer](int code) {
                                    auto service = weakSettings.lock();
                                    if (alive.expired())
                                        return;
                                    if (code < 0 || !service) {
                                        setReply.send(code < 0 ? code : -1);
                                        return;
                                    }
                                    service->cleanCache(answer);
                                });
    } else if (action == "offline_sync" && waiter) {
        applyOfflineSync(waiter, body, setReply, alive);
    } else if (action == "invite_message" && waiter) {
        waiter->settingInviteMessage(QString::fromStdString(JSONUtils::optString("settingTextValue", body)), answer);
    } else if (action == "mark_settings" && waiter) {
        Json::Value mark(Json::objectValue);
        mark["id"] = JSONUtils::optInt("id", body, 0);
        mark["tagName"] = JSONUtils::optString("tagName", body);
        if (mark["id"].asInt() == 0 || mark["tagName"].asString().empty()) {
            setReply.send(-1, "invalid mark setting");
            return;
        }
        waiter->settingMarkSync(mark, [answer](int code, const Json::Value&) { answer(code); });
    } else if (action == "ai_assistance" && waiter) {
        waiter->aiAssistanceSet(enabled ? 1 : 0, [answer](int code, const std::string&) { answer(code); });
    } else if (action == "ai_scene_switch" && waiter) {
        waiter->agentSwitchSet(enabled ? 1 : 0, JSONUtils::optString("settingCode", body),
                               [answer](int code, const std::string&) { answer(code); });
    } else if (isWaiterAction(action)) {
        setReply.send(-1, "waiter service unavailable");
    } else {
        setReply.send(-1, unsupported);
    }
}

} // namespace vorq
