#include "VORQUnique.h"

#include "vorq_base/Logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class VORQUniquePrivate
{
public:
    // The account's lock file in the OS user's runtime folder; the name is a digest of
    // the key, so no account name can reach outside the folder.
    std::string lockPath(const QString& account, bool makeFolder) const
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath() + QStringLiteral("/vorq-runtime-") + QString::number(::getuid());
        folder += QStringLiteral("/vorq-login");
        const std::string dir = folder.toStdString();
        if (makeFolder && ::mkdir(dir.c_str(), 0700) != 0 && errno == ENOENT) {
            QDir().mkpath(folder);
            ::chmod(dir.c_str(), 0700);
        }
        const QByteArray key = (keyPrefix + account).toLower().toUtf8();
        const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
        return dir + "/" + keyPrefix.toStdString() + digest.toStdString() + ".lock";
    }

    void release()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    const QString keyPrefix = QStringLiteral("VORQ_");
    mutable std::mutex mutex;
    int fd = -1; // holds the lock while open; never inherited by launched programs
};

VORQUnique* VORQUnique::Instance()
{
    static VORQUnique* instance = new VORQUnique();
    return instance;
}

VORQUnique::VORQUnique() : d(new VORQUniquePrivate) {}

VORQUnique::~VORQUnique()
{
    d->release();
}

bool VORQUnique::IsUserAlreadyLogin(const QString& account)
{
    if (account.isEmpty())
        return false;
    const std::string path = d->lockPath(account, false);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A shared probe never keeps an exclusive holder from its lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool VORQUnique::CheckUserSingleton(const QString& account)
{
    if (account.isEmpty())
        return false;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->release();
    const std::string path = d->lockPath(account, true);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOG_WARN("login lock cannot be opened: " << path);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    d->fd = fd;
    return true;
}

void VORQUnique::CleanUserShareMemory()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->release();
}

bool VORQUnique::IsAttached() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->fd >= 0;
}
