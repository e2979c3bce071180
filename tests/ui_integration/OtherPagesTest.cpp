// The history, notice and chat pages of the workbench's packages, each in turn in one
// real engine view registered under its frame's name: what the desktop pushes through
// the real frame senders is shown, and what the agent clicks reaches the desktop as the
// page's request.
#include "UiHarness.h"

#include "common/Languages.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogMessage.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/NoticeResponse.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/UiUtils.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

using namespace uiharness;

namespace {

// Builds a text message in the shape the history and chat pages take. The sender's pin decides
// more than the app: a message from "agent01" is expected in a right-hand row with a state text
// under it, while one from another pin, such as "cust-h", stands on the left. The timestamp is in
// milliseconds since the epoch.
Json::Value textMessage(const std::string& id, const std::string& pin, const std::string& content, u64 timestamp)
{
    Json::Value m(Json::objectValue);
    m["id"] = id;
    m["type"] = "chat_message";
    // A time in 2026 is about 1.77 million million milliseconds, far beyond 32 bits; the explicit
    // type picks jsoncpp's unsigned 64-bit constructor.
    m["timestamp"] = Json::UInt64(timestamp);
    m["from"]["pin"] = pin;
    m["from"]["app"] = pin == "agent01" ? "vi.ridiru" : "im.customer";
    m["b_status"] = 1;
    m["body"]["type"] = "text";
    m["body"]["content"] = content;
    return m;
}

// Holds one window with one web view per test. The tests load one package page after another into
// that same view, so a page's DOM is gone once the next load() has replaced it, and what a test
// wants to know of a page must be read before that.
class OtherPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // startWorkbench() answers with an error text, empty on success. A fatal failure in
        // SetUp() keeps the test body from running, so the tests need not check for a missing
        // workbench themselves.
        ASSERT_EQ(startWorkbench(), "");
        window.reset(showPageWindow(nullptr, 520, 480, &web));
    }

    // The package's page in the view, registered under the frame's name.
    bool load(const char* view, const std::string& pkgName, const QString& shipped, const QString& file)
    {
        // The registration comes before the load, because the desktop's senders address a page by
        // its frame's name and a page may ask for data as soon as it runs. The same view ends up
        // under several names in the course of a test.
        vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromLatin1(view), web);
        return loadPackagedPage(web, view, pkgName, shipped.toStdString(), file);
    }
    QString shownTexts(const char* selector)
    {
        // Joins the matches in document order, so that one string tells their number, order and
        // text: two rows give "a|b", no match gives an empty string. The selector lands inside
        // single quotes in the script, so it may contain double quotes but no single ones.
        return evaluate(pageOf(web), QStringLiteral("Array.from(document.querySelectorAll('%1'))"
                                                    ".map(n => n.textContent).join('|')")
                                         .arg(QLatin1String(selector)))
            .toString();
    }
    bool awaitTexts(const char* selector, const QString& texts)
    {
        // Compares the whole joined string, so an extra, missing or misplaced element keeps the
        // wait going until it fails after 20 seconds. Rows may still be rendering when the push
        // has returned, hence the polling.
        return testsupport::pumpUntil([&] { return shownTexts(selector) == texts; }, 20000);
    }
    bool click(const QString& selector) { return clickElement(web, selector); }

    std::unique_ptr<vorq::BaseWidget> window;
    // Set by showPageWindow() and not owned here: it is to be used only while the window lives.
    vorq::ICefWebWidget* web = nullptr;
};

} // namespace

TEST_F(OtherPagesTest, HistoryNoticeAndChatPagesShowTheirPushesAndSendTheirRequests)
{
    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    // Local time, so the number depends on the machine's time zone. The tests use it for order and
    // distance between messages and compare no displayed time.
    const u64 morning = u64(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());

    // History: the customer's past messages; a filter asks its page of the history.
    ASSERT_TRUE(load("history_frame_webview", "receptionHtml", vorq::UiUtils::getReceptionHtmlDir(),
                     QStringLiteral("history.html")));
    // The slot shares ownership of the vector: the connection lasts until its context object, the
    // window, is destroyed, which is after the locals of the test body are gone. A captured
    // reference would dangle if the signal came in between.
    auto pulls = std::make_shared<std::vector<vorq::ReceptPullMsg>>();
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptPullDownRefresh, window.get(),
                     [pulls](vorq::FrameRecordPtr record) {
                         // The signal carries the base record type; the cast lets other kinds of
                         // record pass by unnoticed. The pull is copied, so it can be examined
                         // after the record is released.
                         if (auto pull = std::dynamic_pointer_cast<const vorq::ReceptPullMsg>(record))
                             pulls->push_back(*pull);
                     });
    vorq::HistoryResponse* history = business->GetHistoryResponse();
    history->HistoryChangeSession("sid-h", "cust-h", "im.customer", std::string());
    // The messages are pushed after the page has asked, as an answer to a page that has its
    // session and is running.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !pulls->empty(); }, 20000)) << "the page asks the first page";
    Json::Value past(Json::arrayValue);
    // Markup in the content must show as typed. Had the page inserted it as HTML, textContent
    // would give "where is it?" without the tags and the comparison below would fail.
    past.append(textMessage("h1", "cust-h", "<b>where</b> is it?", morning));
    past.append(textMessage("h2", "agent01", "On its way", morning + 60000));
    history->FirstPageMsgToRecept(past, Json::Value(Json::arrayValue), 0);
    EXPECT_TRUE(awaitTexts("#list .row .content", "<b>where</b> is it?|On its way"));
    EXPECT_EQ(evaluate(pageOf(web), "document.querySelector('.row[data-id=\"h1\"]').dataset.side").toString(), "left");
    // The first page's pull is in the vector already, so the wait is for growth beyond this count.
    // The last entry is then the one the filter caused.
    const std::size_t asked = pulls->size();
    ASSERT_TRUE(click(".filter[data-filter=\"2\"]"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pulls->size() > asked; }, 20000));
    EXPECT_EQ(pulls->back().page, "history_frame_webview");
    // The same number as the clicked button's data-filter.
    EXPECT_EQ(pulls->back().type, 2) << "pictures";
    EXPECT_EQ(pulls->back().pin, "cust-h");

    // Notices: newest first; a click reads one.
    ASSERT_TRUE(load("notice_frame_webview", "receptionHtml", vorq::UiUtils::getReceptionHtmlDir(),
                     QStringLiteral("notice.html")));
    auto reads = std::make_shared<std::vector<std::string>>();
    // Joins type and id into one string, so a single comparison covers both arguments of the
    // signal.
    QObject::connect(business, &vorq::VORQCefBusiness::SigNoticeMsgRead, window.get(),
                     [reads](int type, const QString& id) { reads->push_back(std::to_string(type) + ":" + id.toStdString()); });
    Json::Value notices(Json::arrayValue);
    // Appended oldest first: n1 is stamped 10:30 and n2 11:30. The page has to turn them round for
    // the expected order, which a page that kept the order of arrival would not meet.
    for (int i = 1; i <= 2; ++i) {
        Json::Value n(Json::objectValue);
        n["id"] = "n" + std::to_string(i);
        n["title"] = i == 1 ? "Maintenance tonight" : "New <i>rules</i>";
        n["content"] = "Details at https://notice.example.test/" + std::to_string(i);
        n["timestamp"] = Json::UInt64(morning + u64(i) * 3600000);
        n["pType"] = 3;
        notices.append(n);
    }
    business->GetNoticeResponse()->FirstPageMsgToNotice(notices);
    EXPECT_TRUE(awaitTexts(".notice .panel-title", "New <i>rules</i>|Maintenance tonight"));
    ASSERT_TRUE(click(".notice[data-id=\"n1\"] .panel-title"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !reads->empty(); }, 20000));
    // Compares the whole vector, so a second read signal that had come by then would fail it too.
    // The 3 is the notice's pType, handed back by the page.
    EXPECT_EQ(*reads, std::vector<std::string>{"3:n1"});

    // Chat: the chosen session's page of messages, asked by the page once it mounted.
    auto dialogPulls = std::make_shared<std::vector<vorq::DialogPullMsg>>();
    QObject::connect(business, &vorq::VORQCefBusiness::SigDialogPullDownRefresh, window.get(),
                     [dialogPulls](vorq::FrameRecordPtr record) {
                         if (auto pull = std::dynamic_pointer_cast<const vorq::DialogPullMsg>(record))
                             dialogPulls->push_back(*pull);
                     });
    vorq::DialogResponse* dialog = business->GetDialogResponse();
    // The session is chosen and the slot connected before the page loads, since the page asks by
    // itself when it mounts; its pull must find the session and must not be missed.
    dialog->SelectSession("group-7", "sid-g7", "", "", "", "");
    ASSERT_TRUE(load("dialog_frame_webview", "chathtml", vorq::UiUtils::getResourcesPath() + "/jsfile/chathtml",
                     QStringLiteral("index.html")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialogPulls->empty(); }, 20000));
    EXPECT_EQ(dialogPulls->back().gid, "group-7");
    Json::Value group(Json::arrayValue);
    group.append(textMessage("g1", "colleague1", "Lunch at noon?", morning));
    // The answer is given together with the pull it belongs to. The pointer leads into the vector
    // and holds only until another pull is appended.
    dialog->PutDialogPullMsg(&dialogPulls->back(), group);
    EXPECT_TRUE(awaitTexts("#list .row .content", "Lunch at noon?"));
}

// The pages speak the program's language: loaded in the Chinese program, their own texts
// (the HTML's and those their scripts make) are Chinese; in the English one, English. The
// engine tells them the language, a switch at run time included.
TEST_F(OtherPagesTest, ThePackagesPagesShowTheirTextsInTheProgramsLanguage)
{
    // One row per page: where it is loaded from, a script that gathers some of its texts into one
    // string, and that string in either language.
    struct Shown
    {
        const char* view;
        const char* package;
        QString folder;
        const char* file;
        const char* script;
        const char* chinese;
        const char* english;
    };
    const QString reception = vorq::UiUtils::getReceptionHtmlDir();
    const QString chat = vorq::UiUtils::getResourcesPath() + "/jsfile/chathtml";
    const QString redPacket = vorq::UiUtils::getResourcesPath() + "/jsfile/redPacketHtml";
    const Shown pages[] = {
        {"reception_frame_webview", "receptionHtml", reception, "index.html",
         "document.querySelector('[data-choose=\"3\"]').textContent + '|' + document.getElementById('typing').textContent",
         "举报|客户正在输入…", "Report|The customer is typing…"},
        {"history_frame_webview", "receptionHtml", reception, "history.html",
         "document.querySelector('.filter[data-filter=\"0\"]').textContent + '|' + "
         "document.getElementById('keyword').placeholder",
         "全部|搜索该客户的消息", "All|Search this customer's messages"},
        {"notice_frame_webview", "receptionHtml", reception, "notice.html", "document.title", "通知", "Notices"},
        {"dialog_frame_webview", "chathtml", chat, "index.html",
         "document.getElementById('send').textContent + '|' + document.getElementById('editor').placeholder",
         "发送|输入消息", "Send|Write a message"},
        {"redpacket_frame_browser", "redPacketHtml", redPacket, "send.html",
         "document.querySelector('.title').textContent + '|' + document.getElementById('wishing').value",
         "红包|恭喜发财，大吉大利", "Red packet|Best wishes"},
    };
    // The ASSERT macros return from the function they stand in, so this lambda has to return void.
    // A fatal failure ends the current run of it but not the test: the English run still follows a
    // Chinese one that broke off.
    const auto showsAll = [&](bool chinese) {
        for (const Shown& page : pages) {
            SCOPED_TRACE(page.file);
            ASSERT_TRUE(load(page.view, page.package, page.folder, QString::fromLatin1(page.file)));
            // Read once, without waiting: these texts have to be in place when load() returns.
            // Both sides are UTF-8, and gtest compares the std::string with the literal by
            // content.
            EXPECT_EQ(evaluate(pageOf(web), QString::fromLatin1(page.script)).toString().toStdString(),
                      chinese ? page.chinese : page.english);
            EXPECT_EQ(evaluate(pageOf(web), QStringLiteral("document.documentElement.lang")).toString().toStdString(),
                      chinese ? "zh-CN" : "en");
        }
        // A text the script makes: the state under the agent's own message.
        ASSERT_TRUE(load("history_frame_webview", "receptionHtml", reception, QStringLiteral("history.html")));
        vorq::HistoryResponse* history = vorq::VORQCefBusiness::Instance()->GetHistoryResponse();
        history->HistoryChangeSession("sid-l", "cust-l", "im.customer", std::string());
        Json::Value past(Json::arrayValue);
        past.append(textMessage("l1", "agent01", "On its way", u64(QDateTime(QDate(2026, 3, 2), QTime(9, 30))
                                                                         .toMSecsSinceEpoch())));
        history->FirstPageMsgToRecept(past, Json::Value(Json::arrayValue), 0);
        EXPECT_TRUE(awaitTexts(".row.right .state", QString::fromUtf8(chinese ? "未读" : "Unread")));
        // A server's page is asked for in the language too.
        const std::string asked = chinese ? "zh" : "en";
        web->LoadUrl(QStringLiteral("http://127.0.0.1:%1/day/data?asked=%2")
                         .arg(uiharness::standIn().httpPort())
                         .arg(QString::fromStdString(asked)),
                     QStringLiteral("main_web_frame_webview"), false);
        std::string languages;
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            // An empty string means that the request has not come yet. A request without the
            // header gives "-", which ends the wait at once and fails the comparison below instead
            // of using up the 20 seconds.
            for (const devserver::HttpExchange& request : uiharness::standIn().httpRequests())
                if (request.path == "/day/data" && request.query == "asked=" + asked)
                    languages = request.headers.count("accept-language") ? request.headers.at("accept-language") : "-";
            return !languages.empty();
        }, 20000));
        // Only the preferred language counts: of a header such as "zh-CN,zh;q=0.9" the first five
        // characters are "zh-CN".
        EXPECT_EQ(languages.substr(0, 5), chinese ? "zh-CN" : "en-US") << languages;
    };
    {
        // The program is Chinese for as long as this object lives; the end of the block switches
        // it back, so the call after it runs in English.
        testsupport::InChinese chinese;
        showsAll(true);
    }
    showsAll(false);
}

// A switch at run time reaches the pages already shown: the chat page loaded in the Chinese
// program says "发送" and "未读" under the agent's message; once the agent chooses English it
// loads again by itself, asks for its conversation again and says "Send" and "Unread".
TEST_F(OtherPagesTest, APageShownBeforeASwitchFollowsTheNewLanguage)
{
    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    auto pulls = std::make_shared<std::vector<vorq::DialogPullMsg>>();
    QObject::connect(business, &vorq::VORQCefBusiness::SigDialogPullDownRefresh, window.get(),
                     [pulls](vorq::FrameRecordPtr record) {
                         if (auto pull = std::dynamic_pointer_cast<const vorq::DialogPullMsg>(record))
                             pulls->push_back(*pull);
                     });
    vorq::DialogResponse* dialog = business->GetDialogResponse();
    Json::Value mine(Json::arrayValue);
    mine.append(textMessage("s1", "agent01", "On its way",
                            u64(QDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch())));
    // Waits for a pull beyond the given count and answers the newest one with the same message. It
    // returns false when none comes, so the caller can assert on it; the lambda itself could not
    // use ASSERT, which returns no value.
    const auto answerNextPull = [&](size_t before) {
        if (!testsupport::pumpUntil([&] { return pulls->size() > before; }, 20000))
            return false;
        dialog->PutDialogPullMsg(&pulls->back(), mine);
        return true;
    };
    {
        testsupport::InChinese chinese;
        dialog->SelectSession("colleague-s", "sid-s", "", "", "", "");
        ASSERT_TRUE(load("dialog_frame_webview", "chathtml", vorq::UiUtils::getResourcesPath() + "/jsfile/chathtml",
                         QStringLiteral("index.html")));
        // Counts from zero because the page may have asked while load() was still running; such a
        // pull is in the vector already and is answered at once.
        ASSERT_TRUE(answerNextPull(0));
        EXPECT_TRUE(awaitTexts(".row.right .state", QString::fromUtf8("未读")));
        EXPECT_TRUE(awaitTexts("#send", QString::fromUtf8("发送")));
    }
    // English again: the page was not loaded by the test.
    ASSERT_TRUE(answerNextPull(pulls->size()));
    // The message is the same as before, so the changed text comes from the page's script; the
    // button's text, checked next, belongs to the page itself.
    EXPECT_TRUE(awaitTexts(".row.right .state", QStringLiteral("Unread")));
    EXPECT_TRUE(awaitTexts("#send", QStringLiteral("Send")));
}
