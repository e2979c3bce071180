#pragma once

#include "SQLite.h"
#include "vorq_base/Types.h"
#include "vorq_database_export.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class Database;
class HeldWrites;
class SerialQueue;
class WriteGate;

// What open found. Only DatabaseDamaged may lead a caller to discard the file.
enum DatabaseState {
    DatabaseOpened = 1,
    // Not a database or corrupt, confirmed by a query.
    DatabaseDamaged = 2,
    // Cannot write, busy, locked by another connection, or another passing fault
    // (I/O, no memory): the file is left as it was.
    DatabaseNotWritable = 4,
};

// What a store opens: its file, the key text, the open and schema versions (one
// version for both unless set apart), and its tables, which the build runs inside one
// transaction.
struct StoreFile
{
    StoreFile(std::string name, std::string keyText, int version, std::function<bool()> tables)
        : fileName(std::move(name)), key(std::move(keyText)), openVersion(version), schemaVersion(version),
          createTables(std::move(tables))
    {
    }

    std::string fileName;
    std::string key;
    int openVersion;
    bool shared = false;
    int schemaVersion;
    std::function<bool()> createTables;
    // Without it a file that opens and builds is taken as it is.
    bool checkIntegrity = true;
    // The most the connection's page cache holds, in KiB; 0 keeps SQLite's 2 MiB. A
    // store whose writes dirty more pages in one transaction would write some of them
    // out and read them back before its commit.
    int pageCacheKiB = 0;
};

// A write of a store, run inside one transaction; false rolls it back.
using StoreWrite = std::function<bool(Database&)>;
// How a write ended. It converts to true only when its transaction committed, so a
// done that takes a bool hears whether it was stored.
struct StoreWriteResult
{
    enum Code {
        Stored,
        // Failed for another reason than the file being held elsewhere.
        Failed,
        // The file was still held elsewhere when the store closed (a quit, a change of
        // user) or went: not stored, and logged.
        GivenUp,
    };
    Code code;
    operator bool() const { return code == Stored; }
};
// Told once a write is done.
using StoreWriteDone = std::function<void(StoreWriteResult result)>;

// A database file: open states, schema build, integrity check, key-value entries,
// and writes kept in order while another process holds the file. Connections are
// serialized, wait up to 5 s (the default busy time-out) on a busy file (a try of
// writeInOrder 30 ms), use WAL and synchronous NORMAL, and keep their temporary journals
// in memory.
class VORQ_DATABASE_EXPORT Database : public SQLite
{
public:
    Database();
    ~Database() override;

    // How long connections opened from now on wait on a busy file (a setting of the
    // configuration; tests shorten it).
    static void setDefaultBusyTimeout(int milliseconds);
    static int defaultBusyTimeout();
    // The pause before writes kept back (see writeInOrder) are tried again, for every
    // store of the process: a setting of the configuration, 0 or less keeps 1000 ms.
    static void setHeldRetryPause(int milliseconds);
    // The longest a caller of any store of the process waited for a file another
    // connection held, since the last reset, in ms: one try of writeInOrder, all its
    // statements together, or one statement outside it. What a store's queue stood still.
    static int longestHeldWaitMs();
    static void resetLongestHeldWait();

    // The key is accepted and not used: this SQLite has no encryption codec. The
    // version is recorded by build; every connection is fit for sharing between
    // processes, so the shared flag changes nothing. New files are made 0600, new
    // folders 0700. An open database is closed first.
    DatabaseState open(const std::string& path, const std::string& key, int version, bool shared);
    // How long a statement waits on a file another connection holds busy (the default
    // unless set); from the next open on, and at once on an open connection.
    void setBusyTimeout(int milliseconds);
    // Creates the key-value table, runs fn inside one transaction (rolled back when
    // it answers false), then records the version as PRAGMA user_version.
    bool build(int version, const std::function<bool()>& fn);
    bool close();

    // The open routine of every store. Three attempts 100 ms apart: a file that cannot
    // be written, or that another process holds busy or locked (state 4), is made
    // writable and waited for, never discarded; state 1 is built and checked; only a
    // damaged file (state 2, or one failing the integrity check) is moved aside and
    // built again. A failed build keeps the file. True when open.
    bool openStore(const std::string& path, const StoreFile& file);
    // The folder steps around it: a missing folder fails and keeps an open file; the
    // open folder again answers true at once; another folder closes the open file
    // first. Then openStore on folder/fileName.
    bool openStoreInFolder(const std::string& folder, const StoreFile& file);
    // The folder of the last openStoreInFolder; empty before the first.
    std::string storeFolder() const;

    // PRAGMA quick_check answering "ok". A check that cannot run (busy, locked, I/O)
    // answers true: only evidence of damage answers false.
    bool checkDatabaseIntegrity();
    bool execVacuum();
    // fn inside one transaction, kept only when fn answers true (and the commit holds).
    bool executeInTransaction(const std::function<bool(Database&)>& fn);

    // The serial queue every operation of this store runs on; writes kept back are
    // tried again there. The store must not outlive the queue's work for it.
    void setWriteQueue(const std::shared_ptr<SerialQueue>& queue);
    // Runs write inside one transaction, in the order of the calls: at once, unless
    // writes kept back wait before it. A write waits for the file only briefly: one that
    // fails because another connection holds the file (a statement busy past that wait,
    // or locked) is rolled back and kept, with every write after it; they are tried again
    // in order on the queue, each retry pause, until the file is free. So is a write whose
    // transaction SQLite itself ended midway (a full disk, an I/O error), up to three
    // tries more: nothing it runs after that end is committed. A write asked from inside
    // the running one joins it, in a savepoint of its transaction: it is kept and tried
    // again with it, and its done is told with the running write's. done runs on the
    // queue once the write committed or failed otherwise, never while it waits. A close
    // (also the one of a change of folder) waits for the file up to the busy time-out and
    // stores what it can, in order; the rest is given up, logged and told GivenUp, as are
    // the writes still waiting when the store goes. True when the write committed now
    // (joined: when it ran through).
    bool writeInOrder(StoreWrite write, StoreWriteDone done = StoreWriteDone());
    // Every write of this store is to go through writeInOrder: from now on each commit
    // outside it (the open's and the build's aside) is counted in writesOutsideOrder, and
    // the first few are logged with their statement. Such a write waits out the busy
    // time-out on a held file.
    void setWritesInOrderOnly(bool on);
    // Of every store of the process that asked for it.
    static u64 writesOutsideOrder();
    // Runs work with the writes in order it asks committed together, in one transaction,
    // when the file is free at once (waited for as a try is): the reads and small writes
    // that follow a stored write. While the file is held, or writes wait for it, work runs
    // without one and each of its writes goes in order on its own.
    void groupWrites(const std::function<void()>& work);
    // Writes kept back until the file is free.
    std::size_t waitingWrites() const;
    // True while a write of writeInOrder runs (on the store's queue).
    bool writing() const;

    // Moves the file and its companions aside to "<path>.damaged" (one kept copy,
    // replacing an older one) rather than deleting them. True when the path is free.
    static bool removeDBFiles(const std::string& path);

    // Each key holds an integer and a text; writing stores both, so writing one
    // value resets the other.
    i64 int64ValueWithKey(const std::string& key, i64 defaultValue);
    std::string textValueWithKey(const std::string& key);
    bool updateValueWithKey(const std::string& key, i64 value, const std::string& text);

private:
    // Ended: SQLite ended the write's transaction itself before its end.
    enum class WriteOutcome { Stored, Held, Ended, Failed };
    WriteOutcome runWrite(const StoreWrite& write);
    // Tells the writes that joined the last one run, then done.
    void tell(const StoreWriteDone& done, StoreWriteResult::Code code);
    void scheduleRetry();
    void retryWaitingWrites();
    // Tells every waiting write GivenUp, with those its done adds meanwhile.
    void giveUpWaitingWrites(const char* when);
    void unhook();

    int m_busyTimeoutMs;
    std::shared_ptr<HeldWrites> m_held;
    std::unique_ptr<WriteGate> m_gate;
    mutable std::mutex m_folderMutex;
    std::string m_storeFolder;
};
