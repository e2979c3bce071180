// The "Chat" page as the agent uses it: the chat panel with the workbench's own packaged
// page in its real engine view, registered as the dialog frame, its conversation opened on
// the real core logged in on the stand-in; what the agent types and clicks in the panel's
// view goes through the desktop to the stand-in, and what the page shows is read back from
// its DOM.
#include "UiHarness.h"

#include "agent/AgentKit.h"
#include "agent/AgentChat.h"
#include "common/SaveDialogs.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace uiharness;

namespace {

const char kDialogView[] = "dialog_frame_webview";
// Base time of the thirty messages in the paging test: message i is i minutes later, so they run
// from 09:30 to 09:59 local time and their order by time is their order by number.
const u64 kGroupMorning = u64(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());

// The panel, its view and the load result are shared by the whole suite, while the folder and the
// pull counter are new for each test. Rows of earlier tests can therefore still be in a
// conversation, which is why message ids carry a time stamp and waits go by id.
class ChatPageTest : public ::testing::Test
{
protected:
    // One panel and one page load for every test: a new view's first load is slow.
    static void SetUpTestSuite()
    {
        // A workbench that did not start leaves s_loaded false and the pointers null; SetUp then
        // asks again and fails each test with the returned text.
        if (!startWorkbench().empty())
            return;
        s_panel = new vorq::BKChatPanelWidget;
        s_panel->init();
        s_panel->resize(520, 600);
        s_panel->show();
        s_web = s_panel->webWidget();
        // The outcome is only kept here and is asserted in SetUp. The && keeps page() from being
        // called on a null view.
        s_loaded = s_web && testsupport::pumpUntil(
                                [] { return scriptsRan(page()); },
                                90000);
    }
    // Only the panel is deleted; the view was obtained from it, so its pointer is just cleared.
    static void TearDownTestSuite()
    {
        delete s_panel;
        s_panel = nullptr;
        s_web = nullptr;
    }

    // A failed ASSERT here keeps the test body from running, so the tests use s_panel and page()
    // without checking them for null.
    void SetUp() override
    {
        ASSERT_EQ(startWorkbench(), "");
        ASSERT_TRUE(s_loaded) << "the chat page did not load";
        ASSERT_TRUE(folder.isValid());
    }

    static QWebEnginePage* page() { return pageOf(s_web); }

    // The desktop shows the group; the page has asked its first page.
    void openGroup(const std::string& gid)
    {
        // Read before the session is selected, so a pull raised during that call already counts as
        // new. Read afterwards, it could include that pull, and the wait below would look for one
        // more that never comes.
        const int asked = pulls();
        vorq::VORQCefBusiness::Instance()->GetDialogResponse()->SelectSession(gid, "", "", "", "", "");
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return s_panel->sessionId().find(gid) != std::string::npos && pulls() > asked; }, 20000));
        EXPECT_FALSE(s_panel->chatId().empty());
        // 2 is the kind of a group chat; the one-to-one chat opened later in the suite reports 1.
        EXPECT_EQ(s_panel->kind(), 2);
    }
    // The page's pull requests so far, as the desktop heard them.
    int pulls() const { return *m_pulls; }

    static void push(const std::vector<Json::Value>& messages, bool toTheAgent)
    {
        // The messages go in through the server's chat script, and its "kept" count has to match,
        // so a message the server did not keep fails here and not in a later wait for its row.
        const Json::Value script = testsupport::chatMessagesScript(messages, toTheAgent);
        EXPECT_EQ(int(messages.size()), testsupport::scriptChat(standIn(), script)["kept"].asInt());
    }
    static Json::Value keptByServer(const std::string& msgID)
    {
        // Callers poll "kept" until it is 1 and only then read "packet", because a message reaches
        // the server some time after its row appears in the page.
        return testsupport::storedChatMessage(standIn(), msgID);
    }

    // The agent writes into the page's input box and presses Enter.
    static void type(const QString& text)
    {
        // The engine handles clicks and keys asynchronously, so each step is confirmed in the DOM
        // before the next: focus before the first key, the complete text before Return. The value
        // must equal the text exactly, so the box has to be empty on entry; a leftover "a" before
        // "b" would read "ab" and time out.
        ASSERT_TRUE(clickElement(s_web, QStringLiteral("#editor")));
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return evaluate(page(), "document.activeElement === document.getElementById('editor')").toBool(); },
            10000));
        QTest::keyClicks(inputOf(s_web), text);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return evaluate(page(), "document.getElementById('editor').value").toString() == text; }, 10000));
        QTest::keyClick(inputOf(s_web), Qt::Key_Return);
    }
    static bool shown(const QString& selector)
    {
        // Tells whether the element exists, not whether it is visible. The selector goes through
        // jsText because it has double quotes of its own.
        return evaluate(page(), QStringLiteral("document.querySelector(%1) !== null").arg(jsText(selector))).toBool();
    }
    // Whether the quote bar above the input box shows.
    static bool quoteShown()
    {
        // The bar is judged by its computed display and not by its presence, since the element is
        // expected in the page even while hidden.
        return evaluate(page(), "getComputedStyle(document.getElementById('quote')).display !== 'none'").toBool();
    }
    static QString rowSelector(const std::string& id, const char* inside = "")
    {
        // For the id "g7-ask-5" and ".bubble" this gives .row[data-id="g7-ask-5"] .bubble. Both
        // values are put in by one arg call, so a "%2" inside an id would not be replaced in its
        // turn.
        return QStringLiteral(".row[data-id=\"%1\"] %2").arg(QString::fromStdString(id), QString::fromLatin1(inside));
    }
    // Opens the row's menu and chooses the item.
    static bool choose(const std::string& id, const char* item)
    {
        // The steps are chained with &&: right-click the bubble, wait for the item, click it. An
        // item the menu does not offer makes this false after ten seconds.
        const QString selector = QStringLiteral(".menu-item[data-menu=\"%1\"]").arg(QLatin1String(item));
        return clickElement(s_web, rowSelector(id, ".bubble"), Qt::RightButton)
            && testsupport::pumpUntil([&] { return shown(selector); }, 10000) && clickElement(s_web, selector);
    }

    static vorq::BKChatPanelWidget* s_panel;
    static vorq::ICefWebWidget* s_web;
    static bool s_loaded;
    QTemporaryDir folder;
    // Connected when the test object is built, so pulls are counted from zero for each test. The
    // connection's context is the singleton, which outlives the test; the lambda holds a share of
    // the counter so that later signals still have a valid one to raise.
    std::shared_ptr<int> m_pulls = [] {
        auto count = std::make_shared<int>(0);
        QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigDialogPullDownRefresh,
                         vorq::VORQCefBusiness::Instance(), [count](vorq::FrameRecordPtr) { ++*count; });
        return count;
    }();
};

vorq::BKChatPanelWidget* ChatPageTest::s_panel = nullptr;
vorq::ICefWebWidget* ChatPageTest::s_web = nullptr;
bool ChatPageTest::s_loaded = false;

} // namespace

// Follows one exchange through its stages: the colleague's question, the agent's answer, an answer
// with a quote, and the revoke of the first answer. The ids in ask and sent tie the page's rows to
// the server's records throughout.
TEST_F(ChatPageTest, TheAgentsTextGoesToTheGroupWithItsQuoteAndARevokeFromTheMenuBecomesATip)
{
    openGroup("g7");
    const std::string ask = "g7-ask-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    // The text has tags on purpose: they must come back as plain characters, whereas a page that
    // took them as markup would show "late" in bold without them.
    push({agent::colleagueMessage("g7", ask, "text", "Who takes the <b>late</b> shift?", 0)}, true);
    const ListRow theirs = awaitListRow(page(), ask, [](const ListRow&) { return true; });
    EXPECT_EQ(theirs.side, "left");
    EXPECT_EQ(theirs.text, "Who takes the <b>late</b> shift?");

    type(QStringLiteral("I can take it"));
    // The id is read from the agent's new row, and the same id then finds the message at the
    // server. An empty id means that no such row appeared.
    const std::string sent = awaitOwnRow(page(), "I can take it");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(awaitListRow(page(), sent, [](const ListRow& r) { return r.state == "sent"; }).state, "sent");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keptByServer(sent)["kept"].asInt() == 1; }, 20000));
    EXPECT_EQ(keptByServer(sent)["packet"]["gid"].asString(), "g7");
    EXPECT_EQ(keptByServer(sent)["packet"]["body"]["content"].asString(), "I can take it");
    EXPECT_EQ(evaluate(page(), "document.getElementById('editor').value").toString(), "") << "the box is empty again";

    // A quote of the colleague's question travels with the next text.
    ASSERT_TRUE(choose(ask, "quote"));
    // The bar must be up before typing, or the text could go out without its quote.
    ASSERT_TRUE(testsupport::pumpUntil([] { return quoteShown(); }, 10000));
    type(QStringLiteral("Until ten"));
    const std::string quoted = awaitOwnRow(page(), "Until ten");
    ASSERT_FALSE(quoted.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keptByServer(quoted)["kept"].asInt() == 1; }, 20000));
    // The quote travels as a reference to the quoted message's id.
    EXPECT_EQ(keptByServer(quoted)["packet"]["body"]["reply"]["msgId"].asString(), ask);
    EXPECT_FALSE(quoteShown()) << "the quote was used";

    // Revoke, from the menu of the agent's own text only.
    ASSERT_TRUE(clickElement(s_web, rowSelector(ask, ".bubble"), Qt::RightButton));
    // Waiting for the quote item proves that the menu is open; without it, a missing revoke item
    // could merely mean that the menu had not appeared yet.
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".menu-item[data-menu=\"quote\"]"); }, 10000));
    EXPECT_FALSE(shown(".menu-item[data-menu=\"revoke\"]")) << "the colleague's message is not the agent's";
    // Counted beforehand, so that only a revoke received after the click ends the wait, and back()
    // is then the newest one.
    const std::size_t revokes = receivedOf("revoke_message").size();
    ASSERT_TRUE(choose(sent, "revoke"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("revoke_message").size() > revokes; }, 20000));
    EXPECT_EQ(receivedOf("revoke_message").back()["body"]["uuid"].asString(), sent);
    // The row keeps its id and changes its kind, so it is looked up by the id of the text that was
    // sent.
    const ListRow tip = awaitListRow(page(), sent, [](const ListRow& r) { return r.kind == "revoked"; });
    EXPECT_EQ(tip.kind, "revoked");
    EXPECT_EQ(tip.side, "tip");
    // Grabbed once the engine has painted the change.
    testsupport::pumpFor(300);
    EXPECT_TRUE(saveImage(s_web->GetWidget()->grab().toImage(), "chat_group"));
}

// Thirty messages for g8 are pushed while g7 is open, and g8 is opened only once all of them are
// in the database. The test then reads them back page by page and searches among them.
TEST_F(ChatPageTest, OlderPagesComeFromTheStoreAtTheTopAndASearchListsItsHits)
{
    // Kept by the workbench while another chat is open.
    const std::string gid = "g8";
    openGroup("g7");
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    std::vector<Json::Value> earlier;
    // Numbers 3, 13 and 23 leave a remainder of 3 and get the "Stocktaking" text; the other 27 are
    // notes. The ids end in -0 to -29, oldest first.
    for (int i = 0; i < 30; ++i)
        earlier.push_back(agent::colleagueMessage(gid, gid + "-" + stamp + "-" + std::to_string(i), "text",
                                                  (i % 10 == 3 ? "Stocktaking " : "Note ") + std::to_string(i),
                                                  kGroupMorning + u64(i) * 60000));
    push(earlier, true);
    const std::string db = agent::chatDbPath(workbenchAgent().userFolder(), 2);
    // The database is read afresh on each poll, and only ids with this run's stamp count, so
    // messages left by earlier runs do not end the wait early. The error text is not looked at;
    // the count of 30 alone decides.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            std::vector<agent::StoredMessage> stored;
            std::string error;
            agent::readStoredMessages(db, stored, error);
            return std::count_if(stored.begin(), stored.end(), [&](const agent::StoredMessage& m) {
                       return m.msgID.find(stamp) != std::string::npos;
                   }) == 30;
        },
        30000));
    const std::string last = gid + "-" + stamp + "-29";
    openGroup(gid);
    // The newest page first, then the rest as the agent scrolls to the top.
    ASSERT_EQ(awaitListRow(page(), last, [](const ListRow&) { return true; }, 30000).id, last);
    const std::string first = gid + "-" + stamp + "-0";
    // Each round gives the oldest row half a second to appear and otherwise scrolls to the top,
    // which makes the page ask for the next older messages. This repeats because one scroll need
    // not reach message 0, and the number of pages does not matter.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (!awaitListRow(page(), first, [](const ListRow&) { return true; }, 500).id.empty())
                return true;
            evaluate(page(), "document.getElementById('list').scrollTop = 0; true");
            return false;
        },
        30000));
    // Exactly 30 rows means that no message was lost or doubled where two pages meet. It also
    // needs g8 to hold nothing else, so another test that writes to g8 would break this count.
    EXPECT_EQ(listRows(page()).size(), 30u);
    EXPECT_EQ(listRows(page()).front().text, "Note 0");

    ASSERT_TRUE(clickElement(s_web, QStringLiteral("#keyword")));
    QTest::keyClicks(inputOf(s_web), QStringLiteral("Stocktaking"));
    QTest::keyClick(inputOf(s_web), Qt::Key_Return);
    // The hits are sorted as strings before comparing, so the page's own order does not matter;
    // that is why 13 and 23 come before 3. On a timeout the found list's text is printed.
    EXPECT_TRUE(testsupport::pumpUntil(
        [] {
            return evaluate(page(), "Array.from(document.querySelectorAll('#found .hit')).map(h => h.textContent)"
                                    ".sort().join('|')")
                       .toString()
                == "colleague01: Stocktaking 13|colleague01: Stocktaking 23|colleague01: Stocktaking 3";
        },
        20000))
        << evaluate(page(), "document.getElementById('found').textContent").toString().toStdString();
}

// Three clicks on the colleague's messages, each with its own effect in the desktop: a save
// dialog, a signal to open the picture, and a change of conversation. The last one leaves the
// shared panel in the one-to-one chat, so a test that needs a group has to open it itself.
TEST_F(ChatPageTest, AFileIsSavedWhereTheAgentChoseAPictureOpensTheViewerAndANameOpensTheOneToOneChat)
{
    openGroup("g7");
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string files = standIn().httpBase() + "/files/";
    standIn().putFile("ui/rota.pdf", "%PDF rota");
    const std::string file = "g7-file-" + stamp;
    const std::string image = "g7-image-" + stamp;
    push({agent::colleagueMessage("g7", file, "file", "rota.pdf", 0, files + "ui/rota.pdf"),
          agent::colleagueMessage("g7", image, "image", "", 0, files + "ui/rota.png")},
         true);
    awaitListRow(page(), image, [](const ListRow&) { return true; });

    // Open: where the file lies is asked first; never saved, it is saved where the agent
    // chooses.
    auto dialogs = testsupport::answerSaveDialogs(folder.path());
    // The dialog answerer is set up before this click, so it is already there when the dialog
    // comes up.
    ASSERT_TRUE(clickElement(s_web, rowSelector(file, ".action[data-action=\"open\"]")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialogs->suggested.empty(); }, 20000));
    // Only the file name is compared; the folder the dialog starts in is left open.
    EXPECT_EQ(QFileInfo(dialogs->suggested.front()).fileName(), "rota.pdf");
    const QString saved = folder.path() + "/rota.pdf";
    // Waits for the full content and not just for the file, which can exist before it is
    // completely written.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) && f.readAll() == "%PDF rota";
    }, 30000));
    dialogs->stop = true;

    // The connection below lasts as long as s_panel, longer than this test, so the list is shared
    // with the lambda instead of being captured by reference.
    auto opened = std::make_shared<std::vector<std::string>>();
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigDialogOpenAttachFile, s_panel,
                     [opened](const QString& id, const QString& url, int) {
                         opened->push_back(id.toStdString() + " " + url.toStdString());
                     });
    ASSERT_TRUE(clickElement(s_web, rowSelector(image, ".thumb")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !opened->empty(); }, 20000));
    // Each entry is the message id, a space and the address, so one comparison checks both.
    EXPECT_EQ(opened->front(), image + " " + files + "ui/rota.png");

    // The colleague's name: the one-to-one chat with them.
    ASSERT_TRUE(clickElement(s_web, rowSelector(image, ".name")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return s_panel->kind() == 1; }, 20000));
    // The kind can change before the page has redrawn. Waiting for an empty list makes sure the
    // group's rows are gone before typing, and it relies on there being no earlier messages with
    // this colleague.
    ASSERT_TRUE(testsupport::pumpUntil([] { return listRows(page()).empty(); }, 20000));
    type(QStringLiteral("About the rota"));
    const std::string direct = awaitOwnRow(page(), "About the rota");
    ASSERT_FALSE(direct.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keptByServer(direct)["kept"].asInt() == 1; }, 20000));
    const Json::Value packet = keptByServer(direct)["packet"];
    // A one-to-one message is addressed by the receiver's pin. The group id may be absent or
    // empty; both pass.
    EXPECT_EQ(packet["to"]["pin"].asString(), "colleague01");
    EXPECT_FALSE(packet.isMember("gid") && !packet["gid"].asString().empty());
}

// The conversation's messages are a list the keys walk: back from the send button through
// the input box, the keyboard comes to the newest message, Up goes to the one before, each
// heard as who wrote what, and Return on a picture opens it in the viewer as a click does.
TEST_F(ChatPageTest, TheKeysWalkTheMessagesAndReturnOpensAPictureInTheViewer)
{
    openGroup("g7");
    const std::string stamp = std::to_string(QDateTime::currentMSecsSinceEpoch());
    const std::string files = standIn().httpBase() + "/files/";
    const std::string text = "g7-text-" + stamp;
    const std::string image = "g7-keys-image-" + stamp;
    push({agent::colleagueMessage("g7", text, "text", "Who takes the late shift?", 0),
          agent::colleagueMessage("g7", image, "image", "", 0, files + "ui/shift.png")},
         true);
    awaitListRow(page(), image, [](const ListRow&) { return true; });
    auto opened = std::make_shared<std::vector<std::string>>();
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigDialogOpenAttachFile, s_panel,
                     [opened](const QString& id, const QString& url, int) {
                         opened->push_back(id.toStdString() + " " + url.toStdString());
                     });

    QWidget* keys = inputOf(s_web);
    ASSERT_NE(keys, nullptr);
    s_panel->activateWindow();
    // Keyboard focus needs an active window, so the key steps wait for the window system to grant
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s_panel));
    // Into the page backwards, as Shift+Tab comes from the next control: its send button.
    keys->clearFocus();
    // Clearing the focus first makes this a real change of focus even if the view already had it.
    // The backtab reason makes the engine enter the page from its last control.
    keys->setFocus(Qt::BacktabFocusReason);
    // Gives "<id> | <label>" for the focused element. A message row is named by its data-id, a
    // control such as "send" or "editor" by its element id.
    const auto on = [] {
        return evaluate(page(), "(() => { const at = document.activeElement;"
                                " return at ? (at.dataset.id || at.id) + ' | ' + (at.getAttribute('aria-label') || '')"
                                " : ''; })()")
            .toString()
            .toStdString();
    };
    // Matches the id only at the start and together with " |", so an id that is merely the
    // beginning of another, such as "g7-text-1" of "g7-text-12", does not pass.
    const auto reach = [&](const std::string& id) {
        return testsupport::pumpUntil([&] { return on().rfind(id + " |", 0) == 0; }, 10000);
    };
    ASSERT_TRUE(reach("send")) << on();
    QTest::keyClick(keys, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(reach("editor")) << on();
    QTest::keyClick(keys, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(reach(image)) << on();
    EXPECT_NE(on().find(": Picture"), std::string::npos) << on();
    QTest::keyClick(keys, Qt::Key_Up);
    ASSERT_TRUE(reach(text)) << on();
    EXPECT_NE(on().find(": Who takes the late shift?"), std::string::npos) << on();
    QTest::keyClick(keys, Qt::Key_Down);
    ASSERT_TRUE(reach(image)) << on();
    // Walking over the picture must not open it, so the entry that follows can only come from
    // Return.
    EXPECT_TRUE(opened->empty());
    QTest::keyClick(keys, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !opened->empty(); }, 20000));
    EXPECT_EQ(opened->front(), image + " " + files + "ui/shift.png");
}

// Checks the path of a script error from the page to the desktop: a handler that throws is
// registered under a type of its own and then called through the page's entry point for pushes.
TEST_F(ChatPageTest, APushThePageCannotTakeReachesTheDesktopsLog)
{
    // Capturing starts before the script runs, so the error line cannot be missed.
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    evaluate(page(), "Workbench.Bridge.on('probe', () => { throw new Error('no probe here'); }); "
                     "onMasterMessage({type: 'probe', id: '', body: {}}); true");
    // The expected line names the push type and the error's own text. It is polled for, since the
    // page's report reaches the log some time after evaluate returns.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return log.text().find("dialog log: push probe failed: Error: no probe here") != std::string::npos; },
        20000))
        << log.text();
}
