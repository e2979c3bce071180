#include "ZorvanAnStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/Transaction.h"
#include "vorq_database/inner/TableRows.h"

namespace {

const int kSchemaVersion = 1;
const char kFileName[] = "analytics.db";

} // namespace

ZorvanAnStorage::ZorvanAnStorage() = default;

bool ZorvanAnStorage::openDatabaseWithPath(const std::string& folder, const std::string& name)
{
    if (!FileUtils::directoryExists(folder)) {
        LOG_ERROR("cache dir not exists, " << LogMask::text(folder, 260));
        return false;
    }
    const std::string datas = folder + "/datas";
    if (!FileUtils::makeDirectory(datas))
        return false;
    if (isOpen() && storeFolder() == datas)
        return true;
    return openStoreInFolder(datas, storeFile(TextUtils::hashString(name))) && afterOpen();
}

bool ZorvanAnStorage::openDatabase(const std::string& datasFolder, const std::string& key)
{
    return openStore(FileUtils::appendComponent(datasFolder, kFileName), storeFile(key)) && afterOpen();
}

StoreFile ZorvanAnStorage::storeFile(const std::string& key)
{
    return StoreFile(kFileName, key, kSchemaVersion, [this] { return createTables(); });
}

bool ZorvanAnStorage::afterOpen()
{
    // A pass that never answered (the process ended first) left its mark behind.
    if (!db::updateRow(*this, DataModel(), {"uploadSeq"}, "uploadSeq<>?", u64(0)))
        LOG_WARN("analytics: marks of unanswered uploads not cleared");
    recount();
    return true;
}

bool ZorvanAnStorage::createTables()
{
    if (!isOpen())
        return false;
    if (createDataTable())
        return true;
    LOG_WARN("create data failed");
    return false;
}

bool ZorvanAnStorage::createDataTable()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (!m_declared) {
        tableFactory()
            .addTable<DataModel>()
            .addColumn("timestamp", &DataModel::timestamp)
            .addColumn("uploadSeq", &DataModel::uploadSeq)
            .addColumn("jsonObj", &DataModel::jsonObj);
        m_declared = true;
    }
    if (!isOpen())
        return false;
    if (!db::createTable<DataModel>(*this))
        return false;
    Statement statement(*this);
    statement.executeUpdate("CREATE INDEX IF NOT EXISTS IDX_Data_timestamp ON DataModel (timestamp);");
    return true;
}

bool ZorvanAnStorage::selectDatas(int count, std::vector<DataModel>& rows)
{
    Table_T<DataModel>* table = isOpen() ? tableFactory().tableByType<DataModel>() : nullptr;
    if (!table)
        return false;
    // The count comes from the policy service: bound, never written into the text.
    const std::string sql = table->selectSQL({"rowid", "timestamp", "uploadSeq", "jsonObj"}, "uploadSeq=?",
                                             std::string(), " order by timestamp asc, rowid asc",
                                             count > 0 ? " limit ?" : std::string());
    auto rs = count > 0 ? db::querySQL(*this, sql, u64(0), count) : db::querySQL(*this, sql, u64(0));
    if (!rs)
        return false;
    const size_t before = rows.size();
    while (rs->moveToNext()) {
        DataModel row;
        db::readRow(rs, row, table);
        row.rowId = rs->optInt64(0);
        rows.push_back(std::move(row));
    }
    if (rs->hasError()) {
        rows.erase(rows.begin() + std::ptrdiff_t(before), rows.end());
        return false;
    }
    return true;
}

bool ZorvanAnStorage::updateUploadSeq(const std::vector<DataModel>& rows)
{
    if (!isOpen() || rows.empty())
        return false;
    const bool together = rows.size() >= 2;
    Transaction transaction(*this, together);
    if (together && !transaction.isActive())
        return false;
    for (const DataModel& row : rows) {
        if (!db::updateRow(*this, row, {"uploadSeq"}, "rowid=?", row.rowId))
            return false;
    }
    return !transaction.isActive() || transaction.commit();
}

bool ZorvanAnStorage::resetUploadSeq(u64 mark)
{
    if (mark == 0 || !isOpen())
        return false;
    return db::updateRow(*this, DataModel(), {"uploadSeq"}, "uploadSeq=?", mark);
}

bool ZorvanAnStorage::insertData(const DataModel& row)
{
    if (!db::insertRow(*this, row))
        return false;
    ++m_count;
    return true;
}

bool ZorvanAnStorage::deleteUploaded(u64 mark)
{
    const bool deleted = db::deleteRows<DataModel>(*this, "uploadSeq=?", mark);
    recount();
    return deleted;
}

void ZorvanAnStorage::recount()
{
    m_count = db::countRows<DataModel>(*this, std::string());
}
