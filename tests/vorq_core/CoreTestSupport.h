#pragma once

#include "vorq_core/storage/SharedStorage.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

class CoreConfig;

namespace coretest {

// A remembered account row; with a password, remembered with it.
inline LoginAccount account(const std::string& name, u64 timestamp, const std::string& pwd = std::string())
{
    LoginAccount row;
    row.lowerPin = name;
    row.inputPin = name;
    row.pwd = pwd;
    row.remember = pwd.empty() ? 0 : 1;
    row.timestamp = timestamp;
    return row;
}

// Points every endpoint of the configuration at a closed port of 127.0.0.1, so a
// core started by a test never reaches out of the machine.
void useLoopbackEndpoints(CoreConfig& config);

// A private temporary folder, as UTF-8 paths.
class TempFolder
{
public:
    std::string path() const { return m_dir.path().toStdString(); }
    std::string path(const std::string& name) const { return path() + "/" + name; }

private:
    QTemporaryDir m_dir;
};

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

void writeFile(const std::string& path, const std::string& content);
unsigned fileMode(const std::string& path);

} // namespace coretest
