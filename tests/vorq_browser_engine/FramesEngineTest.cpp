// The page frames on the real engine: the reception page's pushes, plug-in frames of
// the main web page across a reload, and the assistant's pin.
#include "Engine.h"
#include "WebPage.h"

#include "vorq_cef_business/plugin/PluginHtmlProcess.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/EmojiPluginTypes.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <json/value.h>

using namespace cefengine;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace {

const QString kMainWeb = QStringLiteral("main_web_frame_webview");
const char assistantHost[] = "assist.zorvan.test";

QString hostPage(const QStringList& frames)
{
    QUrl url(pageUrl(homeHost, QStringLiteral("/web/host.html")));
    QUrlQuery query;
    const char* names[] = {"src", "src2"};
    for (int i = 0; i < frames.size(); ++i)
        query.addQueryItem(QString::fromLatin1(names[i]), frames.at(i));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString pluginPage(const char* host, const char* id, const char* method, const char* param, const char* answer)
{
    QUrl url(pageUrl(host, QStringLiteral("/web/plugin.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(id));
    query.addQueryItem(QStringLiteral("method"), QString::fromLatin1(method));
    query.addQueryItem(QStringLiteral("param"), QString::fromLatin1(param));
    query.addQueryItem(QStringLiteral("answer"), QString::fromLatin1(answer));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// What the host page noted, one entry a line.
QStringList noted(const WebPage& page)
{
    return page.view()->GetTextSync().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The dispatcher keeps its handlers for the program, so they are never destroyed.
struct Plugins
{
    Plugins() { handler.setPluginResponse(&response); }
    vorq::PluginHtmlProcess handler;
    vorq::PluginResponse response;
};

Plugins& plugins()
{
    static Plugins* const made = new Plugins;
    return *made;
}

void listPlugins(std::initializer_list<std::pair<const char*, const char*>> addresses)
{
    std::vector<std::unique_ptr<QPluginInfo>> kept;
    QVector<QPluginInfo*> list;
    for (const auto& address : addresses) {
        kept.push_back(std::make_unique<QPluginInfo>());
        kept.back()->pluginID = QString::fromLatin1(address.first);
        kept.back()->url = pageUrl(address.second, QStringLiteral("/web/plugin.html"));
        list.append(kept.back().get());
    }
    plugins().handler.SetPluginList(list);
}

// A page registered under a frame name while it lives.
struct NamedPage : WebPage
{
    NamedPage(BrowserType type, const QString& frameName)
        : WebPage(type)
        , name(frameName)
    {
        vorq::VORQBrowser::Instance()->SetCefViewMap(name, widget.get());
    }
    ~NamedPage() { vorq::VORQBrowser::Instance()->SetCefViewMap(name, nullptr); }
    QString name;
};

} // namespace

TEST(FramesEngine, TheReceptionPageIsClearedBeforeItsFirstPage)
{
    NamedPage page(ChatPage, QStringLiteral("reception_frame_webview"));
    ASSERT_TRUE(page.load(hostPage({}), page.name));
    vorq::ReceptResponse response;
    Json::Value messages(Json::arrayValue);
    for (const char* content : {"\u4f60\u597d", "\u518d\u89c1"}) {
        Json::Value message(Json::objectValue);
        message["content"] = content;
        messages.append(message);
    }
    response.firstPageMessages(messages, Json::Value(), true);
    ASSERT_TRUE(pumpUntil([&] { return noted(page).size() >= 2; }, 10000));
    EXPECT_EQ(noted(page), (QStringList{QStringLiteral("clean_msg reception_frame_webview"),
                                        QStringLiteral("first_page_msg reception_frame_webview \u4f60\u597d,\u518d\u89c1")}));
}

TEST(FramesEngine, APluginFrameIsFoundAgainAfterTheMainPageReloads)
{
    restoreDefaultCalls();
    listPlugins({{"p9", subHost}});
    const QString answered = QStringLiteral("WorkbenchVersion shop.zorvan.test empty");
    NamedPage main(MainWebPage, kMainWeb);
    ASSERT_TRUE(main.load(hostPage({pluginPage(subHost, "p9", "GetWorkbenchVersion", "", "WorkbenchVersion")}),
                          kMainWeb));
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(answered); }, 10000));
    const auto& frames = plugins().response.frameIds();
    ASSERT_EQ(frames.count(QStringLiteral("p9")), 1u);
    const qint64 firstFrame = frames.at(QStringLiteral("p9"));

    const int finished = main.finishes.size();
    main.widget->Reload();
    ASSERT_TRUE(main.waitForLoad(finished));
    // The reloaded frame asks again under a new id, and its answer reaches it.
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(answered); }, 10000));
    ASSERT_EQ(frames.count(QStringLiteral("p9")), 1u);
    EXPECT_NE(frames.at(QStringLiteral("p9")), firstFrame);
    plugins().response.SendWorkbenchVersionToPlugin(QStringLiteral("p9"));
    EXPECT_TRUE(pumpUntil([&] { return noted(main).count(answered) == 2; }, 10000)) << noted(main).join('|').toStdString();
}

TEST(FramesEngine, AFrameThatClaimsToBeTheAssistantGetsNoPin)
{
    restoreDefaultCalls();
    listPlugins({{"p9", subHost}, {"101", assistantHost}});
    const char pin[] = R"({"pin":"agent-1"})";
    NamedPage main(MainWebPage, kMainWeb);
    ASSERT_TRUE(main.load(hostPage({pluginPage(subHost, "101", "getPinEncrypt", pin, "getPinEncryptEx"),
                                    pluginPage(assistantHost, "101", "getPinEncrypt", pin, "getPinEncryptEx")}),
                          kMainWeb));
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(QStringLiteral("getPinEncryptEx assist.zorvan.test filled")); },
                          10000));
    pumpFor(1000);
    EXPECT_EQ(noted(main), QStringList{QStringLiteral("getPinEncryptEx assist.zorvan.test filled")});
}
