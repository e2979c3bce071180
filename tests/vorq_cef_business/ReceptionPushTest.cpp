// The pushes of the reception, history and notice senders, as the pages get them.
#include "BridgeFixture.h"
#include "FrameFixture.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/VORQCore.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/NoticeResponse.h"
#include "vorq_cef_business/reception/ReceptResponse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

using frametest::parse;

namespace {

// The page that ReceptResponse pushes to unless a method is given, or has, another target. The
// same text appears as the page member of each envelope sent there.
const char kReception[] = "reception_frame_webview";

// One row of the push table: the call to make, the page that must receive it, and the type and
// body expected in its envelope. The body is compared as a parsed value, so the order of its keys
// does not matter.
struct PushCase
{
    const char* name;
    std::function<void(vorq::ReceptResponse&)> push;
    const char* target;
    const char* type;
    const char* body; // JSON
};

} // namespace

// The envelope is checked as exact text: keys in alphabetical order, no spaces, and a null body
// that is written out, not left out. Only the id may vary, as an uppercase UUID.
TEST(ReceptionPushTest, CleanMsgIsOneCallWithTheCompactEnvelope)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add(kReception);
    vorq::ReceptResponse response;
    response.ReceptFrameCleanMsg();
    ASSERT_EQ(page.scripts.size(), 1);
    const QRegularExpression exact(QStringLiteral(
        R"(^onMasterMessage\(\{"body":null,"id":"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}","page":"reception_frame_webview","type":"clean_msg"\}\);$)"));
    EXPECT_TRUE(exact.match(page.scripts.front()).hasMatch()) << page.scripts.front().toStdString();
}

TEST(ReceptionPushTest, EachPushHasItsTypeTargetAndBody)
{
    const Json::Value messages = parse(R"([{"id":"m1"}])");
    // Several rows pin down edge cases. A customer colour without a waiter colour drops all three
    // font colours. An empty selection gives a null body, not an empty object. A deleted message
    // that is not JSON keeps its place as null, and a single updated message without an object
    // becomes one that holds only the local path and progress.
    const std::vector<PushCase> cases = {
        {"add", [&](vorq::ReceptResponse& r) { r.AddMsgToRecept({JSONUtils::stringFromJSON(messages), 1}, 2); },
         kReception, "add_msg",
         R"({"flag":2,"messages":[{"id":"m1"}],"sessionType":4})"},
        {"goto", [](vorq::ReceptResponse& r) { r.GoToMsgToRecept("m9", 1700000000123ull, "key"); }, kReception,
         "goto_message", R"({"msgID":"m9","searchKey":"key","timeStamp":1700000000123})"},
        {"change", [](vorq::ReceptResponse& r) { r.ReceptChangeSession("c", "app", ""); }, kReception,
         "change_session", R"({"app":"app","gid":"","pin":"c","sessionType":4})"},
        {"key", [](vorq::ReceptResponse& r) { r.ReceptFrameKeyEvent("F5", 1, 0); }, kReception, "key_event",
         R"({"ctrl":1,"key":"F5","shift":0})"},
        {"common", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateCommonParam("/e", "2", 144, true); }, kReception,
         "update_user", R"({"common":{"dpiValue":144,"imageMulti":"2","localEmojiPath":"/e","rememberPosition":true}})"},
        {"font pair", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateFontParam(14, true, "#111", "#222", "#333"); },
         kReception, "update_user",
         R"({"font":{"fontBold":true,"fontCustomerZaved":"#222","fontSize":14,"fontWaiterZaved":"#333","fontZaved":"#111"}})"},
        {"font half pair", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateFontParam(12, false, "", "#222", ""); },
         kReception, "update_user", R"({"font":{"fontBold":false,"fontSize":12}})"},
        {"customer", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateUser("customer", "p", "a", "n", "m", "s", "u"); },
         kReception, "update_user",
         R"({"customer":{"app":"a","maskPin":"m","name":"n","pin":"p","sid":"s","userName":"u"}})"},
        {"waiter", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateWaiter("w", "a", "n", "AID-1", "v", 3, "b"); },
         kReception, "update_user",
         R"({"waiter":{"aid":"AID-1","app":"a","badge":"b","mallType":3,"name":"n","pin":"w","venderId":"v"}})"},
        {"red packet", [](vorq::ReceptResponse& r) { r.ReceptFrameUpdateRedPacketState("m", "r", 2); }, kReception,
         "update_redpacket_state", R"({"msgId":"m","redPacketId":"r","state":2})"},
        {"select more", [](vorq::ReceptResponse& r) { r.ReceptSelectMoreMsg("[\"m1\"]"); }, kReception, "select_more",
         R"({"messageIdList":"[\"m1\"]"})"},
        {"select none", [](vorq::ReceptResponse& r) { r.ReceptSelectMoreMsg(""); }, kReception, "select_more", "null"},
        {"setting", [](vorq::ReceptResponse& r) { r.ReceptUserSetting("SendKey", 1); }, kReception, "user_setting",
         R"({"settingCode":"SendKey","settingIntValue":1})"},
        {"free login", [](vorq::ReceptResponse& r) { r.SetFreeLoginUrl("https://x/?ticket=T1", "plugin_7"); },
         "plugin_7", "free_login_url", R"({"url":"https://x/?ticket=T1"})"},
        {"screenshot", [](vorq::ReceptResponse& r) { r.SetScreenshotReady("dialog_frame_webview"); },
         "dialog_frame_webview", "screenshot_ready", "{}"},
        {"del", [](vorq::ReceptResponse& r) { r.DeleteMsgInRecept({R"({"id":"m1"})", "not json"}); }, kReception,
         "del_msg", R"({"messages":[{"id":"m1"},null],"sessionType":4})"},
        {"one message", [](vorq::ReceptResponse& r) { r.UpdateMsgInRecept("[1]", "/f", "50"); }, kReception,
         "update_msg", R"({"messages":[{"b_local_url":"/f","b_progress":"50"}],"sessionType":4})"},
        {"material", [](vorq::ReceptResponse& r) { r.materialSpaceResponce(parse(R"({"code":0})")); },
         "material_space_browser", "material_space_responce", R"({"code":0})"},
        {"switch", [](vorq::ReceptResponse& r) { r.SwitchMainWebPage("/home"); }, "main_web_frame_webview",
         "switch_web_page", R"({"path":"/home"})"},
        {"avatars", [](vorq::ReceptResponse& r) { r.sendersAvatarPath(parse(R"([{"pin":"p"}])")); }, kReception,
         "sender_avatars", R"({"paths":[{"pin":"p"}],"sessionType":4})"},
        {"panel", [](vorq::ReceptResponse& r) { r.showRecommendPanel(parse(R"({"k":1})")); }, kReception,
         "show_recommend_panel", R"({"k":1})"},
    };
    for (const PushCase& item : cases) {
        frametest::Pages pages;
        frametest::RecordingWidget& page = pages.add(item.target);
        // For a push aimed elsewhere the reception page is added as well, so that a push sent to
        // both pages would be noticed. The comparison goes through std::string because two char
        // pointers would compare addresses.
        frametest::RecordingWidget& reception = item.target == std::string(kReception) ? page : pages.add(kReception);
        vorq::ReceptResponse response;
        // The session type is state of the response that later bodies pick up, which is why many
        // rows expect sessionType 4. Setting it pushes nothing itself, as the count of one push
        // below confirms.
        response.ReceptFrameUpdateSessionType(4);
        item.push(response);
        const std::vector<Json::Value> pushes = page.pushes();
        ASSERT_EQ(pushes.size(), 1u) << item.name;
        EXPECT_EQ(pushes[0]["type"].asString(), item.type) << item.name;
        EXPECT_EQ(pushes[0]["page"].asString(), item.target) << item.name;
        // A UUID in text form has 32 hexadecimal digits and 4 dashes, 36 characters in all.
        EXPECT_EQ(pushes[0]["id"].asString().size(), 36u) << item.name;
        EXPECT_EQ(pushes[0]["body"], parse(item.body)) << item.name;
        if (&reception != &page) {
            EXPECT_TRUE(reception.scripts.isEmpty()) << item.name;
        }
    }
}

// New messages come as their array's text: each page's push is byte for byte the one the
// array itself would make, whatever the messages hold, and is logged as that push.
TEST(ReceptionPushTest, NewMessagesPushTheScriptTheirArrayWould)
{
    // The second and third arrays hold the words "messages":null inside a message's text and as a
    // member of a message. If the array were put into the envelope by searching for such a text, a
    // match in the wrong place would change the script, and the byte comparison would show it.
    const std::string arrays[] = {
        "[]",
        R"([{"b_flag":2,"body":{"content":"\u4f60\u597d \"messages\":null","type":"text"},"id":"m1"}])",
        R"([{"id":"m1","messages":null},{"body":{"messages":[null,{}]},"id":"m2"}])",
    };
    struct Page
    {
        const char* frame;
        std::function<void(const chat::PageMessages&)> append;
        // The id of a push is made when it is sent, so the expected envelope cannot be written in
        // advance. It is built afterwards, from the id found in the push.
        std::function<Json::Value(const Json::Value& messages, const std::string& id)> envelope;
    };
    for (const std::string& array : arrays) {
        Json::Value messages;
        ASSERT_TRUE(JSONUtils::parseJSON(array, messages)) << array;
        // The byte comparison only holds if the text of the case is already in the converter's
        // form. A case with an extra space, or with characters written where the converter writes
        // escapes, would fail here and not further down with a confusing difference.
        ASSERT_EQ(array, JSONUtils::stringFromJSON(messages)) << "the case is written as the converter writes";
        vorq::ReceptResponse reception;
        reception.ReceptFrameUpdateSessionType(4);
        vorq::HistoryResponse history;
        history.HistoryFrameUpdateSessionType(2);
        vorq::DialogResponse dialog;
        // Builds the expected envelope for the two pages that share a layout. The frame, flag and
        // session type are captured by value, since the returned function outlives this call's
        // parameters; the messages are captured by reference and live for the whole round.
        const auto receptionLike = [&messages](const char* frame, int flag, int sessionType) {
            return [&messages, frame, flag, sessionType](const Json::Value&, const std::string& id) {
                Json::Value push(Json::objectValue);
                push["body"]["flag"] = flag;
                push["body"]["messages"] = messages;
                push["body"]["sessionType"] = sessionType;
                push["id"] = id;
                push["page"] = frame;
                push["type"] = "add_msg";
                return push;
            };
        };
        // The flag is the one passed to the append call, and the session type is the one set
        // above: 0 and 4 for reception, 3 and 2 for history. The dialog's envelope is smaller: it
        // has an empty id and neither page, flag nor session type, so the flag 1 passed to it
        // leaves no trace.
        const Page pages[] = {
            {kReception, [&](const chat::PageMessages& m) { reception.appendNewMessages(m, 0); },
             receptionLike(kReception, 0, 4)},
            {"history_frame_webview", [&](const chat::PageMessages& m) { history.appendNewMessages(m, 3); },
             receptionLike("history_frame_webview", 3, 2)},
            {"dialog_frame_webview", [&](const chat::PageMessages& m) { dialog.appendNewMessages(m, 1); },
             [&messages](const Json::Value&, const std::string&) {
                 Json::Value push(Json::objectValue);
                 push["body"]["messages"] = messages;
                 push["id"] = "";
                 push["type"] = "add_msg";
                 return push;
             }},
        };
        for (const Page& page : pages) {
            frametest::Pages views;
            frametest::RecordingWidget& view = views.add(page.frame);
            // Opened anew for each page, so that the text found below can only come from this
            // page's push.
            LogCapture log(log4cplus::INFO_LOG_LEVEL);
            // The messages travel as their text together with their number, so the sender gets the
            // count without parsing the array.
            page.append({array, messages.size()});
            ASSERT_EQ(view.scripts.size(), 1) << page.frame << " " << array;
            const std::vector<Json::Value> pushes = view.pushes();
            ASSERT_EQ(pushes.size(), 1u);
            const std::string expected = JSONUtils::stringFromJSON(page.envelope(messages, pushes[0]["id"].asString()));
            EXPECT_EQ("onMasterMessage(" + expected + ");", view.scripts.front().toStdString()) << page.frame;
            // The log line must hold the complete envelope, the same text that went into the
            // script, and not a shortened or differently ordered one.
            EXPECT_NE(log.text().find(": ------ > " + expected), std::string::npos) << page.frame << log.text();
        }
    }
}

// Seven calls lead to four pushes. The first gives a clean_msg and a first_page_msg, the answer
// call with something in it gives one, and the last gives pull_msg. The empty answer, the panel
// calls with an array or null and the message lookup push nothing.
TEST(ReceptionPushTest, ListenerSlotsPushInOrderAndOnlyWhatTheyCarry)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add(kReception);
    vorq::ReceptResponse response;
    response.firstPageMessages(parse(R"([{"id":"a"}])"), Json::Value(), true);
    response.showRecommendAnswer(Json::Value(Json::arrayValue), Json::Value(), parse("[1]"));
    response.showRecommendAnswer(Json::Value(Json::arrayValue), Json::Value(Json::arrayValue), Json::Value());
    response.showRecommendPanel(parse("[1]"));
    response.showRecommendPanel(Json::Value());
    response.showMessagesByMsgId(parse("[1]"));
    // Before any paging request: an empty id and empty identity.
    response.pullDownMessages(parse("[]"), false);

    const std::vector<Json::Value> pushes = page.pushes();
    ASSERT_EQ(pushes.size(), 4u);
    EXPECT_EQ(pushes[0]["type"], "clean_msg");
    EXPECT_EQ(pushes[1]["type"], "first_page_msg");
    EXPECT_EQ(pushes[1]["body"]["flag"], 1);
    EXPECT_EQ(pushes[2]["type"], "show_recommend_answer");
    // The body's type tells which of the three arguments had content. Here only the third did.
    EXPECT_EQ(pushes[2]["body"]["type"], 3);
    EXPECT_EQ(pushes[3]["type"], "pull_msg");
    EXPECT_EQ(pushes[3]["id"], "");
    EXPECT_EQ(pushes[3]["body"]["pin"], "");

    vorq::ReceptPullMsg pull;
    pull.id = "REQ-7";
    pull.pin = "c1";
    response.SetReceptPullMsgParam(&pull);
    // A null request leaves the stored one in place. The pull that follows still carries the id
    // REQ-7 and the pin c1, so an answer keeps the identity of the request it belongs to.
    response.SetReceptPullMsgParam(nullptr);
    response.pullDownMessages(parse("[]"), false);
    EXPECT_EQ(page.pushes().back()["id"], "REQ-7");
    EXPECT_EQ(page.pushes().back()["body"]["pin"], "c1");
}

// A chat opened again shows the first page it showed last at once when its session's last
// message is still the one it had, and the chat logic's page then goes only where it
// differs; a newer last message, or messages changed while the chat was shown, leave the
// page to the chat logic.
TEST(ReceptionPushTest, AChatOpenedAgainShowsItsKeptPageOnlyWhileNothingChanged)
{
    struct Case
    {
        const char* name;
        std::function<void(vorq::ReceptResponse&)> whileShown;
        // The mark stands for the session's last message when chat a is opened again. The first
        // opening used m1, so m2 means that something newer has arrived and the kept page is out
        // of date.
        const char* markAgain;
        const char* pageAgain;
        bool keptShown;
        std::vector<std::string> pushed; // the types, then the pages' first ids
    };
    // The two pages have the same message id and differ only in the state member. A comparison by
    // id alone would take them for equal and lose the change.
    static const char* const first = R"([{"id":"a1"}])";
    static const char* const changed = R"([{"id":"a1","state":2}])";
    const std::vector<Case> cases = {
        {"nothing new", nullptr, "m1", first, true, {"first_page_msg a1"}},
        {"a state changed elsewhere", nullptr, "m1", changed, true,
         {"first_page_msg a1", "clean_msg", "first_page_msg a1 2"}},
        {"a newer last message", nullptr, "m2", first, false, {"clean_msg", "first_page_msg a1"}},
        {"a message added while shown",
         [](vorq::ReceptResponse& r) { r.AddMsgToRecept({R"([{"id":"a2"}])", 1}, 1); }, "m1", first, false,
         {"clean_msg", "first_page_msg a1"}},
        {"a message updated while shown", [](vorq::ReceptResponse& r) { r.UpdateMsgInRecept(parse(changed)); }, "m1",
         first, false, {"clean_msg", "first_page_msg a1"}},
        {"a message deleted while shown", [](vorq::ReceptResponse& r) { r.DeleteMsgInRecept({R"({"id":"a1"})"}); },
         "m1", first, false, {"clean_msg", "first_page_msg a1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frametest::Pages pages;
        frametest::RecordingWidget& page = pages.add(kReception);
        vorq::ReceptResponse response;
        response.ReceptChangeSession("a", "app", "");
        // Nothing has been shown for this chat yet, so there is no page to show. The call still
        // matters, because it gives the chat and mark under which the next first page is kept.
        EXPECT_FALSE(response.ShowKeptFirstPage("chat a", "m1"));
        response.firstPageMessages(parse(first), Json::Value(), false);
        // Cases that change nothing hold an empty std::function, and calling one would throw.
        if (c.whileShown)
            c.whileShown(response);
        response.ReceptChangeSession("b", "app", "");
        // Moving on to chat b must neither show nor lose the page of chat a, which is asked for
        // again below.
        EXPECT_FALSE(response.ShowKeptFirstPage("chat b", "m1"));
        response.firstPageMessages(parse(R"([{"id":"b1"}])"), Json::Value(), false);

        page.scripts.clear();
        response.ReceptChangeSession("a", "app", "");
        // Changing the session pushes a change_session of its own. It is cleared away so that only
        // the kept page and the chat logic's answer remain to be compared.
        page.scripts.clear();
        EXPECT_EQ(response.ShowKeptFirstPage("chat a", c.markAgain), c.keptShown);
        // The chat logic answers in every case. If the kept page is on screen and equal, this
        // pushes nothing. If it differs, as in the state case, a clean_msg and the new page
        // follow, so three pushes are expected there. If no kept page was shown, the usual two
        // appear.
        response.firstPageMessages(parse(c.pageAgain), Json::Value(), false);
        std::vector<std::string> pushed;
        for (const Json::Value& push : page.pushes()) {
            std::string seen = push["type"].asString();
            // A clean_msg has a null body and so adds no ids, which leaves its type alone. A
            // message with a state gets " 2" behind its id, as in "first_page_msg a1 2".
            for (const Json::Value& message : push["body"]["messages"])
                seen += " " + message["id"].asString() + (message.isMember("state") ? " 2" : "");
            pushed.push_back(seen);
        }
        EXPECT_EQ(pushed, c.pushed);
    }
}

// The mark is set only if the download has a source and its id is among the messages pushed. The
// third message has no id at all, and the row with an empty id shows that a missing id does not
// count as a match for it.
TEST(ReceptionPushTest, DownloadSourceMarksTheFirstMessageOfThatDownload)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add(kReception);
    vorq::ReceptResponse response;
    const Json::Value messages = parse(R"([{"id":"m0"},{"id":"m1"},{"noId":1}])");
    struct Case
    {
        const char* id;
        const char* source;
        bool marked;
    };
    for (const Case& item : {Case{"m1", "chat", true}, Case{"m1", "", false}, Case{"m7", "chat", false},
                             Case{"", "chat", false}}) {
        // One response serves the four rows, so the stored download is replaced each time. The
        // second row follows a marked one and must not inherit its source.
        response.SetHistoryDownloadFileParam({"f", "n", item.id, "t", item.source});
        response.statusChangeWithMessages(messages);
        const Json::Value body = page.pushes().back()["body"];
        EXPECT_EQ(body.isMember("downloadSource"), item.marked) << item.id << "/" << item.source;
        if (item.marked) {
            EXPECT_EQ(body["downloadSource"], item.source);
        }
    }
}

// The waiter's aid and the login address have to reach their pages in full, while the log and the
// debug output must show the push without them. Logging is captured from debug level up, so the
// more detailed lines are covered too.
TEST(ReceptionPushTest, CredentialsReachTheScriptButNeverTheLogOrDebugOutput)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    frametest::DebugCapture debug;
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add(kReception);
    frametest::RecordingWidget& plugin = pages.add("p9");
    vorq::ReceptResponse response;
    response.ReceptFrameUpdateWaiter("w", "a", "n", "SECRET-AID-42", "v", 1, "");
    response.SetFreeLoginUrl("https://x.zorvan.com/login?ticket=SECRET-TICKET", "p9");
    EXPECT_TRUE(page.scripts.front().contains(QStringLiteral("SECRET-AID-42")));
    EXPECT_TRUE(plugin.scripts.front().contains(QStringLiteral("SECRET-TICKET")));
    const std::string logged = log.text();
    // Finding the sender's name proves that the pushes were logged at all. Without this, the
    // searches below would also succeed on an empty log.
    EXPECT_NE(logged.find("SendToReceptFrameMsg"), std::string::npos);
    EXPECT_NE(debug.text().find("SendToReceptFrameMsg"), std::string::npos);
    for (const std::string& text : {logged, debug.text()}) {
        EXPECT_EQ(text.find("SECRET-AID-42"), std::string::npos);
        EXPECT_EQ(text.find("SECRET-TICKET"), std::string::npos);
    }
}

// No page exists for the first two calls. A push is then dropped with a warning that names the
// page, and it is not kept for a page that is added later.
TEST(ReceptionPushTest, AMissingPageLosesThePushAndIsLogged)
{
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    vorq::ReceptResponse response;
    response.ReceptFrameEmptyPin();
    EXPECT_NE(log.text().find("ChatCefView is null, reception_frame_webview"), std::string::npos);
    // Pasting into a page that is not there does nothing.
    response.PasteScreenshot("nowhere");
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("dialog_frame_webview");
    response.PasteScreenshot("dialog_frame_webview");
    // A paste first needs the keyboard focus in the page, so both the widget's focus and the
    // view's paste are counted, and each must happen exactly once.
    EXPECT_EQ(page.focuses, 1);
    EXPECT_EQ(page.view.pastes, 1);
}

// An event that comes before the page has reported itself mounted is dropped and not queued: the
// page is still empty after the mount. From then on an object is passed through as the body
// without change, while an array is ignored.
TEST(ReceptionPushTest, AfterSaleEventsWaitForTheMountedPage)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add(kReception);
    vorq::ReceptResponse response;
    const Json::Value event = parse(R"({"customerPin":"c"})");
    response.showAfterSaleOutOfWarranty(event);
    EXPECT_TRUE(page.scripts.isEmpty());
    response.onReceptFrameMounted();
    response.showAfterSaleOutOfWarranty(parse("[1]"));
    EXPECT_TRUE(page.scripts.isEmpty());
    // Without a sid the confirmation is still shown.
    response.showAfterSaleOutOfWarranty(event);
    ASSERT_EQ(page.pushes().size(), 1u);
    EXPECT_EQ(page.pushes()[0]["type"], "show_overdue_after_sale_confirm");
    EXPECT_EQ(page.pushes()[0]["body"], event);
}

// Serialize reads a text into the message here, and its result tells whether the text was usable.
// An object without a page member gets the reception page even when its body makes the parse fail;
// a text that is no object leaves the page empty.
TEST(ReceptionPushTest, EnvelopesParseOnlyObjectsWithAnObjectBody)
{
    struct Case
    {
        const char* text;
        bool parsed;
        const char* page;
    };
    for (const Case& item : {Case{R"({"type":"t","body":{}})", true, kReception},
                             Case{R"({"type":"t","page":"history_frame_webview","body":{"a":1}})", true,
                                  "history_frame_webview"},
                             Case{R"({"type":"t","body":[1]})", false, kReception},
                             Case{R"({"type":"t"})", false, kReception}, Case{"[1]", false, ""},
                             Case{"{not json", false, ""},
                             Case{R"(/* a note */ {"type":7,"id":true,"body":{}})", true, kReception}}) {
        vorq::CReceptMsg msg;
        EXPECT_EQ(msg.Serialize(item.text), item.parsed) << item.text;
        EXPECT_EQ(msg.GetPage(), item.page) << item.text;
    }
    vorq::CReceptMsg scalars;
    // Type and id may come as a number or a boolean, and they are kept as text: 7 becomes "7" and
    // true becomes "true".
    ASSERT_TRUE(scalars.Serialize(R"({"type":7,"id":true,"body":{}})"));
    EXPECT_EQ(scalars.GetType(), "7");
    EXPECT_EQ(scalars.GetId(), "true");
}

// The function returns the script and does not push it, so no page is needed. Two calls with the
// same path must agree in everything but the generated id.
TEST(ReceptionPushTest, TheMainPageSwitchScriptDiffersOnlyInItsId)
{
    vorq::ReceptResponse response;
    const std::string first = response.BuildSwitchMainWebPageJs("/orders");
    const std::string second = response.BuildSwitchMainWebPageJs("/orders");
    ASSERT_EQ(first.size(), second.size());
    const std::string idKey = "\"id\":\"";
    // The position just behind the opening quote of the id. Cutting 36 characters from here
    // removes the UUID and nothing else, and the two remainders can then be compared.
    const std::size_t at = first.find(idKey) + idKey.size();
    EXPECT_NE(first.substr(at, 36), second.substr(at, 36));
    EXPECT_EQ(first.substr(0, at) + first.substr(at + 36), second.substr(0, at) + second.substr(at + 36));
    // rfind with position 0 only looks at the start of the string, so a result of 0 means that the
    // script begins with this text.
    EXPECT_EQ(first.rfind("onMasterMessage({\"body\":{\"path\":\"/orders\"}", 0), 0u);
}

// Seven calls that could push give six envelopes: one for each user update, two for the first
// page, one for each pull, and none for the empty context request. Setting the session type or the
// pull parameters sends nothing.
TEST(HistoryPushTest, PushesGoToTheHistoryPageWithItsOwnRules)
{
    frametest::Pages pages;
    frametest::RecordingWidget& history = pages.add("history_frame_webview");
    frametest::RecordingWidget& reception = pages.add(kReception);
    vorq::HistoryResponse response;
    response.HistoryFrameUpdateSessionType(2);
    response.HistoryFrameUpdateUser("waiter", 5, "w", "a", "n", "m");
    response.HistoryFrameUpdateUser("customer", 5, "c", "a", "n", "m");
    response.firstPageMessages(parse("[]"), Json::Value(), false);
    vorq::ReceptPullMsg pull;
    pull.id = "P1";
    pull.type = 3;
    response.SetHistoryPullMsgParam(&pull);
    response.pullDownMessages(parse("[]"), false);
    response.PutHistoryPullMsg(&pull, {R"({"id":"x"})"});
    response.requestHistoryContext("");

    const std::vector<Json::Value> pushes = history.pushes();
    ASSERT_EQ(pushes.size(), 6u);
    EXPECT_EQ(pushes[0]["body"]["waiter"]["mallType"], 5);
    // The mall type is passed for the customer as well, but it is only written for the waiter.
    EXPECT_FALSE(pushes[1]["body"]["customer"].isMember("mallType"));
    EXPECT_EQ(pushes[2]["type"], "clean_msg");
    EXPECT_EQ(pushes[3]["type"], "first_page_msg");
    EXPECT_EQ(pushes[3]["body"]["flag"], 0);
    EXPECT_EQ(pushes[4]["id"], "P1");
    EXPECT_EQ(pushes[4]["body"]["type"], 3);
    EXPECT_EQ(pushes[4]["body"]["sessionType"], 2);
    EXPECT_EQ(pushes[5]["id"], "P1");
    // Both answers use the id of the same pull request, yet only the one from pullDownMessages
    // repeats the request's type.
    EXPECT_FALSE(pushes[5]["body"].isMember("type"));
    EXPECT_EQ(pushes[5]["body"]["messages"][0]["id"], "x");
    for (const Json::Value& push : pushes)
        EXPECT_EQ(push["page"], "history_frame_webview");
    EXPECT_TRUE(reception.scripts.isEmpty());
}

// The contexts form a list from oldest to newest. Storing s0 to s499 makes 500 entries, one over
// the limit, so s0 is dropped from the front.
TEST(HistoryPushTest, ContextsKeepTheNewest499AndMoveOnEachStore)
{
    vorq::HistoryResponse response;
    for (int i = 0; i < 500; ++i)
        response.historyStoreContext("s" + std::to_string(i), "tab", "m", 1);
    ASSERT_EQ(response.contexts().size(), 499u);
    EXPECT_EQ(response.contexts().front()->sessionId, "s1");

    // s1 stored again moves behind every other; the next trim takes s2.
    response.historyStoreContext("s1", "tab2", "m", 2);
    response.historyStoreContext("new", "tab", "m", 1);
    EXPECT_EQ(response.contexts().size(), 499u);
    // Storing s1 again took it from the front to the back and left s2 as the oldest. The new entry
    // then made 500, s2 was dropped, and s3 moved to the front.
    EXPECT_EQ(response.contexts().front()->sessionId, "s3");
    // The reverse iterator starts at the newest entry, so the one after it is the second newest.
    // It holds the tab of the second store, which shows that the entry was updated as well as
    // moved.
    EXPECT_EQ((*std::next(response.contexts().rbegin()))->sessionId, "s1");
    EXPECT_EQ((*std::next(response.contexts().rbegin()))->tab, "tab2");
    // An empty session id is ignored, so it neither adds an entry nor pushes another one out.
    response.historyStoreContext("", "tab", "m", 1);
    EXPECT_EQ(response.contexts().size(), 499u);
}

// An empty tab normally means that the page has nothing to remember, so the context is dropped.
// Just after a restore the page may report an empty tab before it has applied the context, and
// that first report must not delete it.
TEST(HistoryPushTest, AnEmptyTabForgetsExceptJustAfterARestore)
{
    frametest::Pages pages;
    frametest::RecordingWidget& history = pages.add("history_frame_webview");
    LogCapture log(log4cplus::INFO_LOG_LEVEL);
    auto now = std::make_shared<uint64_t>(1000000);
    vorq::HistoryResponse response;
    // The clock is replaced by a shared number, so the test can stop exactly on either side of the
    // limit without waiting.
    response.setClock([now] { return *now; });

    EXPECT_FALSE(response.restoreHistoryContext("a"));
    response.historyStoreContext("a", "orders", "m5", 55);
    response.historyStoreContext("b", "chat", "m6", 66);
    // An unknown session returns false and sends nothing to the page, and the contexts already
    // stored are left alone.
    EXPECT_FALSE(response.restoreHistoryContext("zz"));
    EXPECT_TRUE(history.scripts.isEmpty());
    ASSERT_TRUE(response.restoreHistoryContext("a"));
    const Json::Value restore = history.pushes().back();
    EXPECT_EQ(restore["type"], "restore_history_context");
    EXPECT_EQ(restore["body"], parse(R"({"msgId":"m5","msgTime":55,"sessionId":"a","tab":"orders"})"));

    // Within 2000 ms the page is still on its way: the context stays and becomes the newest.
    *now += 1999;
    response.historyStoreContext("a", "", "", 0);
    ASSERT_EQ(response.contexts().size(), 2u);
    EXPECT_EQ(response.contexts().back()->sessionId, "a");
    // Keeping the context uses up its grace: the restore time goes back to 0. That is why the next
    // empty store deletes it although the clock has not moved.
    EXPECT_EQ(response.contexts().back()->restoreTime, 0u);
    // A second empty store forgets it.
    response.historyStoreContext("a", "", "", 0);
    EXPECT_EQ(response.contexts().size(), 1u);

    // 2000 ms after a restore an empty tab forgets too.
    ASSERT_TRUE(response.restoreHistoryContext("b"));
    *now += 2000;
    // The limit itself is already outside the grace. The restore and this store are exactly 2000
    // apart, where 1999 was still enough to keep the entry.
    response.historyStoreContext("b", "", "", 0);
    EXPECT_TRUE(response.contexts().empty());

    const std::string before = log.text();
    response.clearHistoryContext();
    // Clearing an empty list writes no log line; the line expected below appears only when there
    // was a context to forget.
    EXPECT_EQ(log.text(), before);
    response.historyStoreContext("c", "t", "m", 1);
    response.clearHistoryContext();
    EXPECT_TRUE(response.contexts().empty());
    EXPECT_NE(log.text().find("history_frame_webview clearHistoryContext"), std::string::npos);
}

// A plain append carries just its messages, while the answer to a pull also repeats the identity
// of the request. Before any request has been set, those members are present but empty, with type
// 0.
TEST(NoticePushTest, NoticePushesCarryOnlyTheirMessages)
{
    frametest::Pages pages;
    frametest::RecordingWidget& notice = pages.add("notice_frame_webview");
    vorq::NoticeResponse response;
    response.NoticeFrameCleanMsg();
    response.AddMsgToNotice(parse("[1]"));
    response.PutNoticePullMsg(parse("[]"));
    vorq::ReceptPullMsg pull;
    pull.id = "N-1";
    pull.type = 3;
    pull.page = "history_frame_webview";
    response.SetNoticePullMsgParam(&pull);
    response.PutNoticePullMsg(parse("[2]"));

    const std::vector<Json::Value> pushes = notice.pushes();
    ASSERT_EQ(pushes.size(), 4u);
    EXPECT_TRUE(pushes[0]["body"].isNull());
    EXPECT_EQ(pushes[1]["body"], parse(R"({"messages":[1]})"));
    EXPECT_EQ(pushes[2]["body"], parse(R"({"app":"","gid":"","messages":[],"pin":"","sessionId":"","type":0})"));
    EXPECT_EQ(pushes[3]["id"], "N-1");
    EXPECT_EQ(pushes[3]["body"]["type"], 3);
    // The request named the history page, but the answer is addressed to the notice page all the
    // same. The page member follows the sender, not the request.
    EXPECT_EQ(pushes[3]["page"], "notice_frame_webview");
}

// --- Driven by the stand-in ----------------------------------------------------------------------

namespace {

// Adds nothing to the bridge fixture; it gives these cases a suite name of their own.
class ReceptionServerTest : public bridgetest::BridgeTest
{
};

// Lists the types in the order the page received them, so a test can compare a whole sequence or
// count one type.
std::vector<std::string> typesOf(const frametest::RecordingWidget& page)
{
    std::vector<std::string> types;
    for (const Json::Value& push : page.pushes())
        types.push_back(push["type"].asString());
    return types;
}

// The first push of the type; null when none came.
Json::Value pushOf(const frametest::RecordingWidget& page, const std::string& type)
{
    for (const Json::Value& push : page.pushes()) {
        if (push["type"] == type)
            return push;
    }
    // A null value lets the tests wait with isNull until a push of the type appears, however many
    // others come before it.
    return Json::Value();
}

} // namespace

// The response is registered as the chat's listener, and events pushed by the server reach the
// page through it. It is a local object, so the listener has to be removed before the test ends.
TEST_F(ReceptionServerTest, AnOpenConsultationHearsItsCustomersEventsFromTheServer)
{
    frametest::Pages pages;
    frametest::RecordingWidget& reception = pages.add("reception_frame_webview");
    vorq::ReceptResponse recept;
    // The page counts as mounted from here on. Without this the after-sale event further down
    // would be dropped.
    recept.onReceptFrameMounted();
    QSignalSpy typing(&recept, &vorq::ReceptResponse::SigReceptShowKeyTyping);
    std::shared_ptr<ChatService> chat = VORQCore::shareInstance()->chatService();
    const std::string chatId = chat->switchSession(std::string(), agent::consultationInfo("cust07"), false, &recept, nullptr);
    ASSERT_FALSE(chatId.empty());
    chat->loadFirstPage(chatId, std::string(), 0, std::string());
    // Opening the chat leads to two pushes, so the wait is for both before their order is
    // compared.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reception.pushes().size() >= 2; }, 10000));
    EXPECT_EQ(typesOf(reception), (std::vector<std::string>{"clean_msg", "first_page_msg"}));

    // Typing in another consultation is not shown; in this one it is, once.
    server->push(agent::customerEvent("cust08", "EV-1", "user_interface_event", "key_typing",
                                      bridgetest::object({{"sessionId", agent::consultationID("cust08")}})));
    server->push(agent::customerEvent("cust07", "EV-2", "user_interface_event", "key_typing",
                                      bridgetest::object({{"sessionId", agent::consultationID("cust07")}})));
    // The event for the other customer was sent first, so it has had its chance by the time this
    // one is heard. The exact count is checked at the end, after two more events, when a late
    // extra signal would show as well.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return typing.count() >= 1; }, 10000));

    server->push(agent::customerEvent("cust07", "EV-3", "recommend_answer", "",
                                      bridgetest::object({{"data", bridgetest::object({{"answer", "明天发货"}})}})));
    // The wait looks for the type and not for a number of pushes, since the typing hint also
    // arrives at this page.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !pushOf(reception, "show_recommend_answer").isNull(); }, 10000));
    const Json::Value answer = pushOf(reception, "show_recommend_answer")["body"];
    // The event's content arrived as the first kind of answer, type 1. A single event is wrapped
    // in an array, and its entry carries the customer's pin and the event type.
    EXPECT_EQ(answer["type"], 1);
    ASSERT_EQ(answer["answerObj"].size(), 1u);
    EXPECT_EQ(answer["answerObj"][0]["pin"], "cust07");
    EXPECT_EQ(answer["answerObj"][0]["type"], "recommend_answer");

    server->push(agent::customerEvent(
        "cust07", "EV-4", "sh_intelligence_event", "after_sale_out_of_warranty",
        bridgetest::object({{"sid", "sid-cust07"}, {"customerPin", "cust07"}, {"orderId", "O-77"}})));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return !pushOf(reception, "show_overdue_after_sale_confirm").isNull(); }, 10000));
    const Json::Value afterSale = pushOf(reception, "show_overdue_after_sale_confirm")["body"];
    EXPECT_EQ(afterSale["orderId"], "O-77");
    EXPECT_EQ(afterSale["customerPin"], "cust07");
    EXPECT_EQ(typing.count(), 1);
    const std::vector<std::string> types = typesOf(reception);
    // Typing is reported in two ways, by the signal and by a push to the page. Each must have
    // happened once, so the other customer's typing reached neither.
    EXPECT_EQ(std::count(types.begin(), types.end(), "show_key_typing"), 1) << "the page's hint too";
    chat->removeChatListener(chatId);
}
