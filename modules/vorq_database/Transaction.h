#pragma once

#include "vorq_database_export.h"

#include <string>

class SQLite;

// A transaction that nests: the outermost one is BEGIN IMMEDIATE (the write lock is
// taken at once, waiting out the busy time-out), inner ones are savepoints. Ended
// without commit, it rolls its writes back. Disabled, it does nothing.
class VORQ_DATABASE_EXPORT Transaction
{
public:
    explicit Transaction(SQLite& connection, bool enabled = true);
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True while begun and not yet committed or rolled back.
    bool isActive() const { return m_active; }
    // False when not active or when the commit failed (the writes are then rolled back).
    bool commit();

private:
    void rollback();

    SQLite& m_connection;
    std::string m_savepoint; // empty for the outermost transaction
    bool m_active = false;
};
