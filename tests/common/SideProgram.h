#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace testsupport {

// A copy of one of the small programs that run beside the workbench, in a folder of its
// own ("bin" under the given one) with the test-override file beside it, so that it
// reaches the stand-in and tests may run side by side.
class SideProgram
{
public:
    // testUrls: the keys of "[TestUrlCfg]".
    SideProgram(const QString& program, const QString& folder, const std::map<std::string, std::string>& testUrls);

    bool ready() const { return m_ready; }
    QString folder() const; // where the copy is
    // Runs the copy to its end while the main thread's event loop turns; true when it
    // ended by itself with status 0.
    bool run(const QStringList& arguments, int timeoutMs = 180000);
    // Standard output and error of the last run.
    const std::string& output() const { return m_output; }

private:
    QString m_path;
    // Where the program's libraries are: the folder it was copied from.
    QString m_libraries;
    bool m_ready = false;
    std::string m_output;
};

} // namespace testsupport
