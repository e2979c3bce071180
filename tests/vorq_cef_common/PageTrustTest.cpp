// Who may speak for what: the home domain's pages, the workbench's own views and the
// page a request names, each in its top frame or not.
#include "common/RecordingWebView.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings' home domain for the test's life.
class HomeDomain
{
public:
    explicit HomeDomain(const char* domain, bool plainHttp = false)
        : m_saved(CefCommon::Instance()->GetCefSetting())
    {
        CefSetting setting = m_saved;
        setting.SetHomeDomain(QString::fromLatin1(domain));
        setting.SetHomeDomainPlainHttp(plainHttp);
        CefCommon::Instance()->SetCefSetting(setting);
    }
    ~HomeDomain() { CefCommon::Instance()->SetCefSetting(m_saved); }

private:
    CefSetting m_saved;
};

class ShownView : public testsupport::RecordingWebView
{
public:
    QUrl GetUrl() override { return url; }
    QUrl url;
};

} // namespace

TEST(PageTrustTest, HomePagesAreTheDomainAndItsSubdomainsOverHttps)
{
    {
        const HomeDomain none("");
        EXPECT_FALSE(PageTrust::IsHomeUrl(QUrl("https://zorvan.com/")));
    }
    const struct
    {
        const char* url;
        bool home;
        bool homeWithPlainHttp;
    } cases[] = {
        {"https://zorvan.com/a", true, true},
        {"https://IM.Zorvan.COM/x", true, true},
        {"http://im.zorvan.com/x", false, true},
        {"https://zorvan.com.evil.test/", false, false},
        {"https://evilzorvan.com/", false, false},
        {"ftp://im.zorvan.com/", false, false},
        {"file:///zorvan.com", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        {
            const HomeDomain secure("zorvan.com");
            EXPECT_EQ(PageTrust::IsHomeUrl(QUrl(c.url)), c.home) << c.url;
        }
        const HomeDomain plain("zorvan.com", true);
        EXPECT_EQ(PageTrust::IsHomeUrl(QUrl(c.url)), c.homeWithPlainHttp) << c.url;
    }
}

TEST(PageTrustTest, EachVoiceNeedsItsViewItsFrameAndAHomePageNow)
{
    const HomeDomain home("zorvan.com");
    const QString reception = QStringLiteral("reception_frame_webview");
    const QString homeAddress = QStringLiteral("https://im.zorvan.com/page.html");
    const struct
    {
        const char* what;
        QString viewName;
        QString topUrl;
        QString frameOrigin;
        bool homePage, workbenchPage, namedReception, packaged;
    } cases[] = {
        {"the reception's top frame", reception, homeAddress, QString(), true, true, true, true},
        {"an inner frame of another home subdomain", reception, homeAddress, QStringLiteral("https://plugin.zorvan.com"),
         true, false, false, false},
        {"an inner frame of another host", reception, homeAddress, QStringLiteral("https://www.elsewhere.test"), false,
         false, false, false},
        {"a tab without a name", QString(), homeAddress, QString(), true, false, false, true},
        {"a plug-in tab", QStringLiteral("p1"), homeAddress, QString(), true, false, false, true},
        {"the main web page", QStringLiteral("main_web_frame_webview"), homeAddress, QString(), true, true, false, true},
        {"the reception gone elsewhere", reception, QStringLiteral("https://www.elsewhere.test/"), QString(), false,
         false, false, false},
        {"the reception on a packaged page", reception, QStringLiteral("file:///opt/workbench/index.html"), QString(),
         false, false, false, true},
        {"a view that is gone", reception, QString(), QString(), false, false, false, false},
    };
    for (const auto& c : cases) {
        const PageSpeaker speaker{c.viewName, QUrl(c.topUrl), 7, c.frameOrigin};
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::HomePage), c.homePage) << c.what;
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::WorkbenchPage), c.workbenchPage) << c.what;
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::NamedPage, reception), c.namedReception) << c.what;
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::PackagedOrHomePage), c.packaged) << c.what;
    }
}

TEST(PageTrustTest, ARequestIsJudgedByWhatItsViewShowsWhenAsked)
{
    const HomeDomain home("zorvan.com");
    ShownView view;
    view.url = QUrl("https://im.zorvan.com/page.html");
    CEF_REQUEST_INFO request;
    request.viewId = QStringLiteral("main_web_frame_webview");
    request.view = &view;
    EXPECT_TRUE(PageTrust::MaySpeak(PageSpeaker::OfRequest(request), PageTrust::WorkbenchPage));
    view.url = QUrl("https://www.elsewhere.test/");
    EXPECT_FALSE(PageTrust::MaySpeak(PageSpeaker::OfRequest(request), PageTrust::WorkbenchPage));
    view.url = QUrl("https://im.zorvan.com/page.html");
    EXPECT_FALSE(PageTrust::MaySpeak(PageSpeaker::TopFrameOf(nullptr, request.viewId), PageTrust::HomePage));
    EXPECT_TRUE(PageTrust::MaySpeak(PageSpeaker::TopFrameOf(&view, request.viewId), PageTrust::HomePage));
}

TEST(PageTrustTest, APackagedPageSpeaksOnlyFromInsideARegisteredPackageInItsTopFrame)
{
    const HomeDomain home("zorvan.com");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString package = root.path() + "/receptionHtml";
    ASSERT_TRUE(QDir().mkpath(package + "/common"));
    for (const QString& name : {package + "/index.html", package + "/common/bridge.js", root.path() + "/other.html"}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(root.path() + "/other.html", package + "/link.html"));
    // Before it is registered, the package is one local file among others.
    const QString reception = QStringLiteral("reception_frame_webview");
    const PageSpeaker early{reception, QUrl::fromLocalFile(package + "/index.html"), 7, QString()};
    EXPECT_FALSE(PageTrust::MaySpeak(early, PageTrust::NamedPage, reception));
    PageTrust::AddPackageFolder(package);

    const struct
    {
        const char* what;
        QUrl topUrl;
        QString frameOrigin;
        bool speaks;
    } cases[] = {
        {"the package's page", QUrl::fromLocalFile(package + "/index.html"), QString(), true},
        {"a page below it", QUrl::fromLocalFile(package + "/common/bridge.js"), QString(), true},
        {"an inner frame of it", QUrl::fromLocalFile(package + "/index.html"), QStringLiteral("file://"), false},
        {"a file beside the package", QUrl::fromLocalFile(root.path() + "/other.html"), QString(), false},
        {"a link inside to a file outside", QUrl::fromLocalFile(package + "/link.html"), QString(), false},
        {"a way out through ..", QUrl::fromLocalFile(package + "/../other.html"), QString(), false},
        {"a folder named like it", QUrl::fromLocalFile(package + "Evil/index.html"), QString(), false},
    };
    for (const auto& c : cases) {
        const PageSpeaker speaker{reception, c.topUrl, 7, c.frameOrigin};
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::HomePage), c.speaks) << c.what;
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::WorkbenchPage), c.speaks) << c.what;
        EXPECT_EQ(PageTrust::MaySpeak(speaker, PageTrust::NamedPage, reception), c.speaks) << c.what;
        EXPECT_FALSE(PageTrust::MaySpeak(speaker, PageTrust::NamedPage, QStringLiteral("dialog_frame_webview")))
            << c.what;
    }
    EXPECT_EQ(PageTrust::PackageFolderOf(QUrl::fromLocalFile(package + "/common/bridge.js")),
              QFileInfo(package).canonicalFilePath());
    EXPECT_TRUE(PageTrust::PackageFolderOf(QUrl("https://im.zorvan.com/index.html")).isEmpty());
}

TEST(PageTrustTest, AKeptPictureIsAFileInsideAKeptPictureFolderAndNoPackageSpeaksFromIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString kept = root.path() + "/chat/chat_4/images";
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const QString& name : {kept + "/cust1-wrote-3.png", root.path() + "/chat/chat_4/chat.db"}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(root.path() + "/chat/chat_4/chat.db", kept + "/link.png"));
    EXPECT_FALSE(PageTrust::IsKeptPicture(QUrl::fromLocalFile(kept + "/cust1-wrote-3.png"))) << "before it is registered";
    PageTrust::AddKeptPictureFolder(kept);

    const struct
    {
        const char* what;
        QUrl url;
        bool kept;
    } cases[] = {
        {"a picture in it", QUrl::fromLocalFile(kept + "/cust1-wrote-3.png"), true},
        {"the store beside it", QUrl::fromLocalFile(root.path() + "/chat/chat_4/chat.db"), false},
        {"a link inside to the store", QUrl::fromLocalFile(kept + "/link.png"), false},
        {"a way out through ..", QUrl::fromLocalFile(kept + "/../chat.db"), false},
        {"a folder named like it", QUrl::fromLocalFile(kept + "Evil/cust1-wrote-3.png"), false},
        {"the same name on the web", QUrl("https://im.zorvan.com" + kept + "/cust1-wrote-3.png"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTrust::IsKeptPicture(c.url), c.kept) << c.what;
    // A page there is no package's.
    EXPECT_TRUE(PageTrust::PackageFolderOf(QUrl::fromLocalFile(kept + "/cust1-wrote-3.png")).isEmpty());
}
