// Message content by type, the builders and cache names.
#include "WireTestSupport.h"

#include "vorq_business/chat/ChatMessageBuilder.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>

using chat::ChatMessageBuilder;
using chat::ChatMessageModel;
using wiretest::parse;

namespace {

ChatMessageModel withId(const std::string& msgID)
{
    ChatMessageModel model;
    model.msgID = msgID;
    return model;
}

std::shared_ptr<ChatMessageModel> newOutgoing()
{
    auto model = std::make_shared<ChatMessageModel>(withId("7D1C3B52-0A7E-4C55-9E39-6B1F1E2D0A11"));
    model->senderAppID = "vi.ridiru";
    model->senderPin = "waiter";
    model->direction = 1;
    model->status = 1;
    return model;
}

} // namespace

TEST(WireContentTypes, NamesAndNumbers)
{
    const std::vector<std::pair<std::string, int>> read = {
        {"text", 1},      {"image", 3}, {"voice", 4}, {"file", 5},     {"video", 6}, {"template2", 16},
        {"sys", 256},     {"location", 256}, {"template", 0}, {"Text", 0}, {"text ", 0}, {"", 0},
    };
    for (const auto& row : read)
        EXPECT_EQ(ChatMessageBuilder::contentTypeFromName(row.first), row.second) << row.first;
    const std::vector<std::pair<int, std::string>> written = {
        {1, "text"}, {3, "image"}, {4, "voice"}, {5, "file"}, {6, "video"}, {16, "template2"},
        {256, "sys"}, {0, ""},     {2, ""},      {7, ""},     {100, ""},    {257, ""},
    };
    for (const auto& row : written)
        EXPECT_EQ(ChatMessageBuilder::contentTypeName(row.first), row.second) << row.first;
}

TEST(WireContent, TextReaderPrefersContentToBAndKeepsExtrasWhenEmpty)
{
    ChatMessageModel model = withId("m1");
    EXPECT_TRUE(ChatMessageBuilder::readTextBody(parse(R"({"contentToB":"b","content":"a"})"), model));
    EXPECT_EQ(model.content, "b");
    model = withId("m1");
    EXPECT_TRUE(ChatMessageBuilder::readTextBody(parse(R"({"contentToB":"","content":"a"})"), model));
    EXPECT_EQ(model.content, "a");

    model = withId("m1");
    EXPECT_FALSE(ChatMessageBuilder::readTextBody(
        parse(R"({"chatinfo":{"sid":"s"},"atUsers":[{"pin":"p"}],"reply":{"root":9,"mid":8}})"), model));
    EXPECT_EQ(model.chatInfo, R"({"sid":"s"})");
    EXPECT_EQ(model.extraStr0, R"([{"pin":"p"}])");
    EXPECT_EQ(model.replyRoot, 9u);
    EXPECT_EQ(model.replyInfo, R"({"mid":8,"root":9})");

    model = withId("m1");
    model.replyRoot = 5;
    model.replyInfo = "old";
    ChatMessageBuilder::readTextBody(parse(R"({"content":"x","reply":{"root":0,"mid":8}})"), model);
    EXPECT_EQ(model.replyRoot, 5u);
    EXPECT_EQ(model.replyInfo, "old");
}

TEST(WireContent, TextWriter)
{
    ChatMessageModel model = withId("m1");
    Json::Value body;
    EXPECT_FALSE(ChatMessageBuilder::writeTextBody(model, false, body));
    model.content = "hi";
    model.extraStr0 = "not json";
    EXPECT_TRUE(ChatMessageBuilder::writeTextBody(model, true, body));
    EXPECT_EQ(JSONUtils::stringFromJSON(body), R"({"content":"hi"})");
    model.extraStr0 = R"([{"pin":"p"}])";
    body = Json::Value();
    ChatMessageBuilder::writeTextBody(model, true, body);
    EXPECT_EQ(JSONUtils::stringFromJSON(body), R"({"atUsers":[{"pin":"p"}],"content":"hi"})");
}

TEST(WireContent, MediaReadersAndWriters)
{
    ChatMessageModel image = withId("img1");
    EXPECT_TRUE(ChatMessageBuilder::readImageBody(
        parse(R"({"url":"https://h/a/b.PNG?x=1","width":10,"height":20,"size":5000000000,"sticker":{"k":1}})"),
        image));
    EXPECT_EQ(image.extraStr1, "png");
    EXPECT_EQ(image.extraStr2, R"({"k":1})");
    EXPECT_EQ(image.fileSize, 5000000000ull); // beyond 32 bits
    EXPECT_EQ(image.localName, "img1");
    Json::Value body;
    EXPECT_TRUE(ChatMessageBuilder::writeImageBody(image, true, body));
    EXPECT_EQ(body["size"].asUInt64(), 5000000000ull);
    EXPECT_FALSE(body.isMember("sticker")); // "png" is no JSON

    ChatMessageModel noUrl = withId("x");
    body = Json::Value();
    for (auto writer : {&ChatMessageBuilder::writeImageBody, &ChatMessageBuilder::writeVoiceBody,
                        &ChatMessageBuilder::writeFileBody, &ChatMessageBuilder::writeVideoBody}) {
        Json::Value b;
        EXPECT_FALSE(writer(noUrl, true, b));
        EXPECT_TRUE(writer(noUrl, false, b));
    }

    ChatMessageModel voice = withId("v1");
    EXPECT_TRUE(ChatMessageBuilder::readVoiceBody(parse(R"({"url":"https://h/v.AMR","duration":3})"), voice));
    EXPECT_EQ(voice.extraStr2, "amr");
    EXPECT_EQ(voice.extraVal1, 3);

    ChatMessageModel video = withId("vid1");
    EXPECT_TRUE(ChatMessageBuilder::readVideoBody(
        parse(R"({"url":"u","thumbnail":"t","duration":4,"thumbWidth":5,"thumbHeight":6,"size":7,"md5":"m"})"), video));
    video.content = "clip";
    body = Json::Value();
    ChatMessageBuilder::writeVideoBody(video, true, body);
    EXPECT_EQ(body["fileType"].asString(), "mp4");
    EXPECT_EQ(body["name"].asString(), "clip");
    EXPECT_EQ(body["md5"].asString(), "m");
    EXPECT_EQ(body["thumbHeight"].asInt(), 6);

    ChatMessageModel file = withId("f1");
    EXPECT_TRUE(ChatMessageBuilder::readFileBody(parse(R"({"name":"Report","fileType":"PDF","size":12})"), file));
    EXPECT_EQ(file.localName, "Report(" + TextUtils::hashString("f1") + ")");
    EXPECT_EQ(file.extraStr1, "PDF");
}

TEST(WireContent, TemplateReaderAndWriter)
{
    ChatMessageModel model = withId("t1");
    EXPECT_TRUE(ChatMessageBuilder::readTemplateBody(parse(R"({"type":"template2","chatinfo":{"a":1}})"), model));
    EXPECT_TRUE(model.extraStr1.empty());
    Json::Value body;
    EXPECT_FALSE(ChatMessageBuilder::writeTemplateBody(model, body));

    const char* asArray = R"({"type":"template2","expire":3,"template":{"nativeId":"red_packet"},"requestData":{},
        "data":[{"state":2,"redpacket":{"id":"rp1","title":"Lucky"}}]})";
    model = withId("t2");
    ChatMessageBuilder::readTemplateBody(parse(asArray), model);
    EXPECT_EQ(model.nativeID, "red_packet");
    EXPECT_EQ(model.content, "Lucky");
    EXPECT_EQ(model.extraStr2, "rp1");
    EXPECT_EQ(model.extraVal2, 2);
    const Json::Value kept = parse(model.extraStr1);
    EXPECT_FALSE(kept.isMember("type"));
    EXPECT_FALSE(kept.isMember("expire"));
    EXPECT_FALSE(kept.isMember("requestData"));
    body = Json::Value();
    EXPECT_TRUE(ChatMessageBuilder::writeTemplateBody(model, body));
    EXPECT_EQ(body, kept);

    model = withId("t3");
    ChatMessageBuilder::readTemplateBody(
        parse(R"({"template":{"nativeId":"red_packet"},"data":{"state":1,"redpacket":{"id":"rp2","title":"T"}}})"),
        model);
    EXPECT_EQ(model.extraStr2, "rp2");
    EXPECT_EQ(model.extraVal2, 1);
}

TEST(WireContent, SystemReaderAndWriter)
{
    ChatMessageModel model = withId("s1");
    ChatMessageBuilder::readSystemBody(parse(R"({"content":"c","flag":2,"data":{"id":"d1","state":3}})"), model);
    EXPECT_EQ(model.extraVal1, 5);
    EXPECT_EQ(model.isRead, 1);
    EXPECT_EQ(model.extraStr2, "d1");
    EXPECT_EQ(model.extraVal2, 3);
    Json::Value body;
    ChatMessageBuilder::writeSystemBody(model, body);
    EXPECT_EQ(body["flag"].asInt(), 5);
    EXPECT_EQ(body["originType"].asInt(), 3);

    model = withId("s2");
    ChatMessageBuilder::readSystemBody(parse(R"({"flag":6,"data":{"countDown":5000}})"), model);
    EXPECT_EQ(model.expireTime, 5000);

    model = withId("s3");
    ChatMessageBuilder::readSystemBody(parse(R"({"subType":"x","msgReload":{"a":1},"data":{"b":2}})"), model);
    EXPECT_EQ(model.riskData, R"({"a":1})");
    EXPECT_TRUE(model.extraStr1.empty());
    model = withId("s4");
    ChatMessageBuilder::readSystemBody(parse(R"({"msgReload":{"a":1},"data":{"b":2}})"), model);
    EXPECT_TRUE(model.riskData.empty());
    EXPECT_EQ(model.extraStr1, R"({"b":2})");
}

TEST(WireContent, ProductLinks)
{
    ChatMessageModel model;
    model.content = "hello";
    ChatMessageBuilder::detectProductLink(model);
    EXPECT_EQ(model.extraVal1, 0);
    EXPECT_TRUE(model.localData.empty());
    model.content = "https://item.zorvan.com/100012.html";
    ChatMessageBuilder::detectProductLink(model);
    EXPECT_EQ(model.extraVal1, 1);
    EXPECT_EQ(parse(model.localData)["pid"].asString(), "100012");
}

// A customer's long file name still makes a file: cut at a character boundary so that
// the name with its "(hash)" and extension stays within 255 bytes.
TEST(WireCacheNames, ALongFileNameStillMakesAFile)
{
    std::string longName;
    for (int i = 0; i < 120; ++i)
        longName += "名";
    longName += ".pdf";
    Json::Value body;
    body["url"] = "https://files.example.org/x";
    body["name"] = longName;
    body["fileType"] = "pdf";
    ChatMessageModel model = withId("long-name-message");
    ASSERT_TRUE(ChatMessageBuilder::readFileBody(body, model));
    EXPECT_EQ(model.content, longName) << "the shown name is the customer's";
    const std::string file = FileUtils::fileName(model.localName, model.extraStr1);
    EXPECT_LE(file.size(), 255u);
    EXPECT_EQ(QString::fromUtf8(file.c_str()).toUtf8().toStdString(), file) << "still valid UTF-8";
    QTemporaryDir folder;
    QFile created(folder.path() + "/" + QString::fromStdString(file));
    EXPECT_TRUE(created.open(QIODevice::WriteOnly)) << created.errorString().toStdString();

    const std::string ascii(400, 'a');
    EXPECT_EQ(FileUtils::safeFileName(ascii), ascii.substr(0, FileUtils::kMaxFileNameBytes));
}

// Names and extensions that come from messages never leave their cache folder.
TEST(WireCacheNames, HostileNamesStayInTheirFolder)
{
    const std::vector<std::string> hostile = {"../../etc/passwd", "..\\..\\boot.ini", "a/b", "/abs", "..", ".",
                                              "", std::string("a\0b", 3)};
    for (const std::string& name : hostile) {
        const std::string safe = FileUtils::safeFileName(name);
        EXPECT_EQ(safe.find_first_of(std::string("/\\\0", 3)), std::string::npos) << name;
        EXPECT_NE(safe, "..");
        EXPECT_NE(safe, ".");
        EXPECT_FALSE(safe.empty());
        EXPECT_EQ(chat::CacheDirectory::fileInFolder("/cache/files", name), "") << name;
    }
    for (const std::string name : {"Report(1234)", "a..b", "...x", "名字"})
        EXPECT_EQ(FileUtils::safeFileName(name), name);
    EXPECT_EQ(chat::CacheDirectory::fileInFolder("/cache/files/", "a.txt"), "/cache/files/a.txt");

    const std::vector<std::pair<std::string, std::string>> extensions = {
        {"pdf", "pdf"}, {"JPEG", "JPEG"}, {"mp4", "mp4"}, {"abcdefghij", "abcdefghij"}, {"abcdefghijk", ""},
        {"../x", ""},   {"a/b", ""},      {"sh x", ""},   {"tar.gz", ""},               {"", ""},
    };
    for (const auto& row : extensions)
        EXPECT_EQ(FileUtils::safeExtension(row.first), row.second) << row.first;

    QTemporaryDir user;
    auto folders = std::make_shared<chat::CacheDirectory>(4);
    ASSERT_FALSE(folders->changeUserPath(user.path().toStdString()).empty());
    const QString root = QDir::cleanPath(QString::fromStdString(folders->path())) + "/";
    const Json::Value bodies = wiretest::fixture("wire_hostile_names.json");
    ASSERT_TRUE(bodies.isArray());
    for (const Json::Value& row : bodies) {
        ChatMessageModel model = withId(row["msgID"].asString());
        const int type = ChatMessageBuilder::contentTypeFromName(row["body"]["type"].asString());
        model.contentType = type;
        if (type == 3)
            ChatMessageBuilder::readImageBody(row["body"], model);
        else if (type == 4)
            ChatMessageBuilder::readVoiceBody(row["body"], model);
        else if (type == 5)
            ChatMessageBuilder::readFileBody(row["body"], model);
        else
            ChatMessageBuilder::readVideoBody(row["body"], model);
        const std::string path = folders->attachmentPath(model);
        ASSERT_FALSE(path.empty()) << row["case"].asString();
        const QString clean = QDir::cleanPath(QString::fromStdString(path));
        EXPECT_TRUE(clean.startsWith(root + QString::fromStdString(row["folder"].asString()) + "/"))
            << row["case"].asString() << " -> " << path;
        EXPECT_EQ(QFileInfo(clean).dir().path(), QDir::cleanPath(root + QString::fromStdString(row["folder"].asString())))
            << row["case"].asString();
        if (row.isMember("localName")) {
            EXPECT_EQ(model.localName, row["localName"].asString()) << row["case"].asString();
        }
    }

    chat::AttachmentDownloadModel entry;
    entry.contentType = 3;
    entry.thumb = "../../escape";
    entry.suffix = "png";
    EXPECT_EQ(folders->imageDownloadPath(entry), "");
    EXPECT_EQ(folders->thumbnailDownloadPath(entry), "");
    entry.thumb = "t1";
    EXPECT_EQ(folders->imageDownloadPath(entry), FileUtils::appendComponent(folders->imagesPath(), "t1.png"));
    entry.contentType = 6;
    EXPECT_EQ(folders->thumbnailDownloadPath(entry), FileUtils::appendComponent(folders->thumbnailsPath(), "t1.jpg"));
}

TEST(WireCacheNames, ThumbnailSizes)
{
    const std::vector<std::array<int, 4>> rows = {
        {1000, 250, 500, 125}, {250, 1000, 125, 500}, {400, 300, 400, 300}, {10, 5, 24, 24}, {3000, 20, 500, 24},
    };
    for (const auto& row : rows) {
        int width = row[0];
        int height = row[1];
        chat::CacheDirectory::fitThumbnailSize(width, height);
        EXPECT_EQ(width, row[2]) << row[0] << "x" << row[1];
        EXPECT_EQ(height, row[3]) << row[0] << "x" << row[1];
    }
}

class WireBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders = std::make_shared<chat::CacheDirectory>(4);
        ASSERT_FALSE(folders->changeUserPath(user.path().toStdString()).empty());
    }

    // A png padded with zeros to the size.
    std::string picture(const std::string& name, qint64 size)
    {
        const std::string path = source.filePath(QString::fromStdString(name)).toStdString();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(path), "PNG");
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadWrite);
        file.resize(size);
        return path;
    }

    std::string plainFile(const std::string& name, qint64 size)
    {
        const std::string path = source.filePath(QString::fromStdString(name)).toStdString();
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly);
        file.resize(size);
        return path;
    }

    int filesIn(const std::string& folder) const
    {
        return QDir(QString::fromStdString(folder)).entryList(QDir::Files).size();
    }

    QTemporaryDir user;
    QTemporaryDir source;
    std::shared_ptr<chat::CacheDirectory> folders;
};

TEST_F(WireBuilder, PictureSizeLimit)
{
    auto small = newOutgoing();
    ASSERT_EQ(ChatMessageBuilder::imageMessage(picture("small.png", 4194303), "u", folders, small), 1);
    EXPECT_EQ(small->contentType, 3);
    EXPECT_EQ(small->extraStr1, "png");
    EXPECT_EQ(small->fileSize, 4194303u);
    EXPECT_EQ(small->extraVal2, 8);
    EXPECT_EQ(small->extraVal3, 6);
    EXPECT_TRUE(FileUtils::fileExists(folders->attachmentPath(*small)));

    auto large = newOutgoing();
    large->msgID = "8E2D4C63-1B8F-4D66-AF4A-7C2F2F3E1B22";
    ASSERT_EQ(ChatMessageBuilder::imageMessage(picture("large.png", 4194304), "u", folders, large), 1);
    EXPECT_EQ(large->contentType, 5);
    EXPECT_EQ(large->content, "large");
    EXPECT_EQ(large->fileSize, 4194304u);
    EXPECT_EQ(filesIn(folders->filesPath()), 1);
    EXPECT_TRUE(FileUtils::fileExists(folders->attachmentPath(*large)));
}

TEST_F(WireBuilder, FileSizeLimitAndResults)
{
    auto atLimit = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::fileMessage(plainFile("limit.bin", 104857600), folders, atLimit), 1);
    EXPECT_EQ(atLimit->fileSize, 104857600u);

    auto over = newOutgoing();
    over->msgID = "over";
    EXPECT_EQ(ChatMessageBuilder::fileMessage(plainFile("over.bin", 104857601), folders, over), 100);
    EXPECT_EQ(ChatMessageBuilder::videoMessage(plainFile("over.mp4", 104857601), folders, over), 100);
    EXPECT_EQ(filesIn(folders->filesPath()), 1);
    EXPECT_EQ(filesIn(folders->videosPath()), 0);

    // 64-bit sizes: a file past 4 GiB is refused, not taken for a small one.
    auto huge = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::fileMessage(plainFile("huge.bin", 4294967296LL + 10), folders, huge), 100);

    auto empty = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::fileMessage(plainFile("empty.txt", 0), folders, empty), -11);
    EXPECT_EQ(ChatMessageBuilder::fileMessage("/no/such/file", folders, empty), -11);
    EXPECT_EQ(ChatMessageBuilder::fileMessage("", folders, empty), 0);
    EXPECT_EQ(ChatMessageBuilder::fileMessage("x", nullptr, empty), 0);
    EXPECT_EQ(ChatMessageBuilder::videoMessage("", folders, empty), 0);
    EXPECT_EQ(ChatMessageBuilder::imageMessage(plainFile("fake.png", 300), "", folders, empty), -100);
    EXPECT_EQ(filesIn(folders->imagesPath()), 0);
}

TEST_F(WireBuilder, FileAndVideoNames)
{
    auto report = newOutgoing();
    const std::string hash = TextUtils::hashString(report->msgID);
    ASSERT_EQ(ChatMessageBuilder::fileMessage(plainFile("Report.PDF", 10), folders, report), 1);
    EXPECT_EQ(report->content, "Report");
    EXPECT_EQ(report->extraStr1, "pdf");
    EXPECT_EQ(report->localName, "Report(" + hash + ")");
    EXPECT_EQ(report->contentType, 5);
    EXPECT_TRUE(FileUtils::fileExists(FileUtils::appendComponent(folders->filesPath(), "Report(" + hash + ").pdf")));
    EXPECT_EQ(report->extraStr4, source.filePath("Report.PDF").toStdString());

    auto bare = newOutgoing();
    bare->msgID = "other";
    ASSERT_EQ(ChatMessageBuilder::fileMessage(plainFile("README", 10), folders, bare), 1);
    EXPECT_TRUE(FileUtils::fileExists(
        FileUtils::appendComponent(folders->filesPath(), "README(" + TextUtils::hashString("other") + ")")));

    // Only the last extension comes off the name: the customer sees "q3.report.pdf".
    auto dotted = newOutgoing();
    dotted->msgID = "dotted";
    ASSERT_EQ(ChatMessageBuilder::fileMessage(plainFile("q3.report.PDF", 10), folders, dotted), 1);
    EXPECT_EQ(dotted->content, "q3.report");
    EXPECT_EQ(dotted->extraStr1, "pdf");
    EXPECT_EQ(dotted->localName, "q3.report(" + TextUtils::hashString("dotted") + ")");

    auto video = newOutgoing();
    ASSERT_EQ(ChatMessageBuilder::videoMessage(plainFile("clip.mov", 20), folders, video), 1);
    EXPECT_EQ(video->contentType, 6);
    EXPECT_EQ(video->content, "clip");
    EXPECT_EQ(video->localName, video->msgID);
    EXPECT_TRUE(FileUtils::fileExists(FileUtils::appendComponent(folders->videosPath(), video->msgID + ".mp4")));
}

TEST(WireBuilders, MediaRedPacketJsonAndReplies)
{
    auto image = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::mediaMessage("image", parse(R"({"width":3})"), image), -11);
    auto video = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::mediaMessage("video", parse(R"({"videoUrl":"v","imgUrl":"p","time":9})"), video), 1);
    EXPECT_EQ(video->contentType, 6);
    EXPECT_EQ(video->extraStr1, "p");
    EXPECT_EQ(video->extraVal1, 9);
    auto other = newOutgoing();
    EXPECT_EQ(ChatMessageBuilder::mediaMessage("audio", parse(R"({"imgUrl":"p"})"), other), -11);

    auto packet = newOutgoing();
    ASSERT_TRUE(ChatMessageBuilder::redPacketMessage("v1", "rp9", "Lucky", "r", packet));
    EXPECT_EQ(packet->contentType, 16);
    EXPECT_EQ(packet->chatInfo, R"({"venderId":"v1"})");
    EXPECT_EQ(packet->extraStr2, "rp9");
    EXPECT_EQ(packet->content, "Lucky") << "summarised by its words, as a received packet";
    const Json::Value tpl = parse(packet->extraStr1);
    EXPECT_EQ(tpl["data"][0]["redpacket"]["sender"]["pin"].asString(), "waiter");
    EXPECT_EQ(tpl["data"][0]["isGroup"].asInt(), 0);

    auto voice = newOutgoing();
    EXPECT_FALSE(ChatMessageBuilder::json2MessageModel(parse(R"({"body":{"type":"voice","url":"u"}})"), voice));
    EXPECT_EQ(voice->contentType, 4);
    auto tplNoTemplate = newOutgoing();
    EXPECT_FALSE(ChatMessageBuilder::json2MessageModel(parse(R"({"body":{"type":"template2","data":[]}})"),
                                                       tplNoTemplate));
    auto tplOk = newOutgoing();
    EXPECT_TRUE(ChatMessageBuilder::json2MessageModel(
        parse(R"({"body":{"type":"template2","template":{"nativeId":"card"}}})"), tplOk));
    EXPECT_EQ(parse(tplOk->extraStr1)["type"].asString(), "template2");
    EXPECT_FALSE(ChatMessageBuilder::json2MessageModel(parse(R"({"body":"x"})"), tplOk));

    auto quoted = newOutgoing();
    quoted->mid = 7;
    quoted->replyRoot = 42;
    std::string text;
    EXPECT_EQ(ChatMessageBuilder::replyJson(quoted, text), 42u);
    quoted->replyRoot = 0;
    EXPECT_EQ(ChatMessageBuilder::replyJson(quoted, text), 7u);
    const Json::Value reply = parse(text);
    EXPECT_EQ(reply["uid"]["pin"].asString(), "waiter");
    EXPECT_EQ(reply["root"].asUInt64(), 7u);
    Json::Value reference;
    EXPECT_EQ(ChatMessageBuilder::replyReference(text, reference), 7u);
    EXPECT_EQ(reference["msgId"].asString(), quoted->msgID);
    EXPECT_EQ(ChatMessageBuilder::replyReference("nope", reference), 0u);
    text = "untouched";
    EXPECT_EQ(ChatMessageBuilder::replyJson(nullptr, text), 0u);
    EXPECT_EQ(text, "untouched");
}
