#include "common/RecordingWebView.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingRequest : ICefRequest
{
    std::vector<CEF_REQUEST_INFO> requests;
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override { requests.push_back(request); }
};

QStringList loggedLines;

void keepLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    loggedLines.append(message);
}

// The dispatcher lives for the process: every handler a test registers is taken out
// again, so that no later call reaches a handler that is gone.
class RequestDispatchTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ProcessRequestFromJS* const dispatcher = ProcessRequestFromJS::Instance();
        for (const char* name : {"getOrder", "pluginMethod"}) {
            dispatcher->RegisterCefRequestChatFunc(name, nullptr);
            dispatcher->RegisterCefRequestPluginFunc(name, nullptr);
        }
        dispatcher->RegisterCefRequestMasterFunc("sendToMaster", nullptr);
        for (const char* name : {"tcpRequest", "tcpSubscribe", "tcpUnsubscribe", "httpRequest"})
            dispatcher->RegisterCefRequestNetworkFunc(name, nullptr);
    }

    ProcessRequestFromJS* dispatcher = ProcessRequestFromJS::Instance();
    RecordingRequest page;
    RecordingRequest plugin;
    RecordingRequest master;
    RecordingRequest network;
};

} // namespace

TEST_F(RequestDispatchTest, ThePageCallsFillTheirFieldsFromTheArgumentPositions)
{
    dispatcher->RegisterCefRequestChatFunc("getOrder", &page);
    dispatcher->RegisterCefRequestPluginFunc("getOrder", &plugin);

    dispatcher->ProcessRequestDataByType("main_web_frame_webview", {"pin1", 12, "getOrder", true, "ignored"}, 77);
    dispatcher->ProcessRequestDataByType("v", {"pin1", "app"}, 1); // no method: no handler
    dispatcher->ProcessRequestDataByType("v", {"pin2", "app", "getOrder"}, 2);
    dispatcher->ProcessRequestDataByTypeEx("plugin-7", {"pid-7", "getOrder"}, 9);

    ASSERT_EQ(page.requests.size(), 2u);
    const CEF_REQUEST_INFO& full = page.requests[0];
    EXPECT_EQ(full.pin, "pin1");
    EXPECT_EQ(full.appId, "12");
    EXPECT_EQ(full.method, "getOrder");
    EXPECT_EQ(full.param, "true");
    EXPECT_EQ(full.viewId, "main_web_frame_webview");
    EXPECT_EQ(full.message, "");
    EXPECT_EQ(full.frameId, 77);
    EXPECT_TRUE(full.view.isNull());
    EXPECT_TRUE(full.reserved1.isEmpty() && full.reserved6.isEmpty());
    EXPECT_EQ(page.requests[1].param, "");

    ASSERT_EQ(plugin.requests.size(), 1u);
    const CEF_REQUEST_INFO& ex = plugin.requests[0];
    EXPECT_EQ(ex.message, "pid-7");
    EXPECT_EQ(ex.method, "getOrder");
    EXPECT_EQ(ex.param, "");
    EXPECT_EQ(ex.pin, "");
    EXPECT_EQ(ex.appId, "");
    EXPECT_EQ(ex.frameId, 9);
}

TEST_F(RequestDispatchTest, MasterAndNetworkCallsGoUnderTheirOwnNames)
{
    testsupport::RecordingWebView view;
    dispatcher->RegisterCefRequestMasterFunc("sendToMaster", &master);
    for (const char* name : {"tcpRequest", "tcpSubscribe", "tcpUnsubscribe", "httpRequest"})
        dispatcher->RegisterCefRequestNetworkFunc(name, &network);

    dispatcher->ProcessRequestSendMaster("v1", {"{\"type\":1}", "extra"});
    dispatcher->ProcessRequestSendMaster("v1", {});
    dispatcher->ProcessTcpRequest("v2", {"m1"}, &view);
    dispatcher->ProcessTcpSubscribe("v2", {"m2"}, &view);
    dispatcher->ProcessTcpUnsubscribe("v2", {"m3"}, nullptr);
    dispatcher->ProcessHttpRequest("v2", {}, &view);

    ASSERT_EQ(master.requests.size(), 2u);
    EXPECT_EQ(master.requests[0].message, "{\"type\":1}");
    EXPECT_EQ(master.requests[0].method, "");
    EXPECT_EQ(master.requests[0].frameId, 0);
    EXPECT_EQ(master.requests[1].message, "");

    ASSERT_EQ(network.requests.size(), 4u);
    const char* const names[] = {"tcpRequest", "tcpSubscribe", "tcpUnsubscribe", "httpRequest"};
    const char* const messages[] = {"m1", "m2", "m3", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(network.requests[i].method, names[i]);
        EXPECT_EQ(network.requests[i].message, messages[i]);
        EXPECT_EQ(network.requests[i].viewId, "v2");
    }
    EXPECT_EQ(network.requests[0].view.data(), &view);
    EXPECT_TRUE(network.requests[2].view.isNull());
}

TEST_F(RequestDispatchTest, ALaterHandlerReplacesTheEarlierAndANullOneDropsTheCall)
{
    RecordingRequest second;
    dispatcher->RegisterCefRequestChatFunc("getOrder", &page);
    dispatcher->RegisterCefRequestChatFunc("getOrder", &second);
    dispatcher->ProcessRequestDataByType("v", {"p", "a", "getOrder"}, 0);
    EXPECT_EQ(page.requests.size(), 0u);
    EXPECT_EQ(second.requests.size(), 1u);

    dispatcher->RegisterCefRequestChatFunc("getOrder", nullptr);
    dispatcher->ProcessRequestDataByType("v", {"p", "a", "getOrder"}, 0);
    dispatcher->ProcessRequestDataByType("v", {"p", "a", "noSuchMethod"}, 0);
    EXPECT_EQ(second.requests.size(), 1u);
}

TEST_F(RequestDispatchTest, PluginParametersStayOutOfTheLogUnlessTheirCategoryIsOn)
{
    dispatcher->RegisterCefRequestPluginFunc("pluginMethod", &plugin);
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    dispatcher->ProcessRequestDataByTypeEx("p", {"pid", "pluginMethod", "secret-order-42"}, 0);
    QLoggingCategory::setFilterRules("vorq.cef.pluginparams.debug=true");
    dispatcher->ProcessRequestDataByTypeEx("p", {"pid", "pluginMethod", "secret-order-43"}, 0);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    EXPECT_EQ(plugin.requests.size(), 2u);
    EXPECT_TRUE(loggedLines.contains("RequestDataByTypeEx receive method: pluginMethod"));
    EXPECT_FALSE(loggedLines.join('\n').contains("secret-order-42"));
    EXPECT_TRUE(loggedLines.join('\n').contains("secret-order-43"));
}
