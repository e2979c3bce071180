#pragma once

#include <functional>
#include <memory>
#include <string>

namespace login {

// The device-identity service as the verification-step login uses it; the
// device-identity module provides it (LoginModule::setDeviceIdentity).
class IDeviceIdentity
{
public:
    using GenerateCallback = std::function<void(int code, const std::string& message, const std::string& eid)>;

    virtual ~IDeviceIdentity() = default;
    // A new eid, from sample identifiers instead of the machine's when asked. The
    // callback runs once, on any thread: (1, message, eid) or (failure, message, "").
    virtual void generateEid(bool sampleIdentifiers, GenerateCallback callback) = 0;
    // Records the eid for the pin without waiting; nothing for an empty pin or eid.
    virtual void uploadEid(const std::string& pin, const std::string& eid) = 0;
};

} // namespace login
