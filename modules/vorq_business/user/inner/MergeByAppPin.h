#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace user {

// The records once each by appPin, in the order of their first appearance, each
// holding the last record of its appPin.
template <class T> std::vector<T> mergedByAppPin(const std::vector<T>& records)
{
    std::vector<T> merged;
    std::unordered_map<std::string, size_t> position;
    for (const T& record : records) {
        auto known = position.find(record.appPin);
        if (known == position.end()) {
            position.emplace(record.appPin, merged.size());
            merged.push_back(record);
        } else {
            merged[known->second] = record;
        }
    }
    return merged;
}

} // namespace user
