#include "UpgradeObserver.h"

#include "InstallerPackage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_base/LogMask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace vorq {

namespace {

// How long the folder's other workbenches are waited for, as the installer waits.
const int kWaitSeconds = 60;

QWidget* promptParent(const UpgradeHandOff& handOff)
{
    return handOff.promptParent ? handOff.promptParent() : nullptr;
}

void tellRefusal(const UpgradeHandOff& handOff, UpgradeRefusal why)
{
    if (UpgradePopup* prompt = UpgradePopup::current(promptParent(handOff)))
        prompt->showRefusal(why);
}

UpgradeRefusal refusalOf(InstallerPackage::Code code)
{
    switch (code) {
    case InstallerPackage::Ok:
        return UpgradeRefusal::None;
    case InstallerPackage::NoSignature:
        return UpgradeRefusal::Unsigned;
    case InstallerPackage::BadSignature:
        return UpgradeRefusal::NotSigned;
    case InstallerPackage::Missing:
    case InstallerPackage::Damaged:
        return UpgradeRefusal::Damaged;
    case InstallerPackage::NoPublisherKey:
        return UpgradeRefusal::NoPublisherKey;
    case InstallerPackage::FolderLocked:
        return UpgradeRefusal::FolderLocked;
    case InstallerPackage::NotStarted:
        break;
    }
    return UpgradeRefusal::Failed;
}

void startChecked(const UpgradeHandOff& handOff, const QString& path)
{
    InstallerPackage::startOnWorker(path, [handOff](const InstallerPackage::Result& started) {
        if (!started.ok()) {
            LOG_ERROR("start install failed, " << LogMask::text(started.text.toStdString()));
            tellRefusal(handOff, refusalOf(started.code));
            return;
        }
        LOG_WARN("Install upgrade exit application");
        if (handOff.quitForInstall)
            handOff.quitForInstall();
    });
}

// The installer replaces the folder once every program of it has ended: the folder's
// other workbenches are waited for here, with the prompt counting, before this one ends.
void startWhenAlone(const UpgradeHandOff& handOff, const QString& path)
{
    if (InstallerPackage::otherWorkbenches() == 0) {
        startChecked(handOff, path);
        return;
    }
    auto* timer = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    const auto step = [handOff, path, timer, waited] {
        const int others = InstallerPackage::otherWorkbenches();
        const int left = kWaitSeconds - int(waited->elapsed() / 1000);
        if (others > 0 && left > 0) {
            if (UpgradePopup* prompt = UpgradePopup::current(promptParent(handOff)))
                prompt->showWaiting(others, left);
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (others == 0) {
            startChecked(handOff, path);
            return;
        }
        LOG_WARN("upgrade not installed, " << others << " other workbench(es) of the folder still run");
        tellRefusal(handOff, UpgradeRefusal::OthersRunning);
    };
    QObject::connect(timer, &QTimer::timeout, step);
    timer->start(500);
    step();
}

// How long the window the prompt opens over is waited for to become active: a window
// manager may never activate it.
const int kActivationWaitMs = 3000;

// The reason of an installer's outcome, told at the start that follows it: once the login
// window is active, in the prompt over it (transient for it), which takes the keyboard
// then and gives it back when it closes. Activated before, the login window's own
// activation as it maps would take the keyboard from it again.
void tellOverActiveWindow(const UpgradeHandOff& handOff, UpgradeRefusal why, const QString& programs)
{
    auto* wait = new QTimer;
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    const auto tell = [handOff, why, programs, wait, waited] {
        QWidget* over = promptParent(handOff);
        if (over && !over->isActiveWindow() && waited->elapsed() < kActivationWaitMs)
            return;
        wait->stop();
        wait->deleteLater();
        UpgradePopup* prompt = UpgradePopup::current(over);
        if (!prompt)
            return;
        prompt->showRefusal(why, programs);
        UiUtils::SetForegroundWidget(prompt);
    };
    QObject::connect(wait, &QTimer::timeout, tell);
    wait->start(50);
}

} // namespace

QUpgradeObserver* makeUpgradeObserver(const UpgradeHandOff& handOff)
{
    auto* observer = new QUpgradeObserver;
    observer->showUpgradeInfo = [handOff](int code, const QString& notes, const QString& version, const QString& url,
                                          unsigned long long size) {
        if (UpgradePopup* prompt = UpgradePopup::createDialog(promptParent(handOff)))
            prompt->showUpgradeInfo(code, notes, version, url, size);
    };
    observer->showDownloadComplete = [handOff](const QString& version, const QString& path, unsigned long long size) {
        if (UpgradePopup* prompt = UpgradePopup::createDialog(promptParent(handOff)))
            prompt->showDownloadComplete(version, path, size);
    };
    observer->installRefusal = [] { return refusalOf(InstallerPackage::installable()); };
    observer->showManualUpgrade = [handOff](const QString& version, UpgradeRefusal why) {
        if (UpgradePopup* prompt = UpgradePopup::createDialog(promptParent(handOff)))
            prompt->showManualUpgrade(version, why);
    };
    observer->installRefused = [handOff](UpgradeRefusal why) { tellRefusal(handOff, why); };
    observer->startInstall = [handOff](const QString& path) {
        if (!FileUtils::fileExists(path)) {
            LOG_ERROR("start install failed, file not exists");
            tellRefusal(handOff, UpgradeRefusal::Damaged);
            return;
        }
        startWhenAlone(handOff, path);
    };
    return observer;
}

namespace {

// The file of the folder's program as a package manager replaces it: another file (device
// and inode) at its path. Zero for none.
std::pair<dev_t, ino_t> fileIdentity(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {status.st_dev, status.st_ino};
}

} // namespace

void watchProgramReplaced(const UpgradeHandOff& handOff, int intervalMs)
{
    const QString program = QString::fromStdString(FileUtils::applicationDirPath()) + QStringLiteral("/kiv_tallo_workbench");
    const auto started = fileIdentity(program);
    if (started.second == 0)
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [handOff, program, started, timer] {
        const auto now = fileIdentity(program);
        // Gone is a removal or an upgrade midway: only a new file in its place is told.
        if (now.second == 0 || now == started)
            return;
        timer->stop();
        timer->deleteLater();
        LOG_WARN("the folder's program was replaced while the workbench ran: the agent is told to restart it");
        tellOverActiveWindow(handOff, UpgradeRefusal::ReplacedUnder, QString());
    });
    timer->start(intervalMs);
}

void tellInstallerOutcome(const UpgradeHandOff& handOff)
{
    // What an ended installer left beside the folder goes, whatever this start follows.
    InstallerPackage::removeLeftStages();
    // Told by an installer that failed or refused, before it started this version again:
    // in the environment, which a full disk cannot lose, and in the log folder.
    QByteArray told = qgetenv("VORQ_UPGRADE_RESULT");
    qunsetenv("VORQ_UPGRADE_RESULT");
    QFile file(InstallerPackage::logFolder() + QStringLiteral("/upgrade.result"));
    if (file.exists()) {
        if (told.isEmpty() && file.open(QIODevice::ReadOnly))
            told = file.read(1024);
        file.close();
        file.remove();
    }
    const QList<QByteArray> words = told.simplified().split(' ');
    const QByteArray word = words.first();
    if (word.isEmpty())
        return;
    LOG_WARN("the upgrade installer ended with: " << LogMask::text(told.simplified().toStdString()));
    static const std::pair<const char*, UpgradeRefusal> kWords[] = {
        {"managed", UpgradeRefusal::FolderLocked}, {"read-only", UpgradeRefusal::FolderLocked},
        {"damaged", UpgradeRefusal::Damaged},      {"no-space", UpgradeRefusal::NoSpace},
        {"ended", UpgradeRefusal::Interrupted}};
    UpgradeRefusal why = UpgradeRefusal::Failed;
    for (const auto& known : kWords) {
        if (word == known.first)
            why = known.second;
    }
    // After "running" the programs that still ran: only workbenches, or which others.
    QStringList programs;
    static const QRegularExpression kProgramName(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    for (int i = 1; word == "running" && i < words.size() && programs.size() < 8; ++i) {
        const QString name = QString::fromLatin1(words[i]);
        if (kProgramName.match(name).hasMatch() && name != QLatin1String("kiv_tallo_workbench") &&
            !programs.contains(name))
            programs << name;
    }
    if (word == "running")
        why = programs.isEmpty() ? UpgradeRefusal::OthersRunning : UpgradeRefusal::ProgramRunning;
    // The package the installer refused goes.
    if (auto upgrade = fromCore<&VORQCore::upgradeService>())
        upgrade->discardPackages();
    tellOverActiveWindow(handOff, why, programs.join(QStringLiteral(", ")));
}

} // namespace vorq
