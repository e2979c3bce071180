#include "CefBusinessNames.h"

#include "vorq_base/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace vorq {

const QString kDrop = QStringLiteral("drop");
const QString kInvoke = QStringLiteral("invoke");
const QString kMouseGesture = QStringLiteral("mouseGesture");
const QString kMouseGestureMoving = QStringLiteral("mouseGestureMoving");
const QString kZoom = QStringLiteral("zoom");
const QString kRequestDataByType = QStringLiteral("RequestDataByType");
const QString kRequestDataByTypeEx = QStringLiteral("RequestDataByTypeEx");
const QString kSendToMaster = QStringLiteral("sendToMaster");
const QString kTcpRequest = QStringLiteral("tcpRequest");
const QString kTcpSubscribe = QStringLiteral("tcpSubscribe");
const QString kTcpUnsubscribe = QStringLiteral("tcpUnsubscribe");
const QString kHttpRequest = QStringLiteral("httpRequest");

const QString kAutorunFileName = QStringLiteral("kiv_tallo_workbench.desktop");
// The name the about dialog and the menu entry give the program, in both languages.
const QString kProductDisplayName = QStringLiteral("Tallo Redivadev");

namespace {

// A desktop entry's Exec argument: quoted, with the characters that are special
// inside quotes escaped, so that a path with blanks or "$" stays one argument.
QString quotedExec(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The entry's own escape level doubles every backslash once more.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString executableCommand()
{
    return quotedExec(QCoreApplication::applicationFilePath());
}

// TryExec is a plain string of the entry: only its backslashes are escaped.
QString tryExecValue()
{
    QString path = QCoreApplication::applicationFilePath();
    path.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return path;
}

} // namespace

QString autorunFilePath()
{
    QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + kAutorunFileName;
}

bool isAutorunEnabled()
{
    QFile file(autorunFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // On only when the entry starts this very program: an entry of another copy (one
    // removed, or installed elsewhere) starts something else at login.
    bool startsThis = false;
    bool hidden = false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1String("Exec=")))
            startsThis = line.mid(5) == executableCommand();
        else if (line.compare(QLatin1String("Hidden=true"), Qt::CaseInsensitive) == 0)
            hidden = true;
    }
    return startsThis && !hidden;
}

bool setAutorunEnabled(bool enabled)
{
    const QString path = autorunFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        LOG_ERROR("autorun: cannot make the autostart folder");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        LOG_ERROR("autorun: cannot write " << path.toStdString());
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\nType=Application\nName=" << kProductDisplayName << "\n";
    // What the menu entry says it is.
    out << "GenericName=Customer service workbench\nGenericName[zh_CN]=客服工作台\n";
    // Without the program (its package removed) the desktop skips the entry.
    out << "TryExec=" << tryExecValue() << "\n";
    out << "Exec=" << executableCommand() << "\n";
    // The icon the installed program's menu entry names.
    out << "Icon=com.zorvan.kiv_tallo_workbench\n";
    if (!enabled)
        out << "Hidden=true\n";
    out.flush();
    if (!file.commit()) {
        LOG_ERROR("autorun: writing " << path.toStdString() << " failed");
        return false;
    }
    // Written is not enough: the entry must read back as asked.
    if (isAutorunEnabled() != enabled) {
        LOG_ERROR("autorun: " << path.toStdString() << " does not read back as written");
        return false;
    }
    return true;
}

} // namespace vorq
