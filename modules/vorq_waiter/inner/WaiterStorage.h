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
    // created vendors first and to-do tasks last, then the columns that older files
    // lack and the indexes; false at the first table that fails.
    bool createTables() override;

    // The quick replies of the type become the given ones, in one transaction; those
    // of other types stay. False for type 0 or a closed file.
    bool saveQuickReply(int qrType, const std::vector<QRGroup>& groups, const std::vector<QRPhrase>& phrases);
    // In one transaction: the removed marks of the updates by nfID, the additions,
    // then every notice marked removed goes. A failing step keeps nothing.
    bool saveNewFeatures(const std::vector<NewFeaturesModel>& updates, const std::vector<NewFeaturesModel>& additions);

    // Opens "waiter/database/waiter.db" under the user folder, its key from the pin;
    // an open file of that folder stays as it is (the callback kept as it was),
    // another one is closed first. The callback hears the connection's errors. False
    // when the user folder is missing or the file cannot be opened.
    virtual bool openDatabaseWithPath(const std::string& userPath, const std::string& pin,
                                      std::function<void(int)> errorCallback);
    virtual bool closeDatabase();
    // When the callback is set: runs the check and calls it at once, true when damaged.
    virtual void checkIntegrity(std::function<void(bool damaged)> callback);

    // The clean-up: customers with no mark at all, and the products and consult
    // sessions stored after 0 and before the time (0 deletes nothing).
    virtual bool deleteUnmarkedCustomers();
    virtual bool deleteProducts(u64 beforeTime);
    virtual bool deleteSessions(u64 beforeTime);

    // Customers by appPin. Updates write the four marks (or the refresh time).
    std::shared_ptr<CustomerModel> customer(const std::string& appPin);
    bool insertCustomer(const CustomerModel& customer);
    bool insertCustomers(const std::vector<CustomerModel>& customers);
    bool updateCustomer(const CustomerModel& customer);
    bool updateCustomers(const std::vector<CustomerModel>& customers);
    bool updateCustomersTimestamp(const std::vector<CustomerModel>& customers);
    bool deleteCustomer(const std::string& appPin);
    // Inserts and updates of the four marks, in one transaction; nothing to do is true.
    bool saveCustomers(const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed);
    // Every blacklist mark cleared, then the inserts and updates, in one transaction.
    bool replaceBlacklist(const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed);
    // Customer lists: blacklist ascending; starred by time (flag 0 or less: every
    // starred customer; above 0: those whose flags hold all its bits); one order state.
    bool blacklistCustomers(std::vector<CustomerModel>& out);
    bool starredCustomers(int flag, std::vector<CustomerModel>& out);
    bool orderStatusCustomers(int orderStatus, std::vector<CustomerModel>& out);
    int starredCount(int flag);
    int blacklistCount();
    int orderStatusCount(int orderStatus);
    // Every mark of the kind back to 0.
    bool resetBlacklist();
    bool resetOrderStatus();

    // Vendors, entrance names and product cards, each by its key columns.
    std::shared_ptr<VenderModel> vender(const std::string& venderID);
    bool insertVender(const VenderModel& vender);
    bool updateVender(const VenderModel& vender);
    std::shared_ptr<ConsultEntrance> consultEntrance(const std::string& entryKey);
    bool insertEntrance(const ConsultEntrance& entrance);
    bool updateEntrance(const ConsultEntrance& entrance);
    std::shared_ptr<ProductModel> product(const std::string& pid, const std::string& buId,
                                          const std::string& channelTag, const std::string& venderID);
    bool insertProduct(const ProductModel& product);
    bool updateProductChannelTag(const ProductModel& product);
    bool updateProductButtons(const ProductModel& product);

    // Consult sessions by customer and vendor (an empty vendor matches empty ones).
    std::shared_ptr<ConsultSession> consultSession(const std::string& venderId, const std::string& appID,
                                                   const std::string& pin);
    bool insertSession(const ConsultSession& session);
    bool updateSession(const ConsultSession& session);
    bool updateSessionIncomingCtn(const ConsultSession& session);

    // Transfer targets in orderID order: the shops, and one shop's groups.
    bool allTransferGroups(std::vector<TransferGroup>& out);
    bool transferGroups(const std::string& venderId, std::vector<TransferGroup>& out);
    // Groups whose name or pinyin holds the keyword, taken literally; false for an
    // empty keyword.
    bool searchTransferGroup(const std::string& keyword, std::vector<TransferGroup>& out);
    // The table becomes the list, in one transaction.
    bool saveTransferGroups(const std::vector<TransferGroup>& groups);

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
