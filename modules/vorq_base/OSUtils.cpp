#include "OSUtils.h"

#include "FileUtils.h"
#include "JSONUtils.h"
#include "Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>

#include <json/value.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct State
{
    std::mutex mutex;
    QString parvuVersion;
    std::function<void()> parvuVersionObserver;
    QString reporterPath;
    std::function<double(const QString&)> diskSpaceProbe;
    std::function<bool(const QString&, const QStringList&)> starter;
};

State& state()
{
    static State s;
    return s;
}

QString fromUtf8UpToNul(const std::string& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<int>(std::strlen(text.c_str())));
}

// The parameters file of the reporter: 0600 (QTemporaryFile makes it so), an
// unpredictable name. "" when it could not be written completely.
QString writeParametersFile(const QByteArray& content)
{
    QTemporaryFile file(FileUtils::appTempPath() + QStringLiteral("/vorq_reporter_XXXXXX.params"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const bool written = file.write(content) == content.size() && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

// The children of startDetached run between a fork and an exec of a threaded process:
// another thread may have held a lock of the allocator (or of a sanitizer's runtime)
// when it forked, and the child's copy stays held for good. They only call
// async-signal-safe functions, on what the parent made before the fork.

// Tells the parent why the start failed, then ends the child.
[[noreturn]] void failStart(int report, int reason)
{
    ssize_t written;
    do
        written = ::write(report, &reason, sizeof reason);
    while (written < 0 && errno == EINTR);
    ::_exit(127);
}

// The program's process: signals as a new program expects them (an ignored or blocked
// signal would stay so across the exec), then the program.
[[noreturn]] void execDetached(char* const* argv, int report)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv, environ);
    failStart(report, errno);
}

// What the watch reports of a program that ended within it: the flag with its exit
// code, or with kBySignal and the signal. A reason below the flag is an errno.
constexpr int kEndedAtOnce = 0x10000;
constexpr int kBySignal = 0x100;
constexpr int kWatchStepMs = 20;

// The starting process watches the program for the time given, then leaves it to init.
[[noreturn]] void watchStart(pid_t started, int watchMs, int report)
{
    for (int waited = 0; waited < watchMs; waited += kWatchStepMs) {
        ::poll(nullptr, 0, kWatchStepMs);
        int status = 0;
        const pid_t ended = ::waitpid(started, &status, WNOHANG);
        if (ended == started) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                ::_exit(0);
            failStart(report, kEndedAtOnce | (WIFEXITED(status) ? WEXITSTATUS(status) : kBySignal | WTERMSIG(status)));
        }
        if (ended < 0 && errno != EINTR)
            break;
    }
    ::_exit(0);
}

} // namespace

std::string OSUtils::GetOsName()
{
    return "Linux";
}

std::string OSUtils::GetOsAgentName()
{
    return "Linux";
}

std::string OSUtils::GetOsVersion()
{
    return QSysInfo::kernelVersion().toStdString();
}

std::string OSUtils::osVersion()
{
    return "Linux " + GetOsVersion();
}

bool OSUtils::IsWow64()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    return arch != QLatin1String("x86") && arch != QLatin1String("i386");
}

std::string OSUtils::appVersion()
{
    return QCoreApplication::applicationVersion().toStdString();
}

QString OSUtils::parvuVersion()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().parvuVersion;
}

void OSUtils::parvuVersion(QString version)
{
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().parvuVersion == version)
            return;
        state().parvuVersion = version;
        observer = state().parvuVersionObserver;
    }
    if (observer)
        observer();
}

void OSUtils::setParvuVersionObserver(std::function<void()> observer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().parvuVersionObserver = std::move(observer);
}

std::string OSUtils::localIP()
{
    QString found;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        bool isIPv4 = false;
        const quint32 value = address.toIPv4Address(&isIPv4);
        if (isIPv4 && value != 0 && address != QHostAddress(QHostAddress::LocalHost))
            found = address.toString();
    }
    return found.isEmpty() ? std::string("127.0.0.1") : found.toStdString();
}

double OSUtils::diskSpaceAvailable(const QString& path)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().diskSpaceProbe)
            return state().diskSpaceProbe(path);
    }
    const QStorageInfo storage(path);
    if (path.isEmpty() || !storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
        return -1;
    return static_cast<double>(storage.bytesAvailable()) / 1024 / 1024 / 1024;
}

void OSUtils::setDiskSpaceProbe(std::function<double(const QString& path)> probe)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().diskSpaceProbe = std::move(probe);
}

void OSUtils::setStarter(std::function<bool(const QString& program, const QStringList& arguments)> starter)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().starter = std::move(starter);
}

QString OSUtils::driveName(const QString& path)
{
    const int colon = path.indexOf(QLatin1Char(':'));
    return colon > 0 ? path.left(colon) : QString();
}

bool OSUtils::flushDnsResolverCache()
{
    return false;
}

void OSUtils::changeWindowMessageFilter(unsigned int, unsigned long)
{
}

void OSUtils::secureDllSearchPath()
{
}

void OSUtils::sleep(u64 milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::uint32_t>(milliseconds)));
}

int OSUtils::killCurrentProcess()
{
    std::_Exit(0);
}

bool OSUtils::startDetached(const QString& program, const QStringList& arguments, std::string* error, int watchMs)
{
    auto failed = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    std::function<bool(const QString&, const QStringList&)> starter;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        starter = state().starter;
    }
    if (starter)
        return starter(program, arguments)
               || failed(program.toStdString() + ": the starter set in its place refused it");
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return failed("no program " + program.toStdString() + " on PATH");
    std::vector<QByteArray> encoded{QFile::encodeName(path)};
    encoded.reserve(std::size_t(arguments.size()) + 1);
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The exec closes the pipe: the parent reads nothing when the program runs, the
    // reason when a child failed.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failed(std::string("no pipe to the child: ") + std::strerror(errno));
    const pid_t session = ::fork();
    if (session == 0) {
        ::close(report[0]);
        ::setsid();
        // The program is waited for here, not by a handler inherited from this process.
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &byDefault, nullptr);
        const pid_t started = ::fork();
        if (started == 0)
            execDetached(argv.data(), report[1]);
        if (started < 0)
            failStart(report[1], errno);
        watchStart(started, watchMs, report[1]);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (session < 0) {
        ::close(report[0]);
        return failed(std::string("cannot fork: ") + std::strerror(forkError));
    }
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(session, &status, 0);
    while (waited < 0 && errno == EINTR);
    int reason = 0;
    ssize_t got;
    do
        got = ::read(report[0], &reason, sizeof reason);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == ssize_t(sizeof reason) && (reason & kEndedAtOnce))
        return failed(path.toStdString() + ": ended at once, "
                      + ((reason & kBySignal) ? "by signal " + std::to_string(reason & (kBySignal - 1))
                                              : "with exit code " + std::to_string(reason & (kBySignal - 1))));
    if (got == ssize_t(sizeof reason))
        return failed(path.toStdString() + ": " + std::strerror(reason));
    if (got != 0 || (waited == session && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)))
        return failed(path.toStdString() + ": its starting process ended unexpectedly");
    return true;
}

void OSUtils::runReporter(const std::string& kind, Json::Value& parameters, const std::string& path)
{
    const QByteArray encoded = QByteArray::fromStdString(JSONUtils::stringFromJSON(parameters)).toBase64();
    const QString parametersFile = writeParametersFile(encoded);
    if (parametersFile.isEmpty()) {
        LOG_WARN("reporter not started: its parameters file could not be written");
        return;
    }
    const QStringList arguments{fromUtf8UpToNul(kind), parametersFile, fromUtf8UpToNul(path)};
    std::string error;
    if (!startDetached(reporterPath(), arguments, &error)) {
        QFile::remove(parametersFile);
        LOG_WARN("reporter could not be started: " << error);
    }
}

void OSUtils::runResUpdate(const std::string&, const std::string&, const std::string&, const std::string&)
{
}

QString OSUtils::reporterPath()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().reporterPath.isEmpty())
            return state().reporterPath;
    }
    return FileUtils::subApplicationPath(QStringLiteral("vorq_reporter"));
}

void OSUtils::setReporterPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().reporterPath = path;
}
