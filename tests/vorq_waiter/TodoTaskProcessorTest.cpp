// The to-do processor over waiter.db on a real file and the stand-in on 127.0.0.1:
// when a stored task is trusted and when it is read again, status reads batched ten
// customers a tick, the pending count told only as it crosses zero, suggested tasks
// of pushes, a created task read back, and the type tree from the store.
#include "FileStorage.h"
#include "vorq_base/Types.h"
#include "NetworkTestSupport.h"
#include "WaiterTestSupport.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/TodoTaskHttp.h"
#include "vorq_waiter/inner/TodoTaskProcessor.h"

#include <QTemporaryDir>

#include <set>

using waiter::TodoTaskModel;
using waiter::TodoTaskProcessor;
using waiter::TodoTypeModel;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;
using waitertest::where;

namespace {

// The to-do reports of the delegate.
class TodoDelegate : public waitertest::RecordingDelegate
{
public:
    // The base class needs a call list of its own. Nothing here keeps a handle to it, so the tests
    // read only the three lists below.
    TodoDelegate() : RecordingDelegate(std::make_shared<waitertest::Calls>()) {}
    void todoTaskChanged(const TodoTaskModel& task) override
    {
        // One line a task, as "e #5 Refund created 0". An empty type leaves two spaces in a row,
        // which the deletion check relies on.
        tasks->add(task.cPin + " #" + std::to_string(task.todoID) + " " + task.todoType + " created "
                   + std::to_string(task.createdStatus));
    }
    void customerTodoStateChanged(const std::string&, const std::string&, const std::string& pin, int state) override
    {
        states->add(pin + " " + std::to_string(state));
    }
    void todoSessionsChanged(const std::vector<waiter::TodoSessionModel>& list) override
    {
        std::string text;
        // A space follows every cid, the last one too, so expected texts end in a space.
        for (const waiter::TodoSessionModel& s : list)
            text += s.cid + " ";
        sessions->add(text);
    }

    std::shared_ptr<Texts> tasks = std::make_shared<Texts>();
    std::shared_ptr<Texts> states = std::make_shared<Texts>();
    std::shared_ptr<Texts> sessions = std::make_shared<Texts>();
};

// A pending task under the keys the tests query by, vendor 10001 and app vi.customer; only the
// pin, the two times and the overdue status vary. readAt goes into refreshTime, the moment the
// processor measures freshness from. createdStatus is left as the model sets it.
TodoTaskModel serverTask(const std::string& pin, u64 readAt, u64 deadline, int overdue)
{
    TodoTaskModel task;
    task.cPin = pin;
    task.cApp = "vi.customer";
    task.venderId = "10001";
    task.todoID = 5;
    task.todoType = "Refund";
    task.todoItemStatus = "PENDING_PROCESS";
    task.deadlineTime = deadline;
    task.overdueStatus = overdue;
    task.refreshTime = readAt;
    task.assigneePin = "waiter";
    return task;
}

// Each test gets a new directory, store and processor, with vendor 10001 current. The processor's
// methods are called through onQueue, the observers and answers are looked at from the test's own
// thread.
class TodoProcessorTest : public WaiterNetworkTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the queue, the client and the scripted gateway used below are its
        // own.
        WaiterNetworkTest::SetUp();
        scriptGateway();
        ASSERT_TRUE(user.isValid());
        ASSERT_TRUE(storage->openIn(user.path().toStdString()));
        processor = std::make_shared<TodoTaskProcessor>(queue, storage, client, &delegate);
        // The vendor has to match the one serverTask writes, or stored tasks and queries would not
        // meet.
        processor->updateCurrentUser("10001");
    }
    void TearDown() override
    {
        // The processor is let go while the base's queue and client still stand, and the store is
        // closed last, once nothing is left to read from it.
        processor.reset();
        WaiterNetworkTest::TearDown();
        storage->closeDatabase();
    }

    // sync returns when the work has run, so lambdas may capture locals by reference and a test
    // may check results on the next line.
    void onQueue(std::function<void()> work) { queue->sync(std::move(work)); }

    // The pending count asked and its answer taken in.
    void askPendingCount()
    {
        // Counted before asking, so that the wait below is for this request and not for one of an
        // earlier call.
        const std::size_t asked = gatewayBodies("waiterTodoNum").size();
        onQueue([&] { processor->queryPendingTodoCount(); });
        // This shows only that the request arrived. The three steps after it let the answer reach
        // the client, let the queue take it in, and then let whatever the queue posted to the main
        // thread run.
        ASSERT_TRUE(server->waitUntil([&] { return gatewayBodies("waiterTodoNum").size() == asked + 1; }));
        testsupport::pumpFor(100);
        flushQueue();
        testsupport::pumpFor(50);
    }

    // The customers whose latest task was asked of the server.
    std::set<std::string> askedPins() const
    {
        // A set, so a customer asked for twice counts once: its size tells customers, not
        // requests.
        std::set<std::string> pins;
        for (const Json::Value& body : gatewayBodies("waiterGetRecentTodo"))
            pins.insert(body["customerPin"].asString());
        return pins;
    }

    // Members are destroyed in reverse order: the directory outlives the store whose file lies in
    // it, and the delegate outlives the fixture's hold on the processor, which has only a plain
    // pointer to it.
    QTemporaryDir user;
    std::shared_ptr<waitertest::FileStorage> storage = std::make_shared<waitertest::FileStorage>();
    TodoDelegate delegate;
    std::shared_ptr<TodoTaskProcessor> processor;
};

} // namespace

// A stored task is used without a request if it was read recently and its overdue status agrees
// with the time left. Either condition failing is enough for a new read.
TEST_F(TodoProcessorTest, AStoredTaskIsTrustedWhileFreshAndItsOverdueStatusFitsItsDeadline)
{
    // The clock is the server's, a day ahead of this machine's.
    TimeCorrector::calibrateTimestamp(TimeCorrector::currentTimestamp() + 24 * 60 * kMinuteMs);
    // Taken after the calibration, so all times below are on the server's clock. A processor that
    // compared them with the machine's clock would see read times almost a day in the future.
    const u64 now = TimeCorrector::currentTimestamp();
    struct Case
    {
        const char* pin;
        u64 readAgo;
        // Signed, since a passed deadline is a negative distance from now.
        i64 deadlineIn;
        int overdue;
        bool readAgain;
    };
    // The first pair differs in age alone: 5 minutes is fresh, 11 is not. The others were read a
    // minute ago, so only the status decides. A deadline passed a minute ago needs status 2, so 1
    // is read again; one 10 minutes ahead needs 1, so 0 is read again. Expected are stale,
    // passed-1 and soon-0.
    const Case cases[] = {
        {"fresh", 5 * kMinuteMs, 120 * i64(kMinuteMs), 0, false}, {"stale", 11 * kMinuteMs, 120 * i64(kMinuteMs), 0, true},
        {"passed-1", kMinuteMs, -i64(kMinuteMs), 1, true},        {"passed-2", kMinuteMs, -i64(kMinuteMs), 2, false},
        {"soon-1", kMinuteMs, 10 * i64(kMinuteMs), 1, false},     {"soon-0", kMinuteMs, 10 * i64(kMinuteMs), 0, true},
    };
    std::set<std::string> expected;
    for (const Case& c : cases) {
        // The sum is made in signed numbers and cast back afterwards, so that a negative distance
        // moves the deadline before now.
        ASSERT_TRUE(storage->insertTodoTask(serverTask(c.pin, now - c.readAgo, u64(i64(now) + c.deadlineIn), c.overdue)));
        if (c.readAgain)
            expected.insert(c.pin);
    }
    // The last argument, 0, leaves the choice between store and server to the processor.
    onQueue([&] {
        for (const Case& c : cases)
            processor->querySessionTodo("10001", "vi.customer", c.pin, 0);
    });
    // The wait ends at the third customer. The pause after it gives a wrongly asked fourth one
    // time to arrive, so the comparison can catch it.
    ASSERT_TRUE(server->waitUntil([&] { return askedPins().size() == expected.size(); }));
    testsupport::pumpFor(100);
    flushQueue();
    EXPECT_EQ(askedPins(), expected);
    // Forced, a trusted one is read too.
    onQueue([&] { processor->querySessionTodo("10001", "vi.customer", "fresh", 1); });
    // The set compared above had no "fresh" in it, so its appearance now comes from the forced
    // query.
    ASSERT_TRUE(server->waitUntil([&] { return askedPins().count("fresh") == 1; }));
    // The correction is reached through static calls and would outlast this fixture, so the day's
    // shift is ended here.
    TimeCorrector::calibrateTimestamp(0);
}

// Of 27 requests 25 count: the second buyer0 is already waiting and the empty pin names no
// customer. That makes reads of 10, 10 and 5; had either extra one been taken, the last read would
// be longer.
TEST_F(TodoProcessorTest, CustomersShownAreReadTenATickAndOnlyOnceWhileQueued)
{
    processor->setRefreshDelay(20);
    // All are asked in one job, so buyer0 is still queued when it is asked for again.
    onQueue([&] {
        for (int i = 0; i < 25; ++i)
            processor->refreshCustomerTodo("10001", "vi.customer", "buyer" + std::to_string(i));
        processor->refreshCustomerTodo("10001", "vi.customer", "buyer0");
        processor->refreshCustomerTodo("10001", "vi.customer", "");
    });
    // Three reads are waited for, then a pause leaves room for a fourth that must not come.
    ASSERT_TRUE(server->waitUntil([&] { return gatewayBodies("waiterGetRecentTodoStatus").size() == 3; }));
    testsupport::pumpFor(100);
    const std::vector<Json::Value> reads = gatewayBodies("waiterGetRecentTodoStatus");
    // Fatal if it fails, because the lines below index into the three reads.
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0]["customerList"].size(), 10u);
    EXPECT_EQ(reads[1]["customerList"].size(), 10u);
    EXPECT_EQ(reads[2]["customerList"].size(), 5u);
    // First and last pin together show that customers are read in the order they were asked for,
    // across the batches.
    EXPECT_EQ(reads[0]["customerList"][0]["customerPin"].asString(), "buyer0");
    EXPECT_EQ(reads[2]["customerList"][4]["customerPin"].asString(), "buyer24");
    // A stored task without deadline is answered from the store.
    ASSERT_TRUE(storage->insertTodoTask(serverTask("kept", 0, 0, 0)));
    // The task's read time is 0 as well, so its age alone does not send it to the server.
    onQueue([&] { processor->refreshCustomerTodo("10001", "vi.customer", "kept"); });
    // Checked right after the queue job, without pumping: the state is told within the call. The
    // list holds this one entry only.
    EXPECT_EQ(delegate.states->all(), std::vector<std::string>{"kept 0"});
    testsupport::pumpFor(100);
    EXPECT_EQ(gatewayBodies("waiterGetRecentTodoStatus").size(), 3u);
}

// Tasks are made and finished on the server behind the processor's back, so it learns of them only
// when the count is asked. The counts run 1, 3, 0, 1, and the observer hears 1, 0, 1.
TEST_F(TodoProcessorTest, TheCountIsToldAsItCrossesZeroAndACreatedTaskIsReadBack)
{
    auto http = std::make_shared<waiter::TodoTaskHttp>(queue, client);
    auto done = std::make_shared<Texts>();
    // Returns only when the server has answered, so that a count asked next includes the new task.
    // The callback holds its own share of the list.
    const auto create = [&](const std::string& pin) {
        const std::size_t before = done->size();
        http->createTodo("sid", "10001", serverTask(pin, 0, 0, 0), [done](int code, const std::string&) {
            done->add(std::to_string(code));
        });
        ASSERT_TRUE(done->waitFor(before + 1));
    };
    auto counts = std::make_shared<Texts>();
    const auto count = [&] { askPendingCount(); };
    // Taken in without an observer: the next one is told at once.
    create("a");
    count();
    // The count of 1 is already known here. The observer gets it on being added, on the main
    // thread, with no new request.
    onQueue([&] { processor->addTodoCountObserver([counts](int n) { counts->add(where() + " " + std::to_string(n)); }); });
    ASSERT_TRUE(counts->waitFor(1));
    EXPECT_EQ(counts->at(0), "main 1");
    create("b");
    create("c");
    count(); // 1 to 3: not told
    EXPECT_EQ(counts->size(), 1u);
    // The server numbers tasks from 1 in the order they were created, so these are a, b and c.
    // Three answers are already in the list from creating, hence the wait for 4, 5 and 6.
    for (u64 id = 1; id <= 3; ++id) {
        http->processTodo("10001", 1, id, "done", [done](int code, const std::string&) { done->add(std::to_string(code)); });
        ASSERT_TRUE(done->waitFor(3 + id));
    }
    count(); // 3 to 0
    ASSERT_TRUE(counts->waitFor(2));
    EXPECT_EQ(counts->at(1), "main 0");
    create("d");
    count(); // 0 to 1
    ASSERT_TRUE(counts->waitFor(3));
    EXPECT_EQ(counts->at(2), "main 1");

    // A task created through the processor is read back and the sessions asked.
    auto answers = std::make_shared<Texts>();
    onQueue([&] {
        processor->createTodo("sid-9", serverTask("e", 0, 0, 0), [answers](int code, const std::string& message) {
            answers->add(where() + " " + std::to_string(code) + " " + message);
        });
    });
    ASSERT_TRUE(answers->waitFor(1));
    // Code 1 is success; the message is empty, which leaves the trailing space.
    EXPECT_EQ(answers->at(0), "main 1 ");
    ASSERT_TRUE(delegate.sessions->waitFor(1));
    // a, b and c are finished, so only d and the new e are still sessions. A session's cid is the
    // pin and the app joined by a colon.
    EXPECT_EQ(delegate.sessions->at(0), "d:vi.customer e:vi.customer ");
    // The task is reported more than once on its way; the last report is the one compared.
    ASSERT_TRUE(delegate.tasks->waitFor(2));
    EXPECT_EQ(delegate.tasks->all().back(), "e #5 Refund created 0");
}

// A suggestion is refused if the customer already has a pending task or if the assignee is
// missing. What is kept lives in the store beside real tasks, told apart by its created status of
// 1.
TEST_F(TodoProcessorTest, ASuggestedTaskIsKeptOnlyBesideNoPendingTask)
{
    TodoTaskModel suggested = serverTask("buyer1", 0, 0, 0);
    suggested.todoID = 0;
    suggested.todoType = "Call back";
    suggested.createTip = "call the customer";
    ASSERT_TRUE(storage->insertTodoTask(serverTask("busy", TimeCorrector::currentTimestamp(), 0, 0)));
    TodoTaskModel forBusy = suggested;
    forBusy.cPin = "busy";
    TodoTaskModel incomplete = suggested;
    // It keeps the pin buyer1, so if it were accepted it would show as a second report for that
    // customer.
    incomplete.assigneePin.clear();
    onQueue([&] {
        processor->receiveAgentCreateTodo(suggested);
        processor->receiveAgentCreateTodo(forBusy);
        processor->receiveAgentCreateTodo(incomplete);
    });
    // One report for three suggestions. The created status of 1 is set by the processor, since the
    // test leaves it alone.
    EXPECT_EQ(delegate.tasks->all(), std::vector<std::string>{"buyer1 #0 Call back created 1"});
    EXPECT_TRUE(storage->todoTask("10001", "vi.customer", "buyer1", 1));
    // Asked with 1, the store finds suggestions only: busy has a stored task and still gives
    // nothing.
    EXPECT_FALSE(storage->todoTask("10001", "vi.customer", "busy", 1));
    onQueue([&] { processor->deleteTodoCreate(suggested); });
    // The report carries a task with no type and created status 0, not the deleted content; hence
    // the two spaces.
    EXPECT_EQ(delegate.tasks->all().back(), "buyer1 #0  created 0") << "only the customer's keys";
    EXPECT_FALSE(storage->todoTask("10001", "vi.customer", "buyer1", 1));
}

TEST_F(TodoProcessorTest, TheTypeTreeAlwaysComesFromTheStore)
{
    auto trees = std::make_shared<Texts>();
    // Prints each root with its children, found by the root's typeIdx. at() throws for a root
    // without an entry, so a missing child list fails the test instead of printing as empty.
    const auto into = [trees](int code, const std::vector<TodoTypeModel>& roots,
                              const std::map<int, std::vector<TodoTypeModel>>& children) {
        std::string text = std::to_string(code);
        for (const TodoTypeModel& root : roots) {
            text += " " + root.name + "(";
            for (const TodoTypeModel& child : children.at(root.typeIdx))
                text += child.name + ",";
            text += ")";
        }
        trees->add(text);
    };
    onQueue([&] { processor->queryTodoTypes(1, into); });
    ASSERT_TRUE(trees->waitFor(1));
    EXPECT_EQ(trees->at(0), "1 物流问题(催发货,查物流,) 售后问题(退换货,退款,)");
    // From here the gateway refuses the type tree, so a second answer can only come from what the
    // first one stored.
    Json::Value answers(Json::objectValue);
    answers["waiterGetTodoTypeTree"] = waitertest::answerOf(waitertest::json(R"({"code":"1","msg":"down"})"));
    scriptGateway(answers);
    onQueue([&] { processor->queryTodoTypes(1, into); });
    ASSERT_TRUE(trees->waitFor(2));
    // The code is compared along with the tree: a failed request still answers 1.
    EXPECT_EQ(trees->at(1), trees->at(0));
}

// The tree is kept between answers: a changed tree still replaces it, a failure still
// answers the last one stored, and a file opened again answers its own tree.
TEST_F(TodoProcessorTest, TheKeptTypeTreeFollowsTheServerAndTheFile)
{
    auto trees = std::make_shared<Texts>();
    const auto into = [trees](int code, const std::vector<TodoTypeModel>& roots,
                              const std::map<int, std::vector<TodoTypeModel>>& children) {
        // Unlike the test before, a leaf is printed with its code and template, so a change in
        // either becomes visible.
        std::string text = std::to_string(code);
        for (const TodoTypeModel& root : roots) {
            text += " " + root.name + "(";
            for (const TodoTypeModel& child : children.at(root.typeIdx))
                text += child.name + "/" + child.typeCode + "/" + child.processTemplate + ",";
            text += ")";
        }
        trees->add(text);
    };
    // The same small tree each time, one root with one leaf. Only the leaf's template differs, the
    // least change a comparison of trees could miss.
    const auto treeAnswer = [](const std::string& leafTemplate) {
        return waitertest::answerOf(waitertest::json(
            R"({"code":"0","subCode":"0","body":[{"name":"Refund","code":"R","children":[{"name":"Call","code":"R1","processTemplate":")"
            + leafTemplate + R"("}]}]})"));
    };
    // Scripts the server's answer, asks once and returns the newest tree. The check inside is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    const auto ask = [&](const Json::Value& answer) {
        Json::Value answers(Json::objectValue);
        answers["waiterGetTodoTypeTree"] = answer;
        scriptGateway(answers);
        const std::size_t before = trees->size();
        onQueue([&] { processor->queryTodoTypes(1, into); });
        EXPECT_TRUE(trees->waitFor(before + 1));
        return trees->all().back();
    };
    const Json::Value failure = waitertest::answerOf(waitertest::json(R"({"code":"1","msg":"down"})"));
    EXPECT_EQ(ask(treeAnswer("done")), "1 Refund(Call/R1/done,)");
    // The same answer twice: nothing has changed, and the tree must still be answered in full.
    EXPECT_EQ(ask(treeAnswer("done")), "1 Refund(Call/R1/done,)");
    EXPECT_EQ(ask(treeAnswer("called back")), "1 Refund(Call/R1/called back,)") << "a changed template";
    EXPECT_EQ(ask(failure), "1 Refund(Call/R1/called back,)");
    std::vector<TodoTypeModel> stored;
    // Read past the processor, straight from the store, to tell a tree that was written from one
    // merely held in memory. The single row it gives carries the leaf's template.
    onQueue([&] { storage->todoTypes(1, stored); });
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].processTemplate, "called back") << "the change reached the file";

    // Another file: its own (empty) tree, not the one kept for the last file.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Closing and opening happen in one job, so no query can run between the two files.
    onQueue([&] {
        storage->closeDatabase();
        storage->openIn(other.path().toStdString());
    });
    // Only the code, with no roots: the new file is empty and the failed request adds nothing.
    EXPECT_EQ(ask(failure), "1");
    EXPECT_EQ(ask(treeAnswer("called back")), "1 Refund(Call/R1/called back,)")
        << "the same answer as the last file's is written to this one";
    onQueue([&] {
        // The vector is emptied before the call fills it, so the row counted below comes from the
        // second file. That file is closed here because its directory goes when the test ends,
        // before TearDown runs.
        storage->todoTypes(1, stored = {});
        storage->closeDatabase();
    });
    EXPECT_EQ(stored.size(), 1u);
}

// With no callback given, the processor itself follows up a finished or cancelled task by reading
// that customer's task and the sessions again.
TEST_F(TodoProcessorTest, ProcessingOrCancellingWithoutACallbackReadsTheTaskAndTheSessionsAgain)
{
    auto http = std::make_shared<waiter::TodoTaskHttp>(queue, client);
    auto done = std::make_shared<Texts>();
    for (const char* pin : {"p1", "p2"}) {
        http->createTodo("sid", "10001", serverTask(pin, 0, 0, 0),
                         [done](int code, const std::string&) { done->add(std::to_string(code)); });
    }
    ASSERT_TRUE(done->waitFor(2));
    ASSERT_EQ(done->all(), (std::vector<std::string>{"1", "1"}));
    // The action doubles as the task's number: 1 processes p1, the server's task 1, and 2 cancels
    // p2, its task 2.
    for (int action : {1, 2}) {
        SCOPED_TRACE(action);
        const std::string pin = "p" + std::to_string(action);
        TodoTaskModel task = serverTask(pin, 0, 0, 0);
        // serverTask sets 5, which is no task on this server, so the real number is put in.
        task.todoID = u64(action);
        // Counted each time round, so the second round does not pass on the first one's report.
        const std::size_t sessions = delegate.sessions->size();
        onQueue([&] { processor->processTodo(action, task, action == 1 ? "done" : "", nullptr); });
        ASSERT_TRUE(server->waitUntil([&] { return askedPins().count(pin) == 1; }));
        ASSERT_TRUE(delegate.sessions->waitFor(sessions + 1));
    }
    // One request of each kind shows that the action chose the call: 1 went to processing, 2 to
    // cancelling.
    EXPECT_EQ(gatewayBodies("waiterProcessTodo").size(), 1u);
    EXPECT_EQ(gatewayBodies("waiterCancelTodo").size(), 1u);
}

// Each vendor has one open task on the server. A change of vendor must drop the waiting status
// reads and put the count back to 0, so the observer hears 1, 0, 1.
TEST_F(TodoProcessorTest, AnotherVendorStartsWithoutTheLastOnesQueuedReadsAndCount)
{
    auto http = std::make_shared<waiter::TodoTaskHttp>(queue, client);
    auto done = std::make_shared<Texts>();
    for (const char* vender : {"10001", "20002"}) {
        http->createTodo("sid", vender, serverTask(std::string("of-") + vender, 0, 0, 0),
                         [done](int code, const std::string&) { done->add(std::to_string(code)); });
    }
    ASSERT_TRUE(done->waitFor(2));
    auto counts = std::make_shared<Texts>();
    // Added while no count is known. The first text below is "1", so a count of zero is not told
    // on adding.
    onQueue([&] { processor->addTodoCountObserver([counts](int n) { counts->add(std::to_string(n)); }); });
    askPendingCount();
    ASSERT_TRUE(counts->waitFor(1));
    EXPECT_EQ(counts->at(0), "1");

    // Customers of the first vendor wait for their status read when the vendor changes.
    processor->setRefreshDelay(150);
    // Queued and dropped within one job, well before the delay of 150 is over.
    onQueue([&] {
        processor->refreshCustomerTodo("10001", "vi.customer", "queued-1");
        processor->refreshCustomerTodo("10001", "vi.customer", "queued-2");
        processor->updateCurrentUser("20002");
    });
    ASSERT_TRUE(counts->waitFor(2));
    // Told by the change itself; no count has been asked for the new vendor yet.
    EXPECT_EQ(counts->at(1), "0");
    // More than twice the delay, so a read left over from the first vendor would have been sent by
    // now.
    testsupport::pumpFor(400);
    EXPECT_TRUE(gatewayBodies("waiterGetRecentTodoStatus").empty());

    // The new vendor's own count is told.
    askPendingCount();
    ASSERT_TRUE(counts->waitFor(3));
    EXPECT_EQ(counts->at(2), "1");
    // The vendor in the request shows that this 1 is the new vendor's task and not the old count
    // again.
    EXPECT_EQ(gatewayBodies("waiterTodoNum").back()["venderId"].asString(), "20002");
}
