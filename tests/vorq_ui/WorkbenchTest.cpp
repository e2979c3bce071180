#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "vorq_core/VORQCore.h"

namespace {

bool g_started = false;

// Stops the core before the program returns: its threads would otherwise still sign
// requests while the process's libraries clean up at exit.
class StopWorkbench : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (g_started && testsupport::startUiWorkbench().agent)
            testsupport::startUiWorkbench().agent->quit();
    }
};

::testing::Environment* const g_stopWorkbench = ::testing::AddGlobalTestEnvironment(new StopWorkbench);

} // namespace

void WorkbenchTest::SetUp()
{
    g_started = true;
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
