// contacts.db at the sizes of a busy agent, each read or write beside the same
// statements on raw prepared sqlite3, and a "get_rosters" push read into contacts
// beside a bare JsonCpp parse of it. Run by hand:
//   vorq_user_bench --benchmark_min_time=1
#include "vorq_base/JSONUtils.h"
#include "vorq_business/user/UserModel.h"
#include "vorq_business/user/inner/UserSerializer.h"
#include "vorq_business/user/inner/UserStorage.h"
#include "RawSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

// These sizes fix the shape of the seeded file: 50 groups of 100 colleagues give 5,000 member rows
// and, with the groups themselves, 5,050 rows in OrgModel.
const int kCustomers = 50000;
const int kGroups = 50;
const int kColleaguesPerGroup = 100;
// Has to equal the literal limit 20 in both raw search statements, otherwise the store and the raw
// loop would read different numbers of rows and their times could not be compared.
const int kLimit = 20;
const int kRosterContacts = 2000;

// The statements the store runs, word for word.
const char kSearchUsers[] =
    "select appPin,app,pin,nickname,avatar,namecard,teamID from UserModel where app like ? escape '\\' and (pin "
    "like ? escape '\\' or  nickname like ? escape '\\' or nickname_qp like ? escape '\\' or namecard like ? "
    "escape '\\' or namecard_qp like ? escape '\\' or userName like ? escape '\\' or shopName like ? escape '\\') "
    "order by lastTimestamp desc  limit 20";
// The left join keeps a member that has no row in UserModel; its nickname and namecard then come
// back null. Parameter 1 is the orgKind and 2 to 7 are the patterns, and the grouping leaves one
// row per orgPin.
const char kSearchOrgUsers[] =
    "select om.orgPin, om.parentID, om.orgName, um.nickname, um.namecard from OrgModel om left join  UserModel um on "
    "om.appPin = um.appPin  where om.orgKind = ? and (om.orgPin like ? escape '\\' or om.orgName like ? escape '\\' "
    "or um.nickname like ? escape '\\' or um.nickname_qp like ? escape '\\' or um.namecard like ? escape '\\' or "
    "um.namecard_qp like ? escape '\\') group by om.orgPin order by om.orgPin  limit 20";
// The placeholders are bound by position in BM_ReplaceOrgsRaw, so a change to the column order
// here has to be made in those binds too.
const char kInsertOrg[] = "INSERT INTO \"OrgModel\" (\"orgKind\",\"parentID\",\"orgPin\",\"appID\",\"appPin\","
                          "\"orgName\",\"groupID\") VALUES (?,?,?,?,?,?,?);";

// Builds a two-level tree in which each group is followed by its members. For g = 2 and m = 5 the
// group has pin 1002, and the member is colleague205 with parentID "1002" and groupID 1002.
std::vector<OrgModel> organisation()
{
    std::vector<OrgModel> orgs;
    for (int g = 0; g < kGroups; ++g) {
        OrgModel group;
        group.orgKind = 1;
        group.groupID = u64(1000 + g);
        group.orgPin = std::to_string(group.groupID);
        group.orgName = "Team " + std::to_string(g);
        // Copied rather than moved, because the member loop below still reads the group's pin and
        // ID.
        orgs.push_back(group);
        for (int m = 0; m < kColleaguesPerGroup; ++m) {
            OrgModel member;
            member.orgKind = 10;
            member.parentID = group.orgPin;
            member.orgPin = "colleague" + std::to_string(g * kColleaguesPerGroup + m);
            member.appID = kOrgMemberApp;
            // Contacts copies this value into the colleague's UserModel, and the org search joins
            // the two tables on it, so both sides must hold the same string.
            member.appPin = member.orgPin + ":" + kOrgMemberApp;
            member.orgName = "Colleague " + std::to_string(g * kColleaguesPerGroup + m);
            member.groupID = group.groupID;
            orgs.push_back(member);
        }
    }
    return orgs;
}

// A user's contacts.db with 50,000 customers and 5,000 colleagues (cards, half of
// them with a presence), and a raw connection to the same file.
class Contacts
{
public:
    // Opens the store first so that the file and its tables exist, fills them through the store's
    // own save methods, and opens the raw connection last.
    Contacts()
    {
        storage.openDatabaseWithPath(dir.path().toStdString(), "waiter");
        std::vector<UserModel> users;
        for (int n = 0; n < kCustomers; ++n) {
            UserModel user;
            user.app = "im.customer";
            user.pin = user.realPin = "buyer" + std::to_string(n);
            user.appPin = user.pin + ":im.customer";
            user.nickname = "Customer " + std::to_string(n);
            user.nickname_qp = "customer " + std::to_string(n);
            user.userName = "b" + std::to_string(n * 7);
            user.shopName = "Shop " + std::to_string(n % 500);
            user.avatar = "https://img.example/avatar/" + std::to_string(n) + ".png";
            // Rises with n, so the customer search, which sorts by this field downwards, puts
            // buyer49999 ahead of buyer0 when both match.
            user.lastTimestamp = 1700000000000ull + u64(n);
            users.push_back(std::move(user));
        }
        orgs = organisation();
        std::vector<UserStatus> statuses;
        for (const OrgModel& org : orgs) {
            if (org.orgKind != 10)
                continue;
            UserModel colleague;
            colleague.app = kOrgMemberApp;
            colleague.pin = colleague.realPin = org.orgPin;
            colleague.appPin = org.appPin;
            colleague.nickname = org.orgName;
            // The count of statuses so far moves on at even-numbered colleagues, so a quarter of
            // them get a card: numbers 0, 7, 8, 15, 16 and so on. Number 7 sees four statuses
            // (from 0, 2, 4 and 6), and 4 % 4 is 0.
            colleague.namecard = statuses.size() % 4 == 0 ? "Desk " + org.orgPin : std::string();
            users.push_back(std::move(colleague));
            // The character codes of the even digits are even, so this picks pins ending in 0, 2,
            // 4, 6 or 8. The size test caps the list at 2,500, which is reached at colleague4998.
            if (statuses.size() * 2 < size_t(kGroups * kColleaguesPerGroup) && org.orgPin.back() % 2 == 0) {
                // Filled from org, because colleague was moved into users above and its strings
                // can no longer be relied on.
                UserStatus status;
                status.app = kOrgMemberApp;
                status.pin = org.orgPin;
                status.appPin = org.appPin;
                status.status = 1 + int(statuses.size() % 3);
                statuses.push_back(status);
            }
        }
        storage.saveUserModels(users);
        storage.saveUserStatuses(statuses);
        storage.replaceOrgs(orgs);
        sqlite3_open((dir.path().toStdString() + "/contacts/database/contacts.db").c_str(), &raw);
    }
    // Both connections are closed here, before the members are destroyed and the temporary folder
    // is deleted with the database in it.
    ~Contacts()
    {
        sqlite3_close(raw);
        storage.close();
    }

    // Declared first so that it is destroyed last, after the store that works inside it.
    QTemporaryDir dir;
    user::UserStorage storage;
    // Kept after seeding because both replace benchmarks write these same rows back, which leaves
    // the table's content as the other benchmarks expect it.
    std::vector<OrgModel> orgs;
    sqlite3* raw = nullptr;
};

// Seeds on the first call and then returns the same object. The benchmarks call it ahead of their
// timed loop, so seeding is not measured, and a function that the library runs several times does
// not seed again.
Contacts& contacts()
{
    static Contacts store;
    return store;
}

// --- The customer search ------------------------------------------------------------------

void BM_SearchUsers(benchmark::State& state)
{
    Contacts& c = contacts();
    size_t found = 0;
    for (auto _ : state) {
        std::vector<UserModel> users;
        // More rows match than the limit lets through: 15 customers by number (4321, 14321 to
        // 44321, 43210 to 43219) and 11 more by userName, such as buyer4903 with b34321. That
        // makes 26 for 20 places.
        c.storage.searchUsers("im.customer", "4321", kLimit, "waiter", users);
        found = users.size();
        benchmark::DoNotOptimize(users.data());
    }
    state.counters["found"] = double(found);
}

void BM_SearchUsersRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* statement = nullptr;
    // Compiled once outside the loop, so the timed part is binding, stepping and copying the rows
    // out.
    sqlite3_prepare_v2(c.raw, kSearchUsers, -1, &statement, nullptr);
    size_t found = 0;
    for (auto _ : state) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // comes before the binds. On the first pass it changes nothing.
        sqlite3_reset(statement);
        bindText(statement, 1, "%im.customer");
        for (int i = 2; i <= 8; ++i)
            bindText(statement, i, "%4321%");
        std::vector<UserModel> users;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            UserModel user;
            user.appPin = textAt(statement, 0);
            user.app = textAt(statement, 1);
            user.pin = textAt(statement, 2);
            // Applied after SQL has cut the result to 20 rows, so a row dropped here is not
            // replaced by a further match.
            if (user.pin == "waiter")
                continue;
            user.nickname = textAt(statement, 3);
            user.avatar = textAt(statement, 4);
            user.namecard = textAt(statement, 5);
            user.teamID = textAt(statement, 6);
            users.push_back(std::move(user));
        }
        found = users.size();
        benchmark::DoNotOptimize(users.data());
    }
    // The connection outlives this function, and sqlite3_close refuses to close one that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    state.counters["found"] = double(found);
}

// --- The organisation -------------------------------------------------------------------------

void BM_SearchOrgUsers(benchmark::State& state)
{
    Contacts& c = contacts();
    size_t found = 0;
    for (auto _ : state) {
        std::vector<OrgModel> members;
        // 95 colleague numbers contain 77, so the limit applies here too. Pins sort as text, which
        // puts colleague1077 first and colleague1977 twentieth, ahead of colleague77.
        c.storage.searchOrgUsers("77", kLimit, "waiter", members);
        found = members.size();
        benchmark::DoNotOptimize(members.data());
    }
    state.counters["found"] = double(found);
}

void BM_SearchOrgUsersRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(c.raw, kSearchOrgUsers, -1, &statement, nullptr);
    size_t found = 0;
    for (auto _ : state) {
        sqlite3_reset(statement);
        sqlite3_bind_int(statement, 1, 10);
        for (int i = 2; i <= 7; ++i)
            bindText(statement, i, "%77%");
        std::vector<OrgModel> members;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            OrgModel member;
            member.orgKind = 10;
            member.orgPin = textAt(statement, 0);
            if (member.orgPin == "waiter")
                continue;
            member.parentID = textAt(statement, 1);
            member.orgName = textAt(statement, 2);
            const std::string nickname = textAt(statement, 3);
            const std::string namecard = textAt(statement, 4);
            // A name card wins over a nickname, and a nickname over the stored orgName. Of the 20
            // rows found, colleague1775 becomes "Desk colleague1775", while colleague1077 has no
            // card and shows its nickname.
            if (!namecard.empty())
                member.orgName = namecard;
            else if (!nickname.empty())
                member.orgName = nickname;
            members.push_back(std::move(member));
        }
        found = members.size();
        benchmark::DoNotOptimize(members.data());
    }
    sqlite3_finalize(statement);
    state.counters["found"] = double(found);
}

void BM_OrgTree(benchmark::State& state)
{
    Contacts& c = contacts();
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<OrgModel> orgs;
        c.storage.orgTree(1, "waiter", orgs);
        listed = orgs.size();
        benchmark::DoNotOptimize(orgs.data());
    }
    state.counters["listed"] = double(listed);
}

void BM_OrgTreeRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    // Constructed before the loop, so its setup is not part of the measured time.
    RawOrgTree raw(c.raw);
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<OrgModel> orgs;
        raw.read("waiter", orgs);
        listed = orgs.size();
        benchmark::DoNotOptimize(orgs.data());
    }
    state.counters["listed"] = double(listed);
}

void BM_ReplaceOrgs(benchmark::State& state)
{
    Contacts& c = contacts();
    for (auto _ : state) {
        if (!c.storage.replaceOrgs(c.orgs))
            state.SkipWithError("replaceOrgs failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(c.orgs.size()));
}

void BM_ReplaceOrgsRaw(benchmark::State& state)
{
    Contacts& c = contacts();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(c.raw, kInsertOrg, -1, &insert, nullptr);
    for (auto _ : state) {
        // One transaction covers the delete and all 5,050 inserts, so there is a single commit per
        // pass. IMMEDIATE takes the write lock at the start instead of at the first write, as the
        // store holds its own connection to this file.
        sqlite3_exec(c.raw, "BEGIN IMMEDIATE; DELETE FROM \"OrgModel\";", nullptr, nullptr, nullptr);
        for (const OrgModel& org : c.orgs) {
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, org.orgKind);
            bindText(insert, 2, org.parentID);
            bindText(insert, 3, org.orgPin);
            bindText(insert, 4, org.appID);
            bindText(insert, 5, org.appPin);
            bindText(insert, 6, org.orgName);
            sqlite3_bind_int64(insert, 7, sqlite3_int64(org.groupID));
            sqlite3_step(insert);
        }
        if (sqlite3_exec(c.raw, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * int64_t(c.orgs.size()));
}

// --- A roster push --------------------------------------------------------------------------------

const std::string& rosterPush()
{
    // The lambda runs once, on the first call, and both roster benchmarks then parse the identical
    // text.
    static const std::string text = [] {
        // Remark names of Chinese characters with a number, as agents write them.
        const char* const names[] = {"\xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e", "\xe6\x9d\x8e\xe5\x9b\x9b",
                                     "\xe5\xbc\xa0\xe4\xb8\x89\xe4\xb8\xb0", "\xe8\x80\x81\xe5\xae\xa2\xe6\x88\xb7"};
        Json::Value body(Json::objectValue);
        body["labelId"] = "7";
        body["ver"] = 19;
        // Starts as a null member and becomes an array at the first append.
        Json::Value& rosters = body["rosters"];
        for (int n = 0; n < kRosterContacts; ++n) {
            Json::Value entry(Json::objectValue);
            entry["app"] = "im.customer";
            entry["pin"] = "Buyer" + std::to_string(n);
            // Cycles through the four names: n = 5 takes the second one and ends in 5.
            entry["note"] = std::string(names[n % 4]) + std::to_string(n);
            rosters.append(entry);
        }
        return JSONUtils::stringFromJSON(body);
    }();
    return text;
}

// The baseline for BM_RosterPushToContacts, which does the same parse; the difference between the
// two is the cost of turning entries into models.
void BM_RosterPushParseOnly(benchmark::State& state)
{
    const std::string& text = rosterPush();
    for (auto _ : state) {
        Json::Value body;
        JSONUtils::parseJSON(text, body);
        benchmark::DoNotOptimize(body);
    }
    state.SetItemsProcessed(state.iterations() * kRosterContacts);
}

void BM_RosterPushToContacts(benchmark::State& state)
{
    const std::string& text = rosterPush();
    size_t read = 0;
    for (auto _ : state) {
        Json::Value body;
        JSONUtils::parseJSON(text, body);
        std::vector<UserModel> users;
        const Json::Value& rosters = JSONUtils::optObject("rosters", body);
        // Room for every entry up front keeps reallocation of the vector out of the measured time.
        users.reserve(rosters.size());
        for (const Json::Value& entry : rosters) {
            UserModel user;
            if (user::UserSerializer::parseRoster(entry, user))
                users.push_back(std::move(user));
        }
        read = users.size();
        benchmark::DoNotOptimize(users.data());
    }
    // Counts just the entries that parseRoster accepted, so a value below 2,000 shows that some
    // were turned down, while the items processed below count all entries.
    state.counters["contacts"] = double(read);
    state.SetItemsProcessed(state.iterations() * kRosterContacts);
}

} // namespace

// Each store benchmark is registered next to its raw counterpart, so the two appear on
// neighbouring lines of the report.
BENCHMARK(BM_SearchUsers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchUsersRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOrgUsers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOrgUsersRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrgTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrgTreeRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceOrgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceOrgsRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterPushParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RosterPushToContacts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
