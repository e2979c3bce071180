#include "Transaction.h"

#include "SQLite.h"
#include "vorq_base/Logger.h"

#include <sqlite3.h>

Transaction::Transaction(SQLite& connection, bool enabled)
    : m_connection(connection)
{
    if (!enabled || !connection.isOpen())
        return;
    if (sqlite3_get_autocommit(connection.handle())) {
        m_active = connection.exec("BEGIN IMMEDIATE;", true) == SQLITE_OK;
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
    const bool ok =
        m_connection.exec(m_savepoint.empty() ? "COMMIT;" : "RELEASE " + m_savepoint + ";", true) == SQLITE_OK;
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
