// The customer list of the sessions with pending to-do tasks through the waiter service,
// over the module's own components and the stand-in, agent "waiter" of vendor "10001"
// logged in: delivered with its count on the main thread, again after each change of a
// task, and left as it was when the server refuses the list.
#include "ServiceFixture.h"

#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/WaiterToolTypes.h"

using namespace waitertest;

namespace {

using Texts = Inbox<std::string>;

class TodoSessionListTest : public VendorServiceTest
{
protected:
    void SetUp() override
    {
        VendorServiceTest::SetUp();
        if (HasFatalFailure())
            return;
        facade.setTodoSessionCountCallback(
            [counts = counts](unsigned count) { counts->add(std::to_string(count) + thread()); });
        auto* observer = new QCustomerListObserver;
        observer->onCustomerListChanged = [lists = lists](const QVector<QCustomerInfo*>& customers) {
            std::string text;
            for (QCustomerInfo* customer : customers) {
                text += customer->key.toStdString() + "|" + customer->appID.toStdString() + "|" +
                        customer->pin.toStdString() + " ";
                delete customer;
            }
            lists->add(text + thread());
        };
        token = facade.addCustomerListObserver(20, observer);
    }

    // A task for the customer due at the deadline; the code the server answered.
    int create(const std::string& pin, u64 deadline)
    {
        QTodoTask task;
        task.todoType = QStringLiteral("Refund");
        task.todoTypeCode = QStringLiteral("T11");
        task.deadlineTime = deadline;
        task.assigneePin = QStringLiteral("waiter");
        task.assigneeApp = QStringLiteral("vi.ridiru");
        task.venderId = QStringLiteral("10001");
        task.cPin = QString::fromStdString(pin);
        task.cApp = QStringLiteral("vi.customer");
        auto codes = std::make_shared<Inbox<int>>();
        facade.submitTodo("sid-" + pin, task, false, [codes](int code, const std::string&) { codes->add(code); });
        return codes->waitFor(1) ? codes->at(0) : -10000;
    }
    // Waits for the list and the count to be told as given.
    ::testing::AssertionResult told(const std::string& list, const std::string& count)
    {
        const bool listTold = testsupport::pumpUntil([&] { return !lists->all().empty() && lists->all().back() == list; });
        const bool countTold =
            testsupport::pumpUntil([&] { return !counts->all().empty() && counts->all().back() == count; });
        if (listTold && countTold)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "lists " << ::testing::PrintToString(lists->all()) << ", counts "
                                             << ::testing::PrintToString(counts->all());
    }

    std::shared_ptr<Texts> lists = std::make_shared<Texts>();
    std::shared_ptr<Texts> counts = std::make_shared<Texts>();
    u64 token = 0;
};

} // namespace

TEST_F(TodoSessionListTest, TheSessionsWithPendingTasksComeNearestDeadlineFirstWithTheirCountAsTasksChange)
{
    ASSERT_NE(token, 0u);
    EXPECT_TRUE(told("", "0")) << "no task yet: an empty list and a count of 0";

    ASSERT_EQ(create("buyer-later", 1893456000000ULL), 1);
    EXPECT_TRUE(told("buyer-later:vi.customer|vi.customer|buyer-later ", "1"));
    ASSERT_EQ(create("buyer-sooner", 1893400000000ULL), 1);
    EXPECT_TRUE(told("buyer-sooner:vi.customer|vi.customer|buyer-sooner buyer-later:vi.customer|vi.customer|buyer-later ",
                     "2"));
    // A second task of the same customer is still one session.
    ASSERT_EQ(create("buyer-later", 1893500000000ULL), 1);
    testsupport::pumpFor(300);
    EXPECT_TRUE(told("buyer-sooner:vi.customer|vi.customer|buyer-sooner buyer-later:vi.customer|vi.customer|buyer-later ",
                     "2"));

    // The sooner customer's task done: that session leaves the list.
    QTodoTask done;
    done.todoID = 2;
    done.venderId = QStringLiteral("10001");
    done.cPin = QStringLiteral("buyer-sooner");
    done.cApp = QStringLiteral("vi.customer");
    auto processed = std::make_shared<Inbox<int>>();
    facade.processTodo(1, done, "called back", [processed](int code, const std::string&) { processed->add(code); });
    ASSERT_TRUE(processed->waitFor(1));
    ASSERT_EQ(processed->at(0), 1);
    EXPECT_TRUE(told("buyer-later:vi.customer|vi.customer|buyer-later ", "1"));
}

TEST_F(TodoSessionListTest, AListTheServerRefusesLeavesTheLastOneAndItsCount)
{
    ASSERT_EQ(create("buyer-kept", 1893456000000ULL), 1);
    ASSERT_TRUE(told("buyer-kept:vi.customer|vi.customer|buyer-kept ", "1"));
    const std::size_t listsBefore = lists->all().size();
    const std::size_t countsBefore = counts->all().size();

    Json::Value refusal(Json::objectValue);
    refusal["status"] = 200;
    refusal["json"]["code"] = "1";
    refusal["json"]["msg"] = "busy";
    Json::Value answers(Json::objectValue);
    answers["waiterTodoSessionList"] = refusal;
    scriptWaiterGateway(*server, answers);
    const int asked = server->gatewayCalls("waiterTodoSessionList");
    ASSERT_EQ(create("buyer-unlisted", 1893400000000ULL), 1);
    ASSERT_TRUE(settleCalls("waiterTodoSessionList", asked + 1));
    testsupport::pumpFor(300);
    EXPECT_EQ(lists->all().size(), listsBefore) << ::testing::PrintToString(lists->all());
    EXPECT_EQ(counts->all().size(), countsBefore) << ::testing::PrintToString(counts->all());
    scriptWaiterGateway(*server, Json::Value(Json::objectValue));
}

namespace {

// Logged in, the agent's information not read yet: the module knows no vendor.
class TodoSessionListBeforeTheVendorTest : public LoggedInServiceTest
{
};

} // namespace

// A page that asks for the list before the agent's information named the vendor is told
// the list once it has: the request that could not go out is sent then.
TEST_F(TodoSessionListBeforeTheVendorTest, AListAskedBeforeTheVendorIsKnownComesOnceItIs)
{
    auto lists = std::make_shared<Texts>();
    auto counts = std::make_shared<Texts>();
    facade.setTodoSessionCountCallback([counts](unsigned count) { counts->add(std::to_string(count) + thread()); });
    auto* observer = new QCustomerListObserver;
    observer->onCustomerListChanged = [lists](const QVector<QCustomerInfo*>& customers) {
        lists->add(std::to_string(customers.size()) + thread());
        qDeleteAll(customers);
    };
    ASSERT_NE(facade.addCustomerListObserver(20, observer), 0u);
    testsupport::pumpFor(300);
    EXPECT_EQ(server->gatewayCalls("waiterTodoSessionList"), 0) << "no vendor to ask for";
    EXPECT_TRUE(lists->all().empty());

    // The login's pull of the agent's information names vendor "10001".
    module->authSucceed();
    ASSERT_TRUE(settleCalls("waiterTodoSessionList", 1));
    EXPECT_EQ(gatewayBodies("waiterTodoSessionList").back()["venderId"], "10001");
    ASSERT_TRUE(lists->waitFor(1));
    EXPECT_EQ(lists->all(), std::vector<std::string>{"0"});
    ASSERT_TRUE(counts->waitFor(1));
    EXPECT_EQ(counts->all(), std::vector<std::string>{"0"});
    // Another pull of the same vendor asks nothing more.
    module->authSucceed();
    testsupport::pumpFor(500);
    EXPECT_EQ(server->gatewayCalls("waiterTodoSessionList"), 1);
}
