#pragma once

#include <memory>
#include <string>

namespace agent {
class Agent;
struct CoreTimings;
}
namespace devserver {
class DevServer;
}

namespace testsupport {

// The process's shared core on the stand-in (once per process): its override file under
// root + "/app", its data under root + "/data". Empty on success, else what failed. A
// secure stand-in, when given, answers the services whose forms carry the aid.
std::string startSharedAgent(const devserver::DevServer& server, const std::string& root, const std::string& logLevel,
                             std::unique_ptr<agent::Agent>& agent, const devserver::DevServer* secure = nullptr);
// The timings the process's shared core starts with; called before the first start (a
// case in a process of its own), the core's test defaults otherwise.
void setSharedAgentTimings(const agent::CoreTimings& timings);
// The timings the shared core starts (or started) with.
agent::CoreTimings sharedAgentTimings();
// Logs the started agent in as Agent01 and waits until its settings are read.
std::string loginSharedAgent(agent::Agent& agent);
// The same as another agent: the stand-in knows every account name.
std::string loginSharedAgent(agent::Agent& agent, const std::string& user);
// A new stand-in started, and the shared core on it logged in as Agent01.
std::string startLoggedInAgent(std::unique_ptr<devserver::DevServer>& server, const std::string& root,
                               std::unique_ptr<agent::Agent>& agent);

} // namespace testsupport
