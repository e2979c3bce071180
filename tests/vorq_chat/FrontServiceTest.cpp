// The chat service's private side without a server: the registry of open chats, the
// fan-out to the pages, the new-message and download observers with their
// conversions, and the delegate's prompts and last-message notices.
#include "common/TestSupport.h"
#include "vorq_business/chat/inner/AttachmentDownloadModel.h"
#include "vorq_business/chat/inner/LastMessageOption.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/chat/ChatLogic.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/IChatUIListener.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/inner/ChatServicePrivate.h"
#include "vorq_core/inner/CoreContext.h"
#include "vorq_core/inner/SenderAvatarCache.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a chat page was told, as "<slot>:<first message id or value>".
class RecordingPage : public IChatUIListener
{
public:
    // Every override that carries messages records only the first message's id, so pageOf("m1")
    // becomes "first:m1". The flags, counts and extra values are dropped: a test that needs them
    // has to record them itself.
    void firstPageMessages(const Json::Value& messages, const Json::Value&, bool) override { add("first", messages); }
    void scrollToMessage(const std::string& msgId, unsigned long long, const std::string&) override
    {
        calls.push_back("scroll:" + msgId);
    }
    void pullDownMessages(const Json::Value& messages, bool) override { add("pull", messages); }
    void appendNewMessages(const chat::PageMessages& messages, int) override
    {
        // New messages come as JSON text inside PageMessages, not as a Json::Value, so they are
        // parsed back before add() can read the id. The parse result is not looked at: text that
        // gives no value is recorded as "append:" with nothing after the colon.
        Json::Value array;
        JSONUtils::parseJSON(messages.json, array);
        add("append", array);
    }
    void statusChangeWithMessages(const Json::Value& messages) override { add("status", messages); }
    void revokedMessage(const Json::Value& messages) override { add("revoked", messages); }
    void keytypingMessage() override { calls.push_back("typing"); }
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override
    {
        calls.push_back("answer");
    }
    void showRecommendPanel(const Json::Value&) override { calls.push_back("panel"); }
    void showMessagesByMsgId(const Json::Value& messages) override { add("byId", messages); }
    void sendersAvatarPath(const Json::Value&) override { calls.push_back("avatars"); }

    // A plain vector without a lock. That holds because the service delivers on the main thread,
    // which is also the thread the tests read it on.
    std::vector<std::string> calls;

private:
    void add(const char* slot, const Json::Value& messages)
    {
        // messages must be an array or null: jsoncpp refuses an index on an object. An empty array
        // gives an empty id, not a failure.
        calls.push_back(std::string(slot) + ":" + messages[0]["msgId"].asString());
    }
};

Json::Value pageOf(const std::string& msgId)
{
    // A one-message array. Taking [0] of it gives the bare object, which the tests use as input
    // that is not an array.
    Json::Value messages(Json::arrayValue);
    messages[0]["msgId"] = msgId;
    return messages;
}

chat::PageMessages newOf(const std::string& msgId)
{
    // The same one-message array as pageOf(), but as the JSON text that appendNewMessages takes.
    return {JSONUtils::stringFromJSON(pageOf(msgId)), 1};
}

// Runs the work on another thread, as the chat logic queues call the service.
void offMain(const std::function<void()>& work)
{
    // The join means the work has returned before the test goes on, while the jobs it posted still
    // wait, because the main thread has not pumped yet. Tests use that gap to check that nothing
    // was delivered early, or to close a chat before its notification runs.
    std::thread(work).join();
}

// Runs every job posted to the main thread so far (a job posted on the main thread
// itself would run at once).
void drainMain()
{
    std::atomic<bool> marked{false};
    // The marker is posted from another thread so that it queues behind the jobs already there.
    // Once it has run, so have they. Jobs that are posted only after the marker are not waited
    // for.
    offMain([&marked] { MainQueue::asyncDispatch([&marked] { marked = true; }); });
    EXPECT_TRUE(testsupport::pumpUntil([&marked] { return marked.load(); }));
}

// A session of kind 4 whose sessionID joins venderID, sessionType, ownerAppID and ownerPin with
// bars. The unread count is what the tests vary: 0 is a read session, anything above it still has
// unread messages.
chat::LocalSessionModel customer(int unreadCount)
{
    chat::LocalSessionModel session;
    session.sessionType = 4;
    session.sessionID = "v1|4|im.customer|cust1";
    session.venderID = "v1";
    session.ownerAppID = "im.customer";
    session.ownerPin = "cust1";
    session.unreadCount = unreadCount;
    return session;
}

// Each test gets its own context and service on the real main queue, with no user set. Only the
// download list test sets one, because it needs a download to be taken up.
class FrontServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The main queue comes first, since the service's notifications travel over it.
        MainQueue::startQueue();
        context = std::make_shared<CoreContext>();
        service = std::make_shared<ChatServicePrivate>(context);
        service->init();
        // A fatal failure here makes googletest skip the test body, so the tests may use the
        // module without checking it again.
        ASSERT_TRUE(service->chatModule());
    }

    void TearDown() override
    {
        // The service goes before the context it was built on.
        service.reset();
        context.reset();
    }

    // A new-message observer recording "read:<pin>", "reply:<pin>", "new:<pin>:<text>";
    // token tells whether the service still holds it.
    QNewMessageObserver* newMessageObserver(std::vector<std::string>& calls, std::shared_ptr<int> token)
    {
        // Made with new because the service takes ownership when addNewMessageObserver returns
        // true. Each of the three callbacks holds a copy of token, so the caller's use_count falls
        // back to 1 only when the observer has been deleted with all its callbacks.
        auto* observer = new QNewMessageObserver;
        observer->readSession = [&calls, token](const QSessionInfo& info) {
            calls.push_back("read:" + info.pin.toStdString());
        };
        observer->replySession = [&calls, token](const QSessionInfo& info) {
            calls.push_back("reply:" + info.pin.toStdString());
        };
        observer->receivedNewMessage = [&calls, token](const QSessionInfo& info, const std::string& text) {
            calls.push_back("new:" + info.pin.toStdString() + ":" + text);
        };
        return observer;
    }

    // With a single callback holding token, the counts are exact: 2 while the observer lives (the
    // test's copy and the callback's), 1 once it is deleted.
    QAttachmentDownloadListObserver* listObserver(std::vector<int>& reports, std::shared_ptr<int> token)
    {
        auto* observer = new QAttachmentDownloadListObserver;
        observer->onDownloadListChanged = [&reports, token](const QVector<QAttachmentDownload*>& downloads) {
            // Only the length of the list is recorded. The entries are raw pointers that belong to
            // the callback, so it deletes them after counting.
            reports.push_back(downloads.size());
            qDeleteAll(downloads);
        };
        return observer;
    }

    std::shared_ptr<CoreContext> context;
    std::shared_ptr<ChatServicePrivate> service;
};

TEST_F(FrontServiceTest, TheRegistryKeepsTheFirstListenerOfAChat)
{
    RecordingPage first;
    RecordingPage second;
    // An empty chat id is not registered, so no notification can be matched to it later.
    service->addChatListener(4, "", &first);
    EXPECT_FALSE(service->existChatID(""));
    service->addChatListener(4, "c1", &first);
    // The second call for "c1" brings both another kind and another page. Neither replaces the
    // first: the page stays &first and the logic stays that of kind 4.
    service->addChatListener(1, "c1", &second);
    EXPECT_EQ(&first, service->chatUIListener("c1"));
    EXPECT_EQ(service->chatLogic(4), service->chatLogicWithChatID("c1")) << "the first kind stays too";
    EXPECT_EQ(nullptr, service->chatLogicWithChatID("c2"));
    EXPECT_EQ(nullptr, service->chatLogic(3));

    // A chat of a kind without chat logic is still closed.
    service->addChatListener(3, "c3", &second);
    // Null comes back for "c2", which was never added, and for "c3", whose kind 3 has no logic. A
    // null logic therefore does not tell whether a chat is open; existChatID does.
    EXPECT_EQ(nullptr, service->chatLogicWithChatID("c3"));
    service->removeChatListener("c3");
    EXPECT_FALSE(service->existChatID("c3"));
    // Removing the empty id must leave the other chats alone, which the check on "c1" shows.
    service->removeChatListener("");
    EXPECT_TRUE(service->existChatID("c1"));
    service->removeChatListener("c1");
    EXPECT_FALSE(service->existChatID("c1"));
    EXPECT_EQ(nullptr, service->chatUIListener("c1"));
}

TEST_F(FrontServiceTest, NotificationsReachTheirPageOnTheMainThreadInOrder)
{
    RecordingPage page;
    RecordingPage other;
    service->addChatListener(4, "c1", &page);
    service->addChatListener(4, "c2", &other);
    // The bare object {"msgId":"x"}. Five of the calls below pass it, and all five must be dropped
    // before they reach the page, whose add() could not index it.
    const Json::Value notAnArray = pageOf("x")[0];
    offMain([&] {
        // Fifteen calls name "c1" and nine are heard: the five with notAnArray and the empty
        // avatar answer leave no trace. The nine arrive in the order they were made.
        service->firstPageMessages({}, pageOf("m1"), Json::Value(), true, "c1");
        service->appendNewMessages({}, {JSONUtils::stringFromJSON(notAnArray), 1}, 0, "c1");
        service->appendNewMessages({}, newOf("m2"), 0, "c1");
        service->pullDownMessages({}, notAnArray, false, "c1");
        service->statusChangeWithMessages(notAnArray, "c1");
        service->statusChangeWithMessages(pageOf("m3"), "c1");
        service->revokedMessage(notAnArray, "c1");
        service->revokedMessage(pageOf("m4"), "c1");
        service->showMessagesByMsgId(notAnArray, "c1");
        service->showMessagesByMsgId(pageOf("m5"), "c1");
        service->scrollToMessage("m6", 3, "word", "c1");
        service->keytypingMessage("c1");
        service->showRecommendAnswer(Json::Value(), Json::Value(), Json::Value(), "c1");
        service->showRecommendPanel(Json::Value(), "c1");
        // An empty set of avatars is not passed on, so "avatars" is absent from the expected
        // calls.
        service->sendersAvatarPath("c1", {});
        service->appendNewMessages({}, newOf("other"), 0, "c2");
        // A chat id without a listener is dropped quietly and must not disturb the deliveries to
        // the others.
        service->appendNewMessages({}, newOf("nobody"), 0, "never-opened");
    });
    EXPECT_TRUE(page.calls.empty()) << "nothing runs on the calling thread";
    drainMain();
    EXPECT_EQ((std::vector<std::string>{"first:m1", "append:m2", "status:m3", "revoked:m4", "byId:m5", "scroll:m6",
                                        "typing", "answer", "panel"}),
              page.calls);
    EXPECT_EQ(std::vector<std::string>{"append:other"}, other.calls);

    // A chat closed before its notification arrives hears nothing.
    offMain([&] { service->appendNewMessages({}, newOf("late"), 0, "c2"); });
    // The notification was posted while "c2" was open and runs after it was closed. The page thus
    // has to be looked up when the job runs: a pointer taken at posting time could point to a page
    // that is already gone.
    service->removeChatListener("c2");
    drainMain();
    EXPECT_EQ(std::vector<std::string>{"append:other"}, other.calls);
}

// What a received batch tells the main thread arrives as one job once the batch ends,
// in the order told; what other threads tell meanwhile is not held.
TEST_F(FrontServiceTest, ABatchsDeliveriesWaitForItsEndAndKeepTheirOrder)
{
    RecordingPage page;
    service->addChatListener(4, "c1", &page);
    // The observer writes into the page's own vector, so the order between page notifications and
    // observer notices can be checked too, not just the order within each.
    ASSERT_TRUE(service->addNewMessageObserver(newMessageObserver(page.calls, std::make_shared<int>(0))));
    chat::ChatMessageModel message;
    message.sid = "s1";
    // The handshake between the two threads: 1 means the batch thread has told everything but its
    // outer batch is still open, 2 lets it close that batch.
    std::atomic<int> step{0};
    std::thread batch([&] {
        service->receivingBatch(true);
        service->querySessionStatus(customer(1), message);
        // Batches nest. Ending the inner one must release nothing, otherwise "new:cust1:s1" and
        // "append:m1" would already show up in whileHeld.
        service->receivingBatch(true);
        service->appendNewMessages({}, newOf("m1"), 0, "c1");
        service->receivingBatch(false);
        // One call gives two notices: a session with no unread messages and a count of 2 is told
        // as "read" and then "reply".
        service->notifyNewMessage(customer(0), 2);
        service->appendNewMessages({}, newOf("m2"), 0, "c1");
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        service->receivingBatch(false);
        // Told after the outer batch ended, so it is posted on its own and lands behind the
        // batch's job.
        service->appendNewMessages({}, newOf("after"), 0, "c1");
    });
    EXPECT_TRUE(testsupport::pumpUntil([&step] { return step.load() == 1; }));
    // Holding back belongs to the thread that opened the batch. This call comes from a third
    // thread and is delivered while the batch is still open.
    offMain([&] { service->appendNewMessages({}, newOf("other"), 0, "c1"); });
    drainMain();
    // Copied here because page.calls grows as soon as the batch is released. The drain just before
    // proves that the held notices were not merely late.
    const std::vector<std::string> whileHeld = page.calls;
    step = 2;
    // The thread uses this test's locals by reference, so it has to be joined before they go.
    // After the join the batch's job is posted and the next drain is sure to run it.
    batch.join();
    drainMain();
    EXPECT_EQ(std::vector<std::string>{"append:other"}, whileHeld);
    EXPECT_EQ((std::vector<std::string>{"append:other", "new:cust1:s1", "append:m1", "read:cust1", "reply:cust1",
                                        "append:m2", "append:after"}),
              page.calls);
}

// A batch told to two chats, one of them closed before it arrives: the open one hears
// all of its part in order, and so does a batch after it.
TEST_F(FrontServiceTest, ABatchReachesTheChatsStillOpenInOrder)
{
    RecordingPage first;
    RecordingPage closed;
    service->addChatListener(4, "c1", &first);
    service->addChatListener(4, "c2", &closed);
    offMain([&] {
        service->receivingBatch(true);
        // The message for the chat that will be closed stands first in the batch. Skipping it must
        // not end the job, or "m1" and "m2" would be lost with it.
        service->appendNewMessages({}, newOf("gone"), 1, "c2");
        service->appendNewMessages({}, newOf("m1"), 1, "c1");
        service->appendNewMessages({}, newOf("m2"), 1, "c1");
        service->receivingBatch(false);
    });
    // offMain has returned, so the first batch is already posted, but the main thread has not run
    // it yet. Closing the chat now hits exactly that gap.
    service->removeChatListener("c2");
    offMain([&] {
        service->receivingBatch(true);
        service->appendNewMessages({}, newOf("m3"), 1, "c1");
        service->receivingBatch(false);
    });
    // One drain runs both batches, the second behind the first, which gives m1, m2, m3.
    drainMain();
    EXPECT_EQ((std::vector<std::string>{"append:m1", "append:m2", "append:m3"}), first.calls);
    EXPECT_TRUE(closed.calls.empty());
}

// What the main thread hands back to a chat logic is dropped on its queue's thread; a
// chat logic that quit drops it at once.
TEST_F(FrontServiceTest, AChatLogicDropsWhatItIsHandedOnItsQueue)
{
    // Written by the deleter on whatever thread drops the value, hence the atomics. Each deleter
    // shares ownership of its Drop, so the flags outlive the value.
    struct Drop
    {
        std::atomic<bool> done{false};
        std::atomic<bool> onMain{false};
        std::atomic<bool> onCaller{false};
    };
    const auto handOver = [](chat::ChatLogic& logic, const std::shared_ptr<Drop>& drop) {
        const std::thread::id caller = std::this_thread::get_id();
        // The pointer is passed as a temporary, so the chat logic holds the only reference and the
        // deleter runs on the thread where it lets go.
        logic.releaseOnQueue(std::shared_ptr<const int>(new int(0), [drop, caller](const int* value) {
            drop->onMain = MainQueue::isMainThread();
            drop->onCaller = std::this_thread::get_id() == caller;
            delete value;
            // Set last: once the test sees done, the two thread flags have their final values.
            drop->done = true;
        }));
    };
    std::shared_ptr<chat::ChatLogic> logic = service->chatLogic(4);
    ASSERT_TRUE(logic);
    auto queued = std::make_shared<Drop>();
    handOver(*logic, queued);
    EXPECT_TRUE(testsupport::pumpUntil([queued] { return queued->done.load(); }));
    EXPECT_FALSE(queued->onMain.load());
    EXPECT_FALSE(queued->onCaller.load());

    // After quit() the queue can no longer be relied on to drop anything. The value has to go
    // during the call itself, which is why done is read below without pumping. On which thread
    // that happens is not checked for this case.
    logic->quit();
    auto late = std::make_shared<Drop>();
    handOver(*logic, late);
    EXPECT_TRUE(late->done.load());
}

TEST_F(FrontServiceTest, NewMessageObserversAreKeptOnceAndOwned)
{
    std::vector<std::string> calls;
    auto token = std::make_shared<int>(0);
    QNewMessageObserver* observer = newMessageObserver(calls, token);
    // A null observer is refused with false, like one that the service cannot keep.
    EXPECT_FALSE(service->addNewMessageObserver(nullptr));
    EXPECT_TRUE(service->addNewMessageObserver(observer));
    // Adding the same observer again answers true but keeps one entry: the two notices below give
    // three records, not six.
    EXPECT_TRUE(service->addNewMessageObserver(observer));

    offMain([&] {
        // A count of 0 tells only "read"; a count of 2 tells "read" and then "reply". That makes
        // the three expected records.
        service->notifyNewMessage(customer(0), 0);
        service->notifyNewMessage(customer(0), 2);
    });
    EXPECT_TRUE(calls.empty());
    drainMain();
    EXPECT_EQ((std::vector<std::string>{"read:cust1", "read:cust1", "reply:cust1"}), calls);

    service->removeNewMessageObserver(observer);
    // Removal deletes the observer during the call, before the main thread is pumped.
    EXPECT_EQ(1, token.use_count()) << "removed and deleted";
    // The pointer is dangling by now. The service may compare it with what it holds but must not
    // follow it.
    service->removeNewMessageObserver(observer);
    service->notifyNewMessage(customer(0), 2);
    drainMain();
    EXPECT_EQ(3u, calls.size());

    // Without a context there is no module: the caller keeps its observer.
    auto inert = std::make_shared<ChatServicePrivate>(nullptr);
    // init() has to cope with a null context: it makes no module, and later calls report failure
    // instead of crashing.
    inert->init();
    auto keptToken = std::make_shared<int>(0);
    QNewMessageObserver* kept = newMessageObserver(calls, keptToken);
    EXPECT_FALSE(inert->addNewMessageObserver(kept));
    inert.reset();
    // False from addNewMessageObserver means ownership stays with the caller. Had the service kept
    // the observer after all, its end would have deleted it, the count would be 1 and the delete
    // below would be a second one.
    EXPECT_LT(1, keptToken.use_count());
    delete kept;
}

TEST_F(FrontServiceTest, TheLastMessageTellsTheObserversOnlyOfReadSessions)
{
    std::vector<std::string> calls;
    ASSERT_TRUE(service->addNewMessageObserver(newMessageObserver(calls, std::make_shared<int>(0))));
    chat::ChatMessageModel reply;
    reply.direction = chat::DirectionOut;
    reply.contentType = chat::ContentText;
    chat::LastMessageOption option;
    // The option asks for a reply notice and the message is an outgoing text, so the unread count
    // and the missing session module are what decide the two cases below.
    option.needReply = true;

    // Three unread messages: the session is not read, so not even "read" is told.
    service->updateLastMessage(customer(3), reply, option);
    drainMain();
    EXPECT_TRUE(calls.empty()) << "unread messages left";
    // No session module records the reply: a read, not an answer.
    service->updateLastMessage(customer(0), reply, option);
    drainMain();
    EXPECT_EQ(std::vector<std::string>{"read:cust1"}, calls);

    // A new message of a customer session names its sid; without a session module a
    // group message does too.
    calls.clear();
    // The sid is what the observer gets as its text, not the message's content.
    reply.sid = "sid-7";
    service->querySessionStatus(customer(1), reply);
    // A copy with another kind and pin but the customer's sessionID. The expected "g1" shows that
    // the notice takes its pin from ownerPin.
    chat::LocalSessionModel group = customer(1);
    group.sessionType = 2;
    group.ownerPin = "g1";
    service->querySessionStatus(group, reply);
    drainMain();
    EXPECT_EQ((std::vector<std::string>{"new:cust1:sid-7", "new:g1:sid-7"}), calls);
}

TEST_F(FrontServiceTest, PromptsNeedTheirTextsAndReachTheCoreObserver)
{
    std::vector<std::string> prompts;
    auto* observer = new QCoreObserver;
    // Only the fields that tell the calls apart are recorded, for a risk prompt the message, the
    // sid and the code.
    observer->riskPrompt = [&prompts](QString, QString message, QString, QString, QString sid, int code, QString) {
        prompts.push_back("risk:" + message.toStdString() + ":" + sid.toStdString() + ":" + std::to_string(code));
    };
    observer->inspectionPrompt = [&prompts](QString msgID, QString, QString, QString message, QString, QString,
                                            QString, QString) {
        prompts.push_back("inspection:" + msgID.toStdString() + ":" + message.toStdString());
    };
    observer->negativeServicePrompt = [&prompts](QString msgID, QString content, QString, QString reason, QString,
                                                 QString) {
        prompts.push_back("negative:" + msgID.toStdString() + ":" + content.toStdString() + ":"
                          + reason.toStdString());
    };
    context->setCoreObserver(observer);

    offMain([&] {
        // An empty message stops a risk prompt. Of the seven calls here three get through, one of
        // each sort.
        service->showRiskPrompt("a", "", "b", "c", "s", 1, "p");
        service->showRiskPrompt("a", "risky", "b", "c", "s", 7, "p");
        // The fourth argument is the message, and it is the empty one here; the other texts do not
        // make up for it.
        service->showInspectionPrompt("m1", "x", "y", "", "z", "w", "s", "p");
        service->showInspectionPrompt("m2", "x", "y", "watched", "z", "w", "s", "p");
        // The negative service prompt needs two things, a message id and a content. These two
        // calls leave out one each, so a check of just one of them would let a prompt through.
        service->showNegativeServicePrompt("", "content", "t", "r", "title", "toast");
        service->showNegativeServicePrompt("m3", "", "t", "r", "title", "toast");
        service->showNegativeServicePrompt("m4", "rude", "t", "tone", "title", "toast");
    });
    EXPECT_TRUE(prompts.empty());
    drainMain();
    EXPECT_EQ((std::vector<std::string>{"risk:risky:s:7", "inspection:m2:watched", "negative:m4:rude:tone"}),
              prompts);
}

TEST_F(FrontServiceTest, OneDownloadListObserverPerKindRemovedOnlyByItself)
{
    std::vector<int> consultations;
    std::vector<int> chats;
    auto firstToken = std::make_shared<int>(0);
    auto secondToken = std::make_shared<int>(0);
    auto chatToken = std::make_shared<int>(0);
    QAttachmentDownloadListObserver* first = listObserver(consultations, firstToken);
    QAttachmentDownloadListObserver* second = listObserver(consultations, secondToken);
    QAttachmentDownloadListObserver* chat = listObserver(chats, chatToken);

    // Each registration is answered with the kind's current list.
    service->addAttachmentDownloadListObserver(4, first);
    // Kind 1 has its own observer beside that of kind 4. The lists are kept per kind, so adding
    // this one must not replace the first.
    service->addAttachmentDownloadListObserver(1, chat);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return consultations.size() == 1 && chats.size() == 1; }, 15000));
    // Replacing has to notice that old and new are the same pointer: deleting the old one first
    // would leave the service with a dead observer. The call is still answered with the list.
    service->addAttachmentDownloadListObserver(4, first);
    EXPECT_EQ(2, firstToken.use_count()) << "registering it again deletes nothing";
    service->addAttachmentDownloadListObserver(4, second);
    EXPECT_EQ(1, firstToken.use_count()) << "the replaced one is deleted";
    // Both observers of kind 4 write into the same vector, so it counts three answers: for first,
    // for first again and for second.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return consultations.size() == 3; }, 15000));

    // Another kind's observer, or one never registered, removes nothing.
    service->removeAttachmentDownloadListObserver(4, chat);
    // Removal needs the kind and the pointer to match. Here chat is registered under kind 1 and
    // second under kind 4, so neither crossed call finds its observer.
    service->removeAttachmentDownloadListObserver(1, second);
    EXPECT_EQ(2, chatToken.use_count());
    EXPECT_EQ(2, secondToken.use_count());
    // The consultations' reports go on: a new download changes the list.
    QTemporaryDir user;
    context->didChangeUser("vi.ridiru", "waiter", false, user.path().toStdString());
    std::atomic<bool> opened{false};
    // The search result is not looked at. The callback is awaited because it shows that kind 4 is
    // answering after the change of user, and only then is a download handed over.
    service->chatModule()->searchMessage(
        4, "", 1, [&opened](std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>) {
            opened = true;
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return opened.load(); }, 15000));
    chat::AttachmentDownloadModel entry;
    entry.contentType = 5;
    entry.sourceUrl = "http://127.0.0.1:9/f.pdf";
    entry.dir = user.path().toStdString();
    entry.fileName = "f.pdf";
    service->chatLogic(4)->downloadAttachments({entry});
    // Only a further list report is awaited, not the outcome of the transfer, so the source need
    // not answer. The check is "more than 3" because one download may report more than once.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return consultations.size() > 3; }, 15000));

    service->removeAttachmentDownloadListObserver(4, second);
    EXPECT_EQ(1, secondToken.use_count());
    EXPECT_EQ(2, chatToken.use_count());
}

TEST_F(FrontServiceTest, DownloadObserversAreReplacedAndRemovedOnlyWhenTheyMatch)
{
    auto firstToken = std::make_shared<int>(0);
    auto secondToken = std::make_shared<int>(0);
    auto* first = new QAttachmentDownloadObserver;
    first->onDownloadChanged = [firstToken](const QAttachmentDownload&) {};
    auto* second = new QAttachmentDownloadObserver;
    second->onDownloadChanged = [secondToken](const QAttachmentDownload&) {};
    QAttachmentDownload download;
    download.downloadID = 9;
    download.sessionType = 4;
    download.state = 2;

    service->addAttachmentDownloadObserver(download, first);
    // The same observer for the same download stays registered and is not deleted.
    service->addAttachmentDownloadObserver(download, first);
    EXPECT_EQ(2, firstToken.use_count());
    service->addAttachmentDownloadObserver(download, second);
    EXPECT_EQ(1, firstToken.use_count());
    // Neither a wrong id (8 instead of 9) nor a null observer removes anything.
    service->removeAttachmentDownloadObserver(4, 8, second);
    service->removeAttachmentDownloadObserver(4, 9, nullptr);
    EXPECT_EQ(2, secondToken.use_count());
    // The session type does not stand in the way: with 0 given for a download of kind 4, the
    // matching id and pointer are enough to remove and delete the observer.
    service->removeAttachmentDownloadObserver(0, 9, second);
    EXPECT_EQ(1, secondToken.use_count());
}

TEST(FrontConversionsTest, DownloadRowsBecomeListEntries)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    {
        // The inner block closes the file before the conversion looks at it, so all 2048 bytes are
        // on disk.
        QFile file(QString::fromStdString(folder + "/a.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    chat::AttachmentDownloadModel row;
    row.downloadID = 77;
    row.sessionType = 4;
    row.pin = "cust1";
    row.contentType = 5;
    row.msgID = "m1";
    row.dir = folder;
    // The row keeps name and suffix apart; the list entry joins them, "a" and "png" giving
    // "a.png".
    row.fileName = "a";
    row.suffix = "png";
    row.thumb = "t";
    row.sourceUrl = "http://x/a.png";
    row.state = 2;
    row.progress = 100;
    row.msgTime = 1700000000000ULL;

    QAttachmentDownload out;
    ChatServicePrivate::toAttachmentDownload(row, out);
    EXPECT_EQ(77u, out.downloadID);
    EXPECT_EQ("cust1", out.pin.toStdString());
    EXPECT_EQ("a.png", out.fileName.toStdString());
    EXPECT_EQ(2, out.state);
    EXPECT_FALSE(out.fileSize.isEmpty());
    // Only the length is checked. Nineteen characters is what a full date and time takes, such as
    // 2023-11-14 22:13:20, which is this msgTime in UTC.
    EXPECT_EQ(19, out.msgTime.size()) << out.msgTime.toStdString();
    EXPECT_EQ(100, out.progress);

    // Without the suffix the row points to a file named "a", which does not exist. State 2 then
    // turns into -60. The same out is used again, so the conversion must also clear the size left
    // from the first call.
    row.suffix.clear();
    ChatServicePrivate::toAttachmentDownload(row, out);
    EXPECT_EQ("a", out.fileName.toStdString());
    EXPECT_EQ(-60, out.state) << "the downloaded file is gone";
    EXPECT_TRUE(out.fileSize.isEmpty());

    // A missing file matters only for a finished download. In state 1 the file is not expected
    // yet, so the state is passed on as it is.
    row.state = 1;
    ChatServicePrivate::toAttachmentDownload(row, out);
    EXPECT_EQ(1, out.state);
    EXPECT_TRUE(out.fileSize.isEmpty());

    QVector<QAttachmentDownload> downloads{out};
    downloads[0].fileName = "b.txt";
    downloads[0].suffix = "txt";
    // The way back keeps what identifies the download and where it comes from. Thumb, state,
    // progress and time start again from empty or 0, although out still holds state 1 and progress
    // 100.
    const std::vector<chat::AttachmentDownloadModel> rows = ChatServicePrivate::toAttachmentDownloadModels(downloads);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(77u, rows[0].downloadID);
    EXPECT_EQ("b.txt", rows[0].fileName) << "not split at the suffix";
    EXPECT_EQ("txt", rows[0].suffix);
    EXPECT_EQ("http://x/a.png", rows[0].sourceUrl);
    EXPECT_EQ("", rows[0].thumb);
    EXPECT_EQ(0, rows[0].state);
    EXPECT_EQ(0, rows[0].progress);
    EXPECT_EQ(0u, rows[0].msgTime);

    chat::ChatMessageModel message;
    message.contentType = 3;
    message.msgID = "p1";
    message.timestamp = 5;
    message.extraStr0 = "http://x/p1";
    message.localName = "p1";
    QVector<QAttachment> attachments;
    // The same message twice gives two attachments: nothing is merged. The checks read the second
    // one, so a loop that filled only the first would show.
    ChatServicePrivate::toAttachments({message, message}, attachments);
    ASSERT_EQ(2, attachments.size());
    EXPECT_EQ(3, attachments[1].contentType);
    EXPECT_EQ("p1", attachments[1].msgID.toStdString());
    EXPECT_EQ(5u, attachments[1].timestamp);
    EXPECT_EQ("http://x/p1", attachments[1].extraStr0.toStdString());
    EXPECT_EQ("p1", attachments[1].localName.toStdString());
}

} // namespace
