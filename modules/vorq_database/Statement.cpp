#include "Statement.h"

#include "PreparedStatement.h"
#include "ResultSet.h"
#include "SQLite.h"
#include "vorq_base/Logger.h"

#include <cctype>
#include <vector>

void reportSQLiteError(sqlite3* db, int rc, const std::string& sql,
                       const std::shared_ptr<const DatabaseErrorCallback>& callback)
{
    LOG_WARN("sqlite error " << rc << " (" << (db ? sqlite3_extended_errcode(db) : rc) << ") "
                             << (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) << ": " << sql);
    if (callback && *callback)
        (*callback)(rc & 0xff);
}

StatementCache::~StatementCache()
{
    close();
}

StatementCache::Entry* StatementCache::take(const std::string& sql, bool& open)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    open = m_open;
    auto it = m_entries.find(sql);
    if (it == m_entries.end() || it->second->inUse)
        return nullptr;
    it->second->inUse = true;
    return it->second.get();
}

StatementCache::Entry* StatementCache::adopt(const std::string& sql, sqlite3_stmt* stmt)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_entries.size() >= kMaxEntries || m_entries.count(sql))
        return nullptr;
    std::unique_ptr<Entry> entry(new Entry{sql, stmt, true});
    Entry* adopted = entry.get();
    m_entries.emplace(sql, std::move(entry));
    return adopted;
}

void StatementCache::giveBack(Entry* entry)
{
    if (sqlite3_stmt_busy(entry->stmt))
        sqlite3_reset(entry->stmt);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open) {
        entry->inUse = false;
        return;
    }
    sqlite3_finalize(entry->stmt);
    const std::string sql = entry->sql;
    m_entries.erase(sql);
}

void StatementCache::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second->inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second->stmt);
        it = m_entries.erase(it);
    }
}

class StatementPrivate
{
public:
    sqlite3* db = nullptr;
    std::shared_ptr<const DatabaseErrorCallback> callback;
    std::shared_ptr<StatementCache> cache;
    std::shared_ptr<PreparedStatement> prepared;
    // The text of a prepare that failed, for sql().
    std::string failedSql;
    int parameters = 0;
    // Placeholders without a value since the prepare: a bit each for the first 64,
    // flags beyond.
    u64 missing = 0;
    std::vector<unsigned char> boundBeyond;
    int missingBeyond = 0;

    const std::string& sql() const { return prepared ? prepared->sql() : failedSql; }
    void report(int rc) const { reportSQLiteError(db, rc, sql(), callback); }
    void reportUsage(int code) const
    {
        if (callback && *callback)
            (*callback)(code);
    }

    void expect(int count)
    {
        parameters = count;
        missing = count >= 64 ? ~u64(0) : (u64(1) << count) - 1;
        missingBeyond = count > 64 ? count - 64 : 0;
        boundBeyond.assign(size_t(missingBeyond), 0);
    }

    int unbound() const { return __builtin_popcountll(missing) + missingBeyond; }

    bool bindResult(int index, int rc)
    {
        if (rc != SQLITE_OK) {
            report(rc);
            return false;
        }
        if (index <= 64) {
            missing &= ~(u64(1) << (index - 1));
        } else {
            unsigned char& flag = boundBeyond[size_t(index - 65)];
            if (!flag) {
                flag = 1;
                --missingBeyond;
            }
        }
        return true;
    }

    // Runs nothing while a placeholder has no value.
    bool readyToRun() const
    {
        if (!prepared)
            return false;
        if (missing == 0 && missingBeyond == 0)
            return true;
        LOG_WARN("statement run with " << unbound() << " of " << parameters
                                       << " placeholders unbound: " << sql());
        reportUsage(SQLITE_RANGE);
        return false;
    }
};

namespace {
bool onlyBlanks(const char* text)
{
    for (; text && *text; ++text) {
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}
} // namespace

Statement::Statement(sqlite3* handle, DatabaseErrorCallback errorCallback)
    : d(new StatementPrivate)
{
    d->db = handle;
    d->callback = std::make_shared<const DatabaseErrorCallback>(std::move(errorCallback));
}

Statement::Statement(const SQLite& connection)
    : d(new StatementPrivate)
{
    connection.statementParts(d->db, d->callback, d->cache);
}

Statement::~Statement() = default;

bool Statement::prepare(const std::string& sql)
{
    d->prepared.reset();
    d->failedSql.clear();
    d->expect(0);
    bool open = d->db != nullptr;
    StatementCache::Entry* entry = open && d->cache ? d->cache->take(sql, open) : nullptr;
    // A statement kept past its connection's close must not touch the closed handle.
    if (!open) {
        d->failedSql = sql;
        LOG_WARN("statement on a closed connection: " << sql);
        return false;
    }
    if (entry) {
        d->prepared = std::make_shared<PreparedStatement>(entry, d->cache);
    } else {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(d->db, sql.c_str(), int(sql.size()), &stmt, &tail);
        if (rc != SQLITE_OK) {
            d->failedSql = sql;
            d->report(rc);
            sqlite3_finalize(stmt);
            return false;
        }
        // One statement per text: the rest of a longer text would be dropped unseen.
        if (!stmt || !onlyBlanks(tail)) {
            d->failedSql = sql;
            LOG_WARN((stmt ? "more than one statement: " : "empty statement: ") << sql);
            d->reportUsage(SQLITE_MISUSE);
            sqlite3_finalize(stmt);
            return false;
        }
        StatementCache::Entry* adopted = d->cache ? d->cache->adopt(sql, stmt) : nullptr;
        d->prepared = adopted ? std::make_shared<PreparedStatement>(adopted, d->cache)
                              : std::make_shared<PreparedStatement>(stmt, sql);
    }
    d->expect(sqlite3_bind_parameter_count(d->prepared->stmt));
    return true;
}

int Statement::parameterCount() const
{
    return d->parameters;
}

bool Statement::checkParameterCount(int values)
{
    if (!d->prepared)
        return false;
    if (values == d->parameters)
        return true;
    LOG_WARN("statement has " << d->parameters << " placeholders for " << values << " values: " << d->sql());
    d->reportUsage(SQLITE_RANGE);
    return false;
}

bool Statement::bind(int index, int value)
{
    return bind(index, i64(value));
}

bool Statement::bind(int index, unsigned int value)
{
    return bind(index, i64(value));
}

bool Statement::bind(int index, i64 value)
{
    if (!d->prepared)
        return false;
    return d->bindResult(index, sqlite3_bind_int64(d->prepared->stmt, index, value));
}

bool Statement::bind(int index, u64 value)
{
    return bind(index, static_cast<i64>(value));
}

bool Statement::bind(int index, double value)
{
    if (!d->prepared)
        return false;
    return d->bindResult(index, sqlite3_bind_double(d->prepared->stmt, index, value));
}

bool Statement::bind(int index, const std::string& value)
{
    if (!d->prepared)
        return false;
    return d->bindResult(index, sqlite3_bind_text(d->prepared->stmt, index, value.data(),
                                                  int(value.size()), SQLITE_TRANSIENT));
}

bool Statement::bind(int index, const char* value)
{
    if (!d->prepared)
        return false;
    return d->bindResult(index, sqlite3_bind_text(d->prepared->stmt, index, value ? value : "", -1,
                                                  SQLITE_TRANSIENT));
}

bool Statement::bindTextRef(int index, const std::string& value)
{
    if (!d->prepared)
        return false;
    return d->bindResult(index, sqlite3_bind_text(d->prepared->stmt, index, value.data(),
                                                  int(value.size()), SQLITE_STATIC));
}

bool Statement::executeUpdate()
{
    if (!d->readyToRun())
        return false;
    sqlite3_stmt* stmt = d->prepared->stmt;
    const int rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok)
        d->report(rc);
    sqlite3_reset(stmt);
    return ok;
}

bool Statement::executeUpdate(const std::string& sql)
{
    return prepare(sql) && executeUpdate();
}

std::shared_ptr<ResultSet> Statement::executeQuery()
{
    if (!d->readyToRun())
        return nullptr;
    sqlite3_stmt* stmt = d->prepared->stmt;
    if (sqlite3_stmt_busy(stmt))
        sqlite3_reset(stmt);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        d->report(rc);
        sqlite3_reset(stmt);
        return nullptr;
    }
    std::unique_ptr<ResultSetPrivate> rs(new ResultSetPrivate);
    rs->prepared = d->prepared;
    rs->callback = d->callback;
    rs->db = d->db;
    rs->pendingStep = rc;
    return std::shared_ptr<ResultSet>(new ResultSet(std::move(rs)));
}

std::shared_ptr<ResultSet> Statement::executeQuery(const std::string& sql)
{
    if (!prepare(sql))
        return nullptr;
    return executeQuery();
}

const std::string& Statement::sql() const
{
    return d->sql();
}
