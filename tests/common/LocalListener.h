#pragma once

#include <QDir>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>

namespace testsupport {

// This process's descriptor listening at the path, found among its open ones; -1 when none.
inline int listenerAt(const QString& path)
{
    const QByteArray wanted = path.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        bool number = false;
        const int fd = entry.toInt(&number);
        if (!number)
            continue;
        int listening = 0;
        socklen_t size = sizeof(listening);
        sockaddr_un address {};
        socklen_t length = sizeof(address);
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening
            && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
            && address.sun_family == AF_UNIX && wanted == address.sun_path)
            return fd;
    }
    return -1;
}

} // namespace testsupport
