#include "common/StandIn.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/TCPClient.h"

namespace testsupport {
namespace {

const int kWaitMs = 15000;

} // namespace

NetworkConfig useStandIn(const devserver::DevServer& server)
{
    HttpClient::curlGlobalInit();
    NetworkConfig config;
    config.appId = "vi.ridiru";
    config.deviceId = "device-1";
    config.appVersion = "1.0.0";
    config.tcpHost = "127.0.0.1";
    config.tcpPort = server.imPort();
    config.sslEnable = false;
    config.talloGateWayUrl = server.gatewayUrl();
    config.apiGatewayUrl = server.httpBase() + "/api";
    config.consultEntryUrl = server.httpBase() + "/entry/getinfo.do";
    HttpClient::configNetwork(config);
    HttpClient::configProxy(NetworkProxy());
    return config;
}

bool authenticateAgent(TCPClient& client)
{
    client.didAuthResult("vi.ridiru", "waiter", "aid-1", "ext-pin");
    return pumpUntil([&] { return client.isAuthenticated(); }, kWaitMs);
}

bool connectAgent(TCPClient& client, const devserver::DevServer& server)
{
    client.configNetwork(useStandIn(server));
    client.startConnectServer("trace", 1, "waiter");
    return pumpUntil([&] { return client.isConnected(); }, kWaitMs) && authenticateAgent(client);
}

std::shared_ptr<TCPClient> agentClient(const devserver::DevServer& server)
{
    auto client = std::make_shared<TCPClient>();
    if (!connectAgent(*client, server)) {
        client->closeConnect();
        return nullptr;
    }
    return client;
}

bool scriptGateway(const devserver::DevServer& server, const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    return server.answerAs("/waiter/gateway", exchange).status == 200;
}

bool scriptExamPassed(const devserver::DevServer& server)
{
    Json::Value passed(Json::objectValue);
    passed["answers"]["queryWaiterExamInfo"]["json"]["code"] = 0;
    passed["answers"]["queryWaiterExamInfo"]["json"]["body"]["isPass"] = true;
    return scriptGateway(server, passed);
}

Json::Value scriptChat(const devserver::DevServer& server, const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    Json::Value answer;
    JSONUtils::parseJSON(server.answerAs("/chat/script", exchange).body, answer);
    return answer;
}

Json::Value chatMessagesScript(const std::vector<Json::Value>& messages, bool push)
{
    Json::Value script(Json::objectValue);
    script["push"] = push;
    for (const Json::Value& message : messages)
        script["messages"].append(message);
    return script;
}

Json::Value storedChatMessage(const devserver::DevServer& server, const std::string& id)
{
    devserver::HttpExchange exchange;
    exchange.method = "GET";
    exchange.form["id"] = id;
    Json::Value answer;
    JSONUtils::parseJSON(server.answerAs("/chat/message", exchange).body, answer);
    return answer;
}

std::vector<Json::Value> gatewayBodies(const devserver::DevServer& server, const std::string& functionId)
{
    std::vector<Json::Value> out;
    for (const devserver::HttpExchange& exchange : server.httpRequests()) {
        auto id = exchange.form.find("functionId");
        auto body = exchange.form.find("body");
        Json::Value parsed;
        if (id != exchange.form.end() && id->second == functionId && body != exchange.form.end()
            && JSONUtils::parseJSON(body->second, parsed))
            out.push_back(parsed);
    }
    return out;
}

std::shared_ptr<CloudStorageService> standInCloudStorage(const devserver::DevServer& server,
                                                         const std::string& userFolder)
{
    auto cloud = std::make_shared<CloudStorageService>(false);
    CloudStorageConfig files;
    files.useFileService(server.httpBase());
    cloud->changeFileService(files);
    cloud->changeUser("vi.ridiru", "waiter", userFolder);
    cloud->changeAid("aid-1");
    return cloud;
}

} // namespace testsupport
