#pragma once

#include <atomic>
#include <memory>

class IWaiterDelegate;

namespace waiter {

// The module's delegate as the module and its components reach it, all through one link
// that the module's quit lets go of. The delegate's owner may end inside a job of the
// queue (the core's last owner let go there, and its end quits the module inline): the
// rest of that job then reports to nobody instead of to the gone delegate.
class DelegateLink
{
public:
    // Implicit: a component made alone takes its delegate as it is.
    DelegateLink(IWaiterDelegate* delegate = nullptr)
        : m_target(std::make_shared<std::atomic<IWaiterDelegate*>>(delegate))
    {
    }
    IWaiterDelegate* operator->() const { return m_target->load(); }
    explicit operator bool() const { return m_target->load() != nullptr; }
    // Every copy reaches nobody from now on.
    void letGo() { m_target->store(nullptr); }

private:
    std::shared_ptr<std::atomic<IWaiterDelegate*>> m_target;
};

} // namespace waiter
