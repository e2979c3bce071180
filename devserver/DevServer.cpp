#include "devserver/DevServerPrivate.h"

#include "vorq_base/TimeCorrector.h"
#include "vorq_network/NetworkConfig.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <json/reader.h>
#include <openssl/evp.h>
#include <json/writer.h>

#include <chrono>
#include <exception>
#include <sstream>

namespace devserver {

// A writer and a reader cost more to make than a packet to write or read: one each per
// thread, so that a burst of pushes is not made mostly of making them.
std::string compact(const Json::Value& value)
{
    thread_local const std::unique_ptr<Json::StreamWriter> writer([] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b.newStreamWriter();
    }());
    std::ostringstream out;
    writer->write(value, &out);
    return out.str();
}

bool parse(const std::string& text, Json::Value& out)
{
    thread_local const std::unique_ptr<Json::CharReader> reader([] {
        Json::CharReaderBuilder b;
        b["failIfExtra"] = true;
        return b.newCharReader();
    }());
    std::string errors;
    try {
        return !text.empty() && reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

Json::Value gatewayAnswer(const char* member, const Json::Value& value)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    if (member)
        answer[member] = value;
    return answer;
}

Json::Value gatewayRefusal(const std::string& subCode, const std::string& msg)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "1";
    answer["subCode"] = subCode;
    answer["msg"] = msg;
    return answer;
}

// The system clock as the program reads it: a test that sets the day sets the servers' too.
unsigned long long nowMs()
{
    return TimeCorrector::systemTime();
}

namespace {

std::string digestHex(const std::string& bytes, const EVP_MD* kind)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr) != 1)
        return std::string();
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

} // namespace

std::string md5Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_md5());
}

std::string sha256Hex(const std::string& bytes)
{
    return digestHex(bytes, EVP_sha256());
}

Reply Reply::body(const Json::Value& body, const std::string& type)
{
    Reply r;
    Json::Value packet(Json::objectValue);
    if (!type.empty())
        packet["type"] = type;
    packet["body"] = body;
    r.packets.push_back(packet);
    return r;
}

Reply Reply::failure(int code, const std::string& msg, const std::string& type)
{
    Reply r;
    Json::Value packet(Json::objectValue);
    if (!type.empty())
        packet["type"] = type;
    packet["body"] = Json::Value(Json::objectValue);
    packet["failure"]["code"] = code;
    packet["failure"]["msg"] = msg;
    r.packets.push_back(packet);
    return r;
}

Reply Reply::silence()
{
    Reply r;
    r.kind = Silence;
    return r;
}

Reply Reply::drop()
{
    Reply r;
    r.kind = Drop;
    return r;
}

HttpAnswer HttpAnswer::json(const Json::Value& value, int status)
{
    HttpAnswer a;
    a.status = status;
    a.body = compact(value);
    return a;
}

HttpAnswer HttpAnswer::text(const std::string& body, int status, const std::string& contentType)
{
    HttpAnswer a;
    a.status = status;
    a.body = body;
    a.contentType = contentType;
    return a;
}

HttpAnswer HttpAnswer::redirect(const std::string& location)
{
    HttpAnswer a = text("Found: " + location, 302);
    a.headers.emplace_back("Location", location);
    return a;
}

DevServerPrivate::DevServerPrivate(Options o) : options(std::move(o))
{
    if (options.gatewaySecret.empty())
        options.gatewaySecret = NetworkConfig::defaultGatewaySecret();
}

void DevServerPrivate::runBlocking(const std::function<void()>& task)
{
    QMetaObject::invokeMethod(root, task, Qt::BlockingQueuedConnection);
}

void DevServerPrivate::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(root, std::move(task), Qt::QueuedConnection);
}

DevServer::DevServer(Options options) : d(std::make_shared<DevServerPrivate>(std::move(options)))
{
    installDefaultHandlers(*this);
}

DevServer::~DevServer()
{
    stop();
}

void DevServer::stop()
{
    if (!d->thread)
        return;
    d->runBlocking([this] {
        d->closeAll();
        delete d->imServer.data();
        delete d->httpServer.data();
        delete d->secureHttpServer.data();
        delete d->socksServer.data();
    });
    QObject::connect(d->thread, &QThread::finished, d->root, &QObject::deleteLater);
    d->thread->quit();
    d->thread->wait();
    delete d->thread;
    d->thread = nullptr;
    d->root = nullptr;
}

bool DevServer::restart()
{
    stop();
    const Options options = d->options;
    d = std::make_shared<DevServerPrivate>(options);
    installDefaultHandlers(*this);
    return start();
}

bool DevServer::start()
{
    if (d->thread)
        return true;
    d->thread = new QThread;
    d->thread->setObjectName(QStringLiteral("vorq_devserver"));
    d->root = new QObject;
    d->root->moveToThread(d->thread);
    d->thread->start();
    bool ok = false;
    d->runBlocking([this, &ok] { ok = d->startIm() && d->startHttp() && d->startSocks(); });
    return ok;
}

const Options& DevServer::options() const
{
    return d->options;
}

int DevServer::imPort() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->imPort;
}

int DevServer::httpPort() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->httpPort;
}

int DevServer::socksPort() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->socksPort;
}

std::string DevServer::httpBase() const
{
    return std::string(d->options.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(httpPort());
}

std::string DevServer::secureHttpBase() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->secureHttpPort ? "https://127.0.0.1:" + std::to_string(d->secureHttpPort) : std::string();
}

std::string DevServer::gatewayUrl() const
{
    return httpBase() + "/gateway";
}

std::string DevServer::locateUrl() const
{
    return httpBase() + "/locate";
}

std::string DevServer::fileUrl(const std::string& name) const
{
    return httpBase() + "/files/" + name;
}

std::string DevServer::tlsCertificatePem() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->certificatePem;
}

void DevServer::handle(const std::string& type, PacketHandler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.packetHandlers[type] = std::move(handler);
}

PacketHandler DevServer::handlerOf(const std::string& type) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto found = d->handlers.packetHandlers.find(type);
    return found != d->handlers.packetHandlers.end() ? found->second : PacketHandler();
}

void DevServer::answer(const std::string& type, const Json::Value& body)
{
    handle(type, [body](const Json::Value&) { return Reply::body(body); });
}

void DevServer::fail(const std::string& type, int code, const std::string& msg)
{
    handle(type, [code, msg](const Json::Value&) { return Reply::failure(code, msg); });
}

void DevServer::silence(const std::string& type)
{
    handle(type, [](const Json::Value&) { return Reply::silence(); });
}

void DevServer::dropOn(const std::string& type)
{
    handle(type, [](const Json::Value&) { return Reply::drop(); });
}

void DevServer::push(const Json::Value& packet)
{
    pushMany(packet, 1);
}

void DevServer::pushMany(const Json::Value& packet, int count)
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p, packet, count] {
        for (int i = 0; i < count; ++i) {
            for (QTcpSocket* s : p->imSockets)
                p->sendPacket(s, packet);
        }
    });
}

namespace {

// The packets in order to every connection, or to those of one account (lower-case).
void pushBurst(const std::shared_ptr<DevServerPrivate>& p, std::vector<Json::Value> packets, std::string account)
{
    auto burst = std::make_shared<std::vector<Json::Value>>(std::move(packets));
    p->post([p, burst, account] {
        for (const Json::Value& packet : *burst) {
            const std::string frame = DevServerPrivate::frameOf(packet);
            for (QTcpSocket* s : p->imSockets) {
                const auto owner = p->imAccounts.find(s);
                if (account.empty() || (owner != p->imAccounts.end() && owner->second == account))
                    p->sendFrame(s, frame);
            }
        }
    });
}

} // namespace

void DevServer::pushAll(std::vector<Json::Value> packets)
{
    pushBurst(d, std::move(packets), std::string());
}

void DevServer::pushAllTo(const std::string& account, std::vector<Json::Value> packets)
{
    if (!account.empty())
        pushBurst(d, std::move(packets), QString::fromStdString(account).toLower().toStdString());
}

void DevServer::after(int delayMs, std::function<void()> task)
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p, delayMs, task = std::move(task)] { QTimer::singleShot(delayMs, p->root, task); });
}

void DevServer::sendRaw(const std::string& bytes)
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p, bytes] { p->writeAll(QByteArray::fromStdString(bytes)); });
}

void DevServer::dropConnections()
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p] { p->closeAll(); });
}

int DevServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->openConnections;
}

std::vector<Json::Value> DevServer::received() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received;
}

std::size_t DevServer::receivedCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received.size();
}

bool DevServer::waitUntil(const std::function<bool()>& done, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool onMain = QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (onMain)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::unique_lock<std::mutex> lock(d->mutex);
        d->changed.wait_for(lock, std::chrono::milliseconds(onMain ? 2 : 20));
    }
}

void DevServer::handleFunction(const std::string& functionId, GatewayHandler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.gatewayHandlers[functionId] = std::move(handler);
}

GatewayHandler DevServer::functionHandlerOf(const std::string& functionId) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto found = d->handlers.gatewayHandlers.find(functionId);
    return found != d->handlers.gatewayHandlers.end() ? found->second : GatewayHandler();
}

void DevServer::answerFunction(const std::string& functionId, const Json::Value& body)
{
    handleFunction(functionId, [body](const Json::Value&, const HttpExchange&) {
        return HttpAnswer::json(gatewayAnswer("body", body));
    });
}

void DevServer::handleFunctionBy(const std::string& functionId, const std::string& member, const std::string& value,
                                 GatewayHandler handler)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->handlers.routedHandlers[functionId + '\n' + value] = std::move(handler);
        if (!d->handlers.routedMembers.emplace(functionId, member).second)
            return;
    }
    std::weak_ptr<DevServerPrivate> weak = d;
    handleFunction(functionId, [weak, functionId, member](const Json::Value& body, const HttpExchange& request) {
        GatewayHandler routed;
        const Json::Value* given = body.isObject() ? body.find(member.data(), member.data() + member.size()) : nullptr;
        const std::string value = given && given->isString() ? given->asString() : std::string();
        if (auto p = weak.lock()) {
            std::lock_guard<std::mutex> lock(p->mutex);
            auto found = p->handlers.routedHandlers.find(functionId + '\n' + value);
            if (found == p->handlers.routedHandlers.end() && !value.empty())
                found = p->handlers.routedHandlers.find(functionId + '\n');
            if (found != p->handlers.routedHandlers.end())
                routed = found->second;
        }
        if (routed)
            return routed(body, request);
        return HttpAnswer::json(gatewayRefusal("1", "unknown " + member));
    });
}

void DevServer::handleScene(const std::string& sceneId, GatewayHandler handler)
{
    handleFunctionBy("talloFlowEngineHttpExecute2", "sceneId", sceneId, std::move(handler));
}

int DevServer::gatewayCalls(const std::string& functionId) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->gatewayCallCount.find(functionId);
    return it == d->gatewayCallCount.end() ? 0 : it->second;
}

void DevServer::route(const std::string& method, const std::string& path, HttpHandler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.routes[method + " " + path] = std::move(handler);
}

HttpHandler DevServer::routeOf(const std::string& method, const std::string& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto found = d->handlers.routes.find(method + " " + path);
    return found != d->handlers.routes.end() ? found->second : HttpHandler();
}

void DevServer::routeHost(const std::string& method, const std::string& host, const std::string& path,
                          HttpHandler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.routes[method + " //" + host + path] = std::move(handler);
}

HttpAnswer DevServer::answerAs(const std::string& path, HttpExchange request) const
{
    request.path = path;
    return d->answerHttp(request);
}

void DevServer::putFile(const std::string& name, const std::string& content)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->files[name] = content;
}

std::string DevServer::file(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->files.find(name);
    return it == d->files.end() ? std::string() : it->second;
}

void DevServer::release(const std::string& holdKey)
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p, holdKey] { p->releaseHeld(holdKey); });
}

void DevServer::dropHeld(const std::string& holdKey)
{
    std::shared_ptr<DevServerPrivate> p = d;
    p->post([p, holdKey] {
        auto range = p->heldBodies.equal_range(holdKey);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.first)
                it->second.first->disconnectFromHost();
        }
        p->heldBodies.erase(range.first, range.second);
    });
}

std::size_t DevServer::heldAnswers(const std::string& holdKey) const
{
    std::size_t count = 0;
    d->runBlocking([this, &holdKey, &count] {
        auto range = d->heldBodies.equal_range(holdKey);
        for (auto it = range.first; it != range.second; ++it) {
            const QPointer<QTcpSocket>& socket = it->second.first;
            count += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
    });
    return count;
}

std::vector<HttpExchange> DevServer::httpRequests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->httpLog;
}

std::size_t DevServer::httpRequestsTo(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    std::size_t n = 0;
    for (const HttpExchange& exchange : d->httpLog)
        n += exchange.path == path ? 1 : 0;
    return n;
}

void DevServer::setSocks(SocksMode mode, const std::string& user, const std::string& password)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->socksMode = mode;
    d->socksUser = user;
    d->socksPassword = password;
}

int DevServer::socksTunnels() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->socksTunnelCount;
}

std::shared_ptr<const DevServer::Handlers> DevServer::handlers() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return std::make_shared<const Handlers>(d->handlers);
}

void DevServer::restoreHandlers(const std::shared_ptr<const Handlers>& handlers)
{
    if (!handlers)
        return;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers = *handlers;
}

} // namespace devserver
