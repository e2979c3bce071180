#pragma once

#include "vorq_ipc_export.h"

#include <QString>

#include <string>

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
// Writes the whole buffer without waiting; false when the socket would block or fails.
VORQ_IPC_EXPORT bool sendAll(int fd, const std::string& bytes, int& error);

} // namespace localpeer
