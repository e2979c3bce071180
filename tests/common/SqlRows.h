#pragma once

#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace testsupport {

// Every row of a statement on a connection, each column as text ("" for NULL); a
// statement that does not prepare fails the test.
std::vector<std::vector<std::string>> sqlRows(sqlite3* db, const std::string& sql);
// The first column of every row.
std::vector<std::string> sqlColumn(sqlite3* db, const std::string& sql);
void sqlExec(sqlite3* db, const std::string& sql);
// The same on a connection of its own to a file.
void sqlExecOnFile(const std::string& path, const std::string& sql);
std::vector<std::vector<std::string>> sqlRowsOnFile(const std::string& path, const std::string& sql);
// The statements the work ran on the connection, with their values bound in (the text
// and values as SQLite saw them).
std::vector<std::string> sqlStatementsOf(sqlite3* db, const std::function<void()>& work);

} // namespace testsupport
