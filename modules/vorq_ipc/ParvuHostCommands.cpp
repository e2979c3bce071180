// The host's commands, the replay of what came before the main interface, the login
// observer, and the notifications and requests to the host.
#include "ParvuChannelManager.h"

#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/inner/ParvuChannelManagerPrivate.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/QHotkey.h"

namespace {

const char kAppId[] = "vi.ridiru";

struct SkinRow
{
    const char* workbenchName;
    const char* hostNames[2];
    const char* hostNameSent;
};

const SkinRow kSkins[] = {
    {"blue", {"blue", nullptr}, "blue"},
    {"orange", {"orange", nullptr}, "orange"},
    {"green", {"emerald", "green"}, "emerald"},
    {"red", {"garnet", "red"}, "garnet"},
    {"geekblue", {"lakeblue", nullptr}, "lakeblue"},
    {"purple", {"violet", "purple"}, "violet"},
    {"black", {"black", nullptr}, "black"},
};
constexpr int kSkinCount = sizeof(kSkins) / sizeof(kSkins[0]);

bool isArrayOfAtLeast(const Json::Value& value, unsigned int size)
{
    return value.isArray() && value.size() >= size;
}

// A response argument as a flag: true, a non-zero integer, "true" or "TRUE".
bool argumentAsBool(const Json::Value& array, unsigned int index)
{
    if (!array.isArray() || index >= array.size())
        return false;
    const Json::Value& value = array[index];
    if (value.isBool())
        return value.asBool();
    if (value.isIntegral())
        return value.isInt64() ? value.asInt64() != 0 : value.asUInt64() != 0;
    if (value.isString())
        return value.asString() == "true" || value.asString() == "TRUE";
    return false;
}

std::shared_ptr<LoginService> loginService()
{
    return VORQCore::shareInstance()->loginService();
}

} // namespace

std::string ParvuChannelManagerPrivate::dremSkin2TALLOSkinName(const std::string& hostName)
{
    for (const SkinRow& row : kSkins) {
        for (const char* accepted : row.hostNames) {
            if (accepted && hostName == accepted)
                return row.workbenchName;
        }
    }
    LOG_ERROR("Unprocessed Skin" << LogMask::text(hostName));
    return std::string();
}

QString ParvuChannelManagerPrivate::skin2DremSkinName(int skinIndex)
{
    if (skinIndex < 0 || skinIndex >= kSkinCount)
        return QStringLiteral("lakeblue");
    return QString::fromLatin1(kSkins[skinIndex].hostNameSent);
}

void ParvuChannelManagerPrivate::changeSkin(const std::string& skinName)
{
    int index = -1;
    for (int i = 0; i < kSkinCount; ++i) {
        if (skinName == kSkins[i].workbenchName)
            index = i;
    }
    if (index < 0) {
        LOG_ERROR("Unprocessed Skin" << skinName);
        return;
    }
    LOG_DEBUG("change skin " << skinName);
    if (m_observer && m_observer->skinCallback)
        m_observer->skinCallback(index);
    else
        LOG_ERROR("Unprocessed Skin" << skinName);
}

void ParvuChannelManagerPrivate::changeSkin(ParvuProcessMessage& message)
{
    if (!isArrayOfAtLeast(message.arguments, 1))
        return;
    const std::string text = JSONUtils::optString(0u, message.arguments);
    LOG_DEBUG("parvu change skin, " << LogMask::text(text));
    Json::Value object;
    if (JSONUtils::parseJSON(text, object) && object.isObject())
        changeSkin(dremSkin2TALLOSkinName(JSONUtils::optString("skinName", object)));
}

void ParvuChannelManager::enterMainUI(unsigned int code, ParvuChannelObserver* observer)
{
    LOG_INFO("ParvuChannelManager::enterMainUI" << " enter");
    d->startupCompleted(code, QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().dataRoot));
    if (d->m_observer.get() != observer) {
        d->m_observer.reset(observer);
    }
    if (d->m_startUpContext) {
        d->replayStartUpContext();
        d->m_startUpContext.reset();
    }
    LOG_INFO("ParvuChannelManager::enterMainUI" << " leave");
}

void ParvuChannelManagerPrivate::replayStartUpContext()
{
    ParvuChannelObserver* observer = m_observer.get();
    if (!observer)
        return;
    const ParvuStartUpContext& context = *m_startUpContext;
    bool windowTaken = false;
    bool workbenchTaken = false;
    bool groupTaken = false;
    if (observer->commandFilterCallback) {
        for (const std::string& text : context.queuedCommands) {
            ParvuProcessMessage message;
            if (!message.parse(QString::fromStdString(text)) || !observer->commandFilterCallback(text))
                continue;
            windowTaken = windowTaken || message.name == "OpenTALLOWindow";
            workbenchTaken = workbenchTaken || message.name == "JsOpenTALLOWorkbench";
            groupTaken = groupTaken || message.name == "OpenTALLOGroup";
        }
    }
    if (!context.skinName.empty() && observer->skinCallback)
        changeSkin(context.skinName);
    if (!context.shortcuts.empty() && observer->shortcutsCallback)
        observer->shortcutsCallback(context.shortcuts);
    if (!context.hotKeys.empty() && observer->hotKeysCallback)
        observer->hotKeysCallback(context.hotKeys);
    if (!windowTaken && context.openWindowKind > 0 && observer->openWindowCallback)
        observer->openWindowCallback(context.openWindowKind, context.openWindowTexts[0], context.openWindowTexts[1],
                                     context.openWindowTexts[2]);
    if (!workbenchTaken && !context.openWorkbenchText.empty() && observer->openWorkbenchCallback)
        observer->openWorkbenchCallback(context.openWorkbenchText);
    if (!groupTaken && !context.openGroupTexts[1].empty() && observer->openGroupCallback)
        observer->openGroupCallback(context.openGroupTexts[0], context.openGroupTexts[1]);
}

void ParvuChannelManagerPrivate::login(ParvuProcessMessage& message)
{
    const Json::Value& arguments = message.arguments;
    if (!isArrayOfAtLeast(arguments, 6)) {
        LOG_WARN("login agruments failed " << (arguments.isArray() ? arguments.size() : 0u));
        return;
    }
    std::string pin = JSONUtils::optString(0u, arguments);
    TextUtils::trim(pin);
    pin = TextUtils::tolower(pin);
    const int presence = JSONUtils::optInt(2u, arguments);
    const std::string device = JSONUtils::optString(3u, arguments);
    const std::string localIp = JSONUtils::optString(4u, arguments);
    const std::string token = JSONUtils::optString(5u, arguments);
    auto service = loginService();
    if (!service)
        return;
    if (m_startUpContext) {
        LOG_WARN("startup app " << LogMask::text(pin));
        if (m_startUpContext->startUpCallback)
            m_startUpContext->startUpCallback(1, pin, m_startUpContext->skinName);
        service->changeCurrentPin(kAppId, pin, [account = m_startUpContext->accountCallback, pin](int) {
            if (account)
                account(kAppId, pin);
        });
    }
    service->dremTokenLogin(pin, token, device, localIp, presence, LoginService::ResultCallback());
}

void ParvuChannelManagerPrivate::swtichStatus(ParvuProcessMessage& message)
{
    if (!isArrayOfAtLeast(message.arguments, 1))
        return;
    const int presence = JSONUtils::optInt(0u, message.arguments);
    auto service = loginService();
    if (service && presence > 0) {
        LOG_WARN("swtich presence, " << presence);
        service->switchPresence(presence, 0, LoginService::IntCallback());
    } else {
        LOG_ERROR("Unprocessed swtich status, " << presence);
    }
}

bool ParvuChannelManagerPrivate::parseKeyInfos(const Json::Value& value, std::vector<ParvuKeyInfo>& list)
{
    if (!JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& element : value) {
        ParvuKeyInfo key;
        key.valid = JSONUtils::optBool("valid", element);
        key.modifiers = QHotkey::nativeModifier2QT(JSONUtils::optUInt("modifiers", element));
        key.keyCode = QHotkey::nativeKey2QT(JSONUtils::optUInt("keyCode", element));
        key.functionName = JSONUtils::optString("functionName", element);
        LOG_DEBUG("parse key "
                  << LogMask::text(key.functionName) << ", " << int(key.keyCode) << ", " << int(key.modifiers));
        list.push_back(std::move(key));
    }
    return true;
}

void ParvuChannelManagerPrivate::changeSetting(ParvuProcessMessage& message)
{
    LOG_DEBUG("drem change setting");
    if (!isArrayOfAtLeast(message.arguments, 1))
        return;
    for (const Json::Value& argument : message.arguments) {
        const std::string text = argument.isString() ? argument.asString() : std::string();
        LOG_DEBUG("drem change setting, " << LogMask::jsonText(text));
        Json::Value setting;
        if (!JSONUtils::parseJSON(text, setting) || !setting.isObject())
            continue;
        if (JSONUtils::hasKey("proxy", setting)) {
            const Json::Value& proxy = setting["proxy"];
            VORQCore::shareInstance()->configProxy(
                JSONUtils::optInt("proxytype", proxy, 0), JSONUtils::optString("proxyaddr", proxy),
                JSONUtils::optInt("proxyport", proxy, 0), JSONUtils::optString("proxyuser", proxy),
                JSONUtils::optString("proxypass", proxy));
        }
        if (JSONUtils::hasKey("skinName", setting)) {
            const std::string name = dremSkin2TALLOSkinName(JSONUtils::optString("skinName", setting));
            if (m_observer)
                changeSkin(name);
            else if (m_startUpContext)
                m_startUpContext->skinName = name;
        }
        // A setting object names only what changed: lists it leaves out stay as they are.
        struct KeyList
        {
            const char* key;
            std::function<void(const std::vector<ParvuKeyInfo>&)> ParvuChannelObserver::*callback;
            std::vector<ParvuKeyInfo> ParvuStartUpContext::*held;
        };
        for (const KeyList& kind : {KeyList {"hotKey", &ParvuChannelObserver::hotKeysCallback,
                                             &ParvuStartUpContext::hotKeys},
                                    KeyList {"shortcut", &ParvuChannelObserver::shortcutsCallback,
                                             &ParvuStartUpContext::shortcuts}}) {
            if (!JSONUtils::hasKey(kind.key, setting))
                continue;
            std::vector<ParvuKeyInfo> keys;
            parseKeyInfos(JSONUtils::optObject(kind.key, setting), keys);
            if (m_observer && (*m_observer).*kind.callback)
                ((*m_observer).*kind.callback)(keys);
            else if (m_startUpContext)
                (*m_startUpContext).*kind.held = std::move(keys);
        }
        if (JSONUtils::hasKey("merge", setting)) {
            const bool merge = JSONUtils::optBool("merge", setting);
            LOG_WARN("parvu setting merge " << (merge ? 1 : 0));
            MAManager::Instance()->changeMergeMode(merge ? 1 : 0, false);
        } else {
            LOG_WARN("lost merge setting");
        }
    }
}

void ParvuChannelManagerPrivate::openTALLOWindow(ParvuProcessMessage& message)
{
    const Json::Value& arguments = message.arguments;
    if (!isArrayOfAtLeast(arguments, 2))
        return;
    const std::string pin = TextUtils::tolower(JSONUtils::optString(0u, arguments));
    const int kind = JSONUtils::optInt(1u, arguments);
    const std::string first = arguments.size() >= 3 ? JSONUtils::optString(2u, arguments) : std::string();
    const std::string second = arguments.size() >= 4 ? JSONUtils::optString(3u, arguments) : std::string();
    if (!first.empty()) {
        LOG_WARN("Open TALLO Session " << LogMask::text(pin) << ", " << LogMask::text(first) << ", " << kind);
        if (arguments.size() >= 4)
            LOG_WARN("Open TALLO Session " << LogMask::text(pin) << ", " << LogMask::text(first) << ", " << kind << ","
                                           << LogMask::text(second));
    }
    if (m_observer && m_observer->openWindowCallback) {
        m_observer->openWindowCallback(kind, first, pin, second);
    } else if (m_startUpContext) {
        m_startUpContext->openWindowKind = kind;
        m_startUpContext->openWindowTexts[0] = first;
        m_startUpContext->openWindowTexts[1] = pin;
        m_startUpContext->openWindowTexts[2] = second;
        LOG_WARN("Open TALLO Window\xef\xbc\x8c not initialized completed " << LogMask::text(pin) << ", "
                                                                            << LogMask::text(first) << ", " << kind);
    } else {
        LOG_ERROR("Unprocessed Open TALLO Window");
    }
}

void ParvuChannelManagerPrivate::jsOpenTALLOWorkbench(ParvuProcessMessage& message)
{
    if (!isArrayOfAtLeast(message.arguments, 1))
        return;
    const std::string address = JSONUtils::optString(0u, message.arguments);
    if (address.empty()) {
        LOG_WARN("js open tallo param invalid");
        return;
    }
    if (m_observer && m_observer->openWorkbenchCallback) {
        m_observer->openWorkbenchCallback(address);
    } else if (m_startUpContext) {
        m_startUpContext->openWorkbenchText = address;
        LOG_DEBUG("Open TALLO Window\xef\xbc\x8c not initialized completed " << LogMask::text(LogMask::url(address)));
    } else {
        LOG_ERROR("Unprocessed Open TALLO Window");
    }
}

void ParvuChannelManagerPrivate::openTALLOGroup(ParvuProcessMessage& message)
{
    if (!isArrayOfAtLeast(message.arguments, 2))
        return;
    const std::string first = JSONUtils::optString(0u, message.arguments);
    const std::string second = JSONUtils::optString(1u, message.arguments);
    if (m_observer && m_observer->openGroupCallback) {
        m_observer->openGroupCallback(second, first);
    } else if (m_startUpContext) {
        m_startUpContext->openGroupTexts[0] = second;
        m_startUpContext->openGroupTexts[1] = first;
        LOG_WARN("Open TALLO Group\xef\xbc\x8c not initialized completed " << LogMask::text(second) << ", "
                                                                           << LogMask::text(first));
    } else {
        LOG_ERROR("Unprocessed Open TALLO Group " << LogMask::text(first) << ", " << LogMask::text(second));
    }
}

void ParvuChannelManagerPrivate::showTrayMessageList(ParvuProcessMessage& message)
{
    const Json::Value& arguments = message.arguments;
    if (!isArrayOfAtLeast(arguments, 5))
        return;
    const bool show = JSONUtils::optBool(0u, arguments);
    const int left = JSONUtils::optInt(1u, arguments);
    const int top = JSONUtils::optInt(2u, arguments);
    QRect rect(left, top, JSONUtils::optInt(3u, arguments) - left, JSONUtils::optInt(4u, arguments) - top);
    if (m_observer && m_observer->trayMessageListCallback)
        m_observer->trayMessageListCallback(show, rect);
}

void ParvuChannelManagerPrivate::openBaseSetting()
{
    if (m_observer && m_observer->baseSettingCallback)
        m_observer->baseSettingCallback();
}

void ParvuChannelManagerPrivate::requestMessage(ParvuProcessMessage& message)
{
    if (!isArrayOfAtLeast(message.arguments, 1))
        return;
    const Json::Value& request = message.arguments[0u];
    const std::string api = JSONUtils::optString("api", request);
    if (api != "showTALLOAccusation") {
        LOG_ERROR("api not implemented " << LogMask::text(api));
        return;
    }
    const std::string url = JSONUtils::optString("url", request);
    if (m_observer && m_observer->accusationCallback)
        m_observer->accusationCallback(url);
    else
        LOG_ERROR("Unprocessed accusation detail, " << LogMask::text(LogMask::url(url)));
}

void ParvuChannelManagerPrivate::parvuHasNewVersion(ParvuProcessMessage& message)
{
    if (!message.arguments.isArray())
        return;
    LOG_DEBUG("parvu has new version ");
    if (auto upgrade = VORQCore::shareInstance()->upgradeService())
        upgrade->parvuNewVersionReminder();
}

void ParvuChannelManagerPrivate::addLoginObserver()
{
    auto service = loginService();
    if (!service)
        return;
    removeObserver();
    m_loginObserver = new QLoginObserver;
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    m_loginObserver->onAuthFailure = [this, alive](std::string text, i64 code, std::string description) {
        if (alive.lock())
            loginFailure(std::move(text), code, std::move(description));
    };
    m_loginObserver->onLoginStateChanged = [this, alive](std::string, int, int presence, std::string) {
        if (alive.lock())
            changeStatusCallback(presence);
    };
    service->addLoginObserver(m_loginObserver);
}

void ParvuChannelManagerPrivate::removeObserver()
{
    auto service = loginService();
    if (service && m_loginObserver)
        service->removeLoginObserver(m_loginObserver);
    m_loginObserver = nullptr;
}

void ParvuChannelManagerPrivate::loginFailure(std::string, i64, std::string description)
{
    if (channelOpen())
        writePacket(ParvuProcessMessage().makeShowMessageBox(description, 6));
}

void ParvuChannelManagerPrivate::changeStatusCallback(int presence)
{
    if (channelOpen())
        writePacket(ParvuProcessMessage().makeChangeStatusCallback(presence));
}

void ParvuChannelManagerPrivate::startupCompleted(unsigned int code, const QString& text)
{
    if (channelOpen())
        writePacket(ParvuProcessMessage().makeStartupCompleted(code, text));
}

void ParvuChannelManager::unreadMsgChanged(int count)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeUnreadMessageChanged(count));
}

void ParvuChannelManager::baseInfoChanged(const std::string& avatarAddress)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeBaseInfoChanged(avatarAddress));
}

void ParvuChannelManager::changeSkinCallback(int skinIndex)
{
    if (d->channelOpen())
        d->writePacket(
            ParvuProcessMessage().makeChangeSkin(ParvuChannelManagerPrivate::skin2DremSkinName(skinIndex).toStdString()));
}

void ParvuChannelManager::changeLoginInitStatus(int presence)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeChangeLoginInitStatus(presence));
}

void ParvuChannelManager::activePlatform()
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeActivePlatform());
}

void ParvuChannelManager::trayIconAction(bool flashing, const std::string& text, int kind)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeTrayIconAction(flashing, text, kind));
}

void ParvuChannelManager::openSetting(const std::string& text)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeOpenSetting(text));
}

void ParvuChannelManager::openPlugin(const std::string& text, bool flag)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeOpenPlugin(text, flag));
}

void ParvuChannelManager::openUrl(const std::string& url, bool flag)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeOpenUrl(url, flag));
}

void ParvuChannelManager::upgradeNewVersion()
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeUpgradeNewVersion());
}

void ParvuChannelManager::loginNewAccount()
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeLoginNewAccount());
}

void ParvuChannelManager::UploadInterfaceException(int kind, const QString& a, const QString& b, const QString& c)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeUploadInterfaceException(kind, a, b, c));
}

void ParvuChannelManager::UploadCefException(int kind, const QString& a, const QString& b, const QString& c,
                                             const QString& e4, const QString& e5)
{
    if (d->channelOpen())
        d->writePacket(ParvuProcessMessage().makeUploadCefException(kind, a, b, c, e4, e5));
}

bool ParvuChannelManager::checkAppInstalled(const std::string& params,
                                            std::function<void(bool, bool, const std::string&)> callback)
{
    if (!d->channelOpen()) {
        LOG_WARN("CheckAppInstalled ignored, parvu channel unsupported");
        return false;
    }
    if (params.empty()) {
        LOG_WARN("CheckAppInstalled ignored, empty params");
        return false;
    }
    const std::string id = ParvuChannelManagerPrivate::makeCallbackId();
    d->sendRequest(ParvuProcessMessage().makeCheckAppInstalled(id, params), id, "CheckAppInstalledResult",
                   [callback](bool ok, const Json::Value& arguments, const std::string& reason) {
                       if (callback)
                           callback(ok, ok && argumentAsBool(arguments, 1), reason);
                   });
    return true;
}

bool ParvuChannelManager::getMeAuthCode(std::function<void(bool, const std::string&, const std::string&)> callback)
{
    if (!d->channelOpen()) {
        LOG_WARN("GetMeAuthCode ignored, parvu channel unsupported");
        return false;
    }
    const std::string id = ParvuChannelManagerPrivate::makeCallbackId();
    d->sendRequest(ParvuProcessMessage().makeGetMeAuthCode(id), id, "GetMeAuthCodeResult",
                   [callback](bool ok, const Json::Value& arguments, const std::string& reason) {
                       if (!callback)
                           return;
                       if (!ok) {
                           callback(false, std::string(), reason);
                           return;
                       }
                       const std::string code = JSONUtils::optString(1u, arguments);
                       std::string text = JSONUtils::optString(2u, arguments);
                       if (code.empty() && text.empty())
                           text = "empty authCode";
                       callback(!code.empty(), code, text);
                   });
    return true;
}
