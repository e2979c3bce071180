// The panel's processor on real folders against the stand-in: the groups shown and
// stepped through, image file names, upload checks, the refresh with its downloads,
// user folders, recent emojis, search and package files.
#include "ProcessorTestSupport.h"
#include "common/Downloads.h"
#include "common/TestSupport.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/inner/EmojiNetwork.h"
#include "vorq_emoji/inner/EmojiProcessor.h"
#include "vorq_emoji/inner/EmojiStorage.h"

#include <QDir>
#include <QFile>

#include <thread>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiProcessor;
using emoji::RecentEmoji;
using emojitest::Answers;
using emojitest::codes;
using emojitest::filesBelow;
using emojitest::isFile;
using emojitest::isFolder;

namespace {

using ProcessorTest = emojitest::PanelTest;

EmojiGroup customGroup(u64 id, const std::string& name, int order)
{
    EmojiGroup g;
    g.groupID = id;
    g.groupName = name;
    g.orderID = order;
    return g;
}

EmojiModel customEmoji(u64 groupID, u64 id, const std::string& word, int order)
{
    EmojiModel e;
    e.groupID = groupID;
    e.emojiID = id;
    e.emojiCode = word;
    e.md5 = "md5-" + std::to_string(id);
    e.url = "http://127.0.0.1:9/e" + std::to_string(id) + ".png";
    e.orderID = order;
    return e;
}

// The shown group of a panel report, "type:id".
std::string shownIn(const std::string& panel)
{
    const std::size_t first = panel.find('|');
    return panel.substr(first + 1, panel.find('|', first + 1) - first - 1);
}

std::string uploadAnswer(int code, const std::string& md5, const std::string& url)
{
    return std::to_string(code) + "|" + md5 + "|" + (url.empty() ? "" : "url");
}

TEST_F(ProcessorTest, ThePanelShowsOneGroupAndStepsWithinTheList)
{
    const std::vector<EmojiModel> mirt = EmojiProcessor::mirtGroupEmojis();
    ASSERT_EQ(mirt.size(), 20u);
    EXPECT_EQ(codes({mirt.front()}), "1/1:#E-j01");
    EXPECT_EQ(codes({mirt[9]}), "1/10:#E-j10");
    EXPECT_EQ(codes({mirt.back()}), "1/20:#E-j20");
    EXPECT_EQ(mirt.back().localName, "j20.png");
    EXPECT_EQ(mirt.back().emojiType, emoji::ImageEmojiKind);
    EXPECT_EQ(emojitest::groups({EmojiProcessor::mirtGroup()}), "2:1:MIRT");

    onQueue([this] {
        storage->insertGroups({customGroup(10, "A", 1), customGroup(11, "B", 2), customGroup(12, "C", 3)});
        storage->insertEmojis({customEmoji(11, 5, "five", 1)});
        processor->reportCurrentGroup();
    });
    ASSERT_EQ(reports->panels.size(), 1u);
    const std::string all = "1:1:small,2:1:MIRT,3:10:A,3:11:B,3:12:C";
    EXPECT_EQ(lastPanel().substr(0, all.size() + 5), all + "|1:1|");
    EXPECT_EQ(lastPanel().substr(lastPanel().size() - 2), "|0") << "the stored preview";

    const struct
    {
        const char* name;
        std::function<void(EmojiProcessor&)> step;
        const char* shown;
    } cases[] = {
        {"backward at the first", [](EmojiProcessor& p) { p.switchEmojiGroup(false); }, "1:1"},
        {"forward", [](EmojiProcessor& p) { p.switchEmojiGroup(true); }, "2:1"},
        {"to a custom group", [](EmojiProcessor& p) { p.switchEmojiGroup(customGroup(11, "B", 2)); }, "3:11"},
        {"forward to the last", [](EmojiProcessor& p) { p.switchEmojiGroup(true); }, "3:12"},
        {"forward at the last", [](EmojiProcessor& p) { p.switchEmojiGroup(true); }, "3:12"},
        {"to a group not stored", [](EmojiProcessor& p) { p.switchEmojiGroup(customGroup(99, "Z", 9)); }, "1:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        onQueue([&] { c.step(*processor); });
        EXPECT_EQ(shownIn(lastPanel()), c.shown);
    }
    onQueue([this] { processor->switchEmojiGroup(customGroup(11, "B", 2)); });
    EXPECT_EQ(lastPanel(), all + "|3:11|11/5:five|0");

    // The shown group vanished behind the processor: a step goes to the last group.
    for (bool forward : {false, true}) {
        SCOPED_TRACE(forward);
        onQueue([&] {
            processor->switchEmojiGroup(customGroup(11, "B", 2));
            storage->deleteGroup(customGroup(11, "B", 2));
            processor->switchEmojiGroup(forward);
            storage->insertGroup(customGroup(11, "B", 2));
        });
        EXPECT_EQ(shownIn(lastPanel()), "3:12");
    }
}

TEST_F(ProcessorTest, ImageFilesAreNamedByTheirWholeAddressInsideTheirGroupFolder)
{
    const auto hashed = [](const std::string& url, const std::string& extension) {
        return testsupport::sha256Hex(url) + extension;
    };
    const struct
    {
        const char* url;
        std::string md5;
        std::string name;
    } cases[] = {
        {"http://h/a/b.png", "whatever", hashed("http://h/a/b.png", ".png")},
        {"http://h/a/b.png?x=1", "", hashed("http://h/a/b.png?x=1", ".png")},
        {"http://h/a/", "0123456789abcdefABCDEF0123456789", hashed("http://h/a/", "")},
        {"http://h/a/", "../../../outside", hashed("http://h/a/", "")},
        {"http://h/..", "0123", hashed("http://h/..", "")},
        {"http://h/a/x.g/if", "", hashed("http://h/a/x.g/if", "")},
        {"", "0123456789abcdefABCDEF0123456789", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EmojiModel e = customEmoji(7, 1, "w", 1);
        e.url = c.url;
        e.md5 = c.md5;
        EXPECT_EQ(EmojiProcessor::emojiFileName(e), c.name);
        std::string path;
        onQueue([&] { path = processor->emojiFilePath(e); });
        EXPECT_EQ(path, c.name.empty() ? "" : emojiDir + "/7/" + c.name);
    }
    std::string none;
    onQueue([&] { none = processor->emojiFilePath(customEmoji(0, 1, "w", 1)); });
    EXPECT_EQ(none, "");
}

TEST_F(ProcessorTest, TwoImagesOfOneFileNameInTwoFoldersAreTwoFilesEachShownForItsEmoji)
{
    Json::Value sameName(Json::objectValue);
    sameName["imageName"] = "1.gif";
    const auto seeded = seed(1, 2, false, sameName);
    ASSERT_EQ(seeded.size(), 1u);
    const u64 group = seeded[0].first;
    ASSERT_TRUE(refreshAndWait(2));
    const std::vector<EmojiModel> emojis = stored(group);
    ASSERT_EQ(emojis.size(), 2u);
    const std::string folder = emojiDir + "/" + std::to_string(group);
    EXPECT_EQ(filesBelow(folder).size(), 2u);
    for (const EmojiModel& e : emojis) {
        SCOPED_TRACE(e.url);
        std::string path;
        onQueue([&] { path = processor->emojiFilePath(e); });
        EXPECT_EQ(CipherUtils::fileMD5(path), e.md5) << "each emoji shows its own picture";
    }
}

TEST_F(ProcessorTest, AnUploadChecksTheImageFirst)
{
    const std::string folder = userFolder() + "/images";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string png = devserver::pixelPng(0x336699);
    const auto image = [&](const std::string& name, std::size_t size) {
        std::string bytes = png;
        bytes.resize(size, '\0');
        emojitest::writeFile(folder + "/" + name, bytes);
        return folder + "/" + name;
    };
    const std::string largest = image("largest.png", 512000);
    const std::string stored = image("stored.png", 2000);
    onQueue([&] {
        EmojiModel known = customEmoji(7, 1, "w", 1);
        known.md5 = CipherUtils::fileMD5(stored);
        storage->insertEmoji(known);
    });
    const struct
    {
        const char* name;
        std::string path;
        std::string answer;
    } cases[] = {
        {"512000 bytes", largest, "1|" + CipherUtils::fileMD5(largest) + "|url"},
        {"512001 bytes", image("large.png", 512001), "-21||"},
        {"an empty file", image("empty.png", 0), "-20||"},
        {"a text", [&] {
             emojitest::writeFile(folder + "/words.png", "just words");
             return folder + "/words.png";
         }(), "-20||"},
        {"missing", folder + "/missing.png", "-20||"},
        {"its MD5 stored", stored, "-23||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmojiModel e;
        e.localName = c.path;
        EXPECT_EQ(ask([e](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
                      p.uploadEmoji(e, [a](int code, const std::string& md5, const std::string& url) {
                          a->add(uploadAnswer(code, md5, url));
                      });
                  }),
                  c.answer);
    }

    // Without a cloud storage, or with one that cannot upload, the upload fails.
    EmojiModel e;
    e.localName = image("fresh.png", 3000);
    const auto upload = [&](std::shared_ptr<CloudStorageService> with) {
        auto other = std::make_shared<EmojiProcessor>(queue, network, storage, with, reports.get());
        onQueue([&] { other->didChangeUser("vi.ridiru", "waiter", userFolder()); });
        const std::string answer = ask([other, e](EmojiProcessor&, const std::shared_ptr<Answers>& a) {
            other->uploadEmoji(e, [a](int code, const std::string& md5, const std::string& url) {
                a->add(uploadAnswer(code, md5, url));
            });
        });
        onQueue([&] { other.reset(); });
        return answer;
    };
    EXPECT_EQ(upload(nullptr), "-25||");
    auto unconfigured = std::make_shared<CloudStorageService>(false);
    EXPECT_EQ(upload(unconfigured), "-25||");
    unconfigured->cancelAllReqest();
}

TEST_F(ProcessorTest, TheRefreshMirrorsTheGatewayAndFetchesTheImages)
{
    const auto seeded = seed(2, 3);
    ASSERT_EQ(seeded.size(), 2u);
    const u64 kept = seeded[0].first;
    const u64 dropped = seeded[1].first;
    // Shown, so that every image landing is reported.
    onQueue([&] {
        storage->insertGroup(customGroup(kept, "old name", 1));
        processor->switchEmojiGroup(customGroup(kept, "", 0));
    });
    ASSERT_TRUE(refreshAndWait(6));
    ASSERT_EQ(storedGroups().size(), 2u);
    EXPECT_EQ(filesBelow(emojiDir + "/" + std::to_string(kept)).size(), 3u);
    EXPECT_TRUE(filesBelow(emojiDir + "/temps").empty());
    ASSERT_TRUE(reports->emojiChanges.waitFor(3));

    // The gateway forgets a group and an emoji: the next refresh follows.
    auto answers = std::make_shared<Answers>();
    onQueue([&] {
        network->delGroup(customGroup(dropped, "x", 0), [answers](int code, const std::string&, const EmojiGroup&) {
            answers->add(std::to_string(code));
        });
        EmojiModel gone;
        gone.groupID = kept;
        gone.emojiID = seeded[0].second[1];
        network->delEmojiList(kept, {gone}, [answers](int code, const std::string&) {
            answers->add(std::to_string(code));
        });
    });
    ASSERT_TRUE(answers->waitFor(2));
    ASSERT_TRUE(refreshAndWait(2));
    EXPECT_EQ(emojitest::groups(storedGroups()), "3:" + std::to_string(kept) + ":group " + std::to_string(kept));
    EXPECT_TRUE(stored(dropped).empty());
    EXPECT_FALSE(isFolder(emojiDir + "/" + std::to_string(dropped)));
    const std::vector<EmojiModel> left = stored(kept);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].emojiID, seeded[0].second[0]);
    EXPECT_EQ(left[1].emojiID, seeded[0].second[2]);
    EXPECT_EQ(reports->groupEmojis.at(reports->groupEmojis.size() - 1).substr(0, std::to_string(kept).size() + 1),
              std::to_string(kept) + "|");
}

TEST_F(ProcessorTest, ADownloadIsKeptOnlyWhenItsMd5Matches)
{
    const auto seeded = seed(1, 2);
    const u64 group = seeded[0].first;
    const u64 spoilt = seeded[0].second[1];
    server->putFile("emoji/img-" + std::to_string(spoilt) + ".png", devserver::pixelPng(0xabcdef));
    LogCapture log;
    onQueue([&] {
        storage->insertGroup(customGroup(group, "old name", 1));
        processor->switchEmojiGroup(customGroup(group, "", 0));
    });
    ASSERT_TRUE(refreshAndWait(1));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("download emoji md5 mismatch") != std::string::npos; }, 15000));
    onQueue([] {});
    const std::string folder = emojiDir + "/" + std::to_string(group);
    const std::string soundName = EmojiProcessor::emojiFileName(stored(group)[0]);
    EXPECT_EQ(filesBelow(folder), std::vector<std::string>{soundName});
    EXPECT_TRUE(filesBelow(emojiDir + "/temps").empty());
    ASSERT_TRUE(reports->emojiChanges.waitFor(1));
    // Only the sound emoji is reported; the refresh and the shown group may each have
    // asked for its image, so it may be reported more than once.
    const std::string sound = std::to_string(group) + "/" + std::to_string(seeded[0].second[0]) + ":word" +
                              std::to_string(seeded[0].second[0]) + "|" + folder + "/" + soundName;
    for (const std::string& report : reports->emojiChanges.all())
        EXPECT_EQ(report, sound);
}

TEST_F(ProcessorTest, AnEndlessImageStopsPastItsLimitAndLeavesNoFile)
{
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log;
    ASSERT_TRUE(log.ready());
    Json::Value endless(Json::objectValue);
    endless["imageUrl"] = server->httpBase() + "/endless/1.gif";
    const auto seeded = seed(1, 1, false, endless);
    ASSERT_EQ(seeded.size(), 1u);
    onQueue([&] { processor->refreshEmojis(); });
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("download emoji failed, -5") != std::string::npos; }, 15000));
    onQueue([] {});
    EXPECT_TRUE(filesBelow(emojiDir + "/" + std::to_string(seeded[0].first)).empty());
    EXPECT_TRUE(filesBelow(emojiDir + "/temps").empty());
}

TEST_F(ProcessorTest, AHostileAddressAndMd5StayInsideTheGroupFolder)
{
    const auto seeded = seed(1, 1, true);
    const u64 group = seeded[0].first;
    ASSERT_TRUE(refreshAndWait(1));
    std::vector<EmojiModel> emojis = stored(group);
    ASSERT_EQ(emojis.size(), 2u);
    const EmojiModel hostile = emojis[1];
    ASSERT_EQ(hostile.md5, "../../../outside");
    std::string path;
    onQueue([&] { path = processor->emojiFilePath(hostile); });
    EXPECT_EQ(path, emojiDir + "/" + std::to_string(group) + "/" + testsupport::sha256Hex(hostile.url));
    testsupport::pumpFor(200);
    onQueue([] {});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFolder() + "/../outside")));
    for (const std::string& file : filesBelow(userFolder()))
        EXPECT_TRUE(file.rfind("emojis/", 0) == 0) << file;
}

TEST_F(ProcessorTest, AUserSwitchSweepsTheTempFolderAndAFailedOneUsesNoFolder)
{
    const std::string temps = emojiDir + "/temps";
    emojitest::writeFile(temps + "/left.png", "x");
    changeUser(userFolder());
    EXPECT_TRUE(isFolder(temps));
    EXPECT_TRUE(filesBelow(temps).empty());

    // A user folder below a regular file cannot be had.
    emojitest::writeFile(userFolder() + "/plain", "x");
    changeUser(userFolder() + "/plain/user");
    std::string path;
    onQueue([&] { path = processor->emojiFilePath(customEmoji(7, 1, "w", 1)); });
    EXPECT_EQ(path, "");
    onQueue([this] { storage->insertGroup(customGroup(7, "G", 1)); });
    const std::string image = userFolder() + "/image.png";
    emojitest::writeFile(image, devserver::pixelPng(1));
    EXPECT_EQ(ask([image](EmojiProcessor& p, const std::shared_ptr<Answers>& a) { p.addEmoji(7, image, into(a)); }),
              "-12|");
    EXPECT_FALSE(isFolder(emojiDir + "/7"));
}

TEST_F(ProcessorTest, RecentEmojisKeepTheSixteenUsedLastOfTheSetInUse)
{
    for (int i = 1; i <= 17; ++i) {
        RecentEmoji r;
        r.emojiType = emoji::SmallEmojiKind;
        r.emojiCode = i == 1 ? "#E-s31" : "#E-s" + std::to_string(i + 10);
        onQueue([&] { processor->chooseEmoji(r); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool firstKept = true;
    onQueue([&] { firstKept = storage->hasRecentEmojiWithCode(emoji::SmallEmojiKind, "#E-s31"); });
    EXPECT_FALSE(firstKept) << "the oldest of 17 picks goes";

    // A code the set in use lacks is not offered; the same pick moves to the front.
    RecentEmoji unknown;
    unknown.emojiType = emoji::SmallEmojiKind;
    unknown.emojiCode = "#E-zz9";
    RecentEmoji again;
    again.emojiType = emoji::SmallEmojiKind;
    again.emojiCode = "#E-s20";
    onQueue([&] {
        processor->chooseEmoji(unknown);
        processor->chooseEmoji(again);
    });
    const std::string answer = ask([](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
        p.recentEmojis([a](std::vector<RecentEmoji>& list) {
            std::string text;
            for (const RecentEmoji& r : list)
                text += (text.empty() ? "" : ",") + r.emojiCode;
            a->add(std::to_string(list.size()) + "|" + text);
        });
    });
    EXPECT_EQ(answer.substr(0, answer.find(',')), "15|#E-s20");
    EXPECT_EQ(answer.find("#E-zz9"), std::string::npos);
}

TEST_F(ProcessorTest, ACustomRecentEmojiKeepsItsOwnCopyOfTheImage)
{
    const std::string image = userFolder() + "/picked.png";
    emojitest::writeFile(image, devserver::pixelPng(7));
    RecentEmoji r;
    r.md5 = CipherUtils::fileMD5(image);
    r.url = "http://127.0.0.1:9/picked.png";
    r.localName = image;
    onQueue([&] { processor->chooseEmoji(r); });
    ASSERT_TRUE(QFile::remove(QString::fromStdString(image)));
    const std::string answer = ask([](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
        p.recentEmojis([a](std::vector<RecentEmoji>& list) {
            a->add(list.size() == 1 ? list[0].localName : "<" + std::to_string(list.size()) + ">");
        });
    });
    EXPECT_EQ(answer, emojiDir + "/recent/" + testsupport::sha256Hex(r.url) + ".png");
    EXPECT_TRUE(isFile(answer));
}

TEST_F(ProcessorTest, SearchAnswersAtMostFiftyWithTheirImagesHereAndAsksNobody)
{
    std::vector<EmojiModel> emojis;
    for (int i = 1; i <= 60; ++i)
        emojis.push_back(customEmoji(7, u64(i), "cat-" + std::to_string(i), i));
    onQueue([&] {
        storage->insertGroup(customGroup(7, "G", 1));
        storage->insertEmojis(emojis);
    });
    const auto search = [&] {
        return ask([](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.searchCustomEmojis("cat", [a](std::vector<EmojiModel>& found) {
                bool local = true;
                for (const EmojiModel& e : found)
                    local = local && isFile(e.localName);
                a->add(std::to_string(found.size()) + (local ? "" : " not all local"));
            });
        });
    };
    const std::size_t requests = server->httpRequests().size();
    EXPECT_EQ(search(), "0") << "no image is here yet";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(emojiDir + "/7")));
    for (const EmojiModel& e : emojis)
        if (e.emojiID % 12 != 0)
            emojitest::writeFile(emojiDir + "/7/" + EmojiProcessor::emojiFileName(e), "img");
    EXPECT_EQ(search(), "46") << "the first 50 found, 4 of them without an image";
    for (const EmojiModel& e : emojis)
        emojitest::writeFile(emojiDir + "/7/" + EmojiProcessor::emojiFileName(e), "img");
    EXPECT_EQ(search(), "50");
    EXPECT_EQ(server->httpRequests().size(), requests);
}

TEST_F(ProcessorTest, AnExportNeedsAGroupAndAnImageAndAnswersOnTheMainThread)
{
    const std::string target = userFolder() + "/out.zip";
    const auto exportGroup = [&](u64 groupID) {
        auto threads = std::make_shared<testsupport::Inbox<std::thread::id>>();
        const std::string answer = ask([groupID, target, threads](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
            p.exportEmojis(groupID, target, [a, threads](int code, const std::string& message) {
                threads->add(std::this_thread::get_id());
                a->add(std::to_string(code) + "|" + message);
            });
        });
        EXPECT_EQ(threads->size(), 1u);
        if (threads->size() == 1) {
            EXPECT_EQ(threads->at(0), std::this_thread::get_id()) << "the main thread";
        }
        return answer;
    };
    EXPECT_EQ(exportGroup(0), "-1|") << "no group at all";
    onQueue([&] {
        storage->insertGroup(customGroup(7, "G", 1));
        storage->insertEmojis({customEmoji(7, 1, "one", 1), customEmoji(7, 2, "two", 2)});
    });
    EXPECT_EQ(exportGroup(8), "-1|") << "a group not stored";
    EXPECT_EQ(exportGroup(7), "-1|") << "no image";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(emojiDir + "/7")));
    const std::string image = EmojiProcessor::emojiFileName(customEmoji(7, 1, "one", 1));
    emojitest::writeFile(emojiDir + "/7/" + image, devserver::pixelPng(1));
    EXPECT_EQ(exportGroup(0), "1|");
    const std::string imported = ask([target](EmojiProcessor& p, const std::shared_ptr<Answers>& a) {
        p.unzipEmojis(target, [a](int code, const std::vector<EmojiGroup>& groups, const std::vector<EmojiModel>& emojis) {
            a->add(std::to_string(code) + "|" + std::to_string(groups.size()) + ":" +
                   (groups.empty() ? "" : groups[0].groupName) + "|" + std::to_string(emojis.size()) + ":" +
                   (emojis.empty() ? "" : emojis[0].emojiCode));
        });
    });
    EXPECT_EQ(imported, "1|1:G|1:one");
}

} // namespace
