#pragma once

#include "NetworkTestSupport.h"
#include "WaiterTestSupport.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

class CloudStorageService;

namespace waitertest {

// The delegate's reports of the processor, as texts into the calls:
//   "waiterInfo <fromCache 0/1> <venderId> <mallName> <status>", "designer <id>",
//   "avatar <url> <path>", "exam <json>";
// and those of the topics into their own calls:
//   "reception <roleType> <isNew 0/1> <key>=<value>,...", "overShop <type> <message>",
//   "robotState <status>", "offlineSync <state>",
//   "customer <appPin> <flag> <blacklist> <orderStatus>", "customers <appPin>,...",
//   "list<type> <appPin>,...", "entrance <name> <params>", "venderName <venderId> <name> <sid>",
//   "product <inspectSkuId> <pid> <name> <url> <imagePath> <price> <tag>|...",
//   "summary <pluginSummary>", "incoming <venderId> <appID> <pin> <count>".
class ProcessorDelegate : public RecordingDelegate
{
public:
    ProcessorDelegate(std::shared_ptr<Calls> reports, std::shared_ptr<Calls> topics)
        : RecordingDelegate(reports), m_reports(std::move(reports)), m_topics(std::move(topics))
    {
    }
    void refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info) override;
    void designerVenderIDChanged(const std::string& designerVenderId) override;
    void venderAvatarChanged(const std::string& url, const std::string& localPath) override;
    void waiterExamReceived(const std::string& examJson) override;
    void receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items, bool isNew) override;
    void overShopInviteChanged(int overShopType, const std::string& inviteMessage) override;
    void robotAssistanceStatusChanged(int status) override;
    void offlineSyncChanged(int state) override;
    void customerChanged(const waiter::CustomerModel& customer) override;
    void customersChanged(const std::vector<waiter::CustomerModel>& customers) override;
    void customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers) override;
    void consultEntranceChanged(const std::string& entryName, const std::string& params) override;
    void venderNameChanged(const std::string& venderId, const std::string& venderName, const std::string& sid) override;
    void productInfoChanged(const std::string& inspectSkuId, const std::string& productId, const std::string& name,
                            const std::string& url, const std::string& imagePath, const std::string& price,
                            const std::vector<std::string>& tagNames) override;
    void consultSessionValueChanged(const std::string& value) override;
    void consultParamChanged(const std::string& venderId, const std::string& appID, const std::string& pin,
                             const std::string& incomingCtn) override;

private:
    std::shared_ptr<Calls> m_reports;
    std::shared_ptr<Calls> m_topics;
};

// The processor with the answers of the start-up pull recorded before they are
// applied (the order-state lists only recorded):
//   "starred <code> <startTime> <end> <count>", "orderStatus <notYetOrder>",
//   "reception", "blackList <code> <count>", "icon <code> <url>", "badge <code> <value>",
//   "invite <code> <text>", "robot <code> <text>", "payment <code> <text>",
//   "robotAssistance", "closeInvite", "offlineSync <value>", "exam <code>",
//   "settings <code> <codes,...>", "switches <code>", "slowReply <code>", "delayPullData".
class RecordingProcessor : public waiter::WaiterProcessor
{
public:
    RecordingProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                       std::shared_ptr<waiter::WaiterNetwork> network, std::shared_ptr<waiter::WaiterStorage> storage,
                       IWaiterDelegate* delegate, std::shared_ptr<Calls> calls);

    // Public, so that a test hands them answers of its own.
    void processWaiterSettings(int code, const std::map<std::string, std::string>& settings) override;
    void applyAtmosphereIcon(int code, const std::string& url) override;
    void saveBadgeConfig(int code, const Json::Value& config) override;
    void processInviteMessage(int code, const std::string& message) override;
    void processCheckPaymentHandle(int code, const std::string& result) override;

    void delayPullData() override;
    void processRobotActivation(int code, const std::string& json) override;
    void saveCustomerOrderStatus(const waiter::OrderStatusLists& lists) override;
    void refreshWaiterReceptionData() override;

    // Ticks (TimeCorrector::tickCount) of each start-up pull.
    testsupport::Inbox<u64> pullTicks;

protected:
    void saveStarredCustomers(int code, u64 startTime, int end,
                              const std::vector<waiter::CustomerModel>& customers) override;
    void saveBlackList(int code, const std::vector<waiter::CustomerModel>& customers) override;
    void notifyRobotAssistance() override;
    void notifyCloseInviteEvaluate() override;
    void saveOfflineSync(const std::string& setting) override;
    void processWaiterExam(int code, const std::string& exam) override;
    void saveAgentSwitchList(int code, const std::string& list) override;
    void processSlowReplySetting(int code, const Json::Value& setting) override;

private:
    std::shared_ptr<Calls> m_calls;
};

// The stand-in and the waiter network of WaiterNetworkTest, with a user's waiter.db, a
// file service on the stand-in and a processor over them; the agent is "10001".
class ProcessorTest : public WaiterNetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the work on the waiter queue and returns once it has run.
    void onQueue(const std::function<void()>& work);
    std::string switchUser(const std::string& userPath);
    // The agent's information pulled and applied.
    void pullAgent();
    // The stored text of the key, read on the queue.
    std::string storedText(const std::string& key);
    std::string userFolder(const std::string& name);

    QTemporaryDir dir;
    std::string userPath;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<Calls> delegateCalls = std::make_shared<Calls>();
    std::shared_ptr<Calls> topicCalls = std::make_shared<Calls>();
    ProcessorDelegate delegate{delegateCalls, topicCalls};
    std::shared_ptr<waiter::WaiterStorage> storage;
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<RecordingProcessor> processor;
};

// The processor after the user change and the agent's information, with the clock
// set back to the system's at the end.
class AgentProcessorTest : public ProcessorTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace waitertest
