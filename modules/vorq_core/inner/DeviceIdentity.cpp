#include "DeviceIdentity.h"

#include "vorq_core/CoreConfig.h"

DeviceIdentity::DeviceIdentity(const CoreConfig& config)
    : m_settings{config.eidUrl, config.eidTestUrl, config.eidKey, config.eidChainingValue, config.httpTimeoutMs}
{
}

void DeviceIdentity::generateEid(bool sampleIdentifiers, GenerateCallback callback)
{
    EidModule module(m_settings);
    module.setParams(false, sampleIdentifiers);
    module.generateEid(std::move(callback));
}

void DeviceIdentity::uploadEid(const std::string& pin, const std::string& eid)
{
    EidModule module(m_settings);
    module.setParams(false, false);
    module.uploadEid(pin, std::string(), eid, std::string());
}
