/*
 * Gives the storage tests a contacts database on disk and a second way into it that bypasses the
 * storage object. The fixture opens the storage in a temporary folder, while the free functions
 * read, alter or block the same file through short-lived SQLite connections, so a test can compare
 * what was written rather than what the storage reports. The record builders fill models with
 * predictable values, which makes the expected rows easy to spell out.
 */
#pragma once

#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserStorage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace usertest {

inline std::string contactsPath(const std::string& userFolder)
{
    // Has to match the layout the storage uses below the folder given to openDatabaseWithPath,
    // since ContactsStoreTest reads the file back through this path.
    return userFolder + "/contacts/database/contacts.db";
}

// Runs SQL on the file through a connection of its own.
inline void runSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    // The storage may hold a lock on the same file; SQLite then retries for up to 5000 ms before
    // it reports the database as busy.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Each row of the query, its columns joined by "|" (NULL as "null").
inline std::vector<std::string> rowsOf(const std::string& path, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr)) << sql;
    // The statement stays null when the SQL does not compile, so the result is then empty and the
    // failed expectation above names the query.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // SQLite hands numbers over as text too: a row of 'bob', NULL and 3 becomes
            // "bob|null|3".
            row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("null"));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Any write of the table that would leave (or remove) the value in the column fails.
inline void failWritesOf(const std::string& path, const std::string& table, const std::string& column,
                         const std::string& value)
{
    // Inserts and updates are judged by the row they would produce, so an update that changes the
    // value to another one passes. A delete has no NEW row and looks at OLD. The value is pasted
    // between quotes, so it must not contain one itself, and the fixed trigger names allow one
    // call per database.
    const std::string when = " WHEN NEW." + column + " = '" + value + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    runSql(path, "CREATE TRIGGER refuse_insert BEFORE INSERT ON " + table + " FOR EACH ROW" + when +
                     "CREATE TRIGGER refuse_update BEFORE UPDATE ON " + table + " FOR EACH ROW" + when +
                     "CREATE TRIGGER refuse_delete BEFORE DELETE ON " + table + " FOR EACH ROW WHEN OLD." + column +
                     " = '" + value + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

inline UserModel userOf(const std::string& pin, const std::string& app, u64 lastTimestamp = 1,
                        const std::string& teamID = std::string())
{
    UserModel user;
    user.pin = pin;
    user.realPin = pin;
    user.app = app;
    // Without a pin or an app there is no combined key; "bob" and "im.customer" give
    // "bob:im.customer".
    user.appPin = pin.empty() || app.empty() ? std::string() : pin + ":" + app;
    user.nickname = "Nick " + pin;
    user.lastTimestamp = lastTimestamp;
    user.teamID = teamID;
    return user;
}

inline UserStatus statusOf(const std::string& pin, int status, int consultingStatus = 0, u64 activeTime = 0)
{
    UserStatus record;
    record.pin = pin;
    record.app = kOrgMemberApp;
    record.appPin = pin + ":" + kOrgMemberApp;
    record.status = status;
    record.consultingStatus = consultingStatus;
    record.activeTime = activeTime;
    return record;
}

// contacts.db of user "waiter", open in a temporary folder.
class ContactsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        ASSERT_TRUE(storage.openDatabaseWithPath(folder, "waiter"));
        path = contactsPath(folder);
    }

    // Declared before the storage and so destroyed after it: the folder is removed once the
    // storage object is gone.
    QTemporaryDir dir;
    std::string folder;
    std::string path;
    user::UserStorage storage;
};

} // namespace usertest
