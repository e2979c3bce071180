#include "SQLite.h"

#include "PreparedStatement.h"
#include "ResultSet.h"
#include "Table.h"
#include "vorq_database/inner/TableFactory.h"
#include "vorq_base/Logger.h"

#include <mutex>
#include <strings.h>

class SQLitePrivate
{
public:
    sqlite3* db = nullptr;
    std::shared_ptr<StatementCache> cache;
    TableFactory factory;
    mutable std::mutex callbackMutex;
    std::shared_ptr<const DatabaseErrorCallback> callback = std::make_shared<const DatabaseErrorCallback>();
    u64 savepointSerial = 0;

    std::shared_ptr<const DatabaseErrorCallback> currentCallback() const
    {
        std::lock_guard<std::mutex> lock(callbackMutex);
        return callback;
    }
};

SQLite::SQLite()
    : d(new SQLitePrivate)
{
}

SQLite::~SQLite()
{
    detach();
}

sqlite3* SQLite::handle() const
{
    return d->db;
}

bool SQLite::isOpen() const
{
    return d->db != nullptr;
}

bool SQLite::execSQL(const std::string& sql)
{
    return exec(sql, true) == SQLITE_OK;
}

int SQLite::exec(const std::string& sql, bool reportFailure)
{
    if (!d->db)
        return SQLITE_MISUSE;
    char* message = nullptr;
    const int rc = sqlite3_exec(d->db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc == SQLITE_OK)
        return rc;
    if (reportFailure)
        reportSQLiteError(d->db, rc, sql, d->currentCallback());
    else
        LOG_DEBUG("sqlite " << rc << ": " << sql);
    return rc;
}

bool SQLite::alterAddColumn(const std::string& table, const std::string& column, const std::string& columnText)
{
    if (!d->db)
        return false;
    Statement statement(*this);
    auto rs = statement.executeQuery("PRAGMA table_info(" + Table::quoteIdentifier(table) + ");");
    if (!rs)
        return false;
    while (rs->moveToNext()) {
        // Identifiers compare without case in SQLite.
        if (strcasecmp(rs->optString(1).c_str(), column.c_str()) == 0)
            return true;
    }
    if (rs->hasError())
        return false;
    return execSQL("ALTER TABLE " + Table::quoteIdentifier(table) + " ADD COLUMN " + columnText + ";");
}

TableFactory& SQLite::tableFactory()
{
    return d->factory;
}

void SQLite::addErrorCallback(const DatabaseErrorCallback& callback)
{
    auto replacement = std::make_shared<const DatabaseErrorCallback>(callback);
    std::lock_guard<std::mutex> lock(d->callbackMutex);
    d->callback = std::move(replacement);
}

std::shared_ptr<Statement> SQLite::createStatement() const
{
    return std::make_shared<Statement>(*this);
}

void SQLite::statementParts(std::shared_ptr<const DatabaseErrorCallback>& callback,
                            std::shared_ptr<StatementCache>& cache) const
{
    callback = d->currentCallback();
    cache = d->cache;
}

void SQLite::attach(sqlite3* handle)
{
    detach();
    d->db = handle;
    d->cache = std::make_shared<StatementCache>();
}

bool SQLite::detach()
{
    if (!d->db)
        return true;
    d->cache->close();
    d->cache.reset();
    // A zombie until the statements still held elsewhere are finalized.
    const int rc = sqlite3_close_v2(d->db);
    d->db = nullptr;
    return rc == SQLITE_OK;
}

std::string SQLite::nextSavepointName()
{
    return "vorq_sp" + std::to_string(++d->savepointSerial);
}
