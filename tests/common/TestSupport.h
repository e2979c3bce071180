#pragma once

#include <functional>
#include <string>

class QProcessEnvironment;
class QSharedMemory;
class QString;

namespace testsupport {

// Runs the main thread's event loop until the predicate holds or the time is up;
// answers the predicate's last value.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// A wait of ms on a plain build stretched by the build's slowdown: four times under the
// sanitizers, as the entries' time limits are.
int slowed(int ms);

// Runs the main thread's event loop for the given time.
void pumpFor(int ms);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Counts the occurrences of needle in text.
int countOf(const std::string& text, const std::string& needle);

// The bytes written as hexadecimal digits (either case).
std::string fromHex(const std::string& hex);

// The SHA-256 of the bytes, 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& bytes);

// Blocks the calling thread.
void sleepMs(int ms);

// The prefix with this process's own mark, the same at every call: for the names of its
// shared blocks, sockets and groups. Not the pid alone: a killed run of a process that had
// the same pid may have left its block under that name.
std::string processName(const std::string& prefix);

// Makes the segment under a fresh key of the prefix, of its own. The system's key keeps 16
// bits of the key file's inode, so a fresh name can meet a segment another program holds:
// names are tried until one meets none, the tried ones' key files kept until then so that a
// freed inode is not given to the next name. False when none could be made.
bool createFreshSegment(QSharedMemory& segment, int size, const QString& prefix);

// For a child program that is to end by its crash signal: under AddressSanitizer the
// runtime installs its own handlers for those signals, so a handler that puts the previous
// one back hands the crash to the sanitizer, which reports it and exits with code 1.
// These options leave the signals to the system, as in a plain build.
void leaveCrashSignalsToTheSystem(QProcessEnvironment& environment);

// A port of 127.0.0.1 held bound, never listened on, while it lives: a connection to it
// is refused. A port a probe listened on and closed can be taken meanwhile by a program
// running side by side, which then takes (or drops) the connection.
class RefusedPort
{
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    // 0 when none could be bound.
    int port() const { return m_port; }
    // Listens on the port and gives its descriptor away (QTcpServer::setSocketDescriptor):
    // the port never comes free between. -1 when it cannot listen.
    int listenAndGiveAway();

private:
    int m_fd = -1;
    int m_port = 0;
};

// The machine's time zone (TZ, read again by the C library) while it lives; the one
// before is put back after.
class MachineZone
{
public:
    explicit MachineZone(const char* zone);
    ~MachineZone();
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

private:
    bool m_had;
    std::string m_before;
};

} // namespace testsupport
