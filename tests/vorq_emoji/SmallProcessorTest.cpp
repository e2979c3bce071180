// The built-in emojis on real folders: the default codes, the package states met at a
// user switch, the package the gateway names installed from the stand-in and removed
// again, hostile packages, and a download that outlives its user.
#include "ProcessorTestSupport.h"
#include "common/Downloads.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cloud/CloudStorageService.h"
#include "vorq_emoji/inner/EmojiStorage.h"
#include "vorq_emoji/inner/SmallProcessor.h"

#include <QDir>
#include <QFile>

using emoji::EmojiModel;
using emoji::EmojiSetting;
using emoji::SmallEmoji;
using emoji::SmallProcessor;
using emojitest::codes;
using emojitest::filesBelow;
using emojitest::isFolder;

namespace {

// The id of the package placed by hand. It must be the same in the folder name "small_4242", in
// the rows' groupID and in the SmallEmojiGroup setting, as these together tell which package is
// installed.
const u64 kPlaced = 4242;

// Drives the processor without a module around it. Storage and processor are used on the serial
// queue through onQueue, which returns after its task has run; the helpers rely on this when they
// let a task write into a local. Folder reports arrive in reports->files as "folder|count", where
// "|0" stands for no package.
class SmallEmojiTest : public emojitest::StandInTest
{
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        // A failed assertion in the base SetUp only leaves that function, so it has to be asked
        // for here before its members are used.
        if (HasFatalFailure())
            return;
        // The folders are made up front, and changeUser() merely hands their paths to the
        // processor.
        emojiDir = userFolder() + "/emojis";
        tempDir = emojiDir + "/temps";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tempDir)));
        // The processor gets reports as a raw pointer, so it must be gone before reports is;
        // dropProcessor lets it go.
        processor = std::make_shared<SmallProcessor>(queue, network, storage, cloud, reports.get());
        quicks = std::make_shared<testsupport::Inbox<std::string>>();
    }
    void dropProcessor() override { processor.reset(); }

    void changeUser()
    {
        onQueue([this] { processor->didChangeUser(emojiDir, tempDir); });
    }
    void syncState(int state)
    {
        onQueue([this, state] { storage->setSetting(EmojiSetting::SyncSmallEmojis, state); });
    }
    i64 setting(EmojiSetting which)
    {
        // Shows up in the result if the read never ran, since the settings' own default here is 0.
        i64 value = -1;
        onQueue([&] { value = storage->setting(which); });
        return value;
    }
    // Counts the rows of every group, so rows left behind by a replaced package are noticed as
    // well.
    int rows()
    {
        int count = 0;
        onQueue([&] {
            std::vector<SmallEmoji> all;
            storage->smallEmojis(all);
            count = int(all.size());
        });
        return count;
    }
    // The listed emojis as the panel gets them.
    std::string panel()
    {
        // The callback writes into this local, which works because the processor calls it before
        // the task ends.
        std::string listed;
        onQueue([&] {
            processor->smallEmojis([&](const std::vector<emoji::EmojiGroup>&, const emoji::EmojiGroup&,
                                       const std::vector<EmojiModel>& emojis) { listed = codes(emojis); });
        });
        return listed;
    }
    // Keeps a quick-emoji callback: every answer lands in quicks as "shown|codes".
    void watchQuickEmojis()
    {
        // The processor keeps the callback beyond this call, so the callback holds the inbox
        // itself and not the fixture.
        auto inbox = quicks;
        onQueue([this, inbox] {
            processor->quickEmojis([inbox](std::vector<EmojiModel>& emojis, bool shown) {
                // For example "1|1/3:#E-k03" when shown, and "0|" when hidden, where the list is
                // empty.
                inbox->add(std::to_string(int(shown)) + "|" + codes(emojis));
            });
        });
    }
    std::string lastFolderReport() const
    {
        return reports->files.size() == 0 ? "<none>" : reports->files.at(reports->files.size() - 1);
    }
    std::string packageUrl(const std::string& name) const { return server->httpBase() + "/files/emoji/" + name; }
    std::string packageFolder(const std::string& url) const
    {
        // The folder name comes from the hash of the package's whole address. Another address
        // therefore means another folder, even if it serves the same file.
        return emojiDir + "/small_" + std::to_string(TextUtils::hashCode(url));
    }
    // The "small_" folders in the emoji folder.
    std::vector<std::string> packageFolders() const
    {
        std::vector<std::string> out;
        // The temp folder lies beside the packages and has to be skipped.
        for (const QString& name : QDir(QString::fromStdString(emojiDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.startsWith("small_"))
                out.push_back(name.toStdString());
        return out;
    }
    void usePackage(const std::string& name)
    {
        Json::Value body(Json::objectValue);
        body["package"] = name;
        script(body);
    }
    // Waits for the emoji folder report naming the folder.
    bool waitForFolder(const std::string& folder)
    {
        // Looks through all reports and not just the last, as another one may follow. The "|"
        // after the folder keeps "small_12" from matching a report of "small_123".
        return testsupport::pumpUntil(
            [&] {
                for (const std::string& report : reports->files.all())
                    if (report.rfind(folder + "|", 0) == 0)
                        return true;
                return false;
            },
            15000);
    }

    // A package of four images k01..k04 as an install leaves it, under kPlaced: k02 is
    // not listed (flag 0), k03 is a quick emoji (flag 3).
    void placePackage()
    {
        const std::string folder = emojiDir + "/small_" + std::to_string(kPlaced);
        std::vector<SmallEmoji> list;
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "k0" + std::to_string(i);
            // Every image goes into both scale folders, since a package with an image in only one
            // of them counts as incomplete.
            for (const char* scale : {"/2x", "/3x"}) {
                ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + scale)));
                emojitest::writeFile(folder + scale + "/" + name + ".png", devserver::pixelPng(unsigned(i)));
            }
            SmallEmoji e;
            e.groupID = kPlaced;
            e.emojiID = u64(i);
            e.emojiCode = "#E-" + name;
            e.cnName = "name " + name;
            e.fileName = name;
            e.ext = "png";
            e.flag = i == 2 ? 0 : i == 3 ? 3 : 1;
            e.orderID = i;
            list.push_back(e);
        }
        // The old rows go first, so a test can place the package repeatedly and still end up with
        // four rows. The setting is written too, because rows and folder alone do not make the
        // package the current one.
        onQueue([&] {
            storage->deleteAllSmallEmojis();
            ASSERT_TRUE(storage->insertSmallEmojis(list));
            storage->setSetting(EmojiSetting::SmallEmojiGroup, i64(kPlaced));
        });
    }

    // The package download started and held half way until release("package").
    void startHeldDownload()
    {
        // The route belongs to the server it points at, so the raw pointer cannot outlive its
        // object.
        devserver::DevServer* files = server.get();
        server->route("GET", "/files/emoji/held.zip", [files](const devserver::HttpExchange& request) {
            // Serves the ordinary package under the address held.zip. The processor thus sees a
            // package of its own, with its own folder, and the hold does not affect emojihd.zip.
            devserver::HttpAnswer answer = files->answerAs("/files/emoji/emojihd.zip", request);
            answer.holdKey = "package";
            return answer;
        });
        syncState(2);
        changeUser();
        usePackage("held.zip");
        onQueue([this] { processor->applySyncState(); });
        // From here on the download is known to be under way, so what a test does next happens in
        // its middle and not before it.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return server->heldAnswers("package") == 1; }, 15000));
    }

    std::string emojiDir;
    std::string tempDir;
    std::shared_ptr<SmallProcessor> processor;
    std::shared_ptr<testsupport::Inbox<std::string>> quicks;
};

TEST_F(SmallEmojiTest, TheDefaultCodesServeWithoutAPackage)
{
    changeUser();
    // A user without a package is told so at once: an empty folder and no images.
    ASSERT_EQ(reports->files.size(), 1u);
    EXPECT_EQ(reports->files.at(0), "|0");

    std::vector<EmojiModel> defaults;
    SmallProcessor::defaultSmallEmojis(defaults);
    ASSERT_EQ(defaults.size(), 92u);
    EXPECT_EQ(codes({defaults.front()}), "1/1:#E-s31");
    EXPECT_EQ(codes({defaults.back()}), "1/92:#E-s71");
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        const EmojiModel& e = defaults[i];
        EXPECT_EQ(e.emojiType, emoji::SmallEmojiKind);
        // The file name is the code without its "#E-" and with ".png": "#E-s31" gives "s31.png".
        EXPECT_EQ(e.localName, e.emojiCode.substr(3) + ".png");
        EXPECT_EQ(e.orderID, int(i) + 1);
    }
    // The panel falls back to exactly this list when no package is installed.
    EXPECT_EQ(panel(), codes(defaults));
    const emoji::EmojiGroup group = SmallProcessor::makeSmallGroup();
    EXPECT_EQ(emojitest::groups({group}), "1:1:small");

    // Shown by default, hidden while SHOW_QUICK_EMOJI is not 1, answered at every change.
    watchQuickEmojis();
    // Registering answers at once, within the same queue task, so no wait is needed.
    ASSERT_EQ(quicks->size(), 1u);
    EXPECT_EQ(quicks->at(0), "1|1/1:#E-s11,1/2:#E-s61,1/3:#E-s34,1/4:#E-b05,1/5:#E-b09,1/6:#E-s07,1/7:#E-s36,"
                             "1/8:#E-s01,1/9:#E-b01,1/10:#E-s21,1/11:#E-s33,1/12:#E-s18,1/13:#E-s49,1/14:#E-s38,"
                             "1/15:#E-s52");
    // The settings are written straight to storage, which tells nobody; reportQuickEmojis sends
    // the answer. The 2 shows that only the value 1 displays the list, not just any value but 0.
    onQueue([this] {
        storage->setSetting(EmojiSetting::ShowQuickEmoji, 0);
        processor->reportQuickEmojis();
        storage->setSetting(EmojiSetting::ShowQuickEmoji, 2);
        processor->reportQuickEmojis();
    });
    ASSERT_EQ(quicks->size(), 3u);
    EXPECT_EQ(quicks->at(1), "0|");
    EXPECT_EQ(quicks->at(2), "0|");
}

// What a user switch makes of the package found on disk and in emojis.db.
TEST_F(SmallEmojiTest, AUserSwitchKeepsOnlyACompletePackageTheSwitchAllows)
{
    const std::string folder = emojiDir + "/small_" + std::to_string(kPlaced);
    // In sync, 0 means never decided, 1 off and 2 on; only off forbids a package. The function in
    // spoil damages what placePackage made, and nullptr leaves it whole.
    const struct
    {
        const char* name;
        int sync;
        std::function<void()> spoil;
        bool kept;
    } cases[] = {
        {"sync on, complete", 2, nullptr, true},
        {"sync never decided, complete", 0, nullptr, true},
        {"sync off", 1, nullptr, false},
        {"one 3x image missing", 2,
         [folder] { ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "/3x/k04.png"))); },
         false},
        {"an image that is a folder", 2,
         [folder] {
             // The path still exists afterwards, as a folder. A check for mere existence would
             // accept it, so the processor has to ask for a file.
             ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "/2x/k01.png")));
             ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/2x/k01.png")));
         },
         false},
        {"rows without their folder", 2,
         [folder] { ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively()); }, false},
        {"a folder without rows", 2,
         [this] { onQueue([this] { storage->deleteAllSmallEmojis(); }); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds folder, rows and setting, since the case before may have lost any of them.
        placePackage();
        syncState(c.sync);
        if (c.spoil)
            c.spoil();
        // The switch reads the state prepared above, so it has to come after the damage and the
        // sync setting.
        changeUser();
        if (c.kept) {
            // The report counts all four rows, while the panel lists three: k02 has flag 0. The
            // panel also shows the group as 1 although the rows carry 4242.
            EXPECT_EQ(lastFolderReport(), folder + "|4");
            EXPECT_EQ(panel(), "1/1:#E-k01,1/3:#E-k03,1/4:#E-k04");
            watchQuickEmojis();
            // Callbacks from earlier cases may have answered as well, so only the newest entry is
            // looked at.
            EXPECT_EQ(quicks->at(quicks->size() - 1), "1|1/3:#E-k03");
            EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), i64(kPlaced));
            EXPECT_EQ(rows(), 4);
        } else {
            EXPECT_EQ(lastFolderReport(), "|0");
            // The first ten characters are the first entry, the opening code of the default list.
            // The checks after it show that a refused package is cleared everywhere: folder,
            // setting and rows.
            EXPECT_EQ(panel().substr(0, 10), "1/1:#E-s31");
            EXPECT_FALSE(isFolder(folder));
            EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), 0);
            EXPECT_EQ(rows(), 0);
        }
    }
}

TEST_F(SmallEmojiTest, TheSyncInstallsTheGatewaysPackageAndTakesItAwayWhenOff)
{
    changeUser();
    watchQuickEmojis();
    onQueue([this] { processor->syncSmallEmojis(true); });
    const std::string url = packageUrl("emojihd.zip");
    const std::string folder = packageFolder(url);
    ASSERT_TRUE(waitForFolder(folder)) << lastFolderReport();
    // The report is sent from inside the installing task. This empty task runs behind it, so the
    // checks below see the install finished, with the temp files removed.
    onQueue([] {});

    EXPECT_EQ(lastFolderReport(), folder + "|8");
    std::vector<std::string> images;
    for (const char* scale : {"2x/", "3x/"})
        for (int i = 1; i <= 8; ++i)
            images.push_back(scale + std::string("k0") + std::to_string(i) + ".png");
    // Sixteen files, eight in each scale, and nothing else from the archive.
    EXPECT_EQ(filesBelow(folder), images);
    EXPECT_TRUE(filesBelow(tempDir).empty()) << "the download and its unpacked copy are gone";
    // Eight rows are stored but seven are listed: k07 is in the package without being shown in the
    // panel.
    EXPECT_EQ(panel(), "1/1:#E-k01,1/2:#E-k02,1/3:#E-k03,1/4:#E-k04,1/5:#E-k05,1/6:#E-k06,1/8:#E-k08");
    EXPECT_EQ(quicks->at(quicks->size() - 1), "1|1/1:#E-k01,1/2:#E-k02,1/3:#E-k03,1/8:#E-k08");
    EXPECT_EQ(setting(EmojiSetting::SyncSmallEmojis), 2);
    EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), i64(TextUtils::hashCode(url)));

    // The same switch again asks nothing, even with the package gone meanwhile.
    const int asked = callsOf("getLittleEmojis");
    ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
    onQueue([this] { processor->syncSmallEmojis(true); });
    testsupport::pumpFor(200);
    EXPECT_EQ(callsOf("getLittleEmojis"), asked);
    // The next query finds it missing and installs it again.
    const std::size_t told = reports->files.size();
    onQueue([this] { processor->applySyncState(); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reports->files.size() > told; }, 15000));
    onQueue([] {});
    EXPECT_EQ(lastFolderReport(), folder + "|8");
    EXPECT_EQ(filesBelow(folder).size(), 16u);

    // Turning the sync off needs no answer from the gateway: the removal is done when the task
    // ends, and the checks follow without a wait.
    onQueue([this] { processor->syncSmallEmojis(false); });
    EXPECT_EQ(lastFolderReport(), "|0");
    EXPECT_FALSE(isFolder(folder));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), 0);
    EXPECT_EQ(setting(EmojiSetting::SyncSmallEmojis), 1);
    EXPECT_EQ(panel().substr(0, 10), "1/1:#E-s31");
    // Twelve characters cover the shown flag and the first default quick emoji, so the callback
    // was told of the fallback too.
    EXPECT_EQ(quicks->at(quicks->size() - 1).substr(0, 12), "1|1/1:#E-s11");
}

TEST_F(SmallEmojiTest, AnotherAddressReplacesThePackageAndItsFolder)
{
    syncState(2);
    changeUser();
    onQueue([this] { processor->applySyncState(); });
    const std::string first = packageFolder(packageUrl("emojihd.zip"));
    ASSERT_TRUE(waitForFolder(first));

    usePackage("emojihd.zip?v=2");
    onQueue([this] { processor->applySyncState(); });
    const std::string second = packageFolder(packageUrl("emojihd.zip?v=2"));
    // Without this the test would prove nothing: equal folders would make the wait below end on
    // the first report.
    ASSERT_NE(first, second);
    ASSERT_TRUE(waitForFolder(second));
    onQueue([] {});
    // Cutting off emojiDir and the slash leaves the bare "small_" name. It is the only one left,
    // so the first package's folder was deleted along with its rows.
    EXPECT_EQ(packageFolders(), std::vector<std::string>{second.substr(emojiDir.size() + 1)});
    EXPECT_EQ(rows(), 8);
}

TEST_F(SmallEmojiTest, AnImageNamedOutsideItsFolderIsLeftOut)
{
    syncState(2);
    changeUser();
    usePackage("outside-name.zip");
    onQueue([this] { processor->applySyncState(); });
    const std::string folder = packageFolder(packageUrl("outside-name.zip"));
    ASSERT_TRUE(waitForFolder(folder));
    onQueue([] {});
    // One image fewer than the eight of the full package, while the rest is installed as usual.
    // The panel lacks both k02 and k07, so one of the seven stored rows is not listed.
    EXPECT_EQ(lastFolderReport(), folder + "|7");
    EXPECT_EQ(panel(), "1/1:#E-k01,1/3:#E-k03,1/4:#E-k04,1/5:#E-k05,1/6:#E-k06,1/8:#E-k08");
}

// Each is refused whole: no package folder, no rows, nothing left in the temp folder
// or outside it.
TEST_F(SmallEmojiTest, FaultyAndHostilePackagesInstallNothing)
{
    syncState(2);
    changeUser();
    // The packages fail at different stages: while unpacking, when the list is opened, when it is
    // parsed, and at the check of the images. The logged text tells which stage refused, and times
    // how often it must appear before the case is over.
    const struct
    {
        const char* package;
        const char* logged;
        int times = 1;
    } cases[] = {
        {"traversal.zip", "zip extract refused"}, {"absolute.zip", "zip extract refused"},
        {"symlink.zip", "zip extract refused"},   {"oversized.zip", "zip extract refused"},
        {"many.zip", "zip extract refused"},      {"no-json.zip", "fail to open file"},
        {"empty-list.zip", "parse small emojis failed"},
        // The check before the download says it too: the installed package's is the second.
        {"missing-3x.zip", "file incomplete", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        // A capture for each case, so that the same refusal logged by the case before is not
        // counted again.
        LogCapture log;
        usePackage(c.package);
        onQueue([this] { processor->applySyncState(); });
        // Counts how often the text occurs in the log so far.
        const auto logged = [&] {
            const std::string text = log.text();
            int n = 0;
            for (size_t at = text.find(c.logged); at != std::string::npos; at = text.find(c.logged, at + 1))
                ++n;
            return n;
        };
        ASSERT_TRUE(testsupport::pumpUntil([&] { return logged() >= c.times; }, 20000)) << log.text();
        // The log line may be written before the task has cleaned up; this waits for the task to
        // end.
        onQueue([] {});
        EXPECT_TRUE(packageFolders().empty());
        EXPECT_TRUE(filesBelow(tempDir).empty());
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), 0);
        EXPECT_EQ(panel().substr(0, 10), "1/1:#E-s31");
    }
    EXPECT_FALSE(QFile::exists("/abs"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tempDir + "/x")));
}

TEST_F(SmallEmojiTest, AnEndlessPackageStopsPastItsLimitAndLeavesNoFile)
{
    // 64u << 10 is 65536 bytes, small enough to reach the limit quickly.
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log;
    // The test waits for a log line, so a capture that does not work must fail here and not as a
    // timeout.
    ASSERT_TRUE(log.ready());
    Json::Value endless(Json::objectValue);
    endless["package"] = "/endless/emojihd.zip";
    script(endless);
    changeUser();
    onQueue([this] { processor->syncSmallEmojis(true); });
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("small emoji package download failed, -5") != std::string::npos; }, 15000));
    onQueue([] {});
    EXPECT_TRUE(filesBelow(tempDir).empty());
    EXPECT_EQ(0, rows());
}

TEST_F(SmallEmojiTest, ADownloadThatOutlivesItsUserIsDropped)
{
    // Captures from INFO upwards, because the line saying that the package was dropped is what the
    // test waits for.
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    // An assertion failing in the helper leaves only the helper; this macro makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(startHeldDownload());

    const std::string otherDir = userFolder() + "/other/emojis";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(otherDir + "/temps")));
    // The switch comes before the release, so the download ends when its user is no longer the
    // current one. The storage stays the same, which lets the setting be checked below.
    onQueue([this, otherDir] { processor->didChangeUser(otherDir, otherDir + "/temps"); });
    server->release("package");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("small emoji package dropped") != std::string::npos; }, 15000));
    onQueue([] {});
    EXPECT_TRUE(packageFolders().empty());
    EXPECT_TRUE(filesBelow(tempDir).empty());
    // The late package must not land with the new user either.
    EXPECT_TRUE(filesBelow(otherDir).empty());
    EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), 0);
}

// The download's request text is its address: cancelling by the address stops it.
TEST_F(SmallEmojiTest, APackageDownloadIsCancelledByItsAddress)
{
    ASSERT_NO_FATAL_FAILURE(startHeldDownload());
    cloud->cancelReqestWithID(packageUrl("held.zip"));
    // Released only once the cancel has reached the connection: released earlier, the
    // rest of the package could arrive before it.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->heldAnswers("package") == 0; }, 15000));
    server->release("package");
    // Time for the rest of the package to arrive and be installed, if the cancel had not taken
    // hold.
    testsupport::pumpFor(500);
    onQueue([] {});
    EXPECT_TRUE(packageFolders().empty());
    EXPECT_EQ(setting(EmojiSetting::SmallEmojiGroup), 0);

    // Not cancelled, the same download installs.
    onQueue([this] { processor->applySyncState(); });
    server->release("package");
    ASSERT_TRUE(waitForFolder(packageFolder(packageUrl("held.zip"))));
}

} // namespace
