#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/PluginListWebConfig.h"

#include <json/value.h>

#include <QUrl>

#include <atomic>
#include <memory>

using vorq::PluginListWebConfig;

namespace {

const char kNative[] = "DefaultToolsWidget";

QString agentPin()
{
    return VORQCore::shareInstance()->currentUser().pin;
}

// The configuration centre as the gateway answers it.
Json::Value served(const Json::Value& config)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["msg"] = "success";
    answer["body"] = config;
    return answer;
}

Json::Value listConfig(const char* url, bool on)
{
    Json::Value config(Json::objectValue);
    config["pluginListUrl"] = url;
    config["pluginListSwitch"] = on;
    config["grayScale"] = 100;
    return config;
}

// Calls of the list page's key; the other keys of the configuration centre get an
// empty object.
struct ConfigCalls
{
    std::atomic<int> asked{0};
};

class PluginListWebConfigTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        m_kept = std::make_unique<KeptHandlers>(standIn(), std::vector<std::string>{},
                                                std::vector<std::string>{"getZuvoConfig"});
        forgetPluginListConfig();
    }
    // The cases after this one in the process find the list's configuration as it starts too.
    void TearDown() override
    {
        m_kept.reset();
        forgetPluginListConfig();
    }

    // Each answer of the list page's key from the answers given, the last one repeated;
    // a hold key holds the first.
    std::shared_ptr<ConfigCalls> serve(std::vector<devserver::HttpAnswer> answers)
    {
        auto calls = std::make_shared<ConfigCalls>();
        standIn().handleFunction("getZuvoConfig", [calls, answers](const Json::Value& body,
                                                                    const devserver::HttpExchange&) {
            if (body["configKey"].asString() != "plugin_list_config")
                return devserver::HttpAnswer::json(served(Json::Value(Json::objectValue)));
            const std::size_t at = static_cast<std::size_t>(calls->asked++);
            return answers[std::min(at, answers.size() - 1)];
        });
        return calls;
    }

    // The stand-in's own configuration answers for the cases after.
    std::unique_ptr<KeptHandlers> m_kept;
};

TEST_F(PluginListWebConfigTest, TheAnswerDecidesWhatTheListTabShows)
{
    const QString pin = agentPin();
    ASSERT_FALSE(pin.isEmpty());
    const struct
    {
        const char* name;
        int code;
        const char* text;
        bool webEnable;
        const char* url;
    } cases[] = {
        {"https", 1, R"({"pluginListUrl": "https://list.example.test/p", "pluginListSwitch": true, "grayScale": 100})",
         true, "https://list.example.test/p"},
        {"the second member", 1,
         R"({"pluginListUrl": "", "url": "https://list.example.test/u", "pluginListSwitch": true, "grayScale": 100})",
         true, "https://list.example.test/u"},
        {"HTTPS in capitals", 1, R"({"pluginListUrl": "HTTPS://list.example.test/p", "pluginListSwitch": true,
         "grayScale": 100})", true, "HTTPS://list.example.test/p"},
        {"plain http outside", 1, R"({"pluginListUrl": "http://list.example.test/p", "pluginListSwitch": true,
         "grayScale": 100})", false, ""},
        {"plain http on loopback", 1, R"({"pluginListUrl": "http://127.0.0.1:8123/p", "pluginListSwitch": true,
         "grayScale": 100})", true, "http://127.0.0.1:8123/p"},
        {"plain http on localhost", 1, R"({"pluginListUrl": "http://localhost/p", "pluginListSwitch": true,
         "grayScale": 100})", true, "http://localhost/p"},
        {"another scheme", 1, R"({"pluginListUrl": "file:///etc/passwd", "pluginListSwitch": true,
         "grayScale": 100})", false, ""},
        {"no host", 1, R"({"pluginListUrl": "https://", "pluginListSwitch": true, "grayScale": 100})", false, ""},
        {"empty", 1, R"({"pluginListUrl": "", "pluginListSwitch": true, "grayScale": 100})", false, ""},
        {"not JSON", 1, "pluginListUrl=https://list.example.test/p", false, ""},
        {"a JSON array", 1, R"(["https://list.example.test/p"])", false, ""},
        {"switch off", 1, R"({"pluginListUrl": "https://list.example.test/p", "pluginListSwitch": false,
         "grayScale": 100})", false, "https://list.example.test/p"},
        {"code not 1", -1, R"({"pluginListUrl": "https://list.example.test/p", "pluginListSwitch": true,
         "grayScale": 100})", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PluginListWebConfig::onLoaded(c.code, QString::fromUtf8(c.text));
        const PluginListWebConfig::State& state = PluginListWebConfig::instance();
        EXPECT_TRUE(state.loaded);
        EXPECT_FALSE(state.loading);
        EXPECT_EQ(state.webEnable, c.webEnable);
        EXPECT_EQ(state.url, QString::fromLatin1(c.url));
        // The page's address as a URL writes it: the scheme in lower case.
        const QString page = QUrl(QString::fromLatin1(c.url)).toString(QUrl::FullyEncoded) + "?pin=" + pin;
        EXPECT_EQ(PluginListWebConfig::pageUrl().toStdString(),
                  (c.webEnable ? page : QString::fromLatin1(kNative)).toStdString());
    }
}

TEST_F(PluginListWebConfigTest, ThePinIsOneEncodedQueryItemBeforeTheFragment)
{
    const struct
    {
        const char* url;
        const char* pin;
        const char* expected;
    } cases[] = {
        {"https://a.test/list?x=1#/home", "agent01", "https://a.test/list?x=1&pin=agent01#/home"},
        {"https://a.test/list", "agent01", "https://a.test/list?pin=agent01"},
        {"https://a.test/list#top", "agent01", "https://a.test/list?pin=agent01#top"},
        {"https://a.test/list?x=1", "a&b=c#d", "https://a.test/list?x=1&pin=a%26b%3Dc%23d"},
        {"https://a.test/list", "a+b c", "https://a.test/list?pin=a%2Bb%20c"},
        {"https://a.test/list", "\xE5\xAE\xA2\xE6\x9C\x8D", "https://a.test/list?pin=%E5%AE%A2%E6%9C%8D"},
        {"https://a.test/list?x=1#/home", "", "https://a.test/list?x=1#/home"},
        {"", "agent01", ""},
        {"DefaultToolsWidget", "agent01", "DefaultToolsWidget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(PluginListWebConfig::appendPin(QString::fromUtf8(c.url), QString::fromUtf8(c.pin)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(PluginListWebConfigTest, EarlyHostsShareOneRequestAndLateOnesAreCalledAtOnce)
{
    devserver::HttpAnswer held =
        devserver::HttpAnswer::json(served(listConfig("https://list.example.test/page?from=pc#/tools", true)));
    held.holdKey = "list-config";
    const auto calls = serve({held});

    auto order = std::make_shared<QStringList>();
    auto first = std::make_shared<WeakFlag>();
    auto gone = std::make_shared<WeakFlag>();
    auto second = std::make_shared<WeakFlag>();
    PluginListWebConfig::whenLoaded(first, [order] { order->append("first"); });
    PluginListWebConfig::whenLoaded(gone, [order] { order->append("gone"); });
    PluginListWebConfig::whenLoaded(second, [order] { order->append("second"); });
    EXPECT_TRUE(PluginListWebConfig::instance().loading);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().heldAnswers("list-config") == 1; }, 20000));
    EXPECT_EQ(PluginListWebConfig::pageUrl(), kNative) << "nothing known yet";
    gone.reset();
    standIn().release("list-config");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return order->size() == 2; }, 20000));
    EXPECT_EQ(*order, (QStringList{"first", "second"}));
    EXPECT_EQ(calls->asked.load(), 1);
    EXPECT_EQ(PluginListWebConfig::pageUrl(),
              "https://list.example.test/page?from=pc&pin=" + agentPin() + "#/tools");

    auto late = std::make_shared<WeakFlag>();
    PluginListWebConfig::whenLoaded(late, [order] { order->append("late"); });
    EXPECT_EQ(order->size(), 3);
    EXPECT_EQ(order->last(), "late");
    testsupport::pumpFor(200);
    EXPECT_EQ(calls->asked.load(), 1) << "asked once per process";
}

TEST_F(PluginListWebConfigTest, AFailedFetchIsAskedAgainAtTheNextRegistration)
{
    Json::Value refusal(Json::objectValue);
    refusal["code"] = "1";
    refusal["subCode"] = "500";
    refusal["msg"] = "busy";
    const auto calls = serve({devserver::HttpAnswer::json(refusal),
                              devserver::HttpAnswer::json(served(listConfig("https://list.example.test/p", true)))});

    auto told = std::make_shared<QStringList>();
    auto host = std::make_shared<WeakFlag>();
    PluginListWebConfig::whenLoaded(host, [told] { told->append("first " + PluginListWebConfig::pageUrl()); });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 1; }, 20000));
    EXPECT_EQ(told->at(0), QString("first ") + kNative);
    EXPECT_TRUE(PluginListWebConfig::instance().failed);

    // Two registrations after the failure: one new request, both wait for it.
    PluginListWebConfig::whenLoaded(host, [told] { told->append("again " + PluginListWebConfig::pageUrl()); });
    PluginListWebConfig::whenLoaded(host, [told] { told->append("third " + PluginListWebConfig::pageUrl()); });
    EXPECT_EQ(told->size(), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return told->size() == 3; }, 20000));
    const QString page = "https://list.example.test/p?pin=" + agentPin();
    EXPECT_EQ(*told, (QStringList{QString("first ") + kNative, "again " + page, "third " + page}));
    EXPECT_EQ(calls->asked.load(), 2);
    EXPECT_FALSE(PluginListWebConfig::instance().failed);
}

} // namespace
