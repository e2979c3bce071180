/*
 * Runs the HTTP client, and the gateway calls built on it, against servers inside the test
 * process. A case registers routes, starts a request and waits on an Inbox that the completion
 * handler fills; the client's result is then compared with what the server recorded. Configuration
 * and proxy are static state of HttpClient: the fixture sets them before a case, and a changed
 * configuration takes effect through another configNetwork(). The cases at the end need processes
 * of their own, as they look at a line logged before the logger exists and at a callback that
 * still runs at exit.
 */
#include "NetTestSupport.h"

#include "common/TestSupport.h"

#include "devserver/DevServer.h"
#include "vorq_network/HttpClient.h"
#include "vorq_network/HttpGateway.h"
#include "vorq_network/HttpResponse.h"
#include "vorq_network/NetworkConfig.h"
#include "vorq_network/NetworkProxy.h"
#include "vorq_network/inner/NetLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using devserver::DevServer;
using devserver::HttpAnswer;
using devserver::HttpExchange;
using nettest::Inbox;
using ResponsePtr = std::shared_ptr<HttpResponse>;

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server starts first, because the gateway address put into the configuration below
        // comes from the running server.
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dir.isValid());
        config.appVersion = "1.2.3";
        config.deviceId = "device-1";
        config.talloGateWayUrl = server.gatewayUrl();
        HttpClient::configNetwork(config);
        // A default NetworkProxy means no proxy, so requests go straight to the server.
        HttpClient::configProxy(NetworkProxy());
    }
    // The proxy setting outlives the fixture. Without this, a later test would still be sent to
    // the SOCKS port of a server that is gone.
    void TearDown() override { HttpClient::configProxy(NetworkProxy()); }

    // Only joins the names; no file or folder is made, so a path in a folder that does not exist
    // is possible too.
    std::string path(const std::string& name) const { return (dir.path() + "/" + QString::fromStdString(name)).toStdString(); }
    // An answer after the test's wait gave up goes nowhere.
    HttpClient::Handler into(Inbox<ResponsePtr>& inbox) { return inbox.adder(); }

    DevServer server;
    QTemporaryDir dir;
    NetworkConfig config;
};

TEST_F(HttpClientTest, TransportCodesOfPlainRequests)
{
    // The form holds the decoded query: "q=a%20b" arrives as "a b" and comes back as "hello a b".
    server.route("GET", "/ok", [](const HttpExchange& r) { return HttpAnswer::text("hello " + r.form.at("q")); });
    server.route("GET", "/missing", [](const HttpExchange&) { return HttpAnswer::text("no such thing", 404); });
    server.route("GET", "/html", [](const HttpExchange&) { return HttpAnswer::text("<html>down</html>", 200, "text/html"); });
    struct Case
    {
        std::string url;
        // The client's own result, apart from the HTTP status in the next field.
        int code;
        // Stays 0 when no HTTP answer came, as for a refused connection or an address that can't
        // be used.
        int status;
        // Empty means that the text is not compared, as for the failures that bring no body from a
        // server.
        std::string text;
    };
    // Has to live as long as the cases that use its port, where a connection is to be refused.
    const testsupport::RefusedPort refused;
    ASSERT_NE(refused.port(), 0);
    const Case cases[] = {
        {server.httpBase() + "/ok?q=a%20b", HttpResponse::Ok, 200, "hello a b"},
        {server.httpBase() + "/missing", HttpResponse::HttpError, 404, "no such thing"},
        {server.httpBase() + "/html", HttpResponse::Ok, 200, "<html>down</html>"},
        {"http://127.0.0.1:" + std::to_string(refused.port()) + "/x", HttpResponse::TransportError, 0, ""},
        {"not a url", HttpResponse::InvalidRequest, 0, ""},
        {"ftp://127.0.0.1/x", HttpResponse::InvalidRequest, 0, ""},
        {"", HttpResponse::InvalidRequest, 0, ""},
    };
    for (const Case& c : cases) {
        Inbox<ResponsePtr> done;
        const std::string id = HttpClient::executeGet(c.url, into(done));
        // A request that is turned down as invalid gets an id as well and reports through its
        // handler, just like one that was sent.
        EXPECT_FALSE(id.empty());
        ASSERT_TRUE(done.waitFor(1)) << c.url;
        const ResponsePtr r = done.at(0);
        EXPECT_EQ(r->code, c.code) << c.url;
        EXPECT_EQ(r->result(), c.code);
        EXPECT_EQ(r->status, c.status) << c.url;
        if (!c.text.empty()) {
            EXPECT_EQ(r->text, c.text) << c.url;
        }
        // Every failure explains itself, the 404 among them, although it also brings a body.
        if (c.code != HttpResponse::Ok) {
            EXPECT_FALSE(r->error.empty()) << c.url;
        }
    }
    // A body that is not JSON reaches the caller as text; the gateway check says no.
    Inbox<ResponsePtr> html;
    HttpClient::executeGet(server.httpBase() + "/html", into(html));
    ASSERT_TRUE(html.waitFor(1));
    Json::Value out;
    EXPECT_FALSE(html.at(0)->parseZavedResponse(out));
}

TEST_F(HttpClientTest, FormPostAndQueryAreEncodedAndPrepareAddsHeaders)
{
    // Registered for POST. The GET to the same path below is there for what the server records of
    // it, so its result is not checked.
    server.route("POST", "/form", [](const HttpExchange&) { return HttpAnswer::text("ok"); });
    Inbox<ResponsePtr> done;
    // The value contains "&", which would split the form in two if it were sent as it is.
    HttpClient::executePost(server.httpBase() + "/form", HttpClient::Form{{"a", "1 & 2"}, {"pin", "w"}},
                            [](HttpRequest& r) { r.appendHeader("X-Test", "yes"); }, into(done));
    ASSERT_TRUE(done.waitFor(1));
    // The inbox is shared and waitFor() counts answers in total. Waiting for 2, and then 3, keeps
    // the requests in sequence, so that log[0] to log[2] match them.
    HttpClient::executeGet(server.httpBase() + "/form", HttpClient::Form{{"k", "v=1"}}, into(done));
    ASSERT_TRUE(done.waitFor(2));
    // A string goes out as the body unchanged, and the prepare handler names its content type.
    HttpClient::executePost(server.httpBase() + "/form", std::string("{\"raw\":true}"),
                            [](HttpRequest& r) { r.appendHeader("Content-Type", "application/json"); }, into(done));
    ASSERT_TRUE(done.waitFor(3));
    const std::vector<HttpExchange> log = server.httpRequests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].form.at("a"), "1 & 2");
    // The server stores header names in lower case, so "X-Test" is looked up as "x-test".
    EXPECT_EQ(log[0].headers.at("x-test"), "yes");
    EXPECT_EQ(log[1].method, "GET");
    EXPECT_EQ(log[1].form.at("k"), "v=1");
    EXPECT_EQ(log[2].body, "{\"raw\":true}");
    EXPECT_EQ(log[2].headers.at("content-type"), "application/json");
}

TEST_F(HttpClientTest, CancelAndTimeoutEachCompleteOnce)
{
    server.route("GET", "/slow", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("late");
        // Far longer than the cancel and the 300 ms timeout below need, so the answer can't come
        // first.
        a.delayMs = 8000;
        return a;
    });
    Inbox<ResponsePtr> cancelled;
    const std::string id = HttpClient::executeGet(server.httpBase() + "/slow", into(cancelled));
    // The request has reached the server by then, so this cancel meets one that is waiting for its
    // answer.
    ASSERT_TRUE(server.waitUntil([&] { return server.httpRequests().size() == 1; }));
    HttpClient::cancelRequest(id);
    ASSERT_TRUE(cancelled.waitFor(1));
    EXPECT_EQ(cancelled.at(0)->code, HttpResponse::Cancelled);

    // Cancelled before it even started: its prepare handler holds the start until the
    // cancel is in (the delivery thread would otherwise race the cancel).
    auto cancelIssued = std::make_shared<std::promise<void>>();
    // A plain future can't be copied, and the handler that holds it has to be; a shared one can be
    // waited on from a const lambda as well.
    std::shared_future<void> issued = cancelIssued->get_future().share();
    Inbox<ResponsePtr> early;
    // The wait in the handler ends after ten seconds in the worst case, so a failure elsewhere
    // can't block the client for good.
    const std::string earlyId = HttpClient::executePost(
        server.httpBase() + "/slow", HttpClient::Form{},
        [issued](HttpRequest&) { issued.wait_for(std::chrono::seconds(10)); }, into(early));
    HttpClient::cancelRequest(earlyId);
    // Must come after the cancel: it releases the start, which then has to find the request
    // already cancelled.
    cancelIssued->set_value();
    ASSERT_TRUE(early.waitFor(1));
    EXPECT_EQ(early.at(0)->code, HttpResponse::Cancelled);

    Inbox<ResponsePtr> timedOut;
    // Built by hand, because the timeout is a field of the request itself.
    auto request = std::make_shared<HttpRequest>();
    request->setURL(server.httpBase() + "/slow");
    request->timeoutMs = 300;
    request->responseHandler = into(timedOut);
    HttpClient::executeRequest(request);
    ASSERT_TRUE(timedOut.waitFor(1));
    EXPECT_EQ(timedOut.at(0)->code, HttpResponse::Timeout);

    // Leaves time for a second completion to arrive. A cancelled or timed out request must report
    // once, even when its connection ends afterwards.
    testsupport::pumpFor(300);
    EXPECT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(early.size(), 1u);
    EXPECT_EQ(timedOut.size(), 1u);
    // The request cancelled early is the one POST in this case, so a POST in the server's record
    // would mean that it went out.
    for (const HttpExchange& received : server.httpRequests())
        EXPECT_NE(received.method, "POST") << "the request cancelled before its start was sent";
}

TEST_F(HttpClientTest, DownloadShowsProgressAndTheFileAppearsOnlyWhenComplete)
{
    // Byte i is i * 7 modulo 256: 0, 7, 14 and so on, with 3 at i = 37. A lost or shifted piece
    // shows in the comparison, which a body of equal bytes would hide.
    std::string content(256 * 1024, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    server.route("GET", "/stall", [content](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text(content, 200, "application/octet-stream");
        // The pause in the middle of the body gives the progress handler a time at which part of
        // the file is still to come.
        a.stallMs = 800;
        return a;
    });
    const std::string target = path("photo.bin");
    // Atomic, because the progress handler may run on another thread than the checks.
    std::atomic<bool> sawPartial{false};
    std::atomic<bool> targetDuringTransfer{false};
    Inbox<std::pair<double, double>> progress;
    Inbox<ResponsePtr> done;
    HttpClient::downloadFile(server.httpBase() + "/stall", target,
                             [&](double d, double t) {
                                 // The target is looked for only while bytes are missing. At d ==
                                 // t the transfer is complete and the file may or may not have its
                                 // final name yet.
                                 if (d < t) {
                                     sawPartial = true;
                                     if (QFile::exists(QString::fromStdString(target)))
                                         targetDuringTransfer = true;
                                 }
                                 progress.add({d, t});
                             },
                             into(done));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(done.at(0)->code, HttpResponse::Ok);
    EXPECT_TRUE(sawPartial);
    EXPECT_FALSE(targetDuringTransfer);
    ASSERT_GE(progress.size(), 1u);
    // The last report has to name the full size, 262144 of 262144, and not stop at the last piece
    // before the end.
    EXPECT_EQ(progress.all().back().first, static_cast<double>(content.size()));
    EXPECT_EQ(progress.all().back().second, static_cast<double>(content.size()));
    EXPECT_EQ(testsupport::readFile(target), content);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

TEST_F(HttpClientTest, FailedOrCancelledDownloadLeavesNoFile)
{
    server.route("GET", "/slow", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text(std::string(100000, 'x'));
        // Keeps the body unfinished for eight seconds, long enough for the cancel to come in the
        // middle of it.
        a.stallMs = 8000;
        return a;
    });
    Inbox<ResponsePtr> missing;
    // The server has no such file. The body of its 404 answer must not end up in the target.
    HttpClient::downloadFile(server.fileUrl("none.bin"), path("none.bin"), {}, into(missing));
    ASSERT_TRUE(missing.waitFor(1));
    EXPECT_EQ(missing.at(0)->code, HttpResponse::HttpError);
    EXPECT_EQ(missing.at(0)->status, 404);

    Inbox<ResponsePtr> cancelled;
    Inbox<double> progress;
    // The handler holds the inbox's adder and not the inbox, so progress that comes late, after
    // the case has ended, does no harm.
    const std::string id = HttpClient::downloadFile(
        server.httpBase() + "/slow", path("slow.bin"), [progress = progress.adder()](double d, double) { progress(d); },
        into(cancelled));
    // The first progress shows that the body has begun to arrive, so the cancel meets a download
    // at work and not one about to start.
    ASSERT_TRUE(progress.waitFor(1));
    HttpClient::cancelRequest(id);
    ASSERT_TRUE(cancelled.waitFor(1));
    EXPECT_EQ(cancelled.at(0)->code, HttpResponse::Cancelled);

    Inbox<ResponsePtr> badFolder;
    // The address would give a 404 as above. The folder that does not exist counts instead, and
    // the result is the file error.
    HttpClient::downloadFile(server.fileUrl("none.bin"), path("no/such/folder/x.bin"), {}, into(badFolder));
    ASSERT_TRUE(badFolder.waitFor(1));
    EXPECT_EQ(badFolder.at(0)->code, HttpResponse::FileError);

    // Hidden files are listed too, so a temporary file with a leading dot would be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HttpClientTest, ADownloadPastItsByteLimitFailsAndKeepsNothing)
{
    const std::string content(100000, 'x');
    // With an announced length the client can know the size beforehand. Without it the body ends
    // when the connection closes, so the client has to count what arrives.
    for (bool announced : {true, false}) {
        server.route("GET", "/limited", [content, announced](const HttpExchange&) {
            HttpAnswer a = HttpAnswer::text(content, 200, "application/octet-stream");
            a.closeDelimited = !announced;
            a.stallMs = 300; // half the body arrives under any of the limits
            return a;
        });
        const struct
        {
            // 0 stands for no limit, and the limit itself is still allowed: 100000 bytes pass at
            // 100000 and fail at 99999. With 60000 the first half, 50000 bytes, fits, and the
            // limit is passed in the second.
            std::uint64_t maxBytes;
            int code;
        } cases[] = {{0, HttpResponse::Ok}, {100000, HttpResponse::Ok}, {99999, HttpResponse::TooLarge},
                     {60000, HttpResponse::TooLarge}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(announced ? "announced " : "close-delimited ") + std::to_string(c.maxBytes));
            const std::string target = path("limited.bin");
            Inbox<ResponsePtr> done;
            HttpClient::downloadFile(server.httpBase() + "/limited", target, {}, into(done), c.maxBytes);
            ASSERT_TRUE(done.waitFor(1));
            EXPECT_EQ(c.code, done.at(0)->code);
            // A failed download is compared with an empty text, which is what readFile() is
            // expected to give when there is no file.
            EXPECT_EQ(c.code == HttpResponse::Ok ? content : std::string(), testsupport::readFile(target));
            // Removes the finished file, so that the listing below shows leftovers alone and the
            // next row starts with an empty folder.
            QFile::remove(QString::fromStdString(target));
            EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
        }
    }
}

TEST_F(HttpClientTest, ADownloadStoppedAtItsLimitLeavesTheNextOneFree)
{
    server.putFile("small.bin", "small");
    // Many rounds, because what a stopped transfer does to the next request depends on timing and
    // need not show in the first.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Inbox<ResponsePtr> endless;
        // The limit is 64 * 1024 = 65536 bytes. The body has no end of its own, so this request
        // can complete only by being stopped.
        HttpClient::downloadFile(server.httpBase() + "/endless/big.bin", path("big.bin"), {}, into(endless), 64u << 10);
        ASSERT_TRUE(endless.waitFor(1));
        EXPECT_EQ(HttpResponse::TooLarge, endless.at(0)->code);
        Inbox<ResponsePtr> next;
        // Goes to the same server right after the stop and has to complete normally, untouched by
        // the transfer that was broken off.
        HttpClient::downloadFile(server.fileUrl("small.bin"), path("small.bin"), {}, into(next));
        ASSERT_TRUE(next.waitFor(1));
        EXPECT_EQ(HttpResponse::Ok, next.at(0)->code);
        // Each round has to fetch the file anew rather than find the one before.
        QFile::remove(QString::fromStdString(path("small.bin")));
    }
}

TEST_F(HttpClientTest, UploadsSendTheFileWholeOrAsMultipart)
{
    const std::string source = path("note.txt");
    {
        // The inner block closes the file, so its text is on disk before the uploads read it.
        QFile f(QString::fromStdString(source));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("file body");
    }
    Inbox<ResponsePtr> put;
    // Sent as the bare content of a PUT, with no form around it; the server then keeps it under
    // the name in the address.
    HttpClient::uploadFile(server.fileUrl("put.txt"), source, {}, into(put));
    ASSERT_TRUE(put.waitFor(1));
    EXPECT_EQ(put.at(0)->code, HttpResponse::Ok);
    EXPECT_EQ(server.file("put.txt"), "file body");
    EXPECT_EQ(server.httpRequests().back().method, "PUT");

    Inbox<ResponsePtr> multi;
    Inbox<double> progress;
    // The last argument tells whether the value is a path: false sends the text itself, true sends
    // the content of the file it names.
    std::vector<HttpPartData> parts = {HttpPartData::makePart("appId", "vi.ridiru", false),
                                       HttpPartData::makePart("upload", source, true)};
    HttpClient::uploadMultipartData(
        server.httpBase() + "/upload", parts, [progress = progress.adder()](double d, double) { progress(d); },
        into(multi));
    ASSERT_TRUE(multi.waitFor(1));
    ASSERT_EQ(multi.at(0)->code, HttpResponse::Ok) << multi.at(0)->text;
    // The server answers with the file's address and the plain fields it received. The name it
    // uses, "note.txt", is the last part of the local path.
    EXPECT_NE(multi.at(0)->text.find("/files/note.txt"), std::string::npos);
    EXPECT_NE(multi.at(0)->text.find("\"appId\":\"vi.ridiru\""), std::string::npos);
    EXPECT_EQ(server.file("note.txt"), "file body");
    EXPECT_GE(progress.size(), 1u);

    Inbox<ResponsePtr> missing;
    // Both uploads report to one inbox. They may finish in either order, as the same code is
    // expected of both.
    HttpClient::uploadFile(server.fileUrl("x"), path("absent.txt"), {}, into(missing));
    HttpClient::uploadMultipartData(server.httpBase() + "/upload",
                                    {HttpPartData::makePart("upload", path("absent.txt"), true)}, {}, into(missing));
    ASSERT_TRUE(missing.waitFor(2));
    EXPECT_EQ(missing.at(0)->code, HttpResponse::FileError);
    EXPECT_EQ(missing.at(1)->code, HttpResponse::FileError);
}

// When the HMAC cannot be made (here: only FIPS algorithms asked for, and none
// loaded), the gateway call is refused instead of going out unsigned.
TEST_F(HttpClientTest, AGatewayCallThatCannotBeSignedIsNeverSent)
{
    // This setting holds for the whole process, so it has to be taken back before the case can
    // end.
    ASSERT_EQ(EVP_set_default_properties(nullptr, "fips=yes"), 1);
    // An empty signature is how a failure to sign is reported, and the call below has to stop at
    // it.
    EXPECT_EQ(HttpGateway::sha256Sign({{"a", "1"}}, "key"), "");
    Inbox<ResponsePtr> done;
    HttpGateway::postTALLOWorkbench("getZuvoConfig", Json::Value(), into(done), false);
    // The result is kept and not asserted here: a fatal failure would leave the case before the
    // setting is restored, and later cases would have no algorithms to work with.
    const bool answered = done.waitFor(1);
    ASSERT_EQ(EVP_set_default_properties(nullptr, ""), 1);
    ASSERT_TRUE(answered);
    EXPECT_EQ(done.at(0)->code, HttpResponse::InvalidRequest);
    // Time for a request sent in spite of the error to reach the server before its record is read.
    testsupport::pumpFor(200);
    for (const HttpExchange& request : server.httpRequests())
        EXPECT_NE(request.path, "/gateway");
}

// Qt's threads of the managers' connections, by their name.
int connectionThreads()
{
    // Linux keeps 15 characters of a thread's name, so a name that starts with
    // "QNetworkAccessManager" reads "QNetworkAccessM" here. A thread that ends between the listing
    // and the opening of its file is not counted.
    int threads = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QNetworkAccessM")
            ++threads;
    }
    return threads;
}

// Connections serve for the reuse time, then new requests get fresh ones while the old
// finish what they carry; idle for the reuse time, they are dropped with their thread, so
// that none lives to the age at which Qt's expiry timer spins.
TEST_F(HttpClientTest, ConnectionsAreRenewedAndDroppedWhenIdle)
{
    server.route("GET", "/ok", [](const HttpExchange&) { return HttpAnswer::text("ok"); });
    server.route("GET", "/slow", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("slow");
        a.delayMs = 900;
        return a;
    });
    // The times fit together: the slow answer takes 900 ms and the reuse time ends at 300, so at
    // 450 the connection is due for renewal while it still carries the first request.
    config.connectionReuseMs = 300;
    HttpClient::configNetwork(config);

    Inbox<ResponsePtr> slow;
    HttpClient::executeGet(server.httpBase() + "/slow", into(slow));
    // Past the reuse time and before the slow answer, so the next request falls into the renewal.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    Inbox<ResponsePtr> during;
    HttpClient::executeGet(server.httpBase() + "/ok", into(during));
    // Waits for the second request before the first, which must not hold it up.
    ASSERT_TRUE(during.waitFor(1));
    EXPECT_EQ(during.at(0)->text, "ok");
    ASSERT_TRUE(slow.waitFor(1));
    EXPECT_EQ(slow.at(0)->code, HttpResponse::Ok) << "a renewal cuts no request short";
    EXPECT_EQ(slow.at(0)->text, "slow");

    EXPECT_TRUE(testsupport::pumpUntil([] { return connectionThreads() == 0; }, testsupport::slowed(5000)))
        << connectionThreads() << " connection thread(s) kept idle";
    // After the threads are gone, a request has to set up a new connection without further help.
    Inbox<ResponsePtr> after;
    HttpClient::executeGet(server.httpBase() + "/ok", into(after));
    ASSERT_TRUE(after.waitFor(1));
    EXPECT_EQ(after.at(0)->text, "ok");
}

// An answer held in memory is bounded by the setting; a download streams to its file
// whatever its size.
TEST_F(HttpClientTest, AnswersInMemoryAreBoundedAndDownloadsAreNot)
{
    const std::string big(2 * 1024 * 1024, 'b');
    // As with the limit of a download, the size is once known from the header and once found by
    // counting.
    for (bool announced : {true, false}) {
        server.route("GET", "/big", [big, announced](const HttpExchange&) {
            HttpAnswer a = HttpAnswer::text(big);
            a.closeDelimited = !announced;
            return a;
        });
        // Half the size of the body: 1048576 bytes against 2097152.
        config.maxBodyBytes = 1024 * 1024;
        HttpClient::configNetwork(config);
        Inbox<ResponsePtr> plain;
        HttpClient::executeGet(server.httpBase() + "/big", into(plain));
        ASSERT_TRUE(plain.waitFor(1));
        EXPECT_EQ(plain.at(0)->code, HttpResponse::TooLarge) << announced;
        EXPECT_EQ(plain.at(0)->error, "more than 1048576 bytes");
        // The text carries the error instead of the part of the body that had arrived.
        EXPECT_EQ(plain.at(0)->text, plain.at(0)->error) << "nothing of the body kept";
    }
    server.putFile("big.bin", big);

    Inbox<ResponsePtr> download;
    // The limit set above is still in force, and no limit is passed here, yet the 2 MiB file has
    // to arrive whole.
    HttpClient::downloadFile(server.fileUrl("big.bin"), path("big.bin"), {}, into(download));
    ASSERT_TRUE(download.waitFor(1));
    EXPECT_EQ(download.at(0)->code, HttpResponse::Ok) << download.at(0)->error;
    EXPECT_EQ(testsupport::readFile(path("big.bin")), big);
}

// Names of parts and files are sent as UTF-8 in their quotes, with quotes and line
// breaks encoded: a file name cannot end its header or add one.
TEST_F(HttpClientTest, MultipartNamesCannotBreakOutOfTheirQuotes)
{
    // A quote, a line break and what would read as a header line, in one file name. The file is
    // really created under this name, so the file system has to allow it.
    const std::string hostile = "a\"b\r\nX-Injected: 1.txt";
    // Six UTF-8 bytes, two characters of three bytes each; they have to go out as they are,
    // without encoding.
    const std::string wide = "\xE5\x90\x8D\xE5\xAD\x97.txt";
    // The contents never repeat the names: the line break looked for below is one of a
    // header only.
    for (const std::string& name : {hostile, wide}) {
        QFile f(QString::fromStdString(path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name == hostile ? "body of the hostile name" : "body of the wide name");
    }
    Inbox<ResponsePtr> done;
    HttpClient::uploadMultipartData(server.httpBase() + "/upload",
                                    {HttpPartData::makePart("field\"x", "value", false),
                                     HttpPartData::makePart("upload", path(hostile), true),
                                     HttpPartData::makePart("second", path(wide), true)},
                                    {}, into(done));
    ASSERT_TRUE(done.waitFor(1));
    ASSERT_EQ(done.at(0)->code, HttpResponse::Ok) << done.at(0)->text;
    // The body as the server received it, before its parts were taken apart, so the exact bytes of
    // the headers can be searched.
    const std::string body = server.httpRequests().back().body;
    EXPECT_NE(body.find("name=\"field%22x\""), std::string::npos);
    // The quote becomes %22, the carriage return %0D and the line feed %0A, so the rest of the
    // name stays inside the quotes.
    EXPECT_NE(body.find("filename=\"a%22b%0D%0AX-Injected: 1.txt\""), std::string::npos);
    // Looks for the real line break before the text, as the text alone is still there, encoded as
    // part of the name.
    EXPECT_EQ(body.find("\r\nX-Injected"), std::string::npos);
    EXPECT_NE(body.find("filename=\"" + wide + "\""), std::string::npos);
    EXPECT_NE(body.find("body of the hostile name"), std::string::npos);
    EXPECT_NE(body.find("body of the wide name"), std::string::npos);
}

TEST_F(HttpClientTest, GatewayCallIsSignedAndVerifiedByTheStandIn)
{
    Json::Value answer;
    answer["switch"] = 1;
    // The value becomes the "body" of the server's answer to this function, which is why it is
    // read below as out["body"]["switch"].
    server.answerFunction("getZuvoConfig", answer);
    Json::Value params;
    params["appId"] = "vi.ridiru";
    Inbox<ResponsePtr> done;
    // The two calls differ in the application they name, as the "appid" checks below show. The
    // wait between them fixes their order in the record.
    HttpGateway::postTALLOWorkbench("getZuvoConfig", params, into(done), false);
    ASSERT_TRUE(done.waitFor(1));
    HttpGateway::postTALLOWorkbenchApp("getZuvoConfig", params, into(done));
    ASSERT_TRUE(done.waitFor(2));
    for (const ResponsePtr& r : done.all()) {
        Json::Value out;
        EXPECT_TRUE(r->parseZavedResponse(out)) << r->text;
        EXPECT_EQ(out["body"]["switch"].asInt(), 1);
    }
    EXPECT_EQ(server.gatewayCalls("getZuvoConfig"), 2);
    const std::vector<HttpExchange> log = server.httpRequests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].form.at("functionId"), "getZuvoConfig");
    EXPECT_EQ(log[0].form.at("appid"), "pc_tallo_workbench");
    EXPECT_EQ(log[1].form.at("appid"), "pc_tallo_workbench_app");
    EXPECT_EQ(log[0].form.at("client"), "pc");
    EXPECT_EQ(log[0].form.at("clientVersion"), "1.2.3");
    EXPECT_EQ(log[0].form.at("uuid"), "device-1");
    // The parameters travel as one form field, as JSON without spaces or a line break at the end.
    EXPECT_EQ(log[0].form.at("body"), "{\"appId\":\"vi.ridiru\"}");
    // The value changes from run to run, so the check is that there is one.
    EXPECT_FALSE(log[0].form.at("t").empty());

    // Signed under another secret: the stand-in refuses it.
    config.gatewaySecret = "not-the-secret";
    HttpClient::configNetwork(config);
    Inbox<ResponsePtr> refused;
    HttpGateway::postTALLOWorkbench("getZuvoConfig", params, into(refused), false);
    ASSERT_TRUE(refused.waitFor(1));
    Json::Value out;
    EXPECT_FALSE(refused.at(0)->parseZavedResponse(out));
    // The refusal is read from the answer's content and is a text, apart from the client's own
    // number in code.
    EXPECT_EQ(refused.at(0)->zavedCode, "401");
    EXPECT_EQ(refused.at(0)->msg, "signature mismatch");
    // Still 2: the refused call does not count as a call of the function.
    EXPECT_EQ(server.gatewayCalls("getZuvoConfig"), 2);
}

TEST_F(HttpClientTest, RefusingProxyIsATransportFailure)
{
    // The target itself can be reached, so a failure shows that the client went to the proxy and
    // did not fall back to a direct connection.
    server.setSocks(DevServer::SocksMode::Refuse);
    server.route("GET", "/ok", [](const HttpExchange&) { return HttpAnswer::text("ok"); });
    NetworkProxy proxy;
    proxy.type = NetworkProxy::Socks5;
    proxy.host = "127.0.0.1";
    proxy.port = server.socksPort();
    HttpClient::configProxy(proxy);
    Inbox<ResponsePtr> done;
    HttpClient::executeGet(server.httpBase() + "/ok", into(done));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(done.at(0)->code, HttpResponse::TransportError);

    // The server changes its mind while the client's setting stays the same, so the earlier
    // failure must not stick to the proxy.
    server.setSocks(DevServer::SocksMode::Forward);
    HttpClient::executeGet(server.httpBase() + "/ok", into(done));
    ASSERT_TRUE(done.waitFor(2));
    EXPECT_EQ(done.at(1)->code, HttpResponse::Ok);
    // Shows that the successful request went through a tunnel and not past the proxy.
    EXPECT_GE(server.socksTunnels(), 1);
}

TEST_F(HttpClientTest, UntrustedTlsIsATransportFailure)
{
    devserver::Options options;
    options.tls = true;
    DevServer tlsServer(options);
    ASSERT_TRUE(tlsServer.start());
    Inbox<ResponsePtr> done;
    // This is the server's TLS port, a different one from the HTTPS address of the next case. Its
    // certificate is not among those configured, so the connection has to fail with an
    // explanation.
    HttpClient::executeGet("https://127.0.0.1:" + std::to_string(tlsServer.imPort()) + "/x", into(done));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(done.at(0)->code, HttpResponse::TransportError);
    EXPECT_FALSE(done.at(0)->error.empty());
}

// An HTTPS server whose certificate the client does not trust is refused before any
// request reaches it; once its CA is configured (the extra-CA setting) the same
// request is answered.
TEST_F(HttpClientTest, HttpsIsVerifiedAgainstTheConfiguredCa)
{
    devserver::Options options;
    options.https = true;
    DevServer https(options);
    ASSERT_TRUE(https.start());
    ASSERT_EQ(https.httpBase().rfind("https://", 0), 0u);
    https.route("GET", "/hello", [](const HttpExchange&) { return HttpAnswer::text("over tls"); });

    Inbox<ResponsePtr> untrusted;
    HttpClient::executeGet(https.httpBase() + "/hello", into(untrusted));
    ASSERT_TRUE(untrusted.waitFor(1));
    EXPECT_EQ(untrusted.at(0)->code, HttpResponse::TransportError);
    EXPECT_FALSE(untrusted.at(0)->error.empty());
    // The refusal comes while the connection is set up, so the server has no request on record.
    EXPECT_TRUE(https.httpRequests().empty());

    config.sslCaCertificates = https.tlsCertificatePem();
    // With an empty certificate the second half of the case would test nothing.
    ASSERT_FALSE(config.sslCaCertificates.empty());
    // Given again to the client, because the change above is made to the fixture's own copy of the
    // configuration.
    HttpClient::configNetwork(config);
    Inbox<ResponsePtr> trusted;
    HttpClient::executeGet(https.httpBase() + "/hello", into(trusted));
    ASSERT_TRUE(trusted.waitFor(1));
    EXPECT_EQ(trusted.at(0)->code, HttpResponse::Ok) << trusted.at(0)->error;
    EXPECT_EQ(trusted.at(0)->body(), "over tls");
    // One request in total: the trusted one, with nothing from the attempt before.
    EXPECT_EQ(https.httpRequests().size(), 1u);

    // The CA of one server vouches for no other: a second HTTPS server, with its own
    // certificate, is still refused.
    DevServer other(options);
    ASSERT_TRUE(other.start());
    other.route("GET", "/hello", [](const HttpExchange&) { return HttpAnswer::text("other"); });
    Inbox<ResponsePtr> wrongCa;
    HttpClient::executeGet(other.httpBase() + "/hello", into(wrongCa));
    ASSERT_TRUE(wrongCa.waitFor(1));
    EXPECT_EQ(wrongCa.at(0)->code, HttpResponse::TransportError);
    EXPECT_TRUE(other.httpRequests().empty());
}

} // namespace

// A program that uses the layer before it set up its logger (a benchmark, a tool)
// gets no "No appenders could be found" complaint from log4cplus on standard error:
// the line is dropped quietly. The statement runs in a fresh process, where the
// logger "main" does not exist.
TEST(NetLog, ALineLoggedBeforeTheLoggerExistsIsDroppedQuietly)
{
    // In this style the child starts the program anew instead of branching off from this process,
    // where an earlier case may have made the logger.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code checks the premise: 0 if "main" does not exist even after the line, 1 if it
    // does. The matcher then looks at the child's standard error. std::_Exit() runs no exit
    // handlers, so the output is flushed by hand before it.
    EXPECT_EXIT(
        {
            NET_LOG_ERROR("too early");
            std::fflush(stderr);
            std::_Exit(log4cplus::Logger::exists(LOG4CPLUS_TEXT("main")) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("log4cplus")));
}

// A program of its own (this one, run by the case below): a reply's callback is still
// running when the program ends.
TEST(DeliveryChild, DISABLED_EndsWhileACallbackRuns)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/slow-callback", [](const HttpExchange&) { return HttpAnswer::text("reply"); });
    // Static, because the callback may use it after the test's function has returned.
    static std::atomic<bool> started{false};
    HttpClient::executeGet(server.httpBase() + "/slow-callback", [](ResponsePtr) {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // Printed after the sleep and flushed at once: the parent reads a pipe, where the text
        // would otherwise wait in a buffer and could lose its place in the order.
        std::puts("callback ended");
        std::fflush(stdout);
    });
    // Returns as soon as the callback has begun. With about 800 ms of it still to run, the program
    // goes into its teardown.
    ASSERT_TRUE(testsupport::pumpUntil([] { return started.load(); }, 15000));
    // Run once the program's own teardown is over, by exit().
    std::atexit([] {
        std::puts("exit handlers");
        std::fflush(stdout);
    });
}

// The layer's teardown waits for the callback that runs: none runs on while the process
// ends, when the libraries' exit handlers (OpenSSL's among them) have run or are running.
TEST(DeliveryEnd, TheTeardownWaitsForTheCallbackThatRuns)
{
    QProcess child;
    // One stream for both outputs, so that a failure message below shows everything the child
    // wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same program with a filter for the one case above. The extra flag is needed
    // because a disabled case is skipped even when the filter names it.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=DeliveryChild.DISABLED_EndsWhileACallbackRuns")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // The callback must not be cut off by a crash or an error at the end, so a clean exit counts
    // as much as the order of the lines.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    const int ended = output.indexOf(QStringLiteral("callback ended"));
    EXPECT_GE(ended, 0) << output.toStdString();
    // indexOf() gives -1 for a missing text. With the first position at 0 or more, a missing "exit
    // handlers" fails here too, so the check needs both lines and the callback's first.
    EXPECT_LT(ended, output.indexOf(QStringLiteral("exit handlers"))) << output.toStdString();
}
