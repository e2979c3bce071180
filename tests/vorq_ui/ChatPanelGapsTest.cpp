// The chat panel as the agent uses it, further cases: a picture offered as an emoji at the
// edge of the size limit, a failed text sent again and a text revoked from the message page,
// a file download from a silent server, plug-in pages' texts as the bridge takes them from a
// page, the head's tools (Ctrl+R, call, text message, mute, trusteeship) and the usage
// events the head and the message area record with the session's sid.
#include "Clicks.h"
#include "RefusedWrites.h"
#include "OutsidePictures.h"
#include "ReceptionChatPanelTest.h"
#include "UsageEvents.h"

#include "agent/AgentChat.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/SqlRows.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QVariantList>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

namespace chatpanelgapstest {

const int kWaitMs = 20000;

class ChatPanelGapsTest : public ReceptionChatPanelTest
{
protected:
    // The panel on the customer's consultation; with written, once the customer's first
    // message gave the session its sid.
    ReceptionChatPanelWidget* openCustomer(const std::string& pin, bool written = false)
    {
        ReceptionChatPanelWidget* panel = makePanel();
        panel->doSwitchSession(agent::consultationInfo(pin), QString(), 0, QString());
        if (written) {
            standIn().push(agent::customerMessage(pin, pin + "-hello", "text", "hello", 0));
            const QString sid = QString::fromStdString("sid-" + pin);
            EXPECT_TRUE(testsupport::pumpUntil([panel, sid] { return panel->sid() == sid; }, kWaitMs));
        }
        return panel;
    }
    // The id of the chat message the stand-in took with the text; empty when none came.
    static std::string sentId(const std::string& content)
    {
        for (const Json::Value& packet : chatMessagesSent())
            if (packet["body"]["content"].asString() == content)
                return packet["id"].asString();
        return std::string();
    }
    // Every send of the message that reached the stand-in, repeats too.
    static int sendsOf(const std::string& id)
    {
        int count = 0;
        for (const Json::Value& packet : chatMessagesSent())
            count += packet["id"].asString() == id;
        return count;
    }
    // The status the message page was last told for the message: 1 sent, 2 sending,
    // 3 failed; 0 when it was told nothing.
    int pageStatus(const std::string& id) const
    {
        int status = 0;
        for (const Json::Value& push : m_receptionPage.pushes())
            for (const Json::Value& message : push["body"]["messages"])
                if (message["id"].asString() == id && message.isMember("b_status"))
                    status = message["b_status"].asInt();
        return status;
    }
    // A text the agent sends from the message page; its id once the stand-in has it.
    static std::string sendFromThePage(const std::string& content)
    {
        emit VORQCefBusiness::Instance()->SigReceptSendMsg(QString::fromStdString(content), QStringLiteral("text"),
                                                           QStringLiteral("{}"));
        std::string id;
        testsupport::pumpUntil([&] { return !(id = sentId(content)).empty(); }, kWaitMs);
        return id;
    }
    static void chatScript(const Json::Value& script)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        const devserver::HttpAnswer reply = standIn().answerAs("/chat/script", exchange);
        EXPECT_EQ(reply.status, 200) << reply.body;
    }
    static void sessionScript(const Json::Value& script)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(script);
        const devserver::HttpAnswer reply = standIn().answerAs("/session/script", exchange);
        EXPECT_EQ(reply.status, 200) << reply.body;
    }
    // The bodies of the packets of the type the stand-in took, in order.
    static std::vector<Json::Value> packetBodies(const std::string& type)
    {
        std::vector<Json::Value> found;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == type)
                found.push_back(packet["body"]);
        return found;
    }
    PushButton* headButton(const char* name) const
    {
        return m_panel->head()->findChild<PushButton*>(QString::fromLatin1(name));
    }
};

// A PNG of one colour, padded with zeros after its end to exactly the size.
QByteArray pictureOfSize(const QColor& colour, int size)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A plug-in request as a page's top frame sends it through the bridge: the view it comes
// from and the plug-in it names (empty: none).
void pageRequest(const char* view, const char* named, const char* method, const std::string& param)
{
    ProcessRequestFromJS::Instance()->ProcessRequestDataByTypeEx(
        QString::fromLatin1(view),
        QVariantList{QString::fromLatin1(named), QString::fromLatin1(method), QString::fromStdString(param)}, 0);
}

// A request of the page table ("RequestDataByType": pin, app, method, parameter) as a
// page's top frame sends it.
void pageTableRequest(const char* view, const char* method, const std::string& param)
{
    ProcessRequestFromJS::Instance()->ProcessRequestDataByType(
        QString::fromLatin1(view),
        QVariantList{QString(), QString(), QString::fromLatin1(method), QString::fromStdString(param)}, 0);
}

// The customer's picture goes to the emoji dialog as it is while it is smaller than
// 512,000 bytes; from that size on its smaller copy goes instead.
TEST_F(ChatPanelGapsTest, TheEmojiDialogTakesTheFullPictureOnlyBelowTheSizeLimit)
{
    ReceptionChatPanelWidget* panel = openCustomer("emojiedge");
    const QString kindFolder = QDir(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()))
                                   .filePath(QStringLiteral("chat/chat_4"));
    const QString images = QDir(kindFolder).filePath(QStringLiteral("images"));
    const QString thumbnails = QDir(kindFolder).filePath(QStringLiteral("thumbnails"));
    struct Case
    {
        int size;
        bool fullPicture;
    };
    const Case cases[] = {{511999, true}, {512000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string id = "emoji-edge-" + std::to_string(c.size);
        const std::string name = id + ".png";
        standIn().putFile(name, pictureOfSize(Qt::blue, 2048).toStdString());
        standIn().push(agent::customerMessage("emojiedge", id, "image", "", 0, standIn().fileUrl(name)));
        // The core keeps the picture in the chat's images as it arrives.
        QString original;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                const QStringList found = QDir(images).entryList({QString::fromStdString(id) + ".*"}, QDir::Files);
                if (found.isEmpty())
                    return false;
                original = QDir(images).filePath(found.first());
                return QFileInfo(original).size() > 0;
            },
            kWaitMs));
        testsupport::pumpFor(300);
        // The full picture green at the size of the case, its smaller copy red.
        ASSERT_TRUE(writeFile(original, pictureOfSize(Qt::green, c.size)));
        ASSERT_EQ(QFileInfo(original).size(), c.size);
        ASSERT_TRUE(QDir().mkpath(thumbnails));
        QImage copy(32, 24, QImage::Format_RGB32);
        copy.fill(Qt::red);
        ASSERT_TRUE(copy.save(QDir(thumbnails).filePath(QString::fromStdString(id) + ".jpg"), "JPG"));

        emit VORQCefBusiness::Instance()->SigReceptInsertEmoji(QString(), QString::fromStdString(id));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !panel->findChildren<ImageAddEmojiWidget*>().isEmpty(); },
                                           kWaitMs));
        ImageAddEmojiWidget* dialog = panel->findChildren<ImageAddEmojiWidget*>().first();
        // The picture comes from the reading queue.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->pictureLabel()->pixmap(Qt::ReturnByValue).isNull(); },
                                           kWaitMs));
        const QPixmap pixmap = dialog->pictureLabel()->pixmap(Qt::ReturnByValue);
        const QColor shown = pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
        EXPECT_EQ(shown.green() > 200 && shown.red() < 60, c.fullPicture) << shown.name().toStdString();
        EXPECT_EQ(shown.red() > 200 && shown.green() < 60, !c.fullPicture) << shown.name().toStdString();
        delete dialog;
    }
}

// The stand-in serves the file's bytes under the name; their count, -1 when unreadable.
qint64 served(devserver::DevServer& server, const std::string& name, const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = source.readAll();
    server.putFile(name, bytes.toStdString());
    return bytes.size();
}

// The product the customer asks about, as the server describes it: its picture is the
// stand-in's file of the name.
void productAnswer(devserver::DevServer& server, const std::string& pid, const std::string& picture)
{
    Json::Value script(Json::objectValue);
    Json::Value& answer = script["answers"]["talloSoaRequest"]["json"];
    answer["code"] = 0;
    answer["result"]["pid"] = pid;
    answer["result"]["name"] = "Desk lamp " + pid;
    answer["result"]["url"] = "https://item.example.test/" + pid + ".html";
    answer["result"]["price3"] = "9.90";
    answer["result"]["imgurl"] = server.fileUrl(picture);
    ASSERT_TRUE(testsupport::scriptGateway(server, script));
}

// The customer writes about a product of an 8000x6000 picture, then about one whose header
// claims 60000x60000: the product card takes each as the server describes it; the picture is
// read off the main thread, the first at the icon's size, the second refused with a log line,
// leaving the icon empty.
TEST_F(ChatPanelGapsTest, AProductTheCustomerAsksAboutShowsItsPictureReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    ReceptionChatPanelWidget* panel = openCustomer("productpic");
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    outsidepictures::Reads reads;
    struct Case
    {
        const char* pid;
        const QString* file;
        bool shown;
    };
    const Case cases[] = {{"sku-31", &files.large, true}, {"sku-32", &files.claimsHuge, false}};
    int message = 0;
    Label* icon = panel->area()->productIcon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        const std::string picture = std::string(c.pid) + ".png";
        const qint64 size = served(standIn(), picture, *c.file);
        ASSERT_GT(size, 0);
        productAnswer(standIn(), c.pid, picture);
        Json::Value packet = agent::customerMessage("productpic", "productpic-" + std::to_string(++message), "text",
                                                    "is this lamp in stock?", 0);
        packet["body"]["chatinfo"]["pid"] = c.pid;
        standIn().push(packet);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return panel->area()->productCard()->isVisible()
                       && panel->area()->productName()->text().contains(QLatin1String(c.pid));
            },
            kWaitMs));
        const std::string refused = std::string("read product image failed ") + c.pid;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return !icon->pixmap(Qt::ReturnByValue).isNull() || log.text().find(refused) != std::string::npos; },
            kWaitMs));
        const QPixmap shown = icon->pixmap(Qt::ReturnByValue);
        if (c.shown)
            EXPECT_EQ(shown.size(), QSize(8000, 6000).scaled(icon->size(), Qt::KeepAspectRatio));
        else
            EXPECT_TRUE(shown.isNull());
        // The copy the core downloaded went through the windows' one reader, once.
        QString downloaded;
        QDirIterator found(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()), QDir::Files,
                           QDirIterator::Subdirectories);
        while (found.hasNext())
            if (QFileInfo(found.next()).size() == size && reads.of(found.filePath()) > 0)
                downloaded = found.filePath();
        EXPECT_FALSE(downloaded.isEmpty());
        EXPECT_EQ(reads.of(downloaded), 1);
    }
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
}

// A customer's picture of 8000x6000, then one whose header claims 60000x60000, offered as an
// emoji from the message page: the dialog opens, the main thread turns while the picture is
// read, the first shows at the label's size and the second is refused with a log line.
TEST_F(ChatPanelGapsTest, ACustomersPictureOfAnySizeOfferedAsAnEmojiIsReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    ReceptionChatPanelWidget* panel = openCustomer("emojibig");
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    outsidepictures::Reads reads;
    for (const QString* file : {&files.large, &files.claimsHuge}) {
        SCOPED_TRACE(file->toStdString());
        const std::string id = "emoji-big-" + QFileInfo(*file).baseName().toStdString();
        const qint64 size = served(standIn(), id + ".png", *file);
        ASSERT_GT(size, 0);
        standIn().push(agent::customerMessage("emojibig", id, "image", "", 0, standIn().fileUrl(id + ".png")));
        // The offer waits for the chat to have the picture.
        const QString images = QDir(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()))
                                   .filePath(QStringLiteral("chat/chat_4/images"));
        QString original;
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                const QStringList found = QDir(images).entryList({QString::fromStdString(id) + ".*"}, QDir::Files);
                original = found.isEmpty() ? QString() : QDir(images).filePath(found.first());
                return !original.isEmpty() && QFileInfo(original).size() == size;
            },
            kWaitMs));
        reads.hold();
        const int before = reads.finished();
        emit VORQCefBusiness::Instance()->SigReceptInsertEmoji(QString(), QString::fromStdString(id));
        ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, before, 1));
        const QList<ImageAddEmojiWidget*> dialogs = panel->findChildren<ImageAddEmojiWidget*>();
        ASSERT_EQ(dialogs.size(), 1);
        testsupport::pumpFor(50);
        const QPixmap shown = dialogs.first()->pictureLabel()->pixmap(Qt::ReturnByValue);
        if (file == &files.large)
            EXPECT_EQ(shown.size(), QSize(8000, 6000).scaled(dialogs.first()->pictureLabel()->size(), Qt::KeepAspectRatio));
        else
            EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(reads.of(original), 1);
        delete dialogs.first();
    }
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
}

// A text the server refused is sent again when the page asks, once; the page then shows
// it sent.
TEST_F(ChatPanelGapsTest, AFailedTextIsSentAgainFromThePageOnce)
{
    openCustomer("resendcur");
    Json::Value script(Json::objectValue);
    Json::Value refusal(Json::objectValue);
    refusal["code"] = -17;
    refusal["msg"] = "held for a moment";
    script["refuseSends"].append(refusal);
    chatScript(script);

    const std::string id = sendFromThePage("a text to send again");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageStatus(id) == 3; }, kWaitMs)) << pageStatus(id);
    EXPECT_EQ(sendsOf(id), 1);

    emit VORQCefBusiness::Instance()->SigReceptReSendMsg(QString::fromStdString(id));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageStatus(id) == 1; }, kWaitMs)) << pageStatus(id);
    testsupport::pumpFor(500);
    EXPECT_EQ(sendsOf(id), 2);
    // An empty id asks for nothing.
    emit VORQCefBusiness::Instance()->SigReceptReSendMsg(QString());
    testsupport::pumpFor(300);
    EXPECT_EQ(sendsOf(id), 2);
}

// A revoke from the page reaches the server with the message's id; the agent is told the
// outcome, a refusal in the program's words with the server's below them.
TEST_F(ChatPanelGapsTest, ARevokeFromThePageReachesTheServerAndItsOutcomeIsShown)
{
    ReceptionChatPanelWidget* panel = openCustomer("revokecur", true);
    const std::string id = sendFromThePage("a text to take back");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageStatus(id) == 1; }, kWaitMs));

    struct Case
    {
        std::string id;
        const char* shown;
        bool asked; // whether the server was asked
    };
    const Case cases[] = {{id, "Message recalled", true},
                          // Known here, not kept by the server: refused, with the server's text.
                          {"revokecur-hello", "Recalling the message failed\u2028Server: message not found", true},
                          {"never-sent-here", "Recalling the message failed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::size_t before = packetBodies("revoke_message").size();
        emit VORQCefBusiness::Instance()->SigReceptRevokeMsg(QString::fromStdString(c.id));
        ASSERT_TRUE(toastShows(panel, QString::fromUtf8(c.shown))) << toastTexts(panel).join('|').toStdString();
        const std::vector<Json::Value> revokes = packetBodies("revoke_message");
        ASSERT_EQ(revokes.size(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(revokes.back()["uuid"].asString(), c.id);
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(panel).isEmpty(); }, 10000));
    }
}

// A file the page asks for from a server that says nothing: one transfer however often the
// page asks, and no file in the chat's folder while nothing came.
TEST_F(ChatPanelGapsTest, ASilentFileDownloadIsOneTransferAndLeavesNoFile)
{
    openCustomer("silentcur");
    standIn().putFile("silent.bin", std::string(64 * 1024, 'x'));
    const std::string url = standIn().httpBase() + "/file/download?name=silent.bin&delayMs=60000";
    standIn().push(agent::customerMessage("silentcur", "silent-file", "file", "silent.pdf", 0, url));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageStatus("silent-file") != 0; }, kWaitMs));
    const std::size_t before = standIn().httpRequestsTo("/file/download");
    for (int i = 0; i < 3; ++i) {
        emit VORQCefBusiness::Instance()->SigReceptDownloadFile(QStringLiteral("silent-file"));
        testsupport::pumpFor(200);
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().httpRequestsTo("/file/download") > before; }, kWaitMs));
    testsupport::pumpFor(1000);
    EXPECT_EQ(standIn().httpRequestsTo("/file/download"), before + 1);
    const QString files = QDir(QString::fromStdString(VORQCore::shareInstance()->loginUserPath()))
                              .filePath(QStringLiteral("chat/chat_4/files"));
    EXPECT_TRUE(QDir(files).entryList({QStringLiteral("silent*")}, QDir::Files).isEmpty())
        << QDir(files).entryList(QDir::Files).join('|').toStdString();
    // The page shows the file as under way, at nothing yet.
    Json::Value progress;
    for (const Json::Value& push : m_receptionPage.pushes())
        for (const Json::Value& message : push["body"]["messages"])
            if (message["id"].asString() == "silent-file" && message.isMember("b_progress"))
                progress = message["b_progress"];
    EXPECT_EQ(progress, Json::Value(0));
}

// Plug-in pages send into the open chat under their own id, and never to a stranger: a
// page naming another plug-in is refused by the bridge, a text to a pin of no session of
// the agent by the core.
TEST_F(ChatPanelGapsTest, APluginPagesTextsGoUnderThePagesOwnIdAndNeverToAStranger)
{
    openCustomer("pagecur");
    struct Case
    {
        const char* name;
        const char* named;
        const char* method;
        std::string request;
        const char* content;
        const char* source; // null: not sent
    };
    const Case cases[] = {
        {"its own id", "p1", "RequestSendMsg", R"({"msg":"pg-own"})", "pg-own", "p1_RequestSendMsg"},
        {"no id named", "", "RequestSendMsg", R"({"msg":"pg-unnamed"})", "pg-unnamed", "p1_RequestSendMsg"},
        {"the chat window's name", "p1", "SendMsgToChatWindow", R"({"msg":"pg-window"})", "pg-window",
         "p1_RequestSendMsg"},
        {"another plug-in's id", "p2", "RequestSendMsg", R"({"msg":"pg-other-id"})", "pg-other-id", nullptr},
        {"another customer", "p1", "RequestSendMsg", R"({"appid":"im.customer","pin":"someoneelse","msg":"pg-elsewhere"})",
         "pg-elsewhere", nullptr},
        {"raw, to the open customer", "p1", "RequestSendRawMsg", pluginRawRequest("pagecur", "pg-raw"), "pg-raw",
         "p1_RequestSendRawMsg"},
        {"raw, to another customer", "p1", "RequestSendRawMsg", pluginRawRequest("someoneelse", "pg-raw-elsewhere"),
         "pg-raw-elsewhere", nullptr},
        {"the last one", "p1", "RequestSendMsg", R"({"msg":"pg-last"})", "pg-last", "p1_RequestSendMsg"},
    };
    for (const Case& c : cases)
        pageRequest("p1", c.named, c.method, c.request);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !sentId("pg-last").empty(); }, kWaitMs));
    testsupport::pumpFor(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Json::Value> sent;
        for (const Json::Value& packet : chatMessagesSent())
            if (packet["body"]["content"].asString() == c.content)
                sent.push_back(packet);
        ASSERT_EQ(sent.size(), c.source ? 1u : 0u);
        if (!c.source)
            continue;
        EXPECT_EQ(sent[0]["to"]["pin"].asString(), "pagecur");
        EXPECT_EQ(sent[0]["body"]["chatinfo"]["source"].asString(), c.source);
    }
}

// Mute of a group chat: the button asks the server for the opposite of the marks shown, and
// the agent is told how it went.
TEST_F(ChatPanelGapsTest, MuteAsksTheServerForTheOppositeOfTheMarksAndTellsTheOutcome)
{
    QSessionInfo group;
    group.sessionType = 2;
    group.ownerType = 2;
    group.sessionID = QStringLiteral("mute-group");
    group.appID = QStringLiteral("vi.ridiru");
    group.pin = QStringLiteral("mute-group");
    ReceptionChatPanelWidget* panel = makePanel();
    panel->doSwitchSession(group, QString(), 0, QString());
    ASSERT_EQ(panel->currentSession().pin, group.pin);

    struct Case
    {
        u64 marks;
        const char* button;
        bool refused;
        int shield;
        const char* shown;
    };
    const Case cases[] = {{0, "MuteOffBtn", false, 1, "Notification setting saved"},
                          {QSessionInfo::MarkShield, "MuteOnBtn", false, 0, "Notification setting saved"},
                          {0, "MuteOffBtn", true, 1, "The notification setting could not be saved"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Json::Value script(Json::objectValue);
        script["refuseStatus"] = c.refused;
        sessionScript(script);
        panel->head()->updateSession(c.marks);
        const std::size_t before = packetBodies("set_session_status").size();
        ASSERT_NE(headButton(c.button), nullptr);
        ASSERT_TRUE(headButton(c.button)->isVisibleTo(panel));
        uitest::click(headButton(c.button));
        ASSERT_TRUE(toastShows(panel, QString::fromLatin1(c.shown))) << toastTexts(panel).join('|').toStdString();
        const std::vector<Json::Value> asked = packetBodies("set_session_status");
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back()["sessionId"].asString(), "mute-group");
        EXPECT_EQ(asked.back()["sessionMap"]["shield"].asInt(), c.shield);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel).contains(QString::fromLatin1(c.shown)); }, 5000));
    }
    Json::Value clear(Json::objectValue);
    clear["refuseStatus"] = false;
    sessionScript(clear);
}

// The trusteeship indicator switches the consultation's trusteeship on and off through the
// server and shows the new state.
TEST_F(ChatPanelGapsTest, TheTrusteeshipIndicatorSwitchesTheStateThroughTheServer)
{
    ReceptionChatPanelWidget* panel = openCustomer("trustcur", true);
    ReceptionChatAreaHeadWidget* head = panel->head();
    head->showTrusteeshipMode(panel->chatId(), true, 2);
    PushButton* indicator = headButton("TrusteeshipBtn");
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(indicator->isVisibleTo(head));
    EXPECT_EQ(indicator->property("state").toString(), QStringLiteral("pause"));

    struct Step
    {
        int operation;
        const char* state;
    };
    for (const Step& step : {Step{7, "open"}, Step{8, "pause"}}) {
        SCOPED_TRACE(step.operation);
        const std::size_t before = testsupport::gatewayBodies(standIn(), "reportOperation").size();
        uitest::click(indicator);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return indicator->property("state").toString() == QLatin1String(step.state); }, kWaitMs));
        const std::vector<Json::Value> reports = testsupport::gatewayBodies(standIn(), "reportOperation");
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_EQ(reports.back()["operation"].asInt(), step.operation);
        EXPECT_EQ(reports.back()["cpin"].asString(), "trustcur");
    }
}

// The call and text-message services, as the secure stand-in answers them: every form
// kept, an empty account list for each.
struct AccountRequests
{
    std::mutex mutex;
    std::vector<std::map<std::string, std::string>> forms;

    std::vector<std::string> typesOf(const std::string& action)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> types;
        for (const auto& form : forms)
            if (form.count("action") && form.at("action") == action)
                types.push_back(form.count("type") ? form.at("type") : std::string());
        return types;
    }
};

// The cases that read the usage events: the collector joins before the login.
class ChatPanelClicksTest : public ChatPanelGapsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UsageEvents::join());
        ChatPanelGapsTest::SetUp();
        if (HasFatalFailure())
            return;
        auto held = accounts;
        // The stand-in's own call service comes back after the case, for the cases after it.
        m_callService = startWorkbench().secure.routeOf("POST", "/api.do");
        startWorkbench().secure.route("POST", "/api.do", [held](const devserver::HttpExchange& request) {
            {
                std::lock_guard<std::mutex> lock(held->mutex);
                held->forms.push_back(request.form);
            }
            Json::Value answer(Json::objectValue);
            answer["code"] = 226001;
            answer["msg"] = "";
            answer["body"] = Json::Value(Json::arrayValue);
            return devserver::HttpAnswer::json(answer);
        });
    }
    void TearDown() override
    {
        TransferDialog::closeDialog();
        ChatPanelGapsTest::TearDown();
        if (m_callService)
            startWorkbench().secure.route("POST", "/api.do", m_callService);
    }
    // Waits for one more click event "<id> <sid>" than there was before.
    static ::testing::AssertionResult oneMore(const QString& event, int before)
    {
        if (testsupport::pumpUntil([&] { return UsageEvents::clicks().count(event) == before + 1; }, kWaitMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << event.toStdString() << ": " << UsageEvents::received();
    }
    // The open tip dialogs over the widget, closed.
    static int closeTips(QWidget* parent)
    {
        int count = 0;
        for (CommonTipDialog* dialog : parent->findChildren<CommonTipDialog*>())
            if (dialog->isVisible()) {
                ++count;
                dialog->close();
            }
        return count;
    }

    std::shared_ptr<AccountRequests> accounts = std::make_shared<AccountRequests>();
    devserver::HttpHandler m_callService;
};

// Ctrl+R, the call and the text-message buttons (and a plug-in page's call and text
// message) each do their work and record their click with the session's sid.
TEST_F(ChatPanelClicksTest, TheHeadsToolsActAndRecordTheirClicksWithTheSid)
{
    ReceptionChatPanelWidget* panel = openCustomer("clickcur", true);
    ASSERT_FALSE(panel->sid().isEmpty());
    const QString sid = panel->sid();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));

    // Ctrl+R anywhere in the panel opens the transfer dialog on the open chat.
    int before = UsageEvents::clicks().count("Tallo_Transfer_Click " + sid);
    QTest::keyClick(panel->editBox(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::pumpUntil([] { return TransferDialog::openDialog() != nullptr; }, kWaitMs));
    EXPECT_TRUE(oneMore("Tallo_Transfer_Click " + sid, before));
    TransferDialog::closeDialog();

    // The buttons, and the assistant plug-in's page asking for the same.
    struct Row
    {
        const char* name;
        std::function<void()> act;
        const char* event;
        const char* accountType;
    };
    const Row rows[] = {
        {"call button", [this] { uitest::click(headButton("CallBtn")); }, "Tallo_Call_Click", "1"},
        {"text-message button", [this] { uitest::click(headButton("SendMsgBtn")); }, "Tallo_SMS_Click", "2"},
        {"call from a page", [] { pageTableRequest("p1", "makeCallFromAssistant", "{}"); }, "Tallo_Call_Click", "1"},
        {"text message from a page", [] { pageTableRequest("p1", "sendSmFromAssistant", "{}"); }, "Tallo_SMS_Click",
         "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString event = QString::fromLatin1(row.event) + " " + sid;
        before = UsageEvents::clicks().count(event);
        const std::size_t asked = accounts->typesOf("accountInfoList").size();
        row.act();
        EXPECT_TRUE(oneMore(event, before));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return accounts->typesOf("accountInfoList").size() == asked + 1; },
                                           kWaitMs));
        EXPECT_EQ(accounts->typesOf("accountInfoList").back(), row.accountType);
        // No account to use: the agent is told so, and nothing more is asked.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return closeTips(panel) > 0; }, kWaitMs));
    }
}

// A click on the product of the message area opens it and records the click with the sid.
TEST_F(ChatPanelClicksTest, AClickOnTheProductRecordsItWithTheSid)
{
    ReceptionChatPanelWidget* panel = openCustomer("productcur", true);
    const QString event = QStringLiteral("Tallo_Chat_Topsku_Click ") + panel->sid();
    UrlCatcher opened({QStringLiteral("https")});
    panel->area()->SetProductInfo(QStringLiteral("sku-21"), QStringLiteral("Desk lamp"),
                                  QStringLiteral("https://item.example.test/21.html"), QString(), QString(), {});
    ASSERT_TRUE(panel->area()->productCard()->isVisible());
    const int before = UsageEvents::clicks().count(event);
    uitest::click(panel->area()->productName());
    EXPECT_TRUE(oneMore(event, before));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !opened.opened.isEmpty(); }, kWaitMs));
}

// A to-do belongs to the customer of the shop, not to one consultation: one made in an
// earlier consultation (another sid) shows on the card of the chat open now.
TEST_F(ChatPanelGapsTest, ACustomersToDoReachesTheOpenChatWhateverConsultationItWasMadeIn)
{
    ReceptionChatPanelWidget* panel = openCustomer("todo.keeper", true);
    ASSERT_EQ(panel->sid(), QStringLiteral("sid-todo.keeper"));
    auto* card = panel->findChild<QWidget*>(QStringLiteral("ReceptionChatTodoWidget"));
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->isVisible());
    const auto submit = [](const std::string& sid, const QString& venderId) {
        std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        QTodoTask task;
        task.todoType = QStringLiteral("Refund");
        task.todoTypeCode = QStringLiteral("T11");
        task.processTemplate = QStringLiteral("template 1.1");
        task.deadlineTime = TimeCorrector::currentTimestamp() + 86400000ULL;
        task.assigneePin = core->currentUser().pin;
        task.assigneeApp = core->currentUser().app;
        task.venderId = venderId;
        task.cPin = QStringLiteral("todo.keeper");
        task.cApp = QStringLiteral("im.customer");
        auto created = std::make_shared<int>(-10000);
        core->waiterService()->submitTodo(sid, task, false, [created](int code, const std::string&) { *created = code; });
        testsupport::pumpUntil([&] { return *created != -10000; }, kWaitMs);
        return *created;
    };
    ASSERT_EQ(submit("sid-an-earlier-consultation", QString::fromLatin1(agent::kVender)), 1);
    EXPECT_TRUE(testsupport::pumpUntil([card] { return card->isVisible(); }, kWaitMs));
}

// A to-do marked done on the to-do board (the stand-in's page changes it on the server and
// tells the workbench nothing) leaves the chat as the agent leaves the board: the card goes
// at once, and the stored copy a later start reads says done, so a chat opened again shows
// no card either.
TEST_F(ChatPanelGapsTest, AToDoDoneOnTheBoardLeavesItsChatOnceTheAgentLeavesTheBoard)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    ReceptionChatPanelWidget* panel = openCustomer("todo.board", true);
    auto* card = panel->findChild<QWidget*>(QStringLiteral("ReceptionChatTodoWidget"));
    ASSERT_NE(card, nullptr);
    QTodoTask task;
    task.todoType = QStringLiteral("Refund");
    task.todoTypeCode = QStringLiteral("T11");
    task.processTemplate = QStringLiteral("template 1.1");
    task.deadlineTime = TimeCorrector::currentTimestamp() + 86400000ULL;
    task.assigneePin = core->currentUser().pin;
    task.assigneeApp = core->currentUser().app;
    task.venderId = QString::fromLatin1(agent::kVender);
    task.cPin = QStringLiteral("todo.board");
    task.cApp = QStringLiteral("im.customer");
    auto created = std::make_shared<int>(-10000);
    core->waiterService()->submitTodo(panel->sid().toStdString(), task, false,
                                      [created](int code, const std::string&) { *created = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *created != -10000; }, kWaitMs));
    ASSERT_EQ(*created, 1);
    ASSERT_TRUE(testsupport::pumpUntil([card] { return card->isVisible(); }, kWaitMs));

    // The board's 完成, as its page posts it.
    devserver::HttpExchange list;
    list.method = "GET";
    Json::Value held;
    ASSERT_TRUE(JSONUtils::parseJSON(standIn().answerAs("/waiter/todos", list).body, held));
    std::string id;
    for (const Json::Value& stored : held["tasks"])
        if (stored["customerPin"].asString() == "todo.board")
            id = stored["id"].isString() ? stored["id"].asString() : std::to_string(stored["id"].asUInt64());
    ASSERT_FALSE(id.empty()) << JSONUtils::stringFromJSON(held);
    devserver::HttpExchange done;
    done.method = "POST";
    done.headers["content-type"] = "application/x-www-form-urlencoded";
    done.form = {{"venderId", agent::kVender}, {"id", id}, {"status", "done"}};
    ASSERT_EQ(standIn().answerAs("/waiter/todos/status", done).status, 200);

    // The agent was on the board and goes back to the reception.
    QStackedWidget pages;
    auto* board = new TodoPanelWidget;
    pages.addWidget(board);
    pages.addWidget(new QWidget);
    pages.show();
    pages.setCurrentWidget(board);
    testsupport::pumpFor(50);
    pages.setCurrentIndex(1);
    EXPECT_TRUE(testsupport::pumpUntil([card] { return !card->isVisible(); }, kWaitMs));

    // What a later start reads: the stored copy is done, and a chat opened again has no card.
    const std::string store = uitest::storeFile(QStringLiteral("waiter.db"),
                                                QString::fromStdString(core->loginUserPath()));
    ASSERT_FALSE(store.empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_TRUE(testsupport::pumpUntil(
        [db] {
            return testsupport::sqlColumn(db, "SELECT todoItemStatus FROM TodoTaskModel WHERE cPin='todo.board' "
                                              "AND createdStatus=0")
                == std::vector<std::string>{"PROCESSED"};
        },
        kWaitMs));
    sqlite3_close(db);
    ReceptionChatPanelWidget* again = openCustomer("todo.board");
    auto* cardAgain = again->findChild<QWidget*>(QStringLiteral("ReceptionChatTodoWidget"));
    ASSERT_NE(cardAgain, nullptr);
    testsupport::pumpFor(1000);
    EXPECT_FALSE(cardAgain->isVisible());
}

} // namespace chatpanelgapstest
