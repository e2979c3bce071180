#include "AccountLock.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"

#include <QCryptographicHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

AccountLock::~AccountLock()
{
    release();
}

std::string AccountLock::path(const QString& folder, const QString& prefix, const QString& key)
{
    const QString dirPath = FileUtils::userRuntimeFolder(folder);
    if (dirPath.isEmpty())
        return std::string();
    const std::string dir = dirPath.toStdString();
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return dir + "/" + prefix.toStdString() + digest.toStdString() + ".lock";
}

bool AccountLock::isHeld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A shared probe never keeps an exclusive holder from its lock.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool AccountLock::take(const std::string& path)
{
    release();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOG_WARN("account lock cannot be opened: " << path);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void AccountLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
