// The workbench as it is installed: the application folder `cmake --install` lays out in
// a temporary prefix, its programs hardened, its program started from there (and through
// the command on PATH, the same workbench) against the stand-in and driven through the X
// server, with openbox and without a window manager; the upgrade the stand-in offers,
// which replaces that folder with a newer version of it that logs in, waits for the
// folder's other workbench and programs (a window saying so), and is refused with a word
// to the agent, over its windows, when it cannot be installed, also when the installer is
// killed midway or the folder's disk is full; and the Debian package made of the build.
#include "E2eFixture.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <X11/Xlib.h>

namespace {

const QString kDesktopId = QStringLiteral("com.zorvan.kiv_tallo_workbench");
const QString kProgram = QStringLiteral("kiv_tallo_workbench");

// Runs a program to its end; its output when it failed, else an empty string.
QString runToEnd(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 int timeoutMs = 180000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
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

// The parent of a process (the fourth field of its stat line); 0 when it is gone.
long long parentOf(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Whether the X server stacks the first window over the second: their top-level windows
// (under a window manager, the frames it put them in) in the root's children, which the
// server lists from the bottom up.
bool stackedOver(unsigned long upper, unsigned long lower)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    const auto topOf = [&](Window window) {
        Window rootFound = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        while (XQueryTree(display, window, &rootFound, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                return window;
            window = parent;
        }
        return Window(0);
    };
    const Window top = topOf(upper);
    const Window bottom = topOf(lower);
    Window rootFound = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int topAt = -1;
    int bottomAt = -1;
    if (XQueryTree(display, root, &rootFound, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            if (children[i] == top)
                topAt = int(i);
            if (children[i] == bottom)
                bottomAt = int(i);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return top && bottom && topAt > bottomAt && bottomAt >= 0;
}

class PackageTest : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        if (m_root.isEmpty())
            m_root = m_prefix.path();
        installed = m_root + QLatin1Char('/') + kProgram;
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

    // The probe connected to the workbench the installer (or its watch) started, its
    // account of itself; the installer's window, from the new version's stage, may answer
    // first until it ends. Empty when none answered.
    QJsonObject attachToWorkbench()
    {
        QJsonObject self;
        step("workbench started", [&] {
            self = run->attach(2000) ? process() : QJsonObject();
            return self.value(QStringLiteral("program")).toString() == installed + QLatin1Char('/') + kProgram;
        }, 90000);
        m_started = self.value(QStringLiteral("pid")).toVariant().toLongLong();
        return self;
    }

    // What lies beside the installed folder.
    QStringList besideFolder() const
    {
        return QDir(m_root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The upgrade prompt is the active window, has the keyboard and lies over the login
    // window, where the agent sees it: with a window manager as without one.
    void expectPromptOnTop()
    {
        QJsonObject prompt;
        QJsonObject login;
        unsigned long focused = 0;
        const bool onTop = step("prompt on top", [&] {
            prompt = run->probe().window(QStringLiteral("UpgradePopup"));
            login = run->probe().window(QStringLiteral("LoginDlg"));
            focused = e2e::focusedWindow();
            const unsigned long id = prompt.value(QStringLiteral("winId")).toString().toULong();
            return prompt.value(QStringLiteral("active")).toBool() && focused == id && !login.isEmpty() &&
                   stackedOver(id, login.value(QStringLiteral("winId")).toString().toULong());
        });
        EXPECT_TRUE(onTop) << "the prompt: " << QJsonDocument(prompt).toJson(QJsonDocument::Compact).toStdString()
                           << "; the login window: "
                           << QJsonDocument(login).toJson(QJsonDocument::Compact).toStdString() << "; focus on "
                           << focused << (underWindowManager() ? " (openbox)" : " (no window manager)");
    }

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
        // Packed fast: what the build's own installer carries is PackageBuild's.
        QProcessEnvironment fast = QProcessEnvironment::systemEnvironment();
        fast.insert(QStringLiteral("VORQ_INSTALLER_GZIP_LEVEL"), QStringLiteral("1"));
        failed = runToEnd(QStringLiteral(VORQ_PACKAGE_MAKE_INSTALLER), {stage, installed, package, key}, fast);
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
    // installer: "Upgrade Now", then "Install", in Chinese as the program starts. The
    // prompt lies over the login window, where the clicks reach it.
    bool installClicked()
    {
        return step("upgrade offered over the login window",
                    [&] {
                        const QJsonObject prompt = run->probe().window(QStringLiteral("UpgradePopup"));
                        const QJsonObject login = run->probe().window(QStringLiteral("LoginDlg"));
                        return !prompt.isEmpty() && !login.isEmpty() &&
                               stackedOver(prompt.value(QStringLiteral("winId")).toString().toULong(),
                                           login.value(QStringLiteral("winId")).toString().toULong());
                    }) &&
               clickWhenShown("upgrade offered", QStringLiteral("confirmBtn"), QStringLiteral("立即升级")) &&
               clickWhenShown("package downloaded", QStringLiteral("confirmBtn"), QStringLiteral("安装"));
    }

    QTemporaryDir m_prefix;
    // The folder the application folder is installed in: the prefix unless a case sets it.
    QString m_root;
    // The program the upgrade started, once the probe told its pid.
    long long m_started = 0;
};

// The texts the agent is told, as the program starts: in Chinese.
const QString kFolderLocked =
    QStringLiteral("此工作台无法更改自己的安装目录：请用 apt 升级其软件包，或请管理员升级。软件包：\nkiv-tallo-workbench");
const QString kNoPublisherKey =
    QStringLiteral("此工作台没有用于校验升级包的发布者密钥：请按安装本版本的方式安装新版本。");
const QString kNotSigned = QStringLiteral("下载的升级包没有发布者的签名，已删除。工作台保持当前版本。");
const QString kDamaged = QStringLiteral("下载的升级包已损坏，已删除。工作台保持当前版本。");
const QString kNoSpace =
    QStringLiteral("升级未安装：工作台所在目录的磁盘已满。请释放一些空间后重新安装。工作台保持当前版本。");
const QString kInterrupted = QStringLiteral("升级在安装完成前被终止。工作台保持当前版本。");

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
    const QJsonObject self = attachToWorkbench();
    ASSERT_FALSE(self.isEmpty()) << "no new version answered";
    EXPECT_NE(m_started, run->pid());
    ASSERT_TRUE(logsIn(1));
    const QString version = aboutVersion();
    EXPECT_TRUE(version.startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_NEXT_VERSION "_")))
        << version.toStdString();

    // The site's override file stayed, the publisher's key came with the new folder, and
    // nothing of the swap is left beside it.
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/config/vorq_tester.ini")));
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/config/publisher.pem")));
    EXPECT_EQ(besideFolder(),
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
    // paths, formatted numbers) call the checked forms; the sanitized build, whose own
    // checks take their place, is built without them.
#if !defined(__SANITIZE_ADDRESS__)
    for (const char* library : {"libvorq_base.so", "libvorq_core.so"}) {
        const QString elf = QString::fromLatin1(outputOf(
            QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), installed + "/" + library}));
        EXPECT_TRUE(elf.contains(QRegularExpression(QStringLiteral(" __\\w+_chk@")))) << library;
    }
#endif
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
    ASSERT_FALSE(attachToWorkbench().isEmpty()) << "the installed version did not start again";
    EXPECT_EQ(refusalShown("told why"), kDamaged);
    expectPromptOnTop();
    EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
    ASSERT_TRUE(clickWhenShown("told, closed", QStringLiteral("confirmBtn"), QStringLiteral("确定")));
    ASSERT_TRUE(logsIn(1));
    EXPECT_TRUE(aboutVersion().startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_VERSION "_")));
    // The quit closes the main window as a window manager does; on a bare server the case
    // ends the program instead.
    if (!underWindowManager())
        return;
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
    ASSERT_FALSE(attachToWorkbench().isEmpty()) << "no new version answered";
    ASSERT_TRUE(logsIn(1));
    EXPECT_TRUE(aboutVersion().startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_NEXT_VERSION "_")));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("new version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

// The command on PATH (a link named as the package) starts the menu's workbench: its
// folders, not ones named after the link. It answers --version and --help on the terminal
// without a window, prints nothing of the pages there at its own log level, and logged in,
// then ended by SIGTERM, it takes the key files of its shared memory out of the temporary
// folder.
TEST_F(PackageTest, TheCommandOnThePathIsTheFoldersWorkbenchAndAnswersOnTheTerminal)
{
    const QString command = m_prefix.path() + QStringLiteral("/bin/kiv-tallo-workbench");
    ASSERT_TRUE(QDir().mkpath(m_prefix.path() + QStringLiteral("/bin")));
    ASSERT_TRUE(QFile::link(installed + QLatin1Char('/') + kProgram, command));

    // No X server to open a window on.
    QProcessEnvironment terminal = QProcessEnvironment::systemEnvironment();
    terminal.remove(QStringLiteral("DISPLAY"));
    terminal.remove(QStringLiteral("WAYLAND_DISPLAY"));
    terminal.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const std::pair<const char*, const char*> answers[] = {
        {"--version", "kiv-tallo-workbench " VORQ_PACKAGE_VERSION "\n"}, {"--help", "Usage: kiv-tallo-workbench"}};
    for (const auto& [option, answer] : answers) {
        SCOPED_TRACE(option);
        const QByteArray output = outputOf(command, {QLatin1String(option)}, terminal);
        EXPECT_TRUE(output.startsWith(answer)) << output.toStdString();
    }

    // Started by the command at the program's own log level, as from a terminal.
    run = std::make_unique<e2e::WorkbenchRun>(standIn, installed, std::string());
    ASSERT_TRUE(run->error().empty()) << run->error();
    run->startAs(command);
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(logsIn(1));
    for (const char* folder : {"/data/ZorVan", "/config/ZorVan"})
        EXPECT_EQ(QDir(run->folder() + QLatin1String(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{kProgram})
            << folder;
    const QDir temporary(run->folder() + QStringLiteral("/tmp"));
    const QStringList keyFiles{QStringLiteral("qipc_*")};
    EXPECT_FALSE(temporary.entryList(keyFiles, QDir::Files | QDir::System).isEmpty());

    ASSERT_EQ(::kill(pid_t(run->pid()), SIGTERM), 0);
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "SIGTERM did not end the workbench";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(temporary.entryList(keyFiles, QDir::Files | QDir::System), QStringList());
    const std::string output = testsupport::readFile((run->folder() + "/output.txt").toStdString());
    for (const char* page : {"strExtension", "cef process", "**************"})
        EXPECT_EQ(output.find(page), std::string::npos) << page << " in: " << output;
}

// An installer killed while it waits for a program of the folder (one of its tools the
// agent left open): while it waits, the new version's window says what it waits for; killed,
// its watch starts the installed version again, which says the upgrade was ended, over
// its windows, and removes the stage the installer left beside the folder.
TEST_F(PackageTest, AnInstallerKilledMidwayLeavesTheInstalledVersionRunningWhichRemovesItsStage)
{
    const QString tool = installed + QStringLiteral("/vorq_sleep");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), tool));
    QProcess open;
    open.start(tool, {QStringLiteral("600")});
    ASSERT_TRUE(open.waitForStarted(10000));
    offer(makeUpgrade());
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "the workbench did not end for the installer";

    QJsonObject notice;
    step("installer's window", [&] {
        notice = run->attach(2000) ? process() : QJsonObject();
        return notice.value(QStringLiteral("program")).toString().startsWith(m_root + QStringLiteral("/.upgrade."));
    });
    QString waiting;
    step("what it waits for", [&] {
        waiting = run->probe().widget(QStringLiteral("upgradeNoticeLbl")).value(QStringLiteral("text")).toString();
        return waiting.contains(QStringLiteral("vorq_sleep")) &&
               run->probe().window(QStringLiteral("UpgradeNotice")).value(QStringLiteral("active")).toBool();
    });
    EXPECT_TRUE(waiting.startsWith(QStringLiteral("正在安装工作台的新版本，等待其目录中的这些程序关闭：vorq_sleep。")))
        << waiting.toStdString();
    const long long installer = parentOf(notice.value(QStringLiteral("pid")).toVariant().toLongLong());
    ASSERT_GT(installer, 1);
    ASSERT_EQ(::kill(pid_t(installer), SIGKILL), 0);

    ASSERT_FALSE(attachToWorkbench().isEmpty()) << "the installed version did not start again";
    EXPECT_EQ(refusalShown("told why"), kInterrupted);
    expectPromptOnTop();
    EXPECT_TRUE(step("stage removed", [&] {
        return besideFolder() ==
               QStringList{kProgram, QStringLiteral("workbench-upgrade"), QStringLiteral("workbench-upgrade.sig")};
    })) << besideFolder().join(QLatin1Char(' ')).toStdString();
    open.kill();
    open.waitForFinished(5000);
    ASSERT_TRUE(clickWhenShown("told, closed", QStringLiteral("confirmBtn"), QStringLiteral("确定")));
    ASSERT_TRUE(logsIn(1));
    EXPECT_TRUE(aboutVersion().startsWith(QStringLiteral("tallo workbench " VORQ_PACKAGE_VERSION "_")));
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("installed version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

// The application folder on a disk (a tmpfs of the case's mount namespace) with room for
// the folder and a few megabytes, not for the new version beside it.
class PackageFullDiskTest : public PackageTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        m_root = m_prefix.path() + QStringLiteral("/disk");
        ASSERT_TRUE(QDir().mkpath(m_root));
        // First with the tmpfs's own room (half the memory, taken only as it is written): the
        // sanitized build installs a folder of several hundred megabytes.
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(m_root).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"),
                  0)
            << "no tmpfs (" << std::strerror(errno) << "): the suite runs this case in a mount namespace (unshare)";
        m_mounted = true;
        ASSERT_NO_FATAL_FAILURE(PackageTest::SetUp());
        struct statvfs disk = {};
        ASSERT_EQ(::statvfs(QFile::encodeName(m_root).constData(), &disk), 0);
        const unsigned long long used = (disk.f_blocks - disk.f_bfree) * disk.f_frsize;
        const QByteArray size = "size=" + QByteArray::number(used / 1024 + 4096) + "k";
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(m_root).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                          size.constData()),
                  0)
            << std::strerror(errno);
    }

    void TearDown() override
    {
        PackageTest::TearDown();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }

    bool m_mounted = false;
};

// tar's own words are kept in the log, which is not on the full disk, and the installed
// version comes back and says the disk is full.
TEST_F(PackageFullDiskTest, AnUpgradeWithoutRoomOnTheFoldersDiskIsToldAsAFullDisk)
{
    offer(makeUpgrade());
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(installClicked());
    int exitCode = -1;
    ASSERT_TRUE(run->waitExit(e2e::kStepTimeoutMs, exitCode)) << "the workbench did not end for the installer";
    ASSERT_FALSE(attachToWorkbench().isEmpty()) << "the installed version did not start again";
    EXPECT_EQ(refusalShown("told why"), kNoSpace);
    expectPromptOnTop();
    EXPECT_EQ(besideFolder(), QStringList{kProgram});
    EXPECT_TRUE(QFileInfo::exists(installed + QStringLiteral("/config/vorq_tester.ini")));
    const std::string log =
        testsupport::readFile((run->folder() + "/data/ZorVan/kiv_tallo_workbench/logs/upgrade.log").toStdString());
    EXPECT_NE(log.find("No space left on device"), std::string::npos) << log;
    EXPECT_EQ(downloadedPackages(run->folder()), QStringList());
}

} // namespace

namespace {

// The environment of the build's tools: dated by the commit, as scripts/package dates them.
QProcessEnvironment commitDated()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    return environment;
}

// Runs the program in the folder to its end; its output when it failed, else empty.
// Ten minutes to end, four times that under the sanitizers (the sanitized programs and
// their symbols are several times the size to pack).
QString runIn(const QString& folder, const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment, int timeoutMs = testsupport::slowed(600000))
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return program + QStringLiteral(" did not end: ") + QString::fromLocal8Bit(process.readAll());
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tree's entries, each with its kind, its mode and its content's digest or the link's
// target: two trees with the same account are the same files.
QMap<QString, QString> accountOf(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QString what = QString::number(int(entry.permissions()), 16) + QLatin1Char(' ');
        if (entry.isSymLink())
            what += QStringLiteral("link ") +
                    QString::fromStdString(std::filesystem::read_symlink(QFile::encodeName(entry.filePath()).toStdString()));
        else if (entry.isDir())
            what += QStringLiteral("folder");
        else
            what += QString::fromLatin1(
                QCryptographicHash::hash(contentOf(entry.filePath()), QCryptographicHash::Sha256).toHex());
        entries.insert(entry.filePath().mid(root.size()), what);
    }
    return entries;
}

// The dates of an ar archive's members (a Debian package's), from their headers.
QList<qint64> memberDates(const QByteArray& archive)
{
    QList<qint64> dates;
    for (int at = 8; archive.startsWith("!<arch>\n") && at + 60 <= archive.size();) {
        dates << archive.mid(at + 16, 12).trimmed().toLongLong();
        const int size = archive.mid(at + 48, 10).trimmed().toInt();
        at += 60 + size + (size % 2);
    }
    return dates;
}

// The names of an ar archive's members, in order.
QStringList memberNames(const QByteArray& archive)
{
    QStringList names;
    for (int at = 8; archive.startsWith("!<arch>\n") && at + 60 <= archive.size();) {
        names << QString::fromLatin1(archive.mid(at, 16).trimmed()).remove(QRegularExpression(QStringLiteral("/$")));
        const int size = archive.mid(at + 48, 10).trimmed().toInt();
        at += 60 + size + (size % 2);
    }
    return names;
}

// A tree's size as dpkg-gencontrol reckons a package's: each file and link its size in KiB
// rounded up (a file of several hard links once), each other entry, the tree itself too,
// one KiB.
qint64 installedSize(const QString& tree)
{
    qint64 total = 0;
    QSet<quint64> linked;
    QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries{tree};
    while (it.hasNext())
        entries << it.next();
    for (const QString& entry : entries) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0)
            continue;
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) {
            if (status.st_nlink > 1 && !linked.contains(status.st_ino))
                linked.insert(status.st_ino);
            else if (status.st_nlink > 1)
                continue;
            total += (status.st_size + 1023) / 1024;
        } else {
            ++total;
        }
    }
    return total;
}

QString commitEpoch()
{
    return QString::fromLatin1(outputOf(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(VORQ_PACKAGE_SOURCE_DIR),
                                                               QStringLiteral("log"), QStringLiteral("-1"),
                                                               QStringLiteral("--format=%ct")})
                                   .trimmed());
}

// The Debian package and its debug symbols' package made of the build (as scripts/package
// makes them, dated by the commit): the command on PATH with its manual, the desktop's
// files in /usr/share naming the program in /opt, the dependencies the programs load, no
// build folder inside, every date the commit's, entries in the order of their names; the
// debug package holds the symbols of each program and library by its build id. The trees
// of a second packaging of the build, laid out in another folder at another time, are the
// same files: what is packed is the same bytes, and the packers add only the commit's date.
TEST(PackageBuild, ThePackageAndItsDebugPackageCarryTheCommandAndNothingOfTheirMaking)
{
    const QProcessEnvironment environment = commitDated();
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    // Packed as scripts/package packs them: control and data with xz.
    QString failed = runIn(QStringLiteral(VORQ_PACKAGE_BUILD_DIR), QStringLiteral(VORQ_PACKAGE_CPACK),
                           {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), made.path()},
                           environment);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QString arch = QString::fromLatin1(outputOf(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).trimmed());
    const QString deb = made.path() + QStringLiteral("/kiv-tallo-workbench_" VORQ_PACKAGE_VERSION "_") + arch + ".deb";
    const QString dbgsym =
        made.path() + QStringLiteral("/kiv-tallo-workbench-dbgsym_" VORQ_PACKAGE_VERSION "_") + arch + ".deb";
    EXPECT_EQ(QDir(made.path()).entryList({QStringLiteral("*.deb")}, QDir::Files),
              (QStringList{QFileInfo(dbgsym).fileName(), QFileInfo(deb).fileName()}));

    // The second packaging's trees.
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    failed = runToEnd(QStringLiteral(VORQ_PACKAGE_CMAKE),
                      {QStringLiteral("-DBUILD=" VORQ_PACKAGE_BUILD_DIR), QStringLiteral("-DSTAGE=") + again.path(),
                       QStringLiteral("-P"), QStringLiteral(VORQ_PACKAGE_SOURCE_DIR "/cmake/PackageTree.cmake")});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const QString staged = made.path() + QStringLiteral("/_CPack_Packages/Linux/DEB");
    for (const char* part : {"/opt", "/usr"}) {
        const QMap<QString, QString> first =
            accountOf(staged + QStringLiteral("/kiv-tallo-workbench-" VORQ_PACKAGE_VERSION "-Linux") + part);
        EXPECT_GT(first.size(), 30) << part;
        EXPECT_TRUE(first == accountOf(again.path() + QStringLiteral("/tree") + part)) << part << " differs";
    }
    const QMap<QString, QString> symbolsTree = accountOf(staged + QStringLiteral("/dbgsym"));
    EXPECT_GE(symbolsTree.size(), 20);
    EXPECT_TRUE(symbolsTree == accountOf(again.path() + QStringLiteral("/dbgsym"))) << "the debug trees differ";

    // Every date the commit's: the packages' members and their trees' entries, in order.
    const QString epoch = commitEpoch();
    ASSERT_FALSE(epoch.isEmpty());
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

    for (const QString& package : {deb, dbgsym}) {
        SCOPED_TRACE(package.toStdString());
        // Control and data compressed alike, with xz, as Debian's own packages.
        EXPECT_EQ(memberNames(contentOf(package)).join(QLatin1Char(' ')).toStdString(),
                  "debian-binary control.tar.xz data.tar.xz");
        const QList<qint64> dates = memberDates(contentOf(package));
        EXPECT_EQ(dates.size(), 3);
        for (qint64 date : dates)
            EXPECT_EQ(QString::number(date), epoch);
        QProcessEnvironment utc = environment;
        utc.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        const QStringList lines = QString::fromUtf8(outputOf(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package}, utc))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        QStringList names;
        for (const QString& line : lines) {
            EXPECT_TRUE(line.contains(commitDate)) << line.toStdString();
            names << line.section(QLatin1Char(' '), 5, 5, QString::SectionSkipEmpty);
        }
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(names, sorted);
    }

    // The debug package: installed and removed with the program, its symbols by build id.
    const auto field = [&](const QString& package, const char* name) {
        return QString::fromUtf8(outputOf(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package, QLatin1String(name)}).trimmed());
    };
    EXPECT_EQ(field(dbgsym, "Package"), QStringLiteral("kiv-tallo-workbench-dbgsym"));
    EXPECT_EQ(field(dbgsym, "Depends"), QStringLiteral("kiv-tallo-workbench (= " VORQ_PACKAGE_VERSION ")"));
    EXPECT_EQ(field(dbgsym, "Section"), QStringLiteral("debug"));
    QTemporaryDir symbols;
    ASSERT_TRUE(runToEnd(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), dbgsym, symbols.path()}).isEmpty());
    QTemporaryDir unpacked;
    ASSERT_TRUE(runToEnd(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked.path()}).isEmpty());
    QStringList ids;
    const QStringList programs = elfFiles(unpacked.path() + QStringLiteral("/opt/kiv_tallo_workbench"));
    EXPECT_GE(programs.size(), 20);
    for (const QString& file : programs) {
        const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]{2})([0-9a-f]+)"))
                                               .match(QString::fromLatin1(outputOf(QStringLiteral("readelf"), {QStringLiteral("-n"), file})));
        ASSERT_TRUE(id.hasMatch()) << file.toStdString();
        ids << id.captured(1) + id.captured(2);
        EXPECT_TRUE(QFileInfo::exists(symbols.path() + QStringLiteral("/usr/lib/debug/.build-id/") + id.captured(1) + "/" +
                                      id.captured(2) + ".debug"))
            << file.toStdString();
    }
    ids.sort();
    EXPECT_EQ(field(dbgsym, "Build-Ids"), ids.join(QLatin1Char(' ')));
    // The size dpkg-gencontrol would give each package's files.
    EXPECT_EQ(field(deb, "Installed-Size"), QString::number(installedSize(unpacked.path())));
    EXPECT_EQ(field(dbgsym, "Installed-Size"), QString::number(installedSize(symbols.path())));
    // The maintainer scripts that tell of workbenches running under an upgrade.
    QTemporaryDir control;
    ASSERT_TRUE(runToEnd(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), deb, control.path()}).isEmpty());
    for (const char* script : {"/preinst", "/postinst"}) {
        const QFileInfo info(control.path() + QLatin1String(script));
        EXPECT_TRUE(info.isExecutable()) << script;
    }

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

    // The menu entry starts the program in /opt.
    const std::string entry = testsupport::readFile(
        (unpacked.path() + "/usr/share/applications/" + kDesktopId + ".desktop").toStdString());
    EXPECT_NE(entry.find("\nExec=\"/opt/kiv_tallo_workbench/kiv_tallo_workbench\"\n"), std::string::npos) << entry;
    // No file names the build machine's folders (but the sanitized build's, whose sanitizers'
    // names of the source files no prefix map rewrites, as PackageReproducible says; the
    // package is never built so).
#if !defined(__SANITIZE_ADDRESS__)
    const QByteArray source = QByteArrayLiteral(VORQ_PACKAGE_SOURCE_DIR);
    for (const QString& file : elfFiles(unpacked.path() + QStringLiteral("/opt/kiv_tallo_workbench"))) {
        QFile elf(file);
        ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
        EXPECT_EQ(elf.readAll().indexOf(source), -1) << file.toStdString();
    }
#endif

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

// The upgrade installer of the build's folder is the same bytes, and its signature too,
// from two installs of the build into other folders at other times: what is packed is
// sorted, dated by the commit and owned by root, and gzip keeps no name or time.
TEST(PackageBuild, TheUpgradeInstallerOfTheBuildIsTheSameBytesFromTwoInstalls)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QByteArray installers[2];
    QByteArray signatures[2];
    const QString trees[2] = {folder.path() + QStringLiteral("/one/tree"), folder.path() + QStringLiteral("/two/deeper/tree")};
    for (int i = 0; i < 2; ++i) {
        QString failed = installInto(trees[i]);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        if (i == 1) {
            // Another time of the install: every file and folder dated otherwise.
            QDirIterator it(trees[i], QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList entries{trees[i]};
            while (it.hasNext())
                entries << it.next();
            failed = runIn(trees[i], QStringLiteral("touch"), QStringList{QStringLiteral("-h"), QStringLiteral("-d"), QStringLiteral("2001-02-03 04:05")} + entries,
                           commitDated());
            ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        }
        const QString installer = trees[i] + QStringLiteral(".run");
        failed = runIn(folder.path(), QStringLiteral(VORQ_PACKAGE_MAKE_INSTALLER),
                       {trees[i], QStringLiteral("/opt/kiv_tallo_workbench"), installer, QStringLiteral(VORQ_PACKAGE_KEY)},
                       commitDated());
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        installers[i] = contentOf(installer);
        signatures[i] = contentOf(installer + QStringLiteral(".sig"));
    }
    EXPECT_GT(installers[0].size(), 1000000);
    EXPECT_TRUE(installers[0] == installers[1]) << "two installers of one build differ";
    EXPECT_TRUE(signatures[0] == signatures[1]) << "their signatures differ";
    // The header names the digest of the tree it carries.
    const int marker = installers[0].indexOf("\n__VORQ_PAYLOAD__\n");
    ASSERT_GT(marker, 0);
    const QByteArray digest =
        QCryptographicHash::hash(installers[0].mid(marker + 18), QCryptographicHash::Sha256).toHex();
    EXPECT_NE(installers[0].left(marker).indexOf("\npayloadSha256=" + digest + "\n"), -1);
}

// The value of a variable in a build folder's CMake cache; empty when it is not there.
QString cached(const QString& build, const QString& name)
{
    QFile cache(build + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray key = name.toUtf8() + ':';
    for (const QByteArray& line : cache.readAll().split('\n')) {
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
    }
    return QString();
}

// What the compiler and the linker write is the same bytes from any checkout in any folder,
// with the compiler cache or without it (cmake/PackageReproducible.cmake): the project's
// first library, with its precompiled header, its batches, moc's file and the link, built
// without the cache from a copy of the checkout in a folder of another name and depth, is
// the suite's own, which the cache made, when its build folder lies inside the checkout as
// scripts/build and scripts/package put it: two checkouts, one build of each. A build
// folder elsewhere has no such twin, and a second copy is built without the cache to
// compare with. What the package adds to the programs (their layout, the strip, the debug
// symbols) is PackageBuild's.
TEST(PackageReproducible, ALibraryIsTheSameBytesWithTheCompilerCacheAndWithoutItFromTwoCheckouts)
{
#if defined(__SANITIZE_ADDRESS__)
    // GCC 12 writes the sanitizers' names of the source files (their reports' and globals'
    // locations) as it was given them, which no prefix map rewrites: the absolute paths
    // CMake gives, the batches' includes among them. The package is never built so.
    GTEST_SKIP() << "the sanitizers keep the source files' absolute paths";
#endif
    const QString source = QStringLiteral(VORQ_PACKAGE_SOURCE_DIR);
    const QString build = QStringLiteral(VORQ_PACKAGE_BUILD_DIR);
    QString buildInCheckout = QDir(source).relativeFilePath(build);
    const bool inside = !buildInCheckout.startsWith(QStringLiteral(".."));
    if (!inside)
        buildInCheckout = QStringLiteral("build");
    // The checkout's files as the working tree has them, new ones too.
    const QList<QByteArray> files =
        outputOf(QStringLiteral("git"), {QStringLiteral("-C"), source, QStringLiteral("ls-files"), QStringLiteral("-z"),
                                         QStringLiteral("--cached"), QStringLiteral("--others"),
                                         QStringLiteral("--exclude-standard")})
            .split('\0');
    ASSERT_GT(files.size(), 100);
    QStringList options{QStringLiteral("-G"), cached(build, QStringLiteral("CMAKE_GENERATOR")),
                        QStringLiteral("-DVORQ_BUILD_TESTS=OFF"), QStringLiteral("-DVORQ_BUILD_BENCH=OFF")};
    for (const char* name : {"CMAKE_BUILD_TYPE", "VORQ_OPTIMIZE", "VORQ_SANITIZE", "VORQ_UNITY", "VORQ_UNITY_BATCH"})
        options << QStringLiteral("-D%1=%2").arg(QLatin1String(name), cached(build, QLatin1String(name)));
    QProcessEnvironment cold = QProcessEnvironment::systemEnvironment();
    cold.insert(QStringLiteral("CCACHE_DISABLE"), QStringLiteral("1"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString checkouts[2] = {folder.path() + QStringLiteral("/second/copy/of/the-workbench"),
                                  folder.path() + QStringLiteral("/a/src")};
    QByteArray libraries[2];
    const int copies = inside ? 1 : 2;
    for (int i = 0; i < copies; ++i) {
        SCOPED_TRACE(checkouts[i].toStdString());
        for (const QByteArray& name : files) {
            const QString file = QString::fromUtf8(name);
            if (file.isEmpty() || !QFileInfo(source + QLatin1Char('/') + file).isFile())
                continue;
            const QString copy = checkouts[i] + QLatin1Char('/') + file;
            QDir().mkpath(QFileInfo(copy).path());
            ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + file, copy)) << file.toStdString();
        }
        const QString copyBuild = checkouts[i] + QLatin1Char('/') + buildInCheckout;
        QString failed = runIn(checkouts[i], QStringLiteral(VORQ_PACKAGE_CMAKE),
                               QStringList{QStringLiteral("-S"), checkouts[i], QStringLiteral("-B"), copyBuild} + options,
                               cold);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        failed = runIn(copyBuild, QStringLiteral(VORQ_PACKAGE_CMAKE),
                       {QStringLiteral("--build"), copyBuild, QStringLiteral("--target"), QStringLiteral("vorq_base"),
                        QStringLiteral("-j"), QStringLiteral("2")},
                       cold);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        libraries[i] = contentOf(copyBuild + QStringLiteral("/bin/libvorq_base.so"));
        ASSERT_GT(libraries[i].size(), 100000);
        EXPECT_EQ(libraries[i].indexOf(checkouts[i].toUtf8()), -1) << "the checkout's folder is in the library";
        EXPECT_NE(libraries[i].indexOf(".debug_line"), -1) << "no debug information to compare";
    }
    if (inside) {
        EXPECT_TRUE(libraries[0] == contentOf(build + QStringLiteral("/bin/libvorq_base.so")))
            << "the build without the cache differs from the suite's";
    } else {
        EXPECT_TRUE(libraries[0] == libraries[1]) << "two builds without the cache differ";
    }
}

} // namespace
