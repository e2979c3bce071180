#pragma once

#include "devserver/DevServer.h"
#include "devserver/JsonFields.h"

#include <json/value.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

// What the stand-in's waiter servers share.
namespace devserver {

class DayRecord;

namespace waiterstandin {

// One of the string members is empty or missing.
bool missing(const Json::Value& body, std::initializer_list<const char*> keys);

// The waiter's gateway functions, the flow-engine scenes, the click log and the
// consult entrance; what the agent does with them is kept in the day's record.
void installGatewayHandlers(DevServer& server, const std::shared_ptr<DayRecord>& record);

// Serves a gateway function: an answer scripted through POST /waiter/gateway first,
// else the function's own answer to the request's body.
using GatewayAnswer = std::function<HttpAnswer(const Json::Value& body)>;
using ServeFunction = std::function<void(const std::string& functionId, GatewayAnswer answer)>;

// The customers' to-do tasks, kept per vender id (in the day's record too), and their orders;
// the tasks listed at GET /waiter/todos {"tasks": [...]}, oldest first. A customer's order
// pictures are the stand-in's own, below base.
void installTodoHandlers(DevServer& server, const ServeFunction& serve, const std::shared_ptr<DayRecord>& record);
// The agent's figures of the day, as the reception's real-time data answers them and the
// day's data page shows them: one source, so that the two agree.
Json::Value receptionFigures();
// The orders of one of the day's customers, newest first, as the order list answers them,
// each product's picture at base + "/day/product/<productId>.png"; null for another customer.
Json::Value dayOrders(const std::string& pin, const std::string& base);
// Quick replies: the team's per vender id, the agent's personal ones per pin, and
// the vender's quick cards. A day lays out an agent's personal ones through
// POST /waiter/quickreplies: {"personal": {"<pin>": [{"groupId": n, "groupName": "...",
// "replies": [{"id": n, "content": "...", "remark": "..."}]}]}}, which replaces that pin's
// groups; ids left out are numbered by the stand-in.
void installQuickReplyHandlers(DevServer& server, const ServeFunction& serve);

// How the waiter tools' answers join the gateway's: functions and flow-engine scenes
// served as above, by id; scripted looks up an answer scripted for a route of the
// plain services.
struct GatewayRoutes
{
    ServeFunction serve;
    ServeFunction scene;
    std::function<bool(const std::string& id, HttpAnswer& answer)> scripted;
};
// Risk reports, the material space, business tags, the outbound calls' gateway
// functions, the call service by its "action" and the customer-data service. The tags
// the agent sets and what its lines have used are kept in the day's record.
void installToolHandlers(DevServer& server, const GatewayRoutes& routes, const std::shared_ptr<DayRecord>& record);

} // namespace waiterstandin
} // namespace devserver
