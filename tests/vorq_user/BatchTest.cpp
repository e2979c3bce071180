// Cards and presences pulled in batches, against the stand-in and a real contacts.db.
#include "StorageTestSupport.h"
#include "vorq_base/Types.h"
#include "UserTestSupport.h"

#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_business/user/inner/IUserBatchListener.h"
#include "vorq_business/user/inner/UserBatchProcessor.h"
#include "vorq_business/user/inner/UserNetwork.h"
#include "vorq_network/TCPClient.h"

#include <algorithm>
#include <atomic>
#include <set>

using usertest::Inbox;
using usertest::userOf;

namespace {

// Turns each call of the batch processor into a short text, so that a test can check both the
// number of answers and whom they named. A batch that failed is recorded as well.
class RecordingBatchListener : public user::IUserBatchListener
{
public:
    void usersPulled(const std::vector<UserModel>& users) override
    {
        // The frame, not a local: AddressSanitizer may keep locals off the stack.
        depths.add(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        std::string text = "cards:";
        for (const UserModel& user : users)
            text += user.appPin + ",";
        calls.add(text);
    }
    // The time of an answer cannot be known beforehand, so an "@" only says that one was set.
    void statusesReady(const std::vector<UserStatus>& statuses) override
    {
        std::string text = "statuses:";
        for (const UserStatus& status : statuses)
            text += status.appPin + (status.lastTimestamp > 0 ? "@," : ",");
        calls.add(text);
    }

    Inbox<std::string> calls;
    // Where each card answer's frame stood on the stack.
    Inbox<std::uintptr_t> depths;
};

// A set, because the order of users within a request is not what these tests are about. The key is
// "pin" for cards and "uid" for presences.
std::set<std::string> pinsOf(const Json::Value& body, const char* key)
{
    std::set<std::string> pins;
    for (const Json::Value& entry : body)
        pins.insert(entry[key].asString());
    return pins;
}

// Pins are zero-padded, as in u00000. The buffer holds 15 characters, five of them digits, so a
// prefix may have up to 10; a longer one would be cut, and the pins would lose their numbers and
// no longer differ.
std::vector<UserModel> customers(int count, const std::string& prefix = "u")
{
    std::vector<UserModel> users;
    for (int i = 0; i < count; ++i) {
        char pin[16];
        std::snprintf(pin, sizeof pin, "%s%05d", prefix.c_str(), i);
        users.push_back(userOf(pin, "im.customer"));
    }
    return users;
}

class UserBatchTest : public usertest::UserNetworkTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as the network that makeBatch gets below comes from it.
        UserNetworkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        bool opened = false;
        // The database is opened on the queue. The result is carried out and checked outside,
        // because an ASSERT inside the lambda would leave only the lambda.
        queue->sync([&] { opened = storage->openDatabaseWithPath(dir.path().toStdString(), "waiter"); });
        ASSERT_TRUE(opened);
        batch = makeBatch(network);
    }

    // The network is a parameter so that a test can run a processor over one that was never
    // connected. Storage and listener are the fixture's in either case.
    std::shared_ptr<user::UserBatchProcessor> makeBatch(const std::shared_ptr<user::UserNetwork>& over)
    {
        auto made = std::make_shared<user::UserBatchProcessor>(over, storage);
        made->setListener(batchListener);
        return made;
    }

    // The stand-in's card answers come late, so that a second batch could overtake.
    void slowCards(int ms)
    {
        // The handler is fetched before it is replaced; the new one calls it and only delays its
        // answer, so the contents stay the same.
        auto cards = server->handlerOf("get_card");
        server->handle("get_card", [cards, ms](const Json::Value& request) { return cards(request).after(ms); });
    }

    // Members are destroyed in reverse order, so the directory, declared first, is removed after
    // the fixture has let go of processor and storage.
    QTemporaryDir dir;
    std::shared_ptr<user::UserStorage> storage = std::make_shared<user::UserStorage>();
    std::shared_ptr<RecordingBatchListener> batchListener = std::make_shared<RecordingBatchListener>();
    std::shared_ptr<user::UserBatchProcessor> batch;
};

} // namespace

TEST_F(UserBatchTest, StaleCardsGoOutTenAtATime)
{
    slowCards(300);
    queue->sync([&] { batch->addUsers(customers(25)); });
    ASSERT_TRUE(waitSent("get_card", 1));
    // Half of the 300 ms delay, so the first answer cannot have come yet. A second request seen
    // now would have been sent without waiting for it.
    testsupport::pumpFor(150);
    EXPECT_EQ(1u, sent("get_card").size()) << "the next batch waits for the answer";
    ASSERT_TRUE(waitSent("get_card", 3));
    std::vector<size_t> sizes;
    for (const Json::Value& packet : sent("get_card"))
        sizes.push_back(packet["body"].size());
    // 25 users make two full batches of ten and a rest of five.
    EXPECT_EQ((std::vector<size_t>{10, 10, 5}), sizes);
    ASSERT_TRUE(batchListener->calls.waitFor(3));
    testsupport::pumpFor(400);
    EXPECT_EQ(3u, sent("get_card").size()) << "nothing left once every batch was answered";
    EXPECT_EQ(3u, batchListener->calls.size());
}

TEST_F(UserBatchTest, OnlyStaleCardsArePulledAndEachUserOnce)
{
    // The ages in the table are taken from this one moment. Each lies at least an hour from its
    // limit, so the running time of the test does not matter.
    const u64 now = TimeCorrector::currentTimestamp();
    struct Stored
    {
        const char* pin;
        const char* app;
        const char* nickname;
        u64 age;
    };
    const Stored stored[] = {
        {"freshbuyer", "im.customer", "N", 5 * kHourMs},   // customers' cards keep 20 hours
        {"oldbuyer", "im.customer", "N", 21 * kHourMs},
        {"nameless", "im.customer", "", 0},              // a card without a name never is fresh
        {"colleague5", "vi.ridiru", "N", 5 * kHourMs},     // others' keep 4 hours
        {"colleague3", "vi.ridiru", "N", 3 * kHourMs},
    };
    std::vector<UserModel> users;
    queue->sync([&] {
        for (const Stored& s : stored) {
            UserModel user = userOf(s.pin, s.app, now - s.age);
            user.nickname = s.nickname;
            ASSERT_TRUE(storage->saveUserModel(user));
            users.push_back(user);
        }
    });
    users.push_back(userOf("unknown", "vi.ridiru"));
    // The same user in capitals and without the joined key. The processor has to build the key
    // from pin and application in lower case to see that it has this one already.
    UserModel again = userOf("UNKNOWN", "vi.ridiru");
    again.appPin.clear();
    users.push_back(again);
    queue->sync([&] { batch->addUsers(users); });
    ASSERT_TRUE(waitSent("get_card", 1));
    ASSERT_TRUE(batchListener->calls.waitFor(1));
    testsupport::pumpFor(200);
    // Four users fit into one batch, so a second request would mean that somebody was asked for
    // again.
    ASSERT_EQ(1u, sent("get_card").size());
    EXPECT_EQ((std::set<std::string>{"oldbuyer", "nameless", "colleague5", "unknown"}),
              pinsOf(sent("get_card")[0]["body"], "pin"));
}

TEST_F(UserBatchTest, PresencesOfColleaguesAndMembersOnly)
{
    const u64 now = TimeCorrector::currentTimestamp();
    queue->sync([&] {
        // Bob's presence is 10 minutes old and still good, carol's at 31 minutes is just too old,
        // and alice has none stored. So alice and carol are asked for, and the customer is left
        // out for its application.
        UserStatus bob = usertest::statusOf("bob", 1);
        bob.lastTimestamp = now - 10 * 60000; // presences keep 30 minutes
        UserStatus carol = usertest::statusOf("carol", 1);
        carol.lastTimestamp = now - 31 * 60000;
        ASSERT_TRUE(storage->saveUserStatuses({bob, carol}));
        batch->subscribeUsers({userOf("buyer", "im.customer"), userOf("alice", "vi.ridiru"),
                               userOf("bob", "vi.ridiru"), userOf("carol", "vi.ridiru")});
    });
    ASSERT_TRUE(waitSent("status_sub", 1));
    EXPECT_EQ((std::set<std::string>{"alice", "carol"}), pinsOf(sent("status_sub")[0]["body"], "uid"))
        << "customer applications are never subscribed";
    ASSERT_TRUE(batchListener->calls.waitFor(1));
    EXPECT_EQ("statuses:alice:vi.ridiru@,carol:vi.ridiru@,", batchListener->calls.at(0))
        << "each answered presence carries the time of the answer";

    // Kind 1 is a group and kind 10 a member. The member carries a foreign application id, which
    // must not end up in the requests.
    OrgModel group;
    group.orgKind = 1;
    group.orgPin = "100";
    OrgModel member;
    member.orgKind = 10;
    member.orgPin = "dave";
    member.appID = "some.other.app";
    queue->sync([&] {
        batch->addOrgUsers({group, member});
        batch->subscribeOrgStatus({group, member});
    });
    ASSERT_TRUE(waitSent("get_card", 1));
    ASSERT_TRUE(waitSent("status_sub", 2));
    const Json::Value card = sent("get_card")[0]["body"];
    ASSERT_EQ(1u, card.size()) << "groups are no users";
    EXPECT_EQ("dave", card[0]["pin"].asString());
    EXPECT_EQ("vi.ridiru", card[0]["app"].asString()) << "members are users of the workbench's application";
    EXPECT_EQ("vi.ridiru", sent("status_sub")[1]["body"][0]["app"].asString());
}

// Without a login every batch is answered at once; the pending users drain in a loop.
TEST_F(UserBatchTest, WithoutAConnectionTenThousandUsersDrainWithoutRecursion)
{
    // This client never connects, so each request fails on the spot, before the call that made it
    // returns.
    auto offline = std::make_shared<user::UserNetwork>(queue, std::make_shared<TCPClient>(), listener.get());
    auto drained = makeBatch(offline);
    // The whole drain happens inside this call, which is why the count below is read without
    // waiting: 10000 users in tens make 1000 answers.
    queue->sync([&] { drained->addUsers(customers(10000)); });
    ASSERT_EQ(1000u, batchListener->calls.size());
    const std::vector<std::uintptr_t> depths = batchListener->depths.all();
    // The distance between the deepest and the shallowest frame. If each answer started the next
    // batch from within itself, 1000 batches would nest 999 levels, and even 16 bytes a level
    // would make 15984, far above the limit of 4096.
    const auto spread = *std::max_element(depths.begin(), depths.end()) -
                        *std::min_element(depths.begin(), depths.end());
    EXPECT_LT(spread, 4096u) << "each answer ran at the depth of the first, not one frame deeper";

    // The prefix gives new pins, so these three count as new users. They make one more batch,
    // which would not go out if an earlier one were still taken to be under way.
    queue->sync([&] { drained->addUsers(customers(3, "again")); });
    EXPECT_EQ(1001u, batchListener->calls.size()) << "nothing was left pending or in flight";
}

TEST_F(UserBatchTest, AnAnswerFromBeforeAClearIsDropped)
{
    // The old answer must still be on its way when the processor is cleared and the new batch is
    // sent.
    slowCards(400);
    queue->sync([&] { batch->addUsers(customers(3, "before")); });
    ASSERT_TRUE(waitSent("get_card", 1));
    // Both calls run in one turn on the queue, so no answer can be handled between the clearing
    // and the new users.
    queue->sync([&] {
        batch->clear();
        batch->addUsers(customers(2, "after"));
    });
    ASSERT_TRUE(waitSent("get_card", 2)) << "a new batch goes out without waiting for the old answer";
    ASSERT_TRUE(batchListener->calls.waitFor(1));
    // Longer than the 400 ms delay, so the old answer has arrived by now and would show in the
    // list if it were not dropped.
    testsupport::pumpFor(600);
    flushQueue();
    EXPECT_EQ(std::vector<std::string>{"cards:after00000:im.customer,after00001:im.customer,"},
              batchListener->calls.all());
}
