// Vendor names and their freshness, pushed vendor rows, and the merchant avatar
// downloaded from the stand-in's file service.
#include "ProcessorTestSupport.h"
#include "vorq_base/Types.h"

#include "common/Pictures.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>

#include <algorithm>

using waitertest::ProcessorTest;
using waitertest::Texts;
using waitertest::json;

namespace {

// Moves the corrected clock to make stored names old, and asks for them through the processor.
// Answers and requests are counted apart, since one question can be answered from the row and
// still send a request.
class VenderTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        switchUser(userPath);
    }
    void TearDown() override
    {
        // The clock is shared by the whole process, so a shifted time would carry over into the
        // next test.
        TimeCorrector::calibrateTimestamp(0);
        ProcessorTest::TearDown();
    }
    // Asks for the name; each answer becomes "<code> <id> <name>" on the main thread.
    void ask(const std::string& venderId)
    {
        // A server's answer can come long after the question, so the callback shares the list
        // instead of referring to the fixture.
        auto into = answers;
        onQueue([&] {
            processor->queryVenderName(venderId, [into](int code, const waiter::VenderModel& vender) {
                // Writes for example "1 30003 Cached shop main", the last word telling which
                // thread the answer came on. An unknown name leaves two spaces before that word.
                into->add(std::to_string(code) + " " + vender.venderID + " " + vender.venderName + " " +
                          waitertest::where());
            });
        });
    }
    // Asks a vendor without a row, a new one each time, and waits for its answer, which
    // comes after those of the requests sent before: its name from the stand-in, or -1
    // while the server gives none.
    void askMarker(bool named = true)
    {
        // The first marker is 90001, the next 90002. A number is not used twice, as a named marker
        // may have a row by then and a nameless one would not be requested again within the
        // minute.
        const std::string id = std::to_string(90000 + ++markersAsked);
        const std::string expected = named ? "1 " + id + " Shop " + id + " main" : "-1 " + id + "  main";
        ask(id);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> all = answers->all();
                return std::find(all.begin(), all.end(), expected) != all.end();
            },
            15000))
            << expected;
    }
    int requestsFor(const std::string& venderId) const
    {
        int n = 0;
        for (const Json::Value& body : gatewayBodies("getMallInfo"))
            n += body["venderId"].asString() == venderId;
        return n;
    }
    // Copies the row while on the queue. Without a row the result is a default model, so an empty
    // venderID means that nothing is stored.
    waiter::VenderModel row(const std::string& venderId)
    {
        waiter::VenderModel found;
        onQueue([&] {
            if (auto stored = storage->vender(venderId))
                found = *stored;
        });
        return found;
    }
    void answerNames(const Json::Value& answer)
    {
        Json::Value answers(Json::objectValue);
        answers["getMallInfo"] = waitertest::answerOf(answer);
        scriptGateway(answers);
    }

    std::shared_ptr<Texts> answers = std::make_shared<Texts>();
    int markersAsked = 0;
};

} // namespace

TEST_F(VenderTest, AStoredNameIsAskedAgainOnlyAfterFourHoursAndAtMostOnceAMinute)
{
    // The row's timestamp and every later clock setting are counted from this one moment, so the
    // ages below are exact apart from the running time of the test.
    const u64 start = TimeCorrector::currentTimestamp();
    onQueue([&] {
        waiter::VenderModel cached;
        cached.venderID = "30003";
        cached.venderName = "Cached shop";
        cached.timestamp = start;
        storage->insertVender(cached);
    });

    // Three hours is still under the limit of four, so the row alone answers.
    TimeCorrector::calibrateTimestamp(start + 3 * kHourMs);
    ask("30003");
    // The marker's answer shows that the requests sent before it are done, which makes the zero
    // count below meaningful.
    askMarker();
    EXPECT_EQ(answers->at(0), "1 30003 Cached shop main");
    EXPECT_EQ(requestsFor("30003"), 0);

    // Stale: answered from the row, and asked once; the server has no name.
    answerNames(json(R"({"code":"1","subCode":"1"})"));
    TimeCorrector::calibrateTimestamp(start + 5 * kHourMs);
    // Both questions fall into the same minute: each is answered from the row, but only the first
    // sends a request.
    ask("30003");
    ask("30003");
    askMarker(false);
    scriptGateway();
    EXPECT_EQ(requestsFor("30003"), 1);
    // Entry 0 is the fresh answer and 1 its marker, 2 and 3 come from the stale row and 4 is the
    // nameless marker. The server's missing name adds no answer of its own, as the row has already
    // given one.
    EXPECT_EQ(answers->size(), 5u); // two from the row, two markers
    EXPECT_EQ(answers->at(2), "1 30003 Cached shop main");
    EXPECT_EQ(answers->at(3), "1 30003 Cached shop main");

    // A minute later it is asked again, and a new name is told after the stored one.
    TimeCorrector::calibrateTimestamp(start + 5 * kHourMs + 61000);
    ask("30003");
    // Five answers so far, then one from the row and one with the server's new name.
    ASSERT_TRUE(answers->waitFor(7));
    EXPECT_EQ(answers->at(5), "1 30003 Cached shop main");
    EXPECT_EQ(answers->at(6), "1 30003 Shop 30003 main");
    EXPECT_EQ(requestsFor("30003"), 2);
    EXPECT_EQ(row("30003").venderName, "Shop 30003");

    // The same name again only refreshes the row.
    const u64 later = start + 10 * kHourMs;
    TimeCorrector::calibrateTimestamp(later);
    ask("30003");
    askMarker();
    EXPECT_EQ(requestsFor("30003"), 3);
    // Seven before, one from the row and one marker. The server's equal name is not told again and
    // shows only in the row's newer timestamp.
    EXPECT_EQ(answers->size(), 9u);
    EXPECT_GE(row("30003").timestamp, later);
}

TEST_F(VenderTest, NoNameFromTheRowOrTheServerAnswersMinusOne)
{
    answerNames(json(R"({"code":"1","subCode":"1"})"));
    ask("50005");
    ask("");
    ASSERT_TRUE(answers->waitFor(2));
    // Leaves time for a surplus answer, which the comparison of the whole list would then reveal.
    testsupport::pumpFor(50);
    // In any order: under load the server's answer may come before the empty id's.
    std::vector<std::string> told = answers->all();
    std::sort(told.begin(), told.end());
    // The empty id sorts first, since a space comes before the digit 5.
    EXPECT_EQ(told, (std::vector<std::string>{"-1   main", "-1 50005  main"}));
    // A question that found no name must not leave a row behind.
    EXPECT_EQ(row("50005").venderID, "");
}

TEST_F(VenderTest, APushedRowIsWrittenOnlyWhenItsNameOrAvatarChanges)
{
    waiter::VenderModel pushed;
    pushed.venderID = "60006";
    pushed.venderName = "Pushed shop";
    pushed.avatar = "https://img.example/a.png";
    onQueue([&] { processor->recvStoreVenderInfo(pushed); });
    const u64 first = row("60006").timestamp;
    EXPECT_EQ(row("60006").venderName, "Pushed shop");
    EXPECT_GT(first, 0u);

    // With the clock an hour ahead, a needless rewrite of the same row would show as a newer
    // timestamp.
    TimeCorrector::calibrateTimestamp(first + kHourMs);
    onQueue([&] { processor->recvStoreVenderInfo(pushed); });
    EXPECT_EQ(row("60006").timestamp, first);
    pushed.avatar = "https://img.example/b.png";
    onQueue([&] { processor->recvStoreVenderInfo(pushed); });
    EXPECT_EQ(row("60006").avatar, "https://img.example/b.png");
    EXPECT_GE(row("60006").timestamp, first + kHourMs);
}

// --- The merchant avatar ---------------------------------------------------------------------------------

namespace {

// Lets the agent's information name a logo and follows its avatar from the first report to the
// file on disk, both through the delegate and through an observer of its own.
class AvatarTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        server->putFile("logo.png", testsupport::pngBytes(800, 400));
        // Has to be set before the observer is added, which takes a copy of it.
        avatars = userPath + "/waiter/avatars";
        switchUser(userPath);
        onQueue([this] {
            // Only copies are captured and entriesOf is static, so the observer needs nothing of
            // the fixture.
            processor->addVenderAvatarObserver(
                [observed = observed, folders = folderAtReport, avatars = avatars](const std::string& url,
                                                                                  const std::string& path) {
                    observed->add(url + " " + path);
                    // Told on the queue, as the report ends the work.
                    if (!path.empty())
                        folders->add(entriesOf(avatars));
                });
        });
    }
    static std::vector<std::string> entriesOf(const std::string& folder)
    {
        std::vector<std::string> names;
        // Hidden files are listed too, so a leftover under a dotted name would also be noticed.
        for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
            names.push_back(name.toStdString());
        return names;
    }
    // The agent's answer names the logo; waits for its avatar reports.
    void pullWithLogo(const std::string& logo, std::size_t reports)
    {
        Json::Value state(Json::objectValue);
        state["waiterInfo"] = json(R"({"mallName":"Logo mall","venderId":"10001","realType":2,"status":1})");
        state["waiterInfo"]["venderLogo"] = logo;
        script(state);
        pullAgent();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return avatarReports().size() >= reports; }, 20000));
    }
    std::vector<std::string> avatarReports() const { return waitertest::callsNamed(*delegateCalls, "avatar"); }
    std::string finalPath(const std::string& logo) const { return FileUtils::cachePathForUrl(avatars, logo, "png"); }
    std::vector<std::string> entries() const { return entriesOf(avatars); }
    int downloads() const
    {
        int n = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            n += exchange.path == "/file/download";
        return n;
    }

    std::string avatars;
    std::shared_ptr<Texts> observed = std::make_shared<Texts>();
    // The avatar folder's files at each report with a path.
    std::shared_ptr<testsupport::Inbox<std::vector<std::string>>> folderAtReport =
        std::make_shared<testsupport::Inbox<std::vector<std::string>>>();
};

} // namespace

TEST_F(AvatarTest, TheLogoIsScaledToTwoHundredPixelsOnceAndReportedWithItsPath)
{
    const std::string logo = server->httpBase() + "/file/download?name=logo.png";
    const std::string path = finalPath(logo);
    // The first report has no path because the file isn't there yet; the second follows once it
    // is.
    pullWithLogo(logo, 2);
    EXPECT_EQ(avatarReports(), (std::vector<std::string>{"avatar " + logo + " ", "avatar " + logo + " " + path}));
    EXPECT_EQ(observed->all(), (std::vector<std::string>{logo + " ", logo + " " + path}));
    // The longer side becomes 200 and the proportions stay: 800 by 400 gives 200 by 100.
    EXPECT_EQ(QImageReader(QString::fromStdString(path)).size(), QSize(200, 100));
    // One report had a path, and at that moment the folder held the finished file alone, with no
    // temporary one beside it.
    EXPECT_EQ(folderAtReport->all(), std::vector<std::vector<std::string>>{{FileUtils::fileName(path)}});

    // Present: reported at once, not fetched again.
    pullWithLogo(logo, 3);
    EXPECT_EQ(avatarReports().back(), "avatar " + logo + " " + path);
    testsupport::pumpFor(100);
    // One download for both pulls, so the second report with a path came from the file on disk.
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(avatarReports().size(), 3u);
}

TEST_F(AvatarTest, AFailedDownloadLeavesNoAvatarAndTheNextReportHasNoPath)
{
    LogCapture log;
    const std::string logo = server->httpBase() + "/file/download?name=missing.png";
    pullWithLogo(logo, 1);
    // A failed download makes no report, so the log line is the sign to wait for.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("download vender imag failed") != std::string::npos; }, 20000));
    EXPECT_EQ(entries(), std::vector<std::string>());
    pullWithLogo(logo, 2);
    // Nothing was kept under the final name, so the second pull starts without a path again.
    EXPECT_EQ(avatarReports(), (std::vector<std::string>{"avatar " + logo + " ", "avatar " + logo + " "}));
}

TEST_F(AvatarTest, HostileLogoAddressesStayInsideTheAvatarFolder)
{
    // Decoded, the last part reads ../../x.png. Joined to the avatar folder it would lead two
    // levels up, to x.png directly in the user's folder.
    const std::string hostile = server->httpBase() + "/file/download?name=logo.png&f=..%2F..%2Fx.png";
    // Ends in a slash, so there is no file name to take from it.
    const std::string bare = server->httpBase() + "/";
    pullWithLogo(hostile, 2);
    pullWithLogo(bare, 3);
    testsupport::pumpFor(200);
    ASSERT_TRUE(FileUtils::fileExists(finalPath(hostile)));
    // A download may still be under way, so temporary files are allowed beside the one finished
    // avatar.
    for (const std::string& name : entries())
        EXPECT_TRUE(name == FileUtils::fileName(finalPath(hostile)) || name.rfind("temp_", 0) == 0) << name;
    // Searches the whole temporary directory, since a misplaced file would lie outside the folder
    // listed above.
    QDirIterator all(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString file = all.next();
        EXPECT_FALSE(file.endsWith("x.png")) << file.toStdString();
        EXPECT_TRUE(file.startsWith(QString::fromStdString(userPath))) << file.toStdString();
    }
}
