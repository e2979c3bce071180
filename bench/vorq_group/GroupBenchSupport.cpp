#include "GroupBenchSupport.h"

#include "vorq_business/group/GroupModel.h"

namespace groupbench {

namespace {

std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(stmt, i)))
                : std::string();
}

} // namespace

std::string groupPin(int n)
{
    return "10166" + std::to_string(100000 + n);
}

GroupModel storedGroup(int n)
{
    GroupModel g;
    g.groupType = n % 10 == 0 ? 2 : 1;
    g.pin = groupPin(n);
    g.nickname = (n % 4 == 0 ? "VIP " : "Customers ") + std::to_string(n) + " 春季";
    g.nickname_qp = (n % 4 == 0 ? "vip " : "customers ") + std::to_string(n) + " chunji";
    g.ownerApp = "im.waiter";
    g.ownerPin = "shop_owner";
    g.avatar = "https://img.zorvan.com/group/" + g.pin + ".png";
    g.intro = "Customers of the spring campaign, group " + std::to_string(n);
    g.notice = "Coupons go out every Friday at 10:00";
    g.timestamp = 1690000000000ull + u64(n) * 1000;
    g.maxMember = 500;
    g.memberCount = 500;
    g.groupVer = u64(n);
    g.memberVer = u64(n);
    g.flag = n % 50 == 0 ? 1 : 3;
    g.teamID = "0";
    return g;
}

GroupMember storedMember(const std::string& gid, int n)
{
    GroupMember m;
    m.groupType = 1;
    m.groupPin = gid;
    m.app = n % 20 == 0 ? "im.waiter" : "im.customer";
    m.pin = "buyer_" + std::to_string(n);
    m.memberAppPin = m.pin + ":" + m.app;
    m.nickname = "Buyer " + std::to_string(n);
    m.nickname_qp = m.nickname;
    m.gnamecard = "card " + std::to_string(n);
    m.gnamecard_qp = m.gnamecard;
    m.joinTime = 1690000000000ull + u64(n);
    m.identity = n == 0 ? 2 : (n % 100 == 1 ? 1 : 0);
    return m;
}

Json::Value listItem(const GroupModel& g)
{
    Json::Value item;
    item["gid"] = g.pin;
    item["name"] = g.nickname;
    item["busType"] = 1;
    item["max"] = g.maxMember;
    item["intro"] = g.intro;
    item["notice"] = g.notice;
    item["owner"]["app"] = g.ownerApp;
    item["owner"]["pin"] = "Shop_Owner";
    item["avatar"] = g.avatar;
    item["created"] = Json::UInt64(g.timestamp);
    item["rosterSize"] = g.memberCount;
    item["gVer"] = Json::UInt64(g.groupVer);
    item["mVer"] = Json::UInt64(g.memberVer);
    item["flag"] = g.flag;
    item["marketGroupFlag"] = g.groupType == 2;
    return item;
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

void bindGroup(sqlite3_stmt* stmt, const GroupModel& g)
{
    int i = 1;
    sqlite3_bind_int(stmt, i++, g.groupType);
    sqlite3_bind_int(stmt, i++, g.subType);
    for (const std::string* s : {&g.pin, &g.nickname, &g.nickname_qp, &g.nickname_jp, &g.namecard, &g.namecard_qp,
                                 &g.namecard_jp, &g.ownerApp, &g.ownerPin})
        bindText(stmt, i++, *s);
    sqlite3_bind_int(stmt, i++, g.identity);
    for (const std::string* s : {&g.avatar, &g.sCode, &g.approvalRule, &g.intro, &g.notice, &g.tips, &g.threshold,
                                 &g.autoReply, &g.belong})
        bindText(stmt, i++, *s);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(g.timestamp));
    for (int v : {g.banned, g.canSearch, g.maxMember, g.memberCount})
        sqlite3_bind_int(stmt, i++, v);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(g.groupVer));
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(g.memberVer));
    sqlite3_bind_int(stmt, i++, g.flag);
    bindText(stmt, i++, g.teamID);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(g.lastTimestamp));
}

void bindMember(sqlite3_stmt* stmt, const GroupMember& m)
{
    int i = 1;
    sqlite3_bind_int(stmt, i++, m.groupType);
    for (const std::string* s : {&m.groupPin, &m.memberAppPin, &m.app, &m.pin, &m.nickname, &m.nickname_qp,
                                 &m.nickname_jp, &m.gnamecard, &m.gnamecard_qp, &m.gnamecard_jp})
        bindText(stmt, i++, *s);
    sqlite3_bind_int64(stmt, i++, sqlite3_int64(m.joinTime));
    sqlite3_bind_int(stmt, i++, m.banned);
    sqlite3_bind_int(stmt, i++, m.identity);
    sqlite3_bind_int(stmt, i++, m.removed);
}

void readGroup(sqlite3_stmt* stmt, GroupModel& g)
{
    int i = 0;
    g.groupType = sqlite3_column_int(stmt, i++);
    g.subType = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&g.pin, &g.nickname, &g.nickname_qp, &g.nickname_jp, &g.namecard, &g.namecard_qp,
                           &g.namecard_jp, &g.ownerApp, &g.ownerPin})
        *s = textAt(stmt, i++);
    g.identity = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&g.avatar, &g.sCode, &g.approvalRule, &g.intro, &g.notice, &g.tips, &g.threshold,
                           &g.autoReply, &g.belong})
        *s = textAt(stmt, i++);
    g.timestamp = u64(sqlite3_column_int64(stmt, i++));
    for (int* v : {&g.banned, &g.canSearch, &g.maxMember, &g.memberCount})
        *v = sqlite3_column_int(stmt, i++);
    g.groupVer = u64(sqlite3_column_int64(stmt, i++));
    g.memberVer = u64(sqlite3_column_int64(stmt, i++));
    g.flag = sqlite3_column_int(stmt, i++);
    g.teamID = textAt(stmt, i++);
    g.lastTimestamp = u64(sqlite3_column_int64(stmt, i++));
}

void readMember(sqlite3_stmt* stmt, GroupMember& m)
{
    int i = 0;
    m.groupType = sqlite3_column_int(stmt, i++);
    for (std::string* s : {&m.groupPin, &m.memberAppPin, &m.app, &m.pin, &m.nickname, &m.nickname_qp, &m.nickname_jp,
                           &m.gnamecard, &m.gnamecard_qp, &m.gnamecard_jp})
        *s = textAt(stmt, i++);
    m.joinTime = u64(sqlite3_column_int64(stmt, i++));
    m.banned = sqlite3_column_int(stmt, i++);
    m.identity = sqlite3_column_int(stmt, i++);
    m.removed = sqlite3_column_int(stmt, i++);
}

} // namespace groupbench
