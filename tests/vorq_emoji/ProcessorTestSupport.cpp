#include "ProcessorTestSupport.h"

#include "common/EmojiStandIn.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/inner/EmojiNetwork.h"
#include "vorq_emoji/inner/EmojiProcessor.h"
#include "vorq_emoji/inner/EmojiStorage.h"
#include "vorq_network/TCPClient.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace emojitest {

std::string codes(const std::vector<emoji::EmojiModel>& emojis)
{
    std::string text;
    for (const emoji::EmojiModel& e : emojis)
        text += (text.empty() ? "" : ",") + std::to_string(e.groupID) + "/" + std::to_string(e.emojiID) + ":" +
                e.emojiCode;
    return text;
}

std::string groups(const std::vector<emoji::EmojiGroup>& list)
{
    std::string text;
    for (const emoji::EmojiGroup& g : list)
        text += (text.empty() ? "" : ",") + std::to_string(g.emojiType) + ":" + std::to_string(g.groupID) + ":" +
                g.groupName;
    return text;
}

void Reports::emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings)
{
    files.add(folder + "|" + std::to_string(meanings.size()));
}

void Reports::smallEmojisChanged(const std::vector<emoji::EmojiGroup>& list, const emoji::EmojiGroup& current,
                                 const std::vector<emoji::EmojiModel>& emojis, int preview)
{
    panels.add(groups(list) + "|" + std::to_string(current.emojiType) + ":" + std::to_string(current.groupID) + "|" +
               codes(emojis) + "|" + std::to_string(preview));
}

void Reports::emojiGroupChanged(const emoji::EmojiGroup& group)
{
    groupChanges.add(groups({group}));
}

void Reports::groupEmojisChanged(const emoji::EmojiGroup& group, const std::vector<emoji::EmojiModel>& emojis)
{
    groupEmojis.add(std::to_string(group.groupID) + "|" + codes(emojis));
}

void Reports::emojiChanged(const emoji::EmojiModel& emoji)
{
    emojiChanges.add(codes({emoji}) + "|" + emoji.localName);
}

void StandInTest::SetUp()
{
    MainQueue::startQueue();
    ASSERT_TRUE(m_userFolder.isValid());
    server = std::make_unique<devserver::DevServer>();
    ASSERT_TRUE(server->start());
    client = testsupport::agentClient(*server);
    ASSERT_TRUE(client);
    queue = std::make_shared<SerialQueue>("emoji");
    network = std::make_shared<emoji::EmojiNetwork>(queue, client);
    storage = std::make_shared<emoji::EmojiStorage>();
    onQueue([this] {
        network->setVenderId("v1");
        ASSERT_TRUE(storage->openDatabaseWithPath(userFolder(), "waiter"));
    });
    cloud = testsupport::standInCloudStorage(*server, userFolder());
}

void StandInTest::TearDown()
{
    if (cloud)
        cloud->cancelAllReqest();
    if (queue) {
        onQueue([this] {
            dropProcessor();
            network.reset();
            if (storage)
                storage->closeDatabase();
        });
        queue->quitQueue();
    }
    cloud.reset();
    if (client)
        client->closeConnect();
}

void StandInTest::onQueue(const std::function<void()>& task)
{
    queue->sync(task);
}

void StandInTest::script(const Json::Value& body)
{
    ASSERT_TRUE(testsupport::scriptEmoji(*server, body));
}

void StandInTest::scriptFault(const std::string& call, int code, const std::string& message)
{
    ASSERT_TRUE(testsupport::scriptEmojiFault(*server, call, code, message));
}

std::vector<std::pair<u64, std::vector<u64>>> StandInTest::seed(int groupCount, int emojiCount, bool hostile,
                                                                 const Json::Value& more)
{
    std::vector<std::pair<u64, std::vector<u64>>> made;
    for (const auto& group : testsupport::seedEmojis(*server, "waiter", groupCount, emojiCount, hostile, more))
        made.emplace_back(group.first, std::vector<u64>(group.second.begin(), group.second.end()));
    if (made.empty() && groupCount > 0)
        ADD_FAILURE() << "seed refused";
    return made;
}

int StandInTest::callsOf(const std::string& method) const
{
    return testsupport::emojiCalls(*server, method);
}

bool StandInTest::waitForCalls(const std::string& method, int count) const
{
    return testsupport::pumpUntil([&] { return callsOf(method) >= count; }, 15000);
}

void PanelTest::SetUp()
{
    StandInTest::SetUp();
    if (HasFatalFailure())
        return;
    emojiDir = userFolder() + "/emojis";
    processor = std::make_shared<emoji::EmojiProcessor>(queue, network, storage, cloud, reports.get());
    changeUser(userFolder());
}

void PanelTest::dropProcessor()
{
    processor.reset();
}

void PanelTest::changeUser(const std::string& folder)
{
    onQueue([this, folder] { processor->didChangeUser("vi.ridiru", "waiter", folder); });
}

std::string PanelTest::ask(const Call& call)
{
    auto answers = std::make_shared<Answers>();
    std::shared_ptr<emoji::EmojiProcessor> target = processor;
    queue->dispatch([target, call, answers] { call(*target, answers); });
    if (!answers->waitFor(1))
        return "<no answer>";
    testsupport::pumpFor(20);
    EXPECT_EQ(answers->size(), 1u) << "answered once";
    return answers->at(0);
}

std::function<void(int, const std::string&)> PanelTest::into(const std::shared_ptr<Answers>& answers)
{
    return [answers](int code, const std::string& message) { answers->add(std::to_string(code) + "|" + message); };
}

bool PanelTest::refreshAndWait(std::size_t emojis)
{
    onQueue([this] { processor->refreshEmojis(); });
    return testsupport::pumpUntil(
        [&] {
            std::size_t ready = 0;
            for (const emoji::EmojiGroup& group : storedGroups())
                for (const emoji::EmojiModel& e : stored(group.groupID))
                    ready += isFile(emojiDir + "/" + std::to_string(group.groupID) + "/" +
                                    emoji::EmojiProcessor::emojiFileName(e));
            return ready == emojis;
        },
        15000);
}

std::vector<emoji::EmojiModel> PanelTest::stored(u64 groupID)
{
    std::vector<emoji::EmojiModel> out;
    onQueue([&] { storage->groupEmojis(groupID, out); });
    return out;
}

std::vector<emoji::EmojiGroup> PanelTest::storedGroups()
{
    std::vector<emoji::EmojiGroup> out;
    onQueue([&] { storage->emojiGroups(out); });
    return out;
}

std::string PanelTest::lastPanel() const
{
    return reports->panels.size() == 0 ? "<none>" : reports->panels.at(reports->panels.size() - 1);
}

std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> out;
    const QDir root(QString::fromStdString(folder));
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.push_back(root.relativeFilePath(it.next()).toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

bool isFile(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

bool isFolder(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isDir();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

} // namespace emojitest
