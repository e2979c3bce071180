#pragma once

#include "Statement.h"
#include "vorq_database_export.h"

#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_mutex;
class SQLitePrivate;
class StatementCache;
class TableFactory;

// One SQLite connection: the handle, the table registry of the mapping templates,
// and the error callback every statement of the connection reports to. Statements
// made by createStatement reuse prepared statements of the same SQL text.
class VORQ_DATABASE_EXPORT SQLite
{
public:
    SQLite();
    virtual ~SQLite();

    SQLite(const SQLite&) = delete;
    SQLite& operator=(const SQLite&) = delete;

    // The connection's own lock, held while it lives, over a run of many calls into
    // SQLite (the rows of a list): each call then takes it again as its holder, where it
    // would otherwise lock it afresh. Nothing run meanwhile may wait for another thread
    // that uses the connection. Holds nothing on a closed connection.
    class VORQ_DATABASE_EXPORT HeldLock
    {
    public:
        explicit HeldLock(const SQLite& connection);
        ~HeldLock();
        HeldLock(const HeldLock&) = delete;
        HeldLock& operator=(const HeldLock&) = delete;

        // lastInsertRowid of the held connection.
        i64 lastInsertRowid() const;

    private:
        sqlite3* m_db;
        sqlite3_mutex* m_mutex;
    };

    sqlite3* handle() const;
    bool isOpen() const;
    // True while a transaction of this connection is open (false when closed).
    bool inTransaction() const;
    // The rowid of the last row this connection inserted.
    i64 lastInsertRowid() const;

    // Runs SQL without values (several statements allowed).
    bool execSQL(const std::string& sql);
    // Adds the column unless the table has it already (true then as well).
    bool alterAddColumn(const std::string& table, const std::string& column, const std::string& columnText);

    // Lives as long as this object, across closes and reopens.
    TableFactory& tableFactory();

    // Replaces the one callback; statements made before keep the one they got.
    void addErrorCallback(const DatabaseErrorCallback& callback);
    // Told of each row this connection inserts, updates or deletes in a table with
    // rowids, on the statement's thread, before its transaction ends: not of rows a
    // DELETE without WHERE or a REPLACE removes, nor of other connections' writes.
    // Kept across closes and reopens; set while no statement runs.
    using RowChangeListener = std::function<void(const char* table, i64 rowid)>;
    void setRowChangeListener(RowChangeListener listener);
    std::shared_ptr<Statement> createStatement() const;

protected:
    // Takes over an open handle, closing the one held before. The swap is safe against
    // readers of handle() on other threads; running statements are not.
    void attach(sqlite3* handle);
    // Closes the handle; statements still alive finish on it first.
    bool detach();
    // Runs SQL without values and answers SQLite's code; reports failures only when asked to.
    int exec(const std::string& sql, bool reportFailure);
    // How many statements of this connection failed, reported, because another
    // connection held the file (busy past the wait, or locked).
    u64 heldFailures() const;

private:
    friend class Statement;
    friend class Transaction;
    // The handle, the callback and the handle's statement cache, taken together.
    void statementParts(sqlite3*& db, std::shared_ptr<const DatabaseErrorCallback>& callback,
                        std::shared_ptr<StatementCache>& cache) const;
    // A fresh savepoint name of this connection.
    std::string nextSavepointName();

    std::unique_ptr<SQLitePrivate> d;
};
