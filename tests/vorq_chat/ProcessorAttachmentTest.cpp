// Attachment transfers and the download list, against the stand-in's file service.
#include "ProcessorTestSupport.h"
#include "common/Downloads.h"
#include "common/Pictures.h"
#include "common/StandIn.h"

#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/AttachmentProcessor.h"
#include "vorq_business/chat/inner/CacheDirectory.h"
#include "vorq_business/chat/inner/ProcessorObservers.h"
#include "vorq_cloud/CloudStorageRequest.h"
#include "vorq_cloud/CloudStorageService.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TextUtils.h"

#include <QDir>
#include <QFile>

namespace proctest {
namespace {

using chat::AttachmentDownloadModel;
using chat::AttachmentProcessor;
using chat::ChatMessageModel;
using testsupport::pngBytes;
using Downloads = std::vector<AttachmentDownloadModel>;

// The folder must exist already, since QFile does not create it. A failed ASSERT leaves only this
// helper, not the test that called it. The file is closed on return, so the content can be read at
// once.
void writeFile(const std::string& path, const std::string& content)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

// Entries that reached the sink.
class RecordingSink
{
public:
    // The callbacks hold this sink by plain pointer, so it has to outlive their use. TearDown
    // drains the queue and lets go of the processor while the sink is still there.
    std::shared_ptr<chat::DownloadAttachmentObserver> observer()
    {
        auto sink = std::make_shared<chat::DownloadAttachmentObserver>();
        sink->listCallback = [this](const Downloads& list) { lists.add(list); };
        sink->changedCallback = [this](const Downloads& changed) { changes.add(changed); };
        return sink;
    }
    nettest::Inbox<Downloads> lists;
    nettest::Inbox<Downloads> changes;
};

class AttachmentTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before its members are used.
        if (HasFatalFailure())
            return;
        userFolder = QDir::cleanPath(QString::fromStdString(folder() + "/../..")).toStdString();
        folders = std::make_shared<chat::CacheDirectory>(4);
        // The user folder lies two levels above folder(). The check makes sure that the
        // processor's cache and the paths the tests build are the same place.
        ASSERT_EQ(folder(), folders->changeUserPath(userFolder));
        cloud = testsupport::standInCloudStorage(*server, userFolder);
        processor = std::make_shared<AttachmentProcessor>(logicQueue, network, storage, cloud, folders, &delegate,
                                                          &logic);
        // The processor is used on the logic queue, here and in the tests.
        onQueue([&] { processor->setDownloadListObserver(sink.observer()); });
        ASSERT_TRUE(targetDir.isValid());
        session = storeSession();
    }
    void TearDown() override
    {
        // The order matters: stop the transfers, let the callbacks already queued run while the
        // processor still exists, then drop the processor before the cloud service it uses. cloud
        // is null when the set-up ended early.
        if (cloud)
            cloud->cancelAllReqest();
        drainQueue();
        processor.reset();
        cloud.reset();
        ProcessorTest::TearDown();
    }

    // localName is the name in the cache, extraStr1 the suffix and extraStr0 the source. An empty
    // url makes a picture that has nothing to download from.
    ChatMessageModel picture(const std::string& msgID, const std::string& url)
    {
        ChatMessageModel m = incoming(msgID, 0, 1706687100000ULL);
        m.contentType = chat::ContentImage;
        m.senderPin = "shopper01";
        m.localName = msgID;
        m.extraStr1 = "png";
        m.extraStr0 = url;
        return m;
    }
    // The query goes straight behind the name, so it has to start with "&", as in "&status=404" or
    // "&delayMs=4000".
    std::string url(const std::string& name, const std::string& query = std::string()) const
    {
        return server->httpBase() + "/file/download?name=" + name + query;
    }
    // Carries just the message id and the folder: pin, suffix and source have to come from the
    // stored message.
    AttachmentDownloadModel entryFor(const std::string& msgID) const
    {
        AttachmentDownloadModel entry;
        entry.msgID = msgID;
        entry.dir = dir();
        return entry;
    }
    // An entry with no stored message behind it, so it brings its own source, content type and
    // pin.
    AttachmentDownloadModel externalEntry(const std::string& msgID, const std::string& source) const
    {
        AttachmentDownloadModel entry = entryFor(msgID);
        entry.contentType = chat::ContentFile;
        entry.sourceUrl = source;
        entry.pin = "shopper02";
        return entry;
    }
    // The fixture does not create this folder, so a finished download also shows that it was made
    // on the way.
    std::string dir() const { return targetDir.path().toStdString() + "/downloads"; }
    // Reads the stored entry on the logic queue; null when there is none. Each test starts with
    // fresh numbers, so row(1) is the first entry handed over, row(2) the second.
    std::shared_ptr<AttachmentDownloadModel> row(u64 downloadID)
    {
        std::shared_ptr<AttachmentDownloadModel> found;
        onQueue([&] { found = storage->attachmentDownloadWithID(downloadID); });
        return found;
    }
    // The states the tests meet are 0 waiting, 1 running, 2 done, -1 cancelled, -70 failed and -90
    // neither message nor source. A missing row counts as not there yet, and after 20 seconds the
    // answer is false.
    bool waitForState(u64 downloadID, int state)
    {
        return testsupport::pumpUntil([&] { auto r = row(downloadID); return r && r->state == state; }, 20000);
    }
    void download(Downloads entries)
    {
        onQueue([&] { processor->downloadAttachments(entries); });
    }

    std::string userFolder;
    std::shared_ptr<chat::CacheDirectory> folders;
    std::shared_ptr<CloudStorageService> cloud;
    std::shared_ptr<AttachmentProcessor> processor;
    std::shared_ptr<chat::LocalSessionModel> session;
    RecordingSink sink;
    QTemporaryDir targetDir;
};

TEST(DownloadNaming, NamesArePinTimeAndNumberAndStayInTheirFolder)
{
    // 15:45:00 on 31 January 2024 in Shanghai.
    const std::string date = TextUtils::timestampToString(1706687100000ULL, "yyyyMMddhhmmss").toStdString();
    EXPECT_EQ("20240131154500", date);
    AttachmentDownloadModel entry;
    entry.dir = "/data/downloads";
    entry.fileName = AttachmentProcessor::downloadFileName("shopper01", date, 17);
    entry.suffix = "jpg";
    EXPECT_EQ("/data/downloads/shopper0120240131154500(17).jpg", AttachmentProcessor::downloadTargetPath(entry));

    // Slashes in the pin become underscores while the dots stay: without a slash, ".." inside a
    // longer name is no step to the parent folder.
    entry.fileName = AttachmentProcessor::downloadFileName("../../etc/cron.d/x", date, 3);
    EXPECT_EQ(".._.._etc_cron.d_x20240131154500(3)", entry.fileName);
    EXPECT_EQ("/data/downloads/" + entry.fileName + ".jpg", AttachmentProcessor::downloadTargetPath(entry));
    // A name of just ".." with no suffix would be the parent folder itself. The answer is an empty
    // path, which callers have to take as a refusal.
    entry.fileName = "..";
    entry.suffix.clear();
    EXPECT_EQ("", AttachmentProcessor::downloadTargetPath(entry));
}

TEST_F(AttachmentTest, EntriesWithoutMessagesTakeTheirNameAndSuffixSafely)
{
    Downloads entries{externalEntry("x1", url("a", "&f=/REPORT.PDF")), externalEntry("x2", url("b")),
                      externalEntry("x3", url("c")), externalEntry("x4", url("d")), entryFor("nothing")};
    // The suffix comes from the path of the source in lower case, without the query:
    // "REPORT.PDF?x=1" gives "pdf".
    entries[0].sourceUrl = "http://127.0.0.1:1/files/REPORT.PDF?x=1";
    // A name that already ends in its suffix loses it, otherwise the target would be
    // "report.pdf.pdf".
    entries[1].fileName = "report.pdf";
    entries[1].suffix = "pdf";
    // Here taking the suffix off would leave an empty name, so ".pdf" is kept whole.
    entries[2].fileName = ".pdf";
    entries[2].suffix = "pdf";
    // Both parts try to leave the folder. The suffix with a slash is dropped and the name is
    // changed, but the entry still gets a usable target path.
    entries[3].fileName = "../../evil";
    entries[3].suffix = "p/df";
    download(entries);
    const auto a = row(1);
    ASSERT_TRUE(a);
    EXPECT_EQ("pdf", a->suffix);
    EXPECT_EQ("report", row(2)->fileName);
    EXPECT_EQ(".pdf", row(3)->fileName);
    EXPECT_EQ("", row(4)->suffix);
    EXPECT_NE("../../evil", row(4)->fileName);
    EXPECT_FALSE(AttachmentProcessor::downloadTargetPath(*row(4)).empty());
    EXPECT_EQ(-90, row(5)->state);
    // The first name starts with the pin "shopper02", nine characters, so its 14 date digits begin
    // at 9. The last entry has no pin and its digits begin at 0.
    EXPECT_EQ(a->fileName.substr(9, 14), row(5)->fileName.substr(0, 14)); // one date text per call
}

TEST_F(AttachmentTest, TheListDownloadsOneAtATimeAndGoesOnAfterAFailure)
{
    const std::string bytes = pngBytes(4, 3);
    server->putFile("full.png", bytes);
    server->putFile("doc.txt", "document");
    // The entries get the numbers 1 to 5 in the order given: no source, a source answering 404, a
    // good picture, a file without a message, and an id that matches nothing.
    store({picture("nourl", ""), picture("broken", url("full.png", "&status=404")), picture("good", url("full.png"))});
    download({entryFor("nourl"), entryFor("broken"), entryFor("good"), externalEntry("ext", url("doc.txt")),
              entryFor("nothing")});

    EXPECT_EQ(-70, row(1)->state); // could not start: the next one runs
    EXPECT_EQ(-90, row(5)->state);
    ASSERT_TRUE(waitForState(2, -70));
    ASSERT_TRUE(waitForState(3, 2));
    ASSERT_TRUE(waitForState(4, 2));
    const auto good = row(3);
    EXPECT_EQ("shopper01", good->pin);
    EXPECT_EQ("png", good->suffix);
    EXPECT_EQ(testsupport::readFile(AttachmentProcessor::downloadTargetPath(*good)), bytes);
    EXPECT_EQ("document", testsupport::readFile(AttachmentProcessor::downloadTargetPath(*row(4))));
    // The size of the picture, 4 by 3, is written back to its message once the file has arrived.
    EXPECT_EQ(4, stored("good")->extraVal2);
    EXPECT_EQ(3, stored("good")->extraVal3);
    drainQueue();
    ASSERT_GE(sink.lists.size(), 2u);
    // The second report already holds all five entries, with number 5 in front.
    EXPECT_EQ(5u, sink.lists.at(1).size());
    EXPECT_EQ(5u, sink.lists.at(1).front().downloadID); // newest first

    // A picture already in the cache is copied at once, under a new number.
    download({entryFor("good")});
    // Read without waiting: with the picture in the cache no transfer is needed. The finished
    // entry 3 is not used again.
    EXPECT_EQ(2, row(6)->state);
    EXPECT_TRUE(FileUtils::fileExists(AttachmentProcessor::downloadTargetPath(*row(6))));
}

TEST_F(AttachmentTest, AnAttachmentWithoutEndStopsAtItsLimitAndKeepsNoFile)
{
    // 64u << 10 is 65536 bytes.
    testsupport::capDownloads(*cloud, 64u << 10);
    const ChatMessageModel endless = picture("endless", server->httpBase() + "/endless/full.png");
    // The two entries take different ways: the picture goes through the cache, the external file
    // does not. Each has to stop at a limit, and the second also shows that the list went on after
    // the first.
    store({endless});
    // The bodies have no end: only the limits end the downloads.
    download({entryFor("endless"), externalEntry("ext", server->httpBase() + "/endless/doc.bin")});
    ASSERT_TRUE(waitForState(1, -70));
    ASSERT_TRUE(waitForState(2, -70));
    // What was received up to the limit must not stay behind, neither in the cache, where it would
    // pass for the full picture, nor in the target folder.
    EXPECT_FALSE(FileUtils::fileExists(folders->imageFilePath(endless)));
    EXPECT_TRUE(QDir(QString::fromStdString(dir())).entryList(QDir::Files).isEmpty());
}

TEST_F(AttachmentTest, CancellingTheRunningEntryStartsTheNext)
{
    server->putFile("slow.bin", std::string(200000, 's'));
    server->putFile("next.bin", "next");
    // The delay of four seconds keeps the first entry running while the test cancels it, and the
    // second waiting at 0.
    download({externalEntry("slow", url("slow.bin", "&delayMs=4000")), externalEntry("next", url("next.bin"))});
    EXPECT_EQ(1, row(1)->state);
    EXPECT_EQ(0, row(2)->state);
    onQueue([&] { processor->cancelDownloadAttachments({1}); });
    EXPECT_EQ(-1, row(1)->state);
    ASSERT_TRUE(waitForState(2, 2));
    onQueue([&] { processor->cancelDownloadAttachments({2}); }); // done stays done
    EXPECT_EQ(2, row(2)->state);

    // Retry: a done entry whose file is gone comes back.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(AttachmentProcessor::downloadTargetPath(*row(2)))));
    // The retry works on the same entry, so it keeps number 2. That entry stood at 2 before as
    // well, which is why the content of the file is compared and not just the state.
    onQueue([&] { processor->retryDownloadAttachments({2}); });
    ASSERT_TRUE(waitForState(2, 2));
    EXPECT_EQ("next", testsupport::readFile(AttachmentProcessor::downloadTargetPath(*row(2))));

    // Deleting the running head lets the queue go on too.
    server->putFile("third.bin", "third");
    download({externalEntry("again", url("slow.bin", "&delayMs=4000")), externalEntry("third", url("third.bin"))});
    // Entry 3 is the one running. Its row is gone at once, and entry 4 must still be started
    // although no end of entry 3 is recorded any more.
    onQueue([&] { processor->delDownloadAttachments({3}); });
    EXPECT_FALSE(row(3));
    ASSERT_TRUE(waitForState(4, 2));
}

TEST_F(AttachmentTest, OnlyTheEndOfATransferCompletesAnEntry)
{
    server->putFile("late.png", pngBytes(2, 2));
    // The two seconds leave time to hand in progress reports by hand while the real transfer is
    // still open.
    store({picture("late", url("late.png", "&delayMs=2000"))});
    download({entryFor("late")});
    EXPECT_EQ(1, row(1)->state);
    // -2 is only a start value that shows whether the call set anything. A running transfer
    // answers 0 at first, and -1 once it has ended.
    EXPECT_EQ(0, [&] { int p = -2; onQueue([&] { p = processor->transferPercent("late"); }); return p; }());

    auto report = std::make_shared<CloudStorageRequest>(false);
    // The report is matched to the transfer by the message id.
    report->requestId = "late";
    report->kind = 1;
    onQueue([&] {
        // Only a rise counts: 30 is taken, 20 and the second 30 are ignored, 100 is taken. That
        // makes the two refreshes expected below.
        processor->transferProgress(report, 30);
        processor->transferProgress(report, 20);
        processor->transferProgress(report, 30);
        processor->transferProgress(report, 100);
    });
    EXPECT_EQ(1, row(1)->state);
    // A report of 100 is held at 99 and the state stays 1, because the file is in place only when
    // the transfer has ended.
    EXPECT_EQ(99, row(1)->progress);
    EXPECT_EQ(2u, logic.callsOf("refreshChangedMessage").size()); // 30 and 100
    ASSERT_TRUE(waitForState(1, 2));
    int progress = 0;
    onQueue([&] { progress = processor->transferPercent("late"); });
    EXPECT_EQ(-1, progress);
}

TEST_F(AttachmentTest, SavingAPictureCopiesTheFullPictureNeverTheThumbnail)
{
    const std::string full = pngBytes(6, 5);
    server->putFile("saved.png", full);
    ChatMessageModel m = picture("saved", url("saved.png"));
    store({m});
    // Just the thumbnail is in the cache, so the save has to fetch the full picture first. It
    // answers true at once, before the target exists.
    writeFile(folders->thumbnailFilePath(m), "thumbnail bytes");
    const std::string target = targetDir.path().toStdString() + "/kept.png";
    onQueue([&] { ASSERT_TRUE(processor->saveAttachment("saved", target)); });
    EXPECT_FALSE(FileUtils::fileExists(target)); // not the thumbnail
    // extraStr4 takes the target path when the copy is done, which makes it the sign to wait for.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored("saved")->extraStr4 == target; }, 20000));
    EXPECT_EQ(full, testsupport::readFile(target));
    drainQueue();
    EXPECT_EQ((std::vector<std::string>{"saved"}), logic.callsOf("messageChanged"));
}

TEST_F(AttachmentTest, APicturesSuffixFollowsItsFileOnlyWhenTheFileMoved)
{
    ChatMessageModel m = picture("misnamed", "");
    // The message says "jpg" but the bytes are a PNG of 7 by 2.
    m.extraStr1 = "jpg";
    store({m});
    const std::string bytes = pngBytes(7, 2);
    writeFile(folders->imageFilePath(m), bytes);
    ChatMessageModel blocked = m;
    blocked.msgID = "blocked";
    blocked.localName = "blocked";
    store({blocked});
    writeFile(folders->imageFilePath(blocked), bytes);
    ChatMessageModel pngTarget = blocked;
    pngTarget.extraStr1 = "png";
    // A folder standing at the path with the "png" suffix blocks the rename of the second picture.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folders->imageFilePath(pngTarget)))); // the move cannot happen

    bool changed = false;
    onQueue([&] { changed = processor->updateImageProperty(m); });
    EXPECT_TRUE(changed);
    EXPECT_EQ("png", stored("misnamed")->extraStr1);
    EXPECT_EQ(7, stored("misnamed")->extraVal2);
    EXPECT_EQ(bytes.size(), stored("misnamed")->fileSize);
    // The path is built from m again, so m itself must carry the new suffix and the file must have
    // moved to it.
    EXPECT_TRUE(FileUtils::fileExists(folders->imageFilePath(m)));

    onQueue([&] { processor->updateImageProperty(blocked); });
    // The suffix is part of the path. Storing "png" while the file is still under "jpg" would
    // leave the message pointing to nothing. The width does not depend on the move and is stored
    // either way.
    EXPECT_EQ("jpg", stored("blocked")->extraStr1);
    EXPECT_TRUE(FileUtils::fileExists(folders->imageFilePath(blocked)));
    EXPECT_EQ(7, stored("blocked")->extraVal2);
}

TEST_F(AttachmentTest, AnUploadedPictureIsHandedOnForSendingAndAMissingOneFails)
{
    ChatMessageModel text = outgoing("text", 0, now());
    ChatMessageModel sending = picture("up", "");
    sending.direction = chat::DirectionOut;
    sending.status = chat::StatusSending;
    // A copy of the sending picture under its own name, for which no file is written.
    ChatMessageModel missing = sending;
    missing.msgID = "missing";
    missing.localName = "missing";
    store({text, sending, missing});
    writeFile(folders->attachmentPath(sending), pngBytes(3, 3));
    onQueue([&] {
        // A text has nothing to upload and must not be handed on for sending: "up" is the only id
        // expected there.
        processor->uploadAttachment(text);
        processor->uploadAttachment(sending);
        processor->uploadAttachment(missing);
    });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !logic.callsOf("sendMessage").empty(); }, 20000));
    EXPECT_EQ((std::vector<std::string>{"up"}), logic.callsOf("sendMessage"));
    // The upload's result is stored in extraStr0 by the time the message is handed on.
    EXPECT_FALSE(stored("up")->extraStr0.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored("missing")->status == chat::StatusFailed; }, 20000));
    ASSERT_TRUE(delegate.points.waitFor(1));
    // find() giving 0 means that the report starts with this text; what follows the comma is left
    // open.
    EXPECT_EQ(0u, delegate.points.at(0).find("chat_upload:0:missing, "));
}

} // namespace
} // namespace proctest
