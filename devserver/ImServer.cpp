#include "devserver/DevServerPrivate.h"
#include "devserver/TlsCertificate.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <iostream>

namespace devserver {
namespace {

// Hands each accepted connection over as a socket; TLS sockets start their handshake.
class StandInServer : public QTcpServer
{
public:
    StandInServer(QObject* parent, std::function<void(QTcpSocket*)> accept, bool tls,
                  QSslCertificate certificate, QSslKey key)
        : QTcpServer(parent), m_accept(std::move(accept)), m_tls(tls), m_certificate(std::move(certificate)),
          m_key(std::move(key))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!m_tls) {
            auto* socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
            m_accept(socket);
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        m_accept(socket);
        socket->startServerEncryption();
    }

private:
    std::function<void(QTcpSocket*)> m_accept;
    bool m_tls;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

} // namespace

QTcpServer* newStandInServer(QObject* parent, std::function<void(QTcpSocket*)> accept, bool tls,
                             const QSslCertificate& certificate, const QSslKey& key)
{
    return new StandInServer(parent, std::move(accept), tls, certificate, key);
}

bool DevServerPrivate::makeCertificate()
{
    if (!certificate.isNull())
        return true;
    std::string certPem, keyPem;
    if (!makeSelfSignedCertificate("vorq-devserver", certPem, keyPem)) {
        std::cerr << "devserver: cannot make a TLS certificate" << std::endl;
        return false;
    }
    certificate = QSslCertificate(QByteArray::fromStdString(certPem), QSsl::Pem);
    key = QSslKey(QByteArray::fromStdString(keyPem), QSsl::Ec, QSsl::Pem);
    std::lock_guard<std::mutex> lock(mutex);
    certificatePem = certPem;
    return true;
}

bool DevServerPrivate::startIm()
{
    if (options.tls && !makeCertificate())
        return false;
    imServer = newStandInServer(root, [this](QTcpSocket* s) { acceptIm(s); }, options.tls, certificate, key);
    if (!imServer->listen(QHostAddress::LocalHost, 0))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    imPort = imServer->serverPort();
    return true;
}

void DevServerPrivate::acceptIm(QTcpSocket* socket)
{
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    imSockets.insert(socket);
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++openConnections;
    }
    changed.notify_all();
    auto decoder = std::make_shared<FrameCodec>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, decoder] {
        const QByteArray data = socket->readAll();
        decoder->feed(data.constData(), static_cast<std::size_t>(data.size()));
        std::string payload;
        for (;;) {
            const FrameCodec::Result r = decoder->next(payload);
            if (r == FrameCodec::Result::NeedMore)
                return;
            if (r == FrameCodec::Result::TooLarge) {
                std::cerr << "devserver: frame too large, closing" << std::endl;
                socket->abort();
                return;
            }
            onImFrame(socket, payload);
            if (!imSockets.count(socket) || socket->state() != QAbstractSocket::ConnectedState)
                return;
        }
    });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, [this, socket] {
        imAccounts.erase(socket);
        if (imSockets.erase(socket)) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                --openConnections;
            }
            changed.notify_all();
        }
        socket->deleteLater();
    });
}

void DevServerPrivate::onImFrame(QTcpSocket* socket, const std::string& payload)
{
    Json::Value request;
    if (!parse(payload, request) || !request.isObject()) {
        std::cerr << "devserver: malformed frame, closing" << std::endl;
        socket->abort();
        return;
    }
    const std::string type = request["type"].isString() ? request["type"].asString() : std::string();
    if (type == "auth" && request["from"].isObject() && request["from"]["pin"].isString())
        imAccounts[socket] = QString::fromStdString(request["from"]["pin"].asString()).toLower().toStdString();
    PacketHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(request);
        auto it = handlers.packetHandlers.find(type);
        if (it != handlers.packetHandlers.end())
            handler = it->second;
    }
    changed.notify_all();
    if (!handler)
        return; // unknown packets go unanswered, as a silent server would
    Reply reply = handler(request);
    if (reply.kind == Reply::Silence)
        return;
    QPointer<QTcpSocket> target(socket);
    auto send = [this, target, reply, request] {
        if (!target || !imSockets.count(target.data()))
            return;
        if (reply.kind == Reply::Drop) {
            target->abort();
            return;
        }
        for (Json::Value packet : reply.packets) {
            if (!packet.isMember("type"))
                packet["type"] = request["type"];
            if (!packet.isMember("id"))
                packet["id"] = request["id"];
            sendPacket(target.data(), packet);
        }
        for (const Json::Value& packet : reply.others) {
            for (QTcpSocket* other : imSockets) {
                if (other != target.data())
                    sendPacket(other, packet);
            }
        }
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

std::string DevServerPrivate::frameOf(const Json::Value& packet)
{
    if (packet.isMember("ver") && packet.isMember("timestamp"))
        return FrameCodec::encode(compact(packet));
    Json::Value p = packet;
    if (!p.isMember("ver"))
        p["ver"] = "4.4";
    if (!p.isMember("timestamp"))
        p["timestamp"] = static_cast<Json::UInt64>(nowMs());
    return FrameCodec::encode(compact(p));
}

void DevServerPrivate::sendPacket(QTcpSocket* socket, const Json::Value& packet)
{
    sendFrame(socket, frameOf(packet));
}

void DevServerPrivate::sendFrame(QTcpSocket* socket, const std::string& frame)
{
    socket->write(frame.data(), static_cast<qint64>(frame.size()));
    // Bursts go out as they are made, as from a real server, not after the whole burst.
    if (socket->bytesToWrite() > 16 * 1024)
        socket->flush();
}

void DevServerPrivate::writeAll(const QByteArray& bytes)
{
    for (QTcpSocket* s : imSockets)
        s->write(bytes);
}

void DevServerPrivate::closeAll()
{
    const std::set<QTcpSocket*> sockets = imSockets;
    for (QTcpSocket* s : sockets)
        s->abort();
}

} // namespace devserver
