/*
 * Gets a local port with no listener by binding a free one and closing it.
 */
#include "NetTestSupport.h"

#include <QTcpServer>

namespace nettest {

int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which serverPort() gives 0.
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace nettest
