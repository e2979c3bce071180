// Another process holding a SQLite file, as a second program working on it would:
//   vorq_integration_locker <database path> [write]
// Takes the file's exclusive lock (readers and writers kept out), or with "write" a
// write transaction (readers go on, writers wait), prints "locked", and keeps it
// until its standard input closes.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool writeOnly = argc == 3 && std::strcmp(argv[2], "write") == 0;
    if (argc != 2 && !writeOnly) {
        std::fprintf(stderr, "usage: vorq_integration_locker <database path> [write]\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);
    // The exclusive locking mode keeps readers out of a WAL file too.
    const char* const take = writeOnly ? "BEGIN IMMEDIATE;" : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;";
    const bool held = sqlite3_exec(db, take, nullptr, nullptr, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!held) {
        std::fprintf(stderr, "cannot lock: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
