/*
 * Drives real views against the local server and checks what comes out: signals, the server's
 * record of requests, cookies, files and pixels. A test usually builds a ViewUnderTest, loads an
 * address from pageUrl(), then runs a script or sends Qt input events. It waits with pumpUntil()
 * for an effect that must come, and with pumpFor() to give an unwanted one time to show. Engine
 * and profiles live for the whole program, so tests that depend on stored state use accounts of
 * their own. An Account has to be in place before the view or cookie call that should use its
 * profile.
 */
#include "Engine.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefCore.h"
#include "vorq_cef_module/AccountProfiles.h"
#include "vorq_cef_module/ClientHandler.h"
#include "vorq_cef_module/QCefWebView.h"
#include "vorq_cef_module/VORQCefCookieManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>

using namespace cefengine;
using testsupport::pumpFor;
using testsupport::pumpUntil;

using cefengine::renderWidget;

namespace {

// Counts over all the requests in the server's record, so a query serves as the mark that tells
// one test's load from others of the same path.
int requestsFor(const std::string& path, const std::string& query)
{
    int count = 0;
    for (const devserver::HttpExchange& request : standIn().httpRequests())
        count += request.path == path && request.query == query ? 1 : 0;
    return count;
}

// Switches the current account for one scope, back to none at its end.
struct Account
{
    Account(const QString& first, const QString& second) { CefCore::Instance()->SetCurrentAccount(first, second); }
    // Scopes do not nest: the end of an inner Account leaves no account at all, not the outer one.
    ~Account() { CefCore::Instance()->SetCurrentAccount(QString(), QString()); }
};

// Where the account's profile keeps its files.
QString accountFolder(const QString& first, const QString& second)
{
    // The key can be read only for the current account, so this switches to it and then to none.
    // Call it outside the scope of an Account, which would otherwise lose its effect.
    CefCore::Instance()->SetCurrentAccount(first, second);
    const std::string key = CefCore::Instance()->GetCurrentAccountKey();
    CefCore::Instance()->SetCurrentAccount(QString(), QString());
    // The folder's name is the SHA-256 of the key as 64 hex digits, so characters in an account's
    // name cannot change the path.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex());
    return CefCommon::Instance()->GetCefSetting().GetCachePath() + QStringLiteral("/accounts/") + hash;
}

int folderMode(const QString& path)
{
    // Keeps the permission bits only; -1 stands for a path that cannot be read and equals no mode.
    // A failed comparison prints decimal numbers: 0700 shows as 448.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// As a program ends without its event loop, while its application object lives: what
// lives on the engine ends.
class EngineEndEnvironment : public ::testing::Environment
{
public:
    // Google Test calls this after the tests and before RUN_ALL_TESTS() returns. It also runs in
    // the child process of TheProgramEndsCleanlyWithPagesOpen, where pages are still open at this
    // point.
    void TearDown() override { CefCore::Instance()->ShutdownCef(); }
};

::testing::Environment* const engineEnd = ::testing::AddGlobalTestEnvironment(new EngineEndEnvironment);

} // namespace

TEST(ViewTest, LoadsWithinTheDebounceMakeOnePageWithTheLastAddress)
{
    ViewUnderTest page(PanelPage);
    QSignalSpy created(page.view.get(), &ICefWebView::SigAfterCreated);
    // Not waited for: the second load has to follow while this one is still held back. The id is
    // still 0 right after the call, because the page is made later from the event loop.
    page.view->LoadUrl(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html?first"))), QStringLiteral("v"));
    EXPECT_EQ(page.view->GetBrowserId(), 0);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/headers?second")))));
    EXPECT_EQ(created.count(), 1);
    EXPECT_NE(page.view->GetBrowserId(), 0);
    EXPECT_EQ(page.view->GetUrl().query(), QStringLiteral("second"));
    // The first address was replaced before anything was sent, so the server has not seen it.
    EXPECT_EQ(requestsFor("/web/plain.html", "first"), 0);
    EXPECT_EQ(requestsFor("/web/headers", "second"), 1);
}

TEST(ViewTest, ACloseBeforeTheEngineMadeThePageMakesNone)
{
    ViewUnderTest page(PanelPage);
    QSignalSpy created(page.view.get(), &ICefWebView::SigAfterCreated);
    QSignalSpy closed(page.view.get(), &ICefWebView::SigWindowCloseRequested);
    page.view->LoadUrl(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html"))), QStringLiteral("v"));
    // Comes before the event loop has run again, so the page asked for above does not exist yet.
    page.view->CloseBrowser(false);
    ASSERT_TRUE(pumpUntil([&] { return closed.count() > 0; }, 5000));
    // The close has been reported. The extra time would let a late page or a second close signal
    // show up.
    pumpFor(300);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(page.view->GetBrowserId(), 0);
    EXPECT_EQ(page.finished, 0);
}

TEST(ViewTest, AFailedLoadEndsOnceAsAFailureWithTheEnginesErrorName)
{
    ViewUnderTest page(PanelPage);
    QSignalSpy errors(page.view.get(), &ICefWebView::SigLoadError);
    QSignalSpy exceptions(page.view.get(), &ICefWebView::SigException);
    const QString dropped = pageUrl(homeHost, QStringLiteral("/web/dropped"));
    EXPECT_FALSE(page.load(QUrl(dropped)));
    // Leaves time for a second finish or error, such as one from an error page shown in place of
    // the address. The exact comparisons below allow one of each.
    pumpFor(1000);
    ASSERT_EQ(page.finishes, QList<bool>{false});
    ASSERT_EQ(errors.count(), 1);
    // The error is ERR_EMPTY_RESPONSE, code -324, which has no kind of its own.
    EXPECT_EQ(errors.at(0).at(0).value<CefLoadError>(), CefLoadErrorOther);
    EXPECT_EQ(errors.at(0).at(1).toString(),
              QStringLiteral("Failed to open webpage, error code: ERR_EMPTY_RESPONSE."));
    EXPECT_EQ(errors.at(0).at(2).toString(), dropped);
    EXPECT_EQ(page.view->GetUrl().toString(), dropped);

    // The next load reports success, and its missing picture as a failed resource.
    EXPECT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    // The spy has been listening since before the failed load, so the wait is for a second entry
    // and the check looks at the last one.
    ASSERT_TRUE(pumpUntil([&] { return exceptions.count() >= 2; }, 10000));
    EXPECT_TRUE(exceptions.last().at(0).toString().endsWith(QLatin1String("/web/missing.png")));
}

TEST(ViewTest, EachAccountHasAProfileOfItsOwn)
{
    QWebEngineProfile* first = nullptr;
    QWebEngineProfile* again = nullptr;
    QWebEngineProfile* second = nullptr;
    {
        Account account(QStringLiteral("agent-a"), QStringLiteral("shop-1"));
        first = GetAccountRequestContext();
        ViewUnderTest page(PanelPage);
        ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
        // The view was made while the account was current, and its page uses that account's
        // profile.
        EXPECT_EQ(page.view->GetPage()->profile(), first);
        again = GetAccountRequestContext();
    }
    {
        // Shares the second part with agent-a. The profiles must differ all the same, so the first
        // part counts too.
        Account account(QStringLiteral("agent-b"), QStringLiteral("shop-1"));
        second = GetAccountRequestContext();
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, second);
    // Both scopes have ended, and without an account the engine's default profile is used.
    EXPECT_EQ(GetAccountRequestContext(), QWebEngineProfile::defaultProfile());
    // accountFolder() leaves no account current, which does no harm once the scopes above are
    // closed.
    const QString folder = accountFolder(QStringLiteral("agent-a"), QStringLiteral("shop-1"));
    EXPECT_EQ(first->persistentStoragePath(), folder);
    EXPECT_NE(first->persistentStoragePath(), second->persistentStoragePath());
}

TEST(ViewTest, AnAccountsBrowserFolderIsTheUsersAlone)
{
    standIn();
    // A profile is made once per account and program: each round has accounts of its own.
    static int round = 0;
    const QString shop = QStringLiteral("shop-folders-%1").arg(++round);
    // One made before, readable by all, is made private again; one others may write
    // into is never used.
    const QString readable = accountFolder(QStringLiteral("agent-r"), shop);
    const QString writable = accountFolder(QStringLiteral("agent-w"), shop);
    for (const auto& made : {std::make_pair(readable, 0755), std::make_pair(writable, 0777)}) {
        ASSERT_TRUE(QDir().mkpath(made.first));
        // mkpath() applies the process's umask, so the mode is set explicitly: under a umask of
        // 022 a folder meant to be 0777 would otherwise be 0755.
        ASSERT_EQ(::chmod(QFile::encodeName(made.first).constData(), mode_t(made.second)), 0);
    }
    // The folders are worked out before the loop, since accountFolder() would reset the Account
    // that each round sets.
    const struct
    {
        const char* first;
        QString folder;
        bool used;
    } cases[] = {
        {"agent-fresh", accountFolder(QStringLiteral("agent-fresh"), shop), true},
        {"agent-r", readable, true},
        {"agent-w", writable, false},
    };
    for (const auto& c : cases) {
        Account account(QString::fromLatin1(c.first), shop);
        // Asking for the profile is what creates or checks the folder, so the modes are read only
        // after this line.
        const QString path = GetAccountRequestContext()->persistentStoragePath();
        // For the refused folder the profile must report some other path, so the comparison has to
        // come out false.
        EXPECT_EQ(path == c.folder, c.used) << c.first << " " << path.toStdString();
        if (c.used) {
            EXPECT_EQ(folderMode(c.folder), 0700) << c.first;
        }
    }
    // The "accounts" folder above them is closed to others as well.
    EXPECT_EQ(folderMode(QFileInfo(readable).absolutePath()), 0700);
    // A folder that is refused is left as it was, not repaired.
    EXPECT_EQ(folderMode(writable), 0777);
}

TEST(ViewTest, TheKindOfViewDecidesWhereLinksAndNewWindowsGo)
{
    struct Case
    {
        BrowserType type;
        const char* target;
        bool outside;
    };
    // The last column is for a plain navigation. A chat view sends even a home address outside, a
    // panel view keeps a foreign one, and a tools view decides by the host.
    const Case links[] = {{ChatPage, homeHost, true},     {PanelPage, foreignHost, false},
                          {PluginPage, foreignHost, false}, {DialogPage, homeHost, true},
                          {ToolsPage, foreignHost, true}, {ToolsPage, subHost, false},
                          {MainWebPage, foreignHost, false}};
    for (const Case& c : links) {
        for (const char* how : {"location.href = '%1';", "window.open('%1');"}) {
            // A new view for each round, so that the spy and the current address start fresh.
            ViewUnderTest page(c.type);
            QSignalSpy outside(page.view.get(), &ICefWebView::SigOpenOutsideUrl);
            ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
            const QString target = pageUrl(c.target, QStringLiteral("/web/headers"));
            const bool popup = QString::fromLatin1(how).startsWith(QLatin1String("window"));
            page.view->ExecuteJavaScript(QString::fromLatin1(how).arg(target));
            // New windows of every kind of view in use go outside, or, for the tools
            // view, into the same view when they stay in the home domain.
            const bool expectOutside = popup ? !(c.type == ToolsPage && !c.outside) : c.outside;
            if (expectOutside) {
                ASSERT_TRUE(pumpUntil([&] { return outside.count() > 0; }, 10000)) << c.type << how;
                EXPECT_EQ(outside.first().at(0).toString(), target);
                // The signal alone does not prove that the view stayed put. After this pause its
                // address must still be the first page.
                pumpFor(300);
                EXPECT_EQ(page.view->GetUrl().path(), QStringLiteral("/web/plain.html")) << c.type << how;
            } else {
                ASSERT_TRUE(pumpUntil([&] { return page.view->GetUrl().toString() == target; }, 10000))
                    << c.type << how;
                EXPECT_EQ(outside.count(), 0);
            }
        }
    }
}

TEST(ViewTest, OnlyDialogViewsGiveGatewayRequestsTheirOrigin)
{
    // The plugin view is the counter-check: the same address must not get the origin there. The
    // result is read from the text of the page that the server sent back.
    for (BrowserType type : {DialogPage, PluginPage}) {
        ViewUnderTest page(type);
        ASSERT_TRUE(page.load(QUrl(pageUrl(gatewayHost, QStringLiteral("/web/headers")))));
        const QString text = page.view->GetTextSync();
        EXPECT_EQ(text.contains(QLatin1String(gatewayOrigin)), type == DialogPage) << text.toStdString();
    }
    // Another host of the same domain keeps its own origin.
    ViewUnderTest other(DialogPage);
    // Uses the kind of view that does set the origin, so here it is the host alone that keeps it
    // out.
    ASSERT_TRUE(other.load(QUrl(pageUrl(subHost, QStringLiteral("/web/headers")))));
    EXPECT_FALSE(other.view->GetTextSync().contains(QLatin1String(gatewayOrigin)));
}

TEST(ViewTest, KeysReachTheDelegateAsVirtualKeys)
{
    ViewUnderTest page(PanelPage);
    // 0x45 is 69, the virtual key of E, and 2 is the modifier value for Ctrl.
    page.delegate->shortcuts.insert({0x45, 2}); // Ctrl+E
    QSignalSpy webKeys(page.view.get(), &ICefWebView::SigHandleWebKeyEevent);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    // Key events go to the inner widget that takes the page's input, not to the QCefWebView around
    // it.
    QWidget* render = renderWidget(*page.view);
    ASSERT_NE(render, nullptr);
    QTest::keyClick(render, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(render, Qt::Key_F, Qt::ControlModifier);
    // The shortcut is sent last. Once the delegate has it, the two keys before it have been dealt
    // with, and the count below is final.
    QTest::keyClick(render, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !page.delegate->handled.isEmpty(); }, 5000));
    // One signal for three keys: Ctrl+D is reported as 68 with modifier 2, Ctrl+F is not reported,
    // and Ctrl+E went to the delegate instead.
    ASSERT_EQ(webKeys.count(), 1);
    EXPECT_EQ(webKeys.first().at(0).toUInt(), 68u);
    EXPECT_EQ(webKeys.first().at(1).toUInt(), 2u);
    EXPECT_EQ(page.delegate->handled, (QList<QPair<uint, uint>>{{0x45u, 2u}}));
}

TEST(ViewTest, TheSourceWaitEndsWhenTheRendererIsKilled)
{
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    // Shows that the source can be read from a healthy page, so the empty text further down is due
    // to the renderer's end.
    EXPECT_TRUE(page.view->GetSourceSync().contains(QLatin1String("plain page")));

    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/busy.html")))));
    QSignalSpy terminated(page.view.get(), &ICefWebView::SigRenderProcessTerminated);
    pumpFor(500); // the page's script now spins and answers nothing
    // Read now, because GetSourceSync() below holds this function until the renderer is gone.
    const qint64 renderer = page.view->GetPage()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // Set before the wait and fired during it, so GetSourceSync() has to keep processing events.
    // SIGKILL cannot be caught, so the renderer has no chance to answer first.
    QTimer::singleShot(300, [renderer] { ::kill(pid_t(renderer), SIGKILL); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(page.view->GetSourceSync().isEmpty());
    // Killed 300 ms in: well before the time-out, which also returns an empty text.
    EXPECT_LT(clock.elapsed(), QCefWebView::SourceWaitMs / 2) << "the end of the renderer ends the wait";
    ASSERT_TRUE(pumpUntil([&] { return terminated.count() > 0; }, 5000));
    // Status 1 and the name belong together, as in TerminationStatusName().
    EXPECT_EQ(terminated.first().at(1).toInt(), 1);
    EXPECT_EQ(terminated.first().at(2).toString(), QStringLiteral("TS_PROCESS_WAS_KILLED"));
}

TEST(ViewTest, LoginCookiesComeFromTheHomeDomainOnly)
{
    standIn();
    // An account used by no other test here, so its cookie store is expected to start empty.
    Account account(QStringLiteral("cookie-agent"), QStringLiteral("shop-2"));
    struct Answer
    {
        int count = 0;
        std::vector<std::string> others;
        std::string first;
        std::string second;
    };
    // Shared with the callbacks, because an answer may still arrive after a failed ASSERT has left
    // this function.
    auto answer = std::make_shared<Answer>();
    auto ask = [answer] {
        VORQCefCookieManager::Instance()->GetLoginCookies(
            [answer](std::vector<std::string> others, std::string first, std::string second) {
                ++answer->count;
                answer->others = std::move(others);
                answer->first = std::move(first);
                answer->second = std::move(second);
            });
    };
    ask();
    ASSERT_TRUE(pumpUntil([&] { return answer->count == 1; }, 5000)) << "an empty store answers too";
    EXPECT_TRUE(answer->others.empty());
    EXPECT_TRUE(answer->first.empty() && answer->second.empty());

    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(subHost, QStringLiteral("/web/cookies")))));
    // A finished load does not mean that the manager has seen the cookies yet, so the question is
    // repeated about every 50 ms until the second login cookie is there.
    ASSERT_TRUE(pumpUntil(
        [&] {
            ask();
            pumpFor(50);
            return !answer->second.empty();
        },
        10000));
    EXPECT_EQ(answer->first, "first-value");
    EXPECT_EQ(answer->second, "second-value");
    // The two login cookies are handed over separately and are missing from this list. What
    // remains comes as name=value.
    EXPECT_EQ(answer->others, std::vector<std::string>{"session=kept"});

    auto exists = std::make_shared<std::vector<bool>>();
    VORQCefCookieManager::Instance()->CheckCookies({QStringLiteral("LOGINFIRST"), QStringLiteral("shop")},
                                                   [exists](bool found) { exists->push_back(found); });
    // Asks for the same name, but for the subdomain's own cookies. The answer is no, although the
    // page that set the cookie came from that host.
    VORQCefCookieManager::Instance()->CheckDomainCookies(QStringLiteral("shop.zorvan.test"),
                                                         {QStringLiteral("LOGINFIRST")},
                                                         [exists](bool found) { exists->push_back(found); });
    ASSERT_TRUE(pumpUntil([&] { return exists->size() == 2; }, 5000));
    EXPECT_EQ(*exists, (std::vector<bool>{true, false}));

    EXPECT_TRUE(VORQCefCookieManager::Instance()->DeleteDomainCookies(QStringLiteral(".zorvan.test")));
    ask();
    // Read after asking, so the wait works only if the answer comes later from the event loop and
    // not from within ask().
    const int asked = answer->count;
    ASSERT_TRUE(pumpUntil([&] { return answer->count > asked; }, 5000));
    EXPECT_TRUE(answer->first.empty());
}

TEST(ViewTest, AFreshProfileAnswersFromTheCookiesItStoredAndDropsItsLanguage)
{
    standIn();
    // A profile is made once per account and program: each round has an account of its own.
    static int round = 0;
    const QString shop = QStringLiteral("shop-stored-%1").arg(++round);
    // An earlier run of the account left its cookies in its folder.
    const QString folder = accountFolder(QStringLiteral("agent-stored"), shop);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode has to be private, because a folder that others may write into would not be used
    // and the stored cookies would be missed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    {
        // A second profile on the same folder plays the earlier run. It has to be gone before the
        // account's own profile opens the files.
        auto* earlier = new QWebEngineProfile(QStringLiteral("earlier-run"));
        earlier->setPersistentStoragePath(folder);
        // The engine opens a profile's store with its first page.
        auto* opener = new QWebEnginePage(earlier);
        opener->load(QUrl(QStringLiteral("about:blank")));
        QSignalSpy stored(earlier->cookieStore(), &QWebEngineCookieStore::cookieAdded);
        for (const auto& cookie : {std::make_pair("LOGINFIRST", "stored-first"),
                                   std::make_pair("LOGINSECOND", "stored-second"), std::make_pair("language", "fr")}) {
            QNetworkCookie kept(cookie.first, cookie.second);
            kept.setDomain(QStringLiteral(".zorvan.test"));
            kept.setPath(QStringLiteral("/"));
            // Without an expiry date these would be session cookies, which are not kept on disk.
            kept.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
            earlier->cookieStore()->setCookie(kept, QUrl(QStringLiteral("http://www.zorvan.test/")));
        }
        ASSERT_TRUE(pumpUntil([&] { return stored.count() >= 3; }, 10000));
        // A page has to be deleted before the profile it uses.
        delete opener;
        delete earlier;
    }
    // Cookies reach the disk with a delay, so the file itself is polled. The names stand in it as
    // readable bytes, and finding two of them shows that the writing has happened.
    ASSERT_TRUE(pumpUntil(
        [&] {
            QFile file(folder + QStringLiteral("/Cookies"));
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return bytes.contains("LOGINSECOND") && bytes.contains("language");
        },
        60000));
    pumpFor(500);

    Account account(QStringLiteral("agent-stored"), shop);
    QElapsedTimer clock;
    clock.start();
    struct Answers
    {
        std::string first;
        std::string second;
        std::vector<bool> exist;
        bool loginAnswered = false;
    };
    auto answers = std::make_shared<Answers>();
    // No page has been loaded for this account, so the manager has to open the store itself and
    // hold the answer until the stored cookies are in.
    VORQCefCookieManager::Instance()->GetLoginCookies([answers](std::vector<std::string>, std::string first,
                                                                std::string second) {
        answers->first = std::move(first);
        answers->second = std::move(second);
        answers->loginAnswered = true;
    });
    // Both names are in the file. "language" must be reported as missing all the same, because it
    // is dropped when the profile starts.
    for (const char* name : {"LOGINFIRST", "language"})
        VORQCefCookieManager::Instance()->CheckCookies({QString::fromLatin1(name)},
                                                       [answers](bool found) { answers->exist.push_back(found); });
    ASSERT_TRUE(pumpUntil([&] { return answers->loginAnswered && answers->exist.size() == 2; }, 10000));
    // Reaching the mirror's time limit would also end the wait, so the time shows that the answer
    // came from the store's report.
    EXPECT_LT(clock.elapsed(), CookieMirror::LoadWaitMs) << "answered once the store had reported";
    EXPECT_EQ(answers->first, "stored-first");
    EXPECT_EQ(answers->second, "stored-second");
    EXPECT_EQ(answers->exist, (std::vector<bool>{true, false}));
}

TEST(ViewTest, MailLinksLeaveOnlyByTheUsersClick)
{
    UrlCatcher catcher;
    // Catches mailto addresses inside the program, so that no mail program opens during the test.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/mail.html")))));
    // Two attempts without the user: a click made by script and a direct navigation.
    page.view->ExecuteJavaScript(QStringLiteral("document.querySelector('a').click();"
                                                "location.href = 'mailto:script@zorvan.test';"));
    pumpFor(1000);
    EXPECT_TRUE(catcher.opened.isEmpty()) << "a page cannot open mail on its own";
    QWidget* render = renderWidget(*page.view);
    ASSERT_NE(render, nullptr);
    // A real input event at a point on the page's link. For the engine this is the user's doing,
    // unlike the scripted click.
    QTest::mouseClick(render, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    ASSERT_TRUE(pumpUntil([&] { return !catcher.opened.isEmpty(); }, 10000));
    pumpFor(300);
    // Exactly one address, that of the link. The script's own address must not turn up late
    // either.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:agent@zorvan.test"))});
    // The catcher lives in this function, so its registration has to end before it does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST(ViewTest, ADownloadAsksWhereWithTheSuggestedName)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved.txt"));
    auto suggested = std::make_shared<QStringList>();
    // Takes the place of the save dialog: it notes the proposed path and answers with a different
    // file name. Both captures are copies, because the chooser is held outside this function.
    ClientHandler::SetSaveFileChooser([suggested, target](const QString& path) {
        suggested->append(path);
        return target;
    });
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    page.view->ExecuteJavaScript(QStringLiteral("location.href = '/web/download';"));
    // Polls the content and not just the file's existence, since a download may exist before it is
    // complete.
    const bool saved = pumpUntil([&] { return testsupport::readFile(target.toStdString()) == "the report\n"; }, 10000);
    // Replaced before the checks, so that a failing one cannot leave this test's chooser to later
    // tests. The new one answers with an empty path.
    ClientHandler::SetSaveFileChooser([](const QString&) { return QString(); });
    ASSERT_TRUE(saved);
    ASSERT_EQ(suggested->size(), 1);
    // The proposal is report.txt while the file went to saved.txt, so the chooser's answer
    // decides.
    EXPECT_TRUE(suggested->first().endsWith(QLatin1String("/report.txt"))) << suggested->first().toStdString();
}

TEST(ViewTest, HtmlGoesInAsUtf8AtAnySize)
{
    ViewUnderTest page(PanelPage);
    page.view->LoadHtml(QStringLiteral("<p>h\u00e9llo \u4f60\u597d</p>"));
    ASSERT_TRUE(pumpUntil([&] { return page.finished > 0; }, 10000));
    EXPECT_TRUE(page.view->GetTextSync().contains(QStringLiteral("h\u00e9llo \u4f60\u597d")));

    // 3 MiB is more than QWebEngineView::setHtml() can show, as its limit is 2 MB after encoding.
    // The sentence at the end shows that nothing was cut off.
    const QString big = QStringLiteral("<p>") + QString(3 * 1024 * 1024, QLatin1Char('a'))
                        + QStringLiteral("</p><p>end of the big page \u00e9</p>");
    page.view->LoadHtml(big);
    // Waits for the text and not for a finish, because page.finished is already above zero from
    // the first document.
    ASSERT_TRUE(pumpUntil(
        [&] { return page.view->GetTextSync().contains(QStringLiteral("end of the big page \u00e9")); }, 20000));
}

TEST(ClientHandlerTest, MenusOfferWhatWasClickedOn)
{
    ViewUnderTest page(PanelPage);
    // A handler made only for this test. The menu depends on the kind set by SetViewInfo() and on
    // the parameters passed in.
    ClientHandler handler;
    handler.SetViewInfo(PanelPage, QStringLiteral("p"));
    auto ids = [&](const ClientHandler::MenuParams& params) {
        std::vector<int> shown;
        for (const ClientHandler::MenuItem& item : handler.OnBeforeContextMenu(page.view.get(), params))
            shown.push_back(item.id);
        return shown;
    };
    ClientHandler::MenuParams plain;
    plain.canGoForward = true;
    EXPECT_EQ(ids(plain), (std::vector<int>{100, 101, 102, 0, 26500}));
    const std::vector<ClientHandler::MenuItem> items = handler.OnBeforeContextMenu(page.view.get(), plain);
    // Going back was not offered in the parameters, so the first entry is listed but disabled.
    // canGoForward enables the second.
    EXPECT_FALSE(items.at(0).enabled);
    EXPECT_TRUE(items.at(1).enabled);
    EXPECT_EQ(items.at(2).accelerator, QKeySequence(Qt::CTRL | Qt::Key_R));

    ClientHandler::MenuParams imageInSelection;
    imageInSelection.onImage = true;
    imageInSelection.hasSelection = true;
    // With an image and a selection under the click, the navigation entries give way to those for
    // the image and the text.
    EXPECT_EQ(ids(imageInSelection), (std::vector<int>{26503, 26504, 113}));

    handler.SetViewInfo(ChatPage, QStringLiteral("p"));
    // A chat view has no menu, whatever was clicked on.
    EXPECT_TRUE(ids(imageInSelection).empty());
}

TEST(ViewTest, PageDialogsWaitForTheViewsFirstAnswer)
{
    // Takes over the channel first, so that the script's call at the end is recorded.
    auto record = recordCalls();
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    QStringList asked;
    ICefWebView* view = page.view.get();
    // Answers from inside the signal, before the handler returns. The prompt below is answered 50
    // ms later, so both ways are covered.
    QObject::connect(view, &ICefWebView::SigJsDialogConfirm, view, [&asked, view](const QString& message) {
        asked.append(message);
        view->ContinueJsDialog(true, QString());
        view->ContinueJsDialog(false, QString()); // too late: the first answer stands
    });
    QObject::connect(view, &ICefWebView::SigJsDialogPrompt, view,
                     [&asked, view](const QString& message, const QString& defaultText) {
                         asked.append(message + QLatin1Char('/') + defaultText);
                         QTimer::singleShot(50, view, [view] { view->ContinueJsDialog(true, QStringLiteral("typed")); });
                     });
    // The script halts at each dialog until it is answered, so its call arrives only after both
    // answers.
    page.view->ExecuteJavaScript(QStringLiteral(
        "ZorvanOnlineClientApp.sendToMaster(JSON.stringify([confirm('sure?'), prompt('name?', 'none')]));"));
    ASSERT_TRUE(pumpUntil([&] { return !record->empty(); }, 10000));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("sure?"), QStringLiteral("name?/none")}));
    // true is the first answer to the confirm, not the later false. "typed" replaces the prompt's
    // default of "none".
    EXPECT_EQ(record->front().args.value(0).toString(), QStringLiteral("[true,\"typed\"]"));
}

TEST(ViewTest, ZoomStepsThroughTheTableAndResets)
{
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    QSignalSpy percents(page.view.get(), &ICefWebView::SigGetZoomPercent);
    page.view->GetZoomPercent();
    page.view->ZoomOut();
    page.view->GetZoomPercent();
    page.view->ZoomReset();
    page.view->ZoomIn();
    page.view->GetZoomPercent();
    // Nothing was pumped since the first question, so each GetZoomPercent() has to answer before
    // it returns.
    ASSERT_EQ(percents.count(), 3);
    EXPECT_DOUBLE_EQ(percents.at(0).at(0).toDouble(), 1.0);
    // In this interface ZoomOut() raises the reported value and ZoomIn() lowers it.
    EXPECT_GT(percents.at(1).at(0).toDouble(), 1.0);
    // Below 1.0 only because ZoomReset() took effect: a step down from the raised value would
    // merely have returned to 1.0.
    EXPECT_LT(percents.at(2).at(0).toDouble(), 1.0);
}

TEST(ViewTest, FindReportsTheMatchesOfItsSearch)
{
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    QSignalSpy results(page.view.get(), &ICefWebView::SigFindResult);
    // Upper case on purpose: the page has the word in lower case, and with the fourth argument
    // false it still matches. The 7 comes back with the result and tells which search it belongs
    // to.
    page.view->Find(7, QStringLiteral("PAGE"), true, false, false);
    ASSERT_TRUE(pumpUntil([&] { return results.count() > 0; }, 5000));
    EXPECT_EQ(results.first().at(0).toInt(), 7);
    EXPECT_EQ(results.first().at(1).toInt(), 1);
    EXPECT_TRUE(results.first().at(3).toBool());
    page.view->StopFinding(true);
    // The same kind of search with the fourth argument true: PLAIN no longer matches "plain".
    page.view->Find(8, QStringLiteral("PLAIN"), true, true, false);
    ASSERT_TRUE(pumpUntil([&] { return results.count() > 1; }, 5000));
    EXPECT_EQ(results.last().at(1).toInt(), 0) << "case counts when asked to";
}

TEST(ViewTest, APageIsDrawnInItsView)
{
    ViewUnderTest page(PanelPage);
    ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
    page.view->ExecuteJavaScript(QStringLiteral("document.body.style.background = 'rgb(51, 102, 204)';"));
    // Drawn a little after the script ran; the picture is written for a look by eye.
    QImage shot;
    // Grabs the view again and again, since a single picture might be taken before the new colour
    // is drawn.
    ASSERT_TRUE(pumpUntil(
        [&] {
            shot = page.view->grab().toImage();
            // A point 10 pixels in from the lower right corner, where the background shows and no
            // text is in the way.
            return !shot.isNull() && shot.pixelColor(shot.width() - 10, shot.height() - 10) == QColor(51, 102, 204);
        },
        10000));
    shot.save(QStringLiteral("cef_view_plain.png"));
}

// The program ends with pages of two profiles open, one of them showing its tools: run
// again as a child, which leaves them open when its test returns.
TEST(ViewTest, TheProgramEndsCleanlyWithPagesOpen)
{
    const char childVariable[] = "VORQ_CEF_END_WITH_PAGES_OPEN";
    if (qEnvironmentVariableIsSet(childVariable)) {
        // Not deleted on purpose: a ViewUnderTest on the stack would close its page at the return,
        // and the end of the engine would find nothing open.
        auto* first = new ViewUnderTest(PanelPage);
        ASSERT_TRUE(first->load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
        first->view->AttachDevTools(first->view.get());
        // Puts the second page on another profile. The scope ends at the return, but the view
        // stays.
        Account account(QStringLiteral("agent-end"), QStringLiteral("shop-1"));
        auto* second = new ViewUnderTest(PluginPage);
        ASSERT_TRUE(second->load(QUrl(pageUrl(subHost, QStringLiteral("/web/cookies")))));
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Starts this same program with this one test. The filter repeats the test's name, so the two
    // have to be changed together.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ViewTest.TheProgramEndsCleanlyWithPagesOpen")});
    ASSERT_TRUE(child.waitForStarted(10000));
    // Pumps events while waiting, so the engine in this process keeps running. The limit covers a
    // full engine start and end in the child.
    ASSERT_TRUE(pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    // A crash while shutting down shows up here or in the exit code, even after the child's test
    // itself has passed.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matches no test would also exit with 0, so the line for one passed test is
    // required.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // Part of the warning that Qt WebEngine prints when a profile is released before its pages.
    EXPECT_FALSE(output.contains("still not deleted")) << output.toStdString();
}

// The page's own menu, opened as a right click does: a choice reaches its effect, and a page
// closed while the menu is up closes the menu and goes once the menu has returned.
TEST(ViewTest, APageClosedUnderItsContextMenuEndsTheMenuCleanly)
{
    struct Case
    {
        const char* name;
        bool closePage; // else the menu's reload is chosen
    };
    for (const Case c : {Case{"reload chosen", false}, Case{"page closed under the menu", true}}) {
        SCOPED_TRACE(c.name);
        ViewUnderTest page(PanelPage);
        ASSERT_TRUE(page.load(QUrl(pageUrl(homeHost, QStringLiteral("/web/plain.html")))));
        // Becomes null when the view is deleted, which page.view cannot tell after it has released
        // the view.
        QPointer<QCefWebView> view = page.view.get();
        const int loadsBefore = page.finished;
        int menusSeen = 0;
        QTimer watch;
        watch.setInterval(5);
        // The menu runs an event loop of its own while it is open. This timer keeps firing in that
        // loop and so gets hold of the menu.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped on the first sighting, so that the action below happens once per menu.
            watch.stop();
            ++menusSeen;
            if (c.closePage) {
                // Ownership is released first, otherwise the end of ViewUnderTest would delete the
                // view a second time. From here on only the QPointer may be used to look at it.
                page.view.release()->deleteLater();
                return;
            }
            for (QAction* action : menu->actions()) {
                // Picks the entry by its id and not by its text or position, so other entries may
                // come and go.
                if (action->data().toInt() == ClientHandler::MenuReload)
                    menu->setActiveAction(action);
            }
            // Return triggers the active entry, as a user's choice from the keyboard would.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        watch.start();
        // A right click on the page: the engine asks for the menu.
        QWidget* render = renderWidget(*page.view);
        ASSERT_NE(render, nullptr);
        const QPoint at(20, 20);
        QTest::mousePress(render, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(render, Qt::RightButton, Qt::NoModifier, at);
        // Both parts are needed: before the menu opens there is no popup either, so its absence
        // alone would end the wait at once.
        EXPECT_TRUE(pumpUntil([&] { return menusSeen == 1 && !QApplication::activePopupWidget(); }, 10000));
        watch.stop();
        EXPECT_EQ(menusSeen, 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (c.closePage) {
            EXPECT_TRUE(pumpUntil([&] { return view.isNull(); }));
        } else {
            ASSERT_FALSE(view.isNull());
            // The reload shows as one more finished load than before the click.
            EXPECT_TRUE(pumpUntil([&] { return page.finished > loadsBefore; }, 10000));
        }
    }
}
