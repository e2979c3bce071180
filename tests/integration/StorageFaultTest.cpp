// Faults of the user's files: a data folder the agent may not write, and a Session.db
// that another process keeps locked.
#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_base/TimeCorrector.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <cstdio>

namespace e2e {
namespace {

// Every folder and file below the path made read-only (or writable again).
void setWritable(const std::string& path, bool writable)
{
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    auto apply = [&](const QString& p) {
        const QFile::Permissions now = QFile::permissions(p);
        QFile::setPermissions(p, writable ? (now | QFile::WriteOwner | QFile::WriteUser) : (now & ~write));
    };
    QDirIterator it(QString::fromStdString(path), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext())
        entries << it.next();
    // Folders last when locking (their entries stay reachable), first when unlocking.
    if (writable)
        apply(QString::fromStdString(path));
    for (const QString& entry : entries)
        apply(entry);
    if (!writable)
        apply(QString::fromStdString(path));
}

class StorageFaultTest : public AgentTest
{
protected:
    bool startsInSetUp() const override { return false; }
};

TEST_F(StorageFaultTest, AReadOnlyUserFolderKeepsItsSessionsAndTheWorkbenchRuns)
{
    LogMark mark;
    // As root every file is writable: the agent runs as an unprivileged user.
    const int failed = coretest::runUnprivileged(root.path(), [this] {
        startDesk();
        loginAndSync();
        const auto before = stored();
        EXPECT_EQ(5u, before.size());
        const std::string folder = userFolder();
        agent->quit();
        testsupport::pumpFor(200);
        agent.reset();

        setWritable(folder, false);
        startDesk();
        agent->login("Agent01", "secret-1", [this](int code) { loginCode = code; });
        EXPECT_TRUE(testsupport::pumpUntil([this] { return loginCode != -10000; }, 15000));
        EXPECT_EQ(1, loginCode);
        testsupport::pumpFor(1500);
        push("chat_session_close", customerOf("cust2"));
        testsupport::pumpFor(500);
        EXPECT_TRUE(coreAnswers());
        EXPECT_EQ(before.size(), stored().size());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(sessionDb() + ".damaged")));

        // Writable again, the next start has the stored sessions and syncs.
        agent->quit();
        testsupport::pumpFor(200);
        agent.reset();
        setWritable(folder, true);
        startDesk();
        loginAndSync();
        EXPECT_EQ(before.size(), stored().size());
        agent->quit();
        testsupport::pumpFor(200);
        agent.reset();
        server.reset();
        std::fflush(stdout);
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(0, failed);
    // The child wrote to the process's log file.
    const std::string log = mark.since();
    EXPECT_NE(std::string::npos, log.find("database is read-only: ")) << log.size();
    EXPECT_NE(std::string::npos, log.find("open database failure."));
}

using LockedStoreTest = AgentTest;

// Another process holds Session.db while the agent logs in: the file is left alone,
// the session queue is not held while it waits, what arrives meanwhile is logged as
// waiting, and once the file is free it opens and the lists catch up from their
// stored versions, with what the server did in the meantime.
TEST_F(LockedStoreTest, ALockedSessionFileIsWaitedForAndCaughtUpOnceFree)
{
    ASSERT_TRUE(loginAndSync());
    const auto before = stored();
    const std::string db = sessionDb();
    restartAgent();

    QProcess locker;
    locker.start(QString::fromUtf8(VORQ_INTEGRATION_LOCKER), {QString::fromStdString(db)});
    ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
    ASSERT_EQ("locked", locker.readLine().trimmed().toStdString());

    LogMark mark;
    agent->login("Agent01", "secret-1", [this](int code) { loginCode = code; });
    ASSERT_TRUE(testsupport::pumpUntil([this] { return loginCode != -10000; }, 15000));
    EXPECT_EQ(1, loginCode);
    ASSERT_TRUE(mark.waitFor("open database failure.", 15000)) << mark.since().size();
    EXPECT_NE(std::string::npos, mark.since().find("Session.db unusable (5)"));
    ASSERT_TRUE(mark.waitFor("Session.db waits to be opened", 5000));
    EXPECT_TRUE(mark.waitFor("the session sync waits for the catch-up", 5000));
    EXPECT_TRUE(coreAnswers());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(db + ".damaged")));

    // Meanwhile the server moves on: a colleague's chat joins the list, the group is
    // pinned anew (pushed, and kept by the server), a new customer consults.
    const u64 now = TimeCorrector::currentTimestamp();
    Json::Value later(Json::objectValue);
    Json::Value chat(Json::objectValue);
    chat["sessionId"] = "agent01:vi.ridiru:bob:im.waiter";
    chat["sessionType"] = 1;
    chat["uid"]["pin"] = "Bob";
    chat["uid"]["app"] = "im.waiter";
    chat["timestamp"] = static_cast<Json::UInt64>(now);
    later["sessions"].append(chat);
    Json::Value pinned(Json::objectValue);
    pinned["sessionId"] = "g1";
    pinned["sessionType"] = 2;
    pinned["sessionMap"]["top"] = 456;
    later["statuses"].append(pinned);
    Json::Value log = customerOf("cust4");
    log["time"] = static_cast<Json::UInt64>(now);
    log["notResponseFirstMsgTime"] = log["time"];
    later["logs"].append(log);
    ASSERT_EQ(0, script(later)["code"].asInt());
    push("set_session_status", pinned);
    EXPECT_TRUE(mark.waitFor("set_session_status waits for the catch-up", 10000));

    // Free again: opened by the waiting, no login needed, and caught up from version 2.
    const std::size_t syncs = received("sync");
    locker.closeWriteChannel();
    ASSERT_TRUE(locker.waitForFinished(10000));
    ASSERT_TRUE(mark.waitFor("Session.db opened after waiting", 20000));
    ASSERT_TRUE(waitReceived("sync", syncs + 1, 10000));
    EXPECT_EQ(2u, receivedPackets("sync").back()["body"]["clientSessionVer"].asUInt64());
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const auto rows = stored();
            return rows.count("agent01:vi.ridiru:bob:im.waiter") && rows.count(consultationID("cust4")) &&
                   rows.count("g1") && rows.at("g1").topTimestamp == 456;
        },
        15000))
        << mark.since().size();
    EXPECT_EQ(before.size() + 2, stored().size());

    // And the pushes reach it again.
    push("chat_session_close", customerOf("cust3"));
    ASSERT_TRUE(waitEvent("closed " + consultationID("cust3")));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return stored()[consultationID("cust3")].consultingStatus == 2; }));
}

} // namespace
} // namespace e2e
