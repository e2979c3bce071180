#include "WorkbenchRun.h"

#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/CoreConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>

namespace e2e {

namespace {

const int kXdotoolTimeoutMs = 10000;

// The session id of a process (the sixth field of its stat line); -1 when it is gone.
long long sessionOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    if (end < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // state ppid pgrp session ...; a zombie is gone but for its reaping.
    if (fields.size() < 4 || fields[0] == "Z")
        return -1;
    return fields[3].toLongLong();
}

// Whether xprop with those arguments prints `text`.
bool xpropHas(const QStringList& arguments, const char* text)
{
    return xprop(arguments).contains(QLatin1String(text));
}

// Serves the events of the test's thread for ms, sleeping while none come.
void serveEventsFor(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    while (wake.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

bool askUntil(const std::function<bool()>& holds, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (int pause = 1;; pause = std::min(2 * pause, kAskPauseMs)) {
        if (holds())
            return true;
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        serveEventsFor(int(std::min<qint64>(pause, left)));
    }
}

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(kXdotoolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

void click(const QPoint& at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    // A moment for the widget under the pointer to see it arrive, as a hand's click has.
    testsupport::pumpFor(100);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

void typeText(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void pressKey(const QString& key)
{
    xdotool({QStringLiteral("key"), key});
}

QString xprop(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    return process.waitForFinished(5000) ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

unsigned long focusedWindow()
{
    return xdotool({QStringLiteral("getwindowfocus")}).trimmed().toULong();
}

QString mappedWindows(long long pid, const QString& namePattern)
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), namePattern})
        .trimmed();
}

std::vector<long long> processesOfSession(long long session)
{
    std::vector<long long> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        if (number && sessionOf(entry) == session)
            found.push_back(pid);
    }
    return found;
}

// --- WindowManager ----------------------------------------------------------------------------

WindowManager::WindowManager()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process.waitForStarted(10000))
        return;
    // It has taken the screen once it announces itself on the root window.
    const auto announced = [] {
        return xpropHas({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, "window id");
    };
    if (!askUntil(announced, 15000))
        return;
    // It announces itself early in its start, and a window mapped before the start ends is
    // never managed (it stays unmapped: the first case's login window was so, at times,
    // under load). It serves the screen once a window of this process mapped after the
    // announcement is managed; each try maps a new window, as a lost map stays lost.
    for (int tries = 0; tries < 15 && !m_running; ++tries) {
        QWidget window;
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.resize(40, 40);
        window.show();
        const QString id = QString::number(window.winId());
        m_running = askUntil(
            [&] { return xpropHas({QStringLiteral("-id"), id, QStringLiteral("WM_STATE")}, "Normal"); }, 1000);
    }
}

WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// --- SystemTray -----------------------------------------------------------------------------

SystemTray::SystemTray()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                                               QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                               QStringLiteral("--height"), QStringLiteral("22")});
    if (!m_process.waitForStarted(10000))
        return;
    // It serves icons once it owns the screen's tray selection, which this process sees too.
    m_running = testsupport::pumpUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 15000);
}

SystemTray::~SystemTray()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// --- Probe ------------------------------------------------------------------------------------

Probe::Probe(QString socketName)
    : m_name(std::move(socketName))
    , m_socket(std::make_unique<QLocalSocket>())
{
}

Probe::~Probe() = default;

bool Probe::connect(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        m_socket->connectToServer(m_name);
        if (m_socket->waitForConnected(1000))
            return true;
        m_socket->abort();
        testsupport::pumpFor(100);
    }
    return false;
}

QJsonObject Probe::ask(const QJsonObject& request, int timeoutMs)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return QJsonObject();
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
    QElapsedTimer clock;
    clock.start();
    while (!m_socket->canReadLine()) {
        if (clock.elapsed() > timeoutMs || m_socket->state() != QLocalSocket::ConnectedState)
            return QJsonObject();
        m_socket->waitForReadyRead(100);
    }
    return QJsonDocument::fromJson(m_socket->readLine()).object();
}

QJsonObject Probe::widget(const QString& name, const QString& text, const QString& className,
                          const QString& window)
{
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("widget")}, {QStringLiteral("name"), name}};
    if (!text.isEmpty())
        request[QStringLiteral("text")] = text;
    if (!className.isEmpty())
        request[QStringLiteral("class")] = className;
    if (!window.isEmpty())
        request[QStringLiteral("window")] = window;
    return ask(request);
}

QJsonObject Probe::row(const QString& key, const QString& view, const QString& window)
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("row")},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("view"), view},
                           {QStringLiteral("window"), window}});
}

QJsonArray Probe::rows(const QString& window)
{
    return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("rows")}, {QStringLiteral("window"), window}})
        .value(QStringLiteral("rows"))
        .toArray();
}

QJsonArray Probe::windows()
{
    const QJsonObject answer = ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}});
    return answer.value(QStringLiteral("windows")).toArray();
}

QJsonObject Probe::window(const QString& name)
{
    for (const QJsonValue& window : windows()) {
        if (window.toObject().value(QStringLiteral("name")).toString() == name)
            return window.toObject();
    }
    return QJsonObject();
}

QRect xGeometry(unsigned long window)
{
    const QString shell =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(window)});
    QHash<QString, int> values;
    for (const QString& line : shell.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1).toInt();
    if (!values.contains(QStringLiteral("WIDTH")))
        return QRect();
    return QRect(values[QStringLiteral("X")], values[QStringLiteral("Y")], values[QStringLiteral("WIDTH")],
                 values[QStringLiteral("HEIGHT")]);
}

QRect rectOf(const QJsonObject& widget)
{
    const QRect window = xGeometry(widget.value(QStringLiteral("winId")).toString().toULong());
    if (window.isEmpty())
        return QRect();
    const QPoint inWindow(widget.value(QStringLiteral("wx")).toInt(), widget.value(QStringLiteral("wy")).toInt());
    return QRect(window.topLeft() + inWindow,
                 QSize(widget.value(QStringLiteral("w")).toInt(), widget.value(QStringLiteral("h")).toInt()));
}

// --- WorkbenchRun -----------------------------------------------------------------------------

devserver::Options standInOptions(const QString& dayRecord)
{
    devserver::Options options;
    options.secureHttp = true;
    options.dayRecord = dayRecord.toStdString();
    return options;
}

WorkbenchRun::WorkbenchRun(devserver::DevServer& standIn, const QString& installed, const std::string& logLevel,
                           bool programTimings)
    : m_standIn(standIn)
    , m_installed(installed)
    , m_logLevel(logLevel)
    , m_programTimings(programTimings)
    , m_dayTime(TimeCorrector::currentTimestamp())
{
    const QString root = m_dir.path();
    for (const char* folder : {"app", "config", "data", "tmp", "runtime"}) {
        if (!QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder)))
            m_error = "no folder " + std::string(folder);
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prepare();
}

bool WorkbenchRun::standInRestarted()
{
    m_error.clear();
    prepare();
    return m_error.empty();
}

void WorkbenchRun::prepare()
{
    const QString root = m_dir.path();
    agent::StandInPorts ports;
    ports.im = m_standIn.imPort();
    ports.http = m_standIn.httpPort();
    if (!m_standIn.secureHttpBase().empty()) {
        ports.secureHttpBase = m_standIn.secureHttpBase();
        ports.secureCaFile = (root + QStringLiteral("/secure-ca.pem")).toStdString();
        QFile ca(QString::fromStdString(ports.secureCaFile));
        const std::string pem = m_standIn.tlsCertificatePem();
        if (!ca.open(QIODevice::WriteOnly) || ca.write(pem.data(), qint64(pem.size())) != qint64(pem.size()))
            m_error = "no certificate file";
    }
    const std::string app = (m_installed.isEmpty() ? root + QStringLiteral("/app") : m_installed).toStdString();
    CoreConfig config;
    std::string version = "1.0.0";
    if (!agent::writeTesterFile(app, ports, m_logLevel,
                                m_programTimings ? agent::CoreTimings::programs() : agent::CoreTimings(),
                                agent::ChatSettings(), true) ||
        !TesterConfig::apply(app, config, version)) {
        m_error = "no override file";
        return;
    }
    // The agent's day, as scripts/run gives it: for whichever agent logs in, of the run's
    // own time at every start of the stand-in.
    for (const Json::Value& step : agent::anyAgentsDay(m_dayTime, config)) {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(step["body"]);
        if (m_standIn.answerAs(step["path"].asString(), exchange).status != 200)
            m_error = "the stand-in did not take " + step["path"].asString();
    }
}

WorkbenchRun::~WorkbenchRun()
{
    m_probe.reset();
    if (m_pid > 0) {
        ::kill(-pid_t(m_pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
}

bool WorkbenchRun::start(int timeoutMs)
{
    return launch() && m_probe->connect(timeoutMs);
}

bool WorkbenchRun::attach(int timeoutMs)
{
    m_probe = std::make_unique<Probe>(m_dir.path() + QStringLiteral("/probe"));
    return m_probe->connect(timeoutMs);
}

QString WorkbenchRun::typeLogin(const QString& account, const QString& password, int timeoutMs)
{
    const std::pair<const char*, QString> fields[] = {{"usernameEdit", account}, {"passwordLineEdit", password}};
    for (const auto& [field, text] : fields) {
        const QString name = QLatin1String(field);
        click(rectOf(m_probe->widget(name)).center());
        const auto focused = [&] { return m_probe->widget(name).value(QStringLiteral("focus")).toBool(); };
        if (!askUntil(focused, timeoutMs))
            return name + QStringLiteral(" focused");
        // Whatever an earlier try left in the field goes.
        pressKey(QStringLiteral("ctrl+a"));
        typeText(text);
        const auto typed = [&] { return m_probe->widget(name).value(QStringLiteral("text")).toString() == text; };
        if (!askUntil(typed, timeoutMs))
            return name + QStringLiteral(" typed");
    }
    return QString();
}

bool WorkbenchRun::launch()
{
    const QString root = m_dir.path();
    const QString socket = root + QStringLiteral("/probe");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (m_installed.isEmpty())
        environment.insert(QStringLiteral("VORQ_APPLICATION_DIR"), root + QStringLiteral("/app"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    // The account processes of one machine find one another through shared memory keyed
    // in the temporary folder and sockets in the runtime folder: runs side by side are
    // machines of their own.
    environment.insert(QStringLiteral("TMPDIR"), m_temporary.isEmpty() ? root + QStringLiteral("/tmp") : m_temporary);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(VORQ_E2E_PROBE_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vorqprobe:") + socket);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(root + QStringLiteral("/output.txt"));
    // setsid makes the program the leader of a session of its own, its helpers in it.
    QString program = m_installed.isEmpty() ? QStringLiteral(VORQ_E2E_WORKBENCH)
                                            : m_installed + QStringLiteral("/kiv_tallo_workbench");
    if (!m_program.isEmpty())
        program = m_program;
    m_process.start(QStringLiteral("setsid"), {program});
    if (!m_process.waitForStarted(10000))
        return false;
    m_pid = m_process.processId();
    m_probe = std::make_unique<Probe>(socket);
    return true;
}

bool WorkbenchRun::waitExit(int timeoutMs, int& exitCode)
{
    const bool ended = testsupport::pumpUntil([this] { return m_process.state() == QProcess::NotRunning; },
                                              timeoutMs);
    if (!ended)
        return false;
    exitCode = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    return true;
}

std::vector<long long> WorkbenchRun::leftovers() const
{
    return m_pid > 0 ? processesOfSession(m_pid) : std::vector<long long>();
}

QString WorkbenchRun::logPath() const
{
    return m_dir.path() + QStringLiteral("/data/ZorVan/kiv_tallo_workbench/logs/log.log");
}

// --- Screenshots ------------------------------------------------------------------------------

QImage grabScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

double shareOf(const QImage& image, const QRect& rect, const QColor& colour, int tolerance)
{
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    qint64 matching = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = line[x];
            matching += qAbs(qRed(pixel) - colour.red()) <= tolerance &&
                        qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
                        qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
        }
    }
    return double(matching) / (qint64(inside.width()) * inside.height());
}

double commonestShare(const QImage& image, const QRect& rect)
{
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return 1;
    QHash<QRgb, qint64> counts;
    qint64 most = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            most = qMax(most, ++counts[line[x] & 0xFFFFFF]);
    }
    return double(most) / (qint64(inside.width()) * inside.height());
}

QString screenshotFolder()
{
    const QString chosen = qEnvironmentVariable("VORQ_E2E_SCREENSHOTS");
    return chosen.isEmpty() ? QStringLiteral(VORQ_E2E_SCREENSHOT_DIR) : chosen;
}

QString saveShot(const QImage& image, const QString& name)
{
    const QString folder = screenshotFolder();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

void saveLog(const WorkbenchRun& run, const QString& name)
{
    QFile printed(run.folder() + QStringLiteral("/output.txt"));
    saveLog(run.logPath(), printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray(), name);
}

void saveLog(const QString& logPath, const QByteArray& output, const QString& name)
{
    const QString folder = screenshotFolder();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".log");
    QFile::remove(path);
    QFile::copy(logPath, path);
    // What the program printed, its web engine's complaints among it.
    QFile kept(folder + QLatin1Char('/') + name + QStringLiteral(".output.txt"));
    kept.remove();
    if (!output.isEmpty() && kept.open(QIODevice::WriteOnly))
        kept.write(output);
}

QString sanitizerReport(const WorkbenchRun& run)
{
    QFile printed(run.folder() + QStringLiteral("/output.txt"));
    if (!printed.open(QIODevice::ReadOnly))
        return QString();
    // A check of undefined behaviour names the file and line; the address and leak checks
    // begin with the process's number.
    static const QRegularExpression first(
        QStringLiteral("^(\\S+:\\d+:\\d+: runtime error: |==\\d+==ERROR: (AddressSanitizer|LeakSanitizer))"),
        QRegularExpression::MultilineOption);
    const QString output = QString::fromUtf8(printed.readAll());
    const QRegularExpressionMatch found = first.match(output);
    if (!found.hasMatch())
        return QString();
    const int kLines = 16;
    return output.mid(found.capturedStart()).section(QLatin1Char('\n'), 0, kLines - 1);
}

} // namespace e2e
