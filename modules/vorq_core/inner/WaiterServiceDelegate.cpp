// The waiter module's reports. The registries and caches they feed come with the
// exported methods that read them; until then a report changes nothing here.
#include "WaiterServicePrivate.h"

void WaiterServicePrivate::encourageReceived() {}

void WaiterServicePrivate::venderAvatarChanged(const std::string&, const std::string&) {}

void WaiterServicePrivate::refreshWaiterInfo(bool, const waiter::WaiterInfo&) {}

void WaiterServicePrivate::overShopInviteChanged(int, const std::string&) {}

void WaiterServicePrivate::designerVenderIDChanged(const std::string&) {}

void WaiterServicePrivate::robotAssistanceStatusChanged(int) {}

void WaiterServicePrivate::offlineSyncChanged(int) {}

void WaiterServicePrivate::customerChanged(const waiter::CustomerModel&) {}

void WaiterServicePrivate::customersChanged(const std::vector<waiter::CustomerModel>&) {}

void WaiterServicePrivate::customerListChanged(int, const std::vector<waiter::CustomerModel>&) {}

void WaiterServicePrivate::consultEntranceChanged(const std::string&, const std::string&) {}

void WaiterServicePrivate::venderNameChanged(const std::string&, const std::string&, const std::string&) {}

void WaiterServicePrivate::receptionDataChanged(int, const std::vector<waiter::WaiterDataItem>&, bool) {}

void WaiterServicePrivate::productInfoChanged(const std::string&, const std::string&, const std::string&,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::vector<std::string>&)
{
}

void WaiterServicePrivate::consultSessionValueChanged(const std::string&) {}

void WaiterServicePrivate::consultParamChanged(const std::string&, const std::string&, const std::string&,
                                               const std::string&)
{
}

void WaiterServicePrivate::todoTaskChanged(const waiter::TodoTaskModel&) {}

void WaiterServicePrivate::customerTodoStateChanged(const std::string&, const std::string&, const std::string&, int)
{
}

void WaiterServicePrivate::customerTagsChanged(const std::string&, const std::string&,
                                               const std::vector<waiter::CustomerBizTagItem>&)
{
}

void WaiterServicePrivate::quickReplyChanged(int, const std::vector<waiter::QRGroup>&,
                                             const std::map<u64, std::vector<waiter::QRPhrase>>&, bool)
{
}

void WaiterServicePrivate::waiterExamReceived(const std::string&) {}

void WaiterServicePrivate::reportError(const std::string&, const std::string&) {}

void WaiterServicePrivate::todoSessionsChanged(const std::vector<waiter::TodoSessionModel>&) {}
