/*
 * Connects to a host's local socket and moves length-prefixed text frames over it on a thread the
 * pipe owns. Once started, NamedPipe reaches its NamedPipeEnd only through queued calls, so open,
 * writes and shutdown run on the pipe's thread in the order they were asked for; received texts
 * and the exit come back as signals. The end retries while the host is busy, checks the host's
 * user, then decodes or writes frames until the socket ends or closePipe stops the thread.
 */
#include "NamedPipe.h"
#include "NamedPipeEnd.h"
#include "ParvuProcessMessage.h"

#include "vorq_ipc/inner/LocalPeer.h"
#include "vorq_base/Logger.h"

#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace {

// Equal to the largest frame the reader takes: 2044 bytes of payload and a 4-byte prefix.
constexpr int kReadChunk = 2048;
constexpr int kBusyRetryMs = 50;

} // namespace

NamedPipe::NamedPipe(int kind) : m_kind(kind) {}

NamedPipe::~NamedPipe()
{
    closePipe();
}

void NamedPipe::startReader(const QString& name)
{
    LOG_DEBUG("init reader " << name.toStdString());
    start(name);
}

void NamedPipe::startWriter(const QString& name)
{
    LOG_DEBUG("init writer " << name.toStdString());
    start(name);
}

void NamedPipe::start(const QString& name)
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_end = new NamedPipeEnd(m_kind);
    m_end->moveToThread(m_thread);
    // The end lives on the pipe's thread, so it is deleted there: Qt runs pending deletions as a
    // thread finishes, before the wait in closePipe returns.
    connect(m_thread, &QThread::finished, m_end, &QObject::deleteLater);
    connect(m_end, &NamedPipeEnd::readyRead, this, &NamedPipe::sigReadyRead);
    connect(m_end, &NamedPipeEnd::exitPipe, this, &NamedPipe::sigExitPipe);
    m_thread->start();
    NamedPipeEnd* end = m_end;
    QMetaObject::invokeMethod(m_end, [end, name] { end->open(name); }, Qt::QueuedConnection);
}

void NamedPipe::sendData(const QString& text)
{
    if (!m_end) {
        LOG_WARN("write data refused, pipe not open");
        return;
    }
    NamedPipeEnd* end = m_end;
    QMetaObject::invokeMethod(m_end, [end, text] { end->write(text); }, Qt::QueuedConnection);
}

// Must run on a thread other than the pipe's, since it waits for that one to end. Texts queued
// earlier still reach write before the shutdown, but the abort drops whatever the socket has not
// yet passed to the kernel.
void NamedPipe::closePipe()
{
    LOG_INFO("NamedPipe::closePipe" << " enter");
    if (m_thread) {
        NamedPipeEnd* end = m_end;
        QMetaObject::invokeMethod(m_end, [end] { end->shutdown(); }, Qt::QueuedConnection);
        // No time limit: nothing on the pipe's thread blocks, so the shutdown runs as soon
        // as the thread is scheduled, and a thread given up on would run on into the
        // teardown of the process's statics.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
        m_end = nullptr;
    }
    LOG_INFO("NamedPipe::closePipe" << " leave");
}

NamedPipeEnd::NamedPipeEnd(int kind)
    : m_kind(kind)
    , m_decoder(NamedPipe::kMaxReadPayload)
{
}

NamedPipeEnd::~NamedPipeEnd() = default;

void NamedPipeEnd::open(const QString& name)
{
    m_name = name;
    tryConnect();
}

// Runs from open and then from the busy timer. The clock starts at the first EAGAIN, so a 50 ms
// interval and a 20000 ms limit allow about 400 attempts before the wait is given up.
void NamedPipeEnd::tryConnect()
{
    int error = 0;
    const int fd = localpeer::connectTo(m_name, error);
    if (fd >= 0) {
        if (m_busyTimer)
            m_busyTimer->stop();
        adopt(fd);
        return;
    }
    if (error == EAGAIN) {
        // The host's backlog is full: try again until the wait is over.
        if (!m_busyTimer) {
            m_busyTimer = new QTimer(this);
            m_busyTimer->setInterval(kBusyRetryMs);
            connect(m_busyTimer, &QTimer::timeout, this, &NamedPipeEnd::tryConnect);
            m_busyClock.start();
            m_busyTimer->start();
        }
        if (!m_busyClock.hasExpired(NamedPipe::kBusyWaitMs))
            return;
        m_busyTimer->stop();
        LOG_WARN("Could not open pipe: 20 second wait timed out.");
    } else {
        LOG_ERROR("Could not open pipe. GLE=" << error);
    }
    m_ended = true;
    emit exitPipe();
}

void NamedPipeEnd::adopt(int fd)
{
    // Checked while fd is still a bare descriptor with no socket object to own it, so the refusal
    // closes it by hand.
    if (!localpeer::sameUser(fd)) {
        LOG_ERROR("pipe refused, its host runs as another user: " << m_name.toStdString());
        ::close(fd);
        m_ended = true;
        emit exitPipe();
        return;
    }
    m_socket = new QLocalSocket(this);
    // The host cannot fill this process's memory: unread bytes stay in the kernel.
    m_socket->setReadBufferSize(4 * kReadChunk);
    if (!m_socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        end(int(m_socket->error()));
        return;
    }
    // One closing can raise both signals; end acts on the first and ignores the rest through
    // m_ended.
    connect(m_socket, &QLocalSocket::disconnected, this, [this] { end(EPIPE); });
    connect(m_socket, &QLocalSocket::errorOccurred, this,
            [this](QLocalSocket::LocalSocketError code) { end(int(code)); });
    connect(m_socket, &QLocalSocket::readyRead, this, &NamedPipeEnd::readFrames);
    if (m_socket->bytesAvailable() > 0)
        readFrames();
}

void NamedPipeEnd::readFrames()
{
    char chunk[kReadChunk];
    while (m_socket && !m_ended && m_socket->bytesAvailable() > 0) {
        const qint64 n = m_socket->read(chunk, sizeof(chunk));
        if (n <= 0)
            break;
        if (m_kind != NamedPipe::Reader)
            continue; // the host has nothing to say on the writing pipe
        // A chunk can hold several frames or a piece of one, so next is asked until it needs more.
        // Payloads of 5 and 7 bytes make frames of 9 and 11; a chunk of 12 bytes yields the first
        // and leaves 3 in the decoder for the next feed.
        m_decoder.feed(chunk, static_cast<std::size_t>(n));
        const char* data = nullptr;
        std::size_t size = 0;
        for (;;) {
            const FrameCodec::Result r = m_decoder.next(data, size);
            if (r == FrameCodec::Result::NeedMore)
                break;
            if (r == FrameCodec::Result::TooLarge) {
                LOG_ERROR("read data error, a frame over " << NamedPipe::kMaxReadPayload << " bytes");
                end(EMSGSIZE);
                return;
            }
            // The text ends at the first NUL, as the host's C strings do.
            std::size_t length = 0;
            while (length < size && data[length] != '\0')
                ++length;
            emit readyRead(QString::fromUtf8(data, static_cast<int>(length)));
        }
    }
}

// The size limit counts UTF-8 bytes, not characters. A text that comes while the connection is
// still being retried finds no socket and is dropped, not kept for later. True means the socket
// accepted the frame, not that the host has read it.
bool NamedPipeEnd::write(const QString& text)
{
    const QByteArray payload = text.toUtf8();
    if (!m_socket || m_ended || payload.isEmpty() || payload.size() > NamedPipe::kMaxWritePayload) {
        LOG_WARN("write data refused, " << (m_socket && !m_ended ? "size " : "pipe not open, size ")
                                        << payload.size());
        return false;
    }
    LOG_DEBUG("write packet " << ParvuProcessMessage::textForLog(text));
    const std::string frame =
        FrameCodec::encode(payload.toStdString(), static_cast<std::size_t>(NamedPipe::kMaxWritePayload));
    const qint64 written = m_socket->write(frame.data(), static_cast<qint64>(frame.size()));
    if (written != static_cast<qint64>(frame.size())) {
        LOG_ERROR("write data failed " << written);
        return false;
    }
    m_socket->flush();
    LOG_DEBUG("write data " << payload.size() << " bytes");
    return true;
}

void NamedPipeEnd::end(int code)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_kind == NamedPipe::Reader) {
        LOG_ERROR("read data error " << code);
        emit exitPipe();
    } else {
        LOG_ERROR("write pipe closed " << code);
    }
}

void NamedPipeEnd::shutdown()
{
    // The flag is set and the signals are cut off before abort, so a close asked for here is not
    // reported as an error or as the host's exit.
    m_ended = true;
    if (m_busyTimer)
        m_busyTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    QThread::currentThread()->quit();
}
