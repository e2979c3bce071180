/*
 * Answers user searches from memory, with rows kept in result order and their searched columns
 * folded to lower case in one long string. load() fills the copy; after that rowChanged() collects
 * touched rowids, takeChanged() hands them out and refresh() swaps in the rows read again. Each
 * Row points into m_users and holds offsets into m_folded, so every change of the users must be
 * followed by order() before the next search.
 */
#include "SearchedUsers.h"

#include "vorq_business/user/UserModel.h"

#include <algorithm>
#include <string_view>

namespace user {

namespace {

// The rows touched between two searches that are read again one by one; more, and the
// table is read whole.
const std::size_t kMostChangedRows = 4096;

// LIKE's case rule: ASCII letters only.
void appendFolded(std::string& out, const std::string& text)
{
    // Only the newly added tail is folded, so order() can build its long string without going over
    // earlier rows again. Adding "Ab-9" appends "ab-9".
    const std::size_t from = out.size();
    out += text;
    for (std::size_t i = from; i < out.size(); ++i) {
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = char(out[i] - 'A' + 'a');
    }
}

std::string folded(const std::string& text)
{
    std::string out;
    appendFolded(out, text);
    return out;
}

bool isNull(const SearchedUser& user, int column)
{
    return user.nulls & (1u << column);
}

// The statement's order: the newest lastTimestamp first, NULL after every number, then
// the rows as the table holds them.
bool comesBefore(const SearchedUser* a, const SearchedUser* b)
{
    const bool aNull = isNull(*a, SearchedUser::LastTimestamp);
    const bool bNull = isNull(*b, SearchedUser::LastTimestamp);
    // Exactly one of the two is NULL here, and a goes first when that one is b.
    if (aNull != bNull)
        return bNull;
    if (!aNull && a->lastTimestamp != b->lastTimestamp)
        return a->lastTimestamp > b->lastTimestamp;
    // The rowid settles ties, so the result depends neither on the map's iteration order nor on
    // std::sort, which is not stable.
    return a->rowid < b->rowid;
}

} // namespace

void SearchedUsers::load(std::vector<SearchedUser> users)
{
    forget();
    m_users.reserve(users.size());
    for (SearchedUser& user : users) {
        const i64 rowid = user.rowid;
        m_users[rowid] = std::move(user);
    }
    m_loaded = true;
    order();
}

void SearchedUsers::forget()
{
    m_loaded = false;
    m_users.clear();
    m_rows.clear();
    m_folded.clear();
    m_changed.clear();
}

void SearchedUsers::rowChanged(i64 rowid)
{
    // Before a load there is no copy to go stale, and load() brings every row anyway.
    if (!m_loaded)
        return;
    m_changed.insert(rowid);
    // 4096 noted rows are still kept; one more drops the whole copy, and further changes are
    // ignored until load() runs again.
    if (m_changed.size() > kMostChangedRows)
        forget();
}

std::vector<i64> SearchedUsers::takeChanged()
{
    // The rowids are handed out once. A caller that takes them must follow with refresh(), or
    // those rows stay outdated here.
    std::vector<i64> changed(m_changed.begin(), m_changed.end());
    m_changed.clear();
    return changed;
}

void SearchedUsers::refresh(const std::vector<i64>& touched, std::vector<SearchedUser> found)
{
    // Touched rows go first, so one deleted from the table disappears: with 3 and 8 touched and
    // only 8 found, 3 is gone and 8 is replaced.
    for (i64 rowid : touched)
        m_users.erase(rowid);
    for (SearchedUser& user : found) {
        const i64 rowid = user.rowid;
        m_users[rowid] = std::move(user);
    }
    order();
}

void SearchedUsers::order()
{
    std::vector<const SearchedUser*> ordered;
    ordered.reserve(m_users.size());
    for (const auto& entry : m_users)
        ordered.push_back(&entry.second);
    std::sort(ordered.begin(), ordered.end(), comesBefore);
    m_rows.clear();
    m_rows.resize(ordered.size());
    m_folded.clear();
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const SearchedUser& user = *ordered[i];
        Row& row = m_rows[i];
        row.user = &user;
        row.foldedApp = folded(user.app);
        row.begin = m_folded.size();
        // The order must follow the column numbers from SearchedUser::Pin on, since containsKey()
        // finds the NULL bit of each text by the same index.
        const std::string* searched[kSearchedColumns] = {&user.pin,        &user.nickname, &user.nicknameQp,
                                                         &user.namecard,   &user.namecardQp, &user.userName,
                                                         &user.shopName};
        for (int column = 0; column < kSearchedColumns; ++column) {
            appendFolded(m_folded, *searched[column]);
            // The end excludes the NUL. If the first row starts with pin "Ab" and nickname "Cd",
            // the text begins "ab", NUL, "cd", NUL, with ends 2 and 5.
            row.ends[column] = m_folded.size();
            m_folded += '\0';
        }
    }
}

bool SearchedUsers::containsKey(const Row& row, const std::string& foldedKey) const
{
    std::size_t begin = row.begin;
    for (int column = 0; column < kSearchedColumns; ++column) {
        const std::size_t end = row.ends[column];
        // A NULL column matches nothing, not even an empty key, which does match any column that
        // holds a value.
        if (!isNull(*row.user, SearchedUser::Pin + column) &&
            std::string_view(m_folded).substr(begin, end - begin).find(foldedKey) != std::string_view::npos)
            return true;
        begin = end + 1;
    }
    return false;
}

void SearchedUsers::search(const std::string& app, const std::string& key, int limit, const std::string& excludePin,
                           std::vector<UserModel>& users) const
{
    const std::string foldedApp = folded(app);
    const std::string foldedKey = folded(key);
    // The app is compared by its ending, ignoring ASCII case: "shop" accepts "My.Shop". An empty
    // app accepts every row whose app is not NULL.
    auto appMatches = [&foldedApp](const Row& row) {
        const std::string& text = row.foldedApp;
        return !isNull(*row.user, SearchedUser::App) && text.size() >= foldedApp.size() &&
               text.compare(text.size() - foldedApp.size(), foldedApp.size(), foldedApp) == 0;
    };
    // A key without a NUL cannot match across the NUL that ends each column, so one pass
    // over the whole text finds the rows in order; the rows holding it are then checked.
    const bool onePass = !foldedKey.empty() && foldedKey.find('\0') == std::string::npos;
    const std::string_view text(m_folded);
    if (limit > 0)
        users.reserve(users.size() + std::min<std::size_t>(limit, m_rows.size()));
    int taken = 0;
    for (std::size_t i = 0; i < m_rows.size() && (limit <= 0 || taken < limit); ++i) {
        if (onePass) {
            // Starting at the row's own beginning makes several hits in one row count once. With
            // rows beginning at 0, 20 and 45, a hit at 31 moves on to the second row; no hit means
            // no later row can match.
            const std::size_t hit = text.find(foldedKey, m_rows[i].begin);
            if (hit == std::string_view::npos)
                break;
            // The row holding the hit: rows begin in ascending order.
            while (i + 1 < m_rows.size() && m_rows[i + 1].begin <= hit)
                ++i;
        }
        const Row& row = m_rows[i];
        if (!appMatches(row) || (!onePass && !containsKey(row, foldedKey)))
            continue;
        // Counted before the pin is compared, so the excluded user takes up a place: limit 10 can
        // add 9 users.
        ++taken;
        const SearchedUser& found = *row.user;
        if (found.pin == excludePin)
            continue;
        UserModel user;
        user.appPin = found.appPin;
        user.app = found.app;
        user.pin = found.pin;
        user.nickname = found.nickname;
        user.avatar = found.avatar;
        user.namecard = found.namecard;
        user.teamID = found.teamID;
        users.push_back(std::move(user));
    }
}

} // namespace user
