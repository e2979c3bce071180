// The plug-in pages' requests, the session record and what plug-ins are sent.
#include "BridgeFixture.h"
#include "FrameFixture.h"

#include "agent/AgentChat.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"

#include "vorq_base/CipherUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_cef_business/plugin/PluginHtmlProcess.h"
#include "vorq_cef_business/plugin/PluginResponse.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

using frametest::parse;

namespace {

// Requests from this view may name a plug-in that differs from the view, while a plug-in's own
// view may only speak for itself. Many tests below turn on that difference, so the choice of view
// matters as much as the id passed.
const QString kMainWeb = QStringLiteral("main_web_frame_webview");

// RequestDataByTypeEx(pluginId, method, param) from a view's frame (an inner one when
// it has an origin).
void pluginCall(const QString& viewId, const QString& pluginId, const QString& method, const QString& param = {},
                qint64 frameId = 0, const QString& frameOrigin = {})
{
    // The request enters through the process-wide dispatcher and not through a handler, so a
    // Plugins object has to exist before the call for its spies to see anything. The list order is
    // plug-in id, method, parameter. The defaults, frame 0 and an empty origin, stand for a call
    // from the view's main frame.
    ProcessRequestFromJS::Instance()->ProcessRequestDataByTypeEx(viewId, QVariantList{pluginId, method, param},
                                                                 frameId, frameOrigin);
}

// The string arguments of a list call "name(...)".
QStringList listArguments(const QString& script, const QString& name)
{
    // A script of another name or without the closing ");" gives an empty list, which is also what
    // a call without arguments gives. Tests therefore check the size or a value before they trust
    // the rest.
    if (!script.startsWith(name + QLatin1Char('(')) || !script.endsWith(QLatin1String(");")))
        return {};
    // The arguments are cut out and wrapped in brackets so that the JSON parser splits them,
    // commas inside strings included. For f("a","b"); the name has 1 character and the script 11,
    // so the cut starts at 2 and takes 11 - 1 - 3 = 7 characters: "a","b".
    const Json::Value values = parse("[" + script.mid(name.size() + 1, script.size() - name.size() - 3).toStdString() + "]");
    QStringList list;
    for (const Json::Value& value : values)
        list.append(QString::fromStdString(value.asString()));
    return list;
}

// The request handler together with the sender it answers through. Requests arrive at the handler,
// and the frame ids, notification flags and pushes that result are read from the response.
struct Plugins
{
    Plugins()
    {
        // Both members are already constructed when this body runs, so the address is valid. The
        // response stays a member of this struct; the handler is only told where it is.
        handler.setPluginResponse(&response);
    }
    vorq::PluginHtmlProcess handler;
    vorq::PluginResponse response;
};

} // namespace

// Three clicks are heard and the fourth is dropped: view p7 names 101, which is not its own id. An
// empty id falls back to the view's name, p7, but for the main web page it falls back to 101, as
// the recorded frame 3 shows further down.
TEST(PluginFrameTest, ThePluginIdIsTheTextElseTheViewElseTheAssistant)
{
    frametest::Pages pages;
    Plugins p;
    QSignalSpy menu(&p.handler, &vorq::PluginHtmlProcess::SigWebViewMenuClick);
    pluginCall(QStringLiteral("p7"), QStringLiteral("p7"), QStringLiteral("CefMsgClickMenu"), QStringLiteral("a"));
    pluginCall(QStringLiteral("p7"), QString(), QStringLiteral("CefMsgClickMenu"), QStringLiteral("b"));
    pluginCall(kMainWeb, QStringLiteral("p9"), QStringLiteral("CefMsgClickMenu"), QStringLiteral("c"), 5);
    // A page naming a plug-in other than its own view's.
    pluginCall(QStringLiteral("p7"), QStringLiteral("101"), QStringLiteral("CefMsgClickMenu"), QStringLiteral("d"));
    ASSERT_EQ(menu.count(), 3);
    EXPECT_EQ(menu[0][0].toString(), "p7");
    EXPECT_EQ(menu[1][0].toString(), "p7");
    EXPECT_EQ(menu[2][0].toString(), "p9");
    // The handler notes which frame a plug-in spoke from, here the 5 passed with the third call.
    // Later pushes use this number to reach the plug-in inside the main page.
    EXPECT_EQ(p.response.frameIds().at(QStringLiteral("p9")), 5);

    frametest::RecordingWidget& main = pages.add("main_web_frame_webview");
    // This entry point takes four values, with the method third and the parameter fourth, unlike
    // the three of pluginCall. Both leading texts are empty here, so the id has to come from the
    // fallback.
    ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
        kMainWeb, QVariantList{QString(), QString(), QStringLiteral("getUserBaseInfo"), QString()}, 3);
    EXPECT_EQ(p.response.frameIds().at(QStringLiteral("101")), 3);
    ASSERT_EQ(main.frameScripts.size(), 2u);
    EXPECT_EQ(main.frameScripts[0].frameId, 3);
    // One request is answered by two scripts: first this positional list, then an object form
    // under the name with Ex. QStringList::value gives an empty string past the end, so the check
    // of index 20 only means something together with the size of 21.
    const QStringList values = listArguments(main.frameScripts[0].code, QStringLiteral("getUserBaseInfo"));
    EXPECT_EQ(values.size(), 21);
    EXPECT_EQ(values.value(1), "0"); // no product id
    EXPECT_EQ(values.value(20), ""); // no qtInfo pin
    EXPECT_TRUE(main.frameScripts[1].code.startsWith(QStringLiteral("getUserBaseInfoEx({")));
}

// The first signal argument is the view that asked and the second is the parameter text,
// unchanged. Three requests are made and two are heard, because the last one comes from frame 7
// with an origin of its own.
TEST(PluginFrameTest, ARedPacketRequestCarriesTheCallingViewsName)
{
    Plugins p;
    QSignalSpy requests(&p.handler, &vorq::PluginHtmlProcess::SigPluginFrameRedPacket);
    for (const char* view : {"redpacket_frame_browser", "other_page"})
        ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
            QString::fromLatin1(view),
            QVariantList{QString(), QString(), QStringLiteral("redPacketRequest"), QStringLiteral(R"({"method":"x"})")},
            0);
    // An inner frame of the red-packet view is no page of it.
    ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
        QStringLiteral("redpacket_frame_browser"),
        QVariantList{QString(), QString(), QStringLiteral("redPacketRequest"), QStringLiteral("{}")}, 7,
        QStringLiteral("https://inner.zorvan.com"));
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests[0][0].toString(), "redpacket_frame_browser");
    EXPECT_EQ(requests[1][0].toString(), "other_page");
    EXPECT_EQ(requests[0][1].toString(), R"({"method":"x"})");
}

// A configuration from the main web page lists methods that are from then on passed to that page's
// bridge object instead of being handled in the process. The test follows two counters: scripts
// run in the main page, and signals sent by the handler.
TEST(PluginFrameTest, BridgeMethodsAreForwardedOnlyFromTheMainWebPage)
{
    frametest::Pages pages;
    frametest::RecordingWidget& main = pages.add("main_web_frame_webview");
    Plugins p;
    QSignalSpy sent(&p.handler, &vorq::PluginHtmlProcess::SigPluginFrameSendMsg);
    // Configuration from a plug-in's own view is refused.
    pluginCall(QStringLiteral("p1"), QStringLiteral("p1"), QStringLiteral("__WebPluginBridgeConfig"),
               QStringLiteral(R"({"methods":["m"]})"));
    pluginCall(kMainWeb, QStringLiteral("p"), QStringLiteral("__WebPluginBridgeConfig"),
               QStringLiteral(R"({"methods":["RequestSendMsg","","RequestSendMsg","__WebPluginBridgeConfig"]})"), 2);
    pluginCall(kMainWeb, QStringLiteral("p"), QStringLiteral("RequestSendMsg"), QStringLiteral(R"({"a":1})"), 7);
    // Only the RequestSendMsg call has produced a script. The accepted configuration before it ran
    // nothing in the page, and the empty and repeated entries in its list did no harm to the
    // forwarding.
    ASSERT_EQ(main.scripts.size(), 1);
    // The frame number travels as a string and the parameter as an escaped JSON string, not as a
    // nested object. The leading && test makes the script do nothing in a page that has no bridge
    // object.
    EXPECT_EQ(main.scripts[0].toStdString(),
              R"(window.__VORQ_PLUGIN_BRIDGE__&&window.__VORQ_PLUGIN_BRIDGE__.onRequest({"frameId":"7","method":"RequestSendMsg","param":"{\"a\":1}","pluginId":"p"});)");
    EXPECT_EQ(sent.count(), 0);
    // From another view the same method is handled here.
    pluginCall(QStringLiteral("p"), QStringLiteral("p"), QStringLiteral("RequestSendMsg"), QStringLiteral("x"));
    EXPECT_EQ(sent.count(), 1);
    // The configuration itself is now forwarded: the list stays.
    pluginCall(kMainWeb, QStringLiteral("p"), QStringLiteral("__WebPluginBridgeConfig"),
               QStringLiteral(R"({"methods":[]})"), 2);
    // The first list named the configuration method itself, so this second configuration became a
    // bridge request and was not applied. Its empty method list would otherwise have ended the
    // forwarding, and the next call would raise the signal count instead of the script count.
    EXPECT_EQ(main.scripts.size(), 2);
    pluginCall(kMainWeb, QStringLiteral("p"), QStringLiteral("RequestSendMsg"), QStringLiteral("y"), 7);
    EXPECT_EQ(main.scripts.size(), 3);
    EXPECT_EQ(sent.count(), 1);
}

// An inner frame is matched to a plug-in by the origin of the plug-in's listed address: scheme,
// host and port count, while path and query do not. An id that is absent from the list has no
// address to match, so an inner frame cannot speak for it.
TEST(PluginFrameTest, AnInnerFrameSpeaksOnlyForThePluginOfItsOrigin)
{
    frametest::Pages pages;
    frametest::RecordingWidget& main = pages.add("main_web_frame_webview");
    Plugins p;
    QPluginInfo p9;
    p9.pluginID = QStringLiteral("p9");
    p9.url = QStringLiteral("https://p9.zorvan.test/app/index.html?v=2");
    QPluginInfo assistant;
    assistant.pluginID = QStringLiteral("101");
    assistant.url = QStringLiteral("https://assist.zorvan.test/a");
    // The list must be set before the calls, since the origins are compared with these addresses.
    // It takes pointers to the two locals, which live until the end of the test.
    p.handler.SetPluginList({&p9, &assistant});
    QSignalSpy menu(&p.handler, &vorq::PluginHtmlProcess::SigWebViewMenuClick);

    // The port 443 row is heard because that is the default port of https, so both spellings are
    // one origin. The http row differs by scheme only and is refused. An origin of "null" is what
    // browsers report for opaque origins, and it matches no address.
    const struct
    {
        const char* view;
        const char* named;
        const char* origin;
        bool heard;
    } cases[] = {
        {"main_web_frame_webview", "p9", "https://p9.zorvan.test", true},
        {"main_web_frame_webview", "p9", "https://p9.zorvan.test:443", true},
        {"main_web_frame_webview", "p9", "", true}, // the main frame speaks for any plug-in
        {"main_web_frame_webview", "p9", "https://other.zorvan.test", false},
        {"main_web_frame_webview", "p9", "http://p9.zorvan.test", false},
        {"main_web_frame_webview", "p9", "null", false},
        {"main_web_frame_webview", "101", "https://p9.zorvan.test", false},
        {"main_web_frame_webview", "", "https://p9.zorvan.test", false}, // the page itself, not a plug-in
        {"main_web_frame_webview", "p4", "https://p4.zorvan.test", false}, // not in the list
        {"p9", "", "https://p9.zorvan.test", true},
        {"p9", "p9", "https://ads.zorvan.test", false},
    };
    // The expected total rises only on rows marked as heard. The first three rows bring it to 3,
    // the next six leave it there, the row with view p9 and an empty id makes it 4, and the last
    // row changes nothing.
    int heard = 0;
    for (const auto& c : cases) {
        // The map is copied for each row because a heard call may change it; the comparison must
        // be with the state just before this call.
        const std::map<QString, qint64> framesBefore = p.response.frameIds();
        pluginCall(QString::fromLatin1(c.view), QString::fromLatin1(c.named), QStringLiteral("CefMsgClickMenu"),
                   QStringLiteral("m"), 40, QString::fromLatin1(c.origin));
        heard += c.heard ? 1 : 0;
        EXPECT_EQ(menu.count(), heard) << c.view << " " << c.named << " " << c.origin;
        if (!c.heard) {
            EXPECT_EQ(p.response.frameIds(), framesBefore) << "a refused frame is not recorded: " << c.origin;
        }
    }

    // A forged assistant gets no pin; the assistant's own frame does.
    const QString pin = QStringLiteral(R"({"pin":"agent-1"})");
    // The id and the parameter are the same in both calls; only the origin and frame differ. Frame
    // 41 has the origin of p9 and gets no script, while frame 42 has the assistant's origin and
    // receives the answer in that very frame.
    pluginCall(kMainWeb, QStringLiteral("101"), QStringLiteral("getPinEncrypt"), pin, 41,
               QStringLiteral("https://p9.zorvan.test"));
    EXPECT_TRUE(main.frameScripts.empty());
    pluginCall(kMainWeb, QStringLiteral("101"), QStringLiteral("getPinEncrypt"), pin, 42,
               QStringLiteral("https://assist.zorvan.test"));
    ASSERT_EQ(main.frameScripts.size(), 1u);
    EXPECT_EQ(main.frameScripts[0].frameId, 42);

    // Only the main frame configures the bridge: the method stays handled here.
    QSignalSpy sent(&p.handler, &vorq::PluginHtmlProcess::SigPluginFrameSendMsg);
    // This configuration comes from an inner frame whose origin does match p9, and it is still
    // ignored. The call after it comes from the main frame, so had the list been accepted, it
    // would have run a bridge script and left the signal count at 0.
    pluginCall(kMainWeb, QStringLiteral("p9"), QStringLiteral("__WebPluginBridgeConfig"),
               QStringLiteral(R"({"methods":["RequestSendMsg"]})"), 40, QStringLiteral("https://p9.zorvan.test"));
    pluginCall(kMainWeb, QStringLiteral("p9"), QStringLiteral("RequestSendMsg"), QStringLiteral("x"), 40);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_TRUE(main.scripts.empty());
}

// The flags add up by thousands: 3000 sets what 1000 and 2000 set, and 7000 adds the 4000 flag to
// them. Codes outside that pattern, such as 8000, 999 or a text that is no number, set none.
TEST(PluginFrameTest, RegistrationCodesChooseTheNotifications)
{
    Plugins p;
    struct Case
    {
        const char* code;
        bool session, customer, sent;
    };
    // The rows share one plug-in id, so each registration has to replace the one before it. After
    // 3000 the code 4000 must clear the session and customer flags, not merely add the third.
    for (const Case& item : {Case{"1000", true, false, false}, Case{"3000", true, true, false},
                             Case{"4000", false, false, true}, Case{"7000", true, true, true},
                             Case{"8000", false, false, false}, Case{"999", false, false, false},
                             Case{"x", false, false, false}}) {
        p.response.PluginRegistNotify(QStringLiteral("p"), QString::fromLatin1(item.code));
        // at() throws for a missing key, so this also requires that an unusable code still leaves
        // an entry for the plug-in, with its flags off.
        const vorq::PluginNotifyFlags& flags = p.response.notifyFlags().at(QStringLiteral("p"));
        EXPECT_EQ(flags.sessionEvents, item.session) << item.code;
        EXPECT_EQ(flags.customerMessages, item.customer) << item.code;
        EXPECT_EQ(flags.sentMessages, item.sent) << item.code;
    }
}

// A push first tries the frame recorded for the plug-in in the main page. If that frame does not
// answer, or none is recorded, it goes to the view named after the plug-in, provided that view
// shows a page of the home domain. With neither target it is lost and logged.
TEST(PluginFrameTest, PushesGoToTheFrameThenTheViewThenNowhere)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    frametest::Pages pages;
    frametest::RecordingWidget& main = pages.add("main_web_frame_webview");
    frametest::RecordingWidget& own = pages.add("p2");
    Plugins p;
    p.response.RegisterPluginFrame(QStringLiteral("p2"), 11);
    p.response.PluginRegistNotify(QStringLiteral("p2"), QStringLiteral("1000"));
    // This plug-in is registered but has neither a frame nor a view. It serves the last part of
    // the test, where a push without a target also ends the registration.
    p.response.PluginRegistNotify(QStringLiteral("gone"), QStringLiteral("1000"));
    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("p2"));
    ASSERT_EQ(main.frameScripts.size(), 1u);
    EXPECT_EQ(main.frameScripts[0].frameId, 11);
    EXPECT_TRUE(own.scripts.isEmpty());

    // The frame is gone: the plug-in's own view.
    main.frameAnswer = false;
    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("p2"));
    EXPECT_EQ(own.scripts.size(), 1);
    // A reload numbers the frames anew.
    main.frameAnswer = true;
    // Frame numbers hold only for one load of the main page. The response forgets them when a load
    // starts, so that an old number cannot lead a push into an unrelated frame of the new page.
    emit main.view.SigLoadStarted();
    EXPECT_TRUE(p.response.frameIds().empty());
    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("p2"));
    EXPECT_EQ(own.scripts.size(), 2);
    // The two entries are the delivered push and the attempt that the frame did not answer. The
    // push after the reload made no frame attempt, so the count has not moved since.
    EXPECT_EQ(main.frameScripts.size(), 2u);

    // Without its frame: a view with no page yet waits for its page to ask, unwarned; a view
    // that went off the home domain is told nothing, with a warning.
    own.url = QUrl();
    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("p2"));
    EXPECT_EQ(own.scripts.size(), 2);
    EXPECT_EQ(log.text().find("left the home domain"), std::string::npos) << log.text();
    own.url = QUrl(QStringLiteral("https://elsewhere.example/page.html"));
    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("p2"));
    EXPECT_EQ(own.scripts.size(), 2);
    EXPECT_NE(log.text().find("left the home domain"), std::string::npos);

    p.response.SendWorkbenchVersionToPlugin(QStringLiteral("gone"));
    EXPECT_NE(log.text().find("SendResponseToPlugin no target, pluginId: gone, frameId: 0"), std::string::npos);
    // Having no target removes the registration, so later notifications skip this plug-in. The
    // entry of p2 stays although its last two pushes were withheld, because its view still exists.
    EXPECT_EQ(p.response.notifyFlags().count(QStringLiteral("gone")), 0u);
    EXPECT_EQ(p.response.notifyFlags().count(QStringLiteral("p2")), 1u);
}

// The customer message is given as JSON text and becomes the argument of the page's function.
// Plug-in b registers twice, and since the later code 1000 replaces 2000, it hears neither
// message.
TEST(PluginFrameTest, OneChatMessageReachesEveryRegisteredPluginAsJson)
{
    frametest::Pages pages;
    std::vector<frametest::RecordingWidget*> views;
    Plugins p;
    for (const char* id : {"a", "b", "c"}) {
        // The pointers are used after more pages have been added, so the fixture has to keep a
        // page at the same address once it is created.
        views.push_back(&pages.add(id));
        p.response.PluginRegistNotify(QString::fromLatin1(id), QStringLiteral("2000"));
    }
    p.response.PluginRegistNotify(QStringLiteral("b"), QStringLiteral("1000"));
    p.response.CustomerMsgNotify(R"({"content":"hi","id":"m1"})");
    p.response.CustomerMsgNotify("alert(1)//");
    // Text that does not parse as JSON still causes a call, but with no argument. It never reaches
    // the page as raw script: the second entry shows an empty pair of parentheses in place of the
    // text.
    EXPECT_EQ(views[0]->scripts, QStringList({R"(SetCustomChatMsg({"content":"hi","id":"m1"});)", "SetCustomChatMsg();"}));
    EXPECT_TRUE(views[1]->scripts.isEmpty());
    EXPECT_EQ(views[2]->scripts.size(), 2);
}

// The answers come back under the method's name with Ex added. Scripts are read by index in
// request order, so a new request placed between the existing ones would shift the indexes after
// it.
TEST(PluginFrameTest, ThePinCipherServesTheAssistantOnly)
{
    frametest::Pages pages;
    frametest::RecordingWidget& assistant = pages.add("101");
    frametest::RecordingWidget& other = pages.add("p3");
    Plugins p;
    pluginCall(QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("getPinEncrypt"), QStringLiteral("jd_customer"));
    ASSERT_EQ(assistant.scripts.size(), 1);
    const QString encrypted = listArguments(assistant.scripts[0], QStringLiteral("getPinEncryptEx")).value(0);
    ASSERT_FALSE(encrypted.isEmpty()) << assistant.scripts[0].toStdString();
    // The page receives the cipher's bytes as base64, because they have to travel inside a script
    // string. Decoding must give exactly what the cipher helper returns for the same pin, and the
    // next request sends the same base64 text back.
    EXPECT_EQ(QByteArray::fromBase64(encrypted.toLatin1()).toStdString(),
              CipherUtils::CustomerAssistantPluginPin("jd_customer"));
    pluginCall(QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("getPinDecrypt"), encrypted);
    EXPECT_EQ(listArguments(assistant.scripts[1], QStringLiteral("getPinDecryptEx")), QStringList({"jd_customer"}));
    // A hexadecimal text of the wrong length decrypts to nothing.
    pluginCall(QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("getPinDecrypt"),
               QString::fromLatin1(QByteArray("0123456789ABCDE").toBase64()));
    EXPECT_EQ(listArguments(assistant.scripts[2], QStringLiteral("getPinDecryptEx")), QStringList({""}));
    // Past the cipher's 1024 bytes the answer is empty.
    pluginCall(QStringLiteral("101"), QStringLiteral("101"), QStringLiteral("getPinEncrypt"), QString(1025, 'x'));
    EXPECT_EQ(listArguments(assistant.scripts[3], QStringLiteral("getPinEncryptEx")), QStringList({""}));
    // Another plug-in, or a page claiming the assistant's id, gets nothing.
    pluginCall(QStringLiteral("p3"), QStringLiteral("p3"), QStringLiteral("getPinDecrypt"), encrypted);
    pluginCall(QStringLiteral("p3"), QStringLiteral("101"), QStringLiteral("getPinDecrypt"), encrypted);
    EXPECT_TRUE(other.scripts.isEmpty());
    // Four answered requests, two encryptions and two decryptions. The failed ones are answered
    // with an empty string, whereas the refused ones from p3 produce no script in either page.
    EXPECT_EQ(assistant.scripts.size(), 4);
}

// Only the first request opens something: it has no plug-in id, but it carries an address and
// isExpire. The second has an address alone and is refused with a warning, the array is refused as
// an invalid parameter, and the fourth is a different method that opens nothing.
TEST(PluginFrameTest, OpenRightPluginNeedsAnAddressAndATargetOrExpiry)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    Plugins p;
    QSignalSpy open(&p.handler, &vorq::PluginHtmlProcess::SigOpenRightPlugin);
    pluginCall(QStringLiteral("p"), QString(), QStringLiteral("OPenRightPlugin"), QStringLiteral(R"({"url":"u","isExpire":true})"));
    pluginCall(QStringLiteral("p"), QString(), QStringLiteral("OPenRightPlugin"), QStringLiteral(R"({"url":"u"})"));
    pluginCall(QStringLiteral("p"), QString(), QStringLiteral("OPenRightPlugin"), QStringLiteral("[1]"));
    pluginCall(QStringLiteral("p"), QString(), QStringLiteral("RequestOverShopTransfer"), QString());
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open[0][0].toString(), "");
    EXPECT_TRUE(open[0][2].toBool());
    EXPECT_NE(log.text().find("open_right_plugin pluginId or url is empty, isExpire: 0"), std::string::npos);
    EXPECT_NE(log.text().find("open_right_plugin invalid param"), std::string::npos);
}

// With a logged-in core and its waiter service.
class PluginSessionTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // The callback gets its own share of the list and does not capture the fixture, so a late
        // call still writes to a living list.
        auto told = m_toldNew;
        m_observer = new QNewMessageObserver;
        m_observer->receivedNewMessage = [told](const QSessionInfo& session, const std::string&) {
            told->push_back(session.pin.toStdString());
        };
        // When the service refuses the observer, the fixture still owns it and deletes it. Setting
        // the pointer to null makes the assertion below fail and keeps TearDown from removing an
        // observer that was never added.
        if (!VORQCore::shareInstance()->chatService()->addNewMessageObserver(m_observer)) {
            delete m_observer;
            m_observer = nullptr;
        }
        ASSERT_NE(m_observer, nullptr);
    }
    void TearDown() override
    {
        // The observer is taken out before the base class shuts down, the reverse of SetUp, which
        // adds it after the base class is ready.
        if (m_observer)
            VORQCore::shareInstance()->chatService()->removeNewMessageObserver(m_observer);
        BridgeTest::TearDown();
    }
    // Once the chat service told the customer's messages new, their handling is over:
    // nothing of them reaches the subscriptions of the process's next case.
    bool toldNew(const std::string& pin, long messages = 1) const
    {
        auto told = m_toldNew;
        // The list holds one entry for each message, so a customer with several messages is
        // counted several times. More messages than asked for also satisfy the wait; the result is
        // false when the time runs out.
        return testsupport::pumpUntil(
            [told, pin, messages] { return std::count(told->begin(), told->end(), pin) >= messages; }, 10000);
    }

private:
    QNewMessageObserver* m_observer = nullptr;
    std::shared_ptr<std::vector<std::string>> m_toldNew = std::make_shared<std::vector<std::string>>();
};

// Two plug-in pages: one registered with the code, one for session events only.
struct ListenerAndBystander
{
    // The code decides what the first page hears. The second is fixed to 1000, so a chat message
    // showing up there means that the flags were ignored.
    explicit ListenerAndBystander(const char* code)
        : listening(pages.add("p-listening"))
        , deaf(pages.add("p-deaf"))
    {
        response.PluginRegistNotify(QStringLiteral("p-listening"), QString::fromLatin1(code));
        response.PluginRegistNotify(QStringLiteral("p-deaf"), QStringLiteral("1000"));
    }
    // Members are initialised in the order of declaration, and the two references below are taken
    // from this object, so it has to stay in front of them. The response comes last and is
    // therefore destroyed before the pages it pushes to.
    frametest::Pages pages;
    frametest::RecordingWidget& listening;
    frametest::RecordingWidget& deaf;
    vorq::PluginResponse response;
};

// The chat id is the app and the customer pin joined by a colon, so without a customer it ends in
// the colon. The stored session item changes at once in both calls, but with a customer the push
// waits for the answer.
TEST_F(PluginSessionTest, AWebSessionSwitchPushesTheRecordOnceTheConsultationAnswers)
{
    frametest::Pages pages;
    frametest::RecordingWidget& assistant = pages.add("101");
    vorq::PluginResponse response;
    // Without a customer the assistant hears at once.
    response.SyncSessionFromWeb(QString(), QStringLiteral("im"), QStringLiteral("v1"), QStringLiteral("s0"));
    ASSERT_EQ(assistant.scripts.size(), 2);
    EXPECT_EQ(response.sessionItem().chatId, "im:");
    EXPECT_EQ(response.sessionItem().waiterPin.toLower(), "agent01");

    response.SyncSessionFromWeb(QStringLiteral("cust01"), QStringLiteral("im"), QStringLiteral("v1"),
                                QStringLiteral("s1"));
    EXPECT_EQ(response.sessionItem().chatId, "im:cust01");
    // Still the two scripts of the first switch. The answer is delivered while events are being
    // pumped, and nothing has been pumped yet. The next two scripts are then at index 2 and 3.
    EXPECT_EQ(assistant.scripts.size(), 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return assistant.scripts.size() >= 4; }, 10000));
    const QStringList values = listArguments(assistant.scripts[2], QStringLiteral("getUserBaseInfo"));
    ASSERT_EQ(values.size(), 21);
    EXPECT_EQ(values[0], "cust01");
    response.ClearConsultObserver();
}

// The packet is addressed to the app and pin of the user who is logged in, and it must pass
// through the chat service before it reaches the plug-in pages. The page registered for session
// events only is the counter-check.
TEST_F(PluginSessionTest, ACustomerMessageFromTheServerReachesTheRegisteredPlugins)
{
    ListenerAndBystander plugins("2000");
    frametest::RecordingWidget& listening = plugins.listening;
    frametest::RecordingWidget& deaf = plugins.deaf;
    const QUserInfo agent = VORQCore::shareInstance()->currentUser();
    Json::Value packet(Json::objectValue);
    packet["type"] = "chat_message";
    packet["id"] = "CM-1";
    packet["mid"] = 100;
    packet["timestamp"] = Json::UInt64(1700000000000ull);
    packet["from"]["app"] = "im.customer";
    packet["from"]["pin"] = "cust01";
    packet["from"]["clientType"] = "comet";
    packet["to"]["app"] = agent.app.toStdString();
    packet["to"]["pin"] = agent.pin.toStdString();
    packet["body"] = parse(R"({"type":"text","content":"在吗","chatinfo":{"venderId":"v1","sid":"s1"}})");
    server->push(packet);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !listening.scripts.isEmpty(); }, 10000));
    const QString script = listening.scripts.front();
    ASSERT_TRUE(script.startsWith(QStringLiteral("SetCustomChatMsg({"))) << script.toStdString();
    // The prefix SetCustomChatMsg( has 17 characters and the ending ); has 2, so dropping 19 from
    // the length leaves just the JSON object.
    const Json::Value message = parse(script.mid(17, script.size() - 19).toStdString());
    EXPECT_EQ(message["id"], "CM-1");
    EXPECT_EQ(message["userPin"], "cust01");
    EXPECT_TRUE(deaf.scripts.isEmpty());
    EXPECT_TRUE(toldNew("cust01"));
}

TEST_F(PluginSessionTest, AnAcknowledgedTextReachesThePluginsThatAskedForSentMessagesOnce)
{
    ListenerAndBystander plugins("4000");
    frametest::RecordingWidget& listening = plugins.listening;
    frametest::RecordingWidget& deaf = plugins.deaf;
    // The response has to watch sent messages before the send below, or the acknowledgement would
    // find no one to tell the plug-ins. The watch is removed from the chat service at the end of
    // the test.
    plugins.response.AddWaiterMsgObserver();
    std::shared_ptr<ChatService> chat = VORQCore::shareInstance()->chatService();
    chat->sendMessageByPin("cust09", "im.customer", "v1", parse(R"([{"type":"text","content":"马上发货"}])"),
                           std::string(), std::string(), [](int) {});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !listening.scripts.isEmpty(); }, 10000));
    const QString script = listening.scripts.front();
    ASSERT_TRUE(script.startsWith(QStringLiteral("SetWaiterChatMsg({"))) << script.toStdString();
    const Json::Value sent = parse(script.mid(17, script.size() - 19).toStdString());
    EXPECT_EQ(sent["customerPin"], "cust09");
    EXPECT_EQ(sent["content"], "马上发货");
    // The first push has already arrived. This extra time gives a repeated push or a second send
    // the chance to show up, so that the counts of 1 below mean something.
    testsupport::pumpFor(500);
    int sends = 0;
    // The server has received other packets too, so only chat messages to this customer are
    // counted. The && binds tighter than the ?:, so a packet counts as 1 only when both
    // comparisons hold.
    for (const Json::Value& packet : server->received())
        sends += packet["type"] == "chat_message" && packet["to"]["pin"] == "cust09" ? 1 : 0;
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(listening.scripts.size(), 1);
    EXPECT_TRUE(deaf.scripts.isEmpty());
    chat->removeSendMessageObserver();
}

TEST_F(PluginSessionTest, AConsultationsParametersFromTheServerFillThePluginsRecord)
{
    frametest::Pages pages;
    frametest::RecordingWidget& assistant = pages.add("101");
    vorq::PluginResponse response;
    Json::Value message = agent::customerMessage("cust11", "CM-11", "text", "这个有货吗", 0);
    // A reference into the message, so the fields set below land in the packet itself. They must
    // be in place before the push.
    Json::Value& info = message["body"]["chatinfo"];
    info["pid"] = "100200";
    info["ypskuid"] = "100200";
    info["inspectskuid"] = "100201";
    info["entry"] = "item_page";
    info["class3"] = "phones";
    info["searchKeyword"] = "case";
    server->push(message);
    // The consultation is kept once the chat service has the message; until then a
    // switch reads it without its parameters, so the switch is asked again.
    QStringList values;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            // The number of scripts so far is the index of the first script of this round, which
            // is the positional list. Earlier rounds may have left scripts with incomplete values,
            // so reading from the front would give old data.
            const int before = assistant.scripts.size();
            response.SyncSessionFromWeb(QStringLiteral("cust11"), QStringLiteral("im.customer"),
                                        QString::fromLatin1(agent::kVender), QStringLiteral("sid-cust11"));
            if (!testsupport::pumpUntil([&] { return assistant.scripts.size() > before; }, 2000))
                return false;
            values = listArguments(assistant.scripts[before], QStringLiteral("getUserBaseInfo"));
            // The product id is the sign that the parameters have arrived; without one this
            // position holds 0, as the first test shows. Returning false starts another round
            // until the outer limit is reached.
            return values.value(1) == "100200";
        },
        15000));
    ASSERT_EQ(values.size(), 21);
    EXPECT_EQ(values[0], "cust11");
    EXPECT_EQ(values[8], "sid-cust11");
    EXPECT_EQ(values[10], "phones");
    EXPECT_EQ(values[11], agent::kVender);
    EXPECT_EQ(values[17], "100201");
    response.ClearConsultObserver();
}

// A transfer is not a chat message of the customer, yet it uses the same page function. Its
// msgKind is transfer, while the element type inside its content is text.
TEST_F(PluginSessionTest, CustomerTextsPicturesAndTransfersFromTheServerReachThePluginsAsTheirKinds)
{
    ListenerAndBystander plugins("2000");
    const std::string picture = server->fileUrl("none.jpg");
    const Json::Value transfer = parse(R"({"type":"chat_transfer_in","id":"TR-1",
        "from":{"app":"im.customer","pin":"cust13"},"to":{"app":"vi.ridiru","pin":"agent01"},
        "body":{"venderId":"v1","content":"转给你了","waiter":"agent02","ext":{"sid":"sid-cust13"}}})");
    const struct
    {
        Json::Value packet;
        const char* id;
        const char* eleType;
        const char* msgKind;
    } cases[] = {
        {agent::customerMessage("cust12", "CM-12", "text", "在吗", 0), "CM-12", "text", "chat"},
        {agent::customerMessage("cust12", "CM-13", "image", "", 0, picture), "CM-13", "image", "chat"},
        {transfer, "TR-1", "text", "transfer"},
    };
    for (const auto& c : cases) {
        // Taken before the push so that the new script can be read at this index. The cases share
        // one pair of pages, and scripts of earlier cases stay in the list.
        const int before = plugins.listening.scripts.size();
        server->push(c.packet);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return plugins.listening.scripts.size() > before; }, 10000)) << c.id;
        const QString script = plugins.listening.scripts.at(before);
        ASSERT_TRUE(script.startsWith(QStringLiteral("SetCustomChatMsg({"))) << script.toStdString();
        const Json::Value message = parse(script.mid(17, script.size() - 19).toStdString());
        EXPECT_EQ(message["id"], c.id);
        EXPECT_EQ(message["msgKind"], c.msgKind) << c.id;
        // The content member is a string that holds JSON of its own, so it needs a second parse
        // before the element type can be read.
        EXPECT_EQ(parse(message["content"].asString())["eleType"], c.eleType) << c.id;
    }
    EXPECT_TRUE(plugins.deaf.scripts.isEmpty());
    EXPECT_TRUE(toldNew("cust12"));
}
