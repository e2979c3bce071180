// Attachment actions of pages: the source (a file of the workbench, or a download
// from the file service), the image copy, the save dialog and the refused programs.
#include "BridgeFixture.h"

#include "agent/AgentKit.h"
#include "vorq_core/CoreConfig.h"

#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_ui/OutsidePictures.h"
#include "devserver/DevServer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_cef_business/network/inner/BridgeRequests.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

using namespace bridgetest;

namespace {

class AttachmentTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        ui = vorq::bridge::attachmentUi();
        auto record = offered;
        auto answer = choice;
        vorq::bridge::attachmentUi().chooseSaveFile = [record, answer](const QString& suggested) {
            record->push_back(suggested);
            return *answer;
        };
        auto opened = openedFiles;
        vorq::bridge::attachmentUi().openFile = [opened](const QString& path) {
            opened->push_back(path);
            return true;
        };
        files = QString::fromStdString(agent->config().dataRoot) + "/files";
        QDir().mkpath(files);
        // Opened downloads stay for the program that shows them: in this test's folder.
        FileUtils::appCachePath(QString::fromStdString(agent->config().dataRoot));
    }
    void TearDown() override
    {
        FileUtils::appCachePath(QString());
        vorq::bridge::attachmentUi() = ui;
        BridgeTest::TearDown();
    }
    QString write(const QString& name, const std::string& content)
    {
        const QString path = files + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content.data(), qint64(content.size()));
        return path;
    }
    std::string fileUrl(const std::string& name) { return server->fileUrl(name); }

    vorq::bridge::AttachmentUi ui;
    std::shared_ptr<std::vector<QString>> offered = std::make_shared<std::vector<QString>>();
    std::shared_ptr<QString> choice = std::make_shared<QString>();
    std::shared_ptr<std::vector<QString>> openedFiles = std::make_shared<std::vector<QString>>();
    QString files;
};

} // namespace

TEST_F(AttachmentTest, LocalFilesKeepTheirSuffixAndSaveWhereChosen)
{
    const QString photo = write("photo.png", testsupport::pngBytes(4, 3));
    *choice = QString();
    EXPECT_EQ(local("local.attachment.save_as", object({{"localUrl", photo.toStdString()}, {"name", "holiday"}}))["code"],
              1); // cancelled
    ASSERT_EQ(offered->size(), 1u);
    EXPECT_EQ(offered->back(), QDir::home().filePath("holiday.png"));
    local("local.attachment.save_as",
          object({{"localUrl", QUrl::fromLocalFile(photo).toString().toStdString()}, {"name", "dir/holiday.jpg"}}));
    EXPECT_EQ(offered->back(), QDir::home().filePath("holiday.jpg"));
    local("local.attachment.save_as", object({{"localUrl", photo.toStdString()}}));
    EXPECT_EQ(offered->back(), QDir::home().filePath("photo.png"));

    // Onto itself: nothing is copied; elsewhere: a copy.
    *choice = photo;
    const Json::Value itself = local("local.attachment.save_as", object({{"localUrl", photo.toStdString()}}));
    EXPECT_EQ(itself["code"], 1);
    EXPECT_EQ(itself["body"]["path"], photo.toStdString());
    EXPECT_EQ(QFileInfo(photo).size(), qint64(testsupport::pngBytes(4, 3).size()));
    *choice = files + "/copy.png";
    EXPECT_EQ(local("local.attachment.save_as", object({{"localUrl", photo.toStdString()}}))["body"]["path"],
              choice->toStdString());
    EXPECT_TRUE(QFile::exists(*choice));
}

TEST_F(AttachmentTest, ImagesAreCopiedAndOtherFilesRefused)
{
    const QString photo = write("photo.png", testsupport::pngBytes(5, 2));
    const QString text = write("notes.txt", "just words");
    const Json::Value copied = local("local.attachment.copy_image", object({{"localUrl", photo.toStdString()}}));
    EXPECT_EQ(copied["code"], 1);
    EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).size(), QSize(5, 2));
    const Json::Value refused = local("local.attachment.copy_image", object({{"localUrl", text.toStdString()}}));
    EXPECT_EQ(refused["code"], -1);
    EXPECT_EQ(refused["errMsg"], "invalid image data");
    EXPECT_FALSE(refused["body"].isMember("path"));
}

// A picture of 7000x7000, a workbench file or a download, is read by the shared reader while
// the main thread keeps turning; the reply comes once it is on the clipboard, to each of two
// copies asked at once, and the download goes once read.
TEST_F(AttachmentTest, AHugePictureIsCopiedOffTheMainThread)
{
    const QString large = files + "/large.png";
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    server->putFile("large.png", testsupport::readFile(large.toStdString()));
    struct Case
    {
        const char* name;
        Json::Value body;
        int copies;
    };
    const Case cases[] = {{"a workbench file, twice", object({{"localUrl", large.toStdString()}}), 2},
                          {"a download", object({{"url", fileUrl("large.png")}}), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = QDir(FileUtils::appTempPath()).entryList({"*.png"}, QDir::Files);
        QGuiApplication::clipboard()->setText("before");
        outsidepictures::Reads reads;
        reads.hold();
        const std::size_t replies = page.calls("onTcpReply").size();
        for (int i = 0; i < c.copies; ++i) {
            Json::Value message(Json::objectValue);
            message["reqId"] = ++nextReqId;
            message["msgType"] = "local.attachment.copy_image";
            message["body"] = c.body;
            tcpRequest(page, message, QStringLiteral("reception_frame_webview"));
        }
        ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
        EXPECT_EQ(reads.onMainThread(), 0);
        awaitReply(page, replies + c.copies);
        const auto answered = page.calls("onTcpReply");
        ASSERT_EQ(answered.size(), replies + c.copies);
        for (std::size_t i = replies; i < answered.size(); ++i)
            EXPECT_EQ(answered[i]["code"], 1);
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), QSize(4096, 4096)) << "at the shared reader's largest edge";
        EXPECT_EQ(QDir(FileUtils::appTempPath()).entryList({"*.png"}, QDir::Files), before);
    }
}

TEST_F(AttachmentTest, OnlyTheWorkbenchsFilesAndTheFileServiceAreSources)
{
    QTemporaryDir outside;
    const QString elsewhere = outside.path() + "/secret.png";
    QFile(elsewhere).open(QIODevice::WriteOnly);
    const QString linked = files + "/link.png";
    QFile::link(elsewhere, linked);
    for (const QString& path : {elsewhere, linked}) {
        const Json::Value reply = local("local.attachment.open", object({{"localUrl", path.toStdString()}}));
        EXPECT_EQ(reply["errMsg"], "attachment source unavailable") << path.toStdString();
    }
    for (const std::string& url :
         {std::string("ftp://127.0.0.1/x"), std::string(""), std::string("https://files.elsewhere.test/a.png")}) {
        const Json::Value reply = local("local.attachment.open", object({{"url", url}}));
        EXPECT_EQ(reply["errMsg"], "attachment source unavailable") << url;
    }
    EXPECT_TRUE(openedFiles->empty());
}

TEST_F(AttachmentTest, DownloadsAreActedOnAndRemovedAndProgramsNeverOpened)
{
    server->putFile("report.pdf", "%PDF-1.4 a report");
    server->putFile("run.sh", "#!/bin/sh\necho hi\n");
    *choice = files + "/saved.pdf";
    const QStringList before = QDir(FileUtils::appTempPath()).entryList({"*.pdf"}, QDir::Files);
    const Json::Value saved = local("local.attachment.save_as", object({{"url", fileUrl("report.pdf")}}));
    EXPECT_EQ(saved["code"], 1);
    ASSERT_FALSE(offered->empty());
    EXPECT_EQ(offered->back(), QDir::home().filePath("report.pdf"));
    EXPECT_EQ(testsupport::readFile(choice->toStdString()), "%PDF-1.4 a report");
    const QStringList left = QDir(FileUtils::appTempPath()).entryList({"*.pdf"}, QDir::Files);
    EXPECT_EQ(left, before); // the download is gone once saved

    const Json::Value script = local("local.attachment.open", object({{"url", fileUrl("run.sh")}}));
    EXPECT_EQ(script["code"], -1);
    EXPECT_EQ(script["errMsg"], "open attachment refused");
    const QString desktop = write("app.desktop", "[Desktop Entry]\nExec=sh\n");
    EXPECT_EQ(local("local.attachment.open", object({{"localUrl", desktop.toStdString()}}))["code"], -1);
    const QString executable = write("tool", "\x7f" "ELF");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(local("local.attachment.open", object({{"localUrl", executable.toStdString()}}))["code"], -1);
    EXPECT_TRUE(openedFiles->empty());

    const Json::Value opened = local("local.attachment.open", object({{"url", fileUrl("report.pdf")}}));
    EXPECT_EQ(opened["code"], 1);
    ASSERT_EQ(openedFiles->size(), 1u);
    EXPECT_TRUE(openedFiles->back().endsWith(".pdf"));

    const Json::Value missing = local("local.attachment.open", object({{"url", fileUrl("absent.pdf")}}));
    EXPECT_EQ(missing["errMsg"], "attachment download failed");
}
