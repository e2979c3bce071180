#pragma once

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

// What the instant-messaging stand-in does with one received packet.
struct Reply
{
    enum Kind { Packets, Silence, Drop };

    Kind kind = Packets;
    // Sent in order; a packet without "type" or "id" takes the request's, one without
    // "timestamp" gets the server's time.
    std::vector<Json::Value> packets;
    // Pushed to every other open connection after them, as a server tells the other
    // members (and the account's other clients) of a change.
    std::vector<Json::Value> others;
    int delayMs = 0;

    static Reply body(const Json::Value& body, const std::string& type = std::string());
    static Reply failure(int code, const std::string& msg, const std::string& type = std::string());
    static Reply silence();
    static Reply drop();
    Reply& after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};
using PacketHandler = std::function<Reply(const Json::Value& request)>;

struct HttpExchange
{
    std::string method;
    std::string path;
    std::string query;
    std::string host; // of the absolute address a proxy is sent, else of "Host"; lower case, no port
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
    std::map<std::string, std::string> form;    // the decoded query and form body
};

struct HttpAnswer
{
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int delayMs = 0;  // before anything is sent
    int stallMs = 0;  // sends the head and half the body, waits, then the rest
    bool drop = false; // closes the connection without answering
    std::string holdKey; // sends the head and half the body, the rest once DevServer::release(holdKey)
    bool closeDelimited = false; // no Content-Length: the body ends as the connection closes (not held)
    // No Content-Length: the body is sent again and again, without end, until the client
    // goes away (not held or stalled).
    bool endless = false;
    std::vector<std::pair<std::string, std::string>> headers; // further header lines

    static HttpAnswer json(const Json::Value& value, int status = 200);
    static HttpAnswer text(const std::string& body, int status = 200,
                           const std::string& contentType = "text/plain");
    // 302 to the address.
    static HttpAnswer redirect(const std::string& location);
};
using HttpHandler = std::function<HttpAnswer(const HttpExchange& request)>;
// A gateway function: the decoded "body" parameter of a call whose signature checked out.
using GatewayHandler = std::function<HttpAnswer(const Json::Value& body, const HttpExchange& request)>;

struct Options
{
    std::string gatewaySecret; // empty: the layer's default setting
    bool tls = false;          // the instant-messaging port speaks TLS
    bool https = false;        // the HTTP port speaks TLS (httpBase() then says "https")
    // Beside the HTTP port, a second one speaking TLS with the same answers, for the
    // services a client reaches over HTTPS only (secureHttpBase()).
    bool secureHttp = false;
    // The file where the exam server notes the day it last asked each agent, so that an
    // agent meets the exam once a day across starts of the stand-in; empty: at every login.
    std::string examRecord;
    // The file where the stand-in keeps what the agent does in the day it was given (POST
    // /day/script), so that a later stand-in given that same day over the file answers as
    // the agent left it; empty: kept for the stand-in's own life only.
    std::string dayRecord;
};

class DevServerPrivate;

// Runs on a thread of its own; every call is thread-safe.
class DevServer
{
public:
    explicit DevServer(Options options = Options());
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 on free ports; false when it could not.
    bool start();
    // Closes every port and ends the server's thread; the destructor does it too.
    void stop();
    // Stops it and starts a new one over the same options, as a new process of it would
    // start: every handler as installed by default, what it was told gone but for what
    // its day record keeps, its ports new.
    bool restart();

    const Options& options() const;
    int imPort() const;
    int httpPort() const;
    int socksPort() const;
    std::string httpBase() const;   // "http://127.0.0.1:<port>" ("https" with Options::https)
    // "https://127.0.0.1:<port>" of the second port of Options::secureHttp; empty without.
    std::string secureHttpBase() const;
    std::string gatewayUrl() const; // httpBase() + "/gateway"
    std::string locateUrl() const;  // answers {"host","port"} of the instant-messaging port
    std::string fileUrl(const std::string& name) const;
    // The self-signed certificate of the TLS ports, PEM; its names are "vorq-devserver"
    // and the address 127.0.0.1.
    std::string tlsCertificatePem() const;

    // Instant-messaging server. One handler per packet type; a later one replaces it.
    void handle(const std::string& type, PacketHandler handler);
    // The handler of the type, empty when none: a later handler may hand on what it
    // does not answer itself.
    PacketHandler handlerOf(const std::string& type) const;
    void answer(const std::string& type, const Json::Value& body);
    void fail(const std::string& type, int code, const std::string& msg);
    void silence(const std::string& type);
    void dropOn(const std::string& type);
    // To every open connection.
    void push(const Json::Value& packet);
    void pushMany(const Json::Value& packet, int count);
    // The packets in order, handed over in one piece (a burst costs one task, not one each).
    void pushAll(std::vector<Json::Value> packets);
    // The same to the connections that authenticated as the account (its pin, any case).
    void pushAllTo(const std::string& account, std::vector<Json::Value> packets);
    // Runs the task on the server's thread once the time is up; never once it stopped.
    void after(int delayMs, std::function<void()> task);
    void sendRaw(const std::string& bytes);
    void dropConnections();
    int connectionCount() const;
    // Every packet received, in order.
    std::vector<Json::Value> received() const;
    std::size_t receivedCount() const;
    // Waits (pumping the main thread's events when called there) until the predicate
    // holds on the received packets or the time is up.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) const;

    // Gateway, by function id, and plain HTTP routes ("GET", "/path").
    void handleFunction(const std::string& functionId, GatewayHandler handler);
    void answerFunction(const std::string& functionId, const Json::Value& body);
    // The function's handler, empty when none (a test puts it back after replacing it).
    GatewayHandler functionHandlerOf(const std::string& functionId) const;
    // Calls of the function whose answer was made.
    int gatewayCalls(const std::string& functionId) const;
    // A function whose calls are answered by the text of one member of their body:
    // each value its handler, the empty value for any other; a call that none takes
    // is refused.
    void handleFunctionBy(const std::string& functionId, const std::string& member, const std::string& value,
                          GatewayHandler handler);
    // The flow engine's scenes, by "sceneId".
    void handleScene(const std::string& sceneId, GatewayHandler handler);
    void route(const std::string& method, const std::string& path, HttpHandler handler);
    // The path's route, empty when none (a test puts it back after replacing it).
    HttpHandler routeOf(const std::string& method, const std::string& path) const;
    // A route of one host only, for the pages of a browser that has the HTTP port as its
    // proxy; it comes before the route of the path alone.
    void routeHost(const std::string& method, const std::string& host, const std::string& path, HttpHandler handler);
    // The answer the request would get at another path: a route checks a request and
    // hands it on, e.g. to the built-in file service.
    HttpAnswer answerAs(const std::string& path, HttpExchange request) const;
    // The file service: GET /files/<name>, PUT /files/<name>, POST /upload (multipart).
    // GET /endless/<name> answers a body without end, for a download that must stop itself.
    void putFile(const std::string& name, const std::string& content);
    std::string file(const std::string& name) const;
    // Sends the rest of the answers held under the key (see HttpAnswer::holdKey), or of
    // the next one when none waits yet.
    void release(const std::string& holdKey);
    // Ends the connections of the answers held under the key after half their bodies, as
    // a server that goes away does.
    void dropHeld(const std::string& holdKey);
    // Answers held under the key whose client is still connected: a test sees a client's
    // cancel land before it releases.
    std::size_t heldAnswers(const std::string& holdKey) const;
    std::vector<HttpExchange> httpRequests() const;
    // How many of them asked for the path.
    std::size_t httpRequestsTo(const std::string& path) const;

    // SOCKS5 proxy: forwards (optionally asking for credentials) or refuses.
    enum class SocksMode { Forward, Refuse };
    void setSocks(SocksMode mode, const std::string& user = std::string(),
                  const std::string& password = std::string());
    int socksTunnels() const;

    // Every packet handler, gateway handler and route as they are now: a test that replaced
    // some puts them all back at once, whatever it replaced.
    struct Handlers;
    std::shared_ptr<const Handlers> handlers() const;
    void restoreHandlers(const std::shared_ptr<const Handlers>& handlers);

private:
    std::shared_ptr<DevServerPrivate> d;
};

// Registers every stand-in answer of the subsystems; each adds its own install call.
void installDefaultHandlers(DevServer& server);

// The key the stand-in's passport service checks signatures with.
const char* passportSignKey();
// The key the stand-in's API gateway checks the click logs' signatures with.
const char* clickLogSignKey();

} // namespace devserver
