#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class TCPClient;
struct NetworkConfig;

namespace devserver {
class DevServer;
}

namespace testsupport {

// The layer's settings for the stand-in on 127.0.0.1 over plain TCP; the process's
// HTTP client and gateway are pointed at it as well.
NetworkConfig useStandIn(const devserver::DevServer& server);

// Authenticates a connected client as agent "waiter" of "vi.ridiru" (aid "aid-1") and
// waits until the layer reports it.
bool authenticateAgent(TCPClient& client);

// Points the client at the stand-in, connects it and authenticates it as that agent;
// false when it does not get there in time.
bool connectAgent(TCPClient& client, const devserver::DevServer& server);

// Sets the stand-in's gateway answers of the script ({"answers": {function: {"json": ...}}});
// false when the stand-in refused it.
bool scriptGateway(const devserver::DevServer& server, const Json::Value& script);

// Scripts the stand-in's gateway so that the agent has passed the new-employee exam: the
// start-up pull then brings no exam prompt. False when the stand-in refused the script.
bool scriptExamPassed(const devserver::DevServer& server);

// Runs the stand-in's chat script (POST /chat/script) and gives its answer, {"kept": n} for
// messages; null when it gave no JSON.
Json::Value scriptChat(const devserver::DevServer& server, const Json::Value& script);

// The chat script that hands the stand-in the messages, pushed to the agent's connection
// with `push`.
Json::Value chatMessagesScript(const std::vector<Json::Value>& messages, bool push);

// What the stand-in's chat store says of the message: {"kept": 1, "packet": ...} once it
// holds it.
Json::Value storedChatMessage(const devserver::DevServer& server, const std::string& id);

// The decoded "body" of every gateway call of the function the stand-in took, in order.
std::vector<Json::Value> gatewayBodies(const devserver::DevServer& server, const std::string& functionId);

// A new client connected and authenticated as that agent; null when it does not get
// there in time.
std::shared_ptr<TCPClient> agentClient(const devserver::DevServer& server);

// A cloud-storage service of the stand-in's file service for that agent, its files
// under the user folder.
std::shared_ptr<CloudStorageService> standInCloudStorage(const devserver::DevServer& server,
                                                         const std::string& userFolder);

} // namespace testsupport
