#pragma once

// Inside the library only: the sqlite3 statement shared by a Statement and its
// ResultSets, and the connection's cache of prepared statements.

#include "Statement.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// Prepared statements by SQL text, one per text, so that a store running the same
// SQL again skips the prepare. A statement comes back reset, which ends any read it
// held; its old bindings are never run again, since a Statement runs only once every
// placeholder got a value after its prepare.
class StatementCache
{
public:
    struct Entry
    {
        std::string sql;
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    ~StatementCache();

    // The idle statement of this text, now in use; null when there is none. Open
    // answers whether the connection is still open.
    Entry* take(const std::string& sql, bool& open);
    // Keeps a newly prepared statement, in use; null when the cache is closed or
    // full, or the text is cached already (the caller then owns the statement).
    Entry* adopt(const std::string& sql, sqlite3_stmt* stmt);
    void giveBack(Entry* entry);
    // Finalizes the idle statements; those in use are finalized when given back.
    void close();

private:
    static const size_t kMaxEntries = 64;

    std::mutex m_mutex;
    bool m_open = true;
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
};

class PreparedStatement
{
public:
    // From the cache.
    PreparedStatement(StatementCache::Entry* entry, std::shared_ptr<StatementCache> cache)
        : stmt(entry->stmt), m_entry(entry), m_cache(std::move(cache))
    {
    }
    // Owned alone.
    PreparedStatement(sqlite3_stmt* stmt, const std::string& sql)
        : stmt(stmt), m_sql(sql)
    {
    }
    ~PreparedStatement()
    {
        if (m_entry)
            m_cache->giveBack(m_entry);
        else
            sqlite3_finalize(stmt);
    }

    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const std::string& sql() const { return m_entry ? m_entry->sql : m_sql; }

    sqlite3_stmt* const stmt;

private:
    StatementCache::Entry* m_entry = nullptr;
    std::shared_ptr<StatementCache> m_cache;
    std::string m_sql;
};

class ResultSetPrivate
{
public:
    std::shared_ptr<PreparedStatement> prepared;
    std::shared_ptr<const DatabaseErrorCallback> callback;
    sqlite3* db = nullptr;
    // The result of the step made by executeQuery, handed out by the first moveToNext.
    int pendingStep = SQLITE_DONE;
    bool hasPending = true;
    bool done = false;
    bool failed = false;
};

// Logs a failing SQLite call and hands the primary code to the callback.
void reportSQLiteError(sqlite3* db, int rc, const std::string& sql,
                       const std::shared_ptr<const DatabaseErrorCallback>& callback);
