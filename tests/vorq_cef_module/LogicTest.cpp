/*
 * Checks the logic that can be tested without loading a page: error codes and their names, the
 * home-domain rule, the conversion of call arguments, the engine's switches, nested waits and
 * permissions. The home-domain and permission tests call standIn() first, because their answers
 * depend on the settings it installs. The rest build their own input, and the test of the blocker
 * also runs event loops of its own. One test changes the shared settings and has to put them back
 * for those that follow.
 */
#include "Engine.h"

#include "common/TestSupport.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_cef_module/CefModulePlugin.h"
#include "vorq_cef_module/ClientHandler.h"
#include "vorq_cef_module/LoadErrors.h"
#include "vorq_cef_module/ValueConversion.h"
#include "vorq_cef_module/ZorvanBlocker.h"

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

TEST(LoadErrorsTest, KindsNamesAndTexts)
{
    EXPECT_EQ(LoadErrorKind(-106), CefLoadErrorInternetDisconnected);
    EXPECT_EQ(LoadErrorKind(-130), CefLoadErrorProxyConnectionFailed);
    EXPECT_EQ(LoadErrorKind(-201), CefLoadErrorCertificateDateInvalid);
    // Codes without a kind of their own share one, and so do 0 and a positive number.
    for (int other : {0, -2, -105, -324, 7})
        EXPECT_EQ(LoadErrorKind(other), CefLoadErrorOther) << other;

    const std::pair<int, const char*> names[] = {{0, "ERR_NONE"},           {-2, "ERR_FAILED"},
                                                 {-7, "ERR_TIMED_OUT"},     {-106, "ERR_INTERNET_DISCONNECTED"},
                                                 {-219, "ERR_CERT_END"},    {-400, "ERR_CACHE_MISS"},
                                                 {-501, "ERR_INSECURE_RESPONSE"}};
    // Each pair is looked up in both directions, so a code and its name cannot drift apart.
    for (const auto& name : names) {
        EXPECT_EQ(NetErrorName(name.first), QString::fromLatin1(name.second));
        EXPECT_EQ(NetErrorCode(QString::fromLatin1(name.second)), name.first);
    }
    // The two lookups differ for -130: the name gives the code, but the code gives no name. This
    // is why LoadErrorText() below falls back to the unknown-error text for it.
    EXPECT_TRUE(NetErrorName(-130).isEmpty());
    EXPECT_EQ(NetErrorCode(QStringLiteral("ERR_PROXY_CONNECTION_FAILED")), -130);
    // An unknown name gives 0, the same answer as ERR_NONE.
    EXPECT_EQ(NetErrorCode(QStringLiteral("ERR_SOMETHING_ELSE")), 0);

    // A name that is passed in wins over the code: -105 plays no part here. With an empty name the
    // text is built from the code, as -7 shows.
    EXPECT_EQ(LoadErrorText(QStringLiteral("net::ERR_X"), -105), QStringLiteral("Failed to open webpage, error code: net::ERR_X."));
    EXPECT_EQ(LoadErrorText(QString(), -7), QStringLiteral("Failed to open webpage, error code: ERR_TIMED_OUT."));
    EXPECT_EQ(LoadErrorText(QString(), -130), QStringLiteral("Failed to open the page, unknown error."));

    EXPECT_EQ(TerminationStatusName(1), QStringLiteral("TS_PROCESS_WAS_KILLED"));
    EXPECT_TRUE(TerminationStatusName(4).isEmpty());
}

TEST(LoadErrorsTest, TheErrorPageNamesItsCode)
{
    // The name is found between other lines of the page's text, not only when it is the whole
    // text.
    EXPECT_EQ(NetErrorInPageText(QStringLiteral("This site can't be reached\nTry again\nERR_NAME_NOT_RESOLVED\nReload")),
              -105);
    // A name outside the table is passed over for one in it.
    EXPECT_EQ(NetErrorInPageText(QStringLiteral("ERR_WHATEVER then ERR_EMPTY_RESPONSE")), -324);
    // ERR_FAILED is in the table as -2, but here it is the tail of a longer word, so it does not
    // count.
    EXPECT_EQ(NetErrorInPageText(QStringLiteral("a page that talks of XERR_FAILED only")), 0);
    EXPECT_EQ(NetErrorInPageText(QString()), 0);
}

TEST(HomeDomainTest, OnlyTheDomainAndItsSubdomainsOverTheAllowedSchemes)
{
    cefengine::standIn();
    const std::pair<const char*, bool> cases[] = {
        {"http://zorvan.test/", true},
        {"http://www.zorvan.test/page", true},
        {"https://a.b.zorvan.test:8443/", true},
        {"http://WWW.ZORVAN.TEST/", true},
        {"http://www.evilzorvan.test/", false},
        {"http://zorvan.test.elsewhere.test/", false},
        {"http://www.elsewhere.test/?zorvan.test", false},
        {"ftp://www.zorvan.test/", false},
        {"file:///zorvan.test/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTrust::IsHomeUrl(QUrl(QString::fromLatin1(c.first))), c.second) << c.first;
}

TEST(HomeDomainTest, PlainHttpCountsOnlyWhereTheSettingsAllowIt)
{
    cefengine::standIn();
    // This is a copy, so each change takes effect only through SetCefSetting().
    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    setting.SetHomeDomainPlainHttp(false);
    CefCommon::Instance()->SetCefSetting(setting);
    // Both answers are taken before the shared settings go back and are compared after that, so
    // the next test finds plain http allowed again.
    const bool plain = PageTrust::IsHomeUrl(QUrl("http://www.zorvan.test/"));
    const bool secure = PageTrust::IsHomeUrl(QUrl("https://www.zorvan.test/"));
    setting.SetHomeDomainPlainHttp(true);
    CefCommon::Instance()->SetCefSetting(setting);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(secure);
}

TEST(ValueConversionTest, EntriesKeepTheirKinds)
{
    // Each entry is an object whose key names the kind of its value. 3000000000 is above
    // 2147483647, the largest 32-bit int, so it travels as "d" and arrives as a double.
    const QVariantList list = ListValueToVariantList(QStringLiteral(
        R"([{"i":1},{"d":3000000000},{"d":2.5},{"s":"a"},{"b":true},null,{"l":[{"i":1},null,{"s":"x"}]},{"x":1},{"i":1.5}])"));
    // Nine entries in, nine out: a null, an unknown key and a fraction marked as int become
    // invalid variants in their places, so the later arguments do not shift.
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.at(0).type(), QVariant::Int);
    EXPECT_EQ(list.at(1).type(), QVariant::Double);
    EXPECT_EQ(list.at(1).toDouble(), 3000000000.0);
    EXPECT_EQ(list.at(2).toDouble(), 2.5);
    EXPECT_EQ(list.at(3).toString(), QStringLiteral("a"));
    EXPECT_EQ(list.at(4).type(), QVariant::Bool);
    EXPECT_FALSE(list.at(5).isValid());
    const QVariantList nested = list.at(6).toList();
    ASSERT_EQ(nested.size(), 3);
    EXPECT_FALSE(nested.at(1).isValid());
    EXPECT_FALSE(list.at(7).isValid());
    EXPECT_FALSE(list.at(8).isValid()) << "a fraction is no int";

    // Input that is not a JSON array gives an empty list, whether it is another JSON value or no
    // JSON at all.
    EXPECT_TRUE(ListValueToVariantList(QStringLiteral("{\"i\":1}")).isEmpty());
    EXPECT_TRUE(ListValueToVariantList(QStringLiteral("not json")).isEmpty());
}

TEST(ValueConversionTest, DeepListsStopAtTheDepthLimitAndTheReverseKeepsTheLength)
{
    // Builds 200 lists, each the first entry of the one around it, with an empty list in the
    // middle.
    QString deep;
    for (int i = 0; i < 200; ++i)
        deep += QStringLiteral("[{\"l\":");
    deep += QStringLiteral("[]");
    for (int i = 0; i < 200; ++i)
        deep += QStringLiteral("}]");
    QVariantList level = ListValueToVariantList(deep);
    int depth = 0;
    // Walks down through the first entries and counts the steps. Without a limit in the conversion
    // the count would reach 200.
    while (!level.isEmpty() && level.first().type() == QVariant::List) {
        level = level.first().toList();
        ++depth;
    }
    EXPECT_LE(depth, MaxListDepth + 1);

    // The last three values, an invalid variant, a map and a 64-bit number, have no counterpart in
    // the list format. They come back invalid at indexes 5 to 7, and the length stays 8.
    const QVariantList mixed{true, 7, 1.5, QStringLiteral("t"), QVariantList{QStringLiteral("a")}, QVariant(),
                             QVariantMap{{"k", 1}}, qint64(1) << 40};
    const QVariantList back = ListValueToVariantList(VariantListToListValue(mixed));
    ASSERT_EQ(back.size(), mixed.size());
    EXPECT_EQ(back.at(1).type(), QVariant::Int);
    EXPECT_EQ(back.at(2).type(), QVariant::Double);
    EXPECT_EQ(back.at(4).toList(), QVariantList{QStringLiteral("a")});
    for (int i = 5; i < back.size(); ++i)
        EXPECT_FALSE(back.at(i).isValid()) << i;
}

TEST(ChromiumFlagsTest, OneListWhereverTheSwitchesComeFrom)
{
    CefSetting setting;
    setting.SetSupportGPU(false);
    setting.SetRemoteDebuggingPort(9333);
    // Only the switch is taken over from the arguments: the program's name and "file" are left
    // out. The switches that follow from the settings come after it.
    const QByteArray fromArguments = CefModulePlugin::ChromiumFlags(
        setting, QByteArray(), {QStringLiteral("program"), QStringLiteral("--lang=de"), QStringLiteral("file")});
    EXPECT_TRUE(fromArguments.startsWith("--lang=de --process-per-tab --disable-gpu ")) << fromArguments.constData();
    EXPECT_TRUE(fromArguments.endsWith("--disable-gpu-process-crash-limit --remote-debugging-port=9333"));
    EXPECT_FALSE(fromArguments.contains("file"));
    EXPECT_TRUE(fromArguments.contains(" --remote-debugging-address=127.0.0.1 ")) << "only on this machine";

    CefSetting plain;
    plain.SetTypeSubProcess(CefProcessPerSite);
    // With a value from the variable, --x from the arguments is not used. The --disable-gpu here
    // stems from the variable alone, since these settings add none, and the spaces around it are
    // dropped.
    const QByteArray fromVariable =
        CefModulePlugin::ChromiumFlags(plain, " --disable-gpu ", {QStringLiteral("program"), QStringLiteral("--x")});
    EXPECT_EQ(fromVariable, QByteArray("--disable-gpu --process-per-site --disable-gpu-process-crash-limit"));
    EXPECT_FALSE(fromArguments.contains("--no-zygote"));

    // Unsandboxed, renderers start without the zygote.
    const QByteArray unsandboxed = CefModulePlugin::ChromiumFlags(plain, QByteArray(), {}, false);
    EXPECT_EQ(unsandboxed, QByteArray("--process-per-site --disable-gpu-process-crash-limit --no-zygote"));
}

TEST(ZorvanBlockerTest, WaitsEndByContinueTimeOutOrDestruction)
{
    ZorvanBlocker blocker;
    blocker.Continue(); // lost: nothing waits
    QElapsedTimer clock;
    clock.start();
    // An early Continue() is not remembered, so this wait runs its full time. The check asks for
    // 40 of the 50 ms to leave room for a timer that fires a little early.
    blocker.Block(50);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_FALSE(blocker.GetResult().isValid());

    // One ContinueWith ends a nested wait and the one around it.
    int innerEnded = 0;
    // The outer Block() below runs this timer, which queues a second one and then waits itself.
    // The second timer fires inside the inner wait, and its ContinueWith(42) has to end both.
    QTimer::singleShot(0, &blocker, [&] {
        QTimer::singleShot(0, &blocker, [&] { blocker.ContinueWith(42); });
        blocker.Block(60000);
        ++innerEnded;
    });
    clock.restart();
    blocker.Block(60000);
    EXPECT_EQ(innerEnded, 1);
    // Well under the 60000 ms of either wait, so it was the call that ended them and not the
    // time-out.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(blocker.GetResult().toInt(), 42);

    int pulses = 0;
    QObject::connect(&blocker, &ZorvanBlocker::SigPulsed, [&] { ++pulses; });
    blocker.Block(120, 20);
    const int pulsesAtEnd = pulses;
    // A loaded machine may deliver few pulses in 120 ms, so one is enough.
    EXPECT_GE(pulsesAtEnd, 1);
    testsupport::pumpFor(60);
    EXPECT_EQ(pulses, pulsesAtEnd) << "no pulse after the wait";

    auto* doomed = new ZorvanBlocker;
    // Runs inside the wait of the object it deletes, so Block() has to return without using its
    // own members again.
    QTimer::singleShot(0, [doomed] { delete doomed; });
    clock.restart();
    doomed->Block(0);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST(PermissionTest, CaptureOnlyForHomePagesAndNothingElse)
{
    cefengine::standIn();
    // A subdomain over plain http, which counts as home under the settings of standIn(). The other
    // address merely ends in the same letters.
    const QUrl home(QStringLiteral("http://shop.zorvan.test"));
    const QUrl foreign(QStringLiteral("http://www.evilzorvan.test"));
    const struct
    {
        QWebEnginePage::Feature feature;
        bool grantedToHome;
    } cases[] = {
        {QWebEnginePage::MediaAudioCapture, true},      {QWebEnginePage::MediaVideoCapture, true},
        {QWebEnginePage::MediaAudioVideoCapture, true}, {QWebEnginePage::DesktopVideoCapture, false},
        {QWebEnginePage::DesktopAudioVideoCapture, false}, {QWebEnginePage::Geolocation, false},
        {QWebEnginePage::Notifications, false},         {QWebEnginePage::MouseLock, false},
    };
    // Each feature is asked for twice. Being a home page is needed but not enough: microphone and
    // camera are granted to it, while screen capture, location, notifications and mouse lock are
    // refused even there.
    for (const auto& c : cases) {
        EXPECT_EQ(ClientHandler::OnPermissionRequest(home, c.feature), c.grantedToHome) << c.feature;
        EXPECT_FALSE(ClientHandler::OnPermissionRequest(foreign, c.feature)) << c.feature;
    }
}
