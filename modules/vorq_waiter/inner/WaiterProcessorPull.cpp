/*
 * Asks the server for the agent's settings, switches, icon, badge and slow-reply limits, then
 * stores the answers or passes them on. delayPullData starts the whole batch, and the answers come
 * back one by one through handlers wrapped in guarded. Settings travel as a map from name to raw
 * text; processWaiterSettings finds the storage key in kSettingKeys, writes the text, and then
 * tells whoever depends on that setting. recvSettingsResult does the same for a single pushed
 * setting, and both share m_robotSettingsAnswered, which records that the stored robot settings
 * have been confirmed. Storage is written before the robot notice because the notice reads its
 * values back from there.
 */
#include "WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterStorage.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_waiter/IWaiterDelegate.h"

#include <algorithm>
#include <iterator>

namespace waiter {

namespace {


// Where each setting of the agent is stored; "violateStatus" is only shown.
struct SettingKey
{
    // The name the setting carries in the server's answers and pushes.
    const char* code;
    // The storage key for its raw text; the robot code reads some of these keys through its own
    // constants, so the spelling must match there.
    const char* key;
};
const SettingKey kSettingKeys[] = {
    {"sceneRecommend", "AI_ASSISTANCE_SETTINGS"},       {"manualAssistance", "ROBOT_ASSISTANCE_SETTINGS"},
    {"newManualAssistance", "ROBOT_NEW_ASSISTANCE_SETTINGS"}, {"closeInviteEvaluate", "CLOSE_INVITE_EVALUATE_CFG"},
    {"offlineSync", "OFFLINE_SYNC_SETTING"},             {"sessionMark", "SESSION_MARK_SETTING"},
};

} // namespace

// Only sends the requests: no step waits for the answer to an earlier one, so a handler must not
// count on another having run.
void WaiterProcessor::delayPullData()
{
    pullStarredCustomers(0);
    pullOrderStatusCount(true);
    queryWaiterReceptionData(false); // and the order states again, unless just stored
    pullBlackList(true);
    // The flag is cleared only by a successful exam answer, so a failed query is repeated on the
    // next pull.
    if (m_examPending)
        queryWaiterExam();
    queryWaiterSettings();
    queryAgentSwitchList();
    queryAtmosphereIcon();
    queryBadgeConfig();
    querySlowReplySetting();
    m_network->getInviteMessage(guarded([](WaiterProcessor& self, int code, const std::string& message) {
        self.processInviteMessage(code, message);
    }));
    m_network->queryBindRobotInfo(m_venderId, guarded([](WaiterProcessor& self, int code, const std::string& text) {
        self.processRobotActivation(code, text);
    }));
    m_network->checkPaymentHandle(m_venderId, guarded([](WaiterProcessor& self, int code, const std::string& result) {
        self.processCheckPaymentHandle(code, result);
    }));
}

void WaiterProcessor::queryWaiterExam()
{
    m_network->queryWaiterExam(guarded([](WaiterProcessor& self, int code, const std::string& exam) {
        self.processWaiterExam(code, exam);
    }));
}

// A success with an empty exam also ends the asking; the delegate just hears nothing.
void WaiterProcessor::processWaiterExam(int code, const std::string& exam)
{
    if (code != 1)
        return;
    m_examPending = false;
    if (!exam.empty() && m_delegate)
        m_delegate->waiterExamReceived(exam);
}

// --- The agent's settings ----------------------------------------------------------------------------

void WaiterProcessor::queryWaiterSettings()
{
    m_network->queryAllWaiterSettings(
        m_venderId, guarded([](WaiterProcessor& self, int code, const std::map<std::string, std::string>& settings) {
            self.processWaiterSettings(code, settings);
            // Sent whatever the code of the first answer was, and only after it was processed, so
            // the separately fetched value is applied on top of the one in the full list.
            self.queryNewManualAssistance();
        }));
}

void WaiterProcessor::queryNewManualAssistance()
{
    m_network->queryWaiterSettings(
        m_venderId, "newManualAssistance",
        guarded([](WaiterProcessor& self, int code, const std::map<std::string, std::string>& settings) {
            self.processWaiterSettings(code, settings);
        }));
}

// Serves both the full list and the single-setting query, so the map may hold one entry or many. A
// failed answer leaves storage and the answered flag as they were.
void WaiterProcessor::processWaiterSettings(int code, const std::map<std::string, std::string>& settings)
{
    if (code != 1)
        return;
    // Must be read before the flag is set on the next line. The flag in turn must be set before
    // the loop, because notifyRobotAssistance hands it to the observer. Example: a first answer
    // with only "offlineSync" gives one robot notice after the loop; a second such answer gives
    // none.
    const bool firstAnswer = !m_robotSettingsAnswered;
    m_robotSettingsAnswered = true;
    bool robotTold = false;
    for (const auto& setting : settings) {
        const std::string& name = setting.first;
        // Has no row in kSettingKeys, so it must be handled before the lookup, which skips unknown
        // names.
        if (name == "violateStatus") {
            notifyViolation(setting.second);
            continue;
        }
        const auto entry = std::find_if(std::begin(kSettingKeys), std::end(kSettingKeys),
                                        [&name](const SettingKey& known) { return name == known.code; });
        if (entry == std::end(kSettingKeys))
            continue;
        // A failed write is only logged and the steps below still run; the robot notice then
        // reports whatever storage holds.
        if (!m_storage->updateValueWithKey(entry->key, setting.second))
            LOG_WARN("store setting " << name << " failed");
        // The map is walked in name order, so when both are present "manualAssistance" is stored
        // and told first, and "newManualAssistance" leads to a second notice with the final state.
        if (name == "manualAssistance" || name == "newManualAssistance") {
            notifyRobotAssistance();
            robotTold = true;
        } else if (name == "closeInviteEvaluate") {
            notifyCloseInviteEvaluate();
        } else if (name == "offlineSync") {
            saveOfflineSync(setting.second);
        } else if (name == "sessionMark") {
            storeSessionMark(setting.second);
        }
    }
    // An answer without the assistance still makes the stored copy the server's word.
    if (firstAnswer && !robotTold)
        notifyRobotAssistance();
}

// Names outside kPushed are dropped without a log entry, even those that kSettingKeys knows.
void WaiterProcessor::recvSettingsResult(const std::string& settingCode, const std::string& settings)
{
    // What another connection changed: stored as pushed, without telling the
    // offline-sync change as the agent's own.
    static const char* const kPushed[] = {"sceneRecommend", "manualAssistance", "newManualAssistance", "offlineSync"};
    if (std::find(std::begin(kPushed), std::end(kPushed), settingCode) == std::end(kPushed))
        return;
    // The result is used without an end check because the four names in kPushed all have a row in
    // kSettingKeys. A name added to kPushed needs a row there too.
    const auto entry = std::find_if(std::begin(kSettingKeys), std::end(kSettingKeys),
                                    [&settingCode](const SettingKey& known) { return settingCode == known.code; });
    if (!m_storage->updateValueWithKey(entry->key, settings))
        LOG_WARN("store setting " << LogMask::text(settingCode) << " failed");
    if (settingCode == "manualAssistance" || settingCode == "newManualAssistance") {
        // A push counts as the server's word, so the observer is told the settings are confirmed
        // even if no query has been answered yet.
        m_robotSettingsAnswered = true;
        notifyRobotAssistance();
    }
}

// Tells the observer only when the value parses and its "violation" is true; the text comes from
// "pc" inside "toastMsg".
void WaiterProcessor::notifyViolation(const std::string& value)
{
    Json::Value json;
    if (!m_mallStatusObserver || !JSONUtils::parseJSON(value, json) || !JSONUtils::optBool("violation", json))
        return;
    deliver(m_mallStatusObserver, 3, JSONUtils::optString("pc", JSONUtils::optObject("toastMsg", json)));
}

// --- Switches, icon, badge, slow reply -----------------------------------------------------------------

void WaiterProcessor::queryAgentSwitchList()
{
    m_network->queryAgentSwitchList(m_venderId, guarded([](WaiterProcessor& self, int code, const std::string& list) {
        self.saveAgentSwitchList(code, list);
    }));
}

// A failed answer keeps the list stored earlier.
void WaiterProcessor::saveAgentSwitchList(int code, const std::string& list)
{
    if (code == 1 && !m_storage->updateValueWithKey("AGENT_SWITCH_LIST", list))
        LOG_WARN("store agent switch list failed");
}

void WaiterProcessor::queryAtmosphereIcon()
{
    m_network->queryConfig4B(m_venderId, "talloAtmosphereIcon",
                             guarded([](WaiterProcessor& self, int code, const std::string&, const Json::Value& value) {
                                 // On failure the value is not read; the code goes on with an
                                 // empty title.
                                 self.applyAtmosphereIcon(code, code == 1 ? JSONUtils::optString("titleRight", value)
                                                                          : std::string());
                             }));
}

void WaiterProcessor::queryBadgeConfig()
{
    m_network->queryConfig4B(m_venderId, "talloAssessBadgeInfo",
                             guarded([](WaiterProcessor& self, int code, const std::string&, const Json::Value& value) {
                                 // The code is passed along unchecked, so saveBadgeConfig has to
                                 // deal with failures.
                                 self.saveBadgeConfig(code, value);
                             }));
}

void WaiterProcessor::querySlowReplySetting()
{
    m_network->querySlowReplySetting(m_venderId, guarded([](WaiterProcessor& self, int code, const Json::Value& data) {
        self.processSlowReplySetting(code, data);
    }));
}

void WaiterProcessor::processSlowReplySetting(int code, const Json::Value& setting)
{
    // A success without a setting changes nothing.
    if (code != 1 || !setting.isObject())
        return;
    // A threshold missing or not above 0 would make every reply slow: the last one stays.
    const int timeGap = JSONUtils::optInt("timeGap", setting, 0);
    const std::string start = JSONUtils::optString("startTime", setting);
    const std::string end = JSONUtils::optString("endTime", setting);
    if (timeGap > 0)
        m_storage->updateValueWithKey("SESSION_SLOWREPLY_TIME", static_cast<i64>(timeGap));
    m_storage->updateValueWithKey("SESSION_SLOTREPLY_START", start);
    m_storage->updateValueWithKey("SESSION_SLOWREPLY_END", end);
    // Guards the three slow-reply members as one group. It is taken after the storage writes, so
    // it is held only for the assignments. Example: a timeGap of 0 with a start and an empty end
    // changes m_slowReplyStart alone.
    std::lock_guard<std::mutex> lock(m_slowReplyMutex);
    if (timeGap > 0)
        m_slowReplyTime = timeGap;
    if (!start.empty())
        m_slowReplyStart = start;
    if (!end.empty())
        m_slowReplyEnd = end;
}

} // namespace waiter
