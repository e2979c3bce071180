#pragma once

#include "vorq_business/login/inner/IDeviceIdentity.h"
#include "vorq_core_export.h"
#include "vorq_eid/EidModule.h"

struct CoreConfig;

// The login's device identity over the production device-identity service: a fresh
// EidModule for every call.
class VORQ_CORE_EXPORT DeviceIdentity : public login::IDeviceIdentity
{
public:
    explicit DeviceIdentity(const CoreConfig& config);

    void generateEid(bool sampleIdentifiers, GenerateCallback callback) override;
    void uploadEid(const std::string& pin, const std::string& eid) override;

private:
    EidSettings m_settings;
};
