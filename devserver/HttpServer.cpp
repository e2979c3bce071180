#include "devserver/DevServerPrivate.h"
#include "devserver/JsonFields.h"

#include "vorq_network/HttpGateway.h"

#include <QTcpServer>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

const std::size_t kMaxBody = 64u * 1024u * 1024u;

std::map<std::string, std::string> decodeForm(const std::string& text)
{
    std::map<std::string, std::string> out;
    // '+' is a blank in forms; QUrlQuery leaves it alone.
    std::string t = text;
    std::replace(t.begin(), t.end(), '+', ' ');
    const QUrlQuery q(QString::fromStdString(t));
    for (const auto& item : q.queryItems(QUrl::FullyDecoded))
        out[item.first.toStdString()] = item.second.toStdString();
    return out;
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The parts of a multipart/form-data body: (name, file name, content).
struct Part
{
    std::string name;
    std::string fileName;
    std::string content;
};

std::string dispositionValue(const std::string& head, const std::string& key)
{
    const std::string needle = key + "=\"";
    const std::size_t at = head.find(needle);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + needle.size();
    const std::size_t end = head.find('"', start);
    return end == std::string::npos ? std::string() : head.substr(start, end - start);
}

std::vector<Part> multipartParts(const std::string& contentType, const std::string& body)
{
    std::vector<Part> parts;
    const std::size_t b = contentType.find("boundary=");
    if (b == std::string::npos)
        return parts;
    std::string boundary = contentType.substr(b + 9);
    if (!boundary.empty() && boundary.front() == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    const std::string delimiter = "--" + boundary;
    std::size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        if (body.compare(pos, 2, "--") == 0)
            break;
        pos += 2; // CRLF
        const std::size_t headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos)
            break;
        const std::string head = body.substr(pos, headEnd - pos);
        const std::size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos)
            break;
        parts.push_back(Part{dispositionValue(head, "name"), dispositionValue(head, " filename"),
                             body.substr(headEnd + 4, next - headEnd - 4)});
        pos = next + 2;
    }
    return parts;
}

} // namespace

namespace {

void quickAck(QTcpSocket* socket)
{
    const int on = 1;
    setsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof(on));
}

} // namespace

bool DevServerPrivate::startHttp()
{
    if (options.https && !makeCertificate())
        return false;
    httpServer = newStandInServer(root, [this](QTcpSocket* s) { acceptHttp(s); }, options.https, certificate, key);
    if (!httpServer->listen(QHostAddress::LocalHost, 0))
        return false;
    if (options.secureHttp) {
        if (!makeCertificate())
            return false;
        secureHttpServer = newStandInServer(root, [this](QTcpSocket* s) { acceptHttp(s); }, true, certificate, key);
        if (!secureHttpServer->listen(QHostAddress::LocalHost, 0))
            return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    httpPort = httpServer->serverPort();
    secureHttpPort = secureHttpServer ? secureHttpServer->serverPort() : 0;
    return true;
}

void DevServerPrivate::acceptHttp(QTcpSocket* socket)
{
    // Requests and answers travel in several segments; acknowledge at once and send
    // at once, or each segment after the first waits out a delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    quickAck(socket);
    auto buffer = std::make_shared<std::string>();
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        quickAck(socket); // the kernel drops back to delayed acknowledgements on its own
        const QByteArray data = socket->readAll();
        buffer->append(data.constData(), static_cast<std::size_t>(data.size()));
        for (;;) {
            const std::size_t headEnd = buffer->find("\r\n\r\n");
            if (headEnd == std::string::npos)
                return;
            HttpExchange request;
            std::size_t lineEnd = buffer->find("\r\n");
            const std::string line = buffer->substr(0, lineEnd);
            const std::size_t s1 = line.find(' ');
            const std::size_t s2 = line.find(' ', s1 + 1);
            if (s1 == std::string::npos || s2 == std::string::npos) {
                socket->abort();
                return;
            }
            request.method = line.substr(0, s1);
            std::string target = line.substr(s1 + 1, s2 - s1 - 1);
            const std::size_t scheme = target.find("://");
            std::string authority;
            if (scheme != std::string::npos) { // absolute form, as sent to a proxy
                const std::size_t pathStart = std::min(target.size(), target.find('/', scheme + 3));
                authority = target.substr(scheme + 3, pathStart - scheme - 3);
                target = target.substr(pathStart);
            }
            const std::size_t q = target.find('?');
            request.path = target.substr(0, q);
            request.query = q == std::string::npos ? std::string() : target.substr(q + 1);
            std::size_t pos = lineEnd + 2;
            while (pos < headEnd) {
                const std::size_t e = buffer->find("\r\n", pos);
                const std::string h = buffer->substr(pos, e - pos);
                const std::size_t colon = h.find(':');
                if (colon != std::string::npos) {
                    std::string value = h.substr(colon + 1);
                    value.erase(0, value.find_first_not_of(' '));
                    request.headers[lower(h.substr(0, colon))] = value;
                }
                pos = e + 2;
            }
            if (authority.empty() && request.headers.count("host"))
                authority = request.headers["host"];
            request.host = lower(authority.substr(0, authority.find(':')));
            if (request.headers.count("transfer-encoding")) {
                socket->write("HTTP/1.1 411 Length Required\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            std::size_t length = 0;
            if (request.headers.count("content-length")) {
                const std::string& text = request.headers["content-length"];
                if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) {
                    socket->abort();
                    return;
                }
                length = std::stoull(text);
            }
            if (length > kMaxBody) {
                socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                return;
            }
            if (buffer->size() < headEnd + 4 + length)
                return;
            request.body = buffer->substr(headEnd + 4, length);
            buffer->erase(0, headEnd + 4 + length);
            request.form = decodeForm(request.query);
            const std::string contentType = lower(request.headers["content-type"]);
            if (contentType.find("application/x-www-form-urlencoded") != std::string::npos) {
                for (const auto& kv : decodeForm(request.body))
                    request.form[kv.first] = kv.second;
            }
            serveHttp(socket, std::move(request));
        }
    });
}

void DevServerPrivate::serveHttp(QTcpSocket* socket, HttpExchange request)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        httpLog.push_back(request);
    }
    changed.notify_all();
    const HttpAnswer answer = answerHttp(request);
    const bool head = request.method == "HEAD";
    QPointer<QTcpSocket> target(socket);
    auto send = [this, target, answer, head] {
        if (!target)
            return;
        if (answer.drop) {
            target->abort();
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
        out += "Content-Type: " + answer.contentType + "\r\n";
        const bool closeAfter = answer.closeDelimited || answer.endless;
        if (!closeAfter)
            out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        for (const auto& header : answer.headers)
            out += header.first + ": " + header.second + "\r\n";
        out += closeAfter ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        if (head) {
            target->write(out.data(), static_cast<qint64>(out.size()));
            return;
        }
        if (answer.endless) {
            target->write(out.data(), static_cast<qint64>(out.size()));
            sendEndless(target, answer.body.empty() ? std::string(1, 'x') : answer.body);
            return;
        }
        if (answer.stallMs <= 0 && answer.holdKey.empty()) {
            out += answer.body;
            target->write(out.data(), static_cast<qint64>(out.size()));
            if (closeAfter)
                target->disconnectFromHost();
            return;
        }
        const std::size_t half = answer.body.size() / 2;
        out += answer.body.substr(0, half);
        target->write(out.data(), static_cast<qint64>(out.size()));
        const std::string rest = answer.body.substr(half);
        if (!answer.holdKey.empty()) {
            holdBody(answer.holdKey, target, rest);
            return;
        }
        QTimer::singleShot(answer.stallMs, target.data(), [target, rest, closeAfter] {
            if (!target)
                return;
            target->write(rest.data(), static_cast<qint64>(rest.size()));
            if (closeAfter)
                target->disconnectFromHost();
        });
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, send);
    else
        send();
}

void DevServerPrivate::sendEndless(QPointer<QTcpSocket> target, const std::string& body)
{
    // Refilled as the client reads, so that the stand-in holds a bounded amount at a time.
    std::string chunk;
    while (chunk.size() < 64 * 1024)
        chunk += body;
    const auto refill = [target, chunk] {
        while (target && target->state() == QAbstractSocket::ConnectedState && target->bytesToWrite() < 256 * 1024)
            target->write(chunk.data(), static_cast<qint64>(chunk.size()));
    };
    QObject::connect(target.data(), &QTcpSocket::bytesWritten, target.data(), refill);
    refill();
}

void DevServerPrivate::holdBody(const std::string& key, QPointer<QTcpSocket> target, const std::string& rest)
{
    if (releasedKeys.erase(key) != 0) {
        if (target)
            target->write(rest.data(), static_cast<qint64>(rest.size()));
        return;
    }
    heldBodies.emplace(key, std::make_pair(target, rest));
}

void DevServerPrivate::releaseHeld(const std::string& key)
{
    auto range = heldBodies.equal_range(key);
    if (range.first == range.second) {
        releasedKeys.insert(key);
        return;
    }
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.first)
            it->second.first->write(it->second.second.data(), static_cast<qint64>(it->second.second.size()));
    }
    heldBodies.erase(range.first, range.second);
}

HttpAnswer DevServerPrivate::answerHttp(const HttpExchange& request)
{
    HttpHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = handlers.routes.find(request.method + " //" + request.host + request.path);
        if (it == handlers.routes.end())
            it = handlers.routes.find(request.method + " " + request.path);
        if (it != handlers.routes.end())
            handler = it->second;
    }
    if (handler)
        return handler(request);

    if (request.path == "/gateway" && request.method == "POST")
        return answerGateway(request);
    if (request.path == "/locate" && request.method == "GET") {
        Json::Value answer(Json::objectValue);
        std::lock_guard<std::mutex> lock(mutex);
        answer["host"] = "127.0.0.1";
        answer["port"] = imPort;
        return HttpAnswer::json(answer);
    }
    if (request.path.compare(0, 9, "/endless/") == 0 && request.method == "GET") {
        HttpAnswer answer = HttpAnswer::text("endless body ", 200, "application/octet-stream");
        answer.endless = true;
        return answer;
    }
    const std::string filesPrefix = "/files/";
    if (request.path.compare(0, filesPrefix.size(), filesPrefix) == 0) {
        const std::string name = request.path.substr(filesPrefix.size());
        std::lock_guard<std::mutex> lock(mutex);
        if (request.method == "PUT") {
            files[name] = request.body;
            return HttpAnswer::json(Json::Value(Json::objectValue), 201);
        }
        auto it = files.find(name);
        if (it == files.end())
            return HttpAnswer::text("no such file", 404);
        return HttpAnswer::text(it->second, 200, "application/octet-stream");
    }
    if (request.path == "/upload" && request.method == "POST") {
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        answer["msg"] = "no file part";
        auto it = request.headers.find("content-type");
        if (it == request.headers.end())
            return HttpAnswer::json(answer, 400);
        std::string path;
        Json::Value fields(Json::objectValue);
        for (const Part& part : multipartParts(it->second, request.body)) {
            if (part.fileName.empty()) {
                fields[part.name] = part.content;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex);
            files[part.fileName] = part.content;
            path = "http://127.0.0.1:" + std::to_string(httpPort) + "/files/" + part.fileName;
        }
        if (path.empty())
            return HttpAnswer::json(answer);
        answer["code"] = 0;
        answer["msg"] = "ok";
        answer["path"] = path;
        answer["fields"] = fields;
        return HttpAnswer::json(answer);
    }
    return HttpAnswer::text("not found", 404);
}

HttpAnswer DevServerPrivate::answerGateway(const HttpExchange& request)
{
    Json::Value answer(Json::objectValue);
    std::map<std::string, std::string> fields = request.form;
    auto sig = fields.find("signature");
    if (sig == fields.end()) {
        answer["code"] = "401";
        answer["msg"] = "signature missing";
        return HttpAnswer::json(answer);
    }
    const std::string signature = sig->second;
    fields.erase(sig);
    const std::string expected = HttpGateway::sha256Sign(fields, options.gatewaySecret);
    const std::string expectedSignature = expected.substr(expected.rfind('=') + 1);
    if (signature != expectedSignature) {
        answer["code"] = "401";
        answer["msg"] = "signature mismatch";
        return HttpAnswer::json(answer);
    }
    const std::string functionId = fields["functionId"];
    Json::Value body;
    if (!parse(fields["body"], body))
        body = Json::Value(Json::objectValue);
    GatewayHandler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = handlers.gatewayHandlers.find(functionId);
        if (it != handlers.gatewayHandlers.end())
            handler = it->second;
    }
    const HttpAnswer handled = handler ? handler(body, request) : HttpAnswer();
    // Counted once handled: a test that saw the count knows the answer was made.
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++gatewayCallCount[functionId];
    }
    changed.notify_all();
    if (!handler) {
        answer["code"] = "404";
        answer["msg"] = "unknown function";
        return HttpAnswer::json(answer);
    }
    return handled;
}

} // namespace devserver
