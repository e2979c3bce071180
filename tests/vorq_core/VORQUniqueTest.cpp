#include "CoreTestSupport.h"

#include "vorq_core/VORQUnique.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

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
