#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"
#include "vorq_waiter/WaiterModels.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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
    // The stored sessions of a batch's customers, each the row consultSession reads,
    // by (venderId, appID, pin); read a few dozen customers to a statement.
    using ConsultKey = std::tuple<std::string, std::string, std::string>;
    using ConsultRows = std::map<ConsultKey, std::shared_ptr<ConsultSession>>;
    ConsultRows consultSessions(const std::vector<ConsultSession>& customers);
    bool insertSession(const ConsultSession& session);
    bool updateSession(const ConsultSession& session);
    bool updateSessionIncomingCtn(const ConsultSession& session);
    // The steps in one transaction while the file is open, so that a batch commits
    // once; as they come otherwise.
    void inOneTransaction(const std::function<void()>& steps);

    // Transfer targets in orderID order: the shops, and the groups by their vendor id
    // (none without one), read in one statement.
    bool allTransferGroups(std::vector<TransferGroup>& out);
    bool groupsByVender(std::map<std::string, std::vector<TransferGroup>>& out);
    // Groups whose name or pinyin holds the keyword, taken literally; false for an
    // empty keyword.
    bool searchTransferGroup(const std::string& keyword, std::vector<TransferGroup>& out);
    // The table becomes the list, in one transaction.
    bool saveTransferGroups(const std::vector<TransferGroup>& groups);

    // --- Quick replies: kind 0 is refused where the kind is an argument --------------
    bool groups(int qrType, std::vector<QRGroup>& out);
    std::shared_ptr<QRGroup> groupWithID(int qrType, u64 groupID);
    std::shared_ptr<QRGroup> groupWithName(int qrType, const std::string& groupName);
    int groupCount(int qrType);
    // The largest orderID, its low 32 bits; 0 for none.
    int lastGroupOrder(int qrType);
    bool insertQRGroup(const QRGroup& group);
    bool updateQRGroupName(const QRGroup& group);
    // The groups' orderID and their phrases' groupOrder, in one transaction.
    bool updateQRGroupOrder(const std::vector<QRGroup>& groups);
    // The group and its phrases, in one transaction.
    bool deleteQRGroup(int qrType, u64 groupID);
    bool phrases(int qrType, u64 groupID, std::vector<QRPhrase>& out);
    // Every phrase of the kind by orderID, in one query.
    bool phrases(int qrType, std::vector<QRPhrase>& out);
    std::shared_ptr<QRPhrase> phraseWithID(int qrType, u64 groupID, u64 phraseID);
    std::shared_ptr<QRPhrase> phraseWithContent(int qrType, u64 groupID, const std::string& content);
    std::shared_ptr<QRPhrase> phraseWithContentAndCode(int qrType, u64 groupID, const std::string& content,
                                                       const std::string& quickCode);
    int phraseCount(int qrType, u64 groupID);
    int lastPhraseOrder(int qrType, u64 groupID);
    bool insertQRPhrase(const QRPhrase& phrase);
    bool insertQRPhrases(const std::vector<QRPhrase>& phrases);
    // content, quickCode, url and localName; refused for an empty content.
    bool updateQRPhrase(const QRPhrase& phrase);
    bool updateQRPhrasesOrder(const std::vector<QRPhrase>& phrases);
    // The phrase found by its old place takes the record's group, orders and id.
    bool movePhrase(int qrType, u64 oldGroupID, u64 oldPhraseID, const QRPhrase& phrase);
    bool deleteQRPhrase(int qrType, u64 groupID, u64 phraseID);
    bool deleteAllQR(int qrType);
    // Phrases whose code or content holds the keyword, taken literally: the kind's in
    // group then phrase order; searchGroupPhrases at most 500, searchPhrases at most 100,
    // every phrase of the kind for an empty keyword.
    bool searchGroupPhrases(int qrType, const std::string& keyword, std::vector<QRPhrase>& out);
    bool searchPhrases(int qrType, const std::string& keyword, std::vector<QRPhrase>& out);

    // --- To-do tasks by (cPin, cApp, venderId, createdStatus), types, notices ----------
    std::shared_ptr<TodoTaskModel> todoTask(const std::string& venderId, const std::string& cApp,
                                            const std::string& cPin, int createdStatus);
    // Server tasks (todoID above 0, createdStatus 0) in the state.
    int todoTaskCount(const std::string& todoItemStatus);
    bool insertTodoTask(const TodoTaskModel& task);
    bool insertTodoTasks(const std::vector<TodoTaskModel>& tasks);
    // Every column of the task stored under the same key.
    bool updateTodoCreatedStatus(const TodoTaskModel& task);
    bool updateTodoCountdown(const TodoTaskModel& task);
    bool updateTodoRefreshTime(const TodoTaskModel& task);
    // todoID, todoItemStatus, overdueStatus and refreshTime of each.
    bool updateTodoTasks(const std::vector<TodoTaskModel>& tasks);
    // The server tasks (todoID above 0, createdStatus 0).
    bool serverTodoTasks(std::vector<TodoTaskModel>& out);
    bool deleteTodoTask(const std::string& venderId, const std::string& cApp, const std::string& cPin,
                        int createdStatus);
    // The tasks refreshed before the time; 0 deletes nothing.
    bool deleteTodoTasks(u64 beforeTime);
    bool todoTypes(int parentIdx, std::vector<TodoTypeModel>& out);
    bool insertTodoTypes(const std::vector<TodoTypeModel>& types);
    bool deleteAllTodoTypes();
    // The stored type tree: the top-level types and the children of each by its typeIdx.
    // Read once and kept until the tree is written or the file is opened again.
    void todoTypeTree(std::vector<TodoTypeModel>& roots, std::map<int, std::vector<TodoTypeModel>>& children);
    // The stored tree becomes the types; nothing is written when they are the ones last
    // written to this file.
    bool replaceTodoTypes(const std::vector<TodoTypeModel>& types);
    std::shared_ptr<NewFeaturesModel> newFeature(u64 nfID);
    // Unexpired notices at state 0, newest first; the count takes those below 2.
    bool validNewFeatures(u64 now, std::vector<NewFeaturesModel>& out);
    int newFeaturesCount(u64 now);
    bool updateNewFeatureDlState(const NewFeaturesModel& feature);
    // Raises every notice below the state to it.
    bool updateNewFeaturesState(int state);
    bool removeAllNewFeatures();

    // The key-value settings: a key holds a text or an integer; writing one resets
    // the other. An empty key is neither read nor written.
    std::string textValueWithKey(const std::string& key);
    i64 int64ValueWithKey(const std::string& key);
    bool updateValueWithKey(const std::string& key, const std::string& text);
    bool updateValueWithKey(const std::string& key, i64 value);

private:
    void declareTables();
    void forgetTodoTypes();

    // The type tree as the file holds it, while known.
    struct TodoTypeTree
    {
        bool read = false;
        std::vector<TodoTypeModel> roots;
        std::map<int, std::vector<TodoTypeModel>> children;
        bool written = false;
        std::vector<TodoTypeModel> writtenTypes;
    };
    TodoTypeTree m_todoTypes;
};

} // namespace waiter
