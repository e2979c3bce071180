// The plug-in gateway functions against the stand-in.
#include "PluginTestSupport.h"

#include "devserver/handlers/PluginFiles.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

using namespace plugintest;

namespace {

// One answer to the list query, kept whole so that a test can wait for it. Each block has a code
// of its own, while the message belongs to the answer as a whole.
struct Lists
{
    int parvuCode = 0;
    std::vector<PluginModel> parvu;
    int isvCode = 0;
    std::vector<PluginModel> isv;
    std::string message;
};

// The callback shares the inbox, so an answer that arrives after the test has stopped waiting
// still has somewhere to go.
plugin::PluginNetwork::GatewayListsCallback into(const std::shared_ptr<Inbox<Lists>>& inbox)
{
    return [inbox](int parvuCode, std::vector<PluginModel> parvu, int isvCode, std::vector<PluginModel> isv,
                   const std::string& message) {
        inbox->add(Lists{parvuCode, std::move(parvu), isvCode, std::move(isv), message});
    };
}

// Fits the queries that answer with a code and one value; the value is moved into the pair the
// inbox stores.
template <class T> std::function<void(int, T)> codeAnd(const std::shared_ptr<Inbox<std::pair<int, T>>>& inbox)
{
    return [inbox](int code, T value) { inbox->add({code, std::move(value)}); };
}

// The offer, its digest's size and SHA-256 appended to the resourceId after "|".
plugin::PluginNetwork::H5ResourceCallback offerInto(const std::shared_ptr<Inbox<std::pair<int, H5ResourceModel>>>& inbox)
{
    return [inbox](int code, H5ResourceModel resource, const H5PackageDigest& digest) {
        // Without size and hash the id stays as it came, such as "notice_2.0"; with them it reads
        // "checked_1.1|4096|ab12". One string comparison then covers the digest too.
        if (digest.size != 0 || !digest.sha256.empty())
            resource.resourceId += "|" + std::to_string(digest.size) + "|" + digest.sha256;
        inbox->add({code, std::move(resource)});
    };
}

// Keeps the list's order, so a comparison checks both the indexes and how the entries are
// arranged.
std::vector<int> sortIndexesOf(const std::vector<PluginModel>& plugins)
{
    std::vector<int> indexes;
    for (const PluginModel& p : plugins)
        indexes.push_back(p.sortIdx);
    return indexes;
}

Json::Value failure(const std::string& functionId, const char* code, const char* subCode, int status = 200)
{
    Json::Value script(Json::objectValue);
    // JsonCpp creates the members on the way, and f refers into script, so the lines below fill
    // the object that is returned.
    Json::Value& f = script["failures"][functionId];
    f["code"] = code;
    f["subCode"] = subCode;
    f["msg"] = "refused";
    // Left at 200, the HTTP exchange succeeds and only the answer's own codes report the failure;
    // another status fails the transport itself.
    f["status"] = status;
    return script;
}

} // namespace

TEST_F(PluginNetworkTest, TheOpenUrlDependsOnTheKindAndTheOrder)
{
    script(json(R"({"openUrls":{"not-ordered":{"isOrder":0,"pluginOpenUrl":"https://open","orderUrl":"https://order"},
                                "unset":{"pluginOpenUrl":"https://open","orderUrl":"https://order-unset"},
                                "text-order":{"isOrder":"1","pluginOpenUrl":"https://open-text","orderUrl":"x"}}})"));
    // For kind 1, isOrder decides: 0 or absent gives orderUrl, while the text "1" counts like a
    // number and gives pluginOpenUrl. Kind 5 has its own gateway function and no such choice. An
    // unknown plug-in of either kind still gets an answer, the empty URL.
    const struct
    {
        int pluginType;
        const char* pluginID;
        const char* url;
    } cases[] = {
        {1, "parvu-orders", "https://plugins.zorvan.com/open/parvu-orders"},
        {1, "not-ordered", "https://order"},
        {1, "unset", "https://order-unset"},
        {1, "text-order", "https://open-text"},
        {1, "unknown", ""},
        {5, "isv-coupons", "https://isv.zorvan.com/start/isv-coupons"},
        {5, "unknown", ""},
    };
    // Opened before the loop and read after it, so each count covers all seven queries; only the
    // two unknown plug-ins log a failure.
    LogCapture log;
    ASSERT_TRUE(log.ready());
    auto urls = std::make_shared<Inbox<std::string>>();
    for (const auto& c : cases) {
        PluginModel plugin = makePlugin(c.pluginType, c.pluginID, 1);
        plugin.version = "1.4.0";
        // Counted before asking: the answer may come before the wait starts.
        const std::size_t before = urls->size();
        network->queryPluginOpenUrl(plugin, [urls](const std::string& url) { urls->add(url); });
        ASSERT_TRUE(urls->waitFor(before + 1));
        EXPECT_EQ(c.url, urls->all().back()) << c.pluginType << " " << c.pluginID;
    }
    EXPECT_EQ(1, testsupport::countOf(log.text(), "query parvu plugin info failed, "));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "query isv plugin info failed, "));

    const auto parvu = gatewayBodies("doParvuPluginInfo");
    // Five of the cases are kind 1 and two are kind 5, one request each. The size is asserted
    // because the lines below index into the list.
    ASSERT_EQ(5u, parvu.size());
    EXPECT_EQ("pc-win", parvu[0]["platform"].asString());
    EXPECT_EQ("parvu-orders", parvu[0]["pluginCode"].asString());
    EXPECT_EQ("1.4.0", parvu[0]["versionCode"].asString());
    EXPECT_EQ("waiter", parvu[0]["pin"].asString()) << "with the gateway's authentication";
    const auto isv = gatewayBodies("doISVPluginInfo");
    ASSERT_EQ(2u, isv.size());
    EXPECT_EQ("isv-coupons", isv[0]["appKey"].asString());
    EXPECT_EQ("pc-win", isv[0]["platform"].asString());
    // Kind 5 names the plug-in by appKey in place of pluginCode.
    EXPECT_FALSE(isv[0].isMember("pluginCode"));

    // Other kinds, or no authentication: "" at once, nothing sent.
    auto now = std::make_shared<Inbox<std::string>>();
    network->queryPluginOpenUrl(makePlugin(2, "host", 1), [now](const std::string& url) { now->add(url); });
    networkOver(nullptr)->queryPluginOpenUrl(makePlugin(1, "parvu-orders", 1),
                                             [now](const std::string& url) { now->add(url); });
    // A client that never logged in has no authentication for the gateway.
    networkOver(std::make_shared<TCPClient>())
        ->queryPluginOpenUrl(makePlugin(5, "isv-coupons", 1), [now](const std::string& url) { now->add(url); });
    // Compared without any wait: the three callbacks must have run inside the calls.
    EXPECT_EQ(now->all(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(5u, gatewayBodies("doParvuPluginInfo").size());
    EXPECT_EQ(2u, gatewayBodies("doISVPluginInfo").size());
}

TEST_F(PluginNetworkTest, TheGatewayListsReadEachBlockOnItsOwn)
{
    // A block is good when its code is "0" or the number 0 and its items are an array; "00" does
    // not pass, nor does an object for items. An entry that is no object is dropped but uses up
    // its place: with "rejected" in the middle, a and c get the sort indexes 1 and 3. One bad
    // block leaves the other's result untouched.
    const struct
    {
        const char* parvu;
        const char* isv;
        int parvuCode;
        std::vector<int> parvuSort;
        int isvCode;
        size_t isvCount;
    } cases[] = {
        {R"({"code":"0","items":[{"pluginCode":"a"},"rejected",{"pluginCode":"c"}]})", R"({"code":"0","items":[]})", 1,
         {1, 3}, 1, 0},
        {R"({"code":0,"items":[]})", R"({"code":"0","items":[{"appKey":"k"}]})", 1, {}, 1, 1},
        {R"({"code":"00","items":[{"pluginCode":"a"}]})", R"({"code":"0","items":[{"appKey":"k"}]})", -1, {}, 1, 1},
        {R"({"code":"1","items":[{"pluginCode":"a"}]})", R"({"code":"2"})", -1, {}, -1, 0},
        {R"({"code":"0","items":{"pluginCode":"a"}})", R"({"code":"0"})", -1, {}, -1, 0},
        {R"({"items":[]})", R"("not a block")", -1, {}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parvu) + " " + c.isv);
        Json::Value blocks(Json::objectValue);
        blocks["parvu"] = json(c.parvu);
        blocks["isv"] = json(c.isv);
        script(blocks);
        // A new capture for each case, so the counts below are for this case alone.
        LogCapture log;
        ASSERT_TRUE(log.ready());
        auto lists = std::make_shared<Inbox<Lists>>();
        EXPECT_TRUE(network->queryGatewayPlugins(into(lists)));
        ASSERT_TRUE(lists->waitFor(1));
        const Lists got = lists->at(0);
        EXPECT_EQ(c.parvuCode, got.parvuCode);
        EXPECT_EQ(c.parvuSort, sortIndexesOf(got.parvu));
        EXPECT_EQ(c.isvCode, got.isvCode);
        EXPECT_EQ(c.isvCount, got.isv.size());
        // A bad block shows only in its code and the log; the message stays empty because the
        // answer itself succeeded.
        EXPECT_EQ("", got.message);
        EXPECT_EQ(c.parvuCode == 1 ? 0 : 1, testsupport::countOf(log.text(), "query parvu plugins failed "));
        EXPECT_EQ(c.isvCode == 1 ? 0 : 1, testsupport::countOf(log.text(), "query isv plugins failed "));
    }
    const auto bodies = gatewayBodies("getOtherPluginInfoList");
    // Fatal, since bodies[0] of an empty list would be out of range.
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ("pc-win", bodies[0]["platform"].asString());
}

TEST_F(PluginNetworkTest, AFailedListAnswerCarriesItsCodes)
{
    // The message joins code and subCode as "A1, B2", but an empty code leaves it empty even
    // though a subCode is there. With status 503 the transport's text is used and the answer's
    // codes are not.
    const struct
    {
        Json::Value script;
        const char* message;
    } cases[] = {
        {failure("getOtherPluginInfoList", "A1", "B2"), "A1, B2"},
        {failure("getOtherPluginInfoList", "", "B2"), ""},
        {failure("getOtherPluginInfoList", "A1", "B2", 503), "HTTP status 503"}, // the transport's text first
    };
    for (const auto& c : cases) {
        script(c.script);
        LogCapture log;
        ASSERT_TRUE(log.ready());
        auto lists = std::make_shared<Inbox<Lists>>();
        network->queryGatewayPlugins(into(lists));
        ASSERT_TRUE(lists->waitFor(1));
        const Lists got = lists->at(0);
        // With the whole answer refused, both blocks report -1, unlike a single bad block.
        EXPECT_EQ(-1, got.parvuCode);
        EXPECT_EQ(-1, got.isvCode);
        EXPECT_TRUE(got.parvu.empty() && got.isv.empty());
        EXPECT_EQ(c.message, got.message);
        // Logged once for the whole answer, also when the message is empty.
        EXPECT_EQ(1, testsupport::countOf(log.text(), "query plugin list failed, "));
    }

    // Without the gateway's authentication nothing is sent and nothing answers.
    const size_t sent = gatewayBodies("getOtherPluginInfoList").size();
    auto never = std::make_shared<Inbox<Lists>>();
    // False is the only sign the caller gets here. queryPluginOpenUrl differs: it calls back with
    // "" when it cannot send.
    EXPECT_FALSE(networkOver(std::make_shared<TCPClient>())->queryGatewayPlugins(into(never)));
    EXPECT_FALSE(networkOver(nullptr)->queryGatewayPlugins(into(never)));
    // That nothing answers can only be shown by giving it time to.
    testsupport::pumpFor(300);
    EXPECT_EQ(0u, never->size());
    EXPECT_EQ(sent, gatewayBodies("getOtherPluginInfoList").size());
}

TEST_F(PluginNetworkTest, AWebPackageIsOfferedOnlyForTheModuleAsked)
{
    // "history" is answered with the module name "chat", which does not match and is refused.
    // "notice" has no download URL and is still offered, with an empty one.
    script(json(R"({"packages":{"history":{"moduleName":"chat","resourceVersion":"1.0","downloadUrl":"https://h"},
                                "notice":{"moduleName":"notice","resourceVersion":"2.0"},
                                "checked":{"moduleName":"checked","resourceVersion":"1.1","downloadUrl":"https://c",
                                           "sha256":"ab12","size":4096}}})"));
    using Answer = std::pair<int, H5ResourceModel>;
    auto answers = std::make_shared<Inbox<Answer>>();
    // The stand-in's own archive comes with its size and SHA-256.
    const QByteArray archive = QByteArray::fromStdString(devserver::webPackageArchive("reception-3.3.0"));
    // Computed from the archive the dev server builds, so the expected hash follows its content.
    const std::string digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex().toStdString();
    // The resource id is the module, "_" and the version; what follows "|" is added by offerInto.
    const struct
    {
        std::string module;
        int code;
        std::string resourceId;
        std::string url;
    } cases[] = {
        {"reception", 1, "reception_3.3.0|" + std::to_string(archive.size()) + "|" + digest,
         server->httpBase() + "/files/h5/reception-3.3.0.zip"},
        {"history", -1, "", ""}, // another module's answer
        {"notice", 1, "notice_2.0", ""},
        {"unknown", -1, "", ""},
        {"checked", 1, "checked_1.1|4096|ab12", "https://c"},
    };
    LogCapture log;
    ASSERT_TRUE(log.ready());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        // Taken before the query, as its answer may arrive before the wait begins.
        const std::size_t before = answers->size();
        network->queryH5Resource(c.module, "3.0.0", offerInto(answers));
        ASSERT_TRUE(answers->waitFor(before + 1));
        const Answer got = answers->all().back();
        EXPECT_EQ(c.code, got.first);
        // The package name is the module asked for, on failure too, so a caller can tell which
        // query an answer belongs to.
        EXPECT_EQ(c.module, got.second.pkgName);
        EXPECT_EQ(c.resourceId, got.second.resourceId);
        EXPECT_EQ(c.url, got.second.url);
        EXPECT_EQ(1, got.second.state);
        EXPECT_EQ(0u, got.second.timestamp);
    }
    // Three lines against two answers of -1: the log does not follow the code one to one.
    EXPECT_EQ(3, testsupport::countOf(log.text(), "query h5 resource failed, "));
    const auto bodies = gatewayBodies("workbenchHotUpdate");
    ASSERT_EQ(5u, bodies.size());
    EXPECT_EQ("reception", bodies[0]["moduleName"].asString());
    EXPECT_EQ("1.0.0", bodies[0]["nativeVersion"].asString());
    EXPECT_EQ("3.0.0", bodies[0]["currentH5Version"].asString());
    // This function is sent a platform name different from the "pc-win" of the plug-in list and
    // info functions.
    EXPECT_EQ("parvu-pc", bodies[0]["platform"].asString());

    // Without authentication: -1 with the record at once; without a callback nothing.
    networkOver(std::make_shared<TCPClient>())->queryH5Resource("reception", "3.0.0", offerInto(answers));
    networkOver(nullptr)->queryH5Resource("reception", "3.0.0", offerInto(answers));
    // Five answers from the loop and two given inside the calls, hence no wait.
    ASSERT_EQ(7u, answers->size());
    for (size_t i : {5u, 6u}) {
        EXPECT_EQ(-1, answers->at(i).first);
        EXPECT_EQ("reception", answers->at(i).second.pkgName);
    }
    network->queryH5Resource("reception", "3.0.0", nullptr);
    testsupport::pumpFor(200);
    // Still five: a query without a callback sends no request at all.
    EXPECT_EQ(5u, gatewayBodies("workbenchHotUpdate").size());
}

TEST_F(PluginNetworkTest, AJumpUrlIsAskedOnlyWithBothTexts)
{
    using Answer = std::pair<int, std::string>;
    auto answers = std::make_shared<Inbox<Answer>>();
    auto callback = [answers](int code, const std::string& url) { answers->add({code, url}); };
    // True means the request was sent and an answer will follow; the refused calls below return
    // false and leave the callback alone.
    EXPECT_TRUE(network->queryJumpUrl("v1", "https://item.zorvan.com/1.html", callback));
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(1, answers->at(0).first);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server->httpPort()) + "/sdx?venderId=v1", answers->at(0).second);
    const auto bodies = gatewayBodies("getSdxUrl");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("v1", bodies[0]["venderId"].asString());
    EXPECT_EQ("https://item.zorvan.com/1.html", bodies[0]["originalUrl"].asString());

    // Either text being empty is enough to refuse the call.
    EXPECT_FALSE(network->queryJumpUrl("v1", "", callback));
    EXPECT_FALSE(network->queryJumpUrl("", "https://item", callback));
    EXPECT_FALSE(networkOver(nullptr)->queryJumpUrl("v1", "https://item", callback));
    EXPECT_FALSE(networkOver(std::make_shared<TCPClient>())->queryJumpUrl("v1", "https://item", callback));

    script(failure("getSdxUrl", "1", "9"));
    LogCapture log;
    ASSERT_TRUE(log.ready());
    EXPECT_TRUE(network->queryJumpUrl("v1", "https://item", callback));
    // The second answer has to be this failed request's, since none of the four refused calls may
    // add one.
    ASSERT_TRUE(answers->waitFor(2));
    testsupport::pumpFor(200);
    EXPECT_EQ(2u, answers->size()) << "the refused sends never answered";
    EXPECT_EQ((Answer{-1, ""}), answers->at(1));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "query jump url failed, "));
}

TEST_F(PluginNetworkTest, LeftbarItemsComeByAppType)
{
    using Answer = std::pair<int, std::vector<LeftbarItem>>;
    auto answers = std::make_shared<Inbox<Answer>>();
    network->queryLeftbarItems("kiv", codeAnd<std::vector<LeftbarItem>>(answers));
    ASSERT_TRUE(answers->waitFor(1));
    EXPECT_EQ(1, answers->at(0).first);
    EXPECT_EQ(idsOf(answers->at(0).second), std::vector<std::string>{"default/leftbar-orders"});
    const auto bodies = gatewayBodies("workbenchWebInfo");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_EQ("kiv", bodies[0]["appType"].asString());
    EXPECT_EQ("1.0.0", bodies[0]["clientVersion"].asString());

    // An empty list is a valid answer with code 1, though it is logged like a failure. An object
    // where the list belongs gives -1, as a refused request does.
    const struct
    {
        Json::Value script;
        int code;
    } cases[] = {
        {json(R"({"leftbar":[]})"), 1},
        {json(R"({"leftbar":{"id":"x"}})"), -1},
        {failure("workbenchWebInfo", "1", "2"), -1},
    };
    for (const auto& c : cases) {
        script(c.script);
        // Renewed for each case, so exactly one line is expected every time.
        LogCapture log;
        ASSERT_TRUE(log.ready());
        const std::size_t before = answers->size();
        network->queryLeftbarItems("kiv", codeAnd<std::vector<LeftbarItem>>(answers));
        ASSERT_TRUE(answers->waitFor(before + 1));
        EXPECT_EQ(c.code, answers->all().back().first);
        EXPECT_TRUE(answers->all().back().second.empty());
        EXPECT_EQ(1, testsupport::countOf(log.text(), "query leftbar items failed, "));
    }

    const size_t answered = answers->size();
    // Without authentication this query stays silent, whereas queryRobotInfo answers -1001.
    networkOver(std::make_shared<TCPClient>())->queryLeftbarItems("kiv", codeAnd<std::vector<LeftbarItem>>(answers));
    testsupport::pumpFor(200);
    EXPECT_EQ(answered, answers->size());
}

TEST_F(PluginNetworkTest, ARobotIsDescribedByItsAnswer)
{
    // The answer has no robotCode, so the record takes the code asked for, and robotType comes as
    // the text "4" and is read as 4.
    script(json(R"({"robots":{"no-code":{"robotType":"4","name":"Day robot","url":"https://r/day"}}})"));
    using Answer = std::pair<int, RobotModel>;
    auto answers = std::make_shared<Inbox<Answer>>();
    network->queryRobotInfo("v1", "robot-1", codeAnd<RobotModel>(answers));
    // Waiting after each query ties the answer's index to the order of asking.
    ASSERT_TRUE(answers->waitFor(1));
    network->queryRobotInfo("v1", "no-code", codeAnd<RobotModel>(answers));
    ASSERT_TRUE(answers->waitFor(2));
    // Opened after the two good queries, so the count covers only the unknown robot.
    LogCapture log;
    ASSERT_TRUE(log.ready());
    network->queryRobotInfo("v1", "unknown", codeAnd<RobotModel>(answers));
    ASSERT_TRUE(answers->waitFor(3));

    RobotModel night;
    night.robotCode = "robot-1";
    night.robotType = 2;
    night.name = "Night robot";
    night.url = "https://robot.zorvan.com/robot-1";
    EXPECT_EQ(1, answers->at(0).first);
    EXPECT_EQ(describe(night), describe(answers->at(0).second));
    RobotModel day;
    day.robotCode = "no-code"; // the code asked for
    day.robotType = 4;
    day.name = "Day robot";
    day.url = "https://r/day";
    EXPECT_EQ(1, answers->at(1).first);
    EXPECT_EQ(describe(day), describe(answers->at(1).second));
    EXPECT_EQ(-1, answers->at(2).first);
    // A failed answer brings a default record without the code asked for; callers cannot match it
    // by robotCode.
    EXPECT_EQ(describe(RobotModel()), describe(answers->at(2).second));
    EXPECT_EQ(1, testsupport::countOf(log.text(), "query robot failed, "));
    const auto bodies = gatewayBodies("queryRobotInfo");
    ASSERT_EQ(3u, bodies.size());
    EXPECT_EQ("v1", bodies[0]["venderId"].asString());
    EXPECT_EQ("robot-1", bodies[0]["robotCode"].asString());

    // Not sent: -1 without a client or a code, -1001 without the gateway's authentication.
    networkOver(nullptr)->queryRobotInfo("v1", "robot-1", codeAnd<RobotModel>(answers));
    network->queryRobotInfo("v1", "", codeAnd<RobotModel>(answers));
    networkOver(std::make_shared<TCPClient>())->queryRobotInfo("v1", "robot-1", codeAnd<RobotModel>(answers));
    // All three answers are given inside the calls, so they are counted without a wait.
    ASSERT_EQ(6u, answers->size());
    EXPECT_EQ(-1, answers->at(3).first);
    EXPECT_EQ("robot-1", answers->at(3).second.robotCode);
    EXPECT_EQ(-1, answers->at(4).first);
    // -1001 sets the lack of authentication apart from the plain -1 for no client or no code; the
    // record keeps the code in this case too.
    EXPECT_EQ(-1001, answers->at(5).first);
    EXPECT_EQ("robot-1", answers->at(5).second.robotCode);
    // Still the three requests from above: none of the last calls reached the gateway.
    EXPECT_EQ(3u, gatewayBodies("queryRobotInfo").size());
}

// Readers handed no answer object call nothing back.
TEST_F(PluginNetworkTest, ReadersWithoutAnAnswerStaySilent)
{
    // Each reader that should stay silent has its own number from 1 to 7, so an unwanted call
    // would name its reader.
    auto calls = std::make_shared<Inbox<int>>();
    network->parseParvuPluginInfo(nullptr, [calls](const std::string&) { calls->add(1); });
    network->parseIsvPluginInfo(nullptr, [calls](const std::string&) { calls->add(2); });
    network->parsePluginList(nullptr, [calls](int, std::vector<PluginModel>, int, std::vector<PluginModel>,
                                              const std::string&) { calls->add(3); });
    network->parseH5ResourceResp(nullptr, H5ResourceModel(), [calls](int, H5ResourceModel, const H5PackageDigest&) { calls->add(4); });
    network->parseJumpUrl(nullptr, [calls](int, const std::string&) { calls->add(5); });
    network->parseLeftbarItemsResp(nullptr, [calls](int, std::vector<LeftbarItem>) { calls->add(6); });
    network->parseRobotResp(nullptr, "r", [calls](int, RobotModel) { calls->add(7); });
    // A reader that does answer, queued after them, shows they had their turn.
    network->parseTALLOPluginResponse(2, nullptr, [calls](int code, std::vector<PluginModel>) { calls->add(code); });
    ASSERT_TRUE(calls->waitFor(1));
    // A call by an earlier reader would stand before the -1, so comparing the whole list catches
    // it.
    EXPECT_EQ(calls->all(), std::vector<int>{-1});
}
