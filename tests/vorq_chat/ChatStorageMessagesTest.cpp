// Message rows: round trip, list writes, pages, lookups, updates, searches, clean-up.

#include "ChatStorageTestSupport.h"

#include "vorq_database/Transaction.h"

#include <map>

using chattest::exec;
using chattest::message;
using chattest::msgIDs;
using chattest::session;
using chattest::ChatStorageTest;

namespace {

using Ids = std::vector<std::string>;

// Fills the stored fields with values that are easy to lose on the way through a database: the
// ends of integer ranges, a negative number, text with quotes and non-ASCII bytes. A new stored
// column needs a value here and a comparison in expectSameStoredFields, or the round trip won't
// notice it.
chat::ChatMessageModel everyField()
{
    chat::ChatMessageModel m;
    // All 64 bits are set, while SQLite integers are signed 64-bit. The value comes back equal
    // only if writing and reading convert between signed and unsigned the same way.
    m.sessionNumber = 0xFFFFFFFFFFFFFFFFull;
    m.senderAppID = "app";
    m.senderPin = "pin";
    m.senderClientType = "pc";
    m.contentType = chat::ContentFile;
    m.msgID = "every-field";
    // Just above the signed 64-bit maximum, with the lowest bit set too, so a detour through a
    // double, which has 53 bits of precision, would lose that bit.
    m.mid = 0x8000000000000001ull;
    m.content = "{\"name\":\"\xe6\x96\x87\xe4\xbb\xb6.pdf\"}";
    m.nativeID = "native";
    m.direction = chat::DirectionIn;
    m.status = chat::StatusSent;
    m.isRead = 1;
    // Both halves of the word are in use: cut to 32 bits this would come back as 0x10.
    m.msgFlag = 0xFFFFFFFF00000010ull;
    m.timestamp = 1700000000123ull;
    m.revokeTimestamp = 1700000000999ull;
    m.revokePin = "revoker";
    m.expireTime = -5;
    // Larger than 4294967295, so a 32-bit bind or read would change it.
    m.fileSize = 5000000000ull;
    m.sid = "sid";
    m.chatInfo = "{\"a\":1}";
    m.riskData = "risk";
    m.recommendMsg = "recommend";
    m.extraStr0 = "s0";
    m.extraStr1 = "s1";
    m.extraStr2 = "s2";
    m.extraStr3 = "s3";
    m.extraStr4 = "s4";
    // Both kinds of quote, which would break a statement that pasted the text in unescaped.
    m.extraStr5 = "it's \"quoted\"";
    m.extraVal1 = 1;
    // The smallest 32-bit int, written as a subtraction because 2147483648 doesn't fit an int and
    // its literal would take a wider type before the minus applied.
    m.extraVal2 = -2147483647 - 1;
    m.extraVal3 = 2147483647;
    m.extraVal4 = 4;
    m.extraVal5 = 5;
    m.localName = "local";
    m.localData = "data";
    // One less than sessionNumber, so two columns swapped by mistake would still compare as
    // different.
    m.replyRoot = 0xFFFFFFFFFFFFFFFEull;
    m.replyInfo = "reply";
    m.isRemoved = 0;
    return m;
}

// Compares field by field with non-fatal checks, so one run reports every field that differs
// instead of stopping at the first. botMonitorFlag is left out because it isn't stored.
void expectSameStoredFields(const chat::ChatMessageModel& a, const chat::ChatMessageModel& b)
{
// The # operator turns the argument into text, which puts the member's name into the failure
// message.
#define SAME(field) EXPECT_EQ(a.field, b.field) << #field
    SAME(sessionNumber); SAME(senderAppID); SAME(senderPin); SAME(senderClientType); SAME(contentType);
    SAME(msgID); SAME(mid); SAME(content); SAME(nativeID); SAME(direction); SAME(status); SAME(isRead);
    SAME(msgFlag); SAME(timestamp); SAME(revokeTimestamp); SAME(revokePin); SAME(expireTime); SAME(fileSize);
    SAME(sid); SAME(chatInfo); SAME(riskData); SAME(recommendMsg); SAME(extraStr0); SAME(extraStr1);
    SAME(extraStr2); SAME(extraStr3); SAME(extraStr4); SAME(extraStr5); SAME(extraVal1); SAME(extraVal2);
    SAME(extraVal3); SAME(extraVal4); SAME(extraVal5); SAME(localName); SAME(localData); SAME(replyRoot);
    SAME(replyInfo); SAME(isRemoved);
#undef SAME
}

// Messages of session 1 with timestamps 1000 + 10 * i, two of them sharing a time.
class ChatStoragePagingTest : public ChatStorageTest
{
protected:
    // Session 1 ends up with 35 rows, 34 of them visible: m1 to m31 and the three media rows. Page
    // sizes, mids and expected lists in the tests below depend on these exact rows, so adding one
    // here changes their numbers.
    void SetUp() override
    {
        // This override replaces the base fixture's SetUp, so its preparation runs only through
        // this call, and it has to come before the inserts below.
        ChatStorageTest::SetUp();
        std::vector<chat::ChatMessageModel> messages;
        // m1 gets time 1010 and mid 101, m12 gets 1120 and 112, m30 gets 1300 and 130.
        for (int i = 1; i <= 30; ++i)
            messages.push_back(message(1, "m" + std::to_string(i), 1000 + 10 * u64(i), 100 + u64(i)));
        // m31 shares m30's time with a larger mid.
        messages.push_back(message(1, "m31", 1300, 131));
        // Its time falls in the middle of session 1's range and its mid is above all of theirs, so
        // a query that forgot the session filter would return it.
        messages.push_back(message(2, "other", 1150, 500));
        // Sits between m29 at 1290 and m30 at 1300 and has the largest mid of session 1. Pages
        // must skip it, while localMids must still report it.
        chat::ChatMessageModel removed = message(1, "removed", 1295, 200);
        removed.isRemoved = 1;
        messages.push_back(removed);
        // The three media rows are older than m1 and have mid 0, so they open an oldest-first page
        // but don't appear among the mids.
        chat::ChatMessageModel file = message(1, "file", 1005, 0);
        file.contentType = chat::ContentFile;
        messages.push_back(file);
        chat::ChatMessageModel picture = message(1, "picture", 1006, 0);
        picture.contentType = chat::ContentImage;
        messages.push_back(picture);
        chat::ChatMessageModel video = message(1, "video", 1007, 0);
        video.contentType = chat::ContentVideo;
        messages.push_back(video);
        insertAll(messages);
    }

    // Starts empty in each test, since GoogleTest builds a new fixture object per test. Tests
    // clear it before reusing it, so a compared list holds one query's result.
    std::vector<chat::ChatMessageModel> out;
};

} // namespace

TEST_F(ChatStorageTest, MessageRoundTripKeepsEveryField)
{
    chat::ChatMessageModel m = everyField();
    // Set to a nonzero value so that reading back 0 proves the field was not written.
    m.botMonitorFlag = 7;
    ASSERT_TRUE(storage.insertMessage(m));
    auto stored = storage.messageWithMsgID("every-field");
    ASSERT_TRUE(stored);
    expectSameStoredFields(*stored, m);
    EXPECT_EQ(stored->botMonitorFlag, 0) << "not a column";
    // Both keys are above the signed 64-bit maximum, so the lookup must convert its parameters
    // just as the insert converted the columns.
    auto byMid = storage.messageWithMid(m.sessionNumber, m.mid);
    ASSERT_TRUE(byMid);
    EXPECT_EQ(byMid->msgID, m.msgID);

    // An empty msgID, a zero session number or a zero mid finds nothing, even when the other key
    // matches a stored row.
    EXPECT_FALSE(storage.messageWithMsgID(""));
    EXPECT_FALSE(storage.messageWithMid(0, m.mid));
    EXPECT_FALSE(storage.messageWithMid(m.sessionNumber, 0));
}

// An ordinary insert needs a nonzero session number and a msgID. The probe insert accepts session
// 0 but still needs a msgID.
TEST_F(ChatStorageTest, InsertRefusalsAndTheProbe)
{
    EXPECT_FALSE(storage.insertMessage(message(0, "no-session", 1)));
    EXPECT_FALSE(storage.insertMessage(message(1, "", 1)));
    EXPECT_FALSE(storage.insertMessages({}));
    EXPECT_FALSE(storage.insertProbeMessage(message(0, "", 1)));
    // A refusal must leave no row behind, not merely return false.
    EXPECT_EQ(storage.messageCountSince(0), 0);

    ASSERT_TRUE(storage.insertProbeMessage(message(0, "probe", 5)));
    // The two counts split time without overlap: "since" includes the given time and "before"
    // excludes it. The probe at time 5 is counted since 5 and before 6, but not before 5.
    EXPECT_EQ(storage.messageCountSince(5), 1);
    EXPECT_EQ(storage.messageCountBefore(6), 1);
    EXPECT_EQ(storage.messageCountBefore(5), 0);
    EXPECT_EQ(storage.messageCountBefore(0), 0);
    ASSERT_TRUE(storage.deleteMessage(0, "probe"));
    EXPECT_EQ(storage.messageCountSince(0), 0);
}

// What a received batch asks of the store at once: which of its msgIDs are stored, and
// the agent's messages a peer read mark covers.
TEST_F(ChatStorageTest, BatchLookupsByMsgIDsAndTheAgentsMessagesInAMidRange)
{
    std::vector<chat::ChatMessageModel> rows;
    // Yields out1 at time 1000 with mid 10, out2 at 1010 with 20, out3 at 1020 with 30 and out4 at
    // 1030 with 40.
    for (int i = 1; i <= 4; ++i) {
        rows.push_back(message(1, "out" + std::to_string(i), 1000 + 10 * u64(i - 1), 10 * u64(i)));
        rows.back().direction = chat::DirectionOut;
    }
    // This row and the two after it lie inside both the time and the mid range asked for below, so
    // each can be left out for one reason only: its direction, its session or its removed mark.
    rows.push_back(message(1, "in \"quoted\"", 1025, 25));
    rows.back().direction = chat::DirectionIn;
    rows.push_back(message(2, "other session", 1020, 30));
    rows.back().direction = chat::DirectionOut;
    rows.push_back(message(1, "removed", 1021, 31));
    rows.back().direction = chat::DirectionOut;
    rows.back().isRemoved = 1;
    ASSERT_TRUE(storage.insertMessages(rows));

    std::map<std::string, chat::ChatMessageModel> found;
    // The list mixes a repeated ID, an unknown one, an empty one and one with quotes. Only the two
    // stored messages come back, each once.
    ASSERT_TRUE(storage.messagesWithMsgIDs({"out2", "unknown", "in \"quoted\"", "out2", ""}, found));
    // Fatal on purpose: operator[] on a map adds a default entry for a missing key, so the lookups
    // below would otherwise compare made-up messages.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found["out2"].content, "text of out2");
    EXPECT_EQ(found["out2"].mid, 20u);
    EXPECT_EQ(found["in \"quoted\""].direction, chat::DirectionIn);
    found.clear();
    // An empty list is a successful lookup with no results, unlike an empty list given to
    // insertMessages, which is refused.
    EXPECT_TRUE(storage.messagesWithMsgIDs({}, found));
    EXPECT_TRUE(found.empty());

    std::vector<chat::ChatMessageModel> out;
    // The lower time and the upper mid are both inclusive: out2 sits exactly at 1010 and out4
    // exactly at mid 40. out1 fails both limits, with time 1000 and mid 10.
    ASSERT_TRUE(storage.outgoingMessagesInMidRange(1, 1010, 15, 40, out));
    std::vector<std::string> ids;
    for (const auto& m : out)
        ids.push_back(m.msgID);
    EXPECT_EQ(ids, (std::vector<std::string>{"out4", "out3", "out2"}))
        << "newest first; not before the time, below the range, incoming, removed or of another session";
    EXPECT_FALSE(storage.outgoingMessagesInMidRange(0, 0, 0, 40, out));
}

TEST_F(ChatStorageTest, AListInsertKeepsAllOrNone)
{
    // A row the file refuses, as a full disk or a constraint would.
    exec(storage.handle(), "CREATE TRIGGER refuse BEFORE INSERT ON ChatMessageModel WHEN NEW.msgID = 'bad' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Row "a" comes before the refused one, so the count of 0 below shows that rows already
    // accepted are undone too.
    EXPECT_FALSE(storage.insertMessages({message(1, "a", 1), message(1, "bad", 2), message(1, "c", 3)}));
    EXPECT_EQ(storage.messageCountSince(0), 0);
    EXPECT_FALSE(storage.insertMessages({message(1, "bad", 2)}));
    ASSERT_TRUE(storage.insertMessages({message(1, "a", 1), message(1, "b", 2), message(1, "c", 3)}));
    EXPECT_EQ(storage.messageCountSince(0), 3);

    // So does each session's list inside a received batch's transaction, the others kept.
    {
        // With this transaction open, a failed list must undo only its own rows. A full ROLLBACK
        // would also discard "d" and "e", and SQLite doesn't allow a second BEGIN inside the
        // first.
        Transaction batch(storage);
        ASSERT_TRUE(batch.isActive());
        ASSERT_TRUE(storage.insertMessages({message(2, "d", 4), message(2, "e", 5)}));
        EXPECT_FALSE(storage.insertMessages({message(3, "f", 6), message(3, "g", 7), message(3, "bad", 8)}));
        ASSERT_TRUE(storage.insertMessages({message(4, "h", 9), message(4, "i", 10)}));
        ASSERT_TRUE(batch.commit());
    }
    // Three rows from before the batch, two for session 2, none for session 3 and two for session
    // 4.
    EXPECT_EQ(storage.messageCountSince(0), 7);
    EXPECT_FALSE(storage.messageWithMsgID("f"));
    EXPECT_FALSE(storage.messageWithMsgID("g"));
    EXPECT_TRUE(storage.messageWithMsgID("i"));

    // The revoke update runs the same way.
    exec(storage.handle(), "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON ChatMessageModel WHEN OLD.msgID = 'b' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // "a" passes the trigger and "b" is refused, so "a" must get its old content type back for the
    // check below to hold.
    std::vector<chat::ChatMessageModel> revoked{message(1, "a", 1), message(1, "b", 2)};
    for (auto& m : revoked) {
        m.contentType = chat::ContentSystem;
        m.extraVal1 = 1;
    }
    EXPECT_FALSE(storage.updateRevokedMessage(revoked));
    EXPECT_EQ(storage.messageWithMsgID("a")->contentType, chat::ContentText);
    EXPECT_FALSE(storage.updateRevokedMessage({}));
}

TEST_F(ChatStoragePagingTest, FirstPageAndPullDownPage)
{
    // The first page: the newest 20 visible messages, a shared time ordered by mid.
    ASSERT_TRUE(storage.pageMessages(1, 0, 0, 20, true, out));
    // Position k holds m(31 - k), so the last entry, 19, is m12. Had the removed row at 1295 been
    // counted, the page would have ended at m13.
    ASSERT_EQ(out.size(), 20u);
    EXPECT_EQ(out[0].msgID, "m31");
    EXPECT_EQ(out[1].msgID, "m30");
    EXPECT_EQ(out[19].msgID, "m12");
    // The pull-down page from the oldest time shown includes that message again.
    const u64 oldest = out.back().timestamp;
    std::vector<chat::ChatMessageModel> older;
    // The limit is m12's time, 1120, and is inclusive. Messages sharing that time are therefore
    // not skipped between pages, but the caller has to expect the overlap.
    ASSERT_TRUE(storage.messagesBefore(1, oldest, 5, older));
    EXPECT_EQ(msgIDs(older), (Ids{"m12", "m11", "m10", "m9", "m8"}));
    older.clear();
    ASSERT_TRUE(storage.pageMessages(1, 0, oldest, 3, true, older));
    EXPECT_EQ(msgIDs(older), (Ids{"m12", "m11", "m10"}));
    // Newer pages run oldest first; from 0 they start at the beginning.
    std::vector<chat::ChatMessageModel> newer;
    // The bool picks the direction: true gives newest first, false oldest first. A time of 0 means
    // no limit either way.
    ASSERT_TRUE(storage.pageMessages(1, 0, 0, 4, false, newer));
    EXPECT_EQ(msgIDs(newer), (Ids{"file", "picture", "video", "m1"}));
    newer.clear();
    // The start time is inclusive too, so m29 at 1290 leads. m30 and m31 share 1300 and follow in
    // mid order, and the removed row at 1295 is passed over.
    ASSERT_TRUE(storage.messagesAfter(1, 1290, 3, newer));
    EXPECT_EQ(msgIDs(newer), (Ids{"m29", "m30", "m31"}));
    // A start time of 0 is refused here, although pageMessages accepts it.
    EXPECT_FALSE(storage.messagesAfter(1, 0, 3, newer));
}

TEST_F(ChatStoragePagingTest, PageLimitsAndDefaults)
{
    // A count of 0 gives an empty page and 100 is honoured, returning all 34 visible rows. 101 is
    // over the limit and falls back to a page of 20 rather than being cut to 100.
    const struct
    {
        unsigned int count;
        size_t rows;
    } limits[] = {{0, 0}, {5, 5}, {100, 34}, {101, 20}};
    for (const auto& l : limits) {
        std::vector<chat::ChatMessageModel> page;
        EXPECT_TRUE(storage.pageMessages(1, 0, 0, l.count, true, page)) << l.count;
        EXPECT_EQ(page.size(), l.rows) << l.count;
    }
    std::vector<chat::ChatMessageModel> page;
    // For these calls a count of 0 selects a default that differs by method: 15 for
    // messagesBefore, 1 for lastMessages and 10 for messagesSinceForRead.
    ASSERT_TRUE(storage.messagesBefore(1, 0, 0, page));
    EXPECT_EQ(page.size(), 15u);
    page.clear();
    ASSERT_TRUE(storage.lastMessages(1, 0, page));
    EXPECT_EQ(msgIDs(page).size(), 1u);
    page.clear();
    ASSERT_TRUE(storage.messagesSinceForRead(1, 1000, 0, page));
    EXPECT_EQ(page.size(), 10u);
    EXPECT_EQ(page[0].msgID, "") << "only the columns asked for";
    EXPECT_FALSE(storage.pageMessages(0, 0, 0, 20, true, page));
}

TEST_F(ChatStoragePagingTest, PagesByKind)
{
    // The second argument selects the kind: 0 in the other tests means everything, 1 gives files,
    // 2 gives pictures and videos together.
    ASSERT_TRUE(storage.pageMessages(1, 1, 0, 20, true, out));
    EXPECT_EQ(msgIDs(out), (Ids{"file"}));
    out.clear();
    ASSERT_TRUE(storage.pageMessages(1, 2, 0, 20, true, out));
    EXPECT_EQ(msgIDs(out), (Ids{"video", "picture"}));
    out.clear();
    // With (true, false) only the row older than 1007 comes back, without the one at that time.
    // With (false, true) below, the row at 1006 comes back along with the newer one, still newest
    // first.
    ASSERT_TRUE(storage.mediaMessages(1, 1007, true, false, out));
    EXPECT_EQ(msgIDs(out), (Ids{"picture"}));
    out.clear();
    ASSERT_TRUE(storage.mediaMessages(1, 1006, false, true, out));
    EXPECT_EQ(msgIDs(out), (Ids{"video", "picture"}));
}

TEST_F(ChatStoragePagingTest, LastVisibleMessageAndMids)
{
    auto last = storage.lastVisibleMessage(1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->msgID, "m31");
    chat::ChatMessageModel hidden = *last;
    // This flag hides the message from lastVisibleMessage without marking it removed, so m30 takes
    // its place. localMids still lists its mid, 131, further down.
    hidden.msgFlag = chat::MsgFlag::Mt60;
    ASSERT_TRUE(storage.updateMessageFlag(hidden));
    EXPECT_EQ(storage.lastVisibleMessage(1)->msgID, "m30");
    // Within the newest time the largest mid wins, whatever order the rows came in; a
    // newer time wins over any mid.
    ASSERT_TRUE(storage.insertMessage(message(3, "tie-high", 1400, 900)));
    ASSERT_TRUE(storage.insertMessage(message(3, "tie-low", 1400, 800)));
    EXPECT_EQ(storage.lastVisibleMessage(3)->msgID, "tie-high");
    ASSERT_TRUE(storage.insertMessage(message(3, "newer", 1401, 700)));
    EXPECT_EQ(storage.lastVisibleMessage(3)->msgID, "newer");
    EXPECT_FALSE(storage.lastVisibleMessage(4));

    // A repeated mid comes back once; mid 0 never; removed rows with their mark.
    ASSERT_TRUE(storage.insertMessage(message(1, "m30-again", 1300, 130)));
    // Mids come largest first, and 0 as the second argument sets no upper limit. "m30-again"
    // repeats mid 130, yet the list moves on to 129 after a single 130.
    ASSERT_TRUE(storage.localMids(1, 0, 4, out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].mid, 200u);
    EXPECT_EQ(out[0].isRemoved, 1);
    EXPECT_EQ(out[1].mid, 131u);
    EXPECT_EQ(out[1].isRemoved, 0);
    EXPECT_EQ(out[2].mid, 130u);
    EXPECT_EQ(out[3].mid, 129u);
    out.clear();
    // The limit is exclusive: below 105 lie 104, 103, 102 and 101. A count of 0 means no limit
    // here, and the media rows with mid 0 stay out.
    ASSERT_TRUE(storage.localMids(1, 105, 0, out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out.back().mid, 101u);
    out.clear();
    ASSERT_TRUE(storage.localMids(1, 0, 0, out));
    // 101 to 131 make 31 mids, and the removed row's 200 is the last one.
    EXPECT_EQ(out.size(), 32u) << "the distinct mids above 0";
}

TEST_F(ChatStoragePagingTest, UpdatesWriteOnlyTheirColumns)
{
    chat::ChatMessageModel result = *storage.messageWithMsgID("m5");
    result.status = chat::StatusFailed;
    result.mid = 0xFFFFFFFFFFFFFFFFull;
    // Changed in the model but not among the columns updateSendResult writes, so the stored text
    // must survive.
    result.content = "not written";
    ASSERT_TRUE(storage.updateSendResult(result));
    auto stored = storage.messageWithMsgID("m5");
    EXPECT_EQ(stored->status, chat::StatusFailed);
    EXPECT_EQ(stored->mid, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(stored->content, "text of m5");

    // Holds only the key and the columns to be written, with the rest at their defaults. If the
    // update wrote more than its own columns, the stored content type would be overwritten.
    chat::ChatMessageModel picture;
    picture.msgID = "picture";
    picture.fileSize = 6000000000ull;
    picture.extraStr1 = "png";
    picture.extraVal2 = 640;
    picture.extraVal3 = 480;
    ASSERT_TRUE(storage.updateImageProperty(picture));
    stored = storage.messageWithMsgID("picture");
    EXPECT_EQ(stored->fileSize, 6000000000ull);
    EXPECT_EQ(stored->extraVal3, 480);
    EXPECT_EQ(stored->contentType, chat::ContentImage);

    ASSERT_TRUE(storage.updateMessageLocalData("m6", "local"));
    ASSERT_TRUE(storage.updateMessageExtraVal2("m6", 3));
    EXPECT_EQ(storage.messageWithMsgID("m6")->localData, "local");
    EXPECT_EQ(storage.messageWithMsgID("m6")->extraVal2, 3);

    chat::ChatMessageModel info;
    info.msgID = "m7";
    EXPECT_FALSE(storage.updateMessageChatInfo(info)) << "an empty chatInfo is refused";
    info.chatInfo = "{\"needCheckTuiwei\":\"0\"}";
    ASSERT_TRUE(storage.updateMessageChatInfo(info));
    EXPECT_EQ(storage.messageWithMsgID("m7")->chatInfo, info.chatInfo);

    // A red-packet notice sets the state of every message of that packet, and only theirs.
    chat::ChatMessageModel packetA = message(1, "rp-a", 1);
    chat::ChatMessageModel packetB = message(1, "rp-b", 2);
    packetA.extraStr2 = "packet-1";
    packetB.extraStr2 = "packet-2";
    ASSERT_TRUE(storage.insertMessage(packetA));
    ASSERT_TRUE(storage.insertMessage(packetB));
    // The notice has no msgID: rows are matched by extraStr2 alone, so one call can update several
    // messages.
    chat::ChatMessageModel notice;
    notice.extraStr2 = "packet-1";
    notice.extraVal2 = 4;
    ASSERT_TRUE(storage.updateExtraVal2ByExtraStr2(notice));
    EXPECT_EQ(storage.messageWithMsgID("rp-a")->extraVal2, 4);
    EXPECT_EQ(storage.messageWithMsgID("rp-b")->extraVal2, 0);
    notice.extraStr2.clear();
    EXPECT_FALSE(storage.updateExtraVal2ByExtraStr2(notice)) << "no packet id, nothing to update";

    // A true result means the statement ran, not that a row changed, so callers can't use it to
    // learn whether the message exists.
    EXPECT_TRUE(storage.updateSendResult(message(1, "nobody", 1))) << "no row matched, the statement ran";
    EXPECT_FALSE(storage.updateSendResult(message(1, "", 1)));
    EXPECT_FALSE(storage.updateMessageExtraVal2("", 1));
}

TEST_F(ChatStoragePagingTest, ReadMarksAndReplyRequests)
{
    // A system notice whose extraVal1 is 6, the value replyMessages is asked for below. The copy
    // differs only in msgID and time, which puts the two on either side of 1150.
    chat::ChatMessageModel notice = message(1, "notice", 1200, 0);
    notice.contentType = chat::ContentSystem;
    notice.extraVal1 = 6;
    notice.expireTime = 30;
    chat::ChatMessageModel oldNotice = notice;
    oldNotice.msgID = "old-notice";
    oldNotice.timestamp = 1100;
    insertAll({notice, oldNotice});

    ASSERT_TRUE(storage.readMessagesSince(1, 1150));
    EXPECT_EQ(storage.messageWithMsgID("notice")->isRead, 1);
    EXPECT_EQ(storage.messageWithMsgID("old-notice")->isRead, 0);
    // m25 is at 1250, inside the marked time span, so only its content type keeps it unread.
    EXPECT_EQ(storage.messageWithMsgID("m25")->isRead, 0) << "only system notices";

    ASSERT_TRUE(storage.replyMessages(1, 1000, 1200, 6, out));
    EXPECT_EQ(msgIDs(out), (Ids{"old-notice"})) << "the end of the range is left out";

    // Both ends are given as mids: 102 to 104 covers m2, m3 and m4, and m5 with 105 stays unread.
    ASSERT_TRUE(storage.readMessagesInMidRange(1, 102, 104));
    out.clear();
    // The limit of 3 is filled by the newest unread messages, so this page can't show the marks
    // just set; the single lookups below do that. The removed row with mid 200 doesn't take a
    // place.
    ASSERT_TRUE(storage.unreadMessages(1, 100, 3, out));
    EXPECT_EQ(msgIDs(out), (Ids{"m31", "m30", "m29"}));
    EXPECT_EQ(storage.messageWithMsgID("m3")->isRead, 1);
    EXPECT_EQ(storage.messageWithMsgID("m5")->isRead, 0);
}

// In SQL LIKE, % and _ are wildcards. Each search must treat them, the backslash and the quote as
// plain characters.
TEST_F(ChatStorageTest, SearchesFindTextNotPatterns)
{
    // Some texts come in pairs that tell a literal match from a pattern: an unescaped "_" would
    // find "axb" as well as "a_b", and an unescaped "%" would find every text.
    const char* texts[][2] = {
        {"percent", "100% sure"}, {"plain", "100 percent"}, {"under", "a_b"},       {"any", "axb"},
        {"slash", "back\\slash"}, {"quote", "it's here"},   {"removed", "100% gone"}, {"revoked", "100% revoked"},
    };
    std::vector<chat::ChatMessageModel> messages;
    u64 time = 1000;
    for (const auto& t : texts) {
        // Times rise in array order, so results, which run newest first, come out in the reverse
        // of the order above.
        messages.push_back(message(1, t[0], ++time));
        messages.back().content = t[1];
    }
    // Positions 6 and 7 are "removed" and "revoked" in the array above, so reordering the texts
    // means changing these indexes.
    messages[6].isRemoved = 1;
    messages[7].contentType = chat::ContentSystem; // a revoke notice in place of the message
    messages[7].extraVal1 = 1;
    messages[7].extraVal2 = chat::ContentText;
    messages.push_back(message(2, "elsewhere", 2000));
    messages.back().content = "50% off";
    // No session row is added for number 9, which makes this message belong to a missing session.
    messages.push_back(message(9, "no-session", 1999));
    messages.back().content = "10% more";
    insertAll(messages);

    const struct
    {
        const char* keyword;
        Ids found;
    } cases[] = {
        {"%", {"percent"}},
        {"_", {"under"}},
        {"a_b", {"under"}},
        {"\\", {"slash"}},
        {"'", {"quote"}},
        {"100", {"plain", "percent"}},
        {"", {"quote", "slash", "any", "under", "plain", "percent"}},
    };
    // The limit of 0 means no limit. An empty keyword finds all six ordinary messages of the
    // session, but not the removed or revoked ones.
    for (const auto& c : cases) {
        std::vector<chat::ChatMessageModel> found;
        ASSERT_TRUE(storage.searchMessages(1, c.keyword, 0, found)) << c.keyword;
        EXPECT_EQ(msgIDs(found), c.found) << c.keyword;
    }
    std::vector<chat::ChatMessageModel> limited;
    ASSERT_TRUE(storage.searchMessages(1, "", 2, limited));
    EXPECT_EQ(limited.size(), 2u);

    ASSERT_TRUE(storage.insertLocalSession(session("s1", 1)));
    ASSERT_TRUE(storage.insertLocalSession(session("s2", 2)));
    std::map<u64, chat::LocalSessionModel> sessions;
    std::vector<chat::ChatMessageModel> found;
    // Searches across sessions and fills the map with the sessions the results belong to, keyed by
    // session number.
    ASSERT_TRUE(storage.searchSessionMessages("%", 0, sessions, found));
    EXPECT_EQ(msgIDs(found), (Ids{"elsewhere", "no-session", "percent"}));
    // The message was stored under session 9 but comes back with 0, the key under which the map
    // holds a blank session.
    EXPECT_EQ(found[1].sessionNumber, 0u) << "the message of a missing session";
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[2].sessionID, "s2");
    EXPECT_EQ(sessions[1].sessionType, 4);
    EXPECT_EQ(sessions[0].sessionID, "");
    EXPECT_EQ(found[2].content, "100% sure");
}

TEST_F(ChatStorageTest, CleaningKeepsSessionsOfOpenChats)
{
    for (const auto& s : {session("has-messages", 1), session("open-chat", 2), session("forgotten", 3),
                          session("all-removed", 4)})
        ASSERT_TRUE(storage.insertLocalSession(s));
    // The only row of session 4, there to show that a row marked as removed still keeps its
    // session.
    chat::ChatMessageModel removed = message(4, "removed", 5000);
    removed.isRemoved = 1;
    insertAll({message(1, "new", 5000), message(2, "old", 100), message(3, "old too", 100), removed});

    ASSERT_TRUE(storage.deleteMessagesBefore(1000));
    // The rows of sessions 2 and 3 at time 100 are gone. The two left are "new" and "removed", so
    // this count includes removed rows.
    EXPECT_EQ(storage.messageCountSince(0), 2);
    // A session is deleted only if it has no message rows and its ID isn't in the list. Sessions 2
    // and 3 have both lost their messages, and the list saves just the first of them.
    ASSERT_TRUE(storage.deleteOrphanLocalSessions({"open-chat"}));
    EXPECT_TRUE(storage.sessionWithID("has-messages"));
    EXPECT_TRUE(storage.sessionWithID("open-chat")) << "its chat is open";
    EXPECT_FALSE(storage.sessionWithID("forgotten"));
    EXPECT_TRUE(storage.sessionWithID("all-removed")) << "removed rows are still rows";

    // An empty list means no chat is open, not that there is nothing to do, so "open-chat" now
    // goes as well.
    ASSERT_TRUE(storage.deleteOrphanLocalSessions({}));
    EXPECT_FALSE(storage.sessionWithID("open-chat"));

    ASSERT_TRUE(storage.deleteSessionMessages(1));
    EXPECT_FALSE(storage.messageWithMsgID("new"));
    // Session 4 is untouched by clearing session 1, and a lookup by msgID still finds a row marked
    // as removed.
    EXPECT_TRUE(storage.messageWithMsgID("removed"));
}
