// The to-do gateway class against the stand-in on 127.0.0.1: tasks created, changed,
// counted, processed and listed through the stand-in's store; the server's answers
// that the class reads (the type tree, counts, sessions, current states, orders), its
// requests' members, and what it answers without a logged-in client.
#include "NetworkTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/TodoTaskHttp.h"

using waiter::OrderItem;
using waiter::TodoSessionModel;
using waiter::TodoTaskHttp;
using waiter::TodoTaskModel;
using waiter::TodoTypeModel;
using waitertest::Results;
using waitertest::answerOf;
using waitertest::envelope;
using waitertest::json;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

TodoTaskHttp::CodeTextCallback placedTextInto(const Results& results)
{
    return [results](int code, const std::string& text) { results->add(where() + " " + std::to_string(code) + " " + text); };
}

TodoTaskHttp::CountCallback countInto(const Results& results)
{
    return [results](int code, int count) { results->add(std::to_string(code) + " " + std::to_string(count)); };
}

// "<code> (<parent>,<index> <name> <code> <template>) ..."
TodoTaskHttp::TypesCallback typesInto(const Results& results)
{
    return [results](int code, const std::vector<TodoTypeModel>& types) {
        std::string text = std::to_string(code);
        for (const TodoTypeModel& t : types)
            text += " (" + std::to_string(t.parentIdx) + "," + std::to_string(t.typeIdx) + " " + t.name + " "
                + t.typeCode + " " + t.processTemplate + ")";
        results->add(text);
    };
}

std::string taskText(const TodoTaskModel& t)
{
    return t.cPin + "/" + t.cApp + "/" + t.venderId + " #" + std::to_string(t.todoID) + " " + t.todoType + " "
        + t.todoItemStatus + " overdue " + std::to_string(t.overdueStatus) + " created "
        + std::to_string(t.createdStatus);
}

TodoTaskHttp::TaskCallback taskInto(const Results& results)
{
    return [results](int code, const TodoTaskModel& task) { results->add(std::to_string(code) + " " + taskText(task)); };
}

TodoTaskHttp::TasksCallback tasksInto(const Results& results)
{
    return [results](int code, const std::vector<TodoTaskModel>& tasks) {
        std::string text = std::to_string(code);
        for (const TodoTaskModel& t : tasks)
            text += " [" + taskText(t) + "]";
        results->add(text);
    };
}

TodoTaskHttp::SessionsCallback sessionsInto(const Results& results)
{
    return [results](int code, const std::vector<TodoSessionModel>& sessions) {
        std::string text = std::to_string(code);
        for (const TodoSessionModel& s : sessions)
            text += " [" + s.cid + " " + s.sessionVenderId + " " + std::to_string(s.pendingCount) + " "
                + std::to_string(s.nearestDeadlineTime) + "]";
        results->add(text);
    };
}

TodoTaskHttp::OrdersCallback ordersInto(const Results& results)
{
    return [results](int code, const std::vector<OrderItem>& orders) {
        std::string text = where() + " " + std::to_string(code);
        for (const OrderItem& o : orders) {
            text += " [" + o.orderId + " " + o.status + " " + std::to_string(o.shouldPay).substr(0, 5) + " " + o.time;
            for (const waiter::OrderProductItem& p : o.products)
                text += " " + p.productId + "x" + std::to_string(p.productNum) + " " + p.imgPath;
            text += "]";
        }
        results->add(text);
    };
}

TodoTaskModel customerTask(const std::string& pin, u64 deadline)
{
    TodoTaskModel task;
    task.cPin = pin;
    task.cApp = "vi.customer";
    task.venderId = "10001";
    task.todoType = "Refund";
    task.todoTypeCode = "R1";
    task.deadlineTime = deadline;
    task.assigneePin = "waiter";
    return task;
}

class TodoTaskHttpTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        WaiterNetworkTest::SetUp();
        todo = std::make_shared<TodoTaskHttp>(queue, client);
    }
    void TearDown() override
    {
        todo.reset();
        WaiterNetworkTest::TearDown();
    }

    // Scripts one function's answer: the gateway's common envelope around the body.
    void answerWith(const char* functionId, const Json::Value& reply)
    {
        Json::Value answers(Json::objectValue);
        answers[functionId] = answerOf(reply);
        scriptGateway(answers);
    }

    std::shared_ptr<TodoTaskHttp> todo;
};

} // namespace

TEST_F(TodoTaskHttpTest, ATaskIsCreatedCountedChangedListedAndProcessedThroughTheStore)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    todo->createTodo("sid-1", "10001", customerTask("buyer1", 0), placedTextInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "queue 1 ");
    const Json::Value created = gatewayBodies("waiterCreateTodo").at(0);
    EXPECT_EQ(created["sid"].asString(), "sid-1");
    EXPECT_EQ(created["sessionVenderId"].asString(), "10001");
    EXPECT_EQ(created["todoTypeName"].asString(), "Refund");
    EXPECT_EQ(created["deadlineTime"], Json::Value(0)) << "present at 0";
    EXPECT_FALSE(created.isMember("remark")) << "left out when empty";
    EXPECT_FALSE(created.isMember("orderIds"));
    EXPECT_EQ(created["pin"].asString(), "waiter") << "the gateway's parameters";

    todo->createTodo("sid-2", "10001", customerTask("buyer2", 50), placedTextInto(results));
    ASSERT_TRUE(results->waitFor(2));
    todo->queryTodoNum("10001", "PENDING_PROCESS", countInto(results));
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(2), "1 2");

    todo->queryRecentTodo("10001", "10001", "vi.customer", "buyer1", taskInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(3), "1 buyer1/vi.customer/10001 #1 Refund PENDING_PROCESS overdue 0 created 0");

    TodoTaskModel changed = customerTask("buyer1", 40);
    changed.todoID = 1;
    changed.todoType = "Exchange";
    changed.remark = "call back";
    todo->modifyTodo("10001", changed, placedTextInto(results));
    ASSERT_TRUE(results->waitFor(5));
    TodoTaskModel unknown = changed;
    unknown.todoID = 99;
    todo->modifyTodo("10001", unknown, placedTextInto(results));
    ASSERT_TRUE(results->waitFor(6));
    EXPECT_EQ(results->at(4), "queue 1 ");
    EXPECT_EQ(results->at(5), "queue -1 no such todo") << "the server's message under the gateway's code 0";
    EXPECT_EQ(gatewayBodies("waiterModifyTodo").at(0)["todoItemId"].asUInt64(), 1u);
    EXPECT_EQ(gatewayBodies("waiterModifyTodo").at(0)["remark"].asString(), "call back");

    todo->queryRecentTodoStatus("10001", {customerTask("buyer2", 0), customerTask("buyer1", 0), TodoTaskModel()},
                                tasksInto(results));
    ASSERT_TRUE(results->waitFor(7));
    EXPECT_EQ(results->at(6), "1 [buyer2/vi.customer/10001 #2 Refund PENDING_PROCESS overdue 0 created 0]"
                              " [buyer1/vi.customer/10001 #1 Exchange PENDING_PROCESS overdue 0 created 0]");
    const Json::Value customers = gatewayBodies("waiterGetRecentTodoStatus").at(0)["customerList"];
    EXPECT_EQ(customers, json(R"([{"customerAppId":"vi.customer","customerPin":"buyer2","sessionVenderId":"10001"},
                                  {"customerAppId":"vi.customer","customerPin":"buyer1","sessionVenderId":"10001"},
                                  null])"));

    todo->queryTodoSessionList("10001", sessionsInto(results));
    ASSERT_TRUE(results->waitFor(8));
    EXPECT_EQ(results->at(7), "1 [buyer1:vi.customer 10001 1 40] [buyer2:vi.customer 10001 1 50]");
    EXPECT_EQ(gatewayBodies("waiterTodoSessionList").at(0)["client"].asString(), "pc");

    todo->queryTodoDetail("10001", 2, placedTextInto(results));
    ASSERT_TRUE(results->waitFor(9));
    EXPECT_EQ(results->at(8), "queue 1 waiter");

    // Processing, cancelling, and an action that is neither.
    const std::size_t calls = server->httpRequests().size();
    todo->processTodo("10001", 3, 1, "done", placedTextInto(results));
    EXPECT_EQ(results->at(9), "main -1 ");
    todo->processTodo("10001", 1, 1, "done", placedTextInto(results));
    todo->processTodo("10001", 2, 2, "ignored", placedTextInto(results));
    ASSERT_TRUE(results->waitFor(12));
    todo->queryTodoNum("10001", "PENDING_PROCESS", countInto(results));
    ASSERT_TRUE(results->waitFor(13));
    EXPECT_EQ(results->at(10), "queue 1 ");
    EXPECT_EQ(results->at(11), "queue 1 ");
    EXPECT_EQ(results->at(12), "1 0");
    EXPECT_EQ(server->httpRequests().size(), calls + 3) << "action 3 sends nothing";
    EXPECT_EQ(gatewayBodies("waiterProcessTodo").at(0)["processResult"].asString(), "done");
    const Json::Value cancel = gatewayBodies("waiterCancelTodo").at(0);
    EXPECT_FALSE(cancel.isMember("processResult"));
    EXPECT_EQ(cancel["todoItemId"].asUInt64(), 2u);
}

TEST_F(TodoTaskHttpTest, TheTypeTreeIsFlatWithItsParentsFirstAndNamelessNodesLeftOut)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    todo->queryTodoTree("", 3, typesInto(results));
    ASSERT_TRUE(results->waitFor(1));
    EXPECT_EQ(results->at(0), "1 (0,1 物流问题 T1 ) (1,1 催发货 T11 已催促仓库今天发出) (1,2 查物流 T12 已查询物流包裹在途)"
                              " (0,2 售后问题 T2 ) (2,1 退换货 T21 已同意退换货) (2,2 退款 T22 已提交退款)");
    const Json::Value asked = gatewayBodies("waiterGetTodoTypeTree").at(0);
    EXPECT_EQ(asked["venderId"], Json::Value("")) << "present even when empty";
    EXPECT_EQ(asked["scene"], Json::Value(3));

    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    answerWith("waiterGetTodoTypeTree",
               envelope("body", json(R"([{"name":"","code":"A","children":[{"name":"x"}]},
                                         {"name":"B","code":"B","children":[{"name":""},{"name":"b2","code":"b2"}]},
                                         {"name":"C","code":"C"}])")));
    todo->queryTodoTree("10001", 1, typesInto(results));
    ASSERT_TRUE(results->waitFor(2));
    answerWith("waiterGetTodoTypeTree", envelope("body", Json::Value(Json::arrayValue)));
    todo->queryTodoTree("10001", 1, typesInto(results));
    ASSERT_TRUE(results->waitFor(3));
    EXPECT_EQ(results->at(1), "1 (0,2 B B ) (2,2 b2 b2 )");
    EXPECT_EQ(results->at(2), "1") << "an empty tree is an answer";
    EXPECT_NE(log.text().find("get todo tree failed"), std::string::npos);
}

// The server's answers as the class reads them, each scripted.
TEST_F(TodoTaskHttpTest, AnswersAreReadByTheirShapes)
{
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    auto results = std::make_shared<Texts>();
    const auto ask = [&](const char* functionId, const Json::Value& reply, std::function<void()> request) {
        answerWith(functionId, reply);
        const std::size_t before = results->size();
        request();
        EXPECT_TRUE(results->waitFor(before + 1)) << functionId;
        return results->at(before);
    };
    const auto count = [&] { todo->queryTodoNum("1", "PENDING_PROCESS", countInto(results)); };
    EXPECT_EQ(ask("waiterTodoNum", envelope("body", json(R"({"PENDING_PROCESS":7,"DONE":3})")), count), "1 7");
    EXPECT_EQ(ask("waiterTodoNum", envelope("body", Json::Value(7)), count), "-1 0");
    EXPECT_EQ(ask("waiterTodoNum", envelope("body", json(R"({"DONE":3})")), count), "1 0");

    const auto sessions = [&] { todo->queryTodoSessionList("1", sessionsInto(results)); };
    EXPECT_EQ(ask("waiterTodoSessionList",
                  envelope("body", json(R"({"list":[
                      {"cid":"p30,app,x","sessionVenderId":"1","pendingCount":2,"nearestDeadlineTime":30},
                      {"cid":"p10,app","sessionVenderId":"1","pendingCount":1,"nearestDeadlineTime":10}, 5,
                      {"cid":"p20,app","sessionVenderId":"1","pendingCount":1,"nearestDeadlineTime":20}]})")),
                  sessions),
              "1 [p10:app 1 1 10] [p20:app 1 1 20] [p30:app:x 1 2 30]");
    EXPECT_EQ(ask("waiterTodoSessionList", envelope("body", json(R"({"list":{}})")), sessions), "-1");

    const auto states = [&] { todo->queryRecentTodoStatus("1", {customerTask("p", 0)}, tasksInto(results)); };
    EXPECT_EQ(ask("waiterGetRecentTodoStatus", envelope("body", json(R"([{"id":4},{"customerPin":""}, 3])")), states),
              "1");
    EXPECT_EQ(ask("waiterGetRecentTodoStatus", envelope("body", json(R"({"customerPin":"p"})")), states), "-1");

    // An accepted answer without a body is the customer asked for.
    const auto recent = [&] { todo->queryRecentTodo("1", "2", "app", "p", taskInto(results)); };
    EXPECT_EQ(ask("waiterGetRecentTodo", json(R"({"code":"0","subCode":"0"})"), recent), "1 p/app/2 #0   overdue -1 created 0");
    EXPECT_EQ(ask("waiterGetRecentTodo", json(R"({"code":"1","msg":"no"})"), recent),
              "-1 p/app/2 #0   overdue -1 created 0");

    // A refusal passes the server's message only under the gateway's code "0".
    const auto create = [&] { todo->createTodo("s", "1", customerTask("p", 0), placedTextInto(results)); };
    EXPECT_EQ(ask("waiterCreateTodo", json(R"({"code":"0","subCode":"3","msg":"too many"})"), create),
              "queue -1 too many");
    EXPECT_EQ(ask("waiterCreateTodo", json(R"({"code":"2","subCode":"3","msg":"too many"})"), create), "queue -1 ");
    const std::string logged = log.text();
    // The server's message is logged, with the envelope's codes and size.
    EXPECT_NE(logged.find("create todo  failed, transport 0, status 200, code 2, subCode 3, "), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("bytes, msg too many"), std::string::npos) << logged;
    EXPECT_NE(logged.find("recent todo status failed"), std::string::npos);
}

TEST_F(TodoTaskHttpTest, OrdersComeFromTheFirstPageOrByTheirId)
{
    scriptGateway();
    auto results = std::make_shared<Texts>();
    todo->queryOrderList("10001", "bsc.customer", "buyer1", ordersInto(results));
    ASSERT_TRUE(results->waitFor(1));
    todo->queryOrderDetail("10001", "", "buyer1", "o9", ordersInto(results));
    ASSERT_TRUE(results->waitFor(2));
    EXPECT_EQ(results->at(0), "queue 1 [o1-buyer1 paid 19.90 2026-12-01 10:00:00 p-o1-buyer1x2 "
                              "https://img.standin/p-o1-buyer1.png] [o2-buyer1 paid 19.90 2026-12-01 10:00:00 "
                              "p-o2-buyer1x2 https://img.standin/p-o2-buyer1.png]");
    EXPECT_EQ(results->at(1), "queue 1 [o9 paid 19.90 2026-12-01 10:00:00 p-o9x2 https://img.standin/p-o9.png]");
    const Json::Value list = gatewayBodies("quennaOrderList").at(0);
    EXPECT_EQ(list["page"], Json::Value(1));
    EXPECT_EQ(list["pageSize"], Json::Value(20));
    EXPECT_EQ(list["customerInfo"], json(R"({"appId":"bsc.customer"})"));
    EXPECT_EQ(list["params"],
              json(R"({"appid":"bsc.customer","BKIVmpin":"","BKIVvid":"","BKIVcustomer":"","BKIVstoreId":""})"));
    EXPECT_EQ(list["aid"], gatewayBodies("quennaOrderDetail").at(0)["aid"]);
    const Json::Value detail = gatewayBodies("quennaOrderDetail").at(0);
    EXPECT_FALSE(detail.isMember("customerInfo")) << "no app, no customer information";
    EXPECT_FALSE(detail.isMember("params"));

    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    Json::Value answers(Json::objectValue);
    answers["quennaOrderList"] = answerOf(envelope("data", json(R"({"data":[{"orderId":"a"},
        {"orderId":"b","wareList":[]},{"orderId":"","wareList":[]},
        {"orderId":"c","status":"sent","shouldPay":3,"wareList":[{"productId":"","productNum":1},
                                                                 {"productId":"x","productNum":4}]}]})")));
    answers["quennaOrderDetail"] = answerOf(envelope("data", json(R"({"status":"open","orderProductDtos":[{"pid":""}]})")));
    scriptGateway(answers);
    todo->queryOrderList("10001", "app", "buyer1", ordersInto(results));
    ASSERT_TRUE(results->waitFor(3));
    todo->queryOrderDetail("10001", "app", "buyer1", "o9", ordersInto(results));
    ASSERT_TRUE(results->waitFor(4));
    EXPECT_EQ(results->at(2), "queue 1 [b  0.000 ] [c sent 3.000  xx4 ]");
    EXPECT_EQ(results->at(3), "queue 1 [ open 0.000 ]") << "an order without its id still comes";
    answerWith("quennaOrderDetail", envelope("data", Json::Value(Json::arrayValue)));
    todo->queryOrderDetail("10001", "app", "buyer1", "o9", ordersInto(results));
    ASSERT_TRUE(results->waitFor(5));
    EXPECT_EQ(results->at(4), "queue 1");
    EXPECT_NE(log.text().find("get order list failed"), std::string::npos);
}

TEST_F(TodoTaskHttpTest, WithoutALoggedInClientEveryRequestAnswersAtOnceAndSendsNothing)
{
    const std::size_t calls = server->httpRequests().size();
    auto results = std::make_shared<Texts>();
    for (const std::shared_ptr<TCPClient>& lacking : {std::shared_ptr<TCPClient>(), std::make_shared<TCPClient>()}) {
        results->clear();
        auto idle = std::make_shared<TodoTaskHttp>(queue, lacking);
        idle->createTodo("s", "1", customerTask("p", 0), placedTextInto(results));
        idle->modifyTodo("1", customerTask("p", 0), placedTextInto(results));
        idle->processTodo("1", 7, 1, "", placedTextInto(results));
        idle->queryTodoDetail("1", 1, placedTextInto(results));
        idle->queryTodoTree("1", 1, typesInto(results));
        idle->queryRecentTodo("1", "2", "app", "p", taskInto(results));
        idle->queryTodoNum("1", "PENDING_PROCESS", countInto(results));
        idle->queryRecentTodoStatus("1", {customerTask("p", 0)}, tasksInto(results));
        idle->queryTodoSessionList("1", sessionsInto(results));
        idle->queryOrderList("1", "app", "p", ordersInto(results));
        idle->queryOrderDetail("1", "app", "p", "o", ordersInto(results));
        EXPECT_EQ(results->all(), (std::vector<std::string>{
                                      "main -1001 ", "main -1001 ", "main -1001 ", "main -1001 ", "-1001",
                                      "-1001 p/app/2 #0   overdue -1 created 0", "-1001 0", "-1001", "-1001",
                                      "main -1001", "main -1001"}));
    }
    // Nothing to ask about, or nobody to tell.
    results->clear();
    todo->queryRecentTodoStatus("1", {}, tasksInto(results));
    todo->queryRecentTodoStatus("1", {customerTask("p", 0)}, nullptr);
    EXPECT_EQ(results->all(), std::vector<std::string>{"-1"});
    testsupport::pumpFor(100);
    EXPECT_EQ(server->httpRequests().size(), calls);
}

TEST_F(TodoTaskHttpTest, AnAnswerAfterTheObjectIsGoneCallsNobody)
{
    // Held until the object is gone: an answer that came before the reset would be read.
    server->handleFunction("waiterTodoNum", [](const Json::Value&, const devserver::HttpExchange&) {
        devserver::HttpAnswer held = devserver::HttpAnswer::json(envelope("body", json("3")));
        held.holdKey = "count-after-reset";
        return held;
    });
    auto results = std::make_shared<Texts>();
    todo->queryTodoNum("10001", "PENDING_PROCESS", countInto(results));
    ASSERT_TRUE(server->waitUntil([&] { return gatewayBodies("waiterTodoNum").size() == 1; }));
    todo.reset();
    server->release("count-after-reset");
    testsupport::pumpFor(200);
    flushQueue();
    EXPECT_EQ(results->size(), 0u);
}
