#pragma once

#include "WorkbenchTest.h"

#include "devserver/AnalyticsCollector.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// The workbench's usage events as the stand-in's collector receives them (the workbench's
// own, there before the agent logged in, with a policy that uploads every second); a case
// that needs them calls join() first thing in its set-up.
class UsageEvents
{
public:
    // Starts the workbench, then waits for an upload of an event it sends.
    static ::testing::AssertionResult join();
    // The events received since the case joined, in order.
    static std::vector<Json::Value> events();
    // The click ids received since the case joined, in order, each followed by its parameters' "sid".
    static QStringList clicks();
    static bool arrived(const QString& click, int timeoutMs = 20000);
    // What the collector was sent, for a failure's message.
    static std::string received();
};
