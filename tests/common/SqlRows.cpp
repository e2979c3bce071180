#include "common/SqlRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

std::vector<std::vector<std::string>> sqlRows(sqlite3* db, const std::string& sql)
{
    std::vector<std::vector<std::string>> result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return result;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* value = sqlite3_column_text(stmt, i);
            row.push_back(value ? reinterpret_cast<const char*>(value) : "");
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return result;
}

std::vector<std::string> sqlColumn(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> values;
    for (const auto& row : sqlRows(db, sql))
        values.push_back(row.empty() ? std::string() : row.front());
    return values;
}

void sqlExec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

namespace {

void onFile(const std::string& path, const std::function<void(sqlite3*)>& work)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
    } else {
        // The program may be writing the store: wait for its lock as its own connections do.
        sqlite3_busy_timeout(db, 5000);
        work(db);
    }
    sqlite3_close(db);
}

} // namespace

void sqlExecOnFile(const std::string& path, const std::string& sql)
{
    onFile(path, [&sql](sqlite3* db) { sqlExec(db, sql); });
}

std::vector<std::vector<std::string>> sqlRowsOnFile(const std::string& path, const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    onFile(path, [&](sqlite3* db) { rows = sqlRows(db, sql); });
    return rows;
}

namespace {

int traceStatement(unsigned, void* context, void* statement, void*)
{
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<std::vector<std::string>*>(context)->push_back(expanded ? expanded : "");
    sqlite3_free(expanded);
    return 0;
}

} // namespace

std::vector<std::string> sqlStatementsOf(sqlite3* db, const std::function<void()>& work)
{
    std::vector<std::string> statements;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, &statements);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return statements;
}

} // namespace testsupport
