// The upgrade installer (packaging/linux/installer-header.sh, packed by scripts/make-installer)
// run on real folders, as the workbench runs it ("sh <package> <logs> <language>"), over
// small trees whose workbench is a script that records each start: who started it, the
// outcome it was told and its version. Run as a plain user (nobody) where a case needs the
// workbench started, as root where it must not be. Beside the folder lie the user's own
// entries named like an installer's stages, which neither the installer nor the
// workbench's start-up sweep (InstallerPackage::removeLeftStages) may remove.
#include "common/TestSupport.h"
#include "vorq_application/InstallerPackage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

// The plain user the installer runs as when it should start the workbench.
const QString kUser = QStringLiteral("65534");

class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the installer's cases run its plain-user and root runs, which need root";
        ASSERT_TRUE(m_dir.isValid());
        // The plain user reaches the case's folders, writes its record and its logs.
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                            QFileDevice::ExeOther));
        root = m_dir.path() + QStringLiteral("/home");
        folder = root + QStringLiteral("/wb");
        logs = m_dir.path() + QStringLiteral("/logs");
        record = m_dir.path() + QStringLiteral("/started");
        ASSERT_TRUE(QDir().mkpath(root) && QDir().mkpath(logs));
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(chownToUser({m_dir.path() + QStringLiteral("/home"), logs, record}));
    }

    void TearDown() override { qunsetenv("VORQ_APPLICATION_DIR"); }

    static bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool ended = process.waitForFinished(120000);
        if (output)
            *output = QString::fromLocal8Bit(process.readAll());
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    static bool chownToUser(const QStringList& paths)
    {
        return run(QStringLiteral("chown"), QStringList{QStringLiteral("-R"), kUser + ':' + kUser} + paths);
    }
    static bool write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
               file.write(content) == content.size();
    }

    // A workbench tree of the version at the folder: its program records each start in the
    // case's record; extra files after it in the tree's order (their names sort last).
    bool makeTree(const QString& at, const QString& version,
                  const std::function<bool(const QString&)>& extra = nullptr) const
    {
        const QByteArray program = "#!/bin/sh\necho \"$(id -u) ${VORQ_UPGRADE_RESULT:--} " + version.toUtf8() +
                                   " $*\" >>'" + record.toUtf8() + "'\n";
        return write(at + QStringLiteral("/kiv_tallo_workbench"), program) &&
               QFile::setPermissions(at + QStringLiteral("/kiv_tallo_workbench"),
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther) &&
               write(at + QStringLiteral("/version"), version.toUtf8()) &&
               write(at + QStringLiteral("/config/site.ini"), "[site]\n") && (!extra || extra(at));
    }
    // The installer of the folder carrying the tree; its path.
    QString makeInstaller(const QString& tree, const QString& target) const
    {
        const QString package = m_dir.path() + QStringLiteral("/upgrade.run");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_INSTALLER_GZIP_LEVEL"), QStringLiteral("1"));
        environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1767225600"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(VORQ_MAKE_INSTALLER), {tree, target, package});
        EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0) << process.readAll().toStdString();
        return package;
    }
    // The installer's run as the user, or as root: sh <package> <logs> <language>.
    QStringList installerCommand(const QString& package, bool asUser) const
    {
        const QStringList installer{QStringLiteral("sh"), package, logs, QStringLiteral("en")};
        if (!asUser)
            return installer;
        return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=") + kUser,
                           QStringLiteral("--regid=") + kUser, QStringLiteral("--clear-groups"), QStringLiteral("--")} +
               installer;
    }

    QStringList started() const
    {
        return QString::fromStdString(testsupport::readFile(record.toStdString()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    std::string log() const { return testsupport::readFile((logs + "/upgrade.log").toStdString()); }
    QStringList beside() const
    {
        QStringList entries = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.sort();
        return entries;
    }
    QString versionAt(const QString& at) const
    {
        return QString::fromStdString(testsupport::readFile((at + "/version").toStdString()));
    }

    // The user's own entries beside the folder, named as an installer's stages are; one
    // holds a file named as the installer's stamp, which is no stamp. Root's, as the case's
    // own sweeps run, until given to the plain user with the folder.
    void makeUsersEntries() const
    {
        ASSERT_TRUE(write(root + QStringLiteral("/.upgrade.backup/notes.txt"), "the agent's notes"));
        ASSERT_TRUE(write(root + QStringLiteral("/.upgrade.Zx81Qa/f"), "kept"));
        ASSERT_TRUE(write(root + QStringLiteral("/.upgrade.Qw12er/installer"), "my installer notes\n"));
        ASSERT_TRUE(write(root + QStringLiteral("/.upgrade.Zx81Qa.old/f"), "kept too"));
    }
    void expectUsersEntries() const
    {
        EXPECT_EQ(testsupport::readFile((root + "/.upgrade.backup/notes.txt").toStdString()), "the agent's notes");
        EXPECT_EQ(testsupport::readFile((root + "/.upgrade.Zx81Qa/f").toStdString()), "kept");
        EXPECT_EQ(testsupport::readFile((root + "/.upgrade.Qw12er/installer").toStdString()), "my installer notes\n");
        EXPECT_EQ(testsupport::readFile((root + "/.upgrade.Zx81Qa.old/f").toStdString()), "kept too");
    }
    const QStringList kUsersEntries{QStringLiteral(".upgrade.Qw12er"), QStringLiteral(".upgrade.Zx81Qa"),
                                    QStringLiteral(".upgrade.Zx81Qa.old"), QStringLiteral(".upgrade.backup")};

    QTemporaryDir m_dir;
    QString root;
    QString folder;
    QString logs;
    QString record;
};

// Ten starts of the workbench, each finding an ended installer's stage of its folder (marked
// by the installer's stamp) and one of another folder's, then an upgrade by the installer:
// only the folder's marked stages go.
TEST_F(InstallerTest, AUsersEntriesNamedLikeStagesSurviveTenStartsAndAnUpgrade)
{
    ASSERT_TRUE(makeTree(folder, QStringLiteral("v1")));
    ASSERT_NO_FATAL_FAILURE(makeUsersEntries());
    ASSERT_TRUE(::geteuid() == QFileInfo(root + QStringLiteral("/.upgrade.backup")).ownerId());
    const QString otherStage = root + QStringLiteral("/.upgrade.Ot4er0");
    ASSERT_TRUE(write(otherStage + QStringLiteral("/installer"),
                      "kiv_tallo_workbench upgrade stage of pid 1\n" + (root + "/other\n").toUtf8()));
    qputenv("VORQ_APPLICATION_DIR", folder.toUtf8());
    const QString stage = root + QStringLiteral("/.upgrade.Ended0");
    for (int start = 0; start < 10; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(write(stage + QStringLiteral("/installer"),
                          "kiv_tallo_workbench upgrade stage of pid 1\n" + (folder + "\n").toUtf8()));
        ASSERT_TRUE(write(stage + QStringLiteral("/tree/version"), "v2"));
        vorq::InstallerPackage::removeLeftStages();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !QFileInfo::exists(stage); }, 10000)) << "the stage stayed";
        expectUsersEntries();
        EXPECT_TRUE(QFileInfo::exists(otherStage + QStringLiteral("/installer"))) << "another folder's stage went";
    }
    QDir(otherStage).removeRecursively();

    // The upgrade, as the workbench's user, who owns the entries: the new version starts,
    // and nothing of the installer's is left beside the folder; a start sweeps again.
    ASSERT_TRUE(chownToUser({root}));
    const QString next = m_dir.path() + QStringLiteral("/next");
    ASSERT_TRUE(makeTree(next, QStringLiteral("v2")));
    const QStringList command = installerCommand(makeInstaller(next, folder), true);
    QString output;
    ASSERT_TRUE(run(command.first(), command.mid(1), &output)) << output.toStdString() << log();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !started().isEmpty(); }, 10000)) << log();
    EXPECT_EQ(started(), QStringList{kUser + QStringLiteral(" - v2 ")}) << log();
    EXPECT_EQ(versionAt(folder), QStringLiteral("v2"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/config/site.ini")));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return beside() == QStringList{kUsersEntries} << QStringLiteral("wb"); }))
        << beside().join(' ').toStdString();
    ASSERT_TRUE(run(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("0:0"), root}));
    ASSERT_TRUE(write(stage + QStringLiteral("/installer"),
                      "kiv_tallo_workbench upgrade stage of pid 1\n" + (folder + "\n").toUtf8()));
    vorq::InstallerPackage::removeLeftStages();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !QFileInfo::exists(stage); }, 10000)) << "the stage stayed";
    expectUsersEntries();
}

// A kill of the installer held at a point of its swap (for the case): between its two
// renames, when the folder is gone and the installed tree lies in the stage, the watch puts
// that tree back and starts the installed version, told that the upgrade was ended; once
// the new tree is in place, the watch starts the new version. The stage goes either way.
TEST_F(InstallerTest, AnInstallerKilledInItsSwapLeavesTheInstalledOrTheNewVersionRunning)
{
    const struct
    {
        const char* name;
        const char* pause;
        std::function<bool()> reached;
        const char* started;
        const char* version;
        const char* said;
    } cases[] = {{"between the renames", "swap:20", [&] { return !QFileInfo::exists(folder); }, " ended v1 ", "v1",
                  "the installed version is back from"},
                 {"the new tree in place", "placed:20", [&] { return versionAt(folder) == QLatin1String("v2"); },
                  " - v2 ", "v2", "the installer ended once the new version was in place"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QFile(record).resize(0);
        ASSERT_TRUE(makeTree(folder, QStringLiteral("v1")));
        ASSERT_NO_FATAL_FAILURE(makeUsersEntries());
        ASSERT_TRUE(chownToUser({root}));
        const QString next = m_dir.path() + QStringLiteral("/next");
        ASSERT_TRUE(makeTree(next, QStringLiteral("v2")));
        const QStringList command = installerCommand(makeInstaller(next, folder), true);
        QProcess installer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORQ_UPGRADE_TEST_PAUSE"), QLatin1String(c.pause));
        installer.setProcessEnvironment(environment);
        installer.start(command.first(), command.mid(1));
        ASSERT_TRUE(installer.waitForStarted(10000));
        ASSERT_TRUE(testsupport::pumpUntil(c.reached, 30000)) << "the installer never stood there: " << log();
        ::kill(pid_t(installer.processId()), SIGKILL);
        installer.waitForFinished(10000);

        EXPECT_TRUE(testsupport::pumpUntil([&] { return !started().isEmpty(); }, 30000)) << log();
        EXPECT_EQ(started(), QStringList{kUser + QLatin1String(c.started)}) << log();
        EXPECT_EQ(versionAt(folder), QLatin1String(c.version));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/config/site.ini")));
        EXPECT_TRUE(
            testsupport::pumpUntil([&] { return beside() == QStringList{kUsersEntries} << QStringLiteral("wb"); }))
            << beside().join(' ').toStdString();
        expectUsersEntries();
        EXPECT_NE(log().find(c.said), std::string::npos) << log();
    }
}

// Run by root, refused on a folder of the system's packages (a dpkg-query that says so
// stands in for dpkg) or finishing, the installer starts nothing, neither the workbench nor
// its notice, and says on its terminal and in its log how the user starts it. Only with the
// engine's sandbox turned off by whoever started it (as a workbench run as root by choice
// starts its installer) is the new version started, as root.
TEST_F(InstallerTest, AnInstallerRunByRootStartsNothingAndSaysHowToStartTheWorkbench)
{
    const QString bin = m_dir.path() + QStringLiteral("/bin");
    ASSERT_TRUE(write(bin + QStringLiteral("/dpkg-query"), "#!/bin/sh\necho 'kiv-tallo-workbench: '\"$2\"\n"));
    ASSERT_TRUE(QFile::setPermissions(bin + QStringLiteral("/dpkg-query"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const struct
    {
        const char* name;
        bool managed;
        bool sandboxOff;
        const char* result;
        const char* version;
    } cases[] = {{"refused: the system's packages keep the folder", true, false, "managed\n", "v1"},
                 {"finishing", false, false, "", "v2"},
                 {"finishing, the engine's sandbox turned off", false, true, "", "v2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QFile::remove(logs + QStringLiteral("/upgrade.log"));
        QFile(record).resize(0);
        ASSERT_TRUE(makeTree(folder, QStringLiteral("v1")));
        const QString next = m_dir.path() + QStringLiteral("/next");
        ASSERT_TRUE(makeTree(next, QStringLiteral("v2")));
        const QStringList command = installerCommand(makeInstaller(next, folder), false);
        QProcess installer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (c.managed)
            environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        if (c.sandboxOff)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        installer.setProcessEnvironment(environment);
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start(command.first(), command.mid(1));
        ASSERT_TRUE(installer.waitForFinished(60000));
        const QString terminal = QString::fromLocal8Bit(installer.readAll());
        if (c.sandboxOff) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !started().isEmpty(); }, 10000)) << log();
            EXPECT_EQ(started(), QStringList{QStringLiteral("0 - v2 ")}) << log();
        } else {
            EXPECT_TRUE(terminal.contains(QStringLiteral("start it as its user, from the menu or as ") + folder +
                                          QStringLiteral("/kiv_tallo_workbench")))
                << terminal.toStdString();
            EXPECT_NE(log().find("run by root, the workbench is not started"), std::string::npos) << log();
            // Whatever the installer or its watch would start comes within this.
            testsupport::pumpFor(2000);
            EXPECT_EQ(started(), QStringList()) << log();
        }
        EXPECT_EQ(testsupport::readFile((logs + "/upgrade.result").toStdString()), c.result);
        EXPECT_EQ(versionAt(folder), QLatin1String(c.version));
        EXPECT_EQ(beside(), QStringList{QStringLiteral("wb")});
    }
}

// The folder on a small disk (a tmpfs of a mount namespace of the case's own), the new tree
// too large for it: as a whole (its last file fills the disk), or only by the blocks its
// many small files take, which the tree's size leaves out, so that its last file fills
// the disk while tar says only that it wrote less. Either is told as a full disk, and the
// installed version comes back.
TEST_F(InstallerTest, TheTreesLastFileFillingTheDiskIsToldAsNoSpace)
{
    const QString disk = m_dir.path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    QString output;
    if (!run(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                         QStringLiteral("private"), QStringLiteral("mount"), QStringLiteral("-t"),
                                         QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=1m"),
                                         QStringLiteral("tmpfs"), disk},
             &output))
        GTEST_SKIP() << "no tmpfs in a mount namespace of its own here: " << output.toStdString();
    const auto bigLast = [](const QString& at) {
        QFile file(at + QStringLiteral("/zzz.dat"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Random bytes: gzip leaves them their size in the package.
        QFile random(QStringLiteral("/dev/urandom"));
        return random.open(QIODevice::ReadOnly) && file.write(random.read(6 << 20)) == (6 << 20);
    };
    const auto smallFilesThenLast = [](const QString& at) {
        for (int i = 0; i < 600; ++i) {
            if (!write(at + QStringLiteral("/a%1").arg(i, 3, 10, QLatin1Char('0')), QByteArray(100, 'x')))
                return false;
        }
        QFile file(at + QStringLiteral("/zzz.dat"));
        QFile random(QStringLiteral("/dev/urandom"));
        return file.open(QIODevice::WriteOnly) && random.open(QIODevice::ReadOnly) &&
               file.write(random.read(1536 << 10)) == (1536 << 10);
    };
    const struct
    {
        const char* name;
        const char* size;
        std::function<bool(const QString&)> extra;
    } cases[] = {{"a tree larger than the disk's room", "4m", bigLast},
                 {"a tree whose blocks fill the disk at its last file", "3m", smallFilesThenLast}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logs + QStringLiteral("/upgrade.log"));
        QFile(record).resize(0);
        const QString old = m_dir.path() + QStringLiteral("/old%1").arg(number);
        const QString next = m_dir.path() + QStringLiteral("/next%1").arg(number++);
        ASSERT_TRUE(makeTree(old, QStringLiteral("v1")));
        ASSERT_TRUE(makeTree(next, QStringLiteral("v2"), c.extra));
        const QString target = disk + QStringLiteral("/wb");
        const QString package = makeInstaller(next, target);
        // In the namespace: the disk, the installed folder on it as the user's, the installer
        // as the user, then (once the installed version has started again) what the disk holds.
        const QString script = QStringLiteral(
            "set -e; mount -t tmpfs -o size=%1,mode=0755 tmpfs \"$1\"; cp -a \"$2\" \"$1/wb\"; chown -R %2:%2 \"$1\"; "
            "setpriv --reuid=%2 --regid=%2 --clear-groups -- sh \"$3\" \"$4\" en || :; "
            "i=0; while [ ! -s \"$5\" ] && [ $i -lt 100 ]; do sleep 0.2; i=$((i + 1)); done; "
            "echo \"on the disk: $(ls -A \"$1\") $(cat \"$1/wb/version\")\"")
                                   .arg(QLatin1String(c.size), kUser);
        ASSERT_TRUE(run(QStringLiteral("unshare"),
                        {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                         QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), disk, old, package,
                         logs, record},
                        &output))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("on the disk: wb v1"))) << output.toStdString() << log();
        EXPECT_EQ(started(), QStringList{kUser + QStringLiteral(" no-space v1 ")}) << log();
        EXPECT_EQ(testsupport::readFile((logs + "/upgrade.result").toStdString()), "no-space\n");
    }
}

} // namespace
