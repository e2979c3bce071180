#include "WorkbenchSwitches.h"

#include "vorq_base/JSONUtils.h"

WorkbenchSwitches WorkbenchSwitches::parse(const std::string& text)
{
    WorkbenchSwitches switches;
    Json::Value config;
    if (!JSONUtils::parseJSON(text, config) || !config.isObject())
        config = Json::Value(Json::objectValue);
    const auto is = [&config](const char* key, const char* expected) {
        return JSONUtils::optString(key, config) == expected;
    };
    switches.redPacketSwitchToB = is("redPacketSwitchToB", "1");
    switches.enableBlacklistAbility = is("enableBlacklistAbility", "1");
    switches.bkChatJsUpdate = JSONUtils::optInt("bkChatJsUpdate", config, 0);
    switches.receptionJsUpdate = JSONUtils::optInt("receptionJsUpdate", config, 0);
    switches.newConsultGroup = is("newConsultGroup", "true");
    switches.useVelMorSummary = is("useVelMorSummary", "true");
    switches.syncSmallEmojis = is("syncSmallEmojis", "true");
    switches.queryCustomerImMotStat = is("queryCustomerImMotStat", "1");
    switches.rollbackText = JSONUtils::optString("vorqRollbackList", config);
    return switches;
}
