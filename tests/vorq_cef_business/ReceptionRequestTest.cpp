// The pages' "sendToMaster" calls, each to its signal or action.
#include "BridgeFixture.h"
#include "FrameFixture.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/inner/FramePush.h"
#include "vorq_cef_business/reception/ReceptHtmlProcess.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

using frametest::parse;

namespace {

const QString kReceptionId = QStringLiteral("reception_frame_webview");

// From the top frame of a view on a home page: the view of the request's page (the
// reception page when it names none) unless another is named.
void sendToMaster(const Json::Value& request, const QString& viewId = QString())
{
    frametest::useHomeDomain();
    static bridgetest::PageView* const view = new bridgetest::PageView;
    const std::string page = request.isObject() && request["page"].isString() ? request["page"].asString()
                                                                               : std::string("reception_frame_webview");
    ProcessRequestFromJS::Instance()->ProcessRequestSendMaster(
        viewId.isEmpty() ? QString::fromStdString(page) : viewId,
        QVariantList{QString::fromStdString(JSONUtils::stringFromJSON(request))}, view);
}

Json::Value request(const char* type, const char* body, const char* page = nullptr, const char* id = "R-1")
{
    Json::Value root(Json::objectValue);
    root["type"] = type;
    root["id"] = id;
    if (page)
        root["page"] = page;
    root["body"] = parse(body);
    return root;
}

// The desktop actions a test sees, restored when it ends.
struct RecordedDesktop
{
    RecordedDesktop() : saved(vorq::frames::desktopActions())
    {
        auto record = opened;
        vorq::frames::desktopActions() = {[record](const QString& p) { record->append("file:" + p); },
                                          [record](const QString& p) { record->append("folder:" + p); },
                                          [record](const QUrl& u) { record->append("url:" + u.toString()); }};
    }
    ~RecordedDesktop() { vorq::frames::desktopActions() = saved; }
    vorq::frames::DesktopActions saved;
    std::shared_ptr<QStringList> opened = std::make_shared<QStringList>();
};

} // namespace

TEST(ReceptionRequestTest, RequestsBecomeTheirSignalsWithTheirDefaults)
{
    vorq::registerFrameRecordTypes();
    vorq::ReceptHtmlProcess handler;

    auto pull = std::make_shared<std::shared_ptr<const vorq::ReceptPullMsg>>();
    QObject::connect(&handler, &vorq::ReceptHtmlProcess::SigReceptPullDownRefresh, [pull](vorq::FrameRecordPtr record) {
        *pull = std::dynamic_pointer_cast<const vorq::ReceptPullMsg>(record);
    });
    sendToMaster(request("pull_msg", R"({"pin":"Cust_A","app":"im","startTime":-5})", nullptr, "PULL-9"));
    ASSERT_TRUE(*pull);
    EXPECT_EQ((*pull)->id, "PULL-9");
    EXPECT_EQ((*pull)->pin, "cust_a");
    EXPECT_EQ((*pull)->page, "reception_frame_webview");
    EXPECT_EQ((*pull)->startTime, -5);
    EXPECT_EQ((*pull)->keyword, "DEFAULTNULL");
    EXPECT_EQ((*pull)->desc, 1);
    EXPECT_EQ((*pull)->type, 1);
    EXPECT_EQ((*pull)->count, 30);

    QSignalSpy robot(&handler, &vorq::ReceptHtmlProcess::SigRobotMsgOperation);
    sendToMaster(request("robot_msg_operation", R"({"id":"m","robot_code":"FW_GOODS-1775810","type":1,"url":"u"})"));
    sendToMaster(request("robot_msg_operation", R"({"id":"m","robot_code":"FW_GOODS-1775810","type":2})"));
    sendToMaster(request("robot_msg_operation", R"({"id":"m","robot_code":"FW_GOODS-1","type":1})"));
    ASSERT_EQ(robot.count(), 1);
    EXPECT_EQ(robot[0][1].toInt(), 1);

    QSignalSpy media(&handler, &vorq::ReceptHtmlProcess::SigOpenAttachFile);
    sendToMaster(request("play_media", R"({"id":"m1","type":"IMAGE"})", "history_frame_webview"));
    sendToMaster(request("play_media", R"({"id":"m2","type":"VIDEO"})", "history_frame_webview"));
    sendToMaster(request("play_media", R"({"id":"m3","type":"video"})", "history_frame_webview"));
    sendToMaster(request("play_media", R"({"id":"m4","type":2})", "reception_frame_webview"));
    sendToMaster(request("play_media", R"({"id":"m5","type":2})", "notice_frame_webview"));
    ASSERT_EQ(media.count(), 5);
    const std::vector<int> types = {1, 2, 0, 2, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(media[i][1].toInt(), types[std::size_t(i)]) << i;

    QSignalSpy revoke(&handler, &vorq::ReceptHtmlProcess::SigReceptRevokeMsg);
    sendToMaster(request("revoke_msg", R"({"id":["a","b"]})"));
    sendToMaster(request("revoke_msg", R"({"id":[]})"));
    sendToMaster(request("revoke_msg", R"({"id":"a"})"));
    ASSERT_EQ(revoke.count(), 1);
    EXPECT_EQ(revoke[0][0].toString(), "a");

    QSignalSpy unread(&handler, &vorq::ReceptHtmlProcess::SigMainReceptionUnreadChanged);
    sendToMaster(request("reception_unread_changed", R"({"unreadCount":0})", "main_web_frame_webview"));
    sendToMaster(request("reception_unread_changed", R"({"unreadCount":3})"));
    sendToMaster(request("reception_unread_changed", R"({})", "main_web_frame_webview"));
    ASSERT_EQ(unread.count(), 1);
    EXPECT_EQ(unread[0][0].toInt(), 0);

    auto chosen = std::make_shared<std::vector<vorq::SelectMsgList>>();
    auto actions = std::make_shared<std::vector<int>>();
    QObject::connect(&handler, &vorq::ReceptHtmlProcess::SigReceptSelectMore,
                     [chosen, actions](vorq::SelectMsgList list, int action) {
                         chosen->push_back(list);
                         actions->push_back(action);
                     });
    sendToMaster(request("select_more", R"({"action":2})"));
    sendToMaster(request("select_more", R"({"action":1,"msgIdList":[{"id":"m","time":12,"contentType":3}]})"));
    ASSERT_EQ(chosen->size(), 2u);
    EXPECT_TRUE((*chosen)[0].empty());
    EXPECT_EQ((*actions)[0], 2);
    ASSERT_EQ((*chosen)[1].size(), 1u);
    EXPECT_EQ((*chosen)[1][0]->msgId, "m");
    EXPECT_EQ((*chosen)[1][0]->time, 12);
    EXPECT_EQ((*chosen)[1][0]->contentType, 3);

    QSignalSpy material(&handler, &vorq::ReceptHtmlProcess::sigMaterialSpaceRequest);
    sendToMaster(request("material_space_close", R"({"a":1})"));
    sendToMaster(request("material_space_query", R"({"b":[1]})"));
    ASSERT_EQ(material.count(), 2);
    EXPECT_EQ(material[0][1].toString(), "");
    EXPECT_EQ(material[1][1].toString(), R"({"b":[1]})");
    // The calling view's name goes with each, for the dialog that hears only its own page.
    sendToMaster(request("material_space_send", R"({"c":1})", "material_space_browser"));
    ASSERT_EQ(material.count(), 3);
    EXPECT_EQ(material[1][2].toString(), "reception_frame_webview");
    EXPECT_EQ(material[2][2].toString(), "material_space_browser");

    QSignalSpy burypoint(&handler, &vorq::ReceptHtmlProcess::SigReceptQVLMsgReport);
    sendToMaster(request("velmor_msg_send_burypoint", R"({"chatinfo":"text"})"));
    sendToMaster(request("velmor_msg_send_burypoint", R"({"chatinfo":{"k":"v"}})"));
    ASSERT_EQ(burypoint.count(), 2);
    EXPECT_EQ(burypoint[0][0].toString(), "");
    EXPECT_EQ(burypoint[1][0].toString(), R"({"k":"v"})");
}

TEST(ReceptionRequestTest, SaveFileOffersOnlyAFileName)
{
    vorq::ReceptHtmlProcess handler;
    QSignalSpy save(&handler, &vorq::ReceptHtmlProcess::SigReceptSaveFile);
    struct Case
    {
        const char* body;
        const char* offered;
    };
    const std::vector<Case> cases = {
        {R"({"id":"m1","type":"image","url":"https://f.zorvan.com/a/b.PNG?x=1"})", "m1.png"},
        {R"({"id":"m1","type":"file","url":"https://f.zorvan.com/a/b.PNG"})", "m1"},
        {R"({"id":"m1","name":"report","fileType":"pdf"})", "report.pdf"},
        {R"({"id":"m1","name":"../../.bashrc"})", ".bashrc"},
        {R"({"id":"m1","name":"/etc/cron.d/job","fileType":"../sh"})", "job.sh"},
        {R"({"id":"m1","name":"..\\..\\evil.exe"})", "evil.exe"},
    };
    for (const Case& item : cases)
        sendToMaster(request("save_file", item.body));
    ASSERT_EQ(save.count(), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(save[int(i)][0].toString(), "m1");
        EXPECT_EQ(save[int(i)][1].toString().toStdString(), cases[i].offered) << cases[i].body;
    }
}

TEST(ReceptionRequestTest, APageSpeaksOnlyForItselfAndMalformedCallsAreDropped)
{
    vorq::ReceptHtmlProcess handler;
    QSignalSpy mounted(&handler, &vorq::ReceptHtmlProcess::SigPlugDidMount);
    // A plug-in page naming the reception page.
    sendToMaster(request("plug_did_mount", "{}", "reception_frame_webview"), QStringLiteral("p7"));
    // No page: the reception page, which the history page is not.
    sendToMaster(request("plug_did_mount", "{}"), QStringLiteral("history_frame_webview"));
    ProcessRequestFromJS::Instance()->ProcessRequestSendMaster(kReceptionId, QVariantList{QStringLiteral("{nope")});
    sendToMaster(parse(R"({"type":"plug_did_mount","body":[1]})"), kReceptionId);
    sendToMaster(request("no_such_thing", "{}"), kReceptionId);
    EXPECT_EQ(mounted.count(), 0);
    sendToMaster(request("plug_did_mount", "{}"), kReceptionId);
    sendToMaster(request("plug_did_mount", "{}", "history_frame_webview"), QStringLiteral("history_frame_webview"));
    ASSERT_EQ(mounted.count(), 2);
    EXPECT_EQ(mounted[0][0].toString(), kReceptionId);
    EXPECT_EQ(mounted[1][0].toString(), "history_frame_webview");
}

TEST(ReceptionRequestTest, ClipboardAndTheSendersServeTheirRequests)
{
    frametest::Pages pages;
    frametest::RecordingWidget& page = pages.add("reception_frame_webview");
    vorq::ReceptHtmlProcess handler;
    vorq::ReceptResponse response;
    vorq::HistoryResponse history;
    handler.setReceptResponse(&response);

    QSignalSpy insert(&handler, &vorq::ReceptHtmlProcess::SigReceptInsertMsg);
    sendToMaster(request("copy_to_clipboard", R"({"content":"one","type":1})"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "one");
    sendToMaster(request("copy_to_clipboard", R"({"content":"two","type":2})"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    ASSERT_EQ(insert.count(), 1);
    EXPECT_EQ(insert[0][0].toString(), "two");

    // Before the history sender exists its requests change nothing; then they reach it.
    sendToMaster(request("history_store_context", R"({"sessionId":"s","tab":"t"})"));
    handler.setHistoryResponse(&history);
    sendToMaster(request("history_store_context", R"({"sessionId":"s","tab":"t","msgId":"m","msgTime":9})"));
    ASSERT_EQ(history.contexts().size(), 1u);
    EXPECT_EQ(history.contexts().front()->msgTime, 9u);

    sendToMaster(request("download", R"({"id":"F1","source":"chat"})", "history_frame_webview"),
                 QStringLiteral("history_frame_webview"));
    sendToMaster(request("server_time", "{}"));
    ASSERT_EQ(page.pushes().size(), 1u);
    EXPECT_EQ(page.pushes()[0]["type"], "server_time");
    EXPECT_TRUE(page.pushes()[0]["body"]["serverTime"].isUInt64());
    EXPECT_EQ(page.pushes()[0]["body"]["serverTimeStr"].asString().size(), 19u);
    // The history page's download went to the history sender, not the reception one.
    response.statusChangeWithMessages(parse(R"([{"id":"F1"}])"));
    EXPECT_FALSE(page.pushes().back()["body"].isMember("downloadSource"));
    sendToMaster(request("download", R"({"id":"F1","source":"chat"})"));
    response.statusChangeWithMessages(parse(R"([{"id":"F1"}])"));
    EXPECT_EQ(page.pushes().back()["body"]["downloadSource"], "chat");

    // The mount tells the reception sender, which then shows after-sale events.
    sendToMaster(request("plug_did_mount", R"({"version":"3.1"})"));
    response.showAfterSaleOutOfWarranty(parse(R"({"a":1})"));
    EXPECT_EQ(page.pushes().back()["type"], "show_overdue_after_sale_confirm");
}

// With a logged-in core: what the pages may open, copy and play.
class ReceptionFilesTest : public bridgetest::BridgeTest
{
};

TEST_F(ReceptionFilesTest, OnlyTheWorkbenchsOwnFilesAndWebAddressesAreOpened)
{
    RecordedDesktop desktop;
    vorq::ReceptHtmlProcess handler;
    const QString data = QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().dataRoot);
    ASSERT_TRUE(QDir().mkpath(data + "/images"));
    ASSERT_TRUE(QDir().mkpath(data + "/thumbnails"));
    const QString image = data + "/images/a.png";
    const QString script = data + "/images/run.sh";
    QImage(4, 4, QImage::Format_RGB32).save(image);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QTemporaryDir outside;
    const QString foreign = outside.path() + "/b.png";
    QImage(4, 4, QImage::Format_RGB32).save(foreign);
    QFile::link(foreign, data + "/images/link.png");

    auto open = [&](const char* type, const QString& key, const QString& value, int kind = 1) {
        Json::Value root = request(type, "{}");
        root["body"][key.toStdString()] = value.toStdString();
        root["body"]["type"] = kind;
        sendToMaster(root);
    };
    open("open_file", "url", image);
    open("open_file", "url", image, 2);
    open("open_file", "url", image, 3);
    open("open_file", "url", script);
    open("open_file", "url", foreign);
    open("open_file", "url", data + "/images/link.png");
    open("open_file", "url", data + "/images/../../../etc/passwd");
    open("play_media", "localUrl", data + "/thumbnails/a.png");
    open("play_media", "localUrl", foreign);
    open("play_media", "url", "file:///etc/passwd");
    open("play_media", "url", "javascript:alert(1)");
    open("play_media", "url", "https://v.zorvan.com/v.mp4");
    EXPECT_EQ(*desktop.opened, QStringList({"file:" + image, "folder:" + image, "file:" + image,
                                            "url:https://v.zorvan.com/v.mp4"}));

    QGuiApplication::clipboard()->clear();
    open("copy_image", "localUrl", foreign);
    const QMimeData* refused = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!refused || !refused->hasFormat("text/image-format"));
    open("copy_image", "localUrl", image);
    // Once the shared reader has read the picture.
    ASSERT_TRUE(testsupport::pumpUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->data("text/image-format"), "png");
    EXPECT_EQ(QString::fromLatin1(copied->data("text/uri-list")).trimmed().toStdString(), QUrl::fromLocalFile(image).toString().toStdString());
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}
