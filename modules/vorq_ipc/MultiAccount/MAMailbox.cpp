#include "MAMailbox.h"

#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/FrameCodec.h"

#include <QFile>
#include <QLocalServer>

#include <cerrno>
#include <unistd.h>

namespace {

std::string messageFrame(long code, long value)
{
    Json::Value message(Json::objectValue);
    message["code"] = Json::Int64(code);
    message["value"] = Json::Int64(value);
    return FrameCodec::encode(JSONUtils::stringFromJSON(message), MAMailbox::kMaxPayload);
}

} // namespace

MAMailbox::MAMailbox(Handler handler) : m_handler(std::move(handler)) {}

MAMailbox::~MAMailbox()
{
    close();
}

bool MAMailbox::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    const QString folder = FileUtils::userRuntimeFolder(QStringLiteral("vorq-ma"));
    if (folder.isEmpty())
        return false;
    m_path = folder + QLatin1Char('/') + QString::number(::getpid());
    // A socket file of an earlier process that had this id.
    QLocalServer::removeServer(m_path);
    int error = 0;
    const int fd = localpeer::listenAt(m_path, error);
    if (fd < 0 || !m_server->listen(fd)) {
        LOG_ERROR("account socket cannot listen, " << error);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &MAMailbox::accept);
    return true;
}

void MAMailbox::close()
{
    if (m_server && m_server->isListening()) {
        m_server->close();
        QFile::remove(m_path);
    }
}

void MAMailbox::accept()
{
    localpeer::acceptOneFrame(m_server, this, kMaxPayload, kIdleMs, "account message",
                              [this](bool framed, const std::string& payload) {
                                  Json::Value message;
                                  if (!framed || !JSONUtils::parseJSON(payload, message) || !message.isObject()
                                      || !message["code"].isInt() || !message["value"].isInt64()) {
                                      LOG_ERROR("account message dropped: not a message frame");
                                      return;
                                  }
                                  m_handler(message["code"].asInt(), long(message["value"].asInt64()));
                              });
}

bool MAMailbox::post(const QString& path, long code, long value, int& error)
{
    const int fd = localpeer::connectTo(path, error);
    if (fd < 0)
        return false;
    bool sent = false;
    if (!localpeer::sameUser(fd))
        error = EACCES;
    else
        sent = localpeer::sendAll(fd, messageFrame(code, value), error);
    ::close(fd);
    return sent;
}

bool MAMailbox::reachable(const QString& path)
{
    int error = 0;
    const int fd = localpeer::connectTo(path, error);
    if (fd < 0)
        return false;
    const bool ours = localpeer::sameUser(fd);
    ::close(fd);
    return ours;
}
