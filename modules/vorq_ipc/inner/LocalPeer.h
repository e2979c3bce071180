#pragma once

#include "vorq_ipc_export.h"

#include <QString>

#include <functional>
#include <string>

class QLocalSocket;
class QObject;

// Local-socket helpers shared by the host pipes and the account processes' sockets.
// Every peer must run as this process's OS user.
namespace localpeer {

// A non-blocking stream socket connected to the path: its descriptor, or -1 with the
// system's error code in error (EAGAIN: the listener's backlog is full).
VORQ_IPC_EXPORT int connectTo(const QString& path, int& error);
// A socket listening at the path, reachable by this user only, with the system's
// largest backlog (a burst of posts waits there instead of failing); -1 with the
// system's error code in error.
VORQ_IPC_EXPORT int listenAt(const QString& path, int& error);
// Whether the process at the other end of a connected local socket runs as this
// process's user (SO_PEERCRED).
VORQ_IPC_EXPORT bool sameUser(int fd);
// The next connection waiting on a non-blocking listening socket, non-blocking itself;
// -1 with error 0 when none waits (a wake-up that found nothing, a peer that gave up),
// or with the system's error code when the listener cannot take one now.
VORQ_IPC_EXPORT int acceptPending(int listenFd, int& error);
// Writes the whole buffer without waiting; false when the socket would block or fails.
VORQ_IPC_EXPORT bool sendAll(int fd, const std::string& bytes, int& error);
// Serves one connection already taken, carrying one length-prefixed frame of at most
// maxPayload bytes: a peer of another user is refused and logged under the name, a
// connection idle for idleMs is dropped, and once a frame or anything else came the
// connection is closed and received gets whether it was a whole frame, and its payload.
// The reader lives as long as the context.
VORQ_IPC_EXPORT void serveOneFrame(QLocalSocket* socket, QObject* context, int maxPayload, int idleMs,
                                   const char* name,
                                   const std::function<void(bool framed, const std::string& payload)>& received);

} // namespace localpeer
