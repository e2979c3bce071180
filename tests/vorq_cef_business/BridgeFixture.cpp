#include "BridgeFixture.h"

#include "agent/AgentKit.h"
#include "common/SharedAgent.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_common/CefCommon.h"

#include <QTemporaryDir>

namespace bridgetest {

Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    Json::Value value(Json::objectValue);
    for (const auto& member : members)
        value[member.first] = member.second;
    return value;
}

std::vector<Json::Value> PageView::calls(const std::string& function) const
{
    std::vector<Json::Value> found;
    const QString prefix = QString::fromStdString(function) + QLatin1Char('(');
    for (const QString& script : scripts) {
        if (script.startsWith(prefix) && script.endsWith(QLatin1String(");")))
            found.push_back(parse(script.mid(prefix.size(), script.size() - prefix.size() - 2).toStdString()));
    }
    return found;
}

std::unique_ptr<devserver::DevServer> BridgeTest::server;
std::unique_ptr<agent::Agent> BridgeTest::agent;

namespace {

std::unique_ptr<QTemporaryDir>& folder()
{
    static std::unique_ptr<QTemporaryDir> made;
    return made;
}

// The stand-in's own packets, gateway functions and routes that cases replace, silence or
// refuse.
const char* const kReplacedPackets[] = {"pull"};
const char* const kReplacedFunctions[] = {"getEmojiGroupList", "updateEmoji", "imCardSend"};
const char* const kReplacedPostRoutes[] = {"/request.do"};

struct OwnHandlers
{
    std::vector<std::pair<std::string, devserver::PacketHandler>> packets;
    std::vector<std::pair<std::string, devserver::GatewayHandler>> functions;
    std::vector<std::pair<std::string, devserver::HttpHandler>> postRoutes;
};

OwnHandlers& ownHandlers()
{
    static OwnHandlers kept;
    return kept;
}

} // namespace

BridgeTest::BridgeTest() = default;
BridgeTest::~BridgeTest() = default;

void BridgeTest::SetUp()
{
    const bool first = !agent;
    if (first) {
        server.reset(new devserver::DevServer);
        ASSERT_TRUE(server->start());
        folder().reset(new QTemporaryDir);
        ASSERT_EQ(testsupport::startSharedAgent(*server, folder()->path().toStdString(), "debug", agent), "");
        ownHandlers() = OwnHandlers();
        for (const char* type : kReplacedPackets)
            ownHandlers().packets.emplace_back(type, server->handlerOf(type));
        for (const char* function : kReplacedFunctions)
            ownHandlers().functions.emplace_back(function, server->functionHandlerOf(function));
        for (const char* path : kReplacedPostRoutes)
            ownHandlers().postRoutes.emplace_back(path, server->routeOf("POST", path));
    }
    log.reset(new LogCapture(log4cplus::DEBUG_LOG_LEVEL));

    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    setting.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(setting);
    auto registry = pages;
    vorq::NetworkProcess::setPageLookup([registry](const std::string& name) -> ICefWebView* {
        auto found = registry->find(name);
        return found == registry->end() ? nullptr : found->second;
    });
    vorq::VORQCefBusiness::Instance();
    if (first) {
        ASSERT_EQ(testsupport::loginSharedAgent(*agent), "");
    }
}

void BridgeTest::TearDown()
{
    vorq::NetworkProcess::setPageLookup(nullptr);
    // The next case of the process meets the stand-in's own answers.
    if (server) {
        for (const auto& [type, handler] : ownHandlers().packets)
            server->handle(type, handler);
        for (const auto& [function, handler] : ownHandlers().functions)
            server->handleFunction(function, handler);
        for (const auto& [path, handler] : ownHandlers().postRoutes)
            server->route("POST", path, handler);
    }
}

namespace {

// The core is the process's, started once for every suite of the fixture (a core started
// again in the process logs in no more): it stops once the cases have run, before the
// application object and the statics go.
class BridgeEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        BridgeTest::stopAgent();
    }
};

::testing::Environment* const bridgeEnvironment = ::testing::AddGlobalTestEnvironment(new BridgeEnvironment);

} // namespace

void BridgeTest::stopAgent()
{
    agent.reset();
    server.reset();
    folder().reset();
}

void BridgeTest::call(const QString& method, PageView& view, const Json::Value& message, const QString& viewId)
{
    const QVariantList args{QString::fromStdString(JSONUtils::stringFromJSON(message))};
    ProcessRequestFromJS* dispatcher = ProcessRequestFromJS::Instance();
    if (method == QLatin1String("tcpRequest"))
        dispatcher->ProcessTcpRequest(viewId, args, &view);
    else if (method == QLatin1String("tcpSubscribe"))
        dispatcher->ProcessTcpSubscribe(viewId, args, &view);
    else if (method == QLatin1String("tcpUnsubscribe"))
        dispatcher->ProcessTcpUnsubscribe(viewId, args, &view);
    else
        dispatcher->ProcessHttpRequest(viewId, args, &view);
}

Json::Value BridgeTest::awaitCall(PageView& view, const std::string& function, std::size_t n, int timeoutMs)
{
    testsupport::pumpUntil([&] { return view.calls(function).size() >= n; }, timeoutMs);
    const auto found = view.calls(function);
    return found.size() >= n ? found[n - 1] : Json::Value();
}

Json::Value BridgeTest::local(const std::string& msgType, const Json::Value& body, const QString& viewId)
{
    const std::size_t before = page.calls("onTcpReply").size();
    Json::Value message(Json::objectValue);
    message["reqId"] = ++nextReqId;
    message["msgType"] = msgType;
    message["body"] = body;
    tcpRequest(page, message, viewId);
    return awaitReply(page, before + 1);
}

} // namespace bridgetest
