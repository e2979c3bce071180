// The notice pushes into records: which body member fills which field, and the
// order-state notice handed on as its extension text.
#include "common/Inbox.h"
#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_notice/NoticeMessage.h"
#include "vorq_notice/inner/NoticeNetwork.h"

#include <gtest/gtest.h>

using testsupport::Inbox;

namespace {

// Keeps the two kinds of result apart, so a test can show that a push gave one and not the other.
class Listener : public notice::INoticeNetworkListener
{
public:
    void recvNotice(const notice::NoticeMessage& notice) override { records.add(notice); }
    void recvOrderStatusNotice(const std::string& json) override { orders.add(json); }

    Inbox<notice::NoticeMessage> records;
    Inbox<std::string> orders;
};

// One push and the record expected from it: the first five members are the input, the others the
// result. The body is raw JSON text, so members of the wrong type can be written as well.
struct PacketCase
{
    const char* name;
    bool unified;
    const char* sender;
    const char* body; // JSON
    u64 packetTime;
    // Expected; a record of nType 99 means none.
    int nType;
    int sourece;
    const char* content;
    const char* extend;
    u64 timestamp; // 1 means "about now"
    u64 noticeId;
};

// Where the list of cases shows the parameter.
void PrintTo(const PacketCase& c, std::ostream* out)
{
    *out << c.name;
}

// In the first case the body's "type" does not reach nType, which stays -1, and createdTime wins
// over the packet time 5. In the second, createdTime is text and not a number, so the packet's 77
// stands. An extension object becomes its JSON text, while the number 7 leaves the field empty.
// With neither a body time nor a packet time the current time is taken.
const PacketCase kCases[] = {
    {"single, every member", false, "platform",
     R"({"type":3,"title":"T","summary":"S","createdTime":1700000000123,"extend":"{\"a\":1}","noticeId":3000000000})",
     5, -1, 0, "S", R"({"a":1})", 1700000000123ULL, 3000000000ULL},
    {"single, time as text keeps the packet's", false, "platform", R"({"createdTime":"12","nType":4})", 77, 4, 0, "",
     "", 77, 0},
    {"unified, extension object", true, "platform",
     R"({"source":4,"nType":2,"content":"C","extend":{"b":[1]},"time":1700000000999})", 5, 2, 4, "C",
     R"({"b":[1]})", 1700000000999ULL, 0},
    {"unified, extension number, no time", true, "platform", R"({"extend":7})", 0, 0, 0, "", "", 1, 0},
    {"unified, body no object", true, "platform", R"([1,2])", 5, 99, 0, "", "", 0, 0},
    {"order state, two lists only", true, "~order_state_inform",
     R"({"extend":{"notYetOrderStatusList":[],"waitPaymentStatusList":[]}})", 5, 99, 0, "", "", 0, 0},
};

// The packet through a network without a connection, its results waited for.
void receive(Listener& listener, const std::shared_ptr<TCPPacket>& packet, bool unified)
{
    auto queue = std::make_shared<SerialQueue>("notice-test");
    auto network = std::make_shared<notice::NoticeNetwork>(queue, nullptr, &listener);
    if (unified)
        network->receiveUnifiedNotice(packet);
    else
        network->receiveSingleNotice(packet);
    // The empty task returns once the work queued before it is done, so the listener has its
    // results when this function returns. The queue quits before the caller's listener, held by
    // plain pointer, goes out of scope.
    queue->sync([] {});
    queue->quitQueue();
}

class NoticePacketTest : public ::testing::TestWithParam<PacketCase>
{
};

} // namespace

TEST_P(NoticePacketTest, FillsTheRecord)
{
    const PacketCase& c = GetParam();
    Listener listener;
    auto packet = std::make_shared<TCPPacket>();
    packet->id = "p1";
    packet->mid = 9;
    packet->from.app = "notice";
    packet->from.pin = c.sender;
    packet->timestamp = c.packetTime;
    ASSERT_TRUE(JSONUtils::parseJSON(c.body, packet->body));
    receive(listener, packet, c.unified);

    // True for the order-state case as well: with two of the three lists it yields neither an
    // order text nor a record.
    EXPECT_TRUE(listener.orders.all().empty());
    if (c.nType == 99) {
        EXPECT_EQ(listener.records.size(), 0u);
        return;
    }
    // Fatal, because at(0) below needs the record.
    ASSERT_EQ(listener.records.size(), 1u);
    const notice::NoticeMessage record = listener.records.at(0);
    // pType tells which receive function took the packet, not anything in the body.
    EXPECT_EQ(record.pType, c.unified ? 2 : 1);
    EXPECT_EQ(record.msgID, "p1");
    EXPECT_EQ(record.mid, 9u);
    EXPECT_EQ(record.senderApp, "notice");
    EXPECT_EQ(record.nType, c.nType);
    EXPECT_EQ(record.sourece, c.sourece);
    EXPECT_EQ(record.content, c.content);
    EXPECT_EQ(record.extend, c.extend);
    EXPECT_EQ(record.noticeId, c.noticeId);
    // An exact comparison would race with the clock, so a minute either way (60000 ms) is allowed.
    if (c.timestamp == 1)
        EXPECT_NEAR(double(record.timestamp), double(TimeCorrector::currentTimestamp()), 60000.0);
    else
        EXPECT_EQ(record.timestamp, c.timestamp);
}

INSTANTIATE_TEST_SUITE_P(Packets, NoticePacketTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PacketCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names; the case names have spaces and commas, so the index is used.
                             return "case" + std::to_string(info.index);
                         });

TEST(NoticeOrderStateTest, TheExtensionGoesOnAsText)
{
    Listener listener;
    auto packet = std::make_shared<TCPPacket>();
    packet->id = "o1";
    packet->mid = 1;
    packet->from.pin = "~order_state_inform";
    ASSERT_TRUE(JSONUtils::parseJSON(
        R"({"extend":{"notYetOrderStatusList":[1],"waitPaymentStatusList":[],"alreadyPaymenteStatusList":[2]}})",
        packet->body));
    receive(listener, packet, true);
    EXPECT_EQ(listener.records.size(), 0u);
    // JsonCpp keeps object members sorted by key, so "alreadyPaymenteStatusList" comes first here
    // although the body gives it last.
    EXPECT_EQ(listener.orders.all(),
              std::vector<std::string>(
                  {R"({"alreadyPaymenteStatusList":[2],"notYetOrderStatusList":[1],"waitPaymentStatusList":[]})"}));
}
