#pragma once

#include "vorq_ipc/inner/LocalPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// Wakes the listener at the path with connections that are gone by the time it accepts
// them: posted events run before the socket notifiers of the same turn of the event loop,
// so each connection is taken away here first.
inline ::testing::AssertionResult wakeWithVanishedConnections(const QString& path, int rounds = 20)
{
    const int listener = listenerAt(path);
    if (listener < 0)
        return ::testing::AssertionFailure() << "nothing listens at " << path.toStdString();
    QObject turn;
    for (int round = 0; round < rounds; ++round) {
        int error = 0;
        const int client = localpeer::connectTo(path, error);
        if (client < 0)
            return ::testing::AssertionFailure() << "round " << round << ", error " << std::strerror(error);
        QMetaObject::invokeMethod(&turn, [listener] {
            const int taken = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (taken >= 0)
                ::close(taken);
        }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        ::close(client);
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
