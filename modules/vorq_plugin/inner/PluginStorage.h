#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/storage/CoreStore.h"
#include "vorq_core_export.h"

#include <memory>
#include <string>
#include <vector>

struct H5ResourceModel;
struct LeftbarItem;
struct PluginCacheModel;
struct PluginModel;
struct ProductUrlModel;
struct RobotModel;

namespace plugin {

// plugins.db of one user: the plug-in lists by kind, plug-in page caches, product
// link replacements, the left-bar items of every theme, the known versions of the web
// packages, robots and badge marks. Used on the "plugin" queue only; takes no lock
// and logs nothing of its own (callers log). While closed, and for an empty key
// argument, every operation answers false or null and leaves the caller's list
// alone. Lists are appended to; writes answer whether their statements ran, also
// when no row matched.
class VORQ_CORE_EXPORT PluginStorage : public CoreStore
{
public:
    PluginStorage();
    ~PluginStorage() override;

    // --- The file ---------------------------------------------------------------------
    // userFolder/"plugin/database"/"plugins.db" under a key hashed from the pin. The
    // open folder again answers true at once; another closes the open file first. A
    // user folder that is missing, or a database folder that cannot be made, fails and
    // closes the previous user's file, so that nothing of this user lands in it.
    bool openDatabaseWithPath(const std::string& userFolder, const std::string& pin);
    // Three attempts 100 ms apart; only a damaged file is moved aside and built anew.
    bool openDatabase(const std::string& folder, const std::string& key);
    bool createTables() override;
    bool createPluginTable();
    bool createRedPointTable();
    bool createPluginCacheTable();
    bool createProductUrlTable();
    bool createLeftbarTable();
    bool createH5ResourceTable();
    bool createRobotTable();

    // --- Plug-ins --------------------------------------------------------------------
    // Every kind, outside positions 9 and 10, by ascending sortIdx.
    bool queryPluginList(std::vector<PluginModel>& plugins);
    std::shared_ptr<PluginModel> queryPlugin(const std::string& pluginID);
    std::shared_ptr<PluginModel> queryPlugin(int pluginType, const std::string& pluginID);
    // The kind's rows become the list, all or nothing; an empty list empties the kind.
    bool savePlugins(int pluginType, const std::vector<PluginModel>& plugins);

    // --- Plug-in page caches ---------------------------------------------------------
    // Expired rows too: the caller checks expirTime.
    std::shared_ptr<PluginCacheModel> queryPluginCache(int cacheType, const std::string& sessionID,
                                                       const std::string& pluginID);
    // Updates the row of the three keys, or inserts one.
    bool savePluginCache(const PluginCacheModel& cache);
    // The rows whose expirTime is time or earlier.
    bool deleteExpiredPluginCaches(u64 time);

    // --- Product links ---------------------------------------------------------------
    std::shared_ptr<ProductUrlModel> queryProductUrl(const std::string& localUrl);
    // Updates the link's row, or inserts one; both URLs are needed.
    bool saveProductUrl(const ProductUrlModel& productUrl);
    bool deleteProductUrlsBefore(u64 time);

    // --- Left bar --------------------------------------------------------------------
    // The theme's items of the kind in display order.
    bool queryLeftbarItems(const std::string& theme, int itemType, std::vector<LeftbarItem>& items);
    // The whole table becomes the list, all or nothing.
    bool saveLeftbarItems(const std::vector<LeftbarItem>& items);

    // --- Web packages ----------------------------------------------------------------
    std::shared_ptr<H5ResourceModel> queryH5Resource(const std::string& resourceId);
    bool queryH5Resources(const std::string& pkgName, int state, std::vector<H5ResourceModel>& resources);
    // The package's versions below the given one, compared by their dotted numbers.
    bool queryOlderH5Resources(const std::string& pkgName, const std::string& version,
                               std::vector<H5ResourceModel>& resources);
    // The installed and verified version stored last.
    std::shared_ptr<H5ResourceModel> queryLatestH5Resource(const std::string& pkgName);
    // No check for an existing row.
    bool insertH5Resource(const H5ResourceModel& resource);
    // filesMd5 and state, by resourceId.
    bool updateH5Resource(const H5ResourceModel& resource);
    bool deleteH5Resource(const std::string& resourceId);

    // --- Robots ----------------------------------------------------------------------
    std::shared_ptr<RobotModel> queryRobot(const std::string& robotCode);
    // Updates the robot's row, or inserts one.
    bool saveRobot(const RobotModel& robot);

private:
    void declareTables();
};

} // namespace plugin
