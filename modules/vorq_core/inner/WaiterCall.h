#pragma once

// The call pattern of the waiter service's exported methods: the guard and the
// forwarding to the module, and the adapters that bring a module answer back to the
// caller's callback on the main thread.
#include "WaiterServicePrivate.h"

#include "vorq_base/MainQueue.h"
#include "vorq_waiter/WaiterModule.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace waitercall {

// Runs the call with the service's module; without a private part or a module it does
// nothing, and what the call would have carried is released uncalled.
template <class Call> void forward(const std::shared_ptr<WaiterServicePrivate>& d, Call&& call)
{
    if (!d)
        return;
    if (std::shared_ptr<waiter::WaiterModule> module = d->module())
        call(*module);
}

// The module answers (ModuleArgs...); convert turns them, on the answering thread, into
// a tuple of the caller's values, and the caller's callback gets them on the main
// thread. An empty callback gives an empty adapter: nothing is converted or posted.
template <class... ModuleArgs, class Callback, class Convert>
std::function<void(ModuleArgs...)> onMainThread(Callback callback, Convert convert)
{
    if (!callback)
        return nullptr;
    return [callback = std::move(callback), convert = std::move(convert)](ModuleArgs... args) {
        auto values = convert(args...);
        MainQueue::asyncDispatch([callback, values = std::move(values)] { std::apply(callback, values); });
    };
}

// The common answer: a code and a UTF-8 message, decoded on the main thread.
inline std::function<void(int, const std::string&)> onMainThread(std::function<void(int, const QString&)> callback)
{
    if (!callback)
        return nullptr;
    return [callback = std::move(callback)](int code, const std::string& message) {
        MainQueue::asyncDispatch(code, message, callback);
    };
}

} // namespace waitercall
