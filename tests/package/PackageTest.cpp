// The workbench as it is installed: the application folder `cmake --install` lays out in
// a temporary prefix, its program started from there against the stand-in and driven
// through the X server; and the upgrade the stand-in offers, which replaces that folder
// with a newer version of it that logs in.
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
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <string>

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

    QTemporaryDir m_prefix;
    // The program the upgrade started, once the probe told its pid.
    long long m_started = 0;
};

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
    // The newer folder: the same install with the next version's program.
    const QString stage = m_prefix.path() + QStringLiteral("/next");
    QString failed = installInto(stage);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(copyReplacing(QStringLiteral(VORQ_PACKAGE_NEXT_PROGRAM), stage + QLatin1Char('/') + kProgram));
    ASSERT_TRUE(carryPublisherKey(stage));
    const QString package = m_prefix.path() + QStringLiteral("/workbench-upgrade");
    failed = runToEnd(QStringLiteral(VORQ_PACKAGE_MAKE_INSTALLER),
                      {stage, installed, package, QStringLiteral(VORQ_PACKAGE_KEY)});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QDir(stage).removeRecursively();

    const std::string content = testsupport::readFile(package.toStdString());
    ASSERT_FALSE(content.empty());
    standIn.putFile("workbench-upgrade", content);
    standIn.putFile("workbench-upgrade.sig", testsupport::readFile((package + ".sig").toStdString()));
    Json::Value script(Json::objectValue);
    Json::Value& offer = script["offer"];
    offer["isObsolete"] = 1;
    offer["versionNum"] = VORQ_PACKAGE_NEXT_VERSION;
    offer["updateInfo"] = "Faster replies";
    offer["outLink"] = standIn.httpBase() + "/support/package?name=workbench-upgrade";
    offer["fileSize"] = Json::UInt64(content.size());
    offer["sha256"] = testsupport::sha256Hex(content);
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(200, standIn.answerAs("/support/script", exchange).status);

    // The installed version finds the offer at its start, over its login window; it speaks
    // Chinese, as it starts: "Upgrade Now", then "Install".
    ASSERT_TRUE(run->start());
    ASSERT_TRUE(clickWhenShown("upgrade offered", QStringLiteral("confirmBtn"), QStringLiteral("立即升级")));
    ASSERT_TRUE(clickWhenShown("package downloaded", QStringLiteral("confirmBtn"), QStringLiteral("安装")));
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

    // The new version quits as any does; it is no child of the test, so its end is watched.
    ASSERT_NO_FATAL_FAILURE(quit());
    EXPECT_TRUE(step("new version ended", [&] { return !sessionAlive(m_started); }, 15000));
}

} // namespace
