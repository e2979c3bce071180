// The emoji gateway requests as the stand-in receives them, and every kind of reply.
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/inner/EmojiNetwork.h"

#include "common/EmojiStandIn.h"
#include "common/Inbox.h"
#include "common/StandIn.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/SerialQueue.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>

#include <thread>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiNetwork;
using testsupport::Inbox;

namespace {

// Writes group id, emoji id and code, so group 7, emoji 5, code "x" reads "7/5:x" and an emoji
// left at its defaults reads "0/0:". The url, md5 and order are not in the text, so comparing
// results says nothing about them.
std::string describe(const EmojiModel& e)
{
    return std::to_string(e.groupID) + "/" + std::to_string(e.emojiID) + ":" + e.emojiCode;
}

// Joins the single texts in list order, as in "[100/1000:a,100/1001:b]". An empty list gives "[]",
// which tells it apart from a callback argument that is an empty string.
std::string describe(const std::vector<EmojiModel>& emojis)
{
    std::string text = "[";
    // The text starts as "[" with size 1, so the first element gets no comma and each later one
    // does.
    for (const EmojiModel& e : emojis)
        text += (text.size() > 1 ? "," : "") + describe(e);
    return text + "]";
}

// Gives "100:A" for group 100 named A and "0:" for an empty group, the form the failed addGroup
// rows expect.
std::string describe(const EmojiGroup& g)
{
    return std::to_string(g.groupID) + ":" + g.groupName;
}

std::string describe(const std::vector<EmojiGroup>& groups)
{
    std::string text = "[";
    for (const EmojiGroup& g : groups)
        text += (text.size() > 1 ? "," : "") + describe(g);
    return text + "]";
}

EmojiModel emojiOf(u64 groupID, u64 emojiID, const std::string& code, int order = 0)
{
    EmojiModel e;
    e.groupID = groupID;
    e.emojiID = emojiID;
    e.emojiCode = code;
    e.md5 = code.empty() ? std::string() : "md5-" + code;
    e.url = code.empty() ? std::string() : "http://h/" + code + ".png";
    e.orderID = order;
    return e;
}

EmojiGroup groupOf(u64 id, const std::string& name, int order = 0)
{
    EmojiGroup g;
    g.groupID = id;
    g.groupName = name;
    g.orderID = order;
    return g;
}

// The overloads named text give answerTo() one name for every argument type a callback may get.
// They must stand before it: its lambda is generic, and for strings, numbers and vectors
// argument-dependent lookup would not find overloads in this namespace that are declared later.
std::string text(const std::string& value)
{
    return value;
}
// Prints the plain group id that getEmojiDetailList passes back, the 12 in "1|12|[]".
std::string text(u64 value)
{
    return std::to_string(value);
}
std::string text(const EmojiModel& value)
{
    return describe(value);
}
std::string text(const std::vector<EmojiModel>& value)
{
    return describe(value);
}
std::string text(const EmojiGroup& value)
{
    return describe(value);
}
std::string text(const std::vector<EmojiGroup>& value)
{
    return describe(value);
}

// Results as texts, handed over from the "emoji" queue, with the thread each came on.
struct Results
{
    Inbox<std::string> texts;
    Inbox<std::thread::id> threads;

    void add(const std::string& value)
    {
        // The thread goes in before the text because run() waits on texts alone. In the other
        // order it could wake up and read threads.at(0) while that list is still empty.
        threads.add(std::this_thread::get_id());
        texts.add(value);
    }
};

// A result callback of any request: "code|message|records".
auto answerTo(const std::shared_ptr<Results>& results)
{
    // The lambda owns a share of the results, so a reply that comes after run() has given up still
    // has somewhere to write. The fold appends the arguments from left to right: code 8, "group
    // name exists" and group 100 named A become "8|group name exists|100:A".
    return [results](int code, auto&&... rest) {
        std::string all = std::to_string(code);
        ((all += "|" + text(rest)), ...);
        results->add(all);
    };
}

// The stand-in with an agent's client ("waiter" of "vi.ridiru", device "device-1",
// version "1.0.0") and an emoji network over it on its own "emoji" queue, vender "v1".
class EmojiNetworkTest : public ::testing::Test
{
protected:
    using Call = std::function<void(EmojiNetwork&, const std::shared_ptr<Results>&)>;

    void SetUp() override
    {
        MainQueue::startQueue();
        server = std::make_unique<devserver::DevServer>();
        // A failed ASSERT here ends SetUp, and gtest then skips the test body, so no test runs
        // against a server that did not start.
        ASSERT_TRUE(server->start());
        client = testsupport::agentClient(*server);
        ASSERT_TRUE(client);
        queue = std::make_shared<SerialQueue>("emoji");
        // Asks for the thread id from inside the queue, the one place where it can be read. run()
        // compares the thread of each callback with it.
        queue->sync([this] { queueThread = std::this_thread::get_id(); });
        network = networkOf(client, "v1");
    }

    void TearDown() override
    {
        // Lets go of the network on the queue its calls run on. This must come before quitQueue(),
        // since the release is itself a block that the queue has to run.
        queue->sync([this] { network.reset(); });
        queue->quitQueue();
        if (client)
            client->closeConnect();
    }

    // Builds a further network on the fixture's queue. Both arguments may be empty: a null client
    // gives a network without agent data, and an empty vender means setVenderId() is never called,
    // which differs from setting an empty id.
    std::shared_ptr<EmojiNetwork> networkOf(std::shared_ptr<TCPClient> tcp, const std::string& vender)
    {
        auto made = std::make_shared<EmojiNetwork>(queue, std::move(tcp));
        if (!vender.empty())
            queue->sync([made, vender] { made->setVenderId(vender); });
        return made;
    }

    // Issues the call on the "emoji" queue and waits for its one result.
    std::string run(const Call& call, const std::shared_ptr<EmojiNetwork>& on = nullptr)
    {
        // Shared rather than local to the stack, because the callback may still fire after this
        // method has returned "<no answer>".
        auto results = std::make_shared<Results>();
        // A default argument cannot name a non-static member, so null stands for the fixture's own
        // network. The copy also keeps the network alive until the answer has been read.
        std::shared_ptr<EmojiNetwork> target = on ? on : network;
        queue->dispatch([target, call, results] { call(*target, results); });
        // Gives a text that no expected result equals, so a request that is never answered fails
        // its comparison instead of blocking the test.
        if (!results->texts.waitFor(1))
            return "<no answer>";
        // A second, unwanted callback gets a short time to arrive; without this pause the count of
        // one below would prove little.
        testsupport::pumpFor(20);
        EXPECT_EQ(results->texts.size(), 1u) << "answered once";
        EXPECT_EQ(results->threads.at(0), queueThread) << "answered on the emoji queue";
        return results->texts.at(0);
    }

    // The form's "body" text of every call of the function, in order.
    std::vector<std::string> bodies(const std::string& functionId) const
    {
        // Requests without a "functionId" or "body" field are passed over. The order of arrival is
        // kept, so back() is the latest call of that function.
        std::vector<std::string> out;
        for (const devserver::HttpExchange& exchange : server->httpRequests()) {
            auto id = exchange.form.find("functionId");
            auto body = exchange.form.find("body");
            if (id != exchange.form.end() && id->second == functionId && body != exchange.form.end())
                out.push_back(body->second);
        }
        return out;
    }

    // Wraps one fault into the form scriptEmoji() takes, for example
    // {"faults":[{"call":"delGroup","code":4,"kind":"code"}]}. The fault comes by value, so adding
    // "call" does not change the caller's table row. A failed ASSERT leaves only this helper; the
    // test itself runs on and is marked as failed.
    void script(const std::string& call, Json::Value fault)
    {
        fault["call"] = call;
        Json::Value faults(Json::objectValue);
        faults["faults"].append(fault);
        ASSERT_TRUE(testsupport::scriptEmoji(*server, faults));
    }

    // Starts a fault with its kind only. The caller adds what the kind needs, such as "code" and
    // "msg", "delayMs", "times" or "body".
    static Json::Value fault(const std::string& kind)
    {
        Json::Value f(Json::objectValue);
        f["kind"] = kind;
        return f;
    }

    // Declared first and therefore destroyed last, after the client, queue and network that depend
    // on the server.
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<TCPClient> client;
    std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<EmojiNetwork> network;
    std::thread::id queueThread;
};

} // namespace

TEST_F(EmojiNetworkTest, RequestsAsTheGatewayReceivesThem)
{
    // Bodies are compared as exact text, and jsoncpp writes object keys in sorted order. The
    // common fields are therefore split in two: appId, cid and clientType sort before a request's
    // own keys such as groupId and method, while pin and venderId sort after them.
    const std::string agent = R"("appId":"vi.ridiru","cid":"device-1","clientType":"pc",)";
    const std::string self = R"("pin":"waiter","venderId":"v1")";
    EmojiGroup cover = groupOf(0, "A", 4);
    cover.imageUrl = "http://h/c.png";
    cover.md5 = "gm";
    const struct
    {
        const char* name;
        // Several methods share one function id and differ only in the body's "method"; addEmoji
        // and delEmoji both go out as "updateEmoji". The name above serves only to label a
        // failure.
        const char* functionId;
        Call call;
        std::string body;
    } cases[] = {
        {"addEmoji", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmoji(emojiOf(7, 0, "happy", 2), answerTo(r)); },
         "{" + agent + R"("emojiOrder":2,"emojiUrl":"http://h/happy.png","groupId":7,"lenovo":"happy",)" +
             R"("md5":"md5-happy","method":"addEmoji",)" + self + "}"},
        {"addEmoji without texts", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmoji(emojiOf(7, 0, ""), answerTo(r)); },
         "{" + agent + R"("emojiOrder":0,"groupId":7,"method":"addEmoji",)" + self + "}"},
        {"addEmojiList", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
             // The emojis claim group 3 and ids 1 and 2, yet the body has groupId 7 and no ids:
             // the argument decides the group, and new emojis go out without an id. The second
             // emoji has no code, so only its order is left.
             n.addEmojiList(7, {emojiOf(3, 1, "a", 1), emojiOf(3, 2, "", 2)}, answerTo(r));
         },
         "{" + agent + R"("emojisList":[{"emojiOrder":1,"emojiUrl":"http://h/a.png","lenovo":"a","md5":"md5-a"},)" +
             R"({"emojiOrder":2}],"groupId":7,"method":"addEmojiList",)" + self + "}"},
        {"addEmojiList of nothing", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmojiList(7, {}, answerTo(r)); },
         "{" + agent + R"("groupId":7,"method":"addEmojiList",)" + self + "}"},
        {"delEmoji", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delEmoji(emojiOf(7, 5, "x"), answerTo(r)); },
         "{" + agent + R"("emojiId":5,"groupId":7,"method":"delEmoji",)" + self + "}"},
        {"delEmojiList", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
             // Deleting sends the ids alone; the codes "x" and "y" do not appear in the body.
             n.delEmojiList(7, {emojiOf(7, 5, "x"), emojiOf(7, 6, "y")}, answerTo(r));
         },
         "{" + agent + R"("emojisList":[{"emojiId":5},{"emojiId":6}],"groupId":7,"method":"delEmojiList",)" + self +
             "}"},
        {"updateEmojiLenovo", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
             // The new code travels as "lenovo". The url and md5 that emojiOf() derives from it
             // must stay out of this request.
             n.updateEmojiLenovo(emojiOf(7, 5, "new"), answerTo(r));
         },
         "{" + agent + R"("emojiId":5,"groupId":7,"lenovo":"new","method":"updateEmojiLenovo",)" + self + "}"},
        {"updateEmojiOrder", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
             // Each emoji becomes an object of its own with id and order as texts, so id 42 with
             // order -3 is {"42":"-3"}. A negative order is passed on unchanged.
             n.updateEmojiOrder(7, {emojiOf(7, 42, "", -3)}, answerTo(r));
         },
         "{" + agent + R"("emojiOrderIdMap":[{"42":"-3"}],"groupId":7,"method":"updateEmojiOrder",)" + self + "}"},
        {"updateEmojiOrder of nothing", "updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.updateEmojiOrder(7, {}, answerTo(r)); },
         "{" + agent + R"("groupId":7,"method":"updateEmojiOrder",)" + self + "}"},
        {"addGroup", "updateEmojiGroup",
         [cover](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addGroup(cover, answerTo(r)); },
         "{" + agent + R"("groupImg":"http://h/c.png","groupName":"A","groupOrder":4,"md5":"gm","method":"addGroup",)" +
             self + "}"},
        {"delGroup", "updateEmojiGroup",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delGroup(groupOf(9, "B"), answerTo(r)); },
         "{" + agent + R"("groupId":9,"groupName":"B","method":"delGroup",)" + self + "}"},
        {"updateGroupName", "updateEmojiGroup",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.updateGroupName(groupOf(9, "C"), answerTo(r)); },
         "{" + agent + R"("groupId":9,"groupName":"C","method":"updateGroupName",)" + self + "}"},
        {"updateGroupOrder", "updateEmojiGroup",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
             // Unlike the emoji orders, the values here are empty texts. Only the sequence of the
             // array, 5 before 9, tells the new order.
             n.updateGroupOrder({groupOf(5, "x"), groupOf(9, "y")}, answerTo(r));
         },
         "{" + agent + R"("groupOrderIdMap":[{"5":""},{"9":""}],"method":"updateGroupOrder",)" + self + "}"},
        {"getEmojiGroupList", "getEmojiGroupList",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiGroupList(answerTo(r)); },
         "{" + agent + self + "}"},
        {"getEmojiDetailList", "getEmojiDetailList",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiDetailList(12, answerTo(r)); },
         "{" + agent + R"("groupId":12,)" + self + "}"},
        {"getLittleEmojis", "getLittleEmojis",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getLittleEmojis(answerTo(r)); },
         R"({"terminal":{"siteId":"1.0.0"},"uid":{"app":"vi.ridiru","art":"KIV","clientType":"pc","pin":"waiter"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's record grows over the whole test and many rows share "updateEmoji", so each
        // row is judged by the growth: exactly one more body, which also rules out a request sent
        // twice.
        const std::size_t before = bodies(c.functionId).size();
        EXPECT_NE(run(c.call), "<no answer>");
        const std::vector<std::string> sent = bodies(c.functionId);
        // Must be an ASSERT, since back() on an empty list below would be undefined.
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), c.body);
    }

    // No vender id yet: no "venderId".
    run([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiGroupList(answerTo(r)); },
        networkOf(client, ""));
    // With no vender set, the key is missing altogether rather than present with an empty value.
    EXPECT_EQ(bodies("getEmojiGroupList").back(), "{" + agent + R"("pin":"waiter"})");
}

TEST_F(EmojiNetworkTest, WithoutATcpClientTheAgentsParametersStayOut)
{
    // The vender id is set, yet no expected body below contains it. Without a client even the
    // request's own fields are gone, as in the "{}" of addGroup and delEmoji; only
    // getEmojiDetailList still sends its groupId.
    const auto bare = networkOf(nullptr, "v1");
    const struct
    {
        const char* functionId;
        // On refusal the writing calls hand back the record they were given, as in "3|pin
        // missing|7/5:x". The list calls pass the code and an empty list but no message, and
        // getLittleEmojis turns the refusal into -1 with an empty address.
        Call call;
        const char* body;
        const char* result; // the stand-in refuses a call without "pin"
    } cases[] = {
        {"updateEmojiGroup",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addGroup(groupOf(0, "A"), answerTo(r)); }, "{}",
         "3|pin missing|0:"},
        {"updateEmoji",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delEmoji(emojiOf(7, 5, "x"), answerTo(r)); },
         "{}", "3|pin missing|7/5:x"},
        {"getEmojiGroupList",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiGroupList(answerTo(r)); }, "{}",
         "3|[]"},
        {"getEmojiDetailList",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiDetailList(12, answerTo(r)); },
         R"({"groupId":12})", "3|12|[]"},
        {"getLittleEmojis",
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getLittleEmojis(answerTo(r)); }, "{}", "-1|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.functionId);
        EXPECT_EQ(run(c.call, bare), c.result);
        EXPECT_EQ(bodies(c.functionId).back(), c.body);
    }
}

// The stand-in keeps the agent's groups and emojis; the results read its replies.
TEST_F(EmojiNetworkTest, RepliesOfTheGateway)
{
    const auto call = [this](Call c) { return run(c); };
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addGroup(groupOf(0, "A"), answerTo(r)); }),
              "1||100:A");
    // The name is taken: the group that holds it comes along.
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addGroup(groupOf(0, "A"), answerTo(r)); }),
              "8|group name exists|100:A");
    // The refused second "A" used up no id, so this group gets 101.
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addGroup(groupOf(0, "B"), answerTo(r)); }),
              "1||101:B");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.addEmojiList(100, {emojiOf(0, 0, "a", 1), emojiOf(0, 0, "b", 2)}, answerTo(r));
              }),
              "1||[100/1000:a,100/1001:b]");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.addEmoji(emojiOf(100, 0, "c", 3), answerTo(r));
              }),
              "1||100/1002:c");
    // The order -1 puts emoji 1001 ahead of emoji 1000, which was added with order 1. The detail
    // list further down shows the effect: orders -1, 1 and 3 give 1001, 1000, 1002.
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.updateEmojiOrder(100, {emojiOf(100, 1001, "b", -1)}, answerTo(r));
              }),
              "1||[100/1001:b]");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.updateEmojiLenovo(emojiOf(100, 1000, "alpha"), answerTo(r));
              }),
              "1||100/1000:alpha");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiDetailList(100, answerTo(r)); }),
              "1|100|[100/1001:b,100/1000:alpha,100/1002:c]");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.updateGroupOrder({groupOf(101, "B"), groupOf(100, "A")}, answerTo(r));
              }),
              "1||[101:B,100:A]");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiGroupList(answerTo(r)); }),
              "1|[101:B,100:A]");
    // The code is 8 as for addGroup, but the record is the one passed in, "101:A", and not group
    // 100, which holds the name.
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.updateGroupName(groupOf(101, "A"), answerTo(r));
              }),
              "8|group name exists|101:A");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.delEmoji(emojiOf(100, 1000, "alpha"), answerTo(r));
              }),
              "1||100/1000:alpha");
    // This callback gets a code and a message but no records, hence "1|" with nothing after the
    // bar. The id is enough to delete, so the code may be empty.
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
                  n.delEmojiList(100, {emojiOf(100, 1001, "")}, answerTo(r));
              }),
              "1|");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiDetailList(100, answerTo(r)); }),
              "1|100|[100/1002:c]");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delGroup(groupOf(100, "A"), answerTo(r)); }),
              "1||100:A");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delGroup(groupOf(100, "A"), answerTo(r)); }),
              "5|no such group|100:A");
    EXPECT_EQ(call([](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getLittleEmojis(answerTo(r)); }),
              "1|" + server->httpBase() + "/files/emoji/emojihd.zip");
}

TEST_F(EmojiNetworkTest, ScriptedReplies)
{
    const auto body = [](const std::string& json) {
        Json::Value f = fault("body");
        EXPECT_TRUE(JSONUtils::parseJSON(json, f["body"])) << json;
        return f;
    };
    Json::Value code4 = fault("code");
    code4["code"] = 4;
    code4["msg"] = "group holds emojis";
    Json::Value late = fault("delay");
    late["delayMs"] = 300;
    // The HTTP client sends again once on a fresh connection when a kept one drops.
    Json::Value drops = fault("drop");
    // Both the first send and the repeat have to fail. With a single drop the repeat would be
    // answered, and the row could not expect -1.
    drops["times"] = 2;
    // The rows using this call ask for group 12. A reply with id "12" in quotes or with no id is
    // accepted and its emojis are put under group 12, even if they say 3, giving "1|12|[12/5:]". A
    // reply for group 13 is turned down as a whole.
    const Call detail12 = [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
        n.getEmojiDetailList(12, answerTo(r));
    };
    // In these replies code 0 means success and is reported as 1. A reply with code 1 counts as
    // failed even when it holds an address, so the result is "-1|".
    const Call address = [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getLittleEmojis(answerTo(r)); };
    const Call groupList = [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.getEmojiGroupList(answerTo(r)); };
    // A reply with code 8 must bring the group that holds the name; without it the result falls to
    // -1 with an empty group, "-1|exists|0:". On success the gateway's message is dropped, so
    // "any" does not show in "1||7:A".
    const Call addGroup = [](EmojiNetwork& n, const std::shared_ptr<Results>& r) {
        n.addGroup(groupOf(0, "A"), answerTo(r));
    };
    const struct
    {
        const char* name;
        const char* scripted; // a "method" or a function id
        Json::Value fault;
        Call call;
        std::string result;
        // Every text here must occur somewhere in the log, while further lines are allowed. An
        // empty list is the stricter demand: no error may be logged at all.
        std::vector<std::string> logged;
    } cases[] = {
        {"code 4 on delGroup", "delGroup", code4,
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delGroup(groupOf(9, "B"), answerTo(r)); },
         "4|group holds emojis|9:B", {"emoji failed, msg: group holds emojis"}},
        {"code 8 without its group", "addGroup", body(R"({"code":8,"msg":"exists"})"), addGroup, "-1|exists|0:",
         {"emoji failed, msg: exists", "emoji addGroup reply unreadable"}},
        {"success with a message", "addGroup", body(R"({"code":1,"msg":"any","data":{"id":7,"groupName":"A"}})"),
         addGroup, "1||7:A", {}},
        {"no code", "updateGroupName", body(R"({"msg":"no code here"})"),
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.updateGroupName(groupOf(9, "B"), answerTo(r)); },
         "-1|no code here|9:B", {"emoji failed, msg: no code here"}},
        {"a code in quotes", "delEmojiList", body(R"({"code":"1","msg":"m"})"),
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delEmojiList(7, {}, answerTo(r)); }, "1|", {}},
        {"no JSON", "addEmoji", fault("notJson"),
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmoji(emojiOf(7, 0, "a"), answerTo(r)); },
         "-1||0/0:", {"request failed, <html>gateway busy</html>"}},
        {"an array", "getEmojiGroupList", body(R"([{"code":1,"data":[]}])"), groupList, "-1|[]",
         {"response data failed, [{\"code\":1,\"data\":[]}]"}},
        {"a dropped connection", "delEmoji", drops,
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.delEmoji(emojiOf(7, 5, "x"), answerTo(r)); },
         "-1||7/5:x", {"request failed, "}},
        {"a late answer", "getEmojiGroupList", late, groupList, "1|[100:A]", {}},
        {"groups that are no list", "getEmojiGroupList", body(R"({"code":1,"data":{"id":1,"groupName":"x"}})"),
         groupList, "-1|[]", {"emoji getEmojiGroupList reply unreadable"}},
        {"groups without id or name", "getEmojiGroupList",
         body(R"({"code":1,"data":[{"id":1},{"groupName":"x"},"text",{"id":2,"groupName":"ok"}]})"), groupList,
         "1|[2:ok]", {}},
        {"emojis that are no list", "addEmojiList", body(R"({"code":1,"data":{}})"),
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmojiList(7, {}, answerTo(r)); }, "-1||[]",
         {"emoji addEmojiList reply unreadable"}},
        {"an emoji that is no object", "addEmoji", body(R"({"code":1,"data":[1]})"),
         [](EmojiNetwork& n, const std::shared_ptr<Results>& r) { n.addEmoji(emojiOf(7, 0, "a"), answerTo(r)); },
         "-1||0/0:", {"emoji addEmoji reply unreadable"}},
        {"the group id in quotes", "getEmojiDetailList",
         body(R"({"code":1,"data":{"id":"12","emojisList":[{"groupId":3,"id":5}]}})"), detail12, "1|12|[12/5:]", {}},
        {"no group id", "getEmojiDetailList", body(R"({"code":1,"data":{"emojisList":[{"groupId":3,"id":5}]}})"),
         detail12, "1|12|[12/5:]", {}},
        {"another group's emojis", "getEmojiDetailList",
         body(R"({"code":1,"data":{"id":13,"emojisList":[{"groupId":13,"id":5}]}})"), detail12, "-1|12|[]",
         {"emoji detail list of group 12 answered for group 13"}},
        {"emojis in an object", "getEmojiDetailList", body(R"({"code":1,"data":{"id":12,"emojisList":{"id":5}}})"),
         detail12, "1|12|[]", {}},
        {"details that are no object", "getEmojiDetailList", body(R"({"code":1,"data":"text"})"), detail12,
         "-1|12|[]", {"emoji getEmojiDetailList reply unreadable"}},
        {"a package address", "getLittleEmojis", body(R"({"code":0,"data":{"hdUrl":"http://h/p.zip"}})"), address,
         "1|http://h/p.zip", {}},
        {"no package address", "getLittleEmojis", body(R"({"code":0,"data":{}})"), address, "-1|",
         {"parse little emojis failed, url is empty"}},
        {"an empty package address", "getLittleEmojis", body(R"({"code":0,"data":{"hdUrl":""}})"), address, "-1|",
         {"parse little emojis failed, url is empty"}},
        {"code 1 for the package", "getLittleEmojis",
         body(R"({"code":1,"msg":"m1","data":{"hdUrl":"http://h/p.zip"}})"), address, "-1|",
         {"emoji failed, msg: m1", "parse little emojis failed, url is empty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script(c.scripted, c.fault);
        // Opened after the scripting and anew for each row, so it holds only what this one request
        // logs.
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        EXPECT_EQ(run(c.call), c.result);
        const std::string text = log.text();
        for (const std::string& line : c.logged)
            EXPECT_NE(text.find(line), std::string::npos) << text;
        if (c.logged.empty()) {
            EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
        }
    }
}

TEST_F(EmojiNetworkTest, NobodyIsCalledBackOnceTheNetworkIsGoneOrWithoutACallback)
{
    Json::Value late = fault("delay");
    late["delayMs"] = 500;
    script("getEmojiGroupList", late);
    auto results = std::make_shared<Results>();
    // A weak reference leaves the fixture as the lasting owner. A strong one kept here would hold
    // the network alive past the reset below, and the test would prove nothing.
    std::weak_ptr<EmojiNetwork> weak = network;
    queue->dispatch([weak, results] {
        if (auto n = weak.lock())
            n->getEmojiGroupList(answerTo(results));
    });
    // The network may go only once its request has reached the server. Dropped earlier, it might
    // never send, and silence would follow for the wrong reason.
    ASSERT_TRUE(server->waitUntil([this] { return bodies("getEmojiGroupList").size() == 1; }));
    queue->sync([this] { network.reset(); });
    ASSERT_TRUE(server->waitUntil([this] { return server->gatewayCalls("getEmojiGroupList") == 1; }));
    // Leaves the delayed reply time to travel back before the check that nobody was called.
    testsupport::pumpFor(300);
    EXPECT_EQ(results->texts.size(), 0u);

    // Sent without a callback; its reply calls nobody.
    network = networkOf(client, "v1");
    // With no callback there is no result to wait for, so the test can only watch the server: the
    // call has to arrive, and exactly once.
    queue->dispatch([n = network] { n->delGroup(groupOf(9, "B"), nullptr); });
    ASSERT_TRUE(server->waitUntil([this] { return server->gatewayCalls("updateEmojiGroup") == 1; }));
    EXPECT_EQ(bodies("updateEmojiGroup").size(), 1u);
}
