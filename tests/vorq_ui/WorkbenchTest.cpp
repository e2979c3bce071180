#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "vorq_core/VORQCore.h"

namespace {

bool g_uiWorkbenchStarted = false;

// The core stops once every test has run, while the application object lives: left
// running, its queues meet OpenSSL and Qt already torn down at exit.
class UiWorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (g_uiWorkbenchStarted)
            testsupport::startUiWorkbench().agent.reset();
    }
};

::testing::Environment* const uiWorkbenchEnvironment = ::testing::AddGlobalTestEnvironment(new UiWorkbenchEnvironment);

} // namespace

void WorkbenchTest::SetUp()
{
    g_uiWorkbenchStarted = true;
    const std::string& error = testsupport::startUiWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
}

devserver::DevServer& WorkbenchTest::standIn()
{
    return testsupport::startUiWorkbench().server;
}

agent::Agent& WorkbenchTest::workbenchAgent()
{
    return *testsupport::startUiWorkbench().agent;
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
