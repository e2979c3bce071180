#pragma once

#include "vorq_core_export.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_waiter/inner/WaiterComponents.h"

#include <memory>
#include <string>
#include <vector>

class CoreContext;

namespace waiter {
class WaiterModule;
}

// The waiter service's private part: makes the waiter module, joins it to the core
// (user change, quit, authentication) and takes the module's reports, which reach the
// user interface through the main-thread queue. Its end quits the module first, so
// that nothing queued reaches it afterwards.
class VORQ_CORE_EXPORT WaiterServicePrivate : public IWaiterDelegate,
                                              public std::enable_shared_from_this<WaiterServicePrivate>
{
public:
    explicit WaiterServicePrivate(std::shared_ptr<CoreContext> context);
    ~WaiterServicePrivate() override;

    // Makes the module (with the given components, or the module's own) and joins the
    // core; once, and only with a context.
    void init(waiter::WaiterComponentFactory components = {});

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    std::shared_ptr<waiter::WaiterModule> module() const { return m_module; }

    // The service's own white-list observer: false forgets the loaded marking tags.
    void bizTagWhiteListChanged(bool inWhiteList);
    bool bizTagListLoaded = false;
    std::string bizTagListVenderId;

    // IWaiterDelegate, on the waiter queue.
    void encourageReceived() override;
    void venderAvatarChanged(const std::string& url, const std::string& localPath) override;
    void refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info) override;
    void overShopInviteChanged(int overShopType, const std::string& inviteMessage) override;
    void designerVenderIDChanged(const std::string& designerVenderId) override;
    void robotAssistanceStatusChanged(int status) override;
    void offlineSyncChanged(int state) override;
    void customerChanged(const waiter::CustomerModel& customer) override;
    void customersChanged(const std::vector<waiter::CustomerModel>& customers) override;
    void customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers) override;
    void consultEntranceChanged(const std::string& entryName, const std::string& param) override;
    void venderNameChanged(const std::string& venderId, const std::string& venderName,
                           const std::string& sid) override;
    void receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items,
                              bool saleNumIsNew) override;
    void productInfoChanged(const std::string& inspectSkuId, const std::string& productId, const std::string& name,
                            const std::string& url, const std::string& imagePath, const std::string& price,
                            const std::vector<std::string>& tagNames) override;
    void consultSessionValueChanged(const std::string& value) override;
    void consultParamChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                             const std::string& incomingCtn) override;
    void todoTaskChanged(const waiter::TodoTaskModel& task) override;
    void customerTodoStateChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                                  int state) override;
    void customerTagsChanged(const std::string& venderId, const std::string& sid,
                             const std::vector<waiter::CustomerBizTagItem>& tags) override;
    void quickReplyChanged(int qrType, const std::vector<waiter::QRGroup>& groups,
                           const std::map<u64, std::vector<waiter::QRPhrase>>& phrases,
                           bool showQuickCardReminder) override;
    void waiterExamReceived(const std::string& examJson) override;
    void reportError(const std::string& first, const std::string& second) override;
    void todoSessionsChanged(const std::vector<waiter::TodoSessionModel>& sessions) override;

private:
    // Weak: the context owns the service.
    std::weak_ptr<CoreContext> m_context;
    std::shared_ptr<waiter::WaiterModule> m_module;
};
