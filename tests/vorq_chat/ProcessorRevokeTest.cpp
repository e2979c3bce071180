// Revocation, invitations and transfers.
#include "ProcessorTestSupport.h"

#include "vorq_business/chat/inner/ChatProcessor.h"

#include "vorq_base/LogCapture.h"
#include "vorq_base/SerialQueue.h"

namespace proctest {
namespace {

using chat::ChatMessageModel;
using chat::ChatProcessor;
using Messages = std::vector<ChatMessageModel>;

// Drives ChatProcessor through revokes that arrive from the server, revokes the agent asks for,
// and invitations and transfers, and checks the stored rows, the calls to the logic layer and the
// answers given. notice() builds a revoke notice and receiveRevokes() hands it in on the queue.
// The notice names its target by message id in extraStr0 and by mid, and the row found that way is
// rewritten in place. TearDown drains the queue before releasing the processor, as queued work may
// still use it.
class RevokeTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        if (HasFatalFailure())
            return;
        processor = std::make_shared<ChatProcessor>(4, logicQueue, network, storage, &delegate, &logic);
        session = storeSession();
    }
    void TearDown() override
    {
        drainQueue();
        processor.reset();
        ProcessorTest::TearDown();
    }

    // System content with extraVal1 set to 1 is what makes this a revoke notice, and a rewritten
    // row ends up with the same pair. The id joins target and revoker, so it cannot be taken for
    // the id of the revoked message.
    ChatMessageModel notice(const std::string& revoked, u64 mid, const std::string& revoker, u64 timestamp) const
    {
        ChatMessageModel n;
        n.sessionNumber = 3;
        n.msgID = "notice-" + revoked + "-" + revoker;
        n.contentType = chat::ContentSystem;
        n.extraVal1 = 1;
        n.extraStr0 = revoked;
        n.setRevokedMid(mid);
        n.revokePin = revoker;
        n.extraStr4 = "withdrawn by " + revoker;
        n.timestamp = timestamp;
        // For a target with mid 70 this is 71, so a test that finds 70 in the row knows the
        // message kept its own place.
        n.mid = mid + 1; // the notice's own mid
        n.isRead = 1;
        return n;
    }

    void receiveRevokes(const Messages& revokes)
    {
        onQueue([&] { processor->receivedRevokeMessages(revokes, *session, false); });
    }

    std::shared_ptr<ChatProcessor> processor;
    std::shared_ptr<chat::LocalSessionModel> session;
};

// The message's own row becomes the notice: it keeps its id and mid, and takes over the revoker,
// the text and the time.
TEST_F(RevokeTest, AReceivedNoticeTurnsTheMessageIntoARevokeNoticeInPlace)
{
    ChatMessageModel picture = incoming("pic", 70, now() - 5000);
    picture.contentType = chat::ContentImage;
    // The image type and the expiry time are set so that their handling can be seen: the type
    // moves to extraVal2 before it is overwritten, and 9 becomes 0.
    picture.expireTime = 9;
    store({picture});
    const u64 at = now() - 1000;
    // The upper-case pin is accepted for customer cust1, so case does not matter in the
    // comparison, and the row keeps the spelling of the notice.
    receiveRevokes({notice("pic", 70, "CUST1", at)});

    const auto row = stored("pic");
    ASSERT_TRUE(row);
    EXPECT_EQ(1, row->isRead);
    EXPECT_EQ(at, row->revokeTimestamp);
    EXPECT_EQ(0, row->expireTime);
    EXPECT_EQ(chat::ContentImage, row->extraVal2);
    EXPECT_EQ(chat::ContentSystem, row->contentType);
    EXPECT_EQ(1, row->extraVal1);
    EXPECT_EQ("CUST1", row->revokePin);
    EXPECT_EQ("withdrawn by CUST1", row->extraStr4);
    EXPECT_EQ(70u, row->mid);
    EXPECT_EQ((std::vector<std::string>{"pic"}), logic.callsOf("revokedMessages"));
    ASSERT_TRUE(server->waitUntil([&] { return !sent("msg_receive_ack").empty(); }));

    // The same notice again changes nothing.
    receiveRevokes({notice("pic", 70, "CUST1", at + 500)});
    EXPECT_EQ(at, stored("pic")->revokeTimestamp);
    EXPECT_EQ(1u, logic.callsOf("revokedMessages").size());
}

// One revoke attempt: who sent the message, on which side it lies, who wants it back, and whether
// that is allowed.
struct RevokerCase
{
    const char* name;
    const char* sender;
    int direction;
    const char* revoker;
    bool otherSession;
    bool applied;
};

// The sender may revoke, and so may the agent for any outgoing message, even the robot's. Nobody
// may revoke across sides, without a name or in another session.
TEST_F(RevokeTest, OnlyTheSenderOrTheAgentForItsOwnSideMayRevoke)
{
    const RevokerCase cases[] = {
        {"customer revokes own message", "cust1", chat::DirectionIn, "cust1", false, true},
        {"agent revokes own message", "waiter", chat::DirectionOut, "waiter", false, true},
        {"agent revokes the robot's message of its side", "robot1", chat::DirectionOut, "waiter", false, true},
        {"customer revokes the agent's message", "waiter", chat::DirectionOut, "cust1", false, false},
        {"agent revokes the customer's message", "cust1", chat::DirectionIn, "waiter", false, false},
        {"a stranger revokes", "cust1", chat::DirectionIn, "intruder", false, false},
        {"no revoker", "cust1", chat::DirectionIn, "", false, false},
        {"a message of another session", "cust1", chat::DirectionIn, "cust1", true, false},
    };
    int n = 0;
    for (const RevokerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own id and mid, m1 with 101, m2 with 102 and so on, so no row is
        // touched by the notice of another case.
        const std::string id = "m" + std::to_string(++n);
        ChatMessageModel m = c.direction == chat::DirectionIn ? incoming(id, 100 + n, now()) : outgoing(id, 100 + n, now());
        m.senderPin = c.sender;
        // The notice is for session 3, so a row in session 99 matches by id and sender and must
        // still be refused.
        if (c.otherSession)
            m.sessionNumber = 99;
        store({m});
        receiveRevokes({notice(id, 100 + n, c.revoker, now())});
        EXPECT_EQ(c.applied ? chat::ContentSystem : chat::ContentText, stored(id)->contentType);
    }
}

// A refused notice whose revoker is named with a megabyte: the message stays, and the log
// keeps LogMask's share of the name (120 bytes and the length).
TEST_F(RevokeTest, ARefusedRevokersMegabytePinIsLoggedCut)
{
    LogCapture log;
    ChatMessageModel m = incoming("mbig", 300, now());
    m.senderPin = "cust1";
    store({m});
    // Measured after the message is stored, so the difference below covers just what handling the
    // notice writes.
    const std::size_t before = log.text().size();
    // 1 << 20 is 1048576 characters. The limit of 4096 bytes below can hold only if the name is
    // cut wherever it is logged.
    receiveRevokes({notice("mbig", 300, std::string(1 << 20, 'Q'), now())});
    EXPECT_EQ(chat::ContentText, stored("mbig")->contentType);
    const std::string text = log.text();
    EXPECT_NE(text.find("revoke refused mbig, revoker QQQ"), std::string::npos) << text.substr(before, 2000);
    EXPECT_LT(text.size() - before, 4096u) << text.substr(before, 2000);
}

// A notice can arrive before its message. A system row is then stored under the message's id, so
// that the message cannot appear when it comes later.
TEST_F(RevokeTest, ANoticeForAMessageNotStoredKeepsItsPlaceAgainstALateCopy)
{
    // This mid is above 4294967295, the largest 32-bit value, so it comes back whole only if no
    // step narrows it.
    receiveRevokes({notice("gone", 5000000000ULL, "cust1", now())});
    const auto placeholder = stored("gone");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(5000000000ULL, placeholder->mid);
    EXPECT_EQ(3u, placeholder->sessionNumber);
    EXPECT_EQ(chat::ContentSystem, placeholder->contentType);

    Messages late{incoming("gone", 5000000000ULL, now())};
    Messages fresh;
    onQueue([&] { fresh = processor->receivedChatMessages(late, false, *session, nullptr); });
    // The late copy is not reported as new, and the row stays a notice instead of turning back
    // into text.
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(chat::ContentSystem, stored("gone")->contentType);
}

// The agent's revoke goes to the server first, and the row is rewritten after code 1, so a refusal
// leaves the message as it was.
TEST_F(RevokeTest, TheAgentsRevokeChangesTheRowOnlyWhenTheServerAgrees)
{
    ChatMessageModel mine = outgoing("mine", 80, now() - 1000);
    // The message is AI-sourced and has a sid, which comes back in the withdrawal point checked
    // below.
    mine.msgFlag = chat::MsgFlag::AiSource;
    mine.sid = "sid-1";
    store({mine});
    chat::ChatContext& chat = openChat(*session);

    nettest::Inbox<std::string> answers;
    auto record = [answers = answers.adder()](
                      int code, std::string text) { answers(std::to_string(code) + ":" + text); };
    // Refused by the stand-in: it never saw the message.
    onQueue([&] { processor->revokeMessage(&chat, "mine", record); });
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_NE("1:", answers.at(0));
    // Draining first gives a wrong write time to happen, so the unchanged type means something.
    drainQueue();
    EXPECT_EQ(chat::ContentText, stored("mine")->contentType);

    server->handle("revoke_message", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["code"] = 1;
        return devserver::Reply::body(body);
    });
    onQueue([&] { processor->revokeMessage(&chat, "mine", record); });
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ("1:", answers.at(1));
    // The caller's answer does not promise that the row is already written, so the row is polled.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stored("mine")->contentType == chat::ContentSystem; }, 15000));
    EXPECT_EQ("waiter", stored("mine")->revokePin);
    const Json::Value revoke = sent("revoke_message").back();
    EXPECT_EQ("mine", revoke["body"]["uuid"].asString());
    drainQueue();
    // Two attempts, one entry: the refused revoke was not reported as done.
    EXPECT_EQ((std::vector<std::string>{"mine"}), logic.callsOf("revokedMessages"));
    ASSERT_TRUE(delegate.points.waitFor(1));
    EXPECT_EQ("INFO/MessageWithdraw:{\"sid\":\"sid-1\",\"uuid\":\"mine\"}", delegate.points.at(0));

    // Unknown message or no open chat: answered at once.
    onQueue([&] { processor->revokeMessage(nullptr, "mine", record); });
    onQueue([&] { processor->revokeMessage(&chat, "unknown", record); });
    ASSERT_TRUE(answers.waitFor(4));
    EXPECT_EQ("-1:", answers.at(2));
    EXPECT_EQ("-1:", answers.at(3));
}

// Each outcome leaves one entry for the chat, except the refused transfer. logic.calls counts all
// entries, so the numbers waited for are running totals.
TEST_F(RevokeTest, InvitationsAndTransfersShowTheirOutcomeInTheChat)
{
    // An empty text makes the processor use its own default wording, which is inserted as a local
    // message once the invitation has gone through.
    onQueue([&] { processor->inviteEvaluate(session->sessionID, ""); });
    ASSERT_TRUE(logic.calls.waitFor(1));
    EXPECT_EQ((std::vector<std::string>{"感谢对我们的支持，请点击小红心对本次服务做出评价。"}),
              logic.callsOf("insertLocalTextMessage"));

    // Any further invitation is now answered with code 2, and the chat gets a failure tip instead
    // of the invitation text.
    server->handle("chat_invite_evaluate", [](const Json::Value&) {
        Json::Value body(Json::objectValue);
        body["code"] = 2;
        return devserver::Reply::body(body);
    });
    onQueue([&] { processor->inviteEvaluate(session->sessionID, "please rate"); });
    ASSERT_TRUE(logic.calls.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"邀评失败，请稍候重试"}), logic.callsOf("insertTipMessage"));

    nettest::Inbox<std::string> answers;
    auto record = [answers = answers.adder()](
                      int code, std::string text) { answers(std::to_string(code) + ":" + text); };
    onQueue([&] { processor->transferGroup(session, "vi.ridiru", "", 12, "busy", "", "", false, record); });
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ("1:success", answers.at(0));
    ASSERT_TRUE(logic.calls.waitFor(3));
    // The tip is stored by what it means, not in one language's words.
    EXPECT_EQ((std::vector<std::string>{std::to_string(chat::LocalTip::Transferred)}), logic.callsOf("insertLocalTip"));

    onQueue([&] { processor->transferPartern(session, "", "busy", "", "", false, record); });
    ASSERT_TRUE(answers.waitFor(2));
    EXPECT_EQ("2:transfer refused", answers.at(1));
    drainQueue();
    // Still three: the refusal reaches the caller with its code and text, and the chat shows
    // nothing for it.
    EXPECT_EQ(3u, logic.calls.size());
}

} // namespace
} // namespace proctest
