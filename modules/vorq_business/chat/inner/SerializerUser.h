#pragma once

#include "vorq_business/chat/ChatSerializer.h"

#include <string>

namespace chat {

// The logged-in account as the serializer reads it; never changed once made.
struct ChatSerializer::User
{
    std::string appID;
    std::string pin;
};

} // namespace chat
