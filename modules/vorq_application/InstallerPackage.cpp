#include "InstallerPackage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/LogMask.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/LanguageManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorq {

namespace {

InstallerPackage::Result failed(InstallerPackage::Code code, const QString& text)
{
    LOG_ERROR("installer package refused: " << LogMask::text(text.toStdString()));
    return {code, text};
}

QString publisherKeyPath()
{
    return QString::fromStdString(FileUtils::applicationDirPath()) + QStringLiteral("/config/publisher.pem");
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The publisher's key, when it is there, read-only to others and readable.
Key publisherKey(QString* problem)
{
    // A key others may rewrite vouches for nothing.
    QFile keyFile(publisherKeyPath());
    if (keyFile.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther) || !keyFile.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("no read-only publisher key at ") + keyFile.fileName();
        return Key(nullptr, EVP_PKEY_free);
    }
    const QByteArray pem = keyFile.read(65536);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), pem.size()), BIO_free);
    Key key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key)
        *problem = QStringLiteral("the publisher key cannot be read");
    return key;
}

const QString kWorkbench = QStringLiteral("kiv_tallo_workbench");

// The serial worker of the checks and of the removal of ended installers' stages.
const std::shared_ptr<SerialQueue>& worker()
{
    static const auto queue = std::make_shared<SerialQueue>("InstallerPackage");
    return queue;
}

// Whether the package carries a digest of its tree (scripts/make-installer writes it into
// the header) that the tree after the marker line does not match. A package made without
// one tells nothing.
bool treeDamaged(const uchar* data, qint64 size)
{
    const QByteArray head =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(qMin<qint64>(size, 65536)));
    const QByteArray key("\npayloadSha256=");
    const int at = head.indexOf(key);
    if (at < 0)
        return false;
    const QByteArray named = head.mid(at + key.size(), 64);
    const QByteArray marker("\n__VORQ_PAYLOAD__\n");
    const int tree = head.indexOf(marker, at);
    if (tree < 0)
        return true;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (qint64 from = tree + marker.size(); from < size; from += 1 << 24)
        digest.addData(reinterpret_cast<const char*>(data) + from, int(qMin<qint64>(size - from, 1 << 24)));
    return digest.result().toHex() != named;
}

// How often the lock on the folder's parent is tried, half a second apart: a killed
// installer's last children may hold it a moment after it.
const int kStageTries = 10;

// The first line of an installer's stamp ("installer" in its stage), before the
// installer's pid; the folder it upgrades follows on the next line.
const QByteArray kStageStamp("kiv_tallo_workbench upgrade stage of pid ");

// Whether the entry is a stage an installer of the folder made: a folder of this user's
// named ".upgrade.XXXXXX" holding the installer's stamp that names the folder. Nothing
// else beside the folder is ever the installer's, whatever its name.
bool isStageOf(const QFileInfo& entry, const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^\\.upgrade\\.[A-Za-z0-9]{6}$"));
    if (!name.match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isDir()
        || entry.ownerId() != ::geteuid())
        return false;
    const QFileInfo stampInfo(entry.filePath() + QStringLiteral("/installer"));
    QFile stamp(stampInfo.filePath());
    if (stampInfo.isSymLink() || !stampInfo.isFile() || stampInfo.size() > 65536 || !stamp.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = stamp.readAll();
    const int end = content.indexOf('\n');
    if (!content.startsWith(kStageStamp) || end < 0 || !content.endsWith('\n'))
        return false;
    const QString named = QFile::decodeName(content.mid(end + 1, content.size() - end - 2));
    return QDir::cleanPath(named) == folder
           || (QFileInfo::exists(named) && QFileInfo(named).canonicalFilePath() == QFileInfo(folder).canonicalFilePath());
}

// Removes what ended installers of the folder left beside it (their marked stages) once
// no installer holds the lock on its parent. A stage still holding the installed tree
// while the folder is gone is left for the installer's watch to put back.
void removeStagesOf(const QString& folder, int triesLeft)
{
    const QString parent = QFileInfo(folder).path();
    const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return;
    if (::flock(parentFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(parentFd);
        if (triesLeft > 1)
            worker()->startTimer(500, false, [folder, triesLeft](u64) { removeStagesOf(folder, triesLeft - 1); });
        return;
    }
    const QFileInfoList entries = QDir(parent).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!isStageOf(entry, folder)
            || (QFileInfo::exists(entry.filePath() + QStringLiteral("/old")) && !QFileInfo::exists(folder)))
            continue;
        LOG_WARN("removing what an ended upgrade left: " << LogMask::text(entry.filePath().toStdString()));
        QDir(entry.filePath()).removeRecursively();
    }
    ::flock(parentFd, LOCK_UN);
    ::close(parentFd);
}

// Whether this user may change the folder; root, whom the modes do not stop, takes a
// folder nobody may write as one not to change.
bool changeable(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || ::access(path.constData(), W_OK) != 0)
        return false;
    return ::geteuid() != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

InstallerPackage::Code InstallerPackage::installable()
{
    QString problem;
    if (!publisherKey(&problem)) {
        LOG_WARN("no upgrade can be installed: " << problem.toStdString());
        return NoPublisherKey;
    }
    const QString folder = QDir::cleanPath(QString::fromStdString(FileUtils::applicationDirPath()));
    if (!changeable(folder) || !changeable(QFileInfo(folder).path())) {
        LOG_WARN("no upgrade can be installed: " << folder.toStdString() << " cannot be changed");
        return FolderLocked;
    }
    return Ok;
}

int InstallerPackage::otherWorkbenches()
{
    return programsRunning(QString::fromStdString(FileUtils::applicationDirPath())).count(kWorkbench);
}

QStringList InstallerPackage::programsRunning(const QString& folder)
{
    // The installer's programs of a folder: the workbench and its tools.
    QHash<QString, QString> programs;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Executable)) {
        if (file.fileName() == kWorkbench || file.fileName().startsWith(QLatin1String("vorq_")))
            programs.insert(file.canonicalFilePath(), file.fileName());
    }
    QStringList running;
    const QString own = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == own || !pid.at(0).isDigit())
            continue;
        const auto found = programs.constFind(QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).canonicalFilePath());
        if (found != programs.constEnd())
            running << found.value();
    }
    return running;
}

void InstallerPackage::removeLeftStages()
{
    const QString folder = QDir::cleanPath(QString::fromStdString(FileUtils::applicationDirPath()));
    worker()->dispatch([folder] { removeStagesOf(folder, kStageTries); });
}

InstallerPackage::Result InstallerPackage::check(const QString& path)
{
    QFile package(path);
    if (path.isEmpty() || !package.open(QIODevice::ReadOnly))
        return failed(Missing, QStringLiteral("no package at ") + path);
    QFile signatureFile(path + QStringLiteral(".sig"));
    if (!signatureFile.open(QIODevice::ReadOnly))
        return failed(NoSignature, QStringLiteral("no signature beside ") + path);
    const QByteArray signature = signatureFile.read(16384);

    QString problem;
    const Key key = publisherKey(&problem);
    if (!key)
        return failed(NoPublisherKey, problem);

    const qint64 size = package.size();
    const uchar* data = size > 0 ? package.map(0, size) : nullptr;
    if (!data)
        return failed(Missing, QStringLiteral("the package cannot be read"));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool rsa = EVP_PKEY_get_base_id(key.get()) == EVP_PKEY_RSA;
    EVP_PKEY_CTX* keyContext = nullptr;
    // Ed25519 signs the message itself; an RSA key signs its SHA-256 digest with PSS.
    bool verified = context
                    && EVP_DigestVerifyInit(context.get(), &keyContext, rsa ? EVP_sha256() : nullptr, nullptr,
                                            key.get())
                           == 1;
    if (verified && rsa)
        verified = EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) == 1
                   && EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_AUTO) == 1;
    verified = verified
               && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                   size_t(signature.size()), data, size_t(size))
                      == 1;
    const bool damaged = !verified && treeDamaged(data, size);
    package.unmap(const_cast<uchar*>(data));
    if (damaged)
        return failed(Damaged, QStringLiteral("the package is damaged: its tree does not match its digest"));
    if (!verified)
        return failed(BadSignature, QStringLiteral("the package is not signed by the publisher"));
    return {};
}

InstallerPackage::Result InstallerPackage::start(const QString& path, const QString& logFolder,
                                                 const QString& language)
{
    // Only the owner may run or change the package from here on, before it is checked.
    if (!path.isEmpty() && QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Result result = installable() == FolderLocked ? failed(FolderLocked, QStringLiteral("the folder cannot be changed"))
                                                  : check(path);
    // A refused package goes: a later offer downloads it again.
    if (!result.ok() && !path.isEmpty()) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".sig"));
        return result;
    }
    std::string error;
    if (!OSUtils::startDetached(path, QStringList{logFolder, language}, &error))
        return failed(NotStarted, QStringLiteral("the package could not be started: ") + QString::fromStdString(error));
    return result;
}

QString InstallerPackage::logFolder()
{
    auto core = VORQCore::shareInstance();
    return core ? QString::fromStdString(core->getCoreConfig().dataRoot) + QStringLiteral("/logs") : QString();
}

void InstallerPackage::startOnWorker(const QString& path, std::function<void(const Result&)> done)
{
    const QString language =
        LanguageManager::Instance()->language() == LANGUAGE_ENGLISH ? QStringLiteral("en") : QStringLiteral("zh");
    worker()->dispatch([path, logFolder = logFolder(), language, done = std::move(done)] {
        const Result result = start(path, logFolder, language);
        // The check's OpenSSL state (this thread's error queue) goes with it: the library
        // frees it only when the thread ends, and the queue's thread may still be ending
        // after the workbench has (the installer's start ends the program at once).
        OPENSSL_thread_stop();
        MainQueue::asyncDispatch([done, result] {
            if (done)
                done(result);
        });
    });
}

} // namespace vorq
