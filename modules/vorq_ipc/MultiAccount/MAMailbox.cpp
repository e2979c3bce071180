#include "MAMailbox.h"

#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_network/FrameCodec.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

// How long the mailbox stops taking connections when the process has no descriptor
// to spare, instead of waking at once for the same connection.
constexpr int kAcceptPauseMs = 200;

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
    if (m_triedListening)
        return m_listenFd >= 0;
    m_triedListening = true;
    const QString folder = FileUtils::userRuntimeFolder(QStringLiteral("vorq-ma"));
    if (folder.isEmpty())
        return false;
    // Named by the process's id; a second mailbox of the process takes a name of its own
    // instead of the first one's listening socket.
    const QString named = folder + QLatin1Char('/') + QString::number(::getpid());
    m_path = named;
    for (int n = 1; reachable(m_path); ++n)
        m_path = named + QLatin1Char('-') + QString::number(n);
    // A socket file of an earlier process that had this id.
    QFile::remove(m_path);
    int error = 0;
    m_listenFd = localpeer::listenAt(m_path, error);
    if (m_listenFd < 0) {
        LOG_ERROR("account socket cannot listen, " << error);
        return false;
    }
    m_notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MAMailbox::accept);
    return true;
}

void MAMailbox::close()
{
    if (m_listenFd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    QFile::remove(m_path);
}

void MAMailbox::accept()
{
    int error = 0;
    int fd = -1;
    while ((fd = localpeer::acceptPending(m_listenFd, error)) >= 0) {
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            LOG_ERROR("account message dropped: the connection cannot be read");
            ::close(fd);
            delete socket;
            continue;
        }
        // The connections' bytes are read as each socket wakes, in no set order.
        const unsigned long long ticket = m_firstTicket + m_arrivals.size();
        m_arrivals.emplace_back();
        connect(socket, &QObject::destroyed, this, [this, ticket] { arrived(ticket, Arrival{true}); });
        localpeer::serveOneFrame(socket, this, kMaxPayload, kIdleMs, "account message",
                                 [this, ticket](bool framed, const std::string& payload) {
                                     Json::Value message;
                                     if (!framed || !JSONUtils::parseJSON(payload, message) || !message.isObject()
                                         || !message["code"].isInt() || !message["value"].isInt64()) {
                                         LOG_ERROR("account message dropped: not a message frame");
                                         arrived(ticket, Arrival{true});
                                         return;
                                     }
                                     arrived(ticket, Arrival{true, true, message["code"].asInt(),
                                                             long(message["value"].asInt64())});
                                 });
    }
    if (error == 0)
        return;
    // Out of descriptors or memory: the connection stays queued until this passes.
    LOG_ERROR("account socket cannot take a connection now, " << error);
    m_notifier->setEnabled(false);
    QTimer::singleShot(kAcceptPauseMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
}

void MAMailbox::arrived(unsigned long long ticket, const Arrival& arrival)
{
    if (ticket < m_firstTicket || ticket - m_firstTicket >= m_arrivals.size())
        return;
    Arrival& slot = m_arrivals[std::size_t(ticket - m_firstTicket)];
    // A connection ends after its message came.
    if (slot.ended)
        return;
    slot = arrival;
    // A handler that runs the event loop may see later messages come: they wait for it.
    if (m_handing)
        return;
    m_handing = true;
    while (!m_arrivals.empty() && m_arrivals.front().ended) {
        const Arrival next = m_arrivals.front();
        m_arrivals.pop_front();
        ++m_firstTicket;
        if (next.message)
            m_handler(next.code, next.value);
    }
    m_handing = false;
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
