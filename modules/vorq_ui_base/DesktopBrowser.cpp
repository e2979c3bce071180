/*
 * Hands web links to an external program and tells the agent when that fails. install() registers
 * one handler object for http and https, and Qt then calls open() for such links opened through
 * QDesktopServices. open() starts the program that opener() names without waiting for it; the
 * process's own signals later decide whether tellNotOpened() runs.
 */
#include "DesktopBrowser.h"

#include "LinkNotOpenedDialog.h"
#include "vorq_base/Logger.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace vorq {

namespace {

// What opens a web link here: the browser the environment names, else the desktop's opener.
QString opener()
{
    // BROWSER wins over DEFAULT_BROWSER, and a value of spaces counts as unset. With neither, the
    // result is empty if xdg-open is not found.
    for (const char* variable : {"BROWSER", "DEFAULT_BROWSER"}) {
        const QString named = qEnvironmentVariable(variable).trimmed();
        if (!named.isEmpty())
            return named;
    }
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

void tellNotOpened(const QUrl& url, const char* why)
{
    LOG_WARN("no web browser opened the link, host " << url.host().toStdString() << ": " << why);
    LinkNotOpenedDialog::tell(url);
}

} // namespace

DesktopBrowser::DesktopBrowser(QObject* parent)
    : QObject(parent)
{
}

void DesktopBrowser::install()
{
    // Made once; a repeated install() registers the same object again. Qt finds the slot by the
    // name "open".
    static DesktopBrowser* installed = new DesktopBrowser(QCoreApplication::instance());
    for (const char* scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), installed, "open");
}

void DesktopBrowser::open(const QUrl& url)
{
    const QString program = opener();
    if (program.isEmpty()) {
        tellNotOpened(url, "no opener");
        return;
    }
    // Not owned: the opener may stay as long as the browser it started, past the program.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QPointer<QObject> alive(this);
    connect(process, &QProcess::errorOccurred, process, [process, url, alive](QProcess::ProcessError error) {
        // A failed start emits no finished(), so it is told and cleaned up here. A crash emits
        // both signals and is left to the handler below, so the link is told once.
        if (error != QProcess::FailedToStart)
            return;
        if (alive)
            tellNotOpened(url, "the opener did not start");
        process->deleteLater();
    });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
            [process, url, alive](int code, QProcess::ExitStatus status) {
                if (alive && (status != QProcess::NormalExit || code != 0))
                    tellNotOpened(url, "the opener failed");
                process->deleteLater();
            });
    process->start();
}

} // namespace vorq
