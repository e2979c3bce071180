#pragma once

#include "vorq_base/Types.h"

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace vorq {

// How the account processes of this machine wake one another's reminder windows: each
// listens on a local socket of its own in a folder only this user may enter, and the
// account list records that socket's name (never a path) as the window's class name. A wake is one frame per
// connection, a 4-byte length and {wParam, lParam} as two little-endian 64-bit values;
// a peer of another user, a frame cut short and anything longer are dropped.
class ReminderMessenger : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(u64 wParam, i64 lParam)>;
    static constexpr int kPayloadBytes = 16;
    // A peer that connects and sends no whole frame is dropped after this.
    static constexpr int kIdleMs = 5000;

    explicit ReminderMessenger(Handler handler);
    ~ReminderMessenger() override;

    // The reminder sockets' folder of this user's runtime folder.
    static QString defaultFolder();
    // The socket name of an account: a readable part of its application and pin and a
    // digest of both, with nothing that could leave the folder.
    static QString socketName(const QString& app, const QString& pin);

    // Listens as <folder>/<name>; the folder is made and kept user-only (0700). A socket
    // that another process still listens on is refused. Again answers the first result.
    bool listen(const QString& folder, const QString& name);
    void close();
    // The socket's name, recorded as the class name of this account's reminder window;
    // empty while not listening.
    QString className() const { return m_name; }
    QString path() const { return m_path; }

    // One wake to the socket of the folder that a class name names: false, with the
    // system's error code, for a name that is no plain name of a socket of this user in
    // the folder, nobody listening there or a socket that cannot take the frame now.
    static bool post(const QString& folder, const QString& className, u64 wParam, i64 lParam, int& error);

private:
    void accept();

    Handler m_handler;
    bool m_triedListening = false;
    int m_listenFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QString m_name;
    QString m_path;
};

} // namespace vorq
