// The user module against the stand-in and a real contacts.db: the week-old clean-up
// of a login and of the settings, the pushes observed only after a login, the merchant
// id of the jump verification, and nothing running once the module has quit.
#include "ProcessorTestSupport.h"
#include "ServiceTestSupport.h"
#include "StorageTestSupport.h"

#include "common/ParsedJson.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_business/user/UserModule.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QCoreApplication>
#include <QThread>

#include <atomic>

using testsupport::parsed;

namespace {

using usertest::Inbox;
using usertest::userOf;

// Runs a whole module against a logged-in client. The module gets the delegate as a raw pointer,
// so the fixture has to keep the delegate alive for as long as the module can report.
class UserModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        client = testsupport::agentClient(*server);
        ASSERT_TRUE(client);
        module = std::make_shared<user::UserModule>(client, nullptr, delegate.get());
    }

    // GoogleTest calls this even after a failed SetUp, so module and client may be null. The
    // module quits before its connection closes, and the server goes last, so nothing loses what
    // it still uses.
    void TearDown() override
    {
        if (module)
            module->didQuit();
        module.reset();
        if (client)
            client->closeConnect();
        server.reset();
    }

    // The default condition "1" is true for each row in SQLite and so selects the whole table. The
    // rows are sorted by pin, so expected lists have to be in alphabetical order.
    std::vector<std::string> pinsStored(const std::string& condition = "1")
    {
        return usertest::rowsOf(usertest::contactsPath(folder),
                                "select pin from UserModel where " + condition + " order by pin");
    }

    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    // Members are destroyed in reverse order: declared before module, the delegate outlives it.
    std::shared_ptr<usertest::RecordingDelegate> delegate = std::make_shared<usertest::RecordingDelegate>();
    std::shared_ptr<user::UserModule> module;
};

} // namespace

TEST_F(UserModuleTest, CardsOfNobodysLabelOlderThanTheCutOffGo)
{
    struct Case
    {
        const char* what;
        u64 loginTime;
        u64 cleanUpTime; // 0: none asked for
        std::vector<std::string> kept;
    };
    // The cut-off is the login time less one week, 604800000 ms. A login at 604805000 gives 5000:
    // "old" with 4999 goes, while "kept" with exactly 5000 stays. At 604800001 the cut-off is 1,
    // and even the oldest row, with 10, is not below it.
    const Case cases[] = {
        {"a login a week after the epoch", 604800000, 0, {"contact", "kept", "old"}},
        {"a millisecond later: cut-off 1", 604800001, 0, {"contact", "kept", "old"}},
        {"five seconds later", 604805000, 0, {"contact", "kept"}},
        {"the settings' clean-up", 0, 5000, {"contact", "kept"}},
        {"a clean-up without a time", 0, 0, {"contact", "kept", "old"}},
    };
    for (const Case& c : cases) {
        // Each case gets a folder and a database of its own, so rows removed in one case are not
        // missing in the next.
        QTemporaryDir caseDir;
        folder = caseDir.path().toStdString();
        // "contact" is by far the oldest with 10, but it belongs to label 7 and must survive in
        // every case. Age alone does not remove a row.
        usertest::storeContacts(folder, {{userOf("old", "im.customer", 4999), userOf("kept", "im.customer", 5000),
                                          userOf("contact", "im.customer", 10, "7")},
                                         {},
                                         {},
                                         {}});
        // A login time of 0 stands for a change of account without a login, which leaves the
        // clean-up to the separate cleanCache call below.
        module->didChangeUser("vi.ridiru", "waiter", c.loginTime, folder);
        if (c.loginTime == 0)
            module->cleanCache(c.cleanUpTime);
        // The clean-up runs on the module's own queue, so that queue is emptied before the file is
        // read.
        ASSERT_TRUE(usertest::drain(*module));
        EXPECT_EQ(c.kept, pinsStored()) << c.what;
    }
}

TEST_F(UserModuleTest, PushesAreObservedFromALoginOn)
{
    // The label is stored beforehand so that the pushed contacts have one to belong to.
    ContactsTeam label;
    label.teamID = "7";
    usertest::storeContacts(folder, {{}, {}, {}, {label}});
    const Json::Value roster = parsed(R"({"labelId": "7", "ver": 3, "rosters": [{"app": "im.customer", "pin": "p1"}]})");

    module->didChangeUser("vi.ridiru", "waiter", 0, folder);
    ASSERT_TRUE(usertest::drain(*module));
    usertest::pushFromStandIn(*server, "get_rosters", roster);
    // That nothing happens cannot be waited for. The push gets 200 to arrive, and the drain then
    // finishes whatever it may have queued, so an empty result is not just an early look.
    testsupport::pumpFor(200);
    ASSERT_TRUE(usertest::drain(*module));
    EXPECT_TRUE(pinsStored("teamID='7'").empty()) << "a change of account without a login";

    // Account and folder are the same as before and only the login time changes from 0 to 1, so
    // the difference in outcome comes from the login.
    module->didChangeUser("vi.ridiru", "waiter", 1, folder);
    ASSERT_TRUE(usertest::drain(*module));
    usertest::pushFromStandIn(*server, "get_rosters", roster);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !pinsStored("teamID='7'").empty(); }));
    EXPECT_EQ((std::vector<std::string>{"p1"}), pinsStored("teamID='7'"));
}

TEST_F(UserModuleTest, TheJumpVerificationCarriesTheMerchantLastGiven)
{
    module->didChangeUser("vi.ridiru", "waiter", 1, folder);
    auto answers = std::make_shared<Inbox<std::string>>();
    const auto record = [answers](int code, std::string message) {
        // The thread is part of the recorded answer, so each comparison below also requires the
        // callback to run on the application's thread.
        const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        answers->add(std::to_string(code) + (onMain ? " main " : " elsewhere ") + message);
    };
    // The data names a source, without which the check would end before the gateway and the
    // merchant would play no part.
    const std::string data = R"({"source": "chat"})";
    module->p2pJumpVerification("im.customer", "buyer", data, record);
    ASSERT_TRUE(answers->waitFor(1));
    // The merchant id given here is kept for later verifications. The next call follows at once,
    // so it must not depend on the answer to this refresh.
    module->refreshAppInfos("v1");
    module->p2pJumpVerification("im.customer", "buyer", data, record);
    ASSERT_TRUE(answers->waitFor(2));
    // Only the beginning is compared, as the message of this failure is left open. The successful
    // answer is compared in full and so must have an empty message.
    EXPECT_EQ(0u, answers->at(0).find("-3 main ")) << answers->at(0) << ": no merchant yet, the gateway refused";
    EXPECT_EQ("1 main ", answers->at(1));
}

TEST_F(UserModuleTest, NothingRunsOnceTheModuleHasQuit)
{
    module->didChangeUser("vi.ridiru", "waiter", 0, folder);
    auto answers = std::make_shared<Inbox<std::string>>();
    // This question is only queued when didQuit is called, and it still has to be answered.
    module->queryContactsTeams([answers](const std::vector<ContactsTeam>&) { answers->add("before"); });
    module->didQuit();
    // Read without any wait: didQuit returns only after the jobs queued before it have run.
    EXPECT_EQ(1u, answers->size()) << "what was queued ran first";
    // After the end, neither a question nor a bare job may run, and their callbacks are dropped
    // without an answer. The pause below gives a wrong one time to show up.
    module->queryContactsTeams([answers](const std::vector<ContactsTeam>&) { answers->add("after"); });
    module->runOnQueue([answers] { answers->add("job"); });
    testsupport::pumpFor(100);
    EXPECT_EQ((std::vector<std::string>{"before"}), answers->all());
}

// The service ends inside the report of the friend applications (the core's last owner
// let go on the contacts queue, and its end quits the module there): the rest of that
// job, the unread count among it, reports to nobody instead of to the service that is gone.
TEST_F(UserModuleTest, ADelegateEndingInsideAReportGetsNothingMore)
{
    class EndingDelegate : public usertest::RecordingDelegate
    {
    public:
        // The report is recorded first, so the count is at least 1 when it is taken. The count is
        // read after didQuit, and any report that comes later makes the list longer than it.
        void applyRostersChanged(const std::vector<ApplyRosterModel>& applies, int unreadCount) override
        {
            RecordingDelegate::applyRostersChanged(applies, unreadCount);
            if (std::shared_ptr<user::UserModule> owner = module.lock())
                owner->didQuit();
            reportsAtEnd = calls.size();
        }
        // A weak_ptr does not keep the module alive, so the test can use expired() to see when its
        // last owner has let go.
        std::weak_ptr<user::UserModule> module;
        // Written on the module's queue and read by the waiting test, hence atomic. 0 means that
        // the report has not come yet.
        std::atomic<std::size_t> reportsAtEnd{0};
    };
    // The fixture's module quits before it is replaced, so only one running module works on this
    // client.
    module->didQuit();
    auto ending = std::make_shared<EndingDelegate>();
    module = std::make_shared<user::UserModule>(client, nullptr, ending.get());
    ending->module = module;
    module->didChangeUser("vi.ridiru", "waiter", 0, folder);
    module->refreshUnreadCount();

    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->reportsAtEnd.load() > 0; }));
    // A job holds the module: once it is gone, the job that quit has run to its end.
    module.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ending->module.expired(); }));
    // Equal numbers mean that nothing was reported after the end. The list cannot be empty here,
    // because the ending report itself was recorded, so all.back() has an element to show.
    const std::vector<std::string> all = ending->calls.all();
    EXPECT_EQ(ending->reportsAtEnd.load(), all.size()) << all.back();
}
