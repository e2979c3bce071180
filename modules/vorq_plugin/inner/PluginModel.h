#pragma once

#include "vorq_base/Types.h"

#include <string>

// The records of plugins.db, one row each. Member order is column order, except in
// RobotModel, whose table puts robotType first. A default record has every number 0
// and every text empty; only H5ResourceModel::state starts at 1.

// One plug-in of one list kind; a list is replaced a kind at a time.
struct PluginModel
{
    int pluginType = 0;         // 1 merchant workbench, 2 plug-in host, 3 banners (position 9),
                                // 4 recommended (position 10), 5 outside vendor (ISV)
    std::string pluginID;
    std::string serviceCode;
    std::string name;
    std::string url;            // address that opens the plug-in
    std::string logo;           // address of the icon
    std::string summary;
    std::string version;
    int platformCode = 0;
    int position = 0;           // where it opens or is listed; 9 and 10 are not plug-in list entries
    int isOrder = 0;            // 1 when the merchant ordered it
    int isAuthorize = 0;
    int isAuthority = 0;
    int freeLogin = 0;          // 1 when it opens with free login
    int isActived = 0;
    int sortIdx = 0;            // order within its list, ascending
    int state = 0;
    int redPoint = 0;           // 1 when it shows a badge
    std::string extInfo1;
    std::string extInfo2;
};

// A value a plug-in page keeps for a session, one row per (cacheType, sessionID, pluginID).
struct PluginCacheModel
{
    int cacheType = 0;
    std::string sessionID;
    std::string pluginID;
    std::string content;
    std::string exInfo1;
    std::string exInfo2;
    std::string exInfo3;
    u64 expirTime = 0;          // corrected-clock ms; expired once not above the current time
};

// The address to open instead of a product link, one row per localUrl.
struct ProductUrlModel
{
    std::string localUrl;
    std::string jumpUrl;
    std::string exInfo1;
    std::string exInfo2;
    std::string exInfo3;
    u64 timestamp = 0;          // corrected-clock ms of the write
};

// One left-bar item in one theme.
struct LeftbarItem
{
    std::string theme;
    int itemType = 0;
    int orderId = 0;            // display order, ascending
    std::string itemID;
    std::string itemName;
    int jumpType = 0;
    std::string url;
    std::string normalIcon;
    std::string hoverIcon;
    std::string checkedIcon;
    std::string clickEventID;   // tracking event of a click
};

// One version of one web package.
struct H5ResourceModel
{
    std::string resourceId;     // pkgName "_" version
    std::string pkgName;
    std::string version;        // dotted numbers
    std::string url;            // the package archive
    std::string describe;
    std::string filesMd5;       // digest of the package's description file, once checked
    int state = 1;              // 0 missing or invalid, 1 offered, 2 installed and verified
    u64 timestamp = 0;          // corrected-clock ms of the first offer
};

// What an offer of a web package says of its archive besides its row, when the
// gateway sends it: the SHA-256 (lower-case hex) and the size in bytes.
struct H5PackageDigest
{
    std::string sha256;
    u64 size = 0;
};

// A robot's description, one row per robotCode.
struct RobotModel
{
    std::string robotCode;
    int robotType = 0;
    std::string name;
    std::string url;
    u64 lastTimestamp = 0;      // corrected-clock ms of the last write
};

namespace plugin {

// The list kind of the host's plug-ins.
const int kHostPlugins = 2;
// The state of a stored web package once installed.
const int kPackageInstalled = 2;

// The badge mark of a plug-in.
struct PluginRedPoint
{
    std::string pluginID;
    int redPoint = 0;
};

} // namespace plugin
