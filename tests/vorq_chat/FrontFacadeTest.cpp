// The chat service of a started core whose TCP client is logged in to the stand-in:
// every argument of the facade reaches the server in its place, the input box's
// content is cut and guarded on its way, and a cancelled upload is stored as failed.
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreTestSupport.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/chat/ChatMessageModel.h"
#include "vorq_core/chat/ChatModule.h"
#include "vorq_core/chat/IChatUIListener.h"
#include "vorq_core/chat/LocalSessionModel.h"
#include "vorq_core/inner/CoreContext.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_network/TCPClient.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// The message JSONs a page was shown, on the main thread.
class Page : public IChatUIListener
{
public:
    // Every delivery is added to what was shown before and nothing is replaced, so a message whose
    // status changes appears once for each time it was delivered.
    void firstPageMessages(const Json::Value& messages, const Json::Value&, bool) override { add(messages); }
    void scrollToMessage(const std::string&, unsigned long long, const std::string&) override {}
    void pullDownMessages(const Json::Value& messages, bool) override { add(messages); }
    // New messages come as JSON text, unlike the parsed values of the other calls. Their ids are
    // also kept apart, so that a case can count how often one was appended without counting first
    // pages or status changes.
    void appendNewMessages(const chat::PageMessages& text, int) override
    {
        Json::Value messages;
        JSONUtils::parseJSON(text.json, messages);
        add(messages);
        for (const Json::Value& m : messages)
            appended.push_back(m["id"].asString());
    }
    void statusChangeWithMessages(const Json::Value& messages) override { add(messages); }
    void revokedMessage(const Json::Value&) override {}
    void keytypingMessage() override {}
    void showRecommendAnswer(const Json::Value&, const Json::Value&, const Json::Value&) override {}
    void showRecommendPanel(const Json::Value&) override {}
    void showMessagesByMsgId(const Json::Value&) override {}
    void sendersAvatarPath(const Json::Value&) override {}

    // The first message shown of that wire type ("text", "file", ...), or null.
    Json::Value firstOfType(const std::string& type) const
    {
        // The earliest delivery wins, so the result shows the message as it first appeared and not
        // its latest status. Indexing a constant null JSON value gives null again, so a message
        // without a body is simply passed over.
        for (const Json::Value& m : shown)
            if (m["body"]["type"].asString() == type)
                return m;
        return Json::Value();
    }
    bool showedStatus(const std::string& id, int status) const
    {
        // Looks through everything shown so far, so it is true once the message had that status at
        // any time. A case that wants a new delivery has to clear the list first.
        for (const Json::Value& m : shown)
            if (m["id"].asString() == id && m["b_status"].asInt() == status)
                return true;
        return false;
    }

    std::vector<Json::Value> shown;
    std::vector<std::string> appended;

private:
    void add(const Json::Value& messages)
    {
        for (const Json::Value& m : messages)
            shown.push_back(m);
    }
};

// Builds content in the form the input box hands over: an array with one object per part. Taking
// element 0 of the result gives a bare object, which the facade does not accept as content.
Json::Value parts(std::initializer_list<std::string> texts)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) {
        Json::Value part;
        part["type"] = "text";
        part["content"] = text;
        array.append(part);
    }
    return array;
}

class FrontFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<devserver::DevServer>();
        ASSERT_TRUE(server->start());
        CoreConfig config;
        coretest::useLoopbackEndpoints(config);
        config.dataRoot = root.path();
        config.tcpServer = "127.0.0.1";
        config.tcpPort = server->imPort();
        config.talloGateWayUrl = server->gatewayUrl();
        config.fileServiceUrl = server->httpBase();
        context = std::make_shared<CoreContext>();
        context->initContext(config);

        // The agent's information that the waiter service pulls after the login gives
        // the core this vender and real type.
        devserver::HttpExchange agent;
        agent.method = "POST";
        agent.body = R"({"waiterInfo":{"mallId":1001,"mallName":"Stand-in mall","waiterAuth":1,"venderId":"v1",
                         "realType":1,"status":1,"statusStrate":"online","venderLogo":""}})";
        // The answer has to be in place before the login below, since the pull that follows the
        // login reads it.
        ASSERT_EQ(200, server->answerAs("/waiter/script", agent).status);
        std::shared_ptr<TCPClient> client = context->tcpClient();
        ASSERT_TRUE(client);
        ASSERT_TRUE(testsupport::connectAgent(*client, *server));

        // The same vender and real type as in the prepared answer are set directly, so that a case
        // does not depend on when the pull comes back. Mode 1 is what makes transfers carry the
        // ask type "o2o".
        context->setVenderId("v1");
        context->setVenderMode(1);
        context->setRealType(1);
        ::mkdir(user().c_str(), 0700);
        if (userAtSetUp)
            context->didChangeUser("vi.ridiru", "waiter", true, user());
        // Runs with or without the user change above. When that was left out, the core is logged
        // in while its chat logics have no store yet.
        context->authSucceed("aid-1");
        chat = context->chatService();
        ASSERT_TRUE(chat);
        // Work queued by the login and the user change is finished here, so that a case starts
        // from a quiet state.
        settle();
    }

    void TearDown() override
    {
        // What the answers of the server queued runs before the chat logics go.
        if (chat)
            settle();
        // The chats hold the address of the fixture's page, so the listeners go while both the
        // page and the service still exist.
        for (const std::string& chatId : opened)
            chat->removeChatListener(chatId);
        chat.reset();
        if (context && context->tcpClient())
            context->tcpClient()->closeConnect();
        // The core goes before the server it talks to, and the connection was closed ahead of
        // both.
        context.reset();
        server.reset();
    }

    std::string user() const { return root.path("waiter"); }
    // Uses the same user and folder as SetUp, so calling it after a normal SetUp switches to the
    // store that is already open.
    void changeUser() { context->didChangeUser("vi.ridiru", "waiter", true, user()); }

    // A consultation of the customer, open on the page.
    std::string open(const std::string& pin)
    {
        QSessionInfo info;
        info.sessionType = 4;
        info.venderID = "v1";
        info.appID = "im.customer";
        info.pin = QString::fromStdString(pin);
        // The page is passed by address and must outlive the chat. The returned id is what the
        // other facade calls take, and it is remembered for TearDown to close. The check below is
        // not fatal, as a function that returns a value cannot use a fatal assertion.
        const std::string chatId = chat->switchSession("", info, false, &page, {});
        EXPECT_FALSE(chatId.empty());
        opened.push_back(chatId);
        return chatId;
    }

    // Every task posted before has run on the chat module's and the chat logics' queues.
    void settle()
    {
        // One search for each chat kind queues behind the earlier tasks of that kind, so an answer
        // shows that those have run. All three are needed, since an answer from one kind says
        // nothing about the others.
        std::atomic<int> answered{0};
        for (int kind : {1, 2, 4})
            context->chatModule()->searchMessage(
                kind, "settle", 1,
                [&answered](std::map<u64, chat::LocalSessionModel>, std::vector<chat::ChatMessageModel>) {
                    ++answered;
                });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return answered == 3; }, 15000));
        // Posted from another thread, so that it queues behind the answers.
        std::atomic<bool> marked{false};
        // The join makes sure that the marker is in the main queue before pumping starts. When it
        // runs, whatever was queued ahead of it has run too, including main-thread work left by
        // the earlier tasks.
        std::thread([&marked] { MainQueue::asyncDispatch([&marked] { marked = true; }); }).join();
        ASSERT_TRUE(testsupport::pumpUntil([&marked] { return marked.load(); }));
    }

    std::vector<Json::Value> received(const std::string& type) const
    {
        // Copies the packets received up to now, so the result does not grow; a condition that
        // waits for more has to call this again each time.
        std::vector<Json::Value> out;
        for (const Json::Value& packet : server->received())
            if (packet["type"].asString() == type)
                out.push_back(packet);
        return out;
    }

    // The chat messages the server received, by their text.
    std::vector<Json::Value> textsSent() const
    {
        std::vector<Json::Value> out;
        for (const Json::Value& packet : received("chat_message"))
            if (packet["body"]["type"].asString() == "text")
                out.push_back(packet);
        return out;
    }

    Json::Value waitForText(const std::string& content)
    {
        // Stays null when the time runs out, which callers must check before reading fields. If
        // several packets have the same text, the last one is returned.
        Json::Value found;
        server->waitUntil([&] {
            for (const Json::Value& packet : textsSent())
                if (packet["body"]["content"].asString() == content)
                    found = packet;
            return !found.isNull();
        }, 15000);
        return found;
    }

    // The stored local session of the message with that text.
    chat::LocalSessionModel sessionOf(const std::string& content)
    {
        // Comes back default-constructed, with an empty session id, when nothing matches. With
        // matches in several sessions the lowest map key wins, so a case should pass a text that
        // belongs to one session.
        chat::LocalSessionModel session;
        std::atomic<bool> answered{false};
        context->chatModule()->searchMessage(
            4, content, 1,
            [&](std::map<u64, chat::LocalSessionModel> sessions, std::vector<chat::ChatMessageModel>) {
                if (!sessions.empty())
                    session = sessions.begin()->second;
                // Set after the session is written, because the waiting side reads the session as
                // soon as it sees this flag.
                answered = true;
            });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return answered.load(); }, 15000));
        return session;
    }

    // Calls an operation whose callback takes (code, text) and waits for its answer.
    template <class Call> std::pair<int, std::string> answerOf(Call call)
    {
        // The start value -100 differs from the codes the cases expect, so an operation that never
        // answered cannot pass for one that did.
        std::pair<int, std::string> answer{-100, std::string()};
        // A plain bool is enough: the answer is expected on the main thread, the same one that
        // pumps the queue while waiting.
        bool answered = false;
        call([&](int code, std::string text) {
            EXPECT_TRUE(MainQueue::isMainThread());
            answer = {code, text};
            answered = true;
        });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return answered; }, 15000));
        return answer;
    }

    coretest::TempFolder root;
    std::unique_ptr<devserver::DevServer> server;
    std::shared_ptr<CoreContext> context;
    std::shared_ptr<ChatService> chat;
    bool userAtSetUp = true; // false: the store opens when the case calls changeUser
    Page page;
    std::vector<std::string> opened;
};

TEST_F(FrontFacadeTest, TransfersCarryEveryArgumentInItsPlace)
{
    const std::string chatId = open("cust1");
    EXPECT_EQ(1, answerOf([&](ChatService::CodeTextCallback cb) {
                  chat->transferPartern(chatId, "colleague", "too busy", "p9", "o7", cb);
              }).first);
    // The operation is answered through the server, so once the callback ran the packet has been
    // recorded and needs no wait of its own. The body is copied because the vector it comes from
    // is a temporary.
    Json::Value body = received("chat_transfer_partern").at(0)["body"];
    EXPECT_EQ("im.customer", body["cappId"].asString());
    EXPECT_EQ("cust1", body["customer"].asString());
    EXPECT_EQ("colleague", body["waiter"].asString());
    EXPECT_EQ("too busy", body["reason"].asString());
    EXPECT_EQ("p9", body["ext"]["pid"].asString());
    EXPECT_EQ("o7", body["ext"]["orderId"].asString());
    EXPECT_EQ("v1", body["venderId"].asString());
    EXPECT_EQ("o2o", body["askType"].asString()) << "the store mode of the core";

    // The group's vender "v2" differs from the core's "v1", so the check on venderId shows that
    // the argument was used and not the core's own value. The other arguments are distinct as
    // well, and two swapped ones would fail.
    EXPECT_EQ(1, answerOf([&](ChatService::CodeTextCallback cb) {
                  chat->transferGroup(chatId, "vi.group", "v2", 42, "night shift", "p1", "o1", cb);
              }).first);
    body = received("chat_transfer_group").at(0)["body"];
    EXPECT_EQ("cust1", body["customer"].asString());
    EXPECT_EQ("vi.group", body["wappId"].asString());
    EXPECT_EQ("v2", body["venderId"].asString());
    EXPECT_EQ(42u, body["groupId"].asUInt64());
    EXPECT_EQ("night shift", body["reason"].asString());
    EXPECT_EQ("p1", body["ext"]["pid"].asString());
    EXPECT_EQ("o1", body["ext"]["orderId"].asString());

    // Mode 0 drops the ask type from the packet. With both the product and the order id empty, the
    // ext object is left out altogether instead of being sent with empty fields.
    context->setVenderMode(0);
    answerOf([&](ChatService::CodeTextCallback cb) { chat->transferPartern(chatId, "colleague", "r", "", "", cb); });
    // Index 1, as the first transfer to a colleague is at 0 and the group transfer has a packet
    // type of its own.
    body = received("chat_transfer_partern").at(1)["body"];
    EXPECT_FALSE(body.isMember("askType"));
    EXPECT_FALSE(body.isMember("ext"));

    // A chat that is not open answers at once, on the caller's thread.
    std::pair<int, std::string> closed{0, "x"};
    chat->transferPartern("not-open", "colleague", "r", "", "", [&](int code, std::string text) {
        closed = {code, text};
    });
    EXPECT_EQ(-1, closed.first);
    EXPECT_EQ("", closed.second);
}

// The login has not switched the chat logics to the user's store yet.
class FrontFacadeBeforeTheStoreTest : public FrontFacadeTest
{
protected:
    // The constructor is early enough, since the test framework builds the fixture before it calls
    // SetUp, where the flag is read.
    FrontFacadeBeforeTheStoreTest() { userAtSetUp = false; }
};

// A plug-in's send to a customer in the moment between a login and its switch of stores
// waits for the store and then goes out, where it was dropped for want of a session.
TEST_F(FrontFacadeBeforeTheStoreTest, ASendByPinWaitsForTheUsersStore)
{
    chat->sendMessageByPin("cust8", "im.customer", "", parts({"before the store"}), "", "", {});
    // Gives the send every chance to go out, so the empty list below means that it is being held
    // and not that it was looked at too soon.
    settle();
    EXPECT_TRUE(textsSent().empty());
    changeUser();
    const Json::Value packet = waitForText("before the store");
    ASSERT_FALSE(packet.isNull());
    EXPECT_EQ("cust8", packet["to"]["pin"].asString());
}

TEST_F(FrontFacadeTest, SendsToACustomerTakeTheirVenderPinAndAppInOrder)
{
    // The capital in "Cust2" is deliberate: the pin goes out in lower case. The empty vender
    // argument makes the send fall back to the core's "v1", while the later send names "v9" and
    // keeps it.
    chat->sendMessageByPin("Cust2", "im.customer", "", parts({"by pin"}), "", "", {});
    Json::Value packet = waitForText("by pin");
    ASSERT_FALSE(packet.isNull());
    EXPECT_EQ("cust2", packet["to"]["pin"].asString());
    EXPECT_EQ("im.customer", packet["to"]["app"].asString());
    EXPECT_EQ("v1", sessionOf("by pin").venderID) << "the core's vender";
    chat->sendMessageByPin("cust3", "im.customer", "v9", parts({"by pin to v9"}), "", "", {});
    ASSERT_FALSE(waitForText("by pin to v9").isNull());
    EXPECT_EQ("v9", sessionOf("by pin to v9").venderID);

    // A page writes only to a customer the agent has a session with: a stranger is refused
    // with an empty answer and nothing goes out.
    std::pair<std::string, std::string> answer{"unanswered", ""};
    bool answered = false;
    chat->sendMessage(R"({"to":{"app":"im.customer","pin":"stranger"},)"
                      R"("body":{"type":"text","content":"to a stranger"}})",
                      0, "", "", "plugin", [&](std::string pin, std::string app) {
                          answer = {pin, app};
                          answered = true;
                      });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered; }, 15000));
    EXPECT_EQ(answer, std::make_pair(std::string(), std::string()));
    chat->sendMessageByPin("cust4", "im.customer", "", parts({"cust4's session"}), "", "", {});
    ASSERT_FALSE(waitForText("cust4's session").isNull());
    chat->sendMessageByPin("cust5", "im.customer", "v8", parts({"cust5's session at v8"}), "", "", {});
    ASSERT_FALSE(waitForText("cust5's session at v8").isNull());
    // Both later texts have arrived by now, so a message to the stranger sent ahead of them would
    // be in this list already.
    for (const Json::Value& packet : textsSent())
        EXPECT_NE(packet["body"]["content"].asString(), "to a stranger") << "sent before the later texts";

    answered = false;
    // The session was made for "cust4" and the page writes "Cust4". The look-up still finds it,
    // and both the answer and the packet carry the lower-case pin.
    chat->sendMessage(R"({"to":{"app":"im.customer","pin":"Cust4"},"body":{"type":"text","content":"from a page"}})",
                      0, "", "", "plugin", [&](std::string pin, std::string app) {
                          answer = {pin, app};
                          answered = true;
                      });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered; }, 15000));
    EXPECT_EQ("cust4", answer.first);
    EXPECT_EQ("im.customer", answer.second);
    packet = waitForText("from a page");
    ASSERT_FALSE(packet.isNull());
    EXPECT_EQ("cust4", packet["to"]["pin"].asString());
    EXPECT_EQ("plugin", packet["body"]["chatinfo"]["source"].asString());
    EXPECT_EQ("v1", sessionOf("from a page").venderID);
    // The customer's session belongs to vender "v8", so the page has to name it; the send above
    // shows that an empty vender means the core's "v1".
    chat->sendMessage(R"({"to":{"app":"im.customer","pin":"cust5"},"body":{"type":"text","content":"page to v8"}})",
                      0, "", "v8", "plugin", {});
    ASSERT_FALSE(waitForText("page to v8").isNull());
    EXPECT_EQ("v8", sessionOf("page to v8").venderID);

    // Rejected before any look-up: nothing is sent and nothing answers.
    chat->sendMessage("", 0, "", "", "plugin", [&](std::string, std::string) { ADD_FAILURE(); });
    chat->sendMessageByPin("cust2", "im.customer", "", Json::Value(Json::objectValue), "", "",
                           [](int) { ADD_FAILURE(); });
}

TEST_F(FrontFacadeTest, TheInputBoxContentIsCutAndARepeatIsRefused)
{
    const std::string chatId = open("cust6");
    std::vector<int> answers;
    const auto send = [&](const Json::Value& content) {
        chat->sendMessageByJson(chatId, "", content, "", "", [&answers](int code) { answers.push_back(code); });
    };
    // Texts are cut at 2000 characters: 4500 become pieces of 2000, 2000 and 500. The two letters
    // show that the order is kept and that no character is lost at a cut.
    const std::string long4500 = std::string(4000, 'a') + std::string(500, 'b');
    send(parts({long4500}));
    ASSERT_TRUE(server->waitUntil([&] { return textsSent().size() == 3; }, 15000));
    std::vector<Json::Value> texts = textsSent();
    EXPECT_EQ(std::string(2000, 'a'), texts[0]["body"]["content"].asString());
    EXPECT_EQ(std::string(2000, 'a'), texts[1]["body"]["content"].asString());
    EXPECT_EQ(std::string(500, 'b'), texts[2]["body"]["content"].asString());

    // The text that ends the content is not sent when the agent's two newest texts are
    // that text; another text in between lets it through again.
    send(parts({"same"}));
    // Before this send the newest text is "same" but the one before it is the last piece of b's,
    // so the guard lets it through. After it the two newest are equal and the next repeat is
    // refused, which keeps the count at 3 + 2 = 5.
    send(parts({"same"}));
    ASSERT_TRUE(server->waitUntil([&] { return textsSent().size() == 5; }, 15000));
    send(parts({"same"}));
    send(parts({"other"}));
    ASSERT_FALSE(waitForText("other").isNull());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !answers.empty(); }));
    // One entry for all the sends so far: the callback hears the refusal and stays silent for
    // those that went out.
    EXPECT_EQ(std::vector<int>{-1}, answers);
    // The two newest texts are now "other" and "same", so the repeat passes again and becomes the
    // seventh text after three pieces, two "same" and one "other".
    send(parts({"same"}));
    ASSERT_TRUE(server->waitUntil([&] { return textsSent().size() == 7; }, 15000));
    texts = textsSent();
    std::vector<std::string> contents;
    // Starts at 3 to skip the pieces of the long text.
    for (std::size_t i = 3; i < texts.size(); ++i)
        contents.push_back(texts[i]["body"]["content"].asString());
    EXPECT_EQ((std::vector<std::string>{"same", "same", "other", "same"}), contents);

    // Parts that are not an array never reach the chat logic.
    chat->sendMessageByJson(chatId, "", parts({"x"})[0], "", "", [](int) { ADD_FAILURE(); });
    settle();
}

// The input box keeps its content until every part went into the chat: it hears that
// once, after the last piece, and never after a refusal, which ends the send.
TEST_F(FrontFacadeTest, TheInputBoxHearsOnceEveryPartWasTakenAndARefusalEndsTheSend)
{
    const std::string chatId = open("cust16");
    // The callbacks share ownership of the counters, so one that runs as late as TearDown, after
    // the case's locals are gone, still writes to live memory.
    auto accepted = std::make_shared<int>(0);
    auto failures = std::make_shared<std::vector<int>>();
    const auto send = [&](const Json::Value& content) {
        chat->sendMessageByJson(
            chatId, "", content, "", "", [failures](int code) { failures->push_back(code); },
            [accepted] { ++*accepted; });
    };
    // 4100 characters make three pieces of 2000, 2000 and 100, yet acceptance is counted once for
    // the whole content and not once for each piece.
    send(parts({std::string(4000, 'c') + std::string(100, 'd')}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *accepted == 1; }, 15000));
    // Taken by the chat is not yet at the server: the pieces are on their way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return textsSent().size() >= 3u; }, 15000)) << textsSent().size();
    // The wait above ends at three or more; after settling, the exact count shows that no fourth
    // piece followed.
    settle();
    EXPECT_EQ(3u, textsSent().size());
    // Two same texts go; the third is refused.
    send(parts({"again"}));
    send(parts({"again"}));
    // One acceptance for the long text and one for each of the two repeats make 3. Waiting for
    // them also puts both texts in the chat before the third is tried.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *accepted == 3; }, 15000));
    send(parts({"again"}));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !failures->empty(); }, 15000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return textsSent().size() >= 5u; }, 15000)) << textsSent().size();
    settle();
    EXPECT_EQ(std::vector<int>{-1}, *failures);
    EXPECT_EQ(3, *accepted);
    EXPECT_EQ(5u, textsSent().size());
    // A picture that cannot be built ends the send too: the text after it stays unsent.
    Json::Value picture(Json::objectValue);
    picture["type"] = "image";
    picture["path"] = "/no/such/picture.png";
    Json::Value afterPicture(Json::arrayValue);
    afterPicture.append(picture);
    // Element 0 takes the bare part out of its array, so that picture and text are neighbours in
    // one content and not nested arrays.
    afterPicture.append(parts({"after the picture"})[0]);
    send(afterPicture);
    // The first failure is the refused repeat, the second is the picture. The acceptance count
    // stays at 3 and the texts at 5, so the text behind the picture was neither taken nor sent.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures->size() == 2; }, 15000));
    settle();
    EXPECT_NE(0, failures->back());
    EXPECT_EQ(3, *accepted);
    EXPECT_EQ(5u, textsSent().size());
}

TEST_F(FrontFacadeTest, PicturesAlreadyUploadedAnswerWhetherTheyWentOut)
{
    const std::string chatId = open("cust7");
    const auto answerOfSend = [&](const std::string& json) {
        // Zero stands for "not answered yet", so this helper suits operations that answer with a
        // nonzero code, here 1 or -1.
        std::atomic<int> answer{0};
        chat->sendMessages(chatId, QString::fromStdString(json), [&answer](int code) { answer = code; });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return answer != 0; }, 15000));
        return answer.load();
    };
    // The second picture has no width or height and still counts as sent; the address is what a
    // picture needs.
    EXPECT_EQ(1, answerOfSend(R"({"type":"image","items":[{"imgUrl":"http://files/a.png","width":4,"height":3},
                                                          {"imgUrl":"http://files/b.png"}]})"));
    ASSERT_TRUE(server->waitUntil([&] { return received("chat_message").size() == 2; }, 15000));
    // One item without an address is enough to make the answer -1, even though the item before it
    // has one.
    EXPECT_EQ(-1, answerOfSend(R"({"type":"image","items":[{"imgUrl":"http://files/c.png"},{"width":1}]})"))
        << "one picture had no address";
    EXPECT_EQ(-1, answerOfSend(R"({"type":"text","items":[{"imgUrl":"http://files/d.png"}]})"));
    EXPECT_EQ(-1, answerOfSend("not json"));
}

TEST_F(FrontFacadeTest, TypingNoticesAreSentAtMostOnceInFiveSeconds)
{
    const std::string chatId = open("cust8");
    chat->sendKeyTyping(chatId);
    chat->sendKeyTyping(chatId);
    // The invitation is sent behind the two notices, so once its answer is on the page the server
    // has had the notices as well. The count of one below is then final and needs no waiting for
    // five seconds.
    chat->inviteEvaluate(chatId, "rate us");
    // The invitation's answer shows its text on the page.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page.firstOfType("text").isNull(); }, 15000));
    EXPECT_EQ("rate us", page.firstOfType("text")["body"]["content"].asString());
    ASSERT_EQ(1u, received("chat_invite_evaluate").size());
    std::vector<Json::Value> typing;
    for (const Json::Value& packet : received("event_message"))
        if (packet["body"]["subType"].asString() == "key_typing")
            typing.push_back(packet);
    ASSERT_EQ(1u, typing.size());
    EXPECT_EQ("cust8", typing[0]["to"]["pin"].asString());
    EXPECT_EQ("v1", typing[0]["body"]["venderId"].asString());
    EXPECT_EQ("o2o", typing[0]["body"]["askType"].asString()) << "the agent's real type";
    EXPECT_FALSE(typing[0]["body"]["sessionId"].asString().empty());
}

TEST_F(FrontFacadeTest, ACancelledUploadIsStoredAsFailed)
{
    // The file service holds every upload at its signature.
    const std::string signature = "/file/uploadBySignature.action";
    server->route("POST", signature, [](const devserver::HttpExchange&) {
        devserver::HttpAnswer answer = devserver::HttpAnswer::json(Json::Value(Json::objectValue), 500);
        // The delay of 60 seconds is longer than the 15 seconds the case waits at each step, so
        // the upload is still pending when it is cancelled.
        answer.delayMs = 60000;
        return answer;
    });
    const std::string file = root.path("report.pdf");
    {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'r'));
    }
    const std::string chatId = open("cust9");
    chat->sendFile(chatId, file, [](int code) { ADD_FAILURE() << code; });
    // The file is shown on the page while its upload is still held, which is how the case learns
    // the message id that the cancel needs.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !page.firstOfType("file").isNull(); }, 15000));
    const std::string msgID = page.firstOfType("file")["id"].asString();
    // Waits until the upload has reached the file service, so that the cancel meets one under way
    // and not one still in the queue.
    ASSERT_TRUE(server->waitUntil([&] {
        for (const devserver::HttpExchange& request : server->httpRequests())
            if (request.path == signature)
                return true;
        return false;
    }, 15000));

    chat->cancelAttachments(chatId, msgID);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.showedStatus(msgID, 3); }, 15000));
    // A new page reads it from storage.
    page.shown.clear();
    chat->loadFirstPage(chatId, "", 0, "");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page.showedStatus(msgID, 3); }, 15000));
    EXPECT_TRUE(received("chat_message").empty()) << "nothing went out";
}

TEST_F(FrontFacadeTest, APushArrivesOnceAfterRepeatedUserChanges)
{
    open("cust10");
    // With the change in SetUp this makes three for the same user. If each one added another
    // receiver for pushes, the message would be appended several times.
    context->didChangeUser("vi.ridiru", "waiter", true, user());
    context->didChangeUser("vi.ridiru", "waiter", true, user());
    settle();
    Json::Value push;
    push["type"] = "chat_message";
    push["id"] = "pushed-1";
    push["mid"] = Json::UInt64(9100);
    push["from"]["app"] = "im.customer";
    push["from"]["pin"] = "cust10";
    push["to"]["app"] = "vi.ridiru";
    push["to"]["pin"] = "waiter";
    push["body"]["type"] = "text";
    push["body"]["content"] = "are you there";
    push["body"]["chatinfo"]["venderId"] = "v1";
    push["body"]["chatinfo"]["sid"] = "s10";
    server->push(push);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return std::count(page.appended.begin(), page.appended.end(), "pushed-1") > 0; }, 15000));
    // A second push behind it: once it is shown, the first had every chance to repeat.
    push["id"] = "pushed-2";
    push["mid"] = Json::UInt64(9101);
    server->push(push);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return std::count(page.appended.begin(), page.appended.end(), "pushed-2") > 0; }, 15000));
    settle();
    EXPECT_EQ(1, std::count(page.appended.begin(), page.appended.end(), "pushed-1"));
    EXPECT_EQ(1, std::count(page.appended.begin(), page.appended.end(), "pushed-2"));
}

TEST_F(FrontFacadeTest, RedPacketGrabsAnswerOnTheMainThreadWithTheOutcome)
{
    const std::string chatId = open("cust11");
    chat->sendRedPacket(chatId, "rp-1", "Lucky", "for you");
    ASSERT_TRUE(server->waitUntil([&] { return !received("chat_message").empty(); }, 15000));
    // The grab refers to a stored message by its id, which is read back from the packet the server
    // received.
    const std::string msgID = received("chat_message").at(0)["id"].asString();
    const auto grabs = [&] {
        // Red-packet grabs travel as event messages, a type they share with typing notices, so the
        // sub-type has to be checked before counting.
        std::size_t n = 0;
        for (const Json::Value& packet : received("event_message"))
            if (packet["body"]["subType"].asString() == "grab")
                ++n;
        return n;
    };

    std::vector<int> answers;
    const auto answer = [&answers](int code) {
        EXPECT_TRUE(MainQueue::isMainThread());
        answers.push_back(code);
    };
    chat->grabRedPacket(chatId, msgID, answer);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.size() == 1; }, 15000));
    EXPECT_EQ(0, answers[0]);
    ASSERT_TRUE(server->waitUntil([&] { return grabs() == 1; }, 15000));
    // The grab call was given just the chat and the message id, so the pack id in the packet must
    // come from the stored message.
    EXPECT_EQ("rp-1", received("event_message").back()["body"]["data"]["packId"].asString());

    chat->grabRedPacket(chatId, "not-stored", answer);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answers.size() == 2; }, 15000));
    EXPECT_EQ(-1, answers[1]) << "nothing to grab is not a success";

    // Without a callback the grab still goes out.
    chat->grabRedPacket(chatId, msgID, {});
    ASSERT_TRUE(server->waitUntil([&] { return grabs() == 2; }, 15000));
    // A chat that is not open gives no answer here, unlike a transfer, which answers -1 at once.
    // After settling, the list still holds the two earlier answers.
    chat->grabRedPacket("not-open", msgID, answer);
    settle();
    EXPECT_EQ(2u, answers.size());
}

TEST_F(FrontFacadeTest, ACleanUpKeepsTheSessionOfAnOpenChat)
{
    const std::string chatId = open("cust12");
    // Lets the work started by opening the chat finish, so that the clean-up runs after it and not
    // beside it.
    settle();
    std::atomic<int> cleaned{0};
    // The current time as the limit takes in what was stored before this moment, so the new
    // session is kept because its chat is open and not because it is too recent.
    context->chatModule()->cleanCaches(TimeCorrector::currentTimestamp(), true, false,
                                       [&cleaned](int code) { cleaned = code; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return cleaned != 0; }, 15000));
    EXPECT_EQ(1, cleaned.load());
    chat->sendMessageByJson(chatId, "", parts({"still open"}), "", "", {});
    ASSERT_FALSE(waitForText("still open").isNull());
    // A search without a match gives a default session with an empty id, so the checks below fail
    // if the row was removed, even though the text itself went out.
    const chat::LocalSessionModel session = sessionOf("still open");
    EXPECT_FALSE(session.sessionID.empty()) << "the open chat's session row was kept";
    EXPECT_EQ("cust12", session.ownerPin);
}

} // namespace
