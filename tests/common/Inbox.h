#pragma once

#include "common/TestSupport.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// Values handed over by other threads, read by the test's thread. The values live in
// a state shared with the callbacks made by adder(), so that a callback that comes
// after a wait timed out (and after the inbox went with the test) writes nowhere.
template <class T>
class Inbox
{
public:
    Inbox() = default;
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    void add(T value) { m_state->add(std::move(value)); }
    // A callback adding to this inbox that may outlive it.
    std::function<void(T)> adder() const
    {
        std::shared_ptr<State> state = m_state;
        return [state](T value) { state->add(std::move(value)); };
    }
    std::vector<T> all() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->items;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->items.size();
    }
    T at(std::size_t i) const
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->items.at(i);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->items.clear();
    }
    // Generous on purpose: CI machines are loaded.
    bool waitFor(std::size_t n, int timeoutMs = 15000) const
    {
        return pumpUntil([&] { return size() >= n; }, timeoutMs);
    }

private:
    struct State
    {
        void add(T value)
        {
            std::lock_guard<std::mutex> lock(mutex);
            items.push_back(std::move(value));
        }
        std::mutex mutex;
        std::vector<T> items;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace testsupport
