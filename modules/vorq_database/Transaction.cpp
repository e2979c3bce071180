#include "Transaction.h"

#include "SQLite.h"
#include "Statement.h"
#include "vorq_base/Logger.h"

#include <sqlite3.h>

namespace {
// The outermost begin and commit run at every write, so they come prepared from the
// connection's cache: a parse allocates the parser, a block large enough that the heap
// first coalesces every small block this thread freed since.
bool runPrepared(SQLite& connection, const char* sql)
{
    Statement statement(connection);
    return statement.executeUpdate(sql);
}
} // namespace

Transaction::Transaction(SQLite& connection, bool enabled)
    : m_connection(connection)
{
    if (!enabled || !connection.isOpen())
        return;
    if (sqlite3_get_autocommit(connection.handle())) {
        m_active = runPrepared(connection, "BEGIN IMMEDIATE;");
    } else {
        m_savepoint = connection.nextSavepointName();
        m_active = connection.exec("SAVEPOINT " + m_savepoint + ";", true) == SQLITE_OK;
    }
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    // Savepoint names differ each time: they would only crowd the cache.
    const bool ok = m_savepoint.empty() ? runPrepared(m_connection, "COMMIT;")
                                        : m_connection.exec("RELEASE " + m_savepoint + ";", true) == SQLITE_OK;
    if (!ok) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void Transaction::rollback()
{
    m_active = false;
    if (!m_connection.isOpen())
        return;
    // SQLite may have rolled the whole transaction back already (after a full disk,
    // for one); the statements below then fail harmlessly.
    if (m_savepoint.empty()) {
        if (!sqlite3_get_autocommit(m_connection.handle()))
            m_connection.exec("ROLLBACK;", false);
        return;
    }
    if (m_connection.exec("ROLLBACK TO " + m_savepoint + ";", false) == SQLITE_OK)
        m_connection.exec("RELEASE " + m_savepoint + ";", false);
}
