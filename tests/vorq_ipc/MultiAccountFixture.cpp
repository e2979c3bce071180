#include "MultiAccountFixture.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_network/FrameCodec.h"

#include <QCoreApplication>
#include <QLocalSocket>

namespace ipctest {

bool FakeTimer::runDue()
{
    std::vector<std::function<void()>> due;
    due.swap(jobs);
    for (auto& job : due)
        job();
    return !due.empty();
}

void MultiAccountTest::SetUp()
{
    QCoreApplication::setApplicationName(QString::fromStdString(testsupport::processName("vorq-ipc-ma-")));
    log.reset(new LogCapture(log4cplus::DEBUG_LOG_LEVEL));
    block = attachBlock();
    ASSERT_TRUE(block->isAttached());
    manager = MAManager::Instance();
    manager->changeMergeMode(1, false); // the one manager keeps an earlier test's mode
    auto record = told;
    auto observer = new MAObserver;
    observer->accountEventCallback = [record](int code, MASelectedAccount& selected, std::list<MAAccountInfo>& list) {
        record->push_back(std::to_string(code) + " " + selected.pin + " " + std::to_string(list.size()));
    };
    observer->loginStateCallback = [record](int state) { record->push_back("login " + std::to_string(state)); };
    observer->settingSyncCallback = [record](int code, int value) {
        record->push_back("setting " + std::to_string(code) + " " + std::to_string(value));
    };
    manager->addObserver(observer);
}

void MultiAccountTest::TearDown()
{
    // A set-up that failed before the manager leaves only the block.
    if (manager) {
        // What the case's peers posted as they ended is handled now, not in the next case.
        testsupport::pumpFor(100);
        manager->quitCurrentAccount();
        manager->removeObserver();
    }
    block.reset();
}

bool MultiAccountTest::join(int skin)
{
    return manager->initManager("vi.ridiru", kPin, "window-class", kTitle, skin);
}

MAAccountInfo MultiAccountTest::storedEntry(const std::string& pin)
{
    for (const MAAccountInfo& account : storedAccounts(*block))
        if (account.pin == pin)
            return account;
    return MAAccountInfo();
}

std::vector<std::string> MultiAccountTest::pins()
{
    std::vector<std::string> result;
    for (const MAAccountInfo& account : storedAccounts(*block))
        result.push_back(account.pin);
    return result;
}

void MultiAccountTest::postToSelf(long code, long value)
{
    Json::Value message(Json::objectValue);
    message["code"] = Json::Int64(code);
    message["value"] = Json::Int64(value);
    const std::string frame = FrameCodec::encode(JSONUtils::stringFromJSON(message));
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(ownEntry().className));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(frame.data(), qint64(frame.size()));
    ASSERT_TRUE(socket.waitForBytesWritten(2000));
    socket.disconnectFromServer();
    testsupport::pumpFor(50);
}

void MultiAccountTest::useFakeTimer()
{
    auto fake = timer;
    manager->setScheduler([fake](int delayMs, std::function<void()> job) {
        fake->delays.push_back(delayMs);
        fake->jobs.push_back(std::move(job));
    });
}

MASelectedAccount MultiAccountTest::selectedOnly(const FakeAccount& account, int state)
{
    MASelectedAccount selected = storedSelection(*block);
    const MAAccountInfo entry = account.entry();
    selected.setAccount(entry.appID, entry.pin, entry.className, entry.title);
    selected.windowState = state;
    return selected;
}

std::size_t MultiAccountTest::events(int code) const
{
    const std::string prefix = std::to_string(code) + " ";
    std::size_t n = 0;
    for (const std::string& line : *told)
        n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

bool MultiAccountTest::waitEvent(int code, std::size_t n, int timeoutMs) const
{
    return testsupport::pumpUntil([&] { return events(code) >= n; }, timeoutMs);
}

} // namespace ipctest
