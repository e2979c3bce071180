#include "devserver/DevServer.h"

namespace devserver {

void installCoreHandlers(DevServer& server);
void installFileServiceCloudHandlers(DevServer& server);
void installCoreConfigHandlers(DevServer& server);
void installAnalyticsHandlers(DevServer& server);
void installLoginHandlers(DevServer& server);
void installChatHandlers(DevServer& server);
void installSessionHandlers(DevServer& server);
void installUserHandlers(DevServer& server);
void installEmojiHandlers(DevServer& server);
void installPluginHandlers(DevServer& server);
void installGroupHandlers(DevServer& server);
void installWaiterHandlers(DevServer& server);
void installSupportHandlers(DevServer& server);
void installPageImageHandlers(DevServer& server);
void installWebPageHandlers(DevServer& server);
void installBridgeHandlers(DevServer& server);
void installWorkbenchPageHandlers(DevServer& server);
void installNoticeHandlers(DevServer& server);
void installEidHandlers(DevServer& server);
void installReportHandlers(DevServer& server);
void installStaticContentHandlers(DevServer& server);
void installDayPageHandlers(DevServer& server);

void installDefaultHandlers(DevServer& server)
{
    installCoreHandlers(server);
    installFileServiceCloudHandlers(server);
    installCoreConfigHandlers(server);
    installAnalyticsHandlers(server);
    installLoginHandlers(server);
    installChatHandlers(server);
    installSessionHandlers(server);
    installUserHandlers(server);
    installEmojiHandlers(server);
    installPluginHandlers(server);
    // After the contacts server: its labels handler takes the group teams' kind.
    installGroupHandlers(server);
    installWaiterHandlers(server);
    installSupportHandlers(server);
    installPageImageHandlers(server);
    installWebPageHandlers(server);
    installBridgeHandlers(server);
    installWorkbenchPageHandlers(server);
    // Wraps the chat's acknowledgements and events and the login's authentication.
    installNoticeHandlers(server);
    installEidHandlers(server);
    installReportHandlers(server);
    installStaticContentHandlers(server);
    installDayPageHandlers(server);
}

} // namespace devserver
