#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalSocket;

namespace devserver {
class DevServer;
struct Options;
}

// The real workbench program as an agent starts it, against a stand-in of the test's
// process, on the X server of the test: driven through that server only (xdotool), seen
// through the probe plug-in loaded into it and through screenshots.
namespace e2e {

// Asks until holds() is true, the test's events (the stand-in's among them) served between
// the asks; false once timeoutMs passed. An ask costs another process an answer (the
// probe's, the reader's walk of the tree, an xprop): after the first few they come every
// kAskPauseMs, not as fast as the loop turns, so the program under test keeps the cores.
bool askUntil(const std::function<bool()>& holds, int timeoutMs);
const int kAskPauseMs = 20;
// Runs xdotool with the arguments; its output, or a null string when it failed.
QString xdotool(const QStringList& arguments);
void click(const QPoint& at);
void typeText(const QString& text);
void pressKey(const QString& key);
// Runs xprop with the arguments; its output, or an empty string when it failed.
QString xprop(const QStringList& arguments);
// The X window that has the keyboard focus; 0 when none or unknown.
unsigned long focusedWindow();
// The mapped X windows of the process whose names match the pattern (a regular
// expression), one id a line; empty when none.
QString mappedWindows(long long pid, const QString& namePattern);
// The pattern of the login window's title as the program shows it: in Chinese, the language
// it starts in.
inline QString loginWindowTitle()
{
    return QString::fromUtf8("^登录$");
}
// The processes of the session still there, zombies not counted.
std::vector<long long> processesOfSession(long long session);

// openbox on the test's display, once it manages windows; stopped on destruction.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    bool running() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

// A system tray on the test's display (trayer, an XEmbed notification area at the bottom
// right), once it serves icons; stopped on destruction. The tray variants of the day run
// with one: Qt's icon then is a top-level window of the program.
class SystemTray
{
public:
    SystemTray();
    ~SystemTray();
    bool running() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

// The probe's answers (tests/workbench_e2e/probe).
class Probe
{
public:
    explicit Probe(QString socketName);
    ~Probe();
    // Connects once the program listens; false when it does not within the time.
    bool connect(int timeoutMs);
    // The answer to one request; an empty object when none came.
    QJsonObject ask(const QJsonObject& request, int timeoutMs = 5000);
    // The first visible widget with the object name (and text and class, when given), in a
    // top-level window of the object name or class, when given: windows share the skin's
    // object names of their buttons.
    QJsonObject widget(const QString& name, const QString& text = QString(), const QString& className = QString(),
                       const QString& window = QString());
    QJsonArray windows();
    // The row of an item view (a session list's, or the view of the object name, in the
    // window of the object name or class when given) whose node key is given.
    QJsonObject row(const QString& key, const QString& view = QString(), const QString& window = QString());
    // The rows the item views of the window (object name or class) show, each with its "key".
    QJsonArray rows(const QString& window);
    // The visible top-level window of the object name; empty when none.
    QJsonObject window(const QString& name);

private:
    QString m_name;
    std::unique_ptr<QLocalSocket> m_socket;
};

// Where the widget the probe described is on the screen: its place in its top-level
// window, the window where the X server has it; empty when the server knows no window.
QRect rectOf(const QJsonObject& widget);
// The window's rectangle on the screen as the X server has it.
QRect xGeometry(unsigned long window);

// The stand-in's options as scripts/run starts it: a TLS port beside the plain one for the
// services the workbench reaches over HTTPS only, and the file where it keeps what the agent
// does in its day (none when empty).
devserver::Options standInOptions(const QString& dayRecord = QString());

// The prepared application folder, the stand-in's day and the program: the build's, or
// the one installed in the folder given, whose own application folder gets the override file.
class WorkbenchRun
{
public:
    // The log is written at logLevel; an empty one leaves the program's own level (WARN).
    // The core runs on the tests' short timings (a heartbeat every 300 ms) unless
    // programTimings, which keeps the program's own, as an installed program runs.
    explicit WorkbenchRun(devserver::DevServer& standIn, const QString& installed = QString(),
                          const std::string& logLevel = "info", bool programTimings = false);
    ~WorkbenchRun();
    // What failed while preparing; empty when ready.
    const std::string& error() const { return m_error; }
    // The stand-in was restarted (new ports, its memory gone but for its day record): the
    // override file points at it again and it gets the run's day again, as scripts/run does
    // at a later start over the same folder. False when that failed (see error).
    bool standInRestarted();

    // The temporary folder the program gets in place of the run's own, as runs of one OS
    // user share one; the runtime folder stays the run's. Before the launch.
    void shareTemporaryFolder(const QString& folder) { m_temporary = folder; }
    // The program started by another path (a link to it), before the launch.
    void startAs(const QString& program) { m_program = program; }
    // Starts the program in a session of its own (its pid is the session's id).
    bool launch();
    // Launches it and connects the probe.
    bool start(int timeoutMs = 60000);
    // Connects the probe afresh, to a program of this run that someone else started.
    bool attach(int timeoutMs = 60000);
    // Types the account and the password into the login window's fields as a person
    // does: a field is typed into once it has the focus and left once it shows what was
    // typed. Empty when done, else the wait that failed.
    QString typeLogin(const QString& account, const QString& password, int timeoutMs = 10000);
    Probe& probe() { return *m_probe; }
    long long pid() const { return m_pid; }
    bool waitExit(int timeoutMs, int& exitCode);
    // Processes of the program's session still there (the web engine's helpers included).
    std::vector<long long> leftovers() const;
    QString logPath() const;
    QString folder() const { return m_dir.path(); }

private:
    // The override file for the stand-in's ports, and the day given to it.
    void prepare();

    devserver::DevServer& m_standIn;
    QTemporaryDir m_dir;
    QString m_installed;
    std::string m_logLevel;
    bool m_programTimings = false;
    unsigned long long m_dayTime = 0;
    QString m_temporary;
    QString m_program;
    std::string m_error;
    QProcess m_process;
    long long m_pid = 0;
    std::unique_ptr<Probe> m_probe;
};

// The whole screen, through the test's own connection to the X server.
QImage grabScreen();
// The share of the rectangle's pixels within the tolerance of the colour.
double shareOf(const QImage& image, const QRect& rect, const QColor& colour, int tolerance = 6);
// The share of the most frequent colour in the rectangle: near 1 for a flat capture.
double commonestShare(const QImage& image, const QRect& rect);
// Saves <screenshots>/<name>.png; its path. The folder is <build>/screenshots/workbench_e2e,
// or VORQ_E2E_SCREENSHOTS for copies run side by side.
QString saveShot(const QImage& image, const QString& name);
// Copies the program's log next to the screenshots as <name>.log.
void saveLog(const WorkbenchRun& run, const QString& name);
// The same for a program run otherwise: its log file and what it printed.
void saveLog(const QString& logPath, const QByteArray& output, const QString& name);
// The first report of a sanitizer in what the program printed, its first lines; empty when
// there is none. A sanitized program stops at its first report, and the case meets only its
// windows gone.
QString sanitizerReport(const WorkbenchRun& run);

} // namespace e2e
