#pragma once

#include "UiHarness.h"
#include "vorq_ui_base/BaseWidget.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <memory>
#include <string>

namespace uitest {

// The workbench started once for the program, logged in, and a new window of it for
// each test.
class WorkbenchTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the home domain's bridge page into the main web page; its engine page.
    QWebEnginePage* loadBridgePage();

    std::unique_ptr<uiharness::Window> window;
};

// {name: value}.
Json::Value member(const char* name, const Json::Value& value);
// A page's message: the id under idName ("reqId" or "subId"), the type, and the body
// unless null.
Json::Value pageMessage(int id, const char* idName, const std::string& msgType, const Json::Value& body = Json::Value());
// Waits for the page's answer of the request; null when it did not come in time.
Json::Value awaitReplyTo(QWebEnginePage* page, int reqId, int timeoutMs = 10000);
// An "echo" request of the body with its time-out.
Json::Value echoRequest(int reqId, const Json::Value& body, int timeoutSec = 5);

} // namespace uitest
