/*
 * Keeps one code-to-name table for the whole process, filled from JSON files and read by lookup.
 * insertBuiltIn sends the embedded resource through the same insertFrom as other files, and the
 * first name stored for a code wins, so the order of loading decides which name is shown. Filling
 * and lookup share one mutex.
 */
#include "ConsultEntranceNames.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"

#include <QFile>

#include <map>
#include <mutex>

namespace waiter {

namespace {

const char kBuiltIn[] = ":/waiter/consult_entrances.json";
const qint64 kMaxFileSize = 256 * 1024;
const std::size_t kMaxCode = 64;
const std::size_t kMaxName = 256;

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::string>& table()
{
    static std::map<std::string, std::string> names;
    return names;
}

bool boundedText(const Json::Value& value, std::size_t maxSize)
{
    return value.isString() && !value.asString().empty() && value.asString().size() <= maxSize;
}

} // namespace

void ConsultEntranceNames::insertBuiltIn()
{
    static std::once_flag once;
    // A failed read also uses up the single run: the lambda returns normally, so later calls do
    // not try again.
    std::call_once(once, [] {
        if (!insertFrom(kBuiltIn))
            LOG_WARN("built-in consult entrance names unreadable");
    });
}

bool ConsultEntranceNames::insertFrom(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    // One byte beyond the limit is asked for: a file that grew after the size check then yields
    // 262145 bytes and is refused instead of being parsed cut off.
    const QByteArray data = file.read(kMaxFileSize + 1);
    Json::Value pairs;
    if (data.size() > kMaxFileSize || !JSONUtils::parseJSON(data.constData(), data.size(), pairs) || !pairs.isArray())
        return false;
    // Taken only after reading and parsing, so lookups never wait for the disk.
    std::lock_guard<std::mutex> lock(tableMutex());
    for (const Json::Value& pair : pairs) {
        if (pair.isArray() && pair.size() == 2 && boundedText(pair[0], kMaxCode) && boundedText(pair[1], kMaxName))
            table().emplace(pair[0].asString(), pair[1].asString());
    }
    return true;
}

std::string ConsultEntranceNames::nameOf(const std::string& code)
{
    std::lock_guard<std::mutex> lock(tableMutex());
    const auto found = table().find(code);
    return found == table().end() ? std::string() : found->second;
}

} // namespace waiter
