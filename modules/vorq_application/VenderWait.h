#pragma once

#include <functional>
#include <string>

class QObject;

namespace vorq {

struct VenderWaitOptions
{
    int tickMs = 200;
    // Empty ticks before the status query goes out without the merchant id.
    int maxTicks = 25;
    // The status query's answer is waited for this long; then the window opens with the
    // stored layout.
    int statusTimeoutMs = 5000;
    // Where the merchant id is read; empty: the core's.
    std::function<std::string()> venderId;
    // Told when an answer that came after the continuation stored the classic layout.
    std::function<void()> classicStoredLate;
};

// After a login: asks, with the merchant id, whether the AI assistant is open (an open
// but switched-off assistant stores the classic layout) and runs the continuation exactly
// once, also when the query never answers. With the id known the continuation follows the
// answer, so the window opens in the layout it stored. Without it the continuation runs
// at once: the id arrives only once the main window has started the session's modules.
// The wait for the id and the query go on after it.
void waitVenderReady(QObject* context, std::function<void()> continuation,
                     const VenderWaitOptions& options = VenderWaitOptions());

} // namespace vorq
