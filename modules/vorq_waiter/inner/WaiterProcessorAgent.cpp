#include "WaiterProcessor.h"

#include "MainThreadCall.h"
#include "WaiterNetwork.h"
#include "WaiterSerializer.h"
#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace waiter {

namespace {

const char kAgentSwitchList[] = "AGENT_SWITCH_LIST";
const char kCheckPaymentData[] = "CHECK_PAYMENT_HANDLE_DATA";
const char kFeedbackPrefix[] = "FEEDBACK_REASONS_";
const std::size_t kMaxFeedbackKey = 64;

// Set while the process has not refreshed any list of feedback reasons.
std::atomic<bool> feedbackRefreshDue{true};

// A list of reasons is named by a plain word, so that no caller's key reaches
// another setting of the store.
bool feedbackKey(const std::string& type, std::string& key)
{
    if (type.empty() || type.size() > kMaxFeedbackKey
        || !std::all_of(type.begin(), type.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
        return false;
    key = kFeedbackPrefix + type;
    return true;
}

} // namespace

// --- Switches -------------------------------------------------------------------------------------------------

void WaiterProcessor::readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback)
{
    deliver(callback, m_storage->textValueWithKey(kAgentSwitchList));
}

void WaiterProcessor::setAgentSwitch(int isOpen, const std::string& settingCode, CodeTextCallback callback)
{
    Json::Value settings(Json::objectValue);
    settings["isShow"] = 1;
    settings["isOpen"] = isOpen == 1 ? 1 : 0;
    m_network->setAgentSwitch(m_venderId, settingCode, settings,
                              guarded([callback](WaiterProcessor& self, int code, const std::string& message) {
                                  self.queryAgentSwitchList();
                                  deliver(callback, code, message);
                              }));
}

std::string WaiterProcessor::agentImagePath(const std::string& url) const
{
    return url.empty() ? std::string() : FileUtils::cachePathForUrl(m_agentImagePath, url);
}

void WaiterProcessor::downloadAgentSwitchImage(const std::string& requestId, const std::string& url,
                                               std::function<void(const std::string& localPath)> callback)
{
    if (!callback)
        return;
    const std::string path = agentImagePath(url);
    if (!path.empty() && FileUtils::fileExists(path))
        return callback(path);
    // Whatever goes wrong, the caller hears of it: an empty path.
    downloadImage(requestId, url, path, [callback, path](WaiterProcessor&, bool downloaded) {
        callback(downloaded ? path : std::string());
    });
}

// --- Feedback reasons --------------------------------------------------------------------------------------------

void WaiterProcessor::queryFeedbackConfig(const std::string& type,
                                          std::function<void(int code, const std::vector<FeedbackReason>&)> callback)
{
    std::string key;
    if (!feedbackKey(type, key)) {
        LOG_WARN("feedback reasons of an unknown kind refused");
        respond(callback, -1, std::vector<FeedbackReason>());
        return;
    }
    if (callback) {
        std::vector<FeedbackReason> reasons;
        WaiterSerializer::parseFeedbackReasons(m_storage->textValueWithKey(key), reasons);
        if (reasons.empty()) {
            feedbackRefreshDue = false;
            m_network->queryFeedbackConfig(
                type, m_venderId, guarded([key, callback](WaiterProcessor& self, int code, const std::string& text) {
                    self.processFeedbackConfig(key, code, text, callback);
                }));
        } else {
            callback(1, reasons);
        }
    }
    if (feedbackRefreshDue.exchange(false)) {
        m_network->queryFeedbackConfig(type, m_venderId,
                                       guarded([key](WaiterProcessor& self, int code, const std::string& text) {
                                           self.processFeedbackConfig(key, code, text, nullptr);
                                       }));
    }
}

void WaiterProcessor::processFeedbackConfig(
    const std::string& key, int code, const std::string& text,
    const std::function<void(int code, const std::vector<FeedbackReason>&)>& callback)
{
    std::string current;
    if (code == 1) {
        current = text;
        if (m_storage->textValueWithKey(key) != text && !m_storage->updateValueWithKey(key, text))
            LOG_WARN("store feedback reasons failed");
    }
    if (!callback)
        return;
    std::vector<FeedbackReason> reasons;
    WaiterSerializer::parseFeedbackReasons(current, reasons);
    callback(reasons.empty() ? code : 1, reasons);
}

// --- Resources and the master account -----------------------------------------------------------------------------

void WaiterProcessor::queryResourcesConfigData(const std::string& platform, CodeTextCallback callback)
{
    m_network->queryResourcesConfigData(m_venderId, platform, relayed(std::move(callback)));
}

void WaiterProcessor::queryMasterAccount(const std::string& mallMark,
                                         std::function<void(int code, const std::string& masterPin)> callback)
{
    m_network->queryMasterAccount(mallMark, relayed(std::move(callback)));
}

// --- AI-assistant open checks: relayed as the flow engine answers ---------------------------------------------

void WaiterProcessor::checkWaiterTalloopen(
    const std::string& pin, std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback)
{
    m_network->checkWaiterTalloopen(pin, relayed(std::move(callback)));
}

void WaiterProcessor::checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                                          std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback)
{
    m_network->checkVelmor6Enabled(venderId, extra, relayed(std::move(callback)));
}

void WaiterProcessor::checkVelmor6OpenStatus(
    const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
    std::function<void(int code, bool talloOpen, const std::string& serviceCode, bool isGray, bool velmor6Open,
                       bool velmor6OpenStatus)> callback)
{
    m_network->checkVelmor6OpenStatus(venderId, grayConfigName, pin, relayed(std::move(callback)));
}

void WaiterProcessor::queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                             std::function<void(int code, bool velmor6Open)> callback)
{
    m_network->queryVelmor6OpenStatus(venderId, venderType, relayed(std::move(callback)));
}

void WaiterProcessor::updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                              CodeTextCallback callback)
{
    m_network->updateVelmor6OpenStatus(mallId, pin, status, relayed(std::move(callback)));
}

// --- The payment check ------------------------------------------------------------------------------------------------

void WaiterProcessor::processCheckPaymentHandle(int code, const std::string& result)
{
    if (code != 1)
        return;
    if (!m_storage->updateValueWithKey(kCheckPaymentData, result)) {
        LOG_WARN("storage check payment data failed");
        return;
    }
    notifyCheckPayment();
}

void WaiterProcessor::addCheckPaymentObserver(std::function<void(int, const std::string&)> observer)
{
    m_checkPaymentObserver = std::move(observer);
    notifyCheckPayment();
}

void WaiterProcessor::notifyCheckPayment()
{
    if (!m_checkPaymentObserver)
        return;
    Json::Value json;
    JSONUtils::parseJSON(m_storage->textValueWithKey(kCheckPaymentData), json);
    const int result = json.isObject() ? JSONUtils::optInt("result", json, 0) : 0;
    deliver(m_checkPaymentObserver, result, result > 0 ? JSONUtils::optString("tips", json) : std::string());
}

} // namespace waiter
