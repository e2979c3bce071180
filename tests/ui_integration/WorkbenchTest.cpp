/*
 * Gives each test a started workbench and a window of its own, and builds and awaits the messages
 * tests exchange with a page. SetUp starts the workbench before it creates the window, and a
 * global test environment stops the workbench after the last test.
 */
#include "WorkbenchTest.h"

#include "common/TestSupport.h"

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
    // A failed start returns here with window still null; the test body is then skipped, and
    // TearDown resets an empty pointer.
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

Json::Value member(const char* name, const Json::Value& value)
{
    Json::Value object(Json::objectValue);
    object[name] = value;
    return object;
}

Json::Value pageMessage(int id, const char* idName, const std::string& msgType, const Json::Value& body)
{
    Json::Value message(Json::objectValue);
    message[idName] = id;
    message["msgType"] = msgType;
    // Without this check a null body would be sent as an explicit "body": null.
    if (!body.isNull())
        message["body"] = body;
    return message;
}

Json::Value awaitReplyTo(QWebEnginePage* page, int reqId, int timeoutMs)
{
    Json::Value found;
    testsupport::pumpUntil(
        [&] {
            // Goes through all replies without stopping, so of several with one id the last is
            // returned.
            for (const Json::Value& reply : uiharness::answers(page, "onTcpReply"))
                if (reply["reqId"] == reqId)
                    found = reply;
            return !found.isNull();
        },
        timeoutMs);
    return found;
}

Json::Value echoRequest(int reqId, const Json::Value& body, int timeoutSec)
{
    Json::Value request = pageMessage(reqId, "reqId", "echo", body);
    request["timeoutSec"] = timeoutSec;
    return request;
}

} // namespace uitest
