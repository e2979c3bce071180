#pragma once

// Test work as an unprivileged user, for the tests that need a file root could write
// anyway. Needs the test framework: in the shared test main's library.

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// Runs fn over folder as an unprivileged user when the tests run as root (root may
// write any file). That runs in a fresh copy of this program, which re-runs the test
// up to this call over folders of its own: fn is handed this process's folder, and
// should reach the files through it. Answers fn's result, or -1 when the child failed.
int runUnprivileged(const std::string& folder, const std::function<int(const std::string& folder)>& fn);

// In a fresh copy of this program run as root: gives folder's tree and this process to
// the unprivileged user. True when not root, or when that worked.
bool becomeUnprivileged(const std::string& folder);

// While it lives, the copies of this program a death test starts keep their temporary
// folders inside one this removes when it goes: they end by _exit, so their own
// folders never would. Does nothing in such a copy.
class ChildTempFolders
{
public:
    ChildTempFolders();
    ~ChildTempFolders();
    ChildTempFolders(const ChildTempFolders&) = delete;
    ChildTempFolders& operator=(const ChildTempFolders&) = delete;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_previous;
};

} // namespace testsupport
