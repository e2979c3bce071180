// scripts/make-installer and the upgrade installer it makes, over small application
// folders of shell scripts: the folder replaced and the new version started, the site's
// config kept, the running workbench waited for within the installer's bound while the new
// version's window says so, the upgrade's menu entry naming the target, and a damaged
// package, a folder of the system's packages, a program of the folder left open or an
// installer killed midway leaving the installed folder as it was and starting it again,
// told why.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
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
        // The new version, also as the installer's window while it waits: it says with
        // what and stays until it is ended.
        const QByteArray started = "#!/bin/sh\nif [ \"${1:-}\" = --upgrade-notice ]; then\n  echo \"$*\" > '" +
                                   path("notice").toUtf8() + "'\n  echo $$ > '" + path("notice-pid").toUtf8() +
                                   "'\n  exec sleep 600\nfi\necho \"$0\" > '" + marker().toUtf8() + "'\n";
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
    // What the installed version started again was told in its environment.
    QByteArray told() const { return readAll(path("told")).trimmed(); }

    // The installed workbench as a real program (a shell, so that a running one is one
    // process of the folder's file) that, started by the installer, says so through
    // BASH_ENV.
    QProcessEnvironment installedShell()
    {
        EXPECT_TRUE(QFile::remove(installed() + "/kiv_tallo_workbench"));
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/bash"), installed() + "/kiv_tallo_workbench"));
        EXPECT_TRUE(writeFile(path("says-started.sh"), "echo \"${VORQ_UPGRADE_RESULT:-}\" > '" + path("told").toUtf8() +
                                                           "'\necho \"$0\" > '" + oldMarker().toUtf8() + "'\n"));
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
    EXPECT_NE(upgradeLog().find("the package's tree is damaged"), std::string::npos) << upgradeLog();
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
    EXPECT_EQ(outcome(), "running kiv_tallo_workbench");
    const std::string log = upgradeLog();
    EXPECT_NE(log.find("waiting for 1 program(s) of the folder to end (kiv_tallo_workbench)"), std::string::npos) << log;
    EXPECT_NE(log.find("still ran after 6 seconds"), std::string::npos) << log;
    EXPECT_EQ(readAll(installed() + "/resources/old.txt"), "old");
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    // The agent is not left without a workbench.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << log;
    EXPECT_EQ(readAll(oldMarker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    EXPECT_EQ(told(), "running kiv_tallo_workbench");
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished(10000));
}

// Another program of the folder (a tool of it) that stays open: while the installer waits,
// the new version's window from its stage says so in the agent's language, and is ended
// with the wait; the installed version is told which program it was.
TEST_F(MakeInstallerTest, AProgramOfTheFolderLeftOpenIsWaitedForUnderTheNewVersionsWindowThenNamed)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    QProcessEnvironment environment = installedShell();
    environment.insert(QStringLiteral("VORQ_UPGRADE_WAIT_SECONDS"), QStringLiteral("4"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/bash"), installed() + "/vorq_tool"));
    QProcess running;
    running.start(installed() + "/vorq_tool", {QStringLiteral("-c"), QStringLiteral("read line")});
    ASSERT_TRUE(running.waitForStarted(10000));

    QProcess installer;
    installer.setProcessEnvironment([&] {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        all.insert(environment);
        return all;
    }());
    installer.setProcessChannelMode(QProcess::MergedChannels);
    installer.start(package(), {logs(), QStringLiteral("en")});
    // The window writes what it was started with, then its pid.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return readAll(path("notice-pid")).endsWith('\n'); }, 10000))
        << upgradeLog();
    const QList<QByteArray> notice = readAll(path("notice")).trimmed().split(' ');
    ASSERT_EQ(notice.size(), 5);
    EXPECT_EQ(notice[0], "--upgrade-notice");
    EXPECT_EQ(notice[1], installed().toUtf8());
    EXPECT_EQ(notice[2].toLongLong(), installer.processId());
    EXPECT_GT(notice[3].toInt(), 0);
    EXPECT_LE(notice[3].toInt(), 4);
    EXPECT_EQ(notice[4], "en");
    const QString noticePid = QString::fromLatin1(readAll(path("notice-pid")).trimmed());
    ASSERT_GT(noticePid.toInt(), 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/") + noticePid));

    ASSERT_TRUE(installer.waitForFinished(60000)) << upgradeLog();
    EXPECT_NE(0, installer.exitCode());
    EXPECT_EQ(outcome(), "running vorq_tool");
    EXPECT_NE(upgradeLog().find("still ran after 4 seconds: vorq_tool"), std::string::npos) << upgradeLog();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !QFile::exists(QStringLiteral("/proc/") + noticePid); }, 10000))
        << "the window stayed";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << upgradeLog();
    EXPECT_EQ(told(), "running vorq_tool");
    EXPECT_EQ(besideInstalled(), QStringList{QStringLiteral("app")});
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished(10000));
}

// An installer killed while it waits: its watch, in a session of its own, starts the
// installed version, told the upgrade was ended; the folder is as it was.
TEST_F(MakeInstallerTest, AnInstallerKilledMidwayIsWatchedAndTheInstalledVersionStartsAgain)
{
    ASSERT_EQ(0, make(path("next"))) << m_makerOutput;
    QProcessEnvironment environment = installedShell();
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/bash"), installed() + "/vorq_tool"));
    QProcess running;
    running.start(installed() + "/vorq_tool", {QStringLiteral("-c"), QStringLiteral("read line")});
    ASSERT_TRUE(running.waitForStarted(10000));

    QProcess installer;
    startInstaller(installer, environment);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return readAll(path("notice-pid")).endsWith('\n'); }, 10000))
        << upgradeLog();
    testsupport::pumpFor(200);
    EXPECT_FALSE(QFile::exists(oldMarker())) << "started before it was killed";
    installer.kill();
    ASSERT_TRUE(installer.waitForFinished(10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !readAll(oldMarker()).isEmpty(); }, 10000)) << upgradeLog();
    EXPECT_EQ(readAll(oldMarker()).trimmed(), (installed() + "/kiv_tallo_workbench").toUtf8());
    EXPECT_EQ(told(), "ended");
    EXPECT_EQ(readAll(installed() + "/resources/old.txt"), "old");
    EXPECT_NE(upgradeLog().find("the installer ended midway"), std::string::npos) << upgradeLog();
    const int noticePid = readAll(path("notice-pid")).trimmed().toInt();
    if (noticePid > 1)
        ::kill(noticePid, SIGKILL);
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

// The packing's level is gzip's 1 to 9; anything else is refused before a file is made,
// and a fast one installs as the default does.
TEST_F(MakeInstallerTest, APackingLevelOtherThanOneToNineIsRefusedAndAFastOneInstalls)
{
    for (const char* level : {"0", "10", "fast", "1 -c"}) {
        SCOPED_TRACE(level);
        QProcess maker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_INSTALLER_GZIP_LEVEL"), QLatin1String(level));
        maker.setProcessEnvironment(environment);
        EXPECT_NE(0, runToEnd(maker, kMakeInstaller, {path("next"), installed(), package(), path("key.pem")}));
        EXPECT_NE(maker.readAll().indexOf("VORQ_INSTALLER_GZIP_LEVEL must be 1 to 9"), -1);
        EXPECT_FALSE(QFile::exists(package()));
    }
    QProcess maker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VORQ_INSTALLER_GZIP_LEVEL"), QStringLiteral("1"));
    maker.setProcessEnvironment(environment);
    ASSERT_EQ(0, runToEnd(maker, kMakeInstaller, {path("next"), installed(), package(), path("key.pem")}))
        << maker.readAll().toStdString();
    QProcess installer;
    startInstaller(installer);
    ASSERT_TRUE(installer.waitForFinished(60000));
    EXPECT_EQ(0, installer.exitCode()) << upgradeLog();
    EXPECT_EQ(readAll(installed() + "/resources/new.txt"), "new");
}

TEST_F(MakeInstallerTest, NoInstallerIsMadeOfAFolderWithoutTheWorkbench)
{
    ASSERT_TRUE(QFile::remove(path("next/kiv_tallo_workbench")));
    EXPECT_NE(0, make(path("next")));
    EXPECT_NE(m_makerOutput.find("holds no installed workbench"), std::string::npos) << m_makerOutput;
    EXPECT_FALSE(QFile::exists(package()));
}

} // namespace
