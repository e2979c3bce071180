#include "UpgradeObserver.h"

#include "InstallerPackage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_base/LogMask.h"

namespace vorq {

QUpgradeObserver* makeUpgradeObserver(const UpgradeHandOff& handOff)
{
    auto* observer = new QUpgradeObserver;
    observer->showUpgradeInfo = [handOff](int code, const QString& notes, const QString& version, const QString& url,
                                          unsigned long long size) {
        if (UpgradePopup* prompt = UpgradePopup::createDialog(handOff.promptParent ? handOff.promptParent() : nullptr))
            prompt->showUpgradeInfo(code, notes, version, url, size);
    };
    observer->showDownloadComplete = [handOff](const QString& version, const QString& path, unsigned long long size) {
        if (UpgradePopup* prompt = UpgradePopup::createDialog(handOff.promptParent ? handOff.promptParent() : nullptr))
            prompt->showDownloadComplete(version, path, size);
    };
    observer->startInstall = [handOff](const QString& path) {
        if (!FileUtils::fileExists(path)) {
            LOG_ERROR("start install failed, file not exists");
            return;
        }
        InstallerPackage::startOnWorker(path, [handOff](const InstallerPackage::Result& started) {
            if (!started.ok()) {
                LOG_ERROR("start install failed, " << LogMask::text(started.text.toStdString()));
                return;
            }
            LOG_WARN("Install upgrade exit application");
            if (handOff.quitForInstall)
                handOff.quitForInstall();
        });
    };
    return observer;
}

} // namespace vorq
