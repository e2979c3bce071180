#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

// Runs one case of the startup-cases program (startup/StartupCases.cpp), whose scene is
// set before its application object exists: empty when the case held, else what it said.
inline std::string failedStartupCase(const char* name)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(VORQ_STARTUP_CASES_PROGRAM, {QString::fromLatin1(name)});
    if (!program.waitForFinished(30000))
        return "did not finish";
    const std::string output = program.readAll().toStdString();
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return "exit " + std::to_string(program.exitCode()) + ": " + output;
    return std::string();
}
