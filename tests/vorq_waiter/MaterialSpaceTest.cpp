// The material space against the stand-in on 127.0.0.1: the page's request checked
// before anything is sent, the gateway members of images and videos, and every answer
// on the main thread with the request's category, type and message id.
#include "NetworkTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_network/TCPClient.h"
#include "vorq_waiter/inner/MaterialSpaceHttp.h"

using waiter::MaterialSpaceHttp;
using waitertest::json;
using waitertest::scriptOf;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

// Flattens each asynchronous answer into one line of text, so that a single EXPECT_EQ covers the
// thread, the head and the size of the data.
class MaterialSpaceTest : public WaiterNetworkTest
{
protected:
    // "<where> <answer without data> <data's members>"
    std::string query(MaterialSpaceHttp& space, const std::string& venderId, const std::string& request)
    {
        // The callback shares the inbox, so an answer that comes after waitFor has given up still
        // has somewhere to land.
        auto answers = std::make_shared<Texts>();
        space.query(venderId, request, [answers](const Json::Value& answer) {
            // The head is compared to the letter, while data shrinks to its member count: an empty
            // object reads 0, anything but an object reads "none".
            Json::Value head = answer;
            head.removeMember("data");
            const Json::Value& data = answer["data"];
            answers->add(waitertest::where() + " " + JSONUtils::stringFromJSON(head) + " "
                         + (data.isObject() ? std::to_string(data.size()) : std::string("none")));
        });
        return answers->waitFor(1) ? answers->at(0) : std::string("no answer");
    }

    // Null data leaves the member out, which is how the "no data" case is made; an empty object is
    // not null and is put in.
    static std::string request(const std::string& category, const std::string& type, const Json::Value& data)
    {
        Json::Value r(Json::objectValue);
        r["category"] = category;
        r["type"] = type;
        r["msgID"] = "m1";
        if (!data.isNull())
            r["data"] = data;
        return JSONUtils::stringFromJSON(r);
    }
};

} // namespace

TEST_F(MaterialSpaceTest, AMalformedRequestIsAnsweredMinus3WithWhatItNamedAndNothingIsSent)
{
    auto space = std::make_shared<MaterialSpaceHttp>(queue, client);
    const Json::Value page = json(R"({"page":1})");
    // An empty type is missing from the answer, while a type that breaks the rules comes back as
    // it was sent. The large data is 65536 characters plus 8 for {"k":""}, so 65544 bytes against
    // a limit of 65536.
    struct Case
    {
        const char* name;
        std::string request;
        std::string expected;
    } cases[] = {
        {"another case of image", request("Image", "t1", page),
         R"(main {"category":"Image","code":-3,"msgID":"m1","type":"t1"} 0)"},
        {"data an array", request("image", "t1", json("[1]")),
         R"(main {"category":"image","code":-3,"msgID":"m1","type":"t1"} 0)"},
        {"no data", request("video", "t1", Json::Value()),
         R"(main {"category":"video","code":-3,"msgID":"m1","type":"t1"} 0)"},
        {"empty type", request("image", "", page), R"(main {"category":"image","code":-3,"msgID":"m1"} 0)"},
        {"a type with a space", request("image", "t 1", page),
         R"(main {"category":"image","code":-3,"msgID":"m1","type":"t 1"} 0)"},
        {"a type of 65", request("image", std::string(65, 'a'), page),
         R"(main {"category":"image","code":-3,"msgID":"m1","type":")" + std::string(65, 'a') + R"("} 0)"},
        {"data over 64 KiB", request("image", "t1", json(R"({"k":")" + std::string(65536, 'x') + R"("})")),
         R"(main {"category":"image","code":-3,"msgID":"m1","type":"t1"} 0)"},
        {"not JSON", "{", R"(main {"code":-3} 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(query(*space, "10001", c.request), c.expected);
    }
    // One check after the loop covers all eight cases, as nothing clears the server's list between
    // them.
    EXPECT_TRUE(server->httpRequests().empty());
}

TEST_F(MaterialSpaceTest, ImagesCarryTheVersionVideosTheirDataAsItIs)
{
    auto space = std::make_shared<MaterialSpaceHttp>(queue, client);
    // The longest type accepted: 65 characters get -3 in the test above.
    const std::string a64 = std::string(64, 'a');
    EXPECT_EQ(query(*space, "10001", request("image", a64, json(R"({"page":1})"))),
              R"(main {"category":"image","code":1,"msgID":"m1","type":")" + a64 + R"("} 4)");
    EXPECT_EQ(query(*space, "10001", request("video", "v_1", json(R"({"page":2})"))),
              R"(main {"category":"video","code":1,"msgID":"m1","type":"v_1"} 4)");

    const Json::Value image = gatewayBodies("talloGetImageSpaceInfo").front();
    // The version is added beside the page's own members. The video's bizParam is also compared
    // whole, so a version added there would fail.
    EXPECT_EQ(image["bizParam"], json(R"({"type":")" + a64 + R"(","data":{"page":1,"version":"1.0.0"}})"));
    // Neither the request nor the arguments of query carry pin or aid; only venderId is handed in.
    EXPECT_EQ(image["pin"], "waiter");
    EXPECT_EQ(image["venderId"], "10001");
    EXPECT_EQ(image["aid"], "aid-1");
    EXPECT_EQ(gatewayBodies("talloGetVideoSpaceInfo").front()["bizParam"],
              json(R"({"type":"v_1","data":{"page":2}})"));
}

TEST_F(MaterialSpaceTest, WithoutVendorOrLoginMinus2RefusedMinus1NoAnswerMinus4)
{
    auto space = std::make_shared<MaterialSpaceHttp>(queue, client);
    // An empty object passes the check of the request's form, so the codes below come from the
    // later conditions and not from -3.
    const std::string image = request("image", "t1", json("{}"));
    EXPECT_EQ(query(*space, "", image), R"(main {"category":"image","code":-2,"msgID":"m1","type":"t1"} 0)");
    // No login was made on this client, so a vendor id alone is not enough.
    auto loggedOut = std::make_shared<MaterialSpaceHttp>(queue, std::make_shared<TCPClient>());
    EXPECT_EQ(query(*loggedOut, "10001", request("video", "t1", json("{}"))),
              R"(main {"category":"video","code":-2,"msgID":"m1","type":"t1"} 0)");
    // Has to stand before the scripted answers, since the queries below do send.
    EXPECT_TRUE(server->httpRequests().empty());

    // A refusal from the gateway becomes -1, and its msg does not show in the answer's head.
    scriptGateway(scriptOf("talloGetImageSpaceInfo", json(R"({"code":"1","subCode":"4","msg":"no space"})")));
    EXPECT_EQ(query(*space, "10001", image), R"(main {"category":"image","code":-1,"msgID":"m1","type":"t1"} 0)");
    // The body is readable JSON here, so it is the status 503 that makes the answer -4.
    scriptGateway(scriptOf("talloGetImageSpaceInfo", json("{}"), 503));
    EXPECT_EQ(query(*space, "10001", image), R"(main {"category":"image","code":-4,"msgID":"m1","type":"t1"} 0)");
}
