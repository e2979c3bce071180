#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_database/Database.h"

#include <string>

// What the core's stores share: one connection, the folder of the open file, the
// database layer's store-open routine over the store's tables, and key-value entries.
class VORQ_CORE_EXPORT CoreStore : public Database
{
public:
    bool closeDatabase();
    // The folder of the last open; empty before the first.
    std::string folder() const;

    // The store's tables, run by the build; false fails it.
    virtual bool createTables() = 0;

    // Key-value entries: each key holds an integer and a text, and writing one resets
    // the other. 0 (not the default) or "" on a closed store and for an empty key.
    i64 intValue(const std::string& key, i64 defaultValue = 0);
    std::string stringValue(const std::string& key);
    bool setIntValue(const std::string& key, i64 value);
    bool setStringValue(const std::string& key, const std::string& text);

protected:
    // Database::openStoreInFolder and Database::openStore with createTables.
    bool openInFolder(const std::string& folder, const std::string& fileName, const std::string& keyText,
                      int openVersion, bool shared, int schemaVersion);
    bool openFile(const std::string& folder, const std::string& fileName, const std::string& keyText,
                  int openVersion, bool shared, int schemaVersion);

    // Declarations stay with the connection across reopens: a store declares its
    // tables on the first build only.
    bool m_tablesDeclared = false;

private:
    StoreFile storeFile(const std::string& fileName, const std::string& keyText, int openVersion, bool shared,
                        int schemaVersion);
};
