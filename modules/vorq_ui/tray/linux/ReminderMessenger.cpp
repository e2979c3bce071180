#include "ReminderMessenger.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_network/FrameCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorq {

namespace {

// How long the messenger stops taking connections when the process has no descriptor
// to spare, instead of waking at once for the same connection.
constexpr int kAcceptPauseMs = 200;

// The path's entry is of that type and this user's; a folder only this user may enter.
bool userOnly(const QString& path, mode_t type)
{
    struct stat info;
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &info) == 0 && (info.st_mode & S_IFMT) == type && info.st_uid == ::getuid()
           && (type != S_IFDIR || (info.st_mode & 0777) == 0700);
}

std::string frameOf(u64 wParam, i64 lParam)
{
    std::string payload;
    for (u64 value : {wParam, static_cast<u64>(lParam)})
        for (int shift = 0; shift < 64; shift += 8)
            payload.push_back(static_cast<char>((value >> shift) & 0xff));
    return FrameCodec::encode(payload, ReminderMessenger::kPayloadBytes);
}

u64 valueAt(const std::string& payload, std::size_t offset)
{
    u64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(payload[offset + std::size_t(i)]);
    return value;
}

} // namespace

ReminderMessenger::ReminderMessenger(Handler handler) : m_handler(std::move(handler)) {}

ReminderMessenger::~ReminderMessenger()
{
    close();
}

QString ReminderMessenger::defaultFolder()
{
    return FileUtils::userRuntimeFolder(QStringLiteral("vorq-reminders"));
}

QString ReminderMessenger::socketName(const QString& app, const QString& pin)
{
    const QString account = app + QLatin1Char('-') + pin;
    // A readable head for the one who lists the folder, and a digest of the whole account,
    // so that pins differing only in characters the head cannot keep, or past its end,
    // never share a socket. The account list keeps 64 characters of a class name.
    QString head = account;
    head.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (head.startsWith(QLatin1Char('.')))
        head.prepend(QLatin1Char('_'));
    const QByteArray digest = QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).toHex();
    return head.left(24) + QLatin1Char('-') + QString::fromLatin1(digest.left(20));
}

bool ReminderMessenger::listen(const QString& folder, const QString& name)
{
    if (m_triedListening)
        return m_listenFd >= 0;
    m_triedListening = true;
    const QByteArray native = QFile::encodeName(folder);
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || !QDir().mkpath(folder)
        || ::chmod(native.constData(), 0700) != 0 || !userOnly(folder, S_IFDIR)) {
        LOG_ERROR("reminder socket folder is not the user's own");
        return false;
    }
    const QString path = QDir(folder).absoluteFilePath(name);
    int error = 0;
    // The socket file of an earlier process of this account is taken over; one that a live
    // process still listens on is its own, and is left to it.
    const int live = localpeer::connectTo(path, error);
    if (live >= 0 || error == EAGAIN) {
        if (live >= 0)
            ::close(live);
        LOG_ERROR("reminder socket is a live process's, not taken over: " << LogMask::text(name.toStdString()));
        return false;
    }
    QFile::remove(path);
    m_listenFd = localpeer::listenAt(path, error);
    if (m_listenFd < 0) {
        LOG_ERROR("reminder socket cannot listen, " << error);
        return false;
    }
    m_name = name;
    m_path = path;
    m_notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ReminderMessenger::accept);
    return true;
}

void ReminderMessenger::close()
{
    if (m_listenFd >= 0) {
        delete m_notifier;
        m_notifier = nullptr;
        ::close(m_listenFd);
        m_listenFd = -1;
        QFile::remove(m_path);
    }
    m_name.clear();
    m_path.clear();
}

// Takes what waits itself: a wake-up that finds no connection (a peer that gave up)
// leaves the socket listening, where a server would close it for good.
void ReminderMessenger::accept()
{
    int error = 0;
    int fd = -1;
    while ((fd = localpeer::acceptPending(m_listenFd, error)) >= 0) {
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            LOG_ERROR("reminder wake dropped: the connection cannot be read");
            ::close(fd);
            delete socket;
            continue;
        }
        localpeer::serveOneFrame(socket, this, kPayloadBytes, kIdleMs, "reminder wake",
                                 [this](bool framed, const std::string& payload) {
                                     if (!framed || payload.size() != std::size_t(kPayloadBytes)) {
                                         LOG_ERROR("reminder wake dropped: not a wake frame");
                                         return;
                                     }
                                     const u64 wParam = valueAt(payload, 0);
                                     const i64 lParam = static_cast<i64>(valueAt(payload, 8));
                                     LOG_INFO("receive window message " << wParam << ", " << lParam);
                                     m_handler(wParam, lParam);
                                 });
    }
    if (error == 0)
        return;
    // Out of descriptors or memory: the connection stays queued until this passes.
    LOG_ERROR("reminder socket cannot take a connection now, " << error);
    m_notifier->setEnabled(false);
    QTimer::singleShot(kAcceptPauseMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
}

bool ReminderMessenger::post(const QString& folder, const QString& className, u64 wParam, i64 lParam, int& error)
{
    error = 0;
    const QString path = QDir(folder).absoluteFilePath(className);
    if (className.isEmpty() || className.contains(QLatin1Char('/')) || className.startsWith(QLatin1Char('.'))
        || folder.isEmpty() || !userOnly(folder, S_IFDIR) || !userOnly(path, S_IFSOCK)) {
        LOG_ERROR("not find window, " << LogMask::text(className.toStdString()));
        error = EACCES;
        return false;
    }
    const int fd = localpeer::connectTo(path, error);
    if (fd < 0) {
        LOG_ERROR("not find window, " << LogMask::text(className.toStdString()));
        return false;
    }
    bool sent = false;
    if (!localpeer::sameUser(fd))
        error = EACCES;
    else
        sent = localpeer::sendAll(fd, frameOf(wParam, lParam), error);
    ::close(fd);
    if (!sent)
        LOG_ERROR("post process message failed, " << error);
    return sent;
}

} // namespace vorq
