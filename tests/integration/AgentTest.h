#pragma once

#include "agent/AgentKit.h"
#include "devserver/DevServer.h"
#include "vorq_core/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/types.h>
#include <string>
#include <vector>

namespace e2e {

// The process's one log file (the logger takes a single file per process), written
// by Logger::initLogger at debug level until the override file's level applies.
std::string logFile();

// The log text written after the mark was taken.
class LogMark
{
public:
    LogMark();
    std::string since() const;
    // Waits until the text after the mark holds the needle.
    bool waitFor(const std::string& needle, int timeoutMs = 15000) const;

private:
    ino_t m_inode = 0;
    std::size_t m_offset = 0;
};

using agent::consultationID;
using agent::customerOf;

// Whether the stand-in heard the message of the id acknowledged as received.
bool acknowledged(const devserver::DevServer& server, const std::string& id);

// A stand-in on 127.0.0.1 and one headless agent whose application folder holds a
// real override file pointing at it (login timings made short), with its observers
// recorded. The stand-in's session server holds a small desk: a chat, a customer
// group with a pinned status, and three consultations in the consultation log.
class AgentTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // False: the test starts the stand-in and the agent itself (startDesk), for
    // example in a child process of its own.
    virtual bool startsInSetUp() const { return true; }
    void startDesk();

    // A new agent over the same folders (a second start of the workbench).
    void restartAgent();
    // Logs in, waits for the sync to end with every consultation listed; false with
    // a failure recorded when it did not.
    bool loginAndSync(const std::string& pin = "Agent01");
    bool waitEvent(const std::string& prefix, std::size_t n = 1, int timeoutMs = 15000) const;
    // Packets the stand-in received, of one type.
    std::size_t received(const std::string& type) const;
    std::vector<Json::Value> receivedPackets(const std::string& type) const;
    bool waitReceived(const std::string& type, std::size_t n, int timeoutMs = 15000) const;

    // The stand-in's session server: a script, and one push to every connection.
    Json::Value script(const Json::Value& script);
    void push(const std::string& type, const Json::Value& body);
    // Every stored session, by id; fails the test when the file cannot be read.
    std::map<std::string, agent::StoredSession> stored() const;
    std::string userFolder() const { return m_userFolder; }
    std::string sessionDb() const { return m_userFolder + "/session/database/Session.db"; }
    // The core answers a request through its session module (it still runs).
    bool coreAnswers();
    // The stand-in's gray configuration with one switch on (FIXED_FLOAT_WINDOW: the
    // merged reminders, whose reminder modes merge by default).
    void graySwitchOn(const std::string& name);

    std::unique_ptr<devserver::DevServer> server;
    // The application folder and the data root, side by side.
    coretest::TempFolder root;
    std::string app;
    std::string data;
    agent::CoreTimings timings;
    agent::ChatSettings chatSettings; // set before SetUp to take effect
    // loginAndSync asks the device-identity service for a new eid first; the eid made.
    bool loginWithNewDevice = false;
    std::string deviceEid;
    agent::EventLog events;
    std::unique_ptr<agent::Agent> agent;
    int loginCode = -10000;

private:
    void startAgent();
    std::string m_userFolder;
    // The stand-in's session-list and status versions after the last script.
    i64 m_listVersion = 0;
    i64 m_statusVersion = 0;
};

} // namespace e2e
