#pragma once

#include "vorq_base/Types.h"

#include <string>

namespace login {

// What an "auth_result" answer says about the agent.
struct LoginResult
{
    std::string appId;
    std::string pin;
    std::string extPin;
    std::string aid;
    std::string waiterType;
    std::string waiterLevel;
    std::string avatarPreference;
    std::string signature;
    std::string approvalRule;
    std::string visibility;
    int venderMode = 0;
    int currentStatus = 0;
    bool hasCurrentStatus = false;
    int autoSwitchStatus = 0;
    std::string hint;
};

// An "auth_verify_result": type 1 asks the user to verify the account on a page.
struct AuthVerifyInfo
{
    int type = 0;
    std::string safeURL;
    std::string traceId;
};

// A version answer or a forced upgrade.
struct UpgradeInfo
{
    int isObsolete = 0;
    std::string outLink;
    std::string updateInfo;
    std::string versionNum;
    u64 fileSize = 0;
    std::string sha256; // of the package, lower-case hex; empty when the server gives none
};

} // namespace login
