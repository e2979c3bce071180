#pragma once

#include "devserver/AnalyticsCollector.h"
#include "devserver/DevServer.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace agent {
class Agent;
}

namespace testsupport {

// The workbench of a window-test program, started as the program starts it, over the
// stand-in on 127.0.0.1. Made once per process and never deleted: the core runs until
// the process ends.
struct UiWorkbench
{
    static devserver::Options secureOptions()
    {
        devserver::Options options;
        options.https = true;
        return options;
    }

    devserver::DevServer server;
    // The call service and the customer data, which the core reaches over HTTPS only.
    devserver::DevServer secure{secureOptions()};
    // The usage events' policy service and collector, there before the agent logs in, with a
    // policy that uploads every second: whichever case starts the workbench, a later one
    // reads the events its own clicks sent.
    std::shared_ptr<devserver::AnalyticsCollector> analytics;
    QTemporaryDir root;
    std::unique_ptr<agent::Agent> agent;
    // The account it logged in as.
    std::string user;
    std::string error;
};

// Once per process: the stand-in, the main queue and the core from a test-override file
// pointing every endpoint at it, then `beforeLogin` (the browser engine, for the programs
// that need it), the widget library's DPI, skin and language managers, then the agent's
// login and the merchant id. Later calls answer the first one's workbench (a later
// `beforeLogin`, when the first call had none, runs then, once); its error is empty on
// success.
UiWorkbench& startUiWorkbench(const std::function<std::string(UiWorkbench&)>& beforeLogin = {});
// The same logged in as another agent, for the programs that stand for a further account
// of the machine.
UiWorkbench& startUiWorkbenchAs(const std::string& user,
                                const std::function<std::string(UiWorkbench&)>& beforeLogin = {});
// The workbench when a case started it, else null (never starts it).
UiWorkbench* startedUiWorkbench();
// As the program ends, while the application object lives: the agent's core stops, then
// the stand-in, so that no queue or thread of theirs still works while the application
// object and the process's statics go; its temporary folder is removed. Nothing when
// the workbench was never started.
void stopUiWorkbench();

} // namespace testsupport
