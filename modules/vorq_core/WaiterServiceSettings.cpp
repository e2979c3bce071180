// WaiterService: the agent's settings and the assistance checks. The processor answers
// these on the main thread itself, so the callbacks are handed down unchanged.
#include "WaiterService.h"

#include "inner/WaiterCall.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_waiter/WaiterModule.h"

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
