/*
 * Reads contacts and organisation rows from sqlite3 directly into the program's models. Two
 * helpers move text into and out of statements, and a row function turns column positions into a
 * user. Two reader classes prepare their statements on construction, then reset, bind and step
 * them on each read, appending the rows to the caller's containers. One of them wraps its read in
 * a transaction, while the other leaves that to its caller. The connection is borrowed and must
 * stay open until the readers have finalized their statements.
 */
#pragma once

// Reading and binding on bare sqlite3, for the baselines beside the store.
#include "vorq_base/Types.h"
#include "vorq_business/user/UserModel.h"

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

// Columns count from 0. A NULL column comes back as an empty string, so callers cannot tell the
// two apart.
inline std::string textAt(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length because sqlite3_column_text may convert the value, and
    // the byte count must describe the converted text. Using the count also keeps any zero byte
    // inside the text.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

inline void bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // SQLITE_TRANSIENT makes sqlite copy the bytes at once, so the caller may pass a temporary.
    // The index counts from 1, unlike the columns of textAt.
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Every column of a user, in the table's order.
inline const char kUserColumns[] =
    "contactType,appPin,app,pin,realPin,talloId,talloAccount,nickname,nickname_qp,nickname_jp,namecard,"
    "namecard_qp,namecard_jp,avatar,intro,userName,shopName,plusFlag,encourage,flag,maskFlag,fields,ver,teamID,"
    "lastTimestamp,lastDownTime";

// The statement must be standing on a row selected with kUserColumns. Each field is taken by
// position: nickname is the eighth name and so index 7, and lastDownTime is the last at index 25.
// A column added in the middle of the list shifts all indexes after it.
inline UserModel userRow(sqlite3_stmt* statement)
{
    UserModel user;
    user.contactType = sqlite3_column_int(statement, 0);
    user.appPin = textAt(statement, 1);
    user.app = textAt(statement, 2);
    user.pin = textAt(statement, 3);
    user.realPin = textAt(statement, 4);
    user.talloId = textAt(statement, 5);
    user.talloAccount = textAt(statement, 6);
    user.nickname = textAt(statement, 7);
    user.nickname_qp = textAt(statement, 8);
    user.nickname_jp = textAt(statement, 9);
    user.namecard = textAt(statement, 10);
    user.namecard_qp = textAt(statement, 11);
    user.namecard_jp = textAt(statement, 12);
    user.avatar = textAt(statement, 13);
    user.intro = textAt(statement, 14);
    user.userName = textAt(statement, 15);
    user.shopName = textAt(statement, 16);
    user.plusFlag = sqlite3_column_int(statement, 17);
    // sqlite stores signed 64-bit integers; the cast gives an unsigned value back with the same
    // bits.
    user.encourage = u64(sqlite3_column_int64(statement, 18));
    user.flag = sqlite3_column_int(statement, 19);
    user.maskFlag = sqlite3_column_int(statement, 20);
    user.fields = textAt(statement, 21);
    user.ver = u64(sqlite3_column_int64(statement, 22));
    user.teamID = textAt(statement, 23);
    user.lastTimestamp = u64(sqlite3_column_int64(statement, 24));
    user.lastDownTime = u64(sqlite3_column_int64(statement, 25));
    return user;
}

// The contacts view as the store reads it, its statements prepared once: the labels of
// type 1, then each label's users, in one read transaction.
class RawContacts
{
public:
    explicit RawContacts(sqlite3* db)
        : m_db(db)
    {
        sqlite3_prepare_v2(db,
                           "SELECT teamType,teamID,teamName,seq,sttr,teamVer,removed FROM ContactsTeam WHERE "
                           "teamType=? order by teamID asc",
                           -1, &m_teams, nullptr);
        sqlite3_prepare_v2(db, (std::string("SELECT ") + kUserColumns + " FROM UserModel WHERE teamID=?").c_str(), -1,
                           &m_members, nullptr);
    }
    // Runs before the connection is closed by its owner; statements left open would make
    // sqlite3_close fail.
    ~RawContacts()
    {
        sqlite3_finalize(m_teams);
        sqlite3_finalize(m_members);
    }
    // A copy would hold the same two statements and finalize them a second time.
    RawContacts(const RawContacts&) = delete;
    RawContacts& operator=(const RawContacts&) = delete;

    // The number of users read.
    std::size_t read(std::vector<ContactsTeam>& labels, std::map<std::string, std::vector<UserModel>>& users)
    {
        // Both queries see one state of the file: without the transaction, a write between them
        // could give users that do not fit the labels already read.
        sqlite3_exec(m_db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_reset(m_teams);
        sqlite3_bind_int(m_teams, 1, 1);
        while (sqlite3_step(m_teams) == SQLITE_ROW) {
            ContactsTeam label;
            label.teamType = sqlite3_column_int(m_teams, 0);
            label.teamID = textAt(m_teams, 1);
            label.teamName = textAt(m_teams, 2);
            label.seq = sqlite3_column_int(m_teams, 3);
            label.sttr = sqlite3_column_int(m_teams, 4);
            label.teamVer = u64(sqlite3_column_int64(m_teams, 5));
            label.removed = sqlite3_column_int(m_teams, 6);
            labels.push_back(std::move(label));
        }
        std::size_t count = 0;
        // Walks the whole vector, and the lists are appended to, so the caller has to pass both
        // containers empty for the count to be what this read found. Fifty labels take 50 member
        // selects, one label select, BEGIN and COMMIT: 53 statements.
        for (const ContactsTeam& label : labels) {
            // Creates the entry even when the label has no users, so an empty label still appears
            // in the map.
            std::vector<UserModel>& labelUsers = users[label.teamID];
            sqlite3_reset(m_members);
            bindText(m_members, 1, label.teamID);
            while (sqlite3_step(m_members) == SQLITE_ROW)
                labelUsers.push_back(userRow(m_members));
            count += labelUsers.size();
        }
        sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr);
        return count;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_teams = nullptr;
    sqlite3_stmt* m_members = nullptr;
};

// The organisation tree as the store reads it, its statements prepared once: the
// groups, then the members with their presence.
class RawOrgTree
{
public:
    explicit RawOrgTree(sqlite3* db)
    {
        sqlite3_prepare_v2(db,
                           "SELECT \"orgKind\",\"parentID\",\"orgPin\",\"appID\",\"appPin\",\"orgName\",\"groupID\" "
                           "FROM \"OrgModel\" WHERE orgKind=?",
                           -1, &m_groups, nullptr);
        // The left join keeps members without a presence row and gives them 6, so they sort after
        // those with status 1. Members of equal status are ordered by orgPin.
        sqlite3_prepare_v2(db,
                           "select om.parentID, om.orgPin, om.orgName, ifnull(um.status, 6) as memberStatus from "
                           "OrgModel om left join UserStatus um on om.appPin = um.appPin where om.orgKind = ? order "
                           "by memberStatus, om.orgPin;",
                           -1, &m_members, nullptr);
    }
    ~RawOrgTree()
    {
        sqlite3_finalize(m_groups);
        sqlite3_finalize(m_members);
    }
    RawOrgTree(const RawOrgTree&) = delete;
    RawOrgTree& operator=(const RawOrgTree&) = delete;

    // Every member but excludePin.
    void read(const std::string& excludePin, std::vector<OrgModel>& orgs)
    {
        // Starts no transaction of its own; a caller that needs groups and members from the same
        // state of the file opens one around the call.
        sqlite3_reset(m_groups);
        sqlite3_bind_int(m_groups, 1, 1);
        while (sqlite3_step(m_groups) == SQLITE_ROW) {
            OrgModel group;
            group.orgKind = sqlite3_column_int(m_groups, 0);
            group.parentID = textAt(m_groups, 1);
            group.orgPin = textAt(m_groups, 2);
            group.appID = textAt(m_groups, 3);
            group.appPin = textAt(m_groups, 4);
            group.orgName = textAt(m_groups, 5);
            group.groupID = u64(sqlite3_column_int64(m_groups, 6));
            orgs.push_back(std::move(group));
        }
        sqlite3_reset(m_members);
        sqlite3_bind_int(m_members, 1, 10);
        while (sqlite3_step(m_members) == SQLITE_ROW) {
            OrgModel member;
            // The member query does not select the kind, so it is set from the value bound above.
            member.orgKind = 10;
            member.parentID = textAt(m_members, 0);
            member.orgPin = textAt(m_members, 1);
            // Skipped here and not in the SQL, so the row is still stepped over. An empty
            // excludePin leaves out only a member whose own pin is empty.
            if (member.orgPin == excludePin)
                continue;
            member.orgName = textAt(m_members, 2);
            member.status = sqlite3_column_int(m_members, 3);
            // Members are appended behind the groups, so an orgs vector passed in empty holds all
            // groups first.
            orgs.push_back(std::move(member));
        }
    }

private:
    sqlite3_stmt* m_groups = nullptr;
    sqlite3_stmt* m_members = nullptr;
};
