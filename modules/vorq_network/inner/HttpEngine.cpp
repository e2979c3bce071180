/*
 * Runs HTTP jobs on the network thread, through one current QNetworkAccessManager, and turns the
 * result of each into an HttpResponse for its handler. A submitted id waits in the shared settings
 * while the optional prepare handler runs, then the job is posted to the network thread, which
 * checks for an early cancel, validates the URL, sends the request and files an entry under the
 * id. Qt's signals find that entry again by id, and the finishing step takes it out, picks the
 * result code and hands the response over. Settings cross threads under one mutex, while the
 * engine's own state has no lock and must be touched on the network thread only.
 */
#include "vorq_network/inner/HttpEngine.h"

#include "vorq_network/HttpResponse.h"
#include "vorq_network/inner/NetLog.h"
#include "vorq_network/inner/NetworkThread.h"
#include "vorq_base/LogMask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>

namespace vorqnet {
namespace {

// State shared by the calling threads and the network thread. Code here takes the mutex for each
// access, copies out what it needs, and lets go before it calls Qt or posts work.
struct Settings
{
    std::mutex mutex;
    NetworkConfig config;
    NetworkProxy proxy;
    // Ids handed out but not yet started, and those of them cancelled meanwhile.
    std::set<std::string> waiting;
    // An id enters only while it is also in waiting, and start erases it from both sets, so a
    // cancel for a finished or unknown id leaves nothing behind.
    std::set<std::string> cancelledEarly;
};

Settings& settings()
{
    // Allocated once and not deleted, so a thread still running while statics are destroyed at
    // exit can still lock the mutex.
    static Settings* s = new Settings;
    return *s;
}

// One request in flight, from the end of start until finish moves it out of the map. The reply is
// watched by a QPointer, so handlers must test it for null. The timer is a child of the reply and
// goes with it, but the file has no parent and finish has to delete it.
struct Active
{
    HttpJob job;
    QPointer<QNetworkReply> reply;
    QSaveFile* file = nullptr;
    QTimer* timer = nullptr;
    int idleMs = 0;
    // This flag and the three after it record why the reply was aborted. Qt reports an abort the
    // same way whatever the reason, so each is set before the abort for finish to read.
    bool cancelled = false;
    bool timedOut = false;
    bool fileFailed = false;
    bool tooLarge = false;
    qint64 received = 0; // bytes written to the file
    qint64 maxBody = 0;
    QByteArray body;

    // A download's 2xx body goes to its file; any other body is kept in memory.
    bool writesFile() const
    {
        // The status is 0 until the answer's headers are in, so this is false before then. A
        // download answered with 404 therefore keeps the error page in memory and leaves the
        // target file alone.
        const int status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        return file && status >= 200 && status < 300;
    }
    // The download's own limit for its file (0: none), the in-memory bound otherwise.
    qint64 limit() const { return writesFile() ? job.maxBytes : maxBody; }

    // The announced length, or what the answer holds with the bytes coming in, passes
    // the limit.
    bool passesLimit(qint64 incoming) const
    {
        // A limit of 0 or less means none. With a limit of 1000 and 900 bytes held, a chunk of 100
        // still fits, while one of 101 makes 1001 and passes it. The announced length counts only
        // if the header holds a number.
        const qint64 max = limit();
        if (max <= 0 || !reply)
            return false;
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        return (known && announced > max) || (writesFile() ? received : body.size()) + incoming > max;
    }
};

// Network thread only.
class Engine
{
public:
    static Engine& instance()
    {
        static Engine* e = new Engine;
        return *e;
    }

    // Changes only a manager that exists already. If there is none, nam() reads the stored proxy
    // when it makes one, which is why setProxy stores the value before it posts this call.
    void applyProxy(const NetworkProxy& proxy)
    {
        if (m_nam)
            m_nam->setProxy(toQtProxy(proxy));
    }

    void start(HttpJob job);
    void cancel(const std::string& id);

private:
    QNetworkAccessManager* nam();
    // The manager in use is left to its running replies; the next request makes another.
    void retireManager();
    void finish(const std::string& id);
    void complete(const HttpJob& job, std::shared_ptr<HttpResponse> response);
    void fail(const HttpJob& job, int code, const std::string& error);
    QNetworkRequest buildRequest(const HttpJob& job, const QUrl& url, const NetworkConfig& config);
    QNetworkReply* send(HttpJob& job, Active& active, const QNetworkRequest& request, QString& error,
                        int& errorCode);

    // The manager is a child of the network thread's hub, so the pointer turns null if the hub
    // deletes it first.
    QPointer<QNetworkAccessManager> m_nam;
    QElapsedTimer m_namAge;
    // Taken from the configuration at each start; 0 or less turns off both the retirement by age
    // and the one after idling.
    int m_connectionReuseMs = 0;
    // Retires the manager once nothing has been in flight for the reuse time.
    QTimer* m_idleRetire = nullptr;
    std::map<std::string, Active> m_active;
    // The PEM text that m_caCerts was parsed from, kept to notice a change without parsing again
    // for each request.
    std::string m_caPem;
    QList<QSslCertificate> m_caCerts;
};

void Engine::retireManager()
{
    // The member is cleared first, so the next call of nam() makes a new manager even while this
    // one still has replies.
    QNetworkAccessManager* old = m_nam;
    m_nam = nullptr;
    if (!old)
        return;
    // Its replies still running finish on it; it goes with the last of them.
    const auto replies = old->findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly);
    if (replies.isEmpty()) {
        old->deleteLater();
        return;
    }
    // The count is shared by the lambdas of all the replies: with three running it goes 3, 2, 1, 0
    // and the third destruction releases the manager. It waits for destroyed, not finished,
    // because finish still reads from the reply. The deletion is deferred since the signal comes
    // from inside the destruction of one of the manager's own children.
    auto left = std::make_shared<int>(replies.size());
    for (QNetworkReply* reply : replies) {
        QObject::connect(reply, &QObject::destroyed, old, [old, left] {
            if (--*left == 0)
                old->deleteLater();
        });
    }
}

// The manager for the next request, made when there is none. Its age runs from its creation, not
// its last use, so a busy manager is replaced too once the reuse time is over. Don't keep the
// result across requests, as a later call may retire it.
QNetworkAccessManager* Engine::nam()
{
    if (m_nam && m_connectionReuseMs > 0 && m_namAge.hasExpired(m_connectionReuseMs))
        retireManager();
    if (!m_nam) {
        m_namAge.start();
        m_nam = new QNetworkAccessManager(NetworkThread::hub());
        m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        NetworkProxy proxy;
        {
            std::lock_guard<std::mutex> lock(settings().mutex);
            proxy = settings().proxy;
        }
        m_nam->setProxy(toQtProxy(proxy));
    }
    return m_nam;
}

// A form-data name or file name for its quotes, as browsers write it: UTF-8, with the
// quote and line breaks percent-encoded, so that no name closes its quotes or starts a
// header line of its own.
QByteArray formQuoted(const QByteArray& text)
{
    // For example, a"b becomes a%22b. Other bytes, the percent sign included, pass through as they
    // are.
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

const char* methodName(HttpRequestMethod m)
{
    switch (m) {
    case HttpRequestMethod::Post: return "POST";
    case HttpRequestMethod::Get: return "GET";
    case HttpRequestMethod::Put: return "PUT";
    case HttpRequestMethod::Delete: return "DELETE";
    case HttpRequestMethod::Head: return "HEAD";
    }
    return "GET";
}

// The last step of a request, whether it got a reply or failed before one. Anything but Ok is
// logged, at debug level for a quiet job, with the URL and the error text passed through the
// masking first.
void Engine::complete(const HttpJob& job, std::shared_ptr<HttpResponse> response)
{
    if (response->code != HttpResponse::Ok) {
        if (job.quiet) {
            NET_LOG_DEBUG("http " << methodName(job.request->method) << " " << urlForLog(job.request->URL()) << " code "
                                  << response->code << " status " << response->status << ": "
                                  << LogMask::text(response->error));
        } else {
            NET_LOG_WARN("http " << methodName(job.request->method) << " " << urlForLog(job.request->URL()) << " code "
                                 << response->code << " status " << response->status << ": "
                                 << LogMask::text(response->error));
        }
    }
    if (!job.done)
        return;
    // An internal job's handler runs right here on the network thread, before complete returns, so
    // it must not block.
    if (job.internal) {
        job.done(response);
        return;
    }
    // The handler is copied because the job may be gone by the time the posted call runs.
    HttpRequest::Handler done = job.done;
    Delivery::post([done, response] { done(response); });
}

// For a request that ends before it has a reply. The error goes into the text as well, as finish
// does for a failure with no body.
void Engine::fail(const HttpJob& job, int code, const std::string& error)
{
    auto response = std::make_shared<HttpResponse>();
    response->code = code;
    response->error = error;
    response->text = error;
    complete(job, response);
}

// Must run before send asks for the manager: a change of certificates retires the current one
// here, and the request then goes out through a new one.
QNetworkRequest Engine::buildRequest(const HttpJob& job, const QUrl& url, const NetworkConfig& config)
{
    QNetworkRequest request(url);
    const HttpRequest& r = *job.request;
    for (const auto& h : r.headers())
        request.setRawHeader(QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second));
    // Set after the headers, so it replaces a User-Agent given among them.
    if (!r.userAgent.empty())
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(r.userAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    if (config.sslCaCertificates != m_caPem) {
        m_caPem = config.sslCaCertificates;
        m_caCerts = QSslCertificate::fromData(QByteArray::fromStdString(m_caPem), QSsl::Pem);
        // A connection keeps the TLS setting of the request that opened it (even one
        // whose handshake failed): requests after a change go through a fresh manager.
        retireManager();
    }
    if (url.scheme() == QLatin1String("https") && !m_caCerts.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The configured certificates are added to the default ones, so servers the platform
        // already accepts keep working.
        tls.setCaCertificates(tls.caCertificates() + m_caCerts);
        request.setSslConfiguration(tls);
    }
    return request;
}

// Opens the files a job needs and hands the request to the manager. A null result means that a
// file could not be opened; error and errorCode are then set, and whatever was allocated here has
// been deleted again.
QNetworkReply* Engine::send(HttpJob& job, Active& active, const QNetworkRequest& request,
                            QString& error, int& errorCode)
{
    HttpRequest& r = *job.request;
    QNetworkRequest req = request;
    switch (job.kind) {
    case HttpJob::Download: {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // download leaves an earlier file at that path as it was.
        active.file = new QSaveFile(QString::fromStdString(job.path));
        if (!active.file->open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot write ") + active.file->fileName() + QStringLiteral(": ")
                + active.file->errorString();
            errorCode = HttpResponse::FileError;
            delete active.file;
            active.file = nullptr;
            return nullptr;
        }
        return nam()->get(req);
    }
    case HttpJob::UploadFile: {
        auto* file = new QFile(QString::fromStdString(job.path));
        if (!file->open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read ") + file->fileName();
            errorCode = HttpResponse::FileError;
            delete file;
            return nullptr;
        }
        if (r.header("Content-Type").empty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        QNetworkReply* reply = nam()->put(req, file);
        // Qt reads the file while it sends, so it has to outlive this function; as a child of the
        // reply it is closed and deleted with it.
        file->setParent(reply);
        return reply;
    }
    case HttpJob::Multipart: {
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const HttpPartData& p : job.parts) {
            QHttpPart part;
            QByteArray disposition = "form-data; name=\"" + formQuoted(QByteArray::fromStdString(p.name)) + "\"";
            if (p.isFile) {
                // A child of the multipart, so if a later part's file cannot be opened, deleting
                // the multipart also closes those opened before it.
                auto* file = new QFile(QString::fromStdString(p.value), multi);
                if (!file->open(QIODevice::ReadOnly)) {
                    error = QStringLiteral("cannot read ") + file->fileName();
                    errorCode = HttpResponse::FileError;
                    delete multi;
                    return nullptr;
                }
                disposition += "; filename=\"" + formQuoted(QFileInfo(*file).fileName().toUtf8()) + "\"";
                part.setHeader(QNetworkRequest::ContentTypeHeader,
                               p.contentType.empty() ? QStringLiteral("application/octet-stream")
                                                     : QString::fromStdString(p.contentType));
                part.setBodyDevice(file);
            } else {
                if (!p.contentType.empty())
                    part.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(p.contentType));
                part.setBody(QByteArray::fromStdString(p.value));
            }
            // Raw, so that a UTF-8 name is sent as it is rather than as Latin-1.
            part.setRawHeader("Content-Disposition", disposition);
            multi->append(part);
        }
        QNetworkReply* reply = nam()->post(req, multi);
        // The multipart and its files are read during the upload and must live as long as the
        // reply.
        multi->setParent(reply);
        return reply;
    }
    case HttpJob::Plain:
        break;
    }
    // Parameters become the body only when no body was set. A GET has them in its URL instead,
    // where start puts them.
    QByteArray body = QByteArray::fromStdString(r.body);
    if (body.isEmpty() && r.method != HttpRequestMethod::Get && !r.params().empty())
        body = QByteArray::fromStdString(r.params());
    const bool hasBody = r.method == HttpRequestMethod::Post || r.method == HttpRequestMethod::Put;
    if (hasBody && r.header("Content-Type").empty())
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    switch (r.method) {
    case HttpRequestMethod::Get: return nam()->get(req);
    case HttpRequestMethod::Post: return nam()->post(req, body);
    case HttpRequestMethod::Put: return nam()->put(req, body);
    case HttpRequestMethod::Delete: return nam()->deleteResource(req);
    case HttpRequestMethod::Head: return nam()->head(req);
    }
    return nam()->get(req);
}

// Takes a job from waiting to in flight. Each early return goes through fail, so the handler hears
// of those requests too.
void Engine::start(HttpJob job)
{
    NetworkConfig config;
    bool cancelledEarly = false;
    {
        Settings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Leaving the waiting set and reading the early cancel happen under one lock. A cancel
        // that comes before is seen here; one that comes later is posted to this thread and runs
        // after start returns, when the entry is in the map.
        s.waiting.erase(job.id);
        cancelledEarly = s.cancelledEarly.erase(job.id) > 0;
        config = s.config;
    }
    if (cancelledEarly) {
        fail(job, HttpResponse::Cancelled, "cancelled");
        return;
    }
    m_connectionReuseMs = config.connectionReuseMs;
    HttpRequest& r = *job.request;
    std::string urlText = r.URL();
    // For example, /a with the parameters x=1 becomes /a?x=1, and /a?b=2 becomes /a?b=2&x=1.
    if (r.method == HttpRequestMethod::Get && !r.params().empty())
        urlText += (urlText.find('?') == std::string::npos ? "?" : "&") + r.params();
    // Strict mode makes a malformed URL invalid, where the tolerant default would try to repair
    // it. The check below comes before a file is opened or a connection made.
    const QUrl url(QString::fromStdString(urlText), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (urlText.empty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        fail(job, HttpResponse::InvalidRequest, "invalid url");
        return;
    }

    Active active;
    QString error;
    int errorCode = HttpResponse::TransportError;
    QNetworkReply* reply = send(job, active, buildRequest(job, url, config), error, errorCode);
    if (!reply) {
        fail(job, errorCode, error.toStdString());
        return;
    }
    const std::string id = job.id;
    const bool transfer = job.kind != HttpJob::Plain;
    active.reply = reply;
    active.maxBody = config.maxBodyBytes;
    // The request's own timeout wins over the configured ones. For a transfer it is an idle time,
    // restarted by progress; for a plain request the timer runs once and bounds the whole
    // exchange. With 5000, a download may take minutes as long as no gap lasts five seconds.
    active.idleMs = r.timeoutMs > 0 ? r.timeoutMs
                                    : (transfer ? config.transferIdleTimeoutMs : config.httpTimeoutMs);
    active.timer = new QTimer(reply);
    active.timer->setSingleShot(true);
    // The handlers capture the id and look the entry up each time, since finish may have removed
    // it by then.
    QObject::connect(active.timer, &QTimer::timeout, reply, [this, id] {
        auto it = m_active.find(id);
        if (it == m_active.end() || !it->second.reply)
            return;
        it->second.timedOut = true;
        // The abort can run finish before it returns, and finish erases the entry, so the flag is
        // set first and the iterator is not used afterwards.
        it->second.reply->abort();
    });
    active.timer->start(active.idleMs);

    auto onProgress = [this, id, transfer](qint64 done, qint64 total) {
        auto it = m_active.find(id);
        if (it == m_active.end())
            return;
        if (transfer && it->second.timer)
            it->second.timer->start(it->second.idleMs);
        // A report of 0 of 0 says nothing and is dropped. An unknown total comes in as -1 and
        // reaches the handler as 0.
        if (it->second.job.progress && (done > 0 || total > 0)) {
            HttpClient::ProgressHandler progress = it->second.job.progress;
            const double d = static_cast<double>(done);
            const double t = total > 0 ? static_cast<double>(total) : 0.0;
            Delivery::post([progress, d, t] { progress(d, t); });
        }
    };
    // Downloads count their own progress: the reply's signal is held back for the
    // first 100 ms and would miss a quick first chunk.
    if (job.kind == HttpJob::UploadFile || job.kind == HttpJob::Multipart)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, onProgress);
    QObject::connect(reply, &QIODevice::readyRead, reply, [this, id, onProgress] {
        auto it = m_active.find(id);
        if (it == m_active.end() || !it->second.reply)
            return;
        Active& a = it->second;
        // Read even when the answer is already too large, so that late bytes are drained and
        // dropped.
        const QByteArray chunk = a.reply->readAll();
        if (a.tooLarge)
            return;
        // Checked before the chunk is stored, so neither the file nor the memory grows past the
        // limit.
        if (a.passesLimit(chunk.size())) {
            a.tooLarge = true;
            a.reply->abort();
            return;
        }
        if (a.writesFile()) {
            // A short write, as on a full disk, ends the transfer; the flag makes finish report a
            // file error, not an abort.
            if (a.file->write(chunk) != chunk.size() && !a.fileFailed) {
                a.fileFailed = true;
                a.reply->abort();
                return;
            }
            a.received += chunk.size();
            bool known = false;
            const qint64 total = a.reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            onProgress(a.received, known ? total : -1);
        } else {
            a.body.append(chunk);
        }
    });
    // An announced length past the limit stops the answer before its body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, id] {
        auto it = m_active.find(id);
        if (it == m_active.end() || !it->second.reply || it->second.tooLarge || !it->second.passesLimit(0))
            return;
        it->second.tooLarge = true;
        it->second.reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, id] { finish(id); });
    // Moved only now, because the code above still reads the job's kind. Until the entry is in the
    // map the handlers find nothing and return.
    active.job = std::move(job);
    m_active.emplace(id, std::move(active));
    // In flight now: the idle manager's retirement waits until nothing is.
    if (!m_idleRetire) {
        m_idleRetire = new QTimer(NetworkThread::hub());
        m_idleRetire->setSingleShot(true);
        // Looks at the map again when it fires, so a manager with requests in flight is not
        // retired by idling.
        QObject::connect(m_idleRetire, &QTimer::timeout, m_idleRetire, [this] {
            if (m_active.empty())
                retireManager();
        });
    }
    m_idleRetire->stop();
}

void Engine::finish(const std::string& id)
{
    auto it = m_active.find(id);
    if (it == m_active.end())
        return;
    // The entry leaves the map before anything else happens, so a second finished signal or a late
    // cancel finds nothing and the request completes once.
    Active a = std::move(it->second);
    m_active.erase(it);
    if (m_active.empty() && m_idleRetire && m_connectionReuseMs > 0)
        m_idleRetire->start(m_connectionReuseMs);
    QNetworkReply* reply = a.reply;
    if (!reply)
        return;
    if (a.timer)
        a.timer->stop();
    auto response = std::make_shared<HttpResponse>();
    response->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed and can't be read; otherwise this picks up the bytes that no
    // readyRead has taken yet. They count towards the limit like the others.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    const bool ok2xx = response->status >= 200 && response->status < 300;
    if (!a.tooLarge && a.passesLimit(rest.size()))
        a.tooLarge = true;
    else if (!a.tooLarge && !a.writesFile())
        a.body.append(rest);
    else if (!a.tooLarge && !a.fileFailed && a.file->write(rest) != rest.size())
        a.fileFailed = true;
    if (!a.tooLarge)
        response->text = a.body.toStdString();
    const QNetworkReply::NetworkError error = reply->error();
    // A download whose connection closed before the announced length is broken, which
    // Qt may finish without an error: the file is not kept. (An encoded body's length
    // is not that of the bytes written.)
    bool announcedKnown = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announcedKnown);
    // With 1000 bytes announced and 600 received, the download counts as cut, even if Qt reports
    // no error.
    const qint64 got = a.received + rest.size();
    const bool cut = a.writesFile() && announcedKnown && reply->rawHeader("Content-Encoding").isEmpty() &&
                     got < announced;
    // The order decides which reason is reported. The flags come before Qt's error, because after
    // an abort that error says only that the operation was cancelled.
    if (a.tooLarge) {
        response->code = HttpResponse::TooLarge;
        response->error = "more than " + std::to_string(a.limit()) + " bytes";
    } else if (a.fileFailed) {
        response->code = HttpResponse::FileError;
        response->error = "cannot write " + a.job.path;
    } else if (a.cancelled) {
        response->code = HttpResponse::Cancelled;
        response->error = "cancelled";
    } else if (a.timedOut) {
        response->code = HttpResponse::Timeout;
        response->error = "timed out";
    } else if (cut && error == QNetworkReply::NoError) {
        response->code = HttpResponse::TransportError;
        response->error = "the answer ended after " + std::to_string(got) + " of " + std::to_string(announced) + " bytes";
    } else if (error == QNetworkReply::NoError && (ok2xx || response->status == 0)) {
        response->code = HttpResponse::Ok;
    } else if (response->status != 0 && !ok2xx
               && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)) {
        // Qt's errors from ContentAccessDenied upwards come from the server's answer, those below
        // from the connection or proxy. A 404 is thus an HTTP error, while a connection lost in
        // the middle of a 500 page is a transport error.
        response->code = HttpResponse::HttpError;
        response->error = "HTTP status " + std::to_string(response->status);
    } else {
        response->code = HttpResponse::TransportError;
        // The error text names the URL; keep its query (identity parameters) out of it.
        QString text = reply->errorString();
        text.replace(reply->url().toString(), QString::fromStdString(urlForLog(a.job.request->URL())));
        response->error = text.toStdString();
    }
    if (a.file) {
        // Only a complete download replaces the target. The commit can fail as well, and this
        // comes before the text is filled in below so that its error ends up there too.
        if (response->code == HttpResponse::Ok && !a.file->commit()) {
            response->code = HttpResponse::FileError;
            response->error = "cannot write " + a.job.path;
        }
        delete a.file; // without commit the temporary file is removed
    }
    if (response->code != HttpResponse::Ok && response->text.empty())
        response->text = response->error;
    // The manager keeps the connection of an answer stopped at its limit open and
    // unread, and queues the next request to that host behind it: later requests go
    // through a fresh manager, and the old one ends with its last reply.
    if (a.tooLarge && reply->manager() == m_nam)
        retireManager();
    // Deferred, because this runs inside a signal of the reply itself.
    reply->deleteLater();
    complete(a.job, response);
}

// Aborts a running request; the abort leads to finish, which reports it as cancelled. An unknown
// or finished id is ignored.
void Engine::cancel(const std::string& id)
{
    auto it = m_active.find(id);
    if (it == m_active.end() || !it->second.reply)
        return;
    it->second.cancelled = true;
    it->second.reply->abort();
}

} // namespace

std::string newUuid()
{
    // A random (version 4) uuid in QUuid's text form, from a generator of the thread
    // seeded once by the system's: QUuid asks the system anew for each, and packets
    // want them by the thousand.
    thread_local std::mt19937_64 random = [] {
        std::uint32_t seed[8];
        QRandomGenerator::system()->fillRange(seed);
        std::seed_seq sequence(std::begin(seed), std::end(seed));
        return std::mt19937_64(sequence);
    }();
    unsigned char bytes[16];
    for (int half = 0; half < 2; ++half) {
        // Each 64-bit word fills eight bytes, lowest byte first.
        const std::uint64_t word = random();
        for (int i = 0; i < 8; ++i)
            bytes[half * 8 + i] = static_cast<unsigned char>(word >> (8 * i));
    }
    // The upper half of the byte is replaced and the lower one kept: 0xab becomes 0x4b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    // The top two bits become 10, so 0xff turns into 0xbf and this group begins with 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // variant DCE
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
    // dashes, the 36 characters reserved.
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0xf];
    }
    return text;
}

std::string HttpEngine::submit(HttpJob job)
{
    if (job.id.empty())
        job.id = newUuid();
    const std::string id = job.id;
    {
        Settings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Recorded before anything is posted, so a cancel made as soon as submit returns is not
        // lost.
        s.waiting.insert(id);
    }
    // Both lambdas hold copies of the job, but the copies point to the same request, so what the
    // prepare handler changes is what gets sent.
    auto start = [job]() mutable {
        NetworkThread::post([job]() mutable { Engine::instance().start(std::move(job)); });
    };
    if (job.request->prepareHandler) {
        // The id stays in the waiting set while the handler runs, so a cancel during it still
        // stops the request in start.
        Delivery::post([job, start]() mutable {
            // Whatever the prepare handler does, the request still completes once.
            try {
                job.request->prepareHandler(*job.request);
            } catch (...) {
                NET_LOG_ERROR("http prepare handler threw, request " << job.id << " sent as it was");
            }
            start();
        });
    } else {
        start();
    }
    return id;
}

// Can be called from any thread. A request that has not started is marked for start to find; one
// in flight is reached by the posted call, which finds nothing to do in the first case.
void HttpEngine::cancel(const std::string& id)
{
    if (id.empty())
        return;
    {
        Settings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.waiting.count(id))
            s.cancelledEarly.insert(id);
    }
    NetworkThread::post([id] { Engine::instance().cancel(id); });
}

// Applies to requests started from now on; those in flight keep the timeout and body limit they
// copied.
void HttpEngine::configure(const NetworkConfig& config)
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.config = config;
}

NetworkConfig HttpEngine::config()
{
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.config;
}

void HttpEngine::setProxy(const NetworkProxy& proxy)
{
    {
        Settings& s = settings();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.proxy = proxy;
    }
    NetworkThread::post([proxy] { Engine::instance().applyProxy(proxy); });
}

QNetworkProxy toQtProxy(const NetworkProxy& proxy)
{
    // Any other type means a direct connection: NoProxy also keeps Qt from falling back on the
    // application's proxy.
    if (proxy.type != NetworkProxy::Socks5 && proxy.type != NetworkProxy::Http)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy p(proxy.type == NetworkProxy::Socks5 ? QNetworkProxy::Socks5Proxy
                                                       : QNetworkProxy::HttpProxy,
                    QString::fromStdString(proxy.host), static_cast<quint16>(proxy.port));
    // A password without a user name is ignored.
    if (!proxy.userName.empty()) {
        p.setUser(QString::fromStdString(proxy.userName));
        p.setPassword(QString::fromStdString(proxy.password));
    }
    return p;
}

std::string urlForLog(const std::string& url)
{
    return LogMask::url(url);
}

std::string urlEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Read as unsigned, so that for bytes above 0x7f the shift gives an index from 0 to 15. A
    // space becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
}

std::string formEncode(const std::map<std::string, std::string>& form)
{
    std::string out;
    for (const auto& kv : form) {
        // Pairs come in the map's key order: a = "1 2" and an empty b give a=1%202&b=. After the
        // first pair the text holds at least its equals sign, so the test works for an empty key
        // as well. An empty form gives an empty text.
        if (!out.empty())
            out.push_back('&');
        out += urlEncode(kv.first);
        out.push_back('=');
        out += urlEncode(kv.second);
    }
    return out;
}

} // namespace vorqnet
