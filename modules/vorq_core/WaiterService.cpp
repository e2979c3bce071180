/*
 * Gives access to the agent's shop, badge, robot and avatar state by two routes. Calls that need
 * the waiter module go through waitercall::forward, which hands their lambda a WaiterModule;
 * others use fields of the private part directly and answer empty, zero or false when there is
 * none. The lambdas capture locals and parameters by reference, so this code depends on forward
 * running them before it returns. Avatar and waiter-type observers are kept in the private part,
 * the others are handed to the module.
 */
#include "WaiterService.h"

#include "inner/ServiceHandle.h"
#include "inner/WaiterCall.h"
#include "inner/CoreContext.h"
#include "inner/WaiterServicePrivate.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_waiter/WaiterModule.h"

#include <algorithm>

WaiterService::WaiterService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<WaiterServicePrivate>(std::move(context)))
{
    // Runs once make_shared has returned, so a shared_ptr already owns the private part during
    // init(). The constructor over a ready private part skips this step.
    d->init();
}

WaiterService::WaiterService(std::shared_ptr<WaiterServicePrivate> d)
    : d(std::move(d))
{
}

VORQ_SERVICE_HANDLE_MEMBERS(WaiterService)

// --- Business-tag white list ------------------------------------------------------------------------

void WaiterService::fetchBizTagWhiteList(const std::string& venderId,
                                         std::function<void(int, const std::string&, bool)> callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.fetchBizTagWhiteList(venderId, std::move(callback));
    });
}

bool WaiterService::isVenderInBizTagWhiteList() const
{
    // Keeps its false when the lambda does not run, so a caller cannot tell a missing module from
    // a vendor outside the list.
    bool inList = false;
    waitercall::forward(d, [&](waiter::WaiterModule& module) { inList = module.isVenderInBizTagWhiteList(); });
    return inList;
}

void WaiterService::addBizTagWhiteListObserver(std::function<void(bool)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addBizTagWhiteListObserver(std::move(observer));
    });
}

void WaiterService::removeBizTagWhiteListObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeBizTagWhiteListObserver(); });
}

// --- Agent and shop state ----------------------------------------------------------------------------

void WaiterService::addAtmosphereIconObserver(TextCallback observer)
{
    // The processor reports on the waiter queue or a download's thread.
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addAtmosphereIconObserver(
            waitercall::onMainThread<const std::string&>(std::move(observer), [](const std::string& path) {
                // make_tuple copies the path, so the queued call does not depend on a reference
                // that ends with the report.
                return std::make_tuple(path);
            }));
    });
}

void WaiterService::addBadgeAnimationObserver(BadgeTexts observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        // An adapter that tests false is not registered; the module is then not called at all.
        if (auto adapter = d->badgeAnimationAdapter(std::move(observer)))
            module.addBadgeAnimationObserver(std::move(adapter));
    });
}

void WaiterService::addBadgeInfoObserver(
    std::function<void(const std::string&, const std::string&, const std::string&)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        if (auto adapter = d->badgeInfoAdapter(std::move(observer)))
            module.addBadgeInfoObserver(std::move(adapter));
    });
}

void WaiterService::addCheckPaymentObserver(CodeTextCallback observer)
{
    // Passed on without a main-thread wrapper, so the promise that observers run on the main
    // thread rests on the module here.
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addCheckPaymentObserver(std::move(observer)); });
}

void WaiterService::addCloseInviteEvaluateObserver(std::function<void(int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addCloseInviteEvaluateObserver(std::move(observer));
    });
}

void WaiterService::addEncourageObserver(std::function<void(int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addEncourageObserver(std::move(observer)); });
}

void WaiterService::addIncomingObserver(TextCallback observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addIncomingObserver(std::move(observer)); });
}

void WaiterService::addMallStatusObserver(CodeTextCallback observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addMallStatusObserver(std::move(observer)); });
}

void WaiterService::addReceptionBannerObserver(
    std::function<void(int, int, const std::string&, const std::string&)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addReceptionBannerObserver(std::move(observer));
    });
}

void WaiterService::addRobotAssistanceObserver(std::function<void(bool, bool, bool, int, const std::string&,
                                                                  const std::string&, const std::string&, bool)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        module.addRobotAssistanceObserver(std::move(observer));
    });
}

void WaiterService::addSessionRobotObserver(std::function<void(int)> observer)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) { module.addSessionRobotObserver(std::move(observer)); });
}

void WaiterService::addVenderAvatarObserver(std::function<void(const std::string&, const std::string&)> observer)
{
    if (!d)
        return;
    // Stored as a copy, so the call below runs the parameter and still has a live function if the
    // observer registers another one meanwhile. An empty observer just clears the one held. The
    // first call comes even while both texts are empty, and it passes references to the fields, so
    // an observer that keeps the texts must copy them.
    d->venderAvatarObserver = observer;
    if (observer)
        observer(d->venderAvatarUrl, d->venderAvatarPath);
}

void WaiterService::addWaiterRealTypeObserver(WaiterTypeObserver* observer)
{
    // Ownership is not taken on this path.
    if (!d || !observer)
        return;
    // Each entry owns its observer, so a second entry for the same pointer would delete it twice.
    for (const auto& held : d->waiterTypeObservers)
        if (held.get() == observer)
            return;
    d->waiterTypeObservers.emplace_back(observer);
}

QString WaiterService::quickReplyImageFolder() const
{
    const std::shared_ptr<CoreContext> context = d ? d->context() : nullptr;
    const std::string user = context ? context->loginUserPath() : std::string();
    // The folder is derived from the user's path, so an empty path ends here instead of being
    // turned into a folder that belongs to nobody. The helper is static and needs no module.
    return user.empty() ? QString() : QString::fromStdString(waiter::WaiterModule::quickReplyImageFolder(user));
}

std::string WaiterService::designerVenderID() const
{
    return d ? d->designerVenderID : std::string();
}

QString WaiterService::inviteMessage() const
{
    return d ? QString::fromStdString(d->inviteMessage) : QString();
}

bool WaiterService::isCloseInviteEvaluate() const
{
    // Only the exact value 1 counts: 0, 2 or a missing private part all give false.
    return d && d->closeInviteEvaluate == 1;
}

int WaiterService::mallType() const
{
    // load() takes one atomic snapshot. A result of 0 can be the stored value or mean that there
    // is no private part.
    return d ? d->mallType.load() : 0;
}

int WaiterService::overShopType() const
{
    return d ? d->overShopType : 0;
}

void WaiterService::queryBadgeInfo(BadgeTexts callback)
{
    waitercall::forward(d, [&](waiter::WaiterModule& module) {
        // The explicit types are the arguments the module reports with; the converter turns them
        // into QString copies for the main thread.
        module.queryBadgeInfo(waitercall::onMainThread<const std::string&, const std::string&, const std::string&,
                                                       const std::string&, const std::string&>(
            std::move(callback), [](const std::string& title, const std::string& animation,
                                    const std::string& badgeName, const std::string& body, const std::string& desc) {
                // The order is title, animation, badge name, body, desc. The badge animation
                // observer has the same BadgeTexts type but starts with the badge name, so the
                // compiler will not notice a handler used for the wrong one.
                return std::make_tuple(QString::fromStdString(title), QString::fromStdString(animation),
                                       QString::fromStdString(badgeName), QString::fromStdString(body),
                                       QString::fromStdString(desc));
            }));
    });
}

void WaiterService::removeEncourageObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeEncourageObserver(); });
}

void WaiterService::removeIncomingObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeIncomingObserver(); });
}

void WaiterService::removeReceptionBannerObserver()
{
    waitercall::forward(d, [](waiter::WaiterModule& module) { module.removeReceptionBannerObserver(); });
}

void WaiterService::removeWaiterRealTypeObserver(WaiterTypeObserver* observer)
{
    if (!d || !observer)
        return;
    auto& observers = d->waiterTypeObservers;
    // Dropping the entry deletes the observer, so the caller's pointer is dead afterwards. The
    // rest keep their order: removing B from A, B, C leaves A, C. For a pointer that is not held,
    // remove_if returns end() and nothing is erased.
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [observer](const auto& held) { return held.get() == observer; }),
                    observers.end());
}

std::string WaiterService::venderAvatarPath() const
{
    // Returned by value, so a later avatar change does not alter the text a caller already has.
    return d ? d->venderAvatarPath : std::string();
}

std::string WaiterService::venderAvatarUrl() const
{
    return d ? d->venderAvatarUrl : std::string();
}
