#pragma once

#include "common/TestSupport.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace testsupport {

// Values handed over by other threads, read by the test's thread.
template <class T>
class Inbox
{
public:
    void add(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(value));
    }
    std::vector<T> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }
    T at(std::size_t i) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.at(i);
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.clear();
    }
    // Generous on purpose: CI machines are loaded.
    bool waitFor(std::size_t n, int timeoutMs = 15000) const
    {
        return pumpUntil([&] { return size() >= n; }, timeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<T> m_items;
};

} // namespace testsupport
