#pragma once

// What a process of the run costs, read from /proc.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdlib>

namespace e2e {

// utime + stime of /proc/<pid>/stat, in clock ticks.
inline long long cpuTicks(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the name, which may hold blanks and brackets.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

// The proportional set size of /proc/<pid>/smaps_rollup, in KB.
inline long long pssKb(long long pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The X server of this process's display (Xvfb, started by xvfb-run); 0 when none is found.
inline long long xServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long long pid = entry.toLongLong(&number);
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!number || !command.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> words = command.readAll().split('\0');
        if (words.value(0).endsWith("Xvfb") && words.contains(display))
            return pid;
    }
    return 0;
}

// The CPU time a process's main thread ran and waited for a CPU on its queue so far
// (/proc/<pid>/schedstat), in ms; false when it cannot be read.
inline bool scheduledMs(long long pid, double& ran, double& queued)
{
    QFile stat(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = stat.readAll().trimmed().split(' ');
    if (fields.size() < 2)
        return false;
    ran = fields.at(0).toDouble() / 1e6;
    queued = fields.at(1).toDouble() / 1e6;
    return true;
}

} // namespace e2e
