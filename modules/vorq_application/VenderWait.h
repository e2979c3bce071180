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
};

// After a login: waits for the merchant id, asks whether the AI assistant is open (an
// open but switched-off assistant stores the classic layout) and then runs the
// continuation, exactly once, also when the query never answers.
void waitVenderReady(QObject* context, std::function<void()> continuation,
                     const VenderWaitOptions& options = VenderWaitOptions());

} // namespace vorq
