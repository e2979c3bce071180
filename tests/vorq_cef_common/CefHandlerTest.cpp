#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_cef_common/CefHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkReply>
#include <QSignalSpy>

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
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(1, 1));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(0x33, 0x66, 0xCC));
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
