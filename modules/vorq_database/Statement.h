#pragma once

#include "vorq_base/Types.h"
#include "vorq_database_export.h"

#include <functional>
#include <memory>
#include <string>

struct sqlite3;
class ResultSet;
class SQLite;
class StatementPrivate;

// Receives SQLite's primary result code of every failing statement.
using DatabaseErrorCallback = std::function<void(int)>;

// One prepared statement on a connection. Values are bound by index from 1; a
// statement runs only when every placeholder has a value, otherwise it runs nothing
// and reports SQLITE_RANGE. After executeUpdate it can be bound and run again.
// Not thread-safe; a ResultSet shares the prepared statement, so running the same
// Statement again rewinds a ResultSet still being read.
class VORQ_DATABASE_EXPORT Statement
{
public:
    Statement(sqlite3* handle, DatabaseErrorCallback errorCallback);
    // On the connection's handle with its error callback, reusing its prepared statements.
    explicit Statement(const SQLite& connection);
    ~Statement();

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False for invalid SQL, for an empty text and for a text of several statements.
    bool prepare(const std::string& sql);
    int parameterCount() const;
    // True when the count of values matches the placeholders; otherwise logs and
    // reports SQLITE_RANGE.
    bool checkParameterCount(int values);

    bool bind(int index, int value);
    bool bind(int index, unsigned int value);
    bool bind(int index, i64 value);
    // Stored through its signed bits.
    bool bind(int index, u64 value);
    bool bind(int index, double value);
    bool bind(int index, const std::string& value);
    bool bind(int index, const char* value);
    // Binds without copying: the text must stay alive and unchanged until the
    // statement has run (rows bound by the table-mapping operations).
    bool bindTextRef(int index, const std::string& value);

    bool executeUpdate();
    // Prepares and runs a text without placeholders.
    bool executeUpdate(const std::string& sql);
    // Null on failure; the first row is already fetched, so a failing step shows here.
    std::shared_ptr<ResultSet> executeQuery();
    std::shared_ptr<ResultSet> executeQuery(const std::string& sql);

    const std::string& sql() const;

private:
    std::unique_ptr<StatementPrivate> d;
};
