#pragma once

#include "IpcTestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ipc/ParvuChannelManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace devserver {
class DevServer;
}

namespace ipctest {

// What the channel told the user interface and the start-up callbacks, one line per
// call in order, kept apart from the test's stack.
struct Told
{
    std::vector<std::string> lines;
    std::size_t count(const std::string& prefix) const;
    bool wait(const std::string& prefix, std::size_t n = 1, int timeoutMs = 5000) const;
};

// The process's core on the stand-in (requests to the host time out after 300 ms), a
// host on two local servers, and the process's channel manager with its log at debug
// level; the core is started anew for each case.
class ChannelTest : public ::testing::Test
{
protected:
    static constexpr int kRequestTimeoutMs = 300;

    ChannelTest();
    ~ChannelTest() override;
    void SetUp() override;
    void TearDown() override;

    // startUp with the host's item and recording callbacks; waits for both pipes.
    bool startChannel();
    // An observer that records every call; its command filter takes texts holding
    // takeMarker.
    ParvuChannelObserver* recordingObserver(const std::string& takeMarker = std::string());
    void enterMainUI() { channel->enterMainUI(0x12345678u, recordingObserver()); }
    void send(const std::string& name, const Json::Value& arguments) { host->sendMessage(name, arguments); }
    // Sends a message, then a marker the channel handles after it, and waits for that.
    void sendAndSettle(const std::string& name, const Json::Value& arguments);
    std::string logText() const { return log->text(); }

    std::unique_ptr<devserver::DevServer> server;
    QTemporaryDir root;
    std::unique_ptr<HostPipes> host;
    ParvuChannelManager* channel = nullptr;
    std::shared_ptr<Told> told = std::make_shared<Told>();
    std::unique_ptr<LogCapture> log;
};

// The cases that log the host in, read the proxy the core loads as it starts or count on the
// channel manager's first entry into the main interface: a core started again in a process
// that ran a case before logs in no more and the manager (one a process) has entered it
// already, so each runs in a process of its own.
class ChannelStartTest : public ChannelTest
{
};

Json::Value array(std::initializer_list<Json::Value> values);

} // namespace ipctest
