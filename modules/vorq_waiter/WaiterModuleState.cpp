// The module operations of the agent's and the shop's state: each hands its observer
// to the waiter processor on the queue.
#include "WaiterModule.h"

#include "inner/WaiterModulePrivate.h"
#include "inner/WaiterProcessor.h"

namespace waiter {

namespace {

constexpr auto kProcessor = &WaiterModulePrivate::waiterProcessor;

} // namespace

void WaiterModule::removeEncourageObserver()
{
    run([](WaiterModulePrivate& p) { p.encourageObserver = nullptr; });
}

void WaiterModule::removeIncomingObserver()
{
    run([](WaiterModulePrivate& p) { p.incomingObserver = nullptr; });
}

void WaiterModule::addAtmosphereIconObserver(std::function<void(const std::string&)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addAtmosphereIconObserver(observer);
    });
}

void WaiterModule::addBadgeAnimationObserver(BadgeTexts observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addBadgeAnimationObserver(observer);
    });
}

void WaiterModule::addBadgeInfoObserver(BadgeInfoObserver observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addBadgeInfoObserver(observer);
    });
}

void WaiterModule::addCheckPaymentObserver(std::function<void(int, const std::string&)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addCheckPaymentObserver(observer);
    });
}

void WaiterModule::addCloseInviteEvaluateObserver(std::function<void(int)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addCloseInviteEvaluateObserver(observer);
    });
}

void WaiterModule::addMallStatusObserver(std::function<void(int, const std::string&)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addMallStatusObserver(observer);
    });
}

void WaiterModule::addReceptionBannerObserver(
    std::function<void(int, int, const std::string&, const std::string&)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addReceptionBannerObserver(observer);
    });
}

void WaiterModule::removeReceptionBannerObserver()
{
    runWith(kProcessor, [](WaiterProcessor& processor) { processor.removeReceptionBannerObserver(); });
}

void WaiterModule::addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                                 const std::string&, const std::string&, bool)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addRobotAssistanceObserver(observer);
    });
}

void WaiterModule::addSessionRobotObserver(std::function<void(int)> observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addSessionRobotObserver(observer);
    });
}

void WaiterModule::addVenderAvatarObserver(AvatarObserver observer)
{
    runWith(kProcessor, [observer = std::move(observer)](WaiterProcessor& processor) {
        processor.addVenderAvatarObserver(observer);
    });
}

void WaiterModule::queryBadgeInfo(BadgeTexts callback)
{
    if (!callback)
        return;
    runWith(kProcessor, [callback = std::move(callback)](WaiterProcessor& processor) {
        processor.queryBadgeInfo(callback);
    });
}

} // namespace waiter
