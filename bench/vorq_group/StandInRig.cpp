/*
 * Builds the shared rig on the first get(): the server starts first because its port goes into the
 * core's configuration, and ok turns true only once the agent is connected, so a failed start
 * leaves client null.
 */
#include "StandInRig.h"

#include "common/StandIn.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_network/TCPClient.h"

StandInRig& StandInRig::get()
{
    static StandInRig rig;
    return rig;
}

StandInRig::StandInRig()
    : context(std::make_shared<CoreContext>())
{
    if (!server.start())
        return;
    CoreConfig config;
    config.dataRoot = root.path().toStdString();
    config.tcpServer = "127.0.0.1";
    config.tcpPort = server.imPort();
    config.sslEnable = false;
    // Loopback addresses keep these requests on this machine.
    for (std::string* url : {&config.locateUrl, &config.upgradeUrl, &config.publicAddressUrl, &config.pluginHostUrl,
                             &config.analyticsUrl, &config.analyticsPolicyUrl})
        *url = "http://127.0.0.1:9";
    context->initContext(config);
    client = context->tcpClient();
    ok = client && testsupport::connectAgent(*client, server);
}
