#include "PluginStorage.h"
#include "vorq_plugin/inner/PluginModel.h"

#include "PluginModel.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_database/inner/TableRows.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace plugin {

namespace {

const int kSchemaVersion = 2;
const char kFileName[] = "plugins.db";
const char kFolder[] = "plugin/database";

using Index = std::pair<const char*, const char*>; // statement, failure text

// The table, then its indexes; an index that fails is logged and leaves the table usable.
template <class M>
bool createWithIndexes(PluginStorage& db, const char* failure, std::initializer_list<Index> indexes)
{
    if (!db.isOpen() || !db::createTable<M>(db)) {
        LOG_ERROR(failure);
        return false;
    }
    for (const Index& index : indexes) {
        if (!db::executeUpdateSQL(db, index.first))
            LOG_ERROR(index.second);
    }
    return true;
}

// Deletes what the list replaces, then inserts the list, in one transaction.
template <class M, class Delete> bool replaceRows(Database& db, const std::vector<M>& rows, Delete deleteReplaced)
{
    return db.executeInTransaction([&](Database& connection) {
        if (!deleteReplaced(connection))
            return false;
        return rows.empty() || db::insertRows(connection, rows, false);
    });
}

} // namespace

PluginStorage::PluginStorage() = default;

PluginStorage::~PluginStorage() = default;

// --- The file -------------------------------------------------------------------------

bool PluginStorage::openDatabaseWithPath(const std::string& userFolder, const std::string& pin)
{
    const std::string folder = FileUtils::appendComponent(userFolder, kFolder);
    const bool userFolderExists = FileUtils::directoryExists(userFolder);
    if (!userFolderExists)
        LOG_ERROR("cache dir not exists, " << LogMask::text(userFolder, 260));
    if (!userFolderExists || !FileUtils::makeDirectory(folder)) {
        // The previous user's file must not take this user's plug-ins.
        if (isOpen() && this->folder() != folder)
            close();
        return false;
    }
    return openInFolder(folder, kFileName, TextUtils::hashString(pin), kSchemaVersion, false, kSchemaVersion);
}

bool PluginStorage::openDatabase(const std::string& folder, const std::string& key)
{
    return openFile(folder, kFileName, key, kSchemaVersion, false, kSchemaVersion);
}

void PluginStorage::declareTables()
{
    // The registry outlives reopening; a second declaration would only log a duplicate.
    if (m_tablesDeclared)
        return;
    m_tablesDeclared = true;
    TableFactory& factory = tableFactory();
    factory.addTable<PluginModel>()
        .addColumn("pluginType", &PluginModel::pluginType)
        .addColumn("pluginID", &PluginModel::pluginID)
        .addColumn("serviceCode", &PluginModel::serviceCode)
        .addColumn("name", &PluginModel::name)
        .addColumn("url", &PluginModel::url)
        .addColumn("logo", &PluginModel::logo)
        .addColumn("summary", &PluginModel::summary)
        .addColumn("version", &PluginModel::version)
        .addColumn("platformCode", &PluginModel::platformCode)
        .addColumn("position", &PluginModel::position)
        .addColumn("isOrder", &PluginModel::isOrder)
        .addColumn("isAuthorize", &PluginModel::isAuthorize)
        .addColumn("isAuthority", &PluginModel::isAuthority)
        .addColumn("freeLogin", &PluginModel::freeLogin)
        .addColumn("isActived", &PluginModel::isActived)
        .addColumn("sortIdx", &PluginModel::sortIdx)
        .addColumn("state", &PluginModel::state)
        .addColumn("redPoint", &PluginModel::redPoint)
        .addColumn("extInfo1", &PluginModel::extInfo1)
        .addColumn("extInfo2", &PluginModel::extInfo2);
    factory.addTable<PluginRedPoint>()
        .addColumn("pluginID", &PluginRedPoint::pluginID)
        .addColumn("redPoint", &PluginRedPoint::redPoint);
    factory.addTable<PluginCacheModel>()
        .addColumn("cacheType", &PluginCacheModel::cacheType)
        .addColumn("sessionID", &PluginCacheModel::sessionID)
        .addColumn("pluginID", &PluginCacheModel::pluginID)
        .addColumn("content", &PluginCacheModel::content)
        .addColumn("exInfo1", &PluginCacheModel::exInfo1)
        .addColumn("exInfo2", &PluginCacheModel::exInfo2)
        .addColumn("exInfo3", &PluginCacheModel::exInfo3)
        .addColumn("expirTime", &PluginCacheModel::expirTime);
    factory.addTable<ProductUrlModel>()
        .addColumn("localUrl", &ProductUrlModel::localUrl)
        .addColumn("jumpUrl", &ProductUrlModel::jumpUrl)
        .addColumn("exInfo1", &ProductUrlModel::exInfo1)
        .addColumn("exInfo2", &ProductUrlModel::exInfo2)
        .addColumn("exInfo3", &ProductUrlModel::exInfo3)
        .addColumn("timestamp", &ProductUrlModel::timestamp);
    factory.addTable<LeftbarItem>()
        .addColumn("theme", &LeftbarItem::theme)
        .addColumn("itemType", &LeftbarItem::itemType)
        .addColumn("orderId", &LeftbarItem::orderId)
        .addColumn("itemID", &LeftbarItem::itemID)
        .addColumn("itemName", &LeftbarItem::itemName)
        .addColumn("jumpType", &LeftbarItem::jumpType)
        .addColumn("url", &LeftbarItem::url)
        .addColumn("normalIcon", &LeftbarItem::normalIcon)
        .addColumn("hoverIcon", &LeftbarItem::hoverIcon)
        .addColumn("checkedIcon", &LeftbarItem::checkedIcon)
        .addColumn("clickEventID", &LeftbarItem::clickEventID);
    factory.addTable<H5ResourceModel>()
        .addColumn("resourceId", &H5ResourceModel::resourceId)
        .addColumn("pkgName", &H5ResourceModel::pkgName)
        .addColumn("version", &H5ResourceModel::version)
        .addColumn("url", &H5ResourceModel::url)
        .addColumn("describe", &H5ResourceModel::describe)
        .addColumn("filesMd5", &H5ResourceModel::filesMd5)
        .addColumn("state", &H5ResourceModel::state)
        .addColumn("timestamp", &H5ResourceModel::timestamp);
    // The table puts the robot's kind before its code, unlike the record.
    factory.addTable<RobotModel>()
        .addColumn("robotType", &RobotModel::robotType)
        .addColumn("robotCode", &RobotModel::robotCode)
        .addColumn("name", &RobotModel::name)
        .addColumn("url", &RobotModel::url)
        .addColumn("lastTimestamp", &RobotModel::lastTimestamp);
}

bool PluginStorage::createTables()
{
    return isOpen() && createPluginTable() && createRedPointTable() && createPluginCacheTable() &&
           createProductUrlTable() && createLeftbarTable() && createH5ResourceTable() && createRobotTable();
}

bool PluginStorage::createPluginTable()
{
    declareTables();
    return createWithIndexes<PluginModel>(
        *this, "create plugin table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_plugin_position ON PluginModel (position);", "create IDX_plugin_position failed"},
         {"CREATE INDEX IF NOT EXISTS IDX_plugin_type ON PluginModel (pluginType);", "create IDX_plugin_type failed"},
         {"CREATE INDEX IF NOT EXISTS IDX_plugin_id ON PluginModel (pluginID);", "create IDX_plugin_id failed"}});
}

bool PluginStorage::createRedPointTable()
{
    declareTables();
    return createWithIndexes<PluginRedPoint>(
        *this, "create red point table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_RP_pluginID ON PluginRedPoint (pluginID);", "create IDX_RP_pluginID failed"}});
}

bool PluginStorage::createPluginCacheTable()
{
    declareTables();
    return createWithIndexes<PluginCacheModel>(
        *this, "create plugin cache table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_plugin_cache ON PluginCacheModel (cacheType,sessionID,pluginID);",
          "create IDX_plugin_cache failed"},
         {"CREATE INDEX IF NOT EXISTS IDX_plugin_cache_pluginID ON PluginCacheModel (cacheType,pluginID);",
          "create IDX_plugin_cache_pluginID failed"}});
}

bool PluginStorage::createProductUrlTable()
{
    declareTables();
    return createWithIndexes<ProductUrlModel>(
        *this, "create product url table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_PU_localUrl ON ProductUrlModel (localUrl);", "create IDX_PU_localUrl failed"}});
}

bool PluginStorage::createLeftbarTable()
{
    declareTables();
    return createWithIndexes<LeftbarItem>(
        *this, "create leftbar table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_Leftbar_theme_itemType ON LeftbarItem (theme,itemType);",
          "create IDX_Leftbar_theme_itemType failed"},
         {"CREATE INDEX IF NOT EXISTS IDX_Leftbar_itemID ON LeftbarItem (itemID);", "create IDX_Leftbar_itemID failed"}});
}

bool PluginStorage::createH5ResourceTable()
{
    declareTables();
    return createWithIndexes<H5ResourceModel>(
        *this, "create h5 resource table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_H5_resourceId ON H5ResourceModel (resourceId);",
          "create IDX_H5Resource_resourceId failed"}});
}

bool PluginStorage::createRobotTable()
{
    declareTables();
    return createWithIndexes<RobotModel>(
        *this, "create robot table failed.",
        {{"CREATE INDEX IF NOT EXISTS IDX_Robot_robotCode ON RobotModel (robotCode);",
          "create IDX_Robot_robotCodel failed"}});
}

// --- Plug-ins ---------------------------------------------------------------------------

bool PluginStorage::queryPluginList(std::vector<PluginModel>& plugins)
{
    return db::queryRows(*this, plugins, {}, "position<>? and position<>?", std::string(), "order by sortIdx",
                         std::string(), 9, 10);
}

std::shared_ptr<PluginModel> PluginStorage::queryPlugin(const std::string& pluginID)
{
    if (pluginID.empty())
        return nullptr;
    return db::queryRow<PluginModel>(*this, {}, "pluginID=?", pluginID);
}

std::shared_ptr<PluginModel> PluginStorage::queryPlugin(int pluginType, const std::string& pluginID)
{
    if (pluginID.empty())
        return nullptr;
    return db::queryRow<PluginModel>(*this, {}, "pluginType=? and pluginID=?", pluginType, pluginID);
}

bool PluginStorage::savePlugins(int pluginType, const std::vector<PluginModel>& plugins)
{
    if (!isOpen())
        return false;
    return replaceRows(*this, plugins, [pluginType](Database& db) {
        return db::deleteRows<PluginModel>(db, "pluginType=?", pluginType);
    });
}

// --- Plug-in page caches ------------------------------------------------------------------

std::shared_ptr<PluginCacheModel> PluginStorage::queryPluginCache(int cacheType, const std::string& sessionID,
                                                                  const std::string& pluginID)
{
    if (sessionID.empty() || pluginID.empty())
        return nullptr;
    return db::queryRow<PluginCacheModel>(*this, {}, "cacheType=? and sessionID=? and pluginID=?", cacheType,
                                          sessionID, pluginID);
}

bool PluginStorage::savePluginCache(const PluginCacheModel& cache)
{
    if (!isOpen() || cache.sessionID.empty() || cache.pluginID.empty())
        return false;
    if (queryPluginCache(cache.cacheType, cache.sessionID, cache.pluginID))
        return db::updateRow(*this, cache, {"content", "exInfo1", "exInfo2", "exInfo3", "expirTime"},
                             {"cacheType", "sessionID", "pluginID"});
    return db::insertRow(*this, cache);
}

bool PluginStorage::deleteExpiredPluginCaches(u64 time)
{
    return db::deleteRows<PluginCacheModel>(*this, "expirTime<=?", time);
}

// --- Product links --------------------------------------------------------------------------

std::shared_ptr<ProductUrlModel> PluginStorage::queryProductUrl(const std::string& localUrl)
{
    if (localUrl.empty())
        return nullptr;
    return db::queryRow<ProductUrlModel>(*this, {}, "localUrl=?", localUrl);
}

bool PluginStorage::saveProductUrl(const ProductUrlModel& productUrl)
{
    if (!isOpen() || productUrl.localUrl.empty() || productUrl.jumpUrl.empty())
        return false;
    if (queryProductUrl(productUrl.localUrl))
        return db::updateRow(*this, productUrl, {"jumpUrl", "exInfo1", "exInfo2", "exInfo3", "timestamp"},
                             {"localUrl"});
    return db::insertRow(*this, productUrl);
}

bool PluginStorage::deleteProductUrlsBefore(u64 time)
{
    return db::deleteRows<ProductUrlModel>(*this, "timestamp<=?", time);
}

// --- Left bar ---------------------------------------------------------------------------------

bool PluginStorage::queryLeftbarItems(const std::string& theme, int itemType, std::vector<LeftbarItem>& items)
{
    if (theme.empty())
        return false;
    return db::queryRows(*this, items, {}, "theme=? and itemType=?", std::string(), "order by orderId asc",
                         std::string(), theme, itemType);
}

bool PluginStorage::saveLeftbarItems(const std::vector<LeftbarItem>& items)
{
    if (!isOpen())
        return false;
    return replaceRows(*this, items, [](Database& db) { return db::deleteAllRows<LeftbarItem>(db); });
}

// --- Web packages -------------------------------------------------------------------------------

std::shared_ptr<H5ResourceModel> PluginStorage::queryH5Resource(const std::string& resourceId)
{
    if (resourceId.empty())
        return nullptr;
    return db::queryRow<H5ResourceModel>(*this, {}, "resourceId=?", resourceId);
}

bool PluginStorage::queryH5Resources(const std::string& pkgName, int state, std::vector<H5ResourceModel>& resources)
{
    if (pkgName.empty())
        return false;
    return db::queryRows(*this, resources, {}, "pkgName=? and state=?", std::string(), std::string(), std::string(),
                         pkgName, state);
}

bool PluginStorage::queryOlderH5Resources(const std::string& pkgName, const std::string& version,
                                          std::vector<H5ResourceModel>& resources)
{
    if (pkgName.empty() || version.empty())
        return false;
    // SQL compares texts byte by byte, which puts "10.0.0" below "9.0.0": the
    // package's rows are read and the versions compared by their numbers.
    std::vector<H5ResourceModel> all;
    if (!db::queryRows(*this, all, {}, "pkgName=?", std::string(), std::string(), std::string(), pkgName))
        return false;
    std::copy_if(std::make_move_iterator(all.begin()), std::make_move_iterator(all.end()),
                 std::back_inserter(resources), [&version](const H5ResourceModel& resource) {
                     return TextUtils::compareVersions(resource.version, version) < 0;
                 });
    return true;
}

std::shared_ptr<H5ResourceModel> PluginStorage::queryLatestH5Resource(const std::string& pkgName)
{
    if (pkgName.empty())
        return nullptr;
    return db::queryOrderedRow<H5ResourceModel>(*this, {}, "pkgName=? and state=?", "order by timestamp desc",
                                                pkgName, kPackageInstalled);
}

bool PluginStorage::insertH5Resource(const H5ResourceModel& resource)
{
    return !resource.resourceId.empty() && db::insertRow(*this, resource);
}

bool PluginStorage::updateH5Resource(const H5ResourceModel& resource)
{
    return !resource.resourceId.empty() && db::updateRow(*this, resource, {"filesMd5", "state"}, {"resourceId"});
}

bool PluginStorage::deleteH5Resource(const std::string& resourceId)
{
    return db::deleteRows<H5ResourceModel>(*this, "resourceId=?", resourceId);
}

// --- Robots -----------------------------------------------------------------------------------------

std::shared_ptr<RobotModel> PluginStorage::queryRobot(const std::string& robotCode)
{
    if (robotCode.empty())
        return nullptr;
    return db::queryRow<RobotModel>(*this, {}, "robotCode=?", robotCode);
}

bool PluginStorage::saveRobot(const RobotModel& robot)
{
    if (!isOpen() || robot.robotCode.empty())
        return false;
    if (queryRobot(robot.robotCode))
        return db::updateRow(*this, robot, {"robotType", "name", "url", "lastTimestamp"}, {"robotCode"});
    return db::insertRow(*this, robot);
}

} // namespace plugin
