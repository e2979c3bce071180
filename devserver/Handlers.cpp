#include "devserver/DevServer.h"

namespace devserver {

void installCoreHandlers(DevServer& server);
void installFileServiceCloudHandlers(DevServer& server);

void installDefaultHandlers(DevServer& server)
{
    installCoreHandlers(server);
    installFileServiceCloudHandlers(server);
}

} // namespace devserver
