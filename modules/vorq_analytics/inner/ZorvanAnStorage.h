#pragma once

#include "vorq_analytics_export.h"
#include "vorq_analytics/inner/DataModel.h"
#include "vorq_database/Database.h"

#include <string>
#include <vector>

// The local queue of events: "analytics.db" in the datas folder of a data folder,
// one table "DataModel", and the key-value entries of the visit count and policy.
// Used on the analytics queue only.
class VORQ_ANALYTICS_EXPORT ZorvanAnStorage : public Database
{
public:
    ZorvanAnStorage();

    // Opens folder + "/datas"/analytics.db; the same folder again changes nothing.
    // Marks of uploads that never answered are cleared, so those rows go again.
    bool openDatabaseWithPath(const std::string& folder, const std::string& name);
    bool openDatabase(const std::string& datasFolder, const std::string& key);
    bool createTables();
    bool createDataTable();

    // Appends the oldest unmarked rows (all of them for a count below 1), with their rowid.
    bool selectDatas(int count, std::vector<DataModel>& rows);
    // Writes each row's uploadSeq on the row of its rowid, in one transaction.
    bool updateUploadSeq(const std::vector<DataModel>& rows);
    // Unmarks the rows of a mark (not 0).
    bool resetUploadSeq(u64 mark);

    bool insertData(const DataModel& row);
    // Deletes the rows of a delivered upload's mark.
    bool deleteUploaded(u64 mark);
    // Rows in the table, kept as rows are written (0 while closed).
    int dataCount() const { return isOpen() ? m_count : 0; }

private:
    StoreFile storeFile(const std::string& key);
    // Once open: unanswered upload marks cleared, rows counted.
    bool afterOpen();
    void recount();

    bool m_declared = false;
    int m_count = 0;
};
