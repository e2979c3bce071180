#include "WorkbenchTest.h"

namespace uitest {

namespace {

// The workbench stops once every test has run, before the application object goes.
class WorkbenchEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { uiharness::stopWorkbench(); }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new WorkbenchEnvironment);

} // namespace

void WorkbenchTest::SetUp()
{
    ASSERT_EQ(uiharness::startWorkbench(), "");
    window.reset(new uiharness::Window);
}

void WorkbenchTest::TearDown()
{
    window.reset();
}

QWebEnginePage* WorkbenchTest::loadBridgePage()
{
    if (!window->loadMain(uiharness::pageUrl(uiharness::homeHost, QStringLiteral("/ui/bridge.html"))))
        return nullptr;
    return uiharness::pageOf(window->mainWeb());
}

} // namespace uitest
