// The application's state, as the window system reports it, reaches the chats the agent
// has open: the workbench program's application object over the core logged in on the
// stand-in, in a program of its own, under the virtual X server.
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(RealWindowsApplicationStateTest, AMessageInTheOpenChatIsReadAtOnceOnlyWhileTheWorkbenchIsActive)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VORQ_STATE_CASES_PROGRAM), QStringList());
    const bool ended = program.waitForFinished(120000);
    const QString output = QString::fromUtf8(program.readAll());
    if (!ended) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("active, read at once: yes\n"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("inactive, read at once: no\n")))
        << "read while the agent was in another program:\n" << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("active again, read: yes\n")))
        << "left unread once the agent came back:\n" << output.toStdString();
}

} // namespace
