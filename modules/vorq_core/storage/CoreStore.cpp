/*
 * Passes a concrete store's table building and file settings to the database layer, and guards the
 * key-value entries. An open packs its settings into a StoreFile, whose callback leads back to the
 * store's own createTables during the build.
 */
#include "CoreStore.h"

#include "vorq_base/FileUtils.h"

bool CoreStore::closeDatabase()
{
    return close();
}

std::string CoreStore::folder() const
{
    return storeFolder();
}

StoreFile CoreStore::storeFile(const std::string& fileName, const std::string& keyText, int openVersion,
                               bool shared, int schemaVersion)
{
    // The callback runs inside the build's transaction. If it gives false, the build ends without
    // a commit and the open is tried again.
    StoreFile file(fileName, keyText, openVersion, [this] { return isOpen() && createTables(); });
    file.shared = shared;
    file.schemaVersion = schemaVersion;
    return file;
}

bool CoreStore::openInFolder(const std::string& folder, const std::string& fileName, const std::string& keyText,
                             int openVersion, bool shared, int schemaVersion)
{
    return openStoreInFolder(folder, storeFile(fileName, keyText, openVersion, shared, schemaVersion));
}

bool CoreStore::openFile(const std::string& folder, const std::string& fileName, const std::string& keyText,
                         int openVersion, bool shared, int schemaVersion)
{
    // Unlike openInFolder, this reopens even a file that is already open, and it leaves folder()
    // unchanged.
    return openStore(FileUtils::appendComponent(folder, fileName),
                     storeFile(fileName, keyText, openVersion, shared, schemaVersion));
}

i64 CoreStore::intValue(const std::string& key, i64 defaultValue)
{
    if (!isOpen() || key.empty())
        return 0;
    // The default serves only a key without a row. After setStringValue("a", "x"), intValue("a",
    // 5) gives 0, because that write stored 0 beside the text.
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
