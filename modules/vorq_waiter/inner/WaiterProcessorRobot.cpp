/*
 * Reads, switches and announces the robot and AI assistance of the agent, and the robot of a
 * single session. Settings live in storage as JSON text, and each notice or getter parses them
 * again, so no parsed copy can go stale. A switch goes to the server first; only on success is the
 * stored JSON patched, and then the caller's callback is told. There are two generations of robot
 * settings, and notifyRobotAssistance prefers the newer one when it holds a usable status. Session
 * switches bypass storage: their results go straight to a callback or to the session observer.
 */
#include "WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_base/LogMask.h"

namespace waiter {

namespace {

// This key and the two after it are spelled the same in kSettingKeys, through which the server's
// settings are stored; a change on one side alone would cut the reader off from the writer.
const char kRobotAssistance[] = "ROBOT_ASSISTANCE_SETTINGS";
const char kRobotNewAssistance[] = "ROBOT_NEW_ASSISTANCE_SETTINGS";
const char kAiAssistance[] = "AI_ASSISTANCE_SETTINGS";
// notifyReceptionBanner reads this key through a constant of its own.
const char kRobotActivation[] = "ROBOT_ACTIVATION_INFO";
// The item code that turns the newer assistance off as a whole.
const char kAssistanceClose[] = "assistanceClose";

// An answer may carry null or another non-object value, which reads as 0 without a lookup by name.
int pluginTypeOf(const Json::Value& data)
{
    return data.isObject() ? JSONUtils::optInt("pluginType", data, 0) : 0;
}

std::string pluginIdOf(const Json::Value& data)
{
    return data.isObject() ? JSONUtils::optString("pluginId", data) : std::string();
}

} // namespace

// --- Robot assistance ----------------------------------------------------------------------------------------

void WaiterProcessor::addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                                    const std::string&, const std::string&, bool)>
                                                      observer)
{
    // Replaces any earlier observer and tells the new one the stored state at once. Until the
    // server has answered or pushed, the last argument is false, marking the state as unconfirmed.
    m_robotAssistanceObserver = std::move(observer);
    notifyRobotAssistance();
}

// Gives "totalStatus" of the newer settings, or -1 if they can't be used. Fewer than two entries
// in "itemSettings" count as unusable: a totalStatus of 2 with two entries gives 2, with one entry
// -1.
int WaiterProcessor::robotAssistanceState()
{
    const std::string text = m_storage->textValueWithKey(kRobotNewAssistance);
    Json::Value json;
    if (!JSONUtils::parseJSON(text, json))
        return -1;
    // Must come before the lookup by name below, which JsonCpp allows only on an object or null.
    if (!json.isObject()) {
        LOG_WARN("new assistance settings " << LogMask::text(text));
        return -1;
    }
    const Json::Value& items = json["itemSettings"];
    if (!items.isArray() || items.size() < 2)
        return -1;
    return JSONUtils::optInt("totalStatus", json, -1);
}

// Tells the state from storage, so callers must write their change first. Newer settings with a
// state of 1 or more decide alone; 0 and -1 both fall back to the older ones.
void WaiterProcessor::notifyRobotAssistance()
{
    if (!m_robotAssistanceObserver)
        return;
    const int state = robotAssistanceState();
    if (state >= 1) {
        if (m_delegate)
            m_delegate->robotAssistanceStatusChanged(state);
        // The second flag is true only on this path and tells the observer that the newer settings
        // apply. They bring no tips or link here, hence the empty texts.
        deliver(m_robotAssistanceObserver, false, true, true, state, std::string(), std::string(), std::string(),
                m_robotSettingsAnswered);
        return;
    }
    const std::string text = m_storage->textValueWithKey(kRobotAssistance);
    Json::Value json;
    // Unusable text becomes an empty object, so the reads below fall to their defaults and the
    // status is 0.
    if (!JSONUtils::parseJSON(text, json) || !json.isObject())
        json = Json::Value(Json::objectValue);
    const int status = JSONUtils::optInt("statusCode", json, 0);
    bool isShow = false;
    // Also read without a choice: the automatic default is for the new style only.
    const bool newStyle = JSONUtils::optBool("newQvlStyle", json);
    std::string unauthorizedTips;
    std::string hoverTips;
    std::string jumpUrl;
    // Below 1 the visibility and texts keep their defaults, so a stored "isShow" of true with
    // status 0 is still told as not shown.
    if (status >= 1) {
        isShow = JSONUtils::optBool("isShow", json);
        unauthorizedTips = JSONUtils::optString("unauthorizedTips", json);
        hoverTips = JSONUtils::optString("hoverTips", json);
        jumpUrl = JSONUtils::optString("settingJumpUrl", json);
    }
    // No status is no assistance: the chats drop the trusteeship an earlier status turned on.
    if (m_delegate)
        m_delegate->robotAssistanceStatusChanged(status);
    if (!isShow)
        LOG_WARN("robot assistance not show " << LogMask::text(text));
    deliver(m_robotAssistanceObserver, newStyle, false, isShow, status, unauthorizedTips, hoverTips, jumpUrl,
            m_robotSettingsAnswered);
}

// The status decides first: 1, 2, 4 or 5 switches the older settings and itemCode is ignored. To
// switch an item of the newer settings, the caller must pass another status, such as 0, with a
// non-empty itemCode.
void WaiterProcessor::switchRobotAssistanceStatus(int status, const std::string& itemCode,
                                                  RobotSwitchCallback callback)
{
    if (status == 1 || status == 2 || status == 4 || status == 5) {
        Json::Value settings(Json::objectValue);
        settings["statusCode"] = status;
        m_network->setWaiterSettings(
            m_venderId, "manualAssistance", settings,
            guarded([status, callback](WaiterProcessor& self, int code, const std::string& message,
                                       const Json::Value& data) {
                // Stored before the callback is told, so a callback that reads the settings again
                // finds the new status.
                self.saveRobotAssistanceSettings(status, code);
                // The requested status is handed back even when the code reports a failure, so the
                // callback must look at the code first.
                deliver(callback, code, message, status, pluginTypeOf(data), pluginIdOf(data));
            }));
    } else if (!itemCode.empty()) {
        Json::Value settings(Json::objectValue);
        settings["itemCode"] = itemCode;
        m_network->setWaiterSettings(
            m_venderId, "newManualAssistance", settings,
            guarded([itemCode, callback](WaiterProcessor& self, int code, const std::string& message,
                                         const Json::Value& data) {
                self.switchRobotAssistance(itemCode, code, message, data, callback);
            }));
    } else {
        // Neither a known status nor an item: no request is sent and the callback hears -1.
        deliver(callback, -1, std::string(), 0, 0, std::string());
    }
}

// Finishes an item switch once the server has answered. It patches the stored copy so that reads
// are right in the meantime, but tells no observer; that happens when the answer to the query sent
// here passes through processWaiterSettings.
void WaiterProcessor::switchRobotAssistance(const std::string& itemCode, int code, const std::string& message,
                                            const Json::Value& data, const RobotSwitchCallback& callback)
{
    if (code != 1) {
        deliver(callback, code, message, 0, 0, std::string());
        return;
    }
    // The server's copy follows and replaces the one written below.
    queryNewManualAssistance();
    // Closing gives an overall status of 1, choosing an item gives 2.
    const int total = itemCode == kAssistanceClose ? 1 : 2;
    const std::string text = m_storage->textValueWithKey(kRobotNewAssistance);
    Json::Value setting;
    if (!JSONUtils::parseJSON(text, setting) || !setting.isObject()
        || JSONUtils::optInt("totalStatus", setting, -1) == -1 || !setting["itemSettings"].isArray()) {
        // The server took the switch: only the stored copy waits for the server's.
        LOG_WARN("new assistance setting data unusable, " << LogMask::text(text));
        deliver(callback, 1, message, total, pluginTypeOf(data), pluginIdOf(data));
        return;
    }
    // The chosen item becomes 2 and the others 1, except that an unchosen item at 3 stays at 3.
    // Example: with a at 2, b at 1 and c at 3, switching to b gives a 1, b 2, c 3 and a total of
    // 2.
    setting["totalStatus"] = total;
    for (Json::Value& item : setting["itemSettings"]) {
        if (!item.isObject())
            continue;
        // Hides the parameter of the same name, which can only be 1 at this point.
        const std::string code = JSONUtils::optString("itemCode", item);
        if (code.empty())
            continue;
        if (code == itemCode)
            item["statusCode"] = 2;
        else if (JSONUtils::optInt("statusCode", item, 0) != 3)
            item["statusCode"] = 1;
    }
    // A failed write doesn't change the result for the caller, since the server has already
    // accepted the switch.
    if (!m_storage->updateValueWithKey(kRobotNewAssistance, JSONUtils::stringFromJSON(setting)))
        LOG_WARN("save new assistance setting failed");
    deliver(callback, 1, message, total, pluginTypeOf(data), pluginIdOf(data));
}

// Changes only "statusCode" and keeps the other stored fields. Without a stored object nothing is
// written, so no settings consisting of a bare status come about.
void WaiterProcessor::saveRobotAssistanceSettings(int status, int code)
{
    Json::Value setting;
    if (code != 1 || !JSONUtils::parseJSON(m_storage->textValueWithKey(kRobotAssistance), setting)
        || !setting.isObject())
        return;
    setting["statusCode"] = status;
    if (!m_storage->updateValueWithKey(kRobotAssistance, JSONUtils::stringFromJSON(setting)))
        LOG_WARN("save robot assistance setting failed");
}

// Answers at once from storage, without a request. The code is 1 even when the text is empty, so
// callers must check the text.
void WaiterProcessor::queryRobotMenuItems(CodeTextCallback callback)
{
    if (callback)
        callback(1, m_storage ? m_storage->textValueWithKey(kRobotNewAssistance) : std::string());
}

// --- AI assistance --------------------------------------------------------------------------------------------------

void WaiterProcessor::aiAssistanceSet(int isOpen, CodeTextCallback callback)
{
    Json::Value settings(Json::objectValue);
    // Any value other than 1 is sent as 0.
    settings["isOpen"] = isOpen == 1 ? 1 : 0;
    m_network->setWaiterSettings(m_venderId, "sceneRecommend", settings,
                                 guarded([isOpen, callback](WaiterProcessor& self, int code,
                                                            const std::string& message, const Json::Value&) {
                                     // The stored copy gets a bool where the request carried 1 or
                                     // 0; aiAssistanceSettings reads it back with optBool.
                                     self.saveAiAssistanceSettings(isOpen == 1, code);
                                     deliver(callback, code, message);
                                 }));
}

// Keeps the other fields, such as "isShow", and does nothing when no settings object is stored.
void WaiterProcessor::saveAiAssistanceSettings(bool isOpen, int code)
{
    Json::Value setting;
    if (code != 1 || !JSONUtils::parseJSON(m_storage->textValueWithKey(kAiAssistance), setting) || !setting.isObject())
        return;
    setting["isOpen"] = isOpen;
    if (!m_storage->updateValueWithKey(kAiAssistance, JSONUtils::stringFromJSON(setting)))
        LOG_WARN("save ai assistance setting failed");
}

void WaiterProcessor::aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback)
{
    if (!callback)
        return;
    // Nothing stored (or unreadable) reads as neither shown nor open.
    Json::Value setting;
    // Combined with the checks below, this keeps fields from being looked up in a value that is
    // not an object.
    const bool object = JSONUtils::parseJSON(m_storage->textValueWithKey(kAiAssistance), setting) && setting.isObject();
    deliver(callback, object && JSONUtils::optBool("isShow", setting) ? 1 : 0,
            object && JSONUtils::optBool("isOpen", setting) ? 1 : 0);
}

// --- One session's robot ----------------------------------------------------------------------------------------------

void WaiterProcessor::addSessionRobotObserver(std::function<void(int statusCode)> observer)
{
    // Nothing is told at this point; the observer first hears a status when a
    // queryRobotSessionStatus answer arrives.
    m_sessionRobotObserver = std::move(observer);
}

// The answer goes to the session observer, not to the caller. It carries only the status and no
// session id, so the receiver has to know which session was asked about.
void WaiterProcessor::queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin)
{
    if (sessionId.empty() || customerPin.empty())
        return;
    m_network->queryRobotSessionStatus(
        m_venderId, sessionId, customerPin,
        guarded([](WaiterProcessor& self, int, const std::map<std::string, std::string>& settings) {
            // The code is ignored: the presence of this entry decides. Without it the observer
            // isn't told, while an entry that can't be read is told as status 0.
            const auto found = settings.find("sessionManualAssistance");
            if (found == settings.end())
                return;
            Json::Value json;
            const int status = JSONUtils::parseJSON(found->second, json) && json.isObject()
                ? JSONUtils::optInt("statusCode", json, 0)
                : 0;
            deliver(self.m_sessionRobotObserver, status);
        }));
}

// Touches neither storage nor the session observer. The callback gets the requested status back
// with any code, and -1 with status 0 when an id is empty and no request was sent.
void WaiterProcessor::switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin,
                                               int status, RobotSwitchCallback callback)
{
    if (sessionId.empty() || customerPin.empty()) {
        deliver(callback, -1, std::string(), 0, 0, std::string());
        return;
    }
    m_network->setSessionRobotStatus(
        m_venderId, sessionId, customerPin, status,
        guarded([status, callback](WaiterProcessor&, int code, const std::string& message, const Json::Value&) {
            deliver(callback, code, message, status, 0, std::string());
        }));
}

// --- The robot-activation notice -------------------------------------------------------------------------------------

void WaiterProcessor::processRobotActivation(int code, const std::string& json)
{
    // A failed answer leaves the stored notice and the banner alone.
    if (code != 1)
        return;
    if (!m_storage->updateValueWithKey(kRobotActivation, json)) {
        LOG_WARN("storage robot activation data failed");
        return;
    }
    // The banner reads the notice just stored, and a stored promotion still takes precedence over
    // it.
    notifyReceptionBanner();
}

} // namespace waiter
