#include "ServicesFixture.h"
#include "common/TestSupport.h"
#include "vorq_base/Types.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/inner/CoreContext.h"

#include <QDir>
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

// A digest of the form the version query gives, for offers whose package is never checked.
const std::string kSomeDigest(64, 'a');

class UpgradeTest : public servicetest::ServicesTest
{
protected:
    void configure() override { config.upgradePackageMaxKiB = 64; }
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

    void registerObserver(UpgradeRefusal refusal = UpgradeRefusal::None)
    {
        auto* observer = new QUpgradeObserver;
        observer->installRefusal = [refusal] { return refusal; };
        observer->showManualUpgrade = [told = told](const QString& version, UpgradeRefusal why) {
            told->add(version.toStdString() + " " + std::to_string(int(why)));
        };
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
               const std::string& sha256 = kSomeDigest)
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
    // The offer, as the manual check finds it: the answer's kind (-1 for a refused offer).
    int announce(const std::string& version, const std::string& link, unsigned long long size,
                 const std::string& sha256)
    {
        offer(version, link, size, sha256);
        auto kinds = std::make_shared<Inbox<int>>();
        upgrade->manualCheckUpgrade([kinds](int kind, const QString&, const QString&, const QString&,
                                            unsigned long long) { kinds->add(kind); });
        return kinds->waitFor(1) ? kinds->at(0) : -9;
    }
    // The package and the detached signature the download fetches beside it.
    void servePackage(const std::string& name, const std::string& content)
    {
        server->putFile(name, content);
        server->putFile(name + ".sig", "signature of " + name);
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
    std::shared_ptr<Inbox<std::string>> told = std::make_shared<Inbox<std::string>>();
};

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

    // An offer whose package is at neither the upgrade server nor the file service (plain
    // http at another port) is refused.
    offer("3.0.1", "http://127.0.0.1:10/pkg", 10);
    clock->advance(kEightHours);
    fireCheck(kEightHours, 3);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kHour}));
    testsupport::pumpFor(50);
    EXPECT_EQ(shown->size(), 1u);
}

// An installation that could not install a package (its folder cannot be changed, or it
// holds no publisher key) is told of each offered version once, and nothing more: no
// prompt to download, no new-version flag; the manual check answers why.
TEST_F(UpgradeTest, AnOfferThisInstallationCannotInstallIsToldOnceAndNothingDownloads)
{
    const std::string locked = std::to_string(int(UpgradeRefusal::FolderLocked));
    registerObserver(UpgradeRefusal::FolderLocked);
    offer("3.0.0", packageUrl("pkg"), 10);
    fireCheck(kFirst, 1);
    ASSERT_TRUE(told->waitFor(1));
    EXPECT_EQ(told->at(0), "3.0.0 " + locked);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kEightHours}));
    clock->advance(kEightHours);
    fireCheck(kEightHours, 2);
    offer("3.0.1", packageUrl("pkg"), 10);
    clock->advance(kEightHours);
    fireCheck(kEightHours, 3);
    ASSERT_TRUE(told->waitFor(2));
    EXPECT_EQ(told->at(1), "3.0.1 " + locked);
    testsupport::pumpFor(50);
    EXPECT_EQ(told->size(), 2u) << "told twice of one version";
    EXPECT_EQ(shown->size(), 0u);
    EXPECT_FALSE(upgrade->hasNewVersion());
    for (const auto& exchange : server->httpRequests())
        EXPECT_NE(exchange.path, "/support/package") << "a package was fetched";

    const int kind = announce("3.0.1", packageUrl("pkg"), 10, kSomeDigest);
    EXPECT_EQ(kind, UpgradeService::manualUpgradeCode(UpgradeRefusal::FolderLocked));
    EXPECT_EQ(UpgradeService::manualUpgradeRefusal(kind), UpgradeRefusal::FolderLocked);
    EXPECT_EQ(UpgradeService::manualUpgradeRefusal(1), UpgradeRefusal::None);
    EXPECT_EQ(UpgradeService::manualUpgradeRefusal(-1), UpgradeRefusal::None);
}

// The packages of the running version or an older one were installed or are past: they go
// at the start; an installer's refusal takes the rest.
TEST_F(UpgradeTest, InstalledAndOlderPackagesGoAtTheStartAndARefusalTakesTheRest)
{
    const QString folder = QString::fromStdString(context->allUserPath()) + QStringLiteral("/upgrade");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"kiv_tallo_workbench_2.0.0_aa.run", "kiv_tallo_workbench_2.0.0_aa.run.sig",
                             "kiv_tallo_workbench_1.9.9_bb.run", "kiv_tallo_workbench_3.0.0_cc.exe",
                             "kiv_tallo_workbench_3.0.0_dd.run", "kiv_tallo_workbench_3.0.0_dd.run.sig"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    registerObserver();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("kiv_tallo_workbench_3.0.0_dd.run"),
                           QStringLiteral("kiv_tallo_workbench_3.0.0_dd.run.sig")}));
    upgrade->discardPackages();
    drainCore();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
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
    servePackage("pkg", content);
    const std::string digest = testsupport::sha256Hex(content);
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
    EXPECT_TRUE(package.fileName().endsWith(".run")) << "named for what it is: a self-extracting installer";
    EXPECT_EQ(package.size(), qint64(content.size()));

    // The same link with another file behind it: the digest of the offer fails it.
    server->putFile("pkg", std::string(4096, 'q'));
    QFile::remove(package.filePath());
    EXPECT_EQ(download("3.0.0", packageUrl("pkg"), content.size()).code, 0);

    // A link from elsewhere gives no package path at all.
    EXPECT_EQ(download("3.0.0", "http://127.0.0.1:10/pkg", content.size()).code, -1);
    EXPECT_EQ(download("3.0.0", "ftp://example/pkg", content.size()).code, -1);
}

// A signature that does not come (an empty one, one larger than any) fails the download
// and keeps the package for a retry; a package the server has no signature for at all is
// unsigned: it is removed, and no retry is offered (-3).
TEST_F(UpgradeTest, ThePackagesSignatureIsFetchedBesideItAndWithoutOneTheDownloadFails)
{
    registerObserver();
    const std::string content(2048, 's');
    const std::string digest = testsupport::sha256Hex(content);
    const auto packageFetches = [&](const std::string& name, const std::string& path) {
        std::size_t n = 0;
        for (const auto& exchange : server->httpRequests()) {
            auto asked = exchange.form.find("name");
            n += exchange.path == path && asked != exchange.form.end() && asked->second == name;
        }
        return n;
    };

    servePackage("signed", content);
    ASSERT_EQ(1, announce("3.0.0", packageUrl("signed"), content.size(), digest));
    const Completion good = download("3.0.0", packageUrl("signed"), content.size());
    ASSERT_EQ(good.code, 1);
    EXPECT_EQ(testsupport::readFile(good.path + ".sig"), "signature of signed");
    // At the package's address with ".sig" after its path, the query kept.
    EXPECT_EQ(packageFetches("signed", "/support/package.sig"), 1u);

    const struct
    {
        const char* name;
        bool served;
        std::string signature;
    } cases[] = {{"an empty one", true, ""},
                 {"one larger than any signature", true, std::string(20000, 's')}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "unsigned" + std::to_string(n++);
        server->putFile(name, content);
        if (c.served)
            server->putFile(name + ".sig", c.signature);
        ASSERT_EQ(1, announce("3.0.0", packageUrl(name), content.size(), digest));
        const QDir folder(QString::fromStdString(context->allUserPath() + "/upgrade"));
        const QStringList before = folder.entryList(QDir::Files);
        const Completion failed = download("3.0.0", packageUrl(name), content.size());
        EXPECT_EQ(failed.code, -2);
        EXPECT_EQ(failed.path, "");
        // The package stays, as it counts; no signature lies beside it.
        QStringList added = folder.entryList(QDir::Files);
        for (const QString& file : before)
            added.removeAll(file);
        ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
        EXPECT_FALSE(added.at(0).endsWith(QStringLiteral(".sig")));

        // Once the server has it, a retry fetches the signature alone.
        server->putFile(name + ".sig", "signature of " + name);
        const Completion again = download("3.0.0", packageUrl(name), content.size());
        ASSERT_EQ(again.code, 1);
        EXPECT_EQ(testsupport::readFile(again.path + ".sig"), "signature of " + name);
        EXPECT_EQ(packageFetches(name, "/support/package"), 1u);
        EXPECT_EQ(packageFetches(name, "/support/package.sig"), 2u);
    }

    // None at the server: unsigned, and nothing of it stays.
    server->putFile("unsigned", content);
    ASSERT_EQ(1, announce("3.0.0", packageUrl("unsigned"), content.size(), digest));
    const QDir folder(QString::fromStdString(context->allUserPath() + "/upgrade"));
    const QStringList before = folder.entryList(QDir::Files);
    const Completion refused = download("3.0.0", packageUrl("unsigned"), content.size());
    EXPECT_EQ(refused.code, -3);
    EXPECT_EQ(refused.path, "");
    EXPECT_EQ(folder.entryList(QDir::Files), before);
}

TEST_F(UpgradeTest, ACancelledDownloadReportsNothingAndInstallTakesOnlyTheUpgradeFolder)
{
    registerObserver();
    const std::string content(1 << 20, 'p');
    servePackage("big", content);
    ASSERT_EQ(1, announce("3.0.0", packageUrl("big", "slow"), content.size(), testsupport::sha256Hex(content)));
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
    servePackage("pkg", "package");
    const std::string outside = root.path("elsewhere.exe");
    coretest::writeFile(outside, "x");
    upgrade->installUpgrade(QString::fromStdString(outside));
    upgrade->installUpgrade(QString::fromStdString(context->allUserPath() + "/upgrade/../elsewhere.exe"));
    upgrade->installUpgrade("");
    ASSERT_EQ(1, announce("3.0.0", packageUrl("pkg"), 7, testsupport::sha256Hex("package")));
    const Completion good = download("3.0.0", packageUrl("pkg"), 7);
    ASSERT_EQ(good.code, 1);
    upgrade->installUpgrade(QString::fromStdString(good.path));
    ASSERT_TRUE(installs->waitFor(1));
    testsupport::pumpFor(50);
    EXPECT_EQ(installs->all(), (std::vector<std::string>{good.path}));
}

TEST_F(UpgradeTest, AnOfferFromAForeignHostOrWithoutItsDigestReachesNeitherTheAgentNorTheInstaller)
{
    registerObserver();
    servePackage("pkg", "package");
    const std::string foreign = "https://packages.elsewhere.example/kiv.exe";
    // The automatic check counts such an offer as none: asked again in an hour, nothing shown.
    const std::string digest = testsupport::sha256Hex("package");
    offer("3.0.0", foreign, 7, digest);
    fireCheck(kFirst, 1);
    EXPECT_EQ(clock->waiting(), (std::vector<u64>{kHour}));
    const struct
    {
        const char* name;
        std::string link;
        std::string digest;
    } cases[] = {
        {"a foreign host", foreign, digest},
        {"a host whose name starts like the server's", "https://127.0.0.1.elsewhere.example/kiv.exe", digest},
        {"no digest", packageUrl("pkg"), ""},
        {"a digest of another form", packageUrl("pkg"), "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(-1, announce("3.0.0", c.link, 7, c.digest)) << "the manual check finds nothing";
        const Completion refused = download("3.0.0", c.link, 7);
        EXPECT_EQ(-1, refused.code);
        EXPECT_EQ("", refused.path);
    }
    testsupport::pumpFor(50);
    EXPECT_EQ(shown->size(), 0u);
    EXPECT_EQ(downloaded->size(), 0u);
    EXPECT_EQ(installs->size(), 0u);
    for (const auto& exchange : server->httpRequests())
        EXPECT_NE(exchange.path, "/support/package") << "nothing was fetched";
}

TEST_F(UpgradeTest, APackageChangedOnDiskAfterItsDownloadIsNotInstalled)
{
    registerObserver();
    servePackage("pkg", "package");
    ASSERT_EQ(1, announce("3.0.0", packageUrl("pkg"), 7, testsupport::sha256Hex("package")));
    const Completion first = download("3.0.0", packageUrl("pkg"), 7);
    ASSERT_EQ(first.code, 1);
    coretest::writeFile(first.path, "swapped"); // the same size, other bytes
    upgrade->installUpgrade(QString::fromStdString(first.path));
    drainCore();
    testsupport::pumpFor(50);
    EXPECT_EQ(installs->size(), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(first.path))) << "what is not the package is removed";

    const Completion again = download("3.0.0", packageUrl("pkg"), 7);
    ASSERT_EQ(again.code, 1);
    upgrade->installUpgrade(QString::fromStdString(again.path));
    ASSERT_TRUE(installs->waitFor(1));
    EXPECT_EQ(installs->all(), (std::vector<std::string>{again.path}));
}

TEST_F(UpgradeTest, AnEndlessPackageStopsPastItsLimitAndLeavesNoFile)
{
    registerObserver();
    const struct
    {
        const char* limit;
        unsigned long long size;
    } cases[] = {{"the offered size", 1000}, {"the configured cap", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const std::string link = server->httpBase() + "/endless/" + std::to_string(c.size) + ".exe";
        ASSERT_EQ(1, announce("3.0.0", link, c.size, kSomeDigest));
        // The body has no end: only the limit ends the download.
        const Completion ended = download("3.0.0", link, c.size);
        EXPECT_EQ(ended.code, 0);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(ended.path)));
        EXPECT_TRUE(QDir(QString::fromStdString(context->allUserPath() + "/upgrade"))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
    EXPECT_EQ(installs->size(), 0u);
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
