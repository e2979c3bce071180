#include "PluginTestSupport.h"

#include "common/StandIn.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"

#include <sstream>

namespace plugintest {

Json::Value json(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

namespace {

class Fields
{
public:
    template <class V> Fields& add(const char* name, const V& value)
    {
        m_out << name << "=" << value << ";";
        return *this;
    }
    std::string str() const { return m_out.str(); }

private:
    std::ostringstream m_out;
};

} // namespace

std::string describe(const PluginModel& p)
{
    return Fields()
        .add("pluginType", p.pluginType)
        .add("pluginID", p.pluginID)
        .add("serviceCode", p.serviceCode)
        .add("name", p.name)
        .add("url", p.url)
        .add("logo", p.logo)
        .add("summary", p.summary)
        .add("version", p.version)
        .add("platformCode", p.platformCode)
        .add("position", p.position)
        .add("isOrder", p.isOrder)
        .add("isAuthorize", p.isAuthorize)
        .add("isAuthority", p.isAuthority)
        .add("freeLogin", p.freeLogin)
        .add("isActived", p.isActived)
        .add("sortIdx", p.sortIdx)
        .add("state", p.state)
        .add("redPoint", p.redPoint)
        .add("extInfo1", p.extInfo1)
        .add("extInfo2", p.extInfo2)
        .str();
}

std::string describe(const LeftbarItem& i)
{
    return Fields()
        .add("theme", i.theme)
        .add("itemType", i.itemType)
        .add("orderId", i.orderId)
        .add("itemID", i.itemID)
        .add("itemName", i.itemName)
        .add("jumpType", i.jumpType)
        .add("url", i.url)
        .add("normalIcon", i.normalIcon)
        .add("hoverIcon", i.hoverIcon)
        .add("checkedIcon", i.checkedIcon)
        .add("clickEventID", i.clickEventID)
        .str();
}

std::string describe(const H5ResourceModel& r)
{
    return Fields()
        .add("resourceId", r.resourceId)
        .add("pkgName", r.pkgName)
        .add("version", r.version)
        .add("url", r.url)
        .add("describe", r.describe)
        .add("filesMd5", r.filesMd5)
        .add("state", r.state)
        .add("timestamp", r.timestamp)
        .str();
}

std::string describe(const RobotModel& r)
{
    return Fields()
        .add("robotCode", r.robotCode)
        .add("robotType", r.robotType)
        .add("name", r.name)
        .add("url", r.url)
        .add("lastTimestamp", r.lastTimestamp)
        .str();
}

std::string describe(const PluginCacheModel& c)
{
    return Fields()
        .add("cacheType", c.cacheType)
        .add("sessionID", c.sessionID)
        .add("pluginID", c.pluginID)
        .add("content", c.content)
        .add("exInfo1", c.exInfo1)
        .add("exInfo2", c.exInfo2)
        .add("exInfo3", c.exInfo3)
        .add("expirTime", c.expirTime)
        .str();
}

std::string describe(const ProductUrlModel& u)
{
    return Fields()
        .add("localUrl", u.localUrl)
        .add("jumpUrl", u.jumpUrl)
        .add("exInfo1", u.exInfo1)
        .add("exInfo2", u.exInfo2)
        .add("exInfo3", u.exInfo3)
        .add("timestamp", u.timestamp)
        .str();
}

PluginModel makePlugin(int pluginType, const std::string& pluginID, int sortIdx, int position)
{
    PluginModel p;
    p.pluginType = pluginType;
    p.pluginID = pluginID;
    p.name = "plugin " + pluginID;
    p.url = "https://plugins.zorvan.com/" + pluginID;
    p.sortIdx = sortIdx;
    p.position = position;
    return p;
}

LeftbarItem makeLeftbarItem(const std::string& theme, int itemType, const std::string& itemID, int orderId)
{
    LeftbarItem i;
    i.theme = theme;
    i.itemType = itemType;
    i.itemID = itemID;
    i.itemName = "item " + itemID;
    i.orderId = orderId;
    return i;
}

H5ResourceModel makeResource(const std::string& pkgName, const std::string& version, int state, u64 timestamp)
{
    H5ResourceModel r;
    r.pkgName = pkgName;
    r.version = version;
    r.resourceId = pkgName + "_" + version;
    r.url = "https://static.zorvan.com/h5/" + r.resourceId + ".zip";
    r.state = state;
    r.timestamp = timestamp;
    return r;
}

std::vector<std::string> idsOf(const std::vector<PluginModel>& plugins)
{
    std::vector<std::string> ids;
    for (const PluginModel& p : plugins)
        ids.push_back(p.pluginID);
    return ids;
}

std::vector<std::string> idsOf(const std::vector<LeftbarItem>& items)
{
    std::vector<std::string> ids;
    for (const LeftbarItem& i : items)
        ids.push_back(i.theme + "/" + i.itemID);
    return ids;
}

std::vector<std::string> idsOf(const std::vector<H5ResourceModel>& resources)
{
    std::vector<std::string> ids;
    for (const H5ResourceModel& r : resources)
        ids.push_back(r.resourceId);
    return ids;
}

void PluginStorageTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(storage.openDatabaseWithPath(userFolder(), "shop_agent01"));
}

void PluginNetworkTest::SetUp()
{
    MainQueue::startQueue();
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    queue = std::make_shared<SerialQueue>("plugin");
    settings.hostUrl = server->httpBase();
    settings.logUrl = server->httpBase();
    settings.passportUrl = server->httpBase();
    settings.passportSignKey = devserver::passportSignKey();
    settings.loginTokenTimeoutSec = 1;
    network = std::make_shared<plugin::PluginNetwork>(queue, client, settings);
}

void PluginNetworkTest::TearDown()
{
    network.reset();
    if (client)
        client->closeConnect();
    client.reset();
    queue.reset();
    server.reset();
}

std::shared_ptr<plugin::PluginNetwork> PluginNetworkTest::networkOver(std::shared_ptr<TCPClient> other)
{
    return std::make_shared<plugin::PluginNetwork>(queue, std::move(other), settings);
}

void PluginNetworkTest::script(const Json::Value& script)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(200, server->answerAs("/plugin/script", exchange).status);
}

std::vector<devserver::HttpExchange> PluginNetworkTest::requestsTo(const std::string& path) const
{
    std::vector<devserver::HttpExchange> out;
    for (const devserver::HttpExchange& exchange : server->httpRequests())
        if (exchange.path == path)
            out.push_back(exchange);
    return out;
}

std::vector<Json::Value> PluginNetworkTest::gatewayBodies(const std::string& functionId) const
{
    return testsupport::gatewayBodies(*server, functionId);
}

std::string formValue(const devserver::HttpExchange& exchange, const std::string& key)
{
    auto it = exchange.form.find(key);
    return it == exchange.form.end() ? std::string("<absent>") : it->second;
}

} // namespace plugintest
