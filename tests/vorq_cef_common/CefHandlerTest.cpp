#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_cef_common/CefHandler.h"
#include "vorq_ui/OutsidePictures.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Finish
{
    std::string chatId;
    QByteArray bytes;
    int code = -1;
    QString format;
};

class CefHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(MainQueue::startQueue());
        server = new devserver::DevServer;
        ASSERT_TRUE(server->start());
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        handler->SetRequestTimeout(1500);
        QGuiApplication::clipboard()->setText("before");
        connection = QObject::connect(handler, &CefHandler::SigCopyFinish,
                                      [this](const std::string& chatId, const QByteArray& bytes, int code,
                                             QString format) { finishes.push_back({chatId, bytes, code, format}); });
    }
    void TearDown() override { QObject::disconnect(connection); }

    QString page(const char* name) const { return QString::fromStdString(server->httpBase()) + "/page/" + name; }

    bool waitForFinish(std::size_t count = 1)
    {
        return testsupport::pumpUntil([&] { return finishes.size() >= count; }, 10000);
    }

    static bool clipboardUntouched() { return QGuiApplication::clipboard()->text() == "before"; }

    static devserver::DevServer* server;
    CefHandler* handler = CefHandler::Instance();
    std::vector<Finish> finishes;
    QMetaObject::Connection connection;
};

devserver::DevServer* CefHandlerTest::server = nullptr;

} // namespace

TEST_F(CefHandlerTest, ACopiedPictureReachesTheClipboard)
{
    handler->CopyImage(page("image.png"));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(finishes[0].chatId, CefHandler::ClipboardCopyTag);
    EXPECT_EQ(finishes[0].code, 0);
    EXPECT_EQ(finishes[0].format, "");
    EXPECT_TRUE(finishes[0].bytes.startsWith("\x89PNG"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(1, 1));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(0x33, 0x66, 0xCC));
}

// A page's picture of 7000x7000 is decoded by the shared reader while the main thread keeps
// turning, then copied; the file it was read from goes.
TEST_F(CefHandlerTest, AHugeCopiedPictureIsDecodedOffTheMainThread)
{
    QTemporaryDir folder;
    const QString large = folder.filePath("large.png");
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    server->putFile("large.png", testsupport::readFile(large.toStdString()));
    outsidepictures::Reads reads;
    reads.hold();
    handler->CopyImage(QString::fromStdString(server->fileUrl("large.png")));
    ASSERT_TRUE(waitForFinish());
    EXPECT_EQ(finishes[0].code, 0);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(std::max(copied.width(), copied.height()), 4096) << "at the shared reader's largest edge";
    EXPECT_EQ(copied.width(), copied.height());
    for (const QString& path : QDir(FileUtils::appTempPath()).entryList({"copied-*"}, QDir::Files))
        ADD_FAILURE() << "left behind: " << path.toStdString();
}

TEST_F(CefHandlerTest, WhatIsNoPictureLeavesTheClipboardAlone)
{
    struct Case
    {
        QString url;
        bool bodyKept;
    };
    const Case cases[] = {
        {page("not-image.png"), true},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/x.png", false},
        {page("silent.png"), false},
        {page("huge.png"), false},
    };
    for (const Case& c : cases) {
        finishes.clear();
        handler->CopyImage(c.url);
        ASSERT_TRUE(waitForFinish()) << c.url.toStdString();
        ASSERT_TRUE(outsidepictures::allPicturesIn()) << c.url.toStdString();
        EXPECT_TRUE(clipboardUntouched()) << c.url.toStdString();
        EXPECT_EQ(finishes[0].chatId, CefHandler::ClipboardCopyTag);
        EXPECT_EQ(!finishes[0].bytes.isEmpty(), c.bodyKept) << c.url.toStdString();
        EXPECT_EQ(finishes[0].code == 0, c.bodyKept) << c.url.toStdString();
    }
    EXPECT_EQ(finishes[0].code, int(QNetworkReply::OperationCanceledError));
}

TEST_F(CefHandlerTest, AChatsPictureIsReportedWithItsFormatAndNotCopied)
{
    handler->CopyImageFormat(page("image.png"), "png", "chat-9");
    ASSERT_TRUE(waitForFinish());
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_EQ(finishes[0].chatId, "chat-9");
    EXPECT_EQ(finishes[0].format, "png");
    EXPECT_TRUE(finishes[0].bytes.startsWith("\x89PNG"));

    handler->CopyImageFormat("file:///tmp/x.png", "jpg", "chat-10");
    ASSERT_TRUE(waitForFinish(2));
    EXPECT_EQ(finishes[1].chatId, "chat-10");
    EXPECT_EQ(finishes[1].format, "jpg");
    EXPECT_EQ(finishes[1].code, int(QNetworkReply::ProtocolUnknownError));
}

TEST_F(CefHandlerTest, ALinkIsCopiedAsText)
{
    handler->CopyUrl("https://shop.example.test/item?id=1");
    EXPECT_TRUE(clipboardUntouched()); // queued: later, on the main thread
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return QGuiApplication::clipboard()->text() == "https://shop.example.test/item?id=1"; }));
}
