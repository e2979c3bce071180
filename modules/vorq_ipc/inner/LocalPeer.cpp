/*
 * Opens, accepts and checks Unix-domain stream sockets, and serves connections that carry a single
 * length-prefixed frame. The plain functions work on raw descriptors and leave the caller to close
 * those they return; the ones with an error argument put an errno value there on failure. A
 * listener comes from listenAt and its connections from acceptPending; a taken connection wrapped
 * in a QLocalSocket can go to serveOneFrame, which checks the peer's user before it reads
 * anything.
 */
#include "LocalPeer.h"

#include "vorq_base/Logger.h"
#include "vorq_network/FrameCodec.h"

#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace localpeer {

namespace {

bool addressOf(const QString& path, sockaddr_un& address, int& error)
{
    const QByteArray name = path.toUtf8();
    address = sockaddr_un {};
    address.sun_family = AF_UNIX;
    // sun_path holds 108 bytes on Linux, so a name may have at most 107 UTF-8 bytes: the zeroed
    // struct then supplies the terminating NUL that chmod needs in listenAt. An empty path is
    // refused with the same error.
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path)) {
        error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

// A non-blocking stream socket and the address of the path; -1 with the error.
int openSocket(const QString& path, sockaddr_un& address, int& error)
{
    error = 0;
    if (!addressOf(path, address, error))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        error = errno;
    return fd;
}

} // namespace

int listenAt(const QString& path, int& error)
{
    sockaddr_un address;
    const int fd = openSocket(path, address, error);
    if (fd < 0)
        return -1;
    // Peers can connect only after listen, so the mode is narrowed to the owner before the first
    // one gets in. A path that already exists makes bind fail with EADDRINUSE; nothing here
    // removes it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTo(const QString& path, int& error)
{
    sockaddr_un address;
    const int fd = openSocket(path, address, error);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sameUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer))
        return false;
    return peer.uid == ::getuid();
}

// A short write moves sent on and the rest is tried again: of 10 bytes with 6 taken, the next call
// offers the last 4. On false a part of the buffer may already have gone out, so sending it all
// again on the same socket would break the framing.
bool sendAll(int fd, const std::string& bytes, int& error)
{
    error = 0;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

int acceptPending(int listenFd, int& error)
{
    error = 0;
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0)
            return fd;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED && errno != EPROTO)
            error = errno;
        return -1;
    }
}

void serveOneFrame(QLocalSocket* socket, QObject* context, int maxPayload, int idleMs, const char* name,
                   const std::function<void(bool framed, const std::string& payload)>& received)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!sameUser(int(socket->socketDescriptor()))) {
        LOG_ERROR(name << " refused: the peer runs as another user");
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The 4 extra bytes are the length prefix, so one frame of the largest size fits whole.
    socket->setReadBufferSize(maxPayload + 4);
    // The limit is the peer's to send in, not this process's to get round to reading: a
    // frame that came while the loop was busy past it (a burst of connections, a loaded
    // machine) is read before the connection is given up.
    QTimer::singleShot(idleMs, socket, [socket] {
        socket->waitForReadyRead(0);
        socket->abort();
    });
    // Shared because the lambda is copied into the connection and may also be called directly
    // below: both copies must go on with the same partly fed decoder.
    auto decoder = std::make_shared<FrameCodec>(std::size_t(maxPayload));
    auto read = [socket, decoder, maxPayload, received] {
        std::vector<char> chunk(std::size_t(maxPayload) + 4);
        std::string payload;
        FrameCodec::Result result = FrameCodec::Result::NeedMore;
        while (result == FrameCodec::Result::NeedMore && socket->bytesAvailable() > 0) {
            const qint64 n = socket->read(chunk.data(), qint64(chunk.size()));
            if (n <= 0)
                break;
            decoder->feed(chunk.data(), static_cast<std::size_t>(n));
            result = decoder->next(payload);
        }
        if (result == FrameCodec::Result::NeedMore)
            return;
        // One frame per connection: whatever follows it is not read.
        socket->abort();
        received(result == FrameCodec::Result::Frame, payload);
    };
    QObject::connect(socket, &QLocalSocket::readyRead, context, read);
    // Bytes that came before readyRead was connected may raise no further signal, so they are read
    // here; received can therefore run before serveOneFrame returns.
    if (socket->bytesAvailable() > 0)
        read();
}

} // namespace localpeer
