// The page frames on the real engine: the reception page's pushes, plug-in frames of
// the main web page across a reload, and the assistant's pin.
#include "Engine.h"
#include "WebPage.h"

#include "vorq_base/LogCapture.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/plugin/PluginHtmlProcess.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_cef_business/reception/ReceptHtmlProcess.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/EmojiPluginTypes.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <json/value.h>

using namespace cefengine;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace {

// The main page is both registered and loaded under this name, and the two must agree.
const QString kMainWeb = QStringLiteral("main_web_frame_webview");
const char assistantHost[] = "assist.zorvan.test";

// Builds the address of the host page with its frames' addresses as query items: one frame gives
// src, two give src and src2, and an empty list gives a page without frames. There are only two
// names, so callers must pass at most two addresses.
QString hostPage(const QStringList& frames)
{
    QUrl url(pageUrl(homeHost, QStringLiteral("/web/host.html")));
    QUrlQuery query;
    const char* names[] = {"src", "src2"};
    for (int i = 0; i < frames.size(); ++i)
        query.addQueryItem(QString::fromLatin1(names[i]), frames.at(i));
    url.setQuery(query);
    // A frame's address has a query of its own, whose separators must stay encoded so as not to be
    // read as the host page's.
    return url.toString(QUrl::FullyEncoded);
}

// Builds the address of a plug-in page. The id is only what the page claims to be, while the host
// is where it really comes from; the pin test sets the two against each other.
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

// Builds a page that sends a message of the type in the name of pageName. As with plug-in pages,
// the claimed name need not be the name the view was loaded under.
QString masterPage(const char* host, const char* type, const char* pageName)
{
    QUrl url(pageUrl(host, QStringLiteral("/web/master.html")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QString::fromLatin1(type));
    query.addQueryItem(QStringLiteral("page"), QString::fromLatin1(pageName));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// What the host page noted, one entry a line.
QStringList noted(const WebPage& page)
{
    // Blank lines are skipped, so a page that noted nothing gives an empty list, which the tests
    // for silence rely on.
    return page.view()->GetTextSync().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The dispatcher keeps its handlers for the program, so they are never destroyed.
struct Plugins
{
    // The body runs after both members are built, so the handler gets a pointer to a finished
    // response although response is declared second.
    Plugins() { handler.setPluginResponse(&response); }
    vorq::PluginHtmlProcess handler;
    vorq::PluginResponse response;
};

// Made on the first call and shared by later tests in the same process, so the plug-in list and
// the frame ids can carry over from one test to the next.
Plugins& plugins()
{
    static Plugins* const made = new Plugins;
    return *made;
}

// The reception page's handler, kept by the dispatcher for the program like the others.
vorq::ReceptHtmlProcess& receptionRequests()
{
    static vorq::ReceptHtmlProcess* const made = new vorq::ReceptHtmlProcess;
    return *made;
}

// Gives the handler a plug-in list made of pairs of id and host. All the addresses have the same
// path, so only the id and the host tell two entries apart.
void listPlugins(std::initializer_list<std::pair<const char*, const char*>> addresses)
{
    // Owns the entries until the function returns; the list beside it only borrows them. When this
    // vector grows it moves the owners, not the entries, so pointers already in the list stay
    // valid.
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
    // A destructor's body runs before the base class frees the widget, so the map has let go of
    // the pointer while it is still valid.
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
    // Characters outside ASCII, to check that the text reaches the page's script unharmed.
    for (const char* content : {"\u4f60\u597d", "\u518d\u89c1"}) {
        Json::Value message(Json::objectValue);
        message["content"] = content;
        messages.append(message);
    }
    response.firstPageMessages(messages, Json::Value(), true);
    ASSERT_TRUE(pumpUntil([&] { return noted(page).size() >= 2; }, 10000));
    // The order matters: the clearing comes first, then both messages in one push, joined by a
    // comma.
    EXPECT_EQ(noted(page), (QStringList{QStringLiteral("clean_msg reception_frame_webview"),
                                        QStringLiteral("first_page_msg reception_frame_webview \u4f60\u597d,\u518d\u89c1")}));
}

TEST(FramesEngine, APluginFrameIsFoundAgainAfterTheMainPageReloads)
{
    restoreDefaultCalls();
    // Listed before the load, so the handler already knows p9 when the frame sends its request.
    listPlugins({{"p9", subHost}});
    const QString answered = QStringLiteral("WorkbenchVersion shop.zorvan.test empty");
    NamedPage main(MainWebPage, kMainWeb);
    ASSERT_TRUE(main.load(hostPage({pluginPage(subHost, "p9", "GetWorkbenchVersion", "", "WorkbenchVersion")}),
                          kMainWeb));
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(answered); }, 10000));
    // A reference to the response's own map, so the lookups after the reload see the new state.
    // The first id is copied as a number because its entry is about to change.
    const auto& frames = plugins().response.frameIds();
    ASSERT_EQ(frames.count(QStringLiteral("p9")), 1u);
    const qint64 firstFrame = frames.at(QStringLiteral("p9"));

    // Taken before the reload, so that waitForLoad waits for a new end and not for the one already
    // noted.
    const int finished = main.finishes.size();
    main.widget->Reload();
    ASSERT_TRUE(main.waitForLoad(finished));
    // The reloaded frame asks again under a new id, and its answer reaches it.
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(answered); }, 10000));
    // Checks that the key is there before at is used, which throws when it is missing.
    ASSERT_EQ(frames.count(QStringLiteral("p9")), 1u);
    EXPECT_NE(frames.at(QStringLiteral("p9")), firstFrame);
    plugins().response.SendWorkbenchVersionToPlugin(QStringLiteral("p9"));
    // The reload began with an empty page, so the two entries are the answer to the frame's own
    // request and the push just sent.
    EXPECT_TRUE(pumpUntil([&] { return noted(main).count(answered) == 2; }, 10000)) << noted(main).join('|').toStdString();
}

// Two frames ask for the pin under the id 101, and only the one whose host is listed for that id
// may get it.
TEST(FramesEngine, AFrameThatClaimsToBeTheAssistantGetsNoPin)
{
    restoreDefaultCalls();
    // The first frame's host is listed as well, but for p9. It is therefore a known plug-in host,
    // and only the mismatch between id and host can turn it down.
    listPlugins({{"p9", subHost}, {"101", assistantHost}});
    const char pin[] = R"({"pin":"agent-1"})";
    NamedPage main(MainWebPage, kMainWeb);
    ASSERT_TRUE(main.load(hostPage({pluginPage(subHost, "101", "getPinEncrypt", pin, "getPinEncryptEx"),
                                    pluginPage(assistantHost, "101", "getPinEncrypt", pin, "getPinEncryptEx")}),
                          kMainWeb));
    ASSERT_TRUE(pumpUntil([&] { return noted(main).contains(QStringLiteral("getPinEncryptEx assist.zorvan.test filled")); },
                          10000));
    // Gives an answer wrongly sent to the other frame time to arrive; the exact comparison below
    // would also catch a second answer to the right one.
    pumpFor(1000);
    EXPECT_EQ(noted(main), QStringList{QStringLiteral("getPinEncryptEx assist.zorvan.test filled")});
}

// Three senders that only claim the reception page's name must be dropped, and then the page's own
// top frame must be heard exactly once.
TEST(FramesEngine, OnlyTheReceptionPagesOwnTopFrameSpeaksForIt)
{
    restoreDefaultCalls();
    // Set up before any page loads, so no signal can slip by uncounted.
    QSignalSpy revoked(&receptionRequests(), &vorq::ReceptHtmlProcess::SigReceptRevokeMsg);
    const char* const reception = "reception_frame_webview";
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    // Counts the warnings about dropped messages in the log so far. The text is fetched once per
    // call, so the positions stay valid while the log grows, and each search starts one past the
    // last find.
    auto dropped = [&log] {
        const std::string text = log.text();
        std::size_t count = 0;
        for (std::size_t at = text.find("sendToMaster dropped"); at != std::string::npos;
             at = text.find("sendToMaster dropped", at + 1))
            ++count;
        return count;
    };
    // A tab opened without a name, and frames inside the reception page: one of another
    // home subdomain, one of the page's own host.
    WebPage tab(PanelPage);
    // Loaded under an empty name, while its message claims to come from the reception page.
    ASSERT_TRUE(tab.load(masterPage(homeHost, "revoke_msg", reception), QString()));
    NamedPage page(PanelPage, QString::fromLatin1(reception));
    ASSERT_TRUE(page.load(hostPage({masterPage(subHost, "revoke_msg", reception),
                                    masterPage(homeHost, "revoke_msg", reception)}),
                          page.name));
    // One drop for the tab and one for each of the two frames. Waiting for all three gives the
    // zero below its meaning: the messages did arrive and were turned down.
    EXPECT_TRUE(pumpUntil([&] { return dropped() >= 3; }, 10000)) << log.text();
    EXPECT_EQ(revoked.count(), 0);

    // The reception page's own top frame is heard.
    ASSERT_TRUE(page.load(masterPage(homeHost, "revoke_msg", reception), page.name));
    ASSERT_TRUE(pumpUntil([&] { return revoked.count() > 0; }, 10000));
    // Leaves time for a second signal, which the exact count would then show.
    pumpFor(300);
    ASSERT_EQ(revoked.count(), 1);
    EXPECT_EQ(revoked[0][0].toString(), QStringLiteral("m1"));
}

// Pushes go to a view by its registered name, so this checks that the host it shows at that moment
// counts too. A push that works comes before and after the silent one, which rules out a broken
// path as the cause of the silence.
TEST(FramesEngine, APushForAPageThatWentToAnotherHostIsNotRunThere)
{
    NamedPage page(PanelPage, QStringLiteral("reception_frame_webview"));
    ASSERT_TRUE(page.load(hostPage({}), page.name));
    vorq::ReceptResponse response;
    Json::Value messages(Json::arrayValue);
    // One message object serves all three pushes; only its content is changed between them.
    messages.append(Json::Value(Json::objectValue));
    messages[0]["content"] = "first";
    response.firstPageMessages(messages, Json::Value(), true);
    ASSERT_TRUE(pumpUntil([&] { return noted(page).size() >= 2; }, 10000));

    // The view now shows another host's page under the same name.
    QUrl other(pageUrl(foreignHost, QStringLiteral("/web/host.html")));
    // The other host serves the same path, and neither the name nor the registration changes, so
    // the host is the only difference.
    ASSERT_TRUE(page.load(other.toString(), page.name));
    messages[0]["content"] = "second";
    response.firstPageMessages(messages, Json::Value(), true);
    pumpFor(1000);
    EXPECT_TRUE(noted(page).isEmpty()) << noted(page).join('|').toStdString();

    // Back on a home page, pushes run again.
    ASSERT_TRUE(page.load(hostPage({}), page.name));
    messages[0]["content"] = "third";
    response.firstPageMessages(messages, Json::Value(), true);
    // The new load starts without notes, so two entries can only come from pushes made since the
    // page was left.
    ASSERT_TRUE(pumpUntil([&] { return noted(page).size() >= 2; }, 10000));
    EXPECT_TRUE(noted(page).last().endsWith(QLatin1String("third")));
}

// An answer carries no request id, so it must be matched by order to the oldest request still
// waiting. If P-1 did not expire, "second" would go to P-1 and "third" to P-2.
TEST(FramesEngine, DialogResultsAnswerTheirOwnRequestsAndOneUnansweredRequestTimesOut)
{
    NamedPage page(PanelPage, QStringLiteral("dialog_frame_webview"));
    ASSERT_TRUE(page.load(pageUrl(homeHost, QStringLiteral("/web/host.html?ids=1")), page.name));
    vorq::DialogResponse response;
    response.SetRequestTimeoutMs(300);
    auto ask = [&response](const char* id) {
        vorq::DialogPullMsg pull;
        pull.id = id;
        // The request is a local variable passed by address, so the pointer is good only until
        // this call returns.
        response.SetHistoryPullMsgParam(&pull);
    };
    auto answer = [&response](const char* content) {
        Json::Value messages(Json::arrayValue);
        messages.append(Json::Value(Json::objectValue));
        messages[0]["content"] = content;
        response.pullDownMessages(messages, false);
    };
    // The first request is never answered; the second and third are, after its time-out.
    ask("P-1");
    // Longer than the 300 ms time-out, so P-1 has expired before P-2 is asked.
    pumpFor(500);
    ask("P-2");
    ask("P-3");
    answer("second");
    answer("third");
    // Both requests are answered by now, so this one finds none waiting and must leave no note.
    answer("unasked");
    ASSERT_TRUE(pumpUntil([&] { return noted(page).size() >= 2; }, 10000));
    pumpFor(500);
    EXPECT_EQ(noted(page), (QStringList{QStringLiteral("pull_msg undefined second #P-2"),
                                        QStringLiteral("pull_msg undefined third #P-3")}));
}

// The plug-in is the view's top page this time, found by its registered name p7 and not through a
// frame.
TEST(FramesEngine, APluginsOwnViewThatWentToAnotherHostHearsNothing)
{
    restoreDefaultCalls();
    NamedPage tab(PanelPage, QStringLiteral("p7"));
    // The function notes the host it runs on. It has to be defined again after each load, because
    // a new document does not keep the functions of the old one.
    const QString defineAnswer = QStringLiteral(
        "window.WorkbenchVersion = function () { note('WorkbenchVersion ' + location.host); };");
    ASSERT_TRUE(tab.load(hostPage({}), tab.name));
    tab.widget->ExecuteJavaScript(defineAnswer);
    plugins().response.SendWorkbenchVersionToPlugin(tab.name);
    ASSERT_TRUE(pumpUntil([&] { return noted(tab).contains(QStringLiteral("WorkbenchVersion www.zorvan.test")); },
                          10000));

    ASSERT_TRUE(tab.load(pageUrl(foreignHost, QStringLiteral("/web/host.html")), tab.name));
    // Defined on the other host too, so silence there means that the push was held back, not that
    // it found no function to call.
    tab.widget->ExecuteJavaScript(defineAnswer);
    plugins().response.SendWorkbenchVersionToPlugin(tab.name);
    pumpFor(1000);
    EXPECT_TRUE(noted(tab).isEmpty()) << noted(tab).join('|').toStdString();
}
