#include "CoreStore.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_base/OSUtils.h"

namespace {
const int kOpenAttempts = 3;
const int kAttemptPauseMs = 100;
} // namespace

bool CoreStore::closeDatabase()
{
    return close();
}

std::string CoreStore::folder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    return m_folder;
}

bool CoreStore::openInFolder(const std::string& folder, const std::string& fileName, const std::string& keyText,
                             int openVersion, bool shared, int schemaVersion)
{
    if (!FileUtils::directoryExists(folder)) {
        LOG_ERROR("cache dir not exists, " << folder);
        return false;
    }
    if (isOpen() && this->folder() == folder)
        return true;
    if (isOpen())
        close();
    {
        std::lock_guard<std::mutex> lock(m_folderMutex);
        m_folder = folder;
    }
    return openFile(folder, fileName, keyText, openVersion, shared, schemaVersion);
}

bool CoreStore::openFile(const std::string& folder, const std::string& fileName, const std::string& keyText,
                         int openVersion, bool shared, int schemaVersion)
{
    const std::string path = FileUtils::appendComponent(folder, fileName);
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (attempt > 0)
            OSUtils::sleep(kAttemptPauseMs);
        const DatabaseState state = open(path, keyText, openVersion, shared);
        if (state == DatabaseNotWritable) {
            // Not writable, or busy past the layer's wait: the file stays as it is.
            if (!FileUtils::updateFilePermissions(path))
                LOG_WARN("set databse permissions failed");
            continue;
        }
        if (state == DatabaseOpened) {
            if (!build(schemaVersion, [this] { return isOpen() && createTables(); })) {
                LOG_ERROR("build db failed. " << path);
                close();
                continue;
            }
            if (checkDatabaseIntegrity()) {
                LOG_INFO("open databse complete");
                break;
            }
        }
        LOG_WARN("rebuild db " << path);
        close();
        removeDBFiles(path);
    }
    return isOpen();
}

i64 CoreStore::intValue(const std::string& key, i64 defaultValue)
{
    if (!isOpen() || key.empty())
        return 0;
    return int64ValueWithKey(key, defaultValue);
}

std::string CoreStore::stringValue(const std::string& key)
{
    if (!isOpen() || key.empty())
        return std::string();
    return textValueWithKey(key);
}

bool CoreStore::setIntValue(const std::string& key, i64 value)
{
    if (!isOpen() || key.empty())
        return false;
    return updateValueWithKey(key, value, std::string());
}

bool CoreStore::setStringValue(const std::string& key, const std::string& text)
{
    if (!isOpen() || key.empty())
        return false;
    return updateValueWithKey(key, 0, text);
}
