#pragma once

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <json/value.h>

#include <string>

// What the stand-in answers the next update checks; the status of its answer.
inline int scriptOffer(devserver::DevServer& server, const Json::Value& offer)
{
    Json::Value scripted(Json::objectValue);
    scripted["offer"] = offer;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(scripted);
    return server.answerAs("/support/script", exchange).status;
}

// The stand-in offers version 3.0.0 to the next update checks, its package of 1000 bytes of
// `fill` under `file`; the status of the stand-in's answer.
inline int offerVersion(devserver::DevServer& server, const std::string& file, char fill, bool obsolete)
{
    const std::string content(1000, fill);
    server.putFile(file, content);
    Json::Value offered(Json::objectValue);
    offered["isObsolete"] = obsolete ? 1 : 0;
    offered["versionNum"] = "3.0.0";
    offered["updateInfo"] = "notes of 3.0.0";
    offered["outLink"] = server.httpBase() + "/support/package?name=" + file;
    offered["fileSize"] = Json::UInt64(content.size());
    offered["sha256"] = testsupport::sha256Hex(content);
    return scriptOffer(server, offered);
}

// The stand-in offers no newer version again, as it does when it starts; the status of its
// answer.
inline int withdrawOffer(devserver::DevServer& server)
{
    Json::Value none(Json::objectValue);
    none["isObsolete"] = 3;
    none["updateInfo"] = "";
    none["outLink"] = "";
    none["fileSize"] = 0;
    return scriptOffer(server, none);
}
