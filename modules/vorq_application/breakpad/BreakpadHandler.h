#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class WeakFlag;

// What a crash report says, prepared before any crash: the crashing process may only
// write files, rename, fork and start a program.
struct CrashReport
{
    std::string app;
    std::string pin;
    std::string aid;
    std::string clientVersion;
    std::string clientType;
    // The host product's version, which leads the dump's name when known.
    std::string parvuVersion;
    std::string reporterPath;
    // Server time minus this machine's, in milliseconds.
    long long timeOffsetMs = 0;
};

// Catches the fatal signals of the process (on a stack of its own), writes the signal and
// a backtrace into "<id>.dmp" of "<root>/dumps", renames it after the versions and, once
// an agent is logged in, starts the reporter with the report in a file only the owner
// reads. One handler per process; destroying it takes the crash handling away again.
class BreakpadHandler : public QObject
{
    Q_OBJECT
public:
    BreakpadHandler();
    ~BreakpadHandler() override;

    // Installs the crash handling on "<root>/dumps"; the type is not used.
    void setDumpPath(const QString& root, const QString& appType);
    // The report prepared from the core's current user, versions and server time; again
    // by itself whenever the application's or the host product's version changes.
    void refreshReport();
    // A report with no app, pin or aid is not sent; the dump stays.
    void setReport(const CrashReport& report);

    // The crash itself, inside the crashing process.
    static void dumpCallback(int signal);

private:
    bool m_armed = false;
    std::shared_ptr<WeakFlag> m_alive;
};
