#include "WaiterStorage.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/ResultSet.h"
#include "vorq_database/inner/TableRows.h"

#include <set>

namespace waiter {

namespace {

const char kFolder[] = "waiter/database";
const char kFileName[] = "waiter.db";
const int kWaiterSchemaVersion = 9;

// An index of a table: the statement before the table's name and after it.
struct Index
{
    const char* before;
    const char* after;
};

// Creates the table, adds the columns an older file lacks and runs its indexes; only
// the creation can fail.
template <class M>
bool createTable(WaiterStorage& db, const char* failure, std::initializer_list<const char*> addedColumns,
                 std::initializer_list<Index> indexes)
{
    if (!db::createTable<M>(db)) {
        LOG_ERROR(failure);
        return false;
    }
    const std::string table = db.tableFactory().tableByType<M>()->name();
    if (addedColumns.size() != 0) {
        // One look at the columns the file has, not one per column.
        std::set<std::string> present;
        auto rs = db::querySQL(db, "PRAGMA table_info(" + table + ")");
        while (rs && rs->moveToNext())
            present.insert(TextUtils::tolower(rs->optString(1)));
        for (const char* column : addedColumns) {
            if (!present.count(TextUtils::tolower(column)))
                db::addField<M>(db, column);
        }
    }
    for (const Index& index : indexes)
        db::executeUpdateSQL(db, index.before + table + index.after);
    return true;
}

} // namespace

bool WaiterStorage::openDatabaseWithPath(const std::string& userPath, const std::string& pin,
                                         std::function<void(int)> errorCallback)
{
    const std::string folder = FileUtils::appendComponent(userPath, kFolder);
    const bool userFolder = FileUtils::directoryExists(userPath);
    if (!userFolder)
        LOG_ERROR("cache dir not exists, " << LogMask::text(userPath, 260));
    if (!userFolder || !FileUtils::makeDirectory(folder)) {
        // The next user's rows must not land in the previous user's file.
        if (isOpen() && CoreStore::folder() != folder)
            close();
        return false;
    }
    if (isOpen() && CoreStore::folder() == folder)
        return true;
    const bool opened = openInFolder(folder, kFileName, TextUtils::hashString(pin), kWaiterSchemaVersion, false, kWaiterSchemaVersion);
    addErrorCallback(errorCallback);
    return opened;
}

bool WaiterStorage::closeDatabase()
{
    forgetTodoTypes();
    return CoreStore::closeDatabase();
}

void WaiterStorage::checkIntegrity(std::function<void(bool)> callback)
{
    if (callback)
        callback(!checkDatabaseIntegrity());
}

void WaiterStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    TableFactory& tables = tableFactory();
    tables.addTable<VenderModel>()
        .addColumn("venderID", &VenderModel::venderID)
        .addColumn("venderName", &VenderModel::venderName)
        .addColumn("avatar", &VenderModel::avatar)
        .addColumn("timestamp", &VenderModel::timestamp);
    tables.addTable<CustomerModel>()
        .addColumn("appPin", &CustomerModel::appPin)
        .addColumn("appID", &CustomerModel::appID)
        .addColumn("pin", &CustomerModel::pin)
        .addColumn("blacklist", &CustomerModel::blacklist)
        .addColumn("starredFlag", &CustomerModel::starredFlag)
        .addColumn("starredTime", &CustomerModel::starredTime)
        .addColumn("orderStatus", &CustomerModel::orderStatus)
        .addColumn("timestamp", &CustomerModel::timestamp);
    tables.addTable<TransferGroup>()
        .addColumn("type", &TransferGroup::type)
        .addColumn("appID", &TransferGroup::appID)
        .addColumn("venderID", &TransferGroup::venderID)
        .addColumn("name", &TransferGroup::name)
        .addColumn("name_qp", &TransferGroup::name_qp)
        .addColumn("groupID", &TransferGroup::groupID)
        .addColumn("status", &TransferGroup::status)
        .addColumn("orderID", &TransferGroup::orderID);
    tables.addTable<QRGroup>()
        .addColumn("qrType", &QRGroup::qrType)
        .addColumn("groupID", &QRGroup::groupID)
        .addColumn("groupName", &QRGroup::groupName)
        .addColumn("orderID", &QRGroup::orderID);
    tables.addTable<QRPhrase>()
        .addColumn("qrType", &QRPhrase::qrType)
        .addColumn("groupID", &QRPhrase::groupID)
        .addColumn("groupOrder", &QRPhrase::groupOrder)
        .addColumn("phraseID", &QRPhrase::phraseID)
        .addColumn("name", &QRPhrase::name)
        .addColumn("content", &QRPhrase::content)
        .addColumn("quickCode", &QRPhrase::quickCode)
        .addColumn("orderID", &QRPhrase::orderID)
        .addColumn("url", &QRPhrase::url)
        .addColumn("localName", &QRPhrase::localName);
    tables.addTable<ConsultSession>()
        .addColumn("appID", &ConsultSession::appID)
        .addColumn("pin", &ConsultSession::pin)
        .addColumn("venderId", &ConsultSession::venderId)
        .addColumn("osid", &ConsultSession::osid)
        .addColumn("sid", &ConsultSession::sid)
        .addColumn("incomingTime", &ConsultSession::incomingTime)
        .addColumn("incomingCtn", &ConsultSession::incomingCtn)
        .addColumn("incomingCtnTime", &ConsultSession::incomingCtnTime)
        .addColumn("entry", &ConsultSession::entry)
        .addColumn("pid", &ConsultSession::pid)
        .addColumn("inspectSkuId", &ConsultSession::inspectSkuId)
        .addColumn("productParams", &ConsultSession::productParams)
        .addColumn("orderID", &ConsultSession::orderID)
        .addColumn("BKivParams", &ConsultSession::BKivParams)
        .addColumn("params", &ConsultSession::params)
        .addColumn("pluginSummary", &ConsultSession::pluginSummary)
        .addColumn("qtInfo", &ConsultSession::qtInfo);
    tables.addTable<ConsultEntrance>()
        .addColumn("entryKey", &ConsultEntrance::entryKey)
        .addColumn("entryName", &ConsultEntrance::entryName)
        .addColumn("timestamp", &ConsultEntrance::timestamp);
    tables.addTable<ProductModel>()
        .addColumn("pid", &ProductModel::pid)
        .addColumn("buId", &ProductModel::buId)
        .addColumn("channelTag", &ProductModel::channelTag)
        .addColumn("venderID", &ProductModel::venderID)
        .addColumn("name", &ProductModel::name)
        .addColumn("url", &ProductModel::url)
        .addColumn("imgUrl", &ProductModel::imgUrl)
        .addColumn("price3", &ProductModel::price3)
        .addColumn("productType", &ProductModel::productType)
        .addColumn("tags", &ProductModel::tags)
        .addColumn("buttons", &ProductModel::buttons)
        .addColumn("timestamp", &ProductModel::timestamp);
    tables.addTable<NewFeaturesModel>()
        .addColumn("type", &NewFeaturesModel::type)
        .addColumn("nfID", &NewFeaturesModel::nfID)
        .addColumn("title", &NewFeaturesModel::title)
        .addColumn("content", &NewFeaturesModel::content)
        .addColumn("url", &NewFeaturesModel::url)
        .addColumn("imgUrl", &NewFeaturesModel::imgUrl)
        .addColumn("expireTimestamp", &NewFeaturesModel::expireTimestamp)
        .addColumn("timestamp", &NewFeaturesModel::timestamp)
        .addColumn("localPath", &NewFeaturesModel::localPath)
        .addColumn("state", &NewFeaturesModel::state)
        .addColumn("dlState", &NewFeaturesModel::dlState)
        .addColumn("removed", &NewFeaturesModel::removed);
    tables.addTable<TodoTypeModel>()
        .addColumn("parentIdx", &TodoTypeModel::parentIdx)
        .addColumn("typeIdx", &TodoTypeModel::typeIdx)
        .addColumn("name", &TodoTypeModel::name)
        .addColumn("typeCode", &TodoTypeModel::typeCode)
        .addColumn("processTemplate", &TodoTypeModel::processTemplate);
    tables.addTable<TodoTaskModel>()
        .addColumn("cPin", &TodoTaskModel::cPin)
        .addColumn("cApp", &TodoTaskModel::cApp)
        .addColumn("venderId", &TodoTaskModel::venderId)
        .addColumn("todoID", &TodoTaskModel::todoID)
        .addColumn("todoType", &TodoTaskModel::todoType)
        .addColumn("todoTypeCode", &TodoTaskModel::todoTypeCode)
        .addColumn("deadlineTime", &TodoTaskModel::deadlineTime)
        .addColumn("orderIds", &TodoTaskModel::orderIds)
        .addColumn("assigneePin", &TodoTaskModel::assigneePin)
        .addColumn("assigneeApp", &TodoTaskModel::assigneeApp)
        .addColumn("remark", &TodoTaskModel::remark)
        .addColumn("submitter", &TodoTaskModel::submitter)
        .addColumn("todoItemStatus", &TodoTaskModel::todoItemStatus)
        .addColumn("overdueStatus", &TodoTaskModel::overdueStatus)
        .addColumn("processTemplate", &TodoTaskModel::processTemplate)
        .addColumn("createdStatus", &TodoTaskModel::createdStatus)
        .addColumn("createTip", &TodoTaskModel::createTip)
        .addColumn("countdown", &TodoTaskModel::countdown)
        .addColumn("isAutoCreate", &TodoTaskModel::isAutoCreate)
        .addColumn("refreshTime", &TodoTaskModel::refreshTime);
}

bool WaiterStorage::createTables()
{
    // Every file opened (another user's, or one rebuilt) holds its own tree.
    forgetTodoTypes();
    if (!isOpen())
        return false;
    declareTables();
    return createTable<VenderModel>(*this, "create vender table failed", {"timestamp"},
                                    {{"CREATE INDEX IF NOT EXISTS IDX_Vender_ID ON ", " (venderID);"}})
        && createTable<CustomerModel>(*this, "create customer table failed", {},
                                      {{"CREATE INDEX IF NOT EXISTS IDX_Customer_appPin ON ", " (appPin);"},
                                       // The starred list reads only the starred few.
                                       {"CREATE INDEX IF NOT EXISTS IDX_Customer_starred ON ", " (starredFlag);"}})
        && createTable<TransferGroup>(*this, "create transfer group table failed", {},
                                      {{"CREATE INDEX IF NOT EXISTS IDX_TG_venderID ON ", " (venderID);"}})
        && createTable<QRGroup>(*this, "create qr group table failed", {},
                                {{"CREATE INDEX IF NOT EXISTS IDX_QRGroup_type ON ", " (qrType);"},
                                 {"CREATE INDEX IF NOT EXISTS IDX_QRGroup_type_id ON ", " (qrType,groupID);"}})
        && createTable<QRPhrase>(
               *this, "create qr phrase table failed", {"name"},
               {{"CREATE INDEX IF NOT EXISTS IDX_QRPhrase_type ON ", " (qrType);"},
                {"CREATE INDEX IF NOT EXISTS IDX_QRPhrase_type_gid ON ", " (qrType,groupID);"},
                {"CREATE INDEX IF NOT EXISTS IDX_QRPhrase_type_gid_id ON ", " (qrType,groupID,phraseID);"},
                // The searches read a kind in group then phrase order without sorting.
                {"CREATE INDEX IF NOT EXISTS IDX_QRPhrase_type_order ON ", " (qrType,groupOrder,orderID);"}})
        && createTable<ConsultSession>(*this, "create session table failed",
                                       {"incomingCtn", "incomingCtnTime", "inspectSkuId", "qtInfo"},
                                       {{"CREATE INDEX IF NOT EXISTS IDX_Session_customer ON ", " (appID,pin);"}})
        && createTable<ConsultEntrance>(*this, "create entrance table failed", {},
                                        {{"CREATE INDEX IF NOT EXISTS IDX_Entrance_key ON ", " (entryKey);"}})
        && createTable<ProductModel>(*this, "create product table failed", {"buttons", "productType"},
                                     {{"CREATE INDEX IF NOT EXISTS IDX_Product_pid ON ", " (pid);"}})
        && createTable<NewFeaturesModel>(*this, "create new features table failed", {},
                                         {{"CREATE INDEX IF NOT EXISTS IDX_NewFeatures_nfID ON ", " (nfID);"}})
        && createTable<TodoTypeModel>(
               *this, "create todo type table failed", {},
               {{"CREATE INDEX IF NOT EXISTS IDX_TodoTypeModel_parentIdx ON ", " (parentIdx);"}})
        && createTable<TodoTaskModel>(
               *this, "create todo task table failed", {"createdStatus", "createTip", "countdown", "isAutoCreate"},
               {{"CREATE INDEX IF NOT EXISTS IDX_TodoTaskModel_c ON ", " (cPin,cApp,venderId);"}});
}

std::string WaiterStorage::textValueWithKey(const std::string& key)
{
    return stringValue(key);
}

i64 WaiterStorage::int64ValueWithKey(const std::string& key)
{
    return intValue(key);
}

bool WaiterStorage::updateValueWithKey(const std::string& key, const std::string& text)
{
    return setStringValue(key, text);
}

bool WaiterStorage::updateValueWithKey(const std::string& key, i64 value)
{
    return setIntValue(key, value);
}

bool WaiterStorage::saveQuickReply(int qrType, const std::vector<QRGroup>& groups, const std::vector<QRPhrase>& phrases)
{
    if (!isOpen() || qrType == 0)
        return false;
    // The steps share the one transaction: their lists open none of their own.
    return executeInTransaction([qrType, &groups, &phrases](Database& db) {
        return db::deleteRows<QRGroup>(db, "qrType=?", qrType) && db::deleteRows<QRPhrase>(db, "qrType=?", qrType) &&
            db::insertRows(db, groups, false) && db::insertRows(db, phrases, false);
    });
}

bool WaiterStorage::saveNewFeatures(const std::vector<NewFeaturesModel>& updates,
                                    const std::vector<NewFeaturesModel>& additions)
{
    if (!isOpen())
        return false;
    return executeInTransaction([&updates, &additions](Database& db) {
        if (!updates.empty() && !db::updateRows(db, updates, {"removed"}, {"nfID"}, false))
            return false;
        // An addition that fails keeps nothing of the synchronisation, so that the
        // next one brings the notices again.
        if (!additions.empty() && !db::insertRows(db, additions, false)) {
            LOG_ERROR("add new features failed, count=" << additions.size());
            return false;
        }
        return db::deleteRows<NewFeaturesModel>(db, "removed = ?", 1);
    });
}

} // namespace waiter
