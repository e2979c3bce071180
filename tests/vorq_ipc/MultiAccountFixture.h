#pragma once

#include "IpcTestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ipctest {

// Jobs of the manager's timer, run by hand.
struct FakeTimer
{
    std::vector<int> delays;
    std::vector<std::function<void()>> jobs;
    // Runs the jobs given so far, in order; false when there were none.
    bool runDue();
};

// The process's manager in a group of its own (an application name per test process),
// its observer's events recorded, and the group's block seen from the side.
class MultiAccountTest : public ::testing::Test
{
protected:
    static constexpr const char* kPin = "agent01";
    static constexpr const char* kTitle = "agent01-workbench";

    void SetUp() override;
    void TearDown() override;

    bool join(int skin = 0);
    // An account's entry of the shared list (empty when it has none), this one's.
    MAAccountInfo storedEntry(const std::string& pin);
    MAAccountInfo ownEntry() { return storedEntry(kPin); }
    // The entries by pin.
    std::vector<std::string> pins();
    // Delivers a frame to this process's own socket, as another account would.
    void postToSelf(long code, long value);
    void useFakeTimer();
    MASelectedAccount selectedOnly(const FakeAccount& account, int state = 1);
    std::size_t events(int code) const;
    bool waitEvent(int code, std::size_t n = 1, int timeoutMs = 5000) const;

    std::shared_ptr<MAManager> manager;
    std::unique_ptr<MABlock> block;
    std::unique_ptr<LogCapture> log;
    std::shared_ptr<FakeTimer> timer = std::make_shared<FakeTimer>();
    // "<code> <selected pin> <list size>" per local event, and "login"/"setting" lines.
    std::shared_ptr<std::vector<std::string>> told = std::make_shared<std::vector<std::string>>();
};

} // namespace ipctest
