#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace waiter {

// Text to text holding at most `cap` keys: a new key beyond it pushes out the oldest
// key. Not locked: its owner guards it.
class CappedTextMap
{
public:
    explicit CappedTextMap(std::size_t cap) : m_cap(cap) {}

    // Empty when the key is not held.
    std::string valueOf(const std::string& key) const
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? std::string() : found->second;
    }
    void put(const std::string& key, const std::string& value)
    {
        const auto placed = m_values.insert_or_assign(key, value);
        if (!placed.second)
            return;
        m_order.push_back(key);
        while (m_order.size() > m_cap) {
            m_values.erase(m_order.front());
            m_order.pop_front();
        }
    }
    void clear()
    {
        m_values.clear();
        m_order.clear();
    }
    std::size_t size() const { return m_values.size(); }

private:
    std::size_t m_cap;
    std::map<std::string, std::string> m_values;
    std::deque<std::string> m_order; // keys, oldest first
};

} // namespace waiter
