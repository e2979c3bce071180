#pragma once

#include "vorq_core_export.h"

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class WaiterServicePrivate;

// The logged-in agent's own workbench data for the user interface and the web
// bridge. Called on the main thread; every operation returns at once and every
// callback and observer runs on the main thread. A callback whose work is dropped
// (no module, the module quit) is released without a call; an empty callback is never
// called. Copies share one private part.
class VORQ_CORE_EXPORT WaiterService
{
public:
    explicit WaiterService(std::shared_ptr<CoreContext> context);
    WaiterService(const WaiterService& other);
    WaiterService& operator=(const WaiterService& other);
    ~WaiterService();

    // --- Business-tag white list ----------------------------------------------------------
    // Whether the vendor may tag customers, fetched once per vendor: the callback gets
    // the answer, the known result, or -1 (another fetch running, a vendor replaced,
    // no vendor id).
    void fetchBizTagWhiteList(const std::string& venderId,
                              std::function<void(int code, const std::string& message, bool inWhiteList)> callback);
    // False without a module or before a successful fetch.
    bool isVenderInBizTagWhiteList() const;
    // Replaces the one white-list observer (the service's own one included).
    void addBizTagWhiteListObserver(std::function<void(bool inWhiteList)> observer);
    void removeBizTagWhiteListObserver();

private:
    std::shared_ptr<WaiterServicePrivate> d;
};
