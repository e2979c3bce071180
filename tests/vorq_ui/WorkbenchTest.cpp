#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "common/BrowserEngine.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"

#include <QPointer>

namespace {

// The core stops once the case has run, before the application object and the statics go.
class WorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The engine, when a case started it, ends before the core.
        testsupport::stopBrowserEngine();
        testsupport::stopUiWorkbench();
    }
};

::testing::Environment* const workbenchEnvironment = ::testing::AddGlobalTestEnvironment(new WorkbenchEnvironment);

} // namespace

void WorkbenchTest::SetUp()
{
    const std::string& error = startWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
}

void EngineWorkbenchTest::SetUp()
{
    const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
                                   return testsupport::startBrowserEngine(made, QStringLiteral("example.test"));
                               }).error;
    ASSERT_TRUE(error.empty()) << error;
    WorkbenchTest::SetUp();
}

testsupport::UiWorkbench& WorkbenchTest::startWorkbench(
    const std::function<std::string(testsupport::UiWorkbench&)>& beforeLogin)
{
    return testsupport::startUiWorkbench(beforeLogin);
}

devserver::DevServer& WorkbenchTest::standIn()
{
    return startWorkbench().server;
}

void WorkbenchTest::examPassed()
{
    ASSERT_TRUE(testsupport::scriptExamPassed(standIn()));
}

vorq::WaiterTrainingExam* WorkbenchTest::shownExam(QWidget& window)
{
    QPointer<vorq::WaiterTrainingExam> exam;
    testsupport::pumpUntil([&] {
        const QList<vorq::WaiterTrainingExam*> shown = window.findChildren<vorq::WaiterTrainingExam*>();
        exam = shown.isEmpty() ? nullptr : shown.first();
        return exam && exam->isVisible();
    }, 20000);
    return exam && exam->isVisible() ? exam.data() : nullptr;
}

agent::Agent& WorkbenchTest::workbenchAgent()
{
    return *startWorkbench().agent;
}

namespace {

bool authenticated()
{
    return VORQCore::shareInstance()->networkService()->isAuthenticated();
}

} // namespace

OfflineClient::OfflineClient(devserver::DevServer& server)
    : m_server(server)
    , m_auth(server.handlerOf("auth"))
{
    m_server.silence("auth");
    m_server.dropConnections();
    m_offline = testsupport::pumpUntil([] { return !authenticated(); }, 20000);
}

OfflineClient::~OfflineClient()
{
    m_server.handle("auth", m_auth);
    m_server.dropConnections();
    EXPECT_TRUE(testsupport::pumpUntil(authenticated, 60000)) << "the client did not come back online";
}

KeptHandlers::KeptHandlers(devserver::DevServer& server, const std::vector<std::string>& types,
                           const std::vector<std::string>& functions)
    : m_server(server)
{
    for (const std::string& type : types)
        m_kept.emplace_back(type, server.handlerOf(type));
    for (const std::string& function : functions)
        m_keptFunctions.emplace_back(function, server.functionHandlerOf(function));
}

KeptHandlers::~KeptHandlers()
{
    for (const auto& [type, handler] : m_kept)
        m_server.handle(type, handler);
    for (const auto& [function, handler] : m_keptFunctions)
        m_server.handleFunction(function, handler);
}

namespace {

TEST_F(WorkbenchTest, StartsLoggedInOnTheStandIn)
{
    const auto core = VORQCore::shareInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->isLogged());
    EXPECT_FALSE(core->loginUserPath().empty());
    EXPECT_NE(standIn().httpPort(), 0);
}

} // namespace
