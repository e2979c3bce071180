#include "WorkbenchTest.h"

#include "agent/AgentKit.h"
#include "vorq_core/VORQCore.h"

namespace {

// The core stops once the case has run, before the application object and the statics go.
class WorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { testsupport::stopUiWorkbench(); }
};

::testing::Environment* const workbenchEnvironment = ::testing::AddGlobalTestEnvironment(new WorkbenchEnvironment);

} // namespace

void WorkbenchTest::SetUp()
{
    const std::string& error = startWorkbench().error;
    ASSERT_TRUE(error.empty()) << error;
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
