#pragma once

#include "../PluginTestSupport.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_core/ManualClock.h"
#include "vorq_plugin/IPluginDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
struct sqlite3;

namespace plugintest {

// The processors' reports, handed over from the "plugin" queue.
struct Reports : public IPluginDelegate
{
    Inbox<std::vector<PluginModel>> lists;
    Inbox<PluginModel> notices;
    // "theme|type 1 items|type 2 items", each item "id:normal:checked" with the icon
    // files by their names.
    Inbox<std::string> leftbars;
    // "tag|info|text"
    Inbox<std::string> logs;

    void pluginListChanged(const std::vector<PluginModel>& plugins) override;
    void pluginNotice(const PluginModel& plugin) override;
    void leftbarListChanged(const std::string& theme, const std::vector<LeftbarItem>& firstItems,
                            const std::vector<LeftbarItem>& secondItems) override;
    void leftbarItemChanged(const std::string& theme, const LeftbarItem& item) override;
    void pluginLog(const std::string& tag, bool info, const std::string& text) override;
};

// The plug-in network's stand-in and client, plus a user's folder with plugins.db
// open in it (on the "plugin" queue), a cloud storage on the stand-in's file service
// and the manual clock. Subclasses make their processor and drop it in dropProcessor.
class ProcessorTest : public PluginNetworkTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void dropProcessor() {}

    // Runs the task on the "plugin" queue and waits for it.
    void onQueue(const std::function<void()>& task);
    std::string userFolder() const { return m_folder.path().toStdString(); }
    // An address of the stand-in's file service.
    std::string fileAddress(const std::string& name) const;
    // GET requests the stand-in took for a path.
    std::size_t requestsOf(const std::string& path) const { return requestsTo(path).size(); }

    std::shared_ptr<plugin::PluginStorage> storage;
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    std::shared_ptr<coretest::ManualClock> clock;

private:
    QTemporaryDir m_folder;
};

// The names of the files directly in the folder, sorted.
std::vector<std::string> namesIn(const std::string& folder);

// A connection of its own holding a write transaction on the file, as another program
// writing it does; null when it cannot. releaseFile ends it.
sqlite3* holdFile(const std::string& path);
void releaseFile(sqlite3* connection);

} // namespace plugintest
