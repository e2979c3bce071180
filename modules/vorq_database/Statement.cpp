#include "Statement.h"

#include "PreparedStatement.h"
#include "ResultSet.h"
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

sqlite3_stmt* StatementCache::take(const std::string& sql)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_idle.find(sql);
    if (it == m_idle.end())
        return nullptr;
    sqlite3_stmt* stmt = it->second;
    m_idle.erase(it);
    return stmt;
}

bool StatementCache::giveBack(const std::string& sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_idle.size() >= kMaxIdle)
        return false;
    return m_idle.emplace(sql, stmt).second;
}

void StatementCache::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    for (auto& idle : m_idle)
        sqlite3_finalize(idle.second);
    m_idle.clear();
}

class StatementPrivate
{
public:
    sqlite3* db = nullptr;
    std::shared_ptr<const DatabaseErrorCallback> callback;
    std::shared_ptr<StatementCache> cache;
    std::shared_ptr<PreparedStatement> prepared;
    std::string sql;
    // Which placeholders have a value since the prepare, and how many still have none.
    std::vector<unsigned char> bound;
    int unbound = 0;

    void report(int rc) const { reportSQLiteError(db, rc, sql, callback); }

    bool bindResult(int index, int rc)
    {
        if (rc != SQLITE_OK) {
            report(rc);
            return false;
        }
        unsigned char& flag = bound[size_t(index - 1)];
        if (!flag) {
            flag = 1;
            --unbound;
        }
        return true;
    }

    // Runs nothing while a placeholder has no value.
    bool readyToRun()
    {
        if (!prepared)
            return false;
        if (unbound == 0)
            return true;
        LOG_WARN("statement run with " << unbound << " of " << bound.size()
                                       << " placeholders unbound: " << sql);
        if (callback && *callback)
            (*callback)(SQLITE_RANGE);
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
    : Statement(handle, std::make_shared<const DatabaseErrorCallback>(std::move(errorCallback)), nullptr)
{
}

Statement::Statement(sqlite3* handle, std::shared_ptr<const DatabaseErrorCallback> errorCallback,
                     std::shared_ptr<StatementCache> cache)
    : d(new StatementPrivate)
{
    d->db = handle;
    d->callback = std::move(errorCallback);
    d->cache = std::move(cache);
}

Statement::~Statement() = default;

bool Statement::prepare(const std::string& sql)
{
    d->prepared.reset();
    d->sql = sql;
    d->bound.clear();
    d->unbound = 0;
    if (!d->db) {
        LOG_WARN("statement on a closed connection: " << sql);
        return false;
    }
    sqlite3_stmt* stmt = d->cache ? d->cache->take(sql) : nullptr;
    if (!stmt) {
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(d->db, sql.c_str(), int(sql.size()), &stmt, &tail);
        if (rc != SQLITE_OK) {
            d->report(rc);
            sqlite3_finalize(stmt);
            return false;
        }
        // One statement per text: the rest of a longer text would be dropped unseen.
        if (!stmt || !onlyBlanks(tail)) {
            LOG_WARN((stmt ? "more than one statement: " : "empty statement: ") << sql);
            if (d->callback && *d->callback)
                (*d->callback)(SQLITE_MISUSE);
            sqlite3_finalize(stmt);
            return false;
        }
    }
    d->prepared = std::make_shared<PreparedStatement>(stmt, sql, d->cache);
    d->unbound = sqlite3_bind_parameter_count(stmt);
    d->bound.assign(size_t(d->unbound), 0);
    return true;
}

int Statement::parameterCount() const
{
    return int(d->bound.size());
}

bool Statement::checkParameterCount(int values)
{
    if (d->prepared && values == parameterCount())
        return true;
    if (d->prepared) {
        LOG_WARN("statement has " << parameterCount() << " placeholders for " << values
                                  << " values: " << d->sql);
        if (d->callback && *d->callback)
            (*d->callback)(SQLITE_RANGE);
    }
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
    return d->sql;
}
