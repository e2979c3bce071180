#include "common/TestSupport.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class FakeDirectory : public ISenderDirectory
{
public:
    void pullUser(const std::string& app, const std::string& pin,
                  std::function<void(const SenderRecord&)> reply) override
    {
        pulls.push_back(app + ":" + pin);
        if (immediate) {
            SenderRecord record{app, pin, immediateAvatar, 1};
            reply(record); // calls back into the cache at once, on this thread
            return;
        }
        replies[app + ":" + pin] = std::move(reply);
    }
    void addAvatarListener(std::function<void(const SenderRecord&)> listener) override
    {
        avatarListener = std::move(listener);
    }
    void addShopAvatarListener(std::function<void(const std::string&, const std::string&)> listener) override
    {
        shopListener = std::move(listener);
    }
    void answer(const std::string& app, const std::string& pin, const std::string& avatar, int maskFlag)
    {
        replies.at(app + ":" + pin)(SenderRecord{app, pin, avatar, maskFlag});
    }

    std::vector<std::string> pulls;
    std::map<std::string, std::function<void(const SenderRecord&)>> replies;
    std::function<void(const SenderRecord&)> avatarListener;
    std::function<void(const std::string&, const std::string&)> shopListener;
    bool immediate = false;
    std::string immediateAvatar;
};

MessageSender sender(const std::string& app, const std::string& pin, const std::string& clientType = "pc")
{
    return MessageSender{TextUtils::mergeString(app, pin, ":"), app, pin, clientType};
}

class SenderAvatarCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainQueue::startQueue();
        ASSERT_TRUE(dir.isValid());
        avatar = makeFile("a.png");
        directory = std::make_shared<FakeDirectory>();
        cache = std::make_shared<SenderAvatarCache>(directory);
        cache->attach([this](const std::string& key, Json::Value senders) {
            pushes.emplace_back(key, JSONUtils::stringFromJSON(senders));
        });
    }

    std::string makeFile(const char* name)
    {
        const std::string path = dir.filePath(name).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    std::string url(const std::string& path)
    {
        return FileUtils::toLocalPath(QString::fromStdString(path)).toStdString();
    }
    Json::Value append(const std::string& key, std::vector<MessageSender> senders, bool expected)
    {
        Json::Value entries(Json::arrayValue);
        EXPECT_EQ(cache->appendMessagesJson(key, std::move(senders), entries), expected) << key;
        return entries;
    }

    QTemporaryDir dir;
    std::string avatar;
    std::shared_ptr<FakeDirectory> directory;
    std::shared_ptr<SenderAvatarCache> cache;
    std::vector<std::pair<std::string, std::string>> pushes;
};

} // namespace

TEST_F(SenderAvatarCacheTest, KnownSendersAreGivenOncePerPageAndAskedForOnce)
{
    cache->addContext("s1");
    append("s1", {sender("im.customer", "Buyer"), sender("im.customer", "Buyer")}, false);
    ASSERT_EQ(directory->pulls, (std::vector<std::string>{"im.customer:Buyer"}));

    directory->answer("im.customer", "Buyer", avatar, 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes.size() == 1; }));
    EXPECT_EQ(pushes[0].first, "s1");
    EXPECT_EQ(pushes[0].second, R"([{"app":"im.customer","maskPin":"","path":")" + url(avatar) + R"(","pin":"Buyer"}])");

    append("s1", {sender("im.customer", "Buyer")}, false); // the page has it
    cache->addContext("s2");
    const Json::Value second = append("s2", {sender("im.customer", "Buyer")}, true);
    EXPECT_EQ(second[0]["path"].asString(), url(avatar));
    EXPECT_EQ(directory->pulls.size(), 1u); // no second request

    cache->clearContext("s1"); // the first page again gives every sender
    EXPECT_EQ(append("s1", {sender("im.customer", "Buyer")}, true).size(), 1u);
    cache->removeContext("s1");
    append("s1", {sender("im.customer", "Buyer")}, false);
    append("", {sender("im.customer", "Buyer")}, false);
    append("s2", {}, false);
}

TEST_F(SenderAvatarCacheTest, RecordsBringAvatarsAndMasksOrNothing)
{
    cache->addContext("s1");
    append("s1", {sender("im.customer", "nothing"), sender("im.customer", "masked")}, false);
    directory->answer("im.customer", "nothing", dir.filePath("missing.png").toStdString(), 0);
    directory->answer("im.customer", "masked", "", 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes.size() == 1; }));
    testsupport::pumpFor(50);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].second, R"([{"app":"im.customer","maskPin":"m***d","path":"","pin":"masked"}])");

    // A finished download brings the avatar; an unchanged one pushes nothing.
    directory->avatarListener(SenderRecord{"im.customer", "nothing", avatar, 0});
    directory->avatarListener(SenderRecord{"im.customer", "nothing", avatar, 0});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes.size() == 2; }));
    testsupport::pumpFor(50);
    EXPECT_EQ(pushes.size(), 2u);
    EXPECT_NE(pushes[1].second.find(url(avatar)), std::string::npos);
}

TEST_F(SenderAvatarCacheTest, SilentSendersAreNeverAskedFor)
{
    cache->addContext("s1");
    append("s1", {sender("im.sys", SenderAvatarCache::kSystemSender), sender("im.customer", "bot", "orrin")}, false);
    cache->addContext("s2");
    append("s2", {sender("im.sys", SenderAvatarCache::kSystemSender), sender("im.customer", "bot", "orrin")}, false);
    EXPECT_TRUE(directory->pulls.empty());
    EXPECT_EQ(std::string(SenderAvatarCache::kSystemSender).size(), 10u);
}

TEST_F(SenderAvatarCacheTest, RecentListKeepsTheHundredNewest)
{
    cache->addContext("s1");
    std::vector<MessageSender> batch;
    for (int i = 0; i <= 100; ++i)
        batch.push_back(sender("im.customer", "c" + std::to_string(i)));
    append("s1", batch, false);
    ASSERT_EQ(directory->pulls.size(), 101u); // c0 dropped when c100 came

    cache->addContext("s2");
    append("s2", {sender("im.customer", "c0")}, false);
    EXPECT_EQ(directory->pulls.size(), 102u); // asked again; c1 drops now
    append("s2", {sender("im.customer", "c2")}, false);
    EXPECT_EQ(directory->pulls.size(), 102u);
    append("s2", {sender("im.customer", "c1")}, false);
    EXPECT_EQ(directory->pulls.size(), 103u);
    // c2 was moved to the newest end when used, so c3 went instead of it.
    append("s2", {sender("im.customer", "c3")}, false);
    EXPECT_EQ(directory->pulls.size(), 104u);
}

TEST_F(SenderAvatarCacheTest, ShopAvatarGoesToAgentsWithoutTheirOwn)
{
    const std::string shop = makeFile("shop.png");
    cache->addContext("s1");
    append("s1", {sender("vi.waiter", "agentA"), sender("vi.waiter", "agentB"), sender("im.customer", "buyer")}, false);
    directory->answer("vi.waiter", "agentB", avatar, 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes.size() == 1; }));

    directory->shopListener("http://shop", shop);
    directory->shopListener("http://shop", shop);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes.size() == 2; }));
    testsupport::pumpFor(50);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[1].second, R"([{"app":"vi.waiter","maskPin":"","path":")" + url(shop) + R"(","pin":"agentA"}])");

    // Later pages show agents without an avatar with the shop's.
    cache->addContext("s2");
    const Json::Value entries = append("s2", {sender("vi.waiter", "agentA")}, true);
    EXPECT_EQ(entries[0]["path"].asString(), url(shop));
}

TEST_F(SenderAvatarCacheTest, CallsOutWithoutItsLock)
{
    // The directory answers at once on the calling thread, and pushes posted from the
    // main thread run at once: both re-enter the cache, which must not hold its lock.
    directory->immediate = true;
    directory->immediateAvatar = avatar;
    cache->addContext("s1");
    append("s1", {sender("im.customer", "x1"), sender("im.customer", "x2")}, false);
    EXPECT_EQ(pushes.size(), 2u);
    EXPECT_NE(pushes[0].second.find("\"maskPin\":\"x***1\""), std::string::npos);
}
