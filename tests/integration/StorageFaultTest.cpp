// Faults of the user's files: a data folder the agent may not write, and each store
// that another process keeps locked or that sits in a folder nobody may write.
#include "AgentTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest-spi.h>
#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <unistd.h>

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

// Every row of every table of a database file, as text, table by table: what a fault
// must leave as it was.
std::string contentOf(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    sqlite3_busy_timeout(db, 2000);
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &statement,
                       nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    for (const std::string& table : tables) {
        text += "[" + table + "]\n";
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY 1").c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* cell = sqlite3_column_text(statement, c);
                text += (c ? "|" : "") + std::string(cell ? reinterpret_cast<const char*>(cell) : "NULL");
            }
            text += "\n";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
}

bool execute(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    const bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

const char kKeptMarker[] = "INSERT OR REPLACE INTO DBKeyValue (key, intValue, textValue) VALUES ('kept', 46, 'kept')";

// A module's read of its store; done() is called once it answered.
using StoreRead = std::function<void(VORQCore& core, std::function<void()> done)>;

enum class StoreFault { Locked, ReadOnly };

struct StoreCase
{
    const char* name;
    // Below the user's folder, or below the data root for the merged reminders' store.
    const char* file;
    StoreFault fault;
    StoreRead read;
    // The all-users store of the merged reminders: it opens only with them on.
    bool mergedReminders = false;
};

void readWaiter(VORQCore& core, std::function<void()> done)
{
    core.waiterService()->queryQRTeams(1, [done](const QVector<QTeamInfo>&) { done(); });
}

void readGroups(VORQCore& core, std::function<void()> done)
{
    core.groupService()->loadAllGroup(1, [done](const QVector<QTeamInfo*>& teams,
                                                const QMap<QString, QVector<QGroupInfo*>>& groups) {
        qDeleteAll(teams);
        for (const auto& list : groups)
            qDeleteAll(list);
        done();
    });
}

void readContacts(VORQCore& core, std::function<void()> done)
{
    core.userService()->queryContactsTeams([done](const QVector<QTeamInfo*>& teams) {
        qDeleteAll(teams);
        done();
    });
}

void readEmojis(VORQCore& core, std::function<void()> done)
{
    core.emojiService()->recentEmojis([done](const QVector<QEmoji*>& emojis) {
        qDeleteAll(emojis);
        done();
    });
}

void readPlugins(VORQCore& core, std::function<void()> done)
{
    core.pluginService()->loadAllPlugins([done](const QVector<QPluginInfo*>& plugins) {
        qDeleteAll(plugins);
        done();
    });
}

void readNotices(VORQCore& core, std::function<void()> done)
{
    core.noticeService()->addUnreadObserver([done](int) { done(); });
}

// The merged reminders tell the observer they are given that merged mode is on.
void readMergedReminders(VORQCore& core, std::function<void()> done)
{
    auto* observer = new QMergeReminderObserver;
    observer->settingChanged = [done](bool) { done(); };
    core.addObserver(observer);
}

const StoreCase kStoreCases[] = {
    {"WaiterLocked", "waiter/database/waiter.db", StoreFault::Locked, readWaiter},
    {"WaiterReadOnly", "waiter/database/waiter.db", StoreFault::ReadOnly, readWaiter},
    {"GroupLocked", "group/database/Group.db", StoreFault::Locked, readGroups},
    {"GroupReadOnly", "group/database/Group.db", StoreFault::ReadOnly, readGroups},
    {"ContactsLocked", "contacts/database/contacts.db", StoreFault::Locked, readContacts},
    {"ContactsReadOnly", "contacts/database/contacts.db", StoreFault::ReadOnly, readContacts},
    {"EmojisLocked", "emojis/database/emojis.db", StoreFault::Locked, readEmojis},
    {"EmojisReadOnly", "emojis/database/emojis.db", StoreFault::ReadOnly, readEmojis},
    {"PluginsLocked", "plugin/database/plugins.db", StoreFault::Locked, readPlugins},
    {"PluginsReadOnly", "plugin/database/plugins.db", StoreFault::ReadOnly, readPlugins},
    {"NoticesLocked", "notice/database/message.db", StoreFault::Locked, readNotices},
    {"NoticesReadOnly", "notice/database/message.db", StoreFault::ReadOnly, readNotices},
    {"MergedRemindersLocked", "All Users/message.db", StoreFault::Locked, readMergedReminders, true},
    {"MergedRemindersReadOnly", "All Users/message.db", StoreFault::ReadOnly, readMergedReminders, true},
};

// Runs the body and writes its failures to the error output: 1 when there were any.
int failuresWritten(const std::function<void()>& body)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        if (results.GetTestPartResult(i).failed()) {
            ++failed;
            std::cerr << results.GetTestPartResult(i) << std::endl;
        }
    }
    return failed == 0 ? 0 : 1;
}

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class StorageFaultTest : public AgentTest
{
public:
    // A store another process holds is given up after a moment here, not 5 s, and a
    // notice is handed on and acknowledged a moment after it came, not 2 s.
    StorageFaultTest()
    {
        timings.storeBusyTimeoutMs = 300;
        timings.noticeFlushMs = 200;
    }

protected:
    bool startsInSetUp() const override { return false; }

    // As root every file is writable: the body runs as an unprivileged user, who reads
    // the process's log too. It runs in a freshly started copy of this program: a
    // forked one lacks the threads earlier cases started (the network layer's among
    // them) and its login would never be answered. Such a copy prints no results:
    // its failures go to its error output, which the check shows. It ends by _exit:
    // its folders are made inside one this process removes.
    void runUnprivileged(const std::function<void()>& body)
    {
        const QString log = QString::fromStdString(logFile());
        QFile::setPermissions(log, QFile::permissions(log) | QFile::ReadOther);
        const QString logFolder = QFileInfo(log).absolutePath();
        QFile::setPermissions(logFolder, QFile::permissions(logFolder) | QFile::ExeOther);
        const coretest::ChildTempFolders childFolders;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(::_exit(coretest::becomeUnprivileged(root.path()) ? failuresWritten(body) : 100),
                    ::testing::ExitedWithCode(0), "");
    }
};

// The waits for a fault's line read on when the logger rolls its file over at its size
// limit, as it does every minute or so in a whole run of this program.
TEST(LogMarkTest, TheLinesAfterTheMarkAreReadAcrossARollOver)
{
    ASSERT_FALSE(logFile().empty());
    // At WARN: an earlier case's override file may have raised the level.
    LogMark mark;
    LOG_WARN("before the roll-over");
    const std::string filler(1000, 'x');
    for (int line = 0; line < 6000; ++line)
        LOG_WARN(filler);
    LOG_WARN("after the roll-over");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(logFile() + ".1")));
    const std::string since = mark.since();
    EXPECT_NE(std::string::npos, since.find("before the roll-over"));
    EXPECT_NE(std::string::npos, since.find("after the roll-over"));
    EXPECT_GT(since.size(), 6000u * 1000u);
}

TEST_F(StorageFaultTest, AReadOnlyUserFolderKeepsItsSessionsAndTheWorkbenchRuns)
{
    runUnprivileged([this] {
        LogMark mark;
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
        const std::string log = mark.since();
        EXPECT_NE(std::string::npos, log.find("database is read-only: ")) << log.size();
        EXPECT_NE(std::string::npos, log.find("open database failure."));
    });
}

// A notice the stand-in pushes and holds until it is acknowledged.
Json::Value noticePush(const std::string& id, u64 mid)
{
    Json::Value push(Json::objectValue);
    push["type"] = "single_notice";
    push["id"] = id;
    push["mid"] = Json::UInt64(mid);
    push["from"]["app"] = "notice";
    push["from"]["pin"] = "platform";
    push["body"]["title"] = "title " + id;
    push["body"]["summary"] = "summary " + id;
    push["body"]["createdTime"] = Json::UInt64(TimeCorrector::currentTimestamp());
    return push;
}

class StoreFaultTest : public StorageFaultTest, public ::testing::WithParamInterface<StoreCase>
{
protected:
    void SetUp() override
    {
        // The merged reminders are shared by the processes of one application name: a
        // name of this run's own keeps other runs out.
        m_application = QCoreApplication::applicationName();
        if (GetParam().mergedReminders)
            QCoreApplication::setApplicationName(
                QString::fromStdString(testsupport::processName("vorq-stores-")));
        StorageFaultTest::SetUp();
    }
    void TearDown() override
    {
        StorageFaultTest::TearDown();
        QCoreApplication::setApplicationName(m_application);
    }

    bool acknowledged(const std::string& noticeId) const { return e2e::acknowledged(*server, noticeId); }

    bool moduleAnswers(int timeoutMs)
    {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        GetParam().read(*agent->core(), [answered] { *answered = true; });
        return testsupport::pumpUntil([answered] { return answered->load(); }, timeoutMs);
    }

    void pushNotice(const std::string& id, u64 mid)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(noticePush(id, mid));
        EXPECT_EQ(200, server->answerAs("/notice/push", exchange).status);
    }

    // The whole case; in a child process of its own for a read-only folder.
    void run()
    {
        const StoreCase& c = GetParam();
        startDesk();
        if (c.mergedReminders)
            graySwitchOn("FIXED_FLOAT_WINDOW");
        ASSERT_TRUE(loginAndSync());
        const std::string file = (c.mergedReminders ? data : userFolder()) + "/" + c.file;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return QFile::exists(QString::fromStdString(file)); }, 10000))
            << file;
        // What the store held: its rows after the first day, and one more of its own.
        restartAgent();
        ASSERT_TRUE(execute(file, kKeptMarker));
        const std::string before = contentOf(file);
        ASSERT_NE(std::string::npos, before.find("kept|46|kept"));

        QProcess locker;
        const std::string folder = QFileInfo(QString::fromStdString(file)).absolutePath().toStdString();
        if (c.fault == StoreFault::Locked) {
            locker.start(QString::fromUtf8(VORQ_INTEGRATION_LOCKER), {QString::fromStdString(file)});
            ASSERT_TRUE(locker.waitForReadyRead(10000)) << locker.readAllStandardError().toStdString();
            ASSERT_EQ("locked", locker.readLine().trimmed().toStdString());
        } else {
            setWritable(folder, false);
        }

        LogMark mark;
        ASSERT_TRUE(loginAndSync());
        const std::string named = c.fault == StoreFault::Locked ? "database " + file + " unusable (5)"
                                                                : "database is read-only: " + file;
        EXPECT_TRUE(mark.waitFor(named, 30000)) << named << "\n" ;
        // A notice that cannot be stored is not acknowledged: the server keeps it.
        const bool noticeStore = std::string(c.file).rfind("notice/", 0) == 0;
        pushNotice("fault-notice", 4601);
        if (noticeStore)
            EXPECT_TRUE(mark.waitFor("notice store closed, 1 notices wait unacknowledged", 30000));
        else
            EXPECT_TRUE(testsupport::pumpUntil([&] { return acknowledged("fault-notice"); }, 15000));
        if (c.mergedReminders) {
            // Without their table the merged reminders stay off: the account keeps its
            // own reminders in place of an empty merged window.
            EXPECT_TRUE(mark.waitFor("merged reminders stay off, their table cannot be opened", 30000));
            EXPECT_FALSE(moduleAnswers(2000)) << "merged mode announced without its table";
        } else {
            EXPECT_TRUE(moduleAnswers(30000)) << c.name;
        }
        EXPECT_TRUE(coreAnswers());
        EXPECT_EQ(!noticeStore, acknowledged("fault-notice"));

        if (c.fault == StoreFault::Locked) {
            locker.closeWriteChannel();
            ASSERT_TRUE(locker.waitForFinished(10000));
        } else {
            setWritable(folder, true);
        }
        EXPECT_EQ(before, contentOf(file));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file + ".damaged")));

        // The next start opens the store with what it held; the notice comes again and
        // is stored and acknowledged now.
        restartAgent();
        LogMark second;
        ASSERT_TRUE(loginAndSync());
        EXPECT_TRUE(moduleAnswers(15000));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return acknowledged("fault-notice"); }, 15000));
        EXPECT_NE(std::string::npos, contentOf(file).find("kept|46|kept"));
        EXPECT_EQ(std::string::npos, second.since().find("unusable")) << second.since().size();
        agent->quit();
        testsupport::pumpFor(200);
        agent.reset();
        server.reset();
    }

private:
    QString m_application;
};

TEST_P(StoreFaultTest, TheStoreKeepsWhatItHeldAndTheWorkbenchRuns)
{
    if (GetParam().fault == StoreFault::Locked) {
        run();
        return;
    }
    runUnprivileged([this] { run(); });
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFaultTest, ::testing::ValuesIn(kStoreCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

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
