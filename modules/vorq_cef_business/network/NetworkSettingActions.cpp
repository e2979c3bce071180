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
#include <QSettings>
#include <QStorageInfo>

namespace vorq {

namespace {

const char kSettingAction[] = "local.setting.action";
const qint64 kMinimumFreeBytes = 104857600; // 100 MiB, exclusive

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
    QSettings file(bridge::cacheRootFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Cache/RootPath"), path);
    file.sync();
    if (file.status() != QSettings::NoError) {
        reply.send(-1, "failed to update cache directory");
        return;
    }
    reply.send(1);
}

bool isWaiterAction(const std::string& action)
{
    static const std::set<std::string> actions = {"offline_sync", "invite_message", "mark_settings",
                                                  "ai_assistance", "ai_scene_list", "ai_scene_switch"};
    return actions.count(action) > 0;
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
        } else if (action == "invite_message" && core->waiterService()) {
            Json::Value result(Json::objectValue);
            result["settingTextValue"] = core->waiterService()->inviteMessage().toStdString();
            reply.send(1, result);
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
        sessions->restoreRecentConsultationDuration(JSONUtils::optInt("value", body) == 1 ? 28800 : 0, answer);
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
    } else if (isWaiterAction(action)) {
        setReply.send(-1, "waiter service unavailable");
    } else {
        setReply.send(-1, unsupported);
    }
}

} // namespace vorq
