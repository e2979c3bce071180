// The waiter pushes from the stand-in on 127.0.0.1 to the listener: each packet type
// and event to its slot, what is dropped, and one delivery however often the pushes
// are registered.
#include "NetworkTestSupport.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_network/TCPClient.h"
#include "vorq_network/TCPPacket.h"
#include "vorq_waiter/inner/WaiterNetwork.h"

using waitertest::json;
using waitertest::Texts;
using waitertest::WaiterNetworkTest;

namespace {

// One row of the table: a push and everything it may cause. An empty calls list means the push
// must be dropped, so the row for a black list without a pin passes only if the listener hears
// nothing.
struct PushCase
{
    const char* name;
    // Most rows share the type "event_message" and are told apart by the type and subType inside
    // the body; the others use a packet type of their own.
    const char* type;
    // JSON text, parsed by json() only when the row runs; a malformed literal fails that row and
    // not the building of the table.
    const char* body;
    // It becomes the base of the push request, beside the type and the body.
    const char* extra; // "from", "to" or "timestamp" of the packet; "" for none
    // The exact lines RecordingListener writes, in order; one call too many fails the row just as
    // a missing one does.
    std::vector<std::string> calls;
    // Looked for as a part of the captured log, so a row names only the telling piece of the line.
    const char* logged; // a line the push must log; "" for none
};

// clang-format off
const std::vector<PushCase> kPushes = {
    // Black list: the kind from the sub-type, the position 1 only for an addition.
    {"black list added", "event_message",
     R"({"type":"black_list","subType":"add","uid":{"app":"im.customer","pin":"Buyer1"}})", "",
     {"blacklist 1 buyer1:im.customer 1"}, ""},
    {"black list adding failed", "event_message",
     R"({"type":"black_list","subType":"add_failue","uid":{"app":"im.customer","pin":"buyer1"}})", "",
     {"blacklist 2 buyer1:im.customer 0"}, ""},
    {"black list deleted", "event_message",
     R"({"type":"black_list","subType":"delete","uid":{"app":"im.customer","pin":"buyer1"}})", "",
     {"blacklist 3 buyer1:im.customer 0"}, ""},
    {"black list deleting failed", "event_message",
     R"({"type":"black_list","subType":"delete_failue","uid":{"app":"im.customer","pin":"buyer1"}})", "",
     {"blacklist 4 buyer1:im.customer 0"}, ""},
    {"black list of another sub-type", "event_message",
     R"({"type":"black_list","subType":"moved","uid":{"app":"im.customer","pin":"buyer1"}})", "",
     {}, "unsupported event sub type moved"},
    {"black list without a pin", "event_message",
     R"({"type":"black_list","subType":"add","uid":{"app":"im.customer"}})", "", {}, ""},
    // Shop data.
    {"encouragement", "event_message", R"({"type":"sys_data","subType":"encourageAdd"})", "", {"encourage"}, ""},
    {"notice banner", "event_message",
     R"({"type":"sys_data","subType":"notice_banner_slogan","data":{"text":"Busy day","b":1}})", "",
     {R"(banner {"b":1,"text":"Busy day"})"}, ""},
    {"notice banner cancelled", "event_message", R"({"type":"sys_data","subType":"cancel_notice_banner"})", "",
     {"banner "}, ""},
    {"notice banner that is no object", "event_message",
     R"({"type":"sys_data","subType":"notice_banner_slogan","data":"Busy"})", "", {}, ""},
    {"shop data of another sub-type", "event_message", R"({"type":"sys_data","subType":"other"})", "", {}, ""},
    {"vender avatar", "event_message",
     R"({"type":"avatar","subType":"x","data":{"venderId":"10001","venderName":"Shop","avatar":"a.png"}})", "",
     {"vender 10001 Shop a.png"}, ""},
    {"vender avatar without a vender", "event_message",
     R"({"type":"avatar","data":{"venderName":"Shop"}})", "", {}, ""},
    {"robot configuration", "event_message",
     R"({"type":"mall_isv_robot_config_notify","subType":"status_change","data":{"status":1}})", "",
     {R"(robot {"status":1})"}, ""},
    // Settings need their code; settings that are no object are sent empty.
    {"settings result", "event_message",
     R"({"type":"tallo_set_waiter_settings","subType":"tallo_set_waiter_settings_result",
         "data":{"settingCode":"sceneRecommend","settings":{"isOpen":1}}})", "",
     {R"(settings sceneRecommend {"isOpen":1})"}, ""},
    {"settings result of a list", "event_message",
     R"({"type":"tallo_set_waiter_settings","subType":"tallo_set_waiter_settings_result",
         "data":{"settingCode":"sessionMark","settings":[1]}})", "",
     {"settings sessionMark "}, ""},
    {"settings result without a code", "event_message",
     R"({"type":"tallo_set_waiter_settings","subType":"tallo_set_waiter_settings_result",
         "data":{"settings":{"isOpen":1}}})", "", {}, ""},
    // To-do tasks.
    {"to-do created", "event_message",
     R"({"type":"tallo_waiter_todo_notice","subType":"create_todo","data":{"title":"Call back","content":"Today"}})",
     "", {"todoReminder 1 Call back Today"}, ""},
    {"to-do overdue", "event_message",
     R"({"type":"tallo_waiter_todo_notice","subType":"todo_to_be_overdue","data":{"title":"Late","content":"Now"}})",
     "", {"todoReminder 1 Late Now"}, ""},
    {"agent to-do, created automatically", "event_message",
     R"({"type":"agent_todo_event","subType":"create_todo","title":"Suggested","countdown":30,"isAutoCreate":true,
         "data":{"id":77,"customerPin":"buyer1","customerAppId":"im.customer","isAutoCreate":0}})", "",
     {"agentTodo 77 Suggested 30 1 1"}, ""},
    {"agent to-do", "event_message",
     R"({"type":"agent_todo_event","subType":"create_todo","title":"Suggested",
         "data":{"id":78,"customerPin":"buyer1"}})", "",
     {"agentTodo 78 Suggested 0 0 1"}, ""},
    {"agent to-do without a customer", "event_message",
     R"({"type":"agent_todo_event","subType":"create_todo","data":{"id":79}})", "", {}, ""},
    {"agent to-do of another sub-type", "event_message",
     R"({"type":"agent_todo_event","subType":"done","data":{"id":77,"customerPin":"buyer1"}})", "", {}, ""},
    // Incoming customers.
    {"incoming customer", "event_message",
     R"({"type":"ms_platform_tips_to_waiter","bizType":"customer_come_in_alert_msg","bizData":{"pin":"buyer1"}})",
     "", {R"(incoming {"pin":"buyer1"})"}, ""},
    {"platform tip of another kind", "event_message",
     R"({"type":"ms_platform_tips_to_waiter","bizType":"other","bizData":{"pin":"buyer1"}})", "", {}, ""},
    // Forged senders and other receivers.
    {"waiter event from a customer's application", "event_message",
     R"({"type":"black_list","subType":"delete","uid":{"app":"im.customer","pin":"buyer1"}})",
     R"({"from":{"app":"im.customer","pin":"buyer1"}})", {}, "drop waiter event black_list from customer"},
    {"push to another account", "call_result", R"({"statusCode":1,"statusName":"done"})",
     R"({"to":{"app":"vi.ridiru","pin":"colleague"}})", {}, "addressed to vi.ridiru:colleague"},
    {"event to another account", "event_message", R"({"type":"sys_data","subType":"encourageAdd"})",
     R"({"to":{"app":"vi.ridiru","pin":"colleague"}})", {}, ""},
    {"push to this account", "call_result", R"({"statusCode":1,"statusName":"done"})",
     R"({"to":{"app":"vi.ridiru","pin":"Waiter"}})", {"call 1 done"}, ""},
    // Over-shop transfer.
    {"over shop", "transfer_is_over_shop", R"({"overShop":1})", "", {"overShop 1"}, ""},
    {"over shop without a flag", "transfer_is_over_shop", R"({})", "", {"overShop 0"}, ""},
    {"over-shop types with a 5", "transfer_over_shop_type", R"([{"type":3},{"type":5},{"type":7}])", "",
     {"overShopType 5"}, ""},
    {"over-shop types without a 5", "transfer_over_shop_type", R"([{"type":3},{"type":7}])", "",
     {"overShopType 0"}, ""},
    {"no over-shop types", "transfer_over_shop_type", R"([])", "", {"overShopType 0"}, ""},
    {"over-shop types that are no list", "transfer_over_shop_type", R"({"type":5})", "", {}, ""},
    // Call and text-message results.
    {"call result without a code", "call_result", R"({"statusName":"busy"})", "", {"call -1 busy"}, ""},
    {"call result with its message id", "call_result", R"({"statusCode":2,"statusName":"over","messageId":"M-3"})", "",
     {"call 2 over M-3"}, ""},
    {"text-message result", "sms_result", R"({"statusCode":2,"statusName":"sent"})", "", {"sms 2 sent"}, ""},
    {"call result that is no object", "call_result", R"([1])", "", {}, ""},
    // Star flags: the packet's time stamp stands in for a missing time.
    {"star flag without a time", "set_customer_starred_flag", R"({"appId":"im.customer","pin":"Buyer1","status":2})",
     R"({"timestamp":1700000000555})", {"starred buyer1:im.customer 2 1700000000555"}, ""},
    {"star flag with its time", "set_customer_starred_flag",
     R"({"appId":"im.customer","pin":"buyer1","status":2,"time":1600000000000})", R"({"timestamp":1700000000555})",
     {"starred buyer1:im.customer 2 1600000000000"}, ""},
    {"star flag without a pin", "set_customer_starred_flag", R"({"appId":"im.customer","status":2})", "", {},
     "appId or pin is empty"},
    {"star flags, one without a pin", "get_customer_starred_flag",
     R"([{"appId":"im.customer","pin":"a","status":1,"time":5},{"appId":"im.customer","status":1},
         {"appId":"im.customer","pin":"b","status":0}])", "",
     {"customers a:im.customer/1/5,b:im.customer/0/0,"}, ""},
    {"star flags all without a pin", "get_customer_starred_flag", R"([{"appId":"im.customer","status":1}])", "", {},
     ""},
};
// clang-format on

} // namespace

// The rows run one after another on the same connection and the same listener, so the recorded
// calls pile up and each row has to look only at its own share.
TEST_F(WaiterNetworkTest, EachPushReachesItsSlotOrIsDropped)
{
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.name);
        // Created anew for each row and before the push, so a line logged by an earlier row cannot
        // satisfy this one.
        LogCapture log;
        // Marks where this row's calls begin. The first row starts at 0 and records one call, so
        // the second row compares from index 1 on.
        const std::size_t before = listener->calls.size();
        // An empty extra is passed as a null value, for which push() starts from an empty object.
        push(c.type, json(c.body), *c.extra ? json(c.extra) : Json::Value());
        // A row that expects no calls would pass too early if it were compared before the push had
        // been handled. A row that cannot settle ends the whole test, while a failed comparison
        // below lets the next rows run.
        ASSERT_TRUE(settle());
        // Copied once, because both iterators of the range below must come from the same vector.
        const std::vector<std::string> all = listener->calls.all();
        EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(before), all.end()), c.calls);
        // Rows without a line to look for still check the log: their push may be dropped, but not
        // with a complaint about its sub-type. Shop data of the sub-type "other" is such a case,
        // unlike the black list's "moved".
        if (*c.logged)
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        else
            EXPECT_EQ(log.text().find("unsupported event sub type"), std::string::npos);
    }
}

// Four bodies that must not reach the listener: one without a type, two with types that are not
// handled here, and a list where an object is needed. The first two carry the sub-type of a real
// encouragement event, so the sub-type alone must not be enough.
TEST_F(WaiterNetworkTest, EventsOfOtherModulesAndWithoutATypeAreNotTheWaiters)
{
    // The stand-in pushes only waiter events on demand; the others come as raw packets.
    for (const char* body : {R"({"subType":"encourageAdd"})", R"({"type":"session_tags","subType":"encourageAdd"})",
                             R"({"type":"redPack_grab","data":{}})", R"([1,2])"}) {
        // Built by hand and given directly to the server object, without the detour through push()
        // and its HTTP path.
        Json::Value packet(Json::objectValue);
        packet["type"] = "event_message";
        // The body is part of the id, so the four packets have four different ids.
        packet["id"] = std::string("raw-") + body;
        packet["body"] = json(body);
        server->push(packet);
    }
    // One wait serves all four packets, since they were pushed before its request was sent.
    // Without it the count of 0 would prove nothing.
    ASSERT_TRUE(settle());
    EXPECT_EQ(listener->calls.size(), 0u);
}

// SetUp() has registered once already, so the two calls here make three registrations. If they
// added up, "encourage" would be recorded three times instead of once.
TEST_F(WaiterNetworkTest, RegisteringAgainOnAChangeOfUserDeliversEachPushOnce)
{
    // Another reader of the same push, observing without an owner of its own.
    auto others = std::make_shared<Texts>();
    // Observed before the network registers again, so the test also notices if that removes an
    // observer it does not own. The callback holds its own reference to the texts, because the
    // client keeps it beyond the end of the test body.
    client->observe("sms_result", [others](std::shared_ptr<TCPPacket> packet) { others->add(packet->id); });
    network->registerBroadcast();
    network->registerBroadcast();
    push("event_message", json(R"({"type":"sys_data","subType":"encourageAdd"})"));
    // This push has two readers, the network and the observer above, and each must get it once.
    push("sms_result", json(R"({"statusCode":2,"statusName":"sent"})"));
    ASSERT_TRUE(settle());
    // The comparison covers the order as well: the calls arrive in the order of the pushes.
    EXPECT_EQ(listener->calls.all(), (std::vector<std::string>{"encourage", "sms 2 sent"}));
    // Only one "sms_result" has been pushed so far. A 0 would mean that registering again threw
    // the observer out, a 2 that it was doubled.
    EXPECT_EQ(others->size(), 1u);

    // A network gone stops observing; its successor is told once.
    network = std::make_shared<waiter::WaiterNetwork>(queue, client, listener.get());
    // The assignment builds the new network before it lets go of the old one, so both exist for a
    // moment; registering follows once the old one has been released.
    network->registerBroadcast();
    // A new code and name make this push recognisable. If the old network were still observing,
    // "sms 3 failed" would be recorded twice.
    push("sms_result", json(R"({"statusCode":3,"statusName":"failed"})"));
    ASSERT_TRUE(settle());
    // The listener was handed to both networks, so the two lines from before the change are still
    // at the front.
    EXPECT_EQ(listener->calls.all(), (std::vector<std::string>{"encourage", "sms 2 sent", "sms 3 failed"}));
}
