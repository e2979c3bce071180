#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace waiter {

// waiter.db of the logged-in account, in "<user folder>/waiter/database": one table
// per waiter row and the module's key-value settings. Used on the "waiter" queue
// only. A closed database answers every query with its empty result. The operations
// that the module front calls are virtual, so that a test stands in a recording store.
class VORQ_CORE_EXPORT WaiterStorage : public CoreStore, public std::enable_shared_from_this<WaiterStorage>
{
public:
    WaiterStorage() = default;
    ~WaiterStorage() override = default;

    // The eleven tables, each named as its row, declared once per connection and
    // created vendors first and to-do tasks last; false at the first that fails.
    bool createTables() override;

    // The quick replies of the type become the given ones, in one transaction; those
    // of other types stay. False for type 0 or a closed file.
    bool saveQuickReply(int qrType, const std::vector<QRGroup>& groups, const std::vector<QRPhrase>& phrases);
    // In one transaction: the removed marks of the updates by nfID, the additions,
    // then every notice marked removed goes. A failing step keeps nothing.
    bool saveNewFeatures(const std::vector<NewFeaturesModel>& updates, const std::vector<NewFeaturesModel>& additions);

    // Opens the account's file under the user folder; an open file of that folder
    // stays as it is, another one is closed first. False when the user folder is
    // missing.
    virtual bool openDatabaseWithPath(const std::string& userPath, const std::string& pin,
                                      std::function<void(int)> errorCallback) = 0;
    virtual bool closeDatabase() = 0;
    // When the callback is set: runs the check and calls it at once, true when damaged.
    virtual void checkIntegrity(std::function<void(bool damaged)> callback) = 0;

    // The clean-up: customers with no mark at all, and the products and consult
    // sessions stored before the time (0 deletes nothing).
    virtual bool deleteUnmarkedCustomers() = 0;
    virtual bool deleteProducts(u64 beforeTime) = 0;
    virtual bool deleteSessions(u64 beforeTime) = 0;

    // Customer lists: blacklist ascending; starred by time (flag 0 or less: every
    // starred customer; above 0: those whose flags hold all its bits); one order state.
    bool blacklistCustomers(std::vector<CustomerModel>& out);
    bool starredCustomers(int flag, std::vector<CustomerModel>& out);
    bool orderStatusCustomers(int orderStatus, std::vector<CustomerModel>& out);
    int starredCount(int flag);
    int blacklistCount();
    int orderStatusCount(int orderStatus);

    // Transfer targets in orderID order: the shops, and one shop's groups.
    bool allTransferGroups(std::vector<TransferGroup>& out);
    bool transferGroups(const std::string& venderId, std::vector<TransferGroup>& out);
    // Groups whose name or pinyin holds the keyword; false for an empty keyword.
    bool searchTransferGroup(const std::string& keyword, std::vector<TransferGroup>& out);

    bool updateTodoCountdown(const TodoTaskModel& task);

    // The key-value settings: a key holds a text or an integer; writing one resets
    // the other. An empty key is neither read nor written.
    std::string textValueWithKey(const std::string& key);
    i64 int64ValueWithKey(const std::string& key);
    bool updateValueWithKey(const std::string& key, const std::string& text);
    bool updateValueWithKey(const std::string& key, i64 value);

private:
    void declareTables();
};

} // namespace waiter
