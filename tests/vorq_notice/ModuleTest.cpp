// The notice module against the stand-in: bursts handed on in one flush, notices
// stored and reported once, nothing acknowledged that was not stored, a user change
// dropping the unflushed notices, pages across equal times, read marks, a burst of a
// thousand acknowledged whole and order states acknowledged once handed on.
#include "NoticeTestSupport.h"

#include "common/SqlRows.h"
#include "devserver/DevServer.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_notice/NoticeModule.h"

#include <QDir>

#include <atomic>

using namespace noticetest;
using Ids = std::vector<std::string>;

namespace {

Json::Value unifiedRange(int from, int to, u64 time)
{
    Json::Value pushes(Json::arrayValue);
    for (int i = from; i < to; ++i)
        pushes.append(unifiedPush("n" + std::to_string(i), u64(i + 1), time + u64(i)));
    return pushes;
}

// "kind|n<to-1>,...,n<from>": newest first.
std::string page(const std::string& kind, int from, int to)
{
    std::string ids;
    for (int i = to - 1; i >= from; --i)
        ids += (ids.empty() ? "" : ",") + ("n" + std::to_string(i));
    return kind + "|" + ids;
}

} // namespace

TEST_F(NoticeModuleTest, BurstIsOneFlushForTheNewestListener)
{
    auto older = std::make_shared<Pages>();
    auto newer = std::make_shared<Pages>();
    addListener(older);
    const std::string newerId = addListener(newer);
    auto counts = std::make_shared<Inbox<int>>();
    module->addUnreadObserver([counts](int count) { counts->add(count); });

    push(unifiedRange(0, 6, kBaseTime));
    testsupport::pumpFor(40);
    push(unifiedRange(6, 10, kBaseTime));
    ASSERT_TRUE(settleAcks(10));

    EXPECT_EQ(ackPackets(), std::vector<Ids>({{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"}}));
    EXPECT_EQ(delegate.notices.all(), Ids({"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"}));
    EXPECT_EQ(newer->seen.all(), Ids({page("add", 0, 10)}));
    EXPECT_TRUE(older->seen.all().empty());
    EXPECT_EQ(counts->all(), std::vector<int>({0, 10}));

    module->removeChatContext(newerId);
    push(unifiedRange(10, 11, kBaseTime));
    ASSERT_TRUE(settleAcks(11));
    EXPECT_EQ(older->seen.all(), Ids({page("add", 0, 11)}));
    EXPECT_EQ(newer->seen.size(), 1u);
    EXPECT_EQ(counts->all(), std::vector<int>({0, 10, 11}));
}

TEST_F(NoticeModuleTest, NoticeIsStoredAndReportedOnce)
{
    Json::Value pushes(Json::arrayValue);
    pushes.append(singlePush("d1", 1, kBaseTime));
    pushes.append(unifiedPush("d1", 2, kBaseTime + 1));
    pushes.append(unifiedPush("d2", 3, kBaseTime + 2));
    pushes.append(unifiedPush("d2", 3, kBaseTime + 2));
    push(pushes);
    // The single kind first; the unified d1 is found stored and only acknowledged.
    ASSERT_TRUE(settleAcks(3));
    EXPECT_EQ(ackPackets(), std::vector<Ids>({{"d1"}, {"d1", "d2"}}));
    EXPECT_EQ(delegate.notices.all(), Ids({"d1", "d2"}));
    EXPECT_EQ(storedIds(userFolder), Ids({"d2", "d1"}));

    push(unifiedPush("d2", 3, kBaseTime + 2));
    ASSERT_TRUE(settleAcks(4));
    EXPECT_EQ(ackPackets().back(), Ids({"d2"}));
    EXPECT_EQ(delegate.notices.size(), 2u);
    EXPECT_EQ(storedIds(userFolder), Ids({"d2", "d1"}));
}

// The server delivers again what was not acknowledged; so only a stored notice is.
TEST_F(NoticeModuleTest, NoticeNotStoredIsNotAcknowledged)
{
    module->didChangeUser("vi.ridiru", "waiter", false, folder.path("missing"));
    push(unifiedRange(0, 2, kBaseTime));
    ASSERT_TRUE(settleAcks(0));
    testsupport::pumpFor(int(kFlushMs) * 2);
    EXPECT_TRUE(ackPackets().empty()) << "the store was closed";
    EXPECT_EQ(delegate.notices.size(), 0u);

    module->didChangeUser("vi.ridiru", "waiter", false, userFolder);
    drain();
    redeliver();
    ASSERT_TRUE(settleAcks(2));
    EXPECT_EQ(storedIds(userFolder), Ids({"n1", "n0"}));
    EXPECT_EQ(delegate.notices.all(), Ids({"n0", "n1"}));

    testsupport::sqlExecOnFile(messageDb(userFolder),
                               "CREATE TRIGGER refuse BEFORE INSERT ON NoticeMessage BEGIN SELECT RAISE(ABORT, 'full'); END;");
    push(unifiedRange(2, 3, kBaseTime));
    testsupport::pumpFor(int(kFlushMs) * 4);
    drain();
    EXPECT_EQ(ackPackets().size(), 1u) << "the insert failed";
    EXPECT_EQ(delegate.notices.size(), 2u);

    // A login: the stand-in hands the unacknowledged notice over again.
    testsupport::sqlExecOnFile(messageDb(userFolder), "DROP TRIGGER refuse;");
    auto login = client->makePacket("auth");
    ASSERT_TRUE(login);
    login->aid.clear(); // a password login
    login->putBodyValue("token", "token");
    client->sendRequest(login);
    ASSERT_TRUE(settleAcks(3));
    EXPECT_EQ(ackPackets().back(), Ids({"n2"}));
    EXPECT_EQ(storedIds(userFolder), Ids({"n2", "n1", "n0"}));
}

// Notices of the previous user never land in the next user's store.
TEST_F(NoticeModuleTest, UserChangeDropsTheUnflushedNotices)
{
    startModule(800);
    auto seen = std::make_shared<std::atomic<int>>(0);
    int owner = 0;
    client->observe("unified_notice_message", [seen](std::shared_ptr<TCPPacket>) { ++*seen; }, &owner);
    push(unifiedRange(0, 2, kBaseTime));
    ASSERT_TRUE(testsupport::pumpUntil([seen] { return seen->load() == 2; }));
    testsupport::pumpFor(100);
    drain();

    const std::string nextUser = folder.path("next");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(nextUser)));
    module->didChangeUser("vi.ridiru", "next", false, nextUser);
    testsupport::pumpFor(1200);
    drain();
    client->unobserve("unified_notice_message", &owner);
    EXPECT_TRUE(ackPackets().empty());
    EXPECT_TRUE(storedIds(nextUser).empty());
    EXPECT_TRUE(storedIds(userFolder).empty());
    EXPECT_EQ(delegate.notices.size(), 0u);

    redeliver();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return ackPackets().size() == 1; }, 15000));
    EXPECT_EQ(storedIds(nextUser), Ids({"n1", "n0"}));
}

// Pages of 20 by (time, mid): equal times split across pages lose and repeat nothing,
// and a first page starts the walk again.
TEST_F(NoticeModuleTest, PagesWalkEveryNoticeOnce)
{
    Json::Value pushes(Json::arrayValue);
    for (int i = 0; i < 45; ++i)
        pushes.append(unifiedPush("n" + std::to_string(i), u64(i + 1), kBaseTime + u64(i / 10)));
    push(pushes);
    ASSERT_TRUE(settleAcks(45));
    std::vector<std::size_t> sizes;
    for (const auto& packet : ackPackets())
        sizes.push_back(packet.size());
    EXPECT_EQ(sizes, std::vector<std::size_t>({10, 10, 10, 10, 5}));

    auto pages = std::make_shared<Pages>();
    const std::string id = addListener(pages);
    module->loadFirstPage(id);
    for (int i = 0; i < 3; ++i)
        module->pullDownRefresh(id);
    module->loadFirstPage(id);
    module->pullDownRefresh(id);
    ASSERT_TRUE(pages->seen.waitFor(6));
    EXPECT_EQ(pages->seen.all(), Ids({page("first", 25, 45), page("pull", 5, 25), page("pull", 0, 5), "pull|",
                                      page("first", 25, 45), page("pull", 5, 25)}));

    module->pullDownRefresh("unknown");
    module->loadFirstPage("");
    drain();
    testsupport::pumpFor(50);
    EXPECT_EQ(pages->seen.size(), 6u);
}

// Only a notice marked read here is acknowledged read, with its whole 64-bit id.
TEST_F(NoticeModuleTest, ReadMarksAreAcknowledgedOnce)
{
    const u64 bigId = 3000000000ULL;
    Json::Value pushes(Json::arrayValue);
    pushes.append(unifiedPush("r1", 1, kBaseTime, bigId));
    pushes.append(unifiedPush("r2", 2, kBaseTime + 1, 5));
    push(pushes);
    ASSERT_TRUE(settleAcks(2));
    auto counts = std::make_shared<Inbox<int>>();
    module->addUnreadObserver([counts](int count) { counts->add(count); });

    module->readMessage(2, "r1");
    module->readMessage(2, "r1");
    module->readMessage(1, "r2"); // another kind: not this notice
    module->readMessage(2, "unknown");
    drain();
    ASSERT_TRUE(counts->waitFor(2));
    testsupport::pumpFor(100);
    EXPECT_EQ(readAcks(), std::vector<u64>({bigId}));
    EXPECT_EQ(counts->all(), std::vector<int>({2, 1}));

    // A new observer hears the count, though it did not change.
    module->removeUnreadObserver();
    auto later = std::make_shared<Inbox<int>>();
    module->addUnreadObserver([later](int count) { later->add(count); });
    ASSERT_TRUE(later->waitFor(1));
    EXPECT_EQ(later->all(), std::vector<int>({1}));
}

// A burst far beyond one flush window is stored and acknowledged whole: nothing is
// left for the server to hand over again.
TEST_F(NoticeModuleTest, BurstOfAThousandIsAcknowledgedWhole)
{
    push(unifiedRange(0, 1000, kBaseTime));
    ASSERT_TRUE(settleAcks(1000));
    EXPECT_EQ(storedIds(userFolder).size(), 1000u);
    EXPECT_EQ(delegate.notices.size(), 1000u);

    const std::size_t acks = ackPackets().size();
    redeliver();
    testsupport::pumpFor(int(kFlushMs) * 3);
    drain();
    EXPECT_EQ(ackPackets().size(), acks) << "the stand-in held notices back";
}

// An order state is acknowledged once handed on, so a login does not bring it back; one
// without its lists stays with the server.
TEST_F(NoticeModuleTest, OrderStateNoticeIsAcknowledgedOnce)
{
    const auto orderPush = [](const std::string& id, u64 mid, bool complete) {
        Json::Value push = unifiedPush(id, mid, kBaseTime);
        push["from"]["pin"] = "~order_state_inform";
        Json::Value& extend = push["body"]["extend"];
        extend["notYetOrderStatusList"].append("cust1");
        extend["waitPaymentStatusList"] = Json::Value(Json::arrayValue);
        if (complete)
            extend["alreadyPaymenteStatusList"] = Json::Value(Json::arrayValue);
        return push;
    };
    auto delivered = std::make_shared<Inbox<std::string>>();
    int owner = 0;
    client->observe("unified_notice_message", [delivered](std::shared_ptr<TCPPacket> packet) {
        delivered->add(packet->id);
    }, &owner);
    push(orderPush("o1", 7, true));
    ASSERT_TRUE(settleAcks(1));
    EXPECT_EQ(ackPackets(), std::vector<Ids>({{"o1"}}));
    ASSERT_EQ(delegate.orders.size(), 1u);
    push(orderPush("o2", 8, false));
    ASSERT_TRUE(delivered->waitFor(2));

    auto login = client->makePacket("auth");
    ASSERT_TRUE(login);
    login->aid.clear(); // a password login
    login->putBodyValue("token", "token");
    client->sendRequest(login);
    ASSERT_TRUE(delivered->waitFor(3)) << "the unacknowledged one is handed over again";
    testsupport::pumpFor(int(kFlushMs) * 3);
    drain();
    client->unobserve("unified_notice_message", &owner);
    EXPECT_EQ(delivered->all(), Ids({"o1", "o2", "o2"}));
    EXPECT_EQ(delegate.orders.size(), 1u);
    EXPECT_EQ(ackPackets(), std::vector<Ids>({{"o1"}}));
    EXPECT_TRUE(delegate.notices.all().empty());
}
