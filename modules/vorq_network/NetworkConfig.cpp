#include "vorq_network/NetworkConfig.h"

std::string NetworkConfig::gatewayUrl() const
{
    return talloGateWayUrl.empty() ? zavedGateWayUrl : talloGateWayUrl;
}

std::string NetworkConfig::defaultGatewaySecret()
{
    // Deployment value; the stand-in of the gateway uses the same default.
    return "3f6c2a9e81d54b07a2e9c4d1b8f05e7a";
}
