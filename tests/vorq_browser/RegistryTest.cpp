/*
 * Covers the parts of the browser module that need no engine: the registry of widgets by name, the
 * remembered plug-in per session, the filter for outside addresses, BrowserResult, queued tab
 * signals and the scripts injected into pages. The registry and the plug-in memory live in the
 * VORQBrowser singleton, so what one case leaves there is seen by the next, and cases set or clear
 * what they rely on. The script cases redirect the global resources path to a temporary folder and
 * put it back afterwards.
 */
#include "vorq_browser/BrowserResult.h"
#include "vorq_browser/CefInjectCodeDelegate.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/browser/BrowserMainNotify.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace vorq;

namespace {

// A web widget without a view, as a registry entry.
std::unique_ptr<VORQWebCefWidget> pageWidget()
{
    // The empty weak pointer means the widget has no delegate to reach. Returning a unique_ptr
    // lets each case choose the moment of destruction.
    return std::make_unique<VORQWebCefWidget>(QWeakPointer<ICefWebViewDelegate>(), true, nullptr, ChatPage, nullptr);
}

const QString reception = QStringLiteral("reception_frame_webview");

} // namespace

TEST(BrowserRegistry, LaterRegistrationOutlivesTheEarlierWidget)
{
    VORQBrowser* browser = VORQBrowser::Instance();
    auto first = pageWidget();
    auto second = pageWidget();
    browser->SetCefViewMap(reception, first.get());
    browser->SetCefViewMap(reception, second.get());
    // The name now belongs to the second widget, so the first may clear the entry on its way out
    // only if the entry is still its own.
    first.reset();
    EXPECT_EQ(browser->GetCefViewFromMap(reception), second.get());
    // No one removes this entry by hand: the widget's destruction must do it, or the registry
    // would return a dangling pointer.
    second.reset();
    EXPECT_EQ(browser->GetCefViewFromMap(reception), nullptr);
}

TEST(BrowserRegistry, NullRemovesAndQuitSilencesEveryLookUp)
{
    VORQBrowser* browser = VORQBrowser::Instance();
    auto page = pageWidget();
    auto main = pageWidget();
    browser->SetCefViewMap(reception, page.get());
    browser->SetCefViewMap(reception, nullptr);
    EXPECT_EQ(browser->GetCefViewFromMap(reception), nullptr);
    // The removed entry's destruction must not touch what came after it.
    browser->SetCefViewMap(reception, main.get());
    page.reset();
    ASSERT_EQ(browser->GetCefViewFromMap(reception), main.get());
    // One widget stands under two names here, so both have to be cleared at the end.
    browser->SetCefViewMap(QStringLiteral("main_web_frame_webview"), main.get());
    ASSERT_EQ(browser->GetCefViewFromMap(QStringLiteral("main_web_frame_webview")), main.get());

    // Quitting is for good, as at the program's end: it happens in a process of its own, so
    // that the cases after this one still find their windows.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test program again and repeats this case up to here, so the
    // child fills its own registry before it quits. _Exit ends the child at once without running
    // destructors, and its code 0 means that both look-ups gave null.
    EXPECT_EXIT(
        {
            browser->quitBrowser();
            const bool silent = browser->GetCefViewFromMap(QStringLiteral("main_web_frame_webview")) == nullptr &&
                                browser->GetBrowserFromMap(QStringLiteral("plugin_browser")) == nullptr;
            std::_Exit(silent ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The child's quit did not touch this process, so both names still point to a widget that is
    // about to be destroyed.
    browser->SetCefViewMap(reception, nullptr);
    browser->SetCefViewMap(QStringLiteral("main_web_frame_webview"), nullptr);
}

TEST(BrowserPluginMemory, HistoryIsKeptPerSessionAndOtherPluginsForAll)
{
    VORQBrowser* browser = VORQBrowser::Instance();
    const QString s1 = QStringLiteral("s1"), s2 = QStringLiteral("s2");
    const QString history = QStringLiteral("history_frame_webview");
    // The answer is the history entry that the call displaced, or an empty string if there was
    // none. An ordinary plug-in set for s1 becomes the one for all, so s2 reads it as well.
    EXPECT_EQ(browser->SetLastSelectPlugin(s1, QStringLiteral("101")), QString());
    EXPECT_EQ(browser->GetLastSelectPlugin(s2), QStringLiteral("101"));

    // History is stored for s1 alone; s2 goes on reading the shared "101".
    EXPECT_EQ(browser->SetLastSelectPlugin(s1, history), QString());
    EXPECT_EQ(browser->GetLastSelectPlugin(s1), history);
    EXPECT_EQ(browser->GetLastSelectPlugin(s2), QStringLiteral("101"));

    // Choosing an ordinary plug-in drops the history pair of s1, returns it, and changes the
    // shared value for s2 too.
    EXPECT_EQ(browser->SetLastSelectPlugin(s1, QStringLiteral("102")), history);
    EXPECT_EQ(browser->GetLastSelectPlugin(s1), QStringLiteral("102"));
    EXPECT_EQ(browser->GetLastSelectPlugin(s2), QStringLiteral("102"));
    // An empty key sets the plug-in for all and answers nothing.
    EXPECT_EQ(browser->SetLastSelectPlugin(QString(), QStringLiteral("103")), QString());
    EXPECT_EQ(browser->GetLastSelectPlugin(s1), QStringLiteral("103"));
}

TEST(BrowserPluginMemory, TheOldestPairGoesPastTheCap)
{
    VORQBrowser* browser = VORQBrowser::Instance();
    const QString history = QStringLiteral("history_frame_webview");
    // The shared plug-in is what a key falls back to once its own pair is gone; this makes the
    // loss of a pair visible as "101".
    browser->SetLastSelectPlugin(QString(), QStringLiteral("101"));
    // The <= makes one pair more than MaxPluginPairs, and k0 is still there after it. Were the
    // constant 3, k0 to k3 would all stay and the next new key would push out k0 only.
    for (int i = 0; i <= VORQBrowser::MaxPluginPairs; ++i)
        browser->SetLastSelectPlugin(QStringLiteral("k%1").arg(i), history);
    EXPECT_EQ(browser->GetLastSelectPlugin(QStringLiteral("k0")), history);
    browser->SetLastSelectPlugin(QStringLiteral("new"), history);
    EXPECT_EQ(browser->GetLastSelectPlugin(QStringLiteral("k0")), QStringLiteral("101"));
    EXPECT_EQ(browser->GetLastSelectPlugin(QStringLiteral("k1")), history);
    EXPECT_EQ(browser->GetLastSelectPlugin(QStringLiteral("new")), history);
}

TEST(BrowserOutsideUrl, OnlyHttpAndHttpsOpen)
{
    const struct
    {
        const char* given;
        const char* opened;
    } cases[] = {
        {"http://shop.example.test/a?b=1", "http://shop.example.test/a?b=1"},
        {"HTTPS://Shop.example.test/", "https://shop.example.test/"},
        {"shop.example.test/path", "https://shop.example.test/path"},
        {"  https://shop.example.test  ", "https://shop.example.test"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"mailto:someone@example.test", ""},
        {"ftp://files.example.test/x", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VORQBrowser::OutsideUrl(QString::fromUtf8(c.given)).toString(), QString::fromUtf8(c.opened))
            << c.given;
}

TEST(BrowserResult, CodesValuesAndConversions)
{
    const BrowserResult plain;
    EXPECT_TRUE(plain.GetSuccess());
    EXPECT_FALSE(plain.GetResult().isValid());
    // Without a value the conversions fall back to an empty string and 0, so callers need no check
    // before them.
    EXPECT_EQ(plain.GetString(), QString());
    EXPECT_EQ(plain.GetInt(), 0);

    BrowserResult missing = BrowserResult::Error(201);
    EXPECT_FALSE(missing.GetSuccess());
    EXPECT_EQ(missing.GetErrorCode(), 201);
    EXPECT_EQ(missing.GetErrorMessage(), QString());
    missing.SetErrorMessage(QStringLiteral("no tab"));
    // SetSuccess leaves the message as it was, so a message alone does not mean failure; ask
    // GetSuccess.
    missing.SetSuccess();
    EXPECT_TRUE(missing.GetSuccess());
    EXPECT_EQ(missing.GetErrorMessage(), QStringLiteral("no tab"));

    const QStringList ids{QStringLiteral("a"), QStringLiteral("b")};
    const BrowserResult list = BrowserResult::Success(ids);
    EXPECT_EQ(list.GetStringList(), ids);
    // A list turns into a string by QVariant's own rule, so the expected value is taken from
    // QVariant and not written out.
    EXPECT_EQ(list.GetString(), QVariant(ids).toString());
    EXPECT_EQ(BrowserResult::Error(209, QStringLiteral("x")).GetErrorMessage(), QStringLiteral("x"));
}

TEST(BrowserNotify, QueuedSignalsCarryTheSameTabRecord)
{
    BrowserMainNotify notify;
    TabDataPtr received;
    QObject receiver;
    QObject::connect(&notify, &BrowserMainNotify::SigLoadStart, &receiver,
                     [&received](TabDataPtr data) { received = data; }, Qt::QueuedConnection);
    TabDataPtr sent(new TabData);
    // Read now, because sent is empty by the time the ids are compared.
    const QString id = sent->GetId();
    emit notify.SigLoadStart(sent);
    // Gives up the sender's reference before the event loop runs, so the record lives only if the
    // queued event holds a reference of its own.
    sent.reset();
    QCoreApplication::processEvents();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->GetId(), id);
}

class PageScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("jsfile/monitorjs")));
        UiUtils::setResourcesPath(folder.path());
    }
    // The path is global and the folder is deleted with the fixture, so later cases must not go on
    // using it.
    void TearDown() override { UiUtils::setResourcesPath(QString()); }
    // Opening with WriteOnly empties an existing file, so a case can write the same script again
    // with other contents.
    void write(const char* name, const QByteArray& text)
    {
        QFile file(folder.filePath(QStringLiteral("jsfile/monitorjs/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
};

TEST_F(PageScripts, DebugMonitorOnlyForTheExactSeverity)
{
    write("beta-monitor.pc.js", "beta();");
    write("online-monitor.pc.js", "online();");
    // The severity is compared with its case: only "debugJsMonitor" picks the beta script, and
    // other spellings or none fall back to the online one.
    const struct
    {
        const char* severity;
        const char* monitor;
    } cases[] = {{"debugJsMonitor", "beta();"}, {"DebugJsMonitor", "online();"}, {"", "online();"},
                 {"debugjsmonitor", "online();"}};
    for (const auto& c : cases) {
        CefInjectCodeDelegate scripts;
        scripts.LoadScripts(QString::fromLatin1(c.severity));
        const QList<CefInjectCode> codes = scripts.GetInjectCodes(nullptr);
        // The order counts: the monitor read from disk comes first, the performance script second.
        ASSERT_EQ(codes.size(), 2) << c.severity;
        EXPECT_EQ(codes[0].GetCode(), QString::fromLatin1(c.monitor)) << c.severity;
        EXPECT_TRUE(codes[0].GetOnlyMain());
        EXPECT_TRUE(codes[1].GetCode().contains(QLatin1String("'recordWebPerformance'")));
        EXPECT_TRUE(codes[1].GetOnlyMain());
    }
}

TEST_F(PageScripts, NoMonitorGivesNoCodes)
{
    // No script was written yet, so the file is absent. As in the empty and oversized cases below,
    // this drops the performance script too, not just the monitor.
    CefInjectCodeDelegate missing;
    missing.LoadScripts(QString());
    EXPECT_TRUE(missing.GetInjectCodes(nullptr).isEmpty());

    write("online-monitor.pc.js", "");
    CefInjectCodeDelegate empty;
    empty.LoadScripts(QString());
    EXPECT_TRUE(empty.GetInjectCodes(nullptr).isEmpty());

    // One byte past the limit is the smallest size that must be refused.
    write("online-monitor.pc.js", QByteArray(int(CefInjectCodeDelegate::MaxMonitorBytes) + 1, 'x'));
    CefInjectCodeDelegate huge;
    huge.LoadScripts(QString());
    EXPECT_TRUE(huge.GetInjectCodes(nullptr).isEmpty());
}
