#pragma once

#include "DelegateLink.h"

#include <functional>
#include <memory>
#include <string>

class CloudStorageService;
class SerialQueue;
class TCPClient;

namespace waiter {

class BizTagHttp;
class CustomerStarredProcessor;
class IWaiterNetworkListener;
class MaterialSpaceHttp;
class NewFeaturesProcessor;
class OCProcessor;
class QRProcessor;
class TipOffHttp;
class TodoTaskProcessor;
class WaiterNetwork;
class WaiterProcessor;
class WaiterStorage;

// The plain HTTPS services of the outbound calls: the call service's address when the
// network configuration names none, and the customer-data service's origin.
struct OCServiceUrls
{
    std::string callService;
    std::string customerData;
};

// What the components of the waiter module are made from.
struct WaiterComponentArgs
{
    OCServiceUrls ocUrls;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<TCPClient> tcpClient;
    std::shared_ptr<CloudStorageService> cloudStorage;
    DelegateLink delegate;         // not owned
    IWaiterNetworkListener* listener = nullptr;  // the module's private part, not owned
};

// The module's network, storage, processors and request classes. Any of them may be
// missing: the module then drops the work that needs it.
struct WaiterComponents
{
    std::shared_ptr<WaiterStorage> storage;
    std::shared_ptr<WaiterNetwork> network;
    std::shared_ptr<WaiterProcessor> waiterProcessor;
    std::shared_ptr<QRProcessor> qrProcessor;
    std::shared_ptr<TipOffHttp> tipOffHttp;
    std::shared_ptr<BizTagHttp> bizTagHttp;
    std::shared_ptr<OCProcessor> ocProcessor;
    std::shared_ptr<MaterialSpaceHttp> materialSpaceHttp;
    std::shared_ptr<NewFeaturesProcessor> newFeaturesProcessor;
    std::shared_ptr<TodoTaskProcessor> todoTaskProcessor;
    std::shared_ptr<CustomerStarredProcessor> customerStarredProcessor;
};

// Makes the components, in the order of the list above. The module takes the default
// one unless it is given another (tests give recording components).
using WaiterComponentFactory = std::function<WaiterComponents(const WaiterComponentArgs&)>;
WaiterComponents makeWaiterComponents(const WaiterComponentArgs& args);

} // namespace waiter
