// The rows of waiter.db that the waiter processor keeps: customers' marks, vendors,
// entrance names, product cards, consult sessions and transfer groups.
#include "WaiterStorage.h"

#include "vorq_database/inner/TableRows.h"
#include "vorq_database/inner/TextList.h"

namespace waiter {

namespace {

const std::vector<std::string> kCustomerMarks = {"blacklist", "starredFlag", "starredTime", "orderStatus"};
const std::vector<std::string> kProductKey = {"pid", "buId", "channelTag", "venderID"};
const std::vector<std::string> kSessionKey = {"appID", "pin", "venderId"};
const char kStarredAny[] = "starredFlag>?";
// Every bit of the flag set.
const char kStarredAll[] = "(starredFlag & ?) = ?";

} // namespace

// --- Customers ---------------------------------------------------------------------------------

std::shared_ptr<CustomerModel> WaiterStorage::customer(const std::string& appPin)
{
    return appPin.empty() ? nullptr : db::queryRow<CustomerModel>(*this, {}, "appPin=?", appPin);
}

bool WaiterStorage::insertCustomer(const CustomerModel& customer)
{
    return !customer.appPin.empty() && db::insertRow(*this, customer);
}

bool WaiterStorage::insertCustomers(const std::vector<CustomerModel>& customers)
{
    return !customers.empty() && db::insertRows(*this, customers, true);
}

bool WaiterStorage::updateCustomer(const CustomerModel& customer)
{
    return !customer.appPin.empty() && db::updateRow(*this, customer, kCustomerMarks, {"appPin"});
}

bool WaiterStorage::updateCustomers(const std::vector<CustomerModel>& customers)
{
    return !customers.empty() && db::updateRows(*this, customers, kCustomerMarks, {"appPin"}, true);
}

bool WaiterStorage::updateCustomersTimestamp(const std::vector<CustomerModel>& customers)
{
    return !customers.empty() && db::updateRows(*this, customers, {"timestamp"}, {"appPin"}, true);
}

bool WaiterStorage::deleteCustomer(const std::string& appPin)
{
    return !appPin.empty() && db::deleteRows<CustomerModel>(*this, "appPin=?", appPin);
}

bool WaiterStorage::deleteUnmarkedCustomers()
{
    return db::deleteRows<CustomerModel>(*this, "blacklist=? and starredFlag=? and starredTime=? and orderStatus=?", 0,
                                         0, 0, 0);
}

bool WaiterStorage::blacklistCustomers(std::vector<CustomerModel>& out)
{
    return db::queryRows(*this, out, {}, "blacklist>?", "", "order by blacklist asc", "", 0);
}

int WaiterStorage::blacklistCount()
{
    return db::countRows<CustomerModel>(*this, "blacklist>?", 0);
}

namespace {

bool writeCustomers(Database& db, const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed)
{
    return (added.empty() || db::insertRows(db, added, true))
        && (changed.empty() || db::updateRows(db, changed, kCustomerMarks, {"appPin"}, true));
}

} // namespace

bool WaiterStorage::saveCustomers(const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed)
{
    if (added.empty() && changed.empty())
        return true;
    return isOpen()
        && executeInTransaction([&](Database& db) { return writeCustomers(db, added, changed); });
}

bool WaiterStorage::replaceBlacklist(const std::vector<CustomerModel>& added, const std::vector<CustomerModel>& changed)
{
    return isOpen() && executeInTransaction([&](Database& db) {
        CustomerModel cleared;
        return db::updateRow(db, cleared, {"blacklist"}, "blacklist > ?", 0) && writeCustomers(db, added, changed);
    });
}

bool WaiterStorage::resetBlacklist()
{
    CustomerModel cleared;
    return db::updateRow(*this, cleared, {"blacklist"}, "blacklist > ?", 0);
}

bool WaiterStorage::starredCustomers(int flag, std::vector<CustomerModel>& out)
{
    if (flag <= 0)
        return db::queryRows(*this, out, {}, kStarredAny, "", "order by starredTime desc, pin asc", "", 0);
    return db::queryRows(*this, out, {}, kStarredAll, "", "order by starredTime desc, pin asc", "", flag, flag);
}

int WaiterStorage::starredCount(int flag)
{
    if (flag <= 0)
        return db::countRows<CustomerModel>(*this, kStarredAny, 0);
    return db::countRows<CustomerModel>(*this, kStarredAll, flag, flag);
}

bool WaiterStorage::orderStatusCustomers(int orderStatus, std::vector<CustomerModel>& out)
{
    return db::queryRows(*this, out, {}, "orderStatus=?", "", "order by pin asc", "", orderStatus);
}

int WaiterStorage::orderStatusCount(int orderStatus)
{
    return db::countRows<CustomerModel>(*this, "orderStatus=?", orderStatus);
}

bool WaiterStorage::resetOrderStatus()
{
    CustomerModel cleared;
    return db::updateRow(*this, cleared, {"orderStatus"}, "orderStatus > ?", 0);
}

// --- Vendors, entrance names, product cards -------------------------------------------------------

std::shared_ptr<VenderModel> WaiterStorage::vender(const std::string& venderID)
{
    return venderID.empty() ? nullptr : db::queryRow<VenderModel>(*this, {}, "venderID=?", venderID);
}

bool WaiterStorage::insertVender(const VenderModel& vender)
{
    return !vender.venderID.empty() && db::insertRow(*this, vender);
}

bool WaiterStorage::updateVender(const VenderModel& vender)
{
    return !vender.venderID.empty() && db::updateRow(*this, vender, {}, {"venderID"});
}

std::shared_ptr<ConsultEntrance> WaiterStorage::consultEntrance(const std::string& entryKey)
{
    return entryKey.empty() ? nullptr : db::queryRow<ConsultEntrance>(*this, {}, "entryKey=?", entryKey);
}

bool WaiterStorage::insertEntrance(const ConsultEntrance& entrance)
{
    return !entrance.entryKey.empty() && db::insertRow(*this, entrance);
}

bool WaiterStorage::updateEntrance(const ConsultEntrance& entrance)
{
    return !entrance.entryKey.empty() && db::updateRow(*this, entrance, {"entryName", "timestamp"}, {"entryKey"});
}

std::shared_ptr<ProductModel> WaiterStorage::product(const std::string& pid, const std::string& buId,
                                                     const std::string& channelTag, const std::string& venderID)
{
    if (pid.empty())
        return nullptr;
    return db::queryRow<ProductModel>(*this, {}, "pid=? and buId=? and channelTag=? and venderID=?", pid, buId,
                                      channelTag, venderID);
}

bool WaiterStorage::insertProduct(const ProductModel& product)
{
    return !product.pid.empty() && db::insertRow(*this, product);
}

bool WaiterStorage::updateProductChannelTag(const ProductModel& product)
{
    return !product.pid.empty() && db::updateRow(*this, product, {}, kProductKey);
}

bool WaiterStorage::updateProductButtons(const ProductModel& product)
{
    return !product.pid.empty() && db::updateRow(*this, product, {"buttons"}, kProductKey);
}

bool WaiterStorage::deleteProducts(u64 beforeTime)
{
    return beforeTime != 0 && db::deleteRows<ProductModel>(*this, "timestamp>? and timestamp<?", 0, beforeTime);
}

// --- Consult sessions ------------------------------------------------------------------------------

std::shared_ptr<ConsultSession> WaiterStorage::consultSession(const std::string& venderId, const std::string& appID,
                                                              const std::string& pin)
{
    if (appID.empty() || pin.empty())
        return nullptr;
    return db::queryRow<ConsultSession>(*this, {}, "appID=? and pin=? and venderId=?", appID, pin, venderId);
}

WaiterStorage::ConsultRows WaiterStorage::consultSessions(const std::vector<ConsultSession>& customers)
{
    std::map<std::string, std::vector<std::string>> pinsByApp;
    for (const ConsultSession& customer : customers) {
        if (!customer.appID.empty() && !customer.pin.empty())
            pinsByApp[customer.appID].push_back(customer.pin);
    }
    // Reserved at a row per customer: a batch holds one per open chat, and these large
    // rows were moved at every regrowth.
    std::vector<ConsultSession> read;
    read.reserve(customers.size());
    // Through the customer index, as a lookup by key reads: a customer's first row is
    // the one that lookup finds.
    for (const auto& app : pinsByApp)
        db::queryRowsSQL(*this, read,
                         "SELECT s.* FROM json_each(?) CROSS JOIN ConsultSession AS s "
                         "ON s.appID = ? AND s.pin = json_each.value",
                         db::listedTexts(app.second), app.first);
    ConsultRows rows;
    for (ConsultSession& row : read) {
        auto slot = rows.try_emplace(ConsultKey(row.venderId, row.appID, row.pin));
        if (slot.second)
            slot.first->second = std::make_shared<ConsultSession>(std::move(row));
    }
    return rows;
}

bool WaiterStorage::insertSession(const ConsultSession& session)
{
    return !session.appID.empty() && !session.pin.empty() && db::insertRow(*this, session);
}

bool WaiterStorage::updateSession(const ConsultSession& session)
{
    return !session.appID.empty() && !session.pin.empty() && db::updateRow(*this, session, {}, kSessionKey);
}

bool WaiterStorage::updateSessionIncomingCtn(const ConsultSession& session)
{
    return !session.appID.empty() && !session.pin.empty()
        && db::updateRow(*this, session, {"incomingCtn", "incomingCtnTime"}, kSessionKey);
}

void WaiterStorage::inOneTransaction(const std::function<void()>& steps)
{
    bool ran = false;
    executeInTransaction([&](Database&) {
        ran = true;
        steps();
        return true;
    });
    if (!ran)
        steps();
}

bool WaiterStorage::deleteSessions(u64 beforeTime)
{
    return beforeTime != 0
        && db::deleteRows<ConsultSession>(*this, "incomingTime>? and incomingTime<?", 0, beforeTime);
}

// --- Transfer groups -------------------------------------------------------------------------------

bool WaiterStorage::allTransferGroups(std::vector<TransferGroup>& out)
{
    return db::queryRows(*this, out, {}, "type=?", "", "order by orderID", "", 1);
}

bool WaiterStorage::groupsByVender(std::map<std::string, std::vector<TransferGroup>>& out)
{
    std::vector<TransferGroup> groups;
    if (!db::queryRows(*this, groups, {}, "type=? and venderID<>''", "", "order by venderID, orderID", "", 2))
        return false;
    // The rows come by vendor, so each vendor's list is made once, at the end.
    auto shop = out.end();
    for (TransferGroup& group : groups) {
        if (shop == out.end() || shop->first != group.venderID)
            shop = out.emplace_hint(out.end(), group.venderID, std::vector<TransferGroup>());
        shop->second.push_back(std::move(group));
    }
    return true;
}

bool WaiterStorage::searchTransferGroup(const std::string& keyword, std::vector<TransferGroup>& out)
{
    if (keyword.empty())
        return false;
    // A "%" or "_" the agent types is a character to find, not a wildcard.
    const std::string pattern = db::containsPattern(keyword);
    return db::queryRows(*this, out, {}, "type =? and (name like ? escape '\\' or name_qp like ? escape '\\')", "",
                         "order by orderID", "", 2, pattern, pattern);
}

bool WaiterStorage::saveTransferGroups(const std::vector<TransferGroup>& groups)
{
    if (!isOpen())
        return false;
    return executeInTransaction([&groups](Database& db) {
        return db::deleteAllRows<TransferGroup>(db) && db::insertRows(db, groups, false);
    });
}

} // namespace waiter
