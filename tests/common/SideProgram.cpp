#include "common/SideProgram.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testsupport {

SideProgram::SideProgram(const QString& program, const QString& folder,
                         const std::map<std::string, std::string>& testUrls)
    : m_path(QDir(folder).filePath(QStringLiteral("bin/")) + QFileInfo(program).fileName())
    , m_libraries(QFileInfo(program).absolutePath())
{
    const QString bin = QFileInfo(m_path).path();
    if (!QDir().mkpath(bin + QStringLiteral("/config")) || !QFile::copy(program, m_path))
        return;
    std::string ini = "[TestUrlCfg]\n";
    for (const auto& entry : testUrls)
        ini += entry.first + "=" + entry.second + "\n";
    QFile file(bin + QStringLiteral("/config/vorq_tester.ini"));
    m_ready = file.open(QIODevice::WriteOnly) && file.write(ini.c_str()) == static_cast<qint64>(ini.size());
}

QString SideProgram::folder() const
{
    return QFileInfo(m_path).path();
}

bool SideProgram::run(const QStringList& arguments, int timeoutMs)
{
    m_output.clear();
    QProcess process;
    // The copy finds its libraries beside itself, as installed; here they stay in the build's
    // folder of programs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString inherited = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       inherited.isEmpty() ? m_libraries : m_libraries + QLatin1Char(':') + inherited);
    process.setProcessEnvironment(environment);
    process.start(m_path, arguments);
    if (!process.waitForStarted(timeoutMs))
        return false;
    const bool ended =
        pumpUntil([&process] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    m_output = process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace testsupport
