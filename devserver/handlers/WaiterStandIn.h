#pragma once

#include "devserver/DevServer.h"

#include <json/value.h>

#include <string>

// What the stand-in's waiter servers share.
namespace devserver {
namespace waiterstandin {

// The member of an object, null for anything else.
const Json::Value& memberOf(const Json::Value& object, const char* key);
// A string member, empty for anything else.
std::string textOf(const Json::Value& object, const char* key);

// The waiter's gateway functions, the flow-engine scenes, the click log and the
// consult entrance.
void installGatewayHandlers(DevServer& server);

} // namespace waiterstandin
} // namespace devserver
