#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <json/forwards.h>

#include <functional>
#include <string>

class QString;
class QStringList;

// Questions about the machine and the running program, a few system actions, and
// the start of the reporter program. Calls that exist only on Windows (DNS flush,
// window message filter, library search path) do nothing here.
//
// The reporter (runReporter) is started detached, without waiting, as
//     <application folder>/vorq_reporter <kind> <parameters file> <path>
// kind: "dump" or "logs"; path: the dump file or the log folder. The parameters
// (pin, app, aid, reportTime, clientVersion, clientType, reason) never go on the
// command line, where every local user can read them: the parameters file is a
// new file of mode 0600 with an unpredictable name in the application's
// temporary folder, holding the Base64 text (standard alphabet, "=" padding, no
// line break, no line feed at the end) of the compact JSON text of the parameters
// (empty for a value that is neither object nor array). The reporter reads the
// file, removes it, then decodes and checks the parameters as it would the
// argument. When the file cannot be written the reporter is not started.
class VORQ_BASE_EXPORT OSUtils
{
public:
    static std::string GetOsName();       // "Linux"
    static std::string GetOsAgentName();  // "Linux"
    static std::string GetOsVersion();    // the kernel release
    static std::string osVersion();       // "Linux " + the kernel release
    // False only on 32-bit x86.
    static bool IsWow64();
    static std::string appVersion();
    static QString parvuVersion();
    static void parvuVersion(QString version);
    // Called after each change of the stored host version, on the thread that stored it;
    // one observer at a time, none with an empty function.
    static void setParvuVersionObserver(std::function<void()> observer);
    // The last IPv4 address of the machine that is not loopback; "127.0.0.1" when
    // there is none.
    static std::string localIP();
    // Free space for the user of the volume holding the path, in GiB; -1 when the
    // volume is unknown.
    static double diskSpaceAvailable(const QString& path);
    // Answers diskSpaceAvailable in place of the volumes while set (tests stand in disks
    // of a given size); an empty probe takes it back.
    static void setDiskSpaceProbe(std::function<double(const QString& path)> probe);
    // The text before a first ":" that is not the first character; "" otherwise.
    static QString driveName(const QString& path);
    static bool flushDnsResolverCache(); // false: no resolver cache to flush
    static void changeWindowMessageFilter(unsigned int message, unsigned long flag);
    static void secureDllSearchPath();
    // Sleeps the low 32 bits of the value, in milliseconds.
    static void sleep(u64 milliseconds);
    // Ends the own process at once with exit code 0.
    static int killCurrentProcess();
    // Starts the program (a path, or a name looked up on PATH) with the arguments, in a
    // session of its own and with init, not this process, for its parent: it outlives the
    // caller and is never its zombie. It has this process's environment and working
    // folder and every signal at its default. Answers once the program runs; false, with
    // the reason in error when given, when it cannot be found or started. With watchMs,
    // answers once the program ran that long or ended, and false when it ended within it
    // other than with exit code 0 (a program that hands its work to a running one and
    // ends at once has started): the call blocks meanwhile, so not on the main thread.
    static bool startDetached(const QString& program, const QStringList& arguments, std::string* error = nullptr,
                              int watchMs = 0);
    // Answers startDetached in place of starting while set (tests stand in the programs a press
    // starts, the program itself among them); false from it fails the start. An empty one takes
    // it back.
    static void setStarter(std::function<bool(const QString& program, const QStringList& arguments)> starter);
    static void runReporter(const std::string& kind, Json::Value& parameters, const std::string& path);
    // The resource-update program is not started from here.
    static void runResUpdate(const std::string& type, const std::string& version, const std::string& newVersion,
                             const std::string& flag);

    // The reporter program; default the sibling program "vorq_reporter".
    static QString reporterPath();
    static void setReporterPath(const QString& path);
};
