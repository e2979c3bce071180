#include "devserver/DayRecord.h"
#include "devserver/DevServer.h"

#include <memory>

namespace devserver {

void installCoreHandlers(DevServer& server);
void installFileServiceCloudHandlers(DevServer& server);
void installCoreConfigHandlers(DevServer& server);
void installAnalyticsHandlers(DevServer& server);
void installLoginHandlers(DevServer& server);
void installChatHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record);
void installSessionHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record);
void installUserHandlers(DevServer& server);
void installEmojiHandlers(DevServer& server);
void installPluginHandlers(DevServer& server);
void installGroupHandlers(DevServer& server);
void installWaiterHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record);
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
void installDayHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record);

void installDefaultHandlers(DevServer& server)
{
    // What the agent does in the day, kept by the servers below.
    const auto record = std::make_shared<DayRecord>(server.options().dayRecord);
    installCoreHandlers(server);
    installFileServiceCloudHandlers(server);
    installCoreConfigHandlers(server);
    installAnalyticsHandlers(server);
    installLoginHandlers(server);
    installChatHandlers(server, record);
    installSessionHandlers(server, record);
    installUserHandlers(server);
    installEmojiHandlers(server);
    installPluginHandlers(server);
    // After the contacts server: its labels handler takes the group teams' kind.
    installGroupHandlers(server);
    installWaiterHandlers(server, record);
    installSupportHandlers(server);
    installPageImageHandlers(server);
    installWebPageHandlers(server);
    installBridgeHandlers(server);
    installWorkbenchPageHandlers(server);
    // Wraps the login's authentication: the day is made for the agent that logs in.
    installDayHandlers(server, record);
    // Wraps the chat's acknowledgements and events and the login's authentication.
    installNoticeHandlers(server);
    installEidHandlers(server);
    installReportHandlers(server);
    installStaticContentHandlers(server);
    installDayPageHandlers(server);
}

} // namespace devserver
