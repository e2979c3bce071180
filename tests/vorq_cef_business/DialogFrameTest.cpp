// The chat-dialog page's requests and what is sent to it.
#include "BridgeFixture.h"
#include "FrameFixture.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_cef_business/dialog/DialogHtmlProcess.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_core/VORQCore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using frametest::parse;

namespace {

const QString kDialog = QStringLiteral("dialog_frame_webview");

// From the top frame of the named view on a home page.
void dialogCall(const char* type, const char* body, const QString& viewId = kDialog, const char* id = "D-1")
{
    Json::Value root(Json::objectValue);
    root["type"] = type;
    root["id"] = id;
    root["body"] = parse(body);
    frametest::useHomeDomain();
    static bridgetest::PageView* const view = new bridgetest::PageView;
    ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
        viewId,
        QVariantList{QString(), QString(), QStringLiteral("sendToMaster"),
                     QString::fromStdString(JSONUtils::stringFromJSON(root))},
        0, QString(), view);
}

// The dialog view's page, its request handler and the answers sent to it.
class DialogPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vorq::registerFrameRecordTypes(); }
    DialogPageTest() { handler.setDialogResponse(&response); }

    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("dialog_frame_webview");
    vorq::DialogHtmlProcess handler;
    vorq::DialogResponse response;
};

} // namespace

TEST(DialogFrameTest, RequestsBecomeTheirSignalsWithTheirDefaults)
{
    vorq::registerFrameRecordTypes();
    vorq::DialogHtmlProcess handler;

    QSignalSpy unread(&handler, &vorq::DialogHtmlProcess::SigDialogFrameUnRead);
    dialogCall("unreads_change", "{}");
    ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
        kDialog, QVariantList{QString(), QString(), QStringLiteral("sendToMaster"), QStringLiteral(R"({"type":"unreads_change"})")},
        0);
    ASSERT_EQ(unread.count(), 1);
    EXPECT_EQ(unread[0][0].toInt(), 0);

    auto pull = std::make_shared<std::shared_ptr<const vorq::DialogPullMsg>>();
    QObject::connect(&handler, &vorq::DialogHtmlProcess::SigDialogPullDownRefresh, [pull](vorq::FrameRecordPtr r) {
        *pull = std::dynamic_pointer_cast<const vorq::DialogPullMsg>(r);
    });
    dialogCall("pull_msg", R"({"pin":"AbC"})", kDialog, "PULL-2");
    ASSERT_TRUE(*pull);
    EXPECT_EQ((*pull)->id, "PULL-2");
    EXPECT_EQ((*pull)->pin, "abc");
    EXPECT_EQ((*pull)->desc, 1);
    EXPECT_EQ((*pull)->type, 1);
    EXPECT_EQ((*pull)->count, 30);
    EXPECT_EQ((*pull)->startTime, 0);

    QSignalSpy shot(&handler, &vorq::DialogHtmlProcess::SigDialogFrameShotScreen);
    dialogCall("shot_screen", R"({"type":1})");
    dialogCall("shot_screen", R"({"type":2})");
    ASSERT_EQ(shot.count(), 2);
    EXPECT_EQ(shot[0][0].toInt(), 1);
    EXPECT_EQ(shot[1][0].toInt(), 0);

    auto revoked = std::make_shared<std::vector<std::string>>();
    auto revokedPin = std::make_shared<std::string>();
    QObject::connect(&handler, &vorq::DialogHtmlProcess::SigDialogRevokeMsg,
                     [revoked, revokedPin](std::vector<std::string> ids, std::string pin) {
                         *revoked = ids;
                         *revokedPin = pin;
                     });
    dialogCall("revoke_msg", R"({"id":["a",{"x":1},7],"pin":"MixedCase"})");
    EXPECT_EQ(*revoked, std::vector<std::string>({"a", "7"}));
    EXPECT_EQ(*revokedPin, "MixedCase");

    QSignalSpy media(&handler, &vorq::DialogHtmlProcess::SigDialogOpenAttachFile);
    dialogCall("play_media", R"({"id":"m1","url":"https://f/1","localUrl":"/x/thumbnails/a.png","type":2})");
    ASSERT_EQ(media.count(), 1);
    EXPECT_EQ(media[0][0].toString(), "m1");
    EXPECT_EQ(media[0][1].toString(), "https://f/1");
    EXPECT_EQ(media[0][2].toInt(), 2);

    // What the agent wrote: only with parts, only from the dialog view itself.
    auto sends = std::make_shared<std::vector<std::string>>();
    QObject::connect(&handler, &vorq::DialogHtmlProcess::SigDialogSendMsg, [sends](vorq::FrameRecordPtr r) {
        if (auto send = std::dynamic_pointer_cast<const vorq::DialogSendMsg>(r))
            sends->push_back(send->parts[0]["content"].asString() + "/" + send->quoteMsgId);
    });
    dialogCall("send_msg", R"({"parts":[{"type":"text","content":"hi"}],"quote":"q1"})");
    dialogCall("send_msg", R"({"parts":[]})");
    dialogCall("send_msg", R"({"parts":"hi"})");
    dialogCall("send_msg", R"({"parts":[{"type":"text","content":"forged"}]})", QStringLiteral("p5"));
    EXPECT_EQ(*sends, std::vector<std::string>{"hi/q1"});
}

TEST(DialogFrameTest, WriteLogTakesExactLevelsOneCappedLineAndOnlyTheDialogView)
{
    LogCapture log(log4cplus::DEBUG_LOG_LEVEL);
    vorq::DialogHtmlProcess handler;
    dialogCall("write_log", R"({"logLevel":"WARN","logMsg":"capital"})");
    dialogCall("write_log", R"({"logLevel":"error","logMsg":"lower"})");
    dialogCall("write_log", R"({"logLevel":"debug","logMsg":"forged\r\n2026-01-01 ERROR fake line"})");
    dialogCall("write_log", R"({"logLevel":"error","logMsg":"from elsewhere"})", QStringLiteral("p5"));
    Json::Value big = parse(R"({"logLevel":"info"})");
    big["logMsg"] = std::string(10000, 'z');
    dialogCall("write_log", JSONUtils::stringFromJSON(big).c_str());
    const std::string text = log.text();
    EXPECT_NE(text.find("INFO"), std::string::npos);
    const std::size_t capital = text.find("dialog log: capital");
    ASSERT_NE(capital, std::string::npos);
    EXPECT_NE(text.rfind("INFO", capital), std::string::npos);
    const std::size_t lineStart = text.rfind('\n', capital);
    EXPECT_NE(text.substr(lineStart, capital - lineStart).find("INFO"), std::string::npos);
    const std::size_t lower = text.find("dialog log: lower");
    ASSERT_NE(lower, std::string::npos);
    EXPECT_NE(text.substr(text.rfind('\n', lower), lower - text.rfind('\n', lower)).find("ERROR"), std::string::npos);
    EXPECT_NE(text.find("dialog log: forged  2026-01-01 ERROR fake line"), std::string::npos);
    EXPECT_EQ(text.find("from elsewhere"), std::string::npos);
    EXPECT_NE(text.find(std::string(4096, 'z')), std::string::npos);
    EXPECT_EQ(text.find(std::string(4097, 'z')), std::string::npos);
}

TEST_F(DialogPageTest, TheThreeHostChannelFailuresEachAnswerOnce)
{
    // The channel is not running here: unsupported, whatever the parameters.
    dialogCall("check_app_installed", R"({"params":"x"})", kDialog, "C-1");
    dialogCall("get_me_auth_code", "{}", kDialog, "C-2");
    const std::vector<Json::Value> pushes = page.pushes();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0], parse(R"({"body":{"errMsg":"parvu channel unsupported","installed":false,"success":false},"id":"C-1","type":"check_app_installed_result"})"));
    EXPECT_EQ(pushes[1], parse(R"({"body":{"errMsg":"parvu channel unsupported","success":false},"id":"C-2","type":"get_me_auth_code_result"})"));
    // The answers of the other two failures, and of a success without a message.
    response.SendParvuAppInstalledResult("C-3", false, false, "invalid check_app_installed params");
    response.SendParvuAuthCodeResult("C-4", false, "", "parvu channel unavailable");
    response.SendParvuAuthCodeResult("C-5", true, "CODE", "");
    EXPECT_EQ(page.pushes()[2]["body"]["errMsg"], "invalid check_app_installed params");
    EXPECT_EQ(page.pushes()[3]["body"]["errMsg"], "parvu channel unavailable");
    EXPECT_EQ(page.pushes()[4]["body"], parse(R"({"authCode":"CODE","success":true})"));
}

TEST_F(DialogPageTest, TheSelectionWaitsForTheMountAndReplaysAfterAReload)
{
    QSignalSpy changed(&response, &vorq::DialogResponse::SigDialogChangeSession);

    response.SelectSession("", "s1", "p1", "a1", "", "");
    response.SelectSession("", "s2", "p2", "a2", "mid", "msg");
    // Another page's mount does not release the selection.
    dialogCall("plug_did_mount", "{}", QStringLiteral("p4"));
    EXPECT_TRUE(page.scripts.isEmpty());
    dialogCall("plug_did_mount", R"({"version":"1.0"})");
    dialogCall("plug_did_mount", "{}");
    ASSERT_EQ(page.pushes().size(), 1u);
    EXPECT_EQ(page.pushes()[0], parse(R"({"body":{"app":"a2","avatar":"","gid":"","mid":"mid","msgId":"msg","name":"","pin":"p2","sessionId":"s2"},"id":"","type":"check_session"})"));
    EXPECT_EQ(changed.count(), 1);

    // A reload: the new document has not mounted; its mount gets the selection again.
    emit page.view.SigLoadStarted();
    response.SelectSession("g3", "s3", "", "", "", "");
    EXPECT_EQ(page.pushes().size(), 1u);
    dialogCall("plug_did_mount", "{}");
    ASSERT_EQ(page.pushes().size(), 2u);
    EXPECT_EQ(page.pushes()[1]["body"]["gid"], "g3");
    EXPECT_EQ(changed.count(), 2);

    // Another view in its place, as when the panel is made anew: its page has not mounted.
    frametest::RecordingWidget& fresh = pages.add("dialog_frame_webview");
    response.SelectSession("g4", "s4", "", "", "", "");
    EXPECT_TRUE(fresh.scripts.isEmpty());
    dialogCall("plug_did_mount", "{}");
    ASSERT_EQ(fresh.pushes().size(), 1u);
    EXPECT_EQ(fresh.pushes()[0]["body"]["gid"], "g4");
}

TEST_F(DialogPageTest, TheChatListWaitsForTheMountComesBeforeTheSelectionAndAgainAfterAReload)
{

    response.SetSessionList(parse(R"([{"gid":"","pin":"c1","name":"Old"}])"));
    response.SelectSession("", "s1", "c1", "a1", "", "");
    response.SetSessionList(parse(R"([{"gid":"","pin":"c1","name":"Colleague"},{"gid":"g7","pin":"","name":"Team"}])"));
    EXPECT_TRUE(page.scripts.isEmpty()) << "sent before the page mounted";
    dialogCall("plug_did_mount", "{}");
    ASSERT_EQ(page.pushes().size(), 2u);
    EXPECT_EQ(page.pushes()[0], parse(R"({"body":{"sessions":[{"gid":"","pin":"c1","name":"Colleague"},
        {"gid":"g7","pin":"","name":"Team"}]},"id":"","type":"session_list"})"));
    EXPECT_EQ(page.pushes()[1]["type"], "check_session");

    // A mounted page gets each list at once; what is no list is an empty one.
    response.SetSessionList(parse("{}"));
    ASSERT_EQ(page.pushes().size(), 3u);
    EXPECT_EQ(page.pushes()[2], parse(R"({"body":{"sessions":[]},"id":"","type":"session_list"})"));

    // A reload's mount gets the last list again, before the selection.
    emit page.view.SigLoadStarted();
    response.SetSessionList(parse(R"([{"gid":"g7","pin":"","name":"Team"}])"));
    EXPECT_EQ(page.pushes().size(), 3u);
    dialogCall("plug_did_mount", "{}");
    ASSERT_EQ(page.pushes().size(), 5u);
    EXPECT_EQ(page.pushes()[3]["body"]["sessions"][0]["gid"], "g7");
    EXPECT_EQ(page.pushes()[4]["type"], "check_session");
}

// The panel made anew, as with a main window made again: its page mounts on no
// conversation and no list, whatever the view gone before was given.
TEST_F(DialogPageTest, ANewViewAfterTheOldOneWentMountsOnNoSelectionAndNoList)
{
    QSignalSpy changed(&response, &vorq::DialogResponse::SigDialogChangeSession);
    {
        frametest::Pages old;
        frametest::RecordingWidget& gone = old.add("dialog_frame_webview");
        response.SetSessionList(parse(R"([{"gid":"","pin":"c1","name":"Colleague"}])"));
        response.SelectSession("", "s1", "c1", "a1", "", "");
        dialogCall("plug_did_mount", "{}");
        ASSERT_EQ(gone.pushes().size(), 2u);
        ASSERT_EQ(changed.count(), 1);
    }
    frametest::RecordingWidget& fresh = pages.add("dialog_frame_webview");
    dialogCall("plug_did_mount", "{}");
    EXPECT_TRUE(fresh.pushes().empty()) << "the gone view's list or selection reached the new page";
    EXPECT_EQ(changed.count(), 1) << "the gone view's conversation was opened again";

    // What is chosen for the new page reaches it.
    response.SelectSession("g4", "s4", "", "", "", "");
    ASSERT_EQ(fresh.pushes().size(), 1u);
    EXPECT_EQ(fresh.pushes()[0]["body"]["gid"], "g4");
    EXPECT_EQ(changed.count(), 2);
}

// What the open chat receives goes to the page as it came, member for member.
TEST_F(DialogPageTest, AppendedMessagesReachThePageWithEveryMember)
{
    const Json::Value messages = parse(R"([{"b_flag":2,"body":{"chatinfo":{"sid":"s1"},"content":"hi","type":"text"},
        "id":"in-1","mid":5001},{"b_status":3,"body":{"type":"image","url":"https://img.example/2.png"},"id":"in-2"}])");
    const chat::PageMessages text{JSONUtils::stringFromJSON(messages), messages.size()};
    response.appendNewMessages(text, 1);
    response.appendNewMessages(text, 0);
    ASSERT_EQ(page.pushes().size(), 2u);
    for (const Json::Value& push : page.pushes()) {
        Json::Value expected(Json::objectValue);
        expected["body"]["messages"] = messages;
        expected["id"] = "";
        expected["type"] = "add_msg";
        EXPECT_EQ(push, expected);
    }
}

TEST(DialogFrameTest, ResultsAnswerTheWaitingRequestsInTurnAndUnaskedOnesAreDropped)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("dialog_frame_webview");
    vorq::DialogResponse response;
    // The first page of a session no request asked for.
    response.firstPageMessages(parse("[1]"), Json::Value(), false);
    ASSERT_EQ(page.pushes().size(), 1u);
    EXPECT_EQ(page.pushes()[0], parse(R"({"body":{"app":"","gid":"","messages":[1],"pin":"","sessionId":""},"id":"","type":"pull_msg"})"));

    vorq::DialogPullMsg older;
    older.id = "OLD";
    vorq::DialogPullMsg newer;
    newer.id = "NEW";
    newer.pin = "p";
    response.SetHistoryPullMsgParam(&older);
    response.SetHistoryPullMsgParam(&newer);
    response.SetHistoryPullMsgParam(nullptr);
    // A first page meanwhile takes neither.
    response.firstPageMessages(parse("[0]"), Json::Value(), false);
    response.pullDownMessages(parse("[2]"), false);
    response.pullDownMessages(parse("[3]"), false);
    response.pullDownMessages(parse("[9]"), false); // asked by nobody
    ASSERT_EQ(page.pushes().size(), 4u);
    EXPECT_EQ(page.pushes()[1]["id"], "");
    EXPECT_EQ(page.pushes()[2]["id"], "OLD");
    EXPECT_EQ(page.pushes()[2]["body"]["messages"], parse("[2]"));
    EXPECT_EQ(page.pushes()[3]["id"], "NEW");
    EXPECT_EQ(page.pushes()[3]["body"]["messages"], parse("[3]"));
    EXPECT_EQ(page.pushes()[3]["body"]["pin"], "p");

    response.SetFilePathId("F1");
    response.SetFilePathId("F2");
    response.showMessagesByMsgId(parse("[4]"));
    response.showMessagesByMsgId(parse("[5]"));
    ASSERT_EQ(page.pushes().size(), 6u);
    EXPECT_EQ(page.pushes()[4], parse(R"({"body":{"messages":[4]},"id":"F1","type":"file_path"})"));
    EXPECT_EQ(page.pushes()[5], parse(R"({"body":{"messages":[5]},"id":"F2","type":"file_path"})"));

    response.SetEditContent("", "");
    EXPECT_EQ(page.pushes().back(), parse(R"({"body":null,"id":"","type":"edit_message"})"));
}

// With a logged-in core, whose token and aid are real.
class DialogCredentialsTest : public bridgetest::BridgeTest
{
};

TEST_F(DialogCredentialsTest, GoOnlyToTheDialogViewOnATrustedPageAndNeverToTheLog)
{
    const std::string token = VORQCore::shareInstance()->getToken();
    const std::string aid = VORQCore::shareInstance()->getAid();
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(aid.empty());
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("dialog_frame_webview");
    vorq::DialogHtmlProcess handler;
    vorq::DialogResponse response;
    handler.setDialogResponse(&response);

    dialogCall("get_login_user", "{}", QStringLiteral("p1"), "L-0");
    EXPECT_TRUE(page.scripts.isEmpty());
    dialogCall("get_login_user", "{}", kDialog, "L-1");
    ASSERT_EQ(page.pushes().size(), 1u);
    EXPECT_EQ(page.pushes()[0]["type"], "get_login_user");
    EXPECT_EQ(page.pushes()[0]["id"], "L-1");
    EXPECT_EQ(page.pushes()[0]["body"]["pin"], "agent01");
    EXPECT_EQ(page.pushes()[0]["body"]["pwd"], token);
    EXPECT_EQ(page.pushes()[0]["body"]["token"], aid);
    EXPECT_EQ(page.pushes()[0]["body"]["client"], "pc");
    EXPECT_EQ(page.pushes()[0]["body"]["workbench"], "kiv");

    response.SetUserStatus("1", "2");
    ASSERT_EQ(page.pushes().size(), 2u);
    EXPECT_EQ(page.pushes()[1]["body"], parse(R"({"status":"1","type":"2"})"));

    // The registered view navigated away from the workbench's pages.
    for (const char* address : {"https://zorvan.com.evil.test/chat.html", "http://im.zorvan.com/chat.html",
                                "data:text/html,x"}) {
        page.url = QUrl(QString::fromLatin1(address));
        dialogCall("get_login_user", "{}", kDialog, "L-2");
        response.SetUserStatus("1", "2");
        EXPECT_EQ(page.pushes().size(), 2u) << address;
    }
    page.url = QUrl::fromLocalFile(QStringLiteral("/opt/workbench/dialog/index.html"));
    dialogCall("get_login_user", "{}", kDialog, "L-3");
    EXPECT_EQ(page.pushes().size(), 3u);
    const std::string logged = log->text();
    EXPECT_NE(logged.find("SendToDialogFrameMsg"), std::string::npos);
    EXPECT_EQ(logged.find(token), std::string::npos);
    EXPECT_EQ(logged.find(aid), std::string::npos);
}
