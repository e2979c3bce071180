#pragma once

#include <QString>

#include <functional>

class QGroupInfo;

namespace vorq {

// What the search popup's host does when the agent picks something. Filled and made with
// new by the host; the popup owns it and hands the same pointer to its pages, which only
// call through it. An empty member is not called.
struct SearchPopupCallbacks
{
    // A recent keyword was clicked (the whole keyword, also when its button is elided).
    std::function<void(const QString& keyword)> historyClicked;
    // The agent asked to join the group; the receiver owns the record.
    std::function<void(QGroupInfo* info)> joinGroup;
    // A result row was chosen and its session opened.
    std::function<void()> itemClicked;
    // Kept for the host.
    std::function<void()> clearSearch;
};

} // namespace vorq
