// The group module over a stand-in processor: the user switch (pushes registered only
// with a login time, the open folder kept, a folder that cannot be had), the
// operations reaching the processor with their arguments, the request time-out it
// hands the network, and nothing running once the module is gone or has quit.
#include "FrontTestSupport.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/MainQueue.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

namespace {

using grouptest::Calls;
using grouptest::ProcessorScript;
using grouptest::RecordingProcessor;

// Gives the place where the module is expected to put its database: the user folder handed to
// didChangeUser plus a fixed tail. The tests take the file's presence as the sign that a folder
// was opened, so this path has to change together with the one the storage uses.
std::string databaseIn(const QTemporaryDir& dir)
{
    return dir.path().toStdString() + "/group/database/Group.db";
}

bool exists(const std::string& path)
{
    return QFile::exists(QString::fromStdString(path));
}

// Compares whole lines, not beginnings, so "recvGroupDeleted after" is not matched by a line with
// another gid. A line that was not recorded gives 0, which lets the tests state an absence the
// same way as a number.
int count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// Holds the recorder and the script that the processor shares with the test. The module is not
// made in SetUp but by make() in the test body, so that a test can choose its client and time-out
// or, as the release test does, build the module with a factory of its own.
class GroupModuleTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::startQueue(); }
    // Quits the module before the last reference goes, so that nothing it queued runs into the
    // next test. The pointer is null when a test released the module itself, hence the check; a
    // test that already called didQuit gets a second call here, which the module has to bear.
    void TearDown() override
    {
        if (module)
            module->didQuit();
        module.reset();
    }

    // Without arguments the module has no client, which is enough for tests that look at the
    // queue, the folder and the processor. The time-out is written into the timings even when it
    // is 0; TheNetworkWaitsTheModulesTimeOut passes 1 to see the value arrive.
    void make(std::shared_ptr<TCPClient> client = nullptr, int timeoutSec = 0)
    {
        group::GroupTimings timings;
        timings.requestTimeoutSec = timeoutSec;
        module = std::make_shared<group::GroupModule>(std::move(client), nullptr, nullptr, timings,
                                                      RecordingProcessor::factory(calls, script));
    }

    // Shared with the processor through the factory, so the lines can still be read after the
    // module and its processor are gone.
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    std::shared_ptr<ProcessorScript> script = std::make_shared<ProcessorScript>();
    std::shared_ptr<group::GroupModule> module;
};

// Adds a running server and a client logged in to it, for the tests in which real packets have to
// travel. The tests hand the client to make() themselves.
class GroupModuleStandInTest : public GroupModuleTest {
protected:
    // A failed ASSERT here skips the test body but not TearDown, so TearDown has to cope with a
    // client that was not made.
    void SetUp() override
    {
        GroupModuleTest::SetUp();
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        client = testsupport::agentClient(*server);
        ASSERT_TRUE(client);
    }
    // Takes things down in the reverse order of their making: the module quits while its client
    // still exists, then the connection is closed, and the server goes last.
    void TearDown() override
    {
        GroupModuleTest::TearDown();
        if (client)
            client->closeConnect();
        client.reset();
        server.reset();
    }

    // Has the server send a group_delete push. For gid "after" the joined text is
    // {"type":"group_delete","body":{"gid":"after"}}; the gid is put in unescaped, so it must not
    // hold quotes or backslashes.
    void pushDeleted(const std::string& gid)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = R"({"type":"group_delete","body":{"gid":")" + gid + R"("}})";
        server->answerAs("/group/push", exchange);
    }

    // Once answered, the client has handed on every push that came before the answer.
    void passPushes()
    {
        // Shared with the callback, which may still be called after a wait that ran out has left
        // this function.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        // The packet is ignored: what matters is that the callback ran, since the answer travels
        // behind the pushes on the same connection.
        client->sendRequest(client->makePacket("group_file_get"), 5,
                            [answered](std::shared_ptr<TCPPacket>) { answered->store(true); });
        ASSERT_TRUE(testsupport::pumpUntil([answered] { return answered->load(); }, 15000));
    }

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
};

} // namespace

// Looks at both sides of the rule in one module: a push before the first login time must not
// arrive, and a push after two switches with login times must arrive once, so the second switch
// may not add a second observer.
TEST_F(GroupModuleStandInTest, PushesAreObservedOnlyAfterASwitchWithALoginTimeAndOnceEach)
{
    make(client);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The third argument is the login time; 0 stands for a switch without one, after which no push
    // is registered.
    module->didChangeUser("vi.ridiru", "waiter", 0, folder);
    pushDeleted("before");
    // First the push gets past the client, then the module's queue is worked off. Without both
    // waits the count of 0 below could merely mean that the test looked too early.
    passPushes();
    ASSERT_TRUE(grouptest::drain(*module));

    // The login times differ by one, so the second switch is not a plain repeat of the first and
    // still must not register the pushes again.
    module->didChangeUser("vi.ridiru", "waiter", 1700000000000ull, folder);
    module->didChangeUser("vi.ridiru", "waiter", 1700000000001ull, folder);
    pushDeleted("after");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return count(calls->all(), "recvGroupDeleted after") > 0; }, 15000));
    // The wait above ends at the first report. This second round gives a duplicate the time to
    // show up before the count is compared with exactly 1.
    passPushes();
    ASSERT_TRUE(grouptest::drain(*module));

    const std::vector<std::string> told = calls->all();
    EXPECT_EQ(count(told, "recvGroupDeleted before"), 0);
    EXPECT_EQ(count(told, "recvGroupDeleted after"), 1);
    // Three switches were made, one without and two with a login time. The recorded line leaves
    // the login time out, so they all read the same, and the processor is told even when neither
    // user nor folder changed.
    EXPECT_EQ(count(told, "didChangeUser vi.ridiru waiter " + folder), 3);
}

// Uses the database file as a probe: it is deleted behind the module's back, and whether it comes
// back tells a reopen from a folder that was kept open.
TEST_F(GroupModuleTest, TheOpenFolderStaysOpenAnotherOneIsOpenedInstead)
{
    make();
    QTemporaryDir first;
    QTemporaryDir second;
    module->didChangeUser("vi.ridiru", "waiter", 0, first.path().toStdString());
    // The folder is opened on the module's queue, so the file may be looked for only after the
    // queue has run.
    ASSERT_TRUE(grouptest::drain(*module));
    ASSERT_TRUE(exists(databaseIn(first)));

    // A reopen would make the file again.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(databaseIn(first))));
    module->didChangeUser("vi.ridiru", "waiter", 0, first.path().toStdString());
    ASSERT_TRUE(grouptest::drain(*module));
    EXPECT_FALSE(exists(databaseIn(first)));

    // Two switches are queued with no drain between them. The second folder takes the place of the
    // first, so going back is a real reopen, and the file deleted above exists again.
    module->didChangeUser("vi.ridiru", "other", 0, second.path().toStdString());
    module->didChangeUser("vi.ridiru", "waiter", 0, first.path().toStdString());
    ASSERT_TRUE(grouptest::drain(*module));
    EXPECT_TRUE(exists(databaseIn(second)));
    EXPECT_TRUE(exists(databaseIn(first)));
    // Three lines for the first folder: the first switch, the repeated one and the return. The
    // repeat is told to the processor although nothing was reopened for it.
    EXPECT_EQ(count(calls->all(), "didChangeUser vi.ridiru waiter " + first.path().toStdString()), 3);
    EXPECT_EQ(count(calls->all(), "didChangeUser vi.ridiru other " + second.path().toStdString()), 1);
}

// Failing to open the storage must not stop the switch: the failure goes to the log and the
// processor still learns the user and the folder.
TEST_F(GroupModuleTest, AFolderThatCannotBeOpenedIsLoggedAndTheProcessorStillTold)
{
    // Set up before the module is made, so that the lines logged while the folder is opened are
    // caught.
    LogCapture log;
    ASSERT_TRUE(log.ready());
    make();
    QTemporaryDir dir;
    // A folder below the temporary one that nobody creates. The test counts on the module not
    // creating the user's folder by itself.
    const std::string missing = dir.path().toStdString() + "/gone";
    module->didChangeUser("vi.ridiru", "waiter", 0, missing);
    ASSERT_TRUE(grouptest::drain(*module));
    EXPECT_NE(log.text().find("open database failure."), std::string::npos) << log.text();
    // Compares the complete list, so an additional or repeated call would fail as well as a
    // missing one.
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"didChangeUser vi.ridiru waiter " + missing}));
}

// Each operation reaches the processor once, with its arguments in their places.
TEST_F(GroupModuleTest, OperationsReachTheProcessorWithTheirArguments)
{
    make();
    GroupMember m;
    m.app = "im.waiter";
    m.pin = "agent_02";
    m.nickname = "Second";
    // One operation and the line the processor is expected to record for it.
    struct Case {
        std::function<void(group::GroupModule&)> call;
        const char* line;
    };
    // The values differ within a call so that swapped arguments change the line; modifyGroup gets
    // N, I, T, A, S and R for that reason. A member reads app/pin/nickname, with its type behind
    // it in lists (t0, as the type is left unset). The bits 0x90 are recorded in decimal, 144. The
    // first argument of queryGroupMember, 9, does not show in its line.
    const Case cases[] = {
        {[](group::GroupModule& g) { g.authSucceed(); }, "authSucceed"},
        {[](group::GroupModule& g) { g.refreshCurrentUser("vi.ridiru", "waiter", "Agent"); },
         "refreshCurrentUser vi.ridiru waiter Agent"},
        {[m](group::GroupModule& g) { g.changeGroupAdmin("g1", 3, m, nullptr); },
         "changeGroupAdmin g1 3 im.waiter/agent_02/Second"},
        {[m](group::GroupModule& g) { g.createGroup("Name", "Intro", "Notice", "42", {m}, nullptr); },
         "createGroup 1 Name|Intro|Notice|42 [im.waiter/agent_02/Second t0]"},
        {[](group::GroupModule& g) { g.deleteGroup("g1", nullptr); }, "deleteGroup g1"},
        {[m](group::GroupModule& g) { g.deleteMember(4, "g1", {m}, nullptr); },
         "deleteMember 4 g1 [im.waiter/agent_02/Second t0]"},
        {[m](group::GroupModule& g) { g.inviteMembers("g1", {m}, nullptr); },
         "inviteMembers g1 [im.waiter/agent_02/Second t0]"},
        {[](group::GroupModule& g) { g.joinInGroup("g1", "42", "search", nullptr); }, "joinInGroup g1 42 search"},
        {[](group::GroupModule& g) { g.modifyGroup("g1", "N", "I", "T", "A", "S", 1, "R", 0x90, nullptr); },
         "modifyGroup g1 N|I|T|A|S|1|R 144"},
        {[m](group::GroupModule& g) { g.modifyGroupBanned("g1", 2, {m}, nullptr); },
         "modifyGroupBanned g1 2 [im.waiter/agent_02/Second t0]"},
        {[](group::GroupModule& g) { g.modifyMemberNickname("g1", "Alias", nullptr); },
         "modifyMemberNickname g1 Alias"},
        {[](group::GroupModule& g) { g.quitGroup(2, "s1", nullptr); }, "quitGroup 2 s1"},
        {[](group::GroupModule& g) { g.deleteGroupFile("g1", 42, nullptr); }, "deleteGroupFile g1 42"},
        {[](group::GroupModule& g) { g.queryGroupFiles("g1", 2, 20, nullptr); }, "queryGroupFiles g1 2 20"},
        {[](group::GroupModule& g) { g.loadAllGroup(2, nullptr); }, "loadAllGroup 2"},
        {[](group::GroupModule& g) { g.queryGroupMember(9, "g1", nullptr); }, "queryGroupMember g1"},
        {[](group::GroupModule& g) { g.requestGroupInfo(3, 2, "s1", nullptr); }, "groupInfo 3 2 s1"},
        {[](group::GroupModule& g) { g.searchGroupMember("g1", "buy", 100, nullptr); }, "searchGroupMember g1 buy 100"},
        {[](group::GroupModule& g) { g.notifyGroupTeams(); }, "refreshGroupTeams now"},
        {[](group::GroupModule& g) { g.saleGroupSwitch(true); }, "saleGroupSwitch on"},
        {[](group::GroupModule& g) { g.queryLocalGroup("g1", nullptr); }, "queryLocalGroup g1"},
        {[](group::GroupModule& g) { g.searchGroup("vip", 5, nullptr); }, "searchGroup vip 5"},
    };
    // Filled in the order of the calls, so the comparison at the end checks the order in which the
    // queue ran them too.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        c.call(*module);
        expected.push_back(c.line);
    }
    // One drain after the loop is enough, because the operations were queued one behind the other.
    ASSERT_TRUE(grouptest::drain(*module));
    EXPECT_EQ(calls->all(), expected);
}

// The time-out the module is made with is the network's: a silent server answers -1
// after it, not after the protocol's 15 seconds.
TEST_F(GroupModuleStandInTest, TheNetworkWaitsTheModulesTimeOut)
{
    make(client, 1);
    {
        // The processor reads the script on the module's queue, hence the lock. The switch has to
        // be set before the request, which makes the processor pass it on to the real network.
        std::lock_guard<std::mutex> lock(script->mutex);
        script->groupInfoOverNetwork = true;
    }
    server->silence("group_get");
    // No callback is given: the outcome is read from the line the processor records about the
    // network's answer.
    module->requestGroupInfo(0, 1, "g1", nullptr);
    // The 8000 ms lie between the module's 1 second and the protocol's 15, so a network that fell
    // back on the protocol's time-out would answer too late and fail the test.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return count(calls->all(), "group_get answered -1") == 1; }, 8000));
}

// Releases the module while one task is running and a second is waiting. The running one may
// finish; the waiting one must neither reach the processor nor answer its callback.
TEST_F(GroupModuleTest, NoTaskRunsOnceTheModuleIsReleased)
{
    // Shared with the factory, which runs on the module's queue.
    auto processor = std::make_shared<testsupport::Inbox<std::weak_ptr<group::GroupProcessor>>>();
    auto makeProcessor = RecordingProcessor::factory(calls, script);
    // Wraps the usual factory to note a weak pointer to the processor it makes. The test can then
    // see when the processor is destroyed without keeping it alive itself.
    module = std::make_shared<group::GroupModule>(
        nullptr, nullptr, nullptr, group::GroupTimings(),
        [made = processor->adder(), makeProcessor](std::shared_ptr<SerialQueue> q, std::shared_ptr<CloudStorageService> c,
                                                   std::shared_ptr<group::GroupNetwork> n,
                                                   std::shared_ptr<group::GroupStorage> s, group::DelegateLink d) {
            auto processor = makeProcessor(std::move(q), std::move(c), std::move(n), std::move(s), d);
            made(processor);
            return processor;
        });
    {
        // Closed before the first task is posted, otherwise authSucceed could run through and
        // leave nothing to hold the queue.
        std::lock_guard<std::mutex> lock(script->mutex);
        script->gateOpen = false;
    }
    auto answered = std::make_shared<Calls>();
    module->authSucceed(); // holds the queue until the gate opens
    // Waits behind authSucceed. Its callback would leave a code in answered, even for a failure.
    module->deleteGroup("g1", [answered](int code, const std::string&) { answered->add(std::to_string(code)); });
    // authSucceed records its line before it stops at the gate, so this shows that the task is
    // running. Releasing the module earlier would test a task that had not begun.
    ASSERT_TRUE(calls->waitFor(1));
    module.reset();
    script->openGate();
    // The module goes with the running task; the processor with it.
    ASSERT_EQ(processor->size(), 1u);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return processor->at(0).expired(); }, 15000));
    // deleteGroup is missing here and its callback was not told either: a task that was still
    // queued is dropped without an answer.
    EXPECT_EQ(calls->all(), (std::vector<std::string>{"authSucceed"}));
    EXPECT_EQ(answered->size(), 0u);
}

// Covers both sides of didQuit: work queued before it is finished, and work handed in later is
// discarded without an error.
TEST_F(GroupModuleTest, AfterTheQuitNothingIsPosted)
{
    make();
    QTemporaryDir dir;
    module->didChangeUser("vi.ridiru", "waiter", 0, dir.path().toStdString());
    module->deleteGroup("g1", nullptr);
    // The lines are compared straight after this call with no drain, so didQuit may return only
    // when the queued work has run.
    module->didQuit();
    // What was queued before the quit ran.
    EXPECT_EQ(
        calls->all(),
        (std::vector<std::string>{"didChangeUser vi.ridiru waiter " + dir.path().toStdString(), "deleteGroup g1"}));
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // Three ways in are tried after the quit: a bare task, an operation and a user switch.
    module->runOnQueue([ran] { ran->store(true); });
    module->deleteGroup("g2", nullptr);
    module->didChangeUser("vi.ridiru", "waiter", 0, dir.path().toStdString());
    // There is no event to wait for when nothing should happen, so a late task gets a fixed time
    // to show itself.
    testsupport::pumpFor(100);
    EXPECT_FALSE(ran->load());
    // Still the two lines from before the quit; the deletion of g2 and the second switch added
    // none.
    EXPECT_EQ(calls->size(), 2u);
}
