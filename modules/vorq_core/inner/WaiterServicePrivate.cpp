#include "WaiterServicePrivate.h"

#include "CoreContext.h"

#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_waiter/WaiterModule.h"

namespace {

// A timing of the configuration; 0 keeps the module's own.
void use(int configured, u64& timing)
{
    if (configured > 0)
        timing = static_cast<u64>(configured);
}

} // namespace

WaiterServicePrivate::WaiterServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

WaiterServicePrivate::~WaiterServicePrivate()
{
    // The module reports to this object and the core context keeps the module: it
    // stops here, so that nothing queued reaches this object afterwards.
    if (m_module)
        m_module->didQuit();
}

void WaiterServicePrivate::init(waiter::WaiterComponentFactory components)
{
    std::shared_ptr<CoreContext> context = m_context.lock();
    if (!context || m_module)
        return;
    const CoreConfig config = context->coreConfig();
    waiter::WaiterModuleSettings settings;
    use(config.waiterDelayPullMs, settings.delayPullMs);
    use(config.waiterEncourageIntervalMs, settings.encourageIntervalMs);
    settings.ocUrls = {config.callServiceUrl, config.customerDataUrl};
    m_module = std::make_shared<waiter::WaiterModule>(context->tcpClient(), context->cloudStorage(), this,
                                                      settings, std::move(components));
    context->setWaiterModule(m_module);

    std::weak_ptr<WaiterServicePrivate> weakSelf = weak_from_this();
    m_module->addBizTagWhiteListObserver([weakSelf](bool inWhiteList) {
        if (auto self = weakSelf.lock())
            self->bizTagWhiteListChanged(inWhiteList);
    });

    std::weak_ptr<waiter::WaiterModule> weakModule = m_module;
    CoreModuleHooks hooks;
    hooks.changeUser = [weakModule](const std::string& appId, const std::string& pin, bool loggedIn,
                                    const std::string& folder, const CoreModuleHooks::DatabaseCallback& callback) {
        // A login calibrated the corrected clock to the server's time just before.
        if (auto module = weakModule.lock())
            module->didChangeUser(appId, pin, loggedIn ? TimeCorrector::currentTimestamp() : 0, folder, callback);
    };
    hooks.quit = [weakModule] {
        if (auto module = weakModule.lock())
            module->didQuit();
    };
    context->attachModule(CoreModule::Waiter, std::move(hooks));
    context->onAuthSucceed(CoreModule::Waiter, [weakModule](const std::string&) {
        if (auto module = weakModule.lock())
            module->authSucceed();
    });
}

void WaiterServicePrivate::bizTagWhiteListChanged(bool inWhiteList)
{
    // Told true, the tags usable for marking load with the business-tag requests.
    if (!inWhiteList) {
        bizTagListLoaded = false;
        bizTagListVenderId.clear();
    }
}
