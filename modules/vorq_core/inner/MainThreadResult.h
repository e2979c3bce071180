#pragma once

#include "vorq_base/MainQueue.h"

#include <QString>

#include <functional>
#include <string>

// A module's (code, message) answer handed to the caller on the main thread, when the
// caller wants one.
inline std::function<void(int, const std::string&)> postResult(std::function<void(int, const QString&)> callback)
{
    return [callback = std::move(callback)](int code, const std::string& message) {
        if (callback)
            MainQueue::asyncDispatch(code, message, callback);
    };
}
