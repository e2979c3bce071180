#pragma once

#include "devserver/DevServer.h"

#include "vorq_network/FrameCodec.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>

class QTcpServer;
class QTcpSocket;
class QThread;

namespace devserver {

std::string compact(const Json::Value& value);
bool parse(const std::string& text, Json::Value& out);
unsigned long long nowMs();
// The text as HTML text or an attribute's value: what a page is told shows as text.
std::string htmlEscaped(const std::string& text);
// 32 lower-case hexadecimal digits.
std::string md5Hex(const std::string& bytes);
// 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);
// A gateway function's answer of success, the value under the member (none when null).
Json::Value gatewayAnswer(const char* member, const Json::Value& value);
// A gateway function's refusal with its sub-code and text.
Json::Value gatewayRefusal(const std::string& subCode, const std::string& msg);

// A server on the server thread handing each accepted connection to accept; with tls,
// as a socket that has started its server handshake with the certificate and key.
QTcpServer* newStandInServer(QObject* parent, std::function<void(QTcpSocket*)> accept, bool tls,
                             const QSslCertificate& certificate, const QSslKey& key);

struct DevServer::Handlers
{
    std::map<std::string, PacketHandler> packetHandlers;
    std::map<std::string, GatewayHandler> gatewayHandlers;
    std::map<std::string, GatewayHandler> routedHandlers; // "functionId\nvalue"
    std::map<std::string, std::string> routedMembers;    // function id to its member
    std::map<std::string, HttpHandler> routes;           // "METHOD path" or "METHOD //host path"
};

// State shared by the test's thread and the server thread (under mutex); sockets and
// servers live on the server thread only.
class DevServerPrivate : public std::enable_shared_from_this<DevServerPrivate>
{
public:
    explicit DevServerPrivate(Options options);

    // Runs on the server thread and waits for it.
    void runBlocking(const std::function<void()>& task);
    // Runs on the server thread later.
    void post(std::function<void()> task);

    Options options;
    QThread* thread = nullptr;
    QObject* root = nullptr;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    DevServer::Handlers handlers;
    std::map<std::string, int> gatewayCallCount;
    std::map<std::string, std::string> files;
    std::vector<Json::Value> received;
    std::vector<HttpExchange> httpLog;
    DevServer::SocksMode socksMode = DevServer::SocksMode::Forward;
    std::string socksUser;
    std::string socksPassword;
    int socksTunnelCount = 0;
    int openConnections = 0;
    int imPort = 0;
    int httpPort = 0;
    int secureHttpPort = 0;
    int socksPort = 0;
    std::string certificatePem;

    // Server thread.
    // The one certificate of the TLS ports, made once; false when it cannot be made.
    bool makeCertificate();
    bool startIm();
    bool startHttp();
    bool startSocks();
    void acceptIm(QTcpSocket* socket);
    void onImFrame(QTcpSocket* socket, const std::string& payload);
    void sendPacket(QTcpSocket* socket, const Json::Value& packet);
    // The frame of a packet, with the version and time a server puts in when missing.
    static std::string frameOf(const Json::Value& packet);
    void sendFrame(QTcpSocket* socket, const std::string& frame);
    void writeAll(const QByteArray& bytes);
    void closeAll();
    void acceptHttp(QTcpSocket* socket);
    void serveHttp(QTcpSocket* socket, HttpExchange request);
    HttpAnswer answerHttp(const HttpExchange& request);
    HttpAnswer answerGateway(const HttpExchange& request);
    void acceptSocks(QTcpSocket* socket);
    // The rest of a held answer's body, sent once its key is released (at once when it
    // was released before).
    void holdBody(const std::string& key, QPointer<QTcpSocket> target, const std::string& rest);
    void sendEndless(QPointer<QTcpSocket> target, const std::string& body);
    void releaseHeld(const std::string& key);

    QPointer<QTcpServer> imServer;
    QPointer<QTcpServer> httpServer;
    QPointer<QTcpServer> secureHttpServer;
    QPointer<QTcpServer> socksServer;
    std::set<QTcpSocket*> imSockets;
    // The account (lower-case pin) each connection asked to authenticate as.
    std::map<QTcpSocket*, std::string> imAccounts;
    std::multimap<std::string, std::pair<QPointer<QTcpSocket>, std::string>> heldBodies;
    std::set<std::string> releasedKeys;
    QSslCertificate certificate;
    QSslKey key;
};

} // namespace devserver
