/*
 * Learns of newer versions, fetches the offered package with its signature and hands it to the
 * observer's installer callback. Most facade calls become tasks on the core queue, where the
 * private part keeps the known offers, the running downloads and the check timer; answers go out
 * on the main queue. The upgrade observer has to be registered first, since it brings the running
 * version and starts the timer. A check leads to an offer, the offer is remembered with its
 * digest, and both a download and an install are measured against that remembered offer.
 */
#include "UpgradeService.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Types.h"
#include "vorq_base/QtText.h"

#include "inner/AuxClock.h"
#include "inner/CoreContext.h"
#include "inner/ServiceHandle.h"
#include "inner/UpgradeServicePrivate.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"
#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_core/storage/SharedStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

using vorq::qttext::qs;

namespace {

// Holds a JSON object with two fields: checkVersion, the version running when the offer came, and
// newVersion, the version offered.
const char kVersionKey[] = "UPGRADE_VERSION_NUM";
// Time of the last finished automatic check, in milliseconds; 0 means there was none.
const char kCheckTimeKey[] = "CHECK_UPGRADE_TIME";
// The silent days that came with the last notice shown. Zero means the next notice is not held
// back.
const char kPopCountdownKey[] = "UPGRADE_POP_COUNTDOWN";
const char kPopTimeKey[] = "UPGRADE_POP_TIME";
// The version for which the manual notice was last shown, so that a restart does not bring the
// same notice again.
const char kManualNoticeKey[] = "UPGRADE_MANUAL_NOTICE";
// packagePath builds names with this prefix and removePackages takes them apart again, so the two
// must change together.
const char kPackagePrefix[] = "kiv_tallo_workbench_";
const u64 kFirstCheckMs = 100;
const u64 kRetryMs = 3600000;   // an hour after nothing was offered
const u64 kOfferedMs = 28800000; // eight hours after an offer
const u64 kSignatureMaxBytes = 16384; // far above any Ed25519 or RSA signature

// The package's detached signature lies beside it.
std::string signaturePathOf(const std::string& packagePath)
{
    return packagePath + ".sig";
}

// The version answer names no address for the signature: it is the package's address with
// ".sig" appended to its path, its query kept, as a file server keeps "<file>.sig" beside
// "<file>".
std::string signatureUrlOf(const std::string& packageUrl)
{
    // The suffix goes before the query or fragment: "a/b.run?t=1" becomes "a/b.run.sig?t=1". Added
    // at the very end it would become part of the query's value.
    const std::size_t end = packageUrl.find_first_of("?#");
    if (end == std::string::npos)
        return packageUrl + ".sig";
    return packageUrl.substr(0, end) + ".sig" + packageUrl.substr(end);
}

// Letters, digits, dots and dashes of a version, fit for a file name.
std::string fileSafe(const std::string& version)
{
    // Underscores are dropped along with path separators, because removePackages splits the file
    // name at underscores. "1.2_3/b" gives "1.23b"; a version with no fitting character gives an
    // empty string, which packagePath handles.
    std::string safe;
    for (char c : version) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-')
            safe += c;
    }
    return safe;
}

// -1, 0 or 1 as the dotted version a is older than, the same as or newer than b.
int compareVersions(const QString& a, const QString& b)
{
    // Parts are compared as numbers, so 1.10 is newer than 1.9, and a part that is absent counts
    // as 0, so 1.2 equals 1.2.0. A part that is not a whole number, such as "2-beta", also counts
    // as 0.
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int l = i < left.size() ? left[i].toInt() : 0;
        const int r = i < right.size() ? right[i].toInt() : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// A package digest as the version query gives it: 64 lower-case hexadecimal digits.
bool isPackageDigest(const std::string& digest)
{
    // packageCounts compares digests as text, so length and letter case matter here.
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The link lies in the domain of the service's address: its host or one below it, over
// https, or at the service's own address with its scheme (a test deployment's http).
bool linkOfService(const QUrl& link, const std::string& serviceUrl)
{
    const QUrl service(qs(serviceUrl));
    const QString domain = service.host().toLower();
    // Without a host to compare with, as with an empty service address, no link matches.
    if (!service.isValid() || domain.isEmpty())
        return false;
    const QString host = link.host().toLower();
    // The dot in front keeps a longer name with the same ending out: for the domain up.lan,
    // a.up.lan passes and aup.lan does not.
    if (host != domain && !host.endsWith(QLatin1Char('.') + domain))
        return false;
    // Over https the port is not compared, and hosts below the domain pass too.
    if (link.scheme() == QLatin1String("https"))
        return true;
    // port(80) puts 80 where an address names no port, so an address without one equals the same
    // address with ":80".
    return host == domain && link.scheme() == service.scheme() && link.port(80) == service.port(80);
}

} // namespace

// --- The facade ------------------------------------------------------------------------------

UpgradeService::UpgradeService(std::shared_ptr<CoreContext> context)
    : d(std::make_shared<UpgradeServicePrivate>(std::move(context)))
{
}

VORQ_SERVICE_HANDLE_MEMBERS(UpgradeService)

void UpgradeService::addUpgradeObserver(const QString& version, QUpgradeObserver* observer)
{
    // The version is turned into a std::string before the task is queued; the private part takes
    // over the observer when the task runs.
    const std::string running = version.toStdString();
    d->runOnQueue([running, observer](UpgradeServicePrivate& self) { self.addUpgradeObserver(running, observer); });
}

// Register the upgrade observer first: the notice query made here sends the running version, which
// that call sets.
void UpgradeService::addDremUpgradeObserver(QDremUpgradeObserver* observer)
{
    d->runOnQueue([observer](UpgradeServicePrivate& self) { self.addDremUpgradeObserver(observer); });
}

void UpgradeService::addNewVersionCallback(std::function<void(bool)> callback)
{
    d->setNewVersionCallback(std::move(callback));
}

// A notification already posted finds no callback when it runs, because notifyNewVersion reads the
// callback at that moment and not when it posts.
void UpgradeService::removeNewVersionCallback()
{
    d->setNewVersionCallback({});
}

bool UpgradeService::hasNewVersion() const
{
    return d->hasNewVersion();
}

// Raises the new-version flag without any offer behind it; the callback, if set, then hears true.
void UpgradeService::parvuNewVersionReminder()
{
    d->raiseNewVersion();
}

// Without a callback nothing is asked of the server, as nobody would hear the answer.
void UpgradeService::manualCheckUpgrade(VersionCallback callback)
{
    if (callback)
        d->runOnQueue([callback](UpgradeServicePrivate& self) { self.manualCheck(callback); });
}

// The id is made before the task is queued, so the caller can cancel at once. The completion hears
// 1 with the path when package and signature are in place, 0 when the package failed or is not the
// one offered, -1 when the download was refused before it began, -2 when the signature could not
// be fetched and -3 when the server has none. A download cancelled before its end reports nothing.
std::string UpgradeService::downloadPackage(std::string version, std::string url, unsigned long long fileSize,
                                            std::function<void(int)> progress, CompletionCallback completion)
{
    const std::string id = TextUtils::UUID_String();
    d->runOnQueue([id, version, url, fileSize, progress, completion](UpgradeServicePrivate& self) {
        self.startDownload(id, version, url, fileSize, progress, completion);
    });
    return id;
}

void UpgradeService::cancelDownload(const std::string& downloadId)
{
    if (!downloadId.empty())
        d->runOnQueue([downloadId](UpgradeServicePrivate& self) { self.cancelDownload(downloadId); });
}

// Removes packages newer than the running version as well, together with their signatures.
void UpgradeService::discardPackages()
{
    d->runOnQueue([](UpgradeServicePrivate& self) { self.removePackages(true); });
}

// Shifts a refusal below -10, clear of the -1 that manualCheck answers on failure: a refusal with
// the value 2 travels as -12.
int UpgradeService::manualUpgradeCode(UpgradeRefusal why)
{
    return -10 - int(why);
}

// The inverse of manualUpgradeCode. FolderLocked and Failed serve as the lowest and highest
// refusal, so one added outside that span would read as None here.
UpgradeRefusal UpgradeService::manualUpgradeRefusal(int code)
{
    return code <= -10 - int(UpgradeRefusal::FolderLocked) && code >= -10 - int(UpgradeRefusal::Failed)
               ? UpgradeRefusal(-10 - code)
               : UpgradeRefusal::None;
}

void UpgradeService::installUpgrade(const QString& packagePath)
{
    const std::string path = packagePath.toStdString();
    d->runOnQueue([path](UpgradeServicePrivate& self) { self.install(path); });
}

// --- The private part ----------------------------------------------------------------------------

UpgradeServicePrivate::UpgradeServicePrivate(std::shared_ptr<CoreContext> context)
    : m_context(context)
{
}

UpgradeServicePrivate::~UpgradeServicePrivate() = default;

// The task receives the private part as an argument and so need not capture it. Without a context
// or a core queue the task is dropped and its callbacks hear nothing. weak_from_this needs an
// object already owned by a shared_ptr, so this cannot be used from the constructor.
void UpgradeServicePrivate::runOnQueue(std::function<void(UpgradeServicePrivate&)> task)
{
    auto context = this->context();
    auto queue = context ? context->coreQueue() : nullptr;
    if (!queue)
        return;
    queue->dispatchWhileAlive(weak_from_this(), [this, task = std::move(task)] { task(*this); });
}

void UpgradeServicePrivate::addUpgradeObserver(std::string version, QUpgradeObserver* observer)
{
    // Order matters here: removePackages compares with this version, and startCheckTimer does
    // nothing until the observer below is set.
    m_currentVersion = std::move(version);
    m_upgradeObserver.reset(observer);
    // The packages of this version or an older one are installed or past.
    removePackages(false);
    startCheckTimer(kFirstCheckMs);
    auto context = this->context();
    if (!context)
        return;
    Json::Value stored;
    if (!JSONUtils::parseJSON(context->sharedStorage()->stringValue(kVersionKey), stored))
        return;
    // With 1.2 running and 1.2 to 1.3 stored, the flag is raised again after a restart. Once 1.3
    // runs, checkVersion no longer matches and the old offer stays quiet.
    const std::string checked = JSONUtils::optString("checkVersion", stored);
    const std::string offered = JSONUtils::optString("newVersion", stored);
    // An offer made to this very version in an earlier run, not yet installed.
    if (!checked.empty() && !offered.empty() && checked == m_currentVersion && offered != m_currentVersion) {
        m_hasNewVersion = true;
        notifyNewVersion();
    }
}

void UpgradeServicePrivate::removePackages(bool all)
{
    auto context = this->context();
    if (!context || context->allUserPath().empty())
        return;
    QDir folder(qs(FileUtils::appendComponent(context->allUserPath(), "upgrade")));
    const QString prefix = QLatin1String(kPackagePrefix);
    const QString running = qs(m_currentVersion);
    // entryList returns its own list of names, so removing files does not disturb the loop.
    for (const QString& name : folder.entryList(QDir::Files)) {
        // "kiv_tallo_workbench_<version>_<digest>.run" and its ".sig"; earlier builds'
        // ".exe" names go as well.
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('_'));
        // For "1.2.0_ab.run" after the prefix the parts are "1.2.0" and "ab.run": removed when
        // 1.2.0 or later runs, kept when 1.1.0 runs. The ".sig" name splits the same way, so both
        // files go together. A name without a version has one part and is left to the other two
        // conditions.
        const bool installed = parts.size() == 2 && compareVersions(parts[0], running) <= 0;
        if (name.startsWith(prefix) && (all || installed || name.contains(QLatin1String(".exe")))) {
            LOG_INFO("upgrade package removed: " << name.toStdString());
            folder.remove(name);
        }
    }
}

// Without an observer, or without its function, the answer is None and the upgrade counts as
// installable. The function runs on the core queue, unlike the callbacks posted to the main queue,
// so it must be fit to run there.
UpgradeRefusal UpgradeServicePrivate::installRefusal() const
{
    return m_upgradeObserver && m_upgradeObserver->installRefusal ? m_upgradeObserver->installRefusal()
                                                                  : UpgradeRefusal::None;
}

void UpgradeServicePrivate::startCheckTimer(u64 ms)
{
    auto context = this->context();
    // A nonzero id means a timer is pending, so a second registration of the observer does not
    // start a second chain of checks.
    if (!context || !m_upgradeObserver || m_checkTimerId != 0)
        return;
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    m_checkTimerId = AuxClock::start(context->coreQueue(), ms, [weak](u64 timerId) {
        if (auto self = weak.lock())
            self->checkUpgrade(timerId);
    });
}

void UpgradeServicePrivate::checkUpgrade(u64 timerId)
{
    // A tick of a timer that is no longer the current one is ignored.
    if (timerId != m_checkTimerId)
        return;
    // Cleared before anything else, or startCheckTimer would refuse to start the next timer.
    m_checkTimerId = 0;
    auto context = this->context();
    if (!context)
        return;
    const u64 last = u64(context->sharedStorage()->intValue(kCheckTimeKey));
    const u64 now = AuxClock::timestamp();
    // After a check 20 minutes ago the timer waits another full hour. The stored time is compared
    // with one hour even after an offer; the eight hours live in the running timer alone, so a
    // restart shortens them. Should the clock have been set back, the unsigned difference becomes
    // huge and the check goes ahead.
    if (last != 0 && now - last < kRetryMs) {
        startCheckTimer(kRetryMs);
        return;
    }
    auto login = context->loginModule();
    if (!login)
        return;
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    // The first argument tells this automatic check, false, from the one asked for by hand, true.
    // The answer is moved to the core queue, where offers and timer are kept.
    login->queryVersion(false, m_currentVersion, [weak](std::shared_ptr<login::UpgradeInfo> info) {
        if (auto self = weak.lock())
            self->runOnQueue([info](UpgradeServicePrivate& s) { s.handleUpgradeInfo(info); });
    });
}

// Weighs the answer of an automatic check. No timer is pending at this point, so each way out past
// the context test stores the check time and starts the next timer; a new branch that left this
// out would end the checks.
void UpgradeServicePrivate::handleUpgradeInfo(std::shared_ptr<login::UpgradeInfo> info)
{
    auto context = this->context();
    if (!context)
        return;
    // A null answer, isObsolete 3 and an empty link are treated alike: nothing is offered, and the
    // next check comes after an hour.
    const bool offered = info && info->isObsolete != 3 && !info->outLink.empty();
    if (!offered || !acceptableOffer(*info)) {
        context->sharedStorage()->setIntValue(kCheckTimeKey, i64(AuxClock::timestamp()));
        startCheckTimer(kRetryMs);
        return;
    }
    // Must come before the observer hears of the offer, because startDownload refuses an address
    // whose digest is not remembered.
    remember(*info);
    // An offer this installation cannot install is told of once, and nothing downloads.
    const UpgradeRefusal refusal = installRefusal();
    if (refusal != UpgradeRefusal::None) {
        LOG_WARN("upgrade to " << LogMask::text(info->versionNum) << " offered, this installation cannot install it ("
                               << int(refusal) << ")");
        SharedStorage& store = *context->sharedStorage();
        // The observer exists here, since installRefusal answers None without one.
        if (store.stringValue(kManualNoticeKey) != info->versionNum && m_upgradeObserver->showManualUpgrade) {
            // Stored before the notice is posted, so the same version is not announced again by
            // later checks or later runs.
            store.setStringValue(kManualNoticeKey, info->versionNum);
            auto callback = m_upgradeObserver->showManualUpgrade;
            const QString version = qs(info->versionNum);
            MainQueue::asyncDispatch([callback, version, refusal] { callback(version, refusal); });
        }
        // saveNewVersion is not reached on this way, so an offer that cannot be installed does not
        // raise the new-version flag.
        store.setIntValue(kCheckTimeKey, i64(AuxClock::timestamp()));
        startCheckTimer(kOfferedMs);
        return;
    }
    // Not empty when package and signature are already on disk and match the offer; the observer
    // is then told of a finished download instead of a new version.
    const std::string path = downloadedPackagePath(info->outLink);
    if (m_upgradeObserver) {
        const QString version = qs(info->versionNum);
        const u64 size = info->fileSize;
        if (!path.empty() && m_upgradeObserver->showDownloadComplete) {
            // The callback is copied out, so the posted call does not depend on the observer still
            // being there when the main queue runs it.
            auto callback = m_upgradeObserver->showDownloadComplete;
            MainQueue::asyncDispatch([callback, version, path, size] { callback(version, qs(path), size); });
        } else if (path.empty() && m_upgradeObserver->showUpgradeInfo) {
            auto callback = m_upgradeObserver->showUpgradeInfo;
            const int obsolete = info->isObsolete;
            const QString notes = qs(info->updateInfo);
            const QString link = qs(info->outLink);
            MainQueue::asyncDispatch(
                [callback, obsolete, notes, version, link, size] { callback(obsolete, notes, version, link, size); });
        }
    }
    const std::string version = info->versionNum;
    runOnQueue([version](UpgradeServicePrivate& self) { self.saveNewVersion(version); });
    context->sharedStorage()->setIntValue(kCheckTimeKey, i64(AuxClock::timestamp()));
    startCheckTimer(kOfferedMs);
}

void UpgradeServicePrivate::remember(const login::UpgradeInfo& info)
{
    // The package address is the key, so a later offer for the same address replaces the earlier
    // version, size and digest.
    if (!info.outLink.empty())
        m_offers[info.outLink] = Offer{info.versionNum, info.fileSize, info.sha256};
}

bool UpgradeServicePrivate::acceptableOffer(const login::UpgradeInfo& info) const
{
    if (!acceptableLink(info.outLink)) {
        LOG_WARN("upgrade offer refused, its package is not of the upgrade or file service");
        return false;
    }
    // The digest is what packageCounts later holds the file against; an offer without one could
    // not be matched to any file.
    if (!isPackageDigest(info.sha256)) {
        LOG_WARN("upgrade offer refused, it names no digest of its package");
        return false;
    }
    return true;
}

// Answers the callback with -1 on failure, with a code from manualUpgradeCode when this
// installation cannot install the offer, and otherwise with the server's isObsolete, even when
// nothing is offered. It neither stores the check time nor touches the timer, so the automatic
// checks keep their rhythm.
void UpgradeServicePrivate::manualCheck(UpgradeService::VersionCallback callback)
{
    const auto failed = [callback] {
        MainQueue::asyncDispatch([callback] { callback(-1, QString(), QString(), QString(), 0); });
    };
    auto context = this->context();
    auto login = context ? context->loginModule() : nullptr;
    if (!m_upgradeObserver || !login) {
        failed();
        return;
    }
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    login->queryVersion(true, m_currentVersion, [weak, callback, failed](std::shared_ptr<login::UpgradeInfo> info) {
        if (!info) {
            failed();
            return;
        }
        auto self = weak.lock();
        if (!self)
            return;
        // Answered on the core queue, where the offer is weighed and kept.
        self->runOnQueue([info, callback, failed](UpgradeServicePrivate& s) {
            const bool offered = info->isObsolete != 3 && !info->outLink.empty();
            if (offered && !s.acceptableOffer(*info)) {
                failed();
                return;
            }
            s.remember(*info);
            // The observer is asked only about a real offer, so an answer without one is not
            // turned into a refusal.
            const UpgradeRefusal refusal = offered ? s.installRefusal() : UpgradeRefusal::None;
            if (refusal != UpgradeRefusal::None) {
                const QString version = qs(info->versionNum);
                const int code = UpgradeService::manualUpgradeCode(refusal);
                MainQueue::asyncDispatch([callback, code, version] { callback(code, QString(), version, QString(), 0); });
                return;
            }
            s.saveNewVersion(info->versionNum);
            const int obsolete = info->isObsolete;
            const QString notes = qs(info->updateInfo);
            const QString version = qs(info->versionNum);
            const QString link = qs(info->outLink);
            const u64 size = info->fileSize;
            MainQueue::asyncDispatch(
                [callback, obsolete, notes, version, link, size] { callback(obsolete, notes, version, link, size); });
        });
    });
}

void UpgradeServicePrivate::saveNewVersion(const std::string& version)
{
    auto context = this->context();
    if (!context)
        return;
    SharedStorage& store = *context->sharedStorage();
    Json::Value stored;
    // A stored text that is unreadable or not an object is replaced by an empty object, because
    // fields cannot be set by name on other JSON kinds.
    if (!JSONUtils::parseJSON(store.stringValue(kVersionKey), stored) || !stored.isObject())
        stored = Json::Value(Json::objectValue);
    // The same offer coming back, say 1.3 while 1.2 runs, ends here without writing or notifying.
    // In a new run addUpgradeObserver raises the flag from the stored pair instead.
    if (JSONUtils::optString("checkVersion", stored) == m_currentVersion
        && JSONUtils::optString("newVersion", stored) == version)
        return;
    stored["checkVersion"] = m_currentVersion;
    stored["newVersion"] = version;
    store.setStringValue(kVersionKey, JSONUtils::stringFromJSON(stored));
    // An offer equal to the running version, or with no version, is stored but raises no flag. The
    // flag is not lowered here either.
    if (!version.empty() && version != m_currentVersion) {
        m_hasNewVersion = true;
        notifyNewVersion();
    }
}

void UpgradeServicePrivate::notifyNewVersion()
{
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    // Callback and flag are read when the main queue gets here, so a callback set or removed in
    // the meantime counts.
    MainQueue::asyncDispatch([weak] {
        auto self = weak.lock();
        if (self && self->m_newVersionCallback)
            self->m_newVersionCallback(self->m_hasNewVersion);
    });
}

void UpgradeServicePrivate::setNewVersionCallback(std::function<void(bool)> callback)
{
    m_newVersionCallback = std::move(callback);
    // A callback set after the offer came still hears of it.
    if (m_hasNewVersion)
        notifyNewVersion();
}

void UpgradeServicePrivate::raiseNewVersion()
{
    m_hasNewVersion = true;
    notifyNewVersion();
}

bool UpgradeServicePrivate::acceptableLink(const std::string& url) const
{
    // Strict mode rejects a malformed address, where the default mode would try to repair it.
    const QUrl link(qs(url), QUrl::StrictMode);
    auto context = this->context();
    if (!context || !link.isValid() || link.host().isEmpty())
        return false;
    const CoreConfig config = context->coreConfig();
    const std::string files = config.fileServiceUrl.empty() ? CloudStorageConfig::defaultFileService()
                                                            : config.fileServiceUrl;
    // Either service will do: the upgrade service or the file service, the latter with its default
    // address when none is configured.
    return linkOfService(link, config.upgradeUrl) || linkOfService(link, files);
}

// Gives the same path for the same address and version. The search for a finished package, the
// download and the install each rebuild the path this way, so a change to the naming reaches all
// of them. It also creates the folder, and returns an empty string without an observer, without a
// user path or when the folder cannot be made.
std::string UpgradeServicePrivate::packagePath(const std::string& url, const std::string& version) const
{
    auto context = this->context();
    if (!m_upgradeObserver || !context)
        return std::string();
    const std::string dir = context->allUserPath();
    if (dir.empty())
        return std::string();
    const std::string folder = FileUtils::appendComponent(dir, "upgrade");
    if (!FileUtils::makeDirectory(folder)) {
        LOG_ERROR("make user directory failed, " << folder);
        return std::string();
    }
    // With no usable version the underscore is left out too, so the name has no version part and
    // the clean-up by version passes it over.
    const std::string tag = fileSafe(version);
    // A self-extracting installer, named for what it is.
    return FileUtils::appendComponent(folder, kPackagePrefix + (tag.empty() ? "" : tag + "_")
                                                  + FileUtils::cacheNameForUrl(url, "run"));
}

bool UpgradeServicePrivate::packageCounts(const std::string& path, const Offer& offer) const
{
    // The size is compared first, since the digest needs the whole file read. An offer without a
    // size or digest matches no file.
    if (path.empty() || offer.fileSize == 0 || offer.sha256.empty() || FileUtils::fileSize(path) != offer.fileSize)
        return false;
    return CipherUtils::fileSHA256(path) == offer.sha256;
}

std::string UpgradeServicePrivate::downloadedPackagePath(const std::string& url) const
{
    auto offer = m_offers.find(url);
    if (offer == m_offers.end())
        return std::string();
    const std::string path = packagePath(url, offer->second.version);
    // The signature is looked at before the costly digest. A package without one is not reported
    // as finished; a new download then keeps the package and fetches the signature alone.
    const bool signed_ = FileUtils::fileSize(signaturePathOf(path)) > 0;
    return signed_ && packageCounts(path, offer->second) ? path : std::string();
}

void UpgradeServicePrivate::startDownload(const std::string& id, const std::string& version, const std::string& url,
                                          u64 fileSize, std::function<void(int)> progress,
                                          UpgradeService::CompletionCallback completion)
{
    const auto complete = [completion](int code, const std::string& path) {
        if (completion)
            MainQueue::asyncDispatch([completion, code, path] { completion(code, path); });
    };
    auto context = this->context();
    // The address comes from the caller, so it is tested again here and not just when the offer
    // arrives.
    const std::string path = acceptableLink(url) ? packagePath(url, version) : std::string();
    if (!context || path.empty()) {
        complete(-1, std::string());
        return;
    }
    // Only a package whose digest an offer gave is fetched.
    Offer offer{version, fileSize, std::string()};
    auto known = m_offers.find(url);
    // The digest is taken over when the version agrees as well. The offer is then handed on by
    // value, so a later check that changes the remembered one does not affect this download.
    if (known != m_offers.end() && known->second.version == version)
        offer.sha256 = known->second.sha256;
    if (!isPackageDigest(offer.sha256)) {
        LOG_WARN("upgrade download refused, no offer gave the digest of its package");
        complete(-1, std::string());
        return;
    }
    // An id in this set means the download is still wanted. It stays through both parts, package
    // and signature, and taking it out is what cancels.
    m_downloads.insert(id);
    // The package may be left from an earlier try. With its signature the download ends at once
    // with 1; without it only the signature is fetched.
    if (packageCounts(path, offer)) {
        if (FileUtils::fileSize(signaturePathOf(path)) > 0) {
            endDownload(id);
            complete(1, path);
        } else {
            fetchSignature(id, url, offer, completion);
        }
        return;
    }
    FileUtils::removeFile(path); // what is there is not the package
    // The old signature goes as well, as it belonged to the file just removed.
    FileUtils::removeFile(signaturePathOf(path));
    auto request = CloudStorageRequest::download(id, 2, url, path);
    // Past the offered size the package is not the one offered.
    request->maxBytes = fileSize != 0 ? fileSize : context->cloudStorage()->downloadLimits().upgradePackage;
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    request->progressCallback = [weak, progress](std::shared_ptr<CloudStorageRequest> r, int value) {
        auto self = weak.lock();
        if (!self || !r || value == 0 || !progress)
            return;
        // Progress takes the same route as the completion, core queue and then main queue, which
        // keeps the two in order.
        self->runOnQueue([progress, value](UpgradeServicePrivate&) {
            MainQueue::asyncDispatch([progress, value] { progress(value); });
        });
    };
    request->stateCallback = [weak, url, offer, completion](std::shared_ptr<CloudStorageRequest> r, int state) {
        auto self = weak.lock();
        // State 3 is taken as the end of the request; its result code is read only then.
        if (!self || !r || state != 3)
            return;
        self->runOnQueue([r, url, offer, completion](UpgradeServicePrivate& s) {
            s.downloadFinished(r, url, offer, completion);
        });
    };
    context->cloudStorage()->excuteRequest(request);
}

void UpgradeServicePrivate::downloadFinished(const std::shared_ptr<CloudStorageRequest>& request,
                                             const std::string& url, const Offer& offer,
                                             const UpgradeService::CompletionCallback& completion)
{
    if (request->resultCode == 3 || !m_downloads.count(request->requestId))
        return; // cancelled
    const std::string path = packagePath(url, offer.version);
    // Result 2 says that the transfer succeeded, the second test that the file has the offered
    // size and digest.
    const bool counts = request->resultCode == 2 && packageCounts(path, offer);
    if (counts) {
        fetchSignature(request->requestId, url, offer, completion);
        return;
    }
    endDownload(request->requestId);
    if (!path.empty() && FileUtils::fileExists(path)) {
        LOG_WARN("downloaded package is not the one offered, removed");
        FileUtils::removeFile(path);
    }
    // With code 0 the path names the place tried, not a usable file.
    if (completion)
        MainQueue::asyncDispatch([completion, path] { completion(0, path); });
}

void UpgradeServicePrivate::fetchSignature(const std::string& id, const std::string& url, const Offer& offer,
                                           const UpgradeService::CompletionCallback& completion)
{
    auto context = this->context();
    const std::string path = signaturePathOf(packagePath(url, offer.version));
    // Removed before the request, so that signatureFinished cannot take a leftover file for the
    // one just fetched.
    FileUtils::removeFile(path);
    if (!context)
        return;
    // Under the package's id, so that cancelling the download cancels this part too.
    auto request = CloudStorageRequest::download(id, 2, signatureUrlOf(url), path);
    request->maxBytes = kSignatureMaxBytes;
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    request->stateCallback = [weak, url, offer, completion](std::shared_ptr<CloudStorageRequest> r, int state) {
        auto self = weak.lock();
        if (!self || !r || state != 3)
            return;
        self->runOnQueue([r, url, offer, completion](UpgradeServicePrivate& s) {
            s.signatureFinished(r, url, offer, completion);
        });
    };
    context->cloudStorage()->excuteRequest(request);
}

void UpgradeServicePrivate::signatureFinished(const std::shared_ptr<CloudStorageRequest>& request,
                                              const std::string& url, const Offer& offer,
                                              const UpgradeService::CompletionCallback& completion)
{
    // endDownload succeeds once per id, so the completion is not posted twice. An id already taken
    // off by cancelDownload ends here in silence.
    if (request->resultCode == 3 || !endDownload(request->requestId))
        return; // cancelled
    const std::string path = packagePath(url, offer.version);
    const std::string signature = signaturePathOf(path);
    // An empty signature file counts as not fetched, even when the transfer succeeded.
    const bool fetched = request->resultCode == 2 && FileUtils::fileSize(signature) > 0;
    // The server answered that it has none (404): the package is unsigned.
    const bool noSignature = request->resultCode == -2;
    if (noSignature) {
        LOG_ERROR("upgrade download refused, the server has no signature for the package: "
                  << LogMask::text(path, 260));
        // The package goes too: without a signature on the server, a retry that kept it would gain
        // nothing.
        FileUtils::removeFile(path);
        FileUtils::removeFile(signature);
    } else if (!fetched) {
        // The package stays: it counts, and a retry fetches only what is missing.
        LOG_ERROR("upgrade download failed, the package's signature could not be fetched (result "
                  << request->resultCode << "): " << LogMask::text(signature, 260));
        FileUtils::removeFile(signature);
    }
    if (completion) {
        // The request's -2 is not the -2 reported here. Result 2 with a file of 64 bytes gives 1,
        // result 2 with an empty file gives -2, and result -2 gives -3.
        const int code = fetched ? 1 : noSignature ? -3 : -2;
        const std::string reported = fetched ? path : std::string();
        MainQueue::asyncDispatch([completion, code, reported] { completion(code, reported); });
    }
}

// Tells whether the download was still wanted, so the caller can tell an ordinary end from a
// cancelled one.
bool UpgradeServicePrivate::endDownload(const std::string& id)
{
    return m_downloads.erase(id) > 0;
}

void UpgradeServicePrivate::cancelDownload(const std::string& id)
{
    // Taken off first: a part that ends before the cancel reaches it reports nothing.
    m_downloads.erase(id);
    auto context = this->context();
    if (!context)
        return;
    // The cancel runs later, when the storage service may be gone, so it holds a weak reference.
    std::weak_ptr<CloudStorageService> cloud = context->cloudStorage();
    context->dispatch([cloud, id] {
        if (auto service = cloud.lock())
            service->cancelReqestWithID(id);
    });
}

void UpgradeServicePrivate::install(const std::string& path)
{
    auto context = this->context();
    if (!m_upgradeObserver || !m_upgradeObserver->startInstall || !context)
        return;
    // Only a package of the upgrade folder goes to the installer.
    const QFileInfo package(qs(path));
    const QFileInfo folder(qs(FileUtils::appendComponent(context->allUserPath(), "upgrade")));
    const auto refused = [this](UpgradeRefusal why) {
        if (auto callback = m_upgradeObserver->installRefused)
            MainQueue::asyncDispatch([callback, why] { callback(why); });
    };
    // Both sides have links and ".." resolved, so a path that leads out of the folder, or into a
    // folder below it, does not match.
    if (path.empty() || !package.isFile() || package.canonicalPath() != folder.canonicalFilePath()) {
        LOG_WARN("install refused, not a downloaded package: " << path);
        refused(UpgradeRefusal::Failed);
        return;
    }
    // Checked again now: the file may have changed since its download.
    const auto offered = std::find_if(m_offers.begin(), m_offers.end(),
                                      [&](const std::pair<const std::string, Offer>& known) {
                                          // Offers are keyed by address, so each one's path is
                                          // rebuilt and compared as text. The offer must have been
                                          // remembered in this run: after a restart, a package on
                                          // disk can be installed once a check has brought its
                                          // offer again.
                                          return packagePath(known.first, known.second.version) == path;
                                      });
    if (offered == m_offers.end() || !packageCounts(path, offered->second)) {
        LOG_WARN("install refused, the package is not the one offered: " << path);
        // With both files gone, the next check offers the version as a download instead of a
        // finished package.
        FileUtils::removeFile(path);
        FileUtils::removeFile(signaturePathOf(path));
        refused(UpgradeRefusal::Damaged);
        return;
    }
    auto callback = m_upgradeObserver->startInstall;
    const QString packagePath = qs(path);
    MainQueue::asyncDispatch([callback, packagePath] { callback(packagePath); });
}

void UpgradeServicePrivate::addDremUpgradeObserver(QDremUpgradeObserver* observer)
{
    m_dremObserver.reset(observer);
    auto context = this->context();
    auto login = context ? context->loginModule() : nullptr;
    // Asked once per registration; no timer repeats the query.
    if (!m_dremObserver || !m_dremObserver->showNewVersion || !login)
        return;
    std::weak_ptr<UpgradeServicePrivate> weak = weak_from_this();
    login->queryUpgradeNotice(m_currentVersion, [weak](std::string version, std::string content, int silentDays) {
        if (auto self = weak.lock()) {
            self->runOnQueue([version, content, silentDays](UpgradeServicePrivate& s) {
                s.handleUpgradeNotice(version, content, silentDays);
            });
        }
    });
}

// Passes the server's notice on unless an earlier one was shown too recently; in that case the
// callback still runs, with empty texts and -1.
void UpgradeServicePrivate::handleUpgradeNotice(const std::string& version, const std::string& content,
                                                int silentDays)
{
    auto context = this->context();
    if (!context || !m_dremObserver || !m_dremObserver->showNewVersion)
        return;
    SharedStorage& store = *context->sharedStorage();
    auto callback = m_dremObserver->showNewVersion;
    const u64 now = AuxClock::localTimestamp();
    // Negative days count as 0, which keeps the conversion to an unsigned number from giving an
    // enormous silence.
    const u64 silence = u64(std::max(silentDays, 0)) * kDayMs;
    // With 3 silent days, a notice shown at time T holds back others up to and including T plus
    // three days. The length comes from the present answer; the stored days just tell whether to
    // hold back at all.
    if (store.intValue(kPopCountdownKey) != 0 && now <= u64(store.intValue(kPopTimeKey)) + silence) {
        MainQueue::asyncDispatch([callback] { callback(QString(), QString(), -1); });
        return;
    }
    store.setIntValue(kPopCountdownKey, silentDays);
    // Written only when a notice is shown, so answers held back do not prolong the silence.
    store.setIntValue(kPopTimeKey, i64(now));
    const QString v = qs(version);
    const QString c = qs(content);
    MainQueue::asyncDispatch([callback, v, c, silentDays] { callback(v, c, silentDays); });
}
