/*
 * Keeps the search history in a database file of its own, on top of the open routine and key-value
 * entries of CoreStore. Either way of opening leads to createTables, which has to succeed before
 * the rows can be used. The row methods check their input first and then hand one statement to the
 * database layer.
 */
#include "DataStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/inner/TableRows.h"

namespace {
const char kDataFileName[] = "workbench.db";
const int kDataSchemaVersion = 2;
const int kSearchKeyLimit = 110;
} // namespace

bool DataStorage::openDatabaseWithPath(const std::string& userFolder, const std::string& pin)
{
    // The user folder has to exist already; only its "datas" subfolder is made here.
    if (!FileUtils::directoryExists(userFolder)) {
        LOG_ERROR("cache dir not exists, " << LogMask::text(userFolder, 260));
        return false;
    }
    const std::string dataFolder = userFolder + "/datas";
    if (!FileUtils::makeDirectory(dataFolder))
        return false;
    // When this folder is already open the call answers true without opening again, so a changed
    // pin alone does not reopen the file.
    return openInFolder(dataFolder, kDataFileName, TextUtils::hashString(pin), 2, false, kDataSchemaVersion);
}

bool DataStorage::openDatabase(const std::string& folder, const std::string& keyText)
{
    return openFile(folder, kDataFileName, keyText, 2, false, kDataSchemaVersion);
}

bool DataStorage::createTables()
{
    if (!isOpen())
        return false;
    if (!m_tablesDeclared) {
        tableFactory()
            .addTable<SearchKey>()
            .addColumn("searchText", &SearchKey::searchText)
            .addColumn("timestamp", &SearchKey::timestamp);
        m_tablesDeclared = true;
    }
    // This runs at each build, also when the declaration above was skipped, because the reopened
    // file may be a new one without the table.
    if (db::createTable<SearchKey>(*this))
        return true;
    LOG_WARN("create search key failed");
    return false;
}

bool DataStorage::querySearchKeys(std::vector<SearchKey>& keys)
{
    if (!isOpen())
        return false;
    // The order decides which rows the limit keeps: of 150 rows, the 40 with the lowest timestamps
    // are left out.
    return db::queryRows(*this, keys, {}, "", "", " order by timestamp desc", " limit ? ", kSearchKeyLimit);
}

std::shared_ptr<SearchKey> DataStorage::querySearchKey(const std::string& searchText)
{
    if (!isOpen() || searchText.empty())
        return nullptr;
    return db::queryRow<SearchKey>(*this, {}, "searchText=?", searchText);
}

bool DataStorage::insertSearchKey(const SearchKey& key)
{
    if (!isOpen() || key.searchText.empty())
        return false;
    // No search for an equal text is made here; querySearchKey tells a caller whether
    // updateSearchKey is the right call instead.
    return db::insertRow(*this, key);
}

bool DataStorage::updateSearchKey(const SearchKey& key)
{
    if (!isOpen() || key.searchText.empty())
        return false;
    return db::updateRow(*this, key, {"timestamp"}, {"searchText"});
}

void DataStorage::deleteSearchKeysBefore(u64 timestamp)
{
    // The time is unsigned, so nothing can be older than 0 and no statement is needed.
    if (!isOpen() || timestamp == 0)
        return;
    // The bound itself stays: for 1000, a row of 999 goes and a row of 1000 is kept.
    db::deleteRows<SearchKey>(*this, "timestamp<?", timestamp);
}

bool DataStorage::deleteAllSearchKeys()
{
    if (!isOpen())
        return false;
    return db::deleteAllRows<SearchKey>(*this);
}
