// The red-packet and material-space dialogs with their pages from the workbench's own
// packages in the engine, over a consultation the reception page shows: what the agent
// does in the dialog's page reaches the chat on the stand-in, and what the chat answers
// is stored and shown in the reception page under the dialog.
#include "UiHarness.h"

#include "agent/AgentChat.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/webPage/MaterialSpaceDialog.h"
#include "vorq_ui/webPage/RedPacketDialog.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace uiharness;

namespace dialogpagestest {

// The same name goes to the window's view and to the loading of the packaged page, so both speak
// of one view.
const char kReceptionView[] = "reception_frame_webview";
const int kPageMs = 60000;
const int kAnswerMs = 20000;

// Keeps every red-packet push a page of the dialog is given, in window.__pushes, from
// the page's current document on and, inserted as a page script, for the documents of
// later loads (the page sets window.callRedPacket itself).
const char kPushRecorder[] = R"((() => {
    let real = typeof window.callRedPacket === 'function' ? window.callRedPacket : null;
    window.__pushes = [];
    Object.defineProperty(window, 'callRedPacket', {configurable: true,
        get() { return real && ((m) => { window.__pushes.push(typeof m === 'string' ? JSON.parse(m) : m); return real(m); }); },
        set(f) { real = f; }});
})(); true;)";

// Base of both suites here. The reception window and its page are made once per suite and shared
// by its tests, while the chat is new for each test. Tests therefore run over a reception page
// that has already shown other customers, and tell their own traffic apart by the customer's pin.
class DialogOverChatTest : public ::testing::Test
{
protected:
    // gtest runs this once for RedPacketPageTest and again for MaterialSpacePageTest, since each
    // derived fixture is a suite of its own. A non-empty string from startWorkbench is its error
    // text; the early return then leaves the window null, and SetUp reports the error for each
    // test.
    static void SetUpTestSuite()
    {
        if (!startWorkbench().empty())
            return;
        s_window = showPageWindow(kReceptionView, 520, 600, &s_web);
        // The result is only kept here, because SetUp is where it can fail the tests that depend
        // on the page.
        s_loaded = loadPackagedPage(s_web, kReceptionView, "receptionHtml",
                                    vorq::UiUtils::getReceptionHtmlDir().toStdString(), QStringLiteral("index.html"));
    }
    static void TearDownTestSuite()
    {
        // Both pointers return to null along with the window, so the next suite, which uses the
        // same static members, starts without a view of the old one.
        delete s_window;
        s_window = nullptr;
        s_web = nullptr;
    }

    void SetUp() override
    {
        // Comparing with the empty string prints the start error itself. A fatal failure in SetUp
        // makes gtest skip the test's body but still run TearDown.
        ASSERT_EQ(startWorkbench(), "");
        ASSERT_TRUE(s_loaded) << "the reception page did not load";
        chat = std::make_unique<vorq::ReceptionChat>();
    }
    // Runs also after a test that stopped at a failed ASSERT with its dialog open, or one whose
    // SetUp stopped before the chat was made; resetting an empty unique_ptr does nothing.
    void TearDown() override
    {
        vorq::RedPacketDialog::closeDialog();
        vorq::MaterialSpaceDialog::closeDialog();
        // A dialog that deletes itself through deleteLater waits for the event loop. This delivers
        // the pending deletions at once, so that the dialogs are gone before the chat whose id
        // they were given, and the next test does not meet them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chat.reset();
    }

    // A new customer's consultation, open in the reception page; the customer's pin.
    std::string openConsultation(const std::string& name)
    {
        static int made = 0;
        const std::string pin = "dlg" + std::to_string(++made) + "-" + name;
        // A failure is recorded without ending the test, and the pin is returned all the same, so
        // the caller goes on.
        EXPECT_TRUE(uiharness::openConsultation(*chat, page(), pin)) << "no first page";
        return pin;
    }
    // The customer sends a red packet; the message's id once the reception page shows it.
    std::string customerSendsRedPacket(const std::string& pin, const std::string& title)
    {
        // Starts from an ordinary text message for its envelope and then turns the body into a
        // red-packet template. The message id is the pin plus "-packet", so one customer can send
        // just one packet through this helper; a second call would repeat the id.
        Json::Value packet = agent::customerMessage(pin, pin + "-packet", "text", "", 0);
        Json::Value& body = packet["body"];
        body.removeMember("content");
        body["type"] = "template2";
        body["template"]["nativeId"] = "red_packet";
        body["data"][0]["redpacket"]["title"] = title;
        body["data"][0]["redpacket"]["id"] = "rp-of-" + pin;
        // State 0 is the packet not yet opened: the row reads "Click to open", and storedState
        // gives 0 for it until the agent takes it.
        body["data"][0]["state"] = 0;
        standIn().push(packet);
        // Any text is accepted here, so a row that shows the wrong text fails the comparison below
        // and prints what it said, instead of running into the time limit.
        const ListRow row = awaitListRow(page(), pin + "-packet", [](const ListRow&) { return true; });
        EXPECT_EQ(row.text, title + "Click to open");
        return pin + "-packet";
    }
    // The state the chat store holds for the red-packet message (the store keeps an int,
    // its information hands it on unsigned). Asked on the chat's queue, so that anything
    // the dialog asked of the chat before has been answered.
    int storedState(const std::string& msgId)
    {
        // The text and the flag are shared with the callback by value. If the wait gives up, the
        // callback can still come later, when this function's locals no longer exist. The flag is
        // set after the text, so a set flag means the text is complete.
        auto text = std::make_shared<std::string>();
        auto answered = std::make_shared<bool>(false);
        VORQCore::shareInstance()->chatService()->getRedPacketInfo(
            chat->chatId(), msgId, [text, answered](const std::string& info) {
                *text = info;
                *answered = true;
            });
        EXPECT_TRUE(testsupport::pumpUntil([answered] { return *answered; }, kAnswerMs));
        Json::Value info;
        // -100 stands for an answer that is no object or has no state, so that a missing state
        // cannot pass for 0, the unopened packet.
        if (!JSONUtils::parseJSON(*text, info) || !info.isObject() || !info.isMember("state"))
            return -100;
        // The cast undoes the unsigned form: a stored -1 handed on as 4294967295 becomes -1 again
        // and compares equal to a negative constant.
        return static_cast<int>(info["state"].asLargestUInt());
    }
    std::string receptionRowText(const std::string& msgId, const std::string& expected)
    {
        // The row changes some time after the store does, so this waits for the expected text.
        // Callers compare the returned text once more, which is what makes a test fail when the
        // text never came.
        return awaitListRow(page(), msgId, [&](const ListRow& r) { return r.text == expected; }).text;
    }

    // The name given here is the one the pages print, as "To Alice Chen" in send mode and "Alice
    // Chen's red packet" in view mode. A send dialog may be given an empty message id, as there is
    // no packet yet.
    vorq::RedPacketDialog* openRedPacket(bool sendMode, const QString& msgId, const std::string& pin)
    {
        return vorq::RedPacketDialog::showDialog(s_window, sendMode, msgId, QString::fromStdString(pin),
                                                 QStringLiteral("im.customer"), QString(),
                                                 QStringLiteral("Alice Chen"), chat->chatId());
    }
    // The text of the element in the dialog's page, once it reads as expected (or the
    // time is up).
    static QString awaitText(vorq::ICefWebWidget* web, const char* selector, const QString& expected,
                             int timeoutMs = kPageMs)
    {
        // Holds the last text read, which is returned even when time runs out, so the caller's
        // comparison shows what the page said instead. The engine page may not exist yet, and the
        // element may not either: both read as an empty string and the polling goes on. The
        // selector is put between single quotes in the script, so it must not contain one.
        QString shown;
        testsupport::pumpUntil(
            [&] {
                QWebEnginePage* engine = pageOf(web);
                shown = engine ? evaluate(engine, QStringLiteral("(document.querySelector('%1') || {}).textContent")
                                                      .arg(QLatin1String(selector)))
                                     .toString()
                               : QString();
                return shown == expected;
            },
            timeoutMs);
        return shown;
    }
    static bool shownInPage(vorq::ICefWebWidget* web, const char* selector)
    {
        // Looks once, without waiting, and only at the element's own hidden property; styles and
        // hidden parents do not count. A missing element gives false just as a hidden one does.
        return evaluate(pageOf(web), QStringLiteral("(() => { const n = document.querySelector('%1');"
                                                    " return !!n && !n.hidden; })()")
                                         .arg(QLatin1String(selector)))
            .toBool();
    }
    // The data of the pushes of the method the recorder kept.
    static std::vector<Json::Value> pushes(vorq::ICefWebWidget* web, const char* method)
    {
        // Before the recorder has run there is no window.__pushes, and the list is empty. A push
        // without data still counts: JSON.stringify writes an undefined array entry as null, so
        // the number of entries equals the number of pushes.
        const QString text = evaluate(pageOf(web), QStringLiteral("JSON.stringify((window.__pushes || [])"
                                                                  ".filter(p => p.method === '%1').map(p => p.data))")
                                                       .arg(QLatin1String(method)))
                                 .toString();
        Json::Value list;
        std::vector<Json::Value> found;
        if (JSONUtils::parseJSON(text.toStdString(), list) && list.isArray())
            for (const Json::Value& data : list)
                found.push_back(data);
        return found;
    }
    static bool awaitPushes(vorq::ICefWebWidget* web, const char* method, std::size_t n)
    {
        // Waits for at least n pushes since the recorder's list was last emptied. A surplus push
        // passes here, so a test that needs an exact number has to compare the size afterwards.
        return testsupport::pumpUntil([&] { return pushes(web, method).size() >= n; }, kAnswerMs);
    }

    // The reception page under the dialog; the dialog's own page is reached with pageOf and the
    // dialog's view.
    static QWebEnginePage* page() { return pageOf(s_web); }

    static vorq::BaseWidget* s_window;
    static vorq::ICefWebWidget* s_web;
    static bool s_loaded;
    std::unique_ptr<vorq::ReceptionChat> chat;
};

vorq::BaseWidget* DialogOverChatTest::s_window = nullptr;
vorq::ICefWebWidget* DialogOverChatTest::s_web = nullptr;
bool DialogOverChatTest::s_loaded = false;

// The gateway bodies of the function's calls the stand-in answered, in order.
std::vector<Json::Value> gatewayBodies(const std::string& functionId)
{
    std::vector<Json::Value> found;
    for (const devserver::HttpExchange& request : standIn().httpRequests()) {
        auto function = request.form.find("functionId");
        auto body = request.form.find("body");
        Json::Value parsed;
        if (function != request.form.end() && function->second == functionId && body != request.form.end()
            && JSONUtils::parseJSON(body->second, parsed))
            found.push_back(parsed);
    }
    return found;
}

// The red-packet messages of the agent to the customer the stand-in received.
std::vector<Json::Value> redPacketsSentTo(const std::string& pin)
{
    std::vector<Json::Value> found;
    for (const Json::Value& packet : receivedOf("chat_message")) {
        // The packets are read through const references, where JsonCpp gives null for a missing
        // member and an empty string for its text. Packets without a pin or template therefore
        // just fail the comparison, and nothing is added to them.
        const Json::Value& body = packet["body"];
        if (packet["to"]["pin"].asString() == pin && body["template"]["nativeId"].asString() == "red_packet")
            found.push_back(body["data"][0]["redpacket"]);
    }
    return found;
}

// The addresses of the pictures of the agent to the customer the stand-in received.
std::vector<std::string> picturesSentTo(const std::string& pin)
{
    // One entry per message, repeats included, so a picture sent twice shows up as two equal
    // addresses.
    std::vector<std::string> found;
    for (const Json::Value& packet : receivedOf("chat_message"))
        if (packet["to"]["pin"].asString() == pin && packet["body"]["type"].asString() == "image")
            found.push_back(packet["body"]["url"].asString());
    return found;
}

// Adds nothing to the base, but its name makes these tests a suite with its own window and
// reception page.
class RedPacketPageTest : public DialogOverChatTest
{
};

TEST_F(RedPacketPageTest, TheSendPageSendsThePacketIntoTheChatAndTheDialogCloses)
{
    const std::string pin = openConsultation("send");
    // QPointer becomes null when the dialog is deleted, which is how the tests notice that it
    // closed. The plain pointer to its view has no such notice and must not be used after that.
    QPointer<vorq::RedPacketDialog> dialog = openRedPacket(true, QString(), pin);
    ASSERT_TRUE(dialog && dialog->webWidget());
    vorq::ICefWebWidget* web = dialog->webWidget();
    // The page of the shipped package, told whom the packet is for.
    ASSERT_EQ(awaitText(web, "#to", QStringLiteral("To Alice Chen")), QStringLiteral("To Alice Chen"));
    EXPECT_TRUE(pageOf(web)->url().isLocalFile());
    EXPECT_TRUE(pageOf(web)->url().path().endsWith(QLatin1String("/redPacketHtml/send.html")));

    // Taken before the first click on send, so that the refused amount "0" would be counted too if
    // it reached the gateway.
    const std::size_t before = gatewayBodies("sendB2CRedPacket").size();
    ASSERT_TRUE(clickElement(web, QStringLiteral("#amount")));
    QTest::keyClicks(inputOf(web), QStringLiteral("0"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#send")));
    EXPECT_EQ(awaitText(web, "#error", QStringLiteral("Enter an amount from 0.01 to 200 yuan")),
              QStringLiteral("Enter an amount from 0.01 to 200 yuan"));

    // More than the shop's account holds: the server's word is shown, the dialog stays.
    ASSERT_TRUE(clickElement(web, QStringLiteral("#amount")));
    // One Backspace for the single character typed before; the amount field keeps its text after a
    // refusal.
    QTest::keyClick(inputOf(web), Qt::Key_Backspace);
    // 150 lies within the page's own limits of 0.01 to 200, so the page lets it out and the
    // refusal comes from the server.
    QTest::keyClicks(inputOf(web), QStringLiteral("150"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#send")));
    EXPECT_EQ(awaitText(web, "#error", QStringLiteral("店铺红包账户余额不足")),
              QStringLiteral("店铺红包账户余额不足"));
    // The button has to be usable again after the refusal, because the same dialog sends the next
    // amount with it.
    EXPECT_FALSE(evaluate(pageOf(web), QStringLiteral("document.getElementById('send').disabled")).toBool());
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_TRUE(redPacketsSentTo(pin).empty());

    ASSERT_TRUE(clickElement(web, QStringLiteral("#amount")));
    // Removes the three characters of "150", so that the field holds "12.5" and not "15012.5".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(inputOf(web), Qt::Key_Backspace);
    QTest::keyClicks(inputOf(web), QStringLiteral("12.5"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#send")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !redPacketsSentTo(pin).empty(); }, kAnswerMs))
        << "no red packet reached the customer";
    const std::vector<Json::Value> calls = gatewayBodies("sendB2CRedPacket");
    // Three amounts were entered and two calls are expected: "0" stops in the page, while 150 and
    // 12.5 go out. With the earlier size as index, calls[before] is the call for 150.
    ASSERT_EQ(calls.size(), before + 2) << "the amount the page refuses went out too";
    EXPECT_EQ(calls[before]["amount"].asString(), "150.00");
    // The amount is sent as text with two decimals, so the typed "12.5" arrives as "12.50".
    EXPECT_EQ(calls.back()["amount"].asString(), "12.50");
    EXPECT_EQ(calls.back()["wishing"].asString(), "Best wishes");
    EXPECT_EQ(calls.back()["customerPin"].asString(), pin);
    EXPECT_EQ(calls.back()["pin"].asString(), "agent01") << "the agent's own pin, not the page's";

    const Json::Value sent = redPacketsSentTo(pin).front();
    EXPECT_EQ(sent["title"].asString(), "Best wishes");
    // rfind with position 0 can match only at the start, so the result is 0 when the id begins
    // with "rp-" and npos otherwise.
    EXPECT_EQ(sent["id"].asString().rfind("rp-", 0), 0u) << sent["id"].asString();
    // Closed, it deletes itself as the event loop comes round.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull(); }, kAnswerMs))
        << "the dialog stayed open after the packet went out";
    // The deleted dialog must no longer be handed out as the current one either.
    EXPECT_EQ(vorq::RedPacketDialog::current(), nullptr);
    EXPECT_FALSE(awaitOwnRow(page(), "Best wishesClick to open").empty()) << "the reception page shows no packet";
}

TEST_F(RedPacketPageTest, SendModeAsksNoInformationAndViewModeOncePerLoad)
{
    const std::string pin = openConsultation("asks");
    const QString msgId = QString::fromStdString(customerSendsRedPacket(pin, "For your patience"));
    // One mode of the dialog: the element and text that tell its page has loaded, and how many
    // setRedPacketInfo pushes each load should bring.
    struct Case
    {
        bool sendMode;
        const char* shown;
        const char* text;
        std::size_t infos;
    };
    for (const Case& c : {Case{true, "#to", "To Alice Chen", 0}, Case{false, "#sender", "Alice Chen's red packet", 1}}) {
        SCOPED_TRACE(c.sendMode ? "send mode" : "view mode");
        // Given the chat's packet in both modes: the send page is told nothing of it.
        QPointer<vorq::RedPacketDialog> dialog = openRedPacket(c.sendMode, msgId, pin);
        ASSERT_TRUE(dialog && dialog->webWidget());
        vorq::ICefWebWidget* web = dialog->webWidget();
        // The first load is over before the recorder is added, so its pushes stay out of the
        // counts below.
        ASSERT_EQ(awaitText(web, c.shown, QLatin1String(c.text)), QLatin1String(c.text));
        // Counted from the next load on: the page's reloads.
        QWebEngineScript recorder;
        recorder.setName(QStringLiteral("push-recorder"));
        recorder.setSourceCode(QLatin1String(kPushRecorder));
        // The script has to run before the page's own ones: the page's later assignment to
        // window.callRedPacket then goes through the recorder's setter, and each call goes through
        // its getter. Until the page assigns its function the getter gives null, so code that
        // tests for the function still sees that there is none.
        recorder.setInjectionPoint(QWebEngineScript::DocumentCreation);
        // The recorder has to share the page's own JavaScript world; in an isolated one the page
        // would not see the property it defines.
        recorder.setWorldId(QWebEngineScript::MainWorld);
        recorder.setRunsOnSubFrames(false);
        pageOf(web)->scripts().insert(recorder);
        for (int load = 1; load <= 2; ++load) {
            SCOPED_TRACE(load);
            // Empties the list of the document about to be replaced. In the second round that list
            // still holds a setCustomerInfo from the first reload, and the wait below could take
            // it for the new one.
            evaluate(pageOf(web), QStringLiteral("window.__pushes = []; true;"));
            web->Reload();
            ASSERT_TRUE(awaitPushes(web, "setCustomerInfo", 1)) << "the reload was not told the customer";
            // Anything the dialog asked of the chat at the load's end has been answered.
            storedState(msgId.toStdString());
            // The wait was satisfied by one or more pushes; this makes it exactly one, after the
            // chat's queue has been drained by storedState.
            EXPECT_EQ(pushes(web, "setCustomerInfo").size(), 1u);
            const std::vector<Json::Value> infos = pushes(web, "setRedPacketInfo");
            ASSERT_EQ(infos.size(), c.infos);
            // Send mode has no entry to look at. In view mode the packet came from the customer,
            // so its direction is "receive" and the receiver is the agent.
            if (!infos.empty()) {
                EXPECT_EQ(infos[0]["redPacketMsgSessionId"].asString(), msgId.toStdString());
                EXPECT_EQ(infos[0]["direction"].asString(), "receive");
                EXPECT_EQ(infos[0]["receiverPin"].asString(), "agent01");
            }
        }
        // Escape in the page closes the dialog, as it does over the dialog.
        ASSERT_TRUE(clickElement(web, QStringLiteral(".title")));
        QTest::keyClick(inputOf(web), Qt::Key_Escape);
        // The next mode opens a dialog of its own, so this one has to be gone first.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull(); }, kAnswerMs)) << "Escape left it open";
    }
}

TEST_F(RedPacketPageTest, WhatTheChatAnswersIsStoredAndShownUnderTheDialog)
{
    const std::string pin = openConsultation("states");
    // The customer's title is shown as text.
    const std::string title = "Thanks <b>for</b> waiting";
    const std::string msgId = customerSendsRedPacket(pin, title);
    QPointer<vorq::RedPacketDialog> dialog = openRedPacket(false, QString::fromStdString(msgId), pin);
    ASSERT_TRUE(dialog && dialog->webWidget());
    vorq::ICefWebWidget* web = dialog->webWidget();
    ASSERT_EQ(awaitText(web, "#sender", QStringLiteral("Alice Chen's red packet")),
              QStringLiteral("Alice Chen's red packet"));
    EXPECT_EQ(awaitText(web, "#wishes", QString::fromStdString(title)), QString::fromStdString(title));
    // Read as markup, the title would leave one b element inside #wishes and lose its tags from
    // the text. No child elements, together with the unchanged text above, shows that it was set
    // as text.
    EXPECT_EQ(evaluate(pageOf(web), QStringLiteral("document.querySelectorAll('#wishes *').length")).toInt(), 0);
    EXPECT_EQ(awaitText(web, "#state", QStringLiteral("Waiting to be opened")), QStringLiteral("Waiting to be opened"));
    ASSERT_TRUE(shownInPage(web, "#grab")) << "a packet the customer sent is opened by the agent";
    EXPECT_EQ(storedState(msgId), 0);
    // The page has already set its function, so the recorder picks it up as the real one and wraps
    // it from here on. No page script is needed because this test does not reload.
    evaluate(pageOf(web), QLatin1String(kPushRecorder));

    // The agent opens it: the stand-in's grab answer stores it as taken.
    ASSERT_TRUE(clickElement(web, QStringLiteral("#grab")));
    ASSERT_TRUE(awaitPushes(web, "grabRedPacketResult", 1)) << "the grab was not answered";
    EXPECT_EQ(awaitText(web, "#state", QStringLiteral("You took the red packet")),
              QStringLiteral("You took the red packet"));
    // The page and the store are separate receivers of the answer, and the reception page is a
    // third: each is checked on its own.
    EXPECT_EQ(storedState(msgId), vorq::RedPacketDialog::kFinished);
    EXPECT_EQ(receptionRowText(msgId, title + "Opened"), title + "Opened");

    // Further answers of the chat, in turn: the state each leaves stored.
    struct Case
    {
        // One answer of the chat: its type and content, and the state the store should hold
        // afterwards. The last field depends on the cases before it as well as on the answer
        // itself.
        const char* what;
        const char* type;
        int resultCode;
        bool expired;
        int sent, grabbed;
        int stored;
    };
    // The order matters, as a case that stores nothing repeats the state left by the one before
    // it: codes 4 and 1 leave the kExpired that code 3 stored, and the failed query leaves that of
    // the expired one. Equal counts mean finished only above zero: 2 sent and 2 taken is
    // kFinished, 0 and 0 is kOpen. Moving a row can change what its neighbours must expect.
    const Case cases[] = {
        {"a query of zero counts, not expired", "redPack_query", 0, false, 0, 0, vorq::RedPacketDialog::kOpen},
        {"a grab taken before", "redPack_grab", 2, false, 0, 0, vorq::RedPacketDialog::kFinished},
        {"a grab too late", "redPack_grab", 3, false, 0, 0, vorq::RedPacketDialog::kExpired},
        {"a grab of code 4 stores nothing", "redPack_grab", 4, false, 0, 0, vorq::RedPacketDialog::kExpired},
        {"a grab that failed stores nothing", "redPack_grab", 1, false, 0, 0, vorq::RedPacketDialog::kExpired},
        {"a query of equal counts", "redPack_query", 0, false, 2, 2, vorq::RedPacketDialog::kFinished},
        {"a query of an expired packet", "redPack_query", 0, true, 1, 0, vorq::RedPacketDialog::kExpired},
        {"a failed query stores nothing", "redPack_query", 5, false, 1, 1, vorq::RedPacketDialog::kExpired},
    };
    // The recorder's list is not emptied in this test, so the counts run on. The agent's own grab
    // is already in it, and the four grab cases wait for 2, 3, 4 and 5 pushes, the four queries
    // for 1 to 4.
    std::size_t grabs = 1, queries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool grab = std::string(c.type) == "redPack_grab";
        Json::Value push(Json::objectValue);
        push["type"] = "event_message";
        push["id"] = std::string("rp-answer-") + c.what;
        // The answer names no packet. The page must still be given the message id of the packet
        // the dialog shows, which is checked below.
        push["body"]["type"] = c.type;
        push["body"]["resultCode"] = c.resultCode;
        push["body"]["resultData"]["expired"] = c.expired;
        push["body"]["resultData"]["sendRedPackCount"] = c.sent;
        push["body"]["resultData"]["grabRedPackCount"] = c.grabbed;
        standIn().push(push);
        const char* method = grab ? "grabRedPacketResult" : "setRedPacketInfoDetail";
        ASSERT_TRUE(awaitPushes(web, method, grab ? ++grabs : ++queries)) << "not passed to the page";
        EXPECT_EQ(pushes(web, method).back()["redPacketMsgSessionId"].asString(), msgId);
        // Asked for after the push has reached the page, and answered on the chat's queue, so a
        // case that should store nothing has had its chance to store something.
        EXPECT_EQ(storedState(msgId), c.stored);
    }
    // The reception page has the last stored state.
    EXPECT_EQ(receptionRowText(msgId, title + "Click to open"), title + "Click to open");
    // These are the numbers of the expired query, 1 and 0. The failed query after it carried 1 and
    // 1 without expiry and would read differently.
    EXPECT_EQ(awaitText(web, "#detail", QStringLiteral("1 sent, 0 taken, expired")),
              QStringLiteral("1 sent, 0 taken, expired"))
        << "the failed query changes nothing the page shows";
    EXPECT_EQ(awaitText(web, "#error", QStringLiteral("The details of the red packet could not be read")),
              QStringLiteral("The details of the red packet could not be read"));

    // The page's own close button closes the dialog.
    ASSERT_TRUE(clickElement(web, QStringLiteral("#close")));
    // Accepts a dialog that is hidden but not yet deleted. The null test comes first, so a deleted
    // one is not asked for its visibility.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, kAnswerMs));
}

// --- Material space ----------------------------------------------------------------------------

class MaterialSpacePageTest : public DialogOverChatTest
{
protected:
    // The shown tiles of the page's grid: their addresses, "*" after a chosen one.
    static QString tiles(vorq::ICefWebWidget* web)
    {
        // One string covers the addresses, their order and the choice at once: two tiles with the
        // first chosen read as "a* b". An empty grid gives an empty string.
        return evaluate(pageOf(web), QStringLiteral("Array.from(document.querySelectorAll('#materialGrid .tile'))"
                                                    ".map(t => t.dataset.url + (t.classList.contains('chosen') ? '*' : ''))"
                                                    ".join(' ')"))
            .toString();
    }
    static bool awaitTiles(vorq::ICefWebWidget* web, const QString& expected)
    {
        return testsupport::pumpUntil([&] { return tiles(web) == expected; }, kAnswerMs);
    }
};

TEST_F(MaterialSpacePageTest, ThePageShowsItsSpaceAndSendsTheChosenPictureIntoTheChatItWasLastGiven)
{
    const std::string first = openConsultation("material-a");
    const std::size_t queries = gatewayBodies("talloGetImageSpaceInfo").size();
    QPointer<vorq::MaterialSpaceDialog> dialog =
        vorq::MaterialSpaceDialog::showDialog(s_window, chat->chatId(), QStringLiteral("image"));
    ASSERT_TRUE(dialog && dialog->webWidget());
    vorq::ICefWebWidget* web = dialog->webWidget();
    // The package's page in its material-space mode, under the dialog's view: it asks
    // for the space itself and shows what came.
    const QString picture = QStringLiteral("https://img.standin/1.jpg");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QWebEnginePage* engine = pageOf(web);
            return engine && evaluate(engine, QStringLiteral("!!document.querySelector('#materialGrid .tile')")).toBool();
        },
        kPageMs))
        << "the page showed no material space";
    const QUrl address = pageOf(web)->url();
    EXPECT_TRUE(address.isLocalFile());
    EXPECT_EQ(address.query(), QStringLiteral("function=materialSpace&category=image"));
    EXPECT_EQ(evaluate(pageOf(web), QStringLiteral("Workbench.Bridge.page")).toString(),
              QStringLiteral("material_space_browser"));
    // The list is judged by its computed style, which includes what style sheets do; shownInPage
    // would see only the hidden property.
    EXPECT_EQ(evaluate(pageOf(web), QStringLiteral("getComputedStyle(document.getElementById('list')).display")),
              QStringLiteral("none"))
        << "the chat list shows in the material space";
    EXPECT_EQ(tiles(web).toStdString(), picture.toStdString());
    const std::vector<Json::Value> asked = gatewayBodies("talloGetImageSpaceInfo");
    ASSERT_EQ(asked.size(), queries + 1) << "the page asked more than once";
    EXPECT_EQ(asked.back()["bizParam"]["data"]["page"].asInt(), 1);
    // With nothing chosen there is nothing to send, so the button starts out disabled.
    EXPECT_TRUE(evaluate(pageOf(web), QStringLiteral("document.getElementById('materialSend').disabled")).toBool());

    // A picture chosen and sent goes to the customer of the dialog's chat; the reception
    // page under the dialog cannot send one.
    Json::Value refused(Json::objectValue);
    // This picture has an address of its own. Had the reception page's request gone through, it
    // would appear beside the chosen one in the first customer's list, which is compared as a
    // whole at the end.
    refused["type"] = "image";
    refused["items"][0]["imgUrl"] = "https://img.standin/refused.jpg";
    evaluate(page(), QStringLiteral("Workbench.Bridge.send('material_space_send', %1); true")
                         .arg(QString::fromStdString(JSONUtils::stringFromJSON(refused))));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialGrid .tile")));
    ASSERT_TRUE(awaitTiles(web, picture + QLatin1Char('*')));
    EXPECT_EQ(awaitText(web, "#materialCount", QStringLiteral("1 picture chosen")), QStringLiteral("1 picture chosen"));
    saveScreenshot(dialog, QStringLiteral("material_space_chosen"), QColor(0x16, 0x77, 0xff), 0.002);
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialSend")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !picturesSentTo(first).empty(); }, kAnswerMs));
    // The same tile without its star: sending clears the choice but keeps the grid, so the second
    // round starts by choosing again.
    EXPECT_TRUE(awaitTiles(web, picture)) << "the choice stayed after sending";
    EXPECT_EQ(awaitText(web, "#materialStatus", QStringLiteral("1 picture sent")), QStringLiteral("1 picture sent"));

    // The agent moves to another consultation: the dialog follows.
    const std::string second = openConsultation("material-b");
    // Opening the second consultation changed the id the chat object gives. The dialog and its
    // page stay as they are and are only told the new id, so the next picture goes to the second
    // customer.
    vorq::MaterialSpaceDialog::updateChatId(chat->chatId());
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialGrid .tile")));
    ASSERT_TRUE(awaitTiles(web, picture + QLatin1Char('*')));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialSend")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !picturesSentTo(second).empty(); }, kAnswerMs));
    // Leaves time for a surplus message to arrive; without it the exact lists below could be
    // compared too early to notice one.
    testsupport::pumpFor(300);
    // The first customer has the first picture alone: neither the reception page's request nor the
    // send after the move ended up there.
    EXPECT_EQ(picturesSentTo(first), std::vector<std::string>{picture.toStdString()});
    EXPECT_EQ(picturesSentTo(second), std::vector<std::string>{picture.toStdString()});

    // The page's close button closes the dialog.
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialClose")));
    ASSERT_TRUE(testsupport::pumpUntil([] { return vorq::MaterialSpaceDialog::current() == nullptr; }, kAnswerMs));
}

TEST_F(MaterialSpacePageTest, AVideoSpaceTheServerRefusedIsAskedAgainAndItsVideoSent)
{
    // The video space of this program's stand-in from here on: the first query refused,
    // then a page of two videos and an entry without a web address.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The handler stays registered after this test, so it holds the counter by shared ownership.
    // The counter is atomic so that it may be raised on one thread and read on another.
    standIn().handleFunction("talloGetVideoSpaceInfo", [calls](const Json::Value&, const devserver::HttpExchange&) {
        Json::Value answer(Json::objectValue);
        // The first call raises the counter to 1 and answers code "1" without data; each later
        // call finds it above 1 and answers "0" with the videos. The lines below read the counter
        // without raising it.
        answer["code"] = ++*calls == 1 ? "1" : "0";
        answer["subCode"] = answer["code"];
        answer["msg"] = *calls == 1 ? "busy" : "success";
        if (*calls > 1) {
            Json::Value& space = answer["data"];
            // The total counts all three entries, though the page is expected to show two tiles.
            // An entry may be an object with cover, name, length and size, or just an address as a
            // string.
            space["total"] = 3;
            Json::Value video(Json::objectValue);
            video["videoUrl"] = "https://video.standin/unboxing.mp4";
            video["imgUrl"] = "https://img.standin/unboxing.jpg";
            video["name"] = "Unboxing <b>it</b>";
            video["time"] = 12;
            video["width"] = 640;
            video["height"] = 360;
            space["items"].append(video);
            space["items"].append("javascript:alert(1)");
            space["items"].append("https://video.standin/care.mp4");
        }
        return devserver::HttpAnswer::json(answer);
    });
    const std::string pin = openConsultation("material-video");
    QPointer<vorq::MaterialSpaceDialog> dialog =
        vorq::MaterialSpaceDialog::showDialog(s_window, chat->chatId(), QStringLiteral("video"));
    ASSERT_TRUE(dialog && dialog->webWidget());
    vorq::ICefWebWidget* web = dialog->webWidget();
    ASSERT_EQ(awaitText(web, "#materialStatus", QStringLiteral("The material space could not be read")),
              QStringLiteral("The material space could not be read"));
    ASSERT_TRUE(shownInPage(web, "#materialRetry"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialRetry")));
    ASSERT_TRUE(awaitTiles(web, QStringLiteral("https://video.standin/unboxing.mp4 https://video.standin/care.mp4")));
    EXPECT_FALSE(shownInPage(web, "#materialRetry"));
    // One refused query and one from the retry button: the page does not ask again by itself.
    EXPECT_EQ(calls->load(), 2);
    // An answer of a query the page no longer waits for (the refused one's) changes
    // nothing it shows.
    Json::Value late(Json::objectValue);
    late["code"] = 1;
    late["category"] = "video";
    late["type"] = "video";
    late["msgID"] = "material-1";
    late["data"]["code"] = "0";
    late["data"]["data"]["total"] = 1;
    late["data"]["data"]["items"].append("https://video.standin/late.mp4");
    vorq::VORQCefBusiness::Instance()->GetReceptResponse()->materialSpaceResponce(late);
    EXPECT_EQ(tiles(web).toStdString(), "https://video.standin/unboxing.mp4 https://video.standin/care.mp4");
    // The text still has its tags, so the name was set as text and not read as markup.
    EXPECT_EQ(evaluate(pageOf(web), QStringLiteral("document.querySelector('.tile-name').textContent")).toString(),
              QStringLiteral("Unboxing <b>it</b>"));

    // The selector matches both tiles and the first is taken, the one whose entry came with cover,
    // length and size.
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialGrid .tile")));
    ASSERT_TRUE(awaitTiles(web, QStringLiteral("https://video.standin/unboxing.mp4* https://video.standin/care.mp4")));
    EXPECT_EQ(awaitText(web, "#materialCount", QStringLiteral("1 video chosen")), QStringLiteral("1 video chosen"));
    ASSERT_TRUE(clickElement(web, QStringLiteral("#materialSend")));
    // Reads the record anew at each call, so it serves both the wait and the final count.
    const auto videos = [&] {
        std::vector<Json::Value> found;
        for (const Json::Value& packet : receivedOf("chat_message"))
            if (packet["to"]["pin"].asString() == pin && packet["body"]["type"].asString() == "video")
                found.push_back(packet["body"]);
        return found;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !videos().empty(); }, kAnswerMs)) << "no video reached the customer";
    const Json::Value sent = videos().front();
    EXPECT_EQ(sent["url"].asString(), "https://video.standin/unboxing.mp4");
    // The details of the space's entry travel with the video: its imgUrl becomes the thumbnail,
    // its time of 12 the duration, and its 640 by 360 the thumbnail's size.
    EXPECT_EQ(sent["thumbnail"].asString(), "https://img.standin/unboxing.jpg");
    EXPECT_EQ(sent["duration"].asInt(), 12);
    EXPECT_EQ(sent["thumbWidth"].asInt(), 640);
    EXPECT_EQ(sent["thumbHeight"].asInt(), 360);
    // Time for a second message to show itself, so that a single video means one send and not an
    // early look.
    testsupport::pumpFor(300);
    EXPECT_EQ(videos().size(), 1u);

    // Escape in the page closes the dialog.
    QTest::keyClick(inputOf(web), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] { return vorq::MaterialSpaceDialog::current() == nullptr; }, kAnswerMs));
}

} // namespace dialogpagestest
