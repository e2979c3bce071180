#include "vorq_base/OSUtils.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_core/CefLogger.h"
#include "vorq_cef_core/IPluginCefModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A module that records what the core hands it; its cookie manager answers at once.
class RecordingModule : public IPluginCefModule, public ICookieManager
{
public:
    int initResult = -1;
    std::vector<CefSetting> settings;
    int inits = 0;
    int shutdowns = 0;
    QString resourceFolder;
    bool offersCookies = true;

    void SetCefSetting(const CefSetting& setting) override { settings.push_back(setting); }
    CefSetting GetCefSetting() const override { return settings.empty() ? CefSetting() : settings.back(); }
    int Init(bool, int, char**, const QString& folder) override
    {
        ++inits;
        resourceFolder = folder;
        return initResult;
    }
    void Shutdown() override { ++shutdowns; }
    IUrlFilterManager* GetUrlFilterManager() override { return nullptr; }
    ICookieManager* GetCookieManager() override { return offersCookies ? this : nullptr; }
    ICefRequestHandler* GetRequestHandler() const override { return nullptr; }
    void SetRequestHandler(ICefRequestHandler*) override {}
    ICefWebView* CreateWebView(QWeakPointer<ICefWebViewDelegate>, QWidget*, BrowserType) const override
    {
        return nullptr;
    }
    ICefJavaScriptManager* GetJavaScriptManager() override { return nullptr; }

    void CheckCookies(const QStringList&, ExistCallback) override {}
    void CheckDomainCookies(const QString&, const QStringList&, ExistCallback) override {}
    void SetCookie(const ZorvanCookie&) override {}
    bool DeleteDomainCookies(const QString&) override { return true; }
    bool DeleteAllCookies() override { return true; }
    void GetLoginCookies(LoginCookiesCallback callback) override { callback({"a=1"}, "first", "second"); }
};

class CefCoreTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CefCore::Instance()->ShutdownCef();
        CefCore::Instance()->SetCefSetting(CefSetting());
        CefCore::Instance()->SetCurrentAccount(QString(), QString());
    }

    RecordingModule module;
};

} // namespace

TEST(CefSettingTest, TheDefaultsKeepTheDebuggingPortClosed)
{
    const CefSetting setting;
    EXPECT_EQ(setting.GetRemoteDebuggingPort(), 0);
    EXPECT_TRUE(setting.GetSupportGPU());
    EXPECT_TRUE(setting.GetWebSecurity());
    EXPECT_FALSE(setting.GetHomeDomainPlainHttp());
    EXPECT_TRUE(setting.GetUserAgent().isEmpty());
    EXPECT_EQ(setting.GetCefVersion(), CefVersion108);
}

TEST_F(CefCoreTest, AnEmptyUserAgentIsFilledBeforeTheModuleSeesTheSettings)
{
    CefCore::Instance()->SetCefSetting(CefSetting());
    EXPECT_TRUE(CefCore::Instance()->InitBrowser(&module, "/res", 0, nullptr));

    ASSERT_EQ(module.settings.size(), 1u);
    const QString expected = QStringLiteral("Mozilla/5.0 (Linux %1) AppleWebKit/537.36 (KHTML, like Gecko) "
                                            "Chrome/108.4.13.2704 Safari/537.36 TALLO_PC/%2")
                                 .arg(QString::fromStdString(OSUtils::GetOsVersion()),
                                      QString::fromStdString(OSUtils::appVersion()));
    EXPECT_EQ(module.settings[0].GetUserAgent(), expected);
    EXPECT_EQ(CefCore::Instance()->GetCefSetting().GetUserAgent(), expected);
    EXPECT_EQ(module.resourceFolder, "/res");
    EXPECT_EQ(CefCore::Instance()->GetCefModule(), &module);
}

TEST_F(CefCoreTest, AUserAgentSetByTheStarterStaysAsSet)
{
    CefSetting setting;
    setting.SetUserAgent("agent %1 %2");
    CefCore::Instance()->SetCefSetting(setting);
    CefCore::Instance()->InitBrowser(&module, QString(), 0, nullptr);
    ASSERT_EQ(module.settings.size(), 1u);
    EXPECT_EQ(module.settings[0].GetUserAgent(), "agent %1 %2");
}

TEST_F(CefCoreTest, TheStartAnswersWhetherTheEngineStartedInThisProcess)
{
    module.initResult = 0;
    EXPECT_FALSE(CefCore::Instance()->InitBrowser(&module, QString(), 0, nullptr));
    EXPECT_EQ(module.inits, 1);

    EXPECT_FALSE(CefCore::Instance()->InitBrowser(nullptr, QString(), 0, nullptr));
    EXPECT_EQ(CefCore::Instance()->GetCefModule(), nullptr);

    // The engine's child processes never run the workbench's code.
    EXPECT_FALSE(CefCore::Instance()->InitSubProcess(&module, 0, nullptr));
    EXPECT_EQ(module.inits, 1);
}

TEST_F(CefCoreTest, ShutdownStopsTheEngineOnce)
{
    CefCore::Instance()->InitBrowser(&module, QString(), 0, nullptr);
    CefCore::Instance()->ShutdownCef();
    CefCore::Instance()->ShutdownCef();
    EXPECT_EQ(module.shutdowns, 1);
    EXPECT_EQ(CefCore::Instance()->GetCefModule(), nullptr);
}

TEST_F(CefCoreTest, TheAccountKeyCountsTheUtf8BytesOfTheFirstText)
{
    CefCore* const core = CefCore::Instance();
    core->SetCurrentAccount("abc", "de");
    EXPECT_EQ(core->GetCurrentAccountKey(), "3:abcde");
    core->SetCurrentAccount(QString::fromUtf8("张三"), "x");
    EXPECT_EQ(core->GetCurrentAccountKey(), "6:\xE5\xBC\xA0\xE4\xB8\x89x");
    core->SetCurrentAccount("abc", QString());
    EXPECT_EQ(core->GetCurrentAccountKey(), "");
}

TEST_F(CefCoreTest, LoginCookiesComeFromTheModulesCookieManagerOrAsNothing)
{
    std::vector<std::string> values;
    std::string first = "unset";
    int answers = 0;
    auto record = [&](std::vector<std::string> cookies, std::string login, std::string) {
        values = std::move(cookies);
        first = std::move(login);
        ++answers;
    };

    CefCore::Instance()->zorvanLoginCookies(record);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(first, "");

    CefCore::Instance()->InitBrowser(&module, QString(), 0, nullptr);
    CefCore::Instance()->zorvanLoginCookies(record);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(values, std::vector<std::string>{"a=1"});
    EXPECT_EQ(first, "first");

    module.offersCookies = false;
    CefCore::Instance()->zorvanLoginCookies(record);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(first, "");
}

TEST(CefModuleUtilsTest, TheEngineFolderLiesBesideTheProgram)
{
    EXPECT_EQ(CefModuleUtils::GetVersion(CefVersion108), "108.4.13.2704");
    EXPECT_EQ(CefModuleUtils::GetCefDir(CefVersion108),
              QCoreApplication::applicationDirPath() + "/CEF" + QDir::separator());
}

TEST(CefPropertyManagerTest, AbsentNamesGiveZeroValuesAndALaterSetWins)
{
    CefPropertyManager properties;
    EXPECT_TRUE(properties.GetProperty("none").isValid());
    EXPECT_EQ(properties.GetProperty("none"), QVariant(0));
    EXPECT_EQ(properties.GetString("none"), "");
    EXPECT_FALSE(properties.GetBool("none"));
    EXPECT_EQ(properties.GetDouble("none"), 0.0);

    properties.SetInt("zoom", 3);
    properties.SetString("zoom", "12");
    EXPECT_EQ(properties.GetProperty("zoom"), QVariant("12"));
    EXPECT_EQ(properties.GetInt("zoom"), 12);
    properties.SetBool("flag", true);
    EXPECT_EQ(properties.GetString("flag"), "true");
}

TEST(CefLoggerTest, EachLevelEmitsItsNameAndTheContentUnchanged)
{
    QSignalSpy lines(CefLogger::Instance(), &CefLogger::SigLogger);
    CefLogger::Instance()->Warn("disk 90% full\n");
    CefLogger::Instance()->Trace("t");
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines[0][0].toString(), "warn");
    EXPECT_EQ(lines[0][1].toString(), "disk 90% full\n");
    EXPECT_EQ(lines[1][0].toString(), "trace");
}

TEST(ZorvanCookieTest, ADefaultCookieHasNoExpiryAndNoFlags)
{
    const ZorvanCookie cookie;
    EXPECT_FALSE(cookie.expires.isValid());
    EXPECT_FALSE(cookie.httpOnly || cookie.secure || cookie.hasExpires);
    EXPECT_TRUE(cookie.name.isEmpty() && cookie.domain.isEmpty());
}
