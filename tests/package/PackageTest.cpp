// The workbench as it is installed: the application folder `cmake --install` lays out in
// a temporary prefix, its programs hardened, its program started from there against the
// stand-in and driven through the X server; the upgrade the stand-in offers, which
// replaces that folder with a newer version of it that logs in, waits for the folder's
// other workbench, and is refused with a word to the agent when it cannot be installed;
// and the Debian package made of the build, the same bytes each time.
#include "E2eFixture.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/stat.h>

namespace {

const QString kDesktopId = QStringLiteral("com.zorvan.kiv_tallo_workbench");
const QString kProgram = QStringLiteral("kiv_tallo_workbench");

// Runs a program to its end; its output when it failed, else an empty string.
QString runToEnd(const QString& program, const QStringList& arguments, int timeoutMs = 180000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return program + QStringLiteral(" did not end");
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    const QString output = QString::fromLocal8Bit(process.readAll());
    return program + QStringLiteral(" failed: ") + (output.isEmpty() ? QStringLiteral("no output") : output);
}

// The build's application folder installed at the prefix, stripped.
QString installInto(const QString& prefix)
{
    return runToEnd(QStringLiteral(VORQ_PACKAGE_CMAKE),
                    {QStringLiteral("--install"), QStringLiteral(VORQ_PACKAGE_BUILD_DIR), QStringLiteral("--prefix"),
                     prefix, QStringLiteral("--strip")});
}

bool copyReplacing(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The test's publisher key as the program wants it: read-only for group and others.
bool carryPublisherKey(const QString& folder)
{
    const QString key = folder + QStringLiteral("/config/publisher.pem");
    return QDir().mkpath(folder + QStringLiteral("/config")) &&
           copyReplacing(QStringLiteral(VORQ_PACKAGE_PUBLIC_KEY), key) &&
           QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The paths of the files the process has mapped whose names hold the text.
QSet<QString> mappedFiles(long long pid, const QString& holding)
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        if (path.contains(holding))
            files.insert(path);
    }
    return files;
}

// The output of a program run to its end; empty when it failed.
QByteArray outputOf(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The ELF files of a folder: its programs and libraries.
QStringList elfFiles(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile elf(file.filePath());
        if (elf.open(QIODevice::ReadOnly) && elf.read(4) == QByteArray("\x7f" "ELF"))
            files << file.filePath();
    }
    return files;
}

// The downloaded packages of a run's data folder.
QStringList downloadedPackages(const QString& runFolder)
{
    return QDir(runFolder + QStringLiteral("/data/ZorVan/kiv_tallo_workbench/All Users/upgrade"))
        .entryList(QDir::Files | QDir::Hidden);
}

// Whether a process of the session is still there (the program started in a session of
// its own leads it; its web engine's helpers are in it).
bool sessionAlive(long long session)
{
    return session > 0 && !e2e::processesOfSession(session).empty();
}

class PackageTest : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        installed = m_prefix.path() + QLatin1Char('/') + kProgram;
        const QString failed = installInto(installed);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_TRUE(carryPublisherKey(installed));
        ASSERT_NO_FATAL_FAILURE(E2eFixture::SetUp());
    }

    void TearDown() override
    {
        // The program an upgrade started is no child of the test.
        if (sessionAlive(m_started))
            ::kill(-pid_t(m_started), SIGKILL);
        E2eFixture::TearDown();
    }

    // The program's own account of itself, through the probe.
    QJsonObject process() { return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("process")}}); }

    // Logs in through the login window of the program the probe is connected to; false
    // when a step failed.
    bool logsIn(std::size_t auths)
    {
        return !loginWindowPlaced().isEmpty() && logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")) &&
               !mainWindowShown(auths).isEmpty() && examPutOff();
    }

    // The about dialog opened from the main window's version label; its version text, read
    // before Escape closes it again.
    QString aboutVersion()
    {
        if (!clickWhenShown("version label", QStringLiteral("LeftBarVersion")))
            return QString();
        QString text;
        step("about dialog", [&] {
            const QJsonObject label = run->probe().widget(QStringLiteral("aboutVersion"));
            text = label.value(QStringLiteral("visible")).toBool() ? label.value(QStringLiteral("text")).toString()
                                                                   : QString();
            return !text.isEmpty();
        });
        e2e::pressKey(QStringLiteral("Escape"));
        step("about dialog closed", [&] {
            return !run->probe().widget(QStringLiteral("aboutVersion")).value(QStringLiteral("visible")).toBool();
        });
        return text;
    }

    // The newer folder (the same install with the next version's program) packed into an
    // installer of the installed folder and signed with the key; its path.
    QString makeUpgrade(const QString& key = QStringLiteral(VORQ_PACKAGE_KEY))
    {
        const QString stage = m_prefix.path() + QStringLiteral("/next");
        QString failed = installInto(stage);
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        EXPECT_TRUE(copyReplacing(QStringLiteral(VORQ_PACKAGE_NEXT_PROGRAM), stage + QLatin1Char('/') + kProgram));
        EXPECT_TRUE(carryPublisherKey(stage));
        const QString package = m_prefix.path() + QStringLiteral("/workbench-upgrade");
        failed = runToEnd(QStringLiteral(VORQ_PACKAGE_MAKE_INSTALLER), {stage, installed, package, key});
        EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
        QDir(stage).removeRecursively();
        return package;
    }

    // The stand-in offers the package (and its signature) as the next version.
    void offer(const QString& package)
    {
        const std::string content = testsupport::readFile(package.toStdString());
        ASSERT_FALSE(content.empty());
        standIn.putFile("workbench-upgrade", content);
        standIn.putFile("workbench-upgrade.sig", testsupport::readFile((package + ".sig").toStdString()));
        Json::Value script(Json::objectValue);
        Json::Value& offered = script["offer"];
        offered["isObsolete"] = 1;
        offered["versionNum"] = VORQ_PACKAGE_NEXT_VERSION;
        offered["updateInfo"] = "Faster replies";
        offered["outLink"] = standIn.httpBase() + "/support/package?name=workbench-upgrade";
        offered["fileSize"] = Json::UInt64(content.size());
        offered["sha256"] = testsupport::sha256Hex(content);
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(200, standIn.answerAs("/support/script", exchange).status);
    }

    // The text of the upgrade prompt's refusal once it shows; empty when it does not.
    QString refusalShown(const QString& name)
    {
        QString text;
        step(name, [&] {
            const QJsonObject label = run->probe().widget(QStringLiteral("upgradeRefusalLbl"));
            text = label.value(QStringLiteral("visible")).toBool() ? label.value(QStringLiteral("text")).toString()
                                                                   : QString();
            return !text.isEmpty();
        });
        return text;
    }

    // The offer found at the start over the login window, downloaded and handed to the
    // installer: "Upgrade Now", then "Install", in Chinese as the program starts.
    bool installClicked()
    {
        return clickWhenShown("upgrade offered", QStringLiteral("confirmBtn"), QStringLiteral("立即升级")) &&
               clickWhenShown("package downloaded", QStringLiteral("confirmBtn"), QStringLiteral("安装"));
    }

    QTemporaryDir m_prefix;
    // The program the upgrade started, once the probe told its pid.
    long long m_started = 0;
};

// The texts the agent is told, as the program starts: in Chinese.
const QString kFolderLocked = QStringLiteral(
    "此工作台无法更改自己的安装目录：请用 apt 升级软件包 kiv-tallo-workbench，或请管理员升级。");
const QString kNoPublisherKey =
    QStringLiteral("此工作台没有用于校验升级包的发布者密钥：请按安装本版本的方式安装新版本。");
const QString kNotSigned = QStringLiteral("下载的升级包没有发布者的签名，已删除。工作台保持当前版本。");
const QString kDamaged = QStringLiteral("下载的升级包已损坏，已删除。工作台保持当前版本。");

TEST_F(PackageTest, TheInstalledFolderHoldsTheProgramsTheirLibrariesAndTheDesktopFilesAndNoTests)
{
    QStringList programs;
    QStringList libraries;
    for (const QFileInfo& file : QDir(installed).entryInfoList(QDir::Files)) {
        if (file.suffix() == QLatin1String("so"))
            libraries << file.fileName();
        else if (file.isExecutable())
            programs << file.fileName();
    }
    programs.sort();
    EXPECT_EQ(programs, (QStringList{kProgram, QStringLiteral("vorq_extractor"), QStringLiteral("vorq_reporter"),
                                     QStringLiteral("vorq_res_update")}));
    for (const char* library : {"libvorq_base.so", "libvorq_core.so", "libvorq_ui.so", "libvorq_ui_base.so",
                                "libvorq_network.so", "libvorq_cef_module.so"})
        EXPECT_TRUE(libraries.contains(QLatin1String(library))) << library;
    for (const char* file : {"resources/language/VorqUiBaseEN.qm", "resources/image2x/resource.rcc",
                             "resources/css/default", "resources/jsfile/receptionHtml/index.html",
                             "resources/jsfile/receptionHtml/config.json", "resources/jsfile/chathtml/index.html",
                             "resources/jsfile/redPacketHtml/send.html"})
        EXPECT_TRUE(QFileInfo::exists(installed + QLatin1Char('/') + QLatin1String(file))) << file;
    // Nothing of the web engine's own: the program finds Debian's.
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral("/qt.conf")));

    // The menu entry starts the program where it was installed.
    const std::string entry =
        testsupport::readFile((installed + "/share/applications/" + kDesktopId + ".desktop").toStdString());
    EXPECT_NE(entry.find("\nExec=\"" + installed.toStdString() + "/kiv_tallo_workbench\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("\nIcon=" + kDesktopId.toStdString() + "\n"), std::string::npos) << entry;
    const std::string metadata =
        testsupport::readFile((installed + "/share/metainfo/" + kDesktopId + ".metainfo.xml").toStdString());
    EXPECT_NE(metadata.find("<release version=\"" VORQ_PACKAGE_VERSION "\""), std::string::npos) << metadata;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = installed + QStringLiteral("/share/icons/hicolor/%1x%1/apps/").arg(size) + kDesktopId +
                             QStringLiteral(".png");
        const QImage picture(icon);
        EXPECT_EQ(picture.size(), QSize(size, size)) << icon.toStdString();
        // Drawn: the accent square with the white bubble, not an empty square.
        EXPECT_EQ(picture.pixelColor(size / 2, size / 2).alpha(), 255) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(installed + "/share/icons/hicolor/scalable/apps/" + kDesktopId + ".svg"));
}

TEST_F(PackageTest, TheInstalledProgramLogsInWithTheLibrariesOfItsFolder)
{
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(logsIn(1));
    const QJsonObject self = process();
    EXPECT_EQ(self.value(QStringLiteral("program")).toString(), installed + QLatin1Char('/') + kProgram);
    EXPECT_TRUE(self.value(QStringLiteral("icon")).toBool()) << "the windows' icon draws nothing";
    // Every library of the project comes from the installed folder, none from the build
    // (the test's probe plug-in aside).
    const QSet<QString> ours = mappedFiles(run->pid(), QStringLiteral("/libvorq_"));
    EXPECT_GE(ours.size(), 10);
    for (const QString& library : ours) {
        if (!library.endsWith(QStringLiteral("/libvorq_e2e_probe.so"))) {
            EXPECT_TRUE(library.startsWith(installed + QLatin1Char('/'))) << library.toStdString();
        }
    }
    const QString version = aboutVersion();
    EXPECT_TRUE(version.startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_VERSION "_")))
        << version.toStdString();
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(PackageTest, AnOfferedUpgradeReplacesTheInstalledFolderWithTheNewVersionWhichLogsIn)
{
    offer(makeUpgrade());

    // The installed version finds the offer at its start, over its login window; it speaks
    // Chinese, as it starts: "Upgrade Now", then "Install".
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "the old version did not end";
    EXPECT_EQ(exitCode, 0);

    // The installer has put the new folder in place and started the new version there.
    ASSERT_TRUE(run->attach()) << "no new version answered";
    const QJsonObject self = process();
    m_started = self.value(QStringLiteral("pid")).toVariant().toLongLong();
    EXPECT_NE(m_started, run->pid());
    EXPECT_EQ(self.value(QStringLiteral("program")).toString(), installed + QLatin1Char('/') + kProgram);
    ASSERT_TRUE(logsIn(1));
    const QString version = aboutVersion();
    EXPECT_TRUE(version.startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_NEXT_VERSION "_")))
        << version.toStdString();

    // The site's override file stayed, the publisher's key came with the new folder, and
    // nothing of the swap is left beside it.
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/config/vorq_tester.ini")));
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/config/publisher.pem")));
    EXPECT_EQ(QDir(m_prefix.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{kProgram, QStringLiteral("workbench-upgrade"), QStringLiteral("workbench-upgrade.sig")}));
    const std::string log =
        testsupport::readFile((run->folder() + "/data/ZorVan/kiv_tallo_workbench/logs/upgrade.log").toStdString());
    EXPECT_NE(log.find("replaced; starting"), std::string::npos) << log;
    // The installed package went once the new version started from it.
    EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
    // The new folder's menu entry names the program where it now is, not where the
    // publisher laid the tree out.
    const std::string entry =
        testsupport::readFile((installed + "/share/applications/" + kDesktopId + ".desktop").toStdString());
    EXPECT_NE(entry.find("\nExec=\"" + installed.toStdString() + "/kiv_tallo_workbench\"\n"), std::string::npos)
        << entry;

    // The new version quits as any does; it is no child of the test, so its end is watched.
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("new version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

// What Debian's hardening gives every program and library: position-independent, its
// relocations read-only and bound at the start, the stack protector, and the checked
// string and memory calls where the code makes such calls.
TEST_F(PackageTest, TheInstalledProgramsAndLibrariesAreHardened)
{
    const QStringList files = elfFiles(installed);
    ASSERT_GE(files.size(), 20);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString elf = QString::fromLatin1(
            outputOf(QStringLiteral("readelf"), {QStringLiteral("-hdlW"), QStringLiteral("--dyn-syms"), file}));
        ASSERT_FALSE(elf.isEmpty());
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral("Type:\\s+DYN "))));
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\)\\s+BIND_NOW"))));
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral("\\(FLAGS_1\\)\\s+Flags: NOW"))));
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral("^\\s+GNU_RELRO "),
                                                    QRegularExpression::MultilineOption)));
        EXPECT_TRUE(elf.contains(QStringLiteral(" __stack_chk_fail@")));
        if (!file.endsWith(QStringLiteral(".so"))) {
            EXPECT_TRUE(elf.contains(QStringLiteral("Flags: NOW PIE")));
        }
    }
    // The libraries whose code copies into buffers of a size the compiler knows (file
    // paths, formatted numbers) call the checked forms.
    for (const char* library : {"libvorq_base.so", "libvorq_core.so"}) {
        const QString elf = QString::fromLatin1(outputOf(
            QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), installed + "/" + library}));
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral(" __\\w+_chk@")))) << library;
    }
}

// An installation that could never start a downloaded installer is offered nothing to
// download: it is told once how to upgrade, and nothing is fetched.
TEST_F(PackageTest, AnUpgradeThisFolderCannotInstallIsOnlyToldOfAndNothingDownloads)
{
    offer(makeUpgrade());
    struct Case
    {
        const char* name;
        std::function<bool()> prepare;
        QString told;
    };
    const QString key = installed + QStringLiteral("/config/publisher.pem");
    const Case cases[] = {
        // Made read-only as a system's folder is: root, who may write anyway, takes it so.
        {"a folder that cannot be changed",
         [&] { return ::chmod(QFile::encodeName(installed).constData(), 0555) == 0; }, kFolderLocked},
        {"no publisher key", [&] { return QFile::remove(key); }, kNoPublisherKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.prepare());
        run = std::make_unique<e2e::WorkbenchRun>(standIn, installed);
        ASSERT_TRUE(run->error().empty()) << run->error();
        ASSERT_TRUE(run->start());
        EXPECT_EQ(refusalShown("told how to upgrade"), c.told);
        EXPECT_FALSE(run->probe().widget(QStringLiteral("confirmBtn"), QStringLiteral("立即升级"))
                         .value(QStringLiteral("visible"))
                         .toBool());
        ASSERT_TRUE(clickWhenShown("told, closed", QStringLiteral("confirmBtn"), QStringLiteral("确定")));
        ASSERT_TRUE(logsIn(1));
        EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
        EXPECT_EQ(run->probe().widget(QStringLiteral("upgradeRefusalLbl")).value(QStringLiteral("visible")).toBool(),
                  false)
            << "told again";
        ASSERT_NO_FATAL_FAILURE(quit());
        ::chmod(QFile::encodeName(installed).constData(), 0755);
    }
}

// A package signed by another key is refused before anything runs: the agent is told, the
// package goes, and the installed version keeps running.
TEST_F(PackageTest, AnUpgradeSignedByAnotherKeyIsRefusedWithAWordAndRemoved)
{
    offer(makeUpgrade(QStringLiteral(VORQ_PACKAGE_STRANGER_KEY)));
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    EXPECT_EQ(refusalShown("refusal shown"), kNotSigned);
    EXPECT_EQ(process().value(QStringLiteral("pid")).toVariant().toLongLong(), run->pid());
    EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
    ASSERT_TRUE(clickWhenShown("refusal closed", QStringLiteral("confirmBtn"), QStringLiteral("确定")));
    ASSERT_TRUE(logsIn(1));
    ASSERT_NO_FATAL_FAILURE(quit());
}

// A signed installer that fails (its tree cut short) leaves the folder as it was and
// starts the installed version again, which says why and removes the package.
TEST_F(PackageTest, AFailedInstallStartsTheInstalledVersionAgainWhichSaysWhy)
{
    const QString package = makeUpgrade();
    {
        QFile cut(package);
        ASSERT_TRUE(cut.resize(cut.size() - 4096));
    }
    const QString failed =
        runToEnd(QStringLiteral("openssl"), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                                             QStringLiteral("-inkey"), QStringLiteral(VORQ_PACKAGE_KEY),
                                             QStringLiteral("-in"), package, QStringLiteral("-out"), package + ".sig"});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    offer(package);
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "the workbench did not end for the installer";
    ASSERT_TRUE(run->attach()) << "the installed version did not start again";
    m_started = process().value(QStringLiteral("pid")).toVariant().toLongLong();
    EXPECT_EQ(refusalShown("told why"), kDamaged);
    EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
    ASSERT_TRUE(clickWhenShown("told, closed", QStringLiteral("confirmBtn"), QStringLiteral("确定")));
    ASSERT_TRUE(logsIn(1));
    EXPECT_TRUE(aboutVersion().startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_VERSION "_")));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("installed version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

// Another workbench of the folder (another agent's data) holds the upgrade back: the prompt
// counts while it waits, and once it is closed the upgrade goes on and the new version
// starts.
TEST_F(PackageTest, AnotherWorkbenchOfTheFolderIsWaitedForThenTheUpgradeInstalls)
{
    // Started before the offer, so that only the agent's workbench is offered it.
    e2e::WorkbenchRun other(standIn, installed);
    ASSERT_TRUE(other.error().empty()) << other.error();
    ASSERT_TRUE(other.start());
    offer(makeUpgrade());
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    QString waiting;
    step("waiting shown", [&] {
        const QJsonObject label = run->probe().widget(QStringLiteral("upgradeWaitLbl"));
        waiting = label.value(QStringLiteral("visible")).toBool() ? label.value(QStringLiteral("text")).toString()
                                                                  : QString();
        return !waiting.isEmpty();
    });
    EXPECT_TRUE(waiting.startsWith(QStringLiteral("正在等待此目录的其他工作台关闭：还有 1 个打开"))) << waiting.toStdString();
    EXPECT_EQ(process().value(QStringLiteral("pid")).toVariant().toLongLong(), run->pid());

    ::kill(-pid_t(other.pid()), SIGKILL);
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "the workbench did not end for the installer";
    ASSERT_TRUE(run->attach()) << "no new version answered";
    m_started = process().value(QStringLiteral("pid")).toVariant().toLongLong();
    ASSERT_TRUE(logsIn(1));
    EXPECT_TRUE(aboutVersion().startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_NEXT_VERSION "_")));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("new version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

} // namespace

namespace {

// The Debian package made of the build twice (into two folders, as two runs of
// scripts/package would, dated by the commit): the same bytes both times, the command on
// PATH with its manual, the desktop's files in /usr/share naming the program in /opt, the
// dependencies the programs load, no build folder inside, and the debug symbols beside it.
TEST(PackageBuild, TwoPackagesOfOneBuildAreTheSameBytesAndCarryTheCommandOnThePath)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    QTemporaryDir folders[2];
    QByteArray packages[2];
    QByteArray symbols[2];
    QString deb;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(folders[i].isValid());
        QProcess cpack;
        cpack.setProcessEnvironment(environment);
        cpack.setWorkingDirectory(QStringLiteral(VORQ_PACKAGE_BUILD_DIR));
        cpack.setProcessChannelMode(QProcess::MergedChannels);
        cpack.start(QStringLiteral(VORQ_PACKAGE_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"),
                                                         folders[i].path()});
        ASSERT_TRUE(cpack.waitForFinished(600000));
        ASSERT_EQ(cpack.exitCode(), 0) << cpack.readAll().toStdString();
        const QStringList made = QDir(folders[i].path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        ASSERT_EQ(made.size(), 1);
        deb = folders[i].path() + QLatin1Char('/') + made.first();
        QFile package(deb);
        ASSERT_TRUE(package.open(QIODevice::ReadOnly));
        packages[i] = package.readAll();
        QFile debug(deb.left(deb.size() - 4) + QStringLiteral(".debug.tar.xz"));
        ASSERT_TRUE(debug.open(QIODevice::ReadOnly)) << debug.fileName().toStdString();
        symbols[i] = debug.readAll();
    }
    EXPECT_FALSE(packages[0].isEmpty());
    EXPECT_TRUE(packages[0] == packages[1]) << "two packages of one build differ";
    EXPECT_TRUE(symbols[0] == symbols[1]) << "two debug archives of one build differ";

    const QString contents = QString::fromUtf8(outputOf(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}));
    EXPECT_TRUE(contents.contains(QStringLiteral(
        " ./usr/bin/kiv-tallo-workbench -> /opt/kiv_tallo_workbench/kiv_tallo_workbench\n")))
        << contents.toStdString();
    for (const char* file : {" ./usr/share/man/man1/kiv-tallo-workbench.1.gz\n",
                             " ./usr/share/applications/com.zorvan.kiv_tallo_workbench.desktop\n",
                             " ./usr/share/icons/hicolor/scalable/apps/com.zorvan.kiv_tallo_workbench.svg\n",
                             " ./usr/share/doc/kiv-tallo-workbench/changelog.gz\n",
                             " ./opt/kiv_tallo_workbench/kiv_tallo_workbench\n"})
        EXPECT_TRUE(contents.contains(QLatin1String(file))) << file;
    EXPECT_FALSE(contents.contains(QStringLiteral("./opt/kiv_tallo_workbench/share/")));
    // Every file dated by the commit.
    const QString commitDate = QString::fromLatin1(
        outputOf(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(VORQ_PACKAGE_SOURCE_DIR),
                                         QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%cd"),
                                         QStringLiteral("--date=format-local:%Y-%m-%d %H:%M")},
                 [] {
                     QProcessEnvironment utc = QProcessEnvironment::systemEnvironment();
                     utc.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
                     return utc;
                 }())
            .trimmed());
    ASSERT_FALSE(commitDate.isEmpty());
    for (const QString& line : contents.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(commitDate)) << line.toStdString();

    // The menu entry starts the program in /opt.
    QTemporaryDir unpacked;
    ASSERT_TRUE(runToEnd(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked.path()}).isEmpty());
    const std::string entry = testsupport::readFile(
        (unpacked.path() + "/usr/share/applications/" + kDesktopId + ".desktop").toStdString());
    EXPECT_NE(entry.find("\nExec=\"/opt/kiv_tallo_workbench/kiv_tallo_workbench\"\n"), std::string::npos) << entry;
    // No file names the build machine's folders.
    const QByteArray source = QByteArrayLiteral(VORQ_PACKAGE_SOURCE_DIR);
    for (const QString& file : elfFiles(unpacked.path() + QStringLiteral("/opt/kiv_tallo_workbench"))) {
        QFile elf(file);
        ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
        EXPECT_EQ(elf.readAll().indexOf(source), -1) << file.toStdString();
    }

    // What the programs load beyond their libraries, each named once; nothing the named
    // ones bring anyway.
    const QString depends = QString::fromUtf8(
        outputOf(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")}).trimmed());
    QStringList names;
    for (const QString& item : depends.split(QStringLiteral(", ")))
        names << item.section(QLatin1Char(' '), 0, 0);
    for (const char* needed : {"xdg-utils", "libvlc-bin", "vlc-plugin-base", "vlc-plugin-video-output",
                               "libqt5multimedia5-plugins", "libqt5svg5", "libqt5webenginecore5"})
        EXPECT_EQ(names.count(QLatin1String(needed)), 1) << needed << " in " << depends.toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("libqt5webengine-data"))) << depends.toStdString();
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << depends.toStdString();
}

} // namespace
