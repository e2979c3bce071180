#pragma once

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_business/login/inner/ILoginDelegate.h"
#include "vorq_business/login/inner/LoginConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TCPClient;

namespace login {
class LoginModule;
}

namespace logintest {

// One report of the login module, flattened: the operation and its values.
struct Report
{
    std::string what;
    std::vector<std::string> values;
};

// The login delegate of the tests: records every report (on the "login" queue).
class Recorder : public login::ILoginDelegate
{
public:
    std::vector<Report> all(const std::string& what = std::string()) const;
    std::size_t count(const std::string& what) const { return all(what).size(); }
    // The last report of that kind; empty values when none.
    Report last(const std::string& what) const;
    bool waitFor(const std::string& what, std::size_t n = 1, int timeoutMs = 15000) const;
    // Runs with each report as it is made, on the "login" queue: a case may hold the queue there.
    void setOnReport(std::function<void(const Report&)> onReport);

    void didLoginResult(std::shared_ptr<login::LoginResult> result) override;
    void saveLoginAccount(const std::string& appId, const std::string& inputPin, const std::string& lowerPin,
                          int presence, const std::string& password, int autoLogin, int remember) override;
    void saveUpgradeVersionInfo(const std::string& info) override;
    void setAuthDevice(const std::string& device, const std::string& userIp) override;
    void didChangeUser(const std::string& appId, const std::string& pin, u64 serverTime,
                       const std::string& userPath) override;
    void authSucceed(const std::string& aid, const std::string& token) override;
    void authFailure(const std::string& pin, i64 code, const std::string& reason) override;
    void loginStateChanged(const std::string& pin, int loginState, int presence, const std::string& aid) override;
    void recvHint(const std::string& hint) override;
    void mobileStatusChanged(int presence, int mobileStatus) override;
    void mobileOffline(const std::string& pin, i64 serverTime) override;
    void sendAuthResult(const std::string& traceId, u64 sequence, const std::string& pin,
                        const std::string& packetId, int failed, int kind, u64 start, u64 end,
                        const std::string& text) override;
    void didLogout(const std::string& pin, const std::string& packetId, int failed, int kind, u64 start, u64 end,
                   const std::string& text) override;
    void performance(const std::string& pin, int level, const std::string& category,
                     const std::string& text) override;
    void runReporter(const std::string& appId, const std::string& pin, const std::string& aid) override;

private:
    void add(const std::string& what, std::vector<std::string> values);

    mutable std::mutex m_mutex;
    std::vector<Report> m_reports;
    std::function<void(const Report&)> m_onReport;
};

// A value handed over once from another thread or the main thread.
template <class T>
class Answer
{
public:
    void set(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(std::move(value));
    }
    bool wait(int timeoutMs = 15000) const
    {
        return testsupport::pumpUntil([this] { return count() > 0; }, timeoutMs);
    }
    std::size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.size();
    }
    T value() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values.empty() ? T() : m_values.front();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<T> m_values;
};

// The stand-in on 127.0.0.1, a TCP client and a login module pointed at it, with the
// state machine's timings made short. The main-thread queue runs.
class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Made on first use, from config as it is then.
    std::shared_ptr<login::LoginModule> module();

    // A password login from the login window; answers its result code (-10000 when
    // none came).
    int passwordLogin(const std::string& pin = "Agent01", const std::string& password = "secret-1",
                      int presence = 1, int timeoutMs = 15000);
    // A password login, then the main window: logged in and in relogin mode.
    bool loginToMainWindow(const std::string& pin = "Agent01");
    // An int answer of a module operation.
    template <class Call> int answerOf(Call call, int timeoutMs = 15000)
    {
        auto answer = std::make_shared<Answer<int>>();
        call([answer](int value) { answer->set(value); });
        return answer->wait(timeoutMs) ? answer->value() : -10000;
    }

    // Packets the stand-in received, of one type.
    std::vector<Json::Value> received(const std::string& type) const;
    std::size_t receivedCount(const std::string& type) const { return received(type).size(); }
    bool waitReceived(const std::string& type, std::size_t n, int timeoutMs = 15000) const;

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    QTemporaryDir root;
    login::LoginConfig config;
    Recorder recorder;

private:
    std::shared_ptr<login::LoginModule> m_module;
};

} // namespace logintest
