// WaiterService: the agent's settings and the assistance checks. The processor answers
// most of these on the main thread itself, so their callbacks are handed down unchanged;
// the switch image and the robot menu are answered on the queue and brought over here.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_waiter/WaiterModule.h"

#include <json/value.h>

namespace {

// The menu items of the stored robot settings that carry a code and a title, in order.
QVector<QRobotMenuItem> robotMenuItems(const std::string& setting)
{
    QVector<QRobotMenuItem> items;
    Json::Value json;
    if (!JSONUtils::parseJSON(setting, json) || !json.isObject())
        return items;
    const Json::Value& entries = JSONUtils::optObject("itemSettings", json);
    if (!entries.isArray())
        return items;
    for (const Json::Value& entry : entries) {
        QRobotMenuItem item;
        item.itemCode = QString::fromStdString(JSONUtils::optString("itemCode", entry));
        item.titleName = QString::fromStdString(JSONUtils::optString("titleName", entry));
        if (item.itemCode.isEmpty() || item.titleName.isEmpty())
            continue;
        item.desc = QString::fromStdString(JSONUtils::optString("desc", entry));
        item.statusCode = JSONUtils::optInt("statusCode", entry, 0);
        item.leftbarId = QString::fromStdString(JSONUtils::optString("leftbarId", entry));
        item.settingJumpUrl = QString::fromStdString(JSONUtils::optString("settingJumpUrl", entry));
        item.urlText = QString::fromStdString(JSONUtils::optString("urlText", entry));
        item.isMessagingItem = item.itemCode == QLatin1String("tallo");
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

void WaiterService::aiAssistanceSet(int isOpen, std::function<void(int code, const std::string& message)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.aiAssistanceSet(isOpen, std::move(callback)); });
}

void WaiterService::aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.aiAssistanceSettings(std::move(callback)); });
}

void WaiterService::readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.readAgentSwitchSetting(std::move(callback)); });
}

void WaiterService::checkWaiterTalloopen(
    const std::string& pin, std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.checkWaiterTalloopen(pin, std::move(callback)); });
}

void WaiterService::checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                                        std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.checkVelmor6Enabled(venderId, extra, std::move(callback));
    });
}

void WaiterService::checkVelmor6OpenStatus(
    const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
    std::function<void(int code, bool talloOpen, const std::string& serviceCode, bool isGray, bool velmor6Open,
                       bool velmor6OpenStatus)>
        callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.checkVelmor6OpenStatus(venderId, grayConfigName, pin, std::move(callback));
    });
}

void WaiterService::queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                           std::function<void(int code, bool velmor6Open)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.queryVelmor6OpenStatus(venderId, venderType, std::move(callback));
    });
}

void WaiterService::updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                            std::function<void(int code, const std::string& message)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.updateVelmor6OpenStatus(mallId, pin, status, std::move(callback));
    });
}

void WaiterService::reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.reportSlowReply(sid, venderId, customerPin); });
}

void WaiterService::agentSwitchSet(int isOpen, const std::string& settingCode,
                                   std::function<void(int code, const std::string& message)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.agentSwitchSet(isOpen, settingCode, std::move(callback));
    });
}

void WaiterService::queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.queryRobotSessionStatus(sessionId, customerPin); });
}

void WaiterService::settingInviteMessage(const QString& content, std::function<void(int code)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.settingInviteMessage(content.toStdString(), std::move(callback));
    });
}

void WaiterService::getAgentSwitchImage(const std::string& requestId, const std::string& url,
                                        std::function<void(const std::string& localPath)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.getAgentSwitchImage(requestId, url,
                                   waitercall::onMainThread<const std::string&>(
                                       std::move(callback),
                                       [](const std::string& path) { return std::make_tuple(path); }));
    });
}

void WaiterService::queryRobotMenuItems(std::function<void(int code, const QVector<QRobotMenuItem>& items)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        // The processor's own code only says the text was read.
        module.queryRobotMenuItems(waitercall::onMainThread<int, const std::string&>(
            std::move(callback), [](int, const std::string& setting) {
                QVector<QRobotMenuItem> items = robotMenuItems(setting);
                const int code = items.isEmpty() ? -1 : 1;
                return std::make_tuple(code, std::move(items));
            }));
    });
}

void WaiterService::switchRobotAssistanceStatus(int status, const QString& itemCode, RobotSwitchCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.switchRobotAssistanceStatus(status, itemCode.toStdString(), std::move(callback));
    });
}

void WaiterService::switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                             RobotSwitchCallback callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.switchSessionRobotStatus(sessionId, customerPin, status, std::move(callback));
    });
}

void WaiterService::offlineSyncSetting(bool refresh, std::function<void(int state)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        if (!callback) {
            module.offlineSyncSetting(refresh, nullptr);
            return;
        }
        const int cached = d->offlineSyncSetting;
        callback(cached);
        module.offlineSyncSetting(refresh, [cached, callback = std::move(callback)](int state) {
            if (state != cached)
                callback(state);
        });
    });
}

void WaiterService::settingOfflineSync(bool isOpen, const Json::Value& waiters,
                                       std::function<void(int code, const Json::Value& failures)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.settingOfflineSync(isOpen, waiters, std::move(callback));
    });
}

void WaiterService::settingMarkSync(const Json::Value& mark,
                                    std::function<void(int code, const Json::Value& result)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.settingMarkSync(mark, std::move(callback)); });
}

std::string WaiterService::getSettingMark() const
{
    std::string mark;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { mark = module.getSettingMark(); });
    return mark;
}

int WaiterService::querySlowReplyTime() const
{
    int seconds = waiter::WaiterModule::kSlowReplySeconds;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { seconds = module.querySlowReplyTime(); });
    return seconds;
}

std::string WaiterService::querySlowReplyStartTime() const
{
    std::string start = waiter::WaiterModule::kSlowReplyStart;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { start = module.querySlowReplyStartTime(); });
    return start;
}

std::string WaiterService::querySlowReplyEndTime() const
{
    std::string end = waiter::WaiterModule::kSlowReplyEnd;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { end = module.querySlowReplyEndTime(); });
    return end;
}
