#include "SQLite.h"

#include "PreparedStatement.h"
#include "ResultSet.h"
#include "Table.h"
#include "vorq_database/inner/TableFactory.h"
#include "vorq_base/Logger.h"

#include <atomic>
#include <mutex>
#include <strings.h>

class SQLitePrivate
{
public:
    // The handle and its statement cache change together, under the mutex: a reader on
    // another thread gets both of one connection, never half a swap.
    mutable std::mutex handleMutex;
    sqlite3* db = nullptr;
    std::shared_ptr<StatementCache> cache;
    TableFactory factory;
    mutable std::mutex callbackMutex;
    // Statements that failed because another connection held the file.
    std::shared_ptr<std::atomic<u64>> heldFailures = std::make_shared<std::atomic<u64>>(0);
    std::shared_ptr<const DatabaseErrorCallback> callback = countingCallback(DatabaseErrorCallback());
    u64 savepointSerial = 0;
    SQLite::RowChangeListener rowListener;

    void hookRows(sqlite3* handle)
    {
        if (handle)
            sqlite3_update_hook(handle, rowListener ? &SQLitePrivate::rowChanged : nullptr, this);
    }

    static void rowChanged(void* self, int, const char*, const char* table, sqlite3_int64 rowid)
    {
        static_cast<SQLitePrivate*>(self)->rowListener(table, rowid);
    }

    // Every statement reports here: the count of held failures, then the owner's callback.
    std::shared_ptr<const DatabaseErrorCallback> countingCallback(DatabaseErrorCallback owner) const
    {
        return std::make_shared<const DatabaseErrorCallback>(
            [held = heldFailures, owner = std::move(owner)](int code) {
                if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                    ++*held;
                if (owner)
                    owner(code);
            });
    }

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

SQLite::HeldLock::HeldLock(const SQLite& connection)
    : m_db(connection.handle()), m_mutex(m_db ? sqlite3_db_mutex(m_db) : nullptr)
{
    sqlite3_mutex_enter(m_mutex);
}

SQLite::HeldLock::~HeldLock()
{
    sqlite3_mutex_leave(m_mutex);
}

i64 SQLite::HeldLock::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

sqlite3* SQLite::handle() const
{
    std::lock_guard<std::mutex> lock(d->handleMutex);
    return d->db;
}

bool SQLite::isOpen() const
{
    return handle() != nullptr;
}

bool SQLite::inTransaction() const
{
    sqlite3* db = handle();
    return db && !sqlite3_get_autocommit(db);
}

i64 SQLite::lastInsertRowid() const
{
    sqlite3* db = handle();
    return db ? sqlite3_last_insert_rowid(db) : 0;
}

bool SQLite::execSQL(const std::string& sql)
{
    return exec(sql, true) == SQLITE_OK;
}

int SQLite::exec(const std::string& sql, bool reportFailure)
{
    sqlite3* db = handle();
    if (!db)
        return SQLITE_MISUSE;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc == SQLITE_OK)
        return rc;
    if (reportFailure)
        reportSQLiteError(db, rc, sql, d->currentCallback());
    else
        LOG_DEBUG("sqlite " << rc << ": " << sql);
    return rc;
}

bool SQLite::alterAddColumn(const std::string& table, const std::string& column, const std::string& columnText)
{
    if (!isOpen())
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
    auto replacement = d->countingCallback(callback);
    std::lock_guard<std::mutex> lock(d->callbackMutex);
    d->callback = std::move(replacement);
}

void SQLite::setRowChangeListener(RowChangeListener listener)
{
    d->rowListener = std::move(listener);
    d->hookRows(handle());
}

std::shared_ptr<Statement> SQLite::createStatement() const
{
    return std::make_shared<Statement>(*this);
}

u64 SQLite::heldFailures() const
{
    return d->heldFailures->load();
}

void SQLite::statementParts(sqlite3*& db, std::shared_ptr<const DatabaseErrorCallback>& callback,
                            std::shared_ptr<StatementCache>& cache) const
{
    callback = d->currentCallback();
    std::lock_guard<std::mutex> lock(d->handleMutex);
    db = d->db;
    cache = d->cache;
}

void SQLite::attach(sqlite3* handle)
{
    detach();
    auto cache = std::make_shared<StatementCache>();
    d->hookRows(handle);
    std::lock_guard<std::mutex> lock(d->handleMutex);
    d->db = handle;
    d->cache = std::move(cache);
}

bool SQLite::detach()
{
    sqlite3* db = nullptr;
    std::shared_ptr<StatementCache> cache;
    {
        std::lock_guard<std::mutex> lock(d->handleMutex);
        std::swap(db, d->db);
        std::swap(cache, d->cache);
    }
    if (!db)
        return true;
    cache->close();
    // A zombie until the statements still held elsewhere are finalized.
    return sqlite3_close_v2(db) == SQLITE_OK;
}

std::string SQLite::nextSavepointName()
{
    return "vorq_sp" + std::to_string(++d->savepointSerial);
}
