// The badge and the atmosphere icon downloaded from the stand-in's file service, the
// reception statistics in their display order, and the reception banner.
#include "ProcessorTestSupport.h"
#include "common/Downloads.h"

#include "common/Pictures.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_waiter/inner/WaiterStorage.h"

#include <algorithm>

using waitertest::ProcessorTest;
using waitertest::Texts;
using waitertest::json;

namespace {

class BadgeTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        // userPath has no initial value in the fixture, so the base set-up has to run before the
        // user is switched.
        ProcessorTest::SetUp();
        switchUser(userPath);
        for (const char* name : {"badge.png", "frame.png", "anim.png", "icon.png", "icon2.png"})
            server->putFile(name, testsupport::pngBytes(8, 8));
    }
    std::string fileUrl(const std::string& name) const { return server->httpBase() + "/file/download?name=" + name; }
    // Takes the frame's file name, not its address. An empty name still writes the avatarFrame
    // key, with empty text, which is how a badge without a frame is described.
    Json::Value badge(const std::string& frame) const
    {
        Json::Value config(Json::objectValue);
        config["badgeName"] = "Gold";
        config["badge"] = fileUrl("badge.png");
        config["avatarFrame"] = frame.empty() ? std::string() : fileUrl(frame);
        config["animation"]["title"] = "New badge";
        config["animation"]["animationUrl"] = fileUrl("anim.png");
        config["animation"]["body"] = "Well done";
        config["animation"]["desc"] = "For speed";
        return config;
    }
    // An empty address stays empty instead of becoming a cache path, as the reports also give an
    // empty path for an image that is not set.
    std::string badgePath(const std::string& url) const
    {
        return url.empty() ? std::string() : FileUtils::cachePathForUrl(userPath + "/waiter/badge", url);
    }
    // Observers writing "info <name> <badge> <frame>" and "anim <name> <title> <path> <body> <desc>".
    void observeBadge()
    {
        // The observers hold the list itself and not the fixture, so it lives as long as they do.
        auto into = reports;
        // Both are added in one piece of work, and what registration tells at once is already in
        // the list when onQueue returns. The animation observer comes first, so a test sees
        // whether it is told anything while no badge is stored.
        onQueue([&] {
            processor->addBadgeAnimationObserver([into](const std::string& name, const std::string& title,
                                                        const std::string& path, const std::string& body,
                                                        const std::string& desc) {
                into->add("anim " + name + " " + title + " " + path + " " + body + " " + desc);
            });
            processor->addBadgeInfoObserver(
                [into](const std::string& name, const std::string& badge, const std::string& frame) {
                    into->add("info " + name + " " + badge + " " + frame);
                });
        });
    }
    // Looks through the whole list and not just its end, because another check may have added
    // reports after the awaited one. The text has to match completely, trailing spaces included.
    bool reported(const std::string& report) const
    {
        return testsupport::pumpUntil(
            [&] {
                const std::vector<std::string> all = reports->all();
                return std::find(all.begin(), all.end(), report) != all.end();
            },
            20000);
    }
    // Counts the requests for every file together. The path is compared without the name in the
    // query, so a badge with a frame adds three and one without a frame adds two.
    int downloads() const
    {
        int n = 0;
        for (const devserver::HttpExchange& exchange : server->httpRequests())
            n += exchange.path == "/file/download";
        return n;
    }

    std::shared_ptr<Texts> reports = std::make_shared<Texts>();
};

} // namespace

TEST_F(BadgeTest, TheBadgeIsReportedOnceItsImagesAreOnDiskAndAnEqualOneIsIgnored)
{
    // Nothing stored: an empty badge at once, the animation observer not told.
    observeBadge();
    // Three empty fields after the word leave three spaces: one before the name, one before the
    // badge and one before the frame.
    EXPECT_EQ(reports->all(), std::vector<std::string>{"info   "});

    const std::string info = "info Gold " + badgePath(fileUrl("badge.png")) + " " + badgePath(fileUrl("frame.png"));
    const std::string anim = "anim Gold New badge " + badgePath(fileUrl("anim.png")) + " Well done For speed";
    onQueue([&] { processor->saveBadgeConfig(1, badge("frame.png")); });
    // The info report is the second of its pair, so once it is here the animation report is too.
    ASSERT_TRUE(reported(info));
    flushQueue();
    // Each download re-checks; only a check that finds all three reports, animation first.
    const std::vector<std::string> seen = reports->all();
    // Entry 0 is the empty report from registration, so the first full pair is at 1 and 2. There
    // may be more, as a second download can finish before the check of the first one has run, and
    // then both checks find all three images.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], anim);
    EXPECT_EQ(seen[2], info);
    for (const char* name : {"badge.png", "frame.png", "anim.png"})
        EXPECT_TRUE(FileUtils::fileExists(badgePath(fileUrl(name)))) << name;

    // The same badge again: neither stored nor reported; a badge query answers at once.
    const std::size_t before = reports->size();
    // Taken before the equal badge is saved and compared only after the query, so the one
    // comparison shows that neither of them fetched an image.
    const int fetched = downloads();
    // onQueue returns after the work has run, so the size can be compared right away without
    // waiting.
    onQueue([&] { processor->saveBadgeConfig(1, badge("frame.png")); });
    EXPECT_EQ(reports->size(), before);
    auto queried = std::make_shared<Texts>();
    onQueue([&] {
        // The query gives title, path and then name, while the animation observer is given the
        // name first.
        processor->queryBadgeInfo([queried](const std::string& title, const std::string& path, const std::string& name,
                                            const std::string& body, const std::string& desc) {
            queried->add(title + "|" + path + "|" + name + "|" + body + "|" + desc);
        });
    });
    EXPECT_EQ(queried->all(),
              std::vector<std::string>{"New badge|" + badgePath(fileUrl("anim.png")) + "|Gold|Well done|For speed"});
    EXPECT_EQ(downloads(), fetched);

    // A reply that is no object keeps the stored badge; another code is ignored.
    LogCapture log;
    // The array is valid JSON but no object, so it is logged as a failed parse. The empty object
    // comes with code 0, and accepting it would have replaced the stored badge; the name Gold
    // found below shows that neither did.
    onQueue([&] {
        processor->saveBadgeConfig(1, json(R"(["not a badge"])"));
        processor->saveBadgeConfig(0, Json::Value(Json::objectValue));
    });
    EXPECT_NE(log.text().find("parse badge info failed"), std::string::npos);
    EXPECT_NE(storedText("BADGE_INFO_CFG").find("\"badgeName\":\"Gold\""), std::string::npos);
}

TEST_F(BadgeTest, AnEndlessBadgeImageStopsPastItsLimitAndLeavesNoFile)
{
    // 64u << 10 is 65536. The cap has to be in place before saveBadgeConfig starts the download.
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    observeBadge();
    const std::string endlessUrl = server->httpBase() + "/endless/badge.png";
    Json::Value endless = badge("");
    endless["badge"] = endlessUrl;
    onQueue([&] { processor->saveBadgeConfig(1, endless); });
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("download image failed " + endlessUrl) != std::string::npos; }, 20000));
    flushQueue();
    // This is the path a finished download would have had, so a partial image kept under the final
    // name would be found here.
    EXPECT_FALSE(FileUtils::fileExists(badgePath(endlessUrl)));
    for (const std::string& report : reports->all())
        EXPECT_EQ(report.find("/endless/"), std::string::npos) << report;
}

TEST_F(BadgeTest, ABadgeWithoutAFrameIsReportedWithAnEmptyFramePath)
{
    observeBadge();
    onQueue([&] { processor->saveBadgeConfig(1, badge("")); });
    // The text ends in a space because the frame's field is empty. The report comes although no
    // frame was ever fetched, so a missing frame does not hold the badge back.
    const std::string info = "info Gold " + badgePath(fileUrl("badge.png")) + " ";
    EXPECT_TRUE(reported(info));
}

TEST_F(BadgeTest, AnIconIsReportedBeforeAndAfterItsDownloadAndAnEmptyOneRemovesTheOld)
{
    auto paths = std::make_shared<Texts>();
    onQueue([&] { processor->addAtmosphereIconObserver([paths](const std::string& path) { paths->add(path); }); });
    // Registration alone tells the observer the current icon, which is an empty path while none is
    // stored.
    EXPECT_EQ(paths->all(), std::vector<std::string>{""});

    const std::string url = fileUrl("icon.png");
    const std::string path = FileUtils::cachePathForUrl(userPath + "/waiter/atmospheres", url);
    onQueue([&] { processor->applyAtmosphereIcon(1, url); });
    // Three entries are the empty one from registration, the path told before the file is there
    // and the same path again after the download. The observer therefore can't take the first path
    // as proof that the file exists.
    ASSERT_TRUE(paths->waitFor(3, 20000));
    EXPECT_EQ(paths->all(), (std::vector<std::string>{"", path, path}));
    EXPECT_TRUE(FileUtils::fileExists(path));
    EXPECT_EQ(storedText("ATMOSPHERE_ICON_URL"), url);

    // The same address changes nothing; none (no "titleRight") removes the file.
    onQueue([&] { processor->applyAtmosphereIcon(1, url); });
    EXPECT_EQ(paths->size(), 3u);
    // No wait is needed: the empty report, the removal of the file and the cleared address all
    // happen within this piece of work.
    onQueue([&] { processor->applyAtmosphereIcon(1, ""); });
    EXPECT_EQ(paths->all().back(), "");
    EXPECT_FALSE(FileUtils::fileExists(path));
    EXPECT_EQ(storedText("ATMOSPHERE_ICON_URL"), "");
}

// --- Reception statistics and banner ---------------------------------------------------------------

namespace {

// Reads the statistics in two ways: cached() asks the processor for what it holds, and
// receptionReports() picks out what the delegate was told. Comparing the two shows whether a
// change was only kept or also announced.
class ReceptionTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        switchUser(userPath);
    }
    // The cached statistics as "<roleType> key=value,...".
    std::string cached()
    {
        // Capturing by reference works only because the query answers within the work that onQueue
        // waits for.
        std::string text;
        onQueue([&] {
            processor->queryWaiterReceptionData([&text](int roleType, const std::vector<waiter::WaiterDataItem>& items) {
                text = std::to_string(roleType);
                // The first item is known by its address and follows a space, the others follow a
                // comma, as in "0 consultNum=0,orderNum=0". Without items only the role type is
                // left.
                for (const waiter::WaiterDataItem& item : items)
                    text += (&item == &items.front() ? " " : ",") + item.key + "=" + item.value;
            });
        });
        return text;
    }
    std::vector<std::string> receptionReports() const { return waitertest::callsNamed(*topicCalls, "reception"); }
};

} // namespace

TEST_F(ReceptionTest, StatisticsFollowTheDefaultOrTheStoredOrder)
{
    // Empty cache, no order: the default items in the default order, the two list
    // counts, and no 180-second rate for role 0.
    EXPECT_EQ(cached(), "0 consultNum=0,avgResponseTime=0,response30Rate=0%,orderOutAmount=0.00,"
                        "negativeEvaluationRate=0%,positiveEvaluationRate=0%,responseRate=0%,evaluationRate=0%,"
                        "orderNum=0,orderWareNum=0,consultNoOrder=0,orderNoPay=0");

    // The stand-in's figures for role 1, told to the delegate.
    onQueue([&] { processor->queryWaiterReceptionData(true); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receptionReports().size() == 1; }, 15000));
    const std::string report = receptionReports()[0];
    // The prefix stands for role type 1 and isNew 0. This role does have the 180-second rate,
    // which the list for role 0 above leaves out.
    EXPECT_EQ(report.find("reception 1 0 consultNum=12,"), 0u) << report;
    EXPECT_NE(report.find(",phaseNoMore180sResponseRate="), std::string::npos);

    // A stored order: its keys first, then the rest by key, unchanged and unfiltered;
    // a key without an item is skipped.
    auto codes = std::make_shared<Texts>();
    onQueue([&] {
        processor->sortWaiterReceptionData(R"(["orderNum","noSuchKey","consultNum"])",
                                           [codes](int code) { codes->add(std::to_string(code)); });
    });
    EXPECT_EQ(codes->all(), std::vector<std::string>{"1"});
    ASSERT_EQ(receptionReports().size(), 2u);
    const std::string sorted = cached();
    // orderNum and consultNum lead as stored and noSuchKey leaves no gap. The rest follow by key,
    // so avgResponseTime comes before consultNoOrder and evaluationRate, and consultNum is not
    // listed twice. The empty value of consultNoOrder is kept as it is.
    EXPECT_EQ(sorted.find("1 orderNum=7,consultNum=12,avgResponseTime="), 0u) << sorted;
    EXPECT_NE(sorted.find(",avgResponseTime=42.00,consultNoOrder=,evaluationRate="), std::string::npos) << sorted;

    // A failed forced request reports the old figures again; an unforced one does not.
    Json::Value answers(Json::objectValue);
    // With the request refused, the third report can only come from the cached figures, so it
    // equals the second, stored order included.
    answers["getWaiterReceptionRealTimeData"] = waitertest::answerOf(json(R"({"code":"5","subCode":"9"})"));
    scriptGateway(answers);
    onQueue([&] { processor->queryWaiterReceptionData(true); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receptionReports().size() == 3; }, 15000));
    EXPECT_EQ(receptionReports()[2], receptionReports()[1]);
    // Nothing is expected here, so the answer is given time to be handled before the reports are
    // counted.
    onQueue([&] { processor->queryWaiterReceptionData(false); });
    EXPECT_TRUE(settle());
    flushQueue();
    EXPECT_EQ(receptionReports().size(), 3u);
}

TEST_F(ReceptionTest, TheNoticeBannerWinsOverTheRobotActivationOne)
{
    // Each banner reads "<type> <show> <title> <url>". A notice with a promotion gives type 1 and
    // a robot hint type 3. In the robot rows status 1 gives show 0 and status 2 gives show 1. The
    // third notice has an address but no promotion, so the robot's hint and address are used
    // instead.
    const struct
    {
        const char* notice;
        const char* robot;
        const char* banner;
    } cases[] = {
        {R"({"promotion":"Busy day","url":"https://n"})", R"({"isDisplay":1,"status":2,"pcHint":"Bind"})",
         "1 1 Busy day https://n"},
        {"", R"({"isDisplay":1,"status":1,"pcHint":"Bind","url":"https://r"})", "3 0 Bind https://r"},
        {R"({"url":"https://n"})", R"({"isDisplay":1,"status":2,"pcHint":"Bind","url":"https://r"})",
         "3 1 Bind https://r"},
        {"", R"({"isDisplay":4})", "0 4  "}, // another display value is carried in show
        {"not json", "not json", "0 0  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        // A new list for each case, so that entry 0 is the banner told to this case's own
        // observer.
        auto banners = std::make_shared<Texts>();
        onQueue([&] {
            // Both texts are stored before the observer is added, because it is told the banner
            // that holds at registration.
            storage->updateValueWithKey("UNABLE_RECEPTION_INFO", std::string(c.notice));
            storage->updateValueWithKey("ROBOT_ACTIVATION_INFO", std::string(c.robot));
            processor->addReceptionBannerObserver(
                [banners](int type, int show, const std::string& title, const std::string& url) {
                    banners->add(std::to_string(type) + " " + std::to_string(show) + " " + title + " " + url);
                });
        });
        ASSERT_TRUE(banners->waitFor(1));
        EXPECT_EQ(banners->at(0), c.banner);
    }

    // A pushed notice and a robot notice reach the observer; a robot notice with code 0
    // is not stored; without an observer nothing is told, yet the notice is stored.
    auto banners = std::make_shared<Texts>();
    onQueue([&] {
        processor->addReceptionBannerObserver(
            [banners](int type, int show, const std::string& title, const std::string&) {
                banners->add(std::to_string(type) + " " + std::to_string(show) + " " + title);
            });
        // The empty notice also clears the way for the robot hint, which a notice with a promotion
        // would hide.
        processor->recvUnableReception("");
        processor->processRobotActivation(0, R"({"isDisplay":1,"status":2,"pcHint":"Ignored"})");
        processor->processRobotActivation(1, R"({"isDisplay":1,"status":2,"pcHint":"Robot"})");
    });
    ASSERT_TRUE(banners->waitFor(3));
    // The first entry comes from registration, with the unreadable texts of the last case still
    // stored, and the second from the empty notice. The call with code 0 adds none, so the third
    // is already the robot hint.
    EXPECT_EQ(banners->all(), (std::vector<std::string>{"0 0 ", "0 0 ", "3 1 Robot"}));
    onQueue([&] {
        processor->removeReceptionBannerObserver();
        processor->recvUnableReception(R"({"promotion":"Later"})");
    });
    EXPECT_TRUE(settle());
    EXPECT_EQ(banners->size(), 3u);
    EXPECT_EQ(storedText("UNABLE_RECEPTION_INFO"), R"({"promotion":"Later"})");
}
