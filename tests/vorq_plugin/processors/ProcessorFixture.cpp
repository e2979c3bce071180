/*
 * Gives the processor tests their surroundings and turns what a processor reports into values a
 * test can compare. SetUp builds on the network fixture: manual clock, storage opened on the
 * "plugin" queue, then cloud storage. A test's processor calls Reports, whose inboxes hand the
 * values to the main thread. TearDown undoes this in an order that keeps the storage open until
 * the processor is gone.
 */
#include "ProcessorFixture.h"

#include "common/StandIn.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>

namespace plugintest {

namespace {

std::string itemText(const LeftbarItem& item)
{
    // Only file names are kept, because the temporary folder differs from run to run.
    return item.itemID + ":" + FileUtils::fileName(item.normalIcon) + ":" + FileUtils::fileName(item.checkedIcon);
}

std::string itemsText(const std::vector<LeftbarItem>& items)
{
    std::string out;
    for (const LeftbarItem& item : items)
        out += (out.empty() ? "" : ",") + itemText(item);
    return out;
}

} // namespace

void Reports::pluginListChanged(const std::vector<PluginModel>& plugins)
{
    lists.add(plugins);
}

void Reports::pluginNotice(const PluginModel& plugin)
{
    notices.add(plugin);
}

void Reports::leftbarListChanged(const std::string& theme, const std::vector<LeftbarItem>& firstItems,
                                 const std::vector<LeftbarItem>& secondItems)
{
    leftbars.add(theme + "|" + itemsText(firstItems) + "|" + itemsText(secondItems));
}

void Reports::leftbarItemChanged(const std::string& theme, const LeftbarItem& item)
{
    // The word "item" sets a single change apart from a whole list in the same inbox.
    leftbars.add(theme + "|item " + itemText(item));
}

void Reports::pluginLog(const std::string& tag, bool info, const std::string& text)
{
    logs.add(tag + "|" + (info ? "info" : "error") + "|" + text);
}

void ProcessorTest::SetUp()
{
    PluginNetworkTest::SetUp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(m_folder.isValid());
    // Installed before storage and processor exist, so neither starts on real time.
    clock = coretest::ManualClock::install();
    storage = std::make_shared<plugin::PluginStorage>();
    onQueue([this] { ASSERT_TRUE(storage->openDatabaseWithPath(userFolder(), "waiter")); });
    cloud = testsupport::standInCloudStorage(*server, userFolder());
}

void ProcessorTest::TearDown()
{
    if (cloud)
        cloud->cancelAllReqest();
    // SetUp may have stopped early, so queue, storage and cloud can each be null.
    if (queue) {
        onQueue([this] {
            dropProcessor();
            if (storage)
                storage->closeDatabase();
        });
    }
    coretest::ManualClock::uninstall();
    PluginNetworkTest::TearDown();
    cloud.reset();
}

void ProcessorTest::onQueue(const std::function<void()>& task)
{
    queue->sync(task);
}

std::string ProcessorTest::fileAddress(const std::string& name) const
{
    return server->httpBase() + "/files/" + name;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that does not exist gives an empty list.
    for (const QString& name : QDir(QString::fromStdString(folder))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

sqlite3* holdFile(const std::string& path)
{
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would leave the file free until
    // the first write.
    sqlite3* connection = nullptr;
    if (sqlite3_open(path.c_str(), &connection) == SQLITE_OK &&
        sqlite3_exec(connection, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) == SQLITE_OK)
        return connection;
    // SQLite can hand back a connection even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close(connection);
    return nullptr;
}

void releaseFile(sqlite3* connection)
{
    sqlite3_exec(connection, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
}

} // namespace plugintest
