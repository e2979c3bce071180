#pragma once

#include "vorq_core/CoreConfig.h"

#include <QString>

#include <memory>

class BreakpadHandler;

// The program's start-up: brings the libraries up in their fixed order before the login
// window shows (the main queue, the override file, the data root, the log, the core; then
// the widget managers, the browser engine with its web bridge and the crash handler) and
// takes the crash handler and the engine down at the end.
class VORQApplication : public std::enable_shared_from_this<VORQApplication>
{
public:
    static std::shared_ptr<VORQApplication> instance();

    // Both stages; a failed start shows the start-up error box and answers false. Run as
    // root with the web engine's sandbox on (CefModulePlugin::Sandboxed), which the engine
    // refuses, the start stops before the engine, the box and the terminal saying how to
    // start the program.
    bool initialize(const QString& appType, int argc, char** argv);
    // The queue, the override file, the data root, the log and the core.
    void initialize();
    // The widget managers, the browser engine and the crash handler.
    bool initialize(const QString& appType, const QString& skinName, const QString& resourcePath, int argc,
                    char** argv);

    // Applies the override file of the application folder; a version there replaces the
    // application's.
    void readTesterConfig(CoreConfig& config);
    // "Cache/RootPath" of the user file when it names a folder, else the data folder of
    // the desktop (then written back); empty when no folder can be made.
    QString cacheRootPath();
    bool initLogging();
    bool initCore();
    bool initBrowser(int argc, char** argv, const QString& resourcePath);
    void onApplicationStateChanged(int state);
    // Drops the crash handler, then stops the browser engine and the core.
    void shutdown();

    QString cacheRoot() const { return m_cacheRoot; }
    const CoreConfig& coreConfig() const { return m_coreConfig; }
    bool hasCrashHandler() const { return bool(m_breakpad); }

    // The engine's remote-debugging port for the override file's severity: off unless the
    // severity is "debug" and the build is a debug one or VORQ_CEF_REMOTE_DEBUGGING=1.
    static int remoteDebuggingPort(const std::string& cefLogSeverity);
    // The engine's log file under the root; one grown past 10 MiB is deleted first.
    static QString cefLogFile(const QString& root);

private:
    std::shared_ptr<BreakpadHandler> m_breakpad;
    QString m_cacheRoot;
    CoreConfig m_coreConfig;
    // Why the start was refused, for the error box; empty for the box's general text.
    QString m_startRefusal;
};

// The Qt message handler once the override file names a log level.
void qt_Logger(QtMsgType type, const QMessageLogContext& context, const QString& message);
