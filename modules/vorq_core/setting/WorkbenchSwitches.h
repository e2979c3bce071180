#pragma once

#include "vorq_core_export.h"

#include <string>

// The switches of the server's workbench configuration. Texts are compared exactly:
// "1" where "1" is asked, "true" where "true" is (a number or boolean reads as its text);
// the red packet and the blacklist take either.
struct VORQ_CORE_EXPORT WorkbenchSwitches
{
    bool redPacketSwitchToB = true;
    bool enableBlacklistAbility = true;
    int bkChatJsUpdate = 1;
    int receptionJsUpdate = 1;
    bool newConsultGroup = false;
    bool useVelMorSummary = false;
    bool syncSmallEmojis = false;
    bool queryCustomerImMotStat = false;
    std::string rollbackText; // names of rolled-back features, separated by ","

    // A text that does not parse gives every switch off and no rollback.
    static WorkbenchSwitches parse(const std::string& text);
};
