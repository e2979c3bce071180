#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "vorq_core/VORQCore.h"

namespace {

bool workbenchStarted = false;

// The core stops once every case has run, before the application object goes: left
// running, it would report its lost connection while the process ends.
class WorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (workbenchStarted)
            testsupport::startUiWorkbench().agent.reset();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new WorkbenchEnvironment);

} // namespace

void WorkbenchTest::SetUp()
{
    const std::string& error = startWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
}

testsupport::UiWorkbench& WorkbenchTest::startWorkbench(
    const std::function<std::string(testsupport::UiWorkbench&)>& beforeLogin)
{
    workbenchStarted = true;
    return testsupport::startUiWorkbench(beforeLogin);
}

devserver::DevServer& WorkbenchTest::standIn()
{
    return startWorkbench().server;
}

agent::Agent& WorkbenchTest::workbenchAgent()
{
    return *startWorkbench().agent;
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
