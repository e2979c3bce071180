#include "AgentKit.h"

#include "AgentChat.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpResponse.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>

#include <sstream>

namespace agent {

namespace {

// The list kinds of the session service.
const int kListKinds[] = {1, 2, 3, 4};
// Names below "localhost" are this machine's to the engine.
const char kDayHomeDomain[] = "zorvan.localhost";

// Seven sessions with shown at 5 give five ids and then " ..."; exactly five give no dots.
std::string ids(const std::vector<SessionLine>& sessions, std::size_t shown)
{
    std::string text;
    for (std::size_t i = 0; i < sessions.size() && i < shown; ++i)
        text += (i ? " " : "") + sessions[i].sessionID;
    if (sessions.size() > shown)
        text += " ...";
    return text;
}

// The stand-in on a host of the day's home domain, which the engine takes for this machine.
std::string dayHost(const char* name, int port)
{
    return std::string("http://") + name + "." + kDayHomeDomain + ":" + std::to_string(port);
}

// A read-only connection that waits a moment for a writer. In a folder nobody may
// write, the file cannot change: it is read as it is, without the WAL's shared index.
sqlite3* openReadOnly(const std::string& dbPath, std::string& error)
{
    sqlite3* db = nullptr;
    // The folder is tested and not the file, since SQLite keeps the -wal and -shm files of a WAL
    // database beside it and may have to create them even to read.
    const bool frozen = !QFileInfo(QFileInfo(QString::fromStdString(dbPath)).absolutePath()).isWritable();
    std::string name = dbPath;
    if (frozen) {
        // The immutable parameter can be given only in a URI. There '%', '?' and '#' have meanings
        // of their own, so they are escaped one character at a time: "/a#1/chat.db" becomes
        // "file:/a%231/chat.db?immutable=1".
        name = "file:";
        for (char c : dbPath)
            name += c == '%' ? std::string("%25") : c == '?' ? std::string("%3f") : c == '#' ? std::string("%23")
                                                                                               : std::string(1, c);
        name += "?immutable=1";
    }
    // The URI flag acts on names that begin with "file:", so the plain path of a writable folder
    // is still taken as a path.
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. Its message is copied before
        // the close, which frees it; closing a null handle does nothing.
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    // A statement that meets a lock retries for up to two seconds before it reports busy. From
    // here on the caller owns the connection and has to close it.
    sqlite3_busy_timeout(db, 2000);
    return db;
}

// A login's result: on success the main window opens, which starts the modules.
std::function<void(int, std::string)> enteringOnSuccess(const std::shared_ptr<VORQCore>& core,
                                                        std::function<void(int)> done)
{
    // The callback is handed to a service of this same core. A shared pointer in it could let the
    // core keep itself alive for as long as the callback is held.
    std::weak_ptr<VORQCore> weak = core;
    return [weak, done](int code, std::string) {
        auto alive = weak.lock();
        // Only code 1 enters the main window, and it does so before done runs, so done can build
        // on that call having been made. If the core is already gone, done still gets the code.
        if (alive && code == 1)
            alive->loginService()->enterMainUI();
        if (done)
            done(code);
    };
}

// An SQL NULL comes as a null pointer, from which no std::string may be built; it reads as an
// empty string. The text is copied because SQLite's buffer is valid only until the next step or
// the finalize.
std::string column(sqlite3_stmt* statement, int index)
{
    const unsigned char* text = sqlite3_column_text(statement, index);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

} // namespace

std::string StandInPorts::httpBase() const
{
    return "http://127.0.0.1:" + std::to_string(http);
}

bool readPortsFile(const std::string& path, StandInPorts& ports, std::string& error)
{
    Json::Value json;
    const std::string text = FileUtils::readFileText(path);
    if (text.empty() || !JSONUtils::parseJSON(text, json) || !json.isObject()) {
        error = "no ports in " + path;
        return false;
    }
    // isInt is asked before asInt, which throws on a value it cannot convert, such as an object.
    // Ports of 0 and below are refused too.
    if (!json["im"].isInt() || !json["http"].isInt() || json["im"].asInt() <= 0 || json["http"].asInt() <= 0) {
        error = "the ports file lacks \"im\" or \"http\"";
        return false;
    }
    // The result is first touched here, after the required members have passed, so a failed read
    // leaves the caller's ports as they were.
    ports.im = json["im"].asInt();
    ports.http = json["http"].asInt();
    // The stand-in's TLS port, with the file of its certificate, when it has one.
    if (json["https"].isInt() && json["https"].asInt() > 0 && json["caFile"].isString()) {
        ports.secureHttpBase = "https://127.0.0.1:" + std::to_string(json["https"].asInt());
        ports.secureCaFile = json["caFile"].asString();
    }
    return true;
}

bool writeTesterFile(const std::string& applicationFolder, const StandInPorts& ports, const std::string& logLevel,
                     const CoreTimings& timings, const ChatSettings& chat, bool dayPages)
{
    // QSaveFile creates no folders, so this one has to exist before the settings are saved.
    const std::string folder = FileUtils::appendComponent(applicationFolder, "config");
    if (!FileUtils::makeDirectory(folder))
        return false;
    const std::string http = ports.httpBase();
    const std::string secure = ports.secureHttpBase.empty() ? http : ports.secureHttpBase;
    std::ostringstream ini;
    // A key belongs to the section header last written before it, so a new setting must go under
    // its own header. RequestTimeoutSec shows why: it stands once in [LoginTimingCfg] and once in
    // [UserTimingCfg], with values from different members of timings. The two keys added for
    // dayPages still fall under [TestUrlCfg], because they are written before the next header.
    ini << "[Login]\nTcpServer=127.0.0.1\nTcpPort=" << ports.im << "\nSslEnable=0\n"
        << "[LogCfg]\nLogLevel=" << logLevel << "\n"
        << "[TestUrlCfg]\n"
        << "talloGateWayUrl=" << http << "/gateway\n"
        << "kalorGateWayUrl=" << http << "/gateway\n"
        << "locateUrl=" << http << "/locate\n"
        << "fileServiceUrl=" << http << "\n"
        << "analyticsUrl=" << http << "/log/sdk\n"
        << "analyticsPolicyUrl=" << http << "/m/log/v1\n"
        << "upgradeUrl=" << http << "\n"
        << "publicAddressUrl=" << http << "/ip/\n"
        << "pluginHostUrl=" << http << "\n"
        << "assistantUrl=" << http << "\n"
        << "summaryUrl=" << http << "\n"
        << "pluginLogUrl=" << http << "\n"
        << "passportUrl=" << http << "\n"
        << "apiGatewayUrl=" << http << "/api\n"
        << "consultEntryUrl=" << http << "/entry/getinfo.do\n"
        << "soaUrl=" << http << "\n"
        << "callServiceUrl=" << secure << "/api.do\n"
        << "customerDataUrl=" << secure << "\n"
        << "caCertificatesFile=" << ports.secureCaFile << "\n"
        << "eidUrl=" << http << "\n"
        << "eidTestUrl=" << http << "\n"
        // The dialogs' pages, on hosts of the engine's home domain in the window tests,
        // which the stand-in serves as the engine's proxy.
        << "feedbackUrl=" << (dayPages ? http : std::string("http://feedback.example.test")) << "\n"
        << "phonePageUrl=http://phone.example.test\n"
        // The day's report records on its home domain, which the workbench trusts.
        << "tipOffPageUrl=" << (dayPages ? dayHost("tipoff", ports.http) + "/day/reports" : std::string("http://tipoff.example.test"))
        << "\n"
        // The value-added services' page the chat page asks for, on the day's home domain too.
        << "vobPageUrl=" << (dayPages ? dayHost("vob", ports.http) : std::string("http://vob.example.test")) << "\n"
        << "mainWebUrl="
        << (dayPages ? dayHost("www", ports.http) + "/day/mainweb" : std::string("http://www.example.test/ui/mainweb.html"))
        << "\n"
        << (dayPages ? "dataCenterUrl=" + http + "/day/data\ntodoUrl=" + http + "/day/todo\n" : std::string())
        << "[LoginTimingCfg]\n"
        << "FirstHeartbeatMs=" << timings.firstHeartbeatMs << "\n"
        << "HeartbeatIntervalMs=" << timings.heartbeatIntervalMs << "\n"
        << "HeartbeatTimeoutSec=" << timings.heartbeatTimeoutSec << "\n"
        << "RequestTimeoutSec=" << timings.requestTimeoutSec << "\n"
        << "ReloginShortMs=" << timings.reloginShortMs << "\n"
        << "ReloginMediumMs=" << timings.reloginMediumMs << "\n"
        << "ReloginLongMs=" << timings.reloginLongMs << "\n"
        << "[NetworkCfg]\n"
        << "HttpTimeoutMs=" << timings.httpTimeoutMs << "\n"
        << "TransferIdleTimeoutMs=" << timings.transferIdleTimeoutMs << "\n"
        << "[UserTimingCfg]\n"
        << "RequestTimeoutSec=" << timings.userRequestTimeoutSec << "\n"
        << "[AnalyticsCfg]\n"
        << "IntervalUnitMs=" << timings.analyticsIntervalUnitMs << "\n"
        << "[StoreCfg]\n"
        << "BusyTimeoutMs=" << timings.storeBusyTimeoutMs << "\n"
        << "RetryMs=" << timings.storeRetryMs << "\n"
        << "[NoticeCfg]\n"
        << "FlushDelayMs=" << timings.noticeFlushMs << "\n"
        << "[ChatCfg]\n"
        << "MessageTimeoutMs=" << chat.messageTimeoutMs << "\n"
        << "TimeoutResends=" << chat.timeoutResends << "\n"
        << "PluginMessageFunctions=" << chat.pluginMessageFunctions << "\n"
        << "[PluginCfg]\n"
        << "WebPackageHosts=" << http << "\n";
    // The day's home domain: a name the engine takes for this machine without asking a
    // resolver, its pages the stand-in's, in plain http.
    if (dayPages)
        ini << "[WebCfg]\nHomeDomain=" << kDayHomeDomain << "\nHomeDomainPlainHttp=true\n";
    const std::string text = ini.str();
    // QSaveFile writes to a temporary file and puts it in place at commit. A failed open or a
    // short write ends the chain before the commit, so an earlier settings file stays whole.
    QSaveFile file(QString::fromStdString(TesterConfig::filePath(applicationFolder)));
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
           file.commit();
}

u64 folderDayTime(const std::string& applicationFolder, u64 now)
{
    // The first start in a folder stores its time and later starts get that one back, so the day's
    // timestamps do not move between starts. If the first start passes 1000 and the second 5000,
    // both return 1000.
    const std::string path = FileUtils::appendComponent(applicationFolder, "day.json");
    if (FileUtils::fileExists(path)) {
        Json::Value kept;
        // isUInt64 is asked first, so a negative number or a text counts as unreadable instead of
        // making asUInt64 throw. A stored 0 counts as unreadable too.
        if (JSONUtils::parseJSON(FileUtils::readFileText(path), kept) && kept.isObject() &&
            kept["time"].isUInt64() && kept["time"].asUInt64() != 0)
            return kept["time"].asUInt64();
        LOG_WARN("the day kept in " << path << " is not readable: the stand-in gets a new one");
    }
    Json::Value day(Json::objectValue);
    day["time"] = static_cast<Json::UInt64>(now);
    const std::string text = JSONUtils::stringFromJSON(day);
    // A file that was there but could not be used is replaced here, so the new time holds for the
    // next start. If the write fails, the caller still gets now for this run.
    QSaveFile file(QString::fromStdString(path));
    if (!(file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
          file.commit()))
        LOG_WARN("the day cannot be kept in " << path << ": a later start gets a new one");
    return now;
}

// --- EventLog ------------------------------------------------------------------------------

void EventLog::add(const std::string& line)
{
    // The line is stored before the printer runs, so a printer that looks into the log finds it
    // there.
    m_lines.push_back(line);
    if (m_printer)
        m_printer(line);
}

// A line shorter than the prefix does not match, and an empty prefix matches every line. "login
// state 1" also counts "login state 10 presence 0", so a search for one number needs the space
// after it.
std::size_t EventLog::count(const std::string& prefix) const
{
    std::size_t n = 0;
    for (const std::string& line : m_lines)
        n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

// Matches as count does, but from the newest line backwards; an empty string means that no line
// matched.
std::string EventLog::last(const std::string& prefix) const
{
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0)
            return *it;
    }
    return std::string();
}

// --- Sessions as told ---------------------------------------------------------------------------

SessionLine lineOf(const QSessionInfo& info)
{
    // tags takes the number of tags and not the tags themselves, so a swap of one tag for another
    // does not show in the line.
    SessionLine line;
    line.sessionType = info.sessionType;
    line.sessionID = info.sessionID.toStdString();
    line.consultFlag = info.consultFlag;
    line.consultingStatus = info.consultingStatus;
    line.mark = info.mark;
    line.tags = info.tags.size();
    line.venderID = info.venderID.toStdString();
    line.appID = info.appID.toStdString();
    line.pin = info.pin.toStdString();
    line.ownerType = info.ownerType;
    line.unreadCount = info.unreadCount;
    line.lastMsg = info.lastMsg.toStdString();
    line.lastTimestamp = info.lastTimestamp;
    return line;
}

std::string describe(const SessionLine& s)
{
    // The id comes first, so behind "session " or "current " a prefix search in EventLog can pick
    // out one session. A consultation reads, for example, "cust1:im.customer:10001 type 4 flag 1
    // status 2 mark 0 tags 1".
    std::ostringstream text;
    text << s.sessionID << " type " << s.sessionType << " flag " << s.consultFlag << " status "
         << s.consultingStatus << " mark " << s.mark << " tags " << s.tags;
    return text.str();
}

// --- Agent ------------------------------------------------------------------------------------

Agent::Agent(std::string applicationFolder, std::string dataRoot)
    : m_applicationFolder(std::move(applicationFolder))
    , m_dataRoot(std::move(dataRoot))
    , m_config(std::make_unique<CoreConfig>())
{
}

Agent::~Agent()
{
    // Does nothing after an explicit quit, as m_quit is then set.
    quit();
}

bool Agent::start(bool sharedCore)
{
    // The settings are written straight into the member, so config() shows them to the script
    // builders once start has returned.
    CoreConfig& config = *m_config;
    config.dataRoot = m_dataRoot;
    config.appVersion = "1.0.0";
    // This return comes before the core is made: m_core stays null, which the other methods take
    // as not started.
    if (!TesterConfig::apply(m_applicationFolder, config, config.appVersion))
        return false;
    Logger::setLogLevel(config.logLevel);
    // libcurl's global set-up belongs before other threads use the library, hence ahead of the
    // core.
    HttpClient::curlGlobalInit();
    // The shared core is the one that other code reaches through shareInstance. Agents that run
    // side by side in one process need cores of their own, so they pass false.
    m_core = sharedCore ? VORQCore::shareInstance() : std::make_shared<VORQCore>();
    m_core->initCore(config);
    return true;
}

const CoreConfig& Agent::config() const
{
    return *m_config;
}

void Agent::watch(EventLog& events)
{
    if (!m_core)
        return;
    // The callbacks keep this plain pointer and nothing here takes them off again, so the log has
    // to outlive the core's calls to them.
    EventLog* log = &events;
    auto login = new QLoginObserver;
    login->onLoginStateChanged = [log](std::string, int state, int presence, std::string) {
        log->add("login state " + std::to_string(state) + " presence " + std::to_string(presence));
    };
    login->onAuthFailure = [log](std::string, i64 code, std::string) {
        log->add("login failure " + std::to_string(code));
    };
    m_core->loginService()->addLoginObserver(login);

    auto sessions = m_core->sessionService();
    for (int kind : kListKinds) {
        // A listener may outlive this agent, for one when the core is shared. m_lists goes with
        // the agent, so a late call finds the weak pointer empty and returns before it touches the
        // log.
        std::weak_ptr<Lists> weak = m_lists;
        sessions->addSessionListListener(kind, [weak, log, kind](std::vector<QSessionInfo> list, int, int) {
            auto lists = weak.lock();
            if (!lists)
                return;
            std::vector<SessionLine> lines;
            lines.reserve(list.size());
            for (const QSessionInfo& info : list)
                lines.push_back(lineOf(info));
            // List and counter change before the line is logged: add runs the printer at once, and
            // whatever reacts to the line must find the new list through list().
            lists->last[kind] = lines;
            ++lists->told[kind];
            // The number in brackets is the full length, while at most five ids follow: seven
            // consultations of kind 4 log as "list 4 (7): ", five ids and " ...".
            log->add("list " + std::to_string(kind) + " (" + std::to_string(lines.size()) + "): " + ids(lines, 5));
        });
    }
    sessions->addSessionCloseObserver([log](QSessionInfo info) { log->add("closed " + info.sessionID.toStdString()); });
    sessions->addSessionTagsObserver([log](QSessionInfo info) {
        log->add("current " + describe(lineOf(info)));
    });
    // Two consulting, none consulted and one group are logged as "unread 2 0 1"; a search by
    // prefix depends on this order.
    auto unread = new QUnreadCountObserver;
    unread->onUnreadCountChanged = [log](int consulting, int consulted, int groups) {
        log->add("unread " + std::to_string(consulting) + " " + std::to_string(consulted) + " " +
                 std::to_string(groups));
    };
    sessions->addUnreadCountListener(unread);
}

void Agent::watchSession(int sessionType, const std::string& sessionID, EventLog& events)
{
    if (!m_core)
        return;
    // As in watch, the log must live as long as the observer may be called. Unlike there, the
    // observer is registered for one session by its type and id.
    EventLog* log = &events;
    auto observer = new QSessionObserver;
    observer->onSessionChanged = [log](const QSessionInfo& info) { log->add("session " + describe(lineOf(info))); };
    m_core->sessionService()->addSessionObserver(sessionType, QString::fromStdString(sessionID), observer);
}

std::vector<SessionLine> Agent::list(int kind) const
{
    // A lookup with find adds no entry for a kind that was not told. The caller gets a copy, which
    // later list calls do not change.
    auto found = m_lists->last.find(kind);
    return found == m_lists->last.end() ? std::vector<SessionLine>() : found->second;
}

int Agent::listsTold(int kind) const
{
    // Tells a list that came empty from one that has not come yet; list() returns an empty vector
    // for both.
    auto found = m_lists->told.find(kind);
    return found == m_lists->told.end() ? 0 : found->second;
}

void Agent::login(const std::string& pin, const std::string& password, std::function<void(int)> done)
{
    // Without a core, done runs inside this call with -1. A caller must therefore be ready for the
    // answer before login returns.
    if (!m_core) {
        if (done)
            done(-1);
        return;
    }
    // The caller's done is wrapped, so entering the main window is part of the login and needs no
    // step of the caller's.
    m_core->loginService()->passwordLogin(pin, password, 1, false, false, nullptr, nullptr,
                                          enteringOnSuccess(m_core, std::move(done)));
}

void Agent::eidLogin(const std::string& pin, const std::string& password, std::function<void(int)> done,
                     std::function<void(const std::string&)> eidMade)
{
    if (!m_core) {
        if (done)
            done(-1);
        return;
    }
    // Besides the result this login reports the eid it made. eidMade may be empty, as may done;
    // the second string that comes with the eid is not passed on.
    m_core->loginService()->passwordVNLogin(
        pin, password, std::string(), 1, false, false, nullptr,
        [eidMade](std::string eid, std::string) {
            if (eidMade)
                eidMade(eid);
        },
        // A headless agent has no page to verify the account on; the login then fails.
        [](std::string, std::string) { LOG_WARN("the account must be verified on a page, not shown headless"); },
        enteringOnSuccess(m_core, std::move(done)));
}

std::string Agent::userFolder() const
{
    return m_core ? m_core->loginUserPath() : std::string();
}

std::string Agent::sessionDbPath() const
{
    // With an empty folder the text below would name a path at the root of the disk, so empty is
    // passed on as empty.
    const std::string folder = userFolder();
    return folder.empty() ? std::string() : folder + "/session/database/Session.db";
}

void Agent::quit()
{
    // The flag is set before quitApp, so a call back into quit while the core shuts down ends
    // here. Without a core the flag stays unset, and a core started later can still be quit.
    if (m_quit || !m_core)
        return;
    m_quit = true;
    m_core->quitApp();
}

// --- Session.db -------------------------------------------------------------------------------

bool readStoredSessions(const std::string& dbPath, std::vector<StoredSession>& out, std::string& error)
{
    // Rows are added to out without clearing it first. After a failure it still holds the rows
    // read up to then, so the return value decides whether they are complete.
    sqlite3* db = openReadOnly(dbPath, error);
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    // The column calls below go by position in this list, from 0 for sessionType to 7 for tagInfo,
    // so a change here must be made there as well.
    const char* sql = "SELECT sessionType, sessionID, pin, consultFlag, consultingStatus, isShield, topTimestamp, "
                      "tagInfo FROM SessionModel ORDER BY sessionType, sessionID";
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    // When the prepare fails the loop does not run; with this start value the failure then shows
    // through ok alone.
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        StoredSession row;
        row.sessionType = sqlite3_column_int(statement, 0);
        row.sessionID = column(statement, 1);
        row.pin = column(statement, 2);
        row.consultFlag = sqlite3_column_int(statement, 3);
        row.consultingStatus = sqlite3_column_int(statement, 4);
        row.isShield = sqlite3_column_int(statement, 5);
        // SQLite's integers are signed with 64 bits. The cast keeps the bits, so a u64 stored as a
        // negative number comes back as it was.
        row.topTimestamp = u64(sqlite3_column_int64(statement, 6));
        row.tagInfo = column(statement, 7);
        out.push_back(std::move(row));
    }
    // The loop ends on any result other than a row. DONE alone means that every row was read; a
    // lock that outlasts the timeout or a damaged file ends it with another code.
    ok = ok && step == SQLITE_DONE;
    // The message belongs to the connection, so it is copied before the finalize and the close.
    if (!ok)
        error = sqlite3_errmsg(db);
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is open. After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

// Returns -1 alike for a database that does not open, a failed query and a missing key, so a
// stored -1 cannot be told from these.
i64 storedValue(const std::string& dbPath, const std::string& key)
{
    std::string error;
    sqlite3* db = openReadOnly(dbPath, error);
    if (!db)
        return -1;
    i64 value = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT intValue FROM DBKeyValue WHERE key = ?", -1, &statement, nullptr) ==
        SQLITE_OK) {
        // Parameters count from 1, while the result column below counts from 0. Binding the key
        // keeps quotes in it from being read as SQL.
        sqlite3_bind_text(statement, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// --- chat.db ----------------------------------------------------------------------------------

bool readStoredMessages(const std::string& dbPath, std::vector<StoredMessage>& out, std::string& error)
{
    // Follows readStoredSessions: rows are added to out, and those read before an error remain in
    // it.
    sqlite3* db = openReadOnly(dbPath, error);
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    // mid settles the order of messages with the same timestamp. The positions, 0 for msgID to 10
    // for localName, are the ones used below.
    const char* sql = "SELECT msgID, mid, timestamp, sessionNumber, contentType, status, direction, extraVal1, "
                      "content, senderPin, localName FROM ChatMessageModel WHERE isRemoved = 0 "
                      "ORDER BY timestamp, mid";
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    int step = SQLITE_DONE;
    while (ok && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        StoredMessage row;
        row.msgID = column(statement, 0);
        row.mid = u64(sqlite3_column_int64(statement, 1));
        row.timestamp = u64(sqlite3_column_int64(statement, 2));
        row.sessionNumber = u64(sqlite3_column_int64(statement, 3));
        row.contentType = sqlite3_column_int(statement, 4);
        row.status = sqlite3_column_int(statement, 5);
        row.direction = sqlite3_column_int(statement, 6);
        row.extraVal1 = sqlite3_column_int(statement, 7);
        row.content = column(statement, 8);
        row.senderPin = column(statement, 9);
        row.localName = column(statement, 10);
        out.push_back(std::move(row));
    }
    // A run that stopped before DONE counts as failed, even if it has already added rows.
    ok = ok && step == SQLITE_DONE;
    if (!ok)
        error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

// --- The stand-in's desk ------------------------------------------------------------------------

Json::Value customerOf(const std::string& pin)
{
    // Names a customer by app, pin and merchant; deskScript adds the times to make a log entry of
    // it.
    Json::Value body(Json::objectValue);
    body["appId"] = "im.customer";
    body["pin"] = pin;
    body["venderId"] = kVender;
    return body;
}

// For cust1 this gives "cust1:im.customer:10001". consultationInfo opens sessions by this id, so
// both sides change together.
std::string consultationID(const std::string& pin)
{
    return pin + ":im.customer:" + kVender;
}

Json::Value deskScript(u64 now)
{
    // Times are in milliseconds. They are unsigned, so now must be larger than whatever is
    // subtracted from it, or the result wraps to a huge time; the longest way back in these
    // builders is the 30 days in dayScript.
    const u64 minute = 60000;
    Json::Value script(Json::objectValue);
    script["clear"] = true;
    Json::Value chat(Json::objectValue);
    chat["sessionId"] = "agent01:vi.ridiru:alice:im.waiter";
    chat["sessionType"] = 1;
    chat["uid"]["pin"] = "Alice";
    chat["uid"]["app"] = "im.waiter";
    chat["timestamp"] = static_cast<Json::UInt64>(now - minute);
    script["sessions"].append(chat);
    Json::Value group(Json::objectValue);
    group["sessionId"] = "g1";
    group["sessionType"] = 2;
    group["gid"] = "g1";
    group["uid"]["app"] = "im.customer";
    group["timestamp"] = static_cast<Json::UInt64>(now - 2 * minute);
    script["sessions"].append(group);
    Json::Value status(Json::objectValue);
    // Id and type repeat those of the group above: the status is meant for that session and must
    // be renamed with it.
    status["sessionId"] = "g1";
    status["sessionType"] = 2;
    status["sessionMap"]["top"] = 123;
    script["statuses"].append(status);
    // cust1 gets now - 1000, cust2 now - 2000 and cust3 now - 3000. customersWrote keeps the same
    // order, with cust1 the newest, and ends each customer's messages before these times.
    for (int i = 1; i <= 3; ++i) {
        Json::Value log = customerOf("cust" + std::to_string(i));
        log["time"] = static_cast<Json::UInt64>(now - u64(i) * 1000);
        // Not answered yet: the consultation is in the current list.
        log["notResponseFirstMsgTime"] = log["time"];
        script["logs"].append(log);
    }
    return script;
}

namespace {

// Appends, so the steps stay in the order of the calls. The body is copied: a change made to it
// after this call does not reach the step.
void addStep(Json::Value& steps, const char* path, const Json::Value& body)
{
    Json::Value step(Json::objectValue);
    step["path"] = path;
    step["body"] = body;
    steps.append(step);
}

Json::Value parsed(const char* text)
{
    // The outcome of the parse is not reported, so the text has to be valid JSON; the callers pass
    // literals.
    Json::Value value;
    JSONUtils::parseJSON(text, value);
    return value;
}

} // namespace

// What the waiting customers wrote before the agent came: a question, a picture, the
// product they look at and the order they ask about, each customer's oldest first, a few
// seconds apart, and the last one a little before the consultation's log time: cust1
// wrote last, as its consultation is the newest, and each has waited less than a minute.
// Customers of a Chinese shop, writing Chinese.
Json::Value customersWrote(u64 now, const CoreConfig& config)
{
    struct Wrote
    {
        const char* pin;
        const char* kind;
        const char* text;
        const char* title;
        const char* order;
    };
    const Wrote wrote[] = {
        {"cust1", "text", "你好，我的包裹还没有到 #E-s12", nullptr, nullptr},
        {"cust1", "order_card", "共2件，\u00a5358.00，12-24已发货", "订单 20261224-1041", "20261224-1041"},
        {"cust1", "image", "", nullptr, nullptr},
        {"cust1", "text", "我的包裹到哪里了？", nullptr, nullptr},
        {"cust2", "product_card", "\u00a5199.00，白色，有货", "无线耳机Pro", nullptr},
        {"cust2", "text", "这款白色的还有货吗？", nullptr, nullptr},
        {"cust3", "text", "收到的夹克太小了 #E-s05", nullptr, nullptr},
        {"cust3", "image", "", nullptr, nullptr},
        {"cust3", "order_card", "共1件，\u00a5459.00，12-26已签收", "订单 20261220-0877", "20261220-0877"},
        {"cust3", "text", "可以换大一码吗？", nullptr, nullptr},
    };
    const std::size_t count = sizeof(wrote) / sizeof(wrote[0]);
    Json::Value script(Json::objectValue);
    // The day from its start: a day made again for another agent holds no message of the one before.
    script["clear"] = true;
    // Written while the agent was away: the server pushes them once the workbench asks
    // for its unread messages after the login.
    script["unread"] = true;
    for (std::size_t i = 0; i < count; ++i) {
        const Wrote& w = wrote[i];
        // The number is the place in the whole table, not per customer: the first message of cust2
        // is "cust2-wrote-5". A row put in between renumbers those after it.
        const std::string id = std::string(w.pin) + "-wrote-" + std::to_string(i + 1);
        // Counted back from the last message of cust1, cust2, cust3 in that order.
        std::size_t later = 0;
        for (std::size_t j = 0; j < count; ++j) {
            // Counts the messages that are newer than this one: those of pins that sort before
            // this pin, and the later rows of the same pin.
            const int order = std::strcmp(wrote[j].pin, w.pin);
            later += order < 0 || (order == 0 && j > i) ? 1 : 0;
        }
        // Three seconds lie between messages. The last of cust1 has none later and gets now -
        // 3000, its first has three and gets now - 12000; cust2 ends at now - 15000, and the first
        // of cust3, with nine later, is at now - 30000. With more than 19 rows the oldest would no
        // longer be less than a minute old.
        const u64 at = now - (later + 1) * 3000;
        const std::string kind = w.kind;
        Json::Value message;
        if (kind == "text") {
            message = customerMessage(w.pin, id, "text", w.text, at);
        } else if (kind == "image") {
            // The photo of the parcel that came (devserver/handlers/DayPageHandlers.cpp).
            message = customerMessage(w.pin, id, "image", "", at, config.fileServiceUrl + "/day/parcel.png");
            // Replaces the 64 by 48 that customerMessage gives every image.
            message["body"]["width"] = 480;
            message["body"]["height"] = 320;
        } else {
            // The cards the customer's app sends from a product's or an order's page, in
            // the consultation as the customer's other messages are.
            message = customerMessage(w.pin, id, "text", "", at);
            // The text message above serves for its envelope: id, sender, receiver and time. Its
            // body is replaced as a whole and only chatinfo is carried over, so no empty content
            // goes out with the card.
            Json::Value body(Json::objectValue);
            body["chatinfo"] = message["body"]["chatinfo"];
            body["type"] = "template2";
            body["template"]["nativeId"] = kind;
            body["data"]["title"] = w.title;
            body["data"]["content"] = w.text;
            // A Json::Value cannot be made from a null char pointer, and the product card has no
            // order.
            if (w.order)
                body["data"]["orderId"] = w.order;
            message["body"] = body;
        }
        script["messages"].append(message);
    }
    return script;
}

namespace {

// The agent's own chats of the morning, as the session server lists them, and what was
// said in them: a colleague asked something, and the sale's group was told the stock came.
void addColleagueChats(Json::Value& steps, u64 now)
{
    const u64 minute = 60000;
    Json::Value sessions(Json::objectValue);
    Json::Value colleague(Json::objectValue);
    colleague["sessionId"] = "agent01:vi.ridiru:colleague01:vi.ridiru";
    colleague["sessionType"] = 1;
    colleague["uid"]["pin"] = "colleague01";
    colleague["uid"]["app"] = "vi.ridiru";
    // Each chat's time equals that of its message below, 20 minutes back for the colleague and 30
    // for g7; a change to one needs the other, or the list and the chat disagree.
    colleague["timestamp"] = static_cast<Json::UInt64>(now - 20 * minute);
    sessions["sessions"].append(colleague);
    Json::Value group(Json::objectValue);
    group["sessionId"] = "g7";
    group["sessionType"] = 2;
    group["gid"] = "g7";
    group["uid"]["pin"] = "colleague01";
    group["uid"]["app"] = "vi.ridiru";
    group["timestamp"] = static_cast<Json::UInt64>(now - 30 * minute);
    sessions["sessions"].append(group);
    addStep(steps, "/session/script", sessions);

    Json::Value asked = colleagueMessage("", "colleague01-asked-1", "text",
                                         "早上好！下午两点你能帮我看一下退货台吗？", now - 20 * minute);
    // colleagueMessage sets gid even when it is empty. Without the member this is a message
    // between two people and not one of a group with an empty id.
    asked.removeMember("gid");
    Json::Value said(Json::objectValue);
    said["messages"].append(colleagueMessage("g7", "g7-stock-1", "text", "春季大促的货到了",
                                             now - 30 * minute));
    said["messages"].append(asked);
    addStep(steps, "/chat/script", said);
}

} // namespace

Json::Value dayScript(u64 now, const CoreConfig& config)
{
    Json::Value steps(Json::arrayValue);
    // The consultation log tells since when each customer waits as the server knows it:
    // the first message it wrote that has no answer yet.
    Json::Value desk = deskScript(now);
    // Made before the desk step is added, because the waiting times in the desk's log are taken
    // from these messages. The same value is sent below, so the two agree.
    const Json::Value wrote = customersWrote(now, config);
    // By reference, so the new time lands in desk and not in a copy.
    for (Json::Value& log : desk["logs"]) {
        u64 first = 0;
        for (const Json::Value& message : wrote["messages"]) {
            const u64 at = message["timestamp"].asUInt64();
            // Keeps the smallest time per pin, with 0 for none found yet, so it does not depend on
            // the order of the messages. cust1 comes to now - 12000, cust2 to now - 18000 and
            // cust3 to now - 30000.
            if (message["from"]["pin"].asString() == log["pin"].asString() && (first == 0 || at < first))
                first = at;
        }
        // A customer without messages keeps the time that deskScript gave.
        if (first != 0)
            log["notResponseFirstMsgTime"] = static_cast<Json::UInt64>(first);
    }
    // Added after the loop, since addStep copies the body and later changes would be lost.
    addStep(steps, "/session/script", desk);
    addStep(steps, "/chat/script", wrote);

    // The team's quick replies: a greeting, and one whose picture the workbench fetches.
    Json::Value groups(Json::arrayValue);
    Json::Value group(Json::objectValue);
    group["groupId"] = 501;
    group["groupName"] = "问候语";
    Json::Value greeting(Json::objectValue);
    greeting["id"] = 601;
    greeting["groupId"] = 501;
    greeting["content"] = "感谢您的耐心等待！";
    greeting["quickCode"] = "ty";
    greeting["imagesURL"] = "";
    // Starts as a copy of the greeting and so stays in group 501; id, content, code and picture
    // must then be set anew, or the two replies would share them.
    Json::Value picture = greeting;
    picture["id"] = 602;
    picture["content"] = "您可以这样查看订单号：";
    picture["quickCode"] = "on";
    // Where an order's number is on its page (devserver/handlers/DayPageHandlers.cpp).
    picture["imagesURL"] = config.fileServiceUrl + "/day/order-number.png";
    // append copies as well: replies go into the group before the group goes into groups, and
    // groups is complete before it becomes the body of the answer.
    group["replyList"].append(greeting);
    group["replyList"].append(picture);
    groups.append(group);
    Json::Value replies(Json::objectValue);
    // Also the pattern for later gateway answers, which copy the success codes and put their own
    // content in place of the quick replies.
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"] = groups;
    replies["answers"]["queryVenderQR"]["json"] = answer;
    // The plug-in column's customer assistant: the stand-in's page of the customers' cards.
    Json::Value assistant(Json::objectValue);
    assistant["code"] = "0";
    assistant["msg"] = "ok";
    // On a host of the home domain, as the assistant's site is: the workbench tells only
    // such a page whose customer the agent is with.
    QUrl assistantPage(QString::fromStdString(config.fileServiceUrl + "/day/assistant"));
    if (config.homeDomainPlainHttp)
        assistantPage.setHost(QStringLiteral("ca.") + QString::fromStdString(config.homeDomain));
    assistant["data"]["value"] = assistantPage.toString().toStdString();
    assistant["data"]["buriedStr"] = "ab-2";
    assistant["data"]["label"] = "B";
    replies["answers"]["getAssistantVersionAbConfig"]["json"] = assistant;
    // The shop's assistant 6.0 is opened and switched on: the left bar's entry takes the
    // agent to the web layout.
    Json::Value velmor(Json::objectValue);
    velmor["code"] = "0";
    velmor["subCode"] = "0";
    velmor["msg"] = "success";
    velmor["body"]["result"] = parsed(R"({"talloOpen": true, "serviceCode": "S6", "isGray": true,
        "velmor6Open": true, "velmor6OpenStatus": true})");
    replies["answers"]["checkVelmor6OpenStatus"]["json"] = velmor;
    // The platform's notice of the new inbox with its picture, no announcement over the list
    // today, the title bar's festive icon, and the shop's own store: pictures and a store
    // this day has.
    Json::Value features = answer;
    // The note names the order the list opens in, the newest customer on top, in the menu's
    // own words.
    features["body"] = parsed(R"({"data": [{"id": 1, "mainTitle": "全新收件箱", "subTitle": "新客户从上方进入",
        "showStartTime": 1700000000000, "showEndTime": 4100000000000}]})");
    // Addresses from the config cannot stand in the literal, so they are added to the parsed entry
    // afterwards.
    features["body"]["data"][0]["jumpUrl"] = config.fileServiceUrl + "/day/new-inbox";
    features["body"]["data"][0]["imageUrl"] = config.fileServiceUrl + "/day/new-inbox.png";
    replies["answers"]["getResourcesConfigData@platform=7"]["json"] = features;
    Json::Value noAnnouncement = answer;
    noAnnouncement["body"] = parsed(R"({"data": []})");
    // The part after the @ tells the answers to one function apart by a parameter: platform 7 has
    // the notice, 1 and 3 have an empty list.
    for (const char* platform : {"getResourcesConfigData@platform=1", "getResourcesConfigData@platform=3"})
        replies["answers"][platform]["json"] = noAnnouncement;
    Json::Value icon = answer;
    // The body copied from answer is an array, which takes no named members, so an empty object
    // replaces it first.
    icon["body"] = Json::Value(Json::objectValue);
    icon["body"]["talloAtmosphereIcon"]["titleRight"] = config.fileServiceUrl + "/day/atmosphere.png";
    replies["answers"]["talloGetConfig4B@configKey=talloAtmosphereIcon"]["json"] = icon;
    Json::Value store = answer;
    // This answer has its content under "data"; the quick replies copied along under "body" would
    // otherwise be sent with it.
    store.removeMember("body");
    store["data"]["mallList"][0] = parsed(R"({"tag": 1, "relMark": "store_10001_design_1"})");
    store["data"]["mallList"][0]["venderId"] = kVender;
    replies["answers"]["getMallAndStoreByPin"]["json"] = store;
    addStep(steps, "/waiter/gateway", replies);
    // The customers' business tags, of the shop's two: cust3, who asked for another size, is
    // followed up after the sale; cust1 and cust2 have none yet.
    addStep(steps, "/waiter/tags", parsed(R"({"customers": {"sid-cust3": 2}})"));
    // A wrong password, refused as the login server refuses one.
    Json::Value refusal(Json::objectValue);
    std::string password = kRefusedPassword;
    // The refused password is listed in encrypted form, under the token key or, where the config
    // has none, the default one. The entry depends on the config, so the script has to be built
    // from the one the agent logs in with.
    std::string key = config.tokenKey.empty() ? config.defaultPasswordKey : config.tokenKey;
    Json::Value& refused = refusal["refused"][CipherUtils::aesEncrypt(password, key)];
    refused["code"] = 7;
    refused["msg"] = kRefusedPasswordText;
    addStep(steps, "/login/script", refusal);
    // The agent's own phrases, beside the team's.
    addStep(steps, "/waiter/quickreplies", parsed(R"({"personal": {"agent01": [{"groupId": 701,
        "groupName": "常用语", "replies": [{"id": 801, "content": "亲，您好，请问有什么可以帮您？", "remark": "nh"},
                                             {"id": 802, "content": "好的，我这就为您查询，请稍等。", "remark": "cx"}]}]}})"));

    Json::Value eid(Json::objectValue);
    eid["key"] = config.eidKey;
    eid["iv"] = config.eidChainingValue;
    eid["eid"] = "eid-of-the-day";
    addStep(steps, "/eid/script", eid);

    // g7 and g1 are the groups whose sessions addColleagueChats and deskScript list, so the ids
    // must match there. The order matters as well: the creation time below goes to index 1, which
    // is g1. Its 30 days are 2,592,000,000 milliseconds, more than a 32-bit int holds, hence the
    // ull.
    Json::Value groupScript = parsed(R"({"clear": true,
        "labels": [{"labelId": "1", "name": "默认分组", "seq": 1}],
        "groups": [{"gid": "g7", "name": "春季大促", "flag": 3, "labelId": "1"},
                   {"gid": "g1", "name": "老客户福利群", "flag": 3,
                    "owner": {"app": "vi.ridiru", "pin": "agent01"},
                    "intro": "老客户专属的优惠与新品消息",
                    "notice": "本群每周五上午10点发放优惠券，请勿在群内发布广告。"}],
        "rosters": {"g7": {"ver": 1, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "我", "identity": "administrator"},
            {"user": {"app": "vi.ridiru", "pin": "colleague01"}, "alias": "同事"}]},
                    "g1": {"ver": 1, "items": [
            {"user": {"app": "vi.ridiru", "pin": "agent01"}, "alias": "店铺客服", "identity": "administrator"},
            {"user": {"app": "im.customer", "pin": "cust1"}, "alias": "林伟"},
            {"user": {"app": "im.customer", "pin": "cust2"}, "alias": "赵敏"},
            {"user": {"app": "im.customer", "pin": "cust3"}, "alias": "陈杰"}]}}})");
    // Made a month ago.
    groupScript["groups"][1]["created"] = static_cast<Json::UInt64>(now - 30ull * 24 * 60 * 60000);
    addStep(steps, "/group/script", groupScript);
    addStep(steps, "/user/script", parsed(R"({"clear": true,
        "labels": [{"labelId": "11", "name": "同事", "seq": 1, "attr": 0, "ver": 1}], "labelsVer": 1,
        "rosters": {"11": [{"app": "vi.ridiru", "pin": "colleague01", "note": "退货专员"}]},
        "cards": [{"app": "vi.ridiru", "pin": "colleague01", "nickname": "王芳"},
                  {"app": "vi.ridiru", "pin": "colleague02", "nickname": "李强"}],
        "statuses": [{"uid": "colleague01", "app": "vi.ridiru", "inf": 1, "ct": 1},
                     {"uid": "colleague02", "app": "vi.ridiru", "inf": 1, "ct": 1}],
        "org": {"group": [{"groupid": 11, "groupname": "售后组",
                           "users": [{"pin": "colleague01", "nickname": "王芳"},
                                     {"pin": "colleague02", "nickname": "李强"}]}]}})"));
    // Its chats use colleague01 and g7, which the user and group scripts above describe.
    addColleagueChats(steps, now);
    // Where a consultation may go besides the organisation's agents: a partner shop's
    // skill groups.
    addStep(steps, "/waiter/script", parsed(R"({"transferGroups": {"code": 1, "msg": "ok",
        "mall": [{"appId": "vi.ridiru", "venderId": "20001", "venderName": "物流合作店",
                  "groupInfo": [{"appId": "vi.partner", "id": 301, "name": "退货组", "status": 1},
                                {"appId": "vi.partner", "id": 302, "name": "发票组", "status": 1}]}]}})"));
    // The plug-in list page, a page of the stand-in's.
    Json::Value listConfig = parsed(R"({"values": {"plugin_list_config": {"pluginListSwitch": true, "grayScale": 100,
        "whiteList": [], "blackList": []}}})");
    // On a host of the home domain as well, where the page's own links to its tools stay in its view.
    QUrl applications(QString::fromStdString(config.fileServiceUrl + "/day/applications"));
    // The same move as for the assistant's page, under another name of the home domain.
    if (config.homeDomainPlainHttp)
        applications.setHost(QStringLiteral("apps.") + QString::fromStdString(config.homeDomain));
    listConfig["values"]["plugin_list_config"]["pluginListUrl"] = applications.toString().toStdString();
    addStep(steps, "/config/script", listConfig);
    // One sound web package, and two that must be refused.
    addStep(steps, "/plugin/script", parsed(R"({"packages": {
        "reception": {"moduleName": "reception", "resourceVersion": "3.3.0",
                      "downloadUrl": "/files/h5/reception-3.3.0.zip"},
        "history": {"moduleName": "history", "resourceVersion": "2.0.0", "downloadUrl": "/files/h5/bad-md5.zip"},
        "chat": {"moduleName": "chat", "resourceVersion": "2.0.0", "downloadUrl": "/files/h5/traversal.zip"}}})"));

    Json::Value notices(Json::arrayValue);
    const char* kinds[] = {"single_notice", "unified_notice_message", "msg_manager_syn_msg"};
    // The three notices differ in type, id, mid and noticeId: "notice-1" has mid 9000 and noticeId
    // 70, "notice-3" has 9002 and 72.
    for (int i = 0; i < 3; ++i) {
        Json::Value notice(Json::objectValue);
        notice["type"] = kinds[i];
        notice["id"] = "notice-" + std::to_string(i + 1);
        notice["mid"] = Json::UInt64(9000 + i);
        notice["from"]["app"] = "notice";
        notice["from"]["pin"] = "platform";
        Json::Value& body = notice["body"];
        body["title"] = std::string("通知") + std::to_string(i + 1);
        body["summary"] = body["content"] = "你的店铺有新消息";
        // Gives now - 3000, now - 2000 and now - 1000, so the notices are pushed oldest first.
        body["createdTime"] = body["time"] = static_cast<Json::UInt64>(now - u64(3 - i) * 1000);
        body["noticeId"] = Json::UInt64(70 + i);
        notices.append(notice);
    }
    addStep(steps, "/notice/push", notices);
    return steps;
}

Json::Value anyAgentsDay(u64 now, const CoreConfig& config)
{
    // Packs the whole day into one body: the agent it is written for, its time and the steps of
    // dayScript, all from the same now.
    Json::Value day(Json::objectValue);
    day["agent"] = kDayAgent;
    day["time"] = static_cast<Json::UInt64>(now);
    day["steps"] = dayScript(now, config);
    Json::Value steps(Json::arrayValue);
    // The result is again an array of steps, here with one entry, so a caller can post it just as
    // it posts the steps of dayScript.
    addStep(steps, "/day/script", day);
    return steps;
}

void postToStandIn(const std::string& httpBase, const std::string& path, const Json::Value& body,
                   std::function<void(bool, Json::Value)> done)
{
    // The body is turned into text before the request starts, so the caller may change or drop its
    // value afterwards.
    HttpClient::executePost(httpBase + path, JSONUtils::stringFromJSON(body), nullptr,
                            [done](std::shared_ptr<HttpResponse> response) {
                                Json::Value answer;
                                // Checked from left to right: no response at all, then a code
                                // other than Ok, then a text that does not parse. In the first two
                                // cases answer stays null.
                                const bool ok = response && response->code == HttpResponse::Ok &&
                                                JSONUtils::parseJSON(response->text, answer);
                                // done is handed to MainQueue and not run inside the HTTP
                                // callback. ok and answer are captured by value, as the locals are
                                // gone by the time it runs. With an empty done the request is
                                // still sent and its outcome dropped.
                                if (done)
                                    MainQueue::asyncDispatch([done, ok, answer] { done(ok, answer); });
                            });
}

} // namespace agent
