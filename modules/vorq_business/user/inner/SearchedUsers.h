#pragma once

#include "vorq_base/Types.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct UserModel;

namespace user {

// One stored user as the customer search reads it.
struct SearchedUser
{
    enum Column { App, Pin, Nickname, NicknameQp, Namecard, NamecardQp, UserName, ShopName, LastTimestamp };

    i64 rowid = 0;
    std::string appPin, app, pin, nickname, avatar, namecard, teamID;
    std::string nicknameQp, namecardQp, userName, shopName;
    i64 lastTimestamp = 0;
    // Bit 1 << Column of each column that is NULL.
    unsigned nulls = 0;
};

// The stored users held in memory for the customer search, so that a search runs no
// statement. It answers as the stored statement does: the app ends with the text and a
// searched column contains the key, both literally with ASCII letters matched without
// case and a NULL column never matching; the newest lastTimestamp first (NULL last),
// then the order of the rows; the limit taken before the excluded pin is left out.
// The store tells it which rows each write touched; those are read again before the
// next search. Used on the "contacts" queue only.
class SearchedUsers
{
public:
    bool isLoaded() const { return m_loaded; }
    // The whole table, read again.
    void load(std::vector<SearchedUser> users);
    // Not loaded, nothing waiting: the next search reads the table whole.
    void forget();
    // A write touched the row. Past a bound the copy is forgotten instead.
    void rowChanged(i64 rowid);
    // The rows touched since the last call; read them and hand them to refresh.
    std::vector<i64> takeChanged();
    // The touched rows as read again: those not found were deleted.
    void refresh(const std::vector<i64>& touched, std::vector<SearchedUser> found);

    void search(const std::string& app, const std::string& key, int limit, const std::string& excludePin,
                std::vector<UserModel>& users) const;

private:
    static const int kSearchedColumns = 7;
    // A user's place in m_folded, in the statement's order.
    struct Row
    {
        const SearchedUser* user = nullptr;
        std::string foldedApp;
        // Where each searched column's folded text ends (a NUL follows it); the first
        // begins at begin.
        std::size_t begin = 0;
        std::size_t ends[kSearchedColumns] = {};
    };

    // The rows and their texts laid out again after a change.
    void order();
    bool containsKey(const Row& row, const std::string& foldedKey) const;

    bool m_loaded = false;
    std::unordered_map<i64, SearchedUser> m_users;
    std::vector<Row> m_rows;
    // Every row's searched columns folded, one after another, so that a key is looked
    // for in one pass over contiguous text.
    std::string m_folded;
    std::unordered_set<i64> m_changed;
};

} // namespace user
