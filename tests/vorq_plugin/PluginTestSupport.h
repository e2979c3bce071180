#pragma once

#include "common/Inbox.h"
#include "devserver/DevServer.h"
#include "vorq_plugin/inner/PluginModel.h"
#include "vorq_plugin/inner/PluginNetwork.h"
#include "vorq_plugin/inner/PluginStorage.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class SerialQueue;
class TCPClient;

namespace plugintest {

using testsupport::Inbox;

// Parses a JSON text written in a test.
Json::Value json(const std::string& text);

// Every field as "name=value" in member order: equal records give equal texts.
std::string describe(const PluginModel& plugin);
std::string describe(const LeftbarItem& item);
std::string describe(const H5ResourceModel& resource);
std::string describe(const RobotModel& robot);
std::string describe(const PluginCacheModel& cache);
std::string describe(const ProductUrlModel& productUrl);

PluginModel makePlugin(int pluginType, const std::string& pluginID, int sortIdx, int position = 3);
LeftbarItem makeLeftbarItem(const std::string& theme, int itemType, const std::string& itemID, int orderId);
H5ResourceModel makeResource(const std::string& pkgName, const std::string& version, int state, u64 timestamp);

std::vector<std::string> idsOf(const std::vector<PluginModel>& plugins);
std::vector<std::string> idsOf(const std::vector<LeftbarItem>& items);
std::vector<std::string> idsOf(const std::vector<H5ResourceModel>& resources);

// A user's folder with plugins.db open in it.
class PluginStorageTest : public ::testing::Test
{
protected:
    void SetUp() override;

    std::string userFolder() const { return m_dir.path().toStdString(); }
    std::string databasePath() const { return userFolder() + "/plugin/database/plugins.db"; }

    plugin::PluginStorage storage;

private:
    QTemporaryDir m_dir;
};

// The stand-in on 127.0.0.1 with one TCP client logged in as agent "waiter" of
// "vi.ridiru" (aid "aid-1"), and a plug-in network over it on its own "plugin" queue,
// pointed at the stand-in's plug-in host, log host and passport.
class PluginNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A network on the same queue over another client (or none), with the same settings.
    std::shared_ptr<plugin::PluginNetwork> networkOver(std::shared_ptr<TCPClient> other);
    // POST /plugin/script.
    void script(const Json::Value& script);
    // The requests the stand-in received at a path, in order.
    std::vector<devserver::HttpExchange> requestsTo(const std::string& path) const;
    // The decoded "body" of every gateway call of a function, in order.
    std::vector<Json::Value> gatewayBodies(const std::string& functionId) const;

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    plugin::PluginNetworkSettings settings;
    std::shared_ptr<plugin::PluginNetwork> network;
};

// A request's query value; "<absent>" without the key.
std::string formValue(const devserver::HttpExchange& exchange, const std::string& key);

} // namespace plugintest
