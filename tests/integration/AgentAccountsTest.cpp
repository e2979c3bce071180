// Two account processes on one computer: this process's agent and a second workbench
// process (the account driver) on the same data root and stand-in, both joined to the
// merged reminders and playing the tray between them: a wake-up through the selected
// account's socket, a reply that removes the reminder, the selection handed on when an
// account leaves, and a process killed with SIGKILL pruned by the one it should wake.
#include "AgentTest.h"

#include "agent/AgentChat.h"
#include "agent/AgentReminders.h"
#include "common/LineProcess.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/tray/linux/ReminderMessenger.h"

#include <QCoreApplication>

namespace e2e {
namespace {

class AgentAccountsTest : public AgentTest
{
protected:
    void SetUp() override
    {
        // The merged reminders are shared by the processes of one application name: a
        // name of this run's own keeps other runs out.
        m_name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(
            QString::fromStdString(testsupport::processName("vorq-accounts-")));
        AgentTest::SetUp();
        if (HasFatalFailure())
            return;
        // The gray switch of the merged reminders is on for both accounts.
        graySwitchOn("FIXED_FLOAT_WINDOW");
        trayFolder = root.path("run");
    }
    void TearDown() override
    {
        tray.reset();
        AgentTest::TearDown();
        QCoreApplication::setApplicationName(m_name);
    }

    // A customer of the merchant writes to one account only.
    void customerWrites(const std::string& account, const std::string& customer, const std::string& id)
    {
        Json::Value message = agent::customerMessage(customer, id, "text", "Is anyone there?", 0);
        message["to"]["pin"] = account;
        Json::Value script(Json::objectValue);
        script["account"] = account;
        script["push"] = true;
        script["messages"].append(message);
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(200, server->answerAs("/chat/script", exchange).status);
    }

    // The key of an account in the merged reminders' list (no answer when it is not
    // listed: -1 after the wait).
    int keyOf(const std::string& pin)
    {
        auto key = std::make_shared<int>(-1);
        agent->core()->queryReminderAccount(QStringLiteral("vi.ridiru"), QString::fromStdString(pin),
                                            [key](const MRAccountInfo& account) { *key = account.key; });
        testsupport::pumpUntil([key] { return *key != -1; });
        return *key;
    }

    std::string lastReminders() const { return events.last("reminders "); }

    std::string trayFolder;
    std::unique_ptr<agent::ReminderTray> tray;

private:
    QString m_name;
};

TEST_F(AgentAccountsTest, TwoAccountProcessesShareTheMergedReminders)
{
    // Account A, this process: the first to join, it shows the merged window.
    ASSERT_TRUE(loginAndSync());
    tray = std::make_unique<agent::ReminderTray>(agent->core(), events);
    ASSERT_TRUE(tray->listen(trayFolder, "account-a"));
    tray->join("Agent01");
    ASSERT_TRUE(waitEvent("merged on"));
    ASSERT_TRUE(waitEvent("reminders "));
    ASSERT_GT(keyOf("agent01"), 0);

    // Account B, the driver: another account on the same data root and stand-in.
    testsupport::LineProcess b(QStringLiteral(VORQ_INTEGRATION_ACCOUNT));
    b.command("start " + app + " " + data + " " + QCoreApplication::applicationName().toStdString() + " " + trayFolder);
    ASSERT_TRUE(b.waitLine("started"));
    b.command("login Agent02 secret-2");
    ASSERT_TRUE(b.waitLine("logged in "));
    ASSERT_EQ("logged in 1", b.last("logged in "));
    b.command("join Agent02");
    ASSERT_TRUE(b.waitLine("merged on"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyOf("agent02") > 0; }));

    // A customer writes to B: B wakes A through A's socket, and A's list shows B's row.
    const std::size_t refreshes = events.count("refresh ");
    customerWrites("agent02", "cust7", "cust7-hello");
    ASSERT_TRUE(b.waitLine("wake agent01 "));
    ASSERT_TRUE(b.waitLine("woke agent01"));
    ASSERT_TRUE(waitEvent("refresh ", refreshes + 1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lastReminders().find("agent02/cust7") != std::string::npos; }))
        << lastReminders();
    // Both accounts are listed; one of them has a customer's reminder, none of A's own.
    EXPECT_EQ(0u, lastReminders().rfind("reminders 1 1 0 ", 0)) << lastReminders();
    EXPECT_GT(keyOf("agent01"), 0);
    EXPECT_GT(keyOf("agent02"), 0);

    // A's agent clicks B's row: the wake goes to B's own socket with the reminder's id,
    // and B opens the session of its reminder.
    const std::string rows = lastReminders();
    const std::size_t at = rows.find("agent02/cust7/");
    ASSERT_NE(at, std::string::npos) << rows;
    const long long reminderId = std::stoll(rows.substr(at + std::string("agent02/cust7/").size()));
    auto owner = std::make_shared<std::string>();
    agent->core()->queryReminderAccount(QStringLiteral("vi.ridiru"), QStringLiteral("agent02"),
                                        [owner](const MRAccountInfo& account) { *owner = account.className; });
    ASSERT_TRUE(testsupport::pumpUntil([owner] { return !owner->empty(); }));
    EXPECT_NE(*owner, tray->socketName()) << "each account has a socket of its own";
    int error = 0;
    ASSERT_TRUE(vorq::ReminderMessenger::post(QString::fromStdString(trayFolder), QString::fromStdString(*owner), 2,
                                              reminderId, error))
        << error;
    ASSERT_TRUE(b.waitLine("view ")) << "B was not woken with the reminder";
    EXPECT_NE(b.last("view ").find("cust7"), std::string::npos) << b.last("view ");
    EXPECT_EQ(events.count("view "), 0u) << "the sender's own socket heard nothing";

    // B answers: the reminder goes from A's list.
    b.command("reply cust7 On its way!");
    ASSERT_TRUE(b.waitLine("delivered "));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return lastReminders().find("agent02/cust7") == std::string::npos; }))
        << lastReminders();

    // A leaves: the selection goes to B, which now shows the window.
    const std::size_t beforeLeave = b.lines("reminders ");
    tray->leave();
    ASSERT_TRUE(b.waitLine("reminders ", beforeLeave + 1)) << "B was not handed the window";

    // A joins again: a customer of A's now wakes B through B's socket.
    tray->join("Agent01");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keyOf("agent01") > 0; }));
    const std::size_t beforeWake = b.lines("refresh ");
    customerWrites("agent01", "cust8", "cust8-hello");
    ASSERT_TRUE(waitEvent("woke agent02"));
    ASSERT_TRUE(b.waitLine("refresh ", beforeWake + 1));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::string line = b.last("reminders ");
        return line.find("agent01/cust8") != std::string::npos;
    })) << b.last("reminders ");

    // B is killed: the next wake-up finds no socket, A shows the window and B is pruned.
    b.kill(); // SIGKILL
    customerWrites("agent01", "cust9", "cust9-hello");
    ASSERT_TRUE(waitEvent("unreachable agent02"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::string line = lastReminders();
        return line.find("agent01/cust9") != std::string::npos && line.find("agent01/cust8") != std::string::npos;
    })) << lastReminders();
    // A lone account counts no accounts in the window's header: B is no longer listed.
    EXPECT_EQ(0u, lastReminders().rfind("reminders 0 2 2 ", 0)) << lastReminders();
}

} // namespace
} // namespace e2e
