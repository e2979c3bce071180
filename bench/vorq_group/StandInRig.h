#pragma once

#include "devserver/DevServer.h"

#include <QTemporaryDir>

#include <memory>

class CoreContext;
class TCPClient;

// One stand-in and a started core whose client is logged in to it as the agent
// "waiter", shared by every benchmark of the process.
struct StandInRig
{
    static StandInRig& get();

    StandInRig();

    devserver::DevServer server;
    QTemporaryDir root;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<TCPClient> client;
    bool ok = false;
};
