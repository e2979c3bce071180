#include "UpgradeObserver.h"

#include "InstallerPackage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_base/LogMask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <memory>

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
    case InstallerPackage::BadSignature:
        return UpgradeRefusal::NotSigned;
    case InstallerPackage::Missing:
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

void tellInstallerOutcome(const UpgradeHandOff& handOff)
{
    // Written by an installer that failed or refused, before it started this version again.
    QFile file(InstallerPackage::logFolder() + QStringLiteral("/upgrade.result"));
    if (!file.exists())
        return;
    const QByteArray word = file.open(QIODevice::ReadOnly) ? file.read(64).trimmed() : QByteArray();
    file.remove();
    LOG_WARN("the upgrade installer ended with: " << LogMask::text(word.toStdString()));
    static const std::pair<const char*, UpgradeRefusal> kWords[] = {
        {"managed", UpgradeRefusal::FolderLocked},   {"read-only", UpgradeRefusal::FolderLocked},
        {"running", UpgradeRefusal::OthersRunning}, {"damaged", UpgradeRefusal::Damaged}};
    UpgradeRefusal why = UpgradeRefusal::Failed;
    for (const auto& known : kWords) {
        if (word == known.first)
            why = known.second;
    }
    // The package the installer refused goes.
    if (auto upgrade = fromCore<&VORQCore::upgradeService>())
        upgrade->discardPackages();
    QTimer::singleShot(0, [handOff, why] { tellRefusal(handOff, why); });
}

} // namespace vorq
