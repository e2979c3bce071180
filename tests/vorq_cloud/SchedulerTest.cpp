/*
 * Checks how the service shares out its places for transfers, answers duplicates, carries out
 * cancels and retries image downloads, all through its public calls and a local server. Tests fill
 * the places with answers held back for 60 seconds, queue more work and free a place by cancelling
 * one id. What started is read from the server's log, and how it ended from the Record. Waits
 * prove that something came; the short pumpFor() after them gives anything surplus time to show
 * up. In these tests code 2 goes with success, 3 with a cancel and -1 with a task that could not
 * start.
 */
#include "CloudTestSupport.h"

#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

using cloudtest::CloudTest;
using cloudtest::downloadedNames;
using cloudtest::requestsTo;
using cloudtest::waitForRequests;
using devserver::HttpAnswer;
using devserver::HttpExchange;

namespace {

using SchedulerTest = CloudTest;

// Seven downloads are asked for, but only four may run. The stall is longer than the waits in this
// test, so a place becomes free only through a cancel.
TEST_F(SchedulerTest, FourDownloadsRunAndTheWaitingOnesStartInOrder)
{
    const std::string target = folder("target");
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "d" + std::to_string(i);
        server.putFile(name, std::string(50000, 'x'));
        run(download(name, downloadUrl(name, "&stallMs=60000"), target, name));
    }
    ASSERT_TRUE(waitForRequests(server, "/file/download", 4));
    // The wait above is satisfied by four or more requests; this pause gives a wrongly started
    // fifth one time to reach the server.
    testsupport::pumpFor(300);
    std::vector<std::string> started = downloadedNames(server);
    // The first four run side by side and can arrive in any order, so they are compared sorted.
    // Later ones start one at a time, which makes back() reliable.
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<std::string>{"d1", "d2", "d3", "d4"}));

    service->cancelReqestWithID("d3");
    ASSERT_TRUE(waitForRequests(server, "/file/download", 5));
    // Cancelling d3 gives its place to d5, the longest waiting, and cancelling d1 then lets d6 in.
    // Only d7 still waits, hence six requests at the end.
    EXPECT_EQ(downloadedNames(server).back(), "d5");
    service->cancelReqestWithID("d1");
    ASSERT_TRUE(waitForRequests(server, "/file/download", 6));
    EXPECT_EQ(downloadedNames(server).back(), "d6");
    testsupport::pumpFor(300);
    EXPECT_EQ(downloadedNames(server).size(), 6u);
    EXPECT_EQ(record->endOf("d3").code, 3);
    EXPECT_EQ(record->endOf("d1").code, 3);
}

// Uploads have two places of their own. With both taken and a third upload waiting, a download
// must still run to its end.
TEST_F(SchedulerTest, TwoUploadsRunWhileDownloadsKeepTheirOwnPlaces)
{
    server.route("POST", "/file/uploadImg.action", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("{\"code\":0,\"path\":\"x\"}");
        // The held back answer keeps an upload in its place until it is cancelled.
        a.delayMs = 60000;
        return a;
    });
    const std::string source = folder("source");
    for (const char* name : {"u1", "u2", "u3"}) {
        writeFile(source, name, "image");
        run(upload(name, 1, source, name));
    }
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 2));
    testsupport::pumpFor(300);
    EXPECT_EQ(requestsTo(server, "/file/uploadImg.action").size(), 2u);

    server.putFile("quick.bin", "quick");
    run(download("quick", downloadUrl("quick.bin"), folder("target"), "quick.bin"));
    // Counts the ends of this id rather than all ends, so an unexpected end of an upload can't
    // satisfy the wait.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return record->countOf("quick") == 1; }, 20000));
    EXPECT_EQ(record->endOf("quick").code, 2);

    service->cancelReqestWithID("u1");
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 3));
    // All uploads go to the same path, so the file name in the multipart body is what tells that
    // u3 took the place of u1.
    EXPECT_NE(requestsTo(server, "/file/uploadImg.action").back().body.find("filename=\"u3\""), std::string::npos);
    EXPECT_EQ(record->endOf("u1").code, 3);
}

// A task that fails its start checks must pass its place on, or the good task queued behind it
// would never run. The test does this for uploads and downloads with one cancel each.
TEST_F(SchedulerTest, TasksWhoseStartFailsFreeTheirPlaceForTheNext)
{
    server.route("POST", "/file/uploadImg.action", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("{\"code\":0,\"path\":\"x\"}");
        a.delayMs = 60000;
        return a;
    });
    const std::string source = folder("source");
    const std::string target = folder("target");
    for (const char* name : {"u1", "u2", "u3"})
        writeFile(source, name, "image");
    run(upload("u1", 1, source, "u1"));
    run(upload("u2", 1, source, "u2"));
    for (const char* name : {"d1", "d2", "d3", "d4", "d5"}) {
        server.putFile(name, std::string(50000, 'x'));
        // The file d5 is put on the server here but not requested, because it serves as the
        // download that succeeds at the back of the queue.
        if (std::string(name) != "d5")
            run(download(name, downloadUrl(name, "&stallMs=60000"), target, name));
    }
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 2));
    ASSERT_TRUE(waitForRequests(server, "/file/download", 4));

    // Queued behind full places: tasks that cannot start, then one that can.
    run(upload("missing", 1, source, "missing.png"));
    run(upload("hostile", 2, source, "../u1"));
    run(upload("u3", 1, source, "u3"));
    run(download("scheme", "file://" + source + "/u1", target, "u1"));
    run(download("name", downloadUrl("d5"), target, "../d5"));
    run(download("folder", downloadUrl("d5"), target + "/missing", "d5"));
    run(download("d5", downloadUrl("d5"), target, "d5"));
    testsupport::pumpFor(300);
    // Start checks run when a task gets a place, not when it is queued, so even the hopeless tasks
    // have reported nothing yet.
    EXPECT_EQ(record->count(), 0u);

    service->cancelReqestWithID("u1");
    // One freed place is enough: "missing" and "hostile" fail in turn and u3 gets it, as the third
    // upload the server sees.
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 3));
    EXPECT_NE(requestsTo(server, "/file/uploadImg.action").back().body.find("filename=\"u3\""), std::string::npos);
    service->cancelReqestWithID("d1");
    // This download has no stall, so it runs to its end once the three failing ones ahead of it
    // have given up the place.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return record->countOf("d5") == 1; }, 20000));
    EXPECT_EQ(record->endOf("d5").code, 2);
    EXPECT_EQ(testsupport::readFile(target + "/d5"), server.file("d5"));
    for (const char* id : {"missing", "hostile", "scheme", "name", "folder"}) {
        EXPECT_EQ(record->countOf(id), 1) << id;
        EXPECT_EQ(record->endOf(id).code, -1) << id;
    }
    testsupport::pumpFor(300);
    // The failed tasks never reach the server: the uploads are u1, u2 and u3, the downloads d1 to
    // d4 and d5.
    EXPECT_EQ(requestsTo(server, "/file/uploadImg.action").size(), 3u);
    EXPECT_EQ(downloadedNames(server).size(), 5u);
}

// Thousands of queued tasks that cannot start, released at once: each ends once, one
// after the other from a loop, never one stack level deeper per failed task.
TEST_F(SchedulerTest, ABurstOfTasksThatCannotStartEndsEachOnce)
{
    server.route("POST", "/file/uploadImg.action", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("{\"code\":0,\"path\":\"x\"}");
        a.delayMs = 60000;
        return a;
    });
    const std::string source = folder("source");
    for (const char* name : {"u1", "u2"}) {
        writeFile(source, name, "image");
        run(upload(name, 1, source, name));
    }
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 2));
    const int burst = 5000;
    // They all wait, since u1 and u2 hold both upload places. Each has an id of its own, so none
    // counts as a duplicate.
    for (int i = 0; i < burst; ++i)
        run(upload("missing" + std::to_string(i), 1, source, "missing.png"));

    // Only u1 is cancelled, so the whole burst passes through this one place while u2 keeps the
    // other.
    service->cancelReqestWithID("u1");
    // 5000 failed tasks and the cancelled u1 make 5001 ends. The longer limit leaves time for all
    // of them.
    ASSERT_TRUE(record->waitFor(std::size_t(burst) + 1, 60000));
    testsupport::pumpFor(200);
    std::map<std::string, int> ends;
    for (const auto& end : record->ends()) {
        ++ends[end.id];
        if (end.id != "u1") {
            EXPECT_EQ(end.code, -1) << end.id;
        }
    }
    // 5001 different ids show that no task was lost; the next check, that no id has a count other
    // than 1, shows that none ended twice.
    EXPECT_EQ(ends.size(), std::size_t(burst) + 1);
    EXPECT_EQ(std::count_if(ends.begin(), ends.end(), [](const auto& entry) { return entry.second != 1; }), 0);
}

// A request counts as a duplicate by id and type together. Whether it shares the running transfer
// or is refused depends on whether it asks for the same file, but it gets an end in both cases.
TEST_F(SchedulerTest, DuplicateRequestsAreAlwaysAnswered)
{
    server.putFile("a.bin", std::string(50000, 'a'));
    server.putFile("b.bin", "b");
    const std::string target = folder("target");
    const std::string other = folder("other");
    // The stall keeps the first transfer running while the others are handed over; had it
    // finished, they would no longer be duplicates.
    const std::string slow = downloadUrl("a.bin", "&stallMs=500");
    run(download("k", slow, target, "a.bin", 1));
    // The same file under the same id and type: answered with the first one's result.
    run(download("k", slow, target, "a.bin", 1));
    // Another file under that id and type: answered at once.
    run(download("k", downloadUrl("b.bin"), other, "b.bin", 1));
    // Another type, or an id differing in case: transfers of their own.
    run(download("k", downloadUrl("b.bin"), target, "b.bin", 2));
    // The file is named "B.bin" so that it differs from the target name of the refused request for
    // the same folder.
    run(download("K", downloadUrl("b.bin"), other, "B.bin", 1));
    ASSERT_TRUE(record->waitFor(5));
    int successes = 0;
    int refused = 0;
    for (const auto& end : record->ends()) {
        successes += end.code == 2 ? 1 : 0;
        refused += end.code == -1 && end.message == "task exist" ? 1 : 0;
    }
    // Successes are the first request, its twin, the one of type 2 and the one under "K". The
    // refused one is b.bin under "k" and type 1.
    EXPECT_EQ(successes, 4);
    EXPECT_EQ(refused, 1);
    // Five answers come from three transfers, a.bin once and b.bin twice, because the twin shares
    // the first transfer and the refused request starts none.
    EXPECT_EQ(downloadedNames(server).size(), 3u);
    EXPECT_EQ(testsupport::readFile(target + "/a.bin"), server.file("a.bin"));

    // A request handed over twice is one transfer with one answer.
    auto twice = download("t", downloadUrl("b.bin"), other, "t.bin");
    run(twice);
    // The second handover is accepted too, yet it must not add an end: the sixth end is the only
    // one for "t".
    EXPECT_TRUE(service->excuteRequest(twice));
    ASSERT_TRUE(record->waitFor(6));
    testsupport::pumpFor(300);
    EXPECT_EQ(record->countOf("t"), 1);
}

// The service is released straight after the cancel is asked for, and the end must still arrive.
// The fixture holds the record, so it can be read after the service has gone.
TEST_F(SchedulerTest, ACancelAskedJustBeforeTheServiceGoesIsCarriedOut)
{
    server.route("POST", "/file/uploadImg.action", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("{\"code\":0,\"path\":\"x\"}");
        a.delayMs = 60000;
        return a;
    });
    const std::string source = folder("source");
    writeFile(source, "a.png", "image");
    run(upload("u", 1, source, "a.png"));
    ASSERT_TRUE(waitForRequests(server, "/file/uploadImg.action", 1));
    service->cancelAllReqest();
    service.reset();
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("u").code, 3);
}

// A refusal is told by the return value alone. The requests are a kind left unset, a download of
// kind 3 and a null pointer; cancelling an empty id must also pass without effect.
TEST_F(SchedulerTest, RefusedRequestsGetNoCallback)
{
    auto noKind = std::make_shared<CloudStorageRequest>(true);
    auto videoDownload = download("v", downloadUrl("x"), folder("target"), "x", 3);
    // Attached by hand because run() expects the service to accept the request.
    cloudtest::Record::attach(record, noKind);
    cloudtest::Record::attach(record, videoDownload);
    EXPECT_FALSE(service->excuteRequest(noKind));
    EXPECT_FALSE(service->excuteRequest(videoDownload));
    EXPECT_FALSE(service->excuteRequest(nullptr));
    service->cancelReqestWithID("");
    testsupport::pumpFor(200);
    EXPECT_EQ(record->count(), 0u);
}

// Image downloads from the static-file host fail over to the image host once.
class RetryTest : public CloudTest
{
protected:
    // The base SetUp() comes first, since it starts the image host's server and makes the service
    // whose configuration is replaced here.
    void SetUp() override
    {
        CloudTest::SetUp();
        ASSERT_TRUE(staticHost.start());
        staticHost.route("GET", "/file/download", [](const HttpExchange&) { return HttpAnswer::text("down", 500); });
        CloudStorageConfig files;
        files.useFileService(server.httpBase());
        // Both hosts share one address and differ only by port, so the port is what tells the
        // static host from the image host.
        files.staticFileHost = "127.0.0.1:" + std::to_string(staticHost.httpPort());
        files.imageHost = "127.0.0.1:" + std::to_string(server.httpPort());
        service->changeFileService(files);
        server.putFile("pic.png", "picture");
    }
    std::string staticUrl() const { return staticHost.httpBase() + "/file/download?name=pic.png"; }

    devserver::DevServer staticHost;
};

// The static host answers 500, and the service then asks the image host for the same file. The
// caller sees one end, the success.
TEST_F(RetryTest, ImageDownloadIsRetriedOnTheImageHostAfter2000Ms)
{
    const std::string target = folder("target");
    auto request = download("img", staticUrl(), target, "pic.png", 1);
    run(request);
    ASSERT_TRUE(waitForRequests(staticHost, "/file/download", 1));
    QElapsedTimer sinceFailure;
    sinceFailure.start();
    ASSERT_TRUE(waitForRequests(server, "/file/download", 1));
    // The timer starts when the test notices the first request, which can be somewhat after it
    // came in, so the measured gap may be shorter than 2000 ms. The lower bound leaves 500 ms for
    // this.
    EXPECT_GE(sinceFailure.elapsed(), 1500);
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("img").code, 2);
    // The end carries the address that delivered the file, on the image host, not the one the
    // request was made with.
    EXPECT_EQ(record->endOf("img").url, downloadUrl("pic.png"));
    EXPECT_EQ(testsupport::readFile(target + "/pic.png"), "picture");
    testsupport::pumpFor(200);
    EXPECT_EQ(record->count(), 1u);
}

// Two things must hold for a retry, and each half breaks one: first a download of kind 2 that
// fails with 500, then an image that fails with 404.
TEST_F(RetryTest, FileDownloadsAndOtherFailuresAreNotRetried)
{
    const std::string target = folder("target");
    run(download("file", staticUrl(), target, "pic.png", 2));
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("file").code, -100);
    EXPECT_EQ(record->endOf("file").message, "500");
    // Replaces the 500 route of SetUp(), so this affects only the second download.
    staticHost.route("GET", "/file/download", [](const HttpExchange&) { return HttpAnswer::text("gone", 404); });
    run(download("gone", staticUrl(), target, "pic.png", 1));
    ASSERT_TRUE(record->waitFor(2));
    EXPECT_EQ(record->endOf("gone").code, -2);
    EXPECT_TRUE(requestsTo(server, "/file/download").empty());
}

TEST_F(RetryTest, ARetryThatCannotStartEndsTheTask)
{
    const std::string target = folder("target");
    run(download("img", staticUrl(), target, "pic.png", 1));
    ASSERT_TRUE(waitForRequests(staticHost, "/file/download", 1));
    // The folder goes while the retry is waiting. The first start passed its checks, so this shows
    // that the retry repeats them and ends the task instead of leaving it without an answer.
    ASSERT_TRUE(QDir(QString::fromStdString(target)).removeRecursively());
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("img").code, -1);
    EXPECT_EQ(record->endOf("img").message, "the download cache path not exists");
    EXPECT_TRUE(requestsTo(server, "/file/download").empty());
    // Gone from the scheduler: the same id and type is a new transfer.
    const std::string again = folder("again");
    run(download("img", downloadUrl("pic.png"), again, "pic.png", 1));
    ASSERT_TRUE(record->waitFor(2));
    // Both ends have the id "img"; endOf() gives the newest, so this is the result of the second
    // transfer and not the -1 from before.
    EXPECT_EQ(record->endOf("img").code, 2);
}

TEST_F(RetryTest, CancelAllDropsTheWaitingRetry)
{
    run(download("img", staticUrl(), folder("target"), "pic.png", 1));
    ASSERT_TRUE(waitForRequests(staticHost, "/file/download", 1));
    testsupport::pumpFor(200);
    // A failure that will be retried isn't reported, so the request is still open here and the
    // cancel has something to end.
    EXPECT_EQ(record->count(), 0u);
    service->cancelAllReqest();
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("img").code, 3);
    // Longer than the 2000 ms retry delay, so a retry that survived the cancel would show up at
    // the image host.
    testsupport::pumpFor(2500);
    EXPECT_TRUE(requestsTo(server, "/file/download").empty());
    EXPECT_EQ(record->count(), 1u);
}

} // namespace
