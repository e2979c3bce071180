/*
 * Runs downloads and uploads of the cloud storage service against a local development server and
 * checks what each task reports and what it leaves on disk. A test stocks the server or writes a
 * source file, starts tasks with run, waits until the record holds enough ended tasks, and looks
 * an end up by its request id. The record keeps counting for the whole test, even when the service
 * is replaced, so a wait names the total so far. In the result codes 2 is success, 3 a cancelled
 * task, and the negative ones are failures.
 */
#include "CloudTestSupport.h"

#include "vorq_cloud/CloudStorageConfig.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <iterator>

using cloudtest::CloudTest;
using cloudtest::entriesOf;
using cloudtest::requestsTo;
using devserver::HttpAnswer;
using devserver::HttpExchange;
using testsupport::readFile;

namespace {

// Makes repeatable content in which a letter depends on its position: the text starts "ahovc",
// since index 4 gives 28 % 26 = 2. Because 7 and 26 share no factor, all 26 letters appear before
// the pattern repeats, so a lost or shifted block shows up in a comparison unless its length is a
// multiple of 26.
std::string bytes(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

using DownloadTest = CloudTest;
using UploadTest = CloudTest;

TEST_F(DownloadTest, ReportsProgressAndPlacesTheWholeFile)
{
    // The content has to be large enough for the transfer to pass through several percentages; a
    // tiny file could end without a progress report and fail the check for an empty list below.
    const std::string content = bytes(300000);
    server.putFile("big.bin", content);
    const std::string target = folder("target");
    run(download("d1", downloadUrl("big.bin", "&stallMs=300"), target, "big.bin"));
    ASSERT_TRUE(record->waitFor(1));
    const auto end = record->endOf("d1");
    // State and result code are separate numbers. This successful download ends in state 3 with
    // code 2, while code 3 belongs to a cancelled task.
    EXPECT_EQ(end.state, 3);
    EXPECT_EQ(end.code, 2);
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(readFile(target + "/big.bin"), content);
    const std::vector<int> progress = record->progressOf("d1");
    // Stops here on an empty list, because the loop below would otherwise pass without having
    // checked anything.
    ASSERT_FALSE(progress.empty());
    // Progress must rise strictly and stay within 1 to 99. A repeated percentage is a failure, and
    // so is a report of 0 or 100: completion is told by the end state alone.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 1);
        EXPECT_LE(progress[i], 99);
        if (i > 0) {
            EXPECT_GT(progress[i], progress[i - 1]);
        }
    }
    // The full listings show that the finished file is the only thing left: no partial file beside
    // it and none in the cache folder.
    EXPECT_EQ(entriesOf(target), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(entriesOf(cacheFolder()), std::vector<std::string>());
}

TEST_F(DownloadTest, HttpStatusesGiveTheirResultCodes)
{
    const std::string target = folder("target");
    // Pairs of HTTP status and expected result code. The three named client errors have codes of
    // their own, while 500 gives the general -100.
    const std::pair<int, int> cases[] = {{404, -2}, {403, -3}, {400, -4}, {500, -100}};
    for (const auto& c : cases) {
        // The status serves three times: as the request id, as the answer asked of the server, and
        // as the expected message, so 404 must end with the message "404".
        const std::string id = std::to_string(c.first);
        run(download(id, downloadUrl("x", "&status=" + id), target, id + ".png", 1));
    }
    // All four tasks are started before this wait and may end in any order, which is why the ends
    // are looked up by id.
    ASSERT_TRUE(record->waitFor(std::size(cases)));
    for (const auto& c : cases) {
        const std::string id = std::to_string(c.first);
        EXPECT_EQ(record->endOf(id).code, c.second) << id;
        EXPECT_EQ(record->endOf(id).message, id);
    }
    EXPECT_EQ(entriesOf(target), std::vector<std::string>());
    EXPECT_EQ(entriesOf(cacheFolder()), std::vector<std::string>());
    // Four ends for four tasks: a failed download reports its end once.
    EXPECT_EQ(record->count(), std::size(cases));
}

TEST_F(DownloadTest, ADownloadPastItsByteLimitEndsWithMinusFiveAndNoFile)
{
    server.putFile("sized.bin", bytes(1000));
    const std::string target = folder("target");
    std::shared_ptr<CloudStorageRequest> exact = download("exact", downloadUrl("sized.bin"), target, "exact.bin");
    // The limit is inclusive. The file has 1000 bytes, so a limit of 1000 lets it through and 999
    // ends the task with -5.
    exact->maxBytes = 1000;
    std::shared_ptr<CloudStorageRequest> over = download("over", downloadUrl("sized.bin"), target, "over.bin");
    over->maxBytes = 999;
    run(exact);
    run(over);
    ASSERT_TRUE(record->waitFor(2));
    EXPECT_EQ(record->endOf("exact").code, 2);
    EXPECT_EQ(record->endOf("over").code, -5);
    // Only the download within its limit has a file; the bytes received for the other one are gone
    // from the target and the cache.
    EXPECT_EQ(entriesOf(target), std::vector<std::string>{"exact.bin"});
    EXPECT_EQ(entriesOf(cacheFolder()), std::vector<std::string>());
}

TEST_F(DownloadTest, CancelStopsARunningDownloadAndLeavesNoFile)
{
    server.putFile("slow.bin", bytes(200000));
    const std::string target = folder("target");
    run(download("slow", downloadUrl("slow.bin", "&stallMs=60000"), target, "slow.bin"));
    // The cancel has to meet a transfer that is already receiving data, so the test waits for a
    // first progress report. The stall of 60 seconds asked of the server is longer than this wait
    // of 20 seconds, which keeps the download from completing first.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !record->progressOf("slow").empty(); }, 20000));
    service->cancelReqestWithID("slow");
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("slow").code, 3);
    EXPECT_EQ(entriesOf(target), std::vector<std::string>());
    EXPECT_EQ(entriesOf(cacheFolder()), std::vector<std::string>());
}

TEST_F(DownloadTest, AnExistingFileIsNeverOverwritten)
{
    server.putFile("new.bin", "new content");
    const std::string target = folder("target");
    // The name is already taken in the target folder. The task must end with -1 and the old
    // content must survive; the test does not say whether the refusal comes before or after the
    // data is fetched.
    writeFile(target, "kept.bin", "old content");
    run(download("d", downloadUrl("new.bin"), target, "kept.bin"));
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("d").code, -1);
    EXPECT_EQ(readFile(target + "/kept.bin"), "old content");
    EXPECT_EQ(entriesOf(target), std::vector<std::string>{"kept.bin"});
    EXPECT_EQ(entriesOf(cacheFolder()), std::vector<std::string>());
}

TEST_F(DownloadTest, HostileNamesAndSchemesAreRefusedBeforeAnyTransfer)
{
    server.putFile("x.bin", "payload");
    // The target lies one level inside "box", so a path that climbs out with ".." lands in a
    // folder the test owns and can list afterwards.
    const std::string target = folder("box/target");
    writeFile(folder("box"), "secret.txt", "not for upload");
    run(download("name", downloadUrl("x.bin"), target, "../escape.bin"));
    // This path leads to the secret.txt written above. The file exists, so the refusal must come
    // from the scheme and not from a failed read.
    run(download("scheme", "file://" + target + "/../secret.txt", target, "copy.txt"));
    run(upload("up", 2, target, "../secret.txt"));
    ASSERT_TRUE(record->waitFor(3));
    EXPECT_EQ(record->endOf("name").code, -1);
    // The messages are compared letter for letter, so a change of wording in the service has to be
    // made here too.
    EXPECT_EQ(record->endOf("name").message, "the download file name invaild");
    EXPECT_EQ(record->endOf("scheme").message, "download url invaild");
    EXPECT_EQ(record->endOf("up").message, "upload file dir invaild");
    // An escaped download would appear here as "escape.bin" next to the two expected entries.
    EXPECT_EQ(entriesOf(folder("box")), (std::vector<std::string>{"secret.txt", "target"}));
    EXPECT_EQ(entriesOf(target), std::vector<std::string>());
    // No request reached the server, which proves that names, schemes and folders are checked
    // before the network is used.
    EXPECT_TRUE(server.httpRequests().empty());
}

TEST_F(DownloadTest, TwoDownloadsOfOneNameKeepTheirOwnContent)
{
    server.putFile("one.bin", bytes(100000));
    // Both contents begin with the same 90000 bytes and differ after them, in text and in length
    // (90003 against 100000), so a mix of the two transfers cannot equal either one.
    server.putFile("two.bin", bytes(90000) + "two");
    const std::string first = folder("first");
    const std::string second = folder("second");
    run(download("a", downloadUrl("one.bin", "&stallMs=300"), first, "same.bin"));
    // Both tasks run at once under one file name. Whatever holds the data on its way must
    // therefore be told apart by more than that name.
    run(download("b", downloadUrl("two.bin", "&stallMs=300"), second, "same.bin"));
    ASSERT_TRUE(record->waitFor(2));
    EXPECT_EQ(record->endOf("a").code, 2);
    EXPECT_EQ(record->endOf("b").code, 2);
    EXPECT_EQ(readFile(first + "/same.bin"), server.file("one.bin"));
    EXPECT_EQ(readFile(second + "/same.bin"), server.file("two.bin"));
}

TEST_F(DownloadTest, WithoutACacheFolderTheFileStillAppearsAlone)
{
    // The service has to be replaced before the first task starts, since the request goes to
    // whichever service is current.
    service = makeService(false, false, false);
    server.putFile("x.bin", "content");
    const std::string target = folder("target");
    run(download("d", downloadUrl("x.bin"), target, "x.bin"));
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("d").code, 2);
    // Any temporary file used on the way must have gone by the time the end is reported.
    EXPECT_EQ(entriesOf(target), std::vector<std::string>{"x.bin"});
}

TEST_F(UploadTest, ImageRoadPostsTheFormAndKeepsTheStoredUrl)
{
    const std::string source = folder("source");
    writeFile(source, "pic.png", "png bytes");
    run(upload("u", 1, source, "pic.png"));
    ASSERT_TRUE(record->waitFor(1));
    const auto end = record->endOf("u");
    EXPECT_EQ(end.code, 2);
    EXPECT_EQ(end.url, server.fileUrl("pic.png"));
    // The length of "png bytes".
    EXPECT_EQ(end.fileSize, 9);
    EXPECT_EQ(server.file("pic.png"), "png bytes");
    const auto posts = requestsTo(server, "/file/uploadImg.action");
    ASSERT_EQ(posts.size(), 1u);
    // In a multipart body an empty line separates a part's headers from its value. Searching for
    // name, empty line and value as one text ties each value to its own field, which a search for
    // the value alone would not do.
    for (const char* part : {"name=\"appId\"\r\n\r\napp-1", "name=\"pin\"\r\n\r\npin-1", "name=\"aid\"\r\n\r\naid-1",
                             "name=\"clientType\"\r\n\r\npc", "name=\"upload\"; filename=\"pic.png\""})
        EXPECT_NE(posts[0].body.find(part), std::string::npos) << part;
}

TEST_F(UploadTest, SignedFileRoadAsksForASignatureThenPutsTheFile)
{
    const std::string source = folder("source");
    writeFile(source, "notes.txt", "some notes");
    writeFile(source, "README", "read me");
    struct Case
    {
        std::string fileName;
        std::string fileType;
        std::string keyTail; // after the UUID
    };
    // The key's tail comes from the request's file type, or from the file name when the type is
    // empty. A given type is kept as written and always gets a dot in front, so "LOG" gives ".LOG"
    // and ".log" gives "..log". With neither a type nor an extension, as for README, the key is
    // the bare UUID.
    const Case cases[] = {{"notes.txt", "", ".txt"}, {"notes.txt", "LOG", ".LOG"}, {"notes.txt", ".log", "..log"}, {"README", "", ""}};
    // Capital hex digits in groups of 8-4-4-4-12, which with four hyphens make the 36 characters
    // cut off below.
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    std::size_t n = 0;
    for (const Case& c : cases) {
        auto request = upload("f" + std::to_string(n), 2, source, c.fileName);
        request->fileType = c.fileType;
        run(request);
        // The id above used the old value of n, so task "f0" waits for one end. From here on n is
        // also the number of signature requests made so far.
        ASSERT_TRUE(record->waitFor(++n));
        const auto signatures = requestsTo(server, "/file/uploadBySignature.action");
        ASSERT_EQ(signatures.size(), n);
        const HttpExchange& sig = signatures.back();
        EXPECT_EQ(sig.headers.at("content-type"), "application/x-www-form-urlencoded;charset=utf-8");
        EXPECT_EQ(sig.form.at("appId"), "app-1");
        EXPECT_EQ(sig.form.at("aid"), "aid-1");
        EXPECT_EQ(sig.form.at("pin"), "pin-1");
        EXPECT_EQ(sig.form.at("clientType"), "pc");
        const std::string key = sig.form.at("key");
        // Must stop the test on a short key: substr(36) throws when the text has fewer than 36
        // characters.
        ASSERT_GE(key.size(), 36u);
        EXPECT_TRUE(uuid.match(QString::fromStdString(key.substr(0, 36))).hasMatch()) << key;
        EXPECT_EQ(key.substr(36), c.keyTail);
        const auto end = record->endOf(request->requestId);
        EXPECT_EQ(end.code, 2) << end.message;
        // The key sent with the signature request is also the name the file is stored under, so it
        // decides the reported URL.
        EXPECT_EQ(end.url, server.fileUrl(key));
        EXPECT_EQ(server.file(key), readFile(source + "/" + c.fileName));
    }
    // The file itself travels in a second request, a PUT to the stored path; the first key stands
    // as the example for all cases.
    EXPECT_EQ(requestsTo(server, "/files/" + requestsTo(server, "/file/uploadBySignature.action")[0].form.at("key"))[0].method, "PUT");
}

TEST_F(UploadTest, SignedVideoRoadSendsOnePartToTheSignedTarget)
{
    const std::string source = folder("source");
    writeFile(source, "clip.mp4", "video frames");
    run(upload("v", 3, source, "clip.mp4"));
    ASSERT_TRUE(record->waitFor(1));
    const auto end = record->endOf("v");
    EXPECT_EQ(end.code, 2) << end.message;
    // The server chooses this name. The reported URL comes from its answer and not from
    // "clip.mp4".
    EXPECT_EQ(end.url, server.fileUrl("video-1.mp4"));
    EXPECT_EQ(server.file("video-1.mp4"), "video frames");
    const auto signatures = requestsTo(server, "/file/getUploadVideoSignature.action");
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(signatures[0].form.at("fileName"), "clip.mp4");
    // The length of "video frames" in bytes, sent as text because form values are strings.
    EXPECT_EQ(signatures[0].form.at("fileSize"), "12");
    EXPECT_EQ(signatures[0].form.at("type"), "3");
    EXPECT_EQ(signatures[0].form.at("aid"), "aid-1");
    const auto parts = requestsTo(server, "/file/vodUpload");
    // A file this small goes out in a single request.
    ASSERT_EQ(parts.size(), 1u);
    // The form field is named after the file itself, unlike the fixed field "upload" of the image
    // form.
    EXPECT_NE(parts[0].body.find("name=\"clip.mp4\"; filename=\"clip.mp4\""), std::string::npos);
    EXPECT_NE(parts[0].body.find("video/mp4"), std::string::npos);
}

TEST_F(UploadTest, UploadModeZeroPostsFilesAndVideosAsTheImageForm)
{
    CloudStorageConfig files;
    files.useFileService(server.httpBase());
    // Mode 0 changes the road for kinds 2 and 3 and must be in place before the uploads start.
    files.uploadMode = 0;
    service->changeFileService(files);
    const std::string source = folder("source");
    writeFile(source, "doc.pdf", "pdf");
    writeFile(source, "clip.mp4", "mp4");
    run(upload("f", 2, source, "doc.pdf"));
    run(upload("v", 3, source, "clip.mp4"));
    ASSERT_TRUE(record->waitFor(2));
    // In this mode the stored URL ends with the file's own name, where the signed road above gives
    // a fresh UUID key.
    EXPECT_EQ(record->endOf("f").url, server.fileUrl("doc.pdf"));
    EXPECT_EQ(record->endOf("v").url, server.fileUrl("clip.mp4"));
    // One request per file, the video included; the separate video signature route is not used at
    // all.
    EXPECT_EQ(requestsTo(server, "/file/uploadBySignature.action").size(), 2u);
    EXPECT_TRUE(requestsTo(server, "/file/getUploadVideoSignature.action").empty());
}

TEST_F(UploadTest, ServerAnswersGiveResultCodesAndMessages)
{
    const std::string source = folder("source");
    writeFile(source, "a.png", "png");
    struct Case
    {
        int kind;
        std::string path; // the route answered with the text
        std::string answer;
        int status;
        int code;
        std::string message;
        std::string url;
    };
    const Case cases[] = {
        {1, "/file/uploadImg.action", "{\"code\":7,\"msg\":\"x\"}", 200, -100, "x", ""},
        {1, "/file/uploadImg.action", "{\"code\":0}", 200, -100, "path is empty", ""},
        {1, "/file/uploadImg.action", "<html>", 200, -100, "parse response failed", ""},
        {1, "/file/uploadImg.action", "{\"code\":0,\"path\":\"//files/a.png\"}", 200, 2, "", "https://files/a.png"},
        {1, "/file/uploadImg.action", "{\"code\":\"0\",\"path\":\"files/b.png\"}", 200, 2, "", "https://files/b.png"},
        {2, "/file/uploadBySignature.action", "{\"code\":0}", 200, -100, "request signature,0", ""},
        {2, "/file/uploadBySignature.action", "{\"code\":2,\"desc\":\"denied\"}", 200, -100, "denied", ""},
        {2, "/file/uploadBySignature.action", "{\"code\":1,\"uploadPath\":\"file:///tmp/x\",\"path\":\"p\"}", 200, -100,
         "signature response data invaild", ""},
        {2, "/file/uploadBySignature.action", "busy", 503, -100, "request signature failed, 503", ""},
        {3, "/file/getUploadVideoSignature.action", "{\"uploadUrl\":\"\",\"payUrl\":\"p\"}", 200, -100,
         "signature response data invaild", ""},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        // The handler gets its own copies, since it stays registered on the server after this
        // iteration's locals are gone.
        const std::string answer = c.answer;
        const int status = c.status;
        // Several rows use the same path, so a new registration has to replace the answer of the
        // row before.
        server.route("POST", c.path, [answer, status](const HttpExchange&) { return HttpAnswer::text(answer, status); });
        const std::string id = "c" + std::to_string(n);
        run(upload(id, c.kind, source, "a.png"));
        ASSERT_TRUE(record->waitFor(++n)) << c.answer;
        EXPECT_EQ(record->endOf(id).code, c.code) << c.answer;
        EXPECT_EQ(record->endOf(id).message, c.message) << c.answer;
        EXPECT_EQ(record->endOf(id).url, c.url) << c.answer;
    }
}

TEST_F(UploadTest, AFailedWholeFileUploadCarriesTheServerText)
{
    // The signature succeeds and sends the file to a route that fails, so the failure falls in the
    // second step of the upload.
    server.route("POST", "/file/uploadBySignature.action", [this](const HttpExchange&) {
        return HttpAnswer::text("{\"code\":1,\"uploadPath\":\"" + server.httpBase() + "/put\",\"path\":\"//files/x\"}");
    });
    server.route("PUT", "/put", [](const HttpExchange&) { return HttpAnswer::text("quota exceeded", 502); });
    const std::string source = folder("source");
    writeFile(source, "a.txt", "text");
    run(upload("u", 2, source, "a.txt"));
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("u").code, -100);
    // The message is the body of the 502 answer, not its status number.
    EXPECT_EQ(record->endOf("u").message, "quota exceeded");
    // The signature answer had already named a path, but a URL is reported only when the file was
    // stored.
    EXPECT_EQ(record->endOf("u").url, "");
}

TEST_F(UploadTest, CancelDuringTheSignatureEndsTheTaskOnce)
{
    server.route("POST", "/file/uploadBySignature.action", [](const HttpExchange&) {
        HttpAnswer a = HttpAnswer::text("{}");
        a.delayMs = 60000;
        return a;
    });
    const std::string source = folder("source");
    writeFile(source, "a.txt", "text");
    run(upload("u", 2, source, "a.txt"));
    // The cancel must fall between the signature request and its answer, which is held back for 60
    // seconds; waiting for the request to arrive ensures that.
    ASSERT_TRUE(cloudtest::waitForRequests(server, "/file/uploadBySignature.action", 1));
    service->cancelReqestWithID("u");
    ASSERT_TRUE(record->waitFor(1));
    EXPECT_EQ(record->endOf("u").code, 3);
    EXPECT_EQ(record->endOf("u").message, "");
    // The stopped request still reports back; the task is over by then.
    testsupport::pumpFor(500);
    EXPECT_EQ(record->count(), 1u);
}

TEST_F(UploadTest, WithoutTheAccountUploadsFailOrWait)
{
    const std::string source = folder("source");
    writeFile(source, "a.png", "png");
    // This service lacks the account values the requests need. Each kind fails with a message of
    // its own but with the same code, -1.
    service = makeService(false, true, false);
    run(upload("image", 1, source, "a.png"));
    run(upload("file", 2, source, "a.png"));
    run(upload("video", 3, source, "a.png"));
    ASSERT_TRUE(record->waitFor(3));
    EXPECT_EQ(record->endOf("image").message, "upload request invaild");
    EXPECT_EQ(record->endOf("file").message, "request file signature param invaild");
    EXPECT_EQ(record->endOf("video").message, "request video signature param invaild");
    for (const char* id : {"image", "file", "video"})
        EXPECT_EQ(record->endOf(id).code, -1);

    // Here the upload is neither failed nor sent: it stays without an end until changeAid supplies
    // the value it waits for.
    service = makeService(true, true, false);
    run(upload("held", 1, source, "a.png"));
    testsupport::pumpFor(300);
    EXPECT_EQ(record->countOf("held"), 0);
    service->changeAid("aid-1");
    // Three ends from the first service and one for the held upload.
    ASSERT_TRUE(record->waitFor(4));
    EXPECT_EQ(record->endOf("held").code, 2);
}

} // namespace
