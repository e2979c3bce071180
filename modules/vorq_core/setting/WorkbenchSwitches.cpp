/*
 * Turns the server's configuration text into one filled set of switches. Every field is assigned
 * from the text, so the struct's own starting values, two of them true, do not survive a parse.
 */
#include "WorkbenchSwitches.h"

#include "vorq_base/JSONUtils.h"

WorkbenchSwitches WorkbenchSwitches::parse(const std::string& text)
{
    WorkbenchSwitches switches;
    Json::Value config;
    // Valid JSON of another kind, such as [1], is replaced too: the lookups below go by key name
    // and need an object.
    if (!JSONUtils::parseJSON(text, config) || !config.isObject())
        config = Json::Value(Json::objectValue);
    const auto is = [&config](const char* key, const char* expected) {
        return JSONUtils::optString(key, config) == expected;
    };
    // Servers send these two as "1" or as true (a boolean or its text).
    const auto on = [&is](const char* key) { return is(key, "1") || is(key, "true"); };
    switches.redPacketSwitchToB = on("redPacketSwitchToB");
    switches.enableBlacklistAbility = on("enableBlacklistAbility");
    // A missing number reads as 0 here, not as the 1 of a default-made WorkbenchSwitches.
    switches.bkChatJsUpdate = JSONUtils::optInt("bkChatJsUpdate", config, 0);
    switches.receptionJsUpdate = JSONUtils::optInt("receptionJsUpdate", config, 0);
    switches.newConsultGroup = is("newConsultGroup", "true");
    switches.useVelMorSummary = is("useVelMorSummary", "true");
    switches.syncSmallEmojis = is("syncSmallEmojis", "true");
    switches.queryCustomerImMotStat = is("queryCustomerImMotStat", "1");
    switches.rollbackText = JSONUtils::optString("vorqRollbackList", config);
    return switches;
}
