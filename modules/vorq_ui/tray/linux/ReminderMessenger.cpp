#include "ReminderMessenger.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_network/FrameCodec.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorq {

namespace {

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
    QString name = app + QLatin1Char('-') + pin;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    // The account list keeps 64 characters of a class name.
    return name.left(48);
}

bool ReminderMessenger::listen(const QString& folder, const QString& name)
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    const QByteArray native = QFile::encodeName(folder);
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || !QDir().mkpath(folder)
        || ::chmod(native.constData(), 0700) != 0 || !userOnly(folder, S_IFDIR)) {
        LOG_ERROR("reminder socket folder is not the user's own");
        return false;
    }
    const QString path = QDir(folder).absoluteFilePath(name);
    // The socket file of an earlier process of this account.
    QLocalServer::removeServer(path);
    int error = 0;
    const int fd = localpeer::listenAt(path, error);
    if (fd < 0 || !m_server->listen(fd)) {
        LOG_ERROR("reminder socket cannot listen, " << error);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_name = name;
    m_path = path;
    connect(m_server, &QLocalServer::newConnection, this, &ReminderMessenger::accept);
    return true;
}

void ReminderMessenger::close()
{
    if (m_server && m_server->isListening()) {
        m_server->close();
        QFile::remove(m_path);
    }
    m_name.clear();
    m_path.clear();
}

void ReminderMessenger::accept()
{
    localpeer::acceptOneFrame(m_server, this, kPayloadBytes, kIdleMs, "reminder wake",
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

bool ReminderMessenger::post(const QString& folder, const QString& className, u64 wParam, i64 lParam, int& error)
{
    error = 0;
    const QString path = QDir(folder).absoluteFilePath(className);
    if (className.isEmpty() || className.contains(QLatin1Char('/')) || className.startsWith(QLatin1Char('.'))
        || folder.isEmpty() || !userOnly(folder, S_IFDIR) || !userOnly(path, S_IFSOCK)) {
        LOG_ERROR("not find window, " << className.toStdString());
        error = EACCES;
        return false;
    }
    const int fd = localpeer::connectTo(path, error);
    if (fd < 0) {
        LOG_ERROR("not find window, " << className.toStdString());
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
