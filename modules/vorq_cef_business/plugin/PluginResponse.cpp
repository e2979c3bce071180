#include "PluginResponse.h"

namespace vorq {

PluginResponse::PluginResponse() = default;
PluginResponse::~PluginResponse() = default;

void PluginResponse::SyncSessionFromWeb(const QString& ownerPin, const QString& ownerApp, const QString& venderId,
                                        const QString& sessionId)
{
    m_session = {ownerPin, ownerApp, venderId, sessionId};
}

} // namespace vorq
