#pragma once

#include "WorkbenchTest.h"

#include "devserver/AnalyticsCollector.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

// The workbench's usage events as the stand-in's collector receives them. The collector
// joins before the agent logs in, with a policy that uploads every second; a case that
// needs it calls join() first thing in its set-up (each case runs in its own process).
class UsageEvents
{
public:
    // Starts the workbench with the collector; false (and a skip) when an earlier case of
    // the process started it without. Then waits for the first upload.
    static ::testing::AssertionResult join();
    static devserver::AnalyticsCollector& collector();
    // The click ids received so far, in order, each followed by its parameters' "sid".
    static QStringList clicks();
    static bool arrived(const QString& click, int timeoutMs = 20000);
    // What the collector was sent, for a failure's message.
    static std::string received();
};
