// Avatars, application icons and the agent's new avatar, through the stand-in's file
// service into the user's folder.
#include "ProcessorTestSupport.h"
#include "common/Downloads.h"
#include "common/TestSupport.h"
#include "StorageTestSupport.h"
#include "common/Pictures.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/inner/UserImageProcessor.h"
#include "vorq_business/user/inner/UserProcessor.h"
#include "vorq_business/user/inner/UserStorage.h"

#include <QDir>

using testsupport::pngBytes;
using usertest::Inbox;
using usertest::UserProcessorTest;
using usertest::userOf;

namespace {

// The appID doubles as the business name, because these tests look only at the icon, which depends
// on the address.
AppInfoModel appInfo(const std::string& appId, const std::string& url)
{
    AppInfoModel info;
    info.appID = appId;
    info.bizName = appId;
    info.url = url;
    return info;
}

} // namespace

TEST_F(UserProcessorTest, AnAvatarIsFetchedOnceIntoTheUserFolder)
{
    server->putFile("face.png", pngBytes(400, 300));
    const std::string url = server->fileUrl("face.png");
    delegate->observe("alice:vi.ridiru");
    // The row with the avatar's address is stored first, since pullUserInfo is given only the
    // application and the pin.
    onQueue([&] {
        UserModel alice = userOf("alice", "vi.ridiru", TimeCorrector::currentTimestamp());
        alice.avatar = url;
        ASSERT_TRUE(storage->saveUserModel(alice));
    });
    auto avatars = std::make_shared<Inbox<std::string>>();
    // Records the avatar as the caller sees it, which tells the two stages apart: the remote
    // address before the download, the local path after it.
    auto record = [avatars](const UserModel& user, int, const std::string&) { avatars->add(user.avatar); };
    // Both asks sit in one job on the queue, so the second is made before the first one's download
    // has been dealt with there. It must join or skip, not start a second download.
    onQueue([&] {
        processor->pullUserInfo("vi.ridiru", "alice", record);
        processor->pullUserInfo("vi.ridiru", "alice", record);
    });
    // The answers are read without a wait: each callback has to run inside the job, not after the
    // download.
    EXPECT_EQ((std::vector<std::string>{url, url}), avatars->all()) << "the URL until the file is here";
    // The name is the SHA-256 of the whole address, always with ".jpg" here, although the source
    // is a PNG. An application icon keeps the extension of its address instead.
    const std::string path = folder + "/contacts/avatars/" + testsupport::sha256Hex(url) + ".jpg";
    ASSERT_TRUE(delegate->calls.waitFor(1));
    EXPECT_EQ("user:alice:vi.ridiru:6:Nick alice:" + path + ":", delegate->calls.at(0));
    EXPECT_TRUE(FileUtils::fileExists(path));
    EXPECT_TRUE(FileUtils::directoryExists(folder + "/temps"));
    EXPECT_GT(storedUser("alice:vi.ridiru")->lastDownTime, 0u);
    int fetched = 0;
    for (const devserver::HttpExchange& request : server->httpRequests())
        fetched += request.path == "/files/face.png" ? 1 : 0;
    EXPECT_EQ(1, fetched) << "a second ask within five minutes downloads nothing";

    onQueue([&] { processor->pullUserInfo("vi.ridiru", "alice", record); });
    EXPECT_EQ(path, avatars->at(2)) << "cached: the local file";
}

TEST_F(UserProcessorTest, AnEndlessAvatarStopsPastItsLimitAndLeavesNoFile)
{
    // 64u << 10 is 65536, small enough for the endless body to pass it soon.
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    onQueue([&] {
        UserModel alice = userOf("alice", "vi.ridiru", TimeCorrector::currentTimestamp());
        alice.avatar = server->httpBase() + "/endless/face.png";
        ASSERT_TRUE(storage->saveUserModel(alice));
        processor->pullUserInfo("vi.ridiru", "alice", [](const UserModel&, int, const std::string&) {});
    });
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("avatar download failed, -5") != std::string::npos; }, 20000));
    // The log line may come before the clean-up is through, so pending work is finished before the
    // folders are looked at.
    settle();
    // Neither the final folder nor the temporary one may keep a partial file, and hidden files
    // count as well. QDir lists a folder that does not exist as empty, so one that was never made
    // also passes.
    for (const char* sub : {"/contacts/avatars", "/temps/contacts"}) {
        const QDir left(QString::fromStdString(folder + sub));
        EXPECT_TRUE(left.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << sub;
    }
}

TEST_F(UserProcessorTest, AnApplicationIconArrivesOnlyWhenItsDownloadSucceeded)
{
    server->putFile("shop.png", pngBytes(32, 32));
    const std::string good = server->fileUrl("shop.png");
    const std::string missing = server->fileUrl("gone.png");
    onQueue([&] {
        ASSERT_TRUE(storage->saveAppInfos({appInfo("shop.customer", good), appInfo("mall.customer", missing)}));
        ASSERT_TRUE(storage->saveUserModels({userOf("b1", "shop.customer"), userOf("b2", "mall.customer")}));
    });
    auto icons = std::make_shared<Inbox<std::string>>();
    auto record = [icons](const UserModel&, int, const std::string& icon) { icons->add(icon); };
    // The failing application is asked first in both rounds. The answers therefore come in the
    // order mall, shop, mall, shop.
    onQueue([&] {
        processor->pullUserInfo("mall.customer", "b2", record);
        processor->pullUserInfo("shop.customer", "b1", record);
    });
    const std::string icon = folder + "/contacts/AppIcons/" + testsupport::sha256Hex(good) + ".png";
    ASSERT_TRUE(delegate->calls.waitFor(1));
    // Once the good icon has been reported, this pause gives a wrong second report time to arrive.
    // Only then does the comparison with the complete list mean something.
    settle(500);
    EXPECT_EQ(std::vector<std::string>{"key:shop.customer:" + icon}, delegate->calls.all())
        << "a failed download tells nobody";
    EXPECT_TRUE(FileUtils::fileExists(icon));

    onQueue([&] {
        processor->pullUserInfo("mall.customer", "b2", record);
        processor->pullUserInfo("shop.customer", "b1", record);
    });
    // The first round gives two empty answers, as no icon is local yet. In the second, mall is
    // still empty after its failure and shop has the path of its file.
    EXPECT_EQ((std::vector<std::string>{"", "", "", icon}), icons->all());
    // The missing icon was asked for in both rounds, yet a single request may reach the server: a
    // failure also starts the waiting time.
    int asked = 0;
    for (const devserver::HttpExchange& request : server->httpRequests())
        asked += request.path == "/files/gone.png" ? 1 : 0;
    EXPECT_EQ(1, asked) << "a failed icon is asked again only after five minutes";
}

TEST_F(UserProcessorTest, AnEndlessApplicationIconStopsPastItsLimitAndLeavesNoFile)
{
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    const std::string endless = server->httpBase() + "/endless/shop.png";
    onQueue([&] {
        ASSERT_TRUE(storage->saveAppInfos({appInfo("shop.customer", endless)}));
        ASSERT_TRUE(storage->saveUserModels({userOf("b1", "shop.customer")}));
        processor->pullUserInfo("shop.customer", "b1", [](const UserModel&, int, const std::string&) {});
    });
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("app icon download failed, -5") != std::string::npos; }, 20000));
    // A missing report cannot be waited for, so the test allows it some time before it checks that
    // none came.
    settle(500);
    EXPECT_TRUE(delegate->calls.all().empty()) << "a stopped download tells nobody";
    const QDir icons(QString::fromStdString(folder + "/contacts/AppIcons"));
    EXPECT_TRUE(icons.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The name depends on nothing but the model's address and comes from a static function, so no
// fixture, server or queue is needed.
TEST(UserImageNamesTest, AnIconIsNamedByItsAddressWithAnImageExtensionOnly)
{
    // The extension is put in lower case, so "icon.PNG" gives ".png", and the query is cut off
    // before it is read, so "icon.webp?size=2" gives ".webp". Endings such as ".exe" and ".sh" are
    // dropped and leave the bare hash.
    const std::pair<const char*, const char*> cases[] = {
        {"https://i.example/a/icon.PNG", ".png"},
        {"https://i.example/a/icon.webp?size=2", ".webp"},
        {"https://i.example/a/run.exe", ""},
        {"https://i.example/a/../../x.sh", ""},
        {"https://i.example/a/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        AppInfoModel info;
        info.url = c.first;
        // The hash covers the address as it stands, query included. Being only hex digits, it
        // brings no slash or ".." from the address into the file name.
        EXPECT_EQ(testsupport::sha256Hex(c.first) + c.second, user::UserImageProcessor::appIconFileName(info));
    }
    // An empty address yields an empty name and not the hash of an empty string, so an application
    // without an icon has no file name at all.
    EXPECT_EQ("", user::UserImageProcessor::appIconFileName(AppInfoModel()));
}

TEST_F(UserProcessorTest, TheAgentsNewAvatarIsUploadedThenSent)
{
    const std::string file = folder + "/new-face.png";
    {
        // The inner block ends the life of the QFile, which flushes and closes it. Without that,
        // the upload could read a file that is still incomplete.
        const std::string bytes = pngBytes(64, 64);
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), qint64(bytes.size()));
    }
    auto codes = std::make_shared<Inbox<int>>();
    auto record = [codes](int code, std::string) { codes->add(code); };
    UserModel me = userOf("waiter", "vi.ridiru");
    // The path names a file that does not exist. The upload comes before the request, so its
    // failure ends the change with -2 and the stored profile on the server stays untouched.
    me.avatar = folder + "/missing.png";
    onQueue([&] { processor->modifyUserInfo(2, me, record); });
    ASSERT_TRUE(codes->waitFor(1));
    EXPECT_EQ((std::vector<int>{-2}), codes->all()) << "no upload: nothing sent";
    EXPECT_TRUE(sent("set_user_info").empty());

    // An empty path is a different case from a missing file: there is nothing to upload, and the
    // change goes through.
    me.avatar = "";
    onQueue([&] { processor->modifyUserInfo(2, me, record); });
    ASSERT_TRUE(codes->waitFor(2));
    EXPECT_EQ(1, codes->at(1));
    ASSERT_EQ(1u, sent("set_user_info").size()) << "no file is the default avatar, sent without an upload";
    // The comparison is with an empty string value. If the field were left out, jsoncpp would give
    // null, which is not equal to it.
    EXPECT_EQ(Json::Value(""), sent("set_user_info")[0]["body"]["profile"]["avatar"]);

    me.avatar = file;
    me.nickname = "New me";
    onQueue([&] { processor->modifyUserInfo(3, me, record); });
    ASSERT_TRUE(codes->waitFor(3));
    EXPECT_EQ(1, codes->at(2));
    ASSERT_EQ(2u, sent("set_user_info").size());
    // Index 1, because the request with the empty avatar was the first one sent; the attempt with
    // the missing file left none.
    const Json::Value profile = sent("set_user_info")[1]["body"]["profile"];
    const std::string url = profile["avatar"].asString();
    EXPECT_EQ(0u, url.find(server->httpBase())) << url;
    EXPECT_EQ("New me", profile["nickname"].asString());
    ASSERT_TRUE(waitSent("get_card", 1)) << "the own card is asked again";
    // The rest of the queued work has to finish before the cache is checked. The file there is
    // named by the address the upload gave, not by the name of the chosen file.
    flushQueue();
    EXPECT_TRUE(FileUtils::fileExists(folder + "/contacts/avatars/" + testsupport::sha256Hex(url) + ".jpg"))
        << "the new avatar is in the cache without a download";
}
