#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;
class QSocketNotifier;

namespace testsupport {

// A child program of a test: what it prints is kept line by line as the main thread's
// event loop reads it, and commands go to its standard input, so that nothing it is
// told shows on its command line. Killed when it is still running at the end.
class LineProcess
{
public:
    LineProcess(const QString& program, const QStringList& arguments = QStringList());
    ~LineProcess();
    LineProcess(const LineProcess&) = delete;
    LineProcess& operator=(const LineProcess&) = delete;

    // Whether n lines starting with the prefix have come.
    bool waitLine(const std::string& prefix, std::size_t n = 1, int timeoutMs = 15000) const;
    std::size_t lines(const std::string& prefix) const;
    // The last line starting with the prefix; "" when none came.
    std::string last(const std::string& prefix) const;
    void command(const std::string& line);
    bool running() const;
    bool waitFinished(int timeoutMs);
    long long pid() const;
    void kill();

private:
    std::unique_ptr<QProcess> m_process;
    // Shared with the read handler, which may run after a wait gave up.
    std::shared_ptr<std::vector<std::string>> m_lines;
};

// The child's end: each line of standard input goes to onLine on the main thread, and
// onEnd is called once when the input ends. A line longer than 4 KiB is dropped.
std::unique_ptr<QSocketNotifier> readCommands(std::function<void(const std::string&)> onLine,
                                              std::function<void()> onEnd);

} // namespace testsupport
