// The version query and the upgrade notice.
#include "LoginFixture.h"

#include "vorq_business/login/LoginModule.h"
#include "vorq_business/login/inner/LoginResult.h"

#include <tuple>

using devserver::HttpAnswer;
using devserver::HttpExchange;
using logintest::Answer;

namespace {

// Scripts the server's answers to the upgrade notice and the version query, and checks what the
// module makes of them. The two report differently: a notice that does not apply never reaches its
// callback, while the version query calls back every time and passes a null pointer when the
// answer is unusable. The tests log in first, because the version query sends the pin and aid of
// that login. Each newly scripted answer replaces the one before, so a test can go through several
// in a row.
class UpgradeTest : public logintest::LoginTest
{
protected:
    // The content is passed on unchecked, so a test can also send something that is not a list.
    // The default of 3 silent days comes back as the last element of the tuple.
    void notice(const std::string& version, const Json::Value& content, int silentDays = 3)
    {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["body"]["version"] = version;
        answer["body"]["silentDays"] = silentDays;
        answer["body"]["upgradeContent"] = content;
        server->handleFunction("queryWorkbenchUpgradeNotice",
                               [answer](const Json::Value&, const HttpExchange&) { return HttpAnswer::json(answer); });
    }

    // The answer for the current version, or none after the query was answered.
    std::shared_ptr<Answer<std::tuple<std::string, std::string, int>>> queryNotice(const std::string& current)
    {
        auto answer = std::make_shared<Answer<std::tuple<std::string, std::string, int>>>();
        // The count is taken before the query, so that a second query in the same test waits for
        // its own request and not for an earlier one.
        const int calls = server->gatewayCalls("queryWorkbenchUpgradeNotice");
        module()->queryUpgradeNotice(current, [answer](std::string v, std::string c, int d) {
            answer->set(std::make_tuple(v, c, d));
        });
        testsupport::pumpUntil([&] { return server->gatewayCalls("queryWorkbenchUpgradeNotice") > calls; });
        // The server has seen the request by now, but the callback may still be on its way. After
        // this pause a count of 0 means that no notice was given.
        testsupport::pumpFor(300);
        return answer;
    }

    std::shared_ptr<login::UpgradeInfo> queryVersion(bool manual, const std::string& version)
    {
        auto answer = std::make_shared<Answer<std::shared_ptr<login::UpgradeInfo>>>();
        module()->queryVersion(manual, version, [answer](std::shared_ptr<login::UpgradeInfo> info) {
            answer->set(info);
        });
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(answer->wait());
        return answer->value();
    }
};

TEST_F(UpgradeTest, NoticeOfANewerVersionByComponents)
{
    ASSERT_TRUE(loginToMainWindow());
    Json::Value content(Json::arrayValue);
    content.append("Faster start");
    content.append("Fewer crashes");
    notice("10.5.2", content);
    // Compared part by part: 10.5 is equal, then 1 is lower than 2, so the notice applies. The
    // lines of the list arrive joined by line breaks.
    auto answer = queryNotice("10.5.1.0");
    ASSERT_EQ(1u, answer->count());
    EXPECT_EQ(std::make_tuple(std::string("10.5.2"), std::string("Faster start\nFewer crashes"), 3), answer->value());

    EXPECT_EQ(0u, queryNotice("10.5.2")->count());
    EXPECT_EQ(0u, queryNotice("10.6.0.0")->count());

    // An empty list is still a valid notice and arrives with an empty text.
    notice("10.6.0.0", Json::Value(Json::arrayValue));
    answer = queryNotice("10.5.2");
    ASSERT_EQ(1u, answer->count());
    EXPECT_EQ("", std::get<1>(answer->value()));

    // Version 11.0 is newer, so it is the content of the wrong type that suppresses this notice.
    notice("11.0", Json::Value("not a list"));
    EXPECT_EQ(0u, queryNotice("10.5.2")->count());
}

TEST_F(UpgradeTest, VersionQuery)
{
    ASSERT_TRUE(loginToMainWindow());
    auto info = queryVersion(true, "1.0.0");
    ASSERT_TRUE(info);
    // No offer: "no newer version".
    EXPECT_EQ(3, info->isObsolete);
    EXPECT_EQ("1.0.0", info->versionNum);
    HttpExchange asked;
    // Keeps the last matching request. If there were none, asked would stay empty and the
    // comparisons below would fail.
    for (const HttpExchange& r : server->httpRequests()) {
        if (r.path == "/client/versionQuery.action")
            asked = r;
    }
    EXPECT_EQ("iep_version_control", asked.form["ptype"]);
    EXPECT_EQ("KIV", asked.form["clientType"]);
    EXPECT_EQ("1.0.0", asked.form["versionNum"]);
    EXPECT_EQ("agent01", asked.form["pin"]);
    EXPECT_EQ("aid-agent01", asked.form["aid"]);
    EXPECT_EQ("mannual", asked.form["requestType"]);
    EXPECT_EQ("application/x-www-form-urlencoded;charset=utf-8", asked.headers["content-type"]);

    // Without "isObsolete" and "versionNum": 4 and the version asked for.
    server->route("POST", "/client/versionQuery.action",
                  [](const HttpExchange&) { return HttpAnswer::json(Json::Value(Json::objectValue)); });
    info = queryVersion(false, "1.2.3");
    ASSERT_TRUE(info);
    EXPECT_EQ(4, info->isObsolete);
    EXPECT_EQ("1.2.3", info->versionNum);

    // A body that is not JSON and an HTTP error both end in a null pointer, unlike the empty
    // object above, which is filled with defaults.
    server->route("POST", "/client/versionQuery.action",
                  [](const HttpExchange&) { return HttpAnswer::text("<html>"); });
    EXPECT_FALSE(queryVersion(false, "1.2.3"));
    server->route("POST", "/client/versionQuery.action",
                  [](const HttpExchange&) { return HttpAnswer::text("busy", 503); });
    EXPECT_FALSE(queryVersion(false, "1.2.3"));
}

// The stand-in offers its scripted package to older versions only: the version that
// installed it is not offered it again.
TEST_F(UpgradeTest, AScriptedOfferGoesToOlderVersionsOnly)
{
    ASSERT_TRUE(loginToMainWindow());
    HttpExchange script;
    script.method = "POST";
    script.body = R"({"offer": {"isObsolete": 1, "versionNum": "10.5.2.0", "updateInfo": "notes",
                                "outLink": "http://127.0.0.1/support/package?name=next", "fileSize": 5}})";
    // The script has to be accepted before the cases run, otherwise they would test the default
    // answer.
    ASSERT_EQ(200, server->answerAs("/support/script", script).status);
    const struct
    {
        const char* running;
        int obsolete;
        const char* version;
        const char* link;
    } cases[] = {{"10.5.1.0", 1, "10.5.2.0", "http://127.0.0.1/support/package?name=next"},
                 {"9.9", 1, "10.5.2.0", "http://127.0.0.1/support/package?name=next"},
                 {"10.5.2.0", 3, "10.5.2.0", ""},
                 {"10.5.2", 3, "10.5.2", ""},
                 {"10.6.0.0", 3, "10.6.0.0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.running);
        auto info = queryVersion(true, c.running);
        ASSERT_TRUE(info);
        EXPECT_EQ(c.obsolete, info->isObsolete);
        EXPECT_EQ(c.version, info->versionNum);
        EXPECT_EQ(c.link, info->outLink);
    }
}

} // namespace
