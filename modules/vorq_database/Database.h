#pragma once

#include "SQLite.h"
#include "vorq_base/Types.h"
#include "vorq_database_export.h"

#include <functional>
#include <string>

// What open found. Only DatabaseDamaged may lead a caller to discard the file.
enum DatabaseState {
    DatabaseOpened = 1,
    // Not a database or corrupt, confirmed by a query.
    DatabaseDamaged = 2,
    // Cannot write, busy, locked by another connection, or another passing fault
    // (I/O, no memory): the file is left as it was.
    DatabaseNotWritable = 4,
};

// A database file: open states, schema build, integrity check, key-value entries.
// Connections are serialized, wait up to 5 s on a busy file, use WAL and
// synchronous NORMAL.
class VORQ_DATABASE_EXPORT Database : public SQLite
{
public:
    Database();
    ~Database() override;

    // The key is accepted and not used: this SQLite has no encryption codec. The
    // version is recorded by build; every connection is fit for sharing between
    // processes, so the shared flag changes nothing. New files are made 0600, new
    // folders 0700. An open database is closed first.
    DatabaseState open(const std::string& path, const std::string& key, int version, bool shared);
    // How long a statement waits on a file another connection holds busy (5 s unless
    // set); from the next open on, and at once on an open connection.
    void setBusyTimeout(int milliseconds);
    // Creates the key-value table, runs fn inside one transaction (rolled back when
    // it answers false), then records the version as PRAGMA user_version.
    bool build(int version, const std::function<bool()>& fn);
    bool close();

    // PRAGMA quick_check answering "ok". A check that cannot run (busy, locked, I/O)
    // answers true: only evidence of damage answers false.
    bool checkDatabaseIntegrity();
    bool execVacuum();
    // fn inside one transaction, kept only when fn answers true (and the commit holds).
    bool executeInTransaction(const std::function<bool(Database&)>& fn);

    // Moves the file and its companions aside to "<path>.damaged" (one kept copy,
    // replacing an older one) rather than deleting them. True when the path is free.
    static bool removeDBFiles(const std::string& path);

    // Each key holds an integer and a text; writing stores both, so writing one
    // value resets the other.
    i64 int64ValueWithKey(const std::string& key, i64 defaultValue);
    std::string textValueWithKey(const std::string& key);
    bool updateValueWithKey(const std::string& key, i64 value, const std::string& text);

private:
    int m_busyTimeoutMs;
};
