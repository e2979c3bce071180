#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_core_export.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class CoreContext;
class UpgradeServicePrivate;

// Keeps the workbench up to date: asks for a newer version soon after the upgrade
// observer registers and then on a schedule (an hour after nothing was offered, eight
// after an offer) or on request, raises the new-version flag, downloads packages into
// the all-users "upgrade" folder and hands a package to the installer; relays the
// merchant tool's upgrade notice with its silence period. The work runs on the core
// queue; every callback runs on the main thread. Copies share one private part.
class VORQ_CORE_EXPORT UpgradeService
{
public:
    // The code is the offer's isObsolete, -1 when no answer can be had, or
    // manualUpgradeCode of why this installation cannot install the offer.
    using VersionCallback = std::function<void(int isObsolete, const QString& updateInfo, const QString& versionNum,
                                               const QString& outLink, unsigned long long fileSize)>;
    // 1 the package is there (path) with its detached signature "<path>.sig", 0 the
    // transfer gave no usable package, -1 no package path can be had, -2 the package
    // came but its signature could not be fetched (nothing can check it, so nothing
    // installs; the package stays for a retry), -3 the server has no signature for it
    // (the package is unsigned and is removed: no retry can help).
    using CompletionCallback = std::function<void(int code, std::string path)>;

    explicit UpgradeService(std::shared_ptr<CoreContext> context);
    UpgradeService(const UpgradeService& other);
    UpgradeService& operator=(const UpgradeService& other);
    ~UpgradeService();

    // The running version and the observer (taken over); starts the checks.
    void addUpgradeObserver(const QString& version, QUpgradeObserver* observer);
    // Taken over; asks once for the merchant tool's notice.
    void addDremUpgradeObserver(QDremUpgradeObserver* observer);
    // Told the flag now when it is set, and whenever it is set later.
    void addNewVersionCallback(std::function<void(bool)> callback);
    void removeNewVersionCallback();
    bool hasNewVersion() const;
    void parvuNewVersionReminder();
    // (-1, "", "", "", 0) when no answer can be had.
    void manualCheckUpgrade(VersionCallback callback);
    // Answers the download id at once. A package counts only at the offered size
    // (non-zero) and digest, from an HTTPS link of the offer; its signature is fetched
    // after it and kept beside it.
    std::string downloadPackage(std::string version, std::string url, unsigned long long fileSize,
                                std::function<void(int)> progress, CompletionCallback completion);
    // A cancelled download reports nothing.
    void cancelDownload(const std::string& downloadId);
    // Hands a package of the upgrade folder to the observer's install callback; one that
    // is not the package offered is removed and reported to its installRefused.
    void installUpgrade(const QString& packagePath);
    // Removes every downloaded package (the installer refused or failed one).
    void discardPackages();
    // The check's code of an offer this installation cannot install, and back (None for
    // any other code).
    static int manualUpgradeCode(UpgradeRefusal why);
    static UpgradeRefusal manualUpgradeRefusal(int code);

private:
    std::shared_ptr<UpgradeServicePrivate> d;
};
