#include "SharedAgent.h"

#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

agent::CoreTimings& sharedTimings()
{
    static agent::CoreTimings timings;
    return timings;
}

} // namespace

void setSharedAgentTimings(const agent::CoreTimings& timings)
{
    sharedTimings() = timings;
}

agent::CoreTimings sharedAgentTimings()
{
    return sharedTimings();
}

std::string startSharedAgent(const devserver::DevServer& server, const std::string& root, const std::string& logLevel,
                             std::unique_ptr<agent::Agent>& agent, const devserver::DevServer* secure)
{
    MainQueue::startQueue();
    const std::string app = root + "/app";
    const std::string data = root + "/data";
    if (!QDir().mkpath(QString::fromStdString(data)))
        return "no data folder";
    agent::StandInPorts ports;
    ports.im = server.imPort();
    ports.http = server.httpPort();
    if (secure) {
        ports.secureHttpBase = secure->httpBase();
        ports.secureCaFile = root + "/secure-ca.pem";
        QFile file(QString::fromStdString(ports.secureCaFile));
        const std::string pem = secure->tlsCertificatePem();
        if (!file.open(QIODevice::WriteOnly)
            || file.write(pem.data(), static_cast<qint64>(pem.size())) != static_cast<qint64>(pem.size()))
            return "no certificate file";
    }
    if (!agent::writeTesterFile(app, ports, logLevel, sharedTimings()))
        return "no override file";
    agent.reset(new agent::Agent(app, data));
    return agent->start(true) ? std::string() : "the core did not start";
}

std::string loginSharedAgent(agent::Agent& agent)
{
    return loginSharedAgent(agent, "Agent01");
}

std::string loginSharedAgent(agent::Agent& agent, const std::string& user)
{
    auto code = std::make_shared<int>(0);
    agent.login(user, "secret-1", [code](int result) { *code = result; });
    // The session's credentials are stored on the login's own queue, which may come just
    // after the success is told.
    const auto loggedIn = [code] {
        const auto core = VORQCore::shareInstance();
        return *code == 1 && core->networkService()->isAuthenticated() && !core->getToken().empty() &&
               !core->getAid().empty();
    };
    if (!pumpUntil(loggedIn, 15000))
        return "no login, code " + std::to_string(*code);
    // The agent's settings are read in once the user's store is open.
    auto settled = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->addInitCallback([settled] { *settled = true; });
    return pumpUntil([settled] { return *settled; }, 15000) ? std::string() : "the settings were not read";
}

std::string startLoggedInAgent(std::unique_ptr<devserver::DevServer>& server, const std::string& root,
                               std::unique_ptr<agent::Agent>& agent)
{
    server.reset(new devserver::DevServer);
    if (!server->start())
        return "the stand-in did not start";
    const std::string started = startSharedAgent(*server, root, "warn", agent);
    return started.empty() ? loginSharedAgent(*agent) : started;
}

} // namespace testsupport
