#pragma once

#include "ParsedJson.h"
#include "common/RecordingWebView.h"
#include "vorq_base/LogCapture.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace agent {
class Agent;
}
namespace devserver {
class DevServer;
}

namespace bridgetest {

// A view without an engine, showing the address it is given.
class PageView : public testsupport::RecordingWebView
{
public:
    explicit PageView(const QString& address = QStringLiteral("https://im.zorvan.com/reception.html"))
        : url(address)
    {
    }
    QUrl GetUrl() override { return url; }
    QUrl url;

    // The JSON argument of every call of the page function, in order.
    std::vector<Json::Value> calls(const std::string& function) const;
};

// The process's shared core on the stand-in, logged in as Agent01 once (at the first case's
// set-up; stopped after the suite's last case), the engine settings with the home domain
// "zorvan.com", the web bridge made, and pages registered by name.
class BridgeTest : public ::testing::Test
{
protected:
    BridgeTest();
    ~BridgeTest() override;
    void SetUp() override;
    void TearDown() override;

public:
    // As the program ends: the process's core and stand-in stop.
    static void stopAgent();

protected:

    // A page call as the engine core hands it on: "tcpRequest" and its kin with one JSON text.
    void call(const QString& method, PageView& view, const Json::Value& message,
              const QString& viewId = QStringLiteral("reception_frame_webview"));
    void tcpRequest(PageView& view, const Json::Value& message,
                    const QString& viewId = QStringLiteral("reception_frame_webview"))
    {
        call(QStringLiteral("tcpRequest"), view, message, viewId);
    }
    // Waits for the nth call (1-based) of the function in the view and answers it.
    Json::Value awaitCall(PageView& view, const std::string& function, std::size_t n = 1, int timeoutMs = 5000);
    Json::Value awaitReply(PageView& view, std::size_t n = 1) { return awaitCall(view, "onTcpReply", n); }
    // A tcpRequest answered locally: sends it and waits for its reply.
    Json::Value local(const std::string& msgType, const Json::Value& body,
                      const QString& viewId = QStringLiteral("reception_frame_webview"));

    // Registers a view under a page name (the browser library's registry).
    void registerPage(const std::string& page, PageView* view) { (*pages)[page] = view; }

    static std::unique_ptr<devserver::DevServer> server;
    static std::unique_ptr<agent::Agent> agent;
    std::unique_ptr<LogCapture> log;
    std::shared_ptr<std::map<std::string, PageView*>> pages = std::make_shared<std::map<std::string, PageView*>>();
    PageView page;
    int nextReqId = 100;
};

using businesstest::parse;
Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members);

} // namespace bridgetest
