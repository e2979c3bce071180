#include "CoreTestSupport.h"

#include "vorq_core/VORQUnique.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Another workbench process holding an account.
class Holder
{
public:
    explicit Holder(const QString& account)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_core_login_holder"));
        m_process.setArguments({account});
        m_process.start();
    }
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The next line the holder says.
    QString says()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("<silent>");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    void tell(const char* line)
    {
        m_process.write(line);
        m_process.write("\n");
        m_process.waitForBytesWritten(5000);
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace

TEST(VORQUniqueTest, AnAccountHeldByAnotherProcessInAnyLetterCase)
{
    VORQUnique unique;
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QStringLiteral("Agent.One")));

    Holder other(QStringLiteral("Agent.One"));
    ASSERT_EQ(other.says(), QStringLiteral("held"));
    EXPECT_TRUE(unique.IsUserAlreadyLogin(QStringLiteral("agent.one")));
    EXPECT_TRUE(unique.IsUserAlreadyLogin(QStringLiteral("AGENT.ONE")));
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QStringLiteral("agent.two")));
    EXPECT_FALSE(unique.CheckUserSingleton(QStringLiteral("agent.ONE")));
    EXPECT_FALSE(unique.IsAttached());

    other.tell("clean");
    ASSERT_EQ(other.says(), QStringLiteral("cleaned"));
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QStringLiteral("agent.one")));
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("agent.one")));
    EXPECT_TRUE(unique.IsAttached());

    // Now this process holds it: another process is refused.
    Holder late(QStringLiteral("AGENT.one"));
    EXPECT_EQ(late.says(), QStringLiteral("refused"));
    unique.CleanUserShareMemory();
    EXPECT_FALSE(unique.IsAttached());
}

// The lock ends with its holder, however it ends.
TEST(VORQUniqueTest, AKilledProcessNeverLocksTheAccountOut)
{
    Holder crashed(QStringLiteral("agent.crash"));
    ASSERT_EQ(crashed.says(), QStringLiteral("held"));
    VORQUnique unique;
    EXPECT_TRUE(unique.IsUserAlreadyLogin(QStringLiteral("agent.crash")));
    crashed.kill();
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QStringLiteral("agent.crash")));
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("agent.crash")));
}

TEST(VORQUniqueTest, NamesThatCannotBeHeld)
{
    VORQUnique unique;
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QString()));
    EXPECT_FALSE(unique.CheckUserSingleton(QString()));
    // A name is never a path: it takes its own lock, wherever its slashes point.
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("../../etc/agent")));
    EXPECT_TRUE(unique.IsUserAlreadyLogin(QStringLiteral("../../ETC/agent")));
    // Taking another account releases the first.
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("agent.next")));
    EXPECT_FALSE(unique.IsUserAlreadyLogin(QStringLiteral("../../etc/agent")));
    EXPECT_EQ(VORQUnique::Instance(), VORQUnique::Instance());
}

// Without a runtime folder the lock lies in the shared temporary folder, in a folder
// used only while it is this user's own and private: one made by somebody else, or
// writable by others, or a link, could hand the lock to them (one others could only
// read is made private).
TEST(VORQUniqueTest, TheFallbackLockFolderMustBeTheUsersOwn)
{
    coretest::TempFolder temp;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    // No runtime folder to be had: the one named cannot be made (it would be below a
    // file), and the one Qt falls back to in the temporary folder is a file too.
    coretest::writeFile(temp.path("a-file"), "x");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    coretest::writeFile(temp.path(std::string("runtime-") + user->pw_name), "x");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(temp.path("a-file/runtime")));
    qputenv("TMPDIR", QByteArray::fromStdString(temp.path()));
    ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
    const std::string fallback = temp.path("vorq-runtime-" + std::to_string(::getuid()));
    const auto reset = [&] {
        ::unlink(fallback.c_str());
        QDir(QString::fromStdString(fallback)).removeRecursively();
    };

    VORQUnique unique;
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("agent.fallback")));
    EXPECT_EQ(coretest::fileMode(fallback), 0700u);
    EXPECT_EQ(coretest::fileMode(fallback + "/vorq-login"), 0700u);
    EXPECT_TRUE(unique.IsUserAlreadyLogin(QStringLiteral("agent.fallback")));
    unique.CleanUserShareMemory();

    reset();
    ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(fallback.c_str(), 0755), 0);
    EXPECT_TRUE(unique.CheckUserSingleton(QStringLiteral("agent.fallback"))) << "readable by others";
    EXPECT_EQ(coretest::fileMode(fallback), 0700u);
    unique.CleanUserShareMemory();

    reset();
    ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(fallback.c_str(), 0777), 0);
    EXPECT_FALSE(unique.CheckUserSingleton(QStringLiteral("agent.fallback"))) << "writable by others";

    reset();
    ASSERT_EQ(::mkdir(temp.path("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(temp.path("elsewhere").c_str(), fallback.c_str()), 0);
    EXPECT_FALSE(unique.CheckUserSingleton(QStringLiteral("agent.fallback"))) << "a link";

    if (::geteuid() == 0) {
        reset();
        ASSERT_EQ(::mkdir(fallback.c_str(), 0700), 0);
        ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(unique.CheckUserSingleton(QStringLiteral("agent.fallback"))) << "another user's";
    }
    EXPECT_FALSE(unique.IsAttached());

    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    if (tmp.isNull())
        qunsetenv("TMPDIR");
}
