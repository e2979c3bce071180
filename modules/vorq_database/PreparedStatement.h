#pragma once

// Inside the library only: the sqlite3 statement shared by a Statement and its
// ResultSets, and the connection's cache of idle prepared statements.

#include "Statement.h"

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <unordered_map>

// Idle statements by SQL text, one per text, so that a store running the same SQL
// again skips the prepare. Statements come back reset and without bindings, which
// also ends any read they held.
class StatementCache
{
public:
    ~StatementCache();

    // Null when no idle statement has this text.
    sqlite3_stmt* take(const std::string& sql);
    // False when the cache refuses it (closed, full, or the text already idle):
    // the caller finalizes it then.
    bool giveBack(const std::string& sql, sqlite3_stmt* stmt);
    // Finalizes the idle statements; statements still in use are finalized on release.
    void close();

private:
    static const size_t kMaxIdle = 64;

    std::mutex m_mutex;
    bool m_open = true;
    std::unordered_map<std::string, sqlite3_stmt*> m_idle;
};

class PreparedStatement
{
public:
    PreparedStatement(sqlite3_stmt* stmt, std::string sql, std::shared_ptr<StatementCache> cache)
        : stmt(stmt), sql(std::move(sql)), m_cache(std::move(cache))
    {
    }
    ~PreparedStatement()
    {
        if (!m_cache || !m_cache->giveBack(sql, stmt))
            sqlite3_finalize(stmt);
    }

    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    sqlite3_stmt* const stmt;
    const std::string sql;

private:
    std::shared_ptr<StatementCache> m_cache;
};

// Logs a failing SQLite call and hands the primary code to the callback.
void reportSQLiteError(sqlite3* db, int rc, const std::string& sql,
                       const std::shared_ptr<const DatabaseErrorCallback>& callback);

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
