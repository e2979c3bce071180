#include "WaiterStorage.h"

#include "vorq_base/Logger.h"
#include "vorq_database/inner/TableRows.h"

namespace waiter {

namespace {

template <class M> bool createLogged(WaiterStorage& db, const char* failure)
{
    if (db::createTable<M>(db))
        return true;
    LOG_ERROR(failure);
    return false;
}

} // namespace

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
    if (!isOpen())
        return false;
    declareTables();
    return createLogged<VenderModel>(*this, "create vender table failed") &&
        createLogged<CustomerModel>(*this, "create customer table failed") &&
        createLogged<TransferGroup>(*this, "create transfer group table failed") &&
        createLogged<QRGroup>(*this, "create qr group table failed") &&
        createLogged<QRPhrase>(*this, "create qr phrase table failed") &&
        createLogged<ConsultSession>(*this, "create session table failed") &&
        createLogged<ConsultEntrance>(*this, "create entrance table failed") &&
        createLogged<ProductModel>(*this, "create product table failed") &&
        createLogged<NewFeaturesModel>(*this, "create new features table failed") &&
        createLogged<TodoTypeModel>(*this, "create todo type table failed") &&
        createLogged<TodoTaskModel>(*this, "create todo task table failed");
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
