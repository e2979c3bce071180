// The module operations of the agent's settings and the assistance checks: each reaches
// the waiter processor (or the network) on the queue; the readers run on the caller's thread.
#include "WaiterModule.h"

#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterNetwork.h"
#include "inner/WaiterProcessor.h"

#include <json/value.h>

namespace waiter {

void WaiterModule::aiAssistanceSet(int isOpen, CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [isOpen, callback = std::move(callback)](WaiterProcessor& processor) {
        processor.aiAssistanceSet(isOpen, callback);
    });
}

void WaiterModule::aiAssistanceSettings(std::function<void(int isShow, int isOpen)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.aiAssistanceSettings(callback);
    });
}

void WaiterModule::readAgentSwitchSetting(std::function<void(const std::string& switchList)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.readAgentSwitchSetting(callback);
    });
}

void WaiterModule::checkWaiterTalloopen(
    const std::string& pin, std::function<void(int code, bool hasPermission, const std::string& hitCode)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [pin, callback = std::move(callback)](WaiterProcessor& processor) {
        processor.checkWaiterTalloopen(pin, callback);
    });
}

void WaiterModule::checkVelmor6Enabled(const std::string& venderId, const std::string& extra,
                                       std::function<void(int code, bool openStatus, bool opened, bool enabled)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [venderId, extra, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.checkVelmor6Enabled(venderId, extra, callback);
            });
}

void WaiterModule::checkVelmor6OpenStatus(
    const std::string& venderId, const std::string& grayConfigName, const std::string& pin,
    std::function<void(int code, bool talloOpen, const std::string& serviceCode, bool isGray, bool velmor6Open,
                       bool velmor6OpenStatus)>
        callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [venderId, grayConfigName, pin, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.checkVelmor6OpenStatus(venderId, grayConfigName, pin, callback);
            });
}

void WaiterModule::queryVelmor6OpenStatus(const std::string& venderId, const std::string& venderType,
                                          std::function<void(int code, bool velmor6Open)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [venderId, venderType, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.queryVelmor6OpenStatus(venderId, venderType, callback);
            });
}

void WaiterModule::updateVelmor6OpenStatus(const std::string& mallId, const std::string& pin, int status,
                                           CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [mallId, pin, status, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.updateVelmor6OpenStatus(mallId, pin, status, callback);
            });
}

void WaiterModule::reportSlowReply(const std::string& sid, const std::string& venderId, const std::string& customerPin)
{
    runWith(&WaiterModulePrivate::network, [sid, venderId, customerPin](WaiterNetwork& network) {
        network.reportSlowReply(sid, venderId, customerPin);
    });
}

void WaiterModule::agentSwitchSet(int isOpen, const std::string& settingCode, CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [isOpen, settingCode, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.setAgentSwitch(isOpen, settingCode, callback);
            });
}

void WaiterModule::queryRobotSessionStatus(const std::string& sessionId, const std::string& customerPin)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [sessionId, customerPin](WaiterProcessor& processor) {
        processor.queryRobotSessionStatus(sessionId, customerPin);
    });
}

void WaiterModule::settingInviteMessage(const std::string& content, std::function<void(int code)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [content, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.inviteMessageSetting(content, callback);
            });
}

void WaiterModule::getAgentSwitchImage(const std::string& requestId, const std::string& url,
                                       std::function<void(const std::string& localPath)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [requestId, url, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.downloadAgentSwitchImage(requestId, url, callback);
            });
}

void WaiterModule::queryRobotMenuItems(CodeText callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.queryRobotMenuItems(callback);
    });
}

void WaiterModule::switchRobotAssistanceStatus(int status, const std::string& itemCode, RobotSwitch callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [status, itemCode, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.switchRobotAssistanceStatus(status, itemCode, callback);
            });
}

void WaiterModule::switchSessionRobotStatus(const std::string& sessionId, const std::string& customerPin, int status,
                                            RobotSwitch callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [sessionId, customerPin, status, callback = std::move(callback)](WaiterProcessor& processor) {
                processor.switchSessionRobotStatus(sessionId, customerPin, status, callback);
            });
}

void WaiterModule::offlineSyncSetting(bool refresh, std::function<void(int state)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor, [refresh, callback = std::move(callback)](WaiterProcessor& processor) {
        processor.offlineSyncSetting(refresh, callback);
    });
}

void WaiterModule::settingOfflineSync(bool isOpen, const Json::Value& waiters,
                                      std::function<void(int code, const Json::Value& failures)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [isOpen, waiters = Json::Value(waiters), callback = std::move(callback)](WaiterProcessor& processor) {
                processor.settingOfflineSync(isOpen, waiters, callback);
            });
}

void WaiterModule::settingMarkSync(const Json::Value& mark,
                                   std::function<void(int code, const Json::Value& result)> callback)
{
    runWith(&WaiterModulePrivate::waiterProcessor,
            [mark = Json::Value(mark), callback = std::move(callback)](WaiterProcessor& processor) {
                processor.settingMarkSync(mark, callback);
            });
}

std::string WaiterModule::getSettingMark() const
{
    return d && d->waiterProcessor ? d->waiterProcessor->getSettingMark() : std::string();
}

int WaiterModule::querySlowReplyTime() const
{
    return d && d->waiterProcessor ? d->waiterProcessor->querySlowReplyTime() : kSlowReplySeconds;
}

std::string WaiterModule::querySlowReplyStartTime() const
{
    return d && d->waiterProcessor ? d->waiterProcessor->querySlowReplyStartTime() : kSlowReplyStart;
}

std::string WaiterModule::querySlowReplyEndTime() const
{
    return d && d->waiterProcessor ? d->waiterProcessor->querySlowReplyEndTime() : kSlowReplyEnd;
}

} // namespace waiter
