// scripts/make-installer and the upgrade installer it makes, over small application
// folders of shell scripts: the folder replaced and the new version started, the site's
// config kept, the running workbench waited for, and a damaged package leaving the
// installed folder as it was and starting it again.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

const QString kMakeInstaller = QStringLiteral(VORQ_MAKE_INSTALLER);

bool writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program to its end; its exit code, -1 when it did not end normally.
int runToEnd(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

class MakeInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The installed folder: the old version, with the site's override file; each
        // version tells where it was started from.
        const QByteArray oldStarted = "#!/bin/sh\necho \"$0\" > '" + oldMarker().toUtf8() + "'\n";
        ASSERT_TRUE(writeFile(installed() + "/kiv_tallo_workbench", oldStarted, true));
        ASSERT_TRUE(writeFile(installed() + "/resources/old.txt", "old"));
        ASSERT_TRUE(writeFile(installed() + "/config/publisher.pem", "old key"));
        ASSERT_TRUE(writeFile(installed() + "/config/vorq_tester.ini", "site"));
        const QByteArray started = "#!/bin/sh\necho \"$0\" > '" + marker().toUtf8() + "'\n";
        ASSERT_TRUE(writeFile(path("next/kiv_tallo_workbench"), started, true));
        ASSERT_TRUE(writeFile(path("next/resources/new.txt"), "new"));
        ASSERT_TRUE(writeFile(path("next/config/publisher.pem"), "new key"));
        QProcess openssl;
        ASSERT_EQ(0, runToEnd(openssl, QStringLiteral("openssl"),
                              {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                               QStringLiteral("-out"), path("key.pem")}));
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString installed() const { return path(QStringLiteral("opt/app")); }
    QString marker() const { return path(QStringLiteral("started")); }
    QString oldMarker() const { return path(QStringLiteral("started-old")); }
    QString package() const { return path(QStringLiteral("upgrade.run")); }

    int make(const QString& tree)
    {
        QProcess maker;
        const int code = runToEnd(maker, kMakeInstaller, {tree, installed(), package(), path("key.pem")});
        m_makerOutput = maker.readAll().toStdString();
        return code;
    }

    // The installer as the workbench starts it: by its path, without arguments.
    void startInstaller(QProcess& installer)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        installer.setProcessEnvironment(environment);
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start(package(), QStringList());
    }

    std::string upgradeLog() const
    {
        return readAll(path("data/ZorVan/kiv_tallo_workbench/logs/upgrade.log")).toStdString();
    }

    // What is beside the installed folder: nothing of a swap may stay.
    QStringList besideInstalled() const
    {
        return QDir(path("opt")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    std::string m_makerOutput;
};

TEST_F(MakeInstallerTest, TheInstallerReplacesTheFolderKeepsTheSitesConfigAndStartsTheNewVersion)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    // The signature is the key's over the whole file.
    QProcess verify;
    QProcess publicHalf;
    ASSERT_EQ(0, runToEnd(publicHalf, QStringLiteral("openssl"),
                          {QStringLiteral("pkey"), QStringLiteral("-in"), path("key.pem"), QStringLiteral("-pubout"),
                           QStringLiteral("-out"), path("public.pem")}));
    EXPECT_EQ(0, runToEnd(verify, QStringLiteral("openssl"),
                          {QStringLiteral("pkeyutl"), QStringLiteral("-verify"), QStringLiteral("-pubin"),
                           QStringLiteral("-inkey"), path("public.pem"), QStringLiteral("-rawin"), QStringLiteral("-in"),
                           package(), QStringLiteral("-sigfile"), package() + ".sig"}))
        << verify.readAll().toStdString();

    QProcess installer;
    startInstaller(installer);
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_EQ(0, installer.exitCode()) << installer.readAll().toStdString() << upgradeLog();
    EXPECT_EQ(readAll(installed() + "/resources/new.txt"), "new");
    EXPECT_FALSE(QFile::exists(installed() + "/resources/old.txt"));
    EXPECT_EQ(readAll(installed() + "/config/publisher.pem"), "new key");
    EXPECT_EQ(readAll(installed() + "/config/vorq_tester.ini"), "site");
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(marker()).isEmpty(); }, 10000)) << upgradeLog();
    EXPECT_EQ(readAll(marker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    EXPECT_FALSE(QFile::exists(oldMarker())) << "the old version was started";
}

TEST_F(MakeInstallerTest, TheInstallerWaitsForTheRunningWorkbenchToEnd)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    // A workbench still running from the folder: a program that ends when its input does.
    ASSERT_TRUE(QFile::remove(installed() + "/kiv_tallo_workbench"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/cat"), installed() + "/kiv_tallo_workbench"));
    QProcess running;
    running.start(installed() + "/kiv_tallo_workbench", QStringList());
    ASSERT_TRUE(running.waitForStarted(10000));

    QProcess installer;
    startInstaller(installer);
    ASSERT_TRUE(installer.waitForStarted(10000));
    testsupport::pumpFor(1000);
    EXPECT_EQ(installer.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(installed() + "/resources/old.txt")) << "replaced under the running workbench";

    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(10000));
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_EQ(0, installer.exitCode()) << installer.readAll().toStdString() << upgradeLog();
    EXPECT_EQ(readAll(installed() + "/resources/new.txt"), "new");
}

TEST_F(MakeInstallerTest, ADamagedPackageLeavesTheInstalledFolderAsItWasAndStartsItAgain)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    // Cut inside the packed tree.
    QFile file(package());
    ASSERT_TRUE(file.resize(file.size() - 100));

    QProcess installer;
    startInstaller(installer);
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_NE(0, installer.exitCode());
    EXPECT_EQ(readAll(installed() + "/resources/old.txt"), "old");
    EXPECT_FALSE(QFile::exists(installed() + "/resources/new.txt"));
    EXPECT_EQ(readAll(installed() + "/config/publisher.pem"), "old key");
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    EXPECT_NE(upgradeLog().find("failed"), std::string::npos) << upgradeLog();
    // The agent gets the workbench back: the installed version, from its folder.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << upgradeLog();
    EXPECT_EQ(readAll(oldMarker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    EXPECT_FALSE(QFile::exists(marker())) << "the new version was started";
}

TEST_F(MakeInstallerTest, NoInstallerIsMadeOfAFolderWithoutTheWorkbench)
{
    ASSERT_TRUE(QFile::remove(path("next/kiv_tallo_workbench")));
    EXPECT_NE(0, make(path("next")));
    EXPECT_NE(m_makerOutput.find("holds no installed workbench"), std::string::npos) << m_makerOutput;
    EXPECT_FALSE(QFile::exists(package()));
}

} // namespace
