#pragma once

#include "vorq_business/user/UserCallbacks.h"
#include "vorq_business/user/UserModel.h"

#include <string>

namespace user {

// One change of the logged-in user's own card, alive until its answer is handled.
struct ModifyUserParam
{
    UserModel user;         // the new values; avatar becomes the uploaded image's URL
    int flags = 0;          // UserNetwork::ProfileField bits
    std::string avatarFile; // the new avatar's local file, when the avatar changes
    ResultCallback callback;
};

} // namespace user
