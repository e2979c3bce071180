#pragma once

#include "vorq_core/UpgradeService.h"

#include <atomic>
#include <map>
#include <set>

class CloudStorageRequest;
namespace login {
struct UpgradeInfo;
}

class UpgradeServicePrivate : public std::enable_shared_from_this<UpgradeServicePrivate>
{
public:
    explicit UpgradeServicePrivate(std::shared_ptr<CoreContext> context);
    ~UpgradeServicePrivate();

    std::shared_ptr<CoreContext> context() const { return m_context.lock(); }
    void runOnQueue(std::function<void(UpgradeServicePrivate&)> task);

    // On the core queue.
    void addUpgradeObserver(std::string version, QUpgradeObserver* observer);
    void addDremUpgradeObserver(QDremUpgradeObserver* observer);
    void manualCheck(UpgradeService::VersionCallback callback);
    void startDownload(const std::string& id, const std::string& version, const std::string& url, u64 fileSize,
                       std::function<void(int)> progress, UpgradeService::CompletionCallback completion);
    void install(const std::string& path);
    void cancelDownload(const std::string& id);
    // The packages of the upgrade folder: all, or those of the running version or older.
    void removePackages(bool all);
    UpgradeRefusal installRefusal() const;

    // Main thread.
    void setNewVersionCallback(std::function<void(bool)> callback);
    bool hasNewVersion() const { return m_hasNewVersion; }
    void raiseNewVersion();

private:
    // What an offer promised of its package.
    struct Offer
    {
        std::string version;
        u64 fileSize = 0;
        std::string sha256;
    };

    void startCheckTimer(u64 ms);
    void checkUpgrade(u64 timerId);
    void handleUpgradeInfo(std::shared_ptr<login::UpgradeInfo> info);
    void remember(const login::UpgradeInfo& info);
    // A package link of the upgrade or file service, and the package's digest.
    bool acceptableOffer(const login::UpgradeInfo& info) const;
    void saveNewVersion(const std::string& version);
    void notifyNewVersion();
    bool acceptableLink(const std::string& url) const;
    std::string packagePath(const std::string& url, const std::string& version) const;
    bool packageCounts(const std::string& path, const Offer& offer) const;
    // The package of the offer when it is already there, else "".
    std::string downloadedPackagePath(const std::string& url) const;
    void downloadFinished(const std::shared_ptr<CloudStorageRequest>& request, const std::string& url,
                          const Offer& offer, const UpgradeService::CompletionCallback& completion);
    // Fetches the signature of the package, which is there and counts, beside it.
    void fetchSignature(const std::string& id, const std::string& url, const Offer& offer,
                        const UpgradeService::CompletionCallback& completion);
    void signatureFinished(const std::shared_ptr<CloudStorageRequest>& request, const std::string& url,
                           const Offer& offer, const UpgradeService::CompletionCallback& completion);
    // Ends a download: false when it was cancelled, and then it reports nothing.
    bool endDownload(const std::string& id);
    void handleUpgradeNotice(const std::string& version, const std::string& content, int silentDays);

    std::weak_ptr<CoreContext> m_context;
    std::atomic<bool> m_hasNewVersion{false};
    // Main thread.
    std::function<void(bool)> m_newVersionCallback;
    // Core queue.
    std::unique_ptr<QUpgradeObserver> m_upgradeObserver;
    std::unique_ptr<QDremUpgradeObserver> m_dremObserver;
    std::string m_currentVersion;
    u64 m_checkTimerId = 0;
    std::map<std::string, Offer> m_offers; // by package URL
    std::set<std::string> m_downloads;     // ids of the downloads running, package or signature
};
