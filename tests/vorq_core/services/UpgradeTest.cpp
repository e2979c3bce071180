#include "ServicesFixture.h"
#include "vorq_base/Types.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/inner/CoreContext.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using servicetest::Inbox;

namespace {

const u64 kFirst = 100;
const u64 kHour = 3600000;
const u64 kEightHours = 28800000;

struct Shown
{
    int kind;
    std::string notes, version, link;
    unsigned long long size;
};

class UpgradeTest : public servicetest::ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        upgrade = context->upgradeService();
        ASSERT_TRUE(upgrade);
    }
    void TearDown() override
    {
        upgrade.reset();
        ServicesTest::TearDown();
    }

    void registerObserver()
    {
        auto* observer = new QUpgradeObserver;
        observer->showUpgradeInfo = [shown = shown](int kind, const QString& notes, const QString& version,
                                                    const QString& link, unsigned long long size) {
            shown->add(Shown{kind, notes.toStdString(), version.toStdString(), link.toStdString(), size});
        };
        observer->showDownloadComplete = [done = downloaded](const QString&, const QString& path, unsigned long long) {
            done->add(path.toStdString());
        };
        observer->startInstall = [installs = installs](const QString& path) { installs->add(path.toStdString()); };
        upgrade->addUpgradeObserver("2.0.0", observer);
        drainCore();
    }
    void offer(const std::string& version, const std::string& link, unsigned long long size,
               const std::string& sha256 = std::string())
    {
        Json::Value offer(Json::objectValue);
        offer["isObsolete"] = 1;
        offer["versionNum"] = version;
        offer["updateInfo"] = "notes";
        offer["outLink"] = link;
        offer["fileSize"] = Json::UInt64(size);
        if (!sha256.empty())
            offer["sha256"] = sha256;
        Json::Value scripted(Json::objectValue);
        scripted["offer"] = offer;
        script(scripted);
    }
    void fault(const char* call, const char* kind)
    {
        Json::Value item(Json::objectValue);
        item["call"] = call;
        item["kind"] = kind;
        Json::Value faults(Json::objectValue);
        faults["faults"].append(item);
        script(faults);
    }
    int versionQueries() const
    {
        int n = 0;
        for (const auto& exchange : server->httpRequests())
            n += exchange.path == "/client/versionQuery.action";
        return n;
    }
    // Fires the waiting check and waits until the service is through with its answer.
    void fireCheck(u64 ms, int queriesAfter)
    {
        ASSERT_TRUE(clock->fire(ms));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return versionQueries() >= queriesAfter; }));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !clock->waiting().empty(); }));
        drainCore();
        testsupport::pumpFor(30);
    }
    std::string packageUrl(const std::string& name, const std::string& hold = std::string()) const
    {
        return server->httpBase() + "/support/package?name=" + name + (hold.empty() ? "" : "&hold=" + hold);
    }
    struct Completion
    {
        int code;
        std::string path;
    };
    Completion download(const std::string& version, const std::string& url, unsigned long long size)
    {
        auto done = std::make_shared<Inbox<Completion>>();
        upgrade->downloadPackage(version, url, size, nullptr,
                                 [done](int code, std::string path) { done->add(Completion{code, path}); });
        EXPECT_TRUE(done->waitFor(1));
        return done->size() ? done->at(0) : Completion{-9, ""};
    }

    std::shared_ptr<UpgradeService> upgrade;
    std::shared_ptr<Inbox<Shown>> shown = std::make_shared<Inbox<Shown>>();
    std::shared_ptr<Inbox<std::string>> downloaded = std::make_shared<Inbox<std::string>>();
    std::shared_ptr<Inbox<std::string>> installs = std::make_shared<Inbox<std::string>>();
};

std::string sha256Of(const std::string& data)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

TEST_F(UpgradeTest, ChecksRunSoonAfterRegisteringThenHourlyOrEveryEightHoursAfterAnOffer)
{
    auto flags = std::make_shared<Inbox<bool>>();
    upgrade->addNewVersionCallback([flags](bool on) { flags->add(on); });
    EXPECT_TRUE(clock->waiting().empty());
    registerObserver();
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kFirst}));

    fireCheck(kFirst, 1); // nothing offered: again in an hour
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kHour}));
    EXPECT_EQ(shown->size(), 0u);

    ASSERT_TRUE(clock->fire(kHour)); // the stored check time is not an hour old: not asked
    drainCore();
    EXPECT_EQ(versionQueries(), 1);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kHour}));

    offer("3.0.0", packageUrl("pkg"), 10);
    clock->advance(kHour);
    fireCheck(kHour, 2);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kEightHours}));
    ASSERT_TRUE(shown->waitFor(1));
    EXPECT_EQ(shown->at(0).kind, 1);
    EXPECT_EQ(shown->at(0).version, "3.0.0");
    EXPECT_EQ(shown->at(0).link, packageUrl("pkg"));
    EXPECT_EQ(shown->at(0).size, 10u);
    EXPECT_TRUE(upgrade->hasNewVersion());
    ASSERT_TRUE(flags->waitFor(1));
    EXPECT_TRUE(flags->at(0));

    // An offer whose package is not from a secure link or the upgrade server is refused.
    offer("3.0.1", "http://127.0.0.1:9/pkg", 10);
    clock->advance(kEightHours);
    fireCheck(kEightHours, 3);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kHour}));
    testsupport::pumpFor(50);
    EXPECT_EQ(shown->size(), 1u);
}

TEST_F(UpgradeTest, ManualCheckAnswersMinusOneWithoutRegistrationOrAnswer)
{
    auto answers = std::make_shared<Inbox<Shown>>();
    const auto check = [&] {
        const std::size_t before = answers->size();
        upgrade->manualCheckUpgrade([answers](int kind, const QString& notes, const QString& version,
                                              const QString& link, unsigned long long size) {
            answers->add(Shown{kind, notes.toStdString(), version.toStdString(), link.toStdString(), size});
        });
        EXPECT_TRUE(answers->waitFor(before + 1));
        return answers->at(before);
    };
    const Shown early = check();
    EXPECT_EQ(early.kind, -1);
    EXPECT_EQ(early.version, "");
    EXPECT_EQ(versionQueries(), 0);

    registerObserver();
    offer("3.0.0", packageUrl("pkg"), 10);
    const Shown offered = check();
    EXPECT_EQ(offered.kind, 1);
    EXPECT_EQ(offered.notes, "notes");
    EXPECT_EQ(offered.version, "3.0.0");
    EXPECT_EQ(offered.size, 10u);
    bool manual = false;
    for (const auto& exchange : server->httpRequests())
        manual = manual || (exchange.path == "/client/versionQuery.action" && exchange.form.count("requestType"));
    EXPECT_TRUE(manual);

    for (const char* kind : {"notJson", "code"}) { // the code alone is no answer object
        fault("versionQuery", kind);
        EXPECT_EQ(check().kind, -1) << kind;
    }
}

TEST_F(UpgradeTest, APackageCountsOnlyAtTheOfferedSizeAndDigest)
{
    registerObserver();
    const std::string content(4096, 'p');
    server->putFile("pkg", content);
    const std::string digest = sha256Of(content);
    offer("3.0.0", packageUrl("pkg"), content.size(), digest);
    ASSERT_TRUE(clock->fire(kFirst));
    ASSERT_TRUE(shown->waitFor(1));

    const Completion wrongSize = download("3.0.0", packageUrl("pkg"), content.size() + 1);
    EXPECT_EQ(wrongSize.code, 0);
    const Completion noSize = download("3.0.0", packageUrl("pkg"), 0);
    EXPECT_EQ(noSize.code, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(noSize.path))); // what came is removed

    const Completion good = download("3.0.0", packageUrl("pkg"), content.size());
    ASSERT_EQ(good.code, 1);
    const QFileInfo package(QString::fromStdString(good.path));
    EXPECT_EQ(package.dir().dirName(), "upgrade");
    EXPECT_TRUE(package.fileName().startsWith("kiv_tallo_workbench_3.0.0_"));
    EXPECT_EQ(package.size(), qint64(content.size()));

    // The same link with another file behind it: the digest of the offer fails it.
    server->putFile("pkg", std::string(4096, 'q'));
    QFile::remove(package.filePath());
    EXPECT_EQ(download("3.0.0", packageUrl("pkg"), content.size()).code, 0);

    // A link from elsewhere gives no package path at all.
    EXPECT_EQ(download("3.0.0", "http://127.0.0.1:9/pkg", content.size()).code, -1);
    EXPECT_EQ(download("3.0.0", "ftp://example/pkg", content.size()).code, -1);
}

TEST_F(UpgradeTest, ACancelledDownloadReportsNothingAndInstallTakesOnlyTheUpgradeFolder)
{
    registerObserver();
    const std::string content(1 << 20, 'p');
    server->putFile("big", content);
    auto progress = std::make_shared<Inbox<int>>();
    auto done = std::make_shared<Inbox<int>>();
    const std::string id =
        upgrade->downloadPackage("3.0.0", packageUrl("big", "slow"), content.size(),
                                 [progress](int value) { progress->add(value); },
                                 [done](int code, std::string) { done->add(code); });
    ASSERT_TRUE(progress->waitFor(1));
    upgrade->cancelDownload(id);
    // Released only once the cancel has reached the connection: released earlier, the rest
    // of the package could arrive before it.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return server->heldAnswers("slow") == 0; }, 15000));
    server->release("slow");
    testsupport::pumpFor(300);
    EXPECT_EQ(done->size(), 0u);

    // Install: a package of the upgrade folder only.
    server->putFile("pkg", "package");
    const std::string outside = root.path("elsewhere.exe");
    coretest::writeFile(outside, "x");
    upgrade->installUpgrade(QString::fromStdString(outside));
    upgrade->installUpgrade(QString::fromStdString(context->allUserPath() + "/upgrade/../elsewhere.exe"));
    upgrade->installUpgrade("");
    const Completion good = download("3.0.0", packageUrl("pkg"), 7);
    ASSERT_EQ(good.code, 1);
    upgrade->installUpgrade(QString::fromStdString(good.path));
    ASSERT_TRUE(installs->waitFor(1));
    testsupport::pumpFor(50);
    EXPECT_EQ(installs->all(), (std::vector<std::string>{good.path}));
}

TEST_F(UpgradeTest, TheToolNoticeIsSilencedForItsDays)
{
    registerObserver();
    Json::Value notice(Json::objectValue);
    notice["version"] = "9.0.0";
    notice["silentDays"] = 2;
    notice["upgradeContent"].append("one");
    notice["upgradeContent"].append("two");
    Json::Value scripted(Json::objectValue);
    scripted["notice"] = notice;
    script(scripted);

    auto told = std::make_shared<Inbox<std::string>>();
    const auto ask = [&](u64 advance) {
        clock->advance(advance);
        const std::size_t before = told->size();
        auto* observer = new QDremUpgradeObserver;
        observer->showNewVersion = [told](const QString& version, const QString& content, int value) {
            told->add(version.toStdString() + "|" + content.toStdString() + "|" + std::to_string(value));
        };
        upgrade->addDremUpgradeObserver(observer);
        EXPECT_TRUE(told->waitFor(before + 1));
        return told->size() > before ? told->at(before) : std::string();
    };
    EXPECT_EQ(ask(0), "9.0.0|one\ntwo|2");
    EXPECT_EQ(ask(2 * kDayMs), "||-1"); // within the silence, its last millisecond included
    EXPECT_EQ(ask(1), "9.0.0|one\ntwo|2");
}
