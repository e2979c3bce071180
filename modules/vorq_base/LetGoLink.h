#pragma once

#include <atomic>
#include <memory>

// A plain pointer to an object owned elsewhere, shared by every copy of the link, which
// one letGo makes reach nobody for all copies at once. For a module whose components
// report to their owner's side: the owner may end inside a job of the module's queue
// (and quit the module there, inline), and the rest of that job must not report to it.
// Read once per call: a caller that keeps what get() answers keeps it past a letGo.
template <typename T>
class LetGoLink
{
public:
    // Implicit: a component made alone takes its target as it is.
    LetGoLink(T* target = nullptr)
        : m_target(std::make_shared<std::atomic<T*>>(target))
    {
    }
    T* get() const { return m_target->load(); }
    T* operator->() const { return m_target->load(); }
    explicit operator bool() const { return m_target->load() != nullptr; }
    // Every copy reaches nobody from now on.
    void letGo() { m_target->store(nullptr); }

private:
    std::shared_ptr<std::atomic<T*>> m_target;
};
