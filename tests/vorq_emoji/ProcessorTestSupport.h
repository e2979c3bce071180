#pragma once

#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/IEmojiDelegate.h"

#include "common/Inbox.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CloudStorageService;
class SerialQueue;
class TCPClient;

namespace devserver {
class DevServer;
}

namespace emoji {
class EmojiNetwork;
class EmojiProcessor;
class EmojiStorage;
} // namespace emoji

namespace emojitest {

// "groupID/emojiID:code" of each, in order.
std::string codes(const std::vector<emoji::EmojiModel>& emojis);
// "type:groupID:name" of each, in order.
std::string groups(const std::vector<emoji::EmojiGroup>& list);

// The delegate's reports as texts, handed over from the "emoji" queue.
struct Reports : public IEmojiDelegate
{
    // "folder|number of meanings"
    testsupport::Inbox<std::string> files;
    // "groups|shown type:id|emoji codes|preview"
    testsupport::Inbox<std::string> panels;
    testsupport::Inbox<std::string> groupChanges;
    // "groupID|codes"
    testsupport::Inbox<std::string> groupEmojis;
    // "groupID/emojiID:code|local image"
    testsupport::Inbox<std::string> emojiChanges;

    void emojiFileReady(const std::string& folder, const std::map<std::string, std::string>& meanings) override;
    void smallEmojisChanged(const std::vector<emoji::EmojiGroup>& groups, const emoji::EmojiGroup& current,
                            const std::vector<emoji::EmojiModel>& emojis, int preview) override;
    void emojiGroupChanged(const emoji::EmojiGroup& group) override;
    void groupEmojisChanged(const emoji::EmojiGroup& group, const std::vector<emoji::EmojiModel>& emojis) override;
    void emojiChanged(const emoji::EmojiModel& emoji) override;
};

// The stand-in with an agent's client, an emoji network over it (vender "v1") on an
// "emoji" queue, emojis.db of agent "waiter" in a temporary user folder and a cloud
// storage on the stand-in's file service. Subclasses make their processor on the
// queue and drop it in dropProcessor.
class StandInTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void dropProcessor() {}

    // Runs the task on the "emoji" queue and waits for it.
    void onQueue(const std::function<void()>& task);
    // POST /emoji/script with the object.
    void script(const Json::Value& body);
    void scriptFault(const std::string& call, int code, const std::string& message = "scripted");
    // POST /emoji/seed for "waiter": the ids of the groups made, each with its emojis.
    // More members of the seed (see the stand-in's /emoji/seed) in more.
    std::vector<std::pair<u64, std::vector<u64>>> seed(int groups, int emojis, bool hostile = false,
                                                        const Json::Value& more = Json::Value());
    // Gateway calls of the method, counted in the requests the stand-in received.
    int callsOf(const std::string& method) const;
    // Waits until the stand-in received that many calls of the method.
    bool waitForCalls(const std::string& method, int count) const;
    std::string userFolder() const { return m_userFolder.path().toStdString(); }

    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<emoji::EmojiNetwork> network;
    std::shared_ptr<emoji::EmojiStorage> storage;
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();

private:
    QTemporaryDir m_userFolder;
};

// Answers of callbacks as texts, from any thread.
using Answers = testsupport::Inbox<std::string>;

// The panel's processor over the stand-in, its user's folders in the user folder.
class PanelTest : public StandInTest
{
protected:
    using Call = std::function<void(emoji::EmojiProcessor&, const std::shared_ptr<Answers>&)>;

    void SetUp() override;
    void dropProcessor() override;

    void changeUser(const std::string& folder);
    // Issues the call on the queue and waits for its one answer.
    std::string ask(const Call& call);
    // "code|message"
    static std::function<void(int, const std::string&)> into(const std::shared_ptr<Answers>& answers);
    // Refreshes from the gateway and waits until that many emojis are stored, each with
    // its image in place.
    bool refreshAndWait(std::size_t emojis);
    std::vector<emoji::EmojiModel> stored(u64 groupID);
    std::vector<emoji::EmojiGroup> storedGroups();
    std::string lastPanel() const;

    std::string emojiDir;
    std::shared_ptr<emoji::EmojiProcessor> processor;
};

// Every regular file below the folder, relative, sorted.
std::vector<std::string> filesBelow(const std::string& folder);
bool isFile(const std::string& path);
bool isFolder(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace emojitest
