// The readers of the plug-in host's list, the gateway's list items and the left bar.
#include "PluginTestSupport.h"

#include "vorq_base/LogCapture.h"
#include "vorq_plugin/inner/PluginSerializer.h"

#include <gtest/gtest.h>

using plugin::PluginSerializer;
using namespace plugintest;

namespace {

// A host list item with the settings text given.
Json::Value hostItem(const Json::Value& configArgs)
{
    Json::Value item = json(R"({"name":"Order helper","request_url":"https://p.zorvan.com/o","desc":"Orders",
                                "icon_url":"https://img.zorvan.com/o.png","sort":4})");
    if (!configArgs.isNull())
        item["config_args"] = configArgs;
    return item;
}

} // namespace

TEST(PluginSerializerTest, AHostAnswerIsReadOnlyWithCodeOneAndAList)
{
    const struct
    {
        const char* text;
        int code;
        size_t added;
    } cases[] = {
        {"", -1, 0},
        {"not json", -1, 0},
        {R"({"code":1,"data":[]})", 1, 0},
        {R"({"code":"1","data":[{"config_args":"{}"}]})", 1, 1}, // a one-character text reads as 1
        {R"({"code":1,"data":[{"config_args":"{}"},"text",{"name":"no settings"}]})", 1, 1},
        {R"({"code":1,"data":{"config_args":"{}"}})", -1, 0},
        {R"({"code":1})", -1, 0},
        {R"({"code":0,"data":[{"config_args":"{}"}]})", 0, 0},
        {R"({"code":"7","data":[{"config_args":"{}"}]})", 7, 0},
        {R"({"data":[{"config_args":"{}"}]})", 0, 0},
        {R"({"code":"01","data":[]})", 1, 0},
        {R"({"code":1.5,"data":[]})", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // What the caller had stays; only accepted items are added.
        std::vector<PluginModel> plugins{makePlugin(2, "kept", 1)};
        EXPECT_EQ(c.code, PluginSerializer::parseTALLOPlugins(2, c.text, plugins));
        ASSERT_EQ(1 + c.added, plugins.size());
        EXPECT_EQ("kept", plugins[0].pluginID);
    }
}

TEST(PluginSerializerTest, AFailedHostAnswerLogsItsCode)
{
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    ASSERT_TRUE(log.ready());
    std::vector<PluginModel> plugins;
    EXPECT_EQ(0, PluginSerializer::parseTALLOPlugins(2, R"({"code":0})", plugins));
    EXPECT_EQ(1, PluginSerializer::parseTALLOPlugins(2, R"({"code":1,"data":[]})", plugins));
    const std::string text = log.text();
    EXPECT_EQ(1, testsupport::countOf(text, "Get Plugin Error, "));
    EXPECT_NE(std::string::npos, text.find("Get Plugin Error, 0"));
}

TEST(PluginSerializerTest, AHostItemTakesItsFieldsAndItsSettingsText)
{
    PluginModel plugin;
    ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(
        4,
        hostItem(R"({"openLocation":"2","serialNo":"abc-1","version":"2.0.1","free":true,"showRedPoint":"TRUE"})"),
        plugin));
    PluginModel expected;
    expected.pluginType = 4;
    expected.pluginID = "abc-1";
    expected.name = "Order helper";
    expected.url = "https://p.zorvan.com/o";
    expected.logo = "https://img.zorvan.com/o.png";
    expected.summary = "Orders";
    expected.version = "2.0.1";
    expected.position = 2;
    expected.freeLogin = 1;
    expected.redPoint = 1;
    expected.sortIdx = 4;
    EXPECT_EQ(describe(expected), describe(plugin));

    // An empty settings object gives the defaults.
    PluginModel defaults;
    ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(2, hostItem("{}"), defaults));
    EXPECT_EQ(3, defaults.position);
    EXPECT_EQ("1.0.0.0", defaults.version);
    EXPECT_EQ("", defaults.pluginID);
    EXPECT_EQ(0, defaults.freeLogin);
    EXPECT_EQ(0, defaults.redPoint);
    // Settings that are JSON but no object give the defaults as well.
    PluginModel listSettings;
    ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(2, hostItem("[1,2]"), listSettings));
    EXPECT_EQ(3, listSettings.position);
    EXPECT_EQ("1.0.0.0", listSettings.version);
}

TEST(PluginSerializerTest, AHostItemWithoutUsableSettingsIsDropped)
{
    const std::pair<const char*, Json::Value> cases[] = {
        {"missing", Json::Value()},
        {"empty text", Json::Value("")},
        {"not JSON", Json::Value("{serialNo:")},
        {"an object, not its text", json(R"({"serialNo":"abc"})")},
        {"a list", json(R"(["{}"])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        PluginModel plugin;
        EXPECT_FALSE(PluginSerializer::parseTALLOPlugin(2, hostItem(c.second), plugin));
    }
    PluginModel plugin;
    EXPECT_FALSE(PluginSerializer::parseTALLOPlugin(2, Json::Value("item"), plugin));
    EXPECT_FALSE(PluginSerializer::parseTALLOPlugin(2, json("[]"), plugin));
}

// The conversions every reader shares, seen through the host item's keys.
TEST(PluginSerializerTest, KeysFallBackToTheirDefaultsOnWrongTypes)
{
    const struct
    {
        const char* settings;
        const char* sort;
        int sortIdx;
        int freeLogin;
    } cases[] = {
        {R"({"free":"true"})", "\"1\"", 1, 1},
        {R"({"free":"TRUE"})", "12345678", 12345678, 1},
        {R"({"free":"True"})", "\"123456789\"", 0, 0}, // nine digits: the default
        {R"({"free":1})", "\"-3\"", 0, 1},              // a sign is no digit
        {R"({"free":"false"})", "-3", -3, 0},           // a number keeps its sign
        {R"({"free":"x"})", "123456789", 123456789, 0},
        {R"({"free":0})", "7.5", 0, 0},
        {R"({"free":true})", "null", 0, 1},
        {R"({"free":null})", "true", 0, 0},
        {R"({"free":"1"})", "\"12a\"", 0, 0},
        {R"({"free":"yes"})", "\"+3\"", 0, 0},
        {R"({"free":false})", "\"007\"", 7, 0},
        {R"({})", "2147483648", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " sort " + c.sort);
        Json::Value item = hostItem(c.settings);
        item["sort"] = json(c.sort);
        PluginModel plugin;
        ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(2, item, plugin));
        EXPECT_EQ(c.sortIdx, plugin.sortIdx);
        EXPECT_EQ(c.freeLogin, plugin.freeLogin);
    }
    // A number for a text key reads as its text, a list as the default.
    Json::Value item = hostItem(R"({"serialNo":12,"version":[1]})");
    item["name"] = 5;
    PluginModel plugin;
    ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(2, item, plugin));
    EXPECT_EQ("12", plugin.pluginID);
    EXPECT_EQ("1.0.0.0", plugin.version);
    EXPECT_EQ("5", plugin.name);
}

TEST(PluginSerializerTest, TheServicePlatformsPluginsKeepTheirNames)
{
    const struct
    {
        const char* serialNo;
        const char* name;
    } cases[] = {
        {"a39d585e-9092-5f57-bf59-c78e5591a429", "\xe5\xae\xa2\xe6\x9c\x8dQXR"},
        {"951ded9e-3a4d-49c1-93c1-8cae33d3d5e1", "\xe5\xae\xa2\xe6\x9c\x8dQXR\xe9\xa2\x84\xe5\x8f\x91"},
        {"A39D585E-9092-5F57-BF59-C78E5591A429", "Order helper"}, // the id is matched exactly
        {"a39d585e-9092-5f57-bf59-c78e5591a42", "Order helper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serialNo);
        PluginModel plugin;
        ASSERT_TRUE(PluginSerializer::parseTALLOPlugin(
            2, hostItem(std::string(R"({"serialNo":")") + c.serialNo + "\"}"), plugin));
        EXPECT_EQ(c.name, plugin.name);
    }
}

TEST(PluginSerializerTest, GatewayItemsOfTheWorkbenchAndOfOutsideVendors)
{
    PluginModel parvu;
    ASSERT_TRUE(PluginSerializer::parseParvuPlugin(
        json(R"({"platformCode":"3","pluginCode":"pc-1","serviceCode":"svc","pluginPosition":2,"pluginName":"Orders",
                 "iconUrl":"i.png","pluginIntroduce":"intro","versionCode":"1.4.0","isAuthorize":1,
                 "isAuthority":"2","isOrder":1,"appKey":"ignored"})"),
        parvu));
    PluginModel expected;
    expected.pluginType = 1;
    expected.platformCode = 3;
    expected.pluginID = "pc-1";
    expected.serviceCode = "svc";
    expected.position = 2;
    expected.name = "Orders";
    expected.logo = "i.png";
    expected.summary = "intro";
    expected.version = "1.4.0";
    expected.isAuthorize = 1;
    expected.isAuthority = 2;
    expected.isOrder = 1;
    EXPECT_EQ(describe(expected), describe(parvu));

    PluginModel bare;
    ASSERT_TRUE(PluginSerializer::parseParvuPlugin(json("{}"), bare));
    EXPECT_EQ(-1, bare.platformCode);
    EXPECT_EQ(1, bare.pluginType);

    // The vendor's appKey is its id and service code; it always opens at position 1.
    PluginModel isv;
    ASSERT_TRUE(PluginSerializer::parseISVPlugin(
        json(R"({"appKey":"isv-9","appName":"Coupons","logo":"c.png","summary":"s","pluginPosition":4,
                 "serviceCode":"other","versionCode":"9.9","isOrder":1})"),
        isv));
    PluginModel expectedIsv;
    expectedIsv.pluginType = 5;
    expectedIsv.platformCode = -1;
    expectedIsv.pluginID = "isv-9";
    expectedIsv.serviceCode = "isv-9";
    expectedIsv.name = "Coupons";
    expectedIsv.logo = "c.png";
    expectedIsv.summary = "s";
    expectedIsv.position = 1;
    EXPECT_EQ(describe(expectedIsv), describe(isv));

    for (const char* notAnObject : {"[]", "\"x\"", "null", "3"}) {
        PluginModel untouched;
        EXPECT_FALSE(PluginSerializer::parseParvuPlugin(json(notAnObject), untouched)) << notAnObject;
        EXPECT_FALSE(PluginSerializer::parseISVPlugin(json(notAnObject), untouched)) << notAnObject;
        EXPECT_EQ(describe(PluginModel()), describe(untouched));
    }
}

TEST(PluginSerializerTest, LeftbarItemsGiveOneRecordPerStyleNamingATheme)
{
    const Json::Value items = json(R"([
        {"type":1,"id":"orders","name":"Orders","link":"https://l/o","jumpType":"2","orderId":3,"clickEventId":"ev",
         "iconStyleList":[{"theme":"","normal":"n0.png"},{"theme":"dark","normal":"n.png","checked":"c.png","hover":"h.png"},
                          {"theme":"light"}]},
        {"type":1,"name":"no id","iconStyleList":[{"theme":"dark"}]},
        {"type":2,"id":"no styles"},
        {"type":2,"id":"styles not a list","iconStyleList":{"theme":"dark"}},
        "not an item"
    ])");
    std::vector<LeftbarItem> out{makeLeftbarItem("kept", 0, "kept", 0)};
    ASSERT_TRUE(PluginSerializer::parseLeftbarItems(items, out));
    ASSERT_EQ(3u, out.size());
    LeftbarItem dark;
    dark.theme = "dark";
    dark.itemType = 1;
    dark.orderId = 3;
    dark.itemID = "orders";
    dark.itemName = "Orders";
    dark.jumpType = 2;
    dark.url = "https://l/o";
    dark.normalIcon = "n.png";
    dark.checkedIcon = "c.png";
    dark.clickEventID = "ev";
    EXPECT_EQ(describe(dark), describe(out[1]));
    LeftbarItem light = dark;
    light.theme = "light";
    light.normalIcon.clear();
    light.checkedIcon.clear();
    EXPECT_EQ(describe(light), describe(out[2]));

    std::vector<LeftbarItem> none;
    EXPECT_TRUE(PluginSerializer::parseLeftbarItems(json("[]"), none));
    EXPECT_FALSE(PluginSerializer::parseLeftbarItems(json(R"({"id":"x"})"), none));
    EXPECT_FALSE(PluginSerializer::parseLeftbarItems(Json::Value(), none));
    EXPECT_TRUE(none.empty());

    // The style list alone: refused without a list or an item id.
    LeftbarItem withId = makeLeftbarItem("", 1, "x", 1);
    EXPECT_FALSE(PluginSerializer::parseIconStyleList(withId, json(R"({"theme":"dark"})"), none));
    EXPECT_FALSE(PluginSerializer::parseIconStyleList(makeLeftbarItem("", 1, "", 1), json(R"([{"theme":"dark"}])"), none));
    EXPECT_TRUE(PluginSerializer::parseIconStyleList(withId, json(R"([{"theme":""}])"), none));
    EXPECT_TRUE(none.empty());
}
