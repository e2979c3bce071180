#include "common/RecordingWebView.h"
#include "vorq_cef_common/JavaScriptChannel.h"
#include "vorq_cef_common/JavaScriptManager.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct RecordingRequest : ICefRequest
{
    std::vector<CEF_REQUEST_INFO> requests;
    void CefRequestFunc(const CEF_REQUEST_INFO& request) override { requests.push_back(request); }
};

struct CodeSource : ICefInjectCodeDelegate
{
    QList<CefInjectCode> GetInjectCodes(ICefWebView*) override { return {CefInjectCode("a()", false)}; }
};

struct Delegate : ICefJavaScriptDelegate
{
};

} // namespace

TEST(JavaScriptChannelTest, ANewChannelKnowsTheSevenDefaultNamesSorted)
{
    JavaScriptChannel channel;
    QStringList names{"stale"};
    channel.GetAllJSExtensionFuncName(names);
    EXPECT_EQ(names, QStringList({"RequestDataByType", "RequestDataByTypeEx", "httpRequest", "sendToMaster",
                                  "tcpRequest", "tcpSubscribe", "tcpUnsubscribe"}));
    channel.GetAllWindowFuncName(names);
    EXPECT_TRUE(names.isEmpty());
    for (const char* name : {"invoke", "zoom", "drop"}) {
        EXPECT_FALSE(channel.IsRegistered(name)) << name;
        EXPECT_FALSE(channel.HandleCallback(nullptr, 0, "v", name, {})) << name;
    }
}

TEST(JavaScriptChannelTest, ADefaultNameCallsTheViewsHookAndThenTheDispatcher)
{
    RecordingRequest network;
    ProcessRequestFromJS::Instance()->RegisterCefRequestNetworkFunc("httpRequest", &network);
    testsupport::RecordingWebView view;
    JavaScriptChannel channel;

    EXPECT_TRUE(channel.HandleCallback(&view, 5, "main_web_frame_webview", "httpRequest", {"{\"reqId\":1}"}));
    EXPECT_TRUE(channel.HandleCallback(nullptr, 5, "other", "httpRequest", {"m"}));
    ProcessRequestFromJS::Instance()->RegisterCefRequestNetworkFunc("httpRequest", nullptr);

    ASSERT_EQ(view.hooks.size(), 1u);
    EXPECT_EQ(view.hooks[0].name, "httpRequest");
    EXPECT_EQ(view.hooks[0].frameId, 5);
    EXPECT_EQ(view.hooks[0].args, QVariantList{"{\"reqId\":1}"});
    ASSERT_EQ(network.requests.size(), 2u);
    EXPECT_EQ(network.requests[0].viewId, "main_web_frame_webview");
    EXPECT_EQ(network.requests[0].view.data(), &view);
    EXPECT_EQ(network.requests[0].message, "{\"reqId\":1}");
    EXPECT_TRUE(network.requests[1].view.isNull());
}

TEST(JavaScriptChannelTest, ExtensionNamesWinOverWindowNamesUntilTheChannelQuits)
{
    JavaScriptChannel channel;
    QStringList ran;
    channel.RegisterWindowFunc("both", [&](ICefWebView*, qint64, const QString&, const QVariantList&, const QString&) {
        ran << "window";
    });
    channel.RegisterJSExtensionFunc("both", [&](ICefWebView*, qint64, const QString&, const QVariantList&, const QString&) {
        ran << "extension";
    });
    channel.RegisterWindowFunc("onlyWindow", [&](ICefWebView*, qint64, const QString&, const QVariantList&, const QString&) {
        ran << "window";
    });
    channel.RegisterRawJS("b()");
    channel.RegisterRawJS("a()");
    channel.RegisterRawJS("b()");

    EXPECT_TRUE(channel.HandleCallback(nullptr, 0, "v", "both", {}));
    EXPECT_TRUE(channel.HandleCallback(nullptr, 0, "v", "onlyWindow", {}));
    EXPECT_EQ(ran, QStringList({"extension", "window"}));
    QStringList sources;
    channel.GetAllRawSource(sources);
    EXPECT_EQ(sources, QStringList({"b()", "a()", "b()"}));

    channel.quitApp();
    EXPECT_FALSE(channel.IsRegistered("sendToMaster"));
    EXPECT_FALSE(channel.HandleCallback(nullptr, 0, "v", "both", {}));
    EXPECT_EQ(ran.size(), 2);
}

TEST(FormatJsMsgTest, CallTextsOfTheThreeBuilders)
{
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForList("f", {"a", "b"}), "f(\"a\",\"b\");");
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForList("name", {}), "name();");
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForString("name", ""), "name();");
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForString("onReply", "{\"code\":0}"), "onReply({\"code\":0});");
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForJsonObj("f", QJsonObject()), "f({\n}\n);");
    EXPECT_EQ(FormatJsMsg::BuildJsMsgForJsonObj("f", QJsonObject{{"a", 1}}), "f({\n    \"a\": 1\n}\n);");
}

TEST(FormatJsMsgTest, Utf8ArgumentsAreConvertedWholeWhereverTheirFirstWideCharacterIs)
{
    // Plain text takes the widening path, anything else the UTF-8 one; a wide
    // character in the last partial word or in a full one must be found.
    const std::string euro = "\xe2\x82\xac", pile = "\xf0\x9f\x92\xa9";
    for (const std::string& argument :
         {std::string(), std::string("{\"a\":1}"), std::string(16, 'x'), "1234567" + euro, euro + "1234567890",
          std::string(9, 'y') + pile + std::string(3, 'z'), std::string(8, 'w') + "\xc3\xa9"}) {
        EXPECT_EQ(FormatJsMsg::BuildJsMsgForUtf8("onTcpReply", argument),
                  QStringLiteral("onTcpReply(") + QString::fromUtf8(argument.data(), int(argument.size())) +
                      QStringLiteral(");"))
            << argument;
    }
}

TEST(FormatJsMsgTest, ListElementsCannotLeaveTheirStringLiteral)
{
    struct Case
    {
        QString element;
        QString literal;
    };
    const Case cases[] = {
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"two\nlines\r", "\"two\\nlines\\r\""},
        {"\");alert(1);//", "\"\\\");alert(1);//\""},
        {QString("tab\tbell") + QChar(7), "\"tab\\tbell\\u0007\""},
        {QString("line") + QChar(0x2028) + QChar(0x2029), "\"line\\u2028\\u2029\""},
        {QString::fromUtf8("订单"), QString::fromUtf8("\"订单\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatJsMsg::BuildJsMsgForList("f", {c.element}), "f(" + c.literal + ");")
            << c.element.toStdString();
}

TEST(JsMessageTest, TheEventCarriesItsCallAndARegisteredType)
{
    const JsMessage message(42, "tcpRequest", {"body", 3});
    const JsMessage copy(message);
    EXPECT_GE(int(JsMessage::MessageEventType), int(QEvent::User));
    EXPECT_EQ(copy.type(), JsMessage::MessageEventType);
    EXPECT_EQ(copy.frameId(), 42);
    EXPECT_EQ(copy.name(), "tcpRequest");
    EXPECT_EQ(copy.args(), QVariantList({"body", 3}));
}

TEST(JavaScriptManagerTest, BroadcastsKeepProvidersInOrderAndANullDelegateChangesNothing)
{
    JavaScriptManager* const manager = JavaScriptManager::Instance();
    QSignalSpy events(manager, &JavaScriptManager::SigBroadcastEvent);
    manager->Broadcast("skinChanged", "{\"skin\":\"blue\"}");
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events[0][0].toString(), "skinChanged");
    EXPECT_EQ(events[0][1].toString(), "{\"skin\":\"blue\"}");

    CodeSource source;
    CefInjectCodeManager& codes = manager->GetInjectCodeManager();
    codes.Clear();
    manager->AddInjectCode(&source);
    manager->AddInjectCode(&source);
    EXPECT_EQ(codes.GetCount(), 2);
    EXPECT_EQ(codes.GetInjectCode(1), &source);
    codes.Clear();

    static Delegate delegate; // the manager keeps it for the process
    manager->SetJavaScriptDelegate(&delegate);
    manager->SetJavaScriptDelegate(nullptr);
    EXPECT_EQ(manager->GetJavaScriptDelegate(), &delegate);
}

TEST(CefInjectCodeTest, ADefaultCodeRunsInTheMainFrameOnly)
{
    CefInjectCode code;
    EXPECT_TRUE(code.GetOnlyMain());
    EXPECT_TRUE(code.GetCode().isEmpty());
    const CefInjectCode everywhere("x()", false);
    code = everywhere;
    EXPECT_FALSE(code.GetOnlyMain());
    EXPECT_EQ(code.GetCode(), "x()");
}
