#pragma once

#include "vorq_base/Types.h"

#include <json/value.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CoreConfig;
class QSessionInfo;
class VORQCore;

// A headless agent over the real core, for the demo program, the integration tests
// and the benchmarks: the test-override file that points the core at the stand-in,
// the core started from it as the workbench program starts it, the login and the
// session observers reported as lines, and Session.db read back from the side.
namespace agent {

// Where a stand-in listens (the JSON file of vorq_devserver --ports-file).
struct StandInPorts
{
    int im = 0;
    int http = 0;
    // A stand-in speaking HTTPS for the services that send the aid in their forms (the
    // call service, the customer data), with the file of its certificate; empty: the
    // plain one.
    std::string secureHttpBase;
    std::string secureCaFile;
    std::string httpBase() const;
};
bool readPortsFile(const std::string& path, StandInPorts& ports, std::string& error);

// The core's timings of the override file; short, so that a relogin takes a moment
// instead of seconds.
struct CoreTimings
{
    int firstHeartbeatMs = 100;
    int heartbeatIntervalMs = 300;
    int heartbeatTimeoutSec = 1;
    int requestTimeoutSec = 5;
    int reloginShortMs = 50;
    int reloginMediumMs = 100;
    int reloginLongMs = 200;
    // The whole-request time-out of HTTP calls, and how long the stores wait on a busy
    // file; 0 keeps the core's own.
    int httpTimeoutMs = 0;
    int storeBusyTimeoutMs = 0;
    // How long a download or upload may go without progress; 0 keeps the core's own.
    int transferIdleTimeoutMs = 0;
    // The pause before the writes that wait for a store another process holds are
    // tried again; 0 keeps the core's own.
    int storeRetryMs = 0;
    // How long received notices gather before they are handed on and acknowledged; 0
    // keeps the core's own.
    int noticeFlushMs = 0;
    // The user module's request time-out; 0 keeps the core's own.
    int userRequestTimeoutSec = 0;
    // One second of the usage events' upload interval, in ms; 0 keeps the core's own.
    int analyticsIntervalUnitMs = 0;

    // The program's own timings, as an installed program runs.
    static CoreTimings programs() { return CoreTimings{0, 0, 0, 0, 0, 0, 0}; }
};

// The chat's settings of the override file: the send time-out and its resends (0
// keeps the core's own) and the plug-in send functions the stand-in answers.
struct ChatSettings
{
    int messageTimeoutMs = 0;
    int timeoutResends = 0;
    std::string pluginMessageFunctions = "pluginSendMessage";
};

// Writes <applicationFolder>/config/vorq_tester.ini: every endpoint at the stand-in
// over plain TCP, the log level, the login timings and the chat's settings.
// With dayPages the left bar's and the feedback dialog's pages are the stand-in's day pages on
// this machine's address, as the windowed program reaches them without the window tests'
// proxy, and the home domain is one whose hosts are this machine (the day's customer
// assistant is on one); without, the web dialogs' pages are on hosts that proxy serves.
bool writeTesterFile(const std::string& applicationFolder, const StandInPorts& ports, const std::string& logLevel,
                     const CoreTimings& timings, const ChatSettings& chat = ChatSettings(), bool dayPages = false);

// What the observers were told, one line each, in order; on the main thread.
class EventLog
{
public:
    using Printer = std::function<void(const std::string& line)>;

    void setPrinter(Printer printer) { m_printer = std::move(printer); }
    void add(const std::string& line);
    const std::vector<std::string>& lines() const { return m_lines; }
    // Lines beginning with the prefix.
    std::size_t count(const std::string& prefix) const;
    std::string last(const std::string& prefix) const;

private:
    std::vector<std::string> m_lines;
    Printer m_printer;
};

// A session as a list or an observer told it.
struct SessionLine
{
    int sessionType = 0;
    std::string sessionID;
    int consultFlag = 0;
    int consultingStatus = 0;
    u64 mark = 0;
    int tags = 0;
    // What opening its chat needs, and what the list shows of it.
    std::string venderID;
    std::string appID;
    std::string pin;
    int ownerType = 0;
    int unreadCount = 0;
    std::string lastMsg;
    u64 lastTimestamp = 0;
};

// The core of one workbench process. On the main thread; the core's answers come
// there too.
class Agent
{
public:
    Agent(std::string applicationFolder, std::string dataRoot);
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // Reads the override file into the configuration, applies its log level and
    // starts the core: a core of its own, or the process's shared one for code that
    // reaches the core through VORQCore::shareInstance. False when the file was not read.
    bool start(bool sharedCore = false);
    const CoreConfig& config() const;
    std::shared_ptr<VORQCore> core() const { return m_core; }

    // The login observer, the list listeners of every kind, the close and tags
    // observers and the unread totals, reported to events.
    void watch(EventLog& events);
    // The observer of one session: "session <id> ..." lines.
    void watchSession(int sessionType, const std::string& sessionID, EventLog& events);
    // The last list told for a kind (1 consulting, 2 consulted, 3 consultations, 4 groups).
    std::vector<SessionLine> list(int kind) const;
    // How many lists of the kind were told.
    int listsTold(int kind) const;

    // A password login from the login window; on success the main window opens, which
    // starts the modules. The callback gets the result code (1 logged in).
    void login(const std::string& pin, const std::string& password, std::function<void(int)> done);
    // The same login asking the device-identity service for a new eid first, as the
    // login window does on a computer that has none; the eid answered goes to eidMade.
    void eidLogin(const std::string& pin, const std::string& password, std::function<void(int)> done,
                  std::function<void(const std::string&)> eidMade);
    // The logged-in user's folder and its Session.db; "" before the first login.
    std::string userFolder() const;
    std::string sessionDbPath() const;
    // Stops the core; the destructor does it too.
    void quit();

private:
    std::string m_applicationFolder;
    std::string m_dataRoot;
    std::unique_ptr<CoreConfig> m_config;
    std::shared_ptr<VORQCore> m_core;
    // Held apart so that a list posted to the main thread after the agent is gone
    // finds nothing to write to.
    struct Lists
    {
        std::map<int, std::vector<SessionLine>> last;
        std::map<int, int> told;
    };
    std::shared_ptr<Lists> m_lists = std::make_shared<Lists>();
    bool m_quit = false;
};

SessionLine lineOf(const QSessionInfo& info);
std::string describe(const SessionLine& session);

// Rows of Session.db read through a read-only connection of its own.
struct StoredSession
{
    int sessionType = 0;
    std::string sessionID;
    std::string pin;
    int consultFlag = 0;
    int consultingStatus = 0;
    int isShield = 0;
    u64 topTimestamp = 0;
    std::string tagInfo;
};
bool readStoredSessions(const std::string& dbPath, std::vector<StoredSession>& out, std::string& error);
// A key of the file's key-value table; -1 when absent or unreadable.
i64 storedValue(const std::string& dbPath, const std::string& key);

// The stand-in's small desk, for POST /session/script (replacing what it held): a chat
// with alice, the customer group g1 pinned, and three consultations of the agent's merchant
// waiting for an answer, cust1 the newest.
Json::Value deskScript(u64 now);
// A customer of the agent's merchant as the session pushes name one, and its consultation.
Json::Value customerOf(const std::string& pin);
std::string consultationID(const std::string& pin);

// The stand-in's whole day for agent01, each step a POST of {"path", "body"} in order: the
// desk, its customers' quick replies (a picture at <httpBase>/day/order-number.png), the
// customers' business tags, the refused password, the device identity under the core's key,
// the customer groups (the agent their owner) and contacts, the organisation's agents and a
// partner's skill groups to transfer to, the agent's chats with a colleague and the sale's
// group (what was said in them), the plug-in list page, the web packages offered, the
// notices and an upgrade offer.
Json::Value dayScript(u64 now, const CoreConfig& config);

// The agent the day is written for, and the password its stand-in refuses, with the login
// server's text.
inline constexpr char kDayAgent[] = "agent01";
inline constexpr char kRefusedPassword[] = "wrong-password";
inline constexpr char kRefusedPasswordText[] = "账号或密码错误，请重新输入";

// The same day as one step (POST /day/script) for whichever agent logs in: the stand-in makes
// it for agent01, and again, with the other in its place, at a password login of another
// agent; what the agent did that day (kept by the stand-in) is there again each time.
Json::Value anyAgentsDay(u64 now, const CoreConfig& config);

// The time of a run folder's day: the one its first start gave the stand-in, kept in
// <applicationFolder>/day.json, so that a later start over the same files gives the
// stand-in that same day, as a server that kept it answers: the consultations at the times
// of the messages the program stored, not at a new start's while those messages keep theirs.
// now at the first start, and when the kept time cannot be read (said in the log).
u64 folderDayTime(const std::string& applicationFolder, u64 now);

// Scripts the stand-in: POST of a JSON body to one of its HTTP paths. The callback
// gets (true, answer) for a 2xx JSON answer, on the main thread.
void postToStandIn(const std::string& httpBase, const std::string& path, const Json::Value& body,
                   std::function<void(bool, Json::Value)> done);

} // namespace agent
