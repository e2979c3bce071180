/*
 * Prepares crash reports while the process is healthy and writes them out from a signal handler
 * when it is not. setDumpPath() installs the handler, and setReport() turns the current user and
 * versions into fixed buffers in g_prepared. On a fatal signal dumpCallback() joins those buffers
 * with an id and a time, writes the dump and may start the reporter; then the signal's default
 * action ends the process. The state is global because a signal handler gets no object, and the
 * two atomic flags tell it which parts it may read.
 */
#include "BreakpadHandler.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/OSUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

extern char** environ;

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Everything the crashing process needs, in fixed buffers filled beforehand; it reads
// them only while `armed` is set.
struct Prepared
{
    char dumpFolder[2048] = {};
    char namePrefix[256] = {};
    char nameSuffix[256] = {};
    char reporter[2048] = {};
    // The report JSON up to the text of "reason", and the key that follows it.
    char jsonBefore[4096] = {};
    char jsonAfter[64] = {};
    long long timeOffsetMs = 0;
    // False when a text did not fit or the app, pin or aid is empty; the dump is then still
    // written and renamed, but no reporter starts.
    bool report = false;
};

Prepared g_prepared;
std::atomic<bool> g_armed{false};
// False while setReport() rewrites the buffers, so a crash at that moment starts no reporter.
std::atomic<bool> g_reportReady{false};
// The actions found at installation, in the order of kSignals, for the destructor to put back.
struct sigaction g_previous[kSignalCount];
stack_t g_previousStack;
void* g_stack = nullptr;
const size_t kStackSize = 256 * 1024;

// Copies the text with its closing zero, or refuses and leaves the buffer as it was: 256 bytes
// take at most 255 characters.
bool copyInto(char* buffer, size_t size, const std::string& text)
{
    if (text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The small writer of the crash: appends to a fixed buffer, never past its end.
struct Text
{
    char* data;
    size_t size;
    size_t used = 0;
    void add(const char* text)
    {
        // One byte is always held back for the closing zero, so a text too long is cut off
        // silently; used does not count that zero.
        while (*text && used + 1 < size)
            data[used++] = *text++;
        data[used] = 0;
    }
    void addNumber(unsigned long long value, int base = 10)
    {
        char digits[32];
        int n = 0;
        // Digits come out lowest first and are turned round afterwards: 26 in base 16 gives "a",
        // then "1", and is added as "1a". The do loop makes 0 come out as "0". The largest 64-bit
        // value needs 20 decimal digits, well within the buffer.
        do {
            digits[n++] = "0123456789abcdef"[value % unsigned(base)];
            value /= unsigned(base);
        } while (value && n < 31);
        char reversed[32];
        for (int i = 0; i < n; ++i)
            reversed[i] = digits[n - 1 - i];
        reversed[n] = 0;
        add(reversed);
    }
};

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // write() may take only part of the data, so the loop goes on from where it stopped; an
        // error leaves the rest unwritten.
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= size_t(written);
    }
}

// Turns three bytes into four characters and pads the last group with "=": the single byte "A"
// (65) gives 16, 16 and two pads, "QQ==". No closing zero is written, so the caller must use the
// returned length.
size_t base64(const char* in, size_t size, char* out, size_t room)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t used = 0;
    for (size_t i = 0; i < size && used + 4 < room; i += 3) {
        const unsigned a = (unsigned char)in[i];
        const unsigned b = i + 1 < size ? (unsigned char)in[i + 1] : 0;
        const unsigned c = i + 2 < size ? (unsigned char)in[i + 2] : 0;
        out[used++] = table[a >> 2];
        out[used++] = table[((a & 3) << 4) | (b >> 4)];
        out[used++] = i + 1 < size ? table[((b & 15) << 2) | (c >> 6)] : '=';
        out[used++] = i + 2 < size ? table[c & 63] : '=';
    }
    return used;
}

void onSignal(int signal, siginfo_t*, void*)
{
    BreakpadHandler::dumpCallback(signal);
    // The default action ends the process as the signal would have.
    struct sigaction plain;
    std::memset(&plain, 0, sizeof(plain));
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    // The signal stays blocked while its handler runs, so the raised one takes effect when this
    // function returns.
    raise(signal);
}

} // namespace

BreakpadHandler::BreakpadHandler() = default;

BreakpadHandler::~BreakpadHandler()
{
    // A handler that never installed anything must leave the globals alone, as they may belong to
    // another instance.
    if (!m_armed)
        return;
    OSUtils::setParvuVersionObserver(nullptr);
    m_alive.reset();
    g_armed = false;
    // The old actions return before the signal stack is freed; the other way round a signal could
    // run on released memory.
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    sigaltstack(&g_previousStack, nullptr);
    std::free(g_stack);
    g_stack = nullptr;
}

void BreakpadHandler::setDumpPath(const QString& root, const QString&)
{
    const QString folder = root + QStringLiteral("/dumps");
    QDir().mkpath(folder);
    if (root.isEmpty() || !QDir(folder).exists()) {
        LOG_ERROR("Failed to set dump path which not exists");
        return;
    }
    if (m_armed || g_armed) {
        LOG_ERROR("crash handling is installed already");
        return;
    }
    if (!copyInto(g_prepared.dumpFolder, sizeof(g_prepared.dumpFolder), QFile::encodeName(folder).toStdString())) {
        LOG_ERROR("dump folder name too long");
        return;
    }
    // The first backtrace loads what it needs; in the crash that would allocate.
    void* frames[4];
    backtrace(frames, 4);

    // A stack overflow leaves no room on the normal stack, so the calling thread gets a separate
    // one for the handler.
    g_stack = std::malloc(kStackSize);
    stack_t stack;
    stack.ss_sp = g_stack;
    stack.ss_size = kStackSize;
    stack.ss_flags = 0;
    sigaltstack(&stack, &g_previousStack);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = onSignal;
    // SA_RESETHAND makes the handler run once per signal: if the same fault strikes again inside
    // it, the default action ends the process instead of looping.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    m_armed = true;
    // The buffers are filled before g_armed is set, because dumpCallback() returns at once without
    // it.
    refreshReport();
    g_armed = true;
    // The dump's name and the report carry both versions: a change after this point is
    // prepared again, on the main thread, where the handler lives.
    m_alive = std::make_shared<WeakFlag>();
    // The queued call holds only a weak flag beside the bare this pointer; the destructor resets
    // the flag, so a call still waiting then does nothing.
    std::weak_ptr<WeakFlag> alive = m_alive;
    OSUtils::setParvuVersionObserver([alive, this] {
        MainQueue::asyncDispatch([alive, this] {
            if (alive.lock())
                refreshReport();
        });
    });
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::applicationVersionChanged, this, &BreakpadHandler::refreshReport);
}

void BreakpadHandler::refreshReport()
{
    CrashReport report;
    report.clientVersion = QCoreApplication::applicationVersion().toStdString();
    report.clientType = "KIV";
    report.parvuVersion = OSUtils::parvuVersion().toStdString();
    report.reporterPath = QFile::encodeName(OSUtils::reporterPath()).toStdString();
    // A server clock 5000 ms ahead gives +5000, which the crash adds to its own clock reading.
    report.timeOffsetMs = (long long)TimeCorrector::currentTimestamp() - (long long)TimeCorrector::localTimestamp();
    if (auto core = VORQCore::shareInstance()) {
        const QUserInfo user = core->currentUser();
        report.app = user.app.toStdString();
        report.pin = user.pin.toStdString();
        report.aid = core->getAid();
    }
    setReport(report);
}

void BreakpadHandler::setReport(const CrashReport& report)
{
    // The crash may not read a half-written report.
    g_reportReady = false;
    const std::string prefix = report.parvuVersion.empty() ? std::string() : report.parvuVersion + "_";
    Json::Value json(Json::objectValue);
    JSONUtils::put("app", report.app, json);
    JSONUtils::put("pin", report.pin, json);
    JSONUtils::put("aid", report.aid, json);
    JSONUtils::put("clientVersion", report.clientVersion, json);
    JSONUtils::put("clientType", report.clientType, json);
    // The keys come out sorted: "reason" then "reportTime" close the object, and both are
    // written by the crash itself.
    std::string before = JSONUtils::stringFromJSON(json);
    // Drops whatever follows the closing brace and then the brace itself, leaving the object open
    // for the last two keys.
    while (!before.empty() && before.back() != '}')
        before.pop_back();
    if (!before.empty())
        before.pop_back();
    std::string folder = Json::valueToQuotedString(g_prepared.dumpFolder);
    // Removing the closing quote leaves the path open for the crash to finish. For a folder
    // /x/dumps the text ends in "reason":"/x/dumps/ and the id, the .dmp ending and the time
    // follow.
    folder.pop_back();
    before += (before.size() > 1 ? "," : "") + std::string("\"reason\":") + folder + "/";
    // The chain stops at the first text that does not fit; report then turns false, so a mixed or
    // outdated JSON is not sent.
    const bool fits = copyInto(g_prepared.namePrefix, sizeof(g_prepared.namePrefix), prefix)
                      && copyInto(g_prepared.nameSuffix, sizeof(g_prepared.nameSuffix),
                                  "_" + report.clientVersion + ".dmp")
                      && copyInto(g_prepared.reporter, sizeof(g_prepared.reporter), report.reporterPath)
                      && copyInto(g_prepared.jsonBefore, sizeof(g_prepared.jsonBefore), before)
                      && copyInto(g_prepared.jsonAfter, sizeof(g_prepared.jsonAfter), ".dmp\",\"reportTime\":");
    g_prepared.timeOffsetMs = report.timeOffsetMs;
    g_prepared.report = fits && !report.app.empty() && !report.pin.empty() && !report.aid.empty();
    if (!fits)
        LOG_ERROR("crash report too long to prepare");
    g_reportReady = true;
}

// Runs inside the signal handler, so it works with fixed buffers and direct system calls instead
// of the heap. Each failed step returns and leaves the files made so far.
void BreakpadHandler::dumpCallback(int signal)
{
    if (!g_armed)
        return;
    // The dump's id: the time and the process, as hexadecimal digits.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char id[64];
    Text idText{id, sizeof(id)};
    // The time is in nanoseconds: one second and process 255 would give "3b9aca00-ff".
    idText.addNumber((unsigned long long)now.tv_sec * 1000000000ull + (unsigned long long)now.tv_nsec, 16);
    idText.add("-");
    idText.addNumber((unsigned long long)getpid(), 16);

    char dump[4096];
    Text dumpText{dump, sizeof(dump)};
    dumpText.add(g_prepared.dumpFolder);
    dumpText.add("/");
    dumpText.add(id);
    dumpText.add(".dmp");
    // O_EXCL refuses an existing file, 0600 limits it to its owner, and O_CLOEXEC keeps the
    // descriptor from the reporter.
    const int fd = ::open(dump, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char head[64];
    Text headText{head, sizeof(head)};
    headText.add("signal ");
    headText.addNumber((unsigned long long)signal);
    headText.add("\n");
    writeAll(fd, head, headText.used);
    void* frames[64];
    const int depth = backtrace(frames, 64);
    // Writes straight to the descriptor, whereas backtrace_symbols() would allocate memory.
    backtrace_symbols_fd(frames, depth, fd);
    ::close(fd);

    char renamed[4096];
    Text renamedText{renamed, sizeof(renamed)};
    renamedText.add(g_prepared.dumpFolder);
    renamedText.add("/");
    renamedText.add(g_prepared.namePrefix);
    renamedText.add(id);
    renamedText.add(g_prepared.nameSuffix);
    if (::rename(dump, renamed) != 0)
        return;
    if (!g_reportReady || !g_prepared.report || !g_prepared.reporter[0])
        return;

    static char json[8192];
    Text jsonText{json, sizeof(json)};
    jsonText.add(g_prepared.jsonBefore);
    jsonText.add(id);
    jsonText.add(g_prepared.jsonAfter);
    // The program's clock (a lock-free read, safe in a signal handler) with the server's offset.
    const long long millis = (long long)TimeCorrector::systemTime() + g_prepared.timeOffsetMs;
    jsonText.addNumber(millis > 0 ? (unsigned long long)millis : 0);
    jsonText.add("}");
    static char encoded[12000];
    // At most 8191 bytes of JSON become 10924 characters, which fit the 12000 of the buffer.
    const size_t encodedSize = base64(json, jsonText.used, encoded, sizeof(encoded));

    char parameters[4096];
    Text parametersText{parameters, sizeof(parameters)};
    parametersText.add(g_prepared.dumpFolder);
    parametersText.add("/");
    parametersText.add(id);
    parametersText.add(".params");
    const int pfd = ::open(parameters, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (pfd < 0)
        return;
    writeAll(pfd, encoded, encodedSize);
    ::close(pfd);

    char kind[] = "dump";
    char* arguments[] = {g_prepared.reporter, kind, parameters, renamed, nullptr};
    // The parent does not wait and goes on to its own end. If the reporter cannot be started,
    // _exit() ends the child without running the exit handlers of the crashed program.
    const pid_t child = fork();
    if (child == 0) {
        execve(g_prepared.reporter, arguments, environ);
        _exit(127);
    }
}
