/*
 * Runs a child program and keeps its standard output in memory as whole lines, which a test then
 * counts, searches or waits for by prefix. Output is split as the process signals it, so the
 * counts grow only while those signals are handled, as when waitLine pumps. readCommands is the
 * receiving end of such a pipe: it cuts standard input into lines and hands each to a callback.
 */
#include "LineProcess.h"

#include "TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QSocketNotifier>

#include <unistd.h>

namespace testsupport {

LineProcess::LineProcess(const QString& program, const QStringList& arguments)
    : m_process(new QProcess)
    , m_lines(std::make_shared<std::vector<std::string>>())
{
    auto lines = m_lines;
    // Keeps the unfinished tail between reads: "rea" then "dy\nx" adds the line "ready" and leaves
    // "x" waiting for its newline.
    auto pending = std::make_shared<QByteArray>();
    QProcess* process = m_process.get();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, lines, pending] {
        pending->append(process->readAllStandardOutput());
        int end = 0;
        while ((end = pending->indexOf('\n')) >= 0) {
            lines->push_back(pending->left(end).toStdString());
            pending->remove(0, end + 1);
        }
    });
    // The child's errors go to this process's own stderr, so they never mix into the matched
    // lines.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, arguments);
}

LineProcess::~LineProcess()
{
    if (running())
        kill();
}

bool LineProcess::waitLine(const std::string& prefix, std::size_t n, int timeoutMs) const
{
    // Counts from the child's start, not from this call: to await a further line, pass the current
    // count plus one.
    return pumpUntil([&] { return lines(prefix) >= n; }, timeoutMs);
}

std::size_t LineProcess::lines(const std::string& prefix) const
{
    std::size_t n = 0;
    for (const std::string& line : *m_lines)
        n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return n;
}

std::string LineProcess::last(const std::string& prefix) const
{
    for (auto it = m_lines->rbegin(); it != m_lines->rend(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0)
            return *it;
    }
    // A blank line matched by an empty prefix gives the same result as no match.
    return std::string();
}

void LineProcess::command(const std::string& line)
{
    m_process->write(QByteArray::fromStdString(line + "\n"));
    m_process->waitForBytesWritten(2000);
}

bool LineProcess::running() const
{
    return m_process->state() != QProcess::NotRunning;
}

bool LineProcess::waitFinished(int timeoutMs)
{
    return m_process->waitForFinished(timeoutMs);
}

long long LineProcess::pid() const
{
    return m_process->processId();
}

void LineProcess::kill()
{
    m_process->kill();
    m_process->waitForFinished(3000);
}

std::unique_ptr<QSocketNotifier> readCommands(std::function<void(const std::string&)> onLine,
                                              std::function<void()> onEnd)
{
    std::unique_ptr<QSocketNotifier> input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read));
    QSocketNotifier* notifier = input.get();
    auto pending = std::make_shared<std::string>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pending, onLine, onEnd] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            // At end of input the descriptor stays readable, so a notifier left enabled would fire
            // again and repeat onEnd.
            notifier->setEnabled(false);
            onEnd();
            return;
        }
        pending->append(buffer, std::size_t(n));
        std::size_t end = 0;
        while ((end = pending->find('\n')) != std::string::npos) {
            const std::string line = pending->substr(0, end);
            pending->erase(0, end + 1);
            onLine(line);
        }
        if (pending->size() > sizeof(buffer))
            pending->clear();
    });
    return input;
}

} // namespace testsupport
