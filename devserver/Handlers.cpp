#include "devserver/DevServer.h"

namespace devserver {

void installCoreHandlers(DevServer& server);

void installDefaultHandlers(DevServer& server)
{
    installCoreHandlers(server);
}

} // namespace devserver
