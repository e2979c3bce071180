// Faults under a real page: its renderer killed, a closed port, the connection
// dropped mid-request, bodies too big or broken, and what the log keeps of them.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "devserver/DevServer.h"
#include "vorq_base/LogCapture.h"
#include "vorq_browser/browser/ToolsClickProcess.h"
#include "vorq_cef_core/CefLogger.h"
#include "vorq_browser/VORQWebCefWidget.h"
#include "vorq_browser/browser/WebErrorPageWidget.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/VORQCore.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>

#include <csignal>
#include <mutex>

using namespace uiharness;
using namespace uitest;

namespace {

bool authenticated()
{
    return VORQCore::shareInstance()->networkService()->isAuthenticated();
}

// Everything the workbench writes for a log while it lives: the log file at DEBUG, Qt's
// debug output and the engine's log lines.
class EveryLog
{
public:
    EveryLog()
        : m_previousLevel(log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main")).getLogLevel())
        , m_file(log4cplus::DEBUG_LOG_LEVEL)
    {
        clearQtLines();
        m_previousHandler = qInstallMessageHandler(&EveryLog::keepQtLine);
        m_engine = QObject::connect(CefLogger::Instance(), &CefLogger::SigLogger,
                                    [](const QString&, const QString& line) { keepQtLine(QtInfoMsg, {}, line); });
    }
    ~EveryLog()
    {
        QObject::disconnect(m_engine);
        qInstallMessageHandler(m_previousHandler);
        log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("main")).setLogLevel(m_previousLevel);
    }
    std::string text() const
    {
        std::lock_guard<std::mutex> lock(qtLinesMutex());
        return m_file.text() + qtLines();
    }

private:
    static std::mutex& qtLinesMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::string& qtLines()
    {
        static std::string lines;
        return lines;
    }
    static void clearQtLines()
    {
        std::lock_guard<std::mutex> lock(qtLinesMutex());
        qtLines().clear();
    }
    static void keepQtLine(QtMsgType, const QMessageLogContext&, const QString& line)
    {
        std::lock_guard<std::mutex> lock(qtLinesMutex());
        qtLines() += line.toStdString() + "\n";
    }

    log4cplus::LogLevel m_previousLevel;
    LogCapture m_file;
    QtMessageHandler m_previousHandler = nullptr;
    QMetaObject::Connection m_engine;
};

} // namespace

TEST_F(WorkbenchTest, AKilledRendererReloadsThePageWhichDropsTheLateAnswerAndWorksAgain)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    // A move within the document keeps it the asking document.
    bridgeCall(page, "tcpRequest", echoRequest(1, member("delayMs", 300)));
    evaluate(page, QStringLiteral("location.hash = 'moved'; history.pushState({}, '', '/ui/bridge.html?pushed=1'); true;"));
    EXPECT_EQ(awaitAnswer(page, "onTcpReply")["reqId"], 1);

    const int lateMs = 2500;
    QElapsedTimer sent;
    sent.start();
    const std::size_t before = receivedOf("echo").size();
    bridgeCall(page, "tcpRequest", echoRequest(2, member("delayMs", lateMs), 10));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("echo").size() > before; }));

    auto* web = dynamic_cast<vorq::VORQWebCefWidget*>(window->mainWeb());
    ASSERT_NE(web, nullptr);
    const int loads = window->mainLoads();
    const qint64 renderer = page->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ::kill(pid_t(renderer), SIGKILL);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return web->IsCrashReloadPending(); }, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window->mainLoads() > loads; }, 20000));
    EXPECT_TRUE(window->lastMainLoadOk());
    EXPECT_FALSE(web->IsCrashReloadPending());
    QWebEnginePage* reloaded = pageOf(window->mainWeb());
    EXPECT_NE(reloaded->renderProcessPid(), renderer);

    // An echo the stand-in answers after the late one: once its answer is in, the late
    // answer has come too.
    const int afterLate = int(std::max<qint64>(0, lateMs - sent.elapsed())) + 300;
    bridgeCall(reloaded, "tcpRequest", echoRequest(3, member("delayMs", afterLate), 10));
    EXPECT_EQ(awaitAnswer(reloaded, "onTcpReply", 1, 15000)["reqId"], 3);
    testsupport::pumpFor(200);
    const std::vector<Json::Value> replies = answers(reloaded, "onTcpReply");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["code"], 1);
    const QImage shot = saveScreenshot(window->window(), QStringLiteral("renderer_reloaded"), answerColour, 0.001);
    EXPECT_GT(colourShare(shot, homeColour), 0.2);
}

TEST_F(WorkbenchTest, AClosedPortShowsTheErrorPageWhoseRefreshRecovers)
{
    testsupport::RefusedPort refused;
    const int port = refused.port();
    ASSERT_NE(port, 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    EXPECT_FALSE(window->loadMain(address));
    auto* web = dynamic_cast<vorq::VORQWebCefWidget*>(window->mainWeb());
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return web->GetErrorPage() && web->GetErrorPage()->isVisible(); }));
    const QList<QLabel*> texts = web->GetErrorPage()->findChildren<QLabel*>(QStringLiteral("webErrorTips"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts[0]->text().contains(QLatin1String("ERR_CONNECTION_REFUSED"))) << texts[0]->text().toStdString();
    const QImage failed = saveScreenshot(window->window(), QStringLiteral("closed_port_error_page"));
    EXPECT_EQ(colourShare(failed, homeColour), 0.0);

    // The port now answers with a page of the home colour; the error page's refresh
    // loads it.
    QTcpServer server;
    ASSERT_TRUE(server.setSocketDescriptor(refused.listenAndGiveAway()));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray page = "<html><body style=\"margin:0;height:100%;background:#2e8b57\"></body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(page.size()) + "\r\n\r\n" + page);
                socket->disconnectFromHost();
            });
        }
    });
    auto* refresh = web->GetErrorPage()->findChild<QAbstractButton*>(QStringLiteral("WebErrorRefreshZaved"));
    ASSERT_NE(refresh, nullptr);
    const int loads = window->mainLoads();
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window->mainLoads() > loads; }, 20000));
    EXPECT_TRUE(window->lastMainLoadOk());
    EXPECT_FALSE(web->GetErrorPage()->isVisible());
    const QImage recovered = saveScreenshot(window->window(), QStringLiteral("closed_port_recovered"), homeColour, 0.2);
    EXPECT_GT(colourShare(recovered, homeColour), 0.2);
}

TEST_F(WorkbenchTest, ADroppedConnectionEndsTheRequestAndThePageWorksAfterTheRelogin)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    const std::size_t before = receivedOf("echo").size();
    bridgeCall(page, "tcpRequest", echoRequest(1, member("silent", true), 3));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("echo").size() > before; }));
    standIn().dropConnections();
    const Json::Value ended = awaitAnswer(page, "onTcpReply", 1, 10000);
    EXPECT_EQ(ended["reqId"], 1);
    EXPECT_TRUE(ended["code"] == -1000 || ended["code"] == -1002) << ended.toStyledString();

    ASSERT_TRUE(testsupport::pumpUntil(authenticated, 20000));
    bridgeCall(page, "tcpRequest", echoRequest(2, member("after", "relogin")));
    const Json::Value again = awaitAnswer(page, "onTcpReply", 2);
    EXPECT_EQ(again["reqId"], 2);
    EXPECT_EQ(again["code"], 1);
    EXPECT_EQ(again["body"]["after"], "relogin");
}

TEST_F(WorkbenchTest, BigAndBrokenBodiesNeitherCrashNorStopThePage)
{
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    // 1 MB goes there and back whole.
    const std::string big(1024 * 1024, 'x');
    bridgeCall(page, "tcpRequest", echoRequest(1, member("blob", big), 15));
    const Json::Value bigReply = awaitAnswer(page, "onTcpReply", 1, 20000);
    EXPECT_EQ(bigReply["code"], 1);
    EXPECT_EQ(bigReply["body"]["blob"].asString().size(), big.size());

    // Texts that are no request: none is answered, none is sent, nothing stops.
    const std::size_t sent = receivedOf("echo").size();
    const std::vector<std::string> broken = {
        "not json",
        "[1,2]",
        "{\"reqId\":",
        "\"just text\"",
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"reqId\":" + std::string(50000, '[') + "}",
    };
    for (const char* function : {"tcpRequest", "tcpSubscribe", "tcpUnsubscribe", "httpRequest"})
        for (const std::string& text : broken)
            bridgeCall(page, function, text);
    // Fields of the wrong kinds are read as absent.
    bridgeCall(page, "tcpRequest", std::string(R"({"reqId":{"a":1},"msgType":["echo"],"timeoutSec":"x","body":7})"));
    bridgeCall(page, "httpRequest", std::string(R"({"reqId":"r","api":{"x":1},"data":[1]})"));

    bridgeCall(page, "tcpRequest", echoRequest(9, member("still", "working")));
    const Json::Value last = awaitReplyTo(page, 9);
    EXPECT_EQ(last["code"], 1);
    // The request of the wrong kinds names no type: refused at once, it waits for nothing (a
    // later page under the same name would get its end).
    const Json::Value refused = awaitReplyTo(page, 0, 1000);
    EXPECT_EQ(refused["code"], -1) << refused.toStyledString();
    EXPECT_EQ(receivedOf("echo").size(), sent + 1);
    for (const Json::Value& reply : answers(page, "onTcpReply"))
        EXPECT_TRUE(reply["reqId"] == 1 || reply["reqId"] == 9 || reply["reqId"] == 0) << reply.toStyledString();
}

TEST_F(WorkbenchTest, NoLoginOfAFailedFreeLoginOrAPopupReachesTheLog)
{
    EveryLog log;
    const std::string aid = VORQCore::shareInstance()->getAid();
    ASSERT_FALSE(aid.empty());
    const testsupport::RefusedPort refused;
    const int port = refused.port();
    ASSERT_NE(port, 0);
    // The plug-in's own address is signed in its query.
    const QString freeLogin = vorq::ToolsClickProcess::FreeLoginUrl(
        QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("vi.ridiru"), QStringLiteral("agent01"),
        QString::fromStdString(aid), QStringLiteral("1.0"),
        pageUrl(homeHost, QStringLiteral("/ui/bridge.html?sign=SIGNED-QUERY")));
    ASSERT_NE(window->openPlugin(freeLogin, QStringLiteral("free_login_plugin")), nullptr);
    const std::string failedLine = "Failed to load URL http://127.0.0.1:" + std::to_string(port) + "/plugin/freeLogin";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return log.text().find(failedLine) != std::string::npos; }, 10000))
        << log.text();

    // A popup of the main web page goes to the system browser whole; its log keeps none of its query.
    UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https")});
    QWebEnginePage* page = loadBridgePage();
    ASSERT_NE(page, nullptr);
    evaluate(page, QStringLiteral("window.open('http://www.example.test/ui/next?token=POPUP-TOKEN&sign=POPUP-SIGN');"
                                  "true;"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser.opened.isEmpty(); }, 10000));
    EXPECT_TRUE(browser.opened.first().toString().contains(QLatin1String("POPUP-TOKEN")));

    const std::string text = log.text();
    for (const std::string& secret : {aid, std::string("SIGNED-QUERY"), std::string("POPUP-TOKEN"),
                                      std::string("POPUP-SIGN")})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
}
