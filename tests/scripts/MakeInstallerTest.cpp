// scripts/make-installer and the upgrade installer it makes, over small application
// folders of shell scripts: the folder replaced and the new version started, the site's
// config kept, the running workbench waited for within the installer's bound, the
// upgrade's menu entry naming the target, and a damaged package or a folder of the
// system's packages leaving the installed folder as it was and starting it again.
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

    // The installer as the workbench starts it: by its path, with the log folder.
    void startInstaller(QProcess& installer, const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(extra);
        installer.setProcessEnvironment(environment);
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start(package(), QStringList{logs()});
    }

    QString logs() const { return path(QStringLiteral("data/ZorVan/kiv_tallo_workbench/logs")); }
    std::string upgradeLog() const { return readAll(logs() + "/upgrade.log").toStdString(); }
    // The installer's word for the workbench it starts again.
    QByteArray outcome() const { return readAll(logs() + "/upgrade.result").trimmed(); }

    // The installed workbench as a real program (a shell, so that a running one is one
    // process of the folder's file) that, started by the installer, says so through
    // BASH_ENV.
    QProcessEnvironment installedShell()
    {
        EXPECT_TRUE(QFile::remove(installed() + "/kiv_tallo_workbench"));
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/bash"), installed() + "/kiv_tallo_workbench"));
        EXPECT_TRUE(writeFile(path("says-started.sh"), "echo \"$0\" > '" + oldMarker().toUtf8() + "'\n"));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("BASH_ENV"), path("says-started.sh"));
        return environment;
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
    EXPECT_EQ(outcome(), "damaged");
    // The agent gets the workbench back: the installed version, from its folder.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << upgradeLog();
    EXPECT_EQ(readAll(oldMarker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    EXPECT_FALSE(QFile::exists(marker())) << "the new version was started";
}

TEST_F(MakeInstallerTest, AWorkbenchThatStaysOpenIsWaitedForWithinTheBoundThenTheInstalledOneStartsAgain)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    QProcessEnvironment environment = installedShell();
    environment.insert(QStringLiteral("VORQ_UPGRADE_WAIT_SECONDS"), QStringLiteral("6"));
    // Another workbench of the folder that the agent leaves open.
    QProcess running;
    running.start(installed() + "/kiv_tallo_workbench", {QStringLiteral("-c"), QStringLiteral("read line")});
    ASSERT_TRUE(running.waitForStarted(10000));

    QProcess installer;
    startInstaller(installer, environment);
    // The bound is the installer's own: it ends while the other one still runs.
    ASSERT_TRUE(installer.waitForFinished(60000)) << upgradeLog();
    EXPECT_NE(0, installer.exitCode());
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_EQ(outcome(), "running");
    const std::string log = upgradeLog();
    EXPECT_NE(log.find("waiting for 1 program(s) of the folder to end"), std::string::npos) << log;
    EXPECT_NE(log.find("still ran after 6 seconds"), std::string::npos) << log;
    EXPECT_EQ(readAll(installed() + "/resources/old.txt"), "old");
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    // The agent is not left without a workbench.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << log;
    EXPECT_EQ(readAll(oldMarker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished(10000));
}

// A folder the system's package manager keeps is its to upgrade, whoever runs the
// installer: dpkg's database (a test one here) names the folder.
TEST_F(MakeInstallerTest, AFolderOfTheSystemsPackagesIsRefusedAndTheInstalledOneStartsAgain)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    QProcessEnvironment environment = installedShell();
    const QString admin = path("dpkg");
    ASSERT_TRUE(writeFile(admin + "/status", "Package: kiv-tallo-workbench\nStatus: install ok installed\n"
                                              "Priority: optional\nSection: net\nMaintainer: x <x@example.com>\n"
                                              "Architecture: amd64\nVersion: 1.0\nDescription: test\n\n"));
    ASSERT_TRUE(writeFile(admin + "/available", ""));
    ASSERT_TRUE(QDir().mkpath(admin + "/updates"));
    ASSERT_TRUE(writeFile(admin + "/info/kiv-tallo-workbench.list",
                          ("/.\n" + path("opt") + "\n" + installed() + "\n" + installed() + "/kiv_tallo_workbench\n")
                              .toUtf8()));
    environment.insert(QStringLiteral("DPKG_ADMINDIR"), admin);

    QProcess installer;
    startInstaller(installer, environment);
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_NE(0, installer.exitCode());
    EXPECT_EQ(outcome(), "managed");
    EXPECT_NE(upgradeLog().find("upgrade it with apt"), std::string::npos) << upgradeLog();
    EXPECT_EQ(readAll(installed() + "/resources/old.txt"), "old");
    EXPECT_FALSE(QFile::exists(installed() + "/resources/new.txt"));
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << upgradeLog();
}

// The tree's menu entry named the program where the publisher installed the tree; the
// upgrade's names it in the folder it replaces.
TEST_F(MakeInstallerTest, TheUpgradesMenuEntryNamesTheProgramInTheTarget)
{
    const QString entry = QStringLiteral("share/applications/com.zorvan.kiv_tallo_workbench.desktop");
    ASSERT_TRUE(writeFile(path("next/") + entry, "[Desktop Entry]\nType=Application\nName=Tallo\n"
                                                 "Exec=\"/home/publisher/stage/kiv_tallo_workbench\"\nIcon=x\n"));
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    EXPECT_NE(readAll(path("next/") + entry).indexOf("/home/publisher/stage"), -1) << "the tree was changed";
    QProcess installer;
    startInstaller(installer);
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_EQ(0, installer.exitCode()) << upgradeLog();
    const QByteArray written = readAll(installed() + "/" + entry);
    EXPECT_NE(written.indexOf("\nExec=\"" + (installed() + "/kiv_tallo_workbench").toUtf8() + "\"\n"), -1) << written.constData();
    EXPECT_NE(written.indexOf("\nIcon=x\n"), -1) << written.constData();
    EXPECT_EQ(outcome(), "");
}

TEST_F(MakeInstallerTest, NoInstallerIsMadeOfAFolderWithoutTheWorkbench)
{
    ASSERT_TRUE(QFile::remove(path("next/kiv_tallo_workbench")));
    EXPECT_NE(0, make(path("next")));
    EXPECT_NE(m_makerOutput.find("holds no installed workbench"), std::string::npos) << m_makerOutput;
    EXPECT_FALSE(QFile::exists(package()));
}

} // namespace
