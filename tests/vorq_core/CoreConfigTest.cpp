/*
 * Checks how an ini file in the application folder overrides the built-in configuration, and what
 * the built-in values are. Each test writes its ini text through TesterFile, applies it to a
 * CoreConfig and a version string that are changed in place, and compares the fields afterwards.
 * An absent key has different effects by group: connection fields change together or not at all,
 * page addresses are emptied, and endpoints and keys keep their built-in values. Because apply
 * works on the object it is given, checks for built-in values use a fresh CoreConfig.
 */
#include "CoreTestSupport.h"

#include "vorq_core/CoreConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using coretest::TempFolder;

namespace {

// An application folder with its override file.
class TesterFile
{
public:
    // The config folder has to exist before the ini can be written into it. Mode 0700 gives access
    // to the owner alone.
    explicit TesterFile(const std::string& ini)
    {
        ::mkdir(m_app.path("config").c_str(), 0700);
        coretest::writeFile(m_app.path("config/vorq_tester.ini"), ini);
    }
    std::string folder() const { return m_app.path(); }

    // Answers true once the file was found and read, even when it holds no usable connection;
    // false means there was no file and nothing was touched.
    bool apply(CoreConfig& config, std::string& version) const
    {
        return TesterConfig::apply(folder(), config, version);
    }

private:
    TempFolder m_app;
};

// One ini text and the connection values that must come out of it.
struct ConnectionCase
{
    const char* name;
    // Lines for the [Login] section. Each text must end with a line break, because the test
    // appends further keys directly behind it.
    const char* login;
    // A std::string, since some rows take the expected server from a default CoreConfig instead of
    // a literal.
    std::string tcpServer;
    int tcpPort;
    bool sslEnable;
    bool trackerEnable;
    std::string tokenKey;
};

} // namespace

TEST(TesterConfigTest, TheFileLiesInTheConfigFolderOfTheApplication)
{
    EXPECT_EQ(TesterConfig::filePath("/opt/app"), "/opt/app/config/vorq_tester.ini");
    // An empty folder gives an empty path and not "/config/vorq_tester.ini", which would name a
    // file at the root of the file system.
    EXPECT_EQ(TesterConfig::filePath(""), "");
}

TEST(TesterConfigTest, WithoutAFileNothingChanges)
{
    TempFolder app;
    CoreConfig config;
    std::string version = "1.0";
    // The folder exists but has no ini; the next line passes no folder at all. Both answer false.
    EXPECT_FALSE(TesterConfig::apply(app.path(), config, version));
    EXPECT_FALSE(TesterConfig::apply("", config, version));
    EXPECT_EQ(version, "1.0");
    EXPECT_EQ(config.tcpServer, CoreConfig().tcpServer);
    EXPECT_TRUE(config.sslEnable);
}

// The five connection fields move together, and only for a server with a port.
TEST(TesterConfigTest, ConnectionFieldsChangeTogetherForAUsableServer)
{
    const CoreConfig defaults;
    // Only a server together with a port above 0 counts as usable. The row "no port" asks for
    // SslEnable=0 and a token key, yet TLS stays on and the key stays empty, because the group is
    // dropped as a whole. With a usable server, an absent SslEnable or TrackerEnable still means
    // on.
    const ConnectionCase cases[] = {
        {"server and port", "TcpServer=127.0.0.1\nTcpPort=4567\nSslEnable=0\nTrackerEnable=0\nTokenKey=tk\n",
         "127.0.0.1", 4567, false, false, "tk"},
        {"TLS stays on without SslEnable", "TcpServer=127.0.0.1\nTcpPort=4567\n", "127.0.0.1", 4567, true, true, ""},
        {"SslEnable=1", "TcpServer=127.0.0.1\nTcpPort=4567\nSslEnable=1\n", "127.0.0.1", 4567, true, true, ""},
        {"no port", "TcpServer=127.0.0.1\nSslEnable=0\nTrackerEnable=0\nTokenKey=tk\n", defaults.tcpServer,
         defaults.tcpPort, true, true, ""},
        {"port 0", "TcpServer=127.0.0.1\nTcpPort=0\nSslEnable=0\n", defaults.tcpServer, defaults.tcpPort, true, true,
         ""},
        {"no server", "TcpPort=4567\nSslEnable=0\n", defaults.tcpServer, defaults.tcpPort, true, true, ""},
    };
    for (const ConnectionCase& c : cases) {
        // Adds the row's name to any failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        // The two switches follow the connection lines in the same section, so every row also
        // shows that they are read independently of the connection.
        TesterFile file(std::string("[Login]\n") + c.login + "UseRandomDevice=random eid\nvennowSwitchClose=1\n");
        CoreConfig config;
        std::string version;
        ASSERT_TRUE(file.apply(config, version));
        EXPECT_EQ(config.tcpServer, c.tcpServer);
        EXPECT_EQ(config.tcpPort, c.tcpPort);
        EXPECT_EQ(config.sslEnable, c.sslEnable);
        EXPECT_EQ(config.trackerEnable, c.trackerEnable);
        EXPECT_EQ(config.tokenKey, c.tokenKey);
        // Set whatever the connection fields did.
        EXPECT_TRUE(config.useRandomDevice);
        EXPECT_TRUE(config.vennowSwitchClose);
    }
}

TEST(TesterConfigTest, SwitchesNeedTheirExactText)
{
    // Each value is a near miss: "Random EID" differs from the accepted text in its letter case, 2
    // is not 1, and testEnvEnable wants the word "true", so 1 does not turn it on.
    TesterFile file("[Login]\nUseRandomDevice=Random EID\nvennowSwitchClose=2\nVersion=9.8.7\n"
                    "[TestUrlCfg]\ntestEnvEnable=1\n");
    CoreConfig config;
    // Both switches start as true, so a false afterwards proves that apply wrote them; starting
    // from false would prove nothing.
    config.useRandomDevice = true;
    config.vennowSwitchClose = true;
    std::string version = "1.0";
    ASSERT_TRUE(file.apply(config, version));
    EXPECT_FALSE(config.useRandomDevice);
    EXPECT_FALSE(config.vennowSwitchClose);
    EXPECT_FALSE(config.testEnvEnable);
    EXPECT_EQ(version, "9.8.7");

    // Applied to the same configuration object, with a file that has no Version key; the version
    // string is reset first so that the earlier 9.8.7 cannot hide a change.
    TesterFile on("[TestUrlCfg]\ntestEnvEnable=true\n");
    version = "1.0";
    ASSERT_TRUE(on.apply(config, version));
    EXPECT_TRUE(config.testEnvEnable);
    EXPECT_EQ(version, "1.0") << "an empty Version keeps the application's";
}

TEST(TesterConfigTest, PageAddressesAreTakenAndMissingOnesEmptied)
{
    // Besides plain addresses this holds two values with a comma, one quoted and one not. Both
    // must arrive as a single text, the quoted one without its quotes.
    TesterFile file("[Reception]\nReceptionHtmlUrl=http://127.0.0.1:1/reception.html\n"
                    "[LogCfg]\nLogLevel=debug\n"
                    "[CefCommonCfg]\ncefLogSeverity=info\n"
                    "[TestUrlCfg]\ntalloGateWayUrl=http://127.0.0.1:2/api\nkalorGateWayUrl=\"http://h/a,b\"\n"
                    "todoUrl=http://h/x,y\n"
                    "[DebugPlugin]\nDebugPluginSwitch=on\nDebugPluginId=7\nDebugPluginUrl=http://h/p\n"
                    "[CustomerAssistant]\npluginCustomerAssistantPreUrl=http://h/ca\n");
    CoreConfig config;
    // A value from before the file is read. The file has no key for it, so it must come out empty;
    // a page address is not kept the way an endpoint is.
    config.historyHtmlUrl = "http://old";
    std::string version;
    ASSERT_TRUE(file.apply(config, version));
    EXPECT_EQ(config.receptionHtmlUrl, "http://127.0.0.1:1/reception.html");
    EXPECT_EQ(config.historyHtmlUrl, "");
    EXPECT_EQ(config.logLevel, "debug");
    EXPECT_EQ(config.cefLogSeverity, "info");
    EXPECT_EQ(config.talloGateWayUrl, "http://127.0.0.1:2/api");
    EXPECT_EQ(config.kalorGateWayUrl, "http://h/a,b");
    EXPECT_EQ(config.todoUrl, "http://h/x,y") << "an unquoted comma stays in the text";
    EXPECT_EQ(config.debugPluginSwitch, "on");
    EXPECT_EQ(config.debugPluginId, "7");
    EXPECT_EQ(config.debugPluginUrl, "http://h/p");
    EXPECT_EQ(config.pluginCustomerAssistantPreUrl, "http://h/ca");
    // Empty for the same reason: the file gives no main page.
    EXPECT_EQ(config.mainWebUrl, "");
}

// The gateway's key as the network names it, and the older name for files written before.
TEST(TesterConfigTest, TheGatewayIsReadUnderItsNameAndItsOlderOne)
{
    // Both names fill the one field kalorGateWayUrl. When both are given zavedGateWayUrl wins, so
    // the third row expects port 3 and not port 4. With neither, the field is empty.
    const struct
    {
        const char* file;
        const char* gateway;
    } cases[] = {
        {"[TestUrlCfg]\nzavedGateWayUrl=http://127.0.0.1:3/gw\n", "http://127.0.0.1:3/gw"},
        {"[TestUrlCfg]\nkalorGateWayUrl=http://127.0.0.1:4/gw\n", "http://127.0.0.1:4/gw"},
        {"[TestUrlCfg]\nzavedGateWayUrl=http://127.0.0.1:3/gw\nkalorGateWayUrl=http://127.0.0.1:4/gw\n",
         "http://127.0.0.1:3/gw"},
        {"[TestUrlCfg]\ntodoUrl=http://h/t\n", ""},
    };
    for (const auto& row : cases) {
        TesterFile file(row.file);
        CoreConfig config;
        std::string version;
        ASSERT_TRUE(file.apply(config, version)) << row.file;
        EXPECT_EQ(config.kalorGateWayUrl, row.gateway) << row.file;
    }
}

// Every endpoint can point at the stand-in; a missing key keeps the deployment's.
TEST(TesterConfigTest, EndpointsAndKeysChangeOnlyWhenGiven)
{
    // No two addresses here are equal: they differ in port, or in path where two share port 4. A
    // key read into the wrong field would therefore show up as a wrong value.
    TesterFile file("[TestUrlCfg]\nfileServiceUrl=http://127.0.0.1:3\nanalyticsUrl=http://127.0.0.1:4/log\n"
                    "analyticsPolicyUrl=http://127.0.0.1:4/policy\nupgradeUrl=http://127.0.0.1:5\n"
                    "publicAddressUrl=http://127.0.0.1:6/\npluginHostUrl=http://127.0.0.1:7\n"
                    "locateUrl=http://127.0.0.1:8/locate\n"
                    "assistantUrl=http://127.0.0.1:9\nsummaryUrl=http://127.0.0.1:10\n"
                    "pluginLogUrl=http://127.0.0.1:11\npassportUrl=http://127.0.0.1:12\n"
                    "eidUrl=http://127.0.0.1:13\neidTestUrl=http://127.0.0.1:14\n"
                    "defaultVenderAvatarUrl=http://127.0.0.1:15/avatar.png\n"
                    "[CipherCfg]\nPinKey=Ab3-Xy9z\nCipherKey=00112233445566778899AABBCCDDEEFF\n"
                    "DefaultConnectKey=FFEEDDCCBBAA99887766554433221100\nPassportSignKey=0123456789abcdef\n"
                    "EidKey=abcdefgh12345678\nEidChainingValue=1111222233334444\n"
                    "GatewaySecret=another-deployment-secret\n");
    CoreConfig config;
    std::string version;
    ASSERT_TRUE(file.apply(config, version));
    EXPECT_EQ(config.fileServiceUrl, "http://127.0.0.1:3");
    EXPECT_EQ(config.analyticsUrl, "http://127.0.0.1:4/log");
    EXPECT_EQ(config.analyticsPolicyUrl, "http://127.0.0.1:4/policy");
    EXPECT_EQ(config.upgradeUrl, "http://127.0.0.1:5");
    EXPECT_EQ(config.defaultVenderAvatarUrl, "http://127.0.0.1:15/avatar.png");
    EXPECT_EQ(config.publicAddressUrl, "http://127.0.0.1:6/");
    EXPECT_EQ(config.pluginHostUrl, "http://127.0.0.1:7");
    EXPECT_EQ(config.locateUrl, "http://127.0.0.1:8/locate");
    EXPECT_EQ(config.assistantUrl, "http://127.0.0.1:9");
    EXPECT_EQ(config.summaryUrl, "http://127.0.0.1:10");
    EXPECT_EQ(config.pluginLogUrl, "http://127.0.0.1:11");
    EXPECT_EQ(config.passportUrl, "http://127.0.0.1:12");
    EXPECT_EQ(config.eidUrl, "http://127.0.0.1:13");
    EXPECT_EQ(config.eidTestUrl, "http://127.0.0.1:14");
    EXPECT_EQ(config.eidKey, "abcdefgh12345678");
    EXPECT_EQ(config.eidChainingValue, "1111222233334444");
    EXPECT_EQ(config.passportSignKey, "0123456789abcdef");
    EXPECT_EQ(config.pinKey, "Ab3-Xy9z");
    EXPECT_EQ(config.cipherKey, "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(config.defaultConnectKey, "FFEEDDCCBBAA99887766554433221100");
    // The file has no key for this one, so it must equal the value of a fresh configuration while
    // its neighbours change.
    EXPECT_EQ(config.defaultPasswordKey, CoreConfig().defaultPasswordKey);
    EXPECT_EQ(config.gatewaySecret, "another-deployment-secret");

    TesterFile chat("[ChatCfg]\nMessageTimeoutMs=400\nTimeoutResends=2\n"
                    "PluginMessageFunctions=pluginSendMessage, pluginSendCard\n");
    // A fresh object for each file from here on, so no value can be left over from the file
    // before.
    CoreConfig chatConfig;
    ASSERT_TRUE(chat.apply(chatConfig, version));
    EXPECT_EQ(chatConfig.chatMessageTimeoutMs, 400);
    EXPECT_EQ(chatConfig.chatTimeoutResends, 2);
    // A list is stored without the blank after the comma: "a, b" in the file becomes "a,b" in the
    // field. The host and domain lists below behave alike.
    EXPECT_EQ(chatConfig.pluginMessageFunctions, "pluginSendMessage,pluginSendCard");

    TesterFile stores("[StoreCfg]\nBusyTimeoutMs=150\nRetryMs=100\n[NoticeCfg]\nFlushDelayMs=200\n");
    CoreConfig storeConfig;
    ASSERT_TRUE(stores.apply(storeConfig, version));
    EXPECT_EQ(storeConfig.storeBusyTimeoutMs, 150);
    EXPECT_EQ(storeConfig.storeRetryMs, 100);
    EXPECT_EQ(storeConfig.noticeFlushDelayMs, 200);

    // The limits are given in the units their keys name, MiB for web packages and KiB for
    // downloads, and are stored as the same plain numbers.
    TesterFile links("[PluginCfg]\nTrustedLinkDomains=shop.test, mall.test\nFreeLoginExcludedHost=sso.shop.test\n"
                     "WebPackageMaxMiB=4\nWebPackageHosts=http://a.test:8080, https://b.test\n"
                     "[DownloadCfg]\nUpgradePackageMaxKiB=512\nEmojiImageMaxKiB=-1\nUserImageMaxKiB=8\n");
    CoreConfig linkConfig;
    ASSERT_TRUE(links.apply(linkConfig, version));
    EXPECT_EQ(linkConfig.webPackageHosts, "http://a.test:8080,https://b.test");
    EXPECT_EQ(linkConfig.upgradePackageMaxKiB, 512);
    // The -1 from the file is not carried over: 0 is the value that leaves the built-in cap in
    // force.
    EXPECT_EQ(linkConfig.emojiImageMaxKiB, 0) << "no positive number keeps the built-in cap";
    EXPECT_EQ(linkConfig.userImageMaxKiB, 8);
    EXPECT_EQ(linkConfig.trustedLinkDomains, "shop.test,mall.test");
    EXPECT_EQ(linkConfig.freeLoginExcludedHost, "sso.shop.test");
    EXPECT_EQ(linkConfig.webPackageMaxMiB, 4);

    // A key that is present but empty counts as not given, so upgradeUrl keeps its default. A
    // negative time of -5 is turned into 0.
    TesterFile empty("[TestUrlCfg]\nupgradeUrl=\n[ChatCfg]\nMessageTimeoutMs=-5\nPluginMessageFunctions=\n");
    CoreConfig kept;
    ASSERT_TRUE(empty.apply(kept, version));
    const CoreConfig defaults;
    EXPECT_EQ(kept.upgradeUrl, defaults.upgradeUrl);
    EXPECT_EQ(kept.defaultVenderAvatarUrl, defaults.defaultVenderAvatarUrl);
    EXPECT_EQ(kept.locateUrl, defaults.locateUrl);
    EXPECT_EQ(kept.cipherKey, defaults.cipherKey);
    EXPECT_EQ(kept.defaultConnectKey, defaults.defaultConnectKey);
    EXPECT_EQ(kept.defaultPasswordKey, defaults.defaultPasswordKey);
    EXPECT_EQ(kept.analyticsAppKey, defaults.analyticsAppKey);
    EXPECT_TRUE(kept.gatewaySecret.empty()) << "the network layer's own setting";
    EXPECT_EQ(kept.analyticsAppKey.size(), 13u);
    // This field is 0 for a value that cannot be used, just as emojiImageMaxKiB is above.
    EXPECT_EQ(kept.chatMessageTimeoutMs, 0);
    EXPECT_TRUE(kept.pluginMessageFunctions.empty());
}

TEST(CoreConfigTest, DefaultsAndCopies)
{
    CoreConfig config;
    EXPECT_EQ(config.appId, "vi.ridiru");
    EXPECT_EQ(config.clientType, "KIV");
    EXPECT_EQ(config.language, "zh_CN");
    EXPECT_EQ(config.tcpPort, 443);
    EXPECT_EQ(config.protocolVersion, "4.3");
    EXPECT_EQ(config.cipherKey.size(), 32u);
    EXPECT_TRUE(config.trackerEnable);
    EXPECT_TRUE(config.sslEnable);

    // These differ from the defaults, so a copy that left a field out would show the default
    // instead.
    config.useRandomDevice = true;
    config.testEnvEnable = true;
    config.debugPluginUrl = "http://h/p";
    const CoreConfig copy(config);
    EXPECT_TRUE(copy.useRandomDevice);
    // This field was not set on the source, so the copy must still hold its default.
    EXPECT_FALSE(copy.vennowSwitchClose);
    EXPECT_TRUE(copy.testEnvEnable);
    EXPECT_EQ(copy.debugPluginUrl, "http://h/p");
    // The source is not read after the move; only the new object's content is checked.
    CoreConfig moved(std::move(config));
    EXPECT_EQ(moved.debugPluginUrl, "http://h/p");
}

TEST(TesterConfigTest, WebSettingsComeFromTheirSectionAndPlainHttpOnlyFromTrue)
{
    // The lists are written with a blank after the comma and come out without it.
    TesterFile file("[WebCfg]\nHomeDomain=example.test\nGatewayHosts=api.example.test, api-pre.example.test\n"
                    "GatewayOrigin=https://chat.example.test\nTargetCookieHost=desk.example.test\n"
                    "LoginCookieNames=first-cookie-01, second-cookie02\nHomeDomainPlainHttp=true\n");
    CoreConfig config;
    std::string version;
    ASSERT_TRUE(file.apply(config, version));
    EXPECT_EQ(config.homeDomain, "example.test");
    EXPECT_EQ(config.gatewayHosts, "api.example.test,api-pre.example.test");
    EXPECT_EQ(config.gatewayOrigin, "https://chat.example.test");
    EXPECT_EQ(config.targetCookieHost, "desk.example.test");
    EXPECT_EQ(config.loginCookieNames, "first-cookie-01,second-cookie02");
    EXPECT_TRUE(config.homeDomainPlainHttp);

    // Only the exact lower-case word "true" turns plain HTTP on. The usual variants, a different
    // letter case and an empty value all leave it off.
    for (const char* value : {"1", "yes", "TRUE", ""}) {
        TesterFile other(std::string("[WebCfg]\nHomeDomainPlainHttp=") + value + "\n");
        CoreConfig kept;
        ASSERT_TRUE(other.apply(kept, version));
        EXPECT_FALSE(kept.homeDomainPlainHttp) << value;
        // This file gives no HomeDomain, so the built-in domain stays.
        EXPECT_EQ(kept.homeDomain, "zorvan.com");
    }
    // Off by default as well, without any file.
    EXPECT_FALSE(CoreConfig().homeDomainPlainHttp);
}
