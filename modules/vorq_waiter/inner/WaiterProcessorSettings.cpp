#include "WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/IWaiterDelegate.h"

namespace waiter {

namespace {

const char kOfflineSync[] = "OFFLINE_SYNC_SETTING";
const char kSessionMark[] = "SESSION_MARK_SETTING";
const char kCloseInviteEvaluate[] = "CLOSE_INVITE_EVALUATE_CFG";
const char kInviteMessage[] = "INVITE_MESSAGE_KEY";
const char kOverShopType[] = "OVER_SHOP_TYPE_KEY";
const u64 kOfflineSyncFresh = 14400000; // four hours

} // namespace

// --- Offline sync ---------------------------------------------------------------------------------------------

int WaiterProcessor::offlineSyncState(const std::string& setting)
{
    Json::Value json;
    const std::string text = setting.empty() ? m_storage->textValueWithKey(kOfflineSync) : setting;
    if (!JSONUtils::parseJSON(text, json) || !json.isObject())
        return 0;
    return JSONUtils::optBool("isOpen", json) ? 1 : 2;
}

void WaiterProcessor::offlineSyncSetting(bool force, std::function<void(int state)> callback)
{
    // Unsigned: a clock set back makes the copy old.
    if (!force && TimeCorrector::currentTimestamp() - m_offlineSyncTime <= kOfflineSyncFresh) {
        deliver(callback, offlineSyncState(std::string()));
        return;
    }
    m_network->queryWaiterSettings(
        m_venderId, "offlineSync",
        guarded([callback](WaiterProcessor& self, int code, const std::map<std::string, std::string>& settings) {
            self.saveOfflineSyncSettings(code, settings, callback);
        }));
}

void WaiterProcessor::saveOfflineSyncSettings(int code, const std::map<std::string, std::string>& settings,
                                              const std::function<void(int state)>& callback)
{
    const auto found = settings.find("offlineSync");
    if (code == 1 && found != settings.end())
        saveOfflineSync(found->second);
    if (!callback)
        return;
    const int state = offlineSyncState(found != settings.end() ? found->second : std::string());
    if (m_delegate)
        m_delegate->offlineSyncChanged(state);
    deliver(callback, state);
}

void WaiterProcessor::saveOfflineSync(const std::string& setting)
{
    if (!m_storage->updateValueWithKey(kOfflineSync, setting))
        LOG_WARN("store offline sync failed");
    m_offlineSyncTime = TimeCorrector::currentTimestamp();
    if (m_delegate)
        m_delegate->offlineSyncChanged(offlineSyncState(setting));
}

void WaiterProcessor::settingOfflineSync(bool isOpen, const Json::Value& waiters,
                                         std::function<void(int code, const Json::Value& failures)> callback)
{
    const bool forSelf = !waiters.isArray() || waiters.empty();
    m_network->setWaitersOfflineSync(
        isOpen, waiters, guarded([isOpen, forSelf, callback](WaiterProcessor& self, int code, const Json::Value& data) {
            if (forSelf && code == 1) {
                Json::Value setting(Json::objectValue);
                setting["isOpen"] = isOpen;
                self.saveOfflineSync(JSONUtils::stringFromJSON(setting));
            }
            deliver(callback, code, data);
        }));
}

// --- Session marks ------------------------------------------------------------------------------------------------

std::string WaiterProcessor::getSettingMark()
{
    std::lock_guard<std::mutex> lock(m_sessionMarkMutex);
    return m_sessionMarkSetting;
}

void WaiterProcessor::loadSessionMark()
{
    storeSessionMark(m_storage->textValueWithKey(kSessionMark));
}

void WaiterProcessor::storeSessionMark(const std::string& setting)
{
    std::lock_guard<std::mutex> lock(m_sessionMarkMutex);
    m_sessionMarkSetting = setting;
}

void WaiterProcessor::settingMarkSync(const Json::Value& mark,
                                      std::function<void(int code, const Json::Value& result)> callback)
{
    Json::Value setting;
    std::string current;
    {
        std::lock_guard<std::mutex> lock(m_sessionMarkMutex);
        current = m_sessionMarkSetting;
    }
    if (!mark.isObject() || !JSONUtils::parseJSON(current, setting) || !setting.isObject()) {
        deliver(callback, -1, Json::Value(std::string()));
        return;
    }
    const int id = JSONUtils::optInt("id", mark, 0);
    const std::string tagName = JSONUtils::optString("tagName", mark);
    Json::Value& tags = setting["tagList"];
    if (!tags.isArray())
        tags = Json::Value(Json::arrayValue);
    bool renamed = false;
    for (Json::Value& tag : tags) {
        if (tag.isObject() && JSONUtils::optInt("id", tag, 0) == id) {
            tag["tagName"] = tagName;
            renamed = true;
            break;
        }
    }
    // One of the four marks that the list does not hold yet (none is stored at first)
    // joins it, so that its name reaches the server instead of the unchanged list.
    const bool knownMark = id == 1 || id == 2 || id == 4 || id == 8;
    if (!renamed && knownMark) {
        Json::Value tag(Json::objectValue);
        tag["id"] = id;
        tag["tagName"] = tagName;
        tags.append(tag);
    }
    const std::string sent = JSONUtils::stringFromJSON(setting);
    m_network->setWaiterSettings(
        m_venderId, "sessionMark", setting,
        guarded([sent, callback](WaiterProcessor& self, int code, const std::string&, const Json::Value& data) {
            // Only a change the server took becomes the agent's copy.
            if (code == 1) {
                self.storeSessionMark(sent);
                if (!self.m_storage->updateValueWithKey(kSessionMark, sent))
                    LOG_WARN("store session marks failed");
            }
            deliver(callback, code, data);
        }));
}

// --- Invitation to evaluate ---------------------------------------------------------------------------------------

void WaiterProcessor::inviteMessageSetting(const std::string& content, CodeCallback callback)
{
    std::weak_ptr<WaiterProcessor> weak = weak_from_this();
    m_network->setInviteMessage(content, [weak, content, callback](int code) {
        if (auto self = weak.lock())
            self->processInviteMessage(code, content);
        deliver(callback, code);
    });
}

void WaiterProcessor::processInviteMessage(int code, const std::string& message)
{
    if (code != 1 || message == m_storage->textValueWithKey(kInviteMessage))
        return;
    if (!m_storage->updateValueWithKey(kInviteMessage, message))
        LOG_WARN("store invite message failed");
    refreshWaiterConfig();
}

void WaiterProcessor::addCloseInviteEvaluateObserver(std::function<void(int)> observer)
{
    m_closeInviteEvaluateObserver = std::move(observer);
    notifyCloseInviteEvaluate();
}

int WaiterProcessor::storedCloseInviteEvaluate()
{
    Json::Value json;
    if (!JSONUtils::parseJSON(m_storage->textValueWithKey(kCloseInviteEvaluate), json))
        return -1;
    return JSONUtils::optBool("isShow", json) ? 0 : 1;
}

void WaiterProcessor::notifyCloseInviteEvaluate()
{
    const int closed = storedCloseInviteEvaluate();
    if (closed < 0)
        return;
    // The service keeps the value for every reader, whether an observer is registered or not.
    if (m_delegate)
        m_delegate->closeInviteEvaluateChanged(closed);
    if (m_closeInviteEvaluateObserver)
        deliver(m_closeInviteEvaluateObserver, closed);
}

// --- Over-shop type --------------------------------------------------------------------------------------------------

void WaiterProcessor::recvOverShopType(int overShopType)
{
    if (m_storage->int64ValueWithKey(kOverShopType) == overShopType)
        return;
    if (!m_storage->updateValueWithKey(kOverShopType, static_cast<i64>(overShopType)))
        LOG_WARN("store over shop type failed");
    refreshWaiterConfig();
}

void WaiterProcessor::refreshWaiterConfig()
{
    if (m_delegate)
        m_delegate->overShopInviteChanged(static_cast<int>(m_storage->int64ValueWithKey(kOverShopType)),
                                          m_storage->textValueWithKey(kInviteMessage));
}

} // namespace waiter
