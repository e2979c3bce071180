// The left-bar processor against the stand-in: when the gateway is asked, what is
// reported, and the icons downloaded one at a time.
#include "ProcessorFixture.h"
#include "common/Downloads.h"
#include "common/TestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_plugin/inner/LeftbarProcessor.h"

#include <gtest/gtest.h>

using namespace plugintest;

namespace {

// A left-bar item of type 1 or 2 in the theme, with its icon addresses.
Json::Value item(const std::string& id, int type, int order, const std::string& theme, const std::string& normal,
                 const std::string& checked)
{
    // An item carries a single style here, so it can show up under one theme. In the first test
    // "b" has just a "light" style and is absent from the "dark" report.
    Json::Value style(Json::objectValue);
    style["theme"] = theme;
    style["normal"] = normal;
    style["checked"] = checked;
    Json::Value value(Json::objectValue);
    value["type"] = type;
    value["id"] = id;
    value["name"] = "item " + id;
    value["link"] = "https://plugins.zorvan.com/leftbar/" + id;
    value["orderId"] = order;
    value["iconStyleList"].append(style);
    return value;
}

// Reports are compared as text: the theme, the type 1 items, then the type 2 items, split by "|".
// An item reads id:normal:checked with local icon names, so "dark|a::|" is one type 1 item without
// icons and no type 2 item.
class LeftbarProcessorTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // processor would be built on a half-made fixture.
        if (HasFatalFailure())
            return;
        processor = std::make_shared<plugin::LeftbarProcessor>(queue, network, storage, cloud, reports.get());
        onQueue([this] { processor->didChangeUser("vi.ridiru", "waiter", userFolder()); });
    }
    void dropProcessor() override { processor.reset(); }

    void scriptItems(const std::vector<Json::Value>& items)
    {
        Json::Value list(Json::arrayValue);
        for (const Json::Value& i : items)
            list.append(i);
        Json::Value body(Json::objectValue);
        body["leftbar"] = list;
        script(body);
    }
    void refresh(const std::string& theme, bool hostChannel)
    {
        // The task holds its own reference to the processor and a copy of the theme, so both
        // outlive this call until the queue runs it.
        queue->dispatch([p = processor, theme, hostChannel] { p->refreshLeftbar(theme, hostChannel); });
    }
    // Counts the requests since the start of the test, so expected values add up across steps. A
    // request whose answer is held back counts too.
    std::size_t asked() const { return gatewayBodies("workbenchWebInfo").size(); }
    std::string icon(int n) const { return "/files/plugin/icons/icon-" + std::to_string(n) + ".png"; }
    // The local name of an icon address.
    std::string local(int n) const
    {
        // The items carry a short path, but the expected name hashes the full file address.
        return testsupport::sha256Hex(fileAddress("plugin/icons/icon-" + std::to_string(n) + ".png")) + ".png";
    }

    std::shared_ptr<plugin::LeftbarProcessor> processor;
};

} // namespace

TEST_F(LeftbarProcessorTest, OnlyTheFirstRefreshAsksAndALoginWithinTenMinutesDoesNot)
{
    scriptItems({item("a", 1, 1, "dark", "", ""), item("b", 2, 1, "light", "", "")});
    onQueue([this] { processor->authSucceed(); });
    testsupport::pumpFor(200);
    EXPECT_EQ(0u, asked()) << "no app type before the first refresh";

    refresh("dark", true);
    // The first refresh makes two reports even when nothing is stored yet.
    ASSERT_TRUE(reports->leftbars.waitFor(2)); // the stored items, then the gateway's
    EXPECT_EQ("dark|a::|", reports->leftbars.at(1));
    EXPECT_EQ("parvu-pc", gatewayBodies("workbenchWebInfo").at(0)["appType"].asString());
    // One more report and no further request: the second refresh is served from the store, and its
    // theme now selects "b", the type 2 item.
    refresh("light", false);
    ASSERT_TRUE(reports->leftbars.waitFor(3));
    EXPECT_EQ("light||b::", reports->leftbars.at(2));
    EXPECT_EQ(1u, asked());

    // The advances add up: 599999 ms after the load a login asks nothing, and 1 ms more makes
    // 600000, where it asks. The ten-minute limit itself therefore counts as due.
    const struct
    {
        u64 advance;
        std::size_t asked;
    } steps[] = {{599999, 1}, {1, 2}};
    for (const auto& step : steps) {
        clock->advance(step.advance);
        onQueue([this] { processor->authSucceed(); });
        testsupport::pumpUntil([&] { return asked() >= step.asked; }, 1000);
        EXPECT_EQ(step.asked, asked()) << "after " << step.advance;
    }
    EXPECT_EQ("pc", gatewayBodies("workbenchWebInfo").at(1)["appType"].asString()) << "the latest flag";
}

TEST_F(LeftbarProcessorTest, ANewUsersFirstRefreshAsksAndThePreviousUsersAnswerIsDropped)
{
    scriptItems({item("a", 1, 1, "dark", "", "")});
    refresh("dark", true);
    ASSERT_TRUE(reports->leftbars.waitFor(2));
    EXPECT_EQ("dark|a::|", reports->leftbars.at(1));

    // The previous user's answer comes after the change of user.
    scriptItems({item("old", 1, 1, "dark", "", "")});
    // Holds the answer back under the name "leftbar" until release() is called, so the user can
    // change while the request is under way.
    script(json(R"({"holds":{"workbenchWebInfo":"leftbar"}})"));
    clock->advance(600000);
    onQueue([this] { processor->authSucceed(); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked() == 2; }));
    // User and folder are the same as before, so the late answer has to be dropped because of the
    // change itself, not because an id or path differs.
    onQueue([this] { processor->didChangeUser("vi.ridiru", "waiter", userFolder()); });
    server->release("leftbar");
    testsupport::pumpFor(300);
    // An empty task flushes the queue: whatever the released answer had posted before it has run
    // by the time the reports are counted.
    onQueue([] {});
    EXPECT_EQ(2u, reports->leftbars.size());

    script(json(R"({"holds":{"workbenchWebInfo":null}})"));
    scriptItems({item("new", 1, 1, "dark", "", "")});
    refresh("dark", false);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked() == 3; })) << "whatever the time";
    ASSERT_TRUE(reports->leftbars.waitFor(4));
    // Finding "a" here and not "old" also shows that the dropped answer never reached the store.
    EXPECT_EQ("dark|a::|", reports->leftbars.at(2)) << "the stored items first";
    EXPECT_EQ("dark|new::|", reports->leftbars.at(3));
}

TEST_F(LeftbarProcessorTest, AnEmptyAnswerClearsTheItemsAndAFailureKeepsThem)
{
    scriptItems({item("a", 1, 1, "dark", "", "")});
    refresh("dark", false);
    ASSERT_TRUE(reports->leftbars.waitFor(2));
    script(json(R"({"failures":{"workbenchWebInfo":{"code":"1","subCode":"2","msg":"down"}}})"));
    // Makes the next login due, since a refresh has just loaded the items.
    clock->advance(600000);
    onQueue([this] { processor->authSucceed(); });
    testsupport::pumpUntil([&] { return asked() == 2; });
    testsupport::pumpFor(200);
    EXPECT_EQ(2u, reports->leftbars.size()) << "no report for a failure";

    // Null lifts the scripted failure. The clock stays put from here on, so the ten minutes cannot
    // be what lets the next login ask.
    script(json(R"({"failures":{"workbenchWebInfo":null},"leftbar":[]})"));
    onQueue([this] { processor->authSucceed(); });
    ASSERT_TRUE(reports->leftbars.waitFor(3)) << "the last load failed, so the next login asks";
    EXPECT_EQ("dark||", reports->leftbars.at(2));
}

TEST_F(LeftbarProcessorTest, IconsDownloadOneAtATimeAndOneReportFollowsTheEmptiedQueue)
{
    // Six icon fields but five addresses: icon-0 serves both "a" and "b" and must be fetched once,
    // and missing.png has no file behind it.
    scriptItems({item("a", 1, 1, "dark", icon(0), icon(1)), item("b", 1, 2, "dark", icon(2), icon(0)),
                 item("c", 2, 1, "dark", "/files/plugin/icons/missing.png", icon(3))});
    refresh("dark", false);
    ASSERT_TRUE(reports->leftbars.waitFor(3));
    // Leaves time for surplus reports, such as one for each finished icon, to show up before the
    // count.
    testsupport::pumpFor(300);
    ASSERT_EQ(3u, reports->leftbars.size()) << "stored, from the gateway, after the queue emptied";
    EXPECT_EQ("dark|a::,b::|c::", reports->leftbars.at(1)) << "missing files are reported empty";
    // The checked look of "c" is on disk, its normal one is not: neither is shown.
    EXPECT_EQ("dark|a:" + local(0) + ":" + local(1) + ",b:" + local(2) + ":" + local(0) + "|c::",
              reports->leftbars.at(2));
    // icon-3 is fetched even though the other look of "c" fails, so one failed download does not
    // end the rest.
    for (int n : {0, 1, 2, 3})
        EXPECT_EQ(1u, requestsOf("/files/plugin/icons/icon-" + std::to_string(n) + ".png")) << n;
    EXPECT_EQ(1u, requestsOf("/files/plugin/icons/missing.png"));

    // A refresh reads the store and asks only for what is still missing.
    refresh("dark", false);
    ASSERT_TRUE(reports->leftbars.waitFor(5));
    testsupport::pumpFor(200);
    // Two more reports: the stored items at once, then one after the retry of missing.png has
    // emptied the queue again.
    EXPECT_EQ(5u, reports->leftbars.size());
    EXPECT_EQ(2u, requestsOf("/files/plugin/icons/missing.png"));
    EXPECT_EQ(1u, requestsOf("/files/plugin/icons/icon-0.png"));
}

TEST_F(LeftbarProcessorTest, AnIconThatCannotStartLeavesTheQueue)
{
    // A processor of its own with a null pointer in place of the cloud object, so that no icon
    // download can start.
    auto offline = std::make_shared<plugin::LeftbarProcessor>(queue, network, storage, nullptr, reports.get());
    onQueue([&] { offline->didChangeUser("vi.ridiru", "waiter", userFolder()); });
    scriptItems({item("a", 1, 1, "dark", icon(5), icon(6))});
    LogCapture log;
    ASSERT_TRUE(log.ready());
    queue->dispatch([offline] { offline->refreshLeftbar("dark", false); });
    ASSERT_TRUE(reports->leftbars.waitFor(2));
    testsupport::pumpFor(100);
    // One line for each of the two icons: the refusal of icon-5 did not keep icon-6 from its turn.
    EXPECT_EQ(2, testsupport::countOf(log.text(), "leftbar icon download not started"));
    // Had the first stayed, the second would wait behind it and be refused no more.
    queue->dispatch([offline] { offline->refreshLeftbar("dark", false); });
    ASSERT_TRUE(reports->leftbars.waitFor(3));
    testsupport::pumpFor(100);
    // The refresh tries both icons again, which takes the total from 2 to 4.
    EXPECT_EQ(4, testsupport::countOf(log.text(), "leftbar icon download not started"));
    // Captured by reference so that the test's own pointer is emptied on the queue; a copy would
    // leave it to be released at the end of the test body.
    onQueue([&offline] { offline.reset(); });
}

TEST_F(LeftbarProcessorTest, AnIconFileIsNamedByItsWholeAddress)
{
    std::string named, sameName, bare, none;
    onQueue([&] {
        // Both addresses end in orders.png?x=1, so a name built from the last part alone would
        // make one icon overwrite the other. The query goes into the hash but stays out of the
        // ".png" ending.
        named = processor->buildIconPath("https://img.zorvan.com/a/orders.png?x=1");
        sameName = processor->buildIconPath("https://img.zorvan.com/b/orders.png?x=1");
        // With no file name after the slash there is no ending to add, and the name is the bare
        // hash.
        bare = processor->buildIconPath("https://img.zorvan.com/");
        // An empty address gives an empty path, not the icon folder.
        none = processor->buildIconPath("");
    });
    const std::string folder = userFolder() + "/plugin/leftbar/icons/";
    EXPECT_EQ(folder + testsupport::sha256Hex("https://img.zorvan.com/a/orders.png?x=1") + ".png", named);
    EXPECT_EQ(folder + testsupport::sha256Hex("https://img.zorvan.com/b/orders.png?x=1") + ".png", sameName);
    EXPECT_EQ(folder + testsupport::sha256Hex("https://img.zorvan.com/"), bare);
    EXPECT_EQ("", none);
}

TEST_F(LeftbarProcessorTest, AnEndlessIconStopsPastItsLimitAndLeavesNoFile)
{
    // Lowers the limit to 64 << 10 = 65536, so the endless body reaches it quickly.
    testsupport::capDownloads(*cloud, 64u << 10);
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    scriptItems({item("a", 1, 1, "dark", server->httpBase() + "/endless/icon.png", "")});
    refresh("dark", true);
    // The body has no end: only the limit ends the download.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::countOf(log.text(), "leftbar icon download failed, -5") == 1; }, 15000));
    // The log line can appear while its job is still running; the empty task waits for that job to
    // end before the folder is read.
    onQueue([] {});
    EXPECT_TRUE(namesIn(userFolder() + "/plugin/leftbar/icons").empty());
}
