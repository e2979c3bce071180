#pragma once

#include "common/Unprivileged.h"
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

// Shared with the test programs of the layers below (tests/common/Unprivileged.h).
using testsupport::becomeUnprivileged;
using testsupport::ChildTempFolders;
using testsupport::runUnprivileged;

void writeFile(const std::string& path, const std::string& content);
unsigned fileMode(const std::string& path);

} // namespace coretest
