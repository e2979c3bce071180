#include "devserver/DevServerPrivate.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace devserver {
namespace {

// One client of the proxy: greeting, optional user/password, CONNECT, then a tunnel.
struct SocksSession
{
    enum Stage { Greeting, Auth, Request, Tunnel, Closed };
    Stage stage = Greeting;
    QByteArray buffer;
    QPointer<QTcpSocket> upstream;
};

} // namespace

bool DevServerPrivate::startSocks()
{
    socksServer = new QTcpServer(root);
    QObject::connect(socksServer.data(), &QTcpServer::newConnection, socksServer.data(), [this] {
        while (QTcpSocket* s = socksServer->nextPendingConnection())
            acceptSocks(s);
    });
    if (!socksServer->listen(QHostAddress::LocalHost, 0))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    socksPort = socksServer->serverPort();
    return true;
}

void DevServerPrivate::acceptSocks(QTcpSocket* client)
{
    auto session = std::make_shared<SocksSession>();
    auto close = [client, session] {
        session->stage = SocksSession::Closed;
        if (session->upstream)
            session->upstream->abort();
        client->disconnectFromHost();
    };
    QObject::connect(client, &QAbstractSocket::disconnected, client, [client, session] {
        if (session->upstream)
            session->upstream->disconnectFromHost();
        client->deleteLater();
    });
    QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, session, close] {
        session->buffer.append(client->readAll());
        QByteArray& b = session->buffer;
        DevServer::SocksMode mode;
        std::string user, password;
        {
            std::lock_guard<std::mutex> lock(mutex);
            mode = socksMode;
            user = socksUser;
            password = socksPassword;
        }
        for (;;) {
            switch (session->stage) {
            case SocksSession::Greeting: {
                if (b.size() < 2 || b.size() < 2 + static_cast<unsigned char>(b[1]))
                    return;
                const QByteArray methods = b.mid(2, static_cast<unsigned char>(b[1]));
                b.remove(0, 2 + methods.size());
                const char wanted = user.empty() ? 0x00 : 0x02;
                if (!methods.contains(wanted)) {
                    client->write(QByteArray("\x05\xff", 2));
                    close();
                    return;
                }
                client->write(QByteArray("\x05", 1) + QByteArray(1, wanted));
                session->stage = user.empty() ? SocksSession::Request : SocksSession::Auth;
                break;
            }
            case SocksSession::Auth: {
                if (b.size() < 2)
                    return;
                const int ulen = static_cast<unsigned char>(b[1]);
                if (b.size() < 2 + ulen + 1)
                    return;
                const int plen = static_cast<unsigned char>(b[2 + ulen]);
                if (b.size() < 3 + ulen + plen)
                    return;
                const std::string u = b.mid(2, ulen).toStdString();
                const std::string p = b.mid(3 + ulen, plen).toStdString();
                b.remove(0, 3 + ulen + plen);
                if (u != user || p != password) {
                    client->write(QByteArray("\x01\x01", 2));
                    close();
                    return;
                }
                client->write(QByteArray("\x01\x00", 2));
                session->stage = SocksSession::Request;
                break;
            }
            case SocksSession::Request: {
                if (b.size() < 5)
                    return;
                const int atyp = static_cast<unsigned char>(b[3]);
                int need = 0;
                QString host;
                if (atyp == 1)
                    need = 4 + 4 + 2;
                else if (atyp == 3)
                    need = 4 + 1 + static_cast<unsigned char>(b[4]) + 2;
                else if (atyp == 4)
                    need = 4 + 16 + 2;
                else {
                    close();
                    return;
                }
                if (b.size() < need)
                    return;
                if (atyp == 1) {
                    const auto* a = reinterpret_cast<const unsigned char*>(b.constData() + 4);
                    host = QHostAddress((quint32(a[0]) << 24) | (quint32(a[1]) << 16) | (quint32(a[2]) << 8) | a[3])
                               .toString();
                } else if (atyp == 3) {
                    host = QString::fromLatin1(b.mid(5, static_cast<unsigned char>(b[4])));
                } else {
                    host = QHostAddress(reinterpret_cast<const quint8*>(b.constData() + 4)).toString();
                }
                const auto* pp = reinterpret_cast<const unsigned char*>(b.constData() + need - 2);
                const quint16 port = static_cast<quint16>((pp[0] << 8) | pp[1]);
                b.remove(0, need);
                if (mode == DevServer::SocksMode::Refuse) {
                    client->write(QByteArray("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                    close();
                    return;
                }
                session->stage = SocksSession::Tunnel;
                auto* up = new QTcpSocket(client);
                session->upstream = up;
                QObject::connect(up, &QTcpSocket::connected, client, [this, client, up] {
                    up->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                    client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        ++socksTunnelCount;
                    }
                    changed.notify_all();
                });
                QObject::connect(up, &QAbstractSocket::errorOccurred, client, [client, up](QAbstractSocket::SocketError) {
                    if (up->state() != QAbstractSocket::ConnectedState)
                        client->write(QByteArray("\x05\x05\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                    client->disconnectFromHost();
                });
                QObject::connect(up, &QTcpSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
                QObject::connect(up, &QAbstractSocket::disconnected, client, [client] { client->disconnectFromHost(); });
                up->connectToHost(host, port);
                return;
            }
            case SocksSession::Tunnel:
                if (!b.isEmpty() && session->upstream) {
                    session->upstream->write(b);
                    b.clear();
                }
                return;
            case SocksSession::Closed:
                b.clear();
                return;
            }
        }
    });
}

} // namespace devserver
