/*
 * Turns what a waiter processor does into plain text lines that tests can compare, and builds the
 * surroundings it runs in. The delegate writes one line per callback into one of two lists, and
 * the recording processor notes an overridden call before handing it on to the real one. The
 * fixture opens a database in its own folder, points the file service at the test's server and
 * creates the processor on top, reaching it through blocking jobs on the serial queue. Set-up runs
 * from the network base upwards; tear-down lets go of the processor first, then closes the
 * database, and ends with the base.
 */
#include "ProcessorTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_waiter/inner/WaiterNetwork.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QDir>

namespace waitertest {

// Tests compare these lines literally, so field order, separators and the 1 or 0 for a flag are a
// fixed format. An empty field leaves its spaces standing.
void ProcessorDelegate::refreshWaiterInfo(bool fromCache, const waiter::WaiterInfo& info)
{
    m_reports->add("waiterInfo " + std::to_string(fromCache) + " " + info.venderId + " " + info.mallName + " " +
                   std::to_string(info.status));
}

void ProcessorDelegate::designerVenderIDChanged(const std::string& designerVenderId)
{
    m_reports->add("designer " + designerVenderId);
}

void ProcessorDelegate::venderAvatarChanged(const std::string& url, const std::string& localPath)
{
    m_reports->add("avatar " + url + " " + localPath);
}

void ProcessorDelegate::waiterExamReceived(const std::string& examJson)
{
    m_reports->add("exam " + examJson);
}

void ProcessorDelegate::receptionDataChanged(int roleType, const std::vector<waiter::WaiterDataItem>& items,
                                             bool isNew)
{
    std::string text = "reception " + std::to_string(roleType) + " " + std::to_string(isNew) + " ";
    // The first item is recognised by its address, so the loop must go by reference; a copy would
    // never match and would get a leading comma. Two items give for example "reception 1 0
    // a=1,b=2".
    for (const waiter::WaiterDataItem& item : items)
        text += (&item == &items.front() ? "" : ",") + item.key + "=" + item.value;
    m_topics->add(text);
}

void ProcessorDelegate::overShopInviteChanged(int overShopType, const std::string& inviteMessage)
{
    m_topics->add("overShop " + std::to_string(overShopType) + " " + inviteMessage);
}

void ProcessorDelegate::robotAssistanceStatusChanged(int status)
{
    m_topics->add("robotState " + std::to_string(status));
}

void ProcessorDelegate::offlineSyncChanged(int state)
{
    m_topics->add("offlineSync " + std::to_string(state));
}

namespace {

// The comma depends on the text so far and not on the position: "a" and "b" give "a,b", while a
// leading empty pin leaves no comma behind. An empty list gives an empty text.
std::string appPins(const std::vector<waiter::CustomerModel>& customers)
{
    std::string pins;
    for (const waiter::CustomerModel& customer : customers)
        pins += (pins.empty() ? "" : ",") + customer.appPin;
    return pins;
}

} // namespace

void ProcessorDelegate::customerChanged(const waiter::CustomerModel& customer)
{
    // Four fields stand for the whole customer; a change in another field does not show in the
    // line.
    m_topics->add("customer " + customer.appPin + " " + std::to_string(customer.starredFlag) + " " +
                  std::to_string(customer.blacklist) + " " + std::to_string(customer.orderStatus));
}

void ProcessorDelegate::customersChanged(const std::vector<waiter::CustomerModel>& customers)
{
    m_topics->add("customers " + appPins(customers));
}

void ProcessorDelegate::customerListChanged(int listType, const std::vector<waiter::CustomerModel>& customers)
{
    // The type is joined to the first word, as in "list2 a,b", so each list type has a name of its
    // own to look for.
    m_topics->add("list" + std::to_string(listType) + " " + appPins(customers));
}

void ProcessorDelegate::consultEntranceChanged(const std::string& entryName, const std::string& params)
{
    m_topics->add("entrance " + entryName + " " + params);
}

void ProcessorDelegate::venderNameChanged(const std::string& venderId, const std::string& venderName,
                                          const std::string& sid)
{
    m_topics->add("venderName " + venderId + " " + venderName + " " + sid);
}

void ProcessorDelegate::productInfoChanged(const std::string& inspectSkuId, const std::string& productId,
                                           const std::string& name, const std::string& url,
                                           const std::string& imagePath, const std::string& price,
                                           const std::vector<std::string>& tagNames)
{
    // Tags are joined with a bar, since a space already separates the fields: "x" and "y" end the
    // line as "x|y".
    std::string tags;
    for (const std::string& tag : tagNames)
        tags += (tags.empty() ? "" : "|") + tag;
    m_topics->add("product " + inspectSkuId + " " + productId + " " + name + " " + url + " " + imagePath + " " +
                  price + " " + tags);
}

void ProcessorDelegate::consultSessionValueChanged(const std::string& value)
{
    m_topics->add("summary " + value);
}

void ProcessorDelegate::consultParamChanged(const std::string& venderId, const std::string& appID,
                                            const std::string& pin, const std::string& incomingCtn)
{
    m_topics->add("incoming " + venderId + " " + appID + " " + pin + " " + incomingCtn);
}

// --- The processor ------------------------------------------------------------------------------------

RecordingProcessor::RecordingProcessor(std::shared_ptr<SerialQueue> queue, std::shared_ptr<CloudStorageService> cloud,
                                       std::shared_ptr<waiter::WaiterNetwork> network,
                                       std::shared_ptr<waiter::WaiterStorage> storage, IWaiterDelegate* delegate,
                                       std::shared_ptr<Calls> calls)
    : WaiterProcessor(std::move(queue), std::move(cloud), std::move(network), std::move(storage), delegate)
    , m_calls(std::move(calls))
{
}

void RecordingProcessor::delayPullData()
{
    // The tick is taken before the base does its work, so the gaps between entries show when pulls
    // began and not how long they took.
    pullTicks.add(TimeCorrector::tickCount());
    m_calls->add("delayPullData");
    WaiterProcessor::delayPullData();
}

void RecordingProcessor::processRobotActivation(int code, const std::string& json)
{
    // Recording comes before the base call, so calls made from inside the base follow their cause
    // in the list. The qualified base call avoids dispatching back into this override.
    m_calls->add("robot " + std::to_string(code) + " " + json);
    WaiterProcessor::processRobotActivation(code, json);
}

// Unlike the other overrides, this one does not call the base, so a test sees that lists arrived
// but finds nothing stored.
void RecordingProcessor::saveCustomerOrderStatus(const waiter::OrderStatusLists& lists)
{
    // Only recorded: the lists stored would stamp the sync time, and the second
    // order-state row of every later pull would wait a minute.
    m_calls->add("orderStatus " + std::to_string(lists.notYetOrder));
}

void RecordingProcessor::refreshWaiterReceptionData()
{
    m_calls->add("reception");
    WaiterProcessor::refreshWaiterReceptionData();
}

void RecordingProcessor::saveStarredCustomers(int code, u64 startTime, int end,
                                              const std::vector<waiter::CustomerModel>& customers)
{
    // The customers appear as a count, so three of them end the line with 3; the list itself goes
    // on to the base unchanged.
    m_calls->add("starred " + std::to_string(code) + " " + std::to_string(startTime) + " " + std::to_string(end) + " " +
                 std::to_string(customers.size()));
    WaiterProcessor::saveStarredCustomers(code, startTime, end, customers);
}

void RecordingProcessor::saveBlackList(int code, const std::vector<waiter::CustomerModel>& customers)
{
    m_calls->add("blackList " + std::to_string(code) + " " + std::to_string(customers.size()));
    WaiterProcessor::saveBlackList(code, customers);
}

void RecordingProcessor::applyAtmosphereIcon(int code, const std::string& url)
{
    m_calls->add("icon " + std::to_string(code) + " " + url);
    WaiterProcessor::applyAtmosphereIcon(code, url);
}

void RecordingProcessor::saveBadgeConfig(int code, const Json::Value& config)
{
    m_calls->add("badge " + std::to_string(code) + " " + shown(config));
    WaiterProcessor::saveBadgeConfig(code, config);
}

void RecordingProcessor::processInviteMessage(int code, const std::string& message)
{
    m_calls->add("invite " + std::to_string(code) + " " + message);
    WaiterProcessor::processInviteMessage(code, message);
}

void RecordingProcessor::processCheckPaymentHandle(int code, const std::string& result)
{
    m_calls->add("payment " + std::to_string(code) + " " + result);
    WaiterProcessor::processCheckPaymentHandle(code, result);
}

void RecordingProcessor::notifyRobotAssistance()
{
    m_calls->add("robotAssistance");
    WaiterProcessor::notifyRobotAssistance();
}

void RecordingProcessor::notifyCloseInviteEvaluate()
{
    m_calls->add("closeInvite");
    WaiterProcessor::notifyCloseInviteEvaluate();
}

void RecordingProcessor::saveOfflineSync(const std::string& setting)
{
    m_calls->add("offlineSync " + setting);
    WaiterProcessor::saveOfflineSync(setting);
}

void RecordingProcessor::processWaiterExam(int code, const std::string& exam)
{
    // The exam text is left out of the line and is handed on to the base in full.
    m_calls->add("exam " + std::to_string(code));
    WaiterProcessor::processWaiterExam(code, exam);
}

void RecordingProcessor::processWaiterSettings(int code, const std::map<std::string, std::string>& settings)
{
    std::string codes;
    // A std::map is walked in key order, so the codes come out sorted whatever order the server
    // sent: "sessionMark" and "offlineSync" give "settings 1 offlineSync,sessionMark".
    for (const auto& setting : settings)
        codes += (codes.empty() ? "" : ",") + setting.first;
    m_calls->add("settings " + std::to_string(code) + " " + codes);
    WaiterProcessor::processWaiterSettings(code, settings);
}

void RecordingProcessor::saveAgentSwitchList(int code, const std::string& list)
{
    m_calls->add("switches " + std::to_string(code));
    WaiterProcessor::saveAgentSwitchList(code, list);
}

void RecordingProcessor::processSlowReplySetting(int code, const Json::Value& setting)
{
    m_calls->add("slowReply " + std::to_string(code));
    WaiterProcessor::processSlowReplySetting(code, setting);
}

// --- The fixture ------------------------------------------------------------------------------------------

void ProcessorTest::SetUp()
{
    // Must come first, as the queue, the server and the network are all used below.
    WaiterNetworkTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    userPath = userFolder("user");
    storage = std::make_shared<waiter::WaiterStorage>();
    bool opened = false;
    // The result can be captured by reference because onQueue returns after the job has run.
    onQueue([&] { opened = storage->openDatabaseWithPath(userPath, "waiter", nullptr); });
    // Ends the set-up when the database does not open, leaving the cloud and the processor null.
    // GoogleTest still runs the tear-down then, which is why that checks its pointers.
    ASSERT_TRUE(opened);
    cloud = std::make_shared<CloudStorageService>(false);
    CloudStorageConfig files;
    files.useFileService(server->httpBase());
    cloud->changeFileService(files);
    cloud->changeUser("app-1", "pin-1", userPath);
    // Created last, since it takes every other part; it is handed the delegate by address and the
    // call list as a share.
    processor = std::make_shared<RecordingProcessor>(queue, cloud, network, storage, &delegate, calls);
}

void ProcessorTest::TearDown()
{
    if (queue) {
        // Both steps share one job on the queue: the fixture gives up its processor while the
        // database is still open, and no other queued work can slip in between.
        onQueue([this] {
            processor.reset();
            if (storage)
                storage->closeDatabase();
        });
    }
    // Requests are cancelled before the service is let go, and the base, which set up the network,
    // follows last.
    if (cloud)
        cloud->cancelAllReqest();
    cloud.reset();
    WaiterNetworkTest::TearDown();
}

void AgentProcessorTest::SetUp()
{
    ProcessorTest::SetUp();
    // The user has to be in place before the agent is pulled, and the pull is awaited, so each
    // agent test starts with known agent data.
    switchUser(userPath);
    pullAgent();
}

void AgentProcessorTest::TearDown()
{
    // The correction is set through a static call and does not belong to the fixture, so a clock
    // moved by one test would otherwise carry over to the next.
    TimeCorrector::calibrateTimestamp(0);
    ProcessorTest::TearDown();
}

void ProcessorTest::onQueue(const std::function<void()>& work)
{
    // Blocks until the work has run, so callers may capture locals by reference and read the
    // results directly afterwards.
    queue->sync(work);
}

std::string ProcessorTest::switchUser(const std::string& path)
{
    std::string held;
    onQueue([&] { held = processor->didChangeUser(path); });
    return held;
}

void ProcessorTest::pullAgent()
{
    // Shared with the callback, which may still come after the wait has timed out and this
    // function has returned.
    auto pulled = std::make_shared<Texts>();
    onQueue([&] { processor->pullWaiterInfo([pulled](const waiter::WaiterInfo& info) { pulled->add(info.venderId); }); });
    ASSERT_TRUE(pulled->waitFor(1));
}

std::string ProcessorTest::storedText(const std::string& key)
{
    std::string text;
    // Reading on the serial queue puts this behind the jobs queued before it, so their writes are
    // seen.
    onQueue([&] { text = storage->textValueWithKey(key); });
    return text;
}

std::string ProcessorTest::userFolder(const std::string& name)
{
    const QString path = dir.path() + "/" + QString::fromStdString(name);
    // mkpath creates missing parents and accepts a folder that is already there, so asking for the
    // same name twice gives the same path.
    QDir().mkpath(path);
    return path.toStdString();
}

} // namespace waitertest
