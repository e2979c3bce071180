#pragma once

#include "QuietDelegate.h"
#include "common/Inbox.h"
#include "vorq_waiter/IWaiterDelegate.h"
#include "vorq_waiter/WaiterModule.h"
#include "vorq_waiter/inner/BizTagHttp.h"
#include "vorq_waiter/inner/NewFeaturesProcessor.h"
#include "vorq_waiter/inner/QRProcessor.h"
#include "vorq_waiter/inner/TodoTaskProcessor.h"
#include "vorq_waiter/inner/WaiterNetwork.h"
#include "vorq_waiter/inner/WaiterProcessor.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <json/value.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace waitertest {

// A JSON fixture of the fixtures folder.
Json::Value fixture(const std::string& name);

// The calls the recording components saw, in order, as "name arguments" texts.
using Calls = testsupport::Inbox<std::string>;

// Calls of one name (the text before the first space, or the whole text).
std::vector<std::string> callsNamed(const Calls& calls, const std::string& name);

// The delegate's reports that the module front makes; the others are not expected.
class RecordingDelegate : public QuietDelegate
{
public:
    explicit RecordingDelegate(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}
    void encourageReceived() override;
    void reportError(const std::string& first, const std::string& second) override;

private:
    std::shared_ptr<Calls> m_calls;
};

// Recording components: every call the module front makes is kept; answers that the
// real component would give later are held until the test gives them.
class FakeNetwork : public waiter::WaiterNetwork
{
public:
    FakeNetwork(const waiter::WaiterComponentArgs& args, std::shared_ptr<Calls> calls);
    void registerBroadcast() override;
    void transferIsOverShop(bool isOverShop) override;
    void transferOverShopType() override;
    // The module's private part, as the pushes reach it.
    waiter::IWaiterNetworkListener* listener() const { return m_listener; }

private:
    std::shared_ptr<Calls> m_calls;
};

class FakeStorage : public waiter::WaiterStorage
{
public:
    explicit FakeStorage(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}
    bool openDatabaseWithPath(const std::string& userPath, const std::string& pin,
                              std::function<void(int)> errorCallback) override;
    bool closeDatabase() override;
    void checkIntegrity(std::function<void(bool)> callback) override;
    bool deleteUnmarkedCustomers() override;
    bool deleteProducts(u64 beforeTime) override;
    bool deleteSessions(u64 beforeTime) override;

private:
    std::shared_ptr<Calls> m_calls;
};

class FakeProcessor : public waiter::WaiterProcessor
{
public:
    FakeProcessor(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterNetwork> network,
                  std::shared_ptr<waiter::WaiterStorage> storage, std::shared_ptr<Calls> calls);
    std::string didChangeUser(const std::string& userPath) override;
    void pullWaiterInfo(std::function<void(const waiter::WaiterInfo&)> callback) override;
    void delayPullData() override;
    void refreshBadgeInfo() override;
    std::string waiterCachePath() override;
    void queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                      const std::string& venderId, std::function<void(const waiter::ProductModel&)> callback) override;
    void consultEntrances(std::vector<waiter::ConsultSession>& sessions) override;
    void recvStoreVenderInfo(const waiter::VenderModel& vender) override;
    void recvSetStarredFlag(const waiter::CustomerModel& customer) override;
    void recvCustomers(const std::vector<waiter::CustomerModel>& customers) override;
    void recvSettingsResult(const std::string& settingCode, const std::string& settings) override;
    void updateBlackListCustomer(const waiter::CustomerModel& customer) override;
    void recvOverShopType(int overShopType) override;
    void processRobotActivation(int kind, const std::string& json) override;
    void recvUnableReception(const std::string& json) override;
    void saveCustomerOrderStatus(const waiter::OrderStatusLists& lists) override;
    // The start-up pull's topics, which the front never reaches.
    void refreshWaiterReceptionData() override {}
    void saveStarredCustomers(int, u64, int, const std::vector<waiter::CustomerModel>&) override {}
    void saveBlackList(int, const std::vector<waiter::CustomerModel>&) override {}
    void applyAtmosphereIcon(int, const std::string&) override {}
    void saveBadgeConfig(int, const Json::Value&) override {}
    void processInviteMessage(int, const std::string&) override {}
    void processCheckPaymentHandle(int, const std::string&) override {}
    void notifyRobotAssistance() override {}
    void notifyCloseInviteEvaluate() override {}
    void saveOfflineSync(const std::string&) override {}

    // Scripted: the vendor didChangeUser answers and the cache folder.
    std::string heldVender;
    std::string cachePath;
    // The agent-information answer of the last pull; call it on the waiter queue.
    std::function<void(const waiter::WaiterInfo&)> pendingPull() const;
    std::vector<waiter::ConsultSession> consultSessions() const;

private:
    std::shared_ptr<Calls> m_calls;
    mutable std::mutex m_mutex;
    std::function<void(const waiter::WaiterInfo&)> m_pull;
    std::vector<waiter::ConsultSession> m_sessions;
};

class FakeQRProcessor : public waiter::QRProcessor
{
public:
    FakeQRProcessor(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterStorage> storage,
                    std::shared_ptr<Calls> calls);
    void changeUser(const std::string& venderId) override;
    void createQRPath(const std::string& userPath) override;
    void refreshQR(int qrType, std::function<void(int)> callback) override;

private:
    std::shared_ptr<Calls> m_calls;
};

class FakeBizTagHttp : public waiter::BizTagHttp
{
public:
    using Answer = std::function<void(int, const std::string&, bool)>;
    FakeBizTagHttp(const waiter::WaiterComponentArgs& args, std::shared_ptr<Calls> calls);
    void fetchBizTagWhiteList(const std::string& venderId, Answer callback) override;
    // The held answer of the n-th fetch; call it on the waiter queue.
    Answer answerOf(std::size_t n) const;

private:
    std::shared_ptr<Calls> m_calls;
    mutable std::mutex m_mutex;
    std::vector<Answer> m_answers;
};

class FakeNewFeatures : public waiter::NewFeaturesProcessor
{
public:
    FakeNewFeatures(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterNetwork> network,
                    std::shared_ptr<waiter::WaiterStorage> storage, std::shared_ptr<Calls> calls);
    void prepareCache(const std::string& userPath, u64 loginTime) override;
    void pullNewFeatures(const std::string& venderId) override;

private:
    std::shared_ptr<Calls> m_calls;
};

class FakeTodo : public waiter::TodoTaskProcessor
{
public:
    FakeTodo(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterStorage> storage,
             std::shared_ptr<Calls> calls);
    void updateCurrentUser(const std::string& venderId) override;
    void queryPendingTodoCount() override;
    void recvTodoReminder(int type, const std::string& title, const std::string& content) override;
    void receiveAgentCreateTodo(const waiter::TodoTaskModel& task) override;

private:
    std::shared_ptr<Calls> m_calls;
};

// The recording components one module was made with.
struct FakeParts
{
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<FakeNetwork> network;
    std::shared_ptr<FakeStorage> storage;
    std::shared_ptr<FakeProcessor> processor;
    std::shared_ptr<FakeQRProcessor> qr;
    std::shared_ptr<FakeBizTagHttp> bizTag;
    std::shared_ptr<FakeNewFeatures> newFeatures;
    std::shared_ptr<FakeTodo> todo;
};

// A factory making recording components into parts (which the test keeps).
waiter::WaiterComponentFactory recordingComponents(std::shared_ptr<FakeParts> parts);

// Runs the work on the module's queue and waits for it (pumping the main thread, with no
// time limit: the work may hold references into the test); false when it was dropped unrun.
bool onQueue(waiter::WaiterModule& module, std::function<void()> work);

} // namespace waitertest
