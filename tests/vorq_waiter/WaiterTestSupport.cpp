#include "WaiterTestSupport.h"

#include "common/HeldWork.h"
#include "vorq_base/JSONUtils.h"

namespace waitertest {

// The name is relative to the directory in WAITER_FIXTURES.
Json::Value fixture(const std::string& name)
{
    Json::Value value;
    JSONUtils::parseJSON(testsupport::readFile(std::string(WAITER_FIXTURES) + "/" + name), value);
    return value;
}

// Compares the whole first word, so "refreshQR" finds "refreshQR 2" but not "refreshQRPath". A
// line without a space is compared in full, since find then gives npos and substr takes
// everything. The calls found keep their order.
std::vector<std::string> callsNamed(const Calls& calls, const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& call : calls.all()) {
        if (call.substr(0, call.find(' ')) == name)
            found.push_back(call);
    }
    return found;
}

void RecordingDelegate::encourageReceived()
{
    m_calls->add("encourageReceived");
}

void RecordingDelegate::reportError(const std::string& first, const std::string& second)
{
    // Both texts are always written with a space before each, so an empty second one leaves a
    // trailing space.
    m_calls->add("reportError " + first + " " + second);
}

// --- Network and storage ----------------------------------------------------------------------------

FakeNetwork::FakeNetwork(const waiter::WaiterComponentArgs& args, std::shared_ptr<Calls> calls)
    : WaiterNetwork(args.queue, args.tcpClient, args.listener)
    , m_calls(std::move(calls))
{
}

void FakeNetwork::registerBroadcast()
{
    m_calls->add("registerBroadcast");
}

void FakeNetwork::transferIsOverShop(bool isOverShop)
{
    // Written as 1 or 0, the form the expected lines use.
    m_calls->add(std::string("transferIsOverShop ") + (isOverShop ? "1" : "0"));
}

void FakeNetwork::transferOverShopType()
{
    m_calls->add("transferOverShopType");
}

// Reports success without touching a file. The callback has no name here and is not called, so
// nothing that waits for it will go on.
bool FakeStorage::openDatabaseWithPath(const std::string& userPath, const std::string& pin,
                                       std::function<void(int)>)
{
    m_calls->add("openDatabase " + userPath + " " + pin);
    return true;
}

bool FakeStorage::closeDatabase()
{
    m_calls->add("closeDatabase");
    return true;
}

// Answers false before returning, on the caller's thread. The line is added first, so calls made
// from within the callback come after it in the list.
void FakeStorage::checkIntegrity(std::function<void(bool)> callback)
{
    m_calls->add("checkIntegrity");
    if (callback)
        callback(false);
}

bool FakeStorage::deleteUnmarkedCustomers()
{
    m_calls->add("deleteUnmarkedCustomers");
    return true;
}

bool FakeStorage::deleteProducts(u64 beforeTime)
{
    // The time is part of the line. Where it depends on the clock, callsNamed finds the call by
    // name alone.
    m_calls->add("deleteProducts " + std::to_string(beforeTime));
    return true;
}

bool FakeStorage::deleteSessions(u64 beforeTime)
{
    m_calls->add("deleteSessions " + std::to_string(beforeTime));
    return true;
}

// --- Processors -------------------------------------------------------------------------------------

FakeProcessor::FakeProcessor(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterNetwork> network,
                             std::shared_ptr<waiter::WaiterStorage> storage, std::shared_ptr<Calls> calls)
    : WaiterProcessor(args.queue, args.cloudStorage, std::move(network), std::move(storage), args.delegate)
    , m_calls(std::move(calls))
{
}

// Returns whatever the test put into heldVender. The "processor." in front keeps the line apart
// from those of other parts told of the same change, such as "qr.changeUser".
std::string FakeProcessor::didChangeUser(const std::string& userPath)
{
    m_calls->add("processor.didChangeUser " + userPath);
    return heldVender;
}

// The callback is kept, not called, so the test decides when the waiter's info arrives. Only the
// newest is held: a second pull replaces the first. The lock is there because the pull and the
// test's look at it may come from different threads.
void FakeProcessor::pullWaiterInfo(std::function<void(const waiter::WaiterInfo&)> callback)
{
    m_calls->add("pullWaiterInfo");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pull = std::move(callback);
}

// Gives a copy, so the test can call it after the lock is released, even if that leads to another
// pull. Before the first pull it is an empty function.
std::function<void(const waiter::WaiterInfo&)> FakeProcessor::pendingPull() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pull;
}

void FakeProcessor::delayPullData()
{
    m_calls->add("processor.delayPullData");
}

void FakeProcessor::refreshBadgeInfo()
{
    m_calls->add("refreshBadgeInfo");
}

// The one method of this class that hands out a value without leaving a line in the list.
std::string FakeProcessor::waiterCachePath()
{
    return cachePath;
}

// Answers within the call with a product made from the id alone: for "7" the name is "product 7".
// The other arguments show only in the line, which is where a test checks that they were passed
// on.
void FakeProcessor::queryProduct(const std::string& productId, const std::string& buId, const std::string& channelTag,
                                 const std::string& venderId, std::function<void(const waiter::ProductModel&)> callback)
{
    m_calls->add("queryProduct " + productId + " " + buId + " " + channelTag + " " + venderId);
    waiter::ProductModel product;
    product.pid = productId;
    product.name = "product " + productId;
    if (callback)
        callback(product);
}

// The line tells the size of this call, while the sessions add up over all calls: 2 and then 1
// give two lines and three sessions. The caller's vector is left as it was.
void FakeProcessor::consultEntrances(std::vector<waiter::ConsultSession>& sessions)
{
    m_calls->add("consultEntrances " + std::to_string(sessions.size()));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.insert(m_sessions.end(), sessions.begin(), sessions.end());
}

// A copy made under the lock, so the test can go through it while more sessions come in.
std::vector<waiter::ConsultSession> FakeProcessor::consultSessions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions;
}

// This and the methods after it end at the recorded line: nothing is passed on to WaiterProcessor,
// so its own handling does not run. Of a model only one identifying field is written, and of a
// list only its size.
void FakeProcessor::recvStoreVenderInfo(const waiter::VenderModel& vender)
{
    m_calls->add("recvStoreVenderInfo " + vender.venderID);
}

void FakeProcessor::recvSetStarredFlag(const waiter::CustomerModel& customer)
{
    // The customer is named by appPin here, but by pin in updateBlackListCustomer; an expected
    // line has to use the right one.
    m_calls->add("recvSetStarredFlag " + customer.appPin);
}

void FakeProcessor::recvCustomers(const std::vector<waiter::CustomerModel>& customers)
{
    m_calls->add("recvCustomers " + std::to_string(customers.size()));
}

void FakeProcessor::recvSettingsResult(const std::string& settingCode, const std::string& settings)
{
    m_calls->add("recvSettingsResult " + settingCode + " " + settings);
}

void FakeProcessor::updateBlackListCustomer(const waiter::CustomerModel& customer)
{
    m_calls->add("updateBlackListCustomer " + customer.pin);
}

void FakeProcessor::recvOverShopType(int overShopType)
{
    m_calls->add("recvOverShopType " + std::to_string(overShopType));
}

void FakeProcessor::processRobotActivation(int kind, const std::string& json)
{
    // The JSON is written as received, unparsed, so a test compares it character for character.
    m_calls->add("processRobotActivation " + std::to_string(kind) + " " + json);
}

void FakeProcessor::recvUnableReception(const std::string& json)
{
    m_calls->add("recvUnableReception " + json);
}

void FakeProcessor::saveCustomerOrderStatus(const waiter::OrderStatusLists& lists)
{
    // Two numbers: the notYetOrder value and then the length of its status list, not the entries.
    m_calls->add("saveCustomerOrderStatus " + std::to_string(lists.notYetOrder) + " "
                 + std::to_string(lists.notYetOrderStatusList.size()));
}

FakeQRProcessor::FakeQRProcessor(const waiter::WaiterComponentArgs& args,
                                 std::shared_ptr<waiter::WaiterStorage> storage, std::shared_ptr<Calls> calls)
    : QRProcessor(args.queue, args.cloudStorage, args.tcpClient, std::move(storage), args.delegate)
    , m_calls(std::move(calls))
{
}

void FakeQRProcessor::changeUser(const std::string& venderId)
{
    m_calls->add("qr.changeUser " + venderId);
}

void FakeQRProcessor::createQRPath(const std::string& userPath)
{
    m_calls->add("qr.createQRPath " + userPath);
}

// The callback is dropped, so a refresh is asked for but never reported as finished.
void FakeQRProcessor::refreshQR(int qrType, std::function<void(int)>)
{
    m_calls->add("refreshQR " + std::to_string(qrType));
}

FakeBizTagHttp::FakeBizTagHttp(const waiter::WaiterComponentArgs& args, std::shared_ptr<Calls> calls)
    : BizTagHttp(args.queue, args.tcpClient)
    , m_calls(std::move(calls))
{
}

// Every callback is kept in the order of the calls, unlike pullWaiterInfo, so a test can answer an
// older request after a newer one.
void FakeBizTagHttp::fetchBizTagWhiteList(const std::string& venderId, Answer callback)
{
    m_calls->add("fetchBizTagWhiteList " + venderId);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(std::move(callback));
}

// Counts from 0. A number not reached yet gives an empty function, which a test can check before
// calling. It is a copy, and the held one stays in place.
FakeBizTagHttp::Answer FakeBizTagHttp::answerOf(std::size_t n) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return n < m_answers.size() ? m_answers[n] : Answer();
}

FakeNewFeatures::FakeNewFeatures(const waiter::WaiterComponentArgs& args,
                                 std::shared_ptr<waiter::WaiterNetwork> network,
                                 std::shared_ptr<waiter::WaiterStorage> storage, std::shared_ptr<Calls> calls)
    : NewFeaturesProcessor(args.queue, args.cloudStorage, std::move(network), std::move(storage), args.delegate)
    , m_calls(std::move(calls))
{
}

void FakeNewFeatures::prepareCache(const std::string& userPath, u64 loginTime)
{
    // The login time follows the path, so the line shows which login the cache was prepared for.
    m_calls->add("newFeatures.prepareCache " + userPath + " " + std::to_string(loginTime));
}

void FakeNewFeatures::pullNewFeatures(const std::string& venderId)
{
    m_calls->add("pullNewFeatures " + venderId);
}

FakeTodo::FakeTodo(const waiter::WaiterComponentArgs& args, std::shared_ptr<waiter::WaiterStorage> storage,
                   std::shared_ptr<Calls> calls)
    : TodoTaskProcessor(args.queue, std::move(storage), args.tcpClient, args.delegate)
    , m_calls(std::move(calls))
{
}

void FakeTodo::updateCurrentUser(const std::string& venderId)
{
    m_calls->add("todo.updateCurrentUser " + venderId);
}

// Ends at the line, so no request goes out and no observer is told.
void FakeTodo::queryPendingTodoCount()
{
    m_calls->add("queryPendingTodoCount");
}

void FakeTodo::recvTodoReminder(int type, const std::string& title, const std::string& content)
{
    m_calls->add("recvTodoReminder " + std::to_string(type) + " " + title + " " + content);
}

void FakeTodo::receiveAgentCreateTodo(const waiter::TodoTaskModel& task)
{
    // Only the customer's pin is written; whether the task would be kept is not decided here.
    m_calls->add("receiveAgentCreateTodo " + task.cPin);
}

// --- Factory and queue ------------------------------------------------------------------------------

waiter::WaiterComponentFactory recordingComponents(std::shared_ptr<FakeParts> parts)
{
    // The lambda shares parts with the test. Its pointers are filled only when the module runs the
    // factory, so a test reads them after that; a second run would replace them.
    return [parts](const waiter::WaiterComponentArgs& args) {
        // Storage and network are made first because the parts below take them in their
        // constructors. All get the same call list, which is what makes the order between parts
        // visible, and those that need a store share this one.
        parts->storage = std::make_shared<FakeStorage>(parts->calls);
        parts->network = std::make_shared<FakeNetwork>(args, parts->calls);
        parts->processor = std::make_shared<FakeProcessor>(args, parts->network, parts->storage, parts->calls);
        parts->qr = std::make_shared<FakeQRProcessor>(args, parts->storage, parts->calls);
        parts->bizTag = std::make_shared<FakeBizTagHttp>(args, parts->calls);
        parts->newFeatures = std::make_shared<FakeNewFeatures>(args, parts->network, parts->storage, parts->calls);
        parts->todo = std::make_shared<FakeTodo>(args, parts->storage, parts->calls);
        // The module sees the parts through their base types, while FakeParts keeps the full types
        // with the held callbacks and settable values. Both point to the same objects.
        waiter::WaiterComponents components;
        components.storage = parts->storage;
        components.network = parts->network;
        components.waiterProcessor = parts->processor;
        components.qrProcessor = parts->qr;
        components.bizTagHttp = parts->bizTag;
        components.newFeaturesProcessor = parts->newFeatures;
        components.todoTaskProcessor = parts->todo;
        return components;
    };
}

// Hands the work to the module's own dispatch, so it runs where the module's jobs run and in turn
// with them. The module is held by reference and has to outlive the call. The result is that of
// runHeldWork.
bool onQueue(waiter::WaiterModule& module, std::function<void()> work)
{
    return testsupport::runHeldWork([&module](std::function<void()> job) { module.dispatch(std::move(job)); },
                                    std::move(work));
}

} // namespace waitertest
