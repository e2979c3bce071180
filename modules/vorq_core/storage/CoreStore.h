#pragma once

#include "vorq_base/Types.h"
#include "vorq_core_export.h"
#include "vorq_database/Database.h"

#include <mutex>
#include <string>

// What the core's stores share: one connection, the folder of the open file, and the
// open routine. Three attempts 100 ms apart: a file that cannot be written, or that
// another account process holds busy or locked, is made writable and waited for,
// never discarded; only a damaged file (or one failing the integrity check) is moved
// aside and built again. A failed build keeps the file.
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
    // Steps shared by the stores' openDatabaseWithPath: a missing folder fails and
    // keeps an open file; the open folder again answers true at once; another folder
    // closes the open file first. Then the open routine on folder/fileName.
    bool openInFolder(const std::string& folder, const std::string& fileName, const std::string& keyText,
                      int openVersion, bool shared, int schemaVersion);
    bool openFile(const std::string& folder, const std::string& fileName, const std::string& keyText,
                  int openVersion, bool shared, int schemaVersion);

    // Declarations stay with the connection across reopens: a store declares its
    // tables on the first build only.
    bool m_tablesDeclared = false;

private:
    mutable std::mutex m_folderMutex;
    std::string m_folder;
};
