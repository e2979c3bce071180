#pragma once

#include "CoreStore.h"
#include "vorq_base/Types.h"

#include <memory>
#include <string>
#include <vector>

// One remembered search keyword (table "SearchKey").
struct SearchKey
{
    std::string searchText;
    u64 timestamp = 0;
};

// The logged-in user's store "<user folder>/datas/workbench.db": the search history
// and the per-user keys (among them the workbench gray configuration and the
// settings). Opened at each change of user on the "core" queue; takes no lock of its
// own. Operations answer false, 0, "" or null on a closed store and for an empty key
// or search text.
class VORQ_CORE_EXPORT DataStorage : public CoreStore
{
public:
    bool openDatabaseWithPath(const std::string& userFolder, const std::string& pin);
    bool openDatabase(const std::string& folder, const std::string& keyText);
    bool createTables() override;

    // The 110 newest, newest first.
    bool querySearchKeys(std::vector<SearchKey>& keys);
    std::shared_ptr<SearchKey> querySearchKey(const std::string& searchText);
    bool insertSearchKey(const SearchKey& key);
    // The stored time of key.searchText becomes key.timestamp.
    bool updateSearchKey(const SearchKey& key);
    // Rows older than the time; nothing for 0.
    void deleteSearchKeysBefore(u64 timestamp);
    bool deleteAllSearchKeys();
};
