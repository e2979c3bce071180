// Web package hot updates on real folders against the stand-in's gateway and file
// service, with the clock moved by the tests: which folder is handed out, when the
// gateway is asked, and that no offer, archive or description changes anything
// outside the cache folder or takes the installed version away.
#include "ProcessorFixture.h"

#include "common/RawZip.h"
#include "devserver/handlers/PluginFiles.h"
#include "vorq_base/CipherUtils.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_plugin/inner/H5UpgradeProcessor.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace plugintest;

namespace {

// The module name in the gateway's offers, and the first part of row ids and cache folder names
// such as reception_3.3.0.
const char kPackage[] = "reception";
// The index page of the intact shipped package. Tests write it back to mend a damaged one.
const std::string kIndex = "<html>shipped</html>";

// toHex gives lower-case digits, the form that the package check insists on.
std::string md5Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

// A package folder: config.json of the version listing index.html with its digest.
void writePackage(const std::string& folder, const std::string& version, const std::string& index = kIndex)
{
    // A failed ASSERT leaves this function but not its caller, which runs on with the failure
    // recorded.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    coretest::writeFile(folder + "/index.html", index);
    Json::Value config(Json::objectValue);
    config["pkgVersion"] = version;
    config["fileList"][0]["path"] = "index.html";
    // The digest is taken from the same bytes that were written, so the folder verifies until a
    // test changes one of its files.
    config["fileList"][0]["md5"] = md5Of(index);
    coretest::writeFile(folder + "/config.json", JSONUtils::stringFromJSON(config));
}

// Sets up a shipped package, a user folder with its cache, and a processor between them. The
// processor and the storage are used on the serial queue, so the helpers go there through dispatch
// or onQueue and bring answers back. A typical test scripts an offer, asks for the folder, waits
// for a log line and then looks at rows and folders.
class H5UpgradeTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A fatal failure in the base class's SetUp ends that function only, so it has to be
        // checked before anything built there is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_app.isValid());
        // The shipped package lives in a temporary folder of its own, apart from the user folder,
        // as an installed program's files would.
        shipped = m_app.path().toStdString() + "/reception";
        // Version 3.2.0 is the yardstick of the tests: cached versions count as newer or older by
        // comparison with it.
        writePackage(shipped, "3.2.0");
        cache = userFolder() + "/plugin/H5Resource";
        // The limit is 1048576 bytes.
        processor = make(1u << 20);
    }
    void dropProcessor() override
    {
        processor.reset();
        // Some tests make a second processor, which has to be let go at the same moment; for the
        // others this reset does nothing.
        other.reset();
    }

    // The stand-in's file service is a package host unless told otherwise.
    std::shared_ptr<plugin::H5UpgradeProcessor> make(u64 maxBytes, bool standInHostsPackages = true)
    {
        plugin::H5UpgradeSettings settings;
        settings.maxPackageBytes = maxBytes;
        settings.fileServiceUrl = server->httpBase();
        // Without this the list of package hosts is whatever the settings start with, while the
        // file service address above stays set. The two are separate permissions.
        if (standInHostsPackages)
            settings.packageHosts = {"https://packages.example", server->httpBase()};
        auto made = std::make_shared<plugin::H5UpgradeProcessor>(queue, network, storage, cloud, settings);
        // The cache folder is prepared before the processor is handed to a test.
        onQueue([&] { made->createCachePath(userFolder()); });
        return made;
    }
    // The folder handed out for the package.
    std::string ask(const std::shared_ptr<plugin::H5UpgradeProcessor>& target = nullptr)
    {
        // The inbox is shared with the callback, so an answer that comes after the wait has given
        // up still has somewhere to go. The processor and the folder name are copied into the task
        // for the same reason.
        auto answers = std::make_shared<Inbox<std::string>>();
        std::shared_ptr<plugin::H5UpgradeProcessor> p = target ? target : processor;
        queue->dispatch([p, folder = shipped, answers] {
            p->h5ResourcePath(kPackage, folder, [answers](const std::string& answer) { answers->add(answer); });
        });
        // An empty string is a real answer, given when there is nothing intact to load, so a
        // missing answer needs a text of its own.
        return answers->waitFor(1) ? answers->at(0) : std::string("<none>");
    }
    // The gateway's offer of the package: an archive of the stand-in's (variant) or an
    // address, with more members.
    void offer(const std::string& version, const std::string& archive, Json::Value extra = Json::Value())
    {
        // The default argument is a null value and becomes an empty object here. The name and
        // version are then set over anything of that name in the extra members.
        Json::Value package = extra.isObject() ? extra : Json::Value(Json::objectValue);
        package["moduleName"] = kPackage;
        package["resourceVersion"] = version;
        // An address among the extra members wins, and the archive name is then unused.
        if (!package.isMember("downloadUrl"))
            package["downloadUrl"] = "/files/h5/" + archive + ".zip";
        Json::Value body(Json::objectValue);
        body["packages"][kPackage] = package;
        script(body);
    }
    // Counts the hot update queries the gateway has received since the test began.
    std::size_t queries() const { return gatewayBodies("workbenchHotUpdate").size(); }
    std::shared_ptr<H5ResourceModel> row(const std::string& resourceId)
    {
        // The result is null when there is no such row. The read runs on the queue, in turn with
        // the processor's own work on the storage.
        std::shared_ptr<H5ResourceModel> found;
        onQueue([&] { found = storage->queryH5Resource(resourceId); });
        return found;
    }
    // Waits for a line of the log, then lets the queue finish its task.
    bool logged(const LogCapture& log, const std::string& line, int times = 1)
    {
        const bool seen = testsupport::pumpUntil([&] { return testsupport::countOf(log.text(), line) >= times; }, 15000);
        // The line may be logged in the middle of a task. An empty task put behind it in the
        // serial queue runs once that task has ended, so rows and folders are settled when the
        // caller looks at them.
        onQueue([] {});
        return seen;
    }
    // Everything the test's folders hold outside the cache folder.
    std::vector<std::string> outsideCache() const
    {
        // Names are relative to the folder listed. The database folder is left out because
        // recording offers changes it legitimately, and the prefix app/ keeps the shipped files
        // apart from those of the user folder.
        std::vector<std::string> names;
        for (const std::string& name : testsupport::treeOf(userFolder()))
            if (name.rfind("plugin/H5Resource/", 0) != 0 && name.rfind("plugin/database/", 0) != 0)
                names.push_back(name);
        for (const std::string& name : testsupport::treeOf(m_app.path().toStdString()))
            names.push_back("app/" + name);
        return names;
    }

    std::string shipped;
    std::string cache;
    std::shared_ptr<plugin::H5UpgradeProcessor> processor;
    // For tests that need other settings or a fresh run over the same cache folder and rows.
    std::shared_ptr<plugin::H5UpgradeProcessor> other;

private:
    // The folder is deleted together with this member.
    QTemporaryDir m_app;
};

} // namespace

TEST_F(H5UpgradeTest, AnOfferIsVerifiedInStagingPutInPlaceAndServedNextTime)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // The first answer is the shipped folder: the update runs behind it and does not hold the
    // caller up.
    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "h5 package installed, reception_3.3.0"));
    ASSERT_EQ(1u, queries());
    EXPECT_EQ("3.2.0", gatewayBodies("workbenchHotUpdate")[0]["currentH5Version"].asString());

    std::shared_ptr<H5ResourceModel> installed = row("reception_3.3.0");
    ASSERT_TRUE(installed);
    EXPECT_EQ(2, installed->state);
    // The row keeps the digest of the installed config.json, which in turn lists the digests of
    // the files.
    EXPECT_EQ(CipherUtils::fileMD5(cache + "/reception_3.3.0/config.json"), installed->filesMd5);
    EXPECT_EQ(namesIn(cache), std::vector<std::string>{"reception_3.3.0"}) << "no archive or staging left";
    EXPECT_EQ(testsupport::treeOf(cache + "/reception_3.3.0"),
              (std::vector<std::string>{"config.json", "css/", "css/app.css", "index.html", "js/", "js/app.js"}));

    // The cached 3.3.0 is now above the shipped 3.2.0, so the next request gets it.
    EXPECT_EQ(cache + "/reception_3.3.0", ask());
    EXPECT_EQ(1u, queries()) << "asked once in ten minutes";
    // After a login only packages served from the cache are asked for, with their version.
    clock->advance(600000);
    onQueue([this] { processor->checkH5Updates(); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return queries() == 2; }));
    EXPECT_EQ("3.3.0", gatewayBodies("workbenchHotUpdate")[1]["currentH5Version"].asString());
}

// plugins.db held by another connection when the offer arrives: its row waits, and the
// download with it, so that the download's end finds the row and installs it.
TEST_F(H5UpgradeTest, AnOfferArrivingWhileTheStoreIsHeldIsInstalledOnceTheFileIsFree)
{
    // The pause is a static setting shared by the whole process, so it is set back at the end of
    // the test. Short times let several attempts fit into the wait below.
    Database::setHeldRetryPause(50);
    onQueue([this] {
        storage->setWriteQueue(queue);
        storage->setBusyTimeout(100);
    });
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // A plain database connection, which hides the fixture's second processor of the same name
    // within this test.
    sqlite3* other = holdFile(userFolder() + "/plugin/database/plugins.db");
    ASSERT_TRUE(other);
    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "held by another connection, the write waits for it")) << log.text();
    // One attempt takes about 100 milliseconds of busy waiting and a pause of 50, so 400 leave
    // room for more than one. Neither the row nor the package may appear in that time.
    testsupport::pumpFor(400);
    EXPECT_FALSE(row("reception_3.3.0"));
    EXPECT_EQ(0, testsupport::countOf(log.text(), "h5 package installed"));

    // Nothing is asked again after the release: the waiting write goes through by itself, and the
    // download and installation follow it.
    releaseFile(other);
    ASSERT_TRUE(logged(log, "h5 package installed, reception_3.3.0"));
    std::shared_ptr<H5ResourceModel> installed = row("reception_3.3.0");
    ASSERT_TRUE(installed);
    EXPECT_EQ(2, installed->state);
    EXPECT_EQ(cache + "/reception_3.3.0", ask());
    Database::setHeldRetryPause(0);
}

TEST_F(H5UpgradeTest, OneQueryInTenMinutesUnlessTheLastOneFailed)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    // The gateway answers this function with an error until the entry is set to null further down.
    script(json(R"({"failures":{"workbenchHotUpdate":{"code":"1","subCode":"5","msg":"busy"}}})"));
    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "query h5 resource failed, "));
    // The clock has not moved since the first request, so this second query can go out only
    // because the first one failed.
    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "query h5 resource failed, ", 2)) << "a failure does not hold the next back";
    EXPECT_EQ(2u, queries());

    script(json(R"({"failures":{"workbenchHotUpdate":null},"packages":{"reception":null}})"));
    // The handler offers the very version that is shipped, so the queries succeed and there is
    // nothing to install.
    server->handleFunction("workbenchHotUpdate", [](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["data"]["moduleName"] = "reception";
        answer["data"]["resourceVersion"] = "3.2.0";
        answer["data"]["downloadUrl"] = "";
        return devserver::HttpAnswer::json(answer);
    });
    onQueue([] {});
    // Two queries have failed so far. The third goes out at once, because a failure does not start
    // the waiting time. The next request is held back, as is the one 599999 milliseconds later;
    // one more millisecond makes the full ten minutes, and the fourth goes out.
    const struct
    {
        u64 advance;
        std::size_t queries;
    } steps[] = {{0, 3}, {0, 3}, {599999, 3}, {1, 4}};
    for (const auto& step : steps) {
        clock->advance(step.advance);
        EXPECT_EQ(shipped, ask());
        // Where no further query is due the condition holds from the start and this returns at
        // once.
        testsupport::pumpUntil([&] { return queries() >= step.queries; }, 1000);
        onQueue([] {});
        EXPECT_EQ(step.queries, queries()) << "after " << step.advance;
    }
}

TEST_F(H5UpgradeTest, ACachedVersionIsServedOnlyAboveTheShippedOneAndWhileItVerifies)
{
    // Installed by an earlier run: 3.3.0 and 3.1.0 (below the shipped 3.2.0).
    for (const char* version : {"3.3.0", "3.1.0"}) {
        writePackage(cache + "/reception_" + version, version, std::string("<html>") + version + "</html>");
        // The character after the first dot is 3 or 1, which gives 3.3.0 the later time of the
        // two.
        H5ResourceModel resource = makeResource(kPackage, version, 2, clock->now() + (version[2] == '3' ? 10 : 5));
        // Inside the lambda a failed ASSERT leaves the lambda only.
        onQueue([&] { ASSERT_TRUE(storage->insertH5Resource(resource)); });
    }
    // The offer is taken away, so nothing is downloaded and the folders change through the
    // processor's checks alone.
    script(json(R"({"packages":{"reception":null}})"));
    // Asking for the folder also clears up: the row and the folder of 3.1.0, below the shipped
    // version, are gone afterwards.
    EXPECT_EQ(cache + "/reception_3.3.0", ask());
    EXPECT_FALSE(row("reception_3.1.0")) << "below the shipped version";
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(cache + "/reception_3.1.0")));

    // Equal to the shipped version: the shipped folder.
    const std::string equalShipped = shipped + "-3.3.0";
    writePackage(equalShipped, "3.3.0");
    // A fresh processor carries over nothing that the first one found out about the shipped
    // package.
    other = make(1u << 20);
    auto answers = std::make_shared<Inbox<std::string>>();
    // Written out because the ask helper passes the usual shipped folder. The processor is
    // captured by value, which keeps it alive until the task has run.
    queue->dispatch([p = other, equalShipped, answers] {
        p->h5ResourcePath(kPackage, equalShipped, [answers](const std::string& folder) { answers->add(folder); });
    });
    ASSERT_TRUE(answers->waitFor(1));
    // A cached version has to be higher than the shipped one to be preferred; 3.3.0 against 3.3.0
    // is not enough.
    EXPECT_EQ(equalShipped, answers->at(0));

    // A changed description takes the version away.
    coretest::writeFile(cache + "/reception_3.3.0/config.json", R"({"pkgVersion":"3.3.0","fileList":[]})");
    EXPECT_EQ(shipped, ask());
    EXPECT_FALSE(row("reception_3.3.0"));
    EXPECT_EQ(namesIn(cache), std::vector<std::string>{});
}

TEST_F(H5UpgradeTest, ADamagedShippedPackageIsNeverHandedOutAndIsCheckedOnce)
{
    script(json(R"({"packages":{"reception":null}})"));
    // config.json still lists the digest of the original page, so the folder no longer matches its
    // description.
    coretest::writeFile(shipped + "/index.html", "<html>changed</html>");
    LogCapture log;
    EXPECT_EQ("", ask()) << "nothing intact to load";
    EXPECT_TRUE(logged(log, "shipped web package refused"));

    // Mended on disk, it stays refused this run: the check ran at first use.
    coretest::writeFile(shipped + "/index.html", kIndex);
    EXPECT_EQ("", ask());

    // A verified cached version, even one not above the shipped version, is handed out.
    writePackage(cache + "/reception_3.2.0", "3.2.0", "<html>cached</html>");
    // At 3.2.0 this version is no higher than the shipped one, which would normally win. With the
    // shipped folder refused, the cached one is the best there is.
    H5ResourceModel resource = makeResource(kPackage, "3.2.0", 2, clock->now());
    onQueue([&] { ASSERT_TRUE(storage->insertH5Resource(resource)); });
    EXPECT_EQ(cache + "/reception_3.2.0", ask());
    // A processor of a new run checks the mended folder again and takes it.
    other = make(1u << 20);
    // The shipped folder is intact again and the versions are equal, so the usual preference for
    // the shipped one returns.
    EXPECT_EQ(shipped, ask(other));
}

TEST_F(H5UpgradeTest, TheFileListNamesFilesInsideThePackageWithLowerCaseDigests)
{
    // The package gets a link to a file outside, a link to its own folder sub and a link to a
    // folder outside. What matters is where a path really ends, not whether a link is involved.
    const std::string folder = userFolder() + "/pkg";
    writePackage(folder, "1.0");
    coretest::writeFile(userFolder() + "/outside.txt", "outside");
    ASSERT_EQ(0, ::symlink((userFolder() + "/outside.txt").c_str(), (folder + "/link.txt").c_str()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/sub")));
    coretest::writeFile(folder + "/sub/in.txt", "in");
    ASSERT_EQ(0, ::symlink((folder + "/sub").c_str(), (folder + "/inlink").c_str()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userFolder() + "/elsewhere")));
    coretest::writeFile(userFolder() + "/elsewhere/out.txt", "out");
    ASSERT_EQ(0, ::symlink((userFolder() + "/elsewhere").c_str(), (folder + "/outlink").c_str()));
    const std::string digest = md5Of(kIndex);
    std::string upper = digest;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // fileList must be an array, which may be empty, and its entries must be objects whose path
    // leads to an existing file in the package. A digest may be missing, but one that is given
    // must match in lower case. Absolute paths and paths with .. are refused even where they end
    // inside, as sub/../index.html does, while ./index.html passes. In the pairs the first entry
    // is good, so the second decides.
    const struct
    {
        std::string description;
        bool valid;
    } cases[] = {
        {R"({"pkgVersion":"1.0"})", false},
        {R"({"fileList":{}})", false},
        {R"({"fileList":[]})", true},
        {R"([])", false},
        {R"({"fileList":[{"path":"index.html"}]})", true},
        {R"({"fileList":[{"path":"index.html","md5":")" + digest + R"("}]})", true},
        {R"({"fileList":[{"path":"index.html","md5":")" + upper + R"("}]})", false},
        {R"({"fileList":[{"path":"index.html","md5":""}]})", false},
        {R"({"fileList":[{"path":"./index.html"}]})", true},
        {R"({"fileList":[{"path":""}]})", false},
        {R"({"fileList":[{"md5":"x"}]})", false},
        {R"({"fileList":["index.html"]})", false},
        {R"({"fileList":[{"path":"missing.html"}]})", false},
        {R"({"fileList":[{"path":"sub"}]})", false},
        {R"({"fileList":[{"path":"../outside.txt"}]})", false},
        {R"({"fileList":[{"path":"sub/../index.html"}]})", false},
        {R"({"fileList":[{"path":")" + folder + R"(/index.html"}]})", false},
        {R"({"fileList":[{"path":"link.txt"}]})", false},
        {R"({"fileList":[{"path":"sub/in.txt"},{"path":"inlink/in.txt"}]})", true},
        {R"({"fileList":[{"path":"sub/in.txt"},{"path":"outlink/out.txt"}]})", false},
        {R"({"fileList":[{"path":"sub\\..\\index.html"}]})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, plugin::H5UpgradeProcessor::checkH5Files(folder, json(c.description))) << c.description;
}

TEST_F(H5UpgradeTest, HostileOffersAndArchivesChangeNothingOutsideAndKeepTheInstalledVersion)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    // Installs 3.3.0 first, so that there is a version the bad offers could take away.
    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "h5 package installed, reception_3.3.0"));
    std::string installed = cache + "/reception_3.3.0";
    const std::vector<std::string> before = outsideCache();
    // One archive holds an absolute path. Something may already exist there on the machine running
    // the test, so its presence is compared with before and not required to be absent.
    const bool absoluteBefore = QFileInfo::exists("/abs");

    // The size is the archive's real one and the digest has the right length, so the download
    // completes and the comparison of digests is what refuses it.
    Json::Value wrongDigest(Json::objectValue);
    wrongDigest["sha256"] = std::string(64, '0');
    wrongDigest["size"] = Json::UInt64(devserver::webPackageArchive("reception-3.4.0").size());
    // 2097152 bytes are twice the limit. The size in the offer is enough for a refusal, so no row
    // is written and nothing is downloaded.
    Json::Value tooLarge(Json::objectValue);
    tooLarge["sha256"] = std::string(64, 'a');
    tooLarge["size"] = Json::UInt64(2u << 20);
    Json::Value foreign(Json::objectValue);
    foreign["downloadUrl"] = "http://127.0.0.1:9/files/h5/reception-3.4.0.zip";
    Json::Value noDigest(Json::objectValue);
    noDigest["digest"] = false;
    // Each case names the log line that marks its end and whether a row is left. Offers refused
    // for their size, address or version leave none. The others are recorded in state 0 before the
    // download, and stay in that state when the digest, the unpacking or the file check fails. A
    // version becomes part of a folder name, which is why those with .. are turned away.
    const struct
    {
        const char* version;
        const char* archive;
        Json::Value extra;
        const char* line;
        bool downloaded; // a row in state 0 stays
    } cases[] = {
        {"4.0.1", "no-config", Json::Value(), "file incomplete, remove h5 cache reception_4.0.1", true},
        {"4.0.2", "no-list", Json::Value(), "file incomplete, remove h5 cache reception_4.0.2", true},
        {"4.0.3", "bad-md5", Json::Value(), "file incomplete, remove h5 cache reception_4.0.3", true},
        {"4.0.4", "upper-md5", Json::Value(), "file incomplete, remove h5 cache reception_4.0.4", true},
        {"4.0.5", "missing-file", Json::Value(), "file incomplete, remove h5 cache reception_4.0.5", true},
        {"4.0.6", "list-outside", Json::Value(), "Verify failed, path outside the package ../x", true},
        {"4.0.7", "traversal", Json::Value(), "h5 package cannot be unpacked, reception_4.0.7", true},
        {"4.0.8", "absolute", Json::Value(), "h5 package cannot be unpacked, reception_4.0.8", true},
        {"4.0.9", "symlink", Json::Value(), "h5 package cannot be unpacked, reception_4.0.9", true},
        {"4.1.0", "huge", Json::Value(), "h5 package cannot be unpacked, reception_4.1.0", true},
        {"4.1.1", "not-zip", Json::Value(), "h5 package cannot be unpacked, reception_4.1.1", true},
        {"4.1.2", "reception-3.4.0", wrongDigest, "its digest does not match the offer, reception_4.1.2", true},
        {"4.1.3", "reception-3.4.0", tooLarge, "bytes for reception_4.1.3", false},
        {"4.1.4", "reception-3.4.0", foreign, "h5 package offer refused, address", false},
        {"../../x", "reception-3.4.0", Json::Value(), "h5 package offer refused, version ../../x", false},
        {"4.1.5/..", "reception-3.4.0", Json::Value(), "h5 package offer refused, version 4.1.5/..", false},
        {"4.1.6", "reception-3.4.0", noDigest, "h5 package installed, reception_4.1.6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.archive);
        offer(c.version, c.archive, c.extra);
        // Moves past the waiting time, as otherwise the processor would not ask and the new offer
        // would go unseen.
        clock->advance(600000);
        const std::string id = std::string("reception_") + c.version;
        const bool accepted = c.line == std::string("h5 package installed, ") + id;
        // Whatever the offer, the installed version is served meanwhile.
        EXPECT_EQ(installed, ask());
        ASSERT_TRUE(logged(log, c.line));
        std::shared_ptr<H5ResourceModel> stored = row(id);
        EXPECT_EQ(c.downloaded, bool(stored));
        if (stored) {
            EXPECT_EQ(accepted ? 2 : 0, stored->state);
        }
        std::vector<std::string> expected = {"reception_3.3.0"};
        // The new version is added beside 3.3.0, whose folder is still in the cache at this
        // moment.
        if (accepted)
            expected.push_back(id);
        EXPECT_EQ(expected, namesIn(cache)) << "no archive, staging or partial folder left";
        EXPECT_EQ(before, outsideCache());
        EXPECT_EQ(absoluteBefore, QFileInfo::exists("/abs"));
        // From here on the newly installed version is the one to be served, as the last request of
        // the test confirms.
        if (accepted)
            installed = cache + "/" + id;
    }
    EXPECT_EQ(installed, ask());
}

TEST_F(H5UpgradeTest, ADownloadPastTheByteLimitIsRefused)
{
    LogCapture log;
    ASSERT_TRUE(log.ready());
    const u64 size = devserver::webPackageArchive("reception-3.4.0").size();
    // One byte less than the archive holds, so the limit is met at the very end of the download.
    other = make(size - 1);
    Json::Value noDigest(Json::objectValue);
    noDigest["digest"] = false;
    offer("3.4.0", "reception-3.4.0", noDigest);
    EXPECT_EQ(shipped, ask(other));
    ASSERT_TRUE(logged(log, "h5 package download failed, reception_3.4.0 -5"));
    // The offer was recorded before the download began, and its row stays behind in state 0.
    EXPECT_EQ(0, row("reception_3.4.0")->state);
    EXPECT_TRUE(namesIn(cache).empty());
}

TEST_F(H5UpgradeTest, AnOfferWithoutItsDigestIsTakenOnlyFromAPackageHost)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    Json::Value noDigest(Json::objectValue);
    noDigest["digest"] = false;
    offer("3.4.0", "reception-3.4.0", noDigest);
    // The file service itself, not named a package host: its archive needs a digest.
    other = make(1u << 20, false);
    EXPECT_EQ(shipped, ask(other));
    ASSERT_TRUE(logged(log, "h5 package offer refused, no digest and not of a package host"));
    EXPECT_FALSE(row("reception_3.4.0"));
    EXPECT_TRUE(namesIn(cache).empty());

    EXPECT_EQ(shipped, ask());
    ASSERT_TRUE(logged(log, "h5 package installed, reception_3.4.0"));
    EXPECT_EQ(cache + "/reception_3.4.0", ask());
}

TEST_F(H5UpgradeTest, AChangeOfUserSweepsStagingFoldersOnlyInsideTheCache)
{
    const std::string outside = userFolder() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    coretest::writeFile(outside + "/kept.txt", "kept");
    // A staging folder as an interrupted installation would leave it, with contents, so that
    // removing it takes more than deleting an empty folder.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cache + "/~staging-left/js")));
    coretest::writeFile(cache + "/~staging-left/js/app.js", "x");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cache + "/reception_3.3.0")));
    // The link has the name of a staging folder but leads out of the cache. Following it while
    // sweeping would delete kept.txt.
    ASSERT_EQ(0, ::symlink(outside.c_str(), (cache + "/~staging-link").c_str()));
    // Preparing the cache folder is also what sweeps it. The package folder stays, although no row
    // was stored for it.
    onQueue([this] { processor->createCachePath(userFolder()); });
    EXPECT_EQ(namesIn(cache), (std::vector<std::string>{"reception_3.3.0", "~staging-link"}))
        << "a link out of the cache is not followed or removed";
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"kept.txt"});

    // A user folder that cannot be had leaves no cache folder: offers are recorded only.
    onQueue([this] { processor->createCachePath(""); });
    EXPECT_EQ(shipped, ask());
    // The offer still reaches the database: its row appears in state 0, the state before a
    // download.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        std::shared_ptr<H5ResourceModel> offered = row("reception_3.3.0");
        return offered && offered->state == 0;
    }));
    // Gives a download that should not happen some time to show up before the requests are
    // counted.
    testsupport::pumpFor(200);
    EXPECT_EQ(0u, requestsOf("/files/h5/reception-3.3.0.zip"));
}
