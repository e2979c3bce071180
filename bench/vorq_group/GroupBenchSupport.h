#pragma once

// The records of the group benchmarks, a group as a group list carries it, and bare
// prepared sqlite3 statements over the group tables' columns in the tables' order:
// the baselines the benchmarks run beside the store.

#include "vorq_base/Types.h"

#include <json/value.h>
#include <sqlite3.h>

#include <string>
#include <vector>

struct GroupMember;
struct GroupModel;

namespace groupbench {

std::string groupPin(int n);
// Group n of a busy agent's store: every tenth a sale group, every fiftieth left, 500
// members each, team "0".
GroupModel storedGroup(int n);
// Member n of the group: every twentieth a colleague, the first the owner.
GroupMember storedMember(const std::string& gid, int n);
// The group as an entry of "get_groups".
Json::Value listItem(const GroupModel& g);

class Statement
{
public:
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text);
void bindGroup(sqlite3_stmt* stmt, const GroupModel& g);
void bindMember(sqlite3_stmt* stmt, const GroupMember& m);
void readGroup(sqlite3_stmt* stmt, GroupModel& g);
void readMember(sqlite3_stmt* stmt, GroupMember& m);

// Every row of the bound statement, which is reset after.
template <class M, class Read> bool readAll(sqlite3_stmt* stmt, std::vector<M>& out, Read read)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.emplace_back();
        read(stmt, out.back());
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

} // namespace groupbench
