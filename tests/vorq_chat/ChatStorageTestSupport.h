/*
 * Helpers for tests of the chat store. The free functions run SQL on a SQLite connection directly,
 * past the storage class, and build small messages and sessions to feed it; an SQL error becomes a
 * recorded test failure and the case goes on. The fixture opens the storage under test below a
 * fresh temporary folder before each case and gives out the paths, so that a case can look at the
 * database file by itself as well.
 */
#pragma once

#include "vorq_business/chat/inner/ChatStorage.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/LocalSessionModel.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace chattest {

// Every row of a statement, each column as text ("" for NULL).
inline std::vector<std::vector<std::string>> rows(sqlite3* db, const std::string& sql)
{
    std::vector<std::vector<std::string>> result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return result;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const unsigned char* text = sqlite3_column_text(stmt, i);
            // SQLite hands out a null pointer for a NULL column, and a std::string must not be
            // built from one. The result therefore cannot tell NULL from an empty text.
            row.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return result;
}

// The first column of every row.
inline std::vector<std::string> column(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> values;
    for (const auto& row : rows(db, sql))
        values.push_back(row.empty() ? std::string() : row.front());
    return values;
}

inline void exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << (error ? error : "");
    // The error text belongs to the caller. It stays null on success, which sqlite3_free accepts.
    sqlite3_free(error);
}

// The content follows from the id, so "m1" carries "text of m1" and each message can be told apart
// by its text as well.
inline chat::ChatMessageModel message(u64 sessionNumber, const std::string& msgID, u64 timestamp, u64 mid = 0)
{
    chat::ChatMessageModel m;
    m.sessionNumber = sessionNumber;
    m.msgID = msgID;
    m.timestamp = timestamp;
    m.mid = mid;
    m.contentType = chat::ContentText;
    m.content = "text of " + msgID;
    return m;
}

inline chat::LocalSessionModel session(const std::string& sessionID, u64 sessionNumber)
{
    chat::LocalSessionModel s;
    s.sessionType = 4;
    s.sessionID = sessionID;
    s.sessionNumber = sessionNumber;
    return s;
}

inline std::vector<std::string> msgIDs(const std::vector<chat::ChatMessageModel>& messages)
{
    std::vector<std::string> ids;
    for (const auto& m : messages)
        ids.push_back(m.msgID);
    return ids;
}

// A user's chat-kind folder in a temporary folder, with its chat.db open.
class ChatStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_folder = m_root.path().toStdString() + "/chat/chat_4";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_folder)));
        ASSERT_TRUE(storage.openDatabaseWithPath(m_folder, "agent", false, {}));
    }

    std::string folder() const { return m_folder; }
    std::string file() const { return m_folder + "/database/chat.db"; }
    std::string root() const { return m_root.path().toStdString(); }

    void insertAll(const std::vector<chat::ChatMessageModel>& messages)
    {
        // A failed assertion leaves just this helper; the calling case carries on after it.
        ASSERT_TRUE(storage.insertMessages(messages));
    }

    chat::ChatStorage storage;

private:
    QTemporaryDir m_root;
    std::string m_folder;
};

} // namespace chattest
